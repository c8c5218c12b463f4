// The senders that are not the country's own operations: the merchant's
// success roll, requests about loans and trading posts, the window refresh,
// and the unit orders of a selection.
#pragma once

#include <cstdint>

#include "core/kvid.h"

class CKVCountry;
class CKVUnit;
class CKVUnitList;

// Whether a merchant succeeds: a roll below the chance, or always when the
// country need not compete in a centre with a monopoly holder, or in a
// tutorial. The roll (0..99) is drawn on the sending machine from its own
// generator, so the game's shared sequence is not disturbed.
bool DecideMerchantSuccess(std::int32_t chance, std::int32_t roll, bool mustCompete, bool monopolyHeld,
                           bool tutorial);
// A roll 0..99 of the sending machine's own generator.
std::int32_t RollLocalPercent();

// Requests about a loan of the country (host-aware queued to the domestic
// server): pay it back (99), extend it (100), refuse to pay (98). Nothing
// when the loan no longer exists.
void SendReqPayLoan(const CKVID& loan);
void SendReqExtendLoan(const CKVID& loan);
void SendReqCancelLoan(const CKVID& loan);
// Asks the natives server to destroy the trading post of the province
// (297, host-aware queued).
void SendReqDestroyTpost(std::int32_t province);
// Asks the natives server to attack in the province (207, host-aware
// queued).
void SendRequestNativeAttack(std::int32_t province);
// The open windows refresh (78 to the global identity, this machine only,
// queued).
void SendRefreshWindows();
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
