// What a country does with the executed events that move its money: gains
// and losses, inflation, badboy, the loan size and maintenance levels, war
// taxes, stability, loans taken, paid, refused and extended, investment
// shares, boosts, gifts and the treasury check between machines.
//
// The events come from peers: an amount that is no finite number, or a
// category, branch or country outside its table, is logged and refused.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "country/revolts.h"
#include "country/war_exits.h"
#include "ui/message_types.h"
#include "world/country_technology.h"
#include "world/research.h"

namespace {

enum : std::int32_t {
    kMessageAutoLoan = 11,      // AUTOLOAN
    kMessageManualLoan = 12,    // MANULOAN
    kMessageLoanRepaid = 44,    // LOANSREPAY
    kMessageLoanRefused = 45,   // LOANSNOREPAY
};

// A loan amount becomes a whole number of ducats: it must fit one.
constexpr float kLargestLoan = 2.0e9f;

// Valid indices run from 0 to kCountryIndexCount - 1. Indices taken from events pass through here
// before they reach a country lookup.
bool MoneyInTable(std::int32_t index) { return index >= 0 && index < kCountryIndexCount; }

// Defines are read as floats; the fraction is dropped toward zero, so 2.9 gives 2 and -2.9 gives
// -2.
std::int32_t Whole(int define) { return static_cast<std::int32_t>(std::trunc(GetDefine(define))); }

// One NaN or infinity fails the whole list. Added to a running total such as inflation, a NaN
// would stay there through every later sum.
bool Finite(std::initializer_list<float> values) {
    for (const float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The country's own loan with that identity; null when it is gone.
CKVLoan* FindLoan(CKVCountry& country, const CKVID& id) {
    // The list's items are cast before use, and an item that is no CKVLoan is skipped. Callers
    // treat null as a loan already settled and leave the country unchanged.
    for (auto* node = country.loans.GetHead(); node != nullptr; node = node->next) {
        auto* loan = dynamic_cast<CKVLoan*>(node->item);
        if (loan != nullptr && loan->CKVDynamicObject::GetID() == id) return loan;
    }
    return nullptr;
}

// The node is unlinked before the loan is freed, so the list never holds a dangling item. The walk
// stops right there because its node is gone. The caller's pointer is dead afterwards, so this has
// to be the last step that uses the loan.
void DeleteLoan(CKVCountry& country, CKVLoan* loan) {
    for (auto* node = country.loans.GetHead(); node != nullptr; node = node->next) {
        if (node->item != loan) continue;
        country.loans.RemoveNode(node);
        delete loan;
        return;
    }
}

// The lending country of a loan; null for the bank or a country not in play.
CKVCountry* LendingCountry(const CKVLoan& loan) {
    // The type is tested before the number is used as a country index, and the range before the
    // lookup.
    if (loan.IsFromBank() || loan.lender.type != kIdTypeCountry || !MoneyInTable(loan.lender.id)) return nullptr;
    return GetCountryByIndex(loan.lender.id);
}

std::string WholeText(std::int32_t amount) {
    // A 32-bit number takes at most 11 characters with its sign, so 32 bytes also leave room for
    // the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%d", amount);
    return text;
}

// The received gift: the amount and the giving country.
struct GiftData : CKVEventRecord<GiftData, 24> {
    float amount = 0;
    std::int32_t country = 0;

    // The two four-byte fields lie at offsets 16 and 20 and so end at 24, the number given to the
    // record base. Moving either one changes what is read from the event.
    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.amount);
        visit(20, self.country);
    }
};

}  // namespace

// ------------------------------------------------------ simple setters

int CKVCountry::OnGainMoney(CKVEvent* event) {
    CKVMoneyEventData data;
    ReadEventAs(*event, data);
    // Income and expense have category tables of different length, so this handler checks against
    // kIncomeCategories and OnLoseMoney against kExpenseCategories. The check must precede the
    // booking, which takes the category as given.
    if (!Finite({data.amount}) || data.ledgerCategory < 0 || data.ledgerCategory >= kIncomeCategories) {
        MOD_LOG("Money for country %d refused: bad amount or income category %d\n", GetIndex(), data.ledgerCategory);
        return kEventTaken;
    }
    BookIncome(data.ledgerCategory, data.amount);
    return kEventTaken;
}

int CKVCountry::OnLoseMoney(CKVEvent* event) {
    CKVMoneyEventData data;
    ReadEventAs(*event, data);
    if (!Finite({data.amount}) || data.ledgerCategory < 0 || data.ledgerCategory >= kExpenseCategories) {
        MOD_LOG("Expense of country %d refused: bad amount or expense category %d\n", GetIndex(),
                data.ledgerCategory);
        return kEventTaken;
    }
    BookExpense(data.ledgerCategory, data.amount);
    return kEventTaken;
}

int CKVCountry::OnInflation(CKVEvent* event) {
    CKVInflationEventData data;
    ReadEventAs(*event, data);
    if (!Finite({data.value})) {
        MOD_LOG("Inflation change of country %d refused: the amount is no number\n", GetIndex());
        return kEventTaken;
    }
    // No floor here: the yearly update keeps inflation at 0 or above.
    inflation += data.value;
    return kEventTaken;
}

int CKVCountry::OnChangeBadboy(CKVEvent* event) {
    CKVIntData data;
    ReadEventAs(*event, data);
    // The change may be negative, but the result stops at 0: a badboy of 2 with a change of -5
    // ends at 0, not -3.
    badboy = std::max(0.0f, badboy + static_cast<float>(data.value));
    return kEventTaken;
}

int CKVCountry::OnSetLoanSize(CKVEvent* event) {
    CKVIntData data;
    ReadEventAs(*event, data);
    loansize = data.value;
    return kEventTaken;
}

int CKVCountry::OnSetMaintenance(CKVEvent* event) {
    CKVMaintenanceEventData data;
    ReadEventAs(*event, data);
    // Both levels are checked before either is stored, so a bad event leaves the old pair intact
    // rather than half replaced.
    if (!Finite({data.landLevel, data.navalLevel})) {
        MOD_LOG("Maintenance of country %d refused: a level is no number\n", GetIndex());
        return kEventTaken;
    }
    landmaintenance = data.landLevel;
    navalmaintenance = data.navalLevel;
    return kEventTaken;
}

int CKVCountry::OnIncreaseStability(CKVEvent* /*event*/) {
    CKVStability& stability = GetTechnology().stability;
    // Stability tops out at 3; at that level the event is taken without effect.
    stability.SetLevel(std::min(3, stability.GetLevel() + 1));
    return kEventTaken;
}

int CKVCountry::OnDecreaseStability(CKVEvent* /*event*/) {
    LoseStability(1);
    return kEventTaken;
}

// The war tax itself was paid with the request; here its price.
int CKVCountry::OnExceptionalTaxes(CKVEvent* /*event*/) {
    // The remaining months are set, not added, so a second war tax restarts the count instead of
    // lengthening it.
    tax = Whole(DEF_COUNTRY_WARTAX_MONTHS);
    warexhaustion += GetDefine(DEF_COUNTRY_WARTAX_EXHAUSTION);
    // The define is in percent while inflation is kept as a fraction: a define of 2 adds 0.02.
    inflation += GetDefine(DEF_COUNTRY_WARTAX_INFLATION) / 100.0f;
    if (IsAuthority()) CheckRevolts(*this, 0);
    return kEventTaken;
}

// The treasury as another machine sees it, bit for bit: a difference means
// the machines have drifted apart. The warning is a plain in-game window.
int CKVCountry::OnCheckEcoData(CKVEvent* event) {
    CKVIntData data;
    ReadEventAs(*event, data);
    // The event carries the float's bit pattern in an integer. Comparing bits instead of values
    // catches even the smallest drift, and also tells 0.0 from -0.0, which a float comparison
    // would call equal.
    if (std::bit_cast<std::int32_t>(treasury) == data.value) return kEventTaken;
    char text[512];
    std::snprintf(text, sizeof text, "%s has a potential money mismatch\n", GetCountryDisplayName(GetIndex()));
    MOD_LOG("%s", text);
    ShowMessageBox(text);
    return kEventTaken;
}

// --------------------------------------------------------------- loans

int CKVCountry::OnExecGetLoan(CKVEvent* event) {
    CKVLoanEventData data;
    ReadEventAs(*event, data);
    // The limit of 2.0e9 lies below the 32-bit maximum of 2147483647, which keeps the conversion
    // to an integer further down defined. It applies to the size of the amount, whatever its sign.
    if (!Finite({data.amount}) || std::fabs(data.amount) > kLargestLoan) {
        MOD_LOG("Loan of country %d refused: the amount is no whole number of ducats\n", GetIndex());
        return kEventTaken;
    }
    auto* loan = new CKVLoan(GetID());
    // The loan takes the identity sent with the event instead of one made here. Paying, cancelling
    // and extending later find it by that identity through FindLoan.
    loan->CKVDynamicObject::SetID(data.loan);
    AddTreasury(data.amount, true);
    loan->interest = data.interestRate;
    loan->expirydate = data.dueDate;
    loan->amount = static_cast<std::int32_t>(std::trunc(data.amount));
    loan->lender = data.lender;
    loans.AddTail(loan);
    // The message depends on the treasury after the loan was added. From -150 a loan of 100 leaves
    // -50, which is reported as an automatic loan; from 20 it leaves 120, reported as a manual
    // one. Loans from another country post nothing here.
    if (IsLocalPlayer() && loan->IsFromBank())
        PostProvinceMessage(treasury < 1.0f ? kMessageAutoLoan : kMessageManualLoan, GetIndex(), -1, {});
    return kEventTaken;
}

int CKVCountry::OnExecPayLoan(CKVEvent* event) {
    CKVLoanEventData data;
    ReadEventAs(*event, data);
    CKVLoan* loan = FindLoan(*this, data.loan);
    // A loan that is already gone ends the handler before any booking, so a repeated payment event
    // does not charge the country twice.
    if (loan == nullptr) return kEventTaken;
    // The sum repaid is the one stored in the loan; the amount in the event is not used.
    const auto amount = static_cast<float>(loan->amount);
    BookExpense(kExpenseLoan, amount);
    // For a bank loan there is no lending country, and the expense has no matching income.
    // Otherwise the same amount is booked on both sides.
    if (CKVCountry* lender = LendingCountry(*loan)) {
        lender->BookIncome(kIncomeLoan, amount);
        if (LocalPlayerIndex() == lender->GetIndex()) {
            const std::string text = WholeText(loan->amount);
            const char* name = GetCountryDisplayName(GetIndex());
            PostGameMessageTwoArgs(kMessageLoanRepaid, lender->GetIndex(), name, text.c_str(), name, capital);
        }
    }
    // The loan goes last because the lender and the message text are read from it above.
    DeleteLoan(*this, loan);
    return kEventTaken;
}

int CKVCountry::OnExecCancelLoan(CKVEvent* event) {
    CKVLoanEventData data;
    ReadEventAs(*event, data);
    CKVLoan* loan = FindLoan(*this, data.loan);
    if (loan == nullptr) return kEventTaken;
    ++cancelledloans;
    // The refusal is counted and stability lost whoever the lender is. The casus belli and the
    // worse relation follow only when a country in play had lent the money.
    LoseStability(Whole(DEF_COUNTRY_STAB_CANCELLOAN));
    if (CKVCountry* lender = LendingCountry(*loan)) {
        // The lender gets its casus belli against this country, with a length in whole months from
        // the define.
        lender->GiveCasusBelli(GetIndex(), static_cast<float>(Whole(DEF_COUNTRY_CB_CANCELLOAN_MONTHS)));
        ChangeRelation(lender->GetIndex(), -25.0f);
        if (LocalPlayerIndex() == lender->GetIndex()) {
            const std::string text = WholeText(loan->amount);
            PostGameMessageOneArg(kMessageLoanRefused, lender->GetIndex(), text.c_str(),
                                  GetCountryDisplayName(GetIndex()));
        }
    }
    DeleteLoan(*this, loan);
    return kEventTaken;
}

// Every extension makes the bank dearer for every bank loan of the country.
int CKVCountry::OnExecExtendLoan(CKVEvent* event) {
    CKVLoanEventData data;
    ReadEventAs(*event, data);
    CKVLoan* loan = FindLoan(*this, data.loan);
    if (loan == nullptr) return kEventTaken;
    // The months are added to the old due date, not to today, so extending early loses no time.
    AddMonthsToDate(loan->expirydate, Whole(DEF_COUNTRY_BANKLOAN_MONTHS));
    loan->asked = 0;
    const std::int32_t added = Whole(DEF_COUNTRY_EXTENDED_ADDINTEREST);
    // The walk covers all bank loans, including the extended one if the bank gave it. With 1
    // added, bank loans at 5 and 8 go to 6 and 9, while a loan from a country keeps its rate, even
    // when it is the one being extended.
    for (auto* node = loans.GetHead(); node != nullptr; node = node->next) {
        auto* each = dynamic_cast<CKVLoan*>(node->item);
        if (each != nullptr && each->IsFromBank()) each->interest += added;
    }
    return kEventTaken;
}

// ------------------------------------------------ investment and boosts

int CKVCountry::OnInvestmentChange(CKVEvent* event) {
    CKVInvestmentEventData data;
    ReadEventAs(*event, data);
    // The order here must match the order of targets below, since the loop pairs the two arrays by
    // position. Swapping two entries in just one of them would send a share to the wrong branch.
    const float shares[] = {data.navalShare, data.landShare, data.tradeShare, data.productionShare,
                            data.stabilityShare};
    if (!Finite({shares[0], shares[1], shares[2], shares[3], shares[4]})) {
        MOD_LOG("Investment shares of country %d refused: a share is no number\n", GetIndex());
        return kEventTaken;
    }
    float* targets[] = {&navalpercentage, &landpercentage, &tepercentage, &pepercentage, &stabilitypercentage};
    // The treasury gets what the five shares leave over: shares of 0.2, 0.2, 0.2, 0.1 and 0.1 sum
    // to 0.8 and leave 0.2. A sum above 1 leaves 0.
    float sum = 0.0f;
    for (int i = 0; i < 5; ++i) {
        *targets[i] = std::clamp(shares[i], 0.0f, 1.0f);
        sum += shares[i];
    }
    // The treasury share comes from the shares as sent, before their clamping.
    treasurypercentage = std::clamp(1.0f - sum, 0.0f, 1.0f);
    return kEventTaken;
}

int CKVCountry::OnExecBoostInvestment(CKVEvent* event) {
    CKVBoostEventData data;
    ReadEventAs(*event, data);
    // The branch indexes kCategory below, which has five entries. The check also means that the
    // default case of the switch can only be branch 4, naval.
    if (data.branch < 0 || data.branch > 4) return kEventTaken;
    if (!Finite({data.amount})) {
        MOD_LOG("Boost of country %d refused: the amount is no number\n", GetIndex());
        return kEventTaken;
    }
    // Indexed by branch: trade and infrastructure share one expense category, stability has its
    // own, and land and naval share the third. The order must agree with the cases of the switch.
    static constexpr std::int32_t kCategory[] = {kExpensePE, kExpensePE, kExpenseStability, kExpenseRSR,
                                                 kExpenseRSR};
    BookExpense(kCategory[data.branch], data.amount);
    // The factor is in percent: at 150, an amount of 200 invests 300. The expense booked above
    // remains the plain 200.
    const float invested = static_cast<float>(Whole(DEF_COUNTRY_INVEST_BOOSTFACTOR)) / 100.0f * data.amount;
    CKVTechnologyBase& tech = GetTechnology();
    switch (data.branch) {
        case 0:
            // In each case the investment comes first and the next date is set after it, on the
            // same branch. A new branch needs both steps.
            InvestTradeTechnology(*this, invested);
            tech.trade.SetNextDate();
            break;
        case 1:
            InvestInfraTechnology(*this, invested);
            tech.infra.SetNextDate();
            break;
        case 2:
            InvestInStability(invested);
            tech.stability.SetNextDate();
            break;
        case 3:
            InvestLandTechnology(*this, invested);
            tech.land.SetNextDate();
            break;
        default:
            InvestNavalTechnology(*this, invested);
            tech.naval.SetNextDate();
            break;
    }
    return kEventTaken;
}

// ----------------------------------------------------------------- gift

// The richer the receiver, the less a gift of the same size is worth.
int CKVCountry::OnSendGift(CKVEvent* event) {
    GiftData data;
    ReadEventAs(*event, data);
    if (!Finite({data.amount}) || !MoneyInTable(data.country)) {
        MOD_LOG("Gift to country %d refused: bad amount or giver %d\n", GetIndex(), data.country);
        return kEventTaken;
    }
    BookIncome(kIncomeGift, data.amount);
    // The divisor is last month's income but at least 50, which also rules out dividing by zero. A
    // gift of 100 is worth 0.5 to a receiver with an income of 200, and 2 to one with an income of
    // 20.
    ChangeRelation(data.country, data.amount / std::max(50.0f, ledger->lastMonthIncomeTotal));
    return kEventTaken;
}
