#include "game/game.h"

#include <utility>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/province_values.h"
#include "ai/subscriptions.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/history_log.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/victory_points.h"
#include "frontend/config_record.h"
#include "military/combat_server.h"
#include "military/leader_server.h"
#include "military/unit.h"
#include "military/server.h"
#include "military/unit_movement.h"
#include "military/unit_server.h"
#include "game/diplomatic_lists.h"
#include "game/event_targets.h"
#include "game/game_event_server.h"
#include "game/global.h"
#include "game/interface_section.h"
#include "game/loading_steps.h"
#include "game/random_world.h"
#include "game/saved_random.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "game/trigger.h"
#include "game/victory_targets.h"
#include "shell/DirectDraw.h"
#include "shell/client.h"
#include "shell/display_list.h"
#include "shell/movement_arrow.h"
#include "shell/network.h"
#include "shell/palette.h"
#include "ui/message_log.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/startup_box.h"
#include "ui/view_state.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/cot.h"
#include "world/map_modes.h"
#include "world/owner_area.h"
#include "world/religion.h"

namespace {

std::int32_t g_gameEndYear = 0;

std::function<void(const char*)>& TraceHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

// The agents go before the units: every unit forgets its holder and its
// users first. A country's agents clear only the units of their own
// country as they go, and a unit must never call on an agent gone when it
// goes itself, whatever country's agent held it.
void ForgetAgentsOfEveryUnit() {
    const auto forget = [](CKVUnit* unit) {
        if (unit == nullptr) return;
        unit->owningAgent = nullptr;
        unit->followers.RemoveAll();
    };
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index))
            for (CKVUnitList* list : {&country->units, &country->unitsinproduction}) list->ForEach(forget);
    if (HasProvinceArray())
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
            if (CKVUnitList* units = GetProvinceByIndex(id)->units) units->ForEach(forget);
}

// Every country's computer player and every agent left go.
void ReleaseEveryAgent() {
    ForgetAgentsOfEveryUnit();
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index)) country->ReleaseAI();
    // Agents released but not yet reached by their kill, and the trees
    // the kings left, go with them.
    DeleteAllAgents();
}

}  // namespace

void SetGameEndDate(std::int32_t year) { g_gameEndYear = year > 0 ? year : 0; }
std::int32_t GetGameEndDate() { return g_gameEndYear; }

void CKVGame::SetTraceHook(std::function<void(const char*)> hook) { TraceHook() = std::move(hook); }

void CKVGame::Trace(const char* step) {
    if (TraceHook()) TraceHook()(step);
}

CKVGame::CKVGame() : objects_(std::make_unique<CKVObjectList>()) { CreateCOTManager(); }

CKVGame::CKVGame(std::int32_t seed, const char* path)
    : seed_(seed), path_(path != nullptr ? path : ""), objects_(std::make_unique<CKVObjectList>()) {
    // The first load's result: a failed one leaves the failed flag, and the
    // main loop returns to the front end with its box.
    if (!Initialise()) failed_ = true;
}

CKVGame::~CKVGame() {
    // The game's history is on disk when it ends.
    FlushHistoryLog();
    if (initialised_) {
        Teardown();
    } else {
        // A game that never finished its start can still hold fights read
        // from its file: they go while every unit and country that fights
        // them is still there (the countries go one by one below, and an
        // ended fight reads its sides' countries).
        ReleaseAllProvinceCombats();
        // Its kings and their agents go as at a teardown: an agent released
        // but not yet reached by its kill would outlive the game.
        ReleaseEveryAgent();
        ClearProvinceAIValues();
        DestroyCOTManager();
        if (CGameMap* map = GetGameMap()) RemoveFromDisplayList(map);
        FreeMapOverlaySprites();
    }
}

bool CKVGame::Initialise() {
    // A file the loading would refuse is refused before anything of the
    // world is cleared for it.
    if (!CheckGameFile(path_.c_str())) {
        Trace("file failed");
        return false;
    }
    // The player sees the steps while the game is built.
    const LoadingStepsScope steps;
    initialised_ = true;
    consistency_ = 0;
    held_ = true;
    Trace("identities");
    InitIdentityRegistries(kNullID);
    // What the file builds has the same ids on every machine of a session.
    HandOutSharedIdentities();
    ended_ = failed_ = started_ = false;
    // The game's pictures draw through the screen palette, also where no
    // video device loaded it (a headless game).
    GetPalette(kScreenPaletteName);
    const CKVScenarioInformation* before = GetScenarioInformation();
    const std::int32_t endYear = GetGameEndDate() > 0 ? GetGameEndDate() : before != nullptr ? before->endYear : -1;
    const std::int32_t chosenType = TakeChosenGameType();

    Trace("countries cleared");
    if (!objects_) objects_ = std::make_unique<CKVObjectList>();
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) SetCountryAtIndex(index, nullptr);
    if (HasProvinceArray())
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id) GetProvinceByIndex(id)->ClearDiscovery();

    Trace("servers");
    router_.reset();
    router_ = std::make_unique<CKVServer>();
    RenewLocalClient();
    combatServer_.reset();
    combatServer_ = std::make_unique<CKVCombatServer>();
    unitServer_.reset();
    unitServer_ = std::make_unique<CKVUnitServer>();
    CreateLeaderServer();
    if (GetGameEventServer() == nullptr) eventServer_ = std::make_unique<CKVGameEventServer>();
    CreateCOTManager();
    ClearSubscriberLists();
    DestroyOwnerAreas();
    DestroyReligionFlags();
    CreateReligionFlags();

    Trace("provinces");
    ShowLoadingStep("INIT_PROVINCES");
    LoadProvinces();
    LoadProvinceStrategicValues();
    ResetViewState();

    Trace("file");
    // What reading the file draws (the events' date offsets) is drawn
    // alike on every machine and in every run with the seed, never from
    // what the game before left in the generator; it is seeded again below.
    SeedGameRandom(static_cast<std::uint32_t>(seed_));
    SetSavedGameRandom(0);
    ShowLoadingStep("INIT_SCENARIO");
    TakeFileMapMode();
    if (!LoadGameFile(path_.c_str())) {
        Trace("file failed");
        return false;
    }
    CKVScenarioInformation* scenario = GetScenarioInformation();
    if (scenario != nullptr && endYear > 0) scenario->SetGameEndYear(endYear);
    if (scenario != nullptr && chosenType >= 0) scenario->gameType = chosenType;

    ShowLoadingStep("INIT_SCRIPT");
    Trace("relation flags");
    CKVDiplomacy::RecomputeAllFlags();

    if (IsAuthority()) {
        Trace("game end");
        CKVGlobal* global = GetGlobalState();
        if (global != nullptr && scenario != nullptr) {
            if (scenario->gameType <= 0) global->endDate.year = static_cast<std::int16_t>(scenario->endYear);
            PostEventAt(new CKVGenericEvent(_CKVEVT_GAME_END_, kGlobalID), global->endDate);
        }
    }

    Trace("centres of trade");
    if (CKVCOTManager* centres = GetCOTManager(); centres != nullptr && HasProvinceArray())
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id) centres->AssignProvince(id);

    Trace("display");
    if (CGameMap* map = GetGameMap()) {
        AddToDisplayList(map, 100, 0);
        AddToDisplayList(map, 250, 2);
        AddToDisplayList(map, 500, 4);
        AddToDisplayList(map, 2150, 3);
    }
    LoadMapOverlaySprites();
    // A new message log for every game loaded.
    CreateMessageHistoryList();

    Trace("reserved countries");
    if (const CKVCountryDB* db = GetCountryDB()) {
        for (const std::int32_t index :
             {db->rebelsCountry, db->piratesCountry, db->nativesCountry, db->mercenariesCountry})
            if (index > 0 && index < kCountryIndexCount && GetCountryByIndex(index) == nullptr) CreateCountry(index);
    }
    BuildOwnerAreas();

    Trace("known world");
    if (GetGameMap() != nullptr) {
        std::int32_t human = 0;
        for (std::int32_t index = 1; index < kCountryIndexCount && human == 0; ++index)
            if (GetCountryByIndex(index) != nullptr && GetControllerKind(index) == 1) human = index;
        if (human == 0 && GetLocalPlayer() != nullptr) human = GetLocalPlayer()->GetIndex();
        CGameMapBase::InitKnownWorld(human);
        // A save opens on the map mode it was saved in.
        const std::int32_t fileMode = TakeFileMapMode();
        SetMapMode(human, fileMode >= 0 ? fileMode : kMapModePolitical);
    }

    HandOutOwnIdentities();
    Trace("start");
    CDirectPlay* session = CNetwork::Exists() ? GetDirectPlay() : nullptr;
    if (session != nullptr && session->IsInSession()) {
        session->SetBooting(true);
        SetPlayerControllerTypes();
    } else {
        if (session != nullptr) session->SetBooting(false);
        PushUndatedEvent(new CKVGenericEvent(_CKVEVT_GAME_STARTED_, kGlobalID));
    }

    Trace("random");
    SeedGameRandom(static_cast<std::uint32_t>(seed_));
    SeedLocalRandom(static_cast<std::uint32_t>(seed_));
    // The events' own state starts afresh with every game: a command's
    // "last target" and the triggers' generator never carry over from the
    // game before (a load in place, or another game in the same program).
    ResetEventTargets();
    SeedEventTriggerRandom(static_cast<std::uint32_t>(seed_));
    // Nor does what the units and the computer player keep beside the
    // game's objects.
    ResetExplorationRolls();
    ResetComputerPlayerState();
    // A save goes on drawing where the game that wrote it stood.
    if (GetSavedGameRandom() != 0) GameRandom().SetState(GetSavedGameRandom());
    if (IsFantasyGame() && (scenario == nullptr || scenario->saved == 0)) {
        Trace("random world");
        RollRandomWorld();
    }

    // The local player's map toggles start from the map mode the game
    // opens on.
    if (CKVPlayer* local = GetLocalPlayer()) local->SetUpMapToggles(GetCurrentMapMode());

    Trace("start box");
    if (IsTutorialScenario()) {
        PushUndatedEvent(new CKVGenericEvent(_CKVEVT_START_GAME_TIMER_, kGlobalID));
    } else {
        const std::int32_t type = scenario != nullptr && scenario->gameType > 0 ? scenario->gameType : 0;
        startBoxText_ = type == 1 ? "VICTORYGAME" : type == 2 ? "DEATHMATCH" : "STANDARDGAME";
        const CKVPlayer* local = GetLocalPlayer();
        auto box = std::make_unique<CStartupBox>(local != nullptr ? local->GetIndex() : 0);
        box->SetTexts(startBoxText_);
        box->Build();
        // On screen the window list owns the box and deletes it when its
        // button is pressed; a game without an interface keeps it.
        if (GetInterface() != nullptr)
            (void)box.release();
        else
            startBox_ = std::move(box);
    }
    running_ = true;
    return true;
}

void CKVGame::Teardown() {
    if (!initialised_) return;
    Trace("clock paused");
    if (CKVTimer* clock = GetClock()) clock->Pause();
    running_ = false;
    // The fights go first, while every unit and country that fights them
    // is still there to be left.
    Trace("combats");
    ReleaseAllProvinceCombats();
    Trace("countries released");
    ReleaseEveryAgent();
    ClearProvinceAIValues();
    Trace("areas");
    ClearSubscriberLists();
    DestroyOwnerAreas();
    Trace("provinces cleared");
    if (HasProvinceArray())
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id) GetProvinceByIndex(id)->ClearContents();
    startBox_.reset();
    Trace("event server");
    eventServer_.reset();
    DestroyCOTManager();
    GetScheduler().Clear();
    unitServer_.reset();
    combatServer_.reset();
    Trace("scenario information");
    delete GetScenarioInformation();
    Trace("router");
    router_.reset();
    Trace("religion flags");
    DestroyReligionFlags();
    Trace("display");
    if (CGameMap* map = GetGameMap()) RemoveFromDisplayList(map);
    FreeMapOverlaySprites();
    Trace("diplomatic lists");
    ClearDiplomaticLists();
    Trace("objects");
    objects_ = std::make_unique<CKVObjectList>();
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) SetCountryAtIndex(index, nullptr);
    DestroyGeographyProvinceLists();
    Trace("identities");
    // The leaders no country or unit holds any more go with the table.
    DeleteRegisteredLeaders();
    DestroyLeaderServer();
    FreeIdentityRegistries();
    initialised_ = false;
}

void CKVGame::RequestSave(const char* path) {
    if (path != nullptr) path_ = path;
    saveRequested_ = true;
}

void CKVGame::RequestLoad(const char* path) {
    loadedPath_ = path_;
    if (path != nullptr) path_ = path;
    loadRequested_ = true;
}

void CKVGame::ProcessSaveLoadRequests() {
    if (!saveRequested_ && !loadRequested_) return;
    GetScheduler().RunReadyEvents();
    if (saveRequested_) {
        CKVTimer* clock = GetClock();
        if (clock != nullptr) clock->Pause();
        // The settings go beside the save, to the ".cfg" its header names
        // (always the save's own, never a name read from a file).
        if (SaveGameFile(path_.c_str(), this))
            if (const CKVScenarioInformation* scenario = GetScenarioInformation())
                SaveConfigAs(scenario->optionFile.c_str());
        // A save holds the history up to it, so does the history file.
        FlushHistoryLog();
        if (clock != nullptr) ResumeClock();
    }
    bool reloaded = true;
    if (loadRequested_) {
        // The report closes before the game it shows goes.
        if (CKVPlayer* player = GetLocalPlayer()) player->CloseReport();
        if (CheckGameFile(path_.c_str())) {
            // The boxes of the game that goes go with it.
            if (CKVPlayer* player = GetLocalPlayer()) player->CloseGameWindows();
            const ReloadScreenScope screen;
            Teardown();
            reloaded = Initialise();
        } else {
            // A file that would be refused leaves the game running as it
            // was, still saved where it was saved.
            path_ = loadedPath_;
        }
        loadedPath_.clear();
    }
    saveRequested_ = loadRequested_ = false;
    if (!reloaded) failed_ = true;
}

int CKVGame::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    switch (event->GetType()) {
        case _CKVEVT_GAME_END_: ended_ = true; break;
        case _CKVEVT_GAME_STARTED_:
            started_ = true;
            if (CKVCOTManager* centres = GetCOTManager()) centres->RecomputeValues();
            // The local player's report gets its pages and first sample
            // (unless a save brought them).
            if (CKVPlayer* player = GetLocalPlayer()) player->OnReportGameStarted();
            break;
        case _CKVEVT_YEARLY_REPORT_SAMPLE_:
            // Every machine closes every ledger year once: after the local
            // player's report has sampled them, or at once without one.
            if (CKVPlayer* player = GetLocalPlayer()) {
                player->HandleReportInput(event);
            } else {
                CloseEveryLedgerYear();
            }
            break;
        case _CKVEVT_TIMER_MONTH_:
            if (CKVCOTManager* centres = GetCOTManager()) {
                centres->UpdateMonthly();
                centres->RecomputeValues();
            }
            FindMonthlyLeaders();
            DriftRelations();
            break;
        case _CKVEVT_TIMER_YEAR_:
            if (CKVCOTManager* centres = GetCOTManager()) centres->ReevaluateCentresOfTrade();
            break;
        default: break;
    }
    return kEventNotTaken;
}

void FoldIntoLoadFingerprint(std::int32_t id) {
    CKVGame* game = GetCurrentGame();
    if (game == nullptr) return;
    const auto fingerprint = static_cast<std::uint32_t>(game->GetConsistencyValue());
    const auto value = static_cast<std::uint32_t>(id);
    game->SetConsistencyValue(static_cast<std::int32_t>(((fingerprint * 2u) | value) + value));
}

bool IsMultiplayerGame() {
    return CNetwork::Exists() && CNetwork::GetPlayerCount() > 1;
}

GameFlags GetCurrentGameFlags() {
    const CKVGame* game = GetCurrentGame();
    if (game == nullptr) return GameFlags{};
    return GameFlags{true, game->IsRunning(), game->IsHeld(), game->HasEnded(), game->IsFailed()};
}
