// The unity-batch name check: which names a source defines at namespace
// scope, and which pairs of definitions in two sources could not stand in
// one file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan.h"

namespace {

using file_local_names::Clash;
using file_local_names::DefinedName;
using file_local_names::NameKind;
using file_local_names::ScanNamespaceScope;

// Flattens each definition to one string, so that a case can compare names and linkage together:
// Score in the unnamed namespace inside ai becomes "ai::Score local". Sorting makes the result
// independent of the scan's order; duplicates stay, so a name reported twice fails its case.
std::vector<std::string> Keys(const std::vector<DefinedName>& names) {
    std::vector<std::string> keys;
    for (const DefinedName& name : names) keys.push_back(name.key + (name.fileLocal ? " local" : ""));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The keys must stand in the byte order std::sort gives, capitals before small letters: "Place
// local" comes before "kRows local". A list in another order fails even with the right names.
struct ScanCase {
    const char* what;
    const char* source;
    std::vector<std::string> keys;  // sorted; " local" marks a file-local name
};

// Each case compares the whole list, so it also pins what must stay out: Inner and Local inside a
// function body, the scoped enumerator kOff, the undefined macro GONE. An empty list says that the
// source defines nothing.
TEST(FileLocalNamesTest, TakesTheNamesEachKindOfDeclarationDefines) {
    // In the second case kName is local because the pointer itself is const; g_text is a
    // changeable pointer to const text, so it has external linkage and gets no suffix. Macros
    // count as local too, since a #define would carry on into the next source of a joined file.
    const ScanCase cases[] = {
        {"unnamed namespace helpers",
         "namespace {\nconstexpr int kRows = 4;\nstruct Place { int x; };\nbool AtWar(const C& c) { return c.war; }\n}\n",
         {"AtWar local", "Place local", "kRows local"}},
        {"static and const at file scope",
         "static int Count(int a) { return a; }\nconst char* const kName = \"x\";\nconst char* g_text = nullptr;\n",
         {"Count local", "g_text", "kName local"}},
        {"named namespaces key the name; an unnamed one inside keeps the key",
         "namespace ai { namespace { int Score() { return 1; } } }\nnamespace a::b { struct T {}; }\n",
         {"a::b::T", "ai::Score local"}},
        {"prototypes, forward declarations and members define nothing",
         "struct Late;\nstatic void Proto(int);\nint Widget::Draw() { return 0; }\nint Widget::s_count = 0;\n"
         "void ns::Free() {}\n",
         {}},
        {"bodies, comments and strings are skipped",
         "void Outer() { int Inner = 0; struct Local {}; }\n// int Commented() {}\n"
         "const char* kText2 = \"int Quoted() {}\";\nconst char* kRaw = R\"x(int RawQuoted() {})x\";\n",
         {"Outer", "kRaw", "kText2"}},
        {"unscoped enumerators, aliases, typedefs and macros",
         "namespace {\nenum Side { kLeft, kRight = 2 };\nenum class Mode { kOff };\nusing Clock = int;\n"
         "typedef void (*Handler)(int);\n}\n#define HELPER 1\n#define GONE 2\n#undef GONE\n",
         {"Clock local", "HELPER local", "Handler local", "Mode local", "Side local", "kLeft local", "kRight local"}},
        {"templates, attributes and brace or lambda initialisers",
         "namespace {\ntemplate <typename T> T Clamp(T v) { return v; }\n[[maybe_unused]] constexpr std::array<int, 2> kPair{1, 2};\n"
         "const auto kPick = [](int a) { return a; };\nstd::mutex g_lock;\n}\n",
         {"Clamp local", "g_lock local", "kPair local", "kPick local"}},
        {"extern \"C\" blocks are transparent; extern declarations define nothing",
         "extern \"C\" { static int Hook() { return 0; } }\nextern const int kShared;\n",
         {"Hook local"}},
    };
    for (const ScanCase& c : cases) {
        EXPECT_EQ(Keys(ScanNamespaceScope(c.source)), c.keys) << c.what;
    }
}

// Scans the two sources of a case separately, as two files, and then asks Clash about their names
// in pairs.
TEST(FileLocalNamesTest, ClashesOnlyWhereOneFileCouldNotHoldBoth) {
    struct ClashCase {
        const char* what;
        const char* first;
        const char* second;
        bool clash;
    };
    // Parameter names do not tell signatures apart, so Colour(key) and Colour(name) clash, while
    // AtWar(const C&) and AtWar(int) are overloads and may share a file. Cell clashes without
    // being file-local, because the linker does not object to a type defined in two sources.
    const ClashCase cases[] = {
        {"two file-local helpers of one signature", "namespace { int Colour(const char* key) { return 0; } }",
         "namespace { int Colour(const char* name) { return 1; } }", true},
        {"overloads of different parameters", "namespace { bool AtWar(const C& c) { return true; } }",
         "namespace { bool AtWar(int index) { return true; } }", false},
        {"a file-local constant and a public function", "namespace { constexpr int Rows = 3; }",
         "int Rows() { return 3; }", true},
        {"a type defined twice, file-local or not", "struct Cell { int x; };", "struct Cell { int y; };", true},
        {"two public functions (the linker already refuses)", "void Load() {}", "void Load() {}", false},
        {"the same name in different namespaces", "namespace a { namespace { int kX = 1; } }",
         "namespace b { namespace { int kX = 1; } }", false},
        {"two macros of one name", "#define CHECKED(x) x", "#define CHECKED(x) (x)", true},
    };
    for (const ClashCase& c : cases) {
        const std::vector<DefinedName> first = ScanNamespaceScope(c.first);
        const std::vector<DefinedName> second = ScanNamespaceScope(c.second);
        bool clash = false;
        // One clashing pair settles the case. If either scan finds no name, clash stays false, so
        // a case that expects true also needs a name from both sources. Clash is only asked with
        // the first source's name on the left.
        for (const DefinedName& a : first) {
            for (const DefinedName& b : second) clash = clash || Clash(a, b);
        }
        EXPECT_EQ(clash, c.clash) << c.what;
    }
}

}  // namespace
