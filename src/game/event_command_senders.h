// The requests and changes the event commands send for a country that the
// countries, leaders and natives do not send yet. Each builds the event its
// owner's rules name, with the same type, target and payload, so that the
// handlers receive what they will receive once their own senders exist.
//
// Stand-ins until the country's senders (new units, envoys, revolts,
// religion and independence requests, discovery, privateers), the leader
// server's random leaders and the natives server's attack request are
// built.
#pragma once

#include <cstdint>

#include "core/kvid.h"

class CKVCountry;
class CKVLeader;

// An army (136) or fleet (140) made at once for the country in the
// province, with the morale percentage and the unit's identity; the
// province is discovered for the country when it did not know it.
void SendCreateArmy(CKVCountry& country, std::int32_t province, std::int32_t infantry, std::int32_t cavalry,
                    std::int32_t artillery, std::int32_t morale, const CKVID& unit);
void SendCreateFleet(CKVCountry& country, std::int32_t province, std::int32_t warships, std::int32_t galleys,
                     std::int32_t transports, std::int32_t morale, const CKVID& unit);

// n (at most 10) payload-less events of the type for the target, each
// executed at once; nothing when n is not above 0.
void ExecuteGenericEventTimes(std::int32_t n, const CKVID& target, std::uint16_t type);
// n > 0 gains n envoys, otherwise |n| are used, one event each.
void ChangeColonists(CKVCountry& country, std::int32_t n);
void ChangeDiplomats(CKVCountry& country, std::int32_t n);
void ChangeMerchants(CKVCountry& country, std::int32_t n);
void ChangeMissionaries(CKVCountry& country, std::int32_t n);

// A revolt army for armyOwner rises in the province of the country (on the
// authority: it draws from the game's generator).
void RaiseRevoltArmy(CKVCountry& country, std::int32_t province, std::int32_t armyOwner);
// Requests to the domestic (283) and diplomacy (329) servers.
void SendReqChangeReligion(CKVCountry& country, std::int32_t religion, std::uint8_t noStabilityCost);
void SendReqIndependence(CKVCountry& country, std::int32_t newCountry);
// 147 to the country, queued.
void SendDiscoverProvince(CKVCountry& country, std::int32_t province);
// Privateers hired in a sea zone: a pirate fleet (create 1), the price,
// perhaps badboy, and the anger of the coast's owners (on the authority).
void SendPrivateers(CKVCountry& country, std::int32_t seaZone, std::uint8_t create);
// A random leader of the category (2 conquistador, 3 explorer) for the
// country, told to the other machines (176); null without the country.
CKVLeader* CreateRandomLeader(std::int32_t category, const CKVID& unit, std::int32_t country);
// The natives of the province grow by 20 and the natives server is asked to
// attack (207).
void RequestNativeAttack(std::int32_t province);
