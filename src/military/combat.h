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
    CKVUnitList units;
    CList<std::int32_t> countries;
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

    std::int32_t kind;
    CKVCombatant sides[2];

private:
    std::uint8_t ended_ = 0;
};
