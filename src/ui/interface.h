// The interface root: the one screen root of the program, from start-up to
// shutdown. It owns the open windows, the main-interface buttons, the
// side-bar pictures and the 16 map cursors, keeps the extra input
// receivers, sits in the global event chain and is the only receiver of
// input events, which it offers to the parts of the screen in a fixed
// order; it draws the side bar and message log (order 2000), the interface
// buttons (2200) and the windows (2500). Parts of the screen that other
// modules own (the console, the go-to box, the right-click menu, the chat
// box, the message log, the pause buttons) are reached through its input
// slots; the minimap, the game map, the options menu and the front end
// through their own current objects unless a slot is set.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/current_object.h"
#include "shell/sprite.h"
#include "ui/interface_colours.h"
#include "ui/widgets/inputable.h"

class CKVEvent;
class CKVInputEvent;
class CInterfaceButtonSet;
class CKVInterfaceBaseBtn;
class CShowDots;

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

// The parts of the screen the root offers input to, by slot.
enum class InterfaceSlot : std::int32_t {
    kConsole,
    kOptionsMenu,
    kGotoBox,
    kRightClickMenu,
    kPauseButton,
    kPauseAlternate,
    kChatBox,
    kMessageLog,
    kMiniMap,
    kGameMap,
    kFrontEnd,
    kCount,
};

// The display-list orders and passes the root draws at.
inline constexpr std::int32_t kSidebarDrawOrder = 2000;
inline constexpr std::int32_t kInterfaceButtonDrawOrder = 2200;
inline constexpr std::int32_t kWindowListDrawOrder = 2500;
inline constexpr std::int32_t kSidebarPass = 0;
inline constexpr std::int32_t kInterfaceButtonPass = 4;
inline constexpr std::int32_t kWindowListPass = 2;
// The y of the side-bar bottom picture.
inline constexpr std::int32_t kSidebarBottomY = 447;

class CInterface : public CDrawable, public CurrentObject<CInterface> {
public:
    // Loads the side bar and the cursors and enters the display list three
    // times (side bar, interface buttons, windows).
    CInterface();
    ~CInterface() override;
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;

    // Empties the cursor table and loads the 16 map cursors, each into its
    // field.
    void LoadCursors();
    // The cursor-table index of a map cursor (0 before LoadCursors).
    std::int32_t GetCursor(MapCursor cursor) const { return cursors_[static_cast<std::size_t>(cursor)]; }
    // Loads the side-bar header and bottom for the screen size: the "_hr"
    // pictures when the back buffer is wider than 800 and taller than 600.
    void LoadSidebar();
    CSprite* GetSidebarHeader() const { return sidebarHeader_.get(); }
    CSprite* GetSidebarBottom() const { return sidebarBottom_.get(); }

    // The global event chain's visit: see interface.cpp. 0 lets the event
    // go on down the chain.
    int HandleEvent(CKVEvent* event) override;
    // Every input event: offered to the parts of the screen in their order.
    virtual int HandleInput(CKVInputEvent* event);
    // Pass 0 the side bar, pass 4 the interface buttons, pass 2 the
    // windows; while the front end is shown only the windows, in every
    // pass.
    int Draw(std::int32_t pass) override;

    // The window list: the last window is on top, offered events first.
    // AddWindow hands the window over (the list deletes it when it answers
    // 1 or the windows are closed); RemoveWindow takes it out without
    // deleting it.
    void AddWindow(CDrawable* window);
    bool RemoveWindow(CDrawable* window);
    // Deletes every window and empties the list.
    void CloseAllWindows();
    // Offers the event to the windows from the topmost: an answer of 1
    // deletes that window, 2 brings it to the top; a modal message window
    // takes every click and key. 3 when a window took it, else 0.
    int OfferToWindows(CKVEvent* event);
    // Whether a modal message window is open: it takes every click and key,
    // and nothing under it is described.
    bool HasModalWindow() const;
    // Whether the topmost window under the point is a modal box.
    bool IsModalWindowAt(std::int32_t x, std::int32_t y);
    CWindowList& GetWindows() { return windows_; }
    // The roll-over texts of the topmost window holding the point (edges
    // included); null when no window holds it.
    const char* GetWindowRollOverText(std::int32_t x, std::int32_t y);
    const char* GetWindowRollOverDescription(std::int32_t x, std::int32_t y);

    // The main-interface buttons, in the order they were made (each button
    // adds itself; the player's button set owns them).
    void AddInterfaceButton(CKVInterfaceBaseBtn* button);
    void RemoveInterfaceButton(CKVInterfaceBaseBtn* button);
    const std::vector<CKVInterfaceBaseBtn*>& GetInterfaceButtons() const { return buttons_; }
    // The id of the first interface button whose picture holds the point;
    // -1 when none.
    std::int32_t GetInterfaceButtonAt(std::int32_t x, std::int32_t y);

    // Extra input receivers (not owned), asked in the order added.
    void AddInputReceiver(CInputable* receiver);
    void RemoveInputReceiver(CInputable* receiver);

    // Offers input to the open chat box; 3 when it closed.
    int HandleChatInput(CKVInputEvent* event);

    // A part of the screen in a slot (not owned); null clears the slot so
    // that its default answers again.
    void SetSlot(InterfaceSlot slot, CInputable* part);
    // What the slot offers input to now: the slot's part, else the
    // default (the options menu, minimap, game map and front end while
    // they exist; the pause buttons of the player's button set); null when
    // nothing.
    CInputable* GetSlot(InterfaceSlot slot);
    // The player's button set, whose pause buttons the root asks.
    void SetPlayerButtons(CInterfaceButtonSet* set) { playerButtons_ = set; }
    CInterfaceButtonSet* GetPlayerButtons() const { return playerButtons_; }
    // The player's map dots: the root owns them.
    void SetMapDots(std::unique_ptr<CShowDots> dots);
    CShowDots* GetMapDots() const { return dots_.get(); }

private:
    int OfferToButtons(CKVEvent* event);
    int OfferToReceivers(CKVEvent* event, bool& stop);
    int HandleSpeedKeys(CKVInputEvent* event);
    void DrawWaitingForPlayers();

    CWindowList windows_;
    std::vector<CKVInterfaceBaseBtn*> buttons_;
    std::vector<CInputable*> receivers_;
    std::unique_ptr<CShowDots> dots_;
    std::unique_ptr<CSprite> sidebarHeader_;
    std::unique_ptr<CSprite> sidebarBottom_;
    std::array<std::int32_t, kMapCursorCount> cursors_{};
    std::array<CInputable*, static_cast<std::size_t>(InterfaceSlot::kCount)> slots_{};
    CInterfaceButtonSet* playerButtons_ = nullptr;
};

// Whether the point lies under a window drawn this frame: on the screen
// and in no free span of its row (or its row has none). Off the screen
// never.
bool IsPointUnderWindow(std::int32_t x, std::int32_t y);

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

// Keeps the style's picture of that file (a name under the style's folder)
// loaded until the style changes or is unset, so that widgets made and
// deleted often (every list box's scroll bar) find it in the picture cache
// instead of reading it again. Nothing is kept without a style.
void HoldInterfacePicture(const char* file);
// Lets go of every kept picture (the style changes; shutdown, before the
// picture cache goes).
void ReleaseInterfacePictures();
// How many pictures are kept.
std::int32_t CountHeldInterfacePictures();
