#include "country/country.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "ai/preferences.h"
#include "core/defines.h"
#include "core/event_routes.h"
#include "core/memory_poison.h"
#include "core/text_helpers.h"
#include "country/countrydb.h"
#include "country/map_symbols.h"
#include "game/game.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/stability.h"
#include "world/technology.h"


namespace {

CKVCountry* g_countryTable[kCountryTableSize] = {};
std::int32_t g_emperor = 0;

bool IsTableIndex(std::int32_t index) { return index >= 0 && index < kCountryTableSize; }

// The memory of deleted countries, by size, while it is kept. Kept blocks
// are poisoned under the address sanitizer, so a pointer left to a deleted
// country still stops the program until the memory serves a new one.
struct KeptCountryMemory {
    std::mutex mutex;
    bool on = false;
    std::vector<std::pair<std::size_t, void*>> blocks;
};
constexpr std::size_t kMaxKeptCountryBlocks = 32;

KeptCountryMemory& CountryMemory() {
    static auto* kept = new KeptCountryMemory();  // outlives every exit-time delete
    return *kept;
}

// A pool plus an amount, lowered to the define's whole maximum, then
// raised to 0.
void AddToPool(float& pool, float amount, int maximumDefine) {
    pool += amount;
    const float maximum = std::trunc(GetDefine(maximumDefine));
    if (pool > maximum) pool = maximum;
    if (pool < 0.0f) pool = 0.0f;
}

// The engine's kill of an identity: the object registered under it goes.
void KillIdentity(const CKVID& id) {
    if (id.type == 0 && id.id == 0) return;
    delete ResolveDynamicObject(id);
}

bool CountryIsNetworkClient() { return !IsAuthority(); }

CKVCombatant* SideHolding(CKVUnit* unit, CKVCombat** combat) {
    if (unit->battle != nullptr && unit->battleSide != nullptr) {
        *combat = unit->battle;
        return unit->battleSide;
    }
    if (unit->siege != nullptr && unit->siegeSide != nullptr) {
        *combat = unit->siege;
        return unit->siegeSide;
    }
    *combat = nullptr;
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------ lifecycle

void KeepCountryMemory(bool keep) {
    KeptCountryMemory& kept = CountryMemory();
    std::vector<std::pair<std::size_t, void*>> freed;
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        kept.on = keep;
        if (!keep) freed.swap(kept.blocks);
    }
    for (auto& [size, block] : freed) {
        UnpoisonMemory(block, size);
        ::operator delete(block);
    }
}

void* CKVCountry::operator new(std::size_t size) {
    KeptCountryMemory& kept = CountryMemory();
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it) {
            if (it->first != size) continue;
            void* block = it->second;
            kept.blocks.erase(it);
            UnpoisonMemory(block, size);
            return block;
        }
    }
    return ::operator new(size);
}

void CKVCountry::operator delete(void* block, std::size_t size) {
    if (block == nullptr) return;
    KeptCountryMemory& kept = CountryMemory();
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.on && kept.blocks.size() < kMaxKeptCountryBlocks) {
            PoisonMemory(block, size);
            kept.blocks.emplace_back(size, block);
            return;
        }
    }
    ::operator delete(block);
}

CKVCountry::CKVCountry() {
    // (The embedded religion is built with its tolerance array.)
    // No capital distances are known yet.
    std::fill(std::begin(capitaldistances), std::end(capitaldistances), kUnknownCapitalDistance);
    // One float per trade good (none while there is no goods table).
    missionlist = new CList<CKVID>();
    lastpeace = GetCurrentDate();
    // The country's parts: policy, culture, tables, map symbols and technology at full stability.
    policy = new CKVDomesticPolicy();
    manpowerpool = 0.0f;
    manpower = 10.0f;
    culture = new CKVCulture();
    monarchtable = new CKVMonarchTable();
    leadertable = new CKVLeaderTable();
    mapsymbols = new CountryMapSymbols();
    technology = new CKVTechnologyBase();
    technology->SetOwner(this);
    technology->stability.SetLevel(kMaxStability);
    // The state religion starts as the last one.
    religion.SetStateReligion(GetReligionCount() - 1);
    // The ledger, the computer player's preferences and its file.
    ledger = new CLedger();
    preferences = new CKVPreferences();
    std::strcpy(aifile, "default_ai.txt");
}

CKVCountry::CKVCountry(std::int32_t index) : CKVCountry() {
    SetCountryAtIndex(index, this);
    SetID(CKVID{kIdTypeCountry, index});
}

CKVCountry::~CKVCountry() {
    // Garrisons raised for sieges stand in no unit list of ours; our own
    // units leave their fights while the country they read is still whole.
    RemoveGarrisonsOf(this);
    DestroyAllUnits(false, false);
    for (CKVID& mission : missions) {
        KillIdentity(mission);
        mission = kNullID;
    }
    missionlist->ForEach([](const CKVID& id) { KillIdentity(id); });
    missionlist->RemoveAll();
    const std::int32_t index = GetIndex();
    if (IsTableIndex(index) && g_countryTable[index] == this) g_countryTable[index] = nullptr;
    // The units go first, while the country they read (its technology for
    // their pictures as they leave a fight) is still whole.
    DestroyAllUnits(false, false);
    delete policy;
    delete culture;
    delete missionlist;
    delete monarchtable;
    delete leadertable;
    newleaders.DeleteAll();
    delete technology;
    delete mapsymbols;
    delete monarch;
    delete ledger;
    delete preferences;
    goodsproduced.clear();
    goodstraded.clear();
    // The province lists only refer; the settlements and loans are owned.
    tradingposts.DeleteAll();
    cities.DeleteAll();
    landareas.RemoveAll();
    revoltrisk.DeleteAll();
    loans.DeleteAll();
    Unregister();
}

// ----------------------------------------------------------- operations

bool CKVCountry::SetID(const CKVID& id) {
    CKVStaticObject::SetID(id);
    return true;
}

bool CKVCountry::Unregister() { return ClearID(); }


void CKVCountry::AddMissionaries(float amount) { AddToPool(missionaries, amount, DEF_COUNTRY_MAX_MISSIONARIES); }
void CKVCountry::AddMerchants(float amount) { AddToPool(merchants, amount, DEF_COUNTRY_MAX_MERCHANTS); }
void CKVCountry::AddColonists(float amount) { AddToPool(colonists, amount, DEF_COUNTRY_MAX_COLONISTS); }
void CKVCountry::AddDiplomats(float amount) { AddToPool(diplomats, amount, DEF_COUNTRY_MAX_DIPLOMATS); }

void CKVCountry::AddTreasury(float amount, bool /*book*/) { treasury += amount; }

void CKVCountry::AddLandArea(CKVLandArea* area) { landareas.AddTail(area); }
void CKVCountry::RemoveLandArea(CKVLandArea* area) { landareas.Remove(area); }

// Only a group of the table is taken.
void CKVCountry::SetTechGroup(std::int32_t group) {
    if (group >= 0 && group < GetTechGroupCount()) technology->SetTechGroup(group);
}

float CKVCountry::GetInflation() const { return inflation < 0.0f ? 0.0f : inflation; }

float CKVCountry::GetStability() const { return static_cast<float>(technology->stability.GetLevel()); }

std::int32_t CKVCountry::IsElector() {
    if (electorknown != 0) return elector;
    const CKVCountryDB* db = GetCountryDB();
    const CountryRecord* record = db != nullptr ? db->GetRecord(GetIndex()) : nullptr;
    elector = record != nullptr ? record->elector : 0;
    electorknown = 1;
    return elector;
}

CProvince* CKVCountry::GetCapitalProvince() const { return capital != 0 ? GetProvince(capital) : nullptr; }

float CKVCountry::GetBorderShare(std::int32_t country) const {
    return IsTableIndex(country) ? bordershares[country] : 0.0f;
}

bool CKVCountry::HasPermanentCasusBelli(std::int32_t country) const {
    return IsTableIndex(country) && diplomacy->relationrecords[country].permanentcb != 0;
}

void CKVCountry::SetBorderShare(std::int32_t country, float share) {
    if (IsTableIndex(country)) bordershares[country] = share;
}

void CKVCountry::SetPermanentCasusBelli(std::int32_t country, bool held) {
    if (IsTableIndex(country)) diplomacy->relationrecords[country].permanentcb = held ? 1 : 0;
}

std::int32_t CKVCountry::GetPolicySlider(int slider) const {
    return policy->Get(slider);
}

bool CKVCountry::RefusesTradeWith(std::int32_t country) const {
    return IsTableIndex(country) && diplomacy->relationrecords[country].refusetrade != 0;
}

std::int32_t CKVCountry::GetPrimaryCulture() const { return culture->GetPrimary(); }

bool CKVCountry::IsLocalPlayer() const {
    const CKVPlayer* player = GetLocalPlayer();
    return player != nullptr && player->GetIndex() == GetIndex();
}

namespace {
void RecordLoss(CKVCountry& country, int count, int lossKind, float men, std::int32_t cause) {
    const auto taken = static_cast<std::int32_t>(men);
    country.unitcounts[count] = std::max(country.unitcounts[count] - taken, 0);
    CKVLosses* losses = cause == kLossCombat      ? &country.combatlosses
                        : cause == kLossAttrition ? &country.attritionlosses
                        : cause == kLossDisband   ? &country.disbandlosses
                                     : nullptr;
    if (losses != nullptr) losses->counters[lossKind] += men;
}
}  // namespace

void CKVCountry::RecordUnitLoss(std::int32_t kind, float amount, std::int32_t cause) {
    if (kind < 0 || kind >= CKVLosses::kKinds) return;
    RecordLoss(*this, kind, kind, amount, cause);
}
void CKVCountry::RecordInfantryLoss(float men, std::int32_t cause) {
    RecordLoss(*this, kInfantryCount, CKVLosses::kInfantry, men, cause);
}
void CKVCountry::RecordCavalryLoss(float men, std::int32_t cause) {
    RecordLoss(*this, kCavalryCount, CKVLosses::kCavalry, men, cause);
}
void CKVCountry::RecordArtilleryLoss(float men, std::int32_t cause) {
    RecordLoss(*this, kArtilleryCount, CKVLosses::kArtillery, men, cause);
}

void CKVCountry::DestroyAllUnits(bool detach, bool keepFleets) {
    // A client takes units out of play by the removal only while the game
    // goes on; a country torn down deletes its own units on every machine.
    const bool client = CountryIsNetworkClient() && detach;
    const std::int32_t index = GetIndex();

    // Units fighting leave their sides; an emptied side ends its combat.
    units.ForEach([&](CKVUnit* unit) {
        if (unit->removed != 0 || !unit->IsInCombat()) return;
        if (!unit->IsLand() && keepFleets) return;
        CKVCombat* combat = nullptr;
        CKVCombatant* side = SideHolding(unit, &combat);
        if (side == nullptr) return;
        side->countries.Remove(index);
        side->units.Remove(unit);
        unit->LeaveCombat(combat);
        if (!client && side->units.IsEmpty()) combat->End();
    });

    // Armies and fleets of both lists.
    std::vector<CKVUnit*> land;
    std::vector<CKVUnit*> fleets;
    for (CKVUnitList* list : {&units, &unitsinproduction})
        list->ForEach([&](CKVUnit* unit) { (unit->IsLand() ? land : fleets).push_back(unit); });
    std::vector<CKVUnit*> doomed = land;
    if (!keepFleets) doomed.insert(doomed.end(), fleets.begin(), fleets.end());

    for (CKVUnit* unit : doomed) {
        CKVCombat* combat = nullptr;
        CKVCombatant* side = SideHolding(unit, &combat);
        if (!client) {
            // On the authority the units go.
            if (detach) {
                if (side != nullptr) {
                    side->units.Remove(unit);
                    unit->LeaveCombat(combat);
                    if (side->units.IsEmpty()) combat->End();
                }
                if (CProvince* province = GetProvince(unit->location)) province->RemoveUnit(unit);
            }
            unit->removed = 1;
            units.Remove(unit);
            unitsinproduction.Remove(unit);
            delete unit;
        } else {
            // A client takes them out of play through the removal.
            if (detach && side != nullptr) {
                side->countries.Remove(index);
                side->units.Remove(unit);
                unit->LeaveCombat(combat);
            }
            RemoveUnit(unit->CKVDynamicObject::GetID(), false);
        }
    }
    // Spared fleets only leave the lists.
    units.RemoveAll();
    unitsinproduction.RemoveAll();
}

// ----------------------------------------------------------- the table

CKVCountry* GetCountryByIndex(std::int32_t index) {
    return IsTableIndex(index) ? g_countryTable[index] : nullptr;
}

void SetCountryAtIndex(std::int32_t index, CKVCountry* country) {
    if (index < 1 || index >= kCountryTableSize) return;
    g_countryTable[index] = country;
}

std::int32_t GetEmperorIndex() { return g_emperor; }
void SetEmperorIndex(std::int32_t index) { g_emperor = index; }

