// Ten years of the scripted month on the sample game: every country's
// treasury moves by what its books say, nothing turns into NaN, and two
// runs end alike.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "core/timer.h"
#include "country/country.h"
#include "support/engine_state.h"
#include "support/sample_game.h"
#include "support/scripted_month.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

class ScriptedMonthTest : public test::EngineStateTest {
protected:
    // The state of every country after ten years, for comparing runs.
    std::vector<double> RunTenYears() {
        test::SampleGame game(data);
        SetCurrentDate(GameDate{0, 0, 1500});
        SeedGameRandom(17);
        std::vector<CKVCountry*> countries;
        for (const std::int32_t index : game.Countries()) {
            CKVCountry* country = GetCountryByIndex(index);
            if (country != nullptr && test::HasWholeInvestment(*country)) countries.push_back(country);
        }
        EXPECT_FALSE(countries.empty());
        // Something to spend: every country keeps troops and ships.
        for (CKVCountry* country : countries) {
            country->unitcounts[CKVCountry::kInfantryCount] = 3000 + 500 * (country->GetIndex() % 7);
            country->unitcounts[CKVCountry::kWarshipCount] = country->GetIndex() % 4;
            country->treasury = 50.0f;
        }
        double taxes = 0.0, upkeep = 0.0;
        for (std::int32_t month = 0; month < 120; ++month) {
            const bool newYear = month % 12 == 0;
            for (CKVCountry* country : countries) {
                const float before = country->treasury;
                test::RunScriptedMonth(*country, newYear);
                const double moved = static_cast<double>(country->treasury) - before;
                const double booked = test::BookedBalance(*country);
                taxes += country->ledger->thisMonthIncome[kIncomeTax];
                upkeep += country->ledger->thisMonthExpenses[kExpenseArmyMaintenance];
                EXPECT_NEAR(moved, booked, 0.01 + 1e-5 * std::fabs(booked))
                    << country->tag << " in month " << month;
                EXPECT_FALSE(std::isnan(country->treasury) || std::isnan(country->manpower) ||
                             std::isnan(country->inflation) || std::isnan(country->overallrating))
                    << country->tag;
            }
        }
        // The books were not empty: the cities paid taxes, the troops cost.
        EXPECT_GT(taxes, 0.0);
        EXPECT_GT(upkeep, 0.0);
        std::vector<double> state;
        for (CKVCountry* country : countries) {
            state.insert(state.end(), {country->treasury, country->manpower, country->manpowerpool,
                                       country->inflation, country->badboy, country->overallrating,
                                       country->landrating, country->navalrating});
            for (auto* node = country->cities.GetHead(); node != nullptr; node = node->next)
                if (const auto* city = dynamic_cast<const CKVCity*>(node->item)) state.push_back(city->GetPopulation());
        }
        return state;
    }

    test::DataFolder data;
};

TEST_F(ScriptedMonthTest, TenYearsKeepTheBooksAndRepeat) {
    const std::vector<double> first = RunTenYears();
    const std::vector<double> second = RunTenYears();
    EXPECT_EQ(first, second);
}

}  // namespace
