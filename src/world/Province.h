// Province records. Stand-in until the provinces are built: the array of
// 2,024 records, each carrying only its identity part {4, province id},
// and the blockade update, which only records that it was asked.
#pragma once

#include <cstdint>

#include "core/identity.h"

class CProvince : public CIdentity {
public:
    CProvince() = default;

    // For a port province, recomputes the blockade of each neighbouring sea
    // zone. Stand-in: counts the calls per province.
    static void UpdateNeighbourBlockades(CProvince* province);
    std::int32_t GetBlockadeUpdateCount() const { return blockadeUpdates_; }

private:
    std::int32_t blockadeUpdates_ = 0;
};

// Makes the array (ids 0 to 2,023), each record with its identity.
void CreateProvinceArray();
void DestroyProvinceArray();
// The record of a province id, null without the array or outside it.
CProvince* GetProvince(std::int32_t id);
