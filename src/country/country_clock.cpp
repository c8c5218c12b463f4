// A country's clock: its monthly, yearly, per-frame and game-start passes.
// All four run on every machine in the same order; the steps that decide
// something new (revolt rolls, loans, missions, random events) run on the
// authority only, and only the local player's mission scoring draws this
// machine's own generator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/alliance_answers.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/economy_math.h"
#include "country/elimination.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/ledger.h"
#include "country/policy.h"
#include "country/revolts.h"
#include "country/special_country_world.h"
#include "country/victory_points.h"
#include "country/war_exits.h"
#include "frontend/config_record.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/game_event_server.h"
#include "game/mission.h"
#include "game/scenario_information.h"
#include "game/global.h"
#include "game/war.h"
#include "military/leader_server.h"
#include "military/unit.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/incognita.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/path.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/trading_post.h"

namespace {

bool IsHumanCountry(const CKVCountry& country) {
    const std::int32_t kind = GetControllerKind(country.GetIndex());
    return kind == kControllerLocalHuman || kind == kControllerRemoteHuman;
}

// Index 0 and the five reserved countries of the database.
bool IsRootOrReserved(std::int32_t index) {
    return index == 0 || index == GetHiddenCountryIndex() || index == GetMercenariesCountryIndex() ||
           index == GetNativesCountryIndex() || index == GetPiratesCountryIndex() ||
           index == GetRebelsCountryIndex();
}

// The country fights in a war of the global war list with fighting in the
// last 35 days (30-day months).
bool HasRecentFighting(const CKVCountry& country) {
    const std::int64_t today = GetCurrentDate().DayNumber();
    for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next) {
        if (node->deleted || node->item == nullptr) continue;
        const CKVWar* war = node->item;
        if (!war->IsAttacker(country.GetIndex()) && !war->IsDefender(country.GetIndex())) continue;
        if (today - war->enddate.DayNumber() < 35) return true;
    }
    return false;
}

// The centres of trade this country controls unbesieged: 3 × their levels.
float HarbourFeeBase(const CKVCountry& country) {
    const CKVCOTManager* centres = GetCOTManager();
    if (centres == nullptr) return 0.0f;
    float fees = 0.0f;
    for (std::int32_t slot = 0; slot < centres->GetCount(); ++slot) {
        const CKVCOT* centre = centres->GetAt(slot);
        if (centre == nullptr) continue;
        const CProvince* seat = GetProvince(centre->GetLocation());
        if (seat != nullptr && seat->GetCOT() == centre) fees += seat->GetHarbourIncome(&country);
    }
    return fees;
}

float ExportDutyBase(CKVCountry& country) {
    float duties = 0.0f;
    country.ownedprovinces.ForEach([&](std::int32_t id) {
        if (const CProvince* province = GetProvince(id)) duties += province->GetExportIncome();
    });
    return duties;
}

// Each month: the local player's mission choice.
void ChooseMission(CKVCountry& country) {
    if (country.activemissions == 0) {
        const CKVMission* best = nullptr;
        std::int32_t bestScore = -1;
        for (auto* node = country.missionlist->GetHead(); node != nullptr; node = node->next) {
            if (node->deleted) continue;
            CKVMission* mission = ResolveMission(node->item);
            if (mission == nullptr) continue;
            if (mission->GetState() != 0) {
                for (CKVID& slot : country.missions) {
                    if (slot == mission->GetID()) {
                        slot = kNullID;
                        --country.activemissions;
                    }
                }
                country.SendMissionTypeEvent(mission->kind);
                continue;
            }
            std::int32_t score = LocalRandomBelow(5);
            const CKVTechnologyBase& tech = country.GetTechnology();
            switch (mission->kind) {
                case 0: score += LocalRandomBelow(5); break;
                case 1: score += LocalRandomBelow(2); break;
                case 4:
                    if (!tech.AllowsShipyards() || country.coastalshare < 0.15f) score = -10;
                    break;
                case 5: score -= LocalRandomBelow(2); break;
                case 6: {
                    const CProvince* target = GetProvince(mission->GetTarget());
                    const bool sea = target != nullptr && target->IsSea();
                    const std::int32_t leaders = sea ? country.explorers : country.conquistadors;
                    bool early = false;
                    if (!IsFantasyGame()) {
                        early = sea ? tech.naval.GetLevel() < GetFeatureThreshold(kFeatureAdmiralsExploration)
                                    : tech.land.GetLevel() < GetFeatureThreshold(kFeatureGeneralsExploration);
                    }
                    if (leaders == 0 || early) score = -10;
                    break;
                }
                case 7:
                case 8: {
                    const float colonists = country.GetYearlyColonists();
                    if (colonists < 0.5f) score = -10;
                    else if (colonists > 1.0f) score += LocalRandomBelow(economy::Whole(colonists) + 1);
                    break;
                }
                default: break;
            }
            if (score > bestScore) {
                bestScore = score;
                best = mission;
            }
        }
        if (best != nullptr) {
            PostNewMissionMessage(country.GetIndex(), best->GetTitle());
            SendMissionActivated(best->GetID(), country);
        }
    }
    for (auto* node = country.missionlist->GetHead(); node != nullptr; node = node->next) {
        if (node->deleted) continue;
        const CKVMission* mission = ResolveMission(node->item);
        if (mission != nullptr && mission->GetState() != 0) country.SendMissionTypeEvent(mission->kind);
    }
}

void RequestMissingMissions(CKVCountry& country) {
    for (std::int32_t kind = 0; kind <= 10; ++kind)
        if (!country.HasMission(kind)) country.SendMissionTypeEvent(kind);
}

// Each tick: the ports a fleet of the country may call home, in
// province-id order: those of its own provinces and of its vassals' and
// co-belligerents' (the countries' own lists, not the whole map).
std::vector<std::int32_t> HomePorts(const CKVCountry& country) {
    std::vector<std::int32_t> ports;
    const auto add = [&](const CKVCountry& holder) {
        for (auto* node = holder.ownedprovinces.GetHead(); node != nullptr; node = node->next) {
            if (node->deleted) continue;
            const CProvince* port = GetProvince(node->item);
            if (port != nullptr && port->HasPort() && port->GetOwner() == &holder) ports.push_back(node->item);
        }
    };
    add(country);
    if (const CKVDiplomacy* diplomacy = country.GetDiplomacy()) {
        for (std::int32_t other = 0; other < kRelationRecordCount; ++other) {
            const CKVDipRelation& relation = diplomacy->relationrecords[other];
            if (relation.vassal == 0 && relation.cobelligerent == 0) continue;
            const CKVCountry* holder = GetCountryByIndex(other);
            if (holder != nullptr && holder != &country && holder->GetIndex() == other) add(*holder);
        }
    }
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

// The nearest of the ports that a naval route reaches. Whether a route
// exists is the same question for every port, so one sweep of the sea
// from the fleet answers it for all of them.
std::int32_t FindHomePort(const std::vector<std::int32_t>& ports, CKVUnit& fleet) {
    CProvince* here = GetProvince(fleet.location);
    if (here == nullptr) return 0;
    std::int32_t best = 0;
    std::int64_t bestDistance = INT64_MAX;
    const CKVSweptNavalPath path;
    std::vector<std::uint8_t> reached;
    for (const std::int32_t id : ports) {
        CProvince* port = GetProvince(id);
        if (port == nullptr) continue;
        const auto distance = static_cast<std::int64_t>(GetProvinceDistance(*here, *port));
        if (distance >= bestDistance) continue;
        if (reached.empty()) path.MarkReachable(&fleet, *here, reached);
        if (!path.CanReach(&fleet, *here, *port, reached)) continue;
        bestDistance = distance;
        best = id;
    }
    return best;
}

void SendIdleFleetsHome(CKVCountry& country) {
    // Only the authority moves a fleet and only the local player hears of
    // it: another machine's sweep of the sea would be thrown away (a
    // client runs it for every country every frame).
    if (!IsAuthority() && !country.IsLocalPlayer()) return;
    std::vector<CKVUnit*> fleets;
    country.units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || unit->removed != 0 || !unit->IsFleet()) return;
        if (unit->route.GetCount() != 0 || unit->IsInCombat()) return;
        if (unit->GetAttritionRate() <= 0.05f) return;
        if (static_cast<const CKVNavalUnit*>(unit)->GetMonthsAtSea() <= 12.0f) return;
        fleets.push_back(unit);
    });
    if (fleets.empty()) return;
    const std::vector<std::int32_t> ports = HomePorts(country);
    if (ports.empty()) return;
    for (CKVUnit* fleet : fleets) {
        const std::int32_t port = FindHomePort(ports, *fleet);
        if (port == 0) continue;
        if (country.IsLocalPlayer()) {
            const CProvince* portProvince = GetProvince(port);
            PostGameMessageTwoArgs(154, country.GetIndex(), fleet->GetName(),
                                   portProvince != nullptr ? portProvince->GetName() : "", "", fleet->location);
        }
        if (IsAuthority())
            ExecuteEventNow(new CKVUnitMoveAddDestEvent(fleet->GetID(), static_cast<std::uint16_t>(port), 1));
    }
}

// The authority's decisions about one country that must not change the
// state in the middle of a pass every machine runs. Taken inside the
// month's delivery, a revolt or a new country would be seen by the rest of
// the authority's month while a client, which gets them after the month,
// runs its whole month without them; taken in the frame's tick, which
// comes after the frame's events have gone out, a loan would reach a client
// a frame after the authority had it. So the month's unrest waits until the
// month has been delivered (the next undated event), and the treasury's
// steps come with the next frame's input, as a player's request does.
class CCountryAuthorityStep final : public CKVEvent {
public:
    enum class Kind : std::uint8_t { kUnrest, kLoan, kBankruptcy };
    CCountryAuthorityStep(std::int32_t country, Kind kind) : CKVEvent(&head_), country_(country), kind_(kind) {
        head_.target = CKVID{kIdTypeCountry, country};
    }
    int Dispatch() override {
        CKVCountry* country = GetCountryByIndex(country_);
        if (country == nullptr) return 0;
        // As in the country's own delivery: one eliminated meanwhile is
        // deleted afterwards, and the fights are checked before.
        const CountryDeliveryScope delivery;
        const WarCombatCheckScope combatChecks;
        switch (kind_) {
            case Kind::kUnrest:
                CheckRevolts(*country, 0);
                CheckRebelIndependence(*country, false);
                if (GetCountryByIndex(country_) == country &&
                    country->CountProvincesHeldByRebels() > country->CountControlledCities())
                    BreakUpCountry(*country);
                break;
            case Kind::kLoan:
                if (country->treasury < 0.0f) country->SendReqGetLoan();
                break;
            case Kind::kBankruptcy:
                CheckRevolts(*country, 10);
                if (country->IsAIControlled())
                    ExecuteEventNow(new CKVMoneyEvent(_CKVEVT_GAINMONEY_, country->GetID(), 1000.0f, kIncomeGift));
                break;
        }
        return 0;
    }

private:
    CKVEventData head_;
    std::int32_t country_;
    Kind kind_;
};

void PostAuthorityStep(std::int32_t country, CCountryAuthorityStep::Kind kind) {
    auto* step = new CCountryAuthorityStep(country, kind);
    if (kind == CCountryAuthorityStep::Kind::kUnrest)
        PushUndatedEvent(step);
    else
        GetScheduler().PostInputEvent(step);
}

void GoBankrupt(CKVCountry& country) {
    if (country.IsLocalPlayer()) {
        PostGameMessageOneArg(10, country.GetIndex(), country.GetName(), "");
    } else if (const CKVPlayer* player = GetLocalPlayer(); player != nullptr) {
        const CProvince* capital = GetProvince(country.capital);
        if (capital != nullptr && capital->IsKnownTo(player->GetIndex()))
            PostGameMessageOneArg(37, country.GetIndex(), country.GetName(), "");
    }
    country.lastbankruptcy = GetCurrentDate();
    country.LoseStability(3);
    CKVTechnologyBase& tech = country.GetTechnology();
    for (CKVTechnology* branch : {&tech.land, &tech.naval, &tech.trade, &tech.infra}) branch->AddInvestment(-1000.0f);
    tech.stability.AddInvestment(-static_cast<float>(economy::Whole(tech.stability.GetInvestment())));
    country.inflation += 0.05f + 0.01f * static_cast<float>(country.loans.GetCount());
    std::vector<CKVLoan*> bankLoans;
    country.loans.ForEach([&](CKVObj* item) {
        auto* loan = dynamic_cast<CKVLoan*>(item);
        if (loan != nullptr && loan->IsFromBank()) bankLoans.push_back(loan);
    });
    for (CKVLoan* loan : bankLoans) {
        country.loans.Remove(loan);
        delete loan;
    }
    country.extendedloans = 0;
    country.treasury = 0.0f;
    if (IsAuthority()) PostAuthorityStep(country.GetIndex(), CCountryAuthorityStep::Kind::kBankruptcy);
}

// Game start: the technology group's highest levels reach this country's.
void RaiseTechGroupLevels(const CKVCountry& country) {
    const CKVTechnologyBase& tech = country.GetTechnology();
    TechGroupRecord* group = GetTechGroup(tech.GetTechGroup());
    if (group == nullptr) return;
    for (const CKVTechnology* branch : {&tech.land, &tech.naval, &tech.infra, &tech.trade}) {
        std::int32_t& best = group->HighestLevel(branch->GetBranch());
        best = std::max(best, branch->GetLevel());
    }
}

}  // namespace

int CKVCountry::OnTimerMonth(CKVEvent* event) {
    const std::int32_t difficulty = GetGameDifficulty();
    const bool human = IsHumanCountry(*this);
    // Infamy decays.
    badboy = std::max(0.0f, badboy - GetMonthlyBadboyDecay());
    // The war exhaustion cap: policy sliders, lowered for the computer player by difficulty.
    const float centralization = static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kCentralization));
    const float innovative = static_cast<float>(GetPolicySlider(CKVDomesticPolicy::kInnovative));
    float maxWE = ((centralization - 5.0f) * 2.0f / 5.0f + 10.0f) + (innovative - 5.0f) * 2.0f / 5.0f;
    float f = 1.0f;
    if (!human) {
        if (difficulty == 1 || difficulty == 2) {
            maxWE /= 2.0f;
        } else if (difficulty == 3) {
            maxWE /= 2.0f;
            f = 2.0f;
        } else if (difficulty >= 4) {
            maxWE /= 3.0f;
            f = 3.0f;
        }
    }
    // War exhaustion falls in peace, grows with recent fighting, else eases.
    float d = 0.0f;
    if (diplomacy->atwarwithanyone == 0)
        d = -0.25f * f;
    else if (HasRecentFighting(*this))
        d = (IsDefenderOfFaith() ? 1.0f / 45.0f : 1.0f / 36.0f) / f;
    else
        d = -f / 80.0f;
    warexhaustion = std::max(0.0f, std::min(warexhaustion + d, maxWE));
    // Ports, manpower, ratings and counters; this month's province income.
    UpdateBlockadedPortShare();
    UpdateManpowerPool(false);
    UpdateRatings();
    UpdateCounters();
    float p = GetMonthlyProvinceIncome();
    // The local player chooses a mission.
    if (IsLocalPlayer() && GetMissionsSetting() != 0 && !IsTutorialGame()) ChooseMission(*this);
    // A vassal's income goes to its overlord as its share.
    if (diplomacy->isvassal != 0) {
        if (CKVCountry* overlord = diplomacy->GetOverlord()) {
            const float share = p * static_cast<float>(economy::WholeDefine(DEF_COUNTRY_VASSAL_INCOME)) / 100.0f;
            overlord->BookIncome(kIncomeVassal, share);
            p = share;
        }
    }
    // A tax rise wears off; the province income is booked as tax.
    if (tax > 0) --tax;
    BookIncome(kIncomeTax, p);
    // The computer player's bonus in war at higher difficulty: money and manpower.
    if (!human && diplomacy->atwarwithanyone != 0 && difficulty >= 2) {
        const ReligionRecord* faith = GetReligionRecord(GetReligion());
        const float base = faith != nullptr && faith->predominance ? 15.0f : 10.0f;
        const float bonus =
            (static_cast<float>(provinceincome) / 10.0f + base) * static_cast<float>(difficulty - 1) / 12.0f + 5.0f;
        BookIncome(kIncomeTax, bonus);
        if (difficulty >= 3) AddManpower(static_cast<float>(difficulty - 2));
    }
    // A twelfth of the year's export duties and harbour fees.
    BookIncome(kIncomeExportDuties, ExportDutyBase(*this) / 12.0f);
    BookIncome(kIncomeHarborFees, HarbourFeeBase(*this) / 12.0f);
    // Loans hear of the month.
    loans.OfferEvent(event);
    // Explorers counted, upkeep paid, the month's ledger closed.
    CountExplorerLeaders();
    PayMonthlyUpkeep();
    ledger->CloseMonth();
    // Income never negative; it becomes the estimate.
    income = std::max(0.0f, income);
    estimation = income;
    // The month's investments.
    InvestMonthlyIncome();
    // Inflation moves; the computer player's is held near a cap that grows with the years.
    const float reduction = GetYearlyInflationReduction();
    float change = treasurypercentage * 0.01f / 12.0f - reduction / 1200.0f;
    if (GetControllerKind(GetIndex()) == kControllerComputer) {
        const float elapsed = static_cast<float>(std::max(0, GetCurrentYear() - GetScenarioStartYear()));
        float c0 = elapsed / 400.0f;
        if (const float goods = GetInflationGoodsRate(); goods > 0.0f) c0 *= goods + 1.05f;
        float cap = std::min(1.0f, c0);
        if (difficulty >= 4) cap /= 3.0f;
        else if (difficulty == 3) cap /= 2.0f;
        if (inflation > cap) change = -(reduction / 1200.0f + 0.0001f);
        if (inflation > 1.5f * cap) change = -(reduction / 600.0f + 0.0005f);
        if (inflation > 2.0f * cap) change = -(reduction / 100.0f + 0.001f);
    }
    inflation += change;
    // Cities, and a twelfth of the year's diplomats, colonists, merchants and missionaries.
    UpdateCitiesMonthly();
    AddDiplomats(GetYearlyDiplomats() / 12.0f);
    AddColonists(GetYearlyColonists() / 12.0f);
    AddMerchants(GetYearlyMerchants() / 12.0f);
    AddMissionaries(GetYearlyMissionaries() / 12.0f);
    // Monthly victory points; the country's parts hear of the month.
    basevp.AwardMonthly();
    OfferEventToParts(event);
    // The authority rolls unrest.
    if (IsAuthority()) PostAuthorityStep(GetIndex(), CCountryAuthorityStep::Kind::kUnrest);
    // The authority asks missions for a major player country.
    if (IsAuthority() && major != 0 && !IsAIControlled()) RequestMissingMissions(*this);
    // A military alliance at war is kept from expiring.
    if (diplomacy->atwarwithanyone != 0 && diplomacy->inmilitaryalliance != 0) {
        if (CKVAlliance* alliance = ResolveAlliance(diplomacy->FindMilitaryAlliance())) {
            GameDate expiry = GetCurrentDate();
            AddMonthsToDate(expiry, economy::WholeDefine(DEF_COUNTRY_ALLIANCE_MONTHS));
            alliance->expirydate = expiry;
        }
    }
    return kEventNotTaken;
}

int CKVCountry::OnTimerYear(CKVEvent* event) {
    // The whole map is redrawn.
    CGameMapBase::SetFullRedraw(true);
    // Inflation from goods; the yearly chance of a change of religion.
    inflation += GetInflationGoodsRate();
    // A skill set by an event may be any number: the chance is reckoned
    // wide.
    if (const std::int64_t a = std::int64_t{GetMonarchADM()} * 4 + 4; a > 0) {
        // The roll decides shared state: the authority makes it.
        if (IsAuthority() && static_cast<std::int64_t>(NextRandom() % 100) < a) ConsiderReligionChange();
    }
    inflation = std::max(0.0f, inflation);
    // Yearly taxes and capital distances; the parts hear of the year.
    CollectYearlyTaxes();
    UpdateCapitalDistances();
    OfferEventToParts(event);
    return kEventNotTaken;
}

int CKVCountry::OnTimerTickLoop(CKVEvent* /*event*/) {
    const GameDate today = GetCurrentDate();
    // A capital no longer ours moves to our first city.
    const CProvince* capitalProvince = GetProvince(capital);
    if ((capitalProvince == nullptr || capitalProvince->GetOwner() != this) && cities.GetCount() > 0) {
        CKVCity* first = nullptr;
        cities.ForEach([&](CKVObj* item) {
            if (first == nullptr) first = AsCity(item);
        });
        if (first != nullptr) capital = first->GetLocation();
    }
    // The dates of the last peace and the last war.
    if (diplomacy->atwarwithanyone == 0)
        lastpeace = today;
    else
        lastwar = today;
    // Events set the values: the sum is held within ±10000, far beyond
    // any risk a roll tells apart, so the province sums it joins stay whole.
    std::int64_t modifiers = 0;
    for (auto* node = revoltrisk.GetHead(); node != nullptr;) {
        auto* next = node->next;
        RevoltRiskModifier* modifier = node->item;
        if (!node->deleted && modifier != nullptr) {
            if (IsDateBefore(modifier->expiry, today)) {
                revoltrisk.RemoveNode(node);
                delete modifier;
            } else {
                modifiers += modifier->amount;
            }
        }
        node = next;
    }
    revoltriskmodifier = static_cast<std::int32_t>(std::clamp<std::int64_t>(modifiers, -10000, 10000));
    // The authority posts each mission's result.
    if (IsAuthority()) {
        for (const CKVID& slot : missions) {
            if (slot == kNullID) continue;
            if (CKVMission* mission = ResolveMission(slot)) mission->PostResult();
        }
    }
    // A country without provinces is eliminated.
    if (ownedprovinces.GetCount() == 0 && !IsRootOrReserved(GetIndex())) {
        EliminateCountry(this, GetIndex(), 0, 1, 0, 1);
        return kEventNotTaken;
    }
    // A player's idle fleets go home.
    if (!IsAIControlled()) SendIdleFleetsHome(*this);
    // A debt: a loan where one can be had, else bankruptcy.
    if (treasury < 0.0f && !IsRootOrReserved(GetIndex())) {
        ConsiderReligionChange();
        if (CanAffordLoan()) {
            if (IsAuthority()) PostAuthorityStep(GetIndex(), CCountryAuthorityStep::Kind::kLoan);
            return kEventNotTaken;
        }
        GoBankrupt(*this);
    }
    return kEventNotTaken;
}

int CKVCountry::OnGameStarted(CKVEvent* event) {
    // A monarch and a capital.
    if (monarch == nullptr) CreateRandomMonarch(*this);
    ChooseCapital();
    // The local player's fog of war and map.
    if (IsLocalPlayer()) {
        if (GetFogOfWarSetting() == 0) SetNoFogOfWar(true);
        RequestMapRefresh();
    }
    // Ports, capital distances and counters.
    UpdateBlockadedPortShare();
    UpdateCapitalDistances();
    UpdateCounters();
    // The network object's boot-up byte is the session's own.
    // Units: pictures, morale, and a fleet's day at sea.
    units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr || unit->removed != 0) return;
        unit->RefreshPicture();
        if (unit->morale < 0.001f) unit->morale = unit->IsFleet() ? GetNavalMorale() : GetLandMorale();
        if (unit->IsFleet()) {
            auto* fleet = static_cast<CKVNavalUnit*>(unit);
            if (!fleet->putToSeaDate.IsDated()) fleet->putToSeaDate = GetCurrentDate();
        }
    });
    units.UpdateTrespassFlags();
    // Technology groups raised to their levels.
    if (!IsRootOrReserved(GetIndex())) RaiseTechGroupLevels(*this);
    // The income estimate, unless the game was loaded.
    const CKVScenarioInformation* header = GetScenarioInformation();
    if (header == nullptr || header->saved == 0) estimation = EstimateMonthlyIncome();
    // The parts hear of the start; supply, ratings and explorers; the country starts.
    OfferEventToParts(event);
    UpdateCountrySupply(this);
    UpdateRatings();
    CountExplorerLeaders();
    Start();
    // The authority picks the country's first random event.
    // ---- historical events: the country's first random event ----
    if (IsAuthority()) PickRandomEvent(GetIndex(), GetGameEventServer());
    // ---- end of the historical events block ----
    // Missions requested and described, their deadlines at most 20 years away.
    if (!IsTutorialGame()) {
        if (IsAuthority() && major != 0 && GetMissionsSetting() != 0) RequestMissingMissions(*this);
        const std::int32_t latest = GetCurrentYear() + 20;
        for (const CKVID& slot : missions) {
            CKVMission* mission = slot == kNullID ? nullptr : ResolveMission(slot);
            if (mission == nullptr) continue;
            mission->Describe();
            if (mission->deadline.year > latest) mission->deadline.year = static_cast<std::int16_t>(latest);
        }
    }
    // The manpower pool.
    UpdateManpowerPool(false);
    // Calls to arms a loaded game holds wait for answers that were not
    // saved: the country is asked again.
    AskWaitingCallsAgain(*this);
    return kEventNotTaken;
}

float CKVCountry::EstimateMonthlyIncome() {
    float estimate = GetMonthlyProvinceIncome();
    cities.ForEach([&](CKVObj* item) {
        const CKVCity* city = AsCity(item);
        if (city == nullptr) return;
        const CProvince* province = GetProvince(city->GetLocation());
        if (province == nullptr) return;
        estimate += province->GetManufactoryIncome() / 12.0f;
        if (province->GetController() == this) estimate += province->GetMonthlyProduction();
    });
    const float vassalShare = static_cast<float>(economy::WholeDefine(DEF_COUNTRY_VASSAL_INCOME)) / 100.0f;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        const CKVCountry* other = GetCountryByIndex(index);
        if (other == nullptr || other == this) continue;
        if (diplomacy->relationrecords[index].vassal == 0) continue;
        estimate += other->GetMonthlyProvinceIncome() * vassalShare;
    }
    estimate += ExportDutyBase(*this) / 12.0f + HarbourFeeBase(*this) / 12.0f;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        if (province == nullptr || province->GetCOT() == nullptr || province->GetOwner() == nullptr) continue;
        const CKVCOTMerchant* entry = province->GetCOT()->FindMerchant(GetIndex());
        if (entry == nullptr) continue;
        const CKVCountry* owner = province->GetOwner();
        const CKVCountry* controller = province->GetController();
        auto refuses = [this](const CKVCountry* other) {
            return other != nullptr && other != this && (other->traderestrictions != 0 || other->RefusesTradeWith(GetIndex()));
        };
        if (refuses(owner) && refuses(controller)) continue;
        estimate += province->GetOwnerTradeIncome(*entry);
    }
    return estimate;
}
