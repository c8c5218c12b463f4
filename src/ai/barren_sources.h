#pragma once
// The sources that had nothing to give in one serve of the king's barrack or
// port requests.
#include <cstddef>
#include <cstdint>
#include <vector>

class CAIAgent;

// The sources of one barrack or port serve that had no province to give
// (the king and its holders, each once). A serve asks after every holder
// below each request, so the set answers without walking its members: an
// open-addressed table of the sources, its slots valid while they carry the
// set's stamp (a new stamp empties it at once).
class BarrenSources {
public:
    bool Has(const CAIAgent* source) const {
        if (slots_.empty()) return false;
        for (std::size_t i = SlotOf(source);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].stamp != stamp_) return false;
            if (slots_[i].source == source) return true;
        }
    }
    void Add(const CAIAgent* source) {
        if (Has(source)) return;
        // At most half the slots in use, so that every probe meets a free one.
        if (2 * (count_ + 1) > slots_.size()) Grow();
        Put(source);
        ++count_;
    }
    void Clear() {
        count_ = 0;
        if (++stamp_ == 0) {
            for (Slot& slot : slots_) slot.stamp = 0;
            stamp_ = 1;
        }
    }
    // The holders among them (the king is one of them when it is there).
    std::int32_t Count() const { return static_cast<std::int32_t>(count_) - 1; }

private:
    struct Slot {
        const CAIAgent* source = nullptr;
        std::uint32_t stamp = 0;
    };
    std::size_t SlotOf(const CAIAgent* source) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(source));
        return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 32) & (slots_.size() - 1);
    }
    void Put(const CAIAgent* source) {
        std::size_t i = SlotOf(source);
        while (slots_[i].stamp == stamp_) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = {source, stamp_};
    }
    void Grow() {
        std::vector<const CAIAgent*> kept;
        kept.reserve(count_);
        for (const Slot& slot : slots_)
            if (slot.stamp == stamp_) kept.push_back(slot.source);
        slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), Slot{});
        stamp_ = 1;
        for (const CAIAgent* source : kept) Put(source);
    }

    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 1;
    std::size_t count_ = 0;
};
