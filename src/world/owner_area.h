// Owner areas: connected groups of provinces. A land area is the land of
// one owner that hangs together, a sea area a stretch of sea zones of one
// region, a lake area a group of lakes. Each area knows its provinces and,
// for every area it borders, how many province borders they share. They
// are built at game start, kept current on every change of owner, and
// destroyed at game end.
#pragma once

#include <cstdint>

#include "core/list.h"

class CKVCountry;
class CProvince;
class CKVOwnerArea;
class CKVLandArea;
class CKVSeaArea;
class CKVLakeArea;

struct CKVNeighborArea {
    CKVOwnerArea* area = nullptr;
    // Border pairs counted between the two; the entry exists while > 0.
    std::int32_t count = 0;
};

class CKVNeighborAreaList : public CList<CKVNeighborArea*> {
public:
    ~CKVNeighborAreaList() override { DeleteAll(); }
    // The entry of an area; null when there is none.
    Node* FindPosition(const CKVOwnerArea* area) const;
};

class CKVOwnerArea {
public:
    enum Kind : std::int32_t { kLand = 0, kSea = 1, kLake = 2 };

    explicit CKVOwnerArea(Kind kind);
    virtual ~CKVOwnerArea();
    CKVOwnerArea(const CKVOwnerArea&) = delete;
    CKVOwnerArea& operator=(const CKVOwnerArea&) = delete;

    virtual CKVLandArea* AsLandArea() { return nullptr; }
    virtual CKVSeaArea* AsSeaArea() { return nullptr; }
    virtual CKVLakeArea* AsLakeArea() { return nullptr; }
    // Appends the province unless it is listed; true when it was added.
    virtual bool AddProvince(CProvince* province);
    // True when the province was listed.
    virtual bool RemoveProvince(CProvince* province);

    // The owner of the first province; null when empty.
    CKVCountry* GetOwner() const;
    CProvince* GetFirstProvince() const;
    std::int32_t GetProvinceCount() const { return provinces_.GetCount(); }
    bool IsEmpty() const { return provinces_.IsEmpty(); }
    bool IsLandArea() const { return kind_ == kLand; }
    bool IsSeaArea() const { return kind_ == kSea; }
    Kind GetKind() const { return kind_; }
    const CList<CProvince*>& GetProvinces() const { return provinces_; }
    CKVNeighborAreaList& GetNeighbourList() { return neighbours_; }
    // The count of the entry for that area; 0 when there is none.
    std::int32_t GetNeighbourCount(const CKVOwnerArea* other) const;
    // True when it has an owner whose capital province belongs to it.
    bool IsCapitalArea() const;

    // Adds delta to the entry of another area, making or removing the
    // entry (and telling the computer player) as the count crosses 0.
    void ChangeNeighbourCount(CKVOwnerArea* other, std::int32_t delta);
    // Removes the entry of an area without telling anyone.
    void RemoveNeighbourEntry(const CKVOwnerArea* other);
    // Flood fill from a province over neighbours of the same owner and kind.
    void Grow(CProvince* province);
    // Counts the borders with every other area afresh.
    void RebuildNeighbourList();

    void SetVisited(bool visited) { visited_ = visited ? 1 : 0; }
    bool IsVisited() const { return visited_ != 0; }
    void ClearVisitedRecursive();

protected:
    CList<CProvince*> provinces_;
    CKVNeighborAreaList neighbours_;
    Kind kind_;
    std::uint8_t visited_ = 0;
};

class CKVLandArea : public CKVOwnerArea {
public:
    CKVLandArea() : CKVOwnerArea(kLand) {}

    CKVLandArea* AsLandArea() override { return this; }
    bool AddProvince(CProvince* province) override;
    bool RemoveProvince(CProvince* province) override;

    // Provinces without a city or with a colonial city.
    std::int32_t GetColonialCount() const { return colonial_; }
    void LowerColonialCount() { --colonial_; }
    bool IsAllColonial() const { return colonial_ == GetProvinceCount(); }
    // Among the ports controlled by their owner, the first with the
    // greatest shipbuilding limit above 0; null when all are colonial or
    // none qualifies.
    CProvince* GetBestShipyardProvince() const;

    // Re-evaluates the neighbours of a province that has just left.
    void Split(CProvince* left, CKVCountry* owner);
    // The area of the first neighbour of the province owned by the owner
    // that has one.
    static CKVOwnerArea* FindNeighbourLandArea(CProvince* province, CKVCountry* owner);
    void MoveProvinceToArea(CKVOwnerArea* target, CProvince* province);
    // Takes every province and border of another area.
    void Absorb(CKVLandArea* other);
    // Clears the area of all its provinces and empties it.
    void Detach();

    // The country whose list of land areas holds it (null while none).
    CKVCountry* GetListingCountry() const { return listedBy_; }
    void SetListingCountry(CKVCountry* country) { listedBy_ = country; }

private:
    std::int32_t colonial_ = 0;
    CKVCountry* listedBy_ = nullptr;
};

class CKVSeaArea : public CKVOwnerArea {
public:
    CKVSeaArea() : CKVOwnerArea(kSea) {}
    CKVSeaArea* AsSeaArea() override { return this; }
};

class CKVLakeArea : public CKVOwnerArea {
public:
    CKVLakeArea() : CKVOwnerArea(kLake) {}
    CKVLakeArea* AsLakeArea() override { return this; }
};

// The sea and lake areas of the game.
CList<CKVSeaArea*>& GetSeaAreas();
CList<CKVLakeArea*>& GetLakeAreas();

// At game start, after the provinces and the scenario are loaded.
void BuildOwnerAreas();
// After a province changed owner (either may be null) or its city changed.
void ReassignOwnerArea(CProvince* province, CKVCountry* newOwner, CKVCountry* oldOwner,
                       bool cityFlag);
// At game initialisation and teardown.
void DestroyOwnerAreas();
