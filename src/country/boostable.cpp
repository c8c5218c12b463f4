#include "country/boostable.h"

#include "core/script_value.h"
#include "game/date_block.h"

bool CBoostable::IsBoostDateReached() const {
    return IsDateOnOrBefore(boostDate_, GetCurrentDate());
}

CLSymbol* CBoostable::WriteBoostDate() const { return new CLSymbol(WriteDate(boostDate_), KW_date); }
