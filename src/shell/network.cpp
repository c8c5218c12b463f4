/*
 * Runs the multiplayer session on top of the platform's network layer: finding, hosting and
 * joining sessions, keeping the player table and turning messages into game events. PollNetwork
 * drains the transport; a player's message is rebuilt as an event, checked against its sender and
 * the table, and put on the undated queue, while join, leave and loss notices are acted on at
 * once. The host builds the table from the transport's players and announces it, and clients copy
 * the announced records. Boot-up rests on the same table: the game starts when every slot has
 * reported ready, its clock when every slot has started.
 */
#include "shell/network.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/byte_order.h"
#include "core/event.h"
#include "core/event_catalogue.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/file.h"
#include "core/mod_file.h"
#include "core/net_event.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "frontend/front_connection.h"
#include "game/game.h"
#include "country/country_factory.h"
#include "game/game_setup.h"
#include "ui/question_box.h"

namespace {

// Made and deleted apart from the session object below: CreateNetwork makes a session only when
// there is none yet, but DestroyNetwork deletes both.
CNetwork* g_network = nullptr;
CDirectPlay* g_directPlay = nullptr;

// A chat line the session posts (join and leave notices) holds at most
// this many characters.
constexpr std::size_t kChatLineSize = 1001;
// Messages taken in one poll; the rest wait for the next pass.
constexpr int kMaxMessagesPerPoll = 10000;
// Group indices run from 0 to 10. Every group method tests an index against this bound before it
// touches groups_.
constexpr std::int32_t kGroupRecordCount = 11;

bool FrontEndShowsPage() {
    const CNewFrontEnd* frontEnd = GetFrontEnd();
    return frontEnd != nullptr && frontEnd->HasActivePage();
}

// The name of a player as the session's notices name it.
std::string NoticeName(const platform::net::PlayerInfo& player) {
    // HandleSystemMessage passes this result on to FindLeavingSlot, so a leave notice without a
    // name is searched for under the placeholder, not under an empty string.
    return player.name.empty() ? std::string("unknown") : player.name;
}

// Posts a chat line of the session (sender -1) here only.
void PostSessionChatLine(const char* key, std::initializer_list<const char*> strings) {
    char line[kChatLineSize];
    FormatTextTemplate(line, sizeof line, GetText(key), strings);
    PushUndatedEvent(new CKVChatEvent(kGlobalID, line, -1));
}

// Sends a message, trying again while the transport is busy; past the
// bound the stalled players are dropped and it is tried once more.
bool SendWithRetries(CDirectPlay* session, std::uint32_t to, const std::uint8_t* data,
                     std::size_t size) {
    // A null session stands for the current one, which lets SendToAll and SendToPlayer hand their
    // argument on untested.
    if (session == nullptr) session = g_directPlay;
    if (session == nullptr || session->GetSession() == nullptr || data == nullptr) return false;
    platform::net::Session& transport = *session->GetSession();
    // Only a busy answer leads to another try; a failed send ends the loop at once. Service runs
    // between tries so that the transport can work off what is waiting before it is asked again.
    for (int attempt = 0; attempt < kMaxBusySendTries; ++attempt) {
        const platform::net::SendResult result = transport.Send(to, data, size);
        if (result == platform::net::SendResult::kSent) return true;
        if (result == platform::net::SendResult::kFailed) return false;
        transport.Service(1);
    }
    const int dropped = transport.DropStalledPlayers(to);
    MOD_LOG("A network send stayed busy after %d tries; %d stalled player(s) dropped\n",
            kMaxBusySendTries, dropped);
    // With the stalled players gone the transport may have room again. This last answer is final:
    // if it is still busy, the caller gets false like for any other failure.
    return transport.Send(to, data, size) == platform::net::SendResult::kSent;
}

// ---- Peers are not trusted ------------------------------------------------

// Kinds only the host sends: the lobby's settings and the chosen file, the
// player table, the start of the game and of its clock, the date, the save
// transfer, the session's own notice, the cheats, and every fight's making,
// course and end (a player's assault order is the server's to judge).
bool IsHostOnlyEvent(std::uint16_t type) {
    // The fight events are taken as one run of ids between these two ends, so a kind numbered
    // between them becomes host-only without being named here. The assault order is the one id in
    // the run that is let through.
    if (type >= _CKVEVT_COMBAT_CREATE_ && type <= _CKVEVT_CREATE_FORTRESS_UNIT_ && type != _CKVEVT_SIEGE_ASSAULT_)
        return true;
    switch (type) {
    case APPMSG_LOADGAME:
    case APPMSG_SCENARIO:
    case APPSET_VICTORY:
    case APPSET_OPTIONS:
    case _CKVEVT_PLAYER_DATA_:
    case _CKVEVT_PLAYER_REMOVE_:
    case _CKVEVT_SESSION_REMOVED_:
    case _CKVEVT_FRONTEND_COUNTRY_CHANGE_:
    case _CKVEVT_LOBBY_SETTING_:   // a ban
    case _CKVEVT_PLAYER_OPTIONS_:  // the scenario's option list
    case _CKVEVT_GAME_STARTED_:
    case _CKVEVT_ENABLE_GODMODE_:
    case _CKVEVT_DISABLE_GODMODE_:
    case _CKVEVT_START_GAME_TIMER_:
    case _CKVEVT_TIMER_DATE_:
    case _CKVEVT_INIT_PACKET_:
    case _CKVEVT_PACKET_:
        return true;
    default:
        return false;
    }
}

// The leader server's requests: the death and arrival of a leader, a
// leader for a unit without one, a monarch's successor.
bool IsLeaderServerRequest(std::uint16_t type) {
    return type == _CKVEVT_REQUEST_REPLACEMENT_LEADER_ || type == _CKVEVT_REQUEST_NEW_LEADER_ ||
           type == _CKVEVT_ARRIVE_LEADER_ || type == _CKVEVT_REQUEST_REPLACEMENT_MONARCH_;
}

// Why an event rebuilt from a player's message must not run here; null
// when it may.
const char* RefusalOfPeerEvent(const CDirectPlay& session, const CKVEvent& event,
                               std::uint32_t from) {
    // The host is known by the id the transport gives, not by slot 0, so this test works on a
    // client whose player table has not arrived yet. GetSession is used without a null test
    // because the message being judged has just been received from it.
    const std::uint32_t hostId = session.GetSession()->GetHostPlayerId();
    const bool fromHost = from == hostId;
    const std::uint16_t type = event.GetType();
    if (IsHostOnlyEvent(type) && !fromHost) return "only the host sends it";
    // The unit server's leg ends, the natives server's pacify order, the
    // natives' tests when an army arrives and the leader server's requests
    // are posted by the authority to itself, never sent.
    if (type == _CKVEVT_MOVE_UPDATE_ || type == _CKVEVT_PACIFY_NATIVE_ || IsLeaderServerRequest(type) ||
        type == _CKVEVT_REQUEST_CONQUISTADOR_TEST_ || type == _CKVEVT_REQUEST_PERHAPS_NATIVE_ATTACK_)
        return "a server posts it only to itself";

    // A slot index from a peer names the sender's own slot.
    auto speaksForItsSlot = [&](std::int32_t index) -> const char* {
        // The index must lie below both the player count and the table size, and the slot must
        // hold the sender's id. With 3 players, index 3 is refused as outside the table, and index
        // 1 passes only when slot 1 belongs to the sender.
        if (index < 0 || index >= std::min(session.GetPlayerCount(), kMaxNetPlayers))
            return "its slot is outside the player table";
        if (session.GetPlayerTable()[index].playerId != from) return "it speaks for another player";
        return nullptr;
    };

    switch (type) {
    case APPMSG_COUNTRY: {
        CKVSetCountryEventData data;
        if (!ReadEventAs(event, data)) return "it is cut short";
        // The host may name another player here, because AnnouncePlayerCountry sends a client's
        // country under that client's id. A client must leave isHost at 0 and put its own id in
        // values[0], which is how AnnounceCountryChoice fills the record.
        if (!fromHost && data.isHost != 0) return "it claims to come from the host";
        if (!fromHost && static_cast<std::uint32_t>(data.values[0]) != from)
            return "it speaks for another player";
        return nullptr;
    }
    case APPMSG_SCENARIO: {
        CKVSetScenarioEventData data;
        if (!ReadEventAs(event, data)) return "it is cut short";
        // The sender is the host by now, since this kind is host-only, but that does not excuse
        // the name from the test: it must still be a plain file name below the scenarios folder.
        if (!IsSafeScenarioName(data.scenario, sizeof data.scenario))
            return "its scenario name is not a file of the scenarios folders";
        return nullptr;
    }
    case _CKVEVT_PLAYER_DATA_: {
        CKVSendPlayerEventData data;
        if (!ReadEventAs(event, data)) return "it is cut short";
        const PlayerDataRecord record = PlayerDataRecord::ReadFrom(data.playerRecord);
        // These are the limits UpdatePlayerSlot applies before it writes to slots_. Change them in
        // both places together, or a record could pass here and be ignored there.
        if (record.slot < 0 || record.slot >= kMaxNetPlayers || record.playerCount < 1 ||
            record.playerCount > kMaxNetPlayers)
            return "its slot or player count is outside the player table";
        return nullptr;
    }
    case _CKVEVT_BOOTUP_READY_: {
        CKVBootUpEventData data;
        if (!ReadEventAs(event, data)) return "it is cut short";
        // This event names its player by transport id, as SendBootUpReady fills it. The start
        // event below uses the same record type but holds a slot index, so the two need different
        // tests.
        if (static_cast<std::uint32_t>(data.player) != from) return "it speaks for another player";
        return nullptr;
    }
    case _CKVEVT_PLAYER_START_: {
        CKVBootUpEventData data;
        if (!ReadEventAs(event, data)) return "it is cut short";
        return speaksForItsSlot(data.player);
    }
    case _CKVEVT_PING_: {
        CKVIntEventData data;
        if (!ReadEventAs(event, data)) return "it is cut short";
        return speaksForItsSlot(data.value);
    }
    case _CKVEVT_LOBBY_PLAYER_: {
        // A file request names the asking player's own slot.
        CKVIntEventData data;
        if (!ReadEventAs(event, data)) return "it is cut short";
        return speaksForItsSlot(data.value);
    }
    case APPMSG_CHATSTRING: {
        // A line names no sender (-1) or its sender's own slot.
        CKVChatEventData data;
        if (!ReadEventAs(event, data)) return "it is cut short";
        return data.sender == -1 ? nullptr : speaksForItsSlot(data.sender);
    }
    default:
        // Kinds without a case of their own pass on the tests of kind at the top alone. For them
        // the sender slot that TakeMessage sets is what tells a handler who asked.
        return nullptr;
    }
}

// A player's message becomes its typed event on the undated queue.
void TakeMessage(CDirectPlay& session, const platform::net::Received& message) {
    std::string refusal;
    // The event belongs to this function until PushUndatedEvent is given it, so a refusal after
    // this point has to delete it. A packet that gives no event leaves only the refusal text to
    // log.
    CKVEvent* event = EventFromPacket(message.data.data(), message.data.size(), &refusal);
    if (event == nullptr) {
        if (session.NoteRefusedMessage(message.from))
            MOD_LOG("Player %u: %s", static_cast<unsigned>(message.from), refusal.c_str());
        return;
    }
    const char* why = RefusalOfPeerEvent(session, *event, message.from);
    // The chat allowance is asked last, so a line already refused for another reason does not use
    // any of it. A line refused here still counts as a refused message below.
    if (why == nullptr && event->GetType() == APPMSG_CHATSTRING && !session.TakeChatLine(message.from))
        why = "the player sends chat lines faster than they can be read";
    if (why != nullptr) {
        const std::uint16_t type = event->GetType();
        if (session.NoteRefusedMessage(message.from))
            MOD_LOG("Event %d (%s) from player %u dropped: %s\n", type, EventTypeName(type),
                    static_cast<unsigned>(message.from), why);
        delete event;
        return;
    }
    // The host's player table is the session's own: a client takes each
    // record as it arrives, whatever page shows, so that the messages
    // after it in the same poll (the host's chat to a player who has just
    // joined, a new player's first line) are judged against the table the
    // host announced, not against the one before it.
    if (event->GetType() == _CKVEVT_PLAYER_DATA_ && !session.IsHost()) {
        CKVSendPlayerEventData data;
        if (ReadEventAs(*event, data)) session.UpdatePlayerSlot(PlayerDataRecord::ReadFrom(data.playerRecord));
    }
    // The servers check who asked: the sender's slot goes with the event.
    const NetPlayerSlot* slots = session.GetPlayerTable();
    // The count is limited to the table size here and in the other loops that read slots through
    // GetPlayerTable, so that no index can run past the last slot.
    const std::int32_t count = std::min(session.GetPlayerCount(), kMaxNetPlayers);
    for (std::int32_t i = 0; i < count; ++i)
        if (slots[i].playerId == message.from) {
            event->SetSenderSlot(i);
            break;
        }
    // An event still without a network mark after the loop came from an id in no slot. It gets
    // kMaxNetPlayers, one past the last index, so it cannot pass for a local event; code that
    // indexes the table with the sender slot must allow for this value.
    if (!event->IsFromNetwork()) event->SetSenderSlot(kMaxNetPlayers);
    PushUndatedEvent(event);
}

// The slot a leave notice is about: the last one with the player's id,
// else the last one with its name (without regard to case); -1 for none.
std::int32_t FindLeavingSlot(const CDirectPlay& session, const platform::net::PlayerInfo& player,
                             const std::string& name) {
    const NetPlayerSlot* slots = session.GetPlayerTable();
    const std::int32_t count = std::min(session.GetPlayerCount(), kMaxNetPlayers);
    // The whole table is searched by id before any name is compared, so a namesake in a later slot
    // cannot be taken for the player who left. If slots 0 and 1 have ids 7 and 9 and the same
    // name, a notice for id 7 gives slot 0. Id 0 means no id and goes straight to the names.
    for (std::int32_t i = count - 1; i >= 0; --i)
        if (player.id != 0 && slots[i].playerId == player.id) return i;
    for (std::int32_t i = count - 1; i >= 0; --i)
        if (slots[i].HasName() && CompareEntryNames(slots[i].name.c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

// The field is zeroed first because std::string::copy writes no terminator, and because the whole
// field is sent: nothing left over from the stack goes out after a short name. A longer name is
// cut to one character less than the field.
void CopyNameField(char (&field)[kPlayerNameFieldSize], const std::string& name) {
    std::memset(field, 0, sizeof field);
    name.copy(field, sizeof field - 1);
}

}  // namespace

// ---- The player-data record --------------------------------------------------

static_assert(PlayerDataRecord::kSize == sizeof(CKVSendPlayerEventData::playerRecord));

// Writes 88 bytes, field by field and little-endian, so that struct padding and the machine's byte
// order do not show in the message. The name has the 64 bytes from offset 12 to 75; a larger
// kPlayerNameFieldSize would run into the flags at 76. ReadFrom must use the same offsets.
void PlayerDataRecord::WriteTo(std::uint8_t* out) const {
    WriteI32LE(out, slot);
    WriteU32LE(out + 4, playerId);
    WriteU32LE(out + 8, spare);
    std::memcpy(out + 12, name, kPlayerNameFieldSize);
    WriteU32LE(out + 76, playerFlags);
    WriteI32LE(out + 80, country);
    WriteI32LE(out + 84, playerCount);
}

PlayerDataRecord PlayerDataRecord::ReadFrom(const std::uint8_t* in) {
    PlayerDataRecord record;
    record.slot = ReadI32LE(in);
    record.playerId = ReadU32LE(in + 4);
    record.spare = ReadU32LE(in + 8);
    std::memcpy(record.name, in + 12, kPlayerNameFieldSize);
    // The bytes come from a message and may fill the field without a terminator. Setting the last
    // one to zero makes the name end inside its field.
    record.name[kPlayerNameFieldSize - 1] = '\0';
    record.playerFlags = ReadU32LE(in + 76);
    record.country = ReadI32LE(in + 80);
    record.playerCount = ReadI32LE(in + 84);
    return record;
}

// ---- The session object --------------------------------------------------------

CDirectPlay::CDirectPlay() {
    hasInterface_ = platform::net::IsAvailable();
    description_.flags = kSessionFlagsIdle;
}

CDirectPlay::~CDirectPlay() {
    CloseSession();
    // The groups are plain owning pointers made in ReplacePlayerRecord, so they have to be deleted
    // by hand.
    for (GroupRecord*& group : groups_) {
        delete group;
        group = nullptr;
    }
}

bool CDirectPlay::EnumerateConnections() {
    connectionFlags_ = 0;
    if (!hasInterface_) return false;
    // The local network takes the place of IPX; serial and modem links
    // are not offered.
    connectionFlags_ = 0x1 | 0x2;
    return true;
}

// Prepares for a new search. Stopping the finder matters: EnumerateSessions starts it only when it
// is not running, so a finder left going would keep searching at the earlier address. A malformed
// address leaves connectionReady_ false, and EnumerateSessions then answers with its failure
// value.
bool CDirectPlay::InitializeConnection(const char* address) {
    ResetPlayerSlots();
    if (!hasInterface_) {
        lastResult_ = NetResult::kUnavailable;
        return false;
    }
    finder_.Stop();
    sessionCount_ = 0;
    connectionReady_ = false;
    connectionAddress_ = address != nullptr ? address : "";
    if (connectionAddress_.find_first_not_of(" \t") != std::string::npos) {
        // The split host and port are not kept. The call only tests that the text can be parsed,
        // and the finder is later given the address as typed. A blank address skips the test.
        std::string host;
        std::uint16_t port = 0;
        if (!platform::net::SplitAddress(connectionAddress_, port_, host, port)) {
            lastResult_ = NetResult::kBadAddress;
            return false;
        }
    }
    connectionReady_ = true;
    lastResult_ = NetResult::kOk;
    return true;
}

// Starts the finder on the first call and polls it on that call and the following ones, so
// sessions turn up over repeated calls. The answer 0 means no failure, not an empty list, and also
// comes back when there is no network at all; the results are read through GetSessionEntry.
std::int32_t CDirectPlay::EnumerateSessions() {
    if (!hasInterface_) return 0;
    if (!connectionReady_) return kEnumerateSessionsFailed;
    if (!finder_.IsStarted() && !finder_.Start(connectionAddress_, port_, broadcastAddress_))
        return kEnumerateSessionsFailed;
    finder_.Poll();

    // The local-network page, while it is shown, lists what is found.
    CFrontEndIpx* page = nullptr;
    // The cast gives null when some other page is showing. The list in sessions_ is then still
    // filled, only nothing is displayed.
    if (const CNewFrontEnd* frontEnd = GetFrontEnd(); frontEnd != nullptr && frontEnd->HasActivePage())
        page = dynamic_cast<CFrontEndIpx*>(frontEnd->GetCurrentPage());
    if (page != nullptr) page->BeginSessionListing();
    sessionCount_ = 0;
    for (const platform::net::FoundSession& found : finder_.GetFound()) {
        if (sessionCount_ >= kMaxSessionEntries) break;
        // Sessions that take no more players are passed over, so an index here is a place in
        // sessions_ and not in the finder's list: if the second of three found is closed, the
        // third gets index 1. The page is given this index, and JoinSession looks entries up by
        // it.
        if (!found.description.AcceptsPlayers()) continue;
        sessions_[sessionCount_] = SessionEntry{found.description, found.address};
        // The last argument tells whether the host's game data match this machine's: HostSession
        // stores its data checksum in user1 and its data version in user2, and both must be equal.
        // A session that differs is listed all the same.
        if (page != nullptr)
            page->ListSession(found.description.name.c_str(), sessionCount_,
                              found.description.user1 == static_cast<std::uint32_t>(GetDataChecksum()) &&
                                  found.description.user2 == static_cast<std::uint32_t>(GetDataVersion()));
        ++sessionCount_;
    }
    if (page != nullptr) page->EndSessionListing();
    return 0;
}

// The pointer leads into sessions_, whose entries the next EnumerateSessions overwrites. Copy the
// entry to keep it, as JoinSession does.
const SessionEntry* CDirectPlay::GetSessionEntry(std::int32_t index) const {
    return index >= 0 && index < sessionCount_ ? &sessions_[index] : nullptr;
}

bool CDirectPlay::HostSession(const char* name) {
    if (!hasInterface_) {
        lastResult_ = NetResult::kUnavailable;
        return false;
    }
    // The old session is closed before the new one is opened, so a failure below leaves this
    // machine in no session and not in its former one.
    CloseSession();
    platform::net::SessionDescription description;
    description.flags = kSessionFlagsHosted;
    description.maxPlayers = kMaxNetPlayers;
    description.name = name != nullptr && name[0] != '\0' ? name : "ZRK";
    description.user1 = static_cast<std::uint32_t>(GetDataChecksum());
    description.user2 = static_cast<std::uint32_t>(GetDataVersion());
    std::unique_ptr<platform::net::Session> session =
        platform::net::HostSession(description, name != nullptr ? name : "", port_);
    if (session == nullptr) {
        lastResult_ = NetResult::kOpenFailed;
        return false;
    }
    AdoptSession(std::move(session));
    lastResult_ = NetResult::kOk;
    return true;
}

std::int32_t CDirectPlay::JoinSession(std::int32_t index, const char* playerName) {
    host_ = false;
    const SessionEntry* entry = GetSessionEntry(index);
    if (!hasInterface_ || entry == nullptr) {
        lastResult_ = NetResult::kOpenFailed;
        return kJoinSessionFailed;
    }
    const SessionEntry chosen = *entry;
    CloseSession();
    std::unique_ptr<platform::net::Session> session = platform::net::JoinSession(
        chosen.address, port_, playerName != nullptr ? playerName : "", chosen.description.instance);
    if (session == nullptr) {
        lastResult_ = NetResult::kOpenFailed;
        return kJoinSessionFailed;
    }
    AdoptSession(std::move(session));
    playerListChanged_ = false;
    lastResult_ = NetResult::kOk;
    return 0;
}

// Takes over a session that is already open and copies from it what the rest of the class reads:
// the host mark, the local id and the description. The table is emptied last; the host then fills
// it through UpdatePlayerList, a client from the records the host announces. A null session only
// closes the current one.
void CDirectPlay::AdoptSession(std::unique_ptr<platform::net::Session> session) {
    CloseSession();
    if (session == nullptr) return;
    session_ = std::move(session);
    host_ = session_->IsHost();
    inSession_ = true;
    localPlayerId_ = session_->GetLocalPlayerId();
    description_ = session_->GetDescription();
    EmptySlotsForSession();
}

// The slots, their count and localPlayerId_ keep their last values, so the players can still be
// read after the close. Whether a session is running must therefore be asked of inSession_. The
// two per-sender lists go, since their ids belong to the session that ended.
void CDirectPlay::CloseSession() {
    session_.reset();
    inSession_ = false;
    host_ = false;
    playerListChanged_ = false;
    refusedFrom_.clear();
    chatFrom_.clear();
}

// Counts a refused message and answers whether the caller should still log it: true for the first
// kLoggedRefusals of a sender, false after that. The first one past the limit writes a single
// closing line instead.
bool CDirectPlay::NoteRefusedMessage(std::uint32_t from) {
    auto entry = std::find_if(refusedFrom_.begin(), refusedFrom_.end(),
                              [&](const auto& known) { return known.first == from; });
    if (entry == refusedFrom_.end()) {
        // Ids are never reused, so the oldest senders make room.
        if (refusedFrom_.size() >= 2 * static_cast<std::size_t>(kMaxNetPlayers))
            refusedFrom_.erase(refusedFrom_.begin());
        refusedFrom_.emplace_back(from, 0);
        // emplace_back may move the whole list, so the iterator found above can no longer be used
        // and is taken anew.
        entry = refusedFrom_.end() - 1;
    }
    const int count = ++entry->second;
    if (count == kLoggedRefusals + 1)
        MOD_LOG("Player %u sent %d refused messages; further ones are not logged\n",
                static_cast<unsigned>(from), kLoggedRefusals);
    // The test is for equality, so the drop is asked for once, at the message that reaches the
    // limit, and not again for those still waiting in the transport. A client counts too but never
    // drops anyone.
    if (count == kMaxRefusedMessages && host_ && session_ != nullptr && session_->DropPlayer(from))
        MOD_LOG("Player %u dropped after %d refused messages\n", static_cast<unsigned>(from),
                kMaxRefusedMessages);
    return count <= kLoggedRefusals;
}

bool CDirectPlay::TakeChatLine(std::uint32_t from) {
    // Gives each sender an allowance of chat lines that refills with time. The steady clock is
    // used because it never runs backwards, so a change of the system time can neither refill the
    // allowance nor drain it.
    const auto now = std::chrono::steady_clock::now();
    auto entry = std::find_if(chatFrom_.begin(), chatFrom_.end(), [&](const auto& known) { return known.from == from; });
    if (entry == chatFrom_.end()) {
        // Ids are never reused, so the oldest senders make room.
        if (chatFrom_.size() >= 2 * static_cast<std::size_t>(kMaxNetPlayers)) chatFrom_.erase(chatFrom_.begin());
        chatFrom_.push_back({from, static_cast<double>(kChatLinesAtOnce), now});
        entry = chatFrom_.end() - 1;
    }
    const double seconds = std::chrono::duration<double>(now - entry->time).count();
    // A new sender starts with kChatLinesAtOnce lines. Sending that many in the same instant
    // brings the allowance to 0, and the next line is refused until 1 / kChatLinesPerSecond
    // seconds have passed. The upper bound keeps a long silence from saving up more than the
    // starting amount.
    entry->lines = std::min<double>(kChatLinesAtOnce, entry->lines + seconds * kChatLinesPerSecond);
    // The time moves on even when the line is refused. The fraction earned so far is already in
    // lines, so leaving the old time would credit the same seconds twice.
    entry->time = now;
    if (entry->lines < 1.0) return false;
    entry->lines -= 1.0;
    return true;
}

// Only the transport is told to drop the player. The slot in the table stays until
// RemovePlayerSlot takes it out.
bool CDirectPlay::RemovePlayer(std::uint32_t playerId) {
    if (!inSession_ || session_ == nullptr) return false;
    const bool removed = session_->DropPlayer(playerId);
    lastResult_ = removed ? NetResult::kOk : NetResult::kNoSuchPlayer;
    return removed;
}

// ---- The player table ----------------------------------------------------------

NetPlayerSlot* CDirectPlay::GetSlot(std::int32_t index) {
    // Checked against the table size and not the player count, so a slot that holds no player can
    // be returned too.
    return index >= 0 && index < kMaxNetPlayers ? &slots_[index] : nullptr;
}

void CDirectPlay::SetPlayerCount(std::int32_t count) {
    playerCount_ = std::clamp(count, 0, kMaxNetPlayers);
}

// The index is not tested here; the caller must pass one from 0 to kMaxNetPlayers - 1.
void CDirectPlay::ClearSlot(std::int32_t index) { slots_[index] = NetPlayerSlot{}; }

void CDirectPlay::EmptySlotsForSession() {
    for (std::int32_t i = 0; i < kMaxNetPlayers; ++i) ClearSlot(i);
    playerCount_ = 0;
    localPlayerIndex_ = 0;
}

// Milder than EmptySlotsForSession: ids, flags and the present mark stay, and only the name, the
// country (-1 for none) and the boot-up values go back to their start.
void CDirectPlay::ResetPlayerSlots() {
    for (NetPlayerSlot& slot : slots_) {
        slot.name.clear();
        slot.country = -1;
        slot.reportedValue = 0;
        slot.ready = 0;
        slot.started = 0;
    }
    // Outside a session the machine itself counts as the one player, the same answer
    // CNetwork::GetPlayerCount gives when there is no session object.
    playerCount_ = inSession_ ? 0 : 1;
}

std::int32_t CDirectPlay::FindLocalPlayerIndex() const {
    // Id 0 means this machine has no player yet. Without the test, any slot whose id is 0 would be
    // taken for the local one.
    if (localPlayerId_ == 0) return -1;
    for (std::int32_t i = 0; i < kMaxNetPlayers; ++i)
        if (slots_[i].playerId == localPlayerId_) return i;
    return -1;
}

bool CDirectPlay::UpdatePlayerList() {
    // A client does not build the table from its own transport, as its slots come from the host
    // through UpdatePlayerSlot. It only looks up its own place again, and keeps the former index
    // while its record has not arrived.
    if (!host_) {
        const std::int32_t local = FindLocalPlayerIndex();
        if (local >= 0) localPlayerIndex_ = local;
        return true;
    }
    if (!inSession_ || session_ == nullptr) return false;
    // The host's own player first: slot 0 is always the host.
    for (const platform::net::PlayerInfo& player : session_->GetPlayers(true)) TakePlayer(player);
    for (const platform::net::PlayerInfo& player : session_->GetPlayers(false)) TakePlayer(player);
    const std::int32_t local = FindLocalPlayerIndex();
    if (local >= 0) localPlayerIndex_ = local;
    return true;
}

void CDirectPlay::TakePlayer(const platform::net::PlayerInfo& player) {
    // UpdatePlayerList passes every player on each call, so a player already listed must end here.
    // Otherwise each call would add the same players again and send the whole table once more.
    for (std::int32_t i = 0; i < playerCount_; ++i)
        if (slots_[i].playerId == player.id && slots_[i].name == player.name) return;
    if (playerCount_ >= kMaxNetPlayers) return;
    NetPlayerSlot& slot = slots_[playerCount_];
    slot.playerId = player.id;
    slot.country = -1;
    slot.spare = 0;
    slot.name = player.name;
    slot.playerFlags = player.flags;
    slot.present = 1;
    // Counted before the records go out, because AnnouncePlayerData writes playerCount_ into each
    // of them.
    ++playerCount_;
    // The whole table, not only the new slot: a player who joined has its
    // own page up by now, and the table sent when its join was noticed may
    // have come before (the host's slot with it, without which its lobby
    // lists no host and refuses the host's chat).
    for (std::int32_t i = 0; i < playerCount_; ++i) AnnouncePlayerData(i);
    playerListChanged_ = true;
}

void CDirectPlay::UpdatePlayerSlot(const PlayerDataRecord& record) {
    if (record.slot < 0 || record.slot >= kMaxNetPlayers || record.playerCount < 1 ||
        record.playerCount > kMaxNetPlayers) {
        MOD_LOG("Player data for slot %d of %d players ignored: outside the player table\n",
                record.slot, record.playerCount);
        return;
    }
    NetPlayerSlot& slot = slots_[record.slot];
    slot.playerId = record.playerId;
    slot.spare = record.spare;
    slot.name.assign(record.name, strnlen(record.name, kPlayerNameFieldSize));
    slot.playerFlags = record.playerFlags;
    slot.country = record.country;
    // A record clears both boot-up marks, even when it repeats what the slot already holds. A
    // ready or start mark set before the record arrives is lost.
    slot.ready = 0;
    slot.started = 0;
    slot.present = 1;
    // The count can only grow here: a record that speaks of 3 players leaves a table of 4 at 4. It
    // goes down when RemovePlayerSlot takes someone out.
    if (record.playerCount > playerCount_) playerCount_ = record.playerCount;
    const std::int32_t local = FindLocalPlayerIndex();
    if (local >= 0) localPlayerIndex_ = local;
    playerListChanged_ = true;
}

// Closes the gap by moving the later slots down one place: with 4 players and index 1, slots 2 and
// 3 become 1 and 2 and the count is 3. Slot numbers held elsewhere may then mean another player,
// so the local index is looked up again. The last slot is cleared because a moved-from slot has no
// dependable content.
void CDirectPlay::RemovePlayerSlot(std::int32_t index, bool reannounce) {
    if (index < 0 || index >= playerCount_) return;
    --playerCount_;
    for (std::int32_t i = index; i + 1 < kMaxNetPlayers; ++i) slots_[i] = std::move(slots_[i + 1]);
    ClearSlot(kMaxNetPlayers - 1);
    const std::int32_t local = FindLocalPlayerIndex();
    if (local >= 0) localPlayerIndex_ = local;
    if (reannounce)
        for (std::int32_t i = 0; i < playerCount_; ++i) AnnouncePlayerData(i);
}

// ---- Announcements ---------------------------------------------------------------

void CDirectPlay::AnnouncePlayerData(std::int32_t index) {
    const NetPlayerSlot* slot = GetSlot(index);
    // A slot without a name is not announced, so calling this for every index up to the count is
    // harmless.
    if (slot == nullptr || !slot->HasName()) return;
    PlayerDataRecord record;
    record.slot = index;
    record.playerId = slot->playerId;
    record.spare = slot->spare;
    CopyNameField(record.name, slot->name);
    record.playerFlags = slot->playerFlags;
    record.country = slot->country;
    record.playerCount = playerCount_;
    auto* event = new CKVSendPlayerEvent(_CKVEVT_PLAYER_DATA_);
    record.WriteTo(event->GetRecord().playerRecord);
    SendEventNow(event);
}

void CDirectPlay::AnnounceCountryChoice() {
    if (!inSession_) return;
    const NetPlayerSlot* slot = GetSlot(localPlayerIndex_);
    if (slot == nullptr) return;
    auto* event = new CKVSetCountryEvent(APPMSG_COUNTRY);
    event->GetRecord().values[0] = static_cast<std::int32_t>(slot->playerId);
    event->GetRecord().values[1] = slot->country;
    event->GetRecord().isHost = host_ ? 1 : 0;
    SendEventNow(event);
}

// Lets the host state the country of any player in the table, under that player's id. An id found
// in no slot sends nothing.
void CDirectPlay::AnnouncePlayerCountry(std::uint32_t playerId) {
    if (!host_ || !inSession_) return;
    for (std::int32_t i = 0; i < playerCount_; ++i) {
        if (slots_[i].playerId != playerId) continue;
        auto* event = new CKVSetCountryEvent(APPMSG_COUNTRY);
        event->GetRecord().values[0] = static_cast<std::int32_t>(playerId);
        event->GetRecord().values[1] = slots_[i].country;
        event->GetRecord().isHost = 1;
        SendEventNow(event);
        return;
    }
}

// ---- Boot-up --------------------------------------------------------------------

void CDirectPlay::SendBootUpReady() {
    if (!inSession_) return;
    auto* ready = new CKVBootUpEvent(_CKVEVT_BOOTUP_READY_);
    ready->GetRecord().player = static_cast<std::int32_t>(localPlayerId_);
    const CKVGame* game = GetCurrentGame();
    ready->GetRecord().value = game != nullptr ? game->GetConsistencyValue() : 0;
    QueueEvent(ready);
    if (!host_) {
        booting_ = false;
        return;
    }
    std::int32_t readyCount = 0;
    for (std::int32_t i = 0; i < playerCount_; ++i)
        if (slots_[i].ready == 1) ++readyCount;
    // The host's own slot must be ready as well. With 3 players of whom 2 are ready nothing
    // happens, and the next step counts again. The test for an empty table keeps 0 of 0 from
    // starting a game.
    if (playerCount_ > 0 && readyCount == playerCount_) StartSessionGame();
}

void CDirectPlay::StartSessionGame() {
    QueueEvent(new CKVGenericEvent(_CKVEVT_GAME_STARTED_, kGlobalID));
    booting_ = false;
    if (host_ && inSession_ && session_ != nullptr) {
        // The order matters: the transport must be given the started flags, and only afterwards
        // does the local copy change to the remembered ones. Setting them first would announce the
        // wrong state.
        description_.flags = kSessionFlagsStarted;
        session_->SetDescription(description_);
        description_.flags = kSessionFlagsRemembered;
    }
}

// ---- Console groups ---------------------------------------------------------------

void CDirectPlay::ReplacePlayerRecord(const char* name, std::int32_t index) {
    if (index < 0 || index >= kGroupRecordCount) return;
    // The former record is deleted whoever calls. A new one, without members, is made only by the
    // host inside a session; otherwise the place stays null and SendToGroup reports that there is
    // no such group.
    delete groups_[index];
    groups_[index] = nullptr;
    if (host_ && inSession_) groups_[index] = new GroupRecord{name != nullptr ? name : "", true, {}};
}

const GroupRecord* CDirectPlay::GetGroupRecord(std::int32_t index) const {
    return index >= 0 && index < kGroupRecordCount ? groups_[index] : nullptr;
}

bool CDirectPlay::AddGroupMember(std::int32_t index, std::uint32_t playerId) {
    if (index < 0 || index >= kGroupRecordCount || groups_[index] == nullptr || playerId == 0) return false;
    std::vector<std::uint32_t>& members = groups_[index]->members;
    // A player may be in a group only once, since SendToGroup sends one message per entry. Adding
    // a member again answers false and changes nothing.
    if (std::find(members.begin(), members.end(), playerId) != members.end()) return false;
    members.push_back(playerId);
    return true;
}

bool CDirectPlay::RemoveGroupMember(std::int32_t index, std::uint32_t playerId) {
    if (index < 0 || index >= kGroupRecordCount || groups_[index] == nullptr) return false;
    return std::erase(groups_[index]->members, playerId) != 0;
}

// ---- The network object --------------------------------------------------------

CNetwork::CNetwork(std::int32_t kind) {
    // CreateDirectPlay deletes the object it replaces, so it is called only when there is none; an
    // existing session survives the making of the network object.
    if (kind == 0 && g_directPlay == nullptr) CreateDirectPlay();
}

bool CNetwork::Exists() { return g_network != nullptr; }

bool CNetwork::IsNetworkGame() { return IsInSession(g_directPlay); }

bool CNetwork::IsInSession(const CDirectPlay* session) {
    return session != nullptr && session->IsInSession();
}

std::int32_t CNetwork::GetPlayerCount() {
    // Without a session object the answers describe a single player: a count of 1 here and a local
    // index of 0 below.
    return g_directPlay != nullptr ? g_directPlay->GetPlayerCount() : 1;
}

NetPlayerSlot* CNetwork::GetSessionPlayers() { return GetPlayerTable(g_directPlay); }

NetPlayerSlot* CNetwork::GetPlayerTable(CDirectPlay* session) {
    return session != nullptr ? session->GetPlayerTable() : nullptr;
}

std::int32_t CNetwork::GetLocalPlayerIndex() {
    return g_directPlay != nullptr ? g_directPlay->GetLocalPlayerIndex() : 0;
}

bool CNetwork::IsHost() { return g_directPlay != nullptr && g_directPlay->IsHost(); }

void CNetwork::CloseSessionIfOpen() {
    if (g_directPlay != nullptr) g_directPlay->CloseSession();
}

void CreateNetwork() {
    if (g_network == nullptr) g_network = new CNetwork(0);
}

void DestroyNetwork() {
    delete g_network;
    g_network = nullptr;
    DestroyDirectPlay();
}

// Any session object already there is deleted, so a pointer obtained earlier from GetDirectPlay
// must not be used after this call.
bool CreateDirectPlay() {
    delete g_directPlay;
    g_directPlay = new CDirectPlay;
    return true;
}

void DestroyDirectPlay() {
    delete g_directPlay;
    g_directPlay = nullptr;
}

CDirectPlay* GetDirectPlay() { return g_directPlay; }

// Nothing is deleted here. The object passed in now belongs to this global and goes with the next
// DestroyDirectPlay, while the one returned is the caller's to delete or to put back.
CDirectPlay* ExchangeDirectPlay(CDirectPlay* session) {
    CDirectPlay* previous = g_directPlay;
    g_directPlay = session;
    return previous;
}

// ---- Messages --------------------------------------------------------------------

bool SendToAll(std::size_t size, const std::uint8_t* data, CDirectPlay* session) {
    return SendWithRetries(session, platform::net::kAllPlayers, data, size);
}

bool SendToPlayer(std::uint32_t player, std::size_t size, const std::uint8_t* data,
                  CDirectPlay* session) {
    // The id that stands for all players is refused, so that a message meant for one cannot turn
    // into a broadcast.
    if (player == platform::net::kAllPlayers) return false;
    return SendWithRetries(session, player, data, size);
}

bool SendToGroup(std::int32_t group, std::size_t size, const std::uint8_t* data, CDirectPlay* session) {
    if (session == nullptr) session = g_directPlay;
    const GroupRecord* record = session != nullptr ? session->GetGroupRecord(group) : nullptr;
    if (record == nullptr) {
        MOD_LOG("A message to player group %d not sent: this machine keeps no such group\n", static_cast<int>(group));
        return false;
    }
    // True means that at least one member got the message: if one send works and another fails,
    // the answer is still true. This machine's own id is skipped, so a group with only the local
    // player gives false.
    bool sent = false;
    for (const std::uint32_t member : record->members)
        if (member != session->GetLocalPlayerId() && SendToPlayer(member, size, data, session)) sent = true;
    return sent;
}

void SendNetEventToPlayer(std::uint32_t player, const CKVNetEvent& packet) {
    CountEventTraffic(packet, player);
}

void PollNetwork() {
    CDirectPlay* session = g_directPlay;
    if (session == nullptr || !session->HasInterface()) return;
    ReceiveMessages(session);
}

void ReceiveMessages(CDirectPlay* session) {
    if (session == nullptr) return;
    platform::net::Received message;
    for (int taken = 0; taken < kMaxMessagesPerPoll; ++taken) {
        // session_ is looked at before every message, so the loop also ends when handling one has
        // closed the session.
        if (session->session_ == nullptr || !session->session_->Receive(message)) return;
        switch (message.kind) {
        case platform::net::ReceivedKind::kMessage:
            TakeMessage(*session, message);
            break;
        case platform::net::ReceivedKind::kBadFrame:
            MOD_LOG("A network frame from player %u dropped: %s\n",
                    static_cast<unsigned>(message.from), message.reason.c_str());
            break;
        default:
            HandleSystemMessage(session, message);
            break;
        }
    }
}

void HandleSystemMessage(CDirectPlay* session, const platform::net::Received& message) {
    if (session == nullptr) return;
    const bool frontEndActive = FrontEndShowsPage();
    const std::string name = NoticeName(message.player);

    switch (message.kind) {
    case platform::net::ReceivedKind::kPlayerJoined:
        if (frontEndActive) PostSessionChatLine("JOINMPGAME", {name.c_str()});
        if (session->host_ && frontEndActive) {
            PushUndatedEvent(new CKVGenericEvent(_CKVEVT_NETWORK_NOTICE_, kGlobalID));
            session->AnnounceCountryChoice();
            // The newcomer is not in the table yet; it gets a slot when UpdatePlayerList next
            // runs, and TakePlayer then sends the table again. What goes out here is the table as
            // it stood before the join.
            for (std::int32_t i = 0; i < session->playerCount_; ++i) session->AnnouncePlayerData(i);
        }
        break;

    case platform::net::ReceivedKind::kPlayerLeft:
        if (frontEndActive || GetCurrentGame() == nullptr) {
            const std::int32_t index = FindLeavingSlot(*session, message.player, name);
            if (index < 0) return;
            // As long as no game is running the slot is really removed and the later ones move
            // down. Each machine does this for itself on its own notice, and only the host sends
            // the table out again afterwards.
            session->RemovePlayerSlot(index, session->host_);
            if (frontEndActive) PostSessionChatLine("LEFTMPGAME", {name.c_str()});
            session->playerListChanged_ = true;
            return;
        }
        // In a running game the slot stays, no longer ready.
        if (const std::int32_t index = FindLeavingSlot(*session, message.player, name); index == 0) {
            // Slot 0 is the host. A leaver found in no slot has index -1 and falls through both
            // branches without a notice.
            PostSessionChatLine("HOSTLEFT", {});
            CQuestionBox::Open("HOST_DROP_MSG_CLIENT");
        } else if (index > 0) {
            NetPlayerSlot& slot = session->slots_[index];
            PostSessionChatLine("CLIENTLEFT", {name.c_str(), GetCountryDisplayName(slot.country)});
            // Keeping the slot leaves all the other slot numbers and countries as they were during
            // the game. With ready at 0, AccumulatePlayerLag stops counting the silence of a
            // player who is gone.
            slot.ready = 0;
            // This machine was dropped.
            if (index == session->localPlayerIndex_) CQuestionBox::Open("HOST_DROP_MSG_CLIENT");
        }
        break;

    case platform::net::ReceivedKind::kSessionLost:
        // To the global identity, where the lobby pages hear it, as they
        // hear the host's own notice that it closes the session.
        if (frontEndActive)
            PushUndatedEvent(new CKVGenericEvent(_CKVEVT_SESSION_REMOVED_, kGlobalID));
        break;

    default:
        break;
    }
}

// ---- Announcements and boot-up ----------------------------------------------------

void AnnounceScenarioFile(const char* name, std::int32_t startValue) {
    if (name == nullptr) return;
    char path[kPathStringSize];
    FormatPathString(path, "%s.kvs", name);
    // The checksum is the start value plus every byte read as a signed number: from 10, the bytes
    // 0x01 and 0xFF give 10 + 1 - 1 = 10. The sum is kept unsigned because it may wrap, which
    // signed arithmetic must not do.
    std::uint32_t checksum = static_cast<std::uint32_t>(startValue);
    std::int32_t size = 0;
    {
        CFile file(path);
        size = file.GetSize();
        // A negative size is treated as an empty file. With no bytes, or after a failed read, the
        // checksum stays at the start value, but the event is sent all the same.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(size, 0)));
        if (!bytes.empty() && file.Read(bytes.size(), bytes.data()))
            for (std::uint8_t byte : bytes)
                checksum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(byte)));
    }
    auto* event = new CKVSetScenarioEvent;
    CKVSetScenarioEventData& data = event->GetRecord();
    data.checksumStart = startValue;
    FormatIntoString(data.scenario, sizeof data.scenario, "%s", name);
    data.fileSize = size;
    data.checksum = static_cast<std::int32_t>(checksum);
    SendEventNow(event);
}

void AnnounceScenarioFileInSession(const char* name, std::int32_t startValue) {
    if (CNetwork::IsNetworkGame()) AnnounceScenarioFile(name, startValue);
}

void BroadcastLoadGame() {
    CDirectPlay* session = g_directPlay;
    if (session == nullptr || !session->IsHost() || !session->IsInSession()) return;
    SendEventNow(new CKVGenericEvent(APPMSG_LOADGAME, kGlobalID));
    // Every mark from an earlier boot-up is cleared before the host's own is set, so
    // SendBootUpReady waits for a fresh report from each client.
    for (std::int32_t i = 0; i < kMaxNetPlayers; ++i) session->GetPlayerTable()[i].ready = 0;
    session->GetPlayerTable()[0].ready = 1;
}

void SetPlayerControllerTypes() {
    // The reset comes first, so a country that no player holds keeps what the reset gives it and
    // not the controller of an earlier game.
    ResetCountryControllers();
    CDirectPlay* session = g_directPlay;
    if (session == nullptr) return;
    for (std::int32_t i = 0; i < session->GetPlayerCount(); ++i) {
        const std::int32_t country = session->GetPlayerTable()[i].country;
        SetControllerKind(country, i == session->GetLocalPlayerIndex() ? kControllerLocalHuman
                                                                      : kControllerRemoteHuman);
    }
}

void StepSessionBootUp() {
    CDirectPlay* session = g_directPlay;
    if (session != nullptr && session->IsBooting()) session->SendBootUpReady();
}

int MarkBootUpReady(CKVEvent* event) {
    CDirectPlay* session = g_directPlay;
    if (session == nullptr || event == nullptr) return kEventNotTaken;
    NetPlayerSlot* slots = session->GetPlayerTable();
    const std::int32_t count = std::min(session->GetPlayerCount(), kMaxNetPlayers);

    if (event->GetType() == _CKVEVT_BOOTUP_READY_) {
        CKVBootUpEventData data;
        // The report is matched by transport id, and id 0 is left out because it stands for no
        // player. The event counts as taken even if no slot matches.
        if (ReadEventAs(*event, data) && data.player != 0) {
            for (std::int32_t i = 0; i < count; ++i) {
                if (slots[i].playerId != static_cast<std::uint32_t>(data.player)) continue;
                slots[i].ready = 1;
                slots[i].reportedValue = data.value;
            }
        }
        return kEventTaken;
    }

    if (event->GetType() == _CKVEVT_PLAYER_START_ && session->IsHost()) {
        CKVBootUpEventData data;
        if (!ReadEventAs(*event, data) || data.player < 0 || data.player >= count) {
            MOD_LOG("A start from slot %d ignored: outside the player table\n", data.player);
            return kEventTaken;
        }
        // A repeated start ends here, before the test for all players. Without this, a second
        // start arriving after everyone had started would queue the clock's event again.
        if (slots[data.player].started != 0) return kEventTaken;
        slots[data.player].started = 1;
        const bool allStarted =
            std::all_of(slots, slots + count, [](const NetPlayerSlot& slot) { return slot.started != 0; });
        if (allStarted) QueueEvent(new CKVGenericEvent(_CKVEVT_START_GAME_TIMER_, kGlobalID));
        return kEventTaken;
    }
    return kEventNotTaken;
}

// ---- Ping and lag -------------------------------------------------------------------

void SendPingToHost() {
    const CDirectPlay* session = g_directPlay;
    // The host is slot 0: it does not ping itself.
    if (!CNetwork::IsInSession(session) || session->GetPlayerCount() < 1 || session->IsHost()) return;
    const std::uint32_t host = session->GetPlayerTable()[0].playerId;
    // An id of 0 means that slot 0 holds no host to send to, so no ping goes out.
    if (host == 0) return;
    // The ping carries this machine's slot index, which the receiver compares with the sender's id
    // before ReceivePing clears that slot's lag.
    CKVIntEvent ping(_CKVEVT_PING_, kClientID, session->GetLocalPlayerIndex());
    SendNetEventToPlayer(host, CKVNetEvent(ping));
}

void ReceivePing(std::int32_t playerIndex) {
    CDirectPlay* session = g_directPlay;
    if (session == nullptr || playerIndex < 0 ||
        playerIndex >= std::min(session->GetPlayerCount(), kMaxNetPlayers))
        return;
    // A ping shows the player answers: its count starts again. (Taking off
    // only the ping interval let the count creep up, the pings coming a
    // frame or so later than every interval, until the lag window opened
    // on a player who never stopped answering.)
    NetPlayerSlot& slot = session->GetPlayerTable()[playerIndex];
    slot.lag = 0;
}

bool AccumulatePlayerLag(std::int32_t noted, std::int32_t now) {
    CDirectPlay* session = g_directPlay;
    if (session == nullptr) return false;
    // A clock that now stands before the noted time, as after a restart, counts as no time passed,
    // so the lag never shrinks through it.
    const std::int32_t elapsed = std::max(0, now - noted);
    bool lagging = false;
    for (std::int32_t i = 0; i < std::min(session->GetPlayerCount(), kMaxNetPlayers); ++i) {
        NetPlayerSlot& slot = session->GetPlayerTable()[i];
        // This machine never waits for itself, and a slot that is not ready is no longer expected
        // to answer.
        if (i == session->GetLocalPlayerIndex() || slot.ready == 0) continue;
        // With noted 100 and now 130, every counted slot gains 30 ticks; ReceivePing sets a slot
        // back to 0. The loop goes on after finding a lagging player, so that the others receive
        // their ticks too.
        slot.lag += elapsed;
        if (slot.lag >= kLagWindowTicks) lagging = true;
    }
    return lagging;
}

// ---- Names -------------------------------------------------------------------------

const char* GetNetworkPlayerName(std::int32_t country) {
    // The buffer is shared by all calls, so a returned name lasts only until the next call; copy
    // it to keep it or to use two names together. It is emptied first, and a country without a
    // player gives an empty string, never null.
    static char buffer[kShortStringSize];
    buffer[0] = '\0';
    const CDirectPlay* session = g_directPlay;
    if (CNetwork::IsInSession(session)) {
        const NetPlayerSlot* slots = session->GetPlayerTable();
        // Searching from the end means that the higher slot wins when two hold the same country.
        for (std::int32_t i = std::min(session->GetPlayerCount(), kMaxNetPlayers) - 1; i >= 0; --i) {
            if (slots[i].country != country) continue;
            CopyShortString(buffer, slots[i].name.c_str());
            break;
        }
    } else if (GetControllerKind(country) == kControllerLocalHuman) {
        CopyShortString(buffer, GetConfigRecord().playerName);
    }
    return buffer;
}

void CopySessionInfo(NetPlayerSlot& destination, const NetPlayerSlot& source) {
    destination = source;
}

bool IsSafeScenarioName(const char* name, std::size_t fieldSize) {
    if (name == nullptr) return false;
    const std::size_t length = strnlen(name, fieldSize);
    if (length == fieldSize) return false;  // not terminated inside its field
    std::string_view rest(name, length);
    // Takes a prefix off the front of rest, without regard to case, and leaves rest untouched when
    // it does not match. Only the name's letters are lowered, so the prefixes must be written in
    // lower case.
    auto takePrefix = [&rest](std::string_view prefix) {
        if (rest.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (AsciiLower(static_cast<unsigned char>(rest[i])) != prefix[i]) return false;
        rest.remove_prefix(prefix.size());
        return true;
    };
    if (!takePrefix("scenarios\\")) return false;
    // The answer is ignored because this folder is optional. Scenarios\Save Games\a and
    // scenarios\a both leave a, while the folder alone leaves nothing and is refused below.
    takePrefix("save games\\");
    if (rest.empty() || rest.find("..") != std::string_view::npos) return false;
    // With the folders taken off, any further separator or drive colon would lead elsewhere, so
    // scenarios\x\y is refused. The cast keeps characters above 127 from counting as negative and
    // so as control characters.
    for (char c : rest)
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}
