/*
 * Parses creation records from script blocks and answers whether a country may come into being
 * today, either out of rebel provinces or by release from its present owner. Read fills a record
 * key by key, reporting bad values and carrying on, so one mistake does not cost the rest of the
 * block. The two questions about a country, CanRiseFromRebels and CanBeReleased, first test their
 * own switch and the shared IsOpenTo, then look for a single fitting province in the minimum list.
 * The extra list and the capital play no part in these answers.
 */
#include "country/country_creation.h"

#include "core/mod_file.h"
#include "core/script_reader.h"
#include "country/country.h"
#include "game/date_block.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/religion.h"
#include "world/technology.h"

namespace {

// The rebels' index; 0 while the database has none.
bool HeldByRebels(const CProvince& province) {
    // The test above zero matters when there are no rebels: their index is then 0, and a
    // controller with index 0 would otherwise match.
    const CKVCountry* controller = province.GetController();
    return controller != nullptr && controller->GetIndex() == GetRebelsCountryIndex() &&
           GetRebelsCountryIndex() > 0;
}

// A country of the list that is in play equals the index.
bool NamesInPlay(const CKVCountryList& list, std::int32_t index) {
    // An entry whose country is not in play does not count, even if it equals the index.
    for (std::int32_t i = 0; i < list.GetCount(); ++i) {
        const std::int32_t entry = list.GetAt(i);
        if (entry == index && GetCountryByIndex(entry) != nullptr) return true;
    }
    return false;
}

// A list of province ids; ids outside the provinces are skipped.
void ReadProvinceList(ParseContext* context, CList<std::int32_t>& list, const char* key) {
    // The whole list is read before it is filtered, so a bad id costs only itself and the reader
    // still ends up behind the block. Ids are appended without a test for duplicates.
    CList<int> ids;
    ReadIntList(ids, context);
    ids.ForEach([&](int id) {
        if (id < kFirstProvinceId || id > kLastProvinceId) {
            MOD_LOG("revolt.txt: province %d of \"%s\" is no province and is skipped\n", id, key);
            return;
        }
        list.AddTail(id);
    });
}

// Anything other than the keyword yes counts as no, misspellings included.
bool IsYes(const ScriptToken& value) { return value.type == KW_yes; }

}  // namespace

void ReadCountryTagList(ParseContext* context, CKVCountryList& list) {
    CLexer& lexer = *context->lexer;
    for (;;) {
        // The closing brace is only peeked at in the loop, so the single NextToken after it
        // consumes the brace for an empty list as well as a filled one.
        const ScriptToken& next = lexer.PeekToken();
        if (next.type == kTokenCloseBrace || next.type == kTokenEndOfFile) break;
        lexer.NextToken();
        const std::int32_t index = CountryIndexFromTag(lexer.Current().text);
        if (index > 0) list.Add(index);
    }
    lexer.NextToken();
}

void CKVCountryCreationInfo::Reset() {
    date = GameDate{};
    expirydate.Set(29, 11, 9999);
    minimum.RemoveAll();
    extra.RemoveAll();
    no.Clear();
    yes.Clear();
    capital = 0;
    group = 0;
}

// Only the fields set at the top return to defaults. The lists, dates, capital and group keep
// their contents, so call Reset first when a record is used again. A repeated key appends to the
// lists, while for single values the last one wins.
int CKVCountryCreationInfo::Read(ParseContext* context) {
    religion = -1;
    culture = -1;
    ai = "default_ai.txt";
    revolt = 1;
    vassal = 1;
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        const bool block = value.type == kTokenOpenBrace;
        switch (context->key.type) {
            case KW_religion: {
                const std::int32_t index = GetReligionIndex(value.text);
                if (index < 0) {
                    ReportParseError(context, "Illegal religion");
                    // A bad religion does not leave -1 but takes the last religion of the table.
                    religion = GetReligionCount() - 1;
                } else {
                    religion = index;
                }
                return 1;
            }
            case KW_date:
            case KW_expirydate: {
                GameDate& target = context->key.type == KW_date ? date : expirydate;
                if (!block) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                const int result = ReadDate(context, target);
                // A date cut by the end of the file ends the record too.
                return result == -1 ? -1 : 1;
            }
            case KW_yes:
            case KW_no: {
                // Both forms are accepted: a block of tags or one bare tag. A tag that the lexer
                // takes for a keyword is allowed too, and is looked up by its text.
                CKVCountryList& list = context->key.type == KW_yes ? yes : no;
                if (block) {
                    ReadCountryTagList(context, list);
                } else if (value.type == kTokenString ||
                           (value.type >= kTokenFirstKeyword && value.type <= kTokenLastKeyword)) {
                    const std::int32_t index = CountryIndexFromTag(value.text);
                    if (index > 0) list.Add(index);
                } else {
                    ReportParseError(context, context->key.type == KW_yes ? "Unknown rhs while parsing \"yes\""
                                                                          : "Unknown rhs while parsing \"no\"");
                }
                return 1;
            }
            case KW_capital: {
                const std::int32_t id = ScriptTextToInt(value.text);
                if (block) {
                    // The block has to be skipped whole, or its contents would be read as further
                    // keys of the record.
                    SkipBlock(context);
                } else if (id < kFirstProvinceId || id > kLastProvinceId) {
                    MOD_LOG("revolt.txt: capital %d is no province and is skipped\n", id);
                } else {
                    capital = id;
                }
                return 1;
            }
            case KW_group: {
                const std::int32_t index = GetTechGroupIndex(value.text);
                if (index < 0) {
                    ReportParseError(context, "Illegal techgroup");
                    group = 0;
                } else {
                    group = index;
                }
                return 1;
            }
            case KW_vassal:
                vassal = IsYes(value) ? 1 : 0;
                return 1;
            case KW_revolt:
                revolt = IsYes(value) ? 1 : 0;
                return 1;
            case KW_ai:
                if (block) {
                    SkipBlock(context);
                    return 1;
                }
                ai.assign(value.text);
                // Longer names are cut to kCreationAiFileLength characters without a report.
                if (ai.size() > kCreationAiFileLength) ai.resize(kCreationAiFileLength);
                return 1;
            case KW_minimum:
            case KW_extra: {
                const bool isMinimum = context->key.type == KW_minimum;
                if (!block) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                ReadProvinceList(context, isMinimum ? minimum : extra, isMinimum ? "minimum" : "extra");
                return 1;
            }
            case KW_culture: {
                const std::int32_t index = GetCultureIndex(value.text);
                // Index 0 is refused along with unknown names; the record then gets the culture
                // called "none" instead of staying at -1.
                if (index <= 0 || index >= GetCultureCount()) {
                    ReportParseError(context, "Illegal culture");
                    culture = GetCultureIndex("none");
                } else {
                    culture = index;
                }
                return 1;
            }
            default:
                ReportParseError(context, "Unknown statement.");
                if (block) SkipBlock(context);
                return 1;
        }
    });
    return answer == -1 ? -1 : 0;
}

// Both ends of the window belong to it: a record expiring today is still open today. The no list
// is asked first and so beats the yes list. A yes list that names only countries out of play is
// not empty, and so closes the record to everyone.
bool CKVCountryCreationInfo::IsOpenTo(const CKVCountry& country) const {
    const GameDate today = GetCurrentDate();
    if (!IsDateOnOrBefore(date, today)) return false;
    if (IsDateBefore(expirydate, today)) return false;
    const std::int32_t index = country.GetIndex();
    if (NamesInPlay(no, index)) return false;
    return yes.GetCount() == 0 || NamesInPlay(yes, index);
}

// One fitting province is enough; the rest of the minimum list may be in any hands. The country
// passed in matters only for the yes and no lists, as the province's owner is not compared.
bool CKVCountryCreationInfo::CanRiseFromRebels(const CKVCountry& country) const {
    if (revolt == 0 || !IsOpenTo(country)) return false;
    for (auto it = minimum.Begin(); it.IsValid(); it.Advance()) {
        const CProvince* province = GetProvince(it.Get());
        if (province != nullptr && HeldByRebels(*province) && !province->mapFacts.hasTradingPost) return true;
    }
    return false;
}

// As with rebels, the first fitting province decides.
bool CKVCountryCreationInfo::CanBeReleased(const CKVCountry& country) const {
    if (vassal == 0 || !IsOpenTo(country)) return false;
    for (auto it = minimum.Begin(); it.IsValid(); it.Advance()) {
        const CProvince* province = GetProvince(it.Get());
        if (province == nullptr || province->GetCity() == nullptr) continue;
        if (province->GetOwner() != &country) continue;
        // A province occupied by a third country cannot carry a release; only the owner's own
        // control or that of the rebels will do.
        if (province->GetController() != &country && !HeldByRebels(*province)) continue;
        if (!province->GetCity()->IsFullCity()) return true;
    }
    return false;
}
