// Battles on the small unit map: the days and phases, the sides' losses,
// morale and retreat, the modifiers of terrain, crossings and home waters,
// the end with its winner, and the save block.
#include "military/combat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/attack_plans.h"
#include "core/defines.h"
#include "core/keyword_text.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/script_value.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "military/combat_tables.h"
#include "military/unit_pictures.h"
#include "shell/sound_pattern.h"
#include "support/unit_world.h"
#include "ui/player.h"

namespace {

using unit_world::UnitWorldTest;

// Index tables: every entry the letter (or "NA").
std::string IndexTable(const char* name, const char* entry) {
    // The same entry is repeated 49 times, so a lookup gives the same letter whatever row or
    // column the battle arrives at.
    std::string text = std::string(name) + " = {";
    for (int i = 0; i < 49; ++i) text += std::string(" ") + entry;
    return text + " }\n";
}

// Sets up a world in which two countries, a and b, are at war, with terrain, geography, technology
// and combat tables small enough to work out by hand. Tests build their units with Army and Fleet,
// bring them together with Fight and push time on with Day, so no game clock has to run. A test
// that needs other tables writes the file again and reloads it, dropping the old tables first.
class CombatTest : public UnitWorldTest {
protected:
    void SetUp() override {
        // The base world comes first, because the steps below replace tables and alter state that
        // belong to it.
        UnitWorldTest::SetUp();
        // Hills hold attackers back, the steppe favours cavalry.
        data.Write("db/map/terrains.txt",
                   "plains = { type = land move_cost = 1 }\nocean = { type = naval move_cost = 1 }\n"
                   "hills = { type = land move_cost = 1 attacker_penalty = yes }\n"
                   "steppe = { type = land move_cost = 1 cavalry_bonus = yes }\n");
        // The order of the entries matters, because tests name terrains by position: hills come
        // third and are number 2, the steppe comes fourth and is number 3.
        DestroyTerrains();
        LoadTerrains();
        // Continent 1 lets the strong overrun the weak.
        data.Write("db/map/geography.txt",
                   "continent = { tag = c }\ncontinent = { tag = open combat_overrun = yes }\nregion = { tag = r }\n"
                   "area = { tag = land }\narea = { tag = sea type = sea }\n");
        // Continents are numbered by position too: c is 0 and open is 1, so a test moves a
        // province onto the overrun continent with SetGeography(1, 0, 0).
        DestroyGeographyDB();
        CreateGeographyDB();
        // Infantry has no fire: armies of infantry alone fight shock phases.
        data.Write("db/technologies/land.txt",
                   "technology = { id = 0 average_years = 0 infantry_fire = 0 cavalry_fire = 1 artillery_fire = 1"
                   " infantry_shock = 1 cavalry_shock = 1 artillery_shock = 1 land_attrition = 0.5"
                   " land_morale = 1.5 sprite_level = 2 era = 0 }\n");
        // Cavalry and guns keep a fire value of 1, so adding a few horsemen to an army is enough
        // to give its battle fire phases.
        FreeTechnologyTables();
        LoadTechnologyTables();
        // By default the CRT costs neither men nor morale. Tests that leave it so can run through
        // the days and still find their armies at full strength, and any loss they see comes from
        // what they did themselves.
        Tables(0, "0");
        AtWar(true);
    }
    void TearDown() override {
        // The units go before the map and its combats.
        units.clear();
        // The fleets go here for the same reason as the land units: they have to be gone before
        // the base class takes down the map.
        fleets.clear();
        ClearSoundPatterns();
        DestroyCombatTables();
        DestroyDefines();
        UnitWorldTest::TearDown();
    }

    // Every CRT cell the loss percent and morale factor; the land tables
    // the letter given.
    void Tables(int loss, const char* morale, const char* land = "A") {
        // The 80 cells are pairs of loss percent and morale factor. They are all alike, so the
        // dice cannot change a result and the expected numbers are exact.
        std::string text = "CRT = {";
        for (int i = 0; i < 80; ++i) text += std::string(" ") + std::to_string(loss) + " " + morale;
        text += " }\n";
        // Only the two land tables take the letter. With "NA" a land battle finds no column, while
        // the naval and assault tables stay usable.
        text += IndexTable("land_fire", land) + IndexTable("land_shock", land);
        for (const char* name : {"naval_fire", "naval_shock", "assault_fire", "assault_shock", "assault_defender"})
            text += IndexTable(name, "A");
        // The file has to be written before the tables are dropped and created again, since
        // creating them is what reads it.
        data.Write("db/combat.txt", text);
        DestroyCombatTables();
        CreateCombatTables();
    }

    // Makes a land unit that the fixture owns and returns a reference to it. The vector holds
    // pointers, so the reference stays good when later calls make the vector grow.
    CKVLandUnit& Army(CKVCountry& owner, std::int32_t province, float infantry, float cavalry = 0, float artillery = 0) {
        auto& unit = Stand(units.emplace_back(), owner, province);
        // The arms are stored by index: 2 is infantry, 1 is cavalry and 0 is artillery.
        unit.counts[2] = infantry;
        unit.counts[1] = cavalry;
        unit.counts[0] = artillery;
        // A morale of 2 is far above the retreat level of 0.4, so an army does not break early
        // unless a test lowers this.
        unit.morale = 2.0f;
        unit.previousLocation = province;  // no crossing
        return unit;
    }
    // The naval counterpart of Army. Index 0 holds the warships and index 2 the transports, so
    // Fleet(a, 3, 0, 5) is a fleet with nothing but transports.
    CKVNavalUnit& Fleet(CKVCountry& owner, std::int32_t province, float warships, float transports) {
        auto& fleet = Stand(fleets.emplace_back(), owner, province);
        fleet.counts[0] = warships;
        fleet.counts[2] = transports;
        fleet.morale = 2.0f;
        return fleet;
    }

    // The combat made by the authority's events: the sides join, then it
    // starts.
    CKVCombat& Fight(std::int32_t kind, std::int32_t province, std::vector<CKVUnit*> attackers,
                     std::vector<CKVUnit*> defenders, bool start = true) {
        // A fresh dynamic id for each combat lets one test run several battles, even in the same
        // province, without their events being mixed up.
        CKVCombat* combat = CreateCombat(NewDynamicID(), GetCurrentDate(), kind, province);
        EXPECT_NE(combat, nullptr);
        // Both sides are filled before the start event, because starting works out the first phase
        // and its daily losses from the units present. With start set to false the sides are
        // joined but no phase has begun, which suits tests that set values or call single steps by
        // hand.
        for (CKVUnit* unit : attackers) combat->PostJoinAttacker(unit);
        for (CKVUnit* unit : defenders) combat->PostJoinDefender(unit);
        if (start) Send(*combat, _CKVEVT_COMBAT_STARTED_);
        return *combat;
    }
    static void Send(CKVCombat& combat, std::uint16_t type) {
        // The event is run on the combat at once instead of waiting in a queue, so its effects can
        // be checked on the next line. The combat is handed the event, and the tests do not free
        // it.
        combat.ExecuteOwnEvent(new CKVCombatEvent(type, combat.GetID(), combat.kind, combat.GetID(), GetCurrentDate()));
    }
    static void Day(CKVCombat& combat) { Send(combat, _CKVEVT_COMBAT_PHASE_); }
    // Runs the given number of days and notes the phase after each one, so the first letter
    // belongs to day 1 and not to the moment of the start.
    static std::string Phases(CKVCombat& combat, int days) {
        std::string out;
        for (int i = 0; i < days; ++i) {
            Day(combat);
            out += combat.phase == kFirePhase ? 'F' : 'S';
        }
        return out;
    }

    // The tests own their units through these vectors, while combats, provinces and plans only
    // point at them. That is why TearDown empties them at a fixed moment.
    std::vector<std::unique_ptr<CKVLandUnit>> units;
    std::vector<std::unique_ptr<CKVNavalUnit>> fleets;
};

// ---- Days and phases -------------------------------------------------------------

TEST_F(CombatTest, PhasesFollowTheDaysAndWhetherEitherSideCanFire) {
    // With five days a phase the first covers days 1 to 4, later ones five.
    CKVCombat& firing = Fight(kCombatLand, 2, {&Army(a, 2, 3000, 500)}, {&Army(b, 2, 3000)});
    // The 500 horsemen of one side are enough for a fire phase, although the other side has only
    // infantry.
    EXPECT_EQ(firing.phase, kFirePhase);
    // Days 1 to 4 are fire, 5 to 9 shock, 10 to 14 fire again, and day 15 opens the next shock
    // phase.
    EXPECT_EQ(Phases(firing, 15), "FFFFSSSSSFFFFFS");

    // Infantry alone has no fire: shock phases only.
    CKVCombat& shock = Fight(kCombatLand, 1, {&Army(b, 1, 3000)}, {&Army(a, 1, 3000)});
    EXPECT_EQ(shock.phase, kShockPhase);
    EXPECT_EQ(Phases(shock, 11), "SSSSSSSSSSS");

    // Fleets always alternate.
    CKVCombat& naval = Fight(kCombatNaval, 3, {&Fleet(a, 3, 10, 0)}, {&Fleet(b, 3, 10, 0)});
    // The naval rhythm is the same: four days of fire, five of shock, then fire again on day 10.
    EXPECT_EQ(Phases(naval, 10), "FFFFSSSSSF");
    EXPECT_FALSE(naval.IsEnded());
}

TEST_F(CombatTest, APhaseOfLessThanTwoDaysChangesEveryDay) {
    // At half a day per phase each day steps into a new one. The fight starts in fire, so the
    // first day already shows shock and the result reads SFSF.
    data.Write("db/defines.txt", "military = { _DAYS_PER_PHASE_ = 0.5 }\n");
    InitDefines();
    CKVCombat& naval = Fight(kCombatNaval, 3, {&Fleet(a, 3, 10, 0)}, {&Fleet(b, 3, 10, 0)});
    EXPECT_EQ(Phases(naval, 4), "SFSF");
}

TEST_F(CombatTest, AnOpponentWithoutAColumnInflictsNothingAndTheWaveringAttackerWithdraws) {
    // The CRT would take 50 percent here, so the zero losses checked below can only come from the
    // missing column.
    Tables(50, "1.0", "NA");
    CKVLandUnit& attacker = Army(a, 2, 3000);
    // This is below the retreat morale of 0.4, while the defender keeps 2.0, so only the attacker
    // has a reason to leave.
    attacker.morale = 0.3f;
    CKVLandUnit& defender = Army(b, 2, 3000);
    CKVCombat& battle = Fight(kCombatLand, 2, {&attacker}, {&defender});
    EXPECT_FLOAT_EQ(battle.GetAttacker().dailyLosses, 0.0f);
    EXPECT_FLOAT_EQ(battle.GetDefender().dailyLosses, 0.0f);
    EXPECT_FLOAT_EQ(battle.GetAttacker().dailyMoraleDamage, 0.0f);
    // Both armies are infantry alone, so the battle opened in shock and day 1 is already a shock
    // day.
    Day(battle);
    // The first shock day: it retreats to its own province and is beaten.
    EXPECT_TRUE(battle.IsEnded());
    EXPECT_EQ(battle.GetAttacker().lost, 1);
    EXPECT_EQ(battle.GetDefender().lost, 0);
    ASSERT_FALSE(recorder.orders.empty());
    EXPECT_EQ(recorder.orders.back().unit, attacker.CKVDynamicObject::GetID());
    EXPECT_EQ(recorder.orders.back().province, 1);
    EXPECT_FLOAT_EQ(defender.infantry(), 3000.0f);
}

TEST_F(CombatTest, FleetsOfTransportsAloneEndOnTheFirstShockDayWithTheAttackersRetreat) {
    CKVNavalUnit& attacker = Fleet(a, 3, 0, 5);
    CKVCombat& naval = Fight(kCombatNaval, 3, {&attacker}, {&Fleet(b, 3, 0, 5)});
    // Days 1 to 4 are the fire phase, in which the fight has to go on. The day after the loop is
    // the first one of shock.
    for (int day = 1; day <= 4; ++day) Day(naval);
    EXPECT_FALSE(naval.IsEnded());
    Day(naval);
    EXPECT_TRUE(naval.IsEnded());
    EXPECT_EQ(naval.GetAttacker().lost, 1);
    EXPECT_EQ(naval.GetDefender().lost, 0);
}

// ---- The end -------------------------------------------------------------------------

TEST_F(CombatTest, TenToOneInInfantryAndCavalryOverrunsOnlyWhereTheContinentSaysSo) {
    // Provinces 2 and 5 move to the continent that allows overruns, while province 1 is left where
    // it was, to show that numbers alone do not suffice.
    P(2).SetGeography(1, 0, 0);
    P(5).SetGeography(1, 0, 0);
    struct Case {
        std::int32_t province;
        float infantry, cavalry, artillery;
        bool overrun;
    };
    // The limit is strict and leaves out guns. 9000 + 1001 is 10,001 against 1000, just over ten
    // to one. 9000 + 1000 is exactly ten to one and fails, although the 50 guns, at a hundred men
    // each, would have lifted the army to 15,000.
    for (const Case& c : {Case{2, 9000, 1001, 0, true}, Case{1, 9000, 1001, 0, false},
                          Case{5, 9000, 1000, 50, false}}) {
        CKVLandUnit& weak = Army(b, c.province, 1000);
        CKVCombat& battle = Fight(kCombatLand, c.province, {&Army(a, c.province, c.infantry, c.cavalry, c.artillery)},
                                  {&weak});
        Day(battle);
        EXPECT_EQ(battle.IsEnded(), c.overrun) << c.province;
        // An overrun does more than win the fight: the weak army itself is removed from the game.
        EXPECT_EQ(weak.removed, c.overrun ? 1 : 0) << c.province;
        EXPECT_EQ(battle.GetDefender().lost, c.overrun ? 1 : 0) << c.province;
    }
}

// A conquistador commanding on its own capital's continent, where fights
// overrun the weak, brings no fire or shock to the fight; anywhere else, or
// as a general, it keeps its skills.
TEST_F(CombatTest, AConquistadorOnItsOverrunHomeContinentHasNoFireOrShock) {
    struct Case {
        const char* name;
        std::int32_t category;
        std::int32_t unitContinent, capitalContinent;
        bool none;
    };
    const Case cases[] = {
        {"conquistador at home where fights overrun", CKVLeader::kConquistador, 1, 1, true},
        {"conquistador at home without overrun", CKVLeader::kConquistador, 0, 0, false},
        {"conquistador away from home on an overrun continent", CKVLeader::kConquistador, 1, 0, false},
        {"general at home where fights overrun", CKVLeader::kGeneral, 1, 1, false},
    };
    // The capital stands in province 1 and the army in province 2, so moving the two provinces
    // between continents is all that each case has to change.
    a.SetCapital(1);
    CKVLandUnit& army = Army(a, 2, 1000);
    for (const Case& c : cases) {
        P(1).SetGeography(c.capitalContinent, 0, 0);
        P(2).SetGeography(c.unitContinent, 0, 0);
        CKVRandomLeader leader;
        leader.category = c.category;
        leader.fire = 3;
        leader.shock = 4;
        leader.country = &a;
        // The skills are first read while the leader has no unit, so no place can affect them.
        // These values, and not the raw 3 and 4, are what the later readings are compared with.
        const std::int32_t fire = leader.GetFire();
        const std::int32_t shock = leader.GetShock();
        // Were a skill zero from the start, the comparison below would pass without showing
        // anything, so the test stops here instead.
        ASSERT_GT(fire, 0);
        ASSERT_GT(shock, 0);
        // Only now does the leader stand somewhere, which brings the continent of its unit and
        // that of its country's capital into play.
        leader.unit = &army;
        EXPECT_EQ(leader.GetFire(), c.none ? 0 : fire) << c.name;
        EXPECT_EQ(leader.GetShock(), c.none ? 0 : shock) << c.name;
    }
}

TEST_F(CombatTest, AWonBattleHandsControlOverOnlyWhereNoFortressStands) {
    auto* city = new CKVCity();
    city->PlaceInProvince(5);
    b.cities.AddTail(city);
    for (float fortress : {0.0f, 2.0f}) {
        city->SetFortressLevel(fortress);
        // Control goes back to b in each round, because the win of the round before may have
        // handed the province to a.
        P(2).SetController(&b);
        P(5).SetController(&b);
        for (std::int32_t where : {2, 5}) {
            // The city stands in province 5, so its fortress level means nothing to province 2 and
            // one round there is enough.
            if (where == 2 && fortress > 0.0f) continue;
            CKVLandUnit& last = Army(b, where, 1000);
            CKVCombat& battle = Fight(kCombatLand, where, {&Army(a, where, 5000)}, {&last});
            // Removing the defender's last unit leaves its side empty. That side is then lost and
            // the battle ends with a as the winner, without a single combat day.
            battle.GetDefender().DestroyUnitEverywhere(&last);
            EXPECT_TRUE(battle.IsEnded());
            EXPECT_EQ(battle.GetDefender().lost, 1);
            const bool open = where == 2 || fortress <= 0.0f;
            EXPECT_EQ(P(where).GetController(), open ? &a : &b) << where << " fortress " << fortress;
        }
    }
}

TEST_F(CombatTest, ADecisiveWinLosesLessThanHalfOfWhatTheBeatenSideLostWhichIsTwoThirds) {
    struct Case {
        float winnerLoses;
        bool decisive;
    };
    // The loser falls from 12,000 to 4000 and so loses 8000, which is two thirds. Half of that is
    // 4000: a winner who lost 3999 is below it and wins decisively, one who lost exactly 4000 does
    // not.
    for (const Case& c : {Case{3999, true}, Case{4000, false}}) {
        CKVLandUnit& winner = Army(a, 2, 12000);
        CKVLandUnit& loser = Army(b, 2, 12000);
        CKVCombat& battle = Fight(kCombatLand, 2, {&winner}, {&loser}, false);
        // The armies joined at 12,000 and are cut down only afterwards, so that the combat sees
        // the difference as losses of this battle.
        winner.infantry() = 12000 - c.winnerLoses;
        loser.infantry() = 4000;
        // The winner is passed first and the loser second. The sides are not interchangeable,
        // because the two are measured differently.
        battle.CheckDecisive(battle.GetAttacker(), battle.GetDefender());
        EXPECT_EQ(battle.decisive, c.decisive ? 1 : 0) << c.winnerLoses;
    }
}

// ---- Sides -------------------------------------------------------------------------

// Two armies of 10,000 foot, each man striking 0.4 in shock: 4,000 of
// strength against a CRT cell of 10 percent over phases of five days takes
// 4000 x 0.10 / 5 = 80 men a day from the other side, booked as combat
// losses; the next phase looks the result up anew from the smaller army.
TEST_F(CombatTest, ABattleOfKnownSizeCostsEachSideTheTablesDailyLosses) {
    data.Write("db/technologies/land.txt",
               "technology = { id = 0 average_years = 0 infantry_fire = 0 cavalry_fire = 0 artillery_fire = 0"
               " infantry_shock = 40 cavalry_shock = 0 artillery_shock = 0 land_attrition = 0.5"
               " land_morale = 1.5 sprite_level = 2 era = 0 }\n");
    FreeTechnologyTables();
    LoadTechnologyTables();
    // The morale factor of 0 keeps both sides from breaking, so only the loss of men is measured.
    Tables(10, "0");
    CKVLandUnit& attacker = Army(a, 2, 10000);
    CKVLandUnit& defender = Army(b, 2, 10000);
    // The countries' active units: their losses are booked.
    a.units.AddTail(&attacker);
    // Both armies are also entered in their countries' lists, as losses of a unit outside the list
    // would not reach the counters checked below.
    b.units.AddTail(&defender);
    CKVCombat& battle = Fight(kCombatLand, 2, {&attacker}, {&defender});
    ASSERT_EQ(battle.phase, kShockPhase);
    EXPECT_FLOAT_EQ(battle.GetAttacker().dailyLosses, 80.0f);
    EXPECT_FLOAT_EQ(battle.GetDefender().dailyLosses, 80.0f);
    // The start already fixed the first phase's result, so these four days each take the same 80
    // men, 320 in all.
    for (int day = 1; day <= 4; ++day) Day(battle);
    EXPECT_FALSE(battle.IsEnded());
    for (auto* army : {&attacker, &defender}) EXPECT_FLOAT_EQ(army->infantry(), 10000.0f - 4 * 80.0f);
    for (const auto* country : {&a, &b}) {
        EXPECT_FLOAT_EQ(country->combatlosses.counters[CKVLosses::kInfantry], 320.0f);
        EXPECT_FLOAT_EQ(country->attritionlosses.counters[CKVLosses::kInfantry], 0.0f);
    }
    // Day 5 opens the next phase: 9,680 men strike with 3,872.
    Day(battle);
    // 9680 x 0.4 is 3872 of strength, 10 percent of it is 387.2, and over five days that makes
    // 77.44 men a day.
    EXPECT_FLOAT_EQ(battle.GetDefender().dailyLosses, 9680.0f * 0.4f * 0.10f / 5.0f);
    // The new rate applies on the very day the phase opens, which leaves about 9602.56 men after
    // day 5.
    EXPECT_NEAR(defender.infantry(), 9680.0f - 9680.0f * 0.4f * 0.10f / 5.0f, 0.01f);
    // The armies belong to the fixture, so they are taken out of the countries' lists before the
    // fixture destroys them.
    a.units.Remove(&attacker);
    b.units.Remove(&defender);
}

TEST_F(CombatTest, BattleLossesAreCombatLossesAndSpareTheGuns) {
    // Guns weigh a hundred men each: spread evenly they would take most.
    CKVLandUnit& army = Army(a, 2, 1000, 1000, 20);
    CKVCombat& battle = Fight(kCombatLand, 2, {&army}, {&Army(b, 2, 40000)});
    // One of the country's active units: its losses are booked.
    a.units.AddTail(&army);
    // Foot and horse number 2000 together and carry the whole loss of 1800, which leaves the 200
    // checked below.
    battle.GetAttacker().ApplyLosses(1800.0f, 0.0f);
    a.units.Remove(&army);
    EXPECT_FLOAT_EQ(army.artillery(), 20.0f) << "no gun lost in battle";
    EXPECT_NEAR(army.infantry() + army.cavalry(), 200.0f, 0.5f);
    EXPECT_GT(a.combatlosses.counters[CKVLosses::kInfantry], 0.0f);
    EXPECT_EQ(a.attritionlosses.counters[CKVLosses::kInfantry], 0.0f) << "booked as combat, not attrition";
    EXPECT_EQ(a.attritionlosses.counters[CKVLosses::kCavalry], 0.0f);
}

// A unit joining a side that is already falling back falls back with it
// and shows the retreat flag; one joining a side that stands does not.
TEST_F(CombatTest, AUnitJoiningARetreatingSideShowsTheRetreatFlag) {
    // The two cases are fought in different provinces, so the armies left over from the first do
    // not mix with the second.
    for (const bool sideRetreating : {true, false}) {
        const std::int32_t where = sideRetreating ? 2 : 5;
        CKVLandUnit& first = Army(a, where, 1000);
        CKVLandUnit& enemy = Army(b, where, 1000);
        CKVCombat& battle = Fight(kCombatLand, where, {&first}, {&enemy}, false);
        // The flag is set by hand and not through a real retreat, which would move the units off
        // before the late one could join.
        battle.GetAttacker().retreating = sideRetreating ? 1 : 0;
        CKVLandUnit& late = Army(a, where, 1000);
        battle.GetAttacker().TakeUnit(&late, 1);
        ASSERT_TRUE(battle.GetAttacker().units.Contains(&late));
        EXPECT_EQ(late.IsRetreating(), sideRetreating) << sideRetreating;
        EXPECT_EQ(late.GetPictures().flagPicture == kRetreatFlagPicture, sideRetreating) << sideRetreating;
    }
}

TEST_F(CombatTest, LossesAreSharedBySizeAndMoraleRunsOutIntoARetreat) {
    CKVLandUnit& small = Army(a, 2, 10000);
    CKVLandUnit& large = Army(a, 2, 30000);
    CKVCombat& battle = Fight(kCombatLand, 2, {&small, &large}, {&Army(b, 2, 40000)});
    CKVCombatant& side = battle.GetAttacker();
    // The side's morale is set well clear of the retreat level, so the first blow tests only the
    // sharing out of men.
    side.morale = 1.5f;
    // 4000 out of 40,000 is a tenth, so the small army gives up 1000 men and the large one 3000.
    side.ApplyLosses(4000.0f, 0.0f);
    EXPECT_FLOAT_EQ(small.GetTotalSizeFloat(), 9000.0f);
    EXPECT_FLOAT_EQ(large.GetTotalSizeFloat(), 27000.0f);

    // 0.5 hit by 0.6: down to the retreat morale of 0.4, and the side goes.
    side.morale = 0.5f;
    side.ApplyLosses(0.0f, 0.6f);
    EXPECT_FLOAT_EQ(side.morale, 0.4f);
    // The side's morale is passed on to its units, so it is not only the combat that remembers the
    // drop.
    EXPECT_FLOAT_EQ(small.morale, 0.4f);
    EXPECT_EQ(side.retreating, 1);
    EXPECT_TRUE(battle.IsEnded());

    // Not when the other side has already lost.
    CKVCombat& won = Fight(kCombatLand, 2, {&Army(a, 2, 1000)}, {&Army(b, 2, 1000)}, false);
    // The other side is marked as beaten by hand. Morale still stops at 0.4, but a side that has
    // already won must not run.
    won.GetDefender().lost = 1;
    won.GetAttacker().morale = 0.5f;
    won.GetAttacker().ApplyLosses(0.0f, 0.6f);
    EXPECT_FLOAT_EQ(won.GetAttacker().morale, 0.4f);
    EXPECT_EQ(won.GetAttacker().retreating, 0);
}

TEST_F(CombatTest, TheInvulnerableSideKeepsMoraleAboveNineTenths) {
    a.godmode = 1;
    CKVCombat& battle = Fight(kCombatLand, 2, {&Army(a, 2, 5000, 500)}, {&Army(b, 2, 5000)}, false);
    // 1.2 less 1.0 would leave 0.2, which is below the retreat level. The side is held at 0.9
    // instead and so cannot be broken.
    battle.GetAttacker().morale = 1.2f;
    battle.GetAttacker().ApplyLosses(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(battle.GetAttacker().morale, 0.9f);
    a.godmode = 0;
}

TEST_F(CombatTest, ASlowerCommanderLosesTwiceItsDailyLossesInThePursuit) {
    CKVLandUnit& slow = Army(a, 2, 10000);
    CKVLandUnit& fast = Army(b, 2, 10000);
    slow.GetDefaultLeader().movement = 2;
    fast.GetDefaultLeader().movement = 4;
    CKVCombat& battle = Fight(kCombatLand, 2, {&slow}, {&fast}, false);
    // The battle was not started, so the daily losses are given by hand. The commander with
    // movement 2 flees from one with 4 and pays twice 300, which takes 10,000 down to 9400.
    battle.GetAttacker().dailyLosses = 300.0f;
    battle.GetAttacker().StartRetreat(0);
    EXPECT_FLOAT_EQ(slow.GetTotalSizeFloat(), 9400.0f);
    EXPECT_FLOAT_EQ(battle.GetAttacker().morale, 2.0f) << "no morale damage";
}

// A retreat reaches every machine as the combat's retreat event: there the
// side is beaten at once (the authority marks it after moving its units
// off), so the winners leave the fight steadied on every machine alike.
TEST_F(CombatTest, ARetreatLeavesItsSideBeatenOnEveryMachineAndTheWinnersSteadied) {
    CKVLandUnit& loser = Army(a, 2, 3000);
    CKVLandUnit& winner = Army(b, 2, 3000);
    CKVCombat& battle = Fight(kCombatLand, 2, {&loser}, {&winner}, false);
    // The services are switched only after Fight, because the sides join through the authority's
    // events. From here on this machine behaves as a client.
    GetGameServices().isAuthority = [] { return false; };
    // The winner's morale is lowered so that the gain from a won fight has room to show.
    winner.morale = 0.5f;
    // The 1 names the attacker as the side that retreats. The 0 gives no target province.
    battle.Retreat(0, 1);
    EXPECT_EQ(battle.GetAttacker().lost, 1) << "the retreating side is beaten here too";
    EXPECT_TRUE(battle.GetDefender().HasOpponentEnded());
    // The end is called by hand here. It releases the units, and the winner gains its morale on
    // leaving.
    battle.OnEnded();
    EXPECT_EQ(winner.battle, nullptr);
    EXPECT_GT(winner.morale, 0.5f) << "a won fight steadies the troops";
    // The services are shared by the whole program, so the authority is put back for whatever runs
    // next.
    GetGameServices().isAuthority = [] { return true; };
}

// Both sides broke the same day: the retreating side leaves unsteadied on
// the authority (where it is marked beaten only after its units moved off)
// as on every other machine (where the retreat marked it at once).
TEST_F(CombatTest, ASideInRetreatLeavesUnsteadiedWhenTheOtherSideBrokeToo) {
    for (const bool authority : {true, false}) {
        CKVLandUnit& retreating = Army(a, 2, 3000);
        CKVCombat& battle = Fight(kCombatLand, 2, {&retreating}, {&Army(b, 2, 3000)}, false);
        // The plus signs turn the two lambdas into plain function pointers. Without them the two
        // branches would have unrelated types and the choice would not compile.
        GetGameServices().isAuthority = authority ? +[] { return true; } : +[] { return false; };
        battle.GetAttacker().StartRetreat(0);
        // On a client the retreat event marks the side at once. StartRetreat alone does not stand
        // for that event, so the mark is added by hand.
        if (!authority) battle.GetAttacker().lost = 1;
        battle.GetDefender().lost = 1;
        retreating.morale = 0.4f;
        // The opponent is lost as well, but a side that is itself in retreat does not count as
        // having outlasted it. This answer decides whether the leaving unit is steadied.
        EXPECT_FALSE(battle.GetAttacker().HasOpponentEnded()) << authority;
        retreating.LeaveCombat(&battle);
        EXPECT_EQ(retreating.battle, nullptr) << authority;
        EXPECT_FLOAT_EQ(retreating.morale, 0.4f) << (authority ? "on the authority" : "on a client");
        GetGameServices().isAuthority = [] { return true; };
    }
}

TEST_F(CombatTest, AUnitWithNowhereToRetreatIsDestroyedAndItsSideStillLoses) {
    // Province 10 borders only the sea.
    CKVLandUnit& trapped = Army(a, 10, 2000);
    CKVCombat& battle = Fight(kCombatLand, 10, {&Army(b, 10, 6000)}, {&trapped});
    // With no land next to it the army has nowhere to go, so it is destroyed and no movement order
    // is given.
    battle.GetDefender().RequestRetreat(0);
    EXPECT_EQ(trapped.removed, 1);
    EXPECT_EQ(battle.GetDefender().lost, 1);
    EXPECT_TRUE(battle.IsEnded());
    EXPECT_TRUE(recorder.orders.empty());
}

TEST_F(CombatTest, ALeaverTakesItsLeaderAlongAndTheLastOneLeavesTheSideLost) {
    CKVLandUnit& first = Army(a, 2, 1000);
    CKVLandUnit& second = Army(a, 2, 1000);
    auto* general = new CKVLeader();
    // A ranked general outweighs the default leader that each unit carries, so he takes command of
    // the whole side.
    general->rank = 1;
    first.AttachLeader(general);
    CKVCombat& battle = Fight(kCombatLand, 2, {&first, &second}, {&Army(b, 2, 1000)}, false);
    EXPECT_EQ(battle.GetAttacker().commander, general);
    EXPECT_TRUE(battle.RemoveUnit(&first, 1));
    // With the general gone, command falls to the default leader of the unit that is left.
    EXPECT_EQ(battle.GetAttacker().commander, &second.GetDefaultLeader());
    EXPECT_FALSE(battle.RemoveUnit(&first, 1)) << "no longer there";
    EXPECT_TRUE(battle.RemoveUnit(&second, 1));
    EXPECT_EQ(battle.GetAttacker().commander, nullptr);
    EXPECT_EQ(battle.GetAttacker().lost, 1);
    EXPECT_TRUE(battle.IsEnded()) << "the authority ends it outside a combat day";
    EXPECT_EQ(first.battle, nullptr);
}

// ---- Modifiers ------------------------------------------------------------------------

TEST_F(CombatTest, CavalryHeavyAttackersArePenalisedOffTheSteppeAndGainTheEdgeOnIt) {
    const std::int32_t kSteppe = 3;
    struct Case {
        std::int32_t terrain;
        float defenderCavalry;
        std::int32_t modifier, edge;
    };
    // The attacker's 6000 horse outnumber its 5000 foot, which costs a point on the plains but not
    // on the steppe. The edge needs more than twice the defender's cavalry: 6000 beats 2 x 2999 =
    // 5998, but only equals 2 x 3000.
    for (const Case& c : {Case{kPlains, 0, -1, 0}, Case{kSteppe, 2999, 0, 1}, Case{kSteppe, 3000, 0, 0}}) {
        P(2).SetTerrain(c.terrain);
        CKVCombat& battle =
            Fight(kCombatLand, 2, {&Army(a, 2, 5000, 6000)}, {&Army(b, 2, 5000, c.defenderCavalry)}, false);
        // The fight was not started, so the columns are set up by hand. That is the step which
        // fills in the modifier and the edge.
        battle.SetUpColumns();
        auto& attacker = static_cast<CKVLandCombatant&>(battle.GetAttacker());
        EXPECT_EQ(attacker.modifier, c.modifier) << c.terrain;
        EXPECT_EQ(attacker.cavalryEdge, c.edge) << c.terrain << " " << c.defenderCavalry;
        // The edge counts in shock only, so it is exactly the gap between the two modifiers.
        EXPECT_EQ(attacker.GetShockModifier() - attacker.GetFireModifier(), c.edge);
    }
    // Hills hold the attacker back as well.
    P(2).SetTerrain(2);
    // These attackers are infantry alone, so the penalty comes from the hills and not from too
    // much cavalry.
    CKVCombat& hills = Fight(kCombatLand, 2, {&Army(a, 2, 5000)}, {&Army(b, 2, 5000)}, false);
    hills.SetUpColumns();
    EXPECT_EQ(hills.GetAttacker().GetFireModifier(), -1);
    EXPECT_EQ(hills.GetDefender().GetFireModifier(), 0);
}

TEST_F(CombatTest, TheCrossingPenaltyIsThatOfTheLastUnitThatHasOne) {
    // Province 2's neighbours: 1 across a strait (2), 5 across a river (1).
    P(2).SetAdjacency(0, AdjacencyRecord{1, 2, 0});
    P(2).SetAdjacency(1, AdjacencyRecord{5, 1, 0});
    // Army places a unit as if it had crossed nothing, so the origin is set afterwards to make it
    // arrive from a chosen neighbour.
    auto from = [&](std::int32_t origin) -> CKVUnit* {
        CKVLandUnit& unit = Army(a, 2, 1000);
        unit.previousLocation = origin;
        return &unit;
    };
    struct Case {
        std::vector<std::int32_t> origins;
        std::int32_t penalty;
    };
    // A unit from nowhere counts as a river crossing.
    for (const Case& c : {Case{{1}, -2}, Case{{1, 5}, -1}, Case{{5, 1}, -2}, Case{{4}, 0}, Case{{0}, -1}}) {
        // The units join in the order listed, and that order decides. Strait then river gives -1,
        // river then strait gives -2, so penalties are neither added up nor is the worst one kept.
        // Province 4 has no crossing on record here and costs nothing.
        std::vector<CKVUnit*> attackers;
        for (std::int32_t origin : c.origins) attackers.push_back(from(origin));
        CKVCombat& battle = Fight(kCombatLand, 2, attackers, {&Army(b, 2, 5000)}, false);
        battle.SetUpColumns();
        EXPECT_EQ(battle.GetAttacker().GetFireModifier(), c.penalty) << c.origins.size();
        EXPECT_EQ(battle.GetAttacker().GetShockModifier(), c.penalty);
    }
}

TEST_F(CombatTest, AFleetBesideItsOwnCoastHasHomeWaters) {
    P(5).SetOwner(nullptr);  // b keeps no coast on the sea zone
    CKVCombat& naval = Fight(kCombatNaval, 3, {&Fleet(a, 3, 10, 0)}, {&Fleet(b, 3, 10, 0)}, false);
    naval.SetUpColumns();
    // Home waters give one point in fire and in shock alike. The defender, whose only coast here
    // was taken away, gets none.
    EXPECT_EQ(naval.GetAttacker().GetFireModifier(), 1);
    EXPECT_EQ(naval.GetAttacker().GetShockModifier(), 1);
    EXPECT_TRUE(naval.GetAttacker().HasHomeWaters());
    EXPECT_EQ(naval.GetDefender().GetFireModifier(), 0);
}

// ---- The battle noise ----------------------------------------------------------------

TEST_F(CombatTest, TheBattleNoiseFollowsThePhaseAndLeavesTheListWithTheCombat) {
    // Making a player also makes it the local one, which the check below confirms. The noise
    // depends on the local player taking part.
    CKVPlayer me(6);
    ASSERT_EQ(GetLocalPlayer(), &me);
    CKVCombat& battle = Fight(kCombatLand, 2, {&Army(me, 2, 3000, 500)}, {&Army(b, 2, 3000)});
    auto* land = static_cast<CKVLandCombat*>(&battle);
    CPattern* fire = land->fireSound;
    CPattern* shock = land->shockSound;
    EXPECT_TRUE(GetPatternList().Contains(fire));
    EXPECT_FALSE(GetPatternList().Contains(shock));
    // Day 5 opens the shock phase, so the list has to exchange one pattern for the other on that
    // day.
    for (int day = 1; day <= 5; ++day) Day(battle);
    EXPECT_EQ(battle.phase, kShockPhase);
    EXPECT_FALSE(GetPatternList().Contains(fire));
    EXPECT_TRUE(GetPatternList().Contains(shock));

    // The playing list never frees a pattern a combat holds.
    ClearSoundPatterns();
    EXPECT_FALSE(GetPatternList().Contains(shock));
    // The pattern is put back on the list so that deleting the combat has something to take off.
    // That it can be used again shows that clearing the list did not free it.
    AddSoundPattern(shock);
    // Deleting the combat takes its patterns off the list before freeing
    // them (the sanitizer sees any use after).
    P(2).RemoveCombat(&battle);
    // The pattern is gone by now, so the pointer is only compared and not followed.
    EXPECT_FALSE(GetPatternList().Contains(shock));
    // Updating walks the list and would touch a freed pattern if one had been left on it.
    UpdateSoundPatterns();
    // The army's owner is a local variable of this test and dies at its end, before TearDown runs.
    // The units therefore have to go first.
    units.clear();
}

// A battle the local player takes no part in stays silent.
TEST_F(CombatTest, OtherPeoplesBattlesAreNotHeard) {
    Fight(kCombatLand, 2, {&Army(a, 2, 3000, 500)}, {&Army(b, 2, 3000)});
    // No player object was made in this test, so neither side belongs to the local player.
    EXPECT_TRUE(GetPatternList().IsEmpty());
}

// ---- Saving and loading ----------------------------------------------------------------

class CombatBlockTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // The block is written and read with keywords such as "land", so the lookup must exist
        // before either happens. TearDown drops it again before the base class cleans up.
        BuildKeywordLookup();
    }
    void TearDown() override {
        ResetKeywordLookup();
        CombatTest::TearDown();
    }
    std::string Written(const CKVCombat& combat) {
        CLSList* list = WriteCombat(combat);
        // The list is held by a reference while it is being written, and the matching Release lets
        // it go.
        list->AddRef();
        {
            // The inner scope closes the output before the file is read back. Otherwise part of
            // the text could still be waiting to be written.
            ParseContext out("combat.txt", "w");
            EXPECT_EQ(list->WriteText(&out, 0), 0);
        }
        list->Release();
        return data.Read("combat.txt");
    }
    int Read(const std::string& text, CKVCombat*& combat) {
        data.Write("read.txt", text);
        ParseContext in("read.txt", "r");
        // The reader expects the lexer to stand on the block's first token already. The -1 marks
        // an empty text and differs from the reader's own answers seen in these tests, 0 and -2.
        if (!in.lexer->NextToken()) return -1;
        return ReadCombatBlock(&in, combat);
    }
};

TEST_F(CombatBlockTest, ABattleSavedMidFightLoadsWithItsSidesAndTheirMorale) {
    CKVLandUnit& attacker = Army(a, 2, 3000);
    CKVLandUnit& defender = Army(b, 2, 2000);
    CKVCombat& battle = Fight(kCombatLand, 2, {&attacker}, {&defender});
    // The two sides get different values, so a mix-up of attacker and defender on loading would
    // show.
    battle.GetAttacker().morale = 1.25f;
    battle.GetDefender().morale = 0.75f;
    // The id is copied now, because the combat is deleted before the loaded one is compared with
    // it.
    const CKVID id = battle.GetID();
    const std::string text = Written(battle);
    EXPECT_NE(text.find("type = land"), std::string::npos) << text;
    // The old combat goes first, so that its id is free and its units are released. Only then can
    // the loaded combat take both over.
    P(2).RemoveCombat(&battle);
    EXPECT_EQ(attacker.battle, nullptr);

    CKVCombat* loaded = nullptr;
    ASSERT_EQ(Read(text, loaded), 0) << text;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetID(), id);
    EXPECT_EQ(loaded->kind, kCombatLand);
    EXPECT_EQ(loaded->provinceId, 2);
    EXPECT_TRUE(loaded->GetAttacker().units.Contains(&attacker));
    EXPECT_TRUE(loaded->GetDefender().units.Contains(&defender));
    EXPECT_EQ(attacker.battle, loaded);
    EXPECT_FLOAT_EQ(loaded->GetAttacker().morale, 1.25f);
    EXPECT_FLOAT_EQ(loaded->GetDefender().morale, 0.75f);
}

TEST_F(CombatBlockTest, ABlockOutsideTheMapOrOfAnUnknownKindIsRefusedAndAnEmptySideDropped) {
    Army(a, 2, 3000);
    // This tail also closes the block. Each case opens with its own fields and appends it, so a
    // faulty field comes before an otherwise ordinary rest.
    const std::string sides = " morale = { 1.000 1.000 } attackers = { } defenders = { } }";
    struct Case {
        std::string block;
        int answer;
        const char* log;
    };
    // Two kinds of refusal are told apart. Bad values and empty sides are logged and answered with
    // 0, so loading can go on, while an unexpected field or a malformed list gives -2. No case
    // hands back a combat.
    for (const Case& c : {Case{"{ type = land province = 0" + sides, 0, "lies outside"},
                          Case{"{ type = land province = 2020" + sides, 0, "lies outside"},
                          Case{"{ type = 6 province = 2" + sides, 0, "is none of 1..5"},
                          Case{"{ type = land province = 2 colour = red" + sides, -2, "Unexpected field"},
                          Case{"{ type = land province = 2 morale = { 1.0 }" + sides, -2, "malformed"},
                          Case{"{ type = siege province = 2 fortress = { inf = -5 }" + sides, -2, "malformed"},
                          Case{"{ type = land province = 2" + sides, 0, "without units"}}) {
        // The log starts afresh for each case, so a message from an earlier block cannot satisfy a
        // later one.
        data.StartModLog();
        CKVCombat* combat = nullptr;
        EXPECT_EQ(Read(c.block, combat), c.answer) << c.block;
        EXPECT_EQ(combat, nullptr) << c.block;
        const std::string log = data.TakeModLog();
        EXPECT_NE(log.find(c.log), std::string::npos) << c.block << "\n" << log;
    }
    EXPECT_EQ(P(2).combats, nullptr) << "nothing is left in the province";
}

}  // namespace

namespace {

// Other machines apply the authority's results: they never draw the
// game's generator for dice.
TEST_F(CombatTest, OnlyTheAuthorityRollsTheDice) {
    CKVCombat& battle = Fight(kCombatLand, 2, {&Army(a, 2, 3000, 500)}, {&Army(b, 2, 3000)}, false);
    GetGameServices().isAuthority = [] { return false; };
    // The same seed is used before each measurement. If the phase draws nothing, the next number
    // equals the first one after seeding, which is what the client has to show.
    SeedGameRandom(7);
    battle.StartPhase(kFirePhase);
    const std::uint64_t next = NextRandom();
    SeedGameRandom(7);
    EXPECT_EQ(NextRandom(), next);
    GetGameServices().isAuthority = [] { return true; };
    SeedGameRandom(7);
    // Here the authority opens the same phase from the same seed, and the next number differs
    // because the dice were drawn before it.
    battle.StartPhase(kFirePhase);
    EXPECT_NE(NextRandom(), next) << "two dice drawn";
}

}  // namespace

namespace {

// Combat days run only on the authority; every machine hears the day's
// results, and with the attacker's the war between the sides takes the day
// as its last fighting there too.
TEST_F(CombatTest, EveryMachineDatesTheWarsLastFightingFromTheDaysResults) {
    // Each country is entered by its index in one side of the war, which is how the battle's sides
    // are matched to it.
    auto* war = new CKVWar();
    war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
    war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
    war->Attackers()->members.AddTail(a.GetIndex());
    war->Defenders()->members.AddTail(b.GetIndex());
    GetWarList().AddTail(war);
    CKVCombat& battle = Fight(kCombatLand, 2, {&Army(a, 2, 3000)}, {&Army(b, 2, 3000)}, false);
    // The date moves on after the combat was made, so a war dated from the combat's start would
    // not pass for one dated from today.
    SetCurrentDate(GameDate{3, 4, 1500});
    const GameDate today = GetCurrentDate();
    // Builds one side's daily result and runs it as if it had come from the authority. The
    // argument says whether the attacker's result is meant (1) or the defender's (0).
    const auto result = [&](std::uint8_t attacker) {
        auto* event = new CKVCombatResultEvent(battle.GetID());
        event->GetRecord().combat = battle.GetID();
        event->GetRecord().kind = attacker;
        battle.ExecuteOwnEvent(event);
    };

    GetGameServices().isAuthority = [] { return false; };
    result(0);
    EXPECT_EQ(war->enddate, GameDate{}) << "the defender's result follows the attacker's";
    result(1);
    EXPECT_EQ(war->enddate, today);

    GetGameServices().isAuthority = [] { return true; };
    // The date set by the client's result is wiped, so that the authority's own day has to set it
    // again.
    war->enddate = GameDate{};
    Send(battle, _CKVEVT_COMBAT_STARTED_);
    Day(battle);
    EXPECT_EQ(war->enddate, today) << "the authority's own day";
    // The war leaves the shared list before it is deleted, otherwise the list would keep a pointer
    // to freed memory.
    GetWarList().Remove(war);
    delete war;
}

TEST_F(CombatTest, AUnitJoinsTheSideItIsNotHostileToAndTheSidesStayEnemiesOnlyAtWar) {
    CKVCombat& battle = Fight(kCombatLand, 2, {&Army(a, 2, 3000)}, {&Army(b, 2, 3000)}, false);
    CKVLandUnit& ally = Army(a, 2, 1000);
    // The unit's owner is at war with the defenders and not with the attackers, so it falls in
    // with the attackers without being told which side to take.
    EXPECT_TRUE(battle.TryJoin(&ally));
    EXPECT_TRUE(battle.GetAttacker().units.Contains(&ally));
    CKVLandUnit& defender = Army(b, 2, 1000);
    EXPECT_TRUE(battle.TryJoin(&defender));
    EXPECT_TRUE(battle.GetDefender().units.Contains(&defender));
    EXPECT_TRUE(battle.IsValid());
    // Peace changes two answers at once: a newcomer no longer has an enemy to pick its side by,
    // and the running battle loses its ground for going on.
    AtWar(false);
    CKVLandUnit& neutral = Army(b, 2, 1000);
    EXPECT_FALSE(battle.TryJoin(&neutral)) << "hostile to neither side";
    EXPECT_FALSE(battle.IsValid()) << "the sides made peace";
}

TEST_F(CombatTest, PeersResultsAndRetreatsAreCheckedBeforeTheyCount) {
    CKVLandUnit& attacker = Army(a, 2, 3000);
    CKVCombat& battle = Fight(kCombatLand, 2, {&attacker}, {&Army(b, 2, 3000)}, false);
    data.StartModLog();
    auto* result = new CKVCombatResultEvent(battle.GetID());
    result->GetRecord().combat = battle.GetID();
    result->GetRecord().kind = 1;
    // A loss that is no number would spread through all later sums. The result is refused as a
    // whole and the army keeps its 3000 men.
    result->GetRecord().first = std::numeric_limits<float>::quiet_NaN();
    battle.ExecuteOwnEvent(result);
    EXPECT_FLOAT_EQ(attacker.infantry(), 3000.0f);
    // A retreat target off the map lets each unit choose its own.
    auto* retreat = new CKVRetreatEvent(battle.GetID());
    retreat->GetRecord().combat = battle.GetID();
    // 5000 is no province on this map. The retreat itself still takes place and only the target is
    // dropped, so the unit picks province 1 for itself.
    retreat->GetRecord().value = 5000;
    retreat->GetRecord().attacker = 1;
    battle.ExecuteOwnEvent(retreat);
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("result refused"), std::string::npos) << log;
    EXPECT_NE(log.find("retreat target 5000 is no province"), std::string::npos) << log;
    ASSERT_EQ(recorder.orders.size(), 1u);
    EXPECT_EQ(recorder.orders[0].province, 1) << "its own province next door";
    EXPECT_TRUE(battle.IsEnded());
}

}  // namespace

namespace {

// A whole battle: the weaker side bleeds, its morale gives way, it retreats
// and the stronger takes the province; each country hears how it went.
TEST_F(CombatTest, ABattleIsFoughtToItsEndDayByDay) {
    // This table costs men and morale, unlike the default one, so the battle can reach its end
    // without help.
    Tables(10, "0.5");
    CKVLandUnit& strong = Army(a, 2, 20000, 2000);
    CKVLandUnit& weak = Army(b, 2, 4000);
    strong.morale = weak.morale = 1.5f;
    CKVCombat& battle = Fight(kCombatLand, 2, {&strong}, {&weak});
    int days = 0;
    // The limit of 60 days keeps a battle that does not end from hanging the test, and the check
    // after the loop then reports it.
    while (!battle.IsEnded() && days < 60) {
        Day(battle);
        ++days;
    }
    ASSERT_TRUE(battle.IsEnded()) << "still fighting after 60 days";
    EXPECT_EQ(battle.GetDefender().lost, 1);
    EXPECT_EQ(battle.GetAttacker().lost, 0);
    EXPECT_LT(weak.GetTotalSizeFloat(), 4000.0f);
    // The winner bleeds too: it began with 20,000 foot and 2000 horse.
    EXPECT_LT(strong.GetTotalSizeFloat(), 22000.0f);
    EXPECT_EQ(P(2).GetController(), &a);
    EXPECT_EQ(strong.battle, nullptr);
    EXPECT_EQ(weak.battle, nullptr);
    // The combat server hears of the end (it deletes the combat).
    EXPECT_EQ(Queued(_CKVEVT_COMBAT_ENDED_, [](CKVEvent* e) { return e->GetTarget() == kCombatServerID; }), 1);
}

}  // namespace

// ---- The computer's retreat --------------------------------------------------------

namespace {

// A land attack holding the attacker's army, running without a king.
class HoldingAttack : public CAILandAttackPlan {
public:
    // The plan is marked active by hand, since there is no king here to do it.
    HoldingAttack() : CAILandAttackPlan(nullptr) { SetActiveFlag(true); }
    // The units belong to the fixture and outlive the plan, which is local to one round of the
    // loop. Their link back is cut here, but only where it still points to this plan, so a unit
    // taken over by another agent keeps its new one.
    ~HoldingAttack() override {
        armies_.ForEach([this](CKVUnit* unit) {
            if (unit->owningAgent == this) unit->owningAgent = nullptr;
        });
    }
    // The link is set both ways: the plan lists the unit, and the unit names the plan as its
    // agent.
    void Hold(CKVUnit* unit) {
        armies_.AddTail(unit);
        unit->owningAgent = this;
    }
};

TEST_F(CombatTest, AComputerPlanWhoseSideIsOutmatchedOnFireShockAndMoraleRetreatsThatDay) {
    struct Case {
        const char* what;
        float own, ownMorale;
        bool retreats;
    };
    // The other side has 8000 foot, 800 horse and a morale of 2.0. The first army is weaker on all
    // counts. The second is just as small but has a morale of 3.0, and the third has low morale
    // but 6000 men. One count on which it holds its own is enough for the side to stay.
    const Case cases[] = {{"outmatched on all three", 1000, 0.5f, true},
                          {"its morale is the better", 1000, 3.0f, false},
                          {"strong enough on shock", 6000, 0.5f, false}};
    for (const Case& c : cases) {
        CKVLandUnit& mine = Army(a, 2, c.own, 100);
        mine.morale = c.ownMorale;
        CKVLandUnit& theirs = Army(b, 2, 8000, 800);
        CKVCombat& battle = Fight(kCombatLand, 2, {&mine}, {&theirs});
        HoldingAttack plan;
        plan.Hold(&mine);
        // This battle is in the same province but has none of the plan's armies in it. The plan
        // must go by its own units and not by the place.
        CKVCombat& elsewhere = Fight(kCombatLand, 2, {&Army(a, 2, 100)}, {&Army(b, 2, 100)});
        EXPECT_FALSE(plan.OnCombatDay(&elsewhere)) << c.what << ": another combat is not its";
        EXPECT_EQ(plan.OnCombatDay(&battle), c.retreats) << c.what;
        // The answer alone is not enough: the side in the battle must really have begun its
        // retreat, or have been left standing.
        EXPECT_EQ(battle.GetAttacker().IsRetreating(), c.retreats) << c.what;
    }
}

}  // namespace
