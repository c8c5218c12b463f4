// Countries. Stand-in until the country object is built: a country carries
// its identity {3, index}, takes no event, and the country table finds it
// by index. It also carries its technology block and the values the
// technology and stability rules read (the marked block below).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "world/Culture.h"
#include "world/country_technology.h"
#include "world/religious_relations.h"

class CKVLandArea;
class CProvince;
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
    std::int32_t GetManufactoryCount(int kind) const {
        return kind >= 1 && kind <= 5 ? techFacts.manufactories[kind] : 0;
    }
    // The two unit lists: land units and fleets.
    CList<CKVUnit*>& GetUnitList(int which) { return unitLists_[which != 0 ? 1 : 0]; }
    // ======================================================================

    // ---- What the religion, culture and owner-area rules read of a
    // country. Stand-in fields: the country object replaces them with its
    // own, written by its own rules. ----
    // The state religion and tolerance; the religion index, -1 none.
    CKVReligion& GetReligionState() { return religion_; }
    std::int32_t GetReligion() const { return religion_.GetStateReligion(); }
    // The accepted cultures, the first the primary one ("none", 0, when
    // the list is empty).
    CKVCulture& GetCultures() { return cultures_; }
    std::int32_t GetPrimaryCulture() const { return cultures_.GetPrimary(); }
    // The province ids the country owns.
    CList<int>& GetOwnedProvinces() { return ownedProvinces_; }
    // The capital province; null when the id names none.
    CProvince* GetCapitalProvince() const;
    void SetCapitalProvinceId(std::int32_t id) { capitalProvince_ = id; }
    // The land owner areas of the country.
    CList<CKVLandArea*>& GetLandAreas() { return landAreas_; }
    virtual void AddLandArea(CKVLandArea* area) { landAreas_.AddTail(area); }
    virtual void RemoveLandArea(CKVLandArea* area) { landAreas_.Remove(area); }
    // A permanent casus belli against another country index.
    bool HasPermanentCasusBelli(std::int32_t country) const;
    void SetPermanentCasusBelli(std::int32_t country, bool held);
    // The fraction of the country's foreign province borders that touch
    // that country's provinces (0 to 1).
    float GetBorderShare(std::int32_t country) const;
    void SetBorderShare(std::int32_t country, float share);
    // ---- end of the stand-in fields ----

private:
    std::unique_ptr<CKVTechnologyBase> technology_;
    CList<CKVUnit*> unitLists_[2];
    CKVReligion religion_;
    CKVCulture cultures_;
    CList<int> ownedProvinces_;
    std::int32_t capitalProvince_ = 0;
    CList<CKVLandArea*> landAreas_;
    std::map<std::int32_t, bool> permanentCasusBelli_;
    std::map<std::int32_t, float> borderShares_;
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
