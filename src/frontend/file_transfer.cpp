/*
 * Carries the host's chosen file to lobby players who lack it and checks what arrives. A client
 * compares the announced size and checksum with its own file and sends a request;
 * CFrontFileHostSlots then creates one CFrontFileHost for that slot, which compresses the file and
 * announces the transfer. Each acknowledgement from the client releases one piece, so the client
 * sets the pace. Received bytes go to a ".recv" file that takes the final name after unpacking and
 * matching the announcement. Both sides share the message box and compressor in CFrontFile.
 */
#include "frontend/file_transfer.h"

#include <algorithm>
#include <cstring>

#include "core/event.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/mod_file.h"
#include "core/net_event.h"
#include "core/new_text.h"
#include "core/read_budget.h"
#include "core/text_helpers.h"
#include "country/event_kinds_game.h"
#include "frontend/new_front_end.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/display_list.h"
#include "shell/network.h"
#include "ui/interface.h"
#include "ui/widgets/message_box.h"

// These records travel between machines, so their sizes are pinned. The host also reads up to
// kTransferPieceSize bytes straight into a packet, so the packet's piece size has to be the same.
static_assert(CKVInitPacketData::kSize == 24);
static_assert(CKVPacketData::kSize == 2072);
static_assert(CKVPacketData::kPieceSize == kTransferPieceSize);

namespace {

// The message boxes draw above the lobby's pictures.
constexpr std::int32_t kBoxOrder = 9000;

// Folds the letters A to Z only. Texts of different length differ at the shorter one's terminator,
// so the loop does not run past either end.
bool EqualsIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char x = static_cast<unsigned char>(*a);
        const unsigned char y = static_cast<unsigned char>(*b);
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(x) != lower(y)) return false;
        if (x == 0) return true;
    }
}

// The folder part of a data path ("" for none).
std::string FolderOf(const std::string& path) {
    // Only the backslash separates folders here: "scenarios\save games\a" gives "scenarios\save
    // games".
    const std::size_t cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// "<mod>\<name>" when a mod is active and `exists` holds for it, else the
// name alone.
template <typename Test>
std::string InModFolderWhen(const std::string& name, Test exists) {
    // The test gets the complete mod path and decides what counts as present: the sending side
    // looks for the file, the receiving side for its folder. The plain name is returned without
    // being tested.
    if (const char* mod = get_mod_dir()) {
        std::string inMod = std::string(mod) + "\\" + name;
        if (exists(inMod)) return inMod;
    }
    return name;
}

// A bzip2 stream starts with the letters BZh. A file that cannot be opened or has fewer than three
// bytes counts as not compressed.
bool HasBzip2Header(const std::string& path) {
    std::FILE* file = platform::OpenDataFile(path, "rb");
    if (file == nullptr) return false;
    unsigned char head[3] = {};
    const bool bz = std::fread(head, 1, 3, file) == 3 && head[0] == 'B' && head[1] == 'Z' && head[2] == 'h';
    std::fclose(file);
    return bz;
}

void SendToOthers(CKVEvent* event) { SendEventNow(event); }

// Whether an announced name is a save's (in the save-games folder), which
// a transfer may replace, keeping the player's copy, rather than a
// scenario's.
bool IsSaveGameName(const char* name) {
    static constexpr char kFolder[] = "scenarios\\save games\\";
    // sizeof counts the terminator, which the loop leaves out. This is a test of the beginning
    // only, and a name shorter than the folder stops at its own zero.
    for (std::size_t i = 0; i + 1 < sizeof kFolder; ++i) {
        const char c = name[i];
        if (c == '\0') return false;
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != kFolder[i]) return false;
    }
    return true;
}

// The most copies of one save a player's transfers keep aside.
constexpr int kMostKeptCopies = 1000;

// Moves the player's file aside to the first free name of "<file>.bak",
// "<file>.bak2", ...: the name it went to, "" when it could not be moved.
std::string KeepAside(const std::string& file) {
    // The second copy is ".bak2"; there is no ".bak1". If a rename fails, the next number is
    // tried, so the failure of one name does not end the search.
    for (int n = 1; n <= kMostKeptCopies; ++n) {
        const std::string backup = n == 1 ? file + ".bak" : file + ".bak" + std::to_string(n);
        if (platform::DataFileExists(backup)) continue;
        if (platform::RenameDataFileToNewName(file, backup)) return backup;
    }
    return std::string();
}

}  // namespace

// Adds the bytes as signed values: seed 5 with bytes 0x01 and 0xFF gives 5 + 1 - 1 = 5. Host and
// client must agree on this sign. The sum is kept unsigned because signed overflow is undefined,
// while unsigned wraps.
std::int32_t TransferChecksum(std::int32_t seed, const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t sum = static_cast<std::uint32_t>(seed);
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(bytes[i])));
    return static_cast<std::int32_t>(sum);
}

FileFingerprint ReadFileFingerprint(const char* path, std::int32_t seed, bool modAware) {
    FileFingerprint print;
    // Every early return hands back the print as constructed; its fields are filled in together at
    // the end, after the whole file was read without error.
    if (path == nullptr) return print;
    std::FILE* file = modAware ? open_modifiable_file(path, "rb") : platform::OpenDataFile(path, "rb");
    if (file == nullptr) return print;
    if (!WithinReadBudget(file, path, kSaveFileBudget, "save")) {
        std::fclose(file);
        return print;
    }
    std::uint64_t size = 0;
    std::uint32_t sum = static_cast<std::uint32_t>(seed);
    std::uint8_t chunk[8192];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
        if (n == 0) break;
        size += n;
        // The sum so far is the seed of the next chunk, which gives the same result as one pass
        // over the whole file.
        sum = static_cast<std::uint32_t>(TransferChecksum(static_cast<std::int32_t>(sum), chunk, n));
    }
    // fread returns 0 at the end of the file and on an error alike, so ferror has to decide, and
    // it must be asked before the file is closed. A partial sum is not returned as a fingerprint.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return print;
    print.exists = true;
    print.size = static_cast<std::int32_t>(size);
    print.checksum = static_cast<std::int32_t>(sum);
    return print;
}

// ---- CFrontFile -------------------------------------------------------------------

CFrontFile::CFrontFile() { bzip_.SetLevel(9); }

// The display list holds a plain pointer to the box, so the box must leave the list before it is
// freed.
CFrontFile::~CFrontFile() { RemoveBox(); }

std::string CFrontFile::GetBoxText() const { return box_ ? box_->GetText() : std::string(); }

void CFrontFile::ShowBox(const char* key) {
    RemoveBox();
    // Set after RemoveBox, which clears it. The key is kept so that CheckAnnouncement can
    // recognise its own box and take down just that one.
    boxKey_ = key;
    box_ = std::make_unique<CMessageBox>(GetText(key));
    // The transfer keeps its box: not the interface's to close.
    if (CInterface* root = GetInterface()) root->RemoveWindow(box_.get());
    // Centred, then raised by 40 pixels: a 400 by 200 box on a 1024 by 768 screen goes to 312,
    // 244.
    box_->SetPosition((GetScreenWidth() - box_->GetWidth()) / 2,
                      (GetScreenHeight() - box_->GetHeight()) / 2 - 40);
    AddToDisplayList(box_.get(), kBoxOrder, 0);
}

void CFrontFile::RemoveBox() {
    if (!box_) return;
    RemoveFromDisplayList(box_.get());
    box_.reset();
    boxKey_.clear();
}

// ---- CFrontFileHost ---------------------------------------------------------------

CFrontFileHost::CFrontFileHost(const char* name, std::int32_t slot, PackMemo* memo) : slot_(slot) {
    // The id is remembered besides the slot because slots shift when players leave, while the id
    // still finds the same player.
    if (const CDirectPlay* session = GetDirectPlay(); session != nullptr && slot >= 0 && slot < kMaxNetPlayers)
        playerId_ = session->GetPlayerTable()[slot].playerId;
    const std::string plain = name != nullptr ? name : "";
    // The save in the mod folder when a mod holds it (the announcement
    // measured that copy), else the base one.
    const std::string source =
        InModFolderWhen(plain, [](const std::string& p) { return platform::DataFileExists(p + ".kvs"); });

    // Without a packed file the plain save is sent. The client tells the two apart by the first
    // bytes, so no message has to say which it is.
    if (Pack(source, memo)) {
        FormatIntoString(path_, sizeof path_, "%s.bz2", source.c_str());
    } else {
        compress_ = 0;
        FormatIntoString(path_, sizeof path_, "%s.kvs", source.c_str());
    }

    file_ = platform::OpenDataFile(path_, "rb");
    if (file_ == nullptr) {
        MOD_LOG("The file \"%s\" to send to player slot %d cannot be opened: nothing is sent.\n", path_, slot_);
    } else if (!WithinReadBudget(file_, path_, kSaveFileBudget, "save")) {
        std::fclose(file_);
        file_ = nullptr;
    } else if (const auto measured = platform::OpenFileSize(file_)) {
        // This is the size of the file being sent, packed or not. The size in the scenario
        // announcement is that of the unpacked save.
        size_ = static_cast<std::int32_t>(*measured);
    }

    // Sent even if the file could not be opened, so the client that asked gets an answer.
    auto* init = new CKVInitPacketEvent;
    init->GetRecord().values[0] = slot_;
    init->GetRecord().values[1] = size_;
    SendToOthers(init);
}

bool CFrontFileHost::Pack(const std::string& source, PackMemo* memo) {
    const std::string save = source + ".kvs";
    const std::string packed = source + ".bz2";
    const auto time = platform::GetDataFileTime(save);
    // The memo holds for one source and one file time, so choosing another save or writing the
    // same one again makes it stale.
    const bool known = memo != nullptr && time && memo->source == source && memo->time == *time;
    if (known && !memo->packed) return false;  // failed before: it is sent as it is again
    // The memo alone is not enough: the packed file must still be on disk and not be older than
    // the save.
    if (known && IsFileNotOlder(packed.c_str(), save.c_str())) return true;

    ShowBox("BZIP_COMPRESSING_FILE_WAIT");
    // Compressing blocks the loop: the box goes on the screen first.
    for (int i = 0; i < 2; ++i) {
        if (CDisplayList* list = GetDisplayList()) list->Draw();
        PresentFrame();
    }
    // Compress gets the path without extension; it reads the ".kvs" and leaves the ".bz2" beside
    // it.
    const bool ok = bzip_.Load() && bzip_.Compress(source.c_str());
    if (ok) {
        RemoveBox();
    } else {
        MOD_LOG("The file \"%s\" could not be compressed: it is sent as it is.\n", save.c_str());
        ShowBox("BZIP_COMPRESSION_FAILED");
    }
    // Failures are remembered as well, so the next client does not wait for the same vain attempt.
    // Without a file time there is nothing to compare later, and the memo is left alone.
    if (memo != nullptr && time) *memo = PackMemo{source, *time, ok};
    return ok;
}

CFrontFileHost::~CFrontFileHost() {
    if (file_ != nullptr) std::fclose(file_);
}

std::int32_t CFrontFileHost::GetPercent() const {
    if (size_ <= 0) return 100;
    // The product needs 64 bits: at 30,000,000 bytes, times 100 is already beyond a 32-bit
    // integer.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{position_} * 100 / size_, 0, 100));
}

bool CFrontFileHost::IsAcknowledgementOfMine(CKVEvent* event) const {
    if (event == nullptr || event->GetType() != APPMSG_FILEACK) return false;
    CKVIntEventData data;
    if (!ReadEventAs(*event, data)) return false;
    const CDirectPlay* session = GetDirectPlay();
    // From the network the sender tells who acknowledges: a player cannot
    // pace another one's transfer, and a player who moved down a slot
    // still paces its own.
    if (event->IsFromNetwork()) {
        if (session == nullptr) return false;
        const std::int32_t from = event->GetSenderSlot();
        // An id of 0 means that no player was found at the start. It is refused because it would
        // match any table entry that also holds 0.
        if (from < 0 || from >= kMaxNetPlayers || playerId_ == 0) return false;
        return session->GetPlayerTable()[from].playerId == playerId_ || (acceptFormer_ && from == formerSlot_);
    }
    // A local acknowledgement has no network sender, so the slot number it carries decides.
    return data.value == slot_;
}

// Ends a transfer whose file fails midway. The announcement of size 0 makes the client drop its
// partial file and finish an empty one, which fails the comparison and is removed. The return
// value tells the owner to destroy this object.
int CFrontFileHost::EndUnread(const char* why) {
    MOD_LOG("The transfer of \"%s\" to player slot %d ends: %s.\n", path_, slot_, why);
    auto* init = new CKVInitPacketEvent;
    init->GetRecord().values[0] = slot_;
    init->GetRecord().values[1] = 0;
    SendToOthers(init);
    auto* resync = new CKVGenericEvent(APPMSG_RESYNC, kGlobalID);
    resync->SetFlags(false, true);
    PushUndatedEvent(resync);
    return kEventRemoveAndDelete;
}

// Sends one piece for each acknowledgement, the first being the answer to the announcement. A file
// of 5000 bytes goes out as 2048, 2048 and 904, and the fourth acknowledgement ends the transfer.
int CFrontFileHost::HandleEvent(CKVEvent* event) {
    if (!IsAcknowledgementOfMine(event)) return kEventNotTaken;
    // Reached when the client has confirmed the last piece, or at once for a size of 0. Checking
    // this before reading avoids sending an empty piece.
    if (position_ >= size_) {
        auto* resync = new CKVGenericEvent(APPMSG_RESYNC, kGlobalID);
        resync->SetFlags(false, true);
        PushUndatedEvent(resync);
        return kEventRemoveAndDelete;
    }
    const std::int32_t left = size_ - position_;
    const std::int32_t length = std::min(left, kTransferPieceSize);
    CKVPacketEvent packet;
    CKVPacketData& data = packet.GetRecord();
    // A short read counts as failure, because the announced size could no longer be reached.
    if (file_ == nullptr || std::fread(data.data, 1, static_cast<std::size_t>(length), file_) !=
                                static_cast<std::size_t>(length))
        return EndUnread("the file cannot be read on");
    position_ += length;
    data.transfer = slot_;
    data.length = length;
    // The data goes to this player alone, unlike the announcement, which is sent to all and sorted
    // out by slot.
    SendNetEventToPlayer(playerId_, CKVNetEvent(packet));
    return kEventTaken;
}

// ---- CFrontFileHostSlots ------------------------------------------------------------

CFrontFileHostSlots::~CFrontFileHostSlots() { CancelAll(); }

// Affects later requests only; a running transfer already has its own path and open file.
void CFrontFileHostSlots::SetChosenPath(const char* name) { chosen_ = name != nullptr ? name : ""; }

CFrontFileHost* CFrontFileHostSlots::Get(std::int32_t slot) const {
    return slot >= 0 && slot < kMaxNetPlayers ? transfers_[slot].get() : nullptr;
}

std::int32_t CFrontFileHostSlots::CountRunning() const {
    std::int32_t count = 0;
    for (const auto& transfer : transfers_) count += transfer != nullptr;
    return count;
}

void CFrontFileHostSlots::CancelAll() {
    for (auto& transfer : transfers_) transfer.reset();
}

// Moves each transfer to the slot its player now holds. If the player in slot 0 leaves and those
// in 1 and 2 move down, the transfers move from 1 to 0 and then from 2 to 1. Going upwards means
// that the slot a player moves down into has been vacated first.
void CFrontFileHostSlots::FollowPlayers() {
    const CDirectPlay* session = GetDirectPlay();
    if (session == nullptr) return;
    const std::int32_t count = std::clamp(session->GetPlayerCount(), 0, kMaxNetPlayers);
    for (std::int32_t i = 0; i < kMaxNetPlayers; ++i) {
        if (!transfers_[i]) continue;
        const std::uint32_t id = transfers_[i]->GetPlayerId();
        std::int32_t now = -1;
        for (std::int32_t j = 0; j < count && id != 0; ++j)
            if (session->GetPlayerTable()[j].playerId == id) {
                now = j;
                break;
            }
        if (now == i) continue;
        // Also the case for a transfer whose id is 0, since the search is then skipped.
        if (now < 0) {
            MOD_LOG("Player %u left the lobby: its transfer in slot %d is cancelled.\n",
                    static_cast<unsigned>(id), i);
            transfers_[i].reset();
        } else if (transfers_[now]) {
            MOD_LOG("Player %u moved to slot %d, which has a transfer: its own is cancelled.\n",
                    static_cast<unsigned>(id), now);
            transfers_[i].reset();
        } else {
            // The transfer must learn its new slot before it is stored there: acknowledgements are
            // matched and pieces labelled with it.
            transfers_[i]->SetSlot(now);
            transfers_[now] = std::move(transfers_[i]);
        }
    }
}

void CFrontFileHostSlots::StartTransfer(CKVEvent* event) {
    CKVIntEventData data;
    if (!ReadEventAs(*event, data)) return;
    const std::int32_t slot = data.value;
    if (slot < 0 || slot >= kMaxNetPlayers) return;
    // A client may ask for its own slot only, otherwise it could start a transfer to someone else.
    if (event->IsFromNetwork() && event->GetSenderSlot() != slot) {
        MOD_LOG("A file request for slot %d from slot %d is ignored.\n", slot, event->GetSenderSlot());
        return;
    }
    if (transfers_[slot]) return;  // that client is being served
    if (chosen_.empty()) {
        MOD_LOG("A file request from slot %d came while no file is chosen.\n", slot);
        return;
    }
    // The constructor does the packing and sends the announcement, so this call can take a while.
    // The shared memo lets a second client reuse the packed file.
    transfers_[slot] = std::make_unique<CFrontFileHost>(chosen_.c_str(), slot, &packed_);
}

int CFrontFileHostSlots::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // Has to run first, so that the event is matched against the slots as they are now.
    FollowPlayers();
    // An acknowledgement whose sender's slot holds no player with a
    // transfer may be a moved player's, received before the move.
    bool former = event->GetType() == APPMSG_FILEACK && event->IsFromNetwork();
    if (former) {
        const CDirectPlay* session = GetDirectPlay();
        const std::int32_t from = event->GetSenderSlot();
        const std::uint32_t id =
            session != nullptr && from >= 0 && from < kMaxNetPlayers ? session->GetPlayerTable()[from].playerId : 0;
        // If the sender has a transfer under its present id, the former slot must not count, or
        // another player's transfer could take the same acknowledgement.
        for (const auto& transfer : transfers_)
            if (transfer && id != 0 && transfer->GetPlayerId() == id) former = false;
    }
    // Set anew for every event, so permission given for one acknowledgement does not carry over to
    // the next.
    for (auto& transfer : transfers_)
        if (transfer) transfer->AcceptFormerSlot(former);
    for (auto& transfer : transfers_) {
        if (!transfer) continue;
        const int result = transfer->HandleEvent(event);
        // The transfer asks for its own removal instead of deleting itself, since this array owns
        // it. Returning at once keeps a single acknowledgement from reaching a second transfer.
        if (result == kEventRemoveAndDelete) {
            transfer.reset();
            return kEventTaken;
        }
        if (result != 0) return result;
    }
    // A request counts as taken even when StartTransfer turns it down.
    if (event->GetType() == APPMSG_FILEREQUEST) {
        StartTransfer(event);
        return kEventTaken;
    }
    return kEventNotTaken;
}

// ---- CFrontFileClient -----------------------------------------------------------------

CFrontFileClient::CFrontFileClient() = default;

CFrontFileClient::~CFrontFileClient() {
    // Closes and removes the half-received file, so leaving the lobby leaves no remains on disk.
    if (file_ != nullptr) DropTransfer("the lobby closed");
}

std::int32_t CFrontFileClient::GetPercent() const {
    if (size_ <= 0) return 100;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{received_} * 100 / size_, 0, 100));
}

std::int32_t CFrontFileClient::OwnSlot() const {
    const CDirectPlay* session = GetDirectPlay();
    return session != nullptr ? session->GetLocalPlayerIndex() : -1;
}

// The host sends its next piece only on this answer, so each announcement or piece meant for this
// client needs one.
void CFrontFileClient::Acknowledge() {
    SendToOthers(new CKVIntEvent(APPMSG_FILEACK, kGlobalID, OwnSlot()));
}

// Decides what to do about the announced file, cheapest test first: a bad name, the scenario
// already shown, an identical file on disk, a running transfer, a differing scenario of the
// player's, too many attempts, and last a request. Repeated announcements of the same file keep
// their attempt count and do not show a box again.
CFrontFileClient::Announcement CFrontFileClient::CheckAnnouncement(const CKVSetScenarioEventData& data,
                                                                   const char* shown) {
    if (CNewFrontEnd* frontEnd = GetFrontEnd()) frontEnd->SetSeed(data.checksumStart);
    // The name comes from another machine, so it is checked before it becomes part of any path.
    if (!IsSafeScenarioName(data.scenario, sizeof data.scenario)) return Announcement::kRefused;
    if (shown != nullptr && EqualsIgnoringCase(data.scenario, shown)) return Announcement::kShown;

    char path[CBzip::kPathSize];
    FormatIntoString(path, sizeof path, "%s.kvs", data.scenario);
    const FileFingerprint here = ReadFileFingerprint(path, data.checksumStart, true);
    // Must be worked out before the expected values are overwritten further down. A change of
    // name, size or checksum makes it a new announcement with a fresh count.
    const bool sameAnnouncement = requested_ == data.scenario && expectedSize_ == data.fileSize &&
                                  expectedChecksum_ == data.checksum;
    if (here.exists && here.size == data.fileSize && here.checksum == data.checksum) {
        attempts_ = 0;
        // An empty requested_ means that nothing is wanted, so a transfer that still starts later
        // is not written to disk.
        requested_.clear();
        awaitingTransfer_ = false;
        if (boxKey_ == "TRANSFER_SCENARIO_HELD") RemoveBox();
        return Announcement::kTake;
    }
    // Asking again now would gain nothing; the outcome of the running transfer is judged at a
    // later announcement.
    if (file_ != nullptr) return Announcement::kWaiting;
    if (here.exists && !IsSaveGameName(data.scenario)) {
        // A scenario the player holds is the player's: another of the same
        // name is never written over it.
        if (!sameAnnouncement || !heldTold_) {
            MOD_LOG("Your own scenario \"%s\" differs from the host's: it is not replaced. Move it aside to take "
                    "the host's.\n",
                    path);
            ShowBox("TRANSFER_SCENARIO_HELD");
        }
        // Stored although nothing is requested, so that the next identical announcement is
        // recognised and the box is not shown again.
        requested_ = data.scenario;
        expectedSize_ = data.fileSize;
        expectedChecksum_ = data.checksum;
        heldTold_ = true;
        awaitingTransfer_ = false;
        return Announcement::kHeld;
    }
    heldTold_ = false;
    if (!sameAnnouncement) {
        attempts_ = 0;
        gaveUp_ = false;
    }
    requested_ = data.scenario;
    expectedSize_ = data.fileSize;
    expectedChecksum_ = data.checksum;
    seed_ = data.checksumStart;
    // The count goes up in BeginTransfer, so requests the host does not answer do not use up
    // attempts.
    if (attempts_ >= kMaxTransferAttempts) {
        if (!gaveUp_) {
            MOD_LOG("\"%s\" still does not match the host's after %d transfers: no more are asked for.\n", path,
                    attempts_);
            ShowBox("BZIP_DECOMPRESSION_FAILED");
        }
        gaveUp_ = true;
        awaitingTransfer_ = false;
        return Announcement::kGaveUp;
    }
    awaitingTransfer_ = true;
    // Forgets the earlier request, so that AskForTheFile sends again even if the slot is
    // unchanged.
    askedSlot_ = -1;
    AskForTheFile();
    return Announcement::kRequested;
}

void CFrontFileClient::AskForTheFile() {
    const CDirectPlay* session = GetDirectPlay();
    const std::int32_t known = session != nullptr ? session->FindLocalPlayerIndex() : -1;
    // The own slot may not be known yet. Nothing is sent then, and HandleEvent tries again with
    // each event. A slot that changes while waiting leads to a new request, an unchanged one does
    // not.
    if (known < 0 || known == askedSlot_) return;
    askedSlot_ = known;
    SendToOthers(new CKVIntEvent(APPMSG_FILEREQUEST, kGlobalID, known));
}

int CFrontFileClient::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (awaitingTransfer_ && file_ == nullptr) AskForTheFile();
    const std::uint16_t type = event->GetType();
    if (type == APPMSG_FILEINIT) {
        CKVInitPacketData data;
        if (!ReadEventAs(*event, data)) return kEventTaken;
        // Announcements go to every player; those for other slots are consumed without an answer.
        if (data.values[0] != OwnSlot()) return kEventTaken;
        BeginTransfer(data.values[1], data.values[0]);
        Acknowledge();
        return kEventTaken;
    }
    if (type == APPMSG_FILEDATA) {
        CKVPacketData data;
        if (!ReadEventAs(*event, data)) return kEventTaken;
        // The host labels pieces with the slot it knows, which can differ for a while from the
        // client's own after a move. While a file is open, the slot the transfer began with is
        // accepted as well.
        const bool mine = data.transfer == OwnSlot() || (file_ != nullptr && data.transfer == servedSlot_);
        if (!mine) return kEventTaken;
        TakePiece(event);
        // Sent even when the piece was refused or not written. Without it the host would wait on,
        // and its transfer would stay open.
        Acknowledge();
        return kEventTaken;
    }
    return kEventNotTaken;
}

void CFrontFileClient::BeginTransfer(std::int32_t size, std::int32_t slot) {
    if (file_ != nullptr) DropTransfer("the host started the transfer again");
    size_ = 0;
    received_ = 0;
    toldUnwritten_ = false;
    awaitingTransfer_ = false;
    // The pieces that follow such a transfer are still acknowledged, so the host can run it to its
    // end.
    if (requested_.empty()) {
        MOD_LOG("A file transfer came that was not asked for: it is not written.\n");
        return;
    }
    // A transfer the host began is an attempt; a request it left
    // unanswered (no file chosen yet, that player already served) is not.
    ++attempts_;
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (size < 0 || static_cast<std::uint64_t>(size) > kSaveFileBudget) {
        MOD_LOG("A file transfer of %d bytes is refused: a save may have at most %llu.\n", size,
                static_cast<unsigned long long>(kSaveFileBudget));
        return;
    }
    // In the mod folder when it has the save's folder, else in the base
    // tree.
    target_ = InModFolderWhen(requested_, [](const std::string& p) {
        const std::string folder = FolderOf(p);
        return folder.empty() || platform::DataFolderExists(folder);
    });
    // Named ".bz2" before its content is known; FinishTransfer looks at the first bytes. The
    // separate ".recv" name keeps the player's own file untouched until the new one has been
    // checked.
    const std::string partial = target_ + ".recv.bz2";
    file_ = platform::OpenDataFile(partial, "wb");
    if (file_ == nullptr) {
        MOD_LOG("The received file \"%s\" cannot be created: the transfer is not written.\n", partial.c_str());
        return;
    }
    size_ = size;
    servedSlot_ = slot;
    // An empty transfer has no piece that could end it, so it is finished here.
    if (size_ == 0) FinishTransfer();
}

void CFrontFileClient::TakePiece(CKVEvent* event) {
    if (file_ == nullptr) {
        // Once for each run of such pieces: each is still acknowledged.
        if (!toldUnwritten_)
            MOD_LOG("A piece of a file came with no transfer running: it is acknowledged, not written.\n");
        toldUnwritten_ = true;
        return;
    }
    CKVPacketData data;
    ReadEventAs(*event, data);
    // The length comes from the packet and is used to write from a fixed buffer, so it is checked
    // first.
    if (data.length < 1 || data.length > kTransferPieceSize) {
        DropTransfer("a piece claims a length outside 1 to 2048");
        return;
    }
    // Comparing with what is left avoids adding two numbers that could overflow. It also means
    // received_ can reach size_ but not pass it, so the equality test below finds the end.
    if (data.length > size_ - received_) {
        DropTransfer("a piece goes past the announced size");
        return;
    }
    if (std::fwrite(data.data, 1, static_cast<std::size_t>(data.length), file_) !=
        static_cast<std::size_t>(data.length)) {
        DropTransfer("the received file cannot be written");
        return;
    }
    received_ += data.length;
    if (received_ == size_) FinishTransfer();
}

// Abandons the running transfer and deletes its partial file, which is closed first because
// Windows does not remove an open one. The requested name and the expected values stay, so the
// next announcement can ask again.
void CFrontFileClient::DropTransfer(const char* why) {
    const std::string partial = target_ + ".recv.bz2";
    MOD_LOG("The transfer of \"%s\" is dropped: %s.\n", requested_.c_str(), why);
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    platform::RemoveDataFile(partial);
    size_ = 0;
    received_ = 0;
}

// Turns the received bytes into the final save: close the file, unpack or rename it, compare it
// with the announcement, move an existing save aside, then rename. Each failure returns early, and
// the attempt already counted in BeginTransfer limits how often this repeats.
void CFrontFileClient::FinishTransfer() {
    const std::string base = target_ + ".recv";
    const std::string partial = base + ".bz2";
    const std::string unpacked = base + ".kvs";
    // Buffered data may fail to reach a full disk only at the flush or the close, so both results
    // count.
    const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed) {
        platform::RemoveDataFile(partial);
        MOD_LOG("The received file \"%s\" could not be written whole.\n", partial.c_str());
        return;
    }
    bool ok = true;
    if (HasBzip2Header(partial)) {
        // Never more than the host announced (a small stream can unpack to
        // hundreds of megabytes).
        bzip_.SetOutputBudget(static_cast<std::uint64_t>(std::max(expectedSize_, 0)));
        ok = bzip_.Load() && bzip_.Decompress(base.c_str());
        if (!ok) {
            platform::RemoveDataFile(partial);
            MOD_LOG("The received file \"%s\" could not be decompressed.\n", partial.c_str());
            ShowBox("BZIP_DECOMPRESSION_FAILED");
        }
    } else {
        // The host sends the plain save when it cannot compress it.
        ok = platform::RenameDataFile(partial, unpacked);
        if (!ok) platform::RemoveDataFile(partial);
    }
    if (!ok) return;

    // Not mod-aware, because target_ already includes the mod folder where one applies. The seed
    // is the one from the announcement; with another the checksums could not be compared.
    const FileFingerprint got = ReadFileFingerprint(unpacked.c_str(), seed_, false);
    if (!got.exists || got.size != expectedSize_ || got.checksum != expectedChecksum_) {
        platform::RemoveDataFile(unpacked);
        MOD_LOG("The received \"%s\" does not match the host's file (%d bytes, checksum %d): it is not used.\n",
                requested_.c_str(), expectedSize_, expectedChecksum_);
        return;
    }
    const std::string save = target_ + ".kvs";
    // Asked again here, because the file may have appeared since the request. A save found now is
    // one that differed when it was announced or arrived later.
    if (platform::DataFileExists(save)) {
        if (!IsSaveGameName(requested_.c_str())) {
            platform::RemoveDataFile(unpacked);
            MOD_LOG("Your own scenario \"%s\" is not replaced by the host's.\n", save.c_str());
            return;
        }
        const std::string backup = KeepAside(save);
        if (!backup.empty()) {
            MOD_LOG("Your own copy of \"%s\" differs from the host's: it is kept as \"%s\".\n", save.c_str(),
                    backup.c_str());
        } else {
            platform::RemoveDataFile(unpacked);
            MOD_LOG("Your own copy of \"%s\" cannot be kept aside: the host's file is not used.\n", save.c_str());
            return;
        }
    }
    // Into a name no file holds: nothing of the player's is written over.
    if (!platform::RenameDataFileToNewName(unpacked, save)) {
        platform::RemoveDataFile(unpacked);
        MOD_LOG("The received file cannot be put in place as \"%s\".\n", save.c_str());
        return;
    }
    // Reached on success only, so a box reporting a failure stays up until a later attempt works
    // or another box replaces it.
    RemoveBox();
}
