/*
 * Keeps one shared generator, built on first use.
 */
#include "shell/media_random.h"

XorShiftRandom& MediaRandom() {
    static XorShiftRandom generator;
    return generator;
}

void SeedMediaRandom(std::uint32_t seconds) {
    // A zero xorshift state would stay zero.
    MediaRandom().SetState(seconds == 0 ? kInitialRandomState : seconds);
}
