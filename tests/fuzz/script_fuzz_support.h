// What the script format's fuzz targets share: a data folder of their own,
// the keyword lookup, a silent error box, and the input as a file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/keyword_text.h"
#include "platform/dialog.h"
#include "fuzz_folder.h"
#include "platform/files.h"

namespace fuzz {

// Answers every box with Ignore; with VASTMERE_FUZZ_BOXES set in the
// environment it prints the boxes' texts first (to see what a seed reaches).
class QuietDialog : public platform::Dialog {
public:
    platform::DialogAnswer Show(std::string_view, std::string_view text,
                                platform::DialogButtons) override {
        static const bool shown = std::getenv("VASTMERE_FUZZ_BOXES") != nullptr;
        if (shown) std::fprintf(stderr, "box: %.*s\n", static_cast<int>(text.size()), text.data());
        return platform::DialogAnswer::Ignore;
    }
};

// Makes the folder (once per process) the data root and builds the keyword
// lookup; returns the folder.
inline std::filesystem::path PrepareScriptFolder(const std::string& name) {
    static QuietDialog dialog;
    platform::SetDialog(&dialog);
    auto dir = OwnDataFolder(name);
    BuildKeywordLookup();
    return dir;
}

// Writes the input as input.txt in the folder.
inline void WriteInput(const std::filesystem::path& root, const std::uint8_t* data,
                       std::size_t size) {
    // Plain system calls: a stream's buffer is fresh memory under the
    // sanitizer for every input, and costs more than the write.
    static const std::string path = (root / "input.txt").string();
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;
    for (std::size_t done = 0; done < size;) {
        const ::ssize_t written = ::write(out, data + done, size - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    ::close(out);
}

}  // namespace fuzz
