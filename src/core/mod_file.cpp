#include "core/mod_file.h"
#include "core/log_scope.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/log.h"

namespace {

std::string g_modDir;
bool g_debug = false;
std::FILE* g_log = nullptr;

bool g_openingLog = false;
// Whether standard error has heard that the log cannot be opened.
bool g_toldLogFailed = false;

// A mod name names one folder under mods\; anything that could point
// elsewhere is refused.
bool IsValidModName(const char* name) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

}  // namespace

void set_mod_dir(const char* name) {
    if (name == nullptr || *name == '\0') {
        g_modDir.clear();
    } else if (!IsValidModName(name)) {
        g_modDir.clear();
        MOD_LOG("Refused mod name \"%s\": a mod is one folder under mods.\n", name);
    } else {
        g_modDir = std::string("mods\\") + name;
    }
    mod_debug_log("set_mod_dir to \"%s\"\n", g_modDir.c_str());
}

const char* get_mod_dir() { return g_modDir.empty() ? nullptr : g_modDir.c_str(); }

std::FILE* open_file_logged(const char* kind, const char* mode, const char* path) {
    std::FILE* file = platform::OpenDataFile(path, mode);
    if (file != nullptr) {
        mod_debug_log("Opened %s file \"%s\" with mode \"%s\".\n", kind, path, mode);
    } else if (std::strcmp(kind, "moddir") == 0) {
        mod_debug_log("Checked for %s file \"%s\". Not found, searching for vanilla file.\n", kind,
                      path);
    } else {
        mod_debug_log("Checked for %s file \"%s\". Not found.\n", kind, path);
    }
    return file;
}

std::FILE* open_modifiable_file(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) return nullptr;
    if (!g_modDir.empty()) {
        // Writing modes too: a file goes into the mod whenever the folders
        // of its path exist there, and into the base tree otherwise.
        std::string modPath = g_modDir + "\\" + path;
        if (std::FILE* file = open_file_logged("moddir", mode, modPath.c_str())) return file;
    }
    return open_file_logged("vanilla", mode, path);
}

namespace {

// MOD_LOG writes an entry in two calls, this prefix first.
constexpr const char* kEntryPrefix = "%s:%d ";

struct LogScope {
    int depth = 0;
    std::string name;
    int entries = 0;
    // The entry under way is past the cap: its message goes too.
    bool dropping = false;
};

LogScope g_logScope;

// True when the call is an entry's part that the open scope leaves out.
bool LeftOut(const char* format) {
    if (g_logScope.depth == 0) return false;
    if (format != nullptr && std::strcmp(format, kEntryPrefix) == 0)
        g_logScope.dropping = ++g_logScope.entries > kLoggedLinesAFile;
    return g_logScope.dropping;
}

}  // namespace

void OpenLogScope(const char* name) {
    if (g_logScope.depth++ > 0) return;
    g_logScope.name = name != nullptr ? name : "";
    g_logScope.entries = 0;
    g_logScope.dropping = false;
}

void CloseLogScope() {
    if (g_logScope.depth == 0 || --g_logScope.depth > 0) return;
    g_logScope.dropping = false;
    if (g_logScope.entries > kLoggedLinesAFile)
        MOD_LOG("%s: %d more lines about it were not logged; the first %d are above\n", g_logScope.name.c_str(),
                g_logScope.entries - kLoggedLinesAFile, kLoggedLinesAFile);
}

void mod_debug_log(const char* format, ...) {
    if (!g_debug || g_openingLog) return;
    if (LeftOut(format)) return;
    if (g_log == nullptr) {
        const char* logPath = "logs\\moddebug.txt";
        std::string modLogPath;
        if (!g_modDir.empty()) {
            modLogPath = g_modDir + "\\logs\\moddebug.txt";
            logPath = modLogPath.c_str();
        }
        g_openingLog = true;
        g_log = platform::OpenDataFile(logPath, "w");
        g_openingLog = false;
        if (g_log == nullptr) {
            // Dropped; the next message tries again. Said once, since
            // nobody would learn of it otherwise.
            if (!g_toldLogFailed)
                std::fprintf(stderr, "The mod debug log %s cannot be opened; its messages are lost.\n",
                             logPath);
            g_toldLogFailed = true;
            return;
        }
        std::fprintf(g_log, "%s:%d: initialized modifiable file debug log\n",
                     strip_directory(__FILE__), __LINE__);
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(g_log, format, args);
    va_end(args);
    std::fflush(g_log);
}

void ConnectPlatformLog() {
    platform::SetLogSink([](const char* file, int line, const char* text) {
        mod_debug_log("%s:%d ", file, line);
        mod_debug_log("%s", text);
    });
}

void set_mod_debug(bool on) { g_debug = on; }
bool get_mod_debug() { return g_debug; }

const char* strip_directory(const char* path) {
    if (path == nullptr) return "";
    const char* last = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') last = p + 1;
    return last;
}

void ResetModFileState() {
    if (g_log != nullptr) std::fclose(g_log);
    g_log = nullptr;
    g_debug = false;
    g_modDir.clear();
    g_toldLogFailed = false;
    g_logScope = LogScope{};
}
