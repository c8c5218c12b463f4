// How many troops a province feeds for a country, how fast units lose men
// there, whether it lies in the country's supply network, whether a port
// is blockaded by hostile fleets and how many pirate warships lurk in its
// sea zone.
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/subscriptions.h"
#include "core/defines.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/province_terms.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/tooltip_text.h"

using namespace province_terms;

namespace {

// The supply and attrition texts share one buffer.
TooltipText g_supplyText(1024);

// The land terms and the sea terms are never filled together, because ComputeSupply returns early
// for a province that is not land. The unused ones stay 0, so Total can add them all without
// asking which kind it is.
struct SupplyTerms {
    std::int32_t s = 0, f = 0, b = 0, k = 0, w = 0, t = 0;
    // Sea terms.
    std::int32_t storm = 0, ice = 0, coastal = 0, port = 0;
    bool land = true;
    std::int32_t Total() const { return s + f + b + k + w + t + storm + ice + coastal + port; }
};

// No country counts as naval level 0, so ComputeSupply can be asked about a province without
// naming a country.
std::int32_t NavalLevel(const CKVCountry* country) {
    return country != nullptr ? country->GetTechnology().naval.GetLevel() : 0;
}

bool HasAlliedPortNearby(const CProvince& sea, const CKVCountry* country) {
    if (!sea.IsShore() || country == nullptr) return false;
    for (std::int32_t i = 0; i < sea.GetAdjacencyTotal(); ++i) {
        const CProvince* neighbour = GetProvince(sea.GetNeighbour(i));
        if (neighbour != nullptr && neighbour->HasPort() && HasAsAlly(neighbour->GetController(), country))
            return true;
    }
    return false;
}

// Both GetSupply and GetSupplyText build on this, so the number and its explanation come from the
// same terms. With income 5, ownerless land gives 5, land of an unrelated owner 10, and land of an
// owner standing with the country 20. If the controller stands with it too, 5 more are added, and
// a level 2 fortress adds 20, for 45 in all.
SupplyTerms ComputeSupply(const CProvince& p, const CKVCountry* country) {
    SupplyTerms t;
    if (!p.IsLand()) {
        t.land = false;
        const std::int32_t level = NavalLevel(country);
        // A storm or ice term is dropped once the country's naval level allows it to be ignored.
        if (p.storm_active != 0 && !LevelAllowsFeature(level, kFeatureIgnoreStorms))
            t.storm = DefineInt(DEF_PROV_SUPPLY_STORMY);
        if (p.CanFreeze() && p.IsWinter() && !LevelAllowsFeature(level, kFeatureIgnoreIce))
            t.ice = DefineInt(DEF_PROV_SUPPLY_ICY);
        if (p.IsShore()) {
            t.coastal = DefineInt(DEF_PROV_SUPPLY_COASTAL);
            if (HasAlliedPortNearby(p, country)) t.port = DefineInt(DEF_PROV_SUPPLY_PORT);
        }
        return t;
    }
    const std::int32_t i = p.GetIncome();
    const CKVCountry* owner = p.GetOwner();
    bool ownSide = false, controlSide = false;
    if (owner == nullptr) {
        t.s = i;
    } else {
        t.s = 2 * i;
        if (StandsWith(owner, country)) {
            t.s = 4 * i;
            ownSide = true;
        } else if (country != nullptr && HasMilitaryAccess(*country, owner->GetIndex()) &&
                   !country->IsAtWarWith(owner->GetIndex())) {
            // Military access earns the same fourfold income as an owner's friend, but ownSide
            // stays false, so the extra winter term for owned land is not applied.
            t.s = 4 * i;
        }
        if (StandsWith(p.GetController(), country)) {
            controlSide = true;
            t.s += i;
            t.f = FortressLevelInt(p) * 10;
            // The barrack helps only the owner itself, while the fortress above also helps those
            // who stand with the controller.
            if (HasImprovement(p, CKVCity::kBarrack) && owner == country) t.b = DefineInt(DEF_PROV_SUPPLY_BARRACK);
        } else if (IsCityBesieged(p) && p.blockaded != 0) {
            // Reached only when the controller does not stand with the country; the city must be
            // under siege and its port blockaded at the same time.
            t.k = DefineInt(DEF_PROV_SUPPLY_BLOCKADE);
        }
    }
    // Winter and tropical climate exclude each other here: a tropical province in winter gets the
    // winter terms alone. ComputeAttrition tests the two separately and can apply both.
    if (p.IsWinter()) {
        t.w = DefineInt(DEF_PROV_SUPPLY_WINTER);
        if (ownSide) t.w += DefineInt(DEF_PROV_SUPPLY_WINTER_OWNED);
        if (controlSide) t.w += DefineInt(DEF_PROV_SUPPLY_WINTER_CONTROL);
    } else if (p.GetClimate() == CProvince::kTropical) {
        t.t = DefineInt(DEF_PROV_SUPPLY_TROPICAL);
    }
    return t;
}

struct AttritionTerms {
    bool naval = false;
    std::int32_t technology = 0, noSupply = 0, winter = 0, tropical = 0, desertic = 0, terrain = 0, looted = 0;
    std::int32_t Total() const {
        return technology + noSupply + winter + tropical + desertic + terrain + looted;
    }
};

// Converting a float outside the integer's range is undefined in C++, so the value is limited to
// two thousand million either way first. The comparison of v with itself fails only for NaN, which
// becomes 0. The fraction is dropped towards zero: 3.97 gives 3 and -3.97 gives -3.
std::int32_t TruncateToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2.0e9f) return 2000000000;
    if (v <= -2.0e9f) return -2000000000;
    return static_cast<std::int32_t>(v);
}

// The country's attrition is scaled by ten before it is cut to a whole number, so one decimal
// survives: 0.25 becomes 2.5 and then 2. On naval terrain this is the only term, and the function
// returns before supply, season and climate are looked at.
AttritionTerms ComputeAttrition(const CProvince& p, const CKVCountry* country) {
    AttritionTerms t;
    if (p.HasNavalTerrain()) {
        t.naval = true;
        t.technology = country != nullptr ? TruncateToInt(GetNavalAttrition(*country) * 10.0f) : 0;
        return t;
    }
    t.technology = country != nullptr ? TruncateToInt(GetLandAttrition(*country) * 10.0f) : 0;
    // The same rule as IsInSupply uses for land: the province lies in the network itself, or
    // borders one that does. The two must be changed together, or the attrition would disagree
    // with the supply state.
    const bool supplied = (p.supply_sources > 0 && p.PassesSupplyFor(country)) || p.HasSuppliedNeighbour(country);
    if (p.GetId() == 0 || (!p.IsSea() && !supplied)) t.noSupply = DefineInt(DEF_PROV_ATTRITION_NOSUPPLY);
    if (p.IsWinter()) t.winter = DefineInt(DEF_PROV_ATTRITION_WINTER);
    if (p.GetClimate() == CProvince::kTropical) t.tropical = DefineInt(DEF_PROV_ATTRITION_TROPICAL);
    if (p.looted != 0) t.looted = DefineInt(DEF_PROV_ATTRITION_LOOTED);
    if (p.GetClimate() == CProvince::kDesertic) t.desertic = DefineInt(DEF_PROV_ATTRITION_DESERTIC);
    t.terrain = GetTerrainRecord(p.GetTerrain()).attrition_limit;
    return t;
}

// Fleets of the sea zone that may blockade or lurk: in no battle or siege
// and not retreating.
template <typename Fn>
void ForEachIdleFleet(const CProvince* sea, Fn&& fn) {
    // A null sea is accepted because callers pass the result of GetProvince directly. Units
    // without an owner are skipped below, which is why the callbacks here read the fleet's owner
    // without testing it.
    if (sea == nullptr || sea->units == nullptr) return;
    sea->units->ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || !unit->IsFleet() || unit->owner == nullptr) return;
        if (unit->IsInCombat() || unit->IsRetreating()) return;
        fn(*unit);
    });
}

}  // namespace

std::int32_t CProvince::GetSupply(const CKVCountry* country) const { return ComputeSupply(*this, country).Total(); }

// The returned text lives in the buffer shared with GetAttritionText. The next call of either
// function overwrites it, so a caller that needs it longer must copy it.
const char* CProvince::GetSupplyText(const CKVCountry* country) const {
    const SupplyTerms t = ComputeSupply(*this, country);
    TooltipText& text = g_supplyText.Clear();
    if (t.land) {
        text.Line("PROV_SUPPLY_1", {t.s});
        if (t.f > 0) text.Line("PROV_SUPPLY_2", {t.f});
        if (t.b > 0) text.Line("PROV_SUPPLY_3", {t.b});
        if (t.k > 0) text.Line("PROV_SUPPLY_8", {t.k});
        if (t.w != 0) text.Line("PROV_SUPPLY_9", {t.w});
        if (t.t < 0) text.Line("PROV_SUPPLY_10", {t.t});
    } else {
        if (storm_active != 0 && t.storm != 0) text.Line("PROV_SUPPLY_4", {t.storm});
        if (t.ice != 0) text.Line("PROV_SUPPLY_5", {t.ice});
        if (IsShore()) text.Line("PROV_SUPPLY_6", {t.coastal});
        if (t.port != 0) text.Line("PROV_SUPPLY_7", {t.port});
    }
    return text.Text();
}

std::int32_t CProvince::GetAttrition(const CKVCountry* country) const {
    return ComputeAttrition(*this, country).Total();
}

// Clears and refills the same buffer as GetSupplyText. Terms that are zero get no line, except
// technology, which is listed even when it is 0.
const char* CProvince::GetAttritionText(const CKVCountry* country) const {
    const AttritionTerms t = ComputeAttrition(*this, country);
    TooltipText& text = g_supplyText.Clear();
    text.Line("PROV_ATTRITION_0");
    if (t.naval) {
        text.Line("PROV_ATTRITION_1", {t.technology});
        return text.Text();
    }
    text.Line("PROV_ATTRITION_2", {t.technology});
    if (t.noSupply != 0) text.Line("PROV_ATTRITION_3", {t.noSupply});
    if (t.winter != 0) text.Line("PROV_ATTRITION_4", {t.winter});
    if (t.tropical != 0) text.Line("PROV_ATTRITION_5", {t.tropical});
    if (t.desertic != 0) text.Line("PROV_ATTRITION_6", {t.desertic});
    if (t.terrain > 0)
        text.Line("PROV_ATTRITION_7", {t.terrain, GetTerrainDisplayName(GetTerrainRecord(GetTerrain()).name)});
    if (t.looted != 0) text.Line("PROV_ATTRITION_8", {t.looted});
    return text.Text();
}

// Supply reaches one province beyond the network: land that does not pass supply itself is still
// supplied when a neighbour does and has a source. Sea is always in supply, and province 0 never
// is.
bool CProvince::IsInSupply(const CKVCountry* country) const {
    if (id_ == 0) return false;
    if (IsSea()) return true;
    // supply_sources is a single count that does not say for which country it was made. The
    // PassesSupplyFor test has to go with it, or a count made for one country would feed another.
    if (supply_sources > 0 && PassesSupplyFor(country)) return true;
    return HasSuppliedNeighbour(country);
}

// Decides whether supply may run through the province, not whether it starts there. The owner must
// be an ally of the country or at war with it, so the land of an uninvolved owner carries nothing.
bool CProvince::PassesSupplyFor(const CKVCountry* country) const {
    if (GetController() == nullptr || country == nullptr) return false;
    const CKVCountry* owner = GetOwner();
    if (owner == nullptr) return false;
    if (!HasAsAlly(owner, country) && !owner->IsAtWarWith(country->GetIndex())) return false;
    // During a siege the besieger decides in place of the controller: the defender's side loses
    // the way through while the besieger's side gains it.
    if (IsCityBesieged(*this)) return HasAsAlly(::GetBesieger(*this), country);
    return HasAsAlly(GetController(), country);
}

// Decides whether the province is a source, which asks for more than letting supply pass: there
// must be a city, an allied controller and no siege.
bool CProvince::CanSupplyFor(const CKVCountry* country) const {
    if (country == nullptr || GetOwner() == nullptr || GetController() == nullptr || GetCity() == nullptr) return false;
    if (!HasAsAlly(GetController(), country)) return false;
    if (IsCityBesieged(*this)) return false;
    if (GetOwner()->IsWarAllyOrVassal(country->GetIndex())) return true;
    // A city whose owner is not on the country's side, such as a captured one, is a source only
    // while it has a port that is not blockaded. This is why a change of blockade calls for a new
    // supply count.
    return HasPort() && blockaded == 0;
}

bool CProvince::HasSuppliedNeighbour(const CKVCountry* country) const {
    for (std::int32_t i = 0; i < GetAdjacencyTotal(); ++i) {
        const CProvince* neighbour = GetProvince(GetNeighbour(i));
        if (neighbour != nullptr && neighbour->supply_sources > 0 && neighbour->PassesSupplyFor(country)) return true;
    }
    return false;
}

// Recounts the sources around this province for one country. Each group of joined neighbours is
// flooded once to count its sources, then walked again from here to write the count. path_by_sea
// serves as the visited mark for both walks, so it must be 0 on the provinces on entry and is
// cleared again before the end.
void CProvince::PropagateSupply(CKVCountry* country) {
    if (country == nullptr || GetController() == nullptr) return;
    for (std::int32_t i = 0; i < GetAdjacencyTotal(); ++i) {
        CProvince* neighbour = GetProvince(GetNeighbour(i));
        // The value -1 means not yet counted. Counts written later are 0 or more, so a neighbour
        // that still has -1 has not been reached by an earlier flood.
        if (neighbour != nullptr && neighbour->PassesSupplyFor(country)) neighbour->supply_sources = -1;
    }
    const std::int32_t src = CanSupplyFor(country) ? 1 : 0;
    std::int32_t total = src;
    std::vector<CProvince*> stack;
    std::vector<CProvince*> visited;
    for (std::int32_t i = 0; i < GetAdjacencyTotal(); ++i) {
        CProvince* start = GetProvince(GetNeighbour(i));
        // A neighbour already reached through another one is passed over here, so the sources of a
        // group that touches this province at several points are added to the total once.
        if (start == nullptr || start->supply_sources != -1 || start->path_by_sea != 0) continue;
        // Marks this province so that the flood does not run back through it; its own source is
        // held in src and would otherwise be counted twice.
        path_by_sea = 1;
        // The sources reachable from the neighbour over provinces that pass
        // supply and were not visited yet.
        std::int32_t reached = 0;
        start->path_by_sea = 1;
        stack.assign(1, start);
        visited.assign(1, start);
        while (!stack.empty()) {
            CProvince* q = stack.back();
            stack.pop_back();
            if (q->CanSupplyFor(country)) ++reached;
            for (std::int32_t j = 0; j < q->GetAdjacencyTotal(); ++j) {
                CProvince* next = GetProvince(q->GetNeighbour(j));
                if (next == nullptr || next->path_by_sea != 0 || !next->PassesSupplyFor(country)) continue;
                // The mark is set when a province is pushed and not when it is popped, so one with
                // several visited neighbours enters the stack once.
                next->path_by_sea = 1;
                stack.push_back(next);
                visited.push_back(next);
            }
        }
        total += reached;
        // Every visited province joined to this one through visited ones
        // takes the count and loses its mark.
        path_by_sea = 0;
        // With a source here and two in the group, reached is 2 and src is 1, so each province the
        // walk finds is given 3. The first walk had to finish before this, as the count is not
        // known until then.
        supply_sources = reached + src;
        stack.assign(1, this);
        while (!stack.empty()) {
            CProvince* q = stack.back();
            stack.pop_back();
            for (std::int32_t j = 0; j < q->GetAdjacencyTotal(); ++j) {
                CProvince* next = GetProvince(q->GetNeighbour(j));
                if (next == nullptr || next->path_by_sea == 0) continue;
                // Clearing the mark doubles as the visited test of this second walk: a province
                // without a mark is not entered again, so the walk ends.
                next->path_by_sea = 0;
                next->supply_sources = reached + src;
                stack.push_back(next);
            }
        }
        // Marks the walk back could not reach (one-way adjacencies) go too.
        for (CProvince* q : visited) q->path_by_sea = 0;
    }
    path_by_sea = 0;
    // The province takes the sources of all the groups and its own, but only if supply may pass
    // through it; otherwise its count is 0 whatever its neighbours have.
    supply_sources = PassesSupplyFor(country) ? total : 0;
}

// Zeroes the counts of all controlled provinces first and only then recounts, since clearing
// during the recount would wipe results already written. One PropagateSupply fills a whole joined
// group, so provinces that received a count above 0 are skipped; those still at 0 start a recount
// of their own.
void UpdateCountrySupply(CKVCountry* country) {
    if (country == nullptr) return;
    country->controlledprovinces.ForEach([](std::int32_t id) {
        if (CProvince* p = GetProvince(id)) p->supply_sources = 0;
    });
    country->ownedprovinces.ForEach([country](std::int32_t id) {
        CProvince* p = GetProvince(id);
        if (p != nullptr && p->GetController() == country && p->supply_sources == 0) p->PropagateSupply(country);
    });
}

// Adds up the blockading strength of the idle fleets in the port's sea zone and compares it with a
// threshold. It does not recount supply, although CanSupplyFor reads the flag, so callers do that
// afterwards, as SetControllerAndUpdate does.
void CProvince::UpdateBlockade() {
    CKVCountry* controller = GetController();
    if (!HasPort() || controller == nullptr) {
        blockaded = 0;
        return;
    }
    float sum = 0.0f;
    const std::int32_t pirates = GetPiratesCountryIndex();
    ForEachIdleFleet(GetProvince(GetSeaAdjacency()), [&](const CKVUnit& fleet) {
        const CKVCountry* owner = fleet.owner;
        const bool pirate = pirates != 0 && owner->GetIndex() == pirates;
        // Pirates blockade without a war and at any naval level. Other fleets must be at war with
        // the controller, not the owner, and have the naval level that allows blockades.
        if (!pirate && !(owner->IsAtWarWith(controller->GetIndex()) &&
                         LevelAllowsFeature(owner->GetTechnology().naval.GetLevel(), kFeatureBlockade)))
            return;
        // Each count is rounded up, so a partly lost ship still weighs as a whole one: 2.3
        // warships count as 3 times the warship factor.
        sum += static_cast<float>(std::ceil(fleet.counts[0])) * GetDefine(DEF_WARSHIP_BLOCKADE_FACTOR) +
               static_cast<float>(std::ceil(fleet.counts[1])) * GetDefine(DEF_GALLEY_BLOCKADE_FACTOR) +
               static_cast<float>(std::ceil(fleet.counts[2])) * GetDefine(DEF_TRANSPORT_BLOCKADE_FACTOR);
    });
    // Reaching the threshold exactly is enough. The notice goes out only when the flag flips, so
    // repeated updates with the same outcome stay silent.
    if (sum >= GetDefine(DEF_NU_BLOCKADE_MINFACTOR)) {
        if (blockaded == 0) {
            blockaded = 1;
            NotifyBlockadeChanged(this, 1);
        }
    } else if (blockaded != 0) {
        blockaded = 0;
        NotifyBlockadeChanged(this, 0);
    }
    // The share belongs to the owner, who may differ from the controller whose wars were tested
    // above.
    if (GetOwner() != nullptr) GetOwner()->UpdateBlockadedPortShare();
}

// Meant to be called on the sea zone, whose neighbours include the ports that its fleets can
// close.
void CProvince::UpdateNeighbourBlockades() {
    if (!IsShore()) return;
    for (std::int32_t i = 0; i < GetAdjacencyTotal(); ++i) {
        CProvince* neighbour = GetProvince(GetNeighbour(i));
        if (neighbour == nullptr) continue;
        const std::uint8_t before = neighbour->blockaded;
        neighbour->UpdateBlockade();
        // Supply is recounted only where the flag flipped, which spares the flood in
        // PropagateSupply for ports left unchanged. A province without a controller is harmless
        // here, as PropagateSupply returns at once on null.
        if (neighbour->blockaded != before) neighbour->PropagateSupply(neighbour->GetController());
    }
}

// Refreshes the flags alone and leaves the supply counts as they were; ids without a province are
// skipped.
void UpdateBlockadeOfProvinces(const std::vector<std::int32_t>& provinces) {
    for (const std::int32_t id : provinces)
        if (CProvince* p = GetProvince(id)) p->UpdateBlockade();
}

// The value is reset first, so an early return for a province without a sea zone or controller
// leaves 0 and not an old count.
void CProvince::UpdatePiracy() {
    pirate_value = 0;
    if (GetSeaAdjacency() == 0 || GetController() == nullptr) return;
    const std::int32_t pirates = GetPiratesCountryIndex();
    if (pirates == 0) return;
    ForEachIdleFleet(GetProvince(GetSeaAdjacency()), [&](const CKVUnit& fleet) {
        // Only warships count, and each fleet is rounded up on its own: fleets of 1.2 and 2.0
        // warships give 2 + 2 = 4.
        if (fleet.owner->GetIndex() == pirates) pirate_value += static_cast<std::int32_t>(std::ceil(fleet.counts[0]));
    });
}

// The sea-side counterpart of UpdatePiracy: called on a sea zone, it refreshes the neighbours. A
// neighbour that faces another sea zone is counted from that zone and not from this one.
void CProvince::UpdatePiracyAround() {
    if (!IsShore()) return;
    for (std::int32_t i = 0; i < GetAdjacencyTotal(); ++i)
        if (CProvince* neighbour = GetProvince(GetNeighbour(i))) neighbour->UpdatePiracy();
}
