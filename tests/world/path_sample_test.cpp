// Route searches of every kind on the sample game: seeded random pairs give
// routes of neighbours ending at the goal, the same on every run, and leave
// no scratch behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "core/random.h"
#include "country/country.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/path.h"
#include "world/province_links.h"

namespace {

using SampleGameRoutes = test::SampleGameTest;

// Hands a province to a country for one search and gives it back to its
// controller at the end of the scope, whatever the search asserted.
class RouteGoalLent {
public:
    RouteGoalLent(CProvince& province, CKVCountry& borrower)
        : province_(province), controller_(province.GetController()) {
        province_.SetController(&borrower);
    }
    ~RouteGoalLent() { province_.SetController(controller_); }
    RouteGoalLent(const RouteGoalLent&) = delete;
    RouteGoalLent& operator=(const RouteGoalLent&) = delete;

private:
    CProvince& province_;
    CKVCountry* controller_;
};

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

// Each kind a quick answer may serve, beside the same kind searched
// plainly.
struct RouteKinds {
    CKVLandPath land;
    CKVSafeLandPath safe;
    CKVTransportPath transport;
    PlainLandPath plainLand;
    PlainSafeLandPath plainSafe;
    PlainTransportPath plainTransport;
    const std::pair<CKVPath*, CKVPath*> kinds[3] = {
        {&land, &plainLand}, {&safe, &plainSafe}, {&transport, &plainTransport}};
};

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
            RouteKinds routes;
            for (int i = 0; i < 12; ++i) {
                const std::int32_t from = own[random.Next() % own.size()];
                army.location = from;
                CProvince& start = *GetProvince(from);
                CProvince& goal = *GetProvince(1 + static_cast<std::int32_t>(random.Next() % kLastProvinceId));
                for (const auto& [quick, plain] : routes.kinds) {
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

// A goal's land approach answers "no route" for starts it shuts out: for
// armies of every country from their own land to anywhere, the land kinds
// given the approach find exactly what the plain searches find, every start
// shut out has no land route, and the approach answers many of them (goals
// across the sea) without a sweep.
TEST_F(SampleGameRoutes, LandApproachAnswersAgreeWithTheFullSearch) {
    InitPathHeap();
    XorShiftRandom random(20261219);
    const std::uint64_t answeredBefore = GetApproachNoRouteCount();
    std::int32_t searches = 0, shutOut = 0, found = 0;
    CKVLandApproach approach;
    for (const std::int32_t index : game.Countries()) {
        CKVCountry& country = *GetCountryByIndex(index);
        LedArmy army;
        army.owner = &country;
        std::vector<std::int32_t> own;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            if (GetProvince(id)->GetOwner() == &country) own.push_back(id);
        if (own.empty()) continue;
        RouteKinds routes;
        routes.land.approach = &approach;
        routes.safe.approach = &approach;
        for (int g = 0; g < 3; ++g) {
            CProvince& goal = *GetProvince(1 + static_cast<std::int32_t>(random.Next() % kLastProvinceId));
            army.location = own.front();
            approach.Mark(army, goal);
            ASSERT_TRUE(approach.IsFor(&country, goal));
            ASSERT_GE(approach.GetSize(), 1);
            for (int i = 0; i < 4; ++i) {
                const std::int32_t from = own[random.Next() % own.size()];
                army.location = from;
                CProvince& start = *GetProvince(from);
                const bool out = approach.ShutsOut(&army, start, goal);
                if (out) ++shutOut;
                for (const auto& [quick, plain] : {std::pair<CKVPath*, CKVPath*>{&routes.land, &routes.plainLand},
                                                   std::pair<CKVPath*, CKVPath*>{&routes.safe, &routes.plainSafe}}) {
                    const bool plainFound = plain->FindPath(&army, start, goal);
                    const bool quickFound = quick->FindPath(&army, start, goal);
                    ASSERT_EQ(quickFound, plainFound) << "from " << from << " to " << goal.GetId();
                    EXPECT_EQ(RouteIds(*quick), RouteIds(*plain)) << "from " << from << " to " << goal.GetId();
                    if (out) {
                        EXPECT_FALSE(plainFound) << "shut out from " << from << " to " << goal.GetId();
                    }
                    ++searches;
                    if (plainFound) ++found;
                }
            }
        }
    }
    EXPECT_GT(searches, 100);
    EXPECT_GT(found, 0);
    EXPECT_GT(shutOut, 0);
    EXPECT_GT(GetApproachNoRouteCount() - answeredBefore, 0u) << "starts shut out are answered by the approach";
    // Another country's units are not answered by it.
    CKVCountry& first = *GetCountryByIndex(game.Countries().front());
    CKVCountry& second = *GetCountryByIndex(game.Countries().back());
    ASSERT_NE(&first, &second);
    LedArmy army;
    army.owner = &first;
    approach.Mark(army, *GetProvince(kFirstProvinceId));
    EXPECT_FALSE(approach.IsFor(&second, *GetProvince(kFirstProvinceId)));
    army.owner = &second;
    EXPECT_FALSE(approach.ShutsOut(&army, *GetProvince(kLastProvinceId), *GetProvince(kFirstProvinceId)));
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
        const CProvince& p = *GetProvinceByIndex(id);
        EXPECT_TRUE(p.path_f == 0.0f && p.path_open == 0 && p.path_by_sea == 0 && p.path_parent == nullptr)
            << "province " << id;
    }
    FreePathHeap();
}

// A link: the naming province, its slot and the record's crossing (kind
// and through).
using Links = std::vector<std::array<std::int32_t, 4>>;

// Every record naming the province, read from every province's records.
Links LinksByHand(std::int32_t id) {
    Links links;
    for (std::int32_t from = 0; from < kProvinceArraySize; ++from)
        for (std::int32_t slot = 0; slot < GetProvinceByIndex(from)->GetAdjacencyTotal(); ++slot) {
            const AdjacencyRecord& record = GetProvinceByIndex(from)->GetAdjacency(slot);
            if (record.neighbour == id) links.push_back({from, slot, record.kind, record.through});
        }
    return links;
}

Links LinksFromTable(std::int32_t id) {
    Links links;
    for (const AdjacencyLink& link : GetLinksInto(id)) links.push_back({link.from, link.slot, link.kind, link.through});
    return links;
}

// The province's own records, from the table of every province's records
// and from the province, as (neighbour, kind, through).
using Records = std::vector<std::array<std::int32_t, 3>>;
Records RecordsFromTable(std::int32_t id) {
    Records records;
    for (const AdjacencyRecord& r : GetRecordsOutOf(id)) records.push_back({r.neighbour, r.kind, r.through});
    return records;
}
Records RecordsByHand(std::int32_t id) {
    Records records;
    const CProvince& p = *GetProvinceByIndex(id);
    for (std::int32_t i = 0; i < p.GetAdjacencyTotal(); ++i)
        records.push_back({p.GetAdjacency(i).neighbour, p.GetAdjacency(i).kind, p.GetAdjacency(i).through});
    return records;
}

// A province's records as they were, put back (the one-way records the
// tests below add are the game's own kind of change).
struct SavedRecords {
    explicit SavedRecords(CProvince& p) : province(p), count(p.GetNeighbourCount()) {
        for (std::int32_t i = 0; i < p.GetAdjacencyTotal(); ++i) records.push_back(p.GetAdjacency(i));
    }
    ~SavedRecords() {
        province.SetAdjacencyRecords(static_cast<std::int32_t>(records.size()), count);
        for (std::size_t i = 0; i < records.size(); ++i)
            province.SetAdjacency(static_cast<std::int32_t>(i), records[i]);
    }
    CProvince& province;
    std::int32_t count;
    std::vector<AdjacencyRecord> records;
};

TEST_F(SampleGameRoutes, LinksIntoAProvinceFollowTheRecordsThroughEveryChange) {
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
        ASSERT_EQ(LinksFromTable(id), LinksByHand(id)) << "province " << id;
        ASSERT_EQ(RecordsFromTable(id), RecordsByHand(id)) << "province " << id;
    }
    EXPECT_TRUE(GetLinksInto(-1).empty());
    EXPECT_TRUE(GetLinksInto(kProvinceArraySize).empty());
    EXPECT_TRUE(GetRecordsOutOf(-1).empty());
    EXPECT_TRUE(GetRecordsOutOf(kProvinceArraySize).empty());

    // Two land provinces far apart: a one-way record joins them.
    CProvince* a = nullptr;
    CProvince* b = nullptr;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && b == nullptr; ++id) {
        CProvince* p = GetProvince(id);
        if (!p->IsLand() || p->GetAdjacencyTotal() == 0) continue;
        if (a == nullptr) a = p;
        else if (!a->IsNeighbour(id) && !p->IsNeighbour(a->GetId())) b = p;
    }
    ASSERT_NE(b, nullptr);
    const Links before = LinksByHand(b->GetId());
    {
        const SavedRecords kept(*a);
        a->AddAdjacency(AdjacencyRecord{b->GetId(), 0, 0});
        const Links added = LinksFromTable(b->GetId());
        EXPECT_EQ(added, LinksByHand(b->GetId()));
        EXPECT_EQ(added.size(), before.size() + 1);
        EXPECT_EQ(RecordsFromTable(a->GetId()), RecordsByHand(a->GetId()));
        // A record turned toward another province moves its link.
        a->SetAdjacency(a->GetAdjacencyTotal() - 1, AdjacencyRecord{a->GetNeighbour(0), 1, 0});
        EXPECT_EQ(LinksFromTable(b->GetId()), before);
        EXPECT_EQ(LinksFromTable(a->GetNeighbour(0)), LinksByHand(a->GetNeighbour(0)));
        // A crossing changed in place (a strait through the other
        // province) is copied into the link and the province's records.
        a->SetAdjacency(a->GetAdjacencyTotal() - 1, AdjacencyRecord{a->GetNeighbour(0), 2, b->GetId()});
        EXPECT_EQ(LinksFromTable(a->GetNeighbour(0)), LinksByHand(a->GetNeighbour(0)));
        EXPECT_EQ(RecordsFromTable(a->GetId()), RecordsByHand(a->GetId()));
    }
    EXPECT_EQ(LinksFromTable(b->GetId()), before);
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
        ASSERT_EQ(LinksFromTable(id), LinksByHand(id)) << "province " << id;
        ASSERT_EQ(RecordsFromTable(id), RecordsByHand(id)) << "province " << id;
    }
}

// A goal fenced off by land the army may not enter is answered "no route"
// from the goal's side, without the sweep from the start: for armies of
// every country from their own land to a province of another's that their
// country holds (an occupied inland province is fenced by its owner's land,
// closed to them; one on the coast may be reached by sea) the answers and
// routes are the full search's, and so they stay when a one-way record
// leads out of the goal (the goal side reads the records leading in) or
// into it from the start.
TEST_F(SampleGameRoutes, GoalSideAnswersAgreeWithTheFullSearch) {
    InitPathHeap();
    XorShiftRandom random(20261218);
    const std::uint64_t answeredBefore = GetGoalSideNoRouteCount();
    std::int32_t searches = 0, found = 0, linkedFound = 0, linkedTried = 0;
    const auto agree = [&](CKVPath& quick, CKVPath& plain, const CKVUnit& army, CProvince& start,
                           CProvince& goal) {
        const bool plainFound = plain.FindPath(&army, start, goal);
        const bool quickFound = quick.FindPath(&army, start, goal);
        EXPECT_EQ(quickFound, plainFound) << "from " << start.GetId() << " to " << goal.GetId();
        EXPECT_EQ(RouteIds(quick), RouteIds(plain)) << "from " << start.GetId() << " to " << goal.GetId();
        ++searches;
        if (quickFound) ++found;
        return quickFound;
    };
    for (const std::int32_t index : game.Countries()) {
        CKVCountry& country = *GetCountryByIndex(index);
        LedArmy army;
        army.owner = &country;
        std::vector<std::int32_t> own, others;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince& p = *GetProvince(id);
            if (p.GetOwner() == &country) own.push_back(id);
            else if (p.IsLand() && p.GetOwner() != nullptr) others.push_back(id);
        }
        if (own.empty() || others.empty()) continue;
        RouteKinds routes;
        for (int i = 0; i < 6; ++i) {
            const std::int32_t from = own[random.Next() % own.size()];
            army.location = from;
            CProvince& start = *GetProvince(from);
            CProvince& goal = *GetProvince(others[random.Next() % others.size()]);
            const RouteGoalLent lent(goal, country);
            for (const auto& [quick, plain] : routes.kinds) agree(*quick, *plain, army, start, goal);
            // Fenced from the goal's side: one-way records out of the goal
            // and, then, into it from the start.
            const std::uint64_t answered = GetGoalSideNoRouteCount();
            if (routes.transport.FindPath(&army, start, goal) || GetGoalSideNoRouteCount() == answered) continue;
            {
                const SavedRecords kept(goal);
                goal.AddAdjacency(AdjacencyRecord{from, 0, 0});
                EXPECT_FALSE(agree(routes.transport, routes.plainTransport, army, start, goal));
                agree(routes.land, routes.plainLand, army, start, goal);
            }
            {
                const SavedRecords kept(start);
                start.AddAdjacency(AdjacencyRecord{goal.GetId(), 0, 0});
                ++linkedTried;
                if (agree(routes.transport, routes.plainTransport, army, start, goal)) ++linkedFound;
                agree(routes.safe, routes.plainSafe, army, start, goal);
            }
        }
    }
    EXPECT_GT(searches, 100);
    EXPECT_GT(found, 0);
    EXPECT_GT(GetGoalSideNoRouteCount() - answeredBefore, 10u) << "goals fenced off are answered from their side";
    EXPECT_GT(linkedTried, 0);
    EXPECT_GT(linkedFound, 0) << "a record into a fenced goal opens it to a goal that may be entered";
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
        const CProvince& p = *GetProvinceByIndex(id);
        EXPECT_TRUE(p.path_f == 0.0f && p.path_open == 0 && p.path_by_sea == 0 && p.path_parent == nullptr)
            << "province " << id;
    }
    FreePathHeap();
}


// While a reach scope is open, a unit's transport searches from one start
// read their quick answers from one kept sweep: for armies of every country
// to land their country holds, moved between their own provinces and
// resized inside the scope, with and without a leader that makes
// undiscovered steps cheaper, every answer and route is the plain search's.
TEST_F(SampleGameRoutes, KeptTransportSweepsAgreeWithTheFullSearch) {
    InitPathHeap();
    XorShiftRandom random(20261219);
    const std::uint64_t keptBefore = GetKeptReachAnswerCount();
    std::int32_t searches = 0, found = 0;
    for (const float factor : {1.0f, 0.25f}) {
        for (const std::int32_t index : game.Countries()) {
            CKVCountry& country = *GetCountryByIndex(index);
            LedArmy army;
            army.owner = &country;
            army.factor = factor;
            army.counts[2] = 10.0f;
            std::vector<std::int32_t> own, goals;
            for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
                const CProvince& p = *GetProvince(id);
                if (p.GetOwner() == &country) own.push_back(id);
                if (p.IsLand()) goals.push_back(id);
            }
            if (own.empty()) continue;
            CKVTransportPath kept;
            PlainTransportPath plain;
            const CKVTransportReachScope scope;
            for (int move = 0; move < 3; ++move) {
                army.location = own[random.Next() % own.size()];
                if (move == 2) army.counts[2] = 1.0f;
                CProvince& start = *GetProvince(army.location);
                for (int i = 0; i < 5; ++i) {
                    CProvince& goal = *GetProvince(goals[random.Next() % goals.size()]);
                    // Held by the country, so that it may be entered.
                    const RouteGoalLent lent(goal, country);
                    const bool plainFound = plain.FindPath(&army, start, goal);
                    ASSERT_EQ(kept.FindPath(&army, start, goal), plainFound)
                        << "from " << start.GetId() << " to " << goal.GetId();
                    EXPECT_EQ(RouteIds(kept), RouteIds(plain)) << "from " << start.GetId() << " to " << goal.GetId();
                    ++searches;
                    if (plainFound) ++found;
                }
            }
        }
    }
    EXPECT_GT(found, 0);
    EXPECT_LT(found, searches);
    EXPECT_GT(GetKeptReachAnswerCount() - keptBefore, 100u)
        << "searches after a unit's first from its start read the kept sweep";
    FreePathHeap();
}

// A kept sweep is read only for its unit at the start it was swept from,
// and only inside its scope: with natives in every province leading into a
// goal, an army beside the goal finds its route and one at a start away
// from the goal finds none (the second time from the kept sweep); once the
// natives are gone, the army at that start finds its route in the next
// scope, as the plain search does.
TEST_F(SampleGameRoutes, AKeptSweepIsReadOnlyFromItsStartAndInsideItsScope) {
    InitPathHeap();
    for (const std::int32_t index : game.Countries()) {
        CKVCountry& country = *GetCountryByIndex(index);
        LedArmy army;
        army.owner = &country;
        army.counts[2] = 10.0f;
        // Two provinces of the country's, not side by side, with a transport
        // route between them.
        CKVTransportPath route;
        CProvince* start = nullptr;
        CProvince* goal = nullptr;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && goal == nullptr; ++id) {
            if (GetProvince(id)->GetOwner() != &country) continue;
            for (std::int32_t to = kFirstProvinceId; to <= kLastProvinceId && goal == nullptr; to += 7) {
                CProvince& candidate = *GetProvince(to);
                if (!candidate.IsLand() || candidate.GetOwner() != &country || to == id ||
                    Adjacent(*GetProvince(id), candidate))
                    continue;
                army.location = id;
                if (route.FindPath(&army, *GetProvince(id), candidate)) {
                    start = GetProvince(id);
                    goal = &candidate;
                }
            }
        }
        if (goal == nullptr) continue;
        // The fence, and the province the route enters the goal from.
        std::vector<std::pair<CProvince*, std::int32_t>> fence;
        for (const AdjacencyLink& link : GetLinksInto(goal->GetId())) {
            CProvince* p = GetProvince(link.from);
            if (p != nullptr && p != start) fence.emplace_back(p, p->GetNatives());
        }
        CProvince* beside = nullptr;
        route.ForEach([&](CProvince* p) {
            if (p != goal) beside = p;
        });
        ASSERT_NE(beside, nullptr);
        const auto raise = [&](bool fenced) {
            for (const auto& [p, natives] : fence) p->StoreNatives(fenced ? 1000 : natives);
        };
        PlainTransportPath plain;
        CKVTransportPath kept;
        raise(true);
        {
            const CKVTransportReachScope scope;
            army.location = beside->GetId();
            EXPECT_TRUE(plain.FindPath(&army, *beside, *goal));
            EXPECT_TRUE(kept.FindPath(&army, *beside, *goal));
            EXPECT_TRUE(kept.FindPath(&army, *beside, *goal));
            army.location = start->GetId();
            const std::uint64_t keptBefore = GetKeptReachAnswerCount();
            EXPECT_FALSE(plain.FindPath(&army, *start, *goal));
            EXPECT_FALSE(kept.FindPath(&army, *start, *goal));
            EXPECT_FALSE(kept.FindPath(&army, *start, *goal));
            EXPECT_GT(GetKeptReachAnswerCount(), keptBefore) << "the second search reads the kept sweep";
        }
        raise(false);
        {
            const CKVTransportReachScope scope;
            EXPECT_TRUE(plain.FindPath(&army, *start, *goal));
            EXPECT_TRUE(kept.FindPath(&army, *start, *goal));
            EXPECT_EQ(RouteIds(kept), RouteIds(plain));
            EXPECT_TRUE(kept.FindPath(&army, *start, *goal));
            EXPECT_EQ(RouteIds(kept), RouteIds(plain));
        }
        FreePathHeap();
        return;
    }
    FAIL() << "no country of the sample world has a transport route between two of its provinces not side by side";
}

// A kept sweep of one army answers "no route" for another army of the
// country only when that army could take no step the swept one could not:
// at an inland province of the country's ringed by towns held as
// fortresses by an enemy, a small army (too small for the fortresses) is
// swept and reaches nothing beyond its start; a large army standing there
// too finds its route to a far province of the country all the same, as
// the plain search does, while a slightly larger army, still too small for
// the fortresses, is answered from the small one's sweep. Once the large
// army has been swept, another small army's searches are answered from a
// kept sweep and agree with the plain search.
TEST_F(SampleGameRoutes, AnotherArmysSweepAnswersOnlyForAnArmyItCovers) {
    InitPathHeap();
    const std::vector<std::int32_t> countries = game.Countries();
    struct Held {
        CProvince* province;
        CKVCountry* controller;
        float level;
    };
    for (const std::int32_t index : countries) {
        CKVCountry& country = *GetCountryByIndex(index);
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            CProvince& start = *GetProvince(id);
            if (start.GetOwner() != &country || !start.IsLand()) continue;
            // Every neighbour land with a town, and an enemy that owns none.
            std::vector<CProvince*> ring;
            for (std::int32_t i = 0; i < start.GetAdjacencyTotal(); ++i) {
                CProvince* n = GetProvince(start.GetNeighbour(i));
                if (n == nullptr || !n->IsLand() || n->GetCity() == nullptr) {
                    ring.clear();
                    break;
                }
                ring.push_back(n);
            }
            if (ring.empty()) continue;
            CKVCountry* enemy = nullptr;
            for (const std::int32_t other : countries) {
                CKVCountry* candidate = GetCountryByIndex(other);
                if (other == index || enemy != nullptr) continue;
                if (std::none_of(ring.begin(), ring.end(), [&](CProvince* p) { return p->GetOwner() == candidate; }))
                    enemy = candidate;
            }
            if (enemy == nullptr) continue;
            std::vector<Held> held;
            for (CProvince* p : ring) {
                held.push_back({p, p->GetController(), p->GetCity()->GetFortress().GetLevel()});
                p->SetController(enemy);
                p->GetCity()->SetFortressLevel(6.0f);
            }
            country.diplomacy->SetAtWar(enemy->GetIndex(), true);
            enemy->diplomacy->SetAtWar(country.GetIndex(), true);
            const auto restore = [&] {
                country.diplomacy->SetAtWar(enemy->GetIndex(), false);
                enemy->diplomacy->SetAtWar(country.GetIndex(), false);
                for (const Held& h : held) {
                    h.province->SetController(h.controller);
                    h.province->GetCity()->SetFortressLevel(h.level);
                }
            };
            const auto army = [&](LedArmy& unit, float men) {
                unit.owner = &country;
                unit.location = id;
                unit.counts[2] = men;
            };
            LedArmy large, small, middle, other;
            army(large, 1.0e6f);
            army(small, 1.0f);
            army(middle, 2.0f);
            army(other, 1.0f);
            // A province of the country's beyond the ring that the large
            // army reaches and the small one does not.
            PlainTransportPath plain;
            CProvince* goal = nullptr;
            for (std::int32_t to = kFirstProvinceId; to <= kLastProvinceId && goal == nullptr; ++to) {
                CProvince& far = *GetProvince(to);
                if (to == id || far.GetOwner() != &country || !far.IsLand() || Adjacent(start, far)) continue;
                if (plain.FindPath(&large, start, far) && !plain.FindPath(&small, start, far)) goal = &far;
            }
            if (goal == nullptr) {
                restore();
                continue;
            }
            CKVTransportPath kept;
            {
                const CKVTransportReachScope scope;
                EXPECT_FALSE(kept.FindPath(&small, start, *goal));
                EXPECT_FALSE(kept.FindPath(&small, start, *goal));
                // It answers for a somewhat larger army, still too small
                // for the fortresses.
                const std::uint64_t lentToMiddle = GetLentReachAnswerCount();
                EXPECT_FALSE(plain.FindPath(&middle, start, *goal));
                EXPECT_FALSE(kept.FindPath(&middle, start, *goal));
                EXPECT_EQ(GetLentReachAnswerCount(), lentToMiddle + 1) << "the small army's sweep answers";
                // It must not answer for the large one.
                ASSERT_TRUE(plain.FindPath(&large, start, *goal));
                for (int i = 0; i < 3; ++i) {
                    EXPECT_TRUE(kept.FindPath(&large, start, *goal)) << "search " << i;
                    EXPECT_EQ(RouteIds(kept), RouteIds(plain));
                }
                // A kept sweep answers for another small army.
                const std::uint64_t lentBefore = GetLentReachAnswerCount();
                for (std::int32_t to = kFirstProvinceId; to <= kLastProvinceId; to += 5) {
                    CProvince& far = *GetProvince(to);
                    if (to == id) continue;
                    const bool found = plain.FindPath(&other, start, far);
                    EXPECT_EQ(kept.FindPath(&other, start, far), found) << "to " << to;
                    EXPECT_EQ(RouteIds(kept), RouteIds(plain)) << "to " << to;
                }
                EXPECT_GT(GetLentReachAnswerCount(), lentBefore) << "another army's kept sweep answers";
            }
            restore();
            FreePathHeap();
            return;
        }
    }
    FAIL() << "no province of the sample world is ringed by towns that hold a small army in";
}

}  // namespace
