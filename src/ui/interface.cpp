#include "ui/interface.h"

namespace {
std::string g_style;
}

void CInterface::LoadCursors() {}

int CInterface::HandleEvent(CKVEvent* /*event*/) { return 0; }

int CInterface::HandleInput(CKVInputEvent* /*event*/) { return 0; }

CInterface* GetInterface() { return CInterface::GetCurrent(); }

void SetInterfaceStyle(const char* name) { g_style = name != nullptr ? name : ""; }

std::string GetInterfaceImagePath(const char* file) {
    if (g_style.empty()) return "gfx\\empty.bmp";
    return "gfx\\interface\\" + g_style + "\\" + (file != nullptr ? file : "");
}
