/*
 * Ties the engine core to the game's later subsystems through two tables of callbacks, one for
 * events and one for questions and actions. ConnectEventRoutes fills the first and also gives the
 * clock its work per tick; ConnectGameServices fills the second. The adapters look their object up
 * at the moment of the call instead of holding a pointer, so the tables can be filled before those
 * objects exist and stay usable when one is replaced. Where an adapter tests for a missing object,
 * it answers with a neutral value such as 0 or false.
 */
#include "shell/route_setup.h"

#include "ai/subscriptions.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "game/global.h"
#include "game/scenario_information.h"
#include "military/server.h"
#include "shell/client.h"
#include "shell/display_list.h"
#include "shell/network.h"
#include "shell/sound_pattern.h"
#include "ui/interface.h"
#include "ui/opt_main.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/religion.h"

namespace {

// Hands an event to a handler of the current object of a kind, 0 when there
// is none.
template <typename T, int (T::*Handler)(CKVEvent*)>
int ToCurrent(CKVEvent* event) {
    // The handler is a template argument, so each pairing of type and method becomes a plain
    // function of its own that needs no stored state.
    T* object = T::GetCurrent();
    return object != nullptr ? (object->*Handler)(event) : 0;
}

int ToGameObjects(CKVEvent* event) {
    CKVGame* game = GetCurrentGame();
    return game != nullptr ? game->GetObjectList().OfferEvent(event) : 0;
}

int ToLocalPlayer(CKVEvent* event) {
    CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? player->HandleEvent(event) : 0;
}

}  // namespace

void ConnectEventRoutes() {
    EventRoutes& routes = GetEventRoutes();
    // Starts from a default table, so a slot not set below cannot keep a value from an earlier
    // call.
    routes = EventRoutes{};

    routes.optionsMenu = OfferToOptionsMenu;
    routes.localPlayer = ToLocalPlayer;
    routes.game = ToCurrent<CKVGame, &CKVGame::HandleEvent>;
    routes.serverRouter = RouteServerEvent;
    routes.bootUp = MarkBootUpReady;
    routes.gameMap = ToCurrent<CGameMap, &CGameMap::HandleEvent>;
    routes.globalState = ToCurrent<CKVGlobal, &CKVGlobal::HandleEvent>;
    routes.interfaceRoot = ToCurrent<CInterface, &CInterface::HandleEvent>;
    routes.gameObjects = ToGameObjects;
    routes.frontEnd = ToCurrent<CNewFrontEnd, &CNewFrontEnd::HandleEvent>;
    routes.displayList = ToCurrent<CDisplayList, &CDisplayList::OfferEvent>;

    // The written-out return types convert each subsystem's pointer to the base type that the
    // route hands on.
    routes.server = []() -> CKVStaticObject* { return GetServer(); };
    routes.country = [](std::int32_t index) -> CKVStaticObject* { return GetCountryByIndex(index); };
    routes.province = [](std::int32_t id) -> CIdentity* { return GetProvince(id); };
    routes.localClient = []() -> CIdentity* { return GetLocalClient(); };
    routes.notifyAllWarPairs = NotifyAllWarPairs;

    // The positional sound patterns step with every tick of the clock.
    SetClockTickWork(UpdateSoundPatterns);
}

void ConnectGameServices() {
    GameServices& services = GetGameServices();
    // Reset first for the same reason as the event routes.
    services = GameServices{};

    services.gameFlags = GetCurrentGameFlags;
    services.releaseHeldGame = [] {
        if (CKVGame* game = GetCurrentGame()) game->SetHeld(false);
    };
    services.scenario = [] {
        const CKVScenarioInformation* scenario = GetScenarioInformation();
        if (scenario == nullptr) return ScenarioSpan{};
        // The leading true marks a scenario as present; the branch above returns a default span
        // instead.
        return ScenarioSpan{true, scenario->startDate, scenario->startYear, scenario->endYear};
    };
    // A game outside the network is its own authority; in a network game just the host is.
    services.isAuthority = [] { return !CNetwork::IsNetworkGame() || CNetwork::IsHost(); };

    services.localPlayerIndex = [] { return CNetwork::GetLocalPlayerIndex(); };
    services.localPlayerPaused = [] {
        const CKVPlayer* player = GetLocalPlayer();
        return player != nullptr && player->GetPauseHandler().IsPaused();
    };
    services.pausingWindowOpen = LocalPlayerHasPausingWindow;

    services.isNetworkGame = [] { return CNetwork::IsNetworkGame(); };
    services.playerCount = [] { return CNetwork::GetPlayerCount(); };
    services.slotCountry = [](std::int32_t slot) {
        CDirectPlay* session = GetDirectPlay();
        const NetPlayerSlot* entry = session != nullptr ? session->GetSlot(slot) : nullptr;
        // -1 stands for no country: there is no session, the session has no such slot, or the
        // slot's player id is 0.
        return entry != nullptr && entry->playerId != 0 ? entry->country : std::int32_t{-1};
    };
    services.sendToAll = [](std::size_t size, const std::uint8_t* data) {
        return SendToAll(size, data);
    };
    services.sendToPlayer = [](std::uint32_t player, std::size_t size, const std::uint8_t* data) {
        return SendToPlayer(player, size, data);
    };
    services.sendToGroup = [](std::int32_t group, std::size_t size, const std::uint8_t* data) {
        return SendToGroup(group, size, data);
    };

    services.frontEndPageActive = [] {
        const CNewFrontEnd* frontEnd = GetFrontEnd();
        return frontEnd != nullptr && frontEnd->HasActivePage();
    };
    services.gameSpeed = [] { return GetConfigRecord().gameSpeed; };
    // The option's value is a number here, and anything but 0 counts as on.
    services.optionFlag = [](const char* name) { return GetOptionFlag(name) != 0; };

    services.countryTag = CountryTagFromIndex;
    services.religionCount = [] { return static_cast<std::int32_t>(GetReligionCount()); };

    services.handleInput = [](CKVInputEvent* event) {
        CInterface* root = GetInterface();
        // With no interface the input counts as not handled.
        return root != nullptr ? root->HandleInput(event) : 0;
    };
}
