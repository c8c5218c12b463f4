// Armies and fleets: a unit stands in a province, belongs to a country and
// carries three fractional troop counts (army: artillery, cavalry,
// infantry; fleet: warships, galleys, transports), a morale, a route and
// the battle and siege it fights in. Its figures (sizes, regiments, speed,
// the status-bar fill), its losses and its morale step are here; the
// picture refresh only counts its calls until the unit pictures are drawn.
#pragma once

#include <cstdint>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"

class CAIAgent;
class CKVCountry;
class CKVLeader;
class CKVCombat;
class CKVCombatant;

class CKVUnit : public CKVObj, public CKVDynamicObject {
public:
    explicit CKVUnit(bool naval = false);
    // A unit standing in a province.
    CKVUnit(std::int32_t province, bool naval);
    ~CKVUnit() override;

    bool IsLand() const { return !naval_; }
    bool IsNavalUnit() const { return naval_; }
    // True for a fleet, false for an army.
    virtual bool IsFleet() const { return naval_; }
    // Sets the unit's map picture from its owner's current unit model (the
    // picture set of the owner's technology level).
    virtual void RefreshPicture() { ++pictureRefreshes_; }
    std::int32_t GetPictureRefreshCount() const { return pictureRefreshes_; }
    std::int32_t GetLocation() const { return location; }

    // The losses event (54): the amount at +24, the category at +28.
    int HandleEvent(CKVEvent* event) override;

    // ---- Troops ----------------------------------------------------------
    // Whole troops: every count rounded up.
    std::int32_t GetArtilleryOrWarships() const { return Whole(counts[0]); }
    std::int32_t GetCavalryOrGalleys() const { return Whole(counts[1]); }
    std::int32_t GetInfantryOrTransports() const { return Whole(counts[2]); }
    static std::int32_t Whole(float count);

    // Men-equivalents (army) or fighting ships (fleet); the totals include
    // a fleet's transports.
    virtual std::int32_t GetSize() const { return 0; }
    virtual std::int32_t GetTotalSize() const { return GetSize(); }
    virtual float GetSizeFloat() const { return 0.0f; }
    virtual float GetTotalSizeFloat() const { return GetSizeFloat(); }
    virtual std::int32_t GetWeightedSize() const { return 0; }
    // The speed its troops allow (the route search still reads the speed
    // field through GetSpeed until units move).
    virtual float GetTroopSpeed() const { return 0.0f; }

    // Losses of each count (army: infantry, cavalry, artillery; fleet:
    // warships, galleys, transports). Halved under the owner's god mode;
    // the drops of the whole counts are booked with the owner.
    void ApplyLosses(float a, float b, float c, std::int32_t category);
    // Two thirds of x taken type by type, the rest spread evenly; under
    // god mode half of x, never below the floor of GetGodModeFloor, and
    // nothing spread. Answers what could not be taken.
    float ApplyLossAmount(float x, std::int32_t category);
    // Taken type by type (see the subclasses); the rest is the answer.
    virtual float TakeLosses(float /*x*/, std::int32_t /*category*/) { return 0.0f; }
    // Spread evenly over the types (combat spares an army's artillery).
    virtual float TakeLossesEvenly(float /*x*/, std::int32_t /*category*/) { return 0.0f; }
    // What god mode never takes a unit below (GetSizeFloat).
    virtual float GetGodModeFloor() const { return 0.0f; }

    // ---- Morale ----------------------------------------------------------
    // The owner's land or naval morale that the unit's morale moves to.
    virtual float GetMoraleTarget() const { return 0.0f; }
    // Moves morale a step of 0.3 × target toward the target without
    // passing it; true when it changed.
    virtual bool UpdateMorale();
    bool StepMoraleToward(float target);
    // The localised text of the morale level.
    static const char* MoraleText(float morale);
    // The key of that text ("INVINCIBLE" down to "PANIC").
    static const char* MoraleKey(float morale);
    // Colour band of a morale ratio: 1 above 0.6, 2 above 0.4, 3 above 0.2,
    // else 4.
    static std::int32_t GetMoraleBand(float ratio);
    // Status bar: the fill (0 to 100) and the colour band (0 above 0.8 of
    // the target).
    virtual std::int32_t GetStatusBarFill() const { return 0; }
    std::int32_t GetStatusBarBand() const;

    // ---- Leaders ---------------------------------------------------------
    // The commander: walking the attached leaders, one replaces the pick
    // when there is none yet, when its rank value is lower, or when it is a
    // monarch and the pick is not; it moves to the head of the list. With
    // no leader attached, the unit's own default leader.
    CKVLeader* GetLeader();
    CKVLeader& GetDefaultLeader() { return *defaultLeader_; }
    // Puts a leader at the head (once) with the unit's country, then
    // re-picks the commander; null is ignored.
    void AttachLeader(CKVLeader* leader);
    void DetachLeader(CKVLeader* leader);
    // An attached or default leader is an explorer or a conquistador.
    bool HasExplorerLeader() const;
    CList<CKVLeader*> leaders;

    // ---- Route -----------------------------------------------------------
    // The last province of the route, or the location.
    std::int32_t GetDestination() const;
    // The first province of the route, or 0.
    std::int32_t GetNextProvince() const;
    // The side in the battle, else in the siege, else 0.
    std::int32_t GetCombatSide() const;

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
    // Army: artillery, cavalry, infantry; fleet: warships, galleys,
    // transports.
    float counts[3] = {};
    float morale = 0.0f;
    CList<std::int32_t> route;
    std::uint8_t patrolling = 0;
    // Sides in the battle and in the siege (1 the besiegers).
    std::uint8_t battleSideIndex = 0;
    std::uint8_t siegeSideIndex = 0;

    // The date the unit left its province for the next one, and the date
    // it arrives there.
    const GameDate& GetLegStartDate() const { return legStart_; }
    const GameDate& GetLegEndDate() const { return legEnd_; }
    void SetMoveLeg(const GameDate& start, const GameDate& end) {
        legStart_ = start;
        legEnd_ = end;
    }

    // What the route search reads of a unit: its speed, strength (above 0
    // counts as present), retreating and trespassing flags, its right to
    // explore, its leader's path-cost factor and its access to a province.
    float speed = 1.0f;
    float strength = 1.0f;
    std::uint8_t retreating = 0;
    std::uint8_t trespassing = 0;
    std::uint8_t mayExplore = 0;
    float leaderMoveFactor = 1.0f;
    float GetSpeed() const { return speed; }
    float GetStrength() const { return strength; }
    bool IsRetreating() const { return retreating != 0; }
    bool IsTrespassing() const { return trespassing != 0; }
    bool CanExplore() const { return mayExplore != 0; }
    float GetLeaderMoveFactor() const { return leaderMoveFactor; }
    // The least access rule until the units are built: an undiscovered
    // province needs the right to explore; every other province is open.
    bool CanEnterProvince(std::int32_t province) const;

private:
    bool naval_;
    CKVLeader* defaultLeader_;
    std::int32_t pictureRefreshes_ = 0;
    GameDate legStart_;
    GameDate legEnd_;
};

// A list of units that does not own them (a country's armies and fleets, a
// province's, a combat side's).
class CKVUnitList : public CList<CKVUnit*> {
public:
    // The commanding leader of the units (the rule of GetLeader over each
    // unit's commander); null for an empty list.
    CKVLeader* PickCommander() const;
    // The owner's idle fleets of the list (no combat, no route, the army's
    // holder) have room together for the army's regiments.
    bool FindFleetToCarry(CKVUnit* army) const;
    // The regiments of the armies.
    std::int32_t GetRegimentCount() const;
    // The room of the fleets that stand (no route), in regiments.
    std::int32_t GetIdleTransportCapacity() const;
    // Every army marks whether its owner has lost access where it stands.
    // Stand-in until units move by their own rules: counts the calls.
    void UpdateTrespassFlags();
    std::int32_t GetTrespassUpdateCount() const { return trespassUpdates_; }

private:
    std::int32_t trespassUpdates_ = 0;
};

// An army: artillery in pieces, cavalry and infantry in men.
class CKVLandUnit : public CKVUnit {
public:
    CKVLandUnit() : CKVUnit(false) {}
    explicit CKVLandUnit(CKVCountry* country) : CKVUnit(false) { owner = country; }

    float& artillery() { return counts[0]; }
    float& cavalry() { return counts[1]; }
    float& infantry() { return counts[2]; }
    std::int32_t GetArtillery() const { return GetArtilleryOrWarships(); }
    std::int32_t GetCavalry() const { return GetCavalryOrGalleys(); }
    std::int32_t GetInfantry() const { return GetInfantryOrTransports(); }

    // Infantry and cavalry weigh 1, a piece of artillery 100.
    std::int32_t GetSize() const override;
    float GetSizeFloat() const override;
    std::int32_t GetWeightedSize() const override { return GetSize(); }
    // 1.5 with artillery, 3 for cavalry alone, else 2.
    float GetTroopSpeed() const override;
    // 1000 men or 10 pieces a regiment, a started one counting whole.
    std::int32_t GetRegimentCount() const;
    // Infantry first, then cavalry, then artillery.
    float TakeLosses(float x, std::int32_t category) override;
    float TakeLossesEvenly(float x, std::int32_t category) override;
    float GetGodModeFloor() const override { return 1972.0f; }
    float GetMoraleTarget() const override;
    // 50,000 men-equivalents fill the bar.
    std::int32_t GetStatusBarFill() const override;
};

// A fleet: warships, galleys and transports.
class CKVNavalUnit : public CKVUnit {
public:
    CKVNavalUnit() : CKVUnit(true) {}
    explicit CKVNavalUnit(CKVCountry* country) : CKVUnit(true) { owner = country; }

    float& warships() { return counts[0]; }
    float& galleys() { return counts[1]; }
    float& transports() { return counts[2]; }

    // Fighting ships; the totals add the transports.
    std::int32_t GetSize() const override;
    std::int32_t GetTotalSize() const override;
    float GetSizeFloat() const override;
    float GetTotalSizeFloat() const override;
    std::int32_t GetWeightedSize() const override { return 5000 * GetTotalSize(); }
    // 3 with any galley, else 3 + 10 × the naval level / 42.
    float GetTroopSpeed() const override;
    static float GetSpeedAtLevel(std::int32_t navalLevel, bool galleys);
    // Regiments the fleet carries (_WARSHIP_TPC_, _GALLEY_TPC_,
    // _TRANSPORT_TPC_ a ship).
    std::int32_t GetTransportCapacity() const;
    // Galleys first, then warships, then transports (spared in god mode).
    float TakeLosses(float x, std::int32_t category) override;
    float TakeLossesEvenly(float x, std::int32_t category) override;
    float GetGodModeFloor() const override { return 17.0f; }
    float GetMoraleTarget() const override;
    // Months since the fleet put to sea (0 in a port).
    float GetMonthsAtSea(const GameDate& today) const;
    std::int32_t GetStatusBarFill() const override;

    // The armies aboard.
    CKVUnitList cargo;
    GameDate putToSeaDate;
};

// Attrition of a land unit, a fraction: regiments in the province less
// twice the commander's movement (four times for a conquistador) and the
// supply, at most the province's attrition, at least 1000 / the size when
// positive, at least 1 (moving without a conquistador); divided by 100.
float LandAttritionRate(std::int32_t size, std::int32_t regiments, std::int32_t movement, bool conquistador,
                        float supply, float provinceAttrition, bool moving);
// Attrition of a fleet at sea: 0.01 × supply + 0.02 × months at sea ×
// naval_attrition − 0.01 × the commander's movement (0.02 for an
// explorer), at most 1 / the ships and, when positive, at least a tenth of
// that.
float NavalAttritionRate(std::int32_t ships, float supply, float monthsAtSea, float navalAttrition,
                         std::int32_t movement, bool explorer);
