// The packet form of an event: what leaves this machine for the others, and
// what comes back from them.
//
// Buffer: u16 length (data size + 2) at 0, two bytes carrying no meaning,
// the event's data block from byte 4; a packet made here has a buffer of
// (size + 2) rounded up to a multiple of 4, plus 4 bytes. What travels is
// the buffer from byte 0, length + 2 rounded up to a multiple of 4.
//
// Every packet sent is counted by its type id; when more than 1,000,000
// bytes have gone out, the first send to all players writes the counts to
// logs\traffic.csv, once per run. Sending with counting and turning
// received packets into events hold the "Netlog Mutex".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <mutex>
#include <vector>

#include "core/event.h"

class CKVNetEvent : public CKVEvent {
public:
    // Copies the event's data block into a new packet.
    explicit CKVNetEvent(const CKVEvent& event);
    // A packet received from another machine: the message's bytes as they
    // came, whatever they hold.
    CKVNetEvent(const std::uint8_t* message, std::size_t size);

    // The length field − 2 (0 for a packet too short to hold one).
    std::uint16_t GetDataSize() const override;
    // Sends the packet to every player while a network session is open;
    // nothing otherwise. Always 0.
    int Dispatch() override;
    void WriteData(std::uint8_t* out) const override;

    std::uint16_t GetPacketLength() const;
    // The bytes that travel.
    const std::uint8_t* GetPacket() const { return buffer_.data(); }
    std::size_t GetPacketSize() const;
    std::size_t GetBufferSize() const { return buffer_.size(); }

    // Writes a date into the packet's head (the scheduler stamps today's
    // date on every packet it sends).
    void StampDate(const GameDate& date);

private:
    CKVEventData head_;
    std::vector<std::uint8_t> buffer_;
};

// The 4-byte head before the data block in every packet.
inline constexpr std::size_t kPacketHeadSize = 4;

// Counts of the packets sent in this run, by type id 0 to 387. The counted
// length is the packet's length field, not the size that travels.
inline constexpr int kTrafficSlots = 388;
inline constexpr std::int64_t kTrafficLogThreshold = 1000000;

struct TrafficCounters {
    std::int64_t totalBytes = 0;
    std::int64_t totalPackets = 0;
    // The traffic log has been written, or is not to be written, this run.
    bool logWritten = false;
    std::int64_t bytes[kTrafficSlots] = {};
    std::int64_t packets[kTrafficSlots] = {};
};

TrafficCounters& GetTrafficCounters();
// Back to zero with the log unwritten (tests).
void ResetTrafficCounters();

// The "Netlog Mutex".
std::mutex& GetNetlogMutex();

// Sends a packet to every player of the session and counts it; the first
// send that finds more than 1,000,000 bytes counted writes logs\traffic.csv.
void SendAndLogTraffic(const CKVNetEvent& packet);
// Sends a packet to one player (its session player id) and counts it; past
// 1,000,000 bytes it only marks the log as written.
void CountEventTraffic(const CKVNetEvent& packet, std::uint32_t player);

// Builds the event of the class the catalogue gives for a received packet's
// type id, holding a copy of its data block: undated or dated as its sender
// stamped it, never sent on (send 0), delivered here (deliver locally 1).
// A peer is not trusted: a packet is dropped, with a line in the mod debug
// log, when it is shorter than an event's head or than its length field
// says, when its id has no network form, when it would delete an object
// (_CKVEVT_KILL_), when its size does not fit its kind, or when a count or
// a text inside it does not fit its block. Null for a dropped packet.
CKVEvent* EventFromPacket(const CKVNetEvent& packet);
CKVEvent* EventFromPacket(const std::uint8_t* message, std::size_t size);
// The same, with the reason for a dropped packet written to `refusal` (when
// not null) instead of the log: a caller that throttles a peer's refusals
// logs it or not.
CKVEvent* EventFromPacket(const std::uint8_t* message, std::size_t size, std::string* refusal);
