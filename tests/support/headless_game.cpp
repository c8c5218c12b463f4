/*
 * Plays the game without a window, sound or network and counts what happens in it. HeadlessGame
 * puts its own timer, dialog and session answers in place, builds a sample or a scenario's game,
 * and moves it on one frame at a time through RunFrame; the longer runs loop over that. Delivered
 * events are observed on their way and other figures are taken at the end of a frame, and Summary
 * brings them together. A recording host keeps the packets it sends, and the replay functions feed
 * them to a second game as a client and compare the two month by month. The file's globals point
 * into the running game, so one exists at a time.
 */
#include "support/headless_game.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/build_unit_plans.h"
#include "ai/expansion_minister.h"
#include "ai/generals.h"
#include "ai/king.h"
#include "ai/plan.h"
#include "ai/plan_kinds.h"
#include "ai/request.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/kvid.h"
#include "core/net_event.h"
#include "core/new_text.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_block.h"
#include "country/diplomacy.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/unit_senders.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/ledger.h"
#include "core/event_record.h"
#include "frontend/config_record.h"
#include "frontend/front_entries.h"
#include "frontend/scenario_options.h"
#include "game/game_setup.h"
#include "game/scenario_information.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "support/headless_screen.h"
#include "support/military_probes.h"
#include "support/order_driver.h"
#include "support/sample_world_setup.h"
#include "country/elimination.h"
#include "country/event_kind_registry.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "military/combat_tables.h"
#include "military/server.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/trading_post.h"
#include "game/global.h"
#include "platform/files.h"
#include "shell/client.h"
#include "shell/main_window.h"
#include "shell/route_setup.h"
#include "shell/winmain.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/incognita.h"
#include "world/owner_area.h"
#include "world/technology.h"

#ifndef VASTMERE_SAMPLE_WORLD_DIR
#error "the sample world's folder is given by the build"
#endif

namespace test {

// Every box the game raises: told as the non-interactive box tells it
// (standard error and the log) and kept.
class HarnessDialog : public platform::Dialog {
public:
    // Keeps the text and passes the box on, so the answer is the fallback's. The list only grows:
    // AfterFrame uses its length to mark which boxes a save raised, and Summary reports the others
    // as errors.
    platform::DialogAnswer Show(std::string_view title, std::string_view text,
                                platform::DialogButtons buttons) override {
        texts.emplace_back(text);
        return fallback.Show(title, text, buttons);
    }
    platform::NonInteractiveDialog fallback;
    std::vector<std::string> texts;
};

namespace {

// The box a failed save raises starts so.
constexpr std::string_view kSaveFailedText = "The game could not be saved to ";

// The game being played; the session's answers come from it.
HeadlessGame* g_headless = nullptr;
// These point at members of the running HeadlessGame, for the session's lambdas, which capture
// nothing. The constructor sets them and the destructor clears them.
std::vector<RecordedPacket>* g_record = nullptr;
std::int64_t* g_clientSends = nullptr;
const std::int64_t* g_frame = nullptr;
const std::int32_t* g_ticksPerFrame = nullptr;
// The first packet a replaying client sent: its event type and frame.
std::string g_clientFirstSend;
// The frame's tick is sending what it decided (the end of the frame).
bool g_afterTick = false;

// Keeps a note of the first packet only, for the message of a failed replay. The event type is the
// two bytes after the packet head, low byte first: 0x34 0x12 is 0x1234, or 4660. A packet too
// short to hold them is noted as type -1.
void NoteClientSend(std::size_t size, const std::uint8_t* data) {
    if (!g_clientFirstSend.empty()) return;
    const int type = size >= kPacketHeadSize + 2 ? data[kPacketHeadSize] | data[kPacketHeadSize + 1] << 8 : -1;
    g_clientFirstSend = "event ";
    g_clientFirstSend += std::to_string(type);
    g_clientFirstSend += " in frame ";
    g_clientFirstSend += std::to_string(g_frame != nullptr ? *g_frame : -1);
}

// Wires the event routes and gives the game the answers a session would give, by role. Both
// network roles say they are in a network game, but no transport is opened: what is sent is
// recorded, counted or dropped.
void ConnectSession(HeadlessRole role) {
    ConnectEventRoutes();
    ConnectGameServices();
    GameServices& services = GetGameServices();
    // The traffic log is not written by a test run.
    GetTrafficCounters().logWritten = true;
    switch (role) {
        case HeadlessRole::kSinglePlayer:
            services.isAuthority = [] { return true; };
            services.isNetworkGame = [] { return false; };
            break;
        case HeadlessRole::kRecordingHost:
            services.isAuthority = [] { return true; };
            services.isNetworkGame = [] { return true; };
            services.sendToAll = [](std::size_t size, const std::uint8_t* data) {
                // A packet sent after the tick is stamped with the next frame's ticks, because a
                // client can take it no sooner. At 10 ticks a frame, one sent in frame 5 is
                // stamped 50 before the tick and 60 after it.
                const std::int64_t frame = g_afterTick ? *g_frame + 1 : *g_frame;
                g_record->push_back(RecordedPacket{*g_frame, std::vector<std::uint8_t>(data, data + size),
                                                   frame * *g_ticksPerFrame, g_afterTick});
                return true;
            };
            break;
        case HeadlessRole::kReplayClient:
            services.isAuthority = [] { return false; };
            services.isNetworkGame = [] { return true; };
            services.sendToAll = [](std::size_t size, const std::uint8_t* data) {
                // A client's sends go nowhere. They are counted because a replay in which the
                // client sends anything has failed.
                ++*g_clientSends;
                NoteClientSend(size, data);
                return true;
            };
            break;
    }
    // Messages to a single player reach nobody, yet are answered as sent. Those of a client are
    // counted like its sends to all; those of the authority are not put in the record.
    services.sendToPlayer = [](std::uint32_t, std::size_t size, const std::uint8_t* data) {
        if (g_clientSends != nullptr && !IsAuthority()) {
            ++*g_clientSends;
            NoteClientSend(size, data);
        }
        return true;
    };
    services.playerCount = [] { return std::int32_t{1}; };
    // The replaying client sits in the second slot, as a joining machine
    // does: what it makes for itself carries its own id type.
    if (role == HeadlessRole::kReplayClient)
        services.localPlayerIndex = [] { return std::int32_t{1}; };
    else
        services.localPlayerIndex = [] { return std::int32_t{0}; };
    services.frontEndPageActive = [] { return false; };
    services.pausingWindowOpen = [] { return false; };
    services.localPlayerPaused = [] { return false; };
}

// What one game leaves behind for the next in the same program: the
// waiting events, the identities, the global lists, the emperor and the
// view's flags. Each run starts from none of it.
// The battles, sieges and fired events a scenario's run counts as they
// are delivered.
void ObserveDelivery(const CKVEvent* event);

// Run at both ends of a game, in the constructor before the session is connected and in the
// destructor after the objects are gone, so a run neither takes over such state nor leaves it.
void ResetGameWideState() {
    ResetScheduler();
    FreeIdentityRegistries();
    ClearDiplomaticLists();
    SetEmperorIndex(0);
    SetNoFogOfWar(false);
    ResetTrafficCounters();
}

// The event routes call this function, which finds the game through g_headless; without a game it
// does nothing.
void ObserveDelivery(const CKVEvent* event) {
    if (g_headless == nullptr || event == nullptr) return;
    g_headless->Observe(*event);
}

}  // namespace

HeadlessGame::HeadlessGame(const std::filesystem::path& root, const HeadlessOptions& options)
    : options_(options), dialog_(std::make_unique<HarnessDialog>()) {
    // No window and no sound card, whatever the caller's environment says
    // (a variable already set stands).
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    g_headless = this;
    g_record = &record_;
    g_clientSends = &clientSends_;
    g_frame = &frame_;
    g_ticksPerFrame = &ticksPerFrame_;
    platform::SetDialog(dialog_.get());
    // The timer in use until now is remembered, so the destructor can put it back.
    previousTimer_ = &platform::GetTimerDevice();
    platform::SetTimerDevice(&timer_);
    platform::SetDataRoot(root);
    ResetGameWideState();
    ConnectSession(options_.role);
    // The game's run-time objects (units, combats) are found by identity,
    // which this machine's player index types, as a game's start makes them.
    InitIdentityRegistries(kNullID);
    // Received packets become their typed events, as at start-up.
    RegisterEventKinds();
    if (options_.orderDriver) driver_ = std::make_unique<OrderDriver>(options_.seed);

    // The sample game has no local player, so asking for one without a scenario is an error and
    // nothing is built.
    if (options_.scenario.empty() && !options_.localCountry.empty())
        Fail("a local country is played in a scenario's game only");
    else if (options_.scenario.empty())
        BuildSample(root);
    else
        BuildScenario(root);
}

// Builds the small sample world. The generator is seeded before anything is made, so two games
// with the same seed start from the same world.
void HeadlessGame::BuildSample(const std::filesystem::path& root) {
    // Every machine seeds the game's generator alike and builds the same
    // world.
    SeedGameRandom(options_.seed);
    global_ = std::make_unique<CKVGlobal>();
    LoadTechnologyTables();
    map_ = std::make_unique<CGameMap>();
    client_ = std::make_unique<CKVClient>();
    // The rule servers decide the requests on the authority.
    server_ = std::make_unique<CKVServer>();
    sample_ = std::make_unique<SampleGame>(root);

    // The date is kept across StartClock and set again, so the game begins on the sample's date
    // whatever starting the clock does to it.
    const GameDate start = GetCurrentDate();
    StartClock(kClockPeriodMs);
    SetCurrentDate(start);
    CKVGame& game = sample_->Game();
    game.SetRunning(true);
    game.SetHeld(false);
    ResumeClock();
    const std::int32_t perDay = TicksPerDayForSpeed(GetGameServices().gameSpeed());
    // The ticks one frame fires: 40 a day over 4 frames gives 10. With more frames than ticks the
    // division gives 0, which is raised to 1, as time would stand still otherwise; a framesPerDay
    // of 0 counts as 1.
    ticksPerFrame_ = std::max(1, perDay / std::max(1, options_.framesPerDay));
    built_ = true;

    // Every machine starts the game itself.
    PushUndatedEvent(new CKVGenericEvent(_CKVEVT_GAME_STARTED_, kGlobalID));
    RunFrame();
}

namespace {

// Copies a file or a folder with what is in it, replacing files of the same name. A missing source
// is passed over, and errors are dropped, so a gap in the data shows later, when it is loaded.
void CopyInto(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) return;
    std::filesystem::create_directories(to.parent_path(), ec);
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
}

}  // namespace

// Builds a scenario's game from the sample world's data, copied under root. The order matters:
// data and texts before the config, the config before the game reads it, and the starting
// conditions once the countries exist. Each early return comes before built_ is set, so a
// half-built game is not played.
void HeadlessGame::BuildScenario(const std::filesystem::path& root) {
    const std::string& path = options_.scenario;
    if (!IsDataTreePath(path.c_str())) {
        Fail("the scenario path leaves the data folder: " + path);
        return;
    }
    // The sample world's data, the scenarios and the palettes the map's
    // sprites are made with.
    const std::filesystem::path world(VASTMERE_SAMPLE_WORLD_DIR);
    for (const char* folder : {"db", "ai", "localisation", "scenarios"}) CopyInto(world / folder, root / folder);
    // A local player's interface draws every picture of the style.
    if (options_.localCountry.empty())
        CopyInto(world / "gfx" / "palettes", root / "gfx" / "palettes");
    else
        CopyInto(world / "gfx", root / "gfx");
    CopyInto(world / "map" / "adjacent.tbl", root / "map" / "adjacent.tbl");
    LoadSampleDatabases();
    // Set as soon as the databases are loaded, so the destructor unloads them even if a later step
    // fails.
    worldLoaded_ = true;
    // The texts, as start-up loads them: units are named from them.
    if (GetTextDatabase() == nullptr) {
        LoadTextDatabase();
        // Marks the texts as made here. Texts that were already loaded belong to someone else and
        // are left alone by the destructor; the combat tables below are handled the same way.
        ownTexts_ = true;
    }
    // The combat results table, as start-up reads it: without it no fight
    // costs either side a man or any morale.
    if (GetCombatTables() == nullptr) {
        CreateCombatTables();
        ownCombatTables_ = true;
    }
    ComputeDataChecksum();
    summary_.version = GetVersionText();

    // No human: every country is the computer's, and no local player,
    // unless a local country is played.
    ResetCountryControllers();
    if (!options_.localCountry.empty()) {
        const std::int32_t local = CountryIndexFromTag(options_.localCountry.c_str());
        // Index 0 is refused together with negative ones, as it does not stand for a playable
        // country here.
        if (local <= 0) {
            Fail("no country has the local country's tag " + options_.localCountry);
            return;
        }
        // Comes after the reset of the controllers above, which would undo it.
        SetControllerKind(local, kControllerLocalHuman);
        screen_ = std::make_unique<HeadlessScreen>(800, 600);
        // The player's news go to the history log there, as the program's.
        std::error_code ec;
        std::filesystem::create_directories(root / "Logs", ec);
    }
    // The caller's settings are put aside for the destructor and replaced by defaults, so a run
    // does not depend on them. The scenario's options are applied on top of the defaults, and the
    // speed is set last so that it holds whatever the scenario asks for.
    savedConfig_ = std::make_unique<ConfigRecord>(GetConfigRecord());
    GetConfigRecord() = ConfigRecord{};
    if (std::unique_ptr<CKVScenarioInformation> header = ReadScenarioHeader(path.c_str())) ApplyScenarioOptions(*header);
    // Full speed: the fastest setting (the frames decide the pace anyway).
    GetConfigRecord().gameSpeed = 7;
    SetGameEndDate(options_.endYear);

    global_ = std::make_unique<CKVGlobal>();
    LoadTechnologyTables();
    map_ = std::make_unique<CGameMap>();
    StartClock(kClockPeriodMs);
    // The constructor reports trouble through IsFailed, so that and the scenario's information are
    // checked before the game is used.
    game_ = std::make_unique<CKVGame>(static_cast<std::int32_t>(options_.seed), path.c_str());
    if (game_->IsFailed() || GetScenarioInformation() == nullptr) {
        Fail("the game could not be built from " + path);
        return;
    }
    const std::int32_t perDay = TicksPerDayForSpeed(GetGameServices().gameSpeed());
    ticksPerFrame_ = std::max(1, perDay / std::max(1, options_.framesPerDay));
    built_ = true;
    // Set once the game is built, so events delivered while building it are not counted.
    GetEventRoutes().observeDelivery = ObserveDelivery;
    // The starting treasury is a floor: with 500 asked for, a country with 200 gets 500 and one
    // with 700 keeps its 700. A negative option leaves the treasuries as they are.
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index); country != nullptr && options_.startTreasury >= 0.0f)
            country->treasury = std::max(country->treasury, options_.startTreasury);
    // Likewise a floor, for land, naval, infra and trade; the stability branch is left as it is. A
    // negative option changes nothing.
    if (options_.startTechnology >= 0)
        for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
            CKVCountry* country = GetCountryByIndex(index);
            if (country == nullptr || country->technology == nullptr) continue;
            for (CKVTechnology* branch : {&country->GetTechnology().land, &country->GetTechnology().naval,
                                          &country->GetTechnology().infra, &country->GetTechnology().trade})
                if (branch->GetLevel() < options_.startTechnology) branch->SetLevel(options_.startTechnology);
        }

    // The caller's hook sees the countries with their starting money and technology, before the
    // clock's start event is queued and before StartRunning takes its first figures.
    if (options_.atStart) options_.atStart();

    // The clock starts as a tutorial's does, without the start box.
    PushUndatedEvent(new CKVGenericEvent(_CKVEVT_START_GAME_TIMER_, kGlobalID));
    StartRunning();
}

namespace {

// Adds up the country's cities. Nodes marked deleted can still hang in the list and are passed
// over before their item is touched.
double PeopleOf(const CKVCountry& country) {
    double people = 0.0;
    for (const auto* node = country.cities.GetHead(); node != nullptr; node = node->next)
        if (const auto* city = node->deleted ? nullptr : dynamic_cast<const CKVCity*>(node->item))
            people += city->GetPopulation();
    return people;
}

double TotalPopulation() {
    double people = 0.0;
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (const CKVCountry* country = GetCountryByIndex(index)) people += PeopleOf(*country);
    return people;
}

double Sum(const CKVLosses& losses) {
    double sum = 0.0;
    for (const float men : losses.counters) sum += men;
    return sum;
}

}  // namespace

// Turns the countries' running totals into what was added since the last count. Losses that grow
// from 100 to 130 add 30; a total that fell adds nothing. It works once for a date, so further
// frames of the same day are skipped, and days passed in one step are counted together under the
// month reached.
void HeadlessGame::CountDay(const GameDate& today) {
    const std::int64_t day = today.DayNumber();
    if (day == lastCountedDay_) return;
    // StartRunning sets lastCountedDay_ to -1, so its call takes the present totals as the base
    // and adds nothing to the summary.
    const bool first = lastCountedDay_ < 0;
    lastCountedDay_ = day;
    figures_.resize(kCountryIndexCount);
    const std::int32_t month = std::clamp<std::int32_t>(today.month, 0, 11);
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        CountryFigures& seen = figures_[static_cast<std::size_t>(index)];
        const CKVCountry* country = GetCountryByIndex(index);
        // Another country now stands at this index, or none. The old figures are dropped, so the
        // newcomer is not measured against its predecessor.
        if (country != seen.country) seen = CountryFigures{country};
        if (country == nullptr) continue;
        const double attrition = Sum(country->attritionlosses);
        const double combat = Sum(country->combatlosses);
        double stability = country->ledger->thisYearExpenses[kExpenseStability];
        if (!first) {
            const double lost = std::max(0.0, attrition - seen.attrition);
            summary_.attritionLosses += lost;
            summary_.attritionByMonth[month] += lost;
            summary_.combatLosses += std::max(0.0, combat - seen.combat);
            // The year's ledger began anew: last year's tail, then this
            // year's.
            summary_.stabilitySpent += stability >= seen.stability
                                           ? stability - seen.stability
                                           : country->ledger->lastYearExpenses[kExpenseStability] - seen.stability +
                                                 stability;
        }
        seen.attrition = attrition;
        seen.combat = combat;
        seen.stability = stability;
    }
}

// Takes the starting point for everything counted as a difference: days, population, losses, wars,
// alliances and the first decade. It runs after the starting conditions are set, so these do not
// show up as events of the run.
void HeadlessGame::StartRunning() {
    const GameDate today = GetCurrentDate();
    startYear_ = lastYear_ = today.year;
    startDay_ = today.DayNumber();
    summary_.populationAtStart = TotalPopulation();
    lastCountedDay_ = -1;
    CountDay(today);
    startSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    wars_.clear();
    GetWarList().ForEach([&](const CKVWar* war) {
        if (war != nullptr) wars_.push_back(war->CKVDynamicObject::GetID().id);
    });
    // CountWars compares sorted lists, so the first one has to be sorted too.
    std::sort(wars_.begin(), wars_.end());
    // Stores the alliances that exist without counting any as ended.
    CountAlliances(false);
    closedDecades_.clear();
    decadeYear_ = today.year;
    decadeFrom_ = ColumnTotals();
    if (options_.firstFrame) RunFrame();
}

// Notes the reason and goes on; Summary lists it among the errors, and the caller decides whether
// to stop.
void HeadlessGame::Fail(const std::string& why) {
    failures_.push_back(why);
    std::fprintf(stderr, "headless: %s\n", why.c_str());
}

// The scenario's game if there is one, otherwise the sample's. One of the two must have been
// built, since there is nothing to return a reference to without them.
CKVGame& HeadlessGame::Game() { return game_ ? *game_ : sample_->Game(); }

CKVPlayer* HeadlessGame::LocalPlayer() const { return options_.localCountry.empty() ? nullptr : GetLocalPlayer(); }

// For seed 7 in 1500 this gives scenarios\save games\headless_7_1500.kvs, so runs with different
// seeds keep separate saves.
std::string HeadlessGame::SavePath(std::int32_t year) const {
    return "scenarios\\save games\\headless_" + std::to_string(options_.seed) + "_" + std::to_string(year) + ".kvs";
}

// Takes the game down in an order that keeps the things in use until their users are gone:
// observing, the clock and waiting events stop first, then the game goes, then server, client, map
// and global, and last the tables and databases. It also has to cope with a game whose building
// stopped halfway, hence the flags.
HeadlessGame::~HeadlessGame() {
    GetEventRoutes().observeDelivery = nullptr;
    StopClock();
    GetScheduler().Clear();
    DeleteEliminatedCountries();
    sample_.reset();
    game_.reset();
    server_.reset();
    client_.reset();
    map_.reset();
    global_.reset();
    // Either flag will do, because a scenario can fail after its databases were loaded and before
    // built_ was set.
    if (built_ || worldLoaded_) FreeTechnologyTables();
    if (worldLoaded_) {
        DestroyOwnerAreas();
        SetEmperorIndex(0);
        UnloadSampleDatabases();
    }
    if (ownTexts_) DestroyTextDatabase();
    if (ownCombatTables_) DestroyCombatTables();
    // The local player's interface goes after the player.
    if (screen_) {
        screen_.reset();
        ResetCountryControllers();
    }
    SetGameEndDate(0);
    // Gives the caller's settings back. There is nothing to restore for a sample game, or for a
    // scenario that failed before they were put aside.
    if (savedConfig_) GetConfigRecord() = *savedConfig_;
    ResetGameWideState();
    ResetEventRoutes();
    ResetGameServices();
    SetCurrentDate(GameDate{});
    // Should the remembered device be this game's own timer, the platform gets null, as the timer
    // is about to go with this object.
    platform::SetTimerDevice(previousTimer_ == &timer_ ? nullptr : previousTimer_);
    platform::SetDialog(nullptr);
    // Cleared after ResetGameServices, because the recording session's sendToAll uses these
    // pointers without a check.
    g_headless = nullptr;
    g_record = nullptr;
    g_clientSends = nullptr;
    g_frame = nullptr;
    g_ticksPerFrame = nullptr;
}

// fed_ is the index of the next packet to hand over. Without a record there is nothing left to
// feed, which counts as done.
bool HeadlessGame::FeedDone() const { return options_.replay == nullptr || fed_ >= options_.replay->size(); }

// The session's poll before the frame: what the authority sent by the
// time this frame's ticks reach arrives as received messages become
// events (at the same number of frames a day, what it sent in the same
// frame).
void HeadlessGame::FeedFrame() {
    if (options_.role != HeadlessRole::kReplayClient || options_.replay == nullptr) return;
    const std::vector<RecordedPacket>& feed = *options_.replay;
    // Times are compared in ticks, so host and client may run different numbers of frames a day. A
    // packet stamped 60 by a host with 10 ticks a frame reaches a client with 5 ticks a frame in
    // its frame 12.
    const std::int64_t ticks = frame_ * ticksPerFrame_;
    // Stops at the first packet still to come, which relies on the record being in order of ticks.
    // Recording appends frame by frame, so it is.
    while (fed_ < feed.size() && feed[fed_].ticks <= ticks) {
        const std::vector<std::uint8_t>& bytes = feed[fed_].bytes;
        // A packet that yields no event is passed over, but still counts as fed.
        if (CKVEvent* event = EventFromPacket(bytes.data(), bytes.size())) PushUndatedEvent(event);
        ++fed_;
    }
}

// A client's month ends with what the authority's tick sent at the end of
// the frame that ended the month: the network brings it with the client's
// next frame, first of all, so it is taken now, as the next frame would
// take it, and the month's states compare.
void HeadlessGame::TakeLastTickSends() {
    if (options_.role != HeadlessRole::kReplayClient || options_.replay == nullptr) return;
    const std::vector<RecordedPacket>& feed = *options_.replay;
    bool took = false;
    // Takes the run of packets at the front that were sent after a tick and stops at the first
    // ordinary one. As fed_ moves on, FeedFrame does not hand them over again.
    while (fed_ < feed.size() && feed[fed_].afterTick) {
        const std::vector<std::uint8_t>& bytes = feed[fed_].bytes;
        if (CKVEvent* event = EventFromPacket(bytes.data(), bytes.size())) PushUndatedEvent(event);
        ++fed_;
        took = true;
    }
    // Runs the events just queued without a frame, so no time passes on the client before its
    // month is compared.
    if (took) GetScheduler().RunReadyEvents();
}

// Called in each frame when the computer player is off, so a king appointed in the course of the
// game is cancelled at the next frame.
void HeadlessGame::CancelKings() {
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (auto* ai = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); ai != nullptr && ai->HasKing()) ai->CancelKing();
}

// One turn of the main loop without drawing: fed packets, ticks, clock, events, the sends they
// caused, then the game's tick and its sends. Recorder and replay both lean on this order, since a
// packet's stamp tells on which side of the tick it left.
void HeadlessGame::RunFrame() {
    ++frame_;
    if (!options_.computerPlayer) CancelKings();
    // The feed comes before the ticks and events, so what the authority sent for this frame is
    // waiting when the events run.
    FeedFrame();
    timer_.Fire(ticksPerFrame_);
    // The in-game frame's game work, in the main loop's order.
    UpdateClock();
    // The treasuries before any of the frame's events. Observe checks the price of a building
    // order against them, as the orders of one frame may already have drawn on the money.
    treasuryBeforeInput_.assign(kCountryIndexCount, 0.0f);
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (const CKVCountry* country = GetCountryByIndex(index)) treasuryBeforeInput_[index] = country->treasury;
    GetScheduler().RunInputEvents();
    GetScheduler().RunEventsWithinBudget(kFrameEventTickBudget);
    GetScheduler().FlushOutgoingEvents();
    // The tick is built on the stack and dispatched directly, so it skips the queue and runs after
    // the frame's other events.
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    InvokeDispatch(&tick);
    // Holds for this flush alone, so just the packets the tick caused are stamped for the next
    // frame.
    g_afterTick = true;
    GetScheduler().FlushOutgoingEvents();
    g_afterTick = false;
    // Eliminated countries are deleted once the frame's events and sends are through, as these may
    // still refer to them.
    DeleteEliminatedCountries();
    // Before the driver's first month: the probes' armies are theirs.
    if (options_.militaryProbes > 0 && !probesStarted_ && options_.role != HeadlessRole::kReplayClient) {
        // Set before the call, so the probes start once, in the first frame. A client does not
        // start them: it follows what the authority sends.
        probesStarted_ = true;
        StartMilitaryProbes(options_.militaryProbes);
    }
    if (!warsDeclared_ && options_.role != HeadlessRole::kReplayClient &&
        (!options_.wars.empty() || !options_.piratesOffCapitals.empty())) {
        warsDeclared_ = true;
        DeclareWarsAndPirates();
    }
    if (game_) AfterFrame();
}

namespace {

// The search starts at index 1, so the country at index 0 is not found by its tag. An unknown tag
// gives null.
CKVCountry* CountryOfTag(const std::string& tag) {
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index); country != nullptr && tag == country->tag) return country;
    return nullptr;
}

}  // namespace

// Carries out the wars and pirate fleets asked for in the options. An entry that cannot be met is
// reported through Fail and the rest still go ahead.
void HeadlessGame::DeclareWarsAndPirates() {
    for (const auto& [attackerTag, defenderTag] : options_.wars) {
        CKVCountry* attacker = CountryOfTag(attackerTag);
        CKVCountry* defender = CountryOfTag(defenderTag);
        if (attacker == nullptr || defender == nullptr) {
            Fail("no country for the war " + attackerTag + " on " + defenderTag);
            continue;
        }
        // The war and its two sides each need an identity of their own, made here and carried in
        // the event.
        const CKVID side = NewDynamicID();
        const CKVID otherSide = NewDynamicID();
        const CKVID war = NewDynamicID();
        // Executed at once and not queued, so the war exists before the pirates below are handled.
        ExecuteEventNow(new CKVWarEvent(_CKVEVT_EXEC_SETUP_WAR_, attacker->GetID(), war, side, otherSide,
                                        attacker->GetIndex(), defender->GetIndex()));
    }
    CKVCountry* pirates = GetCountryByIndex(GetPiratesCountryIndex());
    for (const std::string& tag : options_.piratesOffCapitals) {
        const CKVCountry* country = CountryOfTag(tag);
        const CProvince* capital = country != nullptr ? country->GetCapitalProvince() : nullptr;
        // The fleet is placed in the sea zone of the capital's port, so a capital without one
        // cannot be used.
        if (pirates == nullptr || capital == nullptr || capital->GetPortSeaZone() == 0) {
            Fail("no pirates off the capital of " + tag);
            continue;
        }
        auto* event = new CKVBuildFleetEvent(_CKVEVT_CREATE_FLEET_, pirates->GetID(),
                                             MakeNewUnitOrder(capital->GetPortSeaZone(), 0, NewDynamicID()));
        event->GetRecord().warships = 3;
        event->SetDate(GetCurrentDate());
        QueueEvent(event);
    }
}

// A scenario's game at the end of its frame, as the main loop ends one:
// the order driver's month, the year's save requested and carried out
// with the game's other requests, and the wars counted.
void HeadlessGame::AfterFrame() {
    if (driver_) {
        driver_->OnFrame();
        // Its orders leave in this frame, as a player's would (the frame's
        // input comes before its flush): otherwise the authority has moved
        // its troops a frame before any client hears of it.
        GetScheduler().FlushOutgoingEvents();
    }
    // ObserveDiplomacy noted these provinces with their owners before the peace was delivered. Now
    // that the frame is over, those whose owner has changed are counted; no owner is 0 on both
    // sides.
    for (const auto& [id, before] : cessions_) {
        const CProvince* p = GetProvince(id);
        const std::int32_t owner = p != nullptr && p->GetOwner() != nullptr ? p->GetOwner()->GetIndex() : 0;
        if (p != nullptr && owner != before) ++summary_.provincesByPeace;
    }
    cessions_.clear();
    // An annexation asked for in a peace counts once the country is gone from the table.
    for (const std::int32_t annexed : peaceAnnexations_)
        if (GetCountryByIndex(annexed) == nullptr) ++summary_.annexationsByPeace;
    peaceAnnexations_.clear();
    summary_.aiRevoltsAnswered = GetRevoltsAnsweredCount();
    const GameDate today = GetCurrentDate();
    CountDay(today);
    // Work done once a year, in the first frame of the new one.
    if (today.year != lastYear_) {
        lastYear_ = today.year;
        // With summaryYears at 10 and a decade begun in 1500, it closes when 1510 is reached. A
        // value below 1 is taken as 1.
        if (today.year - decadeYear_ >= std::max(1, options_.summaryYears)) CloseDecade(today.year);
        CountUnservedBuildMoney();
        CountBlockadedPorts();
        const std::int32_t every = options_.saveEveryYears;
        // Starting in 1500 with a save every 5 years, saves are asked for in 1505, 1510 and so on.
        // The request is carried out further down, in the same frame.
        if (every > 0 && today.year > startYear_ && (today.year - startYear_) % every == 0)
            game_->RequestSave(SavePath(today.year).c_str());
    }
    // Read before the requests are processed, while they still tell what was asked for and under
    // which path.
    const bool saving = game_->IsSaveRequested();
    const bool loading = game_->IsLoadRequested();
    const std::string savePath = saving ? game_->GetPath() : std::string();
    // Boxes from this index on were raised by the requests below, which is how a failed save is
    // told from other trouble.
    const std::size_t boxes = dialog_->texts.size();
    game_->ProcessSaveLoadRequests();
    if (saving) {
        bool failed = false;
        for (std::size_t i = boxes; i < dialog_->texts.size(); ++i)
            failed = failed || dialog_->texts[i].find(kSaveFailedText) != std::string::npos;
        (failed ? summary_.failedSaves : summary_.saves).push_back(savePath);
        // The boxes of a failed save report it (the file it could not
        // open, then the save); they are the save's, not the run's errors.
        if (failed) saveBoxes_.emplace_back(boxes, dialog_->texts.size());
    }
    CountWars();
    // A load brings its own alliances: none of them has ended.
    CountAlliances(!loading);
    // The flag keeps the summary from being printed again in later frames, or by PlayUntil.
    if (game_->HasEnded() && !summaryPrinted_) {
        summaryPrinted_ = true;
        std::printf("%s\n", Summary().Line().c_str());
        std::printf("%s", summary_.DecadeTable().c_str());
        std::fflush(stdout);
    }
}

// Counts one event as it is delivered, sorted by its type. It is called before the event takes
// effect, so countries, units and treasuries are still as they were. An event whose data cannot be
// read adds nothing to the counts that need that data.
void HeadlessGame::Observe(const CKVEvent& event) {
    const std::uint16_t type = event.GetType();
    if (type == _CKVEVT_COMBAT_CREATE_) {
        CKVCombatEventData data;
        if (!ReadEventAs(event, data)) return;
        // The value tells the kind of fight: 1 and 2 are battles, with 2 counted as naval as well,
        // and 3 to 5 are sieges.
        if (data.value == 1 || data.value == 2) ++summary_.battles;
        if (data.value == 2) ++summary_.navalBattles;
        else if (data.value >= 3 && data.value <= 5) ++summary_.sieges;
    } else if (type == _CKVEVT_EXEC_GETLOAN_) {
        ++summary_.loansTaken;
    } else if (type == _CKVEVT_EXEC_PAYLOAN_) {
        ++summary_.loansRepaid;
    } else if (type == _CKVEVT_EXEC_EXTENDLOAN_) {
        ++summary_.loansExtended;
    } else if (type == _CKVEVT_EXEC_CANCELLOAN_) {
        ++summary_.loansCancelled;
    } else if (type == _CKVEVT_PROVCHANGEOWNER_) {
        ++summary_.provincesChanged;
    } else if (type == _CKVEVT_PROVCHANGECONTROL_) {
        ++summary_.provincesTaken;
    } else if (type == _CKVEVT_SIEGE_CHANGEMODE_) {
        CKVCombatEventData data;
        if (ReadEventAs(event, data) && data.value == 5) ++summary_.assaultsOrdered;
    } else if (type == _CKVEVT_UNITMOVE_ADD_DEST_) {
        CKVUnitMoveAddDestEventData data;
        if (!ReadEventAs(event, data)) return;
        // The unit is looked up at this moment; an order for one that is gone, or that no computer
        // country owns, is not counted.
        if (const CKVUnit* unit = ResolveUnit(data.unit);
            unit != nullptr && unit->owner != nullptr && unit->owner->IsAIControlled())
            ++summary_.aiMoveOrders;
    } else if (type == _CKVEVT_EXECUTE_EVENT_ && event.GetTarget().type == kIdTypeGameEvent) {
        ++summary_.eventsFired;
    } else if (type == _CKVEVT_EXEC_CHANGE_RELIGION_ && event.GetTarget().type == kIdTypeCountry) {
        if (const CKVCountry* country = GetCountryByIndex(event.GetTarget().id); country != nullptr && country->IsAIControlled())
            ++summary_.aiReligionChanges;
    } else if (type == _CKVEVT_REQUEST_MERGE_) {
        CKVUnitMergeEventData data;
        if (!ReadEventAs(event, data)) return;
        if (const CKVUnit* unit = ResolveUnit(data.unit);
            unit != nullptr && unit->IsFleet() && unit->owner != nullptr && unit->owner->IsAIControlled())
            ++summary_.aiFleetMerges;
    } else if (type == _CKVEVT_SEND_MISSIONARY_ && event.GetTarget().type == kIdTypeCountry) {
        if (const CKVCountry* country = GetCountryByIndex(event.GetTarget().id); country != nullptr && country->IsAIControlled())
            ++summary_.aiMissionaries;
    } else if ((type == _CKVEVT_COLONISATION_SUCCESS_ || type == _CKVEVT_TRADEPOST_SUCCESS_) &&
               event.GetTarget().type == kIdTypeCountry) {
        ObserveSettlement(event);
    } else if (type == _CKVEVT_BUILD_FACILITY_ || type == _CKVEVT_EXEC_MERCHANT_SUCCESS_ ||
               type == _CKVEVT_INVESTMENT_CHANGE_ || type == _CKVEVT_EXEC_ACCEPT_TRADE_AGREEMENT_) {
        ObserveEconomy(event);
    } else if (type == _CKVEVT_BUILD_ARMY_ || type == _CKVEVT_BUILD_FLEET_) {
        ObserveUnitOrder(event);
    } else if (type == _CKVEVT_EXEC_SETUP_WAR_ || type == _CKVEVT_EXEC_ACCEPT_PEACE_ || type == _CKVEVT_WHITE_PEACE_ ||
               type == _CKVEVT_EXEC_JOIN_ALLIANCE_ || type == _CKVEVT_EXEC_LEAVE_ALLIANCE_ ||
               type == _CKVEVT_EXEC_DESTROY_ALLIANCE_ || type == _CKVEVT_EXEC_SET_ANNEXATION_) {
        ObserveDiplomacy(event);
    } else if ((type == _CKVEVT_FINISH_BUILD_IMPROVEMENT_ || type == _CKVEVT_EXPAND_FORTRESS_ ||
                type == _CKVEVT_EXEC_START_BUILD_IMPROVEMENT_ || type == _CKVEVT_EXEC_START_EXPANDING_FORTRESS_) &&
               event.GetTarget().type == kIdTypeCountry) {
        const CKVCountry* country = GetCountryByIndex(event.GetTarget().id);
        if (country == nullptr || !country->IsAIControlled()) return;
        const bool ordered =
            type == _CKVEVT_EXEC_START_BUILD_IMPROVEMENT_ || type == _CKVEVT_EXEC_START_EXPANDING_FORTRESS_;
        // Orders and finished buildings have a table each, with the same layout: slots 0 to 4 by
        // improvement kind and slot 5 for fortresses.
        std::int32_t* counts = ordered ? summary_.aiBuildingsOrdered : summary_.aiBuildings;
        // The price as the country's handler will book it.
        auto* payer = const_cast<CKVCountry*>(country);
        float price = 0.0f;
        if (type == _CKVEVT_EXPAND_FORTRESS_ || type == _CKVEVT_EXEC_START_EXPANDING_FORTRESS_) {
            ++counts[5];
            CKVExpandFortressEventData data;
            if (ordered && ReadEventAs(event, data)) price = payer->GetFortressExpansionCost(data.province);
        } else {
            CKVImprovementEventData data;
            if (ReadEventAs(event, data) && data.improvementKind >= 0 && data.improvementKind < 5) {
                ++counts[data.improvementKind];
                if (ordered) {
                    // Looked up by improvementKind, so the order of the getters must follow the
                    // numbering of the kinds. The range check above keeps the index inside the
                    // table.
                    static constexpr std::int32_t (CKVCountry::*kPrices[5])() = {
                        &CKVCountry::GetShipyardPrice, &CKVCountry::GetBarracksPrice, &CKVCountry::GetBailiffPrice,
                        &CKVCountry::GetCityRightsPrice, &CKVCountry::GetCourthousePrice};
                    price = static_cast<float>((payer->*kPrices[data.improvementKind])());
                }
            }
        }
        const std::size_t index = static_cast<std::size_t>(country->GetIndex());
        // The treasury from the start of the frame. The present one is used if no frame has taken
        // the figures yet.
        const float before = index < treasuryBeforeInput_.size() ? treasuryBeforeInput_[index] : country->treasury;
        // The margin absorbs float rounding: a price of 100 against 99.9995 passes as paid,
        // against 99.9 it does not. Finished buildings are not tested, as their price is not
        // looked up.
        if (ordered && price > before + 0.001f) ++summary_.aiBuildingsUnpaid;
    }
}

// The war, peace and leaving cases return from the switch. Joining an alliance is the one type
// that falls out of it, to the part below.
void HeadlessGame::ObserveDiplomacy(const CKVEvent& event) {
    switch (event.GetType()) {
    case _CKVEVT_EXEC_SETUP_WAR_: ++summary_.warsDeclared; return;
    case _CKVEVT_EXEC_ACCEPT_PEACE_: {
        ++summary_.peacesAccepted;
        CKVPeaceOfferEventData data;
        // Seen before its delivery: the last answer hands the provinces over.
        if (const CKVPeaceOffer* offer = ReadEventAs(event, data) ? ResolvePeaceOffer(data.peaceOffer) : nullptr;
            offer != nullptr && offer->accepted + 1 >= offer->offered) {
            // With three asked and two already agreed, this answer is the third, so the provinces
            // are noted now with their present owners. AfterFrame checks whether they did change
            // hands. The clamp keeps the count inside the offer's array.
            const std::int32_t count = std::clamp(offer->provincecount, 0, kMaxPeaceProvinces);
            for (std::int32_t i = 0; i < count; ++i)
                if (const CProvince* p = GetProvince(offer->provinces[static_cast<std::size_t>(i)]))
                    cessions_.emplace_back(p->GetId(), p->GetOwner() != nullptr ? p->GetOwner()->GetIndex() : 0);
            // Noted only while the country still exists, so that AfterFrame can tell that it has
            // gone since.
            if (offer->annexation != 0 && GetCountryByIndex(offer->to) != nullptr) peaceAnnexations_.push_back(offer->to);
        }
        return;
    }
    case _CKVEVT_WHITE_PEACE_: ++summary_.whitePeaces; return;
    case _CKVEVT_EXEC_LEAVE_ALLIANCE_: ++summary_.alliancesLeft; return;
    // Counted with every other end of an alliance (CountAlliances).
    case _CKVEVT_EXEC_DESTROY_ALLIANCE_: return;
    case _CKVEVT_EXEC_SET_ANNEXATION_: ++summary_.annexations; return;
    default: break;
    }
    CKVAllianceEventData data;
    if (!ReadEventAs(event, data)) return;
    const CKVAlliance* alliance = ResolveAlliance(data.alliance);
    // The sides of a war are alliances too, and joining one is not counted. An alliance that
    // cannot be found still counts as joined, though not as a vassalisation.
    if (alliance != nullptr && alliance->IsWarSide()) return;
    ++summary_.alliancesJoined;
    if (alliance != nullptr && alliance->type == kAllianceVassalization) ++summary_.vassalisations;
}

void HeadlessGame::ObserveSettlement(const CKVEvent& event) {
    const CKVCountry* country = GetCountryByIndex(event.GetTarget().id);
    if (country == nullptr || !country->IsAIControlled()) return;
    // Counted before the data is read, so a settlement whose data cannot be read is still in the
    // total and just missing from those overseas.
    ++(event.GetType() == _CKVEVT_COLONISATION_SUCCESS_ ? summary_.aiColonies : summary_.aiTradingPosts);
    CKVColonisationEventData data;
    if (!ReadEventAs(event, data)) return;
    const CProvince* province = GetProvince(data.province);
    const CProvince* capital = country->GetCapitalProvince();
    // Overseas means on another continent than the capital; a country without a capital province
    // adds nothing here.
    if (province != nullptr && capital != nullptr && province->GetContinent() != capital->GetContinent())
        ++summary_.aiSettlementsOverseas;
}

void HeadlessGame::ObserveEconomy(const CKVEvent& event) {
    if (event.GetTarget().type != kIdTypeCountry) return;
    const CKVCountry* country = GetCountryByIndex(event.GetTarget().id);
    if (country == nullptr) return;
    switch (event.GetType()) {
    case _CKVEVT_BUILD_FACILITY_:
        if (country->IsAIControlled()) ++summary_.aiManufactories;
        break;
    case _CKVEVT_EXEC_MERCHANT_SUCCESS_: {
        CKVMerchantEventData data;
        if (country->IsAIControlled() && ReadEventAs(event, data) && data.success != 0) ++summary_.aiMerchantsPlaced;
        break;
    }
    case _CKVEVT_INVESTMENT_CHANGE_:
        if (country->IsAIControlled()) ++summary_.aiInvestmentChanges;
        break;
    // The one type left is the accepted trade agreement. It counts once if either partner is the
    // computer's, even when both are.
    default: {
        CKVTwoCountryEventData data;
        if (!ReadEventAs(event, data)) break;
        const CKVCountry* other = GetCountryByIndex(data.country);
        if (country->IsAIControlled() || (other != nullptr && other->IsAIControlled())) ++summary_.aiTradeAgreements;
        break;
    }
    }
}

void HeadlessGame::ObserveUnitOrder(const CKVEvent& event) {
    const bool army = event.GetType() == _CKVEVT_BUILD_ARMY_;
    CKVID agent;
    if (army) {
        CKVBuildArmyEventData data;
        if (!ReadEventAs(event, data)) return;
        agent = data.agent;
    } else {
        CKVBuildFleetEventData data;
        if (!ReadEventAs(event, data)) return;
        agent = data.agent;
    }
    // An order without an agent did not come from a computer player's plan and is left out.
    if (agent == kNullID || event.GetTarget().type != kIdTypeCountry) return;
    auto* country = GetCountryByIndex(event.GetTarget().id);
    if (country == nullptr || !country->IsAIControlled()) return;
    if (!army) {
        ++summary_.aiFleetsOrdered;
        if (country->coastalshare > 0.0f) ++summary_.aiFleetsOrderedByCoastalCountries;
        return;
    }
    ++summary_.aiArmiesOrdered;
    // A piece of artillery weighs as 100 men. With 10000 infantry, 2000 cavalry and 30 guns the
    // total is 15000, which is beyond three times a manpower of 4000. The sum is made in 64 bits
    // so that it cannot overflow.
    const std::int64_t troops = std::int64_t{country->GetTotalInfantry()} + country->GetTotalCavalry() +
                                100 * std::int64_t{country->GetTotalArtillery()};
    if (troops > 3 * std::int64_t{country->GetMaxManpower()}) ++summary_.aiArmiesBeyondManpower;
    if (country->diplomacy != nullptr && country->diplomacy->atwarwithanyone != 0) {
        ++summary_.aiArmiesOrderedAtWar;
        std::vector<std::int32_t>& at = summary_.aiArmyCountriesAtWar;
        const std::int32_t index = country->GetIndex();
        // Each country is listed once, however many armies it orders in wartime.
        if (std::find(at.begin(), at.end(), index) == at.end()) at.push_back(index);
    }
}

// Adds up the money that plans to build units are still asking their kings for. It appends one
// figure a year, so the list's index is the number of the year change.
void HeadlessGame::CountUnservedBuildMoney() {
    float unserved = 0.0f;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        const CAIKing* king = GetKingOf(GetCountryByIndex(index));
        if (king == nullptr) continue;
        king->GetRequestList(kRequestMoney).ForEach([&](CAIRequest* request) {
            if (request != nullptr && dynamic_cast<CAIBuildUnitPlan*>(request->GetPlan()) != nullptr)
                unserved += request->GetAmount();
        });
    }
    summary_.aiBuildMoneyUnserved.push_back(unserved);
}

// Appends two figures a year: the ports under blockade, and those with a computer's fleet at war
// with the controller in the sea zone next to them. A port whose sea or controller is not found
// counts in the first alone.
void HeadlessGame::CountBlockadedPorts() {
    std::int32_t all = 0;
    std::int32_t computer = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* port = GetProvince(id);
        if (port == nullptr || port->blockaded == 0) continue;
        ++all;
        const CKVCountry* controller = port->GetController();
        const CProvince* sea = GetProvince(port->GetSeaAdjacency());
        if (controller == nullptr || sea == nullptr || sea->units == nullptr) continue;
        // A flag and not a count, so several hostile fleets off one port add one.
        bool ours = false;
        sea->units->ForEach([&](CKVUnit* unit) {
            if (unit != nullptr && unit->IsFleet() && unit->owner != nullptr && unit->owner->IsAIControlled() &&
                unit->owner->IsAtWarWith(controller->GetIndex()))
                ours = true;
        });
        if (ours) ++computer;
    }
    summary_.portsBlockaded.push_back(all);
    summary_.portsBlockadedByComputer.push_back(computer);
}

// Compares the wars' ids with those of the frame before: from 3, 7 to 7, 9 one has begun and one
// has ended. A war that begins and ends within a single frame is not seen.
void HeadlessGame::CountWars() {
    std::vector<std::int32_t> now;
    GetWarList().ForEach([&](const CKVWar* war) {
        if (war != nullptr) now.push_back(war->CKVDynamicObject::GetID().id);
    });
    // std::set_difference needs both lists sorted in the same way.
    std::sort(now.begin(), now.end());
    if (now == wars_) return;
    std::vector<std::int32_t> changed;
    std::set_difference(now.begin(), now.end(), wars_.begin(), wars_.end(), std::back_inserter(changed));
    summary_.warsBegun += static_cast<std::int32_t>(changed.size());
    changed.clear();
    std::set_difference(wars_.begin(), wars_.end(), now.begin(), now.end(), std::back_inserter(changed));
    summary_.warsEnded += static_cast<std::int32_t>(changed.size());
    wars_ = std::move(now);
}

// Counts the alliances that were there at the last call and are missing now, whichever way they
// ended. Sides of a war and alliances without members are not listed, so one that loses its last
// member counts as dissolved. With count false it just stores the present list.
void HeadlessGame::CountAlliances(bool count) {
    std::vector<std::int32_t> now;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next)
        if (const CKVAlliance* alliance = node->item;
            alliance != nullptr && !alliance->IsWarSide() && !alliance->members.IsEmpty())
            now.push_back(alliance->GetIdentity().id);
    std::sort(now.begin(), now.end());
    if (count) {
        std::vector<std::int32_t> gone;
        std::set_difference(alliances_.begin(), alliances_.end(), now.begin(), now.end(), std::back_inserter(gone));
        summary_.alliancesDissolved += static_cast<std::int32_t>(gone.size());
    }
    alliances_ = std::move(now);
}

// Brings the summary up to date and can be called at any time. Figures read from live objects are
// set to 0 before they are added up again, so a second call does not double them. Figures counted
// from events are left as they are.
const HeadlessSummary& HeadlessGame::Summary() {
    summary_.days = GetCurrentDate().DayNumber() - startDay_;
    summary_.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - startSeconds_;
    summary_.countriesInPlay = 0;
    // A country that owns no province is not counted as in play.
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (const CKVCountry* country = GetCountryByIndex(index); country != nullptr && !country->ownedprovinces.IsEmpty())
            ++summary_.countriesInPlay;
    summary_.orders = summary_.aiMoveOrders;
    summary_.driverOrders = driver_ ? driver_->Orders() : 0;
    summary_.population = TotalPopulation();
    summary_.kingsStarted = GetKingsStartedCount();
    summary_.agentsAlive = GetLiveAgentCount();
    summary_.garrisonsRunning = 0;
    summary_.strandedRecalls = 0;
    summary_.aiRevoltsAnswered = GetRevoltsAnsweredCount();
    summary_.aiPirateHunts = 0;
    for (std::int32_t& n : summary_.aiNavalPlans) n = 0;
    for (auto& kind : summary_.aiAnswers) kind[0] = kind[1] = 0;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index)
        if (const auto* ai = dynamic_cast<const CKVAI*>(GetCountryByIndex(index)))
            for (std::int32_t kind = 0; kind < kAnswerKinds; ++kind)
                for (const bool yes : {false, true}) summary_.aiAnswers[kind][yes ? 1 : 0] += ai->GetAnswerCount(kind, yes);
    summary_.aiExplorerDiscoveries = 0;
    summary_.aiNativeAttacks = 0;
    for (std::int32_t& n : summary_.aiExpansionPlans) n = 0;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        CAIKing* king = GetKingOf(GetCountryByIndex(index));
        if (king == nullptr) continue;
        summary_.strandedRecalls += king->GetStrandedRecalls();
        for (std::int32_t kind = 0; kind < 3; ++kind) summary_.aiNavalPlans[kind] += king->GetNavalPlansStarted(kind);
        summary_.aiPirateHunts += king->GetPirateHunts();
        if (const auto* expansion = dynamic_cast<const CAIExpansionMinister*>(king->GetExpansionMinister())) {
            summary_.aiExplorerDiscoveries += expansion->GetExplorerDiscoveries();
            summary_.aiNativeAttacks += expansion->GetNativeAttacksRequested();
            static constexpr std::int32_t kTypes[5] = {kPlanSendColonist, kPlanSendTrader, kPlanExploreSeaZone,
                                                       kPlanExploreProvince, kPlanGenocide};
            for (std::int32_t i = 0; i < 5; ++i) summary_.aiExpansionPlans[i] += expansion->GetPlansStarted(kTypes[i]);
        }
        // Garrisons hang three levels down: the generals, their plans, and the plans under those.
        for (CAIAgent* general : king->GetGenerals())
            for (CAIAgent* plan : general->GetChildren())
                for (CAIAgent* child : plan->GetChildren())
                    if (CAIPlan* garrison = child->AsPlan();
                        garrison != nullptr && garrison->GetPlanType() == kPlanGarrison && garrison->IsActive())
                        ++summary_.garrisonsRunning;
    }
    summary_.ended = game_ != nullptr && game_->HasEnded();
    // Every box but a failed save's fails the run (a save's failure is
    // reported with the saves).
    std::vector<std::string> errors = failures_;
    for (std::size_t i = 0; i < dialog_->texts.size(); ++i) {
        // A failed save's boxes are kept as a range with an open end: 2 and 4 cover boxes 2 and 3.
        const bool ofSave = std::any_of(saveBoxes_.begin(), saveBoxes_.end(),
                                        [i](const auto& range) { return i >= range.first && i < range.second; });
        if (!ofSave) errors.push_back(dialog_->texts[i]);
    }
    summary_.errors = std::move(errors);
    // The decades closed, and the one under way as far as it has come.
    summary_.decades = closedDecades_;
    // (A game that was never built never started its first decade.)
    if (game_ && decadeFrom_.size() == SummaryColumns().size()) {
        const GameDate today = GetCurrentDate();
        const std::vector<std::int64_t> totals = ColumnTotals();
        // Month and day count from 0, so both are 0 on the first of January.
        const bool newYearsDay = today.month == 0 && today.day == 0;
        // A decade in which nothing happened and no year has passed is not listed.
        if (today.year > decadeYear_ || totals != decadeFrom_) {
            // On New Year's Day the year just begun has nothing to show, so a decade from 1500
            // seen on that day in 1507 reads 1500-1506. The maximum keeps the last year from
            // falling before the first.
            DecadeCounts open{decadeYear_, std::max<std::int32_t>(decadeYear_, today.year - (newYearsDay ? 1 : 0)),
                              totals};
            for (std::size_t i = 0; i < open.counts.size(); ++i) open.counts[i] -= decadeFrom_[i];
            summary_.decades.push_back(std::move(open));
        }
    }
    return summary_;
}

// The columns' totals since the start of the run, in column order. A decade's own counts are the
// difference between two of these.
std::vector<std::int64_t> HeadlessGame::ColumnTotals() const {
    std::vector<std::int64_t> totals;
    for (const SummaryColumn& column : SummaryColumns()) totals.push_back(column.total(summary_));
    return totals;
}

// Closes the decade at the start of the given year, which belongs to the next one: closing at 1510
// gives 1500-1509. The totals are copied before the subtraction, as they are the base for the next
// decade.
void HeadlessGame::CloseDecade(std::int32_t year) {
    DecadeCounts decade{decadeYear_, year - 1, ColumnTotals()};
    const std::vector<std::int64_t> totals = decade.counts;
    for (std::size_t i = 0; i < decade.counts.size(); ++i) decade.counts[i] -= decadeFrom_[i];
    closedDecades_.push_back(std::move(decade));
    decadeYear_ = year;
    decadeFrom_ = totals;
}

namespace {

// Adds in 64 bits, so the sum of several 32-bit counts does not overflow.
std::int64_t SumOf(const std::int32_t* counts, std::size_t n) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += counts[i];
    return sum;
}

}  // namespace

// The list is built once and shared. Decades store their counts by position in it, so a new column
// takes its place in the totals, the table and ZeroColumns without further changes.
const std::vector<SummaryColumn>& SummaryColumns() {
    // In the order printed; each reads a total of the summary. The
    // diplomacy, the land changing hands, settlements, buildings, money and
    // forces first, then the fighting and the rest.
    using S = HeadlessSummary;
    static const std::vector<SummaryColumn> columns = {
        {"wars", [](const S& s) -> std::int64_t { return s.warsDeclared; }},
        {"peaces", [](const S& s) -> std::int64_t { return s.peacesAccepted; }},
        {"white", [](const S& s) -> std::int64_t { return s.whitePeaces; }},
        {"provinces", [](const S& s) -> std::int64_t { return s.provincesChanged + s.provincesByPeace; }},
        {"colonies", [](const S& s) -> std::int64_t { return s.aiColonies; }},
        {"posts", [](const S& s) -> std::int64_t { return s.aiTradingPosts; }},
        {"buildings", [](const S& s) { return SumOf(s.aiBuildings, 5); }},
        {"fortresses", [](const S& s) -> std::int64_t { return s.aiBuildings[5]; }},
        {"manufactories", [](const S& s) -> std::int64_t { return s.aiManufactories; }},
        {"loans", [](const S& s) -> std::int64_t { return s.loansTaken; }},
        {"repaid", [](const S& s) -> std::int64_t { return s.loansRepaid; }},
        {"joined", [](const S& s) -> std::int64_t { return s.alliancesJoined; }},
        {"left", [](const S& s) -> std::int64_t { return s.alliancesLeft; }},
        {"dissolved", [](const S& s) -> std::int64_t { return s.alliancesDissolved; }},
        {"vassals", [](const S& s) -> std::int64_t { return s.vassalisations; }},
        {"annexed", [](const S& s) -> std::int64_t { return s.annexations + s.annexationsByPeace; }},
        {"armies", [](const S& s) -> std::int64_t { return s.aiArmiesOrdered; }},
        {"fleets", [](const S& s) -> std::int64_t { return s.aiFleetsOrdered; }},
        {"merchants", [](const S& s) -> std::int64_t { return s.aiMerchantsPlaced; }},
        {"battles", [](const S& s) -> std::int64_t { return s.battles; }},
        {"sieges", [](const S& s) -> std::int64_t { return s.sieges; }},
        {"orders", [](const S& s) -> std::int64_t { return s.aiMoveOrders; }},
        {"missionaries", [](const S& s) -> std::int64_t { return s.aiMissionaries; }},
        {"religions", [](const S& s) -> std::int64_t { return s.aiReligionChanges; }},
        {"revolts", [](const S& s) -> std::int64_t { return s.aiRevoltsAnswered; }},
        {"fleetmerges", [](const S& s) -> std::int64_t { return s.aiFleetMerges; }},
        {"events", [](const S& s) -> std::int64_t { return s.eventsFired; }},
    };
    return columns;
}

// Prints a line for each decade and one for their sum, from the decades as Summary last left them.
std::string HeadlessSummary::DecadeTable() const {
    const std::vector<SummaryColumn>& columns = SummaryColumns();
    std::string text = "years    ";
    std::vector<int> widths;
    for (const SummaryColumn& column : columns) {
        // A column is as wide as its name but at least 5, so "wars" gets 5 and "manufactories" 13.
        // The same widths serve the heading and the numbers.
        widths.push_back(std::max<int>(5, static_cast<int>(std::string_view(column.name).size())));
        char cell[64];
        std::snprintf(cell, sizeof cell, " %*s", widths.back(), column.name);
        text += cell;
    }
    text += '\n';
    std::vector<std::int64_t> totals(columns.size(), 0);
    const auto line = [&](const char* label, const std::vector<std::int64_t>& counts) {
        char cell[64];
        std::snprintf(cell, sizeof cell, "%-9s", label);
        text += cell;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // A decade with fewer counts than there are columns shows 0 for those missing.
            std::snprintf(cell, sizeof cell, " %*lld", widths[i],
                          static_cast<long long>(i < counts.size() ? counts[i] : 0));
            text += cell;
        }
        text += '\n';
    };
    for (const DecadeCounts& decade : decades) {
        char label[32];
        std::snprintf(label, sizeof label, "%d-%d", static_cast<int>(decade.firstYear), static_cast<int>(decade.lastYear));
        line(label, decade.counts);
        for (std::size_t i = 0; i < totals.size() && i < decade.counts.size(); ++i) totals[i] += decade.counts[i];
    }
    line("total", totals);
    return text;
}

// Names the columns in which nothing was counted over all decades. With no decades at all, every
// column is named.
std::vector<std::string> HeadlessSummary::ZeroColumns() const {
    std::vector<std::string> zero;
    const std::vector<SummaryColumn>& columns = SummaryColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::int64_t total = 0;
        for (const DecadeCounts& decade : decades)
            if (i < decade.counts.size()) total += decade.counts[i];
        if (total == 0) zero.emplace_back(columns[i].name);
    }
    return zero;
}

// Plays until the game ends, or until dayLimit days after the start of the run, not after this
// call.
const HeadlessSummary& HeadlessGame::RunToEnd(std::int64_t dayLimit) {
    if (!built_ || !game_) return Summary();
    if (game_->HasEnded()) return Summary();
    const std::int64_t lastDay = startDay_ + dayLimit;
    // A bound on frames, for a game whose date stops moving. With 10 days at 4 frames a day it is
    // 11 * 4 * 4 + 8 = 184 more frames, about four times what is needed.
    const std::int64_t frameLimit = frame_ + (dayLimit + 1) * options_.framesPerDay * 4 + 8;
    while (!game_->HasEnded() && GetCurrentDate().DayNumber() < lastDay && frame_ < frameLimit) RunFrame();
    return Summary();
}

// Plays month by month until `met` says yes, asking once before the first month. It also stops
// when the game ends or a month does not come to its end. The return value tells whether the
// condition was met.
bool HeadlessGame::PlayUntil(const std::function<bool(const HeadlessSummary&)>& met) {
    if (!built_ || !game_) return false;
    bool done = met(Summary());
    while (!done && !game_->HasEnded() && RunMonth()) done = met(Summary());
    const GameDate today = GetCurrentDate();
    std::printf("headless: %s on %d-%02d-%02d after %lld days\n", done ? "met" : "not met", static_cast<int>(today.year),
                static_cast<int>(today.month) + 1, static_cast<int>(today.day) + 1,
                static_cast<long long>(Summary().days));
    if (!summaryPrinted_) std::printf("%s\n%s", Summary().Line().c_str(), summary_.DecadeTable().c_str());
    std::fflush(stdout);
    return done;
}

std::int32_t HeadlessSummary::AnswerCount(bool yes) const {
    std::int32_t n = 0;
    for (const auto& kind : aiAnswers) n += kind[yes ? 1 : 0];
    return n;
}

std::string HeadlessSummary::Line() const {
    // The counts of the decade table are not repeated here.
    char text[1024];
    // A run that took no measurable time shows 0 days a second and avoids a division by zero.
    const double perSecond = seconds > 0.0 ? static_cast<double>(days) / seconds : 0.0;
    // Stays empty without a driver's orders, so that part drops out of the line.
    char driver[64] = "";
    if (driverOrders > 0)
        std::snprintf(driver, sizeof(driver), "%lld order driver moves, ", static_cast<long long>(driverOrders));
    std::snprintf(text, sizeof(text),
                  "headless: %lld days in %.2f s (%.0f days/s), %d countries in play, %spopulation %.0f "
                  "(from %.0f), attrition losses %.0f, combat losses %.0f, stability spent %.0f, %d kings started, "
                  "%d agents alive, %d answers (%d yes), %zu saves (%zu failed), %s",
                  static_cast<long long>(days), seconds, perSecond, countriesInPlay, driver, population,
                  populationAtStart, attritionLosses, combatLosses, stabilitySpent, kingsStarted, agentsAlive,
                  AnswerCount(false) + AnswerCount(true), AnswerCount(true), saves.size(), failedSaves.size(),
                  version.c_str());
    return text;
}

// Plays whole frames until the date is reached, so it may end past it if a frame covers more than
// a day. The frame bound works as in RunToEnd.
void HeadlessGame::RunDays(std::int32_t days) {
    GameDate target = GetCurrentDate();
    AddDaysToDate(target, days);
    const std::int64_t limit = frame_ + std::int64_t{days + 1} * options_.framesPerDay * 4 + 8;
    while (IsDateBefore(GetCurrentDate(), target) && frame_ < limit) RunFrame();
}

// Plays to the first frame of another month, which need not be 30 days away if the start was
// inside a month. False means that the frames ran out or, on a client, that the feed did.
bool HeadlessGame::RunMonth() {
    const GameDate start = GetCurrentDate();
    // A month is 30 days; allow generously for days held back by events.
    const std::int64_t limit = frame_ + std::int64_t{31} * options_.framesPerDay * 4 + 8;
    while (frame_ < limit) {
        RunFrame();
        const GameDate now = GetCurrentDate();
        if (now.month != start.month || now.year != start.year) {
            // The month is over for the host only with the packets of its last tick, so they are
            // taken before the caller looks at the state.
            TakeLastTickSends();
            return true;
        }
        // Checked after the date, so a feed that ends exactly with the month still counts as a
        // full month.
        if (options_.role == HeadlessRole::kReplayClient && FeedDone()) return false;
    }
    return false;
}

}  // namespace test

namespace test {

namespace {
// The two numbers are whatever the message speaks of, such as a province and then its owner.
std::string Breach(const char* what, std::int32_t a, std::int32_t b) {
    return std::string(what) + " (" + std::to_string(a) + ", " + std::to_string(b) + ")";
}
}  // namespace

// Looks for the first place where the state contradicts itself and describes it; an empty string
// means none was found. Provinces are checked against the countries' lists and then the lists
// against the provinces, since an entry can be missing on either side. Alliances and wars are
// checked for members that no longer exist.
std::string FindStateBreach() {
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        const CKVCountry* owner = p->GetOwner();
        const CKVCountry* controller = p->GetController();
        // Compares addresses, so it also catches a province that points at an old country whose
        // index has been taken by another.
        if (owner != nullptr && GetCountryByIndex(owner->GetIndex()) != owner)
            return Breach("province owned by a country not in play", id, owner->GetIndex());
        if (controller != nullptr && GetCountryByIndex(controller->GetIndex()) != controller)
            return Breach("province controlled by a country not in play", id, controller->GetIndex());
        if (owner != nullptr && !owner->ownedprovinces.Contains(id))
            return Breach("province missing from its owner's list", id, owner->GetIndex());
        if (controller != nullptr && !controller->controlledprovinces.Contains(id))
            return Breach("province missing from its controller's list", id, controller->GetIndex());
        if (const CKVCity* city = p->GetCity(); city != nullptr && owner != nullptr) {
            bool listed = false;
            owner->cities.ForEach([&](const CKVObj* item) { listed = listed || item == city; });
            if (!listed) return Breach("city missing from its owner's cities", id, owner->GetIndex());
        }
        if (const CKVTradingPost* post = p->GetTradingPost(); post != nullptr && owner != nullptr) {
            bool listed = false;
            owner->tradingposts.ForEach([&](const CKVObj* item) { listed = listed || item == post; });
            if (!listed) return Breach("trading post missing from its owner's posts", id, owner->GetIndex());
        }
    }
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        CKVCountry* c = GetCountryByIndex(index);
        if (c == nullptr) continue;
        std::string breach;
        // ForEach cannot be left early, so the test for an empty breach keeps the first one found.
        // The checks that follow for this country use the same string.
        c->ownedprovinces.ForEach([&](std::int32_t id) {
            const CProvince* p = GetProvince(id);
            if (breach.empty() && (p == nullptr || p->GetOwner() != c))
                breach = Breach("country lists a province it does not own", index, id);
        });
        c->controlledprovinces.ForEach([&](std::int32_t id) {
            const CProvince* p = GetProvince(id);
            if (breach.empty() && (p == nullptr || p->GetController() != c))
                breach = Breach("country lists a province it does not control", index, id);
        });
        // Every settlement a country lists stands in a province it owns (a
        // destroyed one leaves its old owner's lists with the province).
        for (const CKVObjectList* list : {&c->cities, &c->tradingposts})
            list->ForEach([&](const CKVObj* item) {
                const auto* settlement = dynamic_cast<const CKVSettlement*>(item);
                // An entry that is not a settlement is looked up as province 0.
                const std::int32_t id = settlement != nullptr ? settlement->GetLocation() : 0;
                const CProvince* p = GetProvince(id);
                if (breach.empty() && (p == nullptr || p->GetOwner() != c))
                    breach = Breach(list == &c->cities ? "country lists a city in a province it does not own"
                                                       : "country lists a trading post in a province it does not own",
                                    index, id);
            });
        c->knownprovinces.ForEach([&](std::int32_t id) {
            const CProvince* p = GetProvince(id);
            if (breach.empty() && (p == nullptr || !p->IsKnownTo(index)))
                breach = Breach("country knows a province not discovered by it", index, id);
        });
        if (!breach.empty()) return breach;
    }
    for (const CList<CKVAlliance*>* list : {&GetAllianceList()}) {
        std::string breach;
        list->ForEach([&](const CKVAlliance* alliance) {
            if (alliance == nullptr) return;
            alliance->members.ForEach([&](std::int32_t member) {
                if (breach.empty() && GetCountryByIndex(member) == nullptr)
                    breach = Breach("alliance names a country not in play", alliance->GetIdentity().id, member);
            });
        });
        if (!breach.empty()) return breach;
    }
    std::string breach;
    GetWarList().ForEach([&](const CKVWar* war) {
        if (war == nullptr) return;
        for (const CKVAlliance* side : {war->Attackers(), war->Defenders()}) {
            if (side == nullptr) continue;
            side->members.ForEach([&](std::int32_t member) {
                if (breach.empty() && GetCountryByIndex(member) == nullptr)
                    breach = Breach("war names a country not in play", war->CKVDynamicObject::GetID().id, member);
            });
        }
    });
    return breach;
}

namespace {

// The state at the end of each month, without the generator (a client
// never draws it), and the authority's packets.
struct ReplayedMonths {
    // The entry at index m is the state at the end of month m + 1; a shorter list than asked for
    // means the run stopped early.
    std::vector<std::uint64_t> hashes;
    std::vector<RecordedPacket> record;
    std::int64_t clientSends = 0;
    bool clientDrewGenerator = false;
    // The most agents alive at a month's end.
    std::int32_t agents = 0;
};

// Both sides have to be hashed with the same parts, so host, client and snapshots take them from
// here.
StateParts SharedParts() {
    StateParts parts;
    parts.generator = false;
    return parts;
}

// A folder of its own under the scratch folder for each game, gone after.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::filesystem::path& scratch) {
        // The counter keeps the folders of one program apart. What an earlier run of the program
        // left under the same name is removed first.
        static std::int32_t made = 0;
        root_ = scratch / ("replay_" + std::to_string(++made));
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        std::filesystem::create_directories(root_, ec);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // With a copy, two destructors would remove the same folder, the first of them while it is
    // still in use.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

// Plays one game from start to end and returns what a comparison needs, with the game itself gone
// by then. The folder is declared before the game, so it is removed after the game has let go of
// it.
ReplayedMonths PlayMonths(const std::filesystem::path& scratch, const HeadlessOptions& options,
                          std::int32_t months) {
    ScratchFolder folder(scratch);
    // Cleared here and not at the game's end, because the caller still reads it for its message.
    g_clientFirstSend.clear();
    HeadlessGame game(folder.Root(), options);
    ReplayedMonths run;
    if (!game.Built()) return run;
    // Taken once the world is built, since building it seeds the generator and may draw from it.
    // Only draws made in play show up as a difference.
    const std::uint64_t generatorBefore = GameRandom().GetState();
    for (std::int32_t m = 0; m < months && game.RunMonth(); ++m) {
        run.hashes.push_back(HashGameState(SharedParts()));
        run.agents = std::max(run.agents, GetLiveAgentCount());
    }
    run.record = game.Record();
    run.clientSends = game.ClientSends();
    run.clientDrewGenerator = GameRandom().GetState() != generatorBefore;
    return run;
}

// Plays the game anew and takes a full snapshot while it is still alive. Keeping hashes during the
// first run and replaying for the details is possible because the same options give the same game.
std::vector<StateEntry> StateAfter(const std::filesystem::path& scratch, const HeadlessOptions& options,
                                   std::size_t months) {
    ScratchFolder folder(scratch);
    HeadlessGame game(folder.Root(), options);
    for (std::size_t m = 0; m < months && game.RunMonth(); ++m) {
    }
    return SnapshotGameState(SharedParts());
}

}  // namespace

HeadlessOptions RecordingHostOptions(HeadlessOptions host, std::int32_t hostFrames) {
    host.saveEveryYears = 0;
    host.role = HeadlessRole::kRecordingHost;
    host.framesPerDay = hostFrames;
    host.replay = nullptr;
    return host;
}

std::uint64_t ReplayStateHash() { return HashGameState(SharedParts()); }

// Plays a client from the authority's record and returns the first thing wrong with it, or an
// empty string. Broken rules (sending, drawing from the generator, holding agents) are reported
// before differing states, as they are the likelier cause of those.
std::string ReplayRecordedAuthority(const std::filesystem::path& scratch, const RecordedAuthority& authority,
                                    std::int32_t months, std::int32_t clientFrames) {
    if (authority.hashes.size() < static_cast<std::size_t>(months))
        return "the authority ran " + std::to_string(authority.hashes.size()) + " months";
    HeadlessOptions client = authority.options;
    client.role = HeadlessRole::kReplayClient;
    // The authority's saves are its player's; the client makes none.
    client.saveEveryYears = 0;
    client.framesPerDay = clientFrames;
    // A pointer to the caller's record, not a copy, so the authority has to outlive the client's
    // game.
    client.replay = &authority.record;
    const ReplayedMonths replayed = PlayMonths(scratch, client, months);
    if (replayed.clientSends != 0)
        return "the client sent " + std::to_string(replayed.clientSends) + " packets, the first " + g_clientFirstSend;
    if (replayed.clientDrewGenerator) return "the client drew the game's generator";
    if (replayed.agents != 0) return "the client held " + std::to_string(replayed.agents) + " agents";
    for (std::size_t m = 0; m < replayed.hashes.size(); ++m) {
        // The first month that differs is played again on both sides, up to its end, to name the
        // value that parted.
        if (replayed.hashes[m] == authority.hashes[m]) continue;
        return "month " + std::to_string(m + 1) + ": " +
               DescribeFirstDifference(StateAfter(scratch, authority.options, m + 1),
                                       StateAfter(scratch, client, m + 1));
    }
    // Checked after the hashes, so a differing month is reported ahead of a feed that ended too
    // soon.
    if (replayed.hashes.size() != static_cast<std::size_t>(months))
        return "the feed ran out after " + std::to_string(replayed.hashes.size()) + " months";
    return {};
}

// Records an authority and replays it in one call. A host that does not reach the full number of
// months is reported and no client is started.
std::string ReplayAgainstAuthority(const std::filesystem::path& scratch, HeadlessOptions host, std::int32_t months,
                                   std::int32_t hostFrames, std::int32_t clientFrames) {
    RecordedAuthority authority;
    authority.options = RecordingHostOptions(host, hostFrames);
    ReplayedMonths played = PlayMonths(scratch, authority.options, months);
    if (played.hashes.size() != static_cast<std::size_t>(months))
        return "the authority ran " + std::to_string(played.hashes.size()) + " months";
    authority.hashes = std::move(played.hashes);
    authority.record = std::move(played.record);
    return ReplayRecordedAuthority(scratch, authority, months, clientFrames);
}

SharedAuthorityRun PlayRecordingUntil(const std::filesystem::path& scratch, const HeadlessOptions& host,
                                      std::int32_t months, std::int32_t hostFrames,
                                      const std::function<bool(const HeadlessSummary&)>& met,
                                      const std::function<void(HeadlessGame&)>& atMet,
                                      const std::function<void(const HeadlessSummary&)>& eachMonth) {
    SharedAuthorityRun run;
    run.authority.options = RecordingHostOptions(host, hostFrames);
    ScratchFolder folder(scratch);
    HeadlessGame game(folder.Root(), run.authority.options);
    run.built = game.Built();
    if (!run.built) return run;
    // Asked before the first month and after each, as PlayUntil asks; a
    // month's state is taken as it ends, before `met` is asked.
    // Only the months a client replays are hashed (a hash walks the whole
    // state); the months after them are played for `met` alone.
    bool first = true;
    std::int32_t played = 0;
    // Handed to PlayUntil as its condition, but says yes only when `met` has been answered and
    // enough months are recorded. With 3 months wanted and `met` true after the first, play goes
    // on to the third; if it comes true after the fifth, the hashes cover months 1 to 3.
    const auto enough = [&](const HeadlessSummary& summary) {
        if (!first) {
            ++played;
            if (played <= months) run.authority.hashes.push_back(ReplayStateHash());
            if (eachMonth) eachMonth(summary);
        }
        first = false;
        // Once met, the condition is not asked again, so the summary stays that of the month in
        // which it first held.
        if (!run.met && met(summary)) {
            run.met = true;
            run.summary = summary;
            run.metAfterMonths = played;
            if (atMet) atMet(game);
        }
        return run.met && played >= months;
    };
    game.PlayUntil(enough);
    // The condition never held. The caller still gets the last summary, and the hook still runs
    // while the game exists.
    if (!run.met) {
        run.summary = game.Summary();
        run.metAfterMonths = played;
        if (atMet) atMet(game);
    }
    // Holds the packets of the whole run, including those of months past the hashed ones.
    run.authority.record = game.Record();
    return run;
}

}  // namespace test
