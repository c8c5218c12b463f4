/*
 * Steps small sound programs on each clock tick and starts their effects through the program's
 * sound device. The list's mutex is held for a whole pass, so adding, removing and clearing wait
 * until the pass is over; the listener is a single atomic value and needs no lock. Locks nest from
 * the list to the device pointer to the device, and code holding a later one must not call back
 * into the list.
 */
#include "shell/sound_pattern.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "shell/sound.h"

namespace {

// x in the high half, y in the low half: both change together.
std::atomic<std::uint64_t> g_listener{0};

std::uint64_t PackListener(std::int32_t x, std::int32_t y) {
    // Going through unsigned keeps a negative y from spreading into x's half: (1, -1) packs as 1
    // above FFFFFFFF.
    return std::uint64_t{static_cast<std::uint32_t>(x)} << 32 | static_cast<std::uint32_t>(y);
}

}  // namespace

namespace {
// Empties the list; frees the patterns no maker holds. Caller holds the
// mutex.
void EmptyPatternList(CPatternList& list) {
    list.ForEach([](CPattern* pattern) {
        if (pattern != nullptr && pattern->held == 0) delete pattern;
    });
    list.RemoveAll();
}
}  // namespace

CPatternList::~CPatternList() {
    std::lock_guard lock(mutex_);
    EmptyPatternList(*this);
}

CPatternList& GetPatternList() {
    static CPatternList list;
    return list;
}

void AddSoundPattern(CPattern* pattern) {
    if (pattern == nullptr) return;
    CPatternList& list = GetPatternList();
    std::lock_guard lock(list.Mutex());
    // A pattern listed twice would be stepped twice a tick and, once freed on finishing, leave a
    // dangling entry.
    if (!list.Contains(pattern)) list.AddTail(pattern);
}

void RemoveSoundPattern(CPattern* pattern) {
    CPatternList& list = GetPatternList();
    std::lock_guard lock(list.Mutex());
    list.Remove(pattern);
}

void ClearSoundPatterns() {
    CPatternList& list = GetPatternList();
    std::lock_guard lock(list.Mutex());
    EmptyPatternList(list);
}

void SetSoundPatternListener(std::int32_t x, std::int32_t y) { g_listener.store(PackListener(x, y)); }

// Example: (300, 400) is 500 away, halved to 250, quartered to 62, giving 130. The products are
// formed as doubles, so large offsets cannot overflow.
std::int32_t PatternLoudness(std::int32_t dx, std::int32_t dy) {
    const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const auto half = static_cast<std::int64_t>(std::floor(distance * 0.5));
    const std::int64_t d = half / 4;
    return static_cast<std::int32_t>(192 - std::min<std::int64_t>(d, 192));
}

PatternResult StepSoundPattern(CPattern& pattern, std::int32_t listenerX, std::int32_t listenerY,
                               XorShiftRandom& random) {
    // Two counters nest: ticks within a unit, then units within a wait. With a period of 3, a wait
    // of 5 runs the next step 15 ticks later.
    if (--pattern.tickCountdown != 0) return PatternResult::kKeep;
    std::int32_t loudness = 0;
    const bool inTable = pattern.currentStep >= 0 && pattern.currentStep < pattern.stepCount;
    if (!pattern.HasPosition())
        loudness = inTable ? pattern.steps[pattern.currentStep].volume : 0;
    else
        loudness = PatternLoudness(listenerX - pattern.x, listenerY - pattern.y);

    // At least 1, because a countdown restarted at 0 would drop below zero and miss the test
    // above.
    pattern.tickCountdown = std::max(pattern.tickPeriod, 1);
    if (--pattern.wait != 0) return PatternResult::kKeep;

    for (std::int32_t done = 0; pattern.wait == 0; ++done) {
        // Without this limit a step that jumps to itself would loop forever with the list's mutex
        // held.
        if (done == CPatternList::kMaxStepsPerTick) {
            pattern.wait = 1;
            break;
        }
        if (pattern.steps == nullptr || pattern.currentStep < 0 ||
            pattern.currentStep >= pattern.stepCount)
            return PatternResult::kFinished;
        const PatternStep& step = pattern.steps[pattern.currentStep];
        const std::int32_t argument = step.argument & 0xFF;
        switch (step.opcode) {
            case PatternStep::kEnd:
                return PatternResult::kFinished;
            case PatternStep::kJump:
                // The wait stays 0, so the target step runs within the same tick.
                pattern.currentStep = argument;
                break;
            case PatternStep::kWait:
                pattern.wait = argument;
                ++pattern.currentStep;
                break;
            default: {
                const std::int32_t k = step.choices > 0 ? random.Below(std::min<std::int32_t>(step.choices, 3)) : 0;
                pattern.currentSound = step.sounds[k];
                // Loudness only decides whether the effect plays, at master volume; an unheard
                // pattern still advances and keeps its timing.
                if (loudness > 0) PlayEffectOnSoundDevice(pattern.currentSound);
                pattern.wait = argument;
                ++pattern.currentStep;
                break;
            }
        }
    }
    return PatternResult::kKeep;
}

void UpdateSoundPatterns() {
    CPatternList& list = GetPatternList();
    std::lock_guard lock(list.Mutex());
    if (list.IsEmpty()) return;
    const std::uint64_t listener = g_listener.load();
    const auto x = static_cast<std::int32_t>(static_cast<std::uint32_t>(listener >> 32));
    const auto y = static_cast<std::int32_t>(static_cast<std::uint32_t>(listener));
    list.ForEach([&](CPattern*& pattern) {
        if (StepSoundPattern(*pattern, x, y, list.Random()) == PatternResult::kFinished) {
            // Copied first, because the reference is to the list's own entry, which is about to be
            // removed.
            CPattern* finished = pattern;
            list.Remove(finished);
            if (finished->held == 0) delete finished;
        }
    });
}
