// The unit server {2, 3}: on the authority it turns move orders into paths
// walked leg by leg on dated move updates (59) that come back to it on each
// arrival date, embarks and lands armies, halts and retreats units, and
// runs the monthly attrition and morale pass. Every result is an event
// executed and sent, which every machine's units apply.
#pragma once

#include <cstdint>

#include "core/identity.h"

class CKVEvent;
class CKVUnit;
class CKVUnitList;

class CKVUnitServer : public CKVStaticObject {
public:
    CKVUnitServer();
    int HandleEvent(CKVEvent* event) override;
};

// The server's requests: 22 the month pass, 44 patrol (answers 3), 52 a
// move order, 56 go to a friendly province, 59 a leg's end, 328 hire a
// mercenary army. Nothing on a network client.
int HandleUnitServerEvent(CKVEvent* event);

// The move cycle (authority only).
void OrderUnitMove(CKVUnit* unit, std::int32_t destination, bool replace);
void ScheduleMoveLeg(std::int32_t from, CKVUnit& unit, std::int32_t to);
void ArriveMoveLeg(CKVEvent* event);
void StopUnitMove(CKVUnit& unit);
void ResumeMoveAfterCombat(CKVUnit& unit);
// The unit's pending move update reaches nobody when it falls due.
void CancelPendingMoveUpdate(CKVUnit& unit);
// Boards the army on the idle fleets of the list with room (at most 10
// fleets, the rest split off each time).
void EmbarkArmyOnFleets(const CKVUnitList& units, CKVUnit& army);
// Each galley is lost on a draw below 20 of 100.
void RollGalleyLosses(CKVUnit& fleet);
// Losses with the amount, sent through the owner.
void ApplyUnitLosses(CKVUnit& unit, float amount);
void RunUnitMonth();
