// Event kinds of units, combat, leaders and monarchs: unit orders and
// movement, troop transfers, new armies and fleets, combats and their
// results, losses, leaders, monarchs and ministers.
//
// Unit requests go to the troop server {2, 1}, the combat server {2, 2},
// the unit server {2, 3}, the leader server {2, 5} or to all servers
// {2, -1}. Offsets count from the start of the data block.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"

class CKVLeader;
class CKVMonarch;

// ---- Unit orders and movement -------------------------------------------------

// The unit concerned: move cancelled, invalid or continued (48 to 50), a
// unit deleted (53), the split, detachment and disband requests (62 to 69,
// to all servers), disbanded (70), halt, assault, unload or stay aboard (71
// to 74), natives pacified (210), a unit changing hands (212); 75 is rebuilt
// as this kind.
struct CKVUnitEventData : CKVEventRecord<CKVUnitEventData, 24> {
    CKVID unit;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
    }
};

class CKVUnitEvent : public CKVEventTemplate<CKVUnitEventData> {
public:
    CKVUnitEvent(std::uint16_t type, const CKVID& target, const CKVID& unit)
        : CKVEventTemplate(type, target) {
        GetRecord().unit = unit;
    }
    explicit CKVUnitEvent(const CKVUnitEventData& record) : CKVEventTemplate(record) {}
};

// 75, to the unit: it is finished (newly built, or read from a save).
struct CKVUnitFinishedEventData : CKVEventRecord<CKVUnitFinishedEventData, 20> {
    std::uint8_t newlyBuilt = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.newlyBuilt);
    }
};

class CKVUnitFinishedEvent : public CKVTypedEvent<CKVUnitFinishedEventData, _CKVEVT_UNIT_FINISH_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 76, to all servers: otherUnit merges into unit.
struct CKVUnitMergeEventData : CKVEventRecord<CKVUnitMergeEventData, 32> {
    CKVID unit;
    CKVID otherUnit;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.otherUnit);
    }
};

class CKVUnitMergeEvent
    : public CKVAddressedEvent<CKVUnitMergeEventData, _CKVEVT_REQUEST_MERGE_, kAllServersID> {
public:
    using CKVAddressedEvent::CKVAddressedEvent;
};

// 52, to the unit server: a move order.
struct CKVUnitMoveAddDestEventData : CKVEventRecord<CKVUnitMoveAddDestEventData, 28> {
    CKVID unit;
    std::uint16_t province = 0;     // the destination
    std::uint8_t replaceRoute = 0;  // 1 replaces the route, 0 appends

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.province);
        visit(26, self.replaceRoute);
    }
};

class CKVUnitMoveAddDestEvent : public CKVEventTemplate<CKVUnitMoveAddDestEventData> {
public:
    CKVUnitMoveAddDestEvent(const CKVID& unit, std::uint16_t province, std::uint8_t replaceRoute)
        : CKVEventTemplate(_CKVEVT_UNITMOVE_ADD_DEST_, kUnitServerID) {
        GetRecord().unit = unit;
        GetRecord().province = province;
        GetRecord().replaceRoute = replaceRoute;
    }
    explicit CKVUnitMoveAddDestEvent(const CKVUnitMoveAddDestEventData& record)
        : CKVEventTemplate(record) {}
};

// 46: a unit enters a province; 43 is rebuilt as this kind.
struct CKVUnitMoveEventData : CKVEventRecord<CKVUnitMoveEventData, 28> {
    std::int16_t province = 0;
    CKVID unit;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(20, self.unit);
    }
};

class CKVUnitMoveEvent : public CKVEventTemplate<CKVUnitMoveEventData> {
public:
    CKVUnitMoveEvent(const CKVID& target, std::int16_t province, const CKVID& unit)
        : CKVEventTemplate(_CKVEVT_UNITMOVE_, target) {
        GetRecord().province = province;
        GetRecord().unit = unit;
    }
    explicit CKVUnitMoveEvent(const CKVUnitMoveEventData& record) : CKVEventTemplate(record) {}
};

// 47, to the unit on the other machines: the dates of its current leg.
struct CKVUnitMoveDateEventData : CKVEventRecord<CKVUnitMoveDateEventData, 24> {
    GameDate startDate;
    GameDate arrivalDate;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.startDate);
        visit(20, self.arrivalDate);
    }
};

class CKVUnitMoveDateEvent : public CKVTypedEvent<CKVUnitMoveDateEventData, _CKVEVT_UNITMOVEDATE_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 51, to the unit: the path the unit server found, 26 + 2 × count bytes;
// the entries are the province ids in travel order. Subject: the unit
// server.
struct CKVUnitMovePathEventData
    : CKVCountedRecord<CKVUnitMovePathEventData, 24, 18, 20, std::uint16_t> {
    std::uint8_t replaceRoute = 0;  // copied from the order the path answers

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.replaceRoute);
    }
};

class CKVUnitMovePathEvent : public CKVEventTemplate<CKVUnitMovePathEventData> {
public:
    CKVUnitMovePathEvent(std::span<const std::uint16_t> path, const CKVID& unit,
                         std::uint8_t replaceRoute);
    explicit CKVUnitMovePathEvent(const CKVUnitMovePathEventData& record)
        : CKVEventTemplate(record) {}
    CKVID GetSubjectID() const override { return kUnitServerID; }
};

// 59, to the unit server, dated to a leg's arrival: the leg ends.
struct CKVUnitServerMoveUpdateEventData : CKVEventRecord<CKVUnitServerMoveUpdateEventData, 28> {
    CKVID unit;
    std::int16_t province = 0;  // where the leg ends

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.province);
    }
};

class CKVUnitServerMoveUpdateEvent : public CKVAddressedEvent<CKVUnitServerMoveUpdateEventData,
                                                              _CKVEVT_MOVE_UPDATE_, kUnitServerID> {
public:
    using CKVAddressedEvent::CKVAddressedEvent;
};

// 44: the patrol state requested for a fleet.
struct CKVPatrolEventData : CKVEventRecord<CKVPatrolEventData, 28> {
    CKVID unit;
    std::uint8_t patrol = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.patrol);
    }
};

class CKVPatrolEvent : public CKVTypedEvent<CKVPatrolEventData, _CKVEVT_UNIT_PATROL_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 55: the morale below which a unit retreats.
struct CKVRetreatMoraleEventData : CKVEventRecord<CKVRetreatMoraleEventData, 20> {
    float morale = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.morale);
    }
};

class CKVRetreatMoraleEvent
    : public CKVTypedEvent<CKVRetreatMoraleEventData, _CKVEVT_SET_RETREAT_MORALE_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 328, to the unit server: a country hires the mercenary army.
struct CKVMercenaryEventData : CKVEventRecord<CKVMercenaryEventData, 32> {
    CKVID unit;
    std::int32_t buyer = 0;
    std::int32_t province = 0;  // where the army is placed

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.buyer);
        visit(28, self.province);
    }
};

class CKVMercenaryEvent
    : public CKVAddressedEvent<CKVMercenaryEventData, _CKVEVT_HIRE_MERCENARIES_, kUnitServerID> {
public:
    using CKVAddressedEvent::CKVAddressedEvent;
};

// ---- Troop transfers and new units ------------------------------------------

// 109 to 114 requests (to all servers), 115 to 120 executed, 121 to 123.
struct CKVTransferTroopsEventData : CKVEventRecord<CKVTransferTroopsEventData, 36> {
    CKVID unit;       // the troops leave it
    CKVID otherUnit;  // the troops join it
    std::int32_t amount = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.otherUnit);
        visit(32, self.amount);
    }
};

class CKVTransferTroopsEvent : public CKVEventTemplate<CKVTransferTroopsEventData> {
public:
    CKVTransferTroopsEvent(std::uint16_t type, const CKVID& target, const CKVID& unit,
                           const CKVID& otherUnit, std::int32_t amount)
        : CKVEventTemplate(type, target) {
        GetRecord().unit = unit;
        GetRecord().otherUnit = otherUnit;
        GetRecord().amount = amount;
    }
    explicit CKVTransferTroopsEvent(const CKVTransferTroopsEventData& record)
        : CKVEventTemplate(record) {}
};

// 124: a leader leaves unit and takes command of otherUnit.
struct CKVTransferLeaderEventData : CKVEventRecord<CKVTransferLeaderEventData, 40> {
    CKVID unit;
    CKVID otherUnit;
    CKVID leader;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.otherUnit);
        visit(32, self.leader);
    }
};

class CKVTransferLeaderEvent : public CKVEventTemplate<CKVTransferLeaderEventData> {
public:
    CKVTransferLeaderEvent(const CKVID& target, const CKVID& unit, const CKVID& otherUnit,
                           const CKVID& leader)
        : CKVEventTemplate(_CKVEVT_TRANSFER_ONE_LEADER_, target) {
        GetRecord().unit = unit;
        GetRecord().otherUnit = otherUnit;
        GetRecord().leader = leader;
    }
    explicit CKVTransferLeaderEvent(const CKVTransferLeaderEventData& record)
        : CKVEventTemplate(record) {}
};

// 136 an army created at once, 137 an army the country built; to the owner.
struct CKVBuildArmyEventData : CKVEventRecord<CKVBuildArmyEventData, 80> {
    std::int32_t province = 0;
    GameDate buildDate;  // null
    GameDate orderDate;
    CKVID unit;  // the new army's identity
    std::int32_t infantry = 0;
    std::int32_t cavalry = 0;
    std::int32_t artillery = 0;
    std::int32_t extra = 0;  // the new unit's morale percentage
    CKVID order;             // fresh: the unit's construction record
    CKVID leader;
    CKVID agent;  // the computer player's commanding agent, or null

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(24, self.buildDate);
        visit(28, self.orderDate);
        visit(32, self.unit);
        visit(40, self.infantry);
        visit(44, self.cavalry);
        visit(48, self.artillery);
        visit(52, self.extra);
        visit(56, self.order);
        visit(64, self.leader);
        visit(72, self.agent);
    }
};

// What the constructors of new armies and fleets write: everything but
// the troop or ship counts, which start at 0.
struct CKVNewUnitOrder {
    std::int32_t province = 0;
    GameDate buildDate;
    GameDate orderDate;
    CKVID unit;
    std::int32_t extra = 0;
    CKVID order;
    CKVID leader;
    CKVID agent;

    template <typename Data>
    void WriteInto(Data& record) const {
        record.province = province;
        record.buildDate = buildDate;
        record.orderDate = orderDate;
        record.unit = unit;
        record.extra = extra;
        record.order = order;
        record.leader = leader;
        record.agent = agent;
    }
};

class CKVBuildArmyEvent : public CKVEventTemplate<CKVBuildArmyEventData> {
public:
    CKVBuildArmyEvent(std::uint16_t type, const CKVID& target, const CKVNewUnitOrder& order)
        : CKVEventTemplate(type, target) {
        order.WriteInto(GetRecord());
    }
    explicit CKVBuildArmyEvent(const CKVBuildArmyEventData& record) : CKVEventTemplate(record) {}
};

// 139 a fleet the country built, 140 a fleet created at once. The army's
// layout up to byte 39, then the ship counts and the identities in another
// order.
struct CKVBuildFleetEventData : CKVEventRecord<CKVBuildFleetEventData, 76> {
    std::int32_t province = 0;
    GameDate buildDate;
    GameDate orderDate;
    CKVID unit;
    std::int16_t warships = 0;
    std::int16_t galleys = 0;
    std::int16_t transports = 0;
    std::int32_t extra = 0;
    CKVID leader;
    CKVID order;
    CKVID agent;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(24, self.buildDate);
        visit(28, self.orderDate);
        visit(32, self.unit);
        visit(40, self.warships);
        visit(42, self.galleys);
        visit(44, self.transports);
        visit(48, self.extra);
        visit(52, self.leader);
        visit(60, self.order);
        visit(68, self.agent);
    }
};

class CKVBuildFleetEvent : public CKVEventTemplate<CKVBuildFleetEventData> {
public:
    CKVBuildFleetEvent(std::uint16_t type, const CKVID& target, const CKVNewUnitOrder& order)
        : CKVEventTemplate(type, target) {
        order.WriteInto(GetRecord());
    }
    explicit CKVBuildFleetEvent(const CKVBuildFleetEventData& record) : CKVEventTemplate(record) {}
};

// 138: an army created aboard a fleet.
struct CKVCreateArmyOnFleetEventData : CKVEventRecord<CKVCreateArmyOnFleetEventData, 64> {
    GameDate orderDate;
    CKVID army;
    CKVID fleet;
    CKVID other;
    std::int32_t infantry = 0;
    std::int32_t cavalry = 0;
    std::int32_t artillery = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(24, self.orderDate);
        visit(28, self.army);
        visit(36, self.fleet);
        visit(44, self.other);
        visit(52, self.infantry);
        visit(56, self.cavalry);
        visit(60, self.artillery);
    }
};

class CKVCreateArmyOnFleetEvent : public CKVEventTemplate<CKVCreateArmyOnFleetEventData> {
public:
    // The three identities; the troop counts start at 0.
    CKVCreateArmyOnFleetEvent(const CKVID& target, const CKVID& army, const CKVID& fleet,
                              const CKVID& other)
        : CKVEventTemplate(_CKVEVT_CREATE_ARMY_ON_FLEET_, target) {
        GetRecord().army = army;
        GetRecord().fleet = fleet;
        GetRecord().other = other;
    }
    explicit CKVCreateArmyOnFleetEvent(const CKVCreateArmyOnFleetEventData& record)
        : CKVEventTemplate(record) {}
};

// 40: the garrison of a besieged fortress, as the siege passes it.
struct CKVCreateFortressUnitEventData : CKVEventRecord<CKVCreateFortressUnitEventData, 56> {
    CKVID combat;
    std::int32_t value = 0;
    CKVID unit;
    CKVID otherUnit;
    std::int32_t infantry = 0;
    std::int32_t cavalry = 0;
    std::int32_t artillery = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.combat);
        visit(24, self.value);
        visit(28, self.unit);
        visit(36, self.otherUnit);
        visit(44, self.infantry);
        visit(48, self.cavalry);
        visit(52, self.artillery);
    }
};

class CKVCreateFortressUnitEvent : public CKVEventTemplate<CKVCreateFortressUnitEventData> {
public:
    CKVCreateFortressUnitEvent(const CKVID& target, const CKVID& combat, std::int32_t value,
                               const CKVID& unit, const CKVID& otherUnit, std::int32_t infantry,
                               std::int32_t cavalry, std::int32_t artillery)
        : CKVEventTemplate(_CKVEVT_CREATE_FORTRESS_UNIT_, target) {
        CKVCreateFortressUnitEventData& r = GetRecord();
        r.combat = combat;
        r.value = value;
        r.unit = unit;
        r.otherUnit = otherUnit;
        r.infantry = infantry;
        r.cavalry = cavalry;
        r.artillery = artillery;
    }
    explicit CKVCreateFortressUnitEvent(const CKVCreateFortressUnitEventData& record)
        : CKVEventTemplate(record) {}
};

// ---- Combat ------------------------------------------------------------------

// 26, 27, 31 to 35 (34 to the combat server); 28 to 30 are rebuilt as this
// kind from the combat-unit layout below.
struct CKVCombatEventData : CKVEventRecord<CKVCombatEventData, 32> {
    std::int32_t value = 0;  // the combat's kind, the new siege mode or the phase value
    CKVID combat;
    GameDate sentDate;  // today when sent

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.value);
        visit(20, self.combat);
        visit(28, self.sentDate);
    }
};

class CKVCombatEvent : public CKVEventTemplate<CKVCombatEventData> {
public:
    CKVCombatEvent(std::uint16_t type, const CKVID& target, std::int32_t value, const CKVID& combat,
                   const GameDate& sentDate)
        : CKVEventTemplate(type, target) {
        GetRecord().value = value;
        GetRecord().combat = combat;
        GetRecord().sentDate = sentDate;
    }
    explicit CKVCombatEvent(const CKVCombatEventData& record) : CKVEventTemplate(record) {}
};

// 28 a combat's own unit, 29 a unit added to a side, 30 a unit taken out of
// every combat of its province; to the combat.
struct CKVCombatUnitEventData : CKVEventRecord<CKVCombatUnitEventData, 36> {
    CKVID combat;  // the same as the target
    CKVID unit;
    std::uint8_t attacker = 0;  // the side of the unit's combatant

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.combat);
        visit(24, self.unit);
        visit(32, self.attacker);
    }
};

class CKVCombatUnitEvent : public CKVEventTemplate<CKVCombatUnitEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 38, to the combat: the two result values of its daily result.
struct CKVCombatResultEventData : CKVEventRecord<CKVCombatResultEventData, 36> {
    CKVID combat;
    std::uint8_t flag = 0;
    std::uint8_t kind = 0;
    float first = 0;
    float second = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.combat);
        visit(24, self.flag);
        visit(25, self.kind);
        visit(28, self.first);
        visit(32, self.second);
    }
};

class CKVCombatResultEvent
    : public CKVTypedEvent<CKVCombatResultEventData, _CKVEVT_COMBAT_RESULT_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 36 a retreat; 37 is rebuilt as this kind.
struct CKVRetreatEventData : CKVEventRecord<CKVRetreatEventData, 32> {
    CKVID combat;
    std::int32_t value = 0;
    std::uint8_t attacker = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.combat);
        visit(24, self.value);
        visit(28, self.attacker);
    }
};

class CKVRetreatEvent : public CKVTypedEvent<CKVRetreatEventData, _CKVEVT_COMBAT_RETREAT_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 39: a siege's result.
struct CKVSiegeResultEventData : CKVEventRecord<CKVSiegeResultEventData, 32> {
    static constexpr std::int32_t kMarker = -100000;

    CKVID combat;
    std::int32_t value = 0;
    std::int32_t marker = 0;  // always kMarker

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.combat);
        visit(24, self.value);
        visit(28, self.marker);
    }
};

class CKVSiegeResultEvent : public CKVEventTemplate<CKVSiegeResultEventData> {
public:
    explicit CKVSiegeResultEvent(const CKVID& target)
        : CKVEventTemplate(_CKVEVT_SIEGE_RESULT_, target) {
        GetRecord().marker = CKVSiegeResultEventData::kMarker;
    }
    explicit CKVSiegeResultEvent(const CKVSiegeResultEventData& record)
        : CKVEventTemplate(record) {}
};

// 143 a battle and 145 a siege won, to a country of the winning side,
// 34 + 4 × count bytes; the entries are the losing side's country indices.
// 144 and 146 are rebuilt as this kind from the lost layout below.
struct CKVBattleWonEventData : CKVCountedRecord<CKVBattleWonEventData, 32, 24, 28, std::int32_t> {
    std::int32_t province = 0;
    std::uint16_t combatKind = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(20, self.combatKind);
    }
};

class CKVBattleWonEvent : public CKVEventTemplate<CKVBattleWonEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 144 a battle and 146 a siege lost, to a country of the losing side.
struct CKVBattleLostEventData : CKVEventRecord<CKVBattleLostEventData, 24> {
    std::int32_t province = 0;
    std::uint16_t combatKind = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.province);
        visit(20, self.combatKind);
    }
};

class CKVBattleLostEvent : public CKVEventTemplate<CKVBattleLostEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 54, to the unit's owner: men or ships lost.
struct CKVUnitLossesEventData : CKVEventRecord<CKVUnitLossesEventData, 32> {
    CKVID unit;
    float amount = 0;
    std::uint8_t cause = 0;  // 1 combat, 2 a unit with a historical leader disbanded, 0 other

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.amount);
        visit(28, self.cause);
    }
};

class CKVUnitLossesEvent : public CKVTypedEvent<CKVUnitLossesEventData, _CKVEVT_UNITLOSSES_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 386: the losses of each of a unit's three troop kinds.
struct CKVUnitSizeLossesData : CKVEventRecord<CKVUnitSizeLossesData, 40> {
    CKVID unit;
    float losses[3] = {};
    std::int32_t category = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.losses);
        visit(36, self.category);
    }
};

class CKVUnitSizeLossesEvent
    : public CKVTypedEvent<CKVUnitSizeLossesData, _CKVEVT_UNITSIZELOSSES_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 41 the fortress and 42 the city population of a province change.
struct CKVLevelEventData : CKVEventRecord<CKVLevelEventData, 20> {
    float amount = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.amount);
    }
};

class CKVLevelEvent : public CKVEventTemplate<CKVLevelEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// ---- Leaders, monarchs and ministers -------------------------------------------

// 180 a leader dies (to its country), 181 arrives (to the leader server),
// 333 wakes and 335 sleeps (to the country).
struct CKVLeaderEventData : CKVEventRecord<CKVLeaderEventData, 24> {
    CKVID leader;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.leader);
    }
};

class CKVLeaderEvent : public CKVEventTemplate<CKVLeaderEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 177, to the leader's country: the leader takes command of unit.
struct CKVActivateLeaderEventData : CKVEventRecord<CKVActivateLeaderEventData, 32> {
    CKVID unit;
    CKVID leader;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.unit);
        visit(24, self.leader);
    }
};

class CKVActivateLeaderEvent
    : public CKVTypedEvent<CKVActivateLeaderEventData, _CKVEVT_ACTIVATE_LEADER_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 176, to the country that gets a new random leader.
struct CKVCreateLeaderEventData : CKVEventRecord<CKVCreateLeaderEventData, 96> {
    std::int32_t rank = 0;
    std::int32_t movement = 0;  // the leader's signed byte, widened
    std::int32_t fire = 0;
    std::int32_t shock = 0;
    std::int32_t siege = 0;
    std::int32_t category = 0;  // general, admiral, explorer, conquistador
    CKVID leader;
    char name[32] = {};  // at most 31 characters
    GameDate deathDate;
    GameDate startDate;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.rank);
        visit(20, self.movement);
        visit(28, self.fire);
        visit(32, self.shock);
        visit(36, self.siege);
        visit(44, self.category);
        visit(48, self.leader);
        visit(56, self.name);
        visit(88, self.deathDate);
        visit(92, self.startDate);
    }
};

class CKVCreateLeaderEvent : public CKVEventTemplate<CKVCreateLeaderEventData> {
public:
    // The leader's fire, shock and siege as it reports them (its country's
    // policy applied).
    CKVCreateLeaderEvent(const CKVID& target, CKVLeader& leader);
    explicit CKVCreateLeaderEvent(const CKVCreateLeaderEventData& record)
        : CKVEventTemplate(record) {}
};

// 179, to the leader server: a unit of the country without a leader is to
// get a random one.
struct CKVRequestLeaderEventData : CKVEventRecord<CKVRequestLeaderEventData, 28> {
    std::int32_t country = 0;
    CKVID unit;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.unit);
    }
};

class CKVRequestLeaderEvent : public CKVEventTemplate<CKVRequestLeaderEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 178, to the leader server: a leader is to be replaced.
struct CKVRequestReplacementLeaderEventData
    : CKVEventRecord<CKVRequestReplacementLeaderEventData, 36> {
    std::int32_t country = 0;  // the leader's country
    CKVID origin;              // copied from the leader's record; not read by the server
    CKVID leader;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.country);
        visit(20, self.origin);
        visit(28, self.leader);
    }
};

class CKVRequestReplacementLeaderEvent
    : public CKVAddressedEvent<CKVRequestReplacementLeaderEventData,
                               _CKVEVT_REQUEST_REPLACEMENT_LEADER_, kLeaderServerID> {
public:
    using CKVAddressedEvent::CKVAddressedEvent;
};

// 187 a replacement monarch requested (to the leader server), 188 activated,
// 334 wakes, 336 sleeps.
struct CKVMonarchEventData : CKVEventRecord<CKVMonarchEventData, 28> {
    CKVID monarch;
    std::int32_t value = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.monarch);
        visit(24, self.value);
    }
};

class CKVMonarchEvent : public CKVEventTemplate<CKVMonarchEventData> {
public:
    CKVMonarchEvent(std::uint16_t type, const CKVID& target, const CKVID& monarch,
                    std::int32_t value)
        : CKVEventTemplate(type, target) {
        GetRecord().monarch = monarch;
        GetRecord().value = value;
    }
    explicit CKVMonarchEvent(const CKVMonarchEventData& record) : CKVEventTemplate(record) {}
};

// 182, to the country that gets a new random monarch.
struct CKVCreateMonarchEventData : CKVEventRecord<CKVCreateMonarchEventData, 80> {
    static constexpr std::uint8_t kMaxSkill = 9;

    std::uint8_t rank = 0;
    std::uint8_t movement = 0;
    std::uint8_t fire = 0;
    std::uint8_t shock = 0;
    std::uint8_t siege = 0;
    std::int32_t category = 0;
    CKVID monarch;
    char name[32] = {};  // at most 31 characters
    GameDate deathDate;
    GameDate startDate;
    std::uint8_t MIL = 0;  // 0 to 9
    std::uint8_t DIP = 0;
    std::uint8_t ADM = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.rank);
        visit(17, self.movement);
        visit(19, self.fire);
        visit(20, self.shock);
        visit(21, self.siege);
        visit(24, self.category);
        visit(28, self.monarch);
        visit(36, self.name);
        visit(68, self.deathDate);
        visit(72, self.startDate);
        visit(76, self.MIL);
        visit(77, self.DIP);
        visit(78, self.ADM);
    }
};

class CKVCreateMonarchEvent : public CKVEventTemplate<CKVCreateMonarchEventData> {
public:
    // The monarch's person and its three skills as the monarch reports them
    // (a pending value that has come due already applied).
    CKVCreateMonarchEvent(const CKVID& target, CKVMonarch& monarch);
    explicit CKVCreateMonarchEvent(const CKVCreateMonarchEventData& record)
        : CKVEventTemplate(record) {}
};

// 225, rebuilt only: its bytes carry no meaning.
struct CKVMonarchNameEventData : CKVEventRecord<CKVMonarchNameEventData, 80> {
    std::uint8_t payload[64] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.payload);
    }
};

class CKVMonarchNameEvent : public CKVEventTemplate<CKVMonarchNameEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 368, rebuilt only: a minister standing in for a monarch.
struct CKVMinisterData : CKVEventRecord<CKVMinisterData, 104> {
    std::uint8_t checkMonarch = 0;  // only a minister of that same monarch changes
    CKVID monarch;
    char name[64] = {};
    std::int32_t ADM = 0;
    std::int32_t MIL = 0;
    std::int32_t DIP = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.checkMonarch);
        visit(20, self.monarch);
        visit(28, self.name);
        visit(92, self.ADM);
        visit(96, self.MIL);
        visit(100, self.DIP);
    }
};

class CKVMinisterEvent : public CKVEventTemplate<CKVMinisterData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 58: a unit or city gets a new name, at most 31 characters.
struct CKVRenameObjectEventData : CKVEventRecord<CKVRenameObjectEventData, 56> {
    CKVID object;
    char name[32] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.object);
        visit(24, self.name);
    }
};

class CKVRenameObjectEvent
    : public CKVTypedEvent<CKVRenameObjectEventData, _CKVEVT_RENAME_OBJECT_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};
