// Save compression: the host compresses a save game with bzip2 before it
// sends it to the clients, and each client decompresses what it received.
// A save is named without its extension; its text is "<name>.kvs" and its
// compressed copy "<name>.bz2", both data paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/read_budget.h"

class CBzip {
public:
    // A name with its extension must fit a path of 259 characters.
    static constexpr std::size_t kPathSize = 260;
    static constexpr int kDefaultLevel = 9;

    CBzip() = default;
    ~CBzip();
    CBzip(const CBzip&) = delete;
    CBzip& operator=(const CBzip&) = delete;

    // True when the library is ready (bzip2 is linked with the program).
    bool Load();
    bool IsLoaded() const { return loaded_ != 0; }

    // The compression level, 1 to 9 (block size in 100 KB units).
    void SetLevel(std::int32_t level);
    std::int32_t GetLevel() const { return level_; }

    // Compresses <name>.kvs into <name>.bz2; at once true when the .bz2 is
    // not older than the .kvs. The .bz2 is replaced only by a complete
    // stream: on failure an older .bz2 stays as it was and false is
    // returned.
    bool Compress(const char* name);
    // Decompresses <name>.bz2 into <name>.kvs and deletes the .bz2. The
    // .kvs is replaced only when the whole stream decompressed and was
    // written; on failure both files stay as they were and false is
    // returned. A stream that unpacks to more than the output budget is
    // such a failure, stopped as soon as it passes it.
    bool Decompress(const char* name);
    // The most Decompress writes; a save's size unless set lower.
    void SetOutputBudget(std::uint64_t bytes) { outputBudget_ = bytes; }

    // The memory the decompressor asked for, kept for the next stream that
    // asks for as much while the CBzip lives.
    class BlockCache {
    public:
        BlockCache() = default;
        ~BlockCache();
        BlockCache(const BlockCache&) = delete;
        BlockCache& operator=(const BlockCache&) = delete;
        void* Take(std::size_t bytes);
        void Give(void* block);

    private:
        static constexpr std::size_t kKeptBlocks = 4;
        std::vector<std::pair<std::size_t, void*>> free_;
        std::vector<std::pair<void*, std::size_t>> live_;
    };

private:
    BlockCache cache_;
    std::int32_t loaded_ = 0;
    std::int32_t level_ = kDefaultLevel;
    std::uint64_t outputBudget_ = kSaveFileBudget;
};

// True when both data files exist and the first one was modified at the
// same time as the second one or later.
bool IsFileNotOlder(const char* first, const char* second);
