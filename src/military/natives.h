// The natives server {2, 8}: on the authority the natives of the
// provinces nobody has colonised grow every month, are thinned when a land
// army first meets them, may attack the units that enter their land as a
// short-lived army of the reserved natives country, which disperses again
// five days later, and burn trading posts on request. Its draws use the
// game's generator; what it decides reaches every machine as events.
#pragma once

#include <cstdint>

class CKVEvent;
class CKVUnit;

// Requests to the natives server (206 first contact, 207 attack, 208 a
// perhaps-attack, 210 pacify a native army, 297 burn a trading post) and
// the month (22), when the natives grow. Nothing on a network client;
// always 0.
int HandleNativesRequest(CKVEvent* event);

// On the authority, for a province of the map: its natives become n
// (209 executed and sent to the province, which keeps them within its
// maximum).
void SetNatives(std::int32_t province, std::int32_t n);

// The natives grow by their entry's regeneration wherever they are above 0
// and below their maximum (the month's pass over provinces 1 to 2019).
void GrowNatives();

// The first land army to enter the province meets its natives: between 21
// and 40 in a hundred of them (more with a conquistador in the province,
// and by the region's death rate) are left. Once per province.
void RunConquistadorTest(std::int32_t province);

// Whether the natives of the province attack the units there now (one
// draw unless the chance is 0 or less).
bool RollNativeAttack(std::int32_t province);

// On the authority the natives of the province rise as an army of the
// natives country (infantry and cavalry by their entry's share, 100 men a
// native); the province keeps none, and the army is to be pacified five
// days later.
void SpawnNativeArmy(std::int32_t province);

// On the authority the natives of the province are to rise once the
// events under way have run (207 queued here for the natives server): a
// rising decided in the month comes after the month's own rules, on this
// machine as on those that hear of it.
void QueueNativeRising(std::int32_t province);

// The historical-event command: the natives of the province grow by 20
// and the natives server is asked to attack (207, on the host).
void RequestNativeAttack(std::int32_t province);

// A native army that leaves play (disbanded or destroyed, not a game
// torn down) gives, on the authority, its men back to its province's
// natives: a native for every 100 of them.
void ReturnNativeArmy(const CKVUnit& army);
