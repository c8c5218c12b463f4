// The computer-run countries of the sample world (SampleWorld) for the
// benchmarks of the computer player: the agents' identities, notification
// lists and generator set up as a game's start has them, the kings
// started, and all of it torn down again.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/subscriptions.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "sample_countries.h"

inline void BeginKings() {
    InitIdentityRegistries(kNullID);
    ClearSubscriberLists();
    SeedGameRandom(4711);
}

// Every computer-run country of the world that has its king, the king
// started (the treasury set first, unless `treasury` is below 0).
inline std::vector<CKVAI*> StartKings(const SampleWorld& world, float treasury = -1.0f) {
    std::vector<CKVAI*> kings;
    for (const std::int32_t index : world.landed)
        if (auto* ai = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); ai != nullptr && ai->king != nullptr) {
            if (treasury >= 0.0f) ai->treasury = treasury;
            ai->Start();
            kings.push_back(ai);
        }
    return kings;
}

// The computer-run country with the most provinces (the first of equal
// ones), its king not started; null when there is none.
inline CKVAI* LargestComputerCountry(const SampleWorld& world) {
    CKVAI* largest = nullptr;
    for (const std::int32_t index : world.landed)
        if (auto* c = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); c != nullptr && c->king != nullptr)
            if (largest == nullptr || c->ownedprovinces.GetCount() > largest->ownedprovinces.GetCount()) largest = c;
    return largest;
}

// The events dropped, every country's king released and every agent
// deleted, the notification lists and the identities freed.
inline void EndKings(const SampleWorld& world) {
    GetScheduler().Clear();
    for (const std::int32_t index : world.landed)
        if (CKVCountry* c = GetCountryByIndex(index)) c->ReleaseAI();
    DeleteAllAgents();
    ClearSubscriberLists();
    FreeIdentityRegistries();
}
