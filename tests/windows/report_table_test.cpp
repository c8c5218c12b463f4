// The end-of-year report's tables: columns and header, sorting, the cell
// kinds, the summary rows, drawing and roll-over texts.
#include "windows/report_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "shell/font.h"
#include "shell/sprite.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "windows/end_of_year_report.h"

namespace {

// A table whose rows the test gives: each show builds them from the
// recipe, as a real table builds them from the game.
class RecipeTable : public CKVTable {
public:
    using Row = std::vector<std::function<void(CKVTableEntry&)>>;
    // The summary argument is a level, not a flag: 0 gives no summary row, 1 a total row, 2 a
    // total and an average row. RecipeTable(300, 2) thus answers true to both questions below, and
    // an average without a total cannot be asked for.
    RecipeTable(std::int32_t listHeight = 300, int summary = 0) : CKVTable("recipe", listHeight), summary_(summary) {}
    // The recipes are run again at each show, so a test may replace the rows between two shows and
    // see the new ones at the next. The cells go in before the base class's OnShow, which then
    // finds a filled table. Nothing here drops earlier rows, so a repeated show needs OnHide
    // first.
    void OnShow() override {
        for (const Row& recipe : rows) {
            auto row = NewRow();
            for (const auto& cell : recipe) cell(*row);
            AddRow(std::move(row));
        }
        CKVTable::OnShow();
    }
    bool HasTotalRow() override { return summary_ >= 1; }
    bool HasAverageRow() override { return summary_ >= 2; }
    std::vector<Row> rows;

private:
    int summary_ = 0;
};

// The recipe keeps the pointer, not a copy of the text, and reads it again at each show. The
// string has to outlive the table's last OnShow, as the literals in these tests do.
auto Text(const char* text) {
    return [text](CKVTableEntry& row) { row.Add<CKVStringColumn>(text); };
}
auto Money(float value) {
    return [value](CKVTableEntry& row) { row.Add<CKVMoneyColumn>(value); };
}
auto Percent(float value) {
    return [value](CKVTableEntry& row) { row.Add<CKVPercentColumn>(value); };
}
auto Number(float value) {
    return [value](CKVTableEntry& row) { row.Add<CKVNumericalColumn>(value); };
}
auto Whole(std::int32_t value) {
    return [value](CKVTableEntry& row) { row.Add<CKVIntegerColumn>(value); };
}
auto Symbol(std::int32_t frame) {
    return [frame](CKVTableEntry& row) { row.Add<CKVSymbolColumn>(frame); };
}
// The symbol frame follows from the rank: Leader(1, 2) makes a cell with frame 2 + 4 = 6, kind 1
// and rank 2. Within one table the frame therefore grows with the rank, whatever the kind.
auto Leader(std::int32_t kind, std::int32_t rank) {
    return [kind, rank](CKVTableEntry& row) { row.Add<CKVLeaderSymbolColumn>(rank + 4, kind, rank); };
}

// Reads one column from top to bottom in the order the row list has at that moment, which is how
// the tests see a sort. A row too short for the column gives "-", so the result keeps one entry
// for each row and the positions still match.
std::vector<std::string> Column(CKVTable& table, std::int32_t column) {
    std::vector<std::string> texts;
    for (CKVTableEntry* row : table.GetRowList()) {
        const CKVColumn* cell = row->GetCell(column);
        texts.emplace_back(cell != nullptr ? cell->GetText() : "-");
    }
    return texts;
}

// Reads one row from left to right, stopping at its own cell count, so a row with missing last
// cells gives a shorter list. A null row gives an empty list, and the comparison then fails in the
// test instead of crashing it.
std::vector<std::string> ReportTableCells(const CKVTableEntry* row) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; row != nullptr && i < row->CellCount(); ++i) texts.emplace_back(row->GetCell(i)->GetText());
    return texts;
}

class ReportTableTest : public test::InterfaceTest {
protected:
    // The texts are set here so that the strings expected further down, such as "Total" or "Sort
    // by Name", follow from the fixture. The report's shown state is reached through a free
    // function and outlives the test object, so it is turned off here and again in the destructor.
    ReportTableTest() {
        Screen(1280, 1024);
        SetInterfaceStyle("sorvel");
        SetEndOfYearReportShown(false);
        SetText("EYRTOTAL", "Total");
        SetText("EYRAVERAGE", "Average");
        SetText("EYRSORTBY", "Sort by");
    }
    ~ReportTableTest() override { SetEndOfYearReportShown(false); }

    // A left click on the centre of a header button.
    int ClickHeader(CKVTable& table, std::int32_t column) {
        CKVMenuBtn* button = table.GetHeader().GetButton(column);
        const Point at = button->GetScreenPosition();
        // The click goes to the middle, so rounding at the edges cannot miss: a button at x 100
        // that is 46 wide is hit at 123. Only the release's result goes back to the caller; the
        // one for the press is dropped.
        const std::int32_t x = at.x + button->GetFrameWidth() / 2;
        const std::int32_t y = at.y + button->GetHeight() / 2;
        Down(table, x, y);
        return Up(table, x, y);
    }
};

TEST_F(ReportTableTest, ColumnsTakeTheirWidthsAndTheHeaderButtonsSitCentredInThem) {
    CFont* font = Font("14bold.bmp");
    ASSERT_NE(font, nullptr);
    CKVTable table("widths", 300);
    const std::int32_t title = font->MeasureText("Population");
    table.AddTableColumn(0, "Population");
    table.AddTableColumn(5, "Population");      // narrower than its title
    table.AddTableColumn(200, "Population");    // wider: kept
    table.AddSymbolColumn(11, 5, "Infantry");   // a symbol column keeps even a small width
    table.AddTableColumn(-3, "");               // an empty title: 12
    // A text column takes the wider of the width asked for and its title plus 12. An asked 0 or 5
    // gives way to the title, 200 stands, and -3 with an empty title ends at 0 + 12. The symbol
    // column skips this rule and keeps its 5.
    const std::vector<std::int32_t> widths = {title + 12, title + 12, 200, 5, 12};
    ASSERT_EQ(table.GetColumnCount(), 5);
    // Boundaries are running sums, one more than there are columns: the first is 0 and the last is
    // the table's width. A column's width is the difference of its two neighbours, so a wrong
    // width would also shift every column to its right.
    for (std::int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(table.GetBoundary(k + 1) - table.GetBoundary(k), widths[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(table.GetBoundary(0), 0);
    EXPECT_EQ(table.GetTableWidth(), table.GetBoundary(5));

    const std::int32_t left = table.GetLeft();
    EXPECT_EQ(left, CKVPage("x").GetLeft() + 260 - table.GetTableWidth() / 2) << "centred on the page";
    for (std::int32_t k = 0; k < 5; ++k) {
        CKVMenuBtn* button = table.GetHeader().GetButton(k);
        ASSERT_NE(button, nullptr) << k;
        const std::int32_t middle = left + (table.GetBoundary(k) + table.GetBoundary(k + 1)) / 2;
        EXPECT_EQ(button->GetScreenPosition().x, middle - button->GetFrameWidth() / 2) << k;
        EXPECT_EQ(button->GetScreenPosition().y, table.GetTop() + 2) << k;
        // The width is rounded down to a multiple of four and six is added: 200 gives 206, 12
        // gives 18 and 5 gives 10. A button is thus 3 to 6 pixels wider than its column and
        // reaches a little over both of its lines.
        EXPECT_EQ(button->GetFrameWidth(), (widths[static_cast<std::size_t>(k)] / 4) * 4 + 6) << k;
    }
    EXPECT_EQ(table.GetHeader().left, left + 1);
    EXPECT_EQ(table.GetHeader().right, left + table.GetTableWidth());
    EXPECT_EQ(table.GetHeader().bottom, table.GetTop() + 23);

    // A twelfth column is refused; a title longer than 255 is cut.
    CKVTable full("full", 100);
    // Each title is a temporary string that dies at the end of the call, yet its length is checked
    // after the loop, so the table may not lean on the caller's memory.
    for (int k = 0; k < 12; ++k) full.AddTableColumn(20, std::string(300, 'a').c_str());
    EXPECT_EQ(full.GetColumnCount(), CKVTable::kMaxColumns);
    EXPECT_EQ(full.GetHeader().columns[0].title.size(), 255u);
}

TEST_F(ReportTableTest, RowsSortByTheChosenColumnAndASecondClickReverses) {
    RecipeTable table;
    table.AddTableColumn(0, "Name");
    table.AddTableColumn(0, "Money");
    table.AddSymbolColumn(1, 30, "Control");
    // The last row stops after its name. It tests what the sort does with a missing cell, which
    // must neither crash nor make the order depend on the order of the rows given here.
    table.rows = {
        {Text("delta"), Money(5.0f), Symbol(2)},
        {Text("Alpha"), Money(7.5f), Symbol(1)},
        {Text("charlie"), Money(5.0f), Symbol(0)},
        {Text("bravo")},  // no money and no symbol: compared by its name
    };
    table.OnShow();
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}))
        << "text A to Z without regard to case";

    // A new table starts with column 0 selected and the direction true, so this first click
    // already falls on the selected column and reverses it. The 3 is what the header answers to
    // the release.
    EXPECT_EQ(ClickHeader(table, 0), 3);
    EXPECT_FALSE(table.GetSortDirection()) << "the first click on the selected column reverses";
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"delta", "charlie", "bravo", "Alpha"}));
    ClickHeader(table, 0);
    EXPECT_TRUE(table.GetSortDirection());

    struct Case {
        std::int32_t column;
        bool reverse;  // click the column a second time
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        // Largest first and the two rows of 5.0 by name either way;
        // "bravo" has no money cell and is compared by its name, which
        // every amount goes before.
        {1, false, {"Alpha", "charlie", "delta", "bravo"}},
        {1, true, {"bravo", "charlie", "delta", "Alpha"}},
        // Smaller frame first: 0, 1, 2; "bravo" again by its name.
        {2, false, {"charlie", "Alpha", "delta", "bravo"}},
    };
    for (const Case& c : cases) {
        table.OnHide();
        table.OnShow();
        // Hiding and showing keeps the selected column, and a click on a selected column reverses
        // it. The click is therefore made only when the column differs. In the second case column
        // 1 is still selected from the first, so one click is enough to reverse.
        if (table.GetHeader().GetSelected() != c.column) ClickHeader(table, c.column);
        if (c.reverse) ClickHeader(table, c.column);
        EXPECT_EQ(table.GetHeader().GetSelected(), c.column);
        EXPECT_EQ(Column(table, 0), c.names) << c.column << (c.reverse ? " reversed" : "");
        // Turns the direction back to forward. A newly chosen column takes over the current
        // direction, so without this click the symbol case that follows would sort in reverse.
        if (c.reverse) ClickHeader(table, c.column);
    }

    // Equal values keep the name order in both directions.
    RecipeTable ties;
    ties.AddTableColumn(0, "Name");
    ties.AddTableColumn(0, "Count");
    // Three rows share the value 5 and are given out of name order. Larger counts go first, so
    // forward gives b (9), then a, c, d; reversed gives a, c, d and then b. Only the comparison of
    // unequal values turns round, so a plain reversal of the finished list would fail here.
    ties.rows = {{Text("c"), Whole(5)}, {Text("a"), Whole(5)}, {Text("b"), Whole(9)}, {Text("d"), Whole(5)}};
    ties.OnShow();
    ClickHeader(ties, 1);
    EXPECT_TRUE(ties.GetSortDirection()) << "a new column sorts in the current direction";
    EXPECT_EQ(Column(ties, 0), (std::vector<std::string>{"b", "a", "c", "d"}));
    ClickHeader(ties, 1);
    EXPECT_EQ(Column(ties, 0), (std::vector<std::string>{"a", "c", "d", "b"}));

    // The column and the direction stay through hiding and showing.
    ties.OnHide();
    // Hiding empties the row list, so the order seen after the next show comes from sorting
    // freshly built rows by the kept column and direction, not from rows left over.
    EXPECT_EQ(ties.GetRows().GetCount(), 0);
    ties.OnShow();
    EXPECT_EQ(ties.GetHeader().GetSelected(), 1);
    EXPECT_FALSE(ties.GetSortDirection());
    EXPECT_EQ(Column(ties, 0), (std::vector<std::string>{"a", "c", "d", "b"}));
}

TEST_F(ReportTableTest, CellsKeepTheirValueTextAndOrder) {
    const CKVPercentColumn share(12.34f);
    EXPECT_FLOAT_EQ(share.GetValue(), 12.34f);
    // In the literal the double backslash is one character, so the cell's text is 12.3, a
    // backslash and a percent sign. The summary rows' shares carry the same backslash.
    EXPECT_STREQ(share.GetText(), "12.3\\%");
    EXPECT_TRUE(share.GoesBefore(CKVPercentColumn(9.0f)));
    EXPECT_FALSE(CKVPercentColumn(9.0f).GoesBefore(share));
    EXPECT_TRUE(share.IsNumerical() && share.IsPercent() && !share.IsMoney());

    const CKVIntegerColumn five(5);
    const CKVFortColumn fort(5);
    EXPECT_TRUE(five.Equals(CKVIntegerColumn(5)));
    EXPECT_TRUE(five.Equals(fort));
    // Neither of two equal cells goes before the other. An ordering used for sorting has to be
    // strict like this; answering true both ways for equal values would leave the sort without a
    // defined result.
    EXPECT_FALSE(five.GoesBefore(fort));
    EXPECT_FALSE(fort.GoesBefore(five));
    EXPECT_STREQ(fort.GetText(), "5");
    EXPECT_TRUE(fort.IsInteger() && !fort.IsNumerical());

    const CKVGoodsSymbolColumn grain(3);
    EXPECT_TRUE(grain.Equals(CKVGoodsSymbolColumn(3)));
    EXPECT_FALSE(grain.Equals(CKVGoodsSymbolColumn(4)));
    EXPECT_TRUE(grain.GoesBefore(CKVGoodsSymbolColumn(4)));
    const CKVMoneyColumn money(1234.5f);
    const CKVStringColumn text("x");
    const CKVSymbolColumn symbol(3);
    const CKVLeaderSymbolColumn leader(6, 1, 2);
    for (const CKVColumn* cell : std::vector<const CKVColumn*>{&money, &text, &symbol, &leader, &five, &share})
        EXPECT_EQ(cell->GetGoodsIndex(), -1);
    EXPECT_STREQ(money.GetText(), "1234.50$");
    // 2.25 is exact in binary, so one decimal is a true tie, and it goes to the even digit: 2.2,
    // not 2.3.
    EXPECT_STREQ(CKVNumericalColumn(2.25f).GetText(), "2.2");
    EXPECT_STREQ(symbol.GetText(), "");
    EXPECT_EQ(leader.GetSymbolFrame(), 6);
    // The frames are 3 and 6. A plain symbol and a leader symbol compare with each other by frame
    // alone, although they are different cell types.
    EXPECT_TRUE(symbol.GoesBefore(leader)) << "symbols by smaller frame";
    EXPECT_FLOAT_EQ(symbol.GetValue(), 0.0f);

    // A text longer than 255 is cut.
    const CKVStringColumn longer(std::string(400, 'z').c_str());
    EXPECT_EQ(std::string(longer.GetText()).size(), 255u);
}

TEST_F(ReportTableTest, SummaryRowsTotalAndAverageByTheFirstRowsKinds) {
    RecipeTable totals(300, 1);
    totals.AddTableColumn(0, "Name");
    totals.AddTableColumn(0, "Money");
    totals.AddTableColumn(0, "Share");
    totals.AddTableColumn(0, "Men");
    totals.AddTableColumn(0, "Count");
    totals.AddTableColumn(0, "Note");
    // The second row lacks the last cell on purpose. Money adds to 1.25 + 2.5 = 3.75, shares to
    // 100, men to 3.5 and counts to 7, each written as its own cell kind writes it. The text
    // column has nothing to add and gives an empty cell, not a missing one.
    totals.rows = {
        {Text("a"), Money(1.25f), Percent(40.0f), Number(2.5f), Whole(3), Text("x")},
        {Text("b"), Money(2.5f), Percent(60.0f), Number(1.0f), Whole(4)},
    };
    totals.OnShow();
    ASSERT_NE(totals.GetTotalRow(), nullptr);
    EXPECT_EQ(totals.GetAverageRow(), nullptr);
    EXPECT_EQ(ReportTableCells(totals.GetTotalRow()), (std::vector<std::string>{"Total", "3.75$", "100.0\\%", "3.5", "7", ""}));

    // The trade table's shape: the shares (1, 2) and the cost (4) have no
    // total, the free places (5) no average; an average divides by the
    // rows that have the cell.
    RecipeTable trade(300, 2);
    for (const char* title : {"Centre", "Ours", "Others", "Value", "Cost", "Free"}) trade.AddTableColumn(0, title);
    // The third row has no money cells. The shares divide by three, (10 + 30 + 20) / 3 = 20, but
    // the value divides by two, (30 + 50) / 2 = 40; dividing by the row count would give 26.67.
    trade.rows = {
        {Text("a"), Percent(10.0f), Percent(20.0f), Money(30.0f), Money(4.0f), Whole(5)},
        {Text("b"), Percent(30.0f), Percent(40.0f), Money(50.0f), Money(6.0f), Whole(2)},
        {Text("c"), Percent(20.0f), Percent(60.0f)},
    };
    trade.OnShow();
    EXPECT_EQ(ReportTableCells(trade.GetAverageRow()),
              (std::vector<std::string>{"Average", "20.0\\%", "40.0\\%", "40.00$", "5.00$", ""}));
    // The table before has six columns as well and does total its share, at 100.0, so the number
    // of columns alone does not decide which totals stay empty. The places left out are empty
    // texts, which keeps the cells under their columns.
    EXPECT_EQ(ReportTableCells(trade.GetTotalRow()), (std::vector<std::string>{"Total", "", "", "80.00$", "", "7"}));
    // The new recipes take effect only at the next OnShow; until then the table still holds the
    // rows built from the old ones.
    trade.rows = {{Text("a"), Whole(1), Whole(2), Whole(3), Whole(4), Whole(5), Whole(6)}};
    trade.OnHide();
    trade.OnShow();
    EXPECT_EQ(ReportTableCells(trade.GetAverageRow()), (std::vector<std::string>{"Average", "1.0", "2.0", "3.0", "4.0", ""}))
        << "integers average as numbers";

    // An empty table: its summary rows without cells, drawn with the frame.
    RecipeTable empty(300, 2);
    empty.AddTableColumn(0, "Centre");
    empty.AddTableColumn(0, "Free");
    // With no first row there are no cell kinds to follow. The summary rows still exist, so
    // callers may use the pointers, but they hold zero cells, and drawing has to cope with that.
    empty.OnShow();
    ASSERT_NE(empty.GetTotalRow(), nullptr);
    EXPECT_EQ(empty.GetTotalRow()->CellCount(), 0);
    EXPECT_EQ(empty.GetAverageRow()->CellCount(), 0);
    EXPECT_EQ(empty.Draw(0), 0);
}

TEST_F(ReportTableTest, ACellTextIsCutThreePixelsBeforeItsColumnsRightEdge) {
    CFont* font = Font("14.bmp");
    ASSERT_NE(font, nullptr);
    CKVTable table("cut", 300);
    table.AddTableColumn(60, "A");
    table.AddTableColumn(60, "B");
    const std::uint16_t white = 0xFFFF;
    Screen(400, 100, white);
    auto row = table.NewRow();
    row->Add<CKVStringColumn>("Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww");
    row->target = &Back();
    row->SetPosition(10, 10);
    ASSERT_TRUE(table.NextRowShaded() == false) << "the first row drawn is plain";
    // Each question moves the alternation on by one. The first answered plain, this one uses up
    // the shaded turn, and the row's own drawing is plain again. On a shaded row any pixel the
    // shading changes would be counted as ink below.
    table.NextRowShaded();  // back to plain for the row
    row->Draw(0);
    const std::int32_t edge = 10 + table.GetBoundary(1);
    const std::int32_t cut = edge - 3;
    std::int32_t inkBefore = 0;
    std::int32_t inkAfter = 0;
    // The scan covers both columns and eight rows below the row's height. The row has a single
    // cell, so ink in the second column could only be text that ran past the cut. With a first
    // column of 60 the edge is at 70 and the cut at 67.
    for (std::int32_t y = 10; y < 10 + CKVTableEntry::kHeight + 8; ++y)
        for (std::int32_t x = 10; x < 10 + table.GetBoundary(2); ++x) {
            const bool ink = test::Pixel16(Back(), x, y) != white;
            if (ink && x < cut) ++inkBefore;
            if (ink && x >= cut) ++inkAfter;
        }
    EXPECT_GT(inkBefore, 20) << "the text shows up to the cut";
    EXPECT_EQ(inkAfter, 0) << "nothing at or after 3 pixels before the right edge";

    // The next row drawn is shaded from x + 4 to its width (the shading
    // works on whole pixel pairs) and from y + 2 to y + 21.
    const std::uint16_t grey = 0x8410;
    // On a middle grey a lighter and a darker shade both differ from the ground. The two cells
    // hold empty texts, so a changed pixel comes from the shading and not from letters.
    Screen(400, 100, grey);
    auto second = table.NewRow();
    second->Add<CKVStringColumn>("");
    second->Add<CKVStringColumn>("");
    second->target = &Back();
    second->SetPosition(10, 10);
    second->Draw(0);
    const std::int32_t right = 10 + table.GetBoundary(2);
    // The row sits at (10, 10). Across, 13 is still outside and 14 the first shaded pixel; down,
    // 31 is the last shaded line, with 32 and 11 outside. The right end is probed at right + 2
    // because the pair holding the last pixel may reach one further.
    EXPECT_EQ(test::Pixel16(Back(), 13, 15), grey);
    EXPECT_NE(test::Pixel16(Back(), 14, 15), grey);
    EXPECT_NE(test::Pixel16(Back(), right - 1, 31), grey);
    EXPECT_EQ(test::Pixel16(Back(), right + 2, 31), grey);
    EXPECT_EQ(test::Pixel16(Back(), 14, 32), grey);
    EXPECT_EQ(test::Pixel16(Back(), 14, 11), grey);
}

// Relative luminance and contrast ratio of two 565 pixels.
double HeaderTitleLuminance(std::uint16_t pixel) {
    // The channels are scaled to 0..1 by 31, 63 and 31 for their 5, 6 and 5 bits, and this undoes
    // the sRGB curve before they are weighed. The weights add up to 1, so white gives 1 and black
    // 0.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double r = ((pixel >> 11) & 31) / 31.0;
    const double g = ((pixel >> 5) & 63) / 63.0;
    const double b = (pixel & 31) / 31.0;
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}
double HeaderTitleContrast(std::uint16_t a, std::uint16_t b) {
    const double la = HeaderTitleLuminance(a);
    const double lb = HeaderTitleLuminance(b);
    // The order of the two pixels does not matter. The ratio runs from 1 for equal colours to 1.05
    // / 0.05 = 21 for white against black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ReportTableTest, EveryColumnTitleReadsOnTheHeaderBand) {
    // The report's paper: a light beige.
    const std::uint16_t paper = static_cast<std::uint16_t>(((228 >> 3) << 11) | ((214 >> 2) << 5) | (180 >> 3));
    Screen(1280, 1024, paper);
    CKVTable table("titles", 100);
    table.AddTableColumn(0, "Province");
    table.AddTableColumn(0, "Population");
    table.AddTableColumn(90, "Tax");
    table.AddSymbolColumn(11, 40, "Infantry");
    table.AddTableColumn(0, "Fort");
    ASSERT_EQ(table.GetHeader().GetSelected(), 0) << "the first column is the sorted one";

    auto check = [&](const char* when) {
        // Each check starts from bare paper. The second one would otherwise still find pixels of
        // the first drawing, when another column was selected.
        Screen(1280, 1024, paper);
        table.Draw(0);
        const std::int32_t left = table.GetLeft();
        const std::int32_t top = table.GetTop();
        for (std::int32_t k = 0; k < table.GetColumnCount(); ++k) {
            // The band inside the column's lines; its commonest colour is
            // what the title is drawn on.
            std::map<std::uint16_t, int> counts;
            std::vector<std::uint16_t> band;
            for (std::int32_t y = top + 3; y < top + 22; ++y)
                for (std::int32_t x = left + table.GetBoundary(k) + 4; x < left + table.GetBoundary(k + 1) - 4; ++x) {
                    band.push_back(test::Pixel16(Back(), x, y));
                    ++counts[band.back()];
                }
            // A title's thin strokes cover far less than the ground between them, so the commonest
            // colour is the ground. Finding it by count avoids naming the selected column's colour
            // here. Equal counts would give the lower pixel value, the map's first.
            const auto under = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                   return a.second < b.second;
                               })->first;
            // A pixel counts as ink when it stands out from the ground by 4.5 to 1, the usual
            // least contrast for readable small text. Faint edge pixels of the letters fall away,
            // so twelve strong ones are asked for.
            int ink = 0;
            for (std::uint16_t pixel : band) ink += HeaderTitleContrast(pixel, under) >= 4.5 ? 1 : 0;
            EXPECT_GE(ink, 12) << when << ": column " << k << " shows no readable title or symbol";
            // The selected column may lie on a colour of its own and only has to be readable. The
            // others must lie on something light; after the second click that includes column 0,
            // which has to lose its mark.
            if (k != table.GetHeader().GetSelected()) {
                EXPECT_GT(HeaderTitleLuminance(under), 0.5) << when << ": column " << k << " is not on the paper";
            }
        }
    };
    check("sorted by the first column");
    ClickHeader(table, 4);
    ASSERT_EQ(table.GetHeader().GetSelected(), 4);
    check("sorted by the last column");
}

TEST_F(ReportTableTest, RollOversExplainSymbolsRanksAndHeaders) {
    for (std::int32_t frame = 0; frame < CKVTable::kSymbolFrames; ++frame) {
        if (const char* key = GetSymbolRollOverKey(frame)) SetText(key, (std::string("sym ") + key).c_str());
    }
    for (const char* key : {"RANKKING", "RANKLADMIRAL", "RANKADMIRAL", "RANKGENERAL", "RANKCAPTAIN", "RANKSEACAPTAIN"})
        SetText(key, key);
    RecipeTable table(560);
    table.AddSymbolColumn(11, 40, "What");
    table.AddTableColumn(0, "Rank");
    // One row for each frame and no cell under "Rank". The table sorts by its first column,
    // smaller frame first, so after the show row i holds frame i, and the checks below use that as
    // an index.
    for (std::int32_t frame = 0; frame < CKVTable::kSymbolFrames; ++frame) table.rows.push_back({Symbol(frame)});
    table.OnShow();
    table.Draw(0);
    // Looks a cell up the way the cursor does, by the middle of its sprite on the screen. A cell
    // without a sprite and a point without a text give different words, so a failure tells which
    // of the two happened.
    auto over = [&](CKVTableEntry& row, std::int32_t cell) -> std::string {
        CSprite* sprite = row.GetCell(cell)->GetSprite();
        if (sprite == nullptr) return "no sprite";
        const Point at = sprite->GetScreenPosition();
        const char* text = table.GetRollOverText(at.x + sprite->GetFrameWidth() / 2, at.y + sprite->GetHeight() / 2);
        return text != nullptr ? text : "null";
    };
    std::vector<CKVTableEntry*> rows = table.GetRowList();
    ASSERT_EQ(rows.size(), 27u);
    for (std::int32_t frame = 0; frame < CKVTable::kSymbolFrames; ++frame) {
        CKVTableEntry& row = *rows[static_cast<std::size_t>(frame)];
        ASSERT_EQ(row.GetCell(0)->GetSymbolFrame(), frame);
        const bool explained = frame == 3 || frame >= 11;
        const std::string expected = explained ? std::string("sym ") + GetSymbolRollOverKey(frame) : "null";
        EXPECT_EQ(over(row, 0), expected) << frame;
    }

    // Leader cells: kinds 1, 3 and 4 are at sea.
    struct Case {
        std::int32_t kind;
        std::int32_t rank;
        const char* text;
    };
    // Rank 0 reads as king at sea and on land. Rank 6 shows the split: kind 4 is a sea captain,
    // kind 2 a captain. The ranks are not in order here, which matters only if the table sorts by
    // them; it sorts by the equal names.
    const std::vector<Case> cases = {
        {0, 0, "RANKKING"},  {1, 0, "RANKKING"},    {1, 1, "RANKLADMIRAL"}, {3, 2, "RANKADMIRAL"},
        {4, 6, "RANKSEACAPTAIN"}, {0, 3, "RANKGENERAL"}, {2, 6, "RANKCAPTAIN"},
    };
    RecipeTable leaders(300);
    leaders.AddTableColumn(0, "Name");
    leaders.AddSymbolColumn(4, 40, "Rank");
    for (const Case& c : cases) leaders.rows.push_back({Text("n"), Leader(c.kind, c.rank)});
    leaders.OnShow();
    leaders.Draw(0);
    rows = leaders.GetRowList();
    ASSERT_EQ(rows.size(), cases.size());
    // The rows keep their order (all named "n").
    for (std::size_t i = 0; i < cases.size(); ++i) {
        CSprite* sprite = rows[i]->GetCell(1)->GetSprite();
        ASSERT_NE(sprite, nullptr);
        const Point at = sprite->GetScreenPosition();
        const char* text = leaders.GetRollOverText(at.x + 2, at.y + 2);
        EXPECT_STREQ(text != nullptr ? text : "null", cases[i].text) << cases[i].kind << " " << cases[i].rank;
    }

    // Headers: "Sort by" and the title, or a symbol column's own text.
    auto middle = [](CKVMenuBtn* button) {
        const Point at = button->GetScreenPosition();
        return Point{at.x + button->GetFrameWidth() / 2, at.y + button->GetHeight() / 2};
    };
    const Point at = middle(leaders.GetHeader().GetButton(0));
    EXPECT_STREQ(leaders.GetRollOverText(at.x, at.y), "Sort by Name");
    const Point rank = middle(leaders.GetHeader().GetButton(1));
    EXPECT_STREQ(leaders.GetRollOverText(rank.x, rank.y), "Rank");
    // Nothing at or below the list's end.
    EXPECT_EQ(leaders.GetRollOverText(at.x, leaders.GetTop() + leaders.GetListHeight() + 24), nullptr);
}

}  // namespace
