// The named yes/no flags of a country's AI preferences, which historical
// events set and test. Names are compared without regard to case and keep
// the case in which they were first given; a name is cut to 255 characters.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/text_helpers.h"

class CLSList;
class ParseContext;

class CAIFlags {
public:
    // An unknown name is added as no.
    bool GetFlag(const std::string& name);
    void SetFlag(const std::string& name) { Put(name, true); }
    void ClearFlag(const std::string& name) { Put(name, false); }
    void SetFlag(const std::string& name, bool value) { Put(name, value); }
    bool Exists(const std::string& name) const { return flags_.count(Key(name)) != 0; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(flags_.size()); }

    // "name = yes other = no" in the order of the names (case ignored).
    CLSList* Write() const;
    // The triples of a block whose "{" was read, up to its "}": the value
    // is yes exactly for the keyword yes; of two lines naming one flag the
    // last wins. Answers the block reader's result (0 at the "}").
    int Read(ParseContext* context);

    static constexpr std::size_t kMaxNameLength = 255;

private:
    struct Flag {
        std::string name;
        bool value = false;
    };
    static std::string Key(const std::string& name);
    void Put(const std::string& name, bool value);

    // By the lower-case name.
    std::map<std::string, Flag> flags_;
};
