/*
 * Marks provinces on the minimap with one red sprite that is moved and drawn again for each dot.
 * SetMode collects province ids into marks_ once, so those dots stay put when a unit moves
 * afterwards. Mode 0 keeps no marks: Draw works out the contested provinces afresh each time.
 * ScheduleGenericEventInTenDays only posts a reminder event and does not touch the marks itself.
 */
#include "ui/map_dots.h"

#include <algorithm>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/rulers.h"
#include "military/combat.h"
#include "military/unit.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/minimap.h"
#include "world/trading_post.h"

namespace {

constexpr std::int32_t kReminderDays = 10;

// Drops 0, negative ids and ids past kLastProvinceId. Duplicates stay: two fleets in one province
// give two marks, drawn on the same spot.
void Mark(std::vector<std::int32_t>& marks, std::int32_t province) {
    if (province > 0 && province <= kLastProvinceId) marks.push_back(province);
}

// Whether a unit of the country fights in one of the province's combats.
bool CountryFightsIn(const CProvince& province, const CKVCountry* country) {
    if (province.combats == nullptr) return false;
    // Once a fight is found the flag lets the remaining combats return at once, since the walk
    // itself goes on to the end.
    bool fights = false;
    province.combats->ForEach([&](CKVCombat* combat) {
        if (fights || combat == nullptr) return;
        for (CKVCombatant& side : combat->sides)
            if (CKVUnitList* units = side.GetUnits())
                units->ForEach([&](CKVUnit* unit) {
                    if (unit != nullptr && unit->owner == country) fights = true;
                });
    });
    return fights;
}

void DrawDotAt(CSprite& dot, const CProvince& province) {
    const Point centre = province.GetCenterPosition();
    const Point at = WorldToMiniMapPoint(centre.x, centre.y);
    dot.SetPosition(at.x, at.y);
    dot.Draw(0);
}

}  // namespace

CShowDots::CShowDots(CKVCountry* player)
    : player_(player), dot_(std::make_unique<CSprite>(GetInterfaceImagePath("dot_red.bmp").c_str())) {}

CShowDots::~CShowDots() = default;

void CShowDots::SetMode(std::int32_t mode) {
    mode_ = mode;
    // Emptied before the player check, so that without a player no marks of the old mode remain.
    marks_.clear();
    CKVCountry* country = player_;
    if (country == nullptr) return;
    switch (mode) {
        case 1:
        case 2:
        case 3:
        case 4:
            country->units.ForEach([&](CKVUnit* unit) {
                if (unit == nullptr) return;
                bool marked = false;
                if (mode == 1) {
                    const auto* fleet = dynamic_cast<const CKVNavalUnit*>(unit);
                    // A land unit is marked by itself. A fleet is marked only with cargo, which
                    // shows armies at sea at their fleet's location.
                    marked = !unit->IsFleet() || (fleet != nullptr && fleet->HasCargo());
                }
                if (mode == 2) marked = unit->IsFleet();
                if (mode == 3 || mode == 4) {
                    // A unit without a leader is never marked in modes 3 and 4.
                    const CKVLeader* leader = unit->GetLeader();
                    const std::int32_t category = mode == 3 ? CKVLeader::kConquistador : CKVLeader::kExplorer;
                    marked = leader != nullptr && leader->category == category;
                }
                if (marked) Mark(marks_, unit->GetLocation());
            });
            break;
        case 5:
            country->cities.ForEach([&](CKVObj* object) {
                // The country's list holds colonies and full cities together; full cities are left
                // out here.
                if (const auto* city = dynamic_cast<const CKVCity*>(object); city != nullptr && !city->IsFullCity())
                    Mark(marks_, city->GetLocation());
            });
            break;
        case 6:
            country->tradingposts.ForEach([&](CKVObj* object) {
                if (const auto* post = dynamic_cast<const CKVTradingPost*>(object)) Mark(marks_, post->GetLocation());
            });
            break;
        case 7:
        case 8:
            for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
                const CProvince* province = GetProvince(id);
                // Provinces the country does not know are passed over, so the dots do not give
                // them away. Id 0 may get this far, but Mark drops it.
                if (province == nullptr || !province->IsKnownTo(country->GetIndex())) continue;
                if (mode == 7 ? country->CanSendColonist(id) : country->CanSendTrader(id)) Mark(marks_, id);
            }
            break;
        default:
            break;
    }
}

std::vector<std::int32_t> CShowDots::GetContestedProvinces() const {
    std::vector<std::int32_t> provinces;
    const CKVCountry* country = player_;
    // At peace the province scan is skipped altogether.
    if (country == nullptr || !country->IsAtWarWithAnyone())
        return provinces;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (province == nullptr) continue;
        const bool owns = province->GetOwner() == country;
        const bool controls = province->GetController() == country;
        // Exactly one of the two must hold: the country's own province under another's control, or
        // a foreign one it controls. Provinces it both owns and controls, or neither, are skipped.
        if (owns == controls) continue;
        const CKVCity* city = province->GetCity();
        const bool besieged = city != nullptr && city->IsBesieged();
        // A siege is enough by itself; the walk through the combats is made only when there is
        // none.
        if (!besieged && !CountryFightsIn(*province, country)) continue;
        if (province->IsKnownTo(country->GetIndex())) provinces.push_back(id);
    }
    return provinces;
}

int CShowDots::Draw(std::int32_t /*pass*/) {
    // Without a loaded picture there is nothing to draw, in any mode.
    if (!dot_ || dot_->GetImage() == nullptr) return 0;
    if (mode_ != 0) {
        for (const std::int32_t mark : marks_) {
            if (mark == 0) continue;
            // The province id is read from the low 16 bits; a plain id such as 300 passes
            // unchanged.
            if (const CProvince* province = GetProvince(mark & 0xFFFF)) DrawDotAt(*dot_, *province);
        }
        return 0;
    }
    for (const std::int32_t id : GetContestedProvinces())
        if (const CProvince* province = GetProvince(id)) DrawDotAt(*dot_, *province);
    return 0;
}

void ScheduleGenericEventInTenDays(CShowDots* dots) {
    if (dots == nullptr || dots->GetPlayer() == nullptr) return;
    // A copy, so adding the days does not move the game's own date.
    GameDate date = GetCurrentDate();
    AddDaysToDate(date, kReminderDays);
    PostEventAt(new CKVGenericEvent(_CKVEVT_REMINDER_, dots->GetPlayer()->GetID()), date);
}

CShowDots* GetMapDots() {
    const CInterface* root = GetInterface();
    // Null before the interface root exists, which ScheduleGenericEventInTenDays accepts.
    return root != nullptr ? root->GetMapDots() : nullptr;
}
