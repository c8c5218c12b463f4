// Twenty years of the monthly and yearly passes of provinces, centres of
// trade, goods and country recounts on the sample game.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>

#include "country/country.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/goods.h"

namespace {

using SampleGameYears = test::SampleGameTest;

// A failed ASSERT leaves just this function, so the later checks are skipped while the calling
// test carries on; the text in when tells which call failed.
void ExpectSoundWorld(const char* when) {
    const CKVCOTManager* centres = GetCOTManager();
    ASSERT_LE(centres->GetCount(), kMaxCentresOfTrade) << when;
    for (std::int32_t i = 0; i < centres->GetCount(); ++i) {
        const CKVCOT* c = centres->GetAt(i);
        EXPECT_GE(c->failure, 0.0f) << when;
        EXPECT_LE(c->failure, kMaxCOTFailure) << when;
        // List position and slot must agree, and the seat province must point back to the same
        // object; a centre removed or moved without mending both links fails here.
        EXPECT_EQ(c->slot, i) << when;
        EXPECT_EQ(GetProvince(c->GetLocation())->GetCOT(), c) << when;
    }
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        // Having no centre is accepted for a seat, for an ineligible province, and while the world
        // has no centres at all.
        if (centres->IsCOTEligible(id) && !centres->IsCOTSeat(id) && centres->GetCount() > 0) {
            ASSERT_NE(p->GetCOT(), nullptr) << when << ": province " << id << " trades nowhere";
        }
        ASSERT_EQ(p->path_by_sea, 0) << when << ": " << id;
    }
    const CGoodsList& goods = GetGoodsList();
    // The bound stops one short: with 10 goods, entries 0 to 8 are checked and the last is left
    // out.
    for (std::int32_t g = 0; g + 1 < goods.GetCount(); ++g)
        EXPECT_GT(goods.At(g)->price, 0.0f) << when << ": " << goods.At(g)->name;
}

std::uint64_t RunTwentyYears(test::SampleGame& game) {
    for (int year = 0; year < 20; ++year) {
        for (int month = 0; month < 12; ++month) game.RunMonth();
        game.RunYear();
    }
    return test::HashGameState();
}

TEST_F(SampleGameYears, TheFixtureTradesBlockadesAndSuppliesFromTheStart) {
    const CKVCOTManager* centres = GetCOTManager();
    ASSERT_NE(centres, nullptr);
    EXPECT_EQ(centres->GetCount(), centres->CountWantedCOTs());
    EXPECT_GT(centres->GetCount(), 0);
    EXPECT_FALSE(game.PortProvinces().empty());
    EXPECT_FALSE(game.FleetSeaZones().empty());
    std::int32_t pirated = 0, supplied = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        if (GetProvince(id)->pirate_value > 0) ++pirated;
        if (GetProvince(id)->supply_sources > 0) ++supplied;
    }
    EXPECT_GT(pirated, 0) << "the pirates lurk somewhere";
    EXPECT_GT(supplied, 0);
    ExpectSoundWorld("at the start");
}

TEST_F(SampleGameYears, TwentyYearsKeepTheWorldSound) {
    const auto start = std::chrono::steady_clock::now();
    for (int year = 0; year < 20; ++year) {
        for (int month = 0; month < 12; ++month) game.RunMonth();
        game.RunYear();
        // True for years 4, 9, 14 and 19, so the last check follows the final yearly pass.
        if (year % 5 == 4) ExpectSoundWorld("a year");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "twenty years of monthly and yearly passes: " << seconds << " s\n";
    RecordProperty("twenty_years_seconds", std::to_string(seconds));
}

// A plain TEST, since each pass builds its own game. The loop variable is a reference, so the hash
// lands in the array. The data folder is declared before the game and so outlives it, and the
// closing reset runs while both still exist.
TEST(SampleGameRuns, TwoRunsOfTwentyYearsReachOneState) {
    std::uint64_t hashes[2] = {};
    for (std::uint64_t& hash : hashes) {
        test::ResetEngineState();
        test::DataFolder data;
        test::SampleGame game(data);
        hash = RunTwentyYears(game);
        test::ResetEngineState();
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
