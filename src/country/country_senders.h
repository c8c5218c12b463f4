// The senders that are not the country's own operations: a composed peace
// offer, the merchant's success roll, and the unit orders of a selection.
#pragma once

#include <cstdint>
#include <vector>

#include "core/kvid.h"

class CKVCountry;
class CKVUnit;
class CKVUnitList;

// A peace offer as the peace window or the computer player composes it.
struct PeaceOfferDraft {
    CKVID war;
    std::int32_t to = 0;
    std::vector<std::int32_t> provinces;
    std::vector<std::int32_t> newowners;
    std::int32_t value = 0;
    std::int32_t cost = 0;
    float cash = 0.0f;
    std::uint8_t demanding = 0;
    std::uint8_t seperatefrom = 0;
    std::uint8_t seperateto = 0;
    std::uint8_t vassal = 0;
    std::uint8_t access = 0;
    std::uint8_t annexation = 0;
    std::uint8_t religion = 0;
};

// Asks the diplomacy server to make the offer (252, host-aware now) under
// a fresh identity. The offer's cost is recomputed first; nothing is sent
// when its war is gone. A computer country drops the provinces that
// neither their owner nor their new owner controls.
void SendReqCreatePeaceOffer(CKVCountry& country, PeaceOfferDraft& offer);

// Whether a merchant succeeds: a roll below the chance, or always when the
// country need not compete in a centre with a monopoly holder, or in a
// tutorial. The roll (0..99) is drawn on the sending machine from its own
// generator, so the game's shared sequence is not disturbed.
bool DecideMerchantSuccess(std::int32_t chance, std::int32_t roll, bool mustCompete, bool monopolyHeld,
                           bool tutorial);
// A roll 0..99 of the sending machine's own generator.
std::int32_t RollLocalPercent();

// Asks every server to cancel the construction (340, now).
void SendRequestCancelConstruction(const CKVID& construction);

// Unit requests to all servers (queued): split (62), detachments (63, 64),
// siege and cover forces (67, 68).
void SendRequestSplitArmy(const CKVUnit& unit);
void SendRequestCreateDetachment(const CKVUnit& unit);
void SendRequestCreateWarshipsDetachment(const CKVUnit& unit);
void SendRequestDetachSiegeForce(const CKVUnit& unit);
void SendRequestDetachCoverForce(const CKVUnit& unit);
// The first unit of the selection takes in every other (76, host-aware
// now, one request each).
void SendRequestMerge(const CKVUnitList& units);
// One assault request (34, host-aware queued) for every unit of the
// selection in a full siege.
void SendSiegeAssault(const CKVUnitList& units);
// 213 (on) or 214 (off) to the local player's country, now.
void SendGodmode(CKVCountry& localPlayer, bool on);
