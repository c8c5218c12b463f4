#include "ui/end_box.h"

#include <memory>

namespace {
std::unique_ptr<CEndBox> g_open;
}

CEndBox& CEndBox::Open(std::int32_t country, std::int32_t kind) {
    g_open.reset();
    g_open = std::make_unique<CEndBox>(country, kind);
    return *g_open;
}

void CEndBox::CloseAll() { g_open.reset(); }
