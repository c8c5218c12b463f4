// Helpers for the event-kind tests: records filled with varied values, and
// the byte spans a record's fields take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/event_record.h"
#include "country/event_kind_registry.h"

namespace test {

// Sets every field it visits to a different value; texts get letters and
// their terminating zero.
struct FieldFiller {
    std::uint32_t state;

    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    template <typename T>
    void Fill(T& value) {
        if constexpr (std::is_same_v<T, float>)
            value = static_cast<float>(static_cast<std::int16_t>(Next())) / 8.0f;
        else if constexpr (std::is_same_v<T, char>)
            value = static_cast<char>('a' + Next() % 26);
        else if constexpr (std::is_integral_v<T>)
            value = static_cast<T>(Next());
        else if constexpr (std::is_same_v<T, CKVID>)
            value = CKVID{static_cast<std::uint16_t>(Next()), static_cast<std::int32_t>(Next())};
        else if constexpr (std::is_same_v<T, GameDate>)
            value.Set(static_cast<int>(Next() % 30), static_cast<int>(Next() % 12),
                      1400 + static_cast<int>(Next() % 400));
        else if constexpr (std::is_same_v<T, PeaceOfferProvince>)
            value = {static_cast<std::int32_t>(Next() % 2020),
                     static_cast<std::int32_t>(Next() % 1000)};
    }

    template <typename T>
    void operator()(std::size_t, T& value) {
        Fill(value);
    }
    template <typename T, std::size_t N>
    void operator()(std::size_t, T (&values)[N]) {
        for (T& value : values) Fill(value);
    }
    template <std::size_t N>
    void operator()(std::size_t, char (&text)[N]) {
        for (std::size_t i = 0; i + 1 < N; ++i) Fill(text[i]);
        text[N - 1] = 0;
    }
};

template <typename Data>
constexpr bool kHasFields = requires(Data& data, FieldFiller& filler) {
    Data::Fields(data, filler);
};

template <typename Data>
constexpr bool kIsCounted = requires {
    Data::kEntryWidth;
};

// A record of Kind with its head set and every field and `entries` entries
// filled.
template <typename Kind>
typename Kind::RecordType FilledRecord(std::uint16_t type, std::uint32_t seed,
                                       std::size_t entries = 3) {
    using Data = typename Kind::RecordType;
    Data record;
    record.type = type;
    record.target = CKVID{kIdTypeCountry, 17};
    record.date.Set(3, 4, 1512);
    FieldFiller filler{seed};
    if constexpr (kHasFields<Data>) Data::Fields(record, filler);
    if constexpr (kIsCounted<Data>) {
        record.entries.resize(entries);
        for (auto& entry : record.entries) filler.Fill(entry);
        if constexpr (std::is_same_v<typename Data::EntryType, char>) {
            if (!record.entries.empty()) record.entries.back() = 0;
        }
    }
    return record;
}

// (Made without a unique_ptr<Kind>: one per class is costly to compile.)
template <typename Kind>
std::unique_ptr<CKVEvent> FilledEvent(std::uint16_t type, std::uint32_t seed) {
    return std::unique_ptr<CKVEvent>(new Kind(FilledRecord<Kind>(type, seed)));
}

// The block of an event as it travels.
inline std::vector<std::uint8_t> BlockOf(const CKVEvent& event) {
    std::vector<std::uint8_t> block(event.GetDataSize());
    event.WriteData(block.data());
    return block;
}

// The bytes each visited field takes, and its alignment.
struct FieldSpan {
    std::size_t at;
    std::size_t width;
    std::size_t alignment;
};

struct LayoutRecorder {
    std::vector<FieldSpan> spans;

    template <typename T>
    static constexpr std::size_t AlignmentOf() {
        if constexpr (std::is_same_v<T, CKVID>)
            return 4;
        else if constexpr (std::is_same_v<T, GameDate>)
            return 2;
        else
            return sizeof(T);
    }
    template <typename T>
    void operator()(std::size_t at, T&) {
        spans.push_back({at, event_record::kFieldWidth<T>, AlignmentOf<T>()});
    }
    template <typename T, std::size_t N>
    void operator()(std::size_t at, T (&)[N]) {
        spans.push_back({at, event_record::kFieldWidth<T[N]>, AlignmentOf<T>()});
    }
};

}  // namespace test
