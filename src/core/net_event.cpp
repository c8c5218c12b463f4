/*
 * Packs events into length-prefixed packets, sends and counts them, and turns received bytes back
 * into events. On the way out, an event is copied into a CKVNetEvent, and Dispatch passes it to
 * SendAndLogTraffic, which sends first and counts second. On the way in, EventFromPacket checks
 * the length, then the id, then the size, and only then calls a builder. Sending and building hold
 * g_netlogMutex, which is not recursive, so nothing they call may enter them again on the same
 * thread.
 */
#include "core/net_event.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/byte_order.h"
#include "core/event_catalogue.h"
#include "core/fault_report.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/kvid.h"
#include "core/mod_file.h"
#include "platform/files.h"

namespace {

// Adding 3 and clearing the low two bits gives 16 for 15, 16 for 16 and 20 for 17.
std::size_t RoundUpTo4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

TrafficCounters* g_traffic = nullptr;
std::mutex g_netlogMutex;

}  // namespace

// ---- The packet ------------------------------------------------------------

CKVNetEvent::CKVNetEvent(const CKVEvent& event) : CKVEvent(&head_) {
    const std::uint16_t size = event.GetDataSize();
    // Room for the head, the block and zeroed padding. A block of 15 bytes gets RoundUpTo4(17) + 4
    // = 24 bytes and the length field 17; GetPacketSize then sends RoundUpTo4(19) = 20 of them.
    buffer_.assign(RoundUpTo4(std::size_t{size} + 2) + kPacketHeadSize, 0);
    WriteU16LE(buffer_.data(), static_cast<std::uint16_t>(size + 2));
    event.WriteData(buffer_.data() + kPacketHeadSize);
    head_ = CKVEventData::ReadFrom(buffer_.data() + kPacketHeadSize);
    SetFlags(false, true);
}

CKVNetEvent::CKVNetEvent(const std::uint8_t* message, std::size_t size)
    : CKVEvent(&head_), buffer_(message, message + size) {
    // A message too short for a whole event head leaves head_ as constructed, and EventFromPacket
    // refuses its bytes by the same limit.
    if (size >= kPacketHeadSize + CKVEventData::kSize)
        head_ = CKVEventData::ReadFrom(buffer_.data() + kPacketHeadSize);
    SetFlags(false, true);
}

std::uint16_t CKVNetEvent::GetPacketLength() const {
    return buffer_.size() >= 2 ? ReadU16LE(buffer_.data()) : 0;
}

std::uint16_t CKVNetEvent::GetDataSize() const {
    const std::uint16_t length = GetPacketLength();
    // Without the test, a length of 0 or 1 would wrap to 65534 or 65535.
    return length >= 2 ? static_cast<std::uint16_t>(length - 2) : 0;
}

std::size_t CKVNetEvent::GetPacketSize() const {
    // The cap matters for received packets, whose length field may claim more than the buffer
    // holds.
    return std::min(RoundUpTo4(std::size_t{GetPacketLength()} + 2), buffer_.size());
}

void CKVNetEvent::WriteData(std::uint8_t* out) const {
    // A received packet may hold fewer bytes than its length field claims.
    const std::size_t held =
        buffer_.size() > kPacketHeadSize ? buffer_.size() - kPacketHeadSize : 0;
    const std::size_t size = GetDataSize();
    // With a length field of 22 in a 14-byte buffer, 20 bytes are due and 10 are held, so 10 are
    // copied and 10 zeroed; the caller's buffer must have room for all 20.
    const std::size_t copied = std::min(size, held);
    std::copy_n(buffer_.data() + kPacketHeadSize, copied, out);
    std::fill(out + copied, out + size, std::uint8_t{0});
}

int CKVNetEvent::Dispatch() {
    if (GetGameServices().isNetworkGame()) SendAndLogTraffic(*this);
    return 0;
}

void CKVNetEvent::StampDate(const GameDate& date) {
    // The date is kept twice, in head_ and in the bytes that travel, and both must agree. In the
    // buffer it starts at byte 6, after the 4-byte head and the two-byte id.
    head_.date = date;
    if (buffer_.size() >= kPacketHeadSize + CKVEventData::kSize)
        date.WriteTo(buffer_.data() + kPacketHeadSize + 2);
}

// ---- Traffic ---------------------------------------------------------------

TrafficCounters& GetTrafficCounters() {
    if (g_traffic == nullptr) g_traffic = new TrafficCounters;
    return *g_traffic;
}

// Ends the life of every reference GetTrafficCounters has returned; the next call allocates zeroed
// counters. Neither function takes the mutex itself.
void ResetTrafficCounters() {
    delete g_traffic;
    g_traffic = nullptr;
}

std::mutex& GetNetlogMutex() { return g_netlogMutex; }

namespace {

// Adds a sent packet to the counts; a packet whose id is beyond the slots
// is counted in the totals only.
void CountPacket(const CKVNetEvent& packet) {
    TrafficCounters& traffic = GetTrafficCounters();
    const std::int64_t length = packet.GetPacketLength();
    traffic.totalBytes += length;
    traffic.totalPackets += 1;
    // A packet too short to hold an id still counts in the totals above.
    if (packet.GetBufferSize() < kPacketHeadSize + 2) return;
    const std::uint16_t id = ReadU16LE(packet.GetPacket() + kPacketHeadSize);
    if (id < kTrafficSlots) {
        traffic.bytes[id] += length;
        traffic.packets[id] += 1;
    }
}

// One line per id: its text (blanks included), its bytes, its packets.
void WriteTrafficLog(const TrafficCounters& traffic) {
    // Always in the working folder, whatever mod is active.
    std::FILE* file = platform::OpenDataFile("logs\\traffic.csv", "ab");
    if (file == nullptr) {
        // A static outlives ResetTrafficCounters, so the fault is reported once per process.
        static bool told = false;
        if (!told) ReportFault("logs\\traffic.csv cannot be opened; the traffic figures are lost.\n");
        told = true;
        return;
    }
    for (int id = 0; id < kTrafficSlots; ++id)
        std::fprintf(file, "%s;%" PRId64 ";%" PRId64 "\n", EventTypeName(id), traffic.bytes[id],
                     traffic.packets[id]);
    std::fclose(file);
}

// Strictly more than the threshold: exactly 1,000,000 bytes do not pass, 1,000,001 do.
bool PastLogThreshold() { return GetTrafficCounters().totalBytes > kTrafficLogThreshold; }

}  // namespace

void SendAndLogTraffic(const CKVNetEvent& packet) {
    std::lock_guard<std::mutex> lock(g_netlogMutex);
    // An event to a player group goes to the group's members only.
    if (packet.GetTarget().type == kIdTypePlayerGroup)
        GetGameServices().sendToGroup(packet.GetTarget().id, packet.GetPacketSize(), packet.GetPacket());
    else
        GetGameServices().sendToAll(packet.GetPacketSize(), packet.GetPacket());
    // Counted once per call, however many players the packet goes to.
    CountPacket(packet);
    TrafficCounters& traffic = GetTrafficCounters();
    if (PastLogThreshold() && !traffic.logWritten) {
        WriteTrafficLog(traffic);
        // Set even when the file could not be opened, so a failed write is not tried again.
        traffic.logWritten = true;
    }
}

void CountEventTraffic(const CKVNetEvent& packet, std::uint32_t player) {
    std::lock_guard<std::mutex> lock(g_netlogMutex);
    GetGameServices().sendToPlayer(player, packet.GetPacketSize(), packet.GetPacket());
    CountPacket(packet);
    // Passing the mark here means the log is never written this run.
    if (PastLogThreshold()) GetTrafficCounters().logWritten = true;
}

// ---- Events from packets ---------------------------------------------------

namespace {

// Why a block of `size` bytes is not one of the class's blocks; null when
// it is.
const char* MisfitOfClass(EventClass eventClass, const std::uint8_t* block, std::size_t size) {
    const EventClassInfo& info = GetEventClassInfo(eventClass);
    if (!info.IsCounted()) return size == info.size ? nullptr : "its size is not its kind's";
    // Comes before the count is read, so a short block is refused without looking for its count.
    if (size < info.size) return "it is shorter than its kind";
    const std::uint16_t count = ReadU16LE(block + info.countOffset);
    if (info.maxCount != 0 && count > info.maxCount)
        return "its count is beyond the entries it fills";
    return size == info.SizeFor(count) ? nullptr : "its count does not match its size";
}

// Why a packet is dropped, for the caller to log or not; null.
CKVEvent* RefusePacket(std::string* refusal, const char* format, ...) VASTMERE_PRINTF(2, 3);
CKVEvent* RefusePacket(std::string* refusal, const char* format, ...) {
    // A caller that wants no reason is spared the formatting. Otherwise the line is cut to 255
    // characters, and the null result lets a check refuse and return in one statement.
    if (refusal == nullptr) return nullptr;
    char line[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    *refusal = line;
    return nullptr;
}

}  // namespace

CKVEvent* EventFromPacket(const CKVNetEvent& packet) {
    // Passes the bytes really held, not GetPacketSize, so that the length field is checked against
    // them.
    return EventFromPacket(packet.GetPacket(), packet.GetBufferSize());
}

CKVEvent* EventFromPacket(const std::uint8_t* message, std::size_t size) {
    std::string refusal;
    CKVEvent* event = EventFromPacket(message, size, &refusal);
    // The inner call has released the mutex by now, so the log is written outside it.
    if (event == nullptr) MOD_LOG("%s", refusal.c_str());
    return event;
}

CKVEvent* EventFromPacket(const std::uint8_t* message, std::size_t size, std::string* refusal) {
    std::lock_guard<std::mutex> lock(g_netlogMutex);

    if (message == nullptr || size < kPacketHeadSize + CKVEventData::kSize)
        return RefusePacket(refusal, "A network packet of %zu bytes is too short for an event; dropped\n", size);
    const std::uint16_t length = ReadU16LE(message);
    // The first test keeps length - 2 from wrapping and guarantees a whole event head; the second
    // keeps the block inside the message. A length of 30 needs 4 + 30 - 2 = 32 bytes.
    if (length < CKVEventData::kSize + 2 || kPacketHeadSize + length - 2 > size)
        return RefusePacket(refusal, "A network packet of %zu bytes gives the length %u; dropped\n", size,
                      static_cast<unsigned>(length));
    const std::uint8_t* block = message + kPacketHeadSize;
    const std::uint16_t dataSize = static_cast<std::uint16_t>(length - 2);
    const std::uint16_t id = ReadU16LE(block);

    if (!HasNetworkForm(id)) return RefusePacket(refusal, "Event %d has no network support! Needs fix\n", id);
    // A peer must not delete this machine's objects by naming them.
    if (id == _CKVEVT_KILL_)
        return RefusePacket(refusal, "Event %d (%s) from the network deletes objects; dropped\n", id, EventTypeName(id));
    // The computer player's resource ticks and area notices drive the
    // authority's agents: no peer drives a king by naming it.
    if (id == _CKVEVT_TICK_RESOURCE_ || id == _CKVEVT_ADD_OWNERAREA_)
        return RefusePacket(refusal, "Event %d (%s) from the network drives the computer player; dropped\n", id,
                            EventTypeName(id));

    // Dereferenced unchecked, which relies on HasNetworkForm passing only ids that have a
    // catalogue entry.
    const EventTypeInfo& info = *GetEventTypeInfo(id);
    const char* misfit = MisfitOfClass(info.eventClass, block, dataSize);
    // Some types may also arrive in the form of a second class. A block that fits that one is
    // accepted, but it still goes to the builder of info.eventClass, which has to cope with both
    // forms.
    if (misfit != nullptr && info.sentAs != EventClass::kNone &&
        MisfitOfClass(info.sentAs, block, dataSize) == nullptr)
        misfit = nullptr;
    if (misfit != nullptr)
        return RefusePacket(refusal, "Event %d (%s) of %u bytes dropped: %s\n", id, EventTypeName(id),
                      static_cast<unsigned>(dataSize), misfit);

    EventBuilder builder = GetEventBuilder(info.eventClass);
    // The builder sees dataSize bytes only, without the padding. Its null result and a missing
    // builder are told apart in the refusal below.
    CKVEvent* event = builder != nullptr ? builder(block, dataSize) : nullptr;
    if (event == nullptr)
        return RefusePacket(refusal, "Event %d (%s) of %u bytes dropped: %s\n", id, EventTypeName(id),
                      static_cast<unsigned>(dataSize),
                      builder != nullptr ? "a text in it is not terminated" : "its kind is not registered");
    return event;
}
