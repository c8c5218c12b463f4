// The end-of-year report's establishment tables of the local player's
// country: the full cities (page 30), the colonies and trading posts (31)
// and the improvements of each full city (32). Their rows carry the
// settlement's province: a click closes the report and centres the map on
// the city. In the structures table a click on the mark of an improvement
// that may be built now (frame 26) asks whether to build it instead; when a
// construction starts the table is built again.
#pragma once

#include <cstdint>
#include <memory>

#include "windows/report_table.h"

// The frames of the control and improvement cells.
inline constexpr std::int32_t kReportFrameNone = 0;
inline constexpr std::int32_t kReportFrameYes = 1;
inline constexpr std::int32_t kReportFrameOther = 2;
inline constexpr std::int32_t kReportFrameMayBuild = 26;

// The table's own handling, then a clicked row closes the report and
// centres the map on its city.
class CKVLandTable : public CKVTable {
public:
    using CKVTable::CKVTable;
    int HandleEvent(CKVEvent* event) override;
};

class CKVEYRProvincesTable : public CKVLandTable {
public:
    static constexpr std::int32_t kPage = 30;
    CKVEYRProvincesTable();
    void OnShow() override;
};

class CKVEYRColoniesTable : public CKVLandTable {
public:
    static constexpr std::int32_t kPage = 31;
    CKVEYRColoniesTable();
    void OnShow() override;
};

class CKVEYRStructuresTable : public CKVLandTable {
public:
    static constexpr std::int32_t kPage = 32;
    // Columns 2 to 6 (bailiff, courthouse, city rights, shipyard,
    // barracks) and their confirmation kinds.
    static constexpr std::int32_t kFirstImprovementColumn = 2;
    static constexpr std::int32_t kLastImprovementColumn = 6;
    static std::int32_t ConfirmKindOfColumn(std::int32_t column);

    CKVEYRStructuresTable();
    // A left button release on a frame-26 mark asks to build (0); a start
    // of construction (349) rebuilds the rows; the rest is the province
    // jump.
    int HandleEvent(CKVEvent* event) override;
    void OnShow() override;

private:
    // The row and column of the improvement mark at the point, when it is
    // one that may be built now.
    bool FindBuildableMark(std::int32_t x, std::int32_t y, std::int32_t& province, std::int32_t& column);
};

// The establishment table of a running page index (30 to 32); null for
// another page.
std::unique_ptr<CKVPage> MakeLandTable(std::int32_t page);
