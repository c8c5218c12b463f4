#include "ui/interface_window.h"

#include <algorithm>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "shell/blitter.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "ui/console_switches.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/button.h"

namespace {

std::int32_t g_pausingWindows = 0;

std::int32_t MeasureWord(CFont* font, const std::string& word) {
    return font != nullptr ? font->MeasureText(word.c_str()) : static_cast<std::int32_t>(word.size()) * 7;
}

}  // namespace

// ------------------------------------------------------------------ texts

void CMsgBoxText::Setup(CFont* font, std::int32_t colour, std::int32_t width) {
    font_ = font;
    colour_ = colour;
    width_ = width;
    SetText(text_);
}

void CMsgBoxText::SetText(const std::string& text) {
    text_ = text;
    lines_.clear();
    if (text.empty()) return;
    const std::int32_t space = MeasureWord(font_, " ");
    std::string line;
    std::int32_t lineWidth = 0;
    auto flush = [&] {
        lines_.push_back(line);
        line.clear();
        lineWidth = 0;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // "\n" written out, a line feed or a carriage return end the line
        // (CR LF counts once).
        if (c == '\n' || c == '\r' || (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
            flush();
            i += (c == '\\' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ? 2 : 1;
            continue;
        }
        if (c == ' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\r' &&
               !(text[end] == '\\' && end + 1 < text.size() && text[end + 1] == 'n'))
            ++end;
        const std::string word = text.substr(i, end - i);
        const std::int32_t wordWidth = MeasureWord(font_, word);
        if (!line.empty() && lineWidth + space + wordWidth > width_) flush();
        if (!line.empty()) {
            line += ' ';
            lineWidth += space;
        }
        line += word;
        lineWidth += wordWidth;
        i = end;
    }
    if (!line.empty()) flush();
}

std::int32_t CMsgBoxText::GetLineHeight() const {
    return font_ != nullptr && font_->GetLineHeight() > 0 ? font_->GetLineHeight() : 14;
}

std::int32_t CMsgBoxText::GetHeight() const {
    return static_cast<std::int32_t>(lines_.size()) * GetLineHeight();
}

void CMsgBoxText::PlaceCentred(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
}

void CMsgBoxText::Draw(CImage& target, std::int32_t originX, std::int32_t originY) const {
    if (font_ == nullptr) return;
    std::int32_t y = originY + y_;
    for (const std::string& line : lines_) {
        font_->DrawCentred(line.c_str(), originX + x_, y, target, colour_);
        y += GetLineHeight();
    }
}

// ---------------------------------------------------------------- windows

CNiceMsgBoxBase::CNiceMsgBoxBase() = default;

CNiceMsgBoxBase::~CNiceMsgBoxBase() = default;

CKVGenericButton& CNiceMsgBoxBase::AddButton(const std::string& caption, std::int32_t value, CFont* font) {
    const std::int32_t width = std::max<std::int32_t>(128, MeasureWord(font, caption) + 32);
    buttons_.push_back(std::make_unique<CKVGenericButton>(caption.c_str(), font, width));
    buttons_.back()->id = value;
    buttons_.back()->hotkey = -1;
    return *buttons_.back();
}

Rect CNiceMsgBoxBase::ButtonRect(const CKVGenericButton& button) {
    const Point at = button.GetPosition();
    return Rect{at.x, at.y, at.x + button.GetWidth(), at.y + std::max(button.GetHeight(), kButtonRowHeight)};
}

void CNiceMsgBoxBase::PlaceButton(CKVGenericButton& button, std::int32_t centreX, std::int32_t top) {
    button.SetPosition(centreX - button.GetWidth() / 2, top);
}

void CNiceMsgBoxBase::SetPicture(const char* fileName, std::int32_t x, std::int32_t y) {
    picture_ = std::make_unique<CSprite>(fileName);
    picture_->SetPosition(x, y);
}

void CNiceMsgBoxBase::ClearPicture() { picture_.reset(); }

void CNiceMsgBoxBase::SetBadge(const char* fileName, std::int32_t x, std::int32_t y, const char* palette) {
    badge_ = std::make_unique<CSprite>(fileName);
    if (palette != nullptr && badge_->GetImage() != nullptr) badge_->GetImage()->SetPalette(GetPalette(palette));
    badge_->SetPosition(x - badge_->GetWidth(), y);
}

void CNiceMsgBoxBase::Create(std::int32_t width, std::int32_t height) {
    const std::int32_t left = std::max(0, (GetScreenWidth() - width) / 2);
    const std::int32_t top = std::max(0, (GetScreenHeight() - height) / 2);
    rect_.Set(left, top, left + width, top + height);
}

CKVGenericButton* CNiceMsgBoxBase::ButtonAt(std::int32_t x, std::int32_t y) {
    for (auto& button : buttons_) {
        const Rect box = ButtonRect(*button);
        const std::int32_t wx = x - rect_.left;
        const std::int32_t wy = y - rect_.top;
        if (wx >= box.left && wx < box.right && wy >= box.top && wy < box.bottom) return button.get();
    }
    return nullptr;
}

int CNiceMsgBoxBase::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return 0;
    const std::uint16_t type = event->GetType();
    if (type != _CKVEVT_MOUSELBUP_ && type != _CKVEVT_KEYUP_) return 0;
    const auto* inputEvent = dynamic_cast<CKVInputEvent*>(event);
    if (inputEvent == nullptr) return 0;
    const auto& input = inputEvent->GetRecord();
    CKVGenericButton* pressed = nullptr;
    if (type == _CKVEVT_MOUSELBUP_) {
        pressed = ButtonAt(input.x, input.y);
    } else {
        for (auto& button : buttons_)
            if (button->hotkey >= 0 && button->hotkey == input.code) pressed = button.get();
    }
    if (pressed == nullptr) return 0;
    return Choose(pressed->id) == 1 ? 1 : 3;
}

int CNiceMsgBoxBase::Draw(std::int32_t /*pass*/) {
    CImage* target = CVideo::GetBackBuffer();
    if (target == nullptr) return 0;
    target->DarkenRect(rect_);
    for (CSprite* sprite : {picture_.get(), badge_.get()}) {
        if (sprite == nullptr || sprite->GetImage() == nullptr) continue;
        const Point at = sprite->GetPosition();
        BlitImageAt(*sprite->GetImage(), rect_.left + at.x, rect_.top + at.y, *target);
    }
    for (const CMsgBoxText& text : texts_) text.Draw(*target, rect_.left, rect_.top);
    for (const auto& button : buttons_) {
        button->SetTargetImage(target);
        button->SetOffset(rect_.left, rect_.top);
        button->Draw(0);
    }
    return 0;
}

// -------------------------------------------------------------- pausing

void AddPausingWindow() {
    ++g_pausingWindows;
    if (CKVPlayer* player = GetLocalPlayer()) player->SetPausingWindowOpen(true);
}

void RemovePausingWindow() {
    --g_pausingWindows;
    if (g_pausingWindows > 0) return;
    g_pausingWindows = 0;
    if (CKVPlayer* player = GetLocalPlayer()) player->SetPausingWindowOpen(false);
}

std::int32_t GetPausingWindowCount() { return g_pausingWindows; }

bool WindowsPauseTheGame() { return !IsMultiplayerGame() && !IsConsoleSwitchOn(kSwitchHandsOff); }
