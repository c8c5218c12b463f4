// Drawing the map's pictures inside the map view: nothing of the map is
// drawn where the side bar and the top bar stand.
#pragma once

#include <cstdint>
#include <span>

#include "platform/geometry.h"

class CImage;

// The part of the back buffer the map view covers, to which every picture
// of the map is clipped; the whole back buffer while no view is set up.
Rect MapViewClipRect();

// A shaded triangle (see DrawShadedTriangle) cut at the edges of the clip
// rectangle: nothing is drawn outside it, and corners beyond it keep their
// place (the triangle is not bent towards the edge).
void DrawShadedTriangleClipped(const Point (&points)[3], CImage& image, const std::int32_t (&rampPositions)[3],
                               std::span<const std::uint16_t> ramp, std::int32_t offsetX, std::int32_t offsetY,
                               const Rect& clip);
