/*
 * Fills the report's country comparison table. The constructor sets up seven columns, OnShow adds
 * one row of seven cells for each country it accepts and then hands over to the base table, and
 * MakeComparisonTable builds the page from its page number. Countries lacking technology or a
 * ledger still get a row, with zeros in those cells.
 */
#include "windows/report_comparison.h"

#include <algorithm>

#include "core/new_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "world/country_technology.h"

namespace {

std::int32_t Level(const CKVCountry& country, TechBranch branch) {
    return country.technology != nullptr ? country.GetTechnology().GetBranch(branch).GetLevel() : 0;
}

// Last month's income without the gifts received, never below 0.
float IncomeWithoutGifts(const CKVCountry& country) {
    if (country.ledger == nullptr) return 0.0f;
    const CLedger& ledger = *country.ledger;
    // Gifts are part of the total, so a total of 100 with 30 in gifts gives 70; the floor catches
    // gifts larger than the total.
    return std::max(0.0f, ledger.lastMonthIncomeTotal - ledger.lastMonthIncome[kIncomeGift]);
}

}  // namespace

CKVEYRComparisonTable::CKVEYRComparisonTable() : CKVTable(GetText("EYRCOMPARISON"), 300) {
    AddTableColumn(120, GetText("EYRFRNATION"));
    AddTableColumn(0, GetText("EYRINFLATION"));
    AddTableColumn(0, GetText("EYRINCOMES"));
    AddTableColumn(0, GetText("EYRTE"));
    AddTableColumn(0, GetText("EYRPE"));
    AddTableColumn(0, GetText("EYRLANDTECH"));
    AddTableColumn(0, GetText("EYRNAVALTECH"));
    SetPageIndex(kPage);
}

void CKVEYRComparisonTable::OnShow() {
    const std::int32_t count = GetCountryCount();
    for (std::int32_t index = 1; index < count; ++index) {
        if (!IsOrdinaryCountryIndex(index)) continue;
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        const char* name = GetCountryDisplayName(index);
        // Cells carry no column name, so their order here must follow the constructor's
        // AddTableColumn calls.
        auto row = NewRow();
        row->Add<CKVStringColumn>(name != nullptr ? name : "");
        // The clamping reader: a negative inflation becomes 0 in the country.
        row->Add<CKVNumericalColumn>(country->GetInflation() * 100.0f);
        row->Add<CKVMoneyColumn>(IncomeWithoutGifts(*country));
        row->Add<CKVNumericalColumn>(country->GetTradeEfficiency() * 100.0f);
        row->Add<CKVNumericalColumn>(country->GetProductionEfficiency() * 100.0f);
        row->Add<CKVIntegerColumn>(Level(*country, TechBranch::Land));
        row->Add<CKVIntegerColumn>(Level(*country, TechBranch::Naval));
        AddRow(std::move(row));
    }
    // The base comes last so that the rows are there when it sorts them.
    CKVTable::OnShow();
}

std::unique_ptr<CKVPage> MakeComparisonTable(std::int32_t page) {
    return page == CKVEYRComparisonTable::kPage ? std::make_unique<CKVEYRComparisonTable>() : nullptr;
}
