// The end-of-year report's economy tables on the sample game: income and
// expenses, province values with the jump to the map, trade, loans and
// upkeep.
#include "windows/report_economy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/goods.h"

namespace {

// Collects the text of each cell, left to right. A null row gives an empty list, so comparing a
// missing row with the expected cells fails as a plain mismatch instead of reading through a null
// pointer.
std::vector<std::string> ReportEconomyCells(const CKVTableEntry* row) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; row != nullptr && i < row->CellCount(); ++i) texts.emplace_back(row->GetCell(i)->GetText());
    return texts;
}

class ReportEconomyTest : public test::InterfaceTest {
protected:
    // The game has to exist before the body runs, because the player is looked up among its
    // countries. The report starts closed, so a test that finds it open knows that its own call to
    // Shown did that.
    ReportEconomyTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        Screen(800, 600);
        SetInterfaceStyle("sorvel");
        SetEndOfYearReportShown(false);
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
    }
    // The report's shown flag and the map view are reached through free and static functions and
    // would outlast the fixture. They are put back here, while the game member is still alive.
    ~ReportEconomyTest() override {
        SetEndOfYearReportShown(false);
        CGameMapBase::ResetView();
    }

    // The table shown, as the report shows it.
    template <typename Table>
    Table& Shown(std::int32_t page) {
        // The pages are built once per player and reused by later calls. Opening a page fills its
        // table from the state at that moment, so a test changes the ledger, centres or loans
        // first and calls this afterwards.
        if (!player->ArePagesBuilt()) player->BuildReportPages();
        player->Show();
        player->OpenPage(page);
        auto* table = dynamic_cast<Table*>(player->GetPage(page));
        EXPECT_NE(table, nullptr) << page;
        return *table;
    }
    // A left click through the report's input.
    void ClickReport(std::int32_t x, std::int32_t y) {
        // The cursor position and the button state are set before each event is sent, so that code
        // asking for the current input and code reading the event see the same thing. Press and
        // release land on the same point.
        MoveCursor(x, y);
        HoldLeft(true);
        player->HandleReportInput(Input(_CKVEVT_MOUSELBDOWN_, x, y).get());
        HoldLeft(false);
        player->HandleReportInput(Input(_CKVEVT_MOUSELBUP_, x, y).get());
    }
    // Finds where the view ends up when centred on the province's city. The result is read back
    // from the map rather than taken from the city position, so any adjustment the map makes is in
    // the expected value too. The former view is restored, which lets a test call this between two
    // checks of the real centre.
    static Point CentreFor(std::int32_t id) {
        const Point saved = CGameMapBase::GetViewCentre();
        const Point city = GetProvince(id)->GetCityPosition();
        CGameMapBase::SetMapViewCentre(city.x, city.y);
        const Point centre = CGameMapBase::GetViewCentre();
        CGameMapBase::SetMapViewCentre(saved.x, saved.y);
        return centre;
    }
    // Expected texts made by the report's own column types: tests using them check which value is
    // shown, while literals such as "7.00$" elsewhere pin down the format.
    static std::string MoneyText(float value) { return CKVMoneyColumn(value).GetText(); }
    static std::string NumberText(float value) { return CKVNumericalColumn(value).GetText(); }

    // Declared before the player pointer, which refers to a country of this game and is not owned
    // by the fixture.
    test::SampleGame game;
    CKVPlayer* player = nullptr;
};

// A share is the amount divided by the year's total, in percent. When the total is zero or less
// the divisor is 1 instead, which keeps the signs right and avoids a division by zero.
TEST_F(ReportEconomyTest, IncomeAndExpensesShowEveryCategoryWithItsShareOfTheYear) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> thisYear;
        std::vector<std::pair<int, float>> expectedShare;  // category, percent
        const char* totalShare;
    };
    // In the first case the total is 40, so 30 gives 75 percent and 10 gives 25. In the last the
    // total is 2.5 - 4.0 = -1.5, so the amounts are taken against 1: 250, -400 and, for the total
    // row, -150 percent.
    const std::vector<Case> cases = {
        {"a positive year", {{kIncomeTax, 30.0f}, {kIncomeTrade, 10.0f}}, {{kIncomeTax, 75.0f}, {kIncomeTrade, 25.0f}},
         "100.0\\%"},
        // Nothing earned: every share is the amount against 1.
        {"an empty year", {}, {{kIncomeTax, 0.0f}}, "0.0\\%"},
        {"a year below zero", {{kIncomeTax, 2.5f}, {kIncomeLoan, -4.0f}}, {{kIncomeTax, 250.0f}, {kIncomeLoan, -400.0f}},
         "-150.0\\%"},
    };
    for (const Case& c : cases) {
        // The same ledger serves all three cases, so both years are cleared first or amounts from
        // the case before would leak into the totals.
        CLedger& ledger = *player->ledger;
        std::fill(std::begin(ledger.thisYearIncome), std::end(ledger.thisYearIncome), 0.0f);
        std::fill(std::begin(ledger.lastYearIncome), std::end(ledger.lastYearIncome), 0.0f);
        for (const auto& [category, value] : c.thisYear) ledger.thisYearIncome[category] = value;
        // Last year has this one amount in every case. It must show up in last year's column and
        // total as 7.00$ and leave the shares alone, which come from this year only.
        ledger.lastYearIncome[kIncomeHarborFees] = 7.0f;
        auto& table = Shown<CKVEYRIncomeTable>(CKVEYRIncomeTable::kPage);
        const std::vector<CKVTableEntry*> rows = table.GetRowList();
        // Categories without any income keep their row, so the count is the same for the empty
        // year.
        ASSERT_EQ(rows.size(), 12u) << c.name;
        // Rows are found by their translated category name, so the check does not depend on the
        // order in which the table lists them.
        auto rowOf = [&](int category) -> const CKVTableEntry* {
            for (const CKVTableEntry* row : rows)
                if (std::string(row->GetCell(0)->GetText()) == GetText(GetIncomeCategoryKey(category))) return row;
            return nullptr;
        };
        for (const auto& [category, share] : c.expectedShare) {
            const CKVTableEntry* row = rowOf(category);
            ASSERT_NE(row, nullptr) << c.name << " " << category;
            EXPECT_FLOAT_EQ(row->GetCell(3)->GetValue(), share) << c.name << " " << category;
        }
        EXPECT_EQ(ReportEconomyCells(rowOf(kIncomeHarborFees)),
                  (std::vector<std::string>{GetText("INCOMEHARBORFEES"), "7.00$", "0.00$", "0.0\\%"}))
            << c.name;
        EXPECT_EQ(ReportEconomyCells(table.GetTotalRow())[3], c.totalShare) << c.name;
        EXPECT_EQ(ReportEconomyCells(table.GetTotalRow())[1], "7.00$") << c.name;
        // Closing lets the next round open the page anew and read the changed ledger.
        player->CloseReport();
    }

    // Only these two amounts are set and nothing is cleared, so the expected total of 3 + 1 =
    // 4.00$ also relies on the sample game starting without other expenses.
    player->ledger->thisYearExpenses[kExpenseFort] = 3.0f;
    player->ledger->thisYearExpenses[kExpenseGift] = 1.0f;
    auto& expenses = Shown<CKVEYRExpenseTable>(CKVEYRExpenseTable::kPage);
    EXPECT_EQ(expenses.GetRowList().size(), 16u);
    EXPECT_EQ(ReportEconomyCells(expenses.GetTotalRow()), (std::vector<std::string>{GetText("EYRTOTAL"), "0.00$", "4.00$", "100.0\\%"}));
    EXPECT_STREQ(expenses.GetTitle(), GetText("EYREXPENSE"));
}

TEST_F(ReportEconomyTest, ProvinceValuesListTheOwnSettlementsAndAClickedRowCentresTheMap) {
    // An own province without a settlement stays out.
    CProvince* bare = nullptr;
    // Stops at the first land province that has neither owner nor settlement.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && bare == nullptr; ++id) {
        CProvince* p = GetProvince(id);
        if (p->IsLand() && p->GetOwner() == nullptr && p->GetSettlement() == nullptr) bare = p;
    }
    ASSERT_NE(bare, nullptr);
    bare->SetOwner(player);

    // Gathered after the bare province has changed hands, so it is the missing settlement alone
    // that keeps it off this list.
    std::vector<std::int32_t> expected;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p->GetOwner() == player && p->GetSettlement() != nullptr) expected.push_back(id);
    }
    const std::vector<std::int32_t>& posts = game.TradingPostProvinces();
    // Makes sure that the player's own provinces include a trading post, so the comparison below
    // also proves that a post counts as a settlement.
    const auto post = std::find_if(posts.begin(), posts.end(),
                                   [&](std::int32_t id) { return GetProvince(id)->GetOwner() == player; });
    ASSERT_NE(post, posts.end()) << "the local country holds a trading post";
    ASSERT_NE(std::find(expected.begin(), expected.end(), *post), expected.end());

    auto& table = Shown<CKVEYRProvinceValueTable>(CKVEYRProvinceValueTable::kPage);
    std::vector<std::int32_t> listed;
    for (CKVTableEntry* entry : table.GetRowList()) {
        auto* row = dynamic_cast<CKVLocationEntry*>(entry);
        ASSERT_NE(row, nullptr);
        listed.push_back(row->province);
        const CProvince& p = *GetProvince(row->province);
        const CGoods* goods = p.GetGoods();
        // Production is kept by the month and shown for the year, hence the factor 12; tax income
        // and manpower are shown as they come. The last cell holds a goods picture, so its text is
        // empty and its index is checked separately, with -1 for a province without goods.
        EXPECT_EQ(ReportEconomyCells(row), (std::vector<std::string>{p.GetName(), MoneyText(p.GetTaxIncome()),
                                                         NumberText(p.GetEffectiveManpower()),
                                                         MoneyText(12.0f * p.GetMonthlyProduction()), ""}))
            << row->province;
        EXPECT_EQ(row->GetCell(4)->GetGoodsIndex(), goods != nullptr ? goods->index : -1);
    }
    // The expected ids were gathered in rising order, while the table may list its rows in
    // another.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(std::find(listed.begin(), listed.end(), bare->GetID().id), listed.end());
    ASSERT_NE(table.GetTotalRow(), nullptr);

    // A click on a column title sorts and keeps the report open.
    player->Draw(&Back());
    // The button's screen position is read after the draw above, so the click goes to where the
    // title was really drawn.
    CKVMenuBtn* tax = table.GetHeader().GetButton(1);
    ClickReport(tax->GetScreenPosition().x + tax->GetFrameWidth() / 2, tax->GetScreenPosition().y + 5);
    EXPECT_TRUE(IsEndOfYearReportShown());
    EXPECT_EQ(table.GetHeader().GetSelected(), 1);
    // Fetched again because the click has reordered the rows. They must fall from high to low, and
    // equal taxes may stand side by side.
    const std::vector<CKVTableEntry*> rows = table.GetRowList();
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1]->GetCell(1)->GetValue(), rows[i]->GetCell(1)->GetValue());

    // A click on the first row closes the report and centres the map on it.
    player->Draw(&Back());
    auto* first = dynamic_cast<CKVLocationEntry*>(rows.front());
    // Copied before the click: leaving the page empties the table, so the row must not be touched
    // afterwards.
    const std::int32_t province = first->province;
    ClickReport(first->x + 20, first->y + 10);
    EXPECT_FALSE(IsEndOfYearReportShown());
    EXPECT_EQ(table.GetRows().GetCount(), 0) << "the page was left";
    EXPECT_EQ(CGameMapBase::GetViewCentre().x, CentreFor(province).x);
    EXPECT_EQ(CGameMapBase::GetViewCentre().y, CentreFor(province).y);
}

// The valid range includes both ends. Ids of 0, below 0 and one past the last are refused with a
// log entry, and the last id itself is accepted and closes the report.
TEST_F(ReportEconomyTest, AProvinceOutsideTheMapIsRefusedAndTheReportStaysOpen) {
    Shown<CKVEYRProvinceValueTable>(CKVEYRProvinceValueTable::kPage);
    const Point before = CGameMapBase::GetViewCentre();
    for (std::int32_t id : {0, -5, kLastProvinceId + 1}) {
        // The log is started anew for each id, so a message from an earlier round cannot satisfy
        // the check.
        data.StartModLog();
        EXPECT_FALSE(JumpToReportProvince(id)) << id;
        EXPECT_NE(data.TakeModLog().find("outside 1..2019"), std::string::npos) << id;
        EXPECT_TRUE(IsEndOfYearReportShown()) << id;
    }
    EXPECT_EQ(CGameMapBase::GetViewCentre().x, before.x);
    EXPECT_TRUE(JumpToReportProvince(kLastProvinceId));
    EXPECT_FALSE(IsEndOfYearReportShown());
}

// A centre has 20 places of 5 percent each. With six merchants of its own the country is also
// credited with the places still free; below that, free places belong to nobody.
TEST_F(ReportEconomyTest, TradeRowsCountAHolderOfSixMerchantsAsOwningTheFreePlaces) {
    CKVCOTManager& centres = *GetCOTManager();
    ASSERT_GE(centres.GetCount(), 2);
    const std::int32_t own = player->GetIndex();
    struct Case {
        float ours;  // 0: no entry
        std::int32_t placed;
        float shownOurs;
        float shownOthers;
        const char* free;
    };
    // First case: 17 of 20 are placed, so 3 are free; ours count as 6 + 3 = 9 places or 45
    // percent, and the other 11 make 55. Third case: 2 places give 10 percent, the other 3 give
    // 15, and the 15 free ones are in neither share.
    const std::vector<Case> cases = {
        {6.0f, 17, 45.0f, 55.0f, "3"},
        {0.0f, 8, 0.0f, 40.0f, "12"},
        {2.0f, 5, 10.0f, 15.0f, "15"},
    };
    // Only two centres are certain to exist, so the last case runs only if there is a third.
    for (std::size_t k = 0; k < cases.size() && static_cast<std::int32_t>(k) < centres.GetCount(); ++k) {
        CKVCOT* centre = centres.GetAt(static_cast<std::int32_t>(k));
        // Any entry the player already has goes first, which is also what makes the case without
        // an entry. The placed total is written last, so it stands whatever the calls before it
        // did to the count.
        centre->RemoveMerchantsOf(own);
        if (cases[k].ours > 0.0f) centre->RestartMerchant(own)->SetLevel(cases[k].ours);
        centre->total_levels = cases[k].placed;
    }
    auto& table = Shown<CKVEYRTradeTable>(CKVEYRTradeTable::kPage);
    const std::vector<CKVTableEntry*> rows = table.GetRowList();
    ASSERT_EQ(static_cast<std::int32_t>(rows.size()), centres.GetCount());
    for (std::size_t k = 0; k < cases.size() && static_cast<std::int32_t>(k) < centres.GetCount(); ++k) {
        const CKVCOT* centre = centres.GetAt(static_cast<std::int32_t>(k));
        const std::string name = GetProvince(centre->GetLocation())->GetName();
        // Matched by province name, since the rows need not follow the order of the centres.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const CKVTableEntry* r) { return name == r->GetCell(0)->GetText(); });
        ASSERT_NE(row, rows.end()) << name;
        EXPECT_FLOAT_EQ((*row)->GetCell(1)->GetValue(), cases[k].shownOurs) << k;
        EXPECT_FLOAT_EQ((*row)->GetCell(2)->GetValue(), cases[k].shownOthers) << k;
        EXPECT_EQ(ReportEconomyCells(*row)[3], MoneyText(centre->GetValue())) << k;
        EXPECT_EQ(ReportEconomyCells(*row)[4], MoneyText(player->GetMerchantCost(centre->GetLocation()))) << k;
        EXPECT_EQ(ReportEconomyCells(*row)[5], cases[k].free) << k;
    }
    EXPECT_EQ(ReportEconomyCells(table.GetAverageRow())[0], GetText("EYRAVERAGE"));
    EXPECT_EQ(ReportEconomyCells(table.GetTotalRow())[1], "") << "no total of the shares";
    player->CloseReport();

    // Without any centre of trade the table is empty and its summary rows
    // have no cells.
    std::vector<CKVCOT*> kept;
    // The pointers are kept because Reset empties the manager. The test relies on the centres
    // themselves living on, and adds them back at the end so that the game is whole again when it
    // is torn down.
    for (std::int32_t slot = 0; slot < centres.GetCount(); ++slot) kept.push_back(centres.GetAt(slot));
    centres.Reset();
    auto& empty = Shown<CKVEYRTradeTable>(CKVEYRTradeTable::kPage);
    EXPECT_EQ(empty.GetRows().GetCount(), 0);
    EXPECT_EQ(empty.GetAverageRow()->CellCount(), 0);
    EXPECT_EQ(empty.GetTotalRow()->CellCount(), 0);
    EXPECT_EQ(empty.Draw(0), 0);
    player->CloseReport();
    for (CKVCOT* centre : kept) centres.AddCentreOfTrade(centre);
}

TEST_F(ReportEconomyTest, LoansListWhatTheCountryOwesAndLendsWithInterestAndDueDate) {
    const std::vector<std::int32_t>& countries = game.Countries();
    ASSERT_GE(countries.size(), 3u);
    CKVCountry* lender = GetCountryByIndex(countries[1]);
    CKVCountry* borrower = GetCountryByIndex(countries[2]);
    // The loan is filed with the country that owes it and holds only the lender's id, so loans
    // granted by the player have to be found in other countries' lists. Months count from 0, so 4
    // is May and 11 is December.
    auto loan = [](CKVCountry& owes, const CKVID& from, std::int32_t amount, std::int32_t rate, int month, int year) {
        auto* made = new CKVLoan(owes.GetID());
        made->lender = from;
        made->amount = amount;
        made->interest = rate;
        made->expirydate.month = static_cast<std::int8_t>(month);
        made->expirydate.year = static_cast<std::int16_t>(year);
        owes.loans.AddTail(made);
    };
    loan(*player, GetPiratesID(), 300, 5, 4, 1650);             // from the bank, due in May
    loan(*player, lender->GetID(), 120, 7, 0, 1460);             // from another country
    loan(*borrower, player->GetID(), 50, 10, 11, 1499);          // granted by the player
    loan(*borrower, lender->GetID(), 999, 9, 2, 1500);           // between two others: absent

    auto& table = Shown<CKVEYRLoansTable>(CKVEYRLoansTable::kPage);
    std::vector<std::vector<std::string>> rows;
    for (const CKVTableEntry* row : table.GetRowList()) rows.push_back(ReportEconomyCells(row));
    // Both lists are sorted the same way, so the order of the rows is left open.
    std::sort(rows.begin(), rows.end());
    const std::string own = GetCountryDisplayName(player->GetIndex());
    const std::string other = GetCountryDisplayName(lender->GetIndex());
    const std::string debtor = GetCountryDisplayName(borrower->GetIndex());
    // Each row names the lender first and the debtor second. Interest is the amount times the rate
    // in percent: 300 at 5 gives 15.00, 120 at 7 gives 8.40 and 50 at 10 gives 5.00. A loan from
    // the pirates' id is shown as the bank's.
    std::vector<std::vector<std::string>> expected = {
        {GetText("EYRBANK"), own, "300.00$", "5.0\\%", "15.00$", std::string(GetText("MAYS")) + " 1650"},
        {other, own, "120.00$", "7.0\\%", "8.40$", std::string(GetText("JAN")) + " 1460"},
        {own, debtor, "50.00$", "10.0\\%", "5.00$", std::string(GetText("DEC")) + " 1499"},
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    // This table has no summary rows at all, unlike the trade table, whose summary rows exist but
    // may be without cells.
    EXPECT_EQ(table.GetTotalRow(), nullptr);
    EXPECT_EQ(table.GetAverageRow(), nullptr);
}

TEST_F(ReportEconomyTest, UpkeepHasSixRowsOfUnitsInBeingWithTheirCost) {
    // The first round has no units, to show that the six rows do not depend on there being any.
    for (const bool empty : {true, false}) {
        std::fill(std::begin(player->unitcounts), std::end(player->unitcounts), 0);
        if (!empty) {
            player->unitcounts[CKVCountry::kInfantryCount] = 3000;
            player->unitcounts[CKVCountry::kCavalryCount] = 500;
            player->unitcounts[CKVCountry::kArtilleryCount] = 4;
            player->unitcounts[CKVCountry::kWarshipCount] = 2;
            player->unitcounts[CKVCountry::kTransportCount] = 1;
        }
        auto& table = Shown<CKVEYRMaintenanceTable>(CKVEYRMaintenanceTable::kPage);
        const std::vector<CKVTableEntry*> rows = table.GetRowList();
        ASSERT_EQ(rows.size(), 6u) << empty;
        // Row order is infantry, cavalry, artillery, warships, galleys, transports. No galleys are
        // set in either round, so the total is 3000 + 500 + 4 + 2 + 0 + 1 = 3507.
        const std::int32_t counts[6] = {empty ? 0 : 3000, empty ? 0 : 500, empty ? 0 : 4,
                                        empty ? 0 : 2,    0,                empty ? 0 : 1};
        const CKVCountry::TroopKind kinds[6] = {CKVCountry::kInfantry, CKVCountry::kCavalry, CKVCountry::kArtillery,
                                                CKVCountry::kWarships, CKVCountry::kGalleys, CKVCountry::kTransports};
        for (std::size_t i = 0; i < 6; ++i) {
            // The symbol frames run from 11 to 16 in the same order as the rows.
            EXPECT_EQ(rows[i]->GetCell(0)->GetSymbolFrame(), static_cast<std::int32_t>(11 + i)) << i;
            EXPECT_EQ(rows[i]->GetCell(1)->GetValue(), static_cast<float>(counts[i])) << i;
            EXPECT_EQ(ReportEconomyCells(rows[i])[2], NumberText(player->GetUpkeep(kinds[i]))) << i;
        }
        EXPECT_EQ(ReportEconomyCells(table.GetTotalRow())[1], empty ? "0" : "3507");
        player->CloseReport();
    }
}

}  // namespace
