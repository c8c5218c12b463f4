#include "shell/route_setup.h"

#include "ai/subscriptions.h"
#include "core/event_routes.h"
#include "core/timer.h"
#include "country/country.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "game/global.h"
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

namespace {

// Hands an event to a handler of the current object of a kind, 0 when there
// is none.
template <typename T, int (T::*Handler)(CKVEvent*)>
int ToCurrent(CKVEvent* event) {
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
    routes = EventRoutes{};

    routes.optionsMenu = ToCurrent<COptMain, &COptMain::HandleEvent>;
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

    routes.server = []() -> CKVStaticObject* { return GetServer(); };
    routes.country = [](std::int32_t index) -> CKVStaticObject* { return GetCountryByIndex(index); };
    routes.province = [](std::int32_t id) -> CIdentity* { return GetProvince(id); };
    routes.localClient = []() -> CIdentity* { return GetLocalClient(); };
    routes.notifyAllWarPairs = NotifyAllWarPairs;

    // The positional sound patterns step with every tick of the clock.
    SetClockTickWork(UpdateSoundPatterns);
}
