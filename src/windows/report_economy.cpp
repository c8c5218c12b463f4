/*
 * Fills the economy pages of the year-end report from live game data. MakeEconomyTable picks the
 * table for a page number, the constructor lays out its columns, and OnShow appends one row per
 * item before handing over to CKVTable::OnShow. Cells are added without a column index, so each
 * row has to add them in the order in which the constructor added the columns. Without a local
 * country no rows are added, but the base OnShow still runs. Only the province value table reacts
 * to clicks, through the two jump functions, which the forces tables use as well.
 */
#include "windows/report_economy.h"

#include <cstdio>

#include "core/event.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/settlement.h"

namespace {

// Indexed by a month counted from 0, so 0 is JAN and 11 is DEC; the caller has to keep the index
// in that range.
constexpr const char* kReportEconomyMonthKeys[12] = {"JAN", "FEB", "MAR", "APR", "MAYS", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The player object is itself the country reported on. Null is passed through, and each OnShow
// tests for it before reading anything.
CKVCountry* ReportCountry() { return GetLocalPlayer(); }

// The ledger rows of one side: name, last year, this year, share of this
// year's total (against 1 when the total is not positive).
template <std::size_t N>
void AddLedgerRows(CKVTable& table, const char* (*key)(std::int32_t), const float (&lastYear)[N],
                   const float (&thisYear)[N], float total) {
    // The fallback to 1 keeps the division below defined in a year without any income or expense.
    const float base = total > 0.0f ? total : 1.0f;
    // N is deduced from both arrays, so last year and this year must have the same length, and the
    // index doubles as the category number given to key.
    for (std::size_t i = 0; i < N; ++i) {
        auto row = table.NewRow();
        row->Add<CKVStringColumn>(GetText(key(static_cast<std::int32_t>(i))));
        row->Add<CKVMoneyColumn>(lastYear[i]);
        row->Add<CKVMoneyColumn>(thisYear[i]);
        // With 50 in this category and a total of 200 the share is 50 * 100 / 200 = 25.
        row->Add<CKVPercentColumn>(thisYear[i] * 100.0f / base);
        table.AddRow(std::move(row));
    }
}

// Turns a missing name into an empty text, so the string cells never receive null from here.
const char* ReportEconomyCountryName(std::int32_t index) {
    const char* name = GetCountryDisplayName(index);
    return name != nullptr ? name : "";
}

// Serves both directions of lending: the caller supplies the borrower's name, while the lender is
// worked out from the loan itself.
void AddLoanRow(CKVTable& table, const CKVLoan& loan, const char* borrower) {
    auto row = table.NewRow();
    // The lender id is a country index only when its type says so; for another type no lookup is
    // made.
    const CKVCountry* lender = loan.lender.type == kIdTypeCountry ? GetCountryByIndex(loan.lender.id) : nullptr;
    // A bank loan is tested first, then a country lender; a lender that is neither leaves the cell
    // blank but still fills its column.
    row->Add<CKVStringColumn>(loan.IsFromBank() ? GetText("EYRBANK")
                              : lender != nullptr ? ReportEconomyCountryName(lender->GetIndex())
                                                  : "");
    row->Add<CKVStringColumn>(borrower);
    row->Add<CKVMoneyColumn>(static_cast<float>(loan.amount));
    row->Add<CKVPercentColumn>(static_cast<float>(loan.interest));
    // Widened to 64 bits before multiplying, since amount times interest can exceed 32 bits. The
    // division is done in floating point to keep the fraction: 250 at 5 percent gives 1250, then
    // 12.5.
    const long long product = static_cast<long long>(loan.amount) * loan.interest;
    row->Add<CKVMoneyColumn>(static_cast<float>(static_cast<double>(product) / 100.0));
    // A month outside 0 to 11 falls back to January, which keeps the index inside the key array.
    const int month = loan.expirydate.month >= 0 && loan.expirydate.month < 12 ? loan.expirydate.month : 0;
    // One byte more than the longest cell text, for the terminator; snprintf cuts off whatever
    // does not fit.
    char due[CKVColumn::kMaxTextLength + 1];
    std::snprintf(due, sizeof due, "%s %d", GetText(kReportEconomyMonthKeys[month]), static_cast<int>(loan.expirydate.year));
    row->Add<CKVStringColumn>(due);
    table.AddRow(std::move(row));
}

// Passes on the items that really are loans; the cast gives null for an empty node or another kind
// of item, and both are skipped. The next pointer is read after fn returns, so fn must not remove
// the node.
template <typename Fn>
void ForEachLoan(CKVCountry& country, Fn&& fn) {
    for (auto* node = country.loans.GetHead(); node != nullptr; node = node->next)
        if (const auto* loan = dynamic_cast<const CKVLoan*>(node->item)) fn(*loan);
}

}  // namespace

std::unique_ptr<CKVPage> MakeEconomyTable(std::int32_t page) {
    // The labels are the classes' own page constants, so two tables given the same page number
    // would not compile.
    switch (page) {
        case CKVEYRIncomeTable::kPage: return std::make_unique<CKVEYRIncomeTable>();
        case CKVEYRExpenseTable::kPage: return std::make_unique<CKVEYRExpenseTable>();
        case CKVEYRProvinceValueTable::kPage: return std::make_unique<CKVEYRProvinceValueTable>();
        case CKVEYRTradeTable::kPage: return std::make_unique<CKVEYRTradeTable>();
        case CKVEYRLoansTable::kPage: return std::make_unique<CKVEYRLoansTable>();
        case CKVEYRMaintenanceTable::kPage: return std::make_unique<CKVEYRMaintenanceTable>();
        default: return nullptr;
    }
}

bool JumpToReportProvince(std::int32_t province, bool armyMarker) {
    if (province < kFirstProvinceId || province > kLastProvinceId) {
        MOD_LOG("Report row: province %d is outside 1..%d; the map stays\n", static_cast<int>(province),
                static_cast<int>(kLastProvinceId));
        return false;
    }
    const CProvince* target = GetProvince(province);
    // An id within the range may still have no province; this is refused without a log line.
    if (target == nullptr) return false;
    const Point at = armyMarker ? target->GetArmyPosition() : target->GetCityPosition();
    // The map is moved only after both checks have passed, and the report is closed after that, so
    // a refused jump changes nothing on screen.
    CGameMapBase::SetMapViewCentre(at.x, at.y);
    CGameMapBase::SetFullRedraw(true);
    // Without a local player the map has still moved and the shown flag is still cleared.
    if (CKVPlayer* player = GetLocalPlayer()) player->CloseReport();
    SetEndOfYearReportShown(false);
    return true;
}

bool JumpToClickedReportRow(CKVTable& table, bool armyMarker) {
    // The cast also sorts out rows that carry no province: for them, as for no click at all, the
    // result is null and the clicked entry is left as it is.
    auto* row = dynamic_cast<CKVLocationEntry*>(table.GetRows().clicked);
    if (row == nullptr) return false;
    // Copied out first, so the row is not needed once the jump closes the report.
    const std::int32_t province = row->province;
    // Cleared before the jump, so that the same click is not acted on again at the next event.
    table.GetRows().clicked = nullptr;
    // The result is dropped on purpose of the return value: true means that a click was taken,
    // even when its province was refused.
    JumpToReportProvince(province, armyMarker);
    return true;
}

// ---- Income and expenses --------------------------------------------------------

CKVEYRIncomeTable::CKVEYRIncomeTable() : CKVTable(GetText("EYRINCOME"), 240) {
    // These four columns match the cells of AddLedgerRows: category, last year, this year, share.
    AddTableColumn(128, GetText("EYRSOURCE"));
    AddTableColumn(0, GetText("EYRLASTYEAR"));
    AddTableColumn(0, GetText("EYRTHISYEAR"));
    AddTableColumn(0, GetText("EYRPERCENTAGE"));
    SetPageIndex(kPage);
}

void CKVEYRIncomeTable::OnShow() {
    CKVCountry* country = ReportCountry();
    // A country may have no ledger, in which case the page shows no category rows.
    if (country != nullptr && country->ledger != nullptr) {
        const CLedger& ledger = *country->ledger;
        AddLedgerRows(*this, GetIncomeCategoryKey, ledger.lastYearIncome, ledger.thisYearIncome,
                      ledger.GetTotalIncome());
    }
    CKVTable::OnShow();
}

CKVEYRExpenseTable::CKVEYRExpenseTable() : CKVTable(GetText("EYREXPENSE"), 320) {
    AddTableColumn(128, GetText("EYRSOURCE"));
    AddTableColumn(0, GetText("EYRLASTYEAR"));
    AddTableColumn(0, GetText("EYRTHISYEAR"));
    AddTableColumn(0, GetText("EYRPERCENTAGEE"));
    SetPageIndex(kPage);
}

void CKVEYRExpenseTable::OnShow() {
    CKVCountry* country = ReportCountry();
    if (country != nullptr && country->ledger != nullptr) {
        const CLedger& ledger = *country->ledger;
        // The key function and both arrays must number the categories alike, because AddLedgerRows
        // uses one index for all three.
        AddLedgerRows(*this, GetExpenseCategoryKey, ledger.lastYearExpenses, ledger.thisYearExpenses,
                      ledger.GetTotalExpense());
    }
    CKVTable::OnShow();
}

// ---- Province values and trade --------------------------------------------------

CKVEYRProvinceValueTable::CKVEYRProvinceValueTable() : CKVTable(GetText("EYRPROVINCEVALUE"), 300) {
    AddTableColumn(80, GetText("EYRPVPROVINCE"));
    AddTableColumn(0, GetText("EYRPVTAX"));
    AddTableColumn(0, GetText("EYRPVMP"));
    AddTableColumn(0, GetText("EYRPVPRODVAL"));
    AddTableColumn(0, GetText("EYRPVPRODUCTION"));
    SetPageIndex(kPage);
}

void CKVEYRProvinceValueTable::OnShow() {
    const CKVCountry* country = ReportCountry();
    if (country != nullptr) {
        // Walks every province id rather than a list kept by the country, so the rows come out in
        // id order.
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* province = GetProvince(id);
            if (province == nullptr || province->GetOwner() != country) continue;
            const CKVSettlement* settlement = province->GetSettlement();
            // An owned province without a settlement is left out, since the row takes its click
            // target from the settlement.
            if (settlement == nullptr) continue;
            auto row = NewLocationRow(settlement->GetLocation());
            row->Add<CKVStringColumn>(province->GetName());
            row->Add<CKVMoneyColumn>(province->GetTaxIncome());
            row->Add<CKVNumericalColumn>(province->GetEffectiveManpower());
            // Production is held per month and shown per year: 1.5 a month becomes 18.
            row->Add<CKVMoneyColumn>(12.0f * province->GetMonthlyProduction());
            const CGoods* goods = province->GetGoods();
            // The index -1 stands for no goods; the cell is added regardless, so the row keeps its
            // five cells.
            row->Add<CKVGoodsSymbolColumn>(goods != nullptr ? goods->index : -1);
            AddRow(std::move(row));
        }
    }
    CKVTable::OnShow();
}

int CKVEYRProvinceValueTable::HandleEvent(CKVEvent* event) {
    // The base handling comes first, because the jump relies on the clicked row it leaves behind.
    // Its answer is kept and returned unchanged, whether or not a jump follows.
    const int answer = CKVTable::HandleEvent(event);
    JumpToClickedReportRow(*this);
    return answer;
}

CKVEYRTradeTable::CKVEYRTradeTable() : CKVTable(GetText("EYRTRADE"), 300) {
    AddTableColumn(0, GetText("EYRCOT"));
    AddTableColumn(0, GetText("EYRTRADEOUR"));
    AddTableColumn(0, GetText("EYRTRADETOTAL"));
    AddTableColumn(0, GetText("EYRTRADEVALUE"));
    AddTableColumn(0, GetText("EYRTCOST"));
    AddTableColumn(0, GetText("EYREMPTYSLOTS"));
    SetPageIndex(kPage);
}

void CKVEYRTradeTable::OnShow() {
    CKVCountry* country = ReportCountry();
    const CKVCOTManager* centres = GetCOTManager();
    if (country != nullptr && centres != nullptr) {
        for (std::int32_t slot = 0; slot < centres->GetCount(); ++slot) {
            const CKVCOT* centre = centres->GetAt(slot);
            if (centre == nullptr) continue;
            // No entry means that the country has no merchants in this centre, which counts as
            // level 0.
            const CKVCOTMerchant* entry = centre->FindMerchant(country->GetIndex());
            float ours = entry != nullptr ? entry->GetLevel() : 0.0f;
            const std::int32_t placed = centre->total_levels;
            // Taken before the free places are added to ours; afterwards those places would be
            // subtracted from the others' share.
            const float others = static_cast<float>(placed) - ours;
            // With 14 of 20 places taken and 6 of them ours, others is 8 and free is 6; ours then
            // grows to 12, giving 60 and 40 percent. With only 5 ours, the shares are 25 and 45
            // percent and the free places belong to nobody.
            const std::int32_t free = kMerchantPlaces - placed;
            // A holder of six or more merchants counts the free places as its own.
            if (ours >= 6.0f) ours += static_cast<float>(free);
            const CProvince* seat = GetProvince(centre->GetLocation());
            auto row = NewRow();
            row->Add<CKVStringColumn>(seat != nullptr ? seat->GetName() : "");
            // One place of the 20 is worth 5 percent, so this factor has to change along with
            // kMerchantPlaces.
            row->Add<CKVPercentColumn>(ours * 5.0f);
            row->Add<CKVPercentColumn>(others * 5.0f);
            row->Add<CKVMoneyColumn>(centre->GetValue());
            row->Add<CKVMoneyColumn>(country->GetMerchantCost(centre->GetLocation()));
            // Shows the real number of free places, even when they were counted into our share
            // above.
            row->Add<CKVIntegerColumn>(free);
            AddRow(std::move(row));
        }
    }
    CKVTable::OnShow();
}

// ---- Loans and upkeep -----------------------------------------------------------

CKVEYRLoansTable::CKVEYRLoansTable() : CKVTable(GetText("EYRLOANS"), 300) {
    AddTableColumn(120, GetText("EYRLENDER"));
    AddTableColumn(120, GetText("EYRBORROWER"));
    AddTableColumn(0, GetText("EYRDUCATS"));
    AddTableColumn(0, GetText("EYRINTERESTPERC"));
    AddTableColumn(0, GetText("EYRINTERESTCASH"));
    AddTableColumn(120, GetText("EYRDUE"));
    SetPageIndex(kPage);
}

void CKVEYRLoansTable::OnShow() {
    CKVCountry* country = ReportCountry();
    if (country != nullptr) {
        const std::int32_t own = country->GetIndex();
        // First pass: the loans in the country's own list, where it is the borrower.
        ForEachLoan(*country, [&](const CKVLoan& loan) { AddLoanRow(*this, loan, ReportEconomyCountryName(own)); });
        for (std::int32_t index = 0; index < GetCountryCount(); ++index) {
            CKVCountry* other = GetCountryByIndex(index);
            // The own country is skipped here because its loans were already listed in the first
            // pass.
            if (other == nullptr || other == country) continue;
            ForEachLoan(*other, [&](const CKVLoan& loan) {
                // Second pass: a loan held by another country is listed only if our country
                // granted it. The type is checked before the id, as an equal number of another
                // type would not mean our country.
                if (!loan.IsFromBank() && loan.lender.type == kIdTypeCountry && loan.lender.id == own)
                    AddLoanRow(*this, loan, ReportEconomyCountryName(index));
            });
        }
    }
    CKVTable::OnShow();
}

CKVEYRMaintenanceTable::CKVEYRMaintenanceTable() : CKVTable(GetText("EYRMAINTENANCE"), 140) {
    AddTableColumn(0, GetText("EYRCATEGORY"));
    AddTableColumn(0, GetText("EYRCURRENTNUM"));
    AddTableColumn(0, GetText("EYRCOST"));
    SetPageIndex(kPage);
}

void CKVEYRMaintenanceTable::OnShow() {
    CKVCountry* country = ReportCountry();
    if (country != nullptr) {
        // Ties the symbol frame, the unit counter and the upkeep kind of a row together, since the
        // two enumerations are indexed separately.
        struct Kind {
            std::int32_t frame;
            CKVCountry::UnitCount counter;
            CKVCountry::TroopKind troops;
        };
        static constexpr Kind kKinds[6] = {
            {11, CKVCountry::kInfantryCount, CKVCountry::kInfantry},
            {12, CKVCountry::kCavalryCount, CKVCountry::kCavalry},
            {13, CKVCountry::kArtilleryCount, CKVCountry::kArtillery},
            {14, CKVCountry::kWarshipCount, CKVCountry::kWarships},
            {15, CKVCountry::kGalleyCount, CKVCountry::kGalleys},
            {16, CKVCountry::kTransportCount, CKVCountry::kTransports},
        };
        // The six rows are fixed, so a kind with no units still gets its row.
        for (const Kind& kind : kKinds) {
            auto row = NewRow();
            row->Add<CKVSymbolColumn>(kind.frame);
            row->Add<CKVIntegerColumn>(country->unitcounts[kind.counter]);
            row->Add<CKVNumericalColumn>(country->GetUpkeep(kind.troops));
            AddRow(std::move(row));
        }
    }
    CKVTable::OnShow();
}
