// The front-end pages' benchmarks: the sample world's fonts and the
// interface style, and a 16-bit back buffer of the screen size with the
// 800 x 600 front-end area centred on it.
#pragma once

#include "fonts_setup.h"
#include "frontend/new_front_end.h"
#include "shell/backdrop.h"
#include "shell/DirectDraw.h"
#include "shell/shell_settings.h"
#include "ui/interface.h"

struct FrontEndScreenSetup : FontsSetup {
    FrontEndScreenSetup(std::int32_t width, std::int32_t height) {
        SetInterfaceStyle("sorvel");
        CVideo::GetBackBuffer()->Resize(16, width, height);
        ShellSettings& settings = GetShellSettings();
        settings.ScreenWidth = width;
        settings.ScreenHeight = height;
        settings.ScreenOffsetX = (width - 800) / 2;
        settings.ScreenOffsetY = (height - 600) / 2;
    }
    ~FrontEndScreenSetup() {
        FreeFrontEndImages();
        ReleaseBackdrop();
        SetInterfaceStyle("");
    }
};
