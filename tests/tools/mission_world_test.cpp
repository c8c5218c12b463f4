// The sample world's missions and prizes: every landed country finds
// targets for most kinds, each described in full by the sample texts; the
// geography gives its discovery prizes (both modes) and establishment
// prizes only away from the old world, and a first settlement there wins.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/identity.h"
#include "core/new_text.h"
#include "core/random.h"
#include "country/country.h"
#include "game/discovery_awards.h"
#include "game/mission.h"
#include "game/scenario_information.h"
#include "shell/winmain.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

// Runs the mission factory and the settlement prizes on the sample game. One test lets each
// country with land discover its surroundings, creates a mission of every kind for it and reads
// the texts. The other takes the first continent of land as the old world, compares prizes inside
// and outside it, and then claims one. Both change the shared game state. SetUp prepares the
// identity registries and texts and seeds the random generator with a fixed number, so that its
// draws repeat from run to run.
class MissionWorldTest : public test::SampleGameTest {
protected:
    void SetUp() override {
        InitIdentityRegistries(kNullID);
        LoadTextDatabase();
        SeedGameRandom(11);
    }
    void TearDown() override {
        DestroyTextDatabase();
        FreeIdentityRegistries();
    }
};

TEST_F(MissionWorldTest, EveryLandedCountryFindsDescribedTargets) {
    CKVScenarioInformation header;
    // Needs at least eight countries in the fixture.
    for (std::size_t i = 0; i < 8; ++i) header.selectable.AddTail(game.Countries()[i]);
    std::set<std::int32_t> kindsFound;
    int landed = 0;
    for (const std::int32_t index : game.Countries()) {
        CKVCountry& country = *GetCountryByIndex(index);
        // A country without provinces or a capital is left out of the count, and the minimum of
        // four missions does not apply to it.
        if (country.ownedprovinces.IsEmpty() || country.capital == 0) continue;
        ++landed;
        // It knows its own land and its neighbours'.
        country.ownedprovinces.ForEach([&](std::int32_t id) {
            CProvince* p = GetProvince(id);
            p->Discover(index);
            // A neighbour can be discovered more than once, when it borders several owned
            // provinces or is owned itself. An id that leads to no province is skipped.
            for (std::int32_t n = 0; n < p->GetAdjacencyTotal(); ++n)
                if (CProvince* q = GetProvince(p->GetNeighbour(n))) q->Discover(index);
        });
        int found = 0;
        for (std::int32_t kind = 0; kind < kMissionKinds; ++kind) {
            // The caller owns the returned mission. A kind without a target still gives an object,
            // marked by valid being 0, so that flag is tested and not the pointer.
            std::unique_ptr<CKVMission> mission(CreateCountryMission(kind, country));
            if (mission->valid == 0) continue;
            ++found;
            kindsFound.insert(kind);
            const std::string title = mission->GetTitle();
            const std::string description = mission->GetDescription();
            // A remaining MISSION_ would be a raw text key, and a remaining percent sign a
            // placeholder that was not filled in.
            EXPECT_EQ(title.find("MISSION_"), std::string::npos) << title;
            EXPECT_EQ(title.find('%'), std::string::npos) << title;
            EXPECT_EQ(description.find('%'), std::string::npos) << description;
            EXPECT_GT(description.size(), title.size()) << description;
        }
        // This minimum holds for each country alone. The check on kindsFound after the loop is for
        // all of them together, since one country need not find every kind.
        EXPECT_GE(found, 4) << country.GetName();
    }
    EXPECT_GT(landed, 50);
    EXPECT_GE(kindsFound.size(), 9u);
}

TEST_F(MissionWorldTest, PrizesLieAwayFromTheOldWorld) {
    const CKVGeographyDB& geography = *GetGeographyDB();
    // The old world: the first continent of land, without prizes.
    std::int32_t oldWorld = -1;
    // The loop ends as soon as oldWorld is set. The list is tested for being empty before front()
    // is called, and its first province alone decides whether the continent is land.
    for (std::int32_t i = 0; i < geography.GetContinentCount() && oldWorld < 0; ++i)
        if (!GetContinentProvinceList(i).empty() && GetContinentProvinceList(i).front()->IsLand()) oldWorld = i;
    ASSERT_GE(oldWorld, 0);
    EXPECT_EQ(geography.GetContinent(oldWorld)->discoveryValue, 0);
    EXPECT_EQ(geography.GetContinent(oldWorld)->vp_first_establishment, 0);
    std::set<std::int32_t> modes;
    for (std::int32_t i = 0; i < geography.GetRegionCount(); ++i) {
        const RegionRecord& r = *geography.GetRegion(i);
        const std::vector<CProvince*>& provinces = GetRegionProvinceList(i);
        if (provinces.empty()) continue;
        // The first province decides which continent the whole region is counted under.
        if (provinces.front()->GetContinent() == oldWorld) {
            EXPECT_EQ(r.discoveryValue, 0) << r.tag;
            EXPECT_EQ(r.vp_first_establishment, 0) << r.tag;
        } else if (r.discoveryValue > 0) {
            modes.insert(r.discoveryType);
        }
    }
    // The sets must be equal: both modes have to occur, and no third value may.
    EXPECT_EQ(modes, (std::set<std::int32_t>{GeographyRecord::kDiscoveryAny, GeographyRecord::kDiscoveryAll}));

    // A country of the old world settling on a colonial continent wins its
    // continent's and its region's prizes at once, then nothing more there.
    for (const std::int32_t index : game.Countries()) {
        const CKVCountry& country = *GetCountryByIndex(index);
        const CProvince* capital = GetProvince(country.capital);
        // The test for a capital of 0 comes first, so the pointer is not followed for a country
        // without one.
        if (country.capital == 0 || capital->GetContinent() != oldWorld) continue;
        for (const std::int32_t post : game.TradingPostProvinces()) {
            const CProvince* p = GetProvince(post);
            const ContinentRecord* continent = geography.GetContinent(p->GetContinent());
            // Passes over posts with no continent record, no establishment prize or a prize
            // already claimed, since the sum below would not hold for them.
            if (continent == nullptr || continent->vp_first_establishment <= 0 || continent->firstEstablishment) continue;
            const RegionRecord* region = geography.GetRegion(p->GetRegion());
            // Both prizes are paid in one call: 5 for the continent and 3 for the region would
            // give 8. The second call, with the same country and post, has to find both claimed.
            EXPECT_FLOAT_EQ(AwardSettlementDiscoveryVP(index, post),
                            static_cast<float>(continent->vp_first_establishment + region->vp_first_establishment));
            EXPECT_FLOAT_EQ(AwardSettlementDiscoveryVP(index, post), 0.0f);
            // One settlement is enough. If no pair qualifies, the loops run out and the test fails
            // instead of passing unchecked.
            return;
        }
    }
    FAIL() << "no trading post of the fixture on a colonial continent";
}

}  // namespace
