// The country markers the map modes draw on provinces: the empire's, a
// country's own, religion and conversion markers, the claim symbols and
// the local player's relation markers. Stand-in until the countries' map
// symbols carry their pictures: nothing is drawn; each request is kept in
// a list that the map's next frame starts anew, so the choices can be
// checked.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"

class CKVCountry;

enum class MapMarker : std::int32_t {
    kEmpireProvince,   // the province belongs to the empire
    kOwner,            // the owner's own markers
    kOwnerReligion,    // the owner's state religion
    kProvinceReligion, // the province's religion, unlike the owner's
    kNational,         // the local player's national province
    kClaim,            // ... claimed province
    kCasusBelli,       // ... casus-belli province
    kReligiousClaim,   // a religious casus belli of the local player
    kWar,              // the local player is at war with the owner
    kVassal,           // ... the owner is its vassal
    kMilitaryAlliance, // ... in a military alliance with the owner
    kDynasticAlliance, // ... a royal marriage with the owner
    kTradeAgreement,   // ... a trade agreement with the owner
    kConversion,       // a country whose religion converts its national province
};

struct MapMarkerRequest {
    MapMarker marker;
    std::int32_t country;  // country index (0: none)
    std::int32_t province;
    Point at;
    bool fogged;
};

// Draws the marker of the country at the map point; false while nothing
// is drawn (always, for now).
bool DrawCountryMapMarker(MapMarker marker, const CKVCountry* country, std::int32_t province, Point at,
                          bool fogged);
// The requests since the list was last cleared.
const std::vector<MapMarkerRequest>& GetMapMarkerRequests();
void ClearMapMarkerRequests();
