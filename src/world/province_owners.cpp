// Owners and controllers of provinces, discovery, religion, the control
// that a won siege decides, and the queries over them.
#include <algorithm>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/settlement.h"

namespace {

const CProvince* Neighbour(const CProvince& province, std::int32_t i) {
    return GetProvince(province.GetNeighbour(i));
}

template <typename Test>
bool AnyNeighbour(const CProvince& province, Test test) {
    for (std::int32_t i = 0; i < province.GetNeighbourCount(); ++i) {
        const CProvince* neighbour = Neighbour(province, i);
        if (neighbour != nullptr && test(*neighbour)) return true;
    }
    return false;
}

void Move(CKVCountry* from, CKVCountry* to, std::int32_t id, CList<std::int32_t> CKVCountry::*list) {
    if (from == to) return;
    if (from != nullptr) (from->*list).Remove(id);
    if (to != nullptr && !(to->*list).Contains(id)) (to->*list).AddTail(id);
}

}  // namespace

void CProvince::SetOwner(CKVCountry* country) {
    saved.whiteman = true;
    // A deathmatch counts the provinces each country owns while it runs.
    const bool counting = GetGameType() == 2 && IsGameRunning();
    CKVCountry* old = owner_;
    if (counting && old != nullptr) --old->ownedprovincecount;
    if (old != nullptr) old->ownedprovinces.Remove(GetID().id);
    owner_ = country;
    if (country == nullptr) return;
    if (counting) ++country->ownedprovincecount;
    if (!country->ownedprovinces.Contains(GetID().id)) country->ownedprovinces.AddTail(GetID().id);
    if (CKVSettlement* settlement = GetSettlement()) settlement->UpdateShieldSprite();

    // Every country that knows the province learns where its new owner's
    // capital lies. Every machine changes the owner in the same handler, so
    // each makes the discovery here alone, at once: one sent by the
    // authority would reach a client only after the handler, after the
    // recounts that follow the change (a new colony's) had counted the
    // capitals without it.
    if (country->capital == 0) return;
    const std::int32_t capital = country->capital;
    const CProvince* seat = GetProvince(capital);
    if (seat == nullptr) return;
    for (std::int32_t i = 0; i < kCountryIndexCount; ++i) {
        CKVCountry* other = GetCountryByIndex(i);
        if (other == nullptr || !IsKnownTo(i) || seat->IsKnownTo(i)) continue;
        auto* event = new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, other->GetID(), capital);
        event->SetFlags(false, true);
        DeliverEventNow(event);
    }
}

void CProvince::SetController(CKVCountry* country) {
    Move(controller_, country, GetID().id, &CKVCountry::controlledprovinces);
    controller_ = country;
    if (country == nullptr) return;
    if (CKVSettlement* settlement = GetSettlement()) settlement->UpdateFlagSprite();
}

void CProvince::SetControllerAndUpdate(CKVCountry* country) {
    if (country == nullptr || country == controller_) return;
    CKVCountry* old = controller_;
    control = GetCurrentDate();
    SetController(country);
    UpdateBlockade();
    if (old != nullptr) PropagateSupply(old);
    PropagateSupply(country);
}

void CProvince::Discover(std::int32_t countryIndex) {
    if (countryIndex < 0 || countryIndex > kMaxCountryIndex) return;
    if (discoveredByAnyone_ == 0) {
        discoveredByAnyone_ = 1;
        first_discovery_date = GetCurrentDate();
    }
    discoveredBy_[countryIndex] = 1;
    CKVCountry* country = GetCountryByIndex(countryIndex);
    if (country != nullptr && !country->knownprovinces.Contains(GetID().id))
        country->knownprovinces.AddTail(GetID().id);
    // The computer player hears of the newly known province.
    if (country != nullptr && IsAuthority() && country->IsAIControlled()) {
        if (auto* ai = dynamic_cast<CKVAI*>(country); ai != nullptr && ai->king != nullptr)
            ai->king->OnProvinceDiscovered(this);
    }
    // Discovery runs down a river through every linked river province.
    for (const std::int32_t link : riverLinks_) {
        if (link == 0) continue;
        CProvince* next = GetProvince(link);
        if (next == nullptr || next == this || !next->IsRiver() || next->IsKnownTo(countryIndex)) continue;
        next->Discover(countryIndex);
        if (country != nullptr && country->IsLocalPlayer()) next->SetKnown(true);
    }
}

void CProvince::SetReligion(std::int32_t religion) {
    const ReligionRecord* current = GetReligionRecord(religion_);
    if ((current == nullptr || !current->provinceNationalism) && nationalism.year > 0) nationalism.Clear();
    const ReligionRecord* wanted = GetReligionRecord(religion);
    if (wanted == nullptr || wanted->subgroupHead) {
        religion_ = religion;
        return;
    }
    religion_ = GetAllowedReligionOfGroup(GetReligionDB(), religion);
}

void TransferProvinceControl(CKVCountry* conqueror, CProvince* province) {
    if (conqueror == nullptr || province == nullptr || !province->IsLand()) return;
    CKVCountry* controller = province->GetController();
    CKVCountry* owner = province->GetOwner();
    if (controller == nullptr || owner == nullptr || controller == conqueror) return;
    CKVCountry* taker = nullptr;
    if (conqueror->HasNationalClaimOn(province->GetId())) {
        taker = conqueror;
    } else if (conqueror->IsAtWarWith(controller->GetIndex())) {
        // An ally of the owner at peace with it frees the province for the
        // owner; anyone else keeps it.
        const bool freesForOwner =
            conqueror->HasAnyAllianceWith(owner->GetIndex()) && !conqueror->IsAtWarWith(owner->GetIndex());
        taker = freesForOwner ? owner : conqueror;
    } else {
        return;
    }
    auto* event = new CKVProvEvent(_CKVEVT_PROVCHANGECONTROL_, taker->GetID(), province->GetId());
    event->SetFlags(true, true);
    ExecuteEventNow(event);
}

bool CProvince::BordersForeignLand() const {
    // Every neighbour's owner is asked for from memory before the first is
    // read, so the walk finds them on their way rather than one after
    // another.
    for (std::int32_t i = 0; i < GetNeighbourCount(); ++i)
        if (const CProvince* neighbour = Neighbour(*this, i)) __builtin_prefetch(&neighbour->owner_);
    // The owner, a field at hand, is asked first: a neighbour of the same
    // owner leaves the terrain table unread.
    return AnyNeighbour(*this, [this](const CProvince& n) { return n.GetOwner() != owner_ && n.IsLand(); });
}

bool CProvince::IsNeighbourOwnedAndControlledBy(const CKVCountry* country) const {
    return AnyNeighbour(*this, [country](const CProvince& n) {
        return n.GetOwner() == country && n.GetController() == country;
    });
}

bool CProvince::IsNeighbourControlledBy(const CKVCountry* country) const {
    return AnyNeighbour(*this, [country](const CProvince& n) {
        return n.GetOwner() != nullptr && n.GetController() == country;
    });
}

bool CProvince::IsNeighbourHeldBy(const CKVCountry* country) const {
    return AnyNeighbour(*this, [country](const CProvince& n) {
        return n.GetOwner() != nullptr && (n.GetOwner() == country || n.GetController() == country);
    });
}

bool CProvince::IsClaimedBy(const CKVCountry* country) const {
    return country != nullptr && country->claimedprovinces.Contains(GetID().id);
}

bool CProvince::IsCasusBelliFor(const CKVCountry* country) const {
    return country != nullptr && country->casusbelliprovinces.Contains(GetID().id);
}

bool CProvince::IsNationalProvinceOf(std::int32_t countryIndex) const {
    const CKVCountryDB* db = GetCountryDB();
    const CountryRecord* record = db != nullptr ? db->GetRecord(countryIndex) : nullptr;
    return record != nullptr && record->nationalProvinces.Contains(GetID().id);
}
