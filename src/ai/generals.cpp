#include "ai/generals.h"

#include <algorithm>
#include <deque>

#include "ai/ai_tick.h"
#include "ai/attack_plans.h"
#include "ai/defend_plans.h"
#include "ai/king.h"
#include "ai/king_ministers.h"
#include "ai/unit_orders.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_income_terms.h"
#include "world/owner_area.h"
#include "world/province_terms.h"

namespace {

// Notification kinds every minister hears: peace made, war entered, a
// province's owner changed.
constexpr std::int32_t kMinisterKinds[] = {18, 19, 22};
// A general also hears of armies placed, control changes, rebel armies
// raised and sieges.
constexpr std::int32_t kGeneralKinds[] = {0, 21, 27, 26};

// Revolts that gave a general a plan since the game was built.
std::int32_t g_revoltsAnswered = 0;

CProvince* GeneralsProvinceAt(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId && HasProvinceArray() ? GetProvince(id) : nullptr;
}

std::int64_t SquaredDistance(const CProvince& a, const CProvince& b) {
    const Point p = a.GetCenterPosition();
    const Point q = b.GetCenterPosition();
    const std::int64_t dx = static_cast<std::int64_t>(p.x) - q.x;
    const std::int64_t dy = static_cast<std::int64_t>(p.y) - q.y;
    return dx * dx + dy * dy;
}

std::vector<CProvince*> ProvincesOf(const CKVOwnerArea* area) {
    std::vector<CProvince*> out;
    if (area == nullptr) return out;
    out.reserve(static_cast<std::size_t>(area->GetProvinceCount()));
    area->GetProvinces().ForEach([&](CProvince* p) {
        if (p != nullptr) out.push_back(p);
    });
    return out;
}

// Memory is asked for ahead of the walks below, which otherwise wait for
// each province, settlement and unit in turn; a prefetch changes nothing
// the walks read.
inline void PrefetchForGeneral(const void* address) {
    if (address != nullptr) __builtin_prefetch(address);
}

// The lines a province's yearly income and standing as a base read: its
// settlement, goods and trading-post fields (each pointer's load brings the
// province's line with it) and what they point at.
void PrefetchBaseChoiceReads(const CProvince* p) {
    if (p == nullptr) return;
    PrefetchForGeneral(p->GetCity());
    PrefetchForGeneral(p->GetGoods());
    PrefetchForGeneral(p->GetTradingPost());
    PrefetchForGeneral(p->GetOwner());
    PrefetchForGeneral(p->units);
}

// The base choice's walk over an area's list, at a node: the list node
// three ahead, the province lines two ahead (found in nodes already asked
// for) and what the next province's pointers point at (read from lines
// asked for one province earlier), so that no read waits on the one before.
template <typename Node>
void PrefetchBaseChoiceWalk(const Node* node) {
    const Node* next = node->next;
    if (next == nullptr) return;
    if (const Node* second = next->next) {
        PrefetchForGeneral(second->next);
        if (second->item != nullptr) second->item->PrefetchIncomeLines();
    }
    PrefetchBaseChoiceReads(next->item);
}

// A scan's unit walks (whether a province holds enemy units) read a
// province's list, its first node and that node's unit, each found in the
// one before: the list is asked for three provinces ahead, the node two
// and the unit's owner one, so each is found in a line already on its way.
void PrefetchScanUnitWalk(const std::vector<CProvince*>& provinces, std::size_t i) {
    const std::size_t n = provinces.size();
    if (i + 3 < n && provinces[i + 3] != nullptr) PrefetchForGeneral(provinces[i + 3]->units);
    if (i + 2 < n && provinces[i + 2] != nullptr && provinces[i + 2]->units != nullptr)
        PrefetchForGeneral(provinces[i + 2]->units->GetHead());
    if (i + 1 < n && provinces[i + 1] != nullptr && provinces[i + 1]->units != nullptr)
        if (const auto* node = provinces[i + 1]->units->GetHead(); node != nullptr && node->item != nullptr)
            PrefetchForGeneral(&node->item->owner);
}

bool IsLandAreaEntry(const CKVNeighborArea* entry) {
    return entry != nullptr && entry->area != nullptr && entry->area->IsLandArea();
}

}  // namespace

std::int32_t ComputePlanLimit(std::int32_t provinces, std::int32_t neighbourAreas, float maxManpower) {
    std::int32_t n = 4 + provinces / 3 + neighbourAreas;
    const float quarter = maxManpower / 4.0f;
    if (static_cast<float>(n) > quarter) n = static_cast<std::int32_t>(quarter);
    return std::clamp(n, 4, 16);
}

bool NeedsReconquest(std::int32_t lost, std::int32_t provinces, bool atWar) {
    if (provinces <= 0) return false;
    return static_cast<float>(lost) / static_cast<float>(provinces) > 0.25f || (lost > 0 && !atWar);
}

bool IsHostileCountry(const CKVCountry* country, const CKVCountry* other) {
    if (country == nullptr || other == nullptr || country == other) return false;
    if (province_terms::IsHostileReserved(country->GetIndex()) || province_terms::IsHostileReserved(other->GetIndex())) return true;
    return other->HasWarBit(country->GetIndex());
}

CAIGeneral* FindGeneralOfArea(CAIKing* king, const CKVOwnerArea* area) {
    if (king == nullptr || area == nullptr) return nullptr;
    CAIGeneral* found = nullptr;
    king->Generals().ForEach([&](CAIAgent* agent) {
        auto* general = AsGeneral(agent);
        if (found == nullptr && general != nullptr && general->GetArea() == area) found = general;
    });
    return found;
}

CAIGeneralPlan::~CAIGeneralPlan() {
    // A minister deleted after its probes (teardown) must not delete them
    // again.
    if (auto* minister = dynamic_cast<CAIMilitaryMinister*>(GetParent())) minister->ForgetPlan(this);
}

// ---- The minister ----------------------------------------------------------------------

CAIMilitaryMinister::CAIMilitaryMinister(CAIKing* king)
    : CAIMinister(king != nullptr ? king->GetOwner() : nullptr, king), king_(king) {}

CAIMilitaryMinister::~CAIMilitaryMinister() {
    DeleteTemplates();
    DropCandidates();
}

void CAIMilitaryMinister::DropCandidates() {
    for (CAIGeneralPlan*& candidate : candidates_) {
        CAIGeneralPlan* plan = candidate;
        candidate = nullptr;
        delete plan;
    }
    candidateCount_ = 0;
}

void CAIMilitaryMinister::ForgetPlan(const CAIGeneralPlan* plan) {
    for (CAIGeneralPlan*& slot : templates_)
        if (slot == plan) slot = nullptr;
    for (CAIGeneralPlan*& slot : candidates_)
        if (slot == plan) slot = nullptr;
}

void CAIMilitaryMinister::MakeTemplate(std::int32_t index, CAIGeneralPlan* plan) {
    if (index < 0 || index >= kTemplateCount) {
        delete plan;
        return;
    }
    delete templates_[index];
    templates_[index] = plan;
    if (plan != nullptr) plan->SetParent(this);
}

void CAIMilitaryMinister::DeleteTemplates() {
    for (CAIGeneralPlan*& slot : templates_) {
        CAIGeneralPlan* plan = slot;
        slot = nullptr;
        delete plan;
    }
}

void CAIMilitaryMinister::ReplaceTemplate(std::int32_t index) {
    CAIGeneralPlan* used = templates_[index];
    templates_[index] = nullptr;
    if (used != nullptr) MakeTemplate(index, used->Clone(king_));
}

void CAIMilitaryMinister::Init(CKVOwnerArea* area) {
    area_ = area;
    const CKVCountry* country = GetOwner();
    const std::int32_t provinces = area != nullptr ? area->GetProvinceCount() : 0;
    const std::int32_t neighbours = area != nullptr ? area->GetNeighbourList().GetCount() : 0;
    planLimit_ = ComputePlanLimit(provinces, neighbours, country != nullptr ? country->manpower : 0.0f);
    ChooseBase();
    SetActiveFlag(true);
    ScheduleAITick(this, GetAIDelay(5, 10), 1);
    for (std::int32_t kind : kMinisterKinds) Subscribe(kind);
}

void CAIMilitaryMinister::Stop() {
    for (std::int32_t kind : kMinisterKinds) Unsubscribe(kind);
    CAIAgent::Stop();
}

void CAIMilitaryMinister::OnTick(std::int32_t value) {
    if (value == 0) {
        commitPending_ = 0;
        if (candidateCount_ > 0) CommitCandidates();
        return;
    }
    if (value != 1) return;
    ReleaseAllUnits();
    const CKVCountry* country = GetOwner();
    const CProvince* capital = country != nullptr ? country->GetCapitalProvince() : nullptr;
    const bool capitalArea = capital != nullptr && area_ != nullptr && capital->GetLandArea() == area_;
    const std::int32_t span = capitalArea ? 10 : 14;
    const std::int32_t mil = country != nullptr ? std::clamp(country->GetMonarchMIL(), 0, 9) : 0;
    ScheduleAITick(this, GetAIDelay(span - mil, span), 1);
}

void CAIMilitaryMinister::OnChildFinished(CAIAgent* child) {
    CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr;
    const std::int32_t type = plan != nullptr ? plan->GetPlanType() : -1;
    CProvince* target = GeneralsProvinceAt(child != nullptr ? child->GetTargetProvince() : 0);
    RemoveChild(child);
    if (IsActive()) OnPlanFinished(type, target);
}

void CAIMilitaryMinister::OnChildCancelled(CAIAgent* child) {
    CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr;
    const std::int32_t type = plan != nullptr ? plan->GetPlanType() : -1;
    CProvince* target = GeneralsProvinceAt(child != nullptr ? child->GetTargetProvince() : 0);
    RemoveChild(child);
    if (IsActive()) OnPlanCancelled(type, target);
}

void CAIMilitaryMinister::OnUnitEnteredProvince(CKVUnit* unit) {
    if (unit == nullptr) return;
    if (unit->owningAgent == this) {
        MergeUnitsForAgent(unit, this);
        return;
    }
    CProvince* province = GeneralsProvinceAt(unit->location);
    if (planLimit_ == 0 || province == nullptr || area_ == nullptr || province->GetLandArea() != area_) return;
    if (GetThreat(province) < 0.1f) return;
    const CKVCountry* country = GetOwner();
    if (country != nullptr && unit->owner != nullptr && country->IsAtWarWith(unit->owner->GetIndex()))
        ConsiderAttack(province);
    const CAIPlan* lowest = FindLowestRunningPlan();
    if (lowest != nullptr && unit->owningAgent == lowest) return;
    if (candidateCount_ > 0) CommitCandidates();
}

void CAIMilitaryMinister::OnProvinceOwnerChanged(CKVCountry* /*oldOwner*/, CProvince* province) {
    if (province == nullptr) return;
    if (province == base_ || province->GetOwner() == GetOwner()) ChooseBase();
}

void CAIMilitaryMinister::OnPeaceMade(CKVCountry* a, CKVCountry* b) {
    const CKVCountry* country = GetOwner();
    if (planLimit_ != 0 && (country == a || country == b)) OnPeace();
}

void CAIMilitaryMinister::OnWarEntered(CKVCountry* a, CKVCountry* b) {
    const CKVCountry* country = GetOwner();
    if ((country != a && country != b) || planLimit_ == 0) return;
    OnWar();
    ScanAttackTargets();
    ScanObjectives();
}

bool CAIMilitaryMinister::InsertCandidate(CAIGeneralPlan* plan) {
    if (plan == nullptr) return false;
    const float priority = plan->GetRootPriority();
    std::int32_t pos = candidateCount_;
    while (pos > 0 && candidates_[pos - 1] != nullptr && candidates_[pos - 1]->GetRootPriority() < priority) --pos;
    if (pos >= kMaxCandidates) return false;
    for (std::int32_t i = candidateCount_; i > pos; --i) candidates_[i] = candidates_[i - 1];
    candidates_[pos] = plan;
    if (candidates_[kMaxCandidates] != nullptr) {
        CAIGeneralPlan* out = candidates_[kMaxCandidates];
        candidates_[kMaxCandidates] = nullptr;
        delete out;
    } else {
        ++candidateCount_;
    }
    if (commitPending_ == 0) {
        commitPending_ = 1;
        ScheduleAITick(this, 1, 0);
    }
    return true;
}

CAIPlan* CAIMilitaryMinister::FindLowestRunningPlan() const {
    CAIPlan* lowest = nullptr;
    GetChildList().ForEach([&](CAIAgent* child) {
        CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr;
        if (plan == nullptr || plan->GetPlanType() == kPlanDefend) return;
        if (lowest == nullptr || plan->GetRootPriority() < lowest->GetRootPriority()) lowest = plan;
    });
    return lowest;
}

void CAIMilitaryMinister::CommitCandidates() {
    CAIPlan* lowest = FindLowestRunningPlan();
    for (std::int32_t i = 0; i < candidateCount_; ++i) {
        CAIGeneralPlan* candidate = candidates_[i];
        if (candidate == nullptr) continue;
        const bool room = CountChildren() < planLimit_;
        if (!room && (lowest == nullptr || !(candidate->GetRootPriority() > lowest->GetRootPriority()))) break;
        candidates_[i] = nullptr;
        AddChild(candidate);
        candidate->Start();
        if (!room) break;
    }
    DropCandidates();
    if (CountChildren() > planLimit_ && lowest != nullptr && GetChildList().Contains(lowest)) lowest->Cancel();
}

namespace {

// A running child that keeps its target out of a scan: for the invasion
// template an invasion plan, for the others any military plan but a
// defend plan.
bool RulesOutItsTarget(CAIAgent* child, bool invasion) {
    if (child == nullptr) return false;
    CAIPlan* plan = child->AsPlan();
    if (invasion) return plan != nullptr && plan->GetPlanType() == kPlanInvasion;
    return child->IsMilitaryPlan() && (plan == nullptr || plan->GetPlanType() != kPlanDefend);
}

}  // namespace

bool CAIMilitaryMinister::CandidateAims(std::int32_t id) const {
    for (std::int32_t i = 0; i < candidateCount_; ++i)
        if (candidates_[i] != nullptr && candidates_[i]->GetTargetProvince() == id) return true;
    return false;
}

bool CAIMilitaryMinister::HasPlanFor(const CProvince* province) const {
    if (province == nullptr) return false;
    bool found = false;
    GetChildList().ForEach([&](CAIAgent* child) {
        if (!found && RulesOutItsTarget(child, false) && child->GetTargetProvince() == province->GetId()) found = true;
    });
    return found || CandidateAims(province->GetId());
}

bool CAIMilitaryMinister::HasInvasionPlanFor(const CProvince* province) const {
    if (province == nullptr) return false;
    bool found = false;
    GetChildList().ForEach([&](CAIAgent* child) {
        if (!found && RulesOutItsTarget(child, true) && child->GetTargetProvince() == province->GetId()) found = true;
    });
    return found;
}

bool CAIMilitaryMinister::ScanProvinces(std::int32_t index, const std::vector<CProvince*>& provinces,
                                        CProvince* focus) {
    if (index < 0 || index >= kTemplateCount) return false;
    bool taken = false;
    std::vector<std::int32_t> seen;
    seen.reserve(provinces.size());
    // The targets of the running plans that rule a province out (what
    // HasPlanFor, or HasInvasionPlanFor, finds among the children), read
    // once: nothing in the scan starts, ends or retargets a running plan.
    // The candidates, which a scan changes, are asked each time.
    const bool invasion = index == kTemplateInvasion;
    std::vector<std::int32_t> planned;
    GetChildList().ForEach([&](CAIAgent* child) {
        if (RulesOutItsTarget(child, invasion)) planned.push_back(child->GetTargetProvince());
    });
    auto hasPlanFor = [&](std::int32_t id) {
        return std::find(planned.begin(), planned.end(), id) != planned.end() || CandidateAims(id);
    };
    for (std::size_t i = 0; i < provinces.size(); ++i) {
        CProvince* province = provinces[i];
        PrefetchScanUnitWalk(provinces, i);
        CAIGeneralPlan* probe = templates_[index];
        if (province == nullptr || probe == nullptr) continue;
        const std::int32_t id = province->GetId();
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        if (invasion) {
            if (std::find(planned.begin(), planned.end(), id) != planned.end()) continue;
        } else if (province == focus || hasPlanFor(id)) {
            continue;
        }
        probe->SetTarget(province, area_);
        if (probe->GetPriority() < 0.0f) continue;
        if (focus != nullptr && focus->IsNeighbour(id)) probe->SetPriority(probe->GetPriority() + 5.0f);
        if (InsertCandidate(probe)) {
            templates_[index] = nullptr;
            MakeTemplate(index, probe->Clone(king_));
            taken = true;
        }
    }
    return taken;
}

bool CAIMilitaryMinister::ConsiderProvince(std::int32_t index, CProvince* province) {
    if (index < 0 || index >= kTemplateCount || province == nullptr) return false;
    CAIGeneralPlan* probe = templates_[index];
    if (probe == nullptr || HasPlanFor(province)) return false;
    probe->SetTarget(province, area_);
    if (probe->GetPriority() < 0.0f || !InsertCandidate(probe)) return false;
    templates_[index] = nullptr;
    MakeTemplate(index, probe->Clone(king_));
    return true;
}

bool CAIMilitaryMinister::OfferToNearestPlan(CKVUnit* unit) {
    if (unit == nullptr || HasExplorerOrConquistador(*unit)) return false;
    const CProvince* from = GeneralsProvinceAt(GetUnitPlace(*unit));
    struct Entry {
        std::int64_t distance;
        CAIAgent* plan;
    };
    std::vector<Entry> entries;
    GetChildList().ForEach([&](CAIAgent* child) {
        if (entries.size() >= 100 || child == nullptr) return;
        CAIPlan* plan = child->AsPlan();
        if (plan == nullptr || plan->GetPlanType() == kPlanDefend || plan->UsesUnit(unit)) return;
        if (unit->owningAgent == child) return;
        const CProvince* target = GeneralsProvinceAt(child->GetTargetProvince());
        const std::int64_t d = from != nullptr && target != nullptr ? SquaredDistance(*from, *target) : 0;
        entries.push_back({d, child});
    });
    // Equal distances keep the children's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
    for (const Entry& entry : entries) {
        if (!GetChildList().Contains(entry.plan)) continue;
        const bool taken = unit->IsFleet() ? entry.plan->AddFleet(unit) : entry.plan->AddArmy(unit);
        if (taken) return true;
    }
    return false;
}

std::vector<CProvince*> CAIMilitaryMinister::AreaProvinces() const { return ProvincesOf(area_); }

std::vector<std::int32_t> CAIMilitaryMinister::GetAreaProvinces() const {
    std::vector<std::int32_t> ids;
    for (CProvince* p : ProvincesOf(area_)) ids.push_back(p->GetId());
    return ids;
}

std::int32_t CAIMilitaryMinister::GetBaseProvince() const { return base_ != nullptr ? base_->GetId() : -1; }

// ---- The general ---------------------------------------------------------------------------

CAIGeneral::~CAIGeneral() { LetGoOfUnits(armies_, this); }

void CAIGeneral::Setup(CKVOwnerArea* area) {
    MakeTemplate(kTemplateLandAttack, new CAILandAttackPlan(king_));
    MakeTemplate(kTemplateConquer, new CAIConquerPlan(king_));
    MakeTemplate(kTemplateInvasion, new CAIInvasionPlan(king_));
    Init(area);
    for (std::int32_t kind : kGeneralKinds) Subscribe(kind);
    if (area_ != nullptr && !area_->IsEmpty()) {
        auto* defend = new CAIDefendPlan(king_);
        defend->SetParent(this);
        defend->SetTarget(area_->GetFirstProvince(), area_);
        AddChild(defend);
        defend->Start();
    }
    ScanProvinces(kTemplateLandAttack, AreaProvinces());
}

void CAIGeneral::Stop() {
    for (std::int32_t kind : kGeneralKinds) Unsubscribe(kind);
    DeleteTemplates();
    CAIMilitaryMinister::Stop();
}

void CAIGeneral::OnTick(std::int32_t value) {
    if (value == 1) {
        CheckReconquest();
        // Whether any plan but the defence runs: the walk stops at the first.
        bool running = false;
        for (auto* node = GetChildList().GetHead(); node != nullptr && !running; node = node->next) {
            CAIPlan* plan = node->item != nullptr ? node->item->AsPlan() : nullptr;
            if (plan != nullptr && plan->GetPlanType() != kPlanDefend && plan->IsActive()) running = true;
        }
        if (!running) {
            const std::vector<CProvince*> provinces = AreaProvinces();
            ScanProvinces(kTemplateLandAttack, provinces);
            ScanProvinces(kTemplateConquer, provinces);
        }
    }
    CAIMilitaryMinister::OnTick(value);
}

bool CAIGeneral::InArea(const CProvince* province) const {
    return province != nullptr && area_ != nullptr && province->GetLandArea() == area_;
}

float CAIGeneral::GetThreat(CProvince* province) {
    const CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr) return 0.0f;
    std::int32_t hostile = 0;
    std::int32_t neutral = 0;
    std::int32_t own = 0;
    province->SumUnitSizesByStance(country->GetIndex(), hostile, neutral, own);
    const float units = std::min(1.0f, static_cast<float>(hostile) / 10000.0f + static_cast<float>(neutral) / 20000.0f);
    float proximity = 0.0f;
    if (province->GetOwner() == country) {
        proximity = 1.0f;
    } else if ((province->GetId() != 0 && province->IsSea()) || province->PassesSupplyFor(country) ||
               province->HasSuppliedNeighbour(country)) {
        proximity = 0.9f;
    } else {
        float d = 400.0f;
        for (CProvince* p : AreaProvinces()) d = std::min(d, PointDistance(p->GetCenterPosition(), province->GetCenterPosition()));
        proximity = std::max(0.0f, 1.0f - d / 400.0f);
    }
    return 0.6f * units + 0.4f * proximity;
}

bool CAIGeneral::ScanUnitsOf(const CKVCountry* enemy) {
    if (enemy == nullptr) return false;
    std::vector<CProvince*> places;
    enemy->units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || unit->location == 0) return;
        CProvince* province = GeneralsProvinceAt(unit->location);
        if (province == nullptr || !InArea(province)) return;
        if (std::find(places.begin(), places.end(), province) == places.end()) places.push_back(province);
    });
    bool taken = false;
    for (CProvince* province : places) taken = ConsiderProvince(kTemplateLandAttack, province) || taken;
    return taken;
}

bool CAIGeneral::ScanAttackTargets() {
    ChooseBase();
    const CKVCountry* country = GetOwner();
    bool taken = false;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        const CKVCountry* other = GetCountryByIndex(index);
        if (other == nullptr || other == country || !IsHostileCountry(country, other)) continue;
        taken = ScanUnitsOf(other) || taken;
    }
    return taken;
}

bool CAIGeneral::ConsiderAttack(CProvince* province) {
    if (province == nullptr || province->HasNavalTerrain()) return false;
    return ConsiderProvince(kTemplateLandAttack, province);
}

bool CAIGeneral::ConsiderObjective(CProvince* province) {
    if (province == nullptr || province->HasNavalTerrain()) return false;
    return ConsiderProvince(kTemplateConquer, province);
}

bool CAIGeneral::ScanObjectives() {
    ChooseBase();
    const bool own = ScanProvinces(kTemplateConquer, AreaProvinces());
    const bool enemy = SearchEnemyAreas();
    return own || enemy;
}

bool CAIGeneral::SearchEnemyAreas() {
    CKVCountry* country = GetOwner();
    if (area_ == nullptr || country == nullptr) return false;
    auto hostileOwner = [&](const CKVOwnerArea* area) {
        const CKVCountry* owner = area->GetOwner();
        return owner != nullptr && owner != country && IsHostileCountry(country, owner);
    };
    std::vector<CKVOwnerArea*> marked;
    auto mark = [&](CKVOwnerArea* area) {
        area->SetVisited(true);
        marked.push_back(area);
    };
    bool found = false;
    mark(area_);
    for (auto* node = area_->GetNeighbourList().GetHead(); node != nullptr; node = node->next) {
        if (!IsLandAreaEntry(node->item)) continue;
        CKVOwnerArea* other = node->item->area;
        if (hostileOwner(other) && ScanProvinces(kTemplateConquer, ProvincesOf(other))) mark(other);
    }
    std::deque<CKVOwnerArea*> queue;
    CKVOwnerArea* current = area_;
    while (current != nullptr && !found) {
        const CKVCountry* owner = current->GetOwner();
        if (current != area_ && hostileOwner(current) && !current->IsCapitalArea() &&
            ScanProvinces(kTemplateConquer, ProvincesOf(current))) {
            found = true;
            break;
        }
        (void)owner;
        for (auto* node = current->GetNeighbourList().GetHead(); node != nullptr && !found; node = node->next) {
            if (!IsLandAreaEntry(node->item)) continue;
            CKVOwnerArea* next = node->item->area;
            if (next->IsVisited() || next->IsEmpty()) continue;
            mark(next);
            const CKVCountry* nextOwner = next->GetOwner();
            if (nextOwner == nullptr) continue;
            const bool passable = nextOwner == country || IsHostileCountry(country, nextOwner) ||
                                  province_terms::IsCobelligerent(*nextOwner, country->GetIndex());
            if (!passable) continue;
            if (next->IsCapitalArea() && nextOwner != country &&
                ScanProvinces(kTemplateConquer, ProvincesOf(next))) {
                found = true;
                break;
            }
            queue.push_back(next);
        }
        if (found || queue.empty()) break;
        current = queue.front();
        queue.pop_front();
    }
    for (CKVOwnerArea* area : marked) area->SetVisited(false);
    return found;
}

bool CAIGeneral::OnPeace() {
    if (GetOwner() != nullptr && GetOwner()->IsAtWarWithAnyone()) return false;
    ChooseBase();
    if (CAIDefendPlan* defend = GetDefendPlan()) defend->AssignGarrisons();
    return true;
}

void CAIGeneral::OnWar() {
    if (CAIDefendPlan* defend = GetDefendPlan()) defend->CancelActiveChildren();
}

CAIDefendPlan* CAIGeneral::GetDefendPlan() const {
    CAIDefendPlan* found = nullptr;
    GetChildList().ForEach([&](CAIAgent* child) {
        if (found == nullptr) found = dynamic_cast<CAIDefendPlan*>(child);
    });
    return found;
}

namespace {

// The base choice's check (tests and harnesses): off in a game.
BaseChoiceCheck g_baseChoiceCheck;

// A province the country may keep its base in: its own or one it holds, or
// one where its units stand without a hostile one.
bool MayBeBaseOf(const CProvince& p, const CKVCountry* country) {
    if (p.GetOwner() == country || p.GetController() == country) return true;
    return p.units != nullptr && p.units->GetSizeOfCountry(country) > 0 && p.units->SumHostileSize(country) <= 0;
}

// The terms after the foreign border's, added to a value with or without
// its 10 taken off.
float FinishBaseValue(float v, bool barrack, bool owns, bool capital) {
    if (barrack) v += 10.0f;
    if (owns) {
        v += 3.0f;
        if (capital) v += 2.0f;
    }
    return v;
}

// The terms of a province's place (its fortress, the coast), added to an
// income: the value before the foreign border's term.
struct PlaceTerms {
    explicit PlaceTerms(const CProvince& p)
        : fortress(2.0f * static_cast<float>(p.GetCity() != nullptr ? p.GetCity()->GetFortressLevel() : 0)),
          coastal(p.IsCoastal()) {}
    float Apply(float income) const {
        float v = income + fortress;
        if (coastal) v -= 4.0f;
        return v;
    }
    float fortress;
    bool coastal;
};

// A province's worth as a base, every term read.
float BaseValueOf(const CProvince& p, const CKVCountry* country) {
    const bool owns = p.GetOwner() == country;
    float v = PlaceTerms(p).Apply(p.GetYearlyIncome());
    if (p.BordersForeignLand()) v -= 10.0f;
    return FinishBaseValue(v, p.HasBarrack(), owns, owns && p.IsCapital());
}

}  // namespace

BaseChoiceCheck& GetBaseChoiceCheck() { return g_baseChoiceCheck; }

void CAIGeneral::ChooseBase() { ChooseBaseCounting(nullptr); }

CProvince* CAIGeneral::ChooseBaseByRule() const {
    const CKVCountry* country = GetOwner();
    if (country == nullptr || area_ == nullptr) return nullptr;
    CProvince* best = nullptr;
    float bestValue = 0.0f;
    for (auto* node = area_->GetProvinces().GetHead(); node != nullptr; node = node->next) {
        CProvince* p = node->item;
        if (p == nullptr || !MayBeBaseOf(*p, country)) continue;
        const float v = BaseValueOf(*p, country);
        if (best == nullptr || v > bestValue) {
            best = p;
            bestValue = v;
        }
    }
    return best;
}

void CAIGeneral::ChooseBaseCounting(AreaHold* hold) {
    CProvince* const previous = base_;
    const CKVCountry* country = GetOwner();
    base_ = nullptr;
    if (country == nullptr || area_ == nullptr) {
        if (hold != nullptr && area_ != nullptr) CountAreaHold(*hold);
        return;
    }
    bool seeded = false;
    {
        // The yearly incomes of the area's provinces read their owners' tax
        // and revolt terms once an owner.
        const province_terms::CountryTermsScope countryTerms;
        seeded = ChooseBaseFrom(previous, hold);
    }
    // Checked outside the scope: the rule reads every term afresh.
    if (g_baseChoiceCheck.on) {
        ++g_baseChoiceCheck.choices;
        if (seeded) ++g_baseChoiceCheck.seeded;
        if (base_ != ChooseBaseByRule()) ++g_baseChoiceCheck.differing;
    }
}

bool CAIGeneral::ChooseBaseFrom(CProvince* previous, AreaHold* hold) {
    const CKVCountry* country = GetOwner();
    // The last base, where it may still be one, stands first with a value
    // at most its own (its income without the tax, the border's 10 off): it
    // is mostly the best again, and a province whose income's bound stays
    // below that is passed over without its value, nor the last base's own,
    // being read in full.
    CProvince* seed = previous != nullptr && MayBeBaseOf(*previous, country) ? previous : nullptr;
    bool redo = false;
    base_ = WalkForBase(seed, hold, redo);
    // The last base has left the area, or a value was not a number (the
    // first province's is kept whatever the others'): the walk is made
    // again in the list's order alone.
    if (redo) {
        bool unused = false;
        base_ = WalkForBase(nullptr, nullptr, unused);
    }
    return seed != nullptr && !redo;
}

void CAIGeneral::CountAreaHold(AreaHold& hold) const {
    const CKVCountry* country = GetOwner();
    for (auto* node = area_->GetProvinces().GetHead(); node != nullptr; node = node->next) {
        const CProvince* p = node->item;
        if (p == nullptr) continue;
        ++hold.provinces;
        if (p->GetController() != country || p->IsBesieged()) ++hold.lost;
    }
}

CProvince* CAIGeneral::WalkForBase(CProvince* seed, AreaHold* hold, bool& redo) const {
    const CKVCountry* country = GetOwner();
    CProvince* best = seed;
    float bestValue = 0.0f;
    // Until a province may beat it, the seed stands with a value at most its
    // own: a province whose bound is below that cannot beat it, wherever it
    // stands in the list.
    bool seedExact = seed == nullptr;
    float seedLow = 0.0f;
    bool notANumber = false;
    if (seed != nullptr) {
        const bool owns = seed->GetOwner() == country;
        const float v = PlaceTerms(*seed).Apply(province_terms::YearlyIncomeLowerBound(*seed));
        seedLow = FinishBaseValue(v - 10.0f, seed->HasBarrack(), owns, owns && seed->IsCapital());
        // A tax that is not a number leaves the value so while the bound
        // without the tax is one: the seed is then read in full at once.
        const float high = province_terms::YearlyIncomeUpperBound(*seed);
        if (high != high) {
            seedExact = true;
            bestValue = BaseValueOf(*seed, country);
            notANumber = true;
        }
    }
    // The best is the seed and the walk has not reached its place: an equal
    // value beats it.
    bool seedAhead = seed != nullptr;
    bool seedFound = false;
    auto beats = [&](float v) {
        if (v != v) notANumber = true;
        return seedAhead ? v >= bestValue : v > bestValue;
    };
    for (auto* node = area_->GetProvinces().GetHead(); node != nullptr; node = node->next) {
        CProvince* p = node->item;
        PrefetchBaseChoiceWalk(node);
        if (p == nullptr) continue;
        // The reconquest's count of provinces lost or besieged, made in the
        // same walk.
        if (hold != nullptr) {
            ++hold->provinces;
            if (p->GetController() != country || p->IsBesieged()) ++hold->lost;
        }
        if (p == seed) {
            seedFound = true;
            seedAhead = false;
            continue;
        }
        if (!MayBeBaseOf(*p, country)) continue;
        const bool owns = p->GetOwner() == country;
        const PlaceTerms place(*p);
        const bool barrack = p->HasBarrack();
        const bool capital = owns && p->IsCapital();
        // Each later term adds the same to both values and rounding keeps
        // their order, so a province that does not beat the best with an
        // income at least its own (its income without the revolt risk's
        // part), or without the border's 10 off, cannot beat it at all: its
        // revolt risk or its border is not looked at.
        if (best != nullptr) {
            const float bound = FinishBaseValue(place.Apply(province_terms::YearlyIncomeUpperBound(*p)), barrack, owns, capital);
            if (!seedExact) {
                if (bound < seedLow) continue;
                // This one may beat the seed: the seed's value is read in
                // full.
                seedExact = true;
                bestValue = BaseValueOf(*seed, country);
                if (bestValue != bestValue) notANumber = true;
                if (g_baseChoiceCheck.on) ++g_baseChoiceCheck.seedsRead;
            }
            if (!beats(bound)) continue;
        }
        float v = place.Apply(p->GetYearlyIncome());
        if (best != nullptr && !beats(FinishBaseValue(v, barrack, owns, capital))) continue;
        if (p->BordersForeignLand()) v -= 10.0f;
        v = FinishBaseValue(v, barrack, owns, capital);
        if (best == nullptr || beats(v)) {
            best = p;
            bestValue = v;
            seedAhead = false;
        }
    }
    if (seed != nullptr && (!seedFound || notANumber)) redo = true;
    return best;
}

std::int32_t CAIGeneral::ClassifyProvince(const CProvince* province) const {
    const CKVCountry* country = GetOwner();
    if (province == nullptr || province->GetOwner() != country) return 0;
    if (province->GetNeighbourCount() == 0) return 3;
    for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
        const CProvince* n = GeneralsProvinceAt(province->GetNeighbour(i));
        if (n == nullptr) continue;
        if (!n->IsLand() || n->GetOwner() != country) return 2;
    }
    return 3;
}

void CAIGeneral::CheckReconquest() {
    if (area_ == nullptr || area_->IsEmpty()) return;
    // Counted in the area's own list, in the base choice's walk; the copy
    // is made for a scan alone.
    AreaHold hold;
    ChooseBaseCounting(&hold);
    const CKVCountry* country = GetOwner();
    if (NeedsReconquest(hold.lost, hold.provinces, country != nullptr && country->IsAtWarWithAnyone())) {
        ++reconquestScans_;
        ScanProvinces(kTemplateInvasion, AreaProvinces());
    }
}

bool CAIGeneral::OnPlanFinished(std::int32_t type, CProvince* province) {
    if (province == nullptr || province->GetOwner() == nullptr) return false;
    const CKVCountry* country = GetOwner();
    if (type == kPlanLandAttack) {
        if (ConsiderProvince(kTemplateConquer, province)) return true;
    } else if (type == kPlanConquer) {
        if (country != nullptr && country->IsAtWarWith(province->GetOwner()->GetIndex()) &&
            ScanProvinces(kTemplateConquer, ProvincesOf(province->GetLandArea()), province))
            return true;
    } else if (type == kPlanInvasion) {
        CheckReconquest();
        return false;
    } else {
        return false;
    }
    ScanAttackTargets();
    ScanObjectives();
    return false;
}

bool CAIGeneral::ConsiderFightIn(CProvince* province) {
    if (!InArea(province)) return false;
    bool added = ConsiderProvince(kTemplateConquer, province);
    if (!added) added = ConsiderProvince(kTemplateLandAttack, province);
    if (!added) added = ConsiderProvince(kTemplateInvasion, province);
    if (candidateCount_ > 0) CommitCandidates();
    return added;
}

void CAIGeneral::OnSiegeCreated(CProvince* province) { ConsiderFightIn(province); }

void CAIGeneral::OnRevolt(CProvince* province) {
    if (ConsiderFightIn(province)) ++g_revoltsAnswered;
}

void CAIGeneral::OnUnitFinished(CKVUnit* unit) {
    // Kind 27 names the rebel army just raised; the revolt is where it stands.
    if (unit != nullptr) OnRevolt(GeneralsProvinceAt(unit->location));
}

void CAIGeneral::OnProvinceControlChanged(CKVCountry* /*country*/, CProvince* province) {
    if (!InArea(province)) return;
    if (!ConsiderProvince(kTemplateConquer, province)) ConsiderProvince(kTemplateInvasion, province);
    if (candidateCount_ > 0) CommitCandidates();
}

bool CAIGeneral::AddArmy(CKVUnit* army) {
    if (OfferToNearestPlan(army)) return true;
    // Watched until the next think; its holder keeps it.
    if (army != nullptr) AssignUnit(army);
    return false;
}

std::int32_t GetRevoltsAnsweredCount() { return g_revoltsAnswered; }

void ResetRevoltsAnsweredCount() { g_revoltsAnswered = 0; }

// ---- The invasion general ----------------------------------------------------------------------

void CAIInvasionGeneral::Setup(CKVOwnerArea* area) {
    CAIGeneral::Setup(area);
    CheckReconquest();
}

void CAIInvasionGeneral::OnPeaceMade(CKVCountry* a, CKVCountry* b) {
    const CKVCountry* country = GetOwner();
    if (country != a && country != b) {
        if (area_ == nullptr || area_->IsEmpty()) Cancel();
        return;
    }
    if (area_ == nullptr || area_->IsEmpty()) return;
    const CKVCountry* owner = area_->GetOwner();
    if (owner == a || owner == b) {
        king_->Generals().Remove(this);
        Finish();
    }
}

void CAIInvasionGeneral::OnProvinceOwnerChanged(CKVCountry* /*oldOwner*/, CProvince* province) {
    if (area_ == nullptr || area_->IsEmpty()) {
        Cancel();
        return;
    }
    if (province != nullptr && (province == base_ || province->GetOwner() == GetOwner())) ChooseBase();
}
