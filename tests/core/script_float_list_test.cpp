#include "core/script_float_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/random.h"
#include "script_test_support.h"

namespace {

using FloatListTest = test::ScriptTest;

std::string General(float value) {
    char text[64];
    FormatScriptDecimal(text, sizeof text, value);
    return text;
}

std::string Quick(float value) {
    char text[64];
    const std::size_t length = FormatScriptFloat(text, value);
    EXPECT_EQ(length, std::string(text).size());
    return text;
}

// The quick decimals equal the general ones wherever they can differ: ties
// at the third place (k / 2000, k odd, and the floats just beside them),
// every thousandth, the limits of the quick path and values off it.
TEST(ScriptFloatTest, TheQuickDecimalIsTheGeneralOne) {
    std::vector<float> values = {0.0f, -0.0f, 0.0005f, 0.0015f, 0.0625f, 0.1875f, 2.5f, 999999.9375f,
                                 1000000.0f, 999999999.0f, 1.0e9f, 2.0e9f, -1.0f, -0.0625f, 1.0e-7f,
                                 std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (int k = 1; k < 400000; k += 2) {
        const float tie = static_cast<float>(k) / 2000.0f;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0f));
        values.push_back(std::nextafter(tie, 1.0e9f));
    }
    for (int k = 0; k < 200000; ++k) values.push_back(static_cast<float>(k) / 1000.0f);
    // Exact ties: multiples of 1/16, 1/32 and 1/64 up to 10,000.
    for (int k = 0; k < 640000; k += 3) values.push_back(static_cast<float>(k) / 64.0f);
    XorShiftRandom random(7);
    for (int i = 0; i < 200000; ++i) {
        const float scale = std::pow(10.0f, static_cast<float>(random.Below(10)));
        values.push_back(static_cast<float>(random.AbsInt() % 1000000) / 1000000.0f * scale);
    }
    int wrong = 0;
    for (float value : values)
        if (Quick(value) != General(value) && ++wrong < 10) ADD_FAILURE() << value << ": " << Quick(value) << " vs " << General(value);
    EXPECT_EQ(wrong, 0);
    if (Quick(std::numeric_limits<float>::quiet_NaN()) != General(std::numeric_limits<float>::quiet_NaN()))
        ADD_FAILURE() << "not a number";
}

// A value kept as the writer writes it is the float its decimal reads back
// as, writes the same decimal and is its own rounding: a series kept this
// way reads back to the very floats it held (ties, the floats beside them,
// every size of the quick path and values off it).
TEST(ScriptFloatTest, AValueRoundedAsWrittenReadsBackToItself) {
    std::vector<float> values = {0.0f, -0.0f, 0.0005f, 0.0625f, 1.0f / 3.0f, 65.999733f, 4096.4995f, 999999.9f,
                                 1000000.0f, 999999936.0f, 1.0e9f, -2.5f, 1.0e-7f,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()};
    for (int k = 1; k < 200000; k += 7) {
        const float tie = static_cast<float>(k) / 2000.0f;
        values.push_back(std::nextafter(tie, 0.0f));
        values.push_back(std::nextafter(tie, 1.0e9f));
    }
    XorShiftRandom random(5);
    for (int i = 0; i < 200000; ++i) {
        const float scale = std::pow(10.0f, static_cast<float>(random.Below(10)));
        values.push_back(static_cast<float>(random.AbsInt() % 1000000) / 1000000.0f * scale);
    }
    int wrong = 0;
    for (const float value : values) {
        const std::string text = Quick(value);
        const float kept = RoundToScriptFloat(value);
        const float read = ScriptTextToFloat(text.c_str(), text.size());
        const bool same = kept == read && std::signbit(kept) == std::signbit(read) &&
                          Quick(kept) == text && RoundToScriptFloat(kept) == kept;
        if (!same && ++wrong < 10) ADD_FAILURE() << value << ": kept " << kept << ", read " << read << " from " << text;
    }
    EXPECT_EQ(wrong, 0);
}

// The number reader answers as strtof does for every number token the lexer
// makes, also those that hold no number or one beyond a float's range.
TEST(ScriptFloatTest, NumberTokensReadAsStrtofReadsThem) {
    const std::vector<std::string> texts = {
        "0", "1", "-1", "12.500", "0.001", "-.5", ".25", "5.", "-", ".", "--3", "1-2", "1.2.3", "-0",
        std::string(60, '9'), "0." + std::string(80, '0') + "1", "340282356779733661637539395458142568448",
        "007", "0.1000000000000000055511151231257827", "16777217", "-999999.9995"};
    for (const std::string& text : texts) {
        const float expected = std::strtof(text.c_str(), nullptr);
        const float read = ScriptTextToFloat(text.c_str(), text.size());
        EXPECT_TRUE(read == expected || (std::isnan(read) && std::isnan(expected))) << text << ": " << read << " vs " << expected;
        EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
    }
    // What the writer writes, and digit strings of every length around the
    // writer's form, read as strtof reads them.
    XorShiftRandom random(11);
    int wrong = 0;
    auto check = [&](const std::string& text) {
        if (ScriptTextToFloat(text.c_str(), text.size()) != std::strtof(text.c_str(), nullptr) && ++wrong < 10)
            ADD_FAILURE() << text;
    };
    for (int i = 0; i < 300000; ++i) {
        char written[64];
        const float scale = std::pow(10.0f, static_cast<float>(random.Below(10)));
        FormatScriptFloat(written, static_cast<float>(random.AbsInt() % 1000000) / 1000000.0f * scale);
        check(written);
        std::string digits;
        for (int n = 1 + random.Below(11); n > 0; --n) digits += static_cast<char>('0' + random.Below(10));
        check(digits);
        // One character inserted, not a string: g++ 12 at -O3 reports a
        // false overlap in the inlined insert of a string (its bug 105329).
        digits.insert(static_cast<std::size_t>(random.Below(static_cast<int>(digits.size()) + 1)), 1, '.');
        check(digits);
    }
    for (int k = 1; k < 2000000; k += 2) check(std::to_string(k / 2000) + "." + std::to_string(1000 + k % 2000 / 2).substr(1));
    EXPECT_EQ(wrong, 0);
}

// A packed block prints the bytes of the list of floats it stands for, at
// any depth, empty or not, long enough to be written in several pieces.
TEST_F(FloatListTest, APackedBlockPrintsTheBytesOfTheListOfFloats) {
    std::vector<std::vector<float>> cases = {{}, {1.5f}, {0.0f, 2.0f, 3.25f, 4.0f, 5.0f}, {-1.0f, 1.0e12f}};
    std::vector<float> many;
    for (int i = 0; i < 5000; ++i) many.push_back(static_cast<float>(i * 7919 % 1000003) / 3.0f);
    cases.push_back(many);
    for (const auto& values : cases)
        for (int depth : {0, 2, 5}) {
            auto* list = new CLSList;
            for (float value : values) list->Append(new CLFloat(value));
            auto* packed = new CLFloatList(values);
            std::string texts[2];
            int index = 0;
            for (CLLiteral* block : {static_cast<CLLiteral*>(list), static_cast<CLLiteral*>(packed)}) {
                auto* symbol = new CLSymbol("line", block);
                symbol->AddRef();
                ParseContext context("out.txt", CLexer::ToText{});
                EXPECT_EQ(symbol->WriteText(&context, depth), 0);
                texts[index++] = context.lexer->GetWrittenText();
                symbol->Release();
            }
            EXPECT_EQ(texts[1], texts[0]) << values.size() << " values at depth " << depth;
        }
    CLFloatList original({1.0f, 2.0f});
    CLScript* copy = original.Clone();
    EXPECT_EQ(static_cast<CLFloatList*>(copy)->GetValues(), original.GetValues());
    delete copy;
}

// Taking plain numbers in a sweep gives what reading token by token gives:
// the same numbers (as ScriptTextToFloat reads their tokens), the same
// other tokens in the same places and the same line count, in memory and
// from a file longer than the read buffer (numbers cut by its end).
TEST_F(FloatListTest, TakingPlainNumbersReadsAsTokenByToken) {
    XorShiftRandom random(3);
    static const char* const kOthers[] = {"}", "{", ",", "=", "x", "-4", "1.2345", "1234567890", "1.5.3", "5a",
                                          "\"q 1\"", "# 7 8\n", "12#c\n", "3}", "4,", "0.5\xA0", "\xA0"};
    std::string text;
    while (text.size() < 200000) {
        if (random.Below(5) == 0) {
            text += kOthers[random.Below(static_cast<int>(std::size(kOthers)))];
        } else {
            text += std::to_string(random.Below(1000000));
            if (random.Below(2) == 0) text += "." + std::to_string(random.Below(1000)).substr(0, 1 + random.Below(3));
        }
        text += random.Below(6) == 0 ? "\n" : random.Below(3) == 0 ? "\t" : " ";
    }
    data.Write("numbers.txt", text);
    struct Item {
        bool number;
        float value;
        std::int32_t type;
        std::string text;
        bool operator==(const Item&) const = default;
    };
    auto read = [&](CLexer& lexer, bool sweep) {
        std::vector<Item> items;
        for (;;) {
            if (sweep) lexer.TakePlainNumbers([&](float value) { items.push_back({true, value, 0, ""}); });
            if (!lexer.NextToken()) break;
            const ScriptToken& token = lexer.Current();
            if (token.type == kTokenNumber)
                items.push_back({true, ScriptTextToFloat(token.text, token.length), 0, ""});
            else
                items.push_back({false, 0.0f, token.type, token.text});
        }
        return std::make_pair(items, lexer.GetLine());
    };
    CLexer plainFile("numbers.txt", "r");
    const auto expected = read(plainFile, false);
    ASSERT_GT(expected.first.size(), 20000u);
    CLexer sweptFile("numbers.txt", "r");
    const auto fromFile = read(sweptFile, true);
    CLexer sweptText("numbers.txt", CLexer::FromText{text});
    const auto fromText = read(sweptText, true);
    for (const auto* swept : {&fromFile, &fromText}) {
        EXPECT_EQ(swept->second, expected.second);
        ASSERT_EQ(swept->first.size(), expected.first.size());
        for (std::size_t i = 0; i < expected.first.size(); ++i)
            ASSERT_TRUE(swept->first[i] == expected.first[i]) << i << ": " << expected.first[i].text;
    }
    // A token put back is handed over first.
    CLexer peeked("peeked.txt", CLexer::FromText{"1 2 3"});
    peeked.PeekToken();
    EXPECT_EQ(peeked.TakePlainNumbers([](float) {}), 0u);
    ASSERT_TRUE(peeked.NextToken());
    EXPECT_STREQ(peeked.Current().text, "1");
    std::vector<float> rest;
    EXPECT_EQ(peeked.TakePlainNumbers([&](float value) { rest.push_back(value); }), 1u);
    EXPECT_EQ(rest, (std::vector<float>{2.0f}));
}

}  // namespace
