// Combats: one fight in one province between two sides. A land battle, a
// naval battle, or a siege of the province's fortress in one of its three
// modes (cover, siege, assault). The authority runs one combat day per
// phase event, decides everything that involves dice and sends the results
// as events; every machine applies them the same way.
//
// Sides: sides[0] is the attacking side (side flag 1), sides[1] the
// defending side (side flag 0). A unit's battle or siege side byte holds
// the side flag.
#pragma once

#include <cstdint>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "military/unit.h"

class CKVCombat;
class CKVCountry;
class CKVEvent;
class CKVLeader;
class CKVSiegeCombat;
class CProvince;
class CLSList;
struct CPattern;
class ParseContext;

// 1 land, 2 naval, 3 cover, 4 siege, 5 assault.
enum CombatKind : std::int32_t {
    kCombatLand = 1,
    kCombatNaval = 2,
    kCombatCover = 3,
    kCombatSiege = 4,
    kCombatAssault = 5,
};

// 1 fire, 0 shock.
enum CombatPhase : std::int32_t {
    kShockPhase = 0,
    kFirePhase = 1,
};

// The combat-unit events: a unit joins a side (28), a side destroys it
// (29), it leaves the combat (30).
inline constexpr std::uint16_t kCombatEventJoinUnit = 28;
inline constexpr std::uint16_t kCombatEventDestroyUnit = 29;
inline constexpr std::uint16_t kCombatEventLeaveUnit = 30;

// The keyword of a kind ("land" .. "assault"); null outside 1..5.
const char* CombatKindKeyword(std::int32_t kind);
// The kind of a keyword; 0 for none.
std::int32_t CombatKindOfKeyword(const char* keyword);

// ---- Sides --------------------------------------------------------------------

class CKVCombatant {
public:
    CKVCombatant(CKVCombat* combat, bool attacker);
    virtual ~CKVCombatant();
    CKVCombatant(const CKVCombatant&) = delete;
    CKVCombatant& operator=(const CKVCombatant&) = delete;

    // ---- Kind operations (in slot order) ------------------------------------
    // Columns, modifiers and the kind's terms against the opponent (at the
    // start of the fight).
    virtual void SetUpColumns(CKVCombatant& opponent) = 0;
    // The terms that change with the sides' units (each phase change and
    // each new unit).
    virtual void RefreshShockTerms(CKVCombatant& opponent) = 0;
    virtual bool IsFortress() const { return false; }
    // The side's units; its armies only, its fleets only (null for a side
    // of the other arm).
    virtual CKVUnitList* GetUnits() { return &units; }
    virtual CKVUnitList* GetLandUnits() { return nullptr; }
    virtual CKVUnitList* GetNavalUnits() { return nullptr; }
    virtual float GetFireStrength() const = 0;
    virtual float GetShockStrength() const = 0;
    // How the side's size is shown; no rule uses it.
    virtual std::int32_t GetDisplayScale() const { return 500; }
    // The commander (null: none) and its country; both sides' leader
    // advantages when both have commanders.
    virtual void SetLeader(CKVLeader* leader);
    // This phase's die, 0 to 9, from the game's generator (authority).
    virtual std::int32_t RollDie();
    virtual std::int32_t GetShockModifier() const = 0;
    virtual std::int32_t GetFireModifier() const = 0;
    virtual float GetSiegeTerm() const { return 0.0f; }
    virtual float GetSiegeProgress() const { return siegeProgress; }
    virtual std::int32_t GetFortressLevel() const { return 0; }
    // Takes the unit off the side (event 30); false when it was not there.
    virtual bool DropUnit(CKVUnit* unit);
    // The unit's owner removes it from play (event 29).
    virtual void RemoveUnitFromPlay(CKVUnit* unit);
    // A leader was killed: on the authority the first unit of the leader's
    // country asks the leader server for a replacement.
    virtual void OnLeaderKilled(CKVLeader* leader);
    // A leader left its unit or died: the commander is picked again when it
    // was that leader.
    virtual void OnLeaderGone(CKVLeader* leader);
    // Overrun (authority): every unit destroyed.
    virtual void DestroyAllUnits();
    virtual void PickCommanderFromGarrison() {}
    // The fight ended: the units leave it (winners resume their moves).
    virtual void ReleaseUnits();
    // The winner's countries from its remaining units (authority).
    virtual void RebuildCountryList();
    // Authority: the retreat event (36) executed and sent.
    virtual void RequestRetreat(std::int32_t target);
    // Every machine: retreating, pursuit, the units' retreat flags.
    virtual void StartRetreat(std::int32_t target);
    // The opposing side starts its retreat.
    virtual void OnOpponentRetreat() {}
    // Authority: each unit goes to the target or its own choice, or is
    // destroyed; then the side is lost.
    virtual void MoveRetreatingUnits();
    // A day's result (every machine): losses spread over the units, morale.
    virtual void ApplyLosses(float losses, float moraleDamage);
    virtual std::int32_t GetFireColumn() const { return fireColumn; }
    virtual std::int32_t GetShockColumn() const { return shockColumn; }
    virtual bool HasCavalryEdge() const { return false; }
    virtual bool HasHomeWaters() const { return false; }

    // ---- Common operations ---------------------------------------------------
    // Event 28: the side takes the unit when the flag is its own.
    void TakeUnit(CKVUnit* unit, std::int32_t flag);
    // Authority: the unit leaves every combat of the province (event 30
    // each), then, but for a siege's garrison, event 29 for this side.
    void DestroyUnitEverywhere(CKVUnit* unit);
    // The unit is deleted: it leaves the list without an event, and a
    // commander it carried is picked again; an emptied side is lost.
    void ForgetUnit(CKVUnit* unit);
    // The side's morale becomes the size-weighted mean with the new unit.
    void UpdateMoraleWithUnit(const CKVUnit* unit);
    void UpdateLeaderAdvantage();
    bool HasUnitOf(const CKVCountry* country) const;
    // This side won: it is neither lost nor in retreat, and the opposing
    // side is lost.
    bool HasOpponentEnded() const;
    CKVLeader* GetCommander() const { return commander; }
    // The opponent's morale factor as this side's commander's country
    // gives it (1 without a commander).
    float GetMoraleFactor() const;
    // The other side of the combat (null without a combat).
    CKVCombatant* GetOpponent() const;
    // The side's units' sizes added (above 0: present).
    std::int32_t GetTotalStrength() const;
    bool IsAttacker() const { return isAttacker != 0; }
    bool IsLost() const { return lost != 0; }
    bool IsRetreating() const { return retreating != 0; }
    // The main country of the units (largest total size), null for none.
    CKVCountry* GetMainCountry() const;

    std::int32_t die = 0;
    std::int32_t fireColumn = -1;
    std::int32_t shockColumn = -1;
    std::int32_t fireAdvantage = 0;
    std::int32_t shockAdvantage = 0;
    float dailyLosses = 0.0f;
    float dailyMoraleDamage = 0.0f;
    float morale = 0.0f;
    std::int32_t startSize = 0;
    float siegeProgress = 0.0f;
    CList<std::int32_t> countries;
    std::int32_t retreatTarget = 0;
    std::uint8_t retreating = 0;
    std::uint8_t lost = 0;
    CKVCombat* combat = nullptr;
    CKVLeader* commander = nullptr;
    CKVCountry* country = nullptr;
    std::uint8_t isAttacker = 0;
    CKVUnitList units;
};

// A side of a land battle (and the base of the siege sides).
class CKVLandCombatant : public CKVCombatant {
public:
    CKVLandCombatant(CKVCombat* combat, bool attacker) : CKVCombatant(combat, attacker) {}

    void SetUpColumns(CKVCombatant& opponent) override;
    void RefreshShockTerms(CKVCombatant& opponent) override;
    CKVUnitList* GetLandUnits() override { return &units; }
    float GetFireStrength() const override;
    float GetShockStrength() const override;
    std::int32_t GetShockModifier() const override;
    std::int32_t GetFireModifier() const override;
    bool HasCavalryEdge() const override { return cavalryEdge > 0; }

    // The land era of the side's main country (rebels: the owner of the
    // province its first unit stands in, when it has one); 0 for none.
    std::int32_t GetLandEra() const;
    // The terrain, cavalry and crossing modifier (attacker only); the
    // crossing part alone.
    std::int32_t ComputeCrossingPenalty() const;

    // Terrain and crossing modifier; cavalry edge 0 or 1.
    std::int32_t modifier = 0;
    std::int32_t cavalryEdge = 0;
};

// A side of a naval battle.
class CKVNavalCombatant : public CKVCombatant {
public:
    CKVNavalCombatant(CKVCombat* combat, bool attacker) : CKVCombatant(combat, attacker) {}

    void SetUpColumns(CKVCombatant& opponent) override;
    void RefreshShockTerms(CKVCombatant& opponent) override;
    CKVUnitList* GetNavalUnits() override { return &units; }
    float GetFireStrength() const override;
    float GetShockStrength() const override;
    std::int32_t GetShockModifier() const override;
    std::int32_t GetFireModifier() const override;
    bool HasHomeWaters() const override { return homeWaters > 0; }

    std::int32_t GetNavalEra() const;
    // 1 when a neighbour of the sea zone is owned by the side's country.
    std::int32_t ComputeHomeWaters() const;

    std::int32_t homeWaters = 0;
};

// ---- The combat ------------------------------------------------------------------

// The two sides: [0] the attacker, [1] the defender. Iterates both.
class CKVCombatSides {
public:
    CKVCombatant& operator[](std::size_t index) const { return *sides_[index != 0 ? 1 : 0]; }
    class Iterator {
    public:
        Iterator(CKVCombatant* const* at) : at_(at) {}
        CKVCombatant& operator*() const { return **at_; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        CKVCombatant* const* at_;
    };
    Iterator begin() const { return Iterator(sides_); }
    Iterator end() const { return Iterator(sides_ + 2); }

private:
    friend class CKVCombat;
    CKVCombatant* sides_[2] = {nullptr, nullptr};
};

class CKVCombat : public CKVObj, public CKVDynamicObject {
public:
    // A combat of the kind with the kind's own sides (land sides for 1 and
    // 3 to 5, naval sides for 2), in no province yet.
    explicit CKVCombat(std::int32_t kind);
    // The units still on the sides leave it; the sides are deleted.
    ~CKVCombat() override;

    // ---- Virtual operations (in slot order) ----------------------------------
    // Combat events 28 to 33, 36, 38 and 180; never taken (0).
    int HandleEvent(CKVEvent* event) override;
    virtual const char* GetKindName() const { return "Combat"; }
    // A fire phase may follow a shock phase.
    virtual bool CanFire() const;
    virtual void CheckDecisive(CKVCombatant& winner, CKVCombatant& loser);
    // The sides are still enemies.
    virtual bool IsValid() const;
    virtual CKVSiegeCombat* AsSiegeCombat() { return nullptr; }
    // Extra losses of a side that retreats from the other; 0 here.
    virtual std::int32_t GetPursuitValue(const CKVCombatant& side, const CKVCombatant& other) const;
    // Event 28: the side whose flag it is takes the unit.
    virtual void AddUnit(CKVUnit* unit, std::int32_t flag);
    // Event 30: both sides drop the unit; false when neither had it. On the
    // authority, outside a handler, a combat now over ends.
    virtual bool RemoveUnit(CKVUnit* unit, std::int32_t flag);
    // Event 29: the named side's owner removes the unit from play.
    virtual void DestroyUnit(CKVUnit* unit, std::int32_t flag);
    // Event 38 for the side, with the current phase, executed and sent.
    virtual void SendResult(float losses, float morale, std::int32_t flag);
    // Event 38 on every machine.
    virtual void ApplyResult(std::int32_t phase, float losses, float morale, std::int32_t flag);
    // Event 36 on every machine.
    virtual void Retreat(std::int32_t target, std::int32_t flag);
    virtual void OnLeaderChanged(CKVLeader* leader);
    // Event 33: ended, units released.
    virtual void OnEnded();
    // A unit hostile to every unit of exactly one side joins the other
    // (event 28); false when it does not join.
    virtual bool TryJoin(CKVUnit* unit);
    virtual void PostJoinAttacker(CKVUnit* unit);
    virtual void PostJoinDefender(CKVUnit* unit);
    // Event 32: commanders, columns, the first phase; the first day or the
    // end on the authority; the local player's message.
    virtual void OnStarted();
    // Authority: the winner, event 33 executed and sent, the result, and
    // the second event 33 to the combat server. Nothing once ended.
    virtual void End();
    // The local phase event for tomorrow.
    virtual void ScheduleNextDay();
    // Authority: control of the province, the won and lost events, the
    // computer players' notifications.
    virtual void ReportResult();
    virtual void OnUnusedHook(std::int32_t /*a*/, std::int32_t /*b*/) {}
    virtual void Begin();
    // The phase, day 0, both dice and both daily results.
    virtual void StartPhase(std::int32_t phase);
    virtual void SetUpColumns();
    virtual void RefreshShockColumns();
    // One combat day (authority).
    virtual void RunDay();
    // Both sides' daily results executed and sent.
    virtual void SendDayResults();
    virtual void OnPhaseChange() {}
    // A side is lost, or both sides are one country.
    virtual bool IsOver() const;

    // ---- Common operations ---------------------------------------------------
    // Event 180.
    void OnLeaderKilled(CKVLeader* leader);
    // The wars between the sides' countries take today as their last
    // fighting (on every machine, as a day's result arrives).
    void StampWarBattleDates();
    // Each side's morale becomes its units' size-weighted mean morale.
    void RefreshSideMorale();
    // A leader is gone (left its unit or died).
    void OnLeaderGone(CKVLeader* leader) { OnLeaderChanged(leader); }

    CKVCombatant& GetAttacker() const { return sides[0]; }
    CKVCombatant& GetDefender() const { return sides[1]; }
    // Side flag 1 the attacker, 0 the defender.
    CKVCombatant& GetSide(std::int32_t flag) const { return sides[flag != 0 ? 0 : 1]; }
    bool IsEnded() const { return ended != 0; }
    bool IsSiege() const { return kind >= kCombatCover; }
    // A unit owned by the country is on either side.
    bool HasUnitsOf(const CKVCountry* country) const;
    // The combat is fought in the province (its pointer and id set).
    void PlaceIn(CProvince* where);
    // The name "<kind name> <id> in Prov<province>".
    void RefreshName();
    // Sends the event (executed and sent); a combat outside the registry
    // takes it at once.
    void ExecuteOwnEvent(CKVEvent* event);

    CKVCombatSides sides;
    std::uint8_t ended = 0;
    std::uint8_t phase = kFirePhase;
    std::int32_t dayInPhase = 0;
    std::uint8_t decisive = 0;
    std::int32_t largestUnit = 0;
    std::uint8_t inHandler = 0;
    // Set while a combat read from a file is started again: it is no news
    // to anyone, so no start message is posted.
    std::uint8_t restoring = 0;
    std::int32_t kind;
    CProvince* province = nullptr;
    std::int32_t provinceId = 0;
    GameDate startDate;

protected:
    // A kind with its own sides (owned from here on).
    CKVCombat(std::int32_t kind, CKVCombatant* attacker, CKVCombatant* defender);
    // The local player's side messages at the start.
    void PostStartMessages();
};

// A land battle, with the battle noise of its two phases.
class CKVLandCombat : public CKVCombat {
public:
    CKVLandCombat();
    ~CKVLandCombat() override;

    const char* GetKindName() const override { return "Landcombat"; }
    bool CanFire() const override;
    std::int32_t GetPursuitValue(const CKVCombatant& side, const CKVCombatant& other) const override;
    void ApplyResult(std::int32_t phase, float losses, float morale, std::int32_t flag) override;
    void StartPhase(std::int32_t phase) override;

    CPattern* fireSound = nullptr;
    CPattern* shockSound = nullptr;

protected:
    CKVLandCombat(std::int32_t kind, CKVCombatant* attacker, CKVCombatant* defender);
};

// A naval battle: fire and shock phases alternate.
class CKVNavalCombat : public CKVCombat {
public:
    CKVNavalCombat();
    ~CKVNavalCombat() override;

    const char* GetKindName() const override { return "Navalcombat"; }
    bool CanFire() const override { return true; }
    void StartPhase(std::int32_t phase) override;
    virtual void OnUnusedNavalHook() {}

    CPattern* fireSound = nullptr;
    CPattern* shockSound = nullptr;
};

// Sieges (cover, siege and assault modes): military/siege_combat.h.

// A province's combats; deleting the list deletes every combat still in it.
class CKVCombatList : public CList<CKVCombat*> {
public:
    ~CKVCombatList() override { DeleteAll(); }
};

// Makes the combat of the kind (1 land, 2 naval, 3 to 5 a siege) in the
// province under the identity, started on the date, and adds it to the
// province's list. Null for another kind, a province outside 1..2019, or
// an identity that is null or already names an object (peers' input).
// A siege has its garrison ordered on the authority unless the caller
// raises it itself (a siege read from a save).
CKVCombat* CreateCombat(const CKVID& id, const GameDate& start, std::int32_t kind, std::int32_t province,
                        bool raiseGarrison = true);

// The combat's save block: id, type, province, date, morale, attackers,
// defenders (land and naval), and a siege's fortress and progress.
CLSList* WriteCombat(const CKVCombat& combat);
// Reads a "combat" block from its opening brace to its closing one and
// makes the combat; null (nothing made, the reason logged) for an unknown
// key, a malformed value, a province outside 1..2019 or a kind outside
// 1..5. A combat read with an empty side is deleted again (null).
CKVCombat* ReadCombat(ParseContext* context);
// The same with the block's answer apart from the combat: 0 when the block
// was read whole (combat null when it was refused or dropped, the reason
// logged; reading may go on), -2 when it is malformed.
int ReadCombatBlock(ParseContext* context, CKVCombat*& combat);
// A fight goes on in the province: its combat list holds one, or a unit
// standing there takes part in a battle or a siege.
bool ProvinceHasCombat(std::int32_t province);
// The province's city is besieged (a siege whose besieging side still has
// a unit), or a besieger stands in the province.
bool IsCityBesieged(std::int32_t province);
