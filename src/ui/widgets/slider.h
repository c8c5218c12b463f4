// Radio groups and sliders.
//
// A radio group is a row of picture buttons of which exactly one is down;
// clicking the selected one keeps it selected. A slider sets a number
// between a minimum and a maximum with a bar, a thumb the player drags and
// two arrows that step it; a right click or a double click on the thumb
// locks it (a locked thumb is shown disabled and does not move). A group
// of sliders whose values must keep their sum (CRadioSlider) spreads the
// change of one slider over the others.
#pragma once

#include <cstdint>
#include <memory>

#include "core/list.h"
#include "shell/display_list.h"
#include "shell/sprite.h"
#include "ui/widgets/button.h"
#include "ui/widgets/inputable.h"

class CImage;
class CSlider;

class CNewRadioButton : public CDrawable {
public:
    // No buttons, at (0, 0), nothing selected (0), drawing into the back
    // buffer.
    CNewRadioButton();
    ~CNewRadioButton() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // A button of the picture and id, placed at (x, y) in the group.
    CKVMenuBtn* AddButton(const char* fileName, std::int32_t id, std::int32_t x = 0, std::int32_t y = 0);
    // Presses the button of the id and puts every other one up.
    void SetSelected(std::int32_t id);
    void ReleaseOthers();
    void DisableOthers();

    std::int32_t GetSelected() const { return selected_; }
    CKVMenuBtn* GetButton(std::int32_t id) const;
    CSpriteList& GetButtons() const { return *buttons_; }
    void SetOffset(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    void SetTarget(CImage* target) { target_ = target; }

private:
    std::unique_ptr<CSpriteList> buttons_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t selected_ = 0;
    CImage* target_ = nullptr;
};

// A slider's arrows: a completed click steps the value down or up.
class CLeftButton : public CKVBtn {
public:
    CLeftButton(const char* fileName, CSlider* slider) : CKVBtn(fileName, 0), slider_(slider) {}
    void OnPressed() override;

private:
    CSlider* slider_;
};

class CRightButton : public CKVBtn {
public:
    CRightButton(const char* fileName, CSlider* slider) : CKVBtn(fileName, 0), slider_(slider) {}
    void OnPressed() override;

private:
    CSlider* slider_;
};

// The thumb: its disabled mark is the slider's lock.
class CBullet : public CKVBtn {
public:
    explicit CBullet(const char* fileName) : CKVBtn(fileName, 0) {}
    int HandleEvent(CKVEvent* event) override;
    bool IsLocked() const { return disabled != 0; }
    Point GetSaved() const { return saved_; }

private:
    void Save() { saved_ = GetScreenPosition(); }
    Point saved_{0, 0};
};

class CSlider : public CSprite, public CInputable {
public:
    // The arrows' pictures are of the interface style ("gfx\..." names are
    // taken as they stand).
    CSlider(float minimum, float maximum, float value, float step, const char* leftPicture,
            const char* rightPicture);
    ~CSlider() override;

    int HandleEvent(CKVEvent* event) override;
    int HandleInput(CKVEvent* event) override { return HandleEvent(event); }
    int Draw(std::int32_t pass) override;
    void SetPosition(std::int32_t x, std::int32_t y) override;

    // Clamped into [minimum, maximum]; marks the slider changed.
    void SetValue(float value);
    // Moves the value by the amount within its range and answers the signed
    // part applied; 0 while the thumb is locked.
    float MoveBy(float amount);
    using CSprite::MoveBy;

    float GetValue() const { return value_; }
    float GetMinimum() const { return minimum_; }
    float GetMaximum() const { return maximum_; }
    bool IsChanged() const { return changed_ != 0; }
    void SetChanged(bool changed) { changed_ = changed ? 1 : 0; }
    bool IsLocked() const { return thumb_->IsLocked(); }
    void SetArrowsShown(bool shown) { arrowsShown_ = shown ? 1 : 0; }
    CBullet& GetThumb() const { return *thumb_; }
    CLeftButton& GetLeft() const { return *left_; }
    CRightButton& GetRight() const { return *right_; }
    float GetStep() const { return step_; }

private:
    void PlaceThumb();

    std::unique_ptr<CLeftButton> left_;
    std::unique_ptr<CRightButton> right_;
    std::unique_ptr<CBullet> thumb_;
    float value_ = 0;
    float step_ = 1;
    float minimum_ = 0;
    float maximum_ = 100;
    std::uint8_t changed_ = 0;
    std::uint8_t arrowsShown_ = 1;
};

// Sliders whose values keep a total; the owner calls Balance after one of
// them changed. The sliders are not owned.
class CRadioSlider : public CList<CSlider*> {
public:
    explicit CRadioSlider(float total = 100.0F) : total(total) {}
    void Balance();
    float total;
};
