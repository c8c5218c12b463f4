#include "windows/answer_popups.h"

#include "country/country_senders.h"
#include "country/countrydb.h"
#include "ui/message_types.h"
#include "ui/player.h"

namespace {

enum : std::int32_t {
    kMessageLoanDue = 9,            // LOANOUT
    kMessagePeaceOffered = 40,      // PEACEPROP
    kMessageLoanOffered = 43,       // LOANSPROP
    kMessageJoinAsked = 59,         // MILALLJOINPROP
    kMessageCallAllies = 61,        // CALLALLIES
    kMessageHonourWished = 62,      // MILALLHONORWISH
    kMessageShareExploration = 84,  // SHAREEXPLORE
    kMessageAnnexation = 102,       // ANNEXTOUS
    kMessageTradeAgreement = 103,   // TRADETOUS
    kMessageMilitaryAccess = 104,   // ACCTOUS
};

std::int32_t g_answered = 0;

const char* NameOf(std::int32_t country) {
    return GetCountryByIndex(country) != nullptr ? GetCountryDisplayName(country) : "";
}

}  // namespace

CAnswerPopupStandIn::CAnswerPopupStandIn(std::int32_t messageType, std::int32_t sender)
    : messageType_(messageType), sender_(sender) {
    ++g_answered;
    PostGameMessageOneArg(messageType, sender, NameOf(sender), "");
}

std::int32_t CAnswerPopupStandIn::GetAnsweredCount() { return g_answered; }
void CAnswerPopupStandIn::ResetAnsweredCount() { g_answered = 0; }

CKVAnswerInvitationWindow::CKVAnswerInvitationWindow(CKVPlayer& player, const CKVID& alliance, std::int32_t inviter,
                                                     std::int32_t messageType)
    : CAnswerPopupStandIn(messageType, inviter) {
    player.SendReqDeclineAllianceOffer(alliance, inviter);
}

CKVAnswerJoinWindow::CKVAnswerJoinWindow(CKVPlayer& player, const CKVID& alliance, std::int32_t asker)
    : CAnswerPopupStandIn(kMessageJoinAsked, asker) {
    player.SendReqDeclineAllianceJoin(alliance, asker);
}

CKVAnswerHonorWindow::CKVAnswerHonorWindow(CKVPlayer& player, const CKVID& alliance, const CKVID& side,
                                           const CKVID& war, std::int32_t enemy, std::int32_t caller)
    : CAnswerPopupStandIn(kMessageHonourWished, caller) {
    player.SendReqDishonorAlliance(alliance, side, war, enemy, caller);
}

CKVAnswerCallAlliesWindow::CKVAnswerCallAlliesWindow(CKVPlayer& player)
    : CAnswerPopupStandIn(kMessageCallAllies, player.GetIndex()) {}

CKVAnswerOfferPeaceWindow::CKVAnswerOfferPeaceWindow(CKVPlayer& player, std::int32_t offerer, const CKVID& offer)
    : CAnswerPopupStandIn(kMessagePeaceOffered, offerer) {
    player.SendReqDeclinePeace(offerer, offer);
}

CKVAnswerExchangeDiscoveriesWindow::CKVAnswerExchangeDiscoveriesWindow(CKVPlayer& player, std::int32_t asker)
    : CAnswerPopupStandIn(kMessageShareExploration, asker) {
    player.SendDeclineShareExploration(asker);
}

CKVExtendLoanWindow::CKVExtendLoanWindow(CKVPlayer& /*player*/, const CKVID& loan, std::int32_t lender,
                                         bool fromBank)
    : CAnswerPopupStandIn(kMessageLoanDue, lender) {
    if (fromBank)
        SendReqExtendLoan(loan);
    else
        SendReqCancelLoan(loan);
}

CKVAcceptLoanWindow::CKVAcceptLoanWindow(CKVPlayer& player, const CKVID& lender, std::int32_t lenderIndex,
                                         float amount)
    : CAnswerPopupStandIn(kMessageLoanOffered, lenderIndex) {
    player.SendDeclineLoanMsg(lender, player.GetIndex(), amount);
}

CKVAnswerOfferAnnexationWindow::CKVAnswerOfferAnnexationWindow(CKVPlayer& player, std::int32_t offerer)
    : CAnswerPopupStandIn(kMessageAnnexation, offerer) {
    player.SendReqDeclineAnnexation(offerer);
}

CKVAnswerOfferTradeAgreementWindow::CKVAnswerOfferTradeAgreementWindow(CKVPlayer& player, std::int32_t offerer)
    : CAnswerPopupStandIn(kMessageTradeAgreement, offerer) {
    player.SendDeclineTradeAgreement(offerer);
}

CKVAnswerOfferMilitaryAccessWindow::CKVAnswerOfferMilitaryAccessWindow(CKVPlayer& player, std::int32_t asker)
    : CAnswerPopupStandIn(kMessageMilitaryAccess, asker) {
    player.SendDeclineMilitaryAccess(asker);
}
