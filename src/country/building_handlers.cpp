// What a country does with the smaller executed events that change what it
// builds, claims or invests: city improvements finished and lost, the
// national-core, claim and casus-belli province lists, efficiency and
// technology investments, manpower, the trade-restriction switch, policy
// changes and the answers to a loan it offered.
//
// The events come from peers: a province, country, slider or improvement
// kind outside its table, or an amount that is no finite number, is logged
// and refused.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/handler_feedback.h"
#include "country/ledger.h"
#include "country/policy.h"
#include "country/war_exits.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/country_technology.h"
#include "world/research.h"

namespace {

enum : std::int32_t {
    kMessageLoanAccepted = 48,  // LOANSACCEPT
    kMessageLoanRejected = 49,  // LOANSREJECT
};

bool BuildingIsProvinceId(std::int32_t province) { return province >= 0 && province <= kLastProvinceId; }

// The province of a list event; -1 (after a log line) when it is no province.
std::int32_t ListProvince(CKVCountry& country, CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    if (BuildingIsProvinceId(data.value)) return data.value;
    MOD_LOG("Province list change of country %d refused: no province %d\n", country.GetIndex(), data.value);
    return -1;
}

void AppendOnce(CList<std::int32_t>& list, std::int32_t province) {
    if (!list.Contains(province)) list.AddTail(province);
}

void RemoveAll(CList<std::int32_t>& list, std::int32_t province) {
    while (list.Remove(province)) {
    }
}

// The city of an improvement event's province, with the kind checked; null
// (after a log line) when either is not.
CKVCity* ImprovementCity(const CKVCountry& country, const CKVImprovementEventData& data) {
    const CProvince* province = BuildingIsProvinceId(data.province) ? GetProvince(data.province) : nullptr;
    CKVCity* city = province != nullptr ? province->GetCity() : nullptr;
    if (city != nullptr && data.improvementKind >= 0 && data.improvementKind < CKVCity::kImprovementCount)
        return city;
    MOD_LOG("Improvement event of country %d ignored: province %d, kind %d\n", country.GetIndex(), data.province,
            data.improvementKind);
    return nullptr;
}

void SetImprovement(CKVCountry& country, CKVEvent* event, std::uint8_t built) {
    CKVImprovementEventData data;
    ReadEventAs(*event, data);
    if (CKVCity* city = ImprovementCity(country, data)) city->improvements[data.improvementKind] = built;
}

// The lender hears the borrower's answer.
void LoanAnswer(CKVCountry& lender, CKVEvent* event, std::int32_t message) {
    CKVCountryEventData data;
    ReadEventAs(*event, data);
    if (data.country < 0 || data.country >= kCountryIndexCount) return;
    const CKVCountry* borrower = GetCountryByIndex(data.country);
    if (borrower == nullptr || LocalPlayerIndex() != lender.GetIndex()) return;
    const char* name = GetCountryDisplayName(data.country);
    PostGameMessageOneArg(message, lender.GetIndex(), name, name, borrower->capital);
}

// An efficiency investment: the amount truncated toward zero.
void InvestEfficiency(CKVCountry& country, CKVEvent* event, CKVTechnology& branch) {
    CKVEfficiencyData data;
    ReadEventAs(*event, data);
    if (!std::isfinite(data.value)) {
        MOD_LOG("Efficiency investment of country %d refused: the amount is no number\n", country.GetIndex());
        return;
    }
    branch.AddInvestment(std::trunc(data.value));
}

}  // namespace

// ------------------------------------------------------ city improvements

// The price is paid at the start; the authority sends the finish for the
// end date.
int CKVCountry::OnExecStartBuildImprovement(CKVEvent* event) {
    CKVImprovementEventData data;
    ReadEventAs(*event, data);
    CKVCity* city = ImprovementCity(*this, data);
    if (city == nullptr) return kEventTaken;
    static constexpr int kMonths[] = {DEF_BUILD_SHIPYARD_MONTHS, DEF_BUILD_BARRACK_MONTHS, DEF_BUILD_BAILIFF_MONTHS,
                                      DEF_BUILD_CITYRIGHTS_MONTHS, DEF_BUILD_COURTHOUSE_MONTHS};
    std::int32_t price = 0;
    switch (data.improvementKind) {
        case CKVCity::kShipyard: price = GetShipyardPrice(); break;
        case CKVCity::kBarrack: price = GetBarracksPrice(); break;
        case CKVCity::kBailiff: price = GetBailiffPrice(); break;
        case CKVCity::kCityRights: price = GetCityRightsPrice(); break;
        default: price = GetCourthousePrice(); break;
    }
    GameDate end = GetCurrentDate();
    AddMonthsToDate(end, static_cast<std::int64_t>(std::trunc(GetDefine(kMonths[data.improvementKind]))));
    BookExpense(kExpenseCity, static_cast<float>(price));
    // The marker: a shipyard at the port, the others at the manufactory.
    const CProvince* province = GetProvince(data.province);
    const bool shipyard = data.improvementKind == CKVCity::kShipyard;
    const Point site = shipyard ? province->GetPortPosition() : province->GetManufactoryPosition();
    const std::int32_t marker = shipyard                                       ? kConstructionShipyard
                                : data.improvementKind == CKVCity::kBarrack ? kConstructionBarrack
                                                                               : kConstructionImprovement;
    StartConstruction(marker, GetIndex(), data.province, end, 16, 0, false, site.x, site.y, data.construction);
    city->dateCompleted = end;
    city->running = data.improvementKind;
    if (IsAuthority())
        SendEventAt(new CKVImprovementEvent(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, GetID(), data.province,
                                            data.improvementKind, data.construction, GetIndex()),
                    end);
    UpdateCounters();
    return kEventTaken;
}

int CKVCountry::OnFinishBuildImprovement(CKVEvent* event) {
    PlaySoundForLocalPlayer(*this, kSoundImprovementDone);
    SetImprovement(*this, event, 1);
    return kEventTaken;
}

int CKVCountry::OnLoseBuilding(CKVEvent* event) {
    SetImprovement(*this, event, 0);
    return kEventTaken;
}

// -------------------------------- national cores, claims and casus belli
//
// A province sits in at most one of the three lists: a core before a claim
// before a casus-belli province.

int CKVCountry::OnAddNationalCore(CKVEvent* event) {
    const std::int32_t p = ListProvince(*this, event);
    if (p < 0) return kEventTaken;
    AppendOnce(nationalprovinces, p);
    RemoveAll(claimedprovinces, p);
    RemoveAll(casusbelliprovinces, p);
    return kEventTaken;
}

int CKVCountry::OnAddClaim(CKVEvent* event) {
    const std::int32_t p = ListProvince(*this, event);
    if (p < 0) return kEventTaken;
    if (!nationalprovinces.Contains(p)) AppendOnce(claimedprovinces, p);
    RemoveAll(casusbelliprovinces, p);
    return kEventTaken;
}

int CKVCountry::OnAddCasusBelliProvince(CKVEvent* event) {
    const std::int32_t p = ListProvince(*this, event);
    if (p < 0) return kEventTaken;
    if (!nationalprovinces.Contains(p) && !claimedprovinces.Contains(p)) AppendOnce(casusbelliprovinces, p);
    return kEventTaken;
}

int CKVCountry::OnRemoveCore(CKVEvent* event) {
    const std::int32_t p = ListProvince(*this, event);
    if (p < 0) return kEventTaken;
    RemoveAll(nationalprovinces, p);
    RemoveAll(claimedprovinces, p);
    RemoveAll(casusbelliprovinces, p);
    return kEventTaken;
}

int CKVCountry::OnRemoveClaim(CKVEvent* event) {
    const std::int32_t p = ListProvince(*this, event);
    if (p < 0) return kEventTaken;
    RemoveAll(claimedprovinces, p);
    RemoveAll(casusbelliprovinces, p);
    return kEventTaken;
}

int CKVCountry::OnRemoveCasusBelliProvince(CKVEvent* event) {
    const std::int32_t p = ListProvince(*this, event);
    if (p >= 0) RemoveAll(casusbelliprovinces, p);
    return kEventTaken;
}

// ------------------------------------- investments, manpower, switches

int CKVCountry::OnChangePE(CKVEvent* event) {
    InvestEfficiency(*this, event, GetTechnology().infra);
    return kEventTaken;
}

int CKVCountry::OnChangeTE(CKVEvent* event) {
    InvestEfficiency(*this, event, GetTechnology().trade);
    return kEventTaken;
}

int CKVCountry::OnAddManpower(CKVEvent* event) {
    CKVIntData data;
    ReadEventAs(*event, data);
    AddManpower(static_cast<float>(data.value));
    return kEventTaken;
}

int CKVCountry::OnInvestLand(CKVEvent* event) {
    CKVIntData data;
    ReadEventAs(*event, data);
    InvestLandTechnology(*this, static_cast<float>(data.value));
    return kEventTaken;
}

int CKVCountry::OnInvestNaval(CKVEvent* event) {
    CKVIntData data;
    ReadEventAs(*event, data);
    InvestNavalTechnology(*this, static_cast<float>(data.value));
    return kEventTaken;
}

int CKVCountry::OnTradeRestrictions(CKVEvent* /*event*/) {
    traderestrictions = traderestrictions != 0 ? 0 : 1;
    return kEventTaken;
}

int CKVCountry::OnExecChangePolicy(CKVEvent* event) {
    CKVPolicyEventData data;
    ReadEventAs(*event, data);
    if (data.slider < 0 || data.slider >= kPolicySliderCount) {
        MOD_LOG("Policy change of country %d refused: no slider %d\n", GetIndex(), data.slider);
        return kEventTaken;
    }
    policy->sliders[data.slider] = std::clamp(data.value, 0, 10);
    if (data.unconditional == 0) policy->SetNextDate();
    UpdateManpowerPool(false);
    return kEventTaken;
}

// ------------------------------------------------ answers to a loan offer

int CKVCountry::OnAcceptLoanMsg(CKVEvent* event) {
    LoanAnswer(*this, event, kMessageLoanAccepted);
    return kEventTaken;
}

int CKVCountry::OnDeclineLoanMsg(CKVEvent* event) {
    LoanAnswer(*this, event, kMessageLoanRejected);
    return kEventTaken;
}
