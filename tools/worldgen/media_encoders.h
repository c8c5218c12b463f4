// The encoders of the sample world's media, also used by the tests to make
// small fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

// MP3 bytes of mono 16-bit samples (LAME, constant bit rate, no tags).
std::string EncodeMp3(const std::vector<std::int16_t>& samples, int samplesPerSecond);

// An AVI file (MPEG-4 video, no sound) of `frames` frames at `fps` frames
// per second, each a moving picture drawn from `seed`; empty when encoding
// failed.
std::string EncodeMovie(int width, int height, int frames, int fps, std::uint32_t seed);

}  // namespace worldgen
