// Troops, ships, leaders and carried armies moving between a country's
// units; units disbanded and fortresses enlarged; leaders and monarchs
// created, activated, put to sleep and killed.
#include <gtest/gtest.h>

#include <cmath>

#include "core/event_ids.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "diplomacy_rules_fixture.h"
#include "game/global.h"
#include "military/unit.h"
#include "technology_levels.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

// Each test makes the countries it needs and hands events straight to their HandleEvent, so the
// effects can be read as soon as the call returns. The helpers wrap the events that recur and
// return the handler's result or the new leader's identity.
class UnitHandlersTest : public test::DiplomacyRulesTest {
protected:
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        test::UseThreeTechnologyLevels(data);
        CreateProvinceArray();
    }
    void TearDown() override {
        // Tests make different countries, so the cleanup walks whatever exists instead of fixed
        // indices.
        for (auto& country : countries) {
            for (CKVUnitList* list : {&country->units, &country->unitsinproduction}) {
                std::vector<CKVUnit*> all;
                list->ForEach([&](CKVUnit* u) { all.push_back(u); });
                list->RemoveAll();
                for (CKVUnit* u : all) {
                    if (CProvince* p = GetProvince(u->location)) p->RemoveUnit(u);
                    // Fleets and the armies they carry point at each other, and the units are
                    // deleted one by one. Clearing the cargo list and the carrier first keeps a
                    // unit's deletion from reaching a partner that is already gone.
                    if (auto* fleet = u->AsNavalUnit()) fleet->cargo.RemoveAll();
                    if (auto* army = u->AsLandUnit()) army->carrier = nullptr;
                    delete u;
                }
            }
        }
        DiplomacyRulesTest::TearDown();
    }

    // Builds an army with zero counts and then writes the strengths and morale directly. This
    // allows fractions such as 1000.4 men, which the whole-number counts of an order could not
    // give, and a morale free of the starting floor of 0.5.
    CKVLandUnit* Army(CKVCountry& c, float infantry, float cavalry, float artillery, float morale) {
        CKVLandUnit* army = c.BuildArmy(3, NewDynamicID(), GetCurrentDate(), 0, 0, 0, 0, kNullID, 1, kNullID, kNullID);
        army->infantry() = infantry;
        army->cavalry() = cavalry;
        army->artillery() = artillery;
        army->morale = morale;
        return army;
    }
    // Sets up a fleet in the same way as Army does, with fractional ships such as 2.5 possible.
    // The other two ship counts stay zero, so warships alone give the fleet its weight.
    CKVNavalUnit* Fleet(CKVCountry& c, float warships, float morale) {
        CKVNavalUnit* fleet = c.BuildFleet(3, NewDynamicID(), GetCurrentDate(), 0, 0, 0, 0, kNullID, 1, kNullID, kNullID);
        fleet->warships() = warships;
        fleet->morale = morale;
        return fleet;
    }
    static const CKVID& Id(const CKVUnit* unit) { return unit->CKVDynamicObject::GetID(); }

    // The event carries identities, not pointers, so the country has to find both units itself.
    // That lookup is what lets it turn away a unit it does not own.
    int Transfer(CKVCountry& c, std::uint16_t type, const CKVUnit* from, const CKVUnit* to, std::int32_t amount) {
        CKVTransferTroopsEvent event(type, c.GetID(), Id(from), Id(to), amount);
        return c.HandleEvent(&event);
    }

    // Returns the identity and not the leader, so that a test can look it up again with
    // ResolveLeader and see null once the leader has been killed.
    CKVID CreateLeader(CKVCountry& c, std::int32_t category) {
        CKVCreateLeaderEventData data;
        data.type = _CKVEVT_CREATE_LEADER_;
        data.target = c.GetID();
        data.leader = NewDynamicID();
        data.category = category;
        std::snprintf(data.name, sizeof data.name, "Leader");
        CKVCreateLeaderEvent event(data);
        EXPECT_EQ(c.HandleEvent(&event), kEventTaken);
        return data.leader;
    }
    int Activate(CKVCountry& c, const CKVID& leader, const CKVID& unit) {
        CKVActivateLeaderEventData data;
        data.type = _CKVEVT_ACTIVATE_LEADER_;
        data.target = c.GetID();
        data.leader = leader;
        data.unit = unit;
        CKVActivateLeaderEvent event(data);
        return c.HandleEvent(&event);
    }
    // Serves sleep, wake and kill, which differ only in the event type. The leader is written into
    // the record after construction and must be there before the event is handled.
    int LeaderEvent(CKVCountry& c, std::uint16_t type, const CKVID& leader) {
        CKVLeaderEvent event(type, c.GetID());
        event.GetRecord().leader = leader;
        return c.HandleEvent(&event);
    }
};

TEST_F(UnitHandlersTest, ArmiesMixTheirMoraleByTheWeightOfTheTroopsThatJoin) {
    CKVCountry& a = Make(1);
    struct Case {
        std::uint16_t type;
        int count;  // 0 artillery, 1 cavalry, 2 infantry
        // Held in the order of a unit's counts: artillery, cavalry, infantry.
        float source[3];
        float sourceMorale;
        std::int32_t amount;
        // targetGot is the target's whole strength in that kind after the move. In the infantry
        // rows it includes the 1000 men the target starts with, so 1000 joining gives 2000.
        float sourceLeft, targetGot, targetMorale;
    } cases[] = {
        // 500 cavalry at 2.0 join 1000 infantry at 1.0: (1000 × 1 + 500 × 2) / 1500.
        {_CKVEVT_TRANSFER_CAVALRY_, 1, {0, 1000, 0}, 2.0f, 500, 500, 500, 4.0f / 3.0f},
        // 5 pieces weigh 500 against 1000 men.
        {_CKVEVT_TRANSFER_ARTILLERY_, 0, {10, 0, 0}, 2.0f, 5, 5, 5, 4.0f / 3.0f},
        // More than the source holds is cut to what it holds.
        {_CKVEVT_TRANSFER_INFANTRY_, 2, {0, 0, 1000}, 3.0f, 5000, 0, 2000, 2.0f},
        // Nothing moves for no amount.
        {_CKVEVT_TRANSFER_INFANTRY_, 2, {0, 0, 1000}, 3.0f, 0, 1000, 1000, 1.0f},
        {_CKVEVT_TRANSFER_INFANTRY_, 2, {0, 0, 1000}, 3.0f, -200, 1000, 1000, 1.0f},
    };
    for (const Case& c : cases) {
        // Army takes infantry first and artillery last, the reverse of the source array, hence the
        // descending indices.
        CKVLandUnit* s = Army(a, c.source[2], c.source[1], c.source[0], c.sourceMorale);
        CKVLandUnit* d = Army(a, 1000, 0, 0, 1.0f);
        // Zero and negative amounts are taken as well; they just leave both armies as they were.
        EXPECT_EQ(Transfer(a, c.type, s, d, c.amount), kEventTaken);
        EXPECT_FLOAT_EQ(s->counts[c.count], c.sourceLeft) << c.amount;
        const float got = c.count == 2 ? d->counts[2] : d->counts[c.count];
        EXPECT_FLOAT_EQ(got, c.targetGot) << c.amount;
        // In the row cut to the source's strength, 1000 men at 1.0 meet 1000 at 3.0: (1000 + 3000)
        // / 2000 = 2.0. Weighing by the 5000 asked for would give 2.67 instead.
        EXPECT_FLOAT_EQ(d->morale, c.targetMorale) << c.amount;
    }
}

TEST_F(UnitHandlersTest, ArmiesMoveWholeMenAndRefuseUnitsOfAnotherCountry) {
    CKVCountry& a = Make(1);
    CKVCountry& b = Make(2);
    CKVLandUnit* s = Army(a, 1000.4f, 0, 0, 1.0f);
    CKVLandUnit* d = Army(a, 99.5f, 0, 0, 1.0f);
    Transfer(a, _CKVEVT_TRANSFER_INFANTRY_, s, d, 400);
    // 1000.4 becomes 1001, and 1001 − 400 = 601.
    EXPECT_FLOAT_EQ(s->infantry(), 601.0f) << "rounded up before the move";
    // The target is rounded up too: 99.5 becomes 100, and 100 + 400 = 500.
    EXPECT_FLOAT_EQ(d->infantry(), 500.0f);

    CKVLandUnit* theirs = Army(b, 1000, 0, 0, 1.0f);
    // The event goes to the first country but names the second one's army as its source. Both
    // strengths must stay put, so no men are taken and none appear from nowhere.
    Transfer(a, _CKVEVT_TRANSFER_INFANTRY_, theirs, d, 400);
    EXPECT_FLOAT_EQ(theirs->infantry(), 1000.0f);
    EXPECT_FLOAT_EQ(d->infantry(), 500.0f);
}

TEST_F(UnitHandlersTest, FleetsKeepWholeShipsAndMixTheirDaysAtSea) {
    CKVCountry& a = Make(1);
    // 3 warships from 3.0 into 2.0.
    CKVNavalUnit* s = Fleet(a, 3.0f, 3.0f);
    CKVNavalUnit* d = Fleet(a, 2.0f, 2.0f);
    Transfer(a, _CKVEVT_TRANSFER_WARSHIPS_, s, d, 3);
    EXPECT_FLOAT_EQ(s->warships(), 0.0f);
    EXPECT_FLOAT_EQ(d->warships(), 5.0f);
    // Morale is weighted by ships: (9 + 4) / 5 = 2.6.
    EXPECT_FLOAT_EQ(d->morale, (3.0f * 3.0f + 2.0f * 2.0f) / 5.0f);

    // Fractions that would lose a whole ship: the target keeps its whole
    // ships plus the three, 0.00001 above.
    CKVNavalUnit* s2 = Fleet(a, 2.5f, 1.0f);
    CKVNavalUnit* d2 = Fleet(a, 1.5f, 1.0f);
    Transfer(a, _CKVEVT_TRANSFER_WARSHIPS_, s2, d2, 3);
    EXPECT_FLOAT_EQ(d2->warships(), 4.00001f);
    // A started ship counts as whole, so 2.5 and 1.5 were three ships and two. Adding the
    // fractions would give exactly 4.0 and lose one; the small excess over 4 makes the count round
    // up to five again.
    EXPECT_EQ(d2->GetArtilleryOrWarships(), 5);
    EXPECT_FLOAT_EQ(s2->warships(), 0.0f);

    // Equal weights, the joining ships put to sea 30 days earlier: 15 days.
    CKVNavalUnit* s3 = Fleet(a, 3.0f, 1.0f);
    CKVNavalUnit* d3 = Fleet(a, 3.0f, 1.0f);
    // The date fields are day, month and year. A month counts 30 days, so these two dates lie 30
    // days apart and their midpoint is day 15 of month 5.
    d3->putToSeaDate = GameDate{0, 6, 1500};
    s3->putToSeaDate = GameDate{0, 5, 1500};
    Transfer(a, _CKVEVT_TRANSFER_WARSHIPS_, s3, d3, 3);
    EXPECT_EQ(d3->putToSeaDate, (GameDate{15, 5, 1500}));
}

TEST_F(UnitHandlersTest, LeadersAndCarriedArmiesChangeUnits) {
    CKVCountry& a = Make(1);
    CKVLandUnit* one = Army(a, 1000, 0, 0, 1.0f);
    CKVLandUnit* two = Army(a, 1000, 0, 0, 1.0f);
    CKVHistoricalLeader first, second;
    // The leaders need identities of their own, because the transfer event names the leader by
    // identity.
    first.CIdentity::SetID(NewDynamicID());
    second.CIdentity::SetID(NewDynamicID());
    one->AttachLeader(&first);
    one->AttachLeader(&second);

    CKVTransferLeaderEvent single(a.GetID(), Id(one), Id(two), first.CIdentity::GetID());
    a.HandleEvent(&single);
    EXPECT_EQ(one->leaders.GetCount(), 1);
    EXPECT_TRUE(two->leaders.Contains(&first));
    // Membership is held on both sides: the unit lists the leader and the leader points back at
    // its unit. A transfer has to change both.
    EXPECT_EQ(first.unit, two);

    // The amount is 0 and yet everyone moves: for the events that transfer all leaders or all
    // armies it sets no limit, unlike in the troop transfers.
    CKVTransferTroopsEvent all(_CKVEVT_TRANSFER_ALL_LEADERS_, a.GetID(), Id(one), Id(two), 0);
    a.HandleEvent(&all);
    EXPECT_TRUE(one->leaders.IsEmpty());
    EXPECT_EQ(two->leaders.GetCount(), 2);
    EXPECT_EQ(second.unit, two);
    // Both leaders live on the stack and are gone before TearDown runs, so the army must let go of
    // them here.
    two->leaders.RemoveAll();

    CKVNavalUnit* ship = Fleet(a, 5, 1.0f);
    CKVNavalUnit* other = Fleet(a, 5, 1.0f);
    ship->EmbarkArmy(one);
    ship->EmbarkArmy(two);
    CKVTransferTroopsEvent armies(_CKVEVT_TRANSFER_ALL_ARMIES_, a.GetID(), Id(ship), Id(other), 0);
    a.HandleEvent(&armies);
    EXPECT_TRUE(ship->cargo.IsEmpty());
    EXPECT_EQ(other->cargo.GetCount(), 2);
    EXPECT_EQ(one->carrier, other);
    EXPECT_EQ(other->cargo.GetHeadItem(), one) << "in their order";
}

TEST_F(UnitHandlersTest, DisbandingCountsEveryStartedManAsLost) {
    CKVCountry& a = Make(1);
    CKVLandUnit* army = Army(a, 2500.3f, 0, 0, 1.0f);
    const CKVID id = Id(army);
    CKVUnitEvent disband(_CKVEVT_DISBAND_UNIT_, a.GetID(), id);
    EXPECT_EQ(a.HandleEvent(&disband), kEventTaken);
    // The loss is rounded up as well: 2500.3 men count as 2501.
    EXPECT_FLOAT_EQ(a.disbandlosses.counters[CKVLosses::kInfantry], 2501.0f);
    EXPECT_FALSE(a.units.Contains(army));
    EXPECT_EQ(army->removed, 1);
    // A unit that still had men is marked removed but not vanished. The empty fleet below gets the
    // vanished mark at once.
    EXPECT_EQ(army->vanished, 0);

    CKVNavalUnit* empty = Fleet(a, 0, 1.0f);
    CKVUnitEvent gone(_CKVEVT_DISBAND_UNIT_, a.GetID(), Id(empty));
    a.HandleEvent(&gone);
    EXPECT_EQ(empty->vanished, 1) << "nothing left to fade away";
    // Out of every list: the kill event would delete them in a game.
    delete army;
    delete empty;
}

TEST_F(UnitHandlersTest, AUnitOutOfPlayGoesWithTheGameWhenItsKillNeverArrives) {
    CKVCountry& a = Make(1);
    CKVLandUnit* army = Army(a, 1200, 300, 0, 1.0f);
    const CKVID id = Id(army);
    CKVUnitEvent disband(_CKVEVT_DISBAND_UNIT_, a.GetID(), id);
    a.HandleEvent(&disband);
    ASSERT_EQ(ResolveID(id), army) << "out of every list, its kill queued";
    // The game ends before the kill is delivered: the army goes with it
    // (it was lost before, and the leak checker reported it).
    GetScheduler().Clear();
    // The army is gone together with the cleared queue, so this test has no delete of its own and
    // must not touch the pointer again.
    EXPECT_EQ(ResolveID(id), nullptr);
}

TEST_F(UnitHandlersTest, AFortressGrowsAtItsDateAndTakesItsOwnersCulture) {
    CKVCountry& a = Make(1);
    // The culture is added before the expansion, so that the country has one for the city to take
    // on.
    a.GetCultures().AddCulture(4);
    City(3, 1);
    CKVCity& city = *GetProvince(3)->GetCity();
    city.SetFortressLevel(2.0f);
    a.treasury = 500.0f;
    CKVExpandFortressEvent start(_CKVEVT_EXEC_START_EXPANDING_FORTRESS_, a.GetID(), 3, 1, NewDynamicID(), 1);
    // The price is read before the event is handled, because the handler changes the fortress and
    // the treasury it pays from.
    const float cost = a.GetFortressExpansionCost(3);
    EXPECT_EQ(a.HandleEvent(&start), kEventTaken);
    // Starting only records the pending level and its due date. The level itself rises when the
    // second event arrives.
    EXPECT_EQ(city.GetFortress().increase, 1);
    GameDate due = GetCurrentDate();
    AddMonthsToDate(due, 12);
    EXPECT_EQ(city.GetFortress().date, due);
    EXPECT_FLOAT_EQ(a.treasury, 500.0f - cost) << "paid once";

    CKVExpandFortressEvent done(_CKVEVT_EXPAND_FORTRESS_, a.GetID(), 3, 1, NewDynamicID(), 1);
    a.HandleEvent(&done);
    // 2 + 1 = 3, and the pending increase goes back to 0 so that a later expansion starts afresh.
    EXPECT_EQ(city.GetFortressLevel(), 3);
    EXPECT_EQ(city.GetFortress().increase, 0);
    EXPECT_EQ(city.GetCulture(), 4);

    // Historical commands may add many levels: the level stays within 6.
    CKVExpandFortressEvent many(_CKVEVT_EXPAND_FORTRESS_, a.GetID(), 3, 1000000, NewDynamicID(), 1);
    a.HandleEvent(&many);
    EXPECT_EQ(city.GetFortressLevel(), 6);
}

TEST_F(UnitHandlersTest, ARandomExplorerBringsAColonistAndDiesTwelveYearsOn) {
    CKVCountry& a = Make(1);
    a.colonists = 0.0f;
    const CKVID explorer = CreateLeader(a, CKVLeader::kExplorer);
    CKVLeader* leader = ResolveLeader(explorer);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->country, &a);

    CKVLandUnit* army = Army(a, 1000, 0, 0, 1.0f);
    EXPECT_EQ(Activate(a, explorer, Id(army)), kEventTaken);
    // The colonist comes with the activation: the count began at 0, and creating the leader is not
    // enough to raise it.
    EXPECT_FLOAT_EQ(a.colonists, 1.0f);
    EXPECT_TRUE(army->leaders.Contains(leader));
    GameDate death = GetCurrentDate();
    AddMonthsToDate(death, 144);
    // 144 months are twelve years from the day of activation.
    EXPECT_EQ(leader->deathdate, death);

    // A dormant leader is not activated.
    const CKVID sleeper = CreateLeader(a, CKVLeader::kConquistador);
    LeaderEvent(a, _CKVEVT_SLEEP_LEADER_, sleeper);
    EXPECT_EQ(ResolveLeader(sleeper)->dormant, 1);
    Activate(a, sleeper, Id(army));
    // Still 1.0, so the refused activation brought no colonist. After waking, the same call
    // succeeds and brings the second one.
    EXPECT_FLOAT_EQ(a.colonists, 1.0f);
    EXPECT_FALSE(army->leaders.Contains(ResolveLeader(sleeper)));
    LeaderEvent(a, _CKVEVT_WAKE_LEADER_, sleeper);
    Activate(a, sleeper, Id(army));
    EXPECT_FLOAT_EQ(a.colonists, 2.0f);

    // Killed: out of its unit and gone; delivery goes on.
    EXPECT_EQ(LeaderEvent(a, _CKVEVT_KILL_LEADER_, explorer), kEventNotTaken);
    EXPECT_EQ(ResolveLeader(explorer), nullptr);
    EXPECT_FALSE(army->leaders.Contains(leader));
    // The army's commander is the other leader now.
    EXPECT_EQ(army->GetLeader(), ResolveLeader(sleeper));
    // The second leader is killed too, so that the army goes into TearDown without one.
    LeaderEvent(a, _CKVEVT_KILL_LEADER_, sleeper);
}

TEST_F(UnitHandlersTest, AUnitBuiltWithAHistoricalLeaderWaitsForIt) {
    CKVCountry& a = Make(1);
    auto* general = new CKVHistoricalLeader();
    general->CIdentity::SetID(NewDynamicID());
    general->country = &a;
    general->countryIndex = 1;
    // Activation takes the leader out of this table, so he has to be in it first.
    a.leadertable->records.AddTail(general);
    // Built on the same day without a leader, as a comparison: it must still be in production
    // after the other army has been finished.
    CKVLandUnit* army =
        a.BuildArmy(3, NewDynamicID(), GetCurrentDate(), 1000, 0, 0, 100, kNullID, 0, NewDynamicID(), kNullID);
    // Built with the leader named: no finishing date of its own.
    CKVLandUnit* waiting = a.BuildArmy(3, NewDynamicID(), GetCurrentDate(), 1000, 0, 0, 100,
                                       general->CIdentity::GetID(), 0, NewDynamicID(), kNullID);
    EXPECT_TRUE(a.unitsinproduction.Contains(waiting));
    Activate(a, general->CIdentity::GetID(), Id(waiting));
    EXPECT_TRUE(a.units.Contains(waiting)) << "the leader's arrival finishes it";
    EXPECT_EQ(waiting->unfinished, 0);
    EXPECT_FALSE(a.leadertable->records.Contains(general));
    EXPECT_TRUE(a.unitsinproduction.Contains(army));
    // The leader has left the table and now stands in the army's list. He is taken out before the
    // delete, so that the army does not keep a pointer to him.
    waiting->leaders.RemoveAll();
    delete general;

    // Another country's leader is neither taken nor deleted.
    CKVCountry& b = Make(2);
    // Lives on the stack, so a kill event that deleted him would free memory that was never
    // allocated. That he still resolves at the end shows he was left alone.
    CKVHistoricalLeader theirs;
    theirs.CIdentity::SetID(NewDynamicID());
    theirs.country = &b;
    Activate(a, theirs.CIdentity::GetID(), Id(army));
    EXPECT_TRUE(army->leaders.IsEmpty());
    EXPECT_EQ(LeaderEvent(a, _CKVEVT_KILL_LEADER_, theirs.CIdentity::GetID()), kEventNotTaken);
    EXPECT_EQ(ResolveLeader(theirs.CIdentity::GetID()), &theirs);
}

TEST_F(UnitHandlersTest, ACreatedMonarchReplacesTheRuler) {
    CKVCountry& a = Make(1);
    // The country starts with a ruler already on the throne, so the event has to replace one and
    // not merely fill an empty place.
    a.monarch = new CKVRandomMonarch();
    CKVCreateMonarchEventData data;
    data.type = _CKVEVT_CREATE_MONARCH_;
    data.target = a.GetID();
    data.monarch = NewDynamicID();
    data.category = CKVLeader::kMonarch;
    data.MIL = 7;
    data.DIP = 2;
    data.ADM = 4;
    std::snprintf(data.name, sizeof data.name, "Ruler the Second");
    CKVCreateMonarchEvent event(data);
    EXPECT_EQ(a.HandleEvent(&event), kEventTaken);
    ASSERT_NE(a.monarch, nullptr);
    EXPECT_EQ(a.GetMonarchMIL(), 7);
    EXPECT_EQ(a.GetEffectiveDIP(), 2);
    EXPECT_STREQ(a.monarch->GetPerson()->GetName(), "Ruler the Second");
    EXPECT_EQ(a.monarch->GetPerson()->country, &a);
    EXPECT_EQ(a.monarch->oMIL, -1);
    // The identity chosen in the event leads to the new ruler's person, so later events can name
    // him by it.
    EXPECT_EQ(ResolveLeader(data.monarch), a.monarch->GetPerson());

    // An identity another leader holds is refused.
    CKVHistoricalLeader other;
    other.CIdentity::SetID(NewDynamicID());
    data.monarch = other.CIdentity::GetID();
    // A different skill makes a wrong replacement visible: the ruler's MIL would read 1 instead of
    // 7.
    data.MIL = 1;
    CKVCreateMonarchEvent taken(data);
    a.HandleEvent(&taken);
    EXPECT_EQ(a.GetMonarchMIL(), 7);
}

TEST_F(UnitHandlersTest, AMonarchCrownedOnTheFirstDayBringsNoMessage) {
    CKVGlobal global;
    global.startDate = GetCurrentDate();
    CKVPlayer& a = Make<CKVPlayer>(1);
    // Puts a new heir into the monarch table and activates him by event. The handler moves him
    // from the table to the throne, so the table is empty again after the first crowning.
    auto crown = [&](std::int32_t mil) {
        auto* heir = new CKVHistoricalMonarch();
        heir->CIdentity::SetID(NewDynamicID());
        heir->SetPersonName("Heir");
        heir->MIL = mil;
        a.monarchtable->records.AddTail(heir);
        CKVMonarchEvent event(_CKVEVT_ACTIVATE_MONARCH_, a.GetID(), heir->CIdentity::GetID(), 0);
        EXPECT_EQ(a.HandleEvent(&event), kEventTaken);
        return heir;
    };
    CKVHistoricalMonarch* first = crown(6);
    EXPECT_EQ(a.monarch, first);
    EXPECT_TRUE(a.monarchtable->records.IsEmpty());
    EXPECT_TRUE(GetPostedMessages().empty());

    // Moving the start back one day makes today the second day of the game, so the next crowning
    // does post its message.
    AddDaysToDate(global.startDate, -1);
    CKVHistoricalMonarch* second = crown(8);
    EXPECT_EQ(a.monarch, second);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 0);

    // A dormant heir waits.
    auto* sleeper = new CKVHistoricalMonarch();
    sleeper->CIdentity::SetID(NewDynamicID());
    a.monarchtable->records.AddTail(sleeper);
    CKVMonarchEvent sleep(_CKVEVT_SLEEP_MONARCH_, a.GetID(), sleeper->CIdentity::GetID(), 0);
    a.HandleEvent(&sleep);
    EXPECT_EQ(sleeper->monarchDormant, 1);
    CKVMonarchEvent activate(_CKVEVT_ACTIVATE_MONARCH_, a.GetID(), sleeper->CIdentity::GetID(), 0);
    a.HandleEvent(&activate);
    // The dormant heir is passed over and the second monarch keeps the throne.
    EXPECT_EQ(a.monarch, second);
}

}  // namespace
