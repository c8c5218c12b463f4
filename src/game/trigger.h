// Event triggers: conditions tested for one country. A trigger is a list of
// child triggers it owns; the root trigger of an event, an action or a
// command is an `and` block. Trigger blocks are read by the factory
// (CTrigger::ReadBlock), which makes one trigger per key of the block.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_date.h"
#include "core/list.h"
#include "core/script_reader.h"

class CKVCountry;
class ParseContext;
struct ScriptToken;

// Trigger blocks nest at most this deep; a deeper block is logged and its
// trigger, up to the outermost block, is skipped.
inline constexpr int kMaxTriggerDepth = 100;

class CTrigger : public CList<CTrigger*> {
public:
    CTrigger() = default;
    ~CTrigger() override;

    // True when the condition holds for the country (which may be null).
    virtual std::uint8_t Test(CKVCountry* country) = 0;
    // The value of a trigger given as key = value; ignored by the base.
    virtual void ReadValue(ParseContext* context, const ScriptToken& token);
    // The factory: the children of a block whose "{" was just read, up to
    // its "}". 0, or -2 after an error.
    virtual int ReadBlock(ParseContext* context);

protected:
    // Whether every child holds (true when there is none); stops at the
    // first that fails.
    bool AllChildrenHold(CKVCountry* country);
};

// A key followed by something other than "=" in an event file: reported,
// and the rest of the block skipped. Answers -2.
int RefuseBrokenLine(ParseContext* context);

// Reads the triples of a block whose "{" was just read, as
// ReadBlockTriples does, so that a block that fails has still been read
// through its "}" and the reading after it stays in step: an entry that
// answers -2 has skipped the rest of the block itself (as a refused key
// does); a broken line is refused here. 0 after the "}", -1 at the end of
// the file, -2 after an error.
template <class Entry>
int ReadEventBlock(ParseContext* context, Entry&& entry) {
    bool refused = false;
    const int result = ReadBlockTriples(context, [&]() {
        const int answer = entry();
        refused = answer == -2;
        return answer;
    });
    return result == -2 && !refused ? RefuseBrokenLine(context) : result;
}

// Makes the trigger a keyword names (null for no trigger keyword). Used by
// the factory and by tests.
CTrigger* NewTriggerForKeyword(std::int32_t keyword);

class CAndTrigger : public CTrigger {
public:
    std::uint8_t Test(CKVCountry* country) override { return AllChildrenHold(country); }
};

// The end of the province ids an event may name.
inline constexpr std::int32_t kEventProvinceLimit = 2020;

// The trigger's console line on failure; written only while the console
// traces events.
void TraceTrigger(const char* format, ...);

// One trigger test of a whole trigger tree, counting the tests (tests and the
// benchmark read it).
std::int64_t GetTriggerTestCount();

// The generator that `random` triggers (and, later, command targets) draw
// from while an event fires or applies its action: seeded on every machine
// with the value the fire event carries, so that all machines agree.
void SeedEventTriggerRandom(std::uint32_t seed);
std::uint64_t NextEventTriggerRandom();

// While one lives, `random` triggers draw from the game's generator: the
// tests the authority alone makes (whether a due event fires, which random
// event a country draws).
class AuthorityTriggerRandom {
public:
    AuthorityTriggerRandom();
    ~AuthorityTriggerRandom();
    AuthorityTriggerRandom(const AuthorityTriggerRandom&) = delete;
    AuthorityTriggerRandom& operator=(const AuthorityTriggerRandom&) = delete;

private:
    bool previous_;
};
