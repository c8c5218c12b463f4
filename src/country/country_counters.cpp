// The recounts of a country from the map: known countries, trade
// agreements and refusals, neighbours and borders, cities, colonies,
// manufactories, ports and coasts, the capital and the distances to the
// other capitals, and the share of blockaded home ports.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/king.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/country_factory.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/policy.h"
#include "country/war_exits.h"
#include "country/rulers.h"
#include "military/combat_server.h"
#include "military/unit.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/path.h"
#include "world/port.h"
#include "world/province_terms.h"
#include "world/religion.h"
#include "world/trading_post.h"

using namespace province_terms;

namespace {

// A country without diplomacy and an index outside the records both give null, so callers test the
// pointer before each read and treat null as no relation at all.
const CKVDipRelation* CountryCountersRecordOf(const CKVCountry& country, std::int32_t index) {
    return country.diplomacy != nullptr && index >= 0 && index < kRelationRecordCount
               ? &country.diplomacy->relationrecords[index]
               : nullptr;
}

// The cities of the country's list, in list order, with their provinces.
template <typename Fn>
void ForEachCity(CKVCountry& country, Fn&& fn) {
    // An entry that is no city, or whose location gives no province, is passed over, so the
    // callback can take both as references without testing them.
    country.cities.ForEach([&](CKVObj* object) {
        CKVCity* city = AsCity(object);
        CProvince* p = city != nullptr ? GetProvince(city->GetLocation()) : nullptr;
        if (p != nullptr) fn(*city, *p);
    });
}

// The province lies in the land area or on the continent of the
// country's capital and has a port.
bool IsHomePort(const CProvince& p, const CKVCountry& country) {
    // UpdateCounters and UpdateBlockadedPortShare both use this test, so the port count and the
    // blockaded share speak of the same set of ports.
    return p.HasPort() && InCapitalAreaOrContinent(p, country);
}

}  // namespace

// Recounts from zero in three passes: over the countries, over the owned provinces and over the
// national provinces. It is more than a count: it can deliver a discovery event to this country
// and hand occupied provinces back to it, so calling it changes the game state. During the walk
// coastalshare and bordershares hold plain counts and become shares only at the end, so nothing
// called in between may read them as shares.
void CKVCountry::UpdateCounters() {
    const std::int32_t self = GetIndex();
    knowncountries = tradeagreements = tradingpostlevels = traderefusals = vassalsnearby = monopolycount = 0;
    if (const CKVCOTManager* manager = GetCOTManager(); manager != nullptr)
        for (std::int32_t i = 0; i < manager->GetCount(); ++i)
            if (manager->GetAt(i)->monopoly == self) ++monopolycount;
    // The per-country arrays have kCountryIndexCount slots, so a larger country database must not
    // drive the loops past their end.
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    const CProvince& capitalProvince = CapitalProvince(*this);
    // Whether this country knows each capital, looked up in one pass (the
    // capitals lie far apart in memory; in a pass of their own their
    // lookups overlap). Once an enemy's capital has been discovered below,
    // the later ones are looked up again as they come.
    const auto knowsCapitalOf = [self](const CKVCountry& other) {
        // A country whose capital gives no province counts as one whose capital is unknown.
        const CProvince* capital = GetProvince(other.capital);
        return capital != nullptr && capital->IsKnownTo(self);
    };
    // The own records the next loop reads (their flags) are asked for in
    // the same pass: between them that loop reads the other countries,
    // which keeps the records from streaming in by themselves.
    std::array<bool, kCountryIndexCount> knownCapitals{};
    // Slots without a country keep the false they were initialised with. The prefetches are only
    // hints to the processor and change no result.
    for (std::int32_t i = 0; i < count; ++i) {
        if (const CKVDipRelation* record = CountryCountersRecordOf(*this, i)) {
            __builtin_prefetch(&record->atwar);
            __builtin_prefetch(&record->access);
        }
        if (const CKVCountry* other = GetCountryByIndex(i)) knownCapitals[static_cast<std::size_t>(i)] = knowsCapitalOf(*other);
    }
    bool discovered = false;
    for (std::int32_t i = 0; i < count; ++i) {
        // Cleared before the test for a missing country, so the slot of a country that has gone
        // does not keep its old border figures.
        neighbours[i] = 0;
        bordershares[i] = 0.0f;
        CKVCountry* other = GetCountryByIndex(i);
        if (other == nullptr) continue;
        const bool knowsCapital = discovered ? knowsCapitalOf(*other) : knownCapitals[static_cast<std::size_t>(i)];
        // Index 0 and the reserved indexes stay out of the count. The country itself is not left
        // out, so knowing its own capital adds one.
        if (i != 0 && !IsReservedIndex(i) && knowsCapital) ++knowncountries;
        const CKVDipRelation* record = CountryCountersRecordOf(*this, i);
        if (record != nullptr && record->trade != 0) ++tradeagreements;
        // With traderestrictions set, each other country in the database counts as a refusal
        // whatever its record says. The two reasons are joined by "or", so a country adds at most
        // one even when both hold.
        if ((traderestrictions != 0 && i != self) || (record != nullptr && record->refusetrade != 0)) ++traderefusals;
        if (record != nullptr && record->vassal != 0 &&
            CapitalProvince(*other).GetContinent() == capitalProvince.GetContinent())
            ++vassalsnearby;
        // knowsCapital was read before this event, so a capital discovered here is not added to
        // knowncountries in this recount.
        if (record != nullptr && record->atwar != 0 && !knowsCapital) {
            // Executed at once on this machine alone: T learns where its
            // enemy's capital is.
            CKVProvEvent discover(_CKVEVT_DISCOVERPROVINCE_, GetID(), other->capital);
            discover.SetFlags(false, true);
            HandleEvent(&discover);
            discovered = true;
        }
    }

    // The totals filled by the province walk start here. They must be zero before it, because the
    // walk only adds to them.
    std::fill(std::begin(manufactoriesbykind), std::end(manufactoriesbykind), 0);
    citycount = 0;
    frontier = 0;
    coastalcores = flaggedcoastalcores = 0;
    provinceincome = 0;
    homeports = homeportincome = 0;
    cotcount = manufactorycount = manufactoriesbuilding = colonycount = 0;
    coastalshare = 0.0f;
    shipyardcount = barrackcount = shipyardsbuilding = barracksbuilding = 0;
    float bordering = 0.0f;
    // When this holds for the country itself, its occupied provinces are not handed back in the
    // walk below, even without a war.
    const bool selfReserved = IsHostileReserved(self);
    std::int32_t owned = 0;

    ownedprovinces.ForEach([&](std::int32_t id) {
        CProvince* p = GetProvince(id);
        if (p == nullptr) return;
        // Counts only the ids that give a province. It is the divisor of coastalshare, so an id
        // without a province does not lower the share.
        ++owned;
        CKVCountry* occupier = p->GetController();
        // Only an occupier with an ordinary country index can lose the province here; other
        // occupiers keep it whatever the diplomacy says.
        if (occupier != nullptr && occupier != this && IsOrdinaryCountryIndex(occupier->GetIndex()) &&
            !selfReserved) {
            const CKVDipRelation* record = CountryCountersRecordOf(*this, occupier->GetIndex());
            // A missing record counts as peace, just like one whose atwar is zero.
            if (record == nullptr || record->atwar == 0) {
                // Peace hands the province back to its owner.
                p->control = GetCurrentDate();
                // The controller changes first, because the blockade and supply updates that
                // follow are meant for the new holder. Supply is then spread for the former
                // occupier as well as for this country, since both gain or lose ground.
                p->SetController(this);
                p->UpdateBlockade();
                p->PropagateSupply(occupier);
                p->PropagateSupply(this);
            }
        }
        // The sum is made in float and held within two thousand million either way before the
        // cast, since casting a float outside the integer's range is undefined. Any fraction is
        // cut at each province and not at the end: 10 plus an income of 2.7 is kept as 12.
        const float total = static_cast<float>(provinceincome) + p->GetYearlyIncome();
        provinceincome = total >= 2.0e9f ? 2000000000 : total <= -2.0e9f ? -2000000000 : static_cast<std::int32_t>(total);
        if (const CKVTradingPost* post = p->GetTradingPost(); post != nullptr)
            tradingpostlevels = static_cast<std::int32_t>(static_cast<float>(tradingpostlevels) + post->GetLevel());
        // Being coastal is not enough: the adjacency must lead to a province that is sea.
        // coastalshare is a plain count until the walk is over.
        if (p->IsCoastal()) {
            const CProvince* sea = GetProvince(p->GetSeaAdjacency());
            if (sea != nullptr && sea->IsSea()) coastalshare += 1.0f;
        }
        if (IsHomePort(*p, *this)) {
            ++homeports;
            homeportincome += p->GetIncome();
        }
        // Borders are counted per pair of adjacent provinces, not per country, so a neighbour
        // touching several of our provinces weighs more. With three links to one country and one
        // to another, the shares end as 0.75 and 0.25.
        for (std::int32_t a = 0; a < p->GetAdjacencyTotal(); ++a) {
            const CProvince* q = GetProvince(p->GetNeighbour(a));
            if (q == nullptr) continue;
            const CKVCountry* other = q->GetOwner();
            if (other != nullptr && other != this) {
                const std::int32_t index = other->GetIndex();
                // A neighbour with an index outside the arrays gets no slot but still adds to
                // bordering, so the shares may then sum to less than one.
                if (index >= 0 && index < kCountryIndexCount) {
                    neighbours[index] = 1;
                    bordershares[index] += 1.0f;
                }
                bordering += 1.0f;
            }
            // The flag stays set once a neighbour has set it, and later pairs are no longer
            // tested. Only own provinces in the capital's land area are looked at.
            if (frontier == 0 && p->GetLandArea() == capitalProvince.GetLandArea()) {
                if ((q->IsLand() && other == nullptr) || q->GetTradingPost() != nullptr || q->GetCity() == nullptr ||
                    q->GetCity()->IsColony())
                    frontier = 1;
            }
        }
        if (p->IsCOTSeat()) ++cotcount;
        if (const CKVCity* city = p->GetCity(); city != nullptr) {
            if (city->HasBuilding(CKVCity::kBarrack)) ++barrackcount;
            if (city->HasBuilding(CKVCity::kShipyard)) ++shipyardcount;
            // Each work under way counts once in its province.
            bool shipyard = false, barrack = false;
            if (p->constructions != nullptr)
                p->constructions->ForEach([&](const CKVConstruction* work) {
                    if (work == nullptr) return;
                    shipyard = shipyard || work->kind == kConstructionShipyard;
                    barrack = barrack || work->kind == kConstructionBarrack;
                });
            if (shipyard) ++shipyardsbuilding;
            if (barrack) ++barracksbuilding;
            // A finished manufactory hides one under construction: such a city counts as having
            // one and not as building one.
            if (city->manufactory != CKVCity::kNoManufactory)
                ++manufactorycount;
            else if (city->construction != CKVCity::kNoManufactory)
                ++manufactoriesbuilding;
            // The bounds keep a kind outside the six slots from writing past the array; it may
            // still have been counted in manufactorycount.
            if (city->manufactory >= 0 && city->manufactory <= 5) ++manufactoriesbykind[city->manufactory];
            if (city->IsColony())
                ++colonycount;
            else
                ++citycount;
        }
    });
    // The count becomes a share: 3 coastal provinces of 12 owned give 0.25. Without provinces it
    // stays at zero and nothing is divided.
    if (owned > 0) coastalshare = coastalshare / static_cast<float>(owned);
    // Core provinces count only while this country owns them; one lost to another owner drops out
    // at the next recount.
    nationalprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || p->GetOwner() != this || !p->IsCoastal()) return;
        ++coastalcores;
        const ReligionRecord* religion = Religion(p->GetReligion());
        if (religion != nullptr && religion->coastalProvinceBonus) ++flaggedcoastalcores;
    });
    // Without foreign borders the slots already hold zero, so the division by zero is simply
    // avoided.
    if (bordering > 0.0f)
        for (std::int32_t i = 0; i < count; ++i) bordershares[i] = bordershares[i] / bordering;
    // A high-water mark, unlike the counters above: with 5 recorded and 3 colonies left it stays
    // at 5.
    colonialattempts = std::max(colonialattempts, colonycount);
}

// Only leaders attached to the units in the active list are seen; units still in production are
// not walked.
void CKVCountry::CountExplorerLeaders() {
    conquistadors = explorers = 0;
    units.ForEach([&](CKVUnit* unit) {
        if (unit == nullptr) return;
        unit->leaders.ForEach([&](CKVLeader* leader) {
            if (leader == nullptr) return;
            if (leader->category == 2) ++conquistadors;
            if (leader->category == 3) ++explorers;
        });
    });
}

// Zeroes the first n goods and then adds up production again from the owned provinces, so
// goodsproduced is filled on return while goodstraded is left at zero for those goods. The vectors
// grow when needed but never shrink, and entries past n keep their values. A negative n is treated
// as zero.
void CKVCountry::ClearProvinceArrays(std::int32_t n) {
    const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
    if (goodsproduced.size() < size) goodsproduced.resize(size, 0.0f);
    if (goodstraded.size() < size) goodstraded.resize(size, 0.0f);
    std::fill_n(goodsproduced.begin(), size, 0.0f);
    std::fill_n(goodstraded.begin(), size, 0.0f);
    ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || p->GetGoods() == nullptr) return;
        const std::int32_t good = p->GetGoods()->index;
        // Goods beyond the cleared range are left out, as adding to them would pile up on an old
        // value or write past the vector.
        if (good < 0 || static_cast<std::size_t>(good) >= size) return;
        float production = 0.0f;
        // A city takes precedence over a trading post, and a province with neither produces
        // nothing.
        if (p->GetCity() != nullptr)
            production = p->GetCity()->GetCityValue();
        else if (p->GetTradingPost() != nullptr)
            production = p->GetTradingPost()->GetCityValue();
        else
            return;
        goodsproduced[static_cast<std::size_t>(good)] += production;
    });
}

// A rebel index of 0 means that there are no rebels, so the answer is then 0 and a controller with
// index 0 is not mistaken for them.
std::int32_t CKVCountry::CountProvincesHeldByRebels() const {
    const std::int32_t rebels = GetRebelsCountryIndex();
    std::int32_t n = 0;
    ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->GetController() != nullptr && rebels != 0 && p->GetController()->GetIndex() == rebels)
            ++n;
    });
    return n;
}

// Goes by control and not by ownership, so occupied foreign cities count and own cities held by
// others do not.
std::int32_t CKVCountry::CountControlledCities() const {
    std::int32_t n = 0;
    controlledprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->GetCity() != nullptr && !p->GetCity()->IsColony()) ++n;
    });
    return n;
}

// Sets a fallback first and then improves on it: the map centre if somebody owns it, else an owned
// province found from the highest id down, else 0. A city already flagged as capital replaces the
// fallback, and failing that the best-scored city does. The fallback therefore survives only for a
// country whose list gives no city, and it need not belong to that country.
void CKVCountry::ChooseCapital() {
    capital = GetMapCentreProvince();
    const CProvince* centre = GetProvince(capital);
    if (centre == nullptr || centre->GetOwner() == nullptr) {
        capital = 0;
        for (std::int32_t id = kLastProvinceId; id >= 0; --id)
            if (GetProvince(id)->GetOwner() != nullptr) {
                capital = id;
                break;
            }
    }
    bool flagged = false;
    // The walk cannot be stopped early, so the flag makes the first flagged city in list order win
    // over later ones.
    ForEachCity(*this, [&](CKVCity& city, CProvince& p) {
        if (!flagged && city.IsCapital()) {
            flagged = true;
            capital = p.GetId();
        }
    });
    if (flagged) return;
    CKVCity* best = nullptr;
    std::int32_t bestProvince = 0;
    // Starts far below ordinary scores, so that even a city scoring 0 is chosen over the fallback.
    std::int32_t bestScore = -1000;
    const std::int32_t stateReligion = GetReligion();
    ForEachCity(*this, [&](CKVCity& city, CProvince& p) {
        // A national province is worth 30, the state religion and an accepted culture 10 each. A
        // city with fortress level 2 and size class 3 that has all three scores 5 + 50 = 55, while
        // a foreign one with fortress 6 and size class 5 scores only 11.
        const std::int32_t score = static_cast<std::int32_t>(city.GetFortress().GetLevel()) + city.GetSizeClass() +
                                   10 * (3 * (IsNationalProvince(p.GetId()) ? 1 : 0) +
                                         (p.GetReligion() == stateReligion ? 1 : 0) +
                                         (AcceptsCulture(*this, p.GetCulture()) ? 1 : 0));
        // The strict comparison leaves a tie with the city that comes first in the list.
        if (score > bestScore) {
            bestScore = score;
            best = &city;
            bestProvince = p.GetId();
        }
    });
    if (best != nullptr) {
        capital = bestProvince;
        best->SetCapital();
    }
}

// The slot is set to the unknown value first, so a missing country or a capital of 0 on either
// side does not leave an old distance behind. Call it after the capitals are settled, since it
// reads both of them.
void CKVCountry::UpdateCapitalDistances() {
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t i = 0; i < count; ++i) {
        capitaldistances[i] = kUnknownCapitalDistance;
        const CKVCountry* other = GetCountryByIndex(i);
        if (other != nullptr && other->capital != 0 && capital != 0)
            capitaldistances[i] = DistanceBetween(other->capital, capital);
    }
}

// One blockaded port among four home ports gives 0.25. A country without home ports gets 0 instead
// of a division by zero.
void CKVCountry::UpdateBlockadedPortShare() {
    std::int32_t n = 0, b = 0;
    ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || !IsHomePort(*p, *this)) return;
        ++n;
        if (p->blockaded != 0) ++b;
    });
    blockadedshare = n > 0 ? static_cast<float>(b) / static_cast<float>(n) : 0.0f;
}

// Reads homeports and blockadedshare as last stored, so UpdateCounters and
// UpdateBlockadedPortShare must have run for the answer to be current. Each slider step above 5
// costs 0.02: slider 8 with a quarter of the ports blockaded gives 1 - 0.25 - 0.06 = 0.69. Below 5
// the term adds instead, so the factor can pass 1; it is held at 0 from below.
float CKVCountry::GetOverseasTradeFactor() const {
    if (homeports == 0) return 0.0f;
    const float f = 1.0f - blockadedshare -
                    static_cast<float>((GetPolicySlider(CKVDomesticPolicy::kLand) - 5) * 2) * 0.01f;
    return f < 0.0f ? 0.0f : f;
}

// The best income starts at 0 and must be beaten, so a port without positive income is not chosen
// and 0 is returned if there is no other. Equal incomes leave the first port in the list.
std::int32_t CKVCountry::GetBestPortProvince() const {
    std::int32_t best = 0, bestIncome = 0;
    ownedprovinces.ForEach([&](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p == nullptr || p->GetCity() == nullptr || !p->HasPort() || p->GetController() != this) return;
        if (p->GetIncome() > bestIncome) {
            bestIncome = p->GetIncome();
            best = id;
        }
    });
    return best;
}

void CKVCountry::RefreshPortSprites() {
    ownedprovinces.ForEach([](std::int32_t id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->GetPortLink() != nullptr) p->GetPortLink()->RedockFleets();
    });
}

namespace {

// Countries whose fights the authority checks once the delivery under way
// is over, in the order asked; the depth of country deliveries.
std::vector<std::int32_t> g_pendingCombatChecks;
// Zero means that no delivery is running and a check may be made at once; above zero, checks are
// queued.
std::int32_t g_combatCheckDepth = 0;

// Combats are updated before stranded armies are recalled, and the recall applies only to
// countries of controller kind 0. Other machines than the authority return at once.
void CheckWarCombats(CKVCountry& country) {
    if (!IsAuthority()) return;
    UpdateCountryCombats(&country);
    if (GetControllerKind(country.GetIndex()) == 0) RecallStrandedArmies(&country, false);
}

}  // namespace

// What every machine works out from the new war state comes first: the
// fights the authority ends or starts reach the other machines as events
// after the delivery that changed the war, so the authority ends or starts
// them only then too. Otherwise its blockades and supply would be worked
// out without a siege a client still sees.
void CKVCountry::RefreshWarState() {
    // Blockades are refreshed before supply and the trespass flags, and every machine does these
    // steps, whatever its role.
    controlledprovinces.ForEach([](std::int32_t id) {
        if (CProvince* p = GetProvince(id)) p->UpdateBlockade();
    });
    UpdateCountrySupply(this);
    units.UpdateTrespassFlags();
    if (!IsAuthority()) return;
    if (g_combatCheckDepth == 0) {
        CheckWarCombats(*this);
        return;
    }
    // A country asking several times within one delivery is queued once, and it keeps its first
    // place in the order.
    if (std::find(g_pendingCombatChecks.begin(), g_pendingCombatChecks.end(), GetIndex()) ==
        g_pendingCombatChecks.end())
        g_pendingCombatChecks.push_back(GetIndex());
}

WarCombatCheckScope::WarCombatCheckScope() { ++g_combatCheckDepth; }

// Deliveries nest, so only the outermost scope, the one that brings the depth back to zero, runs
// the queued checks.
WarCombatCheckScope::~WarCombatCheckScope() {
    if (--g_combatCheckDepth != 0) return;
    // A check may deliver further events, which may ask for more checks:
    // those run in the next round (a country again too).
    ++g_combatCheckDepth;
    // The limit of 16 rounds ends the work even when checks keep asking for one another.
    for (std::int32_t round = 0; round < 16 && !g_pendingCombatChecks.empty(); ++round) {
        std::vector<std::int32_t> due;
        // Emptying the shared queue into a local one lets checks append to it without disturbing
        // the loop below.
        due.swap(g_pendingCombatChecks);
        // The queue holds indexes, not pointers, and looks each country up again, so one that has
        // gone by now is skipped.
        for (const std::int32_t index : due)
            if (CKVCountry* country = GetCountryByIndex(index)) CheckWarCombats(*country);
    }
    // Whatever is left after the last round is dropped, so it does not run at the end of an
    // unrelated later delivery.
    g_pendingCombatChecks.clear();
    --g_combatCheckDepth;
}
