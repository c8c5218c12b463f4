// The sample game for the benchmarks that measure on it: the sample
// world's databases read from the world the build wrote and every country
// of db\countries.txt made (see tests/support/sample_world_setup.h); with
// `holdLand` each owns and controls its national provinces. The object
// takes everything down again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "game/game.h"
#include "platform/files.h"
#include "support/sample_world_setup.h"

class BenchSampleGame {
public:
    explicit BenchSampleGame(bool holdLand) {
        platform::SetDataRoot(std::filesystem::path(VASTMERE_SAMPLE_WORLD));
        test::LoadSampleDatabases();
        game_ = new CKVGame();
        countries_ = test::CreateSampleCountries(holdLand);
    }
    ~BenchSampleGame() {
        delete game_;
        test::UnloadSampleDatabases();
    }
    BenchSampleGame(const BenchSampleGame&) = delete;
    BenchSampleGame& operator=(const BenchSampleGame&) = delete;

    // The country indices made, in order.
    const std::vector<std::int32_t>& Countries() const { return countries_; }

private:
    CKVGame* game_ = nullptr;
    std::vector<std::int32_t> countries_;
};
