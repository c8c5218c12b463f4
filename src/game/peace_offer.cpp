/*
 * Prices a peace offer in war score, lists the provinces one party may demand, writes and reads
 * the offer as script, and searches the pending offers of a war. An offer's provinces and their
 * new owners sit in two parallel arrays, of which only the first provincecount entries count.
 * ComputeWarScoreCost stores its result in cost, which IsDecisive and IsWhitePeace read as it
 * stands, so it has to run again after the terms change and before either is asked. The HasPending
 * functions and the demand list walk the global offer list, so an offer blocks others only while
 * it is in there.
 */
#include "game/peace_offer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/defines.h"
#include "core/game_date.h"
#include "core/script_reader.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/war_exits.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

std::int32_t Cost(int entry) { return static_cast<std::int32_t>(GetDefine(entry)); }

// The whole years from the date to today.
std::int32_t YearsSince(const GameDate& date) {
    // DateDifference overwrites its second argument with the result, so today's date goes in as a
    // copy and comes out as the span.
    GameDate span = GetCurrentDate();
    DateDifference(date, span);
    return span.year;
}

// What one ceded province costs.
std::int32_t ProvinceCost(const CProvince& province) {
    const std::int32_t v = province.GetPeaceValue();
    const CKVCountry* owner = province.GetOwner();
    // With a peace value of 5, a province its owner still controls costs 20. Once occupied it
    // costs 10, and after four years of occupation 8, if it lies outside the capital's land area.
    if (province.GetController() == owner) return 4 * v;
    std::int32_t c = 2 * v;
    const std::int32_t years = YearsSince(province.control);
    const CProvince* capital = owner != nullptr ? owner->GetCapitalProvince() : nullptr;
    const auto* capitalArea = capital != nullptr ? capital->GetLandArea() : nullptr;
    // Without an owner or a capital, capitalArea is null, so a province that has a land area still
    // gets the reduction.
    if (years >= 1 && province.GetLandArea() != capitalArea) {
        // Five percent comes off per full year, down to half price from the tenth year on: 4 years
        // give 0.8, 15 years give 0.5.
        const float f = std::clamp(1.0f - 0.05f * static_cast<float>(years), 0.5f, 1.0f);
        // The added 0.5 rounds to the nearest whole number, where the bare cast would cut the
        // fraction off.
        c = static_cast<std::int32_t>(f * static_cast<float>(c) + 0.5f);
    }
    return c;
}

bool OfferNames(const CKVPeaceOffer& offer, std::int32_t id) { return offer.NamesProvince(id); }

bool PeaceOfferContains(const std::vector<std::int32_t>& list, std::int32_t x) {
    return std::find(list.begin(), list.end(), x) != list.end();
}

template <typename Test>
bool AnyOffer(const CKVID& war, Test&& test) {
    for (auto* node = GetPeaceOfferList().GetHead(); node != nullptr; node = node->next)
        if (node->item->war == war && test(*node->item)) return true;
    return false;
}

// A yes/no flag: set on yes, left on no, reported otherwise.
void ReadFlag(ParseContext* context, std::uint8_t& flag) {
    // After an illegal word the flag keeps the value it had and reading goes on.
    const ScriptToken& v = context->value;
    if (v.type == KW_yes)
        flag = 1;
    else if (v.type != KW_no)
        ReportParseError(context, "Illegal argument");
}

// The entries of a list block whose "{" was just read, commas skipped:
// 0 after its "}", -2 at a bad entry or beyond the most entries, -2 at the
// end of the file. `entry` answers the value for a token, or -1 when bad.
template <typename Entry>
int ReadPeaceList(ParseContext* context, std::array<std::int32_t, kMaxPeaceProvinces>& out, std::int32_t& count,
                  const char* badEntry, Entry&& entry) {
    // Starting from zero makes a repeated list replace the earlier one. Old entries beyond the new
    // count stay in the array, so readers must stop at the count.
    count = 0;
    for (;;) {
        if (!context->lexer->NextToken()) return -2;
        const ScriptToken& token = context->lexer->Current();
        if (token.type == kTokenCloseBrace) return 0;
        if (token.type == kTokenEndOfFile) return -2;
        if (token.type == kTokenComma) continue;
        // Only negative results mean failure, because 0 is a valid entry in the new owners list.
        const std::int32_t value = entry(token);
        if (value < 0) {
            // The loop takes tokens straight from the lexer, so the bad one is copied into the
            // context before the error is reported.
            context->value.CopyFrom(token);
            ReportParseError(context, badEntry);
            return -2;
        }
        // Checking before the store keeps the index inside the array: entry 2020 still fits, entry
        // 2021 fails.
        if (count >= kMaxPeaceProvinces) {
            context->value.CopyFrom(token);
            ReportParseError(context, "Too many provinces");
            return -2;
        }
        out[static_cast<std::size_t>(count++)] = value;
    }
}

CLIdentifier* Tag(std::int32_t index) { return new CLIdentifier(CountryTagFromIndex(index)); }

}  // namespace

std::int32_t GetProvincePeaceCost(const CProvince& province) { return ProvinceCost(province); }

CKVPeaceOffer::CKVPeaceOffer(const CKVID& id) {
    if (!(id == kNullID)) CKVDynamicObject::SetID(id);
}

CKVPeaceOffer::~CKVPeaceOffer() { CKVDynamicObject::Unregister(); }

bool CKVPeaceOffer::NamesProvince(std::int32_t id) const {
    // provincecount is a public field, so it is clamped here before it bounds a walk over the
    // fixed array.
    const std::int32_t count = std::clamp(provincecount, 0, kMaxPeaceProvinces);
    return std::find(provinces.begin(), provinces.begin() + count, id) != provinces.begin() + count;
}

void CKVPeaceOffer::ComputeWarScoreCost() {
    cost = 0;
    const std::int32_t count = std::clamp(provincecount, 0, kMaxPeaceProvinces);
    // An id with no province behind it adds nothing.
    for (std::int32_t i = 0; i < count; ++i)
        if (const CProvince* p = GetProvince(provinces[static_cast<std::size_t>(i)])) cost += ProvinceCost(*p);
    const std::int32_t share = PeaceTreasuryShare();
    // Cash from 1 up to one share costs a full point, even where rounding would give 0. With a
    // share of 25, 5 ducats cost 1 and 40 ducats cost 2 (1.6 rounded).
    if (cash >= 1.0f && cash < static_cast<float>(share))
        cost += 1;
    else
        cost += static_cast<std::int32_t>(cash / static_cast<float>(share) + 0.5f);
    if (religion != 0) cost += Cost(DEF_PEACE_RELIGION_COST);
    if (access != 0) cost += Cost(DEF_PEACE_ACCESS_COST);
    if (vassal != 0) cost += Cost(DEF_PEACE_VASSAL_COST);
}

bool CKVPeaceOffer::IsDecisive() const {
    // Annexation and forced conversion are turned down whatever the score says.
    if (annexation != 0 || religion != 0) return false;
    // The cost counts against a demand and in favour of an offer that gives: with value 80 a
    // demand passes at cost 30 and fails at 31, while a giving offer with value 20 passes from
    // cost 30.
    return demanding != 0 ? value - cost >= 50 : value + cost >= 50;
}

std::vector<std::int32_t> CKVPeaceOffer::BuildDemandableProvinceList(const PeaceParty& p,
                                                                     const PeaceParty& q) const {
    std::vector<std::int32_t> list;
    const CKVCountry* qc = GetCountryByIndex(q.country);
    const CKVCountry* pc = GetCountryByIndex(p.country);
    if (qc == nullptr) return list;
    // Without a country database the index is -1, which does not match the 0 used below for a
    // province with no controller.
    const std::int32_t rebels = GetCountryDB() != nullptr ? GetCountryDB()->rebelsCountry : -1;
    for (auto* node = qc->ownedprovinces.GetHead(); node != nullptr; node = node->next) {
        const std::int32_t x = node->item;
        const CProvince* province = GetProvince(x);
        if (province == nullptr) continue;
        if (province->HasCity() && province->GetCity()->IsCapital()) continue;
        const CKVCountry* controller = province->GetController();
        const std::int32_t k = controller != nullptr ? controller->GetIndex() : 0;
        // A party making a separate peace can count only on what its own country controls;
        // otherwise control by a fellow member of its side is enough.
        const bool held = p.separate != 0 ? k == p.country : (p.side != nullptr && p.side->HasMember(k));
        bool claimed = false;
        // A claim counts only under these three controllers. A claimed province held by some other
        // country gets in only through the held test.
        if (pc != nullptr && (k == q.country || k == rebels || k == p.country))
            claimed = pc->nationalprovinces.Contains(x) || pc->claimedprovinces.Contains(x) ||
                      pc->casusbelliprovinces.Contains(x);
        if (!held && !claimed) continue;
        // This offer is checked by itself because it need not be in the global list yet.
        if (NamesProvince(x)) continue;
        bool pending = false;
        // Offers of other wars count too, unlike in the HasPending functions, so one province is
        // not promised twice.
        for (auto* o = GetPeaceOfferList().GetHead(); o != nullptr && !pending; o = o->next)
            pending = OfferNames(*o->item, x);
        if (!pending) list.push_back(x);
    }
    return list;
}

// cost, vassal, access and the three answer counters are not written, and Read has no keys for
// them. A new field needs both a line here and a case there.
CLSList* CKVPeaceOffer::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(NewCLID(war), KW_war));
    list->Append(new CLSymbol(Tag(from), KW_from));
    list->Append(new CLSymbol(Tag(to), KW_to));
    list->Append(new CLSymbol(new CLFloat(cash), KW_cash));
    const std::int32_t count = std::clamp(provincecount, 0, kMaxPeaceProvinces);
    if (count > 0) {
        auto* ids = new CLSList();
        auto* owners = new CLSList();
        for (std::int32_t i = 0; i < count; ++i) {
            ids->Append(new CLInteger(provinces[static_cast<std::size_t>(i)]));
            // Owner 0 goes out as the tag of index 0, which Read turns back into 0.
            owners->Append(Tag(newowners[static_cast<std::size_t>(i)]));
        }
        list->Append(new CLSymbol(ids, KW_provinces));
        list->Append(new CLSymbol(owners, KW_newowners));
        list->Append(new CLSymbol(new CLInteger(numberofcolonies), KW_numberofcolonies));
    }
    list->Append(new CLSymbol(new CLInteger(value), KW_value));
    const std::pair<std::uint8_t, std::int32_t> flags[] = {
        {demanding, KW_demanding}, {seperatefrom, KW_seperatefrom}, {seperateto, KW_seperateto},
        {isbetter, KW_isbetter},   {annexation, KW_annexation},     {religion, KW_religion}};
    for (const auto& [flag, key] : flags) list->Append(new CLSymbol(new CLBool(flag != 0), key));
    return list;
}

int CKVPeaceOffer::Read(ParseContext* context) {
    // Stays -1 until a new owners list is read, so provinces without such a list fail the check at
    // the end.
    std::int32_t ownerCount = -1;
    const int result = ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& v = context->value;
        switch (context->key.type) {
            case KW_war: {
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                const int r = ReadIDBlock(context, war);
                return r < 0 ? r : 1;
            }
            case KW_from:
                // A tag that is not found gives a negative index, which is stored as 0.
                from = std::max(CountryIndexFromTag(v.text), 0);
                return 1;
            case KW_to:
                to = std::max(CountryIndexFromTag(v.text), 0);
                return 1;
            case KW_value:
                value = ScriptTextToInt(v.text);
                return 1;
            case KW_numberofcolonies:
                numberofcolonies = ScriptTextToInt(v.text);
                return 1;
            case KW_cash:
                cash = std::strtof(v.text, nullptr);
                // strtof also accepts "inf" and "nan", and converting those to an integer in
                // ComputeWarScoreCost would be undefined.
                if (!std::isfinite(cash)) cash = 0.0f;
                return 1;
            case KW_provinces:
            case KW_newowners: {
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                if (context->key.type == KW_provinces) {
                    const int r = ReadPeaceList(context, provinces, provincecount, "Illegal province id",
                                                [](const ScriptToken& t) -> std::int32_t {
                                                    const std::int32_t id = ScriptTextToInt(t.text);
                                                    return id >= 1 && id <= kLastPeaceProvinceId ? id : -1;
                                                });
                    // The list reader's 0 means its own closing brace; the handler answers 1 for a
                    // field it has taken.
                    return r == 0 ? 1 : r;
                }
                const int r = ReadPeaceList(context, newowners, ownerCount, "Illegal tag",
                                            [](const ScriptToken& t) -> std::int32_t {
                                                // The placeholder stands for the receiving party.
                                                if (std::strcmp(t.text, CountryTagFromIndex(0)) == 0) return 0;
                                                const std::int32_t index = CountryIndexFromTag(t.text);
                                                // Index 0 is refused here because the placeholder,
                                                // its one legal spelling, was accepted above.
                                                return index > 0 ? index : -1;
                                            });
                return r == 0 ? 1 : r;
            }
            case KW_demanding: ReadFlag(context, demanding); return 1;
            case KW_seperatefrom: ReadFlag(context, seperatefrom); return 1;
            case KW_seperateto: ReadFlag(context, seperateto); return 1;
            case KW_isbetter: ReadFlag(context, isbetter); return 1;
            case KW_annexation: ReadFlag(context, annexation); return 1;
            case KW_religion: ReadFlag(context, religion); return 1;
            default:
                ReportParseError(context, "Peace : Unexpected field");
                return -2;
        }
    });
    // The comparison waits for the end of the block, so the two lists may come in either order.
    // Surplus owners pass: three provinces with two owners fail, with four they do not.
    if (result == 0 && provincecount > 0 && ownerCount < provincecount) {
        ReportParseError(context, "Fewer new owners than provinces");
        return -2;
    }
    return result == -1 ? -2 : result;
}

CKVPeaceOffer* ResolvePeaceOffer(const CKVID& id) {
    if (id == kNullID) return nullptr;
    return dynamic_cast<CKVPeaceOffer*>(ResolveDynamicObject(id));
}

void RemovePeaceOffer(CKVPeaceOffer* offer) {
    if (offer == nullptr) return;
    // The list must let go of the offer before it is deleted, or later walks would follow a
    // dangling pointer. The caller's pointer is dead afterwards.
    GetPeaceOfferList().Remove(offer);
    delete offer;
}

// ComputeWarScoreCost divides by this, so it must not be 0.
std::int32_t PeaceTreasuryShare() { return std::max(Cost(DEF_PEACE_TREASURY), 1); }

std::int32_t GetPeaceMaxCash(const PeaceParty& party) {
    if (party.separate != 0 || party.side == nullptr) {
        const CKVCountry* c = GetCountryByIndex(party.country);
        if (c == nullptr) return 0;
        return std::max(static_cast<std::int32_t>(std::floor(c->treasury)), 0);
    }
    // The search for the poorest member starts from a ceiling of 200 shares. With a share of 25
    // that is 5000, so treasuries of 120, 80 and 300 give 80 x 3 = 240. The 64-bit type keeps the
    // products from overflowing.
    std::int64_t m = static_cast<std::int64_t>(PeaceTreasuryShare()) * 200;
    std::int64_t members = 0;
    for (auto* node = party.side->members.GetHead(); node != nullptr; node = node->next) {
        ++members;
        const CKVCountry* c = GetCountryByIndex(node->item);
        // A member whose country is not found counts as penniless and brings the whole side to 0,
        // as does one in debt.
        const std::int64_t held = c != nullptr ? static_cast<std::int64_t>(std::floor(c->treasury)) : 0;
        m = std::min(m, held);
    }
    if (m < 0) return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(m * members, INT32_MAX));
}

bool HasPendingSidePeace(const CKVAlliance* a, const CKVAlliance* b, const CKVID& war) {
    if (a == nullptr || b == nullptr) return false;
    const std::int32_t la = a->GetLeader();
    const std::int32_t lb = b->GetLeader();
    // The offer may run in either direction between the two leaders, but neither end may be marked
    // separate.
    return AnyOffer(war, [&](const CKVPeaceOffer& o) {
        return o.seperatefrom == 0 && o.seperateto == 0 &&
               ((o.from == la && o.to == lb) || (o.from == lb && o.to == la));
    });
}

bool HasPendingSeparatePeace(const std::vector<std::int32_t>& l, const CKVAlliance* s, const CKVID& war) {
    if (s == nullptr) return false;
    const std::int32_t leader = s->GetLeader();
    return AnyOffer(war, [&](const CKVPeaceOffer& o) {
        // The flag tells which end stands alone: that country must be in the list, and the other
        // end must be the side's leader.
        if (o.seperatefrom != 0 && o.seperateto == 0) return PeaceOfferContains(l, o.from) && o.to == leader;
        if (o.seperateto != 0 && o.seperatefrom == 0) return PeaceOfferContains(l, o.to) && o.from == leader;
        return false;
    });
}

bool HasPendingSeparatePairPeace(const std::vector<std::int32_t>& l1, const std::vector<std::int32_t>& l2,
                                 const CKVID& war) {
    return AnyOffer(war, [&](const CKVPeaceOffer& o) {
        // Both ends must be marked separate, and the two lists may match them either way round.
        return o.seperatefrom != 0 && o.seperateto != 0 &&
               ((PeaceOfferContains(l1, o.from) && PeaceOfferContains(l2, o.to)) || (PeaceOfferContains(l2, o.from) && PeaceOfferContains(l1, o.to)));
    });
}
