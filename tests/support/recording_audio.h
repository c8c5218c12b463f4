// An audio back end for tests: nothing sounds, every buffer and the music
// stream note what they were asked. Installing it (constructor) makes the
// game's sound device and music player use it; the destructor puts the
// SDL back end back.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace test {

// The bytes of a short sound file: RIFF, PCM, one channel, 8 bits at
// 22,050 Hz, 32 samples of silence.
inline std::string ShortWavBytes() {
    std::string wav = "RIFF";
    const auto u32 = [&wav](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    const auto u16 = [&wav](std::uint16_t v) {
        wav += static_cast<char>(v & 0xFF);
        wav += static_cast<char>(v >> 8);
    };
    u32(4 + 24 + 8 + 32);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050);
    u16(1);
    u16(8);
    wav += "data";
    u32(32);
    wav += std::string(32, '\x80');
    return wav;
}

// What one buffer was last asked; buffers are numbered in creation order.
struct RecordedBuffer {
    int serial = 0;
    std::string name;  // the file it came from
    bool duplicate = false;
    bool playing = false;
    bool looping = false;
    std::int32_t volume = 0;
    std::int32_t pan = 0;
    std::int32_t frequency = 0;
    std::uint32_t position = 0;
    int plays = 0;
    std::uint32_t dataSize = 0;
};

// One Play of a buffer, in the order they happened.
struct RecordedPlay {
    int serial = 0;
    std::string name;
    bool loop = false;
    std::int32_t volume = 0;
    std::int32_t pan = 0;
};

class RecordingAudio : public platform::AudioBackend {
public:
    // `withDevice` false: a machine without an audio device.
    explicit RecordingAudio(bool withDevice = true);
    ~RecordingAudio() override;

    std::shared_ptr<platform::SoundDevice> OpenSoundDevice() override;
    std::unique_ptr<platform::MusicStream> OpenMusicStream() override;

    // A snapshot of every buffer made so far, by serial.
    std::vector<RecordedBuffer> Buffers() const;
    std::vector<RecordedPlay> Plays() const;
    void ClearPlays();
    // How many buffers were made from file data (not duplicates).
    int BuffersRead() const;
    // Every buffer stops as if its sound had ended.
    void EndAllSounds();

    // The music stream's record: the host paths of the tracks opened.
    std::vector<std::string> TracksOpened() const;
    std::string MusicState() const;  // "none", "playing", "paused", "stopped"
    std::int32_t MusicVolume() const;
    // The playing track reaches its end.
    void EndTrack();

    struct Shared;

private:
    bool withDevice_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace test
