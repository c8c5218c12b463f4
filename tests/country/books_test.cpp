/*
 * Checks a country's money: loans and their monthly interest, the bank's rate, how income and
 * expenses move between treasury, income and ledger, and how ledger, losses and loan blocks are
 * written and read. Ticks go straight to a loan's handler, whose answer tells whether the loan is
 * to go; the test itself does not act on that answer. Treasury, income and ledger change together
 * when money is booked, so they are compared side by side. The reading tests separate input that
 * is reported and tolerated from input that ends the block.
 */
#include "country/ledger.h"

#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "country/event_kinds_economy.h"
#include "country_records_fixture.h"
#include "game/scenario_information.h"

namespace {

class BooksTest : public test::CountryRecordsTest {
protected:
    // Puts the loan in the borrower's list, which holds the pointer, and dates it to 1510, so no
    // test reaches the due date unless it moves the clock.
    CKVLoan& AddLoan(CKVCountry& borrower, const CKVID& lender, std::int32_t amount, std::int32_t interest) {
        auto* loan = new CKVLoan(CKVID{kIdTypeCountry, borrower.GetIndex()});
        loan->lender = lender;
        loan->amount = amount;
        loan->interest = interest;
        loan->expirydate = GameDate{0, 0, 1510};
        borrower.loans.AddTail(loan);
        return *loan;
    }
    // Gives one monthly tick to this loan alone. 0 keeps the loan, 1 says its lender is gone and
    // it should be dropped.
    int Month(CKVLoan& loan) {
        CKVGenericEvent event(_CKVEVT_TIMER_MONTH_, kNullID);
        return loan.HandleEvent(&event);
    }
};

// Counts the due-date questions it is asked.
class AskedCountry : public CKVCountry {
public:
    using CKVCountry::CKVCountry;
    // Takes the place of the country's own answer, so the loan stays as it was and only the
    // question is recorded.
    int OnAskExtendLoan(CKVEvent* event) override {
        ++asked;
        CKVLoanEventData data;
        ReadEventAs(*event, data);
        lastAmount = data.amount;
        return kEventTaken;
    }
    int asked = 0;
    float lastAmount = 0.0f;
};

TEST_F(BooksTest, InterestReachesTheLendingCountryButNotTheBank) {
    CKVCountry& borrower = Make(1);
    CKVCountry& lender = Make(2);
    CKVLoan& fromBank = AddLoan(borrower, GetPiratesID(), 200, 10);
    CKVLoan& fromCountry = AddLoan(borrower, CKVID{kIdTypeCountry, 2}, 1200, 1);
    EXPECT_TRUE(fromBank.IsFromBank());
    EXPECT_FALSE(fromCountry.IsFromBank());
    // The rate is in percent a year, hence 100 x 12 = 1200 below the line: 200 x 10 / 1200 = 1.67
    // for the bank loan and 1200 x 1 / 1200 = 1 for the other.
    EXPECT_FLOAT_EQ(fromBank.GetMonthlyInterest(), 200.0f * 10.0f / 1200.0f);
    EXPECT_EQ(Month(fromBank), 0);
    EXPECT_EQ(Month(fromCountry), 0);
    EXPECT_FLOAT_EQ(borrower.treasury, -(200.0f * 10.0f / 1200.0f) - 1.0f);
    EXPECT_FLOAT_EQ(borrower.ledger->thisMonthExpenses[kExpenseInterest], 200.0f * 10.0f / 1200.0f + 1.0f);
    EXPECT_FLOAT_EQ(lender.treasury, 1.0f);
    EXPECT_FLOAT_EQ(lender.ledger->thisYearIncome[kIncomeLoan], 1.0f);
    EXPECT_EQ(borrower.CountBankLoans(), 1);

    // A huge loan's interest is no overflowing product.
    CKVLoan& huge = AddLoan(borrower, GetPiratesID(), 2000000000, 1000);
    EXPECT_GT(huge.GetMonthlyInterest(), 1.0e9f);

    // The loan goes with its lender.
    countries.erase(countries.begin() + 1);
    EXPECT_EQ(Month(fromCountry), 1);
    borrower.CancelLoansFrom(3);
    // Month only returned an answer, so all three loans are still listed; 3 lent nothing, 2 lent
    // one.
    EXPECT_EQ(borrower.loans.GetCount(), 3);
    borrower.CancelLoansFrom(2);
    EXPECT_EQ(borrower.loans.GetCount(), 2);
}

TEST_F(BooksTest, TheDueDateIsAskedOnceOnThisMachine) {
    AskedCountry& borrower = Make<AskedCountry>(1);
    CKVLoan& loan = AddLoan(borrower, GetPiratesID(), 300, 8);
    Month(loan);
    EXPECT_EQ(borrower.asked, 0);
    // Being equal to the expiry date is enough to raise the question.
    SetCurrentDate(GameDate{0, 0, 1510});
    Month(loan);
    EXPECT_EQ(borrower.asked, 1);
    EXPECT_FLOAT_EQ(borrower.lastAmount, 300.0f);
    CKVGenericEvent other(_CKVEVT_TIMER_YEAR_, kNullID);
    loan.HandleEvent(&other);
    Month(loan);
    EXPECT_EQ(borrower.asked, 1) << "not repeated";
}

TEST_F(BooksTest, TheBankRate) {
    CKVCountry& country = Make(1);
    EXPECT_EQ(country.GetLoanInterestRate(), 7) << "stability +3, no loans, no history, no income";
    country.estimation = 1000.0f;  // income lowers the rate, never below 5
    EXPECT_EQ(country.GetLoanInterestRate(), 5);
    country.estimation = 0.0f;
    country.cancelledloans = 2;
    country.extendedloans = 1;
    // Two cancelled loans add 6 and one extended loan adds 1.
    EXPECT_EQ(country.GetLoanInterestRate(), 7 + 6 + 1);
    country.lastbankruptcy = GameDate{0, 0, 1496};  // within the 60 months
    EXPECT_EQ(country.GetLoanInterestRate(), 14 + 25);
    // Outside the window the 25 points vanish at once, back to 14.
    country.lastbankruptcy = GameDate{0, 0, 1495};
    EXPECT_EQ(country.GetLoanInterestRate(), 14);
}

TEST_F(BooksTest, WhetherABankLoanCanBeTaken) {
    CKVCountry& country = Make(1);
    country.treasury = -10.0f;
    EXPECT_TRUE(country.CanAffordLoan()) << "in debt with no more bank loans than the define";
    country.treasury = 0.0f;
    country.estimation = 1.0f;  // 0.75 a month to spare; the next loan costs 200 x 7 / 1200
    EXPECT_FALSE(country.CanAffordLoan());
    // Three quarters of 2.0 is 1.5, above the 1.17 the next loan costs a month.
    country.estimation = 2.0f;
    EXPECT_TRUE(country.CanAffordLoan());
}

TEST_F(BooksTest, MoneyIsBookedByCategory) {
    CKVCountry& country = Make(1);
    country.BookIncome(kIncomeGift, 5.0f);
    EXPECT_FLOAT_EQ(country.treasury, 5.0f) << "a gift reaches the treasury at once";
    country.BookIncome(kIncomeTax, 7.0f);
    EXPECT_FLOAT_EQ(country.treasury, 5.0f);
    EXPECT_FLOAT_EQ(country.income, 7.0f) << "taxes wait for the month's investment";
    EXPECT_FLOAT_EQ(country.ledger->thisMonthIncome[kIncomeGift], 5.0f);
    EXPECT_FLOAT_EQ(country.ledger->thisYearIncome[kIncomeTax], 7.0f);

    // The 9 take the treasury's 5 first, then 7 - 4 = 3 is left in income.
    country.BookExpense(kExpenseArmyMaintenance, 9.0f);  // 4 beyond the treasury come from the income
    EXPECT_FLOAT_EQ(country.income, 3.0f);
    EXPECT_FLOAT_EQ(country.treasury, 0.0f);
    country.BookExpense(kExpenseGift, 2.0f);
    EXPECT_FLOAT_EQ(country.treasury, -2.0f) << "other expenses come from the treasury alone";
    EXPECT_FLOAT_EQ(country.ledger->thisMonthExpenses[kExpenseArmyMaintenance], 9.0f);

    country.ledger->CloseMonth();
    EXPECT_FLOAT_EQ(country.ledger->lastMonthIncomeTotal, 12.0f);
    EXPECT_FLOAT_EQ(country.ledger->lastMonthExpenseTotal, 11.0f);
    EXPECT_FLOAT_EQ(country.ledger->thisMonthIncome[kIncomeTax], 0.0f);
    country.ledger->CloseYear();
    EXPECT_FLOAT_EQ(country.ledger->lastYearIncomeTotal, 12.0f);
    EXPECT_FLOAT_EQ(country.ledger->GetTotalIncome(), 0.0f);
    EXPECT_STREQ(GetIncomeCategoryKey(kIncomeLoan), "INCOMELOAN");
    // 15 is the last of the 16 expense categories, so 16 is the first index out of range and gets
    // a fallback name.
    EXPECT_STREQ(GetExpenseCategoryKey(15), "EXPENSEGIFT");
    EXPECT_STREQ(GetExpenseCategoryKey(16), "NONE");
}

TEST_F(BooksTest, TheBlocksReadBack) {
    CLedger ledger;
    for (int i = 0; i < kIncomeCategories; ++i) {
        // Each table gets its own pattern, so a swapped table or a shifted column shows up as a
        // wrong value.
        ledger.thisYearIncome[i] = 1.5f * static_cast<float>(i);
        ledger.thisMonthIncome[i] = 0.25f * static_cast<float>(i);
        ledger.lastYearIncome[i] = 10.0f + static_cast<float>(i);
    }
    for (int i = 0; i < kExpenseCategories; ++i) {
        ledger.thisYearExpenses[i] = 2.0f * static_cast<float>(i) + 0.125f;
        ledger.thisMonthExpenses[i] = static_cast<float>(i);
        ledger.lastYearExpenses[i] = 100.0f - static_cast<float>(i);
    }
    ledger.lastMonthIncomeTotal = 33.0f;
    ledger.lastMonthExpenseTotal = 44.5f;
    CLedger ledgerBack;
    EXPECT_EQ(Read(Write(ledger), [&](ParseContext* in) { return ledgerBack.Read(in); }), 0);
    for (int i = 0; i < kExpenseCategories; ++i) {
        EXPECT_FLOAT_EQ(ledgerBack.thisYearExpenses[i], ledger.thisYearExpenses[i]) << i;
        EXPECT_FLOAT_EQ(ledgerBack.thisMonthExpenses[i], ledger.thisMonthExpenses[i]) << i;
        EXPECT_FLOAT_EQ(ledgerBack.lastYearExpenses[i], ledger.lastYearExpenses[i]) << i;
    }
    for (int i = 0; i < kIncomeCategories; ++i) EXPECT_FLOAT_EQ(ledgerBack.thisYearIncome[i], ledger.thisYearIncome[i]);
    EXPECT_FLOAT_EQ(ledgerBack.lastMonthExpenseTotal, 44.5f);
    // The yearly total is not set by the test; reading sums it from the twelve entries, 120 + 66 =
    // 186.
    EXPECT_FLOAT_EQ(ledgerBack.lastYearIncomeTotal, 10.0f * 12 + 66.0f) << "recomputed";

    CKVLosses losses;
    for (int k = 0; k < CKVLosses::kKinds; ++k) losses.counters[k] = 100.0f * static_cast<float>(k + 1);
    CKVLosses lossesBack;
    EXPECT_EQ(Read(Write(losses), [&](ParseContext* in) { return lossesBack.Read(in); }), 0);
    for (int k = 0; k < CKVLosses::kKinds; ++k) EXPECT_FLOAT_EQ(lossesBack.counters[k], losses.counters[k]) << k;
    CKVLosses longNames;
    // The long names are accepted too; an unknown field and a value that is no number leave the
    // counters at 0.
    Read("{ infantry = 5 cavalry = 6 artillery = 7 colour = 3 galleys = many }",
         [&](ParseContext* in) { return longNames.Read(in); });
    EXPECT_FLOAT_EQ(longNames.counters[CKVLosses::kCavalry], 6.0f);
    EXPECT_FLOAT_EQ(longNames.counters[CKVLosses::kGalleys], 0.0f);

    CKVCountry& borrower = Make(1);
    Make(2);
    CKVLoan& loan = AddLoan(borrower, CKVID{kIdTypeCountry, 2}, 350, 12);
    loan.SetID(CKVID{4712, 77});
    CKVLoan& bank = AddLoan(borrower, GetPiratesID(), 100, 9);
    for (CKVLoan* saved : {&loan, &bank}) {
        // A new country reads the block: the borrower comes from whoever reads it, not from the
        // text.
        CKVCountry& fresh = Make(3);
        const std::string text = Write(*saved);
        CKVLoan* back = nullptr;
        Read(text, [&](ParseContext* in) { return (back = ReadLoanBlock(in, fresh)) != nullptr ? 0 : -2; });
        ASSERT_NE(back, nullptr) << text;
        EXPECT_EQ(back->lender, saved->lender);
        EXPECT_EQ(back->amount, saved->amount);
        EXPECT_EQ(back->interest, saved->interest);
        EXPECT_EQ(back->expirydate, saved->expirydate);
        EXPECT_EQ(back->borrower, (CKVID{kIdTypeCountry, 3}));
        countries.pop_back();
    }
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(BooksTest, BadBlocks) {
    CLedger ledger;
    // Seventeen values for sixteen places: the last is reported and dropped, so entry 15 keeps 16.
    EXPECT_EQ(Read("{ expense = { 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 } lastmonthincome = 4 }",
                   [&](ParseContext* in) { return ledger.Read(in); }),
              0);
    EXPECT_TRUE(Reported("Too many values for ledger-table"));
    EXPECT_FLOAT_EQ(ledger.thisYearExpenses[15], 16.0f);
    EXPECT_FLOAT_EQ(ledger.lastMonthIncomeTotal, 4.0f) << "the rest of the block is read";
    EXPECT_EQ(Read("{ income = { 1 , 2 x } }", [&](ParseContext* in) { return ledger.Read(in); }), 0);
    EXPECT_TRUE(Reported("ledger-table: Unexpected field"));
    // An unknown field of the ledger block itself ends it with -2, while one inside a table does
    // not.
    EXPECT_EQ(Read("{ colour = 2 }", [&](ParseContext* in) { return ledger.Read(in); }), -2);
    EXPECT_TRUE(Reported("Ledger : Unexpected field"));

    CKVCountry& borrower = Make(1);
    CKVLoan* loan = nullptr;
    Read("{ interest = 5 amount = 10 }", [&](ParseContext* in) { return (loan = ReadLoanBlock(in, borrower)) ? 0 : -2; });
    EXPECT_EQ(loan, nullptr) << "no lender: dropped";
    EXPECT_TRUE(Reported("Must specify an owner of a loan \n"));
    Read("{ tag = bank interest = 1001 amount = 0 }",
         [&](ParseContext* in) { return (loan = ReadLoanBlock(in, borrower)) ? 0 : -2; });
    ASSERT_NE(loan, nullptr);
    EXPECT_EQ(loan->interest, 1001) << "reported and kept";
    EXPECT_EQ(loan->amount, 0);
    EXPECT_TRUE(Reported("amount cant be below 1$"));
    Read("{ tag = bank interest = 0 }", [&](ParseContext* in) { return ReadLoanBlock(in, borrower) ? 0 : -2; });
    EXPECT_TRUE(Reported("interest cant be below 1 or > 1000 \n"));
    // The text ends inside the date, so the reader returns null and the lambda turns that into -1.
    EXPECT_EQ(Read("{ tag = bank expirydate = { year = 1600 ", [&](ParseContext* in) {
                  return ReadLoanBlock(in, borrower) ? 0 : -1;
              }),
              -1);
    // The two bank loans with complete blocks are here; the lenderless and the cut-off one are
    // not.
    EXPECT_EQ(borrower.loans.GetCount(), 2);
}

}  // namespace
