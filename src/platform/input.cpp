/*
 * Turns SDL events into Windows-style messages and converts text between UTF-8 and Windows-1252.
 * TranslateSdlEvent is the hub: it takes one event, picks a message kind, has the helpers work out
 * key codes, flag bits and picture positions, and appends the result to the caller's queue. One
 * event may add no message, one or several. Nothing is kept between calls, but button and modifier
 * flags for mouse messages come from SDL's state at the moment of translation, not from the event.
 */
#include "platform/input.h"

#include <algorithm>
#include <array>

#include "platform/sdl_events.h"
#include "platform/window.h"

namespace platform {

namespace {

// Windows-1252 bytes 0x80 to 0x9F and the characters they stand for
// (0 where the code page has none).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The Windows-1252 byte of a character, or -1.
int Windows1252FromCodePoint(char32_t c) {
    // These two ranges have the same values in Unicode and Windows-1252. Characters U+0080 to
    // U+009F go on to the table, match nothing there and give -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    // The index is the distance from 0x80: the euro sign 0x20AC sits at 0 and gives 0x80, while
    // 0x0178 sits at 31 and gives 0x9F.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

// Keys whose key-down message Windows marks as extended.
bool IsExtendedKey(SDL_Keycode key) {
    // Both Enter keys share one virtual key, as do the left and right Ctrl and Alt keys, so this
    // mark is what tells them apart in a message.
    switch (key) {
        case SDLK_INSERT: case SDLK_DELETE: case SDLK_HOME: case SDLK_END:
        case SDLK_PAGEUP: case SDLK_PAGEDOWN: case SDLK_LEFT: case SDLK_RIGHT:
        case SDLK_UP: case SDLK_DOWN: case SDLK_RCTRL: case SDLK_RALT:
        case SDLK_KP_DIVIDE: case SDLK_KP_ENTER: case SDLK_NUMLOCKCLEAR:
        case SDLK_PRINTSCREEN:
            return true;
        default:
            return false;
    }
}

std::int32_t KeyFlags(const SDL_KeyboardEvent& key) {
    std::int32_t flags = 1;  // repeat count
    if (IsExtendedKey(key.keysym.sym)) flags |= kKeyExtended;
    if ((key.keysym.mod & KMOD_ALT) != 0) flags |= kKeyAltDown;
    // A release sets both bits, an auto-repeated press only kKeyWasDown, and a first press
    // neither.
    if (key.type == SDL_KEYUP) {
        flags |= kKeyWasDown | kKeyGoingUp;
    } else if (key.repeat != 0) {
        flags |= kKeyWasDown;
    }
    return flags;
}

// Keys that type a control character on Windows (Backspace, Tab, Enter,
// Esc); SDL's text input leaves them out.
std::int32_t ControlCharacterOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
        case SDLK_ESCAPE: return 27;
        default: return 0;
    }
}

std::int32_t ButtonFlags(std::uint8_t button, bool pressed) {
    // SDL's state may already be ahead of the event being translated, so the event's own button is
    // forced in on a press and out on a release. Releasing left while right is held therefore
    // reports right alone.
    std::uint32_t held = SDL_GetMouseState(nullptr, nullptr);
    // Button 0 means that no button changed, as for the wheel. It needs its own case because
    // SDL_BUTTON shifts by the button number less one.
    std::uint32_t mask = button != 0 ? SDL_BUTTON(button) : 0u;
    held = pressed ? (held | mask) : (held & ~mask);
    std::int32_t flags = 0;
    if (held & SDL_BUTTON_LMASK) flags |= kMkLeftButton;
    if (held & SDL_BUTTON_RMASK) flags |= kMkRightButton;
    if (held & SDL_BUTTON_MMASK) flags |= kMkMiddleButton;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) flags |= kMkShift;
    if (mod & KMOD_CTRL) flags |= kMkControl;
    return flags;
}

// A click always lies on the picture, as a click in a window's client
// area does; clicks on the bars around a scaled picture land on its edge.
Point ClickPosition(const Window& window, std::int32_t x, std::int32_t y) {
    Point p = window.WindowToPicture(x, y);
    // With a width of 800, an x of 805 becomes 799. The inner max keeps the upper bound from
    // falling below 0 for an empty picture, since std::clamp requires ordered bounds.
    p.x = std::clamp(p.x, 0, std::max(0, window.PictureWidth() - 1));
    p.y = std::clamp(p.y, 0, std::max(0, window.PictureHeight() - 1));
    return p;
}

}  // namespace

std::int32_t VirtualKeyFromSdlKeycode(std::int32_t keycode) {
    // SDL names letter keys by their lowercase character, Windows by the uppercase one: 'a' (97)
    // becomes 65. The result is 0 for a key with no mapping.
    if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
    if (keycode >= '0' && keycode <= '9') return keycode;
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return vk::kF1 + (keycode - SDLK_F1);
    // SDL's codes for F13 to F24 do not follow on from F12, so they need a range of their own.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return vk::kF1 + 12 + (keycode - SDLK_F13);
    // SDL places keypad 0 after keypad 9, so only 1 to 9 can be computed here; 0 is handled in the
    // switch.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
        return vk::kNumpad0 + 1 + (keycode - SDLK_KP_1);
    switch (keycode) {
        case SDLK_BACKSPACE: return vk::kBackspace;
        case SDLK_TAB: return vk::kTab;
        case SDLK_RETURN: case SDLK_KP_ENTER: return vk::kReturn;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::kShift;
        case SDLK_LCTRL: case SDLK_RCTRL: return vk::kControl;
        case SDLK_LALT: case SDLK_RALT: return vk::kMenu;
        case SDLK_PAUSE: return vk::kPause;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_ESCAPE: return vk::kEscape;
        case SDLK_SPACE: return vk::kSpace;
        case SDLK_PAGEUP: return vk::kPageUp;
        case SDLK_PAGEDOWN: return vk::kPageDown;
        case SDLK_END: return vk::kEnd;
        case SDLK_HOME: return vk::kHome;
        case SDLK_LEFT: return vk::kLeft;
        case SDLK_UP: return vk::kUp;
        case SDLK_RIGHT: return vk::kRight;
        case SDLK_DOWN: return vk::kDown;
        case SDLK_PRINTSCREEN: return 44;
        case SDLK_INSERT: return vk::kInsert;
        case SDLK_DELETE: return vk::kDelete;
        case SDLK_LGUI: return 91;
        case SDLK_RGUI: return 92;
        case SDLK_APPLICATION: return 93;
        case SDLK_KP_0: return vk::kNumpad0;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return vk::kAdd;
        case SDLK_KP_MINUS: return vk::kSubtract;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        case SDLK_NUMLOCKCLEAR: return 144;
        case SDLK_SCROLLLOCK: return 145;
        case ';': return 186;
        // SDL keycodes follow the keyboard layout, so one virtual key can arrive under different
        // characters. The paired cases here and below cover that.
        case '=': case '+': return vk::kOemPlus;
        case ',': return 188;
        case '-': return vk::kOemMinus;
        case '.': return 190;
        case '/': case '#': return 191;
        case '`': return 192;
        case '[': return 219;
        case '\\': case '^': case 0xA7: return vk::kOem5;  // 0xA7: the '§' key
        case ']': return 221;
        case '\'': return 222;
        case '<': return 226;
        default: return 0;
    }
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    // Each character kept takes one byte, so the output never outgrows the input.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // The high bits of the lead byte give the sequence length. A continuation byte, or 0xF8
        // and above, gives 0.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                   : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            ++i;  // a stray or cut-off byte
            continue;
        }
        // The shifted mask strips the length bits: 0x1F, 0x0F or 0x07 for two, three or four
        // bytes. For E2 82 AC, c goes 0x2, 0x82, 0x20AC, which ends up as byte 0x80.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is skipped, so good text right after it survives: E2 followed by
            // "AB" still yields "AB".
            ++i;
            continue;
        }
        // The smallest character each length may encode, indexed by length. A longer form than
        // needed is dropped: C0 80 decodes to 0, below 0x80.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Advancing before the checks skips a rejected sequence whole, and keeps the loop moving
        // when it continues.
        i += length;
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
        int byte = Windows1252FromCodePoint(c);
        // Characters outside the code page vanish with no substitute.
        if (byte >= 0) out.push_back(static_cast<char>(byte));
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char byte : text) {
        auto b = static_cast<unsigned char>(byte);
        char32_t c = b;
        // A byte with no character becomes U+FFFD, which Utf8ToWindows1252 drops, so such bytes do
        // not survive a round trip.
        if (b >= 0x80 && b < 0xA0)
            c = kHighControls[b - 0x80] != 0 ? kHighControls[b - 0x80] : 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // 0xE9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes are the longest form needed, as the table values and U+FFFD all lie
            // below 0x10000.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void TranslateSdlEvent(const SDL_Event& event, const Window& window,
                       std::deque<WindowMessage>& out) {
    WindowMessage m;
    switch (event.type) {
        case SDL_QUIT:
            m.kind = MessageKind::Quit;
            out.push_back(m);
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: m.kind = MessageKind::Activate; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: m.kind = MessageKind::Deactivate; break;
                case SDL_WINDOWEVENT_MOVED: m.kind = MessageKind::Moved; break;
                // SDL can also send SDL_QUIT when the last window closes, so one close may queue
                // Quit twice.
                case SDL_WINDOWEVENT_CLOSE: m.kind = MessageKind::Quit; break;
                default: return;
            }
            out.push_back(m);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            m.code = VirtualKeyFromSdlKeycode(event.key.keysym.sym);
            // Keys without a virtual key are dropped here, though text they type still arrives
            // through SDL_TEXTINPUT.
            if (m.code == 0) return;
            m.keyFlags = KeyFlags(event.key);
            m.kind = event.type == SDL_KEYDOWN ? MessageKind::KeyDown : MessageKind::KeyUp;
            out.push_back(m);
            // The character follows its key-down directly in the queue and reuses m, so it carries
            // the same key flags. Auto-repeat yields a further character each time, and holding
            // Ctrl or Alt yields none.
            if (event.type == SDL_KEYDOWN && (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
                if (std::int32_t c = ControlCharacterOf(event.key.keysym.sym)) {
                    m.kind = MessageKind::Char;
                    m.code = c;
                    out.push_back(m);
                }
            }
            return;
        }
        case SDL_TEXTINPUT: {
            // Characters above 127 travel as signed bytes, as the game's
            // character messages always have.
            for (char c : Utf8ToWindows1252(event.text.text)) {
                m.kind = MessageKind::Char;
                // Byte 0xE9 is sent as -23.
                m.code = static_cast<signed char>(c);
                // A text event carries no key state, so only the repeat count of 1 is set.
                m.keyFlags = 1;
                out.push_back(m);
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Successive quick presses alternate: clicks 1 and 3 are plain presses, 2 and 4 double
            // clicks. Only the left button has a double-click message.
            if (b.button == SDL_BUTTON_LEFT) {
                // The second press of a double click is the double click.
                m.kind = !down ? MessageKind::LeftButtonUp
                         : (b.clicks >= 2 && b.clicks % 2 == 0) ? MessageKind::LeftDoubleClick
                                                                : MessageKind::LeftButtonDown;
            } else if (b.button == SDL_BUTTON_RIGHT) {
                m.kind = down ? MessageKind::RightButtonDown : MessageKind::RightButtonUp;
            } else {
                // Other buttons send no message of their own, but a held middle button still shows
                // in the flags of other mouse messages.
                return;
            }
            m.buttonFlags = ButtonFlags(b.button, down);
            Point p = ClickPosition(window, b.x, b.y);
            m.x = p.x;
            m.y = p.y;
            out.push_back(m);
            return;
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& w = event.wheel;
            float turned = w.preciseY;
            // SDL negates the amounts when the system scrolls in the flipped direction; this
            // restores the usual sign.
            if (w.direction == SDL_MOUSEWHEEL_FLIPPED) turned = -turned;
            // Whole and part notches, as a wheel reports them to Windows.
            if (!(turned > -10000.0f && turned < 10000.0f)) return;
            // The range check above keeps the product within what the cast can hold, and being
            // written as a negation it also turns away NaN. The cast cuts toward zero.
            m.wheelDelta = static_cast<std::int32_t>(turned * kWheelDelta);
            // A turn too small to make one unit is dropped, not saved up for the next event.
            if (m.wheelDelta == 0) return;
            m.kind = MessageKind::Wheel;
            m.buttonFlags = ButtonFlags(0, false);
            // As in Windows, wheel positions are relative to the screen, while clicks are relative
            // to the picture. They are also not clamped, so they may lie outside the picture.
            Point origin = window.ClientOrigin();
            Point p = window.WindowToPicture(w.mouseX, w.mouseY);
            m.x = origin.x + p.x;
            m.y = origin.y + p.y;
            out.push_back(m);
            return;
        }
        default:
            return;
    }
}

}  // namespace platform
