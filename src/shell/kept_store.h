// The store behind the test programs' kept pictures, fonts' glyphs and
// run-length strips (keep_decoded_pictures in shell/kept_pictures.h):
// entries under a hash of what they were made from, at most MaxBytes of
// them (past it the store starts again). The caller holds `mutex` around
// every use and compares the whole source itself, so that a hash shared by
// two sources never hands one's result to the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

template <typename Entry, std::size_t MaxBytes>
struct KeptStore {
    std::mutex mutex;
    std::unordered_multimap<std::size_t, Entry> entries;
    std::size_t bytes = 0;

    // The first entry of the key that `matches` accepts, or null.
    template <typename Match>
    const Entry* Find(std::size_t key, Match&& matches) const {
        auto [first, last] = entries.equal_range(key);
        for (auto it = first; it != last; ++it)
            if (matches(it->second)) return &it->second;
        return nullptr;
    }
    // Keeps the entry, counted as entryBytes.
    void Add(std::size_t key, Entry entry, std::size_t entryBytes) {
        if (bytes + entryBytes > MaxBytes) Clear();
        bytes += entryBytes;
        entries.emplace(key, std::move(entry));
    }
    void Clear() {
        entries.clear();
        bytes = 0;
    }
};

// The hash of a run of bytes.
inline std::size_t KeptBytesKey(const std::uint8_t* data, std::size_t size) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));
}
