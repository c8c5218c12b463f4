#include "windows/popup_dialog.h"

#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/kv_object.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/sound.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/message_boxes.h"
#include "ui/message_settings.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/widget_support.h"

namespace {

constexpr std::int32_t kEscape = 14;
constexpr std::int32_t kStripFrames = 13;
// The strip's look while it does not pulse, and its pulse's period.
constexpr std::int32_t kRestingOpacity = 31;
constexpr std::int32_t kPulsePeriod = 64;
// The folded stack's distance from the screen's right edge.
constexpr std::int32_t kStackRightMargin = 40;

std::int32_t TextColourOfBox(const CNiceMsgBoxBase& box, std::int32_t index) {
    return box.GetTextBox(index).colour;
}

// Draws a sprite onto the back buffer at a point.
void DrawOnScreen(CSprite& sprite, std::int32_t x, std::int32_t y) {
    sprite.SetTargetImage(CVideo::GetBackBuffer());
    sprite.SetClipRect(Rect{0, 0, GetScreenWidth(), GetScreenHeight()});
    sprite.SetPosition(x, y);
    sprite.Draw(0);
}

}  // namespace

CPopupDialog::CPopupDialog(CKVPlayer& owner, std::int32_t shieldCountry)
    : CNiceMsgBoxBase(shieldCountry), owner_(owner) {
    // The player's list owns the popup, not the interface's window list
    // the message window entered.
    if (CInterface* root = GetInterface()) root->RemoveWindow(this);
    icon_ = std::make_unique<CSprite>(GetInterfaceImagePath("ibb\\btn_popupdialog.bmp").c_str());
    strip_ = std::make_unique<CSprite>(GetInterfaceImagePath("dip_strip.bmp").c_str());
    if (CImageNode* picture = strip_->GetImage()) {
        if (CPalette* palette = GetPalette(GetInterfacePalettePath("palette_dip_strip.bmp").c_str()))
            picture->SetPalette(palette);
        if (picture->GetBitsPerPixel() == 8 && !picture->IsEncoded()) picture->EncodeRunLengths(kStripFrames);
    }
    strip_->SetFrameCount(kStripFrames);
    strip_->SetFrame(0);
    CFont* font = GetFont("14bold.bmp");
    accept_ = std::make_unique<CKVGenericButton>(GetText("INVACCEPT"), font, 0);
    decline_ = std::make_unique<CKVGenericButton>(GetText("INVDECLINE"), font, 0);
    decline_->hotkey = kEscape;
    expiry_ = GetCurrentDate();
    AddMonthsToDate(expiry_, 2);
    owner_.GetPopups().AddTail(this);
}

CPopupDialog::~CPopupDialog() { owner_.GetPopups().Remove(this); }

void CPopupDialog::SetStripFrame(std::int32_t frame) {
    stripFrame_ = frame;
    strip_->SetFrame(frame);
}

void CPopupDialog::AddText(std::int32_t box, const std::string& text) {
    if (box < 0 || box >= kTextBoxCount || text.empty()) return;
    texts_[static_cast<std::size_t>(box)] += text;
    GetTextBox(box).AddWrappedText(text.c_str(), TextColourOfBox(*this, box));
}

std::string CPopupDialog::TitledText(const char* key, const char* name) {
    char keyText[kKeyTextSize];
    std::strncpy(keyText, GetText(key), sizeof keyText - 1);
    keyText[sizeof keyText - 1] = '\0';
    ReplaceTitleTags(keyText, sizeof keyText);
    char paragraph[kParagraphSize];
    FormatTextTemplate(paragraph, sizeof paragraph, keyText, {name != nullptr ? name : ""});
    return paragraph;
}

void CPopupDialog::SetButtonCaptions(const char* accept, const char* decline) {
    CFont* font = GetFont("14bold.bmp");
    accept_->BuildPicture(GetText(accept), font, 0);
    decline_->BuildPicture(GetText(decline), font, 0);
}

void CPopupDialog::SetAcceptHotkey(std::int32_t code) { acceptHotkey_ = code; }

void CPopupDialog::Build() {
    AddText(7, GetText("POPRESP"));
    const MessageType* type = ::GetMessageType(messageType_);
    if (type != nullptr) SetCategory(type->category);
    CNiceMsgBoxBase::Build();
    PlaceButtons(true);
    accept_->SetTargetImage(GetBackground());
    decline_->SetTargetImage(GetBackground());
    accept_->Draw(0);
    decline_->Draw(0);
    PlaceButtons(false);
    if (type != nullptr && type->boxKind == kMessageBoxAnswer && type->box != 0) Unfold();
}

void CPopupDialog::Unfold() {
    folded_ = 0;
    // To the front of the open popups: drawn last and offered input first.
    CSpriteList& popups = owner_.GetPopups();
    if (popups.GetTail() == nullptr || popups.GetTail()->item != this) {
        popups.Remove(this);
        popups.AddTail(this);
    }
}

void CPopupDialog::PlaceButtons(bool inBackground) {
    const std::int32_t dx = inBackground ? 0 : GetX();
    const std::int32_t dy = inBackground ? 0 : GetY();
    accept_->SetOffset(0, 0);
    decline_->SetOffset(0, 0);
    accept_->SetPosition(dx + kAcceptCentre - accept_->GetFrameWidth() / 2,
                         dy + GetHeight() - accept_->GetHeight() - kButtonGap);
    decline_->SetPosition(dx + kDeclineCentre - decline_->GetFrameWidth() / 2,
                          dy + GetHeight() - decline_->GetHeight() - kButtonGap);
}

int CPopupDialog::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (!IsStillValid()) {
        Decline();
        return kEventRemoveAndDelete;
    }
    if (firstEvent_ != 0) {
        firstEvent_ = 0;
        PlayEffectOnSoundDevice(kArrivalSound);
    }
    const GameDate today = GetCurrentDate();
    if (IsDateBefore(expiry_, today)) {
        if (folded_ != 0) {
            if (event->GetType() == _CKVEVT_TICK_ANIMATIONS_ && ++pulse_ > kPulseLimit) {
                Decline();
                return kEventRemoveAndDelete;
            }
        } else {
            GameDate grace = expiry_;
            AddDaysToDate(grace, kUnfoldedGraceDays);
            if (IsDateBefore(grace, today)) {
                Decline();
                return kEventRemoveAndDelete;
            }
        }
    }
    if (GetShield() == nullptr || GetShield()->IsHidden()) {
        Decline();
        return kEventRemoveAndDelete;
    }

    const WidgetInput input = ReadWidgetInput(event);
    if (!input.input) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    if (folded_ == 0 && type == _CKVEVT_MOUSERBUP_ && ContainsPoint(input.x, input.y)) {
        OpenMessageProperties(messageType_, Point{input.x, input.y});
        return kEventTaken;
    }
    if (folded_ != 0) {
        if (type != _CKVEVT_MOUSELBUP_) return kEventNotTaken;
        if (!IsPointOnPopup(input.x, input.y)) return kEventNotTaken;
        folded_ = 0;
        return kEventBringToTop;
    }

    PlaceButtons(false);
    // A hotkey of 0 is none: Enter never accepts a peace or trade offer.
    accept_->hotkey = acceptHotkey_ != 0 ? MessageBoxHotkey(acceptHotkey_) : -1;
    decline_->hotkey = MessageBoxHotkey(kEscape);
    int answer = accept_->HandleEvent(event);
    if (accept_->clicked) {
        Accept();
        return kEventRemoveAndDelete;
    }
    if (answer != kEventNotTaken) return answer;
    answer = decline_->HandleEvent(event);
    if (decline_->clicked) {
        Decline();
        return kEventRemoveAndDelete;
    }
    if (answer != kEventNotTaken) return answer;
    return CWindow::HandleEvent(event);
}

void CPopupDialog::DrawFolded() {
    const std::int32_t x = GetScreenWidth() - kStackRightMargin;
    const std::int32_t y = owner_.NextFoldedPopupY(kStackStep);
    iconPosition_ = Point{x, y};
    DrawOnScreen(*icon_, x, y);
    if (CSprite* shield = GetSmallShield()) DrawOnScreen(*shield, x + 8, y + 3);
    std::int32_t opacity = kRestingOpacity;
    if (pulse_ != 0) {
        opacity = pulse_ % kPulsePeriod;
        if (opacity > kPulsePeriod / 2) opacity = kPulsePeriod - opacity;
    }
    strip_->SetOpacity(opacity);
    DrawOnScreen(*strip_, x + 22, y + 3);
}

int CPopupDialog::Draw(std::int32_t pass) {
    if (!IsStillValid()) return 0;
    if (folded_ != 0) {
        DrawFolded();
        return 0;
    }
    PlaceButtons(true);
    accept_->SetTargetImage(GetBackground());
    decline_->SetTargetImage(GetBackground());
    accept_->Draw(pass);
    decline_->Draw(pass);
    const int answer = CNiceMsgBoxBase::Draw(pass);
    PlaceButtons(false);
    return answer;
}

const char* CPopupDialog::GetRollOverText(Point /*point*/) { return RollOverText(); }

bool CPopupDialog::IsPointOnPopup(std::int32_t x, std::int32_t y) const {
    if (folded_ == 0) return ContainsPoint(x, y);
    return x >= iconPosition_.x && x < iconPosition_.x + icon_->GetWidth() && y >= iconPosition_.y &&
           y < iconPosition_.y + icon_->GetHeight();
}
