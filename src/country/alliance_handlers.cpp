// The country handlers that carry out the alliance requests the diplomacy
// server accepted: found, count offers, invite, ask to join, join, leave,
// ban, decline and destroy.
#include <cmath>
#include <string>
#include <vector>

#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_record.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/handler_feedback.h"
#include "country/leave_requests.h"
#include "country/relation_actions.h"
#include "country/war_exits.h"
#include "game/diplomatic_lists.h"
#include "game/scenario_information.h"
#include "ui/country_list_text.h"
#include "ui/message_types.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

enum : std::int32_t {
    kMessageRoyalMarriageAccept = 51,       // ROYMARACCEPT
    kMessageRoyalMarriageReject = 52,       // MOYMARREJECT
    kMessageMilitaryAccept = 54,            // MILALLACCEPT
    kMessageMilitaryReject = 55,            // MILALLREJECT
    kMessageMilitaryInviteAccept = 57,      // MILALLINVACCEPT
    kMessageVassalAccept = 63,              // VASSALACCEPT
    kMessageVassalReject = 64,              // VASSALREJECT
    kMessageVassalAcceptOther = 72,         // VASSALACCEPTOTHER
    kMessageMilitaryInviteAcceptOther = 75,  // MILLALLINVACCEPTOTHER
    kMessageMilitaryBanOther = 77,          // MILALLBANOTHER
    kMessageRoyalMarriageAcceptOther = 80,  // ROYMARACCEPTOTHER
    kMessageMilitaryBreak = 87,             // MILALLBREAK
    kMessageRoyalMarriageBreak = 88,        // ROYMARBREAK
    kMessageVassalBreak = 89,               // VASSALBREAK
};

// Guards indices taken from event data and member lists before they reach the country lookup or an
// array of relation records.
bool InTable(std::int32_t index) { return index >= 0 && index < kCountryIndexCount; }

const char* NameOf(std::int32_t index) { return GetCountryDisplayName(index); }

// A fraction in the define is dropped toward zero: 2.9 costs 2 points.
std::int32_t StabilityPoints(int entry) { return static_cast<std::int32_t>(GetDefine(entry)); }

// The alliance of an alliance event, null when it does not resolve.
CKVAlliance* EventAlliance(CKVEvent* event, CKVAllianceEventData& data) {
    // The data is filled before the alliance is looked up, so a caller may read data.country even
    // when null comes back.
    ReadEventAs(*event, data);
    return ResolveAlliance(data.alliance);
}

}  // namespace

// Founds an alliance whose type, identity, founder and start date all come from the event. It
// begins with the founder at most, and the offer counted near the end stands for the partner that
// OnExecJoinAlliance may add later. A refused event still returns kEventTaken, as the failures in
// the handlers below do, so the return value does not tell a caller whether anything was done.
int CKVCountry::OnCreateAlliance(CKVEvent* event) {
    CKVCreateAllianceEventData data;
    ReadEventAs(*event, data);
    if (data.allianceType != kAllianceDynastic && data.allianceType != kAllianceVassalization &&
        data.allianceType != kAllianceMilitary) {
        MOD_LOG("Alliance of unknown type %d refused\n", data.allianceType);
        return kEventTaken;
    }
    // Later events find their alliance by identity alone, so one that already resolves is refused;
    // otherwise two objects would answer to it.
    if (data.alliance == kNullID || ResolveID(data.alliance) != nullptr) {
        MOD_LOG("Alliance refused: its identity is null or already in use\n");
        return kEventTaken;
    }
    auto* alliance = new CKVAlliance(data.allianceType, data.alliance);
    // A founder out of range or out of play is left out, and the alliance is then listed without a
    // member.
    if (InTable(data.founder) && GetCountryByIndex(data.founder) != nullptr) alliance->members.AddTail(data.founder);
    SendRefreshWindows();
    // The object belongs to the list from here on: OnExecDestroyAlliance takes it out and deletes
    // it.
    GetAllianceList().AddTail(alliance);
    GameDate expiry = data.startDate;
    if (data.allianceType == kAllianceDynastic) {
        AddMonthsToDate(expiry, static_cast<std::int64_t>(GetDefine(DEF_COUNTRY_DYNASTIC_MONTHS)));
    } else if (data.allianceType == kAllianceVassalization) {
        const CKVScenarioInformation* scenario = GetScenarioInformation();
        const std::int64_t endYear = scenario != nullptr ? scenario->endYear : GetCurrentDate().GetYear();
        // Counts whole years through the scenario's last one: in 1500, with an end year of 1520,
        // this gives 21 years, so 252 months are added to the start date. Without a scenario it
        // gives one year, and an end year long past gives 0 instead of a negative span.
        const std::int64_t years = std::max<std::int64_t>(0, endYear - GetCurrentDate().GetYear() + 1);
        AddMonthsToDate(expiry, years * 12);
    } else {
        AddMonthsToDate(expiry, static_cast<std::int64_t>(GetDefine(DEF_COUNTRY_ALLIANCE_MONTHS)));
    }
    alliance->expirydate = expiry;
    // Founding counts the first offer here, so a separate OnAllianceAddOffer for the same offer
    // would count it twice.
    alliance->pendingoffers += 1;
    CKVDiplomacy::RecomputeAllFlags();
    return kEventTaken;
}

// Each offer added here needs one OnAllianceSubOffer when it is answered or lapses, or the
// alliance goes on waiting.
int CKVCountry::OnAllianceAddOffer(CKVEvent* event) {
    CKVAllianceEventData data;
    if (CKVAlliance* alliance = EventAlliance(event, data)) alliance->pendingoffers += 1;
    return kEventTaken;
}

int CKVCountry::OnAllianceSubOffer(CKVEvent* event) {
    CKVAllianceEventData data;
    // Never below none: a count under 0 would keep an alliance of one
    // member from dissolving.
    if (CKVAlliance* alliance = EventAlliance(event, data); alliance != nullptr && alliance->pendingoffers > 0)
        alliance->pendingoffers -= 1;
    return kEventTaken;
}

// Runs on the invited country, with the inviter named in data.country. The pending flag sits in
// the inviter's records, in the entry for this country, so that entry is cleared and not our own.
// If the inviter is no longer in play, the handler ends before the contact is counted.
int CKVCountry::OnExecInviteAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    if (EventAlliance(event, data) == nullptr) return kEventTaken;
    CKVCountry* inviter = InTable(data.country) ? GetCountryByIndex(data.country) : nullptr;
    if (inviter == nullptr) return kEventTaken;
    inviter->diplomacy->relationrecords[GetIndex()].alliancerequestpending = 0;
    CountContact(data.country);
    return kEventTaken;
}

// Clears the same flag for a request to join: this country was asked, and data.country did the
// asking. Unlike an invitation, it counts no contact.
int CKVCountry::OnExecAskjoinAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    if (EventAlliance(event, data) == nullptr) return kEventTaken;
    CKVCountry* asking = InTable(data.country) ? GetCountryByIndex(data.country) : nullptr;
    if (asking != nullptr) asking->diplomacy->relationrecords[GetIndex()].alliancerequestpending = 0;
    return kEventTaken;
}

// The country in data.country joins, and this country is the one rewarded with victory points and
// better relations. The order matters: membership comes first, then points and news, then the
// other ties of a new vassal, then the flags. The computer players are told only after that, so
// they meet the new member list and recomputed flags.
int CKVCountry::OnExecJoinAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    CKVAlliance* alliance = EventAlliance(event, data);
    const std::int32_t j = data.country;
    CKVCountry* joiner = InTable(j) ? GetCountryByIndex(j) : nullptr;
    if (alliance == nullptr || joiner == nullptr) return kEventTaken;
    const std::int32_t r = GetIndex();
    const std::int32_t local = LocalPlayerIndex();
    // A member already in it is not listed twice.
    if (!alliance->members.Contains(j)) alliance->members.AddTail(j);
    SendRefreshWindows();
    PlaySoundForLocalPlayer(*this, kSoundDiplomatSuccess);
    // Victory points and news by the alliance's kind.
    switch (alliance->type) {
        case kAllianceDynastic:
            basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_OBTAIN_DYNASTIC));
            if (local == r)
                PostGameMessageOneArg(kMessageRoyalMarriageAccept, r, NameOf(j), NameOf(j), joiner->capital);
            else if (LocalPlayerKnowsCapitalOf(*this))
                PostGameMessageTwoArgs(kMessageRoyalMarriageAcceptOther, r, NameOf(j), NameOf(r), NameOf(j), capital);
            break;
        case kAllianceVassalization:
            basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_OBTAIN_VASSAL));
            if (local == r)
                PostGameMessageOneArg(kMessageVassalAccept, r, NameOf(j), NameOf(j), joiner->capital);
            else if (LocalPlayerKnowsCapitalOf(*this))
                // The box's line is the sentence alone: no name in front.
                PostGameMessageTwoArgs(kMessageVassalAcceptOther, r, NameOf(j), NameOf(r), "", joiner->capital);
            break;
        case kAllianceMilitary: {
            basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_OBTAIN_MILITARY));
            std::string others;
            FormatCountryList(others, alliance->members, r, j);
            if (local == r) {
                // The joiner is already listed, so 2 means the alliance has just become a pair; a
                // larger one uses the message that also takes a list of countries.
                if (alliance->members.GetCount() == 2)
                    PostGameMessageOneArg(kMessageMilitaryAccept, r, NameOf(j), NameOf(j), joiner->capital);
                else
                    PostGameMessageTwoArgs(kMessageMilitaryInviteAccept, r, NameOf(j), others.c_str(), NameOf(j),
                                           joiner->capital);
            } else if (LocalPlayerKnowsCapitalOf(*this)) {
                std::string all;
                FormatCountryList(all, alliance->members, j, j);
                PostGameMessageTwoArgs(kMessageMilitaryInviteAcceptOther, r, NameOf(j), all.c_str(), NameOf(j), capital);
            }
            break;
        }
        default:
            break;
    }
    // A vassal leaves its marriages, military alliances without us and foreign marriages.
    if (alliance->type == kAllianceVassalization) {
        diplomacy->DissolveDynasticAlliancesWith(j);
        // A new vassal does not stay defender of its faith: 0 takes its place.
        if (joiner->IsDefenderOfFaith()) SetReligionDefender(joiner->GetReligion(), 0);
        // The walk only gathers identities, and the leaving is queued after it, so the list of
        // alliances does not change while its nodes are being followed.
        std::vector<CKVID> leave;
        for (auto* node = GetAllianceList().GetHead(); node != nullptr; node = node->next) {
            const CKVAlliance& other = *node->item;
            if (&other == alliance || !other.IsValid() || !other.HasMember(j)) continue;
            // A military alliance that also holds this country is kept, so overlord and vassal can
            // stay allies in it.
            if (other.type == kAllianceMilitary && !other.HasMember(r)) {
                leave.push_back(other.GetIdentity());
            } else if (other.type == kAllianceDynastic) {
                // A marriage is foreign when it has a member, other than the two of us, whose
                // dynastic entry in our records is 0. If the joiner and this country are both
                // married to a third country, the joiner's marriage stays; if only the joiner is,
                // it leaves.
                bool foreign = false;
                for (auto* m = other.members.GetHead(); m != nullptr; m = m->next)
                    if (m->item != j && m->item != r && InTable(m->item) &&
                        diplomacy->relationrecords[m->item].dynastic == 0)
                        foreign = true;
                if (foreign) leave.push_back(other.GetIdentity());
            }
        }
        QueueLeaveAlliances(*joiner, leave);
    }
    // Flags and windows follow.
    CKVDiplomacy::RecomputeAllFlags();
    SendRefreshWindows();
    // Relations rise and the computer players hear of it.
    switch (alliance->type) {
        case kAllianceDynastic:
            ChangeRelation(j, 15.0f);
            NotifySubscribers(31, &CAISubscriber::OnJoinedAlliance, this, alliance);
            break;
        case kAllianceVassalization:
            ChangeRelation(j, 50.0f);
            NotifySubscribers(33, &CAISubscriber::OnJoinedAlliance, this, alliance);
            break;
        case kAllianceMilitary:
            ChangeRelation(j, 20.0f);
            NotifyAllianceSubscribers(29, this, alliance);
            break;
        default:
            break;
    }
    // The map follows.
    RedrawAlliancesMapMode();
    // An index of 0 or below counts as no local player.
    if (local > 0 && alliance->members.Contains(local)) {
        if (CKVCountry* player = GetCountryByIndex(local)) player->RequestMapRefresh();
    }
    return kEventTaken;
}

// Runs on the leaving country. Victory points, lost stability, casus belli and news apply only
// while someone remains; the last member goes without them, though flags, subscribers and map
// still follow. An alliance left empty is not deleted here: that is the work of
// OnExecDestroyAlliance.
int CKVCountry::OnExecLeaveAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    CKVAlliance* alliance = EventAlliance(event, data);
    if (alliance == nullptr) return kEventTaken;
    const std::int32_t c = GetIndex();
    const std::int32_t local = LocalPlayerIndex();
    // The country leaves.
    const bool localMember = local > 0 && alliance->members.Contains(local);
    // Leadership is read before the removal, like the local player's membership above, because
    // both answers can change once the leaver is off the list.
    const bool wasLeader = alliance->GetLeader() == c;
    alliance->members.Remove(c);
    // A leader is chosen; the cost and news by the alliance's kind.
    if (!alliance->members.IsEmpty()) {
        // The new leader must be in place before the vassalization case below asks GetLeader who
        // is wronged.
        if (wasLeader) alliance->ChooseLeader();
        std::string list;
        // The leaver is already out, so the text is built from those left behind.
        FormatCountryList(list, alliance->members, -1, -1);
        const bool known = LocalPlayerKnowsCapitalOf(*this);
        switch (alliance->type) {
            case kAllianceDynastic:
                basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_BREAK_DYNASTIC));
                LoseStability(StabilityPoints(DEF_COUNTRY_STAB_BREAKDYNASTIC));
                if (known) PostGameMessageTwoArgs(kMessageRoyalMarriageBreak, c, NameOf(c), list.c_str(), NameOf(c));
                break;
            case kAllianceVassalization: {
                basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_BREAK_VASSAL));
                if (known) PostGameMessageTwoArgs(kMessageVassalBreak, c, NameOf(c), list.c_str(), NameOf(c));
                LoseStability(StabilityPoints(DEF_COUNTRY_STAB_BREAKVASSAL));
                // The remaining leader gets a casus belli against the leaver, for whole months
                // only. Then each country in play whose religion does not differ from that
                // leader's has its relation with the leaver changed by -50. The leaver and the
                // leader are both skipped in that loop.
                const std::int32_t f = alliance->GetLeader();
                CKVCountry* first = GetCountryByIndex(f);
                if (first != nullptr && f != c) {
                    first->GiveCasusBelli(c, std::trunc(GetDefine(DEF_COUNTRY_CB_LEAVEALLIANCE_MONTHS)));
                    const std::int32_t count = GetDiplomacyCount();
                    for (std::int32_t i = 0; i < count; ++i) {
                        CKVCountry* x = GetCountryByIndex(i);
                        if (x == nullptr || i == c || i == f) continue;
                        if (!ReligionsDiffer(x->GetReligion(), first->GetReligion(), GetReligionDB()))
                            x->ChangeRelation(c, -50.0f);
                    }
                }
                break;
            }
            case kAllianceMilitary:
                LoseStability(StabilityPoints(DEF_COUNTRY_STAB_LEAVEALLIANCE));
                basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_BREAK_MILITARY));
                // The list no longer holds c, so the casus belli against it concerns only the
                // members who stay.
                GiveCasusBelliToAll(std::trunc(GetDefine(DEF_COUNTRY_CB_LEAVEALLIANCE_MONTHS)), alliance->members, c);
                if (known) PostGameMessageTwoArgs(kMessageMilitaryBreak, c, NameOf(c), list.c_str(), NameOf(c));
                break;
            default:
                break;
        }
    }
    // The relation amounts of leaving (-45, -150, -100) fall on the
    // leaver's record toward itself, where they change nothing.
    const float toSelf = alliance->type == kAllianceDynastic        ? -45.0f
                         : alliance->type == kAllianceVassalization ? -150.0f
                         : alliance->type == kAllianceMilitary      ? -100.0f
                                                                    : 0.0f;
    if (toSelf != 0.0f) ChangeRelation(c, toSelf);
    // Flags, the computer players, windows and the map follow.
    CKVDiplomacy::RecomputeAllFlags();
    if (alliance->type == kAllianceDynastic)
        NotifySubscribers(32, &CAISubscriber::OnLeftAlliance, this, alliance);
    else if (alliance->type == kAllianceVassalization)
        NotifySubscribers(34, &CAISubscriber::OnAllianceMemberLeft, this, alliance);
    else if (alliance->type == kAllianceMilitary)
        NotifyAllianceSubscribers(30, this, alliance);
    SendRefreshWindows();
    RedrawAlliancesMapMode();
    // Uses the membership noted before the removal, so a local player who has just left still gets
    // a fresh map.
    if (localMember) {
        if (CKVCountry* player = GetCountryByIndex(local)) player->RequestMapRefresh();
    }
    return kEventTaken;
}

// Runs on the banned country, while data.country names the member whose relations suffer. With
// members 1, 2, 3 and 4, where data.country is 1 and country 2 is banned, 1's relation with 2
// changes by -50 and with 3 and 4 by -10 each. If the alliance has a single member, or
// data.country is out of play, nobody is removed and only flags, map and windows are refreshed.
int CKVCountry::OnExecBannedFromAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    CKVAlliance* alliance = EventAlliance(event, data);
    if (alliance == nullptr) return kEventTaken;
    CKVCountry* m = InTable(data.country) ? GetCountryByIndex(data.country) : nullptr;
    if (alliance->members.GetCount() > 1 && m != nullptr) {
        m->ChangeRelation(GetIndex(), -50.0f);
        const std::int32_t leader = alliance->GetLeader();
        const CKVCountry* leaderCountry = GetCountryByIndex(leader);
        PostGameMessageTwoArgs(kMessageMilitaryBanOther, GetIndex(), NameOf(GetIndex()), NameOf(leader), "",
                               leaderCountry != nullptr ? leaderCountry->capital : -1);
        // The banned country goes before the loop, or it would take the -10 on top of its -50.
        alliance->members.Remove(GetIndex());
        for (auto* node = alliance->members.GetHead(); node != nullptr; node = node->next)
            if (node->item != data.country && GetCountryByIndex(node->item) != nullptr)
                m->ChangeRelation(node->item, -10.0f);
    }
    CKVDiplomacy::RecomputeAllFlags();
    RedrawAlliancesMapMode();
    SendRefreshWindows();
    return kEventTaken;
}

// Runs on the country whose offer was turned down; data.country is the decliner. The loss of
// relations depends on the kind of alliance and applies whoever plays this country, while the
// message is only for the local player's own country. Members and the count of offers stay as they
// are here; OnAllianceSubOffer lowers the count.
int CKVCountry::OnExecDeclineAllianceOffer(CKVEvent* event) {
    CKVAllianceEventData data;
    CKVAlliance* alliance = EventAlliance(event, data);
    const std::int32_t d = data.country;
    const CKVCountry* decliner = InTable(d) ? GetCountryByIndex(d) : nullptr;
    if (alliance == nullptr || decliner == nullptr) return kEventTaken;
    const bool local = LocalPlayerIndex() == GetIndex();
    PlaySoundForLocalPlayer(*this, kSoundDiplomatFailure);
    switch (alliance->type) {
        case kAllianceDynastic:
            ChangeRelation(d, -5.0f);
            if (local) PostGameMessageOneArg(kMessageRoyalMarriageReject, GetIndex(), NameOf(d), NameOf(d));
            break;
        case kAllianceVassalization:
            ChangeRelation(d, -30.0f);
            if (local)
                PostGameMessageTwoArgs(kMessageVassalReject, GetIndex(), NameOf(d), GetText("VASSALREJECT_CAUSE_DEFAULT"),
                                       NameOf(d), decliner->capital);
            break;
        case kAllianceMilitary:
            ChangeRelation(d, -10.0f);
            if (local) PostGameMessageOneArg(kMessageMilitaryReject, GetIndex(), NameOf(d), NameOf(d));
            break;
        default:
            break;
    }
    return kEventTaken;
}

// Being refused entry costs no relations, so nothing happens unless the local player runs this
// country. The type of the alliance is not looked at: the message is the one for a refused
// military offer.
int CKVCountry::OnExecDeclineAllianceJoin(CKVEvent* event) {
    CKVAllianceEventData data;
    if (EventAlliance(event, data) == nullptr) return kEventTaken;
    if (LocalPlayerIndex() == GetIndex() && InTable(data.country)) {
        PlaySoundForLocalPlayer(*this, kSoundDiplomatFailure);
        PostGameMessageOneArg(kMessageMilitaryReject, GetIndex(), NameOf(data.country), NameOf(data.country));
    }
    return kEventTaken;
}

// An alliance that is a side in a war is left standing, even when it has no members.
int CKVCountry::OnExecDestroyAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    CKVAlliance* alliance = EventAlliance(event, data);
    if (alliance == nullptr || alliance->IsWarSide()) return kEventTaken;
    // The object is deleted only when the list gave it up, so an unlisted one is not freed here.
    // The pointer must not be used after this line.
    if (GetAllianceList().Remove(alliance)) delete alliance;
    RedrawAlliancesMapMode();
    return kEventTaken;
}
