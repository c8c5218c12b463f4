// Sound patterns: little step programs that repeat effects with pauses
// between them, such as the noise of a battle. Each pattern sits at a map
// position; the clock's timer thread steps every playing pattern on every
// tick, and a pattern sounds only while its position is close enough to
// the centre of the map view.
//
// The combats make their patterns from fixed step tables, add them while
// the combat is shown and take them out when it ends or changes phase. The
// main thread adds and removes patterns while the timer thread steps them:
// every access to the list takes the list's mutex ("PatternPlayer Mutex").
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "core/list.h"
#include "core/random.h"

// One step of a pattern's program.
struct PatternStep {
    enum Opcode : std::int32_t { kEnd = 1, kJump = 2, kWait = 3 };  // anything else plays

    std::int32_t opcode = 0;
    // Jump: the target step; wait: the units to wait; play: the units to
    // wait after playing. Only the low byte (0..255) counts.
    std::int32_t argument = 0;
    std::int32_t unused = 0;
    // Sound ids to choose from.
    std::int32_t sounds[3] = {0, 0, 0};
    // A pattern without position plays this step only when it is above 0.
    std::uint8_t volume = 0;
    std::uint8_t pan = 0;  // not used
    // How many of the three sounds to choose from; 0 uses the first.
    std::uint8_t choices = 0;
};

struct CPattern {
    // The program (not owned). Jump targets count from its first entry;
    // running past its last entry ends the pattern.
    const PatternStep* steps = nullptr;
    std::int32_t stepCount = 0;
    std::int32_t currentStep = 0;
    std::int32_t wait = 1;  // step units left before the next step
    std::int32_t currentSound = 0;
    std::int32_t tickCountdown = 1;  // clock ticks left in this step unit
    std::int32_t tickPeriod = 1;     // clock ticks per step unit
    std::int32_t x = -1;             // map pixels; (-1, -1) for no position
    std::int32_t y = -1;

    // Set while a maker (a combat) owns the pattern: the list takes it out
    // when it finishes or is cleared but never frees it.
    std::uint8_t held = 0;

    bool HasPosition() const { return !(x == -1 && y == -1); }
    // Back to its first step, as when it was made (the creator restarts a
    // pattern this way while it is out of the list).
    void Restart() {
        currentStep = 0;
        wait = 1;
        tickCountdown = 1;
    }
};

// The playing patterns. One for the program's life.
class CPatternList : public CList<CPattern*> {
public:
    // Beyond this many steps in one tick a pattern rests a unit: a program
    // that loops without waiting never holds the timer thread.
    static constexpr std::int32_t kMaxStepsPerTick = 256;

    CPatternList() = default;
    // Deletes every pattern still in the list.
    ~CPatternList() override;

    std::mutex& Mutex() { return mutex_; }
    // The random choice of a step's sound; used only under the mutex.
    XorShiftRandom& Random() { return random_; }

private:
    std::mutex mutex_;
    XorShiftRandom random_;
};

CPatternList& GetPatternList();

// A new pattern its maker owns (`held`): the playing list takes it out when
// it finishes or is cleared but never frees it; the maker deletes it after
// RemoveSoundPattern.
template <std::size_t N>
CPattern* MakeHeldPattern(const PatternStep (&steps)[N], std::int32_t tickPeriod) {
    auto* pattern = new CPattern();
    pattern->steps = steps;
    pattern->stepCount = static_cast<std::int32_t>(N);
    pattern->tickPeriod = tickPeriod;
    pattern->held = 1;
    return pattern;
}

// Appends a pattern unless it is already in the list.
void AddSoundPattern(CPattern* pattern);
// Takes a pattern out of the list (it is not deleted); afterwards the
// timer thread no longer steps it and its maker may free it.
void RemoveSoundPattern(CPattern* pattern);
// Removes every pattern and deletes those no maker holds (shutdown, tests).
void ClearSoundPatterns();

// The listener: the centre of the map view in map pixels. The game map
// sets it whenever its view moves; the timer thread reads it.
void SetSoundPatternListener(std::int32_t x, std::int32_t y);

// Steps every playing pattern by one clock tick; a pattern that finishes is
// removed and deleted. The clock's timer callback calls this on every tick,
// paused or not. Thread-safe.
void UpdateSoundPatterns();

enum class PatternResult { kKeep, kFinished };
// One tick of one pattern heard from the listener; plays through the
// program's sound device. Caller holds the list's mutex.
PatternResult StepSoundPattern(CPattern& pattern, std::int32_t listenerX, std::int32_t listenerY,
                               XorShiftRandom& random);
// The loudness of a positional pattern: 192 down to 0 at about 1,536 map
// pixels.
std::int32_t PatternLoudness(std::int32_t dx, std::int32_t dy);
