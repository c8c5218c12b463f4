#include "world/path.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "country/country.h"
#include "country/province_access.h"
#include "military/unit.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/province_links.h"
#include "world/terrain.h"

namespace {
std::unique_ptr<CKVPathHeap> g_pathHeap;
std::uint64_t g_pathSearches = 0;
std::uint64_t g_goalSideNoRoutes = 0;
std::uint64_t g_approachNoRoutes = 0;

// ---- What the route search reads of the countries ----
bool CountriesAtWar(const CKVCountry* a, const CKVCountry* b) { return AreCountriesAtWar(a, b); }
bool IsWarAllyOrVassal(const CKVCountry* controller, const CKVCountry* country) {
    return controller != nullptr && country != nullptr && controller->IsWarAllyOrVassal(country->GetIndex());
}
bool MayEnterProvince(const CKVCountry* country, const CProvince& province) {
    return country == nullptr || ::MayEnterProvince(country, &province);
}
// ---- end of the rules read from elsewhere ----

const CKVCountry* UnitCountry(const CKVUnit* unit) { return unit != nullptr ? unit->owner : nullptr; }

// ---- What one route search asks again and again ----
// While a search runs nothing of the game changes (it writes only the
// provinces' scratch fields), so what it asks about its unit and a province
// has one answer for the whole search: a province is reached from each of
// its neighbours, and the unit's leave to enter it, the enemies in it and
// its controller's war are worked out once a search. Outside a search
// every question goes to the rules.
enum SearchQuestion : std::size_t {
    // About the unit and the province.
    kAskMayEnter,
    kAskHostiles,
    kAskEnemyUnits,
    kAskControllerAtWar,
    // About a crossing's water province: an enemy fleet watches it.
    kAskCrossingWatched,
    // About the province alone.
    kAskLand,
    kAskNaval,
    kAskLake,
    kAskSea,
    // Not a yes or no: the terrain's move cost, kept beside the answers.
    kAskMoveCost,
    kAskCount
};

// One record a province: the stamp of the search that last asked about it,
// which questions that search asked (a bit each) and their answers. Every
// question about one province reads the same few bytes.
struct MemoEntry {
    std::uint32_t stamp = 0;
    std::uint16_t asked = 0;
    std::uint16_t answers = 0;
    float moveCost = 0.0f;
};
static_assert(kAskCount <= 16, "one bit a question");

struct SearchMemo {
    const CKVUnit* unit = nullptr;
    bool active = false;
    std::int8_t explores = -1;
    std::uint32_t stamp = 0;
    std::vector<MemoEntry> entries;
};
SearchMemo g_memo;

// Opened by a route search for its unit: the answers of the searches
// before it are forgotten (a new stamp), and again when it closes.
class SearchScope {
public:
    explicit SearchScope(const CKVUnit* unit) : saved_(g_memo.unit), savedActive_(g_memo.active) {
        constexpr std::size_t kProvinces = static_cast<std::size_t>(kLastProvinceId) + 1;
        if (g_memo.entries.size() != kProvinces) g_memo.entries.assign(kProvinces, MemoEntry{});
        Renew();
        g_memo.unit = unit;
        g_memo.active = true;
        g_memo.explores = -1;
    }
    ~SearchScope() {
        Renew();
        g_memo.unit = saved_;
        g_memo.active = savedActive_;
        g_memo.explores = -1;
    }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;

private:
    static void Renew() {
        if (++g_memo.stamp == 0) {
            std::fill(g_memo.entries.begin(), g_memo.entries.end(), MemoEntry{});
            g_memo.stamp = 1;
        }
    }
    const CKVUnit* saved_;
    bool savedActive_;
};

// The province's memo record, emptied first when an earlier search wrote it.
[[gnu::always_inline]] inline MemoEntry& ThisSearchsEntry(std::int32_t id) {
    MemoEntry& entry = g_memo.entries[static_cast<std::size_t>(id)];
    if (entry.stamp != g_memo.stamp) {
        entry.stamp = g_memo.stamp;
        entry.asked = 0;
        entry.answers = 0;
    }
    return entry;
}

// The answer of `ask` for the province, from this search's memo when the
// search is the unit's.
template <typename Ask>
[[gnu::always_inline]] inline bool Remembered(SearchQuestion question, const CKVUnit* unit, const CProvince& province,
                                              Ask ask) {
    const std::int32_t id = province.GetId();
    const bool ofTheUnit = question < kAskLand;
    if (!g_memo.active || (ofTheUnit && unit != g_memo.unit) || id < 0 || id > kLastProvinceId) return ask();
    MemoEntry& entry = ThisSearchsEntry(id);
    const auto bit = static_cast<std::uint16_t>(1u << question);
    if ((entry.asked & bit) == 0) {
        entry.asked = static_cast<std::uint16_t>(entry.asked | bit);
        const bool answer = ask();
        // The record is this search's still (no search ran inside the
        // question): keep the answer.
        if (entry.stamp == g_memo.stamp) {
            if (answer) entry.answers = static_cast<std::uint16_t>(entry.answers | bit);
            else entry.answers = static_cast<std::uint16_t>(entry.answers & ~bit);
        }
        return answer;
    }
    return (entry.answers & bit) != 0;
}

// The unit may explore (its country, leaders and technology): asked once
// a search.
bool Explores(const CKVUnit* unit) {
    if (!g_memo.active || unit != g_memo.unit) return unit->CanExplore();
    if (g_memo.explores < 0) g_memo.explores = unit->CanExplore() ? 1 : 0;
    return g_memo.explores != 0;
}

std::int32_t TerrainType(const CProvince& province) { return GetTerrainRecord(province.GetTerrain()).type; }
[[gnu::always_inline]] inline bool IsLandTerrain(const CProvince& province) {
    return Remembered(kAskLand, nullptr, province, [&] { return TerrainType(province) == TerrainRecord::kLand; });
}
[[gnu::always_inline]] inline bool IsNavalTerrain(const CProvince& province) {
    return Remembered(kAskNaval, nullptr, province, [&] { return TerrainType(province) == TerrainRecord::kNaval; });
}
[[gnu::always_inline]] inline bool IsLakeProvince(const CProvince& province) {
    return Remembered(kAskLake, nullptr, province, [&] { return province.IsLake(); });
}
[[gnu::always_inline]] inline bool IsSeaProvince(const CProvince& province) {
    return Remembered(kAskSea, nullptr, province, [&] { return province.IsSea(); });
}
// The move cost of the province's terrain, looked up once a search.
[[gnu::always_inline]] inline float TerrainMoveCost(const CProvince& province) {
    const std::int32_t id = province.GetId();
    if (!g_memo.active || id < 0 || id > kLastProvinceId) return GetTerrainRecord(province.GetTerrain()).move_cost;
    MemoEntry& entry = ThisSearchsEntry(id);
    constexpr auto bit = static_cast<std::uint16_t>(1u << kAskMoveCost);
    if ((entry.asked & bit) == 0) {
        entry.asked = static_cast<std::uint16_t>(entry.asked | bit);
        entry.moveCost = GetTerrainRecord(province.GetTerrain()).move_cost;
    }
    return entry.moveCost;
}
// ---- end of the search's memo ----

// The unit's country has discovered the province. Without a unit or a
// country the discovery tests are skipped: everything counts as discovered.
bool DiscoveredByUnit(const CKVUnit* unit, const CProvince& province) {
    const CKVCountry* country = UnitCountry(unit);
    return country == nullptr || province.IsKnownTo(country->GetIndex());
}

[[gnu::always_inline]] inline bool EnemyUnitsIn(const CProvince& province, const CKVUnit* unit) {
    return Remembered(kAskEnemyUnits, unit, province,
                      [&] { return HasEnemyUnits(province, UnitCountry(unit)); });
}

[[gnu::always_inline]] inline bool HasHostiles(const CProvince& province, const CKVUnit* unit) {
    return Remembered(kAskHostiles, unit, province,
                      [&] { return HasEnemyUnits(province, UnitCountry(unit)) || province.GetNatives() > 0; });
}

[[gnu::always_inline]] inline bool ControllerAtWar(const CProvince& province, const CKVUnit* unit) {
    return Remembered(kAskControllerAtWar, unit, province, [&] {
        const CKVCountry* country = UnitCountry(unit);
        return country != nullptr && province.GetController() != nullptr &&
               CountriesAtWar(province.GetController(), country);
    });
}

[[gnu::always_inline]] inline bool UnitMayEnter(const CKVUnit* unit, const CProvince& province) {
    return Remembered(kAskMayEnter, unit, province,
                      [&] { return unit != nullptr && unit->CanEnterProvince(province.GetId()); });
}

// Saturating float-to-int truncation toward zero.
std::int32_t TruncateDays(float value) {
    if (!(value == value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool InMovementPenaltyRegion(const CProvince& province) {
    CKVGeographyDB* db = GetGeographyDB();
    if (db == nullptr || !db->IsValidRegion(province.GetRegion())) return false;
    const RegionRecord* region = db->GetRegion(province.GetRegion());
    return region != nullptr && region->movement_penalty;
}
// CanStep without its first test (no step back to the predecessor): what
// does not depend on the route the search is building.
// Its first part depends on the province stepped into alone.
[[gnu::always_inline]] inline bool MayStepInto(const CKVUnit* unit, const CProvince& neighbour) {
    if (neighbour.GetId() == 0) return false;
    return DiscoveredByUnit(unit, neighbour) || Explores(unit) || neighbour.GetOwner() != nullptr;
}
[[gnu::always_inline]] inline bool MayStep(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                                           const AdjacencyRecord& adjacency) {
    if (!MayStepInto(unit, neighbour)) return false;
    return !IsCrossingBlocked(adjacency, unit, current, neighbour);
}

// What the land kinds ask of a province other than the goal after CanStep.
[[gnu::always_inline]] inline bool LandMayPass(const CKVUnit* unit, const CProvince& neighbour) {
    if (!IsLandTerrain(neighbour)) return false;
    return !DiscoveredByUnit(unit, neighbour) || UnitMayEnter(unit, neighbour);
}
[[gnu::always_inline]] inline bool SafeLandMayPass(const CKVUnit* unit, const CProvince& neighbour) {
    if (!LandMayPass(unit, neighbour)) return false;
    if (unit != nullptr && unit->IsTrespassing()) return true;
    return !HasHostiles(neighbour, unit);
}

// What a transport route asks of a province other than the goal after
// CanStep and the lake test, but for the rule that an army put ashore from
// the sea stays ashore (the one rule that depends on the route so far).
[[gnu::always_inline]] inline bool TransportMayPass(const CKVUnit* unit, const CProvince& neighbour) {
    if (!DiscoveredByUnit(unit, neighbour)) {
        if (!IsLandTerrain(neighbour)) return false;
        if (!Explores(unit) && neighbour.GetOwner() == nullptr) return false;
    }
    if (!UnitMayEnter(unit, neighbour)) return false;
    return !HasHostiles(neighbour, unit);
}
}  // namespace

bool HasEnemyUnits(const CProvince& province, const CKVCountry* country) {
    return country != nullptr && province.HasEnemyUnits(country->GetIndex());
}

void InitPathHeap() {
    if (!g_pathHeap) g_pathHeap = std::make_unique<CKVPathHeap>();
}
void FreePathHeap() { g_pathHeap.reset(); }
CKVPathHeap* GetPathHeap() { return g_pathHeap.get(); }

// ---- The common rules ----

bool CKVPath::CanStart(const CKVUnit*, const CProvince& start, const CProvince& goal) const {
    return start.GetId() != goal.GetId() && start.GetId() != 0 && goal.GetId() != 0;
}

bool CKVPath::CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                       const CProvince& neighbour, const AdjacencyRecord& adjacency) const {
    return CanStep(unit, goal, current, neighbour, adjacency);
}

bool CKVPath::IsGoal(const CKVUnit*, const CProvince& goal, const CProvince& current) const {
    return current.GetId() == goal.GetId();
}

float CKVPath::StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                        const AdjacencyRecord& adjacency) const {
    return TerrainStepCost(unit, current, neighbour, adjacency);
}

float CKVPath::Heuristic(const CKVUnit*, const CProvince& province, const CProvince& goal) const {
    return CommonHeuristic(province, goal);
}

void CKVPath::Visit(CProvince&) const {}

bool CKVPath::CanStep(const CKVUnit* unit, const CProvince&, const CProvince& current, const CProvince& neighbour,
                      const AdjacencyRecord& adjacency) {
    if (current.path_parent == &neighbour) return false;
    return MayStep(unit, current, neighbour, adjacency);
}

float CKVPath::TerrainStepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                               const AdjacencyRecord& adjacency) {
    float c = TerrainMoveCost(neighbour);
    if (c <= 0.00001f) c = 1.0f;
    if (adjacency.kind == 1) c += 0.5f;
    else if (adjacency.kind == 2 || adjacency.kind == 3) c += 1.0f;
    if (current.IsWinter()) c += 0.5f;
    if (neighbour.IsWinter()) c += 0.5f;
    if (!DiscoveredByUnit(unit, neighbour))
        c *= unit->GetLeaderMoveFactor();
    return c;
}

float CKVPath::CommonHeuristic(const CProvince& province, const CProvince& goal) {
    const Point from = province.GetArmyPosition();
    const Point to = goal.GetArmyPosition();
    std::int32_t x = from.x;
    if (to.x - x > kPathHalfMapWidth) x += kPathMapWidth;
    else if (x - to.x > kPathHalfMapWidth) x -= kPathMapWidth;
    const float dx = static_cast<float>(x - to.x);
    const float dy = static_cast<float>(from.y - to.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    return IsLandTerrain(province) ? d * 0.012f : d * 0.002f;
}

void CKVPath::ResetScratch(CProvince& start) {
    // Every touched province hangs off the start through reached neighbours;
    // clearing a province before walking on keeps each visited once.
    static thread_local std::vector<CProvince*> stack;
    stack.clear();
    start.ClearPathScratch();
    stack.push_back(&start);
    while (!stack.empty()) {
        CProvince* province = stack.back();
        stack.pop_back();
        for (std::int32_t i = 0; i < province->GetAdjacencyTotal(); ++i) {
            CProvince* neighbour = GetProvince(province->GetNeighbour(i));
            if (neighbour == nullptr || !neighbour->IsPathReached()) continue;
            neighbour->ClearPathScratch();
            stack.push_back(neighbour);
        }
    }
}

namespace {
// The provinces whose scratch the running search wrote, in order, so that
// its end clears just those instead of walking the reached area again.
struct SearchTrail {
    std::vector<CProvince*> touched;
    bool running = false;
    // A search once left scratch behind that the walk from its start did not
    // reach (a province whose estimate came out at zero): from then on every
    // search ends with the walk, which may meet and clear it.
    bool leftovers = false;
};
SearchTrail g_trail;

// Clears what the search from the start wrote: exactly what
// CKVPath::ResetScratch(start) clears. The walk clears the start and every
// reached province reached through reached ones; every province the
// search wrote hangs off the start by its predecessors, so when each of
// them counts as reached (and nothing older is left), the walk would clear
// them and only them.
void ClearTrail(CProvince& start, bool trail) {
    if (!trail) {
        CKVPath::ResetScratch(start);
        return;
    }
    bool plain = !g_trail.leftovers;
    for (CProvince* province : g_trail.touched)
        if (province != &start && !province->IsPathReached()) plain = false;
    if (plain) {
        for (CProvince* province : g_trail.touched) province->ClearPathScratch();
    } else {
        CKVPath::ResetScratch(start);
        for (CProvince* province : g_trail.touched)
            if (province->path_parent != nullptr || province->path_f != 0.0f || province->path_g != 0.0f ||
                province->path_open != 0 || province->path_by_sea != 0)
                g_trail.leftovers = true;
    }
    g_trail.touched.clear();
    g_trail.running = false;
}
}  // namespace

bool CKVPath::CanStepTo(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const {
    if (!CanStart(unit, start, goal)) return false;
    for (std::int32_t i = 0; i < start.GetAdjacencyTotal(); ++i) {
        const AdjacencyRecord& record = start.GetAdjacency(i);
        if (record.neighbour == goal.GetId() && CanEnter(unit, goal, start, goal, record)) return true;
    }
    return false;
}

std::uint64_t GetPathSearchCount() { return g_pathSearches; }
std::uint64_t GetGoalSideNoRouteCount() { return g_goalSideNoRoutes; }
std::uint64_t GetApproachNoRouteCount() { return g_approachNoRoutes; }

namespace {
// ---- The quick no-route answer ----
// A search that finds no route has worked through every province it could
// reach, at the price of the open list, the costs and the estimates. For
// the land and transport kinds the provinces a search may enter, but for
// the goal, depend neither on the goal nor on the costs, only on the step
// taken into them (and for a transport route on whether it has been at sea,
// a rule that only forbids): a plain sweep from the start under these
// rules, without that rule, reaches every province the search could reach.
// When no province of the sweep may step into the goal, the search would
// find no route, and it is not run.
template <class Kind>
struct SweepRules {
    static constexpr bool kUsed = false;
    // A route of the kind crosses land alone (a land approach may answer).
    static constexpr bool kLandOnly = false;
};
// MayEnter: may the sweep enter a province other than the goal, but for
// the crossing (what depends on the province alone, so that a province
// refused once is refused from every side); MayEnterGoal: the same for the
// goal. A step then also needs its crossing open.
template <>
struct SweepRules<CKVLandPath> {
    static constexpr bool kUsed = true;
    static constexpr bool kLandOnly = true;
    static bool MayEnter(const CKVUnit* unit, const CProvince& neighbour) {
        return MayStepInto(unit, neighbour) && LandMayPass(unit, neighbour);
    }
    static bool MayEnterGoal(const CKVUnit* unit, const CProvince& goal) { return MayStepInto(unit, goal); }
};
template <>
struct SweepRules<CKVSafeLandPath> : SweepRules<CKVLandPath> {
    static bool MayEnter(const CKVUnit* unit, const CProvince& neighbour) {
        return MayStepInto(unit, neighbour) && SafeLandMayPass(unit, neighbour);
    }
};
template <>
struct SweepRules<CKVTransportPath> {
    static constexpr bool kUsed = true;
    static constexpr bool kLandOnly = false;
    static bool MayEnter(const CKVUnit* unit, const CProvince& neighbour) {
        return MayStepInto(unit, neighbour) && !IsLakeProvince(neighbour) && TransportMayPass(unit, neighbour);
    }
    static bool MayEnterGoal(const CKVUnit* unit, const CProvince& goal) {
        return MayStepInto(unit, goal) && !IsLakeProvince(goal);
    }
};

struct Sweep {
    std::vector<std::uint32_t> marks;
    std::uint32_t stamp = 0;
    std::vector<const CProvince*> queue;
    bool running = false;
    // The goal-side walk's own marks and queue.
    std::vector<std::uint32_t> backMarks;
    std::uint32_t backStamp = 0;
    std::vector<const CProvince*> backQueue;
};
Sweep g_sweep;

// A unit's sweep from its start with no goal: the provinces it reached
// (the start among them) and whether it met a step it could not judge (into
// an undiscovered province without the leader's floor), after which every
// goal's answer is "unsure" and the search runs.
struct KeptReach {
    // The unit as the sweep saw it: every field of it a sweep reads.
    const CKVUnit* unit = nullptr;
    CKVID id;
    const CKVCountry* owner = nullptr;
    std::int32_t location = 0;
    std::int32_t start = -1;
    float counts[3] = {0.0f, 0.0f, 0.0f};
    const void* firstLeader = nullptr;
    std::int32_t leaderCount = 0;
    std::uint8_t trespassing = 0;
    enum class State : std::uint8_t { kAskedOnce, kSwept, kNotKept };
    State state = State::kAskedOnce;
    bool unsure = false;
    // What else of the unit its sweep's steps read, taken when it swept: its
    // size against the fortresses, whether it explores, whether it is a
    // fleet and the owner of the land it stands in.
    std::int32_t size = 0;
    bool explores = false;
    bool naval = false;
    const CKVCountry* hereOwner = nullptr;
    // The least size above the unit's from which a province the sweep
    // refused might have let it in (the most int32 when none might): every
    // size below it is let into the same provinces.
    std::int32_t sizeLimit = std::numeric_limits<std::int32_t>::max();
    // A bit a province id.
    std::vector<std::uint64_t> reached;

    bool IsReached(std::int32_t id) const {
        return (reached[static_cast<std::size_t>(id) / 64] >> (static_cast<std::size_t>(id) % 64) & 1u) != 0;
    }
    void Reach(std::int32_t id) {
        reached[static_cast<std::size_t>(id) / 64] |= std::uint64_t{1} << (static_cast<std::size_t>(id) % 64);
    }
};

struct KeptReaches {
    std::int32_t depth = 0;
    // The entries in use (the vector keeps the others' memory for the next
    // scope).
    std::size_t used = 0;
    std::vector<KeptReach> entries;
    std::uint64_t answers = 0;
    // Of the answers, those read from another unit's sweep.
    std::uint64_t lent = 0;
};
KeptReaches g_keptReach;

// A new stamp for a walk over one mark a province: stamps go up by two, as
// a walk marks with its stamp and the one above; the marks are cleared when
// the stamps wrap.
std::uint32_t NextStamp(std::vector<std::uint32_t>& marks, std::uint32_t& stamp) {
    if (marks.size() != static_cast<std::size_t>(kProvinceArraySize))
        marks.assign(static_cast<std::size_t>(kProvinceArraySize), 0);
    stamp += 2;
    if (stamp < 2) {
        std::fill(marks.begin(), marks.end(), 0);
        stamp = 2;
    }
    return stamp;
}
// Set for good once a search gave a province it reached an f of 0 (its
// scratch may then outlive the search, and a search not run would leave
// the provinces otherwise than one run).
bool g_scratchMayStay = false;
// The province array the two flags above speak of: a new one (the next
// game) has every province's scratch clear, and a search that leaves
// scratch behind sets them again.
std::uint64_t g_scratchArray = 0;
void ForgetScratchOfEarlierArrays() {
    const std::uint64_t array = GetProvinceArrayGeneration();
    if (array == g_scratchArray || g_trail.running || g_sweep.running) return;
    g_scratchArray = array;
    g_scratchMayStay = false;
    g_trail.leftovers = false;
}

}  // namespace

CKVTransportReachScope::CKVTransportReachScope() { ++g_keptReach.depth; }

CKVTransportReachScope::~CKVTransportReachScope() {
    if (--g_keptReach.depth == 0) g_keptReach.used = 0;
}

std::uint64_t GetKeptReachAnswerCount() { return g_keptReach.answers; }
std::uint64_t GetLentReachAnswerCount() { return g_keptReach.lent; }

bool SearchesLeaveNoScratch() {
    ForgetScratchOfEarlierArrays();
    return !g_scratchMayStay && !g_trail.leftovers && !g_trail.running && !g_sweep.running;
}

namespace {
// The least terrain cost of a step into a discovered province (a step
// into an undiscovered one is scaled by the leader); every kind's step
// costs at least two thirds of it.
float LeastDiscoveredStepCost() {
    float least = 1.0f;
    const std::int32_t count = GetTerrainCount();
    for (std::int32_t i = -1; i < count; ++i) {
        float c = GetTerrainRecord(i).move_cost;
        if (c != c) return 0.0f;
        if (c <= 0.00001f) c = 1.0f;
        least = std::min(least, c);
    }
    return least / 1.5f;
}

enum class SweepAnswer { kMayReach, kNoRoute, kUnsure };

// ---- The goal's side ----
// An inland goal is often fenced by land the unit may not enter: the sweep
// from the start then works through all it may reach (for an army that may
// take ship, much of the world) only to find no province that steps into
// the goal. Walked from the goal's side instead, over the records that name
// a province as neighbour (GetLinksInto), the walk meets the provinces from
// which the goal can be reached: a province leads toward the goal when the
// sweep could have entered it (MayEnter, which depends on the province
// alone) or it is the start, and its crossing into the next one is open.
// A walk that ends without meeting the start proves that the sweep from the
// start reaches no province stepping into the goal: the sweep's answer is
// then kNoRoute, provided it could not have been kUnsure, which needs a
// step into an undiscovered province without the leader's floor (the walk
// runs only when the floor holds). A walk that meets the start proves that
// the sweep would reach the goal. The two walks take turns, a province
// each, and the first to end answers: the smaller side is walked (twice
// over at most) instead of the start's. Province ids are the array's
// indices (CreateProvinceArray; the map reader keeps them so), so a record
// naming the goal's id is exactly a step into the goal.
template <class Kind>
class GoalSideWalk {
public:
    GoalSideWalk(const CKVUnit* unit, const CProvince& start, const CProvince& goal, CProvince* provinces)
        : unit_(unit), start_(start), provinces_(provinces), queue_(g_sweep.backQueue) {
        stamp_ = NextStamp(g_sweep.backMarks, g_sweep.backStamp);
        queue_.clear();
        const std::int32_t goalId = goal.GetId();
        if (goalId <= 0 || goalId >= kProvinceArraySize || provinces + goalId != &goal) {
            answer_ = SweepAnswer::kUnsure;
        } else if (!SweepRules<Kind>::MayEnterGoal(unit, goal)) {
            answer_ = SweepAnswer::kNoRoute;
        } else {
            queue_.push_back(&goal);
            g_sweep.backMarks[static_cast<std::size_t>(goalId)] = stamp_;
        }
    }
    // Walks on from one more province; true once the walk has its answer.
    bool Step() {
        if (answer_.has_value()) return true;
        if (next_ >= queue_.size()) {
            answer_ = SweepAnswer::kNoRoute;
            return true;
        }
        // Marks: `stamp_` leads toward the goal, `stamp_ + 1` refused.
        const std::uint32_t refused = stamp_ + 1;
        const CProvince& toward = *queue_[next_++];
        for (const AdjacencyLink& link : GetLinksInto(toward.GetId())) {
            std::uint32_t& mark = g_sweep.backMarks[static_cast<std::size_t>(link.from)];
            if (mark == stamp_ || mark == refused) continue;
            const CProvince& from = provinces_[link.from];
            // The link's copy of the record's crossing: the province's own
            // records are not read.
            const AdjacencyRecord record{toward.GetId(), link.kind, link.through};
            if (&from == &start_) {
                if (IsCrossingBlocked(record, unit_, from, toward)) continue;
                answer_ = SweepAnswer::kMayReach;
                return true;
            }
            if (!SweepRules<Kind>::MayEnter(unit_, from)) {
                mark = refused;
                continue;
            }
            if (IsCrossingBlocked(record, unit_, from, toward)) continue;
            mark = stamp_;
            queue_.push_back(&from);
        }
        return false;
    }
    SweepAnswer Answer() const { return answer_.value_or(SweepAnswer::kUnsure); }

private:
    const CKVUnit* unit_;
    const CProvince& start_;
    CProvince* provinces_;
    std::vector<const CProvince*>& queue_;
    std::uint32_t stamp_ = 0;
    std::size_t next_ = 0;
    std::optional<SweepAnswer> answer_;
};

// ---- Kept transport sweeps (CKVTransportReachScope) ----

bool FloatsSame(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameUnitAsKept(const KeptReach& kept, const CKVUnit& unit, std::int32_t startId) {
    const auto* first = unit.leaders.GetHead();
    return kept.id == unit.GetID() && kept.owner == unit.owner && kept.location == unit.location &&
           kept.start == startId && FloatsSame(kept.counts[0], unit.counts[0]) &&
           FloatsSame(kept.counts[1], unit.counts[1]) && FloatsSame(kept.counts[2], unit.counts[2]) &&
           kept.firstLeader == first && kept.leaderCount == unit.leaders.GetCount() &&
           kept.trespassing == unit.trespassing;
}

void KeepUnit(KeptReach& kept, const CKVUnit& unit, std::int32_t startId) {
    kept.unit = &unit;
    kept.id = unit.GetID();
    kept.owner = unit.owner;
    kept.location = unit.location;
    kept.start = startId;
    for (int i = 0; i < 3; ++i) kept.counts[i] = unit.counts[i];
    kept.firstLeader = unit.leaders.GetHead();
    kept.leaderCount = unit.leaders.GetCount();
    kept.trespassing = unit.trespassing;
    kept.state = KeptReach::State::kAskedOnce;
    kept.unsure = false;
}

// The owner of the land a unit stands in (it may move on inside that
// owner's land where it may not otherwise enter).
const CKVCountry* OwnerOfUnitsLand(const CKVUnit& unit) {
    const std::int32_t at = unit.location;
    const CProvince* here = at >= 1 && at <= kLastProvinceId ? GetProvince(at) : nullptr;
    return here != nullptr ? here->GetOwner() : nullptr;
}

// The unit's record while a scope is open: a new one (or one renewed
// because the unit or its start changed) is only noted, and its search
// sweeps as without a scope, so a unit asked about once costs no more
// than before.
KeptReach* KeptReachOf(const CKVUnit& unit, std::int32_t startId) {
    for (std::size_t i = 0; i < g_keptReach.used; ++i) {
        KeptReach& kept = g_keptReach.entries[i];
        if (kept.unit != &unit) continue;
        if (!SameUnitAsKept(kept, unit, startId)) {
            KeepUnit(kept, unit, startId);
            return nullptr;
        }
        return &kept;
    }
    if (g_keptReach.used == g_keptReach.entries.size()) g_keptReach.entries.emplace_back();
    KeepUnit(g_keptReach.entries[g_keptReach.used++], unit, startId);
    return nullptr;
}

// Sweeps from the start under the transport kind's rules without a goal,
// into the record: the provinces reached are the ones a sweep toward any
// goal reaches, with the goal too when it may be entered as any other
// province. False when the sweep may not be kept (a search ran inside a
// question, or searches may leave scratch behind).
template <class LeaderFloor>
bool SweepEveryReach(const CKVUnit* unit, const CProvince& start, CProvince* provinces, LeaderFloor& leaderKeepsFloor,
                     KeptReach& kept) {
    kept.reached.assign((static_cast<std::size_t>(kProvinceArraySize) + 63) / 64, 0);
    kept.unsure = false;
    kept.size = unit->GetTotalSize();
    kept.explores = unit->CanExplore();
    kept.naval = unit->IsNavalUnit();
    kept.hereOwner = OwnerOfUnitsLand(*unit);
    kept.sizeLimit = std::numeric_limits<std::int32_t>::max();
    if (!DiscoveredByUnit(unit, start) && !leaderKeepsFloor()) {
        kept.unsure = true;
        return true;
    }
    const std::uint32_t stamp = NextStamp(g_sweep.marks, g_sweep.stamp);
    const std::uint32_t refused = stamp + 1;
    const std::uint64_t searches = g_pathSearches;
    g_sweep.running = true;
    std::vector<const CProvince*>& queue = g_sweep.queue;
    queue.clear();
    queue.push_back(&start);
    g_sweep.marks[static_cast<std::size_t>(start.GetId())] = stamp;
    kept.Reach(start.GetId());
    for (std::size_t next = 0; next < queue.size() && !kept.unsure; ++next) {
        const CProvince* current = queue[next];
        for (const AdjacencyRecord& record : GetRecordsOutOf(static_cast<std::int32_t>(current - provinces))) {
            const std::int32_t id = record.neighbour;
            if (id < 0 || id >= kProvinceArraySize) continue;
            std::uint32_t& mark = g_sweep.marks[static_cast<std::size_t>(id)];
            if (mark == stamp || mark == refused) continue;
            const CProvince& neighbour = provinces[id];
            if (!SweepRules<CKVTransportPath>::MayEnter(unit, neighbour)) {
                mark = refused;
                const std::int32_t from = unit->GetEntrySizeThreshold(id);
                if (from > kept.size) kept.sizeLimit = std::min(kept.sizeLimit, from);
                continue;
            }
            if (IsCrossingBlocked(record, unit, *current, neighbour)) continue;
            if (!DiscoveredByUnit(unit, neighbour) && !leaderKeepsFloor()) {
                kept.unsure = true;
                break;
            }
            mark = stamp;
            kept.Reach(id);
            queue.push_back(&neighbour);
        }
    }
    g_sweep.running = false;
    return g_pathSearches == searches && !g_scratchMayStay;
}

// The sweep's answer toward the goal from the kept provinces: the goal is
// reached when it may be entered as a goal and a crossing into it from a
// reached province is open. (A goal the goal-less sweep entered was entered
// from a province reached without it, so the provinces reached without
// entering the goal answer alike.)
SweepAnswer ReachAnswer(const KeptReach& kept, const CKVUnit* unit, const CProvince& goal, CProvince* provinces) {
    if (kept.unsure) return SweepAnswer::kUnsure;
    if (!SweepRules<CKVTransportPath>::MayEnterGoal(unit, goal)) return SweepAnswer::kNoRoute;
    const std::int32_t goalId = goal.GetId();
    for (const AdjacencyLink& link : GetLinksInto(goalId)) {
        if (link.from < 0 || link.from >= kProvinceArraySize || !kept.IsReached(link.from)) continue;
        const AdjacencyRecord record{goalId, link.kind, link.through};
        if (!IsCrossingBlocked(record, unit, provinces[link.from], goal)) return SweepAnswer::kMayReach;
    }
    return SweepAnswer::kNoRoute;
}

SweepAnswer KeptReachAnswer(const KeptReach& kept, const CKVUnit* unit, const CProvince& goal, CProvince* provinces) {
    ++g_keptReach.answers;
    return ReachAnswer(kept, unit, goal, provinces);
}

// Another unit's kept sweep rules a route out: a sweep of the same
// country's that reached this unit's start, made for a unit that stood in
// the same owner's land, explored as this one does and trespassed alike,
// and was no smaller or was smaller than it by less than any province the
// sweep refused asked for. Every step this unit may take that one could
// take too (a larger unit enters every fortress a smaller one does; the
// rest of a step depends on the country and the province; and a province
// that let that one in lets in a larger one, and one that refused it
// refuses every size below what it asks for), so from a start that one
// reached this unit reaches nothing that one did not: a goal out of that
// one's reach is out of this one's. The unit's own sweep could not have
// ended unsure (the caller holds its leader's floor), so its search, were
// it run, would find nothing and leave nothing behind.
bool AnotherReachRulesOut(const CKVUnit& unit, std::int32_t startId, const CProvince& goal, CProvince* provinces) {
    if (unit.owner == nullptr) return false;
    bool profiled = false;
    std::int32_t size = 0;
    bool explores = false;
    bool naval = false;
    const CKVCountry* hereOwner = nullptr;
    for (std::size_t i = 0; i < g_keptReach.used; ++i) {
        const KeptReach& other = g_keptReach.entries[i];
        if (other.state != KeptReach::State::kSwept || other.unsure || other.owner != unit.owner ||
            other.trespassing != unit.trespassing || !other.IsReached(startId))
            continue;
        if (!profiled) {
            profiled = true;
            size = unit.GetTotalSize();
            explores = unit.CanExplore();
            naval = unit.IsNavalUnit();
            hereOwner = OwnerOfUnitsLand(unit);
        }
        if ((other.size < size && size >= other.sizeLimit) || other.explores != explores || other.naval != naval || other.hereOwner != hereOwner)
            continue;
        if (ReachAnswer(other, &unit, goal, provinces) == SweepAnswer::kNoRoute) {
            ++g_keptReach.lent;
            return true;
        }
    }
    return false;
}

// kNoRoute only when the search from the start to the goal finds no route
// and leaves every province's scratch as it found it.
template <class Kind>
SweepAnswer SweepFor(const CKVUnit* unit, const CProvince& start, const CProvince& goal, CProvince* provinces,
                     const CKVLandApproach* approach) {
    if (provinces == nullptr || g_sweep.running || g_scratchMayStay || g_trail.running || g_trail.leftovers)
        return SweepAnswer::kUnsure;
    const std::int32_t startId = start.GetId();
    if (startId < 0 || startId >= kProvinceArraySize || provinces + startId != &start) return SweepAnswer::kUnsure;
    // Every step of the search then costs more than the least f a reached
    // province shows.
    const float leastStep = LeastDiscoveredStepCost();
    if (!(leastStep > 0.001f)) return SweepAnswer::kUnsure;
    // A step into an undiscovered province costs what the unit's leader
    // makes of it. The leader is asked only when the unit has one at most
    // (choosing among several reorders them) and only when the search
    // would step into such a province.
    std::int8_t leaderFloor = -1;
    const auto leaderKeepsFloor = [&]() {
        if (leaderFloor < 0) {
            leaderFloor = 0;
            const auto* first = unit != nullptr ? unit->leaders.GetHead() : nullptr;
            if (unit != nullptr && (first == nullptr || first->next == nullptr)) {
                const float factor = unit->GetLeaderMoveFactor();
                if (factor > 0.0f && leastStep * std::min(1.0f, factor) > 0.001f) leaderFloor = 1;
            }
        }
        return leaderFloor != 0;
    };
    if constexpr (std::is_same_v<Kind, CKVTransportPath>) {
        const std::int32_t goalId = goal.GetId();
        if (g_keptReach.depth > 0 && unit != nullptr && goalId > 0 && goalId < kProvinceArraySize &&
            provinces + goalId == &goal) {
            KeptReach* kept = KeptReachOf(*unit, startId);
            // Before the unit's own sweep: another's may answer already.
            if ((kept == nullptr || kept->state == KeptReach::State::kAskedOnce) && leaderKeepsFloor() &&
                AnotherReachRulesOut(*unit, startId, goal, provinces))
                return SweepAnswer::kNoRoute;
            if (kept != nullptr) {
                if (kept->state == KeptReach::State::kAskedOnce)
                    kept->state = SweepEveryReach(unit, start, provinces, leaderKeepsFloor, *kept)
                                      ? KeptReach::State::kSwept
                                      : KeptReach::State::kNotKept;
                if (kept->state == KeptReach::State::kSwept) return KeptReachAnswer(*kept, unit, goal, provinces);
            }
        }
    }
    if (!DiscoveredByUnit(unit, start) && !leaderKeepsFloor()) return SweepAnswer::kUnsure;
    // A start the goal's land approach shuts out: the sweep would reach no
    // province stepping into the goal (every province it enters is land
    // with a crossing open from where it came), and with the leader's floor
    // it could not end unsure.
    if constexpr (SweepRules<Kind>::kLandOnly) {
        if (approach != nullptr && unit != nullptr && leaderKeepsFloor() && approach->ShutsOut(unit, start, goal)) {
            ++g_approachNoRoutes;
            return SweepAnswer::kNoRoute;
        }
    }
    const std::uint32_t stamp = NextStamp(g_sweep.marks, g_sweep.stamp);
    const std::uint64_t searches = g_pathSearches;
    const std::int32_t goalId = goal.GetId();
    g_sweep.running = true;
    // The goal's side is walked only where the sweep cannot end unsure:
    // without a unit every province counts as discovered.
    std::optional<GoalSideWalk<Kind>> goalSide;
    if (unit == nullptr || leaderKeepsFloor()) goalSide.emplace(unit, start, goal, provinces);
    // Marks: `stamp` reached, `stamp + 1` refused (stamps go up by two).
    const std::uint32_t refused = stamp + 1;
    std::int8_t goalOpen = -1;
    // A record naming the goal's id leads into the goal when the goal sits
    // at its id in the array (ids are the array's indices): the step is
    // then told by the record alone, without reading the neighbour's own
    // id, which for a neighbour already marked is all the sweep would read
    // of it.
    const bool goalAtItsId = goalId >= 0 && goalId < kProvinceArraySize && provinces + goalId == &goal;
    // Breadth first: a goal that can be reached is met near the start.
    std::vector<const CProvince*>& queue = g_sweep.queue;
    queue.clear();
    queue.push_back(&start);
    g_sweep.marks[static_cast<std::size_t>(startId)] = stamp;
    SweepAnswer answer = SweepAnswer::kNoRoute;
    bool answeredByGoalSide = false;
    for (std::size_t next = 0; next < queue.size() && answer == SweepAnswer::kNoRoute; ++next) {
        if (goalSide.has_value() && goalSide->Step()) {
            if (goalSide->Answer() != SweepAnswer::kUnsure) {
                answer = goalSide->Answer();
                answeredByGoalSide = true;
                break;
            }
            goalSide.reset();
        }
        const CProvince* current = queue[next];
        // Every province queued is an entry of the array (the start is
        // checked above, the others are taken from it): its records come
        // from the table of every province's records, in its own order.
        for (const AdjacencyRecord& record : GetRecordsOutOf(static_cast<std::int32_t>(current - provinces))) {
            const std::int32_t id = record.neighbour;
            if (id < 0 || id >= kProvinceArraySize) continue;
            const CProvince& neighbour = provinces[id];
            if (goalAtItsId ? id == goalId : neighbour.GetId() == goalId) {
                if (goalOpen < 0) goalOpen = SweepRules<Kind>::MayEnterGoal(unit, neighbour) ? 1 : 0;
                if (goalOpen != 0 && !IsCrossingBlocked(record, unit, *current, neighbour)) {
                    answer = SweepAnswer::kMayReach;
                    break;
                }
                continue;
            }
            std::uint32_t& mark = g_sweep.marks[static_cast<std::size_t>(id)];
            if (mark == stamp || mark == refused) continue;
            if (!SweepRules<Kind>::MayEnter(unit, neighbour)) {
                mark = refused;
                continue;
            }
            if (IsCrossingBlocked(record, unit, *current, neighbour)) continue;
            if (!DiscoveredByUnit(unit, neighbour) && !leaderKeepsFloor()) {
                answer = SweepAnswer::kUnsure;
                break;
            }
            mark = stamp;
            queue.push_back(&neighbour);
        }
    }
    g_sweep.running = false;
    // A search run inside a question: the sweep's marks and the scratch
    // may be another's.
    if (g_pathSearches != searches || g_scratchMayStay) return SweepAnswer::kUnsure;
    if (answeredByGoalSide && answer == SweepAnswer::kNoRoute) ++g_goalSideNoRoutes;
    return answer;
}

// What the search asks its kind. A search whose path is exactly one of the
// kinds below calls that kind's rules directly (the compiler can inline
// them into the loop); any other path class is asked through its virtual
// functions.
template <class Kind, bool kExact>
struct KindRules {
    using KindType = Kind;
    static constexpr bool kSweep = kExact && SweepRules<Kind>::kUsed;
    static const Kind& As(const CKVPath& path) { return static_cast<const Kind&>(path); }
    static bool CanEnter(const CKVPath& path, const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                         const CProvince& neighbour, const AdjacencyRecord& adjacency) {
        if constexpr (kExact) return As(path).Kind::CanEnter(unit, goal, current, neighbour, adjacency);
        else return path.CanEnter(unit, goal, current, neighbour, adjacency);
    }
    static bool IsGoal(const CKVPath& path, const CKVUnit* unit, const CProvince& goal, const CProvince& current) {
        if constexpr (kExact) return As(path).Kind::IsGoal(unit, goal, current);
        else return path.IsGoal(unit, goal, current);
    }
    static float StepCost(const CKVPath& path, const CKVUnit* unit, const CProvince& current,
                          const CProvince& neighbour, const AdjacencyRecord& adjacency) {
        if constexpr (kExact) return As(path).Kind::StepCost(unit, current, neighbour, adjacency);
        else return path.StepCost(unit, current, neighbour, adjacency);
    }
    static float Heuristic(const CKVPath& path, const CKVUnit* unit, const CProvince& province,
                           const CProvince& goal) {
        if constexpr (kExact) return As(path).Kind::Heuristic(unit, province, goal);
        else return path.Heuristic(unit, province, goal);
    }
    static void Visit(const CKVPath& path, CProvince& province) {
        if constexpr (kExact) As(path).Kind::Visit(province);
        else path.Visit(province);
    }
};

// The A* search proper, once CanStart has let it run; the route goes into
// `route`.
template <class Rules>
bool SearchRoute(CKVPath& route, const CKVUnit* unit, CProvince& start, CProvince& goal) {
    const SearchScope memo(unit);
    InitPathHeap();
    ForgetScratchOfEarlierArrays();
    CKVPathHeap& heap = *g_pathHeap;
    heap.SetCount(0);
    // The province array, for the neighbours' lookups (GetProvince's rule:
    // null outside the array).
    CProvince* const provinces = GetProvince(0);
    const auto lookup = [provinces](std::int32_t id) -> CProvince* {
        return provinces != nullptr && id >= 0 && id < kProvinceArraySize ? provinces + id : nullptr;
    };
    if constexpr (Rules::kSweep) {
        if (SweepFor<typename Rules::KindType>(unit, start, goal, provinces, route.approach) == SweepAnswer::kNoRoute)
            return false;
    }
    // One search at a time keeps a trail of what it wrote.
    const bool trail = !g_trail.running;
    if (trail) {
        g_trail.running = true;
        g_trail.touched.clear();
        g_trail.touched.reserve(static_cast<std::size_t>(kProvinceArraySize));
        g_trail.touched.push_back(&start);
    }

    start.path_parent = nullptr;
    Rules::Visit(route, start);
    start.path_g = 0.0f;
    start.path_f = Rules::Heuristic(route, unit, start, goal);
    heap.PushBy(&start, CKVPathHeap::ByF{});
    start.path_open = 1;

    while (!heap.IsEmpty()) {
        CProvince* current = heap.PopMinBy(CKVPathHeap::ByF{});
        current->path_open = 0;
        if (Rules::IsGoal(route, unit, goal, *current)) {
            for (CProvince* p = current; p != nullptr && p->path_parent != nullptr; p = p->path_parent)
                route.AddHead(p);
            ClearTrail(start, trail);
            heap.SetCount(0);
            return true;
        }
        const std::int32_t total = current->GetAdjacencyTotal();
        for (std::int32_t i = 0; i < total; ++i) {
            const AdjacencyRecord& record = current->GetAdjacency(i);
            CProvince* neighbour = lookup(record.neighbour);
            if (neighbour == nullptr) continue;
            if (!Rules::CanEnter(route, unit, goal, *current, *neighbour, record)) continue;
            const float cost = current->path_g + Rules::StepCost(route, unit, *current, *neighbour, record);
            const bool reached = neighbour->IsPathReached();
            if (reached && !(cost < neighbour->path_g)) continue;
            if (trail && !reached) g_trail.touched.push_back(neighbour);
            neighbour->path_parent = current;
            Rules::Visit(route, *neighbour);
            neighbour->path_g = cost;
            neighbour->path_f = cost + Rules::Heuristic(route, unit, *neighbour, goal);
            if (!neighbour->IsPathReached()) g_scratchMayStay = true;
            if (neighbour->path_open == 0 && heap.PushBy(neighbour, CKVPathHeap::ByF{})) neighbour->path_open = 1;
        }
    }
    ClearTrail(start, trail);
    heap.SetCount(0);
    return false;
}

template <class Kind>
bool SearchAs(CKVPath& route, const CKVUnit* unit, CProvince& start, CProvince& goal) {
    return SearchRoute<KindRules<Kind, true>>(route, unit, start, goal);
}
}  // namespace

bool CKVPath::FindPath(const CKVUnit* unit, CProvince& start, CProvince& goal) {
    ++g_pathSearches;
    RemoveAll();
    if (!CanStart(unit, start, goal)) return false;
    const std::type_info& type = typeid(*this);
    if (type == typeid(CKVTransportPath)) return SearchAs<CKVTransportPath>(*this, unit, start, goal);
    if (type == typeid(CKVLandPath)) return SearchAs<CKVLandPath>(*this, unit, start, goal);
    if (type == typeid(CKVSafeLandPath)) return SearchAs<CKVSafeLandPath>(*this, unit, start, goal);
    if (type == typeid(CKVNavalPath)) return SearchAs<CKVNavalPath>(*this, unit, start, goal);
    if (type == typeid(CKVSafeNavalPath)) return SearchAs<CKVSafeNavalPath>(*this, unit, start, goal);
    if (type == typeid(CKVSweptNavalPath)) return SearchAs<CKVSweptNavalPath>(*this, unit, start, goal);
    return SearchRoute<KindRules<CKVPath, false>>(*this, unit, start, goal);
}

// ---- A goal's land approach ----

void CKVLandApproach::Mark(const CKVUnit& unit, const CProvince& goal) {
    goal_ = -1;
    size_ = 0;
    country_ = unit.owner;
    CProvince* const provinces = GetProvince(0);
    const std::int32_t goalId = goal.GetId();
    if (provinces == nullptr || goalId <= 0 || goalId >= kProvinceArraySize || provinces + goalId != &goal) return;
    stamp_ = NextStamp(marks_, stamp_);
    queue_.clear();
    queue_.push_back(&goal);
    marks_[static_cast<std::size_t>(goalId)] = stamp_;
    for (std::size_t next = 0; next < queue_.size(); ++next) {
        const CProvince& toward = *queue_[next];
        for (const AdjacencyLink& link : GetLinksInto(toward.GetId())) {
            if (link.from <= 0 || link.from >= kProvinceArraySize) continue;
            std::uint32_t& mark = marks_[static_cast<std::size_t>(link.from)];
            if (mark == stamp_) continue;
            const CProvince& from = provinces[link.from];
            // A province other than the goal is entered only when it is land
            // (id 0 is never entered).
            if (from.GetId() == 0 || !IsLandTerrain(from)) continue;
            const AdjacencyRecord record{toward.GetId(), link.kind, link.through};
            if (IsCrossingBlocked(record, &unit, from, toward)) continue;
            mark = stamp_;
            queue_.push_back(&from);
        }
    }
    size_ = static_cast<std::int32_t>(queue_.size());
    goal_ = goalId;
}

bool CKVLandApproach::IsFor(const CKVCountry* country, const CProvince& goal) const {
    return goal_ > 0 && goal_ == goal.GetId() && country_ == country;
}

bool CKVLandApproach::IsMarked(std::int32_t id) const {
    return id >= 0 && static_cast<std::size_t>(id) < marks_.size() && marks_[static_cast<std::size_t>(id)] == stamp_;
}

bool CKVLandApproach::ShutsOut(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const {
    if (unit == nullptr || unit->owner == nullptr || !IsFor(unit->owner, goal)) return false;
    CProvince* const provinces = GetProvince(0);
    const std::int32_t startId = start.GetId();
    if (provinces == nullptr || startId <= 0 || startId >= kProvinceArraySize || provinces + startId != &start)
        return false;
    if (IsMarked(startId)) return false;
    for (const AdjacencyRecord& record : GetRecordsOutOf(startId)) {
        const std::int32_t id = record.neighbour;
        if (id < 0 || id >= kProvinceArraySize || !IsMarked(id)) continue;
        if (!IsCrossingBlocked(record, unit, start, provinces[id])) return false;
    }
    return true;
}

// ---- Crossings and leg days ----

namespace {
// A sea crossing's water holds an enemy fleet that is not retreating.
[[gnu::noinline]] bool IsStraitWatched(const AdjacencyRecord& adjacency, const CKVUnit* unit) {
    const CProvince* through = GetProvince(adjacency.through);
    if (through == nullptr || through->units == nullptr) return false;
    return Remembered(kAskCrossingWatched, unit, *through, [&] {
        bool blocked = false;
        through->units->ForEach([&](CKVUnit* other) {
            if (blocked || other == nullptr || !other->IsNavalUnit()) return;
            if (CountriesAtWar(other->owner, unit->owner) && !other->IsRetreating() && other->GetStrength() > 0.0f)
                blocked = true;
        });
        return blocked;
    });
}
}  // namespace

bool IsCrossingBlocked(const AdjacencyRecord& adjacency, const CKVUnit* unit, const CProvince& from,
                       const CProvince& to) {
    if (unit == nullptr) return false;
    if (adjacency.kind == 2) return IsStraitWatched(adjacency, unit);
    if (adjacency.kind == 4) return from.IsWinter() || to.IsWinter();
    return false;
}

std::int32_t GetMoveLegDays(const CProvince& from, const CProvince& to, const CKVUnit* unit) {
    constexpr std::int32_t kNoRoute = 30;
    if (unit == nullptr || !(unit->GetSpeed() > 0.0f)) return kNoRoute;
    const AdjacencyRecord* record = nullptr;
    for (std::int32_t i = 0; i < from.GetAdjacencyTotal(); ++i) {
        if (from.GetNeighbour(i) == to.GetId()) {
            record = &from.GetAdjacency(i);
            break;
        }
    }
    if (record == nullptr) return kNoRoute;
    const float speed = unit->GetSpeed();
    if (unit->IsNavalUnit() && IsNavalTerrain(from) != IsNavalTerrain(to)) return TruncateDays(15.0f / speed);

    float c = GetTerrainRecord(to.GetTerrain()).move_cost;
    if (c <= 0.0001f) c = 1.0f;
    c += to.GetSizeModifier();
    if (record->kind == 1) c += 0.5f;
    else if (record->kind == 2 || record->kind == 3) c += 1.0f;
    if (InMovementPenaltyRegion(to) || to.GetClimate() == CProvince::kArctic) c *= 2.0f;
    if (!DiscoveredByUnit(unit, to)) c *= unit->GetLeaderMoveFactor();
    if (unit->IsLand() && IsLandTerrain(from) != IsLandTerrain(to)) {
        // A besieged port helps nobody aboard or ashore.
        if (from.HasPort()) {
            const CKVCity* city = from.GetCity();
            if (IsWarAllyOrVassal(from.GetController(), unit->owner) && (city == nullptr || !city->IsBesieged()))
                c *= 0.5f;
        } else if (to.HasPort()) {
            if (IsWarAllyOrVassal(to.GetController(), unit->owner) && !to.IsBesieged()) c *= 0.5f;
        }
    }
    return TruncateDays(c * 30.0f / speed);
}

// ---- The kinds ----

bool CKVLandPath::CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const {
    if (!CKVPath::CanStart(unit, start, goal)) return false;
    if (goal.IsShore()) return true;
    if (!IsLandTerrain(goal)) return false;
    return !DiscoveredByUnit(unit, goal) || UnitMayEnter(unit, goal);
}

bool CKVLandPath::CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                           const CProvince& neighbour, const AdjacencyRecord& adjacency) const {
    if (!CanStep(unit, goal, current, neighbour, adjacency)) return false;
    if (neighbour.GetId() == goal.GetId()) return true;
    return LandMayPass(unit, neighbour);
}

float CKVLandPath::StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                            const AdjacencyRecord& adjacency) const {
    const float c = TerrainStepCost(unit, current, neighbour, adjacency);
    return HasHostiles(neighbour, unit) ? c + 3.0f : c;
}

bool CKVSafeLandPath::CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                               const CProvince& neighbour, const AdjacencyRecord& adjacency) const {
    if (!CanStep(unit, goal, current, neighbour, adjacency)) return false;
    if (neighbour.GetId() == goal.GetId()) return true;
    return SafeLandMayPass(unit, neighbour);
}

bool CKVNavalPath::CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const {
    return CKVPath::CanStart(unit, start, goal) && UnitMayEnter(unit, goal);
}

bool CKVNavalPath::CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                            const CProvince& neighbour, const AdjacencyRecord& adjacency) const {
    if (!CanStep(unit, goal, current, neighbour, adjacency)) return false;
    if (current.HasPort() && neighbour.HasPort()) return false;
    if (IsNavalTerrain(current) && IsNavalTerrain(neighbour)) return true;
    if (current.HasPort() && current.GetPortSeaZone() == neighbour.GetId()) return true;
    return UnitMayEnter(unit, neighbour) && neighbour.HasPort() && neighbour.GetPortSeaZone() == current.GetId();
}

float CKVNavalPath::StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                             const AdjacencyRecord& adjacency) const {
    const float c = TerrainStepCost(unit, current, neighbour, adjacency);
    if (EnemyUnitsIn(neighbour, unit)) return c + 3.0f;
    return neighbour.IsShore() ? c : c + 1.0f;
}

void CKVSweptNavalPath::MarkReachable(const CKVUnit* unit, const CProvince& start,
                                       std::vector<std::uint8_t>& reached) const {
    reached.assign(static_cast<std::size_t>(kLastProvinceId) + 1, 0);
    if (start.GetId() <= 0 || start.GetId() > kLastProvinceId) return;
    std::vector<const CProvince*> stack{&start};
    reached[static_cast<std::size_t>(start.GetId())] = 1;
    while (!stack.empty()) {
        const CProvince* current = stack.back();
        stack.pop_back();
        for (std::int32_t i = 0; i < current->GetAdjacencyTotal(); ++i) {
            const AdjacencyRecord& record = current->GetAdjacency(i);
            const CProvince* neighbour = GetProvince(record.neighbour);
            if (neighbour == nullptr || neighbour->GetId() <= 0 || neighbour->GetId() > kLastProvinceId) continue;
            std::uint8_t& mark = reached[static_cast<std::size_t>(neighbour->GetId())];
            if (mark != 0 || !CanEnter(unit, start, *current, *neighbour, record)) continue;
            mark = 1;
            stack.push_back(neighbour);
        }
    }
}

bool CKVSweptNavalPath::CanReach(const CKVUnit* unit, const CProvince& start, const CProvince& goal,
                                 const std::vector<std::uint8_t>& reached) const {
    const std::int32_t id = goal.GetId();
    if (id <= 0 || static_cast<std::size_t>(id) >= reached.size()) return false;
    return CanStart(unit, start, goal) && reached[static_cast<std::size_t>(id)] != 0;
}

bool CKVSafeNavalPath::CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                                const CProvince& neighbour, const AdjacencyRecord& adjacency) const {
    if (!CKVNavalPath::CanEnter(unit, goal, current, neighbour, adjacency)) return false;
    if (neighbour.GetId() == goal.GetId()) return true;
    return !EnemyUnitsIn(neighbour, unit);
}

bool CKVTransportPath::CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const {
    if (!CKVPath::CanStart(unit, start, goal)) return false;
    if (!IsLandTerrain(goal)) return false;
    if (!DiscoveredByUnit(unit, goal) && !unit->CanExplore() && goal.GetOwner() == nullptr)
        return false;
    return MayEnterProvince(UnitCountry(unit), goal);
}

bool CKVTransportPath::CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                                const CProvince& neighbour, const AdjacencyRecord& adjacency) const {
    if (!CanStep(unit, goal, current, neighbour, adjacency)) return false;
    if (IsLakeProvince(neighbour)) return false;
    if (neighbour.GetId() == goal.GetId()) return true;
    if (current.path_by_sea != 0 && IsLandTerrain(current) && IsSeaProvince(neighbour)) return false;
    return TransportMayPass(unit, neighbour);
}

float CKVTransportPath::StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                                 const AdjacencyRecord& adjacency) const {
    const float c = TerrainStepCost(unit, current, neighbour, adjacency);
    if (IsNavalTerrain(neighbour)) return c / 1.5f;
    return ControllerAtWar(neighbour, unit) ? c * 3.0f : c;
}

float CKVTransportPath::Heuristic(const CKVUnit* unit, const CProvince& province, const CProvince& goal) const {
    const float h = CommonHeuristic(province, goal);
    if (province.path_by_sea == 0 && IsLandTerrain(province))
        return ControllerAtWar(province, unit) ? h * 5.0f : h / 10.0f;
    return IsNavalTerrain(province) ? h / 1.5f : h;
}

void CKVTransportPath::Visit(CProvince& province) const {
    const bool bySea = IsSeaProvince(province) || (province.path_parent != nullptr && province.path_parent->path_by_sea != 0);
    province.path_by_sea = bySea ? 1 : 0;
}

bool CKVMecenatPath::CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const {
    return CKVPath::CanStart(unit, start, goal) && goal.IsKnownTo(country);
}

bool CKVMecenatPath::CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                              const CProvince& neighbour, const AdjacencyRecord& adjacency) const {
    return CanStep(unit, goal, current, neighbour, adjacency) && neighbour.IsKnownTo(country);
}

float CKVMecenatPath::StepCost(const CKVUnit* unit, const CProvince& current, const CProvince& neighbour,
                               const AdjacencyRecord& adjacency) const {
    const float c = TerrainStepCost(unit, current, neighbour, adjacency);
    return IsLandTerrain(neighbour) || IsLandTerrain(current) ? c * 10.0f : c;
}

namespace {
bool OwnedByAnother(const CProvince& province, std::int32_t country) {
    return IsLandTerrain(province) && province.GetOwner() != nullptr && province.GetOwner()->GetIndex() != country;
}
}  // namespace

bool CKVColonizePath::CanStart(const CKVUnit* unit, const CProvince& start, const CProvince& goal) const {
    return CKVMecenatPath::CanStart(unit, start, goal) && !OwnedByAnother(goal, country);
}

bool CKVColonizePath::CanEnter(const CKVUnit* unit, const CProvince& goal, const CProvince& current,
                               const CProvince& neighbour, const AdjacencyRecord& adjacency) const {
    if (!CanStep(unit, goal, current, neighbour, adjacency)) return false;
    if (OwnedByAnother(goal, country)) return false;
    return neighbour.IsKnownTo(country);
}

float GetMapPointDistance(const Point& a, const Point& b) {
    std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    if (dx < 0) dx = -dx;
    if (dx > kPathHalfMapWidth) dx = kPathMapWidth - dx;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) + dy * dy) / 100.0);
}

float GetProvinceDistance(const CProvince& a, const CProvince& b) {
    if (a.GetId() == b.GetId()) return 0.0f;
    return GetMapPointDistance(a.GetCenterPosition(), b.GetCenterPosition());
}
