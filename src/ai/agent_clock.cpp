#include "ai/agent_clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <unordered_map>

#include "ai/agent.h"
#include "core/event_routes.h"

namespace agent_clock {

bool g_running = false;

namespace {

bool g_processorTime = false;
// Whether each kind's own time is kept (else only the outermost scopes are
// timed), and the depth of the scopes open inside an outermost one.
bool g_kinds = true;
std::int32_t g_inner = 0;

std::int64_t Now() {
    if (g_processorTime) {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Frame {
    const char* kind;
    std::int64_t from;
    std::int64_t nested = 0;  // the time of the scopes inside it
};

struct Sums {
    std::vector<Frame> stack;
    // For each delivery to an identity under way, whether it is timed.
    std::vector<bool> timed;
    // Keyed by the type name's address, so that closing a scope costs no
    // string and no search by text (the clock's own cost lands in the
    // enclosing scope); Kinds() joins names met at two addresses.
    std::unordered_map<const char*, KindTime> kinds;
    std::int64_t total = 0;
};

Sums& State() {
    static Sums sums;
    return sums;
}

const char* KindOf(const CAISubscriber* who) {
    const auto* agent = dynamic_cast<const CAIAgent*>(who);
    return agent != nullptr ? agent->GetTypeName() : "(not an agent)";
}

// The event route's call around a delivery to an identity: only agents are
// timed (the identity is not read after the delivery: a kill deletes it).
void OnIdentityDelivery(CIdentity* identity, const CKVEvent* /*event*/, bool begin) {
    std::vector<bool>& timed = State().timed;
    if (begin) {
        // Inside a timed scope without kinds, whatever is delivered is
        // already counted: no need to ask what it is.
        if (!g_kinds && !State().stack.empty()) {
            timed.push_back(true);
            Enter(nullptr);
            return;
        }
        const auto* agent = dynamic_cast<const CAIAgent*>(identity);
        timed.push_back(agent != nullptr);
        if (agent != nullptr) Enter(agent);
        return;
    }
    if (timed.empty()) return;
    const bool wasAgent = timed.back();
    timed.pop_back();
    if (wasAgent) Leave();
}

}  // namespace

void Start(bool processorTime, bool kinds) {
    Sums& sums = State();
    sums = Sums{};
    g_processorTime = processorTime;
    g_kinds = kinds;
    g_inner = 0;
    g_running = true;
    GetEventRoutes().identityDelivery = OnIdentityDelivery;
}

void Stop() {
    g_running = false;
    g_inner = 0;
    GetEventRoutes().identityDelivery = nullptr;
    State().stack.clear();
}

bool KeepsKinds() { return g_kinds; }

std::int64_t TakeNanos() {
    Sums& sums = State();
    const std::int64_t total = sums.total;
    sums.total = 0;
    return total;
}

std::vector<KindTime> Kinds() {
    std::map<std::string, KindTime> byName;
    for (const auto& [name, time] : State().kinds) {
        KindTime& kind = byName[name];
        kind.kind = name;
        kind.nanos += time.nanos;
        kind.calls += time.calls;
    }
    std::vector<KindTime> kinds;
    for (const auto& [name, time] : byName) kinds.push_back(time);
    std::sort(kinds.begin(), kinds.end(), [](const KindTime& a, const KindTime& b) { return a.nanos > b.nanos; });
    return kinds;
}

void Enter(const CAISubscriber* who) {
    Sums& sums = State();
    if (!g_kinds && !sums.stack.empty()) {
        ++g_inner;
        return;
    }
    sums.stack.push_back({g_kinds ? KindOf(who) : "", Now(), 0});
}

void Leave() {
    Sums& sums = State();
    if (g_inner > 0) {
        --g_inner;
        return;
    }
    if (sums.stack.empty()) return;
    const Frame frame = sums.stack.back();
    sums.stack.pop_back();
    const std::int64_t spent = Now() - frame.from;
    if (!g_kinds) {
        sums.total += spent;
        return;
    }
    KindTime& kind = sums.kinds[frame.kind];
    kind.nanos += spent - frame.nested;
    ++kind.calls;
    if (sums.stack.empty())
        sums.total += spent;
    else
        sums.stack.back().nested += spent;
}

}  // namespace agent_clock
