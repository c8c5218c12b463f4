// A country's income: the month's share of its provinces' taxes, the
// yearly tax, the emperor's supportive income, the monthly city pass
// (growth, colonies dying and natives joining, manufactory income,
// manpower) and the spending of the month's income.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/defines.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/economy_math.h"
#include "country/province_income.h"
#include "game/global.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/goods.h"
#include "world/research.h"

namespace {

// The country's cities, in list order.
std::vector<CKVCity*> CitiesOf(const CKVCountry& country) {
    // A copy of the pointers, not of the cities. UpdateCitiesMonthly can therefore remove a
    // province's owner in mid-loop without walking the live list.
    std::vector<CKVCity*> cities;
    for (auto* node = country.cities.GetHead(); node != nullptr; node = node->next) {
        if (node->deleted) continue;
        if (CKVCity* city = AsCity(node->item)) cities.push_back(city);
    }
    return cities;
}

// Books an expense paid out of the month's income: the ledger only.
void RecordExpense(CKVCountry& country, std::int32_t category, float amount) {
    // Neither treasury nor income is touched; InvestMonthlyIncome clears the income itself once
    // all shares are spent.
    country.ledger->thisMonthExpenses[category] += amount;
    country.ledger->thisYearExpenses[category] += amount;
}

// The province is held by the country and not looted.
bool YieldsTaxTo(const CProvince& province, const CKVCountry& country) {
    return province.GetController() == &country && province.looted == 0;
}

bool IncomeIsFantasyMode() {
    const CKVGlobal* global = GetGlobalState();
    return (global != nullptr && global->IsFantasy()) || IsFantasyGame();
}

// With no geography or no continent record the answer is yes; only a continent that says otherwise
// blocks the change.
bool ContinentChangesCulture(const CProvince& province) {
    const CKVGeographyDB* geography = GetGeographyDB();
    const ContinentRecord* continent = geography != nullptr ? geography->GetContinent(province.GetContinent()) : nullptr;
    return continent == nullptr || continent->culture_change;
}

// The next population of a city a month on.
float GrownPopulation(const CKVCity& city, const CProvince& province) {
    // Growth is cut to a month and applied per thousand: 12 gives g = 1, and 5000 people become
    // 5005.
    const float g = province.GetPopulationGrowth() / 12.0f;
    const float p = city.GetPopulation();
    float n = p * (g / 1000.0f + 1.0f);
    const float grown = n - p;
    // Caps one month's gain at the province's income plus 200; losses are not capped.
    const float most = static_cast<float>(province.GetIncome() + 200);
    if (grown > most) n = p + most;
    // Small places would hardly move by a per-thousand rate, so a flat step applies when it is
    // larger. With g = 1, 50 people would gain 0.05, but 1/12 is more and is used. The two meet at
    // about 83 people.
    if (std::fabs(g / 12.0f) > std::fabs(grown)) n = p + g / 12.0f;
    return n;
}

// The month's province income; with `bounded`, no further than `enough`.
float MonthlyProvinceIncomeOf(const CKVCountry& country, bool bounded, float enough) {
    const CList<std::int32_t>& ownedprovinces = country.ownedprovinces;
    float sum = 0.0f;
    // The bounded walk stops once the sum reaches enough, so the result can overshoot by part of
    // the last province. Use it to ask whether the amount is reached, not for the exact income.
    for (auto* node = ownedprovinces.GetHead(); node != nullptr && !(bounded && sum >= enough); node = node->next) {
        const CProvince* province = GetProvince(node->item);
        if (province != nullptr && YieldsTaxTo(*province, country) && province->HasCity())
            sum += province->GetTaxIncome() / 12.0f;
    }
    return sum;
}

}  // namespace

// Unbounded, so the 0 passed for enough is not looked at.
float CKVCountry::GetMonthlyProvinceIncome() const { return MonthlyProvinceIncomeOf(*this, false, 0.0f); }

float MonthlyProvinceIncomeUpTo(const CKVCountry& country, float enough) {
    return MonthlyProvinceIncomeOf(country, true, enough);
}

// Taxes each held, unlooted province at a share built from claim, bailiff and centralization. At
// slider 5, c is 0.125: a national province without a bailiff pays 0.375 of its tax income, so 12
// yields 4.5.
float CKVCountry::GetYearlyTaxIncome() const {
    const float c = static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kCentralization)) / 10.0f * 0.25f;
    float sum = 0.0f;
    for (auto* node = ownedprovinces.GetHead(); node != nullptr; node = node->next) {
        const std::int32_t id = node->item;
        const CProvince* province = GetProvince(id);
        if (province == nullptr || !YieldsTaxTo(*province, *this)) continue;
        // National and claimed provinces earn the same quarter, and being both doesn't add a
        // second one.
        float s = nationalprovinces.Contains(id) || claimedprovinces.Contains(id) ? 0.25f : 0.0f;
        const CKVCity* city = province->GetCity();
        if (city != nullptr && city->HasBuilding(CKVCity::kBailiff)) s += 0.75f;
        s += c;
        // Claim, bailiff and slider 5 would make 1.125; no province pays more than its whole tax
        // income.
        if (s > 1.0f) s = 1.0f;
        sum += province->GetTaxIncome() * s;
    }
    return sum;
}

void CKVCountry::CollectYearlyTaxes() {
    BookIncome(kIncomeDTax, GetYearlyTaxIncome());
    // Index 0 means there is no emperor, so it is ruled out before the comparison.
    if (GetEmperorIndex() != 0 && GetEmperorIndex() == GetIndex()) {
        const float e = static_cast<float>(CountSupportingElectors(this)) * GetDefine(DEF_HRE_SUPPORTIVE_INCOME);
        BookIncome(kIncomeVassal, e);
    }
}

// True for an elector whose relation value to the sitting emperor is at least 100.
bool CKVCountry::SupportsEmperor() {
    const std::int32_t emperor = GetEmperorIndex();
    if (emperor <= 0 || GetCountryByIndex(emperor) == nullptr || IsElector() == 0) return false;
    // The emperor's index is used to pick a relation record, so it must lie inside that array.
    if (emperor >= kRelationRecordCount) return false;
    const float value = std::clamp(diplomacy->relationrecords[emperor].GetValue(), -200.0f, 200.0f);
    return value >= 100.0f;
}

// Support is measured toward the sitting emperor, not toward the country passed in, which is
// merely left out of the count. The yearly tax calls this only for the emperor itself.
std::int32_t CountSupportingElectors(const CKVCountry* country) {
    std::int32_t count = 0;
    const std::int32_t total = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t index = 0; index < total; ++index) {
        CKVCountry* elector = GetCountryByIndex(index);
        if (elector != nullptr && elector != country && elector->SupportsEmperor()) ++count;
    }
    return count;
}

// Runs the month for each city: culture, manpower, manufactory income, growth, then colony death
// and natives. The steps share n, the new population, and the manpower sum is added to the country
// once at the end.
void CKVCountry::UpdateCitiesMonthly() {
    // Counted afresh each month in the loop below.
    colonycount = 0;
    float manpowerSum = 0.0f;
    const std::int32_t year = GetCurrentDate().GetYear();
    const float minimum = static_cast<float>(economy::WholeDefine(DEF_PROV_MIN_COLONY_POP));
    const float colonial = static_cast<float>(economy::WholeDefine(DEF_PROV_COLONIAL_CITY_POP));
    // The size a city must exceed before natives join: with a colonial size of 1000 and a colony
    // size of 100, that is 900.
    const float nativesJoin = colonial - static_cast<float>(economy::WholeDefine(DEF_PROV_COLONY_POP));
    const std::int32_t primary = GetPrimaryCulture();

    for (CKVCity* city : CitiesOf(*this)) {
        CProvince* province = GetProvince(city->GetLocation());
        if (province == nullptr) continue;
        // Old colonies take the country's culture.
        if (!city->IsFullCity() && (IncomeIsFantasyMode() || ContinentChangesCulture(*province)) &&
            year - province->nationalism.GetYear() >= 30 &&
            province->GetCulture() != province->GetBaseCulture()) {
            // The province keeps a culture the country already accepts, while the city takes the
            // primary one either way.
            if (!culture->HasCulture(province->GetCulture())) province->SetCulture(primary);
            city->SetCulture(primary);
        }
        // Manpower from the provinces we control.
        if (province->GetController() == this) manpowerSum += province->GetEffectiveManpower() / 12.0f;
        // Manufactory income.
        const float manufactory = province->GetManufactoryIncome();
        if (manufactory > 0.0f) BookIncome(kIncomeProdFac, manufactory / 12.0f);
        // Population grows; a colony counts, a city keeps at least the colonial size.
        float n = GrownPopulation(*city, *province);
        if (city->IsColony())
            ++colonycount;
        else
            n = std::max(n, colonial);
        // Called before SetPopulation, while the city still holds its old population next to the
        // new n.
        city->AssimilateOnGrowth(n);
        city->SetPopulation(n);
        // A colony below the minimum dies, unless a centre of trade keeps it.
        if (n < minimum) {
            if (province->HasCOT()) {
                city->SetPopulation(minimum);
            } else {
                // The province is no longer ours after this, so the loop moves on without touching
                // it or the city again.
                province->RemoveOwner();
                if (IsLocalPlayer())
                    PostProvinceMessage(kMessageColonyDied, GetIndex(), province->GetId(), {province->GetName()});
                continue;
            }
        }
        // Natives join a city grown large enough.
        if (province->GetNatives() != 0 && city->GetPopulation() > nativesJoin) {
            // Population is read anew, since a centre of trade may have raised it above n. With a
            // define of 100 and 5 natives, 500 people join.
            city->SetPopulation(city->GetPopulation() +
                                static_cast<float>(economy::WholeDefine(DEF_PROV_BASE_NATIVES_POP)) *
                                    static_cast<float>(province->GetNatives()));
            // Cleared so that the same natives don't join again next month.
            province->SetNatives(0);
        }
    }

    // Both sliders are measured from their middle, 5. Land 8 adds 0.15 and quality 3 adds 0.10, so
    // the sum is multiplied by 1.25.
    const float l = static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kLand) - 5);
    const float q = static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kQuality) - 5);
    manpowerSum = manpowerSum * (1.0f + l * 0.25f / 5.0f - q * 0.25f / 5.0f);
    // Even a country without cities gains 1 a month.
    if (manpowerSum < 1.0f) manpowerSum = 1.0f;
    AddManpower(manpowerSum);
}

// Splits the month's income by the investment shares. A field that can't advance sends its part to
// the treasury and has its share set to zero, which takes effect from the next split.
void CKVCountry::InvestMonthlyIncome() {
    // All parts are cut from this one amount, whatever the calls below do to income.
    const float i = income;
    struct Branch {
        // A pointer to the country's own share, so that the loop can set it to zero.
        float* share;
        CKVTechnology* technology;
        std::int32_t bonus;
        std::int32_t category;
        TechBranch branch;
    };
    CKVTechnologyBase& t = GetTechnology();
    const Branch branches[] = {
        {&navalpercentage, &t.naval, GetNavalResearchBonus(*this), kExpenseRSR, TechBranch::Naval},
        {&landpercentage, &t.land, GetLandResearchBonus(*this), kExpenseRSR, TechBranch::Land},
        {&tepercentage, &t.trade, GetTradeResearchBonus(*this), kExpensePE, TechBranch::Trade},
        {&pepercentage, &t.infra, GetInfraResearchBonus(*this), kExpensePE, TechBranch::Infra},
    };
    for (const Branch& b : branches) {
        const float x = i * *b.share;
        if (b.technology->CanAdvance()) {
            // The bonus is invested but not booked as an expense: income 100, share 0.2 and bonus
            // 5 invest 25 and record 20.
            InvestTechnology(*this, b.branch, static_cast<float>(b.bonus) + x);
            RecordExpense(*this, b.category, x);
        } else {
            AddTreasury(x, true);
            *b.share = 0.0f;
        }
    }
    const float x = i * stabilitypercentage;
    if (t.stability.CanAdvance()) {
        InvestInStability(static_cast<float>(GetStabilityResearchBonus(*this)) + x);
        RecordExpense(*this, kExpenseStability, x);
    } else {
        AddTreasury(x, true);
        stabilitypercentage = 0.0f;
        // Stability alone has this extra step when its share is given up.
        OnStabilityShareReleased();
    }
    AddTreasury(treasurypercentage * i, true);
    // Cleared only after every share is paid out, so next month's income starts from zero.
    income = 0.0f;
    ConsiderReligionChange();
    // Comes last, because shares set to zero above leave the split to be evened out.
    NormaliseInvestmentShares();
}
