// The end-of-year report's economy tables: income and expenses by ledger
// category (pages 8 and 9), the value of each own province (page 12, a
// click on a row closes the report and centres the map there), the
// standing in every centre of trade (page 13), the loans taken and granted
// (page 14) and the upkeep of every kind of troop and ship (page 15). They
// read the local player's country and rebuild their rows each time they
// are shown.
#pragma once

#include <cstdint>
#include <memory>

#include "windows/report_table.h"

class CKVEYRIncomeTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 8;
    CKVEYRIncomeTable();
    void OnShow() override;
    bool HasTotalRow() override { return true; }
};

class CKVEYRExpenseTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 9;
    CKVEYRExpenseTable();
    void OnShow() override;
    bool HasTotalRow() override { return true; }
};

class CKVEYRProvinceValueTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 12;
    CKVEYRProvinceValueTable();
    // The table's own handling, then a selected row closes the report and
    // centres the map on its province.
    int HandleEvent(CKVEvent* event) override;
    void OnShow() override;
    bool HasTotalRow() override { return true; }
};

class CKVEYRTradeTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 13;
    static constexpr std::int32_t kMerchantPlaces = 20;
    CKVEYRTradeTable();
    void OnShow() override;
    bool HasAverageRow() override { return true; }
};

class CKVEYRLoansTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 14;
    CKVEYRLoansTable();
    void OnShow() override;
};

class CKVEYRMaintenanceTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 15;
    CKVEYRMaintenanceTable();
    void OnShow() override;
    bool HasTotalRow() override { return true; }
};

// Closes the report on a table row's province and centres the map on its
// city (or, for the forces tables, on its army marker); a province id
// outside 1..2019 is refused with a log line (and the report stays open).
// True when the map moved.
bool JumpToReportProvince(std::int32_t province, bool armyMarker = false);
// The province jump of a table's clicked location row, whose click is
// taken; false without one.
bool JumpToClickedReportRow(CKVTable& table, bool armyMarker = false);

// The economy table of a running page index (8, 9, 12 to 15); null for
// another page.
std::unique_ptr<CKVPage> MakeEconomyTable(std::int32_t page);
