// The right-click menu: a list of actions in a small framed window that
// opens at the cursor; each action stands for a main-interface button with
// an argument, so choosing it works exactly as pressing that button.
#pragma once

#include <cstdint>

#include "ui/map_dots.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/window.h"

class CRightClickMenu;

// One action: its text in "14.bmp", the button id as its value, its
// argument; every action is 12 pixels high.
class CRightClickAction : public CSelectableListBoxString {
public:
    static constexpr std::int32_t kHeight = 12;
    CRightClickAction(const char* text, std::int32_t buttonId, bool enabled, std::int32_t argument);
    std::int32_t GetHeight() override { return kHeight; }
    std::int32_t GetWidth() override { return textWidth; }

    std::int32_t textWidth = 0;
    std::int32_t argument = 0;
};

// The menu's window: left-button ups pass through it to the menu.
class CRightClickWindow : public CWindow {
public:
    explicit CRightClickWindow(CRightClickMenu* menu) : menu_(menu) {}
    ~CRightClickWindow() override;
    int HandleEvent(CKVEvent* event) override;
    // The menu's list into the background, then the window.
    int Draw(std::int32_t pass) override;
    void ForgetMenu() { menu_ = nullptr; }

private:
    CRightClickMenu* menu_ = nullptr;
};

class CRightClickMenu : public CNewListBox {
public:
    // The tallest list shown; longer menus scroll.
    static constexpr std::int32_t kMaxHeight = 570;

    CRightClickMenu();
    // The window leaves the root's window list and is deleted.
    ~CRightClickMenu() override;

    // Sizes the list to its entries, opens its window at the cursor in the
    // root's window list and keeps it on the screen.
    void Show();
    // 1 once the cursor is outside the window (the owner deletes the
    // menu); a left-button up inside that nothing took is taken.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    // An enabled action gives its button its argument and presses it; the
    // window then goes off the screen so that the menu closes.
    void OnEntryClicked(CNewListBoxEntry* entry) override;

    CRightClickWindow* GetWindow() const { return window_; }
    void ForgetWindow() { window_ = nullptr; }

private:
    CRightClickWindow* window_ = nullptr;
};
