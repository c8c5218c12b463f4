// Stability loss, envoy times, chances and costs, the ratings and the
// manpower pool, privateers and the removal of lost units.
#include <algorithm>
#include <cstring>

#include "core/event.h"
#include "support/province_levers.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "economy_fixture.h"
#include "shell/network.h"
#include "support/fake_session.h"
#include "game/mission.h"
#include "game/global.h"
#include "military/unit.h"
#include "ui/player.h"

namespace {

using test::EconomyTest;

using CostsTest = EconomyTest;

// Works a country's losses, prices, ratings, unit removal and missions on countries built by the
// economy fixture, and compares each result with a figure worked out by hand. Many rules have a
// floor or a cap, so inputs are often picked to overshoot it and show the limit itself. Calls that
// queue events are checked in two stages: what changed at once, and what follows once the
// scheduler runs or the events are popped and read. Random state, session, difficulty, fantasy
// flag and identity registries are global, so a test that opens a session or the registries closes
// them again before it ends.
TEST_F(CostsTest, LosingStabilityPastTheBottomChecksForRevolts) {
    CKVCountry& country = Make<CKVPlayer>(1);
    // Two provinces of some risk, so that the revolt check rolls for each.
    for (std::int32_t id : {60, 61}) {
        test::SetRevoltRiskTo(Own(country, id), 1);
        if (country.controlledprovinces.Find(id) == nullptr) country.controlledprovinces.AddTail(id);
    }
    country.GetTechnology().stability.SetLevel(-2);
    // The generator's state serves as the witness: a revolt check draws numbers, so an unchanged
    // state after a loss of 0 shows that none ran.
    std::uint64_t state = GameRandom().GetState();
    country.LoseStability(0);
    EXPECT_EQ(country.GetStability(), -2.0f);
    EXPECT_TRUE(GetPostedMessages().empty());
    EXPECT_EQ(GameRandom().GetState(), state);

    // From -2 a loss of 3 would reach -5, but the level stops at -3. That overshoot is what sets
    // off the revolt check.
    country.LoseStability(3);
    EXPECT_EQ(country.GetStability(), -3.0f);
    EXPECT_NE(GameRandom().GetState(), state);  // the check rolled
    // A loss of 3 gives three messages although the level moved by only one step, so the messages
    // cannot be counted from the change in stability.
    ASSERT_EQ(GetPostedMessages().size(), 3u);
    for (const PostedMessage& message : GetPostedMessages()) {
        EXPECT_EQ(message.type, kMessageStabilityDrop);
        EXPECT_EQ(message.panel, kPanelTreasury);
    }
    // Another country's loss shows nothing here; a loss that stays within
    // the levels runs no check.
    CKVCountry& other = Make(2);
    other.LoseStability(2);
    EXPECT_EQ(other.GetStability(), 1.0f);
    EXPECT_EQ(GetPostedMessages().size(), 3u);
    // On a client the fall happens but the check is the host's.
    test::OpenFakeSession(false, 2, 1);
    // The country already stands at -3, so this loss overshoots as before and only the client's
    // role can hold the check back. The state is read after the session opens, so that nothing
    // drawn while opening it counts.
    state = GameRandom().GetState();
    country.LoseStability(1);
    EXPECT_EQ(country.GetStability(), -3.0f);
    EXPECT_EQ(GameRandom().GetState(), state);
    DestroyNetwork();
}

TEST_F(CostsTest, TravelTimesHaveTheirFloors) {
    CKVCountry& country = Make(1);
    Own(country, 60);
    country.SetCapital(60);
    const GameDate colonist = country.GetColonistTravelTime(61);
    // The travel time is a length held in a GameDate, so its years are folded into months before
    // comparing: 12 × 0 + 2 = 2.
    EXPECT_EQ(12 * colonist.year + colonist.month, 2);
    const GameDate trader = country.GetTraderTravelTime(61);
    EXPECT_EQ(12 * trader.year + trader.month, 2);
    const GameDate merchant = country.GetMerchantTravelTime(61);
    EXPECT_EQ(merchant.DayNumber(), 30);
    // With months of 30 days, the merchant's 30 days above are one month and these 24 × 30 = 720
    // days are two years.
    EXPECT_EQ(GetManufactoryBuildTime().DayNumber(), 24 * 30);
    // A speed below 1 never divides.
    EXPECT_EQ(GetTravelTime(60, 61, 0).DayNumber(), 0);
}

TEST_F(CostsTest, ChancesStayWithinOneAndNinetyFive) {
    CKVCountry& country = Make(1);
    Own(country, 70);
    country.SetCapital(70);
    CreateProvinceArray();
    CProvince& target = *GetProvince(71);
    // 90 + 5 (religion) + 8 (culture) + 30 (the computer at difficulty 4)
    // = 133 in a fantasy game.
    target.SetReligion(country.GetReligion());
    target.SetCulture(country.GetPrimaryCulture());
    country.GetCultures().AddCulture(country.GetPrimaryCulture());
    SetDifficulty(4);
    SetFantasyGame(true);
    EXPECT_EQ(country.GetColonisationChance(71), 95.0f);
    // The flag is global, so it is cleared before the trading post chance below is worked out for
    // an ordinary game.
    SetFantasyGame(false);

    // Twenty posts without levels, no cities: 40 − 5 − 2 × (60 − 3) + 20.
    for (int i = 0; i < 20; ++i) country.tradingposts.AddTail(new CKVObj());
    // The sum is 40 − 5 − 114 + 20 = −59, far below the lowest chance, so 1 comes back.
    EXPECT_EQ(country.GetTradingPostChance(71), 1);
}

TEST_F(CostsTest, PricesReadANegativeInflationAsZeroAndLeaveIt) {
    CKVCountry& country = Make(1);
    // Applied as it stands, -0.2 would cut a price of 450 to 450 × 0.8 = 360. The full 450
    // expected below shows that it is read as 0.
    country.inflation = -0.2f;
    // Kind 1, none owned, nothing building, ADM 3 (no monarch): X = 450 +
    // 10 × 0, Y = 9.
    EXPECT_EQ(country.GetManufactoryCost(1), 450.0f);
    EXPECT_EQ(country.inflation, -0.2f);
    // Weapons: b = 10 × (22 − 3) = 190 more, Y = 640 / 50 = 12.
    EXPECT_EQ(country.GetManufactoryCost(2), 600.0f);
    // A merchant at home: (10 − 3 + 5 + 2) / 3 = 4; in another country's
    // centre 10 more: 24 / 3 = 8.
    Own(country, 70);
    country.SetCapital(70);
    // The division is on whole numbers: 14 / 3 gives 4 and not 4.67.
    EXPECT_EQ(country.GetMerchantCost(70), 4.0f);
    Own(Make(2), 72);
    EXPECT_EQ(country.GetMerchantCost(72), 8.0f);
    // The floors: 20, 5, 2.
    EXPECT_GE(country.GetColonistCost(71), 20.0f);
    EXPECT_GE(country.GetTradingPostCost(71), 5.0f);
    EXPECT_GE(country.GetMerchantCost(71), 2.0f);
}

using RatingsTest = EconomyTest;

TEST_F(RatingsTest, BankruptcyWeighsOnTheOverallRatingForFiveYears) {
    CKVCountry& country = Make(1);
    country.estimation = 1000.0f;  // a rating well above 1
    SetCurrentDate(GameDate{0, 0, 1510});
    country.UpdateRatings();
    // The rating without a bankruptcy is the base line for the cases. It has to lie above 11, or
    // the floor of 1 would swallow part of the penalty of 10.
    const float clean = country.overallrating;
    // The cases lie on both sides of the first year and exactly on the fifth: 11 months weigh 10,
    // 13 months weigh 5, and at 60 months nothing is left.
    struct Case {
        std::int32_t monthsAgo;
        float penalty;
    } cases[] = {{11, -10.0f}, {13, -5.0f}, {60, 0.0f}};
    for (const Case& c : cases) {
        GameDate when = GetCurrentDate();
        AddMonthsToDate(when, -c.monthsAgo);
        country.lastbankruptcy = when;
        country.UpdateRatings();
        EXPECT_FLOAT_EQ(country.overallrating, clean + c.penalty) << c.monthsAgo;
    }
}

TEST_F(RatingsTest, APoorCountryRatesAtLeastOne) {
    CKVCountry& country = Make(1);
    country.treasury = -500.0f;
    country.UpdateRatings();
    EXPECT_EQ(country.overallrating, 1.0f);
    EXPECT_GE(country.landrating, 1.0f);  // the ruler's MIL alone gives 6
    EXPECT_FLOAT_EQ(country.navalrating, 2.5f);  // 5 × the lowest naval morale, 0.5
}

TEST_F(RatingsTest, AVassalsPoolIsComputedOneLevelDeep) {
    CKVCountry& overlord = Make(1);
    CKVCountry& vassal = Make(2);
    CKVCountry& subvassal = Make(3);
    for (CKVCountry* c : {&overlord, &vassal, &subvassal}) {
        Own(*c, 80 + c->GetIndex());
        c->SetCapital(80 + c->GetIndex());
        c->vassalsnearby = 1;
        c->policy->sliders[CKVDomesticPolicy::kCentralization] = 0;
    }
    // Records are indexed by the other country's number and the flag is set on the overlord's
    // side, so country 1 holds 2 and country 2 holds 3.
    overlord.diplomacy->relationrecords[2].vassal = 1;
    vassal.diplomacy->relationrecords[3].vassal = 1;
    // A computed pool would be at least 2, so a 0 still found here afterwards proves that the
    // update never reached this country.
    subvassal.manpowerpool = 0.0f;
    overlord.UpdateManpowerPool(false);
    // The vassal's own floor of 2 is computed; its vassal, still at 0, is
    // not (the recursion stops), so the vassal brings 2 × 0.5.
    EXPECT_FLOAT_EQ(vassal.manpowerpool, 2.0f);
    EXPECT_EQ(subvassal.manpowerpool, 0.0f);
    EXPECT_FLOAT_EQ(overlord.manpowerpool, 2.0f + 2.0f * 0.5f);
}

TEST_F(RatingsTest, FortressExpansionAndTheComputersDiscount) {
    CKVCountry& human = Make(1);
    MakeHuman(human);
    Own(human, 90);
    Found(human, 90, 2000.0f).SetFortressLevel(2.0f);
    human.policy->sliders[CKVDomesticPolicy::kOffensive] = 10;
    // Level 2: the third level's price, raised half by offensive 10.
    EXPECT_FLOAT_EQ(human.GetFortressExpansionCost(90), 1.5f * 300.0f);
    EXPECT_EQ(human.GetFortressExpansionCost(91), 0.0f);  // no city
    // The same country is handed to the computer, and nothing about the city or the policy
    // changes. At difficulty 4 it pays a third: 450 / 3 = 150.
    SetControllerKind(1, kControllerComputer);
    SetDifficulty(4);
    EXPECT_FLOAT_EQ(human.GetFortressExpansionCost(90), 450.0f / 3.0f);
}

using UnitRemovalTest = EconomyTest;

TEST_F(UnitRemovalTest, AFleetSunkWithTwoArmiesAboardTakesThemAlong) {
    // Units are removed and looked up by identity, so the registries have to be open before the
    // first AssignNewID.
    InitIdentityRegistries(kNullID);
    CKVCountry& country = Make<CKVPlayer>(1);
    CreateProvinceArray();
    auto* fleet = new CKVNavalUnit(&country);
    fleet->AssignNewID();
    fleet->location = 100;
    fleet->warships() = 3;
    country.units.AddTail(fleet);
    country.unitcounts[CKVCountry::kWarshipCount] = 3;
    std::vector<CKVUnit*> armies;
    for (int i = 0; i < 2; ++i) {
        auto* army = new CKVLandUnit(&country);
        army->AssignNewID();
        // The half man tests the rounding: each army's loss counts as 1001, so the two make 2002,
        // while the country's own count of 2000 must still end at exactly 0.
        army->infantry() = 1000.5f;
        army->counts[1] = 200.0f;
        // An army aboard is listed twice, in the fleet's cargo and among the country's units.
        // Removing the fleet has to clear the second list as well.
        fleet->cargo.AddTail(army);
        country.units.AddTail(army);
        armies.push_back(army);
    }
    country.unitcounts[CKVCountry::kInfantryCount] = 2000;
    country.unitcounts[CKVCountry::kCavalryCount] = 400;

    const CKVID firstArmy = armies[0]->CKVDynamicObject::GetID();
    // With false the men are booked as attrition, and the combat losses stay at 0.
    country.RemoveUnit(fleet->CKVDynamicObject::GetID(), false);
    EXPECT_TRUE(country.units.IsEmpty());
    EXPECT_FLOAT_EQ(country.attritionlosses.counters[CKVLosses::kInfantry], 2.0f * 1001.0f);
    EXPECT_FLOAT_EQ(country.attritionlosses.counters[CKVLosses::kCavalry], 400.0f);
    EXPECT_EQ(country.combatlosses.counters[CKVLosses::kInfantry], 0.0f);
    for (const std::int32_t count : country.unitcounts) EXPECT_EQ(count, 0);
    // The local player hears of the fleet and both armies.
    std::int32_t armyMessages = 0, navyMessages = 0;
    for (const PostedMessage& message : GetPostedMessages()) {
        armyMessages += message.type == kMessageArmyDestroyed;
        navyMessages += message.type == kMessageNavyDestroyed;
    }
    EXPECT_EQ(armyMessages, 2);
    EXPECT_EQ(navyMessages, 1);
    // The kills come later, one each.
    EXPECT_EQ(fleet->removed, 1);
    // Until this call the fleet is only marked as removed and can still be read. Afterwards the
    // unit pointers must not be used, which is why the first army's identity was copied
    // beforehand.
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(ResolveUnit(firstArmy), nullptr);
    // An identity that resolves to nothing does nothing.
    country.RemoveUnit(CKVID{kIdTypeFirstPlayer, 999}, true);
    FreeIdentityRegistries();
}

TEST_F(UnitRemovalTest, ShieldPicturesAndArmyPicturesComeFromTheDatabase) {
    CKVCountry& country = Make(1);
    std::strcpy(country.flagname, "_rep");
    // The flag name is added straight after the tag, giving AAA_rep. Country 2 is not made in this
    // test, so its path has the bare tag BBB.
    EXPECT_STREQ(GetShieldPicturePath(1), "gfx\\map\\shields\\classic\\shield_AAA_rep.bmp");
    EXPECT_STREQ(GetSmallShieldPath(2), "gfx\\map\\shields\\classic\\small\\smallshield_BBB.bmp");
    GetCountryDB()->GetRecord(1)->armyGfx.index = 4;
    EXPECT_EQ(country.GetArmyGraphics(), 4);
}

TEST_F(UnitRemovalTest, PrivateersWarnEachShoreOwnerOnce) {
    CKVCountry& hirer = Make(1);
    CKVCountry& victim = Make(2);
    CreateProvinceArray();
    CProvince& zone = *GetProvince(200);
    zone.SetAdjacencyRecords(2, 2);
    zone.SetAdjacency(0, AdjacencyRecord{201, 0, 0});
    zone.SetAdjacency(1, AdjacencyRecord{202, 0, 0});
    Own(victim, 201);
    Own(victim, 202);
    // Empties the queue of whatever the setup scheduled, so that the counts below belong to
    // SendPrivateers alone.
    GetScheduler().RunReadyEvents();

    InitIdentityRegistries(kNullID);
    CKVCountry::SendPrivateers(&hirer, 200, true);
    std::int32_t relations = 0, casusBelli = 0, fleets = 0, charges = 0;
    // Popping takes an event off the queue without delivering it, so nothing is carried out and
    // the loop has to delete each event itself.
    while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
        relations += event->GetType() == _CKVEVT_EXEC_RELATION_;
        casusBelli += event->GetType() == _CKVEVT_GIVECB_;
        EXPECT_TRUE(event->GetSendFlag() && event->GetDeliverLocallyFlag());
        if (event->GetType() == _CKVEVT_CREATE_FLEET_) {
            ++fleets;
            CKVBuildFleetEventData fleet;
            ReadEventAs(*event, fleet);
            EXPECT_GE(fleet.warships, 1);
            EXPECT_LE(fleet.warships, 5);
            EXPECT_EQ(fleet.province, 200);
            // The fleet is addressed to the pirates and not to the hirer, who appears in the
            // charge of 25 instead.
            EXPECT_EQ(event->GetTarget(), (CKVID{kIdTypeCountry, test::kPirates}));
        }
        if (event->GetType() == _CKVEVT_LOSEMONEY_) {
            ++charges;
            CKVMoneyEventData money;
            ReadEventAs(*event, money);
            EXPECT_EQ(money.amount, 25.0f);
            EXPECT_EQ(money.ledgerCategory, kExpenseGift);
        }
        delete event;
    }
    // Both shores belong to the same victim, so two neighbours still give one fall in relations
    // and one casus belli.
    EXPECT_EQ(relations, 1);
    EXPECT_EQ(casusBelli, 1);
    EXPECT_EQ(fleets, 1);
    EXPECT_EQ(charges, 1);
    FreeIdentityRegistries();
}

}  // namespace

namespace {

using MissionTest = test::EconomyTest;

TEST_F(MissionTest, ActivatedMissionsTakeTheFreeSlotsWithAFiveYearDeadline) {
    InitIdentityRegistries(kNullID);
    // Lets events addressed to a country find it by its index, so that an activated mission
    // reaches the country made here.
    GetEventRoutes().country = [](std::int32_t index) -> CKVStaticObject* { return GetCountryByIndex(index); };
    CKVCountry& country = Make(1);
    std::vector<CKVID> ids;
    for (std::int32_t kind = 0; kind < 4; ++kind) {
        CKVMission* mission = CreateMission(kind);
        mission->target = 10 + kind;
        mission->AssignNewID();
        ids.push_back(mission->CKVDynamicObject::GetID());
        country.missionlist->AddTail(ids.back());
    }
    EXPECT_TRUE(country.HasMission(3));
    EXPECT_FALSE(country.HasMission(7));
    for (const CKVID& id : ids) SendMissionActivated(id, country);
    // Three slots: the fourth stays offered.
    EXPECT_EQ(country.activemissions, 3);
    EXPECT_EQ(country.missionlist->GetCount(), 1);
    GameDate deadline = GetCurrentDate();
    AddMonthsToDate(deadline, 60);
    EXPECT_EQ(ResolveMission(ids[0])->deadline.DayNumber(), deadline.DayNumber());

    country.RemoveActiveMission(ids[1]);
    EXPECT_EQ(country.activemissions, 2);
    // The freed slot is set to the null identity and the later mission does not move up, so slot
    // numbers stay valid for the others.
    EXPECT_EQ(country.missions[1], kNullID);
    country.RemoveActiveMission(ids[1]);  // no slot holds it any more
    EXPECT_EQ(country.activemissions, 2);
    delete ResolveMission(ids[1]);  // its handler's to delete
    // A mission that no longer resolves is passed over.
    delete ResolveMission(ids[3]);
    // The offered list still holds the fourth identity, but HasMission goes by the missions that
    // resolve, so a deleted one no longer counts.
    EXPECT_FALSE(country.HasMission(3));
    SendMissionActivated(ids[3], country);
    EXPECT_EQ(country.activemissions, 2);
    // The country deletes its missions with itself.
    countries.clear();
    // Freed only after the country is gone, because the country knows its missions by identity and
    // needs the registries to find and delete them.
    FreeIdentityRegistries();
}

}  // namespace
