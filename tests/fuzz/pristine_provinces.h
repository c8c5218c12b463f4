// Resetting a fuzz target's provinces without making all 2,024 again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "military/unit.h"
#include "world/Province.h"
#include "world/construction.h"

namespace fuzz {

// Which pages of one block of memory were written since it was last armed:
// arming makes every page wholly inside the block read-only (but those kept
// writable, which always count as written), and the first
// write to one faults; the handler marks the page and makes it writable
// again, and the write goes on. A fault anywhere else goes to the handler
// that stood before (the sanitizer's), which reports it as ever. Reading
// all 2,024 provinces after every input to find the few it changed cost
// more than the input itself.
struct WriteWatchState {
    std::uintptr_t page = 0, first = 0, last = 0;
    std::size_t count = 0;
    volatile unsigned char* marks = nullptr;
    // Pages never protected: every input writes them anyway.
    unsigned char* kept = nullptr;
    struct sigaction before = {};
};

class WriteWatch {
public:
    // Watches the block for the rest of the process (one block at a time).
    static void Watch(const void* begin, std::size_t size) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const auto from = reinterpret_cast<std::uintptr_t>(begin);
        state_.page = page;
        state_.first = (from + page - 1) / page * page;
        state_.last = (from + size) / page * page;
        if (state_.last <= state_.first) return;
        state_.count = (state_.last - state_.first) / page;
        // Nothing is protected yet: every page may have been written.
        state_.marks = new volatile unsigned char[state_.count];
        state_.kept = new unsigned char[state_.count];
        for (std::size_t i = 0; i < state_.count; ++i) {
            state_.marks[i] = 1;
            state_.kept[i] = 0;
        }
        struct sigaction action = {};
        action.sa_sigaction = &OnFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGSEGV, &action, &state_.before) != 0) state_.count = 0;
    }
    static bool Watching() { return state_.count != 0; }
    // Leaves the pages of [at, at + size) writable from now on: each counts
    // as written after every input (for a block that every input writes,
    // whose faults would cost more than comparing its bytes).
    static void KeepWritable(const void* at, std::size_t size) {
        if (!Watching()) return;
        const auto from = reinterpret_cast<std::uintptr_t>(at);
        for (std::size_t page = 0; page < state_.count; ++page) {
            const std::uintptr_t begin = state_.first + page * state_.page;
            if (begin + state_.page <= from || begin >= from + size || state_.kept[page] != 0) continue;
            if (state_.marks[page] == 0 &&
                mprotect(reinterpret_cast<void*>(begin), state_.page, PROT_READ | PROT_WRITE) != 0)
                continue;
            state_.kept[page] = 1;
            state_.marks[page] = 1;
        }
    }
    // Forgets the marks and protects again every page written since the
    // last Arm (the others still are), but the kept ones. Protecting the
    // whole block each time cost more than the few pages an input writes.
    static void Arm() {
        if (!Watching()) return;
        std::size_t page = 0;
        while (page < state_.count) {
            if (state_.marks[page] == 0 || state_.kept[page] != 0) {
                ++page;
                continue;
            }
            std::size_t end = page;
            while (end < state_.count && state_.marks[end] != 0 && state_.kept[end] == 0) ++end;
            for (std::size_t i = page; i < end; ++i) state_.marks[i] = 0;
            if (mprotect(reinterpret_cast<void*>(state_.first + page * state_.page), (end - page) * state_.page,
                         PROT_READ) != 0)
                for (std::size_t i = page; i < end; ++i) state_.marks[i] = 1;
            page = end;
        }
    }
    // Whether any byte of [at, at + size) may have been written since Arm:
    // bytes outside the watched pages always may.
    __attribute__((no_sanitize("coverage"))) static bool MayHaveChanged(const void* at, std::size_t size) {
        if (!Watching()) return true;
        const auto from = reinterpret_cast<std::uintptr_t>(at);
        const std::uintptr_t to = from + size;
        if (from < state_.first || to > state_.last) return true;
        for (std::uintptr_t page = (from - state_.first) / state_.page;
             page * state_.page + state_.first < to; ++page)
            if (state_.marks[page] != 0) return true;
        return false;
    }

private:
    static void OnFault(int signal, siginfo_t* info, void* context) {
        const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
        if (info->si_code == SEGV_ACCERR && at >= state_.first && at < state_.last) {
            const std::size_t page = (at - state_.first) / state_.page;
            state_.marks[page] = 1;
            if (mprotect(reinterpret_cast<void*>(state_.first + page * state_.page), state_.page,
                         PROT_READ | PROT_WRITE) == 0)
                return;
        }
        // Not ours: the handler before takes this fault and every later one.
        sigaction(SIGSEGV, &state_.before, nullptr);
        if ((state_.before.sa_flags & SA_SIGINFO) != 0 && state_.before.sa_sigaction != nullptr)
            state_.before.sa_sigaction(signal, info, context);
        // Otherwise the instruction faults again, now on the default action.
    }
    static inline WriteWatchState state_;
};

// The bytes of every province as it was made, with those of its unit and
// construction lists (the only memory a new province owns). A province whose
// bytes and lists' bytes are all still the same was not changed by the input:
// everything else it could own is null or empty in a new province, so any
// change shows in its own bytes. Making all 2,024 again cost each input
// four allocations and frees a province.
//
// What is read for every province after every input stands in small arrays
// of its own (whether it was taken, its lists' bytes and where they stand):
// with the province's copy beside them, each province cost the walk a cache
// miss or two and a page of its own, which made the walk a fifth of an input.
class PristineProvinces {
public:
    bool IsUnchanged(std::int32_t id, const CProvince& province) const {
        const auto at = static_cast<std::size_t>(id);
        return taken_[at] != 0 && Same(ProvinceCopy(id), &province, sizeof(CProvince)) &&
               province.units == lists_[at].unitsAt && province.constructions == lists_[at].constructionsAt &&
               SameLists(lists_[at]);
    }
    // Makes every province that is not as it was made again where it
    // stands (a fresh array would cost its pages anew for every input),
    // gives it what the target's world holds there (`setUp(province)`) and
    // remembers its bytes.
    // Only the provinces on pages written since the last Restore are read
    // (their lists, which stand apart, always are).
    template <class SetUp>
    void Restore(SetUp&& setUp) {
        CProvince* const provinces = GetProvince(0);
        if (provinces == nullptr) return;
        if (!watched_) {
            WriteWatch::Watch(provinces, sizeof(CProvince) * kProvinceArraySize);
            watched_ = true;
            for (const std::int32_t id : kept_) WriteWatch::KeepWritable(&provinces[id], sizeof(CProvince));
        }
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id)
            if (!UnchangedSinceArmed(id, provinces[id])) Remake(id, provinces[id], setUp);
        WriteWatch::Arm();
    }
    void Restore() {
        Restore([](CProvince&) {});
    }
    // For a target whose world's own loading makes its provinces again
    // (`load(untouched)`, as LoadProvinces(untouched) does): the loading is
    // told which provinces nothing changed since the last one, so that it
    // leaves them be, and the bytes of every province it wrote are taken
    // afresh. Resetting all 2,024 was a sixth of such a target's input.
    template <class Load>
    void Reload(Load&& load) {
        CProvince* const provinces = GetProvince(0);
        if (provinces == nullptr) {
            load([](std::int32_t) { return false; });
            return;
        }
        if (!watched_) {
            WriteWatch::Watch(provinces, sizeof(CProvince) * kProvinceArraySize);
            watched_ = true;
            for (const std::int32_t id : kept_) WriteWatch::KeepWritable(&provinces[id], sizeof(CProvince));
        }
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id)
            untouched_[static_cast<std::size_t>(id)] = UnchangedSinceArmed(id, provinces[id]) ? 1 : 0;
        load([this](std::int32_t id) {
            return id >= 0 && id < kProvinceArraySize && untouched_[static_cast<std::size_t>(id)] != 0;
        });
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id)
            if (!UnchangedSinceArmed(id, provinces[id])) Take(id, provinces[id]);
        WriteWatch::Arm();
    }
    // The same for the provinces forgotten since the last Restore alone,
    // when every other one is known to be as it was made (a Restore has
    // just checked them all and nothing has run since).
    template <class SetUp>
    void RestoreForgotten(SetUp&& setUp) {
        CProvince* const provinces = GetProvince(0);
        if (provinces == nullptr) return;
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id)
            if (taken_[static_cast<std::size_t>(id)] == 0) Remake(id, provinces[id], setUp);
    }
    // The province is made again at the next Restore, whatever its bytes
    // (one that what was made again refers to).
    void Forget(std::int32_t id) { taken_[static_cast<std::size_t>(id)] = 0; }
    // The province is changed by every input: its pages are not watched
    // (a write to a watched page costs a fault, a signal and two changes of
    // protection) and it is compared byte by byte instead.
    void KeepWritable(std::int32_t id) {
        kept_.push_back(id);
        if (watched_ && GetProvince(id) != nullptr) WriteWatch::KeepWritable(GetProvince(id), sizeof(CProvince));
    }

private:
    struct Lists {
        unsigned char units[sizeof(CKVUnitList)];
        unsigned char constructions[sizeof(CKVConstructionList)];
        const void* unitsAt = nullptr;
        const void* constructionsAt = nullptr;
    };

    // A province on pages nothing wrote since the last Restore holds the
    // same bytes, so its lists stand where they stood: only their bytes are
    // read then, not the province's.
    __attribute__((no_sanitize("coverage"))) bool UnchangedSinceArmed(std::int32_t id,
                                                                      const CProvince& province) const {
        const auto at = static_cast<std::size_t>(id);
        if (taken_[at] == 0) return false;
        if (!WriteWatch::MayHaveChanged(&province, sizeof(CProvince))) return SameLists(lists_[at]);
        return IsUnchanged(id, province);
    }
    template <class SetUp>
    void Remake(std::int32_t id, CProvince& province, SetUp& setUp) {
        province.~CProvince();
        new (&province) CProvince();
        province.SetID(kIdTypeProvince, id);
        province.SetId(id);
        setUp(province);
        Take(id, province);
    }
    void Take(std::int32_t id, const CProvince& province) {
        const auto at = static_cast<std::size_t>(id);
        Lists& lists = lists_[at];
        Copy(ProvinceCopy(id), &province, sizeof(CProvince));
        lists.unitsAt = province.units;
        lists.constructionsAt = province.constructions;
        Copy(lists.units, province.units, sizeof(CKVUnitList));
        Copy(lists.constructions, province.constructions, sizeof(CKVConstructionList));
        taken_[at] = 1;
    }
    unsigned char* ProvinceCopy(std::int32_t id) {
        return provinces_.data() + static_cast<std::size_t>(id) * sizeof(CProvince);
    }
    const unsigned char* ProvinceCopy(std::int32_t id) const {
        return provinces_.data() + static_cast<std::size_t>(id) * sizeof(CProvince);
    }
    __attribute__((no_sanitize("coverage"))) static bool SameLists(const Lists& lists) {
        return Same(lists.units, lists.unitsAt, sizeof(CKVUnitList)) &&
               Same(lists.constructions, lists.constructionsAt, sizeof(CKVConstructionList));
    }
    // A plain comparison, word by word: the checks and hooks the sanitizer
    // and the fuzzer put on memcmp cost more than the compare, thousands of
    // times an input, and none of these bytes come from the input.
    __attribute__((no_sanitize("address", "coverage"))) static bool Same(
        const unsigned char* bytes, const void* object, std::size_t size) {
        if (object == nullptr) return false;
        const auto* other = static_cast<const unsigned char*>(object);
        std::size_t at = 0;
        for (; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t)) {
            std::uint64_t a, b;
            std::memcpy(&a, bytes + at, sizeof a);
            std::memcpy(&b, other + at, sizeof b);
            if (a != b) return false;
        }
        for (; at < size; ++at)
            if (bytes[at] != other[at]) return false;
        return true;
    }
    static void Copy(unsigned char* bytes, const void* object, std::size_t size) {
        if (object != nullptr) std::memcpy(bytes, object, size);
    }
    std::vector<unsigned char> provinces_ =
        std::vector<unsigned char>(sizeof(CProvince) * static_cast<std::size_t>(kProvinceArraySize));
    std::vector<Lists> lists_ = std::vector<Lists>(kProvinceArraySize);
    std::vector<unsigned char> taken_ = std::vector<unsigned char>(kProvinceArraySize);
    std::vector<std::int32_t> kept_;
    std::vector<unsigned char> untouched_ = std::vector<unsigned char>(kProvinceArraySize);
    bool watched_ = false;
};

}  // namespace fuzz
