#include "country/diplomacy.h"
#include "country/diplomacy_checks.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "core/event.h"
#include "core/game_services.h"
#include "core/event_ids.h"
#include "core/script_reader.h"
#include "core/string_helpers.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kinds_diplomacy.h"
#include "country/leave_requests.h"
#include "frontend/config_record.h"
#include "game/date_block.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "world/Province.h"
#include "world/province_definitions.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

constexpr std::int32_t kGuaranteeMonths = 240;

bool Exists(std::int32_t index) { return GetCountryByIndex(index) != nullptr; }

float ClampRelation(float v) {
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, -kMaxRelation, kMaxRelation);
}

// The date lies strictly before today and fewer than 240 whole months back.
bool IsRecent(const GameDate& date) {
    const GameDate today = GetCurrentDate();
    if (!IsDateBefore(date, today)) return false;
    GameDate span = today;
    DateDifference(date, span);
    return std::int64_t{span.year} * 12 + span.month < kGuaranteeMonths;
}

bool DiplomacyIsNumber(const ScriptToken& token) {
    return token.type == kTokenNumber || token.type == kTokenDecimal;
}

// A date key's value: the block, or "no left curly" (reading goes on).
int ReadDateValue(ParseContext* context, GameDate& date, const char* message) {
    if (context->value.type != kTokenOpenBrace) {
        ReportParseError(context, message);
        return 1;
    }
    const int result = ReadDate(context, date);
    return result == -1 ? -1 : 1;
}

}  // namespace

std::int32_t GetDiplomacyCount() { return std::min(GetCountryCount(), kRelationRecordCount); }

// ------------------------------------------------------------ casus belli

CLSList* CKVCasusBelli::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLIdentifier(temporary != 0 ? KW_temporary : KW_permanent), KW_type));
    list->Append(new CLSymbol(WriteDate(expirydate), KW_expirydate));
    return list;
}

int CKVCasusBelli::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() {
        switch (context->key.type) {
            case KW_type:
                if (context->value.type == KW_permanent)
                    temporary = 0;
                else if (context->value.type == KW_temporary)
                    temporary = 1;
                else
                    ReportParseError(context, "casusbelli type: illegal argument");
                return 1;
            case KW_expirydate:
                return ReadDateValue(context, expirydate, "no left curly");
            default:
                if (context->value.type == kTokenOpenBrace && SkipBlock(context) < 0) return -1;
                return 1;
        }
    });
}

// ------------------------------------------------------- relation record

float CKVDipRelation::GetValue() const { return ClampRelation(value); }

void CKVDipRelation::SetValue(float v) { value = ClampRelation(v); }

bool CKVDipRelation::IsWarningActive() const { return IsRecent(warned); }
bool CKVDipRelation::IsGuaranteeActive() const { return IsRecent(guaranteed); }

void CKVDipRelation::DropExpiredCasusBelli() {
    const GameDate today = GetCurrentDate();
    for (auto* node = casusbellilist.GetHead(); node != nullptr;) {
        auto* next = node->next;
        if (IsDateOnOrBefore(node->item->expirydate, today)) {
            delete node->item;
            casusbellilist.RemoveNode(node);
        }
        node = next;
    }
}

// What RecomputeAllFlags reads of the countries toward the owners, taken
// in one pass over each country's records while its derived flags are
// cleared (each country's records lie together, the owners' views of one
// country far apart): for the first `count` indices, whether the country
// of index t refuses trade to index o (refusal[o * count + t]) and the
// country's trade restrictions. Its flags were just cleared, so every
// record below `count` of an existing country reads atwar 0.
struct CasusBelliGather {
    std::int32_t count = 0;
    std::vector<std::uint8_t> refusal;
    std::vector<std::uint8_t> restrictions;
    // Each index's country (GetCountryByIndex) and its state religion, as
    // every owner's records read them: nothing the refresh does changes
    // either.
    std::vector<CKVCountry*> countries;
    std::vector<std::int32_t> religions;
    // Rule 3's read of each index's country (a human over its badboy
    // limit), taken only while the rule holds (overLimitTaken): the
    // refresh changes neither the badboy nor the limit.
    bool overLimitTaken = false;
    std::vector<std::uint8_t> overLimit;
    // One owner's marks at a time (RefreshGatheredRow).
    std::vector<std::uint8_t> marks;
};

// What the permanent casus belli of one owner's records read of the owner
// alone, gathered once for all of them: who holds its national, claimed
// and casus-belli provinces, the religious casus-belli entries of its
// faith with the province's holder, the religious leaders of its faith and
// whether it is in the religious casus-belli list. Each record then tests
// its own country against these in the order the rules give.
struct PermanentCasusBelliTerms {
    std::int32_t index = 0;
    std::int32_t religion = 0;
    std::vector<const CKVCountry*> holdNational;
    std::vector<const CKVCountry*> holdClaimed;
    std::vector<const CKVCountry*> holdCasusBelli;
    // Entries whose religion does not differ from the owner's, with the
    // country holding the entry's province.
    std::vector<std::pair<const ReligiousCBDefinition*, const CKVCountry*>> entries;
    // Existing religious leaders of a faith not differing from the owner's.
    std::vector<std::int32_t> leaders;
    bool inReligiousCB = false;
    // The game's difficulty is hard, or it is a session (the badboy rule).
    bool humanBadboyRule = false;
    // Gathered for every country at once by RecomputeAllFlags; null for a
    // single country's refresh.
    const CasusBelliGather* gathered = nullptr;
    // Rules 6 and 12 depend on the other country's religion alone: each is
    // asked once for each religion met below kReligionMemo (0 not asked
    // yet, 1 no, 2 yes).
    static constexpr std::int32_t kReligionMemo = 256;
    mutable std::array<std::uint8_t, kReligionMemo> religiousCB{};
    mutable std::array<std::uint8_t, kReligionMemo> religiousConflict{};
};

namespace {

void AddHolders(std::vector<const CKVCountry*>& holders, CList<std::int32_t>& provinces) {
    provinces.ForEach([&](std::int32_t id) {
        const CProvince* province = GetProvince(id);
        if (province == nullptr || province->GetOwner() == nullptr) return;
        if (std::find(holders.begin(), holders.end(), province->GetOwner()) == holders.end())
            holders.push_back(province->GetOwner());
    });
}

bool Holds(const std::vector<const CKVCountry*>& holders, const CKVCountry* country) {
    return std::find(holders.begin(), holders.end(), country) != holders.end();
}

PermanentCasusBelliTerms TermsOf(CKVCountry& owner) {
    PermanentCasusBelliTerms terms;
    terms.index = owner.GetIndex();
    terms.religion = owner.GetReligion();
    AddHolders(terms.holdNational, owner.nationalprovinces);
    AddHolders(terms.holdClaimed, owner.claimedprovinces);
    AddHolders(terms.holdCasusBelli, owner.casusbelliprovinces);
    for (std::int32_t i = 0; i < GetReligiousCBCount(); ++i) {
        const ReligiousCBDefinition& entry = *GetReligiousCBEntry(i);
        if (ReligionsDiffer(entry.religion, terms.religion, GetReligionDB())) continue;
        const CProvince* province = GetProvince(entry.province);
        if (province == nullptr || province->GetOwner() == nullptr) continue;
        terms.entries.emplace_back(&entry, province->GetOwner());
    }
    if (const CKVCountryDB* db = GetCountryDB()) {
        for (const ReligiousLeaderRecord& leader : db->religiousLeaders)
            if (Exists(leader.country) && !ReligionsDiffer(leader.religion, terms.religion, GetReligionDB()))
                terms.leaders.push_back(leader.country);
        terms.inReligiousCB = db->religiousCB.Contains(owner.GetIndex());
    }
    terms.humanBadboyRule = GetDifficultySetting() >= 3 || IsMultiplayerGame();
    return terms;
}

// The other country (of index tag) refuses trade to the owner through its
// own record: rule 5, read from the gather where it holds both.
bool RefusedThroughRecord(const PermanentCasusBelliTerms& terms, std::int32_t tag, const CKVCountry& other) {
    if (const CasusBelliGather* g = terms.gathered; g != nullptr && tag >= 0 && tag < g->count && terms.index >= 0 &&
                                                     terms.index < g->count) {
        const auto at = static_cast<std::size_t>(tag);
        return g->restrictions[at] == 0 &&
               g->refusal[static_cast<std::size_t>(terms.index) * static_cast<std::size_t>(g->count) + at] != 0;
    }
    return other.traderestrictions == 0 && terms.index >= 0 && terms.index < kRelationRecordCount &&
           other.diplomacy->relationrecords[terms.index].refusetrade != 0;
}

// Rule 11's read: the other country (of index tag) is at war with the
// leader. Known to be 0 for a gathered country's records below the count.
bool AtWarWithLeader(const PermanentCasusBelliTerms& terms, std::int32_t tag, const CKVCountry& other,
                     std::int32_t leader) {
    if (leader < 0 || leader >= kRelationRecordCount) return false;
    if (const CasusBelliGather* g = terms.gathered; g != nullptr && tag >= 0 && tag < g->count && leader < g->count)
        return false;
    return other.diplomacy->relationrecords[leader].atwar != 0;
}

}  // namespace

namespace {

// The memo's answer for the religion, asked of the rule on its first use.
template <typename Rule>
[[gnu::always_inline]] inline bool MemoReligion(std::array<std::uint8_t, PermanentCasusBelliTerms::kReligionMemo>& memo,
                                                std::int32_t religion, Rule rule) {
    if (religion < 0 || religion >= PermanentCasusBelliTerms::kReligionMemo) return rule();
    std::uint8_t& known = memo[static_cast<std::size_t>(religion)];
    if (known == 0) known = rule() ? 2 : 1;
    return known == 2;
}

}  // namespace

bool CKVDipRelation::ComputePermanentCasusBelli() {
    if (owner == nullptr) {
        corecb = claimcb = cbprovincecb = 0;
        return false;
    }
    return ComputePermanentCasusBelli(TermsOf(*owner));
}

bool CKVDipRelation::ComputePermanentCasusBelli(const PermanentCasusBelliTerms& terms) {
    corecb = claimcb = cbprovincecb = 0;
    const CasusBelliGather* const g = terms.gathered;
    const bool inGather = g != nullptr && tag >= 0 && tag < g->count;
    CKVCountry* other = inGather ? g->countries[static_cast<std::size_t>(tag)] : GetCountryByIndex(tag);
    // None without the other country or the owner, nor against a vassal.
    if (other == nullptr || owner == nullptr) return false;
    if (vassal != 0) return false;
    // A human country over its badboy limit, at hard difficulty or in a
    // session.
    if (terms.humanBadboyRule) {
        const std::int32_t kind = GetControllerKind(tag);
        if ((kind == 1 || kind == 2) && other->IsOverBadboyLimit()) return true;
    }
    // Never against oneself.
    if (other == owner) return false;
    // Without trade restrictions of its own, the other country refuses
    // trade only through its record toward the owner.
    if (RefusedThroughRecord(terms, tag, *other)) return true;
    // A religious casus belli.
    const std::int32_t religion = terms.religion;
    const std::int32_t otherReligion = inGather ? g->religions[static_cast<std::size_t>(tag)] : other->GetReligion();
    if (MemoReligion(terms.religiousCB, otherReligion, [&] { return IsReligiousCasusBelli(religion, otherReligion); }))
        return true;
    // The other holds our national, claimed or casus belli provinces.
    if (Holds(terms.holdNational, other)) return corecb = 1, true;
    if (Holds(terms.holdClaimed, other)) return claimcb = 1, true;
    if (Holds(terms.holdCasusBelli, other)) return cbprovincecb = 1, true;
    // The mark is set only where the other country holds the province.
    for (const auto& [entry, holder] : terms.entries) {
        if (holder != other) continue;
        bool mark = false;
        for (const std::int32_t listed : entry->countries) {
            if (!Exists(listed)) mark = true;
            if (listed == tag) mark = false;
        }
        if (mark) return true;
    }
    // The other is at war with a leader we follow.
    for (const std::int32_t leader : terms.leaders)
        if (AtWarWithLeader(terms, tag, *other, leader)) return true;
    // Religions in conflict, or aggressive toward each other.
    if (terms.inReligiousCB && MemoReligion(terms.religiousConflict, otherReligion, [&] {
            return AreReligionsInConflict(religion, otherReligion) || IsAggressiveToward(religion, otherReligion);
        }))
        return true;
    // None.
    return false;
}

namespace {

// The rebuild decides its rows a row at a time (RefreshGatheredRow); off,
// record by record, as the checks compare.
bool g_gatheredRows = true;

// What rules 7 to 10 find for one other country of the gathered table,
// in the rules' order: the first that holds wins.
enum : std::uint8_t { kMarkNone, kMarkNational, kMarkClaimed, kMarkCasusBelli, kMarkReligiousEntry };

// The holder's index in the gathered table, or -1 when the table does not
// hold it there (then the row is decided record by record).
std::int32_t GatheredIndexOf(const CasusBelliGather& g, const CKVCountry* holder) {
    const std::int32_t index = holder->GetIndex();
    if (index < 0 || index >= g.count || g.countries[static_cast<std::size_t>(index)] != holder) return -1;
    return index;
}

bool MarkHolders(CasusBelliGather& g, const std::vector<const CKVCountry*>& holders, std::uint8_t mark) {
    for (const CKVCountry* holder : holders) {
        const std::int32_t index = GatheredIndexOf(g, holder);
        if (index < 0) return false;
        std::uint8_t& at = g.marks[static_cast<std::size_t>(index)];
        if (at == kMarkNone) at = mark;
    }
    return true;
}

// The owner's row of a rebuild, each record deciding what
// ComputePermanentCasusBelli(terms) decides, with the searches it makes
// for every record made once for the row: the holders of the owner's
// provinces and the religious entries become one mark for each index,
// rule 3's read is the gather's, and rule 11 never holds (every atwar below
// the count was cleared and none is set again before the rebuild's wars).
// False, with nothing written, when the row cannot be put so (a holder or
// leader outside the gathered table, the owner not in it).
bool RefreshGatheredRow(CKVDiplomacy& block, const PermanentCasusBelliTerms& terms, CasusBelliGather& g) {
    CKVCountry* const owner = block.owner;
    const std::int32_t count = g.count;
    const std::int32_t self = terms.index;
    if (owner == nullptr || self < 0 || self >= count) return false;
    if (terms.humanBadboyRule && !g.overLimitTaken) return false;
    for (const std::int32_t leader : terms.leaders)
        if (leader >= count && leader < kRelationRecordCount) return false;
    g.marks.assign(static_cast<std::size_t>(count), kMarkNone);
    if (!MarkHolders(g, terms.holdNational, kMarkNational) || !MarkHolders(g, terms.holdClaimed, kMarkClaimed) ||
        !MarkHolders(g, terms.holdCasusBelli, kMarkCasusBelli))
        return false;
    // Rule 10 for the one index whose country holds the entry's province.
    for (const auto& [entry, holder] : terms.entries) {
        const std::int32_t tag = GatheredIndexOf(g, holder);
        if (tag < 0) return false;
        bool mark = false;
        for (const std::int32_t listed : entry->countries) {
            if (!Exists(listed)) mark = true;
            if (listed == tag) mark = false;
        }
        std::uint8_t& at = g.marks[static_cast<std::size_t>(tag)];
        if (mark && at == kMarkNone) at = kMarkReligiousEntry;
    }
    const std::int32_t religion = terms.religion;
    const std::uint8_t* const refusal =
        g.refusal.data() + static_cast<std::size_t>(self) * static_cast<std::size_t>(count);
    CKVDipRelation* const relationrecords = block.relationrecords;
    for (std::int32_t i = 0; i < count; ++i) {
        CKVDipRelation& record = relationrecords[i];
        const std::int32_t tag = record.tag;
        if (record.owner != owner) {
            record.permanentcb = record.ComputePermanentCasusBelli() ? 1 : 0;
            continue;
        }
        if (tag < 0 || tag >= count) {
            record.permanentcb = record.ComputePermanentCasusBelli(terms) ? 1 : 0;
            continue;
        }
        const auto at = static_cast<std::size_t>(tag);
        std::uint8_t core = 0, claim = 0, province = 0;
        bool held = false;
        const CKVCountry* const other = g.countries[at];
        if (other == nullptr || record.vassal != 0) {
            held = false;  // no other country, or a vassal
        } else if (terms.humanBadboyRule && g.overLimit[at] != 0) {
            held = true;  // a human over the infamy limit
        } else if (other == owner) {
            held = false;  // never against oneself
        } else if (g.restrictions[at] == 0 && refusal[at] != 0) {
            held = true;  // trade refused through the record
        } else {
            const std::int32_t otherReligion = g.religions[at];
            if (MemoReligion(terms.religiousCB, otherReligion,
                             [&] { return IsReligiousCasusBelli(religion, otherReligion); })) {
                held = true;  // a religious casus belli
            } else {
                switch (g.marks[at]) {  // the provinces the other holds
                    case kMarkNational: core = 1, held = true; break;
                    case kMarkClaimed: claim = 1, held = true; break;
                    case kMarkCasusBelli: province = 1, held = true; break;
                    case kMarkReligiousEntry: held = true; break;
                    default:
                        // Religions in conflict (a leader the other fights never holds here).
                        held = terms.inReligiousCB && MemoReligion(terms.religiousConflict, otherReligion, [&] {
                                   return AreReligionsInConflict(religion, otherReligion) ||
                                          IsAggressiveToward(religion, otherReligion);
                               });
                        break;
                }
            }
        }
        record.corecb = core;
        record.claimcb = claim;
        record.cbprovincecb = province;
        record.permanentcb = held ? 1 : 0;
    }
    return true;
}

// A block's refresh, reading what RecomputeAllFlags gathered of every
// country where it holds it (null: read each country).
void RefreshCasusBelliOf(CKVDiplomacy& block, bool dropExpired, CasusBelliGather* gathered) {
    CKVCountry* const owner = block.owner;
    CKVDipRelation* const relationrecords = block.relationrecords;
    std::optional<PermanentCasusBelliTerms> terms;
    if (owner != nullptr) {
        terms = TermsOf(*owner);
        terms->gathered = gathered;
        if (gathered != nullptr && !dropExpired && g_gatheredRows && RefreshGatheredRow(block, *terms, *gathered))
            return;
    }
    const std::int32_t count = GetDiplomacyCount();
    // What each record reads first of its country lies apart from the rest
    // (the country's trade restrictions, its record toward this one and its
    // state religion, and rule 11's records toward the leaders of the
    // owner's faith): asked for together here, they arrive together.
    if (gathered == nullptr && terms && terms->index >= 0 && terms->index < kRelationRecordCount) {
        for (std::int32_t i = 0; i < count; ++i) {
            const CKVCountry* other = GetCountryByIndex(relationrecords[i].tag);
            if (other == nullptr || other->diplomacy == nullptr) continue;
            __builtin_prefetch(&other->traderestrictions);
            __builtin_prefetch(&other->diplomacy->relationrecords[terms->index].refusetrade);
            __builtin_prefetch(&other->religion);
            for (const std::int32_t leader : terms->leaders)
                if (leader >= 0 && leader < kRelationRecordCount)
                    __builtin_prefetch(&other->diplomacy->relationrecords[leader].atwar);
        }
    }
    for (std::int32_t i = 0; i < count; ++i) {
        CKVDipRelation& record = relationrecords[i];
        if (dropExpired) record.DropExpiredCasusBelli();
        const bool held = terms && record.owner == owner ? record.ComputePermanentCasusBelli(*terms)
                                                         : record.ComputePermanentCasusBelli();
        record.permanentcb = held ? 1 : 0;
    }
}

}  // namespace

void SetGatheredCasusBelliRows(bool on) { g_gatheredRows = on; }

void CKVDiplomacy::RefreshPermanentCasusBelli(bool dropExpired) { RefreshCasusBelliOf(*this, dropExpired, nullptr); }

void CKVDipRelation::Symmetrize() {
    CKVCountry* other = GetCountryByIndex(tag);
    if (other == nullptr || owner == nullptr) return;
    const std::int32_t o = owner->GetIndex();
    if (o < 0 || o >= kRelationRecordCount) return;
    CKVDipRelation& mirror = other->diplomacy->relationrecords[o];
    const float v = GetValue();
    const float w = mirror.GetValue();
    if (std::trunc(v - w) != 0.0f) {
        if (std::trunc(v) == 0.0f) {
            SetValue(w);
        } else if (std::trunc(w) != 0.0f) {
            const float mean = (v + w) / 2.0f;
            SetValue(mean);
            mirror.SetValue(mean);
        }
        return;
    }
    if (std::trunc(v) != 0.0f) return;
    SetValue((ComputeNaturalRelation(o, tag) + ComputeNaturalRelation(tag, o)) / 2.0f);
}

void CKVDipRelation::SetAtWar(bool war) {
    CKVDiplomacy* table = owner != nullptr ? owner->diplomacy : nullptr;
    if (table != nullptr && this >= table->relationrecords && this < table->relationrecords + kRelationRecordCount) {
        table->SetAtWar(static_cast<std::int32_t>(this - table->relationrecords), war);
        return;
    }
    atwar.value_ = war ? 1 : 0;
}

void CKVDipRelation::CopyFrom(const CKVDipRelation& other) {
    refusetrade = other.refusetrade;
    value = other.value;
    trade = other.trade;
    access = other.access;
    warned = other.warned;
    guaranteed = other.guaranteed;
    tag = other.tag;
    for (auto* node = other.casusbellilist.GetHead(); node != nullptr; node = node->next) {
        auto* copy = new CKVCasusBelli();
        copy->temporary = node->item->temporary;
        copy->expirydate = node->item->expirydate;
        casusbellilist.AddTail(copy);
    }
}

CLSList* CKVDipRelation::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLID(CKVID{kIdTypeCountry, tag}), KW_tag));
    if (std::isnan(value)) value = 0.0f;
    list->Append(new CLSymbol(new CLFloat(value), KW_value));
    if (refusetrade != 0) list->Append(new CLSymbol(new CLBool(true), KW_refusetrade));
    if (trade != 0) list->Append(new CLSymbol(new CLBool(true), KW_trade));
    if (access != 0) list->Append(new CLSymbol(new CLBool(true), KW_access));
    if (warned.year > 0) list->Append(new CLSymbol(WriteDate(warned), KW_warned));
    if (guaranteed.year > 0) list->Append(new CLSymbol(WriteDate(guaranteed), KW_guaranteed));
    for (auto* node = casusbellilist.GetHead(); node != nullptr; node = node->next)
        list->Append(new CLSymbol(node->item->WriteScript(), KW_casusbelli));
    return list;
}

int CKVDipRelation::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() {
        const ScriptToken& v = context->value;
        switch (context->key.type) {
            case KW_tag: {
                tag = CountryIndexFromTag(v.text);
                const std::int32_t o = owner != nullptr ? owner->GetIndex() : 0;
                SetValue(ComputeNaturalRelation(o, tag) * 20.0f);
                return 1;
            }
            case KW_value:
                if (DiplomacyIsNumber(v)) value = ParseFloat(v.text);
                return 1;
            case KW_trade:
                trade = v.type == KW_yes ? 1 : 0;
                return 1;
            case KW_access:
                access = v.type == KW_yes ? 1 : 0;
                return 1;
            case KW_refusetrade:
                if (v.type == KW_yes)
                    refusetrade = 1;
                else if (v.type != KW_no)
                    ReportParseError(context, "Illegal argument");
                return 1;
            case KW_casusbelli: {
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                auto* cb = new CKVCasusBelli();
                const int result = cb->Read(context);
                casusbellilist.AddTail(cb);
                return result == -1 ? -1 : 1;
            }
            case KW_warned:
                return ReadDateValue(context, warned, "no left curly");
            case KW_guaranteed:
                return ReadDateValue(context, guaranteed, "no left curly");
            default:
                ReportParseError(context, "Relation : Unexpected field");
                if (v.type == kTokenOpenBrace && SkipBlock(context) < 0) return -1;
                return 1;
        }
    });
}

// -------------------------------------------------------- diplomacy block

const CKVDipRelation* CKVDiplomacy::Record(std::int32_t index) const {
    return index >= 0 && index < kRelationRecordCount ? &relationrecords[index] : nullptr;
}

int CKVDiplomacy::HandleEvent(CKVEvent* event) {
    const std::uint16_t type = event->GetType();
    if (type == _CKVEVT_GAME_STARTED_) {
        // The flag is not saved: rebuilt at the start, it dates nothing.
        if (owner != nullptr) {
            const GameDate peace = owner->lastpeace, war = owner->lastwar;
            RecomputeAtWar();
            owner->lastpeace = peace;
            owner->lastwar = war;
        } else {
            RecomputeAtWar();
        }
        const CKVScenarioInformation* scenario = GetScenarioInformation();
        if (scenario == nullptr || scenario->saved == 0) SymmetrizeAllRelations();
    } else if (type != _CKVEVT_TIMER_MONTH_) {
        return kEventNotTaken;
    }
    RefreshPermanentCasusBelli(true);
    const std::int32_t self = owner != nullptr ? owner->GetIndex() : -1;
    if (self >= 0 && self < kRelationRecordCount) relationrecords[self].SetValue(kMaxRelation);
    return kEventNotTaken;
}

bool CKVDiplomacy::RefusesTradeWith(std::int32_t index) const {
    if (owner != nullptr && owner->traderestrictions != 0 && index != owner->GetIndex()) return true;
    const CKVDipRelation* record = Record(index);
    return record != nullptr && record->refusetrade != 0;
}

bool CKVDiplomacy::IsTradeRefusedBy(std::int32_t index) const {
    const CKVCountry* other = GetCountryByIndex(index);
    return other != nullptr && owner != nullptr && other->diplomacy->RefusesTradeWith(owner->GetIndex());
}

bool CKVDiplomacy::HasDynasticAllianceWith(std::int32_t index) const {
    const CKVDipRelation* record = Record(index);
    return record != nullptr && record->dynastic != 0;
}

bool CKVDiplomacy::HasCasusBelli(std::int32_t index) const {
    const CKVDipRelation* record = Record(index);
    return record != nullptr && (record->permanentcb != 0 || !record->casusbellilist.IsEmpty());
}

bool CKVDiplomacy::IsAtWarWith(std::int32_t index) const {
    if (owner != nullptr && owner->diplomacy == this) return owner->HasWarBit(index);
    const CKVDipRelation* record = Record(index);
    return record != nullptr && record->atwar != 0;
}

// The owner's bits stand for its own table only (a table put in its place,
// as a test may, keeps to its records).
void CKVDiplomacy::SetAtWar(std::int32_t index, bool war) {
    if (index < 0 || index >= kRelationRecordCount) return;
    relationrecords[index].atwar.value_ = war ? 1 : 0;
    if (owner == nullptr || owner->diplomacy != this) return;
    const auto i = static_cast<std::uint32_t>(index);
    const std::uint64_t bit = std::uint64_t{1} << (i & 63u);
    if (war)
        owner->warbits_[i >> 6] |= bit;
    else
        owner->warbits_[i >> 6] &= ~bit;
}

void CKVDiplomacy::ClearAtWarBelow(std::int32_t count) {
    count = std::clamp(count, 0, kRelationRecordCount);
    for (std::int32_t i = 0; i < count; ++i) relationrecords[i].atwar.value_ = 0;
    ClearWarBitsBelow(count);
}

void CKVDiplomacy::ClearWarBitsBelow(std::int32_t count) {
    if (owner == nullptr || owner->diplomacy != this) return;
    const auto n = static_cast<std::uint32_t>(std::clamp(count, 0, kRelationRecordCount));
    for (std::uint32_t w = 0; w < (n >> 6); ++w) owner->warbits_[w] = 0;
    if ((n & 63u) != 0) owner->warbits_[n >> 6] &= ~((std::uint64_t{1} << (n & 63u)) - 1u);
}

bool CKVDiplomacy::WarBitsMatchRecords() const {
    if (owner == nullptr || owner->diplomacy != this) return true;
    for (std::int32_t i = 0; i < kRelationRecordCount; ++i)
        if (owner->HasWarBit(i) != (relationrecords[i].atwar != 0)) return false;
    return true;
}

bool CKVDiplomacy::IsOverlordOf(std::int32_t index) const {
    const CKVDipRelation* record = Record(index);
    return record != nullptr && record->vassal != 0;
}

GameDate CKVDiplomacy::GetCasusBelliExpiry(std::int32_t index) const {
    GameDate earliest;
    earliest.Set(1, 1, 9999);
    const CKVDipRelation* record = Record(index);
    if (record == nullptr) return earliest;
    for (auto* node = record->casusbellilist.GetHead(); node != nullptr; node = node->next) {
        const CKVCasusBelli& cb = *node->item;
        if (cb.temporary != 0 && IsDateBefore(cb.expirydate, earliest)) earliest = cb.expirydate;
    }
    return earliest;
}

CKVID CKVDiplomacy::FindAlliance(std::int32_t type, std::int32_t index) const {
    const std::int32_t self = owner != nullptr ? owner->GetIndex() : -1;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance& alliance = *node->item;
        if (alliance.type != type || !alliance.IsValid() || !alliance.HasMember(self)) continue;
        if (index >= 0 && !alliance.HasMember(index)) continue;
        return alliance.CKVDynamicObject::GetID();
    }
    return kNullID;
}

CKVID CKVDiplomacy::FindDynasticAllianceWith(std::int32_t index) const {
    return FindAlliance(kAllianceDynastic, index);
}
CKVID CKVDiplomacy::FindVassalizationWith(std::int32_t index) const {
    return FindAlliance(kAllianceVassalization, index);
}
CKVID CKVDiplomacy::FindMilitaryAlliance() const { return FindAlliance(kAllianceMilitary, -1); }
CKVID CKVDiplomacy::FindMilitaryAllianceWith(std::int32_t index) const {
    return FindAlliance(kAllianceMilitary, index);
}

CKVCountry* CKVDiplomacy::GetOverlord() const {
    const std::int32_t self = owner != nullptr ? owner->GetIndex() : -1;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance& alliance = *node->item;
        if (alliance.type != kAllianceVassalization || alliance.members.IsEmpty() || !alliance.IsValid())
            continue;
        if (alliance.members.GetHeadItem() != self && alliance.HasMember(self))
            return GetCountryByIndex(alliance.members.GetHeadItem());
    }
    return nullptr;
}

CKVWar* CKVDiplomacy::FindWarWith(std::int32_t index) const {
    const std::int32_t self = owner != nullptr ? owner->GetIndex() : -1;
    for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next) {
        const CKVWar& war = *node->item;
        if ((war.IsAttacker(self) && war.IsDefender(index)) || (war.IsAttacker(index) && war.IsDefender(self)))
            return node->item;
    }
    return nullptr;
}

CKVID CKVDiplomacy::FindWarIdentityWith(std::int32_t index) const {
    const CKVWar* war = FindWarWith(index);
    return war != nullptr ? war->CKVDynamicObject::GetID() : kNullID;
}

void QueueLeaveAlliances(const CKVCountry& country, const std::vector<CKVID>& alliances) {
    if (!IsAuthority()) return;
    for (const CKVID& id : alliances)
        QueueEventOnHost(new CKVAllianceEvent(_CKVEVT_REQ_LEAVE_ALLIANCE_, kDiplomacyServerID, id, country.GetIndex()));
}

void CKVDiplomacy::LeaveSharedAlliances(std::int32_t index) {
    const std::int32_t self = owner != nullptr ? owner->GetIndex() : -1;
    std::vector<CKVID> shared;
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance& alliance = *node->item;
        if (alliance.IsValid() && alliance.HasMember(self) && alliance.HasMember(index))
            shared.push_back(alliance.CKVDynamicObject::GetID());
    }
    if (owner != nullptr) QueueLeaveAlliances(*owner, shared);
}

void CKVDiplomacy::DissolveDynasticAlliancesWith(std::int32_t index) {
    const std::int32_t self = owner != nullptr ? owner->GetIndex() : -1;
    CList<CKVAlliance*>& alliances = GetAllianceList();
    for (auto* node = alliances.GetHead(); node != nullptr;) {
        auto* next = node->next;
        CKVAlliance* alliance = node->item;
        if (alliance->type == kAllianceDynastic && alliance->IsValid() && alliance->HasMember(self) &&
            alliance->HasMember(index)) {
            alliances.RemoveNode(node);
            delete alliance;
        }
        node = next;
    }
    RecomputeAllFlags();
}

// When the flag changes the owner was at peace (entering war) or at war
// (leaving it) today: its lastpeace or lastwar becomes today at once, as
// the frame tick would set it, so that the day does not hang on how many
// frames of the day ran before the change (a client at another frame rate
// keeps the authority's dates).
void CKVDiplomacy::RecomputeAtWar() {
    const auto before = atwarwithanyone;
    atwarwithanyone = 0;
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 1; i < count; ++i)
        if (Exists(i) && relationrecords[i].atwar != 0) atwarwithanyone = 1;
    if (owner == nullptr || (before != 0) == (atwarwithanyone != 0)) return;
    if (atwarwithanyone != 0)
        owner->lastpeace = GetCurrentDate();
    else
        owner->lastwar = GetCurrentDate();
}

void CKVDiplomacy::ResetRelations() {
    for (std::int32_t i = 0; i < kRelationRecordCount; ++i) {
        CKVDipRelation& record = relationrecords[i];
        record.owner = owner;
        record.tag = i;
        record.value = 0.0f;
    }
}

void CKVDiplomacy::SymmetrizeAllRelations() {
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 0; i < count; ++i) relationrecords[i].Symmetrize();
}

namespace {

CKVDipRelation* RecordOf(std::int32_t from, std::int32_t to) {
    CKVCountry* country = GetCountryByIndex(from);
    if (country == nullptr || to < 0 || to >= kRelationRecordCount) return nullptr;
    return &country->diplomacy->relationrecords[to];
}

// Both records of a pair of existing countries at war.
void SetBothAtWar(std::int32_t a, std::int32_t b) {
    CKVCountry* x = GetCountryByIndex(a);
    CKVCountry* y = GetCountryByIndex(b);
    if (x == nullptr || y == nullptr || a < 0 || a >= kRelationRecordCount || b < 0 || b >= kRelationRecordCount) return;
    x->diplomacy->SetAtWar(b, true);
    y->diplomacy->SetAtWar(a, true);
}

// Sets a flag on both records of a pair of existing countries.
void SetBoth(std::int32_t a, std::int32_t b, std::uint8_t CKVDipRelation::*flag) {
    CKVDipRelation* ab = RecordOf(a, b);
    CKVDipRelation* ba = RecordOf(b, a);
    if (ab == nullptr || ba == nullptr) return;
    ab->*flag = 1;
    ba->*flag = 1;
}

std::vector<std::int32_t> Members(const CKVAlliance& alliance) {
    std::vector<std::int32_t> members;
    for (auto* node = alliance.members.GetHead(); node != nullptr; node = node->next)
        members.push_back(node->item);
    return members;
}

}  // namespace

void CKVDiplomacy::RecomputeAllFlags() {
    const std::int32_t count = GetDiplomacyCount();
    // Every record's flags are cleared; what the casus belli pass reads of each country is gathered on the way.
    CasusBelliGather gather;
    gather.count = std::max(count, 0);
    gather.refusal.assign(static_cast<std::size_t>(gather.count) * static_cast<std::size_t>(gather.count), 0);
    gather.restrictions.assign(static_cast<std::size_t>(gather.count), 0);
    gather.countries.assign(static_cast<std::size_t>(gather.count), nullptr);
    gather.religions.assign(static_cast<std::size_t>(gather.count), 0);
    gather.overLimitTaken = GetDifficultySetting() >= 3 || IsMultiplayerGame();
    if (gather.overLimitTaken) gather.overLimit.assign(static_cast<std::size_t>(gather.count), 0);
    for (std::int32_t c = 0; c < count; ++c) {
        CKVCountry* country = GetCountryByIndex(c);
        if (country == nullptr) continue;
        gather.countries[static_cast<std::size_t>(c)] = country;
        gather.religions[static_cast<std::size_t>(c)] = country->GetReligion();
        CKVDiplomacy& block = *country->diplomacy;
        gather.restrictions[static_cast<std::size_t>(c)] = country->traderestrictions;
        if (gather.overLimitTaken) {
            const std::int32_t kind = GetControllerKind(c);
            gather.overLimit[static_cast<std::size_t>(c)] =
                (kind == 1 || kind == 2) && country->IsOverBadboyLimit() ? 1 : 0;
        }
        // The atwar of each record is cleared here with its other flags,
        // the owner's war bits after (ClearAtWarBelow in one pass).
        for (std::int32_t i = 0; i < count; ++i) {
            CKVDipRelation& r = block.relationrecords[i];
            r.dynastic = r.military = r.vassal = r.overlord = r.cobelligerent = r.peacepending = 0;
            r.atwar.value_ = 0;
            gather.refusal[static_cast<std::size_t>(i) * static_cast<std::size_t>(count) + static_cast<std::size_t>(c)] =
                r.refusetrade;
        }
        block.ClearWarBitsBelow(count);
        block.inmilitaryalliance = block.isvassal = block.hasvassals = 0;
    }
    // Every alliance marks its members' records: dynastic, military, vassal.
    for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
        const CKVAlliance& alliance = *node->item;
        const std::vector<std::int32_t> members = Members(alliance);
        for (std::size_t x = 0; x < members.size(); ++x) {
            for (std::size_t y = 0; y < members.size(); ++y) {
                const std::int32_t a = members[x];
                const std::int32_t b = members[y];
                if (a == b || !Exists(a) || !Exists(b)) continue;
                CKVDipRelation* ab = RecordOf(a, b);
                CKVDipRelation* ba = RecordOf(b, a);
                if (ab == nullptr || ba == nullptr) continue;
                if (alliance.type == kAllianceDynastic) {
                    ab->dynastic = ba->dynastic = 1;
                } else if (alliance.type == kAllianceVassalization) {
                    if (x != 0) continue;
                    ab->vassal = 1;
                    ba->overlord = 1;
                    GetCountryByIndex(a)->diplomacy->hasvassals = 1;
                    GetCountryByIndex(b)->diplomacy->isvassal = 1;
                } else if (alliance.type == kAllianceMilitary) {
                    ab->military = ba->military = 1;
                    GetCountryByIndex(a)->diplomacy->inmilitaryalliance = 1;
                }
            }
        }
    }
    // The alliances' marks change none of what was gathered. Each row writes only its
    // own records' casus belli and reads none of another row's, so the rows
    // go from the last country back: those the clearing touched last are still
    // at hand.
    for (std::int32_t c = count - 1; c >= 0; --c)
        if (CKVCountry* country = GetCountryByIndex(c)) RefreshCasusBelliOf(*country->diplomacy, false, &gather);
    // Defenders whose country is gone leave their side (a side of one
    // included), and a war left without a side goes (also one read
    // without both sides).
    CList<CKVWar*>& wars = GetWarList();
    for (auto* node = wars.GetHead(); node != nullptr;) {
        auto* next = node->next;
        CKVWar* war = node->item;
        if (war->HasBothSides()) {
            const std::vector<std::int32_t> attackers = Members(*war->Attackers());
            for (const std::int32_t a : attackers) {
                if (!Exists(a)) continue;
                for (const std::int32_t b : attackers)
                    if (b != a && Exists(b)) SetBoth(a, b, &CKVDipRelation::cobelligerent);
                for (auto* d = war->Defenders()->members.GetHead(); d != nullptr; d = d->next)
                    if (Exists(d->item)) SetBothAtWar(a, d->item);
            }
            for (const std::int32_t gone : Members(*war->Defenders()))
                if (!Exists(gone)) war->Defenders()->members.Remove(gone);
            const std::vector<std::int32_t> defenders = Members(*war->Defenders());
            for (const std::int32_t x : defenders)
                for (const std::int32_t y : defenders)
                    if (x != y) SetBoth(x, y, &CKVDipRelation::cobelligerent);
        }
        if (!war->HasBothSides() || war->Attackers()->members.IsEmpty() || war->Defenders()->members.IsEmpty()) {
            wars.RemoveNode(node);
            delete war;
        }
        node = next;
    }
    // A pending peace offer marks both records.
    for (auto* node = GetPeaceOfferList().GetHead(); node != nullptr; node = node->next) {
        const CKVPeaceOffer& offer = *node->item;
        if (Exists(offer.from) && Exists(offer.to)) SetBoth(offer.from, offer.to, &CKVDipRelation::peacepending);
    }
#ifndef NDEBUG
    for (std::int32_t c = 0; c < count; ++c)
        if (const CKVCountry* country = GetCountryByIndex(c)) assert(country->diplomacy->WarBitsMatchRecords());
#endif
}

CLSList* CKVDiplomacy::WriteScript() {
    auto* list = new CLSList();
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 0; i < count; ++i)
        if (Exists(i)) list->Append(new CLSymbol(relationrecords[i].WriteScript(), KW_relation));
    return list;
}

int CKVDiplomacy::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() {
        if (context->key.type != KW_relation) {
            if (context->value.type == kTokenOpenBrace && SkipBlock(context) < 0) return -1;
            return 1;
        }
        if (context->value.type != kTokenOpenBrace) {
            ReportParseError(context, "No left curly");
            return 1;
        }
        CKVDipRelation temporary;
        temporary.owner = owner;
        const int result = temporary.Read(context);
        if (temporary.tag >= 0 && temporary.tag < kRelationRecordCount) {
            CKVDipRelation& record = relationrecords[temporary.tag];
            record.CopyFrom(temporary);
            record.owner = owner;
        }
        return result == -1 ? -1 : 1;
    });
}
