// The natives of the sample world: the uncolonised lands hold natives of
// types that set their growth and their share of foot, and the regions
// set how many outlive the first contact.
#include <gtest/gtest.h>

#include <set>

#include "military/province_natives.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

using SampleNativesTest = test::SampleGameTest;

TEST_F(SampleNativesTest, UncolonisedLandsHoldNativesOfTypesThatGrowAndFightDifferently) {
    const CKVGeographyDB& db = *GetGeographyDB();
    std::set<std::int32_t> growths, shares, deaths;
    std::int32_t lands = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (!p->IsLand() || p->GetOwner() != nullptr || p->GetNatives() <= 0) continue;
        ++lands;
        EXPECT_LE(p->GetNatives(), p->GetMaxNatives()) << id;
        const NativesRecord* natives = db.GetNatives(GetProvinceNatives(id));
        ASSERT_NE(natives, nullptr) << id;
        EXPECT_GE(natives->regenerate, 1) << id;
        EXPECT_GE(natives->infantry, 0) << id;
        EXPECT_LE(natives->infantry, 100) << id;
        growths.insert(natives->regenerate);
        shares.insert(natives->infantry);
        const RegionRecord* region = db.GetRegion(p->GetRegion());
        ASSERT_NE(region, nullptr) << id;
        deaths.insert(region->natives_death);
    }
    EXPECT_GT(lands, 0);
    EXPECT_GE(growths.size(), 2u) << "natives types grow at their own pace";
    EXPECT_TRUE(shares.count(100) == 1 && shares.size() >= 2) << "some rise all on foot, others with horse";
    EXPECT_GE(deaths.size(), 2u) << "regions differ in how many natives outlive the first contact";
}

}  // namespace
