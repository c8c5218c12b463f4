// The sample world's provinces through the game's own readers: every
// province is defined, its texts resolve, its positions lie inside it, its
// neighbours agree with each other and nothing is logged.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/keyword_text.h"
#include "core/new_text.h"
#include "country/countrydb.h"
#include "platform/dialog.h"
#include "shell/display_list.h"
#include "shell/sprite.h"
#include "shell/unit_sprite.h"
#include "support/data_folder.h"
#include "windows/piw_city.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/colour_scales.h"
#include "world/goods.h"
#include "world/map_codec.h"
#include "world/province_definitions.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

// The world is loaded once for the suite, into static members and the game's own global tables.
// The tests that follow read it through getters, so each sees the same loaded state whichever of
// them runs first. A test that changed a province or a table would change it for those after it.
class SampleWorldProvincesTest : public ::testing::Test {
protected:
    // The dialog goes in before the first loader so that a message from any of them is counted.
    // The log is started only after the texts are in, so loadLog speaks for the steps from the map
    // to the provinces. The provinces come last, once the map, geography, technology groups and
    // countries exist.
    static void SetUpTestSuite() {
        folder = std::make_unique<test::DataFolder>();
        folder->CopySampleWorld();
        platform::SetDialog(&dialog);
        BuildKeywordLookup();
        CreateImageCache();
        CNewText* texts = CreateTextDatabase();
        // Only these three tables are read, not the whole text database. A key that a test here
        // looks up has to stand in one of them, or the comparison of the text with its key fails.
        for (const char* table : {"interface.csv", "provinces.csv", "goods.csv"}) texts->LoadFile(table);
        displayList = std::make_unique<CDisplayList>();
        folder->StartModLog();
        LoadMap();
        CreateGeographyDB();
        // provinces_special.txt names the countries' national provinces.
        CreateTechGroupTable();
        // The countries' status-bar colours are named from the political scale.
        LoadColourScales();
        CreateCountryDB();
        LoadProvinces();
        loadLog = test::WithoutFileNotes(folder->TakeModLog());
    }
    // Things go in the reverse of the order they were made, with the province lists of the
    // geography first. The dialog is unset before the folder is released, and the folder goes last
    // so that it outlives everything loaded from it.
    static void TearDownTestSuite() {
        DestroyGeographyProvinceLists();
        DestroyCountryDB();
        FreeColourScales();
        DestroyTechGroupTable();
        DestroyGeographyDB();
        DestroyMapData();
        displayList.reset();
        DestroyTextDatabase();
        ResetUnitSpriteDefinitions();
        ClearImageCache();
        ResetKeywordLookup();
        platform::SetDialog(nullptr);
        folder.reset();
    }

    static std::unique_ptr<test::DataFolder> folder;
    // The platform layer is handed the address of this object, so it has to live as long as the
    // suite; a member of each test's fixture would be gone after the first test.
    static platform::NonInteractiveDialog dialog;
    static std::string loadLog;
    static std::unique_ptr<CDisplayList> displayList;
};
std::unique_ptr<CDisplayList> SampleWorldProvincesTest::displayList;

std::unique_ptr<test::DataFolder> SampleWorldProvincesTest::folder;
platform::NonInteractiveDialog SampleWorldProvincesTest::dialog;
std::string SampleWorldProvincesTest::loadLog;

TEST_F(SampleWorldProvincesTest, LoadsWithoutAWord) {
    EXPECT_EQ(loadLog, "");
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
    EXPECT_GE(GetGoodsList().GetCount(), 16);
    EXPECT_LE(GetGoodsList().GetCount(), 21);
    EXPECT_GE(GetPiwCityLayoutCount(), 2);
    EXPECT_FALSE(GetAdjSpriteDefinitions().empty());
    // The two containers belong together: there has to be one sprite for each definition, and an
    // empty list of definitions is ruled out just before, so two empty containers cannot pass.
    EXPECT_EQ(GetAdjSprites().size(), GetAdjSpriteDefinitions().size());
}

TEST_F(SampleWorldProvincesTest, NamesAndGoodsTextsResolve) {
    // Ids are walked from 1, because 0 serves as "no province" in links such as the sea adjacency
    // and the river links. The name is compared with its key since an unresolved text would show
    // up as the key itself.
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        ASSERT_FALSE(p->GetNameKey().empty()) << id;
        EXPECT_STRNE(p->GetName(), p->GetNameKey().c_str()) << id;
        EXPECT_STRNE(p->GetCityName(), "") << id;
    }
    for (std::int32_t g = 0; g < GetGoodsList().GetCount(); ++g) {
        const CGoods& goods = *GetGoods(g);
        // These texts are searched for a piece of their keys instead of being compared with them,
        // so the capitals GOODS may not appear in a real text either.
        for (const char* text : {GetGoodsDisplayName(goods), GetGoodsDescription(goods), GetGoodsDemandText(goods)})
            EXPECT_EQ(std::string(text).find("GOODS"), std::string::npos) << goods.name << " " << text;
    }
}

TEST_F(SampleWorldProvincesTest, KeysFitTheirRules) {
    std::set<std::int32_t> climates;
    std::int32_t precious = 0;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        climates.insert(p->GetClimate());
        const CGoods* goods = p->GetGoods();
        ASSERT_NE(goods, nullptr);
        if (goods->inflation != 0) ++precious;
        // Both sides are reduced to yes or no, so the check works in two directions: a mine value
        // on ordinary goods fails, and so does a province of the precious metal without a value.
        EXPECT_EQ(p->GetMine() != 0, goods->inflation != 0) << id << " a value only for the precious metal";
        // Land with no income is left out of these limits. For the rest, income lies between 1 and
        // 12 and manpower between 1 and 8, both ends allowed.
        if (p->IsLand() && p->GetIncome() > 0) {
            EXPECT_LE(p->GetIncome(), 12) << id;
            EXPECT_GE(p->GetManpower(), 1) << id;
            EXPECT_LE(p->GetManpower(), 8) << id;
            EXPECT_STRNE(goods->name, "nothing") << id;
        }
        if (p->IsSea() || p->IsLake()) {
            EXPECT_TRUE(p->HasNavalTerrain()) << id;
        }
        if (!p->IsLand()) {
            EXPECT_EQ(p->GetNatives(), 0) << id;
        }
    }
    // The set keeps one entry for each distinct climate, so an eighth value would fail here just
    // as a missing one would.
    EXPECT_EQ(climates.size(), 7u) << "every climate is used";
    EXPECT_GT(precious, 0);
}

TEST_F(SampleWorldProvincesTest, OnlyThePolarWastesStayOnTerraIncognita) {
    const std::int32_t reserved = GetReservedTerrainIndex();
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        EXPECT_GE(p->GetTerrain(), 0) << id;
        // Provinces on ordinary terrain need no further check. For the reserved one, the
        // continent's culture_change flag decides: it has to be off, which is how the polar wastes
        // are told from other land here.
        if (p->GetTerrain() != reserved) continue;
        const ContinentRecord* continent = GetGeographyDB()->GetContinent(p->GetContinent());
        ASSERT_NE(continent, nullptr) << id;
        EXPECT_FALSE(continent->culture_change) << id << " on terra incognita outside the polar wastes";
    }
}

TEST_F(SampleWorldProvincesTest, SeaAdjacencyIsANavalNeighbourAndPositionsLieInside) {
    std::int32_t coastal = 0;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        // A sea adjacency of 0 means the province has no port, and then the port position has to
        // stay at 0, 0. Otherwise the port must lie in the province itself, not in the sea it
        // opens on.
        if (const std::int32_t sea = p->GetSeaAdjacency()) {
            ++coastal;
            EXPECT_TRUE(p->IsNeighbour(sea)) << id << " " << sea;
            EXPECT_TRUE(GetProvince(sea)->HasNavalTerrain()) << id << " " << sea;
            EXPECT_EQ(GetProvinceAtMapPoint(p->GetPortPosition().x, p->GetPortPosition().y), id) << id;
        } else {
            EXPECT_EQ(p->GetPortPosition(), (Point{0, 0})) << id;
        }
        // Each point is looked up on the map and must give back this province's id, so a position
        // that slipped over a border is reported with its coordinates.
        for (const Point point : {p->GetCenterPosition(), p->GetCityPosition(), p->GetArmyPosition(),
                                  p->GetBackgroundPosition(), p->GetManufactoryPosition()})
            EXPECT_EQ(GetProvinceAtMapPoint(point.x, point.y), id) << id << " at " << point.x << ", " << point.y;
        for (const CProvince::LandscapePicture& picture : p->GetLandscapePictures())
            EXPECT_EQ(GetProvinceAtMapPoint(picture.pos.x, picture.pos.y), id) << id;
        for (std::int32_t i = 0; i < CProvince::kRiverLinks; ++i)
            if (const std::int32_t link = p->GetRiverLink(i)) {
                EXPECT_TRUE(p->IsNeighbour(link)) << id;
            }
    }
    // Without a lower bound, a world with no coast at all would pass the port checks unnoticed.
    EXPECT_GT(coastal, 100);
}

TEST_F(SampleWorldProvincesTest, NeighboursAreSymmetricAndShapeFlagsMatchTerrains) {
    std::int32_t rivers = 0, straits = 0;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        bool naval = false, land = false, river = false;
        for (std::int32_t i = 0; i < p->GetAdjacencyTotal(); ++i) {
            const AdjacencyRecord& a = p->GetAdjacency(i);
            const CProvince* other = GetProvince(a.neighbour);
            ASSERT_NE(other, nullptr);
            bool back = false;
            for (std::int32_t j = 0; j < other->GetAdjacencyTotal(); ++j) {
                const AdjacencyRecord& b = other->GetAdjacency(j);
                // The neighbour's record has to agree in all three fields. If 12 lists 30 with
                // kind 2 through 45, then 30 must list 12 with kind 2 through 45; a matching id
                // with another kind does not count.
                if (b.neighbour == id && b.kind == a.kind && b.through == a.through) back = true;
            }
            EXPECT_TRUE(back) << id << " - " << a.neighbour;
            naval = naval || other->HasNavalTerrain();
            land = land || other->IsLand();
            river = river || a.kind == 1;
            // A river border between two land provinces is met from both sides and so counted
            // twice. That does no harm, since the total is only compared with zero.
            if (a.kind == 1 && p->IsLand() && other->IsLand()) ++rivers;
            if (a.through != 0) ++straits;
        }
        // River provinces carry none of the three shape flags, so they leave the loop before the
        // rules for land and sea, which would expect flags from their neighbours.
        if (p->IsRiver()) {
            EXPECT_FALSE(p->IsCoastal() || p->IsShore() || p->HasRiver()) << id;
            continue;
        }
        EXPECT_EQ(p->IsCoastal(), p->IsLand() && naval) << id;
        EXPECT_EQ(p->IsShore(), p->IsSea() && land) << id;
        EXPECT_EQ(p->HasRiver(), river) << id;
    }
    EXPECT_GT(rivers, 0);
    EXPECT_GT(straits, 0);
}

// What battles read of the map: overrun continents and others, terrains
// that hold attackers back or favour cavalry, river and strait crossings
// between land provinces, and the notices of a battle beginning.
TEST_F(SampleWorldProvincesTest, BattlesFindEveryTermOfTheirRules) {
    std::set<bool> overrun;
    bool attackerPenalty = false, cavalryBonus = false, plainGround = false;
    std::set<std::int32_t> landCrossings;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (!p->IsLand()) continue;
        // Land without a continent record adds nothing to the set. It is the final comparison that
        // demands both values, each from at least one land province.
        if (const ContinentRecord* continent = GetGeographyDB()->GetContinent(p->GetContinent()))
            overrun.insert(continent->combat_overrun);
        const TerrainRecord& terrain = GetTerrainRecord(p->GetTerrain());
        attackerPenalty = attackerPenalty || terrain.attacker_penalty != 0;
        cavalryBonus = cavalryBonus || terrain.cavalry_bonus != 0;
        // Plain ground means one terrain with neither term. Two terrains that each lack a
        // different one do not make it true.
        plainGround = plainGround || (terrain.attacker_penalty == 0 && terrain.cavalry_bonus == 0);
        for (std::int32_t i = 0; i < p->GetAdjacencyTotal(); ++i) {
            const AdjacencyRecord& a = p->GetAdjacency(i);
            if (GetProvince(a.neighbour)->IsLand()) landCrossings.insert(a.kind);
        }
    }
    EXPECT_EQ(overrun, (std::set<bool>{false, true})) << "land on continents with and without overruns";
    EXPECT_TRUE(attackerPenalty && cavalryBonus && plainGround);
    // Kinds are gathered only where both sides are land, so a river bordering the sea does not
    // stand in for a land crossing. Further kinds would not fail this check.
    for (const std::int32_t kind : {0, 1, 2}) EXPECT_EQ(landCrossings.count(kind), 1u) << "crossing kind " << kind;
    for (const char* key : {"WESLCOM", "THEYSLCOM", "WESNCOM", "THEYSNCOM", "WESSIEGE", "THEYSSIEGE"}) {
        EXPECT_STRNE(GetText(key), key);
        EXPECT_NE(std::string(GetText(key)).find("%s"), std::string::npos) << key;
    }
}

}  // namespace
