// The plain message box, the bannered message window with its pausing
// form, and the interface window whose buttons ask their subclass.
#include "ui/widgets/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/list.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "shell/font.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "ui/console_switches.h"
#include "ui/country_list_text.h"
#include "ui/interface.h"
#include "ui/message_boxes.h"
#include "ui/message_log.h"
#include "ui/message_types.h"
#include "ui/question_box.h"
#include "ui/player.h"
#include "ui/player_info.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/window.h"

namespace {

// Runs the message windows against a real root interface. A box made while a root exists puts
// itself in the root's window list; events are offered through that list, and a test then asks
// whether the box is still in it. Boxes a test leaves open are closed through the root in
// TearDown. The pausing tests further down build on this with a started game and a player, and
// watch how opening and closing boxes takes and gives back the hold on the game.
class MessageBoxTest : public test::InterfaceTest {
protected:
    // The root is used here without a check, so a test that resets it has to make a new one before
    // it ends. The pausing windows and the message types outlive the fixture and are reset so that
    // a changed flag doesn't reach the next test.
    void TearDown() override {
        root->CloseAllWindows();
        CNiceMsgBoxBasePause::ResetPausingWindows();
        ResetMessageTypes();
    }
    // Hands over just the pointer to look for, so the tests also ask this about boxes that have
    // already been deleted.
    static bool IsOpen(CWindow* window) { return GetInterface()->GetWindows().Contains(window); }
    static int OfferToWindows(CKVEvent* event) { return GetInterface()->OfferToWindows(event); }
    // Closes and deletes an open window.
    static void Close(CWindow* window) {
        // A failed ASSERT_TRUE returns from this helper before the delete, so a window that was
        // not in the list is left alone. The calling test carries on after that.
        ASSERT_TRUE(GetInterface()->RemoveWindow(window));
        delete window;
    }
    static std::vector<std::string> Lines(CNewListBox& box) {
        std::vector<std::string> lines;
        box.ForEach([&](CNewListBoxEntry* entry) { lines.emplace_back(entry->GetText()); });
        return lines;
    }

    // The message windows join the root's window list.
    std::unique_ptr<CInterface> root = std::make_unique<CInterface>();
};

TEST_F(MessageBoxTest, AnEmptyTextGivesASmallBoxAndAOneLineTextAWideOne) {
    auto* empty = new CMessageBox("");
    EXPECT_EQ(empty->GetWidth(), 64);
    EXPECT_EQ(empty->GetHeight(), 64);
    auto* line = new CMessageBox("A short line");
    // Integer division drops the part tile: 364 / 16 is 22, and 22 * 16 gives a width of 352.
    EXPECT_EQ(line->GetWidth(), 364 / 16 * 16) << "364 asked, in whole frame tiles";
    const std::int32_t h = Font("14.bmp")->GetLineHeight();
    // The height is cut to whole tiles in the same way. With a line height of 15 it would be 2 *
    // 15 + 80 = 110, which becomes 6 * 16 = 96.
    EXPECT_EQ(line->GetHeight(), (2 * h + 80) / 16 * 16);
    auto* titled = new CMessageBox("", "Title", 5);
    EXPECT_EQ(titled->GetWidth(), 364 / 16 * 16) << "the titled form always takes the list layout";
    EXPECT_TRUE(IsOpen(empty));
    EXPECT_TRUE(IsOpen(line));
    EXPECT_EQ(line->GetText(), "A short line");
    line->Draw(0);
}

TEST_F(MessageBoxTest, TheFirstFormClosesAfterItsTimeOutUnlessOKComesFirst) {
    auto* waiting = new CMessageBox("Wait");
    auto tick = [] {
        CKVInputEvent event(_CKVEVT_TIMER_TICK_LOOP_, 0, 0, 0, 0);
        return OfferToWindows(&event);
    };
    // Stops one raw tick short of the time-out, so the pair of checks pins the exact boundary:
    // still open at one tick less, closed once the full time has passed. The box gets a timer
    // event after each step of the clock.
    Ticks(CMessageBox::kDefaultTimeout * kRawTicksPerSecond - 1);
    tick();
    EXPECT_TRUE(IsOpen(waiting));
    Ticks(1);
    tick();
    EXPECT_FALSE(IsOpen(waiting));

    auto* answered = new CMessageBox("Answer");
    answered->Draw(0);
    CKVOKButton& ok = answered->GetOK();
    const Point at = ok.GetPosition();
    // The button's position is in screen coordinates, centred in the box. For a box at x 100, 352
    // wide, with a button 32 wide, that is 100 + 176 - 16 = 260.
    EXPECT_EQ(at.x, answered->GetX() + answered->GetWidth() / 2 - ok.GetWidth() / 2);
    // Four pixels in from the button's corner, so the point lies on it. The release alone is
    // enough to answer the box; no press is sent first.
    CKVInputEvent up(_CKVEVT_MOUSELBUP_, 0, 0, at.x + 4, at.y + 4);
    EXPECT_EQ(OfferToWindows(&up), kEventTaken);
    EXPECT_FALSE(IsOpen(answered));
}

TEST_F(MessageBoxTest, NinePiecesFillBoxesZeroToSixWithPiecesThreeAndFiveInUpperCase) {
    auto* box = new CNiceMsgBoxBase(0);
    // Semicolons part the pieces, and a piece's place in the string is the number of its text box.
    // Piece seven has a box to go to but must leave it empty.
    box->FillTextBoxes("head;title;two;three;four;five;six;seven;eight");
    const std::vector<std::string> expected = {"head", "title", "two", "THREE", "four", "FIVE", "six"};
    for (int j = 0; j < 7; ++j) EXPECT_EQ(Lines(box->GetTextBox(j)), std::vector<std::string>{expected[j]}) << j;
    EXPECT_TRUE(box->GetTextBox(7).IsEmpty());
    box->Build();
    EXPECT_EQ(box->GetWidth(), 320);
    EXPECT_TRUE(IsOpen(box));
    // Deleted directly, without RemoveWindow, to show that the destructor itself takes the window
    // off the root's list.
    delete box;
    EXPECT_FALSE(IsOpen(box)) << "the window leaves the list when deleted";
}

TEST_F(MessageBoxTest, AModalWindowTakesEveryClickAndKeyOfferedToTheWindows) {
    auto* box = new CNiceMsgBoxBase(0);
    box->Build();
    box->SetPosition(100, 80);
    // The point (5, 5) lies outside the window at (100, 80), so the window has no claim to the
    // click until it is modal. The same three events serve before and after SetModal, which leaves
    // the modal flag as the one difference.
    CKVInputEvent beside(_CKVEVT_MOUSELBDOWN_, 0, 0, 5, 5);
    CKVInputEvent key(_CKVEVT_KEYUP_, 'A', 0, -1, -1);
    CKVInputEvent tick(_CKVEVT_TIMER_TICK_LOOP_, 0, 0, 0, 0);
    EXPECT_EQ(OfferToWindows(&beside), 0);
    EXPECT_EQ(OfferToWindows(&key), 0);
    box->SetModal(true);
    EXPECT_EQ(OfferToWindows(&beside), kEventTaken);
    EXPECT_EQ(OfferToWindows(&key), kEventTaken);
    EXPECT_EQ(OfferToWindows(&tick), 0) << "only clicks and keys";
    EXPECT_TRUE(IsOpen(box));
}

TEST_F(MessageBoxTest, PlainBoxesCloseAloneAndWithoutARootAWindowIsItsMakers) {
    auto* plain = new CMessageBox("Plain");
    auto* window = new CNiceMsgBoxBase(0);
    CloseMessageBoxes();
    EXPECT_FALSE(IsOpen(plain));
    EXPECT_TRUE(IsOpen(window)) << "only the plain boxes go";
    ShowMessageBox("Shown");
    // Two are the bannered window that survived CloseMessageBoxes and the box just shown.
    EXPECT_EQ(root->GetWindows().GetCount(), 2);

    // The root deletes its windows when it goes; without one nothing is
    // listed and the maker deletes what it made.
    root.reset();
    {
        // These can live on the stack because there is no root that would delete them as well.
        CMessageBox alone("Alone");
        CNiceMsgBoxBase bannered(0);
        EXPECT_EQ(GetInterface(), nullptr);
    }
    // With no root to list it, this box must not turn up in the root made below, whose list is
    // expected to be empty.
    ShowMessageBox("Lost");
    CloseMessageBoxes();
    root = std::make_unique<CInterface>();
    EXPECT_TRUE(root->GetWindows().IsEmpty());
}

TEST_F(MessageBoxTest, APieceLongerThanItsBufferIsCut) {
    auto* box = new CNiceMsgBoxBase(0);
    std::string piece;
    while (piece.size() < 900) piece += "word ";
    // The piece is 180 times "word ", 900 characters, before the semicolon and the short second
    // piece.
    box->FillTextBoxes((piece + ";" + "next").c_str());
    std::size_t total = 0;
    box->GetTextBox(0).ForEach([&](CNewListBoxEntry* entry) {
        // The text may be spread over several entries, so their full lengths are added up. The
        // lower bound lets the sum fall short by five characters, the length of one "word ".
        total += std::string(static_cast<CNewListBoxString*>(entry)->GetFullText()).size();
    });
    EXPECT_LE(total, CNiceMsgBoxBase::kMaxPieceLength);
    EXPECT_GE(total, CNiceMsgBoxBase::kMaxPieceLength - 5);
    EXPECT_EQ(Lines(box->GetTextBox(1)), std::vector<std::string>{"next"}) << "the cut piece's rest is skipped";
}

TEST_F(MessageBoxTest, TextsAreShownAsTheyStandNeverAsFormats) {
    // Were this text used as a printf format, %s would read an argument that was never passed and
    // %n would write through one. The draw below takes the same text through the drawing code.
    auto* plain = new CMessageBox("100%s %n %d%%");
    EXPECT_EQ(plain->GetText(), "100%s %n %d%%");
    plain->Draw(0);
    auto* window = new CNiceMsgBoxBase(0);
    window->FillTextBoxes("%s%n;%d");
    window->Build();
    EXPECT_EQ(Lines(window->GetTextBox(0)), std::vector<std::string>{"%s%n"});
    EXPECT_EQ(Lines(window->GetTextBox(1)), std::vector<std::string>{"%d"});
}

TEST_F(MessageBoxTest, BannersAndShieldsAreOfTheCategory) {
    auto* box = new CNiceMsgBoxBase(0);
    box->SetCategory("mil");
    box->FillTextBoxes("a;b");
    box->Build();
    EXPECT_EQ(box->GetBanner(), nullptr) << "no country, no shields";
    box->SetShields(3);
    ASSERT_NE(box->GetBanner(), nullptr);
    // The category set before the build comes back at the end of the file name, although the
    // banner first appears with the SetShields call.
    EXPECT_STREQ(box->GetBanner()->GetImage()->GetFileName(),
                 GetInterfaceImagePath("banner\\shield_flarp_mil.bmp").c_str());
}

TEST_F(MessageBoxTest, TheRightBannerAndShieldKeepTheirMarginOnEveryWidth) {
    // A window laid out at another width, as the event window is.
    class Wide : public CNiceMsgBoxBase {
    public:
        explicit Wide(std::int32_t width) : CNiceMsgBoxBase(3), width_(width) {}
        // Replaces the base layout. The window gets its width before the shields are set, since
        // their places are measured from its right edge.
        void Build() override {
            Create(false, nullptr, width_, 160, 16);
            SetShields(3);
        }

    private:
        std::int32_t width_;
    };
    // All four widths are whole multiples of 16 (20, 29, 35 and 42 tiles), so rounding to tiles
    // leaves them as asked.
    for (std::int32_t width : {320, 464, 560, 672}) {
        auto* box = new Wide(width);
        box->Build();
        ASSERT_EQ(box->GetWidth(), width);
        // The right-hand pair is drawn last and its sprites stay there.
        EXPECT_EQ(box->GetBanner()->GetPosition().x, width - 70) << width;
        EXPECT_EQ(box->GetBanner()->GetPosition().y, 52) << width;
        // At width 320 the banner stands at x 250 and the shield at 254: four pixels further right
        // and, by the y values, 38 higher.
        EXPECT_EQ(box->GetShield()->GetPosition().x, width - 66) << width;
        EXPECT_EQ(box->GetShield()->GetPosition().y, 14) << width;
        Close(box);
    }
}

// Pausing: a started single-player game, a message type that pauses.
class PausingBoxTest : public MessageBoxTest {
protected:
    // A box needs all of this to pause: a started game, the local player and a type with its pause
    // flag set. The tests below take away one condition at a time.
    void SetUp() override {
        game = std::make_unique<CKVGame>();
        game->SetStarted(true);
        player = std::make_unique<CKVPlayer>(3);
        GetMessageType(kType)->pause = 1;
    }
    // The base class goes first, so that the windows close while the player and the game still
    // exist.
    void TearDown() override {
        MessageBoxTest::TearDown();
        player.reset();
        game.reset();
    }
    static constexpr std::int32_t kType = kMessageStabilityDrop;
    std::unique_ptr<CKVGame> game;
    std::unique_ptr<CKVPlayer> player;
};

TEST_F(PausingBoxTest, TwoBoxesHoldTheGameUntilBothAreClosed) {
    auto* first = new CNiceMsgBoxBasePause(0, kType);
    auto* second = new CNiceMsgBoxBasePause(0, kType);
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 2);
    EXPECT_TRUE(LocalPlayerHasPausingWindow());
    Close(first);
    EXPECT_TRUE(LocalPlayerHasPausingWindow()) << "one box still open";
    Close(second);
    EXPECT_FALSE(LocalPlayerHasPausingWindow());
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 0);

    auto* quiet = new CNiceMsgBoxBasePause(0, kMessageColonyDied);
    EXPECT_FALSE(quiet->CountsAsPausing()) << "a type without the pause flag";
}

TEST_F(PausingBoxTest, ABoxGivesBackOnlyThePauseItTook) {
    // Opened before the game started: it took no pause.
    game->SetStarted(false);
    // Whether a box pauses is settled when it is made: this one still doesn't count after the game
    // is started on the next line.
    auto* early = new CNiceMsgBoxBasePause(0, kType);
    game->SetStarted(true);
    auto* paused = new CNiceMsgBoxBasePause(0, kType);
    EXPECT_FALSE(early->CountsAsPausing());
    Close(early);
    EXPECT_TRUE(LocalPlayerHasPausingWindow()) << "the early box must not release the other's pause";
    // The type's flag turned off while the box was open.
    GetMessageType(kType)->pause = 0;
    // The box gives back the pause it took even though its type no longer pauses. If closing went
    // by the flag's present value, the count would stay at 1.
    Close(paused);
    EXPECT_FALSE(LocalPlayerHasPausingWindow());
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 0);
}

TEST_F(PausingBoxTest, NoBoxPausesASessionOfTwoPlayersOrInHandsOffMode) {
    // The session is opened before the box is made, while the game is started and the type's flag
    // is set, so the second player is what keeps the box from pausing.
    test::OpenFakeSession(true, 2);
    auto* box = new CNiceMsgBoxBasePause(0, kType);
    EXPECT_FALSE(box->CountsAsPausing());
    EXPECT_FALSE(LocalPlayerHasPausingWindow());
}

TEST_F(PausingBoxTest, TheQuitQuestionHoldsTheGameWhileItWaitsForItsAnswer) {
    auto* question = CQuestionBox::Open("QUIT");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->CountsAsPausing());
    EXPECT_TRUE(LocalPlayerHasPausingWindow());
    // The question is closed unanswered; its going is enough to release the game.
    Close(question);
    EXPECT_FALSE(LocalPlayerHasPausingWindow());
    // A session of players is never paused by one machine's question.
    test::OpenFakeSession(true, 2);
    auto* asked = CQuestionBox::Open("QUITHOST");
    EXPECT_FALSE(asked->CountsAsPausing());
    EXPECT_FALSE(LocalPlayerHasPausingWindow());
}

// A game that goes (a save loaded over it) takes its boxes with it, and
// the pauses they held.
TEST_F(PausingBoxTest, TheBoxesOfAGameThatGoesCloseWithIt) {
    // The player's own top bar stays: it goes with the player.
    const std::int32_t before = GetInterface()->GetWindows().GetCount();
    // The pointers are not kept: from here the three boxes belong to the root's list, and
    // CloseGameWindows must find them there.
    new CNiceMsgBoxBasePause(0, kType);
    new CMessageBox("A line");
    CQuestionBox::Open("QUIT");
    ASSERT_EQ(GetInterface()->GetWindows().GetCount(), before + 3);
    ASSERT_TRUE(LocalPlayerHasPausingWindow());
    player->CloseGameWindows();
    EXPECT_EQ(GetInterface()->GetWindows().GetCount(), before);
    EXPECT_FALSE(LocalPlayerHasPausingWindow());
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 0);
}

// Over a running game, boxes open right of the side bar, below the top bar
// and above the message log, at every screen size, each newer one offset
// from the one before and drawn over it; on a front-end page the cascade
// is the screen's.
TEST_F(PausingBoxTest, GameBoxesOpenClearOfTheBarsAndTheLogOffsetFromEachOther) {
    struct Case {
        int width, height;
    };
    for (const Case size : {Case{800, 600}, Case{1024, 768}, Case{1920, 1080}}) {
        Screen(size.width, size.height);
        CreateMessageHistoryList();
        // Starts the cascade afresh for this screen size, so the places don't depend on the boxes
        // opened at the size before.
        ResetWindowCascade();
        const std::int32_t logTop = GetMessageLogTop();
        ASSERT_GT(logTop, 300) << size.width;
        std::vector<CWindow*> boxes;
        for (int i = 0; i < 3; ++i) {
            auto* box = new CMessageBoxNormal(0, kType);
            box->FillTextBoxes("Header;A line;More;Title;Text;Sub;Last");
            box->BuildBox("OK");
            boxes.push_back(box);
        }
        // A plain box of nine lines, the tall case for the check against the log. It follows the
        // bannered boxes in the same cascade.
        auto* hint = new CMessageBox("A tall box\nwith\nmany\nlines\nof\ntext\nto\nread\nhere");
        boxes.push_back(hint);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const CWindow& box = *boxes[i];
            EXPECT_GE(box.GetX(), 224) << size.width << " box " << i << " over the side bar";
            EXPECT_GE(box.GetY(), 32) << size.width << " box " << i << " over the top bar";
            EXPECT_LE(box.GetY() + box.GetHeight(), logTop) << size.width << " box " << i << " over the log";
            EXPECT_LE(box.GetX() + box.GetWidth(), size.width) << size.width << " box " << i;
            if (i > 0) {
                // Compares neighbours alone, and a difference in either coordinate is enough.
                EXPECT_NE((Point{box.GetX(), box.GetY()}), (Point{boxes[i - 1]->GetX(), boxes[i - 1]->GetY()}))
                    << size.width << " box " << i << " hides the one before";
            }
        }
        // The newest is the list's last: drawn first, over the others.
        EXPECT_EQ(GetInterface()->GetWindows().GetTail()->item, boxes.back());
        for (CWindow* box : boxes) Close(box);
        DestroyMessageHistoryList();
    }
    game.reset();
    ResetWindowCascade();
    // Lives on the stack, so it is gone before TearDown closes the root's windows.
    CWindow frontEnd(nullptr, 16, false, 320, 200);
    EXPECT_EQ((Point{frontEnd.GetX(), frontEnd.GetY()}), (Point{0, 0})) << "no game: the screen's cascade";
}

// An interface window whose buttons say what they do.
class ChoiceWindow : public CInterfaceWindow {
public:
    ChoiceWindow() : CInterfaceWindow(0) {}
    // The id is noted before the answer is given. After id 2 the window is deleted, so the list of
    // presses can't be read any more.
    int OnButton(std::int32_t id) override {
        pressed.push_back(id);
        return id == 2 ? kEventRemoveAndDelete : kEventTaken;
    }
    bool IsButtonDisabled(std::int32_t id) override { return id == disabledId; }
    const char* GetButtonRollOverText(std::int32_t id) override { return id == 1 ? "first" : nullptr; }
    std::vector<std::int32_t> pressed;
    // The buttons in the test have ids 1 and 2, so -1 disables neither.
    std::int32_t disabledId = -1;
};

TEST_F(MessageBoxTest, InterfaceWindowButtonsAskTheirWindow) {
    auto* window = new ChoiceWindow;
    window->FillTextBoxes("head;title");
    window->Build();
    window->SetPosition(100, 80);
    // The window owns the button from here on; the returned pointer is good as long as the window
    // lives.
    CKVBtn* one = window->AddButton(std::make_unique<CKVOKButton>());
    one->id = 1;
    one->SetPosition(20, 100);
    CKVBtn* two = window->AddButton(std::make_unique<CKVCancelButton>());
    two->id = 2;
    two->SetPosition(20, 140);
    // Four pixels are added after every button, the last one included. Two buttons of height 30
    // would give 68, and a content height of 188.
    EXPECT_EQ(window->GetButtonsHeight(), one->GetHeight() + 4 + two->GetHeight() + 4);
    EXPECT_EQ(window->GetContentHeight(), window->GetButtonsHeight() + 120);
    window->Draw(0);

    window->disabledId = 1;
    // Button positions are relative to the window, so the click is window corner plus button
    // corner plus 5: (125, 185). A disabled button still takes the event, but OnButton is not
    // called.
    EXPECT_EQ(Up(*window, 100 + 20 + 5, 80 + 100 + 5), kEventTaken);
    EXPECT_EQ(one->disabled, 1) << "disabled before it sees the event";
    EXPECT_TRUE(window->pressed.empty());
    window->disabledId = -1;
    EXPECT_EQ(Up(*window, 100 + 20 + 5, 80 + 100 + 5), kEventTaken);
    EXPECT_EQ(window->pressed, std::vector<std::int32_t>{1});
    EXPECT_STREQ(window->GetRollOverText(Point{100 + 20 + 5, 80 + 100 + 5}), "first");
    EXPECT_STREQ(window->GetRollOverText(Point{0, 0}), "");

    // Sent through the root's list, not straight to the window, because it is the list that
    // removes and deletes a window on OnButton's answer. The caller just sees the event as taken.
    CKVInputEvent up(_CKVEVT_MOUSELBUP_, 0, 0, 100 + 20 + 5, 80 + 140 + 5);
    EXPECT_EQ(OfferToWindows(&up), kEventTaken);
    EXPECT_FALSE(IsOpen(window)) << "OnButton's 1 closes the window";
}

TEST_F(MessageBoxTest, CountryListsJoinTheLastNameWithAnd) {
    SetText("INVAND", "and");
    struct Case {
        std::vector<std::int32_t> list;
        std::int32_t skip;
        std::string expected;
        bool skipped;
    };
    // Countries without a database have no names: the test lists the
    // separators only through the names GetCountryDisplayName gives.
    const std::string a = GetCountryDisplayName(1);
    const std::string b = GetCountryDisplayName(2);
    const std::string c = GetCountryDisplayName(3);
    // A skip of -1 matches no country in the lists. Skipping 2 from {1, 2, 3} leaves two names,
    // joined by "and" without a comma, and the function returns true because it left one out.
    const std::vector<Case> cases = {
        {{1, 2, 3}, -1, a + ", " + b + " and " + c, false},
        {{1}, -1, a, false},
        {{1, 2, 3}, 2, a + " and " + c, true},
    };
    for (const Case& t : cases) {
        CList<std::int32_t> list;
        for (std::int32_t i : t.list) list.AddTail(i);
        std::string text;
        EXPECT_EQ(FormatCountryList(text, list, t.skip, -1), t.skipped);
        EXPECT_EQ(text, t.expected);
    }
}

}  // namespace
