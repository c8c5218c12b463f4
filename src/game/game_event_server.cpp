/*
 * Loads event files and decides when their events fire. ReadFile hands each event to
 * ScheduleGameEvent, which puts random ones into a pool and posts the others as fire events
 * addressed to the server. On the day, FireGameEvent on the authority tests the root trigger and
 * sends a second fire event to the game event itself. A historical event then enters the history,
 * or is tested again later if its trigger failed; a random one leads to the next pick for its
 * country. Posted events carry ids, not pointers, so the game event is looked up again on arrival.
 */
#include "game/game_event_server.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/critical_error.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/fault_report.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/script_value.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "game/game.h"
#include "game/game_event.h"

namespace {

CKVID GameEventServerCountryID(std::int32_t index) { return CKVID{kIdTypeCountry, index}; }

// Posts a fire event to the server for a date, on this machine only.
void PostFireEvent(const CKVID& gameEvent, std::int32_t countryIndex, const GameDate& date) {
    // Addressed to the server and not to the game event, so the root trigger is tested on the day
    // before anything fires. FireGameEvent draws a new seed for the firing itself.
    auto* event = new CKVGameEventEvent(_CKVEVT_EXECUTE_EVENT_, kGameEventServerID, gameEvent,
                                        GameEventServerCountryID(countryIndex), RandomAbsInt());
    PostEventAt(event, date);
}

}  // namespace

CKVGameEventServer::~CKVGameEventServer() {
    for (auto it = events_.Begin(); it.IsValid(); it.Advance()) delete it.Get();
}

// Reports the event as taken even when FireGameEvent decided to fire nothing.
int CKVGameEventServer::HandleEvent(CKVEvent* event) {
    FireGameEvent(this, event);
    return kEventTaken;
}

namespace {

// The name a data path is known by among the files read: letters in lower
// case, "/" as "\\", and empty and "." parts left out, so that one file
// written two ways is still one file.
std::string EventFileKey(const char* path) {
    // "Db/./Events//A.txt" becomes "db\events\a.txt". A ".." is kept as an ordinary part, so a
    // path that goes up and down again counts as another file.
    std::string key;
    std::string part;
    auto endPart = [&]() {
        if (!part.empty() && part != ".") {
            if (!key.empty()) key += '\\';
            key += part;
        }
        part.clear();
    };
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') {
            endPart();
        } else {
            part += static_cast<char>(AsciiLower(static_cast<unsigned char>(*c)));
        }
    }
    // The last part has no separator behind it and would be lost without this call.
    endPart();
    return key;
}

}  // namespace

void CKVGameEventServer::ReadEventFile(const char* path) {
    if (path != nullptr) ReadFile(path);
}

// Calls itself for an include, with a context of its own, so the events of the included file come
// into the list before the rest of this one.
void CKVGameEventServer::ReadFile(const char* path) {
    // Each file is read once a game: a save lists the files its events
    // came from, the included ones too, and a file included again (or by
    // a cycle) would give its events a second time.
    // The first skip of a file is logged.
    if (const std::int32_t times = ++read_[EventFileKey(path)]; times > 1) {
        if (times == 2) MOD_LOG("Event file %s has been read already and is skipped\n", path);
        return;
    }
    // Listed before it is opened, so a file that gives nothing is in the list too, and a file
    // comes ahead of those it includes.
    files_.AddTail(std::string(path));
    ParseContext context(path, "r");
    if (context.lexer == nullptr) return;
    // A file that gives no event and no include (missing, empty, or bytes
    // that are no event file) says so in the log.
    bool gave = false;
    for (;;) {
        const int result = ReadTriple(&context);
        if (result == -2) ReportParseError(&context, "unknown data defined in event database");
        if (result == 0)
            MOD_LOG("Event file %s: a \"}\" on line %d ends the reading\n", path, context.lexer->GetLine() + 1);
        if (result != 1) break;  // end of the file, a closing brace or a broken line
        // Any complete entry counts, also one that is refused below.
        gave = true;
        const std::int32_t key = context.key.type;
        if (key == KW_event && context.value.type == kTokenOpenBrace) {
            auto* event = new CKVGameEvent();
            // The result is not looked at: an event that met an error is scheduled with the fields
            // it had read by then.
            event->Read(&context);
            // The offset spreads the start: an offset of 30 moves the date by 0 to 29 days. It has
            // to happen before scheduling, which posts on the date.
            if (event->random == 0 && event->offset != 0)
                AddDaysToDate(event->date, RandomBelow(event->offset));
            ScheduleGameEvent(this, event);
        } else if (key == KW_include && context.value.type != kTokenOpenBrace) {
            ReadFile(context.value.text);
        } else {
            ReportParseError(&context, "unknown data defined in event database");
            // The first unknown entry ends the file; the events before it stay scheduled.
            break;
        }
    }
    if (!gave) LogMissingDataFile(path, path);
}

// The server takes ownership of the event in every case, also when it is not posted or finds no
// room in the pool.
void ScheduleGameEvent(CKVGameEventServer* server, CKVGameEvent* event) {
    server->events_.AddTail(event);
    if (event->random != 0) {
        if (server->randomCount_ < CKVGameEventServer::kRandomPoolSize) {
            server->pool_[server->randomCount_++] = event->GetID();
        } else if (!server->poolFullReported_) {
            server->poolFullReported_ = true;
            CriticalError("%s", "Too many random events; the rest are never drawn");
        }
        return;
    }
    // An event whose last day is today or earlier, or that is in the history, stays loaded but is
    // not posted.
    const GameDate today = GetCurrentDate();
    if (IsDateOnOrBefore(event->GetLastFiringDate(), today) ||
        server->history_.Contains(event->GetEventId()))
        return;
    if (event->province != -1) {
        // Country 0 makes FireGameEvent look up the province's owner on the day, so the event goes
        // to whoever holds it then.
        PostFireEvent(event->GetID(), 0, event->date);
    } else if (event->country == 0) {
        // One fire event for each existing country. The first whose trigger holds puts the event
        // into the history, and FireGameEvent then drops the others.
        for (std::int32_t index = 1; index <= kMaxCountries; ++index)
            if (GetCountryByIndex(index) != nullptr) PostFireEvent(event->GetID(), index, event->date);
    } else {
        PostFireEvent(event->GetID(), event->country, event->date);
    }
}

// Draws slots until an event suits the country or the draws run out, then posts it for a later
// day. The trigger is tested again on that day.
void PickRandomEvent(std::int32_t countryIndex, CKVGameEventServer* server) {
    if (server == nullptr || server->randomCount_ == 0 || countryIndex == 0 ||
        !IsOrdinaryCountryIndex(countryIndex))
        return;
    CKVCountry* country = GetCountryByIndex(countryIndex);
    if (country == nullptr) return;
    CKVGameEvent* chosen = nullptr;
    // A pick may draw thousands of times from a small pool: each slot's
    // event is looked up once (nothing a trigger's test does registers or
    // removes an event).
    const auto slots = static_cast<std::size_t>(server->randomCount_);
    std::vector<CKVGameEvent*> slotEvents(slots, nullptr);
    // A separate mark is needed because a lookup may give null, which would otherwise look like a
    // slot not yet tried.
    std::vector<bool> slotLooked(slots, false);
    for (std::int32_t draw = 0; draw < CKVGameEventServer::kMaxRandomDraws && chosen == nullptr; ++draw) {
        const auto slot = static_cast<std::size_t>(RandomBelow(server->randomCount_));
        if (!slotLooked[slot]) {
            slotEvents[slot] = FindGameEvent(server->pool_[slot].id);
            slotLooked[slot] = true;
        }
        CKVGameEvent* event = slotEvents[slot];
        if (event == nullptr || event->pending != 0) continue;
        if (event->country != 0 && event->country != countryIndex) continue;
        if (event->province >= 0 && event->province < kEventProvinceLimit) {
            // A province held by another country rules the event out; one without an owner does
            // not.
            CKVCountry* owner = event->GetProvinceOwner();
            if (owner != nullptr && owner != country) continue;
        }
        // Set before the test and left in place on events that are then refused.
        event->currentCountry = country;
        const AuthorityTriggerRandom draws;
        if (event->rootTrigger.Test(country) == 0) continue;
        chosen = event;
    }
    if (chosen == nullptr) return;
    // Larger countries wait less. Five provinces give a base of 400 and a delay of at most 400 +
    // 100 + 399 + 99 + 99 = 1097 days; from 20 provinces on the base is 100 and the most is 497.
    std::int32_t base = 500 - 20 * country->GetOwnedProvinces().GetCount();
    if (base < 100) base = 100;
    // The draws are taken in statements of their own because C++ doesn't fix the order of calls
    // within one sum.
    const auto first = static_cast<std::int32_t>(NextRandom() % 100);
    const auto second = static_cast<std::int32_t>(NextRandom() % 100);
    const std::int32_t delay = base + 100 + RandomBelow(base) + first + second;
    GameDate date = GetCurrentDate();
    AddDaysToDate(date, delay);
    PostFireEvent(chosen->GetID(), countryIndex, date);
}

// Takes only fire events addressed to the server; those sent to a game event itself are left for
// that event.
int HandleGameEventForServer(CKVEvent* event, CKVGameEventServer* server) {
    if (server == nullptr || event->GetType() != _CKVEVT_EXECUTE_EVENT_ ||
        event->GetTarget() != kGameEventServerID)
        return kEventNotTaken;
    return server->HandleEvent(event);
}

void FireGameEvent(CKVGameEventServer* server, CKVEvent* event) {
    if (!IsAuthority()) return;
    const auto& record = static_cast<CKVGameEventEvent*>(event)->GetRecord();
    CKVGameEvent* gameEvent = FindGameEvent(record.gameEvent.id);
    // For a sleeping event the matter ends here, with neither a later test nor a new pick.
    if (gameEvent == nullptr || gameEvent->asleep != 0) return;
    CKVCountry* country = GetCountryByIndex(record.country.id);
    if (country == nullptr) country = gameEvent->GetProvinceOwner();
    const bool historical = gameEvent->random == 0;
    // Posts another test 16 to 74 days ahead (16 + 0..43 + 0..15), as long as the death date is
    // not reached. It keeps the country id of the record, so an event posted with 0 looks for the
    // province's owner anew.
    auto retest = [&]() {
        if (!gameEvent->IsBeforeDeathDate()) return;
        GameDate date = GetCurrentDate();
        const std::int32_t first = RandomBelow(44);
        const std::int32_t second = RandomBelow(16);
        AddDaysToDate(date, 16 + first + second);
        PostFireEvent(gameEvent->GetID(), record.country.id, date);
    };
    if (country == nullptr) {
        if (historical) retest();
        return;
    }
    if (historical && server->history_.Contains(gameEvent->GetEventId())) return;
    gameEvent->currentCountry = country;
    bool holds = false;
    {
        // The inner block ends this object's life before the firing and the draws that follow.
        const AuthorityTriggerRandom draws;
        holds = gameEvent->rootTrigger.Test(country) != 0;
    }
    if (holds) {
        // This one goes to the game event, whose HandleFire keeps the random number as its seed.
        auto* fire = new CKVGameEventEvent(_CKVEVT_EXECUTE_EVENT_, gameEvent->GetID(), gameEvent->GetID(),
                                           GameEventServerCountryID(country->GetIndex()), RandomAbsInt());
        ExecuteEventNow(fire);
        if (historical) MarkEventHappened(server, gameEvent);
        else PickRandomEvent(country->GetIndex(), server);
        return;
    }
    if (historical) retest();
    else PickRandomEvent(country->GetIndex(), server);
}

void MarkEventHappened(CKVGameEventServer* server, CKVGameEvent* event) {
    if (server == nullptr || event == nullptr) return;
    // A sleeping event enters both lists, and HasEventOccurred then answers false for it despite
    // the history.
    if (event->asleep != 0) server->GetSleeping().AddTail(event->GetEventId());
    server->GetHistory().AddTail(event->GetEventId());
}

bool HasEventOccurred(CKVGameEventServer* server, std::int32_t id) {
    if (server == nullptr) return false;
    if (server->GetSleeping().Contains(id)) return false;
    return server->GetHistory().Contains(id);
}

// Returns 0 at the closing brace, -1 when the tokens run out and -2 at a bad id; the ids read
// before that stay in the list. Commas are optional.
int ReadEventIdList(ParseContext* context, CList<std::int32_t>& list) {
    CLexer& lexer = *context->lexer;
    for (;;) {
        if (!lexer.NextToken()) return -1;
        const ScriptToken& token = lexer.Current();
        if (token.type == kTokenCloseBrace) return 0;
        if (token.type == kTokenComma) continue;
        if (token.type == kTokenEndOfFile) return -1;
        const std::int32_t id = ScriptTextToInt(token.text);
        if (token.type != kTokenNumber || token.text[0] == '-' || std::strchr(token.text, '.') != nullptr) {
            // This reader takes its tokens straight from the lexer, so the context's value has to
            // be set by hand before the report.
            context->value.CopyFrom(token);
            ReportParseError(context, "Illegal event id");
            return -2;
        }
        list.AddTail(id);
    }
}

// The caller takes over the new list; an empty input gives an empty list, not null.
CLSList* WriteEventIdList(const CList<std::int32_t>& list) {
    auto* out = new CLSList;
    for (auto it = list.Begin(); it.IsValid(); it.Advance()) out->Append(new CLInteger(it.Get()));
    return out;
}

CKVGameEvent* FindGameEvent(std::int32_t id) {
    // The cast gives null both for an id nobody holds and for an owner of another type.
    return dynamic_cast<CKVGameEvent*>(ResolveIdentityOwner(CKVID{kIdTypeGameEvent, id}));
}

// Fires at once, without testing the root trigger or entering the history. It returns null only
// for an unknown id; if the country doesn't exist the event is returned but not fired.
CKVGameEvent* TriggerGameEvent(std::int32_t id, std::int32_t countryIndex) {
    CKVGameEvent* event = FindGameEvent(id);
    if (event == nullptr) return nullptr;
    CKVCountry* country = GetCountryByIndex(countryIndex);
    if (country == nullptr) return event;
    event->currentCountry = country;
    ExecuteEventNow(new CKVGameEventEvent(_CKVEVT_EXECUTE_EVENT_, event->GetID(), event->GetID(),
                                          GameEventServerCountryID(countryIndex), RandomAbsInt()));
    return event;
}
