// The player's count of its troops in a province, as the purchase panels
// use it: the order being put together there counts as standing there.
#include <algorithm>
#include <cstdint>

#include "military/unit.h"
#include "ui/console_switches.h"
#include "ui/player.h"
#include "windows/information_window.h"
#include "windows/purchase_window.h"
#include "world/Province.h"

namespace {


}  // namespace

std::int32_t CKVPlayer::GetArmySizeInProvince(std::int32_t province) {
    if (IsConsoleSwitchOn(kSwitchNoTroopLimits)) return 0;
    std::int64_t size = CKVCountry::GetArmySizeInProvince(province);
    const CProvince* p = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (p != nullptr && p->GetSeaAdjacency() != 0) size += CKVCountry::GetArmySizeInProvince(p->GetSeaAdjacency());
    // The panels are not made here: without them no order is shown.
    if (panels_ != nullptr) {
        const std::int32_t shown = panels_->GetShownNumber();
        if (shown == kPanelBuyArmy || shown == kPanelBuyNavy) {
            const auto* window = dynamic_cast<const CPurchaseWindow*>(panels_->GetShown());
            const CKVUnit* order = window != nullptr ? window->GetOrder() : nullptr;
            if (order != nullptr && order->location == province) size += order->GetWeightedSize();
        }
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(size, 2000000000));
}
