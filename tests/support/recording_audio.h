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
