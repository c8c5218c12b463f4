// Merchants: the journey booked in the centre, the arrival's check, the
// placement that may take the monopoly or send the merchant home, the
// pass-on counts, and the level a rival's merchant costs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "platform/dialog.h"
#include "shell/route_setup.h"
#include "support/scheduled_events.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/cot.h"
#include "world/province_rules_fixture.h"

namespace {

// One trading player, number 5, owns the province of a single centre of trade. Tests hand merchant
// events to the player and read the results from the centre's entry, the player's pool and
// treasury, and the posted messages.
class MerchantJourneyTest : public test::ProvinceRulesTest {
protected:
    static constexpr std::int32_t kSeat = 7;

    // The order matters: the registries exist before the player is made, and the player before the
    // land it owns and the centre placed there. Messages are reset last, so tests start with none
    // from the setup.
    MerchantJourneyTest() {
        platform::SetDialog(&dialog);
        ConnectEventRoutes();
        InitIdentityRegistries(kNullID);
        manager = CreateCOTManager();
        SetCountryTag(5, "MER");
        trader = std::make_unique<CKVPlayer>(5);
        Land(kSeat, trader.get());
        centre = manager->NewCOT(kSeat);
        ResetPostedMessages();
    }
    ~MerchantJourneyTest() override {
        // The province holds plain pointers to the player, so they are cleared before the player
        // is destroyed.
        P(kSeat)->SetOwner(nullptr);
        P(kSeat)->SetController(nullptr);
        DestroyCOTManager();
        // Released by hand while the identity registries still exist; left to the member's own
        // destructor, it would go after they were freed.
        trader.reset();
        GetScheduler().Clear();
        FreeIdentityRegistries();
        ResetEventRoutes();
        // The dialog is a member and dies after this body, so the platform must let go of its
        // address first.
        platform::SetDialog(nullptr);
    }

    // Calls the handler directly, so the event's own effects can be checked at once. Whatever the
    // handler schedules waits until the scheduler is run.
    int Deliver(std::uint16_t type, std::uint8_t passOn, bool success, float price = 0.0f,
                const GameDate& arrival = GameDate{}) {
        CKVMerchantEvent event(type, trader->GetID(), kSeat, passOn, 5);
        event.GetRecord().success = success ? 1 : 0;
        event.GetRecord().price = price;
        event.GetRecord().arrivalDate = arrival;
        return trader->HandleEvent(&event);
    }
    float Level() const {
        const CKVCOTMerchant* entry = centre->FindMerchant(5);
        // -1 means no entry at all, which differs from level 0, the state of a merchant who is
        // booked but has not arrived.
        return entry != nullptr ? entry->GetLevel() : -1.0f;
    }

    platform::NonInteractiveDialog dialog;
    CKVCOTManager* manager = nullptr;
    CKVCOT* centre = nullptr;
    std::unique_ptr<CKVPlayer> trader;
};

TEST_F(MerchantJourneyTest, TheJourneyIsBookedPaidAndAwaitedOnTheAuthority) {
    trader->treasury = 100.0f;
    GameDate arrival = GetCurrentDate();
    AddMonthsToDate(arrival, 1);
    // A price of 30.9 is charged as 30: the treasury falls from 100 to 70 and the ledger books the
    // same whole amount.
    Deliver(_CKVEVT_SEND_MERCHANT_, 1, true, 30.9f, arrival);
    ASSERT_NE(centre->FindMerchant(5), nullptr);
    EXPECT_FLOAT_EQ(Level(), 0.0f);
    ASSERT_EQ(centre->FindMerchant(5)->enroute.GetCount(), 1);
    EXPECT_EQ(centre->FindMerchant(5)->enroute.GetHeadItem()->date, arrival);
    EXPECT_FLOAT_EQ(trader->treasury, 70.0f);
    EXPECT_FLOAT_EQ(trader->ledger->thisMonthExpenses[kExpenseMerchants], 30.0f);
    std::vector<test::WaitingEvent> waiting;
    // Window refreshes are left out, so the count below covers just the events that drive the
    // journey.
    for (const auto& e : test::WaitingEvents())
        if (e.type != _CKVEVT_REFRESHWINDOWS_) waiting.push_back(e);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].type, _CKVEVT_REQ_MERCHANT_SUCCESS_);
    EXPECT_EQ(waiting[0].date, arrival);
    EXPECT_FALSE(waiting[0].sent) << "the authority's own reminder";

    // At the arrival the placement follows and the traveller is struck off.
    SetCurrentDate(arrival);
    // The waiting request becomes due, and the placement it leads to has to finish within this
    // same run: the level goes from 0 to 1 and the journey is removed.
    GetScheduler().RunReadyEvents();
    EXPECT_FLOAT_EQ(Level(), 1.0f);
    EXPECT_EQ(centre->FindMerchant(5)->enroute.GetCount(), 0);
}

TEST_F(MerchantJourneyTest, PlacementsCountPassOnsTakeTheMonopolyAndSendTheSeventhHome) {
    const struct {
        const char* what;
        // The level set up before delivery. Zero would create an entry, so a missing one needs a
        // negative value.
        float before;  // -1: no entry
        std::uint8_t passOn;
        bool success;
        float after;
        float pool;     // merchants after, from 2
        std::int32_t monopoly;
        std::int32_t message;  // the local player's, 0 for none
    } cases[] = {
        {"a first merchant", -1.0f, 1, true, 1.0f, 2.0f, 0, 20},
        {"pass-on 0 does nothing", 2.0f, 0, true, 2.0f, 2.0f, 0, 0},
        {"pass-on 200 counts as 1", 2.0f, 200, true, 3.0f, 2.0f, 0, 20},
        {"two at once", 2.0f, 2, true, 4.0f, 2.0f, 0, 20},
        {"the sixth takes the monopoly", 5.0f, 1, true, 6.0f, 2.0f, 5, 35},
        {"the seventh comes home", 6.0f, 1, true, 6.0f, 3.0f, 5, 20},
        {"a failed merchant", 2.0f, 1, false, 2.0f, 2.0f, 0, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        centre->ClearMerchants();
        // The monopoly holds a country's number, here the trader's 5. It is set by hand for the
        // row starting at level 6, since setting a level directly does not go through a placement.
        centre->monopoly = c.before >= 6.0f ? 5 : 0;
        if (c.before >= 0.0f) centre->RestartMerchant(5)->SetLevel(c.before);
        // Levels were set behind the centre's back, so its total is brought into line before the
        // event arrives.
        centre->RecountLevels();
        // The pool starts at 2 in each row, so the seventh merchant's return shows as 3.
        trader->merchants = 2.0f;
        ResetPostedMessages();
        Deliver(_CKVEVT_EXEC_MERCHANT_SUCCESS_, c.passOn, c.success);
        EXPECT_FLOAT_EQ(Level(), c.after);
        EXPECT_FLOAT_EQ(trader->merchants, c.pool);
        EXPECT_EQ(centre->monopoly, c.monopoly);
        // The trader is the sole merchant in the centre, so the total must equal its own level.
        EXPECT_EQ(centre->total_levels, static_cast<std::int32_t>(c.after < 0 ? 0 : c.after));
        const auto& messages = GetPostedMessages();
        if (c.message == 0) {
            EXPECT_TRUE(messages.empty());
        } else {
            // Stops before back() is called on an empty list, which would be undefined.
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.back().type, c.message);
        }
    }
}

TEST_F(MerchantJourneyTest, TheArrivalPlacesAFifthMerchantOnlyWithTheMonopolyTechnology) {
    // Without technology tables every level allows the monopoly.
    ASSERT_TRUE(trader->GetTechnology().AllowsMonopoly());
    // One level short of the monopoly, so the next placement is the one that needs the technology.
    centre->RestartMerchant(5)->SetLevel(5.0f);
    centre->RecountLevels();
    // The scheduler is not run here, so reaching level 6 shows that the request handler itself
    // carried the placement through.
    Deliver(_CKVEVT_REQ_MERCHANT_SUCCESS_, 1, true);
    EXPECT_FLOAT_EQ(Level(), 6.0f) << "the placement followed at once";
    EXPECT_EQ(GetPostedMessages().back().type, 35);
}

TEST_F(MerchantJourneyTest, ALostLevelMayDropTheEntryAndTheMonopoly) {
    const struct {
        float before;
        float after;  // -1: the entry is gone
        std::int32_t monopolyBefore, monopolyAfter;
    } cases[] = {{6.0f, 5.0f, 5, 0}, {3.0f, 2.0f, 0, 0}, {1.0f, -1.0f, 0, 0}};
    // Each loss takes one level. From 6 to 5 the monopoly falls back to 0; from 1 the entry is
    // removed instead of staying at level 0.
    for (const auto& c : cases) {
        centre->ClearMerchants();
        centre->RestartMerchant(5)->SetLevel(c.before);
        centre->monopoly = c.monopolyBefore;
        centre->RecountLevels();
        CKVCompetitionEventData data;
        data.type = _CKVEVT_LOSE_TRADELEVEL_;
        data.target = trader->GetID();
        data.centreOfTrade = kSeat;
        data.loser = 5;
        data.winner = 6;
        CKVCompetitionEvent lost(data);
        EXPECT_EQ(trader->HandleEvent(&lost), kEventTaken);
        EXPECT_FLOAT_EQ(Level(), c.after) << c.before;
        EXPECT_EQ(centre->monopoly, c.monopolyAfter) << c.before;
        EXPECT_EQ(GetPostedMessages().back().type, 22);
    }
    // No centre in the province: nothing happens.
    CKVCompetitionEventData elsewhere;
    elsewhere.type = _CKVEVT_LOSE_TRADELEVEL_;
    elsewhere.centreOfTrade = 3;
    CKVCompetitionEvent lost(elsewhere);
    // The event still counts as taken, although there was no centre to change.
    EXPECT_EQ(trader->HandleEvent(&lost), kEventTaken);
}

// Infamy a packet pushed far out of range saturates the competition's
// chance rather than overflow it: the worst infamy always fails (the
// failure is queued), the best always wins.
TEST_F(MerchantJourneyTest, ValuesFarOutOfRangeSaturateTheCompetition) {
    SetCountryTag(6, "RIV");
    auto rival = std::make_unique<CKVPlayer>(6);
    // The rival becomes the controller while the trader remains the owner.
    P(kSeat)->SetController(rival.get());
    // Both values lie close to the largest finite float, about 3.4e38, so they are valid input
    // that further arithmetic could push past the range.
    const struct {
        float badboy;
        bool fails;
    } cases[] = {{3.0e38f, true}, {-3.0e38f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badboy);
        centre->ClearMerchants();
        centre->RestartMerchant(6)->SetLevel(5.0f);
        centre->RestartMerchant(5)->SetLevel(6.0f);  // a sixth level is fought for against a rival
        centre->RecountLevels();
        trader->badboy = c.badboy;
        trader->merchants = 2.0f;
        // Emptied before the delivery, so a placement event found afterwards was queued by it.
        GetScheduler().Clear();
        Deliver(_CKVEVT_EXEC_MERCHANT_SUCCESS_, 1, true);
        // A lost competition shows as a second placement event left waiting. The scheduler is not
        // run, so that event is seen but not carried out.
        bool failed = false;
        for (const auto& e : test::WaitingEvents())
            if (e.type == _CKVEVT_EXEC_MERCHANT_SUCCESS_) failed = true;
        EXPECT_EQ(failed, c.fails);
        GetScheduler().Clear();
    }
    // Control returns to the trader before the rival is destroyed, or the province would keep a
    // pointer to a freed country.
    P(kSeat)->SetController(trader.get());
    centre->ClearMerchants();
    rival.reset();
}

}  // namespace
