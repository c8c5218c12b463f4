// A province's month and the events addressed to it: natives rising,
// weather, trade and production income, claims becoming cores, looting,
// the natives picture, combats, units arriving, and what peers may send.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/ledger.h"
#include "military/combat.h"
#include "province_rules_fixture.h"
#include "support/scheduled_events.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/owner_area.h"
#include "world/port.h"
#include "world/trading_post.h"

namespace {

// Runs a province's monthly update, weather and event handling directly and checks the outcome in
// the province, its countries' ledgers and the scheduler. The constructor makes country 10 the
// owner of province 1, and each test adds the city, goods, rivals or units it needs. Results often
// appear as events: first waiting in the scheduler, then, once run, in its outgoing queue.
// Scheduler, identity registries, game services and provinces are shared beyond a test, so the
// destructor clears or restores them.
class ProvinceMonthTest : public test::ProvinceRulesTest {
protected:
    ProvinceMonthTest() {
        InitIdentityRegistries(kNullID);
        me = Country(10);
        home = Land(1, me, 6);
    }
    ~ProvinceMonthTest() override {
        DestroyOwnerAreas();
        // Covers ids 0 to 39. A test that puts a combat or trading post in a province with a
        // higher id has to remove it itself.
        for (std::int32_t id = 0; id < 40; ++id) {
            CProvince* p = P(id);
            delete p->combats;
            p->combats = nullptr;
            if (CKVTradingPost* post = p->GetTradingPost()) {
                // The post is unlinked before it is deleted, so the province is not left pointing
                // at freed memory.
                p->SetTradingPost(nullptr);
                delete post;
            }
        }
        GetScheduler().Clear();
        // Tests replace isAuthority and scenario; without this the replacements would stay in
        // force for whatever runs next.
        GetGameServices() = saved_;
        FreeIdentityRegistries();
    }

    // The risings waiting for the natives server.
    static std::size_t Risings() {
        std::size_t n = 0;
        GetScheduler().ForEachEvent([&](CKVEvent* e) {
            n += e->GetType() == _CKVEVT_REQUEST_NATIVE_ATTACK_ && e->GetTarget() == kNativesServerID ? 1 : 0;
        });
        return n;
    }

    // Waiting and Outgoing together tell a queued event from a sent one. Waiting counts events
    // still in the scheduler that are flagged for sending; Outgoing counts those already handed to
    // the network queue.
    static std::int32_t Waiting(std::int32_t type) {
        std::int32_t n = 0;
        GetScheduler().ForEachEvent([&](CKVEvent* e) { n += e->GetType() == type && e->GetSendFlag() ? 1 : 0; });
        return n;
    }
    static std::int32_t Outgoing(std::int32_t type) {
        std::int32_t n = 0;
        GetScheduler().GetOutgoingEvents().ForEach([&](CKVNetEvent* e) { n += e->GetType() == type ? 1 : 0; });
        return n;
    }
    // A generator state whose next draw gives |x mod 1000| == r.
    static std::uint64_t StateDrawing(std::int64_t r) {
        // Tries the states 1, 2, 3 and so on until one fits. The remainder of a negative draw is
        // negative in C++, hence the absolute value: a draw of -1007 counts as 7. r must lie
        // within 0 to 999, or the search finds nothing.
        for (std::uint64_t s = 1;; ++s)
            if (std::llabs(static_cast<std::int64_t>(StepRandom(s)) % 1000) == r) return s;
    }
    // A siege in the province whose besieging side holds the unit.
    CKVCombat* Siege(std::int32_t id, CKVUnit& besieger) {
        CKVCombat* siege = CreateCombat(NewDynamicID(), GetCurrentDate(), 4, id);
        // The combat stores the caller's pointer, so the unit must outlive it. A test using a
        // local unit has to delete the combat before it returns, because the fixture's destructor
        // runs later.
        siege->sides[0].units.AddTail(&besieger);
        return siege;
    }

    CKVCountry* me = nullptr;
    CProvince* home = nullptr;
    // Initialised before the constructor's body runs but after the base fixture's constructor, so
    // the copy includes whatever services the base has put in place.
    GameServices saved_ = GetGameServices();
};

TEST_F(ProvinceMonthTest, NativesRiseWithAChanceInAThousandThatTheSettlementSets) {
    struct Case {
        const char* name;
        std::int32_t tolerance;
        float ferocity;
        bool city;          // else a trading post
        std::int32_t chance;  // s in 1000; 0: nothing is drawn
    };
    const Case cases[] = {
        {"tolerance 4, ferocity 0.9, a city", 4, 0.9f, true, 1},
        {"the same with a trading post", 4, 0.9f, false, 0},
        {"tolerance 10, ferocity 3, a city", 10, 3.0f, true, 49},
        {"calm natives", 0, 0.0f, true, 0},
    };
    me->capital = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProvince* p = Land(2, me);
        // The maximum goes first because SetNatives cuts its number down to it.
        p->SetMaxNatives(50);
        p->SetNatives(20);
        p->SetTolerance(c.tolerance);
        p->SetFerocity(c.ferocity);
        // Made in every round, but handed over just in the trading post case; with a city it is
        // deleted at once. The end of the round unlinks and frees the one that was handed over.
        auto* post = new CKVTradingPost();
        if (c.city)
            City(2, 3000.0f);
        else
            p->SetTradingPost(post);
        if (c.city) delete post;
        if (c.chance == 0) {
            // An unchanged generator state proves more than the absence of a rising: a chance of 0
            // must not use up a draw, which would shift the random numbers that follow.
            GameRandom().SetState(77);
            p->MonthlyUpdate();
            EXPECT_EQ(GameRandom().GetState(), 77u) << "no draw";
            EXPECT_EQ(Risings(), 0u);
        } else {
            // Tests both sides of the limit. With a chance of 49, a draw of 48 brings a rising and
            // a draw of 49 does not.
            for (const std::int64_t r : {std::int64_t{c.chance} - 1, std::int64_t{c.chance}}) {
                GetScheduler().Clear();
                GameRandom().SetState(StateDrawing(r));
                p->MonthlyUpdate();
                EXPECT_EQ(Risings(), r < c.chance ? 1u : 0u) << "r = " << r;
            }
        }
        // A client never rolls.
        GetScheduler().Clear();
        // A draw of 0 is below any chance above 0, so in the cases with a chance the authority
        // would have posted a rising with this state.
        GameRandom().SetState(StateDrawing(0));
        GetGameServices().isAuthority = [] { return false; };
        p->MonthlyUpdate();
        GetGameServices().isAuthority = [] { return true; };
        EXPECT_EQ(Risings(), 0u);
        p->SetCity(nullptr);
        if (CKVTradingPost* tp = p->GetTradingPost()) {
            p->SetTradingPost(nullptr);
            delete tp;
        }
        GetScheduler().Clear();
    }
}

TEST_F(ProvinceMonthTest, TheWeatherFollowsItsSeedClimateAndWind) {
    // Today 0 January of year 0 and no owner: the seed is the province id.
    SetCurrentDate(GameDate{});
    struct Storm {
        std::int32_t id;
        bool storm;
        std::int32_t counter;
    };
    const Storm storms[] = {
        {61, false, 30 % 7 + 1},  // 61 mod 100 = 61: calm
        {129, true, 64 % 7 + 1 + 5},  // 29: a storm, the counter rises by 5
        {8, true, 9},  // 4 mod 7 + 1 + 5 = 10, kept at 9
    };
    for (const Storm& s : storms) {
        CProvince* p = Sea(s.id);
        // The first flag makes the province a storm zone. The seed is halved for the counter: 129
        // gives 64, 64 mod 7 is 1, and 1 + 1 + 5 = 7.
        p->SetWeatherZones(true, false);
        p->UpdateWeather();
        EXPECT_EQ(p->storm_active != 0, s.storm) << s.id;
        EXPECT_EQ(p->weather_counter, s.counter) << s.id;
        EXPECT_EQ(p->storm_sprite.frame, (s.id / 2) % 8) << s.id;
    }
    // Outside a storm zone the same seed is calm, and the region's wind
    // takes the counter down (never below 0).
    CProvince* calm = Sea(31);
    calm->SetGeography(0, 0, GetAreaIndex("deep"));
    GetGeographyDB()->GetRegion(0)->wind_penalty = 1;
    calm->UpdateWeather();
    EXPECT_EQ(calm->storm_active, 0);
    // 31 / 2 = 15 and 15 mod 7 is 1, so the counter would be 2; the wind takes 1 away. The penalty
    // of 20 tried next would give a negative number, which is held at 0.
    EXPECT_EQ(calm->weather_counter, 15 % 7 + 1 - 1);
    GetGeographyDB()->GetRegion(0)->wind_penalty = 20;
    calm->weather_counter = 0;
    calm->UpdateWeather();
    EXPECT_EQ(calm->weather_counter, 0);
    // The region's record is shared by its provinces, so the penalty is taken back before the
    // winter checks.
    GetGeographyDB()->GetRegion(0)->wind_penalty = 0;

    // Arctic October (month 9): the seed is 279 + id; h a multiple of 4
    // brings no winter (as h = 8 would), any other h winter (as h = 9).
    SetCurrentDate(GameDate{0, 9, 0});
    CProvince* north = Land(9, nullptr);
    north->SetClimate(CProvince::kArctic);
    north->UpdateWeather();  // h = 288 / 2 = 144
    EXPECT_FALSE(north->IsWinter());
    // Id 11 and not 10, because the halving drops the remainder: 289 / 2 is still 144, whereas 290
    // / 2 = 145 is no multiple of 4.
    CProvince* north3 = Land(11, nullptr);
    north3->SetClimate(CProvince::kArctic);
    north3->UpdateWeather();  // h = 145
    EXPECT_TRUE(north3->IsWinter());

    // The reset clears the counter, so a new game's weather starts alike.
    north3->weather_counter = 7;
    north3->Reset();
    EXPECT_EQ(north3->weather_counter, 0);
}

TEST_F(ProvinceMonthTest, AMerchantRefusedByTheControllerEarnsNothingAndTheControllerBooksTheTrade) {
    // A local object that the province points to, which is why the goods are set back to null
    // before the test ends.
    CGoods good;
    good.base_price = 10;
    good.price = 12.0f;
    good.index = 0;
    home->SetGoods(&good);
    City(1, 6000.0f);
    CKVCountry* trader = Country(11);
    Land(3, trader);
    trader->capital = 3;
    auto* centre = new CKVCOT();
    centre->SetLocation(1);
    CKVCOTMerchant* entry = centre->RestartMerchant(11);
    entry->SetLevel(3.0f);
    // The level was set directly on the entry, so the centre's totals are recounted before any
    // income is worked out from them.
    centre->RecountLevels();
    // Taken from the province itself, so the test checks who is paid and under which heading, not
    // the formula. The assertion that follows keeps a result of 0 from making the comparisons
    // meaningless.
    const float inc = home->GetOwnerTradeIncome(*entry);
    ASSERT_GT(inc, 0.0f);
    const float production = home->GetMonthlyProduction();

    home->MonthlyUpdate();
    EXPECT_FLOAT_EQ(trader->income, inc);
    // The merchant's value is income times the current price of 12, not the base price of 10.
    EXPECT_FLOAT_EQ(entry->value, 12.0f * inc);
    EXPECT_FLOAT_EQ(trader->ledger->thisMonthIncome[kIncomeTrade], inc);
    EXPECT_FLOAT_EQ(me->income, production) << "production goes to the controller";
    EXPECT_FLOAT_EQ(me->ledger->thisMonthIncome[kIncomeProduction], production);

    // The treasuries and the merchant's value go back to 0, but the ledgers keep adding up over
    // the months run here.
    trader->income = me->income = 0.0f;
    entry->value = 0.0f;
    // The refusal is stored in country 10's relation toward 11, the direction that counts for
    // trade in country 10's province.
    Toward(me, 11).refusetrade = 1;
    home->MonthlyUpdate();
    EXPECT_FLOAT_EQ(trader->income, 0.0f);
    EXPECT_FLOAT_EQ(entry->value, 0.0f);
    // The controller receives the merchant's income scaled by its own trade efficiency. With an
    // income of 2 and an efficiency of 0.5 it would book 1, plus the production.
    EXPECT_FLOAT_EQ(me->income, inc * me->GetTradeEfficiency() + production);

    // Goods of inflation book both in their own category.
    good.inflation = 1;
    me->income = 0.0f;
    // The ledger was not reset, so the trade heading is compared with its amount before this month
    // and not with 0. The inflation heading was untouched until now and must equal the whole
    // income.
    const float trade = me->ledger->thisMonthIncome[kIncomeTrade];
    home->MonthlyUpdate();
    EXPECT_GT(me->income, 0.0f);
    EXPECT_FLOAT_EQ(me->ledger->thisMonthIncome[kIncomeInflationGoods], me->income);
    EXPECT_FLOAT_EQ(me->ledger->thisMonthIncome[kIncomeTrade], trade) << "nothing more as trade";
    delete centre;
    home->SetGoods(nullptr);
}

TEST_F(ProvinceMonthTest, AClaimBecomesACoreThirtyYearsOnUnlessWarSiegeOccupationOrLootingHoldIt) {
    // Dates are day, month, year, with day and month counted from 0, so {0, 0, 1500} is 1 January
    // 1500. Thirty years on is 1 January 1530, and the claim needs a later date than that.
    GetGameServices().scenario = [] { return ScenarioSpan{true, GameDate{0, 0, 1500}, 1500, 1600}; };
    City(1, 3000.0f);
    me->claimedprovinces.AddTail(1);
    home->ownerchange.Clear();  // never changed hands: counts from 1 January 1500
    CKVCountry* enemy = Country(12);
    CProvince* elsewhere = Land(2, enemy);
    (void)elsewhere;
    CKVUnit besieger(1, false);
    besieger.owner = enemy;

    struct Case {
        const char* name;
        GameDate today;
        int blocker;  // 0 none, 1 war, 2 occupied, 3 besieged, 4 looted
        bool core;
    };
    const Case cases[] = {
        {"on 1 January 1530 itself", GameDate{0, 0, 1530}, 0, false},
        {"the first month after", GameDate{0, 1, 1530}, 0, true},
        {"at war", GameDate{0, 1, 1530}, 1, false},
        {"occupied", GameDate{0, 1, 1530}, 2, false},
        {"besieged", GameDate{0, 1, 1530}, 3, false},
        {"looted", GameDate{0, 1, 1530}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCurrentDate(c.today);
        // War, controller and looting are written in every round, also when they do not apply, so
        // that an earlier round's blocker does not linger. The siege is added when needed and
        // removed at the end of the round.
        me->GetDiplomacy()->atwarwithanyone = c.blocker == 1 ? 1 : 0;
        home->SetController(c.blocker == 2 ? enemy : me);
        if (c.blocker == 3) Siege(1, besieger);
        home->looted = c.blocker == 4 ? 1 : 0;
        me->income = 0.0f;
        home->MonthlyUpdate();
        // Queued behind the month, and sent (and made) only when it runs.
        EXPECT_EQ(Waiting(_CKVEVT_ADD_NATIONAL_CORE_), c.core ? 1 : 0);
        EXPECT_EQ(Outgoing(_CKVEVT_ADD_NATIONAL_CORE_), 0) << "nothing within the month";
        // Running the scheduler moves the core event from waiting to outgoing. The month itself
        // just posts it, which is why the two counts are checked on either side of this call.
        GetScheduler().RunReadyEvents();
        EXPECT_EQ(Outgoing(_CKVEVT_ADD_NATIONAL_CORE_), c.core ? 1 : 0);
        if (c.blocker == 3) {
            EXPECT_FLOAT_EQ(me->income, 0.0f) << "a besieged city books no production";
        }
        // The siege holds the address of the local besieger and must go while that unit exists.
        // The city's own link to the siege is dropped separately.
        delete home->combats;
        home->combats = nullptr;
        home->GetCity()->ClearSiegeCombat();
        // Also empties the outgoing queue, since the next round expects to begin with a count of
        // 0.
        GetScheduler().Clear();
    }
}

// A game's teardown releases every fight while the units that fight them
// (and their countries) are still there: each unit leaves, no list is left.
TEST_F(ProvinceMonthTest, ReleasingEveryCombatLetsTheirUnitsGoFirst) {
    CKVCombat* land = CreateCombat(NewDynamicID(), GameDate{0, 1, 1500}, 1, 1);
    CKVCombat* siege = CreateCombat(NewDynamicID(), GameDate{0, 1, 1500}, 3, 1);
    ASSERT_NE(land, nullptr);
    ASSERT_NE(siege, nullptr);
    CKVUnit fighter(1, false), besieger(1, false);
    // Unit and combat are linked in two steps: EnterCombat tells the unit, and adding it to a side
    // tells the combat. The release needs the side's list to find the units it has to let go.
    fighter.EnterCombat(land, 1);
    land->sides[0].units.AddTail(&fighter);
    besieger.EnterCombat(siege, 1);
    siege->sides[0].units.AddTail(&besieger);
    ReleaseAllProvinceCombats();
    EXPECT_EQ(home->combats, nullptr);
    EXPECT_FALSE(fighter.IsInCombat());
    EXPECT_FALSE(besieger.IsInCombat());
    ReleaseAllProvinceCombats();  // nothing left: nothing happens
    if (CKVCity* city = home->GetCity()) city->ClearSiegeCombat();
    GetScheduler().Clear();
}

TEST_F(ProvinceMonthTest, SiegesLeadTheCombatListAndUnknownKindsMakeNothing) {
    const CKVID first = NewDynamicID(), battle = NewDynamicID(), second = NewDynamicID();
    // Kinds 3 and 5 are sieges and go to the head of the list, kind 1 is a battle and goes behind
    // them. Created in the order 3, 1, 5, they end up as 5, 3, 1.
    CKVCombat* siege1 = CreateCombat(first, GameDate{0, 1, 1500}, 3, 1);
    CKVCombat* land = CreateCombat(battle, GameDate{0, 1, 1500}, 1, 1);
    CKVCombat* siege2 = CreateCombat(second, GameDate{0, 1, 1500}, 5, 1);
    ASSERT_NE(home->combats, nullptr);
    std::vector<CKVCombat*> order;
    home->combats->ForEach([&](CKVCombat* c) { order.push_back(c); });
    EXPECT_EQ(order, (std::vector<CKVCombat*>{siege2, siege1, land})) << "the later siege goes first";
    EXPECT_EQ(siege1->startDate, (GameDate{0, 1, 1500}));

    // Valid kinds are 1 to 5, so 0 and 6 are the nearest values outside. A refusal returns null,
    // which callers have to expect.
    for (const std::int32_t kind : {0, 6, -1})
        EXPECT_EQ(CreateCombat(NewDynamicID(), GameDate{}, kind, 1), nullptr) << kind;
    EXPECT_EQ(CreateCombat(first, GameDate{}, 1, 1), nullptr) << "an identity already in use";
    EXPECT_EQ(CreateCombat(NewDynamicID(), GameDate{}, 1, 2020), nullptr) << "no such province";

    // A unit leaves the combat that goes; the last combat takes the list.
    CKVUnit soldier(1, false);
    soldier.EnterCombat(land, 0);
    land->sides[0].units.AddTail(&soldier);
    home->DeleteCombatByID(battle);
    EXPECT_FALSE(soldier.IsInCombat());
    home->DeleteCombatByID(battle);  // gone already: nothing
    home->DeleteCombatByID(first);
    home->DeleteCombatByID(second);
    // The list object goes with its last combat, so code reading combats must allow for null and
    // not just for an empty list.
    EXPECT_EQ(home->combats, nullptr);
}

TEST_F(ProvinceMonthTest, TheNativesPictureIsLargeAboveThirty) {
    home->SetArmyPosition(100, 200);
    home->SetMaxNatives(40);
    struct Case {
        std::int32_t n;
        std::int32_t stored;
        bool small;
    };
    // The order of the steps shows in the third case: 90 is first cut to the maximum of 40, and
    // the picture is then chosen by the stored 40, not by the number passed in.
    for (const Case& c : {Case{31, 31, false}, Case{30, 30, true}, Case{90, 40, false}}) {
        home->SetNatives(c.n);
        EXPECT_EQ(home->GetNatives(), c.stored) << c.n;
        EXPECT_EQ(home->natives_sprite.small, c.small) << c.n;
        EXPECT_EQ(home->natives_sprite.type, c.small ? 0 : 3) << c.n;
        EXPECT_EQ(home->natives_sprite.action, c.small ? 0 : 27) << c.n;
        EXPECT_EQ(home->natives_sprite.pos.x, 100) << c.n;
    }
    home->SetNatives(0);
    EXPECT_EQ(home->GetNatives(), 0);
    // With no natives left the picture still exists; it is merely placed where it cannot be seen.
    EXPECT_EQ(home->natives_sprite.pos.x, -100) << "moved off the map";
}

TEST_F(ProvinceMonthTest, LootingLastsUntilTheEndTheAuthorityPosts) {
    SetCurrentDate(GameDate{0, 3, 1500});
    CKVGenericEvent loot(_CKVEVT_LOOT_PROVINCE_, home->GetID());
    // The handler changes the province and still answers not taken, so the return value does not
    // tell whether an event had an effect.
    EXPECT_EQ(home->HandleEvent(&loot), kEventNotTaken);
    EXPECT_EQ(home->looted, 1);
    // Looted on 1 April 1500, the province recovers on 1 April 1501, one year later.
    EXPECT_EQ(home->unloot_date, (GameDate{0, 3, 1501}));
    bool posted = false;
    for (const test::WaitingEvent& e : test::WaitingEvents())
        posted |= e.type == _CKVEVT_UNLOOT_PROVINCE_ && e.date == GameDate{0, 3, 1501} && e.sent;
    EXPECT_TRUE(posted);
    CKVGenericEvent unloot(_CKVEVT_UNLOOT_PROVINCE_, home->GetID());
    home->HandleEvent(&unloot);
    EXPECT_EQ(home->looted, 0);

    // A client loots as told and leaves the end to the authority.
    GetScheduler().Clear();
    GetGameServices().isAuthority = [] { return false; };
    home->HandleEvent(&loot);
    EXPECT_EQ(home->looted, 1);
    EXPECT_TRUE(test::WaitingEvents().empty());
}

TEST_F(ProvinceMonthTest, PeersAmountsReligionsAndCulturesAreCheckedBeforeTheyChangeTheProvince) {
    City(1, 6000.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::uint16_t type;
        float amount;
        // The five values expected after the row, not just the one addressed, so each row also
        // shows that the other four stayed put. The rows build on one another and cannot be
        // reordered.
        std::int32_t income, manpower, mine, tolerance, risk;
    };
    home->SetIncome(6);
    home->SetManpower(2);
    home->SetMine(1);
    home->SetTolerance(5);
    home->province_revoltrisk = 1;
    // The results fit truncating the sum, not the amount: 6 + 2.9 = 8.9 is kept as 8, and 2 - 1.5
    // = 0.5 as 0, where cutting -1.5 to -1 first would leave 1. Tolerance is replaced instead of
    // added to. NaN, the infinities and 3e9 do not fit a 32-bit integer, and converting them would
    // be undefined, so the old value stays.
    const Case cases[] = {
        {_CKVEVT_CHANGE_INCOME_PROVINCE_, 2.9f, 8, 2, 1, 5, 1},  // truncated toward zero
        {_CKVEVT_CHANGE_INCOME_PROVINCE_, nan, 8, 2, 1, 5, 1},
        {_CKVEVT_CHANGE_INCOME_PROVINCE_, 3e9f, 8, 2, 1, 5, 1},
        {_CKVEVT_CHANGE_MANPOWER_PROVINCE_, -1.5f, 8, 0, 1, 5, 1},
        {_CKVEVT_CHANGE_MANPOWER_PROVINCE_, inf, 8, 0, 1, 5, 1},
        {_CKVEVT_CHANGE_MINE_PROVINCE_, 4.0f, 8, 0, 5, 5, 1},
        {_CKVEVT_SET_NATIVE_TOLERANCE_, 9.7f, 8, 0, 5, 9, 1},
        {_CKVEVT_SET_NATIVE_TOLERANCE_, -inf, 8, 0, 5, 9, 1},
        {_CKVEVT_CHANGE_REVOLTRISK_PROVINCE_, -4.0f, 8, 0, 5, 9, 0},  // never below 0
        {_CKVEVT_CHANGE_REVOLTRISK_PROVINCE_, 1e30f, 8, 0, 5, 9, 0},
    };
    for (const Case& c : cases) {
        CKVProvinceIncomeEvent event(c.type, home->GetID(), c.amount);
        // A refused amount is still reported as taken, so the sender's event counts as dealt with
        // either way.
        EXPECT_EQ(home->HandleEvent(&event), kEventTaken);
        EXPECT_EQ(home->GetIncome(), c.income) << c.type << " " << c.amount;
        EXPECT_EQ(home->GetManpower(), c.manpower) << c.type << " " << c.amount;
        EXPECT_EQ(home->GetMine(), c.mine) << c.type << " " << c.amount;
        EXPECT_EQ(home->GetTolerance(), c.tolerance) << c.type << " " << c.amount;
        EXPECT_EQ(home->province_revoltrisk, c.risk) << c.type << " " << c.amount;
    }

    // The city's damage: population and fortress, bad amounts refused.
    CKVCity* city = home->GetCity();
    city->SetFortressLevel(3.0f);
    for (const float bad : {nan, inf, 1e20f}) {
        CKVLevelEvent fortress(_CKVEVT_FORTRESS_DAMAGE_, home->GetID());
        fortress.GetRecord().amount = bad;
        home->HandleEvent(&fortress);
        CKVLevelEvent people(_CKVEVT_CITY_DAMAGE_, home->GetID());
        people.GetRecord().amount = bad;
        home->HandleEvent(&people);
    }
    // Checked after all six bad events, so a single one getting through would show here.
    EXPECT_EQ(city->GetFortressLevel(), 3);
    EXPECT_FLOAT_EQ(city->GetPopulation(), 6000.0f);
    CKVLevelEvent people(_CKVEVT_CITY_DAMAGE_, home->GetID());
    people.GetRecord().amount = 500.0f;
    home->HandleEvent(&people);
    EXPECT_FLOAT_EQ(city->GetPopulation(), 5500.0f);

    // Religions and cultures outside their tables are refused.
    const std::int32_t before = home->GetReligion();
    CKVChangeReligionProvinceEvent unknown(home->GetID(), 99);
    EXPECT_EQ(home->HandleEvent(&unknown), kEventTaken);
    EXPECT_EQ(home->GetReligion(), before);
    CKVChangeReligionProvinceEvent creedEvent(home->GetID(), creed);
    home->HandleEvent(&creedEvent);
    EXPECT_EQ(home->GetReligion(), creed);
    CKVIntEvent culture(_CKVEVT_SET_PROVINCE_CULTURE_, home->GetID(), 5000);
    home->HandleEvent(&culture);
    // 5000 is outside the culture table, so the province keeps culture 1.
    EXPECT_EQ(home->GetCulture(), 1);

    // A manufactory kind outside 1..5 builds nothing.
    CKVProductionFacilityEvent facility(home->GetID(), 9);
    home->HandleEvent(&facility);
    EXPECT_EQ(city->manufactory, CKVCity::kNoManufactory);
    CKVProductionFacilityEvent weapons(home->GetID(), CKVCity::kWeapons);
    home->HandleEvent(&weapons);
    EXPECT_EQ(city->manufactory, CKVCity::kWeapons);

    // A combat of an unknown kind, from a peer, makes nothing.
    CKVCombatEvent combat(_CKVEVT_COMBAT_CREATE_, home->GetID(), 9, NewDynamicID(), GameDate{});
    EXPECT_EQ(home->HandleEvent(&combat), kEventNotTaken);
    // Not even an empty list is left behind, which matters because other code takes null to mean
    // no combats.
    EXPECT_EQ(home->combats, nullptr);
}

TEST_F(ProvinceMonthTest, ArrivingUnitsStandInTheProvinceAndFleetsDockInItsPort) {
    CKVUnit army(1, false), late(1, false), unfinished(1, false), fleet(1, true);
    army.owner = late.owner = unfinished.owner = fleet.owner = me;
    unfinished.unfinished = 1;
    home->PlaceUnit(&army);
    home->PlaceUnit(&late);
    home->PlaceUnit(&unfinished);
    // The count of 2 stands for army and late; the list is later emptied by hand because it holds
    // addresses of local units.
    EXPECT_EQ(home->units->GetCount(), 2) << "a unit in production is not placed";
    CKVCity* city = City(1, 6000.0f);
    (void)city;
    CKVPort port;
    port.province = 1;
    home->SetPortLink(&port);
    home->PlaceUnit(&fleet);
    // A fleet goes into the port's docked list instead of the province's own, and RemoveUnit finds
    // it there again. Code looking for the units in a province with a port has to search both.
    EXPECT_TRUE(port.docked.Contains(&fleet));
    EXPECT_FALSE(home->units->Contains(&fleet));
    home->RemoveUnit(&fleet);
    EXPECT_FALSE(port.docked.Contains(&fleet));
    home->RemoveUnit(&army);
    EXPECT_FALSE(home->units->Contains(&army));
    // The port is a local object, so the province's link to it is cut before the test returns.
    home->SetPortLink(nullptr);
    home->units->RemoveAll();
}

}  // namespace
