// The save-game transfer: before a multiplayer game starts, every client of
// a lobby comes to hold a byte-identical copy of the scenario or save the
// host has chosen.
//
// The host announces the file (its name, size and checksum, see
// AnnounceScenarioFile); a client that lacks it or holds another copy asks
// for it with a file request; the host compresses the file with bzip2 and
// streams it to that one client in pieces of 2048 bytes, sending the next
// piece only when the client has acknowledged the last one; the client
// writes what it receives, unpacks it and puts it in place, and the host's
// next announcement then finds the matching file.
//
// CFrontFileHost is one transfer to one client; the host lobby keeps one
// per player slot in a CFrontFileHostSlots. CFrontFileClient is the
// receiving end inside a client lobby.
//
// What a client accepts from the host is bounded: an announced size within
// the save budget, pieces of 1 to 2048 bytes that stay within it, nothing
// that arrives without a transfer running. Whatever it receives is written
// and unpacked beside the save under a temporary name, never to more bytes
// than the host announced, and replaces the save only when its size and
// checksum match the announcement. Only a save (in "scenarios\save games")
// is ever replaced: a different copy the player had is kept under a name of
// its own, "<name>.kvs.bak", else "<name>.kvs.bak2" and on, which no later
// transfer takes; a scenario of that name the player holds with other
// contents is never replaced (the announcement is answered kHeld). A
// refused or failed transfer
// is dropped with a line in the mod debug log, and the client goes on
// acknowledging its pieces, unwritten, so the host's transfer ends and the
// next request is served.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/bzip.h"
#include "core/event_ids.h"

class CKVEvent;
class CMessageBox;
struct CKVSetScenarioEventData;

// The transfer's events by what they do.
inline constexpr std::uint16_t APPMSG_FILEREQUEST = _CKVEVT_LOBBY_PLAYER_;  // 379, client: send me the file
inline constexpr std::uint16_t APPMSG_FILEINIT = _CKVEVT_INIT_PACKET_;     // 380, host: {slot, size}
inline constexpr std::uint16_t APPMSG_FILEDATA = _CKVEVT_PACKET_;          // 381, host: one piece
inline constexpr std::uint16_t APPMSG_FILEACK = _CKVEVT_PACKET_ACK_;       // 382, client: piece taken
inline constexpr std::uint16_t APPMSG_RESYNC = _CKVEVT_NETWORK_NOTICE_;    // 7, host to itself: announce again

inline constexpr std::int32_t kTransferPieceSize = 2048;
// A client that still has no matching file after this many requests for
// one announcement stops asking.
inline constexpr std::int32_t kMaxTransferAttempts = 3;

// The announcement's checksum: the seed plus every byte taken as a signed
// 8-bit value, in 32-bit arithmetic.
std::int32_t TransferChecksum(std::int32_t seed, const std::uint8_t* bytes, std::size_t count);

// What a data file holds, as the announcement describes it.
struct FileFingerprint {
    bool exists = false;
    std::int32_t size = 0;
    std::int32_t checksum = 0;
};
// "path" opened through the mod folder (as the announcement does) when
// modAware, else just that data path; a file over the save budget counts
// as missing.
FileFingerprint ReadFileFingerprint(const char* path, std::int32_t seed, bool modAware);

// What a transfer object shares: the compression and the message box it
// may show.
class CFrontFile {
public:
    CFrontFile();
    virtual ~CFrontFile();
    CFrontFile(const CFrontFile&) = delete;
    CFrontFile& operator=(const CFrontFile&) = delete;

    virtual int HandleEvent(CKVEvent* event) = 0;

    // The text of the box shown, empty when none is.
    std::string GetBoxText() const;

protected:
    // Shows a box with the key's text centred on the screen, 40 pixels
    // above the middle, in place of any box shown before.
    void ShowBox(const char* key);
    void RemoveBox();

    CBzip bzip_;
    std::unique_ptr<CMessageBox> box_;
    std::string boxKey_;
};

// What the host last did with a save it packed: the save (a data path
// without extension), its modification time, and whether its .bz2 was
// made. A player asking again and again for an unchanged save does not
// make the host pack it again each time.
struct PackMemo {
    std::string source;
    std::filesystem::file_time_type time{};
    bool packed = false;
};

// One transfer from the host to the client in one player slot. The
// transfer follows the player (its session id), not the slot.
class CFrontFileHost : public CFrontFile {
public:
    // Compresses the announced file `name` (a data path without extension)
    // and opens it or, when compression fails, the plain file, then sends
    // the init {slot, size} to the other machines.
    // With a memo, a save packed before (or that failed to pack) while it
    // stays unchanged is not packed again.
    CFrontFileHost(const char* name, std::int32_t slot, PackMemo* memo = nullptr);
    ~CFrontFileHost() override;

    // 0 when the event is not an acknowledgement of this transfer's client,
    // 3 when the next piece went out, 1 when the transfer is over (the
    // owner deletes it).
    int HandleEvent(CKVEvent* event) override;

    std::int32_t GetSize() const { return size_; }
    std::int32_t GetPosition() const { return position_; }
    std::int32_t GetSlot() const { return slot_; }
    // The player moved to another slot: its acknowledgements that were
    // received before the session heard of the move still name the former
    // one.
    void SetSlot(std::int32_t slot) {
        formerSlot_ = slot_;
        slot_ = slot;
    }
    std::int32_t GetFormerSlot() const { return formerSlot_; }
    // Whether an acknowledgement from the player now in the former slot is
    // taken as this transfer's (the owner allows it when no transfer of
    // that player runs).
    void AcceptFormerSlot(bool accept) { acceptFormer_ = accept; }
    std::uint32_t GetPlayerId() const { return playerId_; }
    bool IsCompressed() const { return compress_ != 0; }
    const char* GetPath() const { return path_; }
    // Percent sent, 0 to 100.
    std::int32_t GetPercent() const;

private:
    bool IsAcknowledgementOfMine(CKVEvent* event) const;
    // The file cannot be read on: the client is told the transfer ends
    // (an init of size 0) and the lobby announces again.
    int EndUnread(const char* why);
    // Packs the save at `source` (a data path without extension) into its
    // .bz2, unless the memo says this very save was packed, or failed to
    // pack, before; true when the .bz2 is the file to send.
    bool Pack(const std::string& source, PackMemo* memo);

    std::int32_t size_ = 0;
    std::int32_t position_ = 0;
    char path_[CBzip::kPathSize] = {};
    std::uint8_t compress_ = 1;
    std::int32_t slot_ = -1;
    std::int32_t formerSlot_ = -1;
    bool acceptFormer_ = false;
    std::uint32_t playerId_ = 0;
    std::FILE* file_ = nullptr;
};

// The host lobby's 32 transfer slots. The lobby offers every event here
// before its own handling.
class CFrontFileHostSlots {
public:
    CFrontFileHostSlots() = default;
    ~CFrontFileHostSlots();
    CFrontFileHostSlots(const CFrontFileHostSlots&) = delete;
    CFrontFileHostSlots& operator=(const CFrontFileHostSlots&) = delete;

    // The file a request is served with (the announced name).
    void SetChosenPath(const char* name);
    const std::string& GetChosenPath() const { return chosen_; }

    // A transfer whose player left is cancelled and one whose player moved
    // to another slot follows it; then the event goes to every transfer in
    // slot order: 1 deletes that transfer and ends the handling with 3, any
    // other non-zero answer ends it with that answer. Else a file request
    // starts a transfer for its slot unless one runs there. 0 when nothing
    // took the event (a request is taken and answers 3).
    int HandleEvent(CKVEvent* event);

    CFrontFileHost* Get(std::int32_t slot) const;
    std::int32_t CountRunning() const;
    void CancelAll();

private:
    void FollowPlayers();
    void StartTransfer(CKVEvent* event);

    std::unique_ptr<CFrontFileHost> transfers_[32];
    std::string chosen_;
    PackMemo packed_;
};

// The receiving end of a client lobby.
class CFrontFileClient : public CFrontFile {
public:
    CFrontFileClient();
    ~CFrontFileClient() override;

    // 3 for the init and data events (for this client or not; those for
    // this client are taken, acknowledged, and written when a transfer
    // runs), 0 for anything else.
    int HandleEvent(CKVEvent* event) override;

    enum class Announcement {
        kShown,      // the lobby already shows that scenario
        kTake,       // the file here matches: the lobby takes it
        kRequested,  // a request went to the host
        kWaiting,    // a transfer runs for this client: it will be announced again
        kGaveUp,     // asked too often for this file
        kRefused,    // the name leaves the scenarios folders
        kHeld,       // the player holds another scenario of that name: never replaced
    };
    // What a client lobby does with the host's announcement: the seed
    // becomes the front end's; a file differing from the announced one is
    // requested. `shown` is the scenario the lobby shows ("" for none).
    Announcement CheckAnnouncement(const CKVSetScenarioEventData& data, const char* shown);

    std::int32_t GetSize() const { return size_; }
    std::int32_t GetReceived() const { return received_; }
    bool IsReceiving() const { return file_ != nullptr; }
    // Percent received, 0 to 100.
    std::int32_t GetPercent() const;

private:
    void BeginTransfer(std::int32_t size, std::int32_t slot);
    void TakePiece(CKVEvent* event);
    void FinishTransfer();
    // Drops the running transfer, removing what it wrote, with the reason
    // in the log.
    void DropTransfer(const char* why);
    void Acknowledge();
    std::int32_t OwnSlot() const;
    // Asks the host for the requested file for this machine's slot, once
    // this machine has found itself in the player table.
    void AskForTheFile();

    std::int32_t size_ = 0;
    std::int32_t received_ = 0;
    std::FILE* file_ = nullptr;
    // The slot the running transfer was started for (a player who moves
    // down a slot keeps receiving it).
    std::int32_t servedSlot_ = -1;
    // The requested file ("<name>" without extension, as announced), its
    // announced size and checksum, and where it goes on this machine.
    std::string requested_;
    std::int32_t expectedSize_ = 0;
    std::int32_t expectedChecksum_ = 0;
    std::int32_t seed_ = 0;
    std::string target_;  // the base path the file goes to (mod folder or not)
    std::int32_t attempts_ = 0;
    // The slot the last request named, -1 while none went out for it. A
    // request sent before the host's player data named this machine would
    // name the host's slot, which the host refuses: it is asked again for
    // the right slot once the table shows it, until a transfer begins.
    std::int32_t askedSlot_ = -1;
    bool awaitingTransfer_ = false;
    bool toldUnwritten_ = false;
    bool gaveUp_ = false;
    // The held scenario of the last announcement was logged.
    bool heldTold_ = false;
};
