// A country's diplomatic checks that the relation, alliance and war rules
// share, and the small steps they take on a country: losing stability,
// pricing an action, counting a contact, receiving a casus belli and asking
// to leave an alliance.
#include <algorithm>
#include <cmath>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/war_exits.h"
#include "game/game.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/religion.h"

namespace {

// The arrays held per country index, such as wardates, are read only after this bound holds.
bool DiplomaticChecksInTable(std::int32_t index) { return index >= 0 && index < kCountryIndexCount; }

// Null without a capital or a geography database. The two callers read that null in opposite ways.
const ContinentRecord* CapitalContinent(const CKVCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    const CKVGeographyDB* db = GetGeographyDB();
    if (capital == nullptr || db == nullptr) return nullptr;
    return db->GetContinent(capital->GetContinent());
}

}  // namespace

// An unknown continent carries no penalty here, while CapitalHasBadboyPenalty counts it as
// penalised.
bool CapitalHasWhitemanPenalty(const CKVCountry& country) {
    const ContinentRecord* continent = CapitalContinent(country);
    return continent != nullptr && continent->whiteman_penalty;
}

bool CapitalHasBadboyPenalty(const CKVCountry& country) {
    const ContinentRecord* continent = CapitalContinent(country);
    return continent == nullptr || continent->badboy_penalty;
}

// The elapsed time is cut to whole months, leftover days dropped: 2 years, 3 months and 20 days
// count as 27. With a define of 60, a truce still holds at 59 months and is over at 60.
bool CKVCountry::HasTruceWith(std::int32_t country) const {
    if (country == GetIndex() || !DiplomaticChecksInTable(country)) return false;
    GameDate span = GetCurrentDate();
    DateDifference(wardates[country], span);
    const std::int64_t months = std::int64_t{span.year} * 12 + span.month;
    return months < static_cast<std::int64_t>(std::trunc(GetDefine(DEF_TRUCE_MONTHS)));
}

GameDate CKVCountry::GetTruceEnd(std::int32_t country) const {
    if (!DiplomaticChecksInTable(country)) return GameDate{};
    GameDate end = wardates[country];
    AddMonthsToDate(end, static_cast<std::int64_t>(std::trunc(GetDefine(DEF_TRUCE_MONTHS))));
    return end;
}

// A religion flagged annexable has no coreligionists. While the predominanceTolerance rule is on,
// sharing a religion flagged predominance does not count either.
bool CKVCountry::IsCoreligionist(std::int32_t country) const {
    const CKVCountry* other = GetCountryByIndex(country);
    const ReligionRecord* record = GetReligionRecord(GetReligion());
    if (other == nullptr || record == nullptr || record->annexable) return false;
    if (other->GetReligion() != GetReligion()) return false;
    const CKVReligionFlags* flags = GetReligionFlags();
    const bool predominanceRule = flags != nullptr && flags->predominanceTolerance;
    return !predominanceRule || !record->predominance;
}

bool CKVCountry::IsDefenderOfFaith() const { return GetReligionDefender(GetReligion()) == GetIndex(); }

// The answer comes from the country's own records toward the listed indices. Indices without a
// country are passed over, and an empty list gives false.
bool CKVCountry::IsAllyAtWarWith(const CList<std::int32_t>& countries, std::int32_t country) {
    const CKVCountry* c = GetCountryByIndex(country);
    if (c == nullptr) return false;
    for (auto* node = countries.GetHead(); node != nullptr; node = node->next)
        if (DiplomaticChecksInTable(node->item) && GetCountryByIndex(node->item) != nullptr &&
            c->diplomacy->relationrecords[node->item].atwar != 0)
            return true;
    return false;
}

// Example: own income 500, theirs 250 and equal DIP give c = 2.0, d = 0.5 and dip = 1.0, so f is
// 1.0. With inflation at 0.1 the result is 1.1.
float CKVCountry::GetDiplomaticCostFactor(std::int32_t country) const {
    const CKVCountry* other = GetCountryByIndex(country);
    float f = 1.0f;
    if (other != nullptr) {
        const float own = static_cast<float>(provinceincome);
        const float theirs = static_cast<float>(other->provinceincome);
        const float c = std::clamp(own / 250.0f, 0.2f, 2.0f);
        // An income of 1 or less is not used as a divisor; c, which is then 0.2, stands in for the
        // ratio.
        float d = own > 1.0f ? theirs / own : c;
        d = std::clamp(d, 0.2f, 2.0f);
        // Each point of DIP the other country has above this one raises the price by a tenth, and
        // each point below lowers it by a tenth.
        const float dip = static_cast<float>(other->GetEffectiveDIP() - GetEffectiveDIP()) * 0.1f + 1.0f;
        f = std::clamp(dip * (d * c), 0.33f, 3.0f);
    }
    // Inflation multiplies after the clamp, so the factor can end above 3.0.
    return (1.0f + GetInflation()) * f;
}

void CKVCountry::CountContact(std::int32_t country) {
    const CKVCountry* other = GetCountryByIndex(country);
    if (other == nullptr) return;
    if (CapitalHasWhitemanPenalty(*this) && !CapitalHasWhitemanPenalty(*other)) ++whiteman;
}

GameDate CasusBelliExpiry(float months) {
    // Fractions of a month are dropped and a negative length becomes 0, which makes the expiry
    // today. 2.9 months give 2 months, or 60 days.
    const std::int64_t whole = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::trunc(months)));
    GameDate expiry = GetCurrentDate();
    AddDaysToDate(expiry, whole * 30);
    return expiry;
}

void CKVCountry::GiveCasusBelli(std::int32_t against, float months) {
    CKVCasusBelliEvent event(GetID(), CasusBelliExpiry(months), CKVID{kIdTypeCountry, against});
    InvokeDispatch(&event);
}

// Membership is not changed here. The request goes to the diplomacy server by way of the host.
void CKVCountry::SendReqLeaveAlliance(const CKVID& alliance, bool forced) {
    auto* event = new CKVAllianceEvent(_CKVEVT_REQ_LEAVE_ALLIANCE_, kDiplomacyServerID, alliance, GetIndex());
    event->GetRecord().forced = forced ? 1 : 0;
    ExecuteEventOnHost(event);
}
