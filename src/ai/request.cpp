#include "ai/request.h"

#include <cmath>
#include <vector>

#include "ai/build_plans.h"
#include "ai/build_unit_plans.h"
#include "ai/king.h"
#include "ai/plan.h"
#include "ai/plan_kinds.h"
#include "core/defines.h"
#include "country/country.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_income_terms.h"
#include "world/owner_area.h"

namespace {

double SquaredDistance(const CProvince* a, const CProvince* b) {
    if (a == nullptr || b == nullptr) return 0.0;
    const double dx = static_cast<double>(a->GetCenterPosition().x) - b->GetCenterPosition().x;
    const double dy = static_cast<double>(a->GetCenterPosition().y) - b->GetCenterPosition().y;
    return dx * dx + dy * dy;
}

// Two owner areas border each other.
bool AreAreasNeighbours(CKVOwnerArea* a, const CKVOwnerArea* b) {
    return a != nullptr && b != nullptr && a->GetNeighbourCount(b) > 0;
}

CProvince* UnitProvince(const CKVUnit* unit) {
    const std::int32_t at = unit->GetLocation();
    return at >= kFirstProvinceId && at <= kLastProvinceId ? GetProvince(at) : nullptr;
}

// The sea area of a fleet's location: the sea zone itself, or the one its
// port opens onto.
CKVOwnerArea* FleetSeaArea(const CKVUnit* fleet) {
    CProvince* at = UnitProvince(fleet);
    if (at == nullptr) return nullptr;
    if (at->IsSea()) return at->GetLandArea();
    const std::int32_t zone = at->GetPortSeaZone();
    CProvince* sea = zone >= kFirstProvinceId && zone <= kLastProvinceId ? GetProvince(zone) : nullptr;
    return sea != nullptr ? sea->GetLandArea() : nullptr;
}

void AskAgain(CAIAgent* source, std::int32_t kind, float amount) {
    CAIPlan* plan = source->AsPlan();
    CAIKing* king = plan != nullptr ? plan->GetKing() : nullptr;
    if (king == nullptr || !source->IsActive()) return;
    switch (kind) {
    case kRequestMoney: king->RequestMoney(plan, amount); break;
    case kRequestManpower: king->RequestManpower(plan, amount); break;
    case kRequestColonists: king->RequestColonists(plan, amount); break;
    case kRequestDiplomats: king->RequestDiplomats(plan, amount); break;
    case kRequestMerchants: king->RequestMerchants(plan, amount); break;
    default: break;
    }
}

struct Candidate {
    CKVUnit* unit;
    double score;
};

// For each position from the first, every later entry with a strictly lower
// score is swapped into it.
void ExchangeSort(std::vector<Candidate>& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (list[j].score < list[i].score) std::swap(list[i], list[j]);
}

constexpr std::size_t kCandidateLimit = 100;

// The country's units (none null) in their list's order, in a buffer kept
// between serves (only the candidate scan reads it, and nothing it calls
// serves).
std::vector<CKVUnit*>& CountryUnitsInOrder(CKVCountry& country) {
    thread_local std::vector<CKVUnit*> units;
    units.clear();
    country.units.ForEach([](CKVUnit* unit) {
        if (unit != nullptr) units.push_back(unit);
    });
    return units;
}

// A serve's scan reads each unit, then its holder: objects strewn over the
// heap. Asking for the units a few places ahead, and for the holders of
// nearer ones, lets those reads overlap. Hints only: nothing is changed.
void PrefetchScanAhead(const std::vector<CKVUnit*>& units, std::size_t i) {
    constexpr std::size_t kUnitsAhead = 8;
    constexpr std::size_t kHoldersAhead = 4;
    if (i + kUnitsAhead < units.size()) {
        const CKVUnit* unit = units[i + kUnitsAhead];
        __builtin_prefetch(unit);
        __builtin_prefetch(&unit->owningAgent);
    }
    if (i + kHoldersAhead < units.size())
        if (const CAIAgent* holder = units[i + kHoldersAhead]->owningAgent) __builtin_prefetch(holder);
}

// A serve's candidate list: a buffer kept between serves, or a list of its
// own for a serve that starts while another's list is in use (a plan that
// is handed a unit may serve again).
class ServeCandidates {
public:
    ServeCandidates() {
        if (!inUse_) {
            inUse_ = true;
            leased_ = true;
            list_ = &Kept();
            list_->clear();
        }
    }
    ~ServeCandidates() {
        if (leased_) inUse_ = false;
    }
    ServeCandidates(const ServeCandidates&) = delete;
    ServeCandidates& operator=(const ServeCandidates&) = delete;
    std::vector<Candidate>& operator*() { return *list_; }

private:
    static std::vector<Candidate>& Kept() {
        thread_local std::vector<Candidate> kept;
        return kept;
    }
    static thread_local bool inUse_;
    std::vector<Candidate> own_;
    std::vector<Candidate>* list_ = &own_;
    bool leased_ = false;
};
thread_local bool ServeCandidates::inUse_ = false;

}  // namespace

CAIRequest* CreateAIRequest(std::int32_t kind, CAIPlan* plan) {
    switch (kind) {
    case kRequestMoney: return new CAIMoneyRequest(plan);
    case kRequestManpower: return new CAIManPowerRequest(plan);
    case kRequestColonists: return new CAIColonistRequest(plan);
    case kRequestDiplomats: return new CAIDiplomatRequest(plan);
    case kRequestMerchants: return new CAIMerchantRequest(plan);
    case kRequestArmy: return new CAIArmyRequest(plan);
    case kRequestFleet: return new CAIFleetRequest(plan);
    case kRequestBarrack: return new CAIBarrackRequest(plan);
    case kRequestPort: return new CAIPortRequest(plan);
    default: return nullptr;
    }
}

void CAIValueRequest::ServeFrom(CAIAgent* source) {
    CAIPlan* plan = GetPlan();
    if (source == nullptr || plan == nullptr) return;
    const std::int32_t kind = GetKind();
    float n = GetAmount();
    const float pool = source->GetPool(kind);
    if (pool < n) n = pool;
    if (n <= 0.0f) return;
    SetAmount(GetAmount() - n);
    if (kind == kRequestMoney) {
        GiveMoneyToAgent(source, plan, n);
    } else {
        source->TakeFromPool(kind, n);
        plan->AddToPool(kind, n);
    }
    if (source->IsActive() && source->IsPlan()) AskAgain(source, kind, n);
}

namespace {

struct BarrackCandidate {
    CProvince* province;
    // The squared distance to the target.
    double distance;
};

// Whether the last area asked about borders the target's (a serve's
// candidates come area by area, and each answer walks a list).
struct NeighbourMemo {
    const CKVOwnerArea* area = nullptr;
    bool known = false;
    bool neighbour = false;
};

// The score of a barrack before its recruit limit's term: the distance,
// enemies in it, its area against the target's.
double BarrackBaseScore(const BarrackCandidate& c, const CKVCountry& country, CKVOwnerArea* targetArea,
                        NeighbourMemo& memo) {
    double score = c.distance;
    CProvince* p = c.province;
    if (p->HasEnemyUnits(country.GetIndex())) score += 250000.0;
    CKVOwnerArea* area = p->GetLandArea();
    if (area != targetArea) {
        if (!memo.known || memo.area != area) {
            memo.area = area;
            memo.known = true;
            memo.neighbour = targetArea == nullptr || AreAreasNeighbours(targetArea, area);
        }
        if (memo.neighbour)
            score += 40000.0;
        else
            score += 4000000.0;
    }
    return score;
}

// The barrack a request takes: of the source's provinces fit to recruit in,
// the first of the lowest score (the base score less 100 for each man it
// may recruit).
CProvince* BestBarrack(CList<CProvince*>& list, const CAIAgent* source, const CKVCountry& country,
                       const CProvince* target, CKVOwnerArea* targetArea) {
    thread_local std::vector<BarrackCandidate> candidates;
    candidates.clear();
    list.ForEach([&](CProvince* p) {
        if (p == nullptr || p->aiHolder != source) return;
        const std::int32_t id = p->GetID().id;
        const double distance = SquaredDistance(target, p);
        if (id < kFirstProvinceId || id > kLastProvinceId) return;
        if (p->GetOwner() != &country || p->GetController() != &country) return;
        const CKVCity* city = p->GetCity();
        if (city == nullptr || city->IsBesieged() || p->IsBesieged()) return;
        candidates.push_back({p, distance});
    });
    if (candidates.empty()) return nullptr;
    // Every candidate is the country's own and held by it: its terms of the
    // tax factor and of the revolt risk are read once for them all (nothing
    // here changes a country).
    const province_terms::CountryTermsScope terms;
    NeighbourMemo memo;
    const auto fullScore = [&](const BarrackCandidate& c, double base) {
        return base - 100.0 * c.province->GetRecruitLimit();
    };
    // The base score only adds to the distance, and the recruit limit is
    // never above the owner's whole manpower (a province raising nothing
    // counts 0): a province whose score could not beat one already known
    // is passed over without reading the rest. Without such a bound every
    // province is read in full.
    const float men = country.manpower;
    const bool bounded = men >= 0.0f && men < 1.0e15f;
    if (!bounded) {
        CProvince* best = nullptr;
        double bestScore = 0.0;
        for (const BarrackCandidate& c : candidates) {
            const double score = fullScore(c, BarrackBaseScore(c, country, targetArea, memo));
            if (best == nullptr || score < bestScore) {
                best = c.province;
                bestScore = score;
            }
        }
        return best;
    }
    const double most = 100.0 * static_cast<double>(static_cast<std::int64_t>(men));
    // A score to beat first: the nearest province's. Its recruit limit is
    // never below 0 here, so its score is at most its base score: any other
    // province whose lowest possible score is above that loses to it. The
    // few left (often none, and then the nearest is the barrack without
    // reading its limit) are weighed in full, in the list's order.
    std::size_t seed = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i)
        if (candidates[i].distance < candidates[seed].distance) seed = i;
    const double seedBase = BarrackBaseScore(candidates[seed], country, targetArea, memo);
    struct Rival {
        std::size_t index;
        double base;
        // The upper bound of its recruit limit (the seed's is not read).
        std::int32_t most;
    };
    thread_local std::vector<Rival> rivals;
    rivals.clear();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const BarrackCandidate& c = candidates[i];
        if (i == seed) {
            rivals.push_back({i, seedBase, 0});
            continue;
        }
        if (c.distance - most > seedBase) continue;
        const double base = BarrackBaseScore(c, country, targetArea, memo);
        if (base - most > seedBase) continue;
        // The recruit limit without the revolt risk's term is never below
        // the limit (nor above the manpower): a score from it is never above
        // the score.
        const std::int32_t bound = province_terms::RecruitLimitUpperBound(*c.province);
        if (base - 100.0 * bound > seedBase) continue;
        rivals.push_back({i, base, bound});
    }
    if (rivals.size() == 1) return candidates[seed].province;
    const double seedScore = fullScore(candidates[seed], seedBase);
    CProvince* best = nullptr;
    double bestScore = 0.0;
    for (const Rival& r : rivals) {
        double score = seedScore;
        if (r.index != seed) {
            const double lowest = r.base - 100.0 * r.most;
            if (lowest > seedScore || (best != nullptr && lowest >= bestScore)) continue;
            score = fullScore(candidates[r.index], r.base);
        }
        if (best == nullptr || score < bestScore) {
            best = candidates[r.index].province;
            bestScore = score;
        }
    }
    return best;
}

std::uint64_t g_provincesServed = 0;

// Barrack and port requests: the source's best province moves to the plan.
void ServeProvince(CAIBuildRequest& request, CAIAgent* source, bool port) {
    CAIPlan* plan = request.GetPlan();
    if (request.target == nullptr || source == nullptr || plan == nullptr) return;
    CList<CProvince*>* list = port ? source->GetPortProvinces() : source->GetBarrackProvinces();
    if (list == nullptr || list->IsEmpty()) return;
    CKVCountry* country = source->GetOwner();
    if (country == nullptr) return;
    CProvince* target = request.target;
    CKVOwnerArea* targetArea = target->GetLandArea();
    CProvince* best = nullptr;
    // Nothing in the province changes what an army of nobody costs: an
    // empty treasury rules every barrack out. (The recruitable men and
    // artillery a barrack is also asked for are never below 0: no
    // province fails on them.)
    if (!port && !country->CanAffordArmy(0, 0, 0)) return;
    if (port) {
        double bestScore = 0.0;
        list->ForEach([&](CProvince* p) {
            if (p == nullptr || p->aiHolder != source) return;
            const std::int32_t id = p->GetID().id;
            double score = SquaredDistance(target, p);
            if (!country->CanBuildFleet(id, 0, 0, 0)) return;
            if (p->HasEnemyUnits(country->GetIndex())) return;
            if (p->HasShipyard()) score -= 9000000.0;
            if (p->blockaded != 0) score += 9000000.0;
            if (targetArea != nullptr && p->GetLandArea() != targetArea) score += 1000000.0;
            if (best == nullptr || score < bestScore) {
                best = p;
                bestScore = score;
            }
        });
    } else {
        best = BestBarrack(*list, source, *country, target, targetArea);
    }
    if (best == nullptr) return;
    ++g_provincesServed;
    request.Clear();
    if (port)
        MovePortProvince(best, source, plan);
    else
        MoveBarrackProvince(best, source, plan);
    if (source->IsActive() && source->IsPlan()) {
        CAIPlan* giver = source->AsPlan();
        if (CAIKing* king = giver->GetKing()) {
            CProvince* own = giver->GetTargetProvince() >= kFirstProvinceId &&
                                     giver->GetTargetProvince() <= kLastProvinceId
                                 ? GetProvince(giver->GetTargetProvince())
                                 : nullptr;
            if (port)
                king->RequestPort(giver, own);
            else
                king->RequestBarrack(giver, own);
        }
    }
}

}  // namespace

std::uint64_t ProvincesServed() { return g_provincesServed; }

void CAIBarrackRequest::ServeFrom(CAIAgent* source) { ServeProvince(*this, source, false); }
void CAIPortRequest::ServeFrom(CAIAgent* source) { ServeProvince(*this, source, true); }

namespace {
struct ArmyServe {
    const CAIPlan* plan = nullptr;
    std::uint64_t mark = 0;
};
ArmyServe g_armyServe;

// The offers of one serve to its plan.
class ArmyServeScope {
public:
    explicit ArmyServeScope(const CAIPlan* plan) : saved_(g_armyServe.plan) {
        g_armyServe.plan = plan;
        ++g_armyServe.mark;
    }
    ~ArmyServeScope() {
        g_armyServe.plan = saved_;
        ++g_armyServe.mark;
    }
    ArmyServeScope(const ArmyServeScope&) = delete;
    ArmyServeScope& operator=(const ArmyServeScope&) = delete;

private:
    const CAIPlan* saved_;
};
}  // namespace

std::uint64_t ArmyServeMarkFor(const CAIPlan* plan) {
    return plan != nullptr && g_armyServe.plan == plan ? g_armyServe.mark : 0;
}

void CAIArmyRequest::ServeUnits(CAIAgent* source) {
    CAIPlan* plan = GetPlan();
    if (plan == nullptr || !plan->IsActive() || source == nullptr) return;
    CKVCountry* country = source->GetOwner();
    if (country == nullptr) return;
    // Without a target nothing is served, nor built.
    if (target == nullptr) return;
    if (!country->units.IsEmpty()) {
        const float requester = plan->GetRootPriority();
        const float c = requester - 1.0f;
        CKVOwnerArea* targetArea = target->GetLandArea();
        ServeCandidates candidateList;
        std::vector<Candidate>& candidates = *candidateList;
        const std::vector<CKVUnit*>& units = CountryUnitsInOrder(*country);
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (candidates.size() >= kCandidateLimit) break;
            PrefetchScanAhead(units, i);
            CKVUnit* unit = units[i];
            CAIAgent* holder = unit->owningAgent;
            if (holder == nullptr) {
                // Met without a holder: the king's now, handed out later.
                unit->owningAgent = source;
                continue;
            }
            if (holder == plan || unit->GetLocation() == 0 || unit->IsNavalUnit()) continue;
            if (!IsAvailableForOrders(unit)) continue;
            if (IsExplorationRequest() ? !unit->CanExplore() : unit->HasExplorerLeader()) continue;
            if (CAIPlan* holderPlan = holder->AsPlan()) {
                const float p = holderPlan->GetRootPriority();
                if (holderPlan->GetPlanType() == kPlanTransport && p > 0.1f * c) continue;
                if (!holderPlan->IsMilitaryPlan() || p > c) continue;
            }
            if (plan->UsesUnit(unit)) continue;
            CProvince* at = UnitProvince(unit);
            double score = SquaredDistance(target, at);
            CKVOwnerArea* unitArea = at != nullptr ? at->GetLandArea() : nullptr;
            if (targetArea != nullptr && unitArea != nullptr && targetArea != unitArea)
                score += AreAreasNeighbours(targetArea, unitArea) ? 250000.0 : 1000000.0;
            if (holder->IsPlan()) score += 10000.0;
            candidates.push_back({unit, score});
        }
        ExchangeSort(candidates);
        const ArmyServeScope serve(plan);
        for (const Candidate& candidate : candidates) {
            if (IsSatisfied() || GetPlan() == nullptr) break;
            CKVUnit* unit = candidate.unit;
            if (unit->removed != 0) continue;
            if (!plan->IsActive()) return;
            if (CAIPlan* holderPlan = unit->owningAgent != nullptr ? unit->owningAgent->AsPlan() : nullptr) {
                const float p = holderPlan->GetRootPriority();
                if (p > 0.8f * requester) continue;
                if (auto* siege = dynamic_cast<CKVSiegeCombat*>(unit->siege);
                    siege != nullptr && siege->kind == kCombatSiege) {
                    const bool weak = !siege->HasSiegeForce() && siege->GetDefender().GetSiegeTerm() >= 0.0f;
                    if (!weak) {
                        const CProvince* at = UnitProvince(unit);
                        const CKVCity* city = at != nullptr ? at->GetCity() : nullptr;
                        const double f = city != nullptr ? std::trunc(city->GetFortress().GetLevel()) : 0.0;
                        const double r = static_cast<double>(siege->GetAttacker().units.GetTotalSize()) -
                                         unit->GetTotalSize();
                        if (f * GetDefine(DEF_SIEGE_FORCE_SIZE) > r && p > 0.5f * requester) continue;
                    }
                }
            }
            const std::int32_t artillery = static_cast<std::int32_t>(std::ceil(unit->counts[0]));
            const std::int32_t cavalry = static_cast<std::int32_t>(std::ceil(unit->counts[1]));
            const std::int32_t infantry = static_cast<std::int32_t>(std::ceil(unit->counts[2]));
            if (plan->AddArmy(unit)) {
                infantryServed += infantry;
                cavalryServed += cavalry;
                artilleryServed += artillery;
                SetAmount(GetAmount() - country->GetArmyStrength(static_cast<float>(infantry),
                                                                 static_cast<float>(cavalry),
                                                                 static_cast<float>(artillery)));
                if (GetAmount() < 0.5f) Clear();
            }
        }
    }
    // The build step: a build-army plan under the requesting plan for
    // what is still missing.
    CAIKing* king = plan->GetKing();
    // The army limit, the dearest test, comes last.
    if (king == nullptr || GetPlan() != plan || !plan->IsActive() || IsSatisfied() || buildStarted != 0 ||
        IsExplorationRequest() || king->IsArmyAtLimit())
        return;
    buildStarted = 1;
    auto* build = new CAIBuildArmyPlan(king);
    build->SetParent(plan);
    build->Setup(GetAmount(), cavalryServed, artilleryServed, strengthFactor1, strengthFactor2, target);
    if (build->GetPriority() < 0.0f) {
        // Nothing to build for what is missing.
        delete build;
        return;
    }
    plan->AddChild(build);
    build->Start();
}

void CAIFleetRequest::ServeUnits(CAIAgent* source) {
    CAIPlan* plan = GetPlan();
    if (plan == nullptr || !plan->IsActive() || source == nullptr) return;
    CKVCountry* country = source->GetOwner();
    if (country == nullptr || country->units.IsEmpty() || target == nullptr) return;
    CKVOwnerArea* targetSea = target->IsSea() ? target->GetLandArea() : nullptr;
    if (targetSea != nullptr && !targetSea->IsSeaArea()) targetSea = nullptr;
    const float requester = plan->GetRootPriority();
    const float c = requester - 1.0f;
    ServeCandidates candidateList;
    std::vector<Candidate>& candidates = *candidateList;
    const std::vector<CKVUnit*>& units = CountryUnitsInOrder(*country);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (candidates.size() >= kCandidateLimit) break;
        PrefetchScanAhead(units, i);
        CKVUnit* unit = units[i];
        if (unit->owningAgent == nullptr) {
            unit->owningAgent = source;
            if (unit->IsNavalUnit())
                if (CKVUnitList* fleets = source->GetFleetList(); fleets != nullptr && !fleets->Contains(unit))
                    fleets->AddTail(unit);
        }
        CAIAgent* holder = unit->owningAgent;
        if (holder == plan || unit->IsLand() || !IsAvailableForOrders(unit)) continue;
        auto* fleet = unit->AsNavalUnit();
        if (fleet != nullptr && !fleet->cargo.IsEmpty()) continue;
        if (transportRoom == 0 && unit->GetStrength() < 0.1f) continue;
        if (IsExplorationRequest() ? !unit->CanExplore() : unit->HasExplorerLeader()) continue;
        CAIPlan* holderPlan = holder->AsPlan();
        if (holderPlan != nullptr && (!holderPlan->IsMilitaryPlan() || holderPlan->GetRootPriority() > c)) continue;
        if (unit->GetMonthlyAttrition() >= 0.9f) continue;
        if (plan->UsesUnit(unit)) continue;
        if (holderPlan != nullptr && holderPlan->GetPlanType() == kPlanTransport) continue;
        double score = SquaredDistance(target, UnitProvince(unit));
        CKVOwnerArea* sea = FleetSeaArea(unit);
        if (sea != targetSea) score += AreAreasNeighbours(targetSea, sea) ? 9000000.0 : 64000000.0;
        if (holderPlan != nullptr) score += 250000.0;
        candidates.push_back({unit, score});
    }
    ExchangeSort(candidates);
    for (const Candidate& candidate : candidates) {
        if (IsSatisfied() || GetPlan() == nullptr) break;
        CKVUnit* unit = candidate.unit;
        if (unit->removed != 0) continue;
        if (!plan->IsActive()) return;
        if (CAIPlan* holderPlan = unit->owningAgent != nullptr ? unit->owningAgent->AsPlan() : nullptr)
            if (holderPlan->GetRootPriority() > 0.8f * requester) continue;
        const float warships = std::ceil(unit->counts[0]);
        const float galleys = std::ceil(unit->counts[1]);
        const float transports = std::ceil(unit->counts[2]);
        if (!plan->AddFleet(unit)) continue;
        SetAmount(GetAmount() - country->GetFleetStrength(warships, galleys));
        if (GetAmount() < 0.9f) SetAmount(0.0f);
        const auto room = static_cast<std::int32_t>(std::trunc(GetDefine(DEF_WARSHIP_TPC)) * warships +
                                                    std::trunc(GetDefine(DEF_GALLEY_TPC)) * galleys +
                                                    std::trunc(GetDefine(DEF_TRANSPORT_TPC)) * transports);
        transportRoom = std::max(0, transportRoom - room);
    }
}
