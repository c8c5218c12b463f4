// The sample world's linked folders kept for the next test of the program:
// a test's data folder gets a folder of hard links made for an earlier test
// by one rename, where making it anew costs a link per file (and its
// removal an unlink per file), some 2,600 of each for the pictures alone.
// A folder goes back to the pool only when it is exactly as it was made:
// the same names, each file still the build's own (the same inode). A
// folder a test changed (a file written, removed or added) is removed with
// the test's data folder as before.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/data_folder.h"
#include "support/sample_world_link.h"

namespace test {

namespace {

namespace fs = std::filesystem;

struct PoolEntry {
    std::string name;
    bool folder = false;
    ino_t inode = 0;
    bool operator<(const PoolEntry& other) const { return name < other.name; }
};

// A folder's entries by name (without "." and ".."); false when it cannot
// be read or holds an entry of another kind than file or folder.
bool ListPoolFolder(const fs::path& folder, std::vector<PoolEntry>& entries) {
    entries.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool known = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        PoolEntry item{name, false, entry->d_ino};
        if (entry->d_type == DT_DIR) {
            item.folder = true;
        } else if (entry->d_type != DT_REG) {
            known = false;
            break;
        }
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end());
    return known;
}

class SampleWorldPool {
public:
    ~SampleWorldPool() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    void Place(const fs::path& from, const fs::path& to) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::error_code ec;
        auto idle = idle_.find(from.native());
        if (idle != idle_.end() && !fs::exists(fs::symlink_status(to, ec)) &&
            ::rename(idle->second.c_str(), to.c_str()) == 0) {
            idle_.erase(idle);
        } else {
            LinkSampleWorldFolder(from, to);
        }
        placed_[to.native()] = from.native();
        SetDataFolderRemovalHook(&ReturnFolders);
    }

    void Return(const fs::path& root) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = placed_.begin(); it != placed_.end();) {
            const fs::path placed(it->first);
            if (placed.parent_path() != root) {
                ++it;
                continue;
            }
            const std::string from = it->second;
            it = placed_.erase(it);
            if (idle_.count(from) != 0 || !Unchanged(placed, fs::path(from))) continue;
            const fs::path kept = Dir() / std::to_string(++kept_);
            if (Dir().empty() || ::rename(placed.c_str(), kept.c_str()) != 0) continue;
            idle_[from] = kept.native();
        }
    }

private:
    static void ReturnFolders(const fs::path& root);

    // The pool's own folder beside the tests' data folders (a rename stays
    // on one file system); empty when it cannot be made.
    const fs::path& Dir() {
        if (dir_.empty()) {
            std::random_device device;
            fs::path made = fs::temp_directory_path() /
                            ("vastmere-pool-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
            std::error_code ec;
            if (fs::create_directories(made, ec)) dir_ = std::move(made);
        }
        return dir_;
    }

    // The build's folder as listed once by this program.
    const std::vector<PoolEntry>* Source(const fs::path& folder) {
        auto found = sources_.find(folder.native());
        if (found != sources_.end()) return found->second.first ? &found->second.second : nullptr;
        std::vector<PoolEntry> entries;
        const bool read = ListPoolFolder(folder, entries);
        auto& kept = sources_[folder.native()];
        kept = {read, std::move(entries)};
        return read ? &kept.second : nullptr;
    }

    bool Unchanged(const fs::path& placed, const fs::path& from) {
        const std::vector<PoolEntry>* source = Source(from);
        std::vector<PoolEntry> entries;
        if (source == nullptr || !ListPoolFolder(placed, entries) || entries.size() != source->size()) return false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const PoolEntry& mine = entries[i];
            const PoolEntry& build = (*source)[i];
            if (mine.name != build.name || mine.folder != build.folder) return false;
            if (mine.folder ? !Unchanged(placed / mine.name, from / build.name) : mine.inode != build.inode)
                return false;
        }
        return true;
    }

    std::mutex mutex_;
    fs::path dir_;
    std::size_t kept_ = 0;
    // Source folder -> its idle linked copy in the pool.
    std::map<std::string, std::string> idle_;
    // Placed folder -> its source folder.
    std::map<std::string, std::string> placed_;
    std::map<std::string, std::pair<bool, std::vector<PoolEntry>>> sources_;
};

SampleWorldPool& Pool() {
    static SampleWorldPool pool;
    return pool;
}

void SampleWorldPool::ReturnFolders(const fs::path& root) { Pool().Return(root); }

}  // namespace

void PlaceSampleWorldFolder(const fs::path& from, const fs::path& to) { Pool().Place(from, to); }

}  // namespace test
