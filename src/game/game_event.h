// One historical or random event read from an event file: its dates,
// country or province, root trigger and up to four actions, each a list of
// commands with its own name, weight for the computer and trigger.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "game/trigger.h"

class CKVCountry;
class CKVEvent;
class ParseContext;
struct ScriptToken;


// One command of an action. What a command does is carried out elsewhere;
// here it is read and kept.
class CKVCommand {
public:
    std::int32_t type = -1;
    std::int32_t which = 0;
    std::int32_t readWhich = 0;
    std::int32_t value = 0;
    std::int32_t readValue = 0;
    std::string text;
    std::unique_ptr<CAndTrigger> trigger;

    // A command block whose "{" was just read. 0, or -2 after an error (an
    // unknown command keyword drops the command: see ReadEventAction).
    int Read(ParseContext* context);
};

// One action: a list of commands it owns.
class CKVCommandList : public CList<CKVCommand*> {
public:
    CKVCommandList() = default;
    ~CKVCommandList() override;

    std::string name;
    // 0..100, -1 when the file gives none.
    std::int32_t aiChance = -1;
    std::unique_ptr<CAndTrigger> trigger;

    // Whether the action has no trigger or its trigger holds.
    bool IsValidFor(CKVCountry* country) const;
};

class CKVGameEvent : public CKVObj, public CIdentity {
public:
    CKVGameEvent();
    ~CKVGameEvent() override;

    int HandleEvent(CKVEvent* event) override;
    // An event block whose "{" was just read, up to its "}" (or the end of
    // the file). 0, or -2 after an error.
    virtual int Read(ParseContext* context);

    bool HasApplicableAction();
    bool HasSeveralValidActions();
    void PostChosenAction(std::int32_t action);
    void FillDefaultTexts();
    bool IsBeforeDeathDate() const;
    GameDate GetLastFiringDate() const;
    CKVCountry* GetProvinceOwner() const;
    // The computer's weighted choice for the current country (on the
    // authority); false when nothing is chosen.
    bool ChooseForComputer();
    CKVCommandList* GetAction(std::int32_t index) const;

    std::int32_t GetEventId() const { return GetID().id; }

    CKVCountry* currentCountry = nullptr;
    std::string desc;
    std::string eventName;
    std::int32_t province = -1;
    std::uint8_t aiEvent = 0;
    std::string style = "generic";
    bool hasStyle = true;
    std::uint8_t pending = 0;
    std::uint8_t asleep = 0;
    std::uint8_t random = 0;
    GameDate date{};
    GameDate deathdate{};
    std::int32_t offset = 0;
    std::int32_t country = 0;
    CList<CKVCommandList*> actions;
    CAndTrigger rootTrigger;
    // The value the last fire event carried: the seed of the draws of its
    // targets and `random` triggers, found again by the apply event.
    std::uint32_t pendingSeed = 0;

private:
    void HandleFire(CKVEvent* event);
    void ApplyEventAction(CKVEvent* event);
    void ReportChosenAction(const CKVCommandList& action);
};

// An action block whose "{" was just read. 0, or -2 after an error.
int ReadEventAction(ParseContext* context, CKVCommandList& action);
// The command number of a command keyword; -1 for a word that is none.
std::int32_t CommandNumberFromKeyword(const ScriptToken& token, ParseContext* context);
// The value of a `which` or `value` token for the command.
std::int32_t ParseCommandValue(CKVCommand& command, const ScriptToken& token, ParseContext* context);
// Whether the command's value is a name kept as text (religion, goods,
// terrain or city name).
bool IsTextValueCommand(std::int32_t type);
