// Music: an endless random sequence of MP3 tracks from a playlist chosen by
// the century of the game date and the local player's country. The main
// loop polls the player and starts the next track when one has ended.
//
// A playlist music\<name>.txt holds one track name per line (CR or LF ends
// a line; lines shorter than 3 characters are ignored); track t is the file
// music\t.mp3. In a game the player looks for music\<century>-<tag>.txt,
// then music\default-<tag>.txt, music\<century>.txt and last
// music\default.txt (1499 is century 14); outside a game music\default.txt.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "core/list.h"
#include "shell/media_player.h"

class CSong : public CDXMediaPlayer {
public:
    // The playlist key before the first playlist and for music\default.txt.
    static constexpr std::int32_t kNoPlaylist = -2;
    static constexpr std::int32_t kDefaultPlaylist = -1;
    // Lines of a playlist are read into a buffer of this size; longer lines
    // are split.
    static constexpr std::size_t kLineSize = 256;
    // A playlist holds at most this many tracks; further lines are skipped.
    static constexpr std::int32_t kMaxTracks = 4096;

    // Seeds the media generator from the time and starts the first track.
    CSong();
    explicit CSong(std::unique_ptr<platform::MusicStream> stream);
    ~CSong() override;

    // Chooses the playlist for the date and the local player (unless it is
    // the one already loaded) and starts a random track of it. Nothing when
    // the music is off. A playlist whose tracks were all refused rests
    // until another playlist is chosen: nothing is retried every frame.
    void LoadPlaylist();

    // Appends every line of 3 or more characters of a playlist file (a data
    // path, mod folder first), up to kMaxTracks in all (the rest is logged
    // and skipped). False when the file does not open.
    bool LoadPlaylistFile(const char* path);
    void EmptyPlaylist();

    CList<std::string>& GetPlaylist() { return playlist_; }
    // The tracks of this playlist refused so far (missing, or not played).
    std::size_t GetRefusedCount() const { return refused_.size(); }
    std::int32_t GetPlaylistKey() const { return playlistKey_; }

private:
    // Starts a random track of the playlist that has not been refused; a
    // track that is missing or that the player cannot play is logged once
    // with its reason and the next is tried. False when none can play.
    bool StartTrack();
    // Notes a track as refused (logged once).
    void RefuseTrack(const std::string& track, const char* reason);

    CList<std::string> playlist_;
    std::int32_t playlistKey_ = kNoPlaylist;
    // Tracks of the current playlist that were refused.
    std::unordered_set<std::string> refused_;
};

// The device volume of a music setting 0..100: 20 x setting - 2000
// hundredths of a decibel; below 5 silent (-10000).
std::int32_t MusicVolumeToDevice(std::int32_t setting);
// Sets the player's volume from a music setting.
void SetMusicVolume(std::int32_t setting, CMediaPlayer* player);

// The program's music player: made at start-up and re-initialisation,
// deleted at shutdown.
CSong* GetMusicPlayer();
// Deletes the current player and makes a new one.
CSong* CreateMusicPlayer();
void DeleteMusicPlayer();
// Once per pass of the main loop: when the track has ended or nothing
// plays, the next track of the playlist starts.
void PollMusic();
