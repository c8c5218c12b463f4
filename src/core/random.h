// The xorshift random generator (shifts 21, 35 and 4 over 64 bits).
//
// One program-wide instance is drawn by game rules only, on the main
// thread, and only on the authority (game initialisation excepted, where
// every machine seeds it alike); every machine of a game must draw it in
// the same order. A second, local instance serves draws that concern this
// machine alone (its own player's or a sender's roll, a text chosen for a
// message): it never moves the game's. Media (sound variation, music
// choice, animation) use a generator of their own.
#pragma once

#include <cstdint>

inline constexpr std::uint64_t kInitialRandomState = 5489;

// One step of the generator on a state.
constexpr std::uint64_t StepRandom(std::uint64_t x) {
    x ^= x << 21;
    x ^= x >> 35;
    x ^= x << 4;
    return x;
}

class XorShiftRandom {
public:
    explicit XorShiftRandom(std::uint64_t state = kInitialRandomState) : state_(state) {}

    std::uint64_t GetState() const { return state_; }
    void SetState(std::uint64_t state) { state_ = state; }

    std::uint64_t Next() { return state_ = StepRandom(state_); }
    // A float in [0, 1]; 1 comes out when the state rounds up to 2^64.
    float Fraction();
    // |low 32 bits as signed|; -2147483648 stays as it is.
    std::int32_t AbsInt();
    // X mod n; 0 without a step when n <= 0.
    std::int32_t Below(std::int32_t n);
    // True with probability a in b; false without a step when a or b <= 0.
    bool Chance(std::int32_t a, std::int32_t b);

private:
    std::uint64_t state_;
};

// The program-wide generator of game rules.
XorShiftRandom& GameRandom();
// Seeds it from a game seed: the seed fills the low 32 bits (0 becomes 5489).
void SeedGameRandom(std::uint32_t seed);

std::uint64_t NextRandom();
float RandomFraction();
std::int32_t RandomAbsInt();
std::int32_t RandomBelow(std::int32_t n);
bool RandomChance(std::int32_t a, std::int32_t b);

// The local generator: this machine's own draws, never shared state.
XorShiftRandom& LocalRandom();
// Seeds it from the game seed, apart from the game's sequence (the seed
// stepped once; 0 counts as 5489).
void SeedLocalRandom(std::uint32_t seed);
// A draw below n of the local generator (0 without a step when n <= 0).
std::int32_t LocalRandomBelow(std::int32_t n);
