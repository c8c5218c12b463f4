// The executed money, loan, stability and investment events as every
// machine applies them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "diplomacy_rules_fixture.h"
#include "technology_levels.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/message_box.h"
#include "world/country_technology.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Passes single events to a country and compares treasury, ledger, loans and relations with
// worked-out figures. Loans are followed by id, because a handler may remove a loan and a pointer
// kept from before would then dangle.
class MoneyHandlersTest : public test::DiplomacyRulesTest {
protected:
    void TearDown() override {
        FreeTechnologyTables();
        test::DiplomacyRulesTest::TearDown();
    }

    CKVID Country(std::int32_t index) const { return CKVID{kIdTypeCountry, index}; }

    // A loan the borrower owes, as the executed 101 leaves it.
    CKVID TakeLoan(std::int32_t borrower, const CKVID& lender, float amount, std::int32_t interest = 10) {
        CKVLoanEvent event(_CKVEVT_EXEC_GETLOAN_, Country(borrower), lender, amount, interest, GetCurrentDate(),
                           borrower);
        // The test chooses the loan's id, so it can be returned even when the handler refuses the
        // loan. The return value therefore does not prove that a loan exists; Loan() does.
        event.GetRecord().loan = NewDynamicID();
        EXPECT_EQ(C(borrower).HandleEvent(&event), kEventTaken);
        return event.GetRecord().loan;
    }

    int LoanEvent(std::uint16_t type, std::int32_t borrower, const CKVID& loan) {
        // Lender and amount are left empty because later events find the loan by id and use what
        // is stored in it: a repayment sent with 0 still moves 150 below.
        CKVLoanEvent event(type, Country(borrower), kNullID, 0.0f, 0, GetCurrentDate(), borrower);
        event.GetRecord().loan = loan;
        return C(borrower).HandleEvent(&event);
    }

    CKVLoan* Loan(std::int32_t borrower, const CKVID& id) {
        for (auto* node = C(borrower).loans.GetHead(); node != nullptr; node = node->next) {
            auto* loan = dynamic_cast<CKVLoan*>(node->item);
            if (loan != nullptr && loan->CKVDynamicObject::GetID() == id) return loan;
        }
        return nullptr;
    }
};

TEST_F(MoneyHandlersTest, MoneyGoesToTheTreasuryOrThisMonthsIncomeByCategory) {
    CKVCountry& k = Make(1);
    // Upkeep of 40 against a treasury of 10 leaves 30 unpaid. With an income of 50 the treasury
    // ends at 0 and the income at 20; with an income of 5 only that much is covered, so the income
    // ends at 0 and the treasury at -25. The city's expense leaves the income alone: 10 - 40 =
    // -30.
    const struct {
        std::uint16_t type;
        std::int32_t category;
        float treasury, income, amount;
        float treasuryAfter, incomeAfter;
    } cases[] = {
        {_CKVEVT_GAINMONEY_, kIncomeLoan, 10.0f, 5.0f, 40.0f, 50.0f, 5.0f},   // 6 to 9: at once
        {_CKVEVT_GAINMONEY_, kIncomeDTax, 10.0f, 5.0f, 40.0f, 50.0f, 5.0f},
        {_CKVEVT_GAINMONEY_, kIncomeTax, 10.0f, 5.0f, 40.0f, 10.0f, 45.0f},   // the others wait
        // Upkeep beyond the treasury is first taken out of this month's income.
        {_CKVEVT_LOSEMONEY_, kExpenseArmyMaintenance, 10.0f, 50.0f, 40.0f, 0.0f, 20.0f},
        {_CKVEVT_LOSEMONEY_, kExpenseFleetMaintenance, 10.0f, 5.0f, 40.0f, -25.0f, 0.0f},
        {_CKVEVT_LOSEMONEY_, kExpenseCity, 10.0f, 50.0f, 40.0f, -30.0f, 50.0f},
        // Refused: no number, a category outside the ledger.
        {_CKVEVT_GAINMONEY_, kIncomeLoan, 10.0f, 5.0f, kNaN, 10.0f, 5.0f},
        {_CKVEVT_GAINMONEY_, kIncomeCategories, 10.0f, 5.0f, 40.0f, 10.0f, 5.0f},
        {_CKVEVT_LOSEMONEY_, -1, 10.0f, 5.0f, 40.0f, 10.0f, 5.0f},
        {_CKVEVT_LOSEMONEY_, kExpenseCity, 10.0f, 5.0f, std::numeric_limits<float>::infinity(), 10.0f, 5.0f},
    };
    for (const auto& c : cases) {
        // Treasury, income and ledger all start afresh, so the rows do not depend on their order.
        k.treasury = c.treasury;
        k.income = c.income;
        *k.ledger = CLedger{};
        CKVMoneyEvent event(c.type, k.GetID(), c.amount, c.category);
        EXPECT_EQ(k.HandleEvent(&event), kEventTaken);
        EXPECT_FLOAT_EQ(k.treasury, c.treasuryAfter) << c.type << " " << c.category;
        EXPECT_FLOAT_EQ(k.income, c.incomeAfter) << c.type << " " << c.category;
        // Repeats the terms on which the handler accepts an event. The upper limit depends on the
        // direction, since income and expenses have separate category counts. For refused rows
        // only the treasury and the income are compared.
        const bool booked = std::isfinite(c.amount) && c.category >= 0 &&
                            c.category < (c.type == _CKVEVT_GAINMONEY_ ? kIncomeCategories : kExpenseCategories);
        if (booked) {
            const float line = c.type == _CKVEVT_GAINMONEY_ ? k.ledger->thisMonthIncome[c.category]
                                                             : k.ledger->thisYearExpenses[c.category];
            EXPECT_FLOAT_EQ(line, c.amount) << c.category;
        }
    }
}

TEST_F(MoneyHandlersTest, BankLoansTellThePlayerWhetherTheyWereForcedByDebt) {
    Make<CKVPlayer>(1);
    const struct {
        float treasury;
        std::int32_t message;
    } cases[] = {{-300.0f, 11}, {10.0f, 12}, {-199.5f, 12}};
    // The loan is 200.7 each time. A debt of 300 stays below zero after it, at -99.3, and gives
    // message 11; a debt of 199.5 ends at 1.2 and gives 12, the same as a treasury in credit.
    for (const auto& c : cases) {
        ResetPostedMessages();
        C(1).treasury = c.treasury;
        const CKVID id = TakeLoan(1, GetPiratesID(), 200.7f, 12);
        EXPECT_FLOAT_EQ(C(1).treasury, c.treasury + 200.7f);
        ASSERT_EQ(GetPostedMessages().size(), 1u) << c.treasury;
        EXPECT_EQ(GetPostedMessages()[0].type, c.message) << c.treasury;
        const CKVLoan* loan = Loan(1, id);
        ASSERT_NE(loan, nullptr);
        // The treasury receives the full 200.7, but the debt is kept in whole ducats with the
        // fraction cut off.
        EXPECT_EQ(loan->amount, 200);
        EXPECT_EQ(loan->interest, 12);
        EXPECT_TRUE(loan->IsFromBank());
    }
    // A country's loan says nothing; a loan amount that is no whole number
    // of ducats is refused.
    Make(2);
    ResetPostedMessages();
    TakeLoan(1, Country(2), 100.0f);
    EXPECT_TRUE(GetPostedMessages().empty());
    const std::int32_t held = C(1).loans.GetCount();
    const float treasury = C(1).treasury;
    TakeLoan(1, GetPiratesID(), kNaN);
    TakeLoan(1, GetPiratesID(), 1.0e12f);
    EXPECT_EQ(C(1).loans.GetCount(), held);
    EXPECT_FLOAT_EQ(C(1).treasury, treasury);
}

TEST_F(MoneyHandlersTest, ExtendingOneBankLoanMakesEveryBankLoanDearer) {
    Make(1);
    Make(2);
    const CKVID first = TakeLoan(1, GetPiratesID(), 200.0f, 10);
    const CKVID second = TakeLoan(1, GetPiratesID(), 200.0f, 20);
    const CKVID fromCountry = TakeLoan(1, Country(2), 200.0f, 7);
    Loan(1, first)->asked = 1;
    // Copied before the event. It serves for the second loan too, because both were taken on the
    // same date and run equally long.
    const GameDate due = Loan(1, first)->expirydate;
    EXPECT_EQ(LoanEvent(_CKVEVT_EXEC_EXTENDLOAN_, 1, first), kEventTaken);
    GameDate later = due;
    AddMonthsToDate(later, 60);
    EXPECT_EQ(Loan(1, first)->expirydate, later);
    EXPECT_EQ(Loan(1, first)->asked, 0);
    EXPECT_EQ(Loan(1, first)->interest, 13);
    // Each bank loan rises by 3 points, 10 to 13 and 20 to 23, though only the first gets a later
    // date. The loan from country 2 keeps its 7.
    EXPECT_EQ(Loan(1, second)->interest, 23);
    EXPECT_EQ(Loan(1, second)->expirydate, due);
    EXPECT_EQ(Loan(1, fromCountry)->interest, 7);
    // A loan that is gone changes nothing.
    EXPECT_EQ(LoanEvent(_CKVEVT_EXEC_EXTENDLOAN_, 1, NewDynamicID()), kEventTaken);
    // The rise for the other bank loans depends on finding the named loan first; otherwise 13
    // would have become 16.
    EXPECT_EQ(Loan(1, first)->interest, 13);
}

TEST_F(MoneyHandlersTest, RepaidLoansReachTheLenderAndRefusedOnesCostTheBorrower) {
    Make(1);
    // The lender is the player here, since messages 44 and 45 tell the lender what became of its
    // money.
    Make<CKVPlayer>(2);
    C(1).treasury = 1000.0f;
    C(2).treasury = 0.0f;
    // Starting at 1 gives room for two refusals: 1 to 0 for the country's loan, then to -1 for the
    // bank's.
    C(1).technology->stability.SetLevel(1);
    const CKVID repaid = TakeLoan(1, Country(2), 150.0f);
    const CKVID refused = TakeLoan(1, Country(2), 80.0f);
    const CKVID bank = TakeLoan(1, GetPiratesID(), 70.0f);
    const float before = C(1).treasury;

    ResetPostedMessages();
    EXPECT_EQ(LoanEvent(_CKVEVT_EXEC_PAYLOAN_, 1, repaid), kEventTaken);
    EXPECT_EQ(Loan(1, repaid), nullptr);
    EXPECT_FLOAT_EQ(C(1).treasury, before - 150.0f);
    EXPECT_FLOAT_EQ(C(1).ledger->thisMonthExpenses[kExpenseLoan], 150.0f);
    // The lender's treasury was set to 0 and the loan event on the borrower did not draw on it, so
    // 150 is the repayment alone.
    EXPECT_FLOAT_EQ(C(2).treasury, 150.0f);
    EXPECT_FLOAT_EQ(C(2).ledger->thisYearIncome[kIncomeLoan], 150.0f);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 44);
    EXPECT_EQ(GetPostedMessages()[0].texts, (std::vector<std::string>{"AAA", "150"}));

    // Paying it again finds nothing.
    EXPECT_EQ(LoanEvent(_CKVEVT_EXEC_PAYLOAN_, 1, repaid), kEventTaken);
    EXPECT_FLOAT_EQ(C(2).treasury, 150.0f);

    ResetPostedMessages();
    EXPECT_EQ(LoanEvent(_CKVEVT_EXEC_CANCELLOAN_, 1, refused), kEventTaken);
    EXPECT_EQ(Loan(1, refused), nullptr);
    EXPECT_EQ(C(1).cancelledloans, 1);
    EXPECT_FLOAT_EQ(C(1).GetStability(), 0.0f);
    EXPECT_FLOAT_EQ(C(2).treasury, 150.0f);
    EXPECT_EQ(CasusBelliCount(2, 1), 1u);
    // The lender gets a casus belli against the borrower that lasts 12 months from the refusal,
    // and relations drop by 25 in both directions.
    GameDate expiry = GetCurrentDate();
    AddMonthsToDate(expiry, 12);
    EXPECT_EQ(Relation(2, 1).casusbellilist.GetHeadItem()->expirydate, expiry);
    EXPECT_FLOAT_EQ(Relation(1, 2).value, -25.0f);
    EXPECT_FLOAT_EQ(Relation(2, 1).value, -25.0f);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 45);
    EXPECT_EQ(GetPostedMessages()[0].texts, (std::vector<std::string>{"80"}));

    // Refusing the bank costs stability only.
    EXPECT_EQ(LoanEvent(_CKVEVT_EXEC_CANCELLOAN_, 1, bank), kEventTaken);
    EXPECT_EQ(C(1).cancelledloans, 2);
    EXPECT_FLOAT_EQ(C(1).GetStability(), -1.0f);
    EXPECT_EQ(C(1).loans.GetCount(), 0);
    // Still -25 and not -50: the bank is no country whose relations could suffer, while
    // cancelledloans counts both refusals.
    EXPECT_FLOAT_EQ(Relation(1, 2).value, -25.0f);
}

TEST_F(MoneyHandlersTest, InvestmentSharesStayWithinZeroAndOne) {
    CKVCountry& k = Make(1);
    // In the third row the shares sent add up to 1.1, which leaves -0.1 and so 0 for the treasury.
    // In the fourth they add up to -0.3, which leaves 1.3, held to 1; worked out from the stored
    // 0.2 it would have been 0.8.
    const struct {
        float shares[5];
        float stored[5];
        float treasury;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 0.0f, 0.0f}, 0.0f},
        {{0.1f, 0.2f, 0.1f, 0.2f, 0.1f}, {0.1f, 0.2f, 0.1f, 0.2f, 0.1f}, 0.3f},
        // Clamped one by one; the treasury takes 1 minus the shares as sent.
        {{-0.4f, 1.5f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
        {{-0.5f, 0.2f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f, 0.0f, 0.0f}, 1.0f},
    };
    for (const auto& c : cases) {
        CKVInvestmentEvent event(_CKVEVT_INVESTMENT_CHANGE_, k.GetID(), 1, c.shares[0], c.shares[1], c.shares[2],
                                 c.shares[3], c.shares[4]);
        EXPECT_EQ(k.HandleEvent(&event), kEventTaken);
        const float stored[] = {k.navalpercentage, k.landpercentage, k.tepercentage, k.pepercentage,
                                k.stabilitypercentage};
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(stored[i], c.stored[i]) << c.shares[0] << " share " << i;
        EXPECT_NEAR(k.treasurypercentage, c.treasury, 1e-6f) << c.shares[0];
    }
    CKVInvestmentEvent garbage(_CKVEVT_INVESTMENT_CHANGE_, k.GetID(), 1, kNaN, 0.0f, 0.0f, 0.0f, 0.0f);
    k.HandleEvent(&garbage);
    // One bad share drops the whole event: land keeps 0.2 from the last row, although the 0 sent
    // for it was valid.
    EXPECT_FLOAT_EQ(k.landpercentage, 0.2f);
    EXPECT_FLOAT_EQ(k.treasurypercentage, 1.0f);
}

TEST_F(MoneyHandlersTest, ABoostCostsItsAmountAndInvestsHalfOfIt) {
    test::UseThreeTechnologyLevels(data);
    CKVCountry& k = Make(1);
    GameDate next = GetCurrentDate();
    AddMonthsToDate(next, 12);
    // Branch 2 is missing because it is stability, a CKVStability that a pointer to a
    // CKVTechnology member cannot name; it is tested after the loop.
    const struct {
        std::int32_t branch;
        std::int32_t category;
        CKVTechnology CKVTechnologyBase::*field;
    } cases[] = {
        {0, kExpensePE, &CKVTechnologyBase::trade},
        {1, kExpensePE, &CKVTechnologyBase::infra},
        {3, kExpenseRSR, &CKVTechnologyBase::land},
        {4, kExpenseRSR, &CKVTechnologyBase::naval},
    };
    for (const auto& c : cases) {
        k.treasury = 500.0f;
        *k.ledger = CLedger{};
        CKVTechnology& branch = k.GetTechnology().*c.field;
        // Read first, because the investment need not start at 0; half of the 200 is added to it.
        const float invested = branch.GetInvestment();
        CKVBoostEvent event(_CKVEVT_EXEC_BOOST_INVESTMENT_, k.GetID(), 200.0f, c.branch, 1);
        EXPECT_EQ(k.HandleEvent(&event), kEventTaken);
        EXPECT_FLOAT_EQ(k.treasury, 300.0f) << c.branch;
        EXPECT_FLOAT_EQ(k.ledger->thisMonthExpenses[c.category], 200.0f) << c.branch;
        EXPECT_FLOAT_EQ(branch.GetInvestment(), invested + 100.0f) << c.branch;
        EXPECT_EQ(branch.GetBoostDate(), next) << c.branch;
    }
    // Stability: booked as such, and the stability branch waits.
    k.treasury = 500.0f;
    CKVBoostEvent stability(_CKVEVT_EXEC_BOOST_INVESTMENT_, k.GetID(), 200.0f, 2, 1);
    k.HandleEvent(&stability);
    EXPECT_FLOAT_EQ(k.ledger->thisMonthExpenses[kExpenseStability], 200.0f);
    EXPECT_EQ(k.GetTechnology().stability.GetBoostDate(), next);
    // Any other branch, or an amount that is no number, changes nothing.
    k.treasury = 500.0f;
    // 5 and -1 lie on either side of the known branches; 3 is a valid branch, so there only the
    // amount can be the reason.
    for (const auto& [branch, amount] : {std::pair{5, 200.0f}, std::pair{-1, 200.0f}, std::pair{3, kNaN}}) {
        CKVBoostEvent other(_CKVEVT_EXEC_BOOST_INVESTMENT_, k.GetID(), amount, branch, 1);
        EXPECT_EQ(k.HandleEvent(&other), kEventTaken);
    }
    EXPECT_FLOAT_EQ(k.treasury, 500.0f);
}

TEST_F(MoneyHandlersTest, AGiftIsWorthLessToARicherCountry) {
    Make(1);
    CKVCountry& taker = Make(2);
    // The rows fit the gift divided by the taker's income of last month: 100 / 200 and 25 / 50
    // both give 0.5, while 100 / 20 would be 5 and is held to 2.
    const struct {
        float lastMonth, amount, change;
    } cases[] = {{20.0f, 100.0f, 2.0f}, {200.0f, 100.0f, 0.5f}, {50.0f, 25.0f, 0.5f}};
    for (const auto& c : cases) {
        Relation(1, 2).value = 0.0f;
        Relation(2, 1).value = 0.0f;
        taker.treasury = 0.0f;
        taker.ledger->lastMonthIncomeTotal = c.lastMonth;
        CKVGiftEvent gift(_CKVEVT_SENDGIFT_, taker.GetID());
        // The payload is raw bytes: the amount lies in the first four and the giver's index in the
        // next four. memcpy avoids writing them through a pointer of another type.
        std::memcpy(gift.GetRecord().payload, &c.amount, 4);
        const std::int32_t giver = 1;
        std::memcpy(gift.GetRecord().payload + 4, &giver, 4);
        EXPECT_EQ(taker.HandleEvent(&gift), kEventTaken);
        EXPECT_FLOAT_EQ(taker.treasury, c.amount);
        EXPECT_FLOAT_EQ(Relation(2, 1).value, c.change) << c.lastMonth;
        EXPECT_FLOAT_EQ(Relation(1, 2).value, c.change) << c.lastMonth;
    }
    // A giver outside the table or an amount that is no number is refused.
    for (const auto& [amount, giver] : {std::pair{kNaN, 1}, std::pair{100.0f, 5000}, std::pair{100.0f, -1}}) {
        taker.treasury = 0.0f;
        CKVGiftEvent gift(_CKVEVT_SENDGIFT_, taker.GetID());
        std::memcpy(gift.GetRecord().payload, &amount, 4);
        std::memcpy(gift.GetRecord().payload + 4, &giver, 4);
        taker.HandleEvent(&gift);
        EXPECT_FLOAT_EQ(taker.treasury, 0.0f);
    }
}

TEST_F(MoneyHandlersTest, StabilityWarTaxesBadboyAndLevelsMoveWithinTheirBounds) {
    CKVCountry& k = Make(1);
    CKVStability& stability = k.technology->stability;
    // The level stays between -3 and 3: a step past either end leaves it where it is.
    const struct {
        std::uint16_t type;
        std::int32_t from, to;
    } steps[] = {{_CKVEVT_INCREASE_STABILITY_, 2, 3}, {_CKVEVT_INCREASE_STABILITY_, 3, 3},
                 {_CKVEVT_DECREASE_STABILITY_, -2, -3}, {_CKVEVT_DECREASE_STABILITY_, -3, -3}};
    for (const auto& s : steps) {
        stability.SetLevel(s.from);
        CKVGenericEvent event(s.type, k.GetID());
        EXPECT_EQ(k.HandleEvent(&event), kEventTaken);
        EXPECT_EQ(stability.GetLevel(), s.to) << s.type << " from " << s.from;
    }

    k.tax = 0;
    k.warexhaustion = 2.0f;
    k.inflation = 0.1f;
    CKVGenericEvent taxes(_CKVEVT_EXCEPTIONAL_TAXES_, k.GetID());
    EXPECT_EQ(k.HandleEvent(&taxes), kEventTaken);
    EXPECT_EQ(k.tax, 6);
    EXPECT_FLOAT_EQ(k.warexhaustion, 3.0f);
    EXPECT_FLOAT_EQ(k.inflation, 0.11f);

    k.badboy = 3.0f;
    // The rows build on each other: 3 - 5 is held at 0, then 0 + 4 = 4, then 4 - 1 = 3.
    for (const auto& [change, after] : {std::pair{-5, 0.0f}, std::pair{4, 4.0f}, std::pair{-1, 3.0f}}) {
        CKVIntEvent event(_CKVEVT_CHANGE_BADBOY_, k.GetID(), change);
        k.HandleEvent(&event);
        EXPECT_FLOAT_EQ(k.badboy, after) << change;
    }

    CKVInflationEvent inflation(k.GetID());
    inflation.GetRecord().value = -0.5f;
    k.HandleEvent(&inflation);
    EXPECT_FLOAT_EQ(k.inflation, -0.39f);  // no floor until the yearly update
    inflation.GetRecord().value = kNaN;
    k.HandleEvent(&inflation);
    EXPECT_FLOAT_EQ(k.inflation, -0.39f);

    CKVMaintenanceEvent maintenance(_CKVEVT_SET_MAINTENANCE_, k.GetID(), 1, 0.25f, 0.75f);
    k.HandleEvent(&maintenance);
    EXPECT_FLOAT_EQ(k.landmaintenance, 0.25f);
    EXPECT_FLOAT_EQ(k.navalmaintenance, 0.75f);
    // The land share of 0.5 is valid, yet it must not be stored when the naval one is bad, so both
    // have to be checked before either is written.
    CKVMaintenanceEvent bad(_CKVEVT_SET_MAINTENANCE_, k.GetID(), 1, 0.5f, kNaN);
    k.HandleEvent(&bad);
    EXPECT_FLOAT_EQ(k.landmaintenance, 0.25f);

    CKVIntEvent size(_CKVEVT_SET_LOANSIZE_, k.GetID(), 350);
    k.HandleEvent(&size);
    EXPECT_EQ(k.loansize, 350);
}

// The newest plain message box open; null when none is.
CMessageBox* OpenMessageBox() {
    // The last match wins, so this is the newest box as long as the windows are visited from the
    // oldest on. Without an interface root it stays null.
    CMessageBox* newest = nullptr;
    if (CInterface* root = GetInterface())
        root->GetWindows().ForEach([&newest](CDrawable* window) {
            if (auto* box = dynamic_cast<CMessageBox*>(window)) newest = box;
        });
    return newest;
}

TEST_F(MoneyHandlersTest, ATreasuryThatDiffersBitForBitOpensAWarningWindow) {
    // The interface root shows the box and deletes it when it goes.
    CInterface root;
    CKVCountry& k = Make(1);
    k.treasury = 100.25f;
    // The bits of the float travel in the integer field. An ordinary conversion would turn both
    // 100.25 and 100.26 into 100 and hide the difference.
    CKVIntEvent same(_CKVEVT_CHECK_ECO_DATA_, k.GetID(), std::bit_cast<std::int32_t>(100.25f));
    EXPECT_EQ(k.HandleEvent(&same), kEventTaken);
    EXPECT_EQ(OpenMessageBox(), nullptr);
    CKVIntEvent drifted(_CKVEVT_CHECK_ECO_DATA_, k.GetID(), std::bit_cast<std::int32_t>(100.26f));
    EXPECT_EQ(k.HandleEvent(&drifted), kEventTaken);
    ASSERT_NE(OpenMessageBox(), nullptr);
    EXPECT_EQ(OpenMessageBox()->GetText(), "AAA has a potential money mismatch\n");
    // The event only warns; the local treasury is not replaced by the value sent.
    EXPECT_EQ(k.treasury, 100.25f);
}

}  // namespace
