// The confirmation dialog: its place and size for the question, and OK,
// Enter, Cancel and Escape.
#include "ui/confirm_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/event_ids.h"
#include "shell/display_list.h"
#include "support/interface_fixture.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/window.h"

namespace {

// Builds the confirmation dialog and checks it by its measured positions, its drawn pixels and its
// answers to simulated keys and clicks. The question is shared state set through
// SetConfirmQuestion, so a test sets it before it builds the dialog that shows it. The dialog's
// second and third arguments return as the value and kind of CarryOutConfirmedAction, which this
// player overrides to record the pair instead of acting on it. The recorded list thus tells a
// confirmed order from a cancelled one.
class ConfirmingPlayer : public CKVPlayer {
public:
    explicit ConfirmingPlayer(std::int32_t index) : CKVPlayer(index) {}
    void CarryOutConfirmedAction(std::int32_t value, std::int32_t kind) override { done.emplace_back(value, kind); }
    std::vector<std::pair<std::int32_t, std::int32_t>> done;
};

class ConfirmDialogTest : public test::InterfaceTest {
protected:
    // The screen size has to stand before a dialog is built, since the dialog takes its place from
    // it.
    ConfirmDialogTest() { Screen(800, 600); }
    CDisplayList displayList;
};

TEST_F(ConfirmDialogTest, TheBoxIsCentredAndGrowsWithTheQuestion) {
    SetConfirmQuestion("Build a manufactory?");
    CConfirmDialog shortOne(nullptr, 12, 0);
    EXPECT_EQ(shortOne.GetX(), 210) << "800 / 2 - 190";
    EXPECT_EQ(shortOne.GetY(), 300 - shortOne.GetHeight() / 2);

    std::string longQuestion;
    for (int i = 0; i < 40; ++i) longQuestion += "Are the coffers deep enough for this? ";
    SetConfirmQuestion(longQuestion.c_str());
    // shortOne is still alive while the shared question changes, so the comparison below also
    // requires it to keep the height of its own question.
    CConfirmDialog longOne(nullptr, 12, 0);
    EXPECT_GT(longOne.GetHeight(), shortOne.GetHeight());
    for (const CConfirmDialog* dialog : {&shortOne, &longOne}) {
        const std::int32_t bottom = dialog->GetY() + dialog->GetHeight();
        // The buttons hang from the bottom edge, so they move down as the box grows. Their centres
        // lie at three quarters and one quarter of the 380 wide box: 285 and 95.
        EXPECT_EQ(dialog->GetOK().GetPosition().y, bottom - 30);
        EXPECT_EQ(dialog->GetCancel().GetPosition().y, bottom - 30);
        EXPECT_EQ(dialog->GetOK().GetPosition().x + dialog->GetOK().GetWidth() / 2, dialog->GetX() + 285);
        EXPECT_EQ(dialog->GetCancel().GetPosition().x + dialog->GetCancel().GetWidth() / 2, dialog->GetX() + 95);
    }
    // Here the left edge must come to 512 - 190 = 322, which rules out a position fixed for 800
    // columns.
    Screen(1024, 768);
    CConfirmDialog wide(nullptr, 0, 0);
    EXPECT_EQ(wide.GetX(), 1024 / 2 - 190);
}

TEST_F(ConfirmDialogTest, TheBoxIsDrawnWholeAfterAWindowOverItClosed) {
    SetConfirmQuestion("Build a manufactory?");
    CConfirmDialog dialog(nullptr, 12, 0);
    const Point middle{dialog.GetX() + 190, dialog.GetY() + dialog.GetHeight() / 2};
    // The frame before: a window over the box took its rows; it has closed
    // since.
    {
        ResetWindowRowSpans();
        const Point at{dialog.GetX(), dialog.GetY()};
        CWindow over(&at, 16, false, 380, dialog.GetHeight());
        over.SetPosition(at.x, at.y);
        over.Draw(2);
    }
    // The fill colour marks pixels that nobody drew. The row spans are deliberately not reset
    // between the window's drawing and the dialog's, because the leftover spans are what could
    // leave a hole.
    Screen(800, 600, 0x1234);
    dialog.Draw(4);
    EXPECT_NE(test::Pixel16(Back(), middle.x, middle.y), 0x1234) << "no hole where the window stood";
}

TEST_F(ConfirmDialogTest, TheQuestionBufferCutsALongQuestion) {
    const std::string huge(5000, 'q');
    SetConfirmQuestion(huge.c_str());
    // One place of the buffer goes to the terminating zero, so the 5,000 characters are cut to the
    // size less one.
    EXPECT_EQ(std::strlen(GetConfirmQuestion()), kConfirmQuestionSize - 1);
    // A null question is allowed and leaves an empty text, not the previous one.
    SetConfirmQuestion(nullptr);
    EXPECT_STREQ(GetConfirmQuestion(), "");
}

TEST_F(ConfirmDialogTest, EnterCarriesTheOrderOutAndEscapeDoesNot) {
    ConfirmingPlayer player(3);
    SetConfirmQuestion("Disband?");
    {
        CConfirmDialog dialog(&player, 7, 3);
        // Code 14 is Escape. The answer 1, which means closed, may come with the key or with a
        // later tick, so up to three ticks are allowed.
        int answer = Key(dialog, 14);
        for (int i = 0; i < 3 && answer != 1; ++i) answer = Tick(dialog);
        EXPECT_EQ(answer, 1) << "Escape closes the dialog";
        EXPECT_TRUE(player.done.empty());
    }
    {
        CConfirmDialog dialog(&player, 7, 3);
        int answer = Key(dialog, 13);
        for (int i = 0; i < 3 && answer != 1; ++i) answer = Tick(dialog);
        EXPECT_EQ(answer, 1);
        // Comparing the whole list shows that Enter carried the order out exactly once and that
        // Escape before it added nothing.
        EXPECT_EQ(player.done, (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 3}}));
    }
    {
        CConfirmDialog dialog(&player, 9, 5);
        const CKVOKButton& ok = dialog.GetOK();
        const std::int32_t x = ok.GetPosition().x + 3, y = ok.GetPosition().y + 3;
        // Press and release fall on the same point, three pixels inside the button. The release
        // itself must answer 1, without the ticks the keys are allowed.
        Down(dialog, x, y);
        EXPECT_EQ(Up(dialog, x, y), 1) << "a click on OK";
        EXPECT_EQ(player.done.back(), (std::pair<std::int32_t, std::int32_t>{9, 5}));
    }
}

}  // namespace
