#include "ai/ai_flags.h"

#include <cstring>

#include "core/mod_file.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_value.h"

std::string CAIFlags::Key(const std::string& name) {
    std::string key = name.substr(0, kMaxNameLength);
    for (char& c : key) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return key;
}

void CAIFlags::Put(const std::string& name, bool value) {
    auto [it, added] = flags_.try_emplace(Key(name));
    if (added) it->second.name = name.substr(0, kMaxNameLength);
    it->second.value = value;
}

bool CAIFlags::GetFlag(const std::string& name) {
    auto [it, added] = flags_.try_emplace(Key(name));
    if (added) it->second.name = name.substr(0, kMaxNameLength);
    return it->second.value;
}

namespace {

// A name the writer can put down bare and the lexer reads back as one word.
bool IsPlainWord(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (CLexer::IsSpaceChar(b) || CLexer::ClassifyChar(b) != kTokenWord || b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

}  // namespace

CLSList* CAIFlags::Write() const {
    auto* list = new CLSList();
    for (const auto& [key, flag] : flags_) {
        // A quoted name with a blank or a brace would break the save it
        // went into: it stays out of the file.
        if (!IsPlainWord(flag.name)) {
            MOD_LOG("AI flag not saved, its name is no plain word: %s\n", flag.name.c_str());
            continue;
        }
        list->Append(new CLSymbol(flag.name.c_str(), new CLBool(flag.value)));
    }
    return list;
}

int CAIFlags::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&] {
        // A name that is a keyword of the format may come without its text.
        const char* name = context->key.text[0] != '\0' ? context->key.text : GetKeywordText(context->key.type);
        const bool yes = context->value.Is(KW_yes) || std::strcmp(context->value.text, "yes") == 0;
        if (name != nullptr && name[0] != '\0') Put(name, yes);
        return 1;
    });
}
