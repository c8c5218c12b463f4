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

CSong* g_musicPlayer = nullptr;

void SeedFromTime() { SeedMediaRandom(static_cast<std::uint32_t>(std::time(nullptr))); }

}  // namespace

CSong::CSong() : CSong(platform::GetAudioBackend().OpenMusicStream()) {}

CSong::CSong(std::unique_ptr<platform::MusicStream> stream) : CDXMediaPlayer(std::move(stream)) {
    SeedFromTime();
    LoadPlaylist();
}

CSong::~CSong() { EmptyPlaylist(); }

void CSong::EmptyPlaylist() {
    playlist_.RemoveAll();
    refused_.clear();
}

void CSong::RefuseTrack(const std::string& track, const char* reason) {
    auto at = std::lower_bound(refused_.begin(), refused_.end(), track);
    if (at != refused_.end() && *at == track) return;
    refused_.insert(at, track);
    MOD_LOG("Music track \"%s\" not played: %s.\n", track.c_str(), reason);
}

bool CSong::StartTrack() {
    for (bool refusedHere = false;; refusedHere = true) {
        std::vector<std::string> playable;
        playlist_.ForEach([&](const std::string& name) {
            if (!std::binary_search(refused_.begin(), refused_.end(), name)) playable.push_back(name);
        });
        if (playable.empty()) {
            if (refusedHere) MOD_LOG("No track of the music playlist can be played; the music rests.\n");
            return false;
        }
        const std::string track =
            playable[static_cast<std::size_t>(MediaRandom().Below(static_cast<std::int32_t>(playable.size())))];

        char path[kPathStringSize];
        FormatPathString(path, "music\\%s.mp3", track.c_str());
        std::FILE* probe = open_modifiable_file(path, "rb");
        if (probe == nullptr) {
            RefuseTrack(track, "its file is not found");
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
            RefuseTrack(track, "the player cannot play it");
            continue;
        }
        Play(false);
        SetMusicVolume(GetConfigRecord().musicVolume, this);
        return true;
    }
}

bool CSong::LoadPlaylistFile(const char* path) {
    CFile file;
    file.SetReadBudget(kTextFileBudget);
    if (file.Open(path)) return false;
    char line[kLineSize];
    for (;;) {
        file.ReadLine(line, sizeof line);
        if (std::char_traits<char>::length(line) >= 3) {
            if (playlist_.GetCount() >= kMaxTracks) {
                MOD_LOG("music playlist %s holds more than %d tracks; the rest are skipped\n", path,
                        kMaxTracks);
                break;
            }
            playlist_.AddTail(line);
        }
        if (file.TakeErrorFlag()) break;
    }
    return true;
}

void CSong::LoadPlaylist() {
    if (GetShellSettings().MusicOff) return;

    if (!IsGameRunning()) {
        if (playlistKey_ != kDefaultPlaylist) {
            playlistKey_ = kDefaultPlaylist;
            EmptyPlaylist();
            LoadPlaylistFile("music\\default.txt");
        }
    } else {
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
            playlistKey_ = century;
            EmptyPlaylist();
            for (int i = 0; i < count && !LoadPlaylistFile(candidates[i]); ++i) {
            }
        }
    }

    StartTrack();
}

std::int32_t MusicVolumeToDevice(std::int32_t setting) {
    if (setting < 5) return platform::kSilentVolume;
    return std::min(20 * std::min(setting, 100) - 2000, platform::kFullVolume);
}

void SetMusicVolume(std::int32_t setting, CMediaPlayer* player) {
    if (player != nullptr) player->SetVolume(MusicVolumeToDevice(setting));
}

CSong* GetMusicPlayer() { return g_musicPlayer; }

CSong* CreateMusicPlayer() {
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
