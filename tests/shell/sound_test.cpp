/*
 * Checks the WAV parser and the sound device against small WAV files built in memory. Byte helpers
 * assemble chunks and wrap them in a RIFF header, so a test can misstate a size or a format on
 * purpose. The parser tests pass these bytes straight to ParseWav. The device tests write them to
 * a data folder, load them by id and read back what the recording audio was told to play. The
 * fixture attaches the dialog before a test creates the device and destroys the device before
 * detaching it.
 */
#include "shell/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/dialog.h"
#include "shell/media_random.h"
#include "support/data_folder.h"
#include "support/recording_audio.h"

namespace {

// Little-endian byte building for WAV fixtures.
struct Bytes {
    std::string data;
    // Takes exactly four characters, so "fmt " needs its trailing space. The comma expression
    // returns *this, which lets the calls be chained.
    Bytes& Tag(const char* four) { return data.append(four, 4), *this; }
    Bytes& U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) data += static_cast<char>(v >> (8 * i) & 0xFF);
        return *this;
    }
    Bytes& U16(std::uint16_t v) {
        data += static_cast<char>(v & 0xFF);
        data += static_cast<char>(v >> 8);
        return *this;
    }
    Bytes& Raw(const std::string& more) { return data += more, *this; }
};

// Makes a 24-byte chunk: 8 bytes of header and a 16-byte body with format tag 1, PCM. Align and
// byte rate are derived: 2 channels of 8 bits at 44100 give an align of 2 and 88200 bytes per
// second.
std::string FmtChunk(std::uint16_t channels = 1, std::uint32_t rate = 22050, std::uint16_t bits = 16) {
    Bytes b;
    std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    b.Tag("fmt ").U32(16).U16(1).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
    return b.data;
}

// Adds no pad byte, so the samples need an even length for a following chunk to start where RIFF
// expects it.
std::string DataChunk(const std::string& samples) {
    return Bytes().Tag("data").U32(static_cast<std::uint32_t>(samples.size())).Raw(samples).data;
}

// A RIFF WAVE file around the given chunks (the RIFF size counts them).
std::string Riff(const std::string& chunks) {
    return Bytes().Tag("RIFF").U32(static_cast<std::uint32_t>(4 + chunks.size())).Tag("WAVE").Raw(chunks).data;
}

std::string SimpleWav() { return Riff(FmtChunk() + DataChunk(std::string(40, '\x10'))); }

bool Parse(const std::string& file, WavContents& wav, const char** problem = nullptr) {
    return ParseWav(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), wav, problem);
}

TEST(ParseWav, FindsFormatAndDataInAnyOrder) {
    const std::string samples(40, '\x22');
    // The declared size is 5; the sixth byte is the RIFF pad, which the size leaves out. A parser
    // that stepped on by 5 would read the next tag one byte early.
    const std::string list = Bytes().Tag("LIST").U32(5).Raw("abcde").Raw(std::string(1, '\0')).data;
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"plain", Riff(FmtChunk() + DataChunk(samples))},
        {"other chunk between, odd size padded", Riff(FmtChunk() + list + DataChunk(samples))},
        {"data before fmt", Riff(DataChunk(samples) + FmtChunk())},
        {"a second fmt is ignored", Riff(FmtChunk(1, 22050, 16) + FmtChunk(2, 8000, 8) + DataChunk(samples))},
    };
    for (const Case& c : cases) {
        WavContents wav;
        ASSERT_TRUE(Parse(c.file, wav)) << c.name;
        EXPECT_EQ(wav.format.formatTag, 1) << c.name;
        EXPECT_EQ(wav.format.channels, 1) << c.name;
        EXPECT_EQ(wav.format.samplesPerSecond, 22050u) << c.name;
        EXPECT_EQ(wav.format.bitsPerSample, 16) << c.name;
        ASSERT_EQ(wav.size, samples.size()) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(wav.data), wav.size), samples) << c.name;
    }
}

TEST(ParseWav, RefusesDamagedFilesWithoutReadingPastThem) {
    std::string good = SimpleWav();
    std::string dataTooLong = Riff(FmtChunk() + Bytes().Tag("data").U32(4000).Raw("abcd").data);
    std::string riffTooLong = good;
    // The true size is 76 (0x4C); the new low byte makes it 127.
    riffTooLong[4] = '\x7F';  // the RIFF size claims more chunks than the file holds
    std::string shortFmt = Riff(Bytes().Tag("fmt ").U32(12).Raw(std::string(12, '\1')).data +
                                DataChunk("abcd"));
    // The body of this chunk starts at offset 20, and 20 + 0xFFFFFFF0 wraps to 4 in 32-bit
    // arithmetic. A bounds check on that sum would accept the chunk.
    std::string hugeChunk = Riff(Bytes().Tag("junk").U32(0xFFFFFFF0u).data + FmtChunk());
    struct Case {
        const char* name;
        std::string file;
        const char* problem;
    } cases[] = {
        {"empty", "", "is not a RIFF WAVE file"},
        {"not RIFF", "RIFX" + good.substr(4), "is not a RIFF WAVE file"},
        {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), "is not a RIFF WAVE file"},
        {"data chunk past the end", dataTooLong, "has a chunk that runs past the end of the file"},
        {"chunk size near 4 GiB", hugeChunk, "has a chunk that runs past the end of the file"},
        {"fmt shorter than 14", shortFmt, "has a \"fmt \" chunk shorter than 14 bytes"},
        {"no data", Riff(FmtChunk()), "has no \"data\" chunk"},
        {"no fmt", Riff(DataChunk("abcd")), "has no \"fmt \" chunk"},
        {"truncated header", good.substr(0, 12 + 6), "has a chunk that runs past the end of the file"},
    };
    // The truncated header case keeps 18 bytes: the RIFF header, the "fmt " tag and two of the
    // four size bytes. It fails unless the parser checks for a whole chunk header before reading
    // the size.
    for (const Case& c : cases) {
        // A copy of exactly the file's bytes, so that ASan sees any read past it.
        std::vector<std::uint8_t> bytes(c.file.begin(), c.file.end());
        WavContents wav;
        const char* problem = nullptr;
        EXPECT_FALSE(ParseWav(bytes.data(), bytes.size(), wav, &problem)) << c.name;
        EXPECT_STREQ(problem, c.problem) << c.name;
    }
    // A RIFF size larger than the file is fine while the chunks are whole.
    WavContents wav;
    EXPECT_TRUE(Parse(riffTooLong, wav));
}

// Tests create the device themselves, after SetUp has attached the dialog and written two playable
// files. TearDown runs before the members are destroyed, so the device goes away while the
// fixture's audio and dialog still exist.
class SoundDeviceTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        data.Write("sfx/wave/a.wav", SimpleWav());
        data.Write("sfx/wave/b.wav", Riff(FmtChunk(2, 44100, 8) + DataChunk(std::string(64, '\x80'))));
    }
    void TearDown() override {
        DestroySoundDevice();
        platform::SetDialog(nullptr);
    }

    // The last Play of the recording.
    test::RecordedPlay LastPlay() const {
        auto plays = audio.Plays();
        EXPECT_FALSE(plays.empty());
        return plays.empty() ? test::RecordedPlay{} : plays.back();
    }

    platform::NonInteractiveDialog dialog;
    test::RecordingAudio audio;
};

// The device scale runs from -10000 (silent) to 0 (full), so a volume is passed on as volume -
// 10000. The master volume is given in percent and kept in hundredths: 50 becomes 5000, and an
// effect then plays at -5000.
TEST_F(SoundDeviceTest, VolumesReachTheDeviceInHundredthsOfDecibels) {
    CDirectSound& sound = *CreateSoundDevice();
    ASSERT_TRUE(sound.Load(0, "sfx\\wave\\a.wav", false));

    sound.SetMasterVolume(50);
    EXPECT_EQ(sound.GetMasterVolume(), 5000);
    sound.PlayEffect(0);
    EXPECT_EQ(LastPlay().volume, -5000);
    EXPECT_EQ(LastPlay().pan, 128);

    struct Case {
        std::int32_t volume;
        std::int32_t device;
    } cases[] = {{12000, 0}, {-5, -10000}, {10000, 0}, {0, -10000}, {7500, -2500}};
    // Volumes are clamped to 0..10000 before the shift: 12000 gives 0 and -5 gives -10000. The
    // master volume is still 50 here, yet 10000 reaches the device as 0, so SetVolume sets the
    // level outright instead of scaling it.
    for (const Case& c : cases) {
        sound.SetVolume(0, c.volume);
        EXPECT_EQ(audio.Buffers()[0].volume, c.device) << c.volume;
    }

    sound.Play(0, true, 9000, -3000);
    EXPECT_EQ(LastPlay().volume, -1000);
    EXPECT_EQ(LastPlay().pan, -3000);
    EXPECT_TRUE(LastPlay().loop);
    sound.SetPan(0, 20000);
    sound.SetFrequency(0, 50);
    EXPECT_EQ(audio.Buffers()[0].pan, 10000);
    EXPECT_EQ(audio.Buffers()[0].frequency, 100);

    // The master volume reaches every loaded buffer at once.
    sound.SetMasterVolume(100);
    EXPECT_EQ(audio.Buffers()[0].volume, 0);
    sound.SetMasterVolume(250);  // the options record holds 0..100
    EXPECT_EQ(sound.GetMasterVolume(), 10000);
}

TEST_F(SoundDeviceTest, SlotWithoutCopiesRestartsItsOneBuffer) {
    CDirectSound& sound = *CreateSoundDevice();
    ASSERT_TRUE(sound.Load(5, "sfx\\wave\\a.wav", false));
    sound.Play(5, false, 10000, 0);
    sound.SetVolume(5, 10000);
    sound.Play(5, false, 10000, 0);
    auto buffers = audio.Buffers();
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].plays, 2);
    EXPECT_EQ(buffers[0].position, 0u);
    EXPECT_TRUE(sound.IsPlaying(5));
    sound.Stop(5);
    EXPECT_FALSE(sound.IsPlaying(5));
}

// Loading with true makes 64 copies with a buffer each. A play takes the lowest copy that is not
// sounding and falls back to copy 0 when none is free.
TEST_F(SoundDeviceTest, SixtyFifthOverlappingPlayRestartsCopyZero) {
    CDirectSound& sound = *CreateSoundDevice();
    ASSERT_TRUE(sound.Load(3, "sfx\\wave\\a.wav", true));
    ASSERT_EQ(audio.Buffers().size(), 64u);
    for (int i = 0; i < 64; ++i) sound.PlayEffect(3);
    auto plays = audio.Plays();
    ASSERT_EQ(plays.size(), 64u);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(plays[i].serial, i);
    sound.PlayEffect(3);  // all 64 still sound
    EXPECT_EQ(LastPlay().serial, 0);

    // Copies whose sound has ended are free again.
    audio.EndAllSounds();
    sound.Play(3, true, 10000, 0);
    sound.PlayEffect(3);
    // Entries 0 to 64 are the 65 plays above. The looping play keeps copy 0 busy, so the next
    // effect moves on to copy 1.
    EXPECT_EQ(audio.Plays()[65].serial, 0);
    EXPECT_EQ(audio.Plays()[66].serial, 1);
}

TEST_F(SoundDeviceTest, PauseAndResumeKeepLoopingCopies) {
    CDirectSound& sound = *CreateSoundDevice();
    ASSERT_TRUE(sound.Load(1, "sfx\\wave\\a.wav", true));
    sound.Play(1, true, 10000, 0);   // copy 0 loops
    sound.Play(1, false, 10000, 0);  // copy 1
    audio.EndAllSounds();            // copy 1 has ended by itself
    // EndAllSounds leaves looping buffers running, so copy 0 is the one still sounding here.
    // Resume has to restart it with its loop flag and must not revive copy 1, which had ended
    // before the pause.
    sound.Pause(1);
    EXPECT_FALSE(sound.IsPlaying(1));
    audio.ClearPlays();
    sound.Resume(1);
    auto plays = audio.Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].serial, 0);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_TRUE(sound.IsPlaying(1));
}

// Three loads cause two file reads, because the second id reuses what was read for the first. Both
// ids still get their own slot and buffer, so stopping 10 leaves 11 playing. Slots are numbered in
// load order, whatever the id.
TEST_F(SoundDeviceTest, SamePathUnderTwoIdsIsReadOnce) {
    CDirectSound& sound = *CreateSoundDevice();
    ASSERT_TRUE(sound.Load(10, "sfx\\wave\\a.wav", false));
    ASSERT_TRUE(sound.Load(11, "sfx\\wave\\a.wav", false));
    ASSERT_TRUE(sound.Load(12, "sfx\\wave\\b.wav", false));
    EXPECT_EQ(audio.BuffersRead(), 2);
    EXPECT_EQ(sound.GetSlotOfId(10), 0);
    EXPECT_EQ(sound.GetSlotOfId(11), 1);
    EXPECT_EQ(sound.GetSlotOfId(12), 2);
    EXPECT_STREQ(sound.GetSlotName(1), "sfx\\wave\\a.wav");
    EXPECT_STREQ(sound.GetSlotName(3), "empty");
    sound.PlayEffect(10);
    sound.PlayEffect(11);
    auto plays = audio.Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NE(plays[0].serial, plays[1].serial);
    sound.Stop(10);
    EXPECT_FALSE(sound.IsPlaying(10));
    EXPECT_TRUE(sound.IsPlaying(11));
}

TEST_F(SoundDeviceTest, BadFilesAndIdsLeaveTheSlotSilent) {
    data.Write("sfx/wave/broken.wav", Riff(FmtChunk() + Bytes().Tag("data").U32(999999).Raw("xy").data));
    // A well-formed chunk with format tag 2 and 4 bits per sample: it passes the chunk checks and
    // is refused for its format.
    data.Write("sfx/wave/adpcm.wav", Riff(Bytes().Tag("fmt ").U32(16).U16(2).U16(1).U32(22050)
                                               .U32(11025).U16(256).U16(4).data + DataChunk("abcd")));
    data.StartModLog();
    CDirectSound& sound = *CreateSoundDevice();
    EXPECT_FALSE(sound.Load(0, "sfx\\wave\\broken.wav", false));
    EXPECT_FALSE(sound.Load(1, "sfx\\wave\\missing.wav", false));
    EXPECT_FALSE(sound.Load(2, "sfx\\wave\\adpcm.wav", false));
    EXPECT_FALSE(sound.Load(256, "sfx\\wave\\a.wav", false));
    EXPECT_FALSE(sound.Load(-1, "sfx\\wave\\a.wav", false));
    // Failed loads take no slot: the next good one gets slot 0.
    ASSERT_TRUE(sound.Load(3, "sfx\\wave\\a.wav", false));
    EXPECT_EQ(sound.GetSlotOfId(3), 0);
    // Id 3 sits in slot 0. If ids were mistaken for slot numbers, PlayEffect(0) would sound and
    // the check for an empty recording would fail.
    for (std::int32_t id : {0, 1, 2, 4, 255, 256, -1, 100000}) {
        sound.PlayEffect(id);
        sound.Stop(id);
        sound.Pause(id);
        sound.Resume(id);
        sound.SetVolume(id, 5000);
        sound.Release(id);
        EXPECT_FALSE(sound.IsPlaying(id)) << id;
    }
    EXPECT_TRUE(audio.Plays().empty());
    std::string log = data.TakeModLog();
    EXPECT_NE(log.find("sfx\\wave\\broken.wav has a chunk that runs past the end of the file"), std::string::npos) << log;
    EXPECT_NE(log.find("sfx\\wave\\missing.wav was not found"), std::string::npos) << log;
    EXPECT_NE(log.find("sfx\\wave\\adpcm.wav: its sound format cannot be played"), std::string::npos) << log;
    EXPECT_NE(log.find("sound id 256"), std::string::npos) << log;
}

TEST_F(SoundDeviceTest, SlotTableEndsAt128Loads) {
    data.StartModLog();
    CDirectSound& sound = *CreateSoundDevice();
    // Slots are used up per load, not per file: one path under 128 ids fills the table.
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(sound.Load(i, "sfx\\wave\\a.wav", false)) << i;
    EXPECT_FALSE(sound.Load(200, "sfx\\wave\\a.wav", false));
    EXPECT_EQ(sound.GetSlotOfId(200), -1);
    EXPECT_NE(data.TakeModLog().find("no free sound slot"), std::string::npos);
    // Released slots keep their name but are read again.
    sound.Release(0);
    sound.PlayEffect(0);
    EXPECT_TRUE(audio.Plays().empty());
}

TEST_F(SoundDeviceTest, WithoutDeviceEveryLoadFailsAfterOneBox) {
    test::RecordingAudio silent(false);
    CDirectSound& sound = *CreateSoundDevice();
    EXPECT_FALSE(sound.HasDevice());
    EXPECT_FALSE(sound.Load(0, "sfx\\wave\\a.wav", false));
    EXPECT_FALSE(sound.Load(1, "sfx\\wave\\b.wav", false));
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_EQ(dialog.LastTitle(), "ERROR_SOUND_NAME");
    sound.PlayEffect(0);
    EXPECT_FALSE(sound.IsPlaying(0));
}

TEST_F(SoundDeviceTest, OneOfChoicesDrawTheMediaGeneratorOnly) {
    CDirectSound& sound = *CreateSoundDevice();
    for (int id = 0; id < 5; ++id) ASSERT_TRUE(sound.Load(id, "sfx\\wave\\a.wav", false));
    SeedGameRandom(77);
    const std::uint64_t game = GameRandom().GetState();
    for (int round = 0; round < 20; ++round) {
        // A copy of the generator, not a reference. One step on, it holds the state that a single
        // draw must leave behind, so a second draw or none at all would fail.
        XorShiftRandom expected = MediaRandom();
        expected.Next();
        audio.ClearPlays();
        sound.PlayOneOf3(2, 3, 4);
        EXPECT_EQ(MediaRandom().GetState(), expected.GetState());
        ASSERT_EQ(audio.Plays().size(), 1u);
        // Ids 0 to 4 were loaded in order with one buffer each, so the serial equals the id.
        int serial = audio.Plays()[0].serial;
        EXPECT_TRUE(serial >= 2 && serial <= 4) << serial;
    }
    sound.PlayOneOf2(0, 1);
    sound.PlayOneOf4(0, 1, 2, 3);
    sound.PlayOneOf5(0, 1, 2, 3, 4);
    EXPECT_EQ(GameRandom().GetState(), game);
}

}  // namespace
