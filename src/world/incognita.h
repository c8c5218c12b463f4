// Terra incognita: land and sea the local player has not discovered fade
// into a pale unknown colour with a soft edge around what is known. The
// fade is kept per 32 by 32 block of the closest zoom in the terra
// incognita map (0 known to 127 unknown), recomputed around a province
// when the player discovers it from the weights of map\incgrid.tbl. The
// block renderer interpolates it into a per-pixel term; the minimap reads
// it too.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kIncognitaColumns = 592;
inline constexpr std::int32_t kIncognitaRows = 228;
// The map's array: every byte beyond the 228 rows reads 127 once filled.
inline constexpr std::int32_t kTerraIncognitaBytes = 600000;
inline constexpr std::int32_t kIncognitaEntryBytes = 8;

// The one object: the incognita grid (the contents of map\incgrid.tbl).
class CIncognita {
public:
    CIncognita();
    virtual ~CIncognita();
    CIncognita(const CIncognita&) = delete;
    CIncognita& operator=(const CIncognita&) = delete;

    // The 8-byte entry of a block: own, near 1..3, unused, weights 1..3.
    std::uint8_t* Entry(std::int32_t column, std::int32_t row) {
        return grid_ + (static_cast<std::int64_t>(row) * kIncognitaColumns + column) * kIncognitaEntryBytes;
    }

private:
    std::uint8_t* grid_;
};
CIncognita& GetIncognita();

// The terra incognita map, row-major (cell (column, row) at row × 592 +
// column) in an array of 600,000 bytes.
std::uint8_t* GetTerraIncognitaMap();
void FillTerraIncognita(std::uint8_t value);
// A cell; rows from 228 on (and negative ones) read 127.
std::uint8_t GetIncognitaCell(std::int32_t column, std::int32_t row);

// Reads map\incgrid.tbl; a missing or short file reads as zeros. False
// when the file was missing or short.
bool ReadIncognitaGrid();
// The unknown-ness (0 to 255) of the block at map point (x, y) from its
// incgrid entry.
std::int32_t ComputeBlockIncognita(const std::uint8_t* entry, std::int32_t x, std::int32_t y);
// Recomputes the cells around a province's bounding box (halved, 0..127).
void RefreshProvinceIncognita(std::int32_t id);
// Fills the 32 by 32 term of the block at map point (x, y) at the current
// zoom; true, and the term left alone, when the block is fully known at the
// closest zoom.
bool BuildBlockIncognitaTerm(std::int32_t y, std::int32_t x, std::uint8_t (&term)[32][32]);
// The same for the block renderer, which reads a term only when some of
// it may not be 0: kKnown for a block fully known at the closest zoom and
// kZeros for one fully known zoomed out (the term is left alone in both),
// kFilled when the term was built.
enum class BlockTerm { kKnown, kZeros, kFilled };
BlockTerm BuildBlockTerm(std::int32_t y, std::int32_t x, std::uint8_t (&term)[32][32]);

// The game's no-fog flag: set at game start for the local player when the
// fog-of-war option is off; every province then shows what stands in it.
void SetNoFogOfWar(bool on);
bool IsNoFogOfWar();
