#include "ui/interface.h"

namespace {
std::string g_style;
}

void CInterface::LoadCursors() {}

CInterface* GetInterface() { return nullptr; }

void SetInterfaceStyle(const char* name) { g_style = name != nullptr ? name : ""; }

std::string GetInterfaceImagePath(const char* file) {
    if (g_style.empty()) return "gfx\\empty.bmp";
    return "gfx\\interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}
