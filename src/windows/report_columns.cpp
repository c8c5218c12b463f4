/*
 * Builds the display text of the report's table cells and compares the text cells. The valued
 * cells format their number once, on construction, and keep the number itself beside the text, so
 * their order follows the value and not its rounded form. SetText is the single way into the text
 * buffer and holds its length limit.
 */
#include "windows/report_columns.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <strings.h>

#include "shell/sprite.h"

namespace {

// The value as "%.<precision>f" followed by the suffix, written without the
// C library's formatter (and its locale): a table of 1,000 countries makes
// 5,000 of these each time it is shown.
void WriteFixed(CKVColumn& cell, double value, int precision, const char* suffix) {
    char text[96];
    // Eight bytes are held back for the suffix and the terminator; the 88 left hold any finite
    // float at one or two decimals.
    const auto [end, error] = std::to_chars(text, text + sizeof text - 8, value, std::chars_format::fixed, precision);
    if (error != std::errc()) {
        std::snprintf(text, sizeof text, "%.*f%s", precision, value, suffix);
    } else {
        std::size_t at = static_cast<std::size_t>(end - text);
        for (const char* p = suffix; *p != '\0' && at + 1 < sizeof text; ++p) text[at++] = *p;
        text[at] = '\0';
    }
    cell.SetText(text);
}

}  // namespace

CKVColumn::CKVColumn() = default;
CKVColumn::~CKVColumn() = default;

void CKVColumn::SetText(const char* text) {
    const char* source = text != nullptr ? text : "";
    // Stops at 255, so the terminator lands at the latest on the last byte, text_[255].
    const std::size_t length = strnlen(source, kMaxTextLength);
    std::memcpy(text_, source, length);
    text_[length] = '\0';
}

void CKVColumn::SetSprite(std::unique_ptr<CSprite> sprite) { sprite_ = std::move(sprite); }

bool CKVStringColumn::GoesBefore(const CKVColumn& other) const { return strcasecmp(GetText(), other.GetText()) < 0; }

bool CKVStringColumn::Equals(const CKVColumn& other) const { return strcasecmp(GetText(), other.GetText()) == 0; }

CKVNumericalColumn::CKVNumericalColumn(float value) : value_(value) { WriteFixed(*this, value, 1, ""); }

CKVMoneyColumn::CKVMoneyColumn(float value) : CKVNumericalColumn(value) { WriteFixed(*this, value, 2, "$"); }

CKVPercentColumn::CKVPercentColumn(float value) : CKVNumericalColumn(value) { WriteFixed(*this, value, 1, "\\%"); }

CKVIntegerColumn::CKVIntegerColumn(std::int32_t value) : value_(value) {
    char text[16];
    const auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    *(error == std::errc() ? end : text) = '\0';
    SetText(text);
}
