#include "country/elimination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/scheduler.h"
#include "country/event_kinds_game.h"
#include "country/rulers.h"
#include "diplomacy_rules_fixture.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"

namespace {

struct ComputerCountry : CKVCountry {
    using CKVCountry::CKVCountry;
    bool IsAIControlled() const override { return true; }
};

// A country that leaves play from its own handler, as a country left
// without provinces does from its tick.
struct SelfEliminating : CKVCountry {
    using CKVCountry::CKVCountry;
    int OnExecOfferAnnexation(CKVEvent* /*event*/) override {
        EliminateCountry(this, GetIndex(), 0, 1, 0, 1);
        // Still here until the delivery returns.
        stillHere = eliminated;
        return kEventTaken;
    }
    std::uint8_t stillHere = 0;
};

class EliminationTest : public test::DiplomacyRulesTest {
protected:
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        CreateProvinceArray();
        Drain();
        for (std::int32_t i = 1; i <= 4; ++i) Make(i);
        Make(test::kPirates);
    }
    void TearDown() override {
        Drain();
        DiplomacyRulesTest::TearDown();
    }
    static void Drain() {
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) delete event;
    }
    // The fixture gives up the country: the pass deletes it.
    void Release(std::int32_t index) {
        for (auto& c : countries)
            if (c != nullptr && c->GetIndex() == index) c.release();
    }
    void Eliminate(std::int32_t heir, std::int32_t e, std::uint8_t byEvent, std::uint8_t toOccupiers,
                   std::uint8_t destroyUnits, std::uint8_t keepFleets) {
        Release(e);
        EliminateCountry(&C(heir), e, byEvent, toOccupiers, destroyUnits, keepFleets);
        EXPECT_EQ(GetCountryByIndex(e), nullptr);
        EXPECT_EQ(GetEliminatedAwaitingDeletion(), 0);
    }
    CProvince& Province(std::int32_t id, std::int32_t owner, float population) {
        CProvince* p = GetProvince(id);
        if (population > 0.0f) {
            auto city = std::make_unique<CKVCity>();
            city->SetPopulation(population);
            p->SetCity(city.get());
            cities.push_back(std::move(city));
        }
        p->SetOwner(&C(owner));
        p->SetController(&C(owner));
        return *p;
    }
    std::int32_t Pending(std::uint16_t type, const CKVID& target) {
        std::int32_t n = 0;
        GetScheduler().ForEachEvent([&](CKVEvent* e) {
            if (e->GetType() == type && e->GetTarget() == target) ++n;
        });
        return n;
    }
};

TEST_F(EliminationTest, ProvincesGoToTheHeirOrToAnOrdinaryOccupier) {
    const struct {
        std::int32_t id;
        float population;  // 0: no city, 100: a colony
        std::int32_t occupier;
        std::int32_t newOwner;
    } provinces[] = {
        {10, 50000.0f, 2, 1}, {11, 50000.0f, 3, 3}, {12, 50000.0f, test::kPirates, 1},
        {13, 0.0f, 2, 1},     {14, 100.0f, 2, 1},
    };
    for (const auto& p : provinces) Province(p.id, 2, p.population).SetController(&C(p.occupier));
    // A province E occupies goes back to its owner.
    Province(15, 4, 50000.0f).SetController(&C(2));
    Eliminate(1, 2, 0, 1, 0, 1);
    for (const auto& p : provinces) {
        EXPECT_EQ(GetProvince(p.id)->GetOwner(), &C(p.newOwner)) << p.id;
        EXPECT_TRUE(GetProvince(p.id)->IsKnownTo(1)) << p.id;
    }
    EXPECT_EQ(GetProvince(15)->GetController(), &C(4));
    // Two city provinces for the heir, one for the occupier; none for a
    // province without a city or with a colony.
    EXPECT_FLOAT_EQ(C(1).badboy, 2.0f);
    EXPECT_FLOAT_EQ(C(3).badboy, 1.0f);
}

TEST_F(EliminationTest, ByEventEachCityCostsAQuarterAndNationalismStartsThreeYearsBack) {
    for (const std::int32_t id : {10, 11, 12}) Province(id, 2, 50000.0f);
    Province(13, 2, 0.0f);
    Eliminate(1, 2, 1, 0, 0, 1);
    EXPECT_FLOAT_EQ(C(1).badboy, 0.75f);
    for (const std::int32_t id : {10, 11, 12, 13}) EXPECT_EQ(GetProvince(id)->nationalism.year, 1497) << id;
}

TEST_F(EliminationTest, TheCountryLeavesTheListOfCountriesInPlay) {
    CKVScenarioInformation header;
    for (const std::int32_t index : {3, 2, 4}) header.AddCountryInPlay(index);
    Eliminate(1, 2, 0, 1, 0, 1);
    EXPECT_EQ(header.countriesInPlay, (std::vector<std::int32_t>{3, 4}));
}

// An occupation ends through the full change of control: dated today, and
// the blockade and supply worked out again for the owner (a port-less
// province is never blockaded, whatever it was before).
TEST_F(EliminationTest, OccupiedProvincesGoBackWithTheirBlockadeWorkedOutAgain) {
    CProvince& held = Province(15, 4, 50000.0f);
    held.SetController(&C(2));
    held.blockaded = 1;
    held.control = GameDate{};
    Eliminate(1, 2, 0, 1, 0, 1);
    EXPECT_EQ(held.GetController(), &C(4));
    EXPECT_EQ(held.control, GetCurrentDate());
    EXPECT_EQ(held.blockaded, 0);
}

// A fortress the country holds under siege keeps its garrison: the heir
// takes it over with the garrison's leader still in command, whether the
// country owned the city or occupied it.
TEST_F(EliminationTest, ABesiegedGarrisonPassesToTheHeir) {
    const struct {
        std::int32_t id;
        std::int32_t owner;
    } cities[] = {{10, 2}, {11, 4}};
    std::vector<std::unique_ptr<CKVLandUnit>> besiegers;
    std::vector<CKVSiegeCombat*> sieges;
    std::vector<CKVLeader*> leaders;
    // The besiegers fight the country, its heir and the owner of the city it
    // occupies alike.
    AddWar({3}, {1, 2, 4});
    for (const auto& c : cities) {
        Province(c.id, c.owner, 50000.0f).SetController(&C(2));
        CKVCombat* combat = CreateCombat(NewDynamicID(), GetCurrentDate(), kCombatCover, c.id, false);
        ASSERT_NE(combat, nullptr);
        CKVSiegeCombat* siege = combat->AsSiegeCombat();
        ASSERT_NE(siege, nullptr);
        besiegers.push_back(std::make_unique<CKVLandUnit>(&C(3)));
        besiegers.back()->counts[2] = 20000.0f;
        besiegers.back()->location = c.id;
        siege->AddUnit(besiegers.back().get(), 1);
        siege->GetGarrison().CreateGarrison(NewDynamicID(), kNullID, 500, 0, 0);
        ASSERT_FALSE(siege->GetGarrison().units.IsEmpty());
        auto* leader = new CKVRandomLeader();
        leader->rank = 50;
        leader->country = &C(2);
        siege->GetGarrison().units.GetHeadItem()->AttachLeader(leader);
        sieges.push_back(siege);
        leaders.push_back(leader);
    }
    ASSERT_TRUE(GetProvince(10)->GetCity()->IsBesieged());
    Eliminate(1, 2, 0, 1, 0, 1);
    for (std::size_t i = 0; i < sieges.size(); ++i) {
        CKVFortressCombatant& garrison = sieges[i]->GetGarrison();
        ASSERT_FALSE(garrison.units.IsEmpty()) << cities[i].id;
        EXPECT_EQ(garrison.units.GetHeadItem()->owner, &C(1)) << cities[i].id;
        EXPECT_EQ(leaders[i]->country, &C(1)) << cities[i].id;
    }
    EXPECT_EQ(sieges[0]->GetGarrison().GetCommander(), leaders[0]) << "its own city's garrison keeps its commander";
    for (std::size_t i = 0; i < sieges.size(); ++i) {
        sieges[i]->GetBesieger().DropUnit(besiegers[i].get());
        GetProvince(cities[i].id)->DeleteCombatByID(sieges[i]->GetID());
    }
}

TEST_F(EliminationTest, DestroyedUnitsSpareTheFleetsOnlyWhenAsked) {
    for (const std::uint8_t keepFleets : {1, 0}) {
        if (GetCountryByIndex(2) == nullptr) Make(2);
        C(1).units.ForEach([](CKVUnit* unit) { delete unit; });
        C(1).units.RemoveAll();
        std::fill(std::begin(C(1).unitcounts), std::end(C(1).unitcounts), 0);
        auto* army = new CKVLandUnit(&C(2));
        army->counts[2] = 1000.0f;
        auto* fleet = new CKVNavalUnit(&C(2));
        fleet->counts[0] = 2.5f;
        fleet->counts[1] = 1.0f;
        C(2).units.AddTail(army);
        C(2).units.AddTail(fleet);
        Eliminate(1, 2, 0, 0, 1, keepFleets);
        if (keepFleets != 0) {
            ASSERT_EQ(C(1).units.GetCount(), 1);
            EXPECT_EQ(C(1).units.GetHeadItem(), fleet);
            EXPECT_EQ(fleet->owner, &C(1));
            EXPECT_EQ(C(1).unitcounts[3], 3);
            EXPECT_EQ(C(1).unitcounts[4], 1);
            EXPECT_EQ(C(1).unitcounts[0] + C(1).unitcounts[2], 0) << "the army went";
        } else {
            EXPECT_TRUE(C(1).units.IsEmpty());
        }
    }
    C(1).units.ForEach([](CKVUnit* unit) { delete unit; });
    C(1).units.RemoveAll();
}

// A leader of a unit's own that tells when he is deleted.
class WatchedLeader : public CKVRandomLeader {
public:
    explicit WatchedLeader(bool& gone) : gone_(gone) {}
    ~WatchedLeader() override { gone_ = true; }

private:
    bool& gone_;
};

// A unit handed to the heir or destroyed with its country lets its leaders
// go: none keeps pointing at it (a leader's death later detached him from
// a unit deleted meanwhile), and a leader of the unit's own, whom nobody
// else keeps, is deleted.
TEST_F(EliminationTest, TheUnitsOfTheCountryLetTheirLeadersGo) {
    struct Case {
        const char* what;
        std::uint8_t destroyUnits;
        std::uint8_t keepFleets;
    } cases[] = {{"handed to the heir", 0, 0}, {"destroyed", 1, 0}, {"destroyed but the fleets", 1, 1}};
    for (const Case& c : cases) {
        if (GetCountryByIndex(2) == nullptr) Make(2);
        CKVHistoricalLeader general;
        CKVHistoricalLeader admiral;
        auto* army = new CKVLandUnit(&C(2));
        army->counts[2] = 1000.0f;
        auto* fleet = new CKVNavalUnit(&C(2));
        fleet->counts[0] = 3.0f;
        C(2).units.AddTail(army);
        C(2).units.AddTail(fleet);
        bool armyAideGone = false;
        bool fleetAideGone = false;
        auto* armyAide = new WatchedLeader(armyAideGone);
        auto* fleetAide = new WatchedLeader(fleetAideGone);
        for (auto [leader, unit] : {std::pair<CKVLeader*, CKVUnit*>{&general, army}, {&admiral, fleet}, {armyAide, army},
                                    {fleetAide, fleet}}) {
            unit->leaders.AddTail(leader);
            leader->unit = unit;
        }
        Eliminate(1, 2, 0, 0, c.destroyUnits, c.keepFleets);
        EXPECT_EQ(general.unit, nullptr) << c.what;
        EXPECT_EQ(admiral.unit, nullptr) << c.what;
        EXPECT_TRUE(armyAideGone) << c.what;
        EXPECT_TRUE(fleetAideGone) << c.what;
        C(1).units.ForEach([](CKVUnit* unit) {
            EXPECT_TRUE(unit->leaders.IsEmpty());
            delete unit;
        });
        C(1).units.RemoveAll();
        std::fill(std::begin(C(1).unitcounts), std::end(C(1).unitcounts), 0);
    }
}

// The country leaves its wars, its alliances and the calls to arms that
// wait for its answer.
TEST_F(EliminationTest, TheCountryLeavesItsAlliancesAndWars) {
    CKVWar* alone = AddWar({2}, {3, 4});
    const CKVID aloneId = alone->GetIdentity();
    CKVWar* together = AddWar({2, 1}, {3});
    CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {2, 3, 4});
    // Called to arms and gone before answering: nobody is left to answer.
    AllianceCall call;
    call.member = 2;
    call.enemy = 1;
    call.caller = 3;
    alliance->AddCall(call);
    Eliminate(1, 2, 0, 1, 0, 1);
    EXPECT_TRUE(alliance->calledmembers.IsEmpty());
    EXPECT_EQ(alliance->FindCall(2), nullptr);
    EXPECT_EQ(ResolveWar(aloneId), nullptr);
    // The defenders are at peace with the index, and keep no truce with
    // a country that is gone: whoever takes the index later starts clean.
    for (const std::int32_t d : {3, 4}) {
        EXPECT_EQ(C(d).wardates[2], GameDate{}) << d;
        EXPECT_EQ(Relation(d, 2).atwar, 0) << d;
    }
    EXPECT_EQ(C(4).diplomacy->atwarwithanyone, 0);
    ASSERT_EQ(GetWarList().GetCount(), 1);
    EXPECT_FALSE(together->Attackers()->members.Contains(2));
    EXPECT_FALSE(alliance->members.Contains(2));
    EXPECT_EQ(alliance->members.GetCount(), 2);
}

// Nothing of the country stays behind: its merchants and its monopoly
// leave the centres of trade, every unit handed over leaves the side of the
// fight that held it (the side fights on with the units left), and the
// heir counts its counters again at once.
TEST_F(EliminationTest, NoMerchantMonopolyOrFightingUnitOfTheCountryStaysBehind) {
    CKVCOTManager* centres = CreateCOTManager();
    auto* centre = new CKVCOT();
    centre->SetLocation(10);
    ASSERT_TRUE(centres->AddCentreOfTrade(centre));
    centre->RestartMerchant(2)->SetLevel(6.0f);
    centre->monopoly = 2;
    centre->RestartMerchant(3);

    Province(20, 3, 0.0f);
    std::vector<std::unique_ptr<CKVLandUnit>> armies;
    auto army = [&](std::int32_t owner) {
        armies.push_back(std::make_unique<CKVLandUnit>(&C(owner)));
        armies.back()->counts[2] = 1000.0f;
        armies.back()->location = 20;
        return armies.back().get();
    };
    CKVLandUnit* handed = army(2);
    CKVLandUnit* ally = army(4);
    CKVLandUnit* enemy = army(3);
    C(2).units.AddTail(handed);
    CKVCombat* battle = CreateCombat(NewDynamicID(), GetCurrentDate(), kCombatLand, 20);
    ASSERT_NE(battle, nullptr);
    battle->AddUnit(handed, 1);
    battle->AddUnit(ally, 1);
    battle->AddUnit(enemy, 0);
    ASSERT_TRUE(battle->GetAttacker().countries.Contains(2));
    C(1).monopolycount = 5;

    Eliminate(1, 2, 0, 1, 0, 1);
    EXPECT_EQ(centre->FindMerchant(2), nullptr);
    EXPECT_EQ(centre->monopoly, 0);
    EXPECT_NE(centre->FindMerchant(3), nullptr) << "the other merchants stay";
    EXPECT_EQ(C(1).monopolycount, 0) << "the heir counted again";

    EXPECT_EQ(handed->owner, &C(1));
    EXPECT_TRUE(C(1).units.Contains(handed));
    EXPECT_FALSE(battle->GetAttacker().units.Contains(handed));
    EXPECT_FALSE(battle->GetDefender().units.Contains(handed));
    EXPECT_EQ(handed->battle, nullptr);
    EXPECT_FALSE(battle->GetAttacker().countries.Contains(2));
    EXPECT_TRUE(battle->GetAttacker().units.Contains(ally));
    EXPECT_FALSE(battle->IsEnded()) << "the side fights on";

    battle->GetAttacker().DropUnit(ally);
    battle->GetDefender().DropUnit(enemy);
    C(1).units.Remove(handed);
    GetProvince(20)->DeleteCombatByID(battle->GetID());
    DestroyCOTManager();
}

// A country goes on every machine alike (its tick, a peace or an
// annexation): the authority deletes its units at once, a client takes them
// out of play through the country (their identities die a moment later),
// and both leave the same units in the provinces, in the fights and with
// the heir, in the same order.
TEST_F(EliminationTest, TheAuthorityAndAClientTakeTheSameUnitsOutOfPlay) {
    const auto play = [&](bool authority) {
        GetGameServices().isAuthority = authority ? +[] { return true; } : +[] { return false; };
        if (GetCountryByIndex(2) == nullptr) Make(2);
        Province(20, 3, 0.0f);
        Province(21, 2, 0.0f);
        std::vector<std::unique_ptr<CKVUnit>> others;
        const auto place = [](CKVUnit* unit, std::int32_t where) {
            unit->AssignNewID();
            unit->location = where;
            GetProvince(where)->PlaceUnit(unit);
        };
        // The goer's army fighting the enemy's and an ally's beside it, an
        // army at home and a fleet with an army aboard.
        auto* fighting = new CKVLandUnit(&C(2));
        auto* home = new CKVLandUnit(&C(2));
        auto* aboard = new CKVLandUnit(&C(2));
        auto* fleet = new CKVNavalUnit(&C(2));
        for (CKVUnit* unit : std::initializer_list<CKVUnit*>{fighting, home, aboard}) unit->counts[2] = 1000.0f;
        fleet->counts[0] = 3.0f;
        for (CKVUnit* unit : std::initializer_list<CKVUnit*>{fighting, home, fleet, aboard}) C(2).units.AddTail(unit);
        place(fighting, 20);
        place(home, 21);
        place(fleet, 21);
        aboard->AssignNewID();
        aboard->location = 21;
        fleet->cargo.AddTail(aboard);
        aboard->carrier = fleet;
        others.push_back(std::make_unique<CKVLandUnit>(&C(3)));
        others.push_back(std::make_unique<CKVLandUnit>(&C(4)));
        for (auto& unit : others) {
            unit->counts[2] = 1000.0f;
            place(unit.get(), 20);
        }
        CKVCombat* battle = CreateCombat(NewDynamicID(), GetCurrentDate(), kCombatLand, 20);
        battle->AddUnit(fighting, 1);
        battle->AddUnit(others[1].get(), 1);
        battle->AddUnit(others[0].get(), 0);

        Eliminate(1, 2, 0, 1, 1, 1);
        // What the machine keeps: the units of the provinces and of the
        // fight's sides, the heir's units and the kept fleet's cargo.
        std::string kept;
        for (const std::int32_t id : {20, 21})
            GetProvince(id)->units->ForEach([&](CKVUnit* unit) {
                kept += " p" + std::to_string(id) + ":" + std::to_string(unit->owner->GetIndex());
            });
        for (CKVCombatant* side : {&battle->GetAttacker(), &battle->GetDefender()})
            side->units.ForEach([&](CKVUnit* unit) { kept += " side:" + std::to_string(unit->owner->GetIndex()); });
        C(1).units.ForEach([&](CKVUnit* unit) {
            kept += std::string(" heir:") + (unit == fleet ? "fleet" : "?");
            if (unit == fleet) kept += " cargo:" + std::to_string(fleet->cargo.GetCount());
        });
        // The identities a client's removal killed go now; nothing of the
        // goer's is left to find.
        GetScheduler().RunReadyEvents();
        for (auto& unit : others) {
            battle->GetAttacker().DropUnit(unit.get());
            battle->GetDefender().DropUnit(unit.get());
            GetProvince(20)->RemoveUnit(unit.get());
        }
        GetProvince(20)->DeleteCombatByID(battle->GetID());
        GetProvince(21)->RemoveUnit(fleet);
        C(1).units.Remove(fleet);
        delete fleet;
        GetGameServices().isAuthority = +[] { return true; };
        return kept;
    };
    const std::string host = play(true);
    EXPECT_EQ(host, " p20:3 p20:4 p21:1 side:4 side:3 heir:fleet cargo:0");
    EXPECT_EQ(play(false), host);
}

TEST_F(EliminationTest, CountriesThatHateTheHeirGetACasusBelliAgainstIt) {
    Province(20, 1, 50000.0f);
    C(1).SetCapital(20);
    const struct {
        float value;
        bool knowsCapital;
        std::int32_t casusBelli;
    } cases[] = {{-150.0f, true, 1}, {-149.0f, true, 0}, {-150.0f, false, 0}};
    for (const auto& c : cases) {
        Drain();
        if (GetCountryByIndex(2) == nullptr) Make(2);
        GetProvince(20)->ClearDiscovery();
        if (c.knowsCapital) GetProvince(20)->Discover(3);
        Relation(3, 1).SetValue(c.value);
        Relation(3, 2).SetValue(80.0f);
        Eliminate(1, 2, 0, 1, 0, 1);
        EXPECT_EQ(Pending(_CKVEVT_GIVECB_, C(3).GetID()), c.casusBelli) << c.value << c.knowsCapital;
        EXPECT_FLOAT_EQ(Relation(3, 2).value, 0.0f);
    }
}

TEST_F(EliminationTest, PendingEventsForTheCountryAreAimedAtNobody) {
    PushUndatedEvent(new CKVTwoCountryEvent(_CKVEVT_OFFER_PEACE_, C(2).GetID(), 2, 3));
    PushUndatedEvent(new CKVAnnexationEvent(_CKVEVT_EXEC_SET_ANNEXATION_, C(1).GetID(), 2, 3));
    PushUndatedEvent(new CKVTwoCountryEvent(_CKVEVT_OFFER_PEACE_, C(3).GetID(), 3, 4));
    Eliminate(1, 2, 0, 1, 0, 1);
    EXPECT_EQ(Pending(_CKVEVT_OFFER_PEACE_, CKVID{kIdTypeCountry, 2}), 0);
    EXPECT_EQ(Pending(_CKVEVT_OFFER_PEACE_, kNullID), 1);
    EXPECT_EQ(Pending(_CKVEVT_EXEC_SET_ANNEXATION_, C(1).GetID()), 0) << "its subject is the country";
    EXPECT_EQ(Pending(_CKVEVT_OFFER_PEACE_, C(3).GetID()), 1);
}

TEST_F(EliminationTest, TheLocalPlayersCountryIsKeptAndTheWinnerQueued) {
    countries.clear();
    for (std::int32_t i = 1; i <= 4; ++i)
        if (i == 2)
            Make<CKVPlayer>(i);
        else
            Make(i);
    Province(10, 2, 50000.0f);
    EliminateCountry(&C(1), 2, 0, 1, 0, 1);
    ASSERT_EQ(GetCountryByIndex(2), GetLocalPlayer());
    EXPECT_EQ(C(2).eliminated, 1);
    EXPECT_TRUE(C(2).ownedprovinces.IsEmpty());
    std::int32_t winner = -1;
    GetScheduler().ForEachEvent([&](CKVEvent* e) {
        if (e->GetType() == _CKVEVT_GAME_WINNER_) {
            CKVWinnerEventData data;
            ReadEventAs(*e, data);
            winner = data.value;
        }
    });
    EXPECT_EQ(winner, 1);
}

TEST_F(EliminationTest, ACountryEliminatesItselfFromItsOwnHandler) {
    countries.clear();
    for (std::int32_t i = 1; i <= 4; ++i)
        if (i != 2) Make(i);
    auto* self = new SelfEliminating(2);
    self->diplomacy->ResetRelations();
    auto* army = new CKVLandUnit(self);
    army->counts[2] = 500.0f;
    self->units.AddTail(army);
    Province(10, 3, 50000.0f).SetController(self);
    Relation(3, 2).SetValue(-200.0f);
    CKVAnnexationEvent event(_CKVEVT_EXEC_OFFER_ANNEXATION_, self->GetID(), 1, 2);
    EXPECT_EQ(self->HandleEvent(&event), kEventTaken);
    // Deleted once its delivery returned; the sanitizers watch the rest.
    EXPECT_EQ(GetCountryByIndex(2), nullptr);
    EXPECT_EQ(GetEliminatedAwaitingDeletion(), 0);
    EXPECT_EQ(GetProvince(10)->GetController(), &C(3));
    EXPECT_EQ(Pending(_CKVEVT_GIVECB_, C(3).GetID()), 0) << "no heir to hate";
}

// ---- Annexation ---------------------------------------------------------------

TEST_F(EliminationTest, AnAnnexationCostsTheOverlordRelations) {
    GetConfigRecord().baseVP = 1;
    Province(10, 2, 50000.0f);
    Relation(3, 2).SetValue(160.0f);
    C(3).neighbours[2] = 1;
    Relation(4, 2).SetValue(60.0f);
    C(4).neighbours[1] = 1;
    Release(2);
    CKVAnnexationEvent event(_CKVEVT_EXEC_SET_ANNEXATION_, C(1).GetID(), 1, 2);
    EXPECT_EQ(C(1).HandleEvent(&event), kEventTaken);
    EXPECT_FLOAT_EQ(Relation(1, 3).value, -140.0f);
    EXPECT_FLOAT_EQ(Relation(1, 4).value, -50.0f);
    EXPECT_EQ(GetCountryByIndex(2), nullptr);
    EXPECT_EQ(GetProvince(10)->GetOwner(), &C(1));
    EXPECT_FLOAT_EQ(C(1).basevp.values[3], 20.0f);
}

TEST_F(EliminationTest, ARefusedAnnexationMayCostAComputerVassal) {
    countries.clear();
    Make(1);
    Make<ComputerCountry>(2);
    Make(3);
    auto* monarch = new CKVRandomMonarch();
    monarch->DIP = 6;
    C(1).monarch = monarch;
    ASSERT_EQ(C(1).GetEffectiveDIP(), 6);
    auto refuse = [&](std::int32_t vassal, int times) {
        Drain();
        for (int i = 0; i < times; ++i) {
            CKVAnnexationEvent event(_CKVEVT_EXEC_DECLINE_ANNEXATION_, C(1).GetID(), 1, vassal);
            C(1).HandleEvent(&event);
        }
        return Pending(_CKVEVT_SET_SEND_DATE_, C(vassal).GetID());
    };
    const std::int32_t broken = refuse(2, 200);
    EXPECT_GT(broken, 60);
    EXPECT_LT(broken, 140);
    EXPECT_FLOAT_EQ(Relation(1, 2).value, -200.0f);
    EXPECT_EQ(refuse(3, 20), 0) << "a vassal run by a person answers for itself";
    GameServices& services = GetGameServices();
    const auto authority = services.isAuthority;
    services.isAuthority = [] { return false; };
    EXPECT_EQ(refuse(2, 20), 0) << "the draw is the authority's";
    services.isAuthority = authority;
}

}  // namespace
