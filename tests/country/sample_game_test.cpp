#include "support/sample_game.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "world/Province.h"

namespace {

// Notes which country a month event reached, through the country's cities.
struct MonthWitness : CKVObj {
    MonthWitness(std::vector<std::int32_t>& seen, std::int32_t index) : seen(seen), index(index) {}
    int HandleEvent(CKVEvent* event) override {
        if (event->GetType() == _CKVEVT_TIMER_MONTH_) seen.push_back(index);
        return 0;
    }
    std::vector<std::int32_t>& seen;
    std::int32_t index;
};

using SampleGameCountries = test::SampleGameTest;

TEST_F(SampleGameCountries, EveryCountryOwnsItsNationalProvincesAlone) {
    ASSERT_GE(game.Countries().size(), 100u);
    std::set<std::int32_t> owned;
    int landless = 0;
    for (std::int32_t index : game.Countries()) {
        CKVCountry* country = GetCountryByIndex(index);
        ASSERT_NE(country, nullptr) << index;
        EXPECT_STREQ(country->tag, CountryTagFromIndex(index));
        if (country->ownedprovinces.IsEmpty()) ++landless;
        country->ownedprovinces.ForEach([&](std::int32_t id) {
            EXPECT_TRUE(owned.insert(id).second) << "province " << id << " has two owners";
            const CProvince* province = GetProvince(id);
            EXPECT_TRUE(province->IsLand()) << id;
            EXPECT_EQ(province->GetOwner(), country) << id;
            EXPECT_EQ(province->GetController(), country) << id;
            EXPECT_TRUE(province->IsNationalProvinceOf(index)) << id;
        });
    }
    EXPECT_GT(landless, 0) << "some countries start landless";
    const CKVCountryDB& db = *GetCountryDB();
    EXPECT_EQ(GetCountryByIndex(db.hiddenCountry), nullptr);
    EXPECT_NE(GetCountryByIndex(db.rebelsCountry), nullptr);
    EXPECT_GT(db.defaultEmperor, 0);
    EXPECT_EQ(db.electionBonus.GetCount(), 7);
}

TEST_F(SampleGameCountries, AMonthReachesEachCountryOnceInCreationOrder) {
    std::vector<std::int32_t> seen;
    for (std::int32_t index : game.Countries())
        GetCountryByIndex(index)->cities.AddTail(new MonthWitness(seen, index));
    CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, kGlobalID);
    EXPECT_EQ(game.Game().GetObjectList().OfferEvent(&month), 0);
    EXPECT_EQ(seen, game.Countries());
}

TEST(SampleGameTeardown, LoadsWithoutComplaintAndLeavesNoCountryBehind) {
    test::DataFolder data;
    std::vector<std::int32_t> countries;
    data.StartModLog();
    {
        test::SampleGame game(data);
        countries = game.Countries();
    }
    const std::string log = data.TakeModLog();
    for (const char* problem : {"not found", "Not found", "Expected", "Unknown", "Not expected", "Extra", "Error"})
        EXPECT_EQ(log.find(problem), std::string::npos) << problem << "\n" << log;
    for (std::int32_t index = 0; index <= 1000; ++index) EXPECT_EQ(GetCountryByIndex(index), nullptr) << index;
    EXPECT_EQ(GetCountryDB(), nullptr);
    EXPECT_FALSE(countries.empty());
}

}  // namespace
