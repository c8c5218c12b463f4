/*
 * Turns a country's request event into an executed one on the authority. HandleDomesticRequest
 * picks a case by event type; the case reads the record, Requester confirms the sender, and some
 * cases add a test of their own, such as a province range or a boost permission. What passes is
 * built as a new event addressed to the country and handed to ExecuteEventNow, while the request
 * object is left as it came. A request that fails a test simply ends there, so the tests must
 * stand before the execution. Nothing is remembered here between calls.
 */
#include "military/domestic_server.h"

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "military/server.h"
#include "world/Province.h"
#include "world/religion.h"

namespace {

CKVID DomesticServerCountryID(std::int32_t index) { return CKVID{kIdTypeCountry, index}; }

// The country the request is for: it exists and the sender plays it.
CKVCountry* Requester(const CKVEvent& event, std::int32_t index) {
    // RequestedCountry looks the index up first, and a null from it ends the test before the
    // sender is compared. Callers need only the null test to know that the request is to be
    // dropped.
    CKVCountry* country = RequestedCountry(event, index);
    if (country == nullptr || !IsRequestFromCountry(event, {index})) return nullptr;
    return country;
}

// Both ends of the range count as on the map. A false result has been logged already, so callers
// return without a message of their own.
bool IsMapProvince(const CKVEvent& event, std::int32_t id) {
    if (id >= kFirstProvinceId && id <= kLastProvinceId) return true;
    MOD_LOG("Request %d dropped: province %d is outside the map\n", static_cast<int>(event.GetType()),
            static_cast<int>(id));
    return false;
}

// The executed copy of a request's record: the new type, addressed to the
// country, undated.
template <typename Event>
void ExecuteCopy(const Event& request, std::uint16_t type, std::int32_t country) {
    // The new event starts from the request's whole record, so the fields other than type, target
    // and date go on as the sender filled them. Whatever a case has to test in them must be tested
    // before this call.
    auto* executed = new Event(request.GetRecord());
    executed->GetRecord().type = type;
    executed->GetRecord().target = DomesticServerCountryID(country);
    executed->GetRecord().date = GameDate{};
    ExecuteEventNow(executed);
}

// Serves four loan requests in two ways. A new loan keeps the terms of the request and gets a
// fresh id; cancel, pay and extend must name an existing loan that the requester owes, and their
// terms are then taken from that loan.
void OnLoan(CKVEvent* event) {
    auto* request = dynamic_cast<CKVLoanEvent*>(event);
    if (request == nullptr) return;
    const CKVLoanEventData& r = request->GetRecord();
    CKVCountry* borrower = Requester(*event, r.borrower);
    if (borrower == nullptr) return;
    if (event->GetType() == _CKVEVT_REQ_GETLOAN_) {
        // The bank is recognised by the pirates' id as lender. CanAffordLoan is asked only for
        // such a loan; one from another lender goes ahead without it.
        const bool bank = r.lender == GetPiratesID();
        if (bank && !borrower->CanAffordLoan()) return;
        auto* loan = new CKVLoanEvent(r);
        CKVLoanEventData& out = loan->GetRecord();
        out.type = _CKVEVT_EXEC_GETLOAN_;
        out.target = DomesticServerCountryID(r.borrower);
        out.date = GameDate{};
        // Replaces whatever loan id the request carried. Later requests name the loan by this id,
        // which is how ResolveDynamicObject finds it further down.
        out.loan = NewDynamicID();
        ExecuteEventNow(loan);
        return;
    }
    // Cancel, pay or extend: the loan's own terms, whatever the request says.
    const auto* loan = dynamic_cast<const CKVLoan*>(ResolveDynamicObject(r.loan));
    // Null covers two cases: the id resolves to nothing, or it resolves to a dynamic object that
    // is not a loan.
    if (loan == nullptr) return;
    // Requester has proved only who sent the request; this proves that the loan is that country's
    // debt. Without it a player could cancel, pay or extend a loan of another country by naming
    // its id.
    if (!(loan->borrower == borrower->GetID())) {
        MOD_LOG("Request %d dropped: country %d does not owe loan %d\n", static_cast<int>(event->GetType()),
                static_cast<int>(r.borrower), static_cast<int>(r.loan.id));
        return;
    }
    auto* executed = new CKVLoanEvent(r);
    CKVLoanEventData& out = executed->GetRecord();
    // One line serves cancel, pay and extend because it relies on each executing type lying
    // exactly four above its request type. Renumbering either group of ids breaks this.
    out.type = static_cast<std::uint16_t>(event->GetType() + 4);
    out.target = DomesticServerCountryID(r.borrower);
    out.date = GameDate{};
    out.lender = loan->lender;
    out.amount = static_cast<float>(loan->amount);
    out.interestRate = loan->interest;
    out.dueDate = loan->expirydate;
    ExecuteEventNow(executed);
}

// Ties the branch numbers 0 to 4 to the country's own tests. The order must match the numbering
// used where boost events are made, or a request would be judged by the test of another branch.
bool MayBoost(const CKVCountry& country, std::int32_t branch) {
    switch (branch) {
    case 0: return country.CanBoostTrade();
    case 1: return country.CanBoostInfra();
    case 2: return country.CanBoostStability();
    case 3: return country.CanBoostLand();
    case 4: return country.CanBoostNaval();
    default: return true;
    }
}

}  // namespace

// The cases return the same value whether the request was executed or refused, so a caller cannot
// learn the outcome from it. The null test has to come before the switch reads the type.
int HandleDomesticRequest(CKVEvent* event) {
    if (event == nullptr || !IsAuthority()) return kEventNotTaken;
    switch (event->GetType()) {
    case _CKVEVT_REQ_GETLOAN_:
    case _CKVEVT_REQ_CANCELLOAN_:
    case _CKVEVT_REQ_PAYLOAN_:
    case _CKVEVT_REQ_EXTENDLOAN_: OnLoan(event); return kEventNotTaken;
    case _CKVEVT_REQ_BUILD_FACILITY_: {
        // A received request is built as a plain build event: its block is
        // read in the manufactory layout it was sent in.
        CKVBuildFacilityEventData data;
        // On false the data has not been filled from the event, so neither country nor province
        // may be read before this test.
        if (!ReadEventAs(*event, data)) {
            MOD_LOG("Manufactory request refused: its block is too short\n");
            return kEventNotTaken;
        }
        if (Requester(*event, data.country) == nullptr) return kEventNotTaken;
        if (!IsMapProvince(*event, data.province)) return kEventNotTaken;
        // The received object is of the plain build class and cannot go through ExecuteCopy
        // itself. A temporary of the manufactory class carries the data instead; it lives until
        // the call ends, and the executed event is a separate object.
        ExecuteCopy(CKVBuildFacilityEvent(data), _CKVEVT_EXEC_BUILD_FACILITY_, data.country);
        return kEventNotTaken;
    }
    case _CKVEVT_REQ_BOOST_INVESTMENT_: {
        auto* request = dynamic_cast<CKVBoostEvent*>(event);
        if (request == nullptr) return kEventNotTaken;
        CKVCountry* country = Requester(*event, request->GetRecord().country);
        // The null test stands first because MayBoost takes the country by reference.
        if (country == nullptr || !MayBoost(*country, request->GetRecord().branch)) return kEventNotTaken;
        ExecuteCopy(*request, _CKVEVT_EXEC_BOOST_INVESTMENT_, request->GetRecord().country);
        return kEventNotTaken;
    }
    case _CKVEVT_SEND_MERCHANT_: {
        auto* request = dynamic_cast<CKVMerchantEvent*>(event);
        if (request == nullptr || Requester(*event, request->GetRecord().country) == nullptr) return kEventNotTaken;
        // The centre of trade is given as a province id, so it passes the same range test as a
        // building site.
        if (!IsMapProvince(*event, request->GetRecord().centreOfTrade)) return kEventNotTaken;
        // The same kind, now to the country, with the pass-on flag set.
        auto* executed = new CKVMerchantEvent(request->GetRecord());
        executed->GetRecord().target = DomesticServerCountryID(request->GetRecord().country);
        executed->GetRecord().date = GameDate{};
        // The type is left as it was, so target, date and this flag are all that set the executed
        // event apart from the request.
        executed->GetRecord().passOn = 1;
        ExecuteEventNow(executed);
        return kEventNotTaken;
    }
    case _CKVEVT_REQ_START_EXPANDING_FORTRESS_: {
        auto* request = dynamic_cast<CKVExpandFortressEvent*>(event);
        if (request == nullptr || Requester(*event, request->GetRecord().country) == nullptr) return kEventNotTaken;
        if (!IsMapProvince(*event, request->GetRecord().province)) return kEventNotTaken;
        ExecuteCopy(*request, _CKVEVT_EXEC_START_EXPANDING_FORTRESS_, request->GetRecord().country);
        return kEventNotTaken;
    }
    case _CKVEVT_REQUEST_INVESTMENT_CHANGE_: {
        auto* request = dynamic_cast<CKVInvestmentEvent*>(event);
        if (request == nullptr || Requester(*event, request->GetRecord().country) == nullptr) return kEventNotTaken;
        ExecuteCopy(*request, _CKVEVT_INVESTMENT_CHANGE_, request->GetRecord().country);
        return kEventNotTaken;
    }
    case _CKVEVT_REQUEST_SET_MAINTENANCE_: {
        auto* request = dynamic_cast<CKVMaintenanceEvent*>(event);
        if (request == nullptr || Requester(*event, request->GetRecord().country) == nullptr) return kEventNotTaken;
        ExecuteCopy(*request, _CKVEVT_SET_MAINTENANCE_, request->GetRecord().country);
        return kEventNotTaken;
    }
    case _CKVEVT_REQ_CHANGE_TOLERANCE_: {
        auto* request = dynamic_cast<CKVToleranceEvent*>(event);
        if (request == nullptr || Requester(*event, request->GetRecord().country) == nullptr) return kEventNotTaken;
        // One byte per religion of the database; the rest stays 0.
        auto* executed = new CKVToleranceEvent(_CKVEVT_EXEC_CHANGE_TOLERANCE_, DomesticServerCountryID(request->GetRecord().country),
                                               request->GetRecord().country);
        // The loop has two limits. The religion count keeps bytes beyond the last religion from
        // being taken over from the request, and the slot count keeps a large database from
        // running past the array. With 8 religions and at least 8 slots, entries 0 to 7 are
        // copied.
        const int religions = GetReligionCount();
        for (int i = 0; i < religions && i < static_cast<int>(CKVToleranceEventData::kReligionSlots); ++i)
            executed->GetRecord().tolerance[i] = request->GetRecord().tolerance[i];
        ExecuteEventNow(executed);
        return kEventNotTaken;
    }
    case _CKVEVT_REQ_CHANGE_POLICY_: {
        auto* request = dynamic_cast<CKVPolicyEvent*>(event);
        if (request == nullptr) return kEventNotTaken;
        const CKVPolicyEventData& r = request->GetRecord();
        CKVCountry* country = Requester(*event, r.country);
        // MayChangePolicy is asked about the requested value only while the unconditional field is
        // 0.
        if (country == nullptr || (r.unconditional == 0 && !country->MayChangePolicy(r.value))) return kEventNotTaken;
        // The loss of stability is executed before the change itself. Both come after the tests,
        // so a refused change costs the country nothing.
        ExecuteEventNow(new CKVGenericEvent(_CKVEVT_DECREASE_STABILITY_, DomesticServerCountryID(r.country)));
        ExecuteCopy(*request, _CKVEVT_EXEC_CHANGE_POLICY_, r.country);
        return kEventNotTaken;
    }
    case _CKVEVT_REQ_CHANGE_RELIGION_: {
        auto* request = dynamic_cast<CKVChangeReligionEvent*>(event);
        if (request == nullptr || Requester(*event, request->GetRecord().country) == nullptr) return kEventNotTaken;
        ExecuteCopy(*request, _CKVEVT_EXEC_CHANGE_RELIGION_, request->GetRecord().country);
        return kEventNotTaken;
    }
    case _CKVEVT_REQ_DOF_: {
        auto* request = dynamic_cast<CKVCountryEvent*>(event);
        if (request == nullptr || Requester(*event, request->GetRecord().country) == nullptr) return kEventNotTaken;
        // Built from the country index alone; no other field of the request is taken over.
        ExecuteEventNow(new CKVCountryEvent(_CKVEVT_EXEC_DOF_, DomesticServerCountryID(request->GetRecord().country),
                                            request->GetRecord().country));
        return kEventNotTaken;
    }
    case _CKVEVT_REQ_START_BUILD_IMPROVEMENT_: {
        auto* request = dynamic_cast<CKVImprovementEvent*>(event);
        if (request == nullptr || Requester(*event, request->GetRecord().country) == nullptr) return kEventNotTaken;
        if (!IsMapProvince(*event, request->GetRecord().province)) return kEventNotTaken;
        ExecuteCopy(*request, _CKVEVT_EXEC_START_BUILD_IMPROVEMENT_, request->GetRecord().country);
        return kEventNotTaken;
    }
    default: return kEventNotTaken;
    }
}
