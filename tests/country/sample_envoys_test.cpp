// A country of the sample game sends a colonist, a trader and a missionary
// and the days run to each outcome: the province, the pools and the ledger
// end as the journeys' rules say, whichever way each roll went.
#include <gtest/gtest.h>

#include <cmath>

#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "military/server.h"
#include "shell/route_setup.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/cot.h"
#include "world/owner_area.h"
#include "world/trading_post.h"

namespace {

class SampleEnvoysTest : public test::SampleGameTest {
protected:
    SampleEnvoysTest() {
        ConnectEventRoutes();
        SeedGameRandom(4242);
    }
    ~SampleEnvoysTest() override {
        GetScheduler().Clear();
        // The new settlements' owner areas (the game's own teardown frees
        // them; the fixture's game never started).
        DestroyOwnerAreas();
        ResetEventRoutes();
    }

    // Runs the scheduler day by day up to and including the date.
    static void RunUntil(const GameDate& last) {
        GameDate day = GetCurrentDate();
        while (!IsDateBefore(last, day)) {
            SetCurrentDate(day);
            GetScheduler().RunReadyEvents();
            AddDaysToDate(day, 1);
        }
    }

    // The first province the test answers yes for, 0 for none.
    template <typename Test>
    static std::int32_t First(Test test, std::int32_t except = 0) {
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id)
            if (id != except && test(id)) return id;
        return 0;
    }

    static bool HasMarker(std::int32_t province, std::int32_t kind) {
        for (auto* node = GetProvince(province)->constructions->GetHead(); node != nullptr; node = node->next)
            if (node->item->kind == kind) return true;
        return false;
    }
};

TEST_F(SampleEnvoysTest, ColonistTraderAndMissionaryReachTheirOutcomes) {
    // The first country that has somewhere to send each envoy.
    CKVCountry* c = nullptr;
    std::int32_t colony = 0, post = 0, mission = 0;
    for (const std::int32_t index : game.Countries()) {
        CKVCountry* candidate = GetCountryByIndex(index);
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id) GetProvince(id)->Discover(index);
        candidate->colonists = 4.0f;
        candidate->missionaries = 2.0f;
        candidate->treasury = 20000.0f;
        // A new colony in land nobody holds, a trading post elsewhere, a
        // mission to a third province.
        colony = First([&](std::int32_t id) {
            return GetProvince(id)->GetOwner() == nullptr && candidate->CanSendColonist(id);
        });
        post = First([&](std::int32_t id) { return candidate->CanSendTrader(id); }, colony);
        mission = First([&](std::int32_t id) {
            return id != post && candidate->MaySendMissionary(id);
        }, colony);
        if (colony != 0 && post != 0 && mission != 0) {
            c = candidate;
            break;
        }
    }
    ASSERT_NE(c, nullptr) << "no sample country can send all three envoys";
    const std::int32_t faithBefore = GetProvince(mission)->GetReligion();

    c->SendColonist(colony);
    c->SendTrader(post);
    c->SendMissionary(mission);
    EXPECT_FLOAT_EQ(c->colonists, 2.0f) << "a trader takes a colonist too";
    EXPECT_FLOAT_EQ(c->missionaries, 1.0f);
    EXPECT_EQ(c->lastenvoydate, GetCurrentDate());
    const CLedger& books = *c->ledger;
    EXPECT_GT(books.thisMonthExpenses[kExpenseColonists], 0.0f);
    EXPECT_GT(books.thisMonthExpenses[kExpenseTraders], 0.0f);
    EXPECT_GT(books.thisMonthExpenses[kExpenseMissionaries], 0.0f);
    EXPECT_TRUE(HasMarker(colony, kConstructionColony));
    EXPECT_TRUE(HasMarker(post, kConstructionTradingPost));
    EXPECT_TRUE(HasMarker(mission, kConstructionMissionary));

    GameDate last = GetCurrentDate();
    AddMonthsToDate(last, 12 * 16);  // the missionary's years are the longest
    RunUntil(last);

    EXPECT_FALSE(HasMarker(colony, kConstructionColony)) << "the markers expire at the arrival";
    EXPECT_FALSE(HasMarker(post, kConstructionTradingPost));
    EXPECT_FALSE(HasMarker(mission, kConstructionMissionary));

    // The colonist founded a colony of 150 of the country's faith, or failed.
    EXPECT_EQ(c->colonialattempts, 1);
    const CProvince& p = *GetProvince(colony);
    if (p.GetOwner() == c) {
        ASSERT_TRUE(p.HasCity());
        EXPECT_FALSE(p.GetCity()->IsFullCity());
        EXPECT_EQ(p.GetReligion(), c->GetReligion());
        EXPECT_EQ(p.GetController(), c);
        EXPECT_TRUE(c->cities.Contains(p.GetCity()));
    } else {
        EXPECT_FALSE(p.HasCity());
    }
    // The trader raised a post of level 1, or failed.
    const CProvince& q = *GetProvince(post);
    if (q.GetOwner() == c) {
        ASSERT_NE(q.GetTradingPost(), nullptr);
        EXPECT_FLOAT_EQ(q.GetTradingPost()->GetLevel(), 1.0f);
    }
    // The pool never left its bounds, whatever came back.
    EXPECT_GE(c->colonists, 2.0f);
    // The missionary converted the province or left it as it was.
    const std::int32_t faithAfter = GetProvince(mission)->GetReligion();
    EXPECT_TRUE(faithAfter == faithBefore || faithAfter == c->GetReligion());
}

}  // namespace

namespace {

// A merchant of the sample game: the sender takes it from the pool and asks
// the domestic server, whose answer (the same event, now to the country)
// books the journey; the days run to the placement.
TEST_F(SampleEnvoysTest, AMerchantTravelsToItsCentreAndIsPlacedOrFails) {
    CKVServer router;
    CKVCountry* c = nullptr;
    std::int32_t target = 0;
    for (const std::int32_t index : game.Countries()) {
        CKVCountry* candidate = GetCountryByIndex(index);
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id) GetProvince(id)->Discover(index);
        candidate->merchants = 3.0f;
        candidate->treasury = 20000.0f;
        target = First([&](std::int32_t id) { return candidate->CanSendMerchant(id); });
        if (target != 0) {
            c = candidate;
            break;
        }
    }
    ASSERT_NE(c, nullptr) << "no sample country may send a merchant";
    CKVCOT& centre = *GetProvince(target)->GetCOT();
    const CKVCOTMerchant* before = centre.FindMerchant(c->GetIndex());
    const float levelBefore = before != nullptr ? before->GetLevel() : 0.0f;
    const float price = c->GetMerchantCost(centre.GetLocation());

    c->SendMerchant(target);
    EXPECT_FLOAT_EQ(c->merchants, 2.0f) << "the merchant leaves its pool at once";
    EXPECT_FLOAT_EQ(c->ledger->thisMonthExpenses[kExpenseMerchants], std::trunc(price));
    ASSERT_NE(centre.FindMerchant(c->GetIndex()), nullptr);
    ASSERT_EQ(centre.FindMerchant(c->GetIndex())->enroute.GetCount(), 1);
    GameDate month = GetCurrentDate();
    AddMonthsToDate(month, 1);
    EXPECT_EQ(centre.FindMerchant(c->GetIndex())->enroute.GetHeadItem()->date, month);

    RunUntil(month);
    const CKVCOTMerchant* after = centre.FindMerchant(c->GetIndex());
    const float levelAfter = after != nullptr ? after->GetLevel() : 0.0f;
    EXPECT_TRUE(levelAfter == levelBefore || levelAfter == levelBefore + 1.0f) << levelBefore << " " << levelAfter;
    if (after != nullptr) {
        EXPECT_EQ(after->enroute.GetCount(), 0);
    }
    std::int32_t levels = 0;
    for (auto* node = centre.merchants.GetHead(); node != nullptr; node = node->next)
        levels += static_cast<std::int32_t>(node->item->GetLevel());
    EXPECT_EQ(centre.total_levels, levels);
}

}  // namespace
