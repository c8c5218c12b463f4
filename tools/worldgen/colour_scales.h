// The named colours of the sample world's colour scales. The political,
// religion and culture scales list them in this order, so a database's
// `color` value can name any of them.
#pragma once

#include <vector>

#include "bmp_files.h"

namespace worldgen {

struct NamedColour {
    const char* name;
    Rgb rgb;
};
// 26 colours, light enough to stay legible when dimmed.
const std::vector<NamedColour>& ModelColours();

}  // namespace worldgen
