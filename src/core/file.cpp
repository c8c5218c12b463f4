/*
 * Wraps one C stream with a measured size, a position and an error flag that stops later reads and
 * writes. Opening resets this state, seeks to the end to learn the size, then returns to the
 * start. Read and Write advance the position only after a complete transfer, and ReadLine is built
 * on one-byte Reads, so it follows the same end and error rules.
 */
#include "core/file.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "core/mod_file.h"
#include "core/read_budget.h"
#include "core/text_helpers.h"

namespace {
// Shared by all CFile objects. The destructor calls it even when no file was opened; reopening an
// object does not.
void (*g_closeHook)() = nullptr;
}  // namespace

void CFile::SetCloseHook(void (*hook)()) { g_closeHook = hook; }

CFile::CFile() = default;

CFile::CFile(const char* path) { Open(path); }

CFile::CFile(const char* path, const char* mode) { OpenWithMode(path, mode); }

CFile::~CFile() {
    Close();
    if (g_closeHook != nullptr) g_closeHook();
}

void CFile::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

bool CFile::Open(const char* path) { return OpenWithMode(path, "rb"); }

bool CFile::OpenWithMode(const char* path, const char* mode) {
    // A stream left open by an earlier failure is closed too.
    Close();
    FormatIntoString(path_, sizeof path_, "%s", path ? path : "");
    position_ = 0;
    size_ = 0;
    // Only the first letter counts, so "r+b" is held to the read budget while "wb" and "ab" are
    // not.
    const bool reading = mode != nullptr && mode[0] == 'r';
    file_ = reading ? OpenBudgetedFile(path_, mode, budget_, "data file")
                    : open_modifiable_file(path_, mode);
    if (file_ == nullptr) {
        error_ = 1;
        return true;
    }
    error_ = 0;
    MeasureSize();
    // The stream now stands at its end, so its position is the length. A length above
    // 2,147,483,647 does not fit size_ and is recorded as an error.
    if (error_ == 0) {
        long end = std::ftell(file_);
        if (end < 0 || end > std::numeric_limits<std::int32_t>::max()) {
            ReportSeekError();
        } else {
            size_ = static_cast<std::int32_t>(end);
        }
    }
    std::fseek(file_, 0, SEEK_SET);
    return false;
}

void CFile::MeasureSize() {
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0) ReportSeekError();
}

void CFile::ReportSeekError() {
    FormatIntoString(errorText_, sizeof errorText_, " Error seeking in file %s!\n", path_);
    error_ = 1;
}

bool CFile::Read(std::size_t count, void* buffer) {
    // This test comes before the error test, so reading an object that never opened a file, whose
    // size is 0, sets the flag too.
    if (position_ >= size_) {
        error_ = 1;
        return false;
    }
    if (error_ != 0 || file_ == nullptr) return false;
    // A request may start inside the file and run past its end: with size 10 and position 8,
    // asking for 4 bytes gets 2, is reported as "end of file" and leaves position_ at 8.
    if (std::fread(buffer, 1, count, file_) != count) {
        const char* reason = std::ferror(file_) ? std::strerror(errno) : "end of file";
        FormatIntoString(errorText_, sizeof errorText_, " Error reading file %s (%s)!\n", path_,
                         reason);
        error_ = 1;
        return false;
    }
    position_ += static_cast<std::int32_t>(count);
    return true;
}

bool CFile::Write(const void* buffer, std::size_t count) {
    if (error_ != 0) return false;
    if (file_ == nullptr || std::fwrite(buffer, 1, count, file_) != count) {
        FormatIntoString(errorText_, sizeof errorText_, " Error writing file %s!\n", path_);
        error_ = 1;
        return false;
    }
    position_ += static_cast<std::int32_t>(count);
    return true;
}

int CFile::ReadLine(char* buffer, std::size_t size) {
    if (size == 0) return 0;
    std::size_t taken = 0;
    for (;;) {
        // Room for the zero is checked before reading, so no byte is lost: size 4 takes three
        // characters, returns 4 and leaves the rest of the line for the next call.
        if (taken + 1 >= size) {
            buffer[taken++] = '\0';
            break;
        }
        char c = 0;
        // A last line "ab" without a line end returns 3 and leaves the error flag set; a further
        // call returns 1 with an empty string.
        if (!Read(1, &c)) {
            buffer[taken++] = '\0';
            break;
        }
        if (c == '\r' || c == '\n') {
            buffer[taken++] = '\0';
            break;
        }
        buffer[taken++] = c;
    }
    return static_cast<int>(taken);
}

long CFile::Tell() {
    if (error_ != 0 || file_ == nullptr) return -1;
    long position = std::ftell(file_);
    if (position < 0) {
        FormatIntoString(errorText_, sizeof errorText_,
                         "Could not return current file position in file %s!\n", path_);
        error_ = 1;
        return -1;
    }
    return position;
}

bool CFile::TakeErrorFlag() {
    bool was = error_ != 0;
    error_ = 0;
    return was;
}

std::unique_ptr<char[]> CFile::CopyName() const {
    std::size_t length = std::strlen(path_);
    if (length == 0) return nullptr;
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), path_, length + 1);
    return copy;
}
