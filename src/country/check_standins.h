// What the country's can-do checks ask of rules that are not in the game
// yet: peace-offer costs, prices and costs, province tax income, sieges
// and constructions. Stand-ins until those rules are built: each does the
// least the checks need and is replaced by a call to the real rule.
#pragma once

#include <cstdint>

#include "core/list.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "world/Province.h"
#include "world/technology.h"

namespace checks {

// The war-score cost of a peace offer: what it is worth.
inline std::int32_t PeaceOfferCost(std::int32_t value) { return value; }

// Unit prices (at least 1 ducat each): per 1000 men, per 10 pieces, per ship.
inline std::int32_t InfantryPrice(CKVCountry& /*country*/) { return 1; }
inline std::int32_t CavalryPrice(CKVCountry& /*country*/) { return 1; }
inline std::int32_t ArtilleryPrice(CKVCountry& /*country*/) { return 1; }
inline std::int32_t WarshipPrice(CKVCountry& /*country*/) { return 1; }
inline std::int32_t GalleyPrice(CKVCountry& /*country*/) { return 1; }
inline std::int32_t TransportPrice(CKVCountry& /*country*/) { return 1; }

// Envoy, building and boost costs (free until the prices are built).
inline float ColonistCost(CKVCountry& /*country*/, std::int32_t /*province*/) { return 0.0f; }
inline float TradingPostCost(CKVCountry& /*country*/, std::int32_t /*province*/) { return 0.0f; }
inline float MissionaryCost(CKVCountry& /*country*/, std::int32_t /*province*/) { return 0.0f; }
inline float ManufactoryCost(CKVCountry& /*country*/, std::int32_t /*kind*/) { return 0.0f; }
inline float FortressExpansionCost(CKVCountry& /*country*/, std::int32_t /*province*/) { return 0.0f; }
// 0 shipyard, 1 barrack, 2 bailiff, 3 city rights, 4 courthouse.
inline float FacilityPrice(CKVCountry& /*country*/, std::int32_t /*facility*/) { return 0.0f; }

// The province's yearly tax income: its yearly income as the map modes
// read it.
inline float ProvinceTaxIncome(const CProvince& province) { return province.GetYearlyIncome(); }

// The country's land morale: the morale of its current land level.
inline float LandMorale(const CKVCountry& country) {
    CKVTechnologyTableEntry* entry = GetTechnologyEntry(TechBranch::Land, country.GetTechnology().land.GetLevel());
    CKVLandTechnologyTableEntry* land = entry != nullptr ? entry->AsLand() : nullptr;
    return land != nullptr ? land->morale : 0.0f;
}

// Sieges and constructions (none yet).
inline bool IsCityBesieged(const CProvince& /*province*/) { return false; }
inline bool IsProvinceBesieged(const CProvince& /*province*/) { return false; }
inline bool HasSettlementUnderway(const CProvince& /*province*/) { return false; }
inline bool HasBuildingInProgress(const CProvince& /*province*/) { return false; }

}  // namespace checks
