// worldgen <folder> [seed]: writes the sample world into the folder.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "worldgen.h"

// Checks the arguments and hands over to Generate, returning 2 for bad usage and 1 for a failed
// run. The seed must be wholly decimal digits within 32 bits: "12x" stops at the x and is refused.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: worldgen <folder> [seed]\n");
        return 2;
    }
    std::uint32_t seed = worldgen::kDefaultSeed;
    if (argc == 3) {
        const char* text = argv[2];
        auto result = std::from_chars(text, text + std::strlen(text), seed);
        if (result.ec != std::errc() || *result.ptr != '\0') {
            std::fprintf(stderr, "worldgen: the seed must be a number from 0 to 4294967295\n");
            return 2;
        }
    }
    return worldgen::Generate(argv[1], seed) ? 0 : 1;
}
