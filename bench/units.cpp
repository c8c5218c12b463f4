// A month's unit figures for 2,500 armies and fleets spread over the
// provinces: each army's attrition from the regiments standing with it, each
// fleet's attrition at sea, the losses they take and the morale step.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "military/unit.h"

namespace {

void BM_MonthOfUnitFigures(benchmark::State& state) {
    constexpr int kUnits = 2500;
    constexpr int kProvinces = 2019;
    std::vector<CKVUnitList> provinces(kProvinces + 1);
    std::vector<std::unique_ptr<CKVUnit>> units;
    for (int i = 0; i < kUnits; ++i) {
        const int province = 1 + (i * 7) % kProvinces;
        if (i % 5 == 0) {
            auto fleet = std::make_unique<CKVNavalUnit>();
            fleet->warships() = 10.0f + static_cast<float>(i % 7);
            fleet->transports() = 5.0f;
            units.push_back(std::move(fleet));
        } else {
            auto army = std::make_unique<CKVLandUnit>();
            army->infantry() = 5000.0f + static_cast<float>(i % 13) * 100.0f;
            army->cavalry() = 1000.0f;
            army->artillery() = static_cast<float>(i % 3);
            units.push_back(std::move(army));
        }
        units.back()->location = province;
        units.back()->morale = 2.0f;
        provinces[static_cast<std::size_t>(province)].AddTail(units.back().get());
    }
    for (auto _ : state) {
        float total = 0.0f;
        for (auto& unit : units) {
            float rate;
            if (unit->IsNavalUnit()) {
                rate = NavalAttritionRate(unit->GetTotalSize(), 0.0f, 2.0f, 0.5f, 1, false);
            } else {
                const std::int32_t regiments =
                    provinces[static_cast<std::size_t>(unit->location)].GetRegimentCount();
                rate = LandAttritionRate(unit->GetTotalSize(), regiments, 1, false, 2.0f, 5.0f, false);
            }
            if (rate > 0.0f) total += unit->ApplyLossAmount(static_cast<float>(unit->GetTotalSize()) * rate, 1);
            unit->StepMoraleToward(3.0f);
            unit->morale = 2.0f;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_MonthOfUnitFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
