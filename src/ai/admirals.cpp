/*
 * Runs the naval side of a computer-run country for one sea area, turning ticks, fleet arrivals,
 * plan endings and blockade changes into fleet orders and plan proposals. Setup has to come first,
 * since it makes the three plan templates that the later ConsiderProvince and ScanProvinces calls
 * name by slot, and subscribes to the two event kinds. ChooseBase sets base_, and AddFleet and
 * OnFleetPlaced read it to decide where a fleet goes; while it is null no fleet is sent home. The
 * fleets held stand in fleets_, which claims fill and RemoveFleet empties.
 */
#include "ai/admirals.h"

#include <algorithm>
#include <vector>

#include "ai/king.h"
#include "ai/king_ministers.h"
#include "ai/naval_plans.h"
#include "ai/unit_orders.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_income_terms.h"
#include "world/owner_area.h"
#include "world/path.h"

namespace {

// An admiral hears of fleets arriving and of blockades.
constexpr std::int32_t kAdmiralKinds[] = {1, 15};

// Turns any id into a province or null, so callers can pass a fleet's location or a port's sea
// zone unchecked and test only the result. The array test keeps GetProvince from being reached
// before there are provinces.
CProvince* AdmiralsProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

// The sea zone a port province opens on (the province itself at sea).
std::int32_t SeaZoneOf(const CProvince& province) {
    return province.HasNavalTerrain() ? province.GetId() : province.GetPortSeaZone();
}

}  // namespace

// The result may be negative. An income of 12 with a level 2 fortress, a foreign border and a
// shipyard gives 12 + 4 - 10 + 10 = 16; an income of 3 with hostile units at sea and nothing else
// gives -7.
float HomePortScore(float income, std::int32_t fortressLevel, bool bordersForeignLand, bool shipyard,
                    bool hostileAtSea) {
    float v = income + 2.0f * static_cast<float>(fortressLevel);
    if (bordersForeignLand) v -= 10.0f;
    if (shipyard) v += 10.0f;
    if (hostileAtSea) v -= 10.0f;
    return v;
}

std::int32_t FleetSeaZone(const CKVUnit& fleet) {
    const CProvince* at = AdmiralsProvinceAt(fleet.location);
    if (at == nullptr) return 0;
    return at->IsLand() ? at->GetPortSeaZone() : at->GetId();
}

CProvince* FindNearestPortToCapital(const CKVCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    CProvince* best = nullptr;
    float bestValue = 0.0f;
    country.ownedprovinces.ForEach([&](std::int32_t id) {
        CProvince* p = AdmiralsProvinceAt(id);
        // An owned port under another country's control is passed over, so a country whose ports
        // are all occupied counts as having none.
        if (p == nullptr || !p->HasPort() || p->GetController() != &country) return;
        const float d = capital != nullptr ? GetProvinceDistance(*p, *capital) : 0.0f;
        // Inverting the distance makes the nearest port the largest value: distances of 4 and 10
        // give 0.25 and 0.1. Without a capital every distance is 0, no value beats the starting 0
        // and the result is null. On a tie the port listed first stays.
        const float value = d > 0.0f ? 1.0f / d : 0.0f;
        if (value > bestValue) {
            bestValue = value;
            best = p;
        }
    });
    return best;
}

CAIAdmiral* FindAdmiralOfArea(CAIKing* king, const CKVOwnerArea* area) {
    if (king == nullptr || area == nullptr) return nullptr;
    return AsAdmiral(FindMinisterOfArea(king->Admirals(), area));
}

// fleets_ belongs to this class and is gone by the time the base destructor runs, so its units are
// let go here.
CAIAdmiral::~CAIAdmiral() { LetGoOfUnits(fleets_, this); }

void CAIAdmiral::Setup(CKVOwnerArea* area) {
    MakeTemplate(kTemplateBreakBlockade, new CAIBreakBlockadePlan(king_));
    MakeTemplate(kTemplateBlockade, new CAIBlockadePlan(king_));
    MakeTemplate(kTemplateNavalAttack, new CAINavalAttackPlan(king_));
    Init(area);
    for (std::int32_t kind : kAdmiralKinds) Subscribe(kind);
}

// Mirrors kAdmiralKinds by hand: a kind added to that table needs its own line here, or the
// admiral keeps hearing of it after stopping, until its destructor leaves the remaining lists.
void CAIAdmiral::Stop() {
    Unsubscribe(15);
    Unsubscribe(1);
    CAIMilitaryMinister::Stop();
}

void CAIAdmiral::OnTick(std::int32_t value) {
    const CKVCountry* country = GetOwner();
    // Every tick, the commit tick too, looks for idle fleets at sea.
    if (country != nullptr) {
        // The idle fleets are gathered first and given orders afterwards, so nothing an order sets
        // off can change fleets_ during the walk.
        std::vector<CKVUnit*> idle;
        fleets_.ForEach([&](CKVUnit* fleet) {
            if (fleet == nullptr || fleet->removed != 0 || !fleet->route.IsEmpty() || fleet->IsRetreating()) return;
            const CProvince* at = AdmiralsProvinceAt(fleet->location);
            if (at != nullptr && at->IsSea()) idle.push_back(fleet);
        });
        for (CKVUnit* fleet : idle) {
            // A port to make for exists: the fleet waits for its orders.
            if (FindNearestPortToCapital(*country) != nullptr) continue;
            SendAgentRequest(new CKVUnitMoveAddDestEvent(fleet->GetID(), 0, 1));
            ++portlessOrders_;
        }
    }
    // The base tick runs even without an owner, as only the search for idle fleets needs the
    // country.
    CAIMilitaryMinister::OnTick(value);
}

float CAIAdmiral::GetThreat(CProvince* province) {
    const CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr) return 0.0f;
    std::int32_t hostile = 0;
    std::int32_t neutral = 0;
    std::int32_t own = 0;
    province->SumUnitSizesByStance(country->GetIndex(), hostile, neutral, own);
    // Neutral units weigh half as much as hostile ones and the sum is capped at 1. With 12 hostile
    // and 6 neutral the threat is 0.4 + 0.1 = 0.5, and 30 hostile alone reach the cap. The own
    // count is filled in by the call but plays no part.
    return std::min(1.0f, static_cast<float>(hostile) / 30.0f + static_cast<float>(neutral) * 0.5f / 30.0f);
}

bool CAIAdmiral::ScanAttackTargets() { return ScanProvinces(kTemplateNavalAttack, AreaProvinces()); }

bool CAIAdmiral::ConsiderAttack(CProvince* province) { return ConsiderProvince(kTemplateNavalAttack, province); }

bool CAIAdmiral::ConsiderObjective(CProvince* province) { return ConsiderProvince(kTemplateBlockade, province); }

bool CAIAdmiral::ScanObjectives() {
    const CKVCountry* country = GetOwner();
    // Peace with no province held by rebels ends the scan before any province is looked at.
    // ConsiderObjective has no such gate of its own.
    if (country == nullptr || (!country->IsAtWarWithAnyone() && country->CountProvincesHeldByRebels() <= 0)) return false;
    return ScanProvinces(kTemplateBlockade, AreaProvinces());
}

void CAIAdmiral::ChooseBase() {
    CKVCountry* country = GetOwner();
    // Cleared before the checks, so an early return or a search without a match leaves no base
    // rather than an outdated one.
    base_ = nullptr;
    if (country == nullptr || area_ == nullptr) return;
    float best = 0.0f;
    // The ports' yearly incomes read the country's tax and revolt terms once.
    const province_terms::CountryTermsScope countryTerms;
    for (auto* node = area_->GetNeighbourList().GetHead(); node != nullptr; node = node->next) {
        const CKVNeighborArea* entry = node->item;
        if (entry == nullptr || entry->area == nullptr || !entry->area->IsLandArea() || entry->area->IsEmpty() ||
            entry->area->GetOwner() != country)
            continue;
        for (auto* p = entry->area->GetProvinces().GetHead(); p != nullptr; p = p->next) {
            CProvince* province = p->item;
            if (province == nullptr || !province->HasPort() || province->GetController() != country) continue;
            const CProvince* sea = AdmiralsProvinceAt(SeaZoneOf(*province));
            // A neighbouring land area may also have ports on other seas; only a port that opens
            // on this admiral's own area can be its base.
            if (sea == nullptr || sea->GetLandArea() != area_) continue;
            const CKVCity* city = province->GetCity();
            const float v =
                HomePortScore(province->GetYearlyIncome(), city != nullptr ? city->GetFortressLevel() : 0,
                              province->BordersForeignLand(),
                              city != nullptr && city->HasBuilding(CKVCity::kShipyard),
                              sea->HasEnemyUnits(country->GetIndex()));
            // The null test lets the first candidate in whatever its score, so a lone port scoring
            // -7 still becomes the base. Equal scores keep the earlier port.
            if (base_ == nullptr || v > best) {
                base_ = province;
                best = v;
            }
        }
    }
}

bool CAIAdmiral::OnPlanFinished(std::int32_t type, CProvince* province) {
    // The same province is tried again first; if that succeeds, the method returns true and the
    // wider scans are skipped.
    if (type == kPlanBlockade && ConsiderProvince(kTemplateBlockade, province)) return true;
    if (type == kPlanBlockade || type == kPlanBreakBlockade) {
        ScanAttackTargets();
        ScanObjectives();
    }
    return false;
}

bool CAIAdmiral::OnPlanCancelled(std::int32_t type, CProvince* province) {
    // Unlike after a finished blockade, the outcome of the retry is ignored: both scans follow and
    // the answer is false.
    if (type == kPlanBlockade) ConsiderProvince(kTemplateBlockade, province);
    if (type == kPlanBlockade || type == kPlanBreakBlockade) {
        ScanAttackTargets();
        ScanObjectives();
    }
    return false;
}

// True means the fleet was taken, by a plan or by this admiral. Otherwise it only joins the used
// units and the answer is false, which GiveAllUnitsToAgent reads as a refusal and then offers no
// further unit.
bool CAIAdmiral::AddFleet(CKVUnit* fleet) {
    if (fleet == nullptr) return false;
    if (base_ != nullptr) {
        // Only a fleet already at the base and above 0.1 strength is offered to a plan; any other,
        // or one no plan takes, is claimed and sent to the base.
        if (GetUnitPlace(*fleet) == base_->GetId() && fleet->GetStrength() > 0.1f && OfferToNearestPlan(fleet))
            return true;
        if (ClaimAndMoveUnitSafeSea(this, fleet, base_)) return true;
    }
    AssignUnit(fleet);
    return false;
}

void CAIAdmiral::OnFleetPlaced(CKVUnit* fleet) {
    if (fleet == nullptr) return;
    if (fleet->owningAgent == this && base_ != nullptr && IsActive()) {
        // Where the fleet stands, or the next province of its route.
        const std::int32_t position = fleet->route.IsEmpty() ? fleet->location : fleet->route.GetHeadItem();
        // A fleet whose next step is the base is about to arrive, so it gets no new order.
        if (position != base_->GetId()) MoveUnitBySafeSea(this, fleet, base_);
    }
    // Reached for every fleet reported, also one held by another agent or while there is no base.
    OnUnitEnteredProvince(fleet);
}

void CAIAdmiral::OnBlockadeChanged(CProvince* province, std::int32_t state) {
    const CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr || province->GetOwner() != country || !IsActive()) return;
    // Every admiral of the country answers for each of its ports.
    CProvince* sea = AdmiralsProvinceAt(province->GetPortSeaZone());
    if (sea == nullptr) return;
    if (state == 0) {
        CAIAgent* running = nullptr;
        // The plan is matched by the sea zone in front of the port, the same province that is
        // passed when a plan is considered below. It is cancelled only after the walk, because a
        // cancel can take the child out of the list being walked.
        GetChildList().ForEach([&](CAIAgent* child) {
            CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr;
            if (running == nullptr && plan != nullptr && plan->GetPlanType() == kPlanBreakBlockade &&
                child->GetTargetProvince() == sea->GetId() && child->IsActive())
                running = child;
        });
        if (running != nullptr) running->Cancel();
        return;
    }
    // A port in another country's hands gets no plan, even though this country still owns it.
    if (province->GetController() == country) ConsiderProvince(kTemplateBreakBlockade, sea);
}
