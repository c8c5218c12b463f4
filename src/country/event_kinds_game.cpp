/*
 * Fills and reads the two event records whose byte lists vary in length, chat text and lobby
 * options, cutting each list to the record's capacity. The chat constructor appends a closing
 * zero, which ReadBlock insists on and GetText leaves out.
 */
#include "country/event_kinds_game.h"

#include <algorithm>

#include "shell/network.h"

bool CKVChatEventData::ReadBlock(const std::uint8_t* in, std::size_t size) {
    const bool ok = CKVCountedRecord::ReadBlock(in, size);
    // The empty test must come first, since back() on an empty list is undefined.
    return ok && !entries.empty() && entries.back() == '\0';
}

std::string_view CKVChatEventData::GetText() const {
    // Without this exit, size() - 1 would wrap round on an empty record.
    if (entries.empty()) return {};
    return std::string_view(entries.data(), entries.size() - 1);
}

CKVChatEvent::CKVChatEvent(const CKVID& target, std::string_view text, std::int32_t sender)
    : CKVEventTemplate(APPMSG_CHATSTRING, target) {
    CKVChatEventData& r = GetRecord();
    r.sender = sender;
    // One entry is held back for the zero: a capacity of 100 would take 99 characters.
    const std::size_t length = std::min(text.size(), CKVChatEventData::kMaxEntries - 1);
    r.entries.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    r.entries.push_back('\0');
}

void SendChatMessage(const ChatTarget& target, std::string_view text) {
    if (!target.hasTarget) return;
    QueueEvent(new CKVChatEvent(CKVID{kIdTypePlayerGroup, target.target}, text,
                                CNetwork::GetLocalPlayerIndex()));
}

CKVOptionsEvent::CKVOptionsEvent(std::span<const std::uint8_t> entries)
    : CKVEventTemplate(_CKVEVT_PLAYER_OPTIONS_, kGlobalID) {
    const std::size_t count = std::min(entries.size(), CKVOptionsEventData::kMaxEntries);
    GetRecord().entries.assign(entries.begin(),
                               entries.begin() + static_cast<std::ptrdiff_t>(count));
}
