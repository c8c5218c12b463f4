/*
 * Routes each event sent to a country by its type number: a table built once at start-up gives the
 * operation, and types without one are offered to the country's units, diplomacy, trading posts
 * and cities. HandleEvent wraps both routes in two scopes, so combat checks and the deletion of
 * eliminated countries wait until the delivery is over. The answer of the operation tells the
 * sender whether the event was taken. The unit totals near the end add units under construction to
 * the active counts.
 */
#include "country/country.h"
#include "country/elimination.h"
#include "country/war_exits.h"
#include "game/game.h"
#include "game/game_event_server.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/event.h"
#include "core/mod_file.h"
#include "core/event_record.h"
#include "core/mod_file.h"
#include "country/countrydb.h"
#include "country/event_kinds_military.h"
#include "country/event_kinds_game.h"
#include "military/unit.h"

// ----------------------------------------------------------- dispatch

namespace {

using Operation = int (*)(CKVCountry&, CKVEvent*);

// Both ends are included, hence the added one: 386 - 22 + 1 = 365 entries.
constexpr std::size_t kTableSize = kLastDispatchedType - kFirstDispatchedType + 1;

// The table holds plain functions of one signature, so operations that need an extra argument or
// belong to the minister get small adapters.
int GodModeOn(CKVCountry& country, CKVEvent* event) { return country.OnGodMode(event, true); }
int GodModeOff(CKVCountry& country, CKVEvent* event) { return country.OnGodMode(event, false); }
int Minister(CKVCountry& country, CKVEvent* event) { return country.minister.HandleEvent(event); }
int CreateMission(CKVCountry& country, CKVEvent* event) { return country.OnCreateMission(event); }

int VictoryPoints(CKVCountry& country, CKVEvent* event) {
    CKVVpData data;
    // The event's contents are copied into a local record, and the category is checked there
    // before it is used to choose a slot.
    ReadEventAs(*event, data);
    // Peers send the category: one outside the seven is dropped.
    if (data.category < 0 || data.category >= kVictoryPointCategories) {
        MOD_LOG("Victory points for country %d in unknown category %d dropped\n", country.GetIndex(),
                data.category);
        // A dropped event still counts as taken, so nobody else is asked to handle it.
        return kEventTaken;
    }
    country.basevp.AddPoints(data.category, data.points);
    return kEventTaken;
}

// Ids 22 to 386 by id - 22; an empty entry takes the fallback.
std::array<Operation, kTableSize> BuildTable() {
    // The braces set every entry to null, which HandleEvent reads as no operation.
    std::array<Operation, kTableSize> table{};
// The lambdas capture nothing and so turn into plain function pointers; each included line fills
// the entry for its id.
#define COUNTRY_HANDLER(id, name) \
    table[(id) - kFirstDispatchedType] = [](CKVCountry& c, CKVEvent* e) { return c.name(e); };
#include "country/country_dispatch_table.inc"
#undef COUNTRY_HANDLER
    // Set after the included lines, so these entries win should the same id appear there.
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
    // Declared after it: the fights are checked before eliminated
    // countries go.
    const WarCombatCheckScope combatChecks;
    // The type is checked against both ends before the subtraction; a smaller type would otherwise
    // give an index far outside the table.
    const std::uint16_t type = event->GetType();
    if (type >= kFirstDispatchedType && type <= kLastDispatchedType) {
        if (const Operation operation = kTable[type - kFirstDispatchedType]) return operation(*this, event);
    }
    // The fallback answers not taken even if one of the parts took the event.
    OfferEventToParts(event);
    return kEventNotTaken;
}

void CKVCountry::OfferEventToParts(CKVEvent* event) {
    const std::uint16_t type = event->GetType();
    // These types skip the units altogether; type 78 below skips diplomacy as well.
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
    // A unit that takes the event stops the walk of its own list only: the other list, diplomacy,
    // trading posts and cities are still offered it.
    for (CKVUnitList* list : {&units, &unitsinproduction}) {
        // While the list is busy, nodes removed by a handler are only marked, so node->next stays
        // valid. PurgeDeleted must follow the walk to drop them.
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

int CKVCountry::OnGodMode(CKVEvent* /*event*/, bool enable) {
    // Sets the switch but answers not taken, so the event is not used up here.
    godmode = enable ? 1 : 0;
    return kEventNotTaken;
}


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
int CKVCountry::OnExecuteEvent(CKVEvent* /*event*/) { return kEventNotTaken; }
int CKVCountry::OnAskExtendLoan(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnOfferLoan(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnExecOfferAnnexation(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnProposal(CKVEvent* event) { (void)event; return kEventTaken; }
int CKVCountry::OnSendStatus(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::ReservedHandler(CKVEvent* event) { (void)event; return kEventTaken; }
int CKVCountry::OnEcoTypeGoods(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnAskShareExploration(CKVEvent* /*event*/) { return kEventTaken; }
int CKVCountry::OnDeclineShareExploration(CKVEvent* /*event*/) { return kEventTaken; }
namespace {
// Troops or ships of one count slot (0 artillery or warships, 1 cavalry or
// galleys, 2 infantry or transports) in the units still being built.
std::int32_t InProduction(const CKVUnitList& units, bool land, int slot) {
    // Added in 64 bits and capped before the cast, so a large sum cannot wrap round to a negative
    // count.
    std::int64_t sum = 0;
    for (const auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && node->item != nullptr && node->item->IsLand() == land)
            sum += CKVUnit::Whole(node->item->counts[slot]);
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, 2000000000));
}
// The active units' count and the ones under construction.
std::int32_t Total(std::int32_t active, const CKVUnitList& building, bool land, int slot) {
    // Capped once more after the addition: 1,999,999,000 active and 5,000 in production give
    // 2,000,000,000.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(active) + InProduction(building, land, slot), 2000000000));
}
}  // namespace

// The land flag has to match the kind, because armies and fleets share slot numbers: with false,
// slot 2 would add transports to the infantry.
std::int32_t CKVCountry::GetTotalInfantry() const { return Total(unitcounts[kInfantryCount], unitsinproduction, true, 2); }
std::int32_t CKVCountry::GetTotalCavalry() const { return Total(unitcounts[kCavalryCount], unitsinproduction, true, 1); }
std::int32_t CKVCountry::GetTotalArtillery() const {
    return Total(unitcounts[kArtilleryCount], unitsinproduction, true, 0);
}
std::int32_t CKVCountry::GetTotalWarships() const { return Total(unitcounts[kWarshipCount], unitsinproduction, false, 0); }
std::int32_t CKVCountry::GetTotalGalleys() const { return Total(unitcounts[kGalleyCount], unitsinproduction, false, 1); }
std::int32_t CKVCountry::GetTotalTransports() const {
    return Total(unitcounts[kTransportCount], unitsinproduction, false, 2);
}
void CKVCountry::OnUnitRemoved(CKVUnit* unit) { (void)unit; }
void CKVCountry::RequestMapRefresh() { }
void CKVCountry::UpdateRebelArmies() { }
void CKVCountry::AnswerCallToAllies(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f) { (void)a; (void)b; (void)c; (void)d; (void)e; (void)f; }
