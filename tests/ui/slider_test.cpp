// Radio groups, sliders (steps, drags, the lock, MoveBy) and the sum that
// a group of sliders keeps.
#include "ui/widgets/slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_ids.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"

namespace {

// The sliders are used without a root interface: the tests offer events to them directly and own
// them through unique_ptr.
class SliderTest : public test::InterfaceTest {
protected:
    // The value comes first here but last of the three in the constructor. The step is 1, and the
    // position leaves room on the left for a drag past that end.
    static std::unique_ptr<CSlider> Make(float value, float minimum = 0, float maximum = 100) {
        auto slider = std::make_unique<CSlider>(minimum, maximum, value, 1, "gfx\\empty.bmp", "gfx\\empty.bmp");
        slider->SetPosition(100, 100);
        return slider;
    }
    // Uses the screen position because clicks are given in screen coordinates, while the buttons
    // are parts of the slider.
    static Point Centre(CKVBtn& button) {
        const Point at = button.GetScreenPosition();
        return Point{at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2};
    }
};

TEST_F(SliderTest, MoveByStopsAtTheEndsAndALockedSliderDoesNotMove) {
    // MoveBy returns the amount it really applied, not the one asked for: 3 by -5 stops at 0 and
    // returns -3, and 98 by 5 stops at 100 and returns 2.
    struct Case {
        float value;
        float amount;
        bool locked;
        float after;
        float applied;
    };
    const std::vector<Case> cases = {
        {3, -5, false, 0, -3}, {98, 5, false, 100, 2}, {50, 5, true, 50, 0},
        {50, -5, false, 45, -5}, {50, 0, false, 50, 0}, {5, -5, false, 0, -5},
    };
    for (const Case& c : cases) {
        auto slider = Make(c.value);
        // Disabling the thumb is what locks a slider.
        if (c.locked) slider->GetThumb().Disable();
        EXPECT_FLOAT_EQ(slider->MoveBy(c.amount), c.applied) << c.value << " by " << c.amount;
        EXPECT_FLOAT_EQ(slider->GetValue(), c.after) << c.value << " by " << c.amount;
    }
}

TEST_F(SliderTest, GroupsKeepTheirSum) {
    // Each start adds up to the group's 100. Moving the first slider to 60 leaves 10 too many: two
    // free sliders give up 5 each, and a single free one gives up all 10.
    struct Case {
        const char* name;
        std::vector<float> start;
        std::vector<float> minimum;
        std::vector<bool> locked;
        float firstTo;
        std::vector<float> expected;
    };
    // With both others locked nobody can give way, so the first slider returns to 50. In the last
    // row 30 is split into 15 and 15; the third would fall to 5 but stops at 10, and the group
    // ends at 105.
    const std::vector<Case> cases = {
        {"shared equally", {50, 30, 20}, {0, 0, 0}, {false, false, false}, 60, {60, 25, 15}},
        {"the second locked", {50, 30, 20}, {0, 0, 0}, {false, true, false}, 60, {60, 30, 10}},
        {"both others locked", {50, 30, 20}, {0, 0, 0}, {false, true, true}, 60, {50, 30, 20}},
        {"a share below the minimum is lost", {50, 30, 20}, {0, 0, 10}, {false, false, false}, 80, {80, 15, 10}},
    };
    for (const Case& c : cases) {
        // Declared before the group, which holds bare pointers to the sliders and so has to be
        // destroyed first.
        std::vector<std::unique_ptr<CSlider>> sliders;
        CRadioSlider group(100);
        for (std::size_t i = 0; i < c.start.size(); ++i) {
            sliders.push_back(Make(c.start[i], c.minimum[i]));
            if (c.locked[i]) sliders.back()->GetThumb().Disable();
            group.AddTail(sliders.back().get());
        }
        // The first slider moves on its own, and Balance then brings the sum back through the
        // others.
        sliders[0]->SetValue(c.firstTo);
        group.Balance();
        for (std::size_t i = 0; i < sliders.size(); ++i)
            EXPECT_FLOAT_EQ(sliders[i]->GetValue(), c.expected[i]) << c.name << ", slider " << i;
    }
}

TEST_F(SliderTest, ArrowsStepAndADragPastTheEndStopsAtTheMaximum) {
    auto slider = Make(50);
    // The value goes from 50 to 51, then with two clicks on the left arrow to 49.
    const Point right = Centre(slider->GetRight());
    Click(*slider, right.x, right.y);
    EXPECT_FLOAT_EQ(slider->GetValue(), 51);
    const Point left = Centre(slider->GetLeft());
    Click(*slider, left.x, left.y);
    Click(*slider, left.x, left.y);
    EXPECT_FLOAT_EQ(slider->GetValue(), 49);

    const Point thumb = Centre(slider->GetThumb());
    // The press takes hold of the thumb; without it the held event below would drag nothing.
    Down(*slider, thumb.x, thumb.y);
    ASSERT_EQ(slider->GetThumb().state, 1);
    // The cursor is moved as well as the event, as a drag can follow either. The point lies 200
    // pixels past the right end.
    MoveCursor(slider->GetPosition().x + slider->GetWidth() + 200, thumb.y);
    EXPECT_EQ(Offer(*slider, _CKVEVT_MOUSELBHELD_, slider->GetPosition().x + slider->GetWidth() + 200, thumb.y),
              kEventTaken);
    EXPECT_FLOAT_EQ(slider->GetValue(), 100);
    EXPECT_TRUE(slider->IsChanged());
    // No mouse event follows this move, so the tick must read the cursor itself to reach 0.
    MoveCursor(slider->GetPosition().x - 50, thumb.y);
    Tick(*slider);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0) << "the frame's tick drags as well";
    // The release is taken although it lies outside the slider, because the drag is still on.
    EXPECT_EQ(Up(*slider, slider->GetPosition().x - 50, thumb.y), kEventTaken);
    EXPECT_EQ(slider->GetThumb().state, 0);
    Tick(*slider);
    EXPECT_FALSE(slider->IsChanged()) << "let go, the next event clears the mark";
}

TEST_F(SliderTest, ARightClickOrADoubleClickOnTheThumbTogglesItsLock) {
    for (std::uint16_t gesture : {_CKVEVT_MOUSERBUP_, _CKVEVT_MOUSELBDOUBLECLICK_}) {
        auto slider = Make(50);
        // Drawn before the thumb's place is noted, since the later places are also read after a
        // draw.
        slider->Draw(0);
        const Point thumb = Centre(slider->GetThumb());
        const Point before = slider->GetThumb().GetPosition();
        // A double click comes after the click it doubles.
        if (gesture == _CKVEVT_MOUSELBDOUBLECLICK_) Click(*slider, thumb.x, thumb.y);
        EXPECT_EQ(Offer(*slider, gesture, thumb.x, thumb.y), kEventTaken);
        EXPECT_TRUE(slider->IsLocked()) << gesture;
        // The lock does not stop SetValue: 90 is kept, and it shows once the thumb is unlocked and
        // drawn again.
        slider->SetValue(90);
        slider->Draw(0);
        EXPECT_EQ(slider->GetThumb().GetPosition().x, before.x) << "a locked thumb stays where it was";
        EXPECT_FLOAT_EQ(slider->MoveBy(5), 0);
        // The same gesture a second time undoes the lock.
        Offer(*slider, gesture, thumb.x, thumb.y);
        EXPECT_FALSE(slider->IsLocked()) << gesture;
        slider->Draw(0);
        EXPECT_GT(slider->GetThumb().GetPosition().x, before.x) << "unlocked, it follows the value";
    }
}

TEST_F(SliderTest, ClickingTheSelectedRadioButtonKeepsItAndSetSelectedPutsTheOthersUp) {
    CNewRadioButton group;
    CKVMenuBtn* a = group.AddButton(GetInterfaceImagePath("ibb\\btn_checkbox.bmp").c_str(), 1, 10, 10);
    CKVMenuBtn* b = group.AddButton(GetInterfaceImagePath("ibb\\btn_checkbox.bmp").c_str(), 2, 40, 10);
    CKVMenuBtn* c = group.AddButton(GetInterfaceImagePath("ibb\\btn_checkbox.bmp").c_str(), 3, 70, 10);
    for (CKVMenuBtn* button : {a, b, c}) button->SetBoxHitTest(true);
    group.SetSelected(1);
    EXPECT_EQ(a->state, 1);
    EXPECT_EQ(b->state, 0);

    // Four pixels inside the corner of the second button.
    Click(group, 40 + 4, 10 + 4);
    EXPECT_EQ(group.GetSelected(), 2);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(b->state, 1);
    Click(group, 40 + 4, 10 + 4);
    EXPECT_EQ(group.GetSelected(), 2) << "clicking the selected button keeps it selected";
    EXPECT_EQ(b->state, 1);

    // Presses two buttons behind the group's back while 2 is selected. SetSelected(3) must
    // therefore put up every other button, not just the one it last selected.
    a->Press();
    c->Press();
    group.SetSelected(3);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(c->state, 1);
    // Spares the selected button, which is 3 here.
    group.DisableOthers();
    EXPECT_EQ(a->disabled, 1);
    EXPECT_EQ(c->disabled, 0);
}

}  // namespace
