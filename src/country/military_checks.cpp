// What troops and ships a country may raise, and where: the unit kinds it
// may build, the men and ships a province can give, and whether an army
// or a fleet of a given size may be raised there. Pure queries; a province
// id outside the map answers 0 or false.
#include <algorithm>
#include <cmath>

#include "country/country.h"
#include "game/global.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/technology.h"

namespace {

// The range check comes before GetProvince is called, so callers have a single null test to make
// for an id outside the map.
CProvince* ValidProvince(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

std::int32_t TruncToInt(float v) {
    // Only NaN differs from itself. It has to be caught here because clamp would hand it on, and
    // converting NaN to an integer is undefined.
    if (!(v == v)) return 0;
    // The fraction is dropped towards zero, so 2.9 gives 2 and -2.9 gives -2. The bounds stay
    // inside the 32-bit range, since casting a larger float would be undefined.
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), -2.0e9f, 2.0e9f));
}

bool CityHas(const CProvince& p, std::int32_t building) {
    return p.GetCity() != nullptr && p.GetCity()->HasBuilding(building);
}

// The province has a city that is not besieged, and the country owns and
// controls it.
bool RaisingGround(const CKVCountry& c, const CProvince& p) {
    return p.GetOwner() == &c && p.HasCity() && !p.IsBesieged() && p.GetController() == &c;
}

}  // namespace

// The rule bites only when the capital lies on a continent with the penalty flag and the whiteman
// value is under 5; exactly 5 passes. A missing capital, geography or continent record counts as
// passing.
bool CKVCountry::FailsWhitemanRule() const {
    const CProvince* capitalProvince = GetCapitalProvince();
    const CKVGeographyDB* geography = GetGeographyDB();
    if (capitalProvince == nullptr || geography == nullptr) return false;
    const ContinentRecord* continent = geography->GetContinent(capitalProvince->GetContinent());
    return continent != nullptr && continent->whiteman_penalty && whiteman < 5;
}

// The province argument of the unit-kind permissions is not read: the
// permission is the country's.
bool CKVCountry::CanBuildInfantry(std::int32_t /*province*/) {
    // Infantry alone skips FailsWhitemanRule, so a country held back by that rule can still raise
    // it once the technology allows.
    return GetTechnology().AllowsFeature(kFeatureInfantry);
}
bool CKVCountry::CanBuildCavalry(std::int32_t /*province*/) {
    return !FailsWhitemanRule() && GetTechnology().AllowsFeature(kFeatureCavalry);
}
bool CKVCountry::CanBuildArtillery(std::int32_t /*province*/) {
    return !FailsWhitemanRule() && GetTechnology().AllowsFeature(kFeatureArtillery);
}
bool CKVCountry::CanBuildWarships(std::int32_t /*province*/) {
    return !FailsWhitemanRule() && GetTechnology().AllowsFeature(kFeatureWarships);
}
bool CKVCountry::CanBuildGalleys(std::int32_t /*province*/) {
    return !FailsWhitemanRule() && GetTechnology().AllowsFeature(kFeatureGalleys);
}
bool CKVCountry::CanBuildTransports(std::int32_t /*province*/) {
    return !FailsWhitemanRule() && GetTechnology().AllowsFeature(kFeatureTransports);
}

// Models count from 1 while sprite levels are shifted by one, so level 0 gives model 1.
std::int32_t CKVCountry::GetLandUnitModel() const { return 1 + GetLandSpriteLevel(*this); }
std::int32_t CKVCountry::GetNavalUnitModel() const { return 1 + GetNavalSpriteLevel(*this); }

std::int32_t CKVCountry::GetProvinceManpower(std::int32_t province) const {
    const CProvince* p = ValidProvince(province);
    if (p == nullptr || p->mapFacts.hasTradingPost || !p->HasCity() || p->GetCity()->IsColony()) return 0;
    // Tax income of 3.5 gives 3500 men.
    std::int32_t m = TruncToInt(p->GetTaxIncome() * 1000.0f);
    // Outside a fantasy game, a province that is not national gives half, rounded down: 3500
    // becomes 1750.
    if (!IsNationalProvince(province) && !IsFantasyGame()) m /= 2;
    return m;
}

// A result of 0 also covers an empty queue and an invalid province. CanRaiseArmy and CanBuildFleet
// take anything above 0 to mean the province is already busy.
float CKVCountry::GetProductionSizeInProvince(std::int32_t province) {
    if (ValidProvince(province) == nullptr) return 0.0f;
    float size = 0.0f;
    for (auto* node = unitsinproduction.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->GetLocation() == province)
            size = static_cast<float>(node->item->GetWeightedSize());
    return size;
}

namespace {

// (min(a / 1000, manpower) − production / 1000) × unit, never below 0.
std::int32_t Recruitable(CKVCountry& c, std::int32_t province, std::int32_t unit) {
    const CProvince* p = ValidProvince(province);
    if (p == nullptr) return 0;
    std::int64_t a = c.GetProvinceManpower(province);
    // Doubling comes before the division into thousands, so 1500 men with a barrack count as 3
    // thousands, not 2.
    if (CityHas(*p, CKVCity::kBarrack)) a *= 2;
    // The country's manpower is held in thousands, hence the division of the province's men before
    // the two are compared.
    const std::int64_t b = std::min<std::int64_t>(a / 1000, TruncToInt(c.manpower));
    const std::int64_t inProduction = TruncToInt(c.GetProductionSizeInProvince(province)) / 1000;
    // With 3500 men, a barrack, country manpower 5.8 and 2000 in production, this is (min(7, 5) -
    // 2) = 3 thousands: 3000 men at unit 1000, or 30 artillery at unit 10. Production larger than
    // the supply makes it negative, which the return turns into 0.
    const std::int64_t r = (b - inProduction) * unit;
    return r < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(r, 2000000000));
}

}  // namespace

std::int32_t CKVCountry::GetRecruitableMen(std::int32_t province) { return Recruitable(*this, province, 1000); }

std::int32_t CKVCountry::GetRecruitableArtillery(std::int32_t province) {
    return CanBuildArtillery(province) ? Recruitable(*this, province, 10) : 0;
}

// Capacity is counted in whole ships of 5000 men each. Unlike the land figures, it does not look
// at the country's manpower.
std::int32_t CKVCountry::GetShipBuildCapacity(std::int32_t province) {
    const CProvince* p = ValidProvince(province);
    if (p == nullptr) return 0;
    std::int64_t m = GetProvinceManpower(province);
    if (CityHas(*p, CKVCity::kShipyard)) m *= 10;
    // Any province with at least one man can supply one ship, while one with none stays at 0. The
    // floor follows the shipyard factor: 800 men become 8000 with a shipyard and 5000 without, one
    // ship either way.
    if (m >= 1 && m <= 4999) m = 5000;
    const std::int64_t r = (m - TruncToInt(GetProductionSizeInProvince(province))) / 5000;
    return r < 0 ? 0 : static_cast<std::int32_t>(r);
}

// Asks whether a single unit's price is covered; CanAffordArmy prices a whole army. The treasury
// is truncated first, so 9.9 does not meet a price of 10.
bool CKVCountry::CanRaiseInfantryIn(std::int32_t province) {
    return CanBuildInfantry(province) && GetRecruitableMen(province) > 0 &&
           TruncToInt(treasury) >= GetInfantryPrice();
}
bool CKVCountry::CanRaiseCavalryIn(std::int32_t province) {
    return CanBuildCavalry(province) && GetRecruitableMen(province) > 0 &&
           TruncToInt(treasury) >= GetCavalryPrice();
}
bool CKVCountry::CanRaiseArtilleryIn(std::int32_t province) {
    return CanBuildArtillery(province) && GetRecruitableArtillery(province) > 0 &&
           TruncToInt(treasury) >= GetArtilleryPrice();
}

namespace {

// Siege and control are not tested here; CanBuildFleet does that through RaisingGround before it
// asks about each ship kind.
bool CanBuildShipsIn(CKVCountry& c, std::int32_t province, bool allowed, std::int32_t price) {
    const CProvince* p = ValidProvince(province);
    return allowed && p != nullptr && p->HasCity() && p->HasPort() && c.GetShipBuildCapacity(province) > 0 &&
           TruncToInt(c.treasury) >= price;
}

}  // namespace

bool CKVCountry::CanBuildWarshipInProvince(std::int32_t province) {
    return CanBuildShipsIn(*this, province, CanBuildWarships(province), GetWarshipPrice());
}
bool CKVCountry::CanBuildGalleyInProvince(std::int32_t province) {
    return CanBuildShipsIn(*this, province, CanBuildGalleys(province), GetGalleyPrice());
}
bool CKVCountry::CanBuildTransportInProvince(std::int32_t province) {
    return CanBuildShipsIn(*this, province, CanBuildTransports(province), GetTransportPrice());
}

bool CKVCountry::CanAffordArmy(std::int32_t infantry, std::int32_t cavalry, std::int32_t artillery) {
    // Prices are per 1000 men and per 10 artillery, so 3000 infantry and 20 artillery cost three
    // infantry prices and two artillery prices. Widening before the multiplication keeps large
    // orders from overflowing 32 bits.
    const std::int64_t price = std::int64_t{GetInfantryPrice()} * (infantry / 1000) +
                               std::int64_t{GetCavalryPrice()} * (cavalry / 1000) +
                               std::int64_t{GetArtilleryPrice()} * (artillery / 10);
    // A price equal to the treasury is still affordable.
    return !(static_cast<float>(price) > treasury);
}

bool CKVCountry::CanAffordFleet(std::int32_t warships, std::int32_t galleys, std::int32_t transports) {
    // Ships are priced singly, with no division as for troops.
    const std::int64_t price = std::int64_t{GetWarshipPrice()} * warships +
                               std::int64_t{GetGalleyPrice()} * galleys +
                               std::int64_t{GetTransportPrice()} * transports;
    return !(static_cast<float>(price) > treasury);
}

bool CKVCountry::CanRaiseArmy(std::int32_t province, std::int32_t infantry, std::int32_t cavalry,
                              std::int32_t artillery) {
    const CProvince* p = ValidProvince(province);
    if (p == nullptr || !RaisingGround(*this, *p) || p->IsBesieged()) return false;
    // An army of 0, 0, 0 skips the unit-kind and production tests, but still needs raising ground
    // and a treasury that is not negative.
    const bool any = infantry > 0 || cavalry > 0 || artillery > 0;
    if (any && !CanRaiseInfantryIn(province) && !CanRaiseCavalryIn(province) && !CanRaiseArtilleryIn(province))
        return false;
    if (!CanAffordArmy(infantry, cavalry, artillery)) return false;
    const std::int32_t men = GetRecruitableMen(province);
    if (infantry > men || cavalry > men || artillery > GetRecruitableArtillery(province)) return false;
    return !(any && GetProductionSizeInProvince(province) > 0.0f);
}

bool CKVCountry::CanBuildFleet(std::int32_t province, std::int32_t warships, std::int32_t galleys,
                               std::int32_t transports) {
    const CProvince* p = ValidProvince(province);
    if (p == nullptr || !RaisingGround(*this, *p)) return false;
    if (!CanBuildWarshipInProvince(province) && !CanBuildGalleyInProvince(province) &&
        !CanBuildTransportInProvince(province))
        return false;
    // Past this point nothing is in production here, so the capacity read next is the province's
    // full one. An empty fleet gets no exemption from this test, unlike an empty army.
    if (GetProductionSizeInProvince(province) > 0.0f) return false;
    const std::int32_t capacity = GetShipBuildCapacity(province);
    if (warships > capacity || galleys > capacity || transports > capacity) return false;
    return CanAffordFleet(warships, galleys, transports);
}

std::int32_t CKVCountry::GetArmySizeInProvince(std::int32_t province) {
    CKVUnitList* units = ValidProvince(province) != nullptr ? GetProvinceUnits(province) : nullptr;
    if (units == nullptr) return 0;
    std::int64_t size = 0;
    units->ForEach([&](CKVUnit* unit) {
        // The province's list is filtered by owner, and units marked removed are left out. The sum
        // is kept in 64 bits and capped on return.
        if (unit != nullptr && unit->owner == this && unit->removed == 0) size += unit->GetWeightedSize();
    });
    return static_cast<std::int32_t>(std::min<std::int64_t>(size, 2000000000));
}
