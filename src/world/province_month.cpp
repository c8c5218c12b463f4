// What happens to a province during play: the events addressed to it, its
// month (weather, natives, trade and production income, claims becoming
// national cores), looting, its natives, the units that come and go and
// its combats.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/ledger.h"
#include "military/combat.h"
#include "military/natives.h"
#include "military/province_natives.h"
#include "military/unit.h"
#include "shell/unit_sprite.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/port.h"
#include "world/religion.h"
#include "world/terrain.h"

namespace {

// Amounts from peers: finite, and what they give fits an int.
bool FitsInt(double value) {
    // Both int limits are exact in a double, so the inclusive comparison loses nothing to
    // rounding. NaN and the infinities are turned away first.
    return std::isfinite(value) && value >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
           value <= static_cast<double>(std::numeric_limits<std::int32_t>::max());
}

// province field + amount truncated toward zero, refused (logged) when the
// amount is not finite or the sum leaves the int's range.
bool AddAmount(std::int32_t& field, float amount, std::int32_t type, std::int32_t province) {
    // The sum is made in double because an int sum could overflow and a float cannot hold every
    // large int exactly.
    const double sum = static_cast<double>(field) + static_cast<double>(amount);
    if (!std::isfinite(amount) || !FitsInt(sum)) {
        MOD_LOG("Province event %d refused: amount out of range for province %d\n", type, province);
        return false;
    }
    // The sum is truncated, not the amount: 10 with -0.5 gives 9.5 and is stored as 9, so even a
    // small negative amount can cost a whole unit.
    field = static_cast<std::int32_t>(sum);
    return true;
}

bool HasInflationGoods(const CProvince& p) { return p.GetGoods() != nullptr && p.GetGoods()->inflation != 0; }

// The month's book entry of trade or production in its category.
void Book(CKVCountry& country, float amount, bool inflation, std::int32_t category) {
    // The inflation flag overrides the category passed in, so trade and production of such goods
    // land in the same category.
    country.BookIncome(inflation ? kIncomeInflationGoods : category, amount);
}

// The natives' chance in 1000 of rising this month.
std::int32_t NativeAttackChance(const CProvince& p) {
    // Tolerance 8 and ferocity 2 without a city give (8 - 4) / 2 + 2 = 4, squared to 16 in 1000; a
    // city makes it 6 / 2 + 2 = 5, so 25. Only a positive score is squared, since squaring a
    // negative one would turn no chance into a real one. The caller takes zero or less as no
    // rising.
    std::int32_t s = p.GetTolerance() - 4;
    if (p.GetCity() != nullptr) s += 2;
    if (s > 0) s /= 2;
    s += static_cast<std::int32_t>(p.GetFerocity());
    if (s > 0) s *= s;
    // A trading post without a city takes 10 off after the squaring and is held to 5 in 1000: a
    // score of 16 would leave 6 and becomes 5.
    if (p.GetCity() == nullptr && p.GetTradingPost() != nullptr) s = std::min(s - 10, 5);
    return s;
}

// The winter table by climate, month and the weather's h.
bool IsWinterMonth(std::int32_t climate, std::int32_t m, std::int32_t h) {
    // Months count from 0, so 0 is January and 11 is December. In the sure months h does not
    // matter; in the others it picks a share, such as one value in two for the Arctic months 3 and
    // 4. The kSContinental case has its winter in months 5 to 7.
    switch (climate) {
        case CProvince::kArctic:
            if (m == 0 || m == 1 || m == 2 || m == 10 || m == 11) return true;
            if (m == 3 || m == 4) return h % 2 == 0;
            return m == 9 && h % 4 != 0;
        case CProvince::kTundra:
            if (m == 0 || m == 1 || m == 11) return true;
            if (m == 2) return h % 2 == 0;
            return m == 10 && h % 10 < 4;
        case CProvince::kNContinental:
            return (m == 0 && h % 5 == 0) || (m == 1 && h % 20 == 0) || (m == 11 && h % 10 == 0);
        case CProvince::kSContinental:
            return (m == 5 && h % 5 == 0) || (m == 6 && h % 4 == 0) || (m == 7 && h % 10 == 0);
        default:
            return false;
    }
}

// The unit pictures of the natives: many (above 30) and few.
constexpr std::int32_t kManyNatives = 30;
constexpr std::int32_t kNativesManyType = 3, kNativesManyAction = 27;
constexpr std::int32_t kNativesFewType = 0, kNativesFewAction = 0;
constexpr std::int32_t kLootType = 14;

// The full height of the natives picture of the set, 0 while the unit
// pictures are not loaded.
std::int32_t NativesPictureHeight(std::int32_t pictureSet) {
    if (!HasUnitSpriteDefinitions()) return 0;
    UnitSpriteLook look;
    // The height is that of the picture for many natives, whatever the province's own number;
    // SetNatives uses it to shift the small picture.
    look.type = kNativesManyType;
    look.action = kNativesManyAction;
    look.country = pictureSet;
    const CUnitSprite* definition = FindUnitSpriteDefinition(look);
    return definition != nullptr ? definition->GetSpriteWorld().GetHeight() : 0;
}

}  // namespace

// Every case of HandleEvent below, and no other.
bool CProvince::HandlesEventType(std::int32_t type) {
    switch (type) {
        case _CKVEVT_CHANGE_INCOME_PROVINCE_:
        case _CKVEVT_CHANGE_MANPOWER_PROVINCE_:
        case _CKVEVT_CHANGE_MINE_PROVINCE_:
        case _CKVEVT_CHANGE_RELIGION_PROVINCE_:
        case _CKVEVT_CHANGE_REVOLTRISK_PROVINCE_:
        case _CKVEVT_CITY_CHANGE_:
        case _CKVEVT_CITY_DAMAGE_:
        case _CKVEVT_CITY_FORTRESS_:
        case _CKVEVT_CITY_NAME_:
        case _CKVEVT_CITY_POPULATION_:
        case _CKVEVT_COMBAT_CREATE_:
        case _CKVEVT_COMBAT_DELETE_:
        case _CKVEVT_CREATE_PRODUCTION_FACILITY_:
        case _CKVEVT_EXPIRE_CONSTRUCTION_:
        case _CKVEVT_FORTRESS_DAMAGE_:
        case _CKVEVT_GAME_STARTED_:
        case _CKVEVT_LOOT_PROVINCE_:
        case _CKVEVT_SET_CAPITAL_:
        case _CKVEVT_SET_CITY_CULTURE_:
        case _CKVEVT_SET_NATIVES_:
        case _CKVEVT_SET_NATIVE_TOLERANCE_:
        case _CKVEVT_SET_PROVINCE_CULTURE_:
        case _CKVEVT_TICK_ANIMATIONS_:
        case _CKVEVT_TIMER_MONTH_:
        case _CKVEVT_TIMER_TICK_LOOP_:
        case _CKVEVT_UNLOOT_PROVINCE_:
            return true;
        default:
            return false;
    }
}

// A new case here is listed in HandlesEventType too.
int CProvince::HandleEvent(CKVEvent* event) {
    // The return value does not tell whether the event had an effect: a refused religion returns
    // kEventTaken and a refused city damage kEventNotTaken, just as the accepted ones do. Data
    // that cannot be read leaves the province as it was.
    if (event == nullptr) return kEventNotTaken;
    const std::int32_t type = event->GetType();
    const std::int32_t id = GetId();
    switch (type) {
        case _CKVEVT_TIMER_MONTH_:
            MonthlyUpdate();
            // Stands here and not at the end of MonthlyUpdate, because that method returns early
            // in several cases and the threat value would then be left out.
            UpdateThreatValue();
            return kEventNotTaken;
        case _CKVEVT_TIMER_TICK_LOOP_:
            if (constructions != nullptr) constructions->PassEvent(event);
            return kEventNotTaken;
        case _CKVEVT_TICK_ANIMATIONS_:
            TickAnimations(event);
            return kEventNotTaken;
        case _CKVEVT_COMBAT_CREATE_: {
            CKVCombatEventData data;
            if (!ReadEventAs(*event, data)) return kEventNotTaken;
            if (CreateCombat(data.combat, data.sentDate, data.value, id) == nullptr)
                MOD_LOG("Combat of kind %d refused in province %d\n", data.value, id);
            return kEventNotTaken;
        }
        case _CKVEVT_COMBAT_DELETE_: {
            CKVCombatEventData data;
            if (ReadEventAs(*event, data)) DeleteCombatByID(data.combat);
            return kEventNotTaken;
        }
        case _CKVEVT_FORTRESS_DAMAGE_:
        case _CKVEVT_CITY_DAMAGE_: {
            CKVLevelEventData data;
            if (city_ == nullptr || !ReadEventAs(*event, data)) return kEventNotTaken;
            if (!std::isfinite(data.amount) || !FitsInt(data.amount)) {
                MOD_LOG("Province event %d refused: amount out of range for province %d\n", type, id);
                return kEventNotTaken;
            }
            // The amount is subtracted, so a positive one lowers the fortress level or the
            // population.
            if (type == _CKVEVT_FORTRESS_DAMAGE_)
                city_->SetFortressLevel(city_->GetFortress().GetLevel() - data.amount);
            else
                city_->SetPopulation(city_->GetPopulation() - data.amount);
            return kEventNotTaken;
        }
        case _CKVEVT_GAME_STARTED_:
            if (city_ != nullptr && city_->GetPort() != nullptr) SetPortLink(city_->GetPort());
            // Each of the two fills in for the other when only one is set. This has to precede
            // UpdateWeather, whose seed takes in the owner's index.
            if (controller_ == nullptr && owner_ != nullptr) SetController(owner_);
            if (owner_ == nullptr && controller_ != nullptr) SetOwner(controller_);
            UpdateBlockade();
            UpdateWeather();
            UpdateThreatValue();
            return kEventNotTaken;
        case _CKVEVT_LOOT_PROVINCE_:
            Loot();
            return kEventNotTaken;
        case _CKVEVT_UNLOOT_PROVINCE_:
            // Loot on the authority sends this event ahead, dated to the end of the looted months.
            looted = 0;
            return kEventNotTaken;
        case _CKVEVT_EXPIRE_CONSTRUCTION_: {
            CKVConstructionSpriteEventData data;
            if (!ReadEventAs(*event, data) || constructions == nullptr) return kEventTaken;
            // An identity that no longer stands in the list is passed over.
            CKVConstruction* construction = constructions->FindByID(data.construction);
            if (construction != nullptr) {
                if ((construction->kind == kConstructionShips || construction->kind == kConstructionPortShips) &&
                    portLink_ != nullptr)
                    portLink_->shown = 1;
                // Taken out of the list before it is deleted, so that the list never holds a
                // pointer to a freed construction.
                constructions->Remove(construction);
                delete construction;
            }
            return kEventTaken;
        }
        case _CKVEVT_SET_NATIVES_: {
            CKVNativesEventData data;
            if (ReadEventAs(*event, data)) SetNatives(data.value);
            return kEventNotTaken;
        }
        case _CKVEVT_CITY_CHANGE_:
        case _CKVEVT_CITY_NAME_:
        case _CKVEVT_CITY_POPULATION_:
        case _CKVEVT_CITY_FORTRESS_:
            return city_ != nullptr ? city_->HandleEvent(event) : 0;
        case _CKVEVT_CHANGE_RELIGION_PROVINCE_: {
            CKVChangeReligionProvinceData data;
            if (!ReadEventAs(*event, data)) return kEventTaken;
            // The index is checked against the religion records before anything is stored, so an
            // unknown religion leaves the old one standing.
            if (GetReligionRecord(data.value) == nullptr) {
                MOD_LOG("Religion %d refused for province %d\n", data.value, id);
                return kEventTaken;
            }
            SetReligion(data.value);
            // The owner's own faith needs no missionary any more.
            // (The authority asks; its cancel reaches every machine.)
            if (IsAuthority() && owner_ != nullptr && data.value == owner_->GetReligion() && constructions != nullptr) {
                // The identities are gathered first and the requests sent afterwards, so that
                // nothing a request sets off can change the list while it is being walked.
                std::vector<CKVID> missions;
                constructions->ForEach([&](CKVConstruction* work) {
                    if (work != nullptr && work->kind == kConstructionMissionary)
                        missions.push_back(work->CKVDynamicObject::GetID());
                });
                for (const CKVID& mission : missions) SendRequestCancelConstruction(mission);
            }
            return kEventTaken;
        }
        case _CKVEVT_SET_PROVINCE_CULTURE_:
        case _CKVEVT_SET_CITY_CULTURE_: {
            CKVIntData data;
            if (!ReadEventAs(*event, data)) return kEventTaken;
            if (!IsValidCultureIndex(data.value)) {
                MOD_LOG("Culture %d refused for province %d\n", data.value, id);
                return kEventTaken;
            }
            if (type == _CKVEVT_SET_PROVINCE_CULTURE_)
                SetCulture(data.value);
            else if (city_ != nullptr)
                city_->SetCulture(data.value);
            return kEventTaken;
        }
        case _CKVEVT_CHANGE_INCOME_PROVINCE_:
        case _CKVEVT_CHANGE_MANPOWER_PROVINCE_:
        case _CKVEVT_CHANGE_MINE_PROVINCE_:
        case _CKVEVT_SET_NATIVE_TOLERANCE_:
        case _CKVEVT_CHANGE_REVOLTRISK_PROVINCE_: {
            CKVProvinceIncomeData data;
            if (!ReadEventAs(*event, data)) return kEventTaken;
            const float amount = data.value;
            if (type == _CKVEVT_CHANGE_INCOME_PROVINCE_) {
                AddAmount(income_, amount, type, id);
            } else if (type == _CKVEVT_CHANGE_MANPOWER_PROVINCE_) {
                AddAmount(manpower_, amount, type, id);
            } else if (type == _CKVEVT_CHANGE_MINE_PROVINCE_) {
                AddAmount(mine_, amount, type, id);
            } else if (type == _CKVEVT_SET_NATIVE_TOLERANCE_) {
                // The tolerance is replaced, not added to. Adding the amount to a zero borrows
                // AddAmount's range check and truncation, so 3.7 sets 3 and a refused amount keeps
                // the old tolerance.
                std::int32_t zero = 0;
                if (AddAmount(zero, amount, type, id)) tolerance_ = zero;
            } else if (AddAmount(province_revoltrisk, amount, type, id) && province_revoltrisk < 0) {
                province_revoltrisk = 0;
            }
            return kEventTaken;
        }
        case _CKVEVT_SET_CAPITAL_: {
            if (city_ == nullptr) return kEventTaken;
            if (owner_ != nullptr) {
                // The old seat is cleared before the new one is set. If the owner's capital is
                // already this province, the other order would leave the city without its capital
                // mark.
                const CProvince* seat = GetProvince(owner_->capital);
                if (seat != nullptr && seat->GetCity() != nullptr) seat->GetCity()->UnsetCapital();
            }
            city_->SetCapital();
            return kEventTaken;
        }
        case _CKVEVT_CREATE_PRODUCTION_FACILITY_: {
            CKVProductionFacilityData data;
            if (city_ == nullptr || !ReadEventAs(*event, data)) return kEventTaken;
            if (data.value < CKVCity::kLuxury || data.value > CKVCity::kGoods) {
                MOD_LOG("Manufactory kind %d refused for province %d\n", data.value, id);
                return kEventTaken;
            }
            // The kind has to be set first, since CompleteManufactory is given no argument and can
            // learn it only from the city.
            city_->SetConstructionKind(data.value);
            city_->CompleteManufactory();
            return kEventTaken;
        }
        default:
            return kEventNotTaken;
    }
}

// ---- The month ----

void CProvince::MonthlyUpdate() {
    // The month runs in a fixed order: weather, natives, trade, production, then claims. From
    // production on, the method returns as soon as a condition fails, so a step that must run
    // every month belongs before that point.
    UpdateWeather();

    // The natives may rise against a settlement (decided on the authority).
    if (IsAuthority() && natives_ > 0 && GetSettlement() != nullptr && owner_ != nullptr) {
        const std::int32_t s = NativeAttackChance(*this);
        if (s > 0) {
            const auto x = static_cast<std::int64_t>(NextRandom());
            // The remainder may be negative, hence the absolute value, which leaves 0 to 999. With
            // s = 16 the values 0 to 15 let the natives rise, which is 16 in 1000. The number is
            // drawn only on the authority and only when there is a chance at all.
            const std::int64_t r = std::llabs(x % 1000);
            // They rise once the month has run here as on every other
            // machine (a colony may take them in first).
            if (r < s) QueueNativeRising(GetId());
        }
    }

    // Trade: each merchant's share, unless the controller refuses its
    // country's trade; then the controller books it at its own efficiency.
    CKVCOT* cot = GetCOT();
    const bool inflation = HasInflationGoods(*this);
    if (cot != nullptr && owner_ != nullptr && GetSettlement() != nullptr && cot->total_levels > 0) {
        // The merchants with a level are copied out first, so the booking below does not run
        // inside the walk over the centre's list.
        std::vector<CKVCOTMerchant*> entries;
        cot->merchants.ForEach([&](CKVCOTMerchant* entry) {
            if (entry != nullptr && entry->GetLevel() > 0.0f) entries.push_back(entry);
        });
        for (CKVCOTMerchant* entry : entries) {
            CKVCountry* m = GetCountryByIndex(entry->country);
            if (m == nullptr) continue;
            const float inc = GetOwnerTradeIncome(*entry);
            // A refusal needs a controller, which is what lets the other branch use controller_
            // without testing it again.
            const bool refused = controller_ != nullptr && m->GetDiplomacy() != nullptr &&
                                 m->GetDiplomacy()->IsTradeRefusedBy(controller_->GetIndex());
            if (!refused) {
                // The entry gathers twelve times the month's share, so a share of 0.5 adds 6,
                // while the country is booked the plain 0.5. Refused trade adds nothing to the
                // entry.
                entry->value += 12.0f * inc;
                Book(*m, inc, inflation, kIncomeTrade);
            } else {
                // A refused share of 4 at an efficiency of 0.5 brings the controller 2, and the
                // merchant's country gets nothing.
                const float x = inc * controller_->GetTradeEfficiency();
                Book(*controller_, x, inflation, kIncomeTrade);
            }
        }
    }

    // Production goes to the controller, unless the city is besieged.
    if (controller_ == nullptr || (city_ != nullptr && city_->IsBesieged())) return;
    if (city_ != nullptr) city_->ResetSiegeState();
    const float p = GetMonthlyProduction();
    Book(*controller_, p, inflation, kIncomeProduction);

    // A claim held long enough in peace becomes a national core. The core
    // is queued behind the month, not made inside it: the other machines
    // hear of it after their month has run, and a core made midway would
    // count in this month's income and counters on the authority alone.
    if (!IsAuthority() || owner_ == nullptr || !IsClaimedBy(owner_)) return;
    GameDate d = ownerchange;
    // Year 0 stands for an owner change that was never dated; the claim then counts from the
    // scenario's first year.
    if (d.year == 0) d.year = static_cast<std::int16_t>(GetGameServices().scenario().startYear);
    AddMonthsToDate(d, static_cast<std::int64_t>(GetDefine(DEF_PROV_CLAIM_TO_NATIONAL_MONTHS)));
    const bool atWar = owner_->IsAtWarWithAnyone();
    // The waiting time must lie wholly in the past, so the day it ends on is still too early. War,
    // occupation, siege or looting only puts the core off, since the test is made anew each month.
    if (d.DayNumber() < GetCurrentDate().DayNumber() && !atWar && controller_ == owner_ && !IsBesieged() &&
        looted == 0)
        QueueEvent(new CKVProvEvent(_CKVEVT_ADD_NATIONAL_CORE_, owner_->GetID(), GetId()));
}

// Works without the random generator: the weather follows from the date, the province, its owner
// and its last weather, so machines that agree on these get the same result. Rivers, reserved
// terrain and lakes return at once and keep their weather fields as they are.
void CProvince::UpdateWeather() {
    const std::int32_t terrainType = GetTerrainRecord(terrain_).type;
    if (terrainType == TerrainRecord::kRiver || terrainType == TerrainRecord::kReserved || IsLake()) return;
    const GameDate today = GetCurrentDate();
    const std::int32_t m = today.month;
    // Reads winter_ and weather_counter as last month left them, so it must come before both are
    // written. Day 1 of month 0 in 1500, province 10, owner index 0 and no earlier weather give 1
    // + 540000 + 10 = 540011.
    std::int32_t seed = today.day + 31 * m + 360 * today.year + GetId() + (winter_ != 0 ? 1 : 0) +
                        (owner_ != nullptr ? owner_->GetIndex() : 0) + weather_counter / 2;
    // Thirty remainders in a hundred bring a storm where storms occur. The seed 540011 leaves 11,
    // so it does.
    storm_active = HasStorms() && seed % 100 < 30 ? 1 : 0;
    const std::int32_t h = seed / 2;
    // The base is 1 to 7. A storm lifts it to 6 to 12, calm weather lowers it by the region's
    // penalty, and the clamp cuts both to 0 to 9. For the seed 540011, h is 270005, which gives 2,
    // and 7 with the storm.
    std::int32_t counter = h % 7 + 1;
    if (storm_active != 0) {
        counter += 5;
    } else {
        const CKVGeographyDB* db = GetGeographyDB();
        const RegionRecord* region = db != nullptr ? db->GetRegion(region_) : nullptr;
        if (region != nullptr) counter -= region->wind_penalty;
    }
    weather_counter = std::clamp(counter, 0, 9);
    winter_ = IsWinterMonth(climate_, m, h) ? 1 : 0;
    storm_sprite.frame = ice_sprite.frame = h % 8;
}

void CProvince::Loot() {
    looted = 1;
    loot_sprite.type = kLootType;
    loot_sprite.pos = armyPos_;
    // The flag and the picture are set wherever this runs, but the end is dated on the authority
    // alone; the others stay looted until its event reaches them.
    if (!IsAuthority()) return;
    unloot_date = GetCurrentDate();
    AddMonthsToDate(unloot_date, static_cast<std::int64_t>(GetDefine(DEF_PROV_LOOTED_MONTHS)));
    SendEventAt(new CKVGenericEvent(_CKVEVT_UNLOOT_PROVINCE_, GetID()), unloot_date);
}

void CProvince::SetNatives(std::int32_t n) {
    if (n <= 0) {
        natives_ = 0;
        natives_sprite.pos = Point{-100, -100};
        return;
    }
    // The cap comes before the choice of picture: 50 natives in a province with a maximum of 25
    // get the small one.
    natives_ = std::min(n, maxNatives_);
    natives_sprite.pictureSet = GetProvinceNativesPictureSet(GetId());
    natives_sprite.level = 1;
    natives_sprite.pos = armyPos_;
    if (natives_ > kManyNatives) {
        natives_sprite.type = kNativesManyType;
        natives_sprite.action = kNativesManyAction;
        natives_sprite.small = false;
    } else {
        natives_sprite.type = kNativesFewType;
        natives_sprite.action = kNativesFewAction;
        natives_sprite.small = true;
        // The position was set afresh from armyPos_ above, so repeated calls do not add up the
        // shift. A picture height of 40 moves it by 10, and pictures not yet loaded give a height
        // of 0 and no shift.
        natives_sprite.pos.y += NativesPictureHeight(natives_sprite.pictureSet) / 4;
    }
}

// ---- Units ----

void CProvince::PlaceUnit(CKVUnit* unit) {
    // Unfinished units and province 0 are passed over, so a unit must be finished before it is
    // placed.
    if (unit == nullptr || unit->unfinished != 0 || GetId() == 0) return;
    if (unit->IsFleet() && portLink_ != nullptr) {
        // A fleet goes to the port when there is a port link and otherwise into the province's own
        // list with the armies. The Contains tests make placing a unit twice harmless to the
        // lists.
        if (!portLink_->docked.Contains(unit)) portLink_->AddFleet(unit);
    } else if (units != nullptr && !units->Contains(unit)) {
        // The local player's units go to the front, so the order of this list can differ from one
        // machine to another and must not decide anything in the game.
        if (unit->owner != nullptr && unit->owner->IsLocalPlayer())
            units->AddHead(unit);
        else
            units->AddTail(unit);
    }
    if (!unit->IsFleet()) return;
    UpdateNeighbourBlockades();
    if (unit->owner != nullptr && unit->owner->GetIndex() == GetPiratesCountryIndex()) UpdatePiracyAround();
}

// Only takes the unit off its list; the unit itself is not deleted. A fleet may stand in either
// place, so the port's docked list is asked first.
void CProvince::RemoveUnit(CKVUnit* unit) {
    if (unit == nullptr || GetId() == 0) return;
    // A fleet leaves the port, or the province's list where it stood.
    if (!(unit->IsFleet() && portLink_ != nullptr && portLink_->docked.Contains(unit)) && units != nullptr)
        units->Remove(unit);
    else if (portLink_ != nullptr)
        portLink_->RemoveFleet(unit);
    if (!unit->IsFleet()) return;
    // Comes after the removal, so that the neighbours are worked out without the departed fleet.
    UpdateNeighbourBlockades();
    if (unit->owner != nullptr && unit->owner->GetIndex() == GetPiratesCountryIndex()) UpdatePiracyAround();
}

// ---- Combats ----

void CProvince::AddCombat(CKVCombat* combat) {
    if (combat == nullptr) return;
    // The list exists only while there are fights: it is made here on demand and taken down by
    // RemoveCombat with the last one, so a null list means no combat.
    if (combats == nullptr) combats = new CKVCombatList();
    // Sieges go to the front and field combats to the back, and the city is told the identity of
    // its siege.
    if (combat->IsSiege()) {
        combats->AddHead(combat);
        if (city_ != nullptr) city_->SetSiegeCombat(combat->CKVDynamicObject::GetID());
    } else {
        combats->AddTail(combat);
    }
}

void CProvince::RemoveCombat(CKVCombat* combat) {
    // Only a combat that was really in this list goes on to be deleted. It is unlinked first, so
    // the list does not hold it while its units leave.
    if (combats == nullptr || combat == nullptr || !combats->Remove(combat)) return;
    delete combat;  // every unit of both sides leaves it
    if (combats->IsEmpty()) {
        delete combats;
        combats = nullptr;
    }
}

void CProvince::ReleaseCombats() {
    // A province without fights is not written (the end of a game passes
    // every province).
    if (combats == nullptr) return;
    // The member is cleared before the list is deleted, so a call that comes back to this province
    // meanwhile finds no combats and returns at once.
    CKVCombatList* list = combats;
    combats = nullptr;
    delete list;  // each combat's units leave it
}

void ReleaseAllProvinceCombats() {
    if (!HasProvinceArray()) return;
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) GetProvinceByIndex(id)->ReleaseCombats();
}

void CProvince::DeleteCombatByID(const CKVID& id) {
    if (combats == nullptr) return;
    // The match is only remembered during the walk. RemoveCombat changes the list and may delete
    // it, so it has to wait until the walk is over.
    CKVCombat* found = nullptr;
    combats->ForEach([&](CKVCombat* combat) {
        if (combat != nullptr && combat->CKVDynamicObject::GetID() == id) found = combat;
    });
    if (found != nullptr) RemoveCombat(found);
}
