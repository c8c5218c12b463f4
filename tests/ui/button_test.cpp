// Buttons: the event sequences their owners rely on, the hotkey, disabled
// and parked buttons, and the text button's composed frames.
#include "ui/widgets/button.h"

#include <gtest/gtest.h>

#include <string>

#include "core/event_ids.h"
#include "shell/font.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"

namespace {

// Counts its hooks.
class CountingButton : public CKVBtn {
public:
    // The 40-pixel width is a strip of four 10-pixel frames, which is why the button covers just
    // ten pixels on the screen.
    CountingButton() : CKVBtn(40, 20) { SetBoxHitTest(true); }
    void OnPressed() override { ++pressed; }
    void OnReleased() override { ++released; }
    int pressed = 0;
    int released = 0;
};

class ButtonTest : public test::InterfaceTest {};

// One step of a sequence and what the button shows after it.
struct Step {
    // The rows below fill a Step by position, so a field added in the middle would shift the
    // values after it. {kDown, 105, 110, 0, 3, 0, 1, 1, 0, 0} reads: press at (105, 110) with no
    // ticks before, answer 3, clicked 0, fired 1, state 1, no hook called yet.
    enum Kind { kDown, kUp, kMove, kTick } kind;
    int x = 105;  // the button covers (100..109, 100..119)
    int y = 110;
    int ticksBefore = 0;
    int answer = 0;
    int clicked = 0;
    int fired = 0;
    int state = 0;
    int pressed = 0;  // OnPressed calls so far
    int released = 0;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// Returns the button's answer to the event. A kTick step ignores x and y, since Tick takes no
// position.
int RunStep(CountingButton& button, const Step& step) {
    switch (step.kind) {
        case Step::kDown: return test::InterfaceTest::Down(button, step.x, step.y);
        case Step::kUp: return test::InterfaceTest::Up(button, step.x, step.y);
        case Step::kMove:
            // The cursor moves too, because the tick steps that follow carry no position of their
            // own.
            test::InterfaceTest::MoveCursor(step.x, step.y);
            return test::InterfaceTest::Offer(button, _CKVEVT_MOUSEMOVE_, step.x, step.y);
        case Step::kTick: return test::InterfaceTest::Tick(button);
    }
    // No row expects -1, so a kind missing from the switch fails the answer check.
    return -1;
}

TEST_F(ButtonTest, EventSequencesGiveTheClicksFiresAndHooksTheOwnersReadAfterEachEvent) {
    const int off = 300;
    // clicked and fired hold for one event, while the hook counts add up. In the first sequence
    // the release gives clicked 1 and calls OnPressed, but state stays 1 until the next tick,
    // which calls OnReleased. In the second the release off the button gives no click, yet the
    // following tick still calls OnReleased, so released reaches 1 with pressed at 0.
    const std::vector<Sequence> sequences = {
        {"a springs-back click",
         {{Step::kDown, 105, 110, 0, 3, 0, 1, 1, 0, 0},
          {Step::kUp, 105, 110, 0, 3, 1, 0, 1, 1, 0},
          {Step::kTick, 105, 110, 0, 0, 0, 0, 0, 1, 1},
          {Step::kTick, 105, 110, 0, 0, 0, 0, 0, 1, 1}}},
        {"a press moved off and released",
         {{Step::kDown, 105, 110, 0, 3, 0, 1, 1, 0, 0},
          {Step::kMove, off, off, 0, 0, 0, 0, 1, 0, 0},
          {Step::kTick, off, off, 0, 0, 0, 0, 1, 0, 0},
          {Step::kUp, off, off, 0, 0, 0, 0, 1, 0, 0},
          {Step::kTick, off, off, 0, 0, 0, 0, 0, 0, 1}}},
        {"held: fires on the press, after more than 8, 4, then 2 raw ticks",
         {{Step::kDown, 105, 110, 0, 3, 0, 1, 1, 0, 0},
          {Step::kTick, 105, 110, 8, 0, 0, 0, 1, 0, 0},  // tick 8: not beyond the due tick
          {Step::kTick, 105, 110, 1, 0, 0, 1, 1, 0, 0},  // 9
          {Step::kTick, 105, 110, 4, 0, 0, 0, 1, 0, 0},  // 13
          {Step::kTick, 105, 110, 1, 0, 0, 1, 1, 0, 0},  // 14
          {Step::kTick, 105, 110, 2, 0, 0, 0, 1, 0, 0},  // 16
          {Step::kTick, 105, 110, 1, 0, 0, 1, 1, 0, 0},  // 17
          {Step::kTick, 105, 110, 3, 0, 0, 1, 1, 0, 0},  // 20
          {Step::kUp, 105, 110, 0, 3, 1, 0, 1, 1, 0},
          {Step::kTick, 105, 110, 5, 0, 0, 0, 0, 1, 1}}},
    };
    for (const Sequence& sequence : sequences) {
        CountingButton button;
        button.SetPosition(100, 100);
        int index = 0;
        for (const Step& step : sequence.steps) {
            // The clock moves before the event. In the held sequence 8 ticks and then 1 more reach
            // tick 9, the first repeat. The wait is then 4, so 13 is quiet and 14 fires; after
            // that it is 2, so 16 is quiet and 17 fires.
            Ticks(step.ticksBefore);
            const int answer = RunStep(button, step);
            const std::string where = std::string(sequence.name) + ", step " + std::to_string(index++);
            EXPECT_EQ(answer, step.answer) << where;
            EXPECT_EQ(button.clicked, step.clicked) << where;
            EXPECT_EQ(button.fired, step.fired) << where;
            EXPECT_EQ(button.state, step.state) << where;
            EXPECT_EQ(button.pressed, step.pressed) << where;
            EXPECT_EQ(button.released, step.released) << where;
            if (step.state == 1) {
                EXPECT_EQ(button.GetFrame(), CKVBtn::kFrameDown) << where;
            }
        }
    }
}

TEST_F(ButtonTest, ATogglePopsUpOnlyOnTheNextClick) {
    CountingButton button;
    button.SetPosition(100, 100);
    // Cleared before the first click; otherwise the tick after it would pop the button up, as in
    // the springs-back sequence.
    button.springsBack = 0;
    Click(button, 105, 110);
    Tick(button);
    EXPECT_EQ(button.state, 1);
    EXPECT_EQ(button.pressed, 1);
    Click(button, 105, 110);
    // The second click brings state to 0 at once, without a tick, and still counts as a click.
    EXPECT_EQ(button.state, 0);
    EXPECT_EQ(button.released, 1);
    EXPECT_EQ(button.clicked, 1);
}

TEST_F(ButtonTest, DisabledOrParkedButtonsSwallowClicksOnThemAndDoNothing) {
    CountingButton disabled;
    disabled.SetPosition(100, 100);
    disabled.Disable();
    EXPECT_EQ(disabled.GetFrame(), CKVBtn::kFrameDisabled);

    CountingButton parked;  // half off the screen's left edge
    parked.SetPosition(-4, 100);

    for (CountingButton* button : {&disabled, &parked}) {
        // 105 for the disabled button and 1 for the parked one, both inside their own frames and
        // on the screen.
        const int x = button->GetPosition().x + 5;
        EXPECT_EQ(Down(*button, x, 110), 3);
        EXPECT_EQ(Up(*button, x, 110), 3);
        EXPECT_EQ(Offer(*button, _CKVEVT_MOUSELBDOUBLECLICK_, x, 110), 3);
        EXPECT_EQ(Down(*button, 400, 400), 0);  // elsewhere
        // Moves and ticks are let through with 0, unlike the clicks above.
        EXPECT_EQ(Offer(*button, _CKVEVT_MOUSEMOVE_, x, 110), 0);
        EXPECT_EQ(Tick(*button), 0);
        EXPECT_EQ(button->state, 0);
        EXPECT_EQ(button->clicked, 0);
        EXPECT_EQ(button->fired, 0);
        // The counters only grow, so a sum of 0 means neither hook ran.
        EXPECT_EQ(button->pressed + button->released, 0);
    }
    disabled.Enable();
    EXPECT_EQ(disabled.GetFrame(), CKVBtn::kFramePlain);
    Click(disabled, 105, 110);
    EXPECT_EQ(disabled.clicked, 1);
}

TEST_F(ButtonTest, EnterClicksAnOkButtonWithTheCursorElsewhereAndEscapeCancels) {
    // The caption comes from the text named "OK", so the text is set before the button is built.
    SetText("OK", "Fine");
    CKVOKButton ok;
    ok.SetPosition(100, 100);
    EXPECT_STREQ(ok.GetCaption(), "Fine");
    MoveCursor(500, 400);
    // Code 14 is Escape and 13 is Enter; the OK button leaves Escape alone.
    EXPECT_EQ(Key(ok, 14), 0);
    EXPECT_EQ(Key(ok, 13), 3);
    EXPECT_EQ(ok.clicked, 1);
    EXPECT_EQ(ok.state, 1);
    Tick(ok);  // the mouse button is not held: it pops up
    EXPECT_EQ(ok.state, 0);

    CKVCancelButton cancel;
    CKVBackButton back;
    EXPECT_EQ(Key(cancel, 14), 3);
    EXPECT_EQ(Key(back, 14), 3);
    EXPECT_EQ(cancel.clicked + back.clicked, 2);
}

// ------------------------------------------------------------ text buttons

TEST_F(ButtonTest, TextButtonsTakeTheSmallPiecesBelowFifteenPixelsAndOneCentrePieceForAnEmptyCaption) {
    CFont* small = Font("14bold.bmp");
    CFont* large = Font("18bold.bmp");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(small->GetLineHeight(), 14);
    CImage* tbsmallCentre = GetTextButtonPiece(1, 0, 0);
    CImage* tbsmallLeft = GetTextButtonPiece(1, 0, 1);
    CImage* tbCentre = GetTextButtonPiece(0, 0, 0);
    ASSERT_NE(tbsmallCentre, nullptr);
    ASSERT_NE(tbCentre, nullptr);
    // With equal heights the checks below could not tell which set of pieces was used.
    ASSERT_NE(tbsmallCentre->GetHeight(), tbCentre->GetHeight());

    CKVGenericButton empty("", small, 0);
    // The left end's width is counted twice to stand for the right end as well.
    EXPECT_EQ(empty.GetFrameWidth(), 2 * tbsmallLeft->GetWidth() + tbsmallCentre->GetWidth());
    EXPECT_EQ(empty.GetHeight(), tbsmallCentre->GetHeight());
    EXPECT_EQ(empty.GetFrameCount(), 4);

    CKVGenericButton tall("Go", large, 0);
    EXPECT_EQ(tall.GetHeight(), tbCentre->GetHeight());

    // A width that the pieces do not fill exactly takes one more centre.
    CKVGenericButton wide("Go", small, 2 * tbsmallLeft->GetWidth() + tbsmallCentre->GetWidth() + 1);
    // The frame keeps the requested width instead of growing by a whole centre piece.
    EXPECT_EQ(wide.GetFrameWidth(), 2 * tbsmallLeft->GetWidth() + tbsmallCentre->GetWidth() + 1);
}

TEST_F(ButtonTest, ThePressedCaptionSitsOnePixelLowerRightWithoutShadow) {
    CFont* font = Font("14bold.bmp");
    ASSERT_NE(font, nullptr);
    CKVGenericButton button("I", font, 64);
    const int W = button.GetFrameWidth();
    const int H = button.GetHeight();
    // The frames lie side by side, so frame n starts at x = n * W; frame 2 is the pressed one.
    CImage& picture = *button.GetImage();

    // The caption alone, drawn as frame 0 draws it, is the golden picture.
    const std::uint16_t info = static_cast<std::uint16_t>(GetInterfaceColour(4));
    const std::uint16_t highlighted = static_cast<std::uint16_t>(GetInterfaceColour(1));
    const std::uint16_t shadow = static_cast<std::uint16_t>(GetInterfaceColour(6));
    auto golden = test::MakeImage16(W, H, 0x07E0);
    // Each term is halved by itself, and the rounding matters: for W = 64 and a text 5 wide this
    // gives 32 - 2 = 30, while (64 - 5) / 2 would give 29 and put the golden caption one pixel
    // off.
    const int cx = W / 2 - font->MeasureText("I") / 2;
    const int cy = H / 2 - font->GetLineHeight() / 2;
    font->DrawLeft("I", cx, cy, *golden, info);

    int ink = 0;
    // Both loops stop one short because the pressed caption is read at x + 1 and y + 1, which
    // would otherwise run into the next frame or below the picture.
    for (int y = 0; y + 1 < H; ++y)
        for (int x = 0; x + 1 < W; ++x) {
            if (test::Pixel16(*golden, x, y) != info) continue;
            ++ink;
            EXPECT_EQ(test::Pixel16(picture, x, y), info) << x << "," << y;
            // With W = 64, ink at (30, 5) is looked for at (159, 6).
            EXPECT_EQ(test::Pixel16(picture, 2 * W + x + 1, y + 1), highlighted) << x << "," << y;
        }
    // Without this, a golden picture with no ink would pass with nothing compared.
    EXPECT_GT(ink, 3);
    // Frame 0 has the caption's shadow beside its ink; frame 2 has none.
    int shadows0 = 0, shadows2 = 0;
    // The whole frame is counted, button pieces included, so the pieces of frame 2 must not
    // contain the shadow colour either.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (test::Pixel16(picture, x, y) == shadow) ++shadows0;
            if (test::Pixel16(picture, 2 * W + x, y) == shadow) ++shadows2;
        }
    EXPECT_GT(shadows0, 0);
    EXPECT_EQ(shadows2, 0);
}

TEST_F(ButtonTest, ALongCaptionIsCutToTheBuffer) {
    const std::string huge(10000, 'W');
    CKVGenericButton button(huge.c_str(), Font("14.bmp"), 40);
    EXPECT_EQ(std::string(button.GetCaption()), std::string(kMaxCaptionLength, 'W'));
}

TEST_F(ButtonTest, TheEventButtonCentresOnANegativeX) {
    // A negative x asks for centring on its absolute value: a frame 80 wide would start at 200 -
    // 40 = 160.
    CKVGenericButton button(-200, "Yes", 7, 50);
    EXPECT_EQ(button.id, 7);
    EXPECT_EQ(button.GetTargetImage(), nullptr);
    EXPECT_EQ(button.GetPosition().x, 200 - button.GetFrameWidth() / 2);
    EXPECT_EQ(button.GetPosition().y, 50);
    EXPECT_GT(button.GetFrameWidth(), 1);  // the style's btn_event.bmp was found
}

}  // namespace
