#include "ui/interface.h"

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
    for (std::int32_t i = 0; i < kMapCursorCount; ++i) {
        const std::string path =
            GetInterfaceImagePath((std::string("cursors\\") + kMapCursorFiles[i] + ".bmp").c_str());
        cursors_[static_cast<std::size_t>(kMapCursorFields[i])] = LoadCursorImage(path.c_str());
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

std::int32_t GetMapCursor(MapCursor cursor) {
    const CInterface* ui = GetInterface();
    return ui != nullptr ? ui->GetCursor(cursor) : 0;
}

void SetInterfaceStyle(const char* name) { g_style = name != nullptr ? name : "classic"; }

const char* GetInterfaceStyleName() { return g_style.empty() ? nullptr : g_style.c_str(); }

std::string GetInterfaceImagePath(const char* file) {
    if (g_style.empty()) return "gfx\\empty.bmp";
    return "gfx\\interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}

std::string GetInterfacePalettePath(const char* file) {
    if (g_style.empty()) return "palette_shield.bmp";
    return "interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}
