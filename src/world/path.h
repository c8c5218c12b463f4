// The route search: one A* search over the province graph (provinces are
// the nodes, their adjacency records the edges) for every kind of journey.
// A path kind answers what the search asks: may a route from this start to
// this goal be searched, may it step into this neighbour, what a step costs
// and what is left to the goal. The route is the list of provinces to travel
// through, the start left out and the goal last.
//
// The working values live in the province records and the open list is one
// preallocated heap, so searches run one at a time on the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/game_date.h"
#include "core/heap.h"
#include "core/list.h"
#include "world/Province.h"

class CKVCountry;
class CKVLandApproach;
class CKVUnit;

// The map is 18944 pixels wide and wraps east to west.
inline constexpr std::int32_t kPathMapWidth = 18944;
inline constexpr std::int32_t kPathHalfMapWidth = 9472;

class CKVPath : public CList<CProvince*> {
public:
    static constexpr std::int32_t kKindLand = 2;
    static constexpr std::int32_t kKindNaval = 3;
    static constexpr std::int32_t kKindOther = 5;

    // The route keeps its nodes from search to search: a search allocates
    // only while a route grows longer than any before.
    CKVPath() { KeepSpareNodes(); }
    ~CKVPath() override = default;

    virtual std::int32_t GetKind() const { return kKindOther; }
    virtual bool CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const;
    virtual bool CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                          const CProvince& neighbour, const AdjacencyRecord& adjacency) const;
    virtual bool IsGoal(const CKVUnit* unit, const CProvince& goal, const CProvince& current) const;
    virtual float StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                           const AdjacencyRecord& adjacency) const;
    virtual float Heuristic(const CKVUnit* unit, const CProvince& province, const CProvince& goal) const;
    // Called whenever a province receives a new predecessor.
    virtual void Visit(CProvince& province) const;

    // True with the route stored; false with the route empty.
    bool FindPath(const CKVUnit* unit, CProvince& start, CProvince& goal);
    // The first step of a search from the start to this goal, without the
    // search: the route may start and an adjacency record of the start
    // leads into the goal. When true, FindPath finds a route too.
    bool CanStepTo(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const;

    // The step rule every kind applies first.
    static bool CanStep(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                        const CProvince& neighbour, const AdjacencyRecord& adjacency);
    // The terrain cost of one step (the first term of every kind's cost).
    static float TerrainStepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                                 const AdjacencyRecord& adjacency);
    // The straight-line estimate over the army positions, the short way
    // round the seam.
    static float CommonHeuristic(const CProvince& province, const CProvince& goal);
    // Clears the scratch of every province the search reached from the
    // start (an explicit stack: no recursion).
    static void ResetScratch(CProvince& start);

    // The country whose discoveries the colonize and mecenat kinds test.
    std::int32_t country = 0;
    // The land kinds' searches to the approach's goal, for units of its
    // country, are answered "no route" without running when the approach
    // shuts the start out and the search would leave nothing behind (set
    // by a caller that knows the world unchanged since the approach was
    // marked).
    const CKVLandApproach* approach = nullptr;
};

// The provinces a land route into a goal may cross last, whoever travels:
// the goal and every land province with a crossing into one of them that
// is open to the marking unit's country (winter, enemy fleets in straits),
// whatever the discoveries and the leave to enter (a land search asks
// both besides). Every step of a land route but the last enters a land
// province, so a route's provinces after its start are all of them: a start
// that is none of them and has no open crossing into one has no land route
// (CKVLandPath, CKVSafeLandPath) to the goal for any unit of the country.
// The marks read the map's records, the terrain and the crossings: they
// hold while none of those changes.
class CKVLandApproach {
public:
    // Marks the approach to the goal for units of the unit's country.
    void Mark(const CKVUnit& unit, const CProvince& goal);
    // Marked for this goal and units of this country.
    bool IsFor(const CKVCountry* country, const CProvince& goal) const;
    // True when a land route of the unit (of the marked country) from the
    // start to the goal is ruled out.
    bool ShutsOut(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const;
    // The provinces marked (the goal included); 0 before any marking.
    std::int32_t GetSize() const { return size_; }

private:
    bool IsMarked(std::int32_t id) const;

    std::vector<std::uint32_t> marks_;
    std::vector<const CProvince*> queue_;
    std::uint32_t stamp_ = 0;
    std::int32_t goal_ = -1;
    std::int32_t size_ = 0;
    const CKVCountry* country_ = nullptr;
};

class CKVLandPath : public CKVPath {
public:
    std::int32_t GetKind() const override { return kKindLand; }
    bool CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const override;
    bool CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const AdjacencyRecord& adjacency) const override;
    float StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                   const AdjacencyRecord& adjacency) const override;
};

class CKVSafeLandPath : public CKVLandPath {
public:
    bool CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const AdjacencyRecord& adjacency) const override;
};

class CKVNavalPath : public CKVPath {
public:
    std::int32_t GetKind() const override { return kKindNaval; }
    bool CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const override;
    bool CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const AdjacencyRecord& adjacency) const override;
    float StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                   const AdjacencyRecord& adjacency) const override;
};

// What a naval search may enter does not depend on its goal: one sweep from
// the start marks every province a search from there could reach, and a
// route to a goal exists exactly when the search may start toward it and
// the sweep reached it (for fleets that try many goals from one place).
class CKVSweptNavalPath : public CKVNavalPath {
public:
    // Marks, by province id, every province reachable from the start.
    void MarkReachable(const CKVUnit* unit, const CProvince& start, std::vector<std::uint8_t>& reached) const;
    // FindPath's answer, from the marks of a sweep from the same start.
    bool CanReach(const CKVUnit* unit, const CProvince& start, const CProvince& goal,
                  const std::vector<std::uint8_t>& reached) const;
};

class CKVSafeNavalPath : public CKVNavalPath {
public:
    bool CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const AdjacencyRecord& adjacency) const override;
};

class CKVTransportPath : public CKVPath {
public:
    bool CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const override;
    bool CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const AdjacencyRecord& adjacency) const override;
    float StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                   const AdjacencyRecord& adjacency) const override;
    float Heuristic(const CKVUnit* unit, const CProvince& province, const CProvince& goal) const override;
    void Visit(CProvince& province) const override;
};

class CKVMecenatPath : public CKVPath {
public:
    bool CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const override;
    bool CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const AdjacencyRecord& adjacency) const override;
    float StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                   const AdjacencyRecord& adjacency) const override;
};

class CKVColonizePath : public CKVMecenatPath {
public:
    bool CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const override;
    bool CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const AdjacencyRecord& adjacency) const override;
};

class CKVCOTPath : public CKVPath {};

// The open list: province pointers ordered by their path_f.
class CKVPathHeap final : public CHeap<CProvince*, 0> {
public:
    static constexpr std::int32_t kCapacity = 2020;
    // The order, for the search's PushBy and PopMinBy.
    struct ByF {
        bool operator()(CProvince* const& a, CProvince* const& b) const { return a->path_f < b->path_f; }
    };
    CKVPathHeap() : CHeap(kCapacity) {}
    bool Less(CProvince* const& a, CProvince* const& b) const override { return ByF{}(a, b); }
};

// Route searches run since the program started (FindPath calls).
std::uint64_t GetPathSearchCount();
// Of those, the ones answered "no route" from the goal's side (the goal
// fenced off) without a sweep from the start.
std::uint64_t GetGoalSideNoRouteCount();
// Of the searches, the ones answered "no route" by the path's land
// approach (CKVLandApproach) without a sweep.
std::uint64_t GetApproachNoRouteCount();

// True while a search leaves no province scratch behind (no search has
// yet given a province it reached an estimate of 0): a search whose answer
// is not wanted may then be left unrun without changing what later searches
// find. A unit with more than one leader is another matter: a step into an
// undiscovered province asks for its commander, which reorders its leaders.
bool SearchesLeaveNoScratch();

// While one is open, a unit's transport searches from one start stop
// sweeping toward each goal for the quick no-route answer: the unit's
// second search from there sweeps once every province the unit may reach
// (what the transport kind may enter but for the goal depends on the
// province alone, not on the goal), and that and every later search reads
// its goal's answer from the kept sweep. An army offered to every plan of a
// serve is swept once instead of once for every plan. A kept sweep is the
// unit's while its country, place, men and leaders stay as they were; the
// one who opens the scope promises that nothing else a sweep reads changes
// while it is open (the provinces' owners, controllers, units, natives,
// fortresses and winter, the discoveries, the relations and the wars), as
// holds while the computer player's decisions wait for the next frame. The
// routes found are the same either way. Scopes nest; the outermost one's
// end forgets every kept sweep.
class CKVTransportReachScope {
public:
    CKVTransportReachScope();
    ~CKVTransportReachScope();
    CKVTransportReachScope(const CKVTransportReachScope&) = delete;
    CKVTransportReachScope& operator=(const CKVTransportReachScope&) = delete;
};
// Of the searches, the transport ones answered from a kept sweep.
std::uint64_t GetKeptReachAnswerCount();
// Of the searches, the transport ones answered "no route" from the kept
// sweep of another unit of the country that could take every step this one
// could, from a start that sweep reached.
std::uint64_t GetLentReachAnswerCount();

// Builds the open list once at program start; FreePathHeap releases it.
void InitPathHeap();
void FreePathHeap();
CKVPathHeap* GetPathHeap();

// A sea crossing watched by an enemy fleet, or a winter crossing in
// winter. Never blocked without a unit.
bool IsCrossingBlocked(const AdjacencyRecord& adjacency, const CKVUnit* unit, const CProvince& from,
                       const CProvince& to);
// Days a unit needs for one step between adjacent provinces (30 when they
// are not adjacent or the unit has no speed).
std::int32_t GetMoveLegDays(const CProvince& from, const CProvince& to, const CKVUnit* unit);
// The units of the province include one at war with the country.
bool HasEnemyUnits(const CProvince& province, const CKVCountry* country);

// Map distance between two map points ÷ 100, the horizontal difference
// taken the short way round the seam.
float GetMapPointDistance(const Point& a, const Point& b);
// 0 for the same province, else the distance between the provinces'
// centres.
float GetProvinceDistance(const CProvince& a, const CProvince& b);
