// The computer's diplomacy on the sample world: one think of a foreign
// minister at peace (aim: median under 200 µs), composing a peace offer for
// a war in which the winner may demand 100 provinces (aim: under 1 ms), and
// judging such an offer (aim: under 50 µs); and thirty years of the sample
// campaign with its counts of wars, peaces and alliances.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <memory>
#include <vector>

#include "ai/foreign_minister.h"
#include "ai/king.h"
#include "ai/peace_search.h"
#include "sample_kings.h"
#include "core/random.h"
#include "country/diplomacy.h"
#include "country/war_exits.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "game/war.h"
#include "sample_countries.h"
#include "support/headless_game.h"

namespace {

// The first landed country at war with the second, which owns 100 more
// provinces, all held by the first.
struct HundredProvinceWar {
    // With fewer than two landed countries all three pointers stay null, so users test war before
    // touching the others.
    explicit HundredProvinceWar(SampleWorld& world) {
        if (world.landed.size() < 2) return;
        winner = GetCountryByIndex(world.landed[0]);
        loser = GetCountryByIndex(world.landed[1]);
        std::int32_t given = 0;
        for (std::int32_t id = 1; id <= kLastProvinceId && given < 100; ++id) {
            CProvince* p = GetProvince(id);
            // Provinces the loser already owns are passed over, so the 100 come on top of them;
            // the winner's own are left alone too.
            if (p == nullptr || !p->IsLand() || p->GetOwner() == winner || p->GetOwner() == loser) continue;
            // A capital is never handed over, so no third country loses its seat to the fixture.
            if (p->HasCity() && p->GetCity()->IsCapital()) continue;
            p->SetOwner(loser);
            p->SetController(winner);
            // Only provinces really transferred count towards the 100; if the map runs out first,
            // the war simply has fewer.
            ++given;
        }
        war = new CKVWar();
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
        // The sides hold country indices, not pointers, which is why GetSideOf can later be asked
        // with an index.
        war->Attackers()->members.AddTail(winner->GetIndex());
        war->Defenders()->members.AddTail(loser->GetIndex());
        war->AddPoints(winner->GetIndex(), loser->GetIndex(), 40);
        // The war goes into the global list, and the fixture keeps only a plain pointer that it
        // never deletes.
        GetWarList().AddTail(war);
        // The war is recorded in both countries' diplomacy as well as in the war list, and each
        // also gets the general flag that BM_ThinkAtPeace reads to tell who is at peace.
        winner->diplomacy->SetAtWar(loser->GetIndex(), true);
        loser->diplomacy->SetAtWar(winner->GetIndex(), true);
        winner->diplomacy->atwarwithanyone = loser->diplomacy->atwarwithanyone = 1;
    }
    CKVCountry* winner = nullptr;
    CKVCountry* loser = nullptr;
    CKVWar* war = nullptr;
};

void BM_ThinkAtPeace(benchmark::State& state) {
    SampleWorld world;
    InitIdentityRegistries(kNullID);
    ClearSubscriberLists();
    // A fixed seed starts each repetition from the same random sequence, which keeps the runs
    // comparable.
    SeedGameRandom(4711);
    std::vector<CKVAI*> kings = StartKings(world);
    CAIForeignMinister* minister = nullptr;
    // Stops at the first country that has diplomacy, is in no war and has a foreign minister. The
    // assignment sits last in the condition, so a country failing an earlier test leaves minister
    // null, and null after the loop means none was found.
    for (CKVAI* ai : kings)
        if (ai->diplomacy != nullptr && ai->diplomacy->atwarwithanyone == 0 &&
            (minister = GetForeignMinisterOf(ai->king)) != nullptr)
            break;
    if (minister == nullptr) {
        state.SkipWithError("no computer-run country at peace");
        // The kings were already started, so this early exit has to end them just as the normal
        // one does.
        EndKings(world);
        return;
    }
    std::int64_t iterations = 0;
    for (auto _ : state) {
        minister->Think(1);
        // Empties the scheduler after every 256th think with the clock stopped, so that entries
        // cannot pile up over a long run or their clearing be timed; 1,000 thinks clear it at 256,
        // 512 and 768.
        if (++iterations % 256 == 0) {
            state.PauseTiming();
            GetScheduler().Clear();
            state.ResumeTiming();
        }
    }
    state.counters["countries"] = static_cast<double>(world.landed.size());
    EndKings(world);
}
// Only the aggregates of the five repetitions are reported, among them the median that the aim is
// set against.
BENCHMARK(BM_ThinkAtPeace)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ComposeOfferFor100DemandableProvinces(benchmark::State& state) {
    SampleWorld world;
    HundredProvinceWar fixture(world);
    if (fixture.war == nullptr) {
        state.SkipWithError("too few countries");
        return;
    }
    SeedGameRandom(4711);
    PeaceMemory memory;
    std::int64_t provinces = 0;
    for (auto _ : state) {
        // The offer lives for one iteration, so freeing it is part of the measured time.
        std::unique_ptr<CKVPeaceOffer> offer =
            BuildPeaceOffer(*fixture.winner, *fixture.loser, *fixture.war, memory, GameDraws());
        // Keeps the size of the last offer that was composed; it stays 0 if every attempt gave
        // null.
        if (offer != nullptr) provinces = offer->provincecount;
        benchmark::DoNotOptimize(offer);
    }
    PeaceParty winners;
    winners.country = fixture.winner->GetIndex();
    // GetSideOf returns the side and also fills in the table through its second argument; the list
    // below needs both for each party.
    winners.side = fixture.war->GetSideOf(winners.country, &winners.table);
    PeaceParty losers;
    losers.country = fixture.loser->GetIndex();
    losers.side = fixture.war->GetSideOf(losers.country, &losers.table);
    CKVPeaceOffer empty;
    // The empty offer serves only to call the list builder. Set beside "demanded", this count
    // shows how much of what could be asked the composer really asked for.
    state.counters["demandable"] = static_cast<double>(empty.BuildDemandableProvinceList(winners, losers).size());
    state.counters["demanded"] = static_cast<double>(provinces);
}
BENCHMARK(BM_ComposeOfferFor100DemandableProvinces)->Unit(benchmark::kMicrosecond);

void BM_JudgeTheOfferOfThatWar(benchmark::State& state) {
    SampleWorld world;
    HundredProvinceWar fixture(world);
    if (fixture.war == nullptr) {
        state.SkipWithError("too few countries");
        return;
    }
    // The offer the winner composes (its cost within what may be taken).
    SeedGameRandom(4711);
    // Composed once before the timing, so that the loop measures judging alone, always on the same
    // offer.
    std::unique_ptr<CKVPeaceOffer> composed =
        BuildPeaceOffer(*fixture.winner, *fixture.loser, *fixture.war, PeaceMemory{}, GameDraws());
    if (composed == nullptr) {
        state.SkipWithError("no offer composed");
        return;
    }
    const CKVPeaceOffer& offer = *composed;
    std::int32_t chance = 0;
    for (auto _ : state) {
        // A new memory for each judgement keeps one from influencing the next.
        PeaceMemory memory;
        chance = JudgePeaceOffer(*fixture.loser, offer, memory);
        benchmark::DoNotOptimize(chance);
    }
    state.counters["provinces"] = offer.provincecount;
    state.counters["cost"] = offer.cost;
    state.counters["chance"] = chance;
}
BENCHMARK(BM_JudgeTheOfferOfThatWar)->Unit(benchmark::kMicrosecond);

// The campaign's thirty years: the diplomacy line of the summary is
// printed (wars declared and ended by peace, alliances joined and left).
void BM_ThirtyYearsOfCampaignDiplomacy(benchmark::State& state) {
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // directories.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("vastmere_foreign_" + std::to_string(static_cast<long>(getpid())));
    for (auto _ : state) {
        std::filesystem::create_directories(root);
        {
            // The game lives in an inner block so that it is destroyed before its directory is
            // removed below.
            test::HeadlessGame game(root, test::SampleCampaignOptions(11, 30, false));
            if (!game.Built()) {
                state.SkipWithError("the campaign was not built");
                break;
            }
            const test::HeadlessSummary& summary = game.RunToEnd();
            state.counters["wars"] = summary.warsDeclared;
            state.counters["peaces"] = summary.peacesAccepted;
            state.counters["joined"] = summary.alliancesJoined;
            state.counters["left"] = summary.alliancesLeft;
            state.counters["ceded"] = summary.provincesByPeace;
        }
        // With an error code remove_all reports a failure there instead of throwing, so a leftover
        // directory does not end the benchmark.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
}
// One iteration is already a whole campaign, so the count is fixed at 1 and the counters describe
// that single run.
BENCHMARK(BM_ThirtyYearsOfCampaignDiplomacy)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
