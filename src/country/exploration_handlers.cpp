// What a country does when it learns another country's map, meets another
// country, or destroys a trading post.
//
// The events come from peers: a country or province outside its table is
// logged and refused.
#include <cstdint>
#include <vector>

#include "core/event.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "military/diplomacy_server.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

namespace {

// The country an exploration event names; null (after a log line when the
// index is outside the table) when there is none.
CKVCountry* NamedCountry(const CKVCountry& receiver, CKVEvent* event) {
    CKVCountryEventData data;
    ReadEventAs(*event, data);
    if (data.country < 0 || data.country >= kCountryIndexCount) {
        MOD_LOG("Exploration event of country %d refused: no country %d\n", receiver.GetIndex(), data.country);
        return nullptr;
    }
    return GetCountryByIndex(data.country);
}

// Coasts and seas that touch what the thief already knows.
bool MayBeStolen(const CProvince& province, std::int32_t thief) {
    if (province.IsKnownTo(thief) || !(province.IsCoastal() || province.IsSea())) return false;
    for (std::int32_t i = 0; i < province.GetAdjacencyTotal(); ++i) {
        const CProvince* neighbour = GetProvince(province.GetNeighbour(i));
        if (neighbour != nullptr && neighbour->IsKnownTo(thief)) return true;
    }
    return false;
}

}  // namespace

// A map is learned only as far as it touches what the country knows, a few
// provinces at a time: the ruler's ADM + 5 at most.
int CKVCountry::OnStealExploration(CKVEvent* event) {
    CKVCountry* other = NamedCountry(*this, event);
    if (other == nullptr) return kEventTaken;
    const std::int32_t self = GetIndex();
    std::vector<std::int32_t> chosen;
    for (auto* node = other->knownprovinces.GetHead(); node != nullptr; node = node->next) {
        if (static_cast<std::int32_t>(chosen.size()) >= GetMonarchADM() + 5) break;
        const CProvince* province = GetProvince(node->item);
        if (province != nullptr && MayBeStolen(*province, self)) chosen.push_back(node->item);
    }
    for (const std::int32_t id : chosen) {
        CProvince* province = GetProvince(id);
        province->Discover(self);
        if (!knownprovinces.Contains(id)) knownprovinces.AddTail(id);
        if (IsLocalPlayer()) CGameMapBase::RevealProvinceOnMap(id);
        // Every machine runs the theft: each learns of the owner here, at
        // once, so the provinces are known in the same order everywhere.
        CKVCountry* owner = province->GetOwner();
        if (owner == nullptr) continue;
        const CProvince* capital = GetProvince(owner->capital);
        if (capital == nullptr || !capital->IsKnownTo(self)) DiscoverCountry(*this, *owner, true);
    }
    return kEventTaken;
}

int CKVCountry::OnDiscoverCountry(CKVEvent* event) {
    CKVCountry* other = NamedCountry(*this, event);
    if (other == nullptr) return kEventTaken;
    if (CProvince* capital = GetProvince(other->capital)) {
        capital->Discover(GetIndex());
        if (IsLocalPlayer()) CGameMapBase::RevealProvinceOnMap(other->capital);
    }
    CountContact(other->GetIndex());
    return kEventTaken;
}

// The destroyer sours its relation with the province's controller; the
// province is left without owner, controller, trading post and centre.
int CKVCountry::OnExecDestroyTPost(CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    CProvince* province = data.value >= 0 && data.value <= kLastProvinceId ? GetProvince(data.value) : nullptr;
    if (province == nullptr) {
        MOD_LOG("Trading post of province %d not destroyed: no such province\n", data.value);
        return kEventTaken;
    }
    if (const CKVCountry* controller = province->GetController()) ChangeRelation(controller->GetIndex(), -20.0f);
    province->RemoveOwner();
    return kEventTaken;
}
