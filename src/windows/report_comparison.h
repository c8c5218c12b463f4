// The end-of-year report's comparison page (33): every country of the world
// side by side with its inflation, last month's income, trade and
// production efficiency and its land and naval levels.
#pragma once

#include <cstdint>
#include <memory>

#include "windows/report_table.h"

class CKVEYRComparisonTable : public CKVTable {
public:
    static constexpr std::int32_t kPage = 33;
    CKVEYRComparisonTable();
    // One row per existing country that is neither index 0 nor a reserved
    // one, then sorted by the selected column.
    void OnShow() override;
};

// The comparison table for page 33; null for another page.
std::unique_ptr<CKVPage> MakeComparisonTable(std::int32_t page);
