/*
 * Plays buffers of constant samples through a SoundMixer and compares the mixed output with
 * hand-worked values. Constant16 makes the sample bytes, Pcm describes them, CreateBuffer takes
 * both, and Mix pulls out interleaved stereo, so loudness and length can be read at chosen frames.
 * The mixer keeps its voices' places between mixes, so the order of plays, stops and mixes within
 * a test decides what later checks hear.
 */
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using platform::SoundMixer;
using platform::WaveFormat;

constexpr std::int32_t kRate = 8000;

WaveFormat Pcm(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate = kRate) {
    WaveFormat f;
    f.formatTag = 1;
    f.channels = channels;
    f.bitsPerSample = bits;
    f.samplesPerSecond = rate;
    f.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    f.averageBytesPerSecond = rate * f.blockAlign;
    return f;
}

// `frames` 16-bit mono samples of one value.
std::vector<std::uint8_t> Constant16(int frames, std::int16_t value) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < frames; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    return bytes;
}

std::vector<std::int16_t> Mix(SoundMixer& mixer, std::size_t frames) {
    // The zero fill matters: MixInto leaves the samples alone when no voice plays, so silence
    // reads as 0 only because of it.
    std::vector<std::int16_t> out(frames * 2, 0);
    mixer.MixInto(out.data(), frames);
    return out;
}

TEST(SoundMixer, GainFollowsHundredthsOfDecibels) {
    struct Case {
        std::int32_t hundredths;
        float gain;
    } cases[] = {{0, 1.0f}, {500, 1.0f}, {-600, 0.5012f}, {-2000, 0.1f}, {-6000, 0.001f}, {-10000, 0.0f}, {-20000, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(platform::GainFromHundredthsOfDecibel(c.hundredths), c.gain, 1e-4) << c.hundredths;
}

TEST(SoundMixer, VolumeAndPanReachEachSide) {
    struct Case {
        // Positive pan lowers the left side, negative the right, on top of the volume: -2000 gives
        // 1638, and pan 128 scales the left by 10^(-128/2000), about 0.863, to 1414.
        std::int32_t volume, pan;
        int left, right;
    } cases[] = {
        {0, 0, 16384, 16384},     {-2000, 0, 1638, 1638},     {0, -10000, 16384, 0},
        {0, 10000, 0, 16384},     {0, 2000, 1638, 16384},     {0, -2000, 16384, 1638},
        {-10000, 0, 0, 0},        {-2000, 128, 1414, 1638},
    };
    for (const Case& c : cases) {
        SoundMixer mixer(kRate);
        auto data = Constant16(100, 16384);
        auto buffer = mixer.CreateBuffer(Pcm(1, 16), data.data(), data.size());
        ASSERT_NE(buffer, nullptr);
        buffer->SetVolume(c.volume);
        buffer->SetPan(c.pan);
        buffer->Play(false);
        auto out = Mix(mixer, 10);
        EXPECT_NEAR(out[10], c.left, 2) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[11], c.right, 2) << c.volume << " " << c.pan;
    }
}

TEST(SoundMixer, BuffersEndRewindLoopAndResume) {
    SoundMixer mixer(kRate);
    auto data = Constant16(100, 8000);
    auto once = mixer.CreateBuffer(Pcm(1, 16), data.data(), data.size());
    auto looping = once->Duplicate();
    once->Play(false);
    looping->Play(true);
    EXPECT_EQ(mixer.CountPlaying(), 2u);
    auto out = Mix(mixer, 150);
    EXPECT_NEAR(out[2 * 99], 16000, 2);   // both sound
    EXPECT_NEAR(out[2 * 120], 8000, 2);   // only the looping one
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(looping->IsPlaying());

    // Stopping keeps the place: 60 frames, a stop, then the other 40.
    looping->Stop();
    // The finished voice has gone back to its start, so this plays from frame 0.
    once->Play(false);
    Mix(mixer, 60);
    once->Stop();
    EXPECT_EQ(Mix(mixer, 10)[0], 0);
    once->Play(false);
    out = Mix(mixer, 50);
    EXPECT_NEAR(out[2 * 39], 8000, 2);
    EXPECT_EQ(out[2 * 40], 0);

    // Half the frequency lasts twice as long.
    once->SetFrequency(kRate / 2);
    once->SetPosition(0);
    once->Play(false);
    // At 4000 against the mixer's 8000, 100 frames fill 200, and the checks stand on either side
    // of that end.
    out = Mix(mixer, 250);
    EXPECT_NEAR(out[2 * 198], 8000, 2);
    EXPECT_EQ(out[2 * 201], 0);
}

TEST(SoundMixer, FormatsAndSaturation) {
    SoundMixer mixer(kRate);
    // 8-bit unsigned stereo: left loud, right silent.
    std::vector<std::uint8_t> stereo8;
    // Unsigned samples centre on 0x80, so 0xC0 is (192 - 128) x 256 = 16384.
    for (int i = 0; i < 20; ++i) stereo8.insert(stereo8.end(), {0xC0, 0x80});
    auto buffer = mixer.CreateBuffer(Pcm(2, 8), stereo8.data(), stereo8.size());
    ASSERT_NE(buffer, nullptr);
    buffer->Play(false);
    auto out = Mix(mixer, 4);
    EXPECT_NEAR(out[0], 16384, 2);
    EXPECT_EQ(out[1], 0);

    // Two full-scale voices clip instead of wrapping.
    auto data = Constant16(50, 30000);
    auto a = mixer.CreateBuffer(Pcm(1, 16), data.data(), data.size());
    auto b = a->Duplicate();
    a->Play(false);
    b->Play(false);
    out = Mix(mixer, 30);
    // Sample 40 is frame 20, past the 16 frames the 8-bit voice had left, so a and b alone add up
    // to 60000.
    EXPECT_EQ(out[40], 32767);

    WaveFormat adpcm = Pcm(1, 4);
    adpcm.formatTag = 2;
    for (const WaveFormat& bad : {adpcm, Pcm(3, 16), Pcm(1, 24), Pcm(1, 16, 50), Pcm(1, 16, 300000)})
        EXPECT_EQ(mixer.CreateBuffer(bad, data.data(), data.size()), nullptr);
    // An empty buffer plays nothing and stops.
    auto empty = mixer.CreateBuffer(Pcm(1, 16), data.data(), 1);
    ASSERT_NE(empty, nullptr);
    // One byte is less than a 16-bit frame, so there is nothing to loop over and the voice must
    // end although asked to repeat.
    empty->Play(true);
    // The 40 frames also use up the 20 that a and b had left, so no voice plays in the last check.
    Mix(mixer, 40);
    EXPECT_FALSE(empty->IsPlaying());

    // With no voice playing, what the stream holds stays as it is, the
    // loudest samples too.
    std::vector<std::int16_t> held = {-32768, 32767, 0, 1, -1, 12345, -23456, 7};
    const std::vector<std::int16_t> before = held;
    mixer.MixInto(held.data(), held.size() / 2);
    EXPECT_EQ(held, before);
}

}  // namespace
