// Building plans: a computer-run country improves one province at a time.
// A plan picks the best province for its building, gets a priority, asks
// the king for the price when started, waits until the whole price has
// arrived, checks the province once more (or picks another) and sends the
// country's building request to the domestic server. Authority only.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/plan.h"
#include "ai/plan_kinds.h"

class CKVCountry;
class CKVOwnerArea;
class CProvince;

// What a plan builds: the first five are the city improvements in the
// order of the building requests, the last a fortress level.
enum class BuildingKind : std::int32_t {
    kShipyard = 0,
    kBarrack = 1,
    kBailiff = 2,
    kCityRights = 3,
    kCourthouse = 4,
    kFortress = 5,
};
inline constexpr std::int32_t kBuildingKinds = 6;

// ---- The rules of choice, apart from the world ----

// What the province scores read of one province.
struct ProvinceTerms {
    float yearlyIncome = 0.0f;
    bool centreOfTrade = false;
    bool bordersForeignLand = false;
    bool barrackOrShipyard = false;
    std::int32_t revoltRisk = 0;
    std::int32_t fortressLevel = 0;
    float taxIncome = 0.0f;
    bool capital = false;
    std::int32_t strategicValue = 0;
};

float BailiffScore(const ProvinceTerms& p);
float CourthouseScore(const ProvinceTerms& p);
float CityRightsScore(const ProvinceTerms& p);
float FortressScore(const ProvinceTerms& p);

// 25 when the king's focus is consolidation, else 1.
std::int32_t StrategyBonus(std::int32_t focus);
// (50 t + 200), doubled at peace, doubled again below 25 a year of tax
// income; + 10 + s.
float BailiffPriority(float provinceTaxIncome, bool atPeace, float yearlyTaxIncome, std::int32_t s);
float CityRightsPriority(float inflation, std::int32_t s);
// k = min(known capitals, 10); without a fortress k := income + 20 + k.
float FortressPriority(std::int32_t knownCapitals, bool hasFortress, float yearlyIncome, std::int32_t s);
// Shipyards built and under way: none, or fewer than one per 15 cities.
bool WantsShipyard(std::int32_t shipyards, std::int32_t cities);
// The whole price is held (a thousandth short still counts).
bool HoldsWholePrice(float held, float committed);

// A general's land area or an admiral's sea region with its base (the
// general's best province, the admiral's home port; -1 for none).
struct MinisterSite {
    CKVOwnerArea* area = nullptr;
    std::vector<std::int32_t> provinces;
    std::int32_t base = -1;
};
std::vector<MinisterSite> GetGeneralSites(CAIKing& king);
std::vector<MinisterSite> GetAdmiralSites(CAIKing& king);

// ---- The plans ----

class CAIBuildPlan : public CAIPlan {
public:
    CAIBuildPlan(CAIKing* king, BuildingKind kind);

    BuildingKind GetKind() const { return kind_; }
    bool IsMilitaryPlan() const override { return true; }
    std::int32_t GetTargetProvince() const override { return target_; }
    std::int32_t GetTarget() const override { return target_; }

    // The money held; what arrives runs Execute.
    float GetMoney() const override { return held_; }
    void AddMoney(float amount) override;
    void TakeMoney(float amount) override { held_ -= amount; }
    float GetCommitted() const { return committed_; }

    // Chooses the province (the target) and sets the priority; -1 and no
    // target when none qualifies.
    virtual float Evaluate() = 0;
    void ComputePriority() override { Evaluate(); }
    // Commits the price and asks the king for it.
    void Start() override;
    // With the whole price held: the province checked again (or another
    // chosen), the request sent and Finish; Cancel when none is left.
    virtual void Execute();
    void RequestMoreMoney(float amount);

    // The price of the building at the target.
    virtual float GetPrice() = 0;
    // The target can still be built now, the price within the treasury.
    virtual bool Recheck(std::int32_t province) = 0;

protected:
    void SetTargetProvince(std::int32_t province) { target_ = province; }
    // A candidate of the common kind: owned, controlled, a city that is no
    // colony and not besieged, nothing being built there.
    bool IsCommonCandidate(const CProvince& province) const;
    ProvinceTerms TermsOf(const CProvince& province) const;
    std::int32_t Bonus();
    // The request for the target goes to the domestic server at the start
    // of the next frame.
    virtual void SendRequest(std::int32_t province);

private:
    BuildingKind kind_;
    std::int32_t target_ = -1;
    float held_ = 0.0f;
    float committed_ = 0.0f;
};

class CAIBuildBailiffPlan : public CAIBuildPlan {
public:
    explicit CAIBuildBailiffPlan(CAIKing* king) : CAIBuildPlan(king, BuildingKind::kBailiff) {}
    std::int32_t GetPlanType() const override { return kPlanBuildBailiff; }
    float Evaluate() override;
    float GetPrice() override;
    bool Recheck(std::int32_t province) override;
};

class CAIBuildCityRightsPlan : public CAIBuildPlan {
public:
    explicit CAIBuildCityRightsPlan(CAIKing* king) : CAIBuildPlan(king, BuildingKind::kCityRights) {}
    std::int32_t GetPlanType() const override { return kPlanBuildCityRights; }
    float Evaluate() override;
    float GetPrice() override;
    bool Recheck(std::int32_t province) override;
};

class CAIBuildCourthousePlan : public CAIBuildPlan {
public:
    explicit CAIBuildCourthousePlan(CAIKing* king) : CAIBuildPlan(king, BuildingKind::kCourthouse) {}
    std::int32_t GetPlanType() const override { return kPlanBuildCourthouse; }
    float Evaluate() override;
    float GetPrice() override;
    bool Recheck(std::int32_t province) override;
};

class CAIBuildFortressPlan : public CAIBuildPlan {
public:
    explicit CAIBuildFortressPlan(CAIKing* king) : CAIBuildPlan(king, BuildingKind::kFortress) {}
    std::int32_t GetPlanType() const override { return kPlanBuildFortress; }
    float Evaluate() override;
    float GetPrice() override;
    bool Recheck(std::int32_t province) override;

protected:
    void SendRequest(std::int32_t province) override;
};

class CAIBuildBarrackPlan : public CAIBuildPlan {
public:
    explicit CAIBuildBarrackPlan(CAIKing* king) : CAIBuildPlan(king, BuildingKind::kBarrack) {}
    std::int32_t GetPlanType() const override { return kPlanBuildBarrack; }
    float Evaluate() override;
    float GetPrice() override;
    bool Recheck(std::int32_t province) override;
};

class CAIBuildShipyardPlan : public CAIBuildPlan {
public:
    explicit CAIBuildShipyardPlan(CAIKing* king) : CAIBuildPlan(king, BuildingKind::kShipyard) {}
    std::int32_t GetPlanType() const override { return kPlanBuildShipyard; }
    float Evaluate() override;
    float GetPrice() override;
    bool Recheck(std::int32_t province) override;
};

// A fresh plan of the kind (not attached, not started).
CAIBuildPlan* MakeBuildPlan(CAIKing* king, BuildingKind kind);
// The country's technology has reached the first level with the kind's
// key (land fort1 and conscription centres, naval shipyards,
// infrastructure courthouse, city rights and bailiff).
bool TechnologyAllows(const CKVCountry& country, BuildingKind kind);
