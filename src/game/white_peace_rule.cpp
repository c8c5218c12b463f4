#include "game/white_peace_rule.h"

#include <cmath>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/game_services.h"
#include "country/country.h"
#include "country/event_kinds_diplomacy.h"
#include "country/war_exits.h"
#include "game/diplomatic_lists.h"
#include "game/global.h"
#include "world/Province.h"

bool IsSideOccupiedBy(const CKVAlliance* a, const CKVAlliance* b) {
    if (a == nullptr || b == nullptr) return false;
    for (auto* node = a->members.GetHead(); node != nullptr; node = node->next) {
        CKVCountry* owner = GetCountryByIndex(node->item);
        if (owner == nullptr) continue;
        bool occupied = false;
        owner->ownedprovinces.ForEach([&](std::int32_t id) {
            const CProvince* p = GetProvince(id);
            const CKVCountry* controller = p != nullptr ? p->GetController() : nullptr;
            if (controller != nullptr && controller != owner && b->members.Contains(controller->GetIndex()))
                occupied = true;
        });
        if (occupied) return true;
    }
    return false;
}

namespace {

bool IsDue(const CKVWar& war) {
    if (!war.HasBothSides() || war.Attackers()->members.IsEmpty() || war.Defenders()->members.IsEmpty()) return true;
    const std::int64_t months = static_cast<std::int64_t>(std::trunc(GetDefine(DEF_WHITEPEACE_MONTHS)));
    const std::int64_t days = std::max<std::int64_t>(0, war.date.DayNumber() + 30 * months);
    return IsDateBefore(DaysToDate(days), GetCurrentDate());
}

}  // namespace

void RunWhitePeaceRule() {
    if (!IsAuthority()) return;
    const CKVGlobal* global = GetGlobalState();
    if (global != nullptr && global->GetFrameFlag() != 0) return;
    std::vector<CKVID> due;
    for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next) {
        const CKVWar& war = *node->item;
        if (!IsDue(war)) continue;
        if (IsSideOccupiedBy(war.Attackers(), war.Defenders()) || IsSideOccupiedBy(war.Defenders(), war.Attackers()))
            continue;
        due.push_back(war.GetIdentity());
    }
    const std::int32_t local = LocalPlayerIndex();
    for (const CKVID& id : due) {
        // Addressed to the local player's country; any country handles it
        // alike, so without a local player the war's leader takes it.
        std::int32_t target = local;
        if (target <= 0) {
            const CKVWar* war = ResolveWar(id);
            if (war == nullptr) continue;
            target = war->Attackers() != nullptr ? war->Attackers()->GetLeader() : 0;
            if (target <= 0 && war->Defenders() != nullptr) target = war->Defenders()->GetLeader();
        }
        if (GetCountryByIndex(target) == nullptr) {
            // A war left without anyone: the flag rebuild takes it away.
            continue;
        }
        // Queued, not executed now: the month's work that runs this rule
        // goes on after it, and every other machine applies the peace only
        // after the whole month, so the authority does too.
        auto* event = new CKVWhitePeaceEvent(CKVID{kIdTypeCountry, target});
        event->GetRecord().war = id;
        QueueEvent(event);
    }
}
