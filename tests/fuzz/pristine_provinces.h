// Resetting a fuzz target's provinces without making all 2,024 again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "military/unit.h"
#include "world/Province.h"
#include "world/construction.h"

namespace fuzz {

// The bytes of every province as it was made, with those of its unit and
// construction lists (the only memory a new province owns). A province whose
// bytes and lists' bytes are all still the same was not changed by the input:
// everything else it could own is null or empty in a new province, so any
// change shows in its own bytes. Making all 2,024 again cost each input
// four allocations and frees a province.
class PristineProvinces {
public:
    bool IsUnchanged(std::int32_t id, const CProvince& province) const {
        const Bytes& bytes = bytes_[static_cast<std::size_t>(id)];
        return bytes.taken && Same(bytes.province, &province, sizeof(CProvince)) &&
               Same(bytes.units, province.units, sizeof(CKVUnitList)) &&
               Same(bytes.constructions, province.constructions, sizeof(CKVConstructionList));
    }
    // Makes every province that is not as it was made again where it
    // stands (a fresh array would cost its pages anew for every input),
    // gives it what the target's world holds there (`setUp(province)`) and
    // remembers its bytes.
    template <class SetUp>
    void Restore(SetUp&& setUp) {
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
            CProvince* province = GetProvince(id);
            if (province == nullptr || IsUnchanged(id, *province)) continue;
            Remake(id, *province, setUp);
        }
    }
    void Restore() {
        Restore([](CProvince&) {});
    }
    // The same for the provinces forgotten since the last Restore alone,
    // when every other one is known to be as it was made (a Restore has
    // just checked them all and nothing has run since).
    template <class SetUp>
    void RestoreForgotten(SetUp&& setUp) {
        for (std::int32_t id = 0; id < kProvinceArraySize; ++id) {
            CProvince* province = GetProvince(id);
            if (province == nullptr || bytes_[static_cast<std::size_t>(id)].taken) continue;
            Remake(id, *province, setUp);
        }
    }
    // The province is made again at the next Restore, whatever its bytes
    // (one that what was made again refers to).
    void Forget(std::int32_t id) { bytes_[static_cast<std::size_t>(id)].taken = false; }

private:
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
        Bytes& bytes = bytes_[static_cast<std::size_t>(id)];
        Copy(bytes.province, &province, sizeof(CProvince));
        Copy(bytes.units, province.units, sizeof(CKVUnitList));
        Copy(bytes.constructions, province.constructions, sizeof(CKVConstructionList));
        bytes.taken = true;
    }

    struct Bytes {
        unsigned char province[sizeof(CProvince)];
        unsigned char units[sizeof(CKVUnitList)];
        unsigned char constructions[sizeof(CKVConstructionList)];
        bool taken = false;
    };
    static bool Same(const unsigned char* bytes, const void* object, std::size_t size) {
        return object != nullptr && std::memcmp(bytes, object, size) == 0;
    }
    static void Copy(unsigned char* bytes, const void* object, std::size_t size) {
        if (object != nullptr) std::memcpy(bytes, object, size);
    }
    std::vector<Bytes> bytes_ = std::vector<Bytes>(kProvinceArraySize);
};

}  // namespace fuzz
