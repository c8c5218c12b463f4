// The credits page: how credits.txt becomes lines and fonts, the endless
// scroll through the visible slots, the input guard and leaving, and what a
// missing file shows.
#include "frontend/front_credits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "core/mod_file.h"
#include "shell/font.h"
#include "support/interface_fixture.h"
#include "ui/widgets/list_box.h"

namespace {

using Lines = std::vector<CreditLine>;

// One file text and the lines it should give. A line is its font digit and its text, with 1 as the
// font of plain lines; the name is printed when the case fails.
struct ParseCase {
    const char* name;
    std::string file;
    Lines expected;
};

TEST(CreditsFile, LinesFontsCommentsAndTheEndLine) {
    // Long enough for three pieces: 254 + 254 + 92 = 600.
    const std::string longLine(600, 'x');
    // The case with a NUL gives its length, 8, because a string built from the bare literal would
    // end at the NUL and the rest of the file would be lost.
    const ParseCase cases[] = {
        {"no end line: read to the end, the last line once", "a\nb", {{1, "a"}, {1, "b"}}},
        {"line ends of either kind", "a\r\nb\r\n", {{1, "a"}, {1, "b"}}},
        {"the end line stops the reading", "a\n-END\nb\n", {{1, "a"}}},
        {"other minus lines are comments", "-note\na\n-ENd\nb", {{1, "a"}, {1, "b"}}},
        {"#d shows the rest in font d, then 14 again", "#2Bold\nplain", {{2, "Bold"}, {1, "plain"}}},
        {"#d- gives the next line font d", "#4-\nTitle\nnext", {{4, "Title"}, {1, "next"}}},
        {"every digit 0 to 5", "#0a\n#5b", {{0, "a"}, {5, "b"}}},
        {"# before anything but 0 to 5 is an ordinary line", "#6six\n#x\n#",
         {{1, "#6six"}, {1, "#x"}, {1, "#"}}},
        {"blank and font-blank lines stay for the page", "!\n#3!\n\n", {{1, "!"}, {3, "!"}, {1, ""}}},
        {"a long line is read in pieces of 254", longLine + "\n",
         {{1, std::string(254, 'x')}, {1, std::string(254, 'x')}, {1, std::string(92, 'x')}}},
        {"a piece can be a command of its own", std::string(254, 'x') + "-END\nafter",
         {{1, std::string(254, 'x')}}},
        {"a NUL ends a line's text", std::string("ab\0cd\nef", 8), {{1, "ab"}, {1, "ef"}}},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(ParseCredits(c.file), c.expected) << c.name;
}

class CreditsPageTest : public test::InterfaceTest {
protected:
    // The frame's tick loop event offered to the page.
    static int Tick(CFrontCredits& page) {
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
        return page.HandleEvent(&tick);
    }
    // An input event of the type at the point.
    static int Offer(CFrontCredits& page, std::uint16_t type, std::int32_t x, std::int32_t y) {
        // The event that Input makes lives until the end of this statement, which is long enough
        // for the page to handle it.
        return page.HandleEvent(Input(type, x, y).get());
    }

    void SetUp() override { Screen(800, 600); }

    // The page reads the file while it is being constructed, so this has to come before the page
    // is made.
    void WriteCredits(const std::string& text) const { data.Write("db/interface/credits.txt", text); }

    // The page with its input guard used up by ticks (which do not scroll
    // while it holds).
    static std::unique_ptr<CFrontCredits> OpenPage() {
        auto page = std::make_unique<CFrontCredits>();
        // Ticks under the guard are taken but bring in no row. The countdown is therefore still 0
        // afterwards, and the next tick brings in the first row.
        for (int i = 0; i < CFrontCredits::kInputGuard; ++i) EXPECT_EQ(Tick(*page), kEventTaken);
        EXPECT_EQ(page->GetCountdown(), 0);
        return page;
    }

    static const char* Newest(const CFrontCredits& page) {
        // Rows enter at the last slot and move towards slot 0.
        return page.GetSlot(CFrontCredits::kVisibleSlots - 1)->GetText();
    }

    // The texts of the rows that enter, one per entry, for as many entries.
    static std::vector<std::string> Entries(CFrontCredits& page, int count) {
        std::vector<std::string> texts;
        while (static_cast<int>(texts.size()) < count) {
            // Asked before the tick: a countdown of 0 means that this tick brings in a new row,
            // and afterwards the countdown already holds that row's height less one.
            const bool enters = page.GetCountdown() == 0;
            Tick(page);
            if (enters) texts.emplace_back(Newest(page));
        }
        return texts;
    }
};

TEST_F(CreditsPageTest, RowsTakeTheFontTheirLineAskedFor) {
    WriteCredits("#4-\nTitle\nplain\n#2Bold\n!\n#5!\n");
    CFrontCredits page;
    const auto& rows = page.GetRows();
    // Six lines in the file give five rows, because "#4-" sets the font of the line after it and
    // makes no row of its own.
    ASSERT_EQ(rows.size(), 5u);
    // The fonts for the digits 4, 1, 2, 1 and 5, in the order of the rows. A line without a digit
    // is back in 14.bmp, even right after one with a font of its own.
    const char* fonts[] = {"20bold.bmp", "14.bmp", "14bold.bmp", "14.bmp", "24bold.bmp"};
    const char* texts[] = {"Title", "plain", "Bold", "!", "!"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* row = static_cast<CNewListBoxString*>(rows[i]);
        EXPECT_EQ(row->font, Font(fonts[i])) << i;
        EXPECT_STREQ(row->GetText(), texts[i]) << i;
        EXPECT_EQ(row->GetHeight(), Font(fonts[i])->GetLineHeight()) << i;
    }
}

TEST_F(CreditsPageTest, AfterTheLastLineOneBlankRowThenTheFirstLineAgain) {
    WriteCredits("first\nsecond\n-END\n");
    auto page = OpenPage();
    // Two lines and the blank row make a round of three, so seven entries show two full rounds and
    // the start of a third. The blank row's text is a single space.
    EXPECT_EQ(Entries(*page, 7), (std::vector<std::string>{"first", "second", " ", "first", "second", " ", "first"}));
}

TEST_F(CreditsPageTest, EachRowEntersOnePixelAFrameOverItsHeight) {
    WriteCredits("#5big\nsmall\n");
    auto page = OpenPage();
    const std::int32_t big = Font("24bold.bmp")->GetLineHeight();
    const std::int32_t small = Font("14.bmp")->GetLineHeight();
    Tick(*page);
    EXPECT_STREQ(Newest(*page), "big");
    EXPECT_EQ(page->GetCountdown(), big - 1);
    // Starts at 1 because the tick that brought the row in was its first pixel. A row of height h
    // takes h ticks, and the one after them brings in the next row.
    for (std::int32_t i = 1; i < big; ++i) Tick(*page);
    EXPECT_STREQ(Newest(*page), "big");
    EXPECT_EQ(page->GetCountdown(), 0);
    Tick(*page);
    EXPECT_STREQ(Newest(*page), "small");
    EXPECT_EQ(page->GetCountdown(), small - 1);
    EXPECT_STREQ(page->GetSlot(CFrontCredits::kVisibleSlots - 2)->GetText(), "big");
    // Two rows have entered, so the topmost slot still holds the blank row that the slots start
    // with.
    EXPECT_EQ(page->GetSlot(0), page->GetBlankRow());
}

TEST_F(CreditsPageTest, BlankRowsAreNotDrawnButKeepTheirHeight) {
    WriteCredits("top\n#5!\nbottom\n");
    auto page = OpenPage();
    const std::int32_t blank = Font("24bold.bmp")->GetLineHeight();
    const std::int32_t small = Font("14.bmp")->GetLineHeight();
    while (std::string(Newest(*page)) != "bottom" || page->GetCountdown() != 0) Tick(*page);
    // Drawn when "bottom" has entered completely and its countdown is 0, so no part of a row's
    // height has to be allowed for in the positions below.
    page->Draw(0);
    const auto& rows = page->GetRows();
    // The newest row sits on the text's bottom line, the others above it.
    EXPECT_EQ(rows[2]->y, CFrontCredits::kTextBottom);
    EXPECT_EQ(rows[2]->x, CFrontCredits::kTextLeft);
    // The undrawn row still takes up its own height: "top" sits higher than the newest row by that
    // height and one line of 14.bmp.
    EXPECT_EQ(rows[0]->y, CFrontCredits::kTextBottom - blank - small);
    // The blank row was never placed.
    EXPECT_EQ(rows[1]->y, 0);
}

TEST_F(CreditsPageTest, TheFirstSixtyEventsAreIgnoredThenAClickOrKeyReleaseGoesBack) {
    WriteCredits("a\n");
    for (const std::uint16_t leave : {std::uint16_t{_CKVEVT_MOUSELBUP_}, std::uint16_t{_CKVEVT_KEYUP_}}) {
        CFrontCredits page;
        // Even the events that would leave the page are swallowed while the guard holds, and they
        // use it up just as ticks do.
        for (int i = 0; i < CFrontCredits::kInputGuard; ++i) EXPECT_EQ(Offer(page, leave, 10, 10), kEventTaken);
        EXPECT_TRUE(page.GetCountdown() == 0 && page.GoesForward());
        // Moving, pressing and the right button do not leave.
        EXPECT_EQ(Offer(page, _CKVEVT_MOUSEMOVE_, 10, 10), kEventNotTaken);
        EXPECT_EQ(Offer(page, _CKVEVT_MOUSELBDOWN_, 10, 10), kEventNotTaken);
        EXPECT_EQ(Offer(page, _CKVEVT_MOUSERBUP_, 10, 10), kEventNotTaken);
        EXPECT_EQ(Offer(page, leave, 10, 10), 1);
        // Leaving counts as going back, which is what tells it apart from the forward state
        // checked above.
        EXPECT_FALSE(page.GoesForward());
        EXPECT_EQ(page.GetNextPageID(), 0);
        EXPECT_EQ(page.GetPageID(), 12);
    }
}

TEST_F(CreditsPageTest, MissingOrUnreadableCreditsScrollAnEmptyPageAndAreLogged) {
    for (const bool asFolder : {false, true}) {
        // Writing a file beneath credits.txt makes that name a folder, so the path exists but
        // cannot be read as a file. The first round removes the name altogether.
        if (asFolder) data.Write("db/interface/credits.txt/x", "");
        else std::filesystem::remove_all(data.Root() / "db" / "interface" / "credits.txt");
        // The log is started before the page is made, because the page reports the missing file
        // while it is being constructed.
        data.StartModLog();
        auto page = OpenPage();
        EXPECT_TRUE(page->GetRows().empty());
        // With no rows to bring in, the ticks go on and the newest slot keeps the blank row;
        // drawing has to cope with that too.
        for (int i = 0; i < 100; ++i) Tick(*page);
        EXPECT_EQ(page->GetSlot(CFrontCredits::kVisibleSlots - 1), page->GetBlankRow());
        page->Draw(0);
        EXPECT_NE(data.TakeModLog().find("the credits page scrolls empty"), std::string::npos) << asFolder;
    }
}

TEST_F(CreditsPageTest, AModsCreditsAreNotRead) {
    WriteCredits("base\n");
    data.Write("mods/demo/db/interface/credits.txt", "mod\n");
    data.Write("mods/demo.txt", "name = \"demo\"\n");
    // The mod is set just while the page is constructed, which is when the file is read. It is
    // cleared before the checks, so a failing ASSERT cannot leave it set for later tests.
    set_mod_dir("demo");
    CFrontCredits page;
    set_mod_dir(nullptr);
    ASSERT_EQ(page.GetRows().size(), 1u);
    EXPECT_STREQ(page.GetRows()[0]->GetText(), "base");
}

}  // namespace
