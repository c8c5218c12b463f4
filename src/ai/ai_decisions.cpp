/*
 * Holds back what a computer-run country decides until the scheduler hands out the next frame's
 * input. An act is wrapped in an event that looks the country up again at dispatch and, if a king
 * was named, runs only while he is still its active king. Ready-made events join the same queue
 * without these checks. Forgetting a country's decisions empties their acts but leaves the events
 * queued, where they no longer count as waiting.
 */
#include "ai/ai_decisions.h"

#include <utility>

#include "ai/agent.h"
#include "ai/king.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/scheduler.h"
#include "country/country.h"

namespace {

// Runs its act when dispatched among the next frame's input; it never
// leaves this machine.
class CAIDecisionEvent : public CKVGenericEvent {
public:
    CAIDecisionEvent(CKVCountry& country, const CAIKing* king, AIDecisionAct act)
        : CKVGenericEvent(_CKVEVT_AI_TICK_, country.GetID()),
          country_(&country),
          index_(country.GetIndex()),
          king_(king),
          kingId_(king != nullptr ? king->GetID() : kNullID),
          act_(std::move(act)) {
        SetFlags(false, true);
    }

    // Never runs.
    void Forget() { act_ = nullptr; }
    bool IsOf(const CKVCountry& country) const { return country_ == &country; }
    bool IsWaiting() const { return static_cast<bool>(act_); }

    int Dispatch() override {
        CKVCountry* country = GetCountryByIndex(index_);
        // The pointer is compared as well as the index, so an act meant for one country object
        // never runs on another that has taken its place.
        if (country == nullptr || country != country_ || !act_) return kEventNotTaken;
        if (king_ != nullptr) {
            const CAIKing* now = GetKingOf(country);
            // The identity is checked besides the address, since a new king may be allocated where
            // the old one stood.
            if (now != king_ || !(now->GetID() == kingId_) || !now->IsActive()) return kEventNotTaken;
        }
        act_(*country);
        return kEventTaken;
    }

private:
    CKVCountry* country_;
    std::int32_t index_;
    const CAIKing* king_;
    CKVID kingId_;
    AIDecisionAct act_;
};

}  // namespace

void PostAIDecision(CKVCountry& country, const CAIKing* king, AIDecisionAct act) {
    GetScheduler().PostInputEvent(new CAIDecisionEvent(country, king, std::move(act)));
}

void PostAIDecision(CKVEvent* event, bool everyMachine) {
    event->SetFlags(everyMachine, true);
    GetScheduler().PostInputEvent(event);
}

void ForgetAIDecisionsOf(const CKVCountry& country) {
    GetScheduler().ForEachInputEvent([&](CKVEvent* event) {
        if (auto* decision = dynamic_cast<CAIDecisionEvent*>(event); decision != nullptr && decision->IsOf(country))
            decision->Forget();
    });
}

std::int32_t CountWaitingAIDecisions() {
    std::int32_t n = 0;
    GetScheduler().ForEachInputEvent([&](CKVEvent* event) {
        if (auto* decision = dynamic_cast<CAIDecisionEvent*>(event); decision != nullptr && decision->IsWaiting()) ++n;
    });
    return n;
}
