// The file browser's listing of a save-game folder: 500 save games (every
// tenth read-only), 10 sub-folders and 50 other files, read through the
// data layer as the browser reads them (names sorted, each one's kind and
// write permission looked up).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "ui/file_dialog.h"

namespace {

namespace fs = std::filesystem;

struct SaveFolder {
    explicit SaveFolder(int saves) {
        root = fs::temp_directory_path() / ("vastmere-bench-saves-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(root, ec);
        const fs::path folder = root / "scenarios" / "save games";
        fs::create_directories(folder, ec);
        for (int i = 0; i < saves; ++i) {
            const fs::path file = folder / ("Kordavia_1600_March_" + std::to_string(i) + ".kvs");
            std::ofstream(file) << "header = {}\n";
            if (i % 10 == 0) fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove, ec);
        }
        for (int i = 0; i < 10; ++i) fs::create_directories(folder / ("campaign." + std::to_string(i)), ec);
        for (int i = 0; i < 50; ++i) std::ofstream(folder / ("notes_" + std::to_string(i) + ".cfg")) << "x";
        platform::SetDataRoot(root);
    }
    ~SaveFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

void BM_ListSaveFolderOf500Files(benchmark::State& state) {
    SaveFolder folder(500);
    for (auto _ : state) {
        FolderListing listing = ListSaveFolder(CFileDialog::kSaveFolder, "kvs");
        if (listing.files.size() != 500 || listing.folders.size() != 10) state.SkipWithError("wrong listing");
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(BM_ListSaveFolderOf500Files)->Unit(benchmark::kMillisecond);

}  // namespace
