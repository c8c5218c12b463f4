// The scrolling list box: wrapping, cutting, scrolling by arrows, wheel,
// thumb and track, and what a click leaves in `clicked`.
#include "ui/widgets/list_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "shell/font.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "support/interface_fixture.h"
#include "ui/widgets/button.h"

namespace {

// Exercises the list box through its public calls and through mouse, wheel and tick events offered
// to it by the fixture. Most scrolling tests fill a box three lines high with numbered entries, so
// the text of the first visible entry tells how far it has scrolled. Text tests compare the stored
// lines, and drawing tests read single pixels from the back buffer. An event answer of 3 means the
// box took it, 0 that it did not.
class ListBoxTest : public test::InterfaceTest {
protected:
    void SetUp() override {
        font = Font("14.bmp");
        // A fatal assertion needs a function returning void, which is why the font is loaded here
        // and not in a constructor. If it fails, the test body does not run with a null font.
        ASSERT_NE(font, nullptr);
    }
    static std::vector<std::string> Lines(CNewListBox& box) {
        std::vector<std::string> lines;
        box.ForEach([&](CNewListBoxEntry* entry) { lines.emplace_back(entry->GetText()); });
        return lines;
    }
    // A box of `count` one-line entries "0", "1", ..., 3 lines high.
    static std::unique_ptr<CNewListBox> Numbers(int count, int lineHeight) {
        // The caller passes the font's line height so that exactly three entries fit. The box
        // covers x from 50 and y from 60, which is why the tests point at places such as (60, 70).
        auto box = std::make_unique<CNewListBox>(100, 3 * lineHeight, 0);
        box->SetPosition(50, 60);
        for (int i = 0; i < count; ++i) box->AddWrappedText(std::to_string(i).c_str(), 0);
        return box;
    }
    // Works only for boxes filled by Numbers, since std::stoi throws on text that is not a number.
    static int FirstShown(CNewListBox& box) { return std::stoi(box.GetFirstVisible()->GetText()); }
    static Point Centre(CKVBtn& button) {
        return Point{button.GetPosition().x + button.GetWidth() / 2, button.GetPosition().y + button.GetHeight() / 2};
    }

    CFont* font = nullptr;
};

// A line must be narrower than the box, not equal to it: at the exact width the text breaks after
// the space, which stays on the first line, and one more pixel keeps it whole.
TEST_F(ListBoxTest, ALineExactlyAsWideAsTheBoxWraps) {
    const int exact = font->MeasureText("ab cd");
    CNewListBox tight(exact, 100, 0);
    tight.AddWrappedText("ab cd", 0);
    EXPECT_EQ(Lines(tight), (std::vector<std::string>{"ab ", "cd"}));
    CNewListBox roomy(exact + 1, 100, 0);
    roomy.AddWrappedText("ab cd", 0);
    EXPECT_EQ(Lines(roomy), (std::vector<std::string>{"ab cd"}));
}

// The pair is skipped whether it is \r\n or \n\n, so a blank line in the text does not become an
// empty entry.
TEST_F(ListBoxTest, LineBreaksEndTheLineAndASecondBreakRightAfterIsSkipped) {
    for (const char* text : {"a\r\nb", "a\n\nb", "a\nb", "a\rb"}) {
        CNewListBox box(200, 100, 0);
        box.AddWrappedText(text, 0);
        EXPECT_EQ(Lines(box), (std::vector<std::string>{"a", "b"})) << text;
    }
}

TEST_F(ListBoxTest, AStringNarrowerThanItsTextEndsInDots) {
    const char* text = "abcdefghijklmnop";
    CNewListBoxString line(font, text, font->MeasureText("abcdef"), 0, false);
    const std::string shown = line.GetText();
    // Guards the subtraction below, which would wrap around on a shorter string, and demands at
    // least one real character before the dots.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(text + std::string(), std::string(line.GetFullText()));
    // What precedes the dots must be an unchanged beginning of the text.
    EXPECT_EQ(std::string(text).compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
    EXPECT_LT(shown.size(), std::string(text).size());
    // Unlike wrapping, a single string may be exactly as wide as its limit and is still shown
    // whole.
    CNewListBoxString whole(font, text, font->MeasureText(text), 0, false);
    EXPECT_STREQ(whole.GetText(), text);
}

// One text is a single word of 10000 characters with nowhere to break, the other two such words
// around a space. Each stored line must stay within kMaxListTextLength.
TEST_F(ListBoxTest, TextsPastTheBuffersAreCutNotOverrun) {
    const std::string huge(10000, 'x');
    CNewListBox box(200, 100, 0);
    box.AddWrappedText(huge.c_str(), 0);
    box.AddWrappedText((huge + " " + huge).c_str(), 0);
    ASSERT_FALSE(Lines(box).empty());
    for (const std::string& line : Lines(box)) EXPECT_LE(line.size(), kMaxListTextLength);
    // The width is far too large to be the cause of a cut, so the length limit alone shortens the
    // full text.
    CNewListBoxString line(font, huge.c_str(), 100000, 0, true);
    EXPECT_EQ(std::string(line.GetFullText()).size(), kMaxListTextLength);
}

TEST_F(ListBoxTest, EntriesThatFitShowNoScrollBarAndIgnoreTheWheel) {
    auto box = Numbers(3, font->GetLineHeight());
    EXPECT_FALSE(box->CanScroll());
    EXPECT_EQ(Wheel(*box, 60, 70, 1), 0);
    EXPECT_EQ(FirstShown(*box), 0);
    // Drawing shows no arrows: the pixels where the up arrow would be stay.
    Screen(640, 480, 0x1234);
    box->Draw(0);
    const Point up = Centre(*box->GetUpArrow());
    EXPECT_EQ(test::Pixel16(Back(), up.x, up.y), 0x1234);
}

TEST_F(ListBoxTest, TheWheelScrollsOneEntryPerEventAwayFromTheUserUp) {
    auto box = Numbers(10, font->GetLineHeight());
    ASSERT_TRUE(box->CanScroll());
    EXPECT_EQ(Wheel(*box, 60, 70, 1), 3);
    EXPECT_EQ(Wheel(*box, 60, 70, 1), 3);
    EXPECT_EQ(FirstShown(*box), 2);
    EXPECT_EQ(Wheel(*box, 60, 70, -1), 3);  // away from the user
    EXPECT_EQ(FirstShown(*box), 1);
    EXPECT_EQ(Wheel(*box, 10, 10, 1), 0);  // outside the text area
    EXPECT_EQ(FirstShown(*box), 1);
    // More events than there are entries: scrolling stops at 10 - 3 = 7 instead of running on
    // until the box is empty.
    for (int i = 0; i < 20; ++i) Wheel(*box, 60, 70, 1);
    EXPECT_EQ(FirstShown(*box), 7);  // the last three show
}

TEST_F(ListBoxTest, AHeldDownArrowScrollsOnThePressEightTicksLaterThenFaster) {
    auto box = Numbers(30, font->GetLineHeight());
    const Point arrow = Centre(*box->GetDownArrow());
    EXPECT_EQ(Down(*box, arrow.x, arrow.y), 3);
    EXPECT_EQ(FirstShown(*box), 1);
    // Records the clock at each repeat. The gaps shrink from 5 ticks (9 to 14) to 3 (14 to 17, 17
    // to 20).
    std::vector<int> scrolledAt;
    for (int tick = 1; tick <= 20; ++tick) {
        Ticks(1);
        const int before = FirstShown(*box);
        Tick(*box);
        if (FirstShown(*box) != before) scrolledAt.push_back(Now());
    }
    EXPECT_EQ(scrolledAt, (std::vector<int>{9, 14, 17, 20}));
    Up(*box, arrow.x, arrow.y);
    // Five ticks exceed the last gap of three, so an arrow still counted as held would scroll
    // here. The position stays at 5, one for the press and four repeats.
    Ticks(5);
    Tick(*box);
    EXPECT_EQ(FirstShown(*box), 5);
}

TEST_F(ListBoxTest, AButtonUpOutsideEveryEntryClearsTheClickedEntry) {
    auto box = Numbers(2, font->GetLineHeight());
    // Three pixels into the second line, so the entry \"1\" is hit.
    EXPECT_EQ(Click(*box, 60, 60 + font->GetLineHeight() + 3), 3);
    ASSERT_NE(box->clicked, nullptr);
    EXPECT_STREQ(box->clicked->GetText(), "1");
    EXPECT_EQ(Click(*box, 400, 400), 0);
    EXPECT_EQ(box->clicked, nullptr);
    Click(*box, 60, 63);
    // With the flag off, a release outside the entries leaves the last clicked entry in place.
    box->clearClickOnUp = 0;
    Click(*box, 400, 400);
    ASSERT_NE(box->clicked, nullptr);
    EXPECT_STREQ(box->clicked->GetText(), "0");
}

TEST_F(ListBoxTest, TheThumbDraggedToTheTopShowsTheFirstEntryAgain) {
    auto box = Numbers(10, font->GetLineHeight());
    box->ScrollToFraction(1.0F);
    EXPECT_EQ(FirstShown(*box), 7);
    // Seven of the ten lines are hidden, 14 pixels each, so 49 falls inside entry 3, which spans
    // 42 to 56.
    box->ScrollToFraction(0.5F);  // 49 of 98 pixels: the fourth line starts below
    EXPECT_EQ(FirstShown(*box), 3);
    box->ScrollToFraction(0.0F);
    EXPECT_EQ(FirstShown(*box), 0);

    // The same with the thumb: grab it at the bottom, drag above the track.
    box->ScrollToFraction(1.0F);
    box->ScrollDown();  // nothing more below: the thumb goes to the bottom
    const Point thumb = Centre(*box->GetThumb());
    EXPECT_EQ(Down(*box, thumb.x, thumb.y), 3);
    // The cursor goes to y 0, above a box that starts at 60, so the thumb must stop at the top of
    // the track and not follow it.
    MoveCursor(thumb.x, 0);
    EXPECT_EQ(Offer(*box, _CKVEVT_MOUSELBHELD_, thumb.x, 0), 3);
    EXPECT_EQ(FirstShown(*box), 0);
    EXPECT_EQ(box->GetThumb()->GetPosition().y, box->GetTrackTop());
    EXPECT_EQ(Up(*box, thumb.x, 0), 3);  // the drag's end is taken
}

// An entry ending exactly at the cut still fits, and one pixel more makes the box scroll. A single
// entry never does, however tall, because there is no later entry to move to.
TEST_F(ListBoxTest, ItScrollsOnlyWhileAnEntryAfterTheFirstShownEndsBelowTheCut) {
    const std::int32_t line = font->GetLineHeight();
    struct Case {
        const char* what;
        std::vector<std::int32_t> heights;
        bool scrolls;
    };
    // The box is 3 lines high.
    const Case cases[] = {
        {"exactly full", {line, line, line}, false},
        {"the last one pixel short", {line, line, line + 1}, true},
        {"one entry taller than the box", {4 * line}, false},
        {"a tall first entry and another", {4 * line, line}, true},
    };
    for (const Case& c : cases) {
        auto box = std::make_unique<CNewListBox>(100, 3 * line, 0);
        for (std::int32_t h : c.heights) box->AddTail(new CNewListBoxDivider(h, 100, 0));
        EXPECT_EQ(box->CanScroll(), c.scrolls) << c.what;
        // Scrolling to the end always ends, with the last entry whole when
        // it fits at all.
        box->ScrollToFraction(1.0F);
        // One step past the end must be harmless, even in the last case, where the first entry
        // alone is taller than the box.
        box->ScrollDown();
        EXPECT_FALSE(box->HasMoreBelow()) << c.what;
    }
}

TEST_F(ListBoxTest, TheStyleKeepsTheScrollBarPicturesUntilItChanges) {
    // The path is taken once, before the style changes, so both look-ups ask for the same picture.
    const std::string thumb = GetInterfaceImagePath("ibb\\scrollbar_small_bullet.bmp");
    { CNewListBox small(100, 30, 1); }
    EXPECT_NE(FindCachedImage(thumb.c_str()), nullptr) << "the last list box is gone, its pictures stay";
    const std::int32_t held = CountHeldInterfacePictures();
    { CNewListBox again(100, 30, 1); }
    EXPECT_EQ(CountHeldInterfacePictures(), held) << "each picture is kept once";
    SetInterfaceStyle("other");
    EXPECT_EQ(CountHeldInterfacePictures(), 0);
    EXPECT_EQ(FindCachedImage(thumb.c_str()), nullptr) << "a new style lets go of the old one's pictures";
    // The style outlives the list boxes, so the test does not leave \"other\" behind.
    SetInterfaceStyle("sorvel");
}

TEST_F(ListBoxTest, AClickOnTheTrackBelowTheThumbScrollsAPage) {
    auto box = Numbers(12, font->GetLineHeight());
    // The last pixel of the track. The thumb is at the top while entry 0 is first, so this lies
    // below it, and a page is the three visible entries.
    const int below = box->GetTrackTop() + box->GetTrackLength() - 1;
    Click(*box, box->GetTrackX() + 2, below);
    EXPECT_EQ(FirstShown(*box), 3);
}

TEST_F(ListBoxTest, AUniqueStringIsAddedOnce) {
    CNewListBox box(200, 100, 0);
    box.AddUniqueString("ZRK");
    box.AddUniqueString("ZRK");
    box.AddUniqueString("other");
    EXPECT_EQ(Lines(box), (std::vector<std::string>{"ZRK", "other"}));
}

TEST_F(ListBoxTest, DividersAndSelectableEntries) {
    CNewListBox box(120, 100, 0);
    box.AddSelectableEntry(CKVID{4, 12}, "Province", false);
    auto* divider = new CNewListBoxDivider(6, 80, 0xFFFF);
    box.AddTail(divider);
    box.AddTail(new CNewListBoxAdaptableDivider(&box, 0xF800));
    box.SetPosition(10, 10);
    Screen(640, 480, 0);
    box.Draw(0);
    EXPECT_EQ(box.GetHead()->item->GetID().id, 12);
    EXPECT_FALSE(divider->IsHighlighted());
    // The divider is 6 high and draws its line in the middle, 3 below the text entry.
    const int dividerY = 10 + font->GetLineHeight() + 3;
    EXPECT_EQ(test::Pixel16(Back(), 50, dividerY), 0xFFFF);
    EXPECT_EQ(test::Pixel16(Back(), 100, dividerY + 5), 0xF800);  // across the box's width
    // The divider is only 80 wide in a box of 120, so x 100 keeps the background, while the
    // adaptable divider below reaches it.
    EXPECT_EQ(test::Pixel16(Back(), 100, dividerY), 0);
}

}  // namespace
