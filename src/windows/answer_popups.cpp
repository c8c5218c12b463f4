/*
 * Popups that put a proposal, a call to arms or a due loan to the player and send off the answer.
 * A constructor looks up what the question is about and returns before adding texts if that is
 * gone; otherwise it sets the message type and strip frame, fills the numbered paragraphs and ends
 * with Build. The windows hold ids and country indices instead of pointers, because the things
 * they name can vanish while a box is open. Accept and Decline send these values on, and an
 * IsStillValid looks them up afresh to tell whether the question still stands.
 */
#include "windows/answer_popups.h"

#include <algorithm>
#include <cstring>

#include "core/identity.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "game/alliance.h"
#include "game/peace_offer.h"
#include "game/war.h"
#include "ui/country_list_text.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/widget_support.h"
#include "world/Province.h"

namespace {

// The popups' message types and strip frames.
struct PopupKind {
    std::int32_t messageType;
    std::int32_t strip;
};
constexpr PopupKind kMilitaryAlliance{53, 0};   // MILALLPROP
constexpr PopupKind kRoyalMarriage{50, 2};      // ROYMARPROP
constexpr PopupKind kVassalisation{101, 9};     // VASSALTOUS
constexpr PopupKind kJoinRequest{59, 3};        // MILALLJOINPROP
constexpr PopupKind kHonourWished{62, 1};       // MILALLHONORWISH
constexpr PopupKind kCallAllies{61, 1};         // CALLALLIES
constexpr PopupKind kPeace{40, 5};              // PEACEPROP
constexpr PopupKind kDiscoveries{84, 6};        // SHAREEXPLORE
constexpr PopupKind kAnswerPopupsLoanDue{9, 7};             // LOANOUT
constexpr PopupKind kLoanOffer{43, 8};          // LOANSPROP
constexpr PopupKind kAnnexation{102, 10};       // ANNEXTOUS
constexpr PopupKind kTradeAgreement{103, 11};   // TRADETOUS
constexpr PopupKind kMilitaryAccess{104, 12};   // ACCTOUS

std::size_t Paragraph() { return CPopupDialog::kParagraphSize; }

CKVCountry* Country(std::int32_t index) { return GetCountryByIndex(index); }

// An index without a country gives an empty name, so a text can still be put together after the
// country is gone.
const char* AnswerPopupsNameOf(std::int32_t index) { return Country(index) != nullptr ? GetCountryDisplayName(index) : ""; }

// The owner's relation record toward another country, null outside the
// table or without diplomacy.
CKVDipRelation* AnswerPopupsRelation(const CKVCountry* owner, std::int32_t other) {
    if (owner == nullptr || owner->diplomacy == nullptr || other < 0 || other >= kCountryIndexCount) return nullptr;
    // Points into the owner's own table: the record is not the caller's to free and lasts no
    // longer than that diplomacy object.
    return &owner->diplomacy->relationrecords[other];
}

bool AtWar(const CKVCountry* owner, std::int32_t other) {
    // Reads the owner's side of the relation only; a missing record counts as peace.
    const CKVDipRelation* r = AnswerPopupsRelation(owner, other);
    return r != nullptr && r->atwar != 0;
}

std::string KeyWithName(const char* key, const char* name) {
    char text[CPopupDialog::kParagraphSize];
    FormatTextTemplate(text, sizeof text, GetText(key), {name});
    // The return type makes a string of the local buffer, so the result outlives it.
    return text;
}

std::string Upper(const char* text) {
    std::string out = text != nullptr ? text : "";
    // UpperCaseText changes the string in place and stops at the terminator that data() includes.
    if (!out.empty()) UpperCaseText(out.data());
    return out;
}

// The type is checked first because the number alone could equally be the index of some country
// while naming another kind of object.
CKVCountry* CountryOfID(const CKVID& id) { return id.type == kIdTypeCountry ? GetCountryByIndex(id.id) : nullptr; }

CKVLoan* LoanOf(const CKVID& id, const CKVCountry& borrower) {
    auto* loan = dynamic_cast<CKVLoan*>(ResolveDynamicObject(id));
    // A loan counts only if the country given is its borrower; an id that resolves to another kind
    // of object, or to someone else's loan, is treated as no loan.
    return loan != nullptr && loan->borrower == borrower.GetID() ? loan : nullptr;
}

// Box 0 and the sender's line of the diplomatic popups.
void HeaderLines(std::string (&boxes)[2], std::int32_t sender) {
    boxes[0] = GetText("POPDIPLO");
    boxes[1] = AnswerPopupsNameOf(sender);
}

// The joining word between terms, spaced as the country lists space it.
std::string And() { return std::string(" ") + GetText("INVAND") + " "; }

// The "PONATION" or "POLEADER" text with the name.
std::string PartyText(bool singleCountry, const char* name) {
    return KeyWithName(singleCountry ? "PONATION" : "POLEADER", name);
}

}  // namespace

// ---- The peace terms -------------------------------------------------------------------

PeaceTermsText DescribePeaceTerms(const CKVPeaceOffer& offer, std::int32_t sender, std::int32_t player) {
    PeaceTermsText out;
    // The closing line names both sides, the sender first: seperatefrom chooses the nation or
    // leader wording for the sender, seperateto for the player.
    const std::string parties = std::string("\n(") + PartyText(offer.seperatefrom != 0, AnswerPopupsNameOf(sender)) + " / " +
                                PartyText(offer.seperateto != 0, AnswerPopupsNameOf(player)) + ")";
    // A white peace has no terms to list, so it returns here, and its header is the offer's
    // whatever the demanding flag says.
    if (offer.IsWhitePeace()) {
        out.header = GetText("ANSWERPEACEOFF");
        out.terms = std::string(GetText("ANSWERPEACEWHI")) + parties;
        return out;
    }
    out.header = GetText(offer.demanding != 0 ? "ANSWERPEACEDEM" : "ANSWERPEACEOFF");
    std::string& terms = out.terms;
    char buffer[CPopupDialog::kParagraphSize];
    // Only the entries a province id can name are read.
    std::vector<std::int32_t> provinces;
    // Brings a count outside the range back into it, so the loop reads no entry beyond
    // kMaxPeaceProvinces; a count of -1 reads none.
    const std::int32_t count = std::clamp(offer.provincecount, 0, kMaxPeaceProvinces);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = offer.provinces[static_cast<std::size_t>(i)];
        // The position in the offer is kept, not the province id, because the new owner stands at
        // the same position in a second array.
        if (id >= kFirstProvinceId && id <= kLastPeaceProvinceId && GetProvince(id) != nullptr) provinces.push_back(i);
    }
    const bool cash = offer.cash > 0.0f;
    if (cash) {
        // The amount is cut to whole units: 150.9 is shown as 150.
        FormatArgsTemplate(buffer, sizeof buffer, GetText("PEACECASH"), {static_cast<int>(offer.cash)});
        terms += buffer;
        // The joining word goes between terms and not after the last: cash and two provinces read
        // as cash, and, first province, and, second province. Here it links the cash to the list;
        // in the loop below it precedes each province but the first.
        if (!provinces.empty()) terms += And();
    }
    for (std::size_t n = 0; n < provinces.size(); ++n) {
        if (n > 0) terms += And();
        const std::size_t i = static_cast<std::size_t>(provinces[n]);
        const CProvince* province = GetProvince(offer.provinces[i]);
        const std::int32_t receiver = offer.newowners[i];
        // A receiver is named only when it exists and is not the player; otherwise the shorter
        // text, with the province alone, is used.
        if (Country(receiver) != nullptr && receiver != player)
            FormatTextTemplate(buffer, sizeof buffer, GetText("PEACETERM_PROV"),
                               {province->GetName(), AnswerPopupsNameOf(receiver)});
        else
            FormatTextTemplate(buffer, sizeof buffer, GetText("PEACEPROV"), {province->GetName()});
        terms += buffer;
    }
    // Closes the list of cash and provinces. Without either there is no list, and the terms begin
    // with the access, vassal or religion text, or with the parties.
    if (cash || !provinces.empty()) terms += ". ";
    if (offer.access != 0) terms += GetText("PEACE_ACCESS");
    if (offer.vassal != 0) terms += GetText("PEACE_VASSAL");
    if (offer.religion != 0) terms += GetText("PEACE_DEMAND");
    terms += parties;
    if (offer.isbetter != 0) terms += GetText("PEACEBETTER");
    // Leaves room for a terminator in a buffer of the paragraph size: a text of exactly that many
    // characters loses its last one.
    if (terms.size() >= Paragraph()) terms.resize(Paragraph() - 1);
    return out;
}

// ---- Alliance invitation ---------------------------------------------------------------

CKVAnswerInvitationWindow::CKVAnswerInvitationWindow(CKVPlayer& player, const CKVID& alliance,
                                                     std::int32_t inviter)
    : CPopupDialog(player, inviter), alliance_(alliance), inviter_(inviter) {
    const CKVAlliance* found = ResolveAlliance(alliance);
    if (found == nullptr || Country(inviter) == nullptr) return;
    // Copied so that the roll-over text can still be chosen after the alliance is gone.
    allianceType_ = found->type;
    // A type that is neither dynastic nor vassalization gets the military picture and message
    // type; the texts below divide the types in the same way.
    const PopupKind kind = allianceType_ == kAllianceDynastic        ? kRoyalMarriage
                           : allianceType_ == kAllianceVassalization ? kVassalisation
                                                                     : kMilitaryAlliance;
    SetMessageType(kind.messageType);
    SetStripFrame(kind.strip);
    std::string header[2];
    HeaderLines(header, inviter);
    AddText(0, header[0]);
    AddText(1, header[1]);
    // The header names the inviter, while this line names the alliance's leader, who may be
    // another country.
    AddText(2, TitledText("ANSWERINVITATION", AnswerPopupsNameOf(found->GetLeader())));
    AddText(3, GetText(allianceType_ == kAllianceDynastic        ? "INVDYN"
                       : allianceType_ == kAllianceVassalization ? "INVVAS"
                                                                 : "INVMIL"));
    if (allianceType_ == kAllianceMilitary) {
        std::string more;
        // With a single member there is no further ally to list, so the sentence is left out.
        if (found->members.GetCount() > 1) {
            more = GetText("INVALONG");
            FormatCountryList(more, found->members, -1, -1);
        }
        CList<std::int32_t> enemies;
        // Collects the inviter's enemies from its own relation records, passing over indices
        // without a country.
        for (std::int32_t i = 0; i < kCountryIndexCount; ++i)
            if (Country(i) != nullptr && AtWar(Country(inviter), i)) enemies.AddTail(i);
        if (!enemies.IsEmpty()) {
            more += GetText("INWARWITH");
            FormatCountryList(more, enemies, -1, -1);
        }
        // Holds the members, the enemies, both or neither; with neither, the paragraph is added
        // empty.
        AddText(4, more);
    }
    Build();
}

void CKVAnswerInvitationWindow::Accept() { Owner().AcceptAllianceInvitation(alliance_, inviter_); }
void CKVAnswerInvitationWindow::Decline() { Owner().SendReqDeclineAllianceOffer(alliance_, inviter_); }

const char* CKVAnswerInvitationWindow::RollOverText() {
    // Stored in the member because a bare pointer is returned: a local string would be gone by
    // then. The pointer holds until the next call or until the window is deleted.
    rollOver_ = KeyWithName(allianceType_ == kAllianceDynastic        ? "INV_D_ROLL"
                            : allianceType_ == kAllianceVassalization ? "INV_V_ROLL"
                                                                      : "INV_M_ROLL",
                            AnswerPopupsNameOf(inviter_));
    return rollOver_.c_str();
}

bool CKVAnswerInvitationWindow::IsStillValid() {
    const CKVAlliance* alliance = ResolveAlliance(alliance_);
    // An alliance that has ended withdraws the question before its type is looked at.
    if (alliance == nullptr || !alliance->IsValid()) return false;
    CKVPlayer& player = Owner();
    if (alliance->type == kAllianceDynastic) {
        const CKVDipRelation* r = AnswerPopupsRelation(&player, inviter_);
        // A royal marriage can be answered while the player's record toward the inviter shows none
        // yet; without a record the question falls.
        return r != nullptr && r->dynastic == 0;
    }
    if (alliance->type == kAllianceMilitary) {
        // Having entered a military alliance in the meantime rules out accepting a second one.
        if (player.diplomacy == nullptr || player.diplomacy->inmilitaryalliance != 0) return false;
        // One member at war with the player is enough to end the invitation, even if the inviter
        // is not that member.
        for (auto* node = alliance->members.GetHead(); node != nullptr; node = node->next)
            if (AtWar(&player, node->item)) return false;
    }
    // Reached by a military alliance that passed both tests, and by the remaining types,
    // vassalization among them, for which a valid alliance is enough.
    return true;
}

// ---- Join request ----------------------------------------------------------------------

CKVAnswerJoinWindow::CKVAnswerJoinWindow(CKVPlayer& player, const CKVID& alliance, std::int32_t asker)
    : CPopupDialog(player, asker), alliance_(alliance), asker_(asker) {
    // The body needs the asker alone; the alliance is looked up just to learn that it still
    // exists, since its id is what the answer sends.
    if (ResolveAlliance(alliance) == nullptr || Country(asker) == nullptr) return;
    SetMessageType(kJoinRequest.messageType);
    SetStripFrame(kJoinRequest.strip);
    std::string header[2];
    HeaderLines(header, asker);
    AddText(0, header[0]);
    AddText(1, header[1]);
    AddText(2, TitledText("ANSWERJOIN1", AnswerPopupsNameOf(asker)));
    AddText(3, GetText("ANSWERJOIN2"));
    AddText(4, GetText("ANSWERJOIN3"));
    Build();
}

void CKVAnswerJoinWindow::Accept() { Owner().AcceptAllianceJoinRequest(alliance_, asker_); }
void CKVAnswerJoinWindow::Decline() { Owner().SendReqDeclineAllianceJoin(alliance_, asker_); }

const char* CKVAnswerJoinWindow::RollOverText() {
    rollOver_ = KeyWithName("JOIN_ROLL", AnswerPopupsNameOf(asker_));
    return rollOver_.c_str();
}

bool CKVAnswerJoinWindow::IsStillValid() {
    const CKVAlliance* alliance = ResolveAlliance(alliance_);
    const CKVCountry* asker = Country(asker_);
    // It is the asker's state that counts here: once it has entered a military alliance the
    // request is void. An asker without diplomacy cannot be checked and is refused as well.
    return alliance != nullptr && alliance->IsValid() && asker != nullptr && asker->diplomacy != nullptr &&
           asker->diplomacy->inmilitaryalliance == 0;
}

// ---- Honour an alliance ----------------------------------------------------------------

CKVAnswerHonorWindow::CKVAnswerHonorWindow(CKVPlayer& player, const CKVID& alliance, const CKVID& side,
                                           const CKVID& war, std::int32_t enemy, std::int32_t caller)
    : CPopupDialog(player, caller), alliance_(alliance), side_(side), war_(war), enemy_(enemy), caller_(caller) {
    // Only the war and the caller are looked up; the alliance and side ids are carried along
    // unopened for the answer.
    if (ResolveWar(war) == nullptr || Country(caller) == nullptr) return;
    SetMessageType(kHonourWished.messageType);
    SetStripFrame(kHonourWished.strip);
    std::string header[2];
    HeaderLines(header, caller);
    AddText(0, header[0]);
    AddText(1, header[1]);
    AddText(2, TitledText("ANSWERHONOR1", AnswerPopupsNameOf(caller)));
    AddText(3, GetText("ANSWERHONOR2"));
    AddText(4, GetText("ANSWERHONOR3"));
    // The enemy was not checked above; without such a country this paragraph is empty.
    AddText(5, Upper(AnswerPopupsNameOf(enemy)));
    Build();
}

// Both answers carry the same five values, so that the receiver can tell which call they belong
// to.
void CKVAnswerHonorWindow::Accept() { Owner().SendReqHonorAlliance(alliance_, side_, war_, enemy_, caller_); }
void CKVAnswerHonorWindow::Decline() { Owner().SendReqDishonorAlliance(alliance_, side_, war_, enemy_, caller_); }

const char* CKVAnswerHonorWindow::RollOverText() {
    rollOver_ = KeyWithName("HONOR_ROLL", AnswerPopupsNameOf(caller_));
    return rollOver_.c_str();
}

bool CKVAnswerHonorWindow::IsStillValid() {
    // If the player is already at war with the enemy, there is nothing left to honour.
    return ResolveWar(war_) != nullptr && Country(caller_) != nullptr && !AtWar(&Owner(), enemy_);
}

// ---- Call to arms ----------------------------------------------------------------------

CKVAnswerCallAlliesWindow::CKVAnswerCallAlliesWindow(CKVPlayer& player, std::int32_t enemy, const CKVID& side,
                                                     const CKVID& war)
    : CPopupDialog(player, player.GetIndex()), enemy_(enemy), side_(side), war_(war) {
    // Owner is usable here because the base class is already constructed, and the call runs this
    // class's own test. Passing it also proves that player.diplomacy is not null, which the
    // alliance lookup below relies on.
    if (!IsStillValid()) return;
    SetMessageType(kCallAllies.messageType);
    SetStripFrame(kCallAllies.strip);
    AddText(0, GetText("POPDIPLO"));
    AddText(1, AnswerPopupsNameOf(player.GetIndex()));
    AddText(2, TitledText("ANCALL1", AnswerPopupsNameOf(enemy)));
    AddText(3, Upper(AnswerPopupsNameOf(enemy)));
    AddText(4, GetText("ANCALL2"));
    // If the alliance cannot be resolved, the box opens without its member list.
    if (const CKVAlliance* alliance = ResolveAlliance(player.diplomacy->FindMilitaryAlliance())) {
        std::string members;
        FormatCountryList(members, alliance->members, player.GetIndex(), -1);
        AddText(5, members);
    }
    Build();
}

void CKVAnswerCallAlliesWindow::Accept() { Owner().CallAllies(enemy_, side_, war_); }

const char* CKVAnswerCallAlliesWindow::RollOverText() {
    rollOver_ = GetText("CALL_ROLL");
    return rollOver_.c_str();
}

bool CKVAnswerCallAlliesWindow::IsStillValid() {
    const CKVPlayer& player = Owner();
    // Depends on the player's alliance flag alone; the enemy and the war are not looked at.
    return player.diplomacy != nullptr && player.diplomacy->inmilitaryalliance != 0;
}

// ---- Peace offer -----------------------------------------------------------------------

CKVAnswerOfferPeaceWindow::CKVAnswerOfferPeaceWindow(CKVPlayer& player, std::int32_t offerer, const CKVID& offer)
    : CPopupDialog(player, offerer), offerer_(offerer), offer_(offer) {
    const CKVPeaceOffer* found = ResolvePeaceOffer(offer);
    if (found == nullptr || Country(offerer) == nullptr) return;
    SetMessageType(kPeace.messageType);
    SetStripFrame(kPeace.strip);
    SetAcceptHotkey(0);
    std::string header[2];
    HeaderLines(header, offerer);
    AddText(0, header[0]);
    AddText(1, header[1]);
    AddText(2, TitledText("ANSWERPEACE1", AnswerPopupsNameOf(offerer)));
    AddText(3, GetText("ANSWERPEACE2"));
    // The terms are put into words once, when the box opens, with the offerer as sender and the
    // player as the other party.
    const PeaceTermsText terms = DescribePeaceTerms(*found, offerer, player.GetIndex());
    AddText(4, terms.header);
    AddText(5, terms.terms);
    Build();
}

void CKVAnswerOfferPeaceWindow::Accept() { Owner().SendReqAcceptPeace(offerer_, offer_); }
void CKVAnswerOfferPeaceWindow::Decline() { Owner().SendReqDeclinePeace(offerer_, offer_); }

const char* CKVAnswerOfferPeaceWindow::RollOverText() {
    rollOver_ = KeyWithName("PEACE_ROLL", AnswerPopupsNameOf(offerer_));
    return rollOver_.c_str();
}

bool CKVAnswerOfferPeaceWindow::IsStillValid() {
    // The offer must still exist, its sender too, and the player's own record must still show the
    // war: a peace reached in another way makes the offer pointless.
    return ResolvePeaceOffer(offer_) != nullptr && Country(offerer_) != nullptr && AtWar(&Owner(), offerer_);
}

// ---- Exchange of discoveries -----------------------------------------------------------

CKVAnswerExchangeDiscoveriesWindow::CKVAnswerExchangeDiscoveriesWindow(CKVPlayer& player, std::int32_t asker)
    : CPopupDialog(player, asker), asker_(asker) {
    if (Country(asker) == nullptr) return;
    SetMessageType(kDiscoveries.messageType);
    SetStripFrame(kDiscoveries.strip);
    // This box skips the common header: paragraphs 0 and 1 are not set, and the texts begin at 2.
    AddText(2, TitledText("ANSWEREXCHANGE1", AnswerPopupsNameOf(asker)));
    AddText(3, GetText("ANSWEREXCHANGE2"));
    Build();
}

void CKVAnswerExchangeDiscoveriesWindow::Accept() { Owner().SendAcceptShareExploration(asker_); }
void CKVAnswerExchangeDiscoveriesWindow::Decline() { Owner().SendDeclineShareExploration(asker_); }

const char* CKVAnswerExchangeDiscoveriesWindow::RollOverText() {
    rollOver_ = KeyWithName("EXCHANGE_ROLL", AnswerPopupsNameOf(asker_));
    return rollOver_.c_str();
}

// ---- Loan falling due ------------------------------------------------------------------

namespace {

// The shields of a loan-due popup: the player's for the bank's loan, else
// the lending country's.
std::int32_t LoanShieldCountry(CKVPlayer& player, const CKVID& id) {
    // Runs while the base class is being constructed, before the window has members of its own,
    // which is why the player and the id come in as parameters. A loan that is gone falls back to
    // the player, and the constructor body then stops.
    const CKVLoan* loan = LoanOf(id, player);
    if (loan == nullptr || loan->IsFromBank()) return player.GetIndex();
    const CKVCountry* lender = CountryOfID(loan->lender);
    return lender != nullptr ? lender->GetIndex() : player.GetIndex();
}

}  // namespace

CKVExtendLoanWindow::CKVExtendLoanWindow(CKVPlayer& player, const CKVID& loan)
    : CPopupDialog(player, LoanShieldCountry(player, loan)), loan_(loan) {
    const CKVLoan* found = LoanOf(loan, player);
    if (found == nullptr) return;
    // Remembered because it decides both the second button's caption and what Decline sends; the
    // two must agree.
    fromBank_ = found->IsFromBank();
    SetMessageType(kAnswerPopupsLoanDue.messageType);
    SetStripFrame(kAnswerPopupsLoanDue.strip);
    AddText(0, GetText("LOANEXPIRED1"));
    AddText(1, GetText("LOANEXPIRED2"));
    AddText(2, GetText("LOANEXPIRED3"));
    char buffer[kParagraphSize];
    if (fromBank_) {
        FormatArgsTemplate(buffer, sizeof buffer, GetText("EXTBANKLOAN"), {found->amount});
    } else {
        const CKVCountry* lender = CountryOfID(found->lender);
        // Takes the lender's name first and then the amount, where the bank's text takes the
        // amount alone.
        FormatArgsTemplate(buffer, sizeof buffer, GetText("PAYLOANTO"),
                           {lender != nullptr ? AnswerPopupsNameOf(lender->GetIndex()) : "", found->amount});
    }
    AddText(3, buffer);
    AddText(4, GetText("LOANEXPIRED4"));
    // The first button pays in either case; the second offers to extend a bank loan but to cancel
    // one owed to a country.
    SetButtonCaptions("BPAYLOAN", fromBank_ ? "BEXTENDLOAN" : "BCANCELLOAN");
    Build();
}

int CKVExtendLoanWindow::HandleEvent(CKVEvent* event) {
    const CKVLoan* loan = LoanOf(loan_, Owner());
    // The loan can be settled or vanish while the box is open; the window then asks to be removed,
    // before the base class can act on the event.
    if (loan == nullptr) return kEventRemoveAndDelete;
    // Checked at each event, since the treasury changes while the box waits. A loan of 200 cannot
    // be paid from 199.5 but can from exactly 200. Enable is called only on a disabled button, so
    // an enabled one is left alone.
    if (static_cast<float>(loan->amount) > Owner().treasury)
        GetAcceptButton().Disable();
    else if (GetAcceptButton().disabled != 0)
        GetAcceptButton().Enable();
    return CPopupDialog::HandleEvent(event);
}

void CKVExtendLoanWindow::Accept() { SendReqPayLoan(loan_); }

void CKVExtendLoanWindow::Decline() {
    // The second button is no plain refusal: it sends a request of its own, matching its caption.
    if (fromBank_)
        SendReqExtendLoan(loan_);
    else
        SendReqCancelLoan(loan_);
}

const char* CKVExtendLoanWindow::RollOverText() { return GetText("EXTENDLOAN_ROLL"); }

bool CKVExtendLoanWindow::IsStillValid() { return LoanOf(loan_, Owner()) != nullptr; }

// ---- Loan offered ----------------------------------------------------------------------

namespace {

std::int32_t LenderIndex(const CKVID& lender) {
    const CKVCountry* country = CountryOfID(lender);
    // The base class needs an index before the body has checked the lender, so a missing one gives
    // 0; the constructor then returns without texts.
    return country != nullptr ? country->GetIndex() : 0;
}

}  // namespace

CKVAcceptLoanWindow::CKVAcceptLoanWindow(CKVPlayer& player, const CKVID& lender, float amount,
                                         std::int32_t interestRate, const GameDate& dueDate)
    : CPopupDialog(player, LenderIndex(lender)), lender_(lender), amount_(amount), interestRate_(interestRate) {
    span_ = dueDate;
    // Turns the copied due date, in place, into the time from today until then. The length is kept
    // rather than the date so that Accept can count it from the day of the answer.
    DateDifference(GetCurrentDate(), span_);
    const CKVCountry* country = CountryOfID(lender);
    if (country == nullptr) return;
    SetMessageType(kLoanOffer.messageType);
    SetStripFrame(kLoanOffer.strip);
    std::string header[2];
    HeaderLines(header, country->GetIndex());
    AddText(0, header[0]);
    AddText(1, header[1]);
    AddText(2, KeyWithName("OFRLOAN1", AnswerPopupsNameOf(country->GetIndex())) + GetText("OFRLOAN2"));
    AddText(3, GetText("OFRLOAN3"));
    char interest[kTinyStringSize];
    // A rate of 5 gives 5\% as text: the doubled sign prints one percent sign, and the backslash
    // stands before it because a bare one opens a colour code.
    FormatTinyString(interest, "%d\\%%", interestRate);
    char buffer[kParagraphSize];
    FormatArgsTemplate(buffer, sizeof buffer, GetText("OFRLOAN4"),
                       {static_cast<int>(amount), span_.GetMonth() + 12 * span_.GetYear(), interest});
    AddText(4, buffer);
    Build();
}

void CKVAcceptLoanWindow::Accept() {
    // The due date is worked out anew: a loan offered for twelve months and accepted ten days
    // later still runs twelve months, and falls due ten days later than first proposed.
    GameDate due = GetCurrentDate();
    AddDateSpan(span_, due);
    Owner().SendAcceptLoanMsg(lender_, Owner().GetIndex(), amount_, interestRate_, due);
}

// A refusal needs neither the rate nor the due date, so only the lender, the player and the amount
// are sent.
void CKVAcceptLoanWindow::Decline() { Owner().SendDeclineLoanMsg(lender_, Owner().GetIndex(), amount_); }

const char* CKVAcceptLoanWindow::RollOverText() {
    rollOver_ = KeyWithName("OFRLOAN_ROLL", AnswerPopupsNameOf(LenderIndex(lender_)));
    return rollOver_.c_str();
}

// ---- Annexation ------------------------------------------------------------------------

CKVAnswerOfferAnnexationWindow::CKVAnswerOfferAnnexationWindow(CKVPlayer& player, std::int32_t offerer)
    : CPopupDialog(player, offerer), offerer_(offerer) {
    if (Country(offerer) == nullptr) return;
    SetMessageType(kAnnexation.messageType);
    SetStripFrame(kAnnexation.strip);
    std::string header[2];
    HeaderLines(header, offerer);
    AddText(0, header[0]);
    AddText(1, header[1]);
    AddText(2, TitledText("AOW_ANNEX", AnswerPopupsNameOf(offerer)));
    AddText(3, GetText("AOW_ANNEX2"));
    AddText(4, GetText("AOW_ANNEX3"));
    Build();
}

void CKVAnswerOfferAnnexationWindow::Accept() { Owner().SendReqSetAnnexation(offerer_); }
void CKVAnswerOfferAnnexationWindow::Decline() { Owner().SendReqDeclineAnnexation(offerer_); }

const char* CKVAnswerOfferAnnexationWindow::RollOverText() {
    rollOver_ = KeyWithName("ANNEX_ROLL", AnswerPopupsNameOf(offerer_));
    return rollOver_.c_str();
}

bool CKVAnswerOfferAnnexationWindow::IsStillValid() {
    const CKVCountry* offerer = Country(offerer_);
    const CKVPlayer& player = Owner();
    // The offer stands while the offerer is the player's overlord, so a player released from
    // vassalage drops it. Testing the offerer for null first keeps a missing offerer from matching
    // a missing overlord.
    return offerer != nullptr && player.diplomacy != nullptr && player.diplomacy->GetOverlord() == offerer;
}

// ---- Trade agreement -------------------------------------------------------------------

CKVAnswerOfferTradeAgreementWindow::CKVAnswerOfferTradeAgreementWindow(CKVPlayer& player, std::int32_t offerer)
    : CPopupDialog(player, offerer), offerer_(offerer) {
    if (Country(offerer) == nullptr) return;
    SetMessageType(kTradeAgreement.messageType);
    SetStripFrame(kTradeAgreement.strip);
    SetAcceptHotkey(0);
    std::string header[2];
    HeaderLines(header, offerer);
    AddText(0, header[0]);
    AddText(1, header[1]);
    AddText(2, TitledText("AOW_TRADE1", AnswerPopupsNameOf(offerer)));
    AddText(3, GetText("AOW_TRADE2"));
    AddText(4, GetText("AOW_TRADE3"));
    Build();
}

void CKVAnswerOfferTradeAgreementWindow::Accept() { Owner().SendAcceptTradeAgreement(offerer_); }
void CKVAnswerOfferTradeAgreementWindow::Decline() { Owner().SendDeclineTradeAgreement(offerer_); }

const char* CKVAnswerOfferTradeAgreementWindow::RollOverText() {
    rollOver_ = KeyWithName("TRADEAGR_ROLL", AnswerPopupsNameOf(offerer_));
    return rollOver_.c_str();
}

bool CKVAnswerOfferTradeAgreementWindow::IsStillValid() {
    const CKVCountry* offerer = Country(offerer_);
    // Looks from the offerer's side, at its record toward the player, unlike the marriage test,
    // which reads the player's. The lookup accepts a null owner, so it may come before the check
    // of the offerer.
    const CKVDipRelation* r = AnswerPopupsRelation(offerer, Owner().GetIndex());
    // An agreement already in force, or a missing record, ends the question.
    return offerer != nullptr && r != nullptr && r->trade == 0;
}

// ---- Military access -------------------------------------------------------------------

CKVAnswerOfferMilitaryAccessWindow::CKVAnswerOfferMilitaryAccessWindow(CKVPlayer& player, std::int32_t asker)
    : CPopupDialog(player, asker), asker_(asker) {
    if (Country(asker) == nullptr) return;
    SetMessageType(kMilitaryAccess.messageType);
    SetStripFrame(kMilitaryAccess.strip);
    std::string header[2];
    HeaderLines(header, asker);
    AddText(0, header[0]);
    AddText(1, header[1]);
    AddText(2, TitledText("AOW_MILACC1", AnswerPopupsNameOf(asker)));
    AddText(3, GetText("AOW_MILACC2"));
    AddText(4, GetText("AOW_MILACC3"));
    // Comes last, after the message type, strip frame and paragraphs are set; the early return
    // above skips it along with them.
    Build();
}

void CKVAnswerOfferMilitaryAccessWindow::Accept() { Owner().SendAcceptMilitaryAccess(asker_); }
void CKVAnswerOfferMilitaryAccessWindow::Decline() { Owner().SendDeclineMilitaryAccess(asker_); }

const char* CKVAnswerOfferMilitaryAccessWindow::RollOverText() {
    rollOver_ = KeyWithName("MILACC_ROLL", AnswerPopupsNameOf(asker_));
    return rollOver_.c_str();
}

bool CKVAnswerOfferMilitaryAccessWindow::IsStillValid() {
    const CKVCountry* asker = Country(asker_);
    const CKVDipRelation* r = AnswerPopupsRelation(asker, Owner().GetIndex());
    // Reads the asker's record toward the player: the request stands until that record shows
    // access, and falls if the asker or the record is gone.
    return asker != nullptr && r != nullptr && r->access == 0;
}
