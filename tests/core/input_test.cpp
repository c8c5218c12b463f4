#include "core/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scheduler.h"
#include "support/core_state.h"
#include "support/sdl_window.h"

namespace {

using platform::MessageKind;
using platform::WindowMessage;
namespace vk = platform::vk;

// A screen of 800 × 600 whose picture stands at (100, 50) on the desktop.
struct FakeScreen {
    static inline Point cursor{0, 0};
    static inline Rect window{100, 50, 900, 650};
    static inline Point size{800, 600};
    static inline std::int32_t tick = 0;
    static inline int screenshots = 0;
    static inline std::size_t eventsAtScreenshot = 0;
    static inline std::vector<std::uint16_t> console;

    static void Install() {
        cursor = Point{0, 0};
        window = Rect{100, 50, 900, 650};
        size = Point{800, 600};
        tick = 0;
        screenshots = 0;
        console.clear();
        InputServices& s = GetInputServices();
        s.cursorScreenPosition = [] { return cursor; };
        s.windowRectangle = [] { return window; };
        s.backBufferSize = [] { return size; };
        s.saveScreenshot = [] {
            ++screenshots;
            eventsAtScreenshot = GetPendingInputEvents().size();
            return true;
        };
        s.consoleEvent = [](std::uint16_t type) { console.push_back(type); };
        s.rawTickCount = [] { return tick; };
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInputState();
        FakeScreen::Install();
    }
    void TearDown() override { ResetInputState(); }

    // The codes of the key events posted since the last call.
    std::vector<std::int32_t> KeyCodes() {
        std::vector<std::int32_t> codes;
        for (const CKVInputEventData& e : TakePendingInputEvents()) {
            EXPECT_EQ(e.type, input_event::kKey);
            codes.push_back(e.code);
        }
        return codes;
    }

    static WindowMessage Message(MessageKind kind, std::int32_t code = 0) {
        WindowMessage m;
        m.kind = kind;
        m.code = code;
        m.keyFlags = 1;
        return m;
    }
    void Press(std::int32_t virtualKey) {
        input.HandleWindowMessage(Message(MessageKind::KeyDown, virtualKey));
    }
    void Release(std::int32_t virtualKey) {
        input.HandleWindowMessage(Message(MessageKind::KeyUp, virtualKey));
    }
    void Type(std::int32_t character) {
        input.HandleWindowMessage(Message(MessageKind::Char, character));
    }

    CInput input;
};

TEST_F(InputTest, KeysGiveTheGamesCodes) {
    struct Case {
        const char* key;
        std::int32_t virtualKey;
        bool shift;
        std::vector<std::int32_t> codes;
    };
    const std::vector<Case> cases = {
        {"F1", vk::kF1, false, {255}},
        {"Shift F1", vk::kF1, true, {256}},
        {"F3", vk::kF1 + 2, false, {253}},
        {"Shift F3", vk::kF1 + 2, true, {258}},
        {"F10", vk::kF1 + 9, false, {246}},
        {"Shift F10", vk::kF1 + 9, true, {265}},
        {"Esc", vk::kEscape, false, {14}},
        {"Tab", vk::kTab, false, {267}},
        {"Pause", vk::kPause, false, {19}},
        {"Page Up", vk::kPageUp, false, {260}},
        {"Page Down", vk::kPageDown, false, {261}},
        {"End", vk::kEnd, false, {17}},
        {"Home", vk::kHome, false, {16}},
        {"Left", vk::kLeft, false, {3}},
        {"Up", vk::kUp, false, {1}},
        {"Right", vk::kRight, false, {4}},
        {"Down", vk::kDown, false, {2}},
        {"Delete", vk::kDelete, false, {7}},
        {"the 220 key", vk::kOem5, false, {-89}},
        {"Shift F12", vk::kF12, true, {267}},
        {"a letter", 'A', false, {}},
        {"Enter", vk::kReturn, false, {}},
        {"Backspace", vk::kBackspace, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.shift) Press(vk::kShift);
        Press(c.virtualKey);
        Release(c.virtualKey);
        if (c.shift) Release(vk::kShift);
        EXPECT_EQ(KeyCodes(), c.codes);
        EXPECT_FALSE(input.IsShiftDown());
    }
    EXPECT_TRUE(FakeScreen::console.empty());
}

TEST_F(InputTest, FunctionKeysElevenAndTwelve) {
    // F11 saves a screenshot first, then gives 245 (266 with Shift).
    Press(vk::kF11);
    EXPECT_EQ(FakeScreen::screenshots, 1);
    EXPECT_EQ(FakeScreen::eventsAtScreenshot, 0u) << "the screenshot comes before the event";
    EXPECT_EQ(KeyCodes(), (std::vector<std::int32_t>{245}));
    Press(vk::kShift);
    Press(vk::kF11);
    Release(vk::kShift);
    EXPECT_EQ(FakeScreen::screenshots, 2);
    EXPECT_EQ(KeyCodes(), (std::vector<std::int32_t>{266}));

    // F12 alone hands the console its toggle and makes no input event.
    Press(vk::kF12);
    EXPECT_TRUE(GetPendingInputEvents().empty());
    EXPECT_EQ(FakeScreen::console, (std::vector<std::uint16_t>{input_event::kToggleConsole}));

    // Without a console the toggle goes nowhere.
    GetInputServices().consoleEvent = nullptr;
    Press(vk::kF12);
    EXPECT_TRUE(GetPendingInputEvents().empty());
}

TEST_F(InputTest, CharactersAndCtrl) {
    // A typed letter arrives once, as its character.
    Press('A');
    Type('a');
    Release('A');
    EXPECT_EQ(KeyCodes(), (std::vector<std::int32_t>{97}));

    // Esc arrives as 14 from the key and 27 from the character.
    Press(vk::kEscape);
    Type(27);
    EXPECT_EQ(KeyCodes(), (std::vector<std::int32_t>{14, 27}));

    // Tab and the '§' character are not posted as characters.
    Type(9);
    Type(-89);
    Type(-23);  // 'é' travels as a signed byte
    EXPECT_EQ(KeyCodes(), (std::vector<std::int32_t>{-23}));

    // With Ctrl held keys arrive as themselves, + and - as the speed keys,
    // and characters are dropped.
    Press(vk::kControl);
    EXPECT_TRUE(input.IsControlDown());
    Press(vk::kAdd);
    Press(vk::kSubtract);
    Press(vk::kOemPlus);
    Press(vk::kOemMinus);
    Type('+');
    Press('S');
    Type(19);
    EXPECT_EQ(KeyCodes(), (std::vector<std::int32_t>{'+', '-', '+', '-', 'S'}));

    // Shift pressed while Ctrl is held makes no event; Ctrl with F3 gives
    // both the mapped code and the key.
    Press(vk::kShift);
    Press(vk::kF1 + 2);
    EXPECT_EQ(KeyCodes(), (std::vector<std::int32_t>{258, vk::kF1 + 2}));
    Release(vk::kShift);
    Release(vk::kControl);
    EXPECT_FALSE(input.IsControlDown());
    Type('x');
    EXPECT_EQ(KeyCodes(), (std::vector<std::int32_t>{'x'}));
}

TEST_F(InputTest, MouseButtonsAndTheWheel) {
    auto click = [](MessageKind kind, std::int32_t x, std::int32_t y, std::int32_t flags) {
        WindowMessage m;
        m.kind = kind;
        m.x = x;
        m.y = y;
        m.buttonFlags = flags;
        return m;
    };
    input.HandleWindowMessage(click(MessageKind::LeftButtonDown, 10, 20, platform::kMkLeftButton));
    EXPECT_TRUE(input.IsLeftButtonDown());
    input.HandleWindowMessage(click(MessageKind::LeftButtonUp, 11, 21, 0));
    EXPECT_FALSE(input.IsLeftButtonDown());
    input.HandleWindowMessage(click(MessageKind::LeftDoubleClick, 12, 22, platform::kMkLeftButton));
    input.HandleWindowMessage(
        click(MessageKind::RightButtonDown, 13, 23, platform::kMkRightButton));
    input.HandleWindowMessage(click(MessageKind::RightButtonUp, -1, 24, platform::kMkShift));
    std::vector<CKVInputEventData> events = TakePendingInputEvents();
    const std::vector<CKVInputEventData> expected = {
        CKVInputEventData::Make(input_event::kLeftButtonDown, 0, platform::kMkLeftButton, 10, 20),
        CKVInputEventData::Make(input_event::kLeftButtonUp, 0, 0, 11, 21),
        CKVInputEventData::Make(input_event::kLeftDoubleClick, 0, platform::kMkLeftButton, 12, 22),
        // Positions are the message's unsigned 16-bit words.
        CKVInputEventData::Make(input_event::kRightButtonUp, 0, platform::kMkShift, 65535, 24),
    };
    EXPECT_EQ(events, expected);

    // Wheel: whole notches, toward the user positive, at the cursor's
    // screen position less the picture's corner.
    struct Turn {
        std::int32_t delta;
        std::int32_t steps;
    };
    for (const Turn& t :
         {Turn{-120, 1}, Turn{120, -1}, Turn{-360, 3}, Turn{60, 0}, Turn{-239, 1}}) {
        WindowMessage m = click(MessageKind::Wheel, 300, 250, 0);
        m.wheelDelta = t.delta;
        input.HandleWindowMessage(m);
        events = TakePendingInputEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], CKVInputEventData::Make(input_event::kWheel, 0, t.steps, 200, 200))
            << t.delta;
    }
}

TEST_F(InputTest, TheMousePoll) {
    // A cursor standing still makes no move event.
    FakeScreen::cursor = Point{100, 50};
    input.PollMouse();
    EXPECT_TRUE(GetPendingInputEvents().empty());

    // Moving makes one, stamped with the clock's tick.
    FakeScreen::cursor = Point{150, 80};
    FakeScreen::tick = 77;
    input.PollMouse();
    EXPECT_EQ(TakePendingInputEvents(),
              (std::vector{CKVInputEventData::Make(input_event::kMouseMove, 0, 0, 50, 30)}));
    EXPECT_EQ(input.GetLastMoveTime(), 77);
    EXPECT_EQ(input.GetMousePosition(), (Point{50, 30}));

    // Past the right edge: the move event keeps the real x, the cursor
    // position stops at 799. Left of the window x is 0.
    FakeScreen::cursor = Point{1000, 700};
    input.PollMouse();
    EXPECT_EQ(TakePendingInputEvents(),
              (std::vector{CKVInputEventData::Make(input_event::kMouseMove, 0, 0, 900, 650)}));
    EXPECT_EQ(input.GetMousePosition(), (Point{799, 599}));
    FakeScreen::cursor = Point{40, 60};
    input.PollMouse();
    EXPECT_EQ(TakePendingInputEvents(),
              (std::vector{CKVInputEventData::Make(input_event::kMouseMove, 0, 0, 0, 10)}));

    // A held left button gives one held event per poll at the clamped
    // position, moving or not.
    WindowMessage down;
    down.kind = MessageKind::LeftButtonDown;
    input.HandleWindowMessage(down);
    TakePendingInputEvents();
    FakeScreen::cursor = Point{1000, 60};
    input.PollMouse();
    input.PollMouse();
    EXPECT_EQ(TakePendingInputEvents(),
              (std::vector{CKVInputEventData::Make(input_event::kMouseMove, 0, 0, 900, 10),
                           CKVInputEventData::Make(input_event::kLeftButtonHeld, 0, 0, 799, 10),
                           CKVInputEventData::Make(input_event::kLeftButtonHeld, 0, 0, 799, 10)}));

    // The cursor read between polls stands over the picture too: the
    // window's corner taken off, then clamped.
    FakeScreen::cursor = Point{637, 398};
    EXPECT_EQ(input.GetCursorPosition(), (Point{537, 348}));
    FakeScreen::cursor = Point{-5, 900};
    EXPECT_EQ(input.GetCursorPosition(), (Point{0, 599}));

    // Without a screen everything reads as zero.
    ResetInputState();
    CInput bare;
    bare.PollMouse();
    EXPECT_TRUE(GetPendingInputEvents().empty());
    EXPECT_EQ(bare.GetMousePosition(), (Point{0, 0}));
}

TEST(InputEventDataTest, ThirtyTwoBytesWithTheEventHead) {
    CKVInputEventData data = CKVInputEventData::Make(21, -89, 0x40000001, 0x1234, -2);
    std::uint8_t bytes[CKVInputEventData::kSize];
    data.WriteTo(bytes);
    const std::uint8_t expected[CKVInputEventData::kSize] = {
        21,   0,                 // type
        0,    0,    0,    0,     // date: undated
        0,    0,                 // padding
        0xFF, 0xFF, 0,    0,     // target type 0xFFFF, padding
        0xFF, 0xFF, 0xFF, 0xFF,  // target id -1
        0xA7, 0xFF, 0xFF, 0xFF,  // code -89
        0x01, 0,    0,    0x40,  // extra word
        0x34, 0x12, 0,    0,     // x
        0xFE, 0xFF, 0xFF, 0xFF,  // y
    };
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 32),
              std::vector<std::uint8_t>(expected, expected + 32));
    EXPECT_EQ(CKVInputEventData::ReadFrom(bytes), data);
}

TEST(InputDeviceTest, OneDeviceForTheProgram) {
    ResetInputState();
    EXPECT_EQ(GetInputDevice(), nullptr);
    CInput* device = CreateInputDevice();
    EXPECT_EQ(CreateInputDevice(), device);
    EXPECT_EQ(GetInputDevice(), device);
    ReleaseInputDevice();
    EXPECT_EQ(GetInputDevice(), nullptr);
}

}  // namespace

namespace {

using InputListTest = test::CoreStateTest;

TEST_F(InputListTest, InputEventsWaitOnTheInputListForTheInterface) {
    CInput input;
    input.HandleKeyDown(vk::kEscape, 0);
    input.HandleKeyUp('a', 0);
    EXPECT_EQ(GetScheduler().InputCount(), 2);
    EXPECT_EQ(GetScheduler().Count(), 0) << "input never goes to the dated or undated events";

    // The interface root as the input list sees it: it notes each input
    // event.
    struct {
        std::vector<CKVInputEventData> seen;
    } root;
    game.input = [&root](CKVInputEvent* event) {
        root.seen.push_back(event->GetRecord());
        return 1;
    };
    GetScheduler().RunInputEvents();
    ASSERT_EQ(root.seen.size(), 2u);
    EXPECT_EQ(root.seen[0].code, 14);
    EXPECT_EQ(root.seen[1].code, 'a');
    EXPECT_EQ(root.seen[0].target, kGlobalID);
    EXPECT_FALSE(root.seen[0].date.IsDated());
    EXPECT_EQ(GetScheduler().InputCount(), 0);

    CKVInputEvent event(input_event::kMouseMove, 0, 0, 1, 2);
    EXPECT_FALSE(event.GetSendFlag()) << "input stays on this machine";
    EXPECT_EQ(event.GetDataSize(), 32);
}

}  // namespace

namespace {

// SDL's events through the window's messages to the game's input events.
class SdlToInputTest : public test::SdlWindowTest {
protected:
    void SetUp() override {
        ResetInputState();
        test::SdlWindowTest::SetUp();
    }
    void TearDown() override {
        test::SdlWindowTest::TearDown();
        ResetInputState();
    }
};

TEST_F(SdlToInputTest, TheRoadFromSdlToInputEvents) {
    // Press F3 with Shift, Esc, type "é" and turn the wheel one notch
    // toward the user.
    CInput* input = CreateInputDevice();
    Key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
    Key(SDL_KEYDOWN, SDLK_F3, KMOD_LSHIFT);
    Key(SDL_KEYUP, SDLK_F3, KMOD_LSHIFT);
    Key(SDL_KEYUP, SDLK_LSHIFT);
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Text("\xC3\xA9");
    Wheel(-1.0f);
    for (const platform::WindowMessage& m : Messages()) input->HandleWindowMessage(m);
    std::vector<CKVInputEventData> events = TakePendingInputEvents();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].code, 258);
    EXPECT_EQ(events[1].code, 14);
    EXPECT_EQ(events[2].code, 27);
    EXPECT_EQ(events[3].code, -23);
    EXPECT_EQ(events[4].type, input_event::kWheel);
    EXPECT_EQ(events[4].extra, 1);
    EXPECT_FALSE(input->IsShiftDown());
}

}  // namespace
