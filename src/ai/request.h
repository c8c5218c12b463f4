// A plan's request for a resource, placed with its king and served in the
// order of the requesting chain's priority: money, manpower, colonists,
// diplomats and merchants (values), army and fleet strength (units), and a
// province to recruit in or build ships in.
#pragma once

#include <cstdint>

#include "ai/agent.h"

class CAIPlan;

class CAIRequest {
public:
    CAIRequest(std::int32_t kind, CAIPlan* plan) : kind_(kind), plan_(plan) {}
    virtual ~CAIRequest() = default;

    virtual bool IsSatisfied() const { return amount_ <= 0.000001f; }
    virtual bool IsUnitRequest() const { return false; }
    virtual void Clear() { amount_ = 0.0f; }
    virtual float GetAmount() const { return amount_; }
    virtual void ServeFrom(CAIAgent* /*source*/) {}
    virtual void ServeUnits(CAIAgent* /*source*/) {}
    // A negative amount is stored as 0.
    virtual void SetAmount(float amount) { amount_ = amount < 0.0f ? 0.0f : amount; }

    std::int32_t GetKind() const { return kind_; }
    CAIPlan* GetPlan() const { return plan_; }
    void SetPlan(CAIPlan* plan) { plan_ = plan; }

private:
    std::int32_t kind_;
    CAIPlan* plan_;
    float amount_ = 0.0f;
};

// Money, manpower, colonists, diplomats, merchants (kinds 0 to 4): served
// from the source's pool of the kind.
class CAIValueRequest : public CAIRequest {
public:
    using CAIRequest::CAIRequest;
    void ServeFrom(CAIAgent* source) override;
};
class CAIMoneyRequest : public CAIValueRequest {
public:
    explicit CAIMoneyRequest(CAIPlan* plan) : CAIValueRequest(kRequestMoney, plan) {}
};
class CAIManPowerRequest : public CAIValueRequest {
public:
    explicit CAIManPowerRequest(CAIPlan* plan) : CAIValueRequest(kRequestManpower, plan) {}
};
class CAIColonistRequest : public CAIValueRequest {
public:
    explicit CAIColonistRequest(CAIPlan* plan) : CAIValueRequest(kRequestColonists, plan) {}
};
class CAIDiplomatRequest : public CAIValueRequest {
public:
    explicit CAIDiplomatRequest(CAIPlan* plan) : CAIValueRequest(kRequestDiplomats, plan) {}
};
class CAIMerchantRequest : public CAIValueRequest {
public:
    explicit CAIMerchantRequest(CAIPlan* plan) : CAIValueRequest(kRequestMerchants, plan) {}
};

// Army and fleet strength, served from the country's units.
class CAIUnitRequest : public CAIValueRequest {
public:
    CAIUnitRequest(std::int32_t kind, CAIPlan* plan, std::int32_t role)
        : CAIValueRequest(kind, plan), role(role) {}
    bool IsUnitRequest() const override { return true; }
    void ServeFrom(CAIAgent* /*source*/) override {}
    // 2 and 3 are exploration roles.
    bool IsExplorationRequest() const { return role == 2 || role == 3; }

    std::int32_t role;
    std::int32_t infantryServed = 0;
    std::int32_t cavalryServed = 0;
    std::int32_t artilleryServed = 0;
    CProvince* target = nullptr;
};

class CAIArmyRequest : public CAIUnitRequest {
public:
    explicit CAIArmyRequest(CAIPlan* plan) : CAIUnitRequest(kRequestArmy, plan, 0) {}
    void ServeUnits(CAIAgent* source) override;

    std::uint8_t buildStarted = 0;
    float strengthFactor1 = 0.0f;
    float strengthFactor2 = 0.0f;
};

class CAIFleetRequest : public CAIUnitRequest {
public:
    explicit CAIFleetRequest(CAIPlan* plan) : CAIUnitRequest(kRequestFleet, plan, 1) {}
    bool IsSatisfied() const override { return CAIUnitRequest::IsSatisfied() && transportRoom == 0; }
    void Clear() override {
        CAIUnitRequest::Clear();
        transportRoom = 0;
    }
    void ServeUnits(CAIAgent* source) override;

    std::int32_t transportRoom = 0;
};

// A province to recruit in (kind 7) or build ships in (kind 8) near the
// target; one province satisfies the request whatever its amount.
class CAIBuildRequest : public CAIValueRequest {
public:
    using CAIValueRequest::CAIValueRequest;
    CProvince* target = nullptr;
};
class CAIBarrackRequest : public CAIBuildRequest {
public:
    explicit CAIBarrackRequest(CAIPlan* plan) : CAIBuildRequest(kRequestBarrack, plan) { SetAmount(1.0f); }
    void ServeFrom(CAIAgent* source) override;
};
class CAIPortRequest : public CAIBuildRequest {
public:
    explicit CAIPortRequest(CAIPlan* plan) : CAIBuildRequest(kRequestPort, plan) { SetAmount(1.0f); }
    void ServeFrom(CAIAgent* source) override;
};

// While CAIArmyRequest::ServeUnits offers armies to a plan one by one: a
// mark of that serve for the plan (0 for any other plan, or outside a
// serve). Every serve opened or closed changes the mark, so two offers to
// the plan that see the same mark come from one serve, with nothing between
// them but the serve's reads of its candidates.
std::uint64_t ArmyServeMarkFor(const CAIPlan* plan);

// The request of a kind (null above 8).
CAIRequest* CreateAIRequest(std::int32_t kind, CAIPlan* plan);

// How many barrack and port requests have been served so far. A serve that
// moves no province changes nothing, and whether a source has a province
// to give does not depend on the request's target: a source that gave
// nothing gives nothing again until this count moves.
std::uint64_t ProvincesServed();
