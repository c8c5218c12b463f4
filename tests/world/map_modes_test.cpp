#include "world/map_modes.h"

#include <gtest/gtest.h>

#include <memory>

#include "country/country.h"
#include "ui/player.h"
#include "world/map_fixture.h"

namespace {

class MapModesTest : public test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        data.Write("db/map/terrains.txt", "plains = { type = land color = none }\nocean = { type = naval color = none }\n");
        data.Write("db/map/colorscales/sorvel/colorscales_cots.txt", "a = { }\n");
        LoadColourScales();
        LoadTerrains();
        for (int id = 0; id < kProvinceArraySize; ++id) {
            GetProvinceByIndex(id)->SetTerrain(0);
            GetProvinceByIndex(id)->SetVisible(true);
        }
        GetProvince(3)->SetTerrain(1);  // a sea zone
        me = std::make_unique<CKVCountry>(10);
        other = std::make_unique<CKVCountry>(11);
        me->mapFacts.mapColour = 4;
        other->mapFacts.mapColour = 9;
        GetProvince(1)->SetOwner(me.get());
        GetProvince(2)->SetOwner(other.get());
        CGameMapBase::DeselectMapProvince();
    }
    void TearDown() override {
        for (int id = 0; id < kProvinceArraySize; ++id) GetProvinceByIndex(id)->SetOwner(nullptr);
        me.reset();
        other.reset();
        SetRebelsCountryIndex(0);
        MapFixture::TearDown();
    }
    static int Colour(int id) { return GetProvince(id)->GetMapColour(); }
    static int Offset(int id) { return GetProvince(id)->GetMapShadeOffset(); }

    std::unique_ptr<CKVCountry> me, other;
};

TEST_F(MapModesTest, PoliticalAndTerrainColours) {
    GetProvince(4)->SetVisible(false);
    SetMapMode(10, kMapModePolitical);
    EXPECT_EQ(Colour(1), 4);
    EXPECT_EQ(Colour(2), 9);
    EXPECT_EQ(Colour(4), 26 + 32) << "an unowned province the player cannot see";
    EXPECT_EQ(Colour(3), 27) << "the sea keeps its terrain colour (an unknown name: 27)";
    EXPECT_EQ(GetMapFeatureFlags(), 0x643FDu);
    EXPECT_FALSE(IsEmpireBorderMode());
    GetProvince(5)->SetWinter(true);
    SetMapMode(10, kMapModeTerrain);
    EXPECT_EQ(Colour(5), 26);
    EXPECT_EQ(Colour(1), 27);
    EXPECT_EQ(GetMapFeatureFlags() & kMapFeatureTexture, kMapFeatureTexture);
}

TEST_F(MapModesTest, RelationsAndShadeRules) {
    struct Case {
        int mode;
        std::function<void()> set;
        int province, colour, offset;
    };
    const Case cases[] = {
        {6, [&] { me->mapFacts.relations[11].value = 175.0f; }, 2, 0, 15},
        {6, [&] { me->mapFacts.relations[11].value = 174.0f; }, 2, 1, 15},
        {6, [&] { me->mapFacts.relations[11].value = -74.0f; }, 2, 4, 15},
        {6, [&] { me->mapFacts.relations[11].value = -9000.0f; }, 2, 6, 15},
        {6, [&] { me->mapFacts.relations[11].value = 0.0f; GetProvince(3)->SetOwner(other.get()); }, 3, 3, 15},
        {10, [&] { GetProvince(2)->mapFacts.revoltRisk = 1; }, 2, 0, 29},
        {10, [&] { GetProvince(2)->mapFacts.revoltRisk = 25; }, 2, 0, 0},
        {10, [&] { GetProvince(2)->SetController(other.get()); SetRebelsCountryIndex(11); }, 2, 1, 15},
        {10, [] {}, 4, 26, 15},
        {3, [] {}, 4, 0, 31},
        {3, [&] { GetProvince(4)->mapFacts.yearlyIncome = 80.0f; }, 4, 0, 0},
        {5, [] {}, 1, 0, 0},
        {5, [&] { me->mapFacts.relations[11].coBelligerent = true; }, 2, 0, 6},
        {5, [&] { me->mapFacts.relations[11].coBelligerent = false; other->mapFacts.relations[10].casusBelli = true; }, 2, 1, 12},
        {5, [] {}, 4, 26, 0},
        {7, [&] { GetProvince(1)->mapFacts.revoltRisk = 3; }, 1, 0, 10},
        {8, [&] { me->mapFacts.colonisable.insert(4); GetProvince(4)->mapFacts.hasCity = true; }, 4, 0, 0},
        {8, [] {}, 5, 26, 15},
        {9, [&] { GetProvince(1)->mapFacts.culture = 3; }, 1, 26, 15},
        {4, [&] { GetProvince(1)->mapFacts.cotSlot = 5; }, 1, 0, 15},
        {2, [] {}, 4, 0, 15},
        {2, [&] { GetProvince(4)->mapFacts.goods = 2; }, 4, 26, 15},
    };
    int i = 0;
    for (const Case& c : cases) {
        c.set();
        SetMapMode(10, c.mode);
        EXPECT_EQ(Colour(c.province), c.colour) << "case " << i;
        EXPECT_EQ(Offset(c.province), c.offset) << "case " << i;
        ++i;
    }
    EXPECT_TRUE(IsEmpireBorderMode() == false);
    SetMapMode(10, kMapModeReligions);
    EXPECT_TRUE(IsEmpireBorderMode());
}

TEST_F(MapModesTest, BorderRecordsSelectionAndTheReferenceCountry) {
    ASSERT_TRUE(CGameMapBase::SelectMapProvince(2));
    for (int mode = 0; mode < kMapModeCount; ++mode) {
        SetMapMode(10, mode);
        EXPECT_EQ(Colour(2020), 28);
        EXPECT_EQ(Colour(2021), 29);
        EXPECT_EQ(Colour(2022), 60);
        EXPECT_EQ(Colour(2023), 61);
        for (int id = 2020; id <= 2023; ++id) EXPECT_EQ(Offset(id), 31);
        EXPECT_NE(Colour(0) & 32, 0);
        EXPECT_EQ(Offset(2), mode == kMapModeCots ? 15 : mode == 5 ? 0 : mode == 3 ? 15 : 0) << mode;
    }
    CGameMapBase::DeselectMapProvince();

    // An index without a country: the local player's view.
    CKVPlayer player(12);
    player.mapFacts.relations[11].value = 200.0f;
    SetMapMode(999, 6);
    EXPECT_EQ(GetMapModeReferenceCountry(), 12);
    EXPECT_EQ(Colour(2), 0);
}

TEST_F(MapModesTest, WithoutAReferenceCountryNoRelationShows) {
    me->mapFacts.relations[11].value = 200.0f;
    SetMapMode(999, 5);
    EXPECT_EQ(Colour(2), 26);
    EXPECT_EQ(Offset(2), 0);
    SetMapMode(999, 6);
    EXPECT_EQ(Colour(2), 3);
    me->mapFacts.colonisable.insert(4);
    SetMapMode(999, 8);
    EXPECT_EQ(Colour(4), 26);
    // An unknown mode still writes the border records.
    GetProvince(2020)->SetMapColourValue(0);
    SetMapMode(10, 11);
    EXPECT_EQ(Colour(2020), 28);
}

}  // namespace
