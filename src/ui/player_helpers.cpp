// The local player's small services: the orders the confirmation dialog
// confirms, the thirteen alerts and their lists, and the stricter tests for
// sending a colonist or a trader.
#include "ui/player_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/defines.h"
#include "core/game_date.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "country/policy.h"
#include "military/unit.h"
#include "ui/player.h"
#include "ui/player_map_input.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/path.h"

namespace {

// The comparison is strict, so a risk of exactly 0.1 does not count.
constexpr float kRevoltRiskThreshold = 0.1f;
// Works as a tolerance for "some money goes here": a share at or below 0.0001 is treated as zero,
// so rounding residue in the sliders raises no alert.
constexpr float kInvestmentShareThreshold = 0.0001f;
constexpr float kStabilityMaximum = 3.0f;
// The window shared by the loan and casus belli tests. Both compare with a strict less-than, so a
// span of exactly 12 whole months is still outside it.
constexpr std::int64_t kTwelveMonths = 12;
constexpr float kWarMaintenance = 1.0f;
constexpr float kPeaceMaintenance = 0.5f;
constexpr float kNavalAttritionThreshold = 0.01f;


// Yields null when the id is not a map province or the province array does not exist yet. Callers
// rely on that null instead of checking ids themselves, so each of them must test the result.
CProvince* ProvinceRecord(std::int32_t id) { return IsMapProvinceId(id) && HasProvinceArray() ? GetProvince(id) : nullptr; }

// Whole months from the earlier date to the later one (0 when negative).
std::int64_t MonthsBetween(const GameDate& earlier, const GameDate& later) {
    // DateDifference takes the later date in its second argument and leaves the span there, which
    // is why a copy is passed and the caller's date stays untouched.
    GameDate span = later;
    DateDifference(earlier, span);
    // Left-over days are dropped: a span of 1 year, 3 months and 20 days gives 1 * 12 + 3 = 15.
    return std::int64_t{span.year} * 12 + span.month;
}

// Nodes can stay linked while flagged deleted, so a plain walk would also visit dead entries. The
// next pointer is read after fn returns, so fn must not free the node it is called for.
template <typename T, typename Fn>
void EachLive(CList<T>& list, Fn&& fn) {
    for (auto* node = list.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted) fn(node->item);
}

// The unit's own removed mark is separate from the deleted flag of the list node that holds it;
// walks over units have to check both.
bool IsLiveUnit(const CKVUnit* unit) { return unit != nullptr && unit->removed == 0; }

// A province passes on risk alone, or, with no risk at all, when rebels control it. The second
// case matters because rebel-held land still belongs to the owner's list.
bool OwnedRevoltTest(const CKVPlayer& player, std::int32_t id) {
    const CProvince* province = ProvinceRecord(id);
    if (province == nullptr) return false;
    if (static_cast<float>(province->GetRevoltRisk()) > kRevoltRiskThreshold) return true;
    const CKVCountry* controller = province->GetController();
    (void)player;
    return controller != nullptr && controller->GetIndex() == GetRebelsCountryIndex();
}

// Unlike the test for owned provinces, this looks at the risk only and ignores who the controller
// is.
bool ControlledRevoltTest(std::int32_t id) {
    const CProvince* province = ProvinceRecord(id);
    return province != nullptr && static_cast<float>(province->GetRevoltRisk()) > kRevoltRiskThreshold;
}

// The candidates of the improvements: owned and controlled provinces with
// a city that is no colony, not besieged, and no building under way.
std::vector<std::int32_t> ImprovementCandidates(CKVPlayer& player) {
    std::vector<std::int32_t> candidates;
    EachLive(player.ownedprovinces, [&](std::int32_t id) {
        const CProvince* province = ProvinceRecord(id);
        // Pointer comparison is enough because a country is represented by one object. Owned
        // provinces occupied by someone else drop out here.
        if (province == nullptr || province->GetController() != &player) return;
        const CKVCity* city = province->GetCity();
        if (city == nullptr || city->IsColony() || city->IsBesieged() || ProvinceHasBuildingInProgress(id)) return;
        candidates.push_back(id);
    });
    return candidates;
}

enum class Improvement { kBailiff, kCourthouse, kCityRights };

// The country-wide half of the decision: the technology must allow the improvement and the
// treasury must cover its price, a treasury exactly equal to the price being enough. The
// per-province half is in ImprovementFits.
bool ImprovementOpen(CKVPlayer& player, Improvement which) {
    const CKVTechnologyBase& technology = player.GetTechnology();
    switch (which) {
        case Improvement::kBailiff:
            return technology.AllowsBailiff() && player.treasury >= static_cast<float>(player.GetBailiffPrice());
        case Improvement::kCourthouse:
            return technology.AllowsCourthouse() &&
                   player.treasury >= static_cast<float>(player.GetCourthousePrice());
        case Improvement::kCityRights:
            return technology.AllowsCityRights() &&
                   player.treasury >= static_cast<float>(player.GetCityRightsPrice());
    }
    return false;
}

// A courthouse requires a bailiff already in place, so one province can never fit both the bailiff
// and the courthouse at the same time. City rights depend on neither of them.
bool ImprovementFits(std::int32_t id, Improvement which) {
    const CProvince* province = ProvinceRecord(id);
    if (province == nullptr) return false;
    switch (which) {
        case Improvement::kBailiff: return !province->HasBailiff();
        case Improvement::kCourthouse: return province->HasBailiff() && !province->HasCourthouse();
        case Improvement::kCityRights: return !province->HasCityRights();
    }
    return false;
}

// The caller passes in its own static list, which is emptied before any early return. Without a
// local player, the technology or the money, the result is therefore an empty list and not the
// previous contents.
CList<std::int32_t>& ImprovementList(Improvement which, CList<std::int32_t>& list) {
    list.RemoveAll();
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr || !ImprovementOpen(*player, which)) return list;
    for (std::int32_t id : ImprovementCandidates(*player))
        if (ImprovementFits(id, which)) list.AddTail(id);
    // The candidates come in ownership order; this puts the province with the highest income
    // first.
    SortIntList(list, CompareProvinceIncome);
    return list;
}

// Counts a live land unit standing on land that the player does not own and may not enter. Armies
// where MayEnterProvince grants passage are left out, and so are units in sea provinces.
bool IsForeignArmy(CKVPlayer& player, const CKVUnit* unit) {
    if (!IsLiveUnit(unit) || unit->IsNavalUnit()) return false;
    const CProvince* province = ProvinceRecord(unit->location);
    return province != nullptr && province->IsLand() && province->GetOwner() != &player &&
           !player.MayEnterProvince(unit->location);
}

bool IsLoanDue(const CKVLoan& loan, const GameDate& today) {
    // Overdue loans are settled first, so MonthsBetween below only ever receives its dates in the
    // right order. A loan expiring today goes on to the month test, gives 0 and counts as due.
    if (IsDateBefore(loan.expirydate, today)) return true;
    return MonthsBetween(today, loan.expirydate) < kTwelveMonths;
}

// True during the last year of a truce, counted from the war date kept for that country. With a
// truce of 60 months, 49 to 59 elapsed months match, while 48 and 60 do not. The index must lie
// within wardates, which callers ensure by capping it at kCountryIndexCount.
bool TruceExpiring(const CKVPlayer& player, std::int32_t index, const GameDate& today) {
    const std::int64_t months = MonthsBetween(player.wardates[index], today);
    const auto truce = static_cast<std::int64_t>(std::trunc(GetDefine(DEF_TRUCE_MONTHS)));
    return truce - 12 < months && months < truce;
}

}  // namespace

// ---- Sorting -------------------------------------------------------------------

int CompareRevoltRisk(const void* a, const void* b) {
    // Second minus first gives descending order for qsort: risks of 3 and 8 yield 8 - 3 = 5, a
    // positive result, so the 8 goes in front. An id without a province record counts as 0.
    const CProvince* first = ProvinceRecord(*static_cast<const std::int32_t*>(a));
    const CProvince* second = ProvinceRecord(*static_cast<const std::int32_t*>(b));
    return (second != nullptr ? second->GetRevoltRisk() : 0) - (first != nullptr ? first->GetRevoltRisk() : 0);
}

int CompareProvinceIncome(const void* a, const void* b) {
    const CProvince* first = ProvinceRecord(*static_cast<const std::int32_t*>(a));
    const CProvince* second = ProvinceRecord(*static_cast<const std::int32_t*>(b));
    return (second != nullptr ? second->GetIncome() : 0) - (first != nullptr ? first->GetIncome() : 0);
}

// Copies the live entries into contiguous memory, since qsort cannot work on linked nodes, then
// rebuilds the list from them. Entries flagged deleted are lost in the process, and the order of
// equal entries is not guaranteed.
void SortIntList(CList<std::int32_t>& list, int (*compare)(const void*, const void*)) {
    std::vector<std::int32_t> items;
    items.reserve(static_cast<std::size_t>(list.GetCount()));
    EachLive(list, [&](std::int32_t id) { items.push_back(id); });
    if (!items.empty()) std::qsort(items.data(), items.size(), sizeof(std::int32_t), compare);
    // Must come after the copy above, because from here on the vector is the only holder of the
    // ids.
    list.RemoveAll();
    for (std::int32_t id : items) list.AddTail(id);
}

// ---- Conditions ------------------------------------------------------------------

bool HasRevoltRiskAlert() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    for (auto* node = player->ownedprovinces.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && OwnedRevoltTest(*player, node->item)) return true;
    // The second walk catches provinces the player controls without owning, such as occupied land.
    // Those in both lists were already tested above, with the broader rule.
    for (auto* node = player->controlledprovinces.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && ControlledRevoltTest(node->item)) return true;
    return false;
}

// Fires when money still flows into something that can rise no further: stability at its maximum,
// or a technology branch at its top level.
bool HasMaxInvestmentAlert() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    const CKVTechnologyBase& technology = player->GetTechnology();
    if (player->stabilitypercentage > kInvestmentShareThreshold && player->GetStability() >= kStabilityMaximum)
        return true;
    const auto atTop = [](const CKVTechnology& branch) { return branch.GetLevel() >= branch.GetMaxLevel(); };
    if (player->landpercentage > kInvestmentShareThreshold && atTop(technology.land)) return true;
    if (player->navalpercentage > kInvestmentShareThreshold && atTop(technology.naval)) return true;
    if (player->tepercentage > kInvestmentShareThreshold && atTop(technology.trade)) return true;
    return player->pepercentage > kInvestmentShareThreshold && atTop(technology.infra);
}

bool HasTruceExpiringAlert() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    const GameDate today = GetCurrentDate();
    // The loop index is also used to reach into the player's wardates, so it is held to the
    // smaller of the existing countries and the fixed index range.
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t index = 0; index < count; ++index)
        if (GetCountryByIndex(index) != nullptr && TruceExpiring(*player, index, today)) return true;
    return false;
}

namespace {

bool CasusBelliSpan(CKVPlayer& player, std::int32_t index, const GameDate& today, bool needFuture) {
    const CKVDiplomacy* diplomacy = player.GetDiplomacy();
    if (diplomacy == nullptr || index < 0 || index >= kRelationRecordCount) return false;
    // A permanent casus belli has no expiry worth warning about, so it is left out before any date
    // is read.
    if (diplomacy->relationrecords[index].permanentcb != 0) return false;
    const GameDate expiry = diplomacy->GetCasusBelliExpiry(index);
    if (needFuture && !IsDateBefore(today, expiry)) return false;
    return MonthsBetween(today, expiry) < kTwelveMonths;
}

}  // namespace

bool HasCasusBelliExpiringAlert() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    const GameDate today = GetCurrentDate();
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    // Passing true demands an expiry strictly after today, so one that runs out today no longer
    // raises the alert.
    for (std::int32_t index = 0; index < count; ++index)
        if (GetCountryByIndex(index) != nullptr && CasusBelliSpan(*player, index, today, true)) return true;
    return false;
}

bool HasImprovementAlert() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    const CKVTechnologyBase& technology = player->GetTechnology();
    // Leaves before the walk over the provinces when no improvement is allowed at all.
    if (!technology.AllowsBailiff() && !technology.AllowsCourthouse() && !technology.AllowsCityRights()) return false;
    // Collected once and reused for all three kinds, since the candidate conditions do not depend
    // on the kind of improvement.
    const std::vector<std::int32_t> candidates = ImprovementCandidates(*player);
    for (const Improvement which : {Improvement::kBailiff, Improvement::kCourthouse, Improvement::kCityRights}) {
        if (!ImprovementOpen(*player, which)) continue;
        for (std::int32_t id : candidates)
            if (ImprovementFits(id, which)) return true;
    }
    return false;
}

bool HasForeignTerritoryAlert() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    for (auto* node = player->units.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && IsForeignArmy(*player, node->item)) return true;
    return false;
}

bool HasNavalAttritionAlert() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    for (auto* node = player->units.GetHead(); node != nullptr; node = node->next) {
        const CKVUnit* unit = node->item;
        // A fleet with a route is on its way somewhere and is skipped; only stationary fleets are
        // reported.
        if (node->deleted || !IsLiveUnit(unit) || !unit->IsNavalUnit() || !unit->route.IsEmpty()) continue;
        if (unit->GetAttritionRate() >= kNavalAttritionThreshold) return true;
    }
    return false;
}

bool HasLoanDueAlert() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    const GameDate today = GetCurrentDate();
    for (auto* node = player->loans.GetHead(); node != nullptr; node = node->next) {
        // The loans list is typed more generally than CKVLoan, so the cast filters it: entries of
        // another type become null, just like deleted nodes, and the next line skips both.
        const auto* loan = node->deleted ? nullptr : dynamic_cast<const CKVLoan*>(node->item);
        if (loan != nullptr && IsLoanDue(*loan, today)) return true;
    }
    return false;
}

// Decides whether the land maintenance setting matters to the player at all; UpdateAlertFlags
// pairs it with landmaintenance.
bool HasLandForces() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    for (auto* node = player->units.GetHead(); node != nullptr; node = node->next) {
        CKVUnit* unit = node->item;
        if (node->deleted || !IsLiveUnit(unit)) continue;
        if (unit->IsLand()) return true;
        // Troops aboard ships are land forces too, so a loaded fleet counts even if no army stands
        // on land.
        if (const CKVNavalUnit* fleet = unit->AsNavalUnit(); fleet != nullptr && fleet->HasCargo()) return true;
    }
    return false;
}

bool HasFleets() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return false;
    for (auto* node = player->units.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && IsLiveUnit(node->item) && node->item->IsNavalUnit()) return true;
    return false;
}

// ---- Lists -----------------------------------------------------------------------

CList<std::int32_t>& GetRevoltRiskProvinces() {
    // One list object is kept for the whole run and handed out by reference. Each call refills it,
    // so a caller that needs the old contents must copy them first. The other list getters work
    // the same way.
    static CList<std::int32_t> list;
    list.RemoveAll();
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return list;
    EachLive(player->ownedprovinces, [&](std::int32_t id) {
        if (OwnedRevoltTest(*player, id)) list.AddTail(id);
    });
    EachLive(player->controlledprovinces, [&](std::int32_t id) {
        // A province both owned and controlled turns up in both walks; the Contains check keeps it
        // from being listed twice.
        if (ControlledRevoltTest(id) && !list.Contains(id)) list.AddTail(id);
    });
    SortIntList(list, CompareRevoltRisk);
    return list;
}

namespace {

// The list refilled with every existing country for which the test holds
// against the local player today; empty without a local player.
template <typename Test>
CList<std::int32_t>& FillCountryList(CList<std::int32_t>& list, Test&& test) {
    // Cleared before the player check, so that no countries from an earlier call remain when there
    // is no local player.
    list.RemoveAll();
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return list;
    const GameDate today = GetCurrentDate();
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t index = 0; index < count; ++index)
        if (GetCountryByIndex(index) != nullptr && test(*player, index, today)) list.AddTail(index);
    return list;
}

}  // namespace

CList<std::int32_t>& GetTruceExpiringCountries() {
    static CList<std::int32_t> list;
    return FillCountryList(list, [](CKVPlayer& player, std::int32_t index, const GameDate& today) {
        return TruceExpiring(player, index, today);
    });
}

CList<std::int32_t>& GetCasusBelliExpiringCountries() {
    static CList<std::int32_t> list;
    return FillCountryList(list, [](CKVPlayer& player, std::int32_t index, const GameDate& today) {
        return CasusBelliSpan(player, index, today, false);
    });
}

CList<std::int32_t>& GetBailiffProvinces() {
    static CList<std::int32_t> list;
    return ImprovementList(Improvement::kBailiff, list);
}

CList<std::int32_t>& GetCourthouseProvinces() {
    static CList<std::int32_t> list;
    return ImprovementList(Improvement::kCourthouse, list);
}

CList<std::int32_t>& GetCityRightsProvinces() {
    static CList<std::int32_t> list;
    return ImprovementList(Improvement::kCityRights, list);
}

CList<CKVUnit*>& GetArmiesInForeignTerritory() {
    static CList<CKVUnit*> list;
    list.RemoveAll();
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return list;
    // The list only borrows the pointers from the player's units, so its entries are good no
    // longer than the units themselves. It should be fetched anew rather than kept.
    EachLive(player->units, [&](CKVUnit* unit) {
        if (IsForeignArmy(*player, unit)) list.AddTail(unit);
    });
    return list;
}

CList<CKVUnit*>& GetFleetsWithAttrition() {
    static CList<CKVUnit*> list;
    list.RemoveAll();
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return list;
    EachLive(player->units, [&](CKVUnit* unit) {
        if (IsLiveUnit(unit) && unit->IsNavalUnit() && unit->route.IsEmpty() && unit->GetAttritionRate() > 0.0f)
            list.AddTail(unit);
    });
    return list;
}

CList<CKVLoan*>& GetLoansDue() {
    static CList<CKVLoan*> list;
    list.RemoveAll();
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return list;
    const GameDate today = GetCurrentDate();
    for (auto* node = player->loans.GetHead(); node != nullptr; node = node->next) {
        auto* loan = node->deleted ? nullptr : dynamic_cast<CKVLoan*>(node->item);
        if (loan != nullptr && IsLoanDue(*loan, today)) list.AddTail(loan);
    }
    return list;
}

// ---- The player's alert flags ------------------------------------------------------

void CKVPlayer::UpdateAlertFlags() {
    // The Has... helpers read the local player, while treasury, ledger, policy and maintenance
    // come from this object. The flags only fit together when this object is the local player.
    auto& flags = notifierFlags_;
    const GameDate today = GetCurrentDate();
    // Alert 0: the treasury would fall below zero before the year ends.
    float income = 0.0f, army = 0.0f, fleet = 0.0f, interest = 0.0f;
    // Without a ledger all four sums stay 0, the balance is 0, and alert 0 depends on the current
    // treasury alone.
    if (ledger != nullptr) {
        for (float amount : ledger->lastMonthIncome) income += amount;
        army = ledger->lastMonthExpenses[kExpenseArmyMaintenance];
        fleet = ledger->lastMonthExpenses[kExpenseFleetMaintenance];
        interest = ledger->lastMonthExpenses[kExpenseInterest];
    }
    // The last term takes off the part of the income that is not paid into the treasury. With
    // income 100, expenses 30 and a treasury share of 0.5 this gives 100 - 30 - 50 = 20.
    const float balance = income - (army + fleet + interest) - (1.0f - treasurypercentage) * income;
    // Projects last month's balance over the months left. With a treasury of 50, a balance of -20
    // and month 8, 50 + 3 * -20 = -10 sets the flag. In month 11 the factor is 0 and only the
    // present treasury counts.
    flags[0] = treasury + static_cast<float>(11 - today.month) * balance < 0.0f ? 1 : 0;
    flags[1] = HasRevoltRiskAlert() ? 1 : 0;
    flags[2] = policy != nullptr && policy->CanChange() ? 1 : 0;
    // Asked once and used for flags 3, 4 and 8, so the three cannot disagree within one update.
    const bool atWar = IsAtWarWithAnyone();
    if (atWar) {
        // Flags 3 and 4 exclude each other. Each branch clears the one it does not compute, or a
        // flag would outlast a change between war and peace.
        flags[4] = 0;
        flags[3] = ((landmaintenance < kWarMaintenance && HasLandForces()) ||
                    (navalmaintenance < kWarMaintenance && HasFleets()))
                       ? 1
                       : 0;
    } else {
        flags[3] = 0;
        // At peace the warning is about paying too much: a setting of exactly 0.5 is fine,
        // anything higher counts, and only if there are forces of that kind to maintain.
        flags[4] = ((landmaintenance > kPeaceMaintenance && HasLandForces()) ||
                    (navalmaintenance > kPeaceMaintenance && HasFleets()))
                       ? 1
                       : 0;
    }
    flags[5] = HasMaxInvestmentAlert() ? 1 : 0;
    flags[6] = HasTruceExpiringAlert() ? 1 : 0;
    flags[7] = HasCasusBelliExpiringAlert() ? 1 : 0;
    flags[8] = atWar ? 1 : 0;
    flags[9] = HasImprovementAlert() ? 1 : 0;
    flags[10] = HasForeignTerritoryAlert() ? 1 : 0;
    flags[11] = HasNavalAttritionAlert() ? 1 : 0;
    flags[12] = HasLoanDueAlert() ? 1 : 0;
}

// ---- Confirmed orders ---------------------------------------------------------------

void CKVPlayer::CarryOutConfirmedAction(std::int32_t value, std::int32_t kind) {
    // Checked once for the kinds that treat value as a province id; with a bad id they do nothing.
    // Kinds 3 and 4 do not use value.
    const bool province = IsMapProvinceId(value);
    switch (kind) {
        case 0:
            if (province) SendReqBuildFacility(value, chosenManufactory_);
            break;
        case 1:
            if (province) SendReqStartExpandingFortress(value);
            break;
        case 2:
            if (province) SendMerchant(value);
            break;
        case 3: {
            // The sound depends on the selected unit, so it has to be chosen before the units are
            // disbanded and the selection is dropped.
            if (CKVUnit* current = GetSelectedUnit()) PlayMapInputSound(current->IsNavalUnit() ? 15 : 14);
            CKVUnitList& list = GetCurrentUnitList();
            for (auto* node = list.GetHead(); node != nullptr;) {
                // The next node is taken before Disband runs, so the walk does not depend on the
                // current node still being linked afterwards.
                auto* next = node->next;
                if (!node->deleted && IsLiveUnit(node->item) && node->item->selected != 0) node->item->Disband();
                node = next;
            }
            // Has to follow the loop, which finds its units by their selected mark.
            DeselectAll();
            ShowSidebarPanel(kPanelNone);
            break;
        }
        case 4:
            SendReqChangeReligion(chosenReligion_, 0);
            ShowSidebarPanel(kPanelNone);
            break;
        case 5:
            // The improvement number does not follow the order of the kinds: 5, 6, 7, 8 and 9 send
            // 2, 4, 3, 1 and 0. Keep the pairs as they are when adding a kind.
            if (province) SendReqStartBuildImprovement(value, 2);
            break;
        case 6:
            if (province) SendReqStartBuildImprovement(value, 4);
            break;
        case 7:
            if (province) SendReqStartBuildImprovement(value, 3);
            break;
        case 8:
            if (province) SendReqStartBuildImprovement(value, 1);
            break;
        case 9:
            if (province) SendReqStartBuildImprovement(value, 0);
            break;
        default: break;
    }
}

// ---- Colonists and traders ----------------------------------------------------------

namespace {

// Searches for a route from the capital to the target under the colonising path rules. If either
// id has no province record, there is no path and the answer is false.
bool ColonisationPathFrom(const CKVPlayer& player, std::int32_t target) {
    CProvince* start = ProvinceRecord(player.capital);
    CProvince* goal = ProvinceRecord(target);
    if (start == nullptr || goal == nullptr) return false;
    CKVColonizePath path;
    // Set before the search starts, so that FindPath runs for this player's country.
    path.country = player.GetIndex();
    return path.FindPath(nullptr, *start, *goal);
}

}  // namespace

bool CKVPlayer::CanSendColonist(std::int32_t province) {
    // The general country rules come first, so the path search runs only for targets that already
    // pass them.
    if (!CKVCountry::CanSendColonist(province)) return false;
    return ColonisationPathFrom(*this, province);
}

bool CKVPlayer::CanSendTrader(std::int32_t province) {
    // Traders use the same route test as colonists, so a change to ColonisationPathFrom affects
    // both.
    if (!CKVCountry::CanSendTrader(province)) return false;
    return ColonisationPathFrom(*this, province);
}
