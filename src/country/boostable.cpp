/*
 * Tests a stored date against today, restarts it from today, and writes it out as a symbol.
 */
#include "country/boostable.h"

#include <cmath>

#include "core/defines.h"
#include "core/script_value.h"
#include "game/date_block.h"

bool CBoostable::IsBoostDateReached() const {
    return IsDateOnOrBefore(boostDate_, GetCurrentDate());
}

CLSymbol* CBoostable::WriteBoostDate() const { return new CLSymbol(WriteDate(boostDate_), KW_date); }

// Counts from today, so any wait left on the old date is dropped.
void CBoostable::SetNextDate() {
    boostDate_ = GetCurrentDate();
    // Fractions of a month are cut: 12.9 adds 12.
    AddMonthsToDate(boostDate_, static_cast<std::int64_t>(std::trunc(GetDefine(DEF_COUNTRY_INVEST_BOOSTMONTHS))));
}
