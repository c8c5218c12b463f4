// Colonists, traders and missionaries on their way: the send handlers take
// the envoy and its price and schedule the arrival; the arrival decides
// the outcome; the outcome founds or grows the colony, raises the trading
// post or converts the province.
//
// Every decision is rolled on the authority alone and reaches the other
// machines as the executed outcome event, so no machine draws the game's
// generator for another: a network client only removes the envoy from its
// map at an arrival and waits for the outcome. The missionary's conversion
// travels as a second missionary-arrival event whose `price` carries the
// outcome (+1 converted, -1 failed); the arrival as scheduled carries 0.
//
// The events come from peers: a province outside the provinces, or a price
// that is no finite number of ducats, is logged and refused.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/subscriber.h"
#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "country/revolts.h"
#include "country/special_country_world.h"
#include "country/victory_points.h"
#include "game/discovery_awards.h"
#include "military/unit.h"
#include "ui/console_switches.h"
#include "ui/message_types.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/moving_mecenat.h"
#include "world/owner_area.h"
#include "world/religious_relations.h"
#include "world/religion.h"
#include "world/trading_post.h"

namespace {

enum : std::int32_t {
    kMessageMissionarySuccess = 161,  // MISSOSUCC
    kMessageMissionaryFailure = 162,  // MISSOFAIL
    kVpEstablishments = 4,            // BVPEST
    kConstructionFlags = 16,          // drawn while the map shows units
    kNotifySettlementChanged = 23,
    kMostColonialAttempts = 9999,
};

// The outcome a missionary-arrival event carries in its price.
constexpr float kMissionaryConverted = 1.0f;
constexpr float kMissionaryFailed = -1.0f;

bool EnvoyJourneysIsProvinceId(std::int32_t id) { return id >= kFirstProvinceId && id <= kLastProvinceId; }

// The colonisation event's province; null (after a log line) when it is
// none.
CProvince* EnvoyProvince(const CKVCountry& country, const CKVColonisationEventData& data, const char* what) {
    CProvince* province = EnvoyJourneysIsProvinceId(data.province) ? GetProvince(data.province) : nullptr;
    if (province == nullptr)
        MOD_LOG("%s of country %d refused: no province %d\n", what, country.GetIndex(), data.province);
    return province;
}

// The authority settles only where nobody else holds the province (else
// the envoy bounces); an outcome for another's province comes from a
// broken peer and is refused.
bool HeldByAnother(const CKVCountry& country, const CProvince& province, const char* what) {
    const CKVCountry* owner = province.GetOwner();
    if (owner == nullptr || owner == &country) return false;
    MOD_LOG("%s of country %d refused: province %d is held by country %d\n", what, country.GetIndex(),
            province.GetId(), owner->GetIndex());
    return true;
}

// A price that becomes whole ducats: finite and within an int.
bool IsPayablePrice(float price) { return std::isfinite(price) && std::fabs(price) < 2.0e9f; }

// The envoy of the country bound for the province leaves the local map.
void RemoveTravellingEnvoy(const CKVCountry& country, std::int32_t province) {
    if (CKVMovingMecenatList* list = GetLocalMecenatList()) list->RemoveFirstOf(country.GetIndex(), province);
}

// A travelling envoy from the capital to the province, arriving on the
// date; none without a local player.
void ShowTravellingEnvoy(CKVCountry& country, std::int32_t province, const GameDate& arrival, bool traders) {
    if (GetLocalMecenatList() == nullptr) return;
    GameDate span = arrival;
    DateDifference(GetCurrentDate(), span);
    auto* envoy = new CKVMovingMecenat(country, country.capital, province, span, traders);
    if (!envoy->IsListed()) delete envoy;
}

// The province takes the country's state religion and primary culture.
void TakeFaithAndCulture(CKVCountry& country, CProvince& province) {
    province.SetReligion(country.GetReligion());
    province.SetCulture(country.GetPrimaryCulture());
}

// What every settlement founded or grown changes around it.
void AfterSettlement(CKVCountry& country, CProvince& province, CKVCountry* oldOwner, bool areaFlag) {
    // Every neighbour owned by another country takes it amiss.
    for (std::int32_t i = 0; i < province.GetNeighbourCount(); ++i) {
        const CProvince* neighbour = GetProvince(province.GetNeighbour(i));
        const CKVCountry* owner = neighbour != nullptr ? neighbour->GetOwner() : nullptr;
        if (owner != nullptr && owner != &country) country.ChangeRelation(owner->GetIndex(), -1.0f);
    }
    if (CKVCity* city = province.GetCity()) city->SetCulture(country.GetPrimaryCulture());
    ReassignOwnerArea(&province, &country, oldOwner, areaFlag);
    if (province.units != nullptr) province.units->UpdateTrespassFlags();
    country.RequestMapRefresh();
    CGameMapBase::SetFullRedraw(true);
    if (IsAuthority()) {
        NotifyProvinceOwnerChanged(oldOwner, &province);
        NotifySubscribers(kNotifySettlementChanged, &CAISubscriber::OnSettlementChanged, &country, &province);
    }
    country.lastsettledprovince = province.GetId();
}

// The victory points of a new settlement: the kind's own and the first
// settlement's on its continent or in its region.
void AwardSettlementPoints(CKVCountry& country, std::int32_t province, float points) {
    country.basevp.AddPoints(kVpEstablishments, points);
    const float discovery = AwardSettlementDiscoveryVP(country.GetIndex(), province);
    if (discovery > 0.0f) country.basevp.AddPoints(kVpEstablishments, discovery);
}

// Send handlers: the envoy and its price on the authority, with the dated
// arrival for every machine; the marker and the travelling envoy on every
// machine.
struct JourneyKind {
    std::uint16_t arrival;
    std::int32_t expense;
    std::int32_t construction;
    bool traders;
    const char* name;
};
constexpr JourneyKind kColonistJourney{_CKVEVT_COLONIST_ARRIVED_, kExpenseColonists, kConstructionColony, false,
                                       "Colonist"};
constexpr JourneyKind kTraderJourney{_CKVEVT_TRADER_ARRIVED_, kExpenseTraders, kConstructionTradingPost, true,
                                     "Trader"};

int StartJourney(CKVCountry& country, CKVEvent* event, const JourneyKind& kind) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    CProvince* province = EnvoyProvince(country, data, kind.name);
    if (province == nullptr) return kEventTaken;
    if (!IsPayablePrice(data.price)) {
        MOD_LOG("%s of country %d refused: the price is no number of ducats\n", kind.name, country.GetIndex());
        return kEventTaken;
    }
    // The day of departure, on every machine.
    country.lastenvoydate = GetCurrentDate();
    if (IsAuthority()) {
        ExecuteEventNow(new CKVGenericEvent(_CKVEVT_USE_COLONIST_, country.GetID()));
        ExecuteEventNow(
            new CKVMoneyEvent(_CKVEVT_LOSEMONEY_, country.GetID(), std::trunc(data.price), kind.expense));
        SendEventAt(new CKVColonisationEvent(kind.arrival, country.GetID(), data.province, data.settlement),
                    data.arrivalDate);
    }
    const Point site = province->GetCityPosition();
    country.StartConstruction(kind.construction, country.GetIndex(), data.province, data.arrivalDate,
                              kConstructionFlags, 0, true, site.x, site.y, data.settlement);
    ShowTravellingEnvoy(country, data.province, data.arrivalDate, kind.traders);
    SendRefreshWindows();
    return kEventTaken;
}

// The arrival's roll, on the authority: a chance of 100 or more never
// fails and draws nothing. A failure executes the failed event and may
// stir the natives of the province. True on a failure.
bool ArrivalFails(CKVCountry& country, std::int32_t chance, const CKVColonisationEventData& data,
                  const CProvince& province, std::uint16_t failed) {
    if (100 - chance <= 0) return false;
    if (RandomBelow(100) >= 100 - chance) return false;
    ExecuteEventNow(new CKVColonisationEvent(failed, country.GetID(), data.province, data.settlement));
    const std::int64_t t = 10LL * province.GetTolerance();
    if (t > 0 && RandomBelow(100) < t) {
        GameDate when = GetCurrentDate();
        AddDaysToDate(when, RandomBelow(4) + 2);
        PostEventAtOnHost(new CKVProvEvent(_CKVEVT_REQUEST_NATIVE_ATTACK_, kNativesServerID, data.province), when);
    }
    return true;
}

}  // namespace

// ------------------------------------------------------- colonists, traders

int CKVCountry::OnSendColonist(CKVEvent* event) { return StartJourney(*this, event, kColonistJourney); }
int CKVCountry::OnSendTrader(CKVEvent* event) { return StartJourney(*this, event, kTraderJourney); }

// At the arrival every machine takes the envoy off its map; the authority
// rolls and executes the outcome: the success, the bounce when somebody got
// there first, or the failure.
int CKVCountry::OnColonistArrived(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    CProvince* province = EnvoyProvince(*this, data, "Colonist arrival");
    if (province == nullptr) return kEventTaken;
    RemoveTravellingEnvoy(*this, data.province);
    if (!IsAuthority()) return kEventTaken;
    if (!IsTutorialGame() && !IsConsoleSwitchOn(kSwitchSureColonists) &&
        ArrivalFails(*this, static_cast<std::int32_t>(GetColonisationChance(data.province)), data, *province,
                     _CKVEVT_COLONISATION_FAILED_))
        return kEventTaken;
    const CKVCountry* owner = province->GetOwner();
    const std::uint16_t outcome =
        owner != nullptr && owner != this ? _CKVEVT_COLONISATION_BOUNCED_ : _CKVEVT_COLONISATION_SUCCESS_;
    ExecuteEventNow(new CKVColonisationEvent(outcome, GetID(), data.province, data.settlement));
    return kEventTaken;
}

int CKVCountry::OnTraderArrived(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    CProvince* province = EnvoyProvince(*this, data, "Trader arrival");
    if (province == nullptr) return kEventTaken;
    RemoveTravellingEnvoy(*this, data.province);
    if (!IsAuthority()) return kEventTaken;
    if (!IsTutorialGame() && ArrivalFails(*this, GetTradingPostChance(data.province), data, *province,
                                          _CKVEVT_TRADEPOST_FAILED_))
        return kEventTaken;
    const CKVCountry* owner = province->GetOwner();
    const bool taken = province->HasCity() || (owner != nullptr && owner != this);
    ExecuteEventNow(new CKVColonisationEvent(taken ? _CKVEVT_TRADEPOST_BOUNCED_ : _CKVEVT_TRADEPOST_SUCCESS_, GetID(),
                                             data.province, data.settlement));
    return kEventTaken;
}

// A colony is founded, or an existing one grows (and absorbs its natives
// once large enough, or takes the colonists' faith and culture while
// small).
int CKVCountry::OnColonisationSuccess(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    CProvince* province = EnvoyProvince(*this, data, "Colonisation");
    if (province == nullptr || HeldByAnother(*this, *province, "Colonisation")) return kEventTaken;
    CKVCountry* oldOwner = province->GetOwner();
    colonialattempts = std::min(colonialattempts + 1, static_cast<std::int32_t>(kMostColonialAttempts));
    province->SetOwner(this);

    const float settlers = std::trunc(GetDefine(DEF_PROV_COLONY_POP));
    if (CKVCity* city = province->GetCity()) {
        city->SetPopulation(city->GetPopulation() + settlers);
        const float colonialCity = std::trunc(GetDefine(DEF_PROV_COLONIAL_CITY_POP));
        if (province->GetNatives() > 0 && city->GetPopulation() > colonialCity - settlers) {
            city->SetPopulation(city->GetPopulation() + std::trunc(GetDefine(DEF_PROV_BASE_NATIVES_POP)) *
                                                            static_cast<float>(province->GetNatives()));
            province->SetNatives(0);
        } else if (city->GetPopulation() < colonialCity) {
            TakeFaithAndCulture(*this, *province);
            province->nationalism.Clear();
        }
    } else {
        TakeFaithAndCulture(*this, *province);
        province->control = GetCurrentDate();
        province->ownerchange = GetCurrentDate();
        FoundColony(data.province);
        AwardSettlementPoints(*this, data.province, GetDefine(DEF_VP_NEW_COLONY));
    }
    const CKVCity* city = province->GetCity();
    const bool areaFlag = province->GetTradingPost() != nullptr || city == nullptr || city->IsColony();
    AfterSettlement(*this, *province, oldOwner, areaFlag);
    return kEventTaken;
}

// A trading post is raised, or an existing one rises a level.
int CKVCountry::OnTradePostSuccess(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    CProvince* province = EnvoyProvince(*this, data, "Trading post");
    if (province == nullptr || HeldByAnother(*this, *province, "Trading post")) return kEventTaken;
    if (province->HasCity()) {
        MOD_LOG("Trading post of country %d refused: province %d has a city\n", GetIndex(), data.province);
        return kEventTaken;
    }
    CKVCountry* oldOwner = province->GetOwner();
    province->SetOwner(this);
    if (CKVTradingPost* post = province->GetTradingPost()) {
        post->SetLevel(post->GetLevel() + 1.0f);
    } else {
        province->control = GetCurrentDate();
        province->ownerchange = GetCurrentDate();
        FoundTradingPost(data.province);
        AwardSettlementPoints(*this, data.province, GetDefine(DEF_VP_NEW_TPOST));
    }
    AfterSettlement(*this, *province, oldOwner, true);
    return kEventTaken;
}

int CKVCountry::OnColonisationFailed(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    RemoveTravellingEnvoy(*this, data.province);
    ++colonialattempts;
    return kEventTaken;
}

int CKVCountry::OnTradePostFailed(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    RemoveTravellingEnvoy(*this, data.province);
    return kEventTaken;
}

// ------------------------------------------------------------- missionaries

// The missionary leaves: the marker stands until the arrival, which is the
// travel time from the capital, (10 - ADM) years and two more years away.
int CKVCountry::OnSendMissionary(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    CProvince* province = EnvoyProvince(*this, data, "Missionary");
    if (province == nullptr) return kEventTaken;
    const GameDate arrival = GetMissionaryArrival(data.province);
    const ReligionRecord* religion = GetReligionRecord(GetReligion());
    const Point site = province->GetCityPosition();
    StartConstruction(kConstructionMissionary, GetIndex(), data.province, arrival, kConstructionFlags,
                      religion != nullptr ? religion->missionarySprite : 1, false, site.x, site.y, data.settlement);
    if (IsAuthority()) {
        ExecuteEventNow(new CKVGenericEvent(_CKVEVT_USE_MISSIONARY_, GetID()));
        const float cost = GetMissionaryCost(data.province);
        ExecuteEventNow(new CKVMoneyEvent(_CKVEVT_LOSEMONEY_, GetID(), cost, kExpenseMissionaries));
        SendEventAt(new CKVColonisationEvent(_CKVEVT_MISSIONARY_ARRIVED_, GetID(), data.province, data.settlement),
                    arrival);
    }
    SendRefreshWindows();
    return kEventTaken;
}

GameDate CKVCountry::GetMissionaryArrival(std::int32_t province) {
    GameDate arrival = GetCurrentDate();
    AddDateSpan(GetColonistTravelTime(province), arrival);
    AddMonthsToDate(arrival, 12 * static_cast<std::int64_t>(10 - GetMonarchADM()) + 24);
    return arrival;
}

// The authority rolls the conversion at the arrival and executes the
// outcome, which every machine applies alike.
int CKVCountry::OnMissionaryArrived(CKVEvent* event) {
    CKVColonisationEventData data;
    ReadEventAs(*event, data);
    CProvince* province = EnvoyProvince(*this, data, "Missionary arrival");
    if (province == nullptr) return kEventTaken;
    if (!ReligionsDiffer(province->GetReligion(), GetReligion(), GetReligionDB())) return kEventTaken;

    if (data.price == 0.0f) {
        if (!IsAuthority()) return kEventTaken;
        const std::int32_t chance = GetMissionaryChance(data.province);
        const bool converted =
            (chance > 0 && RandomBelow(100) < chance) || IsConsoleSwitchOn(kSwitchSureMissionaries);
        auto* outcome = new CKVColonisationEvent(_CKVEVT_MISSIONARY_ARRIVED_, GetID(), data.province, data.settlement);
        outcome->GetRecord().price = converted ? kMissionaryConverted : kMissionaryFailed;
        ExecuteEventNow(outcome);
        return kEventTaken;
    }
    if (data.price == kMissionaryConverted) {
        const ReligionRecord* present = GetReligionRecord(province->GetReligion());
        if (present != nullptr && present->annexable) province->SetCulture(GetPrimaryCulture());
        province->SetReligion(GetReligion());
        if (IsLocalPlayer())
            PostProvinceMessage(kMessageMissionarySuccess, GetIndex(), data.province, {province->GetName()});
    } else if (data.price == kMissionaryFailed) {
        if (IsLocalPlayer())
            PostProvinceMessage(kMessageMissionaryFailure, GetIndex(), data.province, {province->GetName()});
        if (IsAuthority()) RaiseRevoltArmy(*this, data.province, GetRebelsCountryIndex());
    } else {
        MOD_LOG("Missionary arrival of country %d refused: no outcome %g\n", GetIndex(),
                static_cast<double>(data.price));
    }
    return kEventTaken;
}
