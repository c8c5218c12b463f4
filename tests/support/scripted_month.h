// A scripted month of a country's economy, in a fixed order: the month's
// books closed, province income, the city pass, upkeep, on 1 January the
// yearly tax and the inflation of the goods, the investment of the month's
// income, then inflation, badboy, the manpower pool and the ratings.
// Tests and benchmarks run it; the game's own order of the periodic
// updates is not this.
#pragma once

#include <algorithm>

#include "country/country.h"

namespace test {

// The investment shares are not negative and sum to 1 (within rounding).
inline bool HasWholeInvestment(const CKVCountry& country) {
    const float shares[] = {country.navalpercentage, country.landpercentage, country.tepercentage,
                            country.pepercentage, country.stabilitypercentage, country.treasurypercentage};
    float sum = 0.0f;
    for (const float share : shares) {
        if (share < 0.0f) return false;
        sum += share;
    }
    return sum > 0.9999f && sum < 1.0001f;
}

inline void RunScriptedMonth(CKVCountry& country, bool newYear) {
    country.ledger->CloseMonth();
    country.BookIncome(kIncomeTax, country.GetMonthlyProvinceIncome());
    country.UpdateCitiesMonthly();
    country.PayMonthlyUpkeep();
    if (newYear) {
        country.CollectYearlyTaxes();
        country.inflation += country.GetInflationGoodsRate();
    }
    country.InvestMonthlyIncome();
    country.inflation -= country.GetYearlyInflationReduction() / 1200.0f;
    country.badboy = std::max(0.0f, country.badboy - country.GetMonthlyBadboyDecay());
    country.UpdateManpowerPool(false);
    country.UpdateRatings();
}

// This month's booked income less its booked expenses.
inline double BookedBalance(const CKVCountry& country) {
    double balance = 0.0;
    for (const float amount : country.ledger->thisMonthIncome) balance += amount;
    for (const float amount : country.ledger->thisMonthExpenses) balance -= amount;
    return balance;
}

}  // namespace test
