// Armies and fleets. Stand-in until the units are built: a unit knows its
// province and whether it is a fleet, its picture refresh only counts the
// calls, and it keeps its current move leg, which its movement arrow reads
// to colour the part of the route already travelled.
#pragma once

#include <cstdint>

#include "core/game_date.h"

class CKVUnit {
public:
    explicit CKVUnit(std::int32_t province = 0, bool fleet = false) : province_(province), fleet_(fleet) {}
    virtual ~CKVUnit() = default;
    CKVUnit(const CKVUnit&) = delete;
    CKVUnit& operator=(const CKVUnit&) = delete;

    // True for a fleet, false for an army.
    virtual bool IsFleet() const { return fleet_; }
    // Sets the unit's map picture from its owner's current unit model (the
    // picture set of the owner's technology level).
    virtual void RefreshPicture() { ++pictureRefreshes_; }

    std::int32_t GetLocation() const { return province_; }
    std::int32_t GetPictureRefreshCount() const { return pictureRefreshes_; }

    // The date the unit left its province for the next one, and the date
    // it arrives there.
    const GameDate& GetLegStartDate() const { return legStart_; }
    const GameDate& GetLegEndDate() const { return legEnd_; }
    void SetMoveLeg(const GameDate& start, const GameDate& end) {
        legStart_ = start;
        legEnd_ = end;
    }

private:
    std::int32_t province_;
    bool fleet_;
    std::int32_t pictureRefreshes_ = 0;
    GameDate legStart_;
    GameDate legEnd_;
};
