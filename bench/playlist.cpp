// The music player's start (the playlist read and its first track chosen):
// on the sample world's playlists, and on a playlist filled to its cap with
// tracks whose files are missing, each of which is refused once. Nothing
// sounds: SDL's dummy audio driver takes the tracks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/mod_file.h"
#include "platform/files.h"
#include "shell/shell_settings.h"
#include "shell/song.h"

namespace {

// The sample world's music folder in a folder of its own, made the data
// root; with `missing`, music\default.txt lists that many absent tracks.
struct MusicFolder {
    explicit MusicFolder(int missing) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        folder = std::filesystem::temp_directory_path() /
                 ("vastmere-bench-music-" + std::to_string(::getpid()) + "-" + std::to_string(missing));
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        std::filesystem::copy(std::filesystem::path(VASTMERE_SAMPLE_WORLD) / "music", folder / "music",
                              std::filesystem::copy_options::recursive, ec);
        if (missing > 0) {
            std::ofstream list(folder / "music" / "default.txt", std::ios::trunc);
            for (int i = 0; i < missing; ++i) list << "absent_track_" << i << "\n";
        }
        platform::SetDataRoot(folder);
        ResetShellSettings();
    }
    ~MusicFolder() {
        DeleteMusicPlayer();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

void Start(benchmark::State& state, int missing) {
    MusicFolder music(missing);
    for (auto _ : state) benchmark::DoNotOptimize(CreateMusicPlayer());
}

void BM_StartOnTheSampleWorldsPlaylist(benchmark::State& state) { Start(state, 0); }
void BM_StartOnAFullPlaylistOfMissingTracks(benchmark::State& state) { Start(state, CSong::kMaxTracks); }

BENCHMARK(BM_StartOnTheSampleWorldsPlaylist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartOnAFullPlaylistOfMissingTracks)->Unit(benchmark::kMillisecond);

}  // namespace
