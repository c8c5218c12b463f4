// The treasury panel: the six sliders' balancing, the requests it sends,
// the buttons it judges with their hints, the forecasts and bars, the way
// back, and the country's own rule reaching the sliders.
#include "windows/treasury_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/event_kinds_economy.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "military/server.h"
#include "shell/route_setup.h"
#include "support/interface_fixture.h"
#include "support/recording_server.h"
#include "support/scheduled_events.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/country_technology.h"
#include "world/technology.h"

namespace {

// The side bar knows its panels by number. Shown() uses this one both to show the panel and to
// fetch it back, so the two calls must agree.
constexpr std::int32_t kTreasuryPanel = 13;
// The local player's country. Each request that carries a country must name this one, which is how
// the tests tell that the panel filled in its own player.
constexpr std::int32_t kCountry = 3;

// Stands a player with its side bar on an 800 by 600 screen, with a recording server to receive
// what the panel sends. A test shows the panel, works its sliders or buttons, and then reads
// either the widgets or the recorded requests. The tables, routes and date live outside the
// fixture, so the destructor puts them back for the next test.
class TreasuryWindowTest : public test::InterfaceTest {
protected:
    // The technology and group tables are loaded before the player is made, and the destructor
    // frees them only after the player is gone, so the player's whole life lies within theirs.
    TreasuryWindowTest() {
        Screen(800, 600);
        ConnectGameServices();
        ConnectEventRoutes();
        SetCurrentDate(GameDate{0, 0, 1500});
        LoadTechnologyTables();
        CreateTechGroupTable();
        root = std::make_unique<CInterface>();
        // The player reads its button set and hands it to the root.
        player = std::make_unique<CKVPlayer>(kCountry);
        // Constructing the player must not count: the tests expect exact numbers of requests, so
        // the record starts empty here.
        test::ResetServerRequests();
    }
    // Goes backwards through the constructor: first the player, then the root that holds its
    // buttons, and only then the queued events, the routes and the tables. Freeing the tables
    // earlier would take them away from a living player.
    ~TreasuryWindowTest() override {
        player.reset();
        root.reset();
        GetScheduler().Clear();
        test::ResetServerRequests();
        ResetEventRoutes();
        DestroyTechGroupTable();
        FreeTechnologyTables();
        SetCurrentDate(GameDate{});
    }

    // The panel shown, as the player shows it.
    CTreasuryWindow& Shown() {
        player->GetSidebarPanels().Show(kTreasuryPanel, false);
        auto* window = dynamic_cast<CTreasuryWindow*>(player->GetSidebarPanels().Get(kTreasuryPanel));
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Fills the rows from 0 upwards in the order given, with land first, naval second and the
    // treasury last. A shorter list leaves the remaining rows as they are. The setting alone
    // balances nothing; that comes with the next event the panel handles.
    static void SetSliders(CTreasuryWindow& window, std::initializer_list<float> values) {
        std::int32_t row = 0;
        for (float value : values) window.GetSlider(row++).SetValue(value);
    }
    // The total of all six rows in percent. A balanced panel gives 100, and the distance from 100
    // is what the balancing still has to share out.
    static float Sum(CTreasuryWindow& window) {
        float sum = 0.0f;
        for (std::int32_t row = 0; row < CTreasuryWindow::kRowCount; ++row) sum += window.GetSlider(row).GetValue();
        return sum;
    }
    // One frame in which the player holds the row's thumb at the value.
    void DragFrame(CTreasuryWindow& window, std::int32_t row, float value) {
        // The cursor is placed where the thumb would stand for the value: the slider's left edge
        // plus width times value over 100, rounded. On a slider 150 wide, 80 percent is 120 pixels
        // in. The button has to be held while the frame runs, and is let go afterwards so that it
        // is not still down for the next step of the test.
        CSlider& slider = window.GetSlider(row);
        slider.GetThumb().Press();
        HoldLeft(true);
        MoveCursor(slider.GetPosition().x + static_cast<std::int32_t>(std::lround(slider.GetWidth() * value / 100.0f)),
                   slider.GetPosition().y);
        Tick(window);
        HoldLeft(false);
    }
    // Requests wait in the scheduler until they are run, so the ready events are delivered first
    // and the server's record is read after that. The record keeps growing until it is reset,
    // which is why a test that counts requests twice resets in between.
    static std::vector<test::ServerRequest> Requests() {
        GetScheduler().RunReadyEvents();
        return test::GetServerRequests();
    }
    // Turns the raw bytes of a request back into its record. The block is at least as long as the
    // record and filled with zeros, so a request that is shorter than the record reads as zero at
    // its end instead of running past the buffer.
    template <typename Data>
    static Data Read(const test::ServerRequest& request) {
        Data data;
        std::vector<std::uint8_t> block(std::max(request.data.size(), Data::kSize), 0);
        std::copy(request.data.begin(), request.data.end(), block.begin());
        data.ReadBlock(block.data(), block.size());
        return data;
    }

    // The set the player handed to the root. Its buttons are looked up by the same numbers that
    // OnButton takes.
    CInterfaceButtonSet& Buttons() const { return *root->GetPlayerButtons(); }

    // Declared ahead of the player, so even without the explicit resets the root would outlive it.
    std::unique_ptr<CInterface> root;
    test::RecordingServer server;
    std::unique_ptr<CKVPlayer> player;
};

// Land goes from 50 to 80, so 30 must come from the other five: 30 / 5 = 6 each, and 10 - 6 = 4.
// The total is again 80 + 5 * 4 = 100.
TEST_F(TreasuryWindowTest, TheDraggedSliderKeepsItsValueAndTheOthersGiveWayInEqualParts) {
    CTreasuryWindow& window = Shown();
    SetSliders(window, {50, 10, 10, 10, 10, 10});
    Tick(window);  // the player's first frame: no slider is held, none is marked
    for (std::int32_t row = 0; row < CTreasuryWindow::kRowCount; ++row) ASSERT_FALSE(window.GetSlider(row).IsChanged());

    DragFrame(window, CTreasuryWindow::kLand, 80.0f);
    ASSERT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kLand).GetValue(), 80.0f);
    for (std::int32_t row = 1; row < CTreasuryWindow::kRowCount; ++row)
        EXPECT_FLOAT_EQ(window.GetSlider(row).GetValue(), 4.0f) << "each of the five gives 6, row " << row;
    // The same place again: the total is already 100, so nothing is left to share and neither side
    // may move.
    DragFrame(window, CTreasuryWindow::kLand, 80.0f);
    EXPECT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kLand).GetValue(), 80.0f) << "held, it keeps its value";
    EXPECT_FLOAT_EQ(Sum(window), 100.0f);
}

// The start adds up to 100. Raising land by 30 asks 6 of each other row, but naval has only 2 and
// stops at 0. The rest give in full: 10 becomes 4 three times and 18 becomes 12, so the total is
// 80 + 0 + 12 + 12 = 104, with 4 still to be taken off.
TEST_F(TreasuryWindowTest, ASliderAtZeroStopsThereAndTheRestIsAbsorbedOnLaterEvents) {
    CTreasuryWindow& window = Shown();
    SetSliders(window, {50, 2, 10, 10, 10, 18});
    Tick(window);
    DragFrame(window, CTreasuryWindow::kLand, 80.0f);
    EXPECT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kNaval).GetValue(), 0.0f) << "never below 0";
    EXPECT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kTreasury).GetValue(), 12.0f);
    EXPECT_FLOAT_EQ(Sum(window), 104.0f) << "the naval slider could give only 2 of its 6";
    // While the thumb is held the dragged slider takes the frames; the mouse
    // moves reach the others, which give way again each time.
    for (int frame = 0; frame < 12; ++frame) {
        // Read anew in each round, so that the mouse move is always offered at the place where the
        // held thumb stands now.
        const Point cursor = window.GetSlider(CTreasuryWindow::kLand).GetThumb().GetPosition();
        HoldLeft(true);
        Offer(window, _CKVEVT_MOUSEMOVE_, cursor.x, cursor.y);
        DragFrame(window, CTreasuryWindow::kLand, 80.0f);
    }
    // The excess of 4 goes in several steps of float arithmetic, so the total is compared with a
    // tolerance and not exactly.
    EXPECT_NEAR(Sum(window), 100.0f, 0.001f);
    EXPECT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kLand).GetValue(), 80.0f);
    EXPECT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kNaval).GetValue(), 0.0f);
}

// The values total 80, so 20 are missing. Five rows are locked and may not move, which leaves land
// to take all of it: 30 + 20 = 50. No slider is dragged here; an ordinary frame does the
// balancing.
TEST_F(TreasuryWindowTest, WithAllButOneSliderLockedThatOneTakesTheWholeRemainder) {
    CTreasuryWindow& window = Shown();
    SetSliders(window, {30, 10, 10, 10, 10, 10});
    for (std::int32_t row = 1; row < CTreasuryWindow::kRowCount; ++row) window.GetSlider(row).GetThumb().Disable();
    Tick(window);
    EXPECT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kLand).GetValue(), 50.0f);
    for (std::int32_t row = 1; row < CTreasuryWindow::kRowCount; ++row)
        EXPECT_FLOAT_EQ(window.GetSlider(row).GetValue(), 10.0f) << "locked, row " << row;
}

// The answer is the amount that was really applied, not the one asked for, so a caller can tell
// what is left over. From 3 by -5 the slider stops at 0 and answers -3; from 98 by 5 it stops at
// 100 and answers 2; a locked one answers 0.
TEST_F(TreasuryWindowTest, MoveByAppliesWhatTheRangeAllowsAndAnswersIt) {
    CTreasuryWindow& window = Shown();
    struct Case {
        float value;
        float amount;
        bool locked;
        float after;
        float applied;
    };
    const Case cases[] = {
        {3, -5, false, 0, -3}, {98, 5, false, 100, 2}, {50, 5, true, 50, 0},
        {50, -5, false, 45, -5}, {50, 0, false, 50, 0},
    };
    for (const Case& c : cases) {
        CSlider& slider = window.GetSlider(CTreasuryWindow::kTrade);
        // All cases share one slider, so the lock of an earlier case has to be lifted before the
        // next one is judged.
        slider.GetThumb().Enable();
        slider.SetValue(c.value);
        if (c.locked) slider.GetThumb().Disable();
        EXPECT_FLOAT_EQ(slider.MoveBy(c.amount), c.applied) << c.value << " by " << c.amount;
        EXPECT_FLOAT_EQ(slider.GetValue(), c.after) << c.value << " by " << c.amount;
    }
}

TEST_F(TreasuryWindowTest, HidingThePanelSendsTheSharesEvenUnchanged) {
    player->navalpercentage = 0.1f;
    player->landpercentage = 0.2f;
    player->tepercentage = 0.3f;
    player->pepercentage = 0.15f;
    player->stabilitypercentage = 0.05f;
    player->treasurypercentage = 0.2f;
    CTreasuryWindow& window = Shown();
    EXPECT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kTrade).GetValue(), 30.0f);
    // Showing no panel is what hides this one, and hiding is what sends the shares. No button is
    // pressed and no slider touched.
    player->GetSidebarPanels().Show(kPanelNone, false);

    const std::vector<test::ServerRequest> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, _CKVEVT_REQUEST_INVESTMENT_CHANGE_);
    EXPECT_EQ(requests[0].server, (CKVID{2, 6}));
    const auto shares = Read<CKVInvestmentEventData>(requests[0]);
    EXPECT_EQ(shares.country, kCountry);
    EXPECT_FLOAT_EQ(shares.navalShare, 0.1f);
    EXPECT_FLOAT_EQ(shares.landShare, 0.2f);
    EXPECT_FLOAT_EQ(shares.tradeShare, 0.3f);
    EXPECT_FLOAT_EQ(shares.productionShare, 0.15f);
    EXPECT_FLOAT_EQ(shares.stabilityShare, 0.05f);
}

// Pressing a button queues a request for a server, except for the war tax, which is an event for
// the player itself. The first two kinds are therefore read from the server's record and the last
// one from the waiting events.
TEST_F(TreasuryWindowTest, TheButtonsSendTheirRequests) {
    CTreasuryWindow& window = Shown();
    struct Boost {
        std::int32_t button;
        std::int32_t branch;
    };
    // The button numbers do not run in the order of the branches, so each pair is written out: 27
    // boosts branch 3, while 50 boosts branch 0. The record is reset for each button so that
    // exactly one request belongs to it.
    for (const Boost& b : {Boost{27, 3}, Boost{28, 4}, Boost{49, 2}, Boost{50, 0}, Boost{51, 1}}) {
        test::ResetServerRequests();
        window.OnButton(b.button);
        const std::vector<test::ServerRequest> requests = Requests();
        ASSERT_EQ(requests.size(), 1u) << b.button;
        EXPECT_EQ(requests[0].type, _CKVEVT_REQ_BOOST_INVESTMENT_);
        EXPECT_EQ(requests[0].server, (CKVID{2, 6}));
        const auto boost = Read<CKVBoostEventData>(requests[0]);
        EXPECT_FLOAT_EQ(boost.amount, 200.0f);
        EXPECT_EQ(boost.branch, b.branch) << b.button;
        EXPECT_EQ(boost.country, kCountry);
    }

    test::ResetServerRequests();
    // The sum asked for is the player's chosen loan size, so 350 must arrive as 350. The due date
    // is counted from the fixture's date: 60 months after the start of 1500 is the start of 1505.
    player->loansize = 350;
    window.OnButton(53);
    std::vector<test::ServerRequest> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, _CKVEVT_REQ_GETLOAN_);
    const auto loan = Read<CKVLoanEventData>(requests[0]);
    EXPECT_FLOAT_EQ(loan.amount, 350.0f);
    EXPECT_EQ(loan.interestRate, player->GetLoanInterestRate());
    EXPECT_EQ(loan.dueDate, (GameDate{0, 0, 1505})) << "sixty months ahead";
    EXPECT_EQ(loan.borrower, kCountry);

    // The queue is emptied first and not run after the press, so the one event still waiting must
    // be the war tax. It is addressed to the player and marked for sending.
    GetScheduler().Clear();
    window.OnButton(54);
    const std::vector<test::WaitingEvent> waiting = test::WaitingEvents();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].type, _CKVEVT_EXCEPTIONAL_TAXES_);
    EXPECT_EQ(waiting[0].target, player->GetID());
    EXPECT_TRUE(waiting[0].sent) << "every machine raises the taxes";
}

// The frame sets each button's state and its hint together. The short templates make the hints
// show which values were put into them and in what order.
TEST_F(TreasuryWindowTest, TheFrameJudgesTheBoostWarTaxAndLoanButtonsWithTheirHints) {
    // The placeholders must fit the types that the panel passes, in their order: here a whole
    // amount followed by a figure with one decimal, giving "200|100.0".
    SetText("TWRBOOST", "%d|%.1f");
    SetText("TWR_WARTAX1", "already");
    SetText("TWR_WARTAX2", "no war");
    SetText("TWR_WARTAX3", "stability %d");
    SetText("TWR_WT", "%d%s %d %.1f%s %.1f");
    SetText("TWR_TAKELOAN", "borrow %d for %d");
    SetText("TWR_IMPOSSIBLELOANS", "no loans");
    // The boost titles are written when the panel takes the buttons over
    // and again whenever it is shown.
    CTreasuryWindow& window = Shown();
    ASSERT_NE(Buttons().Get(27), nullptr);
    EXPECT_STREQ(Buttons().Get(27)->GetUpper(), "200|100.0");
    EXPECT_EQ(Buttons().Get(27)->handler, &window);

    player->treasury = 0.0f;
    Tick(window);
    // The five boost buttons stand below one another, 47 apart from y = 130: the first at 130, the
    // second at 177, the last at 318. The list follows their place on the screen, not the branch
    // numbers.
    for (std::int32_t row = 0; row < CTreasuryWindow::kBranchCount; ++row) {
        static constexpr std::int32_t kBoosts[] = {27, 28, 49, 50, 51};
        const std::int32_t id = kBoosts[row];
        EXPECT_NE(Buttons().Get(id)->disabled, 0) << "an empty treasury boosts nothing: " << id;
        EXPECT_EQ(Buttons().Get(id)->GetPosition().x, 26);
        EXPECT_EQ(Buttons().Get(id)->GetPosition().y, 103 + 27 + 47 * row);
    }
    CKVInterfaceBaseBtn& warTax = *Buttons().Get(54);
    CKVInterfaceBaseBtn& loan = *Buttons().Get(53);
    // The buttons are centred on a fixed x, so the left edge is that x less half the width: 66 -
    // 44 = 22 for the war tax and 158 - 44 = 114 for the loan. Another text width would shift both
    // expectations.
    EXPECT_EQ(warTax.GetWidth(), 88) << "a text picture 88 wide";
    EXPECT_EQ(warTax.GetPosition().x, 66 - 44);
    EXPECT_EQ(loan.GetPosition().x, 158 - 44);
    EXPECT_EQ(loan.GetPosition().y, 103 + 299);

    struct Case {
        bool atWar;
        std::int32_t stability;
        std::int32_t taxMonths;
        bool enabled;
        const char* hint;
    };
    // Each of the refused cases breaks just one condition, so its hint names that one: stability
    // at -3, a tax still running for 4 months, or no war. The last case breaks none, at a
    // stability of -2. Its percent signs keep a backslash in front of them, as the hint's text
    // holds it.
    const Case cases[] = {
        {true, -3, 0, false, "stability -3"},
        {true, 0, 4, false, "already"},
        {false, 0, 0, false, "no war"},
        {true, -2, 0, true, "150\\% 6 1.0\\% 1.0"},
    };
    for (const Case& c : cases) {
        // All three conditions are set for each case, so nothing carries over from the case
        // before.
        player->diplomacy->atwarwithanyone = c.atWar ? 1 : 0;
        player->GetTechnology().stability.SetLevel(c.stability);
        player->tax = c.taxMonths;
        Tick(window);
        EXPECT_EQ(warTax.disabled == 0, c.enabled) << c.hint;
        EXPECT_STREQ(warTax.GetUpper(), c.hint);
    }

    // With neither income nor an estimate the loan is refused even though there is money in the
    // treasury. The estimate of 1000 then opens it, and the hint gives the chosen size and the
    // same 60 months that the request uses for its due date.
    player->treasury = 100.0f;
    player->ledger->lastMonthIncomeTotal = 0.0f;
    player->estimation = 0.0f;
    Tick(window);
    EXPECT_NE(loan.disabled, 0);
    EXPECT_STREQ(loan.GetUpper(), "no loans");
    player->estimation = 1000.0f;
    player->loansize = 300;
    Tick(window);
    EXPECT_EQ(loan.disabled, 0);
    EXPECT_STREQ(loan.GetUpper(), "borrow 300 for 60");
}

TEST_F(TreasuryWindowTest, TheForecastAndTheBarFollowTheMonthlyFlow) {
    SetText("TWRLANDOK", "%s in %s %d");
    SetText("TWRLANDBAD", "never %s");
    SetText("TWR_END_I", "at the end");
    SetText("TWR_END_D", "nothing more");
    CKVTechnology& land = player->GetTechnology().land;
    const std::int32_t cost = land.GetNextLevelCost();
    // The investment below is the cost less 300, which has to stay above zero for exactly 300 to
    // be missing.
    ASSERT_GT(cost, 300);
    land.SetInvestment(static_cast<float>(cost - 300));
    CTreasuryWindow& window = Shown();
    const std::int32_t landBand = 103 + 30;
    const std::string next = land.GetNextLevelName();
    // The branch's research bonus (the ruler's) comes on top of the share.
    CSlider& slider = window.GetSlider(CTreasuryWindow::kLand);
    // Without income the share is zero, so the flow that remains is the bonus alone.
    player->ledger->lastMonthIncomeTotal = 0.0f;
    const auto bonus = static_cast<std::int32_t>(window.GetMonthlyFlow(CTreasuryWindow::kLand));
    ASSERT_GE(bonus, 0);
    // The incomes below are built from 10 - bonus. Were the bonus 10 or more, the falling case
    // would no longer fall.
    ASSERT_LT(bonus, 10);

    // 10 a month: 300 are 900 days, two and a half years from 1 January 1500.
    // (The share is income x slider x 0.01 in single precision, truncated:
    // a whole product comes out one short, so the incomes here are odd.)
    player->ledger->lastMonthIncomeTotal = static_cast<float>(10 * (10 - bonus) + 1);
    slider.SetValue(10.0f);
    EXPECT_FLOAT_EQ(window.GetMonthlyFlow(CTreasuryWindow::kLand), 10.0f);
    EXPECT_EQ(std::string(window.RollOverText(100, landBand)), next + " in JULY 1502");

    const auto ok = static_cast<std::uint16_t>(GetInterfaceColour(FindInterfaceColourIndex("iw_research_ok")));
    const auto bad = static_cast<std::uint16_t>(GetInterfaceColour(FindInterfaceColourIndex("iw_research_bad")));
    // Were both colours the same in 16 bits, the pixel checks below could not tell a rising flow
    // from a falling one.
    ASSERT_NE(ok, bad);
    struct Case {
        float income;
        float flow;
        std::uint16_t colour;
        const char* why;
    };
    // Traced with a bonus of 2 and the slider at 10: an income of 101 gives 10 + 2 = 12; -21 gives
    // -2.1, cut towards zero to -2, and so 0; -101 gives -10 + 2 = -8. At 0 the text already says
    // never, while the bar keeps the plain colour.
    const Case cases[] = {{101.0f, 10.0f + bonus, ok, "a rising flow"},
                          {-10.0f * bonus - 1.0f, 0.0f, ok, "a flow of exactly 0 keeps the plain colour"},
                          {-101.0f, bonus - 10.0f, bad, "a falling flow is red"}};
    const std::int32_t barTop = 103 + 39;
    for (const Case& c : cases) {
        player->ledger->lastMonthIncomeTotal = c.income;
        ASSERT_FLOAT_EQ(window.GetMonthlyFlow(CTreasuryWindow::kLand), c.flow) << c.why;
        if (c.flow <= 0.0f) {
            EXPECT_EQ(std::string(window.RollOverText(100, landBand)), "never " + next) << c.why;
        }
        Screen(800, 600);
        window.Draw(0);
        // A bar without width would have no pixel at 66 and no last pixel to look at.
        ASSERT_GT(window.GetProgressWidth(CTreasuryWindow::kLand), 0);
        EXPECT_EQ(test::Pixel16(Back(), 66, barTop + 5), c.colour) << c.why;
        // The bar is exactly its width: its last pixel is filled, the next
        // one is not.
        const std::int32_t end = 66 + window.GetProgressWidth(CTreasuryWindow::kLand);
        EXPECT_EQ(test::Pixel16(Back(), end - 1, barTop + 5), c.colour) << c.why;
        EXPECT_NE(test::Pixel16(Back(), end, barTop + 5), c.colour) << c.why;
        EXPECT_EQ(test::Pixel16(Back(), 66, barTop + 9), test::Pixel16(Back(), 65, barTop + 9)) << "seven rows only";
    }

    // Stability at +3 rises no further; at 0 in a country without cities
    // the next point costs nothing, which also counts as the last level.
    const std::int32_t stabilityBand = 103 + 120;
    for (std::int32_t level : {3, 0}) {
        player->GetTechnology().stability.SetLevel(level);
        EXPECT_STREQ(window.RollOverText(100, stabilityBand), "at the end") << level;
        EXPECT_STREQ(window.RollOverDescription(100, stabilityBand), "nothing more") << level;
    }
}

TEST_F(TreasuryWindowTest, RollOverTextsByPlace) {
    SetText("TWRCASH", "cash %.1f");
    SetText("TWTECHGROUP", "group %s");
    SetText("TWTECHGROUP_D", "isolation below %d");
    SetText("LTLEVEL_LTIW", "land level");
    SetText("TWRINFLATION", "%.2f%s|%.2f|%.2f|%.2f%s");
    CTreasuryWindow& window = Shown();
    // The total is tax plus trade, 150 + 50, and leaves the loan of 999 out, so a cash figure that
    // counted the loan would miss the expected 30 by far.
    player->ledger->lastMonthIncomeTotal = 200.0f;
    player->ledger->lastMonthIncome[kIncomeTax] = 150.0f;
    player->ledger->lastMonthIncome[kIncomeTrade] = 50.0f;
    player->ledger->lastMonthIncome[kIncomeLoan] = 999.0f;  // borrowed money is not the month's cash
    player->ledger->lastMonthExpenses[kExpenseArmyMaintenance] = 20.0f;
    window.GetSlider(CTreasuryWindow::kTreasury).SetValue(25.0f);

    // One pixel in from the corner, so that the point lies on the dot and not on its edge.
    const Point dot = window.GetLevelDot(CTreasuryWindow::kLand).GetPosition();
    EXPECT_STREQ(window.RollOverText(dot.x + 1, dot.y + 1), "land level");
    const Point group = window.GetGroupDot().GetPosition();
    // A search that may match only at position 0 asks whether the text starts this way. The
    // group's name that follows comes from the tables and is left open.
    EXPECT_EQ(std::string(window.RollOverText(group.x + 1, group.y + 1)).rfind("group ", 0), 0u);
    EXPECT_STREQ(window.RollOverDescription(group.x + 1, group.y + 1), "isolation below 19");
    // 200 of cash less 20 of upkeep less the 75 % the shares take of 200.
    EXPECT_STREQ(window.RollOverText(5, 103 + 260), "cash 30.0");
    EXPECT_EQ(std::string(window.RollOverDescription(5, 103 + 260)).rfind("0.25\\%|0.25|", 0), 0u);
    // The panel begins at y = 103, so 102 is the last line above it. A place without a text
    // answers null, not an empty string.
    EXPECT_EQ(window.RollOverText(5, 103 - 1), nullptr) << "above the panel";
    EXPECT_EQ(window.RollOverText(5, 103 + 320), nullptr) << "below the bands";

    // A text longer than the roll-over buffer is cut, terminated.
    SetText("TWRCASH", std::string(3000, 'x').c_str());
    EXPECT_EQ(std::string(window.RollOverText(5, 103 + 260)).size(), CTreasuryWindow::kRollOverSize - 1);
}

// Where a point answers with a title and a description, each keeps its own
// text: the interface asks for both and shows them together.
TEST_F(TreasuryWindowTest, APointWithATitleAndADescriptionShowsEachItsOwnText) {
    SetText("TWRCASH", "cash %.1f");
    SetText("TWTECHGROUP", "group %s");
    SetText("TWTECHGROUP_D", "isolation below %d");
    SetText("TWRINFLATION", "inflation %.2f%s|%.2f|%.2f|%.2f%s");
    SetText("TWR_END_I", "at the end");
    SetText("TWR_END_D", "nothing more");
    CTreasuryWindow& window = Shown();
    // Only at its highest level does stability answer with the two closing texts that the third
    // case expects.
    player->GetTechnology().stability.SetLevel(3);
    const Point group = window.GetGroupDot().GetPosition();
    const struct {
        Point at;
        std::string title;        // the title's start
        std::string description;  // the description's start
    } kCases[] = {
        {{group.x + 1, group.y + 1}, "group ", "isolation below 19"},
        {{5, 103 + 260}, "cash ", "inflation "},
        {{100, 103 + 120}, "at the end", "nothing more"},
    };
    for (const auto& c : kCases) {
        // The title is kept as a bare pointer while the description is asked for. With one buffer
        // for both, the second call would overwrite the first text, and the title's check would
        // then read the description.
        const char* title = window.RollOverText(c.at.x, c.at.y);
        const char* description = window.RollOverDescription(c.at.x, c.at.y);
        ASSERT_NE(title, nullptr) << c.title;
        ASSERT_NE(description, nullptr) << c.description;
        EXPECT_EQ(std::string(title).rfind(c.title, 0), 0u) << title;
        EXPECT_EQ(std::string(description).rfind(c.description, 0), 0u) << description;
        // Compares the two addresses, not the words.
        EXPECT_NE(title, description) << c.title << ": one buffer for both";
    }
}

// The panel goes back only to panel 9, and only while a province is selected. Coming from panel 2
// or from none it closes to nothing, whatever is selected.
TEST_F(TreasuryWindowTest, ClosingLeadsBackToTheOwnProvincePanelOnlyWithAProvinceSelected) {
    CreateProvinceArray();
    CSidebarPanels& panels = player->GetSidebarPanels();
    struct Case {
        std::int32_t before;
        std::int32_t selected;
        std::int32_t after;
    };
    for (const Case& c : {Case{9, 5, 9}, Case{9, 0, 0}, Case{2, 5, 0}, Case{0, 5, 0}}) {
        // The earlier panel has to be up before the treasury is shown, because the way back
        // depends on where the player came from.
        panels.Show(c.before, false);
        CTreasuryWindow& window = Shown();
        // Removes the selection of the case before, so that the case with province 0 really starts
        // with none.
        CGameMapBase::DeselectMapProvince();
        if (c.selected != 0) {
            ASSERT_TRUE(CGameMapBase::SelectMapProvince(c.selected));
        }
        window.OnButton(10);
        EXPECT_EQ(player->GetShownSidebarPanel(), c.after) << "from panel " << c.before << ", province " << c.selected;
    }
    // The selection is dropped while the provinces still exist, and the array is destroyed after
    // it.
    CGameMapBase::DeselectMapProvince();
    DestroyProvinceArray();
}

// At level 3 stability takes no more money. Its share of 0.1 moves to the treasury's 0.2, so the
// open panel must show 0 and 30. The four other shares of 0.175 bring the total to 1, so no
// balancing blurs the result.
TEST_F(TreasuryWindowTest, StabilityThatCannotRiseHandsItsSliderToTheTreasury) {
    player->stabilitypercentage = 0.1f;
    player->treasurypercentage = 0.2f;
    player->landpercentage = player->navalpercentage = player->tepercentage = player->pepercentage = 0.175f;
    CTreasuryWindow& window = Shown();
    ASSERT_EQ(player->GetTechnology().stability.GetLevel(), 3);
    player->income = 100.0f;
    // The monthly investment is the country's own work, not the panel's. It has to change both the
    // stored share and the slider on show.
    player->InvestMonthlyIncome();
    EXPECT_FLOAT_EQ(player->stabilitypercentage, 0.0f);
    EXPECT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kStability).GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(window.GetSlider(CTreasuryWindow::kTreasury).GetValue(), 30.0f);
}

}  // namespace
