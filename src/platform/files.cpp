#include "platform/files.h"

#include <algorithm>
#include <system_error>

#include "platform/ascii.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

fs::path g_dataRoot;
bool g_dataRootSet = false;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return AsciiLower(static_cast<unsigned char>(x)) == AsciiLower(static_cast<unsigned char>(y));
    });
}

// The entry of `folder` whose name matches `name` without regard to case;
// an exact match wins, else the first match in name order.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (fs::exists(folder / name, ec)) return name;
    std::optional<std::string> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (SameNameIgnoringCase(entry, name) && (!found || entry < *found)) found = entry;
    }
    return found;
}

// Resolves a path the caller is about to use, logging a refusal.
std::optional<fs::path> ResolveOrLog(std::string_view path) {
    auto resolved = ResolveDataPath(path);
    if (!resolved)
        PLATFORM_LOG("Refused data path \"%.*s\": it leaves the data folder.\n",
                static_cast<int>(path.size()), path.data());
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

std::optional<fs::path> ResolveDataPath(std::string_view path) {
    if (path.empty() || IsSeparator(path.front()) ||
        path.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos)
        return std::nullopt;

    fs::path resolved = GetDataRoot();
    bool exists = true;  // whether `resolved` is an existing folder so far
    std::size_t start = 0;
    bool anyComponent = false;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        std::string component(path.substr(start, end - start));
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") return std::nullopt;
        anyComponent = true;
        if (exists) {
            if (auto entry = FindEntry(resolved, component)) {
                resolved /= *entry;
                std::error_code ec;
                exists = fs::is_directory(resolved, ec);
                continue;
            }
            exists = false;
        }
        resolved /= component;
    }
    if (!anyComponent) return std::nullopt;
    return resolved;
}

std::FILE* OpenDataFile(std::string_view path, const char* mode) {
    auto resolved = ResolveOrLog(path);
    if (!resolved) return nullptr;
    std::error_code ec;
    if (fs::is_directory(*resolved, ec)) return nullptr;
    return std::fopen(resolved->c_str(), mode);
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

std::optional<fs::file_time_type> GetDataFileTime(std::string_view path) {
    auto resolved = ResolveDataPath(path);
    std::error_code ec;
    if (!resolved || !fs::is_regular_file(*resolved, ec)) return std::nullopt;
    auto time = fs::last_write_time(*resolved, ec);
    if (ec) return std::nullopt;
    return time;
}

}  // namespace platform
