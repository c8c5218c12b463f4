// A measure of the computer player's own work, for benches: the time spent
// delivering the events addressed to agents (AI ticks, resource ticks,
// kills) and in the calls the notifiers make on agents (the subscriber
// lists, the owner-area notices). Off unless a bench starts it; while off a
// scope costs one test of a flag. It reads the clock and nothing else: it
// never changes what the game does.
//
// Nested work (a tick whose handler sets off a notifier) counts once in the
// total and, per agent kind, as the time that is its own (the time of the
// work nested in it goes to the nested kind).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CAISubscriber;

namespace agent_clock {

extern bool g_running;

// Starts (emptying every sum) and stops the measure. With processorTime
// the scopes read this thread's processor time (a busy machine's other
// programs do not count; each reading costs a system call of about a
// microsecond), else the wall clock: the processor's cycle counter where
// it runs at one rate whatever the core's speed and sleep (a reading of a
// few nanoseconds, converted by the steady clock read at the start and at
// each take), else the steady clock.
// What an empty scope reads (the clock's own cost) is measured at the start
// and taken off every scope.
// Without kinds only the outermost scopes read the clock (a nested scope
// counts its depth and nothing else): the day's sum then holds no clock
// readings of the scopes inside, and Kinds() is empty.
void Start(bool processorTime = false, bool kinds = true);
void Stop();

// What the wall clock reads: "cycle counter" or "steady clock" ("thread
// processor time" with processorTime).
const char* ClockName();

// Nanoseconds of agent work since the last call (the outermost scopes'
// sum), emptied.
std::int64_t TakeNanos();
// The outermost scopes opened since the last call, emptied.
std::int64_t TakeScopes();

struct KindTime {
    std::string kind;        // the agent's type name
    std::int64_t nanos = 0;  // its own time
    std::int64_t calls = 0;
};
// Every kind measured since Start, the most expensive first.
std::vector<KindTime> Kinds();

// The outermost scopes since Start by what opened them, the most
// expensive first: a delivery by its event's name ("delivery
// _CKVEVT_AI_TICK_"), a notifier's walk by its subscriber list ("walk 4"),
// a notifier's direct call on an agent by the notifier's name. `kind` holds
// that text, `calls` the scopes and `nanos` their time.
std::vector<KindTime> Origins();

// `origin` names what opens the scope when it is an outermost one (a
// string literal, kept by address).
void Enter(const CAISubscriber* who, const char* origin = "call");
void Leave();

// Times the work of one agent from its construction to its end.
class Scope {
public:
    explicit Scope(const CAISubscriber* who, const char* origin = "call") : on_(g_running) {
        if (on_) Enter(who, origin);
    }
    ~Scope() {
        if (on_) Leave();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    bool on_;
};

// Whether each kind's own time is kept (Start's second argument).
bool KeepsKinds();

// The origin of a walk over subscriber list `kind` (0 to 35): "walk 0" to
// "walk 35", "walk" for any other.
inline constexpr const char* kWalkOrigins[36] = {
    "walk 0", "walk 1", "walk 2", "walk 3", "walk 4", "walk 5", "walk 6", "walk 7", "walk 8",
    "walk 9", "walk 10", "walk 11", "walk 12", "walk 13", "walk 14", "walk 15", "walk 16", "walk 17",
    "walk 18", "walk 19", "walk 20", "walk 21", "walk 22", "walk 23", "walk 24", "walk 25", "walk 26",
    "walk 27", "walk 28", "walk 29", "walk 30", "walk 31", "walk 32", "walk 33", "walk 34", "walk 35",
};
inline const char* WalkOrigin(std::int32_t kind) {
    return kind >= 0 && kind < 36 ? kWalkOrigins[kind] : "walk";
}

// Times a notifier's walk over a subscriber list as one scope when only the
// outermost scopes are timed: the walk's own cost then counts, and the
// subscribers' scopes inside it read no clock (a broadcast to a thousand
// subscribers read it two thousand times). With the kinds kept it does
// nothing: each subscriber's scope gives its kind its own time.
class WalkScope {
public:
    explicit WalkScope(std::int32_t kind = -1) : on_(g_running && !KeepsKinds()) {
        if (on_) Enter(nullptr, WalkOrigin(kind));
    }
    ~WalkScope() {
        if (on_) Leave();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    bool on_;
};

}  // namespace agent_clock
