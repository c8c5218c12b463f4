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
// programs do not count; each reading costs a system call), else the
// steady wall clock.
// Without kinds only the outermost scopes read the clock (a nested scope
// counts its depth and nothing else): the day's sum then holds no clock
// readings of the scopes inside, and Kinds() is empty.
void Start(bool processorTime = false, bool kinds = true);
void Stop();

// Nanoseconds of agent work since the last call (the outermost scopes'
// sum), emptied.
std::int64_t TakeNanos();

struct KindTime {
    std::string kind;        // the agent's type name
    std::int64_t nanos = 0;  // its own time
    std::int64_t calls = 0;
};
// Every kind measured since Start, the most expensive first.
std::vector<KindTime> Kinds();

void Enter(const CAISubscriber* who);
void Leave();

// Times the work of one agent from its construction to its end.
class Scope {
public:
    explicit Scope(const CAISubscriber* who) : on_(g_running) {
        if (on_) Enter(who);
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

// Times a notifier's walk over a subscriber list as one scope when only the
// outermost scopes are timed: the walk's own cost then counts, and the
// subscribers' scopes inside it read no clock (a broadcast to a thousand
// subscribers read it two thousand times). With the kinds kept it does
// nothing: each subscriber's scope gives its kind its own time.
class WalkScope {
public:
    WalkScope() : on_(g_running && !KeepsKinds()) {
        if (on_) Enter(nullptr);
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
