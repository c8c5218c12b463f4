#include "ai/agent.h"

#include "ai/ai_country.h"
#include "ai/subscriptions.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"

CAIAgent::~CAIAgent() {
    for (std::int32_t kind : subscriptions_) RemoveSubscriber(kind, this);
}

int CAIAgent::HandleEvent(CKVEvent* event) {
    if (event == nullptr || event->GetType() != _CKVEVT_AI_TICK_) return 0;
    // A tick reaching an agent that stopped is used up without effect.
    if (active_) OnTick(static_cast<CKVIntEvent*>(event)->GetValue());
    return 3;
}

void CAIAgent::Subscribe(std::int32_t kind) {
    if (GetSubscriberList(kind) == nullptr) return;
    AddSubscriber(kind, this, IsPlan());
    subscriptions_.push_back(kind);
}

void CAIAgent::Unsubscribe(std::int32_t kind) {
    RemoveSubscriber(kind, this);
    std::erase(subscriptions_, kind);
}

CAIAgent* GetKingOf(const CKVCountry* country) {
    if (country == nullptr || !country->IsAIControlled()) return nullptr;
    const auto* ai = dynamic_cast<const CKVAI*>(country);
    return ai != nullptr ? ai->king : nullptr;
}
