// The natives' picture on the map: a village above 30 natives, a smaller
// band below it, at the province's army site. The map draws it and the
// roll-over text picks it with the same look and place.
#pragma once

#include <cstdint>

class CProvince;
class CUnitSprite;

// Gives the sprite the look, zoom step and map position of the province's
// natives picture; false (the sprite untouched) when the province has no
// natives or the unit pictures are not loaded.
bool PlaceNativesPicture(const CProvince& province, CUnitSprite& sprite);
// The screen point lies on the province's natives picture as the map shows
// it while its settlements are shown.
bool NativesPictureContains(const CProvince& province, std::int32_t x, std::int32_t y);
