// The end-of-year report's military tables of the local player's country:
// the leaders in command (page 22), the armies (25) and the fleets (26),
// whose rows carry the unit's province (a click closes the report and
// centres the map on the army marker there), the units being raised with
// their ready dates (27) and the losses by cause (28). They rebuild their
// rows from the live units each time they are shown.
#pragma once

#include <cstdint>
#include <memory>

#include "windows/report_table.h"

class CKVUnit;

// The province a unit's rows are listed at: its own, or for an army aboard
// a fleet (standing in province 0) the fleet's. Only read.
std::int32_t GetReportUnitProvince(const CKVUnit& unit);

// The rank class of a leader cell (frame = class + 4): rank 0 gives 1, or 0
// for a monarch; ranks 1, 2, 3 give 2, 3, 4; 4 to 24 give 5; 25 and above
// give 6.
std::int32_t GetLeaderRankClass(std::int32_t rank, std::int32_t category);

// The leader jump shared by the three forces tables: the table's own
// handling, then a clicked row closes the report and centres the map on
// its province's army marker.
class CKVForcesTable : public CKVTable {
public:
    using CKVTable::CKVTable;
    int HandleEvent(CKVEvent* event) override;
};

class CKVEYRLeadersTable : public CKVForcesTable {
public:
    static constexpr std::int32_t kPage = 22;
    CKVEYRLeadersTable();
    void OnShow() override;
};

class CKVEYRArmyTable : public CKVForcesTable {
public:
    static constexpr std::int32_t kPage = 25;
    CKVEYRArmyTable();
    void OnShow() override;
    bool HasTotalRow() override { return true; }
};

class CKVEYRNavyTable : public CKVForcesTable {
public:
    static constexpr std::int32_t kPage = 26;
    CKVEYRNavyTable();
    void OnShow() override;
    bool HasTotalRow() override { return true; }
};

// Rows without a province: a click only selects.
class CKVEYRUnderConstructionTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 27;
    CKVEYRUnderConstructionTable();
    void OnShow() override;
};

class CKVEYRLossesTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 28;
    CKVEYRLossesTable();
    void OnShow() override;
};

// The forces table of a running page index (22, 25 to 28); null for
// another page.
std::unique_ptr<CKVPage> MakeForcesTable(std::int32_t page);
