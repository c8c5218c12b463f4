// Whether every input of a target starts from the same state: when
// VASTMERE_FUZZ_STATE names a folder, a target writes there, after each
// input, what the input left (as text, one file named after the input's
// bytes). Two runs over the same inputs in different orders must then write
// the same files; tests/fuzz/same_state.sh checks that they do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/country_block.h"
#include "platform/files.h"
#include "world/Province.h"
#include "world/province_block.h"

namespace fuzz {

// The folder asked for, empty when the run does not record states.
inline const std::string& StateFolder() {
    static const std::string folder = [] {
        const char* chosen = std::getenv("VASTMERE_FUZZ_STATE");
        return std::string(chosen != nullptr ? chosen : "");
    }();
    return folder;
}

// The state file of an input: its bytes' 64-bit FNV-1a in hex.
inline std::string StatePath(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    char name[24];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return StateFolder() + "/" + name + ".txt";
}

// What an input left: the blocks a save holds of every country and
// province, written in the data folder (the only place a context writes)
// and copied to the input's state file. Nothing when no state is asked for.
inline void RecordState(const std::uint8_t* data, std::size_t size) {
    if (StateFolder().empty()) return;
    {
        ParseContext context("state.txt", "w");
        const auto write = [&context](CLSList* block) {
            if (block == nullptr) return;
            block->AddRef();
            block->WriteText(&context, 0);
            block->Release();
            WriteToken(kTokenNewline, &context);
        };
        for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
            if (CKVCountry* country = GetCountryByIndex(index)) write(WriteCountryBlock(*country));
        // A province whose block holds only its id is left out: one left
        // out in one order and written in the other still differs, and
        // writing the 2,000 bare ones was most of a recorded input's cost.
        if (HasProvinceArray())
            for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
                if (!ProvinceBlockHoldsOnlyItsId(*GetProvince(id))) write(WriteProvinceBlock(*GetProvince(id)));
    }
    std::error_code ec;
    std::filesystem::copy_file(platform::GetDataRoot() / "state.txt", StatePath(data, size),
                               std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace fuzz
