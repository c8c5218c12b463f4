// A country's technology and stability: its level and invested money in
// each of the four branches, its stability (-3 to +3) kept as a fifth
// branch with the same interface, and its technology group.
//
// Money goes into a branch every month and through boosts; once the money
// reaches the cost of the next level the branch rises one level. The cost
// depends on the level's table entry, the country's inflation, group,
// policy, religion and size (GetResearchCostFactor), and on how far ahead
// of the schedule the country is.
#pragma once

#include <cstdint>
#include <string>

#include "core/kv_object.h"
#include "core/script_value.h"
#include "country/boostable.h"
#include "world/technology.h"

class CKVCountry;
class ParseContext;

// One branch, bound to its level table.
class CKVTechnology : public CBoostable, public CLScripter {
public:
    explicit CKVTechnology(TechBranch branch) : branch_(branch) {}
    ~CKVTechnology() override = default;

    // The branch's save block: date, level, value.
    CLSList* WriteScript() override;
    virtual bool CanAdvance() const;
    virtual void AdvanceLevel() { ++level_; }
    std::string GetCurrentLevelName() const { return GetLevelName(level_); }
    // The text of "<prefix>_<n>", n at most the last level that can be
    // reached by investing.
    virtual std::string GetLevelName(std::int32_t n) const;
    // "---" when the branch cannot advance, else the next level's name.
    std::string GetNextLevelName() const;
    // The text of "<prefix>_IMPSTRING_<level>".
    virtual std::string GetImprovementText() const;
    virtual std::int32_t GetNextLevelCost() const;
    virtual std::int32_t GetYearsAhead() const;
    virtual float GetAheadFactor() const;
    // Adds money (a negative amount takes it away, never below 0); true
    // when a level was gained (one at most).
    bool AddInvestment(float amount);
    // The level clamped to the levels of the table.
    virtual void SetLevel(std::int32_t n);
    float GetInvestment() const { return invested_; }
    void SetInvestment(float amount) { invested_ = amount > 0.0f ? amount : 0.0f; }
    std::int32_t GetLevel() const { return level_; }
    std::int32_t GetMaxLevel() const;
    // Reads the branch's block whose "{" was just read. 0 after the "}",
    // -2 when the block fails, -1 at the end of the file.
    int Read(ParseContext* context);

    TechBranch GetBranch() const { return branch_; }
    CKVCountry* GetOwner() const { return owner_; }
    void SetOwner(CKVCountry* owner) { owner_ = owner; }

protected:
    std::int32_t level_ = 0;
    float invested_ = 0.0f;

private:
    std::int32_t EntryCount() const { return GetTechnologyLevelCount(branch_); }
    // The absolute start year plus the average years of level n, minus the
    // current year.
    std::int64_t YearsBeyondSchedule(std::int32_t n) const;

    TechBranch branch_;
    CKVCountry* owner_ = nullptr;
};

// The stability as a branch: no level table, levels -3 to +3.
class CKVStability : public CKVTechnology {
public:
    // The range of the level, and the most single steps that can matter: a
    // change of more points than that crosses the whole range and falls past
    // its floor once (which on its own runs a revolt check).
    static constexpr std::int32_t kLowest = -3;
    static constexpr std::int32_t kHighest = 3;
    static constexpr std::int32_t kMostSteps = kHighest - kLowest + 1;

    CKVStability() : CKVTechnology(TechBranch::Land) {}
    bool CanAdvance() const override;
    std::string GetLevelName(std::int32_t n) const override;
    std::string GetImprovementText() const override { return " "; }
    // The cost of the next stability point.
    std::int32_t GetNextLevelCost() const override;
    std::int32_t GetYearsAhead() const override { return 0; }
    float GetAheadFactor() const override { return 0.0f; }
    void SetLevel(std::int32_t n) override;
};

class CKVTechnologyBase : public CKVObj, public CLScripter {
public:
    CKVTechnologyBase();
    ~CKVTechnologyBase() override = default;

    // Takes no event.
    int HandleEvent(CKVEvent* event) override;
    // The technology block whose "{" was just read. 0 after the "}", -2
    // when it fails, -1 at the end of the file.
    virtual int Read(ParseContext* context);
    // land, naval, stability, trade, infra, group.
    CLSList* WriteScript() override;

    // Sets the owner of the block and of every branch.
    void SetOwner(CKVCountry* owner);
    CKVCountry* GetOwner() const { return owner_; }
    CKVTechnology& GetBranch(TechBranch branch);
    const CKVTechnology& GetBranch(TechBranch branch) const;

    std::int32_t GetTechGroup() const { return techGroup_; }
    void SetTechGroup(std::int32_t group) { techGroup_ = group; }

    bool AllowsFort6() const { return Allows(land, kFeatureFort6); }
    bool AllowsConscriptionCenters() const { return Allows(land, kFeatureConscriptionCenters); }
    bool AllowsWeapons() const { return Allows(land, kFeatureWeapons); }
    bool AllowsFastSieges() const { return Allows(land, kFeatureFastSieges); }
    bool AllowsNavalEquipment() const { return Allows(naval, kFeatureNavalEquipment); }
    bool AllowsShipyards() const { return Allows(naval, kFeatureShipyards); }
    bool AllowsBailiff() const { return Allows(infra, kFeatureBailiff); }
    bool AllowsLuxury() const { return Allows(infra, kFeatureLuxury); }
    bool AllowsCourthouse() const { return Allows(infra, kFeatureCourthouse); }
    bool AllowsGoods() const { return Allows(infra, kFeatureGoods); }
    bool AllowsCityRights() const { return Allows(infra, kFeatureCityRights); }
    bool AllowsRefinery() const { return Allows(infra, kFeatureRefinery); }
    bool AllowsMonopoly() const { return Allows(trade, kFeatureMonopoly); }
    // Any feature, on the branch it belongs to.
    bool AllowsFeature(TechFeature feature) const;

    CKVTechnology land{TechBranch::Land};
    CKVTechnology naval{TechBranch::Naval};
    CKVTechnology infra{TechBranch::Infra};
    CKVTechnology trade{TechBranch::Trade};
    CKVStability stability;

private:
    static bool Allows(const CKVTechnology& branch, TechFeature feature) {
        return LevelAllowsFeature(branch.GetLevel(), feature);
    }

    std::int32_t techGroup_ = 0;
    CKVCountry* owner_ = nullptr;
};

// The tech speed of a country's group; 0.01 when its group index is
// outside the table.
float GetTechGroupSpeed(const CKVCountry& country);
// The factor of a country's research costs: the higher, the dearer the
// next level and the smaller the catch-up bonus.
float GetResearchCostFactor(const CKVCountry& country);
