// Countries. Stand-in until the country object is built: a country carries
// its identity {3, index} and takes no event, and the country table finds
// it by index.
#pragma once

#include <cstdint>

#include "core/identity.h"
#include "core/kv_object.h"

class CKVCountry : public CKVObj, public CKVStaticObject {
public:
    // Takes the index's place in the country table (1 to 1,000).
    explicit CKVCountry(std::int32_t index);
    // Leaves the table.
    ~CKVCountry() override;

    // Dispatches the event to the country's handler of its kind; the
    // stand-in takes nothing (0).
    int HandleEvent(CKVEvent* event) override;

    std::int32_t GetIndex() const { return GetID().id; }
};

// The country of an index 0 to 1,000, null where there is none or the index
// is outside the table.
CKVCountry* GetCountryByIndex(std::int32_t index);
