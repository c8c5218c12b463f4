/*
 * Reads events with their actions and commands from script blocks, and carries an event from its
 * firing to its answer. Each reader passes ReadEventBlock a function called per key, and
 * BlockResult turns the outcome into 0 or -2. At play, HandleFire stores the country and seed and
 * tests the actions, then either opens a window or lets ChooseForComputer pick. The answer comes
 * back through PostChosenAction as an apply event, and ApplyEventAction seeds again with the same
 * number, tests again and runs the chosen commands. currentCountry must be set before any of the
 * action tests, since they all read it.
 */
#include "game/game_event.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/new_text.h"
#include "core/random.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/string_helpers.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "game/date_block.h"
#include "game/event_commands.h"
#include "game/event_window.h"
#include "game/game.h"
#include "game/game_event_server.h"
#include "shell/shell_text.h"
#include "ui/message_log.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/technology.h"

namespace {

// Several words may share a number, as "treasury" and "cash" both give 19, so a number can't be
// turned back into the one word the file used.
struct CommandKeyword {
    const char* word;
    std::int32_t number;
};

// The command keywords and their numbers.
constexpr CommandKeyword kCommandKeywords[] = {
    {"revolt", 0}, {"religiousrevolt", 1}, {"colonialrevolt", 2}, {"heretic", 3},
    {"conversion", 4}, {"provincereligion", 5}, {"ADM", 6}, {"DIP", 7}, {"MIL", 8},
    {"domestic", 9}, {"religion", 10}, {"revoltrisk", 11}, {"inflation", 12}, {"dynastic", 13},
    {"vassal", 14}, {"breakdynastic", 15}, {"breakvassal", 16}, {"alliance", 17}, {"inherit", 18},
    {"treasury", 19}, {"cash", 19}, {"manpower", 20}, {"land", 21}, {"naval", 22}, {"infra", 23},
    {"trade", 24}, {"stability", 25}, {"diplomats", 26}, {"colonists", 27}, {"merchants", 28},
    {"missionaries", 29}, {"conquistador", 30}, {"explorer", 31}, {"wakeleader", 32},
    {"leader", 32}, {"monarch", 33}, {"wakemonarch", 33}, {"country", 34}, {"relation", 35},
    {"gainmanufactory", 36}, {"losemanufactory", 37}, {"gainbuilding", 38}, {"losebuilding", 39},
    {"desertion", 40}, {"fortress", 41}, {"population", 42}, {"inf", 43}, {"infantry", 43},
    {"cav", 44}, {"cavalry", 44}, {"art", 45}, {"artillery", 45}, {"warships", 46}, {"galleys", 47},
    {"transports", 48}, {"provincetax", 49}, {"provincemanpower", 50}, {"mine", 51}, {"flag", 52},
    {"trigger", 53}, {"vp", 54}, {"casusbelli", 55}, {"capital", 56}, {"natives", 57},
    {"provinceculture", 58}, {"culture", 58}, {"addcore", 59}, {"addcore_national", 59},
    {"addcore_claim", 60}, {"addcore_casusbelli", 61}, {"removecore", 62},
    {"removecore_national", 62}, {"removecore_claim", 63}, {"removecore_casusbelli", 64},
    {"cot", 65}, {"secedeprovince", 66}, {"cedeprovince", 66}, {"province_revoltrisk", 67},
    {"sleepmonarch", 68}, {"sleepleader", 69}, {"add_countryculture", 70},
    {"remove_countryculture", 71}, {"loansize", 72}, {"sleepevent", 73}, {"mission", 74},
    {"war", 75}, {"technology", 76}, {"independence", 77}, {"flagname", 78}, {"badboy", 79},
    {"ai", 80}, {"setflag", 81}, {"clrflag", 82}, {"removecot", 83}, {"discover", 84}, {"hre", 85},
    {"goods", 86}, {"terrain", 87}, {"annex", 88}, {"giveaccess", 89}, {"givetrade", 90},
    {"revoketrade", 91}, {"control", 92}, {"elector", 93}, {"nativeattack", 94},
    {"breakoverlord", 95}, {"populationpercent", 96}, {"cityname", 97}, {"fortresslevel", 98},
    {"cancelaccess", 99}, {"revokeaccess", 100}, {"pirates", 101}, {"privateers", 102},
    {"alt_provincereligion", 103}, {"cityculture", 104},
};

// The numbers repeat between groups: KW_barrack and KW_luxury are both 1. A value therefore means
// something only together with the type of its command.
struct ValueKeyword {
    std::int32_t keyword;
    std::int32_t value;
};

// Building, manufactory and domestic policy keywords as command values.
constexpr ValueKeyword kValueKeywords[] = {
    {KW_yes, 78}, {KW_no, 79},
    {KW_shipyard, 0}, {KW_barrack, 1}, {KW_bailiff, 2}, {KW_cityrights, 3}, {KW_courthouse, 4},
    {KW_luxury, 1}, {KW_weapons, 2}, {KW_navalequipment, 3}, {KW_refinery, 4}, {KW_goods, 5},
    {KW_aristocracy, 0}, {KW_centralization, 1}, {KW_innovative, 2}, {KW_mercantilism, 3},
    {KW_offensive, 4}, {KW_land, 5}, {KW_quality, 6}, {KW_serfdom, 7},
};

// Command keywords are matched as every keyword is, without regard to case.
bool SameWord(const char* a, const char* b) {
    // The loop ends with the shorter word, and the last comparison holds only if both ended there.
    // So "inf" doesn't match "infantry": after three letters one is at its end and the other at
    // "a".
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (UpperCase1252(static_cast<unsigned char>(*a)) != UpperCase1252(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// "yes" can arrive as its own keyword or as a boolean token; the text of the boolean is compared
// with regard to case.
bool IsYesToken(const ScriptToken& token) {
    return token.type == KW_yes || (token.type == kTokenBool && std::strcmp(token.text, "yes") == 0);
}

// One leading sign is allowed but at least one digit must follow, so "+5" passes while "-", "1.5"
// and an empty text do not. The size of the number is not checked.
bool IsIntegerText(const char* text) {
    const char* p = text;
    if (*p == '-' || *p == '+') ++p;
    if (*p == '\0') return false;
    for (; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// The localised text of a key, the key itself when the text database lacks it.
std::string LocalisedOrKey(const char* key) {
    const char* text = GetText(key);
    return text != nullptr && *text != '\0' ? std::string(text) : std::string(key);
}

// Reads a trigger block into a fresh `and` trigger.
int ReadOwnTrigger(ParseContext* context, std::unique_ptr<CAndTrigger>& trigger) {
    // A new trigger replaces the one before it, so of two trigger blocks in one command or action
    // the later one counts; their conditions are not joined.
    trigger = std::make_unique<CAndTrigger>();
    return trigger->ReadBlock(context);
}

// Skips a value that was a block.
void SkipValue(ParseContext* context) {
    if (context->value.type == kTokenOpenBrace) SkipBlock(context);
}

// An error inside a nested block (which has read its own block through):
// the reading of this block stops, and its rest is skipped.
int StopReading(ParseContext* context) {
    SkipBlock(context);
    return -2;
}

// A key a block does not know: reported, and the rest of the block skipped.
int RefuseKey(ParseContext* context, const char* message) {
    // The order matters: the refused value may itself be an open block, and it has to be passed
    // before StopReading skips to the end of the block around it.
    ReportParseError(context, message);
    SkipValue(context);
    return StopReading(context);
}

// A block's answer: the end of the file ends the block as its "}" would.
int BlockResult(int result, int error) {
    // With result 0 the block was read to its end, and the answer is whatever error the caller
    // noted on the way without stopping.
    if (result == -1) return 0;
    if (result != 0) return -2;
    return error;
}

}  // namespace

bool IsTextValueCommand(std::int32_t type) {
    return type == 5 || type == 86 || type == 87 || type == 97 || type == 103;
}

// Gives -1 for an unknown word, which is also the type of a command not yet read. Pass a null
// context to look a word up without a report.
std::int32_t CommandNumberFromKeyword(const ScriptToken& token, ParseContext* context) {
    for (const CommandKeyword& entry : kCommandKeywords)
        if (SameWord(entry.word, token.text)) return entry.number;
    if (context != nullptr) ReportParseError(context, "Illegal Command Type");
    return -1;
}

// Tries the readings from the most special to the plainest: kept text, culture, technology group,
// keyword, yes or no, country tag, whole number. The command's type decides which are tried, so it
// must be set first. For "setflag" (81) the word goes into command.text and the result is 0; a
// word that fits no reading is reported and gives 0 as well.
std::int32_t ParseCommandValue(CKVCommand& command, const ScriptToken& token, ParseContext* context) {
    const std::int32_t type = command.type;
    if (type == 10 || type == 78 || type == 80 || type == 81 || type == 82) {
        command.text = token.text;
        return 0;
    }
    // A word that is no culture is not refused here but falls through, so these commands still
    // accept a plain number or another keyword. The technology group below works the same way.
    if (type == 58 || type == 70 || type == 71 || type == 104) {
        const std::int32_t culture = GetCultureIndex(token.text);
        if (culture >= 0) return culture;
    }
    if (type == 76) {
        const std::int32_t group = GetTechGroupIndex(token.text);
        if (group >= 0) return group;
    }
    // ADM, DIP and MIL take whole numbers alone; a keyword or country tag given to them ends in
    // the report below.
    if (type != 6 && type != 7 && type != 8) {
        for (const ValueKeyword& entry : kValueKeywords)
            if (token.type == entry.keyword) return entry.value;
        // The same 78 and 79 as KW_yes and KW_no have in the table, so both token forms of yes and
        // no give one result.
        if (token.type == kTokenBool) return IsYesToken(token) ? 78 : 79;
        // Index 0 is not taken as a country, so such a text goes on to the number test.
        const std::int32_t index = CountryIndexFromTag(token.text);
        if (index > 0) return index;
    }
    if (IsIntegerText(token.text)) return ScriptTextToInt(token.text);
    if (context != nullptr) ReportParseError(context, "Unrecognisable which or value");
    return 0;
}

// The type key has to come before which and value in the block, as both are interpreted by it.
// With "type = cityname" first, a following value is kept as text and the number is 0; with value
// first, the type is still -1 and the word is read by the general rules.
int CKVCommand::Read(ParseContext* context) {
    int error = 0;
    const int result = ReadEventBlock(context, [&]() {
        switch (context->key.type) {
            case KW_type:
                type = CommandNumberFromKeyword(context->value, context);
                SkipValue(context);
                return 1;
            case KW_which:
                which = readWhich = ParseCommandValue(*this, context->value, context);
                SkipValue(context);
                return 1;
            case KW_value:
                if (IsTextValueCommand(type)) {
                    text = context->value.text;
                    value = readValue = 0;
                } else {
                    value = readValue = ParseCommandValue(*this, context->value, context);
                }
                SkipValue(context);
                return 1;
            case KW_trigger:
                // A trigger that is not a block is passed over without an error.
                if (context->value.type != kTokenOpenBrace) return 1;
                // The error is noted but reading goes on, since the trigger has read its own block
                // through and the next key is in place.
                if (ReadOwnTrigger(context, trigger) != 0) error = -2;
                return 1;
            default:
                return RefuseKey(context, "unknown lhs in command");
        }
    });
    return BlockResult(result, error);
}

// The list holds plain pointers, handed over by ReadEventAction with release(), so the commands
// have to be deleted here.
CKVCommandList::~CKVCommandList() {
    for (auto it = Begin(); it.IsValid(); it.Advance()) delete it.Get();
}

// An action without a trigger is valid even for a null country; one with a trigger passes the
// country on to the test as it is.
bool CKVCommandList::IsValidFor(CKVCountry* country) const {
    return trigger == nullptr || trigger->Test(country) != 0;
}

// Fills the caller's action as it goes, so after -2 the action still holds what was read. Errors
// in a nested trigger or command are only noted; an unknown key stops the block.
int ReadEventAction(ParseContext* context, CKVCommandList& action) {
    int error = 0;
    const int result = ReadEventBlock(context, [&]() {
        switch (context->key.type) {
            case KW_name:
                action.name = LocalisedOrKey(context->value.text);
                SkipValue(context);
                return 1;
            case KW_trigger:
                if (context->value.type == kTokenOpenBrace && ReadOwnTrigger(context, action.trigger) != 0)
                    error = -2;
                return 1;
            case KW_ai_chance: {
                std::int32_t chance = ScriptTextToInt(context->value.text);
                // Clamping keeps -1 free to mean that no chance was given, which ChooseForComputer
                // looks for: -5 in the file becomes 0 and 150 becomes 100.
                action.aiChance = chance < 0 ? 0 : (chance > 100 ? 100 : chance);
                SkipValue(context);
                return 1;
            }
            case KW_command: {
                if (context->value.type != kTokenOpenBrace) return 1;
                // The unique_ptr frees a dropped command; AddTail takes over one that is kept.
                auto command = std::make_unique<CKVCommand>();
                const int read = command->Read(context);
                // A command without a known type does nothing and is dropped.
                if (command->type >= 0) action.AddTail(command.release());
                // Checked after the command was added, so a command with a known type stays in the
                // action even when its block had an error.
                if (read != 0) error = -2;
                return 1;
            }
            default:
                return RefuseKey(context, "unknown lhs in command");
        }
    });
    return BlockResult(result, error);
}

CKVGameEvent::CKVGameEvent() { SetName(""); }

CKVGameEvent::~CKVGameEvent() {
    // Windows are opened on this very object, so they are closed while its actions and texts still
    // exist.
    CloseEventWindowsOf(*this);
    for (auto it = actions.Begin(); it.IsValid(); it.Advance()) delete it.Get();
}

// Starts by emptying the texts, and with them the "generic" style a new event has, so after
// reading hasStyle tells whether the block gave a style. The fields read before an error are kept.
int CKVGameEvent::Read(ParseContext* context) {
    desc.clear();
    eventName.clear();
    style.clear();
    hasStyle = false;
    const int result = ReadEventBlock(context, [&]() {
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            case KW_id:
                SetID(kIdTypeGameEvent, ScriptTextToInt(value.text));
                break;
            case KW_trigger:
                if (value.type == kTokenOpenBrace) {
                    // Unlike a command's trigger, a broken root trigger ends the reading of the
                    // whole event; a broken action does the same below.
                    if (rootTrigger.ReadBlock(context) != 0) return StopReading(context);
                    return 1;
                }
                break;
            case KW_random:
                random = IsYesToken(value) ? 1 : 0;
                break;
            case KW_country:
                // An unknown tag becomes 0, the same as an event with no country key, which
                // ScheduleGameEvent treats as meant for every existing country.
                country = CountryIndexFromTag(value.text);
                if (country < 0) country = 0;
                break;
            case KW_province:
                province = ScriptTextToInt(value.text);
                break;
            case KW_date:
            case KW_deathdate:
                if (value.type == kTokenOpenBrace) {
                    // Both keys share this code through the reference. The date is reset first, so
                    // a second block doesn't keep fields of an earlier one.
                    GameDate& target = context->key.type == KW_date ? date : deathdate;
                    target = GameDate{};
                    const int read = ReadDate(context, target);
                    if (read == -1) return 0;
                    // A refused date key leaves the rest of the date block.
                    if (read != 0) {
                        // Two blocks are left here: this call passes the rest of the date block,
                        // and StopReading passes the rest of the event around it.
                        SkipBlock(context);
                        return StopReading(context);
                    }
                    return 1;
                }
                break;
            case KW_offset:
                offset = ScriptTextToInt(value.text);
                break;
            case KW_name:
                eventName = LocalisedOrKey(value.text);
                // The comparison is with the raw key, not the localised text, so the mark doesn't
                // depend on the language. It keeps ReportChosenAction from sending a message about
                // another country's choice.
                if (std::strcmp(value.text, "AI_EVENT") == 0) aiEvent = 1;
                break;
            case KW_desc:
                desc = LocalisedOrKey(value.text);
                break;
            case KW_style:
                style = value.text;
                hasStyle = true;
                break;
            case KW_action:
            case KW_action_a:
            case KW_action_b:
            case KW_action_c:
            case KW_action_d:
                if (value.type == kTokenOpenBrace) {
                    // The letter in the key is not kept. An action's index is its place in the
                    // file, so an action_b written before action_a gets index 0.
                    auto* action = new CKVCommandList();
                    // Added before it is read, so the event owns the action and deletes it even if
                    // the reading fails.
                    actions.AddTail(action);
                    if (ReadEventAction(context, *action) != 0) return StopReading(context);
                    return 1;
                }
                break;
            default:
                return RefuseKey(context, "unknown lhs in game-event");
        }
        // Reached by the keys that take a single value and by blocks expected but not given. If a
        // block stands where a single value belongs, it is skipped whole and its keys are not
        // mistaken for the event's.
        SkipValue(context);
        return 1;
    });
    // Done after the block, when the id is known, and also for an event that ended in an error.
    FoldIntoLoadFingerprint(GetEventId());
    return BlockResult(result, 0);
}

// Counts from 0 over all actions, valid or not; a negative index or one past the end gives null.
CKVCommandList* CKVGameEvent::GetAction(std::int32_t index) const {
    std::int32_t i = 0;
    for (auto it = actions.Begin(); it.IsValid(); it.Advance(), ++i)
        if (i == index) return it.Get();
    return nullptr;
}

// Two tests with different weight: one action that is not applicable rules out the whole event,
// even if its trigger fails, while of the triggers a single one that holds is enough. With two
// applicable actions of which only the second has its trigger met, the answer is true. An event
// without actions gives false.
bool CKVGameEvent::HasApplicableAction() {
    std::int32_t number = 1;
    bool valid = false;
    for (auto it = actions.Begin(); it.IsValid(); it.Advance(), ++number) {
        CKVCommandList* action = it.Get();
        if (!IsActionApplicable(*this, *action)) {
            TraceTrigger("Action %d is currently invalid", number);
            return false;
        }
        if (action->IsValidFor(currentCountry)) valid = true;
    }
    if (!valid) TraceTrigger("No actions have their triggers met");
    return valid;
}

bool CKVGameEvent::HasSeveralValidActions() {
    int valid = 0;
    for (auto it = actions.Begin(); it.IsValid(); it.Advance())
        if (it.Get()->IsValidFor(currentCountry)) ++valid;
    return valid > 1;
}

// Nothing is applied here; the choice is queued and ApplyEventAction carries it out when the event
// is handled. The number is the index GetAction uses, and country 0 stands for no current country.
void CKVGameEvent::PostChosenAction(std::int32_t action) {
    const CKVID countryID{3, currentCountry != nullptr ? currentCountry->GetIndex() : 0};
    auto* event = new CKVGameEventEvent(_CKVEVT_APPLY_EVENT_ACTION_, GetID(), GetID(), countryID, action);
    QueueEvent(event);
}

// Fills only what is still empty, so texts from the file win. Event 3012 without a name looks up
// "EVENTNAME3012" and shows that key if it has no text.
void CKVGameEvent::FillDefaultTexts() {
    if (!HasApplicableAction()) return;
    char key[32];
    if (eventName.empty()) {
        std::snprintf(key, sizeof key, "EVENTNAME%d", GetEventId());
        eventName = LocalisedOrKey(key);
    }
    if (desc.empty()) {
        std::snprintf(key, sizeof key, "EVENTDESC%d", GetEventId());
        desc = LocalisedOrKey(key);
    }
}

// An all-zero death date means there is none and gives false, which makes FireGameEvent test such
// an event once and not again.
bool CKVGameEvent::IsBeforeDeathDate() const {
    if (deathdate.year == 0 && deathdate.month == 0 && deathdate.day == 0) return false;
    return IsDateBefore(GetCurrentDate(), deathdate);
}

// A death date later than the date wins. Otherwise the last day is the date plus the offset: with
// an offset of 30 and no death date, 30 days after the date.
GameDate CKVGameEvent::GetLastFiringDate() const {
    if (IsDateBefore(date, deathdate)) return deathdate;
    GameDate last = date;
    AddDaysToDate(last, offset);
    return last;
}

CKVCountry* CKVGameEvent::GetProvinceOwner() const {
    // The default province -1 stops here, before the lookup. No province and a province without an
    // owner both give null, and callers can't tell them apart.
    if (province < 0 || province >= kEventProvinceLimit) return nullptr;
    const CProvince* record = GetProvince(province);
    return record != nullptr ? record->GetOwner() : nullptr;
}

// Weighs the valid actions, draws a number below the sum of the weights and walks the list taking
// each weight off until the number turns negative.
bool CKVGameEvent::ChooseForComputer() {
    bool needsDefaults = false;
    for (auto it = actions.Begin(); it.IsValid(); it.Advance())
        if (it.Get()->IsValidFor(currentCountry) && it.Get()->aiChance == -1) needsDefaults = true;
    // One valid action without a chance replaces the chances of all valid ones, also those the
    // file gave. The new weights are stored in the actions and stay for later calls.
    if (needsDefaults) {
        const std::int32_t setting = GetAIChoiceSetting();
        bool first = true;
        for (auto it = actions.Begin(); it.IsValid(); it.Advance()) {
            CKVCommandList* action = it.Get();
            if (!action->IsValidFor(currentCountry)) continue;
            // With setting 0 and three valid actions the weights are 85, 5 and 5, the sum is 95,
            // and a draw of 86 leaves 1 after the first and -4 after the second, so the second is
            // chosen. Setting 1 always takes the first valid action; other settings weigh them
            // alike.
            if (setting == 0) action->aiChance = first ? 85 : 5;
            else if (setting == 1) action->aiChance = first ? 1 : 0;
            else action->aiChance = 1;
            first = false;
        }
    }
    std::int32_t sum = 0;
    for (auto it = actions.Begin(); it.IsValid(); it.Advance())
        if (it.Get()->IsValidFor(currentCountry)) sum += it.Get()->aiChance;
    // The sum is 0 when no action is valid or every valid one has chance 0; there is then no range
    // to draw from.
    if (sum <= 0) return false;
    std::int32_t r = RandomBelow(sum);
    std::int32_t index = 0;
    // The index also counts the actions passed over as invalid, because GetAction counts them too.
    for (auto it = actions.Begin(); it.IsValid(); it.Advance(), ++index) {
        if (!it.Get()->IsValidFor(currentCountry)) continue;
        r -= it.Get()->aiChance;
        if (r < 0) {
            PostChosenAction(index);
            return true;
        }
    }
    return false;
}

int CKVGameEvent::HandleEvent(CKVEvent* event) {
    if (event->GetType() == _CKVEVT_EXECUTE_EVENT_) HandleFire(event);
    else if (event->GetType() == _CKVEVT_APPLY_EVENT_ACTION_) ApplyEventAction(event);
    else return kEventNotTaken;
    return kEventTaken;
}

// In a fire event the record's action field carries the random seed; in an apply event the same
// field carries the index of the chosen action.
void CKVGameEvent::HandleFire(CKVEvent* event) {
    const auto& record = static_cast<CKVGameEventEvent*>(event)->GetRecord();
    currentCountry = GetCountryByIndex(record.country.id);
    pendingSeed = static_cast<std::uint32_t>(record.action);
    // Seeding comes before the targets are resolved and the triggers tested, so that their draws
    // start from the number the event carried.
    SeedEventTriggerRandom(pendingSeed);
    for (auto it = actions.Begin(); it.IsValid(); it.Advance()) ResolveActionTargets(*this, *it.Get());
    if (!HasApplicableAction()) return;
    // From here until the apply event PickRandomEvent passes this event over. It is set only after
    // the test above, so an event with nothing to offer doesn't stay pending.
    pending = 1;
    const bool forLocal = currentCountry != nullptr && currentCountry->IsLocalPlayer();
    // A historical event with no country and no province owner is put to the local player
    // whichever country it fires for.
    const bool forAnyone = country == 0 && GetProvinceOwner() == nullptr && random == 0;
    if ((forLocal || forAnyone) && GetLocalPlayer() != nullptr) {
        FillDefaultTexts();
        if (OpenEventWindow(*this) != nullptr) return;
    }
    // Without a local player or a screen to show it on (a headless game)
    // an event meant for the player is answered like any other by the
    // computer.
    if (!IsAuthority() || currentCountry == nullptr || GetControllerKind(currentCountry->GetIndex()) != 0) return;
    // Only the authority gets this far, and only for a country whose controller kind is 0, so a
    // single machine draws the answer.
    ChooseForComputer();
}

// The local player's own choice goes to the game log; another country's,
// when the player knows its capital, comes as a message.
void CKVGameEvent::ReportChosenAction(const CKVCommandList& action) {
    if (currentCountry == nullptr) return;
    // An event the computer answered may have had no window, so its default texts may still be
    // missing here.
    FillDefaultTexts();
    const bool several = HasSeveralValidActions();
    if (currentCountry->IsLocalPlayer()) {
        // This local hides the event's own date: the log line carries the current date, not the
        // one from the file.
        char date[kShortStringSize];
        FormatDate(date, GetCurrentDate());
        char line[kStringSize];
        if (several)
            FormatTextTemplate(line, sizeof line, LocalisedOrKey("EVENT_SELECTION").c_str(),
                               {date, action.name.c_str(), eventName.c_str()});
        else
            FormatTextTemplate(line, sizeof line, LocalisedOrKey("EVENT_SIMPLE").c_str(),
                               {date, eventName.c_str()});
        AddGameLogEntry(line, true, -1);
        return;
    }
    CKVPlayer* player = GetLocalPlayer();
    // Random events, events marked by "AI_EVENT" and those with neither a country nor a province
    // bring no message about other countries.
    if (player == nullptr || (country == 0 && province < 0) || random != 0 || aiEvent != 0) return;
    const CProvince* capital = currentCountry->GetCapitalProvince();
    if (capital == nullptr || !capital->IsKnownTo(player->GetIndex())) return;
    const std::int32_t index = currentCountry->GetIndex();
    const char* countryName = GetCountryDisplayName(index);
    // The two messages take their texts in a different order, the event first in one and the
    // country first in the other.
    if (several)
        PostProvinceMessage(kMessageEventOthers, index, capital->GetID().id,
                            {eventName.c_str(), countryName, action.name.c_str()});
    else
        PostProvinceMessage(kMessageEventOther, index, capital->GetID().id, {countryName, eventName.c_str()});
}

void CKVGameEvent::ApplyEventAction(CKVEvent* event) {
    const auto& record = static_cast<CKVGameEventEvent*>(event)->GetRecord();
    currentCountry = GetCountryByIndex(record.country.id);
    // Cleared before the tests below can return, so the event can be drawn again even when its
    // answer comes to nothing.
    pending = 0;
    SeedEventTriggerRandom(pendingSeed);
    // The world may have changed between the firing and the answer, so the actions are tested once
    // more.
    if (!HasApplicableAction()) return;
    CKVCommandList* action = GetAction(record.action);
    if (action == nullptr) return;
    // Reported before the commands run, as they may change the capital or the triggers the report
    // looks at.
    ReportChosenAction(*action);
    // Every machine walks the commands: most are carried out on the
    // authority only and reach the others as its events.
    for (auto it = action->Begin(); it.IsValid(); it.Advance()) {
        CKVCommand* command = it.Get();
        // Each trigger is tested just before its own command, so an earlier command of the same
        // action can decide whether a later one runs.
        if (command->trigger == nullptr || command->trigger->Test(currentCountry))
            ExecuteEventCommand(*this, *command);
    }
}
