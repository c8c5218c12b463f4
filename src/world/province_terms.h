// Small reads of a province, its city and its owner that the province's
// economy, growth, revolt-risk and supply rules share.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/defines.h"
#include "core/game_date.h"
#include "world/Province.h"
#include "world/city.h"

class CKVCountry;
class CKVOwnerArea;
struct ContinentRecord;
struct ReligionRecord;

namespace province_terms {

// (int) of a define: truncated toward zero.
inline std::int32_t DefineInt(int entry) { return static_cast<std::int32_t>(GetDefine(entry)); }

inline bool HasImprovement(const CProvince& p, std::int32_t code) {
    return p.GetCity() != nullptr && p.GetCity()->HasBuilding(code);
}
// The city's fortress level as a float, 0 without a city.
inline float FortressLevel(const CProvince& p) {
    return p.GetCity() != nullptr ? p.GetCity()->GetFortress().GetLevel() : 0.0f;
}
inline std::int32_t FortressLevelInt(const CProvince& p) { return static_cast<std::int32_t>(FortressLevel(p)); }
// A city that is not yet a full colony city.
inline bool IsColonyCity(const CProvince& p) { return p.GetCity() != nullptr && p.GetCity()->IsColony(); }
inline bool HasSettlement(const CProvince& p) { return p.GetCity() != nullptr || p.GetTradingPost() != nullptr; }

// The city is under siege; the country of its besiegers (null without).
bool IsCityBesieged(const CProvince& p);
CKVCountry* GetBesieger(const CProvince& p);

// The owner accepts the culture; the two religions differ.
bool AcceptsCulture(const CKVCountry& country, std::int32_t culture);
bool ReligionsDifferFor(std::int32_t a, std::int32_t b);
const ReligionRecord* Religion(std::int32_t index);
const ContinentRecord* Continent(std::int32_t index);
// The province of the country's capital (province 0 when it has none).
const CProvince& CapitalProvince(const CKVCountry& country);
// The province lies in the land area or on the continent of the
// country's capital.
bool InCapitalAreaOrContinent(const CProvince& p, const CKVCountry& country);
// GetProvinceDistance between two province ids (0 when either is outside
// the provinces).
float DistanceBetween(std::int32_t a, std::int32_t b);
// Today is before the date plus the months.
bool IsTodayBeforeMonthsAfter(const GameDate& date, std::int64_t months);
// Some province of the land area is coastal.
bool IsCoastalArea(const CKVOwnerArea* area);
// The stability of the country as a whole number (-3..+3).
std::int32_t StabilityOf(const CKVCountry& country);
// The reserved rebels, natives and pirates countries; the five reserved
// ones (hidden and mercenaries too).
bool IsHostileReserved(std::int32_t index);
bool IsReservedIndex(std::int32_t index);
// The relation record of a toward b answers: co-belligerent, b is a's
// vassal, military access.
bool IsCobelligerent(const CKVCountry& a, std::int32_t b);
bool IsVassalOf(const CKVCountry& overlord, std::int32_t b);
bool HasMilitaryAccess(const CKVCountry& a, std::int32_t b);
// a is b, or has b as co-belligerent, or is b's vassal (whose side a
// province's owner and controller stand on).
bool StandsWith(const CKVCountry* a, const CKVCountry* b);
// a is b, or has b as co-belligerent, or has b as its vassal.
bool HasAsAlly(const CKVCountry* a, const CKVCountry* b);

}  // namespace province_terms
