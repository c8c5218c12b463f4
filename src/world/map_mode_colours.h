// The colours of a land province in the religions (7) and cultures (9)
// map modes: the column of the mode's colour scale and the shade offset
// (15 the neutral default). The map modes turn the column into the
// visible colour and colour the other provinces by their terrain; the
// religions mode also draws the Empire's outline in place of owner
// borders.
#pragma once

#include <cstdint>

class CProvince;

struct ProvinceMapColour {
    std::int32_t colour = 26;
    std::int32_t shadeOffset = 15;
};

// Owned: the owner's state religion's colour (the first religion's for an
// owner without one), brighter the higher the revolt risk. Unowned: 26.
ProvinceMapColour ReligionModeColour(const CProvince& province);
// The colour of the province's culture when it is a valid culture, else 26.
ProvinceMapColour CultureModeColour(const CProvince& province);
