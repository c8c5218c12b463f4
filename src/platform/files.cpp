#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "platform/ascii.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

fs::path g_dataRoot;
bool g_dataRootSet = false;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// What a folder held when it was last read: every name with its kind, and
// for each name folded to lower case the entry a case-blind match picks
// (the first in name order).
struct FolderListing {
    struct Entry {
        bool folder = false;   // a folder (not a link to one)
        bool link = false;     // a symbolic link (or a kind not told)
        bool regular = false;  // a regular file (not a link to one)
    };
    std::unordered_map<std::string, Entry> exact;
    std::unordered_map<std::string, std::string> folded;
    // The folder's identity and modification time when read: any entry
    // added, removed or renamed in it moves that time. (Its change time is
    // not asked: moving the folder itself moves that, and the sample
    // world's folders that tests hand on to each other are moved whole.)
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
};

// A folder path kept with where it led (see FolderCache::Chain).
struct KeptChain {
    std::string folder;   // the host path the folder text resolved to
    std::string watched;  // the last folder of it that exists
    bool missing = false; // a folder of the text is not there: watched's listing lacks it
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    struct timespec changed {};
    std::shared_ptr<const FolderListing> listing;
};

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string FoldCase(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return folded;
}

// Folder listings kept between lookups, so that a picture path does not
// read its folders again each time. A listing is used only while the
// folder (by its device and inode) shows the same modification time; a
// folder made anew in a freed inode has a later time than any kept
// listing's, as kept listings are only those of settled folders. One read
// too soon after
// the folder was last modified (see Settled) is not kept: a change in the
// same tick of the file system's clock would leave the times as they were,
// while any later change moves the modification time off an older one.
// Shared by every thread under one lock, and never destroyed, so lookups
// made while the program exits still work.
class FolderCache {
public:
    // The listing of `folder` (a path that exists as a folder), read anew
    // when it changed; null when it cannot be read. `seen` receives what
    // the folder showed just now.
    std::shared_ptr<const FolderListing> Get(const std::string& folder, struct stat* seen = nullptr) {
        struct stat local {};
        struct stat& info = seen != nullptr ? *seen : local;
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
        const Identity identity{info.st_dev, info.st_ino};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = listings_.find(identity);
            if (found != listings_.end()) {
                if (SameTime(found->second->modified, info.st_mtim)) return found->second;
                listings_.erase(found);
            }
        }
        auto listing = Read(folder, info);
        if (listing == nullptr || !Settled(info.st_mtim)) return listing;
        std::lock_guard<std::mutex> lock(mutex_);
        if (listings_.size() >= kMaxFolders) listings_.clear();
        listings_[identity] = listing;
        return listing;
    }

    // A data path's folder part (the text as asked, under the data root)
    // kept with the folder it resolved to, so that a file in a settled
    // folder is found with one stat, not one for every folder on the way.
    // Kept only for text that named every folder exactly and through no
    // link: such a resolution stands while the same folder (by device and
    // inode) is found at the resolved path, neither changed nor moved
    // (its modification and change times as they were). Another folder
    // there, a folder on the way renamed, removed or made anew, or the
    // folder moved, all show in that one stat (a missing folder, another
    // identity or a later change time); names added on the way never win
    // over an exact one. The kept listing of the folder itself answers for
    // the last name, as a walk through every folder would. Text naming a
    // folder that is not there keeps the last folder that is (`missing`):
    // while that one stands unchanged, the rest is still missing.
    // Not seen: a folder on the way moved out of the data tree and a
    // symbolic link to it put in its place, while the last folder keeps its
    // times; a walk would refuse the path. (A walk has the same gap between
    // its look and the open.)
    std::shared_ptr<const KeptChain> Chain(const std::string& root, std::string_view folders) {
        std::shared_ptr<const KeptChain> kept;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (root != chainsRoot_) return nullptr;
            auto found = chains_.find(folders);
            if (found == chains_.end()) return nullptr;
            kept = found->second;
        }
        struct stat info {};
        if (::stat(kept->watched.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == kept->device &&
            info.st_ino == kept->inode && SameTime(info.st_mtim, kept->modified) &&
            SameTime(info.st_ctim, kept->changed))
            return kept;
        std::lock_guard<std::mutex> lock(mutex_);
        if (root == chainsRoot_)
            if (auto found = chains_.find(folders); found != chains_.end()) chains_.erase(found);
        return nullptr;
    }
    // Keeps a folder part's resolution (see Chain): only for a folder whose
    // modification and change times are both settled, as a change in the
    // same tick would leave either as it was.
    void KeepChain(const std::string& root, std::string_view folders, std::string folder, std::string watched,
                   bool missing, const struct stat& info, std::shared_ptr<const FolderListing> listing) {
        if (listing == nullptr || !SameTime(listing->modified, info.st_mtim) || !Settled(info.st_mtim) ||
            !Settled(info.st_ctim))
            return;
        auto kept = std::make_shared<KeptChain>();
        kept->folder = std::move(folder);
        kept->watched = std::move(watched);
        kept->missing = missing;
        kept->device = info.st_dev;
        kept->inode = info.st_ino;
        kept->modified = info.st_mtim;
        kept->changed = info.st_ctim;
        kept->listing = std::move(listing);
        std::lock_guard<std::mutex> lock(mutex_);
        if (root != chainsRoot_ || chains_.size() >= kMaxChains) {
            chains_.clear();
            chainsRoot_ = root;
        }
        chains_[std::string(folders)] = std::move(kept);
    }

private:
    static constexpr std::size_t kMaxFolders = 1024;
    static constexpr std::size_t kMaxChains = 4096;

    // Each entry's kind comes with the listing where the file system gives
    // it (d_type); only the others are asked one by one.
    static std::shared_ptr<FolderListing> Read(const std::string& folder, const struct stat& info) {
        auto listing = std::make_shared<FolderListing>();
        listing->device = info.st_dev;
        listing->inode = info.st_ino;
        listing->modified = info.st_mtim;
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) return nullptr;
        errno = 0;
        while (const dirent* found = ::readdir(dir)) {
            std::string name = found->d_name;
            if (name == "." || name == "..") continue;
            FolderListing::Entry entry;
            unsigned char kind = found->d_type;
            if (kind == DT_UNKNOWN) {
                struct stat own {};
                if (::fstatat(::dirfd(dir), found->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) kind = DT_LNK;
                else if (S_ISLNK(own.st_mode)) kind = DT_LNK;
                else if (S_ISDIR(own.st_mode)) kind = DT_DIR;
                else kind = DT_REG;
            }
            entry.link = kind == DT_LNK;
            entry.folder = kind == DT_DIR;
            entry.regular = kind == DT_REG;
            std::string folded = FoldCase(name);
            auto [first, added] = listing->folded.try_emplace(folded, name);
            if (!added && name < first->second) first->second = name;
            listing->exact.emplace(std::move(name), entry);
            errno = 0;
        }
        const bool failed = errno != 0;
        ::closedir(dir);
        if (failed) return nullptr;
        return listing;
    }

    // Whether the folder was last modified long enough ago that a change
    // made from now on moves its modification time. A file system whose
    // times carry a fraction of a second stamps a change with the kernel's
    // clock, which lags by a tick at most (a few milliseconds): a change
    // made 50 ms after the last one moves the time. One that keeps whole
    // seconds (or two, as some do) needs two seconds.
    static bool Settled(const struct timespec& time) {
        struct timespec now {};
        if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
        const std::int64_t age = (static_cast<std::int64_t>(now.tv_sec) - time.tv_sec) * 1'000'000'000LL +
                                 (static_cast<std::int64_t>(now.tv_nsec) - time.tv_nsec);
        return age >= (time.tv_nsec != 0 ? kFineSettle : kCoarseSettle);
    }

    static constexpr std::int64_t kFineSettle = 50'000'000;      // 50 ms
    static constexpr std::int64_t kCoarseSettle = 2'000'000'000;  // 2 s

    struct Identity {
        dev_t device;
        ino_t inode;
        bool operator==(const Identity& other) const { return device == other.device && inode == other.inode; }
    };
    struct IdentityHash {
        std::size_t operator()(const Identity& identity) const {
            return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(identity.inode) * 31u +
                                              static_cast<std::uint64_t>(identity.device));
        }
    };

    std::mutex mutex_;
    // By the folder's identity, not its path: a folder moved elsewhere
    // keeps its listing.
    std::unordered_map<Identity, std::shared_ptr<FolderListing>, IdentityHash> listings_;
    // By the folder part as asked, for one data root at a time (looked up
    // by its text, without making a string of it).
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, std::shared_ptr<const KeptChain>, TextHash, std::equal_to<>> chains_;
    std::string chainsRoot_;
};

FolderCache& Folders() {
    static FolderCache* cache = new FolderCache();  // outlives every exit-time lookup
    return *cache;
}

// Whether `path` lies in `root` (both made absolute, links followed).
bool LiesInside(const fs::path& path, const fs::path& root) {
    auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

// The data root made absolute with its links followed, worked out once for
// each root a thread sees (every file opened asks for it).
const fs::path* CanonicalDataRoot() {
    thread_local fs::path root;
    thread_local fs::path canonical;
    thread_local bool known = false;
    const fs::path& current = GetDataRoot();
    if (!known || current != root) {
        std::error_code ec;
        fs::path made = fs::weakly_canonical(current, ec);
        if (ec) {
            known = false;
            return nullptr;
        }
        root = current;
        canonical = std::move(made);
        known = true;
    }
    return &canonical;
}

// Where a resolved path really leads, following links; its missing tail is
// kept as written.
bool LeadsInsideRoot(const fs::path& resolved) {
    std::error_code ec;
    const fs::path* canonicalRoot = CanonicalDataRoot();
    if (canonicalRoot == nullptr) return false;
    const fs::path& root = *canonicalRoot;
    const fs::path target = fs::weakly_canonical(resolved, ec);
    return !ec && LiesInside(target, root);
}

// The open(2) flags of an fopen mode, without truncation: a file opened
// for writing is emptied only once it is known to be a regular file.
bool OpenFlags(const char* mode, int& flags, bool& truncate) {
    if (mode == nullptr) return false;
    const bool update = std::strchr(mode, '+') != nullptr;
    truncate = false;
    switch (mode[0]) {
        case 'r':
            flags = update ? O_RDWR : O_RDONLY;
            break;
        case 'w':
            flags = (update ? O_RDWR : O_WRONLY) | O_CREAT;
            truncate = true;
            break;
        case 'a':
            flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            break;
        default:
            return false;
    }
    flags |= O_CLOEXEC | O_NOCTTY;
    return true;
}

void LogRefusedFile(std::string_view path, const char* reason) {
    PLATFORM_LOG("Refused data file \"%.*s\": %s.\n", static_cast<int>(path.size()), path.data(),
            reason);
}

// Resolves a path the caller is about to use, logging a refusal.
void LogLeavingPath(std::string_view path) {
    PLATFORM_LOG("Refused data path \"%.*s\": it leaves the data folder.\n", static_cast<int>(path.size()),
            path.data());
}

std::optional<fs::path> ResolveOrLog(std::string_view path) {
    auto resolved = ResolveDataPath(path);
    if (!resolved) LogLeavingPath(path);
    return resolved;
}

}  // namespace

void SetDataRoot(const fs::path& root) {
    g_dataRoot = root;
    g_dataRootSet = true;
}

const fs::path& GetDataRoot() {
    if (!g_dataRootSet) {
        std::error_code ec;
        g_dataRoot = fs::current_path(ec);
        g_dataRootSet = true;
    }
    return g_dataRoot;
}

namespace {

// A data path resolved as plain text. `absent`: some component of it is in
// no listing of its folder (read just now, or kept and checked against the
// folder's modification time), so the file is not there: a reading open
// need not ask the file system again. Making an std::filesystem::path of
// the text splits it into its components, which every open paid for.
struct ResolvedText {
    std::string path;
    bool absent = false;
    // The listing just checked names it as a regular file (no link).
    bool regular = false;
};

bool IsPlainComponent(std::string_view component) {
    return !component.empty() && component != "." && component != "..";
}

// Whether every folder component of the text is a plain name (no empty,
// "." or ".." component): only such folder parts are kept resolved.
bool IsPlainFolderPart(std::string_view folders) {
    std::size_t start = 0;
    while (start < folders.size()) {
        std::size_t end = start;
        while (end < folders.size() && !IsSeparator(folders[end])) ++end;
        if (!IsPlainComponent(folders.substr(start, end - start))) return false;
        start = end + 1;
    }
    return folders.empty() || !IsSeparator(folders.back());
}

// The entry a listing gives for a name: the exact name, else the first
// case-blind match in name order; null when none.
const std::pair<const std::string, FolderListing::Entry>* FindEntry(const FolderListing& listing,
                                                                    std::string_view component) {
    auto entry = listing.exact.find(std::string(component));
    if (entry == listing.exact.end()) {
        auto folded = listing.folded.find(FoldCase(component));
        if (folded != listing.folded.end()) entry = listing.exact.find(folded->second);
    }
    return entry != listing.exact.end() ? &*entry : nullptr;
}

void AppendComponent(std::string& resolved, std::string_view name) {
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    resolved += name;
}

std::optional<ResolvedText> ResolveText(std::string_view path) {
    if (path.empty() || IsSeparator(path.front()) ||
        path.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos)
        return std::nullopt;

    // A path whose folders were resolved before and stand as they were
    // (see FolderCache::Chain) needs only its last name looked up.
    const std::size_t lastSeparator = path.find_last_of("\\/");
    const std::string_view folderPart =
        lastSeparator == std::string_view::npos ? std::string_view() : path.substr(0, lastSeparator);
    const std::string_view lastName =
        lastSeparator == std::string_view::npos ? path : path.substr(lastSeparator + 1);
    const std::string& root = GetDataRoot().native();
    const bool chainable = IsPlainComponent(lastName) && IsPlainFolderPart(folderPart);
    if (chainable) {
        if (auto chain = Folders().Chain(root, folderPart)) {
            std::string folder = chain->folder;
            if (chain->missing) {
                AppendComponent(folder, lastName);
                return ResolvedText{std::move(folder), true, false};
            }
            const auto* entry = FindEntry(*chain->listing, lastName);
            if (entry == nullptr) {
                AppendComponent(folder, lastName);
                return ResolvedText{std::move(folder), true, false};
            }
            // A link is followed and checked by the walk below.
            if (!entry->second.link) {
                AppendComponent(folder, entry->first);
                return ResolvedText{std::move(folder), false, entry->second.regular};
            }
        }
    }

    // Built as plain text and made a path once at the end: a path appended
    // to splits itself into its components again at every step.
    std::string resolved = GetDataRoot().native();
    const auto append = [&resolved](std::string_view name) { AppendComponent(resolved, name); };
    // The folder the last name is looked up in, while every folder before
    // it was named exactly and through no link (kept for the next lookup).
    bool exactChain = chainable;
    std::shared_ptr<const FolderListing> chainListing;
    struct stat chainInfo {};
    std::string chainFolder;
    bool chainMissing = false;  // a folder after chainFolder is not there
    bool regular = false;
    bool exists = true;  // whether `resolved` is an existing folder so far
    bool absent = false; // whether a listing showed a component missing
    bool linked = false; // whether a link was followed on the way
    std::size_t start = 0;
    bool anyComponent = false;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string_view component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") return std::nullopt;
        anyComponent = true;
        const bool lastComponent = end >= path.size();
        if (exists) {
            // An exact name wins, else the first case-blind match in name
            // order.
            struct stat seen {};
            auto listing = Folders().Get(resolved, &seen);
            if (lastComponent && exactChain && listing != nullptr) {
                chainListing = listing;
                chainInfo = seen;
                chainFolder = resolved;
            }
            if (listing == nullptr) {
                exactChain = false;
                // A folder that cannot be listed may still be passed
                // through: its exact names are found.
                std::error_code ec;
                append(component);
                linked = linked || fs::is_symlink(fs::symlink_status(resolved, ec));
                exists = fs::is_directory(resolved, ec);
                continue;
            }
            if (const auto* entry = FindEntry(*listing, component)) {
                append(entry->first);
                if (entry->first != component) exactChain = false;
                regular = lastComponent && entry->second.regular && !entry->second.link;
                if (entry->second.link) {
                    exactChain = false;
                    // Where a link leads may change without its folder
                    // changing: asked each time.
                    std::error_code ec;
                    exists = fs::is_directory(resolved, ec);
                    linked = true;
                } else {
                    exists = entry->second.folder;
                }
                continue;
            }
            exists = false;
            absent = true;
            if (exactChain && !lastComponent) {
                chainListing = listing;
                chainInfo = seen;
                chainFolder = resolved;
                chainMissing = true;
            }
            exactChain = false;
        }
        append(component);
    }
    if (!anyComponent) return std::nullopt;
    // A link in the data tree may point anywhere inside it, and nowhere
    // else; a path through no link stays inside the root by construction.
    if (linked && !LeadsInsideRoot(fs::path(resolved))) return std::nullopt;
    if (chainListing != nullptr) {
        // The folder text resolved: all but the last name (appended last,
        // after a '/').
        std::string folder = chainFolder;
        if (chainMissing) {
            folder = resolved.substr(0, resolved.size() - lastName.size());
            if (!folder.empty() && folder.back() == '/') folder.pop_back();
        }
        Folders().KeepChain(root, folderPart, std::move(folder), std::move(chainFolder), chainMissing, chainInfo,
                            std::move(chainListing));
    }
    return ResolvedText{std::move(resolved), absent, regular};
}

}  // namespace

std::optional<fs::path> ResolveDataPath(std::string_view path) {
    auto resolved = ResolveText(path);
    if (!resolved) return std::nullopt;
    return fs::path(std::move(resolved->path));
}

std::FILE* OpenDataFile(std::string_view path, const char* mode) {
    auto resolved = ResolveText(path);
    if (!resolved) {
        LogLeavingPath(path);
        return nullptr;
    }
    int flags = 0;
    bool truncate = false;
    if (!OpenFlags(mode, flags, truncate)) return nullptr;
    // A file its folder's listing lacks is not there to read (a game asks
    // for many optional files that a data folder leaves out).
    if (resolved->absent && (flags & O_CREAT) == 0) {
        errno = ENOENT;
        return nullptr;
    }
    const char* const at = resolved->path.c_str();
    // Only regular files: a pipe, a device, a socket or a folder is
    // refused, and opening never waits for one (O_NONBLOCK). A name the
    // folder's listing (checked just now) gives as a regular file is not
    // asked again before the open; the open file is checked all the same.
    struct stat info {};
    if (!resolved->regular && ::stat(at, &info) == 0 && !S_ISREG(info.st_mode)) {
        LogRefusedFile(path, "it is not a regular file");
        return nullptr;
    }
    const int fd = ::open(at, flags | O_NONBLOCK, 0666);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        LogRefusedFile(path, "it is not a regular file");
        return nullptr;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        (truncate && ::ftruncate(fd, 0) != 0)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

std::optional<std::uint64_t> OpenFileSize(std::FILE* file) {
    struct stat info {};
    if (file == nullptr || ::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool DataFileExists(std::string_view path) {
    auto resolved = ResolveDataPath(path);
    std::error_code ec;
    return resolved && fs::is_regular_file(*resolved, ec);
}

bool DataFolderExists(std::string_view path) {
    auto resolved = ResolveDataPath(path);
    std::error_code ec;
    return resolved && fs::is_directory(*resolved, ec);
}

bool CreateDataFolder(std::string_view path) {
    auto resolved = ResolveOrLog(path);
    if (!resolved) return false;
    std::error_code ec;
    fs::create_directories(*resolved, ec);
    return fs::is_directory(*resolved, ec);
}

bool RemoveDataFile(std::string_view path) {
    auto resolved = ResolveOrLog(path);
    if (!resolved) return false;
    std::error_code ec;
    return fs::is_regular_file(*resolved, ec) && fs::remove(*resolved, ec);
}

std::vector<std::string> ListDataFolder(std::string_view path) {
    std::vector<std::string> names;
    auto resolved = path.empty() ? std::optional<fs::path>(GetDataRoot()) : ResolveOrLog(path);
    if (!resolved) return names;
    std::error_code ec;
    for (fs::directory_iterator it(*resolved, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Name order without regard to case; names that differ only in case
    // keep a fixed order between them.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int order = CompareEntryNames(a.c_str(), b.c_str());
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

bool RenameDataFile(std::string_view from, std::string_view to) {
    auto source = ResolveDataPath(from);
    auto target = ResolveDataPath(to);
    std::error_code ec;
    if (!source || !target || !fs::is_regular_file(*source, ec)) return false;
    fs::rename(*source, *target, ec);
    return !ec;
}

bool RenameDataFileToNewName(std::string_view from, std::string_view to) {
    auto source = ResolveDataPath(from);
    auto target = ResolveDataPath(to);
    std::error_code ec;
    if (!source || !target || !fs::is_regular_file(*source, ec)) return false;
    if (::renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a new link fails as
    // well when the name is taken.
    if (::link(source->c_str(), target->c_str()) != 0) return false;
    if (::unlink(source->c_str()) != 0) {
        ::unlink(target->c_str());
        return false;
    }
    return true;
}

std::optional<fs::file_time_type> GetDataFileTime(std::string_view path) {
    auto resolved = ResolveDataPath(path);
    std::error_code ec;
    if (!resolved || !fs::is_regular_file(*resolved, ec)) return std::nullopt;
    auto time = fs::last_write_time(*resolved, ec);
    if (ec) return std::nullopt;
    return time;
}

}  // namespace platform
