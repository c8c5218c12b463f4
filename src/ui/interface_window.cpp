/*
 * Keeps the interface's windows in one owning list, appended as they open, so the back is the
 * newest. Events walk it from the back until a window answers nonzero, and an answer of 1 deletes
 * that window. ForgetInterfaceWindow erases without deleting, for a window that is already being
 * destroyed.
 */
#include "ui/interface_window.h"

#include <algorithm>

#include "core/event.h"
#include "shell/display_list.h"
#include "ui/widgets/window.h"

namespace {

std::vector<CWindow*> g_windows;

}  // namespace

void OpenInterfaceWindow(CWindow* window) {
    if (window == nullptr || std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end()) return;
    g_windows.push_back(window);
    if (CDisplayList* list = CDisplayList::GetCurrent()) list->Add(window, kWindowDrawOrder, 1);
}

const std::vector<CWindow*>& GetInterfaceWindows() { return g_windows; }

void ForgetInterfaceWindow(CWindow* window) {
    const auto it = std::find(g_windows.begin(), g_windows.end(), window);
    if (it != g_windows.end()) g_windows.erase(it);
}

bool CloseInterfaceWindow(CWindow* window) {
    const auto it = std::find(g_windows.begin(), g_windows.end(), window);
    if (it == g_windows.end()) return false;
    // Erased before the delete, so a destructor that calls ForgetInterfaceWindow finds nothing
    // left to remove.
    g_windows.erase(it);
    delete window;
    return true;
}

void CloseInterfaceWindows() {
    while (!g_windows.empty()) CloseInterfaceWindow(g_windows.back());
}

int OfferEventToWindows(CKVEvent* event) {
    if (event == nullptr || g_windows.empty()) return 0;
    // Walk a copy: a window's answer may open or close windows.
    const std::vector<CWindow*> windows = g_windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        CWindow* window = *it;
        // An earlier window's answer may have deleted this one, so the copied pointer is looked up
        // in the live list before use.
        if (std::find(g_windows.begin(), g_windows.end(), window) == g_windows.end()) continue;
        const int answer = window->HandleEvent(event);
        if (answer == 1) {
            CloseInterfaceWindow(window);
            return 1;
        }
        if (answer != 0) return 1;
    }
    return 0;
}
