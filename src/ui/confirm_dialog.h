// The confirmation dialog: a framed box centred on the screen that asks the
// local player to confirm an order (a title, the question, two fixed lines,
// OK and Cancel). The opener writes the question into the shared question
// buffer first; OK hands the dialog's kind and value to the player's
// confirmed-action routine. Enter confirms and Escape cancels through the
// buttons' hotkeys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "shell/display_list.h"

class CKVCancelButton;
class CKVOKButton;
class CKVPlayer;
class CWindow;

// The shared question buffer. A question longer than the buffer is cut.
inline constexpr std::size_t kConfirmQuestionSize = 1024;
void SetConfirmQuestion(const char* text);
const char* GetConfirmQuestion();

class CConfirmDialog : public CDrawable {
public:
    static constexpr std::int32_t kWidth = 380;
    static constexpr std::int32_t kTextWidth = 348;

    // Lays the box out for the current screen around the question now in
    // the shared buffer. The player may be null (nothing is carried out).
    CConfirmDialog(CKVPlayer* player, std::int32_t value, std::int32_t kind);
    ~CConfirmDialog() override;

    // 1 when the dialog is finished (its owner deletes it), else the
    // buttons' answer.
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetKind() const { return kind_; }
    std::int32_t GetValue() const { return value_; }
    CKVOKButton& GetOK() const { return *ok_; }
    CKVCancelButton& GetCancel() const { return *cancel_; }

private:
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::unique_ptr<CWindow> frame_;
    std::int32_t kind_ = 0;
    CKVPlayer* player_ = nullptr;
    std::unique_ptr<CKVOKButton> ok_;
    std::unique_ptr<CKVCancelButton> cancel_;
    std::int32_t value_ = 0;
    std::int32_t height_ = 0;
};
