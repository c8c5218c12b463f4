/*
 * Shows the owner's country's eight policies as slider rows and turns button clicks into change
 * requests to the server. The labels are painted once into the window's own picture, while sliders
 * and buttons are separate sprites that Place puts over it and Draw paints afterwards. HandleEvent
 * first judges both buttons of a row from the current policy value and only then lets them see the
 * event. The roll-over text relies on that judgement, because it reads the buttons' disabled state
 * to choose between a delay notice and a preview of the effects.
 */
#include "windows/domestic_window.h"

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
#include "country/policy.h"
#include "shell/font.h"
#include "shell/shell_text.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"
#include "windows/panel_pictures.h"

namespace {

constexpr std::int32_t kMaxValue = 10;

std::string DomesticPicture(const char* file) { return GetInterfaceImagePath(file); }

// The right and bottom edges are outside: a sprite at x 10 with width 5 is hit from 10 to 14, so
// two sprites that touch never both answer.
bool DomesticOver(CSprite& sprite, std::int32_t x, std::int32_t y) {
    const Point at = sprite.GetPosition();
    return x >= at.x && y >= at.y && x < at.x + sprite.GetWidth() && y < at.y + sprite.GetHeight();
}

// Writes at the end of the text already in the buffer, which must therefore be terminated. A null
// piece or a full buffer leaves it as it is, and the "%s" keeps percent signs in the piece from
// being read as a format.
void Append(char (&buffer)[CDomesticWindow::kTextSize], const char* piece) {
    const std::size_t used = std::strlen(buffer);
    if (piece == nullptr || used + 1 >= sizeof buffer) return;
    FormatIntoString(buffer + used, sizeof buffer - used, "%s", piece);
}

}  // namespace

CDomesticWindow::CDomesticWindow(CKVPlayer* owner) : CInformationWindow(DomesticPicture("iw_domestic.bmp").c_str(), owner) {
    for (std::size_t row = 0; row < kRows; ++row) {
        sliders_[row] = std::make_unique<CSlider>(0.0F, 10.0F, 5.0F, 1.0F, "gfx\\empty.bmp", "gfx\\empty.bmp");
        minus_[row] = std::make_unique<CKVBtn>(DomesticPicture("ibb\\btn_minus.bmp").c_str(), 0);
        plus_[row] = std::make_unique<CKVBtn>(DomesticPicture("ibb\\btn_plus.bmp").c_str(), 0);
    }
    // The names go into the window's picture, so they need no drawing of their own later. Place
    // comes after the loop because it reads the widths of the sliders and minus buttons made
    // there.
    DrawLabels();
    Place();
}

CDomesticWindow::~CDomesticWindow() = default;

CKVCountry* CDomesticWindow::Country() const { return GetOwner(); }

void CDomesticWindow::DrawLabels() {
    // Reloading gives a fresh picture, so names are not painted over older ones. If the picture or
    // the font is missing, the panel stays without labels.
    if (!ReloadImage() || GetImage() == nullptr) return;
    CFont* font = GetFont("14.bmp");
    if (font == nullptr) return;
    const std::int32_t info = GetInterfaceColour(FindInterfaceColourIndex("info"));
    for (std::int32_t row = 0; row < kRows; ++row) {
        // Row 0 is written at 16, row 1 at 52 and row 7 at 268, each 18 pixels above its slider.
        const std::int32_t y = 16 + kRowPitch * row;
        const char* left = GetPolicyLeftName(row);
        const char* right = GetPolicyRightName(row);
        font->DrawLeftShadowed(left != nullptr ? left : "", 16, y, *GetImage(), info);
        font->DrawRightShadowed(right != nullptr ? right : "", GetWidth() - 16, y, *GetImage(), info);
    }
}

void CDomesticWindow::Place() {
    const Point at = GetPosition();
    for (std::size_t row = 0; row < kRows; ++row) {
        const std::int32_t y = at.y + 34 + kRowPitch * static_cast<std::int32_t>(row);
        sliders_[row]->SetPosition(at.x + 46, y);
        // The minus ends 2 pixels before the slider, which starts at 46, and the plus starts 2
        // pixels after the slider's right edge. Both follow the widths of the pictures.
        minus_[row]->SetPosition(at.x + 44 - minus_[row]->GetWidth(), y);
        plus_[row]->SetPosition(at.x + 48 + sliders_[row]->GetWidth(), y);
    }
}

void CDomesticWindow::Refresh() {
    Place();
    CKVCountry* country = Country();
    if (country == nullptr) return;
    const CKVDomesticPolicy* policy = country->GetDomesticPolicy();
    for (std::int32_t row = 0; row < kRows; ++row) {
        CSlider& slider = GetSlider(row);
        // Without a policy each slider rests in the middle, at 5. JudgeRow uses 0 for the same
        // case, but there both buttons are locked anyway.
        const std::int32_t value = policy != nullptr ? policy->Get(row) : 5;
        slider.SetValue(static_cast<float>(std::clamp(value, 0, kMaxValue)));
        slider.GetThumb().Disable();
    }
    GetOwner()->SetStatusTitle(country->GetName());
    GetOwner()->SetStatusInfo(GetText("HEAD_DOMESTIC"));
}

// Both buttons start enabled and are then locked for a reason: minus at 0, plus at 10, and both
// when the policy cannot change or does not exist. At 10 with a free policy only minus stays
// usable.
void CDomesticWindow::JudgeRow(std::int32_t row) {
    const CKVCountry* country = Country();
    const CKVDomesticPolicy* policy = country != nullptr ? country->GetDomesticPolicy() : nullptr;
    const bool free = policy != nullptr && policy->CanChange();
    const std::int32_t value = policy != nullptr ? policy->Get(row) : 0;
    CKVBtn& minus = GetMinus(row);
    CKVBtn& plus = GetPlus(row);
    minus.Enable();
    if (value <= 0 || !free) minus.Disable();
    plus.Enable();
    if (value > kMaxValue - 1 || !free) plus.Disable();
}

int CDomesticWindow::HandleEvent(CKVEvent* event) {
    CKVCountry* country = Country();
    const CKVDomesticPolicy* policy = country != nullptr ? country->GetDomesticPolicy() : nullptr;
    int answer = kEventNotTaken;
    // The loop runs through every row even after a button has answered, so that all buttons are
    // judged and all sliders get the timer tick. Once there is an answer, the remaining buttons no
    // longer see the event.
    for (std::int32_t row = 0; row < kRows; ++row) {
        JudgeRow(row);
        if (event != nullptr && event->GetType() == _CKVEVT_TIMER_TICK_LOOP_) GetSlider(row).HandleEvent(event);
        if (answer != kEventNotTaken || country == nullptr || policy == nullptr) continue;
        const std::int32_t value = policy->Get(row);
        answer = GetMinus(row).HandleEvent(event);
        if (GetMinus(row).clicked != 0) {
            // The wanted value is sent, not the step: a minus click at 4 asks for 3. The value was
            // read before the button handled the event.
            country->SendReqChangePolicy(row, value - 1);
            Refresh();
        }
        if (answer != kEventNotTaken) continue;
        answer = GetPlus(row).HandleEvent(event);
        if (GetPlus(row).clicked != 0) {
            country->SendReqChangePolicy(row, value + 1);
            Refresh();
        }
    }
    if (answer != kEventNotTaken) return answer;
    return CInformationWindow::HandleEvent(event);
}

int CDomesticWindow::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    for (std::size_t row = 0; row < kRows; ++row) {
        sliders_[row]->Draw(pass);
        minus_[row]->Draw(pass);
        plus_[row]->Draw(pass);
    }
    return 0;
}

void CDomesticWindow::AppendEffects(std::int32_t row, std::int32_t value) {
    CKVCountry* country = Country();
    CKVDomesticPolicy* policy = country != nullptr ? country->GetDomesticPolicy() : nullptr;
    if (policy == nullptr || row < 0 || row >= kRows) return;
    // The effects text is built from the policy's own sliders, so the trial value stands in the
    // live policy for a moment. Keep the restore on every path out, or the preview would remain as
    // the country's setting.
    const std::int32_t kept = policy->sliders[row];
    policy->sliders[row] = std::clamp(value, 0, kMaxValue);
    Append(text_, policy->BuildSliderEffectsText(row));
    policy->sliders[row] = kept;
}

// The answer lives in the window's buffer and lasts until the next call. Buttons are tested before
// the row's band, since they lie inside it and would otherwise never get their own text.
const char* CDomesticWindow::RollOverText(std::int32_t x, std::int32_t y) {
    CKVCountry* country = Country();
    const CKVDomesticPolicy* policy = country != nullptr ? country->GetDomesticPolicy() : nullptr;
    const Point at = GetPosition();
    if (policy == nullptr || y < at.y) return nullptr;
    for (std::int32_t row = 0; row < kRows; ++row) {
        CKVBtn& minus = GetMinus(row);
        CKVBtn& plus = GetPlus(row);
        const std::int32_t value = policy->Get(row);
        // The row text below is only appended, so without this it would follow whatever the last
        // call left.
        text_[0] = '\0';
        // A value cannot be at both ends at once, so with a policy present two locked buttons mean
        // that the change delay still runs.
        if (minus.disabled != 0 && plus.disabled != 0 && (DomesticOver(minus, x, y) || DomesticOver(plus, x, y))) {
            GameDate allowed = policy->GetBoostDate();
            // Each define loses its fraction before the subtraction: 12.1 and 2.9 give 12 - 2 = 10
            // months, not 9. The sum is worked out on a local date.
            AddMonthsToDate(allowed, static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_DPCHANGE_MONTHS))) -
                                         static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_INVEST_BOOSTMONTHS))));
            char date[kShortStringSize];
            FormatArgsTemplate(text_, sizeof text_, GetText("DOMW_DELAY"), {FormatDate(date, allowed)});
            return text_;
        }
        if (minus.disabled == 0 && DomesticOver(minus, x, y) && value > 0) {
            FormatArgsTemplate(text_, sizeof text_, GetText("DOMW_MODIFY"), {GetPolicyLeftName(row)});
            AppendEffects(row, value - 1);
            return text_;
        }
        if (plus.disabled == 0 && DomesticOver(plus, x, y) && value < kMaxValue) {
            FormatArgsTemplate(text_, sizeof text_, GetText("DOMW_MODIFY"), {GetPolicyRightName(row)});
            AppendEffects(row, value + 1);
            return text_;
        }
        // Bands end at 52, 88 and so on down to 304 for row 7. The first one ending below the
        // point wins, and a point lower than the last gets no text.
        if (y < at.y + 52 + kRowPitch * row) {
            AppendEffects(row, value);
            return text_;
        }
    }
    return nullptr;
}

// Uses the same bands as RollOverText but needs no country, as the descriptions depend on the row
// alone.
const char* CDomesticWindow::RollOverDescription(std::int32_t /*x*/, std::int32_t y) {
    const Point at = GetPosition();
    if (y < at.y) return nullptr;
    for (std::int32_t row = 0; row < kRows; ++row) {
        if (y >= at.y + kRowPitch * row + 52) continue;
        CopyBounded(description_, sizeof description_, GetPolicyDescription(row));
        return description_;
    }
    return nullptr;
}
