// The financial (20), loans (19) and land and naval (22, 23) panels on the
// sample game with a local player: the statement's figures and colours
// from a ledger the test fills, the loan's values, limits and offer, and
// the military ratings, cost line, maintenance slider and roll-overs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_date.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "shell/route_setup.h"
#include "support/interface_fixture.h"
#include "support/player_interface_fixture.h"
#include "support/recording_server.h"
#include "support/sample_game_setup.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/right_click_menu.h"
#include "ui/widgets/slider.h"
#include "windows/financial_window.h"
#include "windows/loans_window.h"
#include "windows/military_window.h"
#include "world/country_technology.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/stability.h"
#include "world/technology.h"

namespace {

// Fixture for the window tests that talk to a panel directly. The date, the event routes, the
// scheduler's queue and the recorded requests are shared by the whole process, so the constructor
// sets them up and the destructor puts them back. Otherwise one test's leftovers would show up in
// the next.
class MoneyWindowsTest : public test::InterfaceTest {
protected:
    // The data folder belongs to the base class and is therefore ready before the game is built
    // from it. The body runs after the members exist, so the recording server is in place before
    // its requests are reset.
    MoneyWindowsTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        ConnectEventRoutes();
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // The fields are day, month and year, with day and month counted from 0, so this is the
        // first day of 1500. The bankruptcy test below counts back from this date.
        SetCurrentDate(GameDate{0, 0, 1500});
        test::ResetServerRequests();
    }
    // The body runs before the members are destroyed, so waiting events are dropped while the
    // game's countries still exist.
    ~MoneyWindowsTest() override {
        GetScheduler().Clear();
        test::ResetServerRequests();
        ResetEventRoutes();
        SetCurrentDate(GameDate{});
    }

    // The type has to match the panel number: 19 is the loans window, 20 the financial one, 22 and
    // 23 the land and naval ones. Going through the player also hides the panel shown before,
    // which for a military panel sends its maintenance request.
    template <typename Window>
    Window& Show(std::int32_t panel) {
        player->ShowSidebarPanel(panel);
        auto* window = dynamic_cast<Window*>(player->GetSidebarPanels().Get(panel));
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Requests wait in the scheduler before they reach the recording server, so the queue is run
    // first. Reading the list alone would miss what a window has just sent.
    static std::vector<test::ServerRequest> Requests() {
        GetScheduler().RunReadyEvents();
        return test::GetServerRequests();
    }
    // Unpacks a recorded request into its record type. The block is at least kSize long and starts
    // as zeros, so a request of 6 bytes for an 8-byte record is read with two zero bytes at its
    // end instead of past its data.
    template <typename Data>
    static Data Read(const test::ServerRequest& request) {
        Data record;
        std::vector<std::uint8_t> block(std::max(request.data.size(), Data::kSize), 0);
        std::copy(request.data.begin(), request.data.end(), block.begin());
        record.ReadBlock(block.data(), block.size());
        return record;
    }
    // A ledger with nothing but the given figures, the treasury keeping
    // every share (no investment).
    void ClearBooks() {
        // A fatal gtest assertion returns from the function it stands in, which is why this helper
        // has to be void.
        ASSERT_NE(player->ledger, nullptr);
        std::fill(std::begin(player->ledger->lastMonthIncome), std::end(player->ledger->lastMonthIncome), 0.0f);
        std::fill(std::begin(player->ledger->lastMonthExpenses), std::end(player->ledger->lastMonthExpenses), 0.0f);
        // The total is a stored figure of its own and does not follow from the array above, so it
        // has to be cleared separately. The investment line is worked out from it.
        player->ledger->lastMonthIncomeTotal = 0.0f;
        player->treasurypercentage = 1.0f;
    }
    // Finds a statement line by its height in the window, which serves as its identity here. The
    // result points into the caller's vector, which must live as long as the line is used. A
    // missing line records a failure and gives a static blank one, so the test can go on to its
    // other checks.
    static const CFinancialWindow::Line& LineAt(const std::vector<CFinancialWindow::Line>& lines, std::int32_t y) {
        static const CFinancialWindow::Line kNone{};
        for (const auto& line : lines)
            if (line.y == y) return line;
        ADD_FAILURE() << "no line at " << y;
        return kNone;
    }

    // Declared before the server and so destroyed after it. The player pointer below refers to a
    // country of this game and owns nothing.
    test::SampleGame game;
    test::RecordingServer server;
    CKVPlayer* player = nullptr;
};

// ---- The financial statement --------------------------------------------------------

TEST_F(MoneyWindowsTest, TheStatementShowsSmallCostsAsZeroAndColoursTheTotals) {
    // The value and the colour follow different rules. An expense of 0.03 reads 0.00 while 0.06 is
    // shown, and a balance of -0.4 reads 0.00 while -0.5 is shown. The colour still follows the
    // real sign, so the hidden amounts stay in the negative colour. The line at 257 is the share
    // not kept by the treasury: 50 * (1 - 0.5) = 25.
    const struct {
        float interest;
        float taxes;
        float lastIncome;
        float treasuryShare;
        std::int32_t y;
        const char* value;
        const char* colour;
    } kCases[] = {
        {0.03f, 0.0f, 0.0f, 1.0f, 154, "0.00", "iw_budget_negative"},    // expenses 0.03
        {0.06f, 0.0f, 0.0f, 1.0f, 154, "-0.06", "iw_budget_negative"},   // expenses 0.06
        {0.0f, 0.0f, 0.0f, 1.0f, 154, "0.00", "standard"},               // no expenses
        {0.4f, 0.0f, 0.0f, 1.0f, 281, "0.00", "iw_budget_negative"},     // balance -0.4
        {0.5f, 0.0f, 0.0f, 1.0f, 281, "-0.50", "iw_budget_negative"},    // balance -0.5
        {0.0f, 2.0f, 0.0f, 1.0f, 281, "2.00", "iw_budget_positive"},     // balance +2
        {0.0f, 0.0f, 50.0f, 1.0f, 257, "0.00", "standard"},              // all to the treasury
        {0.0f, 0.0f, 50.0f, 0.5f, 257, "-25.00", "iw_budget_negative"},  // half invested
    };
    for (const auto& c : kCases) {
        // Without clearing, the interest of one row would still count in the balance of the next.
        ClearBooks();
        player->ledger->lastMonthExpenses[kExpenseInterest] = c.interest;
        player->ledger->lastMonthIncome[kIncomeTax] = c.taxes;
        player->ledger->lastMonthIncomeTotal = c.lastIncome;
        player->treasurypercentage = c.treasuryShare;
        // Kept in a named variable because the line taken from it below is a reference into this
        // vector.
        const auto lines = CFinancialWindow::BuildStatement(*player);
        const CFinancialWindow::Line& line = LineAt(lines, c.y);
        EXPECT_EQ(line.value, c.value) << "line " << c.y << ", interest " << c.interest;
        EXPECT_STREQ(line.valueColour, c.colour) << "line " << c.y << ", interest " << c.interest;
    }
}

// The figures are chosen so that the sums are easy to follow. Tax, vassals, export duties and
// harbour fees give 6 + 1 + 2 + 1 = 10, and the total is 10 + 5.5 + 3 + 0.5 = 19.
TEST_F(MoneyWindowsTest, TheIncomeLinesAddUpWithTheirDetails) {
    ClearBooks();
    float* in = player->ledger->lastMonthIncome;
    in[kIncomeTax] = 6.0f;
    in[kIncomeVassal] = 1.0f;
    in[kIncomeExportDuties] = 2.0f;
    in[kIncomeHarborFees] = 1.0f;
    // Production and facilities make 5.5 together and the line reads 5.00. The sum is what gets
    // truncated: cutting the parts first would give 4 + 0 = 4.
    in[kIncomeProduction] = 4.6f;
    in[kIncomeProdFac] = 0.9f;
    in[kIncomeTrade] = 3.0f;
    in[kIncomeInflationGoods] = 0.5f;
    const auto lines = CFinancialWindow::BuildStatement(*player);
    EXPECT_EQ(LineAt(lines, 32).value, "10.00") << "tax, vassals, export duties and harbour fees";
    // The stability factor is looked up for the whole-number part of the stability. The detail
    // then shows the sum before the factor and the factor itself: with a factor of 1.25 it would
    // read 8.00 (x1.25) for the 10.00 on the line.
    const float k = GetStabilityTaxFactor(static_cast<std::int32_t>(std::trunc(player->GetStability())));
    char detail[64];
    std::snprintf(detail, sizeof detail, "%.2f (x%.2f)", 10.0f / k, k);
    EXPECT_EQ(LineAt(lines, 32).detail, detail);
    EXPECT_EQ(LineAt(lines, 46).value, "5.00") << "production and facilities truncated";
    const float e = player->GetProductionEfficiency();
    // The efficiency is rounded to the nearest percent, a half going up, so 0.476 becomes 48. The
    // percent sign carries a backslash in the window's text, so the expected text has one too.
    const std::string percent = std::to_string(static_cast<int>(std::floor(e * 100.0f + 0.5f))) + "\\%)";
    EXPECT_NE(LineAt(lines, 46).detail.find(percent), std::string::npos) << LineAt(lines, 46).detail;
    EXPECT_EQ(LineAt(lines, 88).value, "19.00") << "the income total (production untruncated)";
    EXPECT_STREQ(LineAt(lines, 88).valueColour, "iw_budget_positive");

    // A negative inflation reads 0; the country keeps its own (a page
    // drawn on one machine never writes the game).
    player->inflation = -0.01f;
    // The vector is a temporary here, which is enough because the line is compared before the full
    // expression ends.
    EXPECT_EQ(LineAt(CFinancialWindow::BuildStatement(*player), 305).value, "0.00\\%");
    EXPECT_FLOAT_EQ(player->inflation, -0.01f);
}

// Four of the five refused points lie beyond one side each: 22 and 201 across, 301 and 321 down.
// The fifth is well above the band. A change to the band's edges has to keep these out and (100,
// 310) in.
TEST_F(MoneyWindowsTest, TheInflationRollOverStaysInsideItsBandAndTheStatusNamesThePanel) {
    SetText("TWRINFLATION", "inflation %.2f%s");
    SetText("HEAD_FIN", "Finances");
    CFinancialWindow& window = Show<CFinancialWindow>(20);
    const Point at = window.GetPosition();
    EXPECT_NE(window.RollOverText(at.x + 100, at.y + 310), nullptr);
    for (const Point& outside : {Point{at.x + 22, at.y + 310}, Point{at.x + 201, at.y + 310},
                                 Point{at.x + 100, at.y + 301}, Point{at.x + 100, at.y + 321},
                                 Point{at.x + 100, at.y + 200}})
        EXPECT_EQ(window.RollOverText(outside.x, outside.y), nullptr) << outside.x << "," << outside.y;
    // Checked by itself, at the button's own position, because the button is not part of the band.
    const Point close = window.GetCloseButton().GetPosition();
    EXPECT_EQ(window.RollOverText(close.x + 2, close.y + 2), nullptr) << "never over the close button";
    // Drawing is what writes the status title and text into the player, so it has to come before
    // the two checks.
    window.Draw(0);
    EXPECT_STREQ(player->GetStatusTitle(), player->GetName());
    EXPECT_STREQ(player->GetStatusInfo(), "Finances");
}

// ---- The loans panel ----------------------------------------------------------------

TEST_F(MoneyWindowsTest, TheLoanStartsAt100And20And36AndKeepsItsLimits) {
    // Set before the panel is shown. Half of it, 500, lies above the starting amount of 100, so
    // the first tick has no reason to cut the amount.
    player->treasury = 1000.0f;
    CLoansWindow& window = Show<CLoansWindow>(19);
    EXPECT_EQ(window.GetValue(CLoansWindow::kAmount), 100);
    EXPECT_EQ(window.GetValue(CLoansWindow::kRate), 20);
    EXPECT_EQ(window.GetValue(CLoansWindow::kLength), 36);
    // The limits are applied by the tick and not on showing, which is why the rate still reads 20
    // before it and 10 after it.
    Tick(window);
    EXPECT_EQ(window.GetValue(CLoansWindow::kRate), 10) << "cut to the highest rate";

    // The amount may be at most half the treasury but does not go below 1: 150 gives 75, while 1,
    // 0 and a debt of 20 give 1.
    const struct {
        float treasury;
        std::int32_t amount;
    } kLimits[] = {{150.0f, 75}, {1.0f, 1}, {0.0f, 1}, {-20.0f, 1}};
    for (const auto& c : kLimits) {
        // Put back to 100 for each row. After the second row the amount would already be 1, and
        // the last two rows would pass without any cut being made.
        window.SetValue(CLoansWindow::kAmount, 100);
        player->treasury = c.treasury;
        Tick(window);
        EXPECT_EQ(window.GetValue(CLoansWindow::kAmount), c.amount) << c.treasury;
    }

    // Held, the amount's arrow adds 10 a pulse up to the limit.
    player->treasury = 260.0f;
    // With a treasury of 260 the limit is 130, three steps of 10 above this start. The press
    // itself makes the first step, before a tick has run.
    window.SetValue(CLoansWindow::kAmount, 100);
    CKVBtn& up = window.GetUp(CLoansWindow::kAmount);
    Down(window, up.GetPosition().x + 2, up.GetPosition().y + 2);
    EXPECT_EQ(window.GetValue(CLoansWindow::kAmount), 110);
    std::vector<std::int32_t> seen;
    // Two more steps are enough to get from 110 to 130. The many frames after that keep the arrow
    // held at the limit, to show that the amount does not pass it.
    for (int frame = 0; frame < 40; ++frame) {
        Ticks(10);
        Tick(window);
        seen.push_back(window.GetValue(CLoansWindow::kAmount));
    }
    // Let go before the gauge cases, so that the held arrow does not change the amounts set there.
    Up(window, up.GetPosition().x + 2, up.GetPosition().y + 2);
    EXPECT_EQ(seen.back(), 130) << "the limit is half the treasury";
    // Compares neighbouring frames, so two steps taken within one frame would show up even though
    // the final amount is right.
    for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_LE(seen[k] - seen[k - 1], 10);

    const struct {
        std::int32_t amount;
        std::int32_t frame;
    } kGauges[] = {{300, 5}, {40, 0}, {100, 2}, {1000, 5}};
    for (const auto& g : kGauges) {
        // No tick runs between setting the amount and asking for the frame. A tick would cut 300
        // and 1000 down to 130, the limit of the treasury set above. Both show frame 5, so the
        // gauge is full at 300 and stays there.
        window.SetValue(CLoansWindow::kAmount, g.amount);
        EXPECT_EQ(window.GetAmountFrame(), g.frame) << g.amount;
    }
}

TEST_F(MoneyWindowsTest, TheOfferGoesToTheCountryOnViewAndCostsTheAmountAndADiplomat) {
    CKVCountry* borrower = nullptr;
    // Takes the first country that is neither the player nor a special one. Index 0 is left out,
    // and the loop ends once a borrower is found.
    for (std::int32_t index = 1; index < GetCountryCount() && borrower == nullptr; ++index)
        if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && c != player && IsOrdinaryCountryIndex(index))
            borrower = c;
    ASSERT_NE(borrower, nullptr);
    player->treasury = 1000.0f;
    // The checks go through the combinations: oneself without a diplomat, oneself with two,
    // another country without one, and another country with two. The last alone allows the offer,
    // so both conditions are shown to count by themselves.
    player->diplomats = 0.0f;
    player->SetCountryOnView(player);
    CLoansWindow& window = Show<CLoansWindow>(19);
    Tick(window);
    EXPECT_FALSE(window.CanOffer()) << "not to oneself, and no diplomat";
    player->diplomats = 2.0f;
    Tick(window);
    EXPECT_FALSE(window.CanOffer()) << "not to oneself";
    player->SetCountryOnView(borrower);
    player->diplomats = 0.0f;
    Tick(window);
    EXPECT_FALSE(window.CanOffer()) << "no diplomat";
    player->diplomats = 2.0f;
    Tick(window);
    ASSERT_TRUE(window.CanOffer());

    // Calls the window's handler directly, without a mouse click; the same offer is made by a real
    // click further below.
    window.OnButton(CLoansWindow::kOfferButton);
    GetScheduler().RunReadyEvents();
    // The amount was left at its start of 100, so 1000 becomes 900. The figures are read after the
    // scheduler has run, since the offer travels as an event.
    EXPECT_FLOAT_EQ(player->treasury, 900.0f);
    EXPECT_FLOAT_EQ(player->diplomats, 1.0f);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelDiplomacy) << "back to the diplomacy panel";
}

// ---- The land and naval panels ------------------------------------------------------

TEST_F(MoneyWindowsTest, TheRatingsFollowTheLevelsRowAndAFullRatingShowsFiveDots) {
    // Remembers whether the technology tables were there already. They are loaded, and freed again
    // at the end, only when this test needed to do it, so a table that others use is left alone.
    const bool tables = GetTechnologyEntry(TechBranch::Land, 0) != nullptr;
    if (!tables) LoadTechnologyTables();
    CMilitaryWindow& land = Show<CLandMilitaryWindow>(22);
    const auto* row = GetTechnologyEntry(TechBranch::Land, player->technology->land.GetLevel());
    ASSERT_NE(row, nullptr);
    // AsLand is called on a pointer that is not const, hence the cast; the row itself is only
    // read.
    const auto* l = const_cast<CKVTechnologyTableEntry*>(row)->AsLand();
    const CMilitaryWindow::Ratings r = land.ComputeRatings();
    // Artillery counts a tenth in shock and fire. With shocks of 4, 6 and 10 the rating is (4 + 6
    // + 1) / 11 = 1.0, which is a full row of dots.
    EXPECT_FLOAT_EQ(r.shock, (l->infantryShock + l->cavalryShock + 0.1f * l->artilleryShock) / 11.0f);
    EXPECT_FLOAT_EQ(r.morale, player->GetLandMorale() * 0.2f);
    EXPECT_FLOAT_EQ(r.fire, (l->infantryFire + l->cavalryFire + 0.1f * l->artilleryFire) / 75.5f);
    // Row 1 of the dots is the morale, counted against a full value of 1.0.
    EXPECT_EQ(land.GetDotCount(1), CInformationWindow::CountValueDots(r.morale, 1.0f));

    // The three ratings fill dot rows 0, 1 and 2 in this order. 1.0 gives exactly five dots, 2.5
    // is held at five, and 0.5 has to stay below that.
    land.BuildPanel("", "", 1.0f, 2.5f, 0.5f);
    EXPECT_EQ(land.GetDotCount(0), 5);
    EXPECT_EQ(land.GetDotCount(1), 5);
    EXPECT_LT(land.GetDotCount(2), 5);

    CMilitaryWindow& naval = Show<CNavalMilitaryWindow>(23);
    const auto* sea = const_cast<CKVTechnologyTableEntry*>(
                          GetTechnologyEntry(TechBranch::Naval, player->technology->naval.GetLevel()))
                          ->AsNaval();
    ASSERT_NE(sea, nullptr);
    const CMilitaryWindow::Ratings n = naval.ComputeRatings();
    // The naval ratings use divisors of their own and have no third kind of unit. Shocks of 2 and
    // 2 give 1.0, and fire values of 1 and 2 give 1.0 as well.
    EXPECT_FLOAT_EQ(n.shock, (sea->warshipShock + sea->galleyShock) * 0.25f);
    EXPECT_FLOAT_EQ(n.morale, player->GetNavalMorale() * 0.25f);
    EXPECT_FLOAT_EQ(n.fire, (sea->warshipFire + sea->galleyFire) / 3.0f);
    if (!tables) FreeTechnologyTables();
}

TEST_F(MoneyWindowsTest, TheCostFollowsTheSliderAndHidingSendsBothMaintenances) {
    // Set before the panel is shown, because the slider takes its start from the country at that
    // moment.
    player->landmaintenance = 0.8f;
    player->navalmaintenance = 0.7f;
    CMilitaryWindow& land = Show<CLandMilitaryWindow>(22);
    EXPECT_FLOAT_EQ(land.GetSlider().GetValue(), 0.8f);
    land.GetSlider().SetValue(1.0f);
    // The number is read back out of the text; stod stops at the dollar sign. The text has one
    // decimal, so the half cost below is compared with a small tolerance.
    const double full = std::stod(land.CostText());
    land.GetSlider().SetValue(0.5f);
    EXPECT_NEAR(std::stod(land.CostText()), full / 2.0, 0.051) << land.CostText();
    // The slider still stands at 0.5, so the zero cost comes from the country's own maintenance
    // and not from the slider.
    player->landmaintenance = 0.0f;
    EXPECT_EQ(land.CostText(), "0.0$") << "nothing to divide by";
    // Put back because the request sent by the naval panel at the end has to carry this 0.8.
    player->landmaintenance = 0.8f;

    // A press left of the slider in its band sets 0.5 and is taken; right
    // of its end it sets 1.0 and goes on.
    EXPECT_EQ(Down(land, 20, 300), 3);
    EXPECT_FLOAT_EQ(land.GetSlider().GetValue(), 0.5f);
    HoldLeft(false);
    // The slider starts at 48, so this is 5 pixels past its right end; a width of 120 would give
    // 173. The assertion stops the test if a wider slider pushed the point to 224 or beyond.
    const std::int32_t right = 48 + land.GetSlider().GetWidth() + 5;
    ASSERT_LT(right, 224);
    Down(land, right, 300);
    HoldLeft(false);
    EXPECT_FLOAT_EQ(land.GetSlider().GetValue(), 1.0f);
    Down(land, 20, 330);  // outside the band
    HoldLeft(false);
    // Inside the band a press at x = 20 sets 0.5, as shown above. The value staying at 1.0
    // therefore proves that the height is checked too.
    EXPECT_FLOAT_EQ(land.GetSlider().GetValue(), 1.0f);

    // Drops what was sent so far, so that the two records counted below come from hiding the two
    // panels.
    test::ResetServerRequests();
    // Moves the slider and leaves the country's landmaintenance at 0.8. The first record has to
    // take its land level from the slider, the second from the country.
    land.GetSlider().SetValue(0.6f);
    player->ShowSidebarPanel(kPanelNone);
    Show<CNavalMilitaryWindow>(23);
    player->ShowSidebarPanel(kPanelNone);  // the naval panel hidden untouched
    std::vector<CKVMaintenanceEventData> sent;
    // Other kinds of requests may be in the list and are passed over. The order is kept, so the
    // land panel's record comes first.
    for (const test::ServerRequest& request : Requests())
        if (request.type == _CKVEVT_REQUEST_SET_MAINTENANCE_) sent.push_back(Read<CKVMaintenanceEventData>(request));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FLOAT_EQ(sent[0].landLevel, 0.6f);
    EXPECT_FLOAT_EQ(sent[0].navalLevel, 0.7f);
    EXPECT_FLOAT_EQ(sent[1].landLevel, 0.8f) << "the country's own, not the land slider's";
    EXPECT_FLOAT_EQ(sent[1].navalLevel, 0.7f);
}

TEST_F(MoneyWindowsTest, TheRollOversBreakTheFiguresDownAndTheMoraleNamesItsSuffixesInOrder) {
    // Short stand-alone formats, so that the expected texts show which key was used and in which
    // order the parts were joined.
    SetText("MILLAND_INF", "inf %.1f %.1f");
    SetText("MILNAVAL_TRA", "tra %.1f %.1f");
    SetText("MILNAVALBREAKOUT", "%.2f/%.2f/%.2f");
    SetText("ANW_MORALE_DRO", "base %.1f;");
    SetText("ANW_MORALE_DRO2", "faith %.2f;");
    SetText("ANW_MORALE_DRO3", "bankrupt %.2f;");
    CMilitaryWindow& land = Show<CLandMilitaryWindow>(22);
    const Point at = land.GetPosition();
    char expected[256];
    // The infantry rate is shown times 1000, while the transport rate of the naval panel below is
    // shown as it is.
    std::snprintf(expected, sizeof expected, "inf %.1f %.1f", player->GetInfantryUpkeepRate() * 1000.0,
                  static_cast<double>(player->GetInfantryExcessUpkeep()));
    const char* text = land.RollOverText(at.x + 60, at.y + 155);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(land.RollOverText(at.x + 60, at.y + 60), nullptr);

    // A defender of the faith, bankrupt a month ago: both suffixes, in order.
    SetReligionDefender(player->GetReligion(), player->GetIndex());
    // Month 11 of 1499 is one month before the fixture's date, recent enough for the bankruptcy
    // suffix. The date of 1400 set further down is a hundred years back, and the suffix has to go.
    player->lastbankruptcy = GameDate{0, 11, 1499};
    const char* morale = land.RollOverDescription(at.x + 100, at.y + 85);
    ASSERT_NE(morale, nullptr);
    EXPECT_EQ(std::string(morale), "base 0.5;faith 0.50;bankrupt 0.50;");
    player->lastbankruptcy = GameDate{0, 0, 1400};
    EXPECT_EQ(std::string(land.RollOverDescription(at.x + 100, at.y + 85)), "base 0.5;faith 0.50;");
    EXPECT_EQ(land.RollOverDescription(at.x + 60, at.y + 85), nullptr) << "only on the morale dots";
    // The defenders are kept outside the country, so the entry made above is removed before the
    // naval checks.
    ClearReligionDefenders();

    CMilitaryWindow& naval = Show<CNavalMilitaryWindow>(23);
    std::snprintf(expected, sizeof expected, "tra %.1f %.1f", static_cast<double>(player->GetTransportUpkeepRate()),
                  static_cast<double>(player->GetTransportExcessUpkeep()));
    // The point is still reckoned from the land panel's position, which relies on both panels
    // standing at the same place.
    EXPECT_STREQ(naval.RollOverText(at.x + 170, at.y + 155), expected);
    const char* shock = naval.RollOverText(at.x + 50, at.y + 85);
    ASSERT_NE(shock, nullptr);
    // Cuts the text at its last slash, so the check covers the third value and leaves the warship
    // and galley figures open.
    EXPECT_EQ(std::string(shock).substr(std::string(shock).rfind('/')), "/0.00") << "no third value at sea";
}

TEST_F(MoneyWindowsTest, ResearchShowsTheProgressOrDashesAtTheLastLevel) {
    CMilitaryWindow& land = Show<CLandMilitaryWindow>(22);
    // A reference into the player's own technology: raising the level below is seen by the window
    // without showing it again.
    CKVTechnology& branch = player->technology->land;
    // The progress text is checked only if the sample country can still advance. The dashes are
    // checked either way, because the branch is then set to its last level.
    if (branch.CanAdvance()) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "(%d$ / %d$)", static_cast<int>(std::trunc(branch.GetInvestment())),
                      branch.GetNextLevelCost());
        EXPECT_EQ(land.ResearchText(), expected);
    }
    branch.SetLevel(branch.GetMaxLevel());
    ASSERT_FALSE(branch.CanAdvance());
    EXPECT_EQ(land.ResearchText(), "---");
}

}  // namespace

// ---- The panels' interface buttons, clicked through the interface ------------------------

class MoneyPanelButtonsTest : public test::PlayerInterfaceTest {
protected:
    // Same start date as the fixture above. Here the base class brings the whole player interface,
    // so the tests can send clicks through it to the buttons.
    MoneyPanelButtonsTest() {
        SetCurrentDate(GameDate{0, 0, 1500});
        test::ResetServerRequests();
    }
    ~MoneyPanelButtonsTest() override {
        test::ResetServerRequests();
        SetCurrentDate(GameDate{});
    }
    // Looks the button up anew on each call. The number has to exist in the player's set, because
    // the result is dereferenced at once.
    CKVInterfaceBaseBtn& Button(std::int32_t id) const { return *player->GetButtonSet()->Get(id); }

    test::RecordingServer server;
};

// The financial, land and naval buttons each open their panel and stay
// disabled while it is shown, so a second click does nothing; the others
// stay enabled, and all three are enabled again once another panel shows.
TEST_F(MoneyPanelButtonsTest, EachPanelsButtonOpensItAndIsDisabledWhileItIsShown) {
    // Pairs each interface button with the panel it opens. The existence of the three buttons is
    // asserted first, before Button() uses them.
    const struct {
        std::int32_t button;
        std::int32_t panel;
    } kCases[] = {{67, 20}, {68, 22}, {69, 23}};
    for (const auto& c : kCases) ASSERT_NE(player->GetButtonSet()->Get(c.button), nullptr) << c.button;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.button);
        ClickOn(Button(c.button));
        ASSERT_EQ(player->GetShownSidebarPanel(), c.panel);
        // Looks at all three buttons after each opening: the one just clicked has to be disabled,
        // and the button of the panel shown before has to be enabled again.
        for (const auto& other : kCases)
            EXPECT_EQ(Button(other.button).disabled != 0, other.button == c.button) << "button " << other.button;
        // The panel is not shown again (the land and naval panels would
        // send their maintenance on the way).
        GetScheduler().RunReadyEvents();
        // Opening this panel may have hidden a military one, which sends its maintenance. Those
        // requests are dropped, so a non-empty list after the second click can come from that
        // click alone.
        test::ResetServerRequests();
        ClickOn(Button(c.button));
        EXPECT_EQ(player->GetShownSidebarPanel(), c.panel);
        GetScheduler().RunReadyEvents();
        EXPECT_TRUE(test::GetServerRequests().empty());
    }
    player->ShowSidebarPanel(kPanelNone);
    // The buttons are brought up to date by the player's tick, so hiding the panel is not enough
    // for this check.
    Tick(*player);
    for (const auto& c : kCases) EXPECT_EQ(Button(c.button).disabled, 0) << "button " << c.button;
}

// The loan goes out by the interface button the loans panel places and
// answers: the amount leaves the treasury, a diplomat goes, and the
// diplomacy panel is back.
TEST_F(MoneyPanelButtonsTest, TheLoanIsOfferedByItsInterfaceButton) {
    CKVCountry* borrower = nullptr;
    for (std::int32_t index = 1; index < GetCountryCount() && borrower == nullptr; ++index)
        if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && c != player && IsOrdinaryCountryIndex(index))
            borrower = c;
    ASSERT_NE(borrower, nullptr);
    player->treasury = 1000.0f;
    player->diplomats = 2.0f;
    player->SetCountryOnView(borrower);
    player->ShowSidebarPanel(kPanelLoans);
    // Lets the interface settle with the loans panel shown, so that the state of the offer button
    // can be relied on for the click.
    Tick(*player);
    CKVInterfaceBaseBtn& offer = Button(CLoansWindow::kOfferButton);
    ASSERT_EQ(offer.disabled, 0);
    ClickOn(offer);
    GetScheduler().RunReadyEvents();
    EXPECT_FLOAT_EQ(player->treasury, 900.0f);
    EXPECT_FLOAT_EQ(player->diplomats, 1.0f);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelDiplomacy);
}

// A foreign province's right-click menu offers a loan to its owner: the
// line, clicked through the interface, shows the loans panel for that
// country; the offer then goes to it and the side bar goes back to the
// empty panel, as the menu opened it.
TEST_F(MoneyPanelButtonsTest, TheRightClickMenusLoanLineOpensTheLoansPanelForTheOwner) {
    std::int32_t province = 0;
    CKVCountry* owner = nullptr;
    // Looks for the first land province of another ordinary country. The owner must also have a
    // capital, because it is dereferenced below to make it known to the player.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && owner == nullptr; ++id) {
        CProvince* p = GetProvince(id);
        CKVCountry* o = p != nullptr && p->IsLand() ? p->GetOwner() : nullptr;
        if (o == nullptr || o == player || !IsOrdinaryCountryIndex(o->GetIndex()) || o->GetCapitalProvince() == nullptr)
            continue;
        province = id;
        owner = o;
    }
    ASSERT_NE(owner, nullptr);
    // Prepares what the loan line needs: the capital is known, there is money, and a diplomat is
    // free. The assertion makes a failure here show as a setup problem and not as a fault of the
    // menu.
    owner->GetCapitalProvince()->Discover(player->GetIndex());
    player->treasury = 1000.0f;
    player->diplomats = 2.0f;
    ASSERT_TRUE(player->CanSendDiplomat(owner->GetIndex()));

    MoveCursor(500, 300);
    // The device is polled after the cursor moves, so that the menu opens at the new place: 500 -
    // 14 = 486 across and 300 - 16 = 284 down.
    GetInputDevice()->PollMouse();
    CRightClickMenu* menu = player->OpenMenuFor(9, nullptr, province);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetWindow(), nullptr);
    EXPECT_EQ(menu->GetWindow()->GetX(), 500 - 14) << "the menu opens at the cursor";
    EXPECT_EQ(menu->GetWindow()->GetY(), 300 - 16);
    // The loan line, the last of the menu.
    std::int32_t top = menu->y;
    const CRightClickAction* loan = nullptr;
    // Adds up the heights of the lines above the loan line to find its top. With two lines of 15
    // before it, top is menu->y + 30. The loop ends on the match, so the line's own height is not
    // added.
    for (auto* node = menu->GetHead(); node != nullptr && loan == nullptr; node = node->next) {
        const auto* action = dynamic_cast<const CRightClickAction*>(node->item);
        if (action != nullptr && action->value == 86)
            loan = action;
        else
            top += node->item->GetHeight();
    }
    ASSERT_NE(loan, nullptr);
    ASSERT_TRUE(loan->enabled);
    // The click goes in at the root, so it has to find its way to the menu like a real one. The
    // offsets put it just inside the line.
    ClickThroughRoot(menu->x + 20, top + 6);
    ASSERT_EQ(player->GetShownSidebarPanel(), kPanelLoans);
    EXPECT_EQ(player->GetCountryOnView(), owner);
    // The chosen menu leaves the screen and closes at the next move of
    // the mouse.
    MoveCursor(100, 200);
    GetInputDevice()->PollMouse();
    // The event carries the same position as the polled cursor, so both agree on where the mouse
    // is.
    auto move = Input(_CKVEVT_MOUSEMOVE_, 100, 200);
    root->HandleInput(move.get());
    EXPECT_EQ(player->GetRightClickMenu(), nullptr) << "the menu closes";

    CKVInterfaceBaseBtn& offer = Button(CLoansWindow::kOfferButton);
    ASSERT_EQ(offer.disabled, 0);
    ClickOn(offer);
    GetScheduler().RunReadyEvents();
    EXPECT_FLOAT_EQ(player->treasury, 900.0f);
    EXPECT_FLOAT_EQ(player->diplomats, 1.0f);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelNone) << "opened from the menu, the offer leaves the side bar empty";
}
