// How relation values change, and what a country does when the diplomacy
// server hands it an accepted minor action: gifts and introductions,
// insults, throne claims, trade agreements, military access, warnings,
// guarantees, the title of defender of the faith, a white peace, trade
// refusals, casus belli and diplomat dates.
#include "country/relation_actions.h"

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
#include "country/revolts.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/handler_feedback.h"
#include "country/ledger.h"
#include "country/war_exits.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "ui/country_list_text.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

// These values are passed on as message types. Where a Us and an Other form exist, the local
// player's part in the event decides which is posted.
enum : std::int32_t {
    kMessageRelationChange = 92,   // RELCHANGE
    kMessageWhitePeaceUs = 93,     // WHITEPEACEUS
    kMessageWhitePeaceOther = 94,  // WHITEPEACEOTHER
    kMessageInsult = 105,          // INSUTOUS
    kMessageClaimUs = 106,         // CLAIMTOUS
    kMessageClaimOther = 107,      // CLAIMTOOTH
    kMessageWarning = 108,         // WARNTOUS
    kMessageGuarantee = 109,       // GUARATOUS
    kMessageTradeAccepted = 110,   // ACTRAWITHUS
    kMessageTradeDeclined = 111,   // DETRAWITHUS
    kMessageTradeOther = 112,      // OTHERTRADEAG
    kMessageTradeBrokenUs = 113,   // BRKTRADEUS
    kMessageTradeBrokenOther = 114,  // BRKTRADEOTH
    kMessageAccessUs = 115,        // ACCMILUS
    kMessageAccessRefused = 116,   // DECMILUS
    kMessageAccessOther = 117,     // ACCMILOTHER
    kMessageAccessCancelUs = 118,  // CANCMILUS
    kMessageAccessCancelOther = 119,  // CANMILOTHE
    kMessageAccessRevokeUs = 120,  // REVMILUS
    kMessageAccessRevokeOther = 121,  // REVMILOTHER
    kMessageWeDefender = 159,      // WEDEFENDER
    kMessageOtherDefender = 160,   // OTHERDEFENDER
    kMessageTradeRefusedBy = 28,   // TRADEREFUSAL
    kMessageTradeAllowedBy = 29,   // TRADEALLOW
    kMessageOwnTradeRefusal = 30,  // OWNTRADEREFUSAL
    kMessageOwnTradeAllow = 31,    // OWNTRADEALLOW
};

// RecordOf and diplomaticdates are indexed without a check of their own, so an index taken from
// event data must pass this test first.
bool RelationActionsInTable(std::int32_t index) { return index >= 0 && index < kCountryIndexCount; }

// Records are one-sided: what from holds about to is a different record from what to holds about
// from. Handlers that change something mutual must write both.
CKVDipRelation& RecordOf(CKVCountry& from, std::int32_t to) { return from.diplomacy->relationrecords[to]; }

const char* RelationActionsNameOf(std::int32_t index) { return GetCountryDisplayName(index); }

std::int32_t CapitalOf(const CKVCountry& country) { return country.capital; }

// K pays f times the price factor toward C, booked as a gift.
void PayForAction(CKVCountry& k, std::int32_t c, float f) {
    // An f of 10 at a cost factor of 1.5 books 15. Only K's books change; C receives nothing.
    k.BookExpense(kExpenseGift, f * k.GetDiplomaticCostFactor(c));
}

// The acting country of a minor action; null when it is none (the handler
// then does nothing).
CKVCountry* ActingCountry(CKVEvent* event, CKVTwoCountryEventData& data) {
    // data is filled even when the result is null. A non-null result also means that data.country
    // is a valid index for RecordOf.
    ReadEventAs(*event, data);
    return RelationActionsInTable(data.country) ? GetCountryByIndex(data.country) : nullptr;
}

// The two messages of a minor action: "us" when the local player is C;
// "other" (type > 0) when the local player is neither and knows C's
// capital.
void PostActionMessages(const CKVCountry& k, const CKVCountry& c, std::int32_t us, std::int32_t other, bool leadName) {
    const std::int32_t local = LocalPlayerIndex();
    // An empty lead still goes out as the message's last text argument, so the message is posted
    // either way.
    const char* lead = leadName ? RelationActionsNameOf(k.GetIndex()) : "";
    if (local == c.GetIndex()) {
        PostGameMessageOneArg(us, k.GetIndex(), RelationActionsNameOf(k.GetIndex()), lead);
        return;
    }
    if (other <= 0 || local == k.GetIndex()) return;
    if (LocalPlayerKnowsCapitalOf(c))
        PostGameMessageTwoArgs(other, k.GetIndex(), RelationActionsNameOf(k.GetIndex()), RelationActionsNameOf(c.GetIndex()), lead);
}

// Returns the define unconverted; the handlers use it as the length in months of a casus belli.
float Months(int entry) { return GetDefine(entry); }

}  // namespace

// --------------------------------------------------------------- texts

const char* GetRelationActionKey(std::int32_t action) {
    switch (action) {
        case kDipStateGift:
            return "RELCH_A_SGIFT";
        case kDipPersonalGift:
            return "RELCH_A_PGIFT";
        case kDipIntroduction:
            return "RELCH_A_INT";
        // OnExecRelation tests for this empty key and then shows no action text.
        default:
            return "";
    }
}

// The limits are tested from the lowest upwards and are exclusive, so the order of the lines
// matters. A change of -50 gives RELCH_DEC_3, 0 counts as the smallest increase, and 25 already
// gives RELCH_INC_3.
const char* GetRelationChangeKey(float d) {
    if (d < -101.0f) return "RELCH_DEC_5";
    if (d < -51.0f) return "RELCH_DEC_4";
    if (d < -26.0f) return "RELCH_DEC_3";
    if (d < -11.0f) return "RELCH_DEC_2";
    if (d < 0.0f) return "RELCH_DEC_1";
    if (d < 11.0f) return "RELCH_INC_1";
    if (d < 25.0f) return "RELCH_INC_2";
    if (d < 51.0f) return "RELCH_INC_3";
    if (d < 101.0f) return "RELCH_INC_4";
    return "RELCH_INC_5";
}

// Tested from the best standing downwards with exclusive limits: 175 gives RELCH_R_1, 0 gives
// RELCH_R_3 and -74 gives RELCH_R_4.
const char* GetRelationStandingKey(float v) {
    if (v > 175.0f) return "RELCH_R_0";
    if (v > 124.0f) return "RELCH_R_1";
    if (v > 76.0f) return "RELCH_R_2";
    if (v > -74.0f) return "RELCH_R_3";
    if (v > -124.0f) return "RELCH_R_4";
    if (v > -174.0f) return "RELCH_R_5";
    return "RELCH_R_6";
}

// ------------------------------------------------------ relation change

void CKVCountry::ChangeRelation(std::int32_t country, float change) {
    // Keeps the value equal on both sides. The change is applied to our record only, and the
    // result is copied over the other country's, whatever that held before. Both indexes are
    // checked because each one addresses the other country's table.
    CKVCountry* other = GetCountryByIndex(country);
    const std::int32_t self = GetIndex();
    if (other == nullptr || !RelationActionsInTable(country) || !RelationActionsInTable(self)) return;
    CKVDipRelation& mine = diplomacy->relationrecords[country];
    mine.SetValue(mine.value + change);
    // Read back from the record instead of being added a second time, so both sides hold the value
    // that SetValue stored.
    other->diplomacy->relationrecords[self].SetValue(mine.GetValue());
}

// Moves the money from this country to the other, changes the relation and then tells the local
// player. The message names the new standing, so it has to come after ChangeRelation.
int CKVCountry::OnExecRelation(CKVEvent* event) {
    CKVRelationEventData data;
    ReadEventAs(*event, data);
    const std::int32_t o = data.otherCountry;
    CKVCountry* other = RelationActionsInTable(o) ? GetCountryByIndex(o) : nullptr;
    if (other == nullptr) return kEventTaken;
    // Checked before anything is booked: a NaN or infinity would spread into both countries' books
    // and relation values and stay there through later sums.
    if (!std::isfinite(data.price) || !std::isfinite(data.relationChange)) {
        MOD_LOG("Relation change for country %d refused: an amount is no number\n", GetIndex());
        return kEventTaken;
    }
    // A price of 0 or less moves no money, but the relation still changes.
    if (data.price > 0.0f) {
        BookExpense(kExpenseGift, data.price);
        other->BookIncome(kIncomeGift, data.price);
    }
    ChangeRelation(o, data.relationChange);
    // A price of -1 or lower mutes the message without stopping the change; a price of 0 reports
    // it normally.
    if (IsLocalPlayer() && data.price > -1.0f) {
        const std::string action = GetText(GetRelationActionKey(data.action));
        PostRelationChangeMessage(GetIndex(), GetRelationActionKey(data.action)[0] != '\0' ? action.c_str() : "",
                                  GetText(GetRelationChangeKey(data.relationChange)), RelationActionsNameOf(o),
                                  GetText(GetRelationStandingKey(RecordOf(*this, o).GetValue())), RelationActionsNameOf(o),
                                  CapitalOf(*other));
    }
    return kEventTaken;
}

// ---------------------------------------------------------- minor actions

int CKVCountry::OnInsult(CKVEvent* event) {
    // In the minor actions this country is the one acted upon and k, read from the event, is the
    // one acting. Here k pays and this country gains the casus belli.
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k == nullptr) return kEventTaken;
    ChangeRelation(data.country, -50.0f);
    PayForAction(*k, GetIndex(), 10.0f);
    GiveCasusBelli(data.country, Months(DEF_COUNTRY_CB_INSULT_MONTHS));
    PostActionMessages(*k, *this, kMessageInsult, 0, true);
    CountContact(data.country);
    return kEventTaken;
}

// Only k pays, in money and one level of stability, and k is also the one who gains the casus
// belli, against this country.
int CKVCountry::OnClaimThrone(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k == nullptr) return kEventTaken;
    PayForAction(*k, GetIndex(), 250.0f);
    k->LoseStability(1);
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 0; i < count; ++i) {
        CKVCountry* x = GetCountryByIndex(i);
        // It is the dynastic ties to the claimant that count, not those to the claimed country.
        // Each country whose record of k has such a tie loses 100 with k.
        if (x != nullptr && RecordOf(*x, data.country).dynastic != 0) x->ChangeRelation(data.country, -100.0f);
    }
    k->GiveCasusBelli(GetIndex(), Months(DEF_COUNTRY_CB_CLAIMTHRONE_MONTHS));
    // Runs only where this game is the authority, so that other machines do not carry out the
    // revolt check themselves.
    if (IsAuthority()) CheckRevolts(*this, 0);
    PostActionMessages(*k, *this, kMessageClaimUs, kMessageClaimOther, true);
    return kEventTaken;
}

// An offer changes no agreement and only counts the contact; the trade flags are set when
// OnTradeAgreementAccepted runs.
int CKVCountry::OnTradeAgreementOffer(CKVEvent* event) {
    CKVTwoCountryEventData data;
    if (ActingCountry(event, data) != nullptr) CountContact(data.country);
    return kEventTaken;
}

int CKVCountry::OnCancelTradeAgreement(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k == nullptr) return kEventTaken;
    // The agreement is mutual and stored twice, so both flags must go; clearing one would leave
    // the two countries in disagreement about it.
    RecordOf(*this, data.country).trade = 0;
    RecordOf(*k, GetIndex()).trade = 0;
    // The country that was left gets the casus belli, not k, who cancelled.
    GiveCasusBelli(data.country, Months(DEF_COUNTRY_CB_CANCELTRADE_MONTHS));
    ChangeRelation(data.country, -20.0f);
    PostActionMessages(*k, *this, kMessageTradeBrokenUs, kMessageTradeBrokenOther, true);
    return kEventTaken;
}

int CKVCountry::OnTradeAgreementAccepted(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k == nullptr) return kEventTaken;
    // Set on both sides, unlike military access, which is held in one direction only.
    RecordOf(*this, data.country).trade = 1;
    RecordOf(*k, GetIndex()).trade = 1;
    PostActionMessages(*k, *this, kMessageTradeAccepted, kMessageTradeOther, true);
    return kEventTaken;
}

int CKVCountry::OnTradeAgreementDeclined(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k != nullptr) PostActionMessages(*k, *this, kMessageTradeDeclined, 0, true);
    return kEventTaken;
}

int CKVCountry::OnMilitaryAccessRequest(CKVEvent* event) {
    CKVTwoCountryEventData data;
    // As with a trade offer, the request itself grants nothing.
    if (ActingCountry(event, data) != nullptr) CountContact(data.country);
    return kEventTaken;
}

int CKVCountry::OnMilitaryAccessGranted(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k == nullptr) return kEventTaken;
    // The flag sits in the record of the country that receives access, here this one, about k, who
    // grants it. Nothing is written on k's side, so k gains no access in return.
    RecordOf(*this, data.country).access = 1;
    PostActionMessages(*k, *this, kMessageAccessUs, kMessageAccessOther, true);
    return kEventTaken;
}

int CKVCountry::OnMilitaryAccessRefused(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k != nullptr) PostActionMessages(*k, *this, kMessageAccessRefused, 0, true);
    return kEventTaken;
}

// The holder gives its access up: k held it, so the flag is cleared in k's record of this country.
// Compare OnRevokeMilitaryAccess, where the grantor takes it back.
int CKVCountry::OnCancelMilitaryAccess(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k == nullptr) return kEventTaken;
    RecordOf(*k, GetIndex()).access = 0;
    // The cast cuts off a fraction in the define: 1.9 costs 1 level.
    k->LoseStability(static_cast<std::int32_t>(GetDefine(DEF_COUNTRY_STAB_CANCELMA)));
    PostActionMessages(*k, *this, kMessageAccessCancelUs, kMessageAccessCancelOther, true);
    return kEventTaken;
}

// The grantor k withdraws the access that this country holds, so the flag is cleared on our side.
// Unlike a cancellation by the holder, this gives the country that loses access a casus belli.
int CKVCountry::OnRevokeMilitaryAccess(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k == nullptr) return kEventTaken;
    RecordOf(*this, data.country).access = 0;
    k->LoseStability(static_cast<std::int32_t>(GetDefine(DEF_COUNTRY_STAB_REVOKEMA)));
    GiveCasusBelli(data.country, Months(DEF_COUNTRY_CB_REVOKEMA_MONTHS));
    PostActionMessages(*k, *this, kMessageAccessRevokeUs, kMessageAccessRevokeOther, false);
    return kEventTaken;
}

int CKVCountry::OnWarning(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k == nullptr) return kEventTaken;
    PayForAction(*k, GetIndex(), 100.0f);
    // The date is kept by the warned country about the one that warned it.
    RecordOf(*this, data.country).warned = GetCurrentDate();
    PostActionMessages(*k, *this, kMessageWarning, 0, false);
    CountContact(data.country);
    return kEventTaken;
}

int CKVCountry::OnGuarantee(CKVEvent* event) {
    CKVTwoCountryEventData data;
    CKVCountry* k = ActingCountry(event, data);
    if (k == nullptr) return kEventTaken;
    // The other way round from a warning: the guarantor k keeps the date in its own record of this
    // country.
    RecordOf(*k, GetIndex()).guaranteed = GetCurrentDate();
    PayForAction(*k, GetIndex(), 100.0f);
    PostActionMessages(*k, *this, kMessageGuarantee, 0, true);
    return kEventTaken;
}

// --------------------------------------------------- defender of the faith

int CKVCountry::OnExecDOF(CKVEvent* /*event*/) {
    // The event carries nothing that is needed: the religion, the cost and the relations all come
    // from this country.
    const std::int32_t r = GetReligion();
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const CKVCountry* x = GetCountryByIndex(i);
        // Only countries whose religion ReligionsDiffer does not tell apart from ours react to the
        // title.
        if (x == nullptr || ReligionsDiffer(x->GetReligion(), r, GetReligionDB())) continue;
        // The title strengthens what is already there: a relation of 40 gains 50, while one of
        // -10, or of exactly 0, loses 50.
        ChangeRelation(i, RecordOf(*this, i).value > 0.0f ? 50.0f : -50.0f);
    }
    SetReligionDefender(r, GetIndex());
    // The title is stored for r itself, but the message names the religion that
    // GetAllowedReligionOfGroup returns for it. Without a record the name stays empty and the
    // message is still posted.
    const ReligionRecord* shown = GetReligionRecord(GetAllowedReligionOfGroup(GetReligionDB(), r));
    const std::string religion = shown != nullptr ? GetReligionDisplayName(*shown) : std::string();
    const std::int32_t local = LocalPlayerIndex();
    if (local == GetIndex())
        PostGameMessageTwoArgs(kMessageWeDefender, GetIndex(), RelationActionsNameOf(GetIndex()), religion.c_str(), "");
    else if (LocalPlayerKnowsCapitalOf(*this))
        PostGameMessageTwoArgs(kMessageOtherDefender, GetIndex(), RelationActionsNameOf(GetIndex()), religion.c_str(), "");
    // Booked as a whole amount; a fraction in the define is dropped.
    BookExpense(kExpenseGift, std::trunc(GetDefine(DEF_DOF_COST)));
    return kEventTaken;
}

// ------------------------------------------------------------ white peace

int CKVCountry::OnWhitePeace(CKVEvent* event) {
    // Ends the war in a fixed order: the news is written while the member lists exist, each pair
    // makes peace, the war is removed, and only then are flags and war states recomputed.
    CKVWhitePeaceEventData data;
    ReadEventAs(*event, data);
    CKVWar* war = ResolveWar(data.war);
    // Both sides are dereferenced next, so a war that is already gone or lacks a side ends the
    // handler without any effect.
    if (war == nullptr || !war->HasBothSides()) return kEventTaken;
    CKVAlliance& a = *war->Attackers();
    CKVAlliance& d = *war->Defenders();
    // News for those of the war and those who know its members.
    const std::int32_t local = LocalPlayerIndex();
    // The local player's side is named first. For a defender or an outsider that is the defenders'
    // list.
    const bool localAttacks = a.HasMember(local);
    std::string first;
    std::string second;
    FormatCountryList(first, localAttacks ? a.members : d.members, -1, -1);
    FormatCountryList(second, localAttacks ? d.members : a.members, -1, -1);
    if (localAttacks || d.HasMember(local)) {
        PostGameMessageTwoArgs(kMessageWhitePeaceUs, GetIndex(), first.c_str(), second.c_str(), "");
    } else {
        // An outsider hears of the peace when it knows the capital of at least one member, on
        // either side.
        bool known = false;
        for (const CKVAlliance* side : {&a, &d})
            for (auto* node = side->members.GetHead(); node != nullptr; node = node->next)
                if (const CKVCountry* m = GetCountryByIndex(node->item)) known = known || LocalPlayerKnowsCapitalOf(*m);
        if (known) PostGameMessageTwoArgs(kMessageWhitePeaceOther, GetIndex(), first.c_str(), second.c_str(), "");
    }
    // Every attacker makes peace with every defender; occupied provinces go back.
    std::vector<std::int32_t> refresh;
    // refresh collects country indexes, not members of the two lists, because it is used after the
    // war has been deleted. A defender is entered once for each attacker: 2 attackers and 3
    // defenders give 2 × 3 + 2 = 8 entries.
    for (auto* an = a.members.GetHead(); an != nullptr; an = an->next) {
        const std::int32_t n = an->item;
        for (auto* dn = d.members.GetHead(); dn != nullptr; dn = dn->next) {
            const std::int32_t c = dn->item;
            CKVCountry* cn = GetCountryByIndex(c);
            CKVCountry* nn = GetCountryByIndex(n);
            if (cn != nullptr && nn != nullptr) {
                // The war is ended from both ends, since each country has its own side of it.
                EndWarWith(c, *nn);
                EndWarWith(n, *cn);
            }
            // Called in both directions, because either country may be occupying provinces of the
            // other.
            ReturnOccupiedProvinces(c, n);
            ReturnOccupiedProvinces(n, c);
            // Subscribers are told once the pair is no longer at war and the provinces have been
            // returned, so they react to the settled state.
            if (cn != nullptr && nn != nullptr) NotifySubscribers(18, &CAISubscriber::OnPeaceMade, nn, cn);
            refresh.push_back(c);
        }
        refresh.push_back(n);
    }
    // The war ends; every country's flags follow.
    GetWarList().Remove(war);
    // The war has already been taken off the list, which would otherwise keep a pointer to freed
    // memory. a and d must not be used after this point.
    delete war;
    // Must follow the removal, so that the ended war is no longer among those in the list.
    CKVDiplomacy::RecomputeAllFlags();
    // Every country of the war refreshes its war state and hears of the peace.
    for (const std::int32_t x : refresh)
        if (CKVCountry* country = GetCountryByIndex(x)) {
            ::RefreshWarState(*country);
            PlaySoundForLocalPlayer(*country, kSoundDiplomatPeace);
        }
    return kEventTaken;
}

// ------------------------------------------ trade refusal, casus belli, dates

namespace {

// The other country of a trade refusal or its end; null when it is none
// or the handler's own. Posts the message of the local player's side: the
// own one when the handler is the local player's, the other when the
// other country is.
CKVCountry* TradeCounterpart(CKVCountry& self, CKVEvent* event, std::int32_t ownType, std::int32_t otherType) {
    // Validates and reports in one step, so the message goes out before the caller changes any
    // relation. On a null result nothing has been posted, and the caller must leave everything
    // unchanged.
    CKVTradeEventData data;
    ReadEventAs(*event, data);
    const std::int32_t o = data.otherCountry;
    CKVCountry* other = RelationActionsInTable(o) ? GetCountryByIndex(o) : nullptr;
    if (other == nullptr || other == &self) return nullptr;
    const std::int32_t local = LocalPlayerIndex();
    if (local == self.GetIndex())
        PostGameMessageOneArg(ownType, self.GetIndex(), RelationActionsNameOf(o), "", CapitalOf(*other));
    else if (local == o)
        PostGameMessageOneArg(otherType, o, RelationActionsNameOf(self.GetIndex()), "", CapitalOf(self));
    return other;
}

}  // namespace

// Three effects: 25 points lost with the refused country, 10 with each other country that shares
// its religion, and the refusal flag.
int CKVCountry::OnExecRefuseTrade(CKVEvent* event) {
    CKVCountry* other = TradeCounterpart(*this, event, kMessageOwnTradeRefusal, kMessageTradeRefusedBy);
    if (other == nullptr) return kEventTaken;
    const std::int32_t o = other->GetIndex();
    ChangeRelation(o, -25.0f);
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const CKVCountry* c = GetCountryByIndex(i);
        // The refused country has already lost its 25 points and would otherwise lose another 10
        // for sharing its own religion.
        if (c == nullptr || i == GetIndex() || i == o) continue;
        if (!ReligionsDiffer(c->GetReligion(), other->GetReligion(), GetReligionDB())) ChangeRelation(i, -10.0f);
    }
    // Only our record is marked: the refusal runs one way, and the other country may still admit
    // us.
    RecordOf(*this, o).refusetrade = 1;
    // Comes last, so that a subscriber looking at the record finds the refusal already set.
    NotifySubscribers(17, &CAISubscriber::OnTradeRefused, this, other);
    return kEventTaken;
}

// Gives back less than the refusal took: -25 and +15 leave -10 with this country, and the 10
// points lost with others of its religion are not returned.
int CKVCountry::OnExecUnrefuseTrade(CKVEvent* event) {
    CKVCountry* other = TradeCounterpart(*this, event, kMessageOwnTradeAllow, kMessageTradeAllowedBy);
    if (other == nullptr) return kEventTaken;
    ChangeRelation(other->GetIndex(), 15.0f);
    RecordOf(*this, other->GetIndex()).refusetrade = 0;
    return kEventTaken;
}

int CKVCountry::OnGiveCB(CKVEvent* event) {
    CKVCasusBelliEventData data;
    ReadEventAs(*event, data);
    const std::int32_t against = data.against.id;
    // Ids of another type are ignored: their number could fall within the table and would then be
    // mistaken for a country. A casus belli against ourselves is refused too.
    if (data.against.type != kIdTypeCountry || !RelationActionsInTable(against) || against == GetIndex()) return kEventTaken;
    auto* cb = new CKVCasusBelli();
    cb->temporary = data.temporary;
    cb->expirydate = data.expiryDate;
    // From here the list holds the object. Entries are not merged, so a second casus belli against
    // the same country stands beside the first with its own expiry date.
    RecordOf(*this, against).casusbellilist.AddTail(cb);
    // The casus belli is stored even when no country is found for the index; only the notice is
    // left out.
    if (CKVCountry* other = GetCountryByIndex(against))
        NotifySubscribers(28, &CAISubscriber::OnCasusBelliGiven, this, other);
    return kEventTaken;
}

int CKVCountry::OnSetSendDate(CKVEvent* event) {
    CKVSetAllowedToSendDateEventData data;
    ReadEventAs(*event, data);
    // Kept per country, with a newer date replacing the older. An index outside the table is
    // dropped without notice.
    if (RelationActionsInTable(data.otherCountry)) diplomaticdates[data.otherCountry] = data.allowedDate;
    return kEventTaken;
}
