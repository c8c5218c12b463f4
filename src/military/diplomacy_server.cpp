/*
 * Judges the diplomatic requests of countries on the authority and turns the accepted ones into
 * executed events. HandleDiplomacyRequest picks a handler by event type; the handler casts the
 * event to its class, checks that the named countries exist, that the request comes from a country
 * entitled to send it and that the rules allow it, and then executes the result. Many actions also
 * use up a diplomat and set the date from which the actor may next send to the other country. A
 * request that fails a check is mostly dropped without an effect, but several alliance answers
 * still end the offer they belong to. The state lies in the countries, wars and alliances, not
 * here.
 */
#include "military/diplomacy_server.h"

#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/alliance_answers.h"
#include "country/country.h"
#include "country/country_creation.h"
#include "country/diplomacy.h"
#include "country/diplomatic_actions.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/war_exits.h"
#include "game/alliance.h"
#include "game/country_creation_table.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "game/war.h"
#include "military/server.h"
#include "world/Province.h"

namespace {

// Only builds the id; whether the country exists has to be checked before.
CKVID CountryID(std::int32_t index) { return CKVID{kIdTypeCountry, index}; }

// The country's own record about the other one. Null without diplomacy data or for an index
// outside the records, so every caller tests the result before using it.
CKVDipRelation* Relation(CKVCountry& country, std::int32_t other) {
    if (country.GetDiplomacy() == nullptr || other < 0 || other >= kRelationRecordCount) return nullptr;
    return &country.GetDiplomacy()->relationrecords[other];
}

void UseDiplomat(std::int32_t actor) { ExecuteEventNow(new CKVGenericEvent(_CKVEVT_USE_DIPLOMAT_, CountryID(actor))); }

// Puts the actor's next permitted approach to the other country one month after the current date.
void SetSendDate(std::int32_t actor, std::int32_t other) {
    GameDate next = GetCurrentDate();
    AddMonthsToDate(next, 1);
    auto* event = new CKVSetAllowedToSendDateEvent(CountryID(actor));
    event->GetRecord().otherCountry = other;
    event->GetRecord().allowedDate = next;
    ExecuteEventNow(event);
}

// The diplomat's three steps as the country's own sender takes them: the
// diplomat, the date, then the event.
void ThroughDiplomat(std::int32_t actor, std::int32_t other, CKVEvent* event) {
    UseDiplomat(actor);
    SetSendDate(actor, other);
    ExecuteEventNow(event);
}

// The inline form: the diplomat, the event, then the date.
void WithDiplomat(std::int32_t actor, std::int32_t other, CKVEvent* event) {
    UseDiplomat(actor);
    ExecuteEventNow(event);
    SetSendDate(actor, other);
}

// The range is tested before the lookup, because the index may come straight from a request's
// data.
bool DiplomacyServerExists(std::int32_t index) { return index >= 0 && index <= kMaxCountryIndex && GetCountryByIndex(index) != nullptr; }

// Reads the target's record about the actor, not the reverse. A missing country or record counts
// as no agreement.
bool HasTradeAgreement(std::int32_t target, std::int32_t actor) {
    CKVCountry* country = GetCountryByIndex(target);
    const CKVDipRelation* relation = country != nullptr ? Relation(*country, actor) : nullptr;
    return relation != nullptr && relation->trade != 0;
}

// ---- Annexation, trade, peace -----------------------------------------------------

void OnAnnexation(CKVEvent* event) {
    auto* request = dynamic_cast<CKVAnnexationEvent*>(event);
    if (request == nullptr) return;
    const std::int32_t actor = request->GetRecord().country;
    const std::int32_t other = request->GetRecord().otherCountry;
    CKVCountry* a = RequestedCountry(*event, actor);
    CKVCountry* b = RequestedCountry(*event, other);
    if (a == nullptr || b == nullptr) return;
    switch (event->GetType()) {
    case _CKVEVT_REQ_OFFER_ANNEXATION_:
        // Only the annexing country may make the offer. The executed event is addressed to the
        // other country, which has to answer it; then the actor pays with its diplomat and the
        // date.
        if (!IsRequestFromCountry(*event, {actor}) || !a->CanAnnex(other)) return;
        ExecuteEventNow(new CKVAnnexationEvent(_CKVEVT_EXEC_OFFER_ANNEXATION_, CountryID(other), actor, other));
        UseDiplomat(actor);
        SetSendDate(actor, other);
        return;
    case _CKVEVT_REQ_SET_ANNEXATION_:
        // The offer spent the diplomat and put the next one off a month:
        // an answer within that month is still taken.
        if (!IsRequestFromCountry(*event, {actor, other}) || !a->MayAnnexVassal(other)) return;
        ExecuteEventNow(new CKVAnnexationEvent(_CKVEVT_EXEC_SET_ANNEXATION_, CountryID(actor), actor, other));
        return;
    default:  // the refusal
        // A refusal needs no test of the annexation rules, since nothing is annexed. Like the
        // acceptance it costs no diplomat.
        if (!IsRequestFromCountry(*event, {actor, other})) return;
        ExecuteEventNow(new CKVAnnexationEvent(_CKVEVT_EXEC_DECLINE_ANNEXATION_, CountryID(actor), actor, other));
        return;
    }
}

// Both refusing trade and lifting the refusal cost the actor a diplomat, but neither sets a send
// date.
void OnTradeRefusal(CKVEvent* event) {
    auto* request = dynamic_cast<CKVTradeEvent*>(event);
    if (request == nullptr) return;
    const std::int32_t actor = request->GetRecord().country;
    const std::int32_t other = request->GetRecord().otherCountry;
    if (RequestedCountry(*event, actor) == nullptr || RequestedCountry(*event, other) == nullptr) return;
    if (!IsRequestFromCountry(*event, {actor})) return;
    UseDiplomat(actor);
    const std::uint16_t executed =
        event->GetType() == _CKVEVT_REQ_REFUSETRADE_ ? _CKVEVT_EXEC_REFUSETRADE_ : _CKVEVT_EXEC_UNREFUSETRADE_;
    ExecuteEventNow(new CKVTradeEvent(executed, CountryID(actor), actor, other));
}

// Here country is the one that answers and otherCountry the one that made the offer. The answer
// counts only while the two are still at war.
void OnPeaceAnswer(CKVEvent* event) {
    auto* request = dynamic_cast<CKVPeaceOfferEvent*>(event);
    if (request == nullptr) return;
    const std::int32_t country = request->GetRecord().country;
    const std::int32_t other = request->GetRecord().otherCountry;
    CKVCountry* answering = RequestedCountry(*event, country);
    if (answering == nullptr || !answering->IsAtWarWith(other)) return;
    if (!IsRequestFromCountry(*event, {country, other})) return;
    // An answer from another machine must name an offer that exists and is addressed to the
    // answering country. Otherwise a player could accept an offer made to someone else. Answers
    // arising on this machine skip the test.
    if (event->IsFromNetwork()) {
        const CKVPeaceOffer* offer = ResolvePeaceOffer(request->GetRecord().peaceOffer);
        if (offer == nullptr || offer->to != country) {
            MOD_LOG("Peace answer from player slot %d dropped: the offer is not addressed to country %d\n",
                    static_cast<int>(event->GetSenderSlot()), static_cast<int>(country));
            return;
        }
    }
    // This handler serves just two request types, so whatever isn't the acceptance is the refusal.
    const std::uint16_t executed =
        event->GetType() == _CKVEVT_REQ_ACCEPT_PEACE_ ? _CKVEVT_EXEC_ACCEPT_PEACE_ : _CKVEVT_EXEC_DECLINE_PEACE_;
    // Carried out by the country that made the offer: it holds the war's
    // side and pays or receives the terms.
    auto* answer = new CKVPeaceOfferEvent(executed, CountryID(other), request->GetRecord().peaceOffer, country);
    answer->GetRecord().otherCountry = other;
    ExecuteEventNow(answer);
}

// Checks the terms, caps the cash, creates the offer and then hands it to the receiver. The
// request's record is left unchanged; corrections go into a copy.
void OnCreatePeaceOffer(CKVEvent* event) {
    auto* request = dynamic_cast<CKVCreatePeaceOfferEvent*>(event);
    if (request == nullptr) return;
    const CKVCreatePeaceOfferEventData& terms = request->GetRecord();
    const std::int32_t sender = terms.country;
    const std::int32_t receiver = terms.toCountry;
    CKVWar* war = ResolveWar(terms.war);
    if (war == nullptr || RequestedCountry(*event, sender) == nullptr || RequestedCountry(*event, receiver) == nullptr)
        return;
    if (!IsRequestFromCountry(*event, {sender})) return;
    // A single entry with an unknown province or new owner drops the whole offer, so no peace is
    // offered with part of its terms missing.
    for (const PeaceOfferProvince& entry : terms.entries)
        if (entry.province < kFirstProvinceId || entry.province > kLastProvinceId || !DiplomacyServerExists(entry.newOwner)) {
            MOD_LOG("Peace offer dropped: province %d or country %d does not exist\n",
                    static_cast<int>(entry.province), static_cast<int>(entry.newOwner));
            return;
        }
    // The copy takes over the request's type, target and date along with the terms, so these three
    // have to be set anew before the event is executed.
    auto* offer = new CKVCreatePeaceOfferEvent(terms);
    CKVCreatePeaceOfferEventData& out = offer->GetRecord();
    out.type = _CKVEVT_EXEC_CREATE_PEACE_OFFER_;
    out.target = CountryID(sender);
    out.date = GameDate{};
    // The cash is what the payer's side can pay at most.
    if (out.cash > 0.0f) {
        const std::int32_t payer = out.demanding == 1 ? receiver : sender;
        // Bytes 60 and 61: the sender's and the receiver's whole side.
        const bool whole = (payer == receiver ? out.separateTo : out.separateFrom) != 0;
        PeaceParty party;
        party.country = payer;
        party.separate = whole ? 0 : 1;
        party.side = war->GetSideOf(payer, &party.table);
        const float most = static_cast<float>(GetPeaceMaxCash(party));
        if (out.cash > most) out.cash = most;
    }
    CKVWarScoreDB* table = nullptr;
    const CKVAlliance* own = war->GetSideOf(sender, &table);
    const CKVAlliance* theirs = war->IsAttacker(sender) ? war->Defenders() : war->Attackers();
    // A side of one member, or one not found, has no allies to speak for, so its whole-side flag
    // is cleared.
    if (own == nullptr || own->members.GetCount() <= 1) out.separateFrom = 0;
    if (theirs == nullptr || theirs->members.GetCount() <= 1) out.separateTo = 0;
    // The offer has to be created before the receiver is told, because the second event only
    // carries its id. That event is queued, not executed at once like the others.
    ExecuteEventNow(offer);
    UseDiplomat(sender);
    auto* handed = new CKVPeaceOfferEvent(_CKVEVT_OFFER_PEACE_, CountryID(receiver), terms.peaceOffer, sender);
    QueueEvent(handed);
    SetSendDate(sender, receiver);
}

// ---- Alliances -------------------------------------------------------------------

void JoinAlliesWars(std::int32_t addressee, std::int32_t requester) {
    CKVCountry* joiner = GetCountryByIndex(requester);
    if (joiner == nullptr) return;
    // Joining a war may change the war list, so the wars are gathered first. Each join is executed
    // before the next war is tested, so an enemy gained in one war can keep the joiner out of a
    // later one.
    std::vector<CKVWar*> wars;
    GetWarList().ForEach([&](CKVWar* war) {
        if (war != nullptr) wars.push_back(war);
    });
    for (CKVWar* war : wars) {
        CKVAlliance* first = war->Attackers();
        CKVAlliance* second = war->Defenders();
        if (first == nullptr || second == nullptr || first->members.IsEmpty() || second->members.IsEmpty()) continue;
        // A country already fighting in the war, on whichever side, isn't entered a second time.
        if (first->HasMember(requester) || second->HasMember(requester)) continue;
        // An enemy of the joiner already fights in the war: it stays out.
        bool enemy = false;
        for (CKVAlliance* side : {first, second})
            side->members.ForEach([&](std::int32_t member) {
                if (joiner->IsAtWarWith(member)) enemy = true;
            });
        if (enemy) continue;
        // Attackers are searched first, then defenders. If the ally is in neither, the war doesn't
        // concern the joiner.
        CKVAlliance* own = first->HasMember(addressee) ? first : second->HasMember(addressee) ? second : nullptr;
        if (own == nullptr) continue;
        CKVAlliance* other = own == first ? second : first;
        ExecuteEventNow(new CKVWarEvent(_CKVEVT_JOIN_WAR_, CountryID(requester), war->GetIdentity(), own->GetIdentity(),
                                        other->GetIdentity(), requester, own->GetLeader()));
    }
}

// Handles all alliance requests. The requester is the record's country and the addressee its
// otherCountry, but what each stands for changes with the type: who asks, who is asked and who may
// send is decided in the single cases.
void OnAlliance(CKVEvent* event) {
    auto* request = dynamic_cast<CKVAllianceEvent*>(event);
    if (request == nullptr) return;
    const CKVAllianceEventData& r = request->GetRecord();
    const std::int32_t addressee = r.otherCountry;
    const std::int32_t requester = r.country;
    const std::uint16_t type = event->GetType();
    CKVAlliance* alliance = ResolveAlliance(r.alliance);
    if (alliance == nullptr) return;
    // Countries the request names must exist (244 names only the leaver).
    const std::int32_t members = alliance->members.GetCount();
    const bool requesterHere = RequestedCountry(*event, requester) != nullptr;
    const bool addresseeHere = type == _CKVEVT_REQ_LEAVE_ALLIANCE_ || RequestedCountry(*event, addressee) != nullptr;
    if (!requesterHere || !addresseeHere) {
        // An answer between countries of which one is gone, or the
        // founder's first invitation to a country gone, still ends its
        // offer (the count is the alliance's: the one still here hears).
        const bool answer = type == _CKVEVT_REQ_JOIN_ALLIANCE_ || type == _CKVEVT_REQ_DECLINE_ALLIANCE_OFFER_ ||
                            type == _CKVEVT_REQ_DECLINE_ALLIANCE_JOIN_;
        const bool firstInvitation = type == _CKVEVT_REQ_INVITE_ALLIANCE_ && members < 2 && requesterHere;
        // The country of the two that still exists, with the requester preferred; 0 means neither
        // does, and then nothing is sent. The event goes to the one present and names the absent
        // one.
        const std::int32_t here = requesterHere ? requester : addresseeHere ? addressee : 0;
        if ((answer || firstInvitation) && here != 0 && IsRequestFromCountry(*event, {requester, addressee}))
            ExecuteEventNow(new CKVAllianceEvent(_CKVEVT_ALLIANCE_SUB_OFFER_, CountryID(here), r.alliance,
                                                 here == requester ? addressee : requester));
        return;
    }
    // The lookup can be dereferenced here because the branch above has returned for a missing
    // requester.
    CKVCountry& asking = *GetCountryByIndex(requester);
    const std::int32_t leader = alliance->GetLeader();
    // Addresses an event about this alliance to the addressee; the argument is the country the
    // event names.
    auto toAddressee = [&](std::uint16_t executed, std::int32_t country) {
        return new CKVAllianceEvent(executed, CountryID(addressee), r.alliance, country);
    };
    switch (type) {
    case _CKVEVT_REQ_DESTROY_ALLIANCE_:
        // Only the leader can dissolve the alliance. Having no partner, the step gives the leader
        // itself as the other country for the date.
        if (members == 0 || requester != leader || !IsRequestFromCountry(*event, {requester})) return;
        ThroughDiplomat(leader, leader,
                        new CKVAllianceEvent(_CKVEVT_EXEC_DESTROY_ALLIANCE_, CountryID(requester), r.alliance, requester));
        return;
    case _CKVEVT_REQ_JOIN_ALLIANCE_:
        // Accepted from either of the two countries the request names.
        if (!IsRequestFromCountry(*event, {requester, addressee})) return;
        // An answer that cannot be carried out still ends its offer.
        if (members == 0 || !asking.CanJoinAlliance(r.alliance)) {
            ExecuteEventNow(toAddressee(_CKVEVT_ALLIANCE_SUB_OFFER_, requester));
            return;
        }
        // The join is executed before the wars are looked at, so the new member already belongs to
        // the alliance when it enters them. Dynastic and other non-military alliances bring no
        // wars.
        ExecuteEventNow(toAddressee(_CKVEVT_EXEC_JOIN_ALLIANCE_, requester));
        ExecuteEventNow(toAddressee(_CKVEVT_ALLIANCE_SUB_OFFER_, requester));
        if (alliance->type == kAllianceMilitary) JoinAlliesWars(addressee, requester);
        return;
    case _CKVEVT_REQ_LEAVE_ALLIANCE_: {
        // By its use here a nonzero forced marks a leave of the member's own will: it is tested by
        // CanMemberLeave as not forced and costs a diplomat. A leave with 0 is tested as forced
        // and is free.
        const bool voluntary = r.forced != 0;
        if (members < 2 || !CanMemberLeave(alliance, requester, !voluntary)) return;
        if (!IsRequestFromCountry(*event, {requester})) return;
        ExecuteEventNow(new CKVAllianceEvent(_CKVEVT_EXEC_LEAVE_ALLIANCE_, CountryID(requester), r.alliance, requester));
        if (voluntary) UseDiplomat(requester);
        return;
    }
    case _CKVEVT_REQ_INVITE_ALLIANCE_: {
        if (!IsRequestFromCountry(*event, {requester})) return;
        CKVCountry& invitee = *GetCountryByIndex(addressee);
        // The invitee gets to know the inviting country first, even if the invitation isn't passed
        // on afterwards.
        DiscoverCountry(invitee, asking);
        const CKVDipRelation* link = Relation(invitee, requester);
        // A dynastic invitation is pointless when the invitee's record already shows a dynastic
        // tie with the requester, so it isn't passed on.
        const bool married = alliance->type == kAllianceDynastic && link != nullptr && link->dynastic != 0;
        if (!married && members > 0 && invitee.CanJoinAlliance(r.alliance)) {
            // Marks the request as pending in the inviter's record about the invitee before the
            // invitation goes out.
            if (CKVDipRelation* pending = Relation(asking, addressee)) pending->alliancerequestpending = 1;
            ThroughDiplomat(requester, addressee, toAddressee(_CKVEVT_EXEC_INVITE_ALLIANCE_, requester));
            ExecuteEventNow(toAddressee(_CKVEVT_ALLIANCE_ADD_OFFER_, requester));
        }
        // The founder's own offer ends with its first invitation, passed
        // on or not: an alliance of one member whose invitation went
        // nowhere dissolves.
        if (members < 2) ExecuteEventNow(toAddressee(_CKVEVT_ALLIANCE_SUB_OFFER_, requester));
        return;
    }
    case _CKVEVT_REQ_ASKJOIN_ALLIANCE_: {
        // The asker is the addressee.
        CKVCountry& asker = *GetCountryByIndex(addressee);
        if (members == 0 || !asker.CanJoinAlliance(r.alliance) || !IsRequestFromCountry(*event, {addressee})) return;
        // The request goes to the alliance's leader, so it is the leader who must know the asker,
        // and the diplomat, date and pending mark are all reckoned between these two.
        if (CKVCountry* head = GetCountryByIndex(leader)) DiscoverCountry(*head, asker);
        if (CKVDipRelation* pending = Relation(asker, leader)) pending->alliancerequestpending = 1;
        ThroughDiplomat(addressee, leader,
                        new CKVAllianceEvent(_CKVEVT_EXEC_ASKJOIN_ALLIANCE_, CountryID(leader), r.alliance, addressee));
        ExecuteEventNow(toAddressee(_CKVEVT_ALLIANCE_ADD_OFFER_, addressee));
        return;
    }
    case _CKVEVT_REQ_BANNED_FROM_ALLIANCE_:
        // Needs at least two members, and CanBanFromAlliance decides whether the requester may
        // expel the addressee. Only the requester can send it.
        if (members < 2 || !asking.CanBanFromAlliance(r.alliance, addressee)) return;
        if (!IsRequestFromCountry(*event, {requester})) return;
        ThroughDiplomat(requester, addressee, toAddressee(_CKVEVT_EXEC_BANNED_FROM_ALLIANCE_, requester));
        return;
    case _CKVEVT_REQ_DECLINE_ALLIANCE_OFFER_:
        if (!IsRequestFromCountry(*event, {requester, addressee})) return;
        // The refusal's consequences need a country that could have
        // joined; the offer ends either way.
        if (members > 0 && asking.CanJoinAlliance(r.alliance))
            ExecuteEventNow(toAddressee(_CKVEVT_EXEC_DECLINE_ALLIANCE_OFFER_, requester));
        ExecuteEventNow(toAddressee(_CKVEVT_ALLIANCE_SUB_OFFER_, requester));
        return;
    case _CKVEVT_REQ_DECLINE_ALLIANCE_JOIN_:
        // The leader may send this as well as the two named countries, since requests to join are
        // put to him. The executed events name the leader, not the requester.
        if (!IsRequestFromCountry(*event, {requester, addressee, leader})) return;
        if (members > 0) ExecuteEventNow(toAddressee(_CKVEVT_EXEC_DECLINE_ALLIANCE_JOIN_, leader));
        ExecuteEventNow(toAddressee(_CKVEVT_ALLIANCE_SUB_OFFER_, leader));
        return;
    default: return;
    }
}

// ---- War ---------------------------------------------------------------------------

void OnSetupWar(CKVEvent* event) {
    auto* request = dynamic_cast<CKVWarEvent*>(event);
    if (request == nullptr) return;
    const std::int32_t declarer = request->GetRecord().country;
    const std::int32_t target = request->GetRecord().otherCountry;
    CKVCountry* country = RequestedCountry(*event, declarer);
    if (country == nullptr || RequestedCountry(*event, target) == nullptr) return;
    if (!IsRequestFromCountry(*event, {declarer}) || !country->CanDeclareWar(target)) return;
    // Marks the request as pending in the declarer's record about the target before the setup
    // event runs.
    if (CKVDipRelation* relation = Relation(*country, target)) relation->requestpending = 1;
    // Three new ids, for the war and its two sides. They are drawn once here and carried by the
    // event, so whoever executes it works with the same ones.
    const CKVID war = NewDynamicID();
    const CKVID side = NewDynamicID();
    const CKVID otherSide = NewDynamicID();
    ThroughDiplomat(declarer, target,
                    new CKVWarEvent(_CKVEVT_EXEC_SETUP_WAR_, CountryID(declarer), war, side, otherSide, declarer, target));
}

// Handles a member's decision to honour or refuse its alliance's call. Only the called country can
// answer for itself.
void OnCallToArmsAnswer(CKVEvent* event) {
    auto* request = dynamic_cast<CKVHonorAllianceEvent*>(event);
    if (request == nullptr) return;
    const CKVHonorAllianceEventData& r = request->GetRecord();
    // A member gone left its calls with its alliances.
    CKVCountry* country = RequestedCountry(*event, r.country);
    if (country == nullptr || !IsRequestFromCountry(*event, {r.country})) return;
    // A member that already fights the enemy, whose enemy is gone or whose
    // war has ended has nothing to answer: its call is withdrawn, without a
    // join or a cost.
    if (RequestedCountry(*event, r.enemy) == nullptr || country->IsAtWarWith(r.enemy) || ResolveWar(r.war) == nullptr) {
        // The alliance may be gone too; then there is no call left to withdraw.
        if (const CKVAlliance* alliance = ResolveAlliance(r.alliance)) WithdrawCallToArms(*alliance, r.country);
        return;
    }
    if (CKVDipRelation* relation = Relation(*country, r.enemy)) relation->requestpending = 1;
    const std::uint16_t executed =
        event->GetType() == _CKVEVT_REQ_HONOR_ALLIANCE_ ? _CKVEVT_EXEC_HONOR_ALLIANCE_ : _CKVEVT_EXEC_DISHONOR_ALLIANCE_;
    auto* answer = new CKVHonorAllianceEvent(executed, CountryID(r.country), r.alliance, r.side, r.war, r.enemy, r.caller);
    // The constructor's country id is only the event's target; the record's country has to be
    // filled in separately.
    answer->GetRecord().country = r.country;
    ExecuteEventNow(answer);
}

// Splits two countries off from a larger war. The first must be an attacker and the second a
// defender of that war; a request with the roles swapped is dropped. Either of the two may send
// it.
void OnSplitWar(CKVEvent* event) {
    auto* request = dynamic_cast<CKVRequestSplitWarEvent*>(event);
    if (request == nullptr) return;
    const CKVRequestSplitWarEventData& r = request->GetRecord();
    CKVWar* war = ResolveWar(r.war);
    if (war == nullptr || RequestedCountry(*event, r.country) == nullptr ||
        RequestedCountry(*event, r.otherCountry) == nullptr)
        return;
    if (!war->IsAttacker(r.country) || !war->IsDefender(r.otherCountry)) return;
    if (!IsRequestFromCountry(*event, {r.country, r.otherCountry})) return;
    auto* split = new CKVSplitWarEvent(CountryID(r.country));
    split->GetRecord().war = r.war;
    // Every replacement slot gets its own new id here, before the event is executed, so carrying
    // it out needs no ids of its own.
    for (CKVID& id : split->GetRecord().replacements) id = NewDynamicID();
    split->GetRecord().country = r.country;
    split->GetRecord().otherCountry = r.otherCountry;
    ExecuteEventNow(split);
}

// ---- Two countries, vassals, relations -------------------------------------------------

void OnTwoCountryRequest(CKVEvent* event) {
    auto* request = dynamic_cast<CKVTwoCountryEvent*>(event);
    if (request == nullptr) return;
    const std::uint16_t type = event->GetType();
    const std::int32_t target = request->GetRecord().otherCountry;
    const std::int32_t actor = request->GetRecord().country;
    if (RequestedCountry(*event, target) == nullptr || RequestedCountry(*event, actor) == nullptr) return;
    if (!IsRequestFromCountry(*event, {actor})) return;
    const bool trade = HasTradeAgreement(target, actor);
    // A diplomat is the rule. Accepting or declining a trade agreement and granting or refusing
    // access are exempt and set no send date either.
    bool diplomat = true;
    switch (type) {
    case _CKVEVT_REQ_OFFER_TRADE_AGREEMENT_:
        // The agreement's state has to fit the request: offering, accepting or declining needs
        // none in force, cancelling needs one. A late or repeated answer is dropped this way.
        if (trade) return;
        break;
    case _CKVEVT_REQ_CANCEL_TRADE_AGREEMENT_:
        if (!trade) return;
        break;
    case _CKVEVT_REQ_ACCEPT_TRADE_AGREEMENT_:
    case _CKVEVT_REQ_DECLINE_TRADE_AGREEMENT_:
        if (trade) return;
        diplomat = false;
        break;
    case _CKVEVT_REQ_GRANT_ACCESS_:
    case _CKVEVT_REQ_REFUSE_ACCESS_: diplomat = false; break;
    default: break;
    }
    // Each executed type lies exactly 13 above its request. A type added to or moved within this
    // range must keep that distance, or another event would be executed.
    auto* executed = new CKVTwoCountryEvent(static_cast<std::uint16_t>(type + 13), CountryID(target), target, actor);
    if (diplomat)
        WithDiplomat(actor, target, executed);
    else
        ExecuteEventNow(executed);
}

// Creates a country out of the owner's provinces and makes it the owner's vassal. The order is
// fixed: the country first, then control of its provinces, then the alliance that joins the two,
// and last their relations.
void OnReleaseVassal(CKVEvent* event) {
    auto* request = dynamic_cast<CKVTwoCountryEvent*>(event);
    if (request == nullptr) return;
    const std::int32_t created = request->GetRecord().otherCountry;
    const std::int32_t owner = request->GetRecord().country;
    // The country to be released must have a valid index above 0 and must not exist yet.
    if (created <= 0 || created > kMaxCountryIndex || DiplomacyServerExists(created)) return;
    CKVCountry* old = RequestedCountry(*event, owner);
    const CKVCountryCreationInfo* info = GetCountryCreationInfo(created);
    if (old == nullptr || info == nullptr || !IsRequestFromCountry(*event, {owner})) return;
    const std::int32_t rebels = GetRebelsCountryIndex();
    std::vector<std::int32_t> chosen;
    // Takes those provinces of the new country's minimum list that the owner owns and that it or
    // the rebels control. One held by a third country, such as an enemy in war, stays behind.
    info->minimum.ForEach([&](std::int32_t id) {
        if (id < kFirstProvinceId || id > kLastProvinceId) return;
        const CProvince* province = GetProvince(id);
        const CKVCountry* controller = province->GetController();
        if (province->GetOwner() != old || controller == nullptr) return;
        if (controller == old || controller->GetIndex() == rebels) chosen.push_back(id);
    });
    // Without a single province there would be nothing to found the country on, so the request
    // ends before an event is executed.
    if (chosen.empty()) return;
    auto* create = new CKVCreateCountryEvent(CountryID(owner));
    create->GetRecord().newCountry = created;
    create->GetRecord().fromCountry = owner;
    create->GetRecord().entries.assign(chosen.begin(), chosen.end());
    ExecuteEventNow(create);
    // Provinces still controlled by the old owner pass to the new country. Those in rebel hands
    // are left with the rebels, so the new country doesn't get control of them here.
    for (std::int32_t id : chosen)
        if (GetProvince(id)->GetController() == old)
            ExecuteEventNow(new CKVProvEvent(_CKVEVT_PROVCHANGECONTROL_, CountryID(created), id));
    // The owner founds the vassal alliance and the new country then joins it. The id is drawn here
    // because both events need the same one.
    const CKVID alliance = NewDynamicID();
    ExecuteEventNow(new CKVCreateAllianceEvent(CountryID(owner), alliance, owner, GetCurrentDate(), kAllianceVassalization));
    auto* join = new CKVAllianceEvent(_CKVEVT_EXEC_JOIN_ALLIANCE_, CountryID(owner), alliance, created);
    join->GetRecord().otherCountry = owner;
    ExecuteEventNow(join);
    ExecuteEventNow(new CKVRelationEvent(_CKVEVT_EXEC_RELATION_, CountryID(owner), 400.0f, -50.0f, 18,
                                         static_cast<std::int16_t>(owner), static_cast<std::int16_t>(created)));
}

// Handles actions that improve relations. The effect is rolled here on the authority and sent as a
// finished number, so executing the event needs no dice.
void OnRelation(CKVEvent* event) {
    auto* request = dynamic_cast<CKVRelationEvent*>(event);
    if (request == nullptr) return;
    const CKVRelationEventData& r = request->GetRecord();
    CKVCountry* actor = RequestedCountry(*event, r.country);
    CKVCountry* other = RequestedCountry(*event, r.otherCountry);
    if (actor == nullptr || other == nullptr || !IsRequestFromCountry(*event, {r.country})) return;
    DiscoverCountry(*other, *actor);
    // The kind of action sets the scale: 100 for a state gift, 50 for a personal gift, 10 for an
    // introduction. An action not named here gives 0 but still costs the diplomat and the date.
    const float factor = r.action == kDipStateGift ? 100.0f : r.action == kDipPersonalGift ? 50.0f : r.action == kDipIntroduction ? 10.0f : 0.0f;
    // The roll shifts the effective DIP by -1, 0 or +1.
    const std::int32_t skill = actor->GetEffectiveDIP() + RandomBelow(3) - 1;
    // With a state gift, a skill of 5 and a fraction of 0.5 the change is 0.5 x 100 x 5 x 0.33 =
    // 82.5.
    const float change = RandomFraction() * factor * static_cast<float>(skill) * 0.33f;
    UseDiplomat(r.country);
    SetSendDate(r.country, r.otherCountry);
    ExecuteEventNow(new CKVRelationEvent(_CKVEVT_EXEC_RELATION_, CountryID(r.country), change, r.price, r.action,
                                         r.country, r.otherCountry));
}

}  // namespace

// Makes the first country aware of the other and of its capital. Knowing the capital province
// counts as knowing the country, so repeated calls execute nothing more.
void DiscoverCountry(CKVCountry& country, const CKVCountry& other, bool everyMachine) {
    const std::int32_t capital = other.capital;
    // The id range and the province array are tested before the lookup, as a country may have no
    // valid capital.
    const CProvince* province =
        capital >= kFirstProvinceId && capital <= kLastProvinceId && HasProvinceArray() ? GetProvince(capital) : nullptr;
    if (province != nullptr && province->IsKnownTo(country.GetIndex())) return;
    CKVEvent* meeting = new CKVCountryEvent(_CKVEVT_DISCOVERCOUNTRY_, country.GetID(), other.GetIndex());
    CKVEvent* seat = new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, country.GetID(), capital);
    // The meeting comes first, then the capital. With everyMachine the events are flagged and
    // delivered; otherwise they are executed like the other results here.
    for (CKVEvent* event : {meeting, seat}) {
        if (everyMachine) {
            event->SetFlags(false, true);
            DeliverEventNow(event);
        } else {
            ExecuteEventNow(event);
        }
    }
}

// Acts only on the authority. The answer is kEventNotTaken in every case, even after a handler has
// acted, so it says nothing about whether the request was granted.
int HandleDiplomacyRequest(CKVEvent* event) {
    if (event == nullptr || !IsAuthority()) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    switch (type) {
    case _CKVEVT_REQ_OFFER_ANNEXATION_:
    case _CKVEVT_REQ_SET_ANNEXATION_:
    case _CKVEVT_REQ_DECLINE_ANNEXATION_: OnAnnexation(event); break;
    case _CKVEVT_REQ_ACCEPT_PEACE_:
    case _CKVEVT_REQ_DECLINE_PEACE_: OnPeaceAnswer(event); break;
    case _CKVEVT_REQ_REFUSETRADE_:
    case _CKVEVT_REQ_UNREFUSETRADE_: OnTradeRefusal(event); break;
    case _CKVEVT_REQ_CREATE_PEACE_OFFER_: OnCreatePeaceOffer(event); break;
    case _CKVEVT_REQ_SETUP_WAR_: OnSetupWar(event); break;
    case _CKVEVT_REQ_DISHONOR_ALLIANCE_:
    case _CKVEVT_REQ_HONOR_ALLIANCE_: OnCallToArmsAnswer(event); break;
    case _CKVEVT_REQUEST_SPLIT_WAR_: OnSplitWar(event); break;
    case _CKVEVT_REQ_RELATION_: OnRelation(event); break;
    case _CKVEVT_REQ_INDEPENDENCE_: OnReleaseVassal(event); break;
    default:
        // The alliance requests and the two-country requests are recognised by number range, so
        // each group has to stay contiguous. Types with a case of their own never get here, and
        // other types are ignored.
        if (type >= _CKVEVT_REQ_DESTROY_ALLIANCE_ && type <= _CKVEVT_REQ_DECLINE_ALLIANCE_JOIN_)
            OnAlliance(event);
        else if (type >= _CKVEVT_REQ_INSULT_ && type <= _CKVEVT_REQ_GUARANTEE_)
            OnTwoCountryRequest(event);
        break;
    }
    return kEventNotTaken;
}
