// WAV files are outside input: any bytes must parse or be refused without
// reading past them, and what parses must mix without a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound_mixer.h"
#include "shell/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the end is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    WavContents wav;
    if (!ParseWav(bytes.data(), bytes.size(), wav)) return 0;
    platform::SoundMixer mixer(44100);
    auto buffer = mixer.CreateBuffer(wav.format, wav.data, wav.size);
    if (buffer == nullptr) return 0;
    buffer->SetFrequency(static_cast<std::int32_t>(wav.format.samplesPerSecond));
    buffer->Play(true);
    std::int16_t out[2 * 256] = {};
    mixer.MixInto(out, 256);
    return 0;
}
