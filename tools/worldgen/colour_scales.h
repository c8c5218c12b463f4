// The named colours of the sample world's colour scales. The political,
// religion and culture scales list them in this order, so a database's
// `color` value can name any of them.
#pragma once

#include <string>
#include <vector>

#include "bmp_files.h"

namespace worldgen {

struct NamedColour {
    const char* name;
    Rgb rgb;
};
// 26 colours, light enough to stay legible when dimmed.
const std::vector<NamedColour>& ModelColours();

// The colours every map mode shares for water, and the terrain mode's
// winter.
inline constexpr Rgb kWaterRgb{110, 165, 220};
inline constexpr Rgb kWinterRgb{235, 240, 245};
// The terrain mode's colour of a land terrain of ModelTerrains().
Rgb TerrainRgb(const std::string& name);

}  // namespace worldgen
