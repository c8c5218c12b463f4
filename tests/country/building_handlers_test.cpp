// The smaller executed events of a country: province lists, improvements,
// investments, switches and policy changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/scheduler.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/policy.h"
#include "economy_fixture.h"
#include "technology_levels.h"
#include "ui/player.h"
#include "world/country_technology.h"

namespace {

// Feeds hand-built events straight into a country's HandleEvent and compares what the country, its
// city, the scheduler and the posted messages hold afterwards. Each test makes its countries
// through the fixture, sets the starting state by hand, sends events and reads the state back.
// Table-driven tests reset what their rows share, such as the countries, the boost date or the
// posted messages, so that one row cannot satisfy the next.
class BuildingHandlersTest : public test::EconomyTest {
protected:
    // Runs after each test, also those that set up no technology levels, so the tables must be
    // freeable at that point too. They go before the base fixture is torn down.
    void TearDown() override {
        FreeTechnologyTables();
        test::EconomyTest::TearDown();
    }

    // The event is addressed to the same country that handles it. An event that changes nothing,
    // such as a second core on a province, is still answered with kEventTaken, so only the lists
    // show what happened.
    int Prov(CKVCountry& k, std::uint16_t type, std::int32_t province) {
        CKVProvEvent event(type, k.GetID(), province);
        return k.HandleEvent(&event);
    }

    static std::vector<std::int32_t> Items(const CList<std::int32_t>& list) {
        std::vector<std::int32_t> out;
        for (auto* node = list.GetHead(); node != nullptr; node = node->next) out.push_back(node->item);
        return out;
    }
};

TEST_F(BuildingHandlersTest, AProvinceSitsInOneListWithCoresBeforeClaimsBeforeCasusBelli) {
    using V = std::vector<std::int32_t>;
    // Province 9 is the one being moved and 4 a bystander that must stay. The removal rows start
    // with 9 in all three lists to show how far each removal reaches: losing the core clears 9
    // from all three, losing the claim spares the core, and losing the casus belli touches only
    // its own list. In the claim-on-a-core row no claim is added, yet the casus belli still goes.
    const struct {
        const char* what;
        V cores, claims, cbs;
        std::uint16_t type;
        V coresAfter, claimsAfter, cbsAfter;
    } cases[] = {
        {"core over claim and cb", {}, {9}, {9}, _CKVEVT_ADD_NATIONAL_CORE_, {9}, {}, {}},
        {"core twice", {9}, {}, {}, _CKVEVT_ADD_NATIONAL_CORE_, {9}, {}, {}},
        {"claim on a core", {9}, {}, {9}, _CKVEVT_ADD_CLAIM_, {9}, {}, {}},
        {"claim over cb", {}, {}, {9}, _CKVEVT_ADD_CLAIM_, {}, {9}, {}},
        {"claim twice", {}, {9}, {}, _CKVEVT_ADD_CLAIM_, {}, {9}, {}},
        {"cb on a claim", {}, {9}, {}, _CKVEVT_ADD_CB_PROVINCE_, {}, {9}, {}},
        {"cb on a core", {9}, {}, {}, _CKVEVT_ADD_CB_PROVINCE_, {9}, {}, {}},
        {"cb", {4}, {}, {}, _CKVEVT_ADD_CB_PROVINCE_, {4}, {}, {9}},
        {"remove core", {9, 4}, {9}, {9}, _CKVEVT_REMOVE_CORE_, {4}, {}, {}},
        {"remove claim", {9}, {9}, {9}, _CKVEVT_REMOVE_CLAIM_, {9}, {}, {}},
        {"remove cb", {9}, {9}, {9}, _CKVEVT_REMOVE_CB_PROVINCE_, {9}, {9}, {}},
    };
    for (const auto& c : cases) {
        CKVCountry& k = Make(1);
        for (const std::int32_t p : c.cores) k.nationalprovinces.AddTail(p);
        for (const std::int32_t p : c.claims) k.claimedprovinces.AddTail(p);
        for (const std::int32_t p : c.cbs) k.casusbelliprovinces.AddTail(p);
        EXPECT_EQ(Prov(k, c.type, 9), kEventTaken);
        EXPECT_EQ(Items(k.nationalprovinces), c.coresAfter) << c.what;
        EXPECT_EQ(Items(k.claimedprovinces), c.claimsAfter) << c.what;
        EXPECT_EQ(Items(k.casusbelliprovinces), c.cbsAfter) << c.what;
        countries.clear();
    }
    // A province id outside the map is refused.
    CKVCountry& k = Make(1);
    for (const std::int32_t bad : {-1, kLastProvinceId + 1, 1 << 30}) {
        Prov(k, _CKVEVT_ADD_NATIONAL_CORE_, bad);
        Prov(k, _CKVEVT_ADD_CB_PROVINCE_, bad);
    }
    EXPECT_TRUE(k.nationalprovinces.IsEmpty());
    EXPECT_TRUE(k.casusbelliprovinces.IsEmpty());
}

TEST_F(BuildingHandlersTest, PolicyValuesAreClampedAndOnlyAConditionalChangeWaits) {
    CKVCountry& k = Make(1);
    GameDate next = GetCurrentDate();
    AddMonthsToDate(next, 12);
    // The first row sends 12 to slider 2 as a conditional change: it is stored as 10 and the boost
    // date moves twelve months ahead. The second sends -1 to slider 3 unconditionally: it is
    // stored as 0 and the date stays.
    const struct {
        std::int32_t slider, value;
        std::uint8_t unconditional;
        std::int32_t stored;
        bool waits;
    } cases[] = {{2, 12, 0, 10, true}, {3, -1, 1, 0, false}, {7, 4, 1, 4, false}, {0, 6, 0, 6, true}};
    for (const auto& c : cases) {
        // The country is shared by the rows, so the date set by one conditional change must be
        // wiped, or the next unconditional row would seem to wait as well.
        k.policy->SetBoostDate(GameDate{});
        CKVPolicyEvent event(_CKVEVT_EXEC_CHANGE_POLICY_, k.GetID(), c.slider, c.value, 1, c.unconditional);
        EXPECT_EQ(k.HandleEvent(&event), kEventTaken);
        EXPECT_EQ(k.policy->sliders[c.slider], c.stored) << c.slider;
        EXPECT_EQ(k.policy->GetBoostDate() == next, c.waits) << c.slider;
    }
    // A slider outside the eight changes nothing.
    for (const std::int32_t slider : {-1, 8, 1000}) {
        CKVPolicyEvent event(_CKVEVT_EXEC_CHANGE_POLICY_, k.GetID(), slider, 3, 1, 0);
        EXPECT_EQ(k.HandleEvent(&event), kEventTaken);
    }
    // Sliders 0 and 7 lie next to the refused -1 and 8. They keep 6 and 4 from the table; had a
    // bad index been clamped to the nearest slider, the value 3 would show here.
    EXPECT_EQ(k.policy->sliders[0], 6);
    EXPECT_EQ(k.policy->sliders[7], 4);
}

TEST_F(BuildingHandlersTest, SwitchesAndInvestmentsMoveTheirOwnValuesOnly) {
    test::UseThreeTechnologyLevels(data);
    CKVCountry& k = Make(1);
    // Two switches in a row change nothing.
    CKVGenericEvent flip(_CKVEVT_TRADE_RESTRICTIONS_, k.GetID());
    // The same event is sent twice and carries no wanted state, so the handler has to turn the
    // current value over: 0 to 1, then 1 to 0.
    k.HandleEvent(&flip);
    EXPECT_EQ(k.traderestrictions, 1);
    k.HandleEvent(&flip);
    EXPECT_EQ(k.traderestrictions, 0);

    // Efficiency investments are truncated toward zero; no number is refused.
    const float infra = k.GetTechnology().infra.GetInvestment();
    const float trade = k.GetTechnology().trade.GetInvestment();
    CKVEfficiencyEvent pe(_CKVEVT_CHANGE_PE_, k.GetID());
    pe.GetRecord().value = 30.9f;
    k.HandleEvent(&pe);
    // A NaN must add nothing. Added as it is, it would turn the whole investment into NaN, and the
    // comparison with infra + 30 would fail.
    pe.GetRecord().value = std::numeric_limits<float>::quiet_NaN();
    k.HandleEvent(&pe);
    CKVEfficiencyEvent te(_CKVEVT_CHANGE_TE_, k.GetID());
    te.GetRecord().value = 12.7f;
    k.HandleEvent(&te);
    EXPECT_FLOAT_EQ(k.GetTechnology().infra.GetInvestment(), infra + 30.0f);
    EXPECT_FLOAT_EQ(k.GetTechnology().trade.GetInvestment(), trade + 12.0f);

    const float land = k.GetTechnology().land.GetInvestment();
    CKVIntEvent invest(_CKVEVT_INVEST_LAND_, k.GetID(), 40);
    k.HandleEvent(&invest);
    EXPECT_FLOAT_EQ(k.GetTechnology().land.GetInvestment(), land + 40.0f);
}

TEST_F(BuildingHandlersTest, ImprovementsAreFinishedAndLostInTheirCityOnly) {
    CKVCountry& k = Make(1);
    Own(k, 12);
    CKVCity& city = Found(k, 12, 1000.0f);
    const auto send = [&](std::uint16_t type, std::int32_t province, std::int32_t kind) {
        CKVImprovementEvent event(type, k.GetID(), province, kind, kNullID, 1);
        EXPECT_EQ(k.HandleEvent(&event), kEventTaken);
    };
    send(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, 12, CKVCity::kCourthouse);
    send(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, 12, CKVCity::kShipyard);
    EXPECT_EQ(city.improvements[CKVCity::kCourthouse], 1);
    EXPECT_EQ(city.improvements[CKVCity::kShipyard], 1);
    send(_CKVEVT_LOSE_BUILDING_, 12, CKVCity::kShipyard);
    EXPECT_EQ(city.improvements[CKVCity::kShipyard], 0);
    EXPECT_EQ(city.improvements[CKVCity::kCourthouse], 1);
    // A kind outside 0..4, a province without a city or outside the map is
    // ignored.
    send(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, 12, 5);
    send(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, 12, -1);
    send(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, 13, CKVCity::kBarrack);
    // The city in 12 does have a courthouse, so a loss that strayed from the bad province id to
    // this city would show in the last check.
    send(_CKVEVT_LOSE_BUILDING_, 99999, CKVCity::kCourthouse);
    EXPECT_EQ(city.improvements[CKVCity::kBarrack], 0);
    EXPECT_EQ(city.improvements[CKVCity::kCourthouse], 1);
}

TEST_F(BuildingHandlersTest, AnImprovementIsPaidAtTheStartAndFinishedAtItsEndDate) {
    CKVCountry& k = Make(1);
    Own(k, 12);
    CKVCity& city = Found(k, 12, 1000.0f);
    // The sum charged depends on the state of the country, so inflation, shipyard count and
    // treasury are fixed to get an exact result: 5000 - 1100 leaves 3900.
    k.inflation = 0.0f;
    k.shipyardcount = 1;
    k.treasury = 5000.0f;
    const CKVID construction{4712, 31};
    CKVImprovementEvent start(_CKVEVT_EXEC_START_BUILD_IMPROVEMENT_, k.GetID(), 12, CKVCity::kShipyard, construction, 1);
    EXPECT_EQ(k.HandleEvent(&start), kEventTaken);
    EXPECT_FLOAT_EQ(k.treasury, 5000.0f - 1100.0f);  // price + one shipyard's addition
    EXPECT_FLOAT_EQ(k.ledger->thisMonthExpenses[kExpenseCity], 1100.0f);
    EXPECT_FLOAT_EQ(k.ledger->thisYearExpenses[kExpenseCity], 1100.0f);
    GameDate end = GetCurrentDate();
    AddMonthsToDate(end, 36);
    EXPECT_EQ(city.dateCompleted, end);
    EXPECT_EQ(city.running, CKVCity::kShipyard);
    std::int32_t finishes = 0;
    // Other kinds of event may be queued, so they are passed over. The count kept outside the
    // callback is needed because the checks inside would pass silently if no finish event were
    // found.
    GetScheduler().ForEachEvent([&](CKVEvent* event) {
        if (event->GetType() != _CKVEVT_FINISH_BUILD_IMPROVEMENT_) return;
        ++finishes;
        EXPECT_EQ(event->GetTarget(), k.GetID());
        CKVImprovementEventData data;
        ReadEventAs(*event, data);
        EXPECT_EQ(data.province, 12);
        EXPECT_EQ(data.construction, construction);
    });
    EXPECT_EQ(finishes, 1);
    GetScheduler().Clear();

    // No city, or no improvement kind: nothing is paid.
    for (const auto& [province, kind] : {std::pair{13, 0}, std::pair{12, 5}, std::pair{-4, 1}}) {
        // Province 13 has no city, kind 5 lies past the last kind and -4 is off the map. A start
        // that went through would cost money, so the unchanged treasury shows the refusal.
        CKVImprovementEvent bad(_CKVEVT_EXEC_START_BUILD_IMPROVEMENT_, k.GetID(), province, kind, construction, 1);
        k.HandleEvent(&bad);
    }
    EXPECT_FLOAT_EQ(k.treasury, 3900.0f);
}

TEST_F(BuildingHandlersTest, TheLendingPlayerHearsTheBorrowersAnswer) {
    CKVCountry& lender = Make<CKVPlayer>(1);
    CKVCountry& borrower = Make(2);
    borrower.capital = 44;
    // A message of 0 in a row means none is expected: country 3 has not been made here, and 4000
    // names none either.
    const struct {
        std::uint16_t type;
        std::int32_t country;
        std::int32_t message;
    } cases[] = {{_CKVEVT_ACCEPTLOANMSG_, 2, 48}, {_CKVEVT_DECLINELOANMSG_, 2, 49},
                 {_CKVEVT_ACCEPTLOANMSG_, 3, 0}, {_CKVEVT_DECLINELOANMSG_, 4000, 0}};
    for (const auto& c : cases) {
        ResetPostedMessages();
        CKVCountryEvent event(c.type, lender.GetID(), c.country);
        EXPECT_EQ(lender.HandleEvent(&event), kEventTaken);
        if (c.message == 0) {
            EXPECT_TRUE(GetPostedMessages().empty()) << c.country;
            continue;
        }
        ASSERT_EQ(GetPostedMessages().size(), 1u);
        EXPECT_EQ(GetPostedMessages()[0].type, c.message);
        EXPECT_EQ(GetPostedMessages()[0].texts, (std::vector<std::string>{"BBB"}));
        EXPECT_EQ(GetPostedMessages()[0].province, 44);
    }
    // A lender that is not the local player hears nothing.
    ResetPostedMessages();
    // The roles are swapped: country 2 was made as a plain country, so the same kind of answer,
    // naming the existing country 1, posts nothing.
    CKVCountryEvent event(_CKVEVT_ACCEPTLOANMSG_, borrower.GetID(), 1);
    borrower.HandleEvent(&event);
    EXPECT_TRUE(GetPostedMessages().empty());
}

}  // namespace
