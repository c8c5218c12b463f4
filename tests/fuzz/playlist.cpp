// Music playlists come from data folders and mods: any bytes must load as
// a bounded list of track names, and choosing a track from it must end
// (every track refused here: there is no player) without retrying forever.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_folder.h"
#include "shell/song.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = [] {
        auto root = fuzz::OwnDataFolder("vastmere-fuzz-playlist");
        std::filesystem::create_directories(root / "music");
        // One track the playlist may name, so that opening is tried too.
        if (std::FILE* track = std::fopen((root / "music" / "tune.mp3").c_str(), "wb")) std::fclose(track);
        return root / "music" / "default.txt";
    }();
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    CSong song(nullptr);
    if (song.GetPlaylist().GetCount() > CSong::kMaxTracks) std::abort();
    if (song.GetRefusedCount() > static_cast<std::size_t>(song.GetPlaylist().GetCount())) std::abort();
    song.GetPlaylist().ForEach([](const std::string& name) {
        if (name.size() < 3 || name.size() >= CSong::kLineSize) std::abort();
    });
    // A second choice finds nothing left to try and rests.
    song.LoadPlaylist();
    return 0;
}
