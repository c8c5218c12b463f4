// The month's share of the provinces' taxes, read no further than a caller
// needs it.
#pragma once

class CKVCountry;

// CKVCountry::GetMonthlyProvinceIncome summed in the same order, stopping
// once the sum reaches `enough`: every term is at least 0, so the whole sum
// is then at least as large, and a caller that only compares it with
// `enough` (or takes it from `enough`, bounded below by 0) gets the same
// answer without reading the remaining provinces.
float MonthlyProvinceIncomeUpTo(const CKVCountry& country, float enough);
