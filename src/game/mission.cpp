// Missions: their making, rewards, texts, results and save blocks. The
// choice of targets and the judging are in mission_rules.cpp.
#include "game/mission.h"

#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "game/alliance.h"
#include "game/date_block.h"
#include "game/scenario_information.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

// The reward table, by kind.
constexpr std::int32_t kRewards[kMissionKinds] = {30, 20, 20, 30, 15, 50, 5, 5, 5, 10, 2};

// Driving a country out also aims at a country, so it counts here even though it has a class of
// its own.
bool IsCountryKind(std::int32_t kind) {
    return kind == kMissionVassalise || kind == kMissionDestroy || kind == kMissionAlliance ||
           kind == kMissionMarriage || kind == kMissionDriveOut;
}

// Province id 0 is a possible target, while country index 0 is not.
bool IsProvinceTarget(std::int32_t id) { return id >= 0 && id <= kLastProvinceId; }
bool IsCountryTarget(std::int32_t index) { return index > 0 && index < kCountryIndexCount; }
bool IsRegionTarget(std::int32_t region) {
    const CKVGeographyDB* db = GetGeographyDB();
    return db != nullptr && db->IsValidRegion(region);
}

}  // namespace

// CreateMission accepts any number as a kind, so one outside the table must give 0 here instead of
// reading past the array.
std::int32_t GetMissionReward(std::int32_t kind) {
    return kind >= 0 && kind < kMissionKinds ? kRewards[kind] : 0;
}

// The product is truncated: a reward of 30 gives 19.8 and so 19, 50 gives just over 33 and so 33,
// and 2 gives 1.
std::int32_t GetMissionPenalty(std::int32_t kind) {
    // The factor is a single-precision float, widened before the product.
    return static_cast<std::int32_t>(static_cast<double>(GetMissionReward(kind)) * static_cast<double>(0.66f));
}

CKVMission::CKVMission(std::int32_t missionKind) : kind(missionKind) {}

CKVMission::~CKVMission() { CKVDynamicObject::Unregister(); }

int CKVMission::HandleEvent(CKVEvent* /*event*/) { return kEventNotTaken; }

// Kind, target, deadline and identity stay as they are.
void CKVMission::Clear() {
    valid = 1;
    country = nullptr;
    penvalue = 0;
    vpvalue = 0;
    title[0] = '\0';
    description[0] = '\0';
}

// The valid flag goes off here and comes back only through TakeTarget, so a choice that finds no
// candidate leaves the mission invalid.
void CKVMission::StartChoosing() {
    vpvalue = GetMissionReward(kind);
    penvalue = GetMissionPenalty(kind);
    deadline.Clear();
    valid = 0;
}

void CKVMission::TakeTarget(std::int32_t chosen) {
    target = chosen;
    // The flag must be on before Describe, which returns at once for an invalid mission.
    valid = 1;
    Describe();
}

// The country is not part of the record, so it must be set before this call for the state to be
// judged against it.
bool CKVMission::Setup(const MissionRecord& record) {
    kind = record.kind;
    target = record.target;
    if (auto* area = dynamic_cast<CKVCountryAreaMission*>(this)) area->region = record.region;
    vpvalue = GetMissionReward(kind);
    penvalue = GetMissionPenalty(kind);
    deadline.Clear();
    // The state is judged from the target, region and cleared deadline set above, so this must
    // come after them. A province to keep, for example, is accepted only while the country owns
    // it. On refusal the new values stay in the mission and only the texts are left as they were.
    if (GetState() != kMissionRunning) return false;
    Describe();
    return true;
}

bool CKVMission::IsDeadlineSet() const {
    const CKVScenarioInformation* header = GetScenarioInformation();
    const std::int32_t base = header != nullptr ? header->absoluteStartYear : kDefaultAbsoluteStartYear;
    // The comparison is strict: with an absolute start year of 1492, a deadline in 1492 counts as
    // none and one in 1493 as set.
    return deadline.year > base;
}

// On the day of the deadline itself the mission has not yet run out. A deadline that is not set
// must never count as passed, hence the first test.
bool CKVMission::HasDeadlinePassed() const { return IsDeadlineSet() && IsDateBefore(deadline, GetCurrentDate()); }

void CKVMission::FormatTexts(const char* titleKey, const char* descriptionKey,
                             std::initializer_list<const char*> titleArgs,
                             std::initializer_list<const char*> descriptionArgs) {
    // The texts are templates from the data: only their "%s" take the
    // arguments, cut to the two fields.
    FormatTextTemplate(title, sizeof title, GetText(titleKey), titleArgs);
    FormatTextTemplate(description, sizeof description, GetText(descriptionKey), descriptionArgs);
}

// Nothing is posted while the mission runs or when it has no country to tell.
void CKVMission::PostResult() {
    const std::int32_t state = GetState();
    if (state == kMissionRunning || country == nullptr) return;
    const std::uint16_t type = state == kMissionCompleted ? _CKVEVT_MISSION_COMPLETED_ : _CKVEVT_MISSION_FAILED_;
    // The handlers may delete this mission: nothing of it is used after.
    const CKVID holder = country->GetID();
    ExecuteEventNow(new CKVMissionEvent(type, holder, GetID(), holder));
}

// ---- The mission block ------------------------------------------------------

CLSList* CKVMission::WriteScript() {
    auto* list = new CLSList();
    // The type goes first because ReadMissionBlock needs the kind to pick the class and refuses a
    // block that opens with another key.
    list->Append(new CLSymbol(new CLInteger(kind), KW_type));
    list->Append(new CLSymbol(NewCLID(GetID()), KW_id));
    list->Append(new CLSymbol(WriteDate(deadline), KW_date));
    list->Append(new CLSymbol(new CLInteger(vpvalue), KW_vpvalue));
    list->Append(new CLSymbol(new CLInteger(penvalue), KW_penvalue));
    // The texts and the valid flag are not written; CreateMission turns the flag on again when the
    // block is read.
    WriteTarget(*list);
    return list;
}

void CKVProvinceMission::WriteTarget(CLSList& list) { list.Append(new CLSymbol(new CLInteger(target), KW_province)); }

void CKVCountryMission::WriteTarget(CLSList& list) {
    // The country index travels inside an identity of the country type, and the reader turns the
    // tag back into an index.
    list.Append(new CLSymbol(new CLID(CKVID{kIdTypeCountry, target}), KW_tag));
}

void CKVCountryAreaMission::WriteTarget(CLSList& list) {
    CKVCountryMission::WriteTarget(list);
    list.Append(new CLSymbol(new CLInteger(region), KW_region));
}

namespace {

// On failure the caller's value stays as it was, so a bad entry never overwrites a good one.
bool TakeNumber(ParseContext* context, std::int32_t& out) {
    if (context->value.type != kTokenNumber) {
        ReportParseError(context, "Mission: not a number");
        return false;
    }
    out = ScriptTextToInt(context->value.text);
    return true;
}

}  // namespace

int CKVProvinceMission::ReadTargetKey(ParseContext* context) {
    if (context->key.type != KW_province) return 0;
    std::int32_t id = 0;
    // A value that is no number is reported and passed over, and the mission can still get its
    // target from a later entry. A number outside the provinces drops the mission at once.
    if (!TakeNumber(context, id)) return 1;
    if (!IsProvinceTarget(id)) {
        ReportParseError(context, "Mission: illegal province");
        return -2;
    }
    target = id;
    // A separate flag is needed because the default target 0 is itself a possible province id.
    targetRead_ = true;
    return 1;
}

int CKVCountryMission::ReadTargetKey(ParseContext* context) {
    if (context->key.type != KW_tag) return 0;
    const std::int32_t index = CountryIndexFromTag(context->value.text);
    if (!IsCountryTarget(index)) {
        ReportParseError(context, "Mission: illegal tag");
        return -2;
    }
    target = index;
    targetRead_ = true;
    return 1;
}

int CKVCountryAreaMission::ReadTargetKey(ParseContext* context) {
    // Keys other than the region go to the country class, so the tag and the region may come in
    // either order.
    if (context->key.type != KW_region) return CKVCountryMission::ReadTargetKey(context);
    std::int32_t index = 0;
    if (!TakeNumber(context, index)) return 1;
    if (!IsRegionTarget(index)) {
        ReportParseError(context, "Mission: illegal region");
        return -2;
    }
    region = index;
    // Region 0 is also the default, so only this flag tells that one was read.
    regionRead_ = true;
    return 1;
}

// Common keys are handled here and the rest are offered to the class through ReadTargetKey. After
// `type` the order of keys is free, and a repeated key overwrites the earlier value.
int CKVMission::Read(ParseContext* context) {
    return ReadBlockTriples(context, [&]() -> int {
        switch (context->key.type) {
            case KW_date: {
                const int r = ReadDateBlockValue(context, deadline);
                // A date with a stray key (reported) is read past.
                if (r == -2) return SkipBlock(context) == 0 ? 1 : -1;
                return r;
            }
            case KW_id: {
                // Without a block the mission goes on with no identity of its own and
                // ReadMissionBlock gives it a fresh one.
                if (context->value.type != kTokenOpenBrace) {
                    ReportParseError(context, "No Left Curly");
                    return 1;
                }
                CKVID id;
                const int r = ReadIDBlock(context, id);
                if (r == -1) return -1;
                if (r == -2) {
                    ReportParseError(context, "Mission: illegal id");
                    return SkipBlock(context) == 0 ? 1 : -1;
                }
                // An identity already taken (or one no object may take)
                // would leave two missions under one name.
                if (!IsAssignableId(id) || (ResolveID(id) != nullptr && ResolveID(id) != this)) {
                    ReportParseError(context, "Mission: identity in use");
                    return -2;
                }
                // The mission leaves the registry under its old identity before it takes the one
                // read.
                CKVDynamicObject::Unregister();
                CKVDynamicObject::SetID(id);
                return 1;
            }
            default: {
                // No other key holds a block: one is read past.
                if (context->value.type == kTokenOpenBrace) {
                    ReportParseError(context, "Mission: unexpected field");
                    return SkipBlock(context) == 0 ? 1 : -1;
                }
                if (context->key.type == KW_vpvalue || context->key.type == KW_penvalue) {
                    TakeNumber(context, context->key.type == KW_vpvalue ? vpvalue : penvalue);
                    return 1;
                }
                // A 0 means that the class does not know the key either; it is reported and
                // reading goes on.
                const int r = ReadTargetKey(context);
                if (r != 0) return r;
                ReportParseError(context, "Mission: unexpected field");
                return 1;
            }
        }
    });
}

CKVMission* ReadMissionBlock(ParseContext* context, CKVCountry& country) {
    // The first entry is read apart from the others because the kind decides which class will read
    // them.
    const int first = ReadTriple(context);
    if (first == 0) {
        // An empty block makes no mission.
        context->lexer->NextToken();
        return nullptr;
    }
    if (first < 0) return nullptr;
    if (context->key.type != KW_type) {
        ReportParseError(context, "type HAS to be first in mission");
        // The rest of the block is read past (a nested block's "{" may be
        // the value just read).
        if (context->value.type == kTokenOpenBrace) SkipBlock(context);
        SkipBlock(context);
        return nullptr;
    }
    if (context->value.type != kTokenNumber) {
        ReportParseError(context, "Mission: illegal type");
        if (context->value.type == kTokenOpenBrace) SkipBlock(context);
        SkipBlock(context);
        return nullptr;
    }
    // The kind is not checked against the table: a number outside it makes a province mission,
    // whose state stays running.
    const std::int32_t kind = ScriptTextToInt(context->value.text);
    CKVMission* mission = CreateMission(kind);
    mission->country = &country;
    const int result = mission->Read(context);
    if (result == -2) {
        // The rest of the block after the entry that dropped it.
        SkipBlock(context);
        // The destructor also gives up an identity already taken from the block.
        delete mission;
        return nullptr;
    }
    // The end of the file ends the block; a mission without its target is
    // of no use.
    if (!mission->HasReadTarget()) {
        ReportParseError(context, "Mission: no target");
        delete mission;
        return nullptr;
    }
    // A block without an identity gets a freshly drawn number, combined with the id type for read
    // objects.
    if (mission->GetID() == kNullID) mission->SetID(CKVID{kReadObjectIdType, NewDynamicID().id});
    return mission;
}

// ---- Making missions --------------------------------------------------------

CKVMission* CreateMission(std::int32_t kind) {
    CKVMission* mission = nullptr;
    // This test must come before IsCountryKind, which is also true for this kind; the mission
    // would otherwise have no region.
    if (kind == kMissionDriveOut)
        mission = new CKVCountryAreaMission(kind);
    else if (IsCountryKind(kind))
        mission = new CKVCountryMission(kind);
    else
        mission = new CKVProvinceMission(kind);
    mission->valid = 1;
    return mission;
}

CKVMission* CreateCountryMission(std::int32_t kind, CKVCountry& country) {
    CKVMission* mission = CreateMission(kind);
    // The country must be set before ChooseTarget, which returns without a target when there is
    // none.
    mission->country = &country;
    mission->SetID(NewDynamicID());
    mission->ChooseTarget();
    return mission;
}

CKVMission* CreateCountryMissionWithTarget(std::int32_t vpvalue, std::int32_t target, std::int32_t kind,
                                           CKVCountry& country, const GameDate& deadline, std::int32_t penvalue,
                                           std::int32_t region, const CKVID& identity) {
    // All refusals come before the mission is made, so a refused one leaves nothing to undo.
    if (!IsAssignableId(identity) || ResolveID(identity) != nullptr) return nullptr;
    if (kind < 0 || kind >= kMissionKinds) return nullptr;
    if (IsCountryKind(kind) ? !IsCountryTarget(target) : !IsProvinceTarget(target)) return nullptr;
    if (kind == kMissionDriveOut && !IsRegionTarget(region)) return nullptr;
    CKVMission* mission = CreateMission(kind);
    mission->country = &country;
    // Reward and penalty are taken as announced and not worked out from the kind, so each machine
    // holds the announced numbers. The texts are not filled here.
    mission->vpvalue = vpvalue;
    mission->penvalue = penvalue;
    mission->target = target;
    mission->deadline = deadline;
    if (auto* area = dynamic_cast<CKVCountryAreaMission*>(mission)) area->region = region;
    mission->valid = 1;
    mission->SetID(identity);
    return mission;
}

// An identity that belongs to another sort of dynamic object also gives null, through the cast.
CKVMission* ResolveMission(const CKVID& id) {
    if (id == kNullID) return nullptr;
    return dynamic_cast<CKVMission*>(ResolveDynamicObject(id));
}
