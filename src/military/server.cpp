#include "military/server.h"

#include "core/event.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"

namespace {
std::vector<ServerRequest> g_requests;

// The two requests the countries' own clock and wars need answered before
// the servers exist: a bank loan becomes the loan under a fresh identity,
// a declaration of war the war with its two sides. Each answer is queued to
// run (and be sent) on every machine, as a server's answer comes after the
// request.
void AnswerStandInRequest(CKVEvent& event) {
    if (event.GetType() == _CKVEVT_REQ_GETLOAN_) {
        CKVLoanEventData data;
        if (!ReadEventAs(event, data) || GetCountryByIndex(data.borrower) == nullptr) return;
        auto* loan = new CKVLoanEvent(_CKVEVT_EXEC_GETLOAN_, CKVID{kIdTypeCountry, data.borrower}, data.lender,
                                      data.amount, data.interestRate, data.dueDate, data.borrower);
        loan->GetRecord().loan = NewDynamicID();
        QueueEvent(loan);
    } else if (event.GetType() == _CKVEVT_REQ_SETUP_WAR_) {
        CKVWarEventData data;
        if (!ReadEventAs(event, data)) return;
        CKVCountry* attacker = GetCountryByIndex(data.country);
        if (attacker == nullptr || GetCountryByIndex(data.otherCountry) == nullptr ||
            !attacker->CanDeclareWar(data.otherCountry))
            return;
        attacker->GetDiplomacy()->relationrecords[data.otherCountry].requestpending = 1;
        const CKVID war = NewDynamicID();
        const CKVID side = NewDynamicID();
        const CKVID otherSide = NewDynamicID();
        QueueEvent(new CKVWarEvent(_CKVEVT_EXEC_SETUP_WAR_, attacker->GetID(), war, side, otherSide, data.country,
                                   data.otherCountry));
    }
}
}  // namespace

CKVServer::CKVServer() { SetID(kIdTypeServer, 1); }

int CKVServer::HandleEvent(CKVEvent* event) { return RouteServerEvent(event); }

int RouteServerEvent(CKVEvent* event) {
    // A network client never acts as a server, and the authority has no
    // servers yet: it only notes the requests addressed to them.
    if (event == nullptr || !IsAuthority()) return 0;
    if (event->GetTarget().type != kIdTypeServer) return 0;
    ServerRequest request;
    request.type = event->GetType();
    request.server = event->GetTarget();
    request.data.resize(event->GetDataSize());
    event->WriteData(request.data.data());
    g_requests.push_back(std::move(request));
    AnswerStandInRequest(*event);
    return 0;
}

const std::vector<ServerRequest>& GetServerRequests() { return g_requests; }
void ResetServerRequests() { g_requests.clear(); }
