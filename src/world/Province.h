// Province records. Stand-in until the provinces are built: the array of
// 2,024 records, each carrying its identity part {4, province id}, plus
// the blocks below.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "core/identity.h"

class CKVCountry;
class CKVUnit;
class CKVUnitList;

class CProvince : public CIdentity {
public:
    CProvince();
    ~CProvince() override;

    // ---- Owners and the country lists (countries issue) ----------------
    // Who owns and who controls the province (null: nobody), the armies and
    // fleets standing in it, and the queries over owners and country lists.
    CKVCountry* owner = nullptr;
    CKVCountry* controller = nullptr;
    CKVUnitList* units = nullptr;

    CKVCountry* GetOwner() const { return owner; }
    CKVCountry* GetController() const { return controller; }
    // The least change of hands until provinces change hands by their own
    // rules: the owner's (controller's) list of owned (controlled)
    // provinces follows; null leaves the province without one.
    void SetOwner(CKVCountry* country);
    void SetController(CKVCountry* country);
    // Takes a unit out of the province's list.
    void RemoveUnit(CKVUnit* unit);

    // A neighbour of land terrain has an owner other than this province's
    // (a neighbour without owner counts as other).
    bool BordersForeignLand() const;
    // A neighbour's owner and controller are both the country.
    bool IsNeighbourOwnedAndControlledBy(const CKVCountry* country) const;
    // A neighbour with an owner is controlled by the country.
    bool IsNeighbourControlledBy(const CKVCountry* country) const;
    // A neighbour with an owner is owned or controlled by the country.
    bool IsNeighbourHeldBy(const CKVCountry* country) const;
    // The province is in the country's claimed / casus-belli list.
    bool IsClaimedBy(const CKVCountry* country) const;
    bool IsCasusBelliFor(const CKVCountry* country) const;
    // The country's database record lists the province as national.
    bool IsNationalProvinceOf(std::int32_t countryIndex) const;
    // ---- end of the countries block ------------------------------------

    // ---- Stand-in until the world model's province record --------------
    // The neighbours the rules use and whether the terrain is land.
    std::vector<std::int32_t> neighbours;
    bool land = false;
    std::int32_t GetNeighbourCount() const { return static_cast<std::int32_t>(neighbours.size()); }
    std::int32_t GetNeighbour(std::int32_t i) const { return neighbours[static_cast<std::size_t>(i)]; }
    bool IsLand() const { return land; }
    // The countries that have discovered the province.
    std::set<std::int32_t> discoveredBy;
    bool IsDiscoveredBy(std::int32_t country) const { return discoveredBy.count(country) != 0; }

    // For a port province, recomputes the blockade of each neighbouring sea
    // zone. Stand-in until the blockades are built: counts the calls per
    // province.
    static void UpdateNeighbourBlockades(CProvince* province);
    std::int32_t GetBlockadeUpdateCount() const { return blockadeUpdates_; }
    // ---- end of the stand-in block ---------------------------------------

private:
    std::int32_t blockadeUpdates_ = 0;
};

// Makes the array (ids 0 to 2,023), each record with its identity.
void CreateProvinceArray();
void DestroyProvinceArray();
// The record of a province id, null without the array or outside it.
CProvince* GetProvince(std::int32_t id);
