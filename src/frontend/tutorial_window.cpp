/*
 * Wraps a title and a body into two text boxes, sizes the window from their heights and draws both
 * centred onto its background, all from the constructor.
 */
#include "frontend/tutorial_window.h"

#include "shell/font.h"
#include "ui/interface_colours.h"
#include "ui/widgets/list_box.h"

namespace {

std::int32_t BoxHeight(const CNewListBox& box) {
    return box.font != nullptr ? box.font->GetLineHeight() * box.GetCount() : 0;
}

}  // namespace

CTutorialWindow::CTutorialWindow(std::int32_t country, const char* title, const char* body)
    : CInterfaceWindow(country), title_(title != nullptr ? title : ""), body_(body != nullptr ? body : "") {
    // The widths are set before Build, which measures the wrapped texts and centres by them.
    for (std::int32_t i = 0; i < kTextBoxCount; ++i) GetTextBox(i).width = 320;
    Build();
}

void CTutorialWindow::Build() {
    CNewListBox& title = GetTextBox(1);
    CNewListBox& body = GetTextBox(2);
    title.AddWrappedText(title_.c_str(), title.colour);
    body.AddWrappedText(body_.c_str(), body.colour);
    const std::int32_t titleHeight = BoxHeight(title);
    const std::int32_t bodyHeight = BoxHeight(body);
    // Heights of 20 and 60 give 168 / 16 * 16 + 16 = 176.
    Create(false, nullptr, kWidth, HeightFor(titleHeight, bodyHeight), 16);
    CImage* background = GetBackground();
    title.SetTarget(background);
    body.SetTarget(background);
    title.SetPosition((kWidth - title.width) / 2, kTitleTop);
    body.SetPosition((kWidth - body.width) / 2, titleHeight + kBodyGap);
    title.Draw(0);
    body.Draw(0);
}
