#include "game/alliance.h"

#include <strings.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/script_reader.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/date_block.h"
#include "ui/country_list_text.h"
#include "ui/message_types.h"
#include "ui/player.h"

namespace {

// The save's key for the invitations still out (no keyword of its own).
constexpr const char* kPendingOffersKey = "pendingoffers";

constexpr std::int32_t kMessageMilitaryExpiry = 67;  // MILALLEXPIRY
constexpr std::int32_t kMessageDynasticExpiry = 68;  // DYNALLEXPIRY

std::int32_t TypeKeyword(std::int32_t type) {
    switch (type) {
        case kAllianceDynastic:
            return KW_dynasticalliance;
        case kAllianceVassalization:
            return KW_vassalization;
        case kAllianceMilitary:
            return KW_militaryalliance;
        default:
            return KW_war;
    }
}

std::int32_t LocalIndex() {
    const CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? player->GetIndex() : -1;
}

}  // namespace

CKVAlliance::CKVAlliance() {
    CKVDynamicObject::SetID(NewDynamicID());
    startdate = GetCurrentDate();
}

CKVAlliance::CKVAlliance(std::int32_t allianceType, const CKVID& id) : type(allianceType) {
    if (!(id == kNullID)) CKVDynamicObject::SetID(id);
    startdate = GetCurrentDate();
}

CKVAlliance::CKVAlliance(std::int32_t allianceType) : type(allianceType) { startdate = GetCurrentDate(); }

CKVAlliance::~CKVAlliance() { CKVDynamicObject::Unregister(); }

int CKVAlliance::HandleEvent(CKVEvent* event) {
    if (event == nullptr || event->GetType() != _CKVEVT_TIMER_TICK_LOOP_) return kEventNotTaken;
    for (auto* node = members.GetHead(); node != nullptr;) {
        auto* next = node->next;
        if (GetCountryByIndex(node->item) == nullptr) members.RemoveNode(node);
        node = next;
    }
    if (IsWarSide()) return kEventNotTaken;
    if (pendingoffers == 0 && members.GetCount() < 2 && calledmembers.IsEmpty()) return Dissolve();
    if (IsDateBefore(expirydate, GetCurrentDate())) {
        const std::int32_t local = LocalIndex();
        if (local > 0 && members.Contains(local)) {
            std::string others;
            FormatCountryList(others, members, local, local);
            PostGameMessageOneArg(type == kAllianceMilitary ? kMessageMilitaryExpiry : kMessageDynasticExpiry, local,
                                  others.c_str(), "");
        }
        return Dissolve();
    }
    return kEventNotTaken;
}

int CKVAlliance::Dissolve() {
    members.RemoveAll();
    CKVDiplomacy::RecomputeAllFlags();
    return 1;
}

void CKVAlliance::ChooseLeader() {
    std::int32_t best = 0;
    CList<std::int32_t>::Node* chosen = nullptr;
    for (auto* node = members.GetHead(); node != nullptr; node = node->next) {
        const CKVCountry* m = GetCountryByIndex(node->item);
        if (m == nullptr) continue;
        std::int32_t score = GetControllerKind(node->item) != 0 ? 100 : 0;
        if (m->major != 0) score += 25;
        score += static_cast<std::int32_t>(m->GetStability());
        score += m->GetEffectiveDIP();
        score += (const_cast<CKVCountry*>(m)->GetTotalInfantry() + const_cast<CKVCountry*>(m)->GetTotalCavalry()) /
                 10000;
        if (score > 0 && score > best) {
            best = score;
            chosen = node;
        }
    }
    if (chosen == nullptr || chosen == members.GetHead()) return;
    const std::int32_t leader = chosen->item;
    members.RemoveNode(chosen);
    members.AddHead(leader);
}

CLSList* CKVAlliance::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(NewCLID(GetIdentity()), KW_id));
    list->Append(new CLSymbol(new CLIdentifier(TypeKeyword(type)), KW_type));
    if (GetName()[0] != '\0') list->Append(new CLSymbol(new CLString(GetName()), KW_name));
    list->Append(new CLSymbol(WriteDate(startdate), KW_startdate));
    list->Append(new CLSymbol(WriteDate(expirydate), KW_expirydate));
    auto* participants = new CLSList();
    for (auto* node = members.GetHead(); node != nullptr; node = node->next)
        participants->Append(new CLID(CKVID{kIdTypeCountry, node->item}));
    list->Append(new CLSymbol(participants, KW_participant));
    // The invitations still out keep an alliance of one member alive: a
    // load without them would dissolve it at its first tick.
    if (pendingoffers > 0) list->Append(new CLSymbol(kPendingOffersKey, new CLInteger(pendingoffers)));
    return list;
}

namespace {

// The tags of a "participant" block up to its "}": 0, -1 at the end of the
// file, -2 at a tag the database does not know.
int ReadParticipants(ParseContext* context, CList<std::int32_t>& members) {
    for (;;) {
        if (!context->lexer->NextToken()) return -1;
        const ScriptToken& token = context->lexer->Current();
        if (token.type == kTokenCloseBrace) return 0;
        if (token.type == kTokenEndOfFile) return -1;
        const std::int32_t index = CountryIndexFromTag(token.text);
        if (index <= 0) {
            context->value.CopyFrom(token);
            ReportParseError(context, "Illegal Tag");
            return -2;
        }
        members.AddTail(index);
    }
}

}  // namespace

int CKVAlliance::Read(ParseContext* context) {
    const int result = ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& v = context->value;
        switch (context->key.type) {
            case KW_name:
                SetName(v.text);
                return 1;
            case KW_expirydate:
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "No Left Curly");
                    return 1;
                }
                return ReadDate(context, expirydate) == -1 ? -1 : 1;
            case KW_startdate:
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "No Left Curly");
                    return 1;
                }
                return ReadDate(context, startdate) == -1 ? -1 : 1;
            case KW_type:
                if (v.type == KW_dynasticalliance)
                    type = kAllianceDynastic;
                else if (v.type == KW_vassalization)
                    type = kAllianceVassalization;
                else if (v.type == KW_militaryalliance)
                    type = kAllianceMilitary;
                else if (v.type == KW_war)
                    type = kAllianceWarSide;
                else
                    ReportParseError(context, "Illegal AllianceType");
                return 1;
            case KW_participant: {
                if (v.type != kTokenOpenBrace) {
                    ReportParseError(context, "No Left Curly");
                    return 1;
                }
                const int r = ReadParticipants(context, members);
                return r == 0 ? 1 : r;
            }
            case KW_id:
                return ReadObjectIdentity(context, *this, "No Left Curly");
            default:
                if (strcasecmp(context->key.text, kPendingOffersKey) == 0) {
                    // One invitation to each other country at most.
                    const std::int32_t offers = v.type == kTokenNumber ? ScriptTextToInt(v.text) : -1;
                    if (offers < 0 || offers >= kCountryIndexCount) ReportParseError(context, "Illegal pendingoffers");
                    else pendingoffers = offers;
                    return 1;
                }
                ReportParseError(context, "Illegal thingie");
                return -2;
        }
    });
    return FinishObjectBlock(*this, result);
}

int ReadObjectIdentity(ParseContext* context, CKVDynamicObject& object, const char* noBlock) {
    if (context->value.type != kTokenOpenBrace) {
        ReportParseError(context, noBlock);
        return 1;
    }
    CKVID id;
    const int r = ReadIDBlock(context, id);
    if (r < 0) return r;
    object.Unregister();
    if (!(id == kNullID)) object.SetID(id);
    return 1;
}

int FinishObjectBlock(CKVDynamicObject& object, int result) {
    if (object.GetID() == kNullID) object.SetID(CKVID{kReadObjectIdType, NewDynamicID().id});
    return result == -1 ? -2 : result;
}

CKVAlliance* ResolveAlliance(const CKVID& id) {
    if (id == kNullID) return nullptr;
    return dynamic_cast<CKVAlliance*>(ResolveDynamicObject(id));
}
