// Countries. Stand-in until the country object is built: a country carries
// its identity {3, index} and takes no event, and the country table finds
// it by index.
#pragma once

#include <cstdint>
#include <map>

#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "world/Culture.h"
#include "world/religious_relations.h"

class CKVLandArea;
class CProvince;

class CKVCountry : public CKVObj, public CKVStaticObject {
public:
    // Takes the index's place in the country table (1 to 1,000).
    explicit CKVCountry(std::int32_t index);
    // Leaves the table.
    ~CKVCountry() override;

    // Dispatches the event to the country's handler of its kind; the
    // stand-in takes nothing (0).
    int HandleEvent(CKVEvent* event) override;

    std::int32_t GetIndex() const { return GetID().id; }

    // ---- What the religion, culture and owner-area rules read of a
    // country. Stand-in fields: the country object replaces them with its
    // own, written by its own rules. ----
    // The state religion and tolerance; the religion index, -1 none.
    CKVReligion& GetReligionState() { return religion_; }
    std::int32_t GetReligion() const { return religion_.GetStateReligion(); }
    // The accepted cultures, the first the primary one ("none", 0, when
    // the list is empty).
    CKVCulture& GetCultures() { return cultures_; }
    std::int32_t GetPrimaryCulture() const { return cultures_.GetPrimary(); }
    // The province ids the country owns.
    CList<int>& GetOwnedProvinces() { return ownedProvinces_; }
    // The capital province; null when the id names none.
    CProvince* GetCapitalProvince() const;
    void SetCapitalProvinceId(std::int32_t id) { capitalProvince_ = id; }
    // The land owner areas of the country.
    CList<CKVLandArea*>& GetLandAreas() { return landAreas_; }
    virtual void AddLandArea(CKVLandArea* area) { landAreas_.AddTail(area); }
    virtual void RemoveLandArea(CKVLandArea* area) { landAreas_.Remove(area); }
    // A permanent casus belli against another country index.
    bool HasPermanentCasusBelli(std::int32_t country) const;
    void SetPermanentCasusBelli(std::int32_t country, bool held);
    // The fraction of the country's foreign province borders that touch
    // that country's provinces (0 to 1).
    float GetBorderShare(std::int32_t country) const;
    void SetBorderShare(std::int32_t country, float share);
    // ---- end of the stand-in fields ----

private:
    CKVReligion religion_;
    CKVCulture cultures_;
    CList<int> ownedProvinces_;
    std::int32_t capitalProvince_ = 0;
    CList<CKVLandArea*> landAreas_;
    std::map<std::int32_t, bool> permanentCasusBelli_;
    std::map<std::int32_t, float> borderShares_;
};

// The country of an index 0 to 1,000, null where there is none or the index
// is outside the table.
CKVCountry* GetCountryByIndex(std::int32_t index);
