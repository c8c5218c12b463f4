#include "core/hat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/hat_reader.h"
#include "core/hat_tree.h"
#include "core/mod_file.h"
#include "support/data_folder.h"

namespace {

using HatTest = test::DataFolderTest;

std::string Reformat(const char* text) {
    auto list = read_hat_string(text);
    return format_association_list(*list, 0);
}

// What a text reads as, shown as the writer lays the tree out.
TEST_F(HatTest, TextsReadAsTheirTrees) {
    struct Case {
        const char* text;
        const char* tree;
    } cases[] = {
        {"", ""},
        {"  # only a comment\n// and another\n\t", ""},
        {"a=1 b=2", "\na = 1\nb = 2"},
        {"name=value", "\nname = \"value\""},
        // Numbers: 1.2.3 is 1.2 then .3; 12abc is 12 then the word abc.
        {"v = { 1.2.3 12abc }", "\nv = {\n\t1.2\n\t.3\n\t12\n\t\"abc\"\n}"},
        {"x = 010 y = 08 z = 1.50 w = 800", "\nx = 010\ny = \"08\"\nz = 1.50\nw = 800"},
        {"x = { 1 2 3 }", "\nx = {\n\t1\n\t2\n\t3\n}"},
        {"x = { }", "\nx = { }"},
        {"{ a = 1 }", "\n{\n\ta = 1\n}"},
        // The "=" inside the comment comes first: an association block, and
        // the numbers are errors of its list.
        {"x = { # a = b\n1 2\n}", "\nx = { }"},
        // A lone right brace ends the whole text.
        {"a = 1\n}\nb = 2", "\na = 1"},
        // No equals sign after a name: the line is skipped.
        {"b c\nd = 1", "\nd = 1"},
        // A nested block on its own line inside a value block.
        {"v = {\n{ 1 }\n}", "\nv = {\n\t0\n}"},
        // A quoted yes is a yes/no value; a bare word is a string.
        {"a = \"yes\" b = english c = \"true\" d = no", "\na = yes\nb = \"english\"\nc = yes\nd = no"},
        {"a = \"unclosed\nb = 2", "\na = \"unclosed\"\nb = 2"},
        {"a = -.5\nb = 1", "\na = 0\nb = 1"},
        {"gfx = { style = { font = \"sorvel\" } }",
         "\ngfx = {\n\tstyle = {\n\t\tfont = \"sorvel\"\n\t}\n}"},
        // A word runs to "=", "}" or white space and may hold other bytes.
        {"a{b = c#d\"e", "\na{b = \"c#d'e\""},
        // An unclosed block is dropped.
        {"a = 1 b = { c = 2", "\na = 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Reformat(c.text), c.tree) << c.text;
}

TEST_F(HatTest, ValuesKeepTheirKindAndText) {
    auto list = read_hat_string("i = 010 s = 08 r = 1.5 b = yes t = \"\" n = -7 big = 99999999999");
    ASSERT_EQ(list->size(), 7u);
    auto value = [&](std::size_t i) -> basic_value& { return (*list)[i].get_value(); };
    EXPECT_EQ(value(0).kind(), basic_value::kInt);
    EXPECT_EQ(value(0).as_int(), 8);
    EXPECT_EQ(value(1).kind(), basic_value::kString);
    EXPECT_EQ(value(1).as_int(), 0);
    EXPECT_EQ(value(1).kind(), basic_value::kString);
    EXPECT_FLOAT_EQ(value(1).as_float(), 8.0f);
    EXPECT_EQ(value(1).kind(), basic_value::kReal);
    EXPECT_EQ(value(2).kind(), basic_value::kReal);
    EXPECT_STREQ(value(2).c_str(), "1.5");
    EXPECT_EQ(value(2).as_string(), "1.500000");
    EXPECT_EQ(value(3).kind(), basic_value::kBool);
    EXPECT_EQ(value(4).kind(), basic_value::kString);
    EXPECT_EQ(value(5).as_int(), -7);
    EXPECT_EQ(value(6).as_int(), 2147483647);
}

// Each conversion: what it returns and the kind the value has afterwards.
TEST(HatValue, ConversionsChangeTheKindAsTheTableSays) {
    using Kind = basic_value::Kind;
    auto token = [](Kind kind, const char* text, int number) {
        return [=] { return basic_value::FromToken(kind, text, number); };
    };
    auto real = [](const char* text) {
        return [=] {
            basic_value value(text);
            value.as_float();
            return value;
        };
    };
    struct Case {
        const char* what;
        std::function<basic_value()> make;
        std::function<std::string(basic_value&)> read;
        std::string result;
        Kind after;
    } cases[] = {
        {"invalid bool", [] { return basic_value(); }, [](basic_value& v) { return std::to_string(v.as_bool()); }, "0", basic_value::kBool},
        {"invalid int", [] { return basic_value(); }, [](basic_value& v) { return std::to_string(v.as_int()); }, "0", basic_value::kInt},
        {"invalid string", [] { return basic_value(); }, [](basic_value& v) { return v.as_string(); }, "", basic_value::kString},
        {"invalid c_str", [] { return basic_value(); }, [](basic_value& v) { return std::string(v.c_str()); }, "[invalid basic value]", basic_value::kInvalid},
        {"yes float", token(basic_value::kBool, "yes", 1), [](basic_value& v) { return std::to_string(v.as_float()); }, "1.000000", basic_value::kReal},
        {"no string", token(basic_value::kBool, "no", 0), [](basic_value& v) { return v.as_string(); }, "no", basic_value::kString},
        {"int 1 bool", token(basic_value::kInt, "1", 1), [](basic_value& v) { return std::to_string(v.as_bool()); }, "1", basic_value::kBool},
        {"int 5 bool", token(basic_value::kInt, "5", 5), [](basic_value& v) { return std::to_string(v.as_bool()); }, "1", basic_value::kInt},
        {"int string", token(basic_value::kInt, "010", 8), [](basic_value& v) { return v.as_string(); }, "8", basic_value::kString},
        {"int no text", token(basic_value::kInt, "", 42), [](basic_value& v) { return std::string(v.c_str()); }, "42", basic_value::kInt},
        {"real 1 bool", real("1.0"), [](basic_value& v) { return std::to_string(v.as_bool()); }, "1", basic_value::kBool},
        {"real 0.5 bool", real("0.5"), [](basic_value& v) { return std::to_string(v.as_bool()); }, "1", basic_value::kReal},
        {"real 2.5 int", real("2.5"), [](basic_value& v) { return std::to_string(v.as_int()); }, "3", basic_value::kReal},
        {"real -2.5 int", real("-2.5"), [](basic_value& v) { return std::to_string(v.as_int()); }, "-3", basic_value::kReal},
        {"real 4 int", real("4.0"), [](basic_value& v) { return std::to_string(v.as_int()); }, "4", basic_value::kInt},
        {"real huge int", real("1e20"), [](basic_value& v) { return std::to_string(v.as_int()); }, "2147483647", basic_value::kReal},
        {"string yes", [] { return basic_value("yes"); }, [](basic_value& v) { return std::to_string(v.as_bool()); }, "1", basic_value::kBool},
        {"string Yes", [] { return basic_value("Yes"); }, [](basic_value& v) { return std::to_string(v.as_bool()); }, "0", basic_value::kString},
        {"string false", [] { return basic_value("false"); }, [](basic_value& v) { return std::to_string(v.as_bool()); }, "0", basic_value::kBool},
        {"string hex", [] { return basic_value("0x1F"); }, [](basic_value& v) { return std::to_string(v.as_int()); }, "31", basic_value::kInt},
        {"string 12abc int", [] { return basic_value("12abc"); }, [](basic_value& v) { return std::to_string(v.as_int()); }, "12", basic_value::kString},
        {"string empty int", [] { return basic_value(""); }, [](basic_value& v) { return std::to_string(v.as_int()); }, "0", basic_value::kInt},
        {"string word float", [] { return basic_value("abc"); }, [](basic_value& v) { return std::to_string(v.as_float()); }, "0.000000", basic_value::kReal},
        {"string nan float", [] { return basic_value("nan"); }, [](basic_value& v) { return std::to_string(v.as_float()); }, "0.000000", basic_value::kReal},
    };
    for (auto& c : cases) {
        basic_value value = c.make();
        EXPECT_EQ(c.read(value), c.result) << c.what;
        EXPECT_EQ(value.kind(), c.after) << c.what;
    }
}

TEST_F(HatTest, ErrorsAreFourLogEntriesNamingSourceAndLine) {
    data.StartModLog();
    hat_source_name = "db\\test.txt";
    auto list = read_hat_string("a = 1\n\n$ b\nc = 2");
    EXPECT_EQ(list->size(), 2u);
    // The name holds for one parse only.
    read_hat_string("= x");
    std::string log = data.TakeModLog();
    EXPECT_NE(log.find(" get_association_list hat_reader.cpp:"), std::string::npos) << log;
    EXPECT_NE(log.find(" db\\test.txt:3: \"\"\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" get_association_list"
                       "hat_reader.cpp:"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(": expected (but didn't get) token.v.c_str() -- skipping line\n"),
              std::string::npos);
    EXPECT_NE(log.find(" [const char *]:1: \"= x\"\n"), std::string::npos) << log;
}

TEST_F(HatTest, EachErrorKindIsLoggedOnce) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"b c\n", "expected (but didn't get) equalsign -- skipping line"},
        {"a = {", "expected (but didn't get) equalsign or rightbrace -- skipping line"},
        {"a = { b = 1", "expected (but didn't get) rightbrace -- skipping line"},
        {"a = =", "expected (but didn't get) constant -- skipping line"},
        {"a = \"open", "Warning: unclosed string \"open\".  Assuming it ends at eof.\n"},
        {"a = \"open\nb = 1", "Warning: unclosed string \"open\".  Assuming it ends at newline.\n"},
    };
    for (const auto& c : cases) {
        data.StartModLog();
        read_hat_string(c.text);
        std::string log = data.TakeModLog();
        EXPECT_EQ(test::CountOf(log, c.message), 1u) << c.text << "\n" << log;
    }
}

TEST_F(HatTest, ADamagedTextLogsItsFirstProblemsAndACount) {
    // Thousands of broken lines of each kind: the log keeps the first
    // problems whole and then one line with the count, however many follow.
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "b c\n= x\nok = 1\n";
    text += "a = \"open\n";
    data.StartModLog();
    hat_source_name = "db\\broken.txt";
    auto list = read_hat_string(text.c_str());
    const std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "skipping line"), 20u) << log.substr(0, 3000);
    EXPECT_EQ(test::CountOf(log, "unclosed string"), 0u) << "past the first problems";
    EXPECT_EQ(test::CountOf(log, "db\\broken.txt: 6001 problems in all; the first 20 are logged above"), 1u)
        << log.substr(log.size() > 500 ? log.size() - 500 : 0);
    EXPECT_LT(test::CountOf(log, "\n"), 200u);
    // What could be read is read all the same.
    EXPECT_EQ(list->size(), 3001u);

    // Within the cap nothing is summed up.
    data.StartModLog();
    read_hat_string("b c\nd = 1\n");
    EXPECT_EQ(test::CountOf(data.TakeModLog(), "problems in all"), 0u);
}

TEST_F(HatTest, StreamsReadCrLfAsLfAndFilesGoThroughTheModFolder) {
    data.Write("db/base.txt", "a = 1\r\nb = \"two\r\nlines\"\r\n");
    auto list = read_hat_file("db\\base.txt");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(format_association_list(*list, 0), "\na = 1\nb = \"two\nlines\"");

    data.Write("mods/m/db/base.txt", "from_mod = yes");
    set_mod_dir("m");
    list = read_hat_file("db\\base.txt");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(format_association_list(*list, 0), "\nfrom_mod = yes");
    EXPECT_EQ(read_hat_file("db\\missing.txt"), nullptr);
}

// With the test programs' kept files on, a file read again unchanged gives
// the same tree, a copy the caller may change without touching the next
// read's; a file written anew is read anew; a file with a problem is never
// kept (every read logs it again).
TEST_F(HatTest, KeptFilesGiveFreshCopiesAndNeverHideAChangeOrAProblem) {
    keep_parsed_hat_files(true);
    struct Off {
        ~Off() { keep_parsed_hat_files(false); }
    } off;
    data.Write("db/kept.txt", "a = 1\nblock = { b = \"two\" c = { 3 4 } }\n");
    auto first = read_hat_file("db\\kept.txt");
    ASSERT_NE(first, nullptr);
    const std::string text = format_association_list(*first, 0);
    (*first)[0].get_value() = basic_value("changed");
    first->clear();
    auto again = read_hat_file("db\\kept.txt");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(format_association_list(*again, 0), text);
    EXPECT_EQ((*again)[0].get_value().as_int(), 1);

    data.Write("db/kept.txt", "a = 2");
    again = read_hat_file("db\\kept.txt");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(format_association_list(*again, 0), "\na = 2");
    // The same size at once after: the text, not the file's dates, decides.
    data.Write("db/kept.txt", "a = 3");
    again = read_hat_file("db\\kept.txt");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(format_association_list(*again, 0), "\na = 3");

    data.Write("db/broken.txt", "a = 1\n$ b\n");
    for (int read = 0; read < 2; ++read) {
        data.StartModLog();
        auto broken = read_hat_file("db\\broken.txt");
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(broken->size(), 1u);
        EXPECT_NE(data.TakeModLog().find(" db\\broken.txt:2: "), std::string::npos) << "read " << read;
    }
}

// A shared read gives the tree a reader only reads: the same text as a
// read_hat_file of the file; with the kept files on, the kept tree itself
// (no copy) for the very same text, a tree of its own for a text written
// anew, and a read_hat_file's copy of a kept tree changes nothing of it.
// The value peeks answer what the value's conversions answer and leave the
// value as it was.
TEST_F(HatTest, SharedReadsHandOutTheKeptTreeUncopiedAndNeverHideAChange) {
    data.Write("db/shared.txt", "a = 1\nb = 2.5\nc = \"012\"\nblock = { d = yes }\n");
    const std::string text = "\na = 1\nb = 2.5\nc = \"012\"\nblock = {\n\td = yes\n}";
    auto alone = read_hat_file_shared("db\\shared.txt");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(format_association_list(*copy_association_list(*alone), 0), text);
    EXPECT_NE(read_hat_file_shared("db\\shared.txt"), alone) << "kept files off: a tree of its own";
    EXPECT_EQ(read_hat_file_shared("db\\missing.txt"), nullptr);

    keep_parsed_hat_files(true);
    struct Off {
        ~Off() { keep_parsed_hat_files(false); }
    } off;
    auto first = read_hat_file_shared("db\\shared.txt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(read_hat_file_shared("db\\shared.txt"), first);
    auto copy = read_hat_file("db\\shared.txt");
    ASSERT_NE(copy, nullptr);
    (*copy)[0].get_value() = basic_value("changed");
    EXPECT_EQ(format_association_list(*copy_association_list(*read_hat_file_shared("db\\shared.txt")), 0), text);

    const association_list& tree = *first;
    EXPECT_EQ(peek_int(tree[0]), 1);
    EXPECT_EQ(peek_float(tree[1]), 2.5f);
    EXPECT_EQ(peek_int(tree[1]), 3);
    EXPECT_EQ(peek_string(tree[1]), "2.500000");
    EXPECT_EQ(peek_int(tree[2]), 10) << "automatic base: a leading 0 reads octal";
    EXPECT_EQ(peek_string(tree[2]), "012");
    EXPECT_EQ(peek_string((*tree[3].get_children())[0]), "yes");
    EXPECT_EQ(const_association_to_string(tree[3]), "block = {\n\td = yes\n}");
    EXPECT_EQ(format_association_list(*copy_association_list(tree), 0), text) << "the peeks changed no value";

    data.Write("db/shared.txt", "a = 7");
    auto rewritten = read_hat_file_shared("db\\shared.txt");
    ASSERT_NE(rewritten, nullptr);
    EXPECT_NE(rewritten, first);
    EXPECT_EQ(format_association_list(*copy_association_list(*rewritten), 0), "\na = 7");
}

// Asking a file about its first blocks reads blocks in order and stops at
// the first that answers; the text after it is not parsed (its problems are
// not logged), and every block before it is read as a whole read would.
TEST_F(HatTest, AQuestionReadsTheBlocksInOrderUpToTheFirstThatAnswers) {
    data.Write("db/blocks.txt",
               "# blocks\r\nb = { id = 0 }\r\nwrong line\r\nb = { id = 7 x = { 1 2 } }\r\n"
               "b = { id = 9 }\r\nbroken ! ! ! \r\n");
    std::vector<std::string> seen;
    const auto idAbove = [&seen](int least) {
        return [&seen, least](association& block) {
            seen.push_back(association_to_string(block));
            if (block.is_simple()) return false;
            for (association& item : *block.get_children())
                if (item.name() == "id" && item.get_value().as_int() > least) return true;
            return false;
        };
    };

    data.StartModLog();
    EXPECT_TRUE(hat_file_any_of("db\\blocks.txt", idAbove(5)));
    std::string log = data.TakeModLog();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(test::CountOf(log, "skipping line"), 1u) << log;  // "wrong line" only
    EXPECT_EQ(test::CountOf(log, "db\\blocks.txt:3"), 1u) << log;

    seen.clear();
    data.StartModLog();
    EXPECT_FALSE(hat_file_any_of("db\\blocks.txt", idAbove(100)));
    log = data.TakeModLog();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(test::CountOf(log, "skipping line"), 2u) << log;

    EXPECT_FALSE(hat_file_any_of("db\\missing.txt", idAbove(0)));
    data.Write("db/empty.txt", "");
    EXPECT_FALSE(hat_file_any_of("db\\empty.txt", idAbove(0)));
}

TEST_F(HatTest, DeepNestingStopsWithALogEntry) {
    std::string text = "first = 1\n";
    for (int i = 0; i < 100000; ++i) text += "a = { ";
    data.StartModLog();
    auto list = read_hat_string(text.c_str());
    std::string log = data.TakeModLog();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].name(), "first");
    EXPECT_EQ(test::CountOf(log, "nest deeper than"), 1u) << log.substr(0, 2000);
    EXPECT_LT(log.size(), 2000u);

    // Nesting within the limit reads whole.
    std::string ok;
    for (int i = 0; i < kHatMaxDepth - 1; ++i) ok += "a = { ";
    ok += "b = 1";
    for (int i = 0; i < kHatMaxDepth - 1; ++i) ok += " }";
    list = read_hat_string(ok.c_str());
    ASSERT_EQ(list->size(), 1u);
    association* node = &(*list)[0];
    int depth = 0;
    while (!node->is_simple()) {
        node = &node->get_children()->front();
        ++depth;
    }
    EXPECT_EQ(depth, kHatMaxDepth - 1);
}

TEST_F(HatTest, WriterKeepsWrittenTextsReadable) {
    association_list list;
    list.emplace_back("quoted", basic_value("say \"hi\""));
    list.emplace_back("long", basic_value(std::string(5000, 'x')));
    data.StartModLog();
    ASSERT_TRUE(write_hat_file("out.txt", list, true));
    std::string log = data.TakeModLog();
    EXPECT_NE(log.find("1 text(s) held double quotes"), std::string::npos) << log;
    EXPECT_NE(log.find("1 text(s) were longer than 1023 bytes"), std::string::npos) << log;

    auto back = read_hat_string(data.Read("out.txt").c_str());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].get_value().as_string(), "say 'hi'");
    EXPECT_EQ((*back)[1].get_value().as_string(), std::string(kHatMaxTextLength, 'x'));

    // The reader cuts over-long texts the same way.
    std::string longText = "a = \"" + std::string(3000, 'y') + "\" b = 1";
    back = read_hat_string(longText.c_str());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].get_value().as_string().size(), kHatMaxTextLength);
}

TEST_F(HatTest, WriteFailureIsLoggedAndNothingIsWritten) {
    association_list list;
    list.emplace_back("a", basic_value("b"));
    data.StartModLog();
    EXPECT_FALSE(write_hat_file("no_such_folder\\out.txt", list, false));
    std::string log = data.TakeModLog();
    EXPECT_NE(log.find("write_hat_file: Failed to write file \"no_such_folder\\out.txt\": the temporary file cannot be "
                       "made"),
              std::string::npos)
        << log;
    EXPECT_FALSE(data.Exists("no_such_folder/out.txt"));
}

TEST(HatWriter, AssociationToStringLaysOutOneAssociation) {
    auto children = std::make_unique<association_list>();
    children->emplace_back("x", basic_value("1"));
    children->back().get_value().as_int();
    association block = association::from_list("size", std::move(children));
    EXPECT_EQ(association_to_string(block), "size = {\n\tx = 1\n}");
    association empty = association::from_list("", nullptr);
    EXPECT_EQ(association_to_string(empty), "{ }");
}

}  // namespace
