// An army or a fleet. Stand-in until the units are built: only the unit's
// current move leg, which its movement arrow reads to colour the part of
// the route already travelled.
#pragma once

#include "core/game_date.h"

class CKVUnit {
public:
    CKVUnit() = default;
    virtual ~CKVUnit() = default;
    CKVUnit(const CKVUnit&) = delete;
    CKVUnit& operator=(const CKVUnit&) = delete;

    // The date the unit left its province for the next one, and the date
    // it arrives there.
    const GameDate& GetLegStartDate() const { return legStart_; }
    const GameDate& GetLegEndDate() const { return legEnd_; }
    void SetMoveLeg(const GameDate& start, const GameDate& end) {
        legStart_ = start;
        legEnd_ = end;
    }

private:
    GameDate legStart_;
    GameDate legEnd_;
};
