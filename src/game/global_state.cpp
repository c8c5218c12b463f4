// The global state's monthly pass, the imperial election, the loss helpers
// and the `globaldata` block.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/critical_error.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/random.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/rulers.h"
#include "game/date_block.h"
#include "game/discovery_prizes.h"
#include "game/diplomatic_lists.h"
#include "game/game_event_server.h"
#include "game/game_setup.h"
#include "game/white_peace_rule.h"
#include "game/global.h"
#include "game/saved_random.h"
#include "game/scenario_information.h"
#include "shell/client.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/religion.h"
#include "world/technology.h"

bool CKVGlobal::IsFantasy() const { return IsFantasyGame(); }
void CKVGlobal::SetFantasy(bool on) { SetFantasyGame(on); }

// The first two calls stand before the authority test, so every machine makes them. The election
// stands behind it because ElectEmperor draws from the game's generator and issues an event.
void CKVGlobal::RunMonthlyPass() {
    CountTechGroupMembers();
    RunWhitePeaceRule();
    if (!IsAuthority() || IsTutorialScenario()) return;
    if (GetCountryByIndex(GetEmperorIndex()) == nullptr && !IsFantasyGame()) ElectEmperor();
}

namespace {

// Cuts the fraction toward zero: 2.9 counts as 2 and -2.9 as -2.
std::int32_t DefineInt(std::int32_t key) { return static_cast<std::int32_t>(std::trunc(GetDefine(key))); }

bool IsCandidate(CKVCountry& country) {
    // A religion without a record only rules out the papal route; an elector still qualifies. Any
    // other missing link (monarch, capital, geography, continent) answers no, so the caller needs
    // to check only that the country itself exists.
    const ReligionRecord* religion = GetReligionRecord(country.GetReligion());
    const bool papal = religion != nullptr && religion->papacy;
    if (!papal && country.IsElector() <= 0) return false;
    const CKVMonarch* monarch = country.monarch;
    if (monarch == nullptr || monarch->emperor == 0) return false;
    const CProvince* capital = country.GetCapitalProvince();
    const CKVGeographyDB* geography = GetGeographyDB();
    const ContinentRecord* continent =
        capital != nullptr && geography != nullptr ? geography->GetContinent(capital->GetContinent()) : nullptr;
    return continent != nullptr && continent->hre_election;
}

}  // namespace

bool IsEmperorCandidate(CKVCountry& country) { return IsCandidate(country); }

// Adds up what each elector in play gives the candidate, then the fixed bonuses. It does not test
// whether the candidate may stand; ElectEmperor does that first. The result can be negative when
// relations are bad enough.
std::int32_t CountEmperorVotes(std::int32_t candidate) {
    CKVCountry* country = GetCountryByIndex(candidate);
    const CKVCountryDB* db = GetCountryDB();
    if (country == nullptr || db == nullptr) return 0;
    const std::int32_t electorBonus = DefineInt(DEF_HRE_ELECT_ELECTOR_BONUS);
    std::int32_t votes = 0;
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
        CKVCountry* elector = GetCountryByIndex(index);
        if (elector == nullptr) continue;
        const std::int32_t weight = elector->IsElector();
        if (weight <= 0) continue;
        // Without diplomacy records the candidate counts as having relation 0 with the elector,
        // who then still gives weight times the bonus.
        float relation = 0.0f;
        if (CKVDiplomacy* diplomacy = country->GetDiplomacy())
            relation = diplomacy->relationrecords[index].GetValue();
        relation = std::clamp(relation, -kMaxRelation, kMaxRelation);
        // The relation loses its fraction before weighting. With weight 2, relation 12.7 and bonus
        // 10 this adds 2 * (12 + 10) = 44. A candidate who is an elector also votes for itself and
        // gets twice the bonus on top, 20 here, not multiplied by the weight.
        votes += weight * (static_cast<std::int32_t>(relation) + electorBonus);
        if (index == candidate) votes += 2 * electorBonus;
    }
    const std::int32_t special = DefineInt(DEF_HRE_ELECT_SPECIAL_BONUS);
    // The list is walked to its end, so a country entered twice gets the special bonus twice.
    for (std::int32_t i = 0; i < db->electionBonus.GetCount(); ++i)
        if (db->electionBonus.GetAt(i) == candidate) votes += special;
    return votes;
}

std::int32_t ElectEmperor() {
    const CKVCountryDB* db = GetCountryDB();
    if (db == nullptr) return 0;
    // The default emperor holds the place without being counted or tested as a candidate. As best
    // starts at 0, a challenger needs at least one vote to displace it, and the strict comparison
    // below leaves a tie with the lower index.
    std::int32_t winner = db->defaultEmperor;
    std::int32_t best = 0;
    const std::int32_t randomBonus = DefineInt(DEF_HRE_ELECT_RANDOM_BONUS);
    for (std::int32_t index = 0; index < db->GetCount() && index < kCountryIndexCount; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || !IsCandidate(*country)) continue;
        const std::int32_t votes = RandomBelow(randomBonus) + CountEmperorVotes(index);
        if (votes > best) {
            best = votes;
            winner = index;
        }
    }
    // The default emperor may not be in play. If nobody displaced it, no event is issued and the
    // emperor index stays as it was, so the next monthly pass tries again.
    if (GetCountryByIndex(winner) == nullptr) return 0;
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_NEW_EMPEROR_, CKVID{kIdTypeCountry, winner}));
    return winner;
}

// For {3, 5, 4} and a loss of 6 the first entry goes to 0 and leaves 3, the second drops to 2, and
// the third is untouched; the answer is 0. A loss of 15 empties all three and returns 3. The
// entries are expected not to be negative.
float DistributeLossInOrder(float* values, std::int32_t n, float amount) {
    for (std::int32_t i = 0; i < n && amount > 0.0f; ++i) {
        if (values[i] > amount) {
            values[i] -= amount;
            amount = 0.0f;
        } else {
            amount -= values[i];
            values[i] = 0.0f;
        }
    }
    return amount;
}

// For {2, 10, 10} and a loss of 12 the first share is 4: the entries become 0, 6, 6 and 2 of the
// loss is left. The second share is 2 / 2 = 1, which ends at {0, 5, 5}. The condition zero < n
// also keeps the division from meeting a zero divisor, an empty array included.
float DistributeLossEvenly(float* values, std::int32_t n, float amount) {
    std::int32_t zero = 0;
    while (amount > 0.0f && zero < n) {
        const float share = amount / static_cast<float>(n - zero);
        // Counted afresh in each round: an entry already at 0 is never above the positive share,
        // so it lands in the else branch again, costs nothing and is counted once more.
        zero = 0;
        for (std::int32_t i = 0; i < n; ++i) {
            if (values[i] > share) {
                values[i] -= share;
                amount -= share;
            } else {
                amount -= values[i];
                values[i] = 0.0f;
                ++zero;
            }
        }
    }
    return amount;
}

namespace {

// A religion that may have a defender of the faith written or read: in
// play and the head of its subgroup.
bool HeadsItsSubgroup(std::int32_t religion) {
    const ReligionRecord* record = GetReligionRecord(religion);
    return record != nullptr && record->subgroupHead && IsReligionEnabled(religion);
}

// { TAG = "religion" ... }: each defender of the faith with its religion.
int ReadDefenders(ParseContext* context) {
    // Answering 1 goes on to the next entry, so one bad line does not end the block. An unknown
    // tag is reported; a religion that is unknown or does not head a subgroup in play is passed
    // over silently.
    return ReadBlockTriples(context, [&]() {
        const std::int32_t index = CountryIndexFromTag(context->key.text);
        if (index <= 0 || index >= kCountryIndexCount) {
            CriticalError("error");
            return 1;
        }
        const std::int32_t religion = GetReligionIndex(context->value.text);
        if (religion >= 0 && HeadsItsSubgroup(religion)) SetReligionDefender(religion, index);
        return 1;
    });
}

CLSList* WriteDefenders() {
    auto* list = new CLSList();
    for (std::int32_t religion = 0; religion < GetReligionCount(); ++religion) {
        // The same test as in ReadDefenders, so that nothing is written which the reader would
        // drop. A religion whose defender is no country in play gets no entry.
        if (!HeadsItsSubgroup(religion)) continue;
        const std::int32_t defender = GetReligionDefender(religion);
        const char* tag = GetCountryByIndex(defender) != nullptr ? CountryTagFromIndex(defender) : nullptr;
        if (tag != nullptr) list->Append(new CLSymbol(tag, new CLString(GetReligionRecord(religion)->name.c_str())));
    }
    return list;
}

}  // namespace

namespace {

// 0 means that no usable state was read. CKVGlobal::Read only stores the value here; it does not
// touch the generator itself.
std::uint64_t g_savedRandom = 0;

// { state = "hex" }: the game generator's state, 1 to 16 hex digits and
// not 0 (a state the generator never leaves); anything else is reported
// and leaves the generator to the game's seed.
int ReadRandomBlock(ParseContext* context, std::uint64_t& state) {
    return ReadBlockTriples(context, [&]() -> int {
        if (context->key.type != KW_state) {
            ReportParseError(context, "Random : Unexpected field");
            return -2;
        }
        const char* text = context->value.text;
        const std::size_t length = std::strlen(text);
        std::uint64_t value = 0;
        // Sixteen digits of 4 bits each fill the 64-bit value exactly, so a longer text would push
        // its first digits out. Each digit shifts the value up by 4 bits: "1f" gives 1, then 16 +
        // 15 = 31.
        bool good = context->value.type == kTokenString && length > 0 && length <= 16;
        for (std::size_t i = 0; good && i < length; ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            good = digit >= 0;
            value = (value << 4) | static_cast<std::uint64_t>(digit < 0 ? 0 : digit);
        }
        // Answers 1 and leaves state untouched, so a bad number does not stop the load; an unknown
        // key in this block does.
        if (!good || value == 0) {
            ReportParseError(context, "Random : Illegal state");
            return 1;
        }
        state = value;
        return 1;
    });
}

}  // namespace

std::uint64_t GetSavedGameRandom() { return g_savedRandom; }
void SetSavedGameRandom(std::uint64_t state) { g_savedRandom = state; }

int CKVGlobal::Read(ParseContext* context) {
    // Both are cleared first, because a block without a desc or random entry would otherwise keep
    // the values of an earlier load.
    SetFantasyGame(false);
    g_savedRandom = 0;
    const int answer = ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& value = context->value;
        const std::int32_t key = context->key.type;
        const bool block = value.type == kTokenOpenBrace;
        switch (key) {
            case KW_startdate:
            case KW_enddate:
                // Here and in the cases below, a missing brace is reported and reading goes on,
                // while a failure inside an opened block ends the whole read with -2.
                if (!block) {
                    ReportParseError(context, "No Left Curly");
                    return 1;
                }
                if (ReadDate(context, key == KW_startdate ? startDate : endDate) != 0) return -2;
                if (key == KW_startdate) SetCurrentDate(startDate);
                return 1;
            case KW_name:
                if (value.type == kTokenString) name = value.text;
                return 1;
            case KW_desc:
                // Any other description, such as the version text WriteScript puts here, leaves
                // the switch off.
                if (strcasecmp(value.text, "fantasy") == 0) SetFantasyGame(true);
                return 1;
            case KW_emperor: {
                const std::int32_t index = CountryIndexFromTag(value.text);
                // An unknown tag is stored as 0, the same as having no emperor.
                SetEmperorIndex(index > 0 ? index : 0);
                return 1;
            }
            case KW_alliance:
            case KW_war: {
                if (!block) {
                    ReportParseError(context, "No Left Curly");
                    return 1;
                }
                int result = 0;
                // Made without an identity: the block's is taken, or a new
                // one when it has none (a save's reading hands out no id,
                // so the loaded game's ids go on as the saving game's).
                if (key == KW_alliance) {
                    auto* alliance = new CKVAlliance(0);
                    result = alliance->Read(context);
                    GetAllianceList().AddTail(alliance);
                } else {
                    auto* war = new CKVWar(kNullID);
                    result = war->Read(context);
                    GetWarList().AddTail(war);
                }
                // The new object is already in its list at this point, even when its Read failed,
                // so the list holds it either way.
                return result == 0 ? 1 : -2;
            }
            case KW_discoveries:
            case KW_establishments: {
                if (!block) {
                    ReportParseError(context, "No Left Curly");
                    return 1;
                }
                const int r = key == KW_discoveries ? CKVDiscoveries().Read(context) : CKVEstablishments().Read(context);
                return r == 0 ? 1 : -2;
            }
            case KW_defender:
                if (!block) {
                    ReportParseError(context, "no left curly");
                    return 1;
                }
                return ReadDefenders(context) == 0 ? 1 : -2;
            case KW_random:
                if (!block) {
                    ReportParseError(context, "No Left Curly");
                    return 1;
                }
                return ReadRandomBlock(context, g_savedRandom) == 0 ? 1 : -2;
            case KW_flags: {
                if (!block) {
                    ReportParseError(context, "Global flags - No left curly brace");
                    return 1;
                }
                CList<std::int32_t> raised;
                const int r = ReadEventIdList(context, raised);
                // Runs before the result is looked at, so the flags read ahead of a bad value are
                // still raised although the load then fails.
                raised.ForEach([](std::int32_t flag) { AddListedId(GetLocalClient(), flag); });
                return r == 0 ? 1 : -2;
            }
            default:
                ReportParseError(context, "Globals : Unexpected field");
                return -2;
        }
    });
    return answer == 0 ? 0 : -2;
}

CLSList* CKVGlobal::WriteScript() {
    auto* list = new CLSList();
    // Writes the clock's date and not the startDate member, since Read sets the clock from this
    // entry and the loaded game must resume today.
    list->Append(new CLSymbol(WriteDate(GetCurrentDate()), KW_startdate));
    list->Append(new CLSymbol(WriteDate(endDate), KW_enddate));
    list->Append(new CLSymbol(new CLString(name.c_str()), KW_name));
    // Must stay ahead of the defender entry: Read sets the fantasy switch from it, and that switch
    // affects which religions are in play when ReadDefenders tests them.
    list->Append(new CLSymbol(new CLString(IsFantasyGame() ? "fantasy" : GetVersionText()), KW_desc));
    list->Append(new CLSymbol(new CLID(CKVID{kIdTypeCountry, GetEmperorIndex()}), KW_emperor));
    list->Append(new CLSymbol(CKVDiscoveries().WriteScript(), KW_discoveries));
    list->Append(new CLSymbol(CKVEstablishments().WriteScript(), KW_establishments));
    // Each alliance and each war becomes an entry of its own under a repeated key, matching Read,
    // which adds one object for every such key.
    GetAllianceList().ForEach([&](CKVAlliance* alliance) { list->Append(new CLSymbol(alliance->WriteScript(), KW_alliance)); });
    GetWarList().ForEach([&](CKVWar* war) { list->Append(new CLSymbol(war->WriteScript(), KW_war)); });
    if (const CKVClient* client = GetLocalClient(); client != nullptr && !client->GetEventFlags().IsEmpty())
        list->Append(new CLSymbol(WriteEventIdList(client->GetEventFlags()), KW_flags));
    list->Append(new CLSymbol(WriteDefenders(), KW_defender));
    // Sixteen digits and the terminating zero. The state is padded, so 255 becomes
    // "00000000000000ff", which fits the length ReadRandomBlock accepts. It is the generator's
    // present state, not the one kept from the last load.
    char state[17];
    std::snprintf(state, sizeof state, "%016llx", static_cast<unsigned long long>(GameRandom().GetState()));
    auto* random = new CLSList();
    random->Append(new CLSymbol(new CLString(state), KW_state));
    list->Append(new CLSymbol(random, KW_random));
    return list;
}
