// The roll-over texts: what lies under the mouse, explained in the
// tooltip's title and description. Rebuilt on every tick loop.
#include <string>

#include "core/input.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/special_country_world.h"
#include "game/scenario_information.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/player_texts.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/window.h"
#include "windows/information_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/map_modes.h"
#include "world/moving_mecenat.h"

namespace {

constexpr std::int32_t kFirstBorderRecord = 2020;

// The value icons as the constructor made them.
enum ValueIcon : std::size_t { kMerchant, kColonist, kDiplomat, kMissionary, kTreasury, kManpower, kStability };

const char* BadboyKey(float badboy, float limit) {
    static constexpr const char* kKeys[] = {"BADBOY0", "BADBOY1", "BADBOY2", "BADBOY3", "BADBOY4",
                                            "BADBOY5", "BADBOY6", "BADBOY7", "BADBOY8", "BADBOY9"};
    static constexpr float kBounds[] = {0.01f, 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f, 1.4f};
    const float r = limit > 0.0f ? badboy / limit : 0.0f;
    for (std::size_t k = 0; k < sizeof kBounds / sizeof kBounds[0]; ++k)
        if (r < kBounds[k]) return kKeys[k];
    return kKeys[9];
}

std::string Fill(const char* key, std::initializer_list<TemplateArg> args) {
    static char text[CKVPlayer::kRollOverTextSize];
    FormatArgsTemplate(text, sizeof text, GetText(key), args);
    return text;
}

Point MousePoint() {
    if (CInput* input = GetInputDevice()) return input->GetCursorPosition();
    const InputServices& services = GetInputServices();
    return services.cursorScreenPosition != nullptr ? services.cursorScreenPosition() : Point{0, 0};
}

}  // namespace

void CKVPlayer::BuildRollOverText() {
    const Point mouse = MousePoint();
    rollTitle_.clear();
    rollDescription_.clear();
    rollShieldCountry_ = 0;
    CInterface* root = GetInterface();
    if (IsEndOfYearReportShown()) {
        // The report covers the map: the map below is never described.
        if (root != nullptr && IsPointUnderWindow(mouse.x, mouse.y)) {
            SetRollOverTexts(root->GetWindowRollOverText(mouse.x, mouse.y),
                             root->GetWindowRollOverDescription(mouse.x, mouse.y));
        } else {
            SetRollOverTexts(GetExitRolloverText(mouse.x, mouse.y), nullptr);
        }
        return;
    }
    if (BuildTopBarText(mouse.x, mouse.y)) return;
    if (BuildInterfaceText(mouse.x, mouse.y)) return;
    BuildMapText(mouse.x, mouse.y);
}

bool CKVPlayer::BuildTopBarText(std::int32_t x, std::int32_t y) {
    const CWindow* topBar = LiveTopBar();
    if (topBar == nullptr || !topBar->ContainsPoint(x, y)) return false;
    const auto over = [&](std::size_t icon) {
        return valueIcons_[icon] != nullptr && valueIcons_[icon]->HitTest(x, y);
    };
    if (over(kStability)) {
        const float stability = technology != nullptr ? GetStability() : 0.0f;
        const float limit = static_cast<float>(GetBadboyLimit());
        rollTitle_ = Fill("BAR_FLAG_I", {stability > 0.0f ? "+" : "", static_cast<int>(stability),
                                         static_cast<double>(badboy), static_cast<double>(limit),
                                         12.0 * static_cast<double>(GetMonthlyBadboyDecay()),
                                         GetText(BadboyKey(badboy, limit))});
        rollDescription_ = GetText("BAR_FLAG_D");
    }
    if (over(kManpower)) {
        rollTitle_ = Fill("BAR_SOLDIER_I", {static_cast<int>(manpowerpool), static_cast<int>(2.0f * manpower)});
        rollDescription_ = Fill("BAR_SOLDIER_D", {static_cast<int>(manpower)});
    }
    if (over(kColonist)) {
        rollTitle_ = Fill("BAR_COLONIST_I", {static_cast<double>(colonists), static_cast<double>(GetYearlyColonists())});
        rollDescription_ = BuildYearlyColonistsText();
    }
    if (over(kMissionary)) {
        rollTitle_ = Fill("BAR_MISSIONARY_I", {static_cast<double>(missionaries)});
        rollDescription_ = BuildYearlyMissionariesText();
    }
    if (over(kDiplomat)) {
        rollTitle_ = Fill("BAR_DIPLOMAT_I", {static_cast<double>(diplomats)});
        rollDescription_ = BuildYearlyDiplomatsText();
    }
    if (over(kMerchant)) {
        rollTitle_ = Fill("BAR_MERCHANT_I", {static_cast<double>(merchants)});
        rollDescription_ = BuildYearlyMerchantsText();
    }
    if (over(kTreasury)) {
        rollTitle_ = Fill("BAR_TREASURY_I", {static_cast<int>(treasury), static_cast<double>(MonthlyBudgetBalance(*this)),
                                             static_cast<double>(GetYearlyTaxIncome())});
        rollDescription_ = GetText("BAR_TREASURY_D");
    }
    if (buttons_ != nullptr)
        if (CKVInterfaceBaseBtn* pause = buttons_->Get(kButtonPause); pause != nullptr && pause->HitTest(x, y))
            SetRollOverTexts(pause->GetUpper(), pause->GetLower());
    SetRollOverTexts(rollTitle_.c_str(), rollDescription_.c_str());
    return true;
}

bool CKVPlayer::BuildInterfaceText(std::int32_t x, std::int32_t y) {
    CInterface* root = GetInterface();
    if (root != nullptr && IsPointUnderWindow(x, y)) {
        SetRollOverTexts(root->GetWindowRollOverText(x, y), root->GetWindowRollOverDescription(x, y));
        return true;
    }
    if (IsOverNotifier(x, y)) {
        const char* title = GetNotifierText(x, y);
        const std::string kept = title != nullptr ? title : "";
        SetRollOverTexts(kept.c_str(), GetNotifierDetail(x, y));
        return true;
    }
    if (root != nullptr && buttons_ != nullptr) {
        const std::int32_t id = root->GetInterfaceButtonAt(x, y);
        if (const CKVInterfaceBaseBtn* button = id >= 0 ? buttons_->Get(id) : nullptr) {
            SetRollOverTexts(button->FormatUpper().c_str(), button->FormatLower().c_str());
            return true;
        }
    }
    if (!IsPointOverInterface(x, y)) return false;
    if (panels_ != nullptr)
        if (CInformationWindow* panel = panels_->GetShown())
            SetRollOverTexts(panel->RollOverText(x, y), panel->RollOverDescription(x, y));
    return true;
}

void CKVPlayer::BuildMapText(std::int32_t x, std::int32_t y) {
    // The open popups, then the envoys on the map.
    popups_->ForEach([&](CDrawable* popup) {
        auto* window = dynamic_cast<CWindow*>(popup);
        if (window != nullptr && window->ContainsPoint(x, y))
            if (const char* text = window->GetRollOverText(Point{x, y})) SetRollOverTexts(text, nullptr);
    });
    if (!HasProvinceArray()) return;
    const Point at = CGameMapBase::ScreenToMapPoint(x, y);
    if (const char* envoy = mecenats_->GetRollOverText(at.x, at.y)) {
        SetRollOverTexts(envoy, nullptr);
        return;
    }
    const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
    if (id >= kFirstBorderRecord) {
        SetRollOverTexts(GetText("BORDER"), nullptr);
        return;
    }
    const CProvince* province = GetProvince(id);
    if (province == nullptr) return;
    const CKVCountry* owner = province->GetOwner();
    const CKVCountry* controller = province->GetController();
    const std::int32_t mode = GetCurrentMapMode();
    switch (mode) {
        case 0:
        case 5:
        case 6:
            if (mode != 0 || mapToggles_[1] == 0) {
                rollDescription_ = province->GetName();
                if (owner != nullptr) {
                    rollTitle_ = owner->GetName();
                    rollDescription_ = FormatRelationsText(*owner);
                }
                break;
            }
            [[fallthrough]];
        case 1:
        case 10:
            rollTitle_ = Fill("RINFO", {province->GetName()});
            if (owner != nullptr) {
                if (mode == 1 || mode == 0) {
                    rollDescription_ = FormatSettlementTitle(*province);
                    rollDescription_ += "\n";
                }
                const bool showController = controller != nullptr && controller != owner &&
                                            (mode != 10 || controller == GetRebelsCountry()) &&
                                            (mode == 10 || province->IsVisible());
                rollDescription_ += showController ? Fill("ROWNCON", {owner->GetName(), controller->GetName()})
                                                   : Fill("ROWN", {owner->GetName()});
            }
            if (mode == 10 && province->GetRevoltRisk() >= 1)
                rollDescription_ += Fill("ROL_RRISK", {static_cast<int>(province->GetRevoltRisk()), "%"});
            break;
        case 8:
            if (owner != nullptr && owner != this)
                rollTitle_ = GetText("CANTSENDCOLONIST1");
            else if (owner == nullptr && GetColonistCost(id) > treasury && GetTradingPostCost(id) > treasury)
                rollTitle_ = GetText("CANTSENDCOLONIST2");
            break;
        default:
            rollTitle_ = Fill("RINFO", {province->GetName()});
            break;
    }
    SetRollOverTexts(rollTitle_.c_str(), rollDescription_.c_str());
}
