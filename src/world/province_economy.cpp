// What a province yields to its owner: incomes, trade value and trade
// income, manpower, recruitment and shipbuilding limits, peace value, its
// value as a seat of a centre of trade, and the province window's
// explanations of them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/defines.h"
#include "country/country.h"
#include "country/policy.h"
#include "game/global.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/country_income_terms.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/path.h"
#include "world/province_terms.h"
#include "world/religion.h"
#include "world/stability.h"
#include "world/tooltip_text.h"
#include "world/trading_post.h"

using namespace province_terms;

namespace {

TooltipText g_incomeText(8192);
TooltipText g_delayText(8192);
TooltipText g_tradeShareText(8192);
TooltipText g_taxFactorText(1024);

// The terms of the tax factor, each as the factor adds it.
struct TaxTerms {
    bool warTaxes = false;
    bool foreignCulture = false;
    bool otherReligion = false;
    bool overseas = false;
    float overseasPenalty = 0.0f;
    float religionModifier = 0.0f;
    float stability = 0.0f;  // "tax_stab" - 1
    std::int32_t revoltRisk = 0;
    float factor = 1.0f;
};

// With `revolt` false the revolt risk's term is left out (the factor is
// then never below the full one: that term only takes off).
TaxTerms ComputeTaxTerms(const CProvince& p, bool revolt = true) {
    TaxTerms t;
    const CKVCountry* owner = p.GetOwner();
    if (owner == nullptr) return t;
    const CountryTerms terms = TaxTermsOf(*owner);
    float f = 1.0f;
    if (terms.warTaxes) {
        t.warTaxes = true;
        f = static_cast<float>(DefineInt(DEF_COUNTRY_WARTAX_INCOME)) / 100.0f + 1.0f;
    }
    if (!AcceptsCulture(*owner, p.GetCulture())) {
        t.foreignCulture = true;
        f += static_cast<float>(DefineInt(DEF_PROV_INCOME_NCULTURE)) / 100.0f;
    }
    if (ReligionsDifferFor(owner->GetReligion(), p.GetReligion())) {
        t.otherReligion = true;
        f += static_cast<float>(DefineInt(DEF_PROV_INCOME_NRELIGION)) / 100.0f;
    }
    if (p.GetLandArea() != terms.capitalLandArea) {
        t.overseas = true;
        t.overseasPenalty = p.GetOverseasPenalty();
        f -= t.overseasPenalty;
    }
    t.religionModifier = terms.religionTaxModifier;
    f += t.religionModifier;
    t.stability = terms.stabilityTax;
    f += t.stability;
    if (revolt) {
        t.revoltRisk = p.GetRevoltRisk();
        f -= static_cast<float>(t.revoltRisk) * 0.05f;
    }
    t.factor = f < 0.0f ? 0.0f : f;
    return t;
}

}  // namespace

bool CProvince::IsCOTSeat() const { return cot_ != nullptr && cot_->GetLocation() == id_; }

float CProvince::GetTaxFactor() const { return ComputeTaxTerms(*this).factor; }

float CProvince::GetOverseasPenalty() const {
    const CKVCountry* owner = GetOwner();
    if (!HasPort() && (GetLandArea() == nullptr || !IsCoastalArea(GetLandArea()))) return 0.1f;
    if (owner == nullptr) return 0.1f;
    const std::int32_t slider = owner->GetPolicySlider(CKVDomesticPolicy::kLand);
    return static_cast<float>((slider - 5) * 2) * 0.01f + 0.1f + owner->blockadedshare * 0.5f;
}

namespace {

// The tax income, with or without the revolt risk's term of its factor.
float TaxIncomeOf(const CProvince& p, bool revolt) {
    if (p.GetTradingPost() != nullptr || IsColonyCity(p)) return 0.0f;
    const std::int32_t income = p.GetIncome();
    std::int32_t base = income < 0 ? 0 : income;
    if (HasImprovement(p, CKVCity::kBailiff)) ++base;
    if (HasImprovement(p, CKVCity::kCourthouse)) ++base;
    float tax = ComputeTaxTerms(p, revolt).factor * static_cast<float>(base);
    if (p.blockaded != 0) tax = tax / 2.0f;
    return tax;
}

// The yearly income from the tax income: each term is added in the one
// order, so a larger tax never gives a smaller total.
float YearlyIncomeFrom(const CProvince& p, float tax) {
    float total = tax + 12.0f * p.GetMonthlyProduction();
    if (p.GetOwner() != nullptr) total += p.GetHarbourIncome(p.GetOwner());
    total += p.GetExportIncome();
    total += p.GetManufactoryIncome();
    if (p.GetCity() == nullptr || FortressLevelInt(p) == 0) {
        total -= static_cast<float>(p.pirate_value) * 0.5f;
        if (total < 0.0f) total = 0.0f;
    }
    return total;
}

}  // namespace

float CProvince::GetTaxIncome() const { return TaxIncomeOf(*this, true); }

float CProvince::GetMonthlyProduction() const {
    const CKVCity* city = GetCity();
    if (city == nullptr) return 0.0f;
    const float b = city->GetCityValue();
    const CGoods* goods = GetGoods();
    float p = 0.0f;
    if (goods != nullptr && goods->inflation != 0) {
        p = static_cast<float>(mine_) * b / 12.0f;
    } else {
        const float efficiency = GetOwner() != nullptr ? GetOwner()->GetProductionEfficiency() : 1.0f;
        const float price = goods != nullptr ? static_cast<float>(goods->base_price) : 0.0f;
        p = price * b / 12.0f * efficiency;
    }
    if (city->HasBuilding(CKVCity::kBailiff)) p += 1.0f / 12.0f;
    if (city->HasBuilding(CKVCity::kCityRights)) p += 1.0f / 12.0f;
    if (blockaded != 0) p = p / 2.0f;
    return p;
}

float CProvince::GetManufactoryIncome() const {
    const CKVCity* city = GetCity();
    if (city == nullptr) return 0.0f;
    const CGoods* goods = GetGoods();
    if (city->manufactory == CKVCity::kLuxury && city->IsCapital()) return 12.0f;
    if (goods != nullptr && city->manufactory == goods->manufactory_type && goods->manufactory_income != 0)
        return 12.0f;
    return city->manufactory != CKVCity::kNoManufactory ? 6.0f : 0.0f;
}

float CProvince::GetHarbourIncome(const CKVCountry* country) const {
    if (country == nullptr || !IsCOTSeat() || country != GetController()) return 0.0f;
    if (GetCity() != nullptr && IsCityBesieged(*this)) return 0.0f;
    return 3.0f * static_cast<float>(cot_->total_levels);
}

float CProvince::GetExportIncome() const {
    const CKVCountry* owner = GetOwner();
    if (owner == nullptr || GetController() != owner) return 0.0f;
    const float te = owner->GetTradeEfficiency();
    if (GetTradingPost() != nullptr) return GetTradingPost()->GetLevel() * te;
    const CKVCity* city = GetCity();
    if (city == nullptr) return 0.0f;
    if (city->IsFullCity()) return static_cast<float>(city->GetSizeClass() + 10) * te;
    return static_cast<float>(city->GetPopulationRank()) * te;
}

float CProvince::GetYearlyIncome() const { return YearlyIncomeFrom(*this, TaxIncomeOf(*this, true)); }

float province_terms::YearlyIncomeUpperBound(const CProvince& province) {
    return YearlyIncomeFrom(province, TaxIncomeOf(province, false));
}

float province_terms::YearlyIncomeLowerBound(const CProvince& province) { return YearlyIncomeFrom(province, 0.0f); }

float CProvince::GetTradeValue() const {
    float a = 0.0f;
    if (GetCity() != nullptr)
        a = GetCity()->GetCityValue();
    else if (GetTradingPost() != nullptr)
        a = GetTradingPost()->GetLevel() / 10.0f + 0.4f;
    const float price = GetGoods() != nullptr ? GetGoods()->price : 0.0f;
    const float v = price * a / 12.0f - static_cast<float>(pirate_value) * 0.5f;
    return v < 0.0f ? 0.0f : v;
}

float CProvince::GetOwnerTradeIncome(const CKVCOTMerchant& entry) const {
    const CKVCOT* centre = GetCOT();
    if (centre == nullptr) return 0.0f;
    std::int32_t n = static_cast<std::int32_t>(entry.GetLevel());
    if (n == 6) n = 26 - centre->total_levels;
    const float share = static_cast<float>(n) / 20.0f;
    const float v = GetTradeValue() * share;
    CKVCountry* country = GetCountryByIndex(entry.country);
    if (country == nullptr) return 0.0f;
    const std::int32_t good = GetGoods() != nullptr ? GetGoods()->index : -1;
    if (good >= 0) {
        if (static_cast<std::size_t>(good) >= country->goodstraded.size())
            country->goodstraded.resize(static_cast<std::size_t>(good) + 1, 0.0f);
        float base = 0.0f;
        if (GetCity() != nullptr)
            base = GetCity()->GetCityValue();
        else if (GetTradingPost() != nullptr)
            base = GetTradingPost()->GetCityValue();
        country->goodstraded[static_cast<std::size_t>(good)] += base * share;
    }
    float result = v * country->GetTradeEfficiency();
    const CProvince* seat = GetProvince(centre->GetLocation());
    if (seat != nullptr && seat->GetContinent() != CapitalProvince(*country).GetContinent())
        result = result * country->GetOverseasTradeFactor();
    return result;
}

float CProvince::GetEffectiveManpower() const {
    const CKVCountry* owner = GetOwner();
    const CKVCity* city = GetCity();
    if (owner == nullptr || city == nullptr || city->IsColony()) return 0.0f;
    if (!InCapitalAreaOrContinent(*this, *owner)) return 0.0f;
    float m = static_cast<float>(city->GetSizeClass() / 3 + 1) * static_cast<float>(manpower_) * 0.25f;
    if (city->HasBuilding(CKVCity::kBarrack)) m = m * 2.0f + 1.0f;
    if (!AcceptsCulture(*owner, GetCulture())) m += m * GetDefine(DEF_PROV_MANPOWER_NCULTURE) / 100.0f;
    const ReligionRecord* religion = Religion(GetReligion());
    const bool annexable = religion != nullptr && religion->annexable;
    if (!annexable && !owner->IsNationalProvince(id_)) {
        const std::int64_t months = std::int64_t{DefineInt(DEF_PROV_NATIONALISM_MIN_MONTHS)} +
                                    DefineInt(DEF_PROV_NATIONALISM_MEDIUM_MONTHS) +
                                    DefineInt(DEF_PROV_NATIONALISM_MAX_MONTHS);
        if (IsTodayBeforeMonthsAfter(nationalism, months))
            m += m * GetDefine(DEF_PROV_MANPOWER_NATIONALISM) / 100.0f;
    }
    return m < 0.0f ? 0.0f : m;
}

namespace {
// Whether the province raises men and ships for its owner at all.
bool Raises(const CProvince& p) {
    const CKVCountry* owner = p.GetOwner();
    if (owner == nullptr || p.GetController() != owner || p.GetTradingPost() != nullptr) return false;
    return p.GetCity() != nullptr && !p.GetCity()->IsColony();
}

// The whole thousands of the tax (with or without the revolt risk's term of
// its factor), halved outside the national provinces, of a province that
// raises: never below 0 (the tax is not).
std::int64_t TaxThousands(const CProvince& p, bool revolt) {
    const float tax = TaxIncomeOf(p, revolt) * 1000.0f;
    std::int64_t v = tax >= 2.0e9f ? 2000000000 : static_cast<std::int64_t>(tax);
    if (!p.GetOwner()->IsNationalProvince(p.GetId())) v = v / 2;
    return v;
}

// The same, -1 when the province raises nothing.
std::int64_t RaisingBase(const CProvince& p) { return Raises(p) ? TaxThousands(p, true) : -1; }

// The recruit limit from the tax: every step (the product by 1000, the cap,
// the truncation, the halving, the doubling, the division and the least with
// the manpower) never gives less for a larger tax.
std::int32_t RecruitLimitOf(const CProvince& p, bool revolt) {
    if (!Raises(p)) return 0;
    // An owner without a whole man: the least of the province's thousands
    // (never below 0) and its manpower is the manpower, whatever the tax.
    const float manpower = p.GetOwner()->manpower;
    if (manpower < 1.0f && manpower > -1.0e15f) return static_cast<std::int32_t>(static_cast<std::int64_t>(manpower));
    std::int64_t v = TaxThousands(p, revolt);
    if (HasImprovement(p, CKVCity::kBarrack)) v *= 2;
    const std::int64_t men = static_cast<std::int64_t>(manpower);
    return static_cast<std::int32_t>(std::min(v / 1000, men));
}
}  // namespace

// The limit is never above its bound without the revolt risk's term; a
// bound of 0 is the limit itself (the province raises nothing, or its tax
// without that term already yields no whole thousand, or the owner has no
// whole man), found without reading the risk. (An owner short of men has
// them as every province's limit, and the bound is that too.)
std::int32_t CProvince::GetRecruitLimit() const {
    if (RecruitLimitOf(*this, false) == 0) return 0;
    return RecruitLimitOf(*this, true);
}

std::int32_t province_terms::RecruitLimitUpperBound(const CProvince& province) {
    return RecruitLimitOf(province, false);
}

std::int32_t CProvince::GetShipbuildLimit() const {
    std::int64_t v = RaisingBase(*this);
    if (v < 0) return 0;
    if (HasImprovement(*this, CKVCity::kShipyard)) v *= 10;
    return v < 5000 ? 1 : static_cast<std::int32_t>(v / 5000);
}

std::int32_t CProvince::GetPeaceValue() const {
    const CKVCity* city = GetCity();
    if (city == nullptr) return 1;
    if (city->IsColony()) return 2;
    std::int32_t v = static_cast<std::int32_t>(static_cast<float>(income_ / 2) + 2.0f +
                                                GetEffectiveManpower() * 0.25f);
    if (IsCOTSeat()) v += 10;
    v += FortressLevelInt(*this) / 2;
    return v;
}

float CProvince::GetTradeSeatValue() const {
    if (!IsLand() || !HasSettlement(*this)) return -1.0f;
    const CKVCity* city = GetCity();
    float v = 1.0f;
    if (city != nullptr) v = city->IsFullCity() ? static_cast<float>(city->GetSizeClass() * 20 + 50) : 25.0f;
    if (FortressLevel(*this) >= 3.0f) v += 1.0f;
    if (IsCoastal()) v += 1.0f;
    const ContinentRecord* continent = Continent(GetContinent());
    const bool penalty = continent != nullptr && continent->cot_assign_penalty;
    v += static_cast<float>(penalty ? cotModifier_ * 4 : cotModifier_);
    const CKVCountry* owner = GetOwner();
    if (owner != nullptr) {
        v += owner->GetTradeEfficiency() * 30.0f;
        v += static_cast<float>(owner->GetTechnology().naval.GetLevel() / 2);
    }
    v += GetTradeValue() / 5.0f;
    if (city != nullptr && city->manufactory != CKVCity::kNoManufactory) v += 10.0f;
    if (cot_ != nullptr) v += 10.0f * cot_->GetDistanceTo(id_);
    if (owner != nullptr) {
        const ReligionRecord* religion = Religion(owner->GetReligion());
        if (religion != nullptr && religion->predominance)
            v += 50.0f;
        else if (religion != nullptr && religion->annexable && !IsFantasyGame())
            v = 0.0f;
    }
    if (!penalty) v += 100.0f;
    return v;
}

const char* CProvince::BuildIncomeText() const {
    TooltipText& text = g_incomeText.Clear();
    if (!HasSettlement(*this)) {
        const std::int32_t colony = DefineInt(DEF_PROV_COLONY_POP);
        const double ratio = colony != 0 ? static_cast<double>(DefineInt(DEF_PROV_COLONIAL_CITY_POP) / colony) : 0.0;
        text.Line("PIWINC_NONE", {ratio});
        return text.Text();
    }
    if (GetTradingPost() != nullptr) text.Line("PIWINC_TPBASEETAX", {income_});
    if (GetCity() != nullptr) {
        text.Line("PIWINC_TAX", {static_cast<double>(GetTaxIncome()), income_});
        text.Line("PIWINC_PROD", {static_cast<double>(GetMonthlyProduction() * 12.0f)});
    }
    const float exportIncome = GetExportIncome();
    if (exportIncome > 0.0f) text.Line("PIWINC_EXP", {static_cast<double>(exportIncome)});
    const std::int32_t harbour = static_cast<std::int32_t>(GetHarbourIncome(GetOwner()));
    if (harbour > 0) text.Line("PIWINC_HARB", {harbour});
    const std::int32_t manufactory = static_cast<std::int32_t>(GetManufactoryIncome());
    if (GetCity() != nullptr && manufactory >= 1) text.Line("PIWINC_MANU", {manufactory});
    if (pirate_value != 0 && (GetCity() == nullptr || FortressLevelInt(*this) == 0))
        text.Line("PIWINC_PIRATES", {pirate_value / 2});
    const char* factor = BuildTaxFactorText();
    if (factor != nullptr && factor[0] != '\0') {
        text.Append("\n");
        text.Append(factor);
    }
    return text.Text();
}

const char* CProvince::BuildIncomeDelayText() const {
    TooltipText& text = g_delayText.Clear();
    if (GetTaxIncome() > 0.0f) text.Line("PIWINC_DELAYED1");
    if (GetMonthlyProduction() > 0.0f) text.Line("PIWINC_DELAYED2");
    if (GetExportIncome() > 0.0f) text.Line("PIWINC_DELAYED3");
    if (GetHarbourIncome(GetOwner()) > 0.0f) text.Line("PIWINC_DELAYED4");
    if (blockaded != 0) text.Line("PIWINC_DELAYED5");
    return text.Text();
}

const char* CProvince::BuildTradeShareText() const {
    TooltipText& text = g_tradeShareText.Clear();
    text.Line("PIWTRADESHARE");
    if (pirate_value != 0) text.Line("PIWINC_PIRATES", {pirate_value / 2});
    const CKVCountry* owner = GetOwner();
    if (cot_ != nullptr && owner != nullptr && owner->IsLocalPlayer()) {
        const CProvince* seat = GetProvince(cot_->GetLocation());
        if (seat != nullptr && seat->GetContinent() != CapitalProvince(*owner).GetContinent()) {
            const float factor = owner->GetOverseasTradeFactor();
            if (factor < 1.0f) text.Line("PIWTRADEOVERSEAS", {static_cast<int>(factor * 100.0f), "\\%"});
            if (owner->blockadedshare > 0.0f)
                text.Line("PIWTRADEBLOCKADE", {static_cast<int>(owner->blockadedshare * 100.0f), "\\%"});
        }
    }
    return text.Text();
}

const char* CProvince::BuildTaxFactorText() const {
    if (GetOwner() == nullptr) return nullptr;
    const TaxTerms t = ComputeTaxTerms(*this);
    TooltipText& text = g_taxFactorText.Clear();
    if (t.warTaxes) text.Line("PROVTAX_EXC", {DefineInt(DEF_COUNTRY_WARTAX_INCOME), "\\%"});
    if (t.foreignCulture) text.Line("PROVTAX_CUL", {DefineInt(DEF_PROV_INCOME_NCULTURE), "\\%"});
    if (t.otherReligion) text.Line("PROVTAX_REL", {DefineInt(DEF_PROV_INCOME_NRELIGION), "\\%"});
    if (t.overseas) text.Line("PROVTAX_SUP", {static_cast<int>(-t.overseasPenalty * 100.0f), "\\%"});
    if (t.religionModifier != 0.0f)
        text.Line("PROVTAX_SRE", {SignText(t.religionModifier), static_cast<double>(t.religionModifier * 100.0f), "\\%"});
    const std::int32_t risk = t.revoltRisk * -5;
    if (risk != 0) text.Line("PROVTAX_RRISK", {SignText(risk), risk, "\\%"});
    if (t.stability != 0.0f)
        text.Line("PROVTAX_STAB", {SignText(t.stability), static_cast<double>(t.stability * 100.0f), "\\%"});
    text.Line("PROVTAX_TOTAL", {static_cast<int>(t.factor * 100.0f), "\\%"});
    return text.Text();
}
