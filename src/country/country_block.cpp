/*
 * Turns the script block of one country into the fields of a CKVCountry and builds the same kind
 * of block from them again. Reading runs through ReadCountryBlock, which hands key after key to
 * ReadKey; that stores plain values itself and passes nested blocks to the country's sub-objects
 * or to the helpers above it. A small state record carries facts between keys, and a closing pass
 * fills in tables, capital and shares that depend on the whole block. The writer's order matters:
 * some keys are repeated, and others rely on ones read before them.
 */
#include "country/country_block.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ai/preferences.h"
#include "core/critical_error.h"
#include "core/mod_file.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/string_helpers.h"
#include "country/change_tag.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "country/map_symbols.h"
#include "country/policy.h"
#include "country/rulers.h"
#include "military/leader_server.h"
#include "frontend/config_record.h"
#include "game/date_block.h"
#include "game/mission.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "world/trading_post.h"

namespace {

// Takes the key first so that the writer's lines read in file order; the CLSymbol constructor used
// here wants the value first.
CLSymbol* CountryBlockPair(std::int32_t key, CLLiteral* value) { return new CLSymbol(value, key); }

// Builds a fresh list with one integer for an id, in the order the ids are held; no ids give an
// empty list rather than null. The const_cast is there to call ForEach on a const list, and the
// lambda does nothing but read.
CLSList* ProvinceList(const CList<std::int32_t>& ids) {
    auto* list = new CLSList();
    const_cast<CList<std::int32_t>&>(ids).ForEach([&](std::int32_t id) { list->Append(new CLInteger(id)); });
    return list;
}

// Writes the dates indexed by country as pairs of tag and date. The array must hold
// kCountryIndexCount entries; entry 0 is passed over, and a year of zero or less counts as no
// date, so ReadDateTable finds no key for it and leaves that slot alone.
CLSList* DateTable(const GameDate* dates) {
    auto* list = new CLSList();
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        if (dates[index].year <= 0) continue;
        const char* tag = CountryTagFromIndex(index);
        if (tag == nullptr) continue;
        // The key is the tag's text here, not a keyword number, so CountryBlockPair does not fit.
        list->Append(new CLSymbol(tag, WriteDate(dates[index])));
    }
    return list;
}

// Numbers and decimals; any other token leaves the field.
bool TakeFloat(const ScriptToken& value, float& field) {
    if (value.type != kTokenNumber && value.type != kTokenDecimal) return false;
    field = ParseFloat(value.text);
    return true;
}
// Stricter than TakeFloat: a decimal such as 2.5 is refused as well, and the field keeps its
// value. The callers in ReadKey ignore the answer, so a wrong token there passes without a report.
bool CountryBlockTakeInt(const ScriptToken& value, std::int32_t& field) {
    if (value.type != kTokenNumber) return false;
    field = ScriptTextToInt(value.text);
    return true;
}

// The province ids of a block whose "{" was just read. False at a token
// that is no number.
bool ReadIdList(ParseContext* context, std::vector<std::int32_t>& ids) {
    for (;;) {
        if (!context->lexer->NextToken()) return false;
        const ScriptToken& token = context->lexer->Current();
        if (token.type == kTokenCloseBrace) return true;
        if (token.type == kTokenComma) continue;
        if (token.type != kTokenNumber) return false;
        ids.push_back(ScriptTextToInt(token.text));
    }
}

// Cuts the text to fit and terminates it: with a size of 8, a text of ten characters leaves seven
// and the closing zero. The size must be at least 1, since size - 1 would wrap round at zero.
void CopyText(char* field, std::size_t size, const char* text) {
    const std::size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// Brings a fraction into the range 0 to 1: 1.3 becomes 1, -0.2 becomes 0 and 0.4 stays.
float Share(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Gives a province to the country being read, even when another one holds it: the clash is
// reported but does not stop the transfer, so of two countries that list a province the one read
// later gets it. The city and trading post there move over too, which keeps the lists of both
// countries in line with the map.
void TakeOwnership(ParseContext* context, CKVCountry& country, CProvince& province) {
    CKVCountry* old = province.GetOwner();
    if (old != nullptr && old != &country) {
        if (CKVCity* city = province.GetCity()) {
            // The flag is cleared before the move, so that the city does not reach its new owner
            // marked as a capital.
            city->capital = 0;
            old->cities.Remove(city);
            if (!country.cities.Contains(city)) country.cities.AddTail(city);
        }
        // Moves the first trading post found in this province. The break must follow the removal,
        // because the loop would otherwise step on from a node that has just left the list.
        for (auto* node = old->tradingposts.GetHead(); node != nullptr; node = node->next) {
            auto* post = static_cast<CKVTradingPost*>(node->item);
            if (post->GetLocation() != province.GetId()) continue;
            old->tradingposts.Remove(post);
            country.tradingposts.AddTail(post);
            break;
        }
    }
    if (old != nullptr) {
        const std::string text = std::to_string(province.GetId()) + " (" + province.GetName() +
                                 ") is already owned by " + old->tag + ", but " + country.tag + " wanted it";
        ReportParseError(context, text.c_str());
    }
    if (old != &country) {
        province.SetOwner(&country);
        province.Discover(country.GetIndex());
        // The Contains test keeps the id in the list once, even if it was there before the owner
        // changed.
        if (!country.ownedprovinces.Contains(province.GetId())) country.ownedprovinces.AddTail(province.GetId());
    }
}

// Works like TakeOwnership for the controller, with the later country winning after a report, but
// moves no city or trading post. A province the country already controls is left as it is, without
// a report.
void TakeControl(ParseContext* context, CKVCountry& country, CProvince& province) {
    CKVCountry* old = province.GetController();
    if (old != nullptr && old != &country) {
        const std::string text = std::to_string(province.GetId()) + " (" + province.GetName() +
                                 ") is already controlled by " + old->tag + ", but " + country.tag + " wanted it";
        ReportParseError(context, text.c_str());
    }
    if (old != &country) {
        province.SetController(&country);
        province.Discover(country.GetIndex());
    }
}

// Lives for one call of ReadCountryBlock and is passed to ReadKey for key after key. The first
// flag tells the first "vp" from later ones; the other two record that a table key was seen, which
// stops the fallback files from being loaded.
struct BlockState {
    bool vpRead = false;
    bool leaderTableRead = false;
    bool monarchTableRead = false;
};

// Reads a block-valued member; "No Left curly" and skipped otherwise.
// A landunit or navalunit block: the unit is read with the country as its
// owner; one under construction waits in the second list, any other joins
// the first and its province. A unit whose location lies outside the map
// is reported and dropped.
int ReadUnitEntry(ParseContext* context, CKVCountry& country, bool naval) {
    // The cast gives both arms of the conditional one pointer type.
    CKVUnit* unit = naval ? static_cast<CKVUnit*>(new CKVNavalUnit(&country)) : new CKVLandUnit(&country);
    if (unit->Read(context) != 0) {
        delete unit;
        return -2;
    }
    // The block was read to its end here, so dropping the unit answers 1 and the country's next
    // key can follow. A failed read above answers -2 instead and fails the country block.
    if (unit->readLocation < 0) {
        MOD_LOG("%s: a unit outside the map was dropped\n", country.tag);
        delete unit;
        return 1;
    }
    if (unit->unfinished != 0) {
        // The location is assigned directly, without SetLocation, because a unit under
        // construction does not stand in its province yet; it is left out of the owner's counters
        // for the same reason.
        unit->location = unit->readLocation;
        country.unitsinproduction.AddTail(unit);
        return 1;
    }
    country.units.AddTail(unit);
    // The flag is up just for the SetLocation call, which marks this placing as coming from a file
    // and not as a move. Keep the two assignments around the call and add no early return between
    // them.
    unit->placedFromFile = 1;
    unit->SetLocation(unit->readLocation);
    unit->placedFromFile = 0;
    unit->RefreshPicture();
    unit->AddToOwnerCounters();
    return 1;
}

// Guards a reader that expects its block to be open already, and translates its answer: 0 becomes
// 1, which lets the country block go on, and anything else becomes -2, which fails it. A value
// that is no block is reported and passed over with 1, and the reader is not called.
template <typename Reader>
int ReadMember(ParseContext* context, Reader&& reader) {
    if (context->value.type != kTokenOpenBrace) {
        ReportParseError(context, "No Left curly");
        return 1;
    }
    return reader() == 0 ? 1 : -2;
}

// Shared by the six province list keys; listName is just the text of the error report. The whole
// list is read before an id is applied, so a token that is no number leaves the country and the
// map unchanged. An id out of range is found later, in the loop, and by then the ids before it
// have taken effect.
int ReadProvinceEntry(ParseContext* context, CKVCountry& country, const char* listName) {
    const std::int32_t key = context->key.type;
    std::vector<std::int32_t> ids;
    if (context->value.type != kTokenOpenBrace || !ReadIdList(context, ids)) {
        ReportParseError(context, listName);
        if (context->value.type == kTokenOpenBrace) SkipBlock(context);
        return 1;
    }
    for (const std::int32_t id : ids) {
        if (id < kFirstProvinceId || id > kLastProvinceId) {
            char text[64];
            std::snprintf(text, sizeof text, "Illegal province ID: %d", id);
            ReportParseError(context, text);
            return -2;
        }
        CProvince* province = GetProvince(id);
        switch (key) {
            case KW_knownprovinces: province->Discover(country.GetIndex()); break;
            case KW_ownedprovinces: TakeOwnership(context, country, *province); break;
            case KW_controlledprovinces: TakeControl(context, country, *province); break;
            case KW_nationalprovinces:
                if (!country.nationalprovinces.Contains(id)) country.nationalprovinces.AddTail(id);
                break;
            case KW_claimedprovinces:
                if (!country.claimedprovinces.Contains(id)) country.claimedprovinces.AddTail(id);
                break;
            // The remaining key that ReadKey sends here is casusbelliprovinces.
            default:
                if (!country.casusbelliprovinces.Contains(id)) country.casusbelliprovinces.AddTail(id);
                break;
        }
    }
    return 1;
}

// Checks that a city or trading post stands in a province of its own country. It asks the map for
// the owner, so the "ownedprovinces" list has to be read before the blocks it checks;
// WriteCountryBlock keeps that order. A province without an owner is an error too, reported with
// an empty name.
void ReportWrongNation(CKVCountry& country, std::int32_t location, const char* what) {
    const CProvince* province = GetProvince(location);
    const CKVCountry* owner = province != nullptr ? province->GetOwner() : nullptr;
    if (owner == &country) return;
    char text[512];
    std::snprintf(text, sizeof text, "%s for #%d is defined in the wrong nation (%s), should be in %s", what, location,
                  country.GetName(), owner != nullptr ? owner->GetName() : "");
    // The finished text goes through "%s" so that a percent sign in a country's name is not taken
    // for a format.
    CriticalError("%s", text);
}

// The counterpart of DateTable. The date is read before the index is tested, so that the block of
// an unknown tag is still consumed and the next tag is found where it should be.
int ReadDateTable(ParseContext* context, GameDate* dates) {
    return ReadBlockTriples(context, [&]() {
        const std::int32_t index = CountryIndexFromTag(context->key.text);
        GameDate date;
        if (context->value.type == kTokenOpenBrace && ReadDate(context, date) != 0) return -2;
        if (index > 0 && index < kCountryIndexCount) dates[index] = date;
        return 1;
    });
}

// { religion = { type = <religion> value = x } ... }.
int ReadToleranceBlock(ParseContext* context, CKVCountry& country) {
    return ReadBlockTriples(context, [&]() {
        if (context->key.type != KW_religion || context->value.type != kTokenOpenBrace) {
            ReportParseError(context, "Tolerance : Unexpected field");
            return -2;
        }
        // Type and value may come in either order, so both are collected first and applied when
        // the inner block has closed. With no type the index stays -1 and nothing is set; with a
        // type but no value the tolerance is set to 0.
        std::int32_t religion = -1;
        float value = 0.0f;
        const int result = ReadBlockTriples(context, [&]() {
            if (context->key.type == KW_type) religion = GetReligionIndex(context->value.text);
            else if (context->key.type == KW_value) TakeFloat(context->value, value);
            else return -2;
            return 1;
        });
        if (result != 0) return -2;
        if (religion >= 0) country.GetReligionState().SetTolerance(religion, value);
        return 1;
    });
}

bool IsHumanControlled(std::int32_t index) {
    const std::int32_t kind = GetControllerKind(index);
    return kind == 1 || kind == 2;
}

// Scales the treasury by difficulty for a country under human control. A figure of 200 becomes 600
// at setting 0, 400 at 1, 150 at 3 and 100 at 4, and stays 200 at any other. A scenario marked as
// saved keeps its figure: scaling at each load would turn 200 into 600 and then 1800. No scenario
// information counts as not saved.
float StartingTreasury(std::int32_t index, float value) {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    if ((scenario != nullptr && scenario->saved != 0) || !IsHumanControlled(index)) return value;
    switch (GetDifficultySetting()) {
        case 0: return value * 3.0f;
        case 1: return value * 2.0f;
        case 3: return value * 0.75f;
        case 4: return value * 0.5f;
        default: return value;
    }
}

// Handles one key with its value and answers 1 to go on or -2 to fail the country block. A case
// whose value is a block must read or skip it up to its closing brace, or the next key would be
// looked for inside it.
int ReadKey(ParseContext* context, CKVCountry& country, BlockState& state) {
    const ScriptToken& value = context->value;
    // Settled before anything is read: value refers to the context's own token, which nested
    // blocks overwrite. The cases below likewise look at the key before they read further.
    const bool block = value.type == kTokenOpenBrace;
    switch (context->key.type) {
        case KW_flagname:
            // The name goes into picture paths.
            if (!IsSafeFlagName(value.text)) {
                // A refused name leaves the earlier flag name and shields in place, and reading
                // goes on.
                ReportParseError(context, "Flag name names another folder");
                return 1;
            }
            CopyText(country.flagname, sizeof country.flagname, value.text);
            LoadCountryShields(country.GetIndex(), *country.mapsymbols);
            return 1;
        case KW_ai:
            if (block) {
                // The block is the whole record: no file is read, and what
                // the country's default file put there when the country was
                // made goes.
                country.aifile[0] = '\0';
                // Without a record to fill, the block still has to be read past.
                if (country.preferences == nullptr) return SkipBlock(context) == 0 ? 1 : -2;
                country.preferences->Reset();
                return country.preferences->Read(context) == 0 ? 1 : -2;
            }
            // Just the name is kept at this point; ReadCountryBlock calls LoadAIFileIfHost after
            // the last key, when it is settled whether a name or a block was given.
            if (value.type == kTokenString)
                CopyText(country.aifile, sizeof country.aifile, value.text);
            else
                ReportParseError(context, "No filename");
            return 1;
        case KW_policy:
            // The sub-object may be absent, and then its block is skipped rather than treated as
            // an error. Culture, ledger, diplomacy and technology follow the same pattern.
            return ReadMember(context, [&] { return country.policy != nullptr ? country.policy->Read(context) : SkipBlock(context); });
        case KW_culture:
            return ReadMember(context, [&] { return country.culture != nullptr ? country.culture->Read(context) : SkipBlock(context); });
        case KW_badboy: country.badboy = ParseFloat(value.text); return 1;
        case KW_elector:
            country.elector = ScriptTextToInt(value.text);
            // Marks the value as set by a block, even if it is 0. WriteCountryBlock writes no
            // elector key without this mark.
            country.electorknown = 1;
            return 1;
        case KW_colonialattempts: CountryBlockTakeInt(value, country.colonialattempts); return 1;
        case KW_whiteman: CountryBlockTakeInt(value, country.whiteman); return 1;
        case KW_colonialnation:
        case KW_major: {
            std::uint8_t& flag = context->key.type == KW_major ? country.major : country.colonialnation;
            // Only "yes" changes the flag; "no" is accepted but leaves it at what it was.
            if (value.type == KW_yes) flag = 1;
            else if (value.type != KW_no) ReportParseError(context, "Illegal Argument");
            return 1;
        }
        case KW_ledger:
            return ReadMember(context, [&] { return country.ledger != nullptr ? country.ledger->Read(context) : SkipBlock(context); });
        case KW_basevp: return ReadMember(context, [&] { return country.basevp.Read(context); });
        // The key comes twice, and its order gives the meaning. With "vp = 10" and then "vp = 4"
        // the pair becomes 10 and 4; a single "vp = 10" fills both places with 10. A value that is
        // no number is not counted as the first.
        case KW_vp: {
            float points = 0.0f;
            if (!TakeFloat(value, points)) return 1;
            if (!state.vpRead) country.vp[0] = points;
            country.vp[1] = points;
            state.vpRead = true;
            return 1;
        }
        case KW_lastbankruptcy: return ReadMember(context, [&] { return ReadDate(context, country.lastbankruptcy); });
        case KW_war: return ReadMember(context, [&] { return ReadDate(context, country.lastwar); });
        case KW_lastpeace: return ReadMember(context, [&] { return ReadDate(context, country.lastpeace); });
        // Unlike the other dates, a value that is no block passes without a report.
        case KW_changedreligion:
            if (!block) return 1;
            return ReadDate(context, country.changedreligion) == 0 ? 1 : -2;
        // Read into a local and forgotten: the key is accepted, but the country keeps nothing of
        // it and the writer does not produce it.
        case KW_revoltriskdate: {
            GameDate ignored;
            return ReadMember(context, [&] { return ReadDate(context, ignored); });
        }
        case KW_combatlosses: return ReadMember(context, [&] { return country.combatlosses.Read(context); });
        case KW_attritionlosses: return ReadMember(context, [&] { return country.attritionlosses.Read(context); });
        case KW_disbandlosses: return ReadMember(context, [&] { return country.disbandlosses.Read(context); });
        case KW_cancelledloans: CountryBlockTakeInt(value, country.cancelledloans); return 1;
        case KW_extendedloans: CountryBlockTakeInt(value, country.extendedloans); return 1;
        case KW_warexhaustion: country.warexhaustion = ParseFloat(value.text); return 1;
        case KW_treasury: {
            float amount = 0.0f;
            if (TakeFloat(value, amount)) country.treasury = StartingTreasury(country.GetIndex(), amount);
            return 1;
        }
        case KW_estimation: TakeFloat(value, country.estimation); return 1;
        case KW_income: TakeFloat(value, country.income); return 1;
        case KW_inflation: TakeFloat(value, country.inflation); return 1;
        case KW_manpower: TakeFloat(value, country.manpower); return 1;
        case KW_landmaintenance: TakeFloat(value, country.landmaintenance); return 1;
        case KW_navalmaintenance: TakeFloat(value, country.navalmaintenance); return 1;
        // The shares arrive under separate keys, so each is held between 0 and 1 by itself here.
        // Bringing them into line with one another has to wait for NormaliseInvestmentShares at
        // the end of the block.
        case KW_navalpercentage:
        case KW_landpercentage:
        case KW_tepercentage:
        case KW_pepercentage:
        case KW_stabilitypercentage:
        case KW_treasurypercentage: {
            float share = 0.0f;
            if (!TakeFloat(value, share)) return 1;
            const std::int32_t key = context->key.type;
            float& field = key == KW_navalpercentage  ? country.navalpercentage
                           : key == KW_landpercentage ? country.landpercentage
                           : key == KW_tepercentage   ? country.tepercentage
                           : key == KW_pepercentage   ? country.pepercentage
                           : key == KW_stabilitypercentage ? country.stabilitypercentage
                                                            : country.treasurypercentage;
            field = Share(share);
            return 1;
        }
        case KW_religion:
            // A known religion becomes the state religion with the tolerance
            // its table gives; the "tolerance" block that follows overrides.
            return ReadMember(context, [&] { return country.GetReligionState().Read(context); });
        case KW_tolerance:
            return ReadMember(context, [&] { return ReadToleranceBlock(context, country); });
        case KW_minister:
        case KW_revoltrisk:
            // Kept by the religion and domestic rules; read past here.
            if (block) return SkipBlock(context) == 0 ? 1 : -2;
            return 1;
        // The two keys choose the class to create, and so must match what WriteCountryBlock
        // derives from the monarch's type.
        case KW_historicalmonarch:
        case KW_monarch: {
            if (!block) {
                ReportParseError(context, "No Left curly");
                return 1;
            }
            CKVMonarch* monarch = nullptr;
            int result = 0;
            if (context->key.type == KW_historicalmonarch) {
                auto* historical = new CKVHistoricalMonarch();
                result = historical->Read(context);
                // On the throne already: no activation is scheduled.
                historical->scheduled = 1;
                if (HasLeaderServer()) RegisterMonarch(historical);
                monarch = historical;
            } else {
                auto* random = new CKVRandomMonarch();
                result = random->Read(context);
                monarch = random;
                // Its successor is asked for again at its reign's end.
                if (HasLeaderServer()) ScheduleMonarchSuccession(country, *random);
            }
            // The old monarch goes after the new one has been read. The new one is put in place
            // even when its read failed, so the country owns it and it is not lost on the way out.
            delete country.monarch;
            country.monarch = monarch;
            return result == 0 ? 1 : -2;
        }
        case KW_diplomacy:
            return ReadMember(context, [&] { return country.diplomacy != nullptr ? country.diplomacy->Read(context) : SkipBlock(context); });
        case KW_tax: country.tax = ScriptTextToInt(value.text); return 1;
        case KW_knownprovinces: return ReadProvinceEntry(context, country, "country.knownprovinces");
        case KW_ownedprovinces: return ReadProvinceEntry(context, country, "country.ownedprovinces");
        case KW_controlledprovinces: return ReadProvinceEntry(context, country, "country.controlledprovinces");
        case KW_nationalprovinces: return ReadProvinceEntry(context, country, "country.nationalprovinces");
        case KW_claimedprovinces: return ReadProvinceEntry(context, country, "country.claimedprovinces");
        case KW_casusbelliprovinces: return ReadProvinceEntry(context, country, "country.casusbelliprovinces");
        case KW_loan:
            if (!block) {
                ReportParseError(context, "No Left curly");
                return 1;
            }
            return ReadLoanBlock(context, country) != nullptr ? 1 : -2;
        // The city joins the list before the result is looked at, so a city that failed to read
        // still belongs to the country. The capital is set at once and looked for again when the
        // whole block is done.
        case KW_city: {
            if (!block) {
                ReportParseError(context, "No Left curly");
                return 1;
            }
            auto* city = new CKVCity();
            const int result = city->Read(context);
            country.cities.AddTail(city);
            if (city->IsCapital()) country.SetCapital(city->GetLocation());
            ReportWrongNation(country, city->GetLocation(), "City");
            return result == 0 ? 1 : -2;
        }
        case KW_tradingpost: {
            if (!block) {
                ReportParseError(context, "No Left curly");
                return 1;
            }
            auto* post = new CKVTradingPost();
            const int result = post->Read(context);
            // As with cities, the post is handed to the country first and a failed read is
            // answered afterwards.
            country.tradingposts.AddTail(post);
            ReportWrongNation(country, post->GetLocation(), "Tradingpost");
            return result == 0 ? 1 : -2;
        }
        case KW_monarchtable:
        case KW_leadertable: {
            // The mark is set whatever the value turns out to be, so even an empty block or a
            // wrong token keeps ReadCountryBlock from loading the fallback file.
            const bool monarchs = context->key.type == KW_monarchtable;
            (monarchs ? state.monarchTableRead : state.leaderTableRead) = true;
            if (block) {
                if (monarchs) {
                    // A table the country already has is read into again, not replaced.
                    if (country.monarchtable == nullptr) country.monarchtable = new CKVMonarchTable();
                    return country.monarchtable->Read(context) == 0 ? 1 : -2;
                }
                if (country.leadertable == nullptr) country.leadertable = new CKVLeaderTable();
                return country.leadertable->Read(context) == 0 ? 1 : -2;
            }
            if (value.type == kTokenString) {
                // The answer stays 1 whatever comes of the named file, so a file that fails does
                // not fail the country block.
                ReadCountryDataFile(context, country, value.text, monarchs);
                return 1;
            }
            ReportParseError(context, monarchs ? "No filename" : "No filename ");
            return 1;
        }
        case KW_landunit:
        case KW_navalunit:
            if (!block) {
                ReportParseError(context, "No left curly");
                return 1;
            }
            return ReadUnitEntry(context, country, context->key.type == KW_navalunit);
        case KW_mission: {
            if (!block) {
                ReportParseError(context, "country.activemissions");
                return 1;
            }
            CKVMission* mission = ReadMissionBlock(context, country);
            // A null mission does not fail the country block; it just takes no slot.
            if (mission == nullptr) return 1;
            // Takes the first free slot. A slot holds the mission's id and not a pointer, which is
            // why the writer has to resolve it again.
            for (CKVID& slot : country.missions) {
                if (!(slot == kNullID)) continue;
                slot = mission->GetID();
                ++country.activemissions;
                return 1;
            }
            // Three at most: a further one is no one's and goes.
            ReportParseError(context, "country.activemissions");
            delete mission;
            return 1;
        }
        case KW_technology:
            return ReadMember(context, [&] { return country.technology != nullptr ? country.technology->Read(context) : SkipBlock(context); });
        case KW_diplomaticdates: return ReadMember(context, [&] { return ReadDateTable(context, country.diplomaticdates); });
        case KW_wardates: return ReadMember(context, [&] { return ReadDateTable(context, country.wardates); });
        case KW_colonists:
        case KW_diplomats:
        case KW_merchants:
        case KW_missionaries: {
            float stock = 0.0f;
            if (!TakeFloat(value, stock)) return 1;
            const std::int32_t key = context->key.type;
            // Tested before the field is touched, so a negative stock fails the block and the old
            // figure stays. Zero is allowed.
            if (stock < 0.0f) {
                ReportParseError(context, key == KW_colonists  ? "Can't have negative colonists"
                                          : key == KW_diplomats ? "Can't have negative diplomats"
                                          : key == KW_merchants ? "Can't have negative merchants"
                                                                : "Can't have negative missionaries");
                return -2;
            }
            (key == KW_colonists  ? country.colonists
             : key == KW_diplomats ? country.diplomats
             : key == KW_merchants ? country.merchants
                                   : country.missionaries) = stock;
            return 1;
        }
        case KW_loansize: CountryBlockTakeInt(value, country.loansize); return 1;
        // An unknown key fails the block, unlike most wrong values, so a key added to
        // WriteCountryBlock needs a case here as well.
        default:
            ReportParseError(context, "Country : Unexpected field");
            return -2;
    }
}

}  // namespace

// Reads the keys up to the closing brace and then completes what depends on all of them. The
// closing steps run after a failed read too, and any failure is returned as -2.
int ReadCountryBlock(ParseContext* context, CKVCountry& country) {
    BlockState state;
    const int answer = ReadBlockTriples(context, [&]() { return ReadKey(context, country, state); });
    // The fallback file is loaded when no table key was seen and no records are there already. An
    // explicit "leadertable = { }" therefore keeps the table empty. The monarch table below
    // follows the same rule.
    if (!state.leaderTableRead && (country.leadertable == nullptr || country.leadertable->records.IsEmpty()))
        LoadLeaderFile(context, country);
    if (!state.monarchTableRead && (country.monarchtable == nullptr || country.monarchtable->records.IsEmpty()))
        LoadMonarchFile(context, country);
    // The capital: the capital city's province, else the first owned one.
    for (auto* node = country.cities.GetHead(); node != nullptr; node = node->next) {
        auto* city = static_cast<CKVCity*>(node->item);
        if (city->IsCapital()) country.SetCapital(city->GetLocation());
    }
    if (country.capital == 0 && !country.ownedprovinces.IsEmpty()) country.SetCapital(country.ownedprovinces.GetHead()->item);
    country.NormaliseInvestmentShares();
    country.RefreshPortSprites();
    LoadAIFileIfHost(country);
    return answer == 0 ? 0 : -2;
}

// Builds the block as a new list and hands it to the caller. Optional parts are left out when the
// country lacks them, and reading then leaves those fields as they are.
CLSList* WriteCountryBlock(CKVCountry& country) {
    auto* list = new CLSList();
    // The tag comes ahead of the members: ReadCountryBlock is given a country already chosen, and
    // ReadKey has no case for this key.
    list->Append(CountryBlockPair(KW_tag, new CLID(CKVID{kIdTypeCountry, country.GetIndex()})));
    if (country.flagname[0] != '\0') list->Append(CountryBlockPair(KW_flagname, new CLString(country.flagname)));
    // A record this machine filled goes inline; one it never filled (a
    // client reads no file) keeps the file's name, never a block of
    // defaults that would stand for the country's preferences.
    if (country.preferences != nullptr && country.preferences->filled)
        list->Append(CountryBlockPair(KW_ai, country.preferences->WriteScript()));
    else
        list->Append(CountryBlockPair(KW_ai, new CLString(country.aifile)));
    if (country.policy != nullptr) list->Append(CountryBlockPair(KW_policy, country.policy->WriteScript()));
    if (country.culture != nullptr) list->Append(CountryBlockPair(KW_culture, country.culture->WriteScript()));
    list->Append(CountryBlockPair(KW_badboy, new CLFloat(country.badboy)));
    // The elector is written when it was set by a block and differs from the database record, or
    // when there is no record. With 1 in both the key is left out; with 1 here against 0 in the
    // record it is written.
    const CKVCountryDB* db = GetCountryDB();
    const CountryRecord* record = db != nullptr ? db->GetRecord(country.GetIndex()) : nullptr;
    if (country.electorknown != 0 && (record == nullptr || record->elector != country.elector))
        list->Append(CountryBlockPair(KW_elector, new CLInteger(country.elector)));
    list->Append(CountryBlockPair(KW_colonialattempts, new CLInteger(country.colonialattempts)));
    list->Append(CountryBlockPair(KW_whiteman, new CLInteger(country.whiteman)));
    list->Append(CountryBlockPair(KW_colonialnation, new CLBool(country.colonialnation != 0)));
    list->Append(CountryBlockPair(KW_major, new CLBool(country.major != 0)));
    if (country.ledger != nullptr) list->Append(CountryBlockPair(KW_ledger, country.ledger->WriteScript()));
    list->Append(CountryBlockPair(KW_basevp, country.basevp.WriteScript()));
    // Two entries under one key: ReadKey puts the first into vp[0] and the second into vp[1], so
    // swapping these lines would exchange the figures on the next load.
    list->Append(CountryBlockPair(KW_vp, new CLFloat(country.vp[0])));
    list->Append(CountryBlockPair(KW_vp, new CLFloat(country.vp[1])));
    list->Append(CountryBlockPair(KW_lastbankruptcy, WriteDate(country.lastbankruptcy)));
    list->Append(CountryBlockPair(KW_war, WriteDate(country.lastwar)));
    list->Append(CountryBlockPair(KW_lastpeace, WriteDate(country.lastpeace)));
    list->Append(CountryBlockPair(KW_combatlosses, country.combatlosses.WriteScript()));
    list->Append(CountryBlockPair(KW_attritionlosses, country.attritionlosses.WriteScript()));
    list->Append(CountryBlockPair(KW_disbandlosses, country.disbandlosses.WriteScript()));
    list->Append(CountryBlockPair(KW_cancelledloans, new CLInteger(country.cancelledloans)));
    list->Append(CountryBlockPair(KW_extendedloans, new CLInteger(country.extendedloans)));
    list->Append(CountryBlockPair(KW_warexhaustion, new CLFloat(country.warexhaustion)));
    list->Append(CountryBlockPair(KW_treasury, new CLFloat(country.treasury)));
    list->Append(CountryBlockPair(KW_estimation, new CLFloat(country.estimation)));
    list->Append(CountryBlockPair(KW_income, new CLFloat(country.income)));
    list->Append(CountryBlockPair(KW_inflation, new CLFloat(country.inflation)));
    list->Append(CountryBlockPair(KW_manpower, new CLFloat(country.manpower)));
    list->Append(CountryBlockPair(KW_landmaintenance, new CLFloat(country.landmaintenance)));
    list->Append(CountryBlockPair(KW_navalmaintenance, new CLFloat(country.navalmaintenance)));
    list->Append(CountryBlockPair(KW_navalpercentage, new CLFloat(country.navalpercentage)));
    list->Append(CountryBlockPair(KW_landpercentage, new CLFloat(country.landpercentage)));
    list->Append(CountryBlockPair(KW_tepercentage, new CLFloat(country.tepercentage)));
    list->Append(CountryBlockPair(KW_pepercentage, new CLFloat(country.pepercentage)));
    list->Append(CountryBlockPair(KW_stabilitypercentage, new CLFloat(country.stabilitypercentage)));
    list->Append(CountryBlockPair(KW_treasurypercentage, new CLFloat(country.treasurypercentage)));
    // The monarch's class decides the key, which tells ReadKey what to create. No key is written
    // when WriteBlock gives null.
    if (country.monarch != nullptr)
        if (CLSList* block = country.monarch->WriteBlock())
            list->Append(CountryBlockPair(dynamic_cast<CKVHistoricalMonarch*>(country.monarch) != nullptr ? KW_historicalmonarch
                                                                                           : KW_monarch,
                              block));
    list->Append(CountryBlockPair(KW_religion, country.GetReligionState().WriteScript()));
    // Has to follow the religion, because reading the religion sets its own tolerances and would
    // overwrite these.
    list->Append(CountryBlockPair(KW_tolerance, country.GetReligionState().WriteToleranceList()));
    if (country.diplomacy != nullptr) list->Append(CountryBlockPair(KW_diplomacy, country.diplomacy->WriteScript()));
    list->Append(CountryBlockPair(KW_changedreligion, WriteDate(country.changedreligion)));
    list->Append(CountryBlockPair(KW_tax, new CLInteger(country.tax)));
    // The provinces the country knows, from the provinces' own flags.
    auto* known = new CLSList();
    // Without a province array the loop ends before its first step, and an empty list is written.
    for (std::int32_t id = kFirstProvinceId; HasProvinceArray() && id <= kLastProvinceId; ++id)
        if (GetProvince(id)->IsKnownTo(country.GetIndex())) known->Append(new CLInteger(id));
    list->Append(CountryBlockPair(KW_knownprovinces, known));
    // The owned provinces must stand before the cities and trading posts below, whose owner is
    // checked as they are read.
    list->Append(CountryBlockPair(KW_ownedprovinces, ProvinceList(country.ownedprovinces)));
    list->Append(CountryBlockPair(KW_controlledprovinces, ProvinceList(country.controlledprovinces)));
    list->Append(CountryBlockPair(KW_nationalprovinces, ProvinceList(country.nationalprovinces)));
    list->Append(CountryBlockPair(KW_claimedprovinces, ProvinceList(country.claimedprovinces)));
    list->Append(CountryBlockPair(KW_casusbelliprovinces, ProvinceList(country.casusbelliprovinces)));
    // An entry that is not a CKVLoan is passed over by the cast.
    for (auto* node = country.loans.GetHead(); node != nullptr; node = node->next)
        if (auto* loan = dynamic_cast<CKVLoan*>(node->item)) list->Append(CountryBlockPair(KW_loan, loan->WriteScript()));
    for (auto* node = country.cities.GetHead(); node != nullptr; node = node->next)
        list->Append(CountryBlockPair(KW_city, static_cast<CKVCity*>(node->item)->WriteScript()));
    for (auto* node = country.tradingposts.GetHead(); node != nullptr; node = node->next)
        list->Append(CountryBlockPair(KW_tradingpost, static_cast<CKVTradingPost*>(node->item)->WriteScript()));
    // Written even without a table, as an empty block: the key alone tells the reader not to load
    // the fallback file, so a country with no monarchs or leaders keeps none after loading. The
    // leader table is treated alike.
    list->Append(CountryBlockPair(KW_monarchtable, country.monarchtable != nullptr ? country.monarchtable->WriteScript() : new CLSList()));
    list->Append(CountryBlockPair(KW_leadertable, country.leadertable != nullptr ? country.leadertable->WriteScript() : new CLSList()));
    // Both lists go out under the same two keys; on reading, the unit's own unfinished mark
    // decides which list it joins.
    for (CKVUnitList* units : {&country.units, &country.unitsinproduction})
        units->ForEach([&](CKVUnit* unit) {
            // Removed units are dropped here and so do not come back on loading. A land unit with
            // a carrier gets no entry of its own either, since it would be read back as one
            // standing by itself.
            if (unit == nullptr || unit->removed != 0) return;
            if (unit->IsFleet())
                list->Append(CountryBlockPair(KW_navalunit, unit->Write()));
            else if (unit->AsLandUnit()->carrier == nullptr)
                list->Append(CountryBlockPair(KW_landunit, unit->Write()));
        });
    if (country.technology != nullptr) list->Append(CountryBlockPair(KW_technology, country.technology->WriteScript()));
    // Empty slots and ids that no longer resolve are skipped, so gaps close: missions in the first
    // and third slots come back in the first and second of a country whose slots are free.
    for (const CKVID& slot : country.missions)
        if (CKVMission* mission = ResolveMission(slot)) list->Append(CountryBlockPair(KW_mission, mission->WriteScript()));
    list->Append(CountryBlockPair(KW_diplomaticdates, DateTable(country.diplomaticdates)));
    list->Append(CountryBlockPair(KW_wardates, DateTable(country.wardates)));
    // ReadKey fails the whole block at a negative stock, so these four must not be below zero when
    // they are written.
    list->Append(CountryBlockPair(KW_colonists, new CLFloat(country.colonists)));
    list->Append(CountryBlockPair(KW_diplomats, new CLFloat(country.diplomats)));
    list->Append(CountryBlockPair(KW_merchants, new CLFloat(country.merchants)));
    list->Append(CountryBlockPair(KW_missionaries, new CLFloat(country.missionaries)));
    list->Append(CountryBlockPair(KW_loansize, new CLInteger(country.loansize)));
    return list;
}
