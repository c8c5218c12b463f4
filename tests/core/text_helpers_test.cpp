/*
 * Checks the helpers that copy, format and parse text in fixed buffers, and the small point and
 * rectangle records. The common rule for the sized buffers is that a text too long is cut and
 * still terminated. The copy functions report a cut with null, the formatters with the number of
 * characters actually stored. The parsers read a leading number and ignore what follows it.
 */
#include "core/text_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/records.h"
#include "core/string_helpers.h"

namespace {

// Null does not mean that nothing was copied: the buffer then holds as much as fits, here 255
// characters and the terminator.
TEST(TextHelpers, CopiesThatDoNotFitAreCutAndRefused) {
    char small[kShortStringSize];
    EXPECT_EQ(CopyShortString(small, "hello"), small);
    EXPECT_STREQ(small, "hello");

    std::string exact(255, 'x');
    EXPECT_EQ(CopyShortString(small, exact.c_str()), small) << "255 characters fit";
    std::string longer(256, 'y');
    EXPECT_EQ(CopyShortString(small, longer.c_str()), nullptr);
    EXPECT_EQ(std::strlen(small), 255u);

    char big[kStringSize];
    std::string huge(5000, 'z');
    EXPECT_EQ(CopyString(big, huge.c_str()), nullptr);
    EXPECT_EQ(std::strlen(big), kStringSize - 1);
}

TEST(TextHelpers, FormattersNeverWritePastTheirBuffer) {
    // Each buffer sits between guard bytes that must stay untouched.
    struct Guarded {
        char before[8];
        char path[kPathStringSize];
        char after[8];
    } g;
    // Fills the path as well as the guards, so a single byte written too far on either side shows.
    std::memset(&g, 0x5A, sizeof g);
    std::string huge(1000, 'p');
    int written = FormatPathString(g.path, "%s\\%s", huge.c_str(), "file.txt");
    // Unlike snprintf, which would answer with the full length of 1009, this gives what is in the
    // buffer.
    EXPECT_EQ(written, static_cast<int>(kPathStringSize - 1));
    EXPECT_EQ(std::strlen(g.path), kPathStringSize - 1);
    for (char c : g.before) EXPECT_EQ(c, 0x5A);
    for (char c : g.after) EXPECT_EQ(c, 0x5A);

    char brief[kBriefStringSize];
    EXPECT_EQ(FormatBriefString(brief, "%d-%d", 12, 34), 5);
    EXPECT_STREQ(brief, "12-34");

    char tiny[kTinyStringSize];
    // The longest 32-bit number in decimal: ten digits and the minus sign.
    EXPECT_EQ(FormatTinyString(tiny, "%d", INT32_MIN), 11);
    EXPECT_STREQ(tiny, "-2147483648");
    EXPECT_EQ(FormatTinyString(tiny, "%s", std::string(40, 'q').c_str()), 31);

    char shortBuf[kShortStringSize];
    EXPECT_EQ(FormatShortString(shortBuf, "%s", std::string(300, 'r').c_str()), 255);
    char full[kStringSize];
    EXPECT_EQ(FormatString(full, "%05.1f", 2.25), 5);
    // 2.25 lies exactly between two results and goes to the even digit, 2.2; the width of 5 is
    // filled with zeros.
    EXPECT_STREQ(full, "002.2");
}

// Only the string mark and the doubled percent sign are interpreted. Other conversions are copied
// as they stand, so a text from a data file cannot make the function fetch an argument that was
// not passed. A missing or null string counts as empty.
TEST(TextHelpers, ATextTemplateTakesOnlyItsStringsAndNeverReadsArguments) {
    struct Case {
        const char* text;
        std::initializer_list<const char*> strings;
        const char* expected;
    };
    const Case cases[] = {
        {"%s (%s) left", {"Bert", "France"}, "Bert (France) left"},
        {"%s joined", {}, " joined"},
        {"100%% %d %x %n %s", {"sure"}, "100% %d %x %n sure"},
        {"trailing %", {"x"}, "trailing %"},
        {"%s", {nullptr}, ""},
    };
    for (const Case& c : cases) {
        char buffer[64];
        EXPECT_EQ(FormatTextTemplate(buffer, sizeof buffer, c.text, c.strings),
                  static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(buffer, c.expected) << c.text;
    }
    char small[6];
    // Room for five characters: the inserted string is cut and the exclamation mark is dropped.
    EXPECT_EQ(FormatTextTemplate(small, sizeof small, "%s!", {"abcdefgh"}), 5);
    EXPECT_STREQ(small, "abcde");
}

TEST(TextHelpers, StringHelpersCopyAndAppend) {
    char buffer[8] = "a";
    char* pointer = buffer;
    StringAppend(&pointer, "b");
    EXPECT_STREQ(buffer, "ab");
    // Overwrites from the start of the buffer, so the append before it did not move the pointer.
    StringCopy(&pointer, "xyz");
    EXPECT_STREQ(buffer, "xyz");

    char upper[16];
    // The bytes follow Windows-1252: fc becomes dc and 9a becomes 8a, while df, the sharp s, has
    // no capital there and stays. The literal is split because the e after df would otherwise be
    // read as another hex digit.
    CopyUpperCase("gr\xfc\xdf" "e \x9a", upper);
    EXPECT_STREQ(upper, "GR\xdc\xdf" "E \x8a");
}

// Words for infinity and not-a-number give 0, and so does 1e39, which is beyond the range of a
// float. In 0x10 only the leading 0 is read, as hex is not accepted.
TEST(TextHelpers, ParseFloatReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"1.5", 1.5f},     {"  -2.25xyz", -2.25f}, {"+3", 3.0f},
                 {"abc", 0.0f},     {"", 0.0f},             {"1e2", 100.0f},
                 {".5", 0.5f},      {"5.", 5.0f},           {"nan", 0.0f},
                 {"-inf", 0.0f},    {"1e39", 0.0f},         {"+-5", 0.0f},
                 {"0x10", 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ParseFloat(c.text), c.value) << c.text;
}

// Base 0 goes by the prefix: 010 is octal 8, and 08 stops after the 0 because 8 is no octal digit.
// A bare 0x uses one byte. Numbers out of range are held at the nearest limit, yet all their
// digits count as used.
TEST(TextHelpers, ParseLongConvertsLikeStrtolIn32Bits) {
    struct Case {
        const char* text;
        int base;
        std::int32_t value;
        int used;  // bytes that make up the number
    } cases[] = {
        {"010", 0, 8, 3},          {"08", 0, 0, 1},           {"0x1f", 0, 31, 4},
        {"0x", 0, 0, 1},           {" -42z", 10, -42, 4},     {"+7", 0, 7, 2},
        {"abc", 0, 0, 0},          {"", 10, 0, 0},            {"010", 10, 10, 3},
        {"99999999999", 10, 2147483647, 11},
        {"-2147483648", 10, -2147483647 - 1, 11},
        {"-99999999999", 0, -2147483647 - 1, 12},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(ParseLong(c.text, c.base, &end), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.used) << c.text;
    }
}

// Only the sign of the answer is meant to be used; a name that is a prefix of another sorts first.
TEST(TextHelpers, CompareEntryNamesIgnoresCase) {
    EXPECT_EQ(CompareEntryNames("Sorvel", "sORVEL"), 0);
    EXPECT_LT(CompareEntryNames("abc", "ABD"), 0);
    EXPECT_GT(CompareEntryNames("b", "A"), 0);
    EXPECT_LT(CompareEntryNames("ab", "abc"), 0);
}

TEST(ArgsTemplate, FillsMixedConversionsWithoutTheLocale) {
    struct Case {
        const char* text;
        std::initializer_list<TemplateArg> args;
        const char* expected;
    };
    // The arguments carry their own type, so a mismatch is converted: -2.9 as a whole number drops
    // its fraction and gives -2, and 1e30 is held at the largest 64-bit integer. A missing
    // argument leaves nothing, an unknown conversion stays in the text, and 12.5 without decimals
    // rounds to the even 12.
    const Case cases[] = {
        {"Tax: %.2f (base %d)", {15.0, 6}, "Tax: 15.00 (base 6)"},
        {"War taxes: +%d%s", {150, "%"}, "War taxes: +150%"},
        {"%s%.0f%s", {"+", 12.5, "%"}, "+12%"},
        {"%+d and %+d", {3, -3}, "+3 and -3"},
        {"[%5d|%-4d|%03d]", {42, 7, 5}, "[   42|7   |005]"},
        {"%d from a fraction, %.1f from a whole", {-2.9, 4}, "-2 from a fraction, 4.0 from a whole"},
        {"%d %d", {1}, "1 "},
        {"100%% sure, %q stays", {}, "100% sure, %q stays"},
        {"%s", {7}, "7"},
        {"trailing %", {}, "trailing %"},
        {"%d", {1e30}, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        char buffer[64];
        FormatArgsTemplate(buffer, sizeof buffer, c.text, c.args);
        EXPECT_STREQ(buffer, c.expected) << c.text;
    }
    char small[8];
    // Seven characters and the terminator fill the buffer, so the cut falls right after the blank.
    EXPECT_EQ(FormatArgsTemplate(small, sizeof small, "%s and more", {"abcdef"}), 7);
    EXPECT_STREQ(small, "abcdef ") << "cut and terminated";
    EXPECT_EQ(FormatArgsTemplate(small, sizeof small, nullptr, {1}), 0);
}

TEST(Records, PointsAndRectangles) {
    Point p{10, 20}, out{};
    // The result goes to the first argument and p stays as it was: 10 - 3 = 7 and 20 - 25 = -5.
    // Adding the same offsets must lead back to p.
    p.Subtract(out, 3, 25);
    EXPECT_EQ(out, (Point{7, -5}));
    Point back{};
    out.Add(back, 3, 25);
    EXPECT_EQ(back, p);

    Rect screen{};
    screen.Set(0, 0, 800, 600);
    EXPECT_EQ(screen.Width(), 800);
    EXPECT_EQ(screen.Height(), 600);
    // The last point inside is one less than the width and height on both axes.
    EXPECT_TRUE(screen.Contains(799, 599));
    EXPECT_FALSE(screen.Contains(800, 0)) << "right is exclusive";
    EXPECT_FALSE(screen.Contains(0, 600)) << "bottom is exclusive";
}

}  // namespace
