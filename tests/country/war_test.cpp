/*
 * Checks the rules of war on small hand-built worlds: scoring, saving and loading, declaring,
 * joining, splitting, leaving and ending. A test makes numbered countries, gives them provinces
 * where it needs them, and then starts a war either through AddWar or by sending the setup event
 * to the attacker. It then reads the outcome from the war, from the relation records, which are
 * kept per direction, and from the countries' own fields. Provinces, the war list and the game
 * date are shared global state, so the order of the setup lines matters. The expected numbers
 * follow from the points, dates and province values set in the same test.
 */
#include "game/war.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/defines.h"
#include "core/event_ids.h"
#include "core/scheduler.h"
#include "diplomacy_rules_fixture.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/terrain.h"
#include "core/random.h"
#include "ui/player.h"
#include "world/religion.h"
#include "game/white_peace_rule.h"
#include "game/global.h"

namespace {

// Works on the fixture's countries and a fresh province array, and adds the two actions many tests
// repeat: occupying a province and declaring a war by event.
class WarTest : public test::DiplomacyRulesTest {
protected:
    // The base class sets up first; the provinces that City and Occupy address by id are created
    // on top of that.
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        CreateProvinceArray();
    }
    // Changes the controller and leaves the owner alone, so passing the owner's index as `by` ends
    // an occupation.
    void Occupy(std::int32_t id, std::int32_t by) { GetProvince(id)->SetController(&C(by)); }

    // A declaration of war executed on the attacker.
    CKVID Declare(std::int32_t a, std::int32_t d) {
        // The sender picks the war's identity before the event runs, which lets a test look the
        // new war up afterwards with ResolveWar.
        const CKVID war = NewDynamicID();
        CKVWarEvent setup(_CKVEVT_EXEC_SETUP_WAR_, C(a).GetID(), war, NewDynamicID(), NewDynamicID(), a, d);
        // Taken means the event was handled, not that a war came of it: a repeated declaration in
        // DeclaringWar passes here too, and the war count stays at 1.
        EXPECT_EQ(C(a).HandleEvent(&setup), kEventTaken);
        return war;
    }
};

// The score of one country against another is its own points minus the other's, plus what
// occupation is worth. The limits on battle points and on partial occupation are separate, and the
// steps below reach them one after the other.
TEST_F(WarTest, TheWarScoreGrowsWithBattlesAndOccupation) {
    for (std::int32_t i = 1; i <= 3; ++i) Make(i);
    City(1, 1);
    City(2, 2);
    // Country 2 gets a second province so that taking the first one is a partial occupation.
    City(3, 2);
    CKVWar* war = AddWar({1}, {2});
    EXPECT_EQ(war->GetWarScoreFor(1, 1, 2), 0) << "never fought";
    EXPECT_EQ(war->attackerscore.RowCount() + war->defenderscore.RowCount(), 0u) << "no row until a point is won";
    // 40 times 3 would be 120; the row stops at 95.
    for (int i = 0; i < 40; ++i) war->AddPoints(1, 2, 3);
    EXPECT_EQ(war->attackerscore.Get(1, 2), 95);
    EXPECT_EQ(war->GetWarScoreFor(1, 1, 2), 95);
    EXPECT_EQ(war->GetWarScoreFor(2, 2, 1), -95);
    // The loser's points go into the other side's table and are subtracted: 95 - 10 = 85.
    war->AddPoints(2, 1, 10);
    EXPECT_EQ(war->GetWarScoreFor(1, 0, 0), 85) << "a side of one counts as its member";
    // Province 2 adds 7 to the 85 from battles, giving 92.
    Occupy(2, 1);
    EXPECT_EQ(war->GetWarScoreFor(1, 1, 2), 92);
    EXPECT_EQ(war->GetWarScoreFor(1, 0, 0), 92);
    war->AddPoints(2, 1, -10);
    // With the defender's row at 0 the sum is 95 + 7 = 102, which is held at 99 because country 2
    // still controls province 3.
    war->defenderscore.Set(2, 1, 0);
    EXPECT_EQ(war->GetWarScoreFor(1, 1, 2), 99) << "only a full occupation reaches 100";
    Occupy(3, 1);
    EXPECT_EQ(war->GetWarScoreFor(1, 1, 2), 100);
    EXPECT_EQ(war->GetWarScoreFor(2, 0, 0), -100);
    EXPECT_EQ(war->enddate, GetCurrentDate());
}

// Compares peace values relative to a plain province, so the test doesn't depend on what the base
// income is worth. No battle points are added, which makes the war score equal to the value of the
// one occupied province.
TEST_F(WarTest, AFortifiedSeatOfTradeWeighsMoreThanAPlainProvinceOfEqualIncome) {
    for (std::int32_t i = 1; i <= 2; ++i) Make(i);
    City(1, 1);
    City(2, 2);
    CProvince& seat = City(3, 2);
    CKVCOT centre;
    centre.SetLocation(3);
    seat.SetCOT(&centre);
    seat.GetCity()->SetFortressLevel(4.0f);
    City(4, 2);
    CKVWar* war = AddWar({1}, {2});
    struct Case {
        std::int32_t province;
        std::int32_t worth;  // over the plain province's
    } cases[] = {{2, 0}, {3, 10 + 4 / 2}};
    // Province 3 should exceed this by 12: 10 for the centre of trade and 4 / 2 = 2 for the
    // fortress level.
    const std::int32_t plain = GetProvince(2)->GetPeaceValue();
    for (const Case& c : cases) {
        EXPECT_EQ(GetProvince(c.province)->GetPeaceValue(), plain + c.worth) << c.province;
        Occupy(c.province, 1);
        EXPECT_EQ(war->GetWarScoreFor(1, 1, 2), plain + c.worth) << c.province;
        // Handing the province back keeps the cases apart; otherwise the second score would also
        // contain the first province.
        Occupy(c.province, 2);
    }
    // The centre is a local object, so the province must drop its pointer before this function
    // returns.
    seat.SetCOT(nullptr);
}

// Writes a war, destroys it, reads the text into a new object and writes that again. Comparing the
// two texts covers fields that have no check of their own.
TEST_F(WarTest, TheWarBlockRoundTripsWithMemberRowsOnly) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    CKVWar* war = AddWar({1, 3}, {2});
    war->date = GameDate{0, 2, 1499};
    war->AddPoints(1, 2, 5);
    war->AddPoints(3, 2, 7);
    war->AddPoints(2, 1, 4);
    // A country that left keeps its row, which is not written.
    war->Attackers()->members.Remove(3);
    EXPECT_EQ(war->attackerscore.Get(3, 2), 7);
    const std::string text = Write(*war);
    EXPECT_EQ(text.find("CCC = {"), std::string::npos) << text;
    // The identity is copied and the list entry removed before the delete, since both need the
    // live object. The block carries the identity, so the war read back must report the same one.
    const CKVID id = war->GetIdentity();
    GetWarList().Remove(war);
    delete war;
    CKVWar read(kNullID);
    ASSERT_EQ(Read(text, [&](ParseContext* in) { return read.Read(in); }), 0);
    EXPECT_EQ(read.GetIdentity(), id);
    EXPECT_EQ(Write(read), text);
    EXPECT_EQ(read.attackerscore.Get(1, 2), 5);
    EXPECT_EQ(read.defenderscore.Get(2, 1), 4);
    EXPECT_EQ(read.date, (GameDate{0, 2, 1499}));
}

// A failed read gives -2. A malformed date is reported but the read still returns 0, and the block
// cut off in mid-row has no message to look for, hence its null report.
TEST_F(WarTest, BadWarBlocksAreReportedAndNeverAddressIndexZero) {
    for (std::int32_t i = 1; i <= 2; ++i) Make(i);
    const struct {
        const char* text;
        int result;
        const char* report;
    } cases[] = {
        {"{ attackerscore = { ZZZ = { BBB = 5 } } }", -2, "illegal tag"},
        {"{ attackerscore = { AAA = { ZZZ = 5 } } }", -2, "illegal tag"},
        {"{ colour = red }", -2, "WAR : Unexpected field"},
        {"{ date = 1500 }", 0, "no left curly"},
        {"{ attackers = { participant = { AAA } } attackerscore = { AAA = {", -2, nullptr},
    };
    for (const auto& c : cases) {
        CKVWar war(kNullID);
        EXPECT_EQ(Read(c.text, [&](ParseContext* in) { return war.Read(in); }), c.result) << c.text;
        if (c.report != nullptr) {
            EXPECT_TRUE(Reported(c.report)) << c.text;
        }
        // An unknown tag must not end up as country 0 in the score table.
        EXPECT_EQ(war.attackerscore.Get(0, 2), 0);
        // Built with a null identity and given no id in the text, the war must still have a real
        // one, even when the read failed.
        EXPECT_FALSE(war.GetIdentity() == kNullID);
    }
    // A score above 95 reads as 95.
    CKVWar capped(kNullID);
    Read("{ attackerscore = { AAA = { BBB = 250 } } }", [&](ParseContext* in) { return capped.Read(in); });
    EXPECT_EQ(capped.attackerscore.Get(1, 2), 95);
    // A war without defenders is kept and logged, and goes at the next
    // flag rebuild; nothing dereferences its missing side.
    auto* lone = new CKVWar(kNullID);
    EXPECT_EQ(Read("{ attackers = { type = war participant = { AAA } } }",
                   [&](ParseContext* in) { return lone->Read(in); }),
              0);
    EXPECT_EQ(lone->Defenders(), nullptr);
    EXPECT_EQ(lone->GetWarScoreFor(1, 0, 0), 0);
    EXPECT_STREQ(lone->BuildDescription(1, 0, 0), "");
    // From here the list holds the war, and the rebuild below takes it out again, so `lone` isn't
    // used after that.
    GetWarList().AddTail(lone);
    EXPECT_EQ(C(1).diplomacy->FindWarWith(2), nullptr);
    CKVDiplomacy::RecomputeAllFlags();
    EXPECT_TRUE(GetWarList().IsEmpty());
}

// Each side has two provinces, so holding one of them is a partial occupation. The text is built
// from the viewpoint of the country asked about.
TEST_F(WarTest, TheDescriptionNamesBattlesAndOccupations) {
    for (std::int32_t i = 1; i <= 2; ++i) Make(i);
    City(1, 1);
    City(4, 1);
    City(2, 2);
    City(3, 2);
    CKVWar* war = AddWar({1}, {2});
    war->AddPoints(1, 2, 6);
    Occupy(2, 1);
    const std::string seen = war->BuildDescription(1, 1, 2);
    // The text database is empty here: each key shows as itself, without
    // conversions to fill.
    EXPECT_EQ(seen, "WARDESC_BATTLEWARDESC_LIBERATED");
    // Returns province 2 and loses province 1, so the same viewpoint now reports an enemy
    // occupation instead of a gain.
    Occupy(2, 2);
    Occupy(1, 2);
    EXPECT_STREQ(war->BuildDescription(1, 1, 2), "WARDESC_BATTLEWARDESC_OCCUPIED");
    Occupy(1, 1);
    Occupy(2, 1);
    Occupy(3, 1);
    // With both enemy provinces held, the single full-occupation text replaces the battle and
    // province lines, although the 6 battle points still stand.
    EXPECT_STREQ(war->BuildDescription(1, 1, 2), "WARDESC_THEM");
    EXPECT_STREQ(war->BuildDescription(2, 2, 1), "WARDESC_US");
}

TEST_F(WarTest, EndingAWarWithTheOnlyEnemyClearsTheAtWarFlag) {
    for (std::int32_t i = 1; i <= 3; ++i) Make(i);
    AddWar({1}, {2, 3});
    C(1).diplomacy->RecomputeAtWar();
    EndWarWith(2, C(1));
    EXPECT_TRUE(C(1).diplomacy->atwarwithanyone) << "still at war with 3";
    // The date is stored by enemy index on the country that made peace. The joining test sets the
    // same field to create a truce.
    EXPECT_EQ(C(1).wardates[2], GetCurrentDate());
    EXPECT_TRUE(Relation(2, 1).atwar) << "only one side changes";
    EndWarWith(3, C(1));
    EXPECT_FALSE(C(1).diplomacy->atwarwithanyone);
}

// The day a country enters or leaves war is its last day of peace or of
// war whatever frames of the day ran before: a machine that ticked the day
// at peace and one that met the war in the day's first frame agree. The
// game's start recomputes the flag without touching the dates.
TEST_F(WarTest, EnteringAndLeavingWarDatesTheDayWithoutAFrameTick) {
    for (std::int32_t i = 1; i <= 2; ++i) Make(i);
    const GameDate old{0, 0, 1300};
    C(1).lastpeace = C(1).lastwar = C(2).lastpeace = C(2).lastwar = old;
    Declare(1, 2);
    EXPECT_EQ(C(1).lastpeace, GetCurrentDate());
    EXPECT_EQ(C(2).lastpeace, GetCurrentDate());
    EXPECT_EQ(C(1).lastwar, old) << "the tick dates the days at war";
    // Put back to the old date so that the check after the game-started event can tell whether
    // that event wrote it.
    C(1).lastpeace = old;
    CKVGenericEvent started(_CKVEVT_GAME_STARTED_, C(1).GetID());
    C(1).diplomacy->HandleEvent(&started);
    EXPECT_EQ(C(1).lastpeace, old) << "a loaded war keeps its dates";
    EndWarWith(2, C(1));
    EXPECT_EQ(C(1).lastwar, GetCurrentDate());
    EXPECT_EQ(C(1).lastpeace, old);
}

// LeaveWarSide has to do several things together: pick a new leader, clear the points between the
// two parties, return occupied provinces, end the hostility in both directions and give the
// members left behind a casus belli against the leaver.
TEST_F(WarTest, TheLeaderLeavingItsSideHandsItOnWithCasusBelli) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    // Makes country 3 the heir, although country 2 stands before it in the member list.
    C(3).major = 1;
    City(1, 1);
    City(2, 4);
    CKVWar* war = AddWar({1, 2, 3}, {4});
    Occupy(2, 1);
    // An old date, so that the later check proves the province was dated again when it went back.
    GetProvince(2)->control = GameDate{1, 0, 1490};
    war->AddPoints(1, 4, 9);
    war->AddPoints(4, 1, 9);
    PeaceParty a{war->Attackers(), &war->attackerscore, 1, 1};
    PeaceParty b{war->Defenders(), &war->defenderscore, 0, 4};
    LeaveWarSide(a, b);
    EXPECT_EQ(war->Attackers()->GetLeader(), 3);
    EXPECT_EQ(war->Attackers()->members.GetCount(), 2);
    EXPECT_EQ(war->attackerscore.Get(1, 4), 0);
    EXPECT_EQ(war->defenderscore.Get(4, 1), 0);
    EXPECT_EQ(GetProvince(2)->GetController(), &C(4)) << "occupations go back";
    EXPECT_EQ(GetProvince(2)->control, GetCurrentDate()) << "on the day of the peace";
    EXPECT_FALSE(C(1).controlledprovinces.Contains(2));
    // The casus belli of the abandoned members runs for 360 days from the day of the peace.
    GameDate expiry = GetCurrentDate();
    AddDaysToDate(expiry, 360);
    for (std::int32_t m : {2, 3}) {
        ASSERT_EQ(CasusBelliCount(m, 1), 1u) << m;
        EXPECT_EQ(Relation(m, 1).casusbellilist.GetHeadItem()->expirydate, expiry);
    }
    EXPECT_FALSE(Relation(1, 4).atwar || Relation(4, 1).atwar);
    EXPECT_EQ(CasusBelliExpiry(-5.0f), GetCurrentDate()) << "a negative span expires today";
}

TEST_F(WarTest, DeclaringWar) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    // A temporary casus belli is used up; a permanent one stays.
    auto* temporary = new CKVCasusBelli();
    temporary->temporary = 1;
    temporary->expirydate = GameDate{0, 0, 1502};
    // Both casus belli have the same expiry and differ in the temporary flag alone. The temporary
    // one stands first, so finding a permanent one at the head afterwards shows which was used up.
    Relation(1, 2).casusbellilist.AddTail(temporary);
    auto* permanent = new CKVCasusBelli();
    permanent->expirydate = GameDate{0, 0, 1502};
    Relation(1, 2).casusbellilist.AddTail(permanent);
    // The defender starts at -2 and gains one step from being attacked by a minor, ending at -1.
    C(2).technology->stability.SetLevel(-2);
    const CKVID id = Declare(1, 2);
    CKVWar* war = ResolveWar(id);
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->Attackers()->GetLeader(), 1);
    EXPECT_EQ(war->Defenders()->GetLeader(), 2);
    EXPECT_TRUE(Relation(1, 2).atwar && Relation(2, 1).atwar);
    EXPECT_TRUE(C(1).diplomacy->atwarwithanyone && C(2).diplomacy->atwarwithanyone);
    EXPECT_EQ(CasusBelliCount(1, 2), 1u);
    EXPECT_EQ(Relation(1, 2).casusbellilist.GetHeadItem()->temporary, 0);
    EXPECT_FLOAT_EQ(C(2).GetStability(), -1.0f) << "attacked by a minor";
    EXPECT_FLOAT_EQ(Relation(2, 1).value, -100.0f);
    EXPECT_EQ(GetWarStateRefreshCount(2), 1);
    // A second declaration while at war does nothing.
    Declare(1, 2);
    EXPECT_EQ(GetWarList().GetCount(), 1);
    // A defender at stability 2 stays at 2.
    C(4).technology->stability.SetLevel(2);
    Declare(3, 4);
    EXPECT_FLOAT_EQ(C(4).GetStability(), 2.0f);
    // A payload naming no country, or an identity already in use, is
    // refused.
    CKVWarEvent odd(_CKVEVT_EXEC_SETUP_WAR_, C(3).GetID(), id, NewDynamicID(), NewDynamicID(), 3, 1);
    // Countries 3 and 1 aren't at war with each other, so the identity already taken by the first
    // war is what stops this one.
    C(3).HandleEvent(&odd);
    CKVWarEvent stranger(_CKVEVT_EXEC_SETUP_WAR_, C(3).GetID(), NewDynamicID(), NewDynamicID(), NewDynamicID(), 3, 999);
    C(3).HandleEvent(&stranger);
    // Just the wars 1 against 2 and 3 against 4 remain; neither refused event added one.
    EXPECT_EQ(GetWarList().GetCount(), 2);
}

TEST_F(WarTest, JoiningAgainstRecentEnemiesCostsTheTruceOnce) {
    for (std::int32_t i = 1; i <= 5; ++i) Make(i);
    CKVWar* war = AddWar({1}, {2, 3});
    // Peace dated today with both defenders puts country 4 under two truces when it joins against
    // them.
    C(4).wardates[2] = GetCurrentDate();
    C(4).wardates[3] = GetCurrentDate();
    C(4).technology->stability.SetLevel(3);
    CKVWarEvent join(_CKVEVT_JOIN_WAR_, C(4).GetID(), war->GetIdentity(), war->Attackers()->GetIdentity(), kNullID,
                     4, 2);
    EXPECT_EQ(C(4).HandleEvent(&join), kEventTaken);
    // One breach for two truces: 3 - 5 = -2.
    EXPECT_FLOAT_EQ(C(4).GetStability(), -2.0f);
    EXPECT_FLOAT_EQ(C(4).basevp.values[3], GetDefine(DEF_VP_BREAK_TRUCE));
    EXPECT_TRUE(Relation(4, 2).atwar && Relation(3, 4).atwar);
    EXPECT_TRUE(war->IsAttacker(4));
    // A side from another war is refused.
    CKVWar* other = AddWar({5}, {1});
    CKVWarEvent wrong(_CKVEVT_JOIN_WAR_, C(3).GetID(), war->GetIdentity(), other->Attackers()->GetIdentity(), kNullID,
                      3, 1);
    // Country 3 names the first war together with a side belonging to the second, and must not be
    // added to that side.
    C(3).HandleEvent(&wrong);
    EXPECT_FALSE(other->IsAttacker(3));
}

// Country 2 is split off from a war of 1 against 2, 3 and 4. The first replacement keeps 1 against
// 3 and 4; the old war may be gone after the event, so the results are looked up by identity and
// not through `war`.
TEST_F(WarTest, ASplitWhoseOnlyAttackerLeavesDeletesTheWar) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    CKVWar* war = AddWar({1}, {2, 3, 4});
    war->AddPoints(1, 3, 7);
    // Above the limit on purpose: the row is held at 95, and the replacement war must carry over
    // 95, not 120.
    war->AddPoints(3, 1, 120);
    CKVSplitWarEvent split(C(1).GetID());
    split.GetRecord().war = war->GetIdentity();
    // The sender supplies the identities of the new wars in advance, as it does for a declaration.
    for (CKVID& id : split.GetRecord().replacements) id = NewDynamicID();
    split.GetRecord().country = 2;
    split.GetRecord().otherCountry = 1;
    const CKVID first = split.GetRecord().replacements[0];
    const CKVID second = split.GetRecord().replacements[1];
    EXPECT_EQ(C(1).HandleEvent(&split), kEventTaken);
    // The old war lost its only attacker, and the second new one (2 against
    // the remaining attackers) has nobody to fight: both go.
    ASSERT_EQ(GetWarList().GetCount(), 1);
    CKVWar* w1 = ResolveWar(first);
    ASSERT_NE(w1, nullptr);
    EXPECT_EQ(ResolveWar(second), nullptr);
    EXPECT_EQ(w1->Attackers()->GetLeader(), 1);
    EXPECT_EQ(w1->Defenders()->members.GetCount(), 2);
    EXPECT_EQ(w1->attackerscore.Get(1, 3), 7);
    EXPECT_EQ(w1->defenderscore.Get(3, 1), 95);
    EXPECT_FALSE(Relation(1, 2).atwar);
    // Country 3, still fighting, gets a casus belli against the co-defender that left it.
    EXPECT_EQ(CasusBelliCount(3, 2), 1u);
}

TEST_F(WarTest, SharingExplorationSharesTheSeaButNotUnownedLand) {
    // The terrain indices used below follow this order: plains is 0 and ocean is 1.
    data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\n");
    LoadTerrains();
    Make(1);
    Make(2);
    City(1, 1);
    GetProvince(5)->SetTerrain(1);  // a sea zone
    GetProvince(6)->SetTerrain(0);  // unowned land
    GetProvince(1)->SetTerrain(0);
    // Country 1 knows owned land, sea and unowned land; the first two pass to country 2 and the
    // third doesn't.
    for (std::int32_t id : {1, 5, 6}) GetProvince(id)->Discover(1);
    GetProvince(7)->SetTerrain(1);
    GetProvince(7)->Discover(2);
    ShareExploration(C(1), 2);
    EXPECT_TRUE(GetProvince(5)->IsKnownTo(2));
    EXPECT_TRUE(GetProvince(1)->IsKnownTo(2)) << "owned land";
    EXPECT_FALSE(GetProvince(6)->IsKnownTo(2));
    EXPECT_TRUE(GetProvince(7)->IsKnownTo(1)) << "both ways";
    DestroyTerrains();
}

TEST_F(WarTest, ACalledMemberHonoursOrDishonoursTheCall) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    CKVAlliance* military = AddAlliance(kAllianceMilitary, {1, 2, 3});
    CKVWar* war = AddWar({1}, {4});
    // Sends one alliance event to the called member. The payload names the alliance, the
    // attackers' side and the war, then the enemy 4 and the caller 1.
    const auto call = [&](std::uint16_t type, std::int32_t member) {
        CKVHonorAllianceEvent event(type, C(member).GetID(), military->GetIdentity(), war->Attackers()->GetIdentity(),
                                    war->GetIdentity(), 4, 1);
        EXPECT_EQ(C(member).HandleEvent(&event), kEventTaken);
    };
    // The request just marks the member as called; the later honour or dishonour event settles the
    // call and clears the mark.
    call(_CKVEVT_REQUEST_HONOR_ALLIANCE_, 2);
    call(_CKVEVT_REQUEST_HONOR_ALLIANCE_, 3);
    EXPECT_TRUE(military->IsCalled(2) && military->IsCalled(3));
    call(_CKVEVT_EXEC_HONOR_ALLIANCE_, 2);
    EXPECT_FALSE(military->IsCalled(2));
    EXPECT_TRUE(war->IsAttacker(2));
    EXPECT_TRUE(Relation(2, 4).atwar);
    C(3).technology->stability.SetLevel(1);
    call(_CKVEVT_EXEC_DISHONOR_ALLIANCE_, 3);
    EXPECT_FALSE(military->members.Contains(3));
    EXPECT_FALSE(military->IsCalled(3));
    // Refusing costs country 3 its place in the alliance and one step of stability, 1 to 0, and
    // gives the caller a casus belli.
    EXPECT_EQ(CasusBelliCount(1, 3), 1u);
    EXPECT_FLOAT_EQ(C(3).GetStability(), 0.0f);
    EXPECT_FALSE(Relation(1, 3).military);
}

// The rule asks for more than 36 months and spares a war in which one side holds the other. Three
// wars separate the conditions: one old, one old but held, and one a day younger.
TEST_F(WarTest, OldWarsEndInAWhitePeaceUnlessASideHoldsTheOther) {
    for (std::int32_t i = 1; i <= 4; ++i) Make(i);
    City(1, 1);
    City(2, 2);
    City(3, 3);
    City(4, 4);
    SetCurrentDate(GameDate{0, 0, 1500});
    CKVWar* old = AddWar({1}, {2});
    CKVWar* held = AddWar({3}, {4});
    CKVWar* young = AddWar({1}, {3});
    old->date = held->date = GameDate{0, 0, 1497};
    young->date = GameDate{1, 0, 1497};
    Occupy(4, 3);
    RunWhitePeaceRule();
    EXPECT_EQ(GetWarList().GetCount(), 3) << "exactly 36 months: not yet due";
    // One day later the two older wars are past 36 months, while the young one stands at exactly
    // 36 and stays.
    SetCurrentDate(GameDate{1, 0, 1500});
    RunWhitePeaceRule();
    EXPECT_EQ(GetWarList().GetCount(), 3) << "the peace waits for the rest of the month's work";
    // The rule only queues the peace; the war leaves the list when the scheduler runs its ready
    // events.
    GetScheduler().RunReadyEvents();
    ASSERT_EQ(GetWarList().GetCount(), 2);
    EXPECT_TRUE(GetWarList().Contains(held));
    EXPECT_TRUE(GetWarList().Contains(young));
    EXPECT_FALSE(Relation(1, 2).atwar);
    EXPECT_EQ(C(1).wardates[2], GetCurrentDate());
}

// A war whose side has lost every member is due at once, whatever its age,
// while a young war stays; without a local player the white peace goes to
// a country of the war.
TEST_F(WarTest, AWarWithAnEmptySideIsDueAtOnce) {
    for (std::int32_t i = 1; i <= 3; ++i) Make(i);
    City(1, 1);
    City(2, 2);
    SetCurrentDate(GameDate{0, 0, 1500});
    CKVWar* held = AddWar({1}, {2});
    CKVWar* empty = AddWar({3}, {2});
    // Both wars start today, so age can't be what ends either of them.
    held->date = empty->date = GetCurrentDate();
    // Emptied directly in the member list, because the war has to stay listed with a side that has
    // no members.
    empty->Defenders()->members.RemoveAll();
    Occupy(2, 1);
    RunWhitePeaceRule();
    GetScheduler().RunReadyEvents();
    EXPECT_TRUE(GetWarList().Contains(held)) << "young and held";
    EXPECT_FALSE(GetWarList().Contains(empty)) << "an empty side: due at once";
}

// The declaration costs 2 badboy before the divider. Divided by 3 that comes out as 0, so the
// fraction is dropped, and a divider of 0 gives the same 2 as a divider of 1.
TEST_F(WarTest, BadboyAgainstAHumanIsDividedAndADividerOfZeroCountsAsOne) {
    const struct {
        const char* divider;
        float badboy;
    } cases[] = {{"3", 0.0f}, {"0", 2.0f}, {"1", 2.0f}};
    for (const auto& c : cases) {
        data.Write("db/defines.txt", std::string("country = { _COUNTRY_BB_PLAYERDIVIDER_ = ") + c.divider + " }\n");
        InitDefines();
        ClearDiplomaticLists();
        // Badboy is kept on the country, so each case makes new ones and starts from a clean
        // count.
        countries.clear();
        Make(1);
        Make(2);
        SetControllerKind(2, kControllerRemoteHuman);
        Declare(1, 2);  // no casus belli: 1 + 1 before the divider
        EXPECT_FLOAT_EQ(C(1).badboy, c.badboy) << c.divider;
        DestroyDefines();
    }
}

TEST_F(WarTest, TheDeclarationsInsultLeavesTheGamesSequenceAlone) {
    Make(1);
    Make<CKVPlayer>(2);
    // The generator is copied by value before and after the declaration. If the next draws of the
    // two copies agree, the declaration took no number from the game's own sequence, and the
    // test's draws don't advance it either.
    const XorShiftRandom before = GameRandom();
    Declare(1, 2);
    XorShiftRandom after = GameRandom();
    XorShiftRandom copy = before;
    EXPECT_EQ(after.Next(), copy.Next());
    bool declared = false;
    // Also checks that the declaration was really announced, with the attacker's tag as the first
    // text.
    for (const PostedMessage& m : GetPostedMessages()) declared = declared || (m.type == 39 && m.texts[0] == "AAA");
    EXPECT_TRUE(declared);
}

// One declaration can give a country several reasons at once: country 3 gets one for its warning
// and one for its guarantee, while country 4 gets one through the religion it shares with the
// defender.
TEST_F(WarTest, ADeclarationGivesWarnersGuarantorsAndTheDefenderOfTheFaithACasusBelli) {
    UseReligions();
    for (std::int32_t i = 1; i <= 4; ++i) Make(i).GetReligionState().SetStateReligion(1);
    SetReligionDefender(1, 4);
    Relation(1, 3).warned = GameDate{0, 0, 1499};      // 3 warned the attacker
    Relation(3, 2).guaranteed = GameDate{0, 0, 1499};  // and guarantees the defender
    Relation(4, 2).guaranteed = GameDate{0, 0, 1470};  // a guarantee 30 years old has lapsed
    Declare(1, 2);
    EXPECT_EQ(CasusBelliCount(3, 1), 2u);
    EXPECT_EQ(CasusBelliCount(4, 1), 1u) << "as defender of the faith only";
    EXPECT_EQ(CasusBelliCount(2, 1), 0u);
    SetReligionDefender(1, 0);
}

}  // namespace
