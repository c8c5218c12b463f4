/*
 * Builds the events that end, or ask again, what an alliance waits for. LapseAllianceOffer and
 * WithdrawCallToArms allocate an event and hand it to ExecuteEventNow, while AskWaitingCallsAgain
 * passes events from the stack straight to the country's HandleEvent. The alliance's calledmembers
 * list decides whether a call still waits; the AllianceCall record only adds its details.
 */
#include "country/alliance_answers.h"

#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "country/country.h"
#include "country/event_kinds_diplomacy.h"
#include "game/diplomatic_lists.h"

void LapseAllianceOffer(const CKVID& alliance, std::int32_t country, std::int32_t other) {
    // Nothing is sent for an alliance or country that is already gone.
    if (ResolveAlliance(alliance) == nullptr || GetCountryByIndex(country) == nullptr) return;
    ExecuteEventNow(new CKVAllianceEvent(_CKVEVT_ALLIANCE_SUB_OFFER_, CKVID{kIdTypeCountry, country}, alliance, other));
}

AllianceCall CallOf(const CKVHonorAllianceEventData& request, std::int32_t member) {
    AllianceCall call;
    call.member = member;
    call.side = request.side;
    call.war = request.war;
    call.enemy = request.enemy;
    call.caller = request.caller;
    return call;
}

void WithdrawCallToArms(const CKVAlliance& alliance, std::int32_t member) {
    if (!alliance.calledmembers.Contains(member)) return;
    // A member can be listed without a call record; enemy and caller then go out as 0.
    const AllianceCall* call = alliance.FindCall(member);
    auto* withdrawn = new CKVHonorAllianceEvent(_CKVEVT_EXEC_HONOR_ALLIANCE_, CKVID{kIdTypeCountry, member},
                                                alliance.GetIdentity(), kNullID, kNullID,
                                                call != nullptr ? call->enemy : 0, call != nullptr ? call->caller : 0);
    withdrawn->GetRecord().country = member;
    ExecuteEventNow(withdrawn);
}

void AskWaitingCallsAgain(CKVCountry& country) {
    const std::int32_t member = country.GetIndex();
    // The calls are gathered first: an answer may change the lists.
    std::vector<CKVHonorAllianceEventData> waiting;
    GetAllianceList().ForEach([&](const CKVAlliance* alliance) {
        if (alliance == nullptr || !alliance->calledmembers.Contains(member)) return;
        CKVHonorAllianceEventData request;
        request.alliance = alliance->GetIdentity();
        // Without a record the request still goes out, with only its alliance filled in.
        if (const AllianceCall* call = alliance->FindCall(member)) {
            request.side = call->side;
            request.war = call->war;
            request.enemy = call->enemy;
            request.caller = call->caller;
        }
        waiting.push_back(request);
    });
    for (const CKVHonorAllianceEventData& request : waiting) {
        // The request lives only for this pass, so a handler must not keep its address.
        CKVHonorAllianceEvent again(_CKVEVT_REQUEST_HONOR_ALLIANCE_, country.GetID(), request.alliance, request.side,
                                    request.war, request.enemy, request.caller);
        country.HandleEvent(&again);
    }
}
