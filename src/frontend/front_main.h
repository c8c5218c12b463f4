// The main menu (front-end page 0): the first page after start-up and the
// page every game returns to.
//
// Six large buttons lead on: tutorial (t), single player (s), multiplayer
// (m), credits (c), settings (i) and exit (Escape), stacked down the middle
// of the page. The tutorial is offered only without a mod. Above them sits
// the mod box with its drop-down of every mod found: choosing another mod
// makes it the active one, brings the language and the four styles in line
// with what it offers, rebuilds the program's data, writes settings.txt and
// opens the menu afresh. The version line sits in the screen's top-left
// corner.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "frontend/new_front_end.h"

class CDropDown;
class CKVBtn;
class CSprite;

// Makes the mod chosen in the drop-down (which lists the mod table in
// order; no choice stands for the base game) the active one, and the
// language and the font, shield, interface and map-colour styles ones it
// offers: a current one it does not offer becomes its first, or the
// game's own when it offers none. True when anything changed.
bool ApplyChosenMod(const CDropDown& modDropDown);

class CFrontEndMain : public CFrontEndPageBase {
public:
    static constexpr std::int32_t kPageId = 0;
    static constexpr const char* kBackground = "gfx\\frontend\\bg_start.bmp";
    static constexpr const char* kButtonPicture = "ibb\\btn_frontend_big.bmp";
    static constexpr const char* kModBoxPicture = "ibb\\box_doublesize_dropdown.bmp";

    // The buttons, top to bottom.
    enum Button : std::int32_t {
        kTutorial, kSinglePlayer, kMultiplayer, kCredits, kSettings, kExit, kButtonCount
    };
    // Button i is centred on x = 400 of the front-end area at y = 332 + 40 i.
    static constexpr std::int32_t kButtonCentreX = 400;
    static constexpr std::int32_t kFirstButtonTop = 332;
    static constexpr std::int32_t kButtonSpacing = 40;
    // The mod box is centred on x = 400 at y = 250; its drop-down sits at
    // (12, 42) of it.
    static constexpr std::int32_t kModBoxTop = 250;
    // The least room between the mod box and the first button.
    static constexpr std::int32_t kModBoxGap = 4;
    static constexpr std::int32_t kModListX = 12;
    static constexpr std::int32_t kModListY = 42;

    // The page the button leads to; -1 for exit, which ends the program.
    static std::int32_t NextPageOf(Button button);

    CFrontEndMain();
    ~CFrontEndMain() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageId; }
    std::int32_t GetNextPageID() const override { return nextPage_; }

    CKVBtn& GetButton(Button which) const { return *buttons_[static_cast<std::size_t>(which)]; }
    CSprite& GetModBox() const { return *modBox_; }
    CDropDown& GetModList() const { return *modList_; }

private:
    std::array<std::unique_ptr<CKVBtn>, kButtonCount> buttons_;
    std::unique_ptr<CSprite> modBox_;
    std::unique_ptr<CDropDown> modList_;
    std::int32_t nextPage_ = -1;
};
