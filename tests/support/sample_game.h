// The sample game: the generated sample world loaded into a test's data
// folder and a game made on it, without any scenario file: the religions,
// cultures and the provinces' map data read, the countries of
// db\countries.txt created (all but the hidden one) and each owning and
// controlling its national (tot) provinces, the first of them its capital.
// Each owned land province holds a city of its country, its population
// from the province's tax value (125 × 2^(tax − 2): colonies, colonial and
// full cities all occur); the capital's city is marked capital with a
// fortress of level 2, every fourth province (by id) has a fortress of
// level 1, every third full city a built manufactory. Every other country
// keeps a trading post in an unowned land province of another continent
// than its capital's. Later issues grow it; world tests build on it.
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
    // The world alone: the databases and provinces read, a bare game, no
    // country created or placed (a scenario may then be read into it).
    struct WorldOnly {};
    SampleGame(const DataFolder& data, WorldOnly);
    // Deletes the game with its countries, then the databases.
    ~SampleGame();
    SampleGame(const SampleGame&) = delete;
    SampleGame& operator=(const SampleGame&) = delete;

    CKVGame& Game() { return *game_; }
    // The country indices created, in creation order.
    const std::vector<std::int32_t>& Countries() const { return countries_; }
    // The provinces holding a trading post, in the order they were placed.
    const std::vector<std::int32_t>& TradingPostProvinces() const { return tradingPosts_; }

    // The population the fixture gives a city of a tax value.
    static float PopulationOfTax(std::int32_t tax);

private:
    void PlaceSettlements();
    void LoadWorld(const DataFolder& data);

    CKVGame* game_ = nullptr;
    std::vector<std::int32_t> countries_;
    std::vector<std::int32_t> tradingPosts_;
};

// A fixture with a clean engine, a data folder and the sample game.
class SampleGameTest : public EngineStateTest {
protected:
    SampleGameTest() : game(data) {}

    DataFolder data;
    SampleGame game;
};

}  // namespace test
