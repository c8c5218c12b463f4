// Province records. Stand-in until the provinces are built: the array of
// 2,024 records, each carrying only its identity part {4, province id}.
#pragma once

#include <cstdint>

#include "core/identity.h"

class CProvince : public CIdentity {
public:
    CProvince() = default;
};

// Makes the array (ids 0 to 2,023), each record with its identity.
void CreateProvinceArray();
void DestroyProvinceArray();
// The record of a province id, null without the array or outside it.
CProvince* GetProvince(std::int32_t id);
