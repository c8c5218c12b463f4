// Route searches of every kind on the sample game: seeded random pairs give
// routes of neighbours ending at the goal, the same on every run, and leave
// no scratch behind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/random.h"
#include "country/country.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/path.h"

namespace {

using SampleGameRoutes = test::SampleGameTest;

bool Adjacent(const CProvince& a, const CProvince& b) {
    for (std::int32_t i = 0; i < a.GetAdjacencyTotal(); ++i)
        if (a.GetNeighbour(i) == b.GetId()) return true;
    return false;
}

// Runs a fixed series of searches of each kind and returns every route
// found, checking each on the way.
std::vector<std::vector<std::int32_t>> RunSearches(CKVCountry& country) {
    XorShiftRandom random(20261214);
    CKVLandUnit army;
    army.owner = &country;
    army.GetDefaultLeader().category = CKVLeader::kExplorer;  // explores
    CKVNavalUnit fleet;
    fleet.owner = &country;
    fleet.GetDefaultLeader().category = CKVLeader::kExplorer;
    std::vector<std::unique_ptr<CKVPath>> kinds;
    kinds.push_back(std::make_unique<CKVLandPath>());
    kinds.push_back(std::make_unique<CKVSafeLandPath>());
    kinds.push_back(std::make_unique<CKVNavalPath>());
    kinds.push_back(std::make_unique<CKVSafeNavalPath>());
    kinds.push_back(std::make_unique<CKVTransportPath>());
    kinds.push_back(std::make_unique<CKVColonizePath>());
    kinds.push_back(std::make_unique<CKVMecenatPath>());
    kinds.push_back(std::make_unique<CKVCOTPath>());
    std::vector<std::vector<std::int32_t>> routes;
    std::int32_t found = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        CKVPath& path = *kinds[k];
        path.country = country.GetIndex();
        const CKVUnit* unit = k < 2 || k == 4 ? static_cast<const CKVUnit*>(&army)
                              : k < 4     ? static_cast<const CKVUnit*>(&fleet)
                                          : nullptr;
        for (int i = 0; i < 40; ++i) {
            CProvince& start = *GetProvince(1 + static_cast<std::int32_t>(random.Next() % kLastProvinceId));
            CProvince& goal = *GetProvince(1 + static_cast<std::int32_t>(random.Next() % kLastProvinceId));
            std::vector<std::int32_t> route;
            if (path.FindPath(unit, start, goal)) {
                ++found;
                const CProvince* previous = &start;
                path.ForEach([&](CProvince* p) {
                    EXPECT_TRUE(Adjacent(*previous, *p)) << previous->GetId() << " -> " << p->GetId();
                    EXPECT_NE(p->GetId(), start.GetId());
                    previous = p;
                    route.push_back(p->GetId());
                });
                EXPECT_EQ(previous->GetId(), goal.GetId());
            } else {
                EXPECT_TRUE(path.IsEmpty());
            }
            routes.push_back(route);
        }
    }
    EXPECT_GT(found, 40) << "most kinds find routes on the sample world";
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
        const CProvince& p = *GetProvinceByIndex(id);
        EXPECT_TRUE(p.path_f == 0.0f && p.path_open == 0 && p.path_by_sea == 0 && p.path_parent == nullptr)
            << "province " << id;
    }
    return routes;
}

TEST_F(SampleGameRoutes, RandomSearchesOfEveryKindAreRoutesOfNeighboursAndRepeat) {
    InitPathHeap();
    CKVCountry& country = *GetCountryByIndex(game.Countries().front());
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) GetProvince(id)->Discover(country.GetIndex());
    const auto first = RunSearches(country);
    const auto second = RunSearches(country);
    EXPECT_EQ(first, second);
    FreePathHeap();
}

}  // namespace
