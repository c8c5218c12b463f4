/*
 * Scores the provinces a computer country could build in, picks the best one for each kind of
 * building, and turns that choice into a building request once the money has been gathered. Each
 * kind of plan evaluates itself into a target and a priority, with -1 for both when nothing
 * qualifies. Starting a plan asks the king for the price; payments then add up in the plan until
 * they cover what it committed to. At that point the target is checked again, chosen anew if it no
 * longer qualifies, and the request is posted as an event instead of changing the province here.
 * The scoring rules are plain functions of their inputs, while the plans collect those inputs from
 * the country, its provinces and the king's ministers.
 */
#include "ai/build_plans.h"

#include <algorithm>
#include <cmath>

#include "ai/king.h"
#include "ai/province_values.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/kvid.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/owner_area.h"

namespace {

const CKVCity* CityOf(const CProvince& province) { return province.GetCity(); }

// The common part of the bailiff, courthouse and city-rights scores.
float IncomeTerms(const ProvinceTerms& p) {
    // A foreign border lowers this sum by 5, while FortressScore raises its own by 8 for the same
    // border: exposed provinces draw walls and put off civil buildings.
    float v = p.yearlyIncome;
    if (p.centreOfTrade) v += 5.0f;
    if (p.bordersForeignLand) v -= 5.0f;
    if (p.barrackOrShipyard) v += 10.0f;
    return v;
}

// The computer's building request reaches the domestic server at the
// start of the next frame, as a player's input does.
void PostRequest(CKVEvent* event) {
    event->SetFlags(false, true);
    GetScheduler().PostInputEvent(event);
}

// The highest score wins; the first met wins ties.
struct Best {
    // Stays -1 until something is offered, which is how callers tell "no candidate" from a low
    // score.
    std::int32_t province = -1;
    float score = 0.0f;
    void Offer(std::int32_t id, float value) {
        // The first offer is taken whatever its value, so a negative score can still win when
        // nothing better follows. Offers of -4, -4 and -3 end on the third; the second changes
        // nothing because the comparison is strict.
        if (province < 0 || value > score) {
            province = id;
            score = value;
        }
    }
};

std::int32_t CountKnownCapitals(const CKVCountry& country) {
    std::int32_t known = 0;
    const std::int32_t own = country.GetIndex();
    // Index 0 is not looked at, and a country without a capital province counts as unknown.
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        if (index == own) continue;
        const CKVCountry* other = GetCountryByIndex(index);
        if (other == nullptr) continue;
        const CProvince* capital = other->GetCapitalProvince();
        if (capital != nullptr && capital->IsKnownTo(own)) ++known;
    }
    return known;
}

// Null ministers are skipped, so the result can be shorter than the list given. A minister without
// provinces still yields a site, only without an area looked up for it.
std::vector<MinisterSite> SitesOf(const std::vector<CAIAgent*>& ministers) {
    std::vector<MinisterSite> sites;
    for (CAIAgent* minister : ministers) {
        if (minister == nullptr) continue;
        MinisterSite site;
        site.provinces = minister->GetAreaProvinces();
        site.base = minister->GetBaseProvince();
        if (!site.provinces.empty())
            if (const CProvince* first = GetProvince(site.provinces.front())) site.area = first->GetLandArea();
        sites.push_back(std::move(site));
    }
    return sites;
}

// A null area counts 0 neighbours, so sites without a land area can be scored without a test of
// their own.
std::int32_t NeighbourAreaCount(CKVOwnerArea* area) {
    return area != nullptr ? area->GetNeighbourList().GetCount() : 0;
}

}  // namespace

// ---- Rules ----------------------------------------------------------------------

float BailiffScore(const ProvinceTerms& p) {
    // Revolt risk weighs against a bailiff at 4 a point. Yearly income 10, risk 2, fortress level
    // 1 and tax income 3, with no flags set, give 10 - 8 + 12 - 2 + 6 = 18.
    return IncomeTerms(p) - 4.0f * static_cast<float>(p.revoltRisk) + 12.0f -
           2.0f * static_cast<float>(p.fortressLevel) + 2.0f * p.taxIncome;
}

// Here revolt risk adds to the score, unlike for the bailiff and city rights, so restless
// provinces come first. The same province as in the bailiff's example gives 10 + 6 + 12 - 2 + 3 =
// 29.
float CourthouseScore(const ProvinceTerms& p) {
    return IncomeTerms(p) + 3.0f * static_cast<float>(p.revoltRisk) + 12.0f -
           2.0f * static_cast<float>(p.fortressLevel) + p.taxIncome;
}

float CityRightsScore(const ProvinceTerms& p) {
    return IncomeTerms(p) - 3.0f * static_cast<float>(p.revoltRisk) + 12.0f -
           2.0f * static_cast<float>(p.fortressLevel);
}

float FortressScore(const ProvinceTerms& p) {
    float v = p.yearlyIncome;
    if (p.centreOfTrade) v += 8.0f;
    if (p.bordersForeignLand) v += 8.0f;
    if (p.barrackOrShipyard) v += 5.0f;
    if (p.capital) v += 8.0f;
    // The first level is favoured strongly: with the bonus below, an unfortified province gets 18
    // + 8 = 26 from these terms, against 15 at level 1 and 12 at level 2. From level 7 on the term
    // is negative.
    v += 18.0f - 3.0f * static_cast<float>(p.fortressLevel);
    if (p.fortressLevel == 0) v += 8.0f;
    v += static_cast<float>(p.strategicValue / 5);
    return v;
}

std::int32_t StrategyBonus(std::int32_t focus) { return focus == kFocusConsolidation ? 25 : 1; }

// Both doublings apply before the last two terms, so they multiply together but leave the bonus
// alone. A province tax income of 2 at peace, with 20 a year for the country, gives 300, then 600,
// then 1200, and 1211 with a bonus of 1. Without any tax income it is still at least 211, far
// above the 11 or 35 of a courthouse, barrack or shipyard.
float BailiffPriority(float provinceTaxIncome, bool atPeace, float yearlyTaxIncome, std::int32_t s) {
    float b = 50.0f * provinceTaxIncome + 200.0f;
    if (atPeace) b *= 2.0f;
    if (yearlyTaxIncome < 25.0f) b *= 2.0f;
    return b + 10.0f + static_cast<float>(s);
}

// Negative inflation counts as 0, so the result never drops below 10 plus the bonus. An inflation
// of 0.05 with a bonus of 1 gives 5 + 10 + 1 = 16.
float CityRightsPriority(float inflation, std::int32_t s) {
    return std::max(0.0f, inflation) * 100.0f + 10.0f + static_cast<float>(s);
}

// Known capitals count up to 10, and the province's income matters only for a first fortress. With
// 14 known capitals, an income of 12 and a bonus of 1, a first fortress gets 12 + 20 + 10 + 1 =
// 43, but a further level only 11.
float FortressPriority(std::int32_t knownCapitals, bool hasFortress, float yearlyIncome, std::int32_t s) {
    float k = static_cast<float>(std::min(knownCapitals, 10));
    if (!hasFortress) k = yearlyIncome + 20.0f + k;
    return k + static_cast<float>(s);
}

// A country without a shipyard wants one whatever its size. After that the division rounds down:
// with one shipyard, 29 cities give 1 and the answer is no, while 30 give 2 and a second is
// wanted.
bool WantsShipyard(std::int32_t shipyards, std::int32_t cities) { return shipyards <= 0 || shipyards < cities / 15; }

// The small tolerance keeps rounding in a sum of part payments from holding a fully paid plan
// back.
bool HoldsWholePrice(float held, float committed) { return held >= committed - 0.001f; }


bool TechnologyAllows(const CKVCountry& country, BuildingKind kind) {
    // Must come before GetTechnology, since a country may have no technology object; such a
    // country is allowed nothing.
    if (country.technology == nullptr) return false;
    const CKVTechnologyBase& t = country.GetTechnology();
    switch (kind) {
    case BuildingKind::kFortress: return t.AllowsFeature(kFeatureFort1);
    case BuildingKind::kShipyard: return t.AllowsShipyards();
    case BuildingKind::kBarrack: return t.AllowsConscriptionCenters();
    case BuildingKind::kCourthouse: return t.AllowsCourthouse();
    case BuildingKind::kCityRights: return t.AllowsCityRights();
    case BuildingKind::kBailiff: return t.AllowsBailiff();
    }
    return false;
}

// The sites are built afresh on each call and returned by value, so they show the generals' areas
// at that moment and do not follow later changes.
std::vector<MinisterSite> GetGeneralSites(CAIKing& king) { return SitesOf(king.GetGenerals()); }

std::vector<MinisterSite> GetAdmiralSites(CAIKing& king) { return SitesOf(king.GetAdmirals()); }

// ---- The plan base ---------------------------------------------------------------

CAIBuildPlan::CAIBuildPlan(CAIKing* king, BuildingKind kind)
    : CAIPlan(king != nullptr ? king->GetOwner() : nullptr, king), kind_(kind) {}

// Payments may come in parts. Each one tries to execute the plan, and the tries before the full
// price is held return without effect.
void CAIBuildPlan::AddMoney(float amount) {
    held_ += amount;
    Execute();
}

void CAIBuildPlan::Start() {
    CAIPlan::Start();
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    float price = 0.0f;
    {
        // The owner has to be tested before this call, because the GetPrice versions below use it
        // without a check of their own. The fortress price also depends on the target, so Evaluate
        // must have chosen one before the plan starts.
        price = GetPrice();
    }
    // Raised before the king is asked, so that a payment made during the request is already
    // measured against the full price.
    committed_ += price;
    if (CAIKing* king = GetKing()) king->RequestMoney(this, price);
}

// Raises the bar along with the request: a plan that holds 80 of 100 and asks for 20 more then
// needs 120 before it executes.
void CAIBuildPlan::RequestMoreMoney(float amount) {
    committed_ += amount;
    if (CAIKing* king = GetKing()) king->RequestMoney(this, amount);
}

void CAIBuildPlan::Execute() {
    CKVCountry* country = GetOwner();
    if (!IsActive() || country == nullptr || !HoldsWholePrice(held_, committed_)) return;
    bool ready = false;
    {
        // Time can pass between the choice and the last payment, so the province may have been
        // lost or built on since.
        ready = target_ >= 0 && Recheck(target_);
        if (!ready) {
            // The province stopped qualifying: a fresh choice, which must
            // pass the same check (its price may differ).
            Evaluate();
            // Evaluate clears the target before it searches, so a negative one here means that no
            // province qualifies now.
            ready = target_ >= 0 && Recheck(target_);
        }
    }
    if (!ready) {
        // Nothing was sent on this path, so the held money is left as it stands, unlike after a
        // request, where it is set to 0.
        Cancel();
        return;
    }
    SendRequest(target_);
    // The price is spent: nothing of it goes back to the king's pool,
    // which the treasury's payment lowers in turn.
    held_ = 0.0f;
    Finish();
}

void CAIBuildPlan::SendRequest(std::int32_t province) {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    // The kind travels as its integer value, so the numbers of BuildingKind are part of the
    // request and cannot be reordered freely.
    PostRequest(new CKVImprovementEvent(_CKVEVT_REQ_START_BUILD_IMPROVEMENT_, kDomesticServerID, province,
                                        static_cast<std::int32_t>(kind_), NewDynamicID(), country->GetIndex()));
}

// Owner and controller must both be the country, which rules out its occupied provinces as well as
// foreign ones it holds. The building in progress test keeps a second order out of a province
// whose first is not finished. Only the bailiff, courthouse and city-rights plans use this; the
// others rely on the country's own permission checks.
bool CAIBuildPlan::IsCommonCandidate(const CProvince& p) const {
    const CKVCountry* country = GetOwner();
    const CKVCity* city = CityOf(p);
    return p.GetOwner() == country && p.GetController() == country && city != nullptr && !city->IsColony() &&
           !city->IsBesieged() && !ProvinceHasBuildingInProgress(p.GetId());
}

// Works for a province without a city too: it counts as having no fortress, barrack or shipyard.
ProvinceTerms CAIBuildPlan::TermsOf(const CProvince& p) const {
    ProvinceTerms t;
    const CKVCity* city = CityOf(p);
    t.yearlyIncome = p.GetYearlyIncome();
    t.centreOfTrade = p.IsCOTSeat();
    t.bordersForeignLand = p.BordersForeignLand();
    t.barrackOrShipyard =
        city != nullptr && (city->HasBuilding(CKVCity::kBarrack) || city->HasBuilding(CKVCity::kShipyard));
    t.revoltRisk = p.GetRevoltRisk();
    t.fortressLevel = city != nullptr ? city->GetFortressLevel() : 0;
    t.taxIncome = p.GetTaxIncome();
    t.capital = p.IsCapital();
    t.strategicValue = GetProvinceStrategicValueOf(p.GetId());
    return t;
}

// Without a king the focus is passed as -1.
std::int32_t CAIBuildPlan::Bonus() {
    CAIKing* king = GetKing();
    return StrategyBonus(king != nullptr ? king->GetFocus() : -1);
}

namespace {

// The owned provinces that pass the common test and the plan's own.
template <class Test, class Score>
std::int32_t ChooseOwned(const CKVCountry& country, Test test, Score score) {
    // The test runs before the score, so a score function sees only provinces that exist and
    // passed. On equal scores the order of the owned list decides, and -1 comes back when none
    // passed.
    Best best;
    country.ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && test(*p)) best.Offer(id, score(*p));
    });
    return best.province;
}

bool Has(const CProvince& p, std::int32_t building) {
    const CKVCity* city = p.GetCity();
    return city != nullptr && city->HasBuilding(building);
}

}  // namespace

// ---- Bailiff -------------------------------------------------------------------------

float CAIBuildBailiffPlan::Evaluate() {
    // Target and priority are cleared first, so that each early return below leaves the plan
    // without a stale choice. Execute depends on this when it evaluates again. The other plans
    // follow the same pattern.
    SetTargetProvince(-1);
    SetPriority(-1.0f);
    CKVCountry* country = GetOwner();
    if (country == nullptr || !TechnologyAllows(*country, BuildingKind::kBailiff)) return -1.0f;
    const std::int32_t id = ChooseOwned(
        *country, [&](const CProvince& p) { return IsCommonCandidate(p) && !Has(p, CKVCity::kBailiff); },
        [&](const CProvince& p) { return BailiffScore(TermsOf(p)); });
    if (id < 0) return -1.0f;
    SetTargetProvince(id);
    // The province can be used without a null test because ChooseOwned returns only ids it could
    // look up.
    const float priority =
        BailiffPriority(GetProvince(id)->GetTaxIncome(), !country->IsAtWarWithAnyone(), country->GetYearlyTaxIncome(), Bonus());
    SetPriority(priority);
    return priority;
}

float CAIBuildBailiffPlan::GetPrice() { return static_cast<float>(GetOwner()->GetBailiffPrice()); }

// Uses the owner unchecked; Execute has tested it before it gets here.
bool CAIBuildBailiffPlan::Recheck(std::int32_t province) {
    return GetOwner()->CanBuildFacility(province, CKVCity::kBailiff, false);
}

// ---- Courthouse ------------------------------------------------------------------------

float CAIBuildCourthousePlan::Evaluate() {
    SetTargetProvince(-1);
    SetPriority(-1.0f);
    CKVCountry* country = GetOwner();
    if (country == nullptr || !TechnologyAllows(*country, BuildingKind::kCourthouse)) return -1.0f;
    {
        // A fifth of the price must already be in the treasury for the plan to be considered: a
        // price of 200 needs 40. The rest can come in through later payments.
        if (static_cast<float>(country->GetCourthousePrice() / 5) > country->treasury) return -1.0f;
    }
    const std::int32_t id = ChooseOwned(
        *country,
        [&](const CProvince& p) {
            // A courthouse needs a bailiff in the same province first, so the bailiff plan opens
            // up this plan's candidates.
            return IsCommonCandidate(p) && Has(p, CKVCity::kBailiff) && !Has(p, CKVCity::kCourthouse);
        },
        [&](const CProvince& p) { return CourthouseScore(TermsOf(p)); });
    if (id < 0) return -1.0f;
    SetTargetProvince(id);
    // A flat priority: 35 when the king's focus is consolidation, otherwise 11. The province's
    // score decides only where to build, not how urgent it is.
    const float priority = 10.0f + static_cast<float>(Bonus());
    SetPriority(priority);
    return priority;
}

float CAIBuildCourthousePlan::GetPrice() { return static_cast<float>(GetOwner()->GetCourthousePrice()); }

bool CAIBuildCourthousePlan::Recheck(std::int32_t province) {
    return GetOwner()->CanBuildFacility(province, CKVCity::kCourthouse, false);
}

// ---- City rights ---------------------------------------------------------------------------

float CAIBuildCityRightsPlan::Evaluate() {
    SetTargetProvince(-1);
    SetPriority(-1.0f);
    CKVCountry* country = GetOwner();
    if (country == nullptr || !TechnologyAllows(*country, BuildingKind::kCityRights)) return -1.0f;
    // Unlike the courthouse, this asks for no earlier building and sets no minimum for the
    // treasury.
    const std::int32_t id = ChooseOwned(
        *country, [&](const CProvince& p) { return IsCommonCandidate(p) && !Has(p, CKVCity::kCityRights); },
        [&](const CProvince& p) { return CityRightsScore(TermsOf(p)); });
    if (id < 0) return -1.0f;
    SetTargetProvince(id);
    const float priority = CityRightsPriority(country->GetInflation(), Bonus());
    SetPriority(priority);
    return priority;
}

float CAIBuildCityRightsPlan::GetPrice() { return static_cast<float>(GetOwner()->GetCityRightsPrice()); }

bool CAIBuildCityRightsPlan::Recheck(std::int32_t province) {
    return GetOwner()->CanBuildFacility(province, CKVCity::kCityRights, false);
}

// ---- Fortress -------------------------------------------------------------------------------

float CAIBuildFortressPlan::Evaluate() {
    SetTargetProvince(-1);
    SetPriority(-1.0f);
    CKVCountry* country = GetOwner();
    CAIKing* king = GetKing();
    if (country == nullptr || king == nullptr) return -1.0f;
    Best best;
    {
        // Only provinces in the generals' areas are considered, not the whole owned list, so
        // without generals no fortress is planned. A province listed under two generals does no
        // harm, as its second offer merely ties with the first.
        for (const MinisterSite& site : GetGeneralSites(*king))
            for (std::int32_t id : site.provinces) {
                const CProvince* p = GetProvince(id);
                if (p == nullptr || !country->CanExpandFortress(id)) continue;
                best.Offer(id, FortressScore(TermsOf(*p)));
            }
    }
    if (best.province < 0) return -1.0f;
    SetTargetProvince(best.province);
    const CProvince* p = GetProvince(best.province);
    const CKVCity* city = p->GetCity();
    // Separates a first fortress from a further level, which FortressPriority treats very
    // differently.
    const bool hasFortress = city != nullptr && city->GetFortressLevel() > 0;
    const float priority = FortressPriority(CountKnownCapitals(*country), hasFortress, p->GetYearlyIncome(), Bonus());
    SetPriority(priority);
    return priority;
}

// The cost is that of the current target, so it can change when Evaluate picks another province.
float CAIBuildFortressPlan::GetPrice() { return GetOwner()->GetFortressExpansionCost(GetTargetProvince()); }

bool CAIBuildFortressPlan::Recheck(std::int32_t province) { return GetOwner()->CanExpandFortress(province); }

// A fortress is expanded through an event of its own, not through the improvement event the base
// class posts for the other kinds.
void CAIBuildFortressPlan::SendRequest(std::int32_t province) {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    PostRequest(new CKVExpandFortressEvent(_CKVEVT_REQ_START_EXPANDING_FORTRESS_, kDomesticServerID, province, 1,
                                           NewDynamicID(), country->GetIndex()));
}

// ---- Barrack ------------------------------------------------------------------------------------

float CAIBuildBarrackPlan::Evaluate() {
    SetTargetProvince(-1);
    SetPriority(-1.0f);
    CKVCountry* country = GetOwner();
    CAIKing* king = GetKing();
    if (country == nullptr || king == nullptr || !TechnologyAllows(*country, BuildingKind::kBarrack)) return -1.0f;
    Best best;
    {
        // A tenth of the price in the treasury is enough here, against a fifth for a courthouse: a
        // price of 250 needs 25.
        if (static_cast<float>(country->GetBarracksPrice()) / 10.0f > country->treasury) return -1.0f;
        const CProvince* capital = country->GetCapitalProvince();
        for (const MinisterSite& site : GetGeneralSites(*king)) {
            // The barrack goes to the general's base itself, so a general without a base offers
            // nothing. The size of the area only ranks the bases against each other.
            if (site.base < 0 || !country->CanBuildFacility(site.base, CKVCity::kBarrack, true)) continue;
            // An area of 6 provinces with 3 neighbouring areas scores 9. If it holds the capital
            // and the base has a manpower of 8, that becomes 9 + 10 - 5 = 14.
            float v = static_cast<float>(site.provinces.size()) + static_cast<float>(NeighbourAreaCount(site.area));
            if (capital != nullptr && std::find(site.provinces.begin(), site.provinces.end(), capital->GetId()) !=
                                          site.provinces.end())
                v += 10.0f;
            if (country->GetProvinceManpower(site.base) < 10) v -= 5.0f;
            best.Offer(site.base, v);
        }
    }
    if (best.province < 0) return -1.0f;
    SetTargetProvince(best.province);
    const float priority = 10.0f + static_cast<float>(Bonus());
    SetPriority(priority);
    return priority;
}

float CAIBuildBarrackPlan::GetPrice() { return static_cast<float>(GetOwner()->GetBarracksPrice()); }

bool CAIBuildBarrackPlan::Recheck(std::int32_t province) {
    return GetOwner()->CanBuildFacility(province, CKVCity::kBarrack, false);
}

// ---- Shipyard -------------------------------------------------------------------------------------

float CAIBuildShipyardPlan::Evaluate() {
    SetTargetProvince(-1);
    SetPriority(-1.0f);
    CKVCountry* country = GetOwner();
    CAIKing* king = GetKing();
    if (country == nullptr || king == nullptr || !TechnologyAllows(*country, BuildingKind::kShipyard)) return -1.0f;
    // Shipyards still under construction count as well, so the plan does not order more while
    // earlier ones are being built.
    if (!WantsShipyard(country->shipyardcount + country->shipyardsbuilding, country->citycount)) return -1.0f;
    Best best;
    {
        if (static_cast<float>(country->GetShipyardPrice()) / 10.0f > country->treasury) return -1.0f;
        const CProvince* capital = country->GetCapitalProvince();
        const CKVOwnerArea* capitalArea = capital != nullptr ? capital->GetLandArea() : nullptr;
        for (const MinisterSite& site : GetAdmiralSites(*king)) {
            if (site.base < 0 || !country->CanBuildFacility(site.base, CKVCity::kShipyard, true)) continue;
            float v = static_cast<float>(site.provinces.size()) + static_cast<float>(NeighbourAreaCount(site.area));
            // The bonus is for an area that borders the capital's area, whereas the barrack plan
            // looks for the capital among the site's own provinces.
            if (site.area != nullptr && capitalArea != nullptr && site.area->GetNeighbourCount(capitalArea) > 0)
                v += 10.0f;
            // Manpower raises the score steadily here, instead of costing a fixed 5 below a
            // threshold as for a barrack. With 4 provinces, 5 neighbouring areas, the capital
            // bonus and a manpower of 8, the score is 4 + 5 + 10 + 4 = 23.
            v += static_cast<float>(country->GetProvinceManpower(site.base) / 2);
            best.Offer(site.base, v);
        }
    }
    if (best.province < 0) return -1.0f;
    SetTargetProvince(best.province);
    const float priority = 10.0f + static_cast<float>(Bonus());
    SetPriority(priority);
    return priority;
}

float CAIBuildShipyardPlan::GetPrice() { return static_cast<float>(GetOwner()->GetShipyardPrice()); }

bool CAIBuildShipyardPlan::Recheck(std::int32_t province) {
    return GetOwner()->CanBuildFacility(province, CKVCity::kShipyard, false);
}

// The caller receives a newly allocated plan that has not been evaluated or started yet, and null
// for a value outside the listed kinds. A new kind needs a case here and in TechnologyAllows,
// which otherwise answers false for it.
CAIBuildPlan* MakeBuildPlan(CAIKing* king, BuildingKind kind) {
    switch (kind) {
    case BuildingKind::kBailiff: return new CAIBuildBailiffPlan(king);
    case BuildingKind::kCityRights: return new CAIBuildCityRightsPlan(king);
    case BuildingKind::kCourthouse: return new CAIBuildCourthousePlan(king);
    case BuildingKind::kFortress: return new CAIBuildFortressPlan(king);
    case BuildingKind::kBarrack: return new CAIBuildBarrackPlan(king);
    case BuildingKind::kShipyard: return new CAIBuildShipyardPlan(king);
    }
    return nullptr;
}
