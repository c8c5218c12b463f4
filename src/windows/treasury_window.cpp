/*
 * Lets the player divide the monthly income between five research branches and the treasury, and
 * boost a branch, take a loan or raise war taxes. Refresh loads the country's shares into six
 * sliders, HandleEvent balances them after events, and OnHide sends the result, so a change stays
 * in the panel until it is hidden. The boost, loan and tax buttons belong to the interface:
 * AdoptButtons makes this panel their handler, JudgeButtons places and enables them on the loop
 * timer, and OnButton turns their ids into requests. Bars and roll-over texts are worked out from
 * the present slider values, not from the stored shares.
 */
#include "windows/treasury_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "game/global.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_text.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/interface_buttons.h"
#include "world/country_technology.h"
#include "world/research.h"
#include "world/technology.h"
#include "world/GameMapBase.h"

namespace {

constexpr std::int32_t kTreasuryEscapeKey = 14;
// War taxes need a stability above this.
constexpr std::int32_t kLowestStability = -3;

// What the panel needs for one row. The treasury row has no boost button (-1) and null text keys,
// so code that uses those fields stops at kBranchCount or handles kTreasury apart.
struct RowInfo {
    const char* label;
    const char* picture;
    std::int32_t boostButton;
    const char* levelKey;
    const char* forecastOk;
    const char* forecastBad;
};

// Indexed by the row constants, so the order must match theirs, with the treasury after the
// branches.
constexpr RowInfo kRows[CTreasuryWindow::kRowCount] = {
    {"TWLANDTECH", "treasury\\land.bmp", 27, "LTLEVEL_LTIW", "TWRLANDOK", "TWRLANDBAD"},
    {"TWNAVALTECH", "treasury\\naval.bmp", 28, "NTLEVEL_NTIW", "TWRNAVALOK", "TWRNAVALBAD"},
    {"TWSTABILITY", "treasury\\stability.bmp", 49, "STABLEVEL_STABIW", "TWRSTABOK", "TWRSTABBAD"},
    {"TWTRADE", "treasury\\trade.bmp", 50, "TRADELEVEL_TRADEIW", "TWRTRADEOK", "TWRTRADEBAD"},
    {"TWPRODUCTION", "treasury\\infra.bmp", 51, "INFLEVEL_INFIW", "TWRINFRAOK", "TWRINFRABAD"},
    {"TWTREASURY", "treasury\\treasury.bmp", -1, nullptr, nullptr, nullptr},
};

// The income categories that are the month's cash, and the expenses paid
// out of it before the shares.
constexpr IncomeCategory kCashIncome[] = {kIncomeTax,           kIncomeTrade,  kIncomeProduction,
                                          kIncomeProdFac,       kIncomeInflationGoods, kIncomeVassal,
                                          kIncomeExportDuties,  kIncomeHarborFees};
constexpr ExpenseCategory kCashExpenses[] = {kExpenseArmyMaintenance, kExpenseFleetMaintenance, kExpenseInterest};

std::string InterfacePicture(const char* file) { return GetInterfaceImagePath(file); }

// Cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2.
std::int32_t Truncated(float value) { return static_cast<std::int32_t>(std::trunc(value)); }
std::int32_t WholeDefine(int entry) { return Truncated(GetDefine(entry)); }

// Looked up again on each call, so no button pointer outlives the interface that owns it. Null
// without an interface, a button set or the button.
CKVInterfaceBaseBtn* PlayerButton(std::int32_t id) {
    CInterface* root = GetInterface();
    CInterfaceButtonSet* set = root != nullptr ? root->GetPlayerButtons() : nullptr;
    return set != nullptr ? set->Get(id) : nullptr;
}

// The branch of a row of the country's technology block (none for the
// treasury row).
const CKVTechnology* Branch(const CKVCountry& country, std::int32_t row) {
    // A country without a technology block answers null for the branches too.
    if (country.technology == nullptr) return nullptr;
    const CKVTechnologyBase& t = *country.technology;
    switch (row) {
        case CTreasuryWindow::kLand: return &t.land;
        case CTreasuryWindow::kNaval: return &t.naval;
        case CTreasuryWindow::kStability: return &t.stability;
        case CTreasuryWindow::kTrade: return &t.trade;
        case CTreasuryWindow::kProduction: return &t.infra;
        default: return nullptr;
    }
}

// A branch advances while the table has a further level; a next level
// without a positive cost counts as the last one.
bool CanRise(const CKVTechnology& branch) { return branch.CanAdvance() && branch.GetNextLevelCost() > 0; }

// Points into the country itself. The fields hold fractions, which Refresh scales by 100 for the
// sliders. A row that is no branch gets the treasury's share.
float* Share(CKVCountry& country, std::int32_t row) {
    switch (row) {
        case CTreasuryWindow::kLand: return &country.landpercentage;
        case CTreasuryWindow::kNaval: return &country.navalpercentage;
        case CTreasuryWindow::kStability: return &country.stabilitypercentage;
        case CTreasuryWindow::kTrade: return &country.tepercentage;
        case CTreasuryWindow::kProduction: return &country.pepercentage;
        default: return &country.treasurypercentage;
    }
}

// A country without a ledger counts as having earned nothing.
float LastMonthIncome(const CKVCountry& country) {
    return country.ledger != nullptr ? country.ledger->lastMonthIncomeTotal : 0.0f;
}

const char* SpeedText(const CKVCountry& country, std::int32_t row) {
    switch (row) {
        case CTreasuryWindow::kLand: return country.BuildLandTechSpeedText();
        case CTreasuryWindow::kNaval: return country.BuildNavalTechSpeedText();
        case CTreasuryWindow::kStability: return country.BuildStabilityCostText();
        case CTreasuryWindow::kTrade: return country.BuildTradeTechSpeedText();
        case CTreasuryWindow::kProduction: return country.BuildInfraTechSpeedText();
        default: return "";
    }
}

// The row of a height inside the panel: the five branches' bands, then the
// treasury's; -1 above and below.
std::int32_t RowAtHeight(std::int32_t y) {
    // Each end is exclusive: height 62 is row 0, 63 is row 1, 319 is still the treasury and 320 is
    // outside. After the first band the branches are 47 high each.
    static constexpr std::int32_t kBandEnds[CTreasuryWindow::kRowCount] = {63, 110, 157, 204, 251, 320};
    if (y < 0) return -1;
    for (std::int32_t row = 0; row < CTreasuryWindow::kRowCount; ++row)
        if (y < kBandEnds[row]) return row;
    return -1;
}

// Takes the array by reference, so sizeof gives the whole buffer, and buffers of another size do
// not compile. A full buffer or a null piece changes nothing.
void Append(char (&buffer)[CTreasuryWindow::kRollOverSize], const char* piece) {
    const std::size_t used = std::strlen(buffer);
    if (used + 1 >= sizeof buffer || piece == nullptr) return;
    // The piece goes in as an argument of "%s", so a percent sign in it is not read as a format.
    FormatIntoString(buffer + used, sizeof buffer - used, "%s", piece);
}

}  // namespace

CTreasuryWindow::CTreasuryWindow(CKVPlayer* owner)
    : CInformationWindow(InterfacePicture("iw_treasury.bmp").c_str(), owner) {
    progress_ = std::make_unique<CSprite>(InterfacePicture("progress.bmp").c_str());
    close_ = std::make_unique<CKVGenericButton>(GetText("CLOSE"), GetFont("14bold.bmp"), 0);
    close_->hotkey = kTreasuryEscapeKey;
    for (std::int32_t row = 0; row < kRowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        pictures_[r] = std::make_unique<CSprite>(InterfacePicture(kRows[r].picture).c_str());
        sliders_[r] = std::make_unique<CSlider>(0.0F, 100.0F, 50.0F, 1.0F, "gfx\\empty.bmp", "gfx\\empty.bmp");
        // balance_ gets a bare pointer; sliders_ remains the owner.
        balance_.AddTail(sliders_[r].get());
        if (row < kBranchCount) {
            levelDots_[r] = std::make_unique<CSprite>(InterfacePicture("help_dot.bmp").c_str());
            levelDots_[r]->SetBoxHitTest(true);
        }
    }
    groupDot_ = std::make_unique<CSprite>(InterfacePicture("help_dot.bmp").c_str());
    groupDot_->SetBoxHitTest(true);
    // Labels go into the picture first; then the shared buttons are taken over, and Place sets the
    // positions of the parts made above.
    DrawLabels();
    AdoptButtons();
    Place();
}

CTreasuryWindow::~CTreasuryWindow() {
    // The buttons outlive the panel: they no longer report here.
    if (adoptedSet_ == nullptr) return;
    // A handler is cleared if it still points here; a button that someone else has taken over
    // since keeps its new handler.
    for (std::int32_t id : {kButtonLandTechnology, kButtonNavalTechnology, kButtonInvestInStability, kButtonInvestInTradeEfficiency, kButtonInvestInProductionEfficiency, kButtonTakeBankLoan, kButtonRaiseWarTaxes})
        if (CKVInterfaceBaseBtn* button = PlayerButton(id); button != nullptr && button->handler == this)
            button->handler = nullptr;
}

// The player is the country, by base class. Null without an owner, which callers test.
CKVCountry* CTreasuryWindow::Country() const { return GetOwner(); }

// Writes the labels into the panel's own picture once, so Draw shows them along with the
// background. Without a picture or a font the panel stays unlabelled.
void CTreasuryWindow::DrawLabels() {
    if (!ReloadImage() || GetImage() == nullptr) return;
    CFont* font = GetFont("14.bmp");
    if (font == nullptr) return;
    const std::int32_t colour = GetInterfaceColour(FindInterfaceColourIndex("info"));
    for (std::int32_t row = 0; row < kRowCount; ++row)
        font->DrawLeftShadowed(GetText(kRows[row].label), 20, 12 + kRowHeight * row, *GetImage(), colour);
}

void CTreasuryWindow::AdoptButtons() {
    CInterface* root = GetInterface();
    const CInterfaceButtonSet* set = root != nullptr ? root->GetPlayerButtons() : nullptr;
    // The set taken over last is remembered, so the calls from Refresh and the loop timer cost
    // little, while a newly made button set is adopted at the next call.
    if (set == nullptr || set == adoptedSet_) return;
    adoptedSet_ = set;
    for (std::int32_t row = 0; row < kBranchCount; ++row)
        if (CKVInterfaceBaseBtn* button = PlayerButton(kRows[row].boostButton)) button->handler = this;
    SetBoostTitles();
    for (std::int32_t id : {kButtonTakeBankLoan, kButtonRaiseWarTaxes}) {
        CKVInterfaceBaseBtn* button = PlayerButton(id);
        if (button == nullptr) continue;
        button->handler = this;
        // Copied first, so that the text does not depend on the button's own storage while its
        // picture is rebuilt.
        const std::string caption = button->GetCaption();
        button->BuildPicture(caption.c_str(), GetFont("14.bmp"), 88);
    }
}

void CTreasuryWindow::SetBoostTitles() {
    const std::int32_t boostSize = WholeDefine(DEF_COUNTRY_INVEST_BOOSTSIZE);
    const std::int32_t boostFactor = WholeDefine(DEF_COUNTRY_INVEST_BOOSTFACTOR);
    char title[kHintSize];
    // The second number is the size times the factor in percent: a size of 200 and a factor of 50
    // give 200 and 100. It is worked out in double, so fractions survive.
    FormatArgsTemplate(title, sizeof title, GetText("TWRBOOST"),
                       {boostSize, static_cast<double>(boostSize) * boostFactor / 100.0});
    for (std::int32_t row = 0; row < kBranchCount; ++row)
        if (CKVInterfaceBaseBtn* button = PlayerButton(kRows[row].boostButton)) button->SetTexts(title, "");
}

// Sets positions from the panel's own, so it has to run again after the panel moves. The
// interface's buttons are not moved here but in JudgeButtons.
void CTreasuryWindow::Place() {
    const Point at = GetPosition();
    for (std::int32_t row = 0; row < kRowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        const std::int32_t top = at.y + kRowHeight * row;
        sliders_[r]->SetPosition(at.x + 62, top + 30);
        pictures_[r]->SetPosition(at.x + 171, top + 6);
        if (row < kBranchCount) levelDots_[r]->SetPosition(at.x + 194, top + 39);
    }
    groupDot_->SetPosition(at.x + 194, at.y + 280);
    // Centres the button: 80 wide in a panel 224 wide, it starts at 72.
    close_->SetPosition(at.x + (GetWidth() - close_->GetWidth()) / 2, at.y + 319);
}

void CTreasuryWindow::Refresh() {
    AdoptButtons();
    // The texts may have changed since the buttons were taken over.
    SetBoostTitles();
    Place();
    CKVCountry* country = Country();
    if (country == nullptr) return;
    // A stored share of 0.25 puts the slider at 25. Slider positions not yet sent are overwritten.
    for (std::int32_t row = 0; row < kRowCount; ++row)
        sliders_[static_cast<std::size_t>(row)]->SetValue(*Share(*country, row) * 100.0F);
    GetOwner()->SetStatusTitle(country->GetName());
    GetOwner()->SetStatusInfo(GetText("HEAD_BUD"));
}

// Turns the sliders back into fractions, 25 into 0.25, and sends them even if nothing moved. The
// argument order is not the row order: stability comes last. The treasury's share is not passed.
void CTreasuryWindow::OnHide() {
    CKVCountry* country = Country();
    if (country == nullptr) return;
    const auto share = [this](std::int32_t row) { return GetSlider(row).GetValue() / 100.0F; };
    country->SendRequestInvestmentChange(share(kLand), share(kNaval), share(kTrade), share(kProduction),
                                         share(kStability));
}

void CTreasuryWindow::ReleaseStabilityShare() {
    CSlider& stability = GetSlider(kStability);
    CSlider& treasury = GetSlider(kTreasury);
    // Read before the slider is set to 0, or there would be nothing to hand over. Stability at 30
    // and treasury at 20 become 0 and 50, so the sum of the sliders stays as it was.
    const float freed = stability.GetValue();
    stability.SetValue(0.0F);
    treasury.SetValue(treasury.GetValue() + freed);
}

// Works out places, states and roll-over titles afresh, so the buttons follow the country's
// changes while the panel is open.
void CTreasuryWindow::JudgeButtons() {
    AdoptButtons();
    CKVCountry* country = Country();
    if (country == nullptr) return;
    const Point at = GetPosition();
    using Check = bool (CKVCountry::*)() const;
    // Indexed by row like kRows, so the two tables must keep the same order.
    static constexpr Check kChecks[kBranchCount] = {&CKVCountry::CanBoostLand, &CKVCountry::CanBoostNaval,
                                                    &CKVCountry::CanBoostStability, &CKVCountry::CanBoostTrade,
                                                    &CKVCountry::CanBoostInfra};
    for (std::int32_t row = 0; row < kBranchCount; ++row) {
        CKVInterfaceBaseBtn* button = PlayerButton(kRows[row].boostButton);
        if (button == nullptr) continue;
        button->SetPosition(at.x + 26, at.y + 27 + kRowHeight * row);
        // Enabled first and then disabled if the check fails, so a state left from an earlier call
        // does not linger.
        button->Enable();
        if (!(country->*kChecks[row])()) button->Disable();
    }

    // Cut towards zero before the comparison: -2.5 counts as -2 and still permits war taxes, -3.0
    // does not.
    const std::int32_t stability = Truncated(country->GetStability());
    if (CKVInterfaceBaseBtn* warTax = PlayerButton(kButtonRaiseWarTaxes)) {
        warTax->SetPosition(at.x + 66 - warTax->GetWidth() / 2, at.y + 299);
        warTax->Enable();
        const bool atWar = country->IsAtWarWithAnyone();
        // Needs a war, no war tax already running and a stability above the lowest.
        if (!(atWar && country->tax <= 0 && stability > kLowestStability)) warTax->Disable();
        char title[kHintSize];
        if (warTax->disabled != 0) {
            // One reason is named, in this order: stability too low, a tax already running, and,
            // since nothing else is left, no war.
            if (stability <= kLowestStability)
                FormatArgsTemplate(title, sizeof title, GetText("TWR_WARTAX3"), {kLowestStability});
            else
                FormatArgsTemplate(title, sizeof title, GetText(country->tax > 0 ? "TWR_WARTAX1" : "TWR_WARTAX2"), {});
        } else {
            FormatArgsTemplate(title, sizeof title, GetText("TWR_WT"),
                               {WholeDefine(DEF_COUNTRY_WARTAX_INCOME), "\\%", WholeDefine(DEF_COUNTRY_WARTAX_MONTHS),
                                static_cast<double>(GetDefine(DEF_COUNTRY_WARTAX_INFLATION)), "\\%",
                                static_cast<double>(GetDefine(DEF_COUNTRY_WARTAX_EXHAUSTION))});
        }
        warTax->SetTexts(title, "");
    }

    if (CKVInterfaceBaseBtn* loan = PlayerButton(kButtonTakeBankLoan)) {
        loan->SetPosition(at.x + 158 - loan->GetWidth() / 2, at.y + 299);
        loan->Enable();
        if (!country->CanAffordLoan()) loan->Disable();
        char title[kHintSize];
        // The title follows the state just set: either the refusal or the loan's size, cut to a
        // whole number, and its length in months.
        if (loan->disabled != 0)
            FormatArgsTemplate(title, sizeof title, GetText("TWR_IMPOSSIBLELOANS"), {});
        else
            FormatArgsTemplate(title, sizeof title, GetText("TWR_TAKELOAN"),
                               {static_cast<int>(country->loansize), WholeDefine(DEF_COUNTRY_BANKLOAN_MONTHS)});
        loan->SetTexts(title, "");
    }
}

// The sliders see the event first, then the close button, then the base window. The loop timer
// also judges the interface's buttons but still travels on through the same chain.
int CTreasuryWindow::HandleEvent(CKVEvent* event) {
    if (event != nullptr && event->GetType() == _CKVEVT_TIMER_TICK_LOOP_) JudgeButtons();
    int taken = kEventNotTaken;
    for (auto& slider : sliders_) {
        taken = slider->HandleEvent(event);
        // Stops at the first slider that takes the event, so one event cannot move two of them.
        if (taken != kEventNotTaken) break;
    }
    // Runs before the early return, because a taken event is the very case in which a slider may
    // have moved.
    balance_.Balance();
    if (taken != kEventNotTaken) return taken;
    const int answer = close_->HandleEvent(event);
    if (close_->clicked != 0) OnButton(kButtonOk);
    if (answer != kEventNotTaken) return answer;
    return CInformationWindow::HandleEvent(event);
}

// Reached from the close button and from the adopted buttons, whose handler is this panel. OK and
// Cancel share one path, and neither puts the sliders back.
void CTreasuryWindow::OnButton(std::int32_t id) {
    CKVPlayer* player = GetOwner();
    switch (id) {
        case kButtonOk:
        case kButtonCancel: {
            if (player == nullptr) return;
            // Goes back to the own-province panel if the treasury was opened from there and a
            // province is still selected; otherwise the empty panel follows.
            const bool fromOwnProvince = player->GetSidebarPanels().GetPreviousNumber() == kPanelOwnProvince;
            player->ShowSidebarPanel(fromOwnProvince && CGameMapBase::GetSelectedProvince() != 0 ? kPanelOwnProvince
                                                                                                  : kPanelNone);
            return;
        }
        // These five ids are the boostButton values of kRows; a change there needs the same change
        // here.
        case 27: if (player != nullptr) player->SendBoostLandTech(); return;
        case 28: if (player != nullptr) player->SendBoostNavalTech(); return;
        case 49: if (player != nullptr) player->SendBoostStability(); return;
        case 50: if (player != nullptr) player->SendBoostTrade(); return;
        case 51: if (player != nullptr) player->SendBoostProduction(); return;
        case kButtonTakeBankLoan: if (player != nullptr) player->SendReqGetLoan(); return;
        case kButtonRaiseWarTaxes: if (player != nullptr) player->SendExceptionalTaxes(); return;
        default: CInformationWindow::OnButton(id); return;
    }
}

// A branch's monthly gain: its slider's part of last month's income, cut to a whole number, plus
// the research bonus. Zero without a country and for rows that are no branch.
float CTreasuryWindow::GetMonthlyFlow(std::int32_t row) const {
    const CKVCountry* country = Country();
    if (country == nullptr || row < 0 || row >= kBranchCount) return 0.0f;
    // The types decide the result: 0.01F lies a little below 0.01 and long double or double keeps
    // the difference, so an income of 200 at 25 gives 49.999999 and is cut to 49.
    const long double share = static_cast<long double>(LastMonthIncome(*country)) *
                              static_cast<long double>(GetSlider(row).GetValue()) * static_cast<long double>(0.01F);
    const auto invested = static_cast<std::int32_t>(std::trunc(share));
    std::int32_t bonus = 0;
    switch (row) {
        case kLand: bonus = GetLandResearchBonus(*country); break;
        case kNaval: bonus = GetNavalResearchBonus(*country); break;
        case kStability: bonus = GetStabilityResearchBonus(*country); break;
        case kTrade: bonus = GetTradeResearchBonus(*country); break;
        // The range test above leaves production as the one row that gets here.
        default: bonus = GetInfraResearchBonus(*country); break;
    }
    return static_cast<float>(bonus + invested);
}

std::int32_t CTreasuryWindow::GetProgressWidth(std::int32_t row) const {
    const CKVCountry* country = Country();
    const CKVTechnology* branch = country != nullptr ? Branch(*country, row) : nullptr;
    if (branch == nullptr) return 0;
    const std::int32_t cost = branch->GetNextLevelCost();
    float fraction = 1.0f;
    // The investment is cut to a whole number and the fraction held between 0 and 1, so the bar
    // cannot run over its frame. A cost of 0 or less skips this and leaves a full bar.
    if (cost > 0) fraction = std::clamp(static_cast<float>(Truncated(branch->GetInvestment())) / cost, 0.0f, 1.0f);
    // The frame takes 8 pixels of the picture. With a picture 108 wide, a cost of 400 and 100
    // invested, the fraction 0.25 gives 25 pixels.
    return Truncated(static_cast<float>(progress_->GetWidth() - 8) * fraction);
}

int CTreasuryWindow::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    close_->Draw(pass);
    // The bars are drawn straight onto an image, so the back buffer stands in when the panel has
    // no target of its own.
    CImage* target = GetTargetImage() != nullptr ? GetTargetImage() : CVideo::GetBackBuffer();
    const Point at = GetPosition();
    const std::int32_t ok = GetInterfaceColour(FindInterfaceColourIndex("iw_research_ok"));
    const std::int32_t bad = GetInterfaceColour(FindInterfaceColourIndex("iw_research_bad"));
    for (std::int32_t row = 0; row < kBranchCount; ++row) {
        const std::int32_t y = at.y + 39 + kRowHeight * row;
        // One sprite serves the five branches, moved to each row before it is drawn.
        progress_->SetPosition(62, y);
        progress_->Draw(pass);
        const std::int32_t width = GetProgressWidth(row);
        if (target == nullptr || width <= 0) continue;
        // A negative flow, possible when the bonus is below zero, gives the bar the warning
        // colour.
        target->SetPenColour(GetMonthlyFlow(row) < 0.0f ? bad : ok);
        // A line leaves out its end point: each row is `width` pixels.
        for (std::int32_t line = y + 2; line <= y + 8; ++line) target->DrawLine(66, line, 66 + width, line);
    }
    // Drawn after the bars, so that these lie on top of them.
    for (auto& picture : pictures_) picture->Draw(pass);
    for (auto& dot : levelDots_) dot->Draw(pass);
    for (auto& slider : sliders_) slider->Draw(pass);
    groupDot_->Draw(pass);
    return 0;
}

// ---- Roll-over texts --------------------------------------------------------------

void CTreasuryWindow::FormatGroupText() {
    // The Format methods use the country without a test; RollOverText and RollOverDescription
    // return before calling them if there is none.
    const CKVCountry& country = *Country();
    const TechGroupRecord* group =
        country.technology != nullptr ? GetTechGroup(country.technology->GetTechGroup()) : nullptr;
    FormatArgsTemplate(text_, sizeof text_, GetText("TWTECHGROUP"),
                       {group != nullptr ? GetTechGroupDisplayName(group) : ""});
    char piece[kShortStringSize];
    // A group speed of 0.75 reads as a bonus of 25. Without a group the speed counts as 1, the
    // bonus is 0 and the line is left out, as it is for speeds above 1.
    const double bonus = 100.0 - 100.0 * static_cast<double>(group != nullptr ? group->techSpeed : 1.0f);
    if (bonus > 0.0) {
        FormatArgsTemplate(piece, sizeof piece, GetText("TWTECHGROUPNMR"), {"+", bonus, "\\%"});
        Append(text_, piece);
    }
    if (IsFantasyGame()) return;
    // Two parts add up. A country failing the rule with a whiteman of 2 gets 5 - 2 = 3; one that
    // knows 10 countries, within the limit, gets 2 - 1 = 1 more. The sum, 4, is shown as 400
    // percent.
    std::int32_t penalty = 0;
    if (country.FailsWhitemanRule()) penalty = 5 - country.whiteman;
    if (country.knowncountries <= WholeDefine(DEF_COUNTRY_ISOLATION_PENALTY))
        penalty += 2 - country.knowncountries / 10;
    if (penalty > 0) {
        FormatArgsTemplate(piece, sizeof piece, GetText("TWTECHPENALTY"), {static_cast<double>(penalty) * 100.0, "\\%"});
        Append(text_, piece);
    }
}

void CTreasuryWindow::FormatForecast(std::int32_t row) {
    const CKVCountry& country = *Country();
    const CKVTechnology* branch = Branch(country, row);
    if (branch == nullptr || !CanRise(*branch)) {
        CopyString(text_, GetText("TWR_END_I"));
        return;
    }
    const std::string next = branch->GetNextLevelName();
    const std::int32_t remaining = branch->GetNextLevelCost() - Truncated(branch->GetInvestment());
    const float flow = GetMonthlyFlow(row);
    // Without a real gain there is no date to give, and the division below would have nothing to
    // divide by.
    if (flow <= 0.001f) {
        FormatArgsTemplate(text_, sizeof text_, GetText(kRows[row].forecastBad), {next.c_str()});
        return;
    }
    // Months are counted as 30 days: 100 remaining at a flow of 40 a month is 2.5 months, so 75
    // days.
    const auto days = static_cast<std::int64_t>(std::trunc(static_cast<double>(remaining) / flow * 30.0));
    // A copy, so adding the days leaves the game's own date alone. If the investment already
    // covers the cost, no days are added and the forecast names the present month.
    GameDate date = GetCurrentDate();
    if (days > 0) AddDaysToDate(date, days);
    FormatArgsTemplate(text_, sizeof text_, GetText(kRows[row].forecastOk),
                       {next.c_str(), GetText(GetMonthNameKey(date.GetMonth())), date.GetYear()});
}

void CTreasuryWindow::FormatCash() {
    const CKVCountry& country = *Country();
    double cash = 0.0;
    if (country.ledger != nullptr) {
        for (IncomeCategory category : kCashIncome) cash += country.ledger->lastMonthIncome[category];
        for (ExpenseCategory category : kCashExpenses) cash -= country.ledger->lastMonthExpenses[category];
    }
    // Takes off the part of the income that goes to the branches. With cash incomes of 300,
    // expenses of 50, a total income of 200 and the treasury slider at 40, the result is 300 - 50
    // - 0.6 * 200 = 130.
    cash -= (1.0 - GetSlider(kTreasury).GetValue() / 100.0) * LastMonthIncome(country);
    FormatArgsTemplate(text_, sizeof text_, GetText("TWRCASH"), {cash});
}

void CTreasuryWindow::FormatBranchDescription(std::int32_t row) {
    const CKVCountry& country = *Country();
    const CKVTechnology* branch = Branch(country, row);
    if (branch == nullptr || !CanRise(*branch)) {
        CopyString(description_, GetText("TWR_END_D"));
        return;
    }
    const std::int32_t cost = branch->GetNextLevelCost();
    // Cut in the same way as in GetMonthlyFlow but without the research bonus, so this figure can
    // differ from the flow behind the forecast.
    const auto monthly = static_cast<std::int32_t>(std::trunc(
        static_cast<long double>(LastMonthIncome(country)) * GetSlider(row).GetValue() * static_cast<long double>(0.01F)));
    // With 120.7 invested, a cost of 500 and 30 a month the text starts "(120$ / 500$)" and goes
    // on with "+30" on the next line.
    FormatArgsTemplate(description_, sizeof description_, "(%d$ / %d$)\n%s%d %s\n",
                       {Truncated(branch->GetInvestment()), cost, monthly > 0 ? "+" : "", std::abs(monthly),
                        GetText("TWBUDGET")});
    Append(description_, SpeedText(country, row));
    const std::int32_t ahead = branch->GetYearsAhead();
    if (ahead > 0) {
        // Shows how much of the cost comes from being ahead: with a factor of 0.5 a cost of 300 is
        // 200 raised by half, and 300 * 0.5 / 1.5 gives the extra 100.
        const float f = branch->GetAheadFactor();
        char piece[512];
        FormatArgsTemplate(piece, sizeof piece, GetText("TWRAHEAD"),
                           {ahead, Truncated(static_cast<float>(cost) * f / (f + 1.0f))});
        Append(description_, piece);
    }
}

void CTreasuryWindow::FormatInflation() {
    const CKVCountry& country = *Country();
    // Figures in percent: a treasury slider at 50 adds 0.5, a goods rate of 0.02 adds 2, and a
    // yearly reduction of 1 leaves 0.5 + 2 - 1 = 1.5.
    const double treasury = GetSlider(kTreasury).GetValue() * 0.01;
    const double goods = static_cast<double>(country.GetInflationGoodsRate()) * 100.0;
    const double reduction = country.GetYearlyInflationReduction();
    FormatArgsTemplate(description_, sizeof description_, GetText("TWRINFLATION"),
                       {treasury + goods - reduction, "\\%", treasury, goods, reduction, "\\%"});
}

// The dots lie inside the rows' bands, so they are tested first; otherwise the band's text would
// hide theirs. The text stays valid until the next call writes text_.
const char* CTreasuryWindow::RollOverText(std::int32_t x, std::int32_t y) {
    if (Country() == nullptr) return nullptr;
    if (groupDot_->HitTest(x, y)) {
        FormatGroupText();
        return text_;
    }
    for (std::int32_t row = 0; row < kBranchCount; ++row) {
        if (levelDots_[static_cast<std::size_t>(row)]->HitTest(x, y)) {
            CopyString(text_, GetText(kRows[row].levelKey));
            return text_;
        }
    }
    // The bands count from the panel's top, so its position is taken off. The row depends on the
    // height alone, not on x.
    const std::int32_t row = RowAtHeight(y - GetPosition().y);
    if (row < 0) return nullptr;
    if (row == kTreasury)
        FormatCash();
    else
        FormatForecast(row);
    return text_;
}

// Fills description_, apart from text_, so the short text and the description can be held
// together. The level dots are not tested here, so over them the row's own description is given.
const char* CTreasuryWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    if (Country() == nullptr) return nullptr;
    if (groupDot_->HitTest(x, y)) {
        FormatArgsTemplate(description_, sizeof description_, GetText("TWTECHGROUP_D"),
                           {WholeDefine(DEF_COUNTRY_ISOLATION_PENALTY)});
        return description_;
    }
    const std::int32_t row = RowAtHeight(y - GetPosition().y);
    if (row < 0) return nullptr;
    if (row == kTreasury)
        FormatInflation();
    else
        FormatBranchDescription(row);
    return description_;
}
