// The foreign minister on the sample game: where its plans go and which it
// refuses, the upkeep that keeps three and none past 300 days, the console
// switch that forbids a declaration of war, and the peace offers a
// computer-run country answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/ai_decisions.h"
#include "ai/diplomat_plans.h"
#include "ai/foreign_minister.h"
#include "core/game_date.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "game/peace_offer.h"
#include "support/agent_world.h"
#include "support/scheduled_events.h"
#include "ui/console_switches.h"

namespace test {
namespace {

// Finds the king's foreign minister and picks as target the first existing country that is not the
// king's own. If the world has no computer-run country, minister stays null and the first
// assertion of each test stops it there.
class ForeignMinisterTest : public AgentWorldTest {
protected:
    ForeignMinisterTest() {
        if (ai == nullptr) return;
        minister = GetForeignMinisterOf(king);
        for (std::int32_t index : game.Countries())
            if (index != ai->GetIndex() && GetCountryByIndex(index) != nullptr) {
                target = index;
                break;
            }
        // No diplomat waits at the king: the plans keep waiting.
        ai->diplomats = 0.0f;
        // The king holds a count of his own beside the country's, so both must be emptied;
        // otherwise a plan could be given a diplomat and leave the list a test is about to
        // compare.
        king->TakeDiplomats(king->GetDiplomats());
    }
    ~ForeignMinisterTest() override {
        // The switches and the scheduler are reached through global functions and outlive the
        // fixture, so a forbidden war or a queued peace answer would otherwise carry over into the
        // next test.
        ClearConsoleSwitches();
        GetScheduler().DropInputEvents();
    }

    // The probe is allocated here and passes to the minister with AddPlan, which deletes a plan it
    // refuses; a test must not use the pointer after a refusal.
    DiplomatPlanProbe* Probe(std::int32_t type, float priority) {
        auto* plan = new DiplomatPlanProbe(king, type);
        plan->SetTarget(minister, target);
        plan->SetPriority(priority);
        return plan;
    }
    // Gives the plan types in list order, so a comparison checks the order as well as the content.
    // Children that are not plans are passed over.
    std::vector<std::int32_t> Types() const {
        std::vector<std::int32_t> types;
        minister->GetChildList().ForEach([&](CAIAgent* a) {
            if (const CAIPlan* p = a != nullptr ? a->AsPlan() : nullptr) types.push_back(p->GetPlanType());
        });
        return types;
    }

    CAIForeignMinister* minister = nullptr;
    std::int32_t target = 0;
};

TEST_F(ForeignMinisterTest, TheKingMakesItLastAndItsFirstThinkIsWithinSixDays) {
    ASSERT_NE(minister, nullptr);
    EXPECT_TRUE(minister->IsActive());
    EXPECT_EQ(king->GetChildList().GetTail()->item, minister) << "the last minister made";
    // Records that a waiting tick was found at all; without it the date check in the loop could
    // pass by never running.
    bool tick = false;
    for (const WaitingEvent& e : WaitingEvents())
        if (e.type == _CKVEVT_AI_TICK_ && e.target == minister->GetID()) {
            tick = true;
            GameDate latest = GetCurrentDate();
            // Six days is the longest delay ForeignFirstThinkDelay gives in its own test.
            AddDaysToDate(latest, 6);
            EXPECT_TRUE(IsDateOnOrBefore(e.date, latest));
        }
    EXPECT_TRUE(tick);
}

TEST_F(ForeignMinisterTest, ASecondInsultBelowFiftyIsDeletedWhileASecondDeclarationIsKept) {
    ASSERT_NE(minister, nullptr);
    EXPECT_TRUE(minister->AddPlan(Probe(kPlanInsult, 40.0f)));
    // The new insult is refused although its 45 is above the waiting 40: the plan already listed
    // wins, whatever the order of priorities.
    EXPECT_FALSE(minister->AddPlan(Probe(kPlanInsult, 45.0f)));
    EXPECT_TRUE(minister->AddPlan(Probe(kPlanDeclareWar, 250.0f)));
    EXPECT_TRUE(minister->AddPlan(Probe(kPlanDeclareWar, 250.0f)));
    // The list runs from the highest priority down, so the declarations at 250 stand before the
    // insult that was added first.
    EXPECT_EQ(Types(), (std::vector<std::int32_t>{kPlanDeclareWar, kPlanDeclareWar, kPlanInsult}));
    EXPECT_EQ(minister->GetPlansRefused(), 1);
}

TEST_F(ForeignMinisterTest, AFourthPlanMakesTheFirstListedGoAtTheUpkeep) {
    ASSERT_NE(minister, nullptr);
    // Four different types, so none is refused as a duplicate, with falling priorities, so the
    // list keeps the order in which they are added.
    minister->AddPlan(Probe(kPlanWarning, 40.0f));
    minister->AddPlan(Probe(kPlanInsult, 30.0f));
    minister->AddPlan(Probe(kPlanGuarantee, 20.0f));
    minister->AddPlan(Probe(kPlanOfferAlliance, 10.0f));
    // AddPlan takes a fourth plan without complaint; the limit of three is applied only in
    // KeepPlans.
    ASSERT_EQ(Types().size(), 4u);
    const std::int32_t alive = GetLiveAgentCount();
    // The plan that goes is the head of the list, here the warning at 40, which is also the one of
    // highest priority.
    minister->KeepPlans();
    EXPECT_EQ(Types(), (std::vector<std::int32_t>{kPlanInsult, kPlanGuarantee, kPlanOfferAlliance}));
    EXPECT_EQ(GetLiveAgentCount(), alive - 1) << "the first listed is deleted";
}

TEST_F(ForeignMinisterTest, APlanOf301DaysIsCancelledAndOneOf300Kept) {
    ASSERT_NE(minister, nullptr);
    DiplomatPlanProbe* old = Probe(kPlanInsult, 40.0f);
    DiplomatPlanProbe* young = Probe(kPlanWarning, 30.0f);
    minister->AddPlan(old);
    minister->AddPlan(young);
    GameDate start = GetCurrentDate();
    // The same date serves both plans: 301 days back for the old one, then one day forward, 300
    // days back, for the young one. The two sit on either side of the limit.
    AddDaysToDate(start, -301);
    old->SetStartDate(start);
    AddDaysToDate(start, 1);
    young->SetStartDate(start);
    minister->KeepPlans();
    EXPECT_TRUE(old->IsCancelled());
    EXPECT_FALSE(young->IsCancelled());
    // The plan over age is taken off the list as well as marked cancelled.
    EXPECT_EQ(Types(), (std::vector<std::int32_t>{kPlanWarning}));
}

TEST_F(ForeignMinisterTest, NoDeclarationUnderTheSwitchNeitherByTheThinkNorByAReaction) {
    ASSERT_NE(minister, nullptr);
    SetConsoleSwitch(kSwitchAINeverDeclaresWar, true);
    // Both forms of the call are refused directly, before the longer way through thinks and a
    // reaction is tried.
    EXPECT_FALSE(minister->DeclareWarOn(target));
    EXPECT_FALSE(minister->DeclareWarOn(target, 3));
    // The war target, an eager one: a reaction finds the war wanted, and
    // still declares nothing.
    for (int i = 0; i < 5; ++i) minister->Think(1);
    // A war target of 0 means none was chosen; the fixture's target then stands in, so the notice
    // names an existing country.
    minister->OnTwoCountryNotice(ai, GetCountryByIndex(minister->GetWarTarget() != 0 ? minister->GetWarTarget() : target));
    for (const std::int32_t type : Types()) EXPECT_NE(type, kPlanDeclareWar);
    SetConsoleSwitch(kSwitchAINeverDeclaresWar, false);
    // The same call succeeds once the switch is off, which shows that the switch alone caused the
    // refusals above.
    EXPECT_TRUE(minister->DeclareWarOn(target));
    EXPECT_EQ(Types().front(), kPlanDeclareWar);
}

TEST_F(ForeignMinisterTest, TheWarDecisionReadInPartsIsTheOneOfAllItsFacts) {
    ASSERT_NE(minister, nullptr);
    // Toward every country (most are refused at an early step), and again
    // after some thinks have changed the minister's plans.
    const auto compare = [&](const char* when) {
        // Country 0 is never wanted, and the && keeps its facts from being read. For the others,
        // the answer reached part by part must equal the one from all facts read at once.
        for (std::int32_t b = 0; b < GetDiplomacyCount(); ++b)
            EXPECT_EQ(minister->IsWarWanted(b), b > 0 && DecideWarWanted(minister->ReadWarWanted(b)).wanted)
                << when << ", country " << b;
    };
    compare("at the start");
    for (int i = 0; i < 3; ++i) minister->Think(1);
    compare("after three thinks");
}

TEST_F(ForeignMinisterTest, APeaceOfferIsAnsweredAtTheNextFrameOnlyWithARunningKing) {
    ASSERT_NE(minister, nullptr);
    // An offer of the target that no war backs: judged (and declined) all
    // the same, the answer queued as the next frame's input.
    CKVPeaceOffer offer(NewDynamicID());
    offer.from = target;
    offer.to = ai->GetIndex();
    // The world may already have decisions waiting, so the test compares with this count and not
    // with 0.
    const std::int32_t before = CountWaitingAIDecisions();
    CKVPeaceOfferEvent event(_CKVEVT_OFFER_PEACE_, ai->GetID(), offer.GetIdentity(), target);
    ai->OnOfferPeace(&event);
    EXPECT_EQ(offer.offered, 1) << "the base bookkeeping";
    EXPECT_EQ(CountWaitingAIDecisions(), before + 1);
    // The second call separates two effects: the offer is still counted, from 1 to 2, but no
    // further answer is queued.
    king->Stop();
    ai->OnOfferPeace(&event);
    EXPECT_EQ(offer.offered, 2);
    EXPECT_EQ(CountWaitingAIDecisions(), before + 1) << "an inactive king answers nothing";
}

TEST_F(ForeignMinisterTest, TradeIsWeighedAgainForEveryCountryThatTheOwnRestrictionsOrARecordRefuse) {
    ASSERT_NE(minister, nullptr);
    CKVDipRelation& record = ai->diplomacy->relationrecords[target];
    struct Case {
        const char* name;
        std::uint8_t restrictions;
        std::uint8_t refused;
        std::uint8_t atWar;
        bool weighed;
    };
    // A country is weighed again when the own restrictions or its record refuse the trade and
    // there is no war with it. With trade open there is nothing to reconsider.
    const Case cases[] = {
        {"trade open", 0, 0, 0, false},
        {"the record refuses", 0, 1, 0, true},
        {"global restrictions", 1, 0, 0, true},
        {"both", 1, 1, 0, true},
        {"restricted but at war", 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        // Each row writes all three facts, so nothing is left over from the row before.
        ai->traderestrictions = c.restrictions;
        record.refusetrade = c.refused;
        record.SetAtWar(c.atWar != 0);
        EXPECT_EQ(minister->MayAllowTradeWith(target), c.weighed) << c.name;
    }
    // Restrictions are on again, which alone would give true for another country; the refusal that
    // follows is therefore due to the own index.
    ai->traderestrictions = 1;
    record.SetAtWar(false);
    EXPECT_FALSE(minister->MayAllowTradeWith(ai->GetIndex())) << "never the own country";
    ai->traderestrictions = 0;
    record.refusetrade = 0;
}

}  // namespace
}  // namespace test
