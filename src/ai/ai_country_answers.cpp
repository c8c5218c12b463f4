// The computer-run country's answers: each proposal handler asks the
// answer rule with the king's view of the proposer and sends the answer
// with the next frame's input. Without a running king nothing is answered
// (exploration sharing is declined), but an alliance's offer lapses and a
// call to arms is withdrawn: nothing may wait for an answer that never
// comes. The loan's due date and the call of the allies need no king.
#include <cstdint>

#include "ai/ai_country.h"
#include "ai/ai_decisions.h"
#include "ai/country_view.h"
#include "ai/king.h"
#include "ai/proposal_answers.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"
#include "core/identity.h"
#include "core/random.h"
#include "country/alliance_answers.h"
#include "country/country_senders.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "game/alliance.h"
#include "game/global.h"
#include "game/war.h"
#include "world/Province.h"
#include "world/religion.h"

namespace {

// The proposal kind that asks to share exploration.
constexpr std::int32_t kProposalShareExploration = 7;
// The money event's kind for the treasury's top-up before a loan is paid.
constexpr std::int32_t kMoneyKindGift = 7;

bool AiCountryAnswersKingRuns(const CAIKing* king) { return king != nullptr && king->IsActive(); }

// Null stands for a missing king as well as for a missing view, so callers test the result once;
// whether the king is active is theirs to check.
CAICountryView* ViewOf(CAIKing* king, std::int32_t index) {
    return king != nullptr ? king->GetCountryView(index) : nullptr;
}

// An id of another type gives 0, so its number is never mistaken for a country's index.
std::int32_t CountryIndexOf(const CKVID& id) { return id.type == kIdTypeCountry ? id.id : 0; }

}  // namespace

// A kind outside 0 to 8 is dropped rather than written past the table. Column 1 holds the yes
// answers: a refused loan offer (kind 2) raises answers_[2][0].
void CKVAI::CountAnswer(std::int32_t kind, bool yes) {
    if (kind >= 0 && kind < kAnswerKinds) ++answers_[kind][yes ? 1 : 0];
}

std::int32_t CKVAI::GetAnswerCount(std::int32_t kind, bool yes) const {
    return kind >= 0 && kind < kAnswerKinds ? answers_[kind][yes ? 1 : 0] : 0;
}

// ---- Contacts ------------------------------------------------------------------------

int CKVAI::OnTradeAgreementOffer(CKVEvent* event) {
    CKVTwoCountryEventData data;
    ReadEventAs(*event, data);
    const std::int32_t offering = data.country;
    // The answer is drawn and counted at once but leaves with the next frame's input. The base
    // handler below runs whether or not an answer was queued, and its result is the one returned.
    if (king != nullptr && king->IsActive())
        if (const CAICountryView* view = ViewOf(king, offering)) {
            const bool yes = DrawAgainstChance(TradeAgreementChance(*view));
            CountAnswer(kAnswerTradeAgreement, yes);
            // Naming the king binds the answer to it: if he is no longer the country's active king
            // when the event is dispatched, nothing is sent, though the count above stands.
            PostAIDecision(*this, king, [offering, yes](CKVCountry& c) {
                if (yes)
                    c.SendAcceptTradeAgreement(offering);
                else
                    c.SendDeclineTradeAgreement(offering);
            });
        }
    return CKVCountry::OnTradeAgreementOffer(event);
}

int CKVAI::OnMilitaryAccessRequest(CKVEvent* event) {
    CKVTwoCountryEventData data;
    ReadEventAs(*event, data);
    const std::int32_t asking = data.country;
    if (king != nullptr && king->IsActive())
        if (const CAICountryView* view = ViewOf(king, asking)) {
            const bool yes = DrawAgainstChance(MilitaryAccessChance(*view));
            CountAnswer(kAnswerMilitaryAccess, yes);
            // Only plain values are captured, since the act runs after this handler has returned
            // and must not lean on its locals or on the view.
            PostAIDecision(*this, king, [asking, yes](CKVCountry& c) {
                if (yes)
                    c.SendAcceptMilitaryAccess(asking);
                else
                    c.SendDeclineMilitaryAccess(asking);
            });
        }
    return CKVCountry::OnMilitaryAccessRequest(event);
}

// ---- Loans ------------------------------------------------------------------------------

int CKVAI::OnOfferLoan(CKVEvent* event) {
    if (!AiCountryAnswersKingRuns(king)) return kEventTaken;
    CKVLoanEventData data;
    ReadEventAs(*event, data);
    const CAICountryView* view = ViewOf(king, CountryIndexOf(data.lender));
    const std::int64_t days = data.dueDate.DayNumber() - GetCurrentDate().DayNumber();
    // The term is counted in whole months, rounded down; a due date today, in the past or less
    // than a month ahead gives 0, so the rule never sees a negative term.
    const auto months = static_cast<std::int32_t>(days > 0 ? days / GameDate::kDaysPerMonth : 0);
    // Without a view the lender is not left waiting: a chance of 0 goes through the same draw, and
    // an answer is queued either way.
    const float chance =
        view != nullptr ? LoanOfferChance(*view, data.amount, static_cast<float>(data.interestRate), months) : 0.0f;
    const bool yes = DrawAgainstChance(chance);
    CountAnswer(kAnswerLoanOffer, yes);
    PostAIDecision(*this, king, [data, yes](CKVCountry& c) {
        if (yes)
            c.SendAcceptLoanMsg(data.lender, data.borrower, data.amount, data.interestRate, data.dueDate);
        else
            c.SendDeclineLoanMsg(data.lender, data.borrower, data.amount);
    });
    return kEventTaken;
}

int CKVAI::OnAskExtendLoan(CKVEvent* event) {
    CKVLoanEventData data;
    ReadEventAs(*event, data);
    // A loan already gone is not answered: paying it would grant its
    // amount for nothing.
    const auto* loan = dynamic_cast<const CKVLoan*>(ResolveID(data.loan));
    if (loan == nullptr) return kEventTaken;
    const CKVID id = data.loan;
    if (!loan->IsFromBank()) {
        const float b = LoanCancelFigure(*this, CountryIndexOf(loan->lender), loan->interest);
        // b works as a percentage: with b = 25 a remainder of 0 to 24 cancels the loan and 25 to
        // 99 pays it, while 100 or more cancels every time. At 0 or below the first test fails and
        // no random number is used up.
        if (b > 0.0f && static_cast<float>(NextRandom() % 100) < b) {
            CountAnswer(kAnswerLoanDue, false);
            // With no king named, the dispatch skips its king check, so the cancellation goes out
            // even if the king has been replaced or removed meanwhile.
            PostAIDecision(*this, nullptr, [id](CKVCountry&) { SendReqCancelLoan(id); });
            return kEventTaken;
        }
    }
    const float amount = static_cast<float>(loan->amount);
    // Settled against the treasury as it stands now; the act uses this result later without
    // looking again. A debt equal to the treasury gets no top-up.
    const bool topUp = amount > treasury;
    CountAnswer(kAnswerLoanDue, true);
    PostAIDecision(*this, nullptr, [id, amount, topUp](CKVCountry& c) {
        // The money is booked before the payment is requested. The gain is the full amount plus 2,
        // not the shortfall: a loan of 200 against a treasury of 150 brings in 202.
        if (topUp) ExecuteEventNow(new CKVMoneyEvent(_CKVEVT_GAINMONEY_, c.GetID(), amount + 2.0f, kMoneyKindGift));
        SendReqPayLoan(id);
    });
    return kEventTaken;
}

// ---- Annexation and alliances ----------------------------------------------------------------

int CKVAI::OnExecOfferAnnexation(CKVEvent* event) {
    if (!AiCountryAnswersKingRuns(king)) return kEventTaken;
    CKVAnnexationEventData data;
    ReadEventAs(*event, data);
    const std::int32_t overlord = data.country;
    const CAICountryView* view = ViewOf(king, overlord);
    // Without a view the && stops before the draw and the answer is no, which is still counted and
    // sent as a refusal.
    const bool yes = view != nullptr && DrawAgainstChance(AnnexationChance(*view));
    CountAnswer(kAnswerAnnexation, yes);
    PostAIDecision(*this, king, [overlord, yes](CKVCountry& c) {
        if (yes)
            c.SendReqSetAnnexation(overlord);
        else
            c.SendReqDeclineAnnexation(overlord);
    });
    return kEventTaken;
}

int CKVAI::OnExecInviteAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    ReadEventAs(*event, data);
    const CKVAlliance* alliance = ResolveAlliance(data.alliance);
    const std::int32_t inviter = data.country;
    const CKVID id = data.alliance;
    // This one pointer picks the course below: a view leads to an answer, null to a lapse of the
    // offer.
    const CAICountryView* view = AiCountryAnswersKingRuns(king) ? ViewOf(king, inviter) : nullptr;
    if (alliance != nullptr && view != nullptr) {
        bool yes = false;
        switch (alliance->type) {
        case kAllianceDynastic: yes = AnswerRoyalMarriageInvitation(*view); break;
        case kAllianceVassalization: yes = AnswerVassalisationInvitation(*view); break;
        case kAllianceMilitary: yes = AnswerMilitaryAllianceInvitation(*view, data.alliance); break;
        // An alliance of another type keeps the initial no, so the invitation is declined and
        // counted like any other refusal.
        default: break;
        }
        CountAnswer(kAnswerAllianceInvitation, yes);
        // Sent whatever becomes of the king by then: an answer lost would
        // leave the offer counted for ever.
        PostAIDecision(*this, nullptr, [id, inviter, yes](CKVCountry& c) {
            if (yes)
                c.AcceptAllianceInvitation(id, inviter);
            else
                c.SendReqDeclineAllianceOffer(id, inviter);
        });
    } else if (alliance != nullptr) {
        // Posted without a king, since this branch is reached when none is running; a king check
        // at dispatch would stop the lapse.
        PostAIDecision(*this, nullptr, [id, inviter](CKVCountry& c) { LapseAllianceOffer(id, c.GetIndex(), inviter); });
    }
    return CKVCountry::OnExecInviteAlliance(event);
}

int CKVAI::OnExecAskjoinAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    ReadEventAs(*event, data);
    const std::int32_t asker = data.country;
    const CKVID id = data.alliance;
    const CAICountryView* view = AiCountryAnswersKingRuns(king) ? ViewOf(king, asker) : nullptr;
    if (view != nullptr) {
        const bool yes = AnswerJoinRequest(*view, data.alliance);
        CountAnswer(kAnswerJoinRequest, yes);
        PostAIDecision(*this, nullptr, [id, asker, yes](CKVCountry& c) {
            if (yes)
                c.AcceptAllianceJoinRequest(id, asker);
            else
                c.SendReqDeclineAllianceJoin(id, asker);
        });
    } else if (ResolveAlliance(id) != nullptr) {
        PostAIDecision(*this, nullptr, [id, asker](CKVCountry& c) { LapseAllianceOffer(id, c.GetIndex(), asker); });
    }
    // The result is held back so that the asker's pending mark is cleared last, after the base
    // handling. That mark lies in the asker's own records, at this country's index; an asker of 0
    // or outside the table is skipped.
    const int answer = CKVCountry::OnExecAskjoinAlliance(event);
    // The asker's request is over whatever became of the alliance.
    if (CKVCountry* asking = asker > 0 && asker < kCountryIndexCount ? GetCountryByIndex(asker) : nullptr;
        asking != nullptr && asking->diplomacy != nullptr)
        asking->diplomacy->relationrecords[GetIndex()].alliancerequestpending = 0;
    return answer;
}

int CKVAI::OnRequestHonorAlliance(CKVEvent* event) {
    // The base result is returned before the call has been weighed, so it says nothing about
    // whether the alliance will be honoured.
    const int answer = CKVCountry::OnRequestHonorAlliance(event);
    CKVHonorAllianceEventData data;
    ReadEventAs(*event, data);
    // Weighed when it leaves, with the next frame's input: a game saved in
    // between holds the call, and the loaded game asks again at that same
    // point, drawing what this game draws.
    PostAIDecision(*this, nullptr, [data](CKVCountry& c) {
        if (auto* ai = dynamic_cast<CKVAI*>(&c)) ai->AnswerCall(data);
    });
    return answer;
}

void CKVAI::AnswerCall(const CKVHonorAllianceEventData& data) {
    const CKVAlliance* alliance = ResolveAlliance(data.alliance);
    // Looked up afresh, because input handled since the request came in may have dissolved the
    // alliance or settled the call.
    if (alliance == nullptr || !alliance->calledmembers.Contains(GetIndex())) return;
    // Answered, and called again to another war, since.
    if (const AllianceCall* call = alliance->FindCall(GetIndex()); call != nullptr && !(call->war == data.war)) return;
    const CAICountryView* view = AiCountryAnswersKingRuns(king) ? ViewOf(king, data.caller) : nullptr;
    if (view == nullptr) {
        WithdrawCallToArms(*alliance, GetIndex());
        return;
    }
    // The enemy's capital becomes known (on every machine).
    if (CKVCountry* enemy = GetCountryByIndex(data.enemy))
        if (const CProvince* capital = enemy->GetCapitalProvince(); capital != nullptr && !capital->IsKnownTo(GetIndex()))
            CKVCountry::SendDiscoverProvince(this, capital->GetId());
    // The count and the reply are made directly, without another PostAIDecision, because this
    // method already runs as one of the frame's input events.
    const bool yes = AnswerHonourCall(*view, data.enemy, data.war, data.alliance);
    CountAnswer(kAnswerHonour, yes);
    if (yes)
        SendReqHonorAlliance(data.alliance, data.side, data.war, data.enemy, data.caller);
    else
        SendReqDishonorAlliance(data.alliance, data.side, data.war, data.enemy, data.caller);
}

// ---- Exploration -----------------------------------------------------------------------------

int CKVAI::OnProposal(CKVEvent* event) {
    CKVTwoCountryEventData data;
    ReadEventAs(*event, data);
    // In this event otherCountry carries the proposal kind, not a country. Other kinds are taken
    // without a reply or a count.
    if (data.otherCountry != kProposalShareExploration || !AiCountryAnswersKingRuns(king)) return kEventTaken;
    const std::int32_t asker = data.country;
    const CAICountryView* view = ViewOf(king, asker);
    if (view == nullptr) return kEventTaken;
    const bool yes = AnswerExplorationProposal(*view);
    CountAnswer(kAnswerExploration, yes);
    PostAIDecision(*this, king, [asker, yes](CKVCountry& c) {
        if (yes)
            c.SendAcceptShareExploration(asker);
        else
            c.SendDeclineShareExploration(asker);
    });
    return kEventTaken;
}

int CKVAI::OnAskShareExploration(CKVEvent* event) {
    CKVCountryEventData data;
    ReadEventAs(*event, data);
    const std::int32_t asker = data.country;
    // Stays no when there is no view, in which case nothing is drawn; the refusal is counted and
    // sent all the same.
    bool yes = false;
    if (king != nullptr)
        if (const CAICountryView* view = ViewOf(king, asker)) yes = DrawAgainstChance(ExplorationSharingChance(*view));
    CountAnswer(kAnswerExploration, yes);
    PostAIDecision(*this, nullptr, [asker, yes](CKVCountry& c) {
        if (yes)
            c.SendAcceptShareExploration(asker);
        else
            c.SendDeclineShareExploration(asker);
    });
    return kEventTaken;
}

// ---- Calling the allies ------------------------------------------------------------------------

namespace {

// With the fantasy switch off, a country of a religion with predominance
// calls no member of the calling side whose capital lies on another
// continent.
bool CallsMember(const CKVCountry& caller, const CKVCountry& member, const CKVAlliance* side) {
    // Each early return lets the call go out: no calling side, a member outside it, a fantasy
    // game, or a faith without a record or predominance. Only when none of these holds are the
    // capitals compared.
    if (side == nullptr || !side->HasMember(member.GetIndex()) || IsFantasyGame()) return true;
    const ReligionRecord* faith = GetReligionRecord(caller.GetReligion());
    if (faith == nullptr || !faith->predominance) return true;
    return CapitalsShareContinent(caller, member);
}

}  // namespace

void CKVAI::AnswerCallToAllies(std::int32_t enemy, std::int32_t sideType, std::int32_t sideId, std::int32_t warType,
                               std::int32_t warId, std::int32_t /*attacker*/) {
    const CKVID side{static_cast<std::uint16_t>(sideType), sideId};
    const CKVID war{static_cast<std::uint16_t>(warType), warId};
    PostAIDecision(*this, nullptr, [enemy, side, war](CKVCountry& c) {
        // The alliance, the war and the members are examined at dispatch rather than when the call
        // was made; if the alliance or the war has ended by then, nobody is called.
        if (c.diplomacy == nullptr || c.diplomacy->inmilitaryalliance == 0) return;
        const CKVAlliance* alliance = ResolveAlliance(c.diplomacy->FindMilitaryAlliance());
        if (alliance == nullptr || ResolveWar(war) == nullptr) return;
        // The calling side may be another alliance than the one whose members are walked below. If
        // it no longer resolves, CallsMember sets no limit.
        const CKVAlliance* calling = ResolveAlliance(side);
        // The enemy indexes relationrecords, so a value outside the table skips the at-war test
        // instead of reading past the array; the members can still be called.
        const bool enemyInTable = enemy >= 0 && enemy < kCountryIndexCount;
        alliance->members.ForEach([&](std::int32_t m) {
            const CKVCountry* member = m != c.GetIndex() ? GetCountryByIndex(m) : nullptr;
            if (member == nullptr || member->diplomacy == nullptr) return;
            if (enemyInTable && member->diplomacy->relationrecords[enemy].atwar != 0) return;
            // A member whose call is still open gets no second request.
            if (alliance->IsCalled(m) || !CallsMember(c, *member, calling)) return;
            // The last argument names this country as the caller, whose view a computer-run member
            // consults in AnswerCall.
            QueueEvent(new CKVHonorAllianceEvent(_CKVEVT_REQUEST_HONOR_ALLIANCE_, member->GetID(),
                                                 alliance->GetIdentity(), side, war, enemy, c.GetIndex()));
        });
    });
}
