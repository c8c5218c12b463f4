// The interface test fixture: what a widget, window or front-end page test
// needs to draw and to take input without a display.
//
// Derive a fixture from test::InterfaceTest (or use it with TEST_F). Each
// test gets:
//   - the engine's clean state (EngineStateTest: no clock, non-interactive
//     dialog) and a copy of the sample world as the data root, with the
//     interface style "sorvel", its text-button pieces and window frames,
//     the game's six fonts and the picture cache;
//   - a 16-bit 565 back buffer, 640 x 480 and black until Screen() sets
//     another size or colour;
//   - a manual raw-tick clock: Ticks(n) moves it on, Now() reads it;
//   - the input device with a cursor the test places (MoveCursor) and the
//     left button's held flag (HoldLeft);
//   - input events with the game's types and key codes: Offer() hands one
//     to any object, and Down/Up/Click/Key/Tick/Wheel are the usual
//     gestures (they move the cursor and the held flag as a player would);
//   - a text database that answers the keys the test sets (SetText; other
//     keys answer themselves);
//   - the recording audio back end with the game's sound device on it.
// Golden pixels are compared on small rectangles (RectPixels16 of
// support/pixels.h) so that a test pins down only what it is about.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/input.h"
#include "core/kv_object.h"
#include "shell/imagebase.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/pixels.h"
#include "support/recording_audio.h"

class CFont;
struct WindowFrameSet;

namespace test {

class InterfaceTest : public EngineStateTest {
protected:
    InterfaceTest();
    ~InterfaceTest() override;

public:
    // The back buffer at a size, filled with a colour.
    static void Screen(int width, int height, std::uint16_t fill = 0);
    static CImage& Back();

    // The manual raw-tick clock.
    static void Ticks(std::int32_t n);
    static std::int32_t Now();

    static void MoveCursor(std::int32_t x, std::int32_t y);
    static void HoldLeft(bool held);

    // An input event of the type with the cursor's position (and key code
    // and extra word).
    static std::unique_ptr<CKVInputEvent> Input(std::uint16_t type, std::int32_t x, std::int32_t y,
                                                std::int32_t code = 0, std::int32_t extra = 0);
    static int Offer(CKVObj& target, std::uint16_t type, std::int32_t x, std::int32_t y,
                     std::int32_t code = 0, std::int32_t extra = 0);
    // A left-button down at the point (the cursor moves there and the
    // button is held), a left-button up (the button is let go), and both.
    static int Down(CKVObj& target, std::int32_t x, std::int32_t y);
    static int Up(CKVObj& target, std::int32_t x, std::int32_t y);
    static int Click(CKVObj& target, std::int32_t x, std::int32_t y);
    // A key-up of the code with the cursor where it is.
    static int Key(CKVObj& target, std::int32_t code);
    // The wheel turned at the point; value = minus the notches (away from
    // the user is -1).
    static int Wheel(CKVObj& target, std::int32_t x, std::int32_t y, std::int32_t value);
    // The per-frame tick (_CKVEVT_TIMER_TICK_LOOP_).
    static int Tick(CKVObj& target);

    static void SetText(const char* key, const char* text);
    static CFont* Font(const char* file);
    // The frame sets of the style: 0 the 16-pixel set, 1 the 8-pixel set,
    // 2 the 8-pixel top set.
    WindowFrameSet* Frames(int which) const { return frames_[which]; }

protected:
    DataFolder data;
    RecordingAudio audio;

private:
    WindowFrameSet* frames_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace test
