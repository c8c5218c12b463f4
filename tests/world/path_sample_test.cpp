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

// The same kinds searched through their virtual rules (a path class the
// search does not know exactly): every province is worked through, with
// no quick answer.
class PlainLandPath : public CKVLandPath {};
class PlainSafeLandPath : public CKVSafeLandPath {};
class PlainTransportPath : public CKVTransportPath {};

// An army whose leader's factor the test sets.
struct LedArmy : CKVLandUnit {
    float GetLeaderMoveFactor() const override { return factor; }
    float factor = 1.0f;
};

std::vector<std::int32_t> RouteIds(CKVPath& path) {
    std::vector<std::int32_t> ids;
    path.ForEach([&](CProvince* p) { ids.push_back(p->GetId()); });
    return ids;
}

// A search that finds no route may be answered by a sweep without being
// run: every kind that may be answered so gives the same answers and
// routes as the full search, for armies of every country from their own
// land to anywhere (most such searches find nothing), with discoveries as
// the game set them, with a leader that makes undiscovered steps cheaper
// and, last, with one that makes them free (the search may then leave
// scratch behind and is always run).
TEST_F(SampleGameRoutes, QuickNoRouteAnswersAgreeWithTheFullSearch) {
    InitPathHeap();
    XorShiftRandom random(20261217);
    std::int32_t searches = 0, found = 0;
    for (const float factor : {1.0f, 0.25f, 0.0f}) {
        for (const std::int32_t index : game.Countries()) {
            CKVCountry& country = *GetCountryByIndex(index);
            LedArmy army;
            army.owner = &country;
            army.factor = factor;
            std::vector<std::int32_t> own;
            for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
                if (GetProvince(id)->GetOwner() == &country) own.push_back(id);
            if (own.empty()) continue;
            CKVLandPath land;
            CKVSafeLandPath safe;
            CKVTransportPath transport;
            PlainLandPath plainLand;
            PlainSafeLandPath plainSafe;
            PlainTransportPath plainTransport;
            const std::pair<CKVPath*, CKVPath*> kinds[] = {
                {&land, &plainLand}, {&safe, &plainSafe}, {&transport, &plainTransport}};
            for (int i = 0; i < 12; ++i) {
                const std::int32_t from = own[random.Next() % own.size()];
                army.location = from;
                CProvince& start = *GetProvince(from);
                CProvince& goal = *GetProvince(1 + static_cast<std::int32_t>(random.Next() % kLastProvinceId));
                for (const auto& [quick, plain] : kinds) {
                    const bool plainFound = plain->FindPath(&army, start, goal);
                    const bool quickFound = quick->FindPath(&army, start, goal);
                    ASSERT_EQ(quickFound, plainFound) << "from " << from << " to " << goal.GetId();
                    EXPECT_EQ(RouteIds(*quick), RouteIds(*plain)) << "from " << from << " to " << goal.GetId();
                    ++searches;
                    if (quickFound) ++found;
                }
            }
        }
    }
    EXPECT_GT(searches, 100);
    EXPECT_GT(found, 0);
    EXPECT_LT(found, searches);
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
        const CProvince& p = *GetProvinceByIndex(id);
        EXPECT_TRUE(p.path_f == 0.0f && p.path_open == 0 && p.path_by_sea == 0 && p.path_parent == nullptr)
            << "province " << id;
    }
    FreePathHeap();
}

}  // namespace
