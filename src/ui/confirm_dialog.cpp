/*
 * Lays a question out in a box of fitting height, paints the texts once into the frame's
 * background, and afterwards draws only that frame and two buttons. The constructor reads the
 * shared question, so SetConfirmQuestion has to come first, and a later change does not reach a
 * box already built. Events go to OK and then to Cancel; a completed click on either asks the
 * owner to remove the dialog, OK after the action has been carried out.
 */
#include "ui/confirm_dialog.h"

#include <algorithm>
#include <cstring>

#include "core/new_text.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/window.h"

namespace {

char g_question[kConfirmQuestionSize] = {};

constexpr std::int32_t kFrameTile = 16;
constexpr std::int32_t kTextLeft = 16;
constexpr std::int32_t kTextTop = 50;
constexpr std::int32_t kExtraHeight = 120;
constexpr std::int32_t kButtonsAboveBottom = 30;

// Centres on the dialog's own width, because the target is the frame's background and not the
// screen.
void DrawCentredLine(const char* key, const char* fontFile, std::int32_t y, CImage& target) {
    CFont* font = GetFont(fontFile);
    if (font != nullptr) font->DrawCentredShadowed(GetText(key), CConfirmDialog::kWidth / 2, y, target,
                                                   GetInterfaceColour(kColourInfo));
}

}  // namespace

void SetConfirmQuestion(const char* text) {
    // A null text empties the question; a longer one keeps its first 1023 bytes, leaving the last
    // for the ending zero.
    const std::size_t length = text != nullptr ? std::min(std::strlen(text), kConfirmQuestionSize - 1) : 0;
    if (length > 0) std::memcpy(g_question, text, length);
    g_question[length] = '\0';
}

const char* GetConfirmQuestion() { return g_question; }

CConfirmDialog::CConfirmDialog(CKVPlayer* player, std::int32_t value, std::int32_t kind)
    : kind_(kind), player_(player), value_(value) {
    SetName("confirm dialog");
    x_ = GetScreenWidth() / 2 - kWidth / 2;
    // Serves only to wrap, measure and paint the question, and is released once the text is in the
    // background.
    auto text = std::make_unique<CNewListBox>(kTextWidth, std::max(GetScreenHeight(), 1), 0);
    text->font = GetFont("14.bmp");
    text->AddWrappedText(g_question, GetInterfaceColour(kColourStandard));
    std::int32_t h = kExtraHeight;
    // Three wrapped rows of 14 give a box of 120 + 3 * 14 = 162.
    for (auto* node = text->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr) h += node->item->GetHeight();
    frame_ = std::make_unique<CWindow>();
    frame_->Create(false, nullptr, kWidth, h, kFrameTile);
    if (CImage* background = frame_->GetBackground()) {
        text->SetPosition(kTextLeft, kTextTop);
        text->SetTarget(background);
        text->Draw(0);
        DrawCentredLine("DWMLORD", "24bold.bmp", 18, *background);
        DrawCentredLine("DWAREYOUSURE1", "14bold.bmp", h - 50, *background);
        DrawCentredLine("DWAREYOUSURE2", "14bold.bmp", h - 36, *background);
    }
    text.reset();
    height_ = h;
    y_ = GetScreenHeight() / 2 - h / 2;
    frame_->SetPosition(x_, y_);
    ok_ = std::make_unique<CKVOKButton>();
    cancel_ = std::make_unique<CKVCancelButton>();
    // The centres lie at 285 and 95, three quarters and one quarter of the width of 380.
    ok_->SetPosition(x_ + 285 - ok_->GetWidth() / 2, y_ + h - kButtonsAboveBottom);
    cancel_->SetPosition(x_ + 95 - cancel_->GetWidth() / 2, y_ + h - kButtonsAboveBottom);
}

CConfirmDialog::~CConfirmDialog() = default;

int CConfirmDialog::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const int okAnswer = ok_->HandleEvent(event);
    // Tested before the button's answer, so a completed click counts whatever was answered, and
    // Cancel does not see the event.
    if (ok_->clicked != 0) {
        if (player_ != nullptr) player_->CarryOutConfirmedAction(value_, kind_);
        return kEventRemoveAndDelete;
    }
    if (okAnswer != 0) return okAnswer;
    const int cancelAnswer = cancel_->HandleEvent(event);
    if (cancel_->clicked != 0) return kEventRemoveAndDelete;
    return cancelAnswer;
}

int CConfirmDialog::Draw(std::int32_t pass) {
    // The box is drawn before the frame's windows, which go over it: the
    // rows the windows took in the frame before are no hole in it (a window
    // closed since left none).
    ResetWindowRowSpans();
    frame_->SetPosition(x_, y_);
    frame_->Draw(pass);
    ok_->Draw(pass);
    cancel_->Draw(pass);
    return 0;
}
