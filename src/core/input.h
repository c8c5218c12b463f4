// The input device: the player's keyboard and mouse become input events.
//
// Key messages become the game's key codes (arrows, F-keys, Esc and the
// rest of the table in CInput::HandleKeyDown), typed characters arrive as
// their Windows-1252 codes, and mouse buttons, double clicks and the wheel
// become mouse events. Once per frame the mouse is polled for movement and
// for a left button still held. The device also keeps the modifier keys,
// the left button and the cursor position that the interface reads.
//
// Every input event goes to the global identity, undated, on the
// scheduler's input list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/event.h"
#include "core/game_date.h"
#include "core/records.h"
#include "platform/input.h"

// Input event types.
namespace input_event {
inline constexpr std::uint16_t kWheel = 12;
inline constexpr std::uint16_t kMouseMove = 13;        // " _CKVEVT_MOUSEMOVE_ "
inline constexpr std::uint16_t kLeftButtonUp = 14;     // " _CKVEVT_MOUSELBUP_ "
inline constexpr std::uint16_t kRightButtonUp = 15;    // " _CKVEVT_MOUSERBUP_ "
inline constexpr std::uint16_t kLeftButtonDown = 17;   // " _CKVEVT_MOUSELBDOWN_ "
inline constexpr std::uint16_t kLeftButtonHeld = 18;   // " _CKVEVT_MOUSELBHELD_ "
inline constexpr std::uint16_t kLeftDoubleClick = 19;  // " _CKVEVT_MOUSELBDOUBLECLICK_ "
inline constexpr std::uint16_t kKey = 21;              // " _CKVEVT_KEYUP_ "
// The console's toggle (" _CKVEVT_TOGGLE_CONSOLE_ "), made by F12.
inline constexpr std::uint16_t kToggleConsole = 83;
}  // namespace input_event

// The data of an input event: the 16-byte event head (type, date, target
// identity), then the key or character code, the message's extra word
// (key flags, button flags or wheel steps), and the cursor's x and y.
struct CKVInputEventData : CKVEventData {
    static constexpr std::size_t kSize = 32;

    std::int32_t code = 0;
    std::int32_t extra = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;

    // An undated event to the global identity.
    static CKVInputEventData Make(std::uint16_t type, std::int32_t code, std::int32_t extra,
                                  std::int32_t x, std::int32_t y);

    // The 32-byte form, little-endian: the head, then the four integers at
    // 16, 20, 24 and 28.
    void WriteTo(std::uint8_t* out) const;
    static CKVInputEventData ReadFrom(const std::uint8_t* in);

    friend bool operator==(const CKVInputEventData& a, const CKVInputEventData& b) {
        return a.type == b.type && a.date == b.date && a.target == b.target && a.code == b.code &&
               a.extra == b.extra && a.x == b.x && a.y == b.y;
    }
};

// A mouse or key event. It never goes to the network; its dispatch hands
// it straight to the interface root's input handler.
class CKVInputEvent final : public CKVEventTemplate<CKVInputEventData> {
public:
    CKVInputEvent(std::uint16_t type, std::int32_t code, std::int32_t extra, std::int32_t x,
                  std::int32_t y);
    explicit CKVInputEvent(const CKVInputEventData& record);

    int Dispatch() override;
};

// Puts a finished input event on the scheduler's input list; the next
// frame hands it to the interface.
void PostInputEvent(const CKVInputEventData& data);
// The input events waiting on the scheduler's input list, in order.
std::vector<CKVInputEventData> GetPendingInputEvents();
// Returns the waiting input events and takes them off the list (tests).
std::vector<CKVInputEventData> TakePendingInputEvents();

// What the input device uses of later parts of the game. The video device
// and the console fill these slots when they start; an empty slot reads as
// nothing there (no screen, no console, tick 0).
struct InputServices {
    // The system cursor in screen coordinates.
    Point (*cursorScreenPosition)() = nullptr;
    // Where the picture stands on the screen (the presentation rectangle).
    Rect (*windowRectangle)() = nullptr;
    // The back buffer's width (x) and height (y).
    Point (*backBufferSize)() = nullptr;
    // Saves the back buffer as a screenshot (F11).
    bool (*saveScreenshot)() = nullptr;
    // Hands an event of the given type, addressed to the global identity,
    // to the console's handler at once (F12).
    void (*consoleEvent)(std::uint16_t type) = nullptr;
    // The clock's raw tick count; empty: the game clock's.
    std::int32_t (*rawTickCount)() = nullptr;
};
InputServices& GetInputServices();

class CInput {
public:
    CInput() = default;
    virtual ~CInput() = default;
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;

    // A key went down: updates the modifiers or posts the key's code.
    void HandleKeyDown(std::int32_t virtualKey, std::int32_t extra);
    // Posts a code unchanged (typed characters; keys pressed with Ctrl).
    void HandleKeyUp(std::int32_t code, std::int32_t extra);
    // A key came up: clears Shift or Ctrl.
    void ReleaseModifier(std::int32_t virtualKey);

    // The window's key and mouse messages, as the window procedure hands
    // them over once the game clock exists. Other messages are ignored.
    void HandleWindowMessage(const platform::WindowMessage& message);

    // The per-frame poll: a move event when the cursor moved, and a held
    // event while the left button is down.
    void PollMouse();
    // The cursor over the picture now (the window's corner taken off),
    // clamped to the back buffer.
    Point GetCursorPosition();

    bool IsShiftDown() const { return shiftHeld_; }
    bool IsControlDown() const { return ctrlHeld_; }
    bool IsLeftButtonDown() const { return leftButtonHeld_; }
    // The cursor over the back buffer at the last poll, clamped to it.
    Point GetMousePosition() const { return cursorPosition_; }
    Point GetLastPolledPosition() const { return lastPolled_; }
    std::int32_t GetLastMoveTime() const { return lastMoveTime_; }

private:
    void PostKey(std::int32_t code, std::int32_t extra);
    Point ClampToBackBuffer(Point p) const;

    bool shiftHeld_ = false;
    bool ctrlHeld_ = false;
    bool leftButtonHeld_ = false;
    Point lastPolled_{0, 0};
    Point cursorPosition_{0, 0};
    std::int32_t lastMoveTime_ = 0;
    Point clampedScreenCursor_{0, 0};
};

// The program's input device: made at start-up, gone at shutdown. Null
// outside that time.
CInput* CreateInputDevice();
void ReleaseInputDevice();
CInput* GetInputDevice();
// Ends the input device, drops the waiting input events and empties the
// service slots (tests).
void ResetInputState();
