#include "world/settlement.h"

#include "country/country.h"
#include "shell/unit_sprite.h"
#include "world/Province.h"
#include "world/goods.h"

CKVWorldBase::CKVWorldBase() = default;
CKVWorldBase::~CKVWorldBase() = default;

CUnitSprite& CKVWorldBase::GetSprite() {
    if (sprite_ == nullptr) sprite_ = std::make_unique<CUnitSprite>();
    return *sprite_;
}

CKVSettlement::CKVSettlement() = default;
CKVSettlement::~CKVSettlement() = default;

float CKVSettlement::GetProductionValue(float amount) const {
    const CProvince* province = GetProvince(GetLocation());
    const CGoods* goods = province != nullptr ? province->GetGoods() : nullptr;
    const float price = goods != nullptr ? static_cast<float>(goods->base_price) : 0.0f;
    const CKVCountry* owner = GetOwner();
    const float efficiency = owner != nullptr ? owner->GetProductionEfficiency() : 1.0f;
    return price * amount / 12.0f * efficiency;
}

CKVCountry* CKVSettlement::GetController() const {
    const CProvince* province = GetProvince(GetLocation());
    return province != nullptr ? province->GetController() : nullptr;
}

CKVCountry* CKVSettlement::GetOwner() const {
    const CProvince* province = GetProvince(GetLocation());
    return province != nullptr ? province->GetOwner() : nullptr;
}
