// Armies and fleets: a unit stands in a province, belongs to a country and
// carries three fractional troop counts (army: artillery, cavalry,
// infantry; fleet: warships, galleys, transports), a morale, a route and
// the battle and siege it fights in. Its figures (sizes, regiments, speed,
// the status-bar fill), its losses and its morale step are here; the
// picture refresh only counts its calls until the unit pictures are drawn.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"

class CAIAgent;
class CLSList;
class ParseContext;
class CKVCountry;
class CKVEvent;
class CKVLeader;
class CKVCombat;
class CKVCombatant;
class CKVNavalUnit;
class CKVLandUnit;
class CKVUnitList;
class CProvince;
class CKVUnitStatusBar;
class CSpriteWorld;
class CUnitSprite;
class CKVArrow2;
struct UnitPictures;

// What a unit is doing: each state has its own handler of the unit events.
enum class UnitState : std::uint8_t { kStanding, kMoving, kInCombat };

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
    virtual void RefreshPicture() {
        ++pictureRefreshes_;
        RefreshSprite();
    }
    std::int32_t GetPictureRefreshCount() const { return pictureRefreshes_; }
    std::int32_t GetLocation() const { return location; }

    CKVLandUnit* AsLandUnit();
    CKVNavalUnit* AsNavalUnit();

    // A removed unit takes nothing; the patrol (44), leg dates (47),
    // retreat morale (55) and finished (75) events are taken in every
    // state, the rest by the handler of the current state. Events from
    // peers naming a province outside the map or carrying a number that is
    // not finite are dropped and logged.
    int HandleEvent(CKVEvent* event) override;
    int OnUnitEvent(CKVEvent* event);
    int OnUnitEventMoving(CKVEvent* event);
    int OnUnitEventInCombat(CKVEvent* event);
    UnitState GetState() const { return state_; }

    // Construction ends: the unit joins its owner's active units and its
    // province, is counted, and (on the authority) fights, is announced to
    // the computer player and, for a human owner unless kept separate,
    // merges into the idle units of its kind there.
    void OnUnitFinished(bool keepSeparate);
    // On the authority, outside combat: the troops go to the owner's idle
    // units of the same kind in the province (no explorer leaders) and this
    // unit is disbanded.
    void MergeIntoProvinceUnits();
    // An idle unit of the same kind and owner without an explorer or
    // conquistador leader: one that a finished unit merges into.
    bool IsMergePartner(const CKVUnit* other) const;
    // Authority only, outside combat: each merge partner in the province
    // gets, while n > 0, the whole counts / n (executed transfers), n
    // dropping by one each time: the last takes the rest.
    virtual void DistributeTroops(std::int32_t n);
    // ---- The unit's block in saves (unit_blocks.cpp) -----------------------
    // id, name, location, date, development, morale, the leaders and, for a
    // unit with a route, movetime, movement and retreat; the kinds append
    // their counts (and a fleet its port date and the armies aboard).
    virtual CLSList* Write();
    // Reads the block after its "{": 0, or -2 when it is malformed (a
    // movement list with a province outside the map). On the authority a
    // moving unit's next leg and an unfinished unit's end are scheduled.
    virtual int Read(ParseContext* context);
    // The location the block gave (-1 when it named none inside the map).
    std::int32_t readLocation = 0;

    // Asks the servers to disband the unit (a unit led by a historical
    // leader keeps its last ship or 1000 men instead).
    void Disband();
    // Losses sent to every machine through the owner (nothing for no
    // positive amount).
    void PostLosses(float amount, std::int32_t category);
    void PostSizeLosses(float a, float b, float c);
    // The owner, its default leader's country, the natives flag and every
    // attached leader's country.
    virtual void SetOwner(CKVCountry* country);
    std::uint8_t isNativeArmy = 0;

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
    // The speed its troops allow (the route search's days of a leg).
    virtual float GetSpeed() const { return 0.0f; }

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
    // A fleet's strength changed: the blockades and the piracy of the coast
    // around its province follow at once.
    void RefreshSeaAround();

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
    // The same by identity: type 6 through the leader server's table, any
    // other through the identity registry; one that does not resolve is
    // ignored.
    void AttachLeader(const CKVID& leader);
    void DetachLeader(const CKVID& leader);
    // The default leader, replaced by an attached one only with a strictly
    // higher siege skill.
    CKVLeader* GetSiegeLeader();
    // An attached or default leader is an explorer or a conquistador.
    bool HasExplorerLeader() const;
    CList<CKVLeader*> leaders;
    // Lets every leader go: each forgets the unit, a fight the unit is in
    // takes another commander when it was one, and a leader of the unit's
    // own (not historical) is deleted; a historical one stays with his
    // country.
    void ReleaseLeaders();

    // ---- Route ---------------------------------------------------------
    // The last province of the route, or the location.
    std::int32_t GetDestination() const;
    // The first province of the route, or 0.
    std::int32_t GetNextProvince() const;
    // The side in the battle, else in the siege, else 0.
    std::int32_t GetCombatSide() const;

    // True when the unit takes part in a battle or a siege.
    bool IsInCombat() const { return battle != nullptr || siege != nullptr; }

    // ---- Movement (unit_movement.cpp) -----------------------------------
    // Appends the provinces to the route (replace: the old route goes
    // first); a unit that stood starts moving.
    void SetPath(bool replace, const CList<std::int32_t>& provinces);
    // The unit enters the province (event 46): discovery, exploration by
    // fleets, the route step, trespassing, going ashore or aboard, and a
    // patrol's way back.
    void OnMove(std::int32_t province, const CKVID& fleet);
    // Leaves the listed province for the new one; on the authority it may
    // fight there and the computer player hears of it.
    virtual void SetLocation(std::int32_t province);
    // Stops where it stands: the pending arrival is cancelled and the route
    // emptied; on the authority it may fight there.
    virtual void StopMovement();
    void EnterCombat(CKVCombat* combat, std::int32_t side);
    void LeaveCombat(const CKVCombat* combat);
    // The owner discovers the province (victory points, then the discovery
    // event run here, as on every machine).
    void DiscoverProvince(std::int32_t province);

    // ---- Entry rules -------------------------------------------------------
    bool CanExplore() const;
    bool CanEnterProvince(std::int32_t province) const;
    // The size from which CanEnterProvince may answer otherwise for a unit
    // like this one but for its size: the men the province's fortress asks
    // for, or the least int32 when the answer is the same at every size.
    // Every size below it gets one answer, and so does every size from it up.
    std::int32_t GetEntrySizeThreshold(std::int32_t province) const;
    bool IsFriendlyProvince(std::int32_t province) const;
    bool CanMoveTo(std::int32_t province) const;
    // It may move there and a land (army) or sea (fleet) route leads there.
    bool CanReachProvince(std::int32_t province) const;
    virtual bool CanRetreatTo(std::int32_t /*province*/) const { return false; }
    virtual std::int32_t ChooseRetreatProvince() { return 0; }
    // The sum of the attrition rates along the route, in percent.
    std::int32_t GetPathAttrition() const;
    virtual float GetAttritionRateIn(std::int32_t /*province*/) const { return 0.0f; }
    virtual float GetAttritionRate() const { return GetAttritionRateIn(location); }
    // The size lost to attrition this month (an army out of supply loots
    // first, see CKVLandUnit).
    virtual float GetMonthlyAttrition();
    // The explanation of the attrition rate, lines of localised texts.
    virtual std::string GetAttritionText() const { return {}; }

    // ---- Combat figures ----------------------------------------------------
    virtual float GetFire() const { return 0.0f; }
    virtual float GetShock() const { return 0.0f; }
    virtual float GetStrength() const { return 0.0f; }

    // ---- Prices (the owner's current prices) ------------------------------
    // What the troops cost to raise.
    virtual std::int32_t GetPurchasePrice() const { return 0; }
    // What the troops cost a month at the owner's maintenance level, half
    // as much again while the owner is at war.
    virtual float GetMonthlyMaintenance() const { return 0.0f; }
    // Adds / takes the whole troops to / from the owner's counters (none
    // below 0), and to the owner's raised totals.
    virtual void AddToOwnerCounters();
    virtual void RemoveFromOwnerCounters();
    virtual void AddToRaisedTotals();
    // The fleet's explorer admiral finds land (fleets only).
    virtual bool RollExplorerAdmiral() { return false; }

    // The units the unit stands among: an army aboard its fleet's cargo,
    // else its province's list.
    virtual CKVUnitList* GetLocationUnits() const;
    // The commander's movement skill (the default leader's without one).
    std::int32_t GetCommanderMovement() const;
    // 1.5 − 0.15 × the commander's movement, plus 5 for a general, 4 for an
    // admiral, 2.2 for any other (the route search's factor for unknown
    // provinces).
    float GetLeaderMoveFactorOfCommander() const;
    // The attached explorer or conquistador, else the default leader.
    CKVLeader* FindExplorerLeader() const;
    bool HasConquistador() const;

    CKVCountry* owner = nullptr;
    std::int32_t location = 0;
    // The province the unit is listed in before a move.
    std::int32_t previousLocation = 0;
    CKVCombat* battle = nullptr;
    CKVCombatant* battleSide = nullptr;
    CKVCombat* siege = nullptr;
    CKVCombatant* siegeSide = nullptr;
    // Set while the unit is being removed: it takes no event and no
    // province takes it.
    std::uint8_t removed = 0;
    // Set from construction until the unit is finished.
    std::uint8_t unfinished = 0;
    // Set while a unit read from a file is put in its province: it takes up
    // its place without joining or starting a fight (the file's combat
    // blocks bring its fights back).
    std::uint8_t placedFromFile = 0;
    // Set when a disbanded unit held nothing: its removal leaves no fading
    // picture.
    std::uint8_t vanished = 0;
    // The computer-player agent that holds the unit, null for none.
    CAIAgent* owningAgent = nullptr;
    // Agents that track the unit; each hears when it is destroyed.
    CList<CAIAgent*> followers;
    // Army: artillery, cavalry, infantry; fleet: warships, galleys,
    // transports.
    float counts[3] = {};
    float morale = 0.0f;
    CList<std::int32_t> route;
    std::uint8_t patrolling = 0;
    std::uint8_t selected = 0;
    // The map layer the unit is drawn in (0 to 3), set by the unit
    // pictures.
    std::uint8_t spriteLayer = 0;
    // Sides in the battle and in the siege (1 the besiegers).
    std::uint8_t battleSideIndex = 0;
    std::uint8_t siegeSideIndex = 0;
    // What the unit was doing when it entered its combat: the route, its
    // first province and the days already travelled on the leg.
    CList<std::int32_t> savedRoute;
    std::int32_t savedNextProvince = 0;
    std::int32_t interruptedLegDays = 0;
    // The scheduled arrival of the current leg (authority only), null for
    // none; cancelling retargets it to nobody.
    CKVEvent* pendingMoveUpdate = nullptr;
    GameDate createdDate;
    // When a unit under construction is due to be finished.
    GameDate readyDate;

    // The date the unit left its province for the next one, and the date
    // it arrives there.
    const GameDate& GetLegStartDate() const { return legStart_; }
    const GameDate& GetLegEndDate() const { return legEnd_; }
    void SetMoveLeg(const GameDate& start, const GameDate& end) {
        legStart_ = start;
        legEnd_ = end;
    }

    // What the route search reads of a unit besides its speed: its
    // retreating and trespassing flags and its leader's path-cost factor
    // for provinces its country does not know.
    std::uint8_t retreating = 0;
    std::uint8_t trespassing = 0;
    bool IsRetreating() const { return retreating != 0; }
    bool IsTrespassing() const { return trespassing != 0; }
    virtual float GetLeaderMoveFactor() const { return GetLeaderMoveFactorOfCommander(); }

    // ---- What the unit shows on the map (unit_pictures.cpp) -----------------
    // The picture, its flag, its status bar and its route arrow. The
    // picture, the flag and the bar are made the first time they are drawn;
    // until then the operations below keep what they will show.
    //
    // The 16-bit pixel of the morale band: morale / the owner's land
    // (army) or naval (fleet) morale, band 0 above 0.8.
    std::int32_t GetMoraleBarColour() const;
    // Refills the status bar from the size and the morale band.
    void UpdateStatusBar();
    // Retreating is cleared; a trespassing unit in no combat shows the
    // exiled flag, the emperor's units the empire's (unless the country's
    // flag "[ZRK_no_HREflag]" is set), any other its country's flag.
    void UpdateFlag();
    // Retreating is set and the retreat flag shows.
    void ShowRetreatFlag();
    // Selected; a unit with a route shows its whole route arrow.
    virtual void Select();
    // Not selected; the route arrow is hidden.
    virtual void Deselect();
    // For a selected unit with a route: the arrow from the picture's place
    // through every route province; the first time it is shown it enters
    // the display list at order 350, pass 0, drawn from length 1 when
    // growing, else whole.
    void ShowRouteArrow(bool growing);
    // Appends the route provinces after the node (all of them for null).
    void ExtendRouteArrow(const CList<std::int32_t>::Node* from);
    // Leaves the display list and empties the arrow.
    void HideRouteArrow();
    // The arrow drops its first point (a step was taken).
    void DropRouteArrowPoint();
    // Places the picture for a state code: 0 standing, 1 and 2 the combat
    // sides 1 and 0, 3 moving; the code is also the unit's map layer.
    void UpdateSpriteForState(std::int32_t code);
    // The combat look: a siege (kinds 3, 4) stands facing 10; a battle or
    // an assault fires, facing 5 on side 0 of a battle, else 1.
    void SetCombatSprite(const CKVCombat* combat);
    // Walking toward the next route province (across the map's seam the
    // short way), or standing facing 10 outside combat.
    virtual void UpdateDirection();
    // The graphics set and level of the owner's current unit model.
    void RefreshSprite();
    // The pictures: made on first use.
    CUnitSprite& GetSprite();
    CKVUnitStatusBar& GetStatusBar();
    // The flag picture, loaded when it changed; null when none is set.
    CSpriteWorld* GetFlagSprite();
    CKVArrow2* GetRouteArrow() const;
    // What the pictures show (kept without making them).
    const UnitPictures& GetPictures() const { return *pictures_; }
    UnitPictures& GetPictures() { return *pictures_; }
    // 3 after the picture was placed for a moving or fighting unit, 0 when
    // standing.
    std::int32_t positionMode = 0;

protected:
    void SetState(UnitState state) { state_ = state; }

private:
    std::unique_ptr<UnitPictures> pictures_;
    bool naval_;
    UnitState state_ = UnitState::kStanding;
    CKVLeader* defaultLeader_;
    std::int32_t pictureRefreshes_ = 0;
    GameDate legStart_;
    GameDate legEnd_;
};

// A list of units that does not own them (a country's armies and fleets, a
// province's, a combat side's). Totals and tests are single walks from the
// head; whole troops are rounded up per unit.
class CKVUnitList : public CList<CKVUnit*> {
public:
    // ---- Drawing and hit tests (unit_list_draw.cpp) -------------------------
    // The list's units are those of one province (or a fleet's cargo).
    // Layer 0 (passing whether a unit is in a combat), then layers 3, 2
    // and 1. Answers 0.
    virtual int ArrangeSpriteLayers();
    // Places the layer's pictures, draws the picture and flag of its
    // largest unit, the layer's size over a dark box (unless numbers are
    // off or drawing is set) and the bars of its units. Answers the unit
    // drawn, null for an empty layer.
    virtual CKVUnit* DrawLayer(std::int32_t layer, bool inCombat, bool drawing);
    // From the tail, alternately right and left of the province point, at
    // most 9 units (those with fewer than 10 still to place).
    virtual void ArrangeSprites(std::int32_t layer, bool inCombat, bool drawing);
    // Shows or hides the picture and bar of every unit and of the armies
    // aboard its fleets.
    virtual void SetShown(bool shown);
    // The bars of the units that pass the filter (null: all) and stand in a
    // province on the screen that the local player knows. Answers 0.
    using UnitFilter = bool (*)(const CKVUnit*);
    virtual int DrawStatusBars(UnitFilter filter, std::vector<CKVUnitStatusBar*>& bars);
    // The first unit whose bar holds the screen point, else null.
    virtual CKVUnit* UnitAtPoint(std::int32_t x, std::int32_t y);
    // The first army aboard the first fleet whose cargo badge holds the
    // point, else null.
    virtual CKVUnit* CarriedUnitAtPoint(std::int32_t x, std::int32_t y);
    // Set while a layer is drawn when one of its units is selected.
    std::uint8_t layerSelected = 0;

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
    // Over the country's fleets that stand: room less the regiments aboard.
    std::int32_t GetFreeTransportCapacity(const CKVCountry* country) const;

    // One move order (52) to the unit server for every unit that is not
    // retreating; on a network client it is only sent.
    void RequestMove(std::int32_t province, bool replace) const;
    bool HasMovingUnit() const;
    bool HasLandUnit() const;
    // The province all units stand in (0 locations skipped); 0 when they
    // differ or the list is empty.
    std::int32_t GetCommonProvince() const;
    // Not empty, one location, and armies aboard one fleet.
    bool IsTogether() const;
    bool AnyCanExplore() const;
    // Every fleet may land its armies there.
    bool CanAllLandIn(std::int32_t province) const;
    // Not empty and the unit is hostile to every unit of the list.
    bool IsHostileToAll(const CKVUnit* unit) const;

    std::int32_t GetTotalSize() const;
    float GetTotalSizeFloat() const;
    // The size shown over a map layer: the summed size of its units, in
    // thousands unless a fleet is among them.
    std::int32_t GetLayerDisplaySize(std::int32_t layer) const;
    std::int32_t GetSizeOfCountry(const CKVCountry* country) const;
    std::int32_t SumHostileSize(const CKVCountry* country) const;
    float GetTotalStrength() const;
    // Size-weighted; 0 for no units or no size.
    float GetAverageMorale() const;
    void SetMorale(float value);
    // The country with the largest summed size (the first to reach it).
    CKVCountry* GetDominantCountry() const;
    // Fire and shock of the country's units (or of the units hostile to
    // it); the best commander among them, null when none.
    CKVLeader* SumFireShockOfCountry(const CKVCountry* country, float& fire, float& shock) const;
    CKVLeader* SumHostileStrength(const CKVCountry* country, float& fire, float& shock) const;
    std::int32_t CountRegimentsAboard() const;
    float GetTotalFire() const;
    float GetTotalShock() const;
    // The armies' fire and shock (the fleets add nothing).
    float GetTotalLandFire() const;
    float GetTotalLandShock() const;
    float GetCombatValue(float fireWeight, float shockWeight) const;
    // Whole counts of every unit, whatever its kind (a fleet's transports,
    // galleys and warships count as infantry, cavalry and artillery).
    std::int32_t TotalInfantry() const;
    std::int32_t TotalCavalry() const;
    std::int32_t TotalArtillery() const;
    // The same over armies only, and over fleets only.
    std::int32_t CountInfantry() const;
    std::int32_t CountCavalry() const;
    std::int32_t CountArtillery() const;
    std::int32_t CountWarships() const;
    std::int32_t CountGalleys() const;
    std::int32_t CountTransports() const;
    std::int32_t GetTransportCapacity() const;
    // Whole warships, galleys and transports of the fleets hostile to the
    // country; the best of their commanders.
    CKVLeader* CountHostileShips(std::int32_t counts[3], const CKVCountry* country) const;
    // The highest siege skill of the units' siege leaders; 0 for none.
    std::int32_t GetBestSiege() const;
    // A unit's active combat is a siege in mode 4.
    bool AnySieging() const;
    // On the authority: every unit loses share × its size (executed and
    // sent through its owner).
    void ApplyProportionalLosses(float share) const;
    // Every army with a location: trespassing when its owner may no longer
    // enter its province.
    void UpdateTrespassFlags();
};

// The local player's selection: every unit is deselected when it goes.
class CKVSelectedUnitList : public CKVUnitList {
public:
    ~CKVSelectedUnitList() override;
    // Each asks the unit list of every selected unit's province (the bars
    // fall back to the unit's own location list, the point tests also ask
    // the province's port); the first answer wins.
    int DrawStatusBars(UnitFilter filter, std::vector<CKVUnitStatusBar*>& bars) override;
    CKVUnit* UnitAtPoint(std::int32_t x, std::int32_t y) override;
    CKVUnit* CarriedUnitAtPoint(std::int32_t x, std::int32_t y) override;
    void AddAndSelect(CKVUnit* unit);
    void DeselectAll();
    bool HasConquistador() const;
    bool HasExplorer() const;
    bool AnyInCombatOrSiege() const;
    // A unit's active combat is a siege in its assault mode: such units
    // take no move order.
    bool AnyAssaulting() const;
    // Together, no unit fighting or moving.
    bool IsIdleTogether() const;
};

// For every country owning armies of the first list, its idle fleets of the
// second have room for them.
bool CanEmbarkArmies(const CKVUnitList& armies, const CKVUnitList& fleets);
// Regiments of the country's armies standing in the province's land
// neighbours whose next step is the province.
std::int32_t CountRegimentsHeadingInto(const CKVCountry* country, std::int32_t province);
// Whether two units fight when they meet (the war status is asked of
// AreCountriesAtWar).
bool AreHostile(const CKVUnit* a, const CKVUnit* b);
// The one place units ask whether two countries are at war.
bool AreCountriesAtWar(const CKVCountry* a, const CKVCountry* b);

// An army: artillery in pieces, cavalry and infantry in men.
class CKVLandUnit : public CKVUnit {
public:
    CKVLandUnit() : CKVUnit(false) {}
    explicit CKVLandUnit(CKVCountry* country) : CKVUnit(false) { SetOwner(country); }
    // Leaves the fleet it is aboard.
    ~CKVLandUnit() override;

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
    float GetSpeed() const override;
    // 1000 men or 10 pieces a regiment, a started one counting whole.
    std::int32_t GetRegimentCount() const;
    // Infantry first, then cavalry, then artillery.
    float TakeLosses(float x, std::int32_t category) override;
    float TakeLossesEvenly(float x, std::int32_t category) override;
    float GetGodModeFloor() const override { return 1972.0f; }
    float GetMoraleTarget() const override;
    // 50,000 men-equivalents fill the bar.
    std::int32_t GetStatusBarFill() const override;

    // ---- land_unit.cpp ----
    float GetFire() const override;
    float GetShock() const override;
    float GetFireWithoutCavalry() const;
    float GetShockWithoutCavalry() const;
    // morale × natives factor × Σ whole count × (a × shock + b × fire),
    // with a weighing the cavalry shock only; no terrain terms.
    float GetCombatValue(float a, float b) const;
    float GetStrength() const override { return GetCombatValue(1.0f, 1.0f); }
    // The owner's price of each started thousand men or ten pieces, whole
    // thousands and tens only.
    std::int32_t GetPurchasePrice() const override;
    float GetMonthlyMaintenance() const override;
    // Out of supply, an army that may loot does so before its losses.
    float GetMonthlyAttrition() override;
    // In supply: not trespassing, in an owned province of its own country,
    // its overlord's or an ally's (any alliance link), that supplies it.
    bool IsSupplied() const;
    // On land, in an unlooted city that is no colony, owned by the army's
    // country or an enemy; not retreating, trespassing or in a battle.
    bool CanLoot() const;
    // Authority only: the owner gains the looting money, the province is
    // looted, and a foreign manufactory there may be destroyed.
    void Loot();
    // Authority only: the neighbour with the best score above 0.1 (safe,
    // own or allied land first; a sea zone it may embark into 50), 0 for
    // none and for rebels and natives.
    std::int32_t ChooseRetreatProvince() override;
    // An army aboard a fleet suffers the fleet's rate, capped at 1 percent
    // while it moves (none with a conquistador).
    float GetAttritionRate() const override;
    // The regiments standing in the province, the commander, its supply
    // and attrition decide (LandAttritionRate).
    float GetAttritionRateIn(std::int32_t province) const override;
    // The lines that explain the rate ("LU_ATTRITION_I0" to "_I5").
    std::string GetAttritionText() const override;
    bool CanRetreatTo(std::int32_t province) const override;
    bool CanEmbarkInto(std::int32_t seaProvince) const;
    CKVUnitList* GetLocationUnits() const override;

    // The fleet the army is aboard, null on land.
    CKVNavalUnit* carrier = nullptr;
};

// A fleet: warships, galleys and transports.
class CKVNavalUnit : public CKVUnit {
public:
    CKVNavalUnit() : CKVUnit(true) {}
    explicit CKVNavalUnit(CKVCountry* country) : CKVUnit(true) { SetOwner(country); }
    // Deletes the armies aboard.
    ~CKVNavalUnit() override;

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
    float GetSpeed() const override;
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
    float GetMonthsAtSea() const;
    std::int32_t GetStatusBarFill() const override;

    // ---- naval_unit.cpp ----
    int HandleEvent(CKVEvent* event) override;
    // No land province without a port; leaving a port starts the months at
    // sea, entering one rounds the ships up and, at the route's end, lands
    // the armies aboard.
    void SetLocation(std::int32_t province) override;
    // In a port the armies aboard go ashore first.
    void StopMovement() override;
    float GetFire() const override;
    float GetShock() const override;
    float GetStrength() const override;
    // The owner's price of every ship.
    std::int32_t GetPurchasePrice() const override;
    float GetMonthlyMaintenance() const override;
    // 0 in a port or beside the country's own provinces; else the months
    // at sea, the commander and a blockade decide (NavalAttritionRate).
    float GetAttritionRateIn(std::int32_t province) const override;
    // The lines that explain the rate ("NU_ATTRITION_I0" to "_I8").
    std::string GetAttritionText() const override;
    bool CanRetreatTo(std::int32_t province) const override;
    // Authority only: back where it came from (by a roll against the
    // commander), else the candidate nearest to the best own port, else a
    // candidate at random; 0 without candidates.
    std::int32_t ChooseRetreatProvince() override;
    // The last attached explorer's chance: 10 × movement + 0..100, less 20
    // in a storm and 20 in arctic waters, at most 99.
    bool RollExplorerAdmiral() override;
    CKVUnitList* GetLocationUnits() const override;
    // Takes the army aboard: it leaves its province (location 0).
    void EmbarkArmy(CKVLandUnit* army);
    // A land neighbour where the armies aboard may go ashore.
    bool CanLandArmiesIn(std::int32_t province) const;
    bool CanUnload() const;
    // Each army aboard takes the room of its own regiments.
    std::int32_t GetCarriedRegiments() const;
    bool HasCargo() const { return !cargo.IsEmpty(); }
    // In a sea zone with coast beside a blockaded province held by an enemy.
    bool IsBlockading() const;
    bool GetRemainOnBoard() const { return remainOnBoard != 0; }

    // The armies aboard.
    CKVUnitList cargo;
    GameDate putToSeaDate;
    std::uint8_t remainOnBoard = 1;
};

// The combat value of such troops at the country's current land level:
// Σ count × (shock + b × fire), the cavalry's shock weighed by a. Units and
// the country's own strength measures share it.
float ArmyCombatValue(const CKVCountry& country, float infantry, float cavalry, float artillery, float a, float b);
// The same at the naval level: Σ ships × (shock + fire), galleys and
// warships (transports do not fight).
float FleetCombatValue(const CKVCountry& country, float warships, float galleys);

// The owner's upkeep, half as much again while it is at war with anyone.
float WartimeUpkeep(const CKVCountry& owner, float upkeep);

// Puts an army ashore from its fleet, aboard a fleet, or (without a fleet)
// into a land province.
void MoveArmyWithFleet(CKVNavalUnit* fleet, CKVLandUnit* army, std::int32_t province);
// Appends the localised text of the key, its "%s" filled with the
// arguments, to an explanation kept within 1023 characters.
void AppendUnitText(std::string& text, const char* key, std::initializer_list<std::string> arguments);
// The province's unit list, null outside the map.
CKVUnitList* GetProvinceUnits(std::int32_t province);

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
