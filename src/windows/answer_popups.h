// The answer popups, in which the human answers what another country
// proposes (and the popups of the player's own loan falling due and of the
// call to arms). Stand-ins until the information windows' proposal popups
// are built (an issue not filed yet): each answers at once as a popup that
// lapsed does, with its Decline, and the player reads the message type's
// line in the log.
#pragma once

#include <cstdint>

#include "core/kvid.h"

class CKVPlayer;

// The shared behaviour: the message type's log line naming the sender.
class CAnswerPopupStandIn {
public:
    std::int32_t GetMessageType() const { return messageType_; }
    std::int32_t GetSender() const { return sender_; }
    // Every popup the stand-ins answered (tests).
    static std::int32_t GetAnsweredCount();
    static void ResetAnsweredCount();

protected:
    CAnswerPopupStandIn(std::int32_t messageType, std::int32_t sender);

private:
    std::int32_t messageType_;
    std::int32_t sender_;
};

// An alliance invitation: declined (248).
class CKVAnswerInvitationWindow : public CAnswerPopupStandIn {
public:
    CKVAnswerInvitationWindow(CKVPlayer& player, const CKVID& alliance, std::int32_t inviter, std::int32_t messageType);
};

// A request to join the player's alliance: declined (249).
class CKVAnswerJoinWindow : public CAnswerPopupStandIn {
public:
    CKVAnswerJoinWindow(CKVPlayer& player, const CKVID& alliance, std::int32_t asker);
};

// A call to honour an alliance: dishonoured (254).
class CKVAnswerHonorWindow : public CAnswerPopupStandIn {
public:
    CKVAnswerHonorWindow(CKVPlayer& player, const CKVID& alliance, const CKVID& side, const CKVID& war,
                         std::int32_t enemy, std::int32_t caller);
};

// The player may call his allies to arms: nothing is sent.
class CKVAnswerCallAlliesWindow : public CAnswerPopupStandIn {
public:
    explicit CKVAnswerCallAlliesWindow(CKVPlayer& player);
};

// A peace offer: declined (251).
class CKVAnswerOfferPeaceWindow : public CAnswerPopupStandIn {
public:
    CKVAnswerOfferPeaceWindow(CKVPlayer& player, std::int32_t offerer, const CKVID& offer);
};

// An exchange of discoveries: declined (293).
class CKVAnswerExchangeDiscoveriesWindow : public CAnswerPopupStandIn {
public:
    CKVAnswerExchangeDiscoveriesWindow(CKVPlayer& player, std::int32_t asker);
};

// The player's loan falls due: a bank loan is extended (100), a country's
// loan cancelled (98).
class CKVExtendLoanWindow : public CAnswerPopupStandIn {
public:
    CKVExtendLoanWindow(CKVPlayer& player, const CKVID& loan, std::int32_t lender, bool fromBank);
};

// A loan offered: declined.
class CKVAcceptLoanWindow : public CAnswerPopupStandIn {
public:
    CKVAcceptLoanWindow(CKVPlayer& player, const CKVID& lender, std::int32_t lenderIndex, float amount);
};

// An annexation offered: declined (241).
class CKVAnswerOfferAnnexationWindow : public CAnswerPopupStandIn {
public:
    CKVAnswerOfferAnnexationWindow(CKVPlayer& player, std::int32_t offerer);
};

// A trade agreement offered: declined (307).
class CKVAnswerOfferTradeAgreementWindow : public CAnswerPopupStandIn {
public:
    CKVAnswerOfferTradeAgreementWindow(CKVPlayer& player, std::int32_t offerer);
};

// Military access asked for: declined (310).
class CKVAnswerOfferMilitaryAccessWindow : public CAnswerPopupStandIn {
public:
    CKVAnswerOfferMilitaryAccessWindow(CKVPlayer& player, std::int32_t asker);
};
