// The sample world gives sieges something to work on: the campaign's cities
// stand behind every fortress level from 1 to 6, colonial cities among
// them, and the land technology opens every fortress level and fast sieges
// with room for the siege days to speed up to their weekly floor.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/keyword_text.h"
#include "game/diplomatic_lists.h"
#include "game/global.h"
#include "game/scenario_file.h"
#include "game/scenario_information.h"
#include "platform/dialog.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/technology.h"

namespace {

class SiegeWorldTest : public test::EngineStateTest {
protected:
    SiegeWorldTest() : world(data, test::SampleGame::WorldOnly{}) {
        std::error_code ec;
        std::filesystem::create_directories(data.Root() / "scenarios", ec);
        std::filesystem::copy_file(std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "scenarios" / "campaign.kvs",
                                   data.Root() / "scenarios" / "campaign.kvs", ec);
        BuildKeywordLookup();
    }
    ~SiegeWorldTest() override {
        ClearDiplomaticLists();
        delete GetScenarioInformation();
    }

    test::DataFolder data;
    test::SampleGame world;
    CKVGlobal global;
};

TEST_F(SiegeWorldTest, CampaignCitiesSpanEveryFortressLevelColoniesIncluded) {
    ASSERT_TRUE(LoadGameFile("scenarios\\campaign.kvs"));
    std::set<std::int32_t> levels;
    std::set<std::int32_t> colonialLevels;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        const CKVCity* city = province != nullptr ? province->GetCity() : nullptr;
        if (city == nullptr || city->GetFortressLevel() <= 0) continue;
        levels.insert(city->GetFortressLevel());
        if (!city->IsFullCity()) colonialLevels.insert(city->GetFortressLevel());
    }
    EXPECT_EQ(levels, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6}));
    // Garrisons of cities below the full-city population are halved: such
    // cities stand behind small and large fortresses alike.
    EXPECT_GE(colonialLevels.size(), 4u);
}

TEST_F(SiegeWorldTest, LandTechnologyOpensFortressesInOrderAndFastSiegesEarlyEnough) {
    LoadTechnologyTables();
    std::int32_t previous = -1;
    for (const TechFeature fort : {kFeatureFort1, kFeatureFort2, kFeatureFort3, kFeatureFort4, kFeatureFort5,
                                   kFeatureFort6}) {
        EXPECT_GT(GetFeatureThreshold(fort), previous) << fort;
        previous = GetFeatureThreshold(fort);
    }
    const std::int32_t fast = GetFeatureThreshold(kFeatureFastSieges);
    EXPECT_GE(fast, 0);
    // Six levels past fast sieges the siege days reach their weekly floor.
    EXPECT_GE(GetTechnologyLevelCount(TechBranch::Land), fast + 7);
    FreeTechnologyTables();
}

}  // namespace
