// The message windows, all framed windows in the interface root's window
// list (ui/interface.h), which they enter when made and leave when deleted;
// the list deletes them when they close. Made while there is no root, a
// window belongs to its maker:
//
// CMessageBox: a plain box with a wrapped text and an OK button; it closes
// on OK or after its time-out.
//
// CNiceMsgBoxBase: the message window of the game's messages, proposals and
// events, 320 pixels wide, with the country's banner and shields drawn into
// its frame, an optional title picture and eight text boxes filled from one
// ";"-separated text. CNiceMsgBoxBasePause holds a single-player game
// paused while it is open when its message type asks for it.
//
// CInterfaceWindow: a message window with its own buttons, which asks its
// subclass whether each button is disabled, what its roll-over text is and
// what a click on it does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/window.h"

class CFont;
class CKVBtn;
class CKVOKButton;
class CNewListBox;
class CPlayerInfoTimer;
class CSprite;

class CMessageBox : public CWindow {
public:
    // The time-out of the first form, in seconds of 70 raw clock ticks.
    static constexpr std::int32_t kDefaultTimeout = 666;
    // A text; a window as small as the text when it fits one line.
    explicit CMessageBox(const char* text);
    // A text under a title, closing after the time-out (seconds).
    CMessageBox(const char* text, const char* title, std::int32_t timeout);
    ~CMessageBox() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    CKVOKButton& GetOK() const { return *ok_; }
    CPlayerInfoTimer& GetTimer() const { return *timer_; }
    // What the box says.
    const std::string& GetText() const { return text_; }

private:
    void Fill(const char* text, const char* title, bool oneLineForm, std::int32_t timeout);
    // The OK button in the background's coordinates (for drawing) or on
    // the screen (for its hit test).
    void PlaceOK(bool inBackground);

    std::string text_;
    std::unique_ptr<CKVOKButton> ok_;
    std::unique_ptr<CPlayerInfoTimer> timer_;
};

class CNiceMsgBoxBase : public CWindow {
public:
    static constexpr std::int32_t kTextBoxCount = 8;
    static constexpr std::int32_t kWidth = 320;
    // The longest piece of text a box takes (longer ones are cut).
    static constexpr std::size_t kMaxPieceLength = 511;

    // Builds the text boxes and enters the interface's window list, which
    // deletes the window when it closes.
    explicit CNiceMsgBoxBase(std::int32_t country);
    // Leaves the window list.
    ~CNiceMsgBoxBase() override;

    // Creates the window at its height and draws the title picture, the
    // banner and shields and the text boxes into it.
    virtual void Build();

    // Piece j of the ";"-separated text goes to text box j (0 to 6);
    // pieces 3 and 5 are shown in upper case.
    void FillTextBoxes(const char* text);
    // The country's banner and shields drawn into the frame (none for 0).
    void SetShields(std::int32_t country);

    // A modal window takes every click and key offered to the window list
    // while it is open.
    bool IsModal() const { return modal_; }
    void SetModal(bool modal) { modal_ = modal; }

    CNewListBox& GetTextBox(std::int32_t index) const { return *textBoxes_[static_cast<std::size_t>(index)]; }
    void SetCategory(const char* category);
    const char* GetCategory() const { return category_; }
    void SetTitlePicture(const char* fileName) { titlePicture_ = fileName != nullptr ? fileName : ""; }
    std::int32_t GetCountry() const { return country_; }
    CSprite* GetShield() const { return shield_.get(); }
    CSprite* GetSmallShield() const { return smallShield_.get(); }
    CSprite* GetBanner() const { return banner_.get(); }

private:
    std::string titlePicture_;
    std::unique_ptr<CSprite> smallShield_;
    std::unique_ptr<CSprite> shield_;
    std::unique_ptr<CSprite> banner_;
    std::int32_t country_ = 0;
    std::array<std::unique_ptr<CNewListBox>, kTextBoxCount> textBoxes_;
    char category_[4] = {'d', 'i', 'p', '\0'};
    bool modal_ = false;
};

// A message window that holds a single-player game paused while it is
// open, when its message type asks for it. It gives back only the pause it
// took.
class CNiceMsgBoxBasePause : public CNiceMsgBoxBase {
public:
    CNiceMsgBoxBasePause(std::int32_t country, std::int32_t messageType);
    ~CNiceMsgBoxBasePause() override;

    bool CountsAsPausing() const { return counted_; }
    std::int32_t GetMessageType() const { return messageType_; }

    // The count of open windows that hold the game paused: the first sets
    // the local player's pausing-window flag, and it is cleared once the
    // count falls to 0 or below.
    static void AddPausingWindow();
    static void RemovePausingWindow();
    static std::int32_t GetPausingWindowCount();
    static void ResetPausingWindows();
    // Whether a window opened now may pause the game: the game has
    // started, no session of more than one player is open and the
    // console's hands-off mode is off.
    static bool WindowsPauseTheGame();

protected:
    // Holds the game paused while the box is open, whatever its type asks,
    // where windows may pause it (a question the player must answer).
    void HoldGamePaused();

private:
    std::int32_t messageType_ = 0;
    bool counted_ = false;
};

class CInterfaceWindow : public CNiceMsgBoxBase {
public:
    explicit CInterfaceWindow(std::int32_t country);
    ~CInterfaceWindow() override;

    // The buttons first: each is enabled or disabled as IsButtonDisabled
    // answers before it sees the event, and a click answers OnButton(id).
    int HandleEvent(CKVEvent* event) override;
    // Draws the buttons into the background, then the window.
    int Draw(std::int32_t pass) override;
    const char* GetRollOverText(Point point) override;

    virtual int OnButton(std::int32_t /*id*/) { return 0; }
    virtual bool IsButtonDisabled(std::int32_t /*id*/) { return false; }
    virtual const char* GetButtonRollOverText(std::int32_t /*id*/) { return nullptr; }
    // Each button's height + 4, summed.
    virtual std::int32_t GetButtonsHeight();
    // The buttons' height + 120.
    virtual std::int32_t GetContentHeight();

    // Hands the button over; its position is relative to the window and
    // it draws into the background.
    CKVBtn* AddButton(std::unique_ptr<CKVBtn> button);
    CSpriteList& GetButtons() const { return *buttons_; }

private:
    std::unique_ptr<CSpriteList> buttons_;
};
