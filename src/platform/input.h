// Keyboard and mouse as the game hears them: window messages shaped like
// the ones the game was written for. SDL's events become key-down, key-up
// and character messages carrying Windows virtual-key codes and
// Windows-1252 characters, and mouse messages carrying the button and
// modifier flags and the cursor position in the back buffer's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class MessageKind : std::uint8_t {
    None,
    Quit,        // the window was closed or the program was asked to stop
    Activate,    // the window gained the input focus
    Deactivate,  // the window lost it
    Moved,       // the window was moved on the desktop
    KeyDown,     // code: virtual key
    KeyUp,       // code: virtual key
    Char,        // code: a typed Windows-1252 character, as a signed byte
    LeftButtonDown,
    LeftButtonUp,
    LeftDoubleClick,
    RightButtonDown,
    RightButtonUp,
    Wheel,
};

struct WindowMessage {
    MessageKind kind = MessageKind::None;
    // Key messages: the virtual key; character messages: the character.
    std::int32_t code = 0;
    // Key and character messages: repeat count (bits 0-15), extended key
    // (bit 24), Alt held (bit 29), key was down before (bit 30), key going
    // up (bit 31). Scan codes (bits 16-23) are not reported.
    std::int32_t keyFlags = 0;
    // Mouse messages: the Mk* flags of the buttons and modifiers held.
    std::int32_t buttonFlags = 0;
    // Button messages: the cursor in the picture, in back-buffer pixels
    // from its top-left corner. Wheel messages: the cursor in screen
    // coordinates (see Window::CursorScreenPosition).
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Wheel messages: the distance turned, 120 per notch, positive away
    // from the user.
    std::int32_t wheelDelta = 0;
};

// Button and modifier flags of mouse messages.
inline constexpr std::int32_t kMkLeftButton = 0x01;
inline constexpr std::int32_t kMkRightButton = 0x02;
inline constexpr std::int32_t kMkShift = 0x04;
inline constexpr std::int32_t kMkControl = 0x08;
inline constexpr std::int32_t kMkMiddleButton = 0x10;

// Key flags of key messages.
inline constexpr std::int32_t kKeyExtended = 1 << 24;
inline constexpr std::int32_t kKeyAltDown = 1 << 29;
inline constexpr std::int32_t kKeyWasDown = 1 << 30;
inline constexpr std::int32_t kKeyGoingUp = static_cast<std::int32_t>(0x80000000u);

// The distance of one wheel notch.
inline constexpr std::int32_t kWheelDelta = 120;

// Virtual-key codes the game reads.
namespace vk {
inline constexpr std::int32_t kBackspace = 8;
inline constexpr std::int32_t kTab = 9;
inline constexpr std::int32_t kReturn = 13;
inline constexpr std::int32_t kShift = 16;
inline constexpr std::int32_t kControl = 17;
inline constexpr std::int32_t kMenu = 18;  // Alt
inline constexpr std::int32_t kPause = 19;
inline constexpr std::int32_t kEscape = 27;
inline constexpr std::int32_t kSpace = 32;
inline constexpr std::int32_t kPageUp = 33;
inline constexpr std::int32_t kPageDown = 34;
inline constexpr std::int32_t kEnd = 35;
inline constexpr std::int32_t kHome = 36;
inline constexpr std::int32_t kLeft = 37;
inline constexpr std::int32_t kUp = 38;
inline constexpr std::int32_t kRight = 39;
inline constexpr std::int32_t kDown = 40;
inline constexpr std::int32_t kInsert = 45;
inline constexpr std::int32_t kDelete = 46;
inline constexpr std::int32_t kNumpad0 = 96;
inline constexpr std::int32_t kAdd = 107;       // keypad +
inline constexpr std::int32_t kSubtract = 109;  // keypad -
inline constexpr std::int32_t kF1 = 112;
inline constexpr std::int32_t kF11 = 122;
inline constexpr std::int32_t kF12 = 123;
inline constexpr std::int32_t kOemPlus = 187;   // the main keyboard's = or + key
inline constexpr std::int32_t kOemMinus = 189;  // the main keyboard's - key
inline constexpr std::int32_t kOem5 = 220;      // \ (US), ^ (German), § (Nordic)
}  // namespace vk

// The virtual key of an SDL key code; 0 for keys the game has no code for.
std::int32_t VirtualKeyFromSdlKeycode(std::int32_t keycode);

// Converts UTF-8 text to Windows-1252 bytes. Characters without a
// Windows-1252 form and malformed sequences are dropped.
std::string Utf8ToWindows1252(std::string_view utf8);
// Converts Windows-1252 text to UTF-8; the five bytes without a character
// in the code page become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace platform
