// The interface root. Stand-in until the interface is built: it loads the
// map cursors into the video device's cursor table, pointer pictures and
// palettes are found in the interface style's folders, it is asked for
// global events (which its open message windows see) and handed the input
// events (which go to the open windows, the minimap and the map), the text
// renderer's §Y and §W take their colours from its colour table (the
// built-in colours only; the style's colour file is not read yet), and its
// side bar is not built yet; its windows are those of ui/interface_window.h.
#pragma once

#include <cstdint>
#include <string>

#include "core/current_object.h"

class CKVEvent;
class CKVInputEvent;

// The 16 map cursors under "cursors\" of the interface style, in the order
// they are loaded: the select pointer is index 11 of the cursor table and
// the wait pointer 15 (index 0 copies the first picture).
inline constexpr std::int32_t kMapCursorCount = 16;
inline constexpr const char* kMapCursorFiles[kMapCursorCount] = {
    "cursor_attack_army",  "cursor_attack_navy",  "cursor_click",   "cursor_enterport",
    "cursor_explore_army", "cursor_explore_navy", "cursor_illegal", "cursor_load",
    "cursor_move_army",    "cursor_move_navy",    "cursor_select",  "cursor_unload",
    "cursor_send_colonist", "cursor_send_merchant", "cursor_wait",  "cursor_small"};
inline constexpr std::int32_t kSelectCursor = 11;
inline constexpr std::int32_t kWaitCursor = 15;

class CInterface : public CurrentObject<CInterface> {
public:
    CInterface() = default;
    virtual ~CInterface() = default;

    // Empties the cursor table and loads the 16 map cursors.
    void LoadCursors();
    // Loads the side-bar pictures for the screen size (none yet).
    void LoadSidebar();
    // Deletes every interface window (message boxes and message windows).
    void CloseAllWindows();

    // Offers the event to the open windows; answers 0, so the game object
    // list is asked next.
    virtual int HandleEvent(CKVEvent* event);
    // The mouse and key events of the input list: offered to the open
    // windows (a modal one takes every click and key), the minimap, then
    // the game map (the side bar is not built yet).
    virtual int HandleInput(CKVInputEvent* event);
};

// The interface root, or null while there is none.
CInterface* GetInterface();

// Sets the interface style (a folder under gfx\interface\); empty for none.
void SetInterfaceStyle(const char* name);
const char* GetInterfaceStyleName();
// "gfx\interface\<style>\<file>", or "gfx\empty.bmp" without a style.
std::string GetInterfaceImagePath(const char* file);
// "interface\<style>\<file>" (a palette name, under gfx\palettes\), or
// "palette_shield.bmp" without a style.
std::string GetInterfacePalettePath(const char* file);

// The 16-bit screen pixel of an entry of the interface colour table
// (0 "standard", 4 "info"); 0 for an entry the stand-in does not hold.
std::int32_t GetInterfaceColour(std::int32_t index);
