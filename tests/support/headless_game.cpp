#include "support/headless_game.h"

#include <algorithm>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/kvid.h"
#include "core/net_event.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/elimination.h"
#include "country/event_kind_registry.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "military/server.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/trading_post.h"
#include "game/global.h"
#include "platform/files.h"
#include "shell/client.h"
#include "shell/main_window.h"
#include "shell/route_setup.h"
#include "world/GameMapBase.h"
#include "world/incognita.h"
#include "world/technology.h"

namespace test {

namespace {

// The game being played; the session's answers come from it.
HeadlessGame* g_headless = nullptr;
std::vector<RecordedPacket>* g_record = nullptr;
std::int64_t* g_clientSends = nullptr;
const std::int64_t* g_frame = nullptr;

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
                g_record->push_back(RecordedPacket{*g_frame, std::vector<std::uint8_t>(data, data + size)});
                return true;
            };
            break;
        case HeadlessRole::kReplayClient:
            services.isAuthority = [] { return false; };
            services.isNetworkGame = [] { return true; };
            services.sendToAll = [](std::size_t, const std::uint8_t*) {
                ++*g_clientSends;
                return true;
            };
            break;
    }
    services.sendToPlayer = [](std::uint32_t, std::size_t, const std::uint8_t*) {
        if (g_clientSends != nullptr && !IsAuthority()) ++*g_clientSends;
        return true;
    };
    services.playerCount = [] { return std::int32_t{1}; };
    services.localPlayerIndex = [] { return std::int32_t{0}; };
    services.frontEndPageActive = [] { return false; };
    services.pausingWindowOpen = [] { return false; };
    services.localPlayerPaused = [] { return false; };
}

// What one game leaves behind for the next in the same program: the
// waiting events, the identities, the global lists, the emperor and the
// view's flags. Each run starts from none of it.
void ResetGameWideState() {
    ResetScheduler();
    FreeIdentityRegistries();
    ClearDiplomaticLists();
    SetEmperorIndex(0);
    SetNoFogOfWar(false);
    ResetTrafficCounters();
}

}  // namespace

HeadlessGame::HeadlessGame(const std::filesystem::path& root, const HeadlessOptions& options) : options_(options) {
    g_headless = this;
    g_record = &record_;
    g_clientSends = &clientSends_;
    g_frame = &frame_;
    platform::SetDialog(&dialog_);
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

    const GameDate start = GetCurrentDate();
    StartClock(kClockPeriodMs);
    SetCurrentDate(start);
    CKVGame& game = sample_->Game();
    game.SetRunning(true);
    game.SetHeld(false);
    ResumeClock();
    const std::int32_t perDay = TicksPerDayForSpeed(GetGameServices().gameSpeed());
    ticksPerFrame_ = std::max(1, perDay / std::max(1, options_.framesPerDay));

    // Every machine starts the game itself.
    PushUndatedEvent(new CKVGenericEvent(_CKVEVT_GAME_STARTED_, kGlobalID));
    RunFrame();
}

HeadlessGame::~HeadlessGame() {
    StopClock();
    GetScheduler().Clear();
    DeleteEliminatedCountries();
    sample_.reset();
    server_.reset();
    client_.reset();
    map_.reset();
    global_.reset();
    FreeTechnologyTables();
    ResetGameWideState();
    ResetEventRoutes();
    ResetGameServices();
    SetCurrentDate(GameDate{});
    platform::SetTimerDevice(previousTimer_ == &timer_ ? nullptr : previousTimer_);
    platform::SetDialog(nullptr);
    g_headless = nullptr;
    g_record = nullptr;
    g_clientSends = nullptr;
    g_frame = nullptr;
}

bool HeadlessGame::FeedDone() const { return options_.replay == nullptr || fed_ >= options_.replay->size(); }

// The session's poll before the frame: what the authority sent in the
// same frame arrives as received messages become events.
void HeadlessGame::FeedFrame() {
    if (options_.role != HeadlessRole::kReplayClient || options_.replay == nullptr) return;
    const std::vector<RecordedPacket>& feed = *options_.replay;
    while (fed_ < feed.size() && feed[fed_].frame <= frame_) {
        const std::vector<std::uint8_t>& bytes = feed[fed_].bytes;
        if (CKVEvent* event = EventFromPacket(bytes.data(), bytes.size())) PushUndatedEvent(event);
        ++fed_;
    }
}

void HeadlessGame::RunFrame() {
    ++frame_;
    FeedFrame();
    timer_.Fire(ticksPerFrame_);
    // The in-game frame's game work, in the main loop's order.
    UpdateClock();
    GetScheduler().RunInputEvents();
    GetScheduler().RunEventsWithinBudget(kFrameEventTickBudget);
    GetScheduler().FlushOutgoingEvents();
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    InvokeDispatch(&tick);
    DeleteEliminatedCountries();
}

void HeadlessGame::RunDays(std::int32_t days) {
    GameDate target = GetCurrentDate();
    AddDaysToDate(target, days);
    const std::int64_t limit = frame_ + std::int64_t{days + 1} * options_.framesPerDay * 4 + 8;
    while (IsDateBefore(GetCurrentDate(), target) && frame_ < limit) RunFrame();
}

bool HeadlessGame::RunMonth() {
    const GameDate start = GetCurrentDate();
    // A month is 30 days; allow generously for days held back by events.
    const std::int64_t limit = frame_ + std::int64_t{31} * options_.framesPerDay * 4 + 8;
    while (frame_ < limit) {
        RunFrame();
        const GameDate now = GetCurrentDate();
        if (now.month != start.month || now.year != start.year) return true;
        if (options_.role == HeadlessRole::kReplayClient && FeedDone()) return false;
    }
    return false;
}

}  // namespace test

namespace test {

namespace {
std::string Breach(const char* what, std::int32_t a, std::int32_t b) {
    return std::string(what) + " (" + std::to_string(a) + ", " + std::to_string(b) + ")";
}
}  // namespace

std::string FindStateBreach() {
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        const CKVCountry* owner = p->GetOwner();
        const CKVCountry* controller = p->GetController();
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

}  // namespace test
