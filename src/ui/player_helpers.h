// The local player's alert conditions and the lists behind the notifiers'
// detailed texts. Each condition reads the local player (false without
// one) and stops at its first hit; each list builder empties and refills
// its program-wide list and returns it (the caller reads it, never frees
// it; it keeps its contents until the builder runs again).
#pragma once

#include <cstdint>

#include "core/list.h"

class CKVLoan;
class CKVUnit;

bool HasRevoltRiskAlert();
bool HasMaxInvestmentAlert();
bool HasTruceExpiringAlert();
bool HasCasusBelliExpiringAlert();
bool HasImprovementAlert();
bool HasForeignTerritoryAlert();
bool HasNavalAttritionAlert();
bool HasLoanDueAlert();
bool HasLandForces();
bool HasFleets();

CList<std::int32_t>& GetRevoltRiskProvinces();
CList<std::int32_t>& GetTruceExpiringCountries();
CList<std::int32_t>& GetCasusBelliExpiringCountries();
CList<std::int32_t>& GetBailiffProvinces();
CList<std::int32_t>& GetCourthouseProvinces();
CList<std::int32_t>& GetCityRightsProvinces();
CList<CKVUnit*>& GetArmiesInForeignTerritory();
CList<CKVUnit*>& GetFleetsWithAttrition();
CList<CKVLoan*>& GetLoansDue();

// qsort comparators over province ids: highest revolt risk / current
// income first.
int CompareRevoltRisk(const void* a, const void* b);
int CompareProvinceIncome(const void* a, const void* b);
// Sorts a list of ints in place with the comparator.
void SortIntList(CList<std::int32_t>& list, int (*compare)(const void*, const void*));
