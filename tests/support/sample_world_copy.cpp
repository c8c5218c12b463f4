// The part of the data folder that needs the game's build: the sample world
// the build wrote. It stays out of the engine's fixtures, so that the engine's
// tests do not wait for the generator.
#include <filesystem>

#include "support/data_folder.h"

namespace test {

void DataFolder::CopySampleWorld() const {
    std::filesystem::copy(VASTMERE_SAMPLE_WORLD_DIR, Root(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test
