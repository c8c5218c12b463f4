/*
 * Works out how dark the unknown parts of the map are drawn. A grid read from map\incgrid.tbl
 * gives, for each 32-pixel block, the provinces that matter to it and their weights.
 * RefreshProvinceIncognita combines these with what is known and stores one cell per block in a
 * shared array. BuildBlockTerm then interpolates the cells into a darkness value per pixel. The
 * grid has to be read before any refresh, and cells change only through a refresh, a fill or the
 * pointer handed out by GetTerraIncognitaMap.
 */
#include "world/incognita.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/file.h"
#include "ui/console_switches.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/map_codec.h"
#include "world/terrain.h"

namespace {

// Starting from a 64-bit factor keeps the whole product in 64 bits.
constexpr std::int64_t kGridBytes = std::int64_t{kIncognitaColumns} * kIncognitaRows * kIncognitaEntryBytes;
std::uint8_t g_terra[kTerraIncognitaBytes];

// Cells at or below this much unknown darken nothing.
constexpr std::int32_t kTermThreshold = 24;

struct Kind {
    bool land, sea, river, known;
};

// A missing province is neither land, sea, river nor known, so ComputeBlockIncognita treats it
// like any other terrain outside those three kinds.
Kind KindOf(std::int32_t id) {
    const CProvince* p = GetProvince(id);
    if (p == nullptr) return Kind{false, false, false, false};
    const std::int32_t type = GetTerrainRecord(p->GetTerrain()).type;
    return Kind{type == TerrainRecord::kLand, type == TerrainRecord::kNaval, type == TerrainRecord::kRiver,
                p->IsKnown()};
}

}  // namespace

// The trailing parentheses zero the grid, so entries are defined even before the file is read.
CIncognita::CIncognita() : grid_(new std::uint8_t[kGridBytes]()) {}
CIncognita::~CIncognita() { delete[] grid_; }

CIncognita& GetIncognita() {
    static CIncognita incognita;
    return incognita;
}

std::uint8_t* GetTerraIncognitaMap() { return g_terra; }
// A fill with 0 makes the whole map known; 127 is the highest value a refresh stores, meaning
// fully unknown.
void FillTerraIncognita(std::uint8_t value) { std::memset(g_terra, value, sizeof g_terra); }

std::uint8_t GetIncognitaCell(std::int32_t column, std::int32_t row) {
    // Outside the map counts as fully unknown. Columns are not wrapped here; callers that want the
    // map to join east to west wrap them first.
    if (row < 0 || row >= kIncognitaRows || column < 0 || column >= kIncognitaColumns) return 127;
    return g_terra[row * kIncognitaColumns + column];
}

bool ReadIncognitaGrid() {
    std::uint8_t* grid = GetIncognita().Entry(0, 0);
    std::memset(grid, 0, static_cast<std::size_t>(kGridBytes));
    CFile file;
    // Open returns true on failure, and the grid then stays zeroed.
    if (file.Open("map\\incgrid.tbl")) return false;
    // A longer file is read only up to the grid's size and succeeds. A shorter one fills the front
    // of the grid, leaves the rest 0 and returns false.
    const std::int64_t have = std::min<std::int64_t>(kGridBytes, std::max(0, file.GetSize()));
    if (have > 0 && !file.Read(static_cast<std::size_t>(have), grid)) {
        std::memset(grid, 0, static_cast<std::size_t>(kGridBytes));
        return false;
    }
    return have == kGridBytes;
}

// Returns how unknown a block is, from 0 (known) to 255. Bytes 0 to 3 of the entry select
// provinces through the codec, the first being the block's own, and bytes 5 to 7 are the weights
// of the other three.
std::int32_t ComputeBlockIncognita(const std::uint8_t* entry, std::int32_t x, std::int32_t y) {
    const CGameMapCodec& codec = GetMapCodec();
    auto near = [&](int i) { return KindOf(codec.GetIdGridProvince(x, y, entry[i])); };
    auto weight = [&](int i) { return static_cast<std::int32_t>(entry[4 + i]); };
    // With no province of its own, the block takes the lowest weight among known seas: weights 40
    // and 90 give 40, and none gives 255.
    if (entry[0] == 0) {
        std::int32_t result = 255;
        for (int i = 1; i <= 3; ++i) {
            const Kind k = near(i);
            if (k.sea && k.known) result = std::min(result, weight(i));
        }
        return result;
    }
    const Kind q = KindOf(codec.GetIdGridProvince(x, y, entry[0]));
    if (!q.land && !q.sea) return 0;
    // A known block starts at 0 and can only rise; an unknown one starts at 255 and can only fall.
    // A known sea beside an unknown sea of weight 200 gives 55, and unknown land beside known land
    // of weight 60 gives 60.
    std::int32_t result = q.known ? 0 : 255;
    for (int i = 1; i <= 3; ++i) {
        const Kind k = near(i);
        // A river among the three settles the block as known, whatever the earlier ones gave.
        if (k.river) return 0;
        if (q.sea && q.known) {
            if (k.sea && !k.known) result = std::max(result, 255 - weight(i));
        } else if (q.sea) {
            if (k.land && k.known) result = std::min(result, weight(i));
        } else if (q.known) {
            if (!k.land && !k.sea) result = std::max(result, 255 - weight(i));
        } else {
            if ((k.land || k.sea) && k.known) result = std::min(result, weight(i));
        }
    }
    return result;
}

void RefreshProvinceIncognita(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    if (province == nullptr) return;
    const CProvince::Box& b = province->GetBoundingBox();
    // The box is widened by 64 pixels, two blocks, each way because nearby blocks may name this
    // province in their entries. Rows are clamped to the map, while columns wrap around.
    const std::int64_t yEnd = std::min<std::int64_t>(kMapHeight, std::int64_t{b.y2} + 64);
    const std::int64_t yStart = std::max<std::int64_t>(0, std::int64_t{b.y1} - 64);
    const std::int64_t xEnd = std::int64_t{b.x2} + 64;
    std::int64_t row = yStart / 32;
    for (std::int64_t y = yStart; y < yEnd && row < kIncognitaRows; y += 32, ++row) {
        for (std::int64_t x = std::int64_t{b.x1} - 64; x < xEnd; x += 32) {
            std::int64_t wrapped = x % kMapWidth;
            // The remainder of a negative x is negative: x = -54 becomes kMapWidth - 54, near the
            // east edge.
            if (wrapped < 0) wrapped += kMapWidth;
            const std::int32_t column = static_cast<std::int32_t>(wrapped / 32);
            const std::int32_t value = ComputeBlockIncognita(GetIncognita().Entry(column, static_cast<std::int32_t>(row)),
                                                             static_cast<std::int32_t>(wrapped), static_cast<std::int32_t>(y));
            // Halving turns 0 to 255 into 0 to 127, the same top value GetIncognitaCell gives
            // outside the map.
            g_terra[row * kIncognitaColumns + column] = static_cast<std::uint8_t>(value / 2);
        }
    }
}

namespace {

// The highest of the (Cells + 1) by (Cells + 1) cells from `at` on, none
// of them past the end of its row of the map.
template <std::int32_t Cells>
std::uint8_t HighestCell(const std::uint8_t* at) {
    std::uint8_t highest = 0;
    for (std::int32_t i = 0; i <= Cells; ++i)
        for (std::int32_t j = 0; j <= Cells; ++j) highest = std::max(highest, at[i * kIncognitaColumns + j]);
    return highest;
}

}  // namespace

// Writes term only when it returns kFilled; for kKnown and kZeros the buffer is left as it was,
// and the caller must act on the result. A block spans 1 << zoom cells each way and also reads one
// more row and column, since every cell is interpolated between four corners.
BlockTerm BuildBlockTerm(std::int32_t y, std::int32_t x, std::uint8_t (&term)[32][32]) {
    const std::int32_t zoom = GetMapZoomShift();
    const std::int32_t r = y >> 5;
    const std::int32_t c = x >> 5;
    const std::int32_t cells = 1 << zoom;
    // The cells' columns, wrapped once, and the highest of the cells the
    // block reads: rows inside the map are read straight from its array,
    // and a block whose cells need no wrap (nearly all) reads them by its
    // zoom's fixed shape.
    std::int32_t columns[33];
    // The second remainder brings negative columns into range: -1 becomes the last column.
    const std::int32_t first =
        c >= 0 && c < kIncognitaColumns ? c : ((c % kIncognitaColumns) + kIncognitaColumns) % kIncognitaColumns;
    std::uint8_t highest = 0;
    const bool rowsInside = r >= 0 && r + cells < kIncognitaRows;
    if (rowsInside && first + cells < kIncognitaColumns && zoom <= 2) {
        const std::uint8_t* const at = g_terra + r * kIncognitaColumns + first;
        highest = zoom == 0 ? HighestCell<1>(at) : zoom == 1 ? HighestCell<2>(at) : HighestCell<4>(at);
    } else {
        columns[0] = first;
        for (std::int32_t j = 1; j <= cells; ++j) columns[j] = columns[j - 1] + 1 == kIncognitaColumns ? 0 : columns[j - 1] + 1;
        if (rowsInside) {
            for (std::int32_t i = 0; i <= cells; ++i) {
                const std::uint8_t* const row = g_terra + (r + i) * kIncognitaColumns;
                for (std::int32_t j = 0; j <= cells; ++j) highest = std::max(highest, row[columns[j]]);
            }
        } else {
            for (std::int32_t j = 0; j <= cells; ++j)
                for (std::int32_t i = 0; i <= cells; ++i) highest = std::max(highest, GetIncognitaCell(columns[j], r + i));
        }
    }
    // A block fully known at the closest zoom is drawn without a term.
    if (highest == 0 && zoom == 0) return BlockTerm::kKnown;
    // The term interpolates the cells, never above the highest, and is 0
    // wherever it stays at or below kTermThreshold.
    if (highest <= kTermThreshold) return BlockTerm::kZeros;
    // Filled again because the direct path above never sets the array.
    columns[0] = first;
    for (std::int32_t j = 1; j <= cells; ++j) columns[j] = columns[j - 1] + 1 == kIncognitaColumns ? 0 : columns[j - 1] + 1;
    // Pixels per cell and the matching shift: at zoom 1 a cell is 16 pixels wide and s is 4, so >>
    // s divides by n.
    const std::int32_t n = 32 >> zoom;
    const std::int32_t s = 5 - zoom;
    for (std::int32_t i = 0; i < cells; ++i) {
        for (std::int32_t j = 0; j < cells; ++j) {
            const std::int32_t cc = columns[j];
            const std::int32_t cn = columns[j + 1];
            const std::int32_t f = GetIncognitaCell(cc, r + i), e = GetIncognitaCell(cn, r + i);
            const std::int32_t d = GetIncognitaCell(cc, r + i + 1), g = GetIncognitaCell(cn, r + i + 1);
            if (std::max(std::max(f, e), std::max(d, g)) <= kTermThreshold) {
                // A known cell (or one nearly known): the term is 0 all over.
                for (std::int32_t py = 0; py < n; ++py) std::memset(&term[i * n + py][j * n], 0, static_cast<std::size_t>(n));
                continue;
            }
            // Corners are scaled by 65536 so steps keep their fraction, and that scale leaves both
            // shifts exact. At zoom 0, a row from 0 to 64 rises by 2 per pixel. The right corner
            // itself is reached only at the next cell's first pixel, so neighbouring cells join
            // up.
            std::int32_t left = f * 65536, right = e * 65536;
            for (std::int32_t py = 0; py < n; ++py) {
                std::int32_t m = left;
                const std::int32_t step = (right - left) >> s;
                for (std::int32_t px = 0; px < n; ++px) {
                    const std::int32_t v = m >> 16;
                    // Values up to 24 give 0, those from 94 on give 128, and those between lose
                    // the threshold: 60 becomes 36.
                    term[i * n + py][j * n + px] =
                        static_cast<std::uint8_t>(v <= kTermThreshold ? 0 : v >= 94 ? 128 : v - kTermThreshold);
                    m += step;
                }
                left += ((d - f) * 65536) >> s;
                right += ((g - e) * 65536) >> s;
            }
        }
    }
    return BlockTerm::kFilled;
}

// Returns true when the block needs no term, and the buffer is then untouched. On false the buffer
// is complete, as the all-zero case is cleared here.
bool BuildBlockIncognitaTerm(std::int32_t y, std::int32_t x, std::uint8_t (&term)[32][32]) {
    const BlockTerm built = BuildBlockTerm(y, x, term);
    if (built == BlockTerm::kZeros) std::memset(term, 0, sizeof term);
    return built == BlockTerm::kKnown;
}

// No flag is kept here: setting and asking both go through the same console switch.
void SetNoFogOfWar(bool on) { SetConsoleSwitch(kSwitchFogOfWarOff, on); }
bool IsNoFogOfWar() { return IsConsoleSwitchOn(kSwitchFogOfWarOff); }
