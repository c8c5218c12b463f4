// The sample game made in a test's data folder.
#include "support/data_folder.h"
#include "support/sample_game.h"

namespace test {

SampleGame::SampleGame(const DataFolder& data) : SampleGame(data.Root()) {}
SampleGame::SampleGame(const DataFolder& data, WorldOnly) : SampleGame(data.Root(), WorldOnly{}) {}

}  // namespace test
