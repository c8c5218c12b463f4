// A country value that boosts can raise once a date has come: the base of
// each technology branch and of the domestic policy.
#pragma once

#include "core/game_date.h"

class CLSymbol;

class CBoostable {
public:
    virtual ~CBoostable() = default;

    const GameDate& GetBoostDate() const { return boostDate_; }
    void SetBoostDate(const GameDate& date) { boostDate_ = date; }
    // True once today has reached the boost date.
    virtual bool IsBoostDateReached() const;
    // The date becomes today plus the boost months (a policy change, a
    // technology boost).
    void SetNextDate();
    // The boost date as "date" = { date block }.
    CLSymbol* WriteBoostDate() const;

protected:
    GameDate boostDate_;
};
