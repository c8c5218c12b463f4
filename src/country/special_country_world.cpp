/*
 * Answers rule questions by forwarding to the game services, the configuration record, the
 * scenario, provinces and countries, with guards where a source can be absent. It holds no
 * variables of its own, so a result is as fresh as the object it was read from. Most functions
 * only ask; RemoveProvinceOwner passes a change on to the province.
 */
#include "country/special_country_world.h"

#include <map>

#include "core/game_services.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/religion.h"
#include "world/trading_post.h"


bool IsRuleAuthority() { return IsAuthority(); }

std::int32_t GetScenarioStartYear() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr ? scenario->absoluteStartYear : kDefaultAbsoluteStartYear;
}

std::int32_t GetCurrentYear() { return GetCurrentDate().year; }

bool IsTutorialGame() {
    const CKVScenarioInformation* scenario = GetScenarioInformation();
    return scenario != nullptr && scenario->tutorial != 0;
}

std::int32_t GetGameDifficulty() { return GetDifficultySetting(); }
// Just the value 1 counts as on; another nonzero value reads as off.
bool AreCivilWarsOn() { return GetConfigRecord().civilWars == 1; }

std::int32_t ProvinceRevoltRisk(const CProvince& province) { return province.GetRevoltRisk(); }
float ProvinceTradeValue(const CProvince& province) { return province.GetTradeValue(); }

bool BelongsToCentreOfTradeElsewhere(const CProvince& province) { return province.HasCOT() && !province.IsCOTSeat(); }


CKVTradingPost* FindTradingPost(std::int32_t province) {
    if (province < kFirstProvinceId || province > kLastProvinceId) return nullptr;
    // Posts are reached through the countries' lists, so a lookup walks country by country from
    // index 1 and the lowest index with a match wins. Index 0 is not searched.
    for (std::int32_t i = 1; i < kCountryIndexCount; ++i) {
        CKVCountry* country = GetCountryByIndex(i);
        if (country == nullptr) continue;
        for (auto it = country->tradingposts.Begin(); it.IsValid(); it.Advance()) {
            auto* post = dynamic_cast<CKVTradingPost*>(it.Get());
            if (post != nullptr && post->GetLocation() == province) return post;
        }
    }
    return nullptr;
}

void RemoveProvinceOwner(CProvince& province) { province.RemoveOwner(); }

bool HasDefectionPenalty(std::int32_t /*religion*/) { return false; }

bool IsDefenderOfFaith(const CKVCountry& country) {
    // The index test keeps a country of index 0 from matching a defender value of 0.
    return GetReligionDefender(country.GetReligion()) == country.GetIndex() && country.GetIndex() > 0;
}

CKVCountry* GetRebelsCountry() {
    const std::int32_t index = GetRebelsCountryIndex();
    return index > 0 ? GetCountryByIndex(index) : nullptr;
}

bool IsHeldByRebels(const CProvince& province) {
    const CKVCountry* rebels = GetRebelsCountry();
    // Without the null test, a province with no controller would count as rebel-held while no
    // rebels' country exists.
    return rebels != nullptr && province.GetController() == rebels;
}

bool IsProvinceBesieged(const CProvince& province) {
    if (province.units == nullptr) return false;
    for (auto it = province.units->Begin(); it.IsValid(); it.Advance())
        if (it.Get() != nullptr && it.Get()->siege != nullptr) return true;
    return false;
}

