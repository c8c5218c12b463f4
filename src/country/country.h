// Countries. Stand-in until the country object is built: a country carries
// its identity {3, index}, takes no event, and the country table finds it
// by index. It also carries its technology block and the values the
// technology and stability rules read (the marked block below).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "world/country_technology.h"

class CKVUnit;

class CKVCountry : public CKVObj, public CKVStaticObject {
public:
    // Takes the index's place in the country table (1 to 1,000).
    explicit CKVCountry(std::int32_t index);
    // Leaves the table.
    ~CKVCountry() override;

    // Dispatches the event to the country's handler of its kind; the
    // stand-in takes nothing (0).
    int HandleEvent(CKVEvent* event) override;

    std::int32_t GetIndex() const { return GetID().id; }

    // ==== Technology and stability ========================================
    // The technology block, made with the country: every branch owned by
    // it, stability +3.
    CKVTechnologyBase& GetTechnology() { return *technology_; }
    const CKVTechnologyBase& GetTechnology() const { return *technology_; }
    void SetTechGroup(std::int32_t group) { technology_->SetTechGroup(group); }

    // Naval level lookups (world/technology.cpp).
    float GetWarshipFire() const;
    float GetGalleyFire() const;
    float GetWarshipShock() const;
    float GetGalleyShock() const;
    // The low-wind factor of the naval level.
    float GetNavalAttritionFactor() const;
    // The naval era of the level: months a fleet takes to build.
    std::int32_t GetShipBuildMonths() const;

    // Investing in stability and the tooltips (world/research.cpp).
    void InvestInStability(float amount);
    const char* BuildStabilityCostText() const;
    const char* BuildLandTechSpeedText() const;
    const char* BuildNavalTechSpeedText() const;
    const char* BuildInfraTechSpeedText() const;
    const char* BuildTradeTechSpeedText() const;

    // What the technology and stability rules read of the country.
    // Stand-in until the country's own rules keep these values: tests and
    // the game set them directly.
    struct CityFacts {
        bool colony = false;
        // The religion of the city's province.
        std::int32_t provinceReligion = -1;
    };
    struct TechnologyFacts {
        // Monarch skills 0 to 9; 3 without a monarch.
        std::int32_t monarchADM = 3;
        std::int32_t monarchMIL = 3;
        // Domestic policy sliders 0 to 10, 5 neutral.
        std::int32_t centralization = 5;
        std::int32_t innovative = 5;
        std::int32_t mercantilism = 5;
        std::int32_t serfdom = 5;
        float inflation = 0.0f;
        float badboy = 0.0f;
        std::int32_t badboyLimit = 30;
        float lastMonthIncome = 0.0f;
        float warExhaustion = 0.0f;
        // The state religion (-1 none).
        std::int32_t religion = -1;
        std::vector<CityFacts> cities;
        std::int32_t tradingPosts = 0;
        // Cities by manufactory kind: 1 luxury, 2 weapons, 3 naval
        // equipment, 4 refinery, 5 goods (index 0 unused).
        std::int32_t manufactories[6] = {};
        std::int32_t nonColonyCities = 0;
        // Countries whose capital province this country has discovered.
        std::int32_t discoveredCapitals = 0;
        std::int32_t westernContacts = 0;
        // The fraction of its owned provinces that are coastal.
        float coastalShare = 0.0f;
        // Vassals whose capital lies on the continent of this capital.
        std::int32_t vassalsOnCapitalContinent = 0;
        // The continent of the capital has the whiteman penalty.
        bool capitalWhitemanPenalty = false;
        bool tradeRestrictions = false;
        // Countries refusing trade with this one (with trade restrictions
        // on, every other country).
        std::int32_t refusingTrade = 0;
        // Country indices toward which this country records a trade refusal.
        std::set<std::int32_t> tradeRefusals;
    } techFacts;

    std::int32_t GetMonarchADM() const { return techFacts.monarchADM; }
    std::int32_t GetMonarchMIL() const { return techFacts.monarchMIL; }
    std::int32_t GetBadboyLimit() const { return techFacts.badboyLimit; }
    std::int32_t GetReligion() const { return techFacts.religion; }
    std::int32_t GetManufactoryCount(int kind) const {
        return kind >= 1 && kind <= 5 ? techFacts.manufactories[kind] : 0;
    }
    // The two unit lists: land units and fleets.
    CList<CKVUnit*>& GetUnitList(int which) { return unitLists_[which != 0 ? 1 : 0]; }
    // ======================================================================

private:
    std::unique_ptr<CKVTechnologyBase> technology_;
    CList<CKVUnit*> unitLists_[2];
};

// The country of an index 0 to 1,000, null where there is none or the index
// is outside the table.
CKVCountry* GetCountryByIndex(std::int32_t index);

// The emperor's country index (0 when none). Stand-in until the empire is
// built: set by tests.
std::int32_t GetEmperorIndex();
void SetEmperorIndex(std::int32_t index);
// Countries other than the given one that support the emperor (0 without
// an emperor). Stand-in: the count set with SetSupportingElectors.
std::int32_t CountSupportingElectors(const CKVCountry* country);
void SetSupportingElectors(std::int32_t count);
