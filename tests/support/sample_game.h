// The sample game: the generated sample world loaded into a test's data
// folder and a game made on it, without any scenario file: the religions,
// cultures and the provinces' map data read, the countries of
// db\countries.txt created (all but the hidden one) and each owning and
// controlling its national (tot) provinces, the first of them its capital.
// Later issues grow it; world tests build on it.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/game.h"
#include "support/data_folder.h"
#include "support/engine_state.h"

namespace test {

class SampleGame {
public:
    // Copies the sample world's data files into the folder and builds the
    // game there.
    explicit SampleGame(const DataFolder& data);
    // Deletes the game with its countries, then the databases.
    ~SampleGame();
    SampleGame(const SampleGame&) = delete;
    SampleGame& operator=(const SampleGame&) = delete;

    CKVGame& Game() { return *game_; }
    // The country indices created, in creation order.
    const std::vector<std::int32_t>& Countries() const { return countries_; }

private:
    CKVGame* game_ = nullptr;
    std::vector<std::int32_t> countries_;
};

// A fixture with a clean engine, a data folder and the sample game.
class SampleGameTest : public EngineStateTest {
protected:
    SampleGameTest() : game(data) {}

    DataFolder data;
    SampleGame game;
};

}  // namespace test
