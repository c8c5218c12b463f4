// The computer's economy: the investment, manufactory and tolerance choices
// of every computer-run king of the sample world (aim: under 3 ms for the
// 120 countries), one financial minister's choice of a centre of trade
// over a full table of 69 centres (aim: under 100 µs), and thirty years of
// the sample campaign with the computer running its economy (the headless
// test plays a few of them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/economy.h"
#include "ai/king.h"
#include "ai/subscriptions.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "sample_countries.h"
#include "sample_kings.h"
#include "support/headless_game.h"
#include "world/Province.h"
#include "world/cot.h"

namespace {

// What a king's think decides of its economy, without acting on it.
void DecideEconomy(CKVAI& ai) {
    CAIKing& king = *ai.king;
    benchmark::DoNotOptimize(RoundToThousandths(ComputeInvestmentShares(GatherInvestmentTerms(king))));
    const ManufactoryWeights weights = ComputeManufactoryWeights(GatherManufactoryTerms(ai));
    std::int32_t sum = 0;
    for (std::int32_t w : weights) sum += w;
    std::int32_t kind = sum > 0 ? ManufactoryKindFromDraw(weights, RandomBelow(sum)) : 0;
    if (kind == 0) kind = ManufactoryKindFromTable(static_cast<std::int32_t>(NextRandom() % 5));
    benchmark::DoNotOptimize(ChooseManufactorySite(ai, kind));
    benchmark::DoNotOptimize(TechnologyOpensManufactory(ai, kind));
    benchmark::DoNotOptimize(ToleranceTargets(GatherToleranceTerms(ai)));
}

void BM_EconomyOfEveryKing(benchmark::State& state) {
    SampleWorld world;
    InitIdentityRegistries(kNullID);
    ClearSubscriberLists();
    SeedGameRandom(4711);
    const std::vector<CKVAI*> kings = StartKings(world, 5000.0f);
    for (auto _ : state)
        for (CKVAI* ai : kings) DecideEconomy(*ai);
    state.counters["countries"] = static_cast<double>(kings.size());
    EndKings(world);
}
BENCHMARK(BM_EconomyOfEveryKing)->Unit(benchmark::kMillisecond);

// A full table of centres, seated in the first 69 cities, every province
// trading in its best one, with values and merchants of several countries.
void BM_MerchantChoiceOverSixtyNineCentres(benchmark::State& state) {
    SampleWorld world;
    InitIdentityRegistries(kNullID);
    ClearSubscriberLists();
    SeedGameRandom(4711);
    CKVCOTManager* centres = CreateCOTManager();
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && centres->GetCount() < kMaxCentresOfTrade; ++id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->GetCity() != nullptr && p->GetOwner() != nullptr) centres->NewCOT(id);
    }
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) centres->AssignProvince(id);
    centres->RecomputeValues();
    for (std::int32_t slot = 0; slot < centres->GetCount(); ++slot) {
        CKVCOT* centre = centres->GetAt(slot);
        for (std::size_t i = 0; i < 3 && i < world.landed.size(); ++i)
            centre->RestartMerchant(world.landed[(static_cast<std::size_t>(slot) + i * 7) % world.landed.size()]);
        centre->RecountLevels();
    }
    CKVCountry* country = GetCountryByIndex(world.landed.front());
    country->GetTechnology().trade.SetLevel(20);
    country->merchants = 5.0f;
    std::int64_t chosen = 0;
    for (auto _ : state) {
        const std::vector<CAISendMerchant> candidates = ListMerchantCandidates(*country);
        std::int64_t total = 0;
        for (const CAISendMerchant& c : candidates) total += c.weight;
        if (total >= 1) chosen += ChooseWeighted(candidates, RandomBelow(static_cast<std::int32_t>(total))) >= 0;
    }
    state.counters["centres"] = centres->GetCount();
    state.counters["chosen"] = static_cast<double>(chosen);
    DestroyCOTManager();
    FreeIdentityRegistries();
}
BENCHMARK(BM_MerchantChoiceOverSixtyNineCentres)->Unit(benchmark::kMicrosecond);

// Thirty years of the sample campaign, the computer running every country.
void BM_ThirtyYearsOfTheComputersEconomy(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vastmere_economy_" + std::to_string(static_cast<long>(getpid())));
    for (auto _ : state) {
        std::filesystem::create_directories(root);
        test::HeadlessGame game(root, test::SampleCampaignOptions(21, 30, false));
        const test::HeadlessSummary& summary = game.RunToEnd();
        std::printf("%s\n%d investment changes, %d manufactories completed, %d merchants placed, %d trade "
                    "agreements\n",
                    summary.Line().c_str(), summary.aiInvestmentChanges, summary.aiManufactories,
                    summary.aiMerchantsPlaced, summary.aiTradeAgreements);
        state.counters["manufactories"] = summary.aiManufactories;
        state.counters["merchants"] = summary.aiMerchantsPlaced;
        state.counters["investments"] = summary.aiInvestmentChanges;
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_ThirtyYearsOfTheComputersEconomy)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
