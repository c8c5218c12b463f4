// A country's handlers that raise, build, fill, empty and remove its armies
// and fleets, hand leaders and carried armies between them and enlarge its
// fortresses. The events come from peers: units that are not the
// country's, identities already in use, provinces outside the map and
// counts below 0 are refused and logged.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/economy_math.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/ledger.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"

namespace {

CKVUnit* OwnUnit(CKVCountry& country, const CKVID& id) {
    CKVUnit* unit = ResolveUnit(id);
    return unit != nullptr && unit->owner == &country ? unit : nullptr;
}

// A new unit's identity must be free and its province on the map (0 only
// for an army made aboard a fleet).
bool NewUnitFits(const CKVID& id, std::int32_t province, bool provinceZeroAllowed, const char* what) {
    if (!IsAssignableId(id) || ResolveID(id) != nullptr) {
        MOD_LOG("%s refused: the unit's identity is no free run-time identity\n", what);
        return false;
    }
    const bool onMap = province >= 1 && province <= kLastProvinceId && GetProvince(province) != nullptr;
    if (!onMap && !(provinceZeroAllowed && province == 0)) {
        MOD_LOG("%s refused: province %d is outside the map\n", what, province);
        return false;
    }
    return true;
}

// The most troops of one kind a new unit may bring.
constexpr std::int32_t kMostTroopsOfAKind = 10000000;

bool CountsFit(std::int32_t a, std::int32_t b, std::int32_t c, const char* what) {
    for (const std::int32_t count : {a, b, c})
        if (count < 0 || count > kMostTroopsOfAKind) {
            MOD_LOG("%s refused: a troop count of %d is below 0 or beyond %d\n", what, count, kMostTroopsOfAKind);
            return false;
        }
    return true;
}

// An army (CKVBuildArmyEventData) or a fleet (CKVBuildFleetEventData)
// made outright (create) or built over its time and paid for as built.
template <typename Data>
int MakeUnit(CKVCountry& country, CKVEvent* event, bool build) {
    constexpr bool naval = std::is_same_v<Data, CKVBuildFleetEventData>;
    Data data;
    ReadEventAs(*event, data);
    const char* what = naval ? (build ? "Fleet build" : "Fleet creation") : (build ? "Army build" : "Army creation");
    std::int32_t counts[3];
    if constexpr (naval) {
        counts[0] = data.warships, counts[1] = data.galleys, counts[2] = data.transports;
    } else {
        counts[0] = data.infantry, counts[1] = data.cavalry, counts[2] = data.artillery;
    }
    if (!NewUnitFits(data.unit, data.province, false, what) || !CountsFit(counts[0], counts[1], counts[2], what))
        return kEventTaken;
    const GameDate start = build ? data.orderDate : GetCurrentDate();
    const std::uint8_t immediate = build ? 0 : 1;
    CKVUnit* unit = nullptr;
    if constexpr (naval)
        unit = country.BuildFleet(data.province, data.unit, start, counts[0], counts[1], counts[2], data.extra,
                                  data.leader, immediate, data.order, data.agent);
    else
        unit = country.BuildArmy(data.province, data.unit, start, counts[0], counts[1], counts[2], data.extra,
                                 data.leader, immediate, data.order, data.agent);
    unit->RefreshPicture();
    // The price of the unit as built.
    if (build) country.BookExpense(naval ? kExpenseFleet : kExpenseArmy, static_cast<float>(unit->GetPurchasePrice()));
    return kEventTaken;
}

// Troop weights when morale (and a fleet's days at sea) are mixed: a man
// or a ship 1, a piece of artillery 100.
float Weight(bool naval, int count) { return !naval && count == 0 ? 100.0f : 1.0f; }

std::int32_t Trunc(float value) { return static_cast<std::int32_t>(value); }

// Troops of one count (0 artillery or warships, 1 cavalry or galleys, 2
// infantry or transports) move between two units of the country of one
// kind, the joining troops' morale mixed in by weight. Armies keep whole
// men and pieces; a fleet keeps fractions, and its days at sea mix too.
int Transfer(CKVCountry& country, CKVEvent* event, bool naval, int count) {
    CKVTransferTroopsEventData data;
    ReadEventAs(*event, data);
    CKVUnit* s = OwnUnit(country, data.unit);
    CKVUnit* d = OwnUnit(country, data.otherUnit);
    if (s == nullptr || d == nullptr || s == d || s->IsNavalUnit() != naval || d->IsNavalUnit() != naval) {
        MOD_LOG("Troop transfer refused: the units are not two of the country's %s\n", naval ? "fleets" : "armies");
        return kEventTaken;
    }
    // Nothing moves for no amount; never more than the source holds.
    const std::int32_t n = std::min(data.amount, CKVUnit::Whole(s->counts[count]));
    if (n <= 0) return kEventTaken;
    const float c = static_cast<float>(d->GetTotalSize());
    const float w = static_cast<float>(n) * static_cast<float>(Trunc(Weight(naval, count)));
    if (!naval) {
        s->counts[count] = static_cast<float>(CKVUnit::Whole(s->counts[count]) - n);
        d->counts[count] = static_cast<float>(CKVUnit::Whole(d->counts[count]) + n);
        if (c > 0.0f || w > 0.0f) {
            d->morale = (c * d->morale + w * s->morale) / (w + c);
            d->RefreshPicture();
        }
        s->RefreshPicture();
        return kEventTaken;
    }
    const float moved = std::min(static_cast<float>(n), s->counts[count]);
    const std::int32_t before = CKVUnit::Whole(d->counts[count]);
    float t = d->counts[count] + moved;
    // Float addition may lose part of a ship: keep the whole ships moved.
    if (Trunc(std::ceil(t)) < before + n) t = std::ceil(t) + 0.00001f;
    d->counts[count] = t;
    s->counts[count] = std::max(0.0f, s->counts[count] - static_cast<float>(n));
    d->morale = (w * s->morale + c * d->morale) / (w + c);
    d->RefreshPicture();
    auto* sf = s->AsNavalUnit();
    auto* df = d->AsNavalUnit();
    const std::int64_t days = (static_cast<std::int64_t>(c) * df->putToSeaDate.DayNumber() +
                               static_cast<std::int64_t>(w) * sf->putToSeaDate.DayNumber()) /
                              static_cast<std::int64_t>(w + c);
    df->putToSeaDate = DaysToDate(days);
    s->RefreshPicture();
    return kEventTaken;
}

}  // namespace

int CKVCountry::OnCreateArmy(CKVEvent* event) { return MakeUnit<CKVBuildArmyEventData>(*this, event, false); }
int CKVCountry::OnBuildArmy(CKVEvent* event) { return MakeUnit<CKVBuildArmyEventData>(*this, event, true); }
int CKVCountry::OnCreateFleet(CKVEvent* event) { return MakeUnit<CKVBuildFleetEventData>(*this, event, false); }
int CKVCountry::OnBuildFleet(CKVEvent* event) { return MakeUnit<CKVBuildFleetEventData>(*this, event, true); }

int CKVCountry::OnCreateArmyOnFleet(CKVEvent* event) {
    CKVCreateArmyOnFleetEventData data;
    ReadEventAs(*event, data);
    auto* fleet = dynamic_cast<CKVNavalUnit*>(OwnUnit(*this, data.fleet));
    if (fleet == nullptr) return kEventTaken;
    if (!NewUnitFits(data.army, 0, true, "Army creation aboard a fleet") ||
        !CountsFit(data.infantry, data.cavalry, data.artillery, "Army creation aboard a fleet"))
        return kEventTaken;
    CKVLandUnit* army = BuildArmy(0, data.army, GetCurrentDate(), data.infantry, data.cavalry, data.artillery, 0,
                                  kNullID, 1, data.other, kNullID);
    fleet->EmbarkArmy(army);
    army->RefreshPicture();
    return kEventTaken;
}

int CKVCountry::OnTransferArtillery(CKVEvent* event) { return Transfer(*this, event, false, 0); }
int CKVCountry::OnTransferCavalry(CKVEvent* event) { return Transfer(*this, event, false, 1); }
int CKVCountry::OnTransferInfantry(CKVEvent* event) { return Transfer(*this, event, false, 2); }
int CKVCountry::OnTransferWarships(CKVEvent* event) { return Transfer(*this, event, true, 0); }
int CKVCountry::OnTransferGalleys(CKVEvent* event) { return Transfer(*this, event, true, 1); }
int CKVCountry::OnTransferTransports(CKVEvent* event) { return Transfer(*this, event, true, 2); }

int CKVCountry::OnTransferOneLeader(CKVEvent* event) {
    CKVTransferLeaderEventData data;
    ReadEventAs(*event, data);
    CKVUnit* from = OwnUnit(*this, data.unit);
    CKVUnit* to = OwnUnit(*this, data.otherUnit);
    CKVLeader* leader = ResolveLeader(data.leader);
    if (from == nullptr || to == nullptr || leader == nullptr) return kEventTaken;
    if (!from->leaders.Contains(leader)) {
        MOD_LOG("Leader transfer refused: the leader does not command the unit it leaves\n");
        return kEventTaken;
    }
    from->DetachLeader(leader);
    to->AttachLeader(leader);
    return kEventTaken;
}

int CKVCountry::OnTransferAllLeaders(CKVEvent* event) {
    CKVTransferTroopsEventData data;
    ReadEventAs(*event, data);
    CKVUnit* from = OwnUnit(*this, data.unit);
    CKVUnit* to = OwnUnit(*this, data.otherUnit);
    if (from == nullptr || to == nullptr || from == to) return kEventTaken;
    std::vector<CKVLeader*> moving;
    from->leaders.ForEach([&](CKVLeader* leader) { moving.push_back(leader); });
    from->leaders.RemoveAll();
    for (CKVLeader* leader : moving) to->AttachLeader(leader);
    return kEventTaken;
}

int CKVCountry::OnTransferAllArmies(CKVEvent* event) {
    CKVTransferTroopsEventData data;
    ReadEventAs(*event, data);
    auto* from = dynamic_cast<CKVNavalUnit*>(OwnUnit(*this, data.unit));
    auto* to = dynamic_cast<CKVNavalUnit*>(OwnUnit(*this, data.otherUnit));
    if (from == nullptr || to == nullptr || from == to) return kEventTaken;
    while (!from->cargo.IsEmpty()) {
        auto* army = dynamic_cast<CKVLandUnit*>(from->cargo.GetHead()->item);
        from->cargo.Remove(from->cargo.GetHead()->item);
        if (army == nullptr) continue;
        army->carrier = nullptr;
        to->EmbarkArmy(army);
    }
    return kEventTaken;
}

// Losses come from peers: an amount that is no finite number is refused.
int CKVCountry::OnUnitLosses(CKVEvent* event) {
    CKVUnitLossesEventData data;
    ReadEventAs(*event, data);
    CKVUnit* unit = OwnUnit(*this, data.unit);
    if (unit == nullptr) return kEventNotTaken;
    if (!std::isfinite(data.amount)) {
        MOD_LOG("Unit losses refused: the amount is no number\n");
        return kEventNotTaken;
    }
    unit->ApplyLossAmount(data.amount, data.cause);
    return kEventNotTaken;
}

int CKVCountry::OnUnitSizeLosses(CKVEvent* event) {
    CKVUnitSizeLossesData data;
    ReadEventAs(*event, data);
    CKVUnit* unit = OwnUnit(*this, data.unit);
    if (unit == nullptr) return kEventNotTaken;
    for (float loss : data.losses)
        if (!std::isfinite(loss)) {
            MOD_LOG("Unit losses refused: an amount is no number\n");
            return kEventNotTaken;
        }
    unit->ApplyLosses(data.losses[0], data.losses[1], data.losses[2], data.category);
    return kEventNotTaken;
}

int CKVCountry::OnUnitDelete(CKVEvent* event) {
    CKVUnitEventData data;
    ReadEventAs(*event, data);
    if (OwnUnit(*this, data.unit) != nullptr) RemoveUnit(data.unit, false);
    return kEventNotTaken;
}

int CKVCountry::OnDisbandUnit(CKVEvent* event) {
    CKVUnitEventData data;
    ReadEventAs(*event, data);
    CKVUnit* unit = ResolveUnit(data.unit);
    if (unit != nullptr && unit->owner != this) {
        MOD_LOG("Disbanding refused: the unit is not the country's\n");
        return kEventTaken;
    }
    if (unit != nullptr) {
        const bool naval = unit->IsNavalUnit();
        const int kinds[3] = {naval ? CKVLosses::kWarships : CKVLosses::kArtillery,
                              naval ? CKVLosses::kGalleys : CKVLosses::kCavalry,
                              naval ? CKVLosses::kTransports : CKVLosses::kInfantry};
        for (int i = 0; i < 3; ++i) disbandlosses.counters[kinds[i]] += std::ceil(unit->counts[i]);
        if (unit->GetSize() < 1) unit->vanished = 1;
    }
    RemoveUnit(data.unit, true);
    return kEventTaken;
}

namespace {

// The province of a fortress expansion, when it lies on the map and holds
// a city; otherwise the expansion is refused with a log entry.
CProvince* FortressProvince(std::int32_t province) {
    CProvince* p = province >= 1 && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (p == nullptr || p->GetCity() == nullptr) {
        MOD_LOG("Fortress expansion refused: province %d has no city\n", province);
        return nullptr;
    }
    return p;
}

}  // namespace

int CKVCountry::OnExecStartExpandingFortress(CKVEvent* event) {
    CKVExpandFortressEventData data;
    ReadEventAs(*event, data);
    CProvince* p = FortressProvince(data.province);
    if (p == nullptr) return kEventTaken;
    CKVCity* city = p->GetCity();
    // The works are begun.
    GameDate completion = GetCurrentDate();
    AddMonthsToDate(completion, economy::WholeDefine(DEF_BUILD_FORTRESS_MONTHS));
    StartConstruction(kConstructionFortress, GetIndex(), data.province, completion, 16, 0, false,
                      p->GetManufactoryPosition().x, p->GetManufactoryPosition().y, data.construction);
    // Booking pays it.
    BookExpense(kExpenseFort, GetFortressExpansionCost(data.province));
    // The fortress grows at completion.
    city->GetFortress().increase = 1;
    city->GetFortress().date = completion;
    // The authority schedules the expansion.
    if (IsAuthority())
        SendEventAt(new CKVExpandFortressEvent(_CKVEVT_EXPAND_FORTRESS_, GetID(), data.province, 1, data.construction,
                                               GetIndex()),
                    completion);
    return kEventTaken;
}

int CKVCountry::OnExpandFortress(CKVEvent* event) {
    CKVExpandFortressEventData data;
    ReadEventAs(*event, data);
    CProvince* p = FortressProvince(data.province);
    if (p == nullptr) return kEventTaken;
    CKVCity* city = p->GetCity();
    CKVFortress& fortress = city->GetFortress();
    // Kept within 0..6 (a huge count saturates instead of wrapping).
    fortress.SetLevel(std::clamp(fortress.GetLevel() + static_cast<float>(data.levels), 0.0f, 6.0f));
    fortress.increase = 0;
    if (data.levels > 0) city->SetCulture(GetPrimaryCulture());
    return kEventTaken;
}
