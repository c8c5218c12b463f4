/*
 * Checks the monthly goods market: how settlements drive supply, demand and price, and how
 * production is counted per country and rewarded. The fixture replaces the global goods list with
 * two priced goods and the closing "nothing", and tests then place settlements and call
 * UpdatePrices. Each call works from the current provinces, so a test can add settlements and call
 * it again. Leading nations are awarded from the production figures the countries hold at that
 * moment.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frontend/config_record.h"
#include "world/goods.h"
#include "world/province_rules_fixture.h"
#include "world/trading_post.h"

namespace {

class GoodsMarketTest : public test::ProvinceRulesTest {
protected:
    GoodsMarketTest() {
        auto add = [](const char* name, std::int32_t price) {
            auto good = std::make_unique<CGoods>();
            std::snprintf(good->name, sizeof good->name, "%s", name);
            good->base_price = price;
            good->price = static_cast<float>(price);
            // The index is the list's count before the good is added, so it equals the position:
            // grain 0, salt 1 and "nothing" 2. The raw pointer stays usable because the list owns
            // the good until it is cleared.
            good->index = GetGoodsList().GetCount();
            CGoods* raw = good.get();
            GetGoodsList().Add(std::move(good));
            return raw;
        };
        GetGoodsList().Clear();
        grain = add("grain", 10);
        salt = add("salt", 4);
        auto nothing = std::make_unique<CGoods>();
        std::snprintf(nothing->name, sizeof nothing->name, "nothing");
        nothing->index = GetGoodsList().GetCount();
        GetGoodsList().Add(std::move(nothing));
        saved = GetConfigRecord().baseVP;
        GetConfigRecord().baseVP = 1;
    }
    // Provinces point at goods that the list owns, so these pointers are cleared before the list
    // is. The base VP belongs to the global configuration and is put back for later tests.
    ~GoodsMarketTest() override {
        GetConfigRecord().baseVP = saved;
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id) GetProvinceByIndex(id)->SetGoods(nullptr);
        posts.clear();
        GetGoodsList().Clear();
    }
    // Settlements of the good in provinces first.. first + n - 1, every
    // other one a trading post.
    void Settle(CGoods* good, std::int32_t first, std::int32_t n, CKVCountry* owner) {
        for (std::int32_t id = first; id < first + n; ++id) {
            Land(id, owner)->SetGoods(good);
            if (id % 2 == 0) {
                City(id, 6000.0f);
            } else {
                posts.push_back(std::make_unique<CKVTradingPost>());
                posts.back()->PlaceInProvince(id);
            }
        }
    }
    CGoods* grain = nullptr;
    CGoods* salt = nullptr;
    std::vector<std::unique_ptr<CKVTradingPost>> posts;
    std::uint8_t saved = 0;
};

TEST_F(GoodsMarketTest, SupplyDemandAndPriceFollowTheSettlements) {
    grain->min_demand = 0.1f;
    GetGoodsList().UpdatePrices();
    // Supply starts at 0.5 with no settlements and grows by 0.01 for each one, cities and posts
    // alike. Ten give 0.6, and a hundred give 1.5.
    EXPECT_FLOAT_EQ(grain->supply, 0.5f);
    EXPECT_FLOAT_EQ(grain->price, 1.5f) << "(2 - 0.5) x 10 x 0.1";
    salt->max_demand = 0.0f;
    GetGoodsList().UpdatePrices();
    EXPECT_FLOAT_EQ(salt->demand_level, 0.01f) << "a maximum demand of 0 still leaves 0.01";
    Settle(grain, 1, 10, nullptr);
    GetGoodsList().UpdatePrices();
    EXPECT_NEAR(grain->supply, 0.6f, 1e-5f) << "ten settlements";
    // Provinces 2, 4, 6, 8 and 10 are the cities, and the five posts add to supply but not to this
    // count.
    EXPECT_EQ(grain->producers, 5) << "cities only";
    Settle(grain, 11, 90, nullptr);
    GetGoodsList().UpdatePrices();
    EXPECT_NEAR(grain->supply, 1.5f, 1e-5f) << "a hundred settlements reach the cap";
    EXPECT_NEAR(grain->price, 0.5f * 10 * 0.1f, 1e-5f);
    // Every city with a barrack adds the good's barrack weight; a city of
    // one good raises the demand of another.
    salt->max_demand = 5.0f;
    salt->min_demand = 0.1f;
    salt->barrack = 0.01f;
    GetProvince(2)->GetCity()->improvements[CKVCity::kBarrack] = 1;
    GetGoodsList().AddDemandChange(DemandChange{grain->index, "salt", salt->index, 0.02f});
    GetGoodsList().UpdatePrices();
    // This comes to 1.11: the minimum 0.1, one barrack at 0.01 and 50 grain cities at 0.02 each.
    // Provinces 1 to 100 hold 50 cities, and the trading posts add no demand.
    EXPECT_NEAR(salt->demand_level, 0.1f + 0.01f + 50 * 0.02f, 1e-5f);
}

TEST_F(GoodsMarketTest, TheLeaderIsTheFirstAboveTheWholePartOfTheBest) {
    CKVCountry* first = Country(10);
    CKVCountry* second = Country(11);
    first->goodsproduced = {2.7f, 0.0f};
    second->goodsproduced = {2.5f, 0.0f};
    // Countries are compared in turn against the whole part of the best so far. The 2.7 of the
    // first is kept as 2, so the 2.5 of the second passes it and takes the award.
    GetGoodsList().AwardLeadingNations();
    EXPECT_EQ(first->vp[0], 0.0f);
    EXPECT_GT(second->vp[0], 0.0f) << "2.5 is above the whole 2 kept for 2.7";
    // The monthly pass recounts production from the owned settlements.
    Settle(salt, 1, 4, first);
    GetGoodsList().UpdatePrices();
    // Production has one slot for each good except "nothing", so the list of three goods gives two
    // slots.
    ASSERT_EQ(first->goodsproduced.size(), 2u);
    EXPECT_EQ(first->goodsproduced[0], 0.0f);
    // Salt is settled in provinces 1 to 4, which makes cities of 2 and 4 and posts of 1 and 3. A
    // city counts with its city value and a post with 0.4. The 2.7 set by hand for grain is wiped
    // by the recount, as is the other country's 2.5.
    EXPECT_FLOAT_EQ(first->goodsproduced[1], 2 * GetProvince(2)->GetCity()->GetCityValue() + 2 * 0.4f);
    EXPECT_EQ(second->goodsproduced[0], 0.0f);
}

}  // namespace
