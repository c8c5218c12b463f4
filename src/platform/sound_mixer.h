// Our own mixer of effect buffers: each buffer is a voice with its own
// position, frequency, volume and pan, added into the device's 16-bit
// stereo output. The SDL back end runs it after the music; tests run it
// directly to hear what a buffer would sound like.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio.h"

namespace platform {

class SoundMixer {
public:
    explicit SoundMixer(std::int32_t outputRate);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // A buffer over a copy of the data converted to float samples; null when
    // the format is not one a buffer can play (see SoundDevice).
    std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, const std::uint8_t* data,
                                              std::size_t size);

    // Adds every sounding buffer into `frames` frames of interleaved stereo
    // samples, saturating. Called from the audio thread.
    void MixInto(std::int16_t* stereo, std::size_t frames);

    std::int32_t OutputRate() const { return outputRate_; }
    // How many buffers are sounding now.
    std::size_t CountPlaying() const;

    struct State;

private:
    std::int32_t outputRate_;
    std::shared_ptr<State> state_;
};

// True when the format is one a buffer can play.
bool IsPlayableWaveFormat(const WaveFormat& format);

}  // namespace platform
