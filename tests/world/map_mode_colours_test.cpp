/*
 * Checks the colour and shade offset that the religion and culture map modes choose for a single
 * province, without setting a map mode. SetUp names a few colour scale records and writes
 * religions and cultures that use those names, so an expected colour is the number of the named
 * record. The tests then change the province or its owner and ask the two functions again.
 */
#include "world/map_mode_colours.h"

#include <gtest/gtest.h>

#include <memory>

#include "country/country.h"
#include "country/countrydb.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/world_databases.h"
#include "world_data_test.h"

namespace {

class MapModeColoursTest : public test::WorldDataTest {
protected:
    void SetUp() override {
        WorldDataTest::SetUp();
        // Religion 0 is jade and religion 1 is gold, so they show as colours 9 and 4. The numbers
        // run against the order of the religions, so a religion index cannot pass for a colour.
        SetColourScaleRecordName(kReligionColourScale, 4, "gold");
        SetColourScaleRecordName(kReligionColourScale, 9, "jade");
        SetColourScaleRecordName(kCultureColourScale, 2, "red");
        SetColourScaleRecordName(kCultureColourScale, 3, "blue");
        data.Write("db/religions/religions.txt", "first = { color = jade } second = { color = gold }");
        CreateReligionDB();
        SetCountryTag(5, "AAA");
        data.Write("db/cultures.txt",
                   "x = { color = red city = AAA buildings = AAA } y = { color = blue city = AAA "
                   "buildings = AAA }");
        CreateCultureDB();
    }
    CProvince province;
};

TEST_F(MapModeColoursTest, ReligionsModeFollowsTheOwnersStateReligionAndRevoltRisk) {
    auto owner = std::make_unique<CKVCountry>(5);
    owner->GetReligionState().SetStateReligion(1);
    struct Case {
        CKVCountry* owner;
        std::int32_t religion, risk, colour, offset;
        const char* why;
    };
    for (const Case& k : {Case{nullptr, 1, 5, 26, 15, "unowned"},
                          Case{owner.get(), 1, 0, 4, 16, "no risk"},
                          Case{owner.get(), 1, 3, 4, 10, "16 - 2 x 3"},
                          Case{owner.get(), 1, 8, 4, 0, "8 and above: 0"},
                          Case{owner.get(), 1, 30, 4, 0, "never below 0"},
                          Case{owner.get(), -1, 0, 9, 16, "no state religion: the first religion's"},
                          Case{owner.get(), 12, 0, 9, 16, "an index outside the table"}}) {
        province.SetOwner(k.owner);
        owner->GetReligionState().SetStateReligion(k.religion);
        province.province_revoltrisk = 100;
        // Revolt risk is a sum in which this field is one term. With 100 stored, the getter shows
        // what the rest adds: if it returns 102 and 3 is wanted, 3 + 100 - 102 = 1 is stored, and
        // 1 + 2 = 3.
        province.province_revoltrisk = k.risk + 100 - province.GetRevoltRisk();
        const ProvinceMapColour colour = ReligionModeColour(province);
        EXPECT_EQ(colour.colour, k.colour) << k.why;
        EXPECT_EQ(colour.shadeOffset, k.offset) << k.why;
    }
}

TEST_F(MapModeColoursTest, CulturesModeShowsValidCulturesOnly) {
    struct Case {
        std::int32_t culture, colour;
    };
    // Three records: "none", x, y.
    for (const Case& k : {Case{0, 26}, Case{1, 2}, Case{2, 3}, Case{3, 26}, Case{-1, 26}}) {
        province.SetCulture(k.culture);
        const ProvinceMapColour colour = CultureModeColour(province);
        EXPECT_EQ(colour.colour, k.colour) << k.culture;
        EXPECT_EQ(colour.shadeOffset, 15) << k.culture;
    }
}

}  // namespace
