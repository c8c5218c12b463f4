// Sound output: effect buffers with volume, pan and frequency, and one music
// stream, on the machine's audio device.
//
// The game's sound device and music player ask this layer for their
// buffers and stream. Volumes are attenuations in hundredths of a decibel
// (-10000 silent .. 0 full); pan is the attenuation of one side in the same
// unit (-10000 only the left channel sounds .. 10000 only the right). Every
// operation may be called from any thread: the clock's timer thread plays
// effects while the main thread loads and stops them.
//
// The real back end opens the audio device through SDL (effects mixed by
// our own mixer over SDL2_mixer's music); without a device the SDL dummy
// driver plays silently. Tests install a back end of their own that notes
// what would play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {

// The format of wave data (the fields of a WAV file's "fmt " chunk).
struct WaveFormat {
    std::uint16_t formatTag = 0;  // 1 integer PCM, 3 float
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

inline constexpr std::int32_t kSilentVolume = -10000;
inline constexpr std::int32_t kFullVolume = 0;
inline constexpr std::int32_t kMinFrequency = 100;
inline constexpr std::int32_t kMaxFrequency = 200000;

// The linear gain of an attenuation in hundredths of a decibel (0 at -10000
// and below, 1 at 0 and above).
float GainFromHundredthsOfDecibel(std::int32_t hundredths);

// One effect buffer. Stopping keeps the play position; playing goes on from
// it. A buffer that reaches its end by itself stops and rewinds.
class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;

    // Plays from the current position; looping when asked.
    virtual void Play(bool loop) = 0;
    virtual void Stop() = 0;
    virtual void SetPosition(std::uint32_t byteOffset) = 0;
    // Clamped to -10000..0.
    virtual void SetVolume(std::int32_t hundredthsOfDecibel) = 0;
    // Clamped to -10000..10000.
    virtual void SetPan(std::int32_t pan) = 0;
    // Samples per second, clamped to 100..200000.
    virtual void SetFrequency(std::int32_t samplesPerSecond) = 0;
    // True while the buffer sounds.
    virtual bool IsPlaying() const = 0;
    // A new buffer sharing this one's sound data, stopped at position 0,
    // with full volume, centred and at the data's own frequency.
    virtual std::unique_ptr<SoundBuffer> Duplicate() const = 0;
};

// The effect device.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // A buffer holding a copy of the data; null when the format cannot be
    // played (integer PCM of 8 or 16 bits or float of 32 bits, 1 or 2
    // channels, 100 to 200000 samples per second). `name` tells a recording
    // back end which file the buffer came from.
    virtual std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format,
                                                      const std::uint8_t* data, std::size_t size,
                                                      std::string_view name) = 0;
};

// The one music stream: a compressed track played from a file.
class MusicStream {
public:
    virtual ~MusicStream() = default;

    // Loads a track (a host path), stopped at its start; false when it cannot
    // be read. The previous track is dropped.
    virtual bool Open(const std::filesystem::path& file) = 0;
    // Starts the track from its start, or resumes it after Pause. False
    // without a track.
    virtual bool Play() = 0;
    virtual void Pause() = 0;
    // Stops and rewinds to the start.
    virtual void Stop() = 0;
    // Clamped to -10000..0.
    virtual void SetVolume(std::int32_t hundredthsOfDecibel) = 0;
    // Clamped to -10000..10000 (kept; the music is not panned).
    virtual void SetBalance(std::int32_t balance) = 0;
    // True once when a playing track has reached its end by itself.
    virtual bool TakeEnded() = 0;
};

// Where the game's sound device and music player get their back ends.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // The effect device; null when the machine has no usable audio device.
    virtual std::shared_ptr<SoundDevice> OpenSoundDevice() = 0;
    // The music stream; null without an audio device.
    virtual std::unique_ptr<MusicStream> OpenMusicStream() = 0;
};

// The back end in use: the installed one, else the SDL one.
AudioBackend& GetAudioBackend();
// Installs a back end (tests); null goes back to the SDL one. Not owned.
void SetAudioBackend(AudioBackend* backend);

}  // namespace platform
