// The byte form of event data records.
//
// A record is the 16-byte head followed by the kind's fields at fixed
// offsets, little-endian, naturally aligned; bytes no field names travel as
// zero. Each record lists its fields once, with their offsets, in a static
// Fields(record, visitor) function; writing, reading and the layout checks
// all walk that one list:
//
//   struct CKVMoneyEventData : CKVEventRecord<CKVMoneyEventData, 24> {
//       float amount = 0;
//       std::int32_t ledgerCategory = 0;
//       template <typename Self, typename Visitor>
//       static void Fields(Self& self, Visitor& visit) {
//           visit(16, self.amount);
//           visit(20, self.ledgerCategory);
//       }
//   };
//
// Field types: u8, i8, u16, i16, i32, u32, float, CKVID (8 bytes), GameDate
// (4 bytes), and fixed arrays of them; char arrays hold zero-terminated
// texts.
//
// A record with a count and entries after its fixed fields (chat, paths,
// option lists, peace offers, new countries, battles) derives from
// CKVCountedRecord, which sizes, writes and reads them.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/byte_order.h"
#include "core/event.h"
#include "core/event_catalogue.h"
#include "core/game_date.h"
#include "core/kvid.h"

namespace event_record {

// Bytes a field takes in the block.
template <typename T>
struct FieldWidth {
    static_assert(std::is_arithmetic_v<T>, "an event field is a number, an identity or a date");
    static constexpr std::size_t value = sizeof(T);
};
template <>
struct FieldWidth<CKVID> {
    static constexpr std::size_t value = CKVID::kRecordSize;
};
template <>
struct FieldWidth<GameDate> {
    static constexpr std::size_t value = GameDate::kRecordSize;
};
template <typename T, std::size_t N>
struct FieldWidth<T[N]> {
    static constexpr std::size_t value = N * FieldWidth<T>::value;
};

template <typename T>
inline constexpr std::size_t kFieldWidth = FieldWidth<T>::value;

inline void WriteScalar(std::uint8_t* out, std::uint8_t v) { out[0] = v; }
inline void WriteScalar(std::uint8_t* out, std::int8_t v) { out[0] = static_cast<std::uint8_t>(v); }
inline void WriteScalar(std::uint8_t* out, char v) { out[0] = static_cast<std::uint8_t>(v); }
inline void WriteScalar(std::uint8_t* out, std::uint16_t v) { WriteU16LE(out, v); }
inline void WriteScalar(std::uint8_t* out, std::int16_t v) { WriteI16LE(out, v); }
inline void WriteScalar(std::uint8_t* out, std::uint32_t v) { WriteU32LE(out, v); }
inline void WriteScalar(std::uint8_t* out, std::int32_t v) { WriteI32LE(out, v); }
inline void WriteScalar(std::uint8_t* out, float v) {
    WriteU32LE(out, std::bit_cast<std::uint32_t>(v));
}
inline void WriteScalar(std::uint8_t* out, const CKVID& v) { v.WriteTo(out); }
inline void WriteScalar(std::uint8_t* out, const GameDate& v) { v.WriteTo(out); }

inline void ReadScalar(const std::uint8_t* in, std::uint8_t& v) { v = in[0]; }
inline void ReadScalar(const std::uint8_t* in, std::int8_t& v) {
    v = static_cast<std::int8_t>(in[0]);
}
inline void ReadScalar(const std::uint8_t* in, char& v) { v = static_cast<char>(in[0]); }
inline void ReadScalar(const std::uint8_t* in, std::uint16_t& v) { v = ReadU16LE(in); }
inline void ReadScalar(const std::uint8_t* in, std::int16_t& v) { v = ReadI16LE(in); }
inline void ReadScalar(const std::uint8_t* in, std::uint32_t& v) { v = ReadU32LE(in); }
inline void ReadScalar(const std::uint8_t* in, std::int32_t& v) { v = ReadI32LE(in); }
inline void ReadScalar(const std::uint8_t* in, float& v) {
    v = std::bit_cast<float>(ReadU32LE(in));
}
inline void ReadScalar(const std::uint8_t* in, CKVID& v) { v = CKVID::ReadFrom(in); }
inline void ReadScalar(const std::uint8_t* in, GameDate& v) { v = GameDate::ReadFrom(in); }

// Writes each field at its offset from `out`.
struct Writer {
    std::uint8_t* out;

    template <typename T>
    void operator()(std::size_t at, const T& value) {
        WriteScalar(out + at, value);
    }
    template <typename T, std::size_t N>
    void operator()(std::size_t at, const T (&values)[N]) {
        for (std::size_t i = 0; i < N; ++i) (*this)(at + i * kFieldWidth<T>, values[i]);
    }
    // A text travels terminated: one that fills its array is cut by its
    // last character.
    template <std::size_t N>
    void operator()(std::size_t at, const char (&text)[N]) {
        std::memcpy(out + at, text, N);
        if (std::memchr(text, 0, N) == nullptr) out[at + N - 1] = 0;
    }
};

// Reads each field that lies wholly inside the first `size` bytes; fields
// beyond keep their value. A text array inside the block without its
// terminating zero makes the block bad.
struct Reader {
    const std::uint8_t* in;
    std::size_t size;
    bool ok = true;

    template <typename T>
    void operator()(std::size_t at, T& value) {
        if (at + kFieldWidth<T> <= size) ReadScalar(in + at, value);
    }
    template <typename T, std::size_t N>
    void operator()(std::size_t at, T (&values)[N]) {
        for (std::size_t i = 0; i < N; ++i) (*this)(at + i * kFieldWidth<T>, values[i]);
    }
    template <std::size_t N>
    void operator()(std::size_t at, char (&text)[N]) {
        if (at >= size) return;
        const std::size_t inside = std::min(N, size - at);
        std::memcpy(text, in + at, inside);
        if (inside == N && std::memchr(text, 0, N) == nullptr) {
            ok = false;
            text[N - 1] = 0;
        }
    }
};

}  // namespace event_record

// The base of a record of `Size` bytes whose fields Record::Fields lists.
template <typename Record, std::size_t Size>
struct CKVEventRecord : CKVEventData {
    static_assert(Size >= CKVEventData::kSize && Size % 2 == 0);
    static constexpr std::size_t kSize = Size;

    // Writes the record's Size bytes: the head, the fields, zeros between.
    void WriteTo(std::uint8_t* out) const {
        CKVEventData::WriteTo(out);
        std::fill(out + CKVEventData::kSize, out + kSize, std::uint8_t{0});
        event_record::Writer writer{out};
        Record::Fields(static_cast<const Record&>(*this), writer);
    }
    // Reads a record from Size bytes.
    static Record ReadFrom(const std::uint8_t* in) {
        Record record;
        record.ReadBlock(in, kSize);
        return record;
    }
    // Reads the head and the fields that lie within a block of `size`
    // bytes (at least the head); false when a text in it is unterminated.
    bool ReadBlock(const std::uint8_t* in, std::size_t size) {
        static_cast<CKVEventData&>(*this) = CKVEventData::ReadFrom(in);
        event_record::Reader reader{in, size};
        Record::Fields(static_cast<Record&>(*this), reader);
        return reader.ok;
    }
};

// The base of a record whose fixed part, `Size` bytes, is followed by
// entries: a u16 count at CountAt and the entries from EntriesAt. The block
// is Size + 2 + the entries' bytes long; the bytes after the last entry are
// spare. A record never carries more entries than MaxEntries (0: as many as
// a packet holds).
template <typename Record, std::size_t Size, std::size_t CountAt, std::size_t EntriesAt,
          typename Entry, std::size_t MaxEntries = 0>
struct CKVCountedRecord : CKVEventRecord<Record, Size> {
    using Base = CKVEventRecord<Record, Size>;
    using EntryType = Entry;
    static constexpr std::size_t kCountOffset = CountAt;
    static constexpr std::size_t kEntriesOffset = EntriesAt;
    static constexpr std::size_t kEntryWidth = event_record::kFieldWidth<Entry>;
    static constexpr std::size_t kMaxEntries =
        MaxEntries != 0 ? MaxEntries : (kMaxEventDataSize - Size - 2) / kEntryWidth;
    static_assert(CountAt + 2 <= Size && EntriesAt + 2 <= Size + 2);

    std::vector<Entry> entries;

    std::size_t EntryCount() const { return std::min(entries.size(), kMaxEntries); }
    std::size_t DataSize() const { return Size + 2 + kEntryWidth * EntryCount(); }

    void WriteTo(std::uint8_t* out) const {
        Base::WriteTo(out);
        const std::size_t count = EntryCount();
        std::fill(out + Size, out + DataSize(), std::uint8_t{0});
        WriteU16LE(out + CountAt, static_cast<std::uint16_t>(count));
        event_record::Writer writer{out};
        for (std::size_t i = 0; i < count; ++i) writer(EntriesAt + i * kEntryWidth, entries[i]);
    }

    // Reads the fixed part and as many of the counted entries as lie within
    // the block.
    bool ReadBlock(const std::uint8_t* in, std::size_t size) {
        const bool ok = Base::ReadBlock(in, size);
        entries.clear();
        if (CountAt + 2 > size || EntriesAt > size) return ok;
        const std::size_t count =
            std::min<std::size_t>(ReadU16LE(in + CountAt), (size - EntriesAt) / kEntryWidth);
        entries.resize(count);
        event_record::Reader reader{in, size};
        for (std::size_t i = 0; i < count; ++i) reader(EntriesAt + i * kEntryWidth, entries[i]);
        return ok && reader.ok;
    }
};

// A record of one field at +16 (20 bytes), the many kinds that carry one
// number; Tag only tells the kinds apart.
template <typename Tag, typename Value>
struct CKVOneValueData : CKVEventRecord<CKVOneValueData<Tag, Value>, 20> {
    Value value{};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.value);
    }
};

// The size a record reports: its entries included for the counted kinds.
template <typename Data>
std::size_t RecordDataSize(const Data& record) {
    if constexpr (requires { record.DataSize(); })
        return record.DataSize();
    else
        return Data::kSize;
}

// Copies a text into a record's text array, cut to its first N - 1
// characters, terminated, the rest of the array zero.
template <std::size_t N>
void CopyEventText(char (&field)[N], std::string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

// ---- Kinds whose constructor fixes their type or target ---------------------

// A kind of one type, addressed to the target given.
template <typename Data, std::uint16_t Type>
class CKVTypedEvent : public CKVEventTemplate<Data> {
public:
    explicit CKVTypedEvent(const CKVID& target) : CKVEventTemplate<Data>(Type, target) {}
    explicit CKVTypedEvent(const Data& record) : CKVEventTemplate<Data>(record) {}
};

// A kind of one type, always addressed to one identity (a server, the
// global identity).
template <typename Data, std::uint16_t Type, CKVID Target>
class CKVAddressedEvent : public CKVEventTemplate<Data> {
public:
    CKVAddressedEvent() : CKVEventTemplate<Data>(Type, Target) {}
    explicit CKVAddressedEvent(const Data& record) : CKVEventTemplate<Data>(record) {}
};

// A kind of the lobby and the game's settings: the type given, always to
// the global identity.
template <typename Data>
class CKVGlobalEvent : public CKVEventTemplate<Data> {
public:
    explicit CKVGlobalEvent(std::uint16_t type) : CKVEventTemplate<Data>(type, kGlobalID) {}
    explicit CKVGlobalEvent(const Data& record) : CKVEventTemplate<Data>(record) {}
};

// ---- Events rebuilt from received blocks ----------------------------------

// What an event rebuilt from a received block keeps besides its class's
// record: the block exactly as it arrived. Some ids arrive in the layout of
// another kind than the class built for them (a combat-unit block held by a
// combat event, a dated game start held by a bare event); their handlers
// read the sender's layout from these bytes (ReadEventAs).
class CKVReceivedBlock {
public:
    CKVReceivedBlock(const std::uint8_t* block, std::size_t size) : bytes_(block, block + size) {}
    virtual ~CKVReceivedBlock() = default;

    std::span<const std::uint8_t> GetReceivedBytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The event of class Kind that a received block becomes.
template <typename Kind>
class CKVReceived final : public Kind, public CKVReceivedBlock {
public:
    CKVReceived(const typename Kind::RecordType& record, const std::uint8_t* block,
                std::size_t size)
        : Kind(record), CKVReceivedBlock(block, size) {}

    const CKVReceivedBlock* GetReceivedBlock() const override { return this; }
};

// Builds the event of class Kind from a received block of `size` bytes (at
// least the head): the record is read from the block and the block kept.
// Null when the block's contents are bad (an unterminated text, a count
// beyond the block).
template <typename Kind>
CKVEvent* BuildReceivedEvent(const std::uint8_t* block, std::uint16_t size) {
    typename Kind::RecordType record;
    if (!record.ReadBlock(block, size)) return nullptr;
    CKVEvent* event = new CKVReceived<Kind>(record, block, size);
    event->SetFlags(false, true);
    return event;
}

// Reads an event's block in the layout of record Data: the bytes received
// for a rebuilt event, else the event's own block. Fields beyond the block
// keep their defaults. True when the block holds the whole record and its
// texts are terminated.
// The event's own block is written into a buffer on the stack when it fits
// (every kind's but a few with long lists), not into memory of its own.
template <typename Data>
bool ReadEventAs(const CKVEvent& event, Data& out) {
    std::span<const std::uint8_t> bytes;
    std::array<std::uint8_t, 512> local;
    std::vector<std::uint8_t> own;
    if (const CKVReceivedBlock* received = event.GetReceivedBlock()) {
        bytes = received->GetReceivedBytes();
    } else {
        const std::size_t size = event.GetDataSize();
        std::uint8_t* block = local.data();
        if (size > local.size()) {
            own.resize(size);
            block = own.data();
        } else {
            // Zeros where a kind's writer leaves bytes unwritten, as in a
            // block of its own.
            std::memset(block, 0, size);
        }
        event.WriteData(block);
        bytes = std::span<const std::uint8_t>(block, size);
    }
    out = Data{};
    if (bytes.size() < CKVEventData::kSize) return false;
    const bool ok = out.ReadBlock(bytes.data(), bytes.size());
    return ok && bytes.size() >= Data::kSize;
}
