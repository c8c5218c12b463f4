// What stands in a province with a picture on the map (CKVWorldBase) and
// the settlements a country plants: a city or a trading post. Every
// settlement answers for its province's owner and controller and for the
// production value of the province's goods.
#pragma once

#include <cstdint>
#include <memory>

#include "core/kv_object.h"

class CKVCountry;
class CUnitSprite;

// An object that stands in a province: its location and its map picture.
// The picture is made when the map first asks for it, so objects of the
// rules alone (tests, the dedicated server) load no pictures.
class CKVWorldBase {
public:
    CKVWorldBase();
    virtual ~CKVWorldBase();
    CKVWorldBase(const CKVWorldBase&) = delete;
    CKVWorldBase& operator=(const CKVWorldBase&) = delete;

    // Stores the province id; derived classes do the rest of their placing
    // in operations of their own.
    virtual void SetLocation(std::int32_t province) { location_ = province; }
    std::int32_t GetLocation() const { return location_; }

    // The map picture, made at the first call.
    CUnitSprite& GetSprite();
    bool HasSprite() const { return sprite_ != nullptr; }

private:
    std::int32_t location_ = 0;
    std::unique_ptr<CUnitSprite> sprite_;
};

class CKVSettlement : public CKVWorldBase, public CKVObj {
public:
    CKVSettlement();
    ~CKVSettlement() override;

    virtual bool IsFullCity() const { return false; }
    virtual bool IsColony() const { return false; }
    // The base price of the province's goods × amount ÷ 12 × the owner's
    // production efficiency (× 1 without an owner).
    virtual float GetProductionValue(float amount) const;
    virtual float GetCityValue() const { return 0.0f; }
    // The province's controller and owner; null outside the provinces.
    virtual CKVCountry* GetController() const;
    virtual CKVCountry* GetOwner() const;
};
