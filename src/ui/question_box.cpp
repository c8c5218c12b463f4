#include "ui/question_box.h"

#include <memory>

namespace {
std::unique_ptr<CQuestionBox> g_open;
}

CQuestionBox& CQuestionBox::Open(const char* key) {
    g_open.reset();
    g_open = std::make_unique<CQuestionBox>(key);
    return *g_open;
}

void CQuestionBox::CloseAll() { g_open.reset(); }
