// Resolving identities in a registry of 100,000 run-time objects, in a
// random order of lookups. Reports the time per lookup.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "core/identity.h"
#include "registered_objects.h"

namespace {

constexpr int kIdentityObjects = 100000;
constexpr int kLookups = 1 << 20;

struct IdentityUnit : CKVDynamicObject {
    // Run-time objects carry more than their identity.
    char payload[96] = {};
};

void BM_ResolveID(benchmark::State& state) {
    std::vector<std::unique_ptr<IdentityUnit>> units = MakeRegisteredObjects<IdentityUnit>(kIdentityObjects);
    std::mt19937 random(4711);
    std::vector<CKVID> lookups(kLookups);
    for (CKVID& id : lookups) id = units[random() % kIdentityObjects]->GetID();

    std::size_t next = 0;
    for (auto _ : state) {
        CKVDynamicObject* found = ResolveID(lookups[next]);
        benchmark::DoNotOptimize(found);
        next = (next + 1) & (kLookups - 1);
    }
    state.counters["ns_per_lookup"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    units.clear();
    FreeIdentityRegistries();
}

}  // namespace

BENCHMARK(BM_ResolveID);
