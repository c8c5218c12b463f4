/*
 * Checks the layer above the lexer, which reads scripts as triples of key, operator and value.
 * ReadTriple fills a ParseContext and answers 1 for a triple, 0 before a closing brace, -1 at the
 * end of the file and -2 for a syntax error. When the value is an opening brace, that brace is
 * already taken, and a block reader such as ReadIntList or SkipBlock continues from there. The
 * tests follow this order of calls, then cover truncated blocks, error messages and files that
 * include each other.
 */
#include "core/script_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/script_value.h"
#include "script_test_support.h"

namespace {

using ScriptReaderTest = test::ScriptTest;

std::vector<int> ToVector(CList<int>& list) {
    std::vector<int> out;
    list.ForEach([&out](int v) { out.push_back(v); });
    return out;
}

TEST_F(ScriptReaderTest, ReadTripleAnswersTripleEndOfBlockEndOfFileAndSyntaxError) {
    data.Write("t.txt", "level = 3 }\n");
    ParseContext context("t.txt", "r");
    EXPECT_EQ(context.current, nullptr);
    ASSERT_EQ(ReadTriple(&context), 1);
    EXPECT_EQ(context.key.type, KW_level);
    EXPECT_STREQ(context.op.text, "=");
    EXPECT_EQ(context.value.type, kTokenNumber);
    EXPECT_STREQ(context.value.text, "3");
    EXPECT_EQ(ReadTriple(&context), 0);
    EXPECT_EQ(ReadTriple(&context), 0) << "the brace is not taken";
    // The brace stays in the lexer until the caller takes it; without this step ReadTriple would
    // go on answering 0 and a loop waiting for -1 would not end.
    ASSERT_TRUE(context.lexer->NextToken());
    EXPECT_EQ(ReadTriple(&context), -1);
    EXPECT_EQ(ReadTriple(&context), -1);

    data.Write("e.txt", "a = 1 b c = 2 d = { x");
    ParseContext bad("e.txt", "r");
    ASSERT_EQ(ReadTriple(&bad), 1);
    EXPECT_EQ(ReadTriple(&bad), -2) << "b is followed by c";
    EXPECT_STREQ(bad.key.text, "b");
    EXPECT_STREQ(bad.op.text, "=") << "op keeps the previous triple's";
    // The failed call replaced just the key. Operator and value are still those of "a = 1", so
    // they must not be used after -2.
    EXPECT_STREQ(bad.value.text, "1");
    // The next call starts after the token that was not "=".
    ASSERT_EQ(ReadTriple(&bad), -2);
    // The failed call had consumed c, so this one took "=" as its key and found 2 where "="
    // belongs. That leaves d to start the next triple.
    EXPECT_EQ(bad.key.type, kTokenEquals);
    ASSERT_EQ(ReadTriple(&bad), 1);
    EXPECT_STREQ(bad.key.text, "d");
    EXPECT_EQ(bad.value.type, kTokenOpenBrace);
    EXPECT_EQ(ReadTriple(&bad), -1) << "x then the end of the file";

    // A key at the very end of a file.
    data.Write("k.txt", "a = ");
    ParseContext end("k.txt", "r");
    EXPECT_EQ(ReadTriple(&end), -1);
}

TEST_F(ScriptReaderTest, IntListsPointsAndIdentities) {
    data.Write("l.txt",
               "list = { 1, 2 3 -4 abc 2147483648 } empty = { } "
               "point = { y = -7 skip = here x = 12 } "
               "id = { id = 12 type = 4712 } id = { type = 3 id = 5 } "
               "id = { type = 1 name = 2 } tail = 1");
    ParseContext context("l.txt", "r");
    ASSERT_EQ(ReadTriple(&context), 1);
    CList<int> list;
    EXPECT_EQ(ReadIntList(list, &context), 0);
    // Commas and the word abc are passed over, and 2147483648, one more than an int holds, is held
    // at 2147483647.
    EXPECT_EQ(ToVector(list), (std::vector<int>{1, 2, 3, -4, 2147483647}));
    ASSERT_EQ(ReadTriple(&context), 1);
    CList<int> empty;
    ReadIntList(empty, &context);
    EXPECT_EQ(empty.GetCount(), 0);

    ASSERT_EQ(ReadTriple(&context), 1);
    Point point{0, 0};
    EXPECT_EQ(ReadPointBlock(&context, point), 0);
    // The coordinates are found by key, so y may come before x, and the unknown key skip is
    // ignored.
    EXPECT_EQ(point, (Point{12, -7}));

    CKVID id;
    ASSERT_EQ(ReadTriple(&context), 1);
    EXPECT_EQ(ReadIDBlock(&context, id), 0);
    // CKVID lists the type first and the id second, whichever order the block uses.
    EXPECT_EQ(id, (CKVID{4712, 12}));
    ASSERT_EQ(ReadTriple(&context), 1);
    EXPECT_EQ(ReadIDBlock(&context, id), 0);
    EXPECT_EQ(id, (CKVID{3, 5}));
    ASSERT_EQ(ReadTriple(&context), 1);
    // Unlike the point reader, this one refuses an unknown key: name gives -2.
    EXPECT_EQ(ReadIDBlock(&context, id), -2);
}

TEST_F(ScriptReaderTest, BlocksThatRunIntoTheEndOfTheFileEndTheirReaders) {
    const char* cases[] = {"{ 1 2", "{ x = 1 y", "{ type = 1", "{ { { {", "{ x = { y = }"};
    for (const char* text : cases) {
        data.Write("u.txt", text);
        using Reader = std::function<void(ParseContext&)>;
        std::vector<Reader> readers = {
            [](ParseContext& c) {
                CList<int> list;
                // A list or point cut off by the end of the file still answers 0, so the caller
                // learns of the end from its next read. SkipBlock reports -1 itself.
                EXPECT_EQ(ReadIntList(list, &c), 0);
            },
            [](ParseContext& c) {
                Point p{0, 0};
                EXPECT_EQ(ReadPointBlock(&c, p), 0);
            },
            [](ParseContext& c) { EXPECT_EQ(SkipBlock(&c), -1); },
        };
        for (const auto& read : readers) {
            ParseContext context("u.txt", "r");
            ASSERT_TRUE(context.lexer->NextToken());  // the "{"
            read(context);
            EXPECT_FALSE(context.lexer->NextToken()) << text;
        }
    }

    // ReadIDBlock does tell a cut block from a finished one, whether the end comes after a whole
    // pair or in the middle of one.
    for (const char* text : {"{ type = 1", "{ id = 2 type"}) {
        data.Write("i.txt", text);
        ParseContext context("i.txt", "r");
        ASSERT_TRUE(context.lexer->NextToken());
        CKVID id;
        EXPECT_EQ(ReadIDBlock(&context, id), -1) << text;
    }

    data.Write("s.txt", "a = { b = { c = { 1 2 } } d = \"}\" } after = 1");
    ParseContext context("s.txt", "r");
    ASSERT_EQ(ReadTriple(&context), 1);
    // Skipping starts at depth 1, rises to 3 inside c, and returns to 1 after b. The quoted brace
    // is a string token and does not count, so the last brace closes a.
    EXPECT_EQ(SkipBlock(&context), 0);
    ASSERT_EQ(ReadTriple(&context), 1);
    EXPECT_STREQ(context.key.text, "after");
}

TEST_F(ScriptReaderTest, ParseErrorShowsTheTripleLineAndFile) {
    data.Write("db/e.txt", "a = 1\n\n\n\nbad key = 2\n");
    ParseContext context("db\\e.txt", "r");
    ASSERT_EQ(ReadTriple(&context), 1);
    ASSERT_EQ(ReadTriple(&context), -2);
    ReportParseError(&context, "Unexpected field");
    // The message shows 'bad = 1' although the file has no such triple: the key is new, while
    // operator and value are left from the first line.
    EXPECT_NE(dialog.LastText().find("ERROR : (Unexpected field) 'bad = 1' Line = 5 file = db\\e.txt"),
              std::string::npos)
        << dialog.LastText();
}

// A reader of the include kind: reads a file, opening every "include" it
// names at once.
int ReadWithIncludes(const char* path, std::vector<std::string>& seen) {
    ParseContext context(path, "r");
    int result;
    while ((result = ReadTriple(&context)) == 1) {
        seen.push_back(context.key.text);
        // The outer context stays open during the recursive call, which is what lets a loop be
        // noticed. The inner result is dropped, so a refused file does not stop the outer one.
        if (context.key.type == KW_include) ReadWithIncludes(context.value.text, seen);
    }
    return result;
}

TEST_F(ScriptReaderTest, IncludeLoopsAndDeepNestingEnd) {
    data.Write("a.txt", "one = 1 include = \"B.txt\" two = 2");
    data.Write("b.txt", "three = 3 include = \"a.txt\" four = 4");
    std::vector<std::string> seen;
    EXPECT_EQ(ReadWithIncludes("a.txt", seen), -1);
    // a.txt opens B.txt, which matches b.txt without regard to case. Its include of a.txt is
    // refused and reads as empty, so b.txt goes on with four and then a.txt with two.
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "include", "three", "include", "four", "two"}));
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("Couldn't open file:a.txt\n(it is already being read)"),
              std::string::npos);

    // A chain of distinct files stops at the nesting limit.
    // Appended: g++ 12 at -O3 reads "n" + a string as an overlapping copy.
    for (int i = 0; i < 40; ++i)
        data.Write(std::string("n").append(std::to_string(i)).append(".txt"),
                   std::string("include = \"n").append(std::to_string(i + 1)).append(".txt\""));
    seen.clear();
    ReadWithIncludes("n0.txt", seen);
    // n0 to n15 are opened and add one key apiece, which makes 16; n16 is refused.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(ParseContext::kMaxNestedFiles));
    EXPECT_NE(dialog.LastText().find("files nest deeper than 16"), std::string::npos);

    // Contexts closed again can be reopened.
    seen.clear();
    EXPECT_EQ(ReadWithIncludes("b.txt", seen), -1);
    EXPECT_EQ(seen.front(), "three");
}

TEST(ScriptTextToInt, ReadsAsAtoiDoes) {
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {{"12", 12},           {"  -7x", -7},         {"+5", 5},
                 {"", 0},              {"abc", 0},            {"1.9", 1},
                 {"-", 0},             {"2147483647", 2147483647},
                 {"99999999999999999999", 2147483647},        {"-2147483648", -2147483647 - 1},
                 {"-99999999999", -2147483647 - 1}};
    // Numbers out of range stop at the nearest int limit, even one of twenty digits that would not
    // fit 64 bits. Text without leading digits gives 0, and reading stops at the first character
    // that is no digit, so 1.9 gives 1.
    for (const auto& c : cases) EXPECT_EQ(ScriptTextToInt(c.text), c.value) << c.text;
}

}  // namespace
