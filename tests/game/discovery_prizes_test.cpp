// The prizes for the first discovery of a continent, region or area away
// from home and for the first settlement on a continent or in a region,
// and the save blocks that keep which are taken.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../country/diplomacy_rules_fixture.h"
#include "game/discovery_awards.h"
#include "game/discovery_prizes.h"
#include "game/global.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/terrain.h"
#include "world/trading_post.h"

namespace {

// Continents home (no prize), west and ocean. Regions: rhome (an
// establishment prize, at home), rwest (first to find), rfar (first to know
// all of it), rsea. Provinces: 1 and 2 at home (AAA's capital 1), 5 and 6
// in rwest, 7 and 8 in rfar, 9 a sea zone; BBB's capital 3 lies in the
// west.
class DiscoveryPrizesTest : public test::DiplomacyRulesTest {
protected:
    // The order of the steps matters: terrains are loaded before a province asks for a terrain
    // index, and the geography database exists before provinces are added to its lists. Records
    // are addressed by their position in geography.txt, so west is continent 1, rfar is region 2
    // and asea is area 3. Moving an entry in the text shifts the indices used by the rows below
    // and by the tests.
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\n");
        LoadTerrains();
        data.Write("db/natives.txt", "tribes = { }\n");
        data.Write("db/map/geography.txt",
                   "continent = { tag = home }\n"
                   "continent = { tag = west vp_discover_first = { desc = D province = any value = 30 }"
                   " vp_first_establishment = 20 }\n"
                   "continent = { tag = ocean vp_discover_first = { desc = D province = any value = 50 } }\n"
                   "region = { tag = rhome vp_first_establishment = 7 }\n"
                   "region = { tag = rwest vp_discover_first = { desc = D province = any value = 10 }"
                   " vp_first_establishment = 10 }\n"
                   "region = { tag = rfar vp_discover_first = { desc = D province = all value = 15 } }\n"
                   "region = { tag = rsea vp_discover_first = { desc = D province = any value = 5 } }\n"
                   "area = { tag = ahome }\n"
                   "area = { tag = awest vp_discover_first = { desc = D province = any value = 3 } }\n"
                   "area = { tag = afar }\n"
                   "area = { tag = asea type = sea vp_discover_first = { desc = D province = any value = 2 } }\n");
        CreateProvinceArray();
        CreateGeographyDB();
        CreateGeographyProvinceLists();
        // One row per province, with zero-based indices into the three record tables: {7, 1, 2, 2}
        // puts province 7 in west, rfar and afar.
        struct Place {
            std::int32_t id, continent, region, area;
        };
        for (const Place& p : {Place{1, 0, 0, 0}, Place{2, 0, 0, 0}, Place{3, 1, 1, 1}, Place{5, 1, 1, 1},
                               Place{6, 1, 1, 1}, Place{7, 1, 2, 2}, Place{8, 1, 2, 2}, Place{9, 2, 3, 3}}) {
            CProvince* province = GetProvince(p.id);
            province->SetTerrain(FindTerrainIndex(p.id == 9 ? "ocean" : "plains"));
            province->SetGeography(p.continent, p.region, p.area);
            // The call gets only the province, so its geography has to be set by now. Membership
            // matters for the "all" mode: rfar holds 7 and 8, and both must be known before it
            // pays.
            AddProvinceToGeographyLists(province);
        }
        // The capital decides which continent counts as home: continent 0 for AAA, continent 1 for
        // BBB.
        Make(1).SetCapital(1);
        City(1, 1);
        Make(2).SetCapital(3);
        City(3, 2);
    }
    // Provinces hold plain pointers to the posts, so they are detached before the vector frees
    // them. The rest is taken down in the reverse order of SetUp.
    void TearDown() override {
        for (std::int32_t id = 1; id <= 9; ++id) GetProvince(id)->SetTradingPost(nullptr);
        posts.clear();
        DestroyGeographyProvinceLists();
        DestroyGeographyDB();
        DestroyTerrains();
        DiplomacyRulesTest::TearDown();
    }

    // What the country wins by discovering the province: continent,
    // region and area prizes.
    struct Won {
        float continent, region, area;
    };
    // The province is marked as known before the awards are asked for, since the "all" mode counts
    // it too: Discover(1, 8) can complete rfar only because 8 is already known. The braces
    // evaluate the three awards from left to right, and each call also takes the prize it pays.
    static Won Discover(std::int32_t country, std::int32_t province) {
        GetProvince(province)->Discover(country);
        return Won{AwardContinentDiscoveryVP(country, province), AwardRegionDiscoveryVP(country, province),
                   AwardAreaDiscoveryVP(country, province)};
    }
    // The post is placed first and the owner set after it; a settlement prize needs both. The
    // vector holds pointers, so the posts stay at their addresses when it grows.
    void Post(std::int32_t province, std::int32_t owner) {
        posts.push_back(std::make_unique<CKVTradingPost>());
        posts.back()->PlaceInProvince(province);
        GetProvince(province)->SetOwner(&C(owner));
    }
    static CKVGeographyDB& Geo() { return *GetGeographyDB(); }

    std::vector<std::unique_ptr<CKVTradingPost>> posts;
};

TEST_F(DiscoveryPrizesTest, TheFirstToFindAPartAwayFromHomeWinsItsPrizesOnce) {
    // A sea zone on another continent: its region and area, never the
    // continent.
    Won won = Discover(1, 9);
    EXPECT_FLOAT_EQ(won.continent, 0.0f);
    EXPECT_FLOAT_EQ(won.region, 5.0f);
    EXPECT_FLOAT_EQ(won.area, 2.0f);
    // The 50 points of the ocean continent were not paid, and its record must stay open as well.
    EXPECT_FALSE(Geo().GetContinent(2)->discoveredFirst);

    won = Discover(1, 5);
    EXPECT_FLOAT_EQ(won.continent + won.region + won.area, 30.0f + 10.0f + 3.0f);
    // Province 6 shares its continent, region and area with province 5, so the three prizes are
    // gone although BBB finds this province for the first time.
    won = Discover(2, 6);
    EXPECT_FLOAT_EQ(won.continent + won.region + won.area, 0.0f) << "taken, and BBB's own continent";
    won = Discover(1, 6);
    EXPECT_FLOAT_EQ(won.continent + won.region + won.area, 0.0f) << "taken";

    // Home pays nothing, whatever its records hold.
    Geo().GetRegion(0)->discoveryValue = 9;
    Geo().GetRegion(0)->discoveryType = GeographyRecord::kDiscoveryAny;
    // Province 2 lies on the continent of AAA's capital. Without the home rule the values just set
    // would pay 9 here.
    EXPECT_FLOAT_EQ(Discover(1, 2).region, 0.0f);
}

// Region rfar pays 15 to a country that knows both 7 and 8. What two countries know together does
// not count: after the second call each of them knows one half.
TEST_F(DiscoveryPrizesTest, InTheAllModeTheCountryCompletingTheRegionWinsIt) {
    EXPECT_FLOAT_EQ(Discover(1, 7).region, 0.0f) << "province 8 is still unknown to AAA";
    EXPECT_FLOAT_EQ(Discover(2, 8).region, 0.0f) << "BBB does not know 7";
    EXPECT_FLOAT_EQ(Discover(1, 8).region, 15.0f);
    EXPECT_FLOAT_EQ(Discover(2, 7).region, 0.0f) << "already won";
    // A mode other than "any" and "all" awards nothing.
    Geo().GetArea(2)->discoveryValue = 4;
    Geo().GetArea(2)->discoveryType = 7;
    // AAA knows both provinces of afar by now, so either valid mode would have paid the 4 points.
    EXPECT_FLOAT_EQ(Discover(1, 7).area, 0.0f);
}

TEST_F(DiscoveryPrizesTest, SettlementsAwayFromHomeWinTheFirstEstablishmentPrizes) {
    // Region rhome carries a prize of 7, so a zero here comes from the home rule and not from a
    // missing prize.
    Post(2, 1);
    EXPECT_FLOAT_EQ(AwardSettlementDiscoveryVP(1, 2), 0.0f) << "the capital's continent, even with a prize";
    EXPECT_FLOAT_EQ(AwardSettlementDiscoveryVP(1, 6), 0.0f) << "neither a city nor a trading post";
    Post(5, 1);
    // West pays 20 and rwest pays 10, which makes 30 in a single call.
    EXPECT_FLOAT_EQ(AwardSettlementDiscoveryVP(1, 5), 30.0f) << "continent and region at once";
    Post(6, 1);
    // Province 6 has a post now, unlike in the call above that gave zero, but its continent and
    // region were both taken through province 5.
    EXPECT_FLOAT_EQ(AwardSettlementDiscoveryVP(1, 6), 0.0f);
    EXPECT_FALSE(Geo().GetRegion(0)->firstEstablishment);
}

TEST_F(DiscoveryPrizesTest, ASaveKeepsExactlyThePrizesTaken) {
    // These steps take a known set of prizes: 9 gives rsea and asea, 7 gives west, 8 completes
    // rfar, and the post in 5 takes the establishment prizes of west and rwest. Settling does not
    // count as discovering, so the discovery of rwest stays open.
    Discover(1, 9);
    Discover(1, 7);
    Discover(1, 8);
    Post(5, 1);
    AwardSettlementDiscoveryVP(1, 5);
    CKVDiscoveries discoveries;
    CKVEstablishments establishments;
    const std::string found = Write(discoveries, "discoveries.txt");
    const std::string settled = Write(establishments, "establishments.txt");
    EXPECT_NE(found.find("continent = \"west\""), std::string::npos) << found;

    // A new game opens every prize; the save closes those it holds.
    CreateGeographyProvinceLists();
    // Shows that the records were really reset, so the flags checked below can come only from the
    // two texts.
    EXPECT_FALSE(Geo().GetRegion(3)->discoveredFirst);
    EXPECT_EQ(Read(found, [&](ParseContext* context) { return discoveries.Read(context); }), 0);
    EXPECT_EQ(Read(settled, [&](ParseContext* context) { return establishments.Read(context); }), 0);
    const bool continents[] = {false, true, false};
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(Geo().GetContinent(i)->discoveredFirst, continents[i]) << i;
    const bool regions[] = {false, false, true, true};
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(Geo().GetRegion(i)->discoveredFirst, regions[i]) << i;
    // Area afar has no prize, so finding 7 and 8 left its flag unset.
    const bool areas[] = {false, false, false, true};
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(Geo().GetArea(i)->discoveredFirst, areas[i]) << i;
    EXPECT_TRUE(Geo().GetContinent(1)->firstEstablishment);
    EXPECT_TRUE(Geo().GetRegion(1)->firstEstablishment);
    EXPECT_FALSE(Geo().GetRegion(0)->firstEstablishment);
    // Still open: the first discovery of rwest and its area.
    const Won won = Discover(1, 6);
    EXPECT_FLOAT_EQ(won.continent, 0.0f);
    EXPECT_FLOAT_EQ(won.region, 10.0f);
    EXPECT_FLOAT_EQ(won.area, 3.0f);
}

TEST_F(DiscoveryPrizesTest, TheGlobalDataCarryThePrizes) {
    Discover(1, 9);
    CKVGlobal global;
    CLSList* list = global.WriteScript();
    // The list is reference counted. The test holds its own reference while the text is written
    // and gives it up afterwards.
    list->AddRef();
    {
        // The inner scope ends the output context before the file is read back.
        ParseContext out("global.txt", "w");
        EXPECT_EQ(list->WriteText(&out, 0), 0);
    }
    list->Release();
    const std::string text = data.Read("global.txt");
    // Opens the prizes again, so that a flag found set below must have come from the text.
    CreateGeographyProvinceLists();
    EXPECT_EQ(Read(text, [&](ParseContext* context) { return global.Read(context); }), 0) << text;
    EXPECT_TRUE(Geo().GetRegion(3)->discoveredFirst);
    EXPECT_TRUE(Geo().GetArea(3)->discoveredFirst);
    EXPECT_FALSE(Geo().GetRegion(1)->discoveredFirst);
}

TEST_F(DiscoveryPrizesTest, BadPrizeBlocksAreReported) {
    CKVDiscoveries discoveries;
    struct Case {
        const char* text;
        int result;
        const char* report;
    };
    // A damaged entry is reported and skipped with result 0, while an unknown field stops the
    // block with -2. A region name that is not in the database is passed over without a report, so
    // its row checks the result alone.
    const Case cases[] = {
        {"{ discovery = 5 discovery = { region = \"rsea\" value = yes } }", 0, "No left curly"},
        {"{ finding = { region = \"rsea\" value = yes } }", -2, "Discoveries : Unexpected field"},
        {"{ discovery = { region = \"rsea\" worth = yes } }", -2, "Discovery : Unexpected field"},
        {"{ discovery = { region = \"nowhere\" value = yes } }", 0, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(Read(k.text, [&](ParseContext* context) { return discoveries.Read(context); }), k.result);
        if (k.report != nullptr) {
            EXPECT_TRUE(Reported(k.report)) << dialog.LastText();
        }
    }
    EXPECT_TRUE(Geo().GetRegion(3)->discoveredFirst) << "the entry after the bad one is read";
    CKVEstablishments establishments;
    // Areas have no establishment prize, so "area" is an unknown field here although a discovery
    // entry may name one.
    EXPECT_EQ(Read("{ establishment = { area = \"awest\" value = yes } }",
                   [&](ParseContext* context) { return establishments.Read(context); }),
              -2);
    EXPECT_TRUE(Reported("Establishment : Unexpected field"));
}

}  // namespace
