/*
 * Answers yes/no and value questions about a province, its city and its owner, and gathers
 * per-country terms for the tax and revolt rules. The relation questions go through one
 * bounds-checked record lookup, so a missing record reads as "no". TaxTermsOf and RevoltTermsOf
 * ask the innermost CountryTermsScope of the calling thread, which keeps what it has read; without
 * a scope they read the country afresh. Scopes form a chain through outer_ and must end in the
 * reverse order of their creation, on the thread that made them.
 */
#include "world/province_terms.h"

#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "military/unit.h"
#include "world/areas.h"
#include "world/country_income_terms.h"
#include "world/owner_area.h"
#include "world/path.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/stability.h"

namespace province_terms {

namespace {
// A unit of the province that besieges its city.
const CKVUnit* FindBesieger(const CProvince& p) {
    if (p.GetCity() == nullptr || p.units == nullptr) return nullptr;
    const CKVUnit* found = nullptr;
    p.units->ForEach([&](CKVUnit* unit) {
        // The walk has no early exit, so the null test on found is what makes the first match win.
        if (found == nullptr && unit != nullptr && unit->siege != nullptr && unit->siegeSideIndex == 1) found = unit;
    });
    return found;
}

// Indices from 0 to kRelationRecordCount - 1 have a record; for another index, or a country
// without diplomacy, the answer is null and the callers below turn that into false.
const CKVDipRelation* Record(const CKVCountry& a, std::int32_t b) {
    return a.diplomacy != nullptr && b >= 0 && b < kRelationRecordCount ? &a.diplomacy->relationrecords[b] : nullptr;
}
}  // namespace

bool IsCityBesieged(const CProvince& p) { return FindBesieger(p) != nullptr; }

CKVCountry* GetBesieger(const CProvince& p) {
    const CKVUnit* unit = FindBesieger(p);
    return unit != nullptr ? unit->owner : nullptr;
}

bool AcceptsCulture(const CKVCountry& country, std::int32_t culture) {
    return country.GetCulture() != nullptr && country.GetCulture()->HasCulture(culture);
}

bool ReligionsDifferFor(std::int32_t a, std::int32_t b) { return ReligionsDiffer(a, b, GetReligionDB()); }

const ReligionRecord* Religion(std::int32_t index) { return GetReligionRecord(index); }

const ContinentRecord* Continent(std::int32_t index) {
    const CKVGeographyDB* db = GetGeographyDB();
    return db != nullptr ? db->GetContinent(index) : nullptr;
}

const CProvince& CapitalProvince(const CKVCountry& country) {
    const CProvince* capital = GetProvince(country.capital);
    // An id past kLastProvinceId is treated like a missing province, even if GetProvince finds
    // one. Province 0 is dereferenced unchecked, so the provinces must exist before this is
    // called.
    if (capital == nullptr || country.capital > kLastProvinceId) capital = GetProvince(0);
    return *capital;
}

bool InCapitalAreaOrContinent(const CProvince& p, const CKVCountry& country) {
    const CProvince& capital = CapitalProvince(country);
    return p.GetLandArea() == capital.GetLandArea() || p.GetContinent() == capital.GetContinent();
}

float DistanceBetween(std::int32_t a, std::int32_t b) {
    const CProvince* pa = GetProvince(a);
    const CProvince* pb = GetProvince(b);
    return pa != nullptr && pb != nullptr ? GetProvinceDistance(*pa, *pb) : 0.0f;
}

bool IsTodayBeforeMonthsAfter(const GameDate& date, std::int64_t months) {
    // Works on a copy because AddMonthsToDate changes the date it is given.
    GameDate end = date;
    AddMonthsToDate(end, months);
    return IsDateBefore(GetCurrentDate(), end);
}

bool IsCoastalArea(const CKVOwnerArea* area) {
    if (area == nullptr) return false;
    bool coastal = false;
    area->GetProvinces().ForEach([&](CProvince* province) {
        if (province != nullptr && province->IsCoastal()) coastal = true;
    });
    return coastal;
}

// The cast truncates toward zero: 2.7 counts as 2, and -0.5 as 0.
std::int32_t StabilityOf(const CKVCountry& country) { return static_cast<std::int32_t>(country.GetStability()); }

bool IsHostileReserved(std::int32_t index) {
    // Index 0 is ruled out first, so a reserved getter that answers 0 cannot match it.
    return index != 0 && (index == GetRebelsCountryIndex() || index == GetNativesCountryIndex() ||
                          index == GetPiratesCountryIndex());
}

bool IsReservedIndex(std::int32_t index) {
    return index != 0 && (IsHostileReserved(index) || index == GetMercenariesCountryIndex() ||
                          index == GetHiddenCountryIndex());
}

bool IsCobelligerent(const CKVCountry& a, std::int32_t b) {
    const CKVDipRelation* r = Record(a, b);
    return r != nullptr && r->cobelligerent != 0;
}

bool IsVassalOf(const CKVCountry& overlord, std::int32_t b) {
    const CKVDipRelation* r = Record(overlord, b);
    return r != nullptr && r->vassal != 0;
}

bool HasMilitaryAccess(const CKVCountry& a, std::int32_t b) {
    const CKVDipRelation* r = Record(a, b);
    return r != nullptr && r->access != 0;
}

bool StandsWith(const CKVCountry* a, const CKVCountry* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    // The vassal test reads b's record, the co-belligerent test a's. For a vassal V of overlord A
    // with no shared war, StandsWith(V, A) is true and StandsWith(A, V) false; HasAsAlly gives the
    // opposite answers.
    return IsCobelligerent(*a, b->GetIndex()) || IsVassalOf(*b, a->GetIndex());
}

bool HasAsAlly(const CKVCountry* a, const CKVCountry* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    return IsCobelligerent(*a, b->GetIndex()) || IsVassalOf(*a, b->GetIndex());
}

namespace {
thread_local CountryTermsScope* g_termsScope = nullptr;

void ReadTaxTerms(const CKVCountry& c, CountryTerms& t) {
    t.taxRead = true;
    // Both readers set warTaxes, since either half may be read without the other.
    t.warTaxes = c.tax > 0;
    // As CapitalProvince, read where no province may exist yet.
    const CProvince* capital = GetProvince(c.capital);
    if (capital == nullptr || c.capital > kLastProvinceId) capital = GetProvince(0);
    t.capitalLandArea = capital != nullptr ? capital->GetLandArea() : nullptr;
    const ReligionRecord* religion = Religion(c.GetReligion());
    t.religionTaxModifier = religion != nullptr ? religion->globalTaxModifier : 0.0f;
    // Kept as an addition to 1: a factor of 1.25 becomes 0.25.
    t.stabilityTax = GetStabilityTaxFactor(StabilityOf(c)) - 1.0f;
}

void ReadRevoltTerms(const CKVCountry& c, CountryTerms& t) {
    t.revoltRead = true;
    t.warTaxes = c.tax > 0;
    // A religion without a defender holds 0, so a country with index 0 would otherwise pass as its
    // defender.
    t.defenderOfFaith = c.GetIndex() != 0 && GetReligionDefender(c.GetReligion()) == c.GetIndex();
    t.atWar = c.IsAtWarWithAnyone();
    // Stability +3 gives -5, -2 gives 0 and -3 gives +1.
    t.stabilityRisk = -(StabilityOf(c) + 2);
    // Rebels that hold no province border nobody (rebels without a country
    // record are looked for as ever).
    const std::int32_t rebelIndex = GetRebelsCountryIndex();
    const CKVCountry* rebels = rebelIndex != 0 ? GetCountryByIndex(rebelIndex) : nullptr;
    t.rebelsHoldLand = rebelIndex != 0 && (rebels == nullptr || !rebels->controlledprovinces.IsEmpty());
    GameDate since = GetCurrentDate();
    // The variable goes in as today and comes back as the time passed, so the test below means
    // less than a full year ago, not the same calendar year.
    DateDifference(c.lastbankruptcy, since);
    t.bankruptThisYear = since.GetYear() < 1;
}

// Fills only the half asked for; the fields of the other half keep their defaults and must not be
// used.
CountryTerms ReadTerms(const CKVCountry& c, bool tax) {
    CountryTerms t;
    t.country = &c;
    if (tax)
        ReadTaxTerms(c, t);
    else
        ReadRevoltTerms(c, t);
    return t;
}
}  // namespace

CountryTerms TaxTermsOf(const CKVCountry& country) {
    return g_termsScope != nullptr ? g_termsScope->Of(country, true) : ReadTerms(country, true);
}

CountryTerms RevoltTermsOf(const CKVCountry& country) {
    return g_termsScope != nullptr ? g_termsScope->Of(country, false) : ReadTerms(country, false);
}

CountryTermsScope::CountryTermsScope() : outer_(g_termsScope) { g_termsScope = this; }

CountryTermsScope::~CountryTermsScope() { g_termsScope = outer_; }

// Finds the country by address and reads each half at most once while it is kept. Changes to the
// country after that read stay unseen until the scope ends. An outer scope is not consulted.
CountryTerms CountryTermsScope::Of(const CKVCountry& country, bool tax) {
    std::size_t i = 0;
    while (i < count_ && kept_[i].country != &country) ++i;
    // The search ran off a full table, so the terms are read for this call and not kept; the
    // answer is the same, only slower.
    if (i == kept_.size()) return ReadTerms(country, tax);
    CountryTerms& t = kept_[i];
    if (i == count_) {
        // Clears the slot first, so both read flags start unset and the needed half is read below.
        t = CountryTerms{};
        t.country = &country;
        ++count_;
    }
    if (tax && !t.taxRead) ReadTaxTerms(country, t);
    if (!tax && !t.revoltRead) ReadRevoltTerms(country, t);
    return t;
}

}  // namespace province_terms
