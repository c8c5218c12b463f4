// Message boxes. The game asks through this interface; a headless run and
// the tests use the non-interactive box, the shell installs a real one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class DialogButtons { Ok, OkCancel, YesNo, AbortRetryIgnore };
enum class DialogAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

class Dialog {
public:
    virtual ~Dialog() = default;
    // Shows a modal box and returns the button chosen.
    virtual DialogAnswer Show(std::string_view title, std::string_view text,
                              DialogButtons buttons) = 0;
};

// Writes the box to standard error and to the mod debug log and answers
// a fixed button (Ignore unless told otherwise; boxes without Ignore get
// their first button). Keeps the last box for inspection.
class NonInteractiveDialog : public Dialog {
public:
    explicit NonInteractiveDialog(DialogAnswer answer = DialogAnswer::Ignore) : answer_(answer) {}

    DialogAnswer Show(std::string_view title, std::string_view text,
                      DialogButtons buttons) override;

    void SetAnswer(DialogAnswer answer) { answer_ = answer; }
    const std::string& LastTitle() const { return lastTitle_; }
    const std::string& LastText() const { return lastText_; }
    int ShownCount() const { return shown_; }

private:
    DialogAnswer answer_;
    std::string lastTitle_;
    std::string lastText_;
    int shown_ = 0;
};

// A real message box over the game's window when a display exists;
// without one (or when the box cannot be shown) it answers as the
// non-interactive box does. Enter and Escape choose the safe button:
// Ignore, Ok, Cancel or No.
class SdlDialog : public Dialog {
public:
    DialogAnswer Show(std::string_view title, std::string_view text,
                      DialogButtons buttons) override;
    NonInteractiveDialog& Fallback() { return fallback_; }

private:
    NonInteractiveDialog fallback_;
};

// The box in use: the one installed, else a process-wide non-interactive one.
Dialog& GetDialog();
// Installs a box (null: back to the non-interactive one). Not owned.
void SetDialog(Dialog* dialog);

}  // namespace platform
