// The sample game without the test framework: the class and the state
// hash that the tests' fixtures (sample_game.h) and the headless game
// harness share. The description of the game it builds is in sample_game.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"

class CKVUnit;

namespace test {

class DataFolder;


class SampleGame {
public:
    // Copies the sample world's data files into the folder and builds the
    // game there.
    explicit SampleGame(const DataFolder& data);
    // The same in a folder the caller made the data root.
    explicit SampleGame(const std::filesystem::path& root);
    // The world alone: the databases and provinces read, a bare game, no
    // country created or placed (a scenario may then be read into it).
    struct WorldOnly {};
    SampleGame(const DataFolder& data, WorldOnly);
    SampleGame(const std::filesystem::path& root, WorldOnly);
    // The whole game with its first computer-run country made as the local
    // human player (LocalCountry() tells which).
    struct WithLocalPlayer {};
    SampleGame(const std::filesystem::path& root, WithLocalPlayer);
    // Deletes the game with its countries, then the databases.
    ~SampleGame();
    SampleGame(const SampleGame&) = delete;
    SampleGame& operator=(const SampleGame&) = delete;

    CKVGame& Game() { return *game_; }
    // The country indices created, in creation order.
    const std::vector<std::int32_t>& Countries() const { return countries_; }
    // The local player's country index, 0 without one.
    std::int32_t LocalCountry() const { return local_; }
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
    void LoadWorld(const std::filesystem::path& root);
    void Build();
    void OpenPortsAndPutFleetsAtSea();
    void FoundCentresOfTrade();

    CKVGame* game_ = nullptr;
    std::vector<std::int32_t> countries_;
    std::vector<std::int32_t> tradingPosts_;
    std::vector<std::int32_t> ports_;
    std::vector<std::int32_t> fleetSeas_;
    std::vector<CKVUnit*> fleets_;
    std::int32_t local_ = 0;
};

// The game's state, value by value: what a save keeps of every country
// (its economy, books, envoys, technology, rulers, relations, provinces,
// units, loans, missions and settlements) and of every province (owner,
// controller, dates, natives, yields, religion and culture, buildings,
// units, discoveries), the centres of trade with their merchants, the
// goods' prices, the global lists and the game's generator. Each value
// names where it lives, so two states can be told apart by their first
// difference.
enum class StateScope : std::uint8_t { kGame, kCountry, kProvince, kCentreOfTrade, kGoods };
struct StateEntry {
    StateScope scope = StateScope::kGame;
    std::int32_t id = 0;
    const char* field = "";
    std::uint64_t value = 0;
};

// What the walk covers: the generator may be left out (a network client
// never draws it, so a replayed client's state is compared without it).
struct StateParts {
    bool countries = true;
    bool provinces = true;
    bool centresOfTrade = true;
    bool goods = true;
    bool game = true;
    bool generator = true;
};

// Calls the visitor with every value of the parts, in a fixed order.
void VisitGameState(const StateParts& parts, void (*visit)(void* context, const StateEntry& entry), void* context);

// A hash of the game's state (FNV-1a, 64 bits over the values in order).
class GameStateHash {
public:
    void Add(std::uint64_t value);
    void Add(float value);
    void AddCountries();
    void AddProvinces();
    void AddCentresOfTrade();
    void AddGoods();
    // Any parts of the walk.
    void AddParts(const StateParts& parts);
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};
// Every part, the generator included.
std::uint64_t HashGameState();
std::uint64_t HashGameState(const StateParts& parts);

// Every value of the parts, in order.
std::vector<StateEntry> SnapshotGameState(const StateParts& parts = {});
// "country 12 (ABC) treasury: 0x... against 0x..." for the first value that
// differs (or a count that does); empty when the two are equal.
std::string DescribeFirstDifference(const std::vector<StateEntry>& a, const std::vector<StateEntry>& b);

}  // namespace test
