/*
 * Turns the last month in a country's ledger into a fixed list of labelled, coloured text lines
 * and paints them over the budget picture. The arithmetic sits apart from the painting:
 * BuildStatement touches no window state, and Draw asks it for a new list at each pass, so no
 * figure is cached between frames. Refresh therefore only has to place the close button. Events go
 * to that button before the base window sees them. The inflation tooltip does its own sum and
 * keeps the text in the window's buffer.
 */
#include "windows/financial_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/event.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/ledger.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "world/stability.h"

namespace {

constexpr std::int32_t kFinancialEscapeKey = 14;

std::string Money(float value) {
    char text[kShortStringSize];
    FormatArgsTemplate(text, sizeof text, "%.2f", {static_cast<double>(value)});
    return text;
}

// The right and bottom edges are exclusive: a sprite at x 100 that is 50 wide covers 100 to 149.
bool FinancialWindowOver(CSprite& sprite, std::int32_t x, std::int32_t y) {
    const Point at = sprite.GetPosition();
    return x >= at.x && y >= at.y && x < at.x + sprite.GetWidth() && y < at.y + sprite.GetHeight();
}

}  // namespace

CFinancialWindow::CFinancialWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_budget.bmp").c_str(), owner) {
    close_ = std::make_unique<CKVGenericButton>(GetText("CLOSE"), GetFont("14bold.bmp"), 0);
    close_->hotkey = kFinancialEscapeKey;
}

CFinancialWindow::~CFinancialWindow() = default;

// The button's place is worked out from the panel's, so this has to run again after the panel
// moves. The button is centred: in a panel 224 wide, one 100 wide starts 62 from the left.
void CFinancialWindow::Refresh() {
    const Point at = GetPosition();
    close_->SetPosition(at.x + (GetWidth() - close_->GetWidth()) / 2, at.y + 319);
}

// The click is looked at before the button's answer, so the panel closes whatever the button
// returned. Only an event the button did not take reaches the base window.
int CFinancialWindow::HandleEvent(CKVEvent* event) {
    const int answer = close_->HandleEvent(event);
    if (close_->clicked != 0) ShowPlayerPanel(GetOwner(), kPanelNone);
    if (answer != kEventNotTaken) return answer;
    return CInformationWindow::HandleEvent(event);
}

// Heights in the lines are relative to the panel; Draw adds its position. A country without a
// ledger gets the same lines, worked out from zeros.
std::vector<CFinancialWindow::Line> CFinancialWindow::BuildStatement(CKVCountry& country) {
    // Zero-filled copies let a missing ledger run through the same sums without further tests.
    float in[kIncomeCategories] = {};
    float out[kExpenseCategories] = {};
    if (country.ledger != nullptr) {
        std::copy(std::begin(country.ledger->lastMonthIncome), std::end(country.ledger->lastMonthIncome), in);
        std::copy(std::begin(country.ledger->lastMonthExpenses), std::end(country.ledger->lastMonthExpenses), out);
    }
    // The total stored in the ledger, not the sum formed below: the research rows take their
    // shares from this one, while the income total row shows the sum.
    const float lastIncome = country.ledger != nullptr ? country.ledger->lastMonthIncomeTotal : 0.0f;
    // Each sum a 32-bit float, formed in this order.
    float taxes = in[kIncomeTax] + in[kIncomeVassal];
    // Rounding happens after each addition, so regrouping the terms can change the last digits.
    taxes = taxes + in[kIncomeExportDuties];
    taxes = taxes + in[kIncomeHarborFees];
    float income = taxes + in[kIncomeProduction];
    income = income + in[kIncomeProdFac];
    income = income + in[kIncomeInflationGoods];
    income = income + in[kIncomeTrade];
    float expenses = out[kExpenseArmyMaintenance] + out[kExpenseFleetMaintenance];
    expenses = expenses + out[kExpenseInterest];
    const float maintenance = out[kExpenseArmyMaintenance] + out[kExpenseFleetMaintenance];
    // All that the treasury does not keep counts as invested: with a treasury share of 0.25 and an
    // income of 200 this is 150. An income sum of 200 and expenses of 40 then leave a balance of
    // 10.
    const float investment = (1.0f - country.treasurypercentage) * lastIncome;
    float balance = income - expenses;
    balance = balance - investment;

    // Stability is cut toward zero to a whole step before the lookup: 2.9 gives 2 and -1.5 gives
    // -1.
    const float k = GetStabilityTaxFactor(static_cast<std::int32_t>(std::trunc(country.GetStability())));
    // The row shows whole units, 7.4 and 5.3 giving 12.00, while the income total above keeps the
    // 12.7.
    const float production = std::trunc(in[kIncomeProduction] + in[kIncomeProdFac]);
    const float productionEfficiency = country.GetProductionEfficiency();
    const float tradeEfficiency = country.GetTradeEfficiency();
    const auto percent = [](float e) { return static_cast<int>(std::floor(e * 100.0f + 0.5f)); };
    char detail[kShortStringSize];
    // Every call writes the same buffer, so the result is copied into a string before the next
    // call overwrites it.
    const auto detailOf = [&](const char* format, std::initializer_list<TemplateArg> args) {
        FormatArgsTemplate(detail, sizeof detail, format, args);
        return std::string(detail);
    };
    // A small cost shows as 0.00 rather than a negative zero-ish figure.
    const auto cost = [](float value, float below) { return value >= 0.0f && value < below ? Money(0.0f) : Money(-value); };

    std::vector<Line> lines;
    // An empty value marks a heading: Draw paints its label and goes on to the next line.
    lines.push_back({16, "IWBINCOME", true, "info", "", "standard", ""});
    // The detail divides the factor back out to show the amount before it: taxes of 30 with a
    // factor of 1.2 read "25.00 (x1.20)".
    lines.push_back({32, "IWBTAXATION", false, "standard", Money(taxes), "standard",
                     detailOf("%.2f (x%.2f)", {static_cast<double>(taxes / k), static_cast<double>(k)})});
    // Here the efficiency is divided out: 12 at 0.8 gives 15.00 and 80 percent.
    lines.push_back({46, "IWBPRODUCTION", false, "standard", Money(production), "standard",
                     detailOf("%.2f (%d\\%%)", {static_cast<double>(production / productionEfficiency),
                                              percent(productionEfficiency)})});
    lines.push_back({60, "IWBTRADE", false, "standard", Money(in[kIncomeTrade]), "standard",
                     detailOf("%.2f (%d\\%%)", {static_cast<double>(in[kIncomeTrade] / tradeEfficiency),
                                              percent(tradeEfficiency)})});
    lines.push_back({74, "IWBINFLATIONGOODS", false, "standard", Money(in[kIncomeInflationGoods]), "standard", ""});
    lines.push_back({88, "IWBTOTAL", true, "standard", Money(income), "iw_budget_positive", ""});
    lines.push_back({110, "IWBFEXPENSE", true, "info", "", "standard", ""});
    // Costs are held as positive amounts and shown negated: 4.2 reads -4.20, while 0.03 lies under
    // the limit of 0.05 and reads 0.00.
    lines.push_back({126, "IWBMAINTEN", false, "standard", cost(maintenance, 0.05f), "standard", ""});
    lines.push_back({140, "IWBINTEREST", false, "standard", cost(out[kExpenseInterest], 0.05f), "standard", ""});
    lines.push_back({154, "IWBTOTAL", true, "standard", cost(expenses, 0.05f),
                     expenses > 0.0f ? "iw_budget_negative" : "standard", ""});
    lines.push_back({171, "IWBBEXP", true, "info", "", "standard", ""});
    lines.push_back({187, "IWBLTECH", false, "standard", Money(country.landpercentage * lastIncome), "standard", ""});
    lines.push_back({201, "IWBNTECH", false, "standard", Money(country.navalpercentage * lastIncome), "standard", ""});
    lines.push_back({215, "IWBSTB", false, "standard", Money(country.stabilitypercentage * lastIncome), "standard", ""});
    lines.push_back({229, "IWBPE", false, "standard", Money(country.pepercentage * lastIncome), "standard", ""});
    lines.push_back({243, "IWBTE", false, "standard", Money(country.tepercentage * lastIncome), "standard", ""});
    lines.push_back({257, "IWBTOTAL", true, "standard", cost(investment, 0.5f),
                     investment > 0.0f ? "iw_budget_negative" : "standard", ""});
    // A balance above -0.5 and up to 0 reads 0.00, so -0.4 does not appear as a small loss.
    lines.push_back({281, "IWBMONTHLY", false, "info", balance > -0.5f && balance <= 0.0f ? Money(0.0f) : Money(balance),
                     balance > 0.0f ? "iw_budget_positive" : "iw_budget_negative", ""});
    // A negative inflation is shown as 0.
    const float inflation = country.GetInflation();
    char value[kShortStringSize];
    // The fonts show a percent sign written as a backslash and "%".
    FormatArgsTemplate(value, sizeof value, "%.2f\\%%", {static_cast<double>(inflation) * 100.0});
    lines.push_back({305, "IWBINFLATION", false, "info", value, "info", ""});
    return lines;
}

int CFinancialWindow::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    // The player is itself a country, so the owner serves both as the source of the figures and as
    // the holder of the status texts.
    CKVCountry* country = GetOwner();
    if (country == nullptr) return 0;
    if (CKVPlayer* player = GetOwner()) {
        player->SetStatusTitle(country->GetName());
        player->SetStatusInfo(GetText("HEAD_FIN"));
    }
    close_->Draw(pass);
    CImage* target = CVideo::GetBackBuffer();
    CFont* bold = GetFont("14bold.bmp");
    CFont* plain = GetFont("14.bmp");
    if (target == nullptr || bold == nullptr || plain == nullptr) return 0;
    const Point at = GetPosition();
    const auto colour = [](const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); };
    for (const Line& line : BuildStatement(*country)) {
        CFont& labelFont = line.bold ? *bold : *plain;
        labelFont.DrawLeftShadowed(GetText(line.label), at.x + 25, at.y + line.y, *target, colour(line.labelColour));
        if (line.value.empty()) continue;
        // Values end at 200 whatever their width: a text 40 wide starts at 160, and its detail
        // ends 8 further left, at 152. The plain font measures and draws the value even on a bold
        // line.
        const std::int32_t left = at.x + 200 - plain->MeasureText(line.value.c_str());
        plain->DrawLeftShadowed(line.value.c_str(), left, at.y + line.y, *target, colour(line.valueColour));
        if (!line.detail.empty())
            plain->DrawRightShadowed(line.detail.c_str(), left - 8, at.y + line.y, *target, colour("info"));
    }
    return 0;
}

const char* CFinancialWindow::RollOverText(std::int32_t x, std::int32_t y) {
    CKVCountry* country = GetOwner();
    // The button starts at height 319 and the inflation strip runs to 320, so the button is ruled
    // out first where they overlap.
    if (country == nullptr || FinancialWindowOver(*close_, x, y)) return nullptr;
    const Point at = GetPosition();
    if (!(x > at.x + 22 && x < at.x + 201 && y > at.y + 301 && y < at.y + 321)) return nullptr;
    const double treasury = country->treasurypercentage;
    const double goods = static_cast<double>(country->GetInflationGoodsRate()) * 100.0;
    const double reduction = country->GetYearlyInflationReduction();
    // The sum comes first, then its three parts, in the order the text's placeholders take them.
    // The result lives in the window's buffer and holds until the next call rewrites it.
    FormatArgsTemplate(text_, sizeof text_, GetText("TWRINFLATION"),
                       {treasury + goods - reduction, "\\%", treasury, goods, reduction, "\\%"});
    return text_;
}
