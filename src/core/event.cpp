#include "core/event.h"

#include "core/byte_order.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "core/timer.h"

// ---- The head's byte form ------------------------------------------------

void CKVEventData::WriteTo(std::uint8_t* out) const {
    WriteU16LE(out, type);
    date.WriteTo(out + 2);
    WriteU16LE(out + 6, 0);
    target.WriteTo(out + 8);
}

CKVEventData CKVEventData::ReadFrom(const std::uint8_t* in) {
    CKVEventData head;
    head.type = ReadU16LE(in);
    head.date = GameDate::ReadFrom(in + 2);
    head.target = CKVID::ReadFrom(in + 8);
    return head;
}

bool CKVEventData::ReadBlock(const std::uint8_t* in, std::size_t /*size*/) {
    *this = ReadFrom(in);
    return true;
}

// ---- Delivery ------------------------------------------------------------

int CKVEvent::DeliverToDynamicObject(CKVDynamicObject* object) { return object->HandleEvent(this); }
int CKVEvent::DeliverToStaticObject(CKVStaticObject* object) { return object->HandleEvent(this); }
int CKVEvent::DeliverToIdentity(CIdentity* object) { return object->HandleEvent(this); }

namespace {

constexpr int kAnswerEndsBootUp = 3;

// The global chain. Sets `done` when an answer is to be returned at once,
// without the steps that follow every other route.
int OfferToGlobalChain(CKVEvent* event, bool& done) {
    const EventRoutes& routes = GetEventRoutes();
    const std::uint16_t type = event->GetType();

    // The options menu while it is open: any answer but 0 ends delivery.
    if (routes.optionsMenu != nullptr) {
        int answer = routes.optionsMenu(event);
        if (answer != 0) {
            done = true;
            return answer;
        }
    }

    // The winner goes straight to the local player's country.
    if (type == _CKVEVT_GAME_WINNER_ && routes.localPlayer != nullptr) {
        done = true;
        return routes.localPlayer(event);
    }

    // Outside a game only the front end is left.
    if (!IsGameRunning()) return routes.frontEnd != nullptr ? routes.frontEnd(event) : 0;

    // The clock, the game, the servers and the boot-up hook; their answers
    // are not looked at, except that the boot-up hook's 3 ends delivery.
    CKVTimer* clock = GetClock();
    if (clock != nullptr) clock->HandleEvent(event);
    if (routes.game != nullptr) routes.game(event);
    // The clock's month and year reach the servers after the game's
    // objects: what the servers' work sends (losses, natives) is applied
    // on the other machines after the whole month, so it is here too.
    const bool serversLast = type == _CKVEVT_TIMER_MONTH_ || type == _CKVEVT_TIMER_YEAR_;
    if (!serversLast && routes.serverRouter != nullptr) routes.serverRouter(event);
    if (routes.bootUp != nullptr && routes.bootUp(event) == kAnswerEndsBootUp) {
        done = true;
        return kAnswerEndsBootUp;
    }

    // Once the game's objects are live: the map, the global state, the
    // interface and, when the interface does not take it, the game's
    // objects from the newest.
    int answer = 0;
    GameServices& services = GetGameServices();
    if (services.gameFlags().live) {
        if (routes.gameMap != nullptr) routes.gameMap(event);
        if (routes.globalState != nullptr) routes.globalState(event);
        if (routes.interfaceRoot != nullptr) answer = routes.interfaceRoot(event);
        if (answer == 0 && routes.gameObjects != nullptr) answer = routes.gameObjects(event);
    }
    if (serversLast && routes.serverRouter != nullptr) routes.serverRouter(event);

    // Starting the game's timer releases the held game.
    if (type == _CKVEVT_START_GAME_TIMER_ && clock != nullptr && clock->IsTimerRunning()) {
        services.releaseHeldGame();
        ResumeClock();
        done = true;
        return kEventTaken;
    }
    return answer;
}

}  // namespace

int CKVEvent::Dispatch() {
    const CKVID target = GetTarget();
    const std::uint16_t type = GetType();

    // The null identity: nothing is sent and nothing is delivered.
    if (!target.IsSet()) return kEventNotTaken;

    if (GetSendFlag()) GetScheduler().AddOutgoingEvent(new CKVNetEvent(*this));
    if (!GetDeliverLocallyFlag()) return kEventNotTaken;

    const EventRoutes& routes = GetEventRoutes();
    if (routes.observeDelivery != nullptr) routes.observeDelivery(this);
    int answer = 0;

    if (target == kGlobalID) {
        bool done = false;
        answer = OfferToGlobalChain(this, done);
        if (done) return answer;
    } else if (target.type >= kIdTypeFirstPlayer) {
        // Run-time objects: the dynamic-object registry first, then the
        // identity registry. A kill deletes the object.
        if (CKVDynamicObject* object = ResolveID(target)) {
            if (type == _CKVEVT_KILL_) {
                delete object;
                return kEventTaken;
            }
            answer = DeliverToDynamicObject(object);
        } else if (CIdentity* identity = ResolveIdentity(target)) {
            if (routes.identityDelivery != nullptr) routes.identityDelivery(identity, this, true);
            if (type == _CKVEVT_KILL_) {
                delete identity;
                if (routes.identityDelivery != nullptr) routes.identityDelivery(nullptr, this, false);
                return kEventTaken;
            }
            answer = DeliverToIdentity(identity);
            if (routes.identityDelivery != nullptr) routes.identityDelivery(nullptr, this, false);
        }
    } else if (target.type == kIdTypePlayerGroup) {
        // A chat line to a player group reaches only its members' machines
        // (and the sender's): there it is the local player's.
        if (type == APPMSG_CHATSTRING && routes.localPlayer != nullptr) answer = routes.localPlayer(this);
    } else if (target.type == kIdTypeClient || target == kGameEventServerID) {
        CIdentity* client = routes.localClient != nullptr ? routes.localClient() : nullptr;
        if (client != nullptr) answer = DeliverToIdentity(client);
    } else if (target.type == kIdTypeProvince) {
        if (CIdentity* province = ResolveIdentity(target)) answer = DeliverToIdentity(province);
    } else if (target.type == kIdTypeGameEvent) {
        if (CKVObj* gameEvent = ResolveIdentityOwner(target)) answer = gameEvent->HandleEvent(this);
    } else if (target.type == kIdTypeServer) {
        CKVStaticObject* server = routes.server != nullptr ? routes.server() : nullptr;
        if (server != nullptr) answer = DeliverToStaticObject(server);
    } else if (target.type == kIdTypeCountry) {
        // The id comes from outside (packets, saves): only indices of the
        // country table reach it.
        if (routes.country != nullptr && target.id >= 0 && target.id < kCountryTableSize) {
            if (CKVStaticObject* country = routes.country(target.id))
                answer = DeliverToStaticObject(country);
        }
    }

    if (type == _CKVEVT_GAME_STARTED_ && IsAuthority() && routes.notifyAllWarPairs != nullptr)
        routes.notifyAllWarPairs();
    return answer;
}

// ---- Posting helpers -----------------------------------------------------

namespace {

// The OnHost forms: run here on the authority, only send from a client.
void SetHostFlags(CKVEvent* event) {
    if (IsAuthority())
        event->SetFlags(false, true);
    else
        event->SetFlags(true, false);
}

void StampAndSchedule(CKVEvent* event, const GameDate& date) {
    event->SetDate(date);
    GetScheduler().ScheduleEvent(event, false);
}

int DispatchAndDelete(CKVEvent* event) {
    int answer = event->Dispatch();
    delete event;
    return answer;
}

}  // namespace

void PostEventAt(CKVEvent* event, const GameDate& date) {
    if (event == nullptr) return;
    event->SetFlags(false, true);
    StampAndSchedule(event, date);
}

void SendEventAt(CKVEvent* event, const GameDate& date) {
    if (event == nullptr) return;
    event->SetFlags(true, true);
    StampAndSchedule(event, date);
}

void PostEventAtOnHost(CKVEvent* event, const GameDate& date) {
    if (event == nullptr) return;
    SetHostFlags(event);
    StampAndSchedule(event, date);
}

int ExecuteEventNow(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    event->SetFlags(true, true);
    return DispatchAndDelete(event);
}

int ExecuteEventOnHost(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    SetHostFlags(event);
    return DispatchAndDelete(event);
}

int SendEventNow(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    event->SetFlags(true, false);
    return DispatchAndDelete(event);
}

void QueueEvent(CKVEvent* event) {
    if (event == nullptr) return;
    event->SetFlags(true, true);
    GetScheduler().ScheduleEvent(event, true);
}

void QueueEventOnHost(CKVEvent* event) {
    if (event == nullptr) return;
    SetHostFlags(event);
    GetScheduler().ScheduleEvent(event, true);
}

int DeliverEventNow(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    return DispatchAndDelete(event);
}

void PushUndatedEvent(CKVEvent* event) {
    if (event == nullptr) return;
    GetScheduler().ScheduleEvent(event, true);
}

int InvokeDispatch(CKVEvent* event) { return event != nullptr ? event->Dispatch() : 0; }
