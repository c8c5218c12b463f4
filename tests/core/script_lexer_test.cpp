/*
 * Checks how script text is cut into typed tokens and how tokens turn back into text. The keyword
 * tests walk the id table and the lookup built from it. Most lexer tests write a small script,
 * read it through Lex or a CLexer, and compare pairs of type and text; the later ones run a file
 * and a text in memory side by side. Expected types are often bare numbers, so renumbering the
 * token ids breaks these tables. The keyword lookup and the dialog are global state, set up before
 * use and cleared at the end of the tests that set them.
 */
#include "core/script_lexer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/keyword_text.h"
#include "core/mod_file.h"
#include "core/script_token.h"
#include "core/string_helpers.h"
#include "script_test_support.h"

namespace {

using test::Token;
using ScriptLexerTest = test::ScriptTest;

// The range holds 532 - 11 + 1 = 522 ids. Lower-casing each text before it goes into the set makes
// two spellings that differ only in case collide, which a case-blind lookup could not tell apart.
// The ids just outside the range, 10 and 533, must give null.
TEST(ScriptKeywords, TableRunsFrom11To532WithoutCaseDuplicates) {
    std::set<std::string> seen;
    for (std::int32_t id = kTokenFirstKeyword; id <= kTokenLastKeyword; ++id) {
        const char* text = GetKeywordText(id);
        ASSERT_NE(text, nullptr) << id;
        std::string lower;
        for (const char* p = text; *p; ++p) lower += static_cast<char>(AsciiLower(*p));
        EXPECT_TRUE(seen.insert(lower).second) << text;
    }
    EXPECT_EQ(seen.size(), 522u);
    EXPECT_EQ(GetKeywordText(10), nullptr);
    EXPECT_EQ(GetKeywordText(533), nullptr);

    // Pins single ids to their texts. Swapping two keywords, or removing one and adding another
    // elsewhere, would keep the count at 522 and still shift ids; entries spread from 11 to 532
    // catch such a shift.
    struct Named {
        std::int32_t id;
        const char* text;
    } named[] = {{11, "MIL"},      {29, "country"}, {78, "yes"},      {79, "no"},
                 {117, "type"},    {224, "x"},      {225, "y"},       {302, "event"},
                 {428, "include"}, {472, "trigger"}, {473, "and"},    {474, "or"},
                 {475, "not"},     {529, "set_fow_owner"}, {532, "id"}};
    for (const auto& n : named) EXPECT_STREQ(GetKeywordText(n.id), n.text) << n.id;
}

TEST(KeywordLookup, FindsEveryKeywordInAnyCaseAndNothingElse) {
    // The lookup has to be built before FindKeywordId can answer; after the reset at the end of
    // this test even "id" gives -1.
    BuildKeywordLookup();
    for (std::int32_t id = kTokenFirstKeyword; id <= kTokenLastKeyword; ++id) {
        std::string upper = GetKeywordText(id);
        for (char& c : upper) c = static_cast<char>(UpperCase1252(static_cast<unsigned char>(c)));
        ASSERT_EQ(FindKeywordId(GetKeywordText(id)), id);
        ASSERT_EQ(FindKeywordId(upper.c_str()), id) << upper;
    }
    EXPECT_EQ(FindKeywordId("Country"), KW_country);
    // A prefix of a keyword and a keyword with one more letter must both miss, so a match has to
    // cover the whole word and not just its beginning.
    EXPECT_EQ(FindKeywordId("countr"), -1);
    EXPECT_EQ(FindKeywordId("countryx"), -1);
    EXPECT_EQ(FindKeywordId(""), -1);
    // Building again gives the same lookup, not duplicates.
    BuildKeywordLookup();
    EXPECT_EQ(FindKeywordId("ID"), KW_id);
    ResetKeywordLookup();
    EXPECT_EQ(FindKeywordId("id"), -1);
}

TEST(KeywordLookup, DuplicateKeyIsReportedAndStillStored) {
    platform::NonInteractiveDialog dialog;
    platform::SetDialog(&dialog);
    CText tree;
    EXPECT_EQ(tree.FindId("a"), -1);
    // The keys go in out of alphabetical order and in mixed case. "B" and "b" count as the same
    // key, so the fourth insert raises the dialog, while a search for "b" still answers 2, the id
    // given with "B".
    tree.Insert("m", "m", 1);
    tree.Insert("B", "B", 2);
    tree.Insert("z", "z", 3);
    EXPECT_EQ(dialog.ShownCount(), 0);
    tree.Insert("b", "b", 4);
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find(" Duplicate string in text database b"), std::string::npos);
    EXPECT_EQ(tree.FindId("b"), 2) << "the first of equal keys is found";
    EXPECT_STREQ(tree.FindText("Z"), "z");
    // The dialog is a local object, so the global pointer to it is cleared before the object goes
    // away.
    platform::SetDialog(nullptr);
}

// The less obvious cases: 1e5 is a word (536) and not a number, since an exponent is not part of a
// number token. Quoted text is also 536, so braces and equals signs inside quotes lose their
// meaning. In "a!b;c" the "!" starts a comment that runs to the end of the line, which leaves just
// a and then d from the next line.
TEST_F(ScriptLexerTest, WordsNumbersStringsAndPunctuation) {
    struct Case {
        const char* text;
        std::vector<Token> tokens;
    } cases[] = {
        {"Country COUNTRY country\n", {{29, "Country"}, {29, "COUNTRY"}, {29, "country"}}},
        {"12 -3 1.250 1e5 abc\n",
         {{533, "12"}, {533, "-3"}, {533, "1.250"}, {536, "1e5"}, {536, "abc"}}},
        {"a=b\n", {{536, "a"}, {1, "="}, {536, "b"}}},
        {"x={1,2}(y)\n",
         {{224, "x"}, {1, "="}, {3, "{"}, {533, "1"}, {8, ","}, {533, "2"}, {4, "}"},
          {5, "("}, {225, "y"}, {6, ")"}}},
        {"name = \"Two words = {x}\" yes no\n",
         {{25, "name"}, {1, "="}, {536, "Two words = {x}"}, {78, "yes"}, {79, "no"}}},
        {"tag = \"\"\n", {{66, "tag"}, {1, "="}, {536, ""}}},
        {"value = 5 # a comment = { ignored\nnext\n",
         {{126, "value"}, {1, "="}, {533, "5"}, {536, "next"}}},
        {"a!b;c\nd\n", {{536, "a"}, {536, "d"}}},
        // Windows-1252 classes: 0xA0 separates words, letters above 0x7F
        // belong to words.
        {"caf\xE9\xA0na\xEFve\tx\r\n", {{536, "caf\xE9"}, {536, "na\xEFve"}, {224, "x"}}},
        // The last word of a file without a final newline is kept.
        {"key = last", {{536, "key"}, {1, "="}, {536, "last"}}},
        {"\"open string", {{536, "open string"}}},
        {"", {}},
        {"  \n\t# only a comment", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lex(c.text), c.tokens) << c.text;
}

TEST_F(ScriptLexerTest, ConditionalSectionsFollowTheOptionFlag) {
    // The literal is split after \xA4 where an E follows, because E is a hex digit and would be
    // read as part of the escape. Before IF no split is needed.
    const std::string text =
        "before\n"
        "\xA4IF  fog\n"
        "first one\n"
        "\xA4" "ELSE\n"
        "second\n"
        "\xA4" "ENDIF\n"
        "after\n";
    // With the flag off the lines between IF and ELSE are skipped, with it on those between ELSE
    // and ENDIF. The directive words themselves never show up as tokens.
    std::vector<Token> off = {{536, "before"}, {536, "second"}, {536, "after"}};
    std::vector<Token> on = {{536, "before"}, {536, "first"}, {536, "one"}, {536, "after"}};
    EXPECT_EQ(Lex(text), off);
    game.SetOptionFlag("FOG", true);
    EXPECT_EQ(Lex(text), on) << "option names compare without regard to case";
    game.SetOptionFlag("fog", false);
    EXPECT_EQ(Lex(text), off);

    // Line counting goes on through a skipped branch.
    data.Write("lines.txt", text);
    CLexer lexer("lines.txt", "r");
    ASSERT_TRUE(lexer.NextToken());
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_STREQ(lexer.Current().text, "second");
    // Five newlines have gone by here: those of before, the IF line, the skipped line, the ELSE
    // line and second itself. A skip that did not count its newlines would give 4, and later error
    // messages would name the wrong line.
    EXPECT_EQ(lexer.GetLine(), 5) << "second's newline has been read";
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_STREQ(lexer.Current().text, "after");
    EXPECT_EQ(lexer.GetLine(), 7);

    // A section without ELSE; a CR LF file.
    EXPECT_EQ(Lex("\xA4IF x\r\na\r\n\xA4" "END\r\nb\r\n"), (std::vector<Token>{{536, "b"}}));
    // The same text now keeps its section. That the flag x takes effect in a CR LF file also shows
    // that the carriage return is not taken as part of the option name.
    game.SetOptionFlag("x", true);
    EXPECT_EQ(Lex("\xA4IF x\r\na\r\n\xA4" "END\r\nb\r\n"),
              (std::vector<Token>{{536, "a"}, {536, "b"}}));
}

TEST_F(ScriptLexerTest, MalformedDirectivesEndTheStream) {
    const char* cases[] = {
        "a\n\xA4I\nb\n",           // shorter than two characters
        "a\n\xA4IFX\nb\n",         // no blank before the option name
        "a\n\xA4IF missing\nb",    // skipping runs into the end of the file
        "a\n\xA4IF x",             // the directive line runs into the end
    };
    for (const char* text : cases) {
        // Lex leaves its text in test.txt, which the lexer below opens again to go on past the
        // first failed read.
        EXPECT_EQ(Lex(text), (std::vector<Token>{{536, "a"}})) << text;
        // The end is final: the words after the directive never come.
        CLexer lexer("test.txt", "r");
        ASSERT_TRUE(lexer.NextToken());
        EXPECT_FALSE(lexer.NextToken());
        EXPECT_FALSE(lexer.NextToken()) << text;
        EXPECT_EQ(lexer.PeekToken().type, kTokenEndOfFile);
    }
}

// Peeking reads ahead by one token and holds it: the next NextToken hands over that same token
// instead of reading another. At the end, peeking answers with an end-of-file token as often as it
// is asked, while NextToken answers false.
TEST_F(ScriptLexerTest, PeekKeepsTheTokenAndMarksTheEnd) {
    data.Write("p.txt", "alpha }");
    CLexer lexer("p.txt", "r");
    EXPECT_STREQ(lexer.PeekToken().text, "alpha");
    EXPECT_STREQ(lexer.PeekToken().text, "alpha");
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_EQ(lexer.Current().type, kTokenString);
    EXPECT_EQ(lexer.PeekToken().type, kTokenCloseBrace);
    ASSERT_TRUE(lexer.NextToken());
    EXPECT_EQ(lexer.PeekToken().type, kTokenEndOfFile);
    EXPECT_EQ(lexer.PeekToken().type, kTokenEndOfFile);
    EXPECT_FALSE(lexer.NextToken());
    EXPECT_FALSE(lexer.NextToken());
}

TEST_F(ScriptLexerTest, OverlongTextsAreCutAndLogged) {
    // Puts the Logs folder in place for moddebug.txt, and the debug switch is turned on before Lex
    // runs, as the cut is reported while the text is being read.
    data.Write("Logs/.keep", "");
    set_mod_debug(true);
    const std::string word(3000, 'w');
    const std::string quoted(2000, 'q');
    auto tokens = Lex(word + " \"" + quoted + "\" next\n");
    // Three tokens and not more: the 1977 characters beyond the first 1023 of the long word are
    // dropped, not handed out as a second word, and reading resumes properly at the quote.
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], Token(536, std::string(1023, 'w')));
    EXPECT_EQ(tokens[1], Token(536, std::string(1023, 'q')));
    EXPECT_EQ(tokens[2], Token(536, "next"));
    ResetModFileState();
    std::string log = data.Read("Logs/moddebug.txt");
    EXPECT_NE(log.find("test.txt line 1: a word longer than 1023 characters was cut"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("a quoted text longer than 1023 characters was cut"), std::string::npos);
}

TEST_F(ScriptLexerTest, TokensAcrossTheReadBufferAreWhole) {
    // Words and strings that straddle the 64 KB read chunks.
    std::string text;
    std::vector<Token> expected;
    // Round 12 appends w12="s 12" and a newline, 11 characters. As the length grows with the
    // number of digits, and 300000 bytes cross four 64 KB boundaries, the cuts are not tied to one
    // fixed place in a token.
    for (int i = 0; text.size() < 300000; ++i) {
        // Appended: g++ 12 at -O3 reads "w" + a string as an overlapping copy.
        const std::string word = std::string("w").append(std::to_string(i));
        text += word + "=\"s " + std::to_string(i) + "\"\n";
        expected.emplace_back(536, word);
        expected.emplace_back(1, "=");
        expected.emplace_back(536, "s " + std::to_string(i));
    }
    EXPECT_EQ(Lex(text), expected);
}

TEST_F(ScriptLexerTest, MissingFileIsReportedOnceAndReadsAsEmpty) {
    CLexer lexer("db\\nothing.txt", "r");
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("Couldn't open file:db\\nothing.txt\n"), std::string::npos);
    EXPECT_FALSE(lexer.IsOpen());
    // A lexer whose file did not open behaves like one at the end of an empty file, so a caller
    // that does not check IsOpen still finishes its loop.
    EXPECT_EQ(lexer.PeekToken().type, kTokenEndOfFile);
    EXPECT_FALSE(lexer.NextToken());
}

TEST(ScriptLexer, TokenTextsAndClassesAreTheWritersAndReadersAlike) {
    struct Case {
        std::int32_t type;
        const char* text;
    } cases[] = {{1, " = "}, {2, "\""}, {3, "{"}, {4, "}"}, {5, "("}, {6, ")"}, {8, ","},
                 {9, "#"}, {10, "\xA4"}, {537, "\n"}, {538, "\t"}, {539, " "}, {29, "country"},
                 {532, "id"}};
    for (const auto& c : cases) EXPECT_STREQ(CLexer::GetTokenText(c.type), c.text) << c.type;
    EXPECT_EQ(CLexer::GetTokenText(533), nullptr);
    EXPECT_EQ(CLexer::GetTokenText(7), nullptr);

    for (const auto& c : cases) {
        // Types above 10 are keywords or layout texts, not character classes. Type 1 is left out
        // because its written text is " = ", whose first character is a blank; "=" is checked on
        // its own below.
        if (c.type > 10 || c.type == 1) continue;
        EXPECT_EQ(CLexer::ClassifyChar(static_cast<unsigned char>(c.text[0])), c.type) << c.text;
    }
    EXPECT_EQ(CLexer::ClassifyChar('!'), kTokenComment);
    EXPECT_EQ(CLexer::ClassifyChar(';'), kTokenComment);
    EXPECT_EQ(CLexer::ClassifyChar('='), kTokenEquals);
    // Zero is the class of ordinary word characters, including letters above 0x7F.
    EXPECT_EQ(CLexer::ClassifyChar('a'), 0);
    EXPECT_EQ(CLexer::ClassifyChar(0xE9), 0);

    // One token is refilled again and again. The From calls return the token itself, so its text
    // can be checked in the same expression and its type on the next line.
    ScriptToken token;
    EXPECT_STREQ(token.FromFloat(2.5).text, "2.500");
    EXPECT_EQ(token.type, kTokenDecimal);
    // Three places leave nothing of the value but its sign, which is kept.
    EXPECT_STREQ(token.FromFloat(-0.0004).text, "-0.000");
    EXPECT_STREQ(token.FromInt(-2147483647 - 1).text, "-2147483648");
    EXPECT_EQ(token.type, kTokenNumber);
    EXPECT_STREQ(token.FromBool(true).text, "yes");
    EXPECT_STREQ(token.FromBool(false).text, "no");
    EXPECT_EQ(token.type, kTokenBool);
    token.FromString(std::string(2000, 's').c_str());
    EXPECT_EQ(std::strlen(token.text), 1023u);
    EXPECT_TRUE(token.Is(kTokenString));
}

// Text held in memory goes through the same scanner as a file: every kind
// of token, a sections' directive, a word cut by the end of the text, and a
// text longer than the file reader's 64 KB chunk give the same tokens and
// lines; the text's own end is its end, whatever follows it in memory.
TEST_F(ScriptLexerTest, TextInMemoryGivesTheTokensOfTheSameFile) {
    std::string big;
    for (int i = 0; i < 9000; ++i) big += "key" + std::to_string(i) + " = { 1 2.5 \"q r\" }\n";
    // Guards the test itself: if the generated text shrank below one chunk, the comparison would
    // no longer cross a chunk boundary.
    ASSERT_GT(big.size(), 64u * 1024u);
    const std::vector<std::string> texts = {
        "",
        "a = 1 b = { c = \"two words\" } # comment\n d = -2.5 ( x , y )",
        "\xA4IF fog\nfirst\n\xA4" "ELSE\nsecond\n\xA4" "END\nafter",
        "last word",
        "\"open string",
        big,
    };
    for (const std::string& text : texts) {
        data.Write("file.txt", text);
        CLexer file("file.txt", "r");
        CLexer memory("memory.txt", CLexer::FromText{text});
        EXPECT_TRUE(memory.IsOpen());
        std::vector<test::Token> fromFile, fromText;
        while (file.NextToken()) fromFile.emplace_back(file.Current().type, file.Current().text);
        while (memory.NextToken()) fromText.emplace_back(memory.Current().type, memory.Current().text);
        EXPECT_EQ(fromText, fromFile) << text.substr(0, 40);
        EXPECT_EQ(memory.GetLine(), file.GetLine()) << text.substr(0, 40);
    }
    const std::string held = "a = 1 b = 2";
    // The view covers just "a = 1 " while "b = 2" follows directly in memory, with no null in
    // between. Reading by terminator instead of by length would bring in b.
    CLexer part("part.txt", CLexer::FromText{std::string_view(held).substr(0, 6)});
    std::vector<test::Token> tokens;
    while (part.NextToken()) tokens.emplace_back(part.Current().type, part.Current().text);
    EXPECT_EQ(tokens, (std::vector<test::Token>{{536, "a"}, {1, "="}, {kTokenNumber, "1"}}));
}

// A lexer that writes into memory keeps exactly what a file would hold.
TEST_F(ScriptLexerTest, WritingIntoMemoryKeepsWhatAFileWouldHold) {
    CLexer file("written.txt", "w");
    CLexer memory("written.txt", CLexer::ToText{});
    EXPECT_TRUE(memory.IsOpen());
    for (CLexer* lexer : {&file, &memory}) {
        EXPECT_TRUE(lexer->Write("key"));
        // The text for equals carries its own blanks, which is where the spaces in "key = {" come
        // from.
        EXPECT_TRUE(lexer->Write(CLexer::GetTokenText(kTokenEquals)));
        // The length counts the characters to write: the braces, blanks, quotes and letters make
        // 9, and the newline 10.
        EXPECT_TRUE(lexer->Write("{ \"a b\" }\n", 10));
        // The file is read back below while its lexer is still open, so what was written has to be
        // flushed first.
        EXPECT_TRUE(lexer->Flush());
    }
    EXPECT_EQ(memory.GetWrittenText(), data.Read("written.txt"));
    EXPECT_EQ(memory.GetWrittenText(), "key = { \"a b\" }\n");
}

}  // namespace
