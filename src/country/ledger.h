// A country's books: the ledger of income and expenses by category, the
// losses of men and ships by cause, and the loans the country owes. Each
// writes itself as a block of the country and reads itself back.
#pragma once

#include <cstdint>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"
#include "core/script_value.h"

class CKVCountry;
class CKVEvent;
class ParseContext;

inline constexpr int kIncomeCategories = 12;
inline constexpr int kExpenseCategories = 16;

enum IncomeCategory : int {
    kIncomeTax, kIncomeTrade, kIncomeProduction, kIncomeProdFac, kIncomeInflationGoods, kIncomeVassal,
    kIncomeLoan, kIncomeGift, kIncomeSow, kIncomeDTax, kIncomeExportDuties, kIncomeHarborFees
};
enum ExpenseCategory : int {
    kExpenseArmyMaintenance, kExpenseFleetMaintenance, kExpenseArmy, kExpenseFleet, kExpenseFort,
    kExpenseColonists, kExpenseTraders, kExpenseMissionaries, kExpenseMerchants, kExpenseRSR,
    kExpenseStability, kExpensePE, kExpenseCity, kExpenseLoan, kExpenseInterest, kExpenseGift
};

// The text key of a category; "NONE" for any other number.
const char* GetIncomeCategoryKey(std::int32_t category);
const char* GetExpenseCategoryKey(std::int32_t category);

// Income and expenses by category, all zero at first.
class CLedger : public CLScripter {
public:
    // "income", "expense" (this year), "thismonthincome",
    // "thismonthexpense", "lastyearincome", "lastyearexpense",
    // "lastmonthincome", "lastmonthexpense".
    CLSList* WriteScript() override;
    // The block whose "{" was just read. 0 after the "}", -2 at an unknown
    // key ("Ledger : Unexpected field"), -1 at the end of the file.
    int Read(ParseContext* context);
    // This year's sums.
    float GetTotalIncome() const;
    float GetTotalExpense() const;
    // This month into last month.
    void CloseMonth();
    // This year into last year; this month and this year start again.
    void CloseYear();

    float lastMonthIncome[kIncomeCategories] = {};
    float lastMonthExpenses[kExpenseCategories] = {};
    float thisMonthIncome[kIncomeCategories] = {};
    float thisMonthExpenses[kExpenseCategories] = {};
    float lastYearIncome[kIncomeCategories] = {};
    float lastYearExpenses[kExpenseCategories] = {};
    float thisYearIncome[kIncomeCategories] = {};
    float thisYearExpenses[kExpenseCategories] = {};
    float lastYearIncomeTotal = 0.0f;
    float lastYearExpenseTotal = 0.0f;
    float lastMonthIncomeTotal = 0.0f;
    float lastMonthExpenseTotal = 0.0f;
};

// Losses of one cause: warships, galleys, transports, infantry, cavalry,
// artillery (men for the land kinds).
class CKVLosses : public CLScripter {
public:
    enum Kind : int { kWarships, kGalleys, kTransports, kInfantry, kCavalry, kArtillery, kKinds };
    // "inf", "cav", "art", "warships", "galleys", "transports".
    CLSList* WriteScript() override;
    // Numbers only; unknown keys are passed over. 0 after the "}", -1 at
    // the end of the file.
    int Read(ParseContext* context);

    float counters[kKinds] = {};
};

// A loan a country owes, to the bank or to another country.
class CKVLoan : public CKVObj, public CKVDynamicObject, public CLScripter {
public:
    explicit CKVLoan(const CKVID& borrower) : borrower(borrower) {}
    ~CKVLoan() override;

    bool IsFromBank() const;
    // Monthly interest, the due-date question, and the end of a loan whose
    // borrower or lending country is gone (answer 1: the list deletes it).
    int HandleEvent(CKVEvent* event) override;
    // "id", "tag" (the lender: "bank" or a country tag), "interest",
    // "amount", "expirydate".
    CLSList* WriteScript() override;
    // The block whose "{" was just read. 0 after the "}", -1 at the end of
    // the file.
    int Read(ParseContext* context);
    // The interest of a month: amount x interest / 1200.
    float GetMonthlyInterest() const;

    std::int32_t interest = 0;
    std::int32_t amount = 0;
    GameDate expirydate;
    CKVID lender = kNullID;
    CKVID borrower = kNullID;
    std::uint8_t asked = 0;
};

// Reads a "loan" block whose "{" was just read into a new loan of the
// borrower's list; a loan without lender (after its report) or cut off by
// the end of the file is dropped and null returned.
CKVLoan* ReadLoanBlock(ParseContext* context, CKVCountry& borrower);
