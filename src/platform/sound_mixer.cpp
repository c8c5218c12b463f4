/*
 * Mixes any number of sounds into a 16-bit stereo stream. CreateBuffer converts wave data to
 * floats once, and each buffer registers a Voice in the State it shares with the mixer. MixInto
 * adds up the playing voices, resampling each to the output rate. The mutex in State guards the
 * voice list and the play state, so buffers can be controlled from one thread while another mixes.
 * Sample data does not change after loading, which lets duplicates share it.
 */
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

float GainFromHundredthsOfDecibel(std::int32_t hundredths) {
    if (hundredths <= kSilentVolume) return 0.0f;
    if (hundredths >= kFullVolume) return 1.0f;
    // 2000 hundredths are 20 dB, a factor of ten in amplitude: -2000 gives 0.1 and -600 about 0.5.
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

bool IsPlayableWaveFormat(const WaveFormat& format) {
    if (format.channels != 1 && format.channels != 2) return false;
    if (format.samplesPerSecond < static_cast<std::uint32_t>(kMinFrequency) ||
        format.samplesPerSecond > static_cast<std::uint32_t>(kMaxFrequency))
        return false;
    // Tag 1 is integer PCM and tag 3 is IEEE float; ReadSample handles exactly these widths.
    if (format.formatTag == 1) return format.bitsPerSample == 8 || format.bitsPerSample == 16;
    if (format.formatTag == 3) return format.bitsPerSample == 32;
    return false;
}

namespace mixer_detail {

// The sound data of one file, shared by a buffer and its duplicates.
struct Samples {
    std::vector<float> values;  // interleaved
    std::int32_t channels = 1;
    std::int32_t rate = 0;
    // Measured in the source format, not in floats, because SetPosition takes offsets into the
    // original data: 4 for 16-bit stereo.
    std::int32_t bytesPerFrame = 1;
    std::size_t frames = 0;
};

// One buffer's play state; guarded by the mixer state's mutex.
struct Voice {
    std::shared_ptr<const Samples> samples;
    // Stays below the frame count whenever there are frames, since MixVoice indexes with it
    // unchecked. The fraction matters when rates differ.
    double position = 0.0;  // in frames
    std::int32_t frequency = 0;
    std::int32_t volume = kFullVolume;
    std::int32_t pan = 0;
    float left = 1.0f;
    float right = 1.0f;
    bool playing = false;
    bool looping = false;

    // Must run after each change of volume or pan, as mixing reads only left and right. Pan
    // weakens the opposite side: 600 halves left, roughly, and leaves right alone.
    void UpdateGains() {
        float gain = GainFromHundredthsOfDecibel(volume);
        left = gain * (pan > 0 ? GainFromHundredthsOfDecibel(-pan) : 1.0f);
        right = gain * (pan < 0 ? GainFromHundredthsOfDecibel(pan) : 1.0f);
    }
};

}  // namespace mixer_detail

using mixer_detail::Samples;
using mixer_detail::Voice;

struct SoundMixer::State {
    mutable std::mutex mutex;
    // Not owned; each MixerBuffer adds its voice when built and removes it when destroyed.
    std::vector<Voice*> voices;
};

namespace {

class MixerBuffer : public SoundBuffer {
public:
    // The voice is filled in before it is listed, because a mix may reach it as soon as the lock
    // is released. Its address is what gets listed, so the buffer must not move in memory.
    MixerBuffer(std::shared_ptr<SoundMixer::State> state, std::shared_ptr<const Samples> samples)
        : state_(std::move(state)) {
        voice_.samples = std::move(samples);
        voice_.frequency = voice_.samples->rate;
        std::lock_guard lock(state_->mutex);
        state_->voices.push_back(&voice_);
    }
    ~MixerBuffer() override {
        std::lock_guard lock(state_->mutex);
        auto& voices = state_->voices;
        voices.erase(std::remove(voices.begin(), voices.end(), &voice_), voices.end());
    }

    // Does not rewind: after Stop it resumes where it was, while a sound that ran out starts over
    // because MixVoice reset its position.
    void Play(bool loop) override {
        std::lock_guard lock(state_->mutex);
        voice_.playing = true;
        voice_.looping = loop;
    }
    void Stop() override {
        std::lock_guard lock(state_->mutex);
        voice_.playing = false;
    }
    void SetPosition(std::uint32_t byteOffset) override {
        std::lock_guard lock(state_->mutex);
        // Rounds down to a whole frame: offset 10 with 4-byte frames is frame 2. An offset at or
        // past the end goes to the start.
        std::size_t frame = byteOffset / static_cast<std::uint32_t>(voice_.samples->bytesPerFrame);
        voice_.position = frame < voice_.samples->frames ? static_cast<double>(frame) : 0.0;
    }
    void SetVolume(std::int32_t hundredths) override {
        std::lock_guard lock(state_->mutex);
        voice_.volume = std::clamp(hundredths, kSilentVolume, kFullVolume);
        voice_.UpdateGains();
    }
    void SetPan(std::int32_t pan) override {
        std::lock_guard lock(state_->mutex);
        // The clamp also ensures that UpdateGains can negate pan without overflow.
        voice_.pan = std::clamp(pan, -10000, 10000);
        voice_.UpdateGains();
    }
    void SetFrequency(std::int32_t rate) override {
        std::lock_guard lock(state_->mutex);
        voice_.frequency = std::clamp(rate, kMinFrequency, kMaxFrequency);
    }
    bool IsPlaying() const override {
        std::lock_guard lock(state_->mutex);
        return voice_.playing;
    }
    std::unique_ptr<SoundBuffer> Duplicate() const override {
        // The copy starts stopped, at the beginning, with default volume, pan and rate. No lock
        // may be held here, since the constructor takes the same mutex; samples can be read
        // without it because only the constructor sets it.
        return std::make_unique<MixerBuffer>(state_, voice_.samples);
    }

private:
    std::shared_ptr<SoundMixer::State> state_;
    Voice voice_;
};

float ReadSample(const std::uint8_t* p, const WaveFormat& format) {
    if (format.formatTag == 3) {
        std::uint32_t bits = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN or infinity would spoil the sum for every voice, so it becomes silence.
        return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    }
    // 8-bit samples are unsigned with silence at 128, so 0 gives -1.
    if (format.bitsPerSample == 8) return (static_cast<int>(p[0]) - 128) / 128.0f;
    auto value = static_cast<std::int16_t>(p[0] | p[1] << 8);
    return value / 32768.0f;
}

// Adds one voice into the output; advances and, at the end, stops it.
void MixVoice(Voice& voice, float* out, std::size_t frames, std::int32_t outputRate) {
    const Samples& s = *voice.samples;
    // Even a looping voice stops here, as there is no frame to read and the wrap below would
    // divide by zero.
    if (s.frames == 0) {
        voice.playing = false;
        return;
    }
    // Source frames per output frame: 22050 into 44100 gives 0.5, so every second output frame
    // falls halfway between two source frames.
    const double step = static_cast<double>(voice.frequency) / outputRate;
    const double length = static_cast<double>(s.frames);
    for (std::size_t i = 0; i < frames && voice.playing; ++i) {
        auto index = static_cast<std::size_t>(voice.position);
        double fraction = voice.position - static_cast<double>(index);
        std::size_t next = index + 1;
        // After the last frame a loop blends into the first one, which avoids a click; otherwise
        // the last frame is held.
        if (next >= s.frames) next = voice.looping ? 0 : index;
        for (std::int32_t c = 0; c < 2; ++c) {
            std::int32_t channel = s.channels == 2 ? c : 0;
            float a = s.values[index * s.channels + channel];
            float b = s.values[next * s.channels + channel];
            float value = a + static_cast<float>(fraction) * (b - a);
            out[i * 2 + c] += value * (c == 0 ? voice.left : voice.right);
        }
        voice.position += step;
        if (voice.position >= length) {
            if (voice.looping) {
                // A step can exceed a short sound's length, so one subtraction might not be
                // enough: 250.5 in 100 frames wraps to 50.5.
                voice.position = std::fmod(voice.position, length);
            } else {
                voice.playing = false;
                voice.position = 0.0;
            }
        }
    }
}

}  // namespace

// MixVoice divides by the rate, so zero or less is replaced. State is shared, which lets buffers
// outlive the mixer.
SoundMixer::SoundMixer(std::int32_t outputRate)
    : outputRate_(outputRate > 0 ? outputRate : 44100), state_(std::make_shared<State>()) {}

SoundMixer::~SoundMixer() = default;

std::unique_ptr<SoundBuffer> SoundMixer::CreateBuffer(const WaveFormat& format,
                                                      const std::uint8_t* data, std::size_t size) {
    if (!IsPlayableWaveFormat(format) || (data == nullptr && size != 0)) return nullptr;
    auto samples = std::make_shared<Samples>();
    const std::int32_t bytesPerSample = format.bitsPerSample / 8;
    samples->channels = format.channels;
    samples->rate = static_cast<std::int32_t>(format.samplesPerSecond);
    samples->bytesPerFrame = bytesPerSample * format.channels;
    // A trailing partial frame is dropped: 10 bytes of 16-bit stereo give 2 frames. Size 0 makes a
    // valid, empty buffer.
    samples->frames = size / static_cast<std::size_t>(samples->bytesPerFrame);
    samples->values.resize(samples->frames * format.channels);
    for (std::size_t i = 0; i < samples->values.size(); ++i)
        samples->values[i] = ReadSample(data + i * bytesPerSample, format);
    return std::make_unique<MixerBuffer>(state_, std::move(samples));
}

void SoundMixer::MixInto(std::int16_t* stereo, std::size_t frames) {
    std::vector<float> sum;
    {
        std::lock_guard lock(state_->mutex);
        for (Voice* voice : state_->voices) {
            if (!voice->playing) continue;
            if (sum.empty()) sum.assign(frames * 2, 0.0f);
            MixVoice(*voice, sum.data(), frames, outputRate_);
        }
    }
    // Without a voice playing the stream keeps what it holds: the device
    // asks for a buffer every few milliseconds, and most of them are quiet.
    if (sum.empty()) return;
    // Adds to what the stream already holds and clips only the final total, so loud voices that
    // cancel out stay intact. A stream value of 1000 with a sum of 0.5 gives 17383.5, stored as
    // 17384.
    for (std::size_t i = 0; i < frames * 2; ++i) {
        float value = stereo[i] + sum[i] * 32767.0f;
        stereo[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
    }
}

// A sound that does not loop counts as playing until a MixInto call reaches its end.
std::size_t SoundMixer::CountPlaying() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(std::count_if(state_->voices.begin(), state_->voices.end(),
                                                  [](const Voice* v) { return v->playing; }));
}

}  // namespace platform
