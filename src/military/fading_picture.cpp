/*
 * Keeps placed pictures in one list for the whole program; the getter returns that list itself, so
 * a reset empties it.
 */
#include "military/fading_picture.h"

namespace {
std::vector<FadingUnitPicture> g_pictures;
}  // namespace

void PlaceFadingUnitPicture(std::int32_t province, bool fleet, bool shown) {
    g_pictures.push_back(FadingUnitPicture{province, fleet, shown});
}
const std::vector<FadingUnitPicture>& GetFadingUnitPictures() { return g_pictures; }
void ResetFadingUnitPictures() { g_pictures.clear(); }
