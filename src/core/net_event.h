// The packet form of an event: what leaves this machine for the others.
//
// Buffer: u16 length (data size + 2) at 0, two bytes carrying no meaning,
// the event's data block from byte 4; the buffer is (size + 2) rounded up to
// a multiple of 4, plus 4 bytes. What travels is the buffer from byte 0,
// length + 2 rounded up to a multiple of 4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/event.h"

class CKVNetEvent : public CKVEvent {
public:
    // Copies the event's data block into a new packet.
    explicit CKVNetEvent(const CKVEvent& event);

    // The length field − 2.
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

// Sends a packet to every player of the session.
void SendAndLogTraffic(const CKVNetEvent& packet);
