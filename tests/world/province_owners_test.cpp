/*
 * Sets owners and controllers on a five-province map and checks that each change reaches both the
 * countries' province lists and the answers a province gives about its neighbours. The fixture
 * builds the map anew for each test and holds the two countries the tests hand out. The first test
 * takes its provinces through one change after another, so its checks depend on the steps before
 * them. The second fills the claim, casus belli and national lists directly and asks the queries
 * that read them.
 */
#include <gtest/gtest.h>

#include "country/country.h"
#include "country/countrydb.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace {

// Provinces 1 to 5: 1 borders 2, 3 and the sea zone 5; 4 stands alone.
class ProvinceOwnersTest : public test::EngineStateTest {
protected:
    // The terrain file has to be written before LoadTerrains reads it, and the terrains loaded
    // before FindTerrainIndex can look one up.
    ProvinceOwnersTest() : a(1), b(2) {
        data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\n");
        CreateProvinceArray();
        LoadTerrains();
        for (std::int32_t id : {1, 2, 3, 4}) GetProvince(id)->SetTerrain(FindTerrainIndex("plains"));
        GetProvince(5)->SetTerrain(FindTerrainIndex("ocean"));
        const std::int32_t neighbours[] = {2, 3, 5};
        GetProvince(1)->SetAdjacencyRecords(3, 3);
        for (std::int32_t i = 0; i < 3; ++i) GetProvince(1)->SetAdjacency(i, AdjacencyRecord{neighbours[i], 0, 0});
    }
    ~ProvinceOwnersTest() override {
        // The countries are members and outlive this body, so the provinces let go of them while
        // both still exist and before the province array is destroyed.
        for (std::int32_t id = 1; id <= 5; ++id) {
            GetProvince(id)->SetOwner(nullptr);
            GetProvince(id)->SetController(nullptr);
        }
        DestroyTerrains();
        DestroyProvinceArray();
        ResetCountryTags();
    }

    test::DataFolder data;
    CKVCountry a;
    CKVCountry b;
};

TEST_F(ProvinceOwnersTest, OwnersFollowTheirListsAndTheNeighbourQueriesReadThem) {
    CProvince& p = *GetProvince(1);
    p.SetOwner(&a);
    p.SetController(&a);
    GetProvince(2)->SetOwner(&a);
    GetProvince(2)->SetController(&b);
    EXPECT_EQ(a.ownedprovinces.GetCount(), 2);
    EXPECT_TRUE(b.controlledprovinces.Contains(2));

    // 3 has no owner: foreign land; the sea zone 5 never counts.
    EXPECT_TRUE(p.BordersForeignLand());
    GetProvince(3)->SetOwner(&a);
    // Province 2 belongs to a although b controls it, and that is enough here: the query goes by
    // owners, not by controllers.
    EXPECT_FALSE(p.BordersForeignLand());
    EXPECT_FALSE(GetProvince(4)->BordersForeignLand());

    EXPECT_FALSE(p.IsNeighbourOwnedAndControlledBy(&a));  // 2 is held by b, 3 is not controlled
    GetProvince(3)->SetController(&a);
    EXPECT_TRUE(p.IsNeighbourOwnedAndControlledBy(&a));
    EXPECT_TRUE(p.IsNeighbourControlledBy(&b));
    EXPECT_TRUE(p.IsNeighbourHeldBy(&b));
    // Province 2 keeps b as its controller, so the missing owner alone turns both answers to
    // false.
    GetProvince(2)->SetOwner(nullptr);  // a neighbour without owner counts for nobody
    EXPECT_FALSE(p.IsNeighbourControlledBy(&b));
    EXPECT_FALSE(p.IsNeighbourHeldBy(&b));

    // The owner changes hands: the lists follow.
    p.SetOwner(&b);
    EXPECT_FALSE(a.ownedprovinces.Contains(1));
    EXPECT_TRUE(b.ownedprovinces.Contains(1));
}

TEST_F(ProvinceOwnersTest, CountryListsAndNationalProvinces) {
    CProvince& p = *GetProvince(4);
    a.claimedprovinces.AddTail(4);
    b.casusbelliprovinces.AddTail(4);
    a.nationalprovinces.AddTail(3);
    EXPECT_TRUE(p.IsClaimedBy(&a));
    EXPECT_FALSE(p.IsClaimedBy(&b));
    EXPECT_TRUE(p.IsCasusBelliFor(&b));
    EXPECT_FALSE(p.IsCasusBelliFor(nullptr));
    EXPECT_TRUE(a.IsNationalProvince(3));
    EXPECT_FALSE(a.IsNationalProvince(4));

    SetCountryTag(1, "AAA");
    GetCountryDB()->GetRecord(1)->nationalProvinces.AddTail(4);
    EXPECT_TRUE(p.IsNationalProvinceOf(1));
    EXPECT_FALSE(p.IsNationalProvinceOf(2));  // no record
    EXPECT_FALSE(GetProvince(3)->IsNationalProvinceOf(1));
}

}  // namespace
