/*
 * Turns window messages and a per-frame look at the cursor into input events for the interface.
 * Key, button and wheel messages enter through HandleWindowMessage, movement and a held button
 * through PollMouse. Both end in PostInputEvent, which puts an event on the scheduler's input
 * list, and its Dispatch later passes it to the game's input handler. One device holds the
 * modifier, button and cursor state that the two paths share, while the service slots live apart
 * from it and survive its release. Plain F12 is the exception: it goes to the console at once,
 * without passing through the list.
 */
#include "core/input.h"

#include <algorithm>
#include <memory>

#include "core/byte_order.h"
#include "core/game_services.h"
#include "core/scheduler.h"
#include "core/timer.h"

namespace {

std::unique_ptr<CInput> g_input;
InputServices g_input_services;

void Post(std::uint16_t type, std::int32_t code, std::int32_t extra, std::int32_t x,
          std::int32_t y) {
    PostInputEvent(CKVInputEventData::Make(type, code, extra, x, y));
}

// The clock's raw ticks: the slot's when a test fills it, else the clock's.
std::int32_t RawTickCount() {
    if (g_input_services.rawTickCount) return g_input_services.rawTickCount();
    CKVTimer* clock = GetClock();
    return clock != nullptr ? clock->GetRawTicks() : 0;
}

Point CursorScreenPosition() {
    return g_input_services.cursorScreenPosition ? g_input_services.cursorScreenPosition() : Point{0, 0};
}

// A message's position word as Windows gives it: the low 16 bits, unsigned.
std::int32_t PositionWord(std::int32_t v) { return v & 0xFFFF; }

// Keys whose code does not depend on Shift.
std::int32_t PlainKeyCode(std::int32_t virtualKey) {
    // A result of 0 means the key has no code here, and HandleKeyDown then posts nothing for it.
    switch (virtualKey) {
        case platform::vk::kTab:
            return 267;
        case platform::vk::kPause:
            return 19;
        case platform::vk::kEscape:
            return 14;
        case platform::vk::kPageUp:
            return 260;
        case platform::vk::kPageDown:
            return 261;
        case platform::vk::kEnd:
            return 17;
        case platform::vk::kHome:
            return 16;
        case platform::vk::kLeft:
            return 3;
        case platform::vk::kUp:
            return 1;
        case platform::vk::kRight:
            return 4;
        case platform::vk::kDown:
            return 2;
        case platform::vk::kDelete:
            return 7;
        case platform::vk::kOem5:
            return -89;  // the byte 0xA7 ('§') taken as signed
        default:
            return 0;
    }
}

}  // namespace

static_assert(CKVInputEventData::kSize == 32);

CKVInputEventData CKVInputEventData::Make(std::uint16_t type, std::int32_t code, std::int32_t extra,
                                          std::int32_t x, std::int32_t y) {
    // The date is not set, so it keeps the default of the event head.
    CKVInputEventData data;
    data.type = type;
    data.target = kGlobalID;
    data.code = code;
    data.extra = extra;
    data.x = x;
    data.y = y;
    return data;
}

// The caller provides 32 bytes: the last field starts at 28 and takes four.
void CKVInputEventData::WriteTo(std::uint8_t* out) const {
    CKVEventData::WriteTo(out);
    WriteI32LE(out + 16, code);
    WriteI32LE(out + 20, extra);
    WriteI32LE(out + 24, x);
    WriteI32LE(out + 28, y);
}

CKVInputEventData CKVInputEventData::ReadFrom(const std::uint8_t* in) {
    CKVInputEventData data;
    // The cast assigns the head alone. The four input fields still hold 0 until the reads below
    // fill them.
    static_cast<CKVEventData&>(data) = CKVEventData::ReadFrom(in);
    data.code = ReadI32LE(in + 16);
    data.extra = ReadI32LE(in + 20);
    data.x = ReadI32LE(in + 24);
    data.y = ReadI32LE(in + 28);
    return data;
}

CKVInputEvent::CKVInputEvent(std::uint16_t type, std::int32_t code, std::int32_t extra,
                             std::int32_t x, std::int32_t y)
    : CKVInputEvent(CKVInputEventData::Make(type, code, extra, x, y)) {}

CKVInputEvent::CKVInputEvent(const CKVInputEventData& record)
    : CKVEventTemplate<CKVInputEventData>(record) {
    // The other constructor delegates to this one, so both give an event the same flags.
    SetFlags(false, true);
}

int CKVInputEvent::Dispatch() {
    return GetGameServices().handleInput(this);
}

void PostInputEvent(const CKVInputEventData& data) {
    GetScheduler().PostInputEvent(new CKVInputEvent(data));
}

std::vector<CKVInputEventData> GetPendingInputEvents() {
    std::vector<CKVInputEventData> pending;
    GetScheduler().ForEachInputEvent([&pending](CKVEvent* event) {
        // Events of another class on the list are passed over. The records are copied and the list
        // stays as it was.
        if (auto* input = dynamic_cast<CKVInputEvent*>(event)) pending.push_back(input->GetRecord());
    });
    return pending;
}

std::vector<CKVInputEventData> TakePendingInputEvents() {
    // The copy has to come before the drop, which would leave nothing to return.
    std::vector<CKVInputEventData> taken = GetPendingInputEvents();
    GetScheduler().DropInputEvents();
    return taken;
}

InputServices& GetInputServices() { return g_input_services; }

// ------------------------------------------------------------------ keys

void CInput::PostKey(std::int32_t code, std::int32_t extra) {
    Post(input_event::kKey, code, extra, 0, 0);
}

// Shift and Ctrl only change state. The other keys go through the F-key ranges first, then the
// plain table.
void CInput::HandleKeyDown(std::int32_t virtualKey, std::int32_t extra) {
    using namespace platform::vk;
    if (virtualKey == kShift) {
        shiftHeld_ = true;
        return;
    }
    if (virtualKey == kControl) {
        ctrlHeld_ = true;
        return;
    }
    if (virtualKey >= kF1 && virtualKey < kF11) {
        // F1 to F10 count down from 255; with Shift, up from 256.
        std::int32_t n = virtualKey - kF1;
        // F3 gives n = 2, so it posts 253, or 258 with Shift. F10 ends the two rows at 246 and
        // 265, and F11 below continues them with 245 and 266.
        PostKey(shiftHeld_ ? 256 + n : 255 - n, extra);
        return;
    }
    if (virtualKey == kF11) {
        // The screenshot's result is not looked at: the key is posted whether or not a picture was
        // saved.
        if (g_input_services.saveScreenshot) g_input_services.saveScreenshot();
        PostKey(shiftHeld_ ? 266 : 245, extra);
        return;
    }
    if (virtualKey == kF12) {
        if (shiftHeld_) {
            // Tab posts 267 as well, so the code alone does not tell the two apart.
            PostKey(267, extra);
        } else if (g_input_services.consoleEvent) {
            g_input_services.consoleEvent(input_event::kToggleConsole);
        }
        return;
    }
    if (std::int32_t code = PlainKeyCode(virtualKey)) PostKey(code, extra);
}

void CInput::HandleKeyUp(std::int32_t code, std::int32_t extra) {
    // Tab and the -89 key already got their code in HandleKeyDown, so posting them here would
    // report one press twice. Ctrl reaches this point through its own key-down message and must
    // stay silent as a modifier.
    if (code == platform::vk::kTab || code == platform::vk::kControl || code == -89) return;
    // Shift pressed while Ctrl is down arrives here the same way and is dropped too.
    if (code == platform::vk::kShift && ctrlHeld_ && shiftHeld_) return;
    PostKey(code, extra);
}

void CInput::ReleaseModifier(std::int32_t virtualKey) {
    if (virtualKey == platform::vk::kShift) shiftHeld_ = false;
    if (virtualKey == platform::vk::kControl) ctrlHeld_ = false;
}

void CInput::HandleWindowMessage(const platform::WindowMessage& m) {
    using platform::MessageKind;
    switch (m.kind) {
        case MessageKind::KeyDown:
            // This runs first because it updates ctrlHeld_, which the next test reads. One press
            // with Ctrl can therefore post two events: Ctrl+Left posts 3, then the virtual key
            // kLeft.
            HandleKeyDown(m.code, m.keyFlags);
            if (ctrlHeld_) {
                // With Ctrl the key itself arrives too; + and - (keypad or
                // main keyboard) arrive as their characters, the speed keys.
                std::int32_t code = m.code;
                if (code == platform::vk::kAdd || code == platform::vk::kOemPlus) code = '+';
                if (code == platform::vk::kSubtract || code == platform::vk::kOemMinus) code = '-';
                HandleKeyUp(code, m.keyFlags);
            }
            return;
        case MessageKind::KeyUp:
            ReleaseModifier(m.code);
            return;
        case MessageKind::Char:
            // With Ctrl held the key-down case has already posted the key, so its character is
            // left out.
            if (!ctrlHeld_) HandleKeyUp(m.code, m.keyFlags);
            return;
        case MessageKind::LeftButtonDown:
            // From now until the button-up message, each PollMouse call posts a held event.
            leftButtonHeld_ = true;
            Post(input_event::kLeftButtonDown, 0, m.buttonFlags, PositionWord(m.x),
                 PositionWord(m.y));
            return;
        case MessageKind::LeftButtonUp:
            leftButtonHeld_ = false;
            Post(input_event::kLeftButtonUp, 0, m.buttonFlags, PositionWord(m.x),
                 PositionWord(m.y));
            return;
        case MessageKind::LeftDoubleClick:
            // The held flag is left alone, so a double click by itself starts no held events.
            Post(input_event::kLeftDoubleClick, 0, m.buttonFlags, PositionWord(m.x),
                 PositionWord(m.y));
            return;
        case MessageKind::RightButtonUp:
            Post(input_event::kRightButtonUp, 0, m.buttonFlags, PositionWord(m.x),
                 PositionWord(m.y));
            return;
        case MessageKind::Wheel: {
            // Whole notches, truncated; turning toward the user is positive.
            std::int32_t notches = m.wheelDelta / platform::kWheelDelta;
            Rect r = g_input_services.windowRectangle ? g_input_services.windowRectangle() : Rect{0, 0, 0, 0};
            // With 120 units to a notch, a delta of -300 truncates to -2 and posts 2. A turn of
            // less than one notch still posts an event, with 0 steps, and the remainder is not
            // kept. Unlike the button cases, the window's corner is taken off the position here.
            Post(input_event::kWheel, 0, -notches, PositionWord(m.x) - r.left,
                 PositionWord(m.y) - r.top);
            return;
        }
        default:
            return;
    }
}

// ----------------------------------------------------------------- mouse

Point CInput::ClampToBackBuffer(Point p) const {
    Point size = g_input_services.backBufferSize ? g_input_services.backBufferSize() : Point{0, 0};
    // The lower bound is applied last so that an empty buffer works: with size 0 the minimum gives
    // -1 and the maximum brings it back to 0. In a buffer 800 wide, 850 becomes 799.
    p.x = std::max(std::min(p.x, size.x - 1), 0);
    p.y = std::max(std::min(p.y, size.y - 1), 0);
    return p;
}

void CInput::PollMouse() {
    Point screen = CursorScreenPosition();
    Rect r = g_input_services.windowRectangle ? g_input_services.windowRectangle() : Rect{0, 0, 0, 0};
    // Only the left and top edges are clamped here. With the window at 100 and the cursor at 1000,
    // x is 900 even if the buffer is 800 wide: the move event carries 900 and cursorPosition_ gets
    // 799.
    Point p{std::max(screen.x - r.left, 0), std::max(screen.y - r.top, 0)};
    if (p != lastPolled_) {
        // The move event keeps the position before the clamp to the buffer.
        Post(input_event::kMouseMove, 0, 0, p.x, p.y);
        lastMoveTime_ = RawTickCount();
    }
    // This must follow the comparison above, or no movement would be noticed.
    lastPolled_ = p;
    cursorPosition_ = ClampToBackBuffer(p);
    // Posted after any move event of the same poll, and also when the cursor stands still.
    if (leftButtonHeld_)
        Post(input_event::kLeftButtonHeld, 0, 0, cursorPosition_.x, cursorPosition_.y);
}

Point CInput::GetCursorPosition() {
    // Over the picture, as the input events give it: a window that does
    // not start at the screen's corner would otherwise shift the menus,
    // roll-overs and drags that read the cursor away from the pointer.
    const Point screen = CursorScreenPosition();
    const Rect r = g_input_services.windowRectangle ? g_input_services.windowRectangle() : Rect{0, 0, 0, 0};
    // A cursor left of or above the window gives a negative difference, which the clamp raises to
    // 0. The polled positions are not touched, so a call between two polls does not hide a
    // movement from PollMouse.
    clampedScreenCursor_ = ClampToBackBuffer(Point{screen.x - r.left, screen.y - r.top});
    return clampedScreenCursor_;
}

// ---------------------------------------------------------------- device

CInput* CreateInputDevice() {
    // A second call returns the existing device with its state unchanged.
    if (!g_input) g_input = std::make_unique<CInput>();
    return g_input.get();
}

// Pointers obtained from CreateInputDevice or GetInputDevice dangle after this.
void ReleaseInputDevice() { g_input.reset(); }

CInput* GetInputDevice() { return g_input.get(); }

void ResetInputState() {
    g_input.reset();
    GetScheduler().DropInputEvents();
    // The slots are cleared in place, so a reference from GetInputServices stays valid.
    g_input_services = InputServices{};
}
