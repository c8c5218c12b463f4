// Cities and their fortresses. A city's population decides whether it is a
// colony (below the colonial city population), a colonial city or a full
// city (from the city population), and through tables drawn from the
// defines it gets a size class, a population rank and the city value the
// province economy multiplies with. The fortress is embedded: level 0 to 6.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/exact_cast.h"
#include "core/game_date.h"
#include "core/kvid.h"
#include "core/script_value.h"
#include "world/city_siege_state.h"
#include "world/settlement.h"

class CKVCombat;
class CKVEvent;
class CKVStatusBar;
class CUnitSprite;
class CKVPort;
class CKVUnit;
class ParseContext;

// Builds the population tables from the defines (colonial city population
// C, city population P, highest population M): nine rank thresholds
// C × k / 10, four colonial thresholds C, C + (P − C) / 4,
// C + 3 (P − C) / 4, P, and seven size thresholds P, 2P, 4P, 8P, 16P, 40P, M.
void InitCityPopulationThresholds();
float GetCityRankThreshold(std::int32_t i);      // 0..8
float GetCityColonialThreshold(std::int32_t i);  // 0..3
float GetCitySizeThreshold(std::int32_t i);      // 0..6

// A level (fortress, trading post, merchant entry) capped at 6 only.
class CKVLevelBase {
public:
    virtual ~CKVLevelBase() = default;
    virtual void SetLevel(float level) { level_ = level > 6.0f ? 6.0f : level; }
    float GetLevel() const { return level_; }

protected:
    // A level kept within 0..6; one that is not a number gives 0.
    static float WithinBounds(float level) {
        if (!(level >= 0.0f)) return 0.0f;
        return level > 6.0f ? 6.0f : level;
    }
    float level_ = 0.0f;
};

class CKVFortress : public CKVLevelBase, public CLScripter {
public:
    // The "fortress" block: "level" (three decimals), then "date" and
    // "increase" while an increase is under way.
    CLSList* WriteScript() override;
    // Reads the block after its "{": 0 after the "}", -2 at an unexpected
    // key, -1 at the end of the file inside the block. A level reads as an
    // integer (2.500 gives 2).
    int Read(ParseContext* context);

    // Kept within 0..6.
    void SetLevel(float level) override;
    bool IsIncreasing() const { return increase != 0; }

    std::uint8_t increase = 0;  // the fortress is being increased
    GameDate date;              // when the increase completes
};

// The text of "EYRFORT0" .. "EYRFORT5" for the integer part 0..5, of
// "EYRFORT6" for any other level.
const char* GetFortressLevelText(float level);
// The key of that text.
const char* GetFortressLevelKey(float level);

class CKVCity : public CKVSettlement {
public:
    // Manufactory kinds (0 none) and improvements (5 none).
    enum Manufactory : std::int32_t { kNoManufactory, kLuxury, kWeapons, kNavalEquipment, kRefinery, kGoods };
    enum Improvement : std::int32_t { kShipyard, kBarrack, kBailiff, kCityRights, kCourthouse, kNoImprovement };
    static constexpr std::int32_t kImprovementCount = 5;

    CKVCity();
    // A city placed in a province leaves it.
    ~CKVCity() override;
    // Puts the city into a province (1..kLastProvinceId): its location, the
    // province's culture when it has none, and the province's city.
    void PlaceInProvince(std::int32_t province);

    // The "city" block: "name", "culture" (when it differs from the
    // province's), "population", "location", the built improvements,
    // "fortress", "capital", "manufactory", "construction", the running
    // improvement with its "dateCompleted", and "date".
    CLSList* WriteScript();
    // Reads the block after its "{": 0 after the "}", -2 at an unexpected
    // key, at a location outside 1..kLastProvinceId, at a block without a
    // location or at the end of the file inside the block. The older "level"
    // key gives the population of its rank or size class. Once the block is
    // read, the authority schedules what its dates complete (a fortress
    // increase, the running improvement, the manufactory) for the owning
    // country: the one given, else the province's owner.
    int Read(ParseContext* context, std::int32_t owner = 0);

    // The city events its province hands on (221 to 224): a change of
    // culture with the owner, a new name, population or fortress level.
    // Amounts that are no finite number come from a broken peer: logged
    // and dropped. The answer is always 0.
    int HandleEvent(CKVEvent* event) override;

    // Stores the population and classifies it, then cuts it to the highest
    // population. A population that is not a number is refused.
    void SetPopulation(float population);
    float GetPopulation() const { return population_; }
    void ClassifyPopulation();
    bool IsFullCity() const override;
    bool IsColony() const override;
    bool IsColonialCity() const;
    float GetCityValue() const override { return cityValue_; }
    std::int32_t GetSizeClass() const { return sizeClass_; }
    std::int32_t GetPopulationRank() const { return populationRank_; }
    std::int32_t GetColonySizeClass() const { return colonyClass_; }
    std::int32_t GetPictureLevel() const;

    // The look of the city's map picture: the city family at level 3 with
    // its fortress state as the action (3 none, 4 levels 1 to 3, 5 levels
    // 4 to 6) and its size as the frame (1; a full city 2 below size class
    // 3, else 3); a colony at level 4, frame 1 below rank 6, else 2; in a
    // province without owner the natives' village, level 4, frame 1. The
    // picture set (the sprite's country) is the one the city's culture
    // borrows; a city without owner keeps the set it shows (current), and
    // without one takes its province's natives'.
    struct PictureLook {
        std::int32_t type = 3;
        std::int32_t action = 3;
        std::int32_t level = 3;
        std::int32_t frame = 1;
        std::int32_t country = 0;
    };
    PictureLook GetPictureLook(std::int32_t current = 0) const;
    // Applies the look to the map picture once the unit pictures are
    // loaded.
    void UpdateSprite();
    // The manufactory picture's action: luxury 19, weapons 20, naval
    // equipment 22, refinery 21, goods 18; 0 for none.
    std::int32_t GetManufactoryAction() const;

    std::int32_t GetCulture() const { return culture_; }
    // Stores the culture and refreshes the picture.
    void SetCulture(std::int32_t culture) {
        culture_ = culture;
        UpdateSprite();
    }
    // After a game is read: the capital of a scenario takes its owner's
    // primary culture; any other city, and every city of a save, without a
    // culture of its own read takes the province's. A save's capital keeps
    // the culture it was saved with, as the game that wrote it had it (a
    // city taken in a war that became the capital keeps its own).
    void InitCulture(bool savedGame);
    // A city that grows into a higher size class under an owner takes the
    // owner's primary culture.
    void AssimilateOnGrowth(float population);

    bool IsCapital() const { return capital != 0; }

    // The harbour, made when the city is placed in a province with a
    // sea_adjacency; null inland.
    CKVPort* GetPort() const { return port_.get(); }

    // The siege running in the province, found by its identity among the
    // dynamic objects (null once it is gone).
    void SetSiegeCombat(const CKVID& combat) { siegeCombat_ = combat; }
    void ClearSiegeCombat() { siegeCombat_ = kNullID; }
    CKVCombat* GetSiegeCombat() const;
    // A siege is set and its besieging side (the first) still has a lead
    // unit; the country of that unit.
    bool IsBesieged() const;
    CKVCountry* GetBesieger() const;
    // What the siege keeps in the city; back to no siege (with the
    // province terrain's siege value) each month without one and when a
    // siege ends.
    CKVCitySiegeState siegeState;
    void ResetSiegeState();
    // Marks the city its owner's capital; the owner (when the province has
    // one) takes the province as its capital.
    void SetCapital();
    void UnsetCapital() { capital = 0; }

    CKVFortress& GetFortress() { return fortress_; }
    const CKVFortress& GetFortress() const { return fortress_; }
    void SetFortressLevel(float level) { fortress_.SetLevel(level); }
    std::int32_t GetFortressLevel() const;

    bool HasBuilding(std::int32_t code) const {
        return code >= 0 && code < kImprovementCount && improvements[code] != 0;
    }
    void ClearManufactory() { manufactory = construction = kNoManufactory; }
    // Starts a manufactory of the kind (1 to 5; others are refused).
    void SetConstructionKind(std::int32_t kind) {
        if (kind >= kLuxury && kind <= kGoods) construction = kind;
    }
    // The manufactory under construction stands built; its picture follows
    // and the owner (when the province has one) recounts its counters.
    void CompleteManufactory();
    bool CanStartManufactory() const { return manufactory == kNoManufactory && construction == kNoManufactory; }
    // The running improvement, or none when it is built already or today is
    // not before its completion date.
    std::int32_t GetImprovementUnderConstruction(const GameDate& today) const;

    // ---- The city on the map (city_draw.cpp) ----
    // What the siege shows: the bar while the walls are breached, at
    // (12 − v) × 100 ÷ 12 percent for the besiegers' progress v (0..12) in
    // colour step 4 from v 8, 3 from 5, 2 from 2, 1 at 1, 0 at 0; the
    // marker's frame 2 while the besiegers have strength (else 0), plus 1
    // in a full siege.
    struct SiegeDisplay {
        bool besieged = false;
        bool bar = false;
        std::int32_t percent = 100;
        std::int32_t colourStep = 0;
        std::int32_t markerFrame = 0;
    };
    SiegeDisplay GetSiegeDisplay() const;
    // On every draw pass of the province: the picture follows the city and
    // the siege marker and bar follow the siege.
    void UpdateSiegeDisplay();
    // The animation tick: the siege marker, and the bar while besieged.
    void TickSiegePictures(CKVEvent* event);
    // The manufactory picture's action follows the manufactory built.
    void UpdateManufactorySprite();
    // The pictures the province draws, each once the unit pictures are
    // loaded, marked fogged as asked; each answers whether it drew.
    bool DrawSiegePictures(bool fogged);
    bool DrawManufactory(bool fogged);
    bool DrawBarrack(bool fogged);
    // The stability marker of a full city: frame stability + 3 (stability
    // brought into -3..3).
    bool DrawStabilityMarker(std::int32_t stability, bool fogged);
    // The besiegers' camp (assault: storming) beside the army site.
    bool DrawSiegeCamp(bool assault);
    // The pictures as they stand, null before their first drawing.
    const CUnitSprite* GetSiegeMarker() const { return siegeMarker_.get(); }
    const CKVStatusBar* GetSiegeBar() const { return siegeBar_.get(); }
    const CUnitSprite* GetManufactorySprite() const { return manufactorySprite_.get(); }
    const CUnitSprite* GetStabilitySprite() const { return stabilitySprite_.get(); }
    // ---- end of the city on the map ----

    std::int32_t manufactory = kNoManufactory;
    std::int32_t construction = kNoManufactory;
    GameDate construction_date;
    std::uint8_t capital = 0;
    std::int32_t running = kShipyard;
    GameDate dateCompleted;
    std::uint8_t improvements[kImprovementCount] = {};
    std::int32_t culture_read = -1;

private:
    // The first unit of the siege's besieging side, null without one.
    const CKVUnit* GetSiegeLeadUnit() const;
    // On the authority: the completion events of the dates read.
    void ScheduleCompletions(std::int32_t owner);

    std::unique_ptr<CKVPort> port_;
    std::unique_ptr<CUnitSprite> siegeMarker_;
    std::unique_ptr<CUnitSprite> manufactorySprite_;
    std::unique_ptr<CUnitSprite> stabilitySprite_;
    std::unique_ptr<CUnitSprite> barrackSprite_;
    std::unique_ptr<CUnitSprite> campSprite_;
    std::unique_ptr<CKVStatusBar> siegeBar_;
    CKVID siegeCombat_ = kNullID;
    float population_ = 0.0f;
    std::int32_t sizeClass_ = 0;
    std::int32_t populationRank_ = 1;
    std::int32_t colonyClass_ = 0;
    float cityValue_ = 0.1f;
    std::int32_t culture_ = -1;
    CKVFortress fortress_;
};

// The object of a country's city list as a city; null for anything else.
inline const CKVCity* AsCity(const CKVObj* object) { return CastFavouringExact<CKVCity>(object); }
inline CKVCity* AsCity(CKVObj* object) { return CastFavouringExact<CKVCity>(object); }
