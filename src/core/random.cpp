/*
 * Derives fractions, ranges and chances from single generator steps, and keeps separate game and
 * local instances, each created on first use.
 */
#include "core/random.h"

float XorShiftRandom::Fraction() {
    const float twoToMinus64 = 0x1p-64f;
    return static_cast<float>(static_cast<double>(Next())) * twoToMinus64;
}

std::int32_t XorShiftRandom::AbsInt() {
    auto low = static_cast<std::uint32_t>(Next());
    // Unsigned negation: 0xFFFFFFFF, which is -1, becomes 1.
    if (low & 0x80000000u) low = 0u - low;  // wraps for 0x80000000 as the game expects
    return static_cast<std::int32_t>(low);
}

std::int32_t XorShiftRandom::Below(std::int32_t n) {
    if (n <= 0) return 0;
    return static_cast<std::int32_t>(Next() % static_cast<std::uint64_t>(n));
}

bool XorShiftRandom::Chance(std::int32_t a, std::int32_t b) {
    if (a <= 0 || b <= 0) return false;
    // Chance(1, 4) is true when the draw is a multiple of 4. With a >= b it is true every time,
    // yet still takes a step.
    return Next() % static_cast<std::uint64_t>(b) < static_cast<std::uint64_t>(a);
}

XorShiftRandom& GameRandom() {
    static XorShiftRandom generator;
    return generator;
}

void SeedGameRandom(std::uint32_t seed) {
    // A zero state would stay zero for ever, as shifts and xors cannot leave it.
    GameRandom().SetState(seed == 0 ? kInitialRandomState : seed);
}

std::uint64_t NextRandom() { return GameRandom().Next(); }
float RandomFraction() { return GameRandom().Fraction(); }
std::int32_t RandomAbsInt() { return GameRandom().AbsInt(); }
std::int32_t RandomBelow(std::int32_t n) { return GameRandom().Below(n); }
bool RandomChance(std::int32_t a, std::int32_t b) { return GameRandom().Chance(a, b); }

XorShiftRandom& LocalRandom() {
    static XorShiftRandom generator;
    return generator;
}

void SeedLocalRandom(std::uint32_t seed) {
    LocalRandom().SetState(StepRandom(seed == 0 ? kInitialRandomState : seed));
}

std::int32_t LocalRandomBelow(std::int32_t n) { return LocalRandom().Below(n); }
