// Colonists, traders and missionaries from departure to outcome in a small
// world, the colony and trading post they found, and a cancelled
// construction.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/ledger.h"
#include "country/rulers.h"
#include "game/scenario_information.h"
#include "platform/dialog.h"
#include "shell/route_setup.h"
#include "shell/unit_sprite.h"
#include "support/scheduled_events.h"
#include "ui/console_switches.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/moving_mecenat.h"
#include "world/owner_area.h"
#include "world/path.h"
#include "world/province_rules_fixture.h"
#include "world/trading_post.h"

namespace {

// The local player with a colonisation chance the test sets.
class Settler : public CKVPlayer {
public:
    explicit Settler(std::int32_t index) : CKVPlayer(index) {}
    // Ignores the province, so a test sets one chance for whatever target it delivers to. The
    // default of 100 makes a colonist's arrival certain and free of any random draw.
    float GetColonisationChance(std::int32_t) override { return chance; }
    float chance = 100.0f;
};

// A chain of four linked provinces: the settler's home, two unowned ones and the rival's. Tests
// push events into the settler's handler themselves, then look at the provinces, the pools and
// treasury, the scheduler's queue and the state of the random generator.
class EnvoyJourneyTest : public test::ProvinceRulesTest {
protected:
    // The constructor and destructor loop over these ids as a range, so they must stay
    // consecutive, start at 1 and end with kRival.
    static constexpr std::int32_t kHome = 1, kWay = 2, kTarget = 3, kRival = 4;

    // Routes, identity registries and the path heap are set up before the countries and provinces,
    // and the destructor takes them down only after the settler is gone.
    EnvoyJourneyTest() {
        platform::SetDialog(&dialog);
        ConnectEventRoutes();
        InitIdentityRegistries(kNullID);
        InitPathHeap();
        SetCountryTag(5, "SET");
        settler = std::make_unique<Settler>(5);
        settler->GetReligionState().SetStateReligion(faith);
        settler->GetCultures().AddCulture(2);
        rival = Country(6, creed);
        Land(kHome, settler.get());
        settler->capital = kHome;
        Land(kWay, nullptr);
        // The target starts with a religion other than the settler's, so a later check for the
        // settler's faith can only pass if something converted the province.
        Land(kTarget, nullptr)->SetReligion(idol);
        Land(kRival, rival);
        Link(kHome, kWay);
        Link(kWay, kTarget);
        Link(kTarget, kRival);
        for (std::int32_t id = kHome; id <= kRival; ++id) P(id)->Discover(5);
        // Drops whatever messages the setup posted, because the missionary test counts posted
        // messages exactly.
        ResetPostedMessages();
    }
    // Provinces point at their owner and controller, so their constructions and both pointers are
    // cleared while the settler still exists. Only then is he deleted, followed by the owner
    // areas, the scheduler's events and the registries.
    ~EnvoyJourneyTest() override {
        for (std::int32_t id = 1; id <= kRival; ++id) {
            P(id)->constructions->DeleteAll();
            P(id)->SetOwner(nullptr);
            P(id)->SetController(nullptr);
        }
        settler.reset();
        DestroyOwnerAreas();
        ResetEventRoutes();
        GetScheduler().Clear();
        FreePathHeap();
        FreeIdentityRegistries();
        ResetUnitSpriteDefinitions();
        platform::SetDialog(nullptr);
    }

    // Hands the event to the settler at once, without the scheduler, so an arrival happens when
    // the test says so and not when its date comes. Each event carries the same settlement id, by
    // which the tests find the marker in the province. For a missionary's arrival the price field
    // holds the outcome instead: 1 converts, -1 fails, and the default 0 leaves it undecided.
    int Deliver(std::uint16_t type, std::int32_t province, float price = 0.0f,
                const GameDate& arrival = GameDate{}) {
        CKVColonisationEvent event(type, settler->GetID(), province, settlement);
        event.GetRecord().price = price;
        event.GetRecord().arrivalDate = arrival;
        return settler->HandleEvent(&event);
    }
    static std::vector<std::int32_t> WaitingTypes() {
        std::vector<std::int32_t> types;
        for (const auto& e : test::WaitingEvents()) types.push_back(e.type);
        return types;
    }
    // Counts from the current date at the moment of the call, so a test that moves the date
    // afterwards has to keep the result, as the first journey does with its arrival.
    static GameDate Later(std::int32_t days) {
        GameDate date = GetCurrentDate();
        AddDaysToDate(date, days);
        return date;
    }

    platform::NonInteractiveDialog dialog;
    std::unique_ptr<Settler> settler;
    CKVCountry* rival = nullptr;
    // Serves as the identity of the construction marker that a departure leaves in the target
    // province, where FindByID looks it up.
    const CKVID settlement{kIdTypeFirstPlayer, 77};
};

// Follows one colonist through both halves of the journey: the departure pays, places a marker,
// queues the arrival and puts an envoy on the map; the arrival removes the envoy and founds the
// city.
TEST_F(EnvoyJourneyTest, AColonistLeavesTravelsAndFoundsAColony) {
    settler->colonists = 3.0f;
    settler->treasury = 100.0f;
    const GameDate arrival = Later(60);
    // The fraction of the price is not charged: of 40.7 the treasury pays 40, leaving 60 of 100,
    // and the ledger books the same 40.
    EXPECT_EQ(Deliver(_CKVEVT_SEND_COLONIST_, kTarget, 40.7f, arrival), kEventTaken);

    EXPECT_FLOAT_EQ(settler->colonists, 2.0f);
    EXPECT_FLOAT_EQ(settler->treasury, 60.0f) << "the price taken whole";
    EXPECT_FLOAT_EQ(settler->ledger->thisMonthExpenses[kExpenseColonists], 40.0f);
    const CKVConstruction* marker = P(kTarget)->constructions->FindByID(settlement);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->kind, kConstructionColony);
    EXPECT_EQ(marker->enddate, arrival);
    EXPECT_EQ(marker->flags, 16);
    // Window refreshes also wait in the queue and say nothing about the journey, so they are left
    // out before counting.
    std::vector<test::WaitingEvent> waiting;
    for (const auto& e : test::WaitingEvents())
        if (e.type != _CKVEVT_REFRESHWINDOWS_) waiting.push_back(e);
    ASSERT_EQ(waiting.size(), 2u);  // the arrival for everyone, the marker's expiry here
    EXPECT_EQ(waiting[0].type, _CKVEVT_COLONIST_ARRIVED_);
    EXPECT_TRUE(waiting[0].sent);
    EXPECT_EQ(waiting[0].date, arrival);
    ASSERT_EQ(settler->GetMecenats().GetCount(), 1);
    const CKVMovingMecenat& envoy = *settler->GetMecenats().GetHeadItem();
    EXPECT_EQ(envoy.GetDestination(), kTarget);
    EXPECT_EQ(envoy.GetSource(), kHome);
    EXPECT_EQ(envoy.GetDate(), arrival);
    EXPECT_FALSE(envoy.IsTrader());
    // Three entries match the only route along the chain: home, the way province and the target.
    EXPECT_EQ(envoy.GetEntries().size(), 3u);

    // The date moves to the arrival day first, because the province's change of owner is later
    // expected to bear that date.
    SetCurrentDate(arrival);
    // Any draw would change the generator's state, so comparing it before and after shows whether
    // the handler rolled. Machines that draw unequal numbers of times would no longer share a
    // sequence.
    const std::uint64_t before = GameRandom().GetState();
    EXPECT_EQ(Deliver(_CKVEVT_COLONIST_ARRIVED_, kTarget), kEventTaken);
    EXPECT_EQ(GameRandom().GetState(), before) << "a sure chance rolls nothing";
    EXPECT_EQ(settler->GetMecenats().GetCount(), 0);

    CProvince* p = P(kTarget);
    EXPECT_EQ(p->GetOwner(), settler.get());
    EXPECT_EQ(p->GetController(), settler.get());
    ASSERT_TRUE(p->HasCity());
    EXPECT_FLOAT_EQ(p->GetCity()->GetPopulation(), 150.0f);
    EXPECT_TRUE(settler->cities.Contains(p->GetCity()));
    EXPECT_EQ(p->GetReligion(), faith);
    EXPECT_EQ(p->GetCulture(), 2);
    EXPECT_EQ(p->GetCity()->GetCulture(), 2);
    EXPECT_EQ(p->ownerchange, arrival);
    EXPECT_EQ(settler->colonialattempts, 1);
    EXPECT_EQ(settler->lastsettledprovince, kTarget);
}

TEST_F(EnvoyJourneyTest, ArrivalsRollOnlyWhereTheChanceCanFail) {
    // Separates three endings. A success uses up the colonist and counts an attempt; a bounce
    // returns him and counts none, so 0 colonists become 1; a failed roll loses him but still
    // counts the attempt. A chance of 0 is rolled all the same, while 100 and above skip the draw.
    const struct {
        const char* what;
        float chance;
        CKVCountry* owner;  // of the target before the arrival
        bool rolls;
        bool settled;
        float colonists;  // after (one back when bounced)
        std::int32_t attempts;
    } cases[] = {
        {"sure", 100.0f, nullptr, false, true, 0.0f, 1},
        {"more than sure", 150.0f, nullptr, false, true, 0.0f, 1},
        {"taken meanwhile: bounced", 100.0f, nullptr, false, false, 1.0f, 0},
        {"hopeless", 0.0f, nullptr, true, false, 0.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settler->colonists = 0.0f;
        settler->colonialattempts = 0;
        settler->chance = c.chance;
        // The word "taken" in a row's text is what gives the target to the rival, so rewording
        // that row would change the case it tests.
        CKVCountry* owner = std::string(c.what).find("taken") != std::string::npos ? rival : nullptr;
        Land(kTarget, owner);
        const std::uint64_t before = GameRandom().GetState();
        Deliver(_CKVEVT_COLONIST_ARRIVED_, kTarget);
        EXPECT_EQ(GameRandom().GetState() != before, c.rolls);
        EXPECT_EQ(P(kTarget)->GetOwner() == settler.get(), c.settled);
        EXPECT_FLOAT_EQ(settler->colonists, c.colonists);
        EXPECT_EQ(settler->colonialattempts, c.attempts);
        // A settled row leaves the settler a city and the province. Both are taken away again so
        // that the next row's result comes from its own arrival.
        settler->cities.DeleteAll();
        P(kTarget)->SetOwner(nullptr);
        P(kTarget)->SetController(nullptr);
    }
}

TEST_F(EnvoyJourneyTest, AColonyGrowsAbsorbsItsNativesOrTakesTheColonistsFaith) {
    // Each success adds 150 people. 900 becomes 1050, large enough for the 3 natives to join as
    // 300 more, which gives 1350 and leaves religion and culture alone. 600 becomes only 750, so
    // its 2 natives stay apart and the province converts, as does the one without natives.
    const struct {
        float population;
        std::int32_t natives;
        float after;
        std::int32_t nativesAfter;
        bool converted;
    } cases[] = {
        {900.0f, 3, 1350.0f, 0, false},  // 150 more, then 300 natives join
        {300.0f, 0, 450.0f, 0, true},
        {600.0f, 2, 750.0f, 2, true},  // too small to absorb them yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.population);
        Land(kTarget, settler.get())->SetReligion(idol);
        CKVCity* city = City(kTarget, c.population);
        P(kTarget)->SetMaxNatives(10);
        P(kTarget)->SetNatives(c.natives);
        // Starts from a culture other than the settler's 2, so that the check below can tell a
        // converted province from an untouched one.
        P(kTarget)->SetCulture(1);
        Deliver(_CKVEVT_COLONISATION_SUCCESS_, kTarget);
        EXPECT_FLOAT_EQ(city->GetPopulation(), c.after);
        EXPECT_EQ(P(kTarget)->GetNatives(), c.nativesAfter);
        EXPECT_EQ(P(kTarget)->GetReligion() == faith, c.converted);
        EXPECT_EQ(P(kTarget)->GetCulture() == 2, c.converted);
        P(kTarget)->SetCity(nullptr);
    }
}

TEST_F(EnvoyJourneyTest, TradersRaiseOrBounceAndAColonyTakesTheOccupiedLand) {
    CKVScenarioInformation scenario;
    scenario.tutorial = 1;  // no roll: the outcome alone decides
    // Starting from an empty pool makes the later value of exactly 1 prove two things: the two
    // successful traders returned nobody, and the bounced one came back.
    settler->colonists = 0.0f;
    Deliver(_CKVEVT_TRADER_ARRIVED_, kTarget);
    ASSERT_NE(P(kTarget)->GetTradingPost(), nullptr);
    EXPECT_FLOAT_EQ(P(kTarget)->GetTradingPost()->GetLevel(), 1.0f);
    EXPECT_EQ(P(kTarget)->GetOwner(), settler.get());
    Deliver(_CKVEVT_TRADER_ARRIVED_, kTarget);
    EXPECT_FLOAT_EQ(P(kTarget)->GetTradingPost()->GetLevel(), 2.0f) << "the post rises a level";

    City(kWay, 2000.0f);
    Deliver(_CKVEVT_TRADER_ARRIVED_, kWay);
    EXPECT_EQ(P(kWay)->GetTradingPost(), nullptr);
    EXPECT_FLOAT_EQ(settler->colonists, 1.0f) << "a city rose meanwhile: the colonist returns";
    P(kWay)->SetCity(nullptr);

    // A colony planted where an enemy stands takes control of the land.
    Land(kWay, nullptr);
    // The land has no owner but a hostile controller, so founding the colony has to change control
    // as well as ownership and date that change today.
    P(kWay)->SetController(rival);
    Deliver(_CKVEVT_COLONISATION_SUCCESS_, kWay);
    EXPECT_EQ(P(kWay)->GetController(), settler.get());
    EXPECT_EQ(P(kWay)->control, GetCurrentDate());
}

TEST_F(EnvoyJourneyTest, AMissionaryTravelsYearsByItsRulersSkillAndConvertsByTheOutcome) {
    auto* ruler = new CKVRandomMonarch();
    // The skill must be in place before the departure, since the end date is fixed when the
    // missionary is sent.
    ruler->ADM = 9;
    settler->monarch = ruler;
    settler->missionaries = 2.0f;
    settler->treasury = 500.0f;
    Deliver(_CKVEVT_SEND_MISSIONARY_, kTarget);

    GameDate expected = GetCurrentDate();
    AddDateSpan(settler->GetColonistTravelTime(kTarget), expected);
    // With ADM 9 the work lasts 36 months on top of the travel time. The marker and the queued
    // arrival must both carry this same date.
    AddMonthsToDate(expected, 12 + 24);
    const CKVConstruction* marker = P(kTarget)->constructions->FindByID(settlement);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->kind, kConstructionMissionary);
    EXPECT_EQ(marker->enddate, expected);
    EXPECT_FLOAT_EQ(settler->missionaries, 1.0f);
    // Checks the treasury against the ledger rather than a fixed price, so the two have to agree
    // whatever the missionary costs.
    EXPECT_FLOAT_EQ(500.0f - settler->treasury, settler->ledger->thisMonthExpenses[kExpenseMissionaries]);
    std::int32_t arrivals = 0;
    for (const auto& e : test::WaitingEvents())
        if (e.type == _CKVEVT_MISSIONARY_ARRIVED_) {
            ++arrivals;
            EXPECT_EQ(e.date, expected);
            EXPECT_TRUE(e.sent);
        }
    EXPECT_EQ(arrivals, 1);

    // The outcome carried by the event is what every machine applies.
    P(kTarget)->SetCulture(1);
    // Failure is delivered first because it leaves the province unconverted, and the success after
    // it still has something to change.
    Deliver(_CKVEVT_MISSIONARY_ARRIVED_, kTarget, -1.0f);
    EXPECT_EQ(P(kTarget)->GetReligion(), idol);
    Deliver(_CKVEVT_MISSIONARY_ARRIVED_, kTarget, 1.0f);
    EXPECT_EQ(P(kTarget)->GetReligion(), faith);
    EXPECT_EQ(P(kTarget)->GetCulture(), 2) << "the idol was annexable: the culture follows";
    const auto& messages = GetPostedMessages();
    ASSERT_EQ(messages.size(), 2u);
    // The messages come in the order of the two deliveries: 162 for the failure, then 161 for the
    // conversion.
    EXPECT_EQ(messages[0].type, 162);
    EXPECT_EQ(messages[1].type, 161);

    // The authority's roll on a scheduled arrival converts or fails; a
    // province already of the faith takes nothing.
    const std::uint64_t before = GameRandom().GetState();
    Deliver(_CKVEVT_MISSIONARY_ARRIVED_, kTarget);
    EXPECT_EQ(GameRandom().GetState(), before);
    EXPECT_EQ(GetPostedMessages().size(), 2u);
}

TEST_F(EnvoyJourneyTest, PeerEventsForNoProvinceOrWithoutAPriceAreRefused) {
    settler->colonists = 3.0f;
    settler->treasury = 100.0f;
    // Every ordered comparison with NaN is false, so a check that only rejects prices below or
    // above a limit would let it pass. The 3e9 row is a finite number but larger than a signed
    // 32-bit integer can hold.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::uint16_t type;
        std::int32_t province;
        float price;
    } cases[] = {{_CKVEVT_SEND_COLONIST_, 0, 10.0f},           {_CKVEVT_SEND_TRADER_, 2020, 10.0f},
                 {_CKVEVT_SEND_COLONIST_, kTarget, nan},       {_CKVEVT_SEND_TRADER_, kTarget, 3e9f},
                 {_CKVEVT_COLONISATION_SUCCESS_, -4, 0.0f},    {_CKVEVT_TRADEPOST_SUCCESS_, 5000, 0.0f},
                 {_CKVEVT_SEND_MISSIONARY_, 0, 0.0f},          {_CKVEVT_MISSIONARY_ARRIVED_, kTarget, 7.0f}};
    for (const auto& c : cases) {
        // A refused event is still reported as taken, so the return value cannot show the refusal.
        // The untouched pool and treasury and the empty queue do.
        EXPECT_EQ(Deliver(c.type, c.province, c.price, Later(30)), kEventTaken) << c.type;
        EXPECT_FLOAT_EQ(settler->colonists, 3.0f) << c.type;
        EXPECT_FLOAT_EQ(settler->treasury, 100.0f) << c.type;
        EXPECT_TRUE(test::WaitingEvents().empty()) << c.type;
    }
    EXPECT_EQ(P(kTarget)->GetReligion(), idol);
}

TEST_F(EnvoyJourneyTest, CancellingDropsOnlyThatProvincesPendingFinish) {
    CKVCity* city = City(kHome, 3000.0f);
    city->GetFortress().increase = 1;
    const CKVID fortress{kIdTypeFirstPlayer, 90};
    settler->StartConstruction(kConstructionFortress, 5, kHome, Later(90), 16, 0, false, 0, 0, fortress);
    // Starting the construction may queue events of its own. Clearing them leaves just the three
    // added below, so the counts at the end are exact.
    GetScheduler().Clear();
    auto expand = [&](std::int32_t province) {
        SendEventAt(new CKVExpandFortressEvent(_CKVEVT_EXPAND_FORTRESS_, settler->GetID(), province, 1, kNullID, 5),
                    Later(90));
    };
    expand(kHome);
    expand(kWay);
    // A short block of the same type holds no province to read.
    SendEventAt(new CKVGenericEvent(_CKVEVT_EXPAND_FORTRESS_, settler->GetID()), Later(90));

    CKVIdentityEvent cancel(_CKVEVT_CANCEL_CONSTRUCTION_, settler->GetID(), fortress);
    EXPECT_EQ(settler->HandleEvent(&cancel), kEventTaken);
    EXPECT_EQ(city->GetFortress().increase, 0);
    EXPECT_EQ(P(kHome)->constructions->FindByID(fortress), nullptr);
    std::vector<std::int32_t> provincesLeft;
    std::int32_t dropped = 0;
    GetScheduler().ForEachEvent([&](CKVEvent* e) {
        // Cancelling does not remove the pending finish from the queue but aims it at nobody,
        // hence the look at the target. The cast passes over the short event, which has no
        // province record.
        if (e->GetTarget() == kNullID) ++dropped;
        else if (auto* x = dynamic_cast<CKVExpandFortressEvent*>(e)) provincesLeft.push_back(x->GetRecord().province);
    });
    // One event lost its target, the one for the home province. The finish for the way province
    // and the short event still have theirs.
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(provincesLeft, std::vector<std::int32_t>{kWay});

    // A construction that is gone already changes nothing.
    EXPECT_EQ(settler->HandleEvent(&cancel), kEventTaken);
    P(kHome)->SetCity(nullptr);
}

}  // namespace

namespace {

TEST_F(EnvoyJourneyTest, SendersLeaveNothingBehindWhenTheEnvoyMayNotGo) {
    // No envoy in the pools: every sender stops at its check.
    settler->colonists = settler->missionaries = 0.0f;
    // Money is plentiful, so the empty pools alone are what stops the senders. These are the calls
    // that start a journey, not the handlers that Deliver reaches.
    settler->treasury = 1000.0f;
    const GameDate before = settler->lastenvoydate;
    settler->SendColonist(kTarget);
    settler->SendTrader(kTarget);
    settler->SendMissionary(kTarget);
    EXPECT_TRUE(test::WaitingEvents().empty());
    EXPECT_TRUE(P(kTarget)->constructions->IsEmpty());
    EXPECT_EQ(settler->lastenvoydate, before);
    EXPECT_FLOAT_EQ(settler->treasury, 1000.0f);
    EXPECT_EQ(settler->GetMecenats().GetCount(), 0);
}

}  // namespace

namespace {

// A network client draws nothing at an arrival: it takes the envoy off its
// map and waits for the host's outcome.
TEST_F(EnvoyJourneyTest, ANetworkClientRollsNothingAtAnArrival) {
    // At 50 the authority would have to roll for the colonist, so an unchanged generator shows
    // that the client left the draw alone and not that the outcome was certain.
    settler->chance = 50.0f;
    settler->colonists = 2.0f;
    Deliver(_CKVEVT_SEND_COLONIST_, kTarget, 10.0f, Later(40));
    // Removes the events queued by the departure, so the empty queue at the end shows that the
    // three arrivals added nothing.
    GetScheduler().Clear();
    ASSERT_EQ(settler->GetMecenats().GetCount(), 1);
    // The services are shared by the whole program, so they are copied here and put back straight
    // after the deliveries.
    const GameServices saved = GetGameServices();
    GetGameServices().isAuthority = [] { return false; };
    const std::uint64_t before = GameRandom().GetState();
    Deliver(_CKVEVT_COLONIST_ARRIVED_, kTarget);
    Deliver(_CKVEVT_TRADER_ARRIVED_, kTarget);
    Deliver(_CKVEVT_MISSIONARY_ARRIVED_, kTarget);
    GetGameServices() = saved;
    EXPECT_EQ(GameRandom().GetState(), before);
    EXPECT_EQ(settler->GetMecenats().GetCount(), 0);
    EXPECT_EQ(P(kTarget)->GetOwner(), nullptr);
    EXPECT_EQ(P(kTarget)->GetReligion(), idol);
    EXPECT_TRUE(test::WaitingEvents().empty());
}

// The day an envoy leaves is noted by the send event's handler, so a
// client that only receives the event knows it as well as the sender.
TEST_F(EnvoyJourneyTest, EveryMachineNotesTheDayTheSettlerLeft) {
    // The authority's pass sends a colonist and the client's a trader, so both send handlers are
    // seen to note the day.
    for (const bool authority : {true, false}) {
        settler->colonists = 2.0f;
        settler->treasury = 100.0f;
        // Blanks the date so that the second pass cannot succeed on the value noted by the first.
        settler->lastenvoydate = GameDate{};
        const GameServices saved = GetGameServices();
        if (!authority) GetGameServices().isAuthority = [] { return false; };
        Deliver(authority ? _CKVEVT_SEND_COLONIST_ : _CKVEVT_SEND_TRADER_, kTarget, 10.0f, Later(40));
        GetGameServices() = saved;
        EXPECT_EQ(settler->lastenvoydate, GetCurrentDate()) << (authority ? "authority" : "client");
        // Both passes use the same settlement id and target, so the first marker has to go before
        // the second departure.
        P(kTarget)->constructions->DeleteAll();
        GetScheduler().Clear();
    }
}

}  // namespace

namespace {

// The console's switches make every colonist and every missionary succeed.
TEST_F(EnvoyJourneyTest, TheConsoleSwitchesMakeEnvoysSucceed) {
    // A chance of 0 would otherwise lose the colonist, as the hopeless row above shows, so the
    // settled province can only come from the switch.
    settler->chance = 0.0f;
    SetConsoleSwitch(kSwitchSureColonists, true);
    SetConsoleSwitch(kSwitchSureMissionaries, true);
    Deliver(_CKVEVT_COLONIST_ARRIVED_, kTarget);
    EXPECT_EQ(P(kTarget)->GetOwner(), settler.get());
    // The missionary needs a different province, because the new colony has already given the
    // target the settler's faith. His event carries no outcome, which leaves the decision to the
    // switch.
    Land(kWay, nullptr)->SetReligion(idol);
    Deliver(_CKVEVT_MISSIONARY_ARRIVED_, kWay);
    EXPECT_EQ(P(kWay)->GetReligion(), faith);
    // The switches outlive the test object, and left on they would make envoys succeed in the
    // tests that run later.
    ClearConsoleSwitches();
}

}  // namespace
