// The right-click menu: its size, where it opens, how it closes and what a
// chosen action does; the map dots' ten-day reminder.
#include "ui/widgets/right_click_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "support/core_state.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/map_dots.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"

namespace {

// Stands in for the player behind the buttons and notes each press in order.
class CountingHandler : public CButtonHandler {
public:
    void OnButton(std::int32_t id) override { pressed.push_back(id); }
    std::vector<std::int32_t> pressed;
};

class RightClickMenuTest : public test::InterfaceTest {
protected:
    // Loads a set of just two buttons from a file written here, ties both to the counting handler
    // and gives the set to the root. The menu thus finds its buttons without a player.
    RightClickMenuTest() : root(std::make_unique<CInterface>()) {
        data.Write("db/interface/menu_buttons.txt",
                   "press = { id = BUTTON_SEND_DIPLOMAT }\npress = { id = BUTTON_GIFT }\n");
        LoadInterfaceButtonsFrom(buttons, "db\\interface\\menu_buttons.txt");
        for (std::int32_t id : {56, 80}) buttons.Get(id)->handler = &handler;
        root->SetPlayerButtons(&buttons);
    }
    // The menu goes first, because its window is in the root's list. The root then lets go of the
    // buttons before they are deleted, and goes last itself.
    ~RightClickMenuTest() override {
        menu.reset();
        root->SetPlayerButtons(nullptr);
        DeleteInterfaceButtons(buttons);
        root.reset();
    }
    // Opens a menu at the given point. The cursor has to be moved before Show(), which places the
    // window by it. A menu opened earlier is destroyed by the assignment, so references to it end
    // here.
    CRightClickMenu& Open(int actions, std::int32_t x, std::int32_t y, bool enabled = true) {
        MoveCursor(x, y);
        menu = std::make_unique<CRightClickMenu>();
        // Even entries press button 80 and odd ones 56, each with its own argument: entry 0 has
        // 100, entry 1 has 101.
        for (int i = 0; i < actions; ++i)
            menu->AddTail(new CRightClickAction(("Action " + std::to_string(i)).c_str(), i % 2 == 0 ? 80 : 56,
                                                enabled, 100 + i));
        menu->Show();
        return *menu;
    }

    std::unique_ptr<CInterface> root;
    CInterfaceButtonSet buttons;
    CountingHandler handler;
    std::unique_ptr<CRightClickMenu> menu;
};

TEST_F(RightClickMenuTest, TheListIsTwelvePixelsAnActionUpToFiveHundredSeventy) {
    // The number of actions, then the expected heights of list and window, and whether the list
    // can scroll.
    struct Case {
        int actions;
        std::int32_t list;
        std::int32_t window;
        bool scrolls;
    };
    // The 48th action is the first cut; the list scrolls as soon as an
    // action ends below the cut.
    const Case cases[] = {{10, 120, 144, false}, {47, 564, 584, false}, {48, 570, 592, true},
                          {49, 570, 592, true},  {80, 570, 592, true}};
    // Tall enough for the largest window, 592 pixels, when it opens near the top edge.
    Screen(800, 700);
    for (const Case& c : cases) {
        CRightClickMenu& opened = Open(c.actions, 300, 20);
        // 10 actions give 120 pixels and 47 give 564. 48 would give 576 and are cut to 570, as is
        // any larger number here.
        EXPECT_EQ(opened.height, c.list) << c.actions;
        EXPECT_EQ(opened.GetWindow()->GetHeight(), c.window) << c.actions;
        EXPECT_EQ(opened.CanScroll(), c.scrolls) << c.actions;
        EXPECT_EQ(root->GetWindows().GetCount(), 1) << "the window is in the root's list";
    }
    menu.reset();
    EXPECT_EQ(root->GetWindows().GetCount(), 0) << "the menu takes its window along";
}

TEST_F(RightClickMenuTest, APartlyHiddenLastActionCanBeScrolledTo) {
    // 48 actions are 576 pixels in a list cut at 570: the last one is six
    // pixels short until the list scrolls by one.
    Screen(800, 700);
    // Adds up the entries from the first visible one to the last and asks whether they fit. From
    // the head that is 576 against 570, so no; from the second entry it is 47 times 12, or 564, so
    // yes.
    auto lastShownWhole = [](CRightClickMenu& list) {
        // A list not yet scrolled shows from its head.
        const CNewListBoxEntry* top = list.GetFirstVisible() != nullptr ? list.GetFirstVisible() : list.GetHead()->item;
        std::int32_t bottom = 0;
        bool seen = false;
        for (auto* node = list.GetHead(); node != nullptr; node = node->next) {
            if (node->item == top) seen = true;
            if (seen) bottom += node->item->GetHeight();
        }
        return bottom <= list.height;
    };
    CRightClickMenu& byArrow = Open(48, 300, 20);
    EXPECT_FALSE(lastShownWhole(byArrow));
    byArrow.ScrollDown();
    EXPECT_TRUE(lastShownWhole(byArrow));
    EXPECT_EQ(byArrow.GetFirstVisible(), byArrow.GetHead()->next->item);
    // One step is all there is to scroll, so a single ScrollDown already puts the thumb at the
    // very end.
    EXPECT_FLOAT_EQ(byArrow.ScrollFraction(), 1.0F) << "the thumb stays inside its track";
    EXPECT_FALSE(byArrow.HasMoreBelow());

    // Opening again destroys the first menu, so byArrow must not be used from here on.
    CRightClickMenu& byThumb = Open(48, 300, 20);
    byThumb.ScrollToFraction(1.0F);
    EXPECT_TRUE(lastShownWhole(byThumb)) << "the thumb dragged to the bottom shows the last action";
    byThumb.ScrollToFraction(0.0F);
    EXPECT_EQ(byThumb.GetFirstVisible(), byThumb.GetHead()->item);
}

TEST_F(RightClickMenuTest, ItOpensAtTheCursorAndStaysOnTheScreen) {
    CRightClickMenu& opened = Open(3, 200, 100);
    // The window starts 14 pixels left of the cursor and 16 above it, so the cursor is inside from
    // the outset.
    EXPECT_EQ(opened.GetWindow()->GetX(), 186);
    EXPECT_EQ(opened.GetWindow()->GetY(), 84);
    // Two pixels from the right edge of a 640 by 480 screen, where the usual offset alone would
    // leave the window only 16 pixels of width.
    Open(3, 638, 470);
    EXPECT_LE(menu->GetWindow()->GetX() + menu->GetWindow()->GetWidth(), 640);
    EXPECT_LE(menu->GetWindow()->GetY() + menu->GetWindow()->GetHeight(), 480);
}

TEST_F(RightClickMenuTest, LeavingTheMenuClosesItWithoutAnAction) {
    Open(3, 200, 100);
    EXPECT_EQ(Offer(*menu, _CKVEVT_MOUSEMOVE_, 210, 110), 0);
    // The cursor is moved along with the event, so that both give the same place outside the
    // window.
    MoveCursor(400, 300);
    EXPECT_EQ(Offer(*menu, _CKVEVT_MOUSEMOVE_, 400, 300), 1);
    EXPECT_TRUE(handler.pressed.empty());
}

TEST_F(RightClickMenuTest, AChosenActionPressesItsButtonWithItsArgument) {
    Open(3, 200, 100);
    // The list hands out its entries by their base type. The second one is button 56 with argument
    // 101.
    auto* second = static_cast<CRightClickAction*>(menu->GetHead()->next->item);
    menu->OnEntryClicked(second);
    EXPECT_EQ(handler.pressed, std::vector<std::int32_t>{56});
    // The argument travels in the button's value, and the other button's value stays untouched.
    EXPECT_EQ(buttons.Get(56)->value, 101);
    EXPECT_EQ(buttons.Get(80)->value, 0);
    // The window leaves the screen, so the next event closes the menu.
    EXPECT_LT(menu->GetWindow()->GetX(), -1000);
    EXPECT_EQ(Offer(*menu, _CKVEVT_MOUSEMOVE_, 210, 110), 1);
}

TEST_F(RightClickMenuTest, AGreyedOutActionDoesNothing) {
    Open(3, 200, 100, false);
    menu->OnEntryClicked(menu->GetHead()->item);
    EXPECT_TRUE(handler.pressed.empty());
    EXPECT_EQ(buttons.Get(80)->value, 0);
    EXPECT_EQ(menu->GetWindow()->GetX(), 186) << "the menu stays open";
}

TEST_F(RightClickMenuTest, ALeftButtonUpInsideIsTakenAndTheWindowLetsItThrough) {
    Open(3, 200, 100);
    CRightClickWindow& window = *menu->GetWindow();
    // The window answers 0, leaving the event to others, while the menu below answers 3 to a
    // release inside it.
    EXPECT_EQ(Offer(window, _CKVEVT_MOUSELBUP_, 300, 300), 0);
    // Just inside the window, whose corner is at (186, 84).
    MoveCursor(195, 90);
    EXPECT_EQ(Offer(*menu, _CKVEVT_MOUSELBUP_, 195, 90), 3);
}

// The dots of a locate button go with the reminder ten game days later;
// no day passes while the game is paused, so until then they stay.
TEST_F(RightClickMenuTest, TheDotsReminderComesTenDaysLater) {
    ResetScheduler();
    SetCurrentDate(test::MakeDate(1, 0, 1500));
    CKVPlayer player(3);
    auto dots = std::make_unique<CShowDots>(&player);
    // Ownership moves to the root below; this pointer is kept to look at the dots afterwards.
    CShowDots* shown = dots.get();
    root->SetMapDots(std::move(dots));
    ASSERT_EQ(GetMapDots(), shown);
    ScheduleGenericEventInTenDays(GetMapDots());
    // The reminder is due on day 1 + 10 = 11, so on day 10 nothing may be ready yet.
    SetCurrentDate(test::MakeDate(10, 0, 1500));
    EXPECT_EQ(GetScheduler().PopReadyEvent(), nullptr) << "nine days on";
    SetCurrentDate(test::MakeDate(11, 0, 1500));
    std::unique_ptr<CKVEvent> reminder(GetScheduler().PopReadyEvent());
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->GetType(), _CKVEVT_REMINDER_);
    // The reminder goes to the player, not to the dots; the player's handler is what clears them.
    EXPECT_EQ(reminder->GetTarget(), player.GetID());
    EXPECT_EQ(player.HandleEvent(reminder.get()), kEventTaken);
    EXPECT_EQ(shown->GetMode(), 0);
    EXPECT_TRUE(shown->GetMarks().empty());
    ScheduleGenericEventInTenDays(nullptr);  // no dots: nothing
    EXPECT_EQ(GetScheduler().PopReadyEvent(), nullptr);
    ResetScheduler();
}

}  // namespace
