/*
 * Turns unrest into rebel armies, civil wars, new countries and provinces that change hands.
 * CheckRevolts rolls for armies and for a civil war. CheckRebelIndependence and BreakUpCountry
 * share CheckIndependence, which looks at the rebel-held provinces a country owns and either
 * raises a revolt country there or tries a defection. The functions decide here and apply the
 * result through events; some run at once because later steps depend on them, others are queued.
 * The public functions that roll dice or raise armies stop early unless this machine is the rule
 * authority, and the order of random draws is part of the result.
 */
#include "country/revolts.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/random.h"
#include "country/country.h"
#include "country/country_creation.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/economy_math.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/policy.h"
#include "country/rulers.h"
#include "country/special_country_world.h"
#include "country/unit_senders.h"
#include "game/country_creation_table.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "military/server.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/religion.h"
#include "world/religious_relations.h"
#include "ui/console_switches.h"

namespace {

// Drops the fraction of a define toward zero, so 4.9 counts as 4.
std::int32_t DefineInt(int entry) { return static_cast<std::int32_t>(std::trunc(GetDefine(entry))); }

CKVID RevoltsCountryID(std::int32_t index) { return CKVID{kIdTypeCountry, index}; }

// Copies the list, so a caller can walk the ids while the events it runs change the country's own
// province lists.
std::vector<std::int32_t> Ids(const CList<std::int32_t>& list) {
    std::vector<std::int32_t> ids;
    for (auto it = list.Begin(); it.IsValid(); it.Advance()) ids.push_back(it.Get());
    return ids;
}

// The units standing in a province that belong to the country.
std::vector<CKVUnit*> UnitsOf(const CProvince& province, const CKVCountry* owner) {
    // The result is a separate list of pointers, so the units found stay listed even when an event
    // then moves them to another owner. It is empty when the province has no unit list or no owner
    // is given, for instance when there is no rebels country.
    std::vector<CKVUnit*> units;
    if (province.units == nullptr || owner == nullptr) return units;
    // A siege's garrison stands in the province too, but it is its fight's
    // and goes with it: it changes no side.
    for (auto it = province.units->Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr && it.Get()->owner == owner && it.Get()->removed == 0 && !IsSiegeGarrison(*it.Get()))
            units.push_back(it.Get());
    return units;
}

std::int32_t StabilityLevel(const CKVCountry& country) {
    return static_cast<std::int32_t>(std::trunc(country.GetStability()));
}

// An army loses three quarters of its infantry (its whole men rounded up),
// as losses of a disbanding.
void CutRebelArmy(CKVUnit& unit) {
    // Ships keep their crews. For 1000.2 infantry the count is rounded up to 1001 and losses of
    // 750.75 are posted.
    if (unit.IsNavalUnit()) return;
    const float infantry = std::ceil(unit.counts[2]);
    PostUnitLosses(unit, std::trunc(infantry) * 0.75f, 2);
}

// With now set, the event is executed inside this call, and the caller's next lines can rely on
// the new owner. Otherwise it goes to the queue and the caller must not count on the change yet.
// ChangeControl works the same way.
void SwitchAllegiance(CKVUnit& unit, std::int32_t newOwner, bool now) {
    auto* event = new CKVUnitEvent(_CKVEVT_SWITCH_ALLEGIANCE_, RevoltsCountryID(newOwner), unit.GetID());
    if (now)
        ExecuteEventNow(event);
    else
        QueueEvent(event);
}

void ChangeControl(std::int32_t province, std::int32_t newController, bool now) {
    auto* event = new CKVProvEvent(_CKVEVT_PROVCHANGECONTROL_, RevoltsCountryID(newController), province);
    if (now)
        ExecuteEventNow(event);
    else
        QueueEvent(event);
}

// The expiry is counted from today. It is executed at once, so the holder has it before any war
// request that follows.
void GiveCasusBelli(const CKVCountry& holder, std::int32_t against, std::int32_t months) {
    GameDate expiry = GetCurrentDate();
    AddMonthsToDate(expiry, months);
    ExecuteEventNow(new CKVCasusBelliEvent(holder.GetID(), expiry, RevoltsCountryID(against)));
}

}  // namespace

// For level -3, 20 provinces and a centralization of 5, the base is 20 / 8 + 3 = 5, and 5 + 3 - 5
// gives 3. Levels outside 0 to -4 start from 1. The division is whole, so small changes in the
// number of provinces may not show.
std::int32_t GetCivilWarChance(const CKVCountry& country) {
    const std::int32_t s = StabilityLevel(country);
    const std::int32_t n = country.ownedprovinces.GetCount();
    std::int32_t e = 1;
    switch (s) {
        case 0: e = n / 10 + 2; break;
        case -1: e = n / 9 + 2; break;
        case -2: e = n / 9 + 3; break;
        case -3: e = n / 8 + 3; break;
        case -4: e = n / 7 + 4; break;
        default: e = 1; break;
    }
    e += 3 - country.GetPolicySlider(CKVDomesticPolicy::kCentralization);
    // The floor comes before the badboy part, so high centralization cannot eat into what badboy
    // adds.
    e = std::max(e, 1);
    // Badboy up to the limit adds nothing. With difficulty 3, 2.5 over the limit and e at 3, a
    // country not run by the computer gets 3 x 2.5 x 2 + 3 = 18, while a computer country uses 5 -
    // 3 = 2 and gets 13.
    const float over = country.badboy - static_cast<float>(country.GetBadboyLimit());
    if (over > 0.0f) {
        const std::int32_t difficulty = GetGameDifficulty();
        const bool computer = GetControllerKind(country.GetIndex()) == kControllerComputer;
        const std::int32_t k = computer ? 5 - difficulty : difficulty;
        // Saturates: a badboy far beyond the limit must not overflow the chance.
        const float chance = std::trunc(static_cast<float>(k) * over * 2.0f + static_cast<float>(e));
        e = chance >= 2.0e9f ? 2000000000 : chance <= -2.0e9f ? -2000000000 : static_cast<std::int32_t>(chance);
    }
    return e;
}

namespace {

void BreakOutCivilWar(CKVCountry& country, CKVCountry& rebels) {
    // The armies are gathered before the first switch, because a switch is executed at once and
    // may change the unit list being walked.
    std::vector<CKVUnit*> armies;
    for (auto it = country.units.Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr && it.Get()->IsLand()) armies.push_back(it.Get());
    for (CKVUnit* army : armies) {
        // An army without a leader, or whose leader has rank 0, stays loyal and uses no random
        // draw. The others go over in half of the cases.
        const CKVLeader* leader = army->GetLeader();
        if (leader == nullptr || leader->rank == 0) continue;
        if (RandomBelow(100) < 50) SwitchAllegiance(*army, rebels.GetIndex(), true);
    }
    // Provinces already occupied by someone else are left out; a quarter of the rest falls to the
    // rebels on average.
    for (std::int32_t id : Ids(country.ownedprovinces)) {
        const CProvince* province = GetProvince(id);
        if (province == nullptr || province->GetController() != &country) continue;
        if (RandomBelow(100) < 25) ChangeControl(id, rebels.GetIndex(), true);
    }
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_CIVIL_WAR_MESSAGE_, country.GetID()));
}

}  // namespace

// The slider moves the define by up to six months between 0 and 10: 5 leaves it alone, 10 adds 6
// and 0 takes 6 off. With a define of 24, a slider of 3 gives 21.6, cut to 21.
std::int32_t GetRevolterMonths(const CKVCountry& country) {
    const float c = static_cast<float>(country.GetPolicySlider(CKVDomesticPolicy::kCentralization));
    return static_cast<std::int32_t>(
        std::trunc(static_cast<float>(DefineInt(DEF_COUNTRY_MINREVOLTER_MONTHS)) + (c - 5.0f) * 6.0f / 5.0f));
}

namespace {

// The revolt country X rises from the province; see CheckRebelIndependence.
void RiseRevoltCountry(CKVCountry& country, std::int32_t province, std::int32_t x, bool breakUp) {
    // The record is used without a null check, because CheckIndependence has already found it for
    // this x.
    const CKVCountryCreationInfo& record = *GetCountryCreationInfo(x);
    // Collects the rebel-held provinces from both lists of the record, in list order. The search
    // in taken keeps a province named in both lists from being entered twice. Who owns a province
    // is not asked.
    std::vector<std::int32_t> taken;
    for (const CList<std::int32_t>* list : {&record.minimum, &record.extra})
        for (std::int32_t id : Ids(*list)) {
            const CProvince* p = GetProvince(id);
            if (p != nullptr && IsHeldByRebels(*p) && std::find(taken.begin(), taken.end(), id) == taken.end())
                taken.push_back(id);
        }
    const CProvince* source = GetProvince(province);
    auto* create = new CKVCreateCountryEvent(country.GetID());
    create->GetRecord().newCountry = x;
    create->GetRecord().fromCountry = source->GetOwner() != nullptr ? source->GetOwner()->GetIndex() : 0;
    create->GetRecord().entries = taken;
    // The creation has to run before the loop below, which names x as the new controller and as
    // the owner of the units.
    ExecuteEventNow(create);

    CKVCountry* rebels = GetRebelsCountry();
    for (std::int32_t id : taken) {
        const CProvince* p = GetProvince(id);
        // Control is read again because the creation event has run since the list was made; a
        // province no longer held by rebels is passed over.
        if (p == nullptr || !IsHeldByRebels(*p)) continue;
        ChangeControl(id, x, true);
        // The losses for the whole group are posted before the first unit changes sides.
        const std::vector<CKVUnit*> units = UnitsOf(*p, rebels);
        for (CKVUnit* unit : units) CutRebelArmy(*unit);
        for (CKVUnit* unit : units) SwitchAllegiance(*unit, x, true);
    }
    // In a break-up the new country gets its provinces and the reduced rebel units, but no
    // diplomat, war, stability steps or extra army.
    if (breakUp) return;
    ExecuteGenericEventTimes(1, RevoltsCountryID(x), _CKVEVT_GET_DIPLOMAT_);
    // The country that lost the provinces holds the casus belli, and the risen country is its
    // target.
    GiveCasusBelli(country, x, DefineInt(DEF_COUNTRY_CB_REVOLTER_MONTHS));
    SendReqSetupWar(x, country.GetIndex());
    // Fetched only after the creation, since CheckIndependence picks an x that is not in play. The
    // number of steps is the gap between the highest stability level and the present one.
    CKVCountry* risen = GetCountryByIndex(x);
    // The risen country starts steady after its war is declared, on every
    // machine: the steps up travel as events.
    if (risen != nullptr)
        ExecuteGenericEventTimes(CKVStability::kHighest - risen->GetTechnology().stability.GetLevel(), RevoltsCountryID(x),
                                 _CKVEVT_INCREASE_STABILITY_);
    // A risen country without a capital falls back on the one in its record. The army belongs to
    // x, so RaiseRevoltArmy applies neither the rebel strength factor nor the roll for seizing the
    // province.
    const std::int32_t capital = risen != nullptr && risen->capital != 0 ? risen->capital : record.capital;
    RaiseRevoltArmy(country, capital, x);
}

// Stops at the first country that rises, so a call yields at most one. The optional set holds
// those already tried and shuts them out of later calls.
bool CheckIndependence(CKVCountry& country, bool breakUp, std::set<std::int32_t>* risen) {
    const GameDate today = GetCurrentDate();
    for (std::int32_t id : Ids(country.ownedprovinces)) {
        const CProvince* province = GetProvince(id);
        // Owner and control are tested afresh for each id, since the ids are a copy and a
        // defection earlier in the loop runs its events at once.
        if (province == nullptr || province->GetOwner() != &country || !IsHeldByRebels(*province)) continue;
        std::int32_t rising = 0;
        for (std::int32_t x : Ids(GetRevoltCountries(id))) {
            if (x == 0 || GetCountryByIndex(x) != nullptr) continue;
            if (risen != nullptr && risen->count(x) != 0) continue;
            const CKVCountryCreationInfo* record = GetCountryCreationInfo(x);
            if (record == nullptr || !record->CanRiseFromRebels(country)) continue;
            if (breakUp) {
                rising = x;
                break;
            }
            // The waiting time runs from the date in control, and the resulting day must have
            // passed: the day itself is too early. The date test comes first, so a country still
            // waiting uses no draw. With two ready candidates the first rises in 50% of cases, the
            // second in 25%, and neither in 25%.
            GameDate ready = province->control;
            AddMonthsToDate(ready, GetRevolterMonths(country));
            if (IsDateBefore(ready, today) && RandomBelow(100) < 50) {
                rising = x;
                break;
            }
        }
        // This is reached in a break-up too, so further passes of BreakUpCountry try the defection
        // of the remaining rebel-held provinces again.
        if (rising == 0) {
            CheckProvinceDefection(country, id);
            continue;
        }
        if (risen != nullptr) risen->insert(rising);
        RiseRevoltCountry(country, id, rising, breakUp);
        return true;
    }
    return false;
}

// The months from the date to today, days left out.
std::int32_t RevoltsMonthsSince(const GameDate& date) {
    // DateDifference leaves the span in its second argument: 1 year, 3 months and 20 days give 12
    // + 3 = 15.
    GameDate span = GetCurrentDate();
    DateDifference(date, span);
    return 12 * span.year + span.month;
}

}  // namespace

void CheckRevolts(CKVCountry& country, std::int32_t bonus) {
    const std::int32_t index = country.GetIndex();
    if (!IsRuleAuthority() || IsTutorialGame() || index == 0 || !IsOrdinaryCountryIndex(index)) return;
    CKVCountry* rebels = GetRebelsCountry();
    const std::int32_t rebelsIndex = GetRebelsCountryIndex();

    // The revolt roll.
    if (country.controlledprovinces.GetCount() > 1) {
        // The provinces are those under control, so occupied foreign ones roll as well, and the
        // army's size then follows this country's stability and policies. A risk of 12 with no
        // bonus succeeds in 12 of 1200 rolls, or 1%. A total of 0 or less uses no draw.
        for (std::int32_t id : Ids(country.controlledprovinces)) {
            const CProvince* province = GetProvince(id);
            if (province == nullptr) continue;
            const std::int32_t risk = ProvinceRevoltRisk(*province) + bonus;
            if (risk > 0 && RandomBelow(1200) < risk) RaiseRevoltArmy(country, id, rebelsIndex);
        }
    }

    // Civil war.
    if (!AreCivilWarsOn() || rebels == nullptr) return;
    // A civil war needs at least five controlled provinces, peace and a stability below 1. A
    // chance of 5 means 5 in 20,000, or 0.025% per call.
    if (country.controlledprovinces.GetCount() <= 4 || country.diplomacy->atwarwithanyone != 0) return;
    if (!(country.GetStability() < 1.0f)) return;
    const std::int32_t e = GetCivilWarChance(country);
    if (country.ownedprovinces.GetCount() < 2 || e <= 0) return;
    if (RandomBelow(20000) < e) BreakOutCivilWar(country, *rebels);
}

void RaiseRevoltArmy(CKVCountry& country, std::int32_t provinceId, std::int32_t armyOwner) {
    const std::int32_t rebelsIndex = GetRebelsCountryIndex();
    // Separates plain rebels from a country rising here. The console switch stops the first kind
    // only.
    const bool rebels = armyOwner == rebelsIndex && rebelsIndex > 0;
    CProvince* province = provinceId != 0 ? GetProvince(provinceId) : nullptr;
    if (rebels && IsConsoleSwitchOn(kSwitchNoRebels)) return;
    if (!IsRuleAuthority() || province == nullptr || IsHeldByRebels(*province)) return;
    const CKVCity* city = province->GetCity();

    // With stability 1, an income of 6 and a roll of 2, the base is 2 + 3 + 2 + 4 = 11; a city of
    // size class 2 with fortress level 2 adds 3, making 14. Negative stability lowers it, so the
    // base can fall below zero, which the floors further down catch.
    const std::int32_t r = RandomBelow(4);
    float base = 2.0f * country.GetStability() + static_cast<float>(province->GetIncome() / 2) +
                 static_cast<float>(r) + 4.0f;
    if (city != nullptr) base += static_cast<float>(city->GetSizeClass() + city->GetFortressLevel() / 2);

    // Rebels in a country of fewer than three provinces come at half strength. Elsewhere the
    // factor falls from 1.5 at centralization 0 to 0.5 at 10.
    float m = 1.0f;
    if (rebels) {
        if (country.ownedprovinces.GetCount() < 3)
            m = 0.5f;
        else
            m = 1.5f - static_cast<float>(country.GetPolicySlider(CKVDomesticPolicy::kCentralization)) / 10.0f;
    }
    float v = 1.0f;
    if (const CKVGeographyDB* geography = GetGeographyDB()) {
        if (const RegionRecord* region = geography->GetRegion(province->GetRegion())) v = region->revolt_strength;
    }
    // A region can weaken rebels, but not the army of a rising country.
    if (v < 1.0f && !rebels) v = 1.0f;
    // A base of 14 with both factors at 1 gives 7000 men. Under a strong aristocracy, and where
    // cavalry can be built, they split into 5250 infantry and 1750 cavalry.
    const float total = v * 500.0f * m * base;

    std::int32_t infantry = 0;
    std::int32_t cavalry = 0;
    if (country.GetPolicySlider(CKVDomesticPolicy::kAristocracy) > 7 && country.CanBuildCavalry(provinceId)) {
        infantry = economy::Whole(0.75f * total);
        cavalry = economy::Whole(0.25f * total);
    } else {
        infantry = economy::Whole(total);
    }
    // One gun for each full 25 years after the scenario's start plus the offset. With an offset of
    // 50 and 101 years played, 51 / 25 gives 2. Early years can come out negative and are raised
    // to 0 below.
    std::int32_t artillery = 0;
    if (country.CanBuildArtillery(provinceId))
        artillery = (GetCurrentYear() - DefineInt(DEF_REB_ARTILLERYAFTER_OFFSET) - GetScenarioStartYear()) / 25;

    // Where the city is not full, the infantry cannot exceed the population. A full city instead
    // raises it to at least the men needed to cover and besiege it: fortress 2 with defines of
    // 5000 and 1000 asks for 11000. Cavalry is not touched.
    std::int32_t fortress = 0;
    if (city != nullptr) {
        fortress = city->GetFortressLevel();
        if (!city->IsFullCity())
            infantry = std::min(infantry, economy::Whole(city->GetPopulation()));
        else
            infantry = std::max(infantry, economy::Whole(static_cast<double>(fortress) * DefineInt(DEF_SIEGE_FORCE_SIZE) +
                                                         DefineInt(DEF_COVER_FORCE_SIZE)));
        if (rebels && city->manufactory != CKVCity::kNoManufactory && fortress == 0)
            RollManufactoryDestruction(50, provinceId);
    }
    // These floors come before the possible halving, so an army that seizes its province at once
    // can have as few as 50 infantry.
    infantry = std::max(infantry, 100);
    cavalry = std::max(cavalry, 0);
    artillery = std::max(artillery, 0);

    // The rebels may take the province on the spot if its owner still controls it. Risk 10 against
    // fortress 1 gives d = 15, a chance of 16%; the cap of 40 makes 41% the most. The price is
    // half the army. The control change is queued ahead of the army.
    if (rebels && city != nullptr && province->GetController() == province->GetOwner()) {
        const std::int32_t d = std::min(2 * ProvinceRevoltRisk(*province) - 5 * fortress, 40);
        if (d + 1 > 0 && RandomBelow(100) < d + 1) {
            ChangeControl(provinceId, armyOwner, false);
            infantry /= 2;
            cavalry /= 2;
            artillery /= 2;
        }
    }

    // The unit's id is chosen here and travels in the order.
    const CKVID unit = NewDynamicID();
    auto* event =
        new CKVBuildArmyEvent(_CKVEVT_CREATE_ARMY_, RevoltsCountryID(armyOwner), MakeNewUnitOrder(provinceId, 100, unit));
    event->GetRecord().infantry = infantry;
    event->GetRecord().cavalry = cavalry;
    event->GetRecord().artillery = artillery;
    event->SetDate(GetCurrentDate());
    QueueEvent(event);
}

bool CheckRebelIndependence(CKVCountry& country, bool breakUp) {
    if (!IsRuleAuthority()) return false;
    return CheckIndependence(country, breakUp, nullptr);
}

void BreakUpCountry(CKVCountry& country) {
    if (!IsRuleAuthority()) return;
    // Each country rises once: one whose creation has not (yet) taken it
    // into play cannot hold the loop.
    std::set<std::int32_t> risen;
    // Every true answer has put one more country into the set, so the passes must run out. The
    // broken event follows even if none rose.
    while (CheckIndependence(country, true, &risen)) {
    }
    ExecuteEventNow(new CKVGenericEvent(_CKVEVT_COUNTRY_BROKEN_, country.GetID()));
}

void CheckProvinceDefection(CKVCountry& country, std::int32_t provinceId) {
    const CProvince* province = GetProvince(provinceId);
    if (!IsRuleAuthority() || province == nullptr || !IsHeldByRebels(*province)) return;
    // Whole months are compared, so a started month does not count.
    if (static_cast<float>(RevoltsMonthsSince(province->control)) < GetDefine(DEF_PROV_MIN_DEFECT_MONTHS))
        return;
    // In a province with a city, the owner's capital cannot defect, nor can a province under
    // siege.
    if (province->GetCity() != nullptr) {
        const CKVCountry* owner = province->GetOwner();
        if (owner != nullptr && owner->capital == provinceId) return;
        if (IsProvinceBesieged(*province)) return;
    }

    // A candidate must beat 0, and on equal scores the earlier one stays, so the order of the
    // searches below matters. Each scoring may draw a random number. An owner of several
    // neighbouring provinces is scored once for each and enters with its best result.
    CKVCountry* best = nullptr;
    std::int32_t bestScore = 0;
    auto consider = [&](CKVCountry* candidate) {
        const std::int32_t score = GetDefectionScore(candidate, country, provinceId);
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    };
    auto considerOwnerOf = [&](std::int32_t id) {
        const CProvince* neighbour = GetProvince(id);
        if (neighbour == nullptr || neighbour->GetOwner() == nullptr || neighbour->GetOwner() == &country) return;
        if (IsHeldByRebels(*neighbour)) return;
        consider(neighbour->GetOwner());
    };
    // The flag counts foreign owners even where rebels hold the neighbour. One such neighbour is
    // enough to keep the search to the first ring.
    bool foreignNeighbour = false;
    for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
        const CProvince* neighbour = GetProvince(province->GetNeighbour(i));
        if (neighbour != nullptr && neighbour->GetOwner() != nullptr && neighbour->GetOwner() != &country)
            foreignNeighbour = true;
    }
    if (foreignNeighbour) {
        for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) considerOwnerOf(province->GetNeighbour(i));
    } else {
        // With no foreign owner next door, the search goes one ring further, through the
        // neighbours' neighbours and past the province itself.
        for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
            const CProvince* neighbour = GetProvince(province->GetNeighbour(i));
            if (neighbour == nullptr) continue;
            for (std::int32_t k = 0; k < neighbour->GetNeighbourCount(); ++k)
                if (neighbour->GetNeighbour(k) != provinceId) considerOwnerOf(neighbour->GetNeighbour(k));
        }
    }
    // Revolt countries compete here only if they are already in play; those that are not can rise
    // through CheckIndependence.
    for (std::int32_t x : Ids(GetRevoltCountries(provinceId))) {
        CKVCountry* candidate = GetCountryByIndex(x);
        if (candidate != nullptr && candidate != &country) consider(candidate);
    }
    // The score is used as a percentage: 35 succeeds in 35 of 100 cases, and 100 or more is
    // certain.
    if (best != nullptr && RandomBelow(100) < bestScore) DefectProvince(country, *best, provinceId);
}

std::int32_t GetDefectionScore(const CKVCountry* candidate, const CKVCountry& owner, std::int32_t provinceId) {
    const CProvince* province = GetProvince(provinceId);
    if (candidate == nullptr || province == nullptr) return 0;
    // These refusals come before the draw: war with the owner, a province the candidate does not
    // know, or a religion with a defection penalty on the candidate's side alone.
    if (owner.IsAtWarWith(candidate->GetIndex()) || !province->IsKnownTo(candidate->GetIndex())) return 0;
    if (!HasDefectionPenalty(province->GetReligion()) && HasDefectionPenalty(candidate->GetReligion())) return 0;
    // Stability 2 gives 6 plus a roll of 0 to 9. Negative stability can pull the whole score below
    // 0, which the caller treats like 0.
    std::int32_t e = static_cast<std::int32_t>(
        std::trunc(static_cast<float>(StabilityLevel(*candidate)) * 3.0f + static_cast<float>(RandomBelow(10))));
    const std::int32_t culture = province->GetCulture();
    if (culture == candidate->GetPrimaryCulture())
        e += 30;
    else if (candidate->culture != nullptr && candidate->culture->HasCulture(culture))
        e += 10;
    // A different religion adds the candidate's tolerance of it. The same one adds 30, or 40 for a
    // defender of the faith.
    const std::int32_t religion = province->GetReligion();
    if (ReligionsDiffer(religion, candidate->GetReligion(), GetReligionDB())) {
        e = static_cast<std::int32_t>(
            std::trunc(static_cast<float>(e) + candidate->religion.GetTolerance(religion)));
    } else {
        e += IsDefenderOfFaith(*candidate) ? 40 : 30;
    }
    // With stability 2, a roll of 4, the primary culture, a shared religion and a place in the
    // minimum list, the score is 10 + 30 + 30 + 30 = 100.
    if (const CKVCountryCreationInfo* record = GetCountryCreationInfo(candidate->GetIndex())) {
        if (record->minimum.Contains(provinceId))
            e += 30;
        else if (record->extra.Contains(provinceId))
            e += 20;
    }
    return e;
}

void DefectProvince(CKVCountry& owner, CKVCountry& newOwner, std::int32_t provinceId) {
    const CProvince* province = GetProvince(provinceId);
    if (province == nullptr) return;
    // The rebel units are noted before owner and control change, so those events cannot alter
    // which units go along.
    const std::vector<CKVUnit*> units = UnitsOf(*province, GetRebelsCountry());
    ExecuteEventNow(new CKVProvEvent(_CKVEVT_PROVCHANGEOWNER_, newOwner.GetID(), provinceId));
    ChangeControl(provinceId, newOwner.GetIndex(), true);
    GiveCasusBelli(owner, newOwner.GetIndex(), DefineInt(DEF_COUNTRY_CB_DEFECTPROV_MONTHS));
    // The losses are posted first; the switches are queued here, unlike those of a rising country.
    for (CKVUnit* unit : units) CutRebelArmy(*unit);
    for (CKVUnit* unit : units) SwitchAllegiance(*unit, newOwner.GetIndex(), false);
}

void ListCreatableCountries(const CKVCountry& country, CKVCountryList& list) {
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t i = 0; i < count; ++i) {
        if (GetCountryByIndex(i) != nullptr) continue;
        const CKVCountryCreationInfo* record = GetCountryCreationInfo(i);
        if (record != nullptr && record->CanBeReleased(country)) list.Add(i);
    }
}

// Builds the full list to answer yes or no, so it costs as much as listing.
bool HasCreatableCountries(const CKVCountry& country) {
    CKVCountryList list;
    ListCreatableCountries(country, list);
    return list.GetCount() > 0;
}
