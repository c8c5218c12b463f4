#include "ui/interface.h"

#include "shell/DirectDraw.h"
#include "ui/interface_resources.h"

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

void CInterface::CloseAllWindows() { CloseMessageBoxes(); }

int CInterface::HandleEvent(CKVEvent* /*event*/) { return 0; }

int CInterface::HandleInput(CKVInputEvent* /*event*/) { return 0; }

CInterface* GetInterface() { return CInterface::GetCurrent(); }

void SetInterfaceStyle(const char* name) { g_style = name != nullptr ? name : ""; }

const char* GetInterfaceStyleName() { return g_style.c_str(); }

std::string GetInterfaceImagePath(const char* file) {
    if (g_style.empty()) return "gfx\\empty.bmp";
    return "gfx\\interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}

std::string GetInterfacePalettePath(const char* file) {
    if (g_style.empty()) return "palette_shield.bmp";
    return "interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}
