// A block of decimals held packed: "{ 1.000 2.500 }" written with the same
// bytes a CLSList of CLFloat values prints, from one object and one array
// instead of one object and one list node per number. Long series (the
// report's yearly samples, hundreds of thousands in a long game) are saved
// through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/script_value.h"

class CLFloatList : public CLLiteral {
public:
    CLFloatList() : CLLiteral(kTagList) {}
    explicit CLFloatList(std::vector<float> values) : CLLiteral(kTagList), values_(std::move(values)) {}

    const std::vector<float>& GetValues() const { return values_; }
    void Append(float value) { values_.push_back(value); }

    // "{", a blank and the decimal ("%.3f") of each value, " }"; the depth
    // changes nothing (a block of values is never laid out in lines).
    int WriteText(ParseContext* context, std::int32_t depth) override;
    CLScript* Clone() const override { return new CLFloatList(values_); }

private:
    std::vector<float> values_;
};

// The decimal of a value as FormatScriptDecimal writes it ("%.3f"), with a
// quick path for the values a series holds (0 up to a billion, positive
// zero). Returns the length written; the buffer holds at least 64 bytes.
std::size_t FormatScriptFloat(char* buffer, float value);

// The leading decimal of a number token as strtof reads it (a sign, digits,
// a point), 0 without one.
float ScriptTextToFloat(const char* text, std::size_t length);

// The value as a series holds it once written and read back: the float
// that the decimal FormatScriptFloat writes reads as. It is its own
// rounding (writing and reading it again gives it back), so a series kept
// this way draws the same before a save and after a load.
float RoundToScriptFloat(float value);
