#include "game/random_world.h"

#include "core/event.h"
#include "core/event_ids.h"
#include "core/kvid.h"
#include "core/random.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "world/Province.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/terrain.h"

namespace {

// The mined goods: the inflationary precious metal, whose provinces carry
// a mine value.
bool IsMineGood(const CGoods* goods) { return goods != nullptr && goods->inflation != 0; }

std::int32_t Roll(std::int32_t n) { return RandomBelow(n); }

// The change of a province's mine value. Every machine rolls the same
// world, so the event is applied here only: sending it as well would
// apply it once more on every machine for each peer's copy.
void QueueMineChange(std::int32_t province, float value) {
    auto* event = new CKVProvinceIncomeEvent(_CKVEVT_CHANGE_MINE_PROVINCE_, CKVID{kIdTypeProvince, province}, value);
    event->SetFlags(false, true);
    PushUndatedEvent(event);
}

void ClearNatives(CProvince& province, std::int32_t tax) {
    province.saved.wilderness = 0;
    province.SetIncome(tax);
    province.SetFerocity(0.0f);
    province.SetEfficiency(0.0f);
    province.SetNegotiation(0);
    province.SetTolerance(0);
    province.SetMaxNatives(0);
    province.SetNatives(0);
}

void RollProvince(CProvince& province) {
    province.saved.wilderness = Roll(10);
    const auto low = static_cast<std::int32_t>(NextRandom() & 7u);
    province.SetIncome(6 + low + static_cast<std::int32_t>(NextRandom() & 7u));
    province.SetFerocity(static_cast<float>(1 + Roll(3)));
    province.SetEfficiency(1.0f);
    province.SetNegotiation(1 + Roll(9));
    province.SetTolerance(1 + Roll(9));
    const std::int32_t first = Roll(50);
    province.SetMaxNatives(first + Roll(50));
    province.SetNatives(province.GetMaxNatives());

    if (!IsMineGood(province.GetGoods())) return;
    const std::int32_t id = province.GetId();
    QueueMineChange(id, 0.0f);
    CGoodsList& goods = GetGoodsList();
    if (CGoods* replaced = goods.At(RandomBelow(goods.GetCount() - 1))) province.SetGoods(replaced);
    if (!IsMineGood(province.GetGoods())) return;
    const std::int32_t value = Roll(20);
    QueueMineChange(id, static_cast<float>(1 + value + Roll(20)));
}

}  // namespace

void RollRandomWorld() {
    if (!HasProvinceArray()) return;
    const std::int32_t reserved = GetReservedTerrainIndex();
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvinceByIndex(id);
        if (province == nullptr || province->GetTerrain() == reserved) continue;
        if (province->HasNavalTerrain() || province->IsRiver())
            ClearNatives(*province, 0);
        else if (province->IsCapital())
            ClearNatives(*province, 15);
        else
            RollProvince(*province);
        // A city in a province of a converting faith takes its owner's.
        const ReligionRecord* faith = GetReligionRecord(province->GetReligion());
        if (province->HasCity() && faith != nullptr && faith->forceConversion && province->GetOwner() != nullptr)
            province->SetReligion(province->GetOwner()->GetReligion());
    }
}
