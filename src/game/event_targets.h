// The targets of event commands and whether a command can be carried out.
//
// Each time an event fires, every command's `which` and `value` start again
// from what the file gave; negative `which` codes then become a province or
// a country drawn among the fitting ones:
//   -1  a fitting province of the country, else a fitting country
//   -2  the country's capital
//   -3  the target chosen last (kept across actions and firings)
//   -4  as -1, never a target already chosen in the same action
//   -5  a fitting province whose city is not the capital
//   -6  the emperor's country
//   -7  an elector
//   -1000 - n  a fitting province on continent, in region or in area n
// The draws come from the generator the fire event seeds on every machine
// (SeedEventTriggerRandom), so every machine resolves alike.
#pragma once

#include <cstdint>

class CKVCommand;
class CKVCommandList;
class CKVCountry;
class CKVGameEvent;
class CProvince;

void ResolveActionTargets(CKVGameEvent& event, CKVCommandList& action);
bool IsCommandApplicable(CKVGameEvent& event, CKVCommand& command);

// The target chosen last; 0 at the start of a game.
std::int32_t GetLastChosenTarget();
void ResetEventTargets();

// A draw below n (0 when n is not above 0) from the event generator.
std::int32_t EventRandomBelow(std::int32_t n);

// The province record of a command's province id when it lies in 1..2019;
// null otherwise, so that a bad id never indexes anything.
CProvince* CommandProvince(std::int32_t id);
// The country of an index 0..1,000, null for none or outside.
CKVCountry* CommandCountry(std::int32_t index);

// Whether a building (0 shipyard .. 4 courthouse) can be given to the
// province of the country by an event: it owns the province, which has a
// city, and the building fits (a shipyard needs a port, a courthouse a
// bailiff; none may stand there yet).
bool CanEventAddFacility(std::int32_t province, std::int32_t building, const CKVCountry* country);
// The cities in the country's provinces.
std::int32_t CountOwnedCities(CKVCountry& country);
