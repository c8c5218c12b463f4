// The part of the data folder that needs the game's build: the sample world
// the build wrote. It stays out of the engine's fixtures, so that the engine's
// tests do not wait for the generator.
#include <filesystem>
#include <string_view>

#include "support/data_folder.h"
#include "support/sample_world_link.h"

namespace test {

namespace {

namespace fs = std::filesystem;

// The folders that neither the game nor a test writes in place (a test
// writes a new file: TempFolder::Write): the pictures, maps, music, sounds,
// films and databases, all but a few of the world's bytes and files, are
// hard links to the build's files. The scenarios and saves, the mods and
// the tutorial, which the game and tests write over, are copied.
bool IsLinkedFolder(const fs::path& name) {
    for (std::string_view linked : {"gfx", "map", "music", "sfx", "avi", "db", "ai", "localisation"})
        if (name == linked) return true;
    return false;
}

}  // namespace

void DataFolder::CopySampleWorld() const {
    const fs::path world(VASTMERE_SAMPLE_WORLD_DIR);
    for (const fs::directory_entry& entry : fs::directory_iterator(world)) {
        const fs::path target = Root() / entry.path().filename();
        if (entry.is_directory() && IsLinkedFolder(entry.path().filename())) {
            PlaceSampleWorldFolder(entry.path(), target);
        } else {
            fs::copy(entry.path(), target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
}

}  // namespace test
