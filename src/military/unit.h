// Armies and fleets. Stand-in until the units are built: what the country
// and the technology rules read and change of a unit (owner, location,
// whether it is a fleet, the battle and the siege it fights in with its side
// in each, the removed and unfinished flags, the picture refresh, which only
// counts the calls), its current move leg (which its movement arrow reads to
// colour the part of the route already travelled) and the unit lists. A
// unit takes no event yet.
#pragma once

#include <cstdint>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"

class CAIAgent;
class CKVCountry;
class CKVCombat;
class CKVCombatant;

class CKVUnit : public CKVObj, public CKVDynamicObject {
public:
    explicit CKVUnit(bool naval = false) : naval_(naval) {}
    // A unit standing in a province.
    CKVUnit(std::int32_t province, bool naval) : location(province), naval_(naval) {}
    ~CKVUnit() override = default;

    bool IsLand() const { return !naval_; }
    bool IsNavalUnit() const { return naval_; }
    // True for a fleet, false for an army.
    virtual bool IsFleet() const { return naval_; }
    // Sets the unit's map picture from its owner's current unit model (the
    // picture set of the owner's technology level).
    virtual void RefreshPicture() { ++pictureRefreshes_; }
    std::int32_t GetPictureRefreshCount() const { return pictureRefreshes_; }
    std::int32_t GetLocation() const { return location; }

    // Both handlers take nothing until the units are built.
    int HandleEvent(CKVEvent* event) override;

    // True when the unit takes part in a battle or a siege.
    bool IsInCombat() const { return battle != nullptr || siege != nullptr; }
    // Leaves the side of a combat it fights in (its reference is cleared).
    void LeaveCombat(const CKVCombat* combat);

    CKVCountry* owner = nullptr;
    std::int32_t location = 0;
    CKVCombat* battle = nullptr;
    CKVCombatant* battleSide = nullptr;
    CKVCombat* siege = nullptr;
    CKVCombatant* siegeSide = nullptr;
    std::uint8_t removed = 0;
    std::uint8_t unfinished = 0;
    // The computer-player agent that holds the unit, null for none.
    CAIAgent* owningAgent = nullptr;

    // The date the unit left its province for the next one, and the date
    // it arrives there.
    const GameDate& GetLegStartDate() const { return legStart_; }
    const GameDate& GetLegEndDate() const { return legEnd_; }
    void SetMoveLeg(const GameDate& start, const GameDate& end) {
        legStart_ = start;
        legEnd_ = end;
    }

private:
    bool naval_;
    std::int32_t pictureRefreshes_ = 0;
    GameDate legStart_;
    GameDate legEnd_;
};

class CKVLandUnit : public CKVUnit {
public:
    CKVLandUnit() : CKVUnit(false) {}
};

class CKVNavalUnit : public CKVUnit {
public:
    CKVNavalUnit() : CKVUnit(true) {}
};

// A list of units that does not own them (a country's armies and fleets, a
// province's, a combat side's).
class CKVUnitList : public CList<CKVUnit*> {};
