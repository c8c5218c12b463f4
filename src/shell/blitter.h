// The blitter: all drawing of one picture onto another.
//
// BlitImage clips the source rectangle, applies the target's scroll origin
// and chooses the copy by the blit modes of source and target and by their
// depths. System pictures (mode 1) are copied by the game's own loops onto
// system targets: 8-bit onto 8-bit with index 0 transparent, 16-bit onto
// 16-bit with pure green transparent, and 8-bit onto 16-bit through the
// palette (index 0 transparent, 1 a shadow that halves the target) at five
// zoom levels, wrapping around the target's edges. Video pictures (mode 0)
// are drawn by the device's colour-keyed copy, the back buffer reaches the
// screen picture (mode 2) by CopyToScreen, the movie frame (mode 6) is
// copied from its surface, and run-length pictures go to DrawRunLengths.
//
// Every blit rounds the target x, the source rectangle's left and right and
// the clip rectangle's left and right down to even numbers first. No blit
// writes outside its target or reads outside its source, whatever the
// rectangles it is given.
#pragma once

#include <cstdint>

#include "core/records.h"

class CImageBase;

// Draws the source rectangle of the source with its top-left corner at
// (x, y) of the target, inside the clip rectangle (the whole target when
// null). False when clipping leaves nothing (or the source's zoom shift
// is outside 0..4); true otherwise, also when no routine draws that pair
// of blit modes.
bool BlitImage(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
               const Rect& sourceRect, const Rect* clip);
// The whole source at (x, y), without clip rectangle.
bool BlitImageAt(CImageBase& source, std::int32_t x, std::int32_t y, CImageBase& target);
// Copies the whole map layer into the target at (x, y), unrolled from the
// given origin: the layer seen from its origin.
void BlitFromMapImage(std::int32_t y, std::int32_t x, std::int32_t originX,
                      std::int32_t originY, CImageBase& target);
// The same for any ring-buffer picture.
void BlitFromRingImage(CImageBase& layer, std::int32_t y, std::int32_t x, std::int32_t originX,
                       std::int32_t originY, CImageBase& target);

// Cuts the source rectangle and moves (x, y) so that a source drawn at
// 1/2^shift of its size stays inside the clip rectangle. False when
// nothing is left.
bool ClipBlit(std::int32_t& x, std::int32_t& y, Rect& source, const Rect& clip,
              std::int32_t shift);

// The copy routines, with (x, y) and the rectangle already clipped.
// 8-bit onto 8-bit, index 0 transparent, no zoom.
void Copy8(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
           const Rect& rect);
// 16-bit onto 16-bit; pure green is transparent when the source has that
// colour or is zoomed.
void Copy16(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
            const Rect& rect);
// 8-bit onto 16-bit through the palette table of the source's draw style,
// wrapping around the target's edges.
void Expand8To16(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
                 const Rect& rect);
// The rows of the source rectangle onto the screen picture at the clip
// rectangle's top-left corner.
void CopyToScreen(CImageBase& target, CImageBase& source, const Rect& rect, const Rect& clip);
// The device's copy of a video picture: pure green is transparent.
void DeviceBlit(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
                const Rect& rect);
