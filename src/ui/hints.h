// The hints window: one playing hint at a time from the texts "HINT_%d"
// numbered from 1, with next, previous and close buttons and the
// show-hints check box. The next hint number and the check box live in the
// options record (config.zrk), so the hints go on where the player left
// off, across games.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/window.h"

class CKVBtn;
class CKVGenericButton;
class CNewListBox;

class CHints : public CWindow {
public:
    // The highest hint number a backward step starts from.
    static constexpr std::int32_t kHighestHint = 100;

    // A 300 x 200 window at the cascade point, showing the next hint, in
    // the interface's window list.
    CHints();
    // Stores the check box in the options record and saves it.
    ~CHints() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;

    // The next hint: the stored number (2 more after a backward step);
    // hint 1 when that one has no text. Stores the number after it.
    void ShowNextHint();
    // The hint before: the stored number (2 less after a forward step;
    // below 1 the highest hint not above 100), searched down to one that
    // has a text. Stores the number before it. With no hint text at all
    // the search stops at 0 and shows nothing.
    void ShowPreviousHint();

    std::int32_t GetCurrentHint() const { return current_; }
    // The hint shown, its lines joined by newlines.
    std::string GetShownText() const;
    CKVBtn& GetCheckBox() const { return *checkBox_; }
    CKVGenericButton& GetCloseButton() const { return *close_; }
    CKVGenericButton& GetNextButton() const { return *next_; }
    CKVGenericButton& GetPreviousButton() const { return *previous_; }
    CNewListBox& GetTextList() const { return *text_; }

private:
    void NewTextList();
    void PlaceButtons(bool onScreen);

    std::unique_ptr<CKVBtn> checkBox_;
    std::unique_ptr<CKVGenericButton> close_;
    std::unique_ptr<CKVGenericButton> next_;
    std::unique_ptr<CKVGenericButton> previous_;
    std::unique_ptr<CNewListBox> text_;
    std::int32_t current_ = 0;
    bool lastForward_ = true;
};

// Opens a hints window in the interface's window list; null without an
// interface.
CHints* OpenHints();

// Whether "HINT_%d" of the number has a text.
bool HasHintText(std::int32_t number);
