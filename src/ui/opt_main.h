// The game menu the player opens during a game (the options button of the
// main interface): a picture with six buttons to save, load, change the
// game options, read the hints, quit and go back. It holds a single-player
// game's clock while it is open. Saving and loading are not done here: the
// menu stores the chosen path in the running game and raises its save or
// load request, which the main loop carries out after the frame.
//
// One menu at a time: OpenOptionsMenu makes it and owns it; an answer of 1
// to an event (the menu is closing) deletes it (OfferToOptionsMenu).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/current_object.h"
#include "core/game_date.h"
#include "platform/geometry.h"
#include "shell/display_list.h"
#include "ui/widgets/inputable.h"

class CFileDialog;
class CGameConfig;
class CKVBtn;
class CKVEvent;
class CSprite;

class COptMain : public CDrawable, public CInputable, public CurrentObject<COptMain> {
public:
    // The buttons, in the order they are offered events.
    enum Button : std::int32_t { kLoad = 0, kSave, kOptions, kHints, kQuit, kBack, kButtonCount };
    static constexpr std::int32_t kDrawOrder = 8999;
    // The name box of the file browser holds at most this many characters.
    static constexpr std::size_t kMaxSaveName = 128;

    // Centres the picture on the screen, builds the buttons (save and load
    // disabled in a tutorial, load in a session of more than one player),
    // enters the display list and, unless more than one player shares the
    // session, stops the clock.
    COptMain();
    // Leaves the display list; in single player lets the clock run again
    // unless something else holds it (the front end, a held or ended game,
    // the pause handler).
    ~COptMain() override;

    // Asked first for every event to the global identity; an answer other
    // than 0 ends the delivery, and 1 asks that the menu be deleted.
    int HandleEvent(CKVEvent* event) override;
    int HandleInput(CKVEvent* event) override { return HandleEvent(event); }
    int Draw(std::int32_t pass) override;
    // Strictly inside the picture.
    bool ContainsPoint(std::int32_t x, std::int32_t y) const;

    CSprite* GetBackground() const { return background_.get(); }
    CKVBtn* GetButton(Button which) const { return buttons_[which].get(); }
    CFileDialog* GetFileDialog() const { return fileDialog_.get(); }
    CGameConfig* GetConfigDialog() const { return config_.get(); }
    bool IsSaveDialogOpen() const { return saveOpen_; }
    bool IsLoadDialogOpen() const { return loadOpen_; }
    bool IsClosing() const { return closing_; }

    // "<country>_<year>_<month>_<day>" as the save dialog offers it: the
    // year padded with blanks to four, the localised month's name and the
    // two-digit day; characters a file name must not hold become "_" and
    // the name is cut to 128 characters.
    static std::string MakeDefaultSaveName(const char* countryName, const GameDate& date);

private:
    void PlaceButtons();
    int OnClick(Button which, int answer);
    int FinishSave(int answer);
    int FinishLoad(int answer);

    std::unique_ptr<CSprite> background_;
    std::unique_ptr<CKVBtn> buttons_[kButtonCount];
    bool saveOpen_ = false;
    bool loadOpen_ = false;
    bool configOpen_ = false;
    bool closing_ = false;
    bool holdsClock_ = false;
    std::unique_ptr<CFileDialog> fileDialog_;
    std::unique_ptr<CGameConfig> config_;
};

// The options menu while it is open, else null.
inline COptMain* GetOptionsMenu() { return COptMain::GetCurrent(); }
// The top-left corner of the open (or last) menu's picture, where the
// dialogs over it are placed.
Point GetOptionsMenuOrigin();

// Makes the menu (the player's options button); the open one when there is
// one already.
COptMain* OpenOptionsMenu();
// Deletes the menu when OpenOptionsMenu made it.
void CloseOptionsMenu();
// Offers the event to the open menu; an answer of 1 deletes a menu that
// OpenOptionsMenu made. 0 without a menu.
int OfferToOptionsMenu(CKVEvent* event);

