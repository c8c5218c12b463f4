// The can-do checks of a country: diplomats and their errands, war,
// movement, colonising and trading posts, missionaries, buildings and the
// raising of troops and ships, and the unit orders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/game_date.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/diplomatic_actions.h"
#include "country_records_fixture.h"
#include "frontend/config_record.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "military/combat.h"
#include "military/unit.h"
#include "military/unit_order_checks.h"
#include "world/Culture.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/trading_post.h"
#include "world/technology_fixture.h"

namespace {

// Asks a country's can-do checks and the figures behind them on a ten-province map, where country
// 1 starts with province 1 and country 2 with province 5. Many tests are tables that Run works
// through from top to bottom: a row changes the live state, then the check is asked. Nothing is
// reset between rows, so a row inherits all that earlier rows left behind, and adding, moving or
// dropping one can change what later rows prove. Two derived fixtures add a war with peace offers
// and a centre of trade to the same map. The fixture owns the cities while provinces merely point
// at them, so teardown unhooks the provinces first.
constexpr std::int32_t kUs = 1;
constexpr std::int32_t kThem = 2;

// A small map: land provinces 1 to 9 and the sea zone 10. Continent 0 has
// the whiteman penalty, continent 1 not; region 1 lets colonies spread.
class CountryChecksTest : public test::CountryRecordsTest {
protected:
    // Each data file is written before the loader that reads it, and the provinces get their
    // terrain and geography once both tables exist. The countries come last, with enough money,
    // men and diplomats that a check starts out allowed and a test can take away one condition at
    // a time.
    void SetUp() override {
        CountryRecordsTest::SetUp();
        data.Write("db/map/terrains.txt", "plains = { type = land color = none }\nocean = { type = naval color = none }\n");
        LoadTerrains();
        data.Write("db/natives.txt", "tribes = { }\n");
        data.Write("db/map/geography.txt",
                   "continent = { tag = west whiteman_penalty = yes }\ncontinent = { tag = east }\n"
                   "region = { tag = plain }\nregion = { tag = open colonization_spread = yes }\n"
                   "area = { tag = a }\n");
        CreateGeographyDB();
        CreateProvinceArray();
        for (std::int32_t id = 1; id <= 10; ++id) {
            // The numbers are positions in the files written above: terrain 0 is the plains and 1
            // the ocean, so province 10 becomes the sea. Below, continent 1 is east, without the
            // penalty, region 0 does not let colonies spread, and -1 means no area.
            GetProvince(id)->SetTerrain(id == 10 ? 1 : 0);
            GetProvince(id)->SetGeography(1, 0, -1);
        }
        LoadTechnologyTables();
        us = &Make(kUs);
        them = &Make(kThem);
        us->diplomats = 1.0f;
        us->treasury = 1000.0f;
        us->manpower = 100.0f;
        Own(1, *us);  // our capital
        us->SetCapital(1);
        Own(5, *them);
        them->SetCapital(5);
        // A diplomat can only be sent to a country whose capital is known, so without this the
        // diplomatic checks would fail before they reached the condition under test.
        GetProvince(5)->Discover(kUs);
    }
    // Takes things down in the reverse order of SetUp. Provinces hold plain pointers to owners,
    // controllers and cities, so these are cleared before the countries and cities are freed, and
    // the cities are unlisted before their memory goes.
    void TearDown() override {
        for (std::int32_t id = 1; id <= 10; ++id) {
            GetProvince(id)->SetOwner(nullptr);
            GetProvince(id)->SetController(nullptr);
            GetProvince(id)->SetCity(nullptr);
        }
        countries.clear();
        test::UnlistCities(cities);
        cities.clear();
        FreeTechnologyTables();
        DestroyProvinceArray();
        DestroyGeographyDB();
        DestroyTerrains();
        CountryRecordsTest::TearDown();
    }

    static void Own(std::int32_t id, CKVCountry& c) {
        GetProvince(id)->SetOwner(&c);
        GetProvince(id)->SetController(&c);
    }
    // Adds b to a's neighbours and a to b's.
    static void Link(std::int32_t a, std::int32_t b) {
        AddNeighbour(a, b);
        AddNeighbour(b, a);
    }
    // Works one way only; Link calls it twice. The present records are copied out first because
    // SetAdjacencyRecords sets the size anew, then all are written back with the new neighbour at
    // the end. Duplicates are not filtered, so linking the same pair twice lists it twice.
    static void AddNeighbour(std::int32_t a, std::int32_t b) {
        CProvince& p = *GetProvince(a);
        std::vector<AdjacencyRecord> records;
        for (std::int32_t i = 0; i < p.GetNeighbourCount(); ++i) records.push_back(p.GetAdjacency(i));
        records.push_back(AdjacencyRecord{b, 0, 0});
        const auto n = static_cast<std::int32_t>(records.size());
        p.SetAdjacencyRecords(n, n);
        for (std::int32_t i = 0; i < n; ++i) p.SetAdjacency(i, records[static_cast<std::size_t>(i)]);
    }
    // A city of the population in the province (colony below 1000 by the
    // default defines, a full city well above).
    CKVCity& CityIn(std::int32_t id, float population, float fortress = 0.0f) {
        // The vector owns the city and the province gets a bare pointer. A second call for the
        // same province puts a new city in place while the old one lives on until teardown.
        // References stay valid as the vector grows, since it moves the pointers and not the
        // cities. The owner of the province is left alone.
        cities.push_back(std::make_unique<CKVCity>());
        CKVCity& city = *cities.back();
        city.SetPopulation(population);
        city.SetFortressLevel(fortress);
        GetProvince(id)->SetCity(&city);
        return city;
    }
    // Relations are kept separately on each side: this is what one country records about the
    // other, and the reverse record has to be set on its own.
    CKVDipRelation& Rec(CKVCountry& from, std::int32_t to) { return from.diplomacy->relationrecords[to]; }

    // One row of a table: a change to the state, then the check asked of
    // the argument.
    struct Case {
        const char* name;
        std::function<void()> set;
        std::int32_t arg;
        bool expected;
    };
    // Uses EXPECT rather than ASSERT, so a failed row is reported by name and the rows after it,
    // which rely on its changes, still run.
    static void Run(const std::vector<Case>& cases, const std::function<bool(std::int32_t)>& check) {
        for (const Case& c : cases) {
            c.set();
            EXPECT_EQ(check(c.arg), c.expected) << c.name;
        }
    }

    CKVCountry* us = nullptr;
    CKVCountry* them = nullptr;
    std::vector<std::unique_ptr<CKVCity>> cities;
};

TEST_F(CountryChecksTest, ADiplomatNeedsAnEnvoyTheCapitalKnownAndTheDate) {
    // Free diplomacy stays on from the third row, so the half diplomat no longer matters and the
    // later rows turn on date, discovery and index. The start of 1500 has been reached, while a
    // month later still lies ahead. Index 3 is within the table, but no such country was made.
    const std::vector<Case> cases = {
        {"one diplomat", [] {}, kThem, true},
        {"half a diplomat", [&] { us->diplomats = 0.5f; }, kThem, false},
        {"free diplomacy", [&] { us->freediplomacy = 1; }, kThem, true},
        {"date not reached", [&] { us->diplomaticdates[kThem] = GameDate{0, 1, 1500}; }, kThem, false},
        {"date reached", [&] { us->diplomaticdates[kThem] = GameDate{0, 0, 1500}; }, kThem, true},
        {"capital unknown", [&] { GetProvince(5)->ClearDiscovery(); }, kThem, false},
        {"itself", [&] { GetProvince(5)->Discover(kUs); }, kUs, false},
        {"index 0", [] {}, 0, false},
        {"rebels", [] {}, test::kRebels, false},
        {"natives", [] {}, test::kNatives, false},
        {"pirates", [] {}, test::kPirates, false},
        {"a country not in play", [] {}, 3, false},
        {"outside the table", [] {}, 5000, false},
    };
    Run(cases, [&](std::int32_t x) { return us->CanSendDiplomat(x); });
}

TEST_F(CountryChecksTest, DeclaringWar) {
    // Most rows first lift the bar set by the row before and then set their own, so that one
    // reason at a time refuses the war. Stability is the first: -2 still allows it and -3 does
    // not.
    const std::vector<Case> cases = {
        {"plain", [] {}, kThem, true},
        {"stability -2", [&] { us->GetTechnology().stability.SetLevel(-2); }, kThem, true},
        {"stability -3", [&] { us->GetTechnology().stability.SetLevel(-3); }, kThem, false},
        {"allies", [&] { us->GetTechnology().stability.SetLevel(0); Rec(*us, kThem).military = 1; }, kThem, false},
        {"access", [&] { Rec(*us, kThem).military = 0; Rec(*us, kThem).access = 1; }, kThem, false},
        {"at war", [&] { Rec(*us, kThem).access = 0; Rec(*us, kThem).SetAtWar(true); }, kThem, false},
        {"request pending", [&] { Rec(*us, kThem).SetAtWar(false); Rec(*us, kThem).requestpending = 1; }, kThem, false},
        {"co-belligerent", [&] { Rec(*us, kThem).requestpending = 0; Rec(*us, kThem).cobelligerent = 1; }, kThem,
         false},
        {"no diplomat", [&] { Rec(*us, kThem).cobelligerent = 0; us->diplomats = 0.0f; }, kThem, false},
        {"rebels", [&] { us->diplomats = 1.0f; }, test::kRebels, false},
        {"itself", [] {}, kUs, false},
        {"a country not in play", [] {}, 4, false},
    };
    Run(cases, [&](std::int32_t x) { return us->CanDeclareWar(x); });
}

TEST_F(CountryChecksTest, ErrandPricesAndTheirExceptions) {
    us->treasury = 0.0f;
    EXPECT_TRUE(us->CanImproveRelation(kThem, kDipWarning)) << "an unknown action asks no price";
    EXPECT_FALSE(us->CanImproveRelation(kThem, kDipIntroduction));
    const float factor = us->GetDiplomaticCostFactor(kThem);
    // Prices are fixed amounts times the factor for this pair of countries, so the treasury is set
    // in multiples of it: 25 pays for an introduction to the last coin, and 250 below does the
    // same for a claim.
    us->treasury = factor * 25.0f;
    EXPECT_TRUE(us->CanImproveRelation(kThem, kDipIntroduction)) << "the price may take the whole treasury";
    EXPECT_FALSE(us->CanImproveRelation(kThem, kDipPersonalGift));
    us->treasury = factor * 250.0f;
    EXPECT_FALSE(us->CanClaim(kThem)) << "a claim needs a royal marriage";
    Rec(*us, kThem).dynastic = 1;
    EXPECT_TRUE(us->CanClaim(kThem));
    // The claim now costs 500 times the factor against a treasury of 250 times, so it fails on
    // money although the marriage stands.
    us->inflation = 1.0f;  // prices double
    EXPECT_FALSE(us->CanClaim(kThem));
    Rec(*us, kThem).SetAtWar(true);
    EXPECT_FALSE(us->CanInsult(kThem));
    // The warning went through with an empty treasury above, so this refusal comes from the war
    // and not from the price.
    EXPECT_FALSE(us->CanImproveRelation(kThem, kDipWarning));
    EXPECT_FALSE(us->CanInsult(3)) << "no country at the index";
}

TEST_F(CountryChecksTest, LeavingAnAlliance) {
    auto* alliance = new CKVAlliance(kAllianceMilitary, NewDynamicID());
    // The first member is the leader, so they are added before us. CanLeaveAlliance takes that
    // leader's number, which is why asking with our own is refused.
    alliance->members.AddTail(kThem);
    alliance->members.AddTail(kUs);
    GetAllianceList().AddTail(alliance);
    us->diplomacy->inmilitaryalliance = 1;
    EXPECT_TRUE(us->CanLeaveAlliance(kThem));
    EXPECT_FALSE(us->CanLeaveAlliance(kUs)) << "not the leader";
    alliance->calledmembers.AddTail(kThem);
    EXPECT_FALSE(us->CanLeaveAlliance(kThem)) << "a member is called to arms";
    alliance->calledmembers.RemoveAll();
    us->diplomacy->atwarwithanyone = 1;
    EXPECT_FALSE(us->CanLeaveAlliance(kThem)) << "at war";
    EXPECT_TRUE(CanMemberLeave(alliance, kUs, true)) << "unless forced";
    us->diplomacy->atwarwithanyone = 0;
    // Pending invitations bind only the leader: they are refused here, while we as a plain member
    // may still go.
    alliance->pendingoffers = 1;
    EXPECT_FALSE(CanMemberLeave(alliance, kThem, false)) << "the leader with invitations pending";
    EXPECT_TRUE(CanMemberLeave(alliance, kUs, false));
    // The invitation is still pending, so the leader's freedom to leave now rests on the kind of
    // alliance alone. A null alliance, asked next, is refused even when forced.
    alliance->type = kAllianceVassalization;
    EXPECT_TRUE(CanMemberLeave(alliance, kThem, false));
    EXPECT_FALSE(CanMemberLeave(nullptr, kUs, true));
}

TEST_F(CountryChecksTest, AnnexationDemandsNeedTheConquerCapitalOption) {
    Rec(*us, kThem).SetAtWar(true);
    them->SetCapital(5);
    GetProvince(5)->SetController(us);
    // War and a capital in our hands are already given, so the option switched off is what refuses
    // the demand.
    GetConfigRecord().conquerCapital = 0;
    EXPECT_FALSE(us->CanDemandAnnexation(kThem));
    EXPECT_FALSE(us->CanDemandAnnexation(3));
}

TEST_F(CountryChecksTest, EnteringProvinces) {
    // Nobody owns province 2, so a foreign controller does not close it. Province 5 is closed by
    // its owner, and holding it, access, war and being the overlord each open it alone, because
    // every row withdraws what the one before it granted.
    const std::vector<Case> cases = {
        {"unowned", [] {}, 2, true},
        {"unowned, held by another", [&] { GetProvince(2)->SetController(them); }, 2, true},
        {"own", [] {}, 1, true},
        {"theirs", [] {}, 5, false},
        {"theirs, held by us", [&] { GetProvince(5)->SetController(us); }, 5, true},
        {"theirs, access", [&] { GetProvince(5)->SetController(them); Rec(*us, kThem).access = 1; }, 5, true},
        {"theirs, at war", [&] { Rec(*us, kThem).access = 0; Rec(*us, kThem).SetAtWar(true); }, 5, true},
        {"their overlord", [&] { Rec(*us, kThem).SetAtWar(false); Rec(*us, kThem).vassal = 1; }, 5, true},
        {"no province", [] {}, 0, false},
    };
    Run(cases, [&](std::int32_t x) { return us->MayEnterProvince(x); });
}

// A national province the country does not hold is claimed while the
// flag is on and the province is unowned, or owned by a country of the
// papal faith the claimant has no military access with; a claim lets the
// country's units in.
TEST_F(CountryChecksTest, NationalClaims) {
    // Religions are numbered in the order of the file, so r1, the one with a papacy, is the state
    // religion 1 given to them in the table.
    data.Write("db/religions/religions.txt", "r0 = { group = g0 }\nr1 = { group = g1 papacy = yes }\n");
    data.Write("db/religions/global_flags.txt", "flag_start = { enable_religion = { r0 r1 } enable_tot = yes }\n");
    CreateReligionDB();
    CreateReligionFlags();
    // Rows that expect a claim need this flag on, so the test stops here if the file was not read
    // as meant.
    ASSERT_TRUE(GetReligionFlags()->enableTot);
    CList<std::int32_t>& national = GetCountryDB()->GetRecord(kUs)->nationalProvinces;
    for (std::int32_t id : {2, 5, 10}) national.AddTail(id);
    const std::vector<Case> cases = {
        {"unowned, national", [] {}, 2, true},
        {"unowned, not national", [] {}, 3, false},
        {"sea, national", [] {}, 10, false},
        {"theirs, national, not papal", [] {}, 5, false},
        {"theirs, national, papal", [&] { them->GetReligionState().SetStateReligion(1); }, 5, true},
        {"theirs, national, papal, access", [&] { Rec(*us, kThem).military = 1; }, 5, false},
        {"theirs, not national, papal", [&] { Rec(*us, kThem).military = 0; national.Remove(5); }, 5, false},
        {"unowned, national, flag off", [] { GetReligionFlags()->enableTot = false; }, 2, false},
    };
    Run(cases, [&](std::int32_t x) { return us->HasNationalClaimOn(x); });
    // The claim opens their province to us.
    GetReligionFlags()->enableTot = true;
    // The table removed province 5 from the national list and switched the flag off, so both are
    // put back first. We are at peace and without access, and their province is not in our hands,
    // so the claim alone can open it, and clearing the list closes it again.
    national.AddTail(5);
    EXPECT_TRUE(us->MayEnterProvince(5));
    national.RemoveAll();
    EXPECT_FALSE(us->MayEnterProvince(5));
}

TEST_F(CountryChecksTest, ColonisingNeedsTheCoastOrAnOwnNeighbourWithACity) {
    // 2 coastal; 3 inland next to our province 4; 6 inland in the open
    // region next to our province 7.
    Link(2, 10);
    Link(3, 4);
    Own(4, *us);
    Link(6, 7);
    Own(7, *us);
    // Region 1 is the one that lets colonies spread. There a neighbouring colony of 100 people is
    // enough, while province 3 in the plain region needs a full city of 50000 next door.
    GetProvince(6)->SetGeography(1, 1, -1);
    for (std::int32_t id : {2, 3, 6, 8}) GetProvince(id)->Discover(kUs);
    const std::vector<Case> cases = {
        {"coastal and unowned", [] {}, 2, true},
        {"coastal, unknown", [] {}, 9, false},
        {"inland, own neighbour without a city", [] {}, 3, false},
        {"inland, own neighbour with a colony", [&] { CityIn(4, 100.0f); }, 3, false},
        {"inland, own neighbour with a full city", [&] { CityIn(4, 50000.0f); }, 3, true},
        {"inland, no own neighbour", [] {}, 8, false},
        {"spread region, own neighbour with a colony", [&] { CityIn(7, 100.0f); }, 6, true},
        {"another's province", [&] { Own(2, *them); }, 2, false},
        {"a sea zone", [] {}, 10, false},
        {"our province with a full city", [&] { Own(2, *us); CityIn(2, 50000.0f); }, 2, false},
        {"our province with a colony", [&] { CityIn(2, 100.0f); }, 2, true},
        {"outside the map", [] {}, 3000, false},
    };
    Run(cases, [&](std::int32_t x) { return us->CanColoniseProvince(x); });
    // The table left province 2 as our own colony, which may be settled further, so only the pool
    // decides here.
    us->colonists = 0.0f;
    EXPECT_FALSE(us->CanSendColonist(2)) << "no colonist in the pool";
    us->colonists = 1.0f;
    EXPECT_TRUE(us->CanSendColonist(2));
}

TEST_F(CountryChecksTest, TradingPostsStopAtTheHighestLevel) {
    Link(3, 10);
    GetProvince(3)->Discover(kUs);
    EXPECT_TRUE(us->CanPlaceTradingPost(3)) << "coastal and unowned";
    Own(3, *us);
    auto* post = new CKVTradingPost();
    us->tradingposts.AddTail(post);
    post->PlaceInProvince(3);
    // Our own post does not block the check while it can still grow: level 5 leaves one step, and
    // level 6 is the highest.
    post->SetLevel(5.0f);
    EXPECT_TRUE(us->CanPlaceTradingPost(3));
    post->SetLevel(6.0f);
    EXPECT_FALSE(us->CanPlaceTradingPost(3));
    EXPECT_FALSE(them->CanPlaceTradingPost(3)) << "another's post";
    CityIn(4, 100.0f);
    GetProvince(4)->Discover(kUs);
    EXPECT_FALSE(us->CanPlaceTradingPost(4)) << "a province with a city";
}

TEST_F(CountryChecksTest, MissionaryChance) {
    UseReligions();
    us->religion.SetStateReligion(0);  // r0: a chance of 0.1 (+10)
    GetProvince(2)->SetReligion(-1);   // no penalty to halve it
    // ADM 3 without a monarch: 4 × 3 + 10 = 22 before the city's terms.
    const struct {
        float population;
        float fortress;
        std::int32_t income;
        std::int32_t expected;
    } cases[] = {
        {0.0f, 0.0f, 0, 22},          {60000.0f, 0.0f, 0, 10},  {100000.0f, 6.0f, 0, 14},
        {500000.0f, 6.0f, 0, 14},     {100000.0f, 0.0f, 30, 3}, {4999.0f, 2.0f, 5, 25},
    };
    // The rows fit one point lost for each 5000 people, 20 at most, and two gained for each
    // fortress level. So 60000 people give 22 − 12 = 10, and both 100000 and 500000 with level 6
    // give 22 − 20 + 12 = 14. In the last row 4999 people cost nothing, the fortress adds 4 and an
    // income of 5 takes 1, which makes 25. The crowded city with an income of 30 would fall lower
    // and stops at 3.
    for (const auto& c : cases) {
        CityIn(2, c.population, c.fortress);
        GetProvince(2)->SetIncome(c.income);
        EXPECT_EQ(us->GetMissionaryChance(2), c.expected) << c.population << " " << c.income;
    }
    EXPECT_EQ(us->GetMissionaryChance(3), 3) << "without a city: the ruler's ADM";
    EXPECT_EQ(us->GetMissionaryChance(0), 3);
}

TEST_F(CountryChecksTest, FacilitiesFortressesAndBoosts) {
    CityIn(1, 50000.0f);
    GetProvince(1)->SetPort(true);
    // CanBuildFacility needs a province and a facility, so these rows have a type of their own,
    // but they build on each other all the same. The courthouse row adds the bailiff it requires,
    // and that bailiff is then why a second one is refused.
    const struct {
        const char* name;
        std::function<void()> set;
        std::int32_t province, facility;
        bool expected;
    } cases[] = {
        {"shipyard at tax 5", [] { GetProvince(1)->SetIncome(5); }, 1, CKVCity::kShipyard, false},
        {"shipyard at tax 6", [] { GetProvince(1)->SetIncome(6); }, 1, CKVCity::kShipyard, true},
        {"shipyard without a port", [] { GetProvince(1)->SetPort(false); }, 1, CKVCity::kShipyard, false},
        {"courthouse without a bailiff", [] {}, 1, CKVCity::kCourthouse, false},
        {"courthouse", [] { GetProvince(1)->GetCity()->improvements[CKVCity::kBailiff] = 1; }, 1,
         CKVCity::kCourthouse, true},
        {"a second bailiff", [] {}, 1, CKVCity::kBailiff, false},
        {"barrack on the capital's continent", [&] { Own(3, *us); CityIn(3, 50000.0f); }, 3, CKVCity::kBarrack, true},
        {"barrack overseas", [] { GetProvince(3)->SetGeography(0, 0, -1); }, 3, CKVCity::kBarrack, false},
        {"barrack in a colony", [&] { CityIn(3, 100.0f); }, 3, CKVCity::kBarrack, false},
        {"an unknown facility", [] {}, 1, 5, false},
        {"another's province", [&] { CityIn(5, 50000.0f); }, 5, CKVCity::kBailiff, false},
    };
    for (const auto& c : cases) {
        c.set();
        EXPECT_EQ(us->CanBuildFacility(c.province, c.facility, false), c.expected) << c.name;
    }

    // Every fortress level is open without land levels; base tax caps it.
    EXPECT_EQ(us->GetMaxFortressLevel(), 6);
    // A fortress may grow only up to the base tax: with a tax of 3, level 2 may still become 3,
    // but level 3 may not become 4.
    GetProvince(1)->SetIncome(3);
    GetProvince(1)->GetCity()->SetFortressLevel(2.0f);
    EXPECT_TRUE(us->CanExpandFortress(1));
    GetProvince(1)->GetCity()->SetFortressLevel(3.0f);
    EXPECT_FALSE(us->CanExpandFortress(1)) << "base tax 3 holds level 3 at most";

    us->treasury = 199.0f;
    EXPECT_FALSE(us->CanBoostStability());
    us->treasury = 200.0f;
    us->GetTechnology().stability.SetLevel(2);
    EXPECT_TRUE(us->CanBoostStability());
    us->GetTechnology().stability.SetLevel(3);
    EXPECT_FALSE(us->CanBoostStability()) << "stability cannot rise above +3";
}

TEST_F(CountryChecksTest, FortressLevelsFollowTheLandTable) {
    std::string text;
    // Eight land levels are written, and levels 1 to 6 each open the fortress of their own number.
    // Levels 0 and 7 open none, so level 7 shows that the best one opened earlier still counts:
    // the answer stays 6.
    for (int i = 0; i < 8; ++i)
        text += test::LandBlock(i, i, i >= 1 && i <= 6 ? "fort" + std::to_string(i) + " = yes" : "");
    data.Write("db/technologies/land.txt", text);
    // SetUp has loaded the tables already, without any land levels, so they are read again to take
    // in the file just written.
    LoadTechnologyTables();
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0}, {1, 1}, {3, 3}, {6, 6}, {7, 6}};
    for (const auto& [level, expected] : cases) {
        us->GetTechnology().land.SetLevel(level);
        EXPECT_EQ(us->GetMaxFortressLevel(), expected) << level;
    }
}

TEST_F(CountryChecksTest, RaisingTroopsAndShips) {
    CKVCity& capitalCity = CityIn(1, 50000.0f);
    us->nationalprovinces.AddTail(1);
    // A province of the country's own culture: its tax income is its base
    // tax of 4.
    us->GetCultures().AddCulture(GetProvince(1)->GetCulture());
    GetProvince(1)->SetIncome(4);
    ASSERT_FLOAT_EQ(GetProvince(1)->GetTaxIncome(), 4.0f);
    // Each point of tax income gives 1000 men, so 4 makes 4000. Outside the national provinces the
    // figure is halved to 2000.
    EXPECT_EQ(us->GetProvinceManpower(1), 4000);
    us->nationalprovinces.Remove(1);
    EXPECT_EQ(us->GetProvinceManpower(1), 2000) << "outside the national provinces";
    us->nationalprovinces.AddTail(1);
    capitalCity.improvements[CKVCity::kBarrack] = 1;
    // The pool is counted in thousands, so 5.0 stands for 5000 men. The smaller of the pool and
    // the province's own figure is what can be recruited.
    us->manpower = 5.0f;
    EXPECT_EQ(us->GetRecruitableMen(1), 5000) << "the barrack doubles 4 to 8, the pool holds 5";
    us->manpower = 100.0f;
    EXPECT_EQ(us->GetRecruitableMen(1), 8000);
    capitalCity.improvements[CKVCity::kBarrack] = 0;
    EXPECT_EQ(us->GetRecruitableMen(1), 4000);
    // One gun takes the place of 100 men: 4000 / 100 = 40.
    EXPECT_EQ(us->GetRecruitableArtillery(1), 40);

    GetProvince(1)->SetIncome(1);  // 1000 men: one regiment
    EXPECT_TRUE(us->CanRaiseArmy(1, 1000, 1000, 0)) << "each kind against the whole figure";
    EXPECT_FALSE(us->CanRaiseArmy(1, 2000, 0, 0));
    EXPECT_FALSE(us->CanRaiseArmy(5, 1000, 0, 0)) << "another's province";
    us->treasury = 1.0f;
    EXPECT_FALSE(us->CanRaiseArmy(1, 1000, 1000, 0)) << "two regiments cost more than a ducat";
    us->treasury = 1000.0f;

    // Leaving the national provinces halves the 1000 men to 500. This small figure is raised to
    // 5000, enough for one ship, but a province with no income gives no ship at all.
    us->nationalprovinces.Remove(1);
    EXPECT_EQ(us->GetShipBuildCapacity(1), 1) << "500 men count as 5000";
    GetProvince(1)->SetIncome(0);
    EXPECT_EQ(us->GetShipBuildCapacity(1), 0);
    us->nationalprovinces.AddTail(1);
    GetProvince(1)->SetIncome(1);
    // With the shipyard 1000 men count as 10 × 1000 = 10000, and at 5000 to a ship that makes 2.
    capitalCity.improvements[CKVCity::kShipyard] = 1;
    EXPECT_EQ(us->GetShipBuildCapacity(1), 2) << "a shipyard gives ten times the men";
    GetProvince(1)->SetPort(true);
    // As with the army, each kind of ship is held against the capacity by itself: 2 warships and 1
    // transport pass together although they are 3 in all, while 3 warships fail.
    EXPECT_TRUE(us->CanBuildFleet(1, 2, 0, 1));
    EXPECT_FALSE(us->CanBuildFleet(1, 3, 0, 0));

    // A unit under construction takes its men from the province.
    auto* building = new CKVLandUnit(us);
    building->location = 1;
    building->infantry() = 1000.0f;
    us->unitsinproduction.AddTail(building);
    // The province yields 1000 men and the unit in production already takes 1000, so nothing is
    // left to recruit, though the country's pool is far from empty.
    EXPECT_FLOAT_EQ(us->GetProductionSizeInProvince(1), 1000.0f);
    EXPECT_EQ(us->GetRecruitableMen(1), 0);
    EXPECT_FALSE(us->CanRaiseArmy(1, 0, 0, 0) && us->CanRaiseArmy(1, 1000, 0, 0));
}

TEST_F(CountryChecksTest, TheWhitemanRuleKeepsAllButInfantry) {
    GetProvince(1)->SetGeography(0, 0, -1);  // the capital on the penalised continent
    const struct {
        std::int32_t contacts;
        bool others;
    } cases[] = {{4, false}, {5, true}};
    // Infantry is the control and is allowed in both rows. The other kinds open at exactly 5
    // contacts, so 4 and 5 mark the two sides of the limit.
    for (const auto& c : cases) {
        us->whiteman = c.contacts;
        EXPECT_TRUE(us->CanBuildInfantry(1)) << c.contacts;
        EXPECT_EQ(us->CanBuildCavalry(1), c.others) << c.contacts;
        EXPECT_EQ(us->CanBuildArtillery(1), c.others) << c.contacts;
        EXPECT_EQ(us->CanBuildWarships(1), c.others) << c.contacts;
        EXPECT_EQ(us->CanBuildGalleys(1), c.others) << c.contacts;
        EXPECT_EQ(us->CanBuildTransports(1), c.others) << c.contacts;
    }
    us->whiteman = 0;
    GetProvince(1)->SetGeography(1, 0, -1);
    EXPECT_TRUE(us->CanBuildCavalry(1)) << "no penalty on the other continent";
}

TEST_F(CountryChecksTest, UnitOrders) {
    CKVLandUnit army(us);
    army.infantry() = 1999.0f;
    EXPECT_FALSE(CanSplit(army));
    army.infantry() = 1000.0f;
    // An army must weigh 2000 to split, enough for two halves of 1000. The 1999 above falls one
    // short, while 1000 men and 10 guns at 100 each reach 1000 + 1000 = 2000.
    army.artillery() = 10.0f;
    EXPECT_TRUE(CanSplit(army)) << "artillery weighs 100";
    CKVNavalUnit fleet(us);
    // Three ships of three different kinds cannot be split, but two of the same kind can, so the
    // total alone does not decide.
    fleet.warships() = fleet.galleys() = fleet.transports() = 1.0f;
    EXPECT_FALSE(CanSplit(fleet));
    fleet.warships() = fleet.galleys() = 0.0f;
    fleet.transports() = 2.0f;
    EXPECT_TRUE(CanSplit(fleet));

    // Sieges in province 5, whose city has a fortress of level 3.
    CityIn(5, 50000.0f, 3.0f);
    CKVCombat siege(4);
    CKVLandUnit besieger(us);
    besieger.location = 5;
    besieger.siege = &siege;
    // Against a level 3 fortress 3600 men are just enough for a covering force, and one man fewer
    // is not. A siege force is open at 18000 men and only in mode 4, the full siege; in mode 3 the
    // same army may leave a covering force and nothing more.
    const struct {
        float infantry;
        int mode;
        bool cover, force;
    } cases[] = {{3599.0f, 4, false, false}, {3600.0f, 4, true, false}, {18000.0f, 4, true, true},
                 {18000.0f, 3, true, false}};
    for (const auto& c : cases) {
        siege.kind = c.mode;
        besieger.infantry() = c.infantry;
        EXPECT_EQ(CanDetachCoverForce(besieger), c.cover) << c.infantry << " mode " << c.mode;
        EXPECT_EQ(CanDetachSiegeForce(besieger), c.force) << c.infantry << " mode " << c.mode;
    }
    // The last row left 18000 men in this army, so it is the siege and not the size that forbids
    // the split.
    EXPECT_FALSE(CanSplit(besieger)) << "a besieger cannot split";
    CKVLandUnit outside(us);
    outside.location = 2;
    outside.siege = &siege;
    EXPECT_FALSE(CanDetachCoverForce(outside)) << "no city in its province";
    // The combat and the units are locals of this test, so the links are cut before they go out of
    // scope.
    outside.siege = nullptr;
    besieger.siege = nullptr;
}

TEST_F(CountryChecksTest, AssaultsAndMerges) {
    CKVCombat siege(4);
    CKVLandUnit a(us), b(us);
    a.location = b.location = 5;
    a.infantry() = 1000.0f;
    a.morale = 1.0f;
    a.siege = &siege;
    // Side 1 is the besieging side. The unit points to the combat and the side lists both the unit
    // and its country; CanAssault refuses a country that is missing from that side.
    siege.sides[1].units.AddTail(&a);
    siege.sides[1].countries.AddTail(kUs);
    CKVUnitList selection;
    selection.AddTail(&a);
    // Without land levels the morale of the level is 0: any morale will do.
    EXPECT_TRUE(CanAssault(selection, *us));
    EXPECT_FALSE(CanAssault(selection, *them)) << "not the besieging side's country";
    siege.kind = 3;
    EXPECT_FALSE(CanAssault(selection, *us)) << "covering is no full siege";
    siege.kind = 4;
    EXPECT_FALSE(CanMerge(selection)) << "a unit in a siege";
    // Out of the siege and in the same province, the two armies may merge. Each step below spoils
    // one condition, and the route is emptied before the location changes, so the last refusal is
    // due to the distance alone.
    a.siege = nullptr;
    selection.AddTail(&b);
    EXPECT_TRUE(CanMerge(selection));
    b.route.AddTail(6);
    EXPECT_FALSE(CanMerge(selection)) << "a moving unit";
    b.route.RemoveAll();
    b.location = 6;
    EXPECT_FALSE(CanMerge(selection)) << "not together";
    // The armies live on the stack, so both lists have to let go of them before the function
    // returns.
    selection.RemoveAll();
    siege.sides[1].units.RemoveAll();
}

}  // namespace

namespace {

// A war between us and them, and peace offers of that war in the list.
class PeaceChecksTest : public CountryChecksTest {
protected:
    void SetUp() override {
        CountryChecksTest::SetUp();
        // The first number on a side is its leader: we lead the attackers, they lead the
        // defenders, and country 3 is a plain member. Records are kept on each side, so the state
        // of war is set twice below. Country 3 gets no such mark.
        war = AddWar({kUs}, {kThem, 3});
        Make(3);
        Rec(*us, kThem).SetAtWar(true);
        Rec(*them, kUs).SetAtWar(true);
    }
    // A flag set to true means that the country at that end speaks for itself alone. With both
    // false the offer is one between the two sides, made through their leaders. It is tied to this
    // war by identity, and offers of other wars are not counted.
    void Offer(std::int32_t from, std::int32_t to, bool separateFrom, bool separateTo) {
        auto* offer = new CKVPeaceOffer();
        offer->war = war->GetIdentity();
        offer->from = from;
        offer->to = to;
        offer->seperatefrom = separateFrom ? 1 : 0;
        offer->seperateto = separateTo ? 1 : 0;
        GetPeaceOfferList().AddTail(offer);
    }
    // The loop always takes the head, so it ends only because RemovePeaceOffer also takes the
    // offer off the list.
    static void ClearOffers() {
        while (!GetPeaceOfferList().IsEmpty()) RemovePeaceOffer(GetPeaceOfferList().GetHeadItem());
    }
    CKVWar* war = nullptr;
};

TEST_F(PeaceChecksTest, APeaceOfferWaitsForNoneCrossingIt) {
    // A pending offer blocks ours whichever way it was sent: the second row's comes from us, the
    // third's from them. The fourth row keeps that same offer but gives it the identity of another
    // war, and it no longer counts.
    const std::vector<Case> cases = {
        {"at war", [] {}, kThem, true},
        {"our separate offer to them pending", [&] { Offer(kUs, kThem, true, true); }, kThem, false},
        {"the sides' leaders already talk", [&] { ClearOffers(); Offer(kThem, kUs, false, false); }, kThem, false},
        {"an offer of another war", [&] { GetPeaceOfferList().GetHeadItem()->war = CKVID{4712, 999}; }, kThem, true},
        {"no diplomat", [&] { us->diplomats = 0.0f; }, kThem, false},
        {"not at war", [&] { us->diplomats = 1.0f; Rec(*us, kThem).SetAtWar(false); }, kThem, false},
        {"at war without a war", [&] { Rec(*us, kThem).SetAtWar(true); GetWarList().RemoveAll(); }, kThem, false},
        {"nobody", [] {}, 0, false},
        {"no country", [] {}, 4, false},
    };
    Run(cases, [&](std::int32_t x) { return us->CanOfferPeace(x); });
    // The table emptied the war list without deleting the war, so nothing else would free it.
    delete war;
}

TEST_F(PeaceChecksTest, OnlyTheOffersThisCountryMayMakeAreOpen) {
    const CKVAlliance* ours = war->Attackers();
    const CKVAlliance* theirs = war->Defenders();
    const CKVID id = war->GetIdentity();
    // A true answer means the way is closed, either because an offer is pending or because this
    // country may not make it. The numbers after the two sides name the country offering and the
    // one addressed, and 0 stands for a whole side.
    EXPECT_TRUE(us->HasPendingPeaceOffer(ours, theirs, kThem, kUs, id)) << "an offer from another country";
    EXPECT_TRUE(us->HasPendingPeaceOffer(ours, theirs, 0, 0, id)) << "toward a side we do not lead";
    EXPECT_FALSE(us->HasPendingPeaceOffer(theirs, ours, 0, kThem, id)) << "to our side from theirs, none pending";
    EXPECT_FALSE(us->HasPendingPeaceOffer(ours, theirs, kUs, 0, id));
    // One offer between the leaders closes both directions: ours to their whole side, and their
    // side's to them as checked from the other end.
    Offer(kThem, kUs, false, false);
    EXPECT_TRUE(us->HasPendingPeaceOffer(ours, theirs, kUs, 0, id)) << "the leaders talk for their sides";
    EXPECT_TRUE(us->HasPendingPeaceOffer(theirs, ours, 0, kThem, id));
    ClearOffers();
    Offer(3, kUs, true, false);
    EXPECT_TRUE(us->HasPendingPeaceOffer(ours, theirs, kUs, 0, id)) << "a member of theirs offers us alone";
    EXPECT_TRUE(us->HasPendingPeaceOffer(ours, nullptr, kUs, kThem, id)) << "no side";
    // CanSendPeaceOffer answers the other way round. The offer from country 3 is still pending, so
    // sending one is refused.
    EXPECT_FALSE(us->CanSendPeaceOffer(ours, theirs, kUs, 0, id));
}

}  // namespace

namespace {

// A centre of trade seated in their capital (5), province 3 of theirs
// trading in it; the trade table allows merchants from level 1 and
// monopolies from level 2.
class TradeChecksTest : public CountryChecksTest {
protected:
    // The trade file is written after the base fixture has loaded the technology tables, so they
    // are loaded again. The city in province 5 is there before the centre is seated in it, and
    // province 3 is joined to the centre by hand and made known to us.
    void SetUp() override {
        CountryChecksTest::SetUp();
        data.Write("db/technologies/trade.txt", test::SimpleBlock("trade_efficiency", 0, 0) +
                                                    test::SimpleBlock("trade_efficiency", 1, 10, "merchants = yes") +
                                                    test::SimpleBlock("trade_efficiency", 2, 20, "monopoly = yes"));
        LoadTechnologyTables();
        us->GetTechnology().trade.SetLevel(1);
        us->merchants = 2.0f;
        CreateCOTManager();
        CityIn(5, 50000.0f);
        centre = GetCOTManager()->NewCOT(5);
        Own(3, *them);
        GetProvince(3)->SetCOT(centre);
        GetProvince(3)->Discover(kUs);
    }
    // The centres go first, while the provinces that point at them still exist.
    void TearDown() override {
        DestroyCOTManager();
        CountryChecksTest::TearDown();
    }
    // Sets a country's entry (level 0 removes it) and recounts the centre.
    void Merchants(std::int32_t country, float level, int travelling = 0) {
        // The old entry is dropped first, so a call replaces a country's merchants and does not
        // add to them. Merchants on their way are kept apart from the level, so an entry may have
        // level 0 and still hold travellers. The recount comes last because the total is drawn
        // from the entries, and it overwrites a total that a test wrote by hand.
        centre->RemoveMerchantsOf(country);
        if (level > 0.0f || travelling > 0) {
            auto* entry = new CKVCOTMerchant();
            entry->country = country;
            entry->SetLevel(level);
            for (int i = 0; i < travelling; ++i) entry->enroute.AddTail(new CKVCOTEnRoute());
            centre->merchants.AddTail(entry);
        }
        centre->RecountLevels();
    }
    CKVCOT* centre = nullptr;
};

TEST_F(TradeChecksTest, CompetingForAPlace) {
    // A centre is full at 20 levels, and the third row writes that total directly; the next row's
    // recount brings it back to 6 + 4 = 10. From the fifth row we hold 5 and they hold 6, so only
    // the holder of the monopoly changes. The agreement row keeps our monopoly and shows that the
    // only rival no longer counts as one.
    const std::vector<Case> cases = {
        {"an empty centre", [] {}, 3, false},
        {"a total of 6", [&] { Merchants(kThem, 6.0f); }, 3, false},
        {"a full centre", [&] { centre->total_levels = 20; }, 3, true},
        {"a total of 10, we hold 4", [&] { Merchants(kThem, 6.0f); Merchants(kUs, 4.0f); }, 3, false},
        {"we hold 5, they the monopoly", [&] { Merchants(kUs, 5.0f); centre->monopoly = kThem; }, 3, true},
        {"we hold 5, no monopoly", [&] { centre->monopoly = 0; }, 3, false},
        {"we hold the monopoly", [&] { centre->monopoly = kUs; }, 3, true},
        {"a trade agreement with the only rival", [&] { Rec(*us, kThem).trade = 1; }, 3, false},
        {"a province without a centre", [&] { Rec(*us, kThem).trade = 0; }, 2, false},
        {"outside the map", [] {}, 5000, false},
    };
    Run(cases, [&](std::int32_t x) { return us->MustCompeteInCOT(x); });
}

TEST_F(TradeChecksTest, TradingInACentre) {
    // The fifth merchant is where the monopoly technology is first needed; trade level 1 allows
    // merchants only and level 2 adds monopolies. From the row on refused trade onward we have no
    // merchants there and keep level 2, so restrictions, discovery, distance and ownership decide.
    // The restriction is read from the owner of the seat.
    const std::vector<Case> cases = {
        {"a known province of theirs", [] {}, 3, true},
        {"four merchants without the monopoly technology", [&] { Merchants(kUs, 4.0f); }, 3, true},
        {"five merchants without it", [&] { Merchants(kUs, 5.0f); }, 3, false},
        {"five with it", [&] { us->GetTechnology().trade.SetLevel(2); }, 3, true},
        {"the monopoly, nobody to compete with", [&] { Merchants(kUs, 6.0f); centre->monopoly = kUs; }, 3, false},
        {"the seat's owner refuses trade", [&] { Merchants(kUs, 0.0f); centre->monopoly = 0;
                                                 them->traderestrictions = 1; }, 3, false},
        {"unknown", [&] { them->traderestrictions = 0; GetProvince(3)->ClearDiscovery(); }, 3, false},
        {"another continent without home ports",
         [&] { GetProvince(3)->Discover(kUs); GetProvince(3)->SetGeography(0, 0, -1); }, 3, false},
        {"with home ports", [&] { us->homeports = 1; }, 3, true},
        {"unowned", [&] { GetProvince(3)->SetOwner(nullptr); }, 3, false},
        {"no centre", [] {}, 2, false},
    };
    Run(cases, [&](std::int32_t x) { return us->MayTradeInCOT(x); });
}

TEST_F(TradeChecksTest, SendingAMerchant) {
    // Merchants on their way count towards the limit: six are too many and five still pass. Once
    // another country holds the monopoly the limit drops by one, with levels and travellers added
    // up, so 1 + 3 = 4 pass where 5 did not. A full centre does not forbid sending, since a
    // merchant may compete for a place.
    const std::vector<Case> cases = {
        {"allowed", [] {}, 3, true},
        {"no merchant in the pool", [&] { us->merchants = 0.5f; }, 3, false},
        {"too poor", [&] { us->merchants = 1.0f; us->treasury = 0.0f; }, 3, false},
        {"six on their way", [&] { us->treasury = 1000.0f; Merchants(kUs, 0.0f, 6); }, 3, false},
        {"five on their way", [&] { Merchants(kUs, 0.0f, 5); }, 3, true},
        {"a monopoly held, five counted", [&] { centre->monopoly = kThem; }, 3, false},
        {"a monopoly held, four counted", [&] { Merchants(kUs, 1.0f, 3); }, 3, true},
        {"a monopoly held in a full centre", [&] { centre->total_levels = 20; }, 3, true},
        {"no merchant technology", [&] { centre->monopoly = 0; us->GetTechnology().trade.SetLevel(0); }, 3, false},
        {"no centre", [&] { us->GetTechnology().trade.SetLevel(1); }, 2, false},
    };
    Run(cases, [&](std::int32_t x) { return us->CanSendMerchant(x); });
}

TEST_F(TradeChecksTest, DestroyingATradingPost) {
    auto* post = new CKVTradingPost();
    them->tradingposts.AddTail(post);
    post->PlaceInProvince(3);
    // Holding the province is not enough without war. The row with the seat changes nothing else
    // from the allowed one before it, so the refusal comes from the centre now standing in
    // province 3.
    const std::vector<Case> cases = {
        {"theirs, held by them", [] {}, 3, false},
        {"held by us, at peace", [&] { GetProvince(3)->SetController(us); }, 3, false},
        {"held by us, at war", [&] { Rec(*us, kThem).SetAtWar(true); }, 3, true},
        {"the seat of its centre", [&] { GetProvince(3)->SetCOT(nullptr); centre->SetLocation(3); }, 3, false},
        {"no post", [] {}, 2, false},
        {"outside the map", [] {}, 0, false},
    };
    Run(cases, [&](std::int32_t x) { return us->CanDestroyTradingPost(x); });
}

}  // namespace
