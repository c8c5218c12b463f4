#include "ui/interface.h"

#include <iterator>

#include "core/input.h"
#include "shell/DirectDraw.h"
#include "ui/interface_resources.h"
#include "ui/interface_window.h"
#include "world/GameMapBase.h"
#include "world/minimap.h"

namespace {
std::string g_style;
}

void CInterface::LoadCursors() {
    FreeCursorImages();
    for (const char* file : kMapCursorFiles) {
        const std::string path = GetInterfaceImagePath((std::string("cursors\\") + file + ".bmp").c_str());
        LoadCursorImage(path.c_str());
    }
}

void CInterface::LoadSidebar() {}

void CInterface::CloseAllWindows() {
    CloseMessageBoxes();
    CloseInterfaceWindows();
}

int CInterface::HandleEvent(CKVEvent* event) {
    // The open windows see every event (a window may answer on the clock's
    // tick); the chain goes on past the interface all the same.
    OfferEventToWindows(event);
    return 0;
}

int CInterface::HandleInput(CKVInputEvent* event) {
    // The open windows first (a modal one takes every click and key), then
    // the minimap (an answer other than 0 ends the offering), the game map
    // last.
    if (OfferEventToWindows(event) != 0) return 1;
    if (CMiniMap* minimap = GetMiniMap(); minimap != nullptr && minimap->HandleEvent(event) != 0) return 1;
    if (CGameMap* map = GetGameMap()) map->HandleInput(event);
    return 0;
}

CInterface* GetInterface() { return CInterface::GetCurrent(); }

void SetInterfaceStyle(const char* name) { g_style = name != nullptr ? name : ""; }

const char* GetInterfaceStyleName() { return g_style.c_str(); }

std::string GetInterfaceImagePath(const char* file) {
    if (g_style.empty()) return "gfx\\empty.bmp";
    return "gfx\\interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}

std::int32_t GetInterfaceColour(std::int32_t index) {
    // The built-in colours of the first text entries: standard,
    // highlighted, disabled, chosen and info.
    struct Rgb {
        std::int32_t red, green, blue;
    };
    static constexpr Rgb kDefaults[] = {
        {248, 206, 38}, {240, 217, 25}, {128, 128, 128}, {255, 255, 255}, {255, 255, 255}};
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(kDefaults))) return 0;
    const Rgb& c = kDefaults[index];
    return PixelFromRGB(c.red, c.green, c.blue);
}

std::string GetInterfacePalettePath(const char* file) {
    if (g_style.empty()) return "palette_shield.bmp";
    return "interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}
