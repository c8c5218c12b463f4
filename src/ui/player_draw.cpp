// What the local player draws at its five depths of the frame: the
// selection markers (pass 3), the drag box and the shown panel (pass 0),
// the status lines, banner and save messages (pass 2), the notifiers and
// dialogs (pass 4) and the top bar with the roll-over tooltip (pass 5).
#include <algorithm>
#include <cstdio>

#include "core/game_date.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "shell/shell_text.h"
#include "shell/sprite.h"
#include "shell/unit_sprite.h"
#include "ui/console_switches.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/player_texts.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

namespace {

constexpr std::int32_t kPlayerDrawSidebarWidth = 224;
constexpr std::int32_t kTooltipMaxWidth = 360;
constexpr std::int32_t kTooltipMaxHeight = 590;
constexpr std::int32_t kTooltipPad = 23;
// The text's right margin inside the box, and the room between a text and
// its icon.
constexpr std::int32_t kTooltipRightPad = 13;
constexpr std::int32_t kTooltipIconGap = 4;
constexpr std::int32_t kTooltipOffset = 56;
constexpr std::int32_t kScreenMargin = 8;
constexpr std::int32_t kRestTicks = 50;
// Pixels kept clear between the date and the manpower icon after it.
constexpr std::int32_t kTopBarDateGap = 4;
constexpr std::int32_t kTooltipFrameTile = 8;

// The value icons as the constructor made them.
enum ValueIcon : std::size_t { kMerchant, kColonist, kDiplomat, kMissionary, kTreasury, kManpower, kStability };

std::int32_t Colour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

void DrawButton(CInterfaceButtonSet* set, std::int32_t id, std::int32_t pass) {
    if (set == nullptr) return;
    if (CKVInterfaceBaseBtn* button = set->Get(id)) button->Draw(pass);
}

void DrawNumber(CFont* font, CImage& back, std::int32_t value, std::int32_t x, std::int32_t y, std::int32_t colour) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    font->DrawLeftShadowed(text, x, y, back, colour);
}

Point MousePoint() {
    if (CInput* input = GetInputDevice()) return input->GetCursorPosition();
    const InputServices& services = GetInputServices();
    return services.cursorScreenPosition != nullptr ? services.cursorScreenPosition() : Point{0, 0};
}

std::int32_t PlayerDrawRawTicks() {
    const InputServices& services = GetInputServices();
    if (services.rawTickCount != nullptr) return services.rawTickCount();
    const CKVTimer* clock = GetClock();
    return clock != nullptr ? clock->GetRawTicks() : 0;
}

bool ClockStopped() {
    const CKVTimer* clock = GetClock();
    return clock == nullptr || !clock->IsRunning();
}

}  // namespace

// The top bar's stability figure: the level truncated and held to -3..3.
std::string FormatTopBarStability(float stability) {
    const int level = std::clamp(static_cast<int>(stability), -3, 3);
    char text[16];
    std::snprintf(text, sizeof text, level > 0 ? "+%d" : "%d", level);
    return text;
}

void CKVPlayer::DrawHandedOn(std::int32_t pass) {
    CImage* back = CVideo::GetBackBuffer();
    if (back == nullptr) return;
    const bool reportHidesBar = IsEndOfYearReportShown() && IsSmallScreen() != 0;
    CFont* bold = GetFont("14bold.bmp");
    switch (pass) {
        case 0: {
            // The player's armies aboard fleets that move, or that are
            // selected while the army panel shows, draw their pictures.
            if ((CGameMapBase::GetMapModeFeatureFlags() & 1) != 0) {
                CKVUnitList aboard;
                const bool armyPanel = GetShownSidebarPanel() == kPanelArmy;
                units.ForEach([&](CKVUnit* unit) {
                    const auto* army = dynamic_cast<CKVLandUnit*>(unit);
                    if (army == nullptr || army->carrier == nullptr) return;
                    if (!army->route.IsEmpty() || (armyPanel && army->selected != 0)) aboard.AddTail(unit);
                });
                if (!aboard.IsEmpty()) aboard.ArrangeSpriteLayers();
            }
            // The drag box between the drag start and the mouse.
            if (IsDragging() && GetInputDevice() != nullptr && GetInputDevice()->IsLeftButtonDown()) {
                const Point mouse = MousePoint();
                back->SetPenColour(Colour("map_dragbox"));
                back->DrawClippedLine(dragStart_.x, dragStart_.y, mouse.x, dragStart_.y);
                back->DrawClippedLine(dragStart_.x, mouse.y, mouse.x, mouse.y);
                back->DrawClippedLine(dragStart_.x, dragStart_.y, dragStart_.x, mouse.y);
                back->DrawClippedLine(mouse.x, dragStart_.y, mouse.x, mouse.y);
            }
            break;
        }
        case 2: {
            // The console's debug texts, right-aligned at the bottom.
            if (bold != nullptr &&
                (IsConsoleSwitchOn(kSwitchShowProvinceIds) || IsConsoleSwitchOn(kSwitchShowCoordinates))) {
                const Point mouse = MousePoint();
                const std::int32_t right = back->GetWidth() - 32;
                const std::int32_t line = bold->GetLineHeight();
                const std::int32_t bottom = back->GetHeight();
                char text[64];
                if (IsConsoleSwitchOn(kSwitchShowProvinceIds)) {
                    std::snprintf(text, sizeof text, "PROV #%d", static_cast<int>(HitTestProvince(mouse.x, mouse.y)));
                    bold->DrawRightShadowed(text, right, bottom - line - 1, *back, Colour("info"));
                }
                const CInput* input = GetInputDevice();
                if (IsConsoleSwitchOn(kSwitchShowCoordinates) && (input == nullptr || !input->IsShiftDown())) {
                    std::snprintf(text, sizeof text, "ScrX:%d ScrY:%d", static_cast<int>(mouse.x),
                                  static_cast<int>(mouse.y));
                    bold->DrawRightShadowed(text, right, bottom - 2 * line - 1, *back, Colour("info"));
                    const Point world = CGameMapBase::ScreenToMapPoint(mouse.x, mouse.y);
                    std::snprintf(text, sizeof text, "Wx:%d Wy:%d", static_cast<int>(world.x), static_cast<int>(world.y));
                    bold->DrawRightShadowed(text, right, bottom - 3 * line - 1, *back, Colour("info"));
                }
            }
            CInterface* root = GetInterface();
            // The top bar is taken out, and put back at the front unless
            // the report covers the small screen.
            if (root != nullptr && LiveTopBar() != nullptr && root->GetWindows().Remove(topBar_)) topBarTakenOut_ = true;
            if (!reportHidesBar) {
                // The status lines are drawn with the top bar, over the
                // side bar's top picture that would cover them here.
                if (root != nullptr && topBar_ != nullptr && topBarTakenOut_) {
                    root->GetWindows().AddHead(topBar_);
                    topBarTakenOut_ = false;
                    topBar_->SetPosition(kPlayerDrawSidebarWidth, 0);
                }
                if (sidebarBanner_ != nullptr) {
                    sidebarBanner_->SetPosition(0, 103);
                    sidebarBanner_->Draw(2);
                }
            }
            ResetFoldedPopupY();
            popups_->Draw(2);
            // The save message of this frame; the flags last one frame.
            const char* key = "";
            if (saveMessageFlags_[kSaveMessageAutosave] != 0)
                key = "AUTOSAVE";
            else if (saveMessageFlags_[kSaveMessageQuickLoad] != 0)
                key = "QUICKLOAD";
            else if (saveMessageFlags_[kSaveMessageQuickSave] != 0)
                key = "QUICKSAVE";
            else if (const CKVGame* game = GetCurrentGame(); game != nullptr && game->IsSaveRequested())
                key = "NORMALSAVE";
            lastSaveMessage_ = key;
            if (key[0] != '\0' && bold != nullptr) {
                const std::int32_t centre = kPlayerDrawSidebarWidth + (GetScreenWidth() - kPlayerDrawSidebarWidth) / 2;
                bold->DrawCentredShadowed(GetText(key), centre, ClockStopped() ? 56 : 40, *back, Colour("info"));
            }
            saveMessageFlags_.fill(0);
            break;
        }
        case 3: DrawSelectionMarkers(); break;
        case 4:
            if (!IsEndOfYearReportShown()) LayoutNotifiers();
            break;
        case 5:
            if (CInterface* root = GetInterface())
                if (auto* menu = dynamic_cast<CDrawable*>(root->GetSlot(InterfaceSlot::kRightClickMenu)))
                    menu->Draw(5);
            if (!reportHidesBar) DrawTopBar();
            DrawTooltip();
            break;
        default: break;
    }
}

void CKVPlayer::DrawSelectionMarkers() {
    selection_->ForEach([this](CKVUnit* unit) {
        if (unit == nullptr) return;
        Point at = unit->GetSprite().GetSpriteWorld().GetScreenPosition();
        CSprite* animation = selectAnimations_[1].get();
        if (unit->IsNavalUnit()) {
            const CProvince* province = GetProvince(unit->GetLocation());
            if (province != nullptr && province->IsLand()) {
                animation = selectAnimations_[2].get();
                const Point port = province->GetPortPosition();
                if (!CGameMapBase::MapToScreenPoint(port.x, port.y, at)) return;
            } else {
                animation = selectAnimations_[0].get();
            }
        }
        if (animation == nullptr) return;
        animation->SetPosition(at.x, at.y);
        animation->Draw(3);
    });
}

void CKVPlayer::DrawTopBar() {
    CImage* back = CVideo::GetBackBuffer();
    CFont* small = GetFont("14.bmp");
    CFont* big = GetFont("20bold.bmp");
    CInterfaceButtonSet* set = buttons_.get();
    // The side bar's top picture first: the shield, the buttons and the
    // status lines stand on it.
    if (sidebarTop_ != nullptr) {
        sidebarTop_->SetPosition(0, 0);
        sidebarTop_->Draw(5);
    }
    DrawButton(set, 64, 5);
    for (std::int32_t id : {66, 67, 68, 69}) DrawButton(set, id, 5);
    if (CFont* bold = GetFont("14bold.bmp")) {
        const std::int32_t header = Colour("iw_header");
        bold->DrawCentredShadowed(statusTitle_, kPlayerDrawSidebarWidth / 2, 70, *back, header);
        bold->DrawCentredShadowed(statusInfo_, kPlayerDrawSidebarWidth / 2, 84, *back, header);
    }
    const std::int32_t info = Colour("info");
    if (small != nullptr) {
        // A deathmatch counts provinces, every other game victory points.
        const std::int32_t points = GetGameType() == 2 ? ownedprovincecount : static_cast<std::int32_t>(vp[0]);
        char score[32];
        std::snprintf(score, sizeof score, "%d", static_cast<int>(points));
        small->DrawCentredShadowed(score, kPlayerDrawSidebarWidth / 2, 52, *back, info);
    }
    const std::int32_t w = GetScreenWidth();
    const std::int32_t c = kPlayerDrawSidebarWidth + (w - kPlayerDrawSidebarWidth) / 2;
    const std::int32_t e = w - 800;
    const Point iconAt[kValueIconCount] = {{c - e / 4 - 288, 6}, {c - e / 4 - 244, 6}, {c - e / 4 - 200, 6},
                                           {c - e / 4 - 156, 6}, {c + e / 4 + 182, 6}, {c + e / 8 + 114, 6},
                                           {c - e / 8 - 112, 6}};
    const bool atWar = IsAtWarWithAnyone();
    for (std::size_t k = 0; k < valueIcons_.size(); ++k) {
        CSprite* icon = valueIcons_[k].get();
        if (icon == nullptr) continue;
        icon->SetPosition(iconAt[k].x, iconAt[k].y);
        if (k == kStability && atWar && warSprite_ != nullptr) {
            warSprite_->SetPosition(iconAt[k].x, 3);
            warSprite_->Draw(5);
        }
        icon->Draw(5);
    }
    if (set != nullptr)
        for (std::int32_t id : {kButtonPause, kButtonPauseAlternate})
            if (CKVInterfaceBaseBtn* pause = set->Get(id)) {
                pause->SetPosition(c - 60, 8);
                pause->Draw(5);
            }
    if (big != nullptr) {
        DrawNumber(big, *back, static_cast<std::int32_t>(merchants), c - e / 4 - 262, 6, info);
        DrawNumber(big, *back, static_cast<std::int32_t>(colonists), c - e / 4 - 218, 6, info);
        DrawNumber(big, *back, static_cast<std::int32_t>(diplomats), c - e / 4 - 174, 6, info);
        DrawNumber(big, *back, static_cast<std::int32_t>(missionaries), c - e / 4 - 130, 6, info);
        char date[kShortStringSize];
        FormatDate(date, GetCurrentDate());
        // The date's box ends where the manpower icon stands: a date the big
        // font would run under that icon is written in the bold small font,
        // on the same middle line.
        CFont* dateFont = big;
        std::int32_t dateY = 6;
        if (big->MeasureText(date) > e / 8 + 114 + 28 - kTopBarDateGap)
            if (CFont* bold = GetFont("14bold.bmp")) {
                dateFont = bold;
                dateY += (big->GetLineHeight() - bold->GetLineHeight()) / 2;
            }
        const std::int32_t end =
            dateFont->DrawLeftShadowed(date, c - 28, dateY, *back, ClockStopped() ? Colour("disabled") : info);
        dateWidth_ = end - (c - 28);
        big->DrawLeftShadowed(FormatTopBarStability(technology != nullptr ? GetStability() : 0.0f).c_str(),
                              c - e / 8 - 86, 1, *back, info);
        DrawNumber(big, *back, static_cast<std::int32_t>(manpower), c + e / 8 + 140, 6, info);
        DrawNumber(big, *back, static_cast<std::int32_t>(treasury), c + e / 4 + 208, 6, info);
    }
    if (small != nullptr) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(badboy));
        small->DrawLeftShadowed(text, c - e / 8 - 86, 16, *back, info);
    }
}

void CKVPlayer::DrawTooltip() {
    tooltipBox_ = {0, 0, 0, 0};
    CFont* small = GetFont("14.bmp");
    CImage* back = CVideo::GetBackBuffer();
    if (small == nullptr || back == nullptr) return;
    // The mouse rests while it stays on one point.
    const Point mouse = MousePoint();
    const std::int32_t now = PlayerDrawRawTicks();
    if (mouse.x != restPoint_.x || mouse.y != restPoint_.y) {
        restPoint_ = mouse;
        restStart_ = now;
    }
    const bool rested = now - restStart_ > kRestTicks;
    const bool hasTitle = !rollTitle_.empty();
    const bool showDetail = !rollDescription_.empty() && rested;
    if (!hasTitle && !showDetail) return;

    if (tooltipList_ == nullptr) {
        tooltipList_ = std::make_unique<CNewListBox>(kTooltipMaxWidth, kTooltipMaxHeight, 1);
        tooltipList_->font = small;
    }
    CNewListBox& list = *tooltipList_;
    list.Clear();
    list.colour = Colour("info");
    // An icon stands right of its text: the texts wrap short of it.
    CSprite* icons[2] = {hasTitle ? tooltipIcons_[0] : nullptr, showDetail ? tooltipIcons_[1] : nullptr};
    std::int32_t iconSpace = 0;
    for (CSprite* icon : icons)
        if (icon != nullptr) iconSpace = std::max(iconSpace, icon->GetFrameWidth() + kTooltipIconGap);
    std::int32_t width =
        hasTitle ? std::min(small->MeasureText(rollTitle_.c_str()) + kTooltipPad + iconSpace, kTooltipMaxWidth) : 0;
    if (showDetail)
        width = std::max(width, std::min(small->MeasureText(rollDescription_.c_str()) + kTooltipPad + iconSpace,
                                         kTooltipMaxWidth));
    // A line is kept only while it stays below the list's width: one pixel
    // more than the text's own width keeps a text that fits on one line.
    list.width = width - kTooltipPad - iconSpace + 1;
    std::int32_t margin = 4;
    const auto contentHeight = [&list] {
        std::int32_t sum = 0;
        list.ForEach([&sum](CNewListBoxEntry* entry) { sum += entry->GetHeight(); });
        return sum;
    };
    // Where each text starts below the list's top, and how high it is.
    std::int32_t textTop[2] = {0, 0};
    std::int32_t textHeight[2] = {0, 0};
    if (hasTitle) {
        list.AddWrappedText(rollTitle_.c_str(), Colour("info"));
        textHeight[0] = contentHeight();
    }
    if (showDetail) {
        if (hasTitle) {
            list.AddTail(new CNewListBoxDivider(4, width - kTooltipPad, Colour("standard")));
            margin = 7;
        }
        textTop[1] = contentHeight();
        list.AddWrappedText(rollDescription_.c_str(), Colour("info"));
        textHeight[1] = contentHeight() - textTop[1];
    }
    std::int32_t content = contentHeight();
    // A text shorter than its icon leaves room for the icon below it.
    for (std::size_t k = 0; k < 2; ++k)
        if (icons[k] != nullptr && icons[k]->GetHeight() > textHeight[k])
            content += icons[k]->GetHeight() - textHeight[k];
    const std::int32_t height = std::min(content + margin + 10, kTooltipMaxHeight);
    std::int32_t x = mouse.x + kTooltipOffset;
    std::int32_t y = mouse.y + kTooltipOffset;
    const std::int32_t w = GetScreenWidth();
    const std::int32_t h = GetScreenHeight();
    if (x + width > w - kScreenMargin) x = w - width - kScreenMargin;
    if (y + height > h - kScreenMargin) y = h - height - kScreenMargin;
    x &= ~1;
    // The window's size is a multiple of 8, plus 1.
    const std::int32_t boxWidth = width / 8 * 8 + 1;
    const std::int32_t boxHeight = height / 8 * 8 + 1;
    if (tooltipWindow_ == nullptr || tooltipWindow_->GetWidth() != boxWidth ||
        tooltipWindow_->GetHeight() != boxHeight) {
        const Point origin{kPlayerDrawSidebarWidth, 32};
        tooltipWindow_ = std::make_unique<CWindow>(&origin, kTooltipFrameTile, false, boxWidth, boxHeight);
    }
    tooltipWindow_->SetPosition(x, y);
    // The roll-over stands over every window: the rows the windows took
    // this frame are freed for it, the last thing the frame draws. They are
    // taken again after it, or the next roll-over would find no window over
    // the map and describe the map through an open box.
    KeepWindowRowSpans();
    ResetWindowRowSpans();
    tooltipWindow_->Draw(5);
    RestoreWindowRowSpans();
    list.height = height;
    list.SetPosition(x + 10, y + 5);
    list.Draw(5);
    // The icons stand right of their texts, against the box's inner edge.
    for (std::size_t k = 0; k < 2; ++k) {
        if (icons[k] == nullptr) continue;
        icons[k]->SetPosition(x + width - kTooltipRightPad - icons[k]->GetFrameWidth(), y + 5 + textTop[k]);
        icons[k]->Draw(5);
    }
    tooltipBox_ = {x, y, width, height};
}

void CKVPlayer::SetRollOverTexts(const char* title, const char* description) {
    rollTitle_.assign(title != nullptr ? title : "");
    rollDescription_.assign(description != nullptr ? description : "");
    if (rollTitle_.size() >= kRollOverTextSize) rollTitle_.resize(kRollOverTextSize - 1);
    if (rollDescription_.size() >= kRollOverTextSize) rollDescription_.resize(kRollOverTextSize - 1);
}

CWindow* CKVPlayer::LiveTopBar() {
    if (topBar_ == nullptr || topBarTakenOut_) return topBar_;
    CInterface* root = GetInterface();
    if (root != nullptr && root->GetWindows().Contains(topBar_)) return topBar_;
    // Closed with every other window (the game's end): forgotten, never
    // drawn or deleted again.
    topBar_ = nullptr;
    return nullptr;
}

void CKVPlayer::LoadShield() {
    // A player made before its country has an index has no shield yet: the
    // game's start loads it.
    if (buttons_ == nullptr || GetIndex() <= 0) return;
    CKVInterfaceBaseBtn* shield = buttons_->Get(kButtonVictoryPoints);
    if (shield == nullptr) return;
    char path[kPathStringSize];
    FormatPathString(path, "gfx\\map\\shields\\%s\\shield_%s%s.bmp", GetShellSettings().ShieldStyle,
                     CountryTagFromIndex(GetIndex()), flagname);
    shield->LoadImage(path);
    if (CImageNode* picture = shield->GetImage()) picture->SetPalette(GetPalette("palette_shield.bmp"));
    shield->SetFrameCount(4);
}
