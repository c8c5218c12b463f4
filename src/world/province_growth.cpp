// A province's population growth and revolt risk: sums of terms, each
// switched on by a condition of the province, its city, its owner or its
// controller and weighted by a define, with the province window's
// explanations.
#include <algorithm>
#include <cstdint>

#include "core/defines.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/global.h"
#include "military/unit.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/country_income_terms.h"
#include "world/province_terms.h"
#include "world/religion.h"
#include "world/tooltip_text.h"

using namespace province_terms;

namespace {

// Adds up a province's population growth and revolt risk from its present state and explains both
// sums as text. ComputeGrowth and ComputeRevolt each work through the whole sum and return a
// record of the terms that applied, with the total. The plain getters hand out that total, while
// the text builders turn the same kind of record into lines, so figure and explanation follow one
// path. Nothing is kept between calls except these two text buffers, which all provinces share:
// each build clears its buffer first, so a text must be used before the next one of its kind is
// built.
TooltipText g_growthText(1024);
TooltipText g_revoltText(1024);

// The flags only say that a define was added; the text builder looks its amount up again.
// Stability and distance are kept as amounts because they are computed from several values. A
// record left at its defaults, total 0, is the answer for a province without owner or city.
struct GrowthTerms {
    float stability = 0.0f;
    bool seat = false;
    std::int32_t seatNeighbours = 0;
    bool manufactory = false;
    bool colony = false;
    bool enemy = false;
    bool occupied = false;
    bool cityRights = false;
    bool siege = false;
    bool looted = false;
    float distance = 0.0f;
    float total = 0.0f;
};

// One foreign unit is enough. The walk over the list is not broken off, so once found is set the
// remaining visits return at once. A unit counts if its owner or the province's owner has a
// hostile reserved index, even without a war between them.
bool HasEnemyPresence(const CProvince& p, const CKVCountry& owner) {
    if (p.units == nullptr) return false;
    bool found = false;
    p.units->ForEach([&](CKVUnit* unit) {
        if (found || unit == nullptr || unit->owner == nullptr || unit->owner == &owner) return;
        const std::int32_t other = unit->owner->GetIndex();
        if (IsHostileReserved(other) || IsHostileReserved(owner.GetIndex()) || owner.IsAtWarWith(other)) found = true;
    });
    return found;
}

GrowthTerms ComputeGrowth(const CProvince& p) {
    GrowthTerms t;
    const CKVCountry* owner = p.GetOwner();
    const CKVCity* city = p.GetCity();
    if (owner == nullptr || city == nullptr) return t;
    // The country's stability is added to the define, not multiplied by it: a define of 1 with
    // stability -3 starts the sum at -2.
    t.stability = GetDefine(DEF_PROV_POPGRWTH_STAB) + static_cast<float>(StabilityOf(*owner));
    float g = t.stability;
    if (const CKVCOT* centre = p.GetCOT(); centre != nullptr) {
        if (centre->GetLocation() == p.GetId()) {
            t.seat = true;
            g += GetDefine(DEF_PROV_POPGRWTH_COT);
        }
        // Counts adjacency slots, not provinces: two slots naming the centre's location add the
        // define twice, and the text then shows two lines.
        for (std::int32_t i = 0; i < p.GetAdjacencyTotal(); ++i)
            if (p.GetNeighbour(i) == centre->GetLocation()) {
                ++t.seatNeighbours;
                g += GetDefine(DEF_PROV_POPGRWTH_COTN);
            }
    }
    if (city->manufactory != CKVCity::kNoManufactory) {
        t.manufactory = true;
        g += GetDefine(DEF_PROV_POPGRWTH_MANUFACTORY);
    }
    const ContinentRecord* continent = Continent(p.GetContinent());
    const bool fantasy = IsFantasyGame();
    // A settlement short of a full city gets this term unless its continent record carries the
    // growth penalty. A fantasy game ignores that penalty, and a continent without a record counts
    // as having none.
    if (!city->IsFullCity() && (fantasy || continent == nullptr || !continent->popgrowth_penalty)) {
        t.colony = true;
        g += GetDefine(DEF_PROV_POPGRWTH_COLONY);
    }
    if (HasEnemyPresence(p, *owner)) {
        t.enemy = true;
        g += GetDefine(DEF_PROV_POPGRWTH_ENEMY);
    }
    // The comparison is by pointer, so a province with an owner but no controller counts as
    // occupied too.
    if (p.GetController() != owner) {
        t.occupied = true;
        g += GetDefine(DEF_PROV_POPGRWTH_OCCU);
    }
    if (city->HasBuilding(CKVCity::kCityRights)) {
        t.cityRights = true;
        g += GetDefine(DEF_PROV_POPGRWTH_CITYRIGHTS);
    }
    if (IsCityBesieged(p)) {
        t.siege = true;
        g += GetDefine(DEF_PROV_POPGRWTH_SIEGE);
    }
    if (p.looted != 0) {
        t.looted = true;
        g += GetDefine(DEF_PROV_POPGRWTH_LOOTED);
    }
    float d = 0.0f;
    // The distance term concerns only settlements that are not full cities and lie on another
    // continent than the owner's capital; otherwise d stays 0. It is kept apart from g because the
    // scaling and the floor below must touch this term alone.
    if (!fantasy && !city->IsFullCity() && p.GetContinent() != CapitalProvince(*owner).GetContinent()) {
        const bool island = p.IsIsland();
        // The climate assigns d, so it has to come before the subtractions. A tropical mainland
        // with a continent value of 2 and a difficulty of 3 gives -8 - 2 - 1.5 = -11.5. Islands
        // skip the difficulty.
        if (p.GetClimate() == CProvince::kTropical) d = island ? -1.0f : -8.0f;
        if (continent != nullptr)
            d -= island ? continent->popgrowth_island_colony : continent->popgrowth_continent_colony;
        if (!island) d -= static_cast<float>(p.GetColonizationDifficulty()) * 0.5f;
        // The term shrinks as the settlement grows, and the steps are tested from the highest down
        // because the first match wins. With a city define of 1000 and d = -12, a population of
        // 750 leaves -3, 550 leaves -4 and 450 leaves -6. Below that, reaching the colonial city
        // define leaves -8.
        const float population = city->GetPopulation();
        const float c = static_cast<float>(DefineInt(DEF_PROV_CITY_POP));
        if (population >= 0.7f * c)
            d = d * 0.25f;
        else if (population >= 0.5f * c)
            d = d / 3.0f;
        else if (population >= 0.4f * c)
            d = d * 0.5f;
        else if (population >= static_cast<float>(DefineInt(DEF_PROV_COLONIAL_CITY_POP)))
            d = d / 1.5f;
        // The floor is applied after the scaling and to the distance alone, so the total can still
        // fall below it.
        const float minimum = GetDefine(DEF_PROV_POPGRWTH_MINIMUM);
        if (d < minimum) d = minimum;
    }
    t.distance = d;
    t.total = g + d;
    return t;
}

// Terms that are computed hold their amount, and those that are a single define hold a flag. The
// flags none and postOrColony mark the two early ends of ComputeRevolt, where the total stays 0
// and the other terms mean nothing.
struct RevoltTerms {
    bool none = true;         // no owner
    bool postOrColony = false;
    std::int32_t religion = 0;
    std::int32_t culture = 0;
    std::int32_t stability = 0;  // -(stability + 2)
    bool manufactory = false;
    bool capital = false;
    bool occupied = false;
    bool rebels = false;
    std::int32_t exhaustion = 0;
    bool warTaxes = false;
    bool bankruptcy = false;
    bool bailiff = false;
    bool courthouse = false;
    std::int32_t event = 0;
    std::int32_t nationalism = 0;
    std::int32_t total = 0;
};

RevoltTerms ComputeRevolt(const CProvince& p) {
    RevoltTerms t;
    const CKVCountry* owner = p.GetOwner();
    if (owner == nullptr) return t;
    t.none = false;
    if (p.GetTradingPost() != nullptr || IsColonyCity(p)) {
        t.postOrColony = true;
        return t;
    }
    // Tolerance, culture, stability and the other country terms are those of whoever holds the
    // province, the owner standing in only when there is no controller. An occupied province is
    // therefore judged by its occupier.
    const CKVCountry& c = p.GetController() != nullptr ? *p.GetController() : *owner;
    const CountryTerms terms = RevoltTermsOf(c);
    const CKVCity* city = p.GetCity();
    const std::int32_t religion = p.GetReligion();
    // Truncated toward zero before the adjustments: tolerance 5 gives -4, tolerance -1.5 gives 2.
    std::int32_t r = static_cast<std::int32_t>(1.0f - c.religion.GetTolerance(religion));
    const bool differ = ReligionsDifferFor(c.GetReligion(), religion);
    if (differ && terms.defenderOfFaith) r += DefineInt(DEF_PROV_RRISK_DOF);
    // The defender term must be in r before the signs are tested. A shared religion doubles a
    // positive risk, so 2 becomes 4, and a negative risk is halved toward zero, so -3 becomes -1.
    if (!differ && r > 0) r = 2 * r;
    if (r < 0) r = r / 2;
    t.religion = r;
    if (!AcceptsCulture(c, p.GetCulture())) {
        t.culture = DefineInt(DEF_PROV_RRISK_CULTURE);
        if (terms.atWar) t.culture += DefineInt(DEF_PROV_RRISK_CULTUREWAR);
        r += t.culture;
    }
    t.stability = terms.stabilityRisk;
    r += t.stability;
    if (city != nullptr && city->manufactory != CKVCity::kNoManufactory) {
        t.manufactory = true;
        r += DefineInt(DEF_PROV_RRISK_MANU);
    }
    if (city != nullptr && city->IsCapital()) {
        t.capital = true;
        r += DefineInt(DEF_PROV_RRISK_CAP);
    }
    if (owner != p.GetController()) {
        t.occupied = true;
        r += DefineInt(DEF_PROV_RRISK_OCCU);
    }
    // Rebels that hold no province border nobody: the neighbours are not
    // looked at (each is a cache miss).
    // Nor is the province's own list of them, which lies apart.
    const std::int32_t rebelIndex = terms.rebelsHoldLand ? GetRebelsCountryIndex() : -1;
    for (std::int32_t i = 0; terms.rebelsHoldLand && i < p.GetAdjacencyTotal(); ++i) {
        const CProvince* neighbour = GetProvince(p.GetNeighbour(i));
        // One neighbour held by rebels is enough; the loop stops there, so the term is added once
        // at most.
        if (neighbour != nullptr && neighbour->GetController() != nullptr &&
            neighbour->GetController()->GetIndex() == rebelIndex) {
            t.rebels = true;
            r += DefineInt(DEF_PROV_RRISK_REB);
            break;
        }
    }
    const float factor = p.GetCultureReligionRevoltFactor();
    t.exhaustion = static_cast<std::int32_t>(factor);
    // The cut to an int falls on the sum, not on the factor: r = -3 with a factor of 2.5 gives 0,
    // where adding the truncated 2 would give -1.
    r = static_cast<std::int32_t>(static_cast<float>(r) + factor);
    if (terms.warTaxes) {
        t.warTaxes = true;
        r += DefineInt(DEF_PROV_RRISK_WARTAXES);
    }
    if (terms.bankruptThisYear) {
        t.bankruptcy = true;
        r += DefineInt(DEF_PROV_RRISK_BANKRUPTCY);
    }
    if (city != nullptr && city->HasBuilding(CKVCity::kBailiff)) {
        t.bailiff = true;
        r += DefineInt(DEF_PROV_RRISK_BAILIFF);
    }
    if (city != nullptr && city->HasBuilding(CKVCity::kCourthouse)) {
        t.courthouse = true;
        r += DefineInt(DEF_PROV_RRISK_COURTHOUSE);
    }
    t.event = c.revoltriskmodifier + p.province_revoltrisk;
    r += t.event;
    std::int32_t n = 0;
    const ReligionRecord* record = Religion(religion);
    if (record != nullptr && record->provinceNationalism && !c.IsNationalProvince(p.GetId())) {
        const std::int32_t minMonths = DefineInt(DEF_PROV_NATIONALISM_MIN_MONTHS);
        const std::int32_t mediumMonths = DefineInt(DEF_PROV_NATIONALISM_MEDIUM_MONTHS);
        const std::int32_t maxMonths = DefineInt(DEF_PROV_NATIONALISM_MAX_MONTHS);
        // A date some months on never comes earlier for more months: before
        // the shortest span ends today is before all three ends (a province
        // lately taken), and past the longest it is past all three (the
        // usual case, long after).
        const std::int32_t shortest = std::min({minMonths, mediumMonths, maxMonths});
        const std::int32_t longest = std::max({minMonths, mediumMonths, maxMonths});
        const bool beforeAll = IsTodayBeforeMonthsAfter(p.nationalism, shortest);
        if (beforeAll || IsTodayBeforeMonthsAfter(p.nationalism, longest)) {
            // The spans add up while they last. With spans of 12, 36 and 60 months, a province six
            // months on gets all three amounts, one two years on gets the medium and the max
            // amount, and one past five years gets none.
            if (beforeAll || IsTodayBeforeMonthsAfter(p.nationalism, minMonths)) n = DefineInt(DEF_PROV_RRISK_NATIONALISM_MIN);
            if (beforeAll || IsTodayBeforeMonthsAfter(p.nationalism, mediumMonths))
                n += DefineInt(DEF_PROV_RRISK_NATIONALISM_MEDIUM);
            if (beforeAll || IsTodayBeforeMonthsAfter(p.nationalism, maxMonths)) n += DefineInt(DEF_PROV_RRISK_NATIONALISM_MAX);
        }
        r += n;
    }
    t.nationalism = n;
    // Negative terms cannot press the risk below the nationalism part: the other terms at -4 with
    // n = 3 make r = -1, yet the total is 3.
    t.total = std::max(std::max(r, n), 0);
    return t;
}

}  // namespace

float CProvince::GetPopulationGrowth() const { return ComputeGrowth(*this).total; }

// Returns null without owner or city, whereas BuildRevoltRiskText returns its cleared text for a
// province without owner. The test comes first because the default record of ComputeGrowth does
// not say why it is empty.
const char* CProvince::BuildPopulationGrowthText() const {
    if (GetOwner() == nullptr || GetCity() == nullptr) return nullptr;
    const GrowthTerms t = ComputeGrowth(*this);
    TooltipText& text = g_growthText.Clear();
    text.Line("POPGRWTH_STAB", {static_cast<double>(t.stability)});
    if (t.seat) text.Line("POPGRWTH_COT", {static_cast<double>(GetDefine(DEF_PROV_POPGRWTH_COT))});
    for (std::int32_t i = 0; i < t.seatNeighbours; ++i)
        text.Line("POPGRWTH_COTN", {static_cast<double>(GetDefine(DEF_PROV_POPGRWTH_COTN))});
    if (t.manufactory) text.Line("POPGRWTH_MANUFACTORY", {static_cast<double>(GetDefine(DEF_PROV_POPGRWTH_MANUFACTORY))});
    if (t.colony) text.Line("POPGRWTH_COLONY", {static_cast<double>(GetDefine(DEF_PROV_POPGRWTH_COLONY))});
    if (t.enemy) text.Line("POPGRWTH_ENEMY", {static_cast<double>(GetDefine(DEF_PROV_POPGRWTH_ENEMY))});
    if (t.occupied) text.Line("POPGRWTH_OCCU", {static_cast<double>(GetDefine(DEF_PROV_POPGRWTH_OCCU))});
    if (t.cityRights) text.Line("POPGRWTH_CITYRIGHTS", {static_cast<double>(GetDefine(DEF_PROV_POPGRWTH_CITYRIGHTS))});
    if (t.siege) text.Line("POPGRWTH_SIEGE", {static_cast<double>(GetDefine(DEF_PROV_POPGRWTH_SIEGE))});
    if (t.looted) text.Line("POPGRWTH_LOOTED", {static_cast<double>(GetDefine(DEF_PROV_POPGRWTH_LOOTED))});
    if (t.distance < 0.0f) text.Line("POPGRWTH_LOC", {static_cast<double>(t.distance)});
    return text.Text();
}

std::int32_t CProvince::GetRevoltRisk() const { return ComputeRevolt(*this).total; }

float CProvince::GetCultureReligionRevoltFactor() const {
    const CKVCountry* c = GetController() != nullptr ? GetController() : GetOwner();
    if (c == nullptr) return 0.0f;
    // The fraction of the war exhaustion is dropped before the multiplication, so it grows the
    // risk in whole steps.
    const float w = static_cast<float>(static_cast<std::int32_t>(c->warexhaustion));
    float factor = 1.0f;
    if (!c->IsNationalProvince(id_)) {
        const bool accepted = AcceptsCulture(*c, GetCulture());
        const bool same = !ReligionsDifferFor(c->GetReligion(), GetReligion());
        // With an exhaustion of 6, a national province gives 6, one matching in both culture and
        // religion 7.5, one matching in either 9, and one matching in neither 12.
        factor = accepted && same ? 1.25f : accepted || same ? 1.5f : 2.0f;
    }
    const float result = w * factor;
    return result < 0.0f ? 0.0f : result;
}

const char* CProvince::BuildRevoltRiskText() const {
    TooltipText& text = g_revoltText.Clear();
    const RevoltTerms t = ComputeRevolt(*this);
    if (t.none) return text.Text();
    if (t.postOrColony) {
        text.Line("RRISK_TP_COL");
        return text.Text();
    }
    // Terms of zero get no line, and that includes a flag whose define is set to 0.
    if (t.religion != 0) text.Line("RRISK_RELIGION", {SignText(t.religion), t.religion});
    if (t.culture != 0) text.Line("RRISK_CULTURE", {t.culture});
    if (t.stability != 0) text.Line("RRISK_STAB", {SignText(t.stability), t.stability});
    if (t.manufactory && DefineInt(DEF_PROV_RRISK_MANU) != 0) text.Line("RRISK_MANU", {DefineInt(DEF_PROV_RRISK_MANU)});
    if (t.capital && DefineInt(DEF_PROV_RRISK_CAP) != 0) text.Line("RRISK_CAP", {DefineInt(DEF_PROV_RRISK_CAP)});
    if (t.occupied && DefineInt(DEF_PROV_RRISK_OCCU) != 0) text.Line("RRISK_OCCU", {DefineInt(DEF_PROV_RRISK_OCCU)});
    if (t.bailiff && DefineInt(DEF_PROV_RRISK_BAILIFF) != 0)
        text.Line("RRISK_BAILIFF", {DefineInt(DEF_PROV_RRISK_BAILIFF)});
    if (t.courthouse && DefineInt(DEF_PROV_RRISK_COURTHOUSE) != 0)
        text.Line("RRISK_COURTHOUSE", {DefineInt(DEF_PROV_RRISK_COURTHOUSE)});
    if (t.rebels && DefineInt(DEF_PROV_RRISK_REB) != 0) text.Line("RRISK_REB", {DefineInt(DEF_PROV_RRISK_REB)});
    if (t.exhaustion > 0) text.Line("RRISK_EXHAU", {t.exhaustion});
    if (t.warTaxes && DefineInt(DEF_PROV_RRISK_WARTAXES) != 0)
        text.Line("RRISK_EXHAU", {DefineInt(DEF_PROV_RRISK_WARTAXES)});
    if (t.bankruptcy && DefineInt(DEF_PROV_RRISK_BANKRUPTCY) != 0)
        text.Line("RRISK_BANKRUPTCY", {DefineInt(DEF_PROV_RRISK_BANKRUPTCY)});
    if (t.event != 0) text.Line("RRISK_EVENT", {SignText(t.event), t.event});
    if (t.nationalism > 0) text.Line("RRISK_NATIONALISM", {t.nationalism});
    return text.Text();
}
