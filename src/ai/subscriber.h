// What the computer player hears of the rules: one callback per kind of
// notification. Every operation does nothing until an agent overrides it.
#pragma once

#include <cstdint>

class CKVUnit;
class CKVCombat;
class CKVCountry;
class CKVAlliance;
class CProvince;

class CAISubscriber {
public:
    virtual ~CAISubscriber() = default;

    // Kinds 0 to 13: an army or a fleet was placed, stopped, created,
    // removed, taken back, entered or left a combat.
    virtual void OnArmyPlaced(CKVUnit* /*army*/) {}
    virtual void OnFleetPlaced(CKVUnit* /*fleet*/) {}
    virtual void OnArmyStopped(CKVUnit* /*army*/) {}
    virtual void OnFleetStopped(CKVUnit* /*fleet*/) {}
    virtual void OnArmyCreated(CKVUnit* /*army*/) {}
    virtual void OnFleetCreated(CKVUnit* /*fleet*/) {}
    virtual void OnArmyRemoved(CKVUnit* /*army*/) {}
    virtual void OnFleetRemoved(CKVUnit* /*fleet*/) {}
    virtual void OnArmyTakenBack(CKVUnit* /*army*/) {}
    virtual void OnFleetTakenBack(CKVUnit* /*fleet*/) {}
    virtual void OnArmyEntersCombat(CKVUnit* /*army*/) {}
    virtual void OnFleetEntersCombat(CKVUnit* /*fleet*/) {}
    virtual void OnArmyLeavesCombat(CKVUnit* /*army*/) {}
    virtual void OnFleetLeavesCombat(CKVUnit* /*fleet*/) {}
    // 14: a combat ended, with the two values of its end.
    virtual void OnCombatEnded(CKVCombat* /*combat*/, std::int32_t /*a*/, std::int32_t /*b*/) {}
    // 15: a province's blockade changed.
    virtual void OnBlockadeChanged(CProvince* /*province*/, std::int32_t /*state*/) {}
    // 16: never sent.
    virtual void OnProvinceDiscovered(CProvince* /*province*/) {}
    // 17, 18, 19: trade refused, peace made, war entered between two countries.
    virtual void OnTradeRefused(CKVCountry* /*a*/, CKVCountry* /*b*/) {}
    virtual void OnPeaceMade(CKVCountry* /*a*/, CKVCountry* /*b*/) {}
    virtual void OnWarEntered(CKVCountry* /*a*/, CKVCountry* /*b*/) {}
    // 21 to 24: control, owner, settlement, merchant of a province.
    virtual void OnProvinceControlChanged(CKVCountry* /*country*/, CProvince* /*province*/) {}
    virtual void OnProvinceOwnerChanged(CKVCountry* /*oldOwner*/, CProvince* /*province*/) {}
    virtual void OnSettlementChanged(CKVCountry* /*country*/, CProvince* /*province*/) {}
    virtual void OnMerchantPlaced(CKVCountry* /*country*/, CProvince* /*province*/) {}
    // 25: a country changed its religion.
    virtual void OnReligionChanged(CKVCountry* /*country*/) {}
    // 26: a siege in cover or siege mode began in a province.
    virtual void OnSiegeCreated(CProvince* /*province*/) {}
    // 27: a unit's construction finished.
    virtual void OnUnitFinished(CKVUnit* /*unit*/) {}
    // 28: a casus belli was given.
    virtual void OnCasusBelliGiven(CKVCountry* /*a*/, CKVCountry* /*b*/) {}
    // 29, 30: a country joined or left an alliance; 31, 32, 34 the same
    // from the alliance handlers.
    virtual void OnAllianceChanged(CKVCountry* /*country*/, CKVAlliance* /*alliance*/) {}
    virtual void OnJoinedAlliance(CKVCountry* /*country*/, CKVAlliance* /*alliance*/) {}
    virtual void OnLeftAlliance(CKVCountry* /*country*/, CKVAlliance* /*alliance*/) {}
    virtual void OnAllianceMemberLeft(CKVCountry* /*country*/, CKVAlliance* /*alliance*/) {}
    // 35: a leader was activated on a unit of a country.
    virtual void OnLeaderActivated(CKVCountry* /*country*/, std::int32_t /*category*/) {}
};
