#include "country/country.h"
#include "country/elimination.h"
#include "game/game.h"
#include "game/game_event_server.h"

#include <array>
#include <cmath>

#include "core/event.h"
#include "core/mod_file.h"
#include "core/event_record.h"
#include "core/mod_file.h"
#include "country/countrydb.h"
#include "country/event_kinds_military.h"
#include "country/event_kinds_game.h"

// ----------------------------------------------------------- dispatch

namespace {

using Operation = int (*)(CKVCountry&, CKVEvent*);

constexpr std::size_t kTableSize = kLastDispatchedType - kFirstDispatchedType + 1;

int GodModeOn(CKVCountry& country, CKVEvent* event) { return country.OnGodMode(event, true); }
int GodModeOff(CKVCountry& country, CKVEvent* event) { return country.OnGodMode(event, false); }
int Minister(CKVCountry& country, CKVEvent* event) { return country.minister.HandleEvent(event); }
int CreateMission(CKVCountry& country, CKVEvent* event) { return country.OnCreateMission(event); }

int VictoryPoints(CKVCountry& country, CKVEvent* event) {
    CKVVpData data;
    ReadEventAs(*event, data);
    // Peers send the category: one outside the seven is dropped.
    if (data.category < 0 || data.category >= kVictoryPointCategories) {
        MOD_LOG("Victory points for country %d in unknown category %d dropped\n", country.GetIndex(),
                data.category);
        return kEventTaken;
    }
    country.basevp.AddPoints(data.category, data.points);
    return kEventTaken;
}

// Ids 22 to 386 by id - 22; an empty entry takes the fallback.
std::array<Operation, kTableSize> BuildTable() {
    std::array<Operation, kTableSize> table{};
#define COUNTRY_HANDLER(id, name) \
    table[(id) - kFirstDispatchedType] = [](CKVCountry& c, CKVEvent* e) { return c.name(e); };
#include "country/country_dispatch_table.inc"
#undef COUNTRY_HANDLER
    table[203 - kFirstDispatchedType] = CreateMission;
    table[213 - kFirstDispatchedType] = GodModeOn;
    table[214 - kFirstDispatchedType] = GodModeOff;
    table[368 - kFirstDispatchedType] = Minister;
    table[369 - kFirstDispatchedType] = Minister;
    table[383 - kFirstDispatchedType] = VictoryPoints;
    return table;
}

const std::array<Operation, kTableSize> kTable = BuildTable();

}  // namespace

int CKVCountry::HandleEvent(CKVEvent* event) {
    // A country eliminated while this delivery runs is deleted after it.
    const CountryDeliveryScope delivery;
    const std::uint16_t type = event->GetType();
    if (type >= kFirstDispatchedType && type <= kLastDispatchedType) {
        if (const Operation operation = kTable[type - kFirstDispatchedType]) return operation(*this, event);
    }
    OfferEventToParts(event);
    return kEventNotTaken;
}

void CKVCountry::OfferEventToParts(CKVEvent* event) {
    const std::uint16_t type = event->GetType();
    if (type == 22 || type == 23 || type == 80) {
        diplomacy->HandleEvent(event);
        tradingposts.OfferEvent(event);
        cities.OfferEvent(event);
        return;
    }
    if (type == 78) {
        tradingposts.OfferEvent(event);
        cities.OfferEvent(event);
        return;
    }
    for (CKVUnitList* list : {&units, &unitsinproduction}) {
        list->SetBusy();
        for (auto* node = list->GetHead(); node != nullptr; node = node->next) {
            if (node->deleted) continue;
            if (node->item->HandleEvent(event) != kEventNotTaken) break;
        }
        list->PurgeDeleted();
    }
    diplomacy->HandleEvent(event);
    tradingposts.OfferEvent(event);
    cities.OfferEvent(event);
}

// ------------------------------------------- periodic and god-mode events

int CKVCountry::OnTimerMonth(CKVEvent* event) {
    OfferEventToParts(event);
    return kEventNotTaken;
}

int CKVCountry::OnTimerYear(CKVEvent* event) {
    OfferEventToParts(event);
    return kEventNotTaken;
}

int CKVCountry::OnGameStarted(CKVEvent* event) {
    OfferEventToParts(event);
    // ---- historical events: the country's first random event ----
    if (IsAuthority()) PickRandomEvent(GetIndex(), GetGameEventServer());
    // ---- end of the historical events block ----
    return kEventNotTaken;
}

int CKVCountry::OnTimerTickLoop(CKVEvent* /*event*/) { return kEventNotTaken; }

int CKVCountry::OnGodMode(CKVEvent* /*event*/, bool enable) {
    godmode = enable ? 1 : 0;
    return kEventNotTaken;
}

int CKVCountry::OnCreateMission(CKVEvent* /*event*/) { return kEventTaken; }

// ----------------------------------------- operations of later rules
//
// Until their rules are built these do nothing and answer what their rules
// will: 0 where delivery goes on, 3 where the event is consumed.

void CKVCountry::OnMinisterEvent() { }
int CKVCountry::Start() { return 0; }
int CKVCountry::ReleaseAI() { return 0; }
bool CKVCountry::IsAIControlled() const { return false; }
void CKVCountry::ConsiderReligionChange() { }
void CKVCountry::ReservedHook() { }
int CKVCountry::OnSetFlagName(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnCountryBroken(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnRequestNewMission(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnChangeTag(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnExecuteEvent(CKVEvent* /*event*/) { return kEventNotTaken; }
int CKVCountry::OnMissionCompleted(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnMissionFailed(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnExecBuildFacility(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnBuildFacilityFailed(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnLoseTradeLevel(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnNewEmperor(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnSendColonist(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnColonistArrived(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnColonisationSuccess(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnColonisationFailed(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnSendTrader(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnTraderArrived(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnTradePostSuccess(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnTradePostFailed(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnSendMerchant(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnReqMerchantSuccess(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnExecMerchantSuccess(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnSendMissionary(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnMissionaryArrived(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnAskExtendLoan(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnOfferLoan(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnExecOfferAnnexation(CKVEvent* /*event*/) { return kEventTaken; }
namespace {
// The unit of the country with that identity, null when it has none.
CKVUnit* FindOwnUnit(CKVCountry& country, const CKVID& id) {
    CKVUnit* found = nullptr;
    country.units.ForEach([&](CKVUnit* unit) {
        if (found == nullptr && unit != nullptr && unit->removed == 0 && unit->CKVDynamicObject::GetID() == id)
            found = unit;
    });
    return found;
}
}  // namespace

// Losses come from peers: an amount that is no finite number is refused.
int CKVCountry::OnUnitLosses(CKVEvent* event) {
    auto* losses = dynamic_cast<CKVUnitLossesEvent*>(event);
    if (losses == nullptr) return kEventNotTaken;
    const auto& record = losses->GetRecord();
    CKVUnit* unit = FindOwnUnit(*this, record.unit);
    if (unit == nullptr) return kEventNotTaken;
    if (!std::isfinite(record.amount)) {
        MOD_LOG("Unit losses refused: the amount is no number\n");
        return kEventTaken;
    }
    unit->ApplyLossAmount(record.amount, record.cause);
    return kEventTaken;
}
int CKVCountry::OnUnitSizeLosses(CKVEvent* event) {
    auto* losses = dynamic_cast<CKVUnitSizeLossesEvent*>(event);
    if (losses == nullptr) return kEventNotTaken;
    const auto& record = losses->GetRecord();
    CKVUnit* unit = FindOwnUnit(*this, record.unit);
    if (unit == nullptr) return kEventNotTaken;
    for (float loss : record.losses)
        if (!std::isfinite(loss)) {
            MOD_LOG("Unit losses refused: an amount is no number\n");
            return kEventTaken;
        }
    unit->ApplyLosses(record.losses[0], record.losses[1], record.losses[2], record.category);
    return kEventTaken;
}
int CKVCountry::OnUnitDelete(CKVEvent* /*event*/) { return kEventNotTaken; }
int CKVCountry::OnDisbandUnit(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnExecStartExpandingFortress(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnExpandFortress(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnKillLeader(CKVEvent* /*event*/) { return kEventNotTaken; }
int CKVCountry::OnRenameObject(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnBuildFacility(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnActivateMonarch(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnActivateLeader(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnProposal(CKVEvent* event) { (void)event; return kEventTaken; }
int CKVCountry::OnSendStatus(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnTransferAllArmies(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnTransferAllLeaders(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnTransferOneLeader(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnCreateLeader(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnCreateMonarch(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnCreateArmy(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnBuildArmy(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnCreateArmyOnFleet(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnCreateFleet(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnBuildFleet(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::ReservedHandler(CKVEvent* event) { (void)event; return kEventTaken; }
int CKVCountry::OnSwitchAllegiance(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnWakeLeader(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnSleepLeader(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnWakeMonarch(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnSleepMonarch(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnEcoTypeGoods(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnAskShareExploration(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnAcceptShareExploration(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnDeclineShareExploration(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnCancelConstruction(CKVEvent* /*event*/) { return kEventTaken; }
std::int32_t CKVCountry::GetTotalInfantry() const { return unitcounts[kInfantryCount]; }
std::int32_t CKVCountry::GetTotalCavalry() const { return unitcounts[kCavalryCount]; }
std::int32_t CKVCountry::GetTotalArtillery() const { return unitcounts[kArtilleryCount]; }
std::int32_t CKVCountry::GetTotalWarships() const { return unitcounts[kWarshipCount]; }
std::int32_t CKVCountry::GetTotalGalleys() const { return unitcounts[kGalleyCount]; }
std::int32_t CKVCountry::GetTotalTransports() const { return unitcounts[kTransportCount]; }
void CKVCountry::OnUnitRemoved(CKVUnit* unit) { (void)unit; }
void CKVCountry::RequestMapRefresh() { }
void CKVCountry::UpdateRebelArmies() { }
void CKVCountry::AnswerCallToAllies(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f) { (void)a; (void)b; (void)c; (void)d; (void)e; (void)f; }
