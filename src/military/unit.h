// Armies and fleets. Stand-in until the units are built: a unit knows its
// province and whether it is a fleet, and its picture refresh only counts
// the calls.
#pragma once

#include <cstdint>

class CKVUnit {
public:
    CKVUnit(std::int32_t province, bool fleet) : province_(province), fleet_(fleet) {}
    virtual ~CKVUnit() = default;

    // True for a fleet, false for an army.
    virtual bool IsFleet() const { return fleet_; }
    // Sets the unit's map picture from its owner's current unit model (the
    // picture set of the owner's technology level).
    virtual void RefreshPicture() { ++pictureRefreshes_; }

    std::int32_t GetLocation() const { return province_; }
    std::int32_t GetPictureRefreshCount() const { return pictureRefreshes_; }

private:
    std::int32_t province_;
    bool fleet_;
    std::int32_t pictureRefreshes_ = 0;
};
