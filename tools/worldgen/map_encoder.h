// The encoder of the map's lightmap files: a raster of province ids and
// shades becomes independently decodable 32 by 32 blocks, each a province
// list, a quadtree, colour indices and 6-bit shades.
//
// Borders between two land provinces are drawn as a one-pixel line of
// references on the province's own side: the pixel names its province as
// the base and the neighbour's adjacency slot, so that the game can draw
// an owner border there. A quadtree leaf is kept as long as its pixels are
// one list entry and every shade the game's renderer interpolates across it
// stays within +-2 of the raster's (the edges shared with the next blocks
// taken from the raster). Identical blocks share their data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "world_model.h"

namespace worldgen {

// What the encoder needs to know of the provinces.
struct BorderRule {
    // True for a province whose borders with another such province are
    // drawn as references (land provinces, not rivers or polar wastes).
    std::function<bool(std::int32_t id)> bordered;
    // The adjacency slot of `neighbour` in `id`'s records, -1 when none.
    std::function<std::int32_t(std::int32_t id, std::int32_t neighbour)> slotOf;
};

// The side of a block in pixels.
inline constexpr int kBlock = 32;

// The highest slot a reference can name (15 means "the base itself").
inline constexpr std::int32_t kMaxReferenceSlot = 14;
// The highest list position a reference's base can have.
inline constexpr std::int32_t kMaxBasePosition = 59;
// The tolerance of a leaf's shades.
inline constexpr int kShadeTolerance = 2;

// The value a pixel of the raster is encoded as: its province, or a
// reference entry to it (2020 and above, base position still 0).
std::uint16_t ReferenceEntry(std::int32_t basePosition, std::int32_t s1, std::int32_t s2);

// One block record (the block at block column bx, row by); the raster's
// width and height are multiples of 32 and x wraps around its width.
std::string EncodeBlock(const Raster& raster, std::int32_t bx, std::int32_t by, const BorderRule& rule);

// A whole lightmap file: offset table, size and block data. False (and the
// reason) when the data does not fit 24-bit offsets.
bool EncodeLightmap(const Raster& raster, const BorderRule& rule, std::string& file, std::string& error);

}  // namespace worldgen
