// Merchants on their way to a centre of trade: the send handler books the
// journey and its price; at the arrival the authority decides whether the
// merchant may still be placed; the placement raises the country's level
// there, or its merchant competes for a place and may push a rival's out.
//
// The competition is rolled on the authority alone; its outcome (a rival
// losing a level, or the merchant failing) reaches every machine as an
// event. A handler every machine runs changes this machine only: the price
// and a merchant sent home are applied here, never sent on, so no machine
// applies them twice.
//
// The events come from peers: a province without a centre of trade, or a
// price that is no finite number, is logged and refused.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ai/subscriber.h"
#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"
#include "country/economy_math.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "country/policy.h"
#include "country/special_country_world.h"
#include "country/war_exits.h"
#include "game/global.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/cot.h"
#include "world/country_technology.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

enum : std::int32_t {
    kMessageMerchantPlaced = 20,    // MERCSUCC
    kMessageMerchantFailed = 21,    // MERCFAIL
    kMessageMerchantLost = 22,      // MERCLOSS
    kMessageMerchantOusted = 23,    // MERCOLOSS
    kMessageMonopoly = 35,          // MONOPOLY
    kMessageMonopolyOther = 36,     // MONOPOLYOTHER
    kNotifyMerchantPlaced = 24,
    kVpEconomy = 0,                 // BVPECO
    kCrowdedCentre = 20,            // merchants that fill a centre
    kOneMerchant = 255,             // a pass-on above 100 counts as one
};

constexpr float kMonopolyLevel = 5.99f;
constexpr float kDeclinePerMerchant = 0.005f;

bool IsFantasy() {
    const CKVGlobal* global = GetGlobalState();
    return (global != nullptr && global->IsFantasy()) || IsFantasyGame();
}

// The merchant event's centre of trade; null (after a log line) when its
// province holds none.
CKVCOT* MerchantCentre(const CKVCountry& country, std::int32_t province, const char* what) {
    const CProvince* p = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    CKVCOT* centre = p != nullptr ? p->GetCOT() : nullptr;
    if (centre == nullptr)
        MOD_LOG("%s of country %d refused: no centre of trade in province %d\n", what, country.GetIndex(), province);
    return centre;
}

std::int32_t LevelOf(const CKVCOT& centre, std::int32_t country) {
    const CKVCOTMerchant* entry = centre.FindMerchant(country);
    return entry != nullptr ? static_cast<std::int32_t>(std::trunc(entry->GetLevel())) : 0;
}

// A level above 5.99 holds the monopoly; a holder that falls to 5.99 or
// below gives it up.
void UpdateMonopoly(CKVCOT& centre, const CKVCOTMerchant& entry) {
    if (entry.GetLevel() > kMonopolyLevel)
        centre.monopoly = entry.country;
    else if (centre.monopoly == entry.country)
        centre.monopoly = 0;
}

void Decline(CKVCOT& centre) {
    if (!IsFantasy()) centre.AddFailure(-kDeclinePerMerchant);
}

const char* MerchantJourneysProvinceName(std::int32_t province) {
    const CProvince* p = GetProvince(province);
    return p != nullptr ? p->GetName() : "";
}

void FailureMessage(const CKVCountry& country, std::int32_t province) {
    if (country.IsLocalPlayer())
        PostProvinceMessage(kMessageMerchantFailed, country.GetIndex(), province, {MerchantJourneysProvinceName(province)});
}

bool HasTradeAgreement(const CKVCountry& country, std::int32_t other) {
    return other > 0 && other < kCountryIndexCount && country.diplomacy->relationrecords[other].trade != 0;
}

std::int32_t Mercantilism(const CKVCountry& country) { return country.GetPolicySlider(CKVDomesticPolicy::kMercantilism); }

// The merchant fails: one more placement event for a single merchant, with
// the success cleared, for every machine.
void QueueFailure(const CKVCountry& country, std::int32_t province) {
    auto* failed = new CKVMerchantEvent(_CKVEVT_EXEC_MERCHANT_SUCCESS_, country.GetID(), province, kOneMerchant,
                                        country.GetIndex());
    failed->GetRecord().success = 0;
    QueueEvent(failed);
}

// How strongly the country's merchant pushes against E's entry.
std::int32_t ScoreAgainst(const CKVCountry& country, const CKVCOTMerchant& entry) {
    const CKVCountry* other = GetCountryByIndex(entry.country);
    if (other == nullptr) return -100;
    const CKVDipRelation& toward = country.diplomacy->relationrecords[entry.country];
    // Sums in double and saturating conversions: levels, merchants and
    // efficiencies a packet pushed far out of range never overflow.
    using economy::Whole;
    double s = 50 + RandomBelow(25);
    if (toward.atwar != 0) s += 20;
    s += 3.0 * Whole(entry.GetLevel());
    if (other->diplomacy->RefusesTradeWith(country.GetIndex())) s += 20;
    if (country.diplomacy->RefusesTradeWith(entry.country)) s += 30;
    if (toward.dynastic == 0 && toward.military == 0 && toward.cobelligerent == 0 && toward.vassal == 0 &&
        toward.overlord == 0)
        s += 5;
    if (ReligionsDiffer(country.GetReligion(), other->GetReligion(), GetReligionDB())) s += 20;
    s += 10.0 - other->GetMonarchADM();
    s -= 3.0 * Whole(other->GetYearlyMerchants());
    const float mine = std::trunc(20.0f * country.GetTradeEfficiency() + static_cast<float>(Whole(s)));
    std::int32_t u = Whole(static_cast<double>(Whole(mine - 20.0f * other->GetTradeEfficiency())) + 10.0 -
                           Mercantilism(*other) - Mercantilism(country));
    u = std::max(u, 1);
    if (HasTradeAgreement(country, entry.country)) u = 0;
    return u;
}

// The competition for a place, on the authority: against the monopoly
// holder of a full centre, else against the entry that scores highest.
void Compete(CKVCountry& country, CKVCOT& centre, std::int32_t province, bool success) {
    const std::int32_t self = country.GetIndex();
    std::int32_t opponent = 0;
    bool score = true;
    if (centre.total_levels > 19 && centre.monopoly != 0 && centre.monopoly != self) {
        opponent = centre.monopoly;
        score = HasTradeAgreement(country, opponent);
    }
    if (score) {
        opponent = 0;
        std::int32_t best = -100;
        for (auto* node = centre.merchants.GetHead(); node != nullptr; node = node->next) {
            const CKVCOTMerchant* entry = node->item;
            if (entry == nullptr || !(entry->GetLevel() > 0.0f) || entry->country == self) continue;
            const std::int32_t u = ScoreAgainst(country, *entry);
            if (u > best) {
                best = u;
                opponent = entry->country;
            }
        }
    }
    const CKVCountry* rival = GetCountryByIndex(opponent);
    if (rival == nullptr) {
        if (!success)
            FailureMessage(country, province);
        else
            QueueFailure(country, province);
        return;
    }
    if (!success) {
        FailureMessage(country, province);
        return;
    }
    // Values a packet pushed far out of their range saturate the chance
    // rather than overflow it.
    using economy::Whole;
    const double sum = 60.0 + Whole(50.0f * (country.GetTradeEfficiency() - rival->GetTradeEfficiency())) +
                       (static_cast<double>(Whole(country.GetStability())) - Whole(rival->GetStability())) +
                       (Mercantilism(*rival) - Mercantilism(country)) +
                       (static_cast<double>(country.GetMonarchADM()) - rival->GetMonarchADM());
    std::int32_t s = Whole(sum);
    const CProvince* seat = GetProvince(province);
    if (seat != nullptr && seat->GetController() != &country) s = Whole(static_cast<float>(s) - country.badboy / 5.0f);
    if (country.diplomacy->RefusesTradeWith(opponent)) s = Whole(static_cast<double>(s) + 15.0);
    const bool tutorial = IsTutorialGame();
    if ((s > 0 && RandomBelow(100) < s) || tutorial) {
        CKVCompetitionEventData lost;
        lost.type = _CKVEVT_LOSE_TRADELEVEL_;
        lost.target = CKVID{kIdTypeCountry, opponent};
        lost.centreOfTrade = province;
        lost.loser = opponent;
        lost.winner = self;
        ExecuteEventNow(new CKVCompetitionEvent(lost));
    } else {
        QueueFailure(country, province);
    }
}

}  // namespace

// The merchant sets out: its journey is booked in the centre and paid; the
// authority waits for its arrival.
int CKVCountry::OnSendMerchant(CKVEvent* event) {
    CKVMerchantEventData data;
    ReadEventAs(*event, data);
    CKVCOT* centre = MerchantCentre(*this, data.centreOfTrade, "Merchant");
    if (centre == nullptr) return kEventTaken;
    if (!std::isfinite(data.price) || std::fabs(data.price) >= 2.0e9f) {
        MOD_LOG("Merchant of country %d refused: the price is no number of ducats\n", GetIndex());
        return kEventTaken;
    }
    CKVCOTMerchant* entry = centre->FindMerchant(GetIndex());
    if (entry == nullptr) {
        entry = centre->RestartMerchant(GetIndex());
        entry->SetLevel(0.0f);
    }
    auto* travelling = new CKVCOTEnRoute();
    travelling->country = GetIndex();
    travelling->location = data.centreOfTrade;
    travelling->success = data.success != 0 ? 1 : 0;
    travelling->date = data.arrivalDate;
    entry->enroute.AddTail(travelling);
    DeliverEventNow(new CKVMoneyEvent(_CKVEVT_LOSEMONEY_, GetID(), std::trunc(data.price), kExpenseMerchants));
    if (IsAuthority()) {
        auto* arrival = new CKVMerchantEvent(_CKVEVT_REQ_MERCHANT_SUCCESS_, GetID(), data.centreOfTrade, data.passOn,
                                             GetIndex());
        arrival->GetRecord().success = data.success;
        PostEventAt(arrival, data.arrivalDate);
    }
    SendRefreshWindows();
    return kEventTaken;
}

// At the arrival, on the authority: a fifth merchant needs the monopoly
// technology; the placement goes to every machine.
int CKVCountry::OnReqMerchantSuccess(CKVEvent* event) {
    CKVMerchantEventData data;
    ReadEventAs(*event, data);
    CKVCOT* centre = MerchantCentre(*this, data.centreOfTrade, "Merchant arrival");
    if (centre == nullptr || !IsAuthority()) return kEventTaken;
    auto* placement = new CKVMerchantEvent(_CKVEVT_EXEC_MERCHANT_SUCCESS_, GetID(), data.centreOfTrade, data.passOn,
                                           GetIndex());
    placement->GetRecord().success = data.success;
    if (LevelOf(*centre, GetIndex()) > 4 && !GetTechnology().AllowsMonopoly()) placement->GetRecord().success = 0;
    ExecuteEventNow(placement);
    return kEventTaken;
}

int CKVCountry::OnExecMerchantSuccess(CKVEvent* event) {
    CKVMerchantEventData data;
    ReadEventAs(*event, data);
    CKVCOT* centre = MerchantCentre(*this, data.centreOfTrade, "Merchant placement");
    if (centre == nullptr) return kEventTaken;
    const std::int32_t province = data.centreOfTrade;
    const std::int32_t self = GetIndex();
    const bool success = data.success != 0;

    std::int32_t n = godmode != 0 ? 2 * data.passOn : data.passOn;
    if (CKVCOTMerchant* entry = centre->FindMerchant(self); entry != nullptr && n > 0 && !entry->enroute.IsEmpty()) {
        CKVCOTEnRoute* arrived = entry->enroute.GetHeadItem();
        entry->enroute.RemoveNode(entry->enroute.GetHead());
        delete arrived;
    }
    if (n < 0 || n > 100) n = 1;
    const std::int32_t l0 = LevelOf(*centre, self);

    for (std::int32_t merchant = 0; merchant < n; ++merchant) {
        if (MustCompeteInCOT(province)) {
            if (IsAuthority()) Compete(*this, *centre, province, success);
            continue;
        }
        Decline(*centre);
        // Another's monopoly keeps a fifth-level entry from growing; the
        // holder's own seventh merchant comes home below.
        const bool barred = centre->monopoly != 0 && centre->monopoly != self && l0 >= 5;
        if (!success || barred || centre->total_levels >= kCrowdedCentre) {
            FailureMessage(*this, province);
            continue;
        }
        const CProvince* seat = GetProvince(province);
        const ContinentRecord* continent =
            seat != nullptr && GetGeographyDB() != nullptr ? GetGeographyDB()->GetContinent(seat->GetContinent())
                                                           : nullptr;
        if (CapitalHasWhitemanPenalty(*this) && (continent == nullptr || !continent->whiteman_penalty)) ++whiteman;
        if (IsLocalPlayer()) PostProvinceMessage(kMessageMerchantPlaced, self, province, {MerchantJourneysProvinceName(province)});
        CKVCOTMerchant* entry = centre->FindMerchant(self);
        if (entry == nullptr) {
            centre->RestartMerchant(self)->SetLevel(1.0f);
        } else if (entry->GetLevel() < 6.0f) {
            entry->SetLevel(entry->GetLevel() + 1.0f);
            UpdateMonopoly(*centre, *entry);
            if (entry->GetLevel() > 5.0f) {
                if (IsLocalPlayer()) PostProvinceMessage(kMessageMonopoly, self, province, {MerchantJourneysProvinceName(province)});
            } else if (const CKVCountry* local = GetLocalPlayer();
                       local != nullptr && local != this && GetProvince(capital) != nullptr &&
                       GetProvince(capital)->IsKnownTo(local->GetIndex())) {
                PostProvinceMessage(kMessageMonopolyOther, local->GetIndex(), province,
                                    {GetCountryDisplayName(self), MerchantJourneysProvinceName(province)});
            }
        } else {
            DeliverEventNow(new CKVGenericEvent(_CKVEVT_GET_MERCHANT_, GetID()));
        }
        centre->RecountLevels();
        basevp.AddPoints(kVpEconomy, GetDefine(DEF_VP_PLACE_MERCHANTS));
        const CKVCountry* owner = seat != nullptr ? seat->GetOwner() : nullptr;
        const CProvince* home = GetProvince(capital);
        if (IsAuthority() && owner != nullptr && owner != this && home != nullptr &&
            !home->IsKnownTo(owner->GetIndex()))
            ExecuteEventNow(new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, owner->GetID(), capital));
    }
    if (IsAuthority())
        NotifySubscribers(kNotifyMerchantPlaced, &CAISubscriber::OnMerchantPlaced, this,
                          GetProvince(province));
    SendRefreshWindows();
    return kEventTaken;
}

// A rival's merchant took the place of one of ours.
int CKVCountry::OnLoseTradeLevel(CKVEvent* event) {
    CKVCompetitionEventData data;
    ReadEventAs(*event, data);
    const std::int32_t province = data.centreOfTrade;
    const CProvince* p = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    CKVCOT* centre = p != nullptr ? p->GetCOT() : nullptr;
    if (centre == nullptr) return kEventTaken;
    const std::int32_t self = GetIndex();
    if (CKVCOTMerchant* entry = centre->FindMerchant(self)) {
        entry->SetLevel(std::max(entry->GetLevel() - 1.0f, 0.0f));
        UpdateMonopoly(*centre, *entry);
        const float level = entry->GetLevel();
        if (IsLocalPlayer()) {
            const std::string levelText = std::to_string(static_cast<std::int32_t>(std::trunc(level)));
            PostProvinceMessage(kMessageMerchantLost, self, province,
                                {levelText.c_str(), MerchantJourneysProvinceName(province), CountryTagFromIndex(data.winner)});
        } else if (const CKVCountry* local = GetLocalPlayer(); local != nullptr && local->GetIndex() == data.winner) {
            PostProvinceMessage(kMessageMerchantOusted, data.winner, province,
                                {GetCountryDisplayName(self), MerchantJourneysProvinceName(province)});
        }
        if (level < 1.0f) centre->RemoveMerchantsOf(self);
    }
    ChangeRelation(data.winner, -5.0f);
    Decline(*centre);
    centre->RecountLevels();
    return kEventTaken;
}
