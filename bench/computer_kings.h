// The kings of the sample world's computer-run countries, started for a
// benchmark and taken down after it.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/subscriptions.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "sample_countries.h"

// Every landed computer-run country's king, started.
inline std::vector<CKVAI*> StartKings(const SampleWorld& world) {
    std::vector<CKVAI*> kings;
    for (const std::int32_t index : world.landed)
        if (auto* ai = dynamic_cast<CKVAI*>(GetCountryByIndex(index)); ai != nullptr && ai->king != nullptr) {
            ai->Start();
            kings.push_back(ai);
        }
    return kings;
}

// The events, the kings with their agents, the subscriptions and the
// identity registries go.
inline void EndKings(const SampleWorld& world) {
    GetScheduler().Clear();
    for (std::int32_t index : world.landed)
        if (CKVCountry* c = GetCountryByIndex(index)) c->ReleaseAI();
    DeleteAllAgents();
    ClearSubscriberLists();
    FreeIdentityRegistries();
}
