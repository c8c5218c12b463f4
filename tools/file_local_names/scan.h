// Finds the names a C++ source defines at namespace scope, so that the
// sources of one program or library can be checked for names that could
// not stand together in one file (a unity batch is one file: two sources'
// file-local helpers of one name stop it compiling).
//
// The scan reads tokens, not a full grammar: it skips comments, string and
// character literals (raw strings too) and every body in braces that is not
// a namespace's, and takes from each declaration at namespace scope the name
// it defines: a class, struct, union or enum, an unscoped enum's
// enumerators, a type alias, a variable, a function with a body, and a
// macro the file defines and does not undefine. Names in an unnamed
// namespace are keyed as if in the enclosing namespace, as they are in a
// batch. Declarations without a definition (prototypes, forward
// declarations) and qualified definitions (members, another namespace's
// functions) define no new name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace file_local_names {

enum class NameKind { kType, kAlias, kVariable, kFunction, kEnumerator, kMacro };

struct DefinedName {
    std::string key;        // the name with its named namespaces: "ai::Score"
    NameKind kind = NameKind::kVariable;
    // A function's parameter types, without names and default values, so
    // that overloads of different parameters are told apart.
    std::string parameters;
    bool fileLocal = false;  // internal linkage: an unnamed namespace, static, const
    int line = 0;
};

// The names the source text defines at namespace scope, each once.
std::vector<DefinedName> ScanNamespaceScope(std::string_view text);

// True when the two definitions, made in two sources, could not stand in
// one file: one of them is file-local (two definitions with external
// linkage already fail at link time) and they are not overloads of
// different parameters.
bool Clash(const DefinedName& a, const DefinedName& b);

const char* KindName(NameKind kind);

}  // namespace file_local_names
