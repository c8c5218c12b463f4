/*
 * Implements a group of radio buttons, a slider with two arrows and a draggable thumb, and the
 * sharing of a fixed total among several sliders. The radio group lets its buttons react to an
 * event first and then corrects their states so that they agree with the selected id. In a slider,
 * arrows, dragging and balancing all change the value through SetValue, which keeps it in range,
 * and the thumb's position is worked out from the value again before hit tests and drawing.
 */
#include "ui/widgets/slider.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"
#include "ui/widgets/widget_support.h"

namespace {

// No name gives the empty picture, a name starting with "gfx\" is used as it stands, and others
// are looked up in the interface style.
std::string StylePicture(const char* name) {
    if (name == nullptr) return "gfx\\empty.bmp";
    if (std::strncmp(name, "gfx\\", 4) == 0) return name;
    return GetInterfaceImagePath(name);
}

}  // namespace

// --------------------------------------------------------------- radio group

CNewRadioButton::CNewRadioButton() : buttons_(std::make_unique<CSpriteList>()), target_(CVideo::GetBackBuffer()) {}

CNewRadioButton::~CNewRadioButton() = default;

CKVMenuBtn* CNewRadioButton::AddButton(const char* fileName, std::int32_t id, std::int32_t x, std::int32_t y) {
    auto* button = new CKVMenuBtn(fileName, id);
    button->SetTargetImage(target_);
    button->groupX = x;
    button->groupY = y;
    // The button stands at its screen position between draws, because hit tests use it; groupX and
    // groupY keep the offset within the group.
    button->SetPosition(x + x_, y + y_);
    buttons_->AddTail(button);
    return button;
}

CKVMenuBtn* CNewRadioButton::GetButton(std::int32_t id) const {
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVMenuBtn*>(node->item);
        if (button->id == id) return button;
    }
    return nullptr;
}

void CNewRadioButton::SetSelected(std::int32_t id) {
    // Set before ReleaseOthers, which spares only this id. An id that no button has releases the
    // whole group.
    selected_ = id;
    ReleaseOthers();
    if (CKVMenuBtn* button = GetButton(id)) button->Press();
}

void CNewRadioButton::ReleaseOthers() {
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVMenuBtn*>(node->item);
        if (button->id != selected_) button->Release();
    }
}

void CNewRadioButton::DisableOthers() {
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVMenuBtn*>(node->item);
        if (button->id != selected_) button->Disable();
    }
}

int CNewRadioButton::HandleEvent(CKVEvent* event) {
    const int answer = buttons_->HandleEvent(event);
    // With 3 selected, a click on 5 puts 5 in state 1, so 5 becomes the selection and 3 is
    // released. If 3 comes later in the list, it is no longer the selected id and stays up.
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVMenuBtn*>(node->item);
        if (button->state == 1 && button->id != selected_) {
            selected_ = button->id;
            ReleaseOthers();
        } else if (button->state == 0 && button->id == selected_) {
            // The selected button cannot be put up by clicking it.
            button->Press();
        }
    }
    return answer;
}

int CNewRadioButton::Draw(std::int32_t pass) {
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVMenuBtn*>(node->item);
        // Drawn at the offsets alone, without the group's position; the second loop restores the
        // screen positions for the next hit test.
        button->SetPosition(button->groupX, button->groupY);
    }
    buttons_->Draw(pass);
    for (auto* node = buttons_->GetHead(); node != nullptr; node = node->next) {
        auto* button = static_cast<CKVMenuBtn*>(node->item);
        button->SetPosition(button->groupX + x_, button->groupY + y_);
    }
    return 0;
}

// ------------------------------------------------------------------ sliders

void CLeftButton::OnPressed() {
    slider_->SetValue(slider_->GetValue() - slider_->GetStep());
    // The arrow comes up again at once, so each press makes one step.
    Release();
}

void CRightButton::OnPressed() {
    slider_->SetValue(slider_->GetValue() + slider_->GetStep());
    Release();
}

int CBullet::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    // Saved before the thumb can be disabled below, which puts it back at this position. A
    // double-click does not save, so it relies on the save made by an earlier button press.
    if (type == _CKVEVT_MOUSERBUP_ || type == _CKVEVT_MOUSELBDOWN_) Save();
    if (type == _CKVEVT_MOUSERBUP_ || type == _CKVEVT_MOUSELBDOUBLECLICK_) {
        const WidgetInput input = ReadWidgetInput(event);
        if (input.input && HitTest(input.x, input.y)) {
            if (disabled)
                Enable();
            else
                Disable();
            SetPosition(saved_.x, saved_.y);
            return kEventTaken;
        }
    }
    return CKVBtn::HandleEvent(event);
}

// The starting value is stored as given; limits apply from the first SetValue on.
CSlider::CSlider(float minimum, float maximum, float value, float step, const char* leftPicture,
                 const char* rightPicture)
    : CSprite(GetInterfaceImagePath("ibb\\sprite_slider.bmp").c_str()),
      left_(std::make_unique<CLeftButton>(StylePicture(leftPicture).c_str(), this)),
      right_(std::make_unique<CRightButton>(StylePicture(rightPicture).c_str(), this)),
      thumb_(std::make_unique<CBullet>(GetInterfaceImagePath("ibb\\btn_slider.bmp").c_str())),
      value_(value),
      step_(step),
      minimum_(minimum),
      maximum_(maximum) {
    for (CKVBtn* button : {static_cast<CKVBtn*>(left_.get()), static_cast<CKVBtn*>(right_.get()),
                           static_cast<CKVBtn*>(thumb_.get())})
        button->SetBoxHitTest(true);
    changed_ = 0;
    arrowsShown_ = 1;
}

CSlider::~CSlider() = default;

void CSlider::SetValue(float value) {
    // The minimum is applied last, so it wins if the limits are reversed. In a range of 0 to 100,
    // a step of 10 from 95 gives 100.
    value_ = std::min(value, maximum_);
    value_ = std::max(value_, minimum_);
    changed_ = 1;
}

// Returns the signed distance really moved, which Balance subtracts from what is left to share.
// With a maximum of 100, moving 95 by 10 returns 5; a locked slider returns 0.
float CSlider::MoveBy(float amount) {
    if (IsLocked() || amount == 0.0F) return 0.0F;
    const float old = value_;
    if (amount < 0.0F) {
        if (value_ - minimum_ + amount > 0.0F) {
            SetValue(value_ + amount);
            return amount;
        }
        SetValue(minimum_);
        return minimum_ - old;
    }
    if (maximum_ - value_ - amount > 0.0F) {
        SetValue(value_ + amount);
        return amount;
    }
    SetValue(maximum_);
    return maximum_ - old;
}

void CSlider::PlaceThumb() {
    // A locked thumb keeps its saved place, even when the slider itself is moved.
    if (thumb_->IsLocked()) {
        thumb_->SetPosition(thumb_->GetSaved().x, thumb_->GetSaved().y);
        return;
    }
    const Point at = GetPosition();
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const float range = maximum_ - minimum_;
    // The thumb is centred on this offset: value 25 in 0 to 100 on a slider 200 wide gives 50. An
    // empty range gives 0 instead of dividing by zero.
    const auto t = range > 0.0F ? static_cast<std::int32_t>((value_ - minimum_) / range * static_cast<float>(w)) : 0;
    thumb_->SetPosition(at.x + t - thumb_->GetWidth() / 2, at.y + h / 2 - thumb_->GetHeight() / 2);
}

void CSlider::SetPosition(std::int32_t x, std::int32_t y) {
    CSprite::SetPosition(x, y);
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // The arrows lie outside the slider's own width, so the full width stands for the value range.
    left_->SetPosition(x - left_->GetWidth(), y + h / 2 - left_->GetHeight() / 2);
    right_->SetPosition(x + w, y + h / 2 - right_->GetHeight() / 2);
    PlaceThumb();
}

int CSlider::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    // Handled before any hit test, so a drag ends wherever the cursor is when the button comes up.
    if (type == _CKVEVT_MOUSELBUP_ && !thumb_->IsLocked() && thumb_->state == 1) {
        thumb_->Release();
        return kEventTaken;
    }
    PlaceThumb();
    int answer = kEventNotTaken;
    if (arrowsShown_) {
        answer = left_->HandleEvent(event);
        if (answer == kEventNotTaken) answer = right_->HandleEvent(event);
    }
    if (answer == kEventNotTaken) {
        answer = thumb_->HandleEvent(event);
        if (answer == kEventNotTaken && thumb_->state == 1 &&
            (type == _CKVEVT_TIMER_TICK_LOOP_ || type == _CKVEVT_MOUSELBHELD_)) {
            const std::int32_t w = std::max(GetWidth(), 1);
            // Timer ticks keep the value following the cursor during a drag. A cursor 50 pixels
            // into a width of 200 gives a quarter of the range, and beyond either end the clamp
            // holds the limit.
            float f = static_cast<float>(WidgetCursor().x - GetPosition().x) / static_cast<float>(w);
            f = std::clamp(f, 0.0F, 1.0F);
            SetValue(minimum_ + (maximum_ - minimum_) * f);
            return kEventTaken;
        }
    }
    // A drag returns above with the mark still set, which lets Balance leave the dragged slider
    // alone.
    if (thumb_->state != 1) changed_ = 0;
    return answer;
}

int CSlider::Draw(std::int32_t pass) {
    CSprite::Draw(pass);
    if (arrowsShown_) {
        left_->Draw(pass);
        right_->Draw(pass);
    }
    PlaceThumb();
    thumb_->Draw(pass);
    return 0;
}

void CRadioSlider::Balance() {
    // The values are taken from the total one by one, in list order.
    float r0 = total;
    std::int32_t locked = 0;
    for (auto* node = GetHead(); node != nullptr; node = node->next) {
        r0 -= node->item->GetValue();
        if (node->item->IsLocked()) ++locked;
    }
    // One slider is left out as the one being changed. With a total of 100 and values of 50, 30
    // and 30, the first just dragged, r0 is -10 and n is 2, so the others each move by -5 to 25.
    const std::int32_t n = GetCount() - 1 - locked;
    float r = r0;
    for (auto* node = GetHead(); node != nullptr && r != 0.0F; node = node->next) {
        CSlider* slider = node->item;
        if (n >= 1) {
            if (!slider->IsChanged()) r -= slider->MoveBy(r0 / static_cast<float>(n));
        } else {
            // Here at most one slider is unlocked, so it takes the whole difference even if it is
            // the changed one; locked ones return 0.
            r -= slider->MoveBy(r0);
        }
    }
}
