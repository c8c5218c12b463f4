// Side-bar panels. Every panel of the in-game side bar is an information
// window: a sprite whose picture is the panel's background, which draws its
// values over it, writes a title and an info line into the local player's
// status texts when it is refreshed, answers roll-over questions and passes
// the main-interface buttons it does not own on to the player.
//
// The player keeps one window of each of the 28 kinds (the panel table),
// shows one at a time at (0, 103) and hands it the input, the ticks and
// the roll-over questions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "shell/sprite.h"
#include "ui/sidebar_panel.h"
#include "ui/widgets/interface_buttons.h"

class CKVPlayer;
class CProvince;

// The settlement title of a province for the status line and roll-overs:
// a trading post's level, a capital's, a colony's or a city's population;
// empty without a settlement.
const char* FormatSettlementTitle(const CProvince& province);

class CInformationWindow : public CSprite, public CButtonHandler {
public:
    static constexpr std::int32_t kDotFrames = 5;
    static constexpr std::int32_t kDotSlots = 6;

    // The background picture of the path and the player it serves (not
    // owned); the two envoy-placement overlays with their texts and the
    // value dots.
    CInformationWindow(const char* picturePath, CKVPlayer* owner);
    ~CInformationWindow() override;
    CInformationWindow(const CInformationWindow&) = delete;
    CInformationWindow& operator=(const CInformationWindow&) = delete;

    // A selected river province writes its name and settlement title into
    // the status texts; the animation tick moves an animated window on.
    int HandleEvent(CKVEvent* event) override;
    virtual void Refresh() {}
    virtual void OnHide() {}
    virtual const char* RollOverText(std::int32_t /*x*/, std::int32_t /*y*/) { return nullptr; }
    virtual const char* RollOverDescription(std::int32_t /*x*/, std::int32_t /*y*/) { return nullptr; }
    // The editor's buttons (96 to 101) are ignored; every other id goes to
    // the player.
    void OnButton(std::int32_t id) override;

    // One to five dots for value against maximum, centred on x at height
    // y; the count is remembered in the slot (none for -1). Returns it.
    std::int32_t DrawValueDots(float value, float maximum, std::int32_t slot, std::int32_t x, std::int32_t y);
    // The count the dots show for value against maximum.
    static std::int32_t CountValueDots(float value, float maximum);
    std::int32_t GetRememberedDots(std::int32_t slot) const;

    CKVPlayer* GetOwner() const { return owner_; }
    // The first (colonist) and second (missionary) placement overlay: the
    // placement picture with its text written in, made when first asked for
    // (only the colonist and missionary windows show one).
    CSprite& GetPlacementOverlay(std::int32_t which) const;
    CSprite& GetValueDots() const { return *dots_; }

private:
    CKVPlayer* owner_ = nullptr;
    mutable std::array<std::unique_ptr<CSprite>, 2> placement_;
    std::unique_ptr<CSprite> dots_;
    std::array<std::int32_t, kDotSlots> remembered_{};
};

// Panel 0: the plain window asking the player to select something.
class CEmptyPanel : public CInformationWindow {
public:
    explicit CEmptyPanel(CKVPlayer* owner);
};

// A panel shows another through the player (nothing without one).
void ShowPlayerPanel(CKVPlayer* player, std::int32_t panel);

// The side-bar panels by number and the one shown.
class CSidebarPanels {
public:
    static constexpr std::int32_t kPanelCount = kSidebarPanelCount;
    static constexpr std::int32_t kPanelX = 0;
    static constexpr std::int32_t kPanelY = 103;

    explicit CSidebarPanels(CKVPlayer* owner);
    ~CSidebarPanels();

    CInformationWindow* Get(std::int32_t panel) const;
    CInformationWindow* GetShown() const { return Get(shown_); }
    std::int32_t GetShownNumber() const { return shown_; }
    std::int32_t GetPreviousNumber() const { return previous_; }
    // The panel back buttons return to (a panel that hands over to another
    // records where back from there should lead).
    void SetPreviousNumber(std::int32_t panel) {
        if (panel >= 0 && panel < kPanelCount) previous_ = panel;
    }
    // Hides the shown panel, shows the panel at (0, 103) and refreshes it
    // (a panel number outside the table is refused with a log line). The
    // unit panels (3, 5, 7, 8) fall back to panel 0 without a selected
    // unit (hasUnits false).
    void Show(std::int32_t panel, bool hasUnits);

private:
    std::array<std::unique_ptr<CInformationWindow>, kPanelCount> panels_;
    std::int32_t shown_ = kPanelNone;
    std::int32_t previous_ = kPanelNone;
};
