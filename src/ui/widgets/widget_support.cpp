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
    if (const auto* input = dynamic_cast<const CKVInputEvent*>(event)) {
        const CKVInputEventData& data = input->GetRecord();
        result = WidgetInput{true, data.x, data.y, data.code, data.extra};
    }
    return result;
}

void InterfaceColourCode(std::int32_t index, char (&code)[5]) {
    // The top three bits of each channel of the colour's screen pixel.
    const auto pixel = static_cast<std::uint32_t>(GetInterfaceColour(index));
    std::uint32_t red = 0, green = 0, blue = 0;
    if (GetPixelFormat() == kPixelFormat555) {
        red = (pixel >> 12) & 7;
        green = (pixel >> 7) & 7;
    } else {
        red = (pixel >> 13) & 7;
        green = (pixel >> 8) & 7;
    }
    blue = (pixel >> 2) & 7;
    code[0] = '%';
    code[1] = static_cast<char>('0' + red);
    code[2] = static_cast<char>('0' + green);
    code[3] = static_cast<char>('0' + blue);
    code[4] = '\0';
}

