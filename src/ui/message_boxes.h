// The boxes of posted messages, all bannered message windows that hold a
// single-player game paused while open when their type asks for it: the
// normal box with one button, the go-to box whose second button centres
// the map on the province concerned, and the detail box whose second
// button opens the side-bar panel concerned. A right click on any of them
// opens the display settings of its message type and leaves it open.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/geometry.h"
#include "ui/widgets/button.h"
#include "ui/widgets/message_box.h"


// Centres the map view on the province and has the map drawn anew.
void CentreMapOnProvince(std::int32_t province);

// The hotkey a message box's button takes: none while a line of chat is
// being typed in a game of more than one player.
std::int32_t MessageBoxHotkey(std::int32_t code);

// What the message boxes share: buttons drawn into the window's picture
// and placed on the screen for their hit test, and the right click.
class CMessageBoxBase : public CNiceMsgBoxBasePause {
public:
    CMessageBoxBase(std::int32_t country, std::int32_t messageType) : CNiceMsgBoxBasePause(country, messageType) {}
    ~CMessageBoxBase() override;

    int Draw(std::int32_t pass) override;

    CKVGenericButton* GetFirstButton() const { return first_.get(); }
    CKVGenericButton* GetSecondButton() const { return second_.get(); }

protected:
    // One button centred, or two at a quarter and three quarters of the
    // width; their tops 16 above the window's bottom.
    void MakeButtons(const char* first, const char* second);
    // The buttons placed on the screen so that they take input.
    void PlaceForInput();
    // The message property dialog on a right-button release inside the
    // window: true when it opened.
    bool OpenPropertiesOnRightClick(CKVEvent* event);

    std::unique_ptr<CKVGenericButton> first_;
    std::unique_ptr<CKVGenericButton> second_;
};

class CMessageBoxNormal : public CMessageBoxBase {
public:
    using CMessageBoxBase::CMessageBoxBase;
    void BuildBox(const char* caption);
    int HandleEvent(CKVEvent* event) override;
};

// Shared by the go-to and detail boxes: the second button acts and keeps
// the box open.
class CMessageBoxTwoButtons : public CMessageBoxBase {
public:
    using CMessageBoxBase::CMessageBoxBase;
    int HandleEvent(CKVEvent* event) override;

protected:
    virtual void OnSecondButton() = 0;
};

class CMessageBoxGoto : public CMessageBoxTwoButtons {
public:
    using CMessageBoxTwoButtons::CMessageBoxTwoButtons;
    void BuildBox(const char* first, const char* second, std::int32_t province);
    std::int32_t GetProvince() const { return province_; }

protected:
    void OnSecondButton() override;

private:
    std::int32_t province_ = -1;
};

class CMessageBoxDetail : public CMessageBoxTwoButtons {
public:
    using CMessageBoxTwoButtons::CMessageBoxTwoButtons;
    void BuildBox(const char* first, const char* second, std::int32_t panel);
    std::int32_t GetPanel() const { return panel_; }

protected:
    void OnSecondButton() override;

private:
    std::int32_t panel_ = -1;
};
