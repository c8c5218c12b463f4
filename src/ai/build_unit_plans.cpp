/*
 * Turns an amount of troops or ships wanted into orders, one province at a time, for armies and
 * fleets alike. Setup fixes what remains to build and each arm's strength; Start asks the king for
 * a site. A province that comes in through TakeSite gets a batch whose price is asked of the king,
 * and arriving money runs Execute, which fits the batch, posts the order and books it against the
 * remainder. The order then waits in pending_ until TakeDelivery hands on the finished unit, or a
 * cancellation or OnTick puts its troops back. CheckDone asks for the next site or ends the plan.
 */
#include "ai/build_unit_plans.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_tick.h"
#include "ai/build_plans.h"
#include "ai/build_unit_rules.h"
#include "ai/king.h"
#include "ai/request.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/technology.h"

namespace {

// Slots of a UnitTriple. A fleet plan uses the same three slots for warships, galleys and
// transports, so code written for infantry acts on warships there.
constexpr std::int32_t kInf = 0;
constexpr std::int32_t kCav = 1;
constexpr std::int32_t kArt = 2;

// Days after an order when the plan looks whether its unit appeared.
constexpr std::int32_t kOrderCheckDays = 2;

std::int32_t TruncToInt(double x) {
    // Only NaN differs from itself, and it becomes 0.
    if (!(x == x)) return 0;
    // Casting a value outside the range of int32 is undefined behaviour, so the clamp to two
    // thousand million either way comes before the cast.
    return static_cast<std::int32_t>(std::clamp(std::trunc(x), -2.0e9, 2.0e9));
}

// One step of a kind off the batch, in the order given; false when every
// kind is empty.
bool TakeOneStep(UnitTriple& batch, const UnitTriple& sizes, std::initializer_list<std::int32_t> order) {
    // A kind holding less than one whole step is passed over, so a batch never goes negative and
    // the loops that call this come to an end.
    for (std::int32_t kind : order)
        if (sizes[kind] > 0 && batch[kind] >= sizes[kind]) {
            batch[kind] -= sizes[kind];
            return true;
        }
    return false;
}

// The counts of a unit as the plan keeps them (infantry, cavalry,
// artillery; warships, galleys, transports), every count rounded up.
UnitTriple CountsOf(const CKVUnit& unit) {
    const auto up = [](float x) { return static_cast<std::int32_t>(std::ceil(std::max(0.0f, x))); };
    if (unit.IsNavalUnit()) return {up(unit.counts[0]), up(unit.counts[1]), up(unit.counts[2])};
    // A land unit keeps its counts the other way round, artillery first and infantry last, so they
    // are swapped into the plan's order here.
    return {up(unit.counts[2]), up(unit.counts[1]), up(unit.counts[0])};
}

}  // namespace

// ---- The arithmetic ----------------------------------------------------------------

ArmySetup ComputeArmySetup(const ArmySetupInputs& in) {
    ArmySetup out;
    const float d = in.quality;
    const float e = in.cavalryWeight;
    // Each arm's strength under the chosen weights.
    const float inf = in.infantryShock + in.infantryFire * d;
    const float cav = in.cavalryShock * e + in.cavalryFire * d;
    const float art = in.artilleryShock + in.artilleryFire * d * e;
    out.strengths = {inf, cav, art};
    std::int32_t cavalry = 0;
    std::int32_t artillery = 0;
    // Cavalry by its price and shock against infantry's, less what is held.
    if (in.mayBuildCavalry) {
        // Summed in 64 bits so that two large prices can't overflow.
        const std::int64_t prices = std::int64_t{in.infantryPrice} + in.cavalryPrice;
        // The dearer cavalry is, the smaller its share: prices 10 and 30 give 10 / 40 = 0.25.
        // Shocks of 1 and 3 turn that into 0.25 * 3 / 4 = 0.1875, so of 20000 wanted 3750 are
        // cavalry, and with 1000 held 2750 go into the rounding. Without prices the share starts
        // at 1.
        float r = prices >= 1 ? static_cast<float>(in.infantryPrice) / static_cast<float>(prices) : 1.0f;
        const float shocks = in.infantryShock + in.cavalryShock;
        // With a shock sum below 1 the price share stands alone, which also keeps the division
        // away from zero.
        if (shocks >= 1.0f) r = r * in.cavalryShock / shocks;
        cavalry = RoundToStep(TruncToInt(r * in.wanted) - in.cavalryHeld, 1000);
    }
    // Artillery for the strength wanted and the enemy's fortresses, less what is held.
    if (in.mayBuildArtillery) {
        std::int32_t guns = 0;
        if (art > 0.0f) guns = TruncToInt(in.wanted * 0.1f / art);
        // A fortress of level 3 adds 30 guns, even when the artillery strength is 0 and the line
        // above gave none.
        guns += 10 * std::max(0, in.enemyFortressLevel);
        artillery = RoundToStep(guns - in.artilleryHeld, 10);
    }
    // Less cavalry and artillery while too many are already being built.
    if (static_cast<std::int64_t>(in.cavalryPrice) > 2 * std::int64_t{in.infantryPrice} &&
        in.pendingInfantry / 4 < in.pendingCavalry)
        cavalry /= 4;
    // With 5000 infantry pending, a sixth pending gun is enough to cut the new artillery to a
    // quarter. The quarter isn't rounded again: 30 guns become 7, less than the step of 10, and
    // AnyRemaining then no longer counts them.
    if (in.pendingInfantry / 1000 < in.pendingArtillery) artillery /= 4;
    // An infantry strength of 0 (a level without values) builds none.
    std::int32_t infantry = 0;
    // Infantry fills the strength the other arms leave open, so it has to be worked out last. With
    // 20000 wanted, 3000 cavalry of strength 2, no guns and an infantry strength of 1, it is 20000
    // - 6000 = 14000.
    if (inf > 0.0f)
        infantry = RoundToStep(
            TruncToInt((in.wanted - static_cast<float>(cavalry) * cav - static_cast<float>(artillery) * art) / inf),
            1000);
    // Nothing to build ends the plan; too small a force gets one more regiment.
    if (infantry == 0 && cavalry == 0 && artillery == 0) {
        out.priority = -1.0f;
    } else if (static_cast<float>(infantry + cavalry + artillery) < 1.1f * in.coverForceSize) {
        // The added regiment is cavalry only when the force is cavalry alone. With a cover force
        // of 5000 the limit is 5500, so 5000 infantry become 6000.
        if (infantry == 0 && artillery == 0)
            cavalry += 1000;
        else
            infantry += 1000;
    }
    out.amounts = {infantry, cavalry, artillery};
    return out;
}

// Fits a batch and reports one of three results: askMore above 0, when the caller must raise its
// commitment and wait; an empty batch at cost 0, when the money buys nothing; or a batch to order
// with its cost. Capacity is applied before the price, so no money is asked for steps the province
// can't take. Capacity cuts infantry first, while lack of money cuts artillery first.
BatchFit FitBatch(UnitTriple batch, const UnitTriple& sizes, std::int32_t capacity, float held, float committed,
                  const BatchCost& cost) {
    BatchFit fit;
    // The batch is cut until it fits the province's capacity.
    std::int64_t steps = 0;
    // Capacity is counted in steps, not men. With steps of 1000, 1000 and 10, a batch of 5000,
    // 2000 and 20 is 5 + 2 + 2 = 9 steps; a capacity of 7 leaves spare at -2 and infantry drops to
    // 3000.
    for (int i = 0; i < 3; ++i)
        if (sizes[i] > 0) steps += batch[i] / sizes[i];
    std::int64_t spare = std::int64_t{capacity} - steps;
    while (spare < 0 && TakeOneStep(batch, sizes, {kInf, kCav, kArt})) ++spare;
    // More money is asked for, or the batch is cut to what the money buys.
    float c = cost(batch);
    // The hundredth absorbs float rounding, which could otherwise cause another request for next
    // to nothing. Once the caller has added askMore to its commitment, the same batch passes this
    // test and goes on to the cut by money held.
    if (c > committed + 0.01f) {
        fit.batch = batch;
        fit.cost = c;
        fit.askMore = c - committed;
        return fit;
    }
    while (c > held && TakeOneStep(batch, sizes, {kArt, kCav, kInf})) c = cost(batch);
    // Still too dear after the last whole step was taken off.
    if (c > held) {
        // Nothing left that the money buys.
        fit.batch = {};
        fit.cost = 0.0f;
        return fit;
    }
    // An infantry step without a price buys nothing more.
    const float left = held - c;
    // Money left over goes into more infantry as far as capacity allows: 25 left at 10 a step with
    // 5 steps spare buys 2 more. The cost is then taken anew for the grown batch.
    if (left > 1.0f && spare > 0 && sizes[kInf] > 0) {
        const float step = cost({sizes[kInf], 0, 0});
        if (step > 0.0f) {
            const std::int64_t extra = std::min<std::int64_t>(spare, static_cast<std::int64_t>(left / step));
            if (extra > 0) {
                batch[kInf] += static_cast<std::int32_t>(extra) * sizes[kInf];
                c = cost(batch);
            }
        }
    }
    fit.batch = batch;
    fit.cost = c;
    return fit;
}

// Books a batch against what remains, carrying a surplus on to the next arm by strength: artillery
// to cavalry, cavalry to infantry. The order matters, since a surplus must reach the next arm
// before that arm is booked. Ten guns too many at strength 4, against cavalry of strength 2, count
// as 4 * 10 / 2 = 20 cavalry. The batch itself is changed, so a caller that still needs the
// ordered counts must copy them first.
UnitTriple BookOrder(UnitTriple remaining, UnitTriple& batch, const std::array<float, 3>& strengths) {
    remaining[kArt] -= batch[kArt];
    if (remaining[kArt] < 0) {
        // An arm without strength can't take over a surplus; it is dropped instead of dividing by
        // zero.
        if (strengths[kCav] > 0.0f)
            batch[kCav] += TruncToInt(strengths[kArt] * static_cast<float>(-remaining[kArt]) / strengths[kCav]);
        remaining[kArt] = 0;
    }
    remaining[kCav] -= batch[kCav];
    if (remaining[kCav] < 0) {
        if (strengths[kInf] > 0.0f)
            batch[kInf] += TruncToInt(strengths[kCav] * static_cast<float>(-remaining[kCav]) / strengths[kInf]);
        remaining[kCav] = 0;
    }
    // A surplus of infantry has no further arm to go to and is cut off at 0.
    remaining[kInf] = std::max(0, remaining[kInf] - batch[kInf]);
    return remaining;
}

ArmySetupInputs GatherArmySetupInputs(CKVCountry& country, float wanted, std::int32_t cavalryHeld,
                                      std::int32_t artilleryHeld, float quality, float cavalryWeight,
                                      const CProvince* province) {
    ArmySetupInputs in;
    in.wanted = wanted;
    in.cavalryHeld = cavalryHeld;
    in.artilleryHeld = artilleryHeld;
    in.quality = quality;
    in.cavalryWeight = cavalryWeight;
    in.infantryShock = GetInfantryShock(country);
    in.infantryFire = GetInfantryFire(country);
    in.cavalryShock = GetCavalryShock(country);
    in.cavalryFire = GetCavalryFire(country);
    in.artilleryShock = GetArtilleryShock(country);
    in.artilleryFire = GetArtilleryFire(country);
    // Without a target province, the capital decides which arms may be built.
    const std::int32_t site = province != nullptr ? province->GetId() : country.capital;
    in.mayBuildCavalry = country.CanBuildCavalry(site);
    in.mayBuildArtillery = country.CanBuildArtillery(site);
    {
        in.infantryPrice = country.GetInfantryPrice();
        in.cavalryPrice = country.GetCavalryPrice();
    }
    if (province != nullptr) {
        const CKVCountry* controller = province->GetController();
        const CKVCity* city = province->GetCity();
        // The controller counts here, not the owner: a fortress calls for guns only while another
        // country at war with this one holds it.
        if (controller != nullptr && controller != &country && country.IsAtWarWith(controller->GetIndex()) &&
            city != nullptr && city->GetFortressLevel() > 0)
            in.enemyFortressLevel = city->GetFortressLevel();
    }
    // Takes in the whole country's land units in production, not just those this plan ordered.
    // Index 0 is artillery and 2 is infantry, the reverse of a UnitTriple.
    country.unitsinproduction.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || !unit->IsLand()) return;
        in.pendingArtillery += CKVUnit::Whole(unit->counts[0]);
        in.pendingCavalry += CKVUnit::Whole(unit->counts[1]);
        in.pendingInfantry += CKVUnit::Whole(unit->counts[2]);
    });
    in.coverForceSize = GetDefine(DEF_COVER_FORCE_SIZE);
    return in;
}

// ---- The plan base ---------------------------------------------------------------

CAIBuildUnitPlan::CAIBuildUnitPlan(CAIKing* king, const UnitTriple& unitSizes, bool army)
    : CAIMilitaryPlan(king != nullptr ? king->GetOwner() : nullptr, king), unitSizes_(unitSizes), army_(army) {}

// Units and provinces point back at the plan, and those pointers must not outlive it. Only
// pointers that still name this plan are cleared, since another agent may have taken over the unit
// or province.
CAIBuildUnitPlan::~CAIBuildUnitPlan() {
    for (const Pending& p : pending_)
        if (CKVUnit* unit = ResolveUnit(p.id); unit != nullptr && unit->owningAgent == this)
            unit->owningAgent = nullptr;
    held_provinces_.ForEach([this](CProvince* province) {
        if (province != nullptr && province->aiHolder == this) province->aiHolder = nullptr;
    });
}

std::vector<CKVID> CAIBuildUnitPlan::GetPendingUnits() const {
    std::vector<CKVID> ids;
    for (const Pending& p : pending_) ids.push_back(p.id);
    return ids;
}

// Orders whose unit doesn't exist yet are left out, so the list can be shorter than pending_.
std::vector<UnitTriple> CAIBuildUnitPlan::PendingUnitCounts() const {
    std::vector<UnitTriple> out;
    for (const Pending& p : pending_)
        if (const CKVUnit* unit = ResolveUnit(p.id)) out.push_back(CountsOf(*unit));
    return out;
}

// A remainder below one step counts as done: 900 infantry at a step of 1000 asks for no more
// sites.
bool CAIBuildUnitPlan::AnyRemaining() const {
    for (int i = 0; i < 3; ++i)
        if (unitSizes_[i] > 0 && remaining_[i] >= unitSizes_[i]) return true;
    return false;
}

void CAIBuildUnitPlan::GiveMoneyBack(float amount) {
    // A negative amount must not pass, as it would raise held_ and take money from the king.
    if (amount <= 0.0f) return;
    held_ -= amount;
    if (CAIKing* king = GetKing()) king->AddMoney(amount);
}

void CAIBuildUnitPlan::AddMoney(float amount) {
    // Part payments run Execute too; it decides whether the sum is enough to go on.
    held_ += amount;
    Execute();
}

void CAIBuildUnitPlan::Start() {
    CAIMilitaryPlan::Start();
    // Comes after the base class has started the plan, because AddProvince does nothing for an
    // inactive one.
    RequestSite();
}

void CAIBuildUnitPlan::Stop() {
    CAIAgent::Stop();
    // Works on a copy, since giving a site back can change held_provinces_ during the walk.
    std::vector<CProvince*> sites;
    held_provinces_.ForEach([&](CProvince* p) { sites.push_back(p); });
    for (CProvince* province : sites) ReturnSite(province);
    worked_.RemoveAll();
    ready_.RemoveAll();
    for (const Pending& p : pending_)
        if (CKVUnit* unit = ResolveUnit(p.id); unit != nullptr && unit->owningAgent == this)
            unit->owningAgent = nullptr;
    // Orders already sent are not called back. The plan forgets them, so a unit that turns up
    // later is treated by TakeDelivery as not its own.
    pending_.clear();
}

void CAIBuildUnitPlan::Finish() {
    // With nothing remaining, CheckDone asks for no further site while the plan winds up.
    ClearRemaining();
    CAIMilitaryPlan::Finish();
}

void CAIBuildUnitPlan::Cancel() {
    ClearRemaining();
    CAIMilitaryPlan::Cancel();
}

void CAIBuildUnitPlan::TakeSite(CProvince* province) {
    if (province == nullptr) return;
    // The province must be held before AddProvince runs, which may give it straight back, and
    // ReleaseSite refuses a province that isn't held.
    if (!held_provinces_.Contains(province)) held_provinces_.AddTail(province);
    AddProvince(province);
}

// Returns whether the plan held the province. Money that has already arrived stays in held_; only
// the commitment and the open request are dropped.
bool CAIBuildUnitPlan::ReleaseSite(CProvince* province) {
    if (province == nullptr || !held_provinces_.Contains(province)) return false;
    // The money asked for the batch waiting in that province is dropped.
    if (ready_.Contains(province)) {
        committed_ = 0.0f;
        if (CAIRequest* request = GetRequest(kRequestMoney)) request->Clear();
        ready_.Remove(province);
        batch_ = {};
    }
    held_provinces_.Remove(province);
    return true;
}

void CAIBuildUnitPlan::AddProvince(CProvince* province) {
    if (province == nullptr || !IsActive()) return;
    // A province is worked once.
    if (worked_.Contains(province)) return;
    worked_.AddTail(province);
    // Its share of what remains, by its capacity.
    UnitTriple steps = ShareCapacity(remaining_, unitSizes_, GetCapacity(province), army_);
    // Steps become men and guns: 3, 1 and 2 steps of an army are 3000 infantry, 1000 cavalry and
    // 20 guns.
    UnitTriple men{};
    for (int i = 0; i < 3; ++i) men[i] = steps[i] * unitSizes_[i];
    // Nothing beyond the country's manpower.
    bool beyondManpower = false;
    // The check is for armies alone, and a batch that fails it is dropped whole, not trimmed.
    // Since manpower belongs to the country and not to the province, the plan is then cancelled
    // instead of trying another site.
    if (CKVCountry* country = GetOwner(); army_ && country != nullptr &&
                                          !ArmyBatchesFitManpower(men, country->GetTotalInfantry(),
                                                                  country->GetTotalCavalry(),
                                                                  country->GetTotalArtillery(),
                                                                  country->GetMaxManpower())) {
        men = {};
        beyondManpower = true;
    }
    // Nothing to build here: the province goes back, and the plan ends or is cancelled.
    if (men[0] <= 0 && men[1] <= 0 && men[2] <= 0) {
        // Taken off worked_ so that the same province can be accepted again later.
        worked_.Remove(province);
        ReturnSite(province);
        if (beyondManpower)
            Cancel();
        else
            CheckDone();
        return;
    }
    // The batch, its cost committed and asked of the king.
    batch_ = men;
    const float cost = GetCost(batch_, province);
    committed_ += cost;
    if (!ready_.Contains(province)) ready_.AddTail(province);
    // Asked last: should the money come within this call, AddMoney runs Execute at once, and that
    // reads batch_, committed_ and ready_.
    if (CAIKing* king = GetKing()) king->RequestMoney(this, cost);
}

// Goes on with part of the price once that buys one infantry step. With 100 committed for five
// regiments at 20 each and 40 held, the batch is cut to two; with 10 held the plan waits.
void CAIBuildUnitPlan::Execute() {
    if (!IsActive()) return;
    // Done when nothing remains; else the first ready province.
    if (!AnyRemaining()) {
        Finish();
        return;
    }
    if (ready_.IsEmpty()) return;
    CProvince* p = ready_.GetHeadItem();
    // Wait while the money for even one regiment is missing.
    if (committed_ > held_ + 0.01f && GetCost({unitSizes_[kInf], 0, 0}, p) > held_) return;
    // The batch fitted to capacity and money; more money is asked for when needed.
    const BatchFit fit = FitBatch(batch_, unitSizes_, GetCapacity(p), held_, committed_,
                                  [&](const UnitTriple& counts) { return GetCost(counts, p); });
    if (fit.askMore > 0.0f) {
        committed_ += fit.askMore;
        if (CAIKing* king = GetKing()) king->RequestMoney(this, fit.askMore);
        return;
    }
    batch_ = fit.batch;
    // Provinces queued behind this one lose their batch: they go back.
    std::vector<CProvince*> behind;
    ready_.ForEach([&](CProvince* q) {
        if (q != p) behind.push_back(q);
    });
    // Emptied before any province goes back: ReleaseSite clears batch_ for a province still listed
    // as ready, and that would wipe the batch just fitted.
    ready_.RemoveAll();
    if (CAIRequest* request = GetRequest(kRequestMoney)) request->Clear();
    committed_ = 0.0f;
    for (CProvince* q : behind) {
        worked_.Remove(q);
        ReturnSite(q);
    }
    // Build what the batch holds, and book it.
    bool some = false;
    // FitBatch may have returned an empty batch, which must not become an order.
    for (int i = 0; i < 3; ++i) some = some || (unitSizes_[i] > 0 && batch_[i] >= unitSizes_[i]);
    if (some && CanBuild(batch_, p)) {
        // Only the surplus returns to the king: with 120 held and a cost of 100, that is 20.
        GiveMoneyBack(held_ - fit.cost);
        // The plan picks the unit's identity itself, so it can recognise the unit when it appears.
        const CKVID id = NewDynamicID();
        // Copied because BookOrder changes batch_, while the order and pending_ need the counts as
        // ordered.
        const UnitTriple ordered = batch_;
        Create(id, ordered, p);
        ++ordersSent_;
        // The province stays worked until its unit is delivered.
        pending_.push_back({id, p, ordered});
        // The price is spent with the order.
        held_ = 0.0f;
        remaining_ = BookOrder(remaining_, batch_, GetStrengths());
        batch_ = {};
        ScheduleAITick(this, kOrderCheckDays, 0);
        CheckDone();
        return;
    }
    // The province goes back with the money left.
    worked_.Remove(p);
    // Nothing was booked on this path, so remaining_ is unchanged and CheckDone below can ask for
    // another site.
    ReturnSite(p);
    GiveMoneyBack(held_);
    batch_ = {};
    CheckDone();
}

// While steps remain, an active plan asks for a site. With none left it finishes, but not before
// the last pending order has been settled.
void CAIBuildUnitPlan::CheckDone() {
    if (AnyRemaining()) {
        if (IsActive()) RequestSite();
    } else if (IsActive() && pending_.empty()) {
        Finish();
    }
}

bool CAIBuildUnitPlan::TakeDelivery(CKVUnit* unit) {
    if (unit == nullptr) return true;
    const CKVID id = unit->CKVDynamicObject::GetID();
    const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) {
        // Not the plan's: it keeps no holder here (the king takes it when
        // it is finished).
        if (unit->owningAgent == this) unit->owningAgent = nullptr;
        return true;
    }
    if (unit->unfinished != 0) {
        // In production: the plan holds it until it is finished.
        unit->owningAgent = this;
        return true;
    }
    // Read before the erase, which invalidates the iterator.
    CProvince* province = it->province;
    pending_.erase(it);
    worked_.Remove(province);
    ReturnSite(province);
    // Cleared before the unit is handed on, so the plan doesn't overwrite the holder that takes
    // it. The parent is offered the unit first, and the king gets it if there is no parent or the
    // parent doesn't take it.
    unit->owningAgent = nullptr;
    CAIAgent* parent = GetParent();
    bool taken = parent != nullptr && GiveUnitToAgent(parent, unit);
    if (!taken)
        if (CAIKing* king = GetKing()) GiveUnitToAgent(king, unit);
    if (IsActive() && pending_.empty() && !AnyRemaining()) Finish();
    return true;
}

void CAIBuildUnitPlan::OnUnitGone(CKVUnit* unit) {
    CAIMilitaryPlan::OnUnitGone(unit);
    OnConstructionCancelled(unit);
}

void CAIBuildUnitPlan::OnConstructionCancelled(CKVUnit* unit) {
    if (unit == nullptr) return;
    const CKVID id = unit->CKVDynamicObject::GetID();
    const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == id; });
    // Makes a second report of the same unit harmless: its entry is gone after the first, so its
    // troops are added back just once.
    if (it == pending_.end()) return;
    // Its troops are to be built again.
    const UnitTriple counts = CountsOf(*unit);
    // Added before ForgetUnit, which can run CheckDone; with the old remainder that could finish
    // the plan instead of asking for a new site.
    for (int i = 0; i < 3; ++i) remaining_[i] += counts[i];
    ForgetUnit(id);
}

void CAIBuildUnitPlan::ForgetUnit(const CKVID& id) {
    const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == id; });
    if (it != pending_.end()) {
        CProvince* province = it->province;
        pending_.erase(it);
        worked_.Remove(province);
        if (CKVUnit* unit = ResolveUnit(id); unit != nullptr && unit->owningAgent == this)
            unit->owningAgent = nullptr;
        ReturnSite(province);
    }
    // While a province is still ready, its batch is dealt with first and no other site is asked
    // for.
    if (ready_.IsEmpty()) CheckDone();
}

void CAIBuildUnitPlan::OnTick(std::int32_t /*value*/) {
    // An order whose unit does not exist was refused: its troops are to be
    // built again.
    std::vector<Pending> missing;
    for (const Pending& p : pending_)
        if (ResolveUnit(p.id) == nullptr) missing.push_back(p);
    // Handled in a second loop because ForgetUnit erases from pending_, which the first loop
    // walks.
    for (const Pending& p : missing) {
        for (int i = 0; i < 3; ++i) remaining_[i] += p.counts[i];
        ForgetUnit(p.id);
    }
}

namespace {

// The order of a unit the plan builds in the province today, under a new
// order identity; the plan is named as the agent that placed it.
CKVNewUnitOrder NewUnitOrder(const CKVID& unit, const CProvince& province, const CKVID& agent) {
    CKVNewUnitOrder order;
    order.province = province.GetId();
    order.orderDate = GetCurrentDate();
    order.unit = unit;
    order.extra = 0;
    order.order = NewDynamicID();
    order.agent = agent;
    return order;
}

}  // namespace

void CAIBuildUnitPlan::PostOrder(CKVEvent* event) {
    event->SetFlags(true, true);
    GetScheduler().PostInputEvent(event);
}

// ---- Armies --------------------------------------------------------------------------

CAIBuildArmyPlan::CAIBuildArmyPlan(CAIKing* king) : CAIBuildUnitPlan(king, {1000, 1000, 10}, true) {}

void CAIBuildArmyPlan::Setup(float wanted, std::int32_t cavalryHeld, std::int32_t artilleryHeld, float quality,
                             float cavalryWeight, CProvince* province) {
    SetTarget(province);
    CKVCountry* country = GetOwner();
    // Without a country there is nothing to work from, and the priority of -1 marks the plan as
    // not wanted.
    if (country == nullptr) {
        SetPriority(-1.0f);
        return;
    }
    const ArmySetup setup = ComputeArmySetup(
        GatherArmySetupInputs(*country, wanted, cavalryHeld, artilleryHeld, quality, cavalryWeight, province));
    SetRemaining(setup.amounts);
    // Kept for BookOrder, which weighs a surplus of one arm against the next with the same
    // strengths that set the amounts.
    SetStrengths(setup.strengths);
    SetPriority(setup.priority);
}

void CAIBuildArmyPlan::RequestSite() {
    if (CAIKing* king = GetKing()) king->RequestBarrack(this, TargetProvince());
}

void CAIBuildArmyPlan::ReturnSite(CProvince* province) {
    if (province == nullptr) return;
    // A province the plan didn't hold is left alone, and one that has passed to another holder in
    // the meantime isn't given to the king.
    if (!ReleaseBarrackProvince(province)) return;
    if (CAIKing* king = GetKing(); king != nullptr && province->aiHolder == this) GiveBarrackProvince(province, king);
}

float CAIBuildArmyPlan::GetCost(const UnitTriple& counts, CProvince* /*province*/) {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return 0.0f;
    return country->GetArmyPrice(counts[kInf], counts[kCav], counts[kArt]);
}

std::int32_t CAIBuildArmyPlan::GetCapacity(CProvince* province) {
    // A province without an owner has no capacity.
    return province != nullptr && province->GetOwner() != nullptr ? province->GetRecruitLimit() : 0;
}

bool CAIBuildArmyPlan::CanBuild(const UnitTriple& counts, CProvince* province) {
    CKVCountry* country = GetOwner();
    if (country == nullptr || province == nullptr) return false;
    return country->CanRaiseArmy(province->GetId(), counts[kInf], counts[kCav], counts[kArt]);
}

void CAIBuildArmyPlan::Create(const CKVID& id, const UnitTriple& counts, CProvince* province) {
    CKVCountry* country = GetOwner();
    // If the province has changed hands, no order goes out. Execute still lists it as pending, and
    // OnTick later finds no unit and puts the troops back.
    if (country == nullptr || province == nullptr || province->GetOwner() != country) return;
    // The army the parent asked for is on its way.
    if (CAIAgent* parent = GetParent(); parent != nullptr)
        if (CAIPlan* plan = parent->AsPlan())
            if (CAIRequest* request = plan->GetRequest(kRequestArmy)) request->Clear();
    const CKVNewUnitOrder order = NewUnitOrder(id, *province, GetID());
    auto* event = new CKVBuildArmyEvent(_CKVEVT_BUILD_ARMY_, country->GetID(), order);
    event->GetRecord().infantry = counts[kInf];
    event->GetRecord().cavalry = counts[kCav];
    event->GetRecord().artillery = counts[kArt];
    PostOrder(event);
}

// ---- Fleets --------------------------------------------------------------------------

CAIBuildFleetPlan::CAIBuildFleetPlan(CAIKing* king) : CAIBuildUnitPlan(king, {1, 1, 1}, false) {}

void CAIBuildFleetPlan::Setup(std::int32_t warships, std::int32_t galleys, std::int32_t transports,
                              CProvince* province) {
    SetPriority(1.0f);
    SetTarget(province);
    // Transports get strength 0, so ordering too many of them never counts as galleys in
    // BookOrder.
    if (const CKVCountry* country = GetOwner())
        SetStrengths({country->GetWarshipFire() + country->GetWarshipShock(),
                      country->GetGalleyFire() + country->GetGalleyShock(), 0.0f});
    UnitTriple remaining{warships, galleys, transports};
    // Ships already in production for this plan count towards the new target: 10 warships wanted
    // with 4 pending leave 6. The clamp below covers a target lowered beneath what is pending.
    for (const UnitTriple& counts : PendingUnitCounts())
        for (int i = 0; i < 3; ++i) remaining[i] -= counts[i];
    for (std::int32_t& r : remaining) r = std::max(0, r);
    SetRemaining(remaining);
    if (remaining[0] == 0 && remaining[1] == 0 && remaining[2] == 0) {
        SetPriority(-1.0f);
        // A running plan may be set up again, and it ends here when its pending ships already meet
        // the target.
        if (IsActive()) Finish();
    }
}

void CAIBuildFleetPlan::RequestSite() {
    if (CAIKing* king = GetKing()) king->RequestPort(this, TargetProvince());
}

void CAIBuildFleetPlan::ReturnSite(CProvince* province) {
    if (province == nullptr) return;
    if (!ReleasePortProvince(province)) return;
    if (CAIKing* king = GetKing(); king != nullptr && province->aiHolder == this) GivePortProvince(province, king);
}

float CAIBuildFleetPlan::GetCost(const UnitTriple& counts, CProvince* /*province*/) {
    CKVCountry* country = GetOwner();
    if (country == nullptr) return 0.0f;
    return country->GetNavyPrice(counts[0], counts[1], counts[2]);
}

std::int32_t CAIBuildFleetPlan::GetCapacity(CProvince* province) {
    return province != nullptr ? province->GetShipbuildLimit() : 0;
}

bool CAIBuildFleetPlan::CanBuild(const UnitTriple& counts, CProvince* province) {
    CKVCountry* country = GetOwner();
    if (country == nullptr || province == nullptr) return false;
    return country->CanBuildFleet(province->GetId(), counts[0], counts[1], counts[2]);
}

void CAIBuildFleetPlan::Create(const CKVID& id, const UnitTriple& counts, CProvince* province) {
    CKVCountry* country = GetOwner();
    if (country == nullptr || province == nullptr || province->GetOwner() != country) return;
    const CKVNewUnitOrder order = NewUnitOrder(id, *province, GetID());
    auto* event = new CKVBuildFleetEvent(_CKVEVT_BUILD_FLEET_, country->GetID(), order);
    // The record holds 16-bit counts, so larger numbers are capped: 40000 becomes 32767 instead of
    // wrapping to a negative count.
    event->GetRecord().warships = static_cast<std::int16_t>(std::clamp(counts[0], 0, 32767));
    event->GetRecord().galleys = static_cast<std::int16_t>(std::clamp(counts[1], 0, 32767));
    event->GetRecord().transports = static_cast<std::int16_t>(std::clamp(counts[2], 0, 32767));
    PostOrder(event);
}
