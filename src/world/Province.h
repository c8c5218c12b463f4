// Province records. Stand-in until the provinces are built: the array of
// 2,024 records, each carrying its identity part {4, province id}.
#pragma once

#include <cstdint>
#include <vector>

#include "core/identity.h"

class CKVCountry;
class CKVOwnerArea;

// A province's settlement. Stand-in until the cities are built: a city is
// a colony or not.
class CKVCity {
public:
    explicit CKVCity(bool colony = false) : colony_(colony) {}
    // True while the population is below the colonial city threshold.
    bool IsColony() const { return colony_; }
    void SetColony(bool colony) { colony_ = colony; }

private:
    bool colony_;
};

class CProvince : public CIdentity {
public:
    CProvince() = default;

    // ---- Religion, culture and owner areas: the fields these rules read
    // and write. Owner, controller, city, port, revolt risk and shipbuild
    // limit are stand-ins that the province and country rules will own. ----
    std::int32_t GetReligion() const { return religion_; }
    void SetReligion(std::int32_t religion) { religion_ = religion; }
    std::int32_t GetCulture() const { return culture_; }
    void SetCulture(std::int32_t culture) { culture_ = culture; }
    // The owner area the province belongs to (land, sea or lake), null when
    // none.
    CKVOwnerArea* GetLandArea() const { return ownerArea_; }
    void SetLandArea(CKVOwnerArea* area) { ownerArea_ = area; }
    CKVCountry* GetOwner() const { return owner_; }
    void SetOwner(CKVCountry* owner) { owner_ = owner; }
    CKVCountry* GetController() const { return controller_; }
    void SetController(CKVCountry* controller) { controller_ = controller; }
    // The settlement (not owned here), null when none.
    CKVCity* GetCity() const { return city_; }
    void SetCity(CKVCity* city) { city_ = city; }
    bool HasCity() const { return city_ != nullptr; }
    bool HasPort() const { return port_; }
    void SetPort(bool port) { port_ = port; }
    std::int32_t GetRevoltRisk() const { return owner_ != nullptr ? revoltRisk_ : 0; }
    void SetRevoltRisk(std::int32_t risk) { revoltRisk_ = risk; }
    std::int32_t GetShipbuildLimit() const { return shipbuildLimit_; }
    void SetShipbuildLimit(std::int32_t limit) { shipbuildLimit_ = limit; }
    // ---- end ----

    // ---- Adjacency and the kind of terrain. Stand-in until the world
    // model's province records: tests set the kind, region and neighbour
    // ids. ----
    enum class Kind : std::uint8_t { kLand, kSea, kLake, kRiver, kReserved };
    Kind GetKind() const { return kind_; }
    void SetKind(Kind kind) { kind_ = kind; }
    bool IsLand() const { return kind_ == Kind::kLand; }
    bool IsSea() const { return kind_ == Kind::kSea; }
    bool IsLake() const { return kind_ == Kind::kLake; }
    bool IsRiver() const { return kind_ == Kind::kRiver; }
    // Of the reserved last terrain ("terra_incognita").
    bool IsReservedTerrain() const { return kind_ == Kind::kReserved; }
    std::int32_t GetRegion() const { return region_; }
    void SetRegion(std::int32_t region) { region_ = region; }
    std::int32_t GetNeighbourCount() const { return static_cast<std::int32_t>(neighbours_.size()); }
    // The neighbour's id of record i (0 outside the records).
    std::int32_t GetNeighbour(std::int32_t i) const {
        return i >= 0 && i < GetNeighbourCount() ? neighbours_[static_cast<std::size_t>(i)] : 0;
    }
    void AddNeighbour(std::int32_t id) { neighbours_.push_back(id); }
    void ClearNeighbours() { neighbours_.clear(); }
    // ---- end ----

private:
    std::int32_t religion_ = -1;
    std::int32_t culture_ = 0;
    CKVOwnerArea* ownerArea_ = nullptr;
    CKVCountry* owner_ = nullptr;
    CKVCountry* controller_ = nullptr;
    CKVCity* city_ = nullptr;
    bool port_ = false;
    std::int32_t revoltRisk_ = 0;
    std::int32_t shipbuildLimit_ = 0;

    Kind kind_ = Kind::kReserved;
    std::int32_t region_ = -1;
    std::vector<std::int32_t> neighbours_;
};

inline constexpr std::int32_t kFirstProvinceId = 1;
inline constexpr std::int32_t kLastProvinceId = 2019;

// Makes the array (ids 0 to 2,023), each record with its identity.
void CreateProvinceArray();
void DestroyProvinceArray();
// The record of a province id, null without the array or outside it.
CProvince* GetProvince(std::int32_t id);
