// The drop-down (choosing, headings, closing) and the edit box's keys,
// focus and scrolling.
#include "ui/widgets/drop_down.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "shell/font.h"
#include "support/interface_fixture.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/widget_support.h"

namespace {

// Fixture for the drop-down tests. The helpers compute screen points from the box's position and
// the line height of 14.bmp, send clicks there, and read the drawn result back from the back
// surface.
class DropDownTest : public test::InterfaceTest {
protected:
    // ClickLine is computed from this corner, so a test must call SetPosition(kX, kY) before it
    // uses that helper.
    static constexpr int kX = 100;
    static constexpr int kY = 50;

    // Clicks the centre of the closed button, wherever the box stands. A failed ASSERT here leaves
    // only this helper, and the test itself goes on.
    static void OpenIt(CDropDown& box) {
        CKVBtn* button = box.GetClosedButton();
        Click(box, button->GetPosition().x + button->GetWidth() / 2, button->GetPosition().y + button->GetHeight() / 2);
        ASSERT_FALSE(box.IsClosed());
    }
    // A click on the middle of the list's n-th line.
    static int ClickLine(CDropDown& box, int n) {
        const int h = Font("14.bmp")->GetLineHeight();
        return Click(box, kX + 10 + 30, kY + 33 - 6 + n * h + h / 2);
    }
    // The colour is narrowed to 16 bits because the pixels read back are 16 bits wide; a wider
    // value would match none of them.
    static int CountColour(int x, int y, int w, int h, std::int32_t colour) {
        const std::vector<std::uint16_t> pixels = test::RectPixels16(Back(), x, y, w, h);
        return static_cast<int>(std::count(pixels.begin(), pixels.end(), static_cast<std::uint16_t>(colour)));
    }
};

TEST_F(DropDownTest, EmptyItShowsTheNoSelectionTextInTheAlertColour) {
    SetText("DROPDOWN_NO_SELECTION", "none here");
    CDropDown box;
    EXPECT_STREQ(box.GetEmptyText(), "none here");
    EXPECT_EQ(box.GetSelectedValue(), -1);
    box.SetPosition(kX, kY);
    box.Draw(0);
    const int h = Font("14.bmp")->GetLineHeight();
    // Both counts cover the same rectangle, so together they show that the text is there and that
    // it is not drawn in the colour of a real choice.
    EXPECT_GT(CountColour(kX + 10, kY + 6, 100, h, GetInterfaceColour(kColourAlert)), 0);
    EXPECT_EQ(CountColour(kX + 10, kY + 6, 100, h, GetInterfaceColour(kColourInfo)), 0);

    CDropDown captioned("pick one");
    EXPECT_STREQ(captioned.GetEmptyText(), "pick one");
}

TEST_F(DropDownTest, TheFirstItemIsTheChoiceAndTextsEqualButForCaseGiveOneEntry) {
    CDropDown box;
    CSelectableListBoxString* first = box.AddItem("Mainland", 7);
    // The second call hands back the entry made by the first and drops the value 9, so the choice
    // below still reads 7.
    EXPECT_EQ(box.AddItem("MAINLAND", 9), first);
    box.AddItem("Islands", 8);
    EXPECT_EQ(box.GetList()->GetCount(), 2);
    EXPECT_EQ(box.GetSelectedValue(), 7);
    box.AddHeading("islands");
    EXPECT_EQ(box.GetList()->GetCount(), 2) << "a heading of a listed text is not added";
    box.AddHeading("Europe");
    // A heading is stored in capitals and appended, so the newest one is found at the tail.
    EXPECT_STREQ(box.GetList()->GetTail()->item->GetText(), "EUROPE");

    box.Clear();
    EXPECT_EQ(box.GetList()->GetCount(), 0);
    EXPECT_EQ(box.GetSelectedValue(), -1) << "the choice goes with the entries";
}

TEST_F(DropDownTest, ClicksOnItemsHeadingsAndOutside) {
    CDropDown box;
    box.AddHeading("Sessions");
    box.AddItem("Alpha", 1);
    box.AddItem("Beta", 2);
    box.SetPosition(kX, kY);

    OpenIt(box);
    EXPECT_EQ(ClickLine(box, 0), kEventTaken);
    EXPECT_FALSE(box.IsClosed()) << "a heading neither chooses nor closes";
    EXPECT_EQ(box.GetSelectedValue(), 1);

    EXPECT_EQ(Up(box, 5, 400), kEventTaken) << "a click off the open field is taken";
    EXPECT_TRUE(box.IsClosed());
    EXPECT_EQ(box.GetSelectedValue(), 1) << "closing from outside changes nothing";

    OpenIt(box);
    ClickLine(box, 2);
    EXPECT_TRUE(box.IsClosed());
    EXPECT_EQ(box.GetSelectedValue(), 2);
    box.Draw(0);
    const int h = Font("14.bmp")->GetLineHeight();
    EXPECT_GT(CountColour(kX + 10, kY + 7, 100, h, GetInterfaceColour(kColourInfo)), 0);

    // The same point was taken while the list was open; the open state alone decides who owns the
    // click.
    EXPECT_EQ(Up(box, 5, 400), kEventNotTaken) << "closed, a click elsewhere is not the drop-down's";
}

// ------------------------------------------------------------------ edit box

class EditBoxTest : public test::InterfaceTest {
protected:
    static constexpr int kX = 40;
    static constexpr int kY = 60;
    // A box as wide as `chars` characters "a" with their gaps.
    static std::unique_ptr<CEditBox> Box(int chars, int maximum) {
        // The extra pixel per character is the gap. With an 'a' 7 pixels wide, a box for 3
        // characters is 3 * (7 + 1) = 24 pixels wide.
        CFont* font = Font("14.bmp");
        const int width = chars * (font->GetCharWidth('a') + 1);
        return std::make_unique<CEditBox>(kX, kY, width, maximum, font, &Back());
    }
    // Expects the focused box to take each key, including those that leave the text unchanged,
    // such as '%' or a function key.
    static void Type(CEditBox& box, const std::vector<int>& keys) {
        for (int key : keys) EXPECT_EQ(Key(box, key), kEventTaken);
    }
};

TEST_F(EditBoxTest, EveryLeftButtonUpIsTakenAndOneOutsideTakesTheFocus) {
    auto box = Box(10, 20);
    // A new box starts with the focus, so the other tests can type without clicking first.
    EXPECT_TRUE(box->IsFocused());
    EXPECT_EQ(Up(*box, 500, 400), kEventTaken);
    EXPECT_FALSE(box->IsFocused());
    EXPECT_FALSE(box->IsCursorShown());
    EXPECT_EQ(Key(*box, 'x'), kEventNotTaken) << "without the focus keys are not the box's";
    EXPECT_STREQ(box->GetText(), "");
    EXPECT_EQ(Up(*box, kX + 3, kY + 3), kEventTaken);
    EXPECT_TRUE(box->IsFocused());
    EXPECT_TRUE(box->IsCursorShown());
}

// One row: how the box is set up, the keys sent, then the text, cursor and entered state expected
// afterwards.
struct KeyCase {
    const char* name;
    int maximum;
    bool digitsOnly;
    bool noSeparators;
    std::vector<int> keys;
    const char* text;
    int cursor;
    bool entered;
};

TEST_F(EditBoxTest, KeySequences) {
    // Among the keys, 3 and 4 move left and right, 7 deletes, 8 is backspace, 16 and 17 are Home
    // and End, 10 and 13 Enter. In "left then insert" the cursor goes 1, 2, 1, and 'b' lands
    // between 'a' and 'c', leaving it at 2. -89 is 167 read as a signed char, so both forms are
    // tried. The literal "a\xF5" "b" is split because the hex escape would otherwise swallow the
    // b.
    const std::vector<KeyCase> cases = {
        {"letters", 20, false, false, {'a', 'b', 'c'}, "abc", 3, false},
        {"left then insert", 20, false, false, {'a', 'c', 3, 'b'}, "abc", 2, false},
        {"backspace", 20, false, false, {'a', 'b', 'c', 8}, "ab", 2, false},
        {"delete at the cursor", 20, false, false, {'a', 'b', 16, 7}, "b", 0, false},
        {"backspace at the start", 20, false, false, {'a', 16, 8}, "a", 0, false},
        {"home then end", 20, false, false, {'a', 'b', 16, 17}, "ab", 2, false},
        {"digits only", 20, true, false, {'1', 'a', '2', 'Z'}, "12", 2, false},
        {"no separators", 20, false, true, {'a', ';', ',', '/', ':', '\\', 'b'}, "ab", 2, false},
        {"percent, bar and 167 ignored", 20, false, false, {'%', '|', 167, -89, '\\', 'x'}, "x", 1, false},
        // F11 (245), F1 (255), Shift with F1 (256) and with F11 (266) are no
        // letters; a typed letter above 127 comes negative and is one.
        {"function keys ignored", 20, false, false, {'a', 245, 255, 256, 266, -11, 'b'}, "a\xF5" "b", 3, false},
        {"enter on an empty box", 20, false, false, {13, 10}, "", 0, false},
        {"enter on a text", 20, false, false, {'a', 13}, "a", 1, true},
        {"never past the maximum", 3, false, false, {'a', 'b', 'c', 'd', 'e'}, "abc", 3, false},
        {"maximum 0", 0, false, false, {'a'}, "", 0, false},
    };
    for (const KeyCase& c : cases) {
        // A new box per row keeps text, cursor and entered state from leaking into the next one.
        auto box = Box(40, c.maximum);
        box->digitsOnly = c.digitsOnly ? 1 : 0;
        box->noSeparators = c.noSeparators ? 1 : 0;
        Type(*box, c.keys);
        EXPECT_STREQ(box->GetText(), c.text) << c.name;
        EXPECT_EQ(box->GetCursor(), c.cursor) << c.name;
        EXPECT_EQ(box->WasEntered(), c.entered) << c.name;
    }
    // A text put in the box leaves the cursor at 0: Enter takes it only once
    // the cursor moved into it.
    const struct {
        const char* name;
        std::vector<int> keys;
        bool entered;
    } filled[] = {
        {"enter at once", {13}, false},
        {"home, enter", {16, 10}, false},
        {"end, enter", {17, 13}, true},
        {"right, enter", {4, 13}, true},
    };
    for (const auto& c : filled) {
        auto box = Box(40, 20);
        box->SetText("autosave");
        Type(*box, c.keys);
        EXPECT_STREQ(box->GetText(), "autosave") << c.name;
        EXPECT_EQ(box->WasEntered(), c.entered) << c.name;
    }
}

TEST_F(EditBoxTest, TypingPastTheWidthScrollsOneCharacterPerKeyAndHomeAndEndDeriveItAgain) {
    // Three characters fit, so the first three keys leave the scroll at 0; the fourth and fifth
    // push it to 1 and 2.
    auto box = Box(3, 20);
    std::vector<int> scrolls;
    for (int i = 0; i < 5; ++i) {
        Key(*box, 'a');
        scrolls.push_back(box->GetScroll());
    }
    EXPECT_EQ(scrolls, (std::vector<int>{0, 0, 0, 1, 2}));
    Key(*box, 16);
    EXPECT_EQ(box->GetScroll(), 0);
    // End puts the cursor after character 5; with 3 characters shown the scroll is 5 - 3 = 2
    // again.
    Key(*box, 17);
    EXPECT_EQ(box->GetScroll(), 2);
    // Three steps left bring the cursor from 5 to 2, which equals the scroll. The fourth brings it
    // to 1 and pulls the scroll along.
    Key(*box, 3);
    Key(*box, 3);
    Key(*box, 3);
    EXPECT_EQ(box->GetScroll(), 2) << "the cursor at the first shown character keeps the scroll";
    Key(*box, 3);
    EXPECT_EQ(box->GetScroll(), 1) << "the scroll follows a cursor left of it";
}

TEST_F(EditBoxTest, SetTextCutsToTheMaximumAndClearEmpties) {
    auto box = Box(10, 4);
    box->SetText("abcdefgh");
    EXPECT_STREQ(box->GetText(), "abcd");
    // End moves the cursor from 0 to 4 first, so the 'x' is tried at the end of a text already at
    // its maximum of 4.
    Type(*box, {17, 'x'});
    EXPECT_STREQ(box->GetText(), "abcd");
    box->Clear();
    EXPECT_STREQ(box->GetText(), "");
    EXPECT_EQ(box->GetCursor(), 0);
    // The constructor's initial text is cut by the same rule as SetText: maximum 2 leaves "xy".
    CEditBox initial(0, 0, 50, 2, Font("14.bmp"), &Back(), "xyz");
    EXPECT_STREQ(initial.GetText(), "xy");
}

TEST_F(EditBoxTest, DrawsTheShownTextAndTheCursorBar) {
    Screen(640, 480, 0);
    auto box = Box(10, 20);
    // The text colour differs from the bar's 0xFFFF, so the two counts below cannot be satisfied
    // by the same pixels.
    box->colour = 0x1234;
    box->password = 1;
    Type(*box, {'a', 'b'});
    box->Draw(0);
    const std::vector<std::uint16_t> pixels = test::RectPixels16(Back(), kX, kY, 60, 16);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0x1234), 0);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0xFFFF), 0) << "the cursor bar";
}

}  // namespace
