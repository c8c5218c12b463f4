/*
 * Checks how a country's state turns into research bonuses and tooltip lines, and what follows
 * when an investment completes a level. A test writes technology and group text into the data
 * folder, loads the tables, sets fields on a country and compares what the research functions
 * return. The branch files have to be written before LoadTechnologyTables, and WriteGroups runs
 * before a test touches group 0. Groups, posted messages, provinces and texts are reached through
 * global getters, so a test clears messages between cases and TearDown destroys the provinces and
 * texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/new_text.h"
#include "military/unit.h"
#include "technology_fixture.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/research.h"
#include "world/terrain.h"
#include "world/areas.h"
#include "country/diplomacy.h"

namespace {

class ResearchTest : public test::TechnologyTest {
protected:
    // Runs after each test, also after those that created no provinces or texts or already
    // destroyed the provinces themselves, so both Destroy calls have to cope with nothing being
    // there. The base class is torn down last.
    void TearDown() override {
        DestroyProvinceArray();
        DestroyTextDatabase();
        test::TechnologyTest::TearDown();
    }

    // A country at `level` in every branch, in group 0 whose best is `best`
    // and whose member count is `members`.
    CKVCountry& CountryBehind(int level, int best, int members) {
        // Group 0 is changed in place and is not checked for null, so WriteGroups must have run.
        // The new country gets a coastal share of 0.5, which lets the naval branch catch up unless
        // a test overrides it afterwards.
        TechGroupRecord* group = GetTechGroup(0);
        group->members = members;
        for (int b = 0; b < kTechBranchCount; ++b) group->HighestLevel(static_cast<TechBranch>(b)) = best;
        CKVCountry& country = MakeCountry(6);
        country.coastalshare = 0.5f;
        for (int b = 0; b < kTechBranchCount; ++b)
            country.GetTechnology().GetBranch(static_cast<TechBranch>(b)).SetLevel(level);
        return country;
    }

    // The country owns the unit (it goes with the country).
    CKVUnit& AddUnit(CKVCountry& country, int province, bool fleet) {
        auto* unit = new CKVUnit(province, fleet);
        // List 1 holds fleets and list 0 armies. The returned reference is good only as long as
        // the country lives.
        country.GetUnitList(fleet ? 1 : 0).AddTail(unit);
        return *unit;
    }

    void AddText(const char* key, const std::string& text) {
        // The database is given a pointer, so the text goes into its own heap array that outlives
        // the std::string passed in. The extra byte carries the terminating zero.
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        GetTextDatabase()->Add(key, copy);
    }
};

// Fifty levels in every branch, so nobody runs out of levels.
void WriteAllBranches(test::DataFolder& data, const std::string& navalExtra = "", int navalAt = -1) {
    std::string land, naval, infra, trade;
    for (int i = 0; i < 50; ++i) {
        land += test::LandBlock(i, i);
        naval += test::NavalBlock(i, i, i == navalAt ? navalExtra : "");
        infra += test::SimpleBlock("infra_efficiency", i, i);
        trade += test::SimpleBlock("trade_efficiency", i, i);
    }
    data.Write("db/technologies/land.txt", land);
    data.Write("db/technologies/naval.txt", naval);
    data.Write("db/technologies/infra.txt", infra);
    data.Write("db/technologies/trade.txt", trade);
}

TEST_F(ResearchTest, CatchUpTerms) {
    WriteAllBranches(data);
    LoadTechnologyTables();
    WriteGroups("normal = { }\n");
    const struct {
        const char* name;
        int level, best, members;
        float speed, coast;
        int land, naval;
    } cases[] = {
        {"three behind in a group of 16", 3, 6, 16, 1.0f, 0.5f, 8, 8},
        {"at the best in a group of 40", 6, 6, 40, 1.0f, 0.5f, 1, 1},
        {"ahead of the best", 9, 6, 8, 1.0f, 0.5f, 0, 0},
        {"slow group: capped at 50", 0, 30, 16, 0.5f, 0.5f, 50, 50},
        {"no coast: no naval catch-up", 3, 6, 16, 1.0f, 0.0f, 8, 0},
    };
    // Land, infra and trade share one expected column because the coast matters to the naval
    // branch alone: with a coastal share of 0 the last case keeps 8 for the three and drops naval
    // to 0.
    for (const auto& c : cases) {
        GetTechGroup(0)->techSpeed = c.speed;
        CKVCountry& country = CountryBehind(c.level, c.best, c.members);
        country.coastalshare = c.coast;
        EXPECT_EQ(GetLandCatchUp(country), c.land) << c.name;
        EXPECT_EQ(GetInfraCatchUp(country), c.land) << c.name;
        EXPECT_EQ(GetTradeCatchUp(country), c.land) << c.name;
        EXPECT_EQ(GetNavalCatchUp(country), c.naval) << c.name;
        // Each pass makes country 6 anew, so the list is emptied first. The country reference must
        // not be used after this.
        countries.clear();
    }
}

TEST_F(ResearchTest, ResearchBonuses) {
    WriteAllBranches(data);
    LoadTechnologyTables();
    WriteGroups("normal = { }\n");
    CKVCountry& country = CountryBehind(3, 6, 16);  // catch-up 8 everywhere
    test::RulingMonarch(country).MIL = 4;
    test::RulingMonarch(country).ADM = 7;
    country.manufactoriesbykind[2] = 1;  // weapons
    country.manufactoriesbykind[3] = 2;  // naval equipment
    country.manufactoriesbykind[5] = 3;  // goods
    country.manufactoriesbykind[4] = 4;  // refineries
    country.manufactoriesbykind[1] = 2;  // luxury
    country.warexhaustion = 3.7f;
    // A manufactory of the matching kind adds 5. Land is catch-up 8, MIL 4 and one weapons
    // manufactory, 17 in all; naval also uses MIL, while infra and trade use ADM.
    EXPECT_EQ(GetLandResearchBonus(country), 8 + 4 + 5);
    EXPECT_EQ(GetNavalResearchBonus(country), 8 + 4 + 10);
    EXPECT_EQ(GetInfraResearchBonus(country), 8 + 7 + 15);
    EXPECT_EQ(GetTradeResearchBonus(country), 8 + 7 + 20);
    // Stability has no catch-up term: two luxury manufactories give 10, ADM 7 counts double for
    // 14, and war exhaustion 3.7 is cut to 3 before it is taken off, which leaves 21.
    EXPECT_EQ(GetStabilityResearchBonus(country), 10 + 14 - 3);
    country.coastalshare = 0.0f;
    EXPECT_EQ(GetNavalResearchBonus(country), 4 + 10) << "ruler and manufactories stay";

    const struct {
        const char* name;
        int mercantilism, refusing;
        bool restrictions;
        int penalty;
    } trade[] = {
        {"mercantilism 8, two refusals", 8, 2, false, 0},
        {"mercantilism 5, two refusals", 5, 2, false, 2},
        {"mercantilism 2, two refusals", 2, 2, false, 2},
        {"with trade restrictions refusals do not count", 5, 2, true, 0},
    };
    // Only the refusal penalty moves between cases. Two refusals turn 35 into 33 at mercantilism 5
    // and also at 2, so lower mercantilism does not deepen the penalty here; at 8 it vanishes.
    for (const auto& c : trade) {
        country.policy->sliders[CKVDomesticPolicy::kMercantilism] = c.mercantilism;
        country.traderefusals = c.refusing;
        country.traderestrictions = c.restrictions ? 1 : 0;
        EXPECT_EQ(GetTradeResearchBonus(country), 8 + 7 + 20 - c.penalty) << c.name;
    }
}

TEST_F(ResearchTest, ANewLevelIsAnnouncedOnlyToTheLocalPlayer) {
    WriteAllBranches(data);
    LoadTechnologyTables();
    WriteGroups("normal = { }\n");
    CKVCountry& computer = MakeCountry(6);
    CKVUnit& army = AddUnit(computer, 10, false);
    CKVUnit& fleet = AddUnit(computer, 11, true);

    // An investment too small for a level returns false and refreshes no unit picture. The large
    // one returns true, refreshes army and fleet alike although the level is a land one, and lifts
    // the group's best to 1.
    EXPECT_FALSE(InvestLandTechnology(computer, 1.0f));
    EXPECT_EQ(army.GetPictureRefreshCount(), 0);
    EXPECT_TRUE(InvestLandTechnology(computer, 1e7f));
    EXPECT_TRUE(GetPostedMessages().empty()) << "a computer-run country posts nothing";
    EXPECT_EQ(army.GetPictureRefreshCount(), 1);
    EXPECT_EQ(fleet.GetPictureRefreshCount(), 1);
    EXPECT_EQ(GetTechGroup(0)->highestLand, 1);

    auto player = std::make_unique<CKVPlayer>(8);
    player->citycount = 8;
    player->knowncountries = 100;
    const struct {
        TechBranch branch;
        bool (*invest)(CKVCountry&, float);
        int type;
        int panel;
        const char* name;
    } branches[] = {
        {TechBranch::Land, InvestLandTechnology, 24, 22, "LTLEVEL_1"},
        {TechBranch::Naval, InvestNavalTechnology, 25, 23, "NTLEVEL_1"},
        {TechBranch::Infra, InvestInfraTechnology, 26, 13, "INFLEVEL_1"},
        {TechBranch::Trade, InvestTradeTechnology, 27, 13, "TRADELEVEL_1"},
    };
    for (const auto& b : branches) {
        ResetPostedMessages();
        EXPECT_TRUE(b.invest(*player, 1e7f)) << b.name;
        // The count is asserted before front() is called, because front() on an empty list is
        // undefined.
        ASSERT_EQ(GetPostedMessages().size(), 1u) << b.name;
        const PostedMessage& message = GetPostedMessages().front();
        EXPECT_EQ(message.type, b.type);
        EXPECT_EQ(message.panel, b.panel);
        EXPECT_EQ(message.country, 8);
        ASSERT_EQ(message.texts.size(), 2u);
        EXPECT_EQ(message.texts[1], b.name) << "the level name";
        // The first text is the level name with IMPSTRING_ put in before its last character, so
        // LTLEVEL_1 becomes LTLEVEL_IMPSTRING_1. This works only while the level number has one
        // digit.
        EXPECT_EQ(message.texts[0], std::string(b.name).insert(std::strlen(b.name) - 1, "IMPSTRING_"));
        EXPECT_EQ(GetTechGroup(0)->HighestLevel(b.branch), 1);
    }
    EXPECT_EQ(GetTechGroup(0)->highestLand, 1) << "an equal level changes nothing";

    ResetPostedMessages();
    player->GetTechnology().stability.SetLevel(0);
    player->InvestInStability(1e6f);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages().front().type, 16);
    EXPECT_EQ(GetPostedMessages().front().panel, 13);
    EXPECT_TRUE(GetPostedMessages().front().texts.empty());
    // The message list is not cleared before this step: a count still at 1 means the computer's
    // stability gain added nothing to the player's message, while its level did rise to 1.
    computer.GetTechnology().stability.SetLevel(0);
    computer.InvestInStability(1e6f);
    EXPECT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(computer.GetTechnology().stability.GetLevel(), 1);
    EXPECT_EQ(army.GetPictureRefreshCount(), 1) << "stability changes no picture";
}

TEST_F(ResearchTest, ReachingTheBlockadeLevelBlockadesTheEnemyPortsOnTheFleetsSea) {
    WriteAllBranches(data, "blockade = yes", 2);
    LoadTechnologyTables();
    WriteGroups("normal = { }\n");
    data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\n");
    data.Write("db/natives.txt", "tribes = { }\n");
    data.Write("db/map/geography.txt", "continent = { tag = c }\nregion = { tag = r }\n"
                                       "area = { tag = land }\narea = { tag = sea type = sea }\n");
    LoadTerrains();
    CreateGeographyDB();
    CreateProvinceArray();
    // Terrain numbers follow the order in the file just written: 0 is plains and 1 is ocean. Areas
    // work the same way, so the last argument of SetGeography puts province 11 in the sea area.
    for (int id : {10, 12}) GetProvince(id)->SetTerrain(0);
    GetProvince(11)->SetTerrain(1);
    GetProvince(11)->SetGeography(0, 0, 1);
    GetProvince(11)->AddAdjacency(AdjacencyRecord{12, 0, 0});
    GetProvince(12)->AddAdjacency(AdjacencyRecord{11, 0, 0});
    CKVCountry& country = MakeCountry(6);
    CKVCountry enemy(7);
    GetProvince(12)->SetController(&enemy);
    GetProvince(12)->SetPort(true);
    GetProvince(12)->SetSeaAdjacency(11);
    country.GetDiplomacy()->SetAtWar(7, true);
    AddUnit(country, 10, false);
    CKVUnit& fleet = AddUnit(country, 11, true);
    fleet.owner = &country;
    fleet.counts[0] = 5.0f;
    GetProvince(11)->units->AddTail(&fleet);
    // The blockade text sits in the block with index 2, so starting at level 1 makes the first
    // investment reach it and the second go past it.
    country.GetTechnology().naval.SetLevel(1);

    ASSERT_TRUE(InvestNavalTechnology(country, 1e7f));
    EXPECT_EQ(GetProvince(12)->blockaded, 1) << "the fleet's level reaches the blockade";
    // Set back by hand, so that a further blockade update at the next level would show up as a 1.
    GetProvince(12)->blockaded = 0;
    ASSERT_TRUE(InvestNavalTechnology(country, 1e7f));
    EXPECT_EQ(GetProvince(12)->blockaded, 0) << "the next level updates nothing";
    // The fleet belongs to the country and the enemy is a local object, so province 11 lets go of
    // the one and province 12 of the other before the array is destroyed.
    GetProvince(11)->units->RemoveAll();
    GetProvince(12)->SetController(nullptr);
    DestroyProvinceArray();
    DestroyGeographyDB();
    DestroyTerrains();
}

TEST_F(ResearchTest, Tooltips) {
    WriteAllBranches(data);
    LoadTechnologyTables();
    WriteGroups("normal = { }\n");
    CreateTextDatabase();
    AddText("TWLAND_MIL", "Ruler %d %s %n");
    AddText("TWLAND_MAN", "Weapons +%d");
    AddText("TWLAND_DELAY", "Behind +%d");
    AddText("TWSTAB_ADM", "Admin +%d");
    AddText("TWSTAB_EXH", "Exhaustion %d");
    AddText("TWTRADE_REFUSE", "Refused %d");

    CKVCountry& country = CountryBehind(3, 6, 16);
    test::RulingMonarch(country).MIL = 4;
    // Only %d is filled in; %s and %n from the text file come out as plain characters instead of
    // being treated as format directives.
    EXPECT_STREQ(country.BuildLandTechSpeedText(), "Ruler 4 %s %n\nBehind +8")
        << "no weapons line without weapons manufactories";
    country.manufactoriesbykind[2] = 2;
    EXPECT_STREQ(country.BuildLandTechSpeedText(), "Ruler 4 %s %n\nWeapons +10\nBehind +8");

    test::RulingMonarch(country).ADM = 5;
    country.warexhaustion = 2.5f;
    // The war exhaustion is cut to a whole number as in the bonus: 2.5 shows as -2, while 0.5
    // becomes 0 and its line is left out.
    EXPECT_STREQ(country.BuildStabilityCostText(), "Admin +10\nExhaustion -2");
    country.warexhaustion = 0.5f;
    EXPECT_STREQ(country.BuildStabilityCostText(), "Admin +10");

    // The trade tooltip counts refusals also under trade restrictions.
    SetCountryTag(1, "AAA");
    // Country 6 holds the highest index tagged here, which leaves indexes 1 to 5 as the five
    // others. Indexes 3 to 5 count although no tag is set for them here.
    SetCountryTag(2, "BBB");
    SetCountryTag(6, "CCC");
    const struct {
        bool restrictions;
        int refusedIndex;
        int mercantilism;
        const char* line;
    } trade[] = {
        {true, 0, 5, "Refused -5"},  // every other index of the database (1 to 6)
        {false, 2, 5, "Refused -1"},
        {true, 2, 5, "Refused -5"},  // counted once
        {true, 0, 8, nullptr},       // mercantilism 8 outweighs five refusals
    };
    for (const auto& c : trade) {
        country.traderestrictions = c.restrictions ? 1 : 0;
        // The same country serves all cases, so refusals from the case before are wiped first.
        for (CKVDipRelation& relation : country.diplomacy->relationrecords) relation.refusetrade = 0;
        if (c.refusedIndex != 0) country.diplomacy->relationrecords[c.refusedIndex].refusetrade = 1;
        country.policy->sliders[CKVDomesticPolicy::kMercantilism] = c.mercantilism;
        const std::string text = country.BuildTradeTechSpeedText();
        if (c.line != nullptr) {
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("Refused"), std::string::npos) << text;
        }
    }

    // A line longer than the buffer is cut at 1,023 characters.
    AddText("TWINFRA_ADM", std::string(3000, 'x') + "%d");
    EXPECT_EQ(std::strlen(country.BuildInfraTechSpeedText()), 1023u);
}

}  // namespace
