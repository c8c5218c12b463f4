/*
 * Covers the game's music: which playlist is chosen, when the next track starts, what becomes of
 * tracks that cannot be played, and the states of the media player underneath. Playlists and
 * tracks are small files in a data folder, and a recording audio object reports which files were
 * opened, the volume and the playing state. CreateMusicPlayer loads a playlist and starts a track;
 * PollMusic moves on once audio.EndTrack has ended it. The running game, the date, the player's
 * country, the mod folder and the settings are global inputs to the choice.
 */
#include "shell/song.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "core/game_date.h"
#include "core/mod_file.h"
#include "core/timer.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "game/game.h"
#include "shell/media_random.h"
#include "shell/shell_settings.h"
#include "support/data_folder.h"
#include "support/recording_audio.h"
#include "ui/player.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    // The sizes are compared first because the subtraction would wrap round for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> Names(CList<std::string>& list) {
    std::vector<std::string> names;
    list.ForEach([&names](const std::string& name) { names.push_back(name); });
    return names;
}

// TearDown runs before the members are destroyed, so the music player is gone before the audio
// object it plays through. The config record and the date are global and get fresh values.
class SongTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        ResetShellSettings();
        GetConfigRecord() = ConfigRecord{};
    }
    void TearDown() override {
        DeleteMusicPlayer();
        ResetCountryTags();
        SetCurrentDate(GameDate{});
    }

    // A playlist holding one track named after the playlist, and that track.
    void WritePlaylist(const std::string& name) {
        std::string track = "track_" + name;
        data.Write("music/" + name + ".txt", track + "\r\n");
        // The content is not decoded, but it must not be empty: an empty file is how a later test
        // makes a track the player refuses.
        data.Write("music/" + track + ".mp3", "not really an mp3");
    }
    std::string LastTrack() const {
        // With nothing opened, the empty string makes an EndsWith check fail instead of calling
        // back() on an empty vector.
        auto tracks = audio.TracksOpened();
        return tracks.empty() ? "" : tracks.back();
    }

    test::RecordingAudio audio;
};

TEST(MusicVolume, SettingsBecomeHundredthsOfDecibels) {
    struct Case {
        // From 5 to 100 the result is (setting - 100) * 20, so 50 gives -1000 and 5 gives -1900.
        // Below 5 it drops straight to the floor of -10000, and above 100 it stays at 0.
        std::int32_t setting, device;
    } cases[] = {{4, -10000}, {5, -1900}, {100, 0}, {0, -10000}, {-3, -10000}, {50, -1000}, {150, 0}};
    for (const Case& c : cases) EXPECT_EQ(MusicVolumeToDevice(c.setting), c.device) << c.setting;
}

TEST_F(SongTest, PlaylistKeepsLinesOfThreeCharactersOrMore) {
    // CR, LF and the pair of them each end a line, and the last line needs no ending. "a", "bb"
    // and the empty lines are too short, which leaves three names.
    data.Write("music/list.txt", "a\nbb\nccc\r\n\r\nlonger name\rlast");
    CSong song(nullptr);
    song.EmptyPlaylist();
    EXPECT_TRUE(song.LoadPlaylistFile("music\\list.txt"));
    EXPECT_EQ(Names(song.GetPlaylist()), (std::vector<std::string>{"ccc", "longer name", "last"}));
    EXPECT_FALSE(song.LoadPlaylistFile("music\\missing.txt"));
    EXPECT_EQ(song.GetPlaylist().GetCount(), 3);

    // A playlist is bounded: the lines beyond its limit are logged and skipped.
    std::string many;
    for (int i = 0; i < CSong::kMaxTracks + 10; ++i) many += "track" + std::to_string(i) + "\n";
    data.Write("music/many.txt", many);
    data.StartModLog();
    song.EmptyPlaylist();
    EXPECT_TRUE(song.LoadPlaylistFile("music\\many.txt"));
    EXPECT_EQ(song.GetPlaylist().GetCount(), CSong::kMaxTracks);
    EXPECT_NE(data.TakeModLog().find("music\\many.txt holds more than 4096 tracks"), std::string::npos);
}

TEST_F(SongTest, CenturyAndCountryChooseThePlaylist) {
    SetCountryTag(7, "ABC");
    // The order of preference is century with country, default with country, century alone, then
    // default. 1499 / 100 gives 14 and the player's country 7 has the tag "ABC", so "14-ABC" comes
    // first. Without a player the lists with a tag are passed over.
    struct Case {
        std::vector<std::string> files;
        bool withPlayer;
        const char* expected;
    } cases[] = {
        {{"14-ABC", "default-ABC", "14", "default"}, true, "track_14-ABC"},
        {{"default-ABC", "14", "default"}, true, "track_default-ABC"},
        {{"14", "default"}, true, "track_14"},
        {{"default"}, true, "track_default"},
        {{"14-ABC", "14", "default"}, false, "track_14"},
        {{"14-ABC", "default-ABC", "default"}, false, "track_default"},
    };
    for (const Case& c : cases) {
        // A folder for each case keeps the lists of earlier cases from being found.
        test::DataFolder folder;
        for (const std::string& name : c.files) {
            folder.Write("music/" + name + ".txt", "track_" + name + "\n");
            folder.Write("music/track_" + name + ".mp3", "x");
        }
        CKVGame game;
        game.SetRunning(true);
        GameDate date;
        date.Set(0, 0, 1499);
        SetCurrentDate(date);
        std::optional<CKVPlayer> player;
        if (c.withPlayer) player.emplace(7);
        CSong* song = CreateMusicPlayer();
        // The key is the century asked for, even in the cases where only a default list was found.
        EXPECT_EQ(song->GetPlaylistKey(), 14);
        EXPECT_TRUE(EndsWith(LastTrack(), "/music/" + std::string(c.expected) + ".mp3"))
            << c.expected << " but " << LastTrack();
        EXPECT_EQ(audio.MusicState(), "playing");
        // Deleted inside the loop, before the player, game and folder of this round go out of
        // scope.
        DeleteMusicPlayer();
    }
}

TEST_F(SongTest, NewCenturyAndLeavingTheGameChangeThePlaylist) {
    WritePlaylist("default");
    WritePlaylist("14");
    WritePlaylist("15");
    CSong* song = CreateMusicPlayer();
    EXPECT_EQ(song->GetPlaylistKey(), CSong::kDefaultPlaylist);
    EXPECT_TRUE(EndsWith(LastTrack(), "track_default.mp3")) << LastTrack();

    auto game = std::make_unique<CKVGame>();
    game->SetRunning(true);
    GameDate date;
    date.Set(29, 11, 1499);
    SetCurrentDate(date);
    // The track is ended before each poll, because the new playlist is to be taken up when the
    // next track is due. The year 1499 still gives century 14; 1500 gives 15.
    audio.EndTrack();
    PollMusic();
    EXPECT_TRUE(EndsWith(LastTrack(), "track_14.mp3")) << LastTrack();

    date.Set(0, 0, 1500);
    SetCurrentDate(date);
    audio.EndTrack();
    PollMusic();
    EXPECT_EQ(song->GetPlaylistKey(), 15);
    EXPECT_TRUE(EndsWith(LastTrack(), "track_15.mp3")) << LastTrack();

    game.reset();
    audio.EndTrack();
    PollMusic();
    EXPECT_EQ(song->GetPlaylistKey(), CSong::kDefaultPlaylist);
    EXPECT_TRUE(EndsWith(LastTrack(), "track_default.mp3")) << LastTrack();
}

TEST_F(SongTest, NextTrackStartsWhenOneEnds) {
    data.Write("music/default.txt", "one\ntwo\nthree\n");
    for (const char* track : {"one", "two", "three"}) data.Write(std::string("music/") + track + ".mp3", "x");
    GetConfigRecord().musicVolume = 60;
    CreateMusicPlayer();
    ASSERT_EQ(audio.TracksOpened().size(), 1u);
    // A setting of 60 gives (60 - 100) * 20 = -800.
    EXPECT_EQ(audio.MusicVolume(), -800);
    PollMusic();  // still playing: nothing new
    EXPECT_EQ(audio.TracksOpened().size(), 1u);
    // The next track is drawn at random, so the test accepts any of the three and relies on the
    // number of openings, which must grow by one per round.
    for (int i = 2; i <= 5; ++i) {
        audio.EndTrack();
        PollMusic();
        auto tracks = audio.TracksOpened();
        ASSERT_EQ(tracks.size(), static_cast<std::size_t>(i));
        EXPECT_TRUE(EndsWith(tracks.back(), "one.mp3") || EndsWith(tracks.back(), "two.mp3") ||
                    EndsWith(tracks.back(), "three.mp3"))
            << tracks.back();
        EXPECT_EQ(audio.MusicState(), "playing");
    }
}

TEST_F(SongTest, MissingTracksMusicOffAndModFolder) {
    // A track that does not exist is skipped; nothing plays.
    data.Write("music/default.txt", "absent\n");
    CreateMusicPlayer();
    EXPECT_TRUE(audio.TracksOpened().empty());
    PollMusic();
    EXPECT_TRUE(audio.TracksOpened().empty());

    // The mod's copy of a track is preferred.
    data.Write("music/default.txt", "song\n");
    data.Write("music/song.mp3", "base");
    // The mod has no playlist of its own here, so the list comes from the base folder and only the
    // track from the mod.
    data.Write("mods/mymod/music/song.mp3", "mod");
    set_mod_dir("mymod");
    CreateMusicPlayer();
    EXPECT_TRUE(EndsWith(LastTrack(), "mods/mymod/music/song.mp3")) << LastTrack();

    // Music off: nothing at all.
    set_mod_dir(nullptr);
    GetShellSettings().MusicOff = 1;
    std::size_t opened = audio.TracksOpened().size();
    CreateMusicPlayer();
    PollMusic();
    EXPECT_EQ(audio.TracksOpened().size(), opened);
    EXPECT_EQ(GetMusicPlayer()->GetPlaylistKey(), CSong::kNoPlaylist);
}

TEST_F(SongTest, RefusedTracksAreLoggedOnceAndABadPlaylistRests) {
    data.Write("music/default.txt", "absent\nbroken\ngood\n");
    data.Write("music/broken.mp3", "");  // the player cannot play it
    data.Write("music/good.mp3", "x");
    data.StartModLog();
    CSong* song = CreateMusicPlayer();
    // Different seeds vary the draws, so a bad track can come up before the good one.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SeedMediaRandom(seed);
        song->EmptyPlaylist();
        ASSERT_TRUE(song->LoadPlaylistFile("music\\default.txt"));
        song->Stop();
        song->LoadPlaylist();
        ASSERT_EQ(audio.MusicState(), "playing") << "the playlist moves on to a track that plays";
        EXPECT_TRUE(EndsWith(LastTrack(), "good.mp3")) << LastTrack();
    }
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("Music track \"absent\" not played: its file is not found."), std::string::npos) << log;
    EXPECT_NE(log.find("Music track \"broken\" not played: the player cannot play it."), std::string::npos) << log;

    data.Write("music/default.txt", "absent\nbroken\n");
    data.StartModLog();
    // Starting the player already meets the bad tracks. The 200 polls that follow must add no
    // openings, and the whole log may hold one line for each track and one notice of the rest.
    CreateMusicPlayer();
    const std::size_t opened = audio.TracksOpened().size();
    for (int frame = 0; frame < 200; ++frame) PollMusic();
    EXPECT_EQ(audio.TracksOpened().size(), opened) << "nothing is retried every frame";
    EXPECT_EQ(GetMusicPlayer()->GetRefusedCount(), 2u);
    const std::string resting = data.TakeModLog();
    EXPECT_EQ(test::CountOf(resting, "not played"), 2u) << resting;
    EXPECT_EQ(test::CountOf(resting, "the music rests"), 1u) << resting;
    EXPECT_NE(resting.find("\"broken\" not played: the player cannot play it."), std::string::npos) << resting;
}

// A full playlist of missing tracks, some listed twice, with one good track
// among them: every missing one is refused and logged once, and the good
// one plays, whatever the draws.
TEST_F(SongTest, AFullPlaylistOfMissingTracksIsRefusedOnceEach) {
    std::string list;
    // 4,095 lines share 500 names, so a name is listed eight or nine times. Refusals are counted
    // by name and not by line, hence the 500 below.
    for (int i = 0; i < CSong::kMaxTracks - 1; ++i) list += "absent" + std::to_string(i % 500) + "\n";
    list += "good\n";
    data.Write("music/default.txt", list);
    data.Write("music/good.mp3", "x");
    data.StartModLog();
    for (std::uint32_t seed : {1u, 77u}) {
        SeedMediaRandom(seed);
        CSong* song = CreateMusicPlayer();
        ASSERT_EQ(audio.MusicState(), "playing");
        EXPECT_TRUE(EndsWith(LastTrack(), "good.mp3")) << LastTrack();
        // The good track may be drawn before the missing ones have all been tried, so 500 is only
        // an upper bound here.
        EXPECT_LE(song->GetRefusedCount(), 500u);
    }
    data.TakeModLog();
    // Cuts the five characters of "good\n" off the end; good.mp3 still exists but is no longer
    // listed.
    data.Write("music/default.txt", list.substr(0, list.size() - 5));
    data.StartModLog();
    CSong* song = CreateMusicPlayer();
    EXPECT_EQ(song->GetRefusedCount(), 500u);
    const std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "not played"), 500u);
    EXPECT_EQ(test::CountOf(log, "the music rests"), 1u);
}

TEST_F(SongTest, MediaPlayerStates) {
    data.Write("music/t.mp3", "x");
    CDXMediaPlayer player(audio.OpenMusicStream());
    EXPECT_FALSE(player.Play(false));  // nothing opened
    EXPECT_TRUE(player.Stop());        // already stopped
    EXPECT_FALSE(player.OpenFile("..\\outside.mp3"));
    ASSERT_TRUE(player.OpenFile("music\\t.mp3"));
    EXPECT_EQ(player.GetState(), CDXMediaPlayer::kStopped);

    // From the stopped state the toggle starts playback; only from the playing state does it
    // pause.
    EXPECT_TRUE(player.TogglePause());
    EXPECT_EQ(player.GetState(), CDXMediaPlayer::kPlaying);
    EXPECT_TRUE(player.TogglePause());
    EXPECT_EQ(player.GetState(), CDXMediaPlayer::kPaused);
    EXPECT_EQ(audio.MusicState(), "paused");
    audio.EndTrack();
    EXPECT_FALSE(player.PollEnd());  // paused: the end is not reported
    // After resuming, the track counts as playing again, so its end has to be given a second time.
    EXPECT_TRUE(player.TogglePause());
    EXPECT_EQ(audio.MusicState(), "playing");
    audio.EndTrack();
    EXPECT_TRUE(player.PollEnd());
    EXPECT_EQ(player.GetState(), CDXMediaPlayer::kStopped);
    // An end is reported once, since the first report has already moved the player to stopped.
    EXPECT_FALSE(player.PollEnd());

    EXPECT_TRUE(player.SetVolume(-20000));
    std::int32_t volume = 1;
    EXPECT_TRUE(player.GetVolume(volume));
    EXPECT_EQ(volume, -10000);
    EXPECT_TRUE(player.SetBalance(300));
    std::int32_t balance = 0;
    EXPECT_TRUE(player.GetBalance(balance));
    EXPECT_EQ(balance, 300);

    // Playing with wait returns once the track has ended.
    audio.EndTrack();
    EXPECT_TRUE(player.Play(true));
    EXPECT_EQ(player.GetState(), CDXMediaPlayer::kStopped);
}

}  // namespace
