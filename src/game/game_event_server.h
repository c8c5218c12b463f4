// The historical-event server {2, 7}: every event read from the event files,
// the pool of random events, the files read, and the lists of events that
// have happened or were put to sleep. Every machine reads and schedules the
// events; only the authority fires them, draws random events and lets the
// computer choose.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/current_object.h"
#include "core/kvid.h"
#include "core/list.h"

class CKVEvent;
class CKVGameEvent;
class CLSList;
class ParseContext;

class CKVGameEventServer : public CurrentObject<CKVGameEventServer> {
public:
    static constexpr std::int32_t kRandomPoolSize = 9999;
    // PickRandomEvent gives up after this many draws that do not fit.
    static constexpr std::int32_t kMaxRandomDraws = 20000;

    CKVGameEventServer() = default;
    virtual ~CKVGameEventServer();
    CKVGameEventServer(const CKVGameEventServer&) = delete;
    CKVGameEventServer& operator=(const CKVGameEventServer&) = delete;

    // Every type-196 event addressed to the server fires through
    // FireGameEvent; 3 when taken.
    virtual int HandleEvent(CKVEvent* event);

    // Reads one event file (and the files it includes) and schedules its
    // events. The save reader calls it for every listed file; a file
    // already read through an include is skipped with a log entry.
    void ReadEventFile(const char* path);

    CList<CKVGameEvent*>& GetEvents() { return events_; }
    const CList<std::string>& GetEventFiles() const { return files_; }
    CList<std::int32_t>& GetHistory() { return history_; }
    CList<std::int32_t>& GetSleeping() { return sleeping_; }
    std::int32_t GetRandomCount() const { return randomCount_; }
    const CKVID& GetRandomSlot(std::int32_t i) const { return pool_[i]; }

private:
    friend void ScheduleGameEvent(CKVGameEventServer* server, CKVGameEvent* event);
    friend void PickRandomEvent(std::int32_t countryIndex, CKVGameEventServer* server);
    friend void FireGameEvent(CKVGameEventServer* server, CKVEvent* event);

    void ReadFile(const char* path);

    CList<CKVGameEvent*> events_;
    CKVID pool_[kRandomPoolSize] = {};
    std::int32_t randomCount_ = 0;
    bool poolFullReported_ = false;
    CList<std::string> files_;
    // Every file read (or being read), by its lower-case name with "\\"
    // between its parts, with the times it was asked for.
    std::map<std::string, std::int32_t> read_;
    CList<std::int32_t> history_;
    CList<std::int32_t> sleeping_;
};

inline CKVGameEventServer* GetGameEventServer() { return CKVGameEventServer::GetCurrent(); }

// Files a freshly read event: a random one into the pool, a historical one
// on its date (for its province, its country or every existing country).
void ScheduleGameEvent(CKVGameEventServer* server, CKVGameEvent* event);
// Draws and schedules the country's next random event (authority only).
void PickRandomEvent(std::int32_t countryIndex, CKVGameEventServer* server);
// Passes a type-196 event addressed to the server to the server; 0 otherwise.
int HandleGameEventForServer(CKVEvent* event, CKVGameEventServer* server);
// Decides on the authority whether a due event fires.
void FireGameEvent(CKVGameEventServer* server, CKVEvent* event);
void MarkEventHappened(CKVGameEventServer* server, CKVGameEvent* event);
bool HasEventOccurred(CKVGameEventServer* server, std::int32_t id);
// The console's "event eid (cid)": fires the event for the country at once,
// without its trigger. Null for an unknown id.
CKVGameEvent* TriggerGameEvent(std::int32_t id, std::int32_t countryIndex);
// The history and sleepevent sections of a save: `{ N N ... }` or
// `{ N, N }`, each a non-negative event id appended to the list; any other
// value ends the section with a parse error (-2). 0 after the "}".
int ReadEventIdList(ParseContext* context, CList<std::int32_t>& list);
// The list as the section's value.
CLSList* WriteEventIdList(const CList<std::int32_t>& list);

// The event of an id; null when none is registered.
CKVGameEvent* FindGameEvent(std::int32_t id);
