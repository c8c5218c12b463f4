// How a country's commands leave it: each sender builds one event of its
// kind, fills it and posts it in its mode. Requests go host-aware to the
// rule servers, which check them again; commands that need no decision run
// on every machine.
#include "country/country_senders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/diplomatic_actions.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/ledger.h"
#include "country/unit_senders.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "military/combat.h"
#include "military/unit.h"
#include "military/unit_order_checks.h"
#include "world/Province.h"
#include "world/religion.h"

namespace {

// A two-country request to the diplomacy server, posted host-aware now.
void SendTwoCountryRequest(const CKVCountry& c, std::uint16_t type, std::int32_t other) {
    // The other country goes before the sender in this event. The sender lets go of the event once
    // it is posted and does not touch it again.
    ExecuteEventOnHost(new CKVTwoCountryEvent(type, kDiplomacyServerID, other, c.GetIndex()));
}

// The offsets 0 to 12 rely on the request ids following the insult id without a gap and in the
// order used below. An id inserted into that run would silently turn the later requests into
// different ones.
std::uint16_t MinorAction(int offset) { return static_cast<std::uint16_t>(_CKVEVT_REQ_INSULT_ + offset); }

void SendBoost(const CKVCountry& c, std::int32_t branch) {
    // The boost is a whole amount, so a fraction in the define has no effect.
    const float amount = std::trunc(GetDefine(DEF_COUNTRY_INVEST_BOOSTSIZE));
    ExecuteEventOnHost(
        new CKVBoostEvent(_CKVEVT_REQ_BOOST_INVESTMENT_, kDomesticServerID, amount, branch, c.GetIndex()));
}

CKVNewUnitOrder CountrySendersBuildOrder(std::int32_t province, const CKVID& unit, const CKVID& agent) {
    CKVNewUnitOrder order;
    order.province = province;
    order.orderDate = GetCurrentDate();
    order.unit = unit;
    order.extra = 0;  // a built unit starts at the lowest morale
    // A fresh identity for each call, so two orders placed on the same day in the same province
    // stay distinct.
    order.order = NewDynamicID();
    order.agent = agent;
    return order;
}

GameDate MonthsFromToday(float months) {
    GameDate date = GetCurrentDate();
    // A fraction of a month is dropped: 1.9 months count as 1.
    AddMonthsToDate(date, static_cast<std::int64_t>(std::trunc(months)));
    return date;
}

// No diplomat may go to the other country for a month (211, now).
void BlockForAMonth(const CKVCountry& c, std::int32_t other) {
    // Addressed to the sending country itself, with the other one named in the record, so the
    // block works in one direction.
    auto* blocked = new CKVSetAllowedToSendDateEvent(c.GetID());
    blocked->GetRecord().otherCountry = other;
    blocked->GetRecord().allowedDate = MonthsFromToday(1.0f);
    ExecuteEventNow(blocked);
}

// A diplomat is used (88, now) and the other country is blocked for a month.
void SpendDiplomatOn(const CKVCountry& c, std::int32_t other) {
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_USE_DIPLOMAT_, c.GetID()));
    BlockForAMonth(c, other);
}

// n > 0 gains n envoys, otherwise |n| are used.
void ChangeEnvoys(const CKVCountry& c, std::int32_t n, std::uint16_t gain, std::uint16_t use) {
    // Widened to 64 bits before the sign is turned, since the smallest 32-bit value has no
    // positive counterpart.
    const std::int64_t count = n > 0 ? std::int64_t{n} : -std::int64_t{n};
    // One call posts at most 10 events: 25 gains 10 envoys, -3 uses 3, and 0 asks for none.
    ExecuteGenericEventTimes(static_cast<std::int32_t>(std::min<std::int64_t>(count, 10)), c.GetID(),
                             n > 0 ? gain : use);
}

// A request about an existing loan, carrying the loan's own terms (host-aware
// queued); nothing when the loan is gone.
void SendLoanRequest(std::uint16_t type, const CKVID& id) {
    // The cast also gives null when the identity belongs to something other than a loan, so such a
    // request is dropped silently.
    const auto* loan = id == kNullID ? nullptr : dynamic_cast<const CKVLoan*>(ResolveID(id));
    if (loan == nullptr) return;
    auto* event = new CKVLoanEvent(type, kDomesticServerID, loan->lender, static_cast<float>(loan->amount),
                                   loan->interest, loan->expirydate, loan->borrower.id);
    event->GetRecord().loan = id;
    QueueEventOnHost(event);
}

// Walks the list of wars, so it gives null for a war that is no longer there. CallAllies and
// SendReqCreatePeaceOffer stop in that case and send nothing.
CKVWar* FindWar(const CKVID& id) {
    if (id == kNullID) return nullptr;
    for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->GetIdentity() == id) return node->item;
    return nullptr;
}

}  // namespace

// ---- Diplomacy requests ----------------------------------------------------------

void CKVCountry::SendInsult(std::int32_t other) { SendTwoCountryRequest(*this, MinorAction(0), other); }
// The numbers from here to the guarantee are offsets for MinorAction and have to match the order
// of the event ids.
void CKVCountry::SendClaim(std::int32_t other) { SendTwoCountryRequest(*this, MinorAction(1), other); }
void CKVCountry::SendOfferTradeAgreement(std::int32_t other) { SendTwoCountryRequest(*this, MinorAction(2), other); }
void CKVCountry::SendCancelTradeAgreement(std::int32_t other) { SendTwoCountryRequest(*this, MinorAction(3), other); }
// In an answer the country that made the offer takes the place of the other country, and the one
// answering is the sender.
void CKVCountry::SendAcceptTradeAgreement(std::int32_t offering) {
    SendTwoCountryRequest(*this, MinorAction(4), offering);
}
void CKVCountry::SendDeclineTradeAgreement(std::int32_t offering) {
    SendTwoCountryRequest(*this, MinorAction(5), offering);
}
void CKVCountry::SendAskMilitaryAccess(std::int32_t other) { SendTwoCountryRequest(*this, MinorAction(6), other); }
void CKVCountry::SendAcceptMilitaryAccess(std::int32_t asking) {
    SendTwoCountryRequest(*this, MinorAction(7), asking);
}
void CKVCountry::SendDeclineMilitaryAccess(std::int32_t asking) {
    SendTwoCountryRequest(*this, MinorAction(8), asking);
}
void CKVCountry::SendCancelMilitaryAccess(std::int32_t other) { SendTwoCountryRequest(*this, MinorAction(9), other); }
void CKVCountry::SendRevokeMilitaryAccess(std::int32_t other) { SendTwoCountryRequest(*this, MinorAction(10), other); }
void CKVCountry::SendWarning(std::int32_t other) { SendTwoCountryRequest(*this, MinorAction(11), other); }
void CKVCountry::SendGuarantee(std::int32_t other) { SendTwoCountryRequest(*this, MinorAction(12), other); }

void CKVCountry::SendReqIndependence(std::int32_t newCountry) {
    SendTwoCountryRequest(*this, _CKVEVT_REQ_INDEPENDENCE_, newCountry);
}

// The trade event takes the sender first and the other country second, the reverse of the
// two-country requests above. Both are plain integers, so a swap would compile.
void CKVCountry::SendReqRefusetrade(std::int32_t other) {
    ExecuteEventOnHost(new CKVTradeEvent(_CKVEVT_REQ_REFUSETRADE_, kDiplomacyServerID, GetIndex(), other));
}
void CKVCountry::SendReqUnrefusetrade(std::int32_t other) {
    ExecuteEventOnHost(new CKVTradeEvent(_CKVEVT_REQ_UNREFUSETRADE_, kDiplomacyServerID, GetIndex(), other));
}

void CKVCountry::SendReqRelation(std::int32_t action, std::int32_t other) {
    // A factor of 0 or less makes the action free. Otherwise the price scales with the cost factor
    // toward the other country: a cost factor of 1.5 and an action factor of 20 give 30.
    const float k = RelationActionPriceFactor(action);
    const float price = k > 0.0f ? GetDiplomaticCostFactor(other) * k : 0.0f;
    ExecuteEventOnHost(new CKVRelationEvent(_CKVEVT_REQ_RELATION_, kDiplomacyServerID, 0.0f, price,
                                            static_cast<std::uint8_t>(action), static_cast<std::int16_t>(GetIndex()),
                                            static_cast<std::int16_t>(other)));
}

// ---- Annexation, alliances, calls to arms and peace answers ----------------------

namespace {

// The annexing country comes first whoever sends the request: an offer passes the sender there,
// while the two answers pass the overlord and put the sender second.
void SendAnnexationRequest(std::uint16_t type, std::int32_t annexing, std::int32_t annexed) {
    ExecuteEventOnHost(new CKVAnnexationEvent(type, kDiplomacyServerID, annexing, annexed));
}

// The first country goes into the event's constructor and the second into the record as the
// counterpart. Which of them is the sender depends on the request, so check the callers below
// before reusing it.
void SendAllianceRequest(std::uint16_t type, const CKVID& alliance, std::int32_t country, std::int32_t other) {
    auto* event = new CKVAllianceEvent(type, kDiplomacyServerID, alliance, country);
    event->GetRecord().otherCountry = other;
    ExecuteEventOnHost(event);
}

void SendCallAnswer(std::uint16_t type, const CKVCountry& c, const CKVID& alliance, const CKVID& side,
                    const CKVID& war, std::int32_t enemy, std::int32_t caller) {
    auto* event = new CKVHonorAllianceEvent(type, kDiplomacyServerID, alliance, side, war, enemy, caller);
    // The constructor takes the enemy and the caller; the country that answers has to be added
    // here, or the answer would not say whose it is.
    event->GetRecord().country = c.GetIndex();
    ExecuteEventOnHost(event);
}

void SendPeaceAnswer(std::uint16_t type, const CKVCountry& c, std::int32_t offerer, const CKVID& offer) {
    // The answer carries the offer's identity and no terms, so the server has to look the terms up
    // from the offer.
    auto* event = new CKVPeaceOfferEvent(type, kDiplomacyServerID, offer, c.GetIndex());
    event->GetRecord().otherCountry = offerer;
    ExecuteEventOnHost(event);
}

}  // namespace

void CKVCountry::SendReqOfferAnnexation(std::int32_t other) {
    SendAnnexationRequest(_CKVEVT_REQ_OFFER_ANNEXATION_, GetIndex(), other);
}
void CKVCountry::SendReqSetAnnexation(std::int32_t overlord) {
    SendAnnexationRequest(_CKVEVT_REQ_SET_ANNEXATION_, overlord, GetIndex());
}
void CKVCountry::SendReqDeclineAnnexation(std::int32_t overlord) {
    SendAnnexationRequest(_CKVEVT_REQ_DECLINE_ANNEXATION_, overlord, GetIndex());
}

void CKVCountry::SendReqInviteAlliance(const CKVID& alliance, std::int32_t invited) {
    SendAllianceRequest(_CKVEVT_REQ_INVITE_ALLIANCE_, alliance, GetIndex(), invited);
}
void CKVCountry::SendReqAskjoinAlliance(const CKVID& alliance) {
    // No counterpart is known when asking to join, so the sender fills both places.
    SendAllianceRequest(_CKVEVT_REQ_ASKJOIN_ALLIANCE_, alliance, GetIndex(), GetIndex());
}
void CKVCountry::SendReqBannedFromAlliance(const CKVID& alliance, std::int32_t banned) {
    SendAllianceRequest(_CKVEVT_REQ_BANNED_FROM_ALLIANCE_, alliance, GetIndex(), banned);
}
void CKVCountry::AcceptAllianceInvitation(const CKVID& alliance, std::int32_t inviter) {
    SendAllianceRequest(_CKVEVT_REQ_JOIN_ALLIANCE_, alliance, GetIndex(), inviter);
}
// Shares its event with AcceptAllianceInvitation, but here the asker is the one joining, so it
// goes first and the sender second.
void CKVCountry::AcceptAllianceJoinRequest(const CKVID& alliance, std::int32_t asker) {
    SendAllianceRequest(_CKVEVT_REQ_JOIN_ALLIANCE_, alliance, asker, GetIndex());
}
void CKVCountry::SendReqDeclineAllianceOffer(const CKVID& alliance, std::int32_t inviter) {
    SendAllianceRequest(_CKVEVT_REQ_DECLINE_ALLIANCE_OFFER_, alliance, GetIndex(), inviter);
}
// Unlike the acceptance above, the refusal keeps the sender first and names the asker as the
// counterpart.
void CKVCountry::SendReqDeclineAllianceJoin(const CKVID& alliance, std::int32_t asker) {
    SendAllianceRequest(_CKVEVT_REQ_DECLINE_ALLIANCE_JOIN_, alliance, GetIndex(), asker);
}

void CKVCountry::SendReqHonorAlliance(const CKVID& alliance, const CKVID& side, const CKVID& war, std::int32_t enemy,
                                      std::int32_t caller) {
    SendCallAnswer(_CKVEVT_REQ_HONOR_ALLIANCE_, *this, alliance, side, war, enemy, caller);
}
void CKVCountry::SendReqDishonorAlliance(const CKVID& alliance, const CKVID& side, const CKVID& war,
                                         std::int32_t enemy, std::int32_t caller) {
    SendCallAnswer(_CKVEVT_REQ_DISHONOR_ALLIANCE_, *this, alliance, side, war, enemy, caller);
}

void CKVCountry::SendReqAcceptPeace(std::int32_t offerer, const CKVID& offer) {
    SendPeaceAnswer(_CKVEVT_REQ_ACCEPT_PEACE_, *this, offerer, offer);
}
void CKVCountry::SendReqDeclinePeace(std::int32_t offerer, const CKVID& offer) {
    SendPeaceAnswer(_CKVEVT_REQ_DECLINE_PEACE_, *this, offerer, offer);
}

void CKVCountry::ProposeAlliance(std::int32_t type, std::int32_t other) {
    // The identity is chosen here so that the invitation can name the alliance at once. The
    // creation runs before the invitation is sent; the other way round, the invitation would name
    // an alliance that is not there yet.
    const CKVID alliance = NewDynamicID();
    ExecuteEventNow(new CKVCreateAllianceEvent(GetID(), alliance, GetIndex(), GetCurrentDate(), type));
    SendReqInviteAlliance(alliance, other);
}

void CKVCountry::SendAskShareExploration(std::int32_t other) {
    // The diplomat is spent on asking, whatever the answer; accepting and declining below cost
    // none.
    SpendDiplomatOn(*this, other);
    QueueEvent(new CKVCountryEvent(_CKVEVT_ASK_SHARE_EXPLORATION_, CKVID{kIdTypeCountry, other}, GetIndex()));
}
void CKVCountry::SendAcceptShareExploration(std::int32_t asker) {
    QueueEvent(new CKVCountryEvent(_CKVEVT_ACCEPT_SHARE_EXPLORATION_, CKVID{kIdTypeCountry, asker}, GetIndex()));
}
void CKVCountry::SendDeclineShareExploration(std::int32_t asker) {
    QueueEvent(new CKVCountryEvent(_CKVEVT_DECLINE_SHARE_EXPLORATION_, CKVID{kIdTypeCountry, asker}, GetIndex()));
}
void CKVCountry::SendStealExploration(std::int32_t victim) {
    // Addressed to the country itself with the victim as data, while the three messages above go
    // to the other country.
    QueueEvent(new CKVCountryEvent(_CKVEVT_STEAL_EXPLORATION_, GetID(), victim));
}

void CKVCountry::SendDiplomaticRequest(CKVEvent* request, std::int32_t country) {
    // The diplomat is used and the block set before the request runs, and both happen even when
    // there is no request to run.
    SpendDiplomatOn(*this, country);
    if (request != nullptr) ExecuteEventNow(request);
}

void CKVCountry::BreakRoyalMarriage(std::int32_t country) {
    const CKVID alliance = diplomacy != nullptr ? diplomacy->FindDynasticAllianceWith(country) : kNullID;
    // The alliance is left only when a dynastic one is found, but the block on diplomats below
    // applies either way.
    if (!(alliance == kNullID)) SendReqLeaveAlliance(alliance, true);
    BlockForAMonth(*this, country);
}

// Asks the members of the country's military alliance to join a war. Nothing is sent without such
// an alliance, or when the war is no longer in the list.
void CKVCountry::CallAllies(std::int32_t enemy, const CKVID& side, const CKVID& war) {
    if (diplomacy == nullptr || diplomacy->inmilitaryalliance == 0) return;
    const CKVAlliance* alliance = ResolveAlliance(diplomacy->FindMilitaryAlliance());
    if (alliance == nullptr || FindWar(war) == nullptr) return;
    // The enemy index is used to read the relation records, so it is checked once before the loop.
    // With an enemy outside the table the war test is skipped and the members are still asked.
    const bool enemyInTable = enemy >= 0 && enemy < kCountryIndexCount;
    for (auto* node = alliance->members.GetHead(); node != nullptr; node = node->next) {
        const std::int32_t m = node->item;
        // The caller's own entry is turned into null here and so falls out with members that have
        // no country.
        const CKVCountry* member = m != GetIndex() ? GetCountryByIndex(m) : nullptr;
        if (member == nullptr || member->diplomacy == nullptr) continue;
        // A member already at war with this enemy needs no call.
        if (enemyInTable && member->diplomacy->relationrecords[enemy].atwar != 0) continue;
        // A member the alliance already marks as called is passed over, so it is not asked a
        // second time.
        if (alliance->IsCalled(m)) continue;
        QueueEvent(new CKVHonorAllianceEvent(_CKVEVT_REQUEST_HONOR_ALLIANCE_, member->GetID(), alliance->GetIdentity(),
                                             side, war, enemy, GetIndex()));
    }
}

// ---- Envoy pools ---------------------------------------------------------------------

void CKVCountry::ChangeColonists(std::int32_t n) { ChangeEnvoys(*this, n, _CKVEVT_GET_COLONIST_, _CKVEVT_USE_COLONIST_); }
void CKVCountry::ChangeDiplomats(std::int32_t n) { ChangeEnvoys(*this, n, _CKVEVT_GET_DIPLOMAT_, _CKVEVT_USE_DIPLOMAT_); }
void CKVCountry::ChangeMerchants(std::int32_t n) { ChangeEnvoys(*this, n, _CKVEVT_GET_MERCHANT_, _CKVEVT_USE_MERCHANT_); }
void CKVCountry::ChangeMissionaries(std::int32_t n) {
    ChangeEnvoys(*this, n, _CKVEVT_GET_MISSIONARY_, _CKVEVT_USE_MISSIONARY_);
}

// ---- Loans ------------------------------------------------------------------------------

void CKVCountry::SendReqGetLoan() {
    // This request names the pirates' identity as the lender and takes the bank loan term. Size
    // and interest rate are those of the moment of sending; a loan from another country goes
    // through SendAcceptLoanMsg with the offered terms instead.
    ExecuteEventOnHost(new CKVLoanEvent(_CKVEVT_REQ_GETLOAN_, kDomesticServerID, GetPiratesID(),
                                        static_cast<float>(loansize), GetLoanInterestRate(),
                                        MonthsFromToday(GetDefine(DEF_COUNTRY_BANKLOAN_MONTHS)), GetIndex()));
}

// The lender pays when it offers, and a diplomat carries the offer.
void CKVCountry::SendOfferLoan(std::int32_t borrower, float amount, std::int32_t interestRate, const GameDate& term) {
    // The term is a length of time, not a date; adding it to today gives the due date that the
    // offer carries.
    GameDate due = GetCurrentDate();
    AddDateSpan(term, due);
    QueueEvent(new CKVLoanEvent(_CKVEVT_OFFERLOAN_, CKVID{kIdTypeCountry, borrower}, GetID(), amount, interestRate, due,
                                borrower));
    // Because the amount leaves the lender now, declining has to pay the same amount back, and
    // accepting must not charge the lender again.
    QueueEvent(new CKVMoneyEvent(_CKVEVT_LOSEMONEY_, GetID(), amount, kExpenseLoan));
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_USE_DIPLOMAT_, GetID()));
}

void CKVCountry::SendAcceptLoanMsg(const CKVID& lender, std::int32_t borrower, float amount, std::int32_t interestRate,
                                   const GameDate& dueDate) {
    // The same request as for a bank loan, but with the offering country as the lender. The due
    // date is passed on unchanged, so it has to be the date from the offer and not its term.
    QueueEventOnHost(
        new CKVLoanEvent(_CKVEVT_REQ_GETLOAN_, kDomesticServerID, lender, amount, interestRate, dueDate, borrower));
    QueueEvent(new CKVCountryEvent(_CKVEVT_ACCEPTLOANMSG_, lender, borrower));
}

// The offered money goes back to the lender.
void CKVCountry::SendDeclineLoanMsg(const CKVID& lender, std::int32_t borrower, float amount) {
    // Booked under the loan category, as the payment in SendOfferLoan was, so the lender's ledger
    // shows the money going out and coming back.
    QueueEvent(new CKVMoneyEvent(_CKVEVT_GAINMONEY_, lender, amount, kIncomeLoan));
    QueueEvent(new CKVCountryEvent(_CKVEVT_DECLINELOANMSG_, lender, borrower));
}

// These three pass the loan's identity alone; SendLoanRequest reads the terms from the loan as it
// stands at that moment.
void SendReqPayLoan(const CKVID& loan) { SendLoanRequest(_CKVEVT_REQ_PAYLOAN_, loan); }
void SendReqExtendLoan(const CKVID& loan) { SendLoanRequest(_CKVEVT_REQ_EXTENDLOAN_, loan); }
void SendReqCancelLoan(const CKVID& loan) { SendLoanRequest(_CKVEVT_REQ_CANCELLOAN_, loan); }

// ---- Trading posts and windows -------------------------------------------------------------

void SendReqDestroyTpost(std::int32_t province) {
    QueueEventOnHost(new CKVProvEvent(_CKVEVT_REQ_DESTROY_TPOST_, kNativesServerID, province));
}

void SendRequestNativeAttack(std::int32_t province) {
    QueueEventOnHost(new CKVProvEvent(_CKVEVT_REQUEST_NATIVE_ATTACK_, kNativesServerID, province));
}

void SendRefreshWindows() { PushUndatedEvent(new CKVGenericEvent(_CKVEVT_REFRESHWINDOWS_, kGlobalID)); }

// ---- Domestic requests -------------------------------------------------------------

bool CKVCountry::SendReqDof() {
    ExecuteEventOnHost(new CKVCountryEvent(_CKVEVT_REQ_DOF_, kDomesticServerID, GetIndex()));
    // True means that the request was sent, not that it was granted.
    return true;
}

void CKVCountry::SendReqChangePolicy(std::int32_t slider, std::int32_t value) {
    ExecuteEventOnHost(new CKVPolicyEvent(_CKVEVT_REQ_CHANGE_POLICY_, kDomesticServerID, slider, value, GetIndex(), 0));
}

void CKVCountry::SendReqChangeReligion(std::int32_t religion, std::uint8_t noStabilityCost) {
    ExecuteEventOnHost(new CKVChangeReligionEvent(_CKVEVT_REQ_CHANGE_RELIGION_, kDomesticServerID, GetIndex(), religion,
                                                  noStabilityCost));
}

void CKVCountry::SendReqChangeTolerance(const float* values, std::int32_t count) {
    auto* event = new CKVToleranceEvent(_CKVEVT_REQ_CHANGE_TOLERANCE_, kDomesticServerID, GetIndex());
    const auto slots = static_cast<std::int32_t>(CKVToleranceEventData::kReligionSlots);
    // Without values, or with a negative count, the event is still sent and no slot is filled in.
    // A count above the event's slots is cut to fit.
    const std::int32_t n = values != nullptr ? std::clamp(count, 0, slots) : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        // A value that is not a number fails the comparison with itself and becomes 0. Others lose
        // their fraction and are held to what a signed byte can store: -3.7 becomes -3 and 200
        // becomes 127. The clamp has to precede the cast, which is undefined for a float out of
        // range.
        const float v = values[i] == values[i] ? std::clamp(std::trunc(values[i]), -128.0f, 127.0f) : 0.0f;
        event->GetRecord().tolerance[i] = static_cast<std::int8_t>(v);
    }
    ExecuteEventOnHost(event);
}

// The branch codes do not follow the order of these functions: 0 is trade, 1 production, 2
// stability, 3 land and 4 naval.
void CKVCountry::SendBoostStability() { SendBoost(*this, 2); }
void CKVCountry::SendBoostTrade() { SendBoost(*this, 0); }
void CKVCountry::SendBoostProduction() { SendBoost(*this, 1); }
void CKVCountry::SendBoostLandTech() { SendBoost(*this, 3); }
void CKVCountry::SendBoostNavalTech() { SendBoost(*this, 4); }

void CKVCountry::SendRequestInvestmentChange(float land, float naval, float trade, float production,
                                             float stability) {
    // The event takes naval before land, while this function takes land before naval. All five are
    // floats, so a wrong order would compile and quietly swap the shares.
    QueueEventOnHost(new CKVInvestmentEvent(_CKVEVT_REQUEST_INVESTMENT_CHANGE_, kDomesticServerID, GetIndex(), naval, land,
                                            trade, production, stability));
}

// The request is built separately so that a caller can also take it from BuildFacilityRequest and
// post it itself. A null request means the manufactory cannot be built, and nothing is sent.
void CKVCountry::SendReqBuildFacility(std::int32_t province, std::int32_t kind) {
    if (CKVEvent* request = BuildFacilityRequest(province, kind)) ExecuteEventOnHost(request);
}

// Gives null when the manufactory cannot be built there; otherwise the caller receives a new event
// and has to post it.
CKVEvent* CKVCountry::BuildFacilityRequest(std::int32_t province, std::int32_t kind) {
    if (!CanBuildManufactory(province, kind)) return nullptr;
    auto* event = new CKVBuildFacilityEvent(_CKVEVT_REQ_BUILD_FACILITY_, kDomesticServerID, province,
                                            NewDynamicID(), GetIndex());
    // The completion date and the price are worked out when the request is made, so an event
    // posted later still carries the values of that moment.
    event->GetRecord().completionDate = MonthsFromToday(GetDefine(DEF_BUILD_MANUFACTORY_MONTHS));
    event->GetRecord().price = GetManufactoryCost(kind);
    event->GetRecord().facilityKind = kind;
    return event;
}

void CKVCountry::SendReqStartExpandingFortress(std::int32_t province) {
    ExecuteEventOnHost(new CKVExpandFortressEvent(_CKVEVT_REQ_START_EXPANDING_FORTRESS_, kDomesticServerID, province,
                                                  1, NewDynamicID(), GetIndex()));
}

void CKVCountry::SendReqStartBuildImprovement(std::int32_t province, std::int32_t improvement) {
    QueueEventOnHost(new CKVImprovementEvent(_CKVEVT_REQ_START_BUILD_IMPROVEMENT_, kDomesticServerID, province,
                                             improvement, NewDynamicID(), GetIndex()));
}

void CKVCountry::SendExceptionalTaxes() { QueueEvent(new CKVGenericEvent(_CKVEVT_EXCEPTIONAL_TAXES_, GetID())); }

// ---- New armies and fleets ---------------------------------------------------------------

void CKVCountry::SendBuildArmy(std::int32_t province, std::int32_t infantry, std::int32_t cavalry,
                               std::int32_t artillery, const CKVID& unit, const CKVID& agent) {
    const CProvince* p = GetProvince(province);
    // An army can be ordered only in a province this country owns; controlling it is not enough.
    // Otherwise the order is dropped without a message.
    if (p == nullptr || p->GetOwner() != this) return;
    auto* event = new CKVBuildArmyEvent(_CKVEVT_BUILD_ARMY_, GetID(), CountrySendersBuildOrder(province, unit, agent));
    event->GetRecord().infantry = infantry;
    event->GetRecord().cavalry = cavalry;
    event->GetRecord().artillery = artillery;
    ExecuteEventNow(event);
}

void CKVCountry::SendBuildFleet(std::int32_t province, std::int32_t warships, std::int32_t galleys,
                                std::int32_t transports, const CKVID& unit, const CKVID& agent) {
    const CProvince* p = GetProvince(province);
    // The same ownership rule as for armies.
    if (p == nullptr || p->GetOwner() != this) return;
    auto* event = new CKVBuildFleetEvent(_CKVEVT_BUILD_FLEET_, GetID(), CountrySendersBuildOrder(province, unit, agent));
    // The record keeps ship counts in 16 bits. Without the clamp 40000 would turn into -25536;
    // with it the order is held at 32767.
    event->GetRecord().warships = static_cast<std::int16_t>(std::clamp(warships, -32768, 32767));
    event->GetRecord().galleys = static_cast<std::int16_t>(std::clamp(galleys, -32768, 32767));
    event->GetRecord().transports = static_cast<std::int16_t>(std::clamp(transports, -32768, 32767));
    ExecuteEventNow(event);
}

// ---- Merchants ------------------------------------------------------------------------------

std::int32_t CKVCountry::GetMerchantChance() const {
    // The sum is in percent. A trade efficiency of 0.30, stability 2 and an administrative skill
    // of 6 give 15 + 35 + 10 + 18 = 78.
    const float c = 50.0f * GetTradeEfficiency() + 35.0f + 5.0f * std::trunc(GetStability()) +
                    3.0f * static_cast<float>(GetMonarchADM());
    // The comparison with itself catches a value that is not a number and gives it the lowest
    // chance. The result stays within 1 to 99, so neither success nor failure is certain from the
    // chance alone.
    const float whole = c == c ? std::clamp(std::trunc(c), 1.0f, 99.0f) : 1.0f;
    return static_cast<std::int32_t>(whole);
}

bool DecideMerchantSuccess(std::int32_t chance, std::int32_t roll, bool mustCompete, bool monopolyHeld,
                           bool tutorial) {
    // With a roll from 0 to 99, a chance of 78 succeeds on 0 to 77, which is 78 cases in 100. A
    // monopoly makes success certain only when the merchant need not compete, and the tutorial
    // makes it certain in any case. The roll comes in as an argument, so the same input gives the
    // same answer.
    const std::int32_t c = std::clamp(chance, 1, 99);
    return roll < c || (!mustCompete && monopolyHeld) || tutorial;
}

std::int32_t RollLocalPercent() { return LocalRandomBelow(100); }

// ---- Peace offers -------------------------------------------------------------------------------

void CKVCountry::SendReqCreatePeaceOffer(CKVPeaceOffer& offer) {
    // Runs first so that the cost copied into the event, and the comparison made with it at the
    // end, fit the offer as it stands. It works on the caller's own offer.
    offer.ComputeWarScoreCost();
    CKVWar* war = FindWar(offer.war);
    if (war == nullptr) return;
    const CKVID identity = NewDynamicID();
    std::vector<std::int32_t> provinces;
    std::vector<std::int32_t> owners;
    // The count is held to the capacity of the offer's arrays before it is used to index them.
    const std::int32_t n = std::clamp(offer.provincecount, 0, kMaxPeaceProvinces);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t p = offer.provinces[static_cast<std::size_t>(i)];
        const std::int32_t newOwner = offer.newowners[static_cast<std::size_t>(i)];
        // An offer from a computer country keeps a province only when its present owner or its
        // proposed new owner controls it. One held by a third country is left out, as is one with
        // no controller. A human's offer goes out as it was put together.
        if (IsAIControlled()) {
            const CProvince* province = GetProvince(p);
            const CKVCountry* controller = province != nullptr ? province->GetController() : nullptr;
            const bool ownerHolds = controller != nullptr && controller == province->GetOwner();
            const bool newOwnerHolds = controller != nullptr && controller == GetCountryByIndex(newOwner);
            if (!ownerHolds && !newOwnerHolds) continue;
        }
        // The two lists run in parallel, so a province and its new owner have to be added together
        // or skipped together.
        provinces.push_back(p);
        owners.push_back(newOwner);
    }
    auto* event = new CKVCreatePeaceOfferEvent(_CKVEVT_REQ_CREATE_PEACE_OFFER_, kDiplomacyServerID, owners, provinces,
                                               identity, war->GetIdentity(), GetIndex(), offer.to);
    CKVCreatePeaceOfferEventData& r = event->GetRecord();
    r.country = GetIndex();
    r.value = offer.value;
    r.cost = offer.cost;
    r.cash = offer.cash;
    r.demanding = offer.demanding;
    r.separateFrom = offer.seperatefrom;
    r.separateTo = offer.seperateto;
    const CKVCountry* to = GetCountryByIndex(offer.to);
    // A country that is already a vassal cannot be asked to become one, so the demand is cleared
    // for it.
    r.vassal = to != nullptr && to->diplomacy != nullptr && to->diplomacy->isvassal != 0 ? 0 : offer.vassal;
    r.access = offer.access;
    r.annexation = offer.annexation;
    r.religion = offer.religion;
    // Annexation turns on the separate peace for the other side. This has to stand before the
    // member counts below, which switch it off again when the target fights alone.
    if (r.annexation != 0) r.separateTo = 1;
    // The sender's side: the first when it lists the sender, else the second.
    const CKVAlliance* attackers = war->Attackers();
    const CKVAlliance* defenders = war->Defenders();
    const bool first = attackers != nullptr && attackers->HasMember(GetIndex());
    const CKVAlliance* own = first ? attackers : defenders;
    const CKVAlliance* other = first ? defenders : attackers;
    // A separate peace needs at least two members on that side; with one member or none there is
    // nobody to separate from.
    if (own == nullptr || own->members.GetCount() <= 1) r.separateFrom = 0;
    if (other == nullptr || other->members.GetCount() <= 1) r.separateTo = 0;
    // Marks an offer worth more than 40 that either demands nothing or costs less than its value.
    // A demand of value 60 and cost 45 is marked; cost 70 is not, nor is any offer of exactly 40.
    r.isBetter = r.value > 40 && (r.demanding == 0 || r.cost < r.value) ? 1 : 0;
    ExecuteEventOnHost(event);
}

// ---- Unit orders ------------------------------------------------------------------------------------

namespace {

// The request holds the unit's identity and nothing else about it, and it is addressed to all
// servers instead of one.
void QueueUnitRequest(std::uint16_t type, const CKVUnit& unit) {
    QueueEvent(new CKVUnitEvent(type, kAllServersID, unit.GetID()));
}

}  // namespace

void SendRequestSplitArmy(const CKVUnit& unit) { QueueUnitRequest(_CKVEVT_REQUEST_SPLIT_ARMY_, unit); }
void SendRequestCreateDetachment(const CKVUnit& unit) { QueueUnitRequest(_CKVEVT_REQUEST_CREATE_DETACHMENT_, unit); }
void SendRequestCreateWarshipsDetachment(const CKVUnit& unit) {
    QueueUnitRequest(_CKVEVT_REQUEST_CREATE_WARSHIPS_DETACHMENT_, unit);
}
void SendRequestDetachSiegeForce(const CKVUnit& unit) { QueueUnitRequest(_CKVEVT_REQUEST_DETACH_SIEGE_FORCE_, unit); }
void SendRequestDetachCoverForce(const CKVUnit& unit) { QueueUnitRequest(_CKVEVT_REQUEST_DETACH_COVER_FORCE_, unit); }

void SendRequestMerge(const CKVUnitList& units) {
    // The first unit is what the others are paired with, so a list that is empty or starts with
    // null sends nothing.
    if (units.IsEmpty() || units.GetHeadItem() == nullptr) return;
    const CKVUnit* first = units.GetHeadItem();
    for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
        // Posts one event for each further unit, always paired with the first: a list of A, B and
        // C sends A with B, then A with C. The first itself is skipped so that it is not merged
        // with itself.
        if (node->item == nullptr || node->item == first) continue;
        auto* event = new CKVUnitMergeEvent();
        event->GetRecord().unit = first->GetID();
        event->GetRecord().otherUnit = node->item->GetID();
        ExecuteEventOnHost(event);
    }
}

void SendSiegeAssault(const CKVUnitList& units) {
    for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
        const CKVUnit* u = node->item;
        if (u == nullptr || u->siege == nullptr) continue;
        // A unit that has both a battle and a siege is judged by its battle. When that battle is
        // not of kind 4, no assault is sent for the unit, even though the siege goes on.
        const CKVCombat* combat = u->battle != nullptr ? u->battle : u->siege;
        if (combat->kind != 4) continue;
        QueueEventOnHost(
            new CKVCombatEvent(_CKVEVT_SIEGE_ASSAULT_, kCombatServerID, 4, combat->GetID(), GetCurrentDate()));
    }
}

void SendGodmode(CKVCountry& localPlayer, bool on) {
    ExecuteEventNow(
        new CKVGenericEvent(on ? _CKVEVT_ENABLE_GODMODE_ : _CKVEVT_DISABLE_GODMODE_, localPlayer.GetID()));
}
