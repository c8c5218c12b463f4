// Packets come from the other machines of a game: whatever a peer sends,
// turning it into an event must stay inside the packet's bytes, and an
// event that results must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/byte_order.h"
#include "core/event_record.h"
#include "core/net_event.h"
#include "country/event_kind_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        RegisterEventKinds();
        return true;
    }();
    (void)ready;

    const CKVNetEvent packet(data, size);
    std::unique_ptr<CKVEvent> event(EventFromPacket(packet));
    if (event == nullptr) return 0;

    // Only a block the packet holds whole, of an id with a network form,
    // becomes an event, and it keeps every byte it came with.
    const std::size_t blockSize = ReadU16LE(data) - 2u;
    if (size < kPacketHeadSize + blockSize || !HasNetworkForm(event->GetType())) std::abort();
    const auto* received = dynamic_cast<const CKVReceivedBlock*>(event.get());
    if (received == nullptr || received->GetReceivedBytes().size() != blockSize) std::abort();
    if (event->GetSendFlag() || !event->GetDeliverLocallyFlag()) std::abort();

    // Its own block can be written and read back in the layouts handlers use.
    std::vector<std::uint8_t> block(event->GetDataSize());
    event->WriteData(block.data());
    CKVCombatUnitEventData combatUnit;
    ReadEventAs(*event, combatUnit);
    CKVBuildFacilityEventData facility;
    ReadEventAs(*event, facility);
    return 0;
}
