/*
 * Keeps a single record of what the sound and music code asked, guarded by one mutex and shared
 * through a shared_ptr by the back end, its devices, its buffers and its music streams. A call on
 * a buffer or stream locks the record, writes its effect there and plays nothing. The test reads
 * the same record through the back end, which hands out copies, so a result doesn't change under
 * the reader. As each object holds a share of the record, a buffer may outlive the back end that
 * made it.
 */
#include "support/recording_audio.h"

#include <algorithm>

#include "platform/sound_mixer.h"

namespace test {

// Buffers are only appended, so a buffer's serial stays its index in the vector for as long as the
// record lives. ClearPlays empties the log of plays without touching these numbers.
struct RecordingAudio::Shared {
    mutable std::mutex mutex;
    std::vector<RecordedBuffer> buffers;
    std::vector<RecordedPlay> plays;
    std::vector<std::string> tracks;
    std::string musicState = "none";
    std::int32_t musicVolume = 0;
    bool trackEnded = false;
};

namespace {

using Shared = RecordingAudio::Shared;

class Buffer : public platform::SoundBuffer {
public:
    Buffer(std::shared_ptr<Shared> shared, std::string name, bool duplicate,
           std::int32_t frequency, std::uint32_t size)
        : shared_(std::move(shared)) {
        // The serial is read from the vector's size under the same lock as the append, so two
        // threads can't take one number. The first buffer gets 0, the next 1.
        std::lock_guard lock(shared_->mutex);
        RecordedBuffer record;
        record.serial = static_cast<int>(shared_->buffers.size());
        record.name = std::move(name);
        record.duplicate = duplicate;
        record.frequency = frequency;
        record.dataSize = size;
        serial_ = record.serial;
        shared_->buffers.push_back(record);
    }

    // The log entry copies the volume and pan of this moment, so a later SetVolume doesn't alter
    // it. A sound that doesn't loop also stays marked as playing until Stop or EndAllSounds.
    void Play(bool loop) override {
        std::lock_guard lock(shared_->mutex);
        RecordedBuffer& r = Record();
        r.playing = true;
        r.looping = loop;
        ++r.plays;
        shared_->plays.push_back({serial_, r.name, loop, r.volume, r.pan});
    }
    void Stop() override {
        std::lock_guard lock(shared_->mutex);
        Record().playing = false;
    }
    void SetPosition(std::uint32_t offset) override {
        std::lock_guard lock(shared_->mutex);
        Record().position = offset;
    }
    void SetVolume(std::int32_t volume) override {
        std::lock_guard lock(shared_->mutex);
        Record().volume = std::clamp(volume, platform::kSilentVolume, platform::kFullVolume);
    }
    void SetPan(std::int32_t pan) override {
        std::lock_guard lock(shared_->mutex);
        // A value out of range is noted as the nearest bound: 12000 becomes 10000.
        Record().pan = std::clamp(pan, -10000, 10000);
    }
    void SetFrequency(std::int32_t rate) override {
        std::lock_guard lock(shared_->mutex);
        Record().frequency = std::clamp(rate, platform::kMinFrequency, platform::kMaxFrequency);
    }
    bool IsPlaying() const override {
        std::lock_guard lock(shared_->mutex);
        return shared_->buffers[serial_].playing;
    }
    // The copy takes the current frequency, the name and the size, while its volume, pan and
    // position start at zero. The inner block must end before the new Buffer is made: its
    // constructor locks the same mutex, which isn't recursive.
    std::unique_ptr<platform::SoundBuffer> Duplicate() const override {
        std::string name;
        std::int32_t frequency;
        std::uint32_t size;
        {
            std::lock_guard lock(shared_->mutex);
            name = shared_->buffers[serial_].name;
            frequency = shared_->buffers[serial_].frequency;
            size = shared_->buffers[serial_].dataSize;
        }
        return std::make_unique<Buffer>(shared_, name, true, frequency, size);
    }

private:
    // The caller must hold the lock for as long as it uses the reference, since an append by
    // another buffer may move the vector's elements.
    RecordedBuffer& Record() { return shared_->buffers[serial_]; }

    std::shared_ptr<Shared> shared_;
    int serial_ = 0;
};

class Device : public platform::SoundDevice {
public:
    explicit Device(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::unique_ptr<platform::SoundBuffer> CreateBuffer(const platform::WaveFormat& format,
                                                        const std::uint8_t*, std::size_t size,
                                                        std::string_view name) override {
        // A refused format leaves no record and uses up no serial.
        if (!platform::IsPlayableWaveFormat(format)) return nullptr;
        return std::make_unique<Buffer>(shared_, std::string(name), false,
                                        static_cast<std::int32_t>(format.samplesPerSecond),
                                        static_cast<std::uint32_t>(size));
    }

private:
    std::shared_ptr<Shared> shared_;
};

class Music : public platform::MusicStream {
public:
    explicit Music(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    // The track is noted and the state becomes "stopped" even when the result is false. An end
    // left over from the previous track is dropped.
    bool Open(const std::filesystem::path& file) override {
        std::lock_guard lock(shared_->mutex);
        shared_->tracks.push_back(file.generic_string());
        shared_->musicState = "stopped";
        shared_->trackEnded = false;
        // An empty file stands for a track the decoder refuses.
        std::error_code ec;
        // For a missing file the size comes back as the largest value, which passes the first
        // test, so the error code has to be checked too.
        return std::filesystem::file_size(file, ec) > 0 && !ec;
    }
    bool Play() override { return Set("playing"); }
    void Pause() override { Set("paused"); }
    void Stop() override { Set("stopped"); }
    void SetVolume(std::int32_t volume) override {
        std::lock_guard lock(shared_->mutex);
        shared_->musicVolume = std::clamp(volume, platform::kSilentVolume, platform::kFullVolume);
    }
    void SetBalance(std::int32_t) override {}
    // An end is reported once, and only while the state is "playing". If EndTrack came during a
    // pause, this returns false and the end is forgotten.
    bool TakeEnded() override {
        std::lock_guard lock(shared_->mutex);
        bool ended = shared_->trackEnded && shared_->musicState == "playing";
        if (ended) shared_->musicState = "stopped";
        shared_->trackEnded = false;
        return ended;
    }

private:
    bool Set(const char* state) {
        std::lock_guard lock(shared_->mutex);
        shared_->musicState = state;
        return true;
    }
    std::shared_ptr<Shared> shared_;
};

}  // namespace

RecordingAudio::RecordingAudio(bool withDevice)
    : withDevice_(withDevice), shared_(std::make_shared<Shared>()) {
    platform::SetAudioBackend(this);
}

RecordingAudio::~RecordingAudio() { platform::SetAudioBackend(nullptr); }

// Every call makes a new device over the same record, so serials run on from one device to the
// next.
std::shared_ptr<platform::SoundDevice> RecordingAudio::OpenSoundDevice() {
    return withDevice_ ? std::make_shared<Device>(shared_) : nullptr;
}

std::unique_ptr<platform::MusicStream> RecordingAudio::OpenMusicStream() {
    return withDevice_ ? std::make_unique<Music>(shared_) : nullptr;
}

std::vector<RecordedBuffer> RecordingAudio::Buffers() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->buffers;
}

std::vector<RecordedPlay> RecordingAudio::Plays() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->plays;
}

void RecordingAudio::ClearPlays() {
    std::lock_guard lock(shared_->mutex);
    shared_->plays.clear();
}

int RecordingAudio::BuffersRead() const {
    std::lock_guard lock(shared_->mutex);
    return static_cast<int>(std::count_if(shared_->buffers.begin(), shared_->buffers.end(),
                                          [](const RecordedBuffer& b) { return !b.duplicate; }));
}

// Looping buffers stop too, while their loop flags and play counts stay.
void RecordingAudio::EndAllSounds() {
    std::lock_guard lock(shared_->mutex);
    for (RecordedBuffer& buffer : shared_->buffers) buffer.playing = false;
}

std::vector<std::string> RecordingAudio::TracksOpened() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->tracks;
}

std::string RecordingAudio::MusicState() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->musicState;
}

std::int32_t RecordingAudio::MusicVolume() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->musicVolume;
}

// Only raises the flag: the state stays "playing" until the stream's TakeEnded is called.
void RecordingAudio::EndTrack() {
    std::lock_guard lock(shared_->mutex);
    shared_->trackEnded = true;
}

}  // namespace test
