// The event window: its layout, summary and buttons, the answer it sends,
// when it pauses the game, hands-off mode, and what it makes of long or
// unsafe texts from the data.
#include "game/event_window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/input.h"
#include "core/keyword_text.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "game/event_targets.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "shell/network.h"
#include "shell/sprite.h"
#include "support/bmp_builder.h"
#include "support/fake_session.h"
#include "support/sample_game.h"
#include "ui/console_switches.h"
#include "ui/interface.h"
#include "shell/font.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/player.h"
#include "ui/widgets/button.h"

namespace {

using test::MakeDate;

class EventWindowTest : public test::SampleGameTest {
protected:
    EventWindowTest() {
        BuildKeywordLookup();
        InitIdentityRegistries(kNullID);
        SetCurrentDate(MakeDate(1, 0, 1450));
        CreateTextDatabase();
        Text("EVENTBUTTON_INFO", "INFO");
        Text("EE_NONE", "Nothing happens.");
        Text("EE_NOKNOWN", "Unknown.");
        Text("EE_CASH", "Treasury %s%s.");
        Text("EE_STABILITY", "Stability %s%s.");
        Text("EE_VP", "Victory points %s%s.");
        Text("EE_FLAG_2", "The old order falls.");
        Text("EE_RRISK", "Revolt risk %s%s for %s months.");
        Text("EE_P_ADM", "Administration %s for %s months.");
        Text("EE_LEADER", "%s takes the field.");
        Text("EE_WAR", "War with %s.");
        player = std::make_unique<CKVPlayer>(UCQ());
        root = std::make_unique<CInterface>();
        // The war picture, the player's shield and its palette.
        data.Write("gfx/events/war.bmp", test::MakeBmp24(std::vector<std::vector<test::Rgb>>(30, std::vector<test::Rgb>(40, test::Rgb{9, 9, 9}))));
        data.Write("gfx/palettes/palette_shield.bmp", test::MakeBmp8({{1, 1}}));
        std::string shield = GetShieldPicturePath(UCQ());
        std::replace(shield.begin(), shield.end(), '\\', '/');
        data.Write(shield, test::MakeBmp8(std::vector<std::vector<std::uint8_t>>(12, std::vector<std::uint8_t>(10, 1))));
        shown = dialog.ShownCount();
    }
    ~EventWindowTest() override {
        EXPECT_EQ(dialog.ShownCount(), shown) << dialog.LastText();
        root.reset();
        ClearConsoleSwitches();
        player.reset();
        server.reset();
        ResetScheduler();
        ResetKeywordLookup();
        DestroyTextDatabase();
    }

    static void Text(const char* key, const std::string& value) {
        char* copy = new char[value.size() + 1];
        std::copy(value.c_str(), value.c_str() + value.size() + 1, copy);
        GetTextDatabase()->Add(key, copy);
    }
    CKVGameEventServer& Server() {
        if (!server) server = std::make_unique<CKVGameEventServer>();
        return *server;
    }
    // Reads the event file and answers the event with that id, made current
    // for the player's country.
    CKVGameEvent& Event(const std::string& events, std::int32_t id) {
        data.Write("db/test_events.txt", events);
        Server().ReadEventFile("db\\test_events.txt");
        CKVGameEvent* event = FindGameEvent(id);
        EXPECT_NE(event, nullptr);
        event->currentCountry = GetCountryByIndex(UCQ());
        return *event;
    }
    // The actions chosen since the last call, in order.
    std::vector<std::int32_t> Chosen() {
        std::vector<std::int32_t> out;
        const GameDate today = GetCurrentDate();
        SetCurrentDate(MakeDate(0, 0, 30000));
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
            if (event->GetType() == _CKVEVT_APPLY_EVENT_ACTION_)
                out.push_back(static_cast<CKVGameEventEvent*>(event)->GetRecord().action);
            delete event;
        }
        SetCurrentDate(today);
        return out;
    }
    static std::int32_t Offer(std::uint16_t type, std::int32_t code, std::int32_t x = -1, std::int32_t y = -1) {
        CKVInputEvent input(type, code, 0, x, y);
        return GetInterface()->OfferToWindows(&input);
    }
    static void Close(CEventWindow* window) {
        ASSERT_TRUE(GetInterface()->RemoveWindow(window));
        delete window;
    }
    // The bottom of a text box's last line.
    static std::int32_t Bottom(const CNewListBox& box) {
        return box.y + box.GetCount() * (box.font != nullptr ? box.font->GetLineHeight() : 14);
    }
    // A button's box in the window (its row at least 24 high).
    static Rect ButtonRect(const CKVBtn& button) {
        const Point at = button.GetPosition();
        return Rect{at.x, at.y, at.x + button.GetWidth(),
                    at.y + std::max(button.GetHeight(), CEventWindow::kButtonRowHeight)};
    }
    static std::string Summary(const CEventWindow& window) {
        return window.GetBoxText(CEventWindow::kSummaryBox);
    }
    std::int32_t UCQ() const { return CountryIndexFromTag("UCQ"); }
    std::int32_t ENM() const { return CountryIndexFromTag("ENM"); }

    std::unique_ptr<CKVPlayer> player;
    std::unique_ptr<CInterface> root;
    std::unique_ptr<CKVGameEventServer> server;
    int shown = 0;
};

const std::string kNever = "trigger = { random = 0 } ";

TEST_F(EventWindowTest, TheTextAreaWidensWithTheDescription) {
    struct Case {
        std::size_t length;
        std::int32_t width;
    };
    for (const Case c : {Case{0, 400}, Case{1500, 400}, Case{1501, 500}, Case{1800, 500}, Case{2000, 500},
                         Case{2001, 600}, Case{8000, 600}})
        EXPECT_EQ(EventWindowTextWidth(c.length), c.width) << c.length;

    CKVGameEvent& event = Event("event = { id = 1 country = UCQ action = { name = A } }\n", 1);
    event.desc = std::string(1800, 'x');
    CEventWindow* window = OpenEventWindow(event);
    EXPECT_EQ(window->GetTextWidth(), 500);
    EXPECT_EQ(window->GetWidth(), 560) << "564 in whole frame tiles";
    EXPECT_EQ(window->GetTextBox(CEventWindow::kDescriptionBox).width, 500);
}

// Only the actions whose trigger holds get a button, which carries the
// action's place among all of them; the buttons stack under the summary
// and the window ends on a 16-pixel step below the last.
TEST_F(EventWindowTest, TwoValidActionsShowTheHintAndOneButtonEach) {
    CKVGameEvent& event = Event("event = { id = 2 country = UCQ name = Flood style = war\n"
                                "  action = { name = A command = { type = cash value = 10 } }\n"
                                "  action = { " + kNever + "name = B }\n"
                                "  action = { name = C command = { type = cash value = 20 } } }\n",
                                2);
    CEventWindow* window = OpenEventWindow(event);
    EXPECT_EQ(Summary(*window), "INFO");
    const auto buttons = window->GetActionButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_STREQ(buttons[0]->GetCaption(), "A");
    EXPECT_EQ(buttons[0]->id, 0);
    EXPECT_STREQ(buttons[1]->GetCaption(), "C");
    EXPECT_EQ(buttons[1]->id, 2);
    EXPECT_EQ(buttons[0]->hotkey, -1) << "with two buttons Enter presses neither";
    EXPECT_EQ(buttons[1]->hotkey, -1);

    const CNewListBox& summary = window->GetTextBox(CEventWindow::kSummaryBox);
    EXPECT_EQ(summary.y, Bottom(window->GetTextBox(CEventWindow::kDescriptionBox)) + 21);
    const Rect first = ButtonRect(*buttons[0]);
    const Rect second = ButtonRect(*buttons[1]);
    EXPECT_EQ(first.top, Bottom(summary) + 5);
    EXPECT_EQ(second.top, first.bottom + 4);
    EXPECT_EQ(window->GetHeight(), (second.bottom + 15) / 16 * 16 + 16);
    EXPECT_EQ(window->GetHeight() % 16, 0);

    // Pointing at a button tells what its choice brings, and the modal
    // window alone is described while it is open.
    const Point onFirst{window->GetX() + first.left + 2, window->GetY() + first.top};
    const Point onSecond{window->GetX() + second.left + 2, window->GetY() + second.top};
    EXPECT_STREQ(window->GetRollOverText(onFirst), "Treasury +10.");
    EXPECT_STREQ(window->GetRollOverText(onSecond), "Treasury +20.");
    EXPECT_TRUE(GetInterface()->IsModalWindowAt(onSecond.x, onSecond.y));
    EXPECT_FALSE(GetInterface()->IsModalWindowAt(window->GetX() + window->GetWidth() + 5, onSecond.y));

    // A click on the second button sends its action and closes the window
    // (its top row: without the style's button pieces a button is one
    // pixel high).
    EXPECT_EQ(Offer(_CKVEVT_MOUSELBUP_, 0, window->GetX() + second.left + 2, window->GetY() + second.top), 3);
    EXPECT_EQ(GetOpenEventWindow(), nullptr);
    EXPECT_EQ(Chosen(), std::vector<std::int32_t>{2});
}

// The lines of one valid action are listed while it has at most four
// commands that apply to the player; a command whose trigger fails does
// not count.
TEST_F(EventWindowTest, OneValidActionListsUpToFourLines) {
    const std::string four = "command = { type = cash value = 50 } command = { type = stability value = -1 }\n"
                             "command = { type = vp value = 0 } command = { type = flag which = 2 }\n";
    CKVGameEvent& listed = Event("event = { id = 3 country = UCQ action = { name = A " + four +
                                     "command = { type = cash value = 5 " + kNever + "} } }\n"
                                 "event = { id = 4 country = UCQ action = { name = A " + four +
                                     "command = { type = cash value = 5 } } }\n",
                                 3);
    CEventWindow* window = OpenEventWindow(listed);
    EXPECT_EQ(Summary(*window), "Treasury +50.\nStability -1.\nVictory points 0.\nThe old order falls.\n");
    EXPECT_EQ(window->GetTextBox(CEventWindow::kSummaryBox).GetCount(), 4);
    GetInterface()->CloseAllWindows();

    CKVGameEvent& five = *FindGameEvent(4);
    five.currentCountry = GetCountryByIndex(UCQ());
    EXPECT_EQ(Summary(*OpenEventWindow(five)), "INFO");
}

TEST_F(EventWindowTest, TheOnlyButtonAlsoAnswersEnter) {
    CKVGameEvent& event = Event("event = { id = 5 country = UCQ action = { " + kNever + "name = A }\n"
                                "  action = { name = B } }\n",
                                5);
    CEventWindow* window = OpenEventWindow(event);
    ASSERT_EQ(window->GetActionButtons().size(), 1u);
    EXPECT_EQ(window->GetActionButtons()[0]->hotkey, 13);
    // The window is modal: a click beside the buttons and other keys are
    // taken and leave it open.
    EXPECT_EQ(Offer(_CKVEVT_MOUSELBDOWN_, 0, 0, 0), 3);
    EXPECT_EQ(Offer(_CKVEVT_KEYUP_, 'A'), 3);
    EXPECT_EQ(GetOpenEventWindow(), window);
    EXPECT_TRUE(Chosen().empty());

    EXPECT_EQ(Offer(_CKVEVT_KEYUP_, 13), 3);
    EXPECT_EQ(GetOpenEventWindow(), nullptr);
    EXPECT_EQ(Chosen(), std::vector<std::int32_t>{1});
}

TEST_F(EventWindowTest, DescribesActionsLineByLine) {
    CKVGameEvent& event = Event(
        "event = { id = 6 country = UCQ\n"
        "  action = { name = Empty }\n"
        "  action = { name = Sleeps command = { type = sleepevent which = 5 } }\n"
        "  action = { name = Nothing command = { type = cash value = 5 " + kNever + "} }\n"
        "  action = { name = Mixed command = { type = revoltrisk which = 0 value = 2 }\n"
        "    command = { type = revoltrisk which = 6 value = -1 }\n"
        "    command = { type = ADM which = -1 value = 3 }\n"
        "    command = { type = wakeleader which = 99999 }\n"
        "    command = { type = war which = ENM }\n"
        "    command = { type = mission }\n"
        "    command = { type = revolt which = -1 } } }\n",
        6);
    CEventWindow window(event);
    EXPECT_EQ(window.DescribeAction(0), "Nothing happens.");
    EXPECT_EQ(window.DescribeAction(1), "Unknown.") << "only a sleepevent: the outcome is not told";
    EXPECT_EQ(window.DescribeAction(2), "Nothing happens.") << "no command applies to the player";
    EXPECT_EQ(window.DescribeAction(3), "Revolt risk +2 for 12 months.\n"
                                        "Revolt risk -1 for 6 months.\n"
                                        "Administration -1 for 3 months.\n"
                                        "War with " + std::string(GetCountryDisplayName(ENM())) + ".\n"
                                        "\n")
        << "an absent leader gives no line, a command without a text an empty one, and a command "
           "without a target (which -1) none, except the three skills";
}

// The pausing count: a single-player window holds the clock; a session of
// two players and hands-off mode never do.
TEST_F(EventWindowTest, PausesOnlyASinglePlayerGame) {
    CKVGameEvent& event = Event("event = { id = 7 country = UCQ action = { name = A } }\n", 7);
    CEventWindow* first = OpenEventWindow(event);
    CEventWindow* second = OpenEventWindow(event);
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 2);
    EXPECT_TRUE(LocalPlayerHasPausingWindow());
    Close(second);
    EXPECT_TRUE(LocalPlayerHasPausingWindow()) << "one window still open";
    Close(first);
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 0);
    EXPECT_FALSE(LocalPlayerHasPausingWindow());

    test::OpenFakeSession(true, 2);
    CEventWindow* session = OpenEventWindow(event);
    EXPECT_FALSE(session->CountsAsPausing());
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 0);
    EXPECT_FALSE(LocalPlayerHasPausingWindow());
    DestroyNetwork();
    GetInterface()->CloseAllWindows();
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 0) << "a window that never paused leaves the count alone";
}

// Hands-off mode neither stops the clock nor waits: the first offered
// action is taken, which is action 1 when action 0's trigger fails.
TEST_F(EventWindowTest, HandsOffTakesTheFirstButtonsActionWithoutPausing) {
    SetConsoleSwitch(kSwitchHandsOff, true);
    CKVGameEvent& event = Event("event = { id = 8 country = UCQ action = { " + kNever + "name = A }\n"
                                "  action = { name = B } action = { name = C } }\n",
                                8);
    CEventWindow* window = OpenEventWindow(event);
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 0);
    EXPECT_FALSE(LocalPlayerHasPausingWindow());
    ASSERT_EQ(GetOpenEventWindow(), window);
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    GetInterface()->OfferToWindows(&tick);
    EXPECT_EQ(GetOpenEventWindow(), nullptr);
    EXPECT_EQ(Chosen(), std::vector<std::int32_t>{1});
    // Turning hands-off on while a window pauses still lets the clock go
    // once it closes.
    SetConsoleSwitch(kSwitchHandsOff, false);
    OpenEventWindow(event);
    SetConsoleSwitch(kSwitchHandsOff, true);
    GetInterface()->OfferToWindows(&tick);
    EXPECT_EQ(CNiceMsgBoxBasePause::GetPausingWindowCount(), 0);
    EXPECT_FALSE(LocalPlayerHasPausingWindow());
}

TEST_F(EventWindowTest, AWindowWithoutButtonsClosesAtOnce) {
    CKVGameEvent& event = Event("event = { id = 9 country = UCQ action = { " + kNever + "name = A } }\n", 9);
    OpenEventWindow(event);
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    GetInterface()->OfferToWindows(&tick);
    EXPECT_EQ(GetOpenEventWindow(), nullptr);
    EXPECT_TRUE(Chosen().empty());
}

// The picture comes from the style; an event without one, or whose style
// would lead out of gfx\events\, shows none and the second is logged.
TEST_F(EventWindowTest, ThePictureStaysInsideTheEventsFolder) {
    data.StartModLog();
    CKVGameEvent& event = Event("event = { id = 10 country = UCQ style = war action = { name = A } }\n"
                                "event = { id = 11 country = UCQ action = { name = A } }\n",
                                10);
    EXPECT_EQ(EventPicturePath(event), "gfx\\events\\war.bmp");
    CEventWindow* window = OpenEventWindow(event);
    ASSERT_NE(window->GetPicture(), nullptr);
    EXPECT_STREQ(window->GetPicture()->GetImage()->GetFileName(), "gfx\\events\\war.bmp");
    // Centred at the top, 16 pixels down; the name 32 pixels below it; the
    // player's shield 14 pixels from the right and 12 from the top.
    EXPECT_EQ(window->GetPicture()->GetPosition().x, (window->GetWidth() - 40) / 2);
    EXPECT_EQ(window->GetPicture()->GetPosition().y, 16);
    EXPECT_EQ(window->GetTextBox(CEventWindow::kTitleBox).y, 16 + 30 + 32);
    ASSERT_NE(window->GetBadge(), nullptr);
    EXPECT_EQ(window->GetBadge()->GetPosition().x, window->GetWidth() - 14 - 10);
    EXPECT_EQ(window->GetBadge()->GetPosition().y, 12);

    CKVGameEvent& plain = *FindGameEvent(11);
    EXPECT_EQ(EventPicturePath(plain), "");
    EXPECT_EQ(OpenEventWindow(plain)->GetPicture(), nullptr);
    for (const char* style : {"..\\..\\settings", "war/../../x", "c:war", "a\\b", ""}) {
        event.style = style;
        EXPECT_EQ(EventPicturePath(event), "") << style;
        EXPECT_EQ(OpenEventWindow(event)->GetPicture(), nullptr) << style;
    }
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("..\\..\\settings"), std::string::npos) << log;
}

// Texts of any length end within the window's 8,192 characters (logged);
// texts from the data are templates, never formats.
TEST_F(EventWindowTest, LongAndOddTextsAreCutAndNeverFormats) {
    data.StartModLog();
    CKVGameEvent& event = Event("event = { id = 12 country = UCQ action = { name = A command = { type = cash value = 7 } } }\n", 12);
    event.desc = std::string(9000, 'd');
    Text("EE_CASH", std::string(3000, 'c') + " %s%s %n%x%p%d%s%s");
    CEventWindow* window = OpenEventWindow(event);
    EXPECT_EQ(window->GetBoxText(CEventWindow::kDescriptionBox).size(), CEventWindow::kDescriptionSize - 1);
    EXPECT_EQ(Summary(*window), std::string(3000, 'c') + " +7 %n%x%p\n")
        << "what is no conversion stays text; conversions beyond the arguments give nothing";

    CKVCommandList* action = event.GetAction(0);
    for (int i = 0; i < 3; ++i) {
        auto command = std::make_unique<CKVCommand>();
        command->type = 19;
        command->value = 1;
        action->AddTail(command.release());
    }
    const std::string described = window->DescribeAction(0);
    EXPECT_EQ(described.size(), CEventWindow::kDescriptionSize - 1);
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("description"), std::string::npos) << log;
    EXPECT_NE(log.find("lines of action 0"), std::string::npos) << log;
}

}  // namespace
