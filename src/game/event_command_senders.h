// The requests and changes the event commands send for a country that the
// countries and leaders do not send yet. Each builds the event its
// owner's rules name, with the same type, target and payload, so that the
// handlers receive what they will receive once their own senders exist.
//
// Stand-ins until the country's senders (discovery, privateers) and the
// leader server's random leaders are built. New units,
// runs of envoy events and revolt armies come from the countries' own
// senders and revolts, included here for the commands.
#pragma once

#include <cstdint>

#include "core/kvid.h"
#include "country/revolts.h"
#include "country/unit_senders.h"

class CKVCountry;
class CKVLeader;

// 147 to the country, queued.
void SendDiscoverProvince(CKVCountry& country, std::int32_t province);
// Privateers hired in a sea zone: a pirate fleet (create 1), the price,
// perhaps badboy, and the anger of the coast's owners (on the authority).
void SendPrivateers(CKVCountry& country, std::int32_t seaZone, std::uint8_t create);
// A random leader of the category (2 conquistador, 3 explorer) for the
// country, told to the other machines (176); null without the country.
CKVLeader* CreateRandomLeader(std::int32_t category, const CKVID& unit, std::int32_t country);
