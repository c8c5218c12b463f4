/*
 * Turns a scenario's or save's `header` block into the current header object, and that object back
 * into script. Read takes the block key by key; only after the closing brace, or an error, does it
 * settle the years, set the clock, apply the front end's nation replacements and sort the
 * selectable list. Nations are owned by a table indexed by country, while slotCountries keeps the
 * order in which the header listed them, so a change to one has to be carried into the other. When
 * a save is written, the date, the options and the flag names come from the live game and not from
 * what was read.
 */
#include "game/scenario_information.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/identity.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "game/date_block.h"
#include "world/religion.h"

namespace {

// Read indexes the replacement table with slots below this number, so it must not grow past
// kNationReplacementSlots.
constexpr std::int32_t kLobbySlots = 32;
// The first dynamic identity type and how many types a header may carry.
constexpr std::int32_t kFirstDynamicType = 4712;
constexpr std::int32_t kDynamicTypeCount = 4711;

// The position of a key here is its index into `options` and into the `current` table of
// WriteScript, so all of them have to keep the order of ScenarioOption.
constexpr std::int32_t kOptionKeys[kScenarioOptionCount] = {
    KW_set_ai_aggressive, KW_set_difficulty, KW_set_gamespeed,      KW_set_fow,
    KW_set_conq_capital,  KW_set_missions,   KW_set_basevp,         KW_set_ai_event_choices,
    KW_set_fow_owner,     KW_set_badboy_wars, KW_set_civil_wars,
};

// A country with the tag ABC gets the text key "ABC_DESC"; an index without a tag gets just
// "_DESC".
std::string DescriptionKey(std::int32_t index) {
    const char* tag = CountryTagFromIndex(index);
    return std::string(tag != nullptr ? tag : "") + "_DESC";
}

// Falls back to the default picture when the database or the country's record is missing, so a
// nation can be built before either exists.
std::string DatabasePicture(std::int32_t index) {
    const CKVCountryDB* db = GetCountryDB();
    const CountryRecord* record = db != nullptr ? db->GetRecord(index) : nullptr;
    return record != nullptr ? record->picture : std::string(kDefaultCountryPicture);
}

// A quoted text value cut to the field's size; anything else leaves it.
void TakeText(const ParseContext* context, std::string& field, std::size_t maxLength) {
    if (context->value.type != kTokenString) return;
    field.assign(context->value.text);
    if (field.size() > maxLength) field.resize(maxLength);
}

// A value that is not a number leaves the field as it was and answers false. Read counts on this:
// an option given as a word stays at -1, that is, not fixed by the scenario.
bool TakeNumber(const ParseContext* context, std::int32_t& field) {
    if (context->value.type != kTokenNumber) return false;
    field = ScriptTextToInt(context->value.text);
    return true;
}

// Answers an empty string for an index without a tag, so that the sort in Read has something to
// compare.
const char* LocalisedCountryName(std::int32_t index) {
    const char* tag = CountryTagFromIndex(index);
    return tag != nullptr ? GetText(tag) : "";
}

CLSymbol* ScenarioPair(std::int32_t key, CLLiteral* value) { return new CLSymbol(value, key); }

}  // namespace

// Overwrites the description, the tactics text and the picture even if the file had set them. The
// player name, the victory conditions and the four ratings stay with the nation.
void CKVSelectableNation::SetCountryIndex(std::int32_t countryIndex) {
    index_ = countryIndex;
    description = tactics = DescriptionKey(countryIndex);
    picture = DatabasePicture(countryIndex);
}

int CKVSelectableNation::Read(ParseContext* context) {
    // The texts go back to the country's defaults first, so a key missing from the block means the
    // default. The four ratings are not reset; they are 0 only in a newly made nation.
    victoryConditions.clear();
    description = tactics = DescriptionKey(index_);
    picture = DatabasePicture(index_);
    // The callback answers 1 to go on to the next key and a negative number to stop the block.
    const int answer = ReadBlockTriples(context, [&]() {
        switch (context->key.type) {
            case KW_desc: TakeText(context, description, 1023); return 1;
            case KW_picture: TakeText(context, picture, 255); return 1;
            case KW_countrytactics: TakeText(context, tactics, 1023); return 1;
            case KW_playername: TakeText(context, playerName, 255); return 1;
            case KW_vpcondition: {
                std::int32_t value = 0;
                // An eighth condition is read and dropped without an error, so the rest of the
                // block is still taken.
                if (TakeNumber(context, value) && victoryConditions.size() < kMaxVictoryConditions)
                    victoryConditions.push_back(value);
                return 1;
            }
            case KW_countrydifficulty: TakeNumber(context, difficulty); return 1;
            case KW_countryeconomy: TakeNumber(context, economy); return 1;
            case KW_countrymilitary: TakeNumber(context, military); return 1;
            case KW_countrydiplomacy: TakeNumber(context, diplomacy); return 1;
            default:
                ReportParseError(context, "Selectable Nation : Unexpected field");
                return -2;
        }
    });
    return answer < 0 ? -2 : 0;
}

// Leaves out the player name and the victory conditions, so these are not in the nation's block of
// a save.
CLSList* CKVSelectableNation::WriteScript() const {
    auto* list = new CLSList();
    list->Append(ScenarioPair(KW_desc, new CLString(description.c_str())));
    list->Append(ScenarioPair(KW_picture, new CLString(picture.c_str())));
    list->Append(ScenarioPair(KW_countrytactics, new CLString(tactics.c_str())));
    list->Append(ScenarioPair(KW_countrydifficulty, new CLInteger(difficulty)));
    list->Append(ScenarioPair(KW_countryeconomy, new CLInteger(economy)));
    list->Append(ScenarioPair(KW_countrymilitary, new CLInteger(military)));
    list->Append(ScenarioPair(KW_countrydiplomacy, new CLInteger(diplomacy)));
    return list;
}

CKVScenarioInformation::CKVScenarioInformation() {
    options.fill(-1);
    ClearReligionDefenders();
}

CKVScenarioInformation::~CKVScenarioInformation() = default;

// The table keeps ownership. The pointer is dead once another nation is read or moved into the
// same place.
CKVSelectableNation* CKVScenarioInformation::GetSelectableNation(std::int32_t countryIndex) const {
    if (countryIndex < 0 || countryIndex >= kScenarioCountrySlots) return nullptr;
    return nations_[static_cast<std::size_t>(countryIndex)].get();
}

void CKVScenarioInformation::MoveSelectableNation(std::int32_t to, std::int32_t from) {
    if (to == from || to < 0 || from < 0 || to >= kScenarioCountrySlots || from >= kScenarioCountrySlots) return;
    auto& source = nations_[static_cast<std::size_t>(from)];
    // Without this check an empty source would wipe out the nation standing at `to`.
    if (source == nullptr) return;
    // A nation already at `to` is destroyed here. Moving 12 to 40 leaves place 12 empty, and the
    // loop below changes a slot holding 12 to 40, so that the slot still leads to the nation.
    nations_[static_cast<std::size_t>(to)] = std::move(source);
    nations_[static_cast<std::size_t>(to)]->SetCountryIndex(to);
    for (std::int32_t slot = 0; slot < kLobbySlots; ++slot)
        if (slotCountries[static_cast<std::size_t>(slot)] == from) slotCountries[static_cast<std::size_t>(slot)] = to;
}

void CKVScenarioInformation::ApplyFlagName(std::int32_t index, const std::string& name) {
    CKVCountry* country = GetCountryByIndex(index);
    if (country == nullptr) return;
    // A longer name is cut, keeping one byte of the field for the terminator, which memcpy does
    // not write.
    const std::size_t length = std::min(name.size(), sizeof country->flagname - 1);
    std::memcpy(country->flagname, name.data(), length);
    country->flagname[length] = '\0';
}

void CKVScenarioInformation::ApplyFlagNames() {
    // Names go out in file order, so a country named twice ends with the later name.
    for (const auto& [index, name] : flagNames_) ApplyFlagName(index, name);
    flagNames_.clear();
}

int CKVScenarioInformation::Read(ParseContext* context) {
    // The name, the start and end year, `free`, the nations and the selectable list are not reset
    // here. Read counts on a newly made object for those.
    flagNames_.clear();
    tutorial = 0;
    absoluteStartYear = kDefaultAbsoluteStartYear;
    startDate.Set(0, 0, kDefaultAbsoluteStartYear);
    saved = 0;
    gameType = -1;
    optionMode = 0;
    options.fill(-1);
    optionFile.clear();
    tutorialFile.clear();
    const int answer = ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& value = context->value;
        const std::int32_t key = context->key.type;
        // The options are looked up before the switch, which therefore has no cases for them.
        for (int option = 0; option < kScenarioOptionCount; ++option)
            if (key == kOptionKeys[option]) {
                TakeNumber(context, options[static_cast<std::size_t>(option)]);
                return 1;
            }
        switch (key) {
            case KW_name: TakeText(context, name, 8191); return 1;
            case KW_startdate:
                if (value.type != kTokenOpenBrace) {
                    ReportParseError(context, "no left curly");
                    return 1;
                }
                return ReadDate(context, startDate) == 0 ? 1 : -2;
            case KW_desc:
            case KW_picture:
                // A value in braces has to be skipped whole, or its contents would be read as keys
                // of the header.
                if (value.type == kTokenOpenBrace) SkipBlock(context);
                return 1;
            case KW_selectable:
                if (value.type != kTokenOpenBrace) return 1;
                // The list holds bare tags without "=", so its tokens come straight from the
                // lexer. Unknown tags and repeated ones are passed over.
                for (;;) {
                    if (!context->lexer->NextToken()) break;
                    const ScriptToken& token = context->lexer->Current();
                    if (token.type == kTokenCloseBrace || token.type == kTokenEndOfFile) break;
                    if (token.type == kTokenComma) continue;
                    const std::int32_t index = CountryIndexFromTag(token.text);
                    if (index > 0 && !selectable.Contains(index)) selectable.AddTail(index);
                }
                return 1;
            case KW_flagname:
                if (value.type != kTokenOpenBrace) {
                    ReportParseError(context, "no left curly");
                    return 1;
                }
                // A save's header comes before its countries: a name for a
                // country of the database waits until they are read.
                return ReadBlockTriples(context, [&]() {
                           const std::int32_t index = CountryIndexFromTag(context->key.text);
                           if (index <= 0 || index >= kCountryIndexCount) {
                               ReportParseError(context, "error");
                               return 1;
                           }
                           // Kept as well as applied, because ApplyFlagName does nothing for a
                           // country that is not there yet.
                           flagNames_.emplace_back(index, context->value.text);
                           ApplyFlagName(index, context->value.text);
                           return 1;
                       }) == 0
                           ? 1
                           : -2;
            case KW_tutorial: tutorial = value.type == KW_yes ? 1 : 0; return 1;
            case KW_absolutestartyear: TakeNumber(context, absoluteStartYear); return 1;
            case KW_startyear: TakeNumber(context, startYear); return 1;
            case KW_endyear: TakeNumber(context, endYear); return 1;
            case KW_optionfile: TakeText(context, optionFile, 255); return 1;
            case KW_gametype: TakeNumber(context, gameType); return 1;
            // The key alone marks a save; its value is not looked at.
            case KW_saved: saved = 1; return 1;
            case KW_option: {
                // The scenario's named options join the options record's
                // list (the first block of a name wins).
                if (value.type != kTokenOpenBrace) return 1;
                // An option the block leaves without a status starts off.
                OptionEntry option;
                ReadOptionList(context, option.ClearFlag());
                SetOptionEntry(option);
                return 1;
            }
            case KW_optionmode: TakeNumber(context, optionMode); return 1;
            case KW_tutorialfile: TakeText(context, tutorialFile, 255); return 1;
            case KW_free: free = value.type == KW_yes ? 1 : 0; return 1;
            case KW_id: {
                if (value.type != kTokenOpenBrace) return 1;
                CKVID id;
                if (ReadIDBlock(context, id) != 0) return -2;
                // The counter resumes after the file's identities even when
                // the file is read before a game made the registries: the
                // units read next must not be handed an identity it names.
                if (!IdentityRegistriesExist()) InitIdentityRegistries(kNullID);
                // Runs once for each `id` block; WriteScript writes one such block for every
                // dynamic type whose counter is above 0.
                InitIdentityRegistries(id);
                return 1;
            }
            default: break;
        }
        // A country tag: a selectable nation.
        const std::int32_t index = key == kTokenString ? CountryIndexFromTag(context->key.text) : 0;
        // Keywords without a case above get index 0 and are refused here too. An unexpected key
        // ends the whole header, while most values of a wrong kind only leave their field alone.
        if (index <= 0 || index >= kScenarioCountrySlots || value.type != kTokenOpenBrace) {
            ReportParseError(context, "ScenarioInfo : Unexpected field");
            return -2;
        }
        auto nation = std::make_unique<CKVSelectableNation>(index);
        const int result = nation->Read(context);
        // A slot is given only the first time a country is listed. A second block for the same
        // country replaces the nation but keeps its slot; the third country listed stands in slot
        // 2.
        if (nations_[static_cast<std::size_t>(index)] == nullptr && selectableCount < kScenarioCountrySlots)
            slotCountries[static_cast<std::size_t>(selectableCount++)] = index;
        nations_[static_cast<std::size_t>(index)] = std::move(nation);
        return result == 0 ? 1 : -2;
    });

    // The order matters, since the end year is held against the start year just settled. With a
    // base of 1492, a start of 1419 and an end of 1450, both come out as 1492.
    if (startYear < absoluteStartYear) startYear = absoluteStartYear;
    if (endYear < startYear) endYear = startYear;
    if (startDate.year < absoluteStartYear) startDate.Set(0, 0, absoluteStartYear);
    // From here on the steps also run after an error; the answer is only given at the end.
    SetCurrentDate(startDate);
    // The countries the front end put in the nations' places.
    const auto& replacements = NationReplacements();
    // Has to wait until all nations are read, because a replacement goes by slot: a 57 at entry 2
    // moves the third listed nation to country 57.
    for (std::int32_t slot = 0; slot < std::min(selectableCount, kLobbySlots); ++slot) {
        const std::int32_t with = replacements[static_cast<std::size_t>(slot)];
        if (with > 0) MoveSelectableNation(with, slotCountries[static_cast<std::size_t>(slot)]);
    }
    std::vector<std::int32_t> sorted;
    selectable.ForEach([&](std::int32_t index) { sorted.push_back(index); });
    // Sorted by the name shown to the player, ignoring case. The sort is stable, so countries with
    // equal names keep the order of the file.
    std::stable_sort(sorted.begin(), sorted.end(), [](std::int32_t a, std::int32_t b) {
        return strcasecmp(LocalisedCountryName(a), LocalisedCountryName(b)) < 0;
    });
    selectable.RemoveAll();
    for (const std::int32_t index : sorted) selectable.AddTail(index);
    // A header without any `id` block must still leave the registries in place.
    if (!IdentityRegistriesExist()) InitIdentityRegistries(kNullID);
    return answer < 0 ? -2 : 0;
}

CLSList* CKVScenarioInformation::WriteScript(const char* gamePath) {
    auto* list = new CLSList();
    list->Append(ScenarioPair(KW_name, new CLString(name.c_str())));
    list->Append(ScenarioPair(KW_tutorial, new CLBool(tutorial != 0)));
    list->Append(ScenarioPair(KW_absolutestartyear, new CLInteger(absoluteStartYear)));
    list->Append(ScenarioPair(KW_startyear, new CLInteger(startYear)));
    list->Append(ScenarioPair(KW_endyear, new CLInteger(endYear)));
    list->Append(ScenarioPair(KW_startdate, WriteDate(GetCurrentDate())));
    // The -1 of a header that named no game type is written as 0, the standard game.
    list->Append(ScenarioPair(KW_gametype, new CLInteger(gameType < 0 ? 0 : gameType)));
    list->Append(ScenarioPair(KW_saved, new CLBool(true)));
    list->Append(ScenarioPair(KW_free, new CLBool(free != 0)));
    list->Append(ScenarioPair(KW_optionmode, new CLInteger(optionMode)));
    // The game options as the options record holds them.
    const ConfigRecord& config = GetConfigRecord();
    const std::int32_t current[kScenarioOptionCount] = {
        config.aiAggressiveness, config.difficulty,     config.gameSpeed,     config.fogOfWar,
        config.conquerCapital,   config.missions,       config.baseVP,        config.aiEventChoices,
        config.fogOfWarOwner,    config.badboyWars,     config.civilWars,
    };
    for (int option = 0; option < kScenarioOptionCount; ++option)
        list->Append(ScenarioPair(kOptionKeys[option], new CLInteger(current[option])));
    std::string path = gamePath != nullptr ? gamePath : "";
    // The last four characters are cut without looking at them: "a.kvs" gives "a.cfg". A path
    // shorter than four characters keeps its text, and a null path gives ".cfg".
    if (path.size() >= 4) path.resize(path.size() - 4);
    optionFile = path + ".cfg";
    list->Append(ScenarioPair(KW_optionfile, new CLString(optionFile.c_str())));
    auto* tags = new CLSList();
    selectable.ForEach([&](std::int32_t index) { tags->Append(new CLID(CKVID{kIdTypeCountry, index})); });
    list->Append(ScenarioPair(KW_selectable, tags));
    auto* flags = new CLSList();
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || country->flagname[0] == '\0') continue;
        flags->Append(new CLSymbol(CountryTagFromIndex(index), new CLString(country->flagname)));
    }
    list->Append(ScenarioPair(KW_flagname, flags));
    if (IdentityRegistriesExist()) {
        // Kept for the thread: every save fills all of it again, and its
        // 37 KB taken afresh for each save cost more than the filling
        // under the address sanitizer (a fuzzer saves every input).
        static thread_local std::vector<CKVID> types(kDynamicTypeCount);
        InitRegistryTypeTable(types.data(), kDynamicTypeCount);
        for (const CKVID& entry : types) {
            // Entries without a counter and types below the first dynamic one are left out of the
            // save.
            if (entry.id <= 0 || entry.type < kFirstDynamicType) continue;
            auto* block = new CLSList();
            block->Append(ScenarioPair(KW_type, new CLInteger(entry.type)));
            block->Append(ScenarioPair(KW_id, new CLInteger(entry.id)));
            list->Append(ScenarioPair(KW_id, block));
        }
    }
    for (std::int32_t slot = 0; slot < selectableCount; ++slot) {
        const std::int32_t index = slotCountries[static_cast<std::size_t>(slot)];
        const CKVSelectableNation* nation = GetSelectableNation(index);
        // A nation whose country no longer exists is not written, so the nations after it move up
        // a slot when the save is read.
        if (nation == nullptr || GetCountryByIndex(index) == nullptr) continue;
        list->Append(new CLSymbol(CountryTagFromIndex(index), nation->WriteScript()));
    }
    return list;
}

// All entries are 0, meaning no replacement, until a caller writes through the reference.
std::array<std::int32_t, kNationReplacementSlots>& NationReplacements() {
    static std::array<std::int32_t, kNationReplacementSlots> table{};
    return table;
}

bool IsTutorialScenario() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr && scenario->tutorial != 0;
}

std::int32_t GetGameType() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    if (scenario == nullptr) return 0;
    return scenario->gameType == 1 || scenario->gameType == 2 ? scenario->gameType : 0;
}
