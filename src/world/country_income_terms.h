// The terms of a province's tax factor and revolt risk that depend on a
// country alone (its stability, capital, religion, taxes, bankruptcy and the
// tuning constants), read once where many provinces of a few countries are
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

namespace province_terms {

struct CountryTerms {
    const CKVCountry* country = nullptr;
    // Which half has been read.
    bool taxRead = false;
    bool revoltRead = false;
    // The tax factor, as owner.
    bool warTaxes = false;
    float warTaxFactor = 1.0f;
    float foreignCultureIncome = 0.0f;
    float otherReligionIncome = 0.0f;
    const CKVOwnerArea* capitalLandArea = nullptr;
    float religionTaxModifier = 0.0f;
    float stabilityTax = 0.0f;  // "tax_stab" - 1
    // The revolt risk, as controller.
    bool defenderOfFaith = false;
    std::int32_t defenderRisk = 0;
    std::int32_t cultureRisk = 0;  // with the war term
    std::int32_t stabilityRisk = 0;
    std::int32_t manufactoryRisk = 0, capitalRisk = 0, occupiedRisk = 0, rebelsRisk = 0;
    bool rebelsHoldLand = false;
    std::int32_t warTaxesRisk = 0;
    bool bankruptThisYear = false;
    std::int32_t bankruptcyRisk = 0;
    std::int32_t bailiffRisk = 0, courthouseRisk = 0;
    std::int32_t nationalismMinMonths = 0, nationalismMediumMonths = 0, nationalismMaxMonths = 0;
    std::int32_t nationalismMin = 0, nationalismMedium = 0, nationalismMax = 0;
};

// The country's terms of the tax factor (as owner) or of the revolt risk
// (as controller): kept by the innermost live scope, else read now.
CountryTerms TaxTermsOf(const CKVCountry& country);
CountryTerms RevoltTermsOf(const CKVCountry& country);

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
