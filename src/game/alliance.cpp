/*
 * Keeps groups of countries together as alliances or war sides, from creation through the timer
 * ticks to saving and loading. HandleEvent drops lost countries on a tick and ends ordinary
 * alliances through Dissolve, whose answer of 1 travels back to the list that owns them.
 * WriteScript and Read are counterparts, and Read hands each waiting call to ReadCall. The called
 * members and their call details are two parallel stores, which AddCall and EndCall change
 * together. The order of the members matters, since the first one is the leader.
 */
#include "game/alliance.h"

#include <strings.h>

#include <algorithm>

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
// A call to arms waiting for its answer, and two of its keys that are no
// keywords (the member is "country", the war "war", the enemy "enemy").
constexpr const char* kCalledKey = "called";
constexpr const char* kCallSideKey = "side";
constexpr const char* kCallCallerKey = "caller";

constexpr std::int32_t kMessageMilitaryExpiry = 67;  // MILALLEXPIRY
constexpr std::int32_t kMessageDynasticExpiry = 68;  // DYNALLEXPIRY

// Read turns these four keywords back into the types, so a new type needs a case in both places.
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

// The -1 without a local player fails the test for a positive index in HandleEvent, so no expiry
// message is posted then.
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
    // A null identity is not registered; the object then stays without one until something sets
    // it.
    if (!(id == kNullID)) CKVDynamicObject::SetID(id);
    startdate = GetCurrentDate();
}

CKVAlliance::CKVAlliance(std::int32_t allianceType) : type(allianceType) { startdate = GetCurrentDate(); }

// Takes the identity out of the registry, so that it cannot resolve to a deleted object.
CKVAlliance::~CKVAlliance() { CKVDynamicObject::Unregister(); }

// Prunes first and judges afterwards, so that the member count tested below holds only countries
// that still exist. Events other than the timer tick are left alone.
int CKVAlliance::HandleEvent(CKVEvent* event) {
    if (event == nullptr || event->GetType() != _CKVEVT_TIMER_TICK_LOOP_) return kEventNotTaken;
    for (auto* node = members.GetHead(); node != nullptr;) {
        // The successor is fetched first, because removing the node makes its links unusable.
        auto* next = node->next;
        if (GetCountryByIndex(node->item) == nullptr) members.RemoveNode(node);
        node = next;
    }
    // A called member that is gone answers no more.
    for (auto* node = calledmembers.GetHead(); node != nullptr;) {
        auto* next = node->next;
        // The item is passed by value, so it outlives the node that EndCall removes. AddCall
        // admits a member once, which keeps the saved successor valid.
        if (GetCountryByIndex(node->item) == nullptr) EndCall(node->item);
        node = next;
    }
    // War sides lose their vanished countries above but do not dissolve here, however few members
    // they have left or whatever their expiry date says.
    if (IsWarSide()) return kEventNotTaken;
    // One member with an invitation out survives; once the count of invitations is 0 and nobody is
    // called, the next tick dissolves the alliance.
    if (pendingoffers == 0 && members.GetCount() < 2 && calledmembers.IsEmpty()) return Dissolve();
    if (IsDateBefore(expirydate, GetCurrentDate())) {
        const std::int32_t local = LocalIndex();
        if (local > 0 && members.Contains(local)) {
            // The names are collected before Dissolve, which empties the member list they come
            // from.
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
    // The members go before the flags are rebuilt, so that the rebuild no longer finds them in
    // this alliance.
    members.RemoveAll();
    CKVDiplomacy::RecomputeAllFlags();
    return 1;
}

void CKVAlliance::AddCall(const AllianceCall& call) {
    // A second call to the same member is dropped and the first one's details stay. This keeps one
    // entry per member in both stores.
    if (calledmembers.Contains(call.member)) return;
    calledmembers.AddTail(call.member);
    calls.push_back(call);
}

// The answer comes from the list of called members and not from the details, so a called member
// without stored details still counts as called.
bool CKVAlliance::EndCall(std::int32_t member) {
    for (auto it = calls.begin(); it != calls.end(); ++it)
        if (it->member == member) {
            calls.erase(it);
            // Erasing invalidates the iterator, so the loop must end here.
            break;
        }
    return calledmembers.Remove(member);
}

// The pointer leads into the vector of calls, so it must not be kept across AddCall or EndCall,
// which may move or erase the entries.
const AllianceCall* CKVAlliance::FindCall(std::int32_t member) const {
    for (const AllianceCall& call : calls)
        if (call.member == member) return &call;
    return nullptr;
}

// Scores each member and moves the best to the head, where GetLeader looks. A human-run major
// power with stability 2, diplomatic skill 5 and 45000 troops scores 100 + 25 + 2 + 5 + 4 = 136;
// the division drops the remaining 5000 troops. The other members keep their order.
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
        // The strict comparison leaves a tie with the member that stands earlier, so an equal
        // score does not depose the present leader.
        if (score > 0 && score > best) {
            best = score;
            chosen = node;
        }
    }
    if (chosen == nullptr || chosen == members.GetHead()) return;
    // The index is copied out before its node is removed, as the node cannot be read afterwards.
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
    // Written in list order and appended in the same order on loading, so the leader, or the
    // overlord of a vassalization, is still first after a load.
    for (auto* node = members.GetHead(); node != nullptr; node = node->next)
        participants->Append(new CLID(CKVID{kIdTypeCountry, node->item}));
    list->Append(new CLSymbol(participants, KW_participant));
    // The invitations still out keep an alliance of one member alive: a
    // load without them would dissolve it at its first tick.
    if (pendingoffers > 0) list->Append(new CLSymbol(kPendingOffersKey, new CLInteger(pendingoffers)));
    // The calls still waiting for their answers, in the order made: a
    // loaded game asks those members again.
    for (auto* node = calledmembers.GetHead(); node != nullptr; node = node->next) {
        // The list of called members decides which blocks are written; a member without stored
        // details gets one with the default values.
        AllianceCall call;
        call.member = node->item;
        if (const AllianceCall* known = FindCall(node->item)) call = *known;
        auto* block = new CLSList();
        block->Append(new CLSymbol(new CLID(CKVID{kIdTypeCountry, call.member}), KW_country));
        block->Append(new CLSymbol(NewCLID(call.war), KW_war));
        block->Append(new CLSymbol(kCallSideKey, NewCLID(call.side)));
        block->Append(new CLSymbol(new CLID(CKVID{kIdTypeCountry, call.enemy}), KW_enemy));
        block->Append(new CLSymbol(kCallCallerKey, new CLID(CKVID{kIdTypeCountry, call.caller})));
        list->Append(new CLSymbol(kCalledKey, block));
    }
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
        // Index 0 is refused like an unknown tag, since 0 stands for no country in this class.
        if (index <= 0) {
            context->value.CopyFrom(token);
            ReportParseError(context, "Illegal Tag");
            // The members read before the bad tag stay in the list.
            return -2;
        }
        members.AddTail(index);
    }
}

// A country's tag as a value: its index, 0 for anything the database does
// not know.
std::int32_t TagValue(const ScriptToken& token) {
    // A value that opens a block gives 0 as well; ReadCall then skips that block itself.
    return token.type == kTokenOpenBrace ? 0 : std::max<std::int32_t>(CountryIndexFromTag(token.text), 0);
}

}  // namespace

// Reads the whole block even after finding something wrong, and only remembers the reason. Leaving
// early would make the enclosing block take the remaining keys for its own.
int CKVAlliance::ReadCall(ParseContext* context) {
    AllianceCall call;
    const char* refused = nullptr;
    const int result = ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& v = context->value;
        const char* key = context->key.text;
        const bool idKey = context->key.type == KW_war || strcasecmp(key, kCallSideKey) == 0;
        if (idKey) {
            if (v.type != kTokenOpenBrace) {
                refused = "an identity without its block";
                return 1;
            }
            // The block's own triples overwrite the key.
            CKVID& id = context->key.type == KW_war ? call.war : call.side;
            const int r = ReadIDBlock(context, id);
            // Only a failure stops the reading; any other answer becomes 1, which asks for the
            // next triple.
            return r < 0 ? r : 1;
        }
        std::int32_t* country = context->key.type == KW_country ? &call.member
                                : context->key.type == KW_enemy ? &call.enemy
                                : strcasecmp(key, kCallCallerKey) == 0 ? &call.caller
                                                                       : nullptr;
        if (country == nullptr) {
            refused = "an unknown key";
            // A block under an unknown key is passed over whole, so that reading resumes behind
            // its closing brace.
            return v.type == kTokenOpenBrace ? (SkipBlock(context) < 0 ? -1 : 1) : 1;
        }
        *country = TagValue(v);
        if (*country == 0) refused = "a tag the country database does not know";
        return v.type == kTokenOpenBrace ? (SkipBlock(context) < 0 ? -1 : 1) : 1;
    });
    // A failure inside the block is passed up and ends the alliance's own block too, unlike a
    // refused call, which costs only itself.
    if (result < 0) return result;
    // Each check runs only while no reason is set, so the log names the first of these that fails.
    if (refused == nullptr && (call.member == 0 || call.enemy == 0 || call.caller == 0)) refused = "a country missing";
    if (refused == nullptr && call.war == kNullID) refused = "no war";
    // This needs the participants to be read before the calls, which is the order WriteScript
    // keeps. Moving the calls ahead of them would drop every call on loading.
    if (refused == nullptr && !members.Contains(call.member)) refused = "a country that is no member";
    if (refused == nullptr && calledmembers.Contains(call.member)) refused = "a member called twice";
    if (refused != nullptr) {
        MOD_LOG("Alliance %d: a call to arms with %s skipped\n", static_cast<int>(GetIdentity().id), refused);
        return 1;
    }
    AddCall(call);
    return 1;
}

int CKVAlliance::Read(ParseContext* context) {
    const int result = ReadBlockTriples(context, [&]() -> int {
        const ScriptToken& v = context->value;
        switch (context->key.type) {
            case KW_name:
                SetName(v.text);
                return 1;
            case KW_expirydate:
                // A date without its block is reported and the reading goes on, leaving the date
                // the constructor set.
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
                // ReadParticipants answers 0 for success, but here 1 means read on, so the two are
                // translated.
                return r == 0 ? 1 : r;
            }
            case KW_id:
                return ReadObjectIdentity(context, *this, "No Left Curly");
            default:
                if (strcasecmp(context->key.text, kPendingOffersKey) == 0) {
                    // One invitation to each other country at most.
                    const std::int32_t offers = v.type == kTokenNumber ? ScriptTextToInt(v.text) : -1;
                    // A value outside the range, or one that is no number, is reported and leaves
                    // the count as it was.
                    if (offers < 0 || offers >= kCountryIndexCount) ReportParseError(context, "Illegal pendingoffers");
                    else pendingoffers = offers;
                    return 1;
                }
                if (strcasecmp(context->key.text, kCalledKey) == 0) {
                    if (v.type != kTokenOpenBrace) {
                        ReportParseError(context, "No Left Curly");
                        return 1;
                    }
                    return ReadCall(context);
                }
                ReportParseError(context, "Illegal thingie");
                return -2;
        }
    });
    // Runs after a failed block too, so the object leaves here with an identity either way.
    return FinishObjectBlock(*this, result);
}

int ReadObjectIdentity(ParseContext* context, CKVDynamicObject& object, const char* noBlock) {
    if (context->value.type != kTokenOpenBrace) {
        ReportParseError(context, noBlock);
        return 1;
    }
    CKVID id;
    const int r = ReadIDBlock(context, id);
    // On failure the object keeps the identity it had, because nothing has been unregistered yet.
    if (r < 0) return r;
    // The old identity is given up before the new one is set, so that the object is not registered
    // under both.
    object.Unregister();
    if (!(id == kNullID)) object.SetID(id);
    return 1;
}

int FinishObjectBlock(CKVDynamicObject& object, int result) {
    // Only the counter part of the new identity is used: a counter value of 37 gives {4712, 37}.
    if (object.GetID() == kNullID) object.SetID(CKVID{kReadObjectIdType, NewDynamicID().id});
    return result == -1 ? -2 : result;
}

CKVAlliance* ResolveAlliance(const CKVID& id) {
    if (id == kNullID) return nullptr;
    // The cast yields null for an object of another class, such as when the identity names
    // something that is no alliance.
    return dynamic_cast<CKVAlliance*>(ResolveDynamicObject(id));
}
