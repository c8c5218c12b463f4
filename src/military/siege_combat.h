// Sieges. An army that stops at an enemy fortress besieges it: a land
// combat whose defending side is a garrison raised for the siege from the
// fortress level and whose attacking side is the besiegers. It runs in one
// of three modes, kept in the combat's kind: cover (3: the besiegers only
// hold the fortress in check), siege (4: a siege roll every few weeks wears
// the fortress down) and assault (5: ordinary combat days on the assault
// tables). It ends when the garrison gives up or is destroyed (the
// besiegers take the province) or when the besiegers leave, retreat or are
// too weak. What the siege keeps between days lives in the besieged city
// (CKVCitySiegeState).
#pragma once

#include <cstdint>

#include "military/combat.h"

class CKVCity;
struct CKVCitySiegeState;

// The first siege day comes this many days after the siege mode begins.
inline constexpr std::int32_t kFirstSiegeDayAfter = 30;
// The longest wait for a siege day that a save may name.
inline constexpr std::int32_t kMaxSiegeDayWait = 366;

// The besiegers: always the attacking side.
class CKVSiegeCombatant : public CKVLandCombatant {
public:
    explicit CKVSiegeCombatant(CKVCombat* combat) : CKVLandCombatant(combat, true) {}

    // The assault tables on the land eras; no terrain, crossing or cavalry
    // term.
    void SetUpColumns(CKVCombatant& opponent) override;
    void RefreshShockTerms(CKVCombatant& /*opponent*/) override {}
    float GetFireStrength() const override;
    float GetShockStrength() const override;
    std::int32_t GetDisplayScale() const override { return 100; }
    // Clearing the commander once the garrison is beaten only clears it;
    // otherwise the land rule, and a change of the commanding country
    // spreads the province's supply again for the old and the new country.
    void SetLeader(CKVLeader* leader) override;
    // The leader advantage less the fortress level, unless the walls are
    // breached.
    std::int32_t GetShockModifier() const override;
    std::int32_t GetFireModifier() const override;
    // The besiegers' siege skill plus the class of their guns.
    float GetSiegeTerm() const override;
    // In an assault the besiegers fall back to siege or cover mode while
    // they are strong enough; otherwise they retreat, and whoever stays on
    // the side is destroyed.
    void RequestRetreat(std::int32_t target) override;
};

// The garrison: always the defending side; one unit raised for the siege.
class CKVFortressCombatant : public CKVLandCombatant {
public:
    explicit CKVFortressCombatant(CKVCombat* combat) : CKVLandCombatant(combat, false) {}

    void SetUpColumns(CKVCombatant& opponent) override;
    void RefreshShockTerms(CKVCombatant& /*opponent*/) override {}
    bool IsFortress() const override { return true; }
    // The terrain, fortress level and garrison leader's skill, less the
    // starvation and the besiegers' progress.
    float GetSiegeTerm() const override;
    // The city's fortress level, truncated; 0 without a city.
    std::int32_t GetFortressLevel() const override;
    // Only the garrison unit: it is removed and the side is beaten.
    bool DropUnit(CKVUnit* unit) override;
    void RemoveUnitFromPlay(CKVUnit* /*unit*/) override {}
    void OnLeaderKilled(CKVLeader* /*leader*/) override {}
    void PickCommanderFromGarrison() override;
    // The city is no longer besieged; the garrison is removed.
    void ReleaseUnits() override;
    // The garrison gives up: the fortress falls.
    void MoveRetreatingUnits() override;

    // Event 40 on every machine: the garrison unit of the controller.
    void CreateGarrison(const CKVID& unit, const CKVID& leader, std::int32_t infantry, std::int32_t cavalry,
                        std::int32_t artillery);
    // The garrison unit and its leader are gone; the side is empty.
    void RemoveGarrison();
    // Authority: events 41 and 42 to the province.
    void DamageFortress(float levels);
    void DamageCity(float population);

    // The besieged province and its city (null when gone).
    CProvince* GetProvince() const;
    CKVCity* GetCity() const;
};

class CKVSiegeCombat : public CKVLandCombat {
public:
    // Every siege starts in cover mode, whatever mode it is made for.
    explicit CKVSiegeCombat(std::int32_t mode = kCombatCover);
    ~CKVSiegeCombat() override;

    // Events 35 (mode), 39 (siege result) and 40 (the garrison), then the
    // combat's own.
    int HandleEvent(CKVEvent* event) override;
    const char* GetKindName() const override { return "Siegecombat"; }
    CKVSiegeCombat* AsSiegeCombat() override { return this; }
    // The land value, only for the besiegers in an assault, on the
    // authority.
    std::int32_t GetPursuitValue(const CKVCombatant& side, const CKVCombatant& other) const override;
    void AddUnit(CKVUnit* unit, std::int32_t flag) override;
    bool RemoveUnit(CKVUnit* unit, std::int32_t flag) override;
    // A stopped unit hostile to the garrison and not to the besiegers joins
    // the besiegers; nobody joins the garrison.
    bool TryJoin(CKVUnit* unit) override;
    void OnStarted() override;
    void ScheduleNextDay() override;
    void StartPhase(std::int32_t phase) override;
    void RunDay() override;

    // Authority, right after the siege is made in its province: the
    // garrison is raised (event 40).
    void OrderGarrison();

    // Besiegers' siege term less the garrison's.
    std::int32_t GetSiegeBalance() const;
    // The decisive flag takes the city's capital flag.
    void CopyCapitalFlag();
    bool IsSieging() const { return kind == kCombatSiege; }
    // The besiegers' size reaches the fortress level times the cover force
    // (the siege force).
    bool HasCoverForce() const;
    bool HasSiegeForce() const;
    // Authority: event 35 with the mode, executed and sent.
    void PostChangeMode(std::int32_t mode);
    // Event 35 on every machine.
    void OnChangeMode(std::int32_t mode);
    // Authority: the siege die (event 39), then what the besiegers' size
    // allows next.
    void RollSiegeDay();
    // Event 39 on every machine.
    void OnSiegeResult(std::int32_t die);
    // The city's terms from both sides.
    void UpdateCitySiegeState();
    // The besieging side.
    CKVCombatant& GetBesieger() const { return GetAttacker(); }
    CKVFortressCombatant& GetGarrison() const;
    // The besieged city's breaches (the city's siege bar shows above 0)
    // and the besiegers' progress (0..15) the bar fills with.
    std::int32_t GetCitySiegeValue() const;
    std::int32_t GetSiegeProgress() const;
    // The city's siege state; null without a city.
    CKVCitySiegeState* GetCityState() const;
    // A saved siege's progress (0..15), starvation (0..100) and breaches
    // (0..1000) put back into the city; values outside are logged and
    // brought within.
    void RestoreCityState(std::int32_t progress, float damage, std::int32_t breaches);
    // Days from today to the next siege or assault day waiting for the
    // siege; -1 when none waits (cover mode, or a machine that runs none).
    std::int32_t DaysToNextSiegeDay() const;
    // Authority, for a siege read back in its siege or assault mode: its
    // next day `days` from today, as it stood when it was saved.
    void ResumeSiegeDays(std::int32_t days);
    // Set while a siege read back in its siege mode is started again: its
    // sides are set up without a new throw of the dice, which no siege day
    // reads (an assault throws them when it begins) and which the siege
    // threw when it first began.
    bool resumedInSiegeMode = false;

    // The siege noise at the province, for the local player's besiegers.
    CPattern* siegeSound = nullptr;

private:
    // Authority: every phase event still waiting for the siege reaches
    // nobody.
    void CancelSiegeDays();
    // Authority: the next siege or assault day, `days` from today.
    void PostSiegeDayIn(std::int32_t days);
};

// The siege of the province's city, null when none runs.
CKVSiegeCombat* FindProvinceSiege(std::int32_t province);
// A country going away takes its garrisons with it: every siege it holds a
// fortress against loses its garrison and the garrison's leader (a siege
// left without defenders falls at its next siege day).
void RemoveGarrisonsOf(const CKVCountry* country);
// The unit is the garrison a siege raised for its fortress: it belongs to
// that fight, which deletes it, and never to a country's armies.
bool IsSiegeGarrison(const CKVUnit& unit);
