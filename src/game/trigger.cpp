/*
 * Builds the condition trees of events from script and tests them against a country.
 * CTrigger::ReadBlock makes a node for each key, through NewTriggerForKeyword or, for a country
 * tag, as a node that changes the tested country; a node with braces then reads its own block, and
 * a plain value goes to ReadValue. Test walks the tree: logical nodes ask their children, and
 * leaves compare the game with the values read. Many leaves say why they failed through
 * TraceTrigger, which prints only while console tracing is on. The test counter, the nesting depth
 * and the random generator are shared by the trees.
 */
#include "game/trigger.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "ai/preferences.h"
#include "core/defines.h"
#include "core/event_routes.h"
#include "core/game_date.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/string_helpers.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/rulers.h"
#include "game/game_event_server.h"
#include "military/leader_server.h"
#include "ui/console_switches.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/religion.h"
#include "world/technology.h"

namespace {

// Raised once by each AllChildrenHold call, so a single leaf, or an `or`, `not` or `someof` node,
// adds nothing by itself.
std::int64_t g_testCount = 0;
// How deep the trigger blocks being read nest right now.
int g_readDepth = 0;
// Kept apart from NextRandom, so that testing a `random` trigger normally leaves that sequence
// where it was.
XorShiftRandom g_eventRandom;
bool g_gameRandomTriggers = false;

// The word can arrive as the keyword or as a boolean token, and both count. Anything else is taken
// as no.
bool TriggerIsYes(const ScriptToken& token) {
    return token.type == KW_yes || (token.type == kTokenBool && std::strcmp(token.text, "yes") == 0);
}

// ---- Logical triggers ----------------------------------------------------

// `or` holds when some child holds (false when empty); `not` when none
// does (true when empty).
class CAnyTrigger : public CTrigger {
public:
    // One class serves both keywords, since `not` is the flipped answer of `or`. `not = { a b }`
    // therefore means neither a nor b, and fails as soon as one of them holds.
    explicit CAnyTrigger(bool negated) : negated_(negated) {}
    std::uint8_t Test(CKVCountry* country) override {
        // Stops at the first child that holds. Children after it are not tested, so a `random`
        // among them draws no number.
        for (auto it = Begin(); it.IsValid(); it.Advance())
            if (it.Get()->Test(country)) return negated_ ? 0 : 1;
        return negated_ ? 1 : 0;
    }

private:
    bool negated_;
};

// Holds when at least `number` of its children hold: `someof = { number = 2 a b c }` needs two of
// the three. The number has to be the first key, because the base reader that takes over after it
// would report `number` as an unknown trigger.
class CSomeOfTrigger : public CTrigger {
public:
    int ReadBlock(ParseContext* context) override {
        const int first = ReadTriple(context);
        if (first == 0) {
            // ReadTriple leaves the closing brace in the lexer. It is taken here because the
            // parent answers the -2 by skipping the rest of its own block, and would otherwise
            // stop at this brace.
            context->lexer->NextToken();
            ReportParseError(context, "number HAS to be first in someof trigger");
            return -2;
        }
        if (first == -2) return RefuseBrokenLine(context);
        // At the end of the file there is nothing left to skip.
        if (first < 0) return -2;
        if (context->key.type != KW_number) {
            ReportParseError(context, "number HAS to be first in someof trigger");
            // Two skips may be needed: one for the block that is the value of the wrong key, then
            // one for the rest of this `someof`. The parent expects the lexer to stand behind this
            // block.
            if (context->value.type == kTokenOpenBrace) SkipBlock(context);
            SkipBlock(context);
            return -2;
        }
        number_ = ScriptTextToInt(context->value.text);
        return CTrigger::ReadBlock(context);
    }
    std::uint8_t Test(CKVCountry* country) override {
        const std::int32_t count = GetCount();
        // More triggers asked for than exist can never hold, and fewer than one always does, so
        // both cases answer without testing a child. An empty block with number 0 passes this
        // check and holds by the next.
        if (count < number_) {
            TraceTrigger("someof trigger requires %d triggers and only %d exist; optimizing to 'false'",
                         number_, count);
            return 0;
        }
        if (number_ < 1) {
            TraceTrigger("someof trigger only requires %d triggers; optimizing to 'true'", number_);
            return 1;
        }
        std::int32_t held = 0;
        std::int32_t left = count;
        for (auto it = Begin(); it.IsValid(); it.Advance()) {
            if (it.Get()->Test(country)) ++held;
            --left;
            if (held >= number_) return 1;
            // Gives up once the children left cannot make up the number. With number 3 and four
            // children of which the first two fail, 0 held and 2 left is below 3, so the last two
            // are not tested.
            if (held + left < number_) {
                TraceTrigger("someof needs %d more triggers to be true but there are only %d left",
                             number_ - held, left);
                return 0;
            }
        }
        return 0;
    }
    std::int32_t number_ = 0;
};

// Tests its children against the country named by the key instead of the country passed in. A tag
// given a plain value has no children, so it holds as soon as that country exists.
class COtherCountryTrigger : public CTrigger {
public:
    explicit COtherCountryTrigger(std::int32_t index) : index_(index) {}
    std::uint8_t Test(CKVCountry* /*country*/) override {
        // Looked up at every test and not kept from the reading, as the country may appear or
        // vanish in between.
        CKVCountry* other = GetCountryByIndex(index_);
        if (other == nullptr) {
            TraceTrigger("Country %s does not exist.", CountryTagFromIndex(index_));
            return 0;
        }
        return AllChildrenHold(other);
    }

private:
    std::int32_t index_;
};

// ---- Leaf triggers with one value ----------------------------------------

// A leaf whose value is read by a parse function and tested by a rule.
class CValueTrigger : public CTrigger {
public:
    using Parse = std::int32_t (*)(ParseContext*, const ScriptToken&);
    using Rule = bool (*)(CKVCountry*, std::int32_t);
    // `parse` runs once, while the file is read, and `rule` at every test. Both are plain function
    // pointers, so a lambda given here must not capture anything.
    CValueTrigger(Parse parse, Rule rule) : parse_(parse), rule_(rule) {}
    void ReadValue(ParseContext* context, const ScriptToken& token) override {
        value_ = parse_(context, token);
    }
    std::uint8_t Test(CKVCountry* country) override { return rule_(country, value_) ? 1 : 0; }
    std::int32_t value_ = 0;

private:
    Parse parse_;
    Rule rule_;
};

// A leaf with a float value.
class CFloatTrigger : public CTrigger {
public:
    using Rule = bool (*)(CKVCountry*, float);
    explicit CFloatTrigger(Rule rule) : rule_(rule) {}
    void ReadValue(ParseContext* /*context*/, const ScriptToken& token) override {
        value_ = ParseFloat(token.text);
    }
    std::uint8_t Test(CKVCountry* country) override { return rule_(country, value_) ? 1 : 0; }
    float value_ = 0.0f;

private:
    Rule rule_;
};

std::int32_t ParseInt(ParseContext*, const ScriptToken& token) { return ScriptTextToInt(token.text); }
std::int32_t ParseFlag(ParseContext*, const ScriptToken& token) { return TriggerIsYes(token) ? 1 : 0; }
// Says nothing about an unknown tag; the rules that use it (`exists`, `neighbour`, `access`) check
// for an index above 0 themselves.
std::int32_t ParseTag(ParseContext*, const ScriptToken& token) { return CountryIndexFromTag(token.text); }
std::int32_t ParseReligion(ParseContext* context, const ScriptToken& token) {
    const std::int32_t index = GetReligionIndex(token.text);
    // An unknown religion is reported, but the trigger stays in the tree and the block around it
    // is read on.
    if (index < 0) ReportParseError(context, "Unknown ReligionType in Event ");
    return index;
}
// A negative index from this function or the next two is refused later, in CapitalLiesIn.
std::int32_t ParseContinent(ParseContext*, const ScriptToken& token) { return GetContinentIndex(token.text); }
std::int32_t ParseRegion(ParseContext*, const ScriptToken& token) { return GetRegionIndex(token.text); }
std::int32_t ParseArea(ParseContext*, const ScriptToken& token) { return GetAreaIndex(token.text); }

// The tested country's capital province record; null without one.
const CProvince* CapitalOf(CKVCountry* country) {
    // A capital number of 0 or below counts as having no capital.
    return country != nullptr && country->capital > 0 ? GetProvince(country->capital) : nullptr;
}

// Whether the country's capital lies in the continent, region or area.
bool CapitalLiesIn(CKVCountry* country, std::int32_t index, std::int32_t (CProvince::*part)() const,
                   const char* failure) {
    const CProvince* capital = CapitalOf(country);
    // The check on the index makes a name that was not found while reading fail, whatever number
    // the province itself carries.
    if (capital != nullptr && index >= 0 && (capital->*part)() == index) return true;
    // The arguments are fixed, so each `failure` text has to be a format taking a string and then
    // a number.
    TraceTrigger(failure, "", index);
    return false;
}

std::int32_t ParseTechGroup(ParseContext* context, const ScriptToken& token) {
    const std::int32_t index = GetTechGroupIndex(token.text);
    if (index >= 0) return index;
    ReportParseError(context, "Unknown techgroup in event trigger");
    // An unknown group is reported and read as group 0, so the trigger stays in place.
    return 0;
}
std::int32_t ParseTagStrict(ParseContext* context, const ScriptToken& token) {
    const std::int32_t index = CountryIndexFromTag(token.text);
    // Stricter than ParseTag: indices 0 and 1 and those above the country count are reported and
    // become 0.
    if (index < 2 || index > GetCountryCount()) {
        ReportParseError(context, "Invalid tag in event trigger");
        return 0;
    }
    return index;
}

// The country must not be null. The rules below check that first, in the same condition.
std::int32_t TechLevel(CKVCountry* country, TechBranch branch) {
    return country->GetTechnology().GetBranch(branch).GetLevel();
}

// The rule of a CValueTrigger cannot capture the branch, so each branch has a lambda of its own
// with the branch written into it.
CTrigger* TechTrigger(TechBranch branch) {
    switch (branch) {
        case TechBranch::Land:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                if (c != nullptr && TechLevel(c, TechBranch::Land) >= v) return true;
                TraceTrigger("Landtech is lower than %d.", v);
                return false;
            });
        case TechBranch::Naval:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                if (c != nullptr && TechLevel(c, TechBranch::Naval) >= v) return true;
                TraceTrigger("Naval Tech is lower than %d.", v);
                return false;
            });
        case TechBranch::Infra:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                if (c != nullptr && TechLevel(c, TechBranch::Infra) >= v) return true;
                TraceTrigger("Infra Tech is lower than %d.", v);
                return false;
            });
        case TechBranch::Trade:
            // Trade is built behind the switch, so that every path through the function returns a
            // trigger.
            break;
    }
    return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
        if (c != nullptr && TechLevel(c, TechBranch::Trade) >= v) return true;
        TraceTrigger("Trade Tech is lower than %d.", v);
        return false;
    });
}

// The slider of a domestic policy keyword; any other word is 5 (land).
std::int32_t PolicySliderOf(std::int32_t keyword) {
    // These are the slider numbers that CDomesticTrigger hands to GetPolicySlider.
    switch (keyword) {
        case KW_aristocracy: return 0;
        case KW_centralization: return 1;
        case KW_innovative: return 2;
        case KW_mercantilism: return 3;
        case KW_offensive: return 4;
        case KW_quality: return 6;
        case KW_serfdom: return 7;
        default: return 5;
    }
}

// ---- Leaves with a province block ----------------------------------------
//
// The base of the block leaves: `province` (refused outside 0..2019),
// `data` (a country tag or a number) and `value`.
class CRecordBlockTrigger : public CTrigger {
public:
    // The short form gives only the province. `owned = 123` leaves data_ at 0, which
    // CProvinceTrigger takes as the tested country, while a block with `data` can name another
    // one.
    void ReadValue(ParseContext*, const ScriptToken& token) override {
        value_ = ScriptTextToInt(token.text);
    }
    int ReadBlock(ParseContext* context) override {
        // The range check below applies only to a block that named a province.
        bool province = false;
        const int result = ReadEventBlock(context, [&]() {
            if (context->key.type == KW_province) {
                value_ = ScriptTextToInt(context->value.text);
                province = true;
            } else if (context->key.type == KW_data || context->key.type == KW_type) {
                const std::int32_t tag = CountryIndexFromTag(context->value.text);
                // A country tag is tried first, and the text is read as a number only if no such
                // country is found.
                data_ = tag > 0 ? tag : ScriptTextToInt(context->value.text);
                if (context->key.type == KW_type) data_ = PolicySliderOf(context->value.type);
            } else if (context->key.type == KW_value) {
                // Writes the same field as `data`, so when a block has both, the later one counts.
                data_ = ScriptTextToInt(context->value.text);
            }
            if (context->value.type == kTokenOpenBrace) SkipBlock(context);
            return 1;
        });
        if (result != 0) return -2;
        if (province && (value_ < 0 || value_ >= kEventProvinceLimit)) {
            ReportParseError(context, "Illegal province ID");
            // The node already hangs in its parent's list when the block is refused, so it is left
            // with a province number inside the range.
            value_ = 0;
            return -2;
        }
        return 0;
    }
    std::int32_t value_ = 0;
    std::int32_t data_ = 0;
};

// owned, control and the three core triggers: the province's owner or
// controller is the `data` country (the tested one when 0), or the province
// is in that country's national, claimed or casus-belli list.
class CProvinceTrigger : public CRecordBlockTrigger {
public:
    enum Kind { kOwned, kControl, kNational, kClaim, kCasusBelli };
    explicit CProvinceTrigger(Kind kind) : kind_(kind) {}
    std::uint8_t Test(CKVCountry* country) override {
        CKVCountry* who = data_ != 0 ? GetCountryByIndex(data_) : country;
        const CProvince* province = GetProvince(value_);
        if (who == nullptr || province == nullptr) {
            TraceTrigger("Invalid arguments in province trigger.");
            return 0;
        }
        switch (kind_) {
            case kOwned: return province->GetOwner() == who;
            case kControl: return province->GetController() == who;
            // The three core kinds also need the province to have an owner, but not that the owner
            // is `who`. A core on land nobody owns does not hold.
            case kNational: return province->GetOwner() != nullptr && who->IsNationalProvince(value_);
            case kClaim: return province->GetOwner() != nullptr && who->claimedprovinces.Contains(value_);
            case kCasusBelli:
                return province->GetOwner() != nullptr && who->casusbelliprovinces.Contains(value_);
        }
        return 0;
    }

private:
    Kind kind_;
};

// provincereligion, provinceculture and cityculture: the province's
// religion or culture is the one `data` names.
class CProvinceFaithTrigger : public CTrigger {
public:
    explicit CProvinceFaithTrigger(bool culture) : culture_(culture) {}
    int ReadBlock(ParseContext* context) override {
        // An unknown name is only remembered here, so that the block is read to its end and the
        // parent finds the lexer behind it.
        bool known = true;
        const int result = ReadEventBlock(context, [&]() {
            if (context->key.type == KW_province) {
                province_ = ScriptTextToInt(context->value.text);
            } else if (context->key.type == KW_data) {
                data_ = culture_ ? GetCultureIndex(context->value.text) : GetReligionIndex(context->value.text);
                if (data_ < 0) {
                    ReportParseError(context, culture_ ? "Unknown CultureType in Event " : "Unknown ReligionType in Event ");
                    known = false;
                }
            } else if (context->value.type == kTokenOpenBrace) {
                SkipBlock(context);
            }
            return 1;
        });
        if (result != 0 || !known) return -2;
        // Checked even when no province was named, as province_ starts at 0 and passes.
        if (province_ < 0 || province_ >= kEventProvinceLimit) {
            ReportParseError(context, "Illegal province ID");
            province_ = 0;
            return -2;
        }
        return 0;
    }
    std::uint8_t Test(CKVCountry*) override {
        const CProvince* province = GetProvince(province_);
        // data_ starts at -1, so a trigger that never got a religion or culture fails for every
        // province. That includes one written with a plain value, since this class reads nothing
        // from it.
        if (province != nullptr && data_ >= 0 &&
            (culture_ ? province->GetCulture() : province->GetReligion()) == data_)
            return 1;
        TraceTrigger(culture_ ? "Province culture in %d trigger failed" : "Province religion in %d trigger failed",
                     province_);
        return 0;
    }

private:
    bool culture_;
    std::int32_t province_ = 0;
    std::int32_t data_ = -1;
};

// domestic: the country's slider `type` is at least `value`.
class CDomesticTrigger : public CRecordBlockTrigger {
public:
    std::uint8_t Test(CKVCountry* country) override {
        if (country != nullptr && country->GetPolicySlider(data_ < 0 ? 5 : data_) >= domesticValue_) return 1;
        TraceTrigger("%s has not at least %d in %s", "", domesticValue_, "");
        return 0;
    }
    int ReadBlock(ParseContext* context) override {
        return ReadEventBlock(context, [&]() {
            // Without `type` the slider is 0, aristocracy, and without `value` the minimum is 0.
            if (context->key.type == KW_type) data_ = PolicySliderOf(context->value.type);
            else if (context->key.type == KW_value) domesticValue_ = ScriptTextToInt(context->value.text);
            else if (context->value.type == kTokenOpenBrace) SkipBlock(context);
            return 1;
        }) == 0 ? 0 : -2;
    }

private:
    std::int32_t domesticValue_ = 0;
};

// controlchange and ownerchange: the province's controller (owner) last
// changed at least the minimum time ago. The elapsed time is worked out in
// a local date; the province's dates stay as they are.
class CChangeTrigger : public CRecordBlockTrigger {
public:
    explicit CChangeTrigger(bool owner) : owner_(owner) {}
    std::uint8_t Test(CKVCountry*) override {
        const CProvince* province = GetProvince(value_);
        // An unknown province gets the zero date and so takes the same way out as one that never
        // changed hands.
        const GameDate changed = province != nullptr ? (owner_ ? province->ownerchange : province->control) : GameDate{};
        const char* name = province != nullptr ? province->GetName() : "";
        if (changed.year == 0 && changed.month == 0 && changed.day == 0) {
            TraceTrigger(owner_ ? "%s has never had an ownership change" : "%s has never had a control change", name);
            return 0;
        }
        GameDate elapsed = GetCurrentDate();
        // The result is written over the second date, which is why it is a copy of today. A change
        // three years ago gives an elapsed time of 3 years, which satisfies `years = 2`.
        DateDifference(changed, elapsed);
        if (IsDateOnOrBefore(minimum_, elapsed)) return 1;
        TraceTrigger(owner_ ? "It has been only %d-%d-%d since the owner of %s changed (needed %d-%d-%d)"
                            : "It has been only %d-%d-%d since the control of %s changed (needed %d-%d-%d)",
                     elapsed.year, elapsed.month, elapsed.day, name, minimum_.year, minimum_.month, minimum_.day);
        return 0;
    }
    int ReadBlock(ParseContext* context) override {
        // The amounts are gathered first and added up after the block, so the order of the keys
        // does not matter.
        std::int32_t years = 0, months = 0, days = 0;
        const int result = ReadEventBlock(context, [&]() {
            const std::int32_t n = ScriptTextToInt(context->value.text);
            switch (context->key.type) {
                case KW_province: value_ = n; break;
                case KW_years: years = n; break;
                case KW_months: months = n; break;
                case KW_days: days = n; break;
                default:
                    if (context->value.type == kTokenOpenBrace) SkipBlock(context);
                    break;
            }
            return 1;
        });
        if (result != 0) return -2;
        if (value_ < 0 || value_ >= kEventProvinceLimit) {
            ReportParseError(context, "Illegal province ID");
            value_ = 0;
            return -2;
        }
        // Each amount is held to ten thousand years, so that the sum stays a date.
        minimum_ = GameDate{};
        // Cutting before the cast keeps the year within 16 bits. Even with all three amounts at
        // their limit the sum is about 30000 years, below 32767.
        if (years > 0) minimum_.year = static_cast<std::int16_t>(std::min(years, kLongestYears));
        if (months > 0) AddMonthsToDate(minimum_, std::min(months, kLongestYears * GameDate::kMonthsPerYear));
        if (days > 0) AddDaysToDate(minimum_, std::min(days, kLongestYears * GameDate::kDaysPerYear));
        if (minimum_.day == 0 && minimum_.month == 0 && minimum_.year == 0) {
            ReportParseError(context, "No minimum time specified");
            // Zero or negative amounts count as none. The refused node stays in the tree, and a
            // zero minimum would hold after any change, so it gets one day.
            minimum_.day = 1;
            return -2;
        }
        return 0;
    }
    GameDate minimum_{};

private:
    static constexpr std::int32_t kLongestYears = 10000;
    bool owner_;
};

// Two-country triggers read both countries; both must be known.
class CTwoCountryTrigger : public CRecordBlockTrigger {
public:
    int ReadBlock(ParseContext* context) override {
        int seen = 0;
        const int result = ReadEventBlock(context, [&]() {
            if (context->key.type == KW_country) {
                const std::int32_t index = CountryIndexFromTag(context->value.text);
                // The order in the file decides the roles: the first `country` is the one whose
                // relations are read, the second the one they are toward. A third is counted but
                // not used.
                if (seen == 0) first_ = index; else if (seen == 1) second_ = index;
                ++seen;
            } else if (context->value.type == kTokenOpenBrace) {
                SkipBlock(context);
            }
            return 1;
        });
        if (result != 0) return -2;
        // An index of 0 stands for an unknown tag as well as for a country that was not given, so
        // a block with a single `country` is refused too.
        if (first_ == 0 || second_ == 0) {
            ReportParseError(context, "Unknown tag in trigger");
            return -2;
        }
        return 0;
    }
    std::int32_t first_ = 0;
    std::int32_t second_ = 0;
};

// The country's relation record toward an index; null without diplomacy or
// outside the table.
const CKVDipRelation* RelationRecord(const CKVCountry* country, std::int32_t index) {
    // The range check guards the index into the relation table below.
    if (country == nullptr || country->GetDiplomacy() == nullptr || index < 0 || index >= kRelationRecordCount)
        return nullptr;
    return &country->GetDiplomacy()->relationrecords[index];
}

// alliance, war, dynastic, vassal and truce: both countries exist and the
// first's record toward the second (or its war dates) shows the link.
class CRelationFlagTrigger : public CTwoCountryTrigger {
public:
    using Rule = bool (*)(const CKVCountry& first, const CKVDipRelation& record, std::int32_t second);
    // The text has to be a format taking two strings, the first and the second country. Only its
    // pointer is kept, so it must live as long as the trigger; the callers pass literals.
    CRelationFlagTrigger(Rule rule, const char* failure) : rule_(rule), failure_(failure) {}
    std::uint8_t Test(CKVCountry*) override {
        const CKVCountry* first = GetCountryByIndex(first_);
        const CKVCountry* second = GetCountryByIndex(second_);
        if (first == nullptr || second == nullptr) {
            TraceTrigger("Country %s does not exist.", CountryTagFromIndex(first == nullptr ? first_ : second_));
            return 0;
        }
        // Only the first country's side is read. A missing record fails the trigger before its
        // rule is asked, which also holds for rules that make no use of the record.
        const CKVDipRelation* record = RelationRecord(first, second_);
        if (record != nullptr && rule_(*first, *record, second_)) return 1;
        TraceTrigger(failure_, CountryTagFromIndex(first_), CountryTagFromIndex(second_));
        return 0;
    }

private:
    Rule rule_;
    const char* failure_;
};

// relation: the country exists, its capital is known to the tested
// country and the tested country's relation value with it is at least
// `data`.
class CRelationTrigger : public CTrigger {
public:
    int ReadBlock(ParseContext* context) override {
        const int result = ReadEventBlock(context, [&]() {
            // An unknown tag is not reported here; the index is checked in Test, where one of 0 or
            // below makes the trigger fail.
            if (context->key.type == KW_country) other_ = CountryIndexFromTag(context->value.text);
            else if (context->key.type == KW_data) minimum_ = ParseFloat(context->value.text);
            else if (context->value.type == kTokenOpenBrace) SkipBlock(context);
            return 1;
        });
        return result == 0 ? 0 : -2;
    }
    std::uint8_t Test(CKVCountry* country) override {
        const CKVCountry* other = other_ > 0 ? GetCountryByIndex(other_) : nullptr;
        const CProvince* capital = other != nullptr ? GetProvince(other->capital) : nullptr;
        // A country whose capital the tested one has not discovered fails however good the
        // relation is. These failures give no trace.
        if (country == nullptr || capital == nullptr || !capital->IsKnownTo(country->GetIndex())) return 0;
        const CKVDipRelation* record = RelationRecord(country, other_);
        if (record != nullptr && record->GetValue() >= minimum_) return 1;
        TraceTrigger("relation trigger failed");
        return 0;
    }

private:
    std::int32_t other_ = 0;
    float minimum_ = 0.0f;
};

// The city of a province the country owns; `owned` tells whether it owns it.
const CKVCity* OwnedCity(const CKVCountry* country, std::int32_t id, bool* owned) {
    // There are two separate answers: an owned province without a city sets `owned` but returns
    // null, and the `colony` trigger relies on that. A province that is not owned is traced here,
    // so callers trace their own reason only when `owned` is set.
    const CProvince* province = GetProvince(id);
    *owned = country != nullptr && province != nullptr && province->GetOwner() == country;
    if (!*owned) TraceTrigger("Province %d is not owned by %s", id, "");
    return *owned ? province->GetCity() : nullptr;
}

// Some owned province of the country borders a province the other owns.
bool BordersCountry(CKVCountry* country, std::int32_t other) {
    // Goes through each owned province and all its neighbours, so it is the costly way to find a
    // border. The country must not be null.
    for (auto it = country->ownedprovinces.Begin(); it.IsValid(); it.Advance()) {
        const CProvince* province = GetProvince(it.Get());
        if (province == nullptr) continue;
        for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
            const CProvince* next = GetProvince(province->GetNeighbour(i));
            if (next != nullptr && next->GetOwner() != nullptr && next->GetOwner()->GetIndex() == other) return true;
        }
    }
    return false;
}

// The owned provinces whose city has reached the colonial city population.
std::int32_t CountCities(CKVCountry* country) {
    // Provinces without a city, or with one that is still a colony, do not count. The country must
    // not be null.
    std::int32_t count = 0;
    for (auto it = country->ownedprovinces.Begin(); it.IsValid(); it.Advance()) {
        const CProvince* province = GetProvince(it.Get());
        if (province != nullptr && province->GetCity() != nullptr && !province->GetCity()->IsColony()) ++count;
    }
    return count;
}

// Whether a centre of trade has its seat in the province (false outside
// the provinces).
bool HasCentreOfTrade(std::int32_t id) {
    const CProvince* province = id >= 0 && id < kEventProvinceLimit ? GetProvince(id) : nullptr;
    return province != nullptr && province->IsCOTSeat();
}

// flag: the country's named flag is set. Testing a name the country does
// not know yet adds it, unset.
class CFlagTrigger : public CTrigger {
public:
    void ReadValue(ParseContext*, const ScriptToken& token) override {
        // A name longer than a flag name may be is cut to that length.
        name_.assign(token.text, std::min(std::strlen(token.text), CAIFlags::kMaxNameLength));
    }
    std::uint8_t Test(CKVCountry* country) override {
        return country != nullptr && country->preferences != nullptr && country->preferences->flags.GetFlag(name_);
    }

private:
    std::string name_;
};

// provincepopulation and fortresslevel: the province has a city whose
// population, or whole fortress level, is at least `data`.
class CProvinceCityTrigger : public CRecordBlockTrigger {
public:
    explicit CProvinceCityTrigger(bool fortress) : fortress_(fortress) {}
    std::uint8_t Test(CKVCountry*) override {
        const CProvince* province = GetProvince(value_);
        // A province without a city fails whatever the minimum is. With no `data` given the
        // minimum is 0.
        const CKVCity* city = province != nullptr ? province->GetCity() : nullptr;
        if (city != nullptr && (fortress_ ? city->GetFortressLevel() >= data_
                                          : city->GetPopulation() >= static_cast<float>(data_)))
            return 1;
        TraceTrigger(fortress_ ? "Province fortress in %d trigger failed" : "Province population in %d trigger failed",
                     value_);
        return 0;
    }

private:
    bool fortress_;
};

}  // namespace

// For a block that cannot be read on: it reports, skips what is left up to the closing brace, and
// answers -2 so that a ReadBlock can return it directly. The parent then skips the rest of its own
// block.
int RefuseBrokenLine(ParseContext* context) {
    ReportParseError(context, "Missing '=' after the key");
    SkipBlock(context);
    return -2;
}

void TraceTrigger(const char* format, ...) {
    // The check spares the formatting, but the caller's arguments have been worked out by then, so
    // they should stay cheap.
    if (!IsConsoleTracing()) return;
    va_list args;
    va_start(args, format);
    ConsoleTraceV(format, args);
    va_end(args);
}

std::int64_t GetTriggerTestCount() { return g_testCount; }

void SeedEventTriggerRandom(std::uint32_t seed) {
    // A xorshift generator with state 0 gives nothing but 0, so a seed of 0 is replaced.
    g_eventRandom.SetState(seed != 0 ? seed : kInitialRandomState);
}

std::uint64_t NextEventTriggerRandom() { return g_gameRandomTriggers ? NextRandom() : g_eventRandom.Next(); }

// While such an object lives, `random` triggers draw from NextRandom. The earlier setting is
// remembered and put back at the end, so scopes can be nested.
AuthorityTriggerRandom::AuthorityTriggerRandom() : previous_(g_gameRandomTriggers) { g_gameRandomTriggers = true; }

AuthorityTriggerRandom::~AuthorityTriggerRandom() { g_gameRandomTriggers = previous_; }

CTrigger::~CTrigger() {
    // A node owns its children and frees the whole tree below it, so a trigger must not be in two
    // lists.
    for (auto it = Begin(); it.IsValid(); it.Advance()) delete it.Get();
}

// A plain value is dropped unless the node overrides this. `or = 5` and `not = 5` therefore stay
// without children, and the first fails while the second holds.
void CTrigger::ReadValue(ParseContext*, const ScriptToken&) {}

// An empty list holds. Testing stops at the first child that fails, so the order in the file
// decides which failure is traced.
bool CTrigger::AllChildrenHold(CKVCountry* country) {
    ++g_testCount;
    for (auto it = Begin(); it.IsValid(); it.Advance())
        if (!it.Get()->Test(country)) return false;
    return true;
}

int CTrigger::ReadBlock(ParseContext* context) {
    // Reads children until the closing brace. After 0 the brace is taken; after -2 this block has
    // been skipped to its end, or the file has run out, and the parent still has to skip the rest
    // of its own. Children read before an error stay in the list.
    for (;;) {
        const int result = ReadTriple(context);
        if (result == 0) {
            // ReadTriple only saw the closing brace; it is taken here, so that the parent goes on
            // behind it.
            context->lexer->NextToken();
            return 0;
        }
        if (result == -1) return 0;  // the end of the file ends the block
        if (result < 0) return RefuseBrokenLine(context);
        const std::int32_t key = context->key.type;
        const bool block = context->value.type == kTokenOpenBrace;
        CTrigger* trigger = nullptr;
        if (key == KW_someof) {
            trigger = new CSomeOfTrigger();
        } else if (key < kTokenFirstKeyword || key > kTokenLastKeyword) {
            char tag[4] = {};
            // Only the first three characters count as the tag, so a key "ABCD" is looked up as
            // "ABC". The array starts out as zeros, which ends the text.
            std::memcpy(tag, context->key.text, std::min<std::size_t>(3, std::strlen(context->key.text)));
            const std::int32_t index = CountryIndexFromTag(tag);
            if (index <= 0) {
                ReportParseError(context, "Unknown tag in trigger");
                if (block) SkipBlock(context);
                // An unknown tag or keyword costs only that one trigger. The block is read on and
                // later tested without it.
                continue;
            }
            trigger = new COtherCountryTrigger(index);
        } else {
            trigger = NewTriggerForKeyword(key);
            if (trigger == nullptr) {
                ReportParseError(context, "Unknown Trigger Type");
                // Without the skip, the keys inside the unknown trigger's braces would be taken as
                // children of this block.
                if (block) SkipBlock(context);
                continue;
            }
        }
        // Added before its contents are read, so the tree owns it and frees it even when the
        // reading fails.
        AddTail(trigger);
        if (block) {
            // Blocks nested past the bound are logged once and skipped
            // whole, with every block around them: the reader never runs
            // out of stack on a file of nothing but "not = {".
            if (g_readDepth + 1 >= kMaxTriggerDepth) {
                MOD_LOG("%s:%d: trigger blocks nest deeper than %d levels; the trigger is not read\n",
                        context->lexer->GetPath(), context->lexer->GetLine() + 1, kMaxTriggerDepth);
                // The first skip passes the block just opened, the second the rest of this one.
                // The -2 then makes each parent skip its own rest in turn.
                SkipBlock(context);
                SkipBlock(context);
                return -2;
            }
            ++g_readDepth;
            const int read = trigger->ReadBlock(context);
            // Lowered before the result is looked at, so the depth is right again after an error
            // as well.
            --g_readDepth;
            // The child has read its own block; the rest of this one goes.
            if (read != 0) {
                SkipBlock(context);
                return -2;
            }
        } else {
            trigger->ReadValue(context, context->value);
        }
    }
}

// The caller takes over the new node. Null means that the keyword is no trigger, which ReadBlock
// reports.
CTrigger* NewTriggerForKeyword(std::int32_t keyword) {
    switch (keyword) {
        case KW_and: return new CAndTrigger();
        case KW_or: return new CAnyTrigger(false);
        case KW_not: return new CAnyTrigger(true);
        case KW_someof: return new CSomeOfTrigger();
        case KW_ai:
            // The controller kind 0 counts as `ai = yes` and any other as `ai = no`. Without a
            // country neither form holds, so `ai = no` is not the same as a `not` around `ai =
            // yes`.
            return new CValueTrigger(ParseFlag, [](CKVCountry* c, std::int32_t v) {
                return c != nullptr && (GetControllerKind(c->GetIndex()) == 0) == (v != 0);
            });
        case KW_religion:
            return new CValueTrigger(ParseReligion, [](CKVCountry* c, std::int32_t v) {
                if (c != nullptr && c->GetReligion() == v) return true;
                TraceTrigger("Religion in %s is not %d", c != nullptr ? CountryTagFromIndex(c->GetIndex()) : "", v);
                return false;
            });
        case KW_event:
            return new CValueTrigger(ParseInt, [](CKVCountry*, std::int32_t v) {
                if (HasEventOccurred(GetGameEventServer(), v)) return true;
                TraceTrigger("Event %d has not occurred.", v);
                return false;
            });
        case KW_year:
            // Holds from the start of that year on and has no upper end; `year = 1500` is still
            // true in 1600.
            return new CValueTrigger(ParseInt, [](CKVCountry*, std::int32_t v) {
                return GetCurrentDate().year >= v;
            });
        case KW_atwar:
            // A country without diplomacy fails both `yes` and `no`.
            return new CValueTrigger(ParseFlag, [](CKVCountry* c, std::int32_t v) {
                return c != nullptr && c->GetDiplomacy() != nullptr && c->IsAtWarWithAnyone() == (v != 0);
            });
        case KW_emperor:
            return new CValueTrigger(ParseFlag, [](CKVCountry* c, std::int32_t v) {
                return c != nullptr && (GetEmperorIndex() == c->GetIndex()) == (v != 0);
            });
        case KW_elector:
            return new CValueTrigger(ParseFlag, [](CKVCountry* c, std::int32_t v) {
                return c != nullptr && (c->IsElector() != 0) == (v != 0);
            });
        case KW_exists:
            return new CValueTrigger(ParseTag, [](CKVCountry*, std::int32_t v) {
                if (v > 0 && GetCountryByIndex(v) != nullptr) return true;
                TraceTrigger("Country %s does not exist.", CountryTagFromIndex(v));
                return false;
            });
        case KW_stability:
            // A minimum and not an exact match: `stability = 2` holds at 2 and above.
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                if (c != nullptr && c->GetStability() >= static_cast<float>(v)) return true;
                TraceTrigger("Stability is lower than %d.", v);
                return false;
            });
        // `land` as a trigger is the technology level; inside a `domestic` block the same word
        // names a policy slider.
        case KW_land: return TechTrigger(TechBranch::Land);
        case KW_naval: return TechTrigger(TechBranch::Naval);
        case KW_infra: return TechTrigger(TechBranch::Infra);
        case KW_trade: return TechTrigger(TechBranch::Trade);
        case KW_technology:
            return new CValueTrigger(ParseTechGroup, [](CKVCountry* c, std::int32_t v) {
                if (c != nullptr && c->GetTechnology().GetTechGroup() == v) return true;
                TraceTrigger("%s is not in the %s techgroup.", "", "");
                return false;
            });
        case KW_tag:
            return new CValueTrigger(ParseTagStrict, [](CKVCountry* c, std::int32_t v) {
                if (c != nullptr && c->GetIndex() == v) return true;
                TraceTrigger("%s is not %s.", "", CountryTagFromIndex(v));
                return false;
            });
        case KW_random:
            return new CValueTrigger(ParseInt, [](CKVCountry*, std::int32_t v) {
                // Answers without drawing a number, so the generator does not move on. Otherwise
                // the draw is 0 to 99: a value of 25 holds for 0 to 24, a chance of 25 in 100, and
                // 100 or more holds each time.
                if (v < 1) return false;
                return static_cast<std::int32_t>(NextEventTriggerRandom() % 100) < v;
            });
        // Treasury and inflation hold at or above the value, as their
        // failure texts say.
        case KW_treasury:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                if (c != nullptr && c->treasury >= static_cast<float>(v)) return true;
                TraceTrigger("%s has treasury of only %.2f instead of %d", "",
                             c != nullptr ? static_cast<double>(c->treasury) : 0.0, v);
                return false;
            });
        case KW_inflation:
            return new CFloatTrigger([](CKVCountry* c, float v) {
                if (c != nullptr && c->GetInflation() >= v) return true;
                TraceTrigger("%s has inflation of only %.2f%% instead of %.2f%%", "", 0.0,
                             static_cast<double>(v));
                return false;
            });
        case KW_leader:
            return new CValueTrigger(ParseInt, [](CKVCountry*, std::int32_t v) {
                // The number is held to the table's range before the lookup. A leader missing from
                // the table and one not available both fail, but with different traces.
                const CKVLeader* leader = v >= 0 && v < kLeaderTableSize ? FindLeaderInTable(v) : nullptr;
                if (leader == nullptr) {
                    TraceTrigger("Leader %d does not exist.", v);
                    return false;
                }
                if (leader->IsAvailable()) return true;
                TraceTrigger("Leader %d is not alive.", v);
                return false;
            });
        case KW_monarch:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                // Compares the whole identity, type and number. A country without a monarch fails.
                return c != nullptr && c->monarch != nullptr &&
                       c->monarch->GetIdentity() == CKVID{kIdTypeLeader, v};
            });
        case KW_flag: return new CFlagTrigger();
        case KW_cot:
            return new CValueTrigger(ParseInt, [](CKVCountry*, std::int32_t v) {
                if (HasCentreOfTrade(v)) return true;
                TraceTrigger("No CoT at %d.", v);
                return false;
            });
        case KW_tradingpost:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                bool owned = false;
                OwnedCity(c, v, &owned);
                // The province cannot be null here, as OwnedCity sets `owned` only for one it has
                // found.
                if (owned && GetProvince(v)->mapFacts.hasTradingPost) return true;
                if (owned) TraceTrigger("Province %d is owned by %s, but is not a trading post", v, "");
                return false;
            });
        case KW_provincepopulation: return new CProvinceCityTrigger(false);
        case KW_fortresslevel: return new CProvinceCityTrigger(true);
        case KW_relation: return new CRelationTrigger();
        case KW_discovered:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                const CProvince* p = GetProvince(v);
                if (c != nullptr && p != nullptr && p->IsKnownTo(c->GetIndex())) return true;
                TraceTrigger("%d is not discovered by %s.", v, "");
                return false;
            });
        case KW_neighbour:
            return new CValueTrigger(ParseTag, [](CKVCountry* c, std::int32_t v) {
                // The range check comes before `neighbours` is indexed, and a country is never its
                // own neighbour. The walk through the provinces is done only when the table shows
                // no border.
                if (c != nullptr && v > 0 && v < kCountryIndexCount && v != c->GetIndex() &&
                    GetCountryByIndex(v) != nullptr &&
                    (c->neighbours[v] != 0 || BordersCountry(c, v)))
                    return true;
                TraceTrigger("Neighbour trigger failed");
                return false;
            });
        case KW_countrysize:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                // Counts cities past the colony stage and not provinces: a country with five
                // provinces, two of them colonies, has a size of 3.
                if (c != nullptr && CountCities(c) >= v) return true;
                TraceTrigger("%s has fewer than %d provinces", "", v);
                return false;
            });
        case KW_access:
            return new CValueTrigger(ParseTag, [](CKVCountry* c, std::int32_t v) {
                // Reads the tested country's record toward the named one, not the other way round.
                const CKVDipRelation* record = v > 0 && GetCountryByIndex(v) != nullptr ? RelationRecord(c, v) : nullptr;
                if (record != nullptr && record->access != 0) return true;
                TraceTrigger("military access trigger failed");
                return false;
            });
        case KW_colony:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                bool owned = false;
                const CKVCity* city = OwnedCity(c, v, &owned);
                // An owned province without a city counts as a colony as well, unless it has a
                // trading post.
                if (owned && !GetProvince(v)->mapFacts.hasTradingPost && (city == nullptr || city->IsColony()))
                    return true;
                if (owned) TraceTrigger("Province %d is owned by %s, but is not a colony", v, "");
                return false;
            });
        case KW_colonialcity:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                bool owned = false;
                const CKVCity* city = OwnedCity(c, v, &owned);
                // The city is null both for a province that is not owned and for one without a
                // city. Only the second still needs a trace here.
                if (city != nullptr && city->IsColonialCity()) return true;
                if (owned) TraceTrigger("Province %d is owned by %s, but is not a colonial city", v, "");
                return false;
            });
        case KW_city:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                bool owned = false;
                const CKVCity* city = OwnedCity(c, v, &owned);
                if (city != nullptr && city->IsFullCity()) return true;
                if (owned) TraceTrigger("Province %d is owned by %s, but is not a city", v, "");
                return false;
            });
        case KW_owned: return new CProvinceTrigger(CProvinceTrigger::kOwned);
        case KW_control: return new CProvinceTrigger(CProvinceTrigger::kControl);
        // `core` is another spelling of `core_national`; claims and casus belli have keywords of
        // their own.
        case KW_core:
        case KW_core_national: return new CProvinceTrigger(CProvinceTrigger::kNational);
        case KW_core_claim: return new CProvinceTrigger(CProvinceTrigger::kClaim);
        case KW_core_casusbelli: return new CProvinceTrigger(CProvinceTrigger::kCasusBelli);
        case KW_domestic: return new CDomesticTrigger();
        case KW_provincereligion: return new CProvinceFaithTrigger(false);
        case KW_provinceculture:
        case KW_cityculture: return new CProvinceFaithTrigger(true);
        case KW_continent:
            return new CValueTrigger(ParseContinent, [](CKVCountry* c, std::int32_t v) {
                return CapitalLiesIn(c, v, &CProvince::GetContinent, "The capital of %s is not in continent %d.");
            });
        case KW_region:
            return new CValueTrigger(ParseRegion, [](CKVCountry* c, std::int32_t v) {
                return CapitalLiesIn(c, v, &CProvince::GetRegion, "The capital of %s is not in region %d.");
            });
        case KW_area:
            return new CValueTrigger(ParseArea, [](CKVCountry* c, std::int32_t v) {
                return CapitalLiesIn(c, v, &CProvince::GetArea, "The capital of %s is not in area %d.");
            });
        case KW_badboy:
            return new CFloatTrigger([](CKVCountry* c, float v) {
                if (c != nullptr && c->badboy >= v) return true;
                TraceTrigger("%s has a badboy lower than %d", "", static_cast<int>(v));
                return false;
            });
        case KW_isvassal:
            // As with `atwar`, a country without diplomacy fails both `yes` and `no`; `isoverlord`
            // works the same way.
            return new CValueTrigger(ParseFlag, [](CKVCountry* c, std::int32_t v) {
                return c != nullptr && c->GetDiplomacy() != nullptr &&
                       (c->GetDiplomacy()->isvassal != 0) == (v != 0);
            });
        case KW_isoverlord:
            return new CValueTrigger(ParseFlag, [](CKVCountry* c, std::int32_t v) {
                return c != nullptr && c->GetDiplomacy() != nullptr &&
                       (c->GetDiplomacy()->hasvassals != 0) == (v != 0);
            });
        case KW_capital:
            return new CValueTrigger(ParseInt, [](CKVCountry* c, std::int32_t v) {
                const CProvince* p = GetProvince(v);
                // The country must still own the province: a capital that another country has
                // taken over does not count.
                if (c != nullptr && p != nullptr && p->GetOwner() == c && c->capital == v) return true;
                TraceTrigger("Province %d is not the capital", v);
                return false;
            });
        case KW_alliance:
            return new CRelationFlagTrigger([](const CKVCountry&, const CKVDipRelation& r, std::int32_t) { return r.military != 0; },
                                            "%s and %s are not allied.");
        case KW_war:
            return new CRelationFlagTrigger([](const CKVCountry&, const CKVDipRelation& r, std::int32_t) { return r.atwar != 0; },
                                            "%s and %s are not at war.");
        case KW_dynastic:
            return new CRelationFlagTrigger([](const CKVCountry&, const CKVDipRelation& r, std::int32_t) { return r.dynastic != 0; },
                                            "%s and %s do not have a royal marriage.");
        case KW_vassal:
            // The order of the two countries matters, because only the first one's record toward
            // the second is read.
            return new CRelationFlagTrigger([](const CKVCountry&, const CKVDipRelation& r, std::int32_t) { return r.vassal != 0; },
                                            "%s is not a vassal of %s.");
        case KW_truce:
            // The answer comes from the first country's HasTruceWith and not from the record,
            // though the record has to exist for the rule to be asked.
            return new CRelationFlagTrigger(
                [](const CKVCountry& first, const CKVDipRelation&, std::int32_t second) {
                    return first.HasTruceWith(second);
                },
                "%s and %s have no truce.");
        case KW_controlchange: return new CChangeTrigger(false);
        case KW_ownerchange: return new CChangeTrigger(true);
        default:
            // Keywords that only have a meaning inside certain blocks, such as `number`, end here
            // too.
            return nullptr;
    }
}
