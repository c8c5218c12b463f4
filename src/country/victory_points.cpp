/*
 * Keeps a country's victory points by category in step with its running total, owner->vp[0], and
 * hands out points each month. AwardMonthly looks at one country's own situation, while
 * FindMonthlyLeaders compares the countries with each other and pays its awards through the
 * leaders' AddPoints. The category values are also written and read as a script list, which
 * carries the values alone and not the total.
 */
#include "country/victory_points.h"

#include <algorithm>

#include "core/defines.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/float_list_block.h"
#include "frontend/config_record.h"
#include "world/Province.h"

namespace {

constexpr const char* kCategoryKeys[kVictoryPointCategories] = {"BVPECO", "BVPPEACE", "BVPBATTLE", "BVPDIP",
                                                                "BVPEST", "BVPDISC",  "BVPMISS"};

// The option is on and the country is an ordinary one.
bool MayEarn(const CKVCountry* country) {
    return GetBaseVPSetting() && country != nullptr && IsOrdinaryCountryIndex(country->GetIndex());
}

}  // namespace

// Both sums change or neither does, so a refused call leaves them in step. Negative points are
// taken off the same way.
void CKVBaseVP::AddPoints(std::int32_t category, float points) {
    if (category < 0 || category >= kVictoryPointCategories || !MayEarn(owner)) return;
    values[category] += points;
    owner->vp[0] += points;
}

void CKVBaseVP::AwardMonthly() {
    // This must come first: the stability argument below reads the owner before AddPoints can
    // refuse a null one.
    if (owner == nullptr || !IsOrdinaryCountryIndex(owner->GetIndex())) return;
    // Stability.
    AddPoints(0, owner->GetStability() * GetDefine(DEF_VP_STABILITY));
    // Provinces held by rebels count against.
    const std::int32_t rebels = GetRebelsCountryIndex();
    // Each rebel-held province adds the define once to category 0 and to the total; with a define
    // of -0.5, three such provinces give -1.5.
    owner->ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* province = GetProvince(id);
        if (province == nullptr || province->GetController() == nullptr) return;
        if (province->GetController()->GetIndex() != rebels || !MayEarn(owner)) return;
        values[0] += GetDefine(DEF_VP_REVOLT);
        owner->vp[0] += GetDefine(DEF_VP_REVOLT);
    });
    // Peace.
    if (owner->diplomacy->atwarwithanyone == 0) AddPoints(3, GetDefine(DEF_VP_AT_PEACE) / 12.0f);
}

CLSList* CKVBaseVP::WriteScript() { return WriteFloatList(values, kVictoryPointCategories); }

int CKVBaseVP::Read(ParseContext* context) {
    return ReadFloatList(context, values, kVictoryPointCategories, "Too many values for basevp",
                         "basevp: Unexpected field") < 0
               ? -1
               : 0;
}

const char* GetBaseVPCategoryName(std::int32_t category) {
    return GetText(category >= 1 && category < kVictoryPointCategories ? kCategoryKeys[category] : kCategoryKeys[0]);
}

void FindMonthlyLeaders() {
    enum Measure { kManufactories, kArmy, kNavy, kLandTech, kNavalTech, kTradeTech, kInfraTech, kMeasures };
    // Only a value above the best so far takes the lead, so a zero never leads and a tie stays
    // with the lower index. Leader 0 also means nobody, so index 0 is never paid.
    float best[kMeasures] = {};
    std::int32_t leader[kMeasures] = {};
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t i = 0; i < count; ++i) {
        const CKVCountry* country = GetCountryByIndex(i);
        if (country == nullptr) continue;
        const CKVTechnologyBase& technology = country->GetTechnology();
        // The values stand in the order of Measure. One artillery weighs as much as 100 men: 20
        // artillery, 1000 cavalry and 5000 infantry make 8000.
        const float values[kMeasures] = {
            static_cast<float>(country->manufactorycount),
            static_cast<float>(country->GetTotalArtillery()) * 100.0f + static_cast<float>(country->GetTotalCavalry()) +
                static_cast<float>(country->GetTotalInfantry()),
            static_cast<float>(country->GetTotalTransports()) + static_cast<float>(country->GetTotalGalleys()) +
                static_cast<float>(country->GetTotalWarships()),
            static_cast<float>(technology.land.GetLevel()),
            static_cast<float>(technology.naval.GetLevel()),
            static_cast<float>(technology.trade.GetLevel()),
            static_cast<float>(technology.infra.GetLevel())};
        for (int m = 0; m < kMeasures; ++m) {
            if (values[m] > best[m]) {
                best[m] = values[m];
                leader[m] = i;
            }
        }
    }
    // Also in the order of Measure. The technology award is paid per branch, so a country leading
    // in all four receives it four times.
    const float awards[kMeasures] = {GetDefine(DEF_VP_MOST_MANUFACTORIES), GetDefine(DEF_VP_LARGEST_ARMY),
                                     GetDefine(DEF_VP_LARGEST_NAVY),       GetDefine(DEF_VP_BEST_TECH),
                                     GetDefine(DEF_VP_BEST_TECH),          GetDefine(DEF_VP_BEST_TECH),
                                     GetDefine(DEF_VP_BEST_TECH)};
    // When AddPoints refuses a leader, the award lapses and does not pass to the runner-up.
    for (int m = 0; m < kMeasures; ++m)
        if (leader[m] != 0) GetCountryByIndex(leader[m])->basevp.AddPoints(0, awards[m]);
}
