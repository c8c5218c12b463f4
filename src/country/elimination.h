// A country leaving play in one pass: its provinces go to an heir (or to
// the countries occupying them), its units are handed over or destroyed,
// it leaves every alliance and war, pending events lose it as their
// target, and its object goes. The local player's own country is kept,
// marked eliminated, and the game-winner event is queued instead.
//
// The object leaves the country table and the game's object list at once
// but is deleted only once the country delivery under way has returned,
// so a country may eliminate itself from its own handler.
#pragma once

#include <cstdint>

class CKVCountry;
class CKVEvent;

// heir may be the eliminated country itself: nothing is then handed over.
void EliminateCountry(CKVCountry* heir, std::int32_t eliminated, std::uint8_t byEvent, std::uint8_t toOccupiers,
                      std::uint8_t destroyUnits, std::uint8_t keepFleets);
// The current naval levels of the two countries lie in the same era.
bool SameNavalEra(const CKVCountry& a, const CKVCountry& b);
// The callback applied to every pending event during a pass: an event aimed
// at or about the country being eliminated is aimed at nobody.
void ClearEliminatedTarget(CKVEvent* event);

// Held while a country handles an event: eliminated countries are deleted
// when the outermost one ends.
class CountryDeliveryScope {
public:
    CountryDeliveryScope();
    ~CountryDeliveryScope();
    CountryDeliveryScope(const CountryDeliveryScope&) = delete;
    CountryDeliveryScope& operator=(const CountryDeliveryScope&) = delete;
};
// Deletes the eliminated countries waiting for their delivery to end, when
// none is under way (tests, the end of a game).
void DeleteEliminatedCountries();
// Eliminated countries not yet deleted.
std::int32_t GetEliminatedAwaitingDeletion();
