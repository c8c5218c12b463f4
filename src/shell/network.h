// The network session: the game's events between the machines of a
// multiplayer game.
//
// CNetwork is the front object start-up creates; it makes the one session
// object, CDirectPlay, which hosts, lists and joins sessions of up to 32
// players over the platform's session layer (platform/net.h). The session
// object keeps a table of 32 player slots that the lobby pages and the
// in-game frame read: on the host it is filled from the session's players
// (the host first, so slot 0 is always the host) and announced to the
// clients, whose tables mirror it from the player-data events.
//
// Every outgoing event travels as one guaranteed message (its packet, see
// core/net_event.h) to all players or to one. Once per main-loop pass
// PollNetwork takes what has arrived: each message becomes its typed event
// on the scheduler's undated queue, and the session's notices (a player
// joined or left, the session was lost) are handled here. The boot-up
// handshake starts a multiplayer game on every machine together, and the
// ping and lag counters show the host which players fall behind.
//
// A peer is not trusted: a message that is not a whole event, an event only
// the host may send that came from another player, a player speaking for
// another one, a slot index outside the table and a scenario name that
// leaves the scenarios folders are dropped, each with a line in the mod
// debug log.
#pragma once

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net.h"

class CKVEvent;
class CKVNetEvent;

inline constexpr std::int32_t kMaxNetPlayers = 32;
inline constexpr std::int32_t kMaxSessionEntries = 32;
// The name field of the player-data event.
inline constexpr std::size_t kPlayerNameFieldSize = 64;
// JoinSession's answer when the session could not be opened.
inline constexpr std::int32_t kJoinSessionFailed = 645;
// EnumerateSessions' answer when the listing could not run.
inline constexpr std::int32_t kEnumerateSessionsFailed = 2;
// The raw clock ticks between a client's pings (the frames ping every 100
// raw ticks); a ping clears the player's lag counter.
inline constexpr std::int32_t kLagPerPing = 100;
// A lag counter at this many raw ticks shows the host's lag window.
inline constexpr std::int32_t kLagWindowTicks = 1000;
// Tries of a send that the transport refuses as busy, before the stalled
// player is dropped.
inline constexpr int kMaxBusySendTries = 50;
// Refused messages of one player: the first ones are logged each; at the
// larger count the host drops the player.
inline constexpr int kLoggedRefusals = 16;
inline constexpr int kMaxRefusedMessages = 64;
// Chat lines one player may send at once, and the lines a second that come
// back after: a line past them is a refused message.
inline constexpr int kChatLinesAtOnce = 10;
inline constexpr int kChatLinesPerSecond = 2;

// The session flags the game uses (see platform/net.h for the bits).
inline constexpr std::uint32_t kSessionFlagsIdle = 8193;     // no session: closed to players
inline constexpr std::uint32_t kSessionFlagsHosted = 64;     // a hosted lobby: keep-alive
inline constexpr std::uint32_t kSessionFlagsStarted = 8289;  // a started game: closed to joining
inline constexpr std::uint32_t kSessionFlagsRemembered = 32; // what the game keeps after starting

// The session's notices, by the numbers the game knows them by.
inline constexpr std::int32_t kSystemPlayerCreated = 3;
inline constexpr std::int32_t kSystemPlayerDestroyed = 5;
inline constexpr std::int32_t kSystemSessionLost = 49;

// What CDirectPlay::GetLastResult reports about the last connection,
// hosting or joining step.
enum class NetResult : std::int32_t {
    kOk = 0,
    kUnavailable = 1,  // no session layer, or no connection made yet
    kBadAddress = 2,
    kOpenFailed = 3,   // hosting or joining failed
    kNoSuchPlayer = 4,
};

// One player of the session.
struct NetPlayerSlot {
    std::uint32_t playerId = 0;  // 0 in an empty slot
    std::uint32_t spare = 0;     // carried in the player-data event
    std::string name;            // the player's short name; empty: none
    std::uint32_t playerFlags = 0;
    std::int32_t country = -1;    // the chosen country index, -1 for none
    std::int32_t reportedValue = 0;  // the consistency value reported at boot-up
    std::uint8_t ready = 0;    // reported boot-up ready; cleared in game when the player left
    std::uint8_t started = 0;  // pressed start in the start box
    std::uint8_t present = 0;  // filled from the session
    std::int32_t lag = 0;      // raw clock ticks
    // 1: the slot receives this machine's chat lines; every other player
    // does until this machine's player chooses otherwise.
    std::uint8_t chatRecipient = 1;

    bool HasName() const { return !name.empty(); }
};

// A session found by the last listing.
struct SessionEntry {
    platform::net::SessionDescription description;
    std::string address;  // where to join it
};

// A player group made by the console: lines addressed to it reach the
// machines of its members.
struct GroupRecord {
    std::string name;
    bool ok = false;
    // The members' session player ids, each once.
    std::vector<std::uint32_t> members;
};

// The 88 bytes after the head of the player-data event.
struct PlayerDataRecord {
    static constexpr std::size_t kSize = 88;

    std::int32_t slot = 0;
    std::uint32_t playerId = 0;
    std::uint32_t spare = 0;
    char name[kPlayerNameFieldSize] = {};
    std::uint32_t playerFlags = 0;
    std::int32_t country = -1;
    std::int32_t playerCount = 0;

    void WriteTo(std::uint8_t* out) const;
    static PlayerDataRecord ReadFrom(const std::uint8_t* in);
};

class CDirectPlay {
public:
    // Sets up the session layer; without it the object has no interface and
    // every operation fails or does nothing (the game runs single player).
    CDirectPlay();
    // Leaves or closes an open session.
    virtual ~CDirectPlay();
    CDirectPlay(const CDirectPlay&) = delete;
    CDirectPlay& operator=(const CDirectPlay&) = delete;

    bool HasInterface() const { return hasInterface_; }

    // ---- Connection and session (the front end's pages) ----

    // Finds the ways to play over the network: the local network (bit 0)
    // and TCP/IP (bit 1); serial and modem links are not offered. True.
    bool EnumerateConnections();
    // Empties the player slots and remembers where sessions are looked for:
    // an address ("host" or "host:port"), or, with none or an empty one,
    // the local network. False without an interface or for a bad address.
    bool InitializeConnection(const char* address);
    // Lists the sessions at the connection's address: each call asks again
    // when due and takes the answers that came. Sessions closed to players
    // are left out and the list stops at 32. While the front end shows the
    // local-network page, each session goes into its list: as an entry the
    // player can choose when its data checksum and version equal this
    // machine's, as a plain line otherwise. 0, or 2 when no listing runs.
    std::int32_t EnumerateSessions();
    // Opens a session of at most 32 players named after `name` ("ZRK"
    // without one), whose user words carry the data checksum and version,
    // with a local player of that name.
    bool HostSession(const char* name);
    // Joins session list entry `index` with a player of the given name: 0,
    // or 645 when the session could not be opened.
    std::int32_t JoinSession(std::int32_t index, const char* playerName);
    // Leaves or closes the session.
    void CloseSession();
    // The host drops a player (its session player id); true on success.
    bool RemovePlayer(std::uint32_t playerId);

    // Hands the session object an open session of another transport
    // (tests, tools).
    void AdoptSession(std::unique_ptr<platform::net::Session> session);
    platform::net::Session* GetSession() const { return session_.get(); }

    // ---- The player table ----

    // The host fills the table from the session's players (its own first)
    // and announces each new slot; every machine recomputes its own index.
    // False when the host has no open session.
    bool UpdatePlayerList();
    // Frees every name, sets the countries to -1 and clears the reported
    // values, ready and started; the count becomes 1 without a session,
    // else 0.
    void ResetPlayerSlots();
    // A client takes one slot from a player-data event (the lobby pages).
    // A record with a slot index outside 0 to 31 or a count outside 1 to 32
    // changes nothing.
    void UpdatePlayerSlot(const PlayerDataRecord& record);
    // Removes a slot, moving the later ones down; the host announces every
    // remaining slot again.
    void RemovePlayerSlot(std::int32_t index, bool reannounce);
    // The first slot whose player id is this machine's, -1 when none is.
    std::int32_t FindLocalPlayerIndex() const;

    // ---- Announcements (each sent to the other machines only) ----

    // The slot's player-data event, when the slot has a name.
    void AnnouncePlayerData(std::int32_t index);
    // The local slot's country, with the host flag.
    void AnnounceCountryChoice();
    // The host repeats the country of the first slot of that player.
    void AnnouncePlayerCountry(std::uint32_t playerId);

    // ---- Boot-up ----

    void SendBootUpReady();
    void StartSessionGame();
    bool IsBooting() const { return booting_; }
    // Game initialisation starts the boot-up.
    void SetBooting(bool booting) { booting_ = booting; }

    // ---- Console groups ----

    // Forgets the group record at index and, on the host of an open
    // session, keeps a new one of that name (indices 0 to 10).
    void ReplacePlayerRecord(const char* name, std::int32_t index);
    const GroupRecord* GetGroupRecord(std::int32_t index) const;
    // The player (its session player id) joins / leaves the group of this
    // machine at index; false when there is no such group, the id is 0, or
    // nothing changed.
    bool AddGroupMember(std::int32_t index, std::uint32_t playerId);
    bool RemoveGroupMember(std::int32_t index, std::uint32_t playerId);

    // ---- State ----

    bool IsInSession() const { return inSession_; }
    bool IsHost() const { return host_; }
    std::uint32_t GetLocalPlayerId() const { return localPlayerId_; }
    std::int32_t GetLocalPlayerIndex() const { return localPlayerIndex_; }
    void SetLocalPlayerIndex(std::int32_t index) { localPlayerIndex_ = index; }
    std::int32_t GetPlayerCount() const { return playerCount_; }
    // Tests and the lobby set the count of used slots (0 to 32).
    void SetPlayerCount(std::int32_t count);
    NetPlayerSlot* GetPlayerTable() { return slots_; }
    const NetPlayerSlot* GetPlayerTable() const { return slots_; }
    // The slot, null outside 0 to 31.
    NetPlayerSlot* GetSlot(std::int32_t index);
    std::uint32_t GetConnectionFlags() const { return connectionFlags_; }
    NetResult GetLastResult() const { return lastResult_; }
    const platform::net::SessionDescription& GetSessionDescription() const { return description_; }
    std::int32_t GetSessionCount() const { return sessionCount_; }
    const SessionEntry* GetSessionEntry(std::int32_t index) const;
    // Counts a refused message of a player; true while its refusals are
    // still to be logged (the first kLoggedRefusals; then one line says the
    // rest are not). At kMaxRefusedMessages the host drops the player.
    bool NoteRefusedMessage(std::uint32_t from);
    // Takes a chat line of a player: false when the player has spent the
    // lines it may send (kChatLinesAtOnce, kChatLinesPerSecond more each
    // second), so a flood of lines is refused like any bad message.
    bool TakeChatLine(std::uint32_t from);

    bool HasPlayerListChanged() const { return playerListChanged_; }
    void SetPlayerListChanged(bool changed) { playerListChanged_ = changed; }
    // The port sessions are hosted on and looked for at (0 when hosting: a
    // free one). The listing of the local network asks broadcastAddress.
    void SetPort(std::uint16_t port) { port_ = port; }
    std::uint16_t GetPort() const { return port_; }
    void SetBroadcastAddress(const std::string& address) { broadcastAddress_ = address; }

private:
    friend void ReceiveMessages(CDirectPlay* session);
    friend void HandleSystemMessage(CDirectPlay* session, const platform::net::Received& message);

    void ClearSlot(std::int32_t index);
    // The slots after hosting or joining: ids, names and choices cleared.
    void EmptySlotsForSession();
    // EnumPlayersCallback: takes a player into the next free slot unless a
    // slot already holds it.
    void TakePlayer(const platform::net::PlayerInfo& player);
    void ApplySessionDescription();

    bool hasInterface_ = false;
    std::int32_t sessionCount_ = 0;
    SessionEntry sessions_[kMaxSessionEntries];
    GroupRecord* groups_[11] = {};
    bool booting_ = false;
    bool host_ = false;
    bool inSession_ = false;
    std::uint32_t localPlayerId_ = 0;
    std::int32_t localPlayerIndex_ = 0;
    std::uint32_t connectionFlags_ = 0;
    NetResult lastResult_ = NetResult::kOk;
    NetPlayerSlot slots_[kMaxNetPlayers];
    std::int32_t playerCount_ = 1;
    platform::net::SessionDescription description_;
    bool playerListChanged_ = false;
    // Refused messages by sender, in the order the senders first sent one.
    std::vector<std::pair<std::uint32_t, int>> refusedFrom_;
    // Chat lines left to each sender, as of the time it last sent one.
    struct ChatAllowance {
        std::uint32_t from = 0;
        double lines = 0.0;
        std::chrono::steady_clock::time_point time;
    };
    std::vector<ChatAllowance> chatFrom_;

    std::unique_ptr<platform::net::Session> session_;
    platform::net::SessionFinder finder_;
    bool connectionReady_ = false;
    std::string connectionAddress_;
    std::uint16_t port_ = platform::net::kDefaultPort;
    std::string broadcastAddress_ = "255.255.255.255";
};

// The network front object: made once at start-up (kind 0 makes the session
// object when none exists); the queries read the session object.
class CNetwork {
public:
    explicit CNetwork(std::int32_t kind = 0);
    virtual ~CNetwork() = default;
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    // True while the network object exists.
    static bool Exists();
    // True when the session object exists and a session is open.
    static bool IsNetworkGame();
    static bool IsInSession(const CDirectPlay* session);
    // Used player slots (1 without a session object).
    static std::int32_t GetPlayerCount();
    static NetPlayerSlot* GetSessionPlayers();
    static NetPlayerSlot* GetPlayerTable(CDirectPlay* session);
    // This machine's slot in the player table (0 without a session object).
    static std::int32_t GetLocalPlayerIndex();
    static std::int32_t GetLocalPlayerSlot() { return GetLocalPlayerIndex(); }
    // True when this machine created the open session.
    static bool IsHost();
    static void CloseSessionIfOpen();
};

// Start-up: the network object with its session object. Shutdown (and
// tests): both go.
void CreateNetwork();
void DestroyNetwork();

// The session object.
bool CreateDirectPlay();
void DestroyDirectPlay();
CDirectPlay* GetDirectPlay();
// Makes another session object the program's and hands back the one there
// was (in-process tests that play several machines in turn).
CDirectPlay* ExchangeDirectPlay(CDirectPlay* session);

// ---- Messages ----

// Sends a packet to every other player / to one player (its session player
// id). A send the transport refuses as busy is tried again up to 50 times,
// then the stalled player is dropped (a client leaves) and it is tried
// once more. True when it was sent.
bool SendToAll(std::size_t size, const std::uint8_t* data, CDirectPlay* session = nullptr);
bool SendToPlayer(std::uint32_t player, std::size_t size, const std::uint8_t* data,
                  CDirectPlay* session = nullptr);
// Sends a packet to each member of a console group of the session object;
// false when it keeps no such group (only the host that made it does) or
// it reached none of them.
bool SendToGroup(std::int32_t group, std::size_t size, const std::uint8_t* data, CDirectPlay* session = nullptr);
// A packet to one player through the traffic counts.
void SendNetEventToPlayer(std::uint32_t player, const CKVNetEvent& packet);

// Once per main-loop pass: takes every message and notice that arrived.
void PollNetwork();
void ReceiveMessages(CDirectPlay* session);
void HandleSystemMessage(CDirectPlay* session, const platform::net::Received& message);

// ---- Announcements and boot-up ----

// The host sends the chosen scenario or save ("%s.kvs" of name) with its
// size and checksum (startValue plus every byte as a signed byte).
void AnnounceScenarioFile(const char* name, std::int32_t startValue);
// The same while a session is open.
void AnnounceScenarioFileInSession(const char* name, std::int32_t startValue);
// The host tells the clients that a saved game is loaded; only the host is
// ready.
void BroadcastLoadGame();
// Every country computer-run, then each slot's country played by the local
// (1) or a remote (2) human.
void SetPlayerControllerTypes();
// The in-game frame, twice a frame: sends boot-up ready while booting.
void StepSessionBootUp();
// The boot-up hook of the global chain: 3 when it took the event.
int MarkBootUpReady(CKVEvent* event);

// ---- Ping and lag ----

// The frames' ping: _CKVEVT_PING_ to the client identity with this
// machine's slot index, sent to the player of slot 0 (the host) through
// the traffic counts. Nothing without a player or on the host itself.
void SendPingToHost();
// A ping from the player of that slot: its lag counter drops by 100, not
// below 0. A slot outside the table changes nothing.
void ReceivePing(std::int32_t playerIndex);
// Adds (now - noted) raw ticks to the lag counter of every ready slot but
// this machine's; true when one is 1000 or more (the host's frame then
// shows the lag window).
bool AccumulatePlayerLag(std::int32_t noted, std::int32_t now);

// ---- Names ----

// The name of the player who plays a country: in a session the last slot
// with that country; outside one the options record's player name for a
// locally played country; else "". One shared buffer until the next call.
const char* GetNetworkPlayerName(std::int32_t country);
// Copies one player slot into another record (the lag window's rows).
void CopySessionInfo(NetPlayerSlot& destination, const NetPlayerSlot& source);

// A scenario name from the host names a file inside the scenarios folders:
// terminated within its 128 bytes, "scenarios\<file>" or
// "scenarios\save games\<file>" where the file holds no separator, drive
// or "..".
bool IsSafeScenarioName(const char* name, std::size_t fieldSize);
