// Where a country may settle, trade, convert and build: colonists,
// traders and missionaries, the missionary's chance, technology boosts,
// manufactories, city improvements and fortress expansions. Pure queries;
// a province id outside the map or a missing record answers false.
#include <algorithm>
#include <cmath>

#include "core/defines.h"
#include "core/game_date.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/cot.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/trading_post.h"

namespace {

// Turns an id into a province record. The range is tested before the lookup, and the result can
// still be null, so every caller has to test the pointer before using it.
CProvince* SettlementValidProvince(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

// A province counts as usable when it has a city that is neither under siege nor still a colony.
// The null test comes first because both later tests go through the pointer. Callers rely on that:
// once this answers true they dereference GetCity() without another check.
bool Usable(const CProvince& p) {
    const CKVCity* city = p.GetCity();
    return city != nullptr && !city->IsBesieged() && !city->IsColony();
}

// A province without a construction list has no settlement on its way, so null answers false here
// and does not block the caller.
bool SettlementUnderway(const CProvince& p) {
    return p.constructions != nullptr && p.constructions->HasSettlementUnderway();
}

bool BuildingInProgress(const CProvince& p) { return ProvinceHasBuildingInProgress(p.GetId()); }

// Both roles must belong to the country. A province it owns but another country controls fails,
// and so does one it controls but does not own.
bool OwnsAndControls(const CKVCountry& c, const CProvince& p) {
    return p.GetOwner() == &c && p.GetController() == &c;
}


// A price exactly equal to the treasury still fits. Unlike CanPayEnvoy, this compares the
// fractions too: 20.5 does not fit a treasury of 20.2.
bool PriceFits(const CKVCountry& c, float price) { return !(price > c.treasury); }

// The whole ducats of the treasury pay the whole ducats of the cost, and a
// colonist is in the pool.
bool CanPayEnvoy(const CKVCountry& c, float cost) {
    // Truncating both sides forgives a missing fraction: a treasury of 20.2 covers a cost of 20.9,
    // since 20 is compared with 20. The colonist pool is not rounded, so 0.9 of a colonist is not
    // enough.
    return std::trunc(c.treasury) >= std::trunc(cost) && c.colonists >= 1.0f;
}

// The price of an improvement of CKVCity::Improvement.
std::int32_t FacilityPrice(CKVCountry& c, std::int32_t facility) {
    // Any value without its own case is priced as a courthouse, so the range has to be tested
    // before the call, as CanBuildFacility does.
    switch (facility) {
        case CKVCity::kShipyard: return c.GetShipyardPrice();
        case CKVCity::kBarrack: return c.GetBarracksPrice();
        case CKVCity::kBailiff: return c.GetBailiffPrice();
        case CKVCity::kCityRights: return c.GetCityRightsPrice();
        default: return c.GetCourthousePrice();
    }
}

// Shared by the five boost queries below, which differ only in the branch they pass. Only the
// define is truncated, so a boost size of 100.9 would need a treasury of 100. The branch must also
// be able to advance and have reached its boost date.
bool CanBoost(const CKVCountry& c, const CKVTechnology& branch) {
    return c.treasury >= std::trunc(GetDefine(DEF_COUNTRY_INVEST_BOOSTSIZE)) && branch.CanAdvance() &&
           branch.IsBoostDateReached();
}

}  // namespace

// Walks the province's construction list and answers true at the first entry that is a building.
bool ProvinceHasBuildingInProgress(std::int32_t province) {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || p->constructions == nullptr) return false;
    for (auto* node = p->constructions->GetHead(); node != nullptr; node = node->next) {
        const CKVConstruction* c = node->item;
        if (c == nullptr) continue;
        // Units, trading posts and colonies do not occupy the building slot, so the loop moves on
        // past them. Every other kind counts as a building, which means a newly added kind blocks
        // building, conversion and fortress work unless it is listed here.
        switch (c->kind) {
            case kConstructionArmy:
            case kConstructionShips:
            case kConstructionPortShips:
            case kConstructionTradingPost:
            case kConstructionColony: continue;
            default: return true;
        }
    }
    return false;
}

// ---- Colonists, traders, missionaries ------------------------------------------

bool CKVCountry::CanColoniseProvince(std::int32_t province) {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || !p->IsLand() || !p->IsKnownTo(GetIndex())) return false;
    if (p->HasCity() && p->GetCity()->IsBesieged()) return false;
    // This line and the next leave two cases: a province nobody owns, whoever controls it, or one
    // this country both owns and controls.
    if (p->GetOwner() != nullptr && p->GetOwner() != this) return false;
    if (p->GetController() != this && p->GetOwner() != nullptr) return false;
    // An existing city is no obstacle while it is a colony or a colonial city; any other city ends
    // the matter. A province with no city skips this block.
    if (const CKVCity* city = p->GetCity(); city != nullptr) {
        if (!city->IsColony() && !city->IsColonialCity()) return false;
        if (p->IsBesieged()) return false;
    }
    // One settlement at a time: a colonist or trader already on the way blocks the next one.
    // CanPlaceTradingPost makes the same test.
    if (SettlementUnderway(*p)) return false;
    // The coast can be reached without a foothold nearby. Only inland provinces need the neighbour
    // search below.
    if (p->IsCoastal()) return true;
    const CKVGeographyDB* geography = GetGeographyDB();
    // A missing geography database or region record leaves the spread flag false, so the stricter
    // neighbour rule applies.
    const RegionRecord* region = geography != nullptr ? geography->GetRegion(p->GetRegion()) : nullptr;
    const bool spread = region != nullptr && region->colonization_spread;
    for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(p->GetNeighbour(i));
        if (n == nullptr || n->GetOwner() != this) continue;
        // A neighbour owned by this country with a city past the colony stage always opens the
        // inland province. Where the region allows spread, any owned neighbour does, even one with
        // only a colony or no city.
        if (n->HasCity() && !n->GetCity()->IsColony()) return true;
        if (spread) return true;
    }
    return false;
}

bool CKVCountry::CanSendColonist(std::int32_t province) {
    // The cost is asked for last, so it is only computed for a province that has already passed
    // the settlement rules.
    return GetTechnology().AllowsFeature(kFeatureColonists) && CanColoniseProvince(province) &&
           CanPayEnvoy(*this, GetColonistCost(province));
}

bool CKVCountry::CanPlaceTradingPost(std::int32_t province) {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || p->HasCity() || !p->IsLand() || !p->IsKnownTo(GetIndex())) return false;
    // A post already standing can only be raised by its owner. Levels are compared as whole
    // numbers, so a fraction above the maximum level still counts as the maximum.
    if (const CKVTradingPost* post = p->GetTradingPost(); post != nullptr) {
        if (p->GetOwner() != this) return false;
        const float level = post->GetLevel();
        if (std::trunc(level) == std::trunc(GetDefine(DEF_PROV_MAX_TP_LEVEL))) return false;
    }
    if (SettlementUnderway(*p)) return false;
    // An own, controlled province needs neither coast nor neighbour. This has to come before the
    // next test, which turns away every province that still has an owner, including an own one
    // under foreign control.
    if (OwnsAndControls(*this, *p)) return true;
    if (p->GetOwner() != nullptr) return false;
    if (p->IsCoastal()) return true;
    // For an unowned inland province any neighbour owned by this country is enough; unlike in
    // CanColoniseProvince, its city and the region's spread flag play no part.
    for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(p->GetNeighbour(i));
        if (n != nullptr && n->GetOwner() == this) return true;
    }
    return false;
}

// A trader is a colonist too.
bool CKVCountry::CanSendTrader(std::int32_t province) {
    return GetTechnology().AllowsFeature(kFeatureTradingPosts) && CanPlaceTradingPost(province) &&
           CanPayEnvoy(*this, GetTradingPostCost(province));
}

bool CKVCountry::CanConvertProvince(std::int32_t province) {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || !OwnsAndControls(*this, *p)) return false;
    // There must be something to convert: the province's religion has to differ from the state
    // religion by the religion database's reckoning.
    if (!ReligionsDiffer(p->GetReligion(), GetReligion(), GetReligionDB())) return false;
    return p->HasCity() && !BuildingInProgress(*p);
}

bool CKVCountry::MaySendMissionary(std::int32_t province) {
    // Adds the missionary pool and the price to the rules of CanConvertProvince. The pool must
    // hold a whole missionary, so 0.9 is refused.
    if (!(missionaries >= 1.0f) || !PriceFits(*this, GetMissionaryCost(province))) return false;
    return CanConvertProvince(province);
}

// Builds a percentage from the monarch's ADM, the city and the religions, then bounds it. Without
// a valid province or a city the sum is skipped and the result rests on ADM alone, so this query
// never signals failure.
std::int32_t CKVCountry::GetMissionaryChance(std::int32_t province) const {
    const CProvince* p = SettlementValidProvince(province);
    const std::int32_t adm = GetMonarchADM();
    std::int32_t c = 0;
    if (p != nullptr && p->HasCity()) {
        const CKVCity& city = *p->GetCity();
        const ReligionRecord* state = GetReligionRecord(GetReligion());
        const float chance = state != nullptr ? state->missionaryPlacementChance : 0.0f;
        // One point is lost per full 5000 inhabitants, up to 20, a limit reached at 100000. A
        // population of 42000 costs 8.
        const auto crowd = std::min<std::int64_t>(20, static_cast<std::int64_t>(city.GetPopulation() / 5000.0f));
        // With ADM 6, population 42000, income 9, a placement chance of 0.25 and fortress level 2
        // this gives 24 - 8 - 3 + 25 + 4 = 42.
        std::int64_t v = 4 * std::int64_t{adm} - crowd - p->GetIncome() / 3 +
                         static_cast<std::int64_t>(std::trunc(100.0f * chance)) +
                         2 * static_cast<std::int64_t>(std::trunc(city.GetFortress().GetLevel()));
        const ReligionRecord* local = GetReligionRecord(p->GetReligion());
        const bool accepted = culture != nullptr && culture->HasCulture(p->GetCulture());
        // The penalty halves the value only when the local religion carries it and the culture is
        // not one of the country's; a country with no culture record accepts none. The 42 above
        // becomes 21.
        if (!accepted && local != nullptr && local->missionaryPlacementPenalty) v /= 2;
        c = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -1000, 1000));
    }
    // ADM is the floor, so a heavily negative sum still yields the monarch's skill; 99 is the
    // ceiling, so success is never certain.
    c = std::max(c, adm);
    return std::min(c, 99);
}

// ---- Trade --------------------------------------------------------------------------
//
// A province without a centre of trade, or a centre whose seat has no
// owner, answers false.

bool CKVCountry::MayTradeInCOT(std::int32_t province) {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || !p->IsKnownTo(GetIndex()) || p->GetCOT() == nullptr) return false;
    const CKVCOT& centre = *p->GetCOT();
    // With homeports at 0, a country can trade outside its own provinces only on the continent of
    // its capital. Without a capital province it cannot trade there at all.
    if (homeports == 0 && p->GetOwner() != this) {
        const CProvince* capitalProvince = GetCapitalProvince();
        if (capitalProvince == nullptr || capitalProvince->GetContinent() != p->GetContinent()) return false;
    }
    if (p->GetOwner() == nullptr) return false;
    const CProvince* seat = GetProvince(centre.GetLocation());
    const CKVCountry* seatOwner = seat != nullptr ? seat->GetOwner() : nullptr;
    if (seatOwner == nullptr || diplomacy == nullptr || diplomacy->IsTradeRefusedBy(seatOwner->GetIndex()))
        return false;
    // Without monopoly technology a level of 5 or more ends trading here, even where the
    // competition rule below would allow it. With that technology, level 6 passes only if
    // MustCompeteInCOT answers true.
    const std::int32_t m = centre.GetMerchantLevelOf(GetIndex());
    if (!GetTechnology().AllowsMonopoly() && m > 4) return false;
    return MustCompeteInCOT(province) || m < 6;
}

bool CKVCountry::MustCompeteInCOT(std::int32_t province) const {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || p->GetCOT() == nullptr) return false;
    const CKVCOT& centre = *p->GetCOT();
    // A total of 20 means competition whoever holds the levels, and below 7 there is none. Only
    // totals from 7 to 19 depend on the rivals and on this country's own level.
    if (centre.total_levels == 20) return true;
    if (centre.total_levels < 7) return false;
    bool rival = false;
    // Looks for one other country with a positive level and no trade agreement, and stops at the
    // first. A country index outside the table cannot have an agreement, so it counts as a rival.
    for (auto* node = centre.merchants.GetHead(); node != nullptr && !rival; node = node->next) {
        const CKVCOTMerchant* entry = node->item;
        if (entry == nullptr || !(entry->GetLevel() > 0.0f) || entry->country == GetIndex()) continue;
        const bool agreement = diplomacy != nullptr && entry->country >= 0 && entry->country < kCountryIndexCount &&
                               diplomacy->relationrecords[entry->country].trade != 0;
        rival = !agreement;
    }
    if (!rival) return false;
    const std::int32_t m = centre.GetMerchantLevelOf(GetIndex());
    // Given a rival, level 6 always competes, while level 5 does so only when the centre has a
    // monopoly.
    if (m == 6) return true;
    return m >= 5 && centre.monopoly != 0;
}

bool CKVCountry::CanSendMerchant(std::int32_t province) {
    if (!GetTechnology().AllowsFeature(kFeatureMerchants)) return false;
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || p->GetCOT() == nullptr) return false;
    const CKVCOT& centre = *p->GetCOT();
    const CKVCOTMerchant* entry = centre.FindMerchant(GetIndex());
    // A country with no entry at this centre has nobody travelling and level 0. Six merchants
    // already en route block another.
    const std::int32_t travelling = entry != nullptr ? entry->enroute.GetCount() : 0;
    bool r = MayTradeInCOT(province) && travelling <= 5;
    if (GetMerchantCost(province) > treasury || !(merchants >= 1.0f)) r = false;
    // Merchants en route count as if they had arrived. With a monopoly at the centre and no need
    // to compete, level 3.5 plus one travelling gives 4.5 and passes, while two travelling give
    // 5.5 and are refused.
    const float x = (entry != nullptr ? entry->GetLevel() : 0.0f) + static_cast<float>(travelling);
    if (!MustCompeteInCOT(province) && centre.monopoly != 0 &&
        (centre.total_levels == 20 || std::trunc(x) >= 5.0f))
        r = false;
    return r;
}

// The post must stand in a province this country controls while at war with its owner. An unowned
// province fails, and the seat of a centre of trade is exempt.
bool CKVCountry::CanDestroyTradingPost(std::int32_t province) const {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || p->IsCOTSeat() || p->GetTradingPost() == nullptr) return false;
    const CKVCountry* owner = p->GetOwner();
    return p->GetController() == this && owner != nullptr && IsAtWarWith(owner->GetIndex());
}

// ---- Boosts ---------------------------------------------------------------------

bool CKVCountry::CanBoostLand() const { return CanBoost(*this, GetTechnology().land); }
bool CKVCountry::CanBoostNaval() const { return CanBoost(*this, GetTechnology().naval); }
bool CKVCountry::CanBoostInfra() const { return CanBoost(*this, GetTechnology().infra); }
bool CKVCountry::CanBoostTrade() const { return CanBoost(*this, GetTechnology().trade); }
bool CKVCountry::CanBoostStability() const { return CanBoost(*this, GetTechnology().stability); }

// ---- Buildings --------------------------------------------------------------------

bool CKVCountry::IsManufactorySite(std::int32_t province) const {
    const CProvince* p = SettlementValidProvince(province);
    // Usable must stay ahead of the last test, because it is what rules out a null city.
    return p != nullptr && OwnsAndControls(*this, *p) && Usable(*p) && p->GetCity()->CanStartManufactory();
}

bool CKVCountry::CanBuildManufactory(std::int32_t province, std::int32_t kind) {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || BuildingInProgress(*p)) return false;
    const CKVTechnologyBase& t = GetTechnology();
    // Each listed kind needs its own technology. Other kinds pass through the default and are held
    // only to the site and price rules.
    switch (kind) {
        case CKVCity::kLuxury: if (!t.AllowsLuxury()) return false; break;
        case CKVCity::kWeapons: if (!t.AllowsWeapons()) return false; break;
        case CKVCity::kNavalEquipment: if (!t.AllowsNavalEquipment()) return false; break;
        case CKVCity::kRefinery: if (!t.AllowsRefinery()) return false; break;
        case CKVCity::kGoods: if (!t.AllowsGoods()) return false; break;
        default: break;
    }
    return IsManufactorySite(province) && PriceFits(*this, GetManufactoryCost(kind));
}

bool CKVCountry::CanBuildFacility(std::int32_t province, std::int32_t facility, bool priceWaived) {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || !OwnsAndControls(*this, *p) || !Usable(*p) || BuildingInProgress(*p))
        return false;
    // Rejects unknown values before FacilityPrice and the switch below, where both defaults would
    // treat them as a courthouse.
    if (facility < CKVCity::kShipyard || facility > CKVCity::kCourthouse) return false;
    const CKVCity& city = *p->GetCity();
    const CKVTechnologyBase& t = GetTechnology();
    // A waiver drops the price alone; technology, site and existing buildings are still tested.
    const bool price = priceWaived || PriceFits(*this, static_cast<float>(FacilityPrice(*this, facility)));
    switch (facility) {
        case CKVCity::kShipyard:
            return t.AllowsShipyards() && p->HasPort() && price && !city.HasBuilding(CKVCity::kShipyard) &&
                   static_cast<float>(p->GetIncome()) >= GetDefine(DEF_BUILD_MIN_SHIPYARD_TAX);
        case CKVCity::kBarrack: {
            if (!t.AllowsConscriptionCenters() || city.HasBuilding(CKVCity::kBarrack) || !price) return false;
            const CProvince* capitalProvince = GetCapitalProvince();
            if (capitalProvince == nullptr) return false;
            // The barrack must share the capital's land area or its continent. The null test keeps
            // two provinces without a land area from matching each other.
            return (p->GetLandArea() != nullptr && p->GetLandArea() == capitalProvince->GetLandArea()) ||
                   p->GetContinent() == capitalProvince->GetContinent();
        }
        case CKVCity::kBailiff:
            return t.AllowsBailiff() && price && !city.HasBuilding(CKVCity::kBailiff);
        case CKVCity::kCityRights:
            return t.AllowsCityRights() && price && !city.HasBuilding(CKVCity::kCityRights);
        default:
            // A courthouse builds on a bailiff, which must already stand in the city.
            return t.AllowsCourthouse() && price && city.HasBuilding(CKVCity::kBailiff) &&
                   !city.HasBuilding(CKVCity::kCourthouse);
    }
}

std::int32_t CKVCountry::GetMaxFortressLevel() const {
    static constexpr TechFeature kForts[] = {kFeatureFort1, kFeatureFort2, kFeatureFort3,
                                             kFeatureFort4, kFeatureFort5, kFeatureFort6};
    std::int32_t best = 0;
    // Keeps the highest allowed level without stopping at a gap: with only the first and third
    // features allowed the answer is 3, and with none it is 0.
    for (std::int32_t i = 0; i < 6; ++i)
        if (GetTechnology().AllowsFeature(kForts[i])) best = i + 1;
    return best;
}

bool CKVCountry::CanExpandFortress(std::int32_t province) {
    const CProvince* p = SettlementValidProvince(province);
    if (p == nullptr || !OwnsAndControls(*this, *p) || !Usable(*p)) return false;
    const CKVFortress& fortress = p->GetCity()->GetFortress();
    if (fortress.IsIncreasing() || !PriceFits(*this, GetFortressExpansionCost(province))) return false;
    if (BuildingInProgress(*p)) return false;
    // The fraction is dropped, so 2.7 counts as 2. That level must be below both the technology
    // limit and income times the define: with income 10 and a define of 0.25 the limit is 2.5, so
    // level 2 may grow and level 3 may not.
    const float level = std::trunc(fortress.GetLevel());
    return level < static_cast<float>(GetMaxFortressLevel()) &&
           level < static_cast<float>(p->GetIncome()) * GetDefine(DEF_BUILD_MAX_FORT_LEVEL_PER_TAX);
}
