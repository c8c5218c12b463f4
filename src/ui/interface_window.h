// The interface's message windows. Stand-in until the message windows are
// built on the framed window: a window holds eight text boxes, a list of
// text buttons (the interface's own, ui/widgets/button.h) and one picture, lays them out in its own coordinates, stands
// centred on the screen and draws them plainly (a darkened panel, the
// picture, the texts and the captions in their box); a modal window takes
// every mouse-button and key event while it is open. The interface root
// keeps the open windows (ui/interface.h); windows that pause the game
// count themselves in the pausing-window count.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "shell/display_list.h"

class CFont;
class CImage;
class CKVEvent;
class CKVGenericButton;
class CSprite;

// One text of a window: a font, a colour, a width it wraps into and the
// place of its first line (x is the centre for a centred box).
class CMsgBoxText {
public:
    void Setup(CFont* font, std::int32_t colour, std::int32_t width);
    // The text, wrapped at words into the width (and at line breaks).
    void SetText(const std::string& text);
    const std::string& GetText() const { return text_; }
    const std::vector<std::string>& GetLines() const { return lines_; }
    CFont* GetFont() const { return font_; }
    std::int32_t GetColour() const { return colour_; }
    std::int32_t GetWidth() const { return width_; }
    // The font's line height; 14 without a font.
    std::int32_t GetLineHeight() const;
    std::int32_t GetHeight() const;

    // Centred on x with the first line's top at y.
    void PlaceCentred(std::int32_t x, std::int32_t y);
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    std::int32_t GetBottom() const { return y_ + GetHeight(); }

    void Draw(CImage& target, std::int32_t originX, std::int32_t originY) const;

private:
    CFont* font_ = nullptr;
    std::int32_t colour_ = 0;
    std::int32_t width_ = 0;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::string text_;
    std::vector<std::string> lines_;
};

class CNiceMsgBoxBase : public CDrawable {
public:
    static constexpr std::int32_t kTextBoxCount = 8;

    CNiceMsgBoxBase();
    ~CNiceMsgBoxBase() override;

    // Lays the window out (nothing in the base).
    virtual void Build() {}
    // A button was pressed with its value: 1 closes the window.
    virtual int Choose(std::int32_t /*value*/) { return 1; }

    // Mouse-button releases on a button, and key releases of a button's
    // key, press it; answers 1 when the window is to close, 3 when the
    // event was taken otherwise, 0 when not.
    int HandleEvent(CKVEvent* event) override;
    // The panel, the picture, the texts and the buttons.
    int Draw(std::int32_t pass) override;

    // Gives the window its size and centres it on the screen.
    void Create(std::int32_t width, std::int32_t height);
    const Rect& GetRect() const { return rect_; }
    std::int32_t GetWidth() const { return rect_.right - rect_.left; }
    std::int32_t GetHeight() const { return rect_.bottom - rect_.top; }

    CMsgBoxText& GetTextBox(std::int32_t index) { return texts_[static_cast<std::size_t>(index)]; }
    const CMsgBoxText& GetTextBox(std::int32_t index) const { return texts_[static_cast<std::size_t>(index)]; }

    // The window's text buttons (ui/widgets/button.h): each answers with
    // its id, and its hotkey (none: -1) presses it as well. A button is at
    // least 128 pixels wide, 32 more than its caption.
    std::vector<std::unique_ptr<CKVGenericButton>>& GetButtons() { return buttons_; }
    const std::vector<std::unique_ptr<CKVGenericButton>>& GetButtons() const { return buttons_; }
    CKVGenericButton& AddButton(const std::string& caption, std::int32_t value, CFont* font);
    // A button's box in the window's coordinates (its row is at least
    // kButtonRowHeight high), and its placement there centred on x with
    // its top at `top`.
    static constexpr std::int32_t kButtonRowHeight = 24;
    static Rect ButtonRect(const CKVGenericButton& button);
    static void PlaceButton(CKVGenericButton& button, std::int32_t centreX, std::int32_t top);

    // The window's picture at its place in the window (none: null).
    void SetPicture(const char* fileName, std::int32_t x, std::int32_t y);
    CSprite* GetPicture() const { return picture_.get(); }
    void ClearPicture();
    // A second picture drawn over the panel (a shield, a portrait).
    void SetBadge(const char* fileName, std::int32_t x, std::int32_t y, const char* palette);
    CSprite* GetBadge() const { return badge_.get(); }

    bool IsModal() const { return modal_; }
    void SetModal(bool modal) { modal_ = modal; }

protected:
    // The button whose box holds the point of the screen; null when none.
    CKVGenericButton* ButtonAt(std::int32_t x, std::int32_t y);

private:
    std::array<CMsgBoxText, kTextBoxCount> texts_;
    std::vector<std::unique_ptr<CKVGenericButton>> buttons_;
    std::unique_ptr<CSprite> picture_;
    std::unique_ptr<CSprite> badge_;
    Rect rect_{0, 0, 0, 0};
    bool modal_ = false;
};

// A window that belongs to a country's player.
class CInterfaceWindow : public CNiceMsgBoxBase {
public:
    explicit CInterfaceWindow(std::int32_t country) : country_(country) {}
    std::int32_t GetCountry() const { return country_; }

private:
    std::int32_t country_ = 0;
};

// The count of open windows that hold the game paused: the first sets the
// local player's pausing-window flag, and it is cleared once the count
// falls to 0 or below.
void AddPausingWindow();
void RemovePausingWindow();
std::int32_t GetPausingWindowCount();
// Whether a window opened now pauses the game: not in a session of more
// than one player, not while the console's hands-off mode is on.
bool WindowsPauseTheGame();
