/*
 * Lets the player set the amount, rate and length of a loan and sends it as an offer to the
 * country on view. Refresh resets the three values, places the controls and claims the offer
 * button, which belongs to the main interface and not to this window. Each event then recalculates
 * the lending limit, applies the arrows, clamps the values and enables or disables that button. A
 * press of it comes back through OnButton to SendOffer, which checks the conditions again before
 * sending and closing. The values, maxima, steps and arrows are parallel arrays indexed by the
 * same enum.
 */
#include "windows/loans_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/defines.h"
#include "core/event.h"
#include "core/game_date.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/interface_buttons.h"

namespace {

constexpr std::int32_t kArrowX = 180;
// Offsets from the window's top, in the order amount, rate, length, to match the indexes of
// values_.
constexpr std::int32_t kUpY[3] = {58, 124, 192};
constexpr std::int32_t kDownY[3] = {80, 146, 216};

// Looks the button up on each call and holds no pointer to it. The result is null when the
// interface, its button set or the button is absent, so callers test it.
CKVInterfaceBaseBtn* OfferButton() {
    CInterface* root = GetInterface();
    CInterfaceButtonSet* set = root != nullptr ? root->GetPlayerButtons() : nullptr;
    return set != nullptr ? set->Get(CLoansWindow::kOfferButton) : nullptr;
}

std::int32_t LoansWindowWholeDefine(int entry) { return static_cast<std::int32_t>(std::trunc(GetDefine(entry))); }

}  // namespace

CLoansWindow::CLoansWindow(CKVPlayer* owner) : CInformationWindow(GetInterfaceImagePath("iw_loans.bmp").c_str(), owner) {
    back_ = std::make_unique<CKVBackButton>();
    for (std::size_t k = 0; k < kValueCount; ++k) {
        up_[k] = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_arrow_up.bmp").c_str(), 0);
        down_[k] = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_arrow_down.bmp").c_str(), 0);
    }
    // Only the rate and length limits are fixed here. The amount's limit depends on the treasury
    // and is worked out on each event.
    maxima_[kRate] = LoansWindowWholeDefine(DEF_COUNTRY_LOAN_MAX_INTEREST);
    maxima_[kLength] = LoansWindowWholeDefine(DEF_COUNTRY_LOAN_MAX_MONTHS);
    hourglass_ = std::make_unique<CSprite>(GetInterfaceImagePath("anim_hourglass.bmp").c_str());
    hourglass_->SetFrameCount(12);
    gauge_ = std::make_unique<CSprite>(GetInterfaceImagePath("anim_value.bmp").c_str());
    gauge_->SetFrameCount(6);
}

CLoansWindow::~CLoansWindow() {
    // The interface button outlives this window, so it must not keep a pointer to it. The handler
    // is cleared only if it is still this window, since another object may have claimed the button
    // meanwhile.
    if (CKVInterfaceBaseBtn* button = OfferButton(); button != nullptr && button->handler == this)
        button->handler = nullptr;
}

void CLoansWindow::Refresh() {
    if (CKVPlayer* player = GetOwner()) {
        player->SetStatusTitle(GetText("HEAD_LOA"));
        player->SetStatusInfo("");
    }
    const Point at = GetPosition();
    if (CKVInterfaceBaseBtn* button = OfferButton()) {
        // Claiming the button routes its presses to this window's OnButton until another handler
        // is set.
        button->handler = this;
        button->SetPosition(at.x + 112 - button->GetWidth() / 2, at.y + 272);
        button->Enable();
    }
    back_->SetPosition(at.x + (GetWidth() - back_->GetWidth()) / 2, at.y + 302);
    for (std::size_t k = 0; k < kValueCount; ++k) {
        up_[k]->SetPosition(at.x + kArrowX, at.y + kUpY[k]);
        down_[k]->SetPosition(at.x + kArrowX, at.y + kDownY[k]);
        up_[k]->Release();
        down_[k]->Release();
    }
    // These starting values are not checked against the limits here; the next event clamps them.
    // With a treasury of 120 the limit is 60, so the amount drops from 100 to 60.
    values_ = {100, 20, 36};
}

CKVCountry* CLoansWindow::Borrower() const {
    CKVPlayer* player = GetOwner();
    CKVCountry* shown = player != nullptr ? player->GetCountryOnView() : nullptr;
    // The player is itself a country, so this comparison keeps the player from lending to their
    // own side.
    if (shown == nullptr || shown == player) return nullptr;
    // Still in play: some index holds it (compared without reading it).
    for (std::int32_t index = 1; index < GetCountryCount(); ++index)
        if (GetCountryByIndex(index) == shown) return shown->eliminated == 0 ? shown : nullptr;
    return nullptr;
}

bool CLoansWindow::CanOffer() const {
    const CKVPlayer* player = GetOwner();
    // Diplomats are a fractional count, and 0.9 is not enough. The borrower comes last because
    // finding it walks the country table.
    return player != nullptr && values_[kAmount] >= 1 && player->diplomats >= 1.0f && Borrower() != nullptr;
}

int CLoansWindow::HandleEvent(CKVEvent* event) {
    CKVPlayer* player = GetOwner();
    // At most half the treasury may be lent.
    maxima_[kAmount] = player != nullptr ? static_cast<std::int32_t>(std::trunc(player->treasury)) / 2 : 0;
    // Back.
    int answer = back_->HandleEvent(event);
    // After a click on back the panel is being left, so the arrows and the offer button are
    // skipped for this event.
    if (back_->clicked != 0) {
        Close();
        return answer;
    }
    // The up and down buttons, each value held between 1 and its maximum.
    for (std::size_t k = 0; k < kValueCount; ++k) {
        // Once a control has taken the event, the remaining arrows are not offered it, so one
        // click changes one value at most.
        if (answer == kEventNotTaken) {
            answer = up_[k]->HandleEvent(event);
            if (up_[k]->fired != 0) values_[k] += steps_[k];
        }
        if (answer == kEventNotTaken) {
            answer = down_[k]->HandleEvent(event);
            if (down_[k]->fired != 0) values_[k] -= steps_[k];
        }
        // Runs for each value even when no arrow fired, because the treasury can shrink between
        // events. At a limit of 177, a step from 170 to 180 ends at 177. The lower bound is
        // applied last, so it wins over a limit below 1.
        values_[k] = std::max(std::min(values_[k], maxima_[k]), 1);
    }
    // Offer, only when a loan can be offered.
    offerEnabled_ = CanOffer() ? 1 : 0;
    // The button is touched only while this window is its handler, so a panel that has claimed it
    // since keeps its own state. Enabling first undoes an earlier Disable.
    if (CKVInterfaceBaseBtn* button = OfferButton(); button != nullptr && button->handler == this) {
        button->Enable();
        if (offerEnabled_ == 0) button->Disable();
    }
    if (answer != kEventNotTaken) return answer;
    return CInformationWindow::HandleEvent(event);
}

void CLoansWindow::Close() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    // Goes back to where the player came from: no panel if this one was opened from the menu,
    // otherwise the diplomacy panel.
    ShowPlayerPanel(player, player->WasPanelShownFromMenu() ? kPanelNone : kPanelDiplomacy);
}

void CLoansWindow::SendOffer() {
    CKVPlayer* player = GetOwner();
    CKVCountry* borrower = Borrower();
    // A press arrives through OnButton and not through HandleEvent, so the conditions are tested
    // again at the moment of sending.
    if (player == nullptr || !CanOffer() || borrower == nullptr) return;
    GameDate term;
    // The months are added to a default-constructed date and not to the current one, so the length
    // is not turned into a due date here.
    AddMonthsToDate(term, values_[kLength]);
    player->SendOfferLoan(borrower->GetIndex(), static_cast<float>(values_[kAmount]), values_[kRate], term);
    Close();
}

void CLoansWindow::OnButton(std::int32_t id) {
    if (id == kOfferButton) {
        SendOffer();
        return;
    }
    CInformationWindow::OnButton(id);
}

// One frame per 50: 100 shows frame 2, and 250 or more stays on frame 5.
std::int32_t CLoansWindow::GetAmountFrame() const { return std::clamp(values_[kAmount] / 50, 0, 5); }

std::int32_t CLoansWindow::GetRateFrame() const {
    const std::int32_t maximum = maxima_[kRate];
    // Multiplying before dividing keeps the fraction that integer division would drop: 20 of a
    // maximum of 30 gives 120 / 30 = frame 4. The maximum itself gives 6, clamped to the last
    // frame, 5.
    return maximum > 0 ? std::clamp(6 * values_[kRate] / maximum, 0, 5) : 0;
}

std::int32_t CLoansWindow::GetLengthFrame() const {
    const std::int32_t maximum = maxima_[kLength];
    // Same scaling over twelve frames: 36 of 60 gives 432 / 60 = frame 7, and the maximum is
    // clamped from 12 to 11.
    return maximum > 0 ? std::clamp(12 * values_[kLength] / maximum, 0, 11) : 0;
}

int CLoansWindow::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    CImage* target = CVideo::GetBackBuffer();
    CFont* plain = GetFont("14.bmp");
    CFont* bold = GetFont("14bold.bmp");
    CFont* big = GetFont("24bold.bmp");
    const Point at = GetPosition();
    if (target != nullptr && plain != nullptr && bold != nullptr && big != nullptr) {
        const std::int32_t info = GetInterfaceColour(FindInterfaceColourIndex("info"));
        plain->DrawCentred(GetText("LWTITLE"), 112, at.y + 11, *target, info);
        const CKVPlayer* player = GetOwner();
        const CKVCountry* shown = player != nullptr ? Borrower() : nullptr;
        big->DrawCentred(shown != nullptr ? shown->GetName() : "", 112, at.y + 8 + plain->GetLineHeight(), *target,
                         info);
        bold->DrawCentred(GetText("LWAMOUNT"), at.x + 136, at.y + 106, *target, info);
        bold->DrawCentred(GetText("LWRATE"), at.x + 136, at.y + 174, *target, info);
        bold->DrawCentred(GetText("LWLENGTH"), at.x + 136, at.y + 244, *target, info);
        char text[kShortStringSize];
        FormatArgsTemplate(text, sizeof text, "%d", {values_[kAmount]});
        big->DrawCentred(text, at.x + 136, at.y + 65, *target, info);
        // The fonts need a backslash before a percent sign, and the template needs the sign
        // doubled, so a rate of 20 comes out as "20 \%".
        FormatArgsTemplate(text, sizeof text, "%d \\%%", {values_[kRate]});
        big->DrawCentred(text, at.x + 136, at.y + 131, *target, info);
        // The length with its unit.
        FormatArgsTemplate(text, sizeof text, "%d %s", {values_[kLength], GetText("LWMONTHS")});
        big->DrawCentred(text, at.x + 136, at.y + 199, *target, info);
    }
    for (std::size_t k = 0; k < kValueCount; ++k) {
        up_[k]->Draw(pass);
        down_[k]->Draw(pass);
    }
    back_->Draw(pass);
    // One gauge sprite serves both the amount and the rate, so its frame and position must be set
    // again before each draw.
    gauge_->SetFrame(GetAmountFrame());
    gauge_->SetPosition(at.x + 20, at.y + 58);
    gauge_->Draw(pass);
    gauge_->SetFrame(GetRateFrame());
    gauge_->SetPosition(at.x + 20, at.y + 124);
    gauge_->Draw(pass);
    hourglass_->SetFrame(GetLengthFrame());
    hourglass_->SetPosition(at.x + 34, at.y + 187);
    hourglass_->Draw(pass);
    return 0;
}
