// The countries the game runs itself: rebels, natives, pirates and
// mercenaries. Each replaces a few of the country's operations. What
// changes the world is decided on the authority (its draws of the game's
// generator, its requests and new units) and reaches the other machines
// as events; elsewhere the overrides only do what every machine does alike.
#pragma once

#include <cstdint>

#include "core/game_date.h"
#include "country/country.h"

class CKVCombatant;

// Rebels: their armies merge, march toward the land of a country that may
// rise, besiege and disband where nothing is left to hold.
class CKVRebels : public CKVCountry {
public:
    CKVRebels() = default;

    int OnProvChangeControl(CKVEvent* event) override;
    int OnTimerMonth(CKVEvent* event) override;
    void UpdateRebelArmies() override;
};

// Natives: they raid settlements whose control changes where they stand,
// and keep no technology.
class CKVNatives : public CKVCountry {
public:
    CKVNatives() = default;

    int OnGameStarted(CKVEvent* event) override;
    int OnProvChangeControl(CKVEvent* event) override;
    int OnTimerMonth(CKVEvent* event) override;
};

// Mercenaries: a pool of armies for hire, topped up by one a month.
class CKVMercenaries : public CKVCountry {
public:
    CKVMercenaries() = default;

    int OnGameStarted(CKVEvent* event) override;
    int OnTimerMonth(CKVEvent* event) override;

    // The first army of the pool, null when none is for hire.
    static CKVUnit* GetArmyForHire(CKVCountry& mercenaries);
    // Asks the unit server to hand the army for hire to the buyer in the
    // province; nothing when none is for hire.
    static void Hire(CKVCountry& mercenaries, std::int32_t buyer, std::int32_t province);
};

// Pirates: fleets appear at sea every few weeks and prowl toward richer
// coasts.
class CKVPirates : public CKVCountry {
public:
    CKVPirates() = default;

    int Start() override;
    int OnTimerTickLoop(CKVEvent* event) override;
    int OnTimerMonth(CKVEvent* event) override;

    void SpawnFleets();
    void MoveIdleFleets();
    // The sea zone a new fleet appears in (it becomes the last zone); 0
    // when the map has no sea zone but the last one.
    std::int32_t PickSpawnZone();
    std::int32_t GetMaxFleets() const;
    // The spawning chance in percent in a year.
    static std::int32_t GetSpawnChance(std::int32_t year);

    // The zero date: at once.
    GameDate nextSpawnDate;
    std::int32_t lastSpawnZone = 0;
};

// What the army costs the buyer (0 without an army); a negative inflation
// of the buyer is set to 0 first.
float GetMercenaryArmyPrice(const CKVUnit* army, CKVCountry& buyer);
// The target size of the mercenaries' pool in a year with that many wars.
std::int32_t GetMercenaryPoolTarget(std::int32_t year, std::int32_t wars);
// How much the pirates want a sea zone: a randomised score, 0 for a zone
// with any unit in it.
std::int32_t ScorePirateSeaZone(std::int32_t zone);
// The rebels' roll for an assault of the unit's siege; false without a
// draw when the chance is below 1 or the defenders have no size.
bool RollRebelAssault(const CKVUnit& unit);
// A natives' raid on a city of the population with the loss: what is left
// of the population, whether the fortress held (nothing changes) and
// whether the colony is destroyed (only when the province's centre of
// trade lies elsewhere).
struct NativeRaidResult {
    float population = 0.0f;
    bool held = false;
    bool destroyed = false;
};
NativeRaidResult NativeRaidOnCity(float population, float loss, bool fortified, bool centreElsewhere);
// The loss of a natives' raid on a trading post of a level: the new level
// before the post is destroyed or cut to whole levels.
float NativeRaidTradingPostLevel(float level, float loss);
