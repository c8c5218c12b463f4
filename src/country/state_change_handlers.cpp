// Smaller country handlers: temporary revolt-risk modifiers, the loss of a
// manufactory to looting, and the civil-war notice.
#include <cstdint>

#include "core/event.h"
#include "core/event_record.h"
#include "core/game_date.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/country_parts.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/war_exits.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

enum : std::int32_t {
    kMessageCivilWarUs = 99,      // CWARUS
    kMessageCivilWarOther = 100,  // CWAROTHER
};

// The longest span a modifier may run, in years.
constexpr std::int32_t kLongestModifierYears = 1000;

}  // namespace

// The span comes from a peer: one with a negative part or beyond a
// thousand years is refused.
int CKVCountry::OnChangeModifier(CKVEvent* event) {
    CKVChangeModifierEventData data;
    ReadEventAs(*event, data);
    const GameDate& span = data.expiryDate;
    if (span.day < 0 || span.month < 0 || span.year < 0 || span.year > kLongestModifierYears) {
        MOD_LOG("Revolt-risk modifier refused: a span of %d years, %d months, %d days\n", span.year, span.month,
                span.day);
        return kEventTaken;
    }
    auto* modifier = new RevoltRiskModifier;
    modifier->expiry = GetCurrentDate();
    AddDateSpan(span, modifier->expiry);
    modifier->amount = data.modifier;
    revoltrisk.AddTail(modifier);
    return kEventTaken;
}

int CKVCountry::OnDestroyManufactory(CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    CProvince* province = data.value >= 1 && data.value <= kLastProvinceId ? GetProvince(data.value) : nullptr;
    if (province == nullptr) {
        MOD_LOG("Looting refused: province %d is not on the map\n", data.value);
        return kEventTaken;
    }
    if (CKVCity* city = province->GetCity()) city->ClearManufactory();
    return kEventTaken;
}

int CKVCountry::OnCivilWarMessage(CKVEvent* /*event*/) {
    if (IsLocalPlayer())
        PostProvinceMessage(kMessageCivilWarUs, GetIndex(), capital, {});
    else if (LocalPlayerKnowsCapitalOf(*this))
        PostProvinceMessage(kMessageCivilWarOther, GetIndex(), capital, {GetCountryDisplayName(GetIndex())});
    return kEventTaken;
}
