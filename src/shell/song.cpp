/*
 * Plays background music from a playlist that depends on whether a game is running, on its century
 * and on the local player's country. LoadPlaylist refills the list when that situation changes and
 * then has StartTrack draw a random track. PollMusic has to be called repeatedly: it notices that
 * a track has ended or that the player stands stopped, and goes through LoadPlaylist again. Tracks
 * that fail are remembered in refused_ until the list is emptied.
 */
#include "shell/song.h"

#include <algorithm>
#include <ctime>

#include "core/file.h"
#include "core/game_date.h"
#include "core/mod_file.h"
#include "core/read_budget.h"
#include "core/text_helpers.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "game/game.h"
#include "platform/files.h"
#include "shell/media_random.h"
#include "shell/shell_settings.h"
#include "ui/player.h"

namespace {

// Owned here: CreateMusicPlayer and DeleteMusicPlayer are what allocate and free it, and it is
// null in between.
CSong* g_musicPlayer = nullptr;

void SeedFromTime() { SeedMediaRandom(static_cast<std::uint32_t>(std::time(nullptr))); }

}  // namespace

CSong::CSong() : CSong(platform::GetAudioBackend().OpenMusicStream()) {}

// Seeding comes first because LoadPlaylist already draws a track, so a new player may start
// sounding before the constructor returns.
CSong::CSong(std::unique_ptr<platform::MusicStream> stream) : CDXMediaPlayer(std::move(stream)) {
    SeedFromTime();
    LoadPlaylist();
}

CSong::~CSong() { EmptyPlaylist(); }

// Both go together: a track refused under the old list gets a fresh try under the next one.
void CSong::EmptyPlaylist() {
    playlist_.RemoveAll();
    refused_.clear();
}

void CSong::RefuseTrack(const std::string& track, const char* reason) {
    // A name already in the set ends here, so each refusal is logged once per loaded playlist.
    if (!refused_.insert(track).second) return;
    MOD_LOG("Music track \"%s\" not played: %s.\n", track.c_str(), reason);
}

bool CSong::StartTrack() {
    // The tracks not refused yet, gathered once. A track refused below, or
    // a second copy of one found refused when drawn, leaves the list in
    // constant time and the draw is made again among the rest: a playlist
    // of missing tracks costs one pass, not one per track.
    std::vector<const std::string*> playable;
    // The pointers refer to names inside playlist_, which must not change while the loop below
    // runs; refusing a track touches only refused_.
    playlist_.ForEach([&](const std::string& name) {
        if (refused_.count(name) == 0) playable.push_back(&name);
    });
    bool refusedHere = false;
    for (;;) {
        if (playable.empty()) {
            if (refusedHere) MOD_LOG("No track of the music playlist can be played; the music rests.\n");
            return false;
        }
        const auto chosen =
            static_cast<std::size_t>(MediaRandom().Below(static_cast<std::int32_t>(playable.size())));
        const std::string track = *playable[chosen];
        // Fills the gap with the last entry, as order does not matter for a random draw: taking A
        // out of A, B, C leaves C, B.
        const auto leave = [&]() {
            playable[chosen] = playable.back();
            playable.pop_back();
        };
        if (refused_.count(track) != 0) {
            leave();
            continue;
        }
        const auto refuse = [&](const char* reason) {
            RefuseTrack(track, reason);
            refusedHere = true;
            leave();
        };

        char path[kPathStringSize];
        FormatPathString(path, "music\\%s.mp3", track.c_str());
        // Opened only to learn whether the track exists, so that a missing file and an unplayable
        // one are logged with different reasons.
        std::FILE* probe = open_modifiable_file(path, "rb");
        if (probe == nullptr) {
            refuse("its file is not found");
            continue;
        }
        std::fclose(probe);
        // The player opens a plain file, so the mod's copy is looked for here.
        if (const char* mod = get_mod_dir()) {
            char modPath[kPathStringSize];
            FormatPathString(modPath, "%s\\music\\%s.mp3", mod, track.c_str());
            if (platform::DataFileExists(modPath)) CopyAligned(path, modPath, sizeof path);
        }
        if (!OpenFile(path)) {
            refuse("the player cannot play it");
            continue;
        }
        Play(false);
        SetMusicVolume(GetConfigRecord().musicVolume, this);
        return true;
    }
}

// Returns true once the file could be opened, even if it yields no tracks; Open reports failure
// with true.
bool CSong::LoadPlaylistFile(const char* path) {
    CFile file;
    file.SetReadBudget(kTextFileBudget);
    if (file.Open(path)) return false;
    char line[kLineSize];
    for (;;) {
        file.ReadLine(line, sizeof line);
        // Lines of fewer than three characters, blank ones among them, are not taken as track
        // names.
        if (std::char_traits<char>::length(line) >= 3) {
            if (playlist_.GetCount() >= kMaxTracks) {
                MOD_LOG("music playlist %s holds more than %d tracks; the rest are skipped\n", path,
                        kMaxTracks);
                break;
            }
            playlist_.AddTail(line);
        }
        // Tested after the line is stored, so text read together with the end of the file still
        // counts.
        if (file.TakeErrorFlag()) break;
    }
    return true;
}

// The key remembers which situation the list was loaded for, so the files are read again only when
// it changes. A track is started on every call unless music is off.
void CSong::LoadPlaylist() {
    if (GetShellSettings().MusicOff) return;

    if (!IsGameRunning()) {
        if (playlistKey_ != kDefaultPlaylist) {
            playlistKey_ = kDefaultPlaylist;
            EmptyPlaylist();
            LoadPlaylistFile("music\\default.txt");
        }
    } else {
        // Whole centuries: 1836 / 100 gives 18, and the list stays the same until the year reaches
        // 1900.
        const std::int32_t century = GetCurrentDate().year / 100;
        if (century != playlistKey_) {
            const CKVPlayer* player = GetLocalPlayer();
            const char* tag = player ? CountryTagFromIndex(player->GetIndex()) : "";
            char candidates[4][kPathStringSize];
            int count = 0;
            if (player != nullptr) {
                FormatPathString(candidates[count++], "music\\%d-%s.txt", century, tag);
                FormatPathString(candidates[count++], "music\\default-%s.txt", tag);
            }
            FormatPathString(candidates[count++], "music\\%d.txt", century);
            FormatPathString(candidates[count++], "music\\default.txt");
            // Set before loading, so if no candidate opens, the list stays empty and the files are
            // not tried again until the key changes.
            playlistKey_ = century;
            EmptyPlaylist();
            // Candidates run from the most specific to the general default, and the first that
            // opens ends the search.
            for (int i = 0; i < count && !LoadPlaylistFile(candidates[i]); ++i) {
            }
        }
    }

    StartTrack();
}

std::int32_t MusicVolumeToDevice(std::int32_t setting) {
    if (setting < 5) return platform::kSilentVolume;
    // Maps the setting linearly onto the device scale: 5 gives -1900, 50 gives -1000, and 100 or
    // more gives 0 before the cap at full volume.
    return std::min(20 * std::min(setting, 100) - 2000, platform::kFullVolume);
}

void SetMusicVolume(std::int32_t setting, CMediaPlayer* player) {
    if (player != nullptr) player->SetVolume(MusicVolumeToDevice(setting));
}

CSong* GetMusicPlayer() { return g_musicPlayer; }

CSong* CreateMusicPlayer() {
    // The old player is destroyed before the new one is built, so two never exist side by side
    // through this pointer.
    DeleteMusicPlayer();
    return g_musicPlayer = new CSong();
}

void DeleteMusicPlayer() {
    delete g_musicPlayer;
    g_musicPlayer = nullptr;
}

void PollMusic() {
    if (g_musicPlayer == nullptr) return;
    if (g_musicPlayer->PollEnd() || g_musicPlayer->GetState() == CDXMediaPlayer::kStopped)
        g_musicPlayer->LoadPlaylist();
}
