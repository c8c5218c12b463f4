#include "core/script_memory.h"

#include <cstdint>
#include <new>
#include <vector>

#include "core/memory_poison.h"

namespace {

class ScriptArena;

// Stands before every block handed out: who gives it back, and its size.
struct alignas(16) ScriptBlockHeader {
    ScriptArena* arena;
    std::size_t size;
};
static_assert(sizeof(ScriptBlockHeader) == 16);

constexpr std::size_t kScriptAlignment = 16;
constexpr std::size_t kScriptChunkSize = 64 * 1024;

std::size_t RoundUpScriptBlock(std::size_t size) { return (size + kScriptAlignment - 1) & ~(kScriptAlignment - 1); }

class ScriptArena {
public:
    ~ScriptArena() {
        for (char* chunk : chunks_) {
            UnpoisonMemory(chunk, kScriptChunkSize);
            ::operator delete(chunk);
        }
    }

    void* Allocate(std::size_t size) {
        const std::size_t need = sizeof(ScriptBlockHeader) + RoundUpScriptBlock(size);
        // Larger than a chunk (a very long text): the heap's.
        if (need > kScriptChunkSize) return nullptr;
        if (chunk_ >= chunks_.size() || used_ + need > kScriptChunkSize) {
            if (chunk_ < chunks_.size()) ++chunk_;
            used_ = 0;
            if (chunk_ == chunks_.size()) {
                auto* chunk = static_cast<char*>(::operator new(kScriptChunkSize));
                PoisonMemory(chunk, kScriptChunkSize);
                chunks_.push_back(chunk);
            }
        }
        char* at = chunks_[chunk_] + used_;
        used_ += need;
        ++live_;
        UnpoisonMemory(at, sizeof(ScriptBlockHeader));
        auto* header = reinterpret_cast<ScriptBlockHeader*>(at);
        header->arena = this;
        header->size = size;
        PoisonMemory(at, sizeof(ScriptBlockHeader));
        UnpoisonMemory(at + sizeof(ScriptBlockHeader), size);
        return at + sizeof(ScriptBlockHeader);
    }

    // Returns true when the arena is to be deleted: closed, nothing left.
    bool Free(void* block, std::size_t size) {
        PoisonMemory(block, size);
        if (--live_ > 0) return false;
        if (!open_) return true;
        // Nothing cut is in use: the next value starts the first chunk.
        chunk_ = 0;
        used_ = 0;
        return false;
    }

    // Returns true when the arena is to be deleted now.
    bool Close() {
        open_ = false;
        return live_ == 0;
    }

private:
    std::vector<char*> chunks_;
    std::size_t chunk_ = 0;  // the chunk values are cut from
    std::size_t used_ = 0;   // its bytes cut
    std::size_t live_ = 0;   // blocks handed out and not given back
    bool open_ = true;
};

thread_local ScriptArena* t_arena = nullptr;

}  // namespace

void* AllocateScriptMemory(std::size_t size) {
    if (t_arena != nullptr)
        if (void* block = t_arena->Allocate(size)) return block;
    auto* at = static_cast<char*>(::operator new(sizeof(ScriptBlockHeader) + size));
    auto* header = reinterpret_cast<ScriptBlockHeader*>(at);
    header->arena = nullptr;
    header->size = size;
    return at + sizeof(ScriptBlockHeader);
}

void FreeScriptMemory(void* block) noexcept {
    if (block == nullptr) return;
    auto* header = reinterpret_cast<ScriptBlockHeader*>(static_cast<char*>(block) - sizeof(ScriptBlockHeader));
    UnpoisonMemory(header, sizeof(ScriptBlockHeader));
    ScriptArena* arena = header->arena;
    if (arena == nullptr) {
        ::operator delete(header);
        return;
    }
    const std::size_t size = header->size;
    PoisonMemory(header, sizeof(ScriptBlockHeader));
    if (arena->Free(block, size)) delete arena;
}

ScriptMemoryScope::ScriptMemoryScope() {
    if (t_arena != nullptr) return;
    t_arena = new ScriptArena;
    opened_ = true;
}

ScriptMemoryScope::~ScriptMemoryScope() {
    if (!opened_) return;
    ScriptArena* arena = t_arena;
    t_arena = nullptr;
    if (arena->Close()) delete arena;
}
