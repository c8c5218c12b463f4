// The requests and changes the event commands send for a country that the
// countries do not send yet. Each builds the event its owner's rules name,
// with the same type, target and payload, so that the handlers receive
// what they will receive once their own senders exist.
//
// Stand-ins until the country's senders (discovery, privateers) are built.
// New units, runs of envoy events and revolt armies come from the
// countries' own senders and revolts, included here for the commands.
#pragma once

#include <cstdint>

#include "core/kvid.h"
#include "country/revolts.h"
#include "country/unit_senders.h"
// Random leaders (CreateRandomLeader) come from the leader server.
#include "military/leader_server.h"

class CKVCountry;
class CKVLeader;

// 147 to the country, queued.
void SendDiscoverProvince(CKVCountry& country, std::int32_t province);
// Privateers hired in a sea zone: a pirate fleet (create 1), the price,
// perhaps badboy, and the anger of the coast's owners (on the authority).
void SendPrivateers(CKVCountry& country, std::int32_t seaZone, std::uint8_t create);
