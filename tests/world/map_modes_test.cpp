/*
 * Checks what SetMapMode writes into the provinces: a colour and a shade offset for each map mode,
 * together with the feature flags and the border mode. The fixture builds a small world in which
 * country 10 owns province 1, country 11 owns province 2 and province 3 is sea. A test changes
 * that world, sets a mode for a reference country and reads the stored values back. The order
 * matters, since a change shows only after the mode is set again.
 */
#include "world/map_modes.h"

#include <gtest/gtest.h>

#include <memory>

#include "country/country.h"
#include "country/countrydb.h"
#include "ui/player.h"
#include "world/Culture.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/map_fixture.h"
#include "world/religion.h"

namespace {

class MapModesTest : public test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        data.Write("db/map/terrains.txt", "plains = { type = land color = none }\nocean = { type = naval color = none }\n");
        data.Write("db/map/colorscales/sorvel/colorscales_cots.txt", "a = { }\n");
        LoadColourScales();
        LoadTerrains();
        // Terrain 0 is the plains record, so the provinces start out as visible land. The number
        // 32 is added to the colour of a province the player cannot see, and starting visible
        // keeps it out of the expected colours.
        for (int id = 0; id < kProvinceArraySize; ++id) {
            GetProvinceByIndex(id)->SetTerrain(0);
            GetProvinceByIndex(id)->SetVisible(true);
        }
        GetProvince(3)->SetTerrain(1);  // a sea zone
        SetCountryTag(10, "AAA");
        SetCountryTag(11, "BBB");
        GetCountryDB()->GetRecord(10)->colour = 4;
        GetCountryDB()->GetRecord(11)->colour = 9;
        me = std::make_unique<CKVCountry>(10);
        other = std::make_unique<CKVCountry>(11);
        GetProvince(1)->SetOwner(me.get());
        GetProvince(2)->SetOwner(other.get());
        CGameMapBase::DeselectMapProvince();
    }
    void TearDown() override {
        // The provinces hold plain pointers to the countries, the city and the centre. They are
        // cleared while the province array still exists and before the countries are destroyed;
        // the base TearDown then removes the array.
        for (int id = 0; id < kProvinceArraySize; ++id) {
            GetProvinceByIndex(id)->SetOwner(nullptr);
            GetProvinceByIndex(id)->SetCity(nullptr);
            GetProvinceByIndex(id)->SetCOT(nullptr);
        }
        me.reset();
        other.reset();
        DestroyReligionDB();
        DestroyCultureDB();
        ResetCountryTags();
        MapFixture::TearDown();
    }
    static int Colour(int id) { return GetProvince(id)->GetMapColour(); }
    // Known to the country and on the coast of the sea zone 3.
    void MakeColonisable(int id) {
        GetProvince(id)->Discover(me->GetIndex());
        GetProvince(id)->AddAdjacency(AdjacencyRecord{3, 0, 0});
    }
    static int Offset(int id) { return GetProvince(id)->GetMapShadeOffset(); }

    // The record that one country keeps about another. Modes seen from country 10 read its record
    // on 11, so setting the opposite record would not be the same.
    CKVDipRelation& Toward(CKVCountry& from, int index) { return from.GetDiplomacy()->relationrecords[index]; }
    // Gives an owned province the revolt risk through its event term.
    static void SetRevoltRisk(int id, int risk) {
        CProvince* p = GetProvince(id);
        p->province_revoltrisk = 100;
        p->province_revoltrisk = risk + 100 - p->GetRevoltRisk();
        // Confirms that the event term really made up the difference, so a wrong risk stops here
        // instead of showing up later as a wrong shade.
        ASSERT_EQ(p->GetRevoltRisk(), risk);
    }

    std::unique_ptr<CKVCountry> me, other;
    CKVCity city;
    CGoods spices;
    CKVCOT centre;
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
    // Winter changes the terrain colour: province 5 shows 26 where plain land shows 27. Province 1
    // also gives up its owner's colour 4 for 27 in this mode.
    GetProvince(5)->SetWinter(true);
    SetMapMode(10, kMapModeTerrain);
    EXPECT_EQ(Colour(5), 26);
    EXPECT_EQ(Colour(1), 27);
    EXPECT_EQ(GetMapFeatureFlags() & kMapFeatureTexture, kMapFeatureTexture);
}

TEST_F(MapModesTest, RelationsAndShadeRules) {
    // The cases share one world and run in order, so each starts from what the earlier ones left.
    // That is why several first undo the case before them, such as clearing cobelligerent before
    // testing a permanent casus belli, and why a case may have nothing to set. Moving or removing
    // one can change the results after it.
    struct Case {
        int mode;
        std::function<void()> set;
        int province, colour, offset;
    };
    // Values next to a band's edge show where it lies: a relation of 175 gives colour 0 and 174
    // gives 1. Extremes show the limits, as with a relation of -9000, which gives colour 6, or a
    // revolt risk of 25, which gives offset 0.
    const Case cases[] = {
        {6, [&] { Toward(*me, 11).value = 175.0f; }, 2, 0, 15},
        {6, [&] { Toward(*me, 11).value = 174.0f; }, 2, 1, 15},
        {6, [&] { Toward(*me, 11).value = -74.0f; }, 2, 4, 15},
        {6, [&] { Toward(*me, 11).value = -9000.0f; }, 2, 6, 15},
        {6, [&] { Toward(*me, 11).value = 0.0f; GetProvince(3)->SetOwner(other.get()); }, 3, 3, 15},
        {10, [&] { SetRevoltRisk(2, 1); }, 2, 0, 29},
        {10, [&] { SetRevoltRisk(2, 25); }, 2, 0, 0},
        {10, [&] { GetProvince(2)->SetController(other.get()); GetCountryDB()->rebelsCountry = 11; }, 2, 1, 15},
        {10, [] {}, 4, 26, 15},
        {3, [] {}, 4, 0, 31},
        {3, [&] { city.SetPopulation(6000.0f); GetProvince(4)->SetIncome(80); GetProvince(4)->SetCity(&city); }, 4, 0, 0},
        {3, [&] { GetProvince(4)->SetCity(nullptr); GetProvince(4)->SetIncome(0); }, 4, 0, 31},
        {5, [] {}, 1, 0, 0},
        {5, [&] { Toward(*me, 11).cobelligerent = 1; }, 2, 0, 6},
        {5, [&] { Toward(*me, 11).cobelligerent = 0; other->SetPermanentCasusBelli(10, true); }, 2, 1, 12},
        {5, [&] { other->SetPermanentCasusBelli(10, false); Toward(*me, 11).military = 1; }, 2, 0, 18},
        {5, [&] { Toward(*me, 11).military = 0; Toward(*me, 11).casusbellilist.AddTail(new CKVCasusBelli); }, 2, 1, 18},
        {5, [] {}, 4, 26, 0},
        // A coastal province the country knows, with a colony: colonisable.
        {8, [&] { MakeColonisable(4); city.SetPopulation(500.0f); GetProvince(4)->SetCity(&city); }, 4, 0, 0},
        {8, [&] { GetProvince(4)->mapFacts.hasTradingPost = true; }, 4, 0, 15},
        {8, [] {}, 5, 26, 15},
        {4, [&] { centre.slot = 5; GetProvince(1)->SetCOT(&centre); }, 1, 0, 15},
        {2, [] {}, 4, 0, 15},
        {2, [&] { GetProvince(4)->SetGoods(&spices); }, 4, 26, 15},
    };
    int i = 0;
    for (const Case& c : cases) {
        c.set();
        SetMapMode(10, c.mode);
        EXPECT_EQ(Colour(c.province), c.colour) << "case " << i;
        EXPECT_EQ(Offset(c.province), c.offset) << "case " << i;
        ++i;
    }
}

TEST_F(MapModesTest, ReligionAndCultureModesReadTheReligionsAndCultures) {
    SetColourScaleRecordName(kReligionColourScale, 4, "gold");
    SetColourScaleRecordName(kReligionColourScale, 9, "jade");
    SetColourScaleRecordName(kCultureColourScale, 2, "red");
    data.Write("db/religions/religions.txt", "first = { color = jade } second = { color = gold }");
    CreateReligionDB();
    data.Write("db/cultures.txt", "x = { color = red city = AAA buildings = AAA } y = { city = AAA buildings = AAA }");
    CreateCultureDB();
    // Religion 1 is gold, record 4, and a risk of 3 gives the offset 16 - 2 x 3 = 10. Country 11
    // gets no state religion, and its risk of 30 drives the offset down to 0.
    me->GetReligionState().SetStateReligion(1);
    SetRevoltRisk(1, 3);
    SetRevoltRisk(2, 30);
    const std::int32_t x = GetCultureIndex("x"), y = GetCultureIndex("y");
    GetProvince(1)->SetCulture(x);
    GetProvince(4)->SetCulture(y);

    SetMapMode(10, kMapModeReligions);
    EXPECT_TRUE(IsEmpireBorderMode()) << "borders follow the Empire";
    EXPECT_EQ(GetMapFeatureFlags(), 0x14000u);
    EXPECT_EQ(Colour(1), 4) << "the owner's state religion";
    EXPECT_EQ(Offset(1), 10);
    EXPECT_EQ(Colour(2), 9) << "an owner without a state religion: the first religion's colour";
    EXPECT_EQ(Offset(2), 0);
    EXPECT_EQ(Colour(4), 26) << "unowned";
    EXPECT_EQ(Offset(4), 15);

    SetMapMode(10, 9);
    EXPECT_FALSE(IsEmpireBorderMode());
    EXPECT_EQ(Colour(1), 2);
    EXPECT_EQ(Colour(4), 26) << "a culture without a colour";
    EXPECT_EQ(Colour(5), 26) << "the culture none";
    GetProvince(5)->SetVisible(false);
    GetProvince(5)->SetCulture(x);
    // The mode is set again so that province 5's new culture and visibility reach its stored
    // colour: 2 for red, plus 32.
    SetMapMode(10, 9);
    EXPECT_EQ(Colour(5), 2 + 32) << "seen from afar";
}

TEST_F(MapModesTest, BorderRecordsSelectionAndTheReferenceCountry) {
    // The selection is made before the loop because SetMapMode takes it into account: in mode 6
    // province 2 has the offset 15 when unselected and 0 here.
    ASSERT_TRUE(CGameMapBase::SelectMapProvince(2));
    for (int mode = 0; mode < kMapModeCount; ++mode) {
        SetMapMode(10, mode);
        // The codec puts 2020 where it finds a visible owner border and 2022 where it is fogged,
        // so the colours of 2022 and 2023 are those of 2020 and 2021 plus 32. They have to be the
        // same in each mode.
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
    SetCountryTag(12, "CCC");
    // Country 999 does not exist, so the view falls to this player. Only its own relation of 200
    // towards country 11 can give colour 0 below.
    CKVPlayer player(12);
    player.GetDiplomacy()->relationrecords[11].value = 200.0f;
    SetMapMode(999, 6);
    EXPECT_EQ(GetMapModeReferenceCountry(), 12);
    EXPECT_EQ(Colour(2), 0);
}

TEST_F(MapModesTest, WithoutAReferenceCountryNoRelationShows) {
    // Country 10 has a relation that would give colour 0 in mode 6, but without a player nobody is
    // looking. Colour 3, the one for a relation of 0, shows that this value is not borrowed.
    Toward(*me, 11).value = 200.0f;
    SetMapMode(999, 5);
    EXPECT_EQ(Colour(2), 26);
    EXPECT_EQ(Offset(2), 0);
    SetMapMode(999, 6);
    EXPECT_EQ(Colour(2), 3);
    // Province 4 is known to country 10 and lies on the coast, but without a reference country it
    // still shows 26.
    MakeColonisable(4);
    SetMapMode(999, 8);
    EXPECT_EQ(Colour(4), 26);
    // An unknown mode still writes the border records.
    GetProvince(2020)->SetMapColourValue(0);
    SetMapMode(10, 11);
    EXPECT_EQ(Colour(2020), 28);
}

}  // namespace
