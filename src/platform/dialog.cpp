#include "platform/dialog.h"

#include <cstdio>

#include "core/mod_file.h"

namespace platform {

namespace {

Dialog* g_dialog = nullptr;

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
    lastTitle_.assign(title);
    lastText_.assign(text);
    ++shown_;
    std::fprintf(stderr, "[%s] %s\n", lastTitle_.c_str(), lastText_.c_str());
    MOD_LOG("%s: %s\n", lastTitle_.c_str(), lastText_.c_str());
    return Offers(buttons, answer_) ? answer_ : FirstButton(buttons);
}

Dialog& GetDialog() {
    static NonInteractiveDialog fallback;
    return g_dialog != nullptr ? *g_dialog : fallback;
}

void SetDialog(Dialog* dialog) { g_dialog = dialog; }

}  // namespace platform
