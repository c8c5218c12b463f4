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
// holds a trading post in a land province of another continent than its
// capital's that no one held (the province becomes its own, without a
// city). Every owned coastal full city has a port; a few countries keep a
// fleet in the sea zone of their first port, and the pirates lurk with
// fleets of their own off some coasts. The wanted centres of trade stand at
// the best candidates, every owned land province is assigned to one, and
// the blockades, piracy and supply networks are computed. Later issues grow
// it; world tests build on it.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/game.h"
#include "support/data_folder.h"
#include "support/engine_state.h"

class CKVUnit;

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
    // The provinces with a port and the sea zones holding fleets (pirates'
    // included), in the order they were made.
    const std::vector<std::int32_t>& PortProvinces() const { return ports_; }
    const std::vector<std::int32_t>& FleetSeaZones() const { return fleetSeas_; }
    // Takes the fixture's fleets (pirates' included) off the seas.
    void RemoveFleets();

    // One month of the passes these rules run in a game: the date moves on;
    // the centres of trade decline and are valued; goods are priced and the
    // leading producers rewarded; every country recounts its counters and
    // its blockaded home ports.
    void RunMonth();
    // The yearly passes: the centres of trade are re-evaluated and every
    // country measures the distances to the other capitals.
    void RunYear();

private:
    void PlaceSettlements();
    void LoadWorld(const DataFolder& data);
    void OpenPortsAndPutFleetsAtSea();
    void FoundCentresOfTrade();

    CKVGame* game_ = nullptr;
    std::vector<std::int32_t> countries_;
    std::vector<std::int32_t> tradingPosts_;
    std::vector<std::int32_t> ports_;
    std::vector<std::int32_t> fleetSeas_;
    std::vector<CKVUnit*> fleets_;
};

// A hash of the game's state as these rules leave it (FNV-1a, 64 bits):
// every country's recounted and economic values, every province's owner,
// controller, settlement, trade, blockade, piracy and supply values, the
// centres of trade with their merchants and the goods' prices. Later
// rules add their own state with the Add operations.
class GameStateHash {
public:
    void Add(std::uint64_t value);
    void Add(float value);
    void AddCountries();
    void AddProvinces();
    void AddCentresOfTrade();
    void AddGoods();
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};
// Every part above, in that order.
std::uint64_t HashGameState();

// A fixture with a clean engine, a data folder and the sample game.
class SampleGameTest : public EngineStateTest {
protected:
    SampleGameTest() : game(data) {}

    DataFolder data;
    SampleGame game;
};

}  // namespace test
