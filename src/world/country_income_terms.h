// The terms of a province's tax factor and revolt risk that depend on a
// country alone (its stability, capital, religion, taxes, wars and
// bankruptcy), read once where many provinces of a few countries are
// valued in a row: while a CountryTermsScope lives, each country's terms are
// read the first time it is asked for and kept. Nothing may change the
// countries' state while the scope lives; the results are those of reading
// the terms afresh for every province.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CKVCountry;
class CKVOwnerArea;
class CProvince;

namespace province_terms {

struct CountryTerms {
    const CKVCountry* country = nullptr;
    // Which half has been read.
    bool taxRead = false;
    bool revoltRead = false;
    // The tax factor, as owner.
    bool warTaxes = false;
    const CKVOwnerArea* capitalLandArea = nullptr;
    float religionTaxModifier = 0.0f;
    float stabilityTax = 0.0f;  // "tax_stab" - 1
    // The revolt risk, as controller.
    bool defenderOfFaith = false;
    bool atWar = false;
    std::int32_t stabilityRisk = 0;
    bool rebelsHoldLand = false;
    bool bankruptThisYear = false;
};

// The country's terms of the tax factor (as owner) or of the revolt risk
// (as controller): kept by the innermost live scope, else read now.
CountryTerms TaxTermsOf(const CKVCountry& country);
CountryTerms RevoltTermsOf(const CKVCountry& country);

// The province's yearly income (CProvince::GetYearlyIncome) with the
// revolt risk's term of its tax factor left out: never below the yearly
// income, since that term only lowers the factor, and cheaper (the risk
// reads the province's religion, culture, nationalism and neighbours). A
// choice that keeps the best of many provinces by their incomes passes over
// a province whose bound does not beat the best without reading its risk.
float YearlyIncomeUpperBound(const CProvince& province);

// The province's yearly income as if it paid no tax: never above the yearly
// income (a larger tax never gives a smaller total), and it reads neither
// the tax factor's terms nor the revolt risk.
float YearlyIncomeLowerBound(const CProvince& province);

// The province's recruit limit (CProvince::GetRecruitLimit) with the same
// term left out: never below the limit, since the tax it is made from is
// never below the full tax and each later step keeps the order.
std::int32_t RecruitLimitUpperBound(const CProvince& province);

class CountryTermsScope {
public:
    CountryTermsScope();
    ~CountryTermsScope();
    CountryTermsScope(const CountryTermsScope&) = delete;
    CountryTermsScope& operator=(const CountryTermsScope&) = delete;
    CountryTerms Of(const CKVCountry& country, bool tax);

private:
    // The first few countries asked for (more are read afresh each time).
    std::array<CountryTerms, 4> kept_{};
    std::size_t count_ = 0;
    CountryTermsScope* outer_ = nullptr;
};

}  // namespace province_terms
