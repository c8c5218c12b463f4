// The sample world's sounds, music and intro movie, played through the real
// decoders, and the intro movie's player.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/file.h"
#include "media_encoders.h"
#include "platform/audio.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/movie.h"
#include "shell/intro_movie.h"
#include "shell/song.h"
#include "shell/sound.h"
#include "support/data_folder.h"
#include "support/recording_audio.h"
#include "worldgen.h"

namespace {

// Loads, plays and decodes the sample world's sounds, music and intro movie, then drives the intro
// player with small movies encoded on the spot. The first fixture copies the whole world and uses
// the game's sound device and music player. The second writes its own avi/zovedav.avi, and a fake
// screen records where each frame was placed and can stop the playback. The device, the music
// player and the intro movie are shared globals, so the fixtures release them after each test.
std::vector<std::string> ReadLines(const char* path) {
    std::vector<std::string> lines;
    CFile file;
    // Open returns true on failure, so a file that cannot be opened gives an empty list.
    if (file.Open(path)) return lines;
    char line[256];
    for (;;) {
        file.ReadLine(line, sizeof line);
        // The line is kept before the error flag is looked at, so a last line without a line break
        // is not lost. Blank lines are dropped.
        if (line[0] != '\0') lines.push_back(line);
        if (file.TakeErrorFlag()) break;
    }
    return lines;
}

class SampleWorldMediaTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        data.CopySampleWorld();
        platform::SetDataRoot(data.Root());
    }
    // The music player goes before the sound device. Both calls also run after the movie test,
    // which creates neither, so they have to accept that there is nothing to release.
    void TearDown() override {
        DeleteMusicPlayer();
        DestroySoundDevice();
        platform::SetDialog(nullptr);
    }
    platform::NonInteractiveDialog dialog;
};

TEST_F(SampleWorldMediaTest, EverySoundLoadsIntoItsSlot) {
    // Constructed before the sound device, so the recording audio is in place when the device is
    // created.
    test::RecordingAudio audio;
    data.StartModLog();
    CDirectSound& sound = *CreateSoundDevice();
    int id = 0;
    for (const std::string& file : platform::ListDataFolder("sfx\\wave")) {
        std::string path = "sfx\\wave\\" + file;
        // Slots are handed out in listing order from 0, so 60 files fill slots 0 to 59 and no slot
        // is loaded twice.
        EXPECT_TRUE(sound.Load(id++, path.c_str(), false)) << path;
    }
    // An exact count also catches an empty folder, for which the loop would pass without loading
    // anything.
    EXPECT_EQ(id, 60);
    std::string log = data.TakeModLog();
    EXPECT_EQ(log.find("sound "), std::string::npos) << log;
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(SampleWorldMediaTest, EffectsAndMusicPlayOnTheRealBackEnd) {
    // SDL's dummy driver: the device runs in real time without a sound card.
    CDirectSound& sound = *CreateSoundDevice();
    ASSERT_TRUE(sound.HasDevice());
    ASSERT_TRUE(sound.Load(0, "sfx\\wave\\if_click.wav", false));
    sound.PlayEffect(0);
    EXPECT_TRUE(sound.IsPlaying(0));
    // The deadline turns a sound that never ends into a failed check instead of a hanging test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sound.IsPlaying(0) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(sound.IsPlaying(0)) << "a 60 ms click ends by itself";

    // Every track of every playlist exists and decodes.
    auto stream = platform::GetAudioBackend().OpenMusicStream();
    ASSERT_NE(stream, nullptr);
    int tracks = 0;
    for (const std::string& list : platform::ListDataFolder("music")) {
        // The length is tested first because size() is unsigned: for a name of 3 characters,
        // size() - 4 would wrap to a huge value and substr would throw.
        if (list.size() < 4 || list.substr(list.size() - 4) != ".txt") continue;
        for (const std::string& track : ReadLines(("music\\" + list).c_str())) {
            // A playlist line is a bare track name; the folder and the extension are added here.
            auto file = platform::ResolveDataPath("music\\" + track + ".mp3");
            ASSERT_TRUE(file);
            EXPECT_TRUE(stream->Open(*file)) << track;
            ++tracks;
        }
    }
    EXPECT_GE(tracks, 4);
    // Closes the test's own stream before the music player is created.
    stream.reset();

    // The player is expected to start the default playlist on creation; no play call is made here.
    CSong* song = CreateMusicPlayer();
    EXPECT_EQ(song->GetState(), CDXMediaPlayer::kPlaying);
    EXPECT_EQ(song->GetPlaylistKey(), CSong::kDefaultPlaylist);
    EXPECT_EQ(song->GetPlaylist().GetCount(), 4);
}

TEST_F(SampleWorldMediaTest, IntroMovieDecodesEveryFrame) {
    auto file = platform::ResolveDataPath("avi\\zovedav.avi");
    ASSERT_TRUE(file);
    auto movie = platform::MovieDecoder::Open(*file);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->Width(), 320);
    EXPECT_EQ(movie->Height(), 240);
    platform::MovieFrame frame;
    double seconds = -1.0;
    // Starts below zero so that a first frame at 0 seconds passes the strictly increasing check.
    double last = -1.0;
    int frames = 0;
    while (movie->NextFrame(frame, seconds)) {
        EXPECT_GT(seconds, last);
        last = seconds;
        ++frames;
    }
    EXPECT_EQ(frames, 45);
    // Times count from 0 at 15 frames a second, so the last of 45 frames starts at 44 / 15, about
    // 2.933 seconds.
    EXPECT_NEAR(last, 44.0 / 15.0, 1e-6);
    // frame still holds the last picture, because the call that returned false is expected to
    // leave it alone.
    EXPECT_EQ(frame.width, 320);
    // The pitch equals the width, so it counts pixels and the rows have no padding.
    EXPECT_EQ(frame.pitch, 320);
    // The last picture: a light sky above a dark sea.
    EXPECT_GT(frame.At(10, 10) >> 11, frame.At(10, 230) >> 11);
}

// A screen that notes the frames it was given; its pump can stop the movie.
class FakeScreen : public IntroMovieScreen {
public:
    FakeScreen(std::int32_t w, std::int32_t h) : width(w), height(h) {}
    std::int32_t Width() const override { return width; }
    std::int32_t Height() const override { return height; }
    // Notes only the place and size. The frame belongs to the caller, so no reference to it is
    // kept.
    void ShowMovieFrame(const platform::MovieFrame& frame, std::int32_t left, std::int32_t top) override {
        shown.push_back({left, top, frame.width, frame.height});
    }
    void PumpMessage() override {
        // A click on the given pass: the window procedure stops the movie.
        if (++pumps == clickOnPump) StopMovie(GetIntroMovie());
    }

    // left and top are signed because a movie larger than the screen starts outside it.
    struct Shown {
        std::int32_t left, top, width, height;
    };
    std::int32_t width, height;
    std::vector<Shown> shown;
    int pumps = 0;
    // pumps is raised before it is compared and so starts at 1; the default of -1 therefore means
    // no click.
    int clickOnPump = -1;
};

class IntroMovieTest : public test::DataFolderTest {
protected:
    void SetUp() override { CreateIntroMovie(); }
    void TearDown() override {
        // The fake screens are locals of the test bodies and are gone by now, so the pointer is
        // cleared before the movie is released.
        SetIntroMovieScreen(nullptr);
        ReleaseIntroMovie(GetIntroMovie());
    }
    void WriteMovie(int width, int height, int frames) {
        std::string movie = worldgen::EncodeMovie(width, height, frames, 50, 3);
        // An empty string means the encoder failed. The ASSERT leaves this helper without writing
        // a file, but not the calling test.
        ASSERT_FALSE(movie.empty());
        data.Write("avi/zovedav.avi", movie);
    }
};

TEST_F(IntroMovieTest, PlaysCentredUntilItEnds) {
    WriteMovie(64, 48, 6);
    // The place is half the difference of the sizes: (800 - 64) / 2 is 368 and (600 - 48) / 2 is
    // 276. On the 32 by 20 screen it turns negative: (32 - 64) / 2 is -16 and (20 - 48) / 2 is
    // -14.
    struct Case {
        std::int32_t screenWidth, screenHeight, left, top;
    } cases[] = {{800, 600, 368, 276}, {64, 48, 0, 0}, {32, 20, -16, -14}};
    for (const Case& c : cases) {
        FakeScreen screen(c.screenWidth, c.screenHeight);
        SetIntroMovieScreen(&screen);
        // A missing movie also returns 0, so the count of shown frames below is what proves that
        // it played.
        EXPECT_EQ(PlayIntroMovie(), 0);
        EXPECT_FALSE(IsMoviePlaying());
        ASSERT_EQ(screen.shown.size(), 6u);
        for (const auto& shown : screen.shown) {
            EXPECT_EQ(shown.left, c.left);
            EXPECT_EQ(shown.top, c.top);
            EXPECT_EQ(shown.width, 64);
        }
        // The target's right and bottom edges lie one past the last pixel: 368 + 64 is 432 in the
        // first case.
        EXPECT_EQ(GetIntroMovie().target.right, c.left + 64);
        EXPECT_EQ(GetIntroMovie().target.bottom, c.top + 48);
    }
    // Without a screen it plays off screen and ends the same way.
    SetIntroMovieScreen(nullptr);
    EXPECT_EQ(PlayIntroMovie(), 0);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(GetIntroMovie().picture.width, 64);
}

TEST_F(IntroMovieTest, AClickStopsIt) {
    WriteMovie(64, 48, 40);
    FakeScreen screen(800, 600);
    screen.clickOnPump = 3;
    SetIntroMovieScreen(&screen);
    PlayIntroMovie();
    EXPECT_FALSE(IsMoviePlaying());
    // Two frames were shown before the third pump, and none of the remaining 38 may follow the
    // stop.
    EXPECT_EQ(screen.shown.size(), 2u);
    EXPECT_EQ(GetIntroMovie().stream, nullptr);
    // Stopping twice has to be harmless, and a step after the stop must report that there is
    // nothing left to play.
    EXPECT_TRUE(StopMovie(GetIntroMovie()));  // not playing any more
    EXPECT_FALSE(StepMovie(GetIntroMovie()));
}

TEST_F(IntroMovieTest, MissingOrDamagedMovieIsSkipped) {
    FakeScreen screen(800, 600);
    SetIntroMovieScreen(&screen);
    // The null entry stands for no file at all; its pass removes the file that the pass before it
    // wrote.
    const char* cases[] = {"", "RIFF\x10\0\0\0AVI LIST garbage", nullptr};
    for (const char* contents : cases) {
        if (contents != nullptr)
            data.Write("avi/zovedav.avi", contents);
        else
            std::filesystem::remove(data.Root() / "avi" / "zovedav.avi");
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(PlayIntroMovie(), 0);
        // A movie that cannot be played must be given up quickly and not waited for.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(IsMoviePlaying());
        // One screen serves all the cases, so a frame shown in an earlier pass would still be
        // found here.
        EXPECT_TRUE(screen.shown.empty());
    }
}

}  // namespace
