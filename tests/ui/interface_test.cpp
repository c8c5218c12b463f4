// The interface root: the order input is offered in (with a recorder in
// every slot), the global chain's visit, the speed keys, the window list,
// the side bar and the span test of the windows.
#include "ui/interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/input.h"
#include "frontend/config_record.h"
#include "platform/input.h"
#include "shell/DirectDraw.h"
#include "support/interface_fixture.h"
#include "windows/end_of_year_report.h"
#include "ui/message_log.h"
#include "ui/player.h"
#include "ui/widgets/window.h"

namespace {

// Shared by the recorders and windows of a test, so that one list shows the order across both.
std::vector<std::string> g_asked;

// A part of the screen that notes it was asked and gives a set answer.
class Recorder : public CInputable {
public:
    explicit Recorder(std::string name, int answer = 0) : name_(std::move(name)), answer(answer) {}
    // With the default answer of 0 a recorder lets the root carry on to the next part.
    int HandleInput(CKVEvent* /*event*/) override {
        g_asked.push_back(name_);
        return answer;
    }
    std::string name_;
    // Left open so that a test can change the answer between two calls.
    int answer = 0;
};

// A window of the root's list that records like the slots.
class RecordingWindow : public CDrawable {
public:
    explicit RecordingWindow(int answer) : answer_(answer) {}
    // Windows all note the same word, so the list shows how many were asked but not which.
    int HandleEvent(CKVEvent* /*event*/) override {
        g_asked.push_back("window");
        return answer_;
    }

private:
    int answer_;
};

// The service hooks below capture nothing and read these when called, so a test can change the
// state after the fixture is built.
bool g_frontEnd = false;
bool g_authority = true;

class InterfaceRootTest : public test::InterfaceTest {
protected:
    // The globals outlive a test, so they are put back before the services that read them are
    // installed.
    InterfaceRootTest() {
        g_asked.clear();
        g_frontEnd = false;
        g_authority = true;
        GameServices& services = GetGameServices();
        services.gameFlags = [] { return GameFlags{true, true, false, false, false}; };
        services.frontEndPageActive = [] { return g_frontEnd; };
        services.isAuthority = [] { return g_authority; };
        SetEndOfYearReportShown(false);
        ClearGameLog();
        root = std::make_unique<CInterface>();
        // The root gets plain pointers; the recorders stay owned by the slots member.
        for (auto& [slot, recorder] : slots) root->SetSlot(slot, recorder.get());
        root->AddInputReceiver(&first);
        root->AddInputReceiver(&last);
        // The root takes the window over. A test that gets it back with RemoveWindow has to delete
        // it itself.
        window = new RecordingWindow(0);
        root->AddWindow(window);
    }
    ~InterfaceRootTest() override {
        // Left to the order of the members, the root would be destroyed after the recorders
        // declared below it, while still pointing at them.
        root.reset();
        SetEndOfYearReportShown(false);
        ResetGameServices();
        ClearGameLog();
    }
    // Offers a left-button up and answers what the root gave back.
    int Route(std::uint16_t type = _CKVEVT_MOUSELBUP_, std::int32_t code = 0) {
        // Emptied on each call, so that g_asked describes a single walk.
        g_asked.clear();
        auto event = Input(type, 10, 10, code);
        return root->HandleInput(event.get());
    }
    Recorder& Slot(InterfaceSlot slot) {
        for (auto& [s, recorder] : slots)
            if (s == slot) return *recorder;
        // A slot without a recorder is a mistake in the test, and throwing is the way out, as
        // there is nothing to refer to.
        throw std::logic_error("no such slot");
    }
    // An empty slot stands for a closed part. The recorder itself is kept and can be put back with
    // SetSlot.
    void WithoutSlot(InterfaceSlot slot) { root->SetSlot(slot, nullptr); }

    std::unique_ptr<CInterface> root;
    // Built by a function because the elements of a braced list can be copied but not moved, and
    // the recorders are held by unique_ptr.
    std::vector<std::pair<InterfaceSlot, std::unique_ptr<Recorder>>> slots = [] {
        std::vector<std::pair<InterfaceSlot, std::unique_ptr<Recorder>>> made;
        const std::pair<InterfaceSlot, const char*> names[] = {
            {InterfaceSlot::kConsole, "console"},   {InterfaceSlot::kGotoBox, "goto"},
            {InterfaceSlot::kRightClickMenu, "menu"}, {InterfaceSlot::kPauseButton, "pause"},
            {InterfaceSlot::kPauseAlternate, "pause2"}, {InterfaceSlot::kChatBox, "chat"},
            {InterfaceSlot::kMessageLog, "log"},     {InterfaceSlot::kMiniMap, "minimap"},
            {InterfaceSlot::kGameMap, "map"},        {InterfaceSlot::kFrontEnd, "frontend"}};
        for (const auto& [slot, name] : names) made.emplace_back(slot, std::make_unique<Recorder>(name));
        return made;
    }();
    Recorder first{"receiver1"};
    Recorder last{"receiver2"};
    // Not among the slots, since an options menu in place would answer for the whole front end;
    // the front-end test puts it in by hand.
    Recorder options{"options"};
    RecordingWindow* window = nullptr;
    CKVPlayer player;
};

using Asked = std::vector<std::string>;

TEST_F(InterfaceRootTest, InputGoesThroughEveryPartInOrder) {
    // The chat box is closed (an open one keeps the go-to box out) and so
    // is the right-click menu.
    WithoutSlot(InterfaceSlot::kChatBox);
    WithoutSlot(InterfaceSlot::kRightClickMenu);
    // No part takes the event, so the walk runs to its end and shows the full order.
    EXPECT_EQ(Route(), 0);
    EXPECT_EQ(g_asked, (Asked{"console", "goto", "pause", "pause2", "window", "log", "minimap", "receiver1",
                              "receiver2", "map"}));

    // With the chat box open the go-to box is left out and the chat box
    // comes after the pause buttons.
    root->SetSlot(InterfaceSlot::kChatBox, &Slot(InterfaceSlot::kChatBox));
    Route();
    EXPECT_EQ(g_asked, (Asked{"console", "pause", "pause2", "chat", "window", "log", "minimap", "receiver1",
                              "receiver2", "map"}));
}

TEST_F(InterfaceRootTest, ReceiversStopOnThreeAndTheLastOnesAnswerIsKept) {
    WithoutSlot(InterfaceSlot::kRightClickMenu);
    struct Case {
        int first;
        int last;
        int answer;
        bool mapAsked;
    };
    const Case cases[] = {
        {3, 0, 3, false},  // the first takes it: the rest and the map are not asked
        {0, 3, 3, false},
        {0, 1, 1, false},  // the last one's 1 or 2 is returned after the loop
        {0, 2, 2, false},
        {2, 0, 0, true},   // an earlier receiver's 1 or 2 is not
        {1, 0, 0, true},
    };
    for (const Case& c : cases) {
        first.answer = c.first;
        last.answer = c.last;
        Slot(InterfaceSlot::kGameMap).answer = 0;
        EXPECT_EQ(Route(), c.answer) << c.first << " " << c.last;
        // The last name noted shows how far the event came. When the second receiver's answer is 1
        // or 2 the walk ends there and the map is not reached.
        EXPECT_EQ(g_asked.back() == "map", c.mapAsked) << c.first << " " << c.last;
        if (c.first == 3) {
            EXPECT_EQ(g_asked.back(), "receiver1");
        }
    }
}

TEST_F(InterfaceRootTest, AnOpenRightClickMenuKeepsTheLogAndTheMinimapOut) {
    // With the chat box gone the go-to box takes part again, while the recorder left in the menu's
    // slot makes the menu count as open.
    WithoutSlot(InterfaceSlot::kChatBox);
    Route();
    EXPECT_EQ(g_asked, (Asked{"console", "goto", "menu", "pause", "pause2", "window", "receiver1", "receiver2",
                              "map"}));
}

TEST_F(InterfaceRootTest, TheYearReportKeepsTheLogOutOnlyOnASmallScreen) {
    WithoutSlot(InterfaceSlot::kChatBox);
    WithoutSlot(InterfaceSlot::kRightClickMenu);
    SetEndOfYearReportShown(true);
    struct Case {
        int width;
        int height;
        Asked asked;
    };
    // The console and the minimap are missing from both lists while the report is shown; the log
    // comes back at 1024 x 768.
    const Case cases[] = {
        {800, 600, {"goto", "pause", "pause2", "window", "receiver1", "receiver2", "map"}},
        {1024, 768, {"goto", "pause", "pause2", "window", "log", "receiver1", "receiver2", "map"}},
    };
    for (const Case& c : cases) {
        Screen(c.width, c.height);
        Route();
        EXPECT_EQ(g_asked, c.asked) << c.width;
    }
}

TEST_F(InterfaceRootTest, WhileTheFrontEndIsShownOnlyItsPartsAreAsked) {
    g_frontEnd = true;
    // The options menu must be out of the way, or it would answer before the receivers are
    // reached.
    root->SetSlot(InterfaceSlot::kOptionsMenu, nullptr);
    EXPECT_EQ(Route(), 0);
    // The order differs from that in a game: here the receivers come before the windows.
    EXPECT_EQ(g_asked, (Asked{"console", "receiver1", "receiver2", "window", "frontend"}));
    // A window's answer is returned before the front end is asked.
    root->AddWindow(new RecordingWindow(3));
    EXPECT_EQ(Route(), 3);
    // There are two windows but one note: the newer window is asked first, and its 3 ends the
    // walk.
    EXPECT_EQ(g_asked, (Asked{"console", "receiver1", "receiver2", "window"}));
    // The options menu answers at once, whatever it answers.
    root->SetSlot(InterfaceSlot::kOptionsMenu, &options);
    options.answer = 0;
    EXPECT_EQ(Route(), 0);
    EXPECT_EQ(g_asked, (Asked{"console", "options"}));
}

TEST_F(InterfaceRootTest, TheGlobalChainGoesOnPastTheWindowsWhileTheReportIsShown) {
    // This window is asked before the fixture's own and takes what it is offered.
    root->AddWindow(new RecordingWindow(3));
    CKVInputEvent event(_CKVEVT_TIMER_TICK_LOOP_, 0, 0, 0, 0);
    WithoutSlot(InterfaceSlot::kRightClickMenu);
    // With no report shown, a window that takes the event also stops the chain.
    EXPECT_EQ(root->HandleEvent(&event), kEventTaken);
    SetEndOfYearReportShown(true);
    g_asked.clear();
    EXPECT_EQ(root->HandleEvent(&event), kEventNotTaken) << "the window took it, the chain goes on";
    EXPECT_EQ(g_asked, (Asked{"window"}));
    // Past the windows: the pause buttons, the log and the buttons.
    SetEndOfYearReportShown(false);
    // This empties the list of the fixture's window as well, so that the parts after the windows
    // are reached and noted.
    root->CloseAllWindows();
    g_asked.clear();
    EXPECT_EQ(root->HandleEvent(&event), kEventNotTaken);
    // Of the ten slots filled by the fixture, less the menu taken out above, just these three are
    // visited on this path.
    EXPECT_EQ(g_asked, (Asked{"pause", "pause2", "log"}));
}

TEST_F(InterfaceRootTest, CtrlPlusAndMinusSetTheSpeed) {
    struct Case {
        std::int32_t speed;
        std::int32_t code;
        bool authority;
        std::int32_t after;
        const char* logged;  // null: no line
    };
    // The speed stays within 0 to 7, and without authority it does not move. Codes 187 and 189 are
    // the keyboard's own plus and minus keys. The log line is the text for the new speed: going
    // from 2 to 3 logs GAMESPEED3, which is "Faster" here.
    const Case cases[] = {
        {7, '+', true, 7, nullptr}, {0, '-', true, 0, nullptr},  {3, '+', false, 3, nullptr},
        {2, '+', true, 3, "Faster"}, {2, 187, true, 3, "Faster"}, {5, '-', true, 4, "Slower"},
        {1, 189, true, 0, "Slowest"},
    };
    SetText("GAMESPEED3", "Faster");
    SetText("GAMESPEED4", "Slower");
    SetText("GAMESPEED0", "Slowest");
    // Ctrl is held on the input device and not in the event, so it stays down for the whole table.
    GetInputDevice()->HandleKeyDown(platform::vk::kControl, 0);
    for (const Case& c : cases) {
        ClearGameLog();
        GetConfigRecord().gameSpeed = c.speed;
        g_authority = c.authority;
        // The key counts as taken even where the speed cannot change, so it does not go on to the
        // map.
        EXPECT_EQ(Route(_CKVEVT_KEYUP_, c.code), 3) << c.speed << " " << c.code;
        EXPECT_EQ(GetConfigRecord().gameSpeed, c.after) << c.speed << " " << c.code;
        if (c.logged == nullptr) {
            EXPECT_TRUE(GetGameLogEntries().empty());
        } else {
            // An assertion, because the checks after it read the first entry.
            ASSERT_EQ(GetGameLogEntries().size(), 1u);
            EXPECT_EQ(GetGameLogEntries()[0].text, c.logged);
            EXPECT_EQ(GetGameLogEntries()[0].value, -1);
            EXPECT_FALSE(GetGameLogEntries()[0].history);
        }
        EXPECT_EQ(std::count(g_asked.begin(), g_asked.end(), "map"), 0);
    }
    // Without Ctrl the key goes on like any other.
    GetInputDevice()->ReleaseModifier(platform::vk::kControl);
    GetConfigRecord().gameSpeed = 2;
    Route(_CKVEVT_KEYUP_, '+');
    EXPECT_EQ(GetConfigRecord().gameSpeed, 2);
    EXPECT_EQ(g_asked.back(), "map");
}

TEST_F(InterfaceRootTest, WindowsAnsweringOneAreDeletedAndRemoveWindowKeepsThem) {
    auto* closing = new RecordingWindow(1);
    root->AddWindow(closing);
    // A window answering 1 asks to be closed; the caller sees 3, as for an event that was taken.
    // The pointer in closing must not be used after this.
    EXPECT_EQ(root->OfferToWindows(Input(_CKVEVT_MOUSELBUP_, 0, 0).get()), 3);
    EXPECT_EQ(root->GetWindows().GetCount(), 1) << "the window answering 1 is gone";
    // Removing hands the window back without deleting it, which leaves the delete to the test.
    EXPECT_TRUE(root->RemoveWindow(window));
    EXPECT_EQ(root->GetWindows().GetCount(), 0);
    delete window;
    EXPECT_FALSE(root->RemoveWindow(window));
}

TEST_F(InterfaceRootTest, TheSideBarFollowsTheScreenSize) {
    struct Case {
        int width;
        int height;
        const char* header;
    };
    // At 1024 x 600 the ordinary header is still used, so the width alone does not bring in the
    // larger one.
    const Case cases[] = {{800, 600, "gfx\\interface\\sorvel\\sidebar_header.bmp"},
                          {1024, 600, "gfx\\interface\\sorvel\\sidebar_header.bmp"},
                          {1024, 768, "gfx\\interface\\sorvel\\sidebar_header_hr.bmp"}};
    for (const Case& c : cases) {
        // The size is set first because the header is chosen when the side bar is loaded.
        Screen(c.width, c.height);
        root->LoadSidebar();
        ASSERT_NE(root->GetSidebarHeader()->GetImage(), nullptr) << c.width;
        EXPECT_STREQ(root->GetSidebarHeader()->GetImage()->GetFileName(), c.header);
        EXPECT_EQ(root->GetSidebarBottom()->GetPosition(), (Point{0, kSidebarBottomY}));
    }
    // Without a style both are the empty picture.
    SetInterfaceStyle("");
    // The pictures are chosen on loading, so a change of style shows after a new load.
    root->LoadSidebar();
    EXPECT_STREQ(root->GetSidebarBottom()->GetImage()->GetFileName(), "gfx\\empty.bmp");
}

TEST_F(InterfaceRootTest, APointIsUnderAWindowInsideItsSpansOnly) {
    // A small screen, so that x = 700 and y = 480 in the table are already outside it.
    Screen(640, 480);
    const Point at{100, 50};
    auto* framed = new CWindow(&at, 16, false, 96, 64);
    // The fixture's window is taken out first, leaving the framed one alone in the list.
    root->CloseAllWindows();
    root->AddWindow(framed);
    root->Draw(kWindowListPass);
    // The edges are read back from the window, so the table does not depend on how the constructor
    // uses its point and width.
    const std::int32_t left = framed->GetX();
    const std::int32_t top = framed->GetY();
    const std::int32_t right = left + framed->GetWidth();
    struct Case {
        std::int32_t x;
        std::int32_t y;
        bool under;
    };
    // The columns at left and right do not count as inside, so left + 1 is a hit and left is not.
    // Row top + 64 is just below a window 64 high. Points off the screen, negative ones included,
    // give false.
    const Case cases[] = {
        {left + 1, top + 1, true},   {right - 2, top + 10, true}, {left, top + 1, false},
        {right, top + 1, false},     {left - 5, top + 5, false},  {left + 5, top + 64, false},
        {-1, -1, false},             {700, 10, false},            {left + 5, 480, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPointUnderWindow(c.x, c.y), c.under) << c.x << "," << c.y;
    // The point is inside the window, but this window has no text to offer, which gives null and
    // not an empty string.
    EXPECT_EQ(root->GetWindowRollOverText(left + 5, top + 5), nullptr);
}

}  // namespace
