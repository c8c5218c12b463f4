// The eleven proposal popups: what another country proposes to the local
// player (an alliance invitation, a request to join his alliance, a call to
// honour an alliance, a peace offer, a loan, an annexation, a trade
// agreement, military access, an exchange of discoveries), and the player's
// own loan falling due and his call to arms. Each fills the message
// window's texts, names its message type and strip frame, and sends its
// answer as a request (country/country.h's senders). A popup whose
// proposal does not resolve when it is made stays empty and declines on
// its first event.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_date.h"
#include "core/kvid.h"
#include "windows/popup_dialog.h"

class CKVPeaceOffer;

// The peace popup's terms: box 4 (demand or offer) and box 5 (cash,
// provinces with their receivers, the other terms, the parties line and the
// better-offer note), as the offer's sender writes them to the player.
struct PeaceTermsText {
    std::string header;
    std::string terms;
};
PeaceTermsText DescribePeaceTerms(const CKVPeaceOffer& offer, std::int32_t sender, std::int32_t player);

// An invitation into an alliance (military, royal marriage or
// vassalisation by the alliance's type).
class CKVAnswerInvitationWindow : public CPopupDialog {
public:
    CKVAnswerInvitationWindow(CKVPlayer& player, const CKVID& alliance, std::int32_t inviter);
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override;

private:
    CKVID alliance_;
    std::int32_t inviter_;
    std::int32_t allianceType_ = 0;
    std::string rollOver_;
};

// A country asks to join the player's alliance.
class CKVAnswerJoinWindow : public CPopupDialog {
public:
    CKVAnswerJoinWindow(CKVPlayer& player, const CKVID& alliance, std::int32_t asker);
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override;

private:
    CKVID alliance_;
    std::int32_t asker_;
    std::string rollOver_;
};

// An ally calls the player to honour the alliance in its war.
class CKVAnswerHonorWindow : public CPopupDialog {
public:
    CKVAnswerHonorWindow(CKVPlayer& player, const CKVID& alliance, const CKVID& side, const CKVID& war,
                         std::int32_t enemy, std::int32_t caller);
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override;

private:
    CKVID alliance_;
    CKVID side_;
    CKVID war_;
    std::int32_t enemy_;
    std::int32_t caller_;
    std::string rollOver_;
};

// The player at war may call his allies to arms against the enemy.
class CKVAnswerCallAlliesWindow : public CPopupDialog {
public:
    CKVAnswerCallAlliesWindow(CKVPlayer& player, std::int32_t enemy, const CKVID& side, const CKVID& war);
    void Accept() override;
    const char* RollOverText() override;
    bool IsStillValid() override;

private:
    std::int32_t enemy_;
    CKVID side_;
    CKVID war_;
    std::string rollOver_;
};

// A peace offer with its terms.
class CKVAnswerOfferPeaceWindow : public CPopupDialog {
public:
    CKVAnswerOfferPeaceWindow(CKVPlayer& player, std::int32_t offerer, const CKVID& offer);
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override;

private:
    std::int32_t offerer_;
    CKVID offer_;
    std::string rollOver_;
};

// A country offers to exchange discoveries.
class CKVAnswerExchangeDiscoveriesWindow : public CPopupDialog {
public:
    CKVAnswerExchangeDiscoveriesWindow(CKVPlayer& player, std::int32_t asker);
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override { return true; }

private:
    std::int32_t asker_;
    std::string rollOver_;
};

// The player's loan falls due: pay it, or have the bank extend it (a
// country's loan is cancelled instead).
class CKVExtendLoanWindow : public CPopupDialog {
public:
    CKVExtendLoanWindow(CKVPlayer& player, const CKVID& loan);
    // A loan that no longer resolves removes the popup without an answer;
    // the pay button is disabled while the loan exceeds the treasury.
    int HandleEvent(CKVEvent* event) override;
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override;
    bool IsFromBank() const { return fromBank_; }

private:
    CKVID loan_;
    bool fromBank_ = true;
};

// A country offers the player a loan.
class CKVAcceptLoanWindow : public CPopupDialog {
public:
    CKVAcceptLoanWindow(CKVPlayer& player, const CKVID& lender, float amount, std::int32_t interestRate,
                        const GameDate& dueDate);
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override { return true; }
    // The offered span: from the day the offer came to its due date.
    const GameDate& GetSpan() const { return span_; }

private:
    CKVID lender_;
    float amount_;
    std::int32_t interestRate_;
    GameDate span_;
    std::string rollOver_;
};

// The player's overlord offers to annex him.
class CKVAnswerOfferAnnexationWindow : public CPopupDialog {
public:
    CKVAnswerOfferAnnexationWindow(CKVPlayer& player, std::int32_t offerer);
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override;

private:
    std::int32_t offerer_;
    std::string rollOver_;
};

// A country offers a trade agreement.
class CKVAnswerOfferTradeAgreementWindow : public CPopupDialog {
public:
    CKVAnswerOfferTradeAgreementWindow(CKVPlayer& player, std::int32_t offerer);
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override;

private:
    std::int32_t offerer_;
    std::string rollOver_;
};

// A country asks for military access through the player's land.
class CKVAnswerOfferMilitaryAccessWindow : public CPopupDialog {
public:
    CKVAnswerOfferMilitaryAccessWindow(CKVPlayer& player, std::int32_t asker);
    void Accept() override;
    void Decline() override;
    const char* RollOverText() override;
    bool IsStillValid() override;

private:
    std::int32_t asker_;
    std::string rollOver_;
};
