/*
 * Replaces, deletes and writes data files through the platform layer. The whole-file writer
 * chooses its target, lets the caller's function fill a temporary file beside it, and renames that
 * into place only after a clean flush and close, so a failed write leaves the earlier target as it
 * was.
 */
#include "core/data_file_replace.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/mod_file.h"
#include "platform/files.h"

bool ReplaceDataFile(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return false;
    return platform::RenameDataFile(from, to);
}

bool DeleteDataFile(const char* path) { return path != nullptr && platform::RemoveDataFile(path); }

bool CreateFolderOfDataFile(const char* path) {
    if (path == nullptr) return false;
    const std::string_view text(path);
    const std::size_t slash = text.find_last_of("/\\");
    // No folder needs making for a bare name or one directly under the root; "save/a.kvs" asks for
    // "save".
    if (slash == std::string_view::npos || slash == 0) return true;
    return platform::CreateDataFolder(text.substr(0, slash));
}

namespace {

// The folder part of a data path ("" for none).
std::string_view FolderOfDataPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

}  // namespace

bool WriteDataFileWhole(const char* path, bool throughMod, const std::function<bool(std::FILE*)>& write,
                        std::string* why) {
    if (path == nullptr || path[0] == '\0') return false;
    std::string target = path;
    if (const char* mod = throughMod ? get_mod_dir() : nullptr) {
        std::string inMod = std::string(mod) + "\\" + path;
        // The mod's copy is chosen only where the mod already has that folder; otherwise the plain
        // path stands and no folder is made.
        if (platform::DataFolderExists(FolderOfDataPath(inMod))) target = std::move(inMod);
    }
    const std::string temporary = target + ".tmp";
    // Takes the error as a value, fixed before the removal below can change errno.
    const auto fail = [&](const char* what, int error) {
        if (why != nullptr) *why = std::string(what) + (error != 0 ? std::string(": ") + std::strerror(error) : "");
        platform::RemoveDataFile(temporary);
        return false;
    };
    errno = 0;
    std::FILE* file = platform::OpenDataFile(temporary, "wb");
    if (file == nullptr) return fail("the temporary file cannot be made", errno);
    errno = 0;
    bool written = write(file);
    if (std::fflush(file) != 0 || std::ferror(file) != 0) written = false;
    // Kept before fclose, which may overwrite errno; its own error is used only when this one is
    // 0.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) return fail("it cannot be written whole", writeError != 0 ? writeError : errno);
    errno = 0;
    if (!platform::RenameDataFile(temporary, target)) return fail("it cannot be put in place", errno);
    return true;
}
