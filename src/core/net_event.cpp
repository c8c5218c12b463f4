#include "core/net_event.h"

#include <algorithm>

#include "core/byte_order.h"
#include "shell/network.h"

namespace {

constexpr std::size_t kPacketHeadSize = 4;

std::size_t RoundUpTo4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

}  // namespace

CKVNetEvent::CKVNetEvent(const CKVEvent& event) : CKVEvent(&head_) {
    const std::uint16_t size = event.GetDataSize();
    buffer_.assign(RoundUpTo4(std::size_t{size} + 2) + kPacketHeadSize, 0);
    WriteU16LE(buffer_.data(), static_cast<std::uint16_t>(size + 2));
    event.WriteData(buffer_.data() + kPacketHeadSize);
    head_ = CKVEventData::ReadFrom(buffer_.data() + kPacketHeadSize);
    SetFlags(false, true);
}

std::uint16_t CKVNetEvent::GetPacketLength() const { return ReadU16LE(buffer_.data()); }

std::uint16_t CKVNetEvent::GetDataSize() const {
    return static_cast<std::uint16_t>(GetPacketLength() - 2);
}

std::size_t CKVNetEvent::GetPacketSize() const {
    return std::min(RoundUpTo4(std::size_t{GetPacketLength()} + 2), buffer_.size());
}

void CKVNetEvent::WriteData(std::uint8_t* out) const {
    std::copy_n(buffer_.data() + kPacketHeadSize, GetDataSize(), out);
}

int CKVNetEvent::Dispatch() {
    if (CNetwork::IsNetworkGame()) SendAndLogTraffic(*this);
    return 0;
}

void CKVNetEvent::StampDate(const GameDate& date) {
    head_.date = date;
    date.WriteTo(buffer_.data() + kPacketHeadSize + 2);
}

void SendAndLogTraffic(const CKVNetEvent& packet) {
    SendToAll(packet.GetPacketSize(), packet.GetPacket());
}
