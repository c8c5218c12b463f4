#include "platform/movie.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log.h"

namespace platform {

namespace {

using OpenMovieFunction = MovieDecoder* (*)(const char* file);

constexpr const char* kMovieModuleName = "vastmere_movie.so";

// The folder of the running program, where the build puts the module.
std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// Loads the decoder module once: from the program's own folder, else from
// where this build wrote it (test programs live in folders of their own).
// Only those two absolute paths are tried, never a search path.
OpenMovieFunction MovieModuleEntry() {
    static std::once_flag once;
    static OpenMovieFunction entry = nullptr;
    std::call_once(once, [] {
        std::vector<std::filesystem::path> places;
        if (const std::filesystem::path folder = ProgramFolder(); !folder.empty())
            places.push_back(folder / kMovieModuleName);
#ifdef VASTMERE_MOVIE_MODULE
        places.emplace_back(VASTMERE_MOVIE_MODULE);
#endif
        std::string problems;
        for (const std::filesystem::path& place : places) {
            if (::access(place.c_str(), R_OK) != 0) continue;
            void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module == nullptr) {
                const char* why = ::dlerror();
                problems += why != nullptr ? why : place.string();
                problems += "; ";
                continue;
            }
            entry = reinterpret_cast<OpenMovieFunction>(::dlsym(module, "vastmere_open_movie"));
            if (entry != nullptr) return;
            problems += place.string() + " has no movie decoder; ";
        }
        PLATFORM_LOG("Movies cannot be played: the movie decoder %s was not loaded (%s).\n",
                     kMovieModuleName, problems.empty() ? "not found" : problems.c_str());
    });
    return entry;
}

}  // namespace

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::filesystem::path& file) {
    const OpenMovieFunction open = MovieModuleEntry();
    if (open == nullptr) return nullptr;
    return std::unique_ptr<MovieDecoder>(open(file.c_str()));
}

}  // namespace platform
