/*
 * Holds the people who lead armies and countries: leaders, monarchs and ministers, with their
 * skills, dates and script blocks. A monarch's block is read in two layers:
 * CKVLeader::ReadLeaderKey takes the shared keys and ReadMonarchKey the rest. Stored skills are
 * raw values; the getters add the effect of the country's policies or apply a monarch's pending
 * skills when they fall due. The tables read historical people and register them with the leader
 * server if there is one, and the functions at the end fill people from event data and find them
 * by id.
 */
#include "country/rulers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/event_routes.h"
#include "core/random.h"
#include "core/script_reader.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/economy_math.h"
#include "country/event_kinds_military.h"
#include "game/date_block.h"
#include "military/leader_server.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

// The constructor raises it and the destructor lowers it, so objects of derived types, such as
// historical monarchs, are counted too.
std::int32_t g_leaderCount = 0;

// The position in this array is the category number, used both for writing and for reading. A new
// category must take the same place here as in CKVLeader.
constexpr std::int32_t kRulersCategoryKeys[] = {KW_general, KW_admiral, KW_conquistador,
                                          KW_explorer, KW_privateer, KW_monarch};

bool IsNumber(const ScriptToken& token) {
    return token.type == kTokenNumber || token.type == kTokenDecimal;
}

// A category outside the table is written as a general instead of reading past the array.
std::int32_t CategoryKey(std::int32_t category) {
    return category >= 0 && category <= CKVLeader::kMonarch ? kRulersCategoryKeys[category] : KW_general;
}

// Limits the value before the cast, so 200 becomes 127 and does not wrap to a negative skill.
std::int8_t ToSkillByte(std::int32_t value) { return static_cast<std::int8_t>(std::clamp(value, -128, 127)); }

// trunc((slider - 5) x 1.25 / 5) of the country's policy; 0 without one.
std::int32_t PolicyStep(const CKVCountry* country, int slider) {
    // The fraction is dropped, so it takes a slider well off the middle to matter: 9 gives 4 x
    // 1.25 / 5 = 1, 8 gives 0.75 and so 0, and 1 gives -1.
    if (country == nullptr) return 0;
    return static_cast<std::int32_t>(static_cast<float>(country->GetPolicySlider(slider) - 5) * 1.25f / 5.0f);
}

// A conquistador commanding on its own capital's continent, where fights
// overrun the weaker side, brings no fire or shock to the fight.
bool IsConquistadorOnOverrunHome(const CKVLeader& leader) {
    // A conquistador without a unit or a country does not qualify, nor does one whose location or
    // capital has no province; such a leader keeps the normal skills.
    if (leader.category != CKVLeader::kConquistador || leader.unit == nullptr || leader.country == nullptr) return false;
    const CProvince* where = GetProvince(leader.unit->location);
    const CProvince* capital = leader.country->GetCapitalProvince();
    const CKVGeographyDB* geography = GetGeographyDB();
    if (where == nullptr || capital == nullptr || geography == nullptr ||
        where->GetContinent() != capital->GetContinent())
        return false;
    const ContinentRecord* continent = geography->GetContinent(where->GetContinent());
    return continent != nullptr && continent->combat_overrun;
}

// A value that is not a block is reported but counts as handled, so reading goes on with the old
// date. A broken date block gives -1, which ends the reading.
int ReadDateKey(ParseContext* context, GameDate& date) {
    if (context->value.type != kTokenOpenBrace) {
        ReportParseError(context, "no left curly");
        return 1;
    }
    return ReadDate(context, date) == -1 ? -1 : 1;
}

// A skill applied from its pending value once the date has come; read as
// -1 (none) to 9 whatever an event or a file set, so the formulas that
// multiply it stay whole.
std::int32_t ReadSkill(std::int32_t& skill, std::int32_t pending, const GameDate& completed) {
    // A pending value of -1 means no change is waiting. Once the date has come, the value is
    // written into the stored skill through the reference. The limits apply to the answer alone: a
    // pending 12 is stored as 12 and read as 9.
    if (pending != -1 && IsDateOnOrBefore(completed, GetCurrentDate())) skill = pending;
    return std::clamp(skill, -1, 9);
}

}  // namespace

std::int32_t GetLeaderCount() { return g_leaderCount; }

// ------------------------------------------------------------------ leader

CKVLeader::CKVLeader() { ++g_leaderCount; }

CKVLeader::~CKVLeader() {
    CKVObj::SetName("deleted");
    --g_leaderCount;
}

// A null name becomes empty and a long one is cut at kRulerNameLength. The qualified call goes
// straight to CKVObj, past any SetName of a derived class.
void CKVLeader::SetPersonName(const char* name) {
    if (name == nullptr) name = "";
    CKVObj::SetName(std::string(name, strnlen(name, kRulerNameLength)).c_str());
}

// The policy is applied at each call and not stored, so a slider change takes effect at once. The
// result does not fall below 0: a fire of 0 with a quality slider of 1 stays 0.
std::int32_t CKVLeader::GetFire() {
    if (IsConquistadorOnOverrunHome(*this)) return 0;
    return std::max(0, fire + PolicyStep(country, CKVDomesticPolicy::kQuality));
}
std::int32_t CKVLeader::GetShock() {
    if (IsConquistadorOnOverrunHome(*this)) return 0;
    return std::max(0, shock + PolicyStep(country, CKVDomesticPolicy::kOffensive));
}
// The offensive slider works against sieges: at 9 it adds 1 to shock and takes 1 from siege. The
// overrun rule of the other two skills does not apply here.
std::int32_t CKVLeader::GetSiege() {
    return std::max(0, siege - PolicyStep(country, CKVDomesticPolicy::kOffensive));
}

// Both comparisons are strict, so a leader is not available on the start day or on the day of
// death.
bool CKVLeader::IsAvailable() const {
    const GameDate today = GetCurrentDate();
    return IsDateBefore(startdate, today) && IsDateBefore(today, deathdate) && dormant == 0;
}

// Location, the four skills and the dormant flag are written only when they are not zero. The
// reader leaves a field alone when its key is missing, so an omitted value depends on the object's
// starting value being zero.
CLSList* CKVLeader::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(NewCLID(CIdentity::GetID()), KW_id));
    list->Append(new CLSymbol(new CLString(GetName()), KW_name));
    list->Append(new CLSymbol(new CLIdentifier(CategoryKey(category)), KW_category));
    if (location != 0) list->Append(new CLSymbol(new CLInteger(location), KW_location));
    list->Append(new CLSymbol(new CLInteger(rank), KW_rank));
    if (fire != 0) list->Append(new CLSymbol(new CLInteger(fire), KW_fire));
    if (shock != 0) list->Append(new CLSymbol(new CLInteger(shock), KW_shock));
    if (siege != 0) list->Append(new CLSymbol(new CLInteger(siege), KW_siege));
    if (movement != 0) list->Append(new CLSymbol(new CLInteger(movement), KW_movement));
    if (dormant != 0) list->Append(new CLSymbol(new CLBool(true), KW_dormant));
    list->Append(new CLSymbol(WriteDate(startdate), KW_startdate));
    list->Append(new CLSymbol(WriteDate(deathdate), KW_deathdate));
    return list;
}

// The answer 1 means the key was dealt with, 0 that it is unknown here and the caller may try it,
// and -1 that a block was broken. A value of the wrong type is mostly passed over with 1, leaving
// the field as it was.
int CKVLeader::ReadLeaderKey(ParseContext* context, bool monarchBlock) {
    const ScriptToken& v = context->value;
    switch (context->key.type) {
        case KW_name:
            if (v.type == kTokenString) SetPersonName(v.text);
            return 1;
        // A monarch's block may carry a location; it is accepted but not stored. For others it is
        // limited to 16 bits, so 40000 becomes 32767.
        case KW_location:
            if (!monarchBlock && IsNumber(v))
                location = static_cast<std::int16_t>(std::clamp(ScriptTextToInt(v.text), -32768, 32767));
            return 1;
        case KW_rank:
            if (IsNumber(v)) rank = ScriptTextToInt(v.text);
            return 1;
        case KW_fire:
            if (IsNumber(v)) fire = ToSkillByte(ScriptTextToInt(v.text));
            return 1;
        case KW_shock:
            if (IsNumber(v)) shock = ToSkillByte(ScriptTextToInt(v.text));
            return 1;
        case KW_siege:
            if (IsNumber(v)) siege = ToSkillByte(ScriptTextToInt(v.text));
            return 1;
        case KW_movement:
            if (IsNumber(v)) movement = static_cast<std::uint8_t>(std::clamp(ScriptTextToInt(v.text), 0, 255));
            return 1;
        case KW_startdate:
            return ReadDateKey(context, startdate);
        case KW_deathdate:
        case KW_enddate:
            return ReadDateKey(context, deathdate);
        // An unknown word is reported and the category stays. The key is accepted in a monarch's
        // block as well, which is why the monarch writers set the category again.
        case KW_category:
            for (std::int32_t c = 0; c <= kMonarch; ++c) {
                if (v.type == kRulersCategoryKeys[c]) {
                    category = c;
                    return 1;
                }
            }
            ReportParseError(context, "unknown leader type");
            return 1;
        case KW_id: {
            if (v.type != kTokenOpenBrace) return 1;
            // The range check covers ids of the leader type, which serve as numbers in the leader
            // table; other types pass. An id out of range is reported and not taken, and a null id
            // does not replace the present one.
            CKVID id = kNullID;
            if (ReadIDBlock(context, id) == -1) return -1;
            if (id.type == kIdTypeLeader && (id.id < 0 || id.id >= kLeaderTableSize)) {
                ReportParseError(context, "Leader : illegal id");
                return 1;
            }
            if (!(id == kNullID)) SetID(id);
            return 1;
        }
        default:
            return 0;
    }
}

// The context's current object is cast without a check, so it must be a country or null while a
// person is read. Pointer and index are set together; without a country the index is 0.
void CKVLeader::TakeCountryOf(ParseContext* context) {
    country = static_cast<CKVCountry*>(context->current);
    countryIndex = country != nullptr ? country->GetIndex() : 0;
}

int CKVLeader::Read(ParseContext* context) {
    // The shared keys go first. What they do not know is tried against the few keys a leader has
    // alone, and anything left is reported and answered with -2.
    const int result = ReadBlockTriples(context, [&]() {
        const int answer = ReadLeaderKey(context, false);
        if (answer != 0) return answer;
        switch (context->key.type) {
            case KW_dormant:
                if (context->value.type == KW_yes) dormant = 1;
                return 1;
            case KW_special:
            case KW_remark:
                if (context->value.type == kTokenOpenBrace && SkipBlock(context) < 0) return -1;
                return 1;
            default:
                ReportParseError(context, "Leader : unexpected field");
                return -2;
        }
    });
    // A historical leader read without an id keeps the null id, while others receive a new one
    // here.
    if (!IsHistorical() && CIdentity::GetID() == kNullID) AssignNewID();
    // Repairs dates in the wrong order by moving the start: with a start in 1500 and a death in
    // 1490, the start year becomes 1489 and its month and day stay.
    if (IsDateBefore(deathdate, startdate)) startdate.year = static_cast<std::int16_t>(deathdate.year - 1);
    TakeCountryOf(context);
    return result;
}

// The life span is a random number of months below the define. It can be zero, and then the death
// date is today.
void CKVRandomLeader::Setup(std::int32_t k) {
    SetupSkills(k);
    startdate = GetCurrentDate();
    deathdate = startdate;
    AddMonthsToDate(deathdate, RandomBelow(economy::WholeDefine(DEF_RANDOMLEADER_MAXMONTHS)));
}

// The category must be set before this is called, because the last two lines depend on it.
void CKVRandomLeader::SetupSkills(std::int32_t k) {
    rank = 25;
    movement = 2;
    // An offensive slider of 9 gives shock 1 + 2 = 3 and siege 0, since -1 is raised to 0; a
    // slider of 1 gives shock 1 and siege 1. If k names no country, the three skills keep the
    // values they had.
    if (const CKVCountry* owner = GetCountryByIndex(k)) {
        const float o = static_cast<float>(owner->GetPolicySlider(CKVDomesticPolicy::kOffensive) - 5);
        const float q = static_cast<float>(owner->GetPolicySlider(CKVDomesticPolicy::kQuality) - 5);
        shock = ToSkillByte(std::max(0, static_cast<std::int32_t>(o * 1.25f / 5.0f + 2.0f)));
        fire = ToSkillByte(std::max(0, static_cast<std::int32_t>(q * 1.25f / 5.0f + 2.0f)));
        siege = ToSkillByte(std::max(0, static_cast<std::int32_t>(-o * 1.25f / 5.0f)));
    }
    // These exceptions follow the general values so that they win: conquistadors and explorers
    // move faster, and the naval categories lose the siege skill the policy may have given.
    if (category == kConquistador || category == kExplorer) movement = 3;
    if (category == kAdmiral || category == kExplorer || category == kPrivateer) siege = 0;
}

// SetupSkills stores a fire that already contains the policy, and CKVLeader::GetFire adds the
// policy again. Going back to the plain 2 first keeps it from counting twice: at a quality slider
// of 9 the answer is 2 + 1 = 3, not 3 + 1 = 4. Shock and siege are reset for the same reason,
// siege to 0. The getters therefore overwrite the stored skills.
std::int32_t CKVRandomLeader::GetFire() {
    fire = 2;
    return CKVLeader::GetFire();
}
std::int32_t CKVRandomLeader::GetShock() {
    shock = 2;
    return CKVLeader::GetShock();
}
std::int32_t CKVRandomLeader::GetSiege() {
    siege = 0;
    return CKVLeader::GetSiege();
}

// ----------------------------------------------------------------- monarch

CKVID CKVMonarch::GetIdentity() {
    CKVLeader* person = GetPerson();
    return person != nullptr ? person->CIdentity::GetID() : kNullID;
}

// The name is dropped here, so a monarch whose type has no SetName of its own keeps the name it
// had.
void CKVMonarch::SetName(const char* /*name*/) {}

// Reading a skill can change the monarch: from dateCompleted on, the pending value replaces the
// stored one. Each skill moves on its own, when it is asked for.
std::int32_t CKVMonarch::GetMIL() { return ReadSkill(MIL, oMIL, dateCompleted); }
std::int32_t CKVMonarch::GetDIP() { return ReadSkill(DIP, oDIP, dateCompleted); }
std::int32_t CKVMonarch::GetADM() { return ReadSkill(ADM, oADM, dateCompleted); }

// The reign is set to 25 years from today. The skills come from the defines even when there is no
// person to carry the dates.
void CKVMonarch::SetReignDates() {
    if (CKVLeader* person = GetPerson()) {
        person->startdate = GetCurrentDate();
        person->deathdate = person->startdate;
        AddMonthsToDate(person->deathdate, 25 * 12);
    }
    DIP = static_cast<std::int32_t>(std::trunc(GetDefine(DEF_COUNTRY_RANDOMMONARCH_DIP)));
    ADM = static_cast<std::int32_t>(std::trunc(GetDefine(DEF_COUNTRY_RANDOMMONARCH_ADM)));
    MIL = static_cast<std::int32_t>(std::trunc(GetDefine(DEF_COUNTRY_RANDOMMONARCH_MIL)));
}

// The emperor flag is written only when it is off, matching the reader, which reacts to "no"
// alone. The two flags belong to historical monarchs.
void CKVMonarch::WriteSkills(CLSList* list, bool historical, std::uint8_t monarchDormant) {
    if (historical && emperor == 0) list->Append(new CLSymbol(new CLBool(false), KW_emperor));
    list->Append(new CLSymbol(new CLInteger(ADM), KW_ADM));
    list->Append(new CLSymbol(new CLInteger(DIP), KW_DIP));
    list->Append(new CLSymbol(new CLInteger(MIL), KW_MIL));
    if (historical && monarchDormant != 0) list->Append(new CLSymbol(new CLBool(true), KW_dormant));
    // The pending part is written only while its date lies ahead, and a skill it would not change
    // is left out. With ADM 3 and oADM 5 both are written; with 3 and 3 only ADM.
    if (!IsDateBefore(GetCurrentDate(), dateCompleted)) return;
    list->Append(new CLSymbol(WriteDate(dateCompleted), KW_dateCompleted));
    if (oADM != ADM) list->Append(new CLSymbol(new CLInteger(oADM), KW_oADM));
    if (oDIP != DIP) list->Append(new CLSymbol(new CLInteger(oDIP), KW_oDIP));
    if (oMIL != MIL) list->Append(new CLSymbol(new CLInteger(oMIL), KW_oMIL));
}

// The monarchDormant pointer must be valid when historical is true. Random monarchs pass null, and
// their flag goes to the person instead.
int CKVMonarch::ReadMonarchKey(ParseContext* context, CKVLeader& person, bool historical,
                               std::uint8_t* monarchDormant) {
    const ScriptToken& v = context->value;
    std::int32_t* skill = nullptr;
    switch (context->key.type) {
        case KW_MIL: skill = &MIL; break;
        case KW_DIP: skill = &DIP; break;
        case KW_ADM: skill = &ADM; break;
        case KW_oMIL: skill = &oMIL; break;
        case KW_oDIP: skill = &oDIP; break;
        case KW_oADM: skill = &oADM; break;
        case KW_dateCompleted:
            return ReadDateKey(context, dateCompleted);
        case KW_scheduled:
            if (v.type == KW_yes)
                person.scheduled = 1;
            else if (v.type != KW_no)
                ReportParseError(context, "Illegal Arugemnt");
            return 1;
        case KW_emperor:
            // For a random monarch the key falls through to the unexpected-field report below,
            // with no skill chosen.
            if (!historical) break;
            if (v.type == KW_no) emperor = 0;
            return 1;
        case KW_dormant:
            // A random monarch's writer emits its person's flag here too.
            if (v.type == KW_yes) {
                if (historical)
                    *monarchDormant = 1;
                else
                    person.dormant = 1;
            }
            return 1;
        case KW_remark:
            if (v.type == kTokenOpenBrace && SkipBlock(context) < 0) return -1;
            return 1;
        default:
            break;
    }
    // The six skill keys meet here. The number is stored without limits, since ReadSkill applies
    // them on reading, and a value that is not a number leaves the skill unchanged.
    if (skill != nullptr) {
        if (IsNumber(v)) *skill = ScriptTextToInt(v.text);
        return 1;
    }
    ReportParseError(context, "Monarch : Unexpected field");
    return -2;
}

int CKVMonarch::ReadMonarchBlock(ParseContext* context, CKVLeader& person, bool historical,
                                 std::uint8_t* monarchDormant) {
    // Set before reading because the block itself need not name a category.
    person.category = CKVLeader::kMonarch;
    bool pending = false;
    // Remembers which pending skills the block names, in the order ADM, DIP, MIL.
    bool previous[3] = {false, false, false};
    const int result = ReadBlockTriples(context, [&]() {
        const int answer = person.ReadLeaderKey(context, true);
        if (answer != 0) return answer;
        const std::int32_t key = context->key.type;
        pending = pending || key == KW_dateCompleted;
        previous[0] = previous[0] || key == KW_oADM;
        previous[1] = previous[1] || key == KW_oDIP;
        previous[2] = previous[2] || key == KW_oMIL;
        return ReadMonarchKey(context, person, historical, monarchDormant);
    });
    // A save leaves out a skill that the pending date does not change.
    if (pending) {
        // This waits for the end of the block because the keys can come in any order. If the block
        // gives ADM 4 and a dateCompleted but no oADM, oADM becomes 4, so the date passes without
        // changing that skill.
        if (!previous[0]) oADM = ADM;
        if (!previous[1]) oDIP = DIP;
        if (!previous[2]) oMIL = MIL;
    }
    person.TakeCountryOf(context);
    return result;
}

CKVHistoricalMonarch::CKVHistoricalMonarch() { category = kMonarch; }

// The skills are left to the filling that follows; nothing is pending.
CKVRandomMonarch::CKVRandomMonarch() {
    category = kMonarch;
    dateCompleted.Clear();
    oMIL = oDIP = oADM = -1;
    emperor = 1;
}

int CKVHistoricalMonarch::Read(ParseContext* context) {
    return ReadMonarchBlock(context, *this, true, &monarchDormant);
}

CLSList* CKVHistoricalMonarch::WriteScript() {
    // A category key in the block, or the data of a create event, can have changed the category;
    // it is put right before CKVLeader writes it.
    category = kMonarch;
    CLSList* list = CKVLeader::WriteScript();
    WriteSkills(list, true, monarchDormant);
    return list;
}

int CKVRandomMonarch::Read(ParseContext* context) {
    const int result = ReadMonarchBlock(context, *this, false, nullptr);
    // A random monarch read without an id receives a new one. A historical monarch does not.
    if (CIdentity::GetID() == kNullID) AssignNewID();
    return result;
}

CLSList* CKVRandomMonarch::WriteScript() {
    category = kMonarch;
    CLSList* list = CKVLeader::WriteScript();
    WriteSkills(list, false, 0);
    return list;
}

// ---------------------------------------------------------------- minister

void CKVMinister::SetName(const char* text) {
    if (text == nullptr) text = "";
    // The copy stops at the limit or at the end of the text, whichever comes first.
    name.assign(text, strnlen(text, kRulerNameLength));
}

int CKVMinister::HandleEvent(CKVEvent* event) {
    if (event->GetType() == _CKVEVT_SET_MINISTER_) {
        CKVMinisterData data;
        ReadEventAs(*event, data);
        // With checkMonarch set, an event that names another monarch ends here with nothing
        // changed and is answered as taken. The other paths answer not taken, even after a change.
        if (data.checkMonarch != 0 && !(data.monarch == monarch)) return kEventTaken;
        monarch = data.monarch;
        ADM = data.ADM;
        MIL = data.MIL;
        DIP = data.DIP;
        // The name array may be filled to its last byte with no end mark, so the length is limited
        // by the array's size.
        const char* text = data.name;
        SetName(std::string(text, strnlen(text, sizeof data.name)).c_str());
    } else if (event->GetType() == _CKVEVT_REMOVE_MINISTER_) {
        // Only the link to the monarch is cleared; the name and skills stay until the next
        // minister is set.
        monarch = kNullID;
    }
    return kEventNotTaken;
}

CLSList* CKVMinister::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLString(name.c_str()), KW_name));
    list->Append(new CLSymbol(NewCLID(monarch), KW_id));
    list->Append(new CLSymbol(new CLInteger(ADM), KW_ADM));
    list->Append(new CLSymbol(new CLInteger(DIP), KW_DIP));
    list->Append(new CLSymbol(new CLInteger(MIL), KW_MIL));
    return list;
}

int CKVMinister::Read(ParseContext* context) {
    // A skill with a value that is not a number is passed over. An unknown key ends with -2, as in
    // the other readers.
    return ReadBlockTriples(context, [&]() {
        const ScriptToken& v = context->value;
        switch (context->key.type) {
            case KW_MIL: if (IsNumber(v)) MIL = ScriptTextToInt(v.text); return 1;
            case KW_DIP: if (IsNumber(v)) DIP = ScriptTextToInt(v.text); return 1;
            case KW_ADM: if (IsNumber(v)) ADM = ScriptTextToInt(v.text); return 1;
            case KW_name:
                if (v.type == kTokenString) SetName(v.text);
                return 1;
            case KW_id:
                // A country's identity is written as its tag.
                if (v.type != kTokenOpenBrace) {
                    // A tag that gives no index above 0 leaves the monarch as it was.
                    const std::int32_t index = CountryIndexFromTag(v.text);
                    if (index > 0) monarch = CKVID{kIdTypeCountry, index};
                    return 1;
                }
                return ReadIDBlock(context, monarch) == -1 ? -1 : 1;
            default:
                ReportParseError(context, "Mnister : Unexpected field");
                return -2;
        }
    });
}

// ------------------------------------------------------------------ tables

CLSList* CKVMonarchTable::WriteScript() {
    auto* list = new CLSList();
    // An entry whose WriteBlock returns null leaves no trace in the list.
    for (auto* node = records.GetHead(); node != nullptr; node = node->next)
        if (CLSList* block = node->item->WriteBlock()) list->Append(new CLSymbol(block, KW_historicalmonarch));
    return list;
}

int CKVMonarchTable::Read(ParseContext* context) {
    const int result = ReadBlockTriples(context, [&]() {
        if (context->key.type != KW_historicalmonarch) {
            ReportParseError(context, "Monarchtable : Unexpected field");
            return -2;
        }
        if (context->value.type != kTokenOpenBrace) return 1;
        // The monarch joins the table before it is read, so it stays there even if its block is
        // broken. Registration comes after the reading, because the block supplies the id.
        auto* monarch = new CKVHistoricalMonarch();
        records.AddTail(monarch);
        const int answer = monarch->Read(context);
        if (HasLeaderServer()) RegisterMonarch(monarch);
        return answer < 0 ? answer : 1;
    });
    // A result of -1 is passed on as 0, while an unexpected field still reaches the caller as -2.
    return result == -1 ? 0 : result;
}

CLSList* CKVLeaderTable::WriteScript() {
    auto* list = new CLSList();
    for (auto* node = records.GetHead(); node != nullptr; node = node->next)
        list->Append(new CLSymbol(node->item->WriteScript(), KW_historicalleader));
    return list;
}

int CKVLeaderTable::Read(ParseContext* context) {
    const int result = ReadBlockTriples(context, [&]() {
        if (context->key.type != KW_historicalleader) {
            ReportParseError(context, "LeaderTable : unexpected field");
            return -2;
        }
        if (context->value.type != kTokenOpenBrace) return 1;
        auto* leader = new CKVHistoricalLeader();
        // The leader is read first because the server needs the id from the block. Unlike the
        // monarchs, a leader enters the table only if the server accepts it, or if there is no
        // server.
        const int answer = leader->Read(context);
        if (!HasLeaderServer() || RegisterLeader(leader)) {
            records.AddTail(leader);
        } else {
            // The id stays with the leader the server holds under it.
            leader->CIdentity::SetID(kNullID);
            delete leader;
        }
        return answer < 0 ? answer : 1;
    });
    return result == -1 ? 0 : result;
}

// ------------------------------------------------------- from create data

void FillMonarchFromCreateData(const CKVCreateMonarchEventData& data, CKVMonarch& monarch) {
    // Without a person nothing is filled, not even the three monarch skills.
    CKVLeader* person = monarch.GetPerson();
    if (person == nullptr) return;
    // The category is taken from the data as it stands, not forced to monarch.
    person->category = data.category;
    person->rank = data.rank;
    person->movement = data.movement;
    person->fire = static_cast<std::int8_t>(data.fire);
    person->shock = static_cast<std::int8_t>(data.shock);
    person->siege = static_cast<std::int8_t>(data.siege);
    person->deathdate = data.deathDate;
    person->startdate = data.startDate;
    monarch.MIL = data.MIL;
    monarch.DIP = data.DIP;
    monarch.ADM = data.ADM;
    // This goes through the monarch's SetName, so whether the name is kept depends on the
    // monarch's type.
    monarch.SetName(std::string(data.name, strnlen(data.name, sizeof data.name)).c_str());
    person->CIdentity::SetID(data.monarch);
}

void FillLeaderFromCreateData(const CKVCreateLeaderEventData& data, CKVLeader& leader) {
    // The leader receives its id, name, skills and dates, but no country, unit or location; those
    // are left to the caller.
    leader.CIdentity::SetID(data.leader);
    leader.SetPersonName(std::string(data.name, strnlen(data.name, sizeof data.name)).c_str());
    leader.rank = data.rank;
    leader.movement = static_cast<std::uint8_t>(data.movement);
    leader.fire = static_cast<std::int8_t>(data.fire);
    leader.shock = static_cast<std::int8_t>(data.shock);
    leader.siege = static_cast<std::int8_t>(data.siege);
    leader.category = data.category;
    leader.deathdate = data.deathDate;
    leader.startdate = data.startDate;
}

CKVLeader* ResolveLeader(const CKVID& id) {
    // Ids of the leader type are looked up by number in the leader table. Other ids go through the
    // general lookup, and the cast gives null when the object found is not a leader.
    if (id.type == kIdTypeLeader) return FindLeaderInTable(id.id);
    return dynamic_cast<CKVLeader*>(ResolveIdentity(id));
}
