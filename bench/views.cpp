// The kings' views of other countries: the war-target scores of every
// landed country of the sample world toward every other, pairwise (aim:
// under 5 ms for the 120 countries of the campaign), and one answer rule
// (a military alliance invitation, the longest; aim: under 20 µs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/country_view.h"
#include "ai/king.h"
#include "ai/proposal_answers.h"
#include "ai/subscriptions.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "game/alliance.h"
#include "sample_kings.h"

namespace {

void BM_WarTargetScoresPairwise(benchmark::State& state) {
    SampleWorld world;
    InitIdentityRegistries(kNullID);
    ClearSubscriberLists();
    SeedGameRandom(4711);
    const std::vector<CKVAI*> countries = StartKings(world);
    std::int64_t pairs = 0;
    for (auto _ : state) {
        float sum = 0.0f;
        pairs = 0;
        for (CKVAI* ai : countries)
            for (const std::int32_t other : world.landed) {
                if (other == ai->GetIndex()) continue;
                if (const CAICountryView* view = ai->king->GetCountryView(other)) {
                    sum += view->GetWarTargetScore();
                    ++pairs;
                }
            }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["countries"] = static_cast<double>(countries.size());
    state.counters["pairs"] = static_cast<double>(pairs);
    EndKings(world);
}

void BM_OneAnswerRule(benchmark::State& state) {
    SampleWorld world;
    InitIdentityRegistries(kNullID);
    ClearSubscriberLists();
    SeedGameRandom(4711);
    const std::vector<CKVAI*> countries = StartKings(world);
    if (countries.size() < 2) {
        state.SkipWithError("too few computer-run countries");
    } else {
        CKVAI& own = *countries.front();
        const CAICountryView* view = own.king->GetCountryView(countries.back()->GetIndex());
        // The inviter's alliance, held while the benchmark runs.
        CKVAlliance alliance(kAllianceMilitary, CKVID{4712, 999001});
        alliance.members.AddTail(countries.back()->GetIndex());
        alliance.members.AddTail(countries[countries.size() / 2]->GetIndex());
        const CKVID id = alliance.GetIdentity();
        for (auto _ : state) benchmark::DoNotOptimize(MilitaryAllianceChance(*view, id));
    }
    EndKings(world);
}

}  // namespace

BENCHMARK(BM_WarTargetScoresPairwise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneAnswerRule)->Unit(benchmark::kMicrosecond);
