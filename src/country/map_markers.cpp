#include "country/map_markers.h"

#include "country/country.h"

namespace {
std::vector<MapMarkerRequest>& Requests() {
    static std::vector<MapMarkerRequest> requests;
    return requests;
}
// A bound on the list between two clearings (a map frame asks far fewer).
constexpr std::size_t kMaxRequests = 65536;
}  // namespace

bool DrawCountryMapMarker(MapMarker marker, const CKVCountry* country, std::int32_t province, Point at,
                          bool fogged) {
    if (Requests().size() < kMaxRequests)
        Requests().push_back(
            MapMarkerRequest{marker, country != nullptr ? country->GetIndex() : 0, province, at, fogged});
    return false;
}

const std::vector<MapMarkerRequest>& GetMapMarkerRequests() { return Requests(); }
void ClearMapMarkerRequests() { Requests().clear(); }
