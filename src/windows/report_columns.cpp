#include "windows/report_columns.h"

#include <cstdio>
#include <strings.h>

#include "shell/sprite.h"

CKVColumn::CKVColumn() = default;
CKVColumn::~CKVColumn() = default;

void CKVColumn::SetText(const char* text) { std::snprintf(text_, sizeof text_, "%s", text != nullptr ? text : ""); }

void CKVColumn::SetSprite(std::unique_ptr<CSprite> sprite) { sprite_ = std::move(sprite); }

bool CKVStringColumn::GoesBefore(const CKVColumn& other) const { return strcasecmp(GetText(), other.GetText()) < 0; }

bool CKVStringColumn::Equals(const CKVColumn& other) const { return strcasecmp(GetText(), other.GetText()) == 0; }

CKVNumericalColumn::CKVNumericalColumn(float value) : value_(value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    SetText(text);
}

CKVMoneyColumn::CKVMoneyColumn(float value) : CKVNumericalColumn(value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f$", static_cast<double>(value));
    SetText(text);
}

CKVPercentColumn::CKVPercentColumn(float value) : CKVNumericalColumn(value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(value));
    SetText(text);
}

CKVIntegerColumn::CKVIntegerColumn(std::int32_t value) : value_(value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetText(text);
}
