// Events on the wire: a mix of kinds as a busy multiplayer game sends them
// (unit orders and paths, combat, money, diplomacy, chat), each written to
// its packet bytes and rebuilt as a receiving machine does. Reports the
// time per event for the round trip, and for writing and rebuilding alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/net_event.h"
#include "country/event_kind_registry.h"
#include "country/rulers.h"

namespace {

// Measures what it costs to turn game events into packets and back. MixOfKinds supplies the load,
// one event from each of sixteen classes, so a single pass covers small fixed events as well as
// ones carrying a path, province lists, a leader or text. One benchmark does the whole trip, one
// only writes and one only rebuilds. The two that rebuild register the event kinds first. All
// three report items as passes times events, which makes their rates comparable per event.
std::vector<std::unique_ptr<CKVEvent>> MixOfKinds() {
    const CKVID unit{4712, 77}, country{kIdTypeCountry, 12};
    const std::uint16_t path[] = {101, 102, 103, 104, 105, 106, 107, 108};
    const std::int32_t owners[] = {3, 3, 4}, provinces[] = {201, 202, 203};
    CKVHistoricalLeader leader;
    leader.SetPersonName("Jean de Brienne");

    std::vector<std::unique_ptr<CKVEvent>> events;
    events.push_back(std::make_unique<CKVIntEvent>(_CKVEVT_TIMER_DATE_, kClientID, 1));
    events.push_back(std::make_unique<CKVGenericEvent>(_CKVEVT_START_GAME_TIMER_, kGlobalID));
    events.push_back(std::make_unique<CKVUnitMoveAddDestEvent>(unit, 104, 1));
    events.push_back(std::make_unique<CKVUnitMovePathEvent>(path, unit, 1));
    events.push_back(std::make_unique<CKVUnitEvent>(_CKVEVT_UNIT_HALT_, unit, unit));
    events.push_back(std::make_unique<CKVCombatEvent>(_CKVEVT_COMBAT_PHASE_, CKVID{4712, 9}, 2,
                                                      CKVID{4712, 9}, GameDate{}));
    events.push_back(std::make_unique<CKVProvEvent>(_CKVEVT_PROVCHANGECONTROL_, country, 812));
    events.push_back(std::make_unique<CKVMoneyEvent>(_CKVEVT_GAINMONEY_, country, 125.5f, 3));
    events.push_back(std::make_unique<CKVLoanEvent>(_CKVEVT_REQ_GETLOAN_, kDomesticServerID,
                                                    country, 500.0f, 10, GameDate{}, 12));
    events.push_back(std::make_unique<CKVAllianceEvent>(_CKVEVT_REQ_JOIN_ALLIANCE_,
                                                        kDiplomacyServerID, CKVID{4712, 5}, 12));
    events.push_back(std::make_unique<CKVWarEvent>(_CKVEVT_EXEC_SETUP_WAR_, country, CKVID{4712, 6},
                                                   CKVID{4712, 7}, CKVID{4712, 8}, 12, 14));
    events.push_back(std::make_unique<CKVCreatePeaceOfferEvent>(
        _CKVEVT_REQ_CREATE_PEACE_OFFER_, kDiplomacyServerID, owners, provinces, CKVID{4712, 10},
        CKVID{4712, 6}, 12, 14));
    events.push_back(std::make_unique<CKVCreateLeaderEvent>(country, leader));
    events.push_back(std::make_unique<CKVChatEvent>(kGlobalID, "Shall we share the spoils?", 2));
    events.push_back(
        std::make_unique<CKVTwoCountryEvent>(_CKVEVT_REQ_INSULT_, kDiplomacyServerID, 14, 12));
    events.push_back(std::make_unique<CKVTransferTroopsEvent>(_CKVEVT_TRANSFER_INFANTRY_, unit,
                                                              unit, CKVID{4712, 78}, 1000));
    return events;
}

void BM_RoundTripMixOfKinds(benchmark::State& state) {
    // Comes before the first packet is read, since rebuilding has to find the class that belongs
    // to a kind.
    RegisterEventKinds();
    const std::vector<std::unique_ptr<CKVEvent>> events = MixOfKinds();
    for (auto _ : state) {
        for (const auto& event : events) {
            CKVNetEvent packet(*event);
            // Constructing the packet from the event is the writing half of the trip.
            CKVEvent* received = EventFromPacket(packet);
            benchmark::DoNotOptimize(received);
            // The rebuilt event is a separate heap object owned by the caller. Freeing it here
            // keeps memory level over many passes, and its cost is included in the time.
            delete received;
        }
    }
    // Counts events, not passes: 1,000 passes over the sixteen events give 16,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
}
BENCHMARK(BM_RoundTripMixOfKinds);

// Nothing is rebuilt here, so the event kinds are not registered.
void BM_WritePackets(benchmark::State& state) {
    const std::vector<std::unique_ptr<CKVEvent>> events = MixOfKinds();
    for (auto _ : state) {
        for (const auto& event : events) {
            CKVNetEvent packet(*event);
            // Keeps the compiler from dropping a packet that nobody reads.
            benchmark::DoNotOptimize(packet.GetPacket());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
}
BENCHMARK(BM_WritePackets);

void BM_RebuildFromPackets(benchmark::State& state) {
    RegisterEventKinds();
    std::vector<std::unique_ptr<CKVNetEvent>> packets;
    // The events are temporary and gone once this loop ends; from then on the timed loop works
    // from the packets alone.
    for (const auto& event : MixOfKinds()) packets.push_back(std::make_unique<CKVNetEvent>(*event));
    for (auto _ : state) {
        for (const auto& packet : packets) {
            // The same packets are read again on each pass, so no writing slips into the
            // measurement.
            CKVEvent* received = EventFromPacket(*packet);
            benchmark::DoNotOptimize(received);
            delete received;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(packets.size()));
}
BENCHMARK(BM_RebuildFromPackets);

}  // namespace
