// An overlord annexing its vassal: the accepted annexation hands the
// vassal's whole country to the overlord, a refusal costs relations and
// may cost a computer-run vassal.
#include <cstdint>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_record.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/new_text.h"
#include "core/random.h"
#include "country/country.h"
#include "country/handler_feedback.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/elimination.h"
#include "country/event_kinds_diplomacy.h"
#include "country/relation_actions.h"
#include "country/war_exits.h"
#include "ui/message_types.h"
#include "ui/player.h"

namespace {

enum : std::int32_t {
    kMessageAnnexAccept = 65,       // ANNEXACCEPT
    kMessageAnnexReject = 66,       // ANNEXREJECT
    kMessageAnnexAcceptOther = 71,  // ANNEXACCEPTOTHER
};

std::int32_t AnnexationCapitalOf(const CKVCountry& c) { return c.capital; }

}  // namespace

// Two countries share an era when their ships take equally many months to build.
bool SameNavalEra(const CKVCountry& a, const CKVCountry& b) { return a.GetShipBuildMonths() == b.GetShipBuildMonths(); }

// Called on the vassal with the overlord's index. The vassalization does not end inside this call:
// a request to leave is sent, if there is one to leave. The event setting the allowed date one
// month ahead is posted in either case.
void CKVCountry::BreakVassalization(std::int32_t country) {
    const CKVID alliance = diplomacy->FindVassalizationWith(country);
    if (!(alliance == kNullID)) SendReqLeaveAlliance(alliance, true);
    auto* event = new CKVSetAllowedToSendDateEvent(GetID());
    event->GetRecord().otherCountry = country;
    GameDate date = GetCurrentDate();
    AddMonthsToDate(date, 1);
    event->GetRecord().allowedDate = date;
    PostEventAt(event, GetCurrentDate());
}

// Runs on the overlord; data.otherCountry is the vassal. News and relations come before
// EliminateCountry because they read the vassal's name, capital, neighbours and standing with
// others.
int CKVCountry::OnExecSetAnnexation(CKVEvent* event) {
    CKVAnnexationEventData data;
    ReadEventAs(*event, data);
    CKVCountry* b = GetCountryByIndex(data.otherCountry);
    if (b == nullptr || b == this) return kEventTaken;
    // Victory points and news of the annexation.
    basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_ANNEX));
    const std::int32_t local = LocalPlayerIndex();
    PlaySoundForLocalPlayer(*this, kSoundDiplomatSuccess);
    if (local == GetIndex())
        PostGameMessageOneArg(kMessageAnnexAccept, GetIndex(), GetCountryDisplayName(b->GetIndex()), "",
                              AnnexationCapitalOf(*b));
    else if (LocalPlayerKnowsCapitalOf(*this))
        PostGameMessageTwoArgs(kMessageAnnexAcceptOther, GetIndex(), GetCountryDisplayName(GetIndex()),
                               GetCountryDisplayName(b->GetIndex()), "", AnnexationCapitalOf(*b));
    // Friends and neighbours of the annexed country think less of us.
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 0; i < count; ++i) {
        CKVCountry* c = GetCountryByIndex(i);
        if (c == nullptr || c == this) continue;
        // Measures how the third country stands with the vassal, not with us. The bounds are
        // strict and tested from the top, so exactly 100 costs 25, not 50.
        const float r = c->diplomacy->relationrecords[b->GetIndex()].GetValue();
        if (r > 150.0f)
            ChangeRelation(i, -100.0f);
        else if (r > 100.0f)
            ChangeRelation(i, -50.0f);
        else if (r > 50.0f)
            ChangeRelation(i, -25.0f);
        // This loss adds to the one above: a country at 120 with the vassal and bordering it costs
        // us 50 + 40 = 90. Bordering both countries counts once, at the higher 40.
        if (c->neighbours[b->GetIndex()] != 0)
            ChangeRelation(i, -40.0f);
        else if (c->neighbours[GetIndex()] != 0)
            ChangeRelation(i, -25.0f);
    }
    // The selection of the interface falls back with the panel once
    // the interface is built.
    const std::uint8_t sameEra = data.sweepOption3 == 0 || SameNavalEra(*this, *b) ? 1 : 0;
    // sameEra is 0 only when sweepOption3 is set and the two eras differ.
    EliminateCountry(this, b->GetIndex(), data.sweepOption1, data.sweepOption2, data.sweepOption3, sameEra);
    // The local player's map follows.
    if (CKVPlayer* player = GetLocalPlayer()) player->RequestMapRefresh();
    return kEventTaken;
}

// Runs on the overlord whose annexation was refused. The relation falls on every machine, but only
// the authority draws for the vassal's break, so the request to leave is sent once.
int CKVCountry::OnExecDeclineAnnexation(CKVEvent* event) {
    CKVAnnexationEventData data;
    ReadEventAs(*event, data);
    CKVCountry* b = GetCountryByIndex(data.otherCountry);
    if (b == nullptr || b == this) return kEventTaken;
    PlaySoundForLocalPlayer(*this, kSoundDiplomatFailure);
    if (LocalPlayerIndex() == GetIndex())
        PostGameMessageTwoArgs(kMessageAnnexReject, GetIndex(), GetCountryDisplayName(b->GetIndex()),
                               GetText("ANNEXREJECT_CAUSE_DEFAULT"), "", AnnexationCapitalOf(*b));
    ChangeRelation(b->GetIndex(), -50.0f);
    if (b->IsAIControlled() && IsAuthority()) {
        // An overlord with a DIP of 8 has a chance of 4, so draws 0 to 3 out of 0 to 11 break the
        // bond, one in three. At 12 or more no number is drawn and the vassal stays.
        const std::int32_t chance = 12 - GetEffectiveDIP();
        if (chance > 0 && static_cast<std::int32_t>(NextRandom() % 12) < chance) b->BreakVassalization(GetIndex());
    }
    return kEventTaken;
}
