#include "ai/agent_clock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <map>
#include <unordered_map>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define VASTMERE_AGENT_CLOCK_TSC 1
#endif

#include "ai/agent.h"
#include "core/event.h"
#include "core/event_catalogue.h"
#include "core/event_routes.h"
#include "core/kvid.h"

namespace agent_clock {

bool g_running = false;

namespace {

enum class Source : std::uint8_t { kSteady, kCycles, kThread };

Source g_source = Source::kSteady;
// Whether each kind's own time is kept (else only the outermost scopes are
// timed), and the depth of the scopes open inside an outermost one.
bool g_kinds = true;
std::int32_t g_inner = 0;

std::int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

#ifdef VASTMERE_AGENT_CLOCK_TSC
// The cycle counter runs at one rate across the cores' speeds and sleep
// states (the processor says so in leaf 0x80000007, bit 8 of EDX).
bool HasInvariantCycleCounter() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) == 0 || a < 0x80000007u) return false;
    if (__get_cpuid(0x80000007u, &a, &b, &c, &d) == 0) return false;
    return (d & (1u << 8)) != 0;
}
std::int64_t Cycles() { return static_cast<std::int64_t>(__rdtsc()); }
#else
bool HasInvariantCycleCounter() { return false; }
std::int64_t Cycles() { return SteadyNanos(); }
#endif

// Readings are in the source's own units (cycles for the cycle counter,
// else nanoseconds) until they are read out.
std::int64_t Now() {
    switch (g_source) {
    case Source::kCycles: return Cycles();
    case Source::kThread: {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    case Source::kSteady: break;
    }
    return SteadyNanos();
}

// The cycle counter's rate: the steady clock and the counter read together
// at the start, and again at each conversion (the longer the span, the
// finer the rate).
struct Calibration {
    std::int64_t steadyFrom = 0;
    std::int64_t cyclesFrom = 0;
    double nanosPerCycle = 1.0;
};
Calibration g_calibration;

void Calibrate() {
    const std::int64_t steady = SteadyNanos();
    const std::int64_t cycles = Cycles();
    const std::int64_t span = steady - g_calibration.steadyFrom;
    if (span > 0 && cycles > g_calibration.cyclesFrom)
        g_calibration.nanosPerCycle = static_cast<double>(span) / static_cast<double>(cycles - g_calibration.cyclesFrom);
}

void StartCalibration() {
    g_calibration.steadyFrom = SteadyNanos();
    g_calibration.cyclesFrom = Cycles();
    // A first rate from two milliseconds, refined at every conversion.
    while (SteadyNanos() - g_calibration.steadyFrom < 2000000) {
    }
    Calibrate();
}

// What an empty scope reads (two readings back to back, in the source's
// units, the median of a few pairs): taken off every scope, so that the
// figures hold the work and not the clock's own cost.
std::int64_t g_emptyScope = 0;

void MeasureEmptyScope() {
    std::array<std::int64_t, 33> pairs{};
    for (std::int64_t& pair : pairs) {
        const std::int64_t from = Now();
        pair = Now() - from;
    }
    std::nth_element(pairs.begin(), pairs.begin() + pairs.size() / 2, pairs.end());
    g_emptyScope = std::max<std::int64_t>(pairs[pairs.size() / 2], 0);
}

std::int64_t ToNanos(std::int64_t units) {
    if (g_source != Source::kCycles) return units;
    return static_cast<std::int64_t>(static_cast<double>(units) * g_calibration.nanosPerCycle + 0.5);
}

struct Frame {
    const char* kind;
    const char* origin;
    std::int64_t from;
    std::int64_t nested = 0;  // the time of the scopes inside it
};

// The outermost scopes by origin: a delivery's event type, or the origin's
// text (a handful of literals, searched by address).
constexpr std::size_t kEventTypes = 512;
struct OriginSum {
    std::int64_t units = 0;
    std::int64_t scopes = 0;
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
    std::int64_t scopes = 0;
    std::array<OriginSum, kEventTypes> deliveries{};
    std::vector<std::pair<const char*, OriginSum>> others;
};

Sums& State() {
    static Sums sums;
    return sums;
}

const char* KindOf(const CAISubscriber* who) {
    const auto* agent = dynamic_cast<const CAIAgent*>(who);
    return agent != nullptr ? agent->GetTypeName() : "(not an agent)";
}

// A delivery's origin: its event type, kept apart from the texts.
const char g_deliveryOrigin[] = "delivery";
std::uint16_t g_deliveryType = 0;

void CountOutermost(const Frame& frame, std::int64_t spent) {
    Sums& sums = State();
    sums.total += spent;
    ++sums.scopes;
    OriginSum* sum = nullptr;
    if (frame.origin == g_deliveryOrigin) {
        sum = &sums.deliveries[g_deliveryType % kEventTypes];
    } else {
        for (auto& [origin, found] : sums.others)
            if (origin == frame.origin) {
                sum = &found;
                break;
            }
        if (sum == nullptr) sum = &sums.others.emplace_back(frame.origin, OriginSum{}).second;
    }
    sum->units += spent;
    ++sum->scopes;
}

// The event route's call around a delivery to an identity: only agents are
// timed (the identity is not read after the delivery: a kill deletes it).
// An agent is known by its identity's type, so the outermost scopes alone
// ask nothing of the object.
void OnIdentityDelivery(CIdentity* identity, const CKVEvent* event, bool begin) {
    Sums& sums = State();
    std::vector<bool>& timed = sums.timed;
    if (begin) {
        // Inside a timed scope without kinds, whatever is delivered is
        // already counted: no need to ask what it is.
        if (!g_kinds && !sums.stack.empty()) {
            timed.push_back(true);
            ++g_inner;
            return;
        }
        const bool agent = event->GetTarget().type == kIdTypeAgent;
        timed.push_back(agent);
        if (!agent) return;
        if (sums.stack.empty()) g_deliveryType = event->GetType();
        Enter(g_kinds ? dynamic_cast<const CAIAgent*>(identity) : nullptr, g_deliveryOrigin);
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
    g_source = processorTime ? Source::kThread : HasInvariantCycleCounter() ? Source::kCycles : Source::kSteady;
    if (g_source == Source::kCycles) StartCalibration();
    MeasureEmptyScope();
    g_kinds = kinds;
    g_inner = 0;
    g_running = true;
    GetEventRoutes().identityDelivery = OnIdentityDelivery;
}

void Stop() {
    if (g_running && g_source == Source::kCycles) Calibrate();
    g_running = false;
    g_inner = 0;
    GetEventRoutes().identityDelivery = nullptr;
    State().stack.clear();
}

const char* ClockName() {
    switch (g_source) {
    case Source::kCycles: return "cycle counter";
    case Source::kThread: return "thread processor time";
    case Source::kSteady: break;
    }
    return "steady clock";
}

bool KeepsKinds() { return g_kinds; }

std::int64_t TakeNanos() {
    Sums& sums = State();
    if (g_running && g_source == Source::kCycles) Calibrate();
    const std::int64_t total = ToNanos(sums.total);
    sums.total = 0;
    return total;
}

std::int64_t TakeScopes() {
    Sums& sums = State();
    const std::int64_t scopes = sums.scopes;
    sums.scopes = 0;
    return scopes;
}

std::vector<KindTime> Kinds() {
    std::map<std::string, KindTime> byName;
    for (const auto& [name, time] : State().kinds) {
        KindTime& kind = byName[name];
        kind.kind = name;
        kind.nanos += time.nanos;
        kind.calls += time.calls;
    }
    // Converted as running sums, so that the kinds add up to the total
    // converted at once.
    std::vector<KindTime> kinds;
    std::int64_t units = 0;
    std::int64_t converted = 0;
    for (auto& [name, time] : byName) {
        units += time.nanos;
        const std::int64_t upTo = ToNanos(units);
        time.nanos = upTo - converted;
        converted = upTo;
        kinds.push_back(time);
    }
    std::sort(kinds.begin(), kinds.end(), [](const KindTime& a, const KindTime& b) { return a.nanos > b.nanos; });
    return kinds;
}

std::vector<KindTime> Origins() {
    const Sums& sums = State();
    std::vector<KindTime> origins;
    for (std::size_t type = 0; type < sums.deliveries.size(); ++type) {
        const OriginSum& sum = sums.deliveries[type];
        if (sum.scopes == 0) continue;
        origins.push_back({std::string("delivery ") + EventTypeName(static_cast<int>(type)), ToNanos(sum.units),
                           sum.scopes});
    }
    std::map<std::string, KindTime> byName;
    for (const auto& [origin, sum] : sums.others) {
        KindTime& kind = byName[origin];
        kind.kind = origin;
        kind.nanos += ToNanos(sum.units);
        kind.calls += sum.scopes;
    }
    for (const auto& [name, time] : byName) origins.push_back(time);
    std::sort(origins.begin(), origins.end(),
              [](const KindTime& a, const KindTime& b) { return a.nanos > b.nanos; });
    return origins;
}

void Enter(const CAISubscriber* who, const char* origin) {
    Sums& sums = State();
    if (!g_kinds && !sums.stack.empty()) {
        ++g_inner;
        return;
    }
    sums.stack.push_back({g_kinds ? KindOf(who) : "", origin, Now(), 0});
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
    const std::int64_t spent = std::max<std::int64_t>(Now() - frame.from - g_emptyScope, 0);
    if (!g_kinds) {
        CountOutermost(frame, spent);
        return;
    }
    KindTime& kind = sums.kinds[frame.kind];
    kind.nanos += spent - frame.nested;
    ++kind.calls;
    if (sums.stack.empty())
        CountOutermost(frame, spent);
    else
        sums.stack.back().nested += spent;
}

}  // namespace agent_clock
