// Combats. Stand-in until the combats are built: a fight in a province
// with its two sides, each holding its units and the countries fighting on
// it, and the end operation, which lets every unit go; the three kinds a
// province makes (land battle, naval battle, siege) with their province
// and start date, and the province's list of them.
#pragma once

#include <cstdint>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "military/unit.h"

class CKVLeader;

class CKVCombatant {
public:
    // The other side has lost (set when the fight ends).
    bool HasOpponentEnded() const { return opponentEnded != 0; }

    // The side's strength: its units' sizes added (above 0: present).
    std::int32_t GetTotalStrength() const;

    CKVUnitList units;
    CList<std::int32_t> countries;
    // The side's morale.
    float morale = 0.0f;
    std::uint8_t opponentEnded = 0;
};

class CKVCombat : public CKVObj, public CKVDynamicObject {
public:
    // 1 land battle, 2 naval battle, 3 cover, 4 full siege, 5 assault.
    explicit CKVCombat(std::int32_t kind) : kind(kind) {}
    ~CKVCombat() override;

    // Ends the fight: every unit leaves it and the combat is marked ended.
    virtual void End();
    bool IsEnded() const { return ended_ != 0; }
    bool IsSiege() const { return kind >= 3; }
    // Each side's morale becomes its units' size-weighted mean morale.
    void RefreshSideMorale();
    // A leader is gone: every unit of both sides picks its commander again.
    // Stand-in until the sides keep their own commanders and lead units.
    void OnLeaderGone(CKVLeader* leader);

    std::int32_t kind;
    CKVCombatant sides[2];
    std::int32_t province = 0;
    GameDate startDate;

    // The least of a siege (kinds 3 to 5) until sieges are fought: the
    // besiegers are side 0, the garrison side 1. Its progress 0 to 12 and
    // the besieged city's value, as the siege sets them; a full siege is
    // kind 4.
    std::int32_t siegeProgress = 0;
    std::int32_t citySiegeValue = 0;
    bool IsSieging() const { return kind == 4; }
    std::int32_t GetCitySiegeValue() const { return citySiegeValue; }

private:
    std::uint8_t ended_ = 0;
};

class CKVLandCombat : public CKVCombat {
public:
    CKVLandCombat() : CKVCombat(1) {}
};

class CKVNavalCombat : public CKVCombat {
public:
    CKVNavalCombat() : CKVCombat(2) {}
};

// Cover (3), full siege (4) or assault (5).
class CKVSiegeCombat : public CKVCombat {
public:
    explicit CKVSiegeCombat(std::int32_t mode) : CKVCombat(mode) {}
};

// A province's combats; deleting the list deletes every combat still in it.
class CKVCombatList : public CList<CKVCombat*> {
public:
    ~CKVCombatList() override { DeleteAll(); }
};

// Makes the combat of the kind (1 land, 2 naval, 3 to 5 a siege) in the
// province under the identity, started on the date, and adds it to the
// province's list. Null for another kind, a province outside 1..2019, or
// an identity that is null or already names an object (peers' input).
CKVCombat* CreateCombat(const CKVID& id, const GameDate& start, std::int32_t kind, std::int32_t province);

// A fight goes on in the province: its combat list holds one, or a unit
// standing there takes part in a battle or a siege.
bool ProvinceHasCombat(std::int32_t province);
// The province's city is besieged (a siege whose besieging side still has
// a unit), or a besieger stands in the province.
bool IsCityBesieged(std::int32_t province);
