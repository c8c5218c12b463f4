/*
 * Shows message boxes through SDL, or answers them without a user when there is no display or SDL
 * fails. Callers reach the box in use through GetDialog, and SetDialog replaces it. The SDL box
 * carries a non-interactive box of its own, separate from the process-wide one, so the answer set
 * and the boxes recorded in one do not appear in the other.
 */
#include "platform/dialog.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/input.h"
#include "platform/window.h"

namespace platform {

namespace {

Dialog* g_dialog = nullptr;

// Tells whether a box with these buttons can give the answer, so that a fixed answer is never
// returned to a caller that did not offer it.
bool Offers(DialogButtons buttons, DialogAnswer answer) {
    switch (buttons) {
        case DialogButtons::Ok: return answer == DialogAnswer::Ok;
        case DialogButtons::OkCancel:
            return answer == DialogAnswer::Ok || answer == DialogAnswer::Cancel;
        case DialogButtons::YesNo: return answer == DialogAnswer::Yes || answer == DialogAnswer::No;
        case DialogButtons::AbortRetryIgnore:
            return answer == DialogAnswer::Abort || answer == DialogAnswer::Retry ||
                   answer == DialogAnswer::Ignore;
    }
    return false;
}

DialogAnswer FirstButton(DialogButtons buttons) {
    switch (buttons) {
        case DialogButtons::Ok:
        case DialogButtons::OkCancel: return DialogAnswer::Ok;
        case DialogButtons::YesNo: return DialogAnswer::Yes;
        case DialogButtons::AbortRetryIgnore: return DialogAnswer::Abort;
    }
    return DialogAnswer::Ok;
}

}  // namespace

DialogAnswer NonInteractiveDialog::Show(std::string_view title, std::string_view text,
                                        DialogButtons buttons) {
    // The views need not end in a zero byte, so the copies kept for inspection also serve the %s
    // formats below.
    lastTitle_.assign(title);
    lastText_.assign(text);
    ++shown_;
    std::fprintf(stderr, "[%s] %s\n", lastTitle_.c_str(), lastText_.c_str());
    PLATFORM_LOG("%s: %s\n", lastTitle_.c_str(), lastText_.c_str());
    // With the answer Ignore, an AbortRetryIgnore box returns Ignore, while a YesNo box has no
    // such button and returns Yes.
    return Offers(buttons, answer_) ? answer_ : FirstButton(buttons);
}

DialogAnswer SdlDialog::Show(std::string_view title, std::string_view text,
                             DialogButtons buttons) {
    if (!HasDisplay()) return fallback_.Show(title, text, buttons);

    struct Choice {
        DialogAnswer answer;
        const char* label;
        bool isDefault;
    };
    // The order here is both the order on screen and the button number SDL hands back, so an
    // answer is found again by its index.
    std::vector<Choice> choices;
    switch (buttons) {
        case DialogButtons::Ok:
            choices = {{DialogAnswer::Ok, "OK", true}};
            break;
        case DialogButtons::OkCancel:
            choices = {{DialogAnswer::Ok, "OK", false}, {DialogAnswer::Cancel, "Cancel", true}};
            break;
        case DialogButtons::YesNo:
            choices = {{DialogAnswer::Yes, "Yes", false}, {DialogAnswer::No, "No", true}};
            break;
        case DialogButtons::AbortRetryIgnore:
            choices = {{DialogAnswer::Abort, "Abort", false},
                       {DialogAnswer::Retry, "Retry", false},
                       {DialogAnswer::Ignore, "Ignore", true}};
            break;
    }
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // One button takes both keys, so exactly one choice in each set may be marked as default.
        Uint32 flags = choices[i].isDefault ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                                  SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT
                                            : 0;
        data.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(i), choices[i].label});
    }
    // SDL expects UTF-8. These strings must live until the box has closed, since the box data
    // holds only pointers into them.
    std::string titleText = Windows1252ToUtf8(title);
    std::string messageText = Windows1252ToUtf8(text);
    Window* parent = GetActiveWindow();
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = parent != nullptr ? parent->Handle() : nullptr;
    box.title = titleText.c_str();
    box.message = messageText.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int chosen = -1;
    // SDL leaves -1 when the box is closed without a button. That, an error or a number out of
    // range goes to the fallback, and the test must come before the cast to an index.
    if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0 ||
        chosen >= static_cast<int>(choices.size()))
        return fallback_.Show(title, text, buttons);
    return choices[static_cast<std::size_t>(chosen)].answer;
}

Dialog& GetDialog() {
    // Built on first use and kept for the whole run, so the reference handed out stays valid when
    // another box is installed.
    static NonInteractiveDialog fallback;
    return g_dialog != nullptr ? *g_dialog : fallback;
}

void SetDialog(Dialog* dialog) { g_dialog = dialog; }

}  // namespace platform
