/*
 * Keeps a country's books, its losses and its loans, and turns each into a script block and back.
 * CloseMonth and CloseYear move the running figures of the ledger into those of the period just
 * ended. CloseYear also zeroes the running month without copying it, so a month that is to be kept
 * has to be closed first. Loans work through events: HandleEvent charges the interest, asks about
 * the due date and answers when the loan has to go. The Read methods give ReadBlockTriples a
 * callback that takes one key and value at a time, returning 1 to go on and a negative number to
 * stop.
 */
#include "country/ledger.h"

#include <cmath>

#include "core/critical_error.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/script_reader.h"
#include "core/string_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/float_list_block.h"
#include "game/date_block.h"

namespace {

// The position is the category number, so the order has to follow IncomeCategory: kIncomeLoan is 6
// and finds "INCOMELOAN". A string too few would still compile and leave a null pointer at the
// end.
constexpr const char* kIncomeKeys[kIncomeCategories] = {
    "INCOMETAX",  "INCOMETRADE", "INCOMEPRODUCTION", "INCOMEPRODFAC", "INCOMEINFLATIONGOODS",
    "INCOMEVASSAL", "INCOMELOAN", "INCOMEGIFT",      "INCOMESOW",     "INCOMEDTAX",
    "INCOMEEXPORTDUTIES", "INCOMEHARBORFEES"};
// Same rule as above, with ExpenseCategory: kExpenseInterest is 14 and finds "EXPENSEINTEREST".
constexpr const char* kExpenseKeys[kExpenseCategories] = {
    "EXPENSEAM",  "EXPENSEFM",  "EXPENSEARMY", "EXPENSEFLEET", "EXPENSEFORT", "EXPENSECOL",
    "EXPENSETRA", "EXPENSEMIS", "EXPENSEMER",  "EXPENSERSR",   "EXPENSESTAB", "EXPENSEPE",
    "EXPENSECITY", "EXPENSELOAN", "EXPENSEINTEREST", "EXPENSEGIFT"};

float Sum(const float* values, int count) {
    float total = 0.0f;
    for (int i = 0; i < count; ++i) total += values[i];
    return total;
}

// The reader has two token types for numbers, and a value in a block may come as either.
bool LedgerIsNumber(const ScriptToken& token) {
    return token.type == kTokenNumber || token.type == kTokenDecimal;
}

// An id of another type gives null before its number is used as a country index, since the number
// alone doesn't tell the types apart.
CKVCountry* CountryOf(const CKVID& id) {
    return id.type == kIdTypeCountry ? GetCountryByIndex(id.id) : nullptr;
}

}  // namespace

const char* GetIncomeCategoryKey(std::int32_t category) {
    return category >= 0 && category < kIncomeCategories ? kIncomeKeys[category] : "NONE";
}
// The bounds are tested before the table is read: 15 gives "EXPENSEGIFT", while 16 and -1 give
// "NONE".
const char* GetExpenseCategoryKey(std::int32_t category) {
    return category >= 0 && category < kExpenseCategories ? kExpenseKeys[category] : "NONE";
}

// ------------------------------------------------------------------ ledger

float CLedger::GetTotalIncome() const { return Sum(thisYearIncome, kIncomeCategories); }
float CLedger::GetTotalExpense() const { return Sum(thisYearExpenses, kExpenseCategories); }

// Each category is copied before it is zeroed, and the totals are summed in the same pass, so they
// agree with the copied figures. The yearly arrays stay as they are, because a month's end doesn't
// end the year.
void CLedger::CloseMonth() {
    lastMonthIncomeTotal = 0.0f;
    lastMonthExpenseTotal = 0.0f;
    for (int i = 0; i < kExpenseCategories; ++i) {
        lastMonthExpenses[i] = thisMonthExpenses[i];
        lastMonthExpenseTotal += thisMonthExpenses[i];
        thisMonthExpenses[i] = 0.0f;
    }
    for (int i = 0; i < kIncomeCategories; ++i) {
        lastMonthIncome[i] = thisMonthIncome[i];
        lastMonthIncomeTotal += thisMonthIncome[i];
        thisMonthIncome[i] = 0.0f;
    }
}

// The totals are taken from the yearly arrays while these still hold the old year; the clearing
// has to come last.
void CLedger::CloseYear() {
    lastYearIncomeTotal = 0.0f;
    lastYearExpenseTotal = 0.0f;
    for (int i = 0; i < kIncomeCategories; ++i) {
        lastYearIncome[i] = thisYearIncome[i];
        lastYearIncomeTotal += thisYearIncome[i];
    }
    for (int i = 0; i < kExpenseCategories; ++i) {
        lastYearExpenses[i] = thisYearExpenses[i];
        lastYearExpenseTotal += thisYearExpenses[i];
    }
    // The running month starts again with the year, so that it holds no amounts from before the
    // year began.
    for (int i = 0; i < kIncomeCategories; ++i) thisMonthIncome[i] = thisYearIncome[i] = 0.0f;
    for (int i = 0; i < kExpenseCategories; ++i) thisMonthExpenses[i] = thisYearExpenses[i] = 0.0f;
}

// Last month is written as its two totals, not by category. Last year goes the other way: its
// arrays are written and Read sums the totals from them. The array lengths have to match those in
// Read.
CLSList* CLedger::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(WriteFloatList(thisYearIncome, kIncomeCategories), KW_income));
    list->Append(new CLSymbol(WriteFloatList(thisYearExpenses, kExpenseCategories), KW_expense));
    list->Append(new CLSymbol(WriteFloatList(thisMonthIncome, kIncomeCategories), KW_thismonthincome));
    list->Append(new CLSymbol(WriteFloatList(thisMonthExpenses, kExpenseCategories), KW_thismonthexpense));
    list->Append(new CLSymbol(WriteFloatList(lastYearIncome, kIncomeCategories), KW_lastyearincome));
    list->Append(new CLSymbol(WriteFloatList(lastYearExpenses, kExpenseCategories), KW_lastyearexpense));
    list->Append(new CLSymbol(new CLFloat(lastMonthIncomeTotal), KW_lastmonthincome));
    list->Append(new CLSymbol(new CLFloat(lastMonthExpenseTotal), KW_lastmonthexpense));
    return list;
}

int CLedger::Read(ParseContext* context) {
    // The array keys only choose a target and its length here and share the list reading below;
    // the two monthly totals are plain numbers and return at once. So values is never null when
    // ReadFloatList is reached.
    const int result = ReadBlockTriples(context, [&]() {
        float* values = nullptr;
        std::int32_t size = 0;
        switch (context->key.type) {
            case KW_income: values = thisYearIncome, size = kIncomeCategories; break;
            case KW_expense: values = thisYearExpenses, size = kExpenseCategories; break;
            case KW_thismonthincome: values = thisMonthIncome, size = kIncomeCategories; break;
            case KW_thismonthexpense: values = thisMonthExpenses, size = kExpenseCategories; break;
            case KW_lastyearincome: values = lastYearIncome, size = kIncomeCategories; break;
            case KW_lastyearexpense: values = lastYearExpenses, size = kExpenseCategories; break;
            case KW_lastmonthincome:
                // A value that is no number leaves the total as it was, and reading goes on.
                if (LedgerIsNumber(context->value)) lastMonthIncomeTotal = ParseFloat(context->value.text);
                return 1;
            case KW_lastmonthexpense:
                if (LedgerIsNumber(context->value)) lastMonthExpenseTotal = ParseFloat(context->value.text);
                return 1;
            default:
                ReportParseError(context, "Ledger : Unexpected field");
                return -2;
        }
        // A missing brace is reported but doesn't end the ledger: the array keeps its values and
        // the next key is read.
        if (context->value.type != kTokenOpenBrace) {
            ReportParseError(context, "No left curly");
            return 1;
        }
        // Any negative result of the list becomes -1, which keeps -2 for an unknown key of the
        // ledger itself.
        return ReadFloatList(context, values, size, "Too many values for ledger-table",
                             "ledger-table: Unexpected field") < 0
                   ? -1
                   : 1;
    });
    // These totals have no key in the block, so they are worked out from the arrays, also after a
    // read that stopped early.
    lastYearIncomeTotal = Sum(lastYearIncome, kIncomeCategories);
    lastYearExpenseTotal = Sum(lastYearExpenses, kExpenseCategories);
    return result;
}

// ------------------------------------------------------------------ losses

CLSList* CKVLosses::WriteScript() {
    auto* list = new CLSList();
    // Indexed by Kind, so this follows the order of the enum, while the loop below sets the order
    // in the text, land kinds first.
    const std::int32_t keys[kKinds] = {KW_warships, KW_galleys, KW_transports, KW_inf, KW_cav, KW_art};
    for (const int kind : {kInfantry, kCavalry, kArtillery, kWarships, kGalleys, kTransports})
        list->Append(new CLSymbol(new CLFloat(counters[kind]), keys[kind]));
    return list;
}

int CKVLosses::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() {
        int kind = -1;
        switch (context->key.type) {
            // The land kinds are read under a short and a long key; WriteScript uses the short
            // one.
            case KW_inf: case KW_infantry: kind = kInfantry; break;
            case KW_cav: case KW_cavalry: kind = kCavalry; break;
            case KW_art: case KW_artillery: kind = kArtillery; break;
            case KW_warships: kind = kWarships; break;
            case KW_galleys: kind = kGalleys; break;
            case KW_transports: kind = kTransports; break;
            default:
                // An unknown block has to be skipped whole, or its inner keys would be taken for
                // keys of the losses. A single value needs no skipping.
                if (context->value.type == kTokenOpenBrace && SkipBlock(context) < 0) return -1;
                return 1;
        }
        if (LedgerIsNumber(context->value)) counters[kind] = ParseFloat(context->value.text);
        return 1;
    });
}

// -------------------------------------------------------------------- loan

CKVLoan::~CKVLoan() = default;

// The bank is stored as the pirates' id. The second test keeps a loan without lender from counting
// as a bank loan should that id be null too.
bool CKVLoan::IsFromBank() const { return lender == GetPiratesID() && !(lender == kNullID); }

// The rate is in percent a year, hence 12 x 100: an amount of 200 at 6 gives 200 x 6 / 1200 = 1 a
// month.
float CKVLoan::GetMonthlyInterest() const {
    return static_cast<float>(amount) * static_cast<float>(interest) / 1200.0f;
}

int CKVLoan::HandleEvent(CKVEvent* event) {
    CKVCountry* debtor = CountryOf(borrower);
    // Null for a bank loan as well as for a lost lender, so the check below has to ask IsFromBank
    // again to tell them apart. After it the debtor is there for sure.
    CKVCountry* creditor = IsFromBank() ? nullptr : CountryOf(lender);
    // A loan whose borrower or lending country is gone goes.
    if (debtor == nullptr || (!IsFromBank() && creditor == nullptr)) return kEventRemoveAndDelete;
    // Interest is paid each month, to the lender when it is a country.
    if (event->GetType() == _CKVEVT_TIMER_MONTH_) {
        const float due = GetMonthlyInterest();
        debtor->BookExpense(kExpenseInterest, due);
        if (creditor != nullptr) creditor->BookIncome(kIncomeLoan, due);
    }
    // The due date is asked once, on this machine.
    const GameDate today = GetCurrentDate();
    // Tested on whatever event arrives, not just the monthly one.
    if (asked == 0 && IsDateOnOrBefore(expirydate, today)) {
        // Set before the question is delivered, so an event that reaches this loan during the
        // delivery doesn't ask again.
        asked = 1;
        auto* question = new CKVLoanEvent(_CKVEVT_ASKEXTENDLOAN_, borrower, lender, static_cast<float>(amount),
                                          interest, today, debtor->GetIndex());
        // The loan's own id goes along, since borrower and lender alone don't single out one loan
        // among several between them.
        question->GetRecord().loan = CKVDynamicObject::GetID();
        DeliverEventNow(question);
    }
    return kEventNotTaken;
}

CLSList* CKVLoan::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(NewCLID(CKVDynamicObject::GetID()), KW_id));
    if (IsFromBank())
        list->Append(new CLSymbol(new CLIdentifier(KW_bank), KW_tag));
    else
        list->Append(new CLSymbol(new CLID(lender), KW_tag));
    list->Append(new CLSymbol(new CLInteger(interest), KW_interest));
    list->Append(new CLSymbol(new CLInteger(amount), KW_amount));
    list->Append(new CLSymbol(WriteDate(expirydate), KW_expirydate));
    return list;
}

int CKVLoan::Read(ParseContext* context) {
    const int result = ReadBlockTriples(context, [&]() {
        const ScriptToken& v = context->value;
        switch (context->key.type) {
            case KW_tag:
                // The bank is written as a word instead of a country tag, so it is told by its
                // token type before the text is looked up as a tag.
                if (v.type == KW_bank) {
                    lender = GetPiratesID();
                } else {
                    const std::int32_t index = CountryIndexFromTag(v.text);
                    // An index of 0 or below names no lender; the loan is then reported at the end
                    // and dropped by ReadLoanBlock.
                    lender = index > 0 ? CKVID{kIdTypeCountry, index} : kNullID;
                }
                return 1;
            case KW_expirydate:
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                return ReadDate(context, expirydate) == -1 ? -1 : 1;
            case KW_interest:
                interest = ScriptTextToInt(v.text);
                // The range is only reported: the number stays in the loan and reading goes on.
                if (interest < 1 || interest > 1000)
                    ReportParseError(context, "interest cant be below 1 or > 1000 \n");
                return 1;
            case KW_amount:
                amount = ScriptTextToInt(v.text);
                if (amount < 1) ReportParseError(context, "amount cant be below 1$");
                return 1;
            case KW_id: {
                if (v.type != kTokenOpenBrace) return 1;
                CKVID id = kNullID;
                const int idResult = ReadIDBlock(context, id);
                if (idResult == -1) return -1;
                // A null id in the text doesn't replace the one the loan already has.
                if (!(id == kNullID)) SetID(id);
                return 1;
            }
            default:
                if (v.type == kTokenOpenBrace && SkipBlock(context) < 0) return -1;
                return 1;
        }
    });
    if (lender == kNullID) ReportParseError(context, "Must specify an owner of a loan \n");
    return result;
}

// The loan joins the borrower's list only after its block has been read and checked, so a rejected
// one can be deleted here without touching the list. The pointer returned is to the loan in that
// list.
CKVLoan* ReadLoanBlock(ParseContext* context, CKVCountry& borrower) {
    auto* loan = new CKVLoan(CKVID{kIdTypeCountry, borrower.GetIndex()});
    const int result = loan->Read(context);
    if (loan->lender == kNullID || result < 0) {
        delete loan;
        return nullptr;
    }
    borrower.loans.AddTail(loan);
    return loan;
}
