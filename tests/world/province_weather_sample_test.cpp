// Twelve months of the sample game's weather: the seven climates all occur,
// every arctic province has winter in January, and no desertic, tropical or
// temperate one ever has; storms rage only in storm zones.
#include <gtest/gtest.h>

#include <array>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace {

using SampleWeather = test::SampleGameTest;

// The weather runs for the province (not a river, the reserved terrain or
// a lake).
bool HasWeather(const CProvince& p) {
    const std::int32_t type = GetTerrainRecord(p.GetTerrain()).type;
    return type != TerrainRecord::kRiver && type != TerrainRecord::kReserved && !p.IsLake();
}

TEST_F(SampleWeather, TwelveMonthsBringWinterByClimate) {
    std::array<std::int32_t, 7> climates{};
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince& p = *GetProvince(id);
        if (HasWeather(p) && p.GetClimate() >= 0 && p.GetClimate() < 7)
            ++climates[static_cast<std::size_t>(p.GetClimate())];
    }
    for (std::int32_t climate = 0; climate < 7; ++climate)
        EXPECT_GT(climates[static_cast<std::size_t>(climate)], 0) << "climate " << climate;

    std::int32_t arcticWinters = 0, storms = 0;
    for (std::int32_t month = 0; month < 12; ++month) {
        SetCurrentDate(GameDate{0, static_cast<std::int8_t>(month), 1500});
        // The month as the map offers it: every province in id order.
        CKVTimerEvent clock(_CKVEVT_TIMER_MONTH_, kGlobalID, GetCurrentDate());
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id) GetProvince(id)->HandleEvent(&clock);
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince& p = *GetProvince(id);
            if (!HasWeather(p)) continue;
            const std::int32_t climate = p.GetClimate();
            const bool mild = climate == CProvince::kDesertic || climate == CProvince::kTropical ||
                              climate == CProvince::kTemperate;
            if (mild) {
                EXPECT_FALSE(p.IsWinter()) << id << " in month " << month;
            }
            if (climate == CProvince::kArctic && month == 0) {
                EXPECT_TRUE(p.IsWinter()) << id;
                ++arcticWinters;
            }
            if (p.storm_active != 0) {
                EXPECT_TRUE(p.HasStorms()) << id;
                ++storms;
            }
            EXPECT_GE(p.weather_counter, 0);
            EXPECT_LE(p.weather_counter, 9);
        }
    }
    EXPECT_EQ(arcticWinters, climates[CProvince::kArctic]);
    EXPECT_GT(storms, 0);
    GetScheduler().Clear();
}

}  // namespace
