/*
 * Checks sound patterns, short programs of steps that play, wait, jump or end, and the list that
 * runs them. A test builds a pattern, adds it and calls UpdateSoundPatterns, where one call is one
 * timer tick and a due pattern carries out steps until it has to wait. What was heard is read from
 * the recording audio, what was chosen from the pattern itself. The list deletes a pattern that
 * finishes in it, while one that is removed belongs to the caller again. Listener, list and sound
 * device are global, and the patterns are cleared before the device goes.
 */
#include "shell/sound_pattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog.h"
#include "shell/sound.h"
#include "support/data_folder.h"
#include "support/recording_audio.h"

namespace {

PatternStep Wait(std::int32_t units) { return PatternStep{PatternStep::kWait, units}; }
PatternStep Jump(std::int32_t target) { return PatternStep{PatternStep::kJump, target}; }
PatternStep End() { return PatternStep{PatternStep::kEnd}; }
// The draw covers the first "choices" ids, and with 0 the first id is played. "after" is the
// number of units to wait once the sound has started; 0 goes on to the next step in the same tick.
// A pattern without a position stays silent on a step of volume 0.
PatternStep Play(std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t choices,
                 std::int32_t after, std::uint8_t volume = 1) {
    PatternStep step{0, after, 0, {a, b, c}};
    step.volume = volume;
    step.choices = choices;
    return step;
}

template <std::size_t N>
CPattern* MakePattern(const PatternStep (&steps)[N], std::int32_t period, std::int32_t x = -1,
                      std::int32_t y = -1) {
    auto* pattern = new CPattern;
    // The pattern points at the caller's array, so the tests make their arrays static to outlive
    // it.
    pattern->steps = steps;
    pattern->stepCount = static_cast<std::int32_t>(N);
    pattern->tickPeriod = period;
    pattern->x = x;
    pattern->y = y;
    return pattern;
}

// A WAV of a few silent samples for every sound id the patterns play.
std::string TinyWav() {
    std::string wav = "RIFF";
    auto u32 = [&wav](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    // The RIFF size counts what follows it: 4 for "WAVE", 8 + 16 for the format chunk and 8 + 4
    // for the data chunk, 40 in total.
    u32(4 + 24 + 12);
    wav += "WAVEfmt ";
    u32(16);
    // The length is given because the literal contains zero bytes, at which the string would
    // otherwise end.
    wav += std::string("\x01\x00\x01\x00", 4);
    u32(8000);
    u32(8000);
    wav += std::string("\x01\x00\x08\x00", 4);
    wav += "data";
    u32(4);
    wav += "\x80\x80\x80\x80";
    return wav;
}

class SoundPatternTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        data.Write("sfx/wave/p.wav", TinyWav());
        CSound& sound = *CreateSoundDevice();
        for (int id = 0; id < 8; ++id) ASSERT_TRUE(sound.Load(id, "sfx\\wave\\p.wav", false));
        SetSoundPatternListener(0, 0);
    }
    void TearDown() override {
        ClearSoundPatterns();
        DestroySoundDevice();
    }

    // The slot (= sound id here) of every play so far.
    std::vector<int> PlayedIds() const {
        std::vector<int> ids;
        for (const auto& play : audio.Plays()) ids.push_back(play.serial);
        return ids;
    }

    test::RecordingAudio audio;
};

TEST_F(SoundPatternTest, WaitOfSixteenAtPeriodTwoReachesStepOneOnTick33) {
    // 16 units of 2 ticks make 32 ticks. The wait is read on tick 1, so the next step is due on
    // tick 33.
    static const PatternStep steps[] = {Wait(16), Play(5, 0, 0, 0, 255)};
    CPattern* pattern = MakePattern(steps, 2);
    AddSoundPattern(pattern);
    UpdateSoundPatterns();
    EXPECT_EQ(pattern->currentStep, 1);  // step 0 read on the first tick
    for (int tick = 2; tick <= 32; ++tick) UpdateSoundPatterns();
    EXPECT_TRUE(audio.Plays().empty());
    UpdateSoundPatterns();  // tick 33
    EXPECT_EQ(PlayedIds(), std::vector<int>{5});
    EXPECT_EQ(pattern->currentStep, 2);
    EXPECT_EQ(pattern->currentSound, 5);
}

TEST_F(SoundPatternTest, LoudnessFallsWithDistance) {
    struct Case {
        // Loudness is 192 less the whole part of distance / 8, and not below 0. (-1000, 1000) is
        // 1414 away, 1414 / 8 gives 176, and 192 - 176 = 16. In the last case the squares add up
        // to 20,000,000,000, more than 32 bits hold.
        std::int32_t dx, dy, loudness;
    } cases[] = {{0, 0, 192},     {3, 4, 192},      {8, 0, 191},     {1535, 0, 1},
                 {0, -1536, 0},   {1600, 0, 0},     {-1000, 1000, 16}, {100000, 100000, 0}};
    for (const Case& c : cases) EXPECT_EQ(PatternLoudness(c.dx, c.dy), c.loudness) << c.dx << "," << c.dy;
}

TEST_F(SoundPatternTest, DistantPatternStepsSilentlyUntilTheViewComes) {
    // Plays one of ids 1..3 every unit, for ever.
    static const PatternStep steps[] = {Play(1, 2, 3, 3, 1), Jump(0)};
    CPattern* pattern = MakePattern(steps, 1, 5000, 100);
    AddSoundPattern(pattern);
    const std::uint64_t before = GetPatternList().Random().GetState();
    for (int tick = 0; tick < 10; ++tick) UpdateSoundPatterns();
    EXPECT_TRUE(audio.Plays().empty());
    EXPECT_NE(GetPatternList().Random().GetState(), before);  // the choices were still made
    EXPECT_GE(pattern->currentSound, 1);
    EXPECT_LE(pattern->currentSound, 3);

    SetSoundPatternListener(5000 - 1600, 100);  // 1,600 pixels: still silent
    UpdateSoundPatterns();
    EXPECT_TRUE(audio.Plays().empty());
    // The offset (300, 300) is 424 away, which gives a loudness of 192 - 53 = 139; being above 0
    // is enough to be heard.
    SetSoundPatternListener(5000 + 300, 400);  // scrolled to it
    UpdateSoundPatterns();
    ASSERT_EQ(audio.Plays().size(), 1u);
    EXPECT_EQ(audio.Plays()[0].serial, pattern->currentSound);
    EXPECT_EQ(audio.Plays()[0].volume, 0);  // effects play at the master volume
}

TEST_F(SoundPatternTest, PatternWithoutPositionPlaysStepsWithVolume) {
    static const PatternStep steps[] = {Play(1, 0, 0, 0, 1, 0), Play(2, 0, 0, 0, 1, 9), Jump(0)};
    AddSoundPattern(MakePattern(steps, 1));
    // Each play step takes one tick, so ids 1 and 2 alternate over the four ticks, and only id 2
    // has a volume.
    for (int tick = 0; tick < 4; ++tick) UpdateSoundPatterns();
    EXPECT_EQ(PlayedIds(), (std::vector<int>{2, 2}));
}

TEST_F(SoundPatternTest, AddingTwiceKeepsOneEntryAndRemovedPatternsStop) {
    static const PatternStep steps[] = {Play(4, 0, 0, 0, 1), Jump(0)};
    CPattern* pattern = MakePattern(steps, 1);
    AddSoundPattern(pattern);
    AddSoundPattern(pattern);
    EXPECT_EQ(GetPatternList().GetCount(), 1);
    UpdateSoundPatterns();
    EXPECT_EQ(audio.Plays().size(), 1u);
    RemoveSoundPattern(pattern);
    UpdateSoundPatterns();
    EXPECT_EQ(audio.Plays().size(), 1u);
    // The creator restarts it and adds it again.
    pattern->Restart();
    AddSoundPattern(pattern);
    UpdateSoundPatterns();
    EXPECT_EQ(audio.Plays().size(), 2u);
}

TEST_F(SoundPatternTest, FinishedPatternsLeaveTheListAndBadLoopsDoNotHang) {
    // The first two patterns and jumpsOut finish in three ways: an end step, running past the last
    // step and a jump outside the array. The other two never reach a wait, so only the step limit
    // ends their tick.
    static const PatternStep ends[] = {Play(1, 0, 0, 0, 0), End()};
    static const PatternStep runsOff[] = {Play(2, 0, 0, 0, 0)};
    static const PatternStep spins[] = {Jump(0)};
    static const PatternStep playsWithoutWaiting[] = {Play(3, 0, 0, 0, 0), Jump(0)};
    static const PatternStep jumpsOut[] = {Jump(200)};
    AddSoundPattern(MakePattern(ends, 1));
    AddSoundPattern(MakePattern(runsOff, 1));
    AddSoundPattern(MakePattern(jumpsOut, 1));
    CPattern* spinning = MakePattern(spins, 1);
    CPattern* noisy = MakePattern(playsWithoutWaiting, 1);
    AddSoundPattern(spinning);
    AddSoundPattern(noisy);
    UpdateSoundPatterns();
    EXPECT_EQ(GetPatternList().GetCount(), 2);  // the three that finished are gone (and deleted)
    EXPECT_TRUE(GetPatternList().Contains(spinning));
    EXPECT_TRUE(GetPatternList().Contains(noisy));
    auto ids = PlayedIds();
    std::size_t noisyPlays = static_cast<std::size_t>(std::count(ids.begin(), ids.end(), 3));
    // Every second step of this pattern is a jump, so half of the limit is plays.
    EXPECT_EQ(noisyPlays, static_cast<std::size_t>(CPatternList::kMaxStepsPerTick / 2));
    // They rest a unit, then go on.
    EXPECT_EQ(spinning->wait, 1);
    UpdateSoundPatterns();
    EXPECT_EQ(GetPatternList().GetCount(), 2);
}

TEST_F(SoundPatternTest, TimerThreadStepsWhileTheMainThreadChangesTheList) {
    static const PatternStep loop[] = {Play(1, 2, 3, 3, 1), Wait(2), Jump(0)};
    static const PatternStep once[] = {Play(4, 0, 0, 0, 1), End()};
    std::atomic<bool> running{true};
    std::atomic<int> ticks{0};
    std::thread timer([&] {
        while (running.load()) {
            UpdateSoundPatterns();
            ticks.fetch_add(1);
        }
    });

    std::vector<CPattern*> owned;
    for (int i = 0; i < 8; ++i) owned.push_back(MakePattern(loop, 1 + i % 3, i * 10, 0));
    for (int round = 0; round < 300; ++round) {
        // A pattern is taken out of the list before Restart touches it, because the timer thread
        // may be stepping whatever is in the list.
        CPattern* pattern = owned[round % owned.size()];
        RemoveSoundPattern(pattern);
        pattern->Restart();
        AddSoundPattern(pattern);
        AddSoundPattern(MakePattern(once, 1));  // deleted by the list when it ends
        if (round % 100 == 50) CreateSoundDevice();  // re-initialisation replaces the device
        if (round % 7 == 0) std::this_thread::yield();
    }
    while (ticks.load() < 200) std::this_thread::yield();
    running.store(false);
    // The thread is joined before the patterns are deleted and before the atomics it refers to go
    // out of scope.
    timer.join();

    for (CPattern* pattern : owned) {
        RemoveSoundPattern(pattern);
        delete pattern;
    }
    EXPECT_GE(ticks.load(), 200);
}

}  // namespace
