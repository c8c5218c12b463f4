// The sample game's settlements: a city in every owned land province,
// colonies, colonial and full cities all among them, capitals, fortresses,
// manufactories and trading posts on other continents; every city and
// trading-post block of it reads back as written.
#include <gtest/gtest.h>

#include <string>

#include "core/keyword_text.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "support/block_text.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/trading_post.h"

namespace {

class SampleSettlements : public test::SampleGameTest {
protected:
    SampleSettlements() { BuildKeywordLookup(); }
    ~SampleSettlements() override { ResetKeywordLookup(); }

    template <class Block>
    std::string Write(Block& block) {
        return test::WriteBlockText(data, block);
    }
    template <class Block>
    int Read(Block& block, const std::string& text) {
        return test::ReadBlockText(data, block, text);
    }
};

TEST_F(SampleSettlements, EveryOwnedLandProvinceHasACityOfItsOwner) {
    std::int32_t colonies = 0, colonial = 0, full = 0, fortresses = 0, manufactories = 0, capitals = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        const CKVCity* city = province->GetCity();
        if (province->GetOwner() == nullptr || !province->IsLand()) {
            EXPECT_EQ(city, nullptr) << id;
            continue;
        }
        ASSERT_NE(city, nullptr) << id;
        EXPECT_EQ(city->GetLocation(), id);
        EXPECT_EQ(city->GetOwner(), province->GetOwner());
        EXPECT_FLOAT_EQ(city->GetPopulation(), test::SampleGame::PopulationOfTax(province->GetIncome()));
        EXPECT_STREQ(city->GetName(), province->GetCityName());
        colonies += city->IsColony();
        colonial += city->IsColonialCity();
        full += city->IsFullCity();
        fortresses += city->GetFortressLevel() > 0;
        manufactories += city->manufactory != CKVCity::kNoManufactory;
        capitals += city->IsCapital();
        EXPECT_EQ(city->IsCapital(), province->GetOwner()->capital == id) << id;
        bool listed = false;
        province->GetOwner()->cities.ForEach([&](CKVObj* object) { listed |= object == city; });
        EXPECT_TRUE(listed) << "the owner keeps the city: " << id;
    }
    EXPECT_GT(colonies, 0);
    EXPECT_GT(colonial, 0);
    EXPECT_GT(full, 0);
    EXPECT_GT(fortresses, capitals);
    EXPECT_GT(manufactories, 0);
    EXPECT_GT(capitals, 0);
}

TEST_F(SampleSettlements, TradingPostsStandOnOtherContinentsUnsettled) {
    ASSERT_FALSE(game.TradingPostProvinces().empty());
    for (const std::int32_t index : game.Countries()) {
        CKVCountry* country = GetCountryByIndex(index);
        country->tradingposts.ForEach([&](CKVObj* object) {
            const auto* post = dynamic_cast<const CKVTradingPost*>(object);
            ASSERT_NE(post, nullptr);
            const CProvince* province = GetProvince(post->GetLocation());
            ASSERT_NE(province, nullptr);
            EXPECT_TRUE(province->mapFacts.hasTradingPost);
            EXPECT_EQ(province->GetOwner(), nullptr);
            EXPECT_FALSE(province->HasCity());
            EXPECT_NE(province->GetContinent(), GetProvince(country->capital)->GetContinent());
            EXPECT_GE(post->GetLevel(), 1.0f);
        });
    }
}

TEST_F(SampleSettlements, EveryBlockReadsBackAsWritten) {
    for (const std::int32_t index : game.Countries()) {
        CKVCountry* country = GetCountryByIndex(index);
        country->cities.ForEach([&](CKVObj* object) {
            auto* city = static_cast<CKVCity*>(object);
            const std::int32_t id = city->GetLocation();
            const std::string text = Write(*city);
            {
                CKVCity back;
                ASSERT_EQ(Read(back, text), 0) << text;
                EXPECT_EQ(Write(back), text);
                EXPECT_EQ(back.IsCapital(), city->IsCapital());
                EXPECT_EQ(back.manufactory, city->manufactory);
            }
            city->PlaceInProvince(id);  // the copy took the province and left it
        });
        country->tradingposts.ForEach([&](CKVObj* object) {
            auto* post = static_cast<CKVTradingPost*>(object);
            const std::int32_t id = post->GetLocation();
            const std::string text = Write(*post);
            {
                CKVTradingPost back;
                ASSERT_EQ(Read(back, text), 0) << text;
                EXPECT_EQ(Write(back), text);
            }
            post->PlaceInProvince(id);
        });
    }
    EXPECT_EQ(dialog.ShownCount(), 0);
}

}  // namespace
