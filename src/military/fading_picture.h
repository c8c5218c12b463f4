// The fading picture of a destroyed army or fleet, placed where the unit
// stood.
//
// Stand-in until the unit pictures are built: placing a picture records it
// and draws nothing.
#pragma once

#include <cstdint>
#include <vector>

struct FadingUnitPicture {
    std::int32_t province = 0;
    bool fleet = false;
    // Drawn for the local player.
    bool shown = false;
};

void PlaceFadingUnitPicture(std::int32_t province, bool fleet, bool shown);
// Stand-in only: the pictures placed since the last reset.
const std::vector<FadingUnitPicture>& GetFadingUnitPictures();
void ResetFadingUnitPictures();
