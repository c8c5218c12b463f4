/*
 * Runs the armies and fleets of the game: their troops, leaders, morale, merging, losses and
 * attrition. Commands reach a unit as events through HandleEvent, which settles a few itself and
 * passes the rest to a handler chosen by the unit's state. Merging, disbanding and posted losses
 * go out as events too, so that they arrive by the same road. The shared state is the three float
 * counts, whose slots hold artillery, cavalry and infantry for an army and warships, galleys and
 * transports for a fleet; bookings with the owner use these counts rounded up by Whole.
 */
#include "military/unit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "ai/agent.h"
#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "military/combat.h"
#include "military/combat_server.h"
#include "military/leader_server.h"
#include "military/unit_pictures.h"
#include "military/unit_status_bar.h"
#include "shell/movement_arrow.h"
#include "shell/sound.h"
#include "world/country_technology.h"
#include "world/Province.h"
#include "world/technology.h"

namespace {

// Counts below this are gone.
constexpr float kNoTroops = 0.00001f;

// Booking kinds of the three counts, in the order of ApplyLosses (army:
// infantry, cavalry, artillery; fleet: warships, galleys, transports) and
// the count each of them is.
struct LossOrder {
    // Entry i is the slot of CKVUnit::counts that the i-th loss amount falls on.
    std::int32_t count[3];
    std::int32_t kind[3];
};
// The amounts come infantry first while counts holds artillery first, so the slots run backwards:
// amount 0 falls on counts[2]. The fleet table below needs no such turn.
constexpr LossOrder kArmyLosses{{2, 1, 0},
                                {CKVCountry::kInfantryCount, CKVCountry::kCavalryCount, CKVCountry::kArtilleryCount}};
constexpr LossOrder kFleetLosses{{0, 1, 2},
                                 {CKVCountry::kWarshipCount, CKVCountry::kGalleyCount, CKVCountry::kTransportCount}};

const LossOrder& LossOrderOf(const CKVUnit& unit) { return unit.IsNavalUnit() ? kFleetLosses : kArmyLosses; }

// Books the drops of the whole counts since `before` with the owner when
// the unit is one of its active units.
void BookDrops(CKVUnit& unit, const std::int32_t* before, std::int32_t category, const LossOrder& booking) {
    CKVCountry* owner = unit.owner;
    // A unit still in production is not in the owner's units list, so its drops are not booked
    // here.
    if (owner == nullptr || !owner->units.Contains(&unit)) return;
    for (int i = 0; i < 3; ++i) {
        const std::int32_t c = booking.count[i];
        // Comparing whole counts keeps fractions from being booked twice or lost: 1000 men falling
        // to 999.4 still count as 1000 and book nothing, and a later fall to 998.9 books one man.
        const std::int32_t drop = before[c] - CKVUnit::Whole(unit.counts[c]);
        if (drop > 0) owner->RecordUnitLoss(booking.kind[i], static_cast<float>(drop), category);
    }
}

// Takes x from the weighted counts in the given order, each emptied before
// the next is touched; books the drops of the whole counts with the owner
// when the unit is one of its active units. Answers the rest of x.
float TakeInOrder(CKVUnit& unit, float x, std::int32_t category, std::initializer_list<std::int32_t> order,
                  const float* weights, const LossOrder& booking) {
    std::int32_t before[3];
    for (int i = 0; i < 3; ++i) before[i] = CKVUnit::Whole(unit.counts[i]);
    for (std::int32_t c : order) {
        if (x <= 0.0f) break;
        // The loss x is measured in men or ships, so a count is first turned into that measure and
        // the remainder turned back. Three guns weigh 300; a loss of 50 leaves 250, which is 2.5
        // guns and still 3 as a whole count.
        const float weighted = unit.counts[c] * weights[c];
        const float taken = std::min(weighted, x);
        x -= taken;
        unit.counts[c] = (weighted - taken) / weights[c];
        // A crumb left by float arithmetic would be rounded up to a whole man or ship by Whole, so
        // it is cut to zero.
        if (unit.counts[c] < kNoTroops) unit.counts[c] = 0.0f;
    }
    BookDrops(unit, before, category, booking);
    return x;
}

// Spreads x evenly over the counts that take part and still hold troops;
// what one count cannot take goes to the others. Answers the rest.
float TakeEvenly(CKVUnit& unit, float x, std::int32_t category, const bool* takesPart, const float* weights,
                 const LossOrder& booking) {
    std::int32_t before[3];
    for (int i = 0; i < 3; ++i) before[i] = CKVUnit::Whole(unit.counts[i]);
    // Three rounds are enough, because a round that leaves a real remainder has emptied at least
    // one count. With counts of 100, 1000 and 1000, weights of 1 and x = 900, the first round
    // shares out 300 each and takes 700; the second splits the remaining 200 over the two counts
    // left.
    for (int round = 0; round < 3 && x > 0.0f; ++round) {
        int sharing = 0;
        for (int c = 0; c < 3; ++c) sharing += takesPart[c] && unit.counts[c] > 0.0f;
        if (sharing == 0) break;
        // The share is fixed before the inner loop changes x, so each count in a round is asked
        // for the same amount whatever its place.
        const float share = x / static_cast<float>(sharing);
        for (int c = 0; c < 3; ++c) {
            if (!takesPart[c] || unit.counts[c] <= 0.0f) continue;
            const float weighted = unit.counts[c] * weights[c];
            const float taken = std::min(weighted, share);
            x -= taken;
            unit.counts[c] = (weighted - taken) / weights[c];
            if (unit.counts[c] < kNoTroops) unit.counts[c] = 0.0f;
        }
    }
    // Repeated subtraction can leave a tiny or negative remainder; the caller should see that as
    // nothing left.
    if (x < kNoTroops) x = 0.0f;
    BookDrops(unit, before, category, booking);
    return x;
}

// The weights go by slot of counts. A gun weighs as much as 100 men, the same rate as in GetSize
// and GetSizeFloat, so losses and sizes share one measure.
constexpr float kArmyWeights[3] = {100.0f, 1.0f, 1.0f};  // artillery, cavalry, infantry
constexpr float kFleetWeights[3] = {1.0f, 1.0f, 1.0f};

// The morale the owner's land or naval units recover toward.
float OwnerMorale(const CKVCountry* owner, bool naval) {
    // A unit without an owner has a morale target of 0, which GetStatusBarBand handles before it
    // divides.
    if (owner == nullptr) return 0.0f;
    return naval ? owner->GetNavalMorale() : owner->GetLandMorale();
}

}  // namespace

CKVUnit::CKVUnit(bool naval) : createdDate(GetCurrentDate()), naval_(naval), defaultLeader_(new CKVRandomLeader()) {
    // The default leader belongs to the unit and is kept outside the leaders list. GetLeader and
    // GetSiegeLeader fall back on him, so they have an answer even for a unit with no attached
    // leader.
    defaultLeader_->unit = this;
    pictures_ = std::make_unique<UnitPictures>();
    RefreshSprite();
}
// Only the location field is set here; the province's unit list is not told, which is left to
// SetLocation.
CKVUnit::CKVUnit(std::int32_t province, bool naval) : CKVUnit(naval) { location = province; }

CKVUnit::~CKVUnit() {
    HideRouteArrow();
    // Every agent tracking the unit hears that it is gone, its holder too.
    if (CAIAgent* holder = owningAgent) {
        // The holder is cleared before the call, so the agent already finds the unit without one
        // when it reacts.
        owningAgent = nullptr;
        holder->OnUnitGone(this);
    }
    while (!followers.IsEmpty()) {
        CAIAgent* agent = followers.GetHead()->item;
        // The node goes before the agent is told, and the head is read afresh each time round. The
        // loop therefore ends even if the agent changes the list while it reacts.
        followers.RemoveNode(followers.GetHead());
        if (agent != nullptr) agent->OnUnitGone(this);
    }
    // The sides it fights on forget it (and a commander it carried).
    if (siegeSide != nullptr) siegeSide->ForgetUnit(this);
    if (battleSide != nullptr) battleSide->ForgetUnit(this);
    siegeSide = battleSide = nullptr;
    // A side that still lists it (it was taken into a second fight) forgets
    // it too, so no fight keeps a deleted unit.
    if (CProvince* where = location >= kFirstProvinceId && location <= kLastProvinceId ? GetProvince(location) : nullptr;
        where != nullptr && where->combats != nullptr)
        where->combats->ForEach([this](CKVCombat* combat) {
            if (combat == nullptr) return;
            for (std::int32_t s = 0; s < 2; ++s)
                if (combat->GetSide(s).units.Contains(this)) combat->GetSide(s).ForgetUnit(this);
        });
    // Random leaders go with their unit; historical ones stay with their
    // country.
    for (auto* node = leaders.GetHead(); node != nullptr; node = node->next) {
        CKVLeader* leader = node->item;
        if (leader == nullptr) continue;
        // The link back to the unit is cut first, since a historical leader outlives it and would
        // otherwise point at freed memory.
        leader->unit = nullptr;
        if (!leader->IsHistorical()) delete leader;
    }
    leaders.RemoveAll();
    // The province it stands in keeps no pointer to it.
    if (CKVUnitList* units = GetProvinceUnits(location)) units->Remove(this);
    CKVDynamicObject::Unregister();
    // The default leader is not in the leaders list, so the loop above does not free him.
    delete defaultLeader_;
}

// The cast is not checked at run time: it relies on naval_ having been given to the constructor to
// match the derived class.
CKVLandUnit* CKVUnit::AsLandUnit() { return naval_ ? nullptr : static_cast<CKVLandUnit*>(this); }
CKVNavalUnit* CKVUnit::AsNavalUnit() { return naval_ ? static_cast<CKVNavalUnit*>(this) : nullptr; }

namespace {
bool Outranks(const CKVLeader* leader, const CKVLeader* pick) {
    // A smaller rank number is the higher rank, so rank 1 beats rank 3. The first leader looked at
    // beats an empty pick, and the leader passed in must not be null.
    if (pick == nullptr || leader->rank < pick->rank) return true;
    return leader->category == CKVLeader::kMonarch && pick->category != CKVLeader::kMonarch;
}
bool IsExplorer(const CKVLeader* leader) {
    return leader->category == CKVLeader::kExplorer || leader->category == CKVLeader::kConquistador;
}
}  // namespace

// More than a getter: the commander found is moved to the head of the leaders list. Code that
// walks the list must not call this on the way, since the node it stands on may be removed.
CKVLeader* CKVUnit::GetLeader() {
    CList<CKVLeader*>::Node* pick = nullptr;
    for (auto* node = leaders.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && Outranks(node->item, pick != nullptr ? pick->item : nullptr)) pick = node;
    if (pick == nullptr) return defaultLeader_;
    // The pointer is copied out because RemoveNode below gives up the node that holds it.
    CKVLeader* commander = pick->item;
    if (pick != leaders.GetHead()) {
        leaders.RemoveNode(pick);
        leaders.AddHead(commander);
    }
    return commander;
}

void CKVUnit::AttachLeader(CKVLeader* leader) {
    // A leader already in the list is ignored, so attaching twice does no harm and he cannot be
    // listed twice.
    if (leader == nullptr || leaders.Contains(leader)) return;
    // The unit holds a new leader from now on.
    if (leader->country != nullptr) leader->country->newleaders.Remove(leader);
    if (owner != nullptr) {
        owner->newleaders.Remove(leader);
        leader->countryIndex = owner->GetIndex();
        leader->country = owner;
    }
    leader->unit = this;
    leaders.AddHead(leader);
    // Called for its side effect: the newcomer was put at the head, and this brings the highest
    // leader back there.
    GetLeader();
}

// Empties the leaders list. Historical leaders live on without a unit and the others are deleted,
// so pointers to those must not be used after this call.
void CKVUnit::ReleaseLeaders() {
    // The leaders are copied and the list emptied first, so no list node points at a leader while
    // he is being deleted and calls made on the way find the list already empty.
    std::vector<CKVLeader*> released;
    leaders.ForEach([&](CKVLeader* leader) { released.push_back(leader); });
    leaders.RemoveAll();
    for (CKVLeader* leader : released) {
        if (leader == nullptr) continue;
        // The link is cleared only if it still names this unit; a leader who already points at
        // another unit keeps that link.
        if (leader->unit == this) leader->unit = nullptr;
        // The battle and the siege are told while the leader still exists, so that they can let go
        // of him before he may be deleted.
        if (battle != nullptr) battle->OnLeaderGone(leader);
        if (siege != nullptr) siege->OnLeaderGone(leader);
        // A leader of the unit's own (not historical) has nobody else to
        // keep him: he goes, as he would with the unit.
        if (!leader->IsHistorical()) {
            // The leader table would otherwise keep a pointer to the deleted leader.
            if (leader->country != nullptr && leader->country->leadertable != nullptr)
                leader->country->leadertable->records.Remove(leader);
            delete leader;
        }
    }
}

// Takes the leader off the unit without deleting him, historical or not. From then on the unit's
// destructor no longer frees him, so the caller has to place him somewhere. A leader who is not in
// the list is left untouched.
void CKVUnit::DetachLeader(CKVLeader* leader) {
    if (!leaders.Remove(leader)) return;
    if (leader->unit == this) leader->unit = nullptr;
}

namespace {
CKVLeader* ResolveLeaderID(const CKVID& id) {
    // Leader ids are looked up in the leader table. An id of another type goes through the general
    // registry, where the cast answers null if the object is not a leader.
    if (id.type == kIdTypeLeader) return FindLeaderInTable(id.id);
    return dynamic_cast<CKVLeader*>(ResolveIdentity(id));
}
}  // namespace

// An id that resolves to nobody comes through as null, which the pointer version ignores.
void CKVUnit::AttachLeader(const CKVID& leader) { AttachLeader(ResolveLeaderID(leader)); }
void CKVUnit::DetachLeader(const CKVID& leader) {
    if (CKVLeader* found = ResolveLeaderID(leader)) DetachLeader(found);
}

// Starts from the unit's own default leader and takes an attached one only if his siege value is
// strictly higher, so a tie keeps the earlier pick. Unlike GetLeader it leaves the list order
// alone.
CKVLeader* CKVUnit::GetSiegeLeader() {
    CKVLeader* pick = defaultLeader_;
    for (auto* node = leaders.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->GetSiege() > pick->GetSiege()) pick = node->item;
    return pick;
}

// Answers the first explorer or conquistador in list order. Without one it answers the default
// leader whatever he is, so a result does not prove that the unit has an explorer;
// HasExplorerLeader tells that.
CKVLeader* CKVUnit::FindExplorerLeader() const {
    for (auto* node = leaders.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && IsExplorer(node->item)) return node->item;
    return defaultLeader_;
}

bool CKVUnit::HasConquistador() const {
    if (defaultLeader_->category == CKVLeader::kConquistador) return true;
    for (auto* node = leaders.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->category == CKVLeader::kConquistador) return true;
    return false;
}

std::int32_t CKVUnit::GetCommanderMovement() const {
    // GetLeader may reorder the leaders list and so is not const; the cast lets const callers use
    // it. The unit itself must therefore not be a truly const object.
    const CKVLeader* commander = const_cast<CKVUnit*>(this)->GetLeader();
    return commander != nullptr ? commander->movement : 0;
}

float CKVUnit::GetLeaderMoveFactorOfCommander() const {
    const CKVLeader* commander = const_cast<CKVUnit*>(this)->GetLeader();
    if (commander == nullptr) return 1.0f;
    // A higher movement value lowers the factor by 0.15 a point, and the leader's category then
    // adds a fixed part. With movement 2 the base is 1.2, which makes 6.2 for a general, 5.2 for
    // an admiral and 3.4 for the other categories.
    float factor = 1.5f - 0.15f * static_cast<float>(commander->movement);
    if (commander->category == CKVLeader::kGeneral)
        factor += 5.0f;
    else if (commander->category == CKVLeader::kAdmiral)
        factor += 4.0f;
    else
        factor += 2.2f;
    return factor;
}

float CKVUnit::GetMonthlyAttrition() {
    // The rate is a fraction and not a percentage: 5000 men at 0.01 lose 50. A rate of zero or
    // below costs nothing.
    const float rate = GetAttritionRate();
    return rate > 0.0f ? static_cast<float>(GetTotalSize()) * rate : 0.0f;
}

bool CKVUnit::HasExplorerLeader() const {
    if (IsExplorer(defaultLeader_)) return true;
    for (auto* node = leaders.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && IsExplorer(node->item)) return true;
    return false;
}

std::int32_t CKVUnit::Whole(float count) {
    // Written as a negated comparison so that a count that is not a number gives 0 as well.
    if (!(count > 0.0f)) return 0;
    // Capped before the cast, because converting a float beyond the range of the integer is
    // undefined.
    if (count >= 2.0e9f) return 2000000000;
    // Rounded up, so any remainder still counts as one man or ship: 0.3 gives 1 and 99.2 gives
    // 100. A count is 0 only when nothing is left.
    return static_cast<std::int32_t>(std::ceil(count));
}

namespace {
// Province 0 passes here, while the steps of a path must be at least 1.
bool IsProvinceID(std::int32_t id) { return id >= 0 && id <= kLastProvinceId; }
}  // namespace

// Events whose handling does not depend on the state are dealt with in the first switch. What is
// left goes to the handler of the current state, so an event the handler does not list has no
// effect in that state.
int CKVUnit::HandleEvent(CKVEvent* event) {
    if (removed != 0 || event == nullptr) return kEventNotTaken;
    switch (event->GetType()) {
    case _CKVEVT_UNIT_PATROL_: {
        auto* patrol = dynamic_cast<CKVPatrolEvent*>(event);
        // The type number alone does not prove the class of the event, so a mismatch is turned
        // away before its record is read.
        if (patrol == nullptr) return kEventNotTaken;
        patrolling = patrol->GetRecord().patrol != 0 ? 1 : 0;
        return kEventTaken;
    }
    case _CKVEVT_UNITMOVEDATE_: {
        auto* dates = dynamic_cast<CKVUnitMoveDateEvent*>(event);
        if (dates == nullptr) return kEventNotTaken;
        SetMoveLeg(dates->GetRecord().startDate, dates->GetRecord().arrivalDate);
        return kEventTaken;
    }
    case _CKVEVT_SET_RETREAT_MORALE_: {
        auto* retreat = dynamic_cast<CKVRetreatMoraleEvent*>(event);
        if (retreat == nullptr) return kEventNotTaken;
        // One morale that is not finite would spoil the later steps and ratios. The event is still
        // answered as taken, though the old morale stays.
        if (!std::isfinite(retreat->GetRecord().morale)) {
            MOD_LOG("Unit event refused: the morale is no number\n");
            return kEventTaken;
        }
        morale = retreat->GetRecord().morale;
        UpdateStatusBar();
        // A garrison's morale changes what each side of its siege holds.
        if (siege != nullptr && siegeSideIndex == 0) siege->RefreshSideMorale();
        return kEventTaken;
    }
    case _CKVEVT_UNIT_FINISH_: {
        // A received finish is built as a plain unit event: its block is
        // read rather than its class asked for. A bare unit block finishes
        // the unit as an ordinary build does.
        CKVUnitFinishedEventData finished;
        ReadEventAs(*event, finished);
        // The byte at +16 keeps the unit apart (a leader's arrival made it).
        OnUnitFinished(finished.newlyBuilt != 0);
        return kEventTaken;
    }
    default:
        break;
    }
    switch (state_) {
    case UnitState::kMoving: return OnUnitEventMoving(event);
    case UnitState::kInCombat: return OnUnitEventInCombat(event);
    default: return OnUnitEvent(event);
    }
}

namespace {

// The state handlers' common events; false when the event was refused.
bool OnMoveEvent(CKVUnit& unit, CKVEvent* event) {
    auto* move = dynamic_cast<CKVUnitMoveEvent*>(event);
    if (move == nullptr) return false;
    const std::int32_t province = move->GetRecord().province;
    if (!IsProvinceID(province)) {
        MOD_LOG("Unit move refused: province %d is outside the map\n", province);
        return false;
    }
    unit.OnMove(province, move->GetRecord().unit);
    return true;
}

bool OnMovePathEvent(CKVUnit& unit, CKVEvent* event) {
    auto* path = dynamic_cast<CKVUnitMovePathEvent*>(event);
    if (path == nullptr) return false;
    CList<std::int32_t> provinces;
    // Each step is checked before the route is touched, so one bad id refuses the whole path and
    // leaves the old route as it was.
    for (std::uint16_t id : path->GetRecord().entries) {
        if (id < 1 || id > kLastProvinceId) {
            MOD_LOG("Unit path refused: step %d is outside the map\n", static_cast<int>(id));
            return false;
        }
        provinces.AddTail(id);
    }
    unit.SetPath(path->GetRecord().replaceRoute != 0, provinces);
    return true;
}

bool OnSetInProvinceEvent(CKVUnit& unit, CKVEvent* event) {
    auto* place = dynamic_cast<CKVProvEvent*>(event);
    if (place == nullptr) return false;
    const std::int32_t province = place->GetRecord().value;
    if (!IsProvinceID(province)) {
        MOD_LOG("Unit placement refused: province %d is outside the map\n", province);
        return false;
    }
    unit.StopMovement();
    unit.SetLocation(province);
    return true;
}

void OnLossesEvent(CKVUnit& unit, CKVEvent* event) {
    auto* losses = dynamic_cast<CKVUnitLossesEvent*>(event);
    if (losses == nullptr) return;
    // ApplyLossAmount would also turn such an amount away, but silently; the check here leaves a
    // line in the log.
    if (!std::isfinite(losses->GetRecord().amount)) {
        MOD_LOG("Unit losses refused: the amount is no number\n");
        return;
    }
    unit.ApplyLossAmount(losses->GetRecord().amount, losses->GetRecord().cause);
}

}  // namespace

int CKVUnit::OnUnitEvent(CKVEvent* event) {
    switch (event->GetType()) {
    case _CKVEVT_UNITMOVE_: OnMoveEvent(*this, event); break;
    case _CKVEVT_UNITMOVECANCEL_: StopMovement(); break;
    case _CKVEVT_UNITMOVEPATH_: OnMovePathEvent(*this, event); break;
    case _CKVEVT_UNITLOSSES_: OnLossesEvent(*this, event); break;
    case _CKVEVT_SET_IN_PROVINCE_: OnSetInProvinceEvent(*this, event); break;
    default: break;
    }
    // The answer is the same whether or not the event was acted on, so a caller cannot learn from
    // it that a move or loss was carried out. The other two state handlers answer alike.
    return kEventNotTaken;
}

int CKVUnit::OnUnitEventMoving(CKVEvent* event) {
    switch (event->GetType()) {
    case _CKVEVT_UNITMOVE_: OnMoveEvent(*this, event); break;
    case _CKVEVT_UNITMOVECANCEL_: StopMovement(); break;
    case _CKVEVT_UNITMOVEPATH_: OnMovePathEvent(*this, event); break;
    case _CKVEVT_SET_IN_PROVINCE_: OnSetInProvinceEvent(*this, event); break;
    default: break;  // a moving unit leaves its losses to its owner
    }
    return kEventNotTaken;
}

int CKVUnit::OnUnitEventInCombat(CKVEvent* event) {
    switch (event->GetType()) {
    // A move cancel has no case here, so a fighting unit ignores it, whereas new moves and paths
    // are still accepted.
    case _CKVEVT_UNITMOVE_: OnMoveEvent(*this, event); break;
    case _CKVEVT_UNITMOVEPATH_: OnMovePathEvent(*this, event); break;
    case _CKVEVT_UNITLOSSES_: OnLossesEvent(*this, event); break;
    case _CKVEVT_SET_IN_PROVINCE_: OnSetInProvinceEvent(*this, event); break;
    default: break;
    }
    return kEventNotTaken;
}

// Puts a completed unit into play. The counters and raised totals are added to on every call, so
// it should run once for each unit.
void CKVUnit::OnUnitFinished(bool keepSeparate) {
    // A finished unit is no longer in production: its province takes it.
    unfinished = 0;
    // Remove succeeds only for a unit that was being built, so one created directly skips the
    // sound and the second placing.
    if (owner != nullptr && owner->unitsinproduction.Remove(this)) {
        if (!owner->units.Contains(this)) owner->units.AddTail(this);
        if (owner->IsLocalPlayer()) PlayEffectOnSoundDevice(naval_ ? 13 : 12);
        // The location does not change; the call is made for the placing itself.
        SetLocation(location);
    }
    SetState(UnitState::kStanding);
    AddToOwnerCounters();
    AddToRaisedTotals();
    // The owner's totals above are kept on every machine. Starting combat, telling the agents and
    // merging are left to the authority in a running game.
    if (!IsGameRunning() || !IsAuthority()) return;
    JoinOrStartCombat(this, location);
    // The combat may have ended this unit already, and a removed unit must not be announced or
    // merged.
    if (removed != 0) return;
    if (naval_) {
        NotifyFleetCreated(this);
        NotifyUnitSubscribers(1, &CAISubscriber::OnFleetPlaced, this);
    } else {
        NotifyArmyCreated(this);
        NotifyUnitSubscribers(0, &CAISubscriber::OnArmyPlaced, this);
    }
    // This comes last because merging disbands the unit. Units of an AI country stay apart.
    if (!keepSeparate && owner != nullptr && !owner->IsAIControlled()) MergeIntoProvinceUnits();
}

// A partner must be another unit of the same kind and owner that stands still and has no explorer
// or conquistador, whose unit is thus not swollen by merging. Only the other unit is tested for
// that, not this one.
bool CKVUnit::IsMergePartner(const CKVUnit* other) const {
    return other != nullptr && other != this && other->removed == 0 && other->naval_ == naval_ &&
           other->route.IsEmpty() && other->owner == owner && !other->HasExplorerLeader();
}

void CKVUnit::MergeIntoProvinceUnits() {
    if (!IsAuthority() || !GetGameServices().gameFlags().exists) return;
    if (ProvinceHasCombat(location)) return;
    CKVUnitList* units = GetLocationUnits();
    if (units == nullptr) return;
    std::int32_t n = 0;
    // The partners are counted first because the share each one gets depends on how many there
    // are. With none, the unit stays as it is.
    units->ForEach([&](CKVUnit* unit) { n += IsMergePartner(unit) ? 1 : 0; });
    if (n <= 0) return;
    DistributeTroops(n);
    // Disbanding follows the handing over, so the troops have been offered to the partners before
    // the unit is given up.
    Disband();
}

namespace {

// Per count (army: artillery, cavalry, infantry; fleet: warships, galleys,
// transports): the owner's counter, its raised total and the transfer
// event; and the order in which troops are handed over.
struct TroopKinds {
    std::int32_t counter[3];
    // Indices into the owner's unitsraised: 0 to 2 are infantry, cavalry and artillery, 3 to 5
    // warships, galleys and transports. The army row runs backwards because it is listed by slot
    // of counts.
    std::int32_t raised[3];
    std::uint16_t transfer[3];
    std::int32_t handOver[3];
};
constexpr TroopKinds kArmyKinds{
    {CKVCountry::kArtilleryCount, CKVCountry::kCavalryCount, CKVCountry::kInfantryCount},
    {2, 1, 0},
    {_CKVEVT_TRANSFER_ARTILLERY_, _CKVEVT_TRANSFER_CAVALRY_, _CKVEVT_TRANSFER_INFANTRY_},
    {2, 1, 0}};
constexpr TroopKinds kFleetKinds{
    {CKVCountry::kWarshipCount, CKVCountry::kGalleyCount, CKVCountry::kTransportCount},
    {3, 4, 5},
    {_CKVEVT_TRANSFER_WARSHIPS_, _CKVEVT_TRANSFER_GALLEYS_, _CKVEVT_TRANSFER_TRANSPORTS_},
    {0, 1, 2}};

// Never below 0, and saturating rather than wrapping at the top.
void AddToCounter(std::int32_t& counter, std::int32_t amount) {
    // The sum is made in 64 bits, so it cannot overflow before it is clamped.
    const std::int64_t sum = std::int64_t{counter} + amount;
    counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, INT32_MAX));
}

}  // namespace

// n must be the number of merge partners in the province, as MergeIntoProvinceUnits counts it. It
// serves as the divisor and falls by one after each receiver, so it stays above 0 inside the loop.
void CKVUnit::DistributeTroops(std::int32_t n) {
    if (!IsAuthority() || owner == nullptr || ProvinceHasCombat(location)) return;
    CKVUnitList* units = GetLocationUnits();
    if (units == nullptr) return;
    const TroopKinds& kinds = naval_ ? kFleetKinds : kArmyKinds;
    for (auto* node = units->GetHead(); node != nullptr && n > 0; node = node->next) {
        CKVUnit* receiver = node->item;
        if (!IsMergePartner(receiver)) continue;
        // The count is read again for each receiver and divided by those still to be served.
        // Provided each transfer lowers the count at once, 1000 men among three units go out as
        // 333, 333 and 334, with no remainder lost to rounding down.
        for (std::int32_t count : kinds.handOver)
            ExecuteEventNow(new CKVTransferTroopsEvent(kinds.transfer[count], owner->GetID(),
                                                       CKVDynamicObject::GetID(),
                                                       receiver->CKVDynamicObject::GetID(), Whole(counts[count]) / n));
        --n;
    }
}

void CKVUnit::AddToOwnerCounters() {
    if (owner == nullptr) return;
    const TroopKinds& kinds = naval_ ? kFleetKinds : kArmyKinds;
    for (int i = 0; i < 3; ++i) AddToCounter(owner->unitcounts[kinds.counter[i]], Whole(counts[i]));
}

void CKVUnit::RemoveFromOwnerCounters() {
    if (owner == nullptr) return;
    const TroopKinds& kinds = naval_ ? kFleetKinds : kArmyKinds;
    // Takes off what the unit holds now, not what was once added, so it has to run before the
    // counts are changed or cleared.
    for (int i = 0; i < 3; ++i) AddToCounter(owner->unitcounts[kinds.counter[i]], -Whole(counts[i]));
}

void CKVUnit::AddToRaisedTotals() {
    if (owner == nullptr) return;
    const TroopKinds& kinds = naval_ ? kFleetKinds : kArmyKinds;
    // These totals say how much was ever raised; RemoveFromOwnerCounters does not lower them.
    for (int i = 0; i < 3; ++i) owner->unitsraised[kinds.raised[i]] += Whole(counts[i]);
}

void CKVUnit::Disband() {
    CKVLeader* commander = GetLeader();
    // A random or default commander does not protect the unit. Only a historical one keeps a
    // remnant alive.
    if (commander != defaultLeader_ && commander->IsHistorical()) {
        // The historical leader keeps his last ship or his last 1000 men.
        PostLosses(GetSizeFloat() - (naval_ ? 1.0f : 1000.0f), 2);
        return;
    }
    // This is a request to the host; the method does not delete the unit itself.
    QueueEventOnHost(new CKVUnitEvent(_CKVEVT_REQUEST_DISBAND_UNIT_, kAllServersID, CKVDynamicObject::GetID()));
}

void CKVUnit::PostLosses(float amount, std::int32_t category) {
    // The negated comparison also drops an amount that is not a number. Without an owner there is
    // no country id to address the event to.
    if (!(amount > 0.0f) || owner == nullptr) return;
    auto* event = new CKVUnitLossesEvent(owner->GetID());
    event->GetRecord().unit = CKVDynamicObject::GetID();
    event->GetRecord().amount = amount;
    // The record keeps the category in one byte, so values must lie within 0 to 255.
    event->GetRecord().cause = static_cast<std::uint8_t>(category);
    ExecuteEventNow(event);
}

void CKVUnit::PostSizeLosses(float a, float b, float c) {
    // One positive amount is enough to send the event; the other two then travel as given.
    if (!(a > 0.0f) && !(b > 0.0f) && !(c > 0.0f)) return;
    if (owner == nullptr) return;
    auto* event = new CKVUnitSizeLossesEvent(owner->GetID());
    event->GetRecord().unit = CKVDynamicObject::GetID();
    event->GetRecord().losses[0] = a;
    event->GetRecord().losses[1] = b;
    event->GetRecord().losses[2] = c;
    event->GetRecord().category = 0;
    ExecuteEventNow(event);
}

void CKVUnit::SetOwner(CKVCountry* country) {
    // Only the unit's own link is changed here. The countries' unit lists and counters are not
    // adjusted by this method.
    owner = country;
    if (country != nullptr) {
        // The unit's own random leader of the country: rank 25, movement 2
        // (3 for an explorer or conquistador), fire and shock 2 with the
        // country's policy, from today, with a name of the country. No death
        // date is drawn and the name is a local draw: every machine sets the
        // unit up alike without the game's generator (the name is shown,
        // never saved).
        auto* leader = static_cast<CKVRandomLeader*>(defaultLeader_);
        leader->countryIndex = country->GetIndex();
        leader->country = country;
        leader->SetupSkills(country->GetIndex());
        leader->startdate = GetCurrentDate();
        leader->SetPersonName(PickLeaderName(country->GetIndex(), true).c_str());
    }
    // Index 0 is ruled out first, so a unit of country 0 does not count as natives even if the
    // natives' index is 0 as well.
    isNativeArmy = country != nullptr && country->GetIndex() != 0 && country->GetIndex() == GetNativesCountryIndex();
    for (auto* node = leaders.GetHead(); node != nullptr; node = node->next) {
        if (node->item == nullptr) continue;
        node->item->country = country;
        node->item->countryIndex = country != nullptr ? country->GetIndex() : 0;
    }
    RefreshPicture();
    if (retreating == 0) UpdateFlag();
}

// Each amount falls on its own count, and what that count cannot bear is dropped, not passed on to
// the others. ApplyLossAmount is the method that spreads one sum over the whole unit.
void CKVUnit::ApplyLosses(float a, float b, float c, std::int32_t category) {
    float amounts[3] = {a, b, c};
    const bool god = owner != nullptr && owner->godmode != 0;
    const LossOrder& booking = LossOrderOf(*this);
    for (int i = 0; i < 3; ++i) {
        float amount = amounts[i];
        // Amounts are judged one by one, so a bad or negative one does not hold up the other two.
        if (!std::isfinite(amount) || amount <= 0.0f) continue;
        // God mode halves each amount: 100 lost infantry become 50.
        if (god) amount /= 2.0f;
        const std::int32_t slot = booking.count[i];
        const std::int32_t before = Whole(counts[slot]);
        counts[slot] -= amount;
        if (counts[slot] < kNoTroops) counts[slot] = 0.0f;
        // Measured from the real change, so a loss of 50 falling on the last 30 men books 30.
        const std::int32_t drop = before - Whole(counts[slot]);
        if (owner != nullptr && drop > 0) owner->RecordUnitLoss(booking.kind[i], static_cast<float>(drop), category);
    }
    RefreshSeaAround();
    UpdateStatusBar();
}

void CKVUnit::RefreshSeaAround() {
    // A weaker fleet may no longer blockade or raid the coast beside it:
    // both are worked out again at once rather than at its next move.
    if (!IsFleet()) return;
    if (CProvince* where = GetProvince(location)) {
        where->UpdateNeighbourBlockades();
        where->UpdatePiracyAround();
    }
}

// Takes two thirds of x in the unit's fixed order of troops, then spreads the last third evenly
// together with whatever the first part could not place. For 1000 infantry and 500 cavalry with x
// = 900, 600 infantry fall first, then 150 of each, leaving 250 and 350. Answers what no count
// could take, and 0 for an amount it refuses.
float CKVUnit::ApplyLossAmount(float x, std::int32_t category) {
    if (!std::isfinite(x)) return 0.0f;
    float first = 2.0f * x / 3.0f;
    float second = x - first;
    const bool god = owner != nullptr && owner->godmode != 0;
    if (god) {
        // Half of x at most, and never below the floor.
        first = std::min(x / 2.0f, GetSizeFloat() - GetGodModeFloor());
        second = 0.0f;
        if (first <= 0.0f) return 0.0f;
    } else if (first <= 0.0f || second <= 0.0f) {
        return 0.0f;
    }
    const float rest = TakeLosses(first, category) + second;
    const float left = rest > 0.0f ? TakeLossesEvenly(rest, category) : 0.0f;
    // Comes after the counts have changed, because blockades and piracy are to be judged by the
    // weakened fleet.
    RefreshSeaAround();
    UpdateStatusBar();
    return left;
}

void AppendUnitText(std::string& text, const char* key, std::initializer_list<std::string> arguments) {
    constexpr std::size_t kLimit = 1023;
    CNewText* texts = GetTextDatabase();
    // Without a text database the key itself serves as the template.
    const char* line = texts != nullptr ? texts->GetText(key) : key;
    std::vector<const char*> strings;
    // These pointers borrow from the arguments, which live until the call ends.
    for (const std::string& argument : arguments) strings.push_back(argument.c_str());
    char buffer[1024];
    switch (strings.size()) {
    case 0: FormatTextTemplate(buffer, sizeof buffer, line, {}); break;
    case 1: FormatTextTemplate(buffer, sizeof buffer, line, {strings[0]}); break;
    // At most two arguments are used; further ones are ignored.
    default: FormatTextTemplate(buffer, sizeof buffer, line, {strings[0], strings[1]}); break;
    }
    text += buffer;
    // The limit holds for the whole text gathered so far, so late lines may be cut short.
    if (text.size() > kLimit) text.resize(kLimit);
}

bool CKVUnit::UpdateMorale() {
    const bool changed = StepMoraleToward(GetMoraleTarget());
    UpdateStatusBar();
    return changed;
}

bool CKVUnit::StepMoraleToward(float target) {
    if (!std::isfinite(target)) return false;
    const float before = morale;
    const float step = 0.3f * target;
    if (morale < target)
        morale = std::min(morale + step, target);
    else if (morale > target)
        morale = std::max(morale - step, target);
    return morale != before;
}

const char* CKVUnit::MoraleKey(float value) {
    // Tested from the top down, so the first bound reached decides: 2.7 is STRONG and exactly 0.75
    // is WEAK. A value that is not a number fails each test and ends as PANIC.
    if (value >= 4.5f) return "INVINCIBLE";
    if (value >= 3.5f) return "VERYSTRONG";
    if (value >= 2.5f) return "STRONG";
    if (value >= 1.5f) return "DISCIPLINED";
    if (value >= 0.75f) return "WEAK";
    if (value >= 0.25f) return "BREAKING";
    return "PANIC";
}

const char* CKVUnit::MoraleText(float value) {
    const char* key = MoraleKey(value);
    CNewText* texts = GetTextDatabase();
    return texts != nullptr ? texts->GetText(key) : key;
}

// Answers 1 to 4; band 0 is the caller's to give, as GetStatusBarBand does above 0.8. The bounds
// belong to the worse band, so exactly 0.6 is band 2.
std::int32_t CKVUnit::GetMoraleBand(float ratio) {
    if (ratio > 0.6f) return 1;
    if (ratio > 0.4f) return 2;
    if (ratio > 0.2f) return 3;
    return 4;
}

std::int32_t CKVUnit::GetStatusBarBand() const {
    const float target = GetMoraleTarget();
    // An owner without morale shows the unit as steady rather than divide by 0.
    if (!(target > 0.0f)) return 0;
    // The band follows morale relative to what this owner can reach: 1.5 against a target of 3.0
    // is 0.5 and gives band 2.
    const float ratio = morale / target;
    return ratio > 0.8f ? 0 : GetMoraleBand(ratio);
}

// The route holds the provinces still ahead, next one first and goal last. A standing unit answers
// its own location here, but 0 for the next province.
std::int32_t CKVUnit::GetDestination() const { return route.IsEmpty() ? location : route.GetTail()->item; }
std::int32_t CKVUnit::GetNextProvince() const { return route.IsEmpty() ? 0 : route.GetHead()->item; }
std::int32_t CKVUnit::GetCombatSide() const {
    // A battle goes before a siege when the unit has both. The 0 for neither is also a real side,
    // so ask first whether the unit fights at all.
    if (battle != nullptr) return battleSideIndex;
    if (siege != nullptr) return siegeSideIndex;
    return 0;
}

// ---- Armies ---------------------------------------------------------------

std::int32_t CKVLandUnit::GetSize() const { return GetInfantry() + GetCavalry() + 100 * GetArtillery(); }
float CKVLandUnit::GetSizeFloat() const { return counts[2] + counts[1] + 100.0f * counts[0]; }

float CKVLandUnit::GetSpeed() const {
    // The slowest arm sets the pace: a single gun brings the whole army to 1.5, and only an army
    // without guns or infantry reaches 3.0.
    if (GetArtillery() > 0) return 1.5f;
    if (GetInfantry() == 0) return 3.0f;
    return 2.0f;
}

std::int32_t CKVLandUnit::GetRegimentCount() const {
    // Part regiments count as whole ones: 1000 men make one and 1001 make two. An army of 1500
    // infantry, 1 cavalryman and 11 guns has 2 + 1 + 2 = 5.
    const auto regiments = [](std::int32_t n, std::int32_t per) { return n > 0 ? (n - 1) / per + 1 : 0; };
    return regiments(GetInfantry(), 1000) + regiments(GetCavalry(), 1000) + regiments(GetArtillery(), 10);
}

float CKVLandUnit::TakeLosses(float x, std::int32_t category) {
    // The slots name infantry first, then cavalry, then artillery, so the guns are touched only
    // when all the men are gone.
    return TakeInOrder(*this, x, category, {2, 1, 0}, kArmyWeights, kArmyLosses);
}

float CKVLandUnit::TakeLossesEvenly(float x, std::int32_t category) {
    // Combat losses never reach the guns.
    const bool takesPart[3] = {category != 0, true, true};
    return TakeEvenly(*this, x, category, takesPart, kArmyWeights, kArmyLosses);
}

// On foreign ground where it trespasses, an army heads for a morale of 1.0 whatever its owner's
// morale is, and even without an owner.
float CKVLandUnit::GetMoraleTarget() const { return trespassing != 0 ? 1.0f : OwnerMorale(owner, false); }

std::int32_t CKVLandUnit::GetStatusBarFill() const {
    // Summed in 64 bits because the factor 100 below could overflow. A full bar stands for 50000
    // men: 25000 give 50, and larger armies stay at 100.
    const std::int64_t men = static_cast<std::int64_t>(GetInfantry()) + GetCavalry() + 100LL * GetArtillery();
    return static_cast<std::int32_t>(std::min<std::int64_t>(men * 100 / 50000, 100));
}

// ---- Fleets ---------------------------------------------------------------

std::int32_t CKVNavalUnit::GetSize() const { return GetArtilleryOrWarships() + GetCavalryOrGalleys(); }
// GetSize counts warships and galleys only, so a fleet of nothing but transports has size 0 and
// yet a total size above 0.
std::int32_t CKVNavalUnit::GetTotalSize() const { return GetSize() + GetInfantryOrTransports(); }
float CKVNavalUnit::GetSizeFloat() const { return counts[0] + counts[1]; }
float CKVNavalUnit::GetTotalSizeFloat() const { return counts[0] + counts[1] + counts[2]; }

float CKVNavalUnit::GetSpeedAtLevel(std::int32_t navalLevel, bool galleys) {
    if (galleys) return 3.0f;
    // Integer division makes the speed rise in steps: level 4 still gives 3, level 5 gives 4,
    // level 21 gives 8 and level 42 gives 13. A single galley holds the fleet at 3.
    return static_cast<float>(3 + 10 * navalLevel / 42);
}

float CKVNavalUnit::GetSpeed() const {
    const std::int32_t level = owner != nullptr ? owner->GetTechnology().naval.GetLevel() : 0;
    return GetSpeedAtLevel(level, GetCavalryOrGalleys() > 0);
}

std::int32_t CKVNavalUnit::GetTransportCapacity() const {
    // Each define is cut to a whole number before it is multiplied, so a fractional setting loses
    // its fraction for every ship.
    return GetArtilleryOrWarships() * static_cast<std::int32_t>(GetDefine(DEF_WARSHIP_TPC)) +
           GetCavalryOrGalleys() * static_cast<std::int32_t>(GetDefine(DEF_GALLEY_TPC)) +
           GetInfantryOrTransports() * static_cast<std::int32_t>(GetDefine(DEF_TRANSPORT_TPC));
}

float CKVNavalUnit::TakeLosses(float x, std::int32_t category) {
    const bool god = owner != nullptr && owner->godmode != 0;
    // Galleys go first, then warships, then transports. In god mode the transports are left out,
    // here and in TakeLossesEvenly, and the unplaced rest is handed back.
    if (god) return TakeInOrder(*this, x, category, {1, 0}, kFleetWeights, kFleetLosses);
    return TakeInOrder(*this, x, category, {1, 0, 2}, kFleetWeights, kFleetLosses);
}

float CKVNavalUnit::TakeLossesEvenly(float x, std::int32_t category) {
    const bool god = owner != nullptr && owner->godmode != 0;
    const bool takesPart[3] = {true, true, !god};
    return TakeEvenly(*this, x, category, takesPart, kFleetWeights, kFleetLosses);
}

float CKVNavalUnit::GetMoraleTarget() const { return OwnerMorale(owner, true); }

float CKVNavalUnit::GetMonthsAtSea(const GameDate& today) const {
    // Every month counts as 30 days. From 20 March to 5 May is 2 × 30 − 15 = 45 days, or 1.5
    // months. A start date after today gives a negative number.
    const std::int32_t days = ((today.year - putToSeaDate.year) * 12 + today.month - putToSeaDate.month) * 30 +
                              today.day - putToSeaDate.day;
    return static_cast<float>(days) / 30.0f;
}

std::int32_t CKVNavalUnit::GetCarriedRegiments() const {
    std::int32_t regiments = 0;
    // A node can be marked deleted while it is still linked, so it is skipped. The land test must
    // come before the cast to an army.
    for (auto* node = cargo.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->IsLand())
            regiments += static_cast<const CKVLandUnit*>(node->item)->GetRegimentCount();
    return regiments;
}

std::int32_t CKVNavalUnit::GetStatusBarFill() const {
    // Every ship fills two pixels of the bar as it is drawn (its frame
    // width at its zoom), whatever the size of the bar.
    const CKVUnitStatusBar* bar = GetPictures().statusBar.get();
    // Before the bar has a picture with a width, the standard width stands in, so the span is
    // never zero.
    const std::int32_t frame = bar != nullptr && bar->GetFrameWidth() > 0 ? bar->GetFrameWidth() : CKVStatusBar::kWidth;
    // The zoom is held to 0..8, since shifting by a negative or very large number is undefined.
    const std::int32_t shift = bar != nullptr ? std::clamp(bar->GetZoomShift(), 0, 8) : 0;
    // At a width of 44 and no zoom shift the span is 88, so 22 ships answer 25, and 88 or more
    // answer 100. One step of shift halves the span and doubles the fill.
    const std::int64_t span = 2LL * std::max(frame >> shift, 1);
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{GetTotalSize()} * 100 / span, 100));
}

// ---- Lists and attrition ----------------------------------------------------

CKVLeader* CKVUnitList::PickCommander() const {
    CKVLeader* pick = nullptr;
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        if (node->item == nullptr || node->deleted) continue;
        // GetLeader also reorders that unit's own leaders, although this list is const. It falls
        // back on the default leader, so a unit without attached leaders still puts up a
        // candidate.
        CKVLeader* leader = node->item->GetLeader();
        if (leader != nullptr && Outranks(leader, pick)) pick = leader;
    }
    return pick;
}

// Tells whether the waiting fleets together have room for the army. Their free space is added up,
// so no single fleet needs to hold all of it, and the fleet itself is not answered.
bool CKVUnitList::FindFleetToCarry(CKVUnit* army) const {
    if (army == nullptr || !army->IsLand()) return false;
    float needed = static_cast<float>(static_cast<CKVLandUnit*>(army)->GetRegimentCount());
    // An army without troops needs no room, so the answer is yes even with no fleet at hand.
    if (needed < 1.0f) return true;
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        CKVUnit* unit = node->item;
        if (unit == nullptr || node->deleted || !unit->IsNavalUnit() || unit->IsInCombat() || !unit->route.IsEmpty())
            continue;
        // The fleet must share both owner and controlling agent with the army; two units without
        // an agent match as well.
        if (unit->owner != army->owner || unit->owningAgent != army->owningAgent) continue;
        const auto* fleet = static_cast<const CKVNavalUnit*>(unit);
        // Regiments already aboard take up room. An army of 5 with free spaces of 3 and 2 needs 2
        // more after the first fleet and 0 after the second, which answers yes.
        needed -= static_cast<float>(fleet->GetTransportCapacity() - fleet->GetCarriedRegiments());
        if (needed < 1.0f) return true;
    }
    return false;
}

std::int32_t CKVUnitList::GetRegimentCount() const {
    // The armies' troops are summed first: five armies of 200 men make one
    // regiment together, not five.
    float troops[3] = {0.0f, 0.0f, 0.0f};
    for (Node* node = GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && !node->deleted && node->item->IsLand())
            for (int k = 0; k < 3; ++k) troops[k] += node->item->counts[k];
    const auto regiments = [](float sum, std::int64_t per) {
        // The sum is rounded up once, after adding. Stacks of 4 and 7 guns make 11 and so two
        // regiments.
        const auto whole = static_cast<std::int64_t>(std::ceil(sum));
        return whole > 0 ? (whole - 1) / per + 1 : 0;
    };
    return static_cast<std::int32_t>(regiments(troops[2], 1000) + regiments(troops[1], 1000) +
                                     regiments(troops[0], 10));
}

// Adds the full capacity of the fleets without a route. Regiments already aboard are not
// subtracted, and fleets of any owner in the list count.
std::int32_t CKVUnitList::GetIdleTransportCapacity() const {
    std::int32_t capacity = 0;
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        CKVUnit* unit = node->item;
        if (unit == nullptr || node->deleted || !unit->IsNavalUnit() || !unit->route.IsEmpty()) continue;
        capacity += static_cast<const CKVNavalUnit*>(unit)->GetTransportCapacity();
    }
    return capacity;
}

// Answers a fraction, so 0.03 means three in a hundred. The size must be positive before it is
// used as a divisor; an empty army loses nothing.
float LandAttritionRate(std::int32_t size, std::int32_t regiments, std::int32_t movement, bool conquistador,
                        float supply, float provinceAttrition, bool moving) {
    if (size <= 0) return 0.0f;
    // What counts is the regiments beyond those the leader and the supply can provide for. With 12
    // regiments, movement 2 and supply 5 this is 12 − 4 − 5 = 3, or 3 percent if the province's
    // limit is no lower. Under a conquistador it is 12 − 8 − 5 = −1, which means no loss.
    float c = static_cast<float>(regiments - (conquistador ? 4 : 2) * movement);
    c -= supply;
    float g = std::min(c, provinceAttrition);
    // Integer division, so this lifts only armies of up to 1000 men and is 0 above that. An army
    // of 200 that loses at all loses 5 percent, about 10 men, even where the province's limit is
    // lower.
    const auto least = static_cast<float>(1000 / size);
    if (g > 0.0f && g < least) g = least;
    // Marching costs at least 1 percent even in good supply, unless a conquistador leads.
    const float floor = moving && !conquistador ? 1.0f : 0.0f;
    return (g > floor ? g : floor) / 100.0f;
}

float NavalAttritionRate(std::int32_t ships, float supply, float monthsAtSea, float navalAttrition,
                         std::int32_t movement, bool explorer) {
    if (ships <= 0) return 0.0f;
    // Supply and time at sea raise the rate and the leader's movement lowers it, twice as much for
    // an explorer. Supply 5, 1.5 months, a naval attrition of 1 and movement 2 give 0.05 + 0.03 −
    // 0.02 = 0.06, or 0.04 with an explorer.
    const float l = 0.01f * supply + 0.02f * monthsAtSea * navalAttrition -
                    (explorer ? 0.02f : 0.01f) * static_cast<float>(movement);
    // The cap is one ship's worth of the fleet: with 10 ships up to 0.1, with 30 about 0.033.
    float r = std::min(l, 1.0f / static_cast<float>(ships));
    // Any loss at all is at least a tenth of a ship. A rate of zero or below is returned as it is,
    // and GetMonthlyAttrition treats such a rate as no loss.
    if (r > 0.0f) r = std::max(r, 1.0f / (10.0f * static_cast<float>(ships)));
    return r;
}

