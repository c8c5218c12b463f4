// What the local player sees and hears of its colonists, traders,
// proposals, discoveries and peace offers: a message and a sound, a fresh
// map, or an answer popup where a computer country would answer alone.
#include <string>
#include <utility>

#include "core/event.h"
#include "core/event_record.h"
#include "core/identity.h"
#include "country/alliance_answers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "game/alliance.h"
#include "game/peace_offer.h"
#include "shell/sound.h"
#include "windows/end_of_year_report.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "windows/answer_popups.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

namespace {

enum : std::int32_t {
    kMessageShareDeclined = 90,       // DECLSHAREXPLO
    kMessageTradingPostBurnt = 139,   // TPOSTBURN
    kMessageColonyFounded = 163,      // COLNEWSUCCESS
    kMessageColonyGrown = 164,        // COLEXPANDSUCCESS
    kMessageColonyFailed = 165,       // COLFAIL
    kMessageColonyBounced = 166,      // COLFAILBUSY
    kMessageTradingPostFounded = 167,  // TPNEWSUCCESS
    kMessageTradingPostGrown = 168,   // TPEXPANDSUCCESS
    kMessageTradingPostFailed = 169,  // TPFAIL
    kMessageTradingPostNotFounded = 170,  // TPFAILEST
    kMessageTradingPostBounced = 171,  // TPFAILBUSY
    kMessageExplorationStolen = 177,  // EXPLORESTEAL
    kMessageNewCountry = 178,         // NEWCOUNTRY
};
enum : std::int32_t {
    kSoundSettled = 52,
    kSoundNotSettled = 53,
};
// The kind of proposal that OnProposal answers with a popup. It arrives in the otherCountry field
// of the event record, not as a country.
constexpr std::int32_t kExchangeDiscoveries = 7;

// An answer popup: the player's list of open popups owns it from its
// making on.
template <typename Popup, typename... Args>
void Answer(Args&&... args) {
    new Popup(std::forward<Args>(args)...);
}

// Checks the range before the lookup, because the id comes straight out of an event record. An id
// outside the range gives null, so callers have to cope with a missing province.
CProvince* EventProvince(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

// A missing province gives an empty name, so the message can still be posted without a null
// string.
const char* ProvinceName(const CProvince* province) { return province != nullptr ? province->GetName() : ""; }

// True for a settlement without a city. The trader handlers use it to tell a post that already
// stands from one still to be founded.
bool HasTradingPost(const CProvince* province) {
    return province != nullptr && province->GetSettlement() != nullptr && !province->HasCity();
}

// A map change: the fog worked out again at once and the map drawn anew.
void RefreshMapAfterEnvoy(CKVPlayer& player) {
    player.UpdateFogOfWar();
    CGameMapBase::SetFullRedraw(true);
}

}  // namespace

// ---- Colonists and traders ---------------------------------------------------------

int CKVPlayer::OnColonisationSuccess(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    const CProvince* province = EventProvince(data.province);
    PlayEffectOnSoundDevice(kSoundSettled);
    // Tested before the country's own handling runs, so the choice of message rests on the
    // province as the event found it: a city there means growth, otherwise a founding.
    const bool grown = province != nullptr && province->HasCity();
    PostGameMessageOneArg(grown ? kMessageColonyGrown : kMessageColonyFounded, GetIndex(), ProvinceName(province), "",
                          data.province);
    // The country's handling comes before the refresh, so that the fog and the redraw work from
    // the settled province. Its answer is kept and returned unchanged.
    const int answer = CKVCountry::OnColonisationSuccess(event);
    RefreshMapAfterEnvoy(*this);
    return answer;
}

// Tells the player of the failure with one message, whether or not the province already has a
// city, and leaves the answer to the country's own handling.
int CKVPlayer::OnColonisationFailed(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    PlayEffectOnSoundDevice(kSoundNotSettled);
    PostGameMessageOneArg(kMessageColonyFailed, GetIndex(), ProvinceName(EventProvince(data.province)), "",
                          data.province);
    RefreshMapAfterEnvoy(*this);
    return CKVCountry::OnColonisationFailed(event);
}

int CKVPlayer::OnColonisationBounced(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    PlayEffectOnSoundDevice(kSoundNotSettled);
    PostGameMessageOneArg(kMessageColonyBounced, GetIndex(), ProvinceName(EventProvince(data.province)), "",
                          data.province);
    RefreshMapAfterEnvoy(*this);
    // A bounced colonist is not lost: one is added back here. CKVCountry's handler is not called
    // on this path, so nothing else in this method settles the event.
    AddColonists(1.0f);
    return kEventTaken;
}

int CKVPlayer::OnTradePostSuccess(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    const CProvince* province = EventProvince(data.province);
    PlayEffectOnSoundDevice(kSoundSettled);
    // As with colonies, the province is read before CKVCountry handles the success: a post already
    // standing gives the message for growth, none gives the one for a founding.
    PostGameMessageOneArg(HasTradingPost(province) ? kMessageTradingPostGrown : kMessageTradingPostFounded, GetIndex(),
                          ProvinceName(province), "", data.province);
    const int answer = CKVCountry::OnTradePostSuccess(event);
    RefreshMapAfterEnvoy(*this);
    return answer;
}

int CKVPlayer::OnTradePostFailed(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    const CProvince* province = EventProvince(data.province);
    PlayEffectOnSoundDevice(kSoundNotSettled);
    // The failure message also depends on what stands there: with a post it is message 169,
    // without one, or with an unknown province, message 170.
    PostGameMessageOneArg(HasTradingPost(province) ? kMessageTradingPostFailed : kMessageTradingPostNotFounded,
                          GetIndex(), ProvinceName(province), "", data.province);
    RefreshMapAfterEnvoy(*this);
    return CKVCountry::OnTradePostFailed(event);
}

int CKVPlayer::OnTradePostBounced(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    PlayEffectOnSoundDevice(kSoundNotSettled);
    PostGameMessageOneArg(kMessageTradingPostBounced, GetIndex(), ProvinceName(EventProvince(data.province)), "",
                          data.province);
    RefreshMapAfterEnvoy(*this);
    // The bounced trader is returned through the colonist count, in the same way as in
    // OnColonisationBounced, and the event ends here.
    AddColonists(1.0f);
    return kEventTaken;
}

// ---- Proposals: the answer popups ----------------------------------------------------

int CKVPlayer::OnTradeAgreementOffer(CKVEvent* event) {
    CKVTwoCountryEventData data;
    ReadEventAs(*event, data);
    // The popup opens just for a country that can be looked up, but the country's own handling
    // runs either way and gives the answer.
    if (GetCountryByIndex(data.country) != nullptr) Answer<CKVAnswerOfferTradeAgreementWindow>(*this, data.country);
    return CKVCountry::OnTradeAgreementOffer(event);
}

int CKVPlayer::OnMilitaryAccessRequest(CKVEvent* event) {
    CKVTwoCountryEventData data;
    ReadEventAs(*event, data);
    // Follows OnTradeAgreementOffer: the popup depends on the lookup, the call to CKVCountry does
    // not.
    if (GetCountryByIndex(data.country) != nullptr) Answer<CKVAnswerOfferMilitaryAccessWindow>(*this, data.country);
    return CKVCountry::OnMilitaryAccessRequest(event);
}

int CKVPlayer::OnAskExtendLoan(CKVEvent* event) {
    CKVLoanEventData data;
    ReadEventAs(*event, data);
    // The loan is looked up merely to learn whether it still exists and is a loan. The popup gets
    // the identity, not this pointer, so it does not depend on the object found here.
    const auto* loan = dynamic_cast<const CKVLoan*>(ResolveDynamicObject(data.loan));
    if (loan == nullptr) return kEventTaken;
    Answer<CKVExtendLoanWindow>(*this, data.loan);
    return kEventTaken;
}

int CKVPlayer::OnOfferLoan(CKVEvent* event) {
    CKVLoanEventData data;
    ReadEventAs(*event, data);
    // The popup takes the terms from the event record, and no loan object is looked up for them.
    // CKVCountry's handler is not called, which leaves the answer to the popup.
    Answer<CKVAcceptLoanWindow>(*this, data.lender, data.amount, data.interestRate, data.dueDate);
    return kEventTaken;
}

// The event is taken without CKVCountry's handling, so the country does not answer by itself. An
// unknown country gets no popup and the event is still taken.
int CKVPlayer::OnExecOfferAnnexation(CKVEvent* event) {
    CKVTwoCountryEventData data;
    ReadEventAs(*event, data);
    if (GetCountryByIndex(data.country) != nullptr) Answer<CKVAnswerOfferAnnexationWindow>(*this, data.country);
    return kEventTaken;
}

// Decides whether OnOfferPeace accepts without asking. No controlled province at all means
// helpless; one national province both owned and controlled by the player means not. Failing both,
// the area around the capital decides.
bool CKVPlayer::IsHelpless() const {
    if (controlledprovinces.GetCount() == 0) return true;
    for (auto* node = nationalprovinces.GetHead(); node != nullptr; node = node->next) {
        const CProvince* province = EventProvince(node->item);
        if (province != nullptr && province->GetOwner() == this && province->GetController() == this) return false;
    }
    // Reached when no national province is both owned and controlled. A controlled province in the
    // capital's area still counts as a foothold; for example, with the capital occupied but its
    // neighbour in the same area controlled, the answer is false. Without a valid capital there is
    // no area to compare, so the country is helpless.
    const CProvince* seat = EventProvince(capital);
    if (seat == nullptr) return true;
    for (auto* node = controlledprovinces.GetHead(); node != nullptr; node = node->next) {
        const CProvince* province = EventProvince(node->item);
        if (province != nullptr && province->GetArea() == seat->GetArea()) return false;
    }
    return true;
}

int CKVPlayer::OnOfferPeace(CKVEvent* event) {
    CKVPeaceOfferEventData data;
    ReadEventAs(*event, data);
    CKVPeaceOffer* offer = ResolvePeaceOffer(data.peaceOffer);
    // The offer is counted before the branch below, so an immediate acceptance and an opened popup
    // both raise it by one.
    if (offer != nullptr) ++offer->offered;
    // A country that holds nothing of its own takes any peace.
    if (IsHelpless())
        SendReqAcceptPeace(data.country, data.peaceOffer);
    else
        Answer<CKVAnswerOfferPeaceWindow>(*this, data.country, data.peaceOffer);
    return kEventTaken;
}

int CKVPlayer::OnExecInviteAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    ReadEventAs(*event, data);
    // Both the alliance and the inviting country have to exist before the popup opens.
    // CKVCountry's handling follows whether or not it did.
    if (const CKVAlliance* alliance = ResolveAlliance(data.alliance);
        alliance != nullptr && GetCountryByIndex(data.country) != nullptr) {
        Answer<CKVAnswerInvitationWindow>(*this, data.alliance, data.country);
    }
    return CKVCountry::OnExecInviteAlliance(event);
}

int CKVPlayer::OnExecAskjoinAlliance(CKVEvent* event) {
    CKVAllianceEventData data;
    ReadEventAs(*event, data);
    CKVCountry* asker = GetCountryByIndex(data.country);
    if (asker == nullptr) return kEventTaken;
    Answer<CKVAnswerJoinWindow>(*this, data.alliance, data.country);
    // The request has now reached the player, so the pending mark is cleared in the asker's record
    // about this country, not in the player's own. The range test protects the index into that
    // table.
    if (asker->diplomacy != nullptr && GetIndex() >= 0 && GetIndex() < kCountryIndexCount)
        asker->diplomacy->relationrecords[GetIndex()].alliancerequestpending = 0;
    return kEventTaken;
}

int CKVPlayer::OnRequestHonorAlliance(CKVEvent* event) {
    CKVHonorAllianceEventData data;
    ReadEventAs(*event, data);
    // The call is entered in the alliance before the popup opens. If the alliance cannot be
    // resolved this step is skipped, yet the popup still appears.
    if (CKVAlliance* alliance = ResolveAlliance(data.alliance)) alliance->AddCall(CallOf(data, GetIndex()));
    Answer<CKVAnswerHonorWindow>(*this, data.alliance, data.side, data.war, data.enemy, data.caller);
    return kEventTaken;
}

// The enemy, the side's identity and the war's.
void CKVPlayer::AnswerCallToAllies(std::int32_t enemy, std::int32_t sideType, std::int32_t sideId,
                                   std::int32_t warType, std::int32_t warId, std::int32_t /*attacker*/) {
    // The two identities come in as separate numbers and are put together here; the type part is
    // narrowed to 16 bits.
    Answer<CKVAnswerCallAlliesWindow>(*this, enemy, CKVID{static_cast<std::uint16_t>(sideType), sideId},
                                     CKVID{static_cast<std::uint16_t>(warType), warId});
}

int CKVPlayer::OnProposal(CKVEvent* event) {
    // The proposal's kind, then the proposing country.
    CKVTwoCountryEventData data;
    ReadEventAs(*event, data);
    // The kind is read from otherCountry and the proposer from country. Other kinds are taken
    // without a popup.
    if (data.otherCountry == kExchangeDiscoveries && GetCountryByIndex(data.country) != nullptr)
        Answer<CKVAnswerExchangeDiscoveriesWindow>(*this, data.country);
    return kEventTaken;
}

int CKVPlayer::OnAskShareExploration(CKVEvent* event) {
    CKVCountryEventData data;
    ReadEventAs(*event, data);
    // Opens the same popup as the proposal of kind 7 in OnProposal, so both requests are answered
    // in one window.
    if (GetCountryByIndex(data.country) != nullptr) Answer<CKVAnswerExchangeDiscoveriesWindow>(*this, data.country);
    return kEventTaken;
}

// ---- Discoveries and trading posts ---------------------------------------------------

int CKVPlayer::OnDeclineShareExploration(CKVEvent* event) {
    CKVCountryEventData data;
    ReadEventAs(*event, data);
    if (GetCountryByIndex(data.country) != nullptr)
        PostGameMessageOneArg(kMessageShareDeclined, GetIndex(), GetCountryDisplayName(data.country), "");
    return kEventTaken;
}

int CKVPlayer::OnStealExploration(CKVEvent* event) {
    CKVCountryEventData data;
    ReadEventAs(*event, data);
    // The count is taken before the country's handling so that the growth can be measured. With 40
    // known provinces before and 43 after, the message may appear; with 40 and 40 nothing was
    // learnt and the player hears nothing.
    const std::int32_t before = knownprovinces.GetCount();
    const int answer = CKVCountry::OnStealExploration(event);
    // Growth alone is not enough: the event's flag must be set and the other country must exist
    // for its name to be shown.
    if (knownprovinces.GetCount() > before && data.flag != 0 && GetCountryByIndex(data.country) != nullptr)
        PostGameMessageOneArg(kMessageExplorationStolen, GetIndex(), GetCountryDisplayName(data.country), "");
    return answer;
}

int CKVPlayer::OnDiscoverCountry(CKVEvent* event) {
    CKVCountryEventData data;
    ReadEventAs(*event, data);
    // The last argument is the province that goes with the message. A capital of 0 means there is
    // none, and -1 is passed in its place.
    if (const CKVCountry* other = GetCountryByIndex(data.country))
        PostGameMessageOneArg(kMessageNewCountry, GetIndex(), GetCountryDisplayName(data.country), "",
                              other->capital != 0 ? other->capital : -1);
    return CKVCountry::OnDiscoverCountry(event);
}

int CKVPlayer::OnExecDestroyTPost(CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    // The message is put together before CKVCountry's handling, while the province still has the
    // controller it had when the event arrived.
    if (const CProvince* province = EventProvince(data.value)) {
        const CKVCountry* controller = province->GetController();
        // Country 0 stands for no controller here; the message then carries an empty name.
        const std::int32_t by = controller != nullptr ? controller->GetIndex() : 0;
        PostGameMessageTwoArgsAt(kMessageTradingPostBurnt, by, by != 0 ? GetCountryDisplayName(by) : "",
                                 province->GetName(), "", data.value);
    }
    // The relation to the controller falls and the province is emptied, as
    // the country's own handling does.
    return CKVCountry::OnExecDestroyTPost(event);
}

int CKVPlayer::OnExecStartBuildImprovement(CKVEvent* event) {
    // The country's handling has to come first, otherwise the report would be given the event
    // before the work is entered.
    const int answer = CKVCountry::OnExecStartBuildImprovement(event);
    // Open report pages show the new work.
    if (IsEndOfYearReportShown()) CKVEndOfYearReport::HandleReportInput(event);
    return answer;
}
