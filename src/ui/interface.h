// The interface root. Stand-in until the interface is built: it loads the
// map cursors into the video device's cursor table, pointer pictures and
// palettes are found in the interface style's folders, it is asked for
// global events (which its open message windows see) and handed the input
// events (which go to the open windows, the minimap and the map), the text
// renderer's \xA7Y and \xA7W take their colours from the interface colours
// (ui/interface_colours.h), and its side bar is not built yet; its windows
// are those of ui/interface_window.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/current_object.h"
#include "ui/interface_colours.h"

class CKVEvent;
class CKVInputEvent;

// The root's 16 cursor fields, in the order the map input numbers them.
enum MapCursor : std::int32_t {
    kCursorAttackArmy,
    kCursorAttackNavy,
    kCursorClick,
    kCursorEnterPort,
    kCursorExploreArmy,
    kCursorExploreNavy,
    kCursorIllegal,
    kCursorLoad,
    kCursorMoveArmy,
    kCursorMoveNavy,
    kCursorSelect,
    kCursorSendColonist,
    kCursorSendMerchant,
    kCursorUnload,
    kCursorWait,
    kCursorSmall,
};

// The 16 map cursors under "cursors\" of the interface style, in the order
// they are loaded, with the field each fills (index 0 of the cursor table
// copies the first picture, so the n-th file loaded is index n).
inline constexpr std::int32_t kMapCursorCount = 16;
inline constexpr const char* kMapCursorFiles[kMapCursorCount] = {
    "cursor_attack_army",  "cursor_attack_navy",  "cursor_click",   "cursor_enterport",
    "cursor_explore_army", "cursor_explore_navy", "cursor_illegal", "cursor_load",
    "cursor_move_army",    "cursor_move_navy",    "cursor_select",  "cursor_unload",
    "cursor_send_colonist", "cursor_send_merchant", "cursor_wait",  "cursor_small"};
inline constexpr MapCursor kMapCursorFields[kMapCursorCount] = {
    kCursorAttackArmy, kCursorAttackNavy, kCursorClick,        kCursorEnterPort,
    kCursorExploreArmy, kCursorExploreNavy, kCursorIllegal,    kCursorLoad,
    kCursorMoveArmy,   kCursorMoveNavy,   kCursorSelect,       kCursorUnload,
    kCursorSendColonist, kCursorSendMerchant, kCursorWait,     kCursorSmall};

class CInterface : public CurrentObject<CInterface> {
public:
    CInterface() = default;
    virtual ~CInterface() = default;

    // Empties the cursor table and loads the 16 map cursors, each into its
    // field.
    void LoadCursors();
    // The cursor-table index of a map cursor (0 before LoadCursors).
    std::int32_t GetCursor(MapCursor cursor) const { return cursors_[static_cast<std::size_t>(cursor)]; }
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

private:
    std::array<std::int32_t, kMapCursorCount> cursors_{};
};

// The interface root, or null while there is none.
CInterface* GetInterface();
// The cursor-table index of the root's map cursor; 0 without a root.
std::int32_t GetMapCursor(MapCursor cursor);

// Sets the interface style (a folder under gfx\interface\); null sets
// "classic", an empty name none.
void SetInterfaceStyle(const char* name);
// The style's name; null when none is set.
const char* GetInterfaceStyleName();
// "gfx\interface\<style>\<file>", or "gfx\empty.bmp" without a style.
std::string GetInterfaceImagePath(const char* file);
// "interface\<style>\<file>" (a palette name, under gfx\palettes\), or
// "palette_shield.bmp" without a style.
std::string GetInterfacePalettePath(const char* file);
