// The question window. Stand-in until the interface's windows are built:
// the box keeps the text key it was opened with; the newest one is the
// one shown.
#pragma once

#include <string>

#include "core/current_object.h"

class CQuestionBox : public CurrentObject<CQuestionBox> {
public:
    explicit CQuestionBox(const char* key) : key_(key != nullptr ? key : "") {}
    virtual ~CQuestionBox() = default;

    const std::string& GetKey() const { return key_; }

    // Opens a box with the key (the stand-in keeps one, the newest).
    static CQuestionBox& Open(const char* key);
    // Closes the box (tests, shutdown).
    static void CloseAll();

private:
    std::string key_;
};
