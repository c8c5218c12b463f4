// Combats. Stand-in until the combats are built: a fight in a province
// with its two sides, each holding its units and the countries fighting on
// it, and the end operation, which lets every unit go.
#pragma once

#include <cstdint>

#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "military/unit.h"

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

    std::int32_t kind;
    CKVCombatant sides[2];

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

// A unit arrives in a province or stops there on the authority: it joins a
// fight there or starts one. Stand-in until the combat server is built: no
// fight starts.
void JoinOrStartCombat(CKVUnit* unit, std::int32_t province);
// A fight goes on in the province: a unit standing there takes part in a
// battle or a siege (the province's own combat list comes with the
// combats).
bool ProvinceHasCombat(std::int32_t province);
// A besieger still stands in the province (the combats' own siege test
// comes with the combats).
bool IsCityBesieged(std::int32_t province);
