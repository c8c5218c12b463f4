// The entries of the interface colour table the widgets draw with, and the
// small helpers they share: the raw clock tick, the cursor, the left
// button and the click sound.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "ui/interface_colours.h"

class CKVEvent;

inline constexpr std::int32_t kColourShadow = 6;
inline constexpr std::int32_t kColourDropdown = 7;
inline constexpr std::int32_t kColourAlert = 8;
inline constexpr std::int32_t kColourWindowTranslucent = 60;
inline constexpr std::int32_t kColourWindowAndValue = 61;

// The clock's raw tick count (15 ms ticks); 0 without a clock.
std::int32_t WidgetRawTicks();
// The cursor's position on the screen, clamped to the back buffer.
Point WidgetCursor();
// Whether the left mouse button is held (kept by the window procedure).
bool WidgetLeftButtonHeld();
// Plays a sound slot once, centred, at the master volume.
void PlayWidgetSound(std::int32_t slot);
// The text's colour escape code for an interface colour: "%" and the
// colour's three-digit code.
void InterfaceColourCode(std::int32_t index, char (&code)[5]);

// What the widgets read of an input event: its position, key code and
// extra word (the wheel's value). `input` is false for other events (the
// clock's ticks), whose fields are 0.
struct WidgetInput {
    bool input = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t code = 0;
    std::int32_t extra = 0;
};
WidgetInput ReadWidgetInput(CKVEvent* event);

// Letter case of the plain Latin letters, as the interface compares and
// shows texts: two texts equal but for case, and a text turned to upper
// case in place.
bool SameTextIgnoringCase(const char* a, const char* b);
void UpperCaseText(char* text);
