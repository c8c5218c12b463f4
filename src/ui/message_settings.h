// The display settings of the message types: for each type one of four
// modes (not shown, log, box, box and pause). Two screens offer the
// choice: the message settings page of the in-game options dialog (every
// type under six headings) and the property dialog of one type (a right
// click on a log line or a message box). Both edit the types' current
// flags at once, restore a type's defaults with DEFAULT and undo their
// changes with CANCEL; the page's OK copies the flags into the options
// record. Types answered in a proposal popup cannot be switched off, and
// their log mode reads DISPLAY_TAB.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/window.h"

class CFont;
class CKVGenericButton;
class CKVMenuBtn;
class CNewRadioButton;
class CSprite;

// The picture of a type's mode in the page's list: none for not shown.
const char* GetModeIconFile(std::int32_t mode);
// The label key of a mode for a box kind.
const char* GetModeLabelKey(std::int32_t mode, std::int32_t boxKind);

// Opens the property dialog of the type at the point (nothing without an
// interface root or for a number that is no type).
void OpenMessageProperties(std::int32_t type, Point point);

// One row of the page's list: a heading, a message type or the end.
struct MessageSettingsRow {
    enum Kind : std::int32_t { kMessage = 0, kHeading = 1, kEnd = 2 };
    std::int32_t type = 0;
    Kind kind = kMessage;
    const char* heading = "";
};
const std::vector<MessageSettingsRow>& GetMessageSettingsRows();

// A message type in the page's list: its setup text wrapped to 222 pixels
// and the picture of its mode.
class CMessageHandEntry : public CNewListBoxEntry {
public:
    CMessageHandEntry(CFont* font, std::int32_t type);
    ~CMessageHandEntry() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetHeight() override;
    std::int32_t GetWidth() override { return kWrapWidth; }

    // The icon follows the mode.
    void SetMode(std::int32_t mode);

    static constexpr std::int32_t kWrapWidth = 222;
    std::unique_ptr<CSprite> icon;
    CFont* font = nullptr;
    std::vector<std::string> lines;
    std::int32_t type = 0;
    std::uint8_t chosen = 0;
    // What the list box's clip rectangle lets through (drawing).
    std::int32_t clipBottom = 0x7fffffff;
};

// The settings page inside the options dialog's picture.
class CMessageHandler : public CDrawable {
public:
    CMessageHandler();
    ~CMessageHandler() override;

    // Builds the page inside the rectangle (the dialog's picture on the
    // screen).
    void Build(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void Build(CSprite* parent);
    // 1 when the page is finished (OK or CANCEL), non-zero when it took
    // the event, 0 otherwise.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    void CloseSettingsDialog();

    bool IsShown() const { return shown_ != 0; }
    std::int32_t GetSelectedType() const { return selectedType_; }
    CMessageHandEntry* GetSelectedEntry() const { return selected_; }
    CNewListBox* GetListBox() const { return listBox_.get(); }
    CNewRadioButton* GetModeGroup() const { return modes_.get(); }
    CKVGenericButton* GetOK() const { return ok_.get(); }
    CKVGenericButton* GetCancel() const { return cancel_.get(); }
    CKVGenericButton* GetDefault() const { return default_.get(); }
    CKVMenuBtn* GetModeOneButton() const { return modeOne_; }
    // The list entry of the type (its first when it appears twice).
    CMessageHandEntry* FindEntry(std::int32_t type) const;

private:
    void ShowMode(std::int32_t type);

    CMessageHandEntry* selected_ = nullptr;
    std::unique_ptr<CNewListBox> listBox_;
    std::unique_ptr<CNewRadioButton> modes_;
    std::int32_t selectedType_ = -1;
    std::unique_ptr<CKVGenericButton> ok_;
    std::unique_ptr<CKVGenericButton> cancel_;
    std::unique_ptr<CKVGenericButton> default_;
    std::unique_ptr<CSprite> background_;
    CKVMenuBtn* modeOne_ = nullptr;
    std::uint8_t shown_ = 0;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};
// The one page of the options dialog.
CMessageHandler& GetMessageHandler();

// The property dialog of one type, a small window at the point.
class CMessageProp : public CWindow {
public:
    CMessageProp(std::int32_t type, Point point);
    ~CMessageProp() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    std::int32_t GetType() const { return type_; }
    CNewRadioButton& GetModeGroup() const { return *modes_; }
    CKVGenericButton& GetOK() const { return *ok_; }
    CKVGenericButton& GetCancel() const { return *cancel_; }
    CKVGenericButton& GetDefault() const { return *default_; }
    CKVMenuBtn* GetModeOneButton() const { return modeOne_; }
    CNewListBox& GetDescription() const { return *description_; }

private:
    void PlaceButtons(bool onScreen);

    std::unique_ptr<CNewRadioButton> modes_;
    std::unique_ptr<CKVGenericButton> ok_;
    std::unique_ptr<CKVGenericButton> cancel_;
    std::unique_ptr<CKVGenericButton> default_;
    std::unique_ptr<CNewListBox> description_;
    CKVMenuBtn* modeOne_ = nullptr;
    std::int32_t type_ = 0;
};
