// The king's resources: serving 100 money requests with 20 plans holding
// money (aim: under 50 µs), and a month of every king's own work on the
// sample world (aim: under 2 ms): the monthly habits, a think and the
// serving of every kind of request.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "ai/plan.h"
#include "ai/subscriptions.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "sample_kings.h"

namespace {

// Keeps its money in a plain field, so the king's giving and taking cost next to nothing on the
// plan's side. No floor is enforced: TakeMoney can bring it below zero.
class BenchPlan : public CAIPlan {
public:
    BenchPlan(CAIKing* king, float priority) : CAIPlan(king->GetOwner(), king) {
        SetPriority(priority);
        SetParent(king);
        king->AddChild(this);
        Start();
    }
    std::int32_t GetPlanType() const override { return 59; }
    float GetMoney() const override { return money; }
    void AddMoney(float x) override { money += x; }
    void TakeMoney(float x) override { money -= x; }
    float money = 0.0f;
};

void BM_Serve100MoneyRequestsWith20Holders(benchmark::State& state) {
    SampleWorld world;
    BeginKings();
    std::vector<CKVAI*> countries = StartKings(world);
    if (countries.empty()) {
        state.SkipWithError("no computer-run country");
        return;
    }
    CKVAI& ai = *countries.front();
    CAIKing& king = *ai.king;
    ai.treasury = 1.0e12f;
    king.AddMoney(1.0e9f);
    std::vector<BenchPlan*> holders, requesters;
    for (int i = 0; i < 20; ++i) {
        // Holders get priorities 1.00 to 1.19 and the requesters below 5.00 to 5.99, so every
        // requester outranks every holder. The twenty gifts come to 2e8, well within the king's
        // 1e9. At 1e7 a float still changes exactly when 1.0 is subtracted; at 1e9 it would not.
        holders.push_back(new BenchPlan(&king, 1.0f + 0.01f * static_cast<float>(i)));
        GiveMoneyToAgent(&king, holders.back(), 1.0e7f);
    }
    // Empties the king's own purse, so that the requests have to be met from the holders and not
    // from him.
    king.TakeMoney(king.GetMoney());
    for (int i = 0; i < 100; ++i) requesters.push_back(new BenchPlan(&king, 5.0f + 0.01f * static_cast<float>(i)));
    std::int64_t iterations = 0;
    for (auto _ : state) {
        for (BenchPlan* plan : requesters) king.RequestMoney(plan, 1.0f);
        king.ServeRequests(kRequestMoney);
        // Pausing the timer has a cost of its own that would show in a round of microseconds, so
        // the scheduler is cleared only once in 1024 rounds.
        if (++iterations % 1024 == 0) {
            state.PauseTiming();
            GetScheduler().Clear();
            state.ResumeTiming();
        }
    }
    state.counters["requests"] = 100;
    state.counters["holders"] = static_cast<double>(king.GetHolderList(kRequestMoney).GetCount());
    EndKings(world);
}

void BM_MonthOfAllKings(benchmark::State& state) {
    SampleWorld world;
    BeginKings();
    std::vector<CKVAI*> countries = StartKings(world);
    // One iteration is one month for all the countries, and the next goes on from the state it
    // left. Serving comes last, so whatever the habits or the think ask of the king is handled in
    // the same month.
    for (auto _ : state) {
        for (CKVAI* ai : countries) {
            ai->RunMonthlyHabits(RandomAbsInt());
            ai->king->OnTick(0);
            for (std::int32_t kind = 0; kind < kRequestKinds; ++kind) ai->king->ServeRequests(kind);
        }
        state.PauseTiming();
        // Scheduled events are dropped without being run, which keeps the queue from growing over
        // the iterations.
        GetScheduler().Clear();
        state.ResumeTiming();
    }
    state.counters["kings"] = static_cast<double>(countries.size());
    EndKings(world);
}

}  // namespace

BENCHMARK(BM_Serve100MoneyRequestsWith20Holders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthOfAllKings)->Unit(benchmark::kMillisecond);
