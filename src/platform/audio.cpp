// The SDL back end: SDL2_mixer opens the device and plays the music; our
// own mixer adds the effects after it.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/sound_mixer.h"

namespace platform {

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;

// The opened device, shared by the sound device and the music stream; it
// closes when neither uses it any more.
class SdlAudio {
public:
    // The lock spans both the look and the opening, so two threads asking at once share one device
    // instead of opening two. A failed opening undoes the steps before it and keeps nothing, so a
    // later call tries again.
    static std::shared_ptr<SdlAudio> Acquire() {
        std::lock_guard lock(OpenMutex());
        std::shared_ptr<SdlAudio> audio = Current().lock();
        if (audio) return audio;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudioDevice(kOutputRate, AUDIO_S16SYS, kOutputChannels, kChunkFrames, nullptr,
                                0) != 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // The constructor is private, which rules out make_shared here.
        audio.reset(new SdlAudio);
        // SDL2_mixer calls PostMix on its audio thread with this address, so the mixer must stay
        // in place until the destructor takes the callback away.
        Mix_SetPostMix(&SdlAudio::PostMix, &audio->mixer_);
        Current() = audio;
        return audio;
    }

    ~SdlAudio() {
        // The callback goes first, because it points into mixer_, which is destroyed after this
        // body; the library is then shut down in the reverse order of its opening.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SoundMixer& Mixer() { return mixer_; }

private:
    SdlAudio() : mixer_(kOutputRate) {}

    static void PostMix(void* mixer, Uint8* stream, int length) {
        if (length <= 0) return;
        // SDL counts bytes, the mixer frames: 4096 bytes of 16-bit stereo are 4096 / (2 * 2) =
        // 1024 frames. The cast fits only while the device is opened as AUDIO_S16SYS.
        static_cast<SoundMixer*>(mixer)->MixInto(
            reinterpret_cast<std::int16_t*>(stream),
            static_cast<std::size_t>(length) / (sizeof(std::int16_t) * kOutputChannels));
    }

    static std::mutex& OpenMutex() {
        static std::mutex mutex;
        return mutex;
    }
    // Held weakly, so that this record does not keep the device open after its last user is gone.
    static std::weak_ptr<SdlAudio>& Current() {
        static std::weak_ptr<SdlAudio> current;
        return current;
    }

    SoundMixer mixer_;
};

class SdlSoundDevice : public SoundDevice {
public:
    explicit SdlSoundDevice(std::shared_ptr<SdlAudio> audio) : audio_(std::move(audio)) {}

    std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, const std::uint8_t* data,
                                              std::size_t size, std::string_view) override {
        return audio_->Mixer().CreateBuffer(format, data, size);
    }

private:
    std::shared_ptr<SdlAudio> audio_;
};

// SDL2_mixer plays one music at a time; the game has one music player.
class SdlMusicStream : public MusicStream {
public:
    explicit SdlMusicStream(std::shared_ptr<SdlAudio> audio) : audio_(std::move(audio)) {}
    ~SdlMusicStream() override { Close(); }

    // The old track is closed before the new one is read, so a failed load leaves no track and
    // Play answers false.
    bool Open(const std::filesystem::path& file) override {
        Close();
        music_ = Mix_LoadMUS(file.c_str());
        return music_ != nullptr;
    }
    bool Play() override {
        if (music_ == nullptr) return false;
        if (paused_) {
            Mix_ResumeMusic();
            paused_ = false;
            return true;
        }
        // A loop count of 0 plays the track once; its end is then reported by TakeEnded.
        if (Mix_PlayMusic(music_, 0) != 0) return false;
        playing_ = true;
        return true;
    }
    void Pause() override {
        if (!playing_ || paused_) return;
        Mix_PauseMusic();
        paused_ = true;
    }
    void Stop() override {
        if (music_ != nullptr && playing_) Mix_HaltMusic();
        // Clearing both flags keeps TakeEnded from taking this halt for a natural end, and makes
        // the next Play start afresh instead of resuming.
        playing_ = paused_ = false;
    }
    void SetVolume(std::int32_t hundredths) override {
        float gain = GainFromHundredthsOfDecibel(hundredths);
        // The gain is scaled to SDL2_mixer's 0 to 128: 0 gives 128, -600 (a gain of about 0.501)
        // gives 64, and -10000 gives 0.
        Mix_VolumeMusic(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    }
    void SetBalance(std::int32_t balance) override { balance_ = std::clamp(balance, -10000, 10000); }
    bool TakeEnded() override {
        if (!playing_ || paused_ || Mix_PlayingMusic()) return false;
        // Cleared so that one ending is reported once; until the next Play the answer stays false.
        playing_ = false;
        return true;
    }

private:
    void Close() {
        if (music_ == nullptr) return;
        // Playback is halted before the track it reads from is freed.
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        playing_ = paused_ = false;
    }

    std::shared_ptr<SdlAudio> audio_;
    Mix_Music* music_ = nullptr;
    bool playing_ = false;
    bool paused_ = false;
    std::int32_t balance_ = 0;
};

class SdlAudioBackend : public AudioBackend {
public:
    std::shared_ptr<SoundDevice> OpenSoundDevice() override {
        auto audio = SdlAudio::Acquire();
        return audio ? std::make_shared<SdlSoundDevice>(std::move(audio)) : nullptr;
    }
    std::unique_ptr<MusicStream> OpenMusicStream() override {
        auto audio = SdlAudio::Acquire();
        return audio ? std::make_unique<SdlMusicStream>(std::move(audio)) : nullptr;
    }
};

AudioBackend* g_installed = nullptr;

}  // namespace

AudioBackend& GetAudioBackend() {
    static SdlAudioBackend sdl;
    return g_installed != nullptr ? *g_installed : sdl;
}

void SetAudioBackend(AudioBackend* backend) { g_installed = backend; }

}  // namespace platform
