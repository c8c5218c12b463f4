// Peace and the end of a country: eliminating a country of 100 provinces
// on the sample world while 100,000 events are pending (aim: under 10 ms,
// an annexation must not stall a frame), and the provinces one may demand
// of a country of 100 provinces while 20 other offers are pending (aim:
// under 200 µs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/event.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/elimination.h"
#include "country/event_kinds_diplomacy.h"
#include "country/war_exits.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "sample_countries.h"
#include "world/Province.h"

namespace {

constexpr std::size_t kCountryProvinces = 100;

// 100 provinces of the other landed countries (not the two given).
std::vector<std::int32_t> HundredProvinces(const SampleWorld& world, std::int32_t a, std::int32_t b) {
    std::vector<std::int32_t> ids;
    // Capitals are left out, and so are the two countries that the benchmark gives roles to. The
    // size test sits inside the callback because ForEach still visits the remaining provinces once
    // the list is full; those visits add nothing. If the other countries have too few provinces,
    // the result is shorter than 100.
    for (const std::int32_t index : world.landed) {
        if (index == a || index == b) continue;
        GetCountryByIndex(index)->ownedprovinces.ForEach([&](std::int32_t id) {
            if (ids.size() < kCountryProvinces && !GetProvince(id)->IsCapital()) ids.push_back(id);
        });
    }
    return ids;
}

// Each popped event belongs to the caller, so it is deleted here; the loop ends at the first null.
void DrainScheduler() {
    while (CKVEvent* event = GetScheduler().PopReadyEvent()) delete event;
}

void BM_EliminateCountry(benchmark::State& state) {
    InitIdentityRegistries(kNullID);
    SampleWorld world;
    const std::int32_t e = world.landed[0];
    const std::int32_t h = world.landed[1];
    const std::vector<std::int32_t> ids = HundredProvinces(world, e, h);
    const auto countries = static_cast<std::int32_t>(world.landed.size());
    // The queue is filled once, before the loop, and carries over from one iteration to the next.
    // Targets go round the landed countries in turn: with 3 of them, events 0, 1, 2 and 3 go to
    // entries 0, 1, 2 and 0. Each event names the country to be eliminated as its last argument.
    for (std::int32_t i = 0; i < 100000; ++i) {
        const std::int32_t target = world.landed[static_cast<std::size_t>(i % countries)];
        PushUndatedEvent(new CKVTwoCountryEvent(_CKVEVT_OFFER_PEACE_, CKVID{kIdTypeCountry, target}, target, e));
    }
    for (auto _ : state) {
        // Setup stays off the clock: the country is made again if the previous iteration removed
        // it, and takes its provinces back, so that each elimination starts with the same land.
        state.PauseTiming();
        if (GetCountryByIndex(e) == nullptr) CreateCountry(e);
        CKVCountry* country = GetCountryByIndex(e);
        for (const std::int32_t id : ids) GetProvince(id)->TransferOwnership(country, true);
        state.ResumeTiming();
        EliminateCountry(GetCountryByIndex(h), e, 0, 0, 1, 1);
    }
    state.counters["provinces"] = static_cast<double>(ids.size());
    // Read before the drain, so it shows the events still queued after the last elimination.
    state.counters["pending"] = static_cast<double>(GetScheduler().Count());
    DrainScheduler();
    FreeIdentityRegistries();
}

void BM_BuildDemandableProvinceList(benchmark::State& state) {
    InitIdentityRegistries(kNullID);
    SampleWorld world;
    const std::int32_t p = world.landed[0];
    const std::int32_t q = world.landed[1];
    const std::vector<std::int32_t> ids = HundredProvinces(world, p, q);
    CKVCountry* qc = GetCountryByIndex(q);
    CKVCountry* pc = GetCountryByIndex(p);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        CProvince* province = GetProvince(ids[i]);
        province->TransferOwnership(qc, true);
        // Half held by P, the rest claimed by it.
        if (i % 2 == 0)
            province->SetController(pc);
        else
            pc->claimedprovinces.AddTail(ids[i]);
    }
    // Offer o names provinces 1 + 5o to 5 + 5o: the first 1 to 5, the last 96 to 100, with no
    // province in two offers. The sender and receiver are entries 2 and 3, so at least four landed
    // countries are needed.
    for (std::int32_t o = 0; o < 20; ++o) {
        auto* offer = new CKVPeaceOffer(NewDynamicID());
        offer->from = world.landed[2];
        offer->to = world.landed[3];
        for (std::int32_t k = 0; k < 5; ++k) offer->provinces[static_cast<std::size_t>(offer->provincecount++)] = 1 + o * 5 + k;
        GetPeaceOfferList().AddTail(offer);
    }
    CKVPeaceOffer offer;
    const PeaceParty demanding{nullptr, nullptr, 1, p};
    const PeaceParty conceding{nullptr, nullptr, 1, q};
    // Kept outside the loop so that the last list's size can be reported as a counter.
    std::size_t found = 0;
    for (auto _ : state) {
        found = offer.BuildDemandableProvinceList(demanding, conceding).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["demandable"] = static_cast<double>(found);
    ClearDiplomaticLists();
    FreeIdentityRegistries();
}

}  // namespace

BENCHMARK(BM_EliminateCountry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDemandableProvinceList)->Unit(benchmark::kMicrosecond);
