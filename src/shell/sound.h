// Sound effects: short WAV files in the sound device's slots, played by
// their sound id with a volume and a pan.
//
// Each id is loaded once into a slot (start-up loads the game's 60 ids); a
// file already loaded in another slot shares that slot's sound data. A slot
// loaded with copies keeps 64 buffers so that an effect can overlap itself.
// Volumes are hundredths of a percent of full loudness (0..10000), played
// as volume - 10000 hundredths of a decibel; the master volume is set in
// percent. Pan is the device's scale (-10000 left .. 10000 right).
//
// The sound device is used from the main thread and, through the sound
// patterns, from the clock's timer thread: every operation locks it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio.h"

class CSound {
public:
    static constexpr std::int32_t kFullVolume = 10000;
    // The pan of PlayEffect.
    static constexpr std::int32_t kEffectPan = 128;

    CSound() = default;
    virtual ~CSound() = default;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Loads a WAV file (a data path) for a sound id; with `copies` the slot
    // keeps 64 buffers. False when the file gives no sound.
    virtual bool Load(std::int32_t id, const char* path, bool copies) = 0;
    virtual void Release(std::int32_t id) = 0;
    // Starts the id's sound from the beginning.
    virtual void Play(std::int32_t id, bool loop, std::int32_t volume, std::int32_t pan) = 0;
    // Each plays one of its ids, chosen by the media generator.
    virtual void PlayOneOf5(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                            std::int32_t e);
    virtual void PlayOneOf4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
    virtual void PlayOneOf3(std::int32_t a, std::int32_t b, std::int32_t c);
    virtual void PlayOneOf2(std::int32_t a, std::int32_t b);
    // Play (id, no loop, master volume, pan 128).
    virtual void PlayEffect(std::int32_t id);
    virtual void Stop(std::int32_t id) = 0;
    virtual void Pause(std::int32_t id) = 0;
    virtual void Resume(std::int32_t id) = 0;
    virtual void SetFrequency(std::int32_t id, std::int32_t samplesPerSecond) = 0;
    virtual void SetPan(std::int32_t id, std::int32_t pan) = 0;
    // Master volume = percent x 100 (percent clamped to 0..100).
    virtual void SetMasterVolume(std::int32_t percent);
    virtual void SetVolume(std::int32_t id, std::int32_t volume) = 0;
    virtual bool IsPlaying(std::int32_t id) = 0;

    std::int32_t GetMasterVolume() const { return masterVolume_.load(); }

protected:
    std::atomic<std::int32_t> masterVolume_{kFullVolume};
};

// The parts of a WAV file: its format and where its sound data lies.
struct WavContents {
    platform::WaveFormat format;
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

// Finds the first "fmt " and "data" chunks of a whole WAV file. On failure
// returns false and, when `problem` is given, says what was wrong. Every
// chunk must lie within the bytes given.
bool ParseWav(const std::uint8_t* bytes, std::size_t size, WavContents& out,
              const char** problem = nullptr);

class CDirectSound : public CSound {
public:
    static constexpr std::int32_t kSlotCount = 128;
    static constexpr std::int32_t kCopyCount = 64;
    static constexpr std::int32_t kIdCount = 256;
    static constexpr std::size_t kNameSize = 64;
    // WAV files larger than this are refused.
    static constexpr std::int32_t kMaxWavFileSize = 32 * 1024 * 1024;

    // Opens the machine's sound device (none when there is no usable one).
    CDirectSound();
    // Uses the given device; null acts as a machine without sound.
    explicit CDirectSound(std::shared_ptr<platform::SoundDevice> device);
    ~CDirectSound() override;

    bool Load(std::int32_t id, const char* path, bool copies) override;
    void Release(std::int32_t id) override;
    void Play(std::int32_t id, bool loop, std::int32_t volume, std::int32_t pan) override;
    void Stop(std::int32_t id) override;
    void Pause(std::int32_t id) override;
    void Resume(std::int32_t id) override;
    void SetFrequency(std::int32_t id, std::int32_t samplesPerSecond) override;
    void SetPan(std::int32_t id, std::int32_t pan) override;
    void SetMasterVolume(std::int32_t percent) override;
    void SetVolume(std::int32_t id, std::int32_t volume) override;
    bool IsPlaying(std::int32_t id) override;

    bool HasDevice() const { return device_ != nullptr; }
    // The slot an id was loaded into; -1 when none.
    std::int32_t GetSlotOfId(std::int32_t id) const;
    // The file a slot was loaded from ("empty" at first).
    const char* GetSlotName(std::int32_t slot) const;

private:
    enum CopyState : std::int32_t { kIdle = 0, kPlaying = 1, kPaused = 2 };
    struct Copy {
        std::unique_ptr<platform::SoundBuffer> buffer;
        std::int32_t state = kIdle;
        bool looping = false;
    };
    struct Slot {
        Copy copies[kCopyCount];
        char name[kNameSize] = "empty";
        bool HasCopies() const { return copies[1].buffer != nullptr; }
        // How many copies the slot's operations act on.
        std::int32_t CopiesInUse() const { return HasCopies() ? kCopyCount : 1; }
    };

    // The slot of an id with its copy 0 loaded; null otherwise. Lock held.
    Slot* FindLoadedSlot(std::int32_t id);
    // Reads and parses a WAV file into a buffer; null on any failure.
    std::unique_ptr<platform::SoundBuffer> ReadWavFile(const char* path);
    // A buffer of the parsed contents; without a device, shows the sound
    // failure box once and gives null.
    std::unique_ptr<platform::SoundBuffer> CreateSoundBuffer(const WavContents& wav,
                                                             const char* path);
    // Whether a copy still sounds or is held for looping.
    static bool IsBusy(const Copy& copy);

    mutable std::mutex mutex_;
    std::shared_ptr<platform::SoundDevice> device_;
    std::unique_ptr<Slot[]> slots_;
    std::int32_t nextSlot_ = 0;
    std::int32_t slotOfId_[kIdCount];
    bool failureShown_ = false;
};

// The program's sound device: made at start-up and re-initialisation,
// deleted at shutdown. Null before.
CSound* GetSoundDevice();
// Deletes the current device and makes a new one on the machine's audio
// device (or the given device, for tests).
CDirectSound* CreateSoundDevice();
CDirectSound* CreateSoundDevice(std::shared_ptr<platform::SoundDevice> device);
void DestroySoundDevice();
// PlayEffect on the program's device, when there is one. Safe against the
// device being replaced meanwhile: the sound patterns call it from the
// clock's timer thread.
void PlayEffectOnSoundDevice(std::int32_t id);
