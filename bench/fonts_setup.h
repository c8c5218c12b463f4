// The shell's part of the benchmarks that draw text: the sample world as the
// data root, the default settings, a 16-bit 565 screen format, the picture
// cache and the six fonts (loaded: false when the sample world lacks them).
#pragma once

#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"

struct FontsSetup {
    FontsSetup() {
        platform::SetDataRoot(VASTMERE_SAMPLE_WORLD);
        ResetShellSettings();
        SetPixelFormat(kPixelFormat565);
        CreateImageCache();
        loaded = LoadFonts();
    }
    ~FontsSetup() {
        DestroyFonts();
        ClearImageCache();
    }
    FontsSetup(const FontsSetup&) = delete;
    FontsSetup& operator=(const FontsSetup&) = delete;

    bool loaded = false;
};
