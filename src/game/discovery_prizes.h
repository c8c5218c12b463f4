// The two records of the global state that save and restore which prizes
// are taken: the `discoveries` and `establishments` blocks of the
// globaldata block. They hold nothing of their own: the flags live in the
// geography records.
#pragma once

#include "core/script_value.h"

class ParseContext;

class CKVDiscoveries : public CLScripter {
public:
    // One `discovery` entry for every continent, then region, then area
    // whose discovery prize is above 0.
    CLSList* WriteScript() override;
    // The block whose "{" was just read: 0 after its "}", -1 at the end of
    // the file, -2 at a key that is not `discovery` or a bad entry.
    int Read(ParseContext* context);
};

class CKVEstablishments : public CLScripter {
public:
    // One `establishment` entry for every continent, then region, whose
    // establishment prize is above 0.
    CLSList* WriteScript() override;
    int Read(ParseContext* context);
};
