// Drawing the map's pictures inside the map view: nothing of the map is
// drawn where the side bar and the top bar stand.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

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

// Whether shaded triangles draw on the picture at all (16 bits a pixel, at
// most 2,400 rows).
bool CanDrawShadedTriangles(CImage& image);

// The spans of that clipped triangle's pixels, row by row, cut to `area`:
// span(row, from, to, position, step) with the ramp position of pixel
// `from` and the step to the next, both in 16.16. A picture made of these
// spans has the pixels DrawShadedTriangleClipped would draw inside the
// area, whatever the area, so a picture can be worked out once over a large
// area and shown cut to a smaller one.
using ShadedSpanFunction = std::function<void(std::int32_t row, std::int32_t from, std::int32_t to,
                                              std::int64_t position, std::int64_t step)>;
void ScanShadedTriangleClipped(const Point (&points)[3], const std::int32_t (&rampPositions)[3],
                               const Rect& area, const ShadedSpanFunction& span);
// The same spans appended to `spans`, for a caller that works through many
// small triangles (no call a span).
struct ShadedSpan {
    std::int32_t row, from, to;
    std::int64_t position, step;
};
void ScanShadedTriangleClipped(const Point (&points)[3], const std::int32_t (&rampPositions)[3],
                               const Rect& area, std::vector<ShadedSpan>& spans);
