// Province records. Stand-in until the provinces are built: the array of
// 2,024 records, each carrying its identity part {4, province id}, the
// few fields the map sprites read (the map site and the local player's
// known, visible and winter flags), and the blockade update, which only
// records that it was asked.
#pragma once

#include <cstdint>

#include "core/identity.h"
#include "core/records.h"

class CProvince : public CIdentity {
public:
    CProvince() = default;

    // Where the province's map sprites stand (a map point).
    Point GetMapSite() const { return mapSite_; }
    void SetMapSite(std::int32_t x, std::int32_t y) { mapSite_ = Point{x, y}; }
    // Known to the local player.
    bool IsKnown() const { return known_ != 0; }
    void SetKnown(bool known) { known_ = known ? 1 : 0; }
    // Seen by the local player now (the fog-of-war update keeps it).
    bool IsVisible() const { return visible_ != 0; }
    void SetVisible(bool visible) { visible_ = visible ? 1 : 0; }
    // The province is in winter.
    bool IsWinter() const { return winter_ != 0; }
    void SetWinter(bool winter) { winter_ = winter ? 1 : 0; }

    // For a port province, recomputes the blockade of each neighbouring sea
    // zone. Stand-in: counts the calls per province.
    static void UpdateNeighbourBlockades(CProvince* province);
    std::int32_t GetBlockadeUpdateCount() const { return blockadeUpdates_; }

private:
    Point mapSite_{0, 0};
    std::uint8_t known_ = 0;
    std::uint8_t visible_ = 0;
    std::uint8_t winter_ = 0;
    std::int32_t blockadeUpdates_ = 0;
};

// Makes the array (ids 0 to 2,023), each record with its identity.
void CreateProvinceArray();
void DestroyProvinceArray();
// The record of a province id, null without the array or outside it.
CProvince* GetProvince(std::int32_t id);
