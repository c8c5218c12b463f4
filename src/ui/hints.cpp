/*
 * Shows numbered hints one at a time in a window and keeps the place reached in the options
 * record. OpenHints makes the window; its constructor builds the controls, shows a hint and joins
 * the interface's window list, and a click on close is answered with a request to be removed and
 * deleted. The stored number is the one a further step in the same direction tries first, so both
 * step methods consult lastForward_ to correct it after a turn. The controls are drawn into the
 * window's picture but clicked on the screen, so their offset is switched around each draw.
 */
#include "ui/hints.h"

#include <string>

#include "core/event.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "frontend/config_record.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/scenario_window.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/widget_support.h"

namespace {

constexpr std::int32_t kWidth = 300;
constexpr std::int32_t kHeight = 200;
constexpr std::int32_t kHintsEnterKey = 13;

std::string HintKey(std::int32_t number) { return "HINT_" + std::to_string(number); }

// The hint's text; "" when it has none.
const char* HintText(std::int32_t number) {
    const std::string key = HintKey(number);
    const char* text = TextOrEmpty(key.c_str());
    // The database's own answer for a missing key, whatever its case.
    return SameTextIgnoringCase(text, "UNKNOWN STRING WANTED\n") ? "" : text;
}

// Half the width is rounded down: a button 81 wide centred on 150 starts at 150 - 40 = 110.
void CentreAt(CKVBtn& button, std::int32_t centreX, std::int32_t top) {
    button.SetPosition(centreX - button.GetFrameWidth() / 2, top);
}

}  // namespace

bool HasHintText(std::int32_t number) { return HintText(number)[0] != '\0'; }

CHints::CHints() {
    Create(false, nullptr, kWidth, kHeight, 16);
    checkBox_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_checkbox.bmp").c_str(), 0);
    checkBox_->springsBack = 0;
    if (GetConfigRecord().showHints != 0) {
        checkBox_->state = 1;
        checkBox_->ShowDown();
    }
    close_ = std::make_unique<CKVGenericButton>(GetText("HINT_BTN_CLOSE"), GetFont("14bold.bmp"), 0);
    close_->hotkey = kHintsEnterKey;
    next_ = std::make_unique<CKVGenericButton>(GetText("HINT_BTN_NEXT"), GetFont("14.bmp"), 0);
    previous_ = std::make_unique<CKVGenericButton>(GetText("HINT_BTN_PREVIOUS"), GetFont("14.bmp"), 0);
    for (CKVBtn* button : {static_cast<CKVBtn*>(checkBox_.get()), static_cast<CKVBtn*>(close_.get()),
                           static_cast<CKVBtn*>(next_.get()), static_cast<CKVBtn*>(previous_.get())})
        button->SetTargetImage(GetBackground());
    // Must be true before ShowNextHint, which then takes the stored number as it stands instead of
    // adding 2.
    lastForward_ = true;
    ShowNextHint();
    PlaceButtons(true);
    if (CInterface* root = GetInterface()) root->AddWindow(this);
}

// The hint steps change only the record in memory; the save here comes after the check box is
// copied into it.
CHints::~CHints() {
    if (CInterface* root = GetInterface()) root->RemoveWindow(this);
    GetConfigRecord().showHints = checkBox_->state != 0 ? 1 : 0;
    SaveConfig();
}

// Makes a fresh list for each step, which drops the lines of the hint before. The position is
// relative to the window's picture. Font and colour are set here because the step methods add
// their wrapped text right afterwards.
void CHints::NewTextList() {
    text_ = std::make_unique<CNewListBox>(264, 94, 0);
    text_->SetTarget(GetBackground());
    text_->font = GetFont("14.bmp");
    text_->colour = GetInterfaceColour(kColourInfo);
    text_->SetPosition(18, 36);
}

void CHints::ShowNextHint() {
    NewTextList();
    ConfigRecord& options = GetConfigRecord();
    std::int32_t n = options.nextHint;
    // Showing hint 5 forward stores 6; a backward step takes 6 - 2 = 4 and stores 3; turning
    // forward again gives 3 + 2 = 5.
    if (!lastForward_) n += 2;
    const char* text = HintText(n);
    if (text[0] == '\0') {
        n = 1;
        text = HintText(1);
    }
    options.nextHint = n + 1;
    current_ = n;
    if (text[0] != '\0') text_->AddWrappedText(text, text_->colour);
    const std::int32_t lineHeight = text_->font != nullptr ? text_->font->GetLineHeight() : 0;
    const std::int32_t sum = lineHeight * text_->GetCount();
    // The list area starts at 36 and is 94 high, so its middle is 36 + 47 = 83. Four lines of 14
    // pixels make 56 and start at 83 - 28 = 55.
    text_->SetPosition(18, 83 - sum / 2);
    lastForward_ = true;
}

void CHints::ShowPreviousHint() {
    NewTextList();
    ConfigRecord& options = GetConfigRecord();
    std::int32_t n = options.nextHint;
    if (lastForward_) n -= 2;
    // Going back from hint 1 wraps round: the stored 2 gives 0, so the search starts at the top
    // number and walks down past the gaps.
    if (n < 1) n = kHighestHint;
    // With no hint text at all the search ends at 0 and shows nothing.
    while (n > 0 && !HasHintText(n)) --n;
    options.nextHint = n - 1;
    current_ = n;
    if (n > 0) text_->AddWrappedText(HintText(n), text_->colour);
    lastForward_ = false;
}

std::string CHints::GetShownText() const {
    std::string joined;
    for (auto* node = text_->GetHead(); node != nullptr; node = node->next) {
        if (!joined.empty()) joined += '\n';
        joined += node->item->GetText();
    }
    return joined;
}

// With onScreen the offset is the window's own position, as mouse events need; without it the
// offset is 0, as drawing into the window's picture needs.
void CHints::PlaceButtons(bool onScreen) {
    CentreAt(*previous_, 54, 136);
    CentreAt(*close_, 150, 136);
    CentreAt(*next_, 246, 136);
    checkBox_->SetPosition(18 - checkBox_->GetFrameWidth() / 2, 162);
    const std::int32_t dx = onScreen ? GetX() : 0;
    const std::int32_t dy = onScreen ? GetY() : 0;
    for (CKVBtn* button : {static_cast<CKVBtn*>(checkBox_.get()), static_cast<CKVBtn*>(close_.get()),
                           static_cast<CKVBtn*>(next_.get()), static_cast<CKVBtn*>(previous_.get())})
        button->SetOffset(dx, dy);
}

int CHints::HandleEvent(CKVEvent* event) {
    // The window may have moved since the last draw, so the buttons are put in place again before
    // they test the event.
    PlaceButtons(true);
    int answer = next_->HandleEvent(event);
    // A button can answer without having been clicked; the event then still goes on to the
    // controls after it and at last to the window.
    if (answer != 0 && next_->clicked) {
        ShowNextHint();
        return answer;
    }
    answer = previous_->HandleEvent(event);
    if (answer != 0 && previous_->clicked) {
        ShowPreviousHint();
        return answer;
    }
    answer = close_->HandleEvent(event);
    if (answer != 0 && close_->clicked) return kEventRemoveAndDelete;
    answer = checkBox_->HandleEvent(event);
    if (answer != 0 && checkBox_->clicked) return answer;
    return CWindow::HandleEvent(event);
}

// Layout comes first, then the controls, list and titles go into the picture, and the window is
// drawn last. The targets are set again on each draw so that they match the picture GetBackground
// gives now.
int CHints::Draw(std::int32_t pass) {
    Layout();
    PlaceButtons(false);
    for (CKVBtn* button : {static_cast<CKVBtn*>(checkBox_.get()), static_cast<CKVBtn*>(close_.get()),
                           static_cast<CKVBtn*>(next_.get()), static_cast<CKVBtn*>(previous_.get())}) {
        button->SetTargetImage(GetBackground());
        button->Draw(pass);
    }
    text_->SetTarget(GetBackground());
    text_->Draw(pass);
    if (CImage* picture = GetBackground()) {
        const std::int32_t colour = GetInterfaceColour(kColourStandard);
        if (CFont* bold = GetFont("14bold.bmp")) {
            char title[kMaxListTextLength + 1];
            FormatNumberTemplate(title, sizeof title, GetText("HINT_HEADER"), current_);
            bold->DrawCentredShadowed(title, 150, 12, *picture, colour);
        }
        if (CFont* plain = GetFont("14.bmp"))
            plain->DrawLeftShadowed(GetText("HINT_SHOWHINTS"), checkBox_->GetPosition().x + 24, 164, *picture, colour);
    }
    PlaceButtons(true);
    return CWindow::Draw(pass);
}

CHints* OpenHints() {
    if (GetInterface() == nullptr) return nullptr;
    return new CHints();
}
