// A colonist or a trader that succeeded founds its settlement: a colony of
// the country's first settlers, or a trading post of level 1. Every machine
// founds it from the same executed event; the authority alone names it.
#include <cmath>
#include <cstdint>

#include "core/defines.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "country/country.h"
#include "military/colony_names.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/incognita.h"
#include "world/minimap.h"
#include "world/trading_post.h"

namespace {

// The country takes control of the province where another held it (a
// colony planted in occupied land frees it).
void TakeControl(CKVCountry& country, CProvince& province) {
    CKVCountry* old = province.GetController();
    if (old == &country) return;
    province.control = GetCurrentDate();
    province.SetController(&country);
    province.UpdateBlockade();
    if (old != nullptr) province.PropagateSupply(old);
    province.PropagateSupply(&country);
}

// What every new settlement changes beyond its province: every country's
// counters, and the province's centre of trade.
void RecountAfterFounding(std::int32_t id) {
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (CKVCountry* other = GetCountryByIndex(index)) other->UpdateCounters();
    if (CKVCOTManager* manager = GetCOTManager()) manager->AssignProvince(id);
}

}  // namespace

void CKVCountry::FoundColony(std::int32_t id) {
    CProvince* province = GetProvince(id);
    if (province == nullptr || id < kFirstProvinceId || id > kLastProvinceId) return;
    RequestMapRefresh();

    auto* city = new CKVCity();
    city->SetPopulation(static_cast<float>(std::trunc(GetDefine(DEF_PROV_COLONY_POP))));
    city->PlaceInProvince(id);
    cities.AddTail(city);
    city->UpdateSprite();

    TakeControl(*this, *province);
    RecountAfterFounding(id);

    // The sea beyond the colony's shore comes into sight.
    if (CProvince* sea = GetProvince(province->GetSeaAdjacency()); sea != nullptr && province->GetSeaAdjacency() > 0) {
        sea->Discover(GetIndex());
        if (IsLocalPlayer()) {
            sea->SetKnown(true);
            RefreshProvinceIncognita(sea->GetId());
            if (CMiniMap* minimap = GetMiniMap()) minimap->SetRebuild();
        }
    }

    CGameMapBase::SetFullRedraw(true);
    city->SetName(province->GetCityName());
    if (IsAuthority()) PickColonyName(id, *this);
}

void CKVCountry::FoundTradingPost(std::int32_t id) {
    CProvince* province = GetProvince(id);
    if (province == nullptr || id < kFirstProvinceId || id > kLastProvinceId) return;
    RequestMapRefresh();

    auto* post = new CKVTradingPost();
    post->SetLevel(1.0f);
    post->PlaceInProvince(id);
    tradingposts.AddTail(post);

    TakeControl(*this, *province);
    RecountAfterFounding(id);

    CGameMapBase::SetFullRedraw(true);
    if (IsAuthority()) PickColonyName(id, *this);
}
