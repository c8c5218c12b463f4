// Revolts and new countries: the monthly revolt roll that raises rebel
// armies, the civil war that can break out at low stability, and the
// independence of provinces the rebels have held long enough, either as a
// country of db\revolt.txt that rises there or by going over to a
// neighbour. Everything here draws the game's generator and is run on the
// authority only; its outcomes reach the other machines as events.
#pragma once

#include <cstdint>

class CKVCountry;
class CKVCountryList;

// The revolt roll of each province the country controls (only when it
// controls more than one), with the bonus added to each province's risk,
// then the civil-war roll. Nothing for the tutorial, index 0 or the
// reserved countries.
void CheckRevolts(CKVCountry& country, std::int32_t bonus);
// The civil-war chance in 20,000 of a country, from its stability, its
// provinces, its centralization and its badboy beyond the limit.
std::int32_t GetCivilWarChance(const CKVCountry& country);
// The months a revolt country waits after the rebels took its province.
std::int32_t GetRevolterMonths(const CKVCountry& country);
// Raises one revolt army in the country's province for the army's owner
// (the rebels, or a country rising there).
void RaiseRevoltArmy(CKVCountry& country, std::int32_t province, std::int32_t armyOwner);
// A revolt country rises from one rebel-held province of the country
// (breakUp: at once, without war); otherwise each such province may
// defect. True when a country rose.
bool CheckRebelIndependence(CKVCountry& country, bool breakUp);
// Every revolt country that can rise does, one per pass, then the country
// is broken (299).
void BreakUpCountry(CKVCountry& country);
// A province the rebels have held long enough may go over to the best
// candidate among its neighbours and its revolt countries.
void CheckProvinceDefection(CKVCountry& country, std::int32_t province);
// How much a candidate wants the owner's province (0: not at all); one
// draw of the game's generator unless it is 0 at once.
std::int32_t GetDefectionScore(const CKVCountry* candidate, const CKVCountry& owner, std::int32_t province);
// The province goes to the new owner with its rebel units.
void DefectProvince(CKVCountry& owner, CKVCountry& newOwner, std::int32_t province);

// The countries not in play that may be released from the country, in
// index order; and whether there is one.
void ListCreatableCountries(const CKVCountry& country, CKVCountryList& list);
bool HasCreatableCountries(const CKVCountry& country);
