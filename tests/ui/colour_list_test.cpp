// The colour-coded list and AppendString: the newest row at the bottom,
// the colours of chosen and hovered rows, disabled rows, cut rows, wrapped
// texts with escapes cut short, and the 1023-character limit.
#include "ui/widgets/colour_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_ids.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "support/interface_fixture.h"
#include "ui/widgets/button.h"
#include "ui/interface.h"

namespace {

class ColourListTest : public test::InterfaceTest {
protected:
    // The check sits in SetUp because ASSERT_NE returns from a void function and cannot be used in
    // a constructor. When it fails, the test body does not run.
    void SetUp() override {
        font = Font("14.bmp");
        ASSERT_NE(font, nullptr);
    }
    // 200 pixels wide, with no title and no arrow pictures; the scrolling test builds its own list
    // to have them.
    std::unique_ptr<CListBox> List(int rowsShown) {
        return std::make_unique<CListBox>(20, 30, 200, rowsShown, "", font, font, nullptr, nullptr, false);
    }
    // Collects the text as displayed, after any cutting or wrapping, not the rows' keys.
    static std::vector<std::string> Shown(const CListBox& list) {
        std::vector<std::string> rows;
        for (const CListBox::Row& row : list.GetRows()) rows.push_back(row.shown);
        return rows;
    }
    // How many pixels of the shown row's band have the colour of a code.
    int InkOfCode(const CListBox& list, int shownIndex, const char* code) {
        // A code is '%' and three digits for red, green and blue, each times 32: "%700" gives
        // (224, 0, 0). The match is exact, in the screen's 16-bit format, so the list must have
        // been drawn first.
        const auto colour = static_cast<std::uint16_t>(
            PixelFromRGB((code[1] - '0') * 32, (code[2] - '0') * 32, (code[3] - '0') * 32));
        int ink = 0;
        const int top = list.GetRowTop(shownIndex);
        for (int y = top; y < top + font->GetLineHeight(); ++y)
            for (int x = list.x; x < list.right; ++x) ink += test::Pixel16(Back(), x, y) == colour ? 1 : 0;
        return ink;
    }

    CFont* font = nullptr;
};

TEST_F(ColourListTest, MoreRowsThanShownKeepTheNewestAtTheBottom) {
    auto list = List(3);
    for (int i = 0; i < 5; ++i) list->AddRow(nullptr, std::to_string(i).c_str(), i, true);
    EXPECT_EQ(list->canScroll, 1);
    // Five rows with three shown: 5 - 3 = 2 is the first visible one.
    EXPECT_EQ(list->first, 2);
    // With a null key the row's text serves as its key.
    EXPECT_EQ(list->GetRows().back().key, "4");
}

TEST_F(ColourListTest, AChosenRowShowsChosenAndAHoveredRowHighlightedOverItsOwnCode) {
    auto list = List(4);
    list->AddRow(nullptr, "%700Mars", 1, true);
    list->AddRow(nullptr, "%007Venus", 2, true);
    const int x = list->x + 5;
    EXPECT_EQ(Click(*list, x, list->GetRowTop(0) + 3), 3);
    EXPECT_EQ(list->GetSelectedValue(), 1);
    // The cursor is moved as well as the event offered, so that both agree on the hovered row when
    // the list is drawn.
    MoveCursor(x, list->GetRowTop(1) + 3);
    EXPECT_EQ(Offer(*list, _CKVEVT_MOUSEMOVE_, x, list->GetRowTop(1) + 3), 0);
    EXPECT_EQ(list->hover, 1);
    // A new screen before each Draw keeps ink from an earlier drawing out of the counts.
    Screen(640, 480, 0);
    list->Draw(0);
    // codes[3] colours the chosen row and codes[1] the hovered one; either replaces the code the
    // row was added with, hence the zero counts.
    EXPECT_GT(InkOfCode(*list, 0, list->codes[3].data()), 0);
    EXPECT_EQ(InkOfCode(*list, 0, "%700"), 0);
    EXPECT_GT(InkOfCode(*list, 1, list->codes[1].data()), 0);
    EXPECT_EQ(InkOfCode(*list, 1, "%007"), 0);
    // Neither chosen nor hovered: the row's own code decides.
    MoveCursor(500, 400);
    Offer(*list, _CKVEVT_MOUSEMOVE_, 500, 400);
    Screen(640, 480, 0);
    list->Draw(0);
    EXPECT_GT(InkOfCode(*list, 1, "%007"), 0);
}

TEST_F(ColourListTest, ADisabledRowIgnoresClicks) {
    auto list = List(4);
    list->AddRow(nullptr, "on", 1, true);
    list->AddRow(nullptr, "off", 2, false);
    EXPECT_EQ(Click(*list, list->x + 5, list->GetRowTop(1) + 3), 0);
    // -1 means that no row is selected.
    EXPECT_EQ(list->GetSelectedValue(), -1);
    // A double click selects the row as well as setting doubleClicked, as the key read below
    // shows.
    EXPECT_EQ(Offer(*list, _CKVEVT_MOUSELBDOUBLECLICK_, list->x + 5, list->GetRowTop(0) + 3), 3);
    EXPECT_EQ(list->doubleClicked, 1);
    EXPECT_STREQ(list->GetSelectedKeyText(), "on");
}

TEST_F(ColourListTest, TruncatedRowsEndInDotsAndAFirstCharacterAtTheLimitLeavesDotsAlone) {
    auto list = List(4);
    const std::string text(100, 'm');
    list->AddTruncatedRow("key", text.c_str(), 0, true);
    const std::string shown = list->GetRows()[0].shown;
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_LT(shown.size(), text.size());
    EXPECT_EQ(list->GetRows()[0].key, "key");
    list->AddTruncatedRow(nullptr, "short", 0, true);
    EXPECT_EQ(list->GetRows()[1].shown, "short");

    // Just wide enough to put the first 'W' at the limit, so no letter fits before the dots.
    CListBox narrow(0, 0, 30 + font->GetCharWidth('W'), 3, "", font, font, nullptr, nullptr, false);
    narrow.AddTruncatedRow(nullptr, "WWWW", 0, true);
    EXPECT_EQ(narrow.GetRows()[0].shown, "...");
    narrow.AddTruncatedRow(nullptr, "W%", 0, true);  // an escape cut short is never read past
    narrow.AddTruncatedRow(nullptr, std::string(10000, 'W').c_str(), 0, true);
    EXPECT_EQ(narrow.GetRows()[2].shown, "...");
}

TEST_F(ColourListTest, WrappedTextBreaksLongWordsAndEndsAtACutEscape) {
    auto list = List(4);
    const std::string word(60, 'w');
    // The text holds a backslash and an 'n' as two characters, and the list breaks the row there.
    // The long word starts on a row after "ab " and is broken again, which makes at least three
    // rows, each opening with the colour code.
    list->AddWrappedText(("ab " + word + "\\ncd").c_str(), "%777");
    const std::vector<std::string> rows = Shown(*list);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), "%777ab ");
    EXPECT_EQ(rows.back(), "%777cd ");
    // A row may pass the 200 pixels by up to one character.
    for (const std::string& row : rows) EXPECT_LE(font->MeasureText(row.c_str()), 200 + font->GetCharWidth('w'));
    EXPECT_EQ(list->clickable, 0);
    EXPECT_EQ(list->first, 0);

    auto cut = List(4);
    cut->AddWrappedText("one %12", "");
    // The escape has two digits instead of three, so the text ends there. The second space fits
    // the one that also follows "cd" above.
    EXPECT_EQ(Shown(*cut), (std::vector<std::string>{"one  "}));
    auto huge = List(4);
    huge->AddWrappedText(std::string(10000, 'x').c_str(), "");
    for (const std::string& row : Shown(*huge)) EXPECT_LE(row.size(), 255u);
}

TEST_F(ColourListTest, TheWheelAndTheArrowsScroll) {
    CListBox list(20, 30, 200, 3, "Title", font, font, GetInterfaceImagePath("ibb\\scrollbar_normal_down.bmp").c_str(),
                  GetInterfaceImagePath("ibb\\scrollbar_normal_up.bmp").c_str(), false);
    for (int i = 0; i < 8; ++i) list.AddRow(nullptr, std::to_string(i).c_str(), i, true);
    EXPECT_EQ(list.first, 5);
    // From 5, a wheel value of -2 moves two rows up, to 3.
    EXPECT_EQ(Wheel(list, 40, list.GetRowTop(0), -2), 3);
    EXPECT_EQ(list.first, 3);
    Tick(list);  // places the arrows
    const Point up = list.GetUpArrow()->GetPosition();
    Down(list, up.x + 2, up.y + 2);
    // The press alone scrolls by one row; the release is not needed for it.
    EXPECT_EQ(list.first, 2);
    Up(list, up.x + 2, up.y + 2);
    Screen(640, 480, 0);
    list.Draw(0);  // title, rows, track and arrows stay inside the buffer
}

TEST_F(ColourListTest, AppendStringRefusesTextsPast1023Characters) {
    // Room for 1023 characters and the terminator.
    char buffer[1024] = "abc";
    EXPECT_EQ(AppendString("def", buffer), buffer);
    EXPECT_STREQ(buffer, "abcdef");
    // 6 + 1017 = 1023 fills the buffer exactly and is still accepted; one more character returns
    // null and leaves the text as it was.
    const std::string fill(1017, 'x');
    EXPECT_EQ(AppendString(fill.c_str(), buffer), buffer);
    EXPECT_EQ(std::strlen(buffer), 1023u);
    EXPECT_EQ(AppendString("y", buffer), nullptr);
    EXPECT_EQ(std::strlen(buffer), 1023u);
}

}  // namespace
