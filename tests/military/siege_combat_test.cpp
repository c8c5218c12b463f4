// Sieges on the unit tests' small map: country 3 besieges the fortress of
// country 4's province 2. The garrison is raised from the fortress, the
// besiegers' size picks the mode, siege days come on the technology's
// schedule, the rolls wear the city down and the fortress falls.
#include "military/siege_combat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game_services.h"
#include "core/keyword_text.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/event_kind_registry.h"
#include "military/combat_server.h"
#include "military/siege_rules.h"
#include "country/event_kinds_military.h"
#include "military/unit_server.h"
#include "shell/sound_pattern.h"
#include "support/sent_events.h"
#include "support/unit_world.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/city_siege_state.h"

namespace {

using unit_world::UnitWorldTest;

class SiegeCombatTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        AtWar(true);
        city = std::make_unique<CKVCity>();
        city->SetPopulation(GetCitySizeThreshold(0) + 200.0f);
        city->PlaceInProvince(2);
        city->SetFortressLevel(3.0f);
    }
    void TearDown() override {
        EndSiege();
        GetScheduler().Clear();
        armies.clear();
        city.reset();
        UnitWorldTest::TearDown();
    }

    // The siege of province 2, made as the combat server makes it (the
    // kind asked for does not matter: every siege starts in cover mode).
    CKVSiegeCombat& Besiege(std::int32_t kind = kCombatSiege) {
        CKVCombat* combat = CreateCombat(NewDynamicID(), GetCurrentDate(), kind, 2);
        siege = combat != nullptr ? combat->AsSiegeCombat() : nullptr;
        EXPECT_NE(siege, nullptr);
        return *siege;
    }
    void EndSiege() {
        if (siege != nullptr && P(2).combats != nullptr && P(2).combats->Contains(siege)) P(2).RemoveCombat(siege);
        siege = nullptr;
    }
    // An army of country 3 standing in province 2.
    CKVUnit& Army(float infantry, float artillery = 0.0f) {
        std::unique_ptr<CKVLandUnit> army;
        Stand(army, a, 2);
        army->counts[0] = artillery;
        army->counts[2] = infantry;
        army->morale = 2.0f;
        armies.push_back(std::move(army));
        return *armies.back();
    }
    // Days from today to each phase event waiting for the siege.
    std::vector<std::int64_t> SiegeDays() const {
        std::vector<std::int64_t> days;
        GetScheduler().ForEachEvent([&](CKVEvent* event) {
            if (event->GetType() == _CKVEVT_COMBAT_PHASE_ && siege != nullptr && event->GetTarget() == siege->GetID())
                days.push_back(event->GetDate().DayNumber() - GetCurrentDate().DayNumber());
        });
        return days;
    }
    CKVUnit* Garrison() const {
        return siege->GetGarrison().units.IsEmpty() ? nullptr : siege->GetGarrison().units.GetHeadItem();
    }
    void Start(CKVSiegeCombat& s) {
        s.ExecuteOwnEvent(new CKVCombatEvent(_CKVEVT_COMBAT_STARTED_, s.GetID(), s.kind, s.GetID(), GetCurrentDate()));
    }

    std::unique_ptr<CKVCity> city;
    std::vector<std::unique_ptr<CKVUnit>> armies;
    CKVSiegeCombat* siege = nullptr;
};

TEST_F(SiegeCombatTest, AFortressRaisesItsGarrisonHalvedInAColonialCity) {
    struct Case {
        float population;
        float infantry, cavalry, artillery;
    };
    const Case cases[] = {{GetCitySizeThreshold(0) + 200.0f, 15000, 0, 30}, {GetCitySizeThreshold(0) - 1.0f, 7500, 0, 15}};
    for (const Case& c : cases) {
        city->SetPopulation(c.population);
        CKVSiegeCombat& s = Besiege();
        EXPECT_EQ(s.kind, kCombatCover);
        CKVUnit* garrison = Garrison();
        ASSERT_NE(garrison, nullptr);
        const CKVID garrisonId = garrison->CKVDynamicObject::GetID();
        EXPECT_EQ(ResolveID(garrisonId), static_cast<CKVDynamicObject*>(garrison));
        EXPECT_EQ(garrison->owner, &b);
        EXPECT_EQ(garrison->location, 2);
        EXPECT_TRUE(P(2).units->Contains(garrison));
        EXPECT_EQ(garrison->siege, &s);
        EXPECT_FLOAT_EQ(garrison->counts[2], c.infantry);
        EXPECT_FLOAT_EQ(garrison->counts[1], c.cavalry);
        EXPECT_FLOAT_EQ(garrison->counts[0], c.artillery);
        EXPECT_FLOAT_EQ(garrison->morale, b.GetLandMorale());
        EXPECT_EQ(city->GetSiegeCombat(), &s);
        EXPECT_EQ(s.GetGarrison().GetFortressLevel(), 3);
        // The garrison goes with its siege.
        EndSiege();
        EXPECT_EQ(city->GetSiegeCombat(), nullptr);
        EXPECT_EQ(ResolveID(garrisonId), nullptr);
        EXPECT_TRUE(P(2).units->IsEmpty());
    }
}

// A garrison is its siege's, which deletes it with the siege: no country
// takes it over as an army (a revolt country rising, or a province
// defecting, switches the rebels' units standing there), else that
// country's unit list would keep it after its siege.
TEST_F(SiegeCombatTest, AGarrisonSwitchesToNoOtherCountry) {
    Besiege();
    CKVUnit* garrison = Garrison();
    ASSERT_NE(garrison, nullptr);
    EXPECT_TRUE(IsSiegeGarrison(*garrison));
    EXPECT_FALSE(IsSiegeGarrison(Army(6000)));
    CKVUnitEvent defect(_CKVEVT_SWITCH_ALLEGIANCE_, a.GetID(), garrison->CKVDynamicObject::GetID());
    a.HandleEvent(&defect);
    EXPECT_EQ(garrison->owner, &b);
    EXPECT_FALSE(a.units.Contains(garrison));
}

TEST_F(SiegeCombatTest, APeersGarrisonOrderIsCheckedBeforeAnythingIsRaised) {
    Besiege();
    ASSERT_NE(Garrison(), nullptr);
    auto order = [&](const CKVID& unit, std::int32_t infantry) {
        siege->ExecuteOwnEvent(
            new CKVCreateFortressUnitEvent(siege->GetID(), siege->GetID(), 0, unit, kNullID, infantry, 0, 0));
    };
    data.StartModLog();
    order(NewDynamicID(), 1000);  // a second garrison
    EndSiege();
    CKVSiegeCombat& again = Besiege();
    again.GetGarrison().RemoveGarrison();
    order(Army(1000).CKVDynamicObject::GetID(), 1000);  // an identity in use
    order(NewDynamicID(), -5);                           // no such count
    order(NewDynamicID(), 50000000);                     // more men than any fortress holds
    EXPECT_TRUE(again.GetGarrison().units.IsEmpty());
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("a second garrison refused"), std::string::npos) << log;
    EXPECT_NE(log.find("is not free"), std::string::npos) << log;
    EXPECT_NE(log.find("a count (-5)"), std::string::npos) << log;
    EXPECT_NE(log.find("a count (50000000)"), std::string::npos) << log;
}

TEST_F(SiegeCombatTest, TheBesiegersSizeSetsTheModeAndFallingBackCancelsTheSiegeDay) {
    CKVSiegeCombat& s = Besiege();
    CKVUnit& first = Army(10000);
    s.PostJoinAttacker(&first);
    EXPECT_EQ(s.kind, kCombatCover) << "10000 men only cover a level-3 fortress";
    EXPECT_TRUE(s.HasCoverForce());
    EXPECT_FALSE(s.HasSiegeForce());
    Start(s);
    EXPECT_FALSE(s.IsEnded());
    EXPECT_TRUE(SiegeDays().empty()) << "no siege day in cover mode";

    CKVUnit& second = Army(5000);
    s.PostJoinAttacker(&second);
    EXPECT_EQ(s.kind, kCombatSiege);
    EXPECT_EQ(SiegeDays(), std::vector<std::int64_t>{30});

    // The second army leaves; the next siege day finds the besiegers too
    // few for a siege: back to cover, and the waiting day reaches nobody.
    s.RemoveUnit(&second, 1);
    s.RunDay();
    EXPECT_EQ(s.kind, kCombatCover);
    EXPECT_TRUE(SiegeDays().empty());
    EXPECT_FALSE(s.IsEnded());

    // A new army brings the siege force back: the first day 30 days on.
    CKVUnit& third = Army(6000);
    s.PostJoinAttacker(&third);
    EXPECT_EQ(s.kind, kCombatSiege);
    EXPECT_EQ(SiegeDays(), std::vector<std::int64_t>{30});
}

TEST_F(SiegeCombatTest, AnArmyStoppingAtAnEnemyFortressLaysSiegeToIt) {
    CKVUnit& army = Army(16000);
    JoinOrStartCombat(&army, 2);
    CKVCombat* combat = city->GetSiegeCombat();
    ASSERT_NE(combat, nullptr);
    siege = combat->AsSiegeCombat();
    ASSERT_NE(siege, nullptr);
    EXPECT_EQ(army.siege, siege);
    EXPECT_EQ(siege->kind, kCombatSiege) << "16000 men besiege a level-3 fortress";
    EXPECT_NE(Garrison(), nullptr);
    EXPECT_EQ(SiegeDays(), std::vector<std::int64_t>{30});
    EXPECT_TRUE(city->IsBesieged());
    EXPECT_EQ(city->GetBesieger(), &a);
    EXPECT_EQ(P(2).GetController(), &b);
}

// The garrison stands in its province's list like an army (the rebels'
// monthly marches pick their armies from there), but it holds the walls:
// an order to march leaves it, and its siege, as they were.
TEST_F(SiegeCombatTest, TheGarrisonTakesNoOrderToMarch) {
    CKVUnit& army = Army(16000);
    JoinOrStartCombat(&army, 2);
    ASSERT_NE(city->GetSiegeCombat(), nullptr);
    siege = city->GetSiegeCombat()->AsSiegeCombat();
    ASSERT_NE(siege, nullptr);
    CKVUnit* garrison = Garrison();
    ASSERT_NE(garrison, nullptr);
    const CKVID id = garrison->CKVDynamicObject::GetID();
    for (const bool replace : {true, false}) {
        OrderUnitMove(garrison, 5, replace);
        ASSERT_EQ(ResolveID(id), static_cast<CKVDynamicObject*>(garrison));
        EXPECT_EQ(Garrison(), garrison);
        EXPECT_EQ(garrison->siege, siege);
        EXPECT_TRUE(garrison->route.IsEmpty());
        EXPECT_EQ(garrison->location, 2);
    }
    EXPECT_FALSE(siege->IsEnded());
}

TEST_F(SiegeCombatTest, ASiegeWithoutACoverForceEndsAtItsStart) {
    CKVSiegeCombat& s = Besiege();
    CKVUnit& weak = Army(2000);
    s.PostJoinAttacker(&weak);
    EXPECT_FALSE(s.HasCoverForce());
    Start(s);
    EXPECT_TRUE(s.IsEnded());
    EXPECT_EQ(weak.siege, nullptr);
    EXPECT_EQ(city->GetSiegeCombat(), nullptr);
}

TEST_F(SiegeCombatTest, OnlyAStoppedEnemyOfTheGarrisonJoinsAndAlwaysAsABesieger) {
    CKVSiegeCombat& s = Besiege();
    CKVUnit& besieger = Army(6000);
    EXPECT_TRUE(s.TryJoin(&besieger));
    EXPECT_EQ(besieger.siege, &s);
    EXPECT_EQ(besieger.siegeSideIndex, 1);

    CKVUnit& moving = Army(6000);
    moving.route.AddTail(1);
    EXPECT_FALSE(s.TryJoin(&moving));

    std::unique_ptr<CKVLandUnit> relief;
    Stand(relief, b, 2);
    relief->counts[2] = 8000;
    EXPECT_FALSE(s.TryJoin(relief.get())) << "nobody joins the garrison";
    EXPECT_EQ(relief->siege, nullptr);
    P(2).units->Remove(relief.get());
}

TEST_F(SiegeCombatTest, SiegeDaysComeFasterPastFastSieges) {
    std::string land;
    for (int level = 0; level < 11; ++level)
        land += "technology = { id = " + std::to_string(level) +
                " average_years = 0 infantry_fire = 50 cavalry_fire = 40 artillery_fire = 30 infantry_shock = 20"
                " cavalry_shock = 120 artillery_shock = 10 land_attrition = 0.5 land_morale = 1.5 sprite_level = 2"
                " era = 0" +
                (level == 2 ? " fastsieges = yes" : "") + " }\n";
    data.Write("db/technologies/land.txt", land);
    FreeTechnologyTables();
    LoadTechnologyTables();
    ASSERT_EQ(GetFeatureThreshold(kFeatureFastSieges), 2);

    CKVSiegeCombat& s = Besiege();
    CKVUnit& army = Army(15000);
    s.PostJoinAttacker(&army);
    ASSERT_EQ(s.kind, kCombatSiege);
    struct Case {
        std::int32_t level;
        std::int64_t days;
    };
    for (const Case& c : {Case{1, 30}, Case{2, 19}, Case{4, 15}, Case{8, 7}, Case{10, 7}}) {
        a.GetTechnology().land.SetLevel(c.level);
        GetScheduler().Clear();
        s.ScheduleNextDay();
        EXPECT_EQ(SiegeDays(), std::vector<std::int64_t>{c.days}) << c.level;
    }
}

TEST_F(SiegeCombatTest, BreachesGarrisonLossesAndAnOpenPortShapeTheSiege) {
    CKVSiegeCombat& s = Besiege();
    CKVUnit& army = Army(15000, 120);  // 120 guns: the best class at level 3
    s.PostJoinAttacker(&army);
    CKVCitySiegeState& state = city->siegeState;
    EXPECT_EQ(state.artilleryClass, 3);
    EXPECT_EQ(state.fortressLevel, 3);

    // The fortress level counts against the besiegers until a breach.
    const std::int32_t advantage = s.GetBesieger().fireAdvantage;
    EXPECT_EQ(s.GetBesieger().GetFireModifier(), advantage - 3);
    state.breaches = 1;
    EXPECT_EQ(s.GetBesieger().GetFireModifier(), advantage);
    EXPECT_EQ(s.GetCitySiegeValue(), 1);

    // Progress 3: the balance is 3 − (0 + 3 − 3) = 3, so a die of 5 rolls
    // 8: progress + 3 and 3% of the garrison lost; the city, cut off,
    // starves.
    state.progress = 3;
    ASSERT_EQ(s.GetSiegeBalance(), 3);
    const std::int32_t before = Garrison()->GetSize();
    s.OnSiegeResult(5);
    EXPECT_EQ(state.progress, 6);
    EXPECT_FLOAT_EQ(s.GetGarrison().siegeProgress, 0.03f);
    EXPECT_NEAR(static_cast<float>(Garrison()->GetSize()), static_cast<float>(before) * 0.97f, 2.0f);
    EXPECT_FLOAT_EQ(state.damage, 0.3f);

    // A port that is not blockaded feeds the garrison.
    state.damage = 1.0f;
    P(2).SetPort(true);
    s.OnSiegeResult(1);
    EXPECT_FLOAT_EQ(state.damage, 0.7f);
    P(2).blockaded = 1;
    s.OnSiegeResult(1);
    EXPECT_FLOAT_EQ(state.damage, 1.0f);
    P(2).SetPort(false);

    // A garrison of fewer than 100 men lets the progress jump to 15.
    Garrison()->counts[0] = 0.0f;
    Garrison()->counts[2] = 60.0f;
    s.UpdateCitySiegeState();
    EXPECT_EQ(state.progress, 15);
}

TEST_F(SiegeCombatTest, ASurrenderedFortressFallsToTheBesiegers) {
    city->SetFortressLevel(1.0f);
    CKVSiegeCombat& s = Besiege();
    CKVUnit& army = Army(6000, 40);
    s.PostJoinAttacker(&army);
    ASSERT_EQ(s.kind, kCombatSiege);
    Start(s);
    // A starved garrison: any die now reaches 14.
    city->siegeState.progress = 15;
    ASSERT_GE(1 + s.GetSiegeBalance(), 14);
    const CKVID garrison = Garrison()->CKVDynamicObject::GetID();
    s.RunDay();
    EXPECT_TRUE(s.IsEnded());
    EXPECT_TRUE(s.GetGarrison().IsLost());
    EXPECT_FALSE(s.GetBesieger().IsLost());
    EXPECT_EQ(ResolveID(garrison), nullptr);
    EXPECT_EQ(city->GetFortressLevel(), 1) << "a level-1 fortress loses no level";
    EXPECT_EQ(city->GetSiegeCombat(), nullptr);
    EXPECT_EQ(army.siege, nullptr);
    EXPECT_EQ(P(2).GetController(), &a);
}

TEST_F(SiegeCombatTest, ACountryGoingAwayTakesItsGarrisonAndTheFortressFallsNext) {
    auto holder = std::make_unique<CKVCountry>(6);
    holder->GetDiplomacy()->SetAtWar(3, true);
    a.GetDiplomacy()->SetAtWar(6, true);
    P(2).SetController(holder.get());
    CKVSiegeCombat& s = Besiege();
    ASSERT_NE(Garrison(), nullptr);
    EXPECT_EQ(Garrison()->owner, holder.get());
    const CKVID garrison = Garrison()->CKVDynamicObject::GetID();
    s.PostJoinAttacker(&Army(16000));
    P(2).SetController(&b);
    holder.reset();
    EXPECT_EQ(ResolveID(garrison), nullptr);
    EXPECT_TRUE(s.GetGarrison().units.IsEmpty());
    EXPECT_FALSE(s.IsEnded());
    // Without defenders the next siege day ends it.
    s.RunDay();
    EXPECT_TRUE(s.IsEnded());
    EXPECT_FALSE(s.GetBesieger().IsLost());
}

// Hears the end of every combat.
class EndListener : public CAIAgent {
public:
    void OnCombatEnded(CKVCombat* /*combat*/, std::int32_t ended, std::int32_t first) override {
        heard.push_back({ended, first});
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> heard;
};

TEST_F(SiegeCombatTest, ASiegeBeatenOffSendsNoWonOrLostEventsButTheAgentsHear) {
    RegisterEventKinds();
    EndListener listener;
    AddSubscriber(14, &listener, false);
    // Either way the winning side's country hears 0 (told first) and the
    // beaten side's 1; only a fallen fortress sends the won and lost events.
    const std::vector<std::pair<std::int32_t, std::int32_t>> heard = {{0, 1}, {1, 0}};
    for (const bool beatenOff : {true, false}) {
        listener.heard.clear();
        P(2).SetController(&b);
        city->siegeState.Reset(0);
        CKVSiegeCombat& s = Besiege();
        s.PostJoinAttacker(&Army(6000, 40));
        Start(s);
        test::TakeSentEvents();
        if (beatenOff) {
            s.GetBesieger().RequestRetreat(0);
        } else {
            city->siegeState.progress = 15;  // the garrison gives up at once
            s.RunDay();
        }
        if (!s.IsEnded()) s.End();
        ASSERT_TRUE(s.IsEnded());
        const std::vector<std::uint16_t> sent = test::SentTypes(test::TakeSentEvents());
        const auto count = [&sent](std::uint16_t type) { return std::count(sent.begin(), sent.end(), type); };
        EXPECT_EQ(count(_CKVEVT_PROVSIEGEWON_), beatenOff ? 0 : 1) << beatenOff;
        EXPECT_EQ(count(_CKVEVT_PROVSIEGELOST_), beatenOff ? 0 : 1) << beatenOff;
        EXPECT_EQ(listener.heard, heard) << beatenOff;
        EndSiege();
    }
    RemoveSubscriber(14, &listener);
}

TEST_F(SiegeCombatTest, TheLocalPlayerHearsOfTheSiegeOnEitherSide) {
    CKVPlayer local(6);
    // The local player besieges country 4's fortress.
    std::unique_ptr<CKVLandUnit> own;
    Stand(own, local, 2);
    own->counts[2] = 6000;
    CKVSiegeCombat& s = Besiege();
    s.PostJoinAttacker(own.get());
    ResetPostedMessages();
    Start(s);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 152);
    EXPECT_EQ(GetPostedMessages()[0].province, 2);
    // The guns are heard; quitting clears the playing list before the
    // game's fights go, and the siege still frees its own noise, once.
    s.OnSiegeResult(0);
    ASSERT_TRUE(GetPatternList().Contains(s.siegeSound));
    ClearSoundPatterns();
    EXPECT_FALSE(GetPatternList().Contains(s.siegeSound));
    EndSiege();
    P(2).units->Remove(own.get());
    own.reset();

    // Country 3 besieges the local player's fortress.
    P(2).SetController(&local);
    CKVSiegeCombat& again = Besiege();
    again.PostJoinAttacker(&Army(6000));
    ResetPostedMessages();
    Start(again);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 153);
    EndSiege();
    P(2).SetController(&b);
    ResetPostedMessages();
}

class SiegeBlockTest : public SiegeCombatTest {
protected:
    void SetUp() override {
        SiegeCombatTest::SetUp();
        BuildKeywordLookup();
    }
    void TearDown() override {
        ResetKeywordLookup();
        SiegeCombatTest::TearDown();
    }
    std::string Written(const CKVCombat& combat) {
        CLSList* list = WriteCombat(combat);
        list->AddRef();
        {
            ParseContext out("siege.txt", "w");
            EXPECT_EQ(list->WriteText(&out, 0), 0);
        }
        list->Release();
        return data.Read("siege.txt");
    }
    CKVCombat* Read(const std::string& text) {
        data.Write("read.txt", text);
        ParseContext in("read.txt", "r");
        CKVCombat* combat = nullptr;
        if (in.lexer->NextToken()) ReadCombatBlock(&in, combat);
        return combat;
    }
};

TEST_F(SiegeBlockTest, ASavedSiegeComesBackWithItsGarrisonProgressStarvationAndBreaches) {
    CKVSiegeCombat& s = Besiege();
    CKVUnit& army = Army(16000);
    s.PostJoinAttacker(&army);
    ASSERT_EQ(s.kind, kCombatSiege);
    Garrison()->counts[2] = 9000.0f;
    city->siegeState.progress = 5;
    city->siegeState.damage = 1.5f;
    city->siegeState.breaches = 2;
    const CKVID garrisonId = Garrison()->CKVDynamicObject::GetID();
    const std::string text = Written(s);
    for (const char* entry : {"type = siege", "inf = 9000", "siege_p = 5", "siege_d = 1.5", "siege_breaches = 2"})
        EXPECT_NE(text.find(entry), std::string::npos) << entry << "\n" << text;
    EndSiege();
    EXPECT_EQ(city->siegeState.progress, 0) << "an ended siege leaves the city";

    CKVCombat* loaded = Read(text);
    ASSERT_NE(loaded, nullptr) << text;
    siege = loaded->AsSiegeCombat();
    ASSERT_NE(siege, nullptr);
    EXPECT_EQ(siege->kind, kCombatSiege) << "back to a full siege once its besiegers join";
    ASSERT_NE(Garrison(), nullptr);
    EXPECT_FLOAT_EQ(Garrison()->counts[2], 9000.0f);
    EXPECT_EQ(Garrison()->CKVDynamicObject::GetID(), garrisonId)
        << "raised again under its own identity, so a loaded game saves the same file";
    EXPECT_EQ(city->siegeState.progress, 5);
    EXPECT_FLOAT_EQ(city->siegeState.damage, 1.5f);
    EXPECT_EQ(city->siegeState.breaches, 2);
    EXPECT_EQ(army.siege, siege);
}

// Besiegers that fell below the cover force after the siege began (men lost
// in a battle in the province) stand on in it; a save of that siege read
// back keeps them in it, where the start's test of the cover force would
// have sent them off (and a besieger with nowhere to fall back to was lost).
TEST_F(SiegeBlockTest, BesiegersBelowTheCoverForceComeBackWithTheirSiege) {
    CKVSiegeCombat& s = Besiege();
    CKVUnit& army = Army(16000);
    s.PostJoinAttacker(&army);
    army.counts[2] = 500.0f;
    ASSERT_FALSE(s.HasCoverForce());
    ASSERT_FALSE(s.IsEnded());
    const std::string text = Written(s);
    EndSiege();

    CKVCombat* loaded = Read(text);
    ASSERT_NE(loaded, nullptr) << text;
    EXPECT_FALSE(loaded->IsEnded());
    EXPECT_EQ(army.removed, 0);
    EXPECT_EQ(army.siege, loaded);
    EXPECT_TRUE(loaded->GetAttacker().units.Contains(&army));
}

// A fight read from a save is no news: started again as the file is read,
// it posts no start message to the local player, on the authority as on a
// client, while the same fight begun in the game posts one.
TEST_F(SiegeBlockTest, AFightReadFromASavePostsNoStartMessage) {
    CKVPlayer local(6);
    std::unique_ptr<CKVLandUnit> own;
    Stand(own, local, 2);
    own->counts[2] = 6000;
    own->morale = 2.0f;
    std::unique_ptr<CKVLandUnit> theirs;
    Stand(theirs, b, 2);
    theirs->counts[2] = 3000;
    theirs->morale = 2.0f;
    CKVCombat* fight = nullptr;
    const auto land = [&](CKVUnit& attacker, CKVUnit& defender) {
        fight = CreateCombat(NewDynamicID(), GetCurrentDate(), kCombatLand, 2);
        fight->PostJoinAttacker(&attacker);
        fight->PostJoinDefender(&defender);
    };
    const auto besiege = [&](CKVUnit& besieger) {
        fight = &Besiege();
        fight->PostJoinAttacker(&besieger);
    };
    const auto end = [&] {
        if (fight != nullptr && P(2).combats != nullptr && P(2).combats->Contains(fight)) P(2).RemoveCombat(fight);
        fight = nullptr;
        siege = nullptr;
    };
    struct Case {
        const char* name;
        std::int32_t message;  // the one message the fight begun in the game posts
        CKVCountry* controller;
        std::function<void()> begin;
    };
    const Case cases[] = {
        {"the local player attacks", 150, &b, [&] { land(*own, *theirs); }},
        {"the local player is attacked", 151, &b, [&] { land(Army(6000), *own); }},
        {"the local player besieges", 152, &b, [&] { besiege(*own); }},
        {"the local player's city is besieged", 153, &local, [&] { besiege(Army(6000)); }},
    };
    const auto authority = GetGameServices().isAuthority;
    for (const Case& c : cases) {
        P(2).SetController(c.controller);
        c.begin();
        ASSERT_NE(fight, nullptr) << c.name;
        ResetPostedMessages();
        fight->ExecuteOwnEvent(
            new CKVCombatEvent(_CKVEVT_COMBAT_STARTED_, fight->GetID(), fight->kind, fight->GetID(), GetCurrentDate()));
        ASSERT_EQ(GetPostedMessages().size(), 1u) << c.name;
        EXPECT_EQ(GetPostedMessages()[0].type, c.message) << c.name;
        const std::string text = Written(*fight);
        end();
        for (const bool onTheAuthority : {true, false}) {
            GetGameServices().isAuthority = onTheAuthority ? +[] { return true; } : +[] { return false; };
            ResetPostedMessages();
            fight = Read(text);
            GetGameServices().isAuthority = authority;
            ASSERT_NE(fight, nullptr) << c.name << "\n" << text;
            siege = fight->AsSiegeCombat();
            EXPECT_FALSE(fight->GetAttacker().units.IsEmpty()) << c.name << ", authority " << onTheAuthority;
            EXPECT_TRUE(GetPostedMessages().empty())
                << c.name << ", authority " << onTheAuthority << ": type " << GetPostedMessages().front().type;
            end();
        }
    }
    P(2).SetController(&b);
    P(2).units->Remove(own.get());
    P(2).units->Remove(theirs.get());
    ResetPostedMessages();
}

// A siege saved in its siege mode, days before its next siege day, comes
// back as it was: loaded and saved at once it writes the same block,
// and played on it rolls on the days, and to the state, of the siege that
// was never saved. With a siege force the besiegers joining again used to
// switch the mode anew (its first day a month on); with fewer men, as when
// they lost some since the last roll, the siege used to stay in cover and
// wrote "cover" the next time. A block without the wait (a scenario's, an
// older save's) is a siege begun that day: its siege force joining sets the
// siege mode, the first siege day a month on.
TEST_F(SiegeBlockTest, ASiegeSavedInItsSiegeModeResumesAsItWas) {
    SeedGameRandom(11);
    const auto playDays = [&](std::int32_t days) {
        std::vector<std::string> states;
        for (std::int32_t day = 0; day < days; ++day) {
            GameDate next = GetCurrentDate();
            AddDaysToDate(next, 1);
            SetCurrentDate(next);
            GetScheduler().RunReadyEvents();
            const CKVCitySiegeState& state = city->siegeState;
            const CKVUnit* garrison = siege != nullptr && !siege->IsEnded() ? Garrison() : nullptr;
            states.push_back(std::to_string(day) + ": kind " + (siege != nullptr ? std::to_string(siege->kind) : "-") +
                             " progress " + std::to_string(state.progress) + " starvation " +
                             std::to_string(state.damage) + " garrison " +
                             (garrison != nullptr ? std::to_string(garrison->GetSize()) : "-") + " draw " +
                             std::to_string(GameRandom().GetState()));
        }
        return states;
    };
    struct Case {
        const char* name;
        float besiegers;   // after the siege's first roll
        bool keepsTheWait;
    };
    for (const Case& c : {Case{"a siege force", 16000.0f, true}, Case{"fewer men since the last roll", 12000.0f, true},
                          Case{"a file without the wait", 16000.0f, false}}) {
        CKVSiegeCombat& s = Besiege();
        CKVUnit& army = Army(16000, 40);
        s.PostJoinAttacker(&army);
        Start(s);
        ASSERT_EQ(s.kind, kCombatSiege) << c.name;
        playDays(40);  // the first roll on day 30, the next on its way
        const std::vector<std::int64_t> wait = SiegeDays();
        ASSERT_EQ(wait.size(), 1u) << c.name;
        ASSERT_GT(wait[0], 1) << c.name;
        army.counts[2] = c.besiegers;
        std::string text = Written(s);
        EXPECT_NE(text.find("type = siege"), std::string::npos) << c.name << "\n" << text;
        const std::string waitEntry = "movetime = " + std::to_string(wait[0]);
        ASSERT_NE(text.find(waitEntry), std::string::npos) << c.name << "\n" << text;
        if (!c.keepsTheWait) text.replace(text.find(waitEntry), waitEntry.size(), "");
        const GameDate saved = GetCurrentDate();
        const std::uint64_t draws = GameRandom().GetState();
        const CKVCitySiegeState city0 = city->siegeState;
        const float garrison0 = Garrison()->counts[2];

        // The game that was never saved.
        const std::vector<std::string> neverSaved = playDays(c.keepsTheWait ? 70 : 30);
        EndSiege();
        GetScheduler().Clear();
        SetCurrentDate(saved);
        GameRandom().SetState(draws);
        city->siegeState = city0;
        P(2).SetController(&b);

        // The game loaded from the save.
        CKVCombat* loaded = Read(text);
        ASSERT_NE(loaded, nullptr) << c.name << "\n" << text;
        siege = loaded->AsSiegeCombat();
        ASSERT_NE(siege, nullptr) << c.name;
        EXPECT_EQ(siege->kind, kCombatSiege) << c.name;
        EXPECT_FLOAT_EQ(Garrison()->counts[2], garrison0) << c.name;
        if (c.keepsTheWait) {
            EXPECT_EQ(SiegeDays(), wait) << c.name;
            EXPECT_EQ(Written(*siege), text) << c.name << ": loaded and saved at once";
            EXPECT_EQ(playDays(70), neverSaved) << c.name;
        } else {
            EXPECT_EQ(SiegeDays(), std::vector<std::int64_t>{kFirstSiegeDayAfter}) << c.name;
        }
        EndSiege();
        GetScheduler().Clear();
        P(2).SetController(&b);
        city->siegeState = CKVCitySiegeState{};
    }
}

TEST_F(SiegeBlockTest, SavedSiegeValuesOutsideTheirRangesAreBroughtWithin) {
    CKVUnit& army = Army(16000);
    const std::string id = std::to_string(army.CKVDynamicObject::GetID().id);
    struct Case {
        const char* values;
        std::int32_t progress;
        float damage;
        std::int32_t breaches;
        const char* log;
    };
    for (const Case& c : {Case{"siege_p = 99 siege_d = 1 siege_breaches = 1", 15, 1.0f, 1, "progress 99"},
                          Case{"siege_p = 2 siege_d = -4 siege_breaches = 1", 2, 0.0f, 1, "starvation"},
                          Case{"siege_p = 2 siege_d = 99999999.0 siege_breaches = 1", 2, 100.0f, 1, "starvation"},
                          Case{"siege_p = 2 siege_d = 1 siege_breaches = 2147483647", 2, 1.0f, 1000, "breaches"}}) {
        data.StartModLog();
        CKVCombat* loaded = Read(std::string("{ type = siege province = 2 morale = { 1.0 1.0 } attackers = { id = "
                                             "{ type = 4712 id = ") + id + " } } " + c.values + " }");
        ASSERT_NE(loaded, nullptr) << c.values;
        siege = loaded->AsSiegeCombat();
        EXPECT_EQ(city->siegeState.progress, c.progress) << c.values;
        EXPECT_FLOAT_EQ(city->siegeState.damage, c.damage) << c.values;
        EXPECT_EQ(city->siegeState.breaches, c.breaches) << c.values;
        const std::string log = data.TakeModLog();
        EXPECT_NE(log.find(c.log), std::string::npos) << c.values << "\n" << log;
        EndSiege();
    }
}

}  // namespace

namespace {

// A move order for the garrison (a rebel country's monthly orders reach
// every unit it has in a province) would take it out of its siege, which
// deletes it under the order: the unit server refuses it.
TEST_F(SiegeCombatTest, AGarrisonOrderedToMarchStaysWithItsWalls) {
    CKVSiegeCombat& s = Besiege();
    CKVUnit* garrison = Garrison();
    ASSERT_NE(garrison, nullptr);
    const CKVID id = garrison->CKVDynamicObject::GetID();
    OrderUnitMove(garrison, 1, true);
    EXPECT_EQ(ResolveID(id), static_cast<CKVDynamicObject*>(garrison));
    EXPECT_EQ(Garrison(), garrison);
    EXPECT_TRUE(garrison->route.IsEmpty());
    EXPECT_EQ(garrison->siege, &s);
}

}  // namespace

namespace {

// A field battle in the besieged province with the garrison on the side its
// leader commands (a relief army beside it). The siege ends and takes the
// garrison and its leader along: the battle side forgets the garrison first
// and picks its commander from who remains, never reading the leader that
// went with the walls.
TEST_F(SiegeCombatTest, AGarrisonLeavingWithItsSiegeLeavesTheBattleItsLeaderCommanded) {
    CKVUnit& army = Army(16000);
    JoinOrStartCombat(&army, 2);
    ASSERT_NE(city->GetSiegeCombat(), nullptr);
    siege = city->GetSiegeCombat()->AsSiegeCombat();
    CKVUnit* garrison = Garrison();
    ASSERT_NE(garrison, nullptr);
    ASSERT_FALSE(garrison->leaders.IsEmpty()) << "the fortress raises its garrison with a leader";
    CKVLeader* garrisonLeader = garrison->leaders.GetHeadItem();

    std::unique_ptr<CKVLandUnit> relief;
    Stand(relief, b, 2);
    relief->counts[2] = 3000;
    relief->morale = 2.0f;
    CKVCombat* battle = CreateCombat(NewDynamicID(), GetCurrentDate(), kCombatLand, 2);
    ASSERT_NE(battle, nullptr);
    battle->PostJoinDefender(garrison);
    battle->PostJoinDefender(relief.get());
    CKVCombatant& defenders = battle->GetDefender();
    ASSERT_TRUE(defenders.units.Contains(garrison));
    defenders.commander = garrisonLeader;

    siege->End();
    EXPECT_EQ(Garrison(), nullptr);
    EXPECT_FALSE(defenders.units.Contains(garrison));
    EXPECT_TRUE(defenders.units.Contains(relief.get()));
    EXPECT_NE(defenders.GetCommander(), garrisonLeader);
    EXPECT_FALSE(defenders.IsLost()) << "the relief army still stands";

    if (P(2).combats != nullptr && P(2).combats->Contains(battle)) P(2).RemoveCombat(battle);
    P(2).units->Remove(relief.get());
}

}  // namespace
