// The checks the computer player asks in every decision, for one country
// of the sample world: colonising, placing a trading post, sending a
// merchant and entering, over every province (with the world's centres of
// trade founded); declaring war and forming an alliance, over every
// country (aim: under 0.5 ms a sweep).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "country/country.h"
#include "country/countrydb.h"
#include "sample_countries.h"
#include "world/Province.h"
#include "world/cot.h"

namespace {

// The first landed country, knowing its provinces and their neighbours,
// with the money and envoys to act.
CKVCountry& Asker(SampleWorld& world) {
    CKVCountry& c = *GetCountryByIndex(world.landed.front());
    for (auto it = c.ownedprovinces.Begin(); it.IsValid(); it.Advance()) {
        CProvince* p = GetProvince(it.Get());
        p->Discover(c.GetIndex());
        for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i)
            if (CProvince* n = GetProvince(p->GetNeighbour(i))) n->Discover(c.GetIndex());
    }
    c.treasury = 1000.0f;
    c.diplomats = c.colonists = c.merchants = 2.0f;
    return c;
}

// The centres the world wants, at the best seats, every province assigned.
void FoundCentres() {
    CKVCOTManager& centres = *GetCOTManager();
    centres.SortCandidates();
    const std::int32_t wanted = centres.CountWantedCOTs();
    while (centres.GetCount() < wanted) {
        const CKVCOTManager::Candidate* next = centres.NextCandidate();
        if (next == nullptr) break;
        centres.CreateCentreOfTrade(next->province);
    }
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) centres.AssignProvince(id);
}

void BM_ProvinceChecksSweep(benchmark::State& state) {
    SampleWorld world;
    CKVCountry& c = Asker(world);
    FoundCentres();
    std::int32_t yes = 0;
    for (auto _ : state) {
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            yes += c.CanColoniseProvince(id) ? 1 : 0;
            yes += c.CanSendTrader(id) ? 1 : 0;
            yes += c.CanSendMerchant(id) ? 1 : 0;
            yes += c.MayEnterProvince(id) ? 1 : 0;
        }
        benchmark::DoNotOptimize(yes);
    }
}

void BM_CountryChecksSweep(benchmark::State& state) {
    SampleWorld world;
    CKVCountry& c = Asker(world);
    const std::int32_t count = GetCountryCount();
    std::int32_t yes = 0;
    for (auto _ : state) {
        for (std::int32_t other = 0; other < count; ++other) {
            yes += c.CanDeclareWar(other) ? 1 : 0;
            yes += c.CanFormAlliance(other) ? 1 : 0;
        }
        benchmark::DoNotOptimize(yes);
    }
}

}  // namespace

BENCHMARK(BM_ProvinceChecksSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountryChecksSweep)->Unit(benchmark::kMicrosecond);
