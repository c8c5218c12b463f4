/*
 * Builds script value trees by hand, writes them as text and checks the layout, the failure
 * answers, who owns which object, and that a written tree lexes back as the expected tokens.
 * Writing goes through a ParseContext on a file in the test's data folder, and the file is read
 * back once that context has been destroyed. Tests that need files or country tags run on the
 * shared fixture; the plain ones work on objects alone. Values are reference counted: a fresh one
 * starts at zero, a list or symbol that takes it holds one reference, and dropping the last
 * reference frees it.
 */
#include "core/script_value.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/mod_file.h"
#include "core/random.h"
#include "core/script_reader.h"
#include "script_test_support.h"

namespace {

using test::Token;
using ScriptValueTest = test::ScriptTest;

// A block of n pairs a1 = 1, a2 = 2, ...
CLSList* Pairs(int n) {
    // The caller owns the returned list, which nothing references yet; the list owns its symbols
    // and they own their numbers.
    auto* list = new CLSList;
    // Appended: g++ 12 at -O3 reads "a" + a string as an overlapping copy.
    for (int i = 1; i <= n; ++i)
        list->Append(new CLSymbol(std::string("a").append(std::to_string(i)).c_str(), new CLInteger(i)));
    return list;
}

// Plain numbers instead of pairs, because the writer lays out a block by the kind of its first
// item.
CLSList* Ints(int n) {
    auto* list = new CLSList;
    for (int i = 1; i <= n; ++i) list->Append(new CLInteger(i));
    return list;
}

class WriterTest : public ScriptValueTest {
protected:
    // Prints a value at a depth into a file and returns the file's text.
    std::string Print(CLScript* value, int depth = 0) {
        {
            // The inner scope destroys the context before the file is read back below.
            ParseContext context("out.txt", "w");
            EXPECT_EQ(value->WriteText(&context, depth), 0);
            EXPECT_TRUE(context.lexer->Flush());
        }
        // A value that no list or symbol holds is freed here, so a fresh tree passed to Print must
        // not be used afterwards. One that something still references is left to its holder.
        if (value->GetRefCount() == 0) delete value;
        return data.Read("out.txt");
    }
};

// Four pairs at depth 0 go on separate lines, while three pairs or four bare numbers stay on one
// line. Depth counts too: the same four pairs still break at depth 2, with items behind three tabs
// and the closing brace behind two, but stay on one line at depth 3.
TEST_F(WriterTest, LayoutOfBlocksFollowsDepthSizeAndFirstItem) {
    // An id of type 3 is written as the country tag of its number: 5 gives SWE, and 6, which has
    // no tag, gives three dashes. The ids of other types below are written as a block with type
    // and id.
    game.SetCountryTag(5, "SWE");
    struct Case {
        CLScript* value;
        int depth;
        const char* text;
    } cases[] = {
        {new CLSymbol(Pairs(4), KW_data), 0, "data = {\n\ta1 = 1\n\ta2 = 2\n\ta3 = 3\n\ta4 = 4\n}"},
        {new CLSymbol(Pairs(3), KW_data), 0, "data = { a1 = 1 a2 = 2 a3 = 3 }"},
        {new CLSymbol(Ints(4), KW_list), 0, "list = { 1 2 3 4 }"},
        {new CLSymbol(Pairs(4), KW_data), 3, "data = { a1 = 1 a2 = 2 a3 = 3 a4 = 4 }"},
        {new CLSymbol(Pairs(4), KW_data), 2,
         "data = {\n\t\t\ta1 = 1\n\t\t\ta2 = 2\n\t\t\ta3 = 3\n\t\t\ta4 = 4\n\t\t}"},
        {new CLSList, 0, "{ }"},
        {new CLFloat(2.5f), 0, "2.500"},
        {new CLFloat(-0.1f), 0, "-0.100"},
        {new CLFloat(1234567.0f), 0, "1234567.000"},
        {new CLInteger(-42), 0, "-42"},
        {new CLBool(true), 0, "yes"},
        {new CLBool(false), 0, "no"},
        {new CLString("Two words"), 0, "\"Two words\""},
        {new CLString(""), 0, "\"\""},
        {new CLIdentifier(KW_country), 0, "country"},
        {new CLIdentifier("word"), 0, "word"},
        {new CLIdentifier("two words"), 0, "\"two words\""},
        {new CLIdentifier(""), 0, "\"\""},
        {new CLID(CKVID{3, 5}), 0, "SWE"},
        {new CLID(CKVID{3, 6}), 0, "---"},
        {new CLID(CKVID{4712, 12}), 0, "{ type = 4712 id = 12 }"},
        {new CLSymbol(new CLID(CKVID{2, 7}), KW_id), 0, "id = { type = 2 id = 7 }"},
        {new CLAssignment(new CLIdentifier("a"), new CLInteger(1)), 0, "a = 1"},
    };
    // Print frees each tree, so a case can be printed only once.
    for (const auto& c : cases) EXPECT_EQ(Print(c.value, c.depth), c.text) << c.text;

    // A section holding a block of pairs and a list of values: the block
    // is indented one level deeper, the list stays on its line.
    auto* section = Pairs(3);
    // With these two the section has 3 + 2 = 5 items and starts with a pair, so it breaks into
    // lines.
    section->Append(new CLSymbol(Pairs(4), KW_history));
    section->Append(new CLSymbol(Ints(5), KW_list));
    EXPECT_EQ(Print(new CLSymbol("section", section)),
              "section = {\n"
              "\ta1 = 1\n\ta2 = 2\n\ta3 = 3\n"
              "\thistory = {\n\t\ta1 = 1\n\t\ta2 = 2\n\t\ta3 = 3\n\t\ta4 = 4\n\t}\n"
              "\tlist = { 1 2 3 4 5 }\n"
              "}");
}

TEST_F(WriterTest, TextsThatCouldNotReadBackAreMendedAndLogged) {
    // Puts a file into Logs so that the folder is there before the log is written.
    data.Write("Logs/.keep", "");
    set_mod_debug(true);
    EXPECT_EQ(Print(new CLString("say \"hi\"")), "\"say 'hi'\"");
    const std::string huge(1500, 'h');
    // The limit of 1023 applies to the text inside the quotes, so the output is 1025 characters
    // long.
    EXPECT_EQ(Print(new CLString(huge.c_str())), "\"" + std::string(1023, 'h') + "\"");
    // A word without blanks is written bare, so the cut text stands without quotes.
    EXPECT_EQ(Print(new CLIdentifier(huge.c_str())), std::string(1023, 'h'));
    // Reset after the last Print that can add to the log and before the log is read.
    ResetModFileState();
    const std::string log = data.Read("Logs/moddebug.txt");
    EXPECT_NE(log.find("held double quotes, written as single quotes: \"say \"hi\"\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("A string of 1500 characters was cut to 1023"), std::string::npos);
    EXPECT_NE(log.find("A word of 1500 characters was cut to 1023"), std::string::npos);
}

TEST_F(WriterTest, FailedWritesAnswerMinusTwo) {
    auto* tree = new CLSymbol(Pairs(5), KW_data);
    {
        // The folder does not exist, so the file cannot be opened. The context can still be built
        // and used, and the failure shows only in the answers of the writes and of Flush.
        ParseContext closed("missing\\folder\\out.txt", "w");
        EXPECT_EQ(tree->WriteText(&closed, 0), -2);
        EXPECT_EQ(WriteToken(kTokenOpenBrace, &closed), -2);
        EXPECT_EQ(WriteTokenTimes(kTokenTab, &closed, 0), 0) << "nothing to write";
        EXPECT_FALSE(closed.lexer->Flush());
    }
    {
        ParseContext open("out.txt", "w");
        // A number has no fixed spelling, unlike a brace or a tab, so its type alone gives nothing
        // to write even though the file is open.
        EXPECT_EQ(WriteToken(kTokenNumber, &open), -2) << "a type without a text";
    }
    std::error_code ec;
    // On Linux /dev/full can be opened but refuses written data as if the disk were full. The link
    // gives it a name inside the data folder; where no link can be made, this part is skipped.
    std::filesystem::create_symlink("/dev/full", data.Root() / "full", ec);
    if (!ec) {
        ParseContext full("full", "w");
        auto* big = new CLSList;
        // The numbers 0 to 19999 come to 88890 digits plus the blanks between them, enough to
        // overflow a usual file buffer, so the error turns up during WriteText and not only at a
        // later flush.
        for (int i = 0; i < 20000; ++i) big->Append(new CLInteger(i));
        EXPECT_EQ(big->WriteText(&full, 0), -2) << "the device is full";
        delete big;
    }
    delete tree;
}

// Each list that holds an item counts one reference, and deleting the list gives it back. The item
// is freed with its last holder, so the test must not delete it itself.
TEST(ScriptValues, ReferencesKeepSharedItemsAlive) {
    auto* shared = new CLInteger(7);
    auto* first = new CLSList;
    auto* second = new CLSList;
    first->Append(shared);
    second->Append(shared);
    EXPECT_EQ(shared->GetRefCount(), 2);
    delete first;
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_TRUE(second->Contains(shared));
    EXPECT_EQ(second->Items().GetHeadItem()->AsInt(), 7);

    // Clones of lists share the items; clones of symbols copy them.
    auto* copy = static_cast<CLSList*>(second->Clone());
    // The cloned list points at the same object, so the count goes from 1 to 2. Changing an item
    // through one list would therefore show in the other.
    EXPECT_EQ(shared->GetRefCount(), 2);
    // Remove drops the list's reference as well, which leaves the clone as the only holder. A
    // second Remove finds nothing and changes no count.
    EXPECT_TRUE(second->Remove(shared));
    EXPECT_FALSE(second->Remove(shared));
    EXPECT_EQ(shared->GetRefCount(), 1);
    delete copy;  // releases the last reference
    delete second;

    auto* symbol = new CLSymbol(new CLString("text"), KW_name);
    EXPECT_EQ(symbol->GetTag(), kTagSymbolFromKeyword);
    EXPECT_EQ(symbol->GetKeywordID(), KW_name);
    auto* clone = static_cast<CLSymbol*>(symbol->Clone());
    // Cloning changes the tag from keyword to text but keeps the keyword ID, so the tag alone does
    // not tell whether a symbol has a keyword.
    EXPECT_EQ(clone->GetTag(), kTagSymbolFromText);
    EXPECT_EQ(clone->GetKeywordID(), KW_name);
    // The clone has its own value object, so both symbols can be deleted independently.
    EXPECT_NE(clone->GetValue(), symbol->GetValue());
    EXPECT_STREQ(clone->GetValue()->AsString(), "text");
    delete symbol;
    delete clone;

    auto* named = new CLSymbol("owner", new CLInteger(1));
    EXPECT_EQ(named->GetTag(), kTagSymbolFromText);
    EXPECT_STREQ(named->GetName(), "owner");
    EXPECT_EQ(named->GetKeywordID(), 0);
    delete named;
}

// SetValue has two outcomes, and the returned pointer tells them apart. If the old value can take
// the new content, it is copied, the old object is returned and the caller still owns the
// argument. Otherwise the argument becomes the symbol's value and is itself returned, and the
// caller must not delete it.
TEST(ScriptValues, SetValueCopiesIntoAValueThatCanTakeIt) {
    auto* symbol = new CLSymbol(new CLInteger(1), KW_level);
    CLScript* old = symbol->GetValue();
    auto* five = new CLInteger(5);
    EXPECT_EQ(symbol->SetValue(five), old) << "the old object stays";
    EXPECT_EQ(symbol->GetValue()->AsInt(), 5);
    delete five;  // not taken

    auto* blockSymbol = new CLSymbol(new CLSList, KW_data);
    auto* number = new CLInteger(9);
    EXPECT_EQ(blockSymbol->SetValue(number), number) << "a list cannot take a number";
    // The one reference is the symbol's, so the number goes when blockSymbol is deleted.
    EXPECT_EQ(number->GetRefCount(), 1);
    EXPECT_EQ(blockSymbol->GetValue()->AsInt(), 9);

    auto* text = new CLString("abc");
    auto* textSymbol = new CLSymbol(text, KW_name);
    auto* other = new CLString("xyz");
    EXPECT_EQ(textSymbol->SetValue(other), text);
    EXPECT_STREQ(text->AsString(), "xyz");
    delete other;
    // The source is the object's own buffer, so SetText must not release or overwrite it before
    // the text has been copied.
    text->SetText(text->AsString());
    EXPECT_STREQ(text->AsString(), "xyz");

    // Both parts of the id are taken over, the type as well as the number.
    CLID id(CKVID{4712, 3});
    CLID otherId(CKVID{5, 6});
    EXPECT_TRUE(id.Assign(&otherId));
    EXPECT_EQ(id.AsID(), (CKVID{5, 6}));
    delete symbol;
    delete blockSymbol;
    delete textSymbol;
}

// Null adds nothing, a single value is appended, and a list hands over its items instead of being
// nested. The result is 1 + 2 = 3 items in the order 1, 1, 2.
TEST(ScriptValues, AppendOrMergeMovesItemsAndReleasesTheList) {
    auto* list = new CLSList;
    list->AppendOrMerge(nullptr);
    list->AppendOrMerge(new CLInteger(1));
    auto* more = Ints(2);
    list->AppendOrMerge(more);  // `more` is released (and freed) here
    ASSERT_EQ(list->Count(), 3);
    std::vector<int> values;
    for (auto it = list->Items().Begin(); it.IsValid(); it.Advance()) {
        values.push_back(it.Get()->AsInt());
        // A count of 1 shows that the items were moved: the merged list no longer holds a
        // reference to them.
        EXPECT_EQ(it.Get()->GetRefCount(), 1);
    }
    EXPECT_EQ(values, (std::vector<int>{1, 1, 2}));
    delete list;
}

TEST(ScriptValues, DefaultsOfEveryKind) {
    CLBool yes(true);
    EXPECT_TRUE(yes.IsValue());
    EXPECT_FALSE(yes.IsSymbol());
    // Asking a value for a kind it does not have gives a neutral answer, not an error. Even a true
    // yes answers 0 as an integer.
    EXPECT_EQ(yes.AsInt(), 0);
    EXPECT_EQ(yes.AsList(), nullptr);
    EXPECT_STREQ(yes.GetName(), "");
    EXPECT_EQ(yes.AsID(), CKVID{});
    // A plain value is its own value, whereas a symbol answers with the object it holds.
    EXPECT_EQ(yes.GetValue(), &yes);
    CLFloat half(0.5f);
    EXPECT_DOUBLE_EQ(half.AsDouble(), 0.5);
    CLInteger number(3);
    // Assign answers true although the 3 is lost, so true means that the value accepted the
    // source, not that the number came across.
    EXPECT_TRUE(half.Assign(&number));
    EXPECT_DOUBLE_EQ(half.AsDouble(), 0.0) << "an integer has no double value";
    CLIdentifier keyword(KW_country);
    EXPECT_EQ(keyword.GetKeywordID(), KW_country);
    // An identifier made from a keyword carries only the ID; its name stays empty.
    EXPECT_STREQ(keyword.GetName(), "");
    EXPECT_FALSE(keyword.Assign(&number));
    CLID id(CKVID{4712, 9});
    EXPECT_EQ(id.GetKeywordID(), KW_id);
    EXPECT_EQ(id.AsID(), (CKVID{4712, 9}));
    CLAssignment assignment(new CLIdentifier("a"), new CLInteger(1));
    EXPECT_TRUE(assignment.IsOperation());
    EXPECT_EQ(assignment.AsOperation(), &assignment);
}

// --- round trip ------------------------------------------------------------

class RoundTripTest : public ScriptValueTest {
protected:
    // Builds a random value and, beside it, the tokens it must lex back as.
    CLLiteral* RandomValue(int depth, std::vector<Token>& tokens) {
        // Cases 0 to 6 are single values, while 7 and 8 fall to the default and make a list. From
        // depth 4 on only the first seven can be drawn, which ends the recursion.
        switch (random.Below(depth < 4 ? 9 : 7)) {
            case 0: {
                // The cast uses all 32 bits, so negative numbers come up as well.
                auto v = static_cast<std::int32_t>(random.Next());
                tokens.emplace_back(kTokenNumber, std::to_string(v));
                return new CLInteger(v);
            }
            case 1: {
                // Gives -1000000 to 999999 sixty-fourths, about -15625 to 15625. A float holds
                // each of these exactly.
                float f = static_cast<float>(random.AbsInt() % 2000000 - 1000000) / 64.0f;
                char text[64];
                // The expected text comes from the formatter, so this checks the trip through the
                // file and not the digits. Decimals and integers share one token type.
                FormatScriptDecimal(text, sizeof text, f);
                tokens.emplace_back(kTokenNumber, text);
                return new CLFloat(f);
            }
            case 2: {
                bool b = random.Below(2) == 1;
                tokens.emplace_back(b ? KW_yes : KW_no, b ? "yes" : "no");
                return new CLBool(b);
            }
            case 3: {
                std::string text;
                // Braces, comment signs, line ends and bytes above 127 must survive inside quotes.
                // The double quote is left out because the writer turns it into a single quote,
                // and the text would not read back the same.
                static const char kChars[] = "ab Z09={}(),#!;\t\n\xA4\xE9\xA0-.";
                for (int n = random.Below(12); n > 0; --n)
                    text += kChars[random.Below(static_cast<int>(sizeof kChars - 1))];
                tokens.emplace_back(kTokenString, text);
                return new CLString(text.c_str());
            }
            case 4: {
                // Relies on the keyword IDs following one another without gaps from the first one.
                std::int32_t id = kTokenFirstKeyword + random.Below(kKeywordCount);
                tokens.emplace_back(id, GetKeywordText(id));
                return new CLIdentifier(id);
            }
            case 5: {
                static const char* kTags[] = {"SWE", "FRA", "art", "MIL", "tax"};
                std::int32_t index = random.Below(5) + 1;
                const char* tag = kTags[index - 1];
                // An index gets the same tag each time. That matters because the trees are written
                // only after all five sections are built, so a changed tag would no longer match
                // the tokens noted earlier.
                game.SetCountryTag(index, tag);
                std::int32_t keyword = FindKeywordId(tag);
                // A tag that is also spelled like a keyword lexes as that keyword; the others come
                // back as plain text.
                tokens.emplace_back(keyword >= 0 ? keyword : kTokenString, tag);
                return new CLID(CKVID{3, index});
            }
            case 6: {
                // Types 4712 to 4716 stay clear of type 3, so the id is written as a block and not
                // as a tag.
                CKVID id{static_cast<std::uint16_t>(4712 + random.Below(5)),
                            random.Below(100000)};
                tokens.insert(tokens.end(), {{kTokenOpenBrace, "{"},
                                             {KW_type, "type"},
                                             {kTokenEquals, "="},
                                             {kTokenNumber, std::to_string(id.type)},
                                             {KW_id, "id"},
                                             {kTokenEquals, "="},
                                             {kTokenNumber, std::to_string(id.id)},
                                             {kTokenCloseBrace, "}"}});
                return NewCLID(id);
            }
            default: {
                auto* list = new CLSList;
                tokens.emplace_back(kTokenOpenBrace, "{");
                // Decided once for the whole list, so a block holds either pairs or bare values;
                // two lists in three hold pairs.
                const bool pairs = random.Below(3) != 0;
                for (int n = random.Below(7); n > 0; --n) {
                    if (pairs)
                        list->Append(RandomSymbol(depth + 1, tokens));
                    else
                        list->Append(RandomValue(depth + 1, tokens));
                }
                tokens.emplace_back(kTokenCloseBrace, "}");
                return list;
            }
        }
    }

    // Calls RandomValue, which calls back for lists of pairs. The key and the equals sign are
    // noted before the value is built, because building it adds the value's own tokens.
    CLSymbol* RandomSymbol(int depth, std::vector<Token>& tokens) {
        CLSymbol* symbol;
        std::vector<Token> value;
        if (random.Below(2) == 0) {
            std::int32_t id = kTokenFirstKeyword + random.Below(kKeywordCount);
            tokens.emplace_back(id, GetKeywordText(id));
            tokens.emplace_back(kTokenEquals, "=");
            symbol = new CLSymbol(RandomValue(depth, tokens), id);
        } else {
            // The key is expected back as plain text, so this pattern must not match a keyword.
            std::string key = "key_" + std::to_string(random.Below(1000));
            tokens.emplace_back(kTokenString, key);
            tokens.emplace_back(kTokenEquals, "=");
            symbol = new CLSymbol(key.c_str(), RandomValue(depth, tokens));
        }
        return symbol;
    }

    // A fixed seed makes a failing round come up again on the next run.
    XorShiftRandom random{20240611};
};

TEST_F(RoundTripTest, AnyTreeWrittenReadsBackAsTheSameTokens) {
    for (int round = 0; round < 40; ++round) {
        std::vector<Token> expected;
        std::vector<CLSymbol*> sections;
        for (int n = 0; n < 5; ++n) sections.push_back(RandomSymbol(0, expected));
        {
            // The scope destroys the writer before the same file is opened for reading.
            ParseContext out("save.kvs", "w");
            for (CLSymbol* section : sections) {
                ASSERT_EQ(section->WriteText(&out, 0), 0);
                // Separates the sections; without it the last word of one and the key of the next
                // could run together.
                ASSERT_EQ(WriteToken(kTokenNewline, &out), 0);
                delete section;
            }
        }
        ParseContext in("save.kvs", "r");
        std::vector<Token> read;
        while (in.lexer->NextToken())
            read.emplace_back(in.lexer->Current().type, in.lexer->Current().text);
        // Type and text of each token must match in order; on a failure the whole file is shown.
        ASSERT_EQ(read, expected) << data.Read("save.kvs");
    }
}

}  // namespace
