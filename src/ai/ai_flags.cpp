#include "ai/ai_flags.h"

#include <cstring>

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

CLSList* CAIFlags::Write() const {
    auto* list = new CLSList();
    for (const auto& [key, flag] : flags_) list->Append(new CLSymbol(flag.name.c_str(), new CLBool(flag.value)));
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
