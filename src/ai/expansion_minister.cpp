#include "ai/expansion_minister.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_tick.h"
#include "ai/build_plans.h"
#include "ai/expansion_plans.h"
#include "ai/king.h"
#include "ai/preferences.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/global.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/goods.h"
#include "world/path.h"
#include "world/technology.h"
#include "world/trading_post.h"

namespace {

// Notification kinds the minister hears: settlements, leaders, discoveries.
constexpr std::int32_t kMinisterSubscriptions[] = {23, 35, 16};
constexpr std::int32_t kProvinceSlots = kLastProvinceId + 1;

bool Contains(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void Erase(std::vector<std::int32_t>& list, std::int32_t id) { std::erase(list, id); }

bool InRange(std::int32_t id) { return id >= kFirstProvinceId && id <= kLastProvinceId; }

float TradingPostLevel(const CProvince& province) {
    const CKVTradingPost* post = province.GetTradingPost();
    return post != nullptr ? post->GetLevel() : 0.0f;
}

bool NativesStandIn(const CProvince& province) {
    if (province.units == nullptr) return false;
    const CKVCountry* natives = GetCountryByIndex(GetNativesCountryIndex());
    if (natives == nullptr) return false;
    bool found = false;
    province.units->ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->removed == 0 && unit->owner == natives) found = true;
    });
    return found;
}

std::int32_t ExpansionMinisterPlanSlot(std::int32_t type) {
    switch (type) {
    case kPlanSendColonist: return 0;
    case kPlanSendTrader: return 1;
    case kPlanExploreSeaZone: return 2;
    case kPlanExploreProvince: return 3;
    case kPlanGenocide: return 4;
    default: return -1;
    }
}

}  // namespace

CAIExpansionMinister::CAIExpansionMinister(CKVCountry* owner, CAIKing* king)
    : CAIMinister(owner, king),
      inLandFrontier_(kProvinceSlots, 0),
      inSeaFrontier_(kProvinceSlots, 0),
      inNatives_(kProvinceSlots, 0) {}

CAIExpansionMinister::~CAIExpansionMinister() {
    for (std::int32_t kind : kMinisterSubscriptions) Unsubscribe(kind);
}

// ---- Reads ---------------------------------------------------------------------------

ExpansionTerms CAIExpansionMinister::GetExpansionTerms(bool countCapitals) const {
    ExpansionTerms t;
    const CKVCountry* country = GetOwner();
    if (country == nullptr) return t;
    t.fantasy = IsFantasyGame();
    t.yearlyColonists = country->GetYearlyColonists();
    t.hasExplorerOrConquistador = country->explorers > 0 || country->conquistadors > 0;
    t.colonistPool = country->colonists;
    if (!countCapitals) return t;
    const std::int32_t own = country->GetIndex();
    // The rules ask only whether at most one is known: the count stops at
    // two (most countries know two capitals among the first indices).
    for (std::int32_t index = 1; index < kCountryIndexCount && t.knownCapitals < 2; ++index) {
        if (index == own) continue;
        const CKVCountry* other = GetCountryByIndex(index);
        const CProvince* capital = other != nullptr ? other->GetCapitalProvince() : nullptr;
        if (capital != nullptr && capital->IsKnownTo(own)) ++t.knownCapitals;
    }
    return t;
}

bool CAIExpansionMinister::ColonistTechnology() const {
    const CKVCountry* country = GetOwner();
    return country != nullptr && country->GetTechnology().AllowsFeature(kFeatureColonists);
}

bool CAIExpansionMinister::TradingPostTechnology() const {
    const CKVCountry* country = GetOwner();
    return country != nullptr && country->GetTechnology().AllowsFeature(kFeatureTradingPosts);
}

ProvinceValueTerms CAIExpansionMinister::GetValueTerms(const CProvince& p) const {
    ProvinceValueTerms t;
    CKVCountry* country = GetOwner();
    if (country == nullptr) return t;
    const std::int32_t id = p.GetId();
    t.tax = p.GetIncome();
    t.fantasy = IsFantasyGame();
    // The goods database marks no goods as mined: a province with a mine
    // value counts its mine.
    t.mine = p.GetMine();
    t.minedGoods = t.mine > 0;
    t.productionEfficiency = country->GetProductionEfficiency();
    const CGoods* goods = p.GetGoods();
    t.goodsBasePrice = goods != nullptr ? static_cast<float>(goods->base_price) : 0.0f;
    t.colonistCost = country->GetColonistCost(id);
    t.colonisationChance = country->GetColonisationChance(id);
    for (std::int32_t i = 0; i < p.GetNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(p.GetNeighbour(i));
        const CKVCountry* owner = n != nullptr ? n->GetOwner() : nullptr;
        if (owner == nullptr) continue;
        if (owner == country) {
            t.ownNeighbour = true;
            continue;
        }
        t.otherNeighbour = true;
        if (owner->diplomacy != nullptr && owner->diplomacy->IsAtWarWith(country->GetIndex()))
            t.enemyAtWarNeighbour = true;
    }
    if (!t.ownNeighbour) {
        for (std::int32_t i = 0; i < p.GetNeighbourCount() && !t.ownNeighbour; ++i) {
            const CProvince* n = GetProvince(p.GetNeighbour(i));
            t.ownNeighbour = n != nullptr && n->IsNeighbourOwnedAndControlledBy(country);
        }
    }
    if (const CKVPreferences* prefs = country->preferences) {
        t.neighbourPreference = prefs->neighbour;
        t.enemiesPreference = prefs->enemies;
    }
    t.wilderness = p.saved.wilderness;
    t.natives = p.GetNatives();
    t.tolerance = p.GetTolerance();
    const CProvince* capital = country->GetCapitalProvince();
    t.capitalDistance = capital != nullptr ? GetProvinceDistance(p, *capital) : 0.0f;
    return t;
}

std::int32_t CAIExpansionMinister::GetProvinceValue(const CProvince& province) const {
    return ProvinceValue(GetValueTerms(province));
}

std::int32_t CAIExpansionMinister::PickBest(const std::vector<std::int32_t>& list, PickKind kind) const {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return 0;
    const bool posts = TradingPostTechnology();
    const bool colonists = ColonistTechnology();
    std::int32_t best = 0;
    std::int32_t bestScore = 0;
    for (const std::int32_t id : list) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        bool qualifies = false;
        switch (kind) {
        case PickKind::kNewTarget:
            qualifies = (posts && country->CanPlaceTradingPost(id)) || (colonists && country->CanColoniseProvince(id));
            break;
        case PickKind::kColony: qualifies = country->CanColoniseProvince(id); break;
        case PickKind::kTradingPost: qualifies = country->CanPlaceTradingPost(id); break;
        }
        if (!qualifies) continue;
        const float cost = kind == PickKind::kColony ? country->GetColonistCost(id) : country->GetTradingPostCost(id);
        auto score = static_cast<std::int32_t>(std::trunc(static_cast<float>(GetProvinceValue(*p)) - cost));
        if (const CKVCity* city = p->GetCity(); kind == PickKind::kColony && city != nullptr && city->IsColony())
            score += static_cast<std::int32_t>(city->GetPopulation());
        if (score > 0 && score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

std::int32_t CAIExpansionMinister::PickNewTarget(const std::vector<std::int32_t>& list) const {
    return PickBest(list, PickKind::kNewTarget);
}

std::int32_t CAIExpansionMinister::PickColony() const { return PickBest(colonies_, PickKind::kColony); }

std::int32_t CAIExpansionMinister::PickTradingPost() const { return PickBest(posts_, PickKind::kTradingPost); }

// ---- Lists -----------------------------------------------------------------------------

bool CAIExpansionMinister::IsListed(std::int32_t id) const {
    return Contains(preferred_, id) || Contains(posts_, id) || Contains(colonies_, id) || Contains(others_, id);
}

void CAIExpansionMinister::Classify(std::int32_t id) {
    CKVCountry* country = GetOwner();
    const CProvince* p = GetProvince(id);
    if (country == nullptr || p == nullptr || !InRange(id)) return;
    // Natives tolerant enough to settle among join the natives' list.
    if (p->GetTolerance() >= 5 && inNatives_[id] == 0 &&
        (country->CanColoniseProvince(id) || country->CanPlaceTradingPost(id))) {
        inNatives_[id] = 1;
        natives_.push_back(id);
    }
    if (IsListed(id)) return;
    // A province with a city, or a post grown large, is a colony; a smaller post a post.
    if (p->GetCity() != nullptr) {
        colonies_.push_back(id);
    } else if (p->GetTradingPost() != nullptr) {
        (TradingPostLevel(*p) >= 5.0f ? colonies_ : posts_).push_back(id);
    } else {
        // Empty land: preferred by the country's tastes, or among the others.
        const bool preferred =
            country->preferences != nullptr && PreferenceBonus(0, *p, *country->preferences) > 0;
        (preferred ? preferred_ : others_).push_back(id);
    }
}

void CAIExpansionMinister::RemoveFromCandidates(std::int32_t id) {
    Erase(preferred_, id);
    Erase(posts_, id);
    Erase(colonies_, id);
    Erase(others_, id);
    if (InRange(id) && inNatives_[id] != 0) {
        inNatives_[id] = 0;
        Erase(natives_, id);
    }
}

void CAIExpansionMinister::AddLandFrontier(std::int32_t id) {
    if (!InRange(id) || inLandFrontier_[id] != 0) return;
    inLandFrontier_[id] = 1;
    landFrontier_.push_back(id);
}

void CAIExpansionMinister::RemoveLandFrontier(std::int32_t id) {
    if (!InRange(id) || inLandFrontier_[id] == 0) return;
    inLandFrontier_[id] = 0;
    Erase(landFrontier_, id);
}

void CAIExpansionMinister::RemoveSeaFrontier(std::int32_t id) {
    if (!InRange(id) || inSeaFrontier_[id] == 0) return;
    inSeaFrontier_[id] = 0;
    Erase(seaFrontier_, id);
}

void CAIExpansionMinister::ExtendLandFrontier(const CProvince& province) {
    const CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    for (std::int32_t i = 0; i < province.GetNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(province.GetNeighbour(i));
        if (n != nullptr && n->IsLand() && !n->IsKnownTo(country->GetIndex())) AddLandFrontier(n->GetId());
    }
}

// ---- Life cycle --------------------------------------------------------------------------

void CAIExpansionMinister::Start() {
    CKVCountry* country = GetOwner();
    // The agent starts and subscribes to the news it follows.
    CAIAgent::Start();
    for (std::int32_t kind : kMinisterSubscriptions) Subscribe(kind);
    // The first tick, then the survey of known land.
    ScheduleAITick(this, 20 + RandomBelow(20), 0);
    if (country == nullptr) return;
    Survey();
    // A country that may expand plans exploration, colonies and the natives' removal.
    const CKVPreferences* prefs = country->preferences;
    if (CanExpand(GetExpansionTerms(false), false) && prefs != nullptr && prefs->expansion > 0) {
        PlanSeaExploration();
        PlanProvinceExploration();
        PlanColonisation();
        PlanGenocide();
    }
}

void CAIExpansionMinister::Survey() {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return;
    for (auto* list : {&landFrontier_, &seaFrontier_, &preferred_, &natives_, &posts_, &colonies_, &others_})
        list->clear();
    for (auto* flags : {&inLandFrontier_, &inSeaFrontier_, &inNatives_}) std::fill(flags->begin(), flags->end(), 0);
    const std::int32_t own = country->GetIndex();
    // Every known province: empty land, and our colonies and posts, are classified.
    std::vector<std::int32_t> known;
    country->knownprovinces.ForEach([&](std::int32_t id) { known.push_back(id); });
    for (const std::int32_t id : known) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        if (p->GetOwner() == nullptr) {
            if (p->IsLand()) Classify(id);
        } else if (p->GetOwner() == country) {
            const CKVCity* city = p->GetCity();
            if ((city != nullptr && city->IsColony() && p->GetTradingPost() == nullptr) ||
                p->GetTradingPost() != nullptr)
                Classify(id);
        }
    }
    // The frontiers: known land borders unknown land; unknown sea is to be explored.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        if (p->IsKnownTo(own)) {
            if (!p->IsRiver()) ExtendLandFrontier(*p);
        } else if (p->IsSea() && inSeaFrontier_[id] == 0) {
            inSeaFrontier_[id] = 1;
            seaFrontier_.push_back(id);
        }
    }
}

void CAIExpansionMinister::Stop() {
    for (std::int32_t kind : kMinisterSubscriptions) Unsubscribe(kind);
    CAIAgent::Stop();
}

void CAIExpansionMinister::OnTick(std::int32_t /*value*/) {
    CKVCountry* country = GetOwner();
    // The next tick.
    ScheduleAITick(this, 20 + RandomBelow(20), 0);
    // Nothing more for a country without the wish to expand.
    if (country == nullptr || country->preferences == nullptr || country->preferences->expansion < 1) return;
    // The settler plans look whether they can go now, then every plan
    // is counted by its type. One walk of the list counts the plans; only
    // where it met a settler plan (whose look may end it and start
    // another) are the settlers asked, on a copy of the list, and the
    // plans counted again. The two settler plans are the only plans of
    // their types (no cast of every child to learn it).
    std::int32_t settlers = 0;
    std::int32_t seas = 0;
    std::int32_t lands = 0;
    std::int32_t genocides = 0;
    auto count = [&](CAIAgent* child) {
        const CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr;
        if (plan == nullptr) return;
        switch (plan->GetPlanType()) {
        case kPlanSendColonist:
        case kPlanSendTrader: ++settlers; break;
        case kPlanExploreSeaZone: ++seas; break;
        case kPlanExploreProvince: ++lands; break;
        case kPlanGenocide: ++genocides; break;
        default: break;
        }
    };
    GetChildList().ForEach(count);
    if (settlers > 0) {
        for (CAIAgent* child : GetChildren()) {
            CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr;
            if (plan == nullptr) continue;
            const std::int32_t type = plan->GetPlanType();
            if (type == kPlanSendColonist || type == kPlanSendTrader) static_cast<CAISettlerPlan*>(plan)->TrySend();
        }
        settlers = seas = lands = genocides = 0;
        GetChildList().ForEach(count);
    }
    // How many plans of each kind the expansion may keep.
    const std::int32_t d = ExpansionEffort(GetExpansionTerms(), true);
    if (d < 1) return;
    // Start a plan of each kind that falls short.
    if (settlers < d) PlanColonisation();
    if (seas < d) PlanSeaExploration();
    if (lands < LandExplorationLimit(static_cast<std::int32_t>(landFrontier_.size()))) PlanProvinceExploration();
    if (genocides < d && NextRandom() % 100 < 50) PlanGenocide();
}

// ---- Reactions ---------------------------------------------------------------------------

void CAIExpansionMinister::OnChildFinished(CAIAgent* child) { OnChildEnded(child, true); }

void CAIExpansionMinister::OnChildCancelled(CAIAgent* child) { OnChildEnded(child, false); }

void CAIExpansionMinister::OnChildEnded(CAIAgent* child, bool finished) {
    const CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr;
    const std::int32_t type = plan != nullptr ? plan->GetPlanType() : -1;
    RemoveChild(child);
    CKVCountry* country = GetOwner();
    if (!IsActive() || country == nullptr) return;
    // A settler is replaced however its plan ended, an explorer only after
    // it finished.
    if (type == kPlanSendColonist || type == kPlanSendTrader)
        PlanColonisation();
    else if (finished && type == kPlanExploreSeaZone)
        PlanSeaExploration();
    else if (finished && type == kPlanExploreProvince)
        PlanProvinceExploration();
}

void CAIExpansionMinister::OnLeaderActivated(CKVCountry* country, std::int32_t category) {
    if (country == nullptr || country != GetOwner() || !IsActive()) return;
    if (category == CKVLeader::kExplorer)
        PlanSeaExploration();
    else if (category == CKVLeader::kConquistador)
        PlanProvinceExploration();
}

bool CAIExpansionMinister::NearExplorer(const CProvince& province) const {
    for (CAIAgent* child : GetChildren()) {
        if (child == nullptr || !child->IsExplorationPlan()) continue;
        std::vector<CKVUnit*> units = child->GetArmies();
        for (CKVUnit* fleet : child->GetFleets()) units.push_back(fleet);
        for (const CKVUnit* unit : units)
            if (unit != nullptr && (unit->location == province.GetId() || province.IsNeighbour(unit->location)))
                return true;
    }
    return false;
}

void CAIExpansionMinister::OnProvinceDiscovered(CProvince* province) {
    CKVCountry* country = GetOwner();
    if (province == nullptr || country == nullptr || !IsActive() || province->IsRiver()) return;
    if (NearExplorer(*province)) ++explorerDiscoveries_;
    const std::int32_t id = province->GetId();
    if (province->IsLand()) {
        // A known province is no longer unknown land, owned or not.
        RemoveLandFrontier(id);
        if (province->GetOwner() == nullptr) Classify(id);
    } else if (province->IsSea()) {
        RemoveSeaFrontier(id);
    }
    ExtendLandFrontier(*province);
}

void CAIExpansionMinister::OnSettlementChanged(CKVCountry* x, CProvince* p) {
    CKVCountry* country = GetOwner();
    if (p == nullptr || country == nullptr || !IsActive()) return;
    const std::int32_t id = p->GetId();
    // Land left empty: natives may be removed, and the province classified anew.
    if (p->GetOwner() == nullptr) {
        if (x == country && NativesStandIn(*p)) StartGenocidePlan(id);
        if (p->IsKnownTo(country->GetIndex())) Classify(id);
        return;
    }
    // Settled by another: no longer a candidate.
    if (x != country) {
        RemoveFromCandidates(id);
        return;
    }
    // Our colony became a city: no longer a candidate, and its colonists are called off.
    const CKVCity* city = p->GetCity();
    if (city != nullptr && !city->IsColony()) {
        RemoveFromCandidates(id);
        for (CAIAgent* child : GetChildren()) {
            const CAIPlan* plan = child != nullptr ? child->AsPlan() : nullptr;
            if (plan != nullptr && plan->GetPlanType() == kPlanSendColonist && plan->GetTarget() == id &&
                child->IsActive())
                child->Cancel();
        }
    }
    // Settled by us from the candidates: a colony, or a post on the trading-post roll.
    if (Contains(preferred_, id) || Contains(others_, id)) {
        Erase(preferred_, id);
        Erase(others_, id);
        if (p->GetCity() != nullptr) {
            colonies_.push_back(id);
        } else {
            const std::int32_t chance = country->preferences != nullptr ? country->preferences->tradingpost : 0;
            const bool post = chance > 0 && static_cast<std::int64_t>(NextRandom() % 100) < chance;
            (post ? posts_ : colonies_).push_back(id);
        }
        return;
    }
    // A post grown large enough becomes a colony to build up.
    const float level = TradingPostLevel(*p);
    if (level > 5.0f || (level > 0.0f && IsFantasyGame())) {
        if (Contains(posts_, id)) {
            Erase(posts_, id);
            if (!Contains(colonies_, id)) colonies_.push_back(id);
        }
    }
}

// ---- Planning ------------------------------------------------------------------------------

void CAIExpansionMinister::NotePlanStarted(std::int32_t type) {
    const std::int32_t slot = ExpansionMinisterPlanSlot(type);
    if (slot >= 0) ++plansStarted_[slot];
}

std::int32_t CAIExpansionMinister::GetPlansStarted(std::int32_t type) const {
    const std::int32_t slot = ExpansionMinisterPlanSlot(type);
    return slot >= 0 ? plansStarted_[slot] : 0;
}

bool CAIExpansionMinister::ChooseColonist(std::int32_t id) {
    CKVCountry* country = GetOwner();
    const CProvince* p = GetProvince(id);
    if (country == nullptr || p == nullptr) return false;
    // A colonist needs its technology; without a post's, or with a city there, it is the choice.
    if (!ColonistTechnology()) return false;
    if (!TradingPostTechnology() || p->GetCity() != nullptr) return true;
    // A roll on the country's trading-post taste picks a trader.
    const std::int32_t chance = country->preferences != nullptr ? country->preferences->tradingpost : 0;
    if (chance > 0 && static_cast<std::int64_t>(NextRandom() % 100) < chance) return false;
    // A mine calls for a colonist.
    if (p->GetMine() > 0) return true;
    // A post's much better chance picks a trader.
    if (country->GetColonisationChance(id) + 10.0f < static_cast<float>(country->GetTradingPostChance(id)))
        return false;
    // A colonist, unless it costs more than five posts.
    return !(country->GetColonistCost(id) > 5.0f * country->GetTradingPostCost(id));
}

void CAIExpansionMinister::PlanColonisation() {
    const CKVCountry* country = GetOwner();
    if (country == nullptr || country->preferences == nullptr) return;
    // The number of settlements the country aims for.
    const std::int32_t d = DevelopmentBase(country->preferences->expansion);
    // Nothing to settle.
    if (colonies_.empty() && others_.empty() && posts_.empty() && preferred_.empty()) return;
    const auto settled = static_cast<std::int32_t>(colonies_.size() + posts_.size());
    bool trader = false;
    // Enough settlements, or no new land: build up what we have.
    if (d + RandomBelow(d) < settled || (preferred_.empty() && others_.empty())) {
        // A post or a colony, drawn by their shares.
        const auto n = static_cast<std::int64_t>(posts_.size());
        const auto m = static_cast<std::int64_t>(settled);
        trader = n > 0 && m > 0 && static_cast<std::int64_t>(NextRandom() % static_cast<std::uint64_t>(m)) < n;
    } else {
        // New land: a preferred province first, for a colonist or a trader.
        const std::int32_t target = PickNewTarget(!preferred_.empty() ? preferred_ : others_);
        if (target != 0) {
            if (ChooseColonist(target))
                StartColonistPlan(target);
            else
                StartTraderPlan(target);
            return;
        }
        if (colonies_.empty() && posts_.empty()) return;
        trader = RandomChance(static_cast<std::int32_t>(posts_.size()), settled);
    }
    // Send the settler chosen.
    if (trader)
        StartTraderPlan(PickTradingPost());
    else
        StartColonistPlan(PickColony());
}

void CAIExpansionMinister::StartColonistPlan(std::int32_t id) { StartSettlerPlan(id, false); }

void CAIExpansionMinister::StartTraderPlan(std::int32_t id) { StartSettlerPlan(id, true); }

void CAIExpansionMinister::StartSettlerPlan(std::int32_t id, bool trader) {
    CKVCountry* country = GetOwner();
    CAIKing* king = GetKing();
    if (id == 0 || country == nullptr || king == nullptr) return;
    // Without the technology the other kind goes, if it may.
    const bool own = trader ? TradingPostTechnology() : ColonistTechnology();
    if (!own) {
        const bool other = trader ? ColonistTechnology() : TradingPostTechnology();
        if (other) StartSettlerPlan(id, !trader);
        return;
    }
    // The plan under this minister.
    CAISettlerPlan* plan = trader ? static_cast<CAISettlerPlan*>(new CAISendTraderPlan(king))
                                  : new CAISendColonistPlan(king);
    plan->SetTarget(this, id);
    AddChild(plan);
    // Its priority from the days since the last envoy, then it starts.
    const std::int64_t days = DaysBetween(country->lastenvoydate.DayNumber(), GetCurrentDate().DayNumber());
    const float yearly = country->GetYearlyColonists();
    plan->SetPriority(trader ? TraderPlanPriority(days, yearly, king->GetFocus())
                             : ColonistPlanPriority(days, yearly, king->GetFocus(), country->IsAtWarWithAnyone()));
    NotePlanStarted(plan->GetPlanType());
    plan->Start();
}

std::vector<std::int32_t> CAIExpansionMinister::ExplorationTargets() const {
    std::vector<std::int32_t> targets;
    GetChildList().ForEach([&](CAIAgent* child) {
        if (child != nullptr && child->IsExplorationPlan()) targets.push_back(child->GetTargetProvince());
    });
    return targets;
}

namespace {

// The best candidate of the frontier that no exploration plan targets yet,
// rated on a scratch plan of the kind; 0 for none.
template <class Plan, class Rate>
std::int32_t ChooseFrontierTarget(CAIKing* king, const std::vector<std::int32_t>& frontier,
                                  const std::vector<std::int32_t>& taken, Rate rate) {
    Plan scratch(king);
    float best = -9999999.0f;
    std::int32_t choice = 0;
    for (const std::int32_t id : frontier) {
        if (Contains(taken, id)) continue;
        (scratch.*rate)(id);
        if (scratch.GetPriority() > best) {
            best = scratch.GetPriority();
            choice = id;
        }
    }
    return choice;
}

}  // namespace

template <class Plan, class Rate>
void CAIExpansionMinister::PlanExploration(const std::vector<std::int32_t>& frontier, Rate rate) {
    CAIKing* king = GetKing();
    if (!IsActive() || king == nullptr) return;
    const std::int32_t choice = ChooseFrontierTarget<Plan>(king, frontier, ExplorationTargets(), rate);
    if (choice == 0) return;
    auto* plan = new Plan(king);
    plan->Init(this, choice);
    (plan->*rate)(choice);
    AddChild(plan);
    NotePlanStarted(plan->GetPlanType());
    plan->Start();
}

void CAIExpansionMinister::PlanSeaExploration() {
    PlanExploration<CAIExploreSeaZonePlan>(seaFrontier_, &CAIExploreSeaZonePlan::RateSeaZone);
}

void CAIExpansionMinister::PlanProvinceExploration() {
    PlanExploration<CAIExploreProvincePlan>(landFrontier_, &CAIExploreProvincePlan::RateProvince);
}

void CAIExpansionMinister::PlanGenocide() {
    // Weigh every natives' province by its tolerance, natives and income.
    destinations_.clear();
    destinationWeight_ = 0;
    if (IsActive()) {
        for (const std::int32_t id : natives_) {
            const CProvince* p = GetProvince(id);
            if (p == nullptr || p->GetNatives() < 1) continue;
            const std::int32_t weight = p->GetTolerance() * p->GetNatives() + 2 * p->GetIncome();
            destinations_.push_back({id, weight});
            destinationWeight_ += weight;
        }
    }
    // Draw one by weight and start its plan.
    if (destinationWeight_ >= 1) {
        std::int32_t r = RandomBelow(destinationWeight_);
        for (const CAISendDestination& d : destinations_) {
            r -= d.weight;
            if (r < 0) {
                StartGenocidePlan(d.province);
                break;
            }
        }
    }
    // The list is not kept.
    destinations_.clear();
    destinationWeight_ = 0;
}

void CAIExpansionMinister::StartGenocidePlan(std::int32_t id) {
    CAIKing* king = GetKing();
    if (king == nullptr || GetProvince(id) == nullptr) return;
    auto* plan = new CAIGenocidePlan(king);
    plan->Init(this, id);
    plan->RateGenocideTarget(id);
    // A target not worth it (overseas without ships, tolerant natives)
    // is dropped at once.
    if (plan->GetPriority() < -0.1f) {
        delete plan;
        return;
    }
    if (GetOwner() != nullptr && GetOwner()->IsAtWarWithAnyone()) plan->SetPriority(plan->GetRootPriority() * 0.5f);
    AddChild(plan);
    NotePlanStarted(kPlanGenocide);
    plan->Start();
}
