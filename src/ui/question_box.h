// The question box: the bannered message window with two answer buttons
// that asks the local player a yes or no question (quit the game, or the
// host has dropped this machine). Its texts come from the key base
// ("%s_HEADER", "%s_1" to "%s_6", "%s_BTN1", "%s_BTN2"); the answer goes to
// the local player as an event (374 the first button, 375 the second),
// once, and the box closes.
#pragma once

#include <cstdint>
#include <string>

#include "core/current_object.h"
#include "ui/message_boxes.h"

class CQuestionBox : public CMessageBoxBase, public CurrentObject<CQuestionBox> {
public:
    static constexpr std::uint16_t kYesEvent = 374;
    static constexpr std::uint16_t kNoEvent = 375;

    // Builds the whole box and enters the interface's window list.
    explicit CQuestionBox(const char* key);
    ~CQuestionBox() override;

    int HandleEvent(CKVEvent* event) override;

    const std::string& GetKey() const { return key_; }
    std::int32_t GetValue() const { return value_; }

    // Asks the question of the key: a box on the interface (none without
    // an interface root, where the question is only noted).
    static CQuestionBox* Open(const char* key);
    // Closes every open question box (tests, shutdown).
    static void CloseAll();
    // The key of the last question asked, empty once forgotten.
    static const std::string& GetLastAsked();
    static void ForgetLastAsked();

private:
    void Answer(std::uint16_t type);

    std::string key_;
    std::int32_t value_ = 0;
};
