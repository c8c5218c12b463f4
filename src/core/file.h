// A binary data file opened through the mod folder, with a known size, a
// read position and a sticky error flag: a loader reads a whole record
// sequence and checks TakeErrorFlag once at the end, since every read or
// write after a failure does nothing. Failures are only recorded in the
// object's error text; nothing is shown, and only a file refused for its
// size is logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/read_budget.h"

class CFile {
public:
    static constexpr std::size_t kPathSize = 1024;
    static constexpr std::size_t kErrorTextSize = 200;

    // A closed file (error flag clear); Open it later.
    CFile();
    // Open(path).
    explicit CFile(const char* path);
    // As Open, but with the given open mode (for example "wb" for writing).
    CFile(const char* path, const char* mode);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens a data path for reading ("rb"), closing what was open. Returns
    // TRUE WHEN IT FAILED (then the size is 0 and the error flag set); on
    // success the error flag is clear, the size measured and the position 0.
    bool Open(const char* path);
    bool OpenWithMode(const char* path, const char* mode);
    // The largest file Open reads: a larger one is refused with a log
    // entry, as if it were missing. A save's size unless set lower.
    void SetReadBudget(std::uint64_t bytes) { budget_ = bytes; }

    // Reads exactly `count` bytes. Reading at or past the end sets the
    // error flag without a message; a short read records " Error reading
    // file %s (%s)!\n". False on any failure, and while the flag is set.
    bool Read(std::size_t count, void* buffer);
    // Writes `count` bytes; a short write records " Error writing file %s!\n".
    bool Write(const void* buffer, std::size_t count);
    // Reads one line byte by byte into a buffer of `size` bytes, up to a CR
    // or LF (which becomes the terminating zero), a failed read, or a full
    // buffer; returns the bytes taken including the terminator. A CR LF
    // pair therefore gives the line, then an empty line.
    int ReadLine(char* buffer, std::size_t size);
    // The stream's position; -1 when the error flag is set or the position
    // cannot be read.
    long Tell();
    // Measures the size: seeks to the end (" Error seeking in file %s!\n"
    // on failure).
    void MeasureSize();
    // True when the error flag was set; clears it.
    bool TakeErrorFlag();
    // A copy of the path; null when the path is empty.
    std::unique_ptr<char[]> CopyName() const;

    std::int32_t GetSize() const { return size_; }
    std::int32_t GetPosition() const { return position_; }
    const char* GetPath() const { return path_; }
    const char* GetErrorText() const { return errorText_; }
    bool IsOpen() const { return file_ != nullptr; }

    // What closing a file also does: the shell installs a step that handles
    // one pending window message, so that the window stays responsive
    // while many files are loaded. Null: nothing.
    static void SetCloseHook(void (*hook)());

private:
    void Close();
    void ReportSeekError();

    std::int32_t position_ = 0;
    char path_[kPathSize] = {};
    std::FILE* file_ = nullptr;
    char errorText_[kErrorTextSize] = {};
    std::int32_t size_ = 0;
    std::uint8_t error_ = 0;
    std::uint64_t budget_ = kSaveFileBudget;
};
