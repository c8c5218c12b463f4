/*
 * Small bridges between the widgets and the input, clock, sound and colour services; the readers
 * of the clock and the input device answer zero, the origin or false when it is absent, so callers
 * need no check of their own.
 */
#include "ui/widgets/widget_support.h"

#include "core/event.h"
#include "core/input.h"
#include "core/timer.h"
#include "shell/DirectDraw.h"
#include "shell/sound.h"
#include "ui/interface.h"

std::int32_t WidgetRawTicks() {
    if (GetInputServices().rawTickCount) return GetInputServices().rawTickCount();
    const CKVTimer* clock = GetClock();
    return clock != nullptr ? clock->GetRawTicks() : 0;
}

Point WidgetCursor() {
    CInput* input = GetInputDevice();
    return input != nullptr ? input->GetCursorPosition() : Point{0, 0};
}

bool WidgetLeftButtonHeld() {
    const CInput* input = GetInputDevice();
    return input != nullptr && input->IsLeftButtonDown();
}

void PlayWidgetSound(std::int32_t slot) { PlayEffectOnSoundDevice(slot); }

WidgetInput ReadWidgetInput(CKVEvent* event) {
    WidgetInput result;
    // The cast decides: an event of another kind, or a null one, leaves the default record with
    // input false.
    if (const auto* input = dynamic_cast<const CKVInputEvent*>(event)) {
        const CKVInputEventData& data = input->GetRecord();
        result = WidgetInput{true, data.x, data.y, data.code, data.extra};
    }
    return result;
}

void InterfaceColourCode(std::int32_t index, char (&code)[5]) {
    const char* digits = GetInterfaceColourCode(index);
    code[0] = '%';
    // Three characters are copied without a look for the end, so the table's code must have at
    // least three.
    for (int i = 0; i < 3; ++i) code[i + 1] = digits[i];
    code[4] = '\0';
}


namespace {

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameTextIgnoringCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (UpperCase(*a) != UpperCase(*b)) return false;
    // Both must have ended together: "AB" against "abc" stops with 'c' left over and differs.
    return *a == *b;
}

void UpperCaseText(char* text) {
    for (; text != nullptr && *text != '\0'; ++text) *text = UpperCase(*text);
}
