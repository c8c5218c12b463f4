// Building the sample world's model. The world is first laid out on a
// coarse grid of 8 by 8 pixel cells (heights, land and sea, provinces by
// growing them from seeds), then drawn at full size through a smooth
// displacement of the coarse grid, which gives the borders and coasts their
// ragged shapes; rivers are drawn along the displaced borders of the
// provinces they separate. Everything else (extents, centres, neighbours)
// is measured on the final picture, so the files always agree with it.
#include "world_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <thread>

#include "worldgen.h"

namespace worldgen {

namespace {

// Builds a whole world from one seed: Build lays out land and water on the coarse grid, gives each
// cell a province, draws and measures the full-size picture, and then derives names, links, areas,
// regions and special lists. The Coarse grid is the shared working state of the first half; the
// measures and the links between provinces feed the second. Ids are handed out in the order land,
// lakes, rivers, seas, and later steps tell the kinds apart by those ranges. Random draws happen
// on one thread in a fixed order, while the threaded row loops use only noise computed from
// position, so the thread count does not alter the result.
constexpr int kCell = 8;
// Both map sides must be exact multiples of the cell size; otherwise the coarse grid would not
// cover the last pixels and the wrap at the seam would be off.
constexpr int kCoarseW = kMapWidth / kCell;   // 2,368
constexpr int kCoarseH = kMapHeight / kCell;  // 912
constexpr int kPolarRows = 34;                // coarse rows of polar land at each pole
// Also the line by which Build calls a land mass polar, and the margin that keeps carved lakes and
// rivers away from the poles.
constexpr int kPolarGapEnd = 50;              // open sea between the poles and the rest

// These are aims, not exact counts. Land seeds depend on where the jittered grid falls, enclosed
// water can add lakes to the carved ones, and the river number is an upper limit; the sea zones
// take whatever ids remain.
constexpr int kTargetLand = 1220;
constexpr int kTargetPolar = 40;
constexpr int kTargetLakes = 20;
constexpr int kTargetRivers = 36;

// ---------------------------------------------------------------------
// Noise

std::uint32_t Hash(std::uint32_t seed, std::int32_t x, std::int32_t y) {
    // Unsigned arithmetic wraps by definition, so large products and negative coordinates are fine
    // here. The value depends on the arguments alone, which lets many threads ask for noise
    // without sharing anything.
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    // The shifts carry high bits down and the multiplications carry low bits up. Unit() keeps only
    // the low 24 bits, so without this mixing neighbouring points would look alike.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
float Unit(std::uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / 16777215.0f; }

// std::floor for values well inside the int range, without a library call
// (the same value, bit for bit).
float FloorOf(float value) {
    // The cast cuts towards zero, which is too high for negative fractions: -2.3 becomes -2, and
    // since that is greater than the value, 1 is taken off to give -3.
    const auto whole = static_cast<float>(static_cast<std::int32_t>(value));
    return whole > value ? whole - 1.0f : whole;
}

// Value noise on a lattice of `period` cells around the map's width (so it
// wraps at the seam); x and y in lattice units. Result 0 to 1.
float ValueNoise(std::uint32_t seed, int period, float x, float y) {
    const float fx = FloorOf(x);
    const float fy = FloorOf(y);
    // The remainder of a negative number is negative in C++, so it is lifted back into the range
    // from 0 to period - 1. Only x wraps; rows are used as they are.
    int ix = static_cast<int>(fx) % period;
    if (ix < 0) ix += period;
    // On the last column the right-hand neighbour is column 0: with a period of 9, column 8 blends
    // into 0.
    const int ix1 = (ix + 1) % period;
    const int iy = static_cast<int>(fy);
    float tx = x - fx;
    float ty = y - fy;
    // Eases the blend so that its slope is zero at both lattice points, which hides the creases of
    // a plain linear blend. A fraction of 0.25 becomes 0.0625 * 2.5 = 0.156.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = Unit(Hash(seed, ix, iy));
    const float b = Unit(Hash(seed, ix1, iy));
    const float c = Unit(Hash(seed, ix, iy + 1));
    const float d = Unit(Hash(seed, ix1, iy + 1));
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Fractal noise over the coarse grid: `octaves` layers from a lattice of
// `baseCells` coarse cells down. Result about -1 to 1.
float Fractal(std::uint32_t seed, int octaves, int baseCells, float cx, float cy) {
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    int cells = baseCells;
    for (int o = 0; o < octaves && cells >= 1; ++o) {
        // The lattice gets finer by half with each layer, so the number of cells around the map
        // must be worked out anew. From 256 coarse cells, eight layers go down to 2; the loop also
        // ends early once a cell would be smaller than 1.
        const int period = kCoarseW / cells;
        // Each layer has its own seed, so the fine layers are not shrunken copies of the broad
        // ones. The noise is moved from 0..1 to -1..1 before it is weighted.
        sum += amplitude * (ValueNoise(seed + static_cast<std::uint32_t>(o) * 101u, period,
                                       cx / static_cast<float>(cells),
                                       cy / static_cast<float>(cells)) *
                                2.0f -
                            1.0f);
        total += amplitude;
        amplitude *= 0.5f;
        cells /= 2;
    }
    // Dividing by the sum of the weights keeps the range the same for any number of layers; three
    // layers add up to 1 + 0.5 + 0.25 = 1.75.
    return sum / total;
}

// Handles any distance past either edge: with a width of 2,368, -1 gives 2,367 and 2,368 gives 0.
int WrapX(int x, int width) {
    x %= width;
    return x < 0 ? x + width : x;
}

// Calls `function` with every row from 0 to height - 1, the rows shared
// among up to four threads; each row's work must stand alone.
template <typename RowFunction>
void ForRows(int height, RowFunction function) {
    // The library may answer 0 when it cannot tell the number of cores, and at least one worker is
    // needed.
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const int threads = static_cast<int>(std::min(4u, hardware));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // Each worker takes every threads-th row, which spreads cheap ocean rows and costly
            // land rows evenly. The function must write only to its own row and must not draw from
            // a random generator, or the result would depend on timing.
            for (int y = t; y < height; y += threads) function(y);
        });
    // The workers hold references to the function and the height, so they must all end before this
    // call returns.
    for (std::thread& worker : workers) worker.join();
}

// ---------------------------------------------------------------------
// Names

const char* const kModelSyllables[] = {
    "al", "an", "ar", "bel", "bor", "ca", "dan", "del", "dor", "el",  "en",  "fal", "gar",
    "gor", "hal", "is", "kar", "ken", "la", "len", "lor", "ma",  "mer", "mor", "na",  "nor",
    "or", "pel", "ra", "ren", "ri", "sa", "sel", "sor", "ta", "tel", "tor", "ul",  "va",
    "vel", "vor", "wen", "ya", "zar", "est", "ion", "ith", "und", "ost", "ard", "ia",  "eth"};

// Takes a count between the two limits, both included, and strings random syllables together. The
// syllables are all lower-case ASCII, which the capital on the first letter relies on. Names can
// repeat; UniqueTag deals with that for the tags.
std::string MakeName(XorShiftRandom& random, int minSyllables, int maxSyllables) {
    const int count = minSyllables + random.Below(maxSyllables - minSyllables + 1);
    std::string name;
    for (int i = 0; i < count; ++i)
        name += kModelSyllables[random.Below(static_cast<std::int32_t>(std::size(kModelSyllables)))];
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// A unique lower-case tag from a name.
std::string UniqueTag(const std::string& name, std::set<std::string>& used) {
    // The first holder of a name gets it unchanged, and later ones get a number starting at 2:
    // "beltor", "beltor2", "beltor3". The set is shared by continents, regions and areas, so a tag
    // is unique across all three, not just within its own list.
    std::string base;
    for (char c : name) base += c == ' ' ? '_' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string tag = base;
    for (int n = 2; !used.insert(tag).second; ++n) tag = base + std::to_string(n);
    return tag;
}

// Being made from a unique lower-case tag, the key is unique too, which a key made from the
// display name would not be.
std::string UpperKey(const std::string& tag) {
    std::string key;
    for (char c : tag) key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return key;
}

// ---------------------------------------------------------------------
// The coarse layout

enum CellKind : std::uint8_t { kCellSea, kCellLand, kCellLake };

// Five arrays of the same length, one entry per cell. Province 0 means that no province has been
// given yet. The components are measured once at the start of Build, and later changes of a cell's
// kind do not update them.
struct Coarse {
    std::vector<float> height;    // about -1 to 1, land above 0
    std::vector<float> moisture;  // 0 to 1
    std::vector<std::uint8_t> kind;
    std::vector<std::int32_t> component;  // land or water component of the cell
    std::vector<std::uint16_t> province;  // province id of the cell

    // Cells are stored row by row, so dividing an index by the width gives the row and the
    // remainder gives the column. There is no range check: wrap x and limit y before calling.
    static std::size_t At(int x, int y) {
        return static_cast<std::size_t>(y) * kCoarseW + static_cast<std::size_t>(x);
    }
};

// Calls `visit` with each of the four cells beside a cell (x wrapping;
// none above the first row or below the last).
template <typename Visit>
void ForEachBeside(std::size_t at, Visit visit) {
    // The order left, right, above, below matters to the callers: it settles ties when provinces
    // grow and picks the neighbour a leftover cell joins, so changing it changes the map.
    const int cx = static_cast<int>(at % kCoarseW);
    const int cy = static_cast<int>(at / kCoarseW);
    visit(Coarse::At(WrapX(cx - 1, kCoarseW), cy));
    visit(Coarse::At(WrapX(cx + 1, kCoarseW), cy));
    if (cy > 0) visit(Coarse::At(cx, cy - 1));
    if (cy + 1 < kCoarseH) visit(Coarse::At(cx, cy + 1));
}

// Cells of 4-connected components of cells for which `same` holds, x
// wrapping; returns the component count and fills `out`.
template <typename Same>
int Components(const Coarse& /*coarse*/, Same same, std::vector<std::int32_t>& out) {
    // The value -1 doubles as the "not visited yet" mark, so no second array is needed. Components
    // are numbered in the order in which a row-by-row scan first meets them.
    out.assign(static_cast<std::size_t>(kCoarseW) * kCoarseH, -1);
    int count = 0;
    std::vector<std::size_t> stack;
    for (int y = 0; y < kCoarseH; ++y)
        for (int x = 0; x < kCoarseW; ++x) {
            const std::size_t start = Coarse::At(x, y);
            if (out[start] >= 0) continue;
            out[start] = count;
            stack.push_back(start);
            while (!stack.empty()) {
                const std::size_t at = stack.back();
                stack.pop_back();
                ForEachBeside(at, [&](std::size_t next) {
                    // Compares with the cell the component started from, so `same` should describe
                    // a property that all members share, such as the kind. The explicit stack
                    // avoids recursion, which could go far too deep on a grid of over two million
                    // cells.
                    if (out[next] >= 0 || !same(start, next)) return;
                    out[next] = count;
                    stack.push_back(next);
                });
            }
            ++count;
        }
    return count;
}

// Grows provinces from seed cells through the cells `allowed` accepts,
// breadth first (x wrapping); cells reached get the seed's id.
template <typename Allowed>
void GrowFromSeeds(Coarse& coarse, const std::vector<std::pair<std::size_t, std::uint16_t>>& seeds,
                   Allowed allowed) {
    // First in, first out makes all provinces advance one ring at a time, so each cell goes to the
    // seed with the shortest path to it, and ties go to the one queued earlier.
    std::deque<std::size_t> queue;
    for (const auto& [cell, id] : seeds) {
        coarse.province[cell] = id;
        queue.push_back(cell);
    }
    while (!queue.empty()) {
        const std::size_t at = queue.front();
        queue.pop_front();
        ForEachBeside(at, [&](std::size_t next) {
            // A cell with a province is never taken again, which is also what ends the loop. It
            // makes 0 unusable as a seed id, since such cells would look free.
            if (coarse.province[next] != 0 || !allowed(next)) return;
            coarse.province[next] = coarse.province[at];
            queue.push_back(next);
        });
    }
}

// Until no cell that `wanting` picks is left (or no pass changes any):
// each such cell offers its neighbours to `take` (cell, neighbour) until one
// is taken.
template <typename Wanting, typename Take>
void FillFromBeside(Coarse& coarse, Wanting wanting, Take take) {
    // Changes are made in place, so a cell filled early in a pass can feed the next ones in the
    // same pass. A pass that changes nothing ends the loop, so cells with no suitable neighbour
    // are left alone instead of keeping it running.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t at = 0; at < coarse.province.size(); ++at) {
            if (!wanting(at)) continue;
            bool taken = false;
            // Once a neighbour has been taken the short circuit skips the rest, so a cell receives
            // exactly one offer that sticks.
            ForEachBeside(at, [&](std::size_t from) { taken = taken || take(at, from); });
            changed = changed || taken;
        }
    }
}

// An ellipse: its middle and its two radii, in coarse cells.
struct Continent {
    float x, y, rx, ry;
};

// Heights, moisture, land, sea and lakes of the coarse grid.
void LayOutLand(Coarse& coarse, std::uint32_t seed, XorShiftRandom& random,
                std::vector<Continent>& centres) {
    const std::size_t cells = static_cast<std::size_t>(kCoarseW) * kCoarseH;
    coarse.height.resize(cells);
    coarse.moisture.resize(cells);
    coarse.kind.resize(cells);
    const int continentCount = 6;
    // Each continent is a main body and two lobes around it; the lobes
    // count as its centre's continent.
    std::vector<Continent> blobs;
    for (int i = 0; i < continentCount; ++i) {
        // Every continent has its own slot of (2,368 - 520) / 6 = 308 columns and lies between 0.2
        // and 0.8 of the way through it. Two neighbouring main bodies thus have middles at least
        // about 123 columns apart, though lobes and noise may still join them.
        Continent c{};
        // Spread around the globe, away from the seam at x = 0.
        c.x = 260.0f + (static_cast<float>(i) + 0.2f + 0.6f * random.Fraction()) *
                           (static_cast<float>(kCoarseW) - 520.0f) / continentCount;
        c.y = 280.0f + random.Fraction() * (kCoarseH - 560.0f);
        c.rx = 120.0f + random.Fraction() * 70.0f;
        c.ry = 100.0f + random.Fraction() * 60.0f;
        c.ry = std::min(c.ry, std::min(c.y - 90.0f, kCoarseH - 90.0f - c.y));
        // Only main bodies go into `centres`, whose index later serves as the continent number,
        // while the height field is shaped by every blob.
        centres.push_back(c);
        blobs.push_back(c);
        for (int lobe = 0; lobe < 2; ++lobe) {
            Continent l{};
            const float angle = random.Fraction() * 6.2831853f;
            l.x = c.x + std::cos(angle) * c.rx * 0.8f;
            l.y = std::clamp(c.y + std::sin(angle) * c.ry * 0.8f, 150.0f, kCoarseH - 150.0f);
            l.rx = c.rx * (0.45f + 0.3f * random.Fraction());
            l.ry = c.ry * (0.45f + 0.3f * random.Fraction());
            // Keeps the lobe's ellipse 90 rows away from the top and bottom of the map. A lobe
            // clamped to row 150 can have a vertical radius of 60 at most.
            l.ry = std::min(l.ry, std::min(l.y - 90.0f, kCoarseH - 90.0f - l.y));
            blobs.push_back(l);
        }
    }
    ForRows(kCoarseH, [&](int y) {
        for (int x = 0; x < kCoarseW; ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            float base = 0.0f;
            for (const Continent& c : blobs) {
                float dx = std::fabs(fx - c.x);
                // Measures the shorter way around the globe, so a blob near one edge also raises
                // cells beyond the seam.
                dx = std::min(dx, kCoarseW - dx);
                const float d = std::sqrt((dx / c.rx) * (dx / c.rx) +
                                          ((fy - c.y) / c.ry) * ((fy - c.y) / c.ry));
                // The value is 1 in a blob's middle and falls to 0 at its rim. Taking the highest
                // instead of the sum lets overlapping lobes merge without piling up into a peak.
                base = std::max(base, 1.0f - d);
            }
            const float noise = Fractal(seed, 8, 256, fx, fy);
            // Broad shapes, and rough detail that frays the coasts and
            // scatters islands offshore.
            const float detail = Fractal(seed + 31u, 5, 24, fx, fy);
            // In a blob's middle the start is 1.2 - 0.3 = 0.9, so noise seldom breaks through to
            // sea. Outside all blobs it is -0.3, and only strong noise lifts a cell above 0 to
            // form an island.
            float h = base * 1.2f + 0.85f * noise + 0.3f * detail - 0.3f;
            // Open ocean along the seam.
            const float seam = static_cast<float>(std::min(x, kCoarseW - x));
            // Lowers the ground by 1.6 at the seam itself, by 0.8 at 55 columns from it and by
            // nothing from 110 on. This keeps column 0 in the sea, which the search for the ocean
            // further down depends on.
            if (seam < 110.0f) h -= (1.0f - seam / 110.0f) * 1.6f;
            // Polar land, and open sea between it and the rest.
            const int pole = std::min(y, kCoarseH - 1 - y);
            // The noise is at least -1, so polar ground is never below 0.15 - 0.1 = 0.05 and is
            // always land. The other branch also covers polar rows within 60 columns of the seam,
            // which therefore stay open water.
            if (pole < kPolarRows && seam >= 60.0f) h = std::max(h, 0.15f + 0.1f * noise);
            else if (pole < kPolarGapEnd) h = std::min(h, -0.1f - 0.2f * std::fabs(noise));
            const std::size_t at = Coarse::At(x, y);
            coarse.height[at] = h;
            coarse.moisture[at] = 0.5f + 0.5f * Fractal(seed + 77u, 5, 64, fx, fy);
            coarse.kind[at] = h > 0.0f ? kCellLand : kCellSea;
        }
    });

    // Lakes carved into the land far from any coast.
    for (int made = 0, tries = 0; made < kTargetLakes && tries < 20000; ++tries) {
        // The row lies between 70 and 841 and the radius between 3 and 6. The square tested below
        // reaches at most 12 rows further, so it stays on the map and away from the polar land
        // without a check on y.
        const int x = random.Below(kCoarseW);
        const int y = kPolarGapEnd + 20 + random.Below(kCoarseH - 2 * kPolarGapEnd - 40);
        const int radius = 3 + random.Below(4);
        bool inland = true;
        for (int dy = -radius - 6; dy <= radius + 6 && inland; ++dy)
            for (int dx = -radius - 6; dx <= radius + 6 && inland; ++dx)
                if (coarse.kind[Coarse::At(WrapX(x + dx, kCoarseW), y + dy)] != kCellLand)
                    inland = false;
        // The tested square must be all land with a margin of 6 cells, and carved lake cells no
        // longer count as land, so new lakes also keep clear of earlier ones. The limit on tries
        // ends the search on a map with little inland room.
        if (!inland) continue;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                // Adds up to 0.6 cells to the radius, which roughens the shore. With a radius of 3
                // the squared limit runs from 9 to 12, still inside the square being scanned.
                const float wobble = 0.6f * ValueNoise(seed + 500u, kCoarseW / 2,
                                                       static_cast<float>(x + dx) * 0.5f,
                                                       static_cast<float>(y + dy) * 0.5f);
                if (dx * dx + dy * dy <= static_cast<int>((radius + wobble) * (radius + wobble))) {
                    const std::size_t at = Coarse::At(WrapX(x + dx, kCoarseW), y + dy);
                    coarse.kind[at] = kCellLake;
                    coarse.height[at] = -0.05f;
                }
            }
        ++made;
    }

    // Enclosed water becomes a lake (or land when tiny); tiny islands sink.
    std::vector<std::int32_t> parts;
    // Sea and lake count as one here, since only land against water is compared. Every body of
    // water is thus measured whole before it is decided what it is.
    int count = Components(
        coarse, [&](std::size_t a, std::size_t b) {
            return (coarse.kind[a] == kCellLand) == (coarse.kind[b] == kCellLand);
        },
        parts);
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(count));
    for (std::int32_t p : parts) ++sizes[static_cast<std::size_t>(p)];
    // The middle of column 0 is always sea because of the lowering along the seam, so its
    // component is the world ocean; all other water is enclosed.
    const std::int32_t ocean = parts[Coarse::At(0, kCoarseH / 2)];
    for (std::size_t at = 0; at < cells; ++at) {
        const auto size = sizes[static_cast<std::size_t>(parts[at])];
        if (coarse.kind[at] == kCellLand) {
            // The sizes were taken before any cell changed, so a mass sinks or stays as a whole
            // however far the loop has come. A carved lake has at least 29 cells and so passes the
            // limit of 12 for water.
            if (size < 10) {
                coarse.kind[at] = kCellSea;
                coarse.height[at] = -0.02f;
            }
        } else if (parts[at] != ocean) {
            if (size < 12) {
                coarse.kind[at] = kCellLand;
                coarse.height[at] = 0.02f;
            } else {
                coarse.kind[at] = kCellLake;
            }
        }
    }
}

// Seeds on a jittered grid over the cells `allowed` accepts, about
// `target` of them.
template <typename Allowed>
std::vector<std::size_t> ScatterSeeds(XorShiftRandom& random, std::int64_t cellCount, int target,
                                      int yFrom, int yTo, Allowed allowed) {
    std::vector<std::size_t> seeds;
    // One seed per spacing-by-spacing square gives about the target over the accepted area:
    // 1,000,000 cells for 1,220 seeds give 28.6, cut to 28. Cutting rather than rounding leans
    // towards a few too many, and the floor of 3 keeps provinces from becoming tiny.
    const double spacing = std::max(3.0, std::sqrt(static_cast<double>(cellCount) / target));
    const int step = static_cast<int>(spacing);
    for (int gy = yFrom; gy < yTo; gy += step)
        for (int gx = 0; gx < kCoarseW; gx += step) {
            const int x = WrapX(gx + random.Below(step), kCoarseW);
            const int y = std::min(yTo - 1, gy + random.Below(step));
            const std::size_t at = Coarse::At(x, y);
            // A point that lands on a cell of the wrong kind is dropped and not tried again. Small
            // islands can therefore end up without a seed, and the callers must make up for that.
            if (allowed(at)) seeds.push_back(at);
        }
    return seeds;
}

// ---------------------------------------------------------------------
// The full-size raster

struct RiverPairs {
    // For each province, up to three (other bank, river id).
    std::vector<std::array<std::pair<std::uint16_t, std::uint16_t>, 3>> banks;

    // Returns 0 when no river runs between the two, which cannot be confused with a river because
    // ids start at 1. Unused entries hold zeros and so also lead to 0.
    std::uint16_t Between(std::uint16_t a, std::uint16_t b) const {
        if (a == b) return 0;
        for (const auto& [other, river] : banks[a])
            if (other == b) return river;
        return 0;
    }
};

// A grid of one value per coarse cell corner (rows 0 to 912), read
// between its corners at a map pixel.
float Bilinear(const std::vector<float>& grid, int x, int y) {
    const int cx = x / kCell;
    const int cy = y / kCell;
    const float tx = static_cast<float>(x % kCell) / kCell;
    const float ty = static_cast<float>(y % kCell) / kCell;
    // The column after the last is column 0, so shades and displacement run on smoothly across the
    // seam. At x = 12 the left corner is column 1 and the fraction is 4 / 8 = 0.5.
    const int cx1 = cx + 1 == kCoarseW ? 0 : cx + 1;
    const std::size_t a = static_cast<std::size_t>(cy) * kCoarseW;
    // The row below is read even for the last row of cells, so each grid passed in needs kCoarseH
    // + 1 rows.
    const std::size_t b = a + kCoarseW;
    const float top = grid[a + static_cast<std::size_t>(cx)] +
                      (grid[a + static_cast<std::size_t>(cx1)] - grid[a + static_cast<std::size_t>(cx)]) * tx;
    const float bottom = grid[b + static_cast<std::size_t>(cx)] +
                         (grid[b + static_cast<std::size_t>(cx1)] - grid[b + static_cast<std::size_t>(cx)]) * tx;
    return top + (bottom - top) * ty;
}

// A fixed offset for each map pixel, worked out once and then only read, so the drawing threads
// can share one object. The rough table is held inside the object, which makes it about half a
// megabyte; keep that in mind when declaring one on a stack.
class Displacement {
public:
    explicit Displacement(std::uint32_t seed) {
        // Smooth displacement on the coarse lattice (two octaves, up to about
        // 22 pixels), and a small rough one that repeats every 256 pixels.
        dx_.resize(static_cast<std::size_t>(kCoarseW) * (kCoarseH + 1));
        dy_.resize(dx_.size());
        ForRows(kCoarseH + 1, [&](int y) {
            for (int x = 0; x < kCoarseW; ++x) {
                const float fx = static_cast<float>(x);
                const float fy = static_cast<float>(y);
                const std::size_t at = static_cast<std::size_t>(y) * kCoarseW + static_cast<std::size_t>(x);
                // The two directions use different seeds. With the same seed both offsets would be
                // equal and every border would be pushed along the same diagonal.
                dx_[at] = 16.0f * Fractal(seed + 900u, 3, 16, fx, fy) +
                          5.0f * Fractal(seed + 950u, 2, 2, fx, fy);
                dy_[at] = 16.0f * Fractal(seed + 901u, 3, 16, fx, fy) +
                          5.0f * Fractal(seed + 951u, 2, 2, fx, fy);
            }
        });
        // Has its own generator, so filling the table uses up no draws from the one in Build, and
        // the layout and names do not depend on the size of this table.
        XorShiftRandom random(0x5eed0000ull + seed);
        std::vector<float> raw(256 * 256 * 2);
        for (float& v : raw) v = random.Fraction() * 2.0f - 1.0f;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                for (int c = 0; c < 2; ++c) {
                    float sum = 0.0f;
                    // Averaging each value with its eight neighbours turns single-pixel noise into
                    // small bumps. Indexes wrap at 256, so the tile has no visible edge where it
                    // repeats.
                    for (int j = -1; j <= 1; ++j)
                        for (int i = -1; i <= 1; ++i)
                            sum += raw[static_cast<std::size_t>((((y + j) & 255) * 256 + ((x + i) & 255)) * 2 + c)];
                    rough_[static_cast<std::size_t>((y * 256 + x) * 2 + c)] = sum / 9.0f * 3.5f;
                }
    }

    void At(int x, int y, float& ox, float& oy) const {
        // The mask works as a remainder because 256 is a power of two. The map width is 74 tiles
        // exactly, so the pattern also meets itself at the seam.
        const std::size_t r = static_cast<std::size_t>(((y & 255) * 256 + (x & 255)) * 2);
        ox = Bilinear(dx_, x, y) + rough_[r];
        oy = Bilinear(dy_, x, y) + rough_[r + 1];
    }

private:
    std::vector<float> dx_;
    std::vector<float> dy_;
    std::array<float, 256 * 256 * 2> rough_{};
};

// Shade of a coarse cell: light from the north-west on land, depth at sea.
void ShadeGrids(const Coarse& coarse, std::vector<float>& land, std::vector<float>& water) {
    land.resize(static_cast<std::size_t>(kCoarseW) * (kCoarseH + 1));
    water.resize(land.size());
    for (int y = 0; y <= kCoarseH; ++y)
        for (int x = 0; x < kCoarseW; ++x) {
            // The extra bottom row repeats the last real one, which gives Bilinear() a lower
            // corner to read there.
            const int yy = std::min(y, kCoarseH - 1);
            const float h = coarse.height[Coarse::At(x, yy)];
            const float hw = coarse.height[Coarse::At(WrapX(x - 1, kCoarseW), yy)];
            const float hn = coarse.height[Coarse::At(x, std::max(0, yy - 1))];
            // Ground that rises from its western and northern neighbours faces the light and gets
            // brighter; ground that falls away from them gets darker.
            const float slope = (h - hw) + (h - hn);
            const std::size_t at = static_cast<std::size_t>(y) * kCoarseW + static_cast<std::size_t>(x);
            land[at] = std::clamp(34.0f + 6.0f * h + 90.0f * slope, 8.0f, 60.0f);
            // Deeper water is darker: a height of -0.3 gives 40 - 9 = 31, and -1 gives the lowest
            // value, 10.
            water[at] = std::clamp(40.0f + 30.0f * h, 10.0f, 44.0f);
        }
}


void DrawClosestZoom(const Coarse& coarse, const RiverPairs& rivers,
                     const std::vector<ProvinceKind>& kinds, std::uint32_t seed, Raster& raster) {
    raster.width = kMapWidth;
    raster.height = kMapHeight;
    const std::size_t size = static_cast<std::size_t>(kMapWidth) * kMapHeight;
    raster.ids.resize(size);
    raster.shades.resize(size);
    const Displacement displacement(seed);
    std::vector<float> landShade;
    std::vector<float> waterShade;
    ShadeGrids(coarse, landShade, waterShade);
    constexpr float kRiverHalfWidth = 1.25f;
    ForRows(kMapHeight, [&](int y) {
        std::uint16_t* ids = &raster.ids[static_cast<std::size_t>(y) * kMapWidth];
        std::uint8_t* shades = &raster.shades[static_cast<std::size_t>(y) * kMapWidth];
        for (int x = 0; x < kMapWidth; ++x) {
            float ox = 0.0f;
            float oy = 0.0f;
            // Asks where this pixel's colour comes from instead of moving cells about, so every
            // pixel gets exactly one province and no gaps can open.
            displacement.At(x, y, ox, oy);
            const float fx = static_cast<float>(x) + ox;
            // The map does not wrap from north to south, so the row is held inside. Stopping just
            // below the full height keeps the cell row at 911 or less.
            const float fy = std::clamp(static_cast<float>(y) + oy, 0.0f, kMapHeight - 0.001f);
            // Near the left edge the displaced x can be negative. Rounding down gives column -1,
            // which wraps to the last one; a plain cast would give 0 and repeat the first cell.
            const float cxf = FloorOf(fx / kCell);
            const float cyf = FloorOf(fy / kCell);
            const int cx = WrapX(static_cast<int>(cxf), kCoarseW);
            const int cy = static_cast<int>(cyf);
            std::uint16_t id = coarse.province[Coarse::At(cx, cy)];
            if (kinds[id] == ProvinceKind::kLand) {
                // Uses the column before wrapping, so the offset stays between 0 and 8 across the
                // seam too.
                const float inX = fx - cxf * kCell;
                const float inY = fy - cyf * kCell;
                // A river covers 1.25 pixels on each side of a border, about 2.5 in all before the
                // displacement bends it. Only land is tested, since only land provinces are banks.
                // The side borders are tried first, and those above and below only if no river was
                // found there.
                std::uint16_t river = 0;
                if (inX < kRiverHalfWidth)
                    river = rivers.Between(id, coarse.province[Coarse::At(WrapX(cx - 1, kCoarseW), cy)]);
                else if (inX > kCell - kRiverHalfWidth)
                    river = rivers.Between(id, coarse.province[Coarse::At(WrapX(cx + 1, kCoarseW), cy)]);
                if (river == 0 && inY < kRiverHalfWidth && cy > 0)
                    river = rivers.Between(id, coarse.province[Coarse::At(cx, cy - 1)]);
                else if (river == 0 && inY > kCell - kRiverHalfWidth && cy + 1 < kCoarseH)
                    river = rivers.Between(id, coarse.province[Coarse::At(cx, cy + 1)]);
                if (river != 0) id = river;
            }
            ids[x] = id;
            const ProvinceKind kind = kinds[id];
            const bool water = kind == ProvinceKind::kSea || kind == ProvinceKind::kLake;
            float shade = water ? Bilinear(waterShade, x, y) : Bilinear(landShade, x, y);
            // Rivers are shaded like the land they cross but six steps darker, so they stand out
            // and still follow the relief.
            if (kind == ProvinceKind::kRiver) shade -= 6.0f;
            shades[x] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(shade + 0.5f), 0, 63));
        }
    });
}

// Zoom shift `shift` from the closest zoom: every 2^shift-th pixel, a river
// kept wherever one crosses the square, the shades averaged.
void Downsample(const Raster& full, const std::vector<ProvinceKind>& kinds, int shift, Raster& out) {
    const int n = 1 << shift;
    out.width = full.width >> shift;
    out.height = (full.height + n - 1) >> shift;
    out.ids.resize(static_cast<std::size_t>(out.width) * out.height);
    out.shades.resize(out.ids.size());
    // The rasters' own arrays, read directly: this walks every pixel, and
    // the unoptimised test builds would call an accessor for each.
    const std::uint16_t* const ids = full.ids.data();
    const std::uint8_t* const shades = full.shades.data();
    const ProvinceKind* const kindOf = kinds.data();
    const auto width = static_cast<std::size_t>(full.width);
    ForRows(out.height, [&](int y) {
        for (int x = 0; x < out.width; ++x) {
            // The upper left pixel of the square decides the province unless a river pixel turns
            // up in it.
            std::uint16_t id = ids[static_cast<std::size_t>(y * n) * width + static_cast<std::size_t>(x * n)];
            int sum = 0;
            int count = 0;
            for (int j = 0; j < n && y * n + j < full.height; ++j) {
                const std::size_t row = static_cast<std::size_t>(y * n + j) * width + static_cast<std::size_t>(x * n);
                for (int i = 0; i < n; ++i) {
                    const std::uint16_t here = ids[row + static_cast<std::size_t>(i)];
                    // Rivers are only two or three pixels wide, so sampling alone would break them
                    // into dots at the wider zooms. If two rivers meet in one square, the last one
                    // scanned stays.
                    if (kindOf[here] == ProvinceKind::kRiver) id = here;
                    sum += shades[row + static_cast<std::size_t>(i)];
                    ++count;
                }
            }
            const std::size_t at = static_cast<std::size_t>(y) * out.width + static_cast<std::size_t>(x);
            out.ids[at] = id;
            out.shades[at] = static_cast<std::uint8_t>(sum / count);
        }
    });
}

// ---------------------------------------------------------------------
// Measuring the raster

struct Measure {
    std::int64_t pixels = 0;
    std::int64_t sumX = 0;  // x relative to the anchor, wrapped to +-half the map
    std::int64_t sumY = 0;
    // Starting with the limits reversed lets the first pixel set them all, and merging in a
    // worker's untouched entry changes nothing.
    std::int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
};

// Gives the signed shorter way around the map, from -9,472 to 9,471. With x = 18,900 and an anchor
// at 20 the plain difference is 18,880, which becomes -64. Both positions must lie on the map,
// since only one turn is corrected.
int Relative(int x, int anchor) {
    int d = x - anchor;
    if (d >= kMapWidth / 2) d -= kMapWidth;
    if (d < -kMapWidth / 2) d += kMapWidth;
    return d;
}

void MeasureRaster(const Raster& raster, const std::vector<MapPoint>& anchors,
                   std::vector<Measure>& measures, std::vector<std::uint8_t>& touching) {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const int threads = static_cast<int>(std::min(4u, hardware));
    // Every worker fills tables of its own, so no locks are needed. The price is a square table of
    // one byte per pair of provinces for each thread.
    std::vector<std::vector<Measure>> partial(static_cast<std::size_t>(threads),
                                              std::vector<Measure>(kProvinceCount));
    std::vector<std::vector<std::uint8_t>> pairs(
        static_cast<std::size_t>(threads),
        std::vector<std::uint8_t>(static_cast<std::size_t>(kProvinceCount) * kProvinceCount));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            auto& mine = partial[static_cast<std::size_t>(t)];
            auto& touch = pairs[static_cast<std::size_t>(t)];
            const std::uint16_t* const ids = raster.ids.data();
            const auto width = static_cast<std::size_t>(raster.width);
            for (int y = t; y < raster.height; y += threads)
                for (int x = 0; x < raster.width; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
                    const std::uint16_t id = ids[at];
                    Measure& m = mine[id];
                    const int rx = Relative(x, anchors[id].x);
                    ++m.pixels;
                    m.sumX += rx;
                    m.sumY += y;
                    m.minX = std::min(m.minX, rx);
                    m.maxX = std::max(m.maxX, rx);
                    m.minY = std::min(m.minY, y);
                    m.maxY = std::max(m.maxY, y);
                    // On the last column the right-hand neighbour is the first pixel of the same
                    // row, so provinces that meet at the seam count as touching.
                    const std::uint16_t right = x + 1 == raster.width ? ids[at - width + 1] : ids[at + 1];
                    if (right != id) {
                        // Both directions are marked at once, which is why looking right and down
                        // is enough: the neighbour to the left or above has already noted the
                        // pair.
                        touch[static_cast<std::size_t>(id) * kProvinceCount + right] = 1;
                        touch[static_cast<std::size_t>(right) * kProvinceCount + id] = 1;
                    }
                    if (y + 1 < raster.height) {
                        const std::uint16_t below = ids[at + width];
                        if (below != id) {
                            touch[static_cast<std::size_t>(id) * kProvinceCount + below] = 1;
                            touch[static_cast<std::size_t>(below) * kProvinceCount + id] = 1;
                        }
                    }
                }
        });
    for (std::thread& worker : workers) worker.join();
    // Results start afresh on each call, so the second measurement after stamping replaces the
    // first rather than adding to it.
    measures.assign(kProvinceCount, Measure{});
    touching.assign(static_cast<std::size_t>(kProvinceCount) * kProvinceCount, 0);
    for (int t = 0; t < threads; ++t) {
        for (int id = 0; id < kProvinceCount; ++id) {
            const Measure& p = partial[static_cast<std::size_t>(t)][static_cast<std::size_t>(id)];
            Measure& m = measures[static_cast<std::size_t>(id)];
            m.pixels += p.pixels;
            m.sumX += p.sumX;
            m.sumY += p.sumY;
            m.minX = std::min(m.minX, p.minX);
            m.maxX = std::max(m.maxX, p.maxX);
            m.minY = std::min(m.minY, p.minY);
            m.maxY = std::max(m.maxY, p.maxY);
        }
        // Sums, limits and marks give the same result in whatever order they are combined, so the
        // number of threads does not show in the totals.
        for (std::size_t i = 0; i < touching.size(); ++i) touching[i] |= pairs[static_cast<std::size_t>(t)][i];
    }
}

// A pixel of the province near (x, y), searched in growing squares.
MapPoint NearestPixel(const Raster& raster, std::uint16_t id, int x, int y, MapPoint fallback) {
    // Needed because the average position of a curved province can lie outside it. The first match
    // in the smallest square wins, so it is close but not always the nearest in a straight line.
    // After 400 rings the fallback is returned.
    for (int r = 0; r < 400; ++r)
        for (int dy = -r; dy <= r; ++dy) {
            const int yy = y + dy;
            if (yy < 0 || yy >= raster.height) continue;
            // Only the rim of each square is new. Its top and bottom rows are read in full, and
            // the rows between only at the two ends, which are 2 * r apart.
            const int step = (dy == -r || dy == r) ? 1 : 2 * r;
            for (int dx = -r; dx <= r; dx += std::max(1, step)) {
                const int xx = WrapX(x + dx, raster.width);
                if (raster.IdAt(xx, yy) == id) return MapPoint{xx, yy};
            }
        }
    return fallback;
}

// ---------------------------------------------------------------------
// Terrain and climate

struct TerrainChoice {
    const char* terrain;
    Climate climate;
};

// Latitude and moisture settle the climate first; then height overrides it, and only lower ground
// gets a terrain that suits the climate. At latitude 20 with height 0.1 and moisture 0.3 the
// climate is desertic and the terrain "desert"; with moisture 0.5 it would be "steppe".
TerrainChoice ChooseTerrain(float latitude, float height, float moisture) {
    const float lat = std::fabs(latitude);
    Climate climate;
    if (lat < 14.0f) climate = moisture > 0.45f ? Climate::kTropical : Climate::kDesertic;
    else if (lat < 32.0f) climate = moisture > 0.55f ? Climate::kTemperate : Climate::kDesertic;
    else if (lat < 50.0f) climate = Climate::kTemperate;
    else if (lat < 60.0f) climate = latitude > 0 ? Climate::kNContinental : Climate::kSContinental;
    else if (lat < 68.0f) climate = Climate::kTundra;
    else climate = Climate::kArctic;
    const char* terrain;
    // The order matters: marsh needs more moisture than forest and would never be reached if
    // forest came first. What is left at the end has moisture from 0.3 to 0.48 and becomes
    // farmland when low, plains otherwise.
    if (height > 0.55f) terrain = "mountains";
    else if (height > 0.38f) terrain = "hills";
    else if (climate == Climate::kTundra || climate == Climate::kArctic) terrain = "tundra";
    else if (climate == Climate::kDesertic) terrain = moisture < 0.35f ? "desert" : "steppe";
    else if (climate == Climate::kTropical) terrain = moisture > 0.62f ? "jungle" : "plains";
    else if (moisture > 0.7f && height < 0.1f) terrain = "marsh";
    else if (moisture > 0.58f) terrain = "forest";
    else if (moisture > 0.48f) terrain = "woods";
    else if (moisture < 0.3f) terrain = "steppe";
    else terrain = height < 0.15f ? "farmlands" : "plains";
    return {terrain, climate};
}

// ---------------------------------------------------------------------
// Geography: grouping neighbouring provinces

// Groups `members` (ids) into groups of `minSize` to `maxSize` that hold
// together through `linked`; a member left alone joins a neighbouring group.
template <typename Linked>
std::vector<std::vector<std::int32_t>> GroupNeighbours(const std::vector<std::int32_t>& members,
                                                       XorShiftRandom& random, int minSize, int maxSize,
                                                       Linked linked) {
    // Ordered containers are used so that the groups depend on the ids and the draws only, never
    // on memory layout.
    std::map<std::int32_t, int> groupOf;
    std::vector<std::vector<std::int32_t>> groups;
    std::set<std::int32_t> inSet(members.begin(), members.end());
    for (std::int32_t start : members) {
        if (groupOf.count(start)) continue;
        const int target = minSize + random.Below(maxSize - minSize + 1);
        std::vector<std::int32_t> group{start};
        groupOf[start] = static_cast<int>(groups.size());
        // The group serves as its own queue: members are added at the end while the loop walks
        // from the front. This keeps groups compact and always connected through `linked`.
        for (std::size_t i = 0; i < group.size() && static_cast<int>(group.size()) < target; ++i)
            for (std::int32_t next : linked(group[i])) {
                if (static_cast<int>(group.size()) >= target) break;
                // Neighbours outside `members` are ignored, so the caller may offer lakes, rivers
                // or provinces of other continents without harm.
                if (!inSet.count(next) || groupOf.count(next)) continue;
                groupOf[next] = static_cast<int>(groups.size());
                group.push_back(next);
            }
        groups.push_back(std::move(group));
    }
    // Merge groups smaller than the minimum into a neighbouring group that
    // has room (or any neighbouring group).
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].empty() || static_cast<int>(groups[g].size()) >= minSize) continue;
        int best = -1;
        for (std::int32_t member : groups[g])
            for (std::int32_t next : linked(member)) {
                auto it = groupOf.find(next);
                if (it == groupOf.end() || it->second == static_cast<int>(g)) continue;
                const auto& other = groups[static_cast<std::size_t>(it->second)];
                if (other.empty()) continue;
                // The first neighbouring group found is kept until one with room turns up. A group
                // of 2 with a limit of 8 passes over a neighbour of 8 and takes one of 5, making
                // 7. With no roomy neighbour the limit is exceeded, so maxSize is not a firm
                // bound.
                if (best < 0 || (other.size() + groups[g].size() <= static_cast<std::size_t>(maxSize) &&
                                 groups[static_cast<std::size_t>(best)].size() + groups[g].size() >
                                     static_cast<std::size_t>(maxSize)))
                    best = it->second;
            }
        // Nothing borders this group, as on a small island, so it stays below the minimum.
        if (best < 0) continue;
        for (std::int32_t member : groups[g]) {
            // The new home must be recorded, because later small groups look up their neighbours
            // here.
            groupOf[member] = best;
            groups[static_cast<std::size_t>(best)].push_back(member);
        }
        // Emptied, not erased: erasing would shift the numbers stored in groupOf. Empty groups are
        // dropped at the end.
        groups[g].clear();
    }
    std::vector<std::vector<std::int32_t>> result;
    for (auto& group : groups)
        if (!group.empty()) {
            std::sort(group.begin(), group.end());
            result.push_back(std::move(group));
        }
    return result;
}

}  // namespace

const char* ClimateName(Climate climate) {
    // Indexed by the number behind the enum value, so this order must follow the order in which
    // Climate is declared.
    static const char* const kNames[] = {"desertic",     "tropical",     "temperate", "ncontinental",
                                         "scontinental", "tundra",       "arctic"};
    return kNames[static_cast<int>(climate)];
}

const std::vector<TerrainKind>& ModelTerrains() {
    // The terrain database pairs its own table with this list by position, so the order here may
    // not change alone.
    static const std::vector<TerrainKind> kTerrains = {
        {"plains", "land"},   {"farmlands", "land"}, {"forest", "land"}, {"woods", "land"},
        {"hills", "land"},    {"mountains", "land"}, {"marsh", "land"},  {"desert", "land"},
        {"steppe", "land"},   {"jungle", "land"},    {"tundra", "land"}, {"ocean", "naval"},
        {"sea", "naval"},     {"lake", "naval"},     {"river", "river"}};
    return kTerrains;
}

std::vector<std::int32_t> WorldModel::IdsOfKind(ProvinceKind kind) const {
    std::vector<std::int32_t> ids;
    for (const ModelProvince& p : provinces)
        if (p.kind == kind && p.id != 0) ids.push_back(p.id);
    return ids;
}

// The range is tested before the lookup, so 0, negative and too large ids simply give false. Polar
// land counts as land here.
bool WorldModel::IsLandLike(std::int32_t id) const {
    return id > 0 && id <= kLastProvinceId && Province(id).kind == ProvinceKind::kLand;
}

WorldModel WorldModel::Build(std::uint32_t seed) {
    WorldModel model;
    // The generator and the noise get different starting values from the one seed. Each draw
    // depends on all draws before it, so adding, removing or moving one changes everything that
    // follows, even for an old seed.
    XorShiftRandom random(0xA5A5000000000000ull ^ (std::uint64_t{seed} * 0x9E3779B97F4A7C15ull) ^ 0x1234567ull);
    const std::uint32_t noiseSeed = seed * 2654435761u + 17u;

    Coarse coarse;
    std::vector<Continent> centres;
    LayOutLand(coarse, noiseSeed, random, centres);
    const std::size_t cells = coarse.kind.size();
    coarse.province.assign(cells, 0);

    // Land components and the continents they belong to.
    const int landParts = Components(
        coarse, [&](std::size_t a, std::size_t b) {
            return (coarse.kind[a] == kCellLand) == (coarse.kind[b] == kCellLand);
        },
        coarse.component);
    // The count covers bodies of water as well as land, since both were numbered together. Water
    // entries keep size 0 and are skipped when continents are assigned.
    std::vector<double> partX(static_cast<std::size_t>(landParts)), partY(partX.size());
    std::vector<std::int64_t> partSize(partX.size());
    std::vector<int> partAnchor(partX.size(), -1);
    for (std::size_t at = 0; at < cells; ++at) {
        if (coarse.kind[at] != kCellLand) continue;
        const auto p = static_cast<std::size_t>(coarse.component[at]);
        const int x = static_cast<int>(at % kCoarseW);
        if (partAnchor[p] < 0) partAnchor[p] = x;
        // Columns are averaged relative to the first one found, so land across the seam does not
        // average out to the far side of the globe. With 2,360 as the first column, column 4
        // counts as 2,372.
        partX[p] += partAnchor[p] + Relative(x * kCell, partAnchor[p] * kCell) / kCell;
        partY[p] += static_cast<double>(at / kCoarseW);
        ++partSize[p];
    }
    // Continent of each land component: the polar one for the poles, else
    // the nearest continent centre.
    const int polarContinent = static_cast<int>(centres.size());
    std::vector<int> partContinent(partX.size(), -1);
    for (std::size_t p = 0; p < partX.size(); ++p) {
        if (partSize[p] == 0) continue;
        const double cx = partX[p] / static_cast<double>(partSize[p]);
        const double cy = partY[p] / static_cast<double>(partSize[p]);
        if (cy < kPolarGapEnd || cy > kCoarseH - kPolarGapEnd) {
            partContinent[p] = polarContinent;
            continue;
        }
        double best = 1e30;
        for (std::size_t c = 0; c < centres.size(); ++c) {
            // Brings an average beyond the seam, such as 2,372, back to column 4 before the
            // distance is taken the shorter way round.
            double dx = std::fabs(std::fmod(cx + kCoarseW, kCoarseW) - centres[c].x);
            dx = std::min(dx, kCoarseW - dx);
            const double d = dx * dx + (cy - centres[c].y) * (cy - centres[c].y);
            if (d < best) {
                best = d;
                partContinent[p] = static_cast<int>(c);
            }
        }
    }
    auto isPolarCell = [&](std::size_t at) {
        return coarse.kind[at] == kCellLand &&
               partContinent[static_cast<std::size_t>(coarse.component[at])] == polarContinent;
    };

    // Land provinces: seeds on a jittered grid, one more on every island the
    // grid missed, grown through their land.
    std::int64_t landCells = 0;
    std::int64_t polarCells = 0;
    for (std::size_t at = 0; at < cells; ++at)
        if (coarse.kind[at] == kCellLand) (isPolarCell(at) ? polarCells : landCells)++;
    std::vector<std::size_t> landSeeds = ScatterSeeds(random, landCells, kTargetLand, 0, kCoarseH, [&](std::size_t at) {
        return coarse.kind[at] == kCellLand && !isPolarCell(at);
    });
    // Polar land is scattered separately because its provinces are meant to be far larger; one
    // common spacing would cut it up like the rest.
    std::vector<std::size_t> polarSeeds = ScatterSeeds(random, polarCells, kTargetPolar, 0, kCoarseH, isPolarCell);
    landSeeds.insert(landSeeds.end(), polarSeeds.begin(), polarSeeds.end());
    {
        // Each land mass without a seed gets one on its first cell, so small islands become
        // provinces of their own.
        std::vector<bool> seeded(partX.size(), false);
        for (std::size_t s : landSeeds) seeded[static_cast<std::size_t>(coarse.component[s])] = true;
        for (std::size_t at = 0; at < cells; ++at) {
            if (coarse.kind[at] != kCellLand) continue;
            const auto p = static_cast<std::size_t>(coarse.component[at]);
            if (seeded[p]) continue;
            seeded[p] = true;
            landSeeds.push_back(at);
        }
    }
    // Ids in the order of continents, then rows.
    std::sort(landSeeds.begin(), landSeeds.end(), [&](std::size_t a, std::size_t b) {
        const int ca = partContinent[static_cast<std::size_t>(coarse.component[a])];
        const int cb = partContinent[static_cast<std::size_t>(coarse.component[b])];
        return ca != cb ? ca < cb : a < b;
    });
    const int lakeBudget = kTargetLakes + 2;
    // Sets aside ids for the lakes, the rivers and at least 530 sea zones. The seeds are already
    // sorted with the polar ones last, so if there are too many, polar provinces are the first to
    // go.
    const int maxLand = kLastProvinceId - 530 - lakeBudget - kTargetRivers;
    if (static_cast<int>(landSeeds.size()) > maxLand) landSeeds.resize(static_cast<std::size_t>(maxLand));
    std::vector<std::pair<std::size_t, std::uint16_t>> seeds;
    std::uint16_t nextId = 1;
    for (std::size_t s : landSeeds) seeds.emplace_back(s, nextId++);
    // Only the kind of cell is checked. Growth still cannot pass from one land mass to another, as
    // water lies between them.
    GrowFromSeeds(coarse, seeds, [&](std::size_t at) { return coarse.kind[at] == kCellLand; });
    const std::uint16_t landEnd = nextId;  // land ids 1 .. landEnd - 1
    // Any land the seeds could not reach (a dropped seed's island) sinks.
    for (std::size_t at = 0; at < cells; ++at)
        if (coarse.kind[at] == kCellLand && coarse.province[at] == 0) {
            coarse.kind[at] = kCellSea;
            coarse.height[at] = -0.02f;
        }

    // Lakes: one province per enclosed water body.
    std::vector<std::int32_t> water;
    // This time the exact kinds are compared, so each lake is a component of its own and separate
    // from any sea cells beside it.
    Components(
        coarse, [&](std::size_t a, std::size_t b) { return coarse.kind[a] == coarse.kind[b]; }, water);
    std::map<std::int32_t, std::uint16_t> lakeIds;
    for (std::size_t at = 0; at < cells; ++at) {
        if (coarse.kind[at] != kCellLake) continue;
        auto [it, added] = lakeIds.emplace(water[at], 0);
        if (added) {
            // The new entry is already counted in the size, so up to 22 lakes get an id. The map
            // remembers a 0 for the others, so all cells of such a lake are treated alike.
            if (static_cast<int>(lakeIds.size()) > lakeBudget) {
                // Too many lakes: the rest are filled in with land later.
                it->second = 0;
            } else {
                it->second = nextId++;
            }
        }
        coarse.province[at] = it->second;
    }
    const std::uint16_t lakeEnd = nextId;
    // Filled lakes take the land around them.
    FillFromBeside(coarse, [&](std::size_t at) { return coarse.kind[at] == kCellLake && coarse.province[at] == 0; },
                   [&](std::size_t at, std::size_t from) {
                       // Only land that already has a province may spread, so the shore closes in
                       // on the lake ring by ring and every filled cell belongs to a real
                       // province.
                       if (coarse.kind[from] != kCellLand || coarse.province[from] == 0) return false;
                       coarse.kind[at] = kCellLand;
                       coarse.height[at] = 0.02f;
                       coarse.province[at] = coarse.province[from];
                       return true;
                   });

    // Rivers: along long borders between two land provinces of one
    // continent, each province on one river at most.
    std::map<std::pair<int, int>, int> borderLength;
    // Skipping the polar rows also means that the row below, read inside the loop, always exists.
    for (int y = kPolarGapEnd; y < kCoarseH - kPolarGapEnd; ++y)
        for (int x = 0; x < kCoarseW; ++x) {
            const std::uint16_t a = coarse.province[Coarse::At(x, y)];
            if (a == 0 || a >= landEnd) continue;
            const std::uint16_t r = coarse.province[Coarse::At(WrapX(x + 1, kCoarseW), y)];
            const std::uint16_t b = coarse.province[Coarse::At(x, y + 1)];
            // Looking only right and down counts each cell edge once. The smaller id goes first in
            // the key, so both sides of a border add to the same entry. At least 14 edges, about
            // 112 pixels, are needed for a river.
            for (std::uint16_t other : {r, b})
                if (other != a && other != 0 && other < landEnd && !isPolarCell(Coarse::At(x, y)))
                    ++borderLength[{std::min<int>(a, other), std::max<int>(a, other)}];
        }
    std::vector<std::pair<int, int>> riverCandidates;
    for (const auto& [pair, length] : borderLength)
        if (length >= 14) riverCandidates.push_back(pair);
    RiverPairs rivers;
    rivers.banks.assign(kProvinceCount, {});
    std::vector<std::pair<int, int>> riverBanks;
    std::vector<bool> onRiver(kProvinceCount, false);
    while (static_cast<int>(riverBanks.size()) < kTargetRivers && !riverCandidates.empty()) {
        const auto pick = static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(riverCandidates.size())));
        const auto [a, b] = riverCandidates[pick];
        // The candidate is removed whether or not it is used, so the loop ends even when no pair
        // of free provinces is left.
        riverCandidates.erase(riverCandidates.begin() + static_cast<std::ptrdiff_t>(pick));
        if (onRiver[static_cast<std::size_t>(a)] || onRiver[static_cast<std::size_t>(b)]) continue;
        onRiver[static_cast<std::size_t>(a)] = onRiver[static_cast<std::size_t>(b)] = true;
        // Rivers get consecutive ids from lakeEnd on, in the order of riverBanks; their anchors
        // are found later through that match.
        const std::uint16_t id = nextId++;
        rivers.banks[static_cast<std::size_t>(a)][0] = {static_cast<std::uint16_t>(b), id};
        rivers.banks[static_cast<std::size_t>(b)][0] = {static_cast<std::uint16_t>(a), id};
        riverBanks.emplace_back(a, b);
    }
    const std::uint16_t riverEnd = nextId;

    // Sea zones: exactly as many as the ids left.
    const int seaCount = kLastProvinceId + 1 - nextId;
    std::int64_t seaCells = 0;
    for (std::size_t at = 0; at < cells; ++at) seaCells += coarse.kind[at] == kCellSea;
    std::vector<std::size_t> seaSeeds = ScatterSeeds(random, seaCells, seaCount, 0, kCoarseH,
                                                     [&](std::size_t at) { return coarse.kind[at] == kCellSea; });
    // Surplus seeds are removed at random rather than from the end, which would leave the southern
    // seas without zones.
    while (static_cast<int>(seaSeeds.size()) > seaCount)
        seaSeeds.erase(seaSeeds.begin() + random.Below(static_cast<std::int32_t>(seaSeeds.size())));
    {
        // Missing seeds are drawn from any sea cell, and the set refuses one that is already in
        // use. The loop counts on there being at least seaCount sea cells.
        std::set<std::size_t> taken(seaSeeds.begin(), seaSeeds.end());
        while (static_cast<int>(seaSeeds.size()) < seaCount) {
            const auto at = static_cast<std::size_t>(random.Below(static_cast<std::int32_t>(cells)));
            if (coarse.kind[at] == kCellSea && taken.insert(at).second) seaSeeds.push_back(at);
        }
    }
    // Sorting by cell makes the ids run from north to south, wherever the added seeds came from.
    std::sort(seaSeeds.begin(), seaSeeds.end());
    seeds.clear();
    // The rivers' ids come after the lakes'; the seas take the ids after.
    for (std::size_t s : seaSeeds) seeds.emplace_back(s, nextId++);
    GrowFromSeeds(coarse, seeds, [&](std::size_t at) { return coarse.kind[at] == kCellSea; });

    // Any cell still without a province takes its neighbour's.
    FillFromBeside(coarse, [&](std::size_t at) { return coarse.province[at] == 0; },
                   [&](std::size_t at, std::size_t from) {
                       // Reaches pockets of water that no sea seed could grow into. The kind is
                       // copied along with the province, so a cell's kind and its province's kind
                       // keep agreeing.
                       if (coarse.province[from] == 0) return false;
                       coarse.province[at] = coarse.province[from];
                       coarse.kind[at] = coarse.kind[from];
                       return true;
                   });

    // Kinds by id.
    std::vector<ProvinceKind> kinds(kProvinceCount, ProvinceKind::kNone);
    // The four ranges follow one another without gaps, so comparing an id with the three end marks
    // is enough. Entry 0 stays without a kind.
    for (int id = 1; id < kProvinceCount; ++id)
        kinds[static_cast<std::size_t>(id)] = id < landEnd    ? ProvinceKind::kLand
                                              : id < lakeEnd  ? ProvinceKind::kLake
                                              : id < riverEnd ? ProvinceKind::kRiver
                                                              : ProvinceKind::kSea;

    // Seed cells (where missing provinces are stamped and measures anchor).
    std::vector<MapPoint> anchors(kProvinceCount, MapPoint{0, 0});
    // Runs backwards so that the last write for each province comes from its first cell in row
    // order. Cell (10, 3) gives the pixel in its middle, (84, 28).
    for (std::size_t at = cells; at-- > 0;) {
        const std::uint16_t id = coarse.province[at];
        anchors[id] = MapPoint{static_cast<std::int32_t>(at % kCoarseW) * kCell + kCell / 2,
                               static_cast<std::int32_t>(at / kCoarseW) * kCell + kCell / 2};
    }
    // Rivers own no coarse cells, as they exist only in the drawn picture, so each borrows the
    // anchor of its first bank.
    for (std::size_t i = 0; i < riverBanks.size(); ++i)
        anchors[static_cast<std::size_t>(lakeEnd + i)] = anchors[static_cast<std::size_t>(riverBanks[i].first)];

    // The closest zoom.
    Raster& full = model.zooms[0];
    DrawClosestZoom(coarse, rivers, kinds, noiseSeed, full);
    std::vector<Measure> measures;
    std::vector<std::uint8_t> touching;
    MeasureRaster(full, anchors, measures, touching);
    // A province the drawing lost (a sliver of land) is stamped at its seed.
    bool stamped = false;
    for (int id = 1; id < kProvinceCount; ++id) {
        if (measures[static_cast<std::size_t>(id)].pixels > 0) continue;
        const MapPoint at = anchors[static_cast<std::size_t>(id)];
        // The displacement can swallow a province of only a few cells. A 5 by 5 square at its
        // anchor brings it back, so that every id has pixels and a neighbour.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int y = std::clamp(at.y + dy, 1, kMapHeight - 1);
                full.ids[static_cast<std::size_t>(y) * kMapWidth + static_cast<std::size_t>(WrapX(at.x + dx, kMapWidth))] =
                    static_cast<std::uint16_t>(id);
            }
        stamped = true;
    }
    // Stamping takes pixels from other provinces and creates new contacts, so sizes, limits and
    // neighbours must all be taken again. The smaller zooms are made afterwards for the same
    // reason.
    if (stamped) MeasureRaster(full, anchors, measures, touching);
    Downsample(full, kinds, 1, model.zooms[1]);
    Downsample(full, kinds, 2, model.zooms[2]);

    // Provinces.
    model.provinces.resize(kProvinceCount);
    std::vector<double> heightSum(kProvinceCount), moistureSum(kProvinceCount);
    std::vector<int> cellCount(kProvinceCount);
    for (std::size_t at = 0; at < cells; ++at) {
        // Height and moisture are averaged over coarse cells, not pixels. Rivers have no cells, so
        // their sums stay 0, and the division below uses at least 1.
        const std::uint16_t id = coarse.province[at];
        heightSum[id] += coarse.height[at];
        moistureSum[id] += coarse.moisture[at];
        ++cellCount[id];
    }
    // Names draw from a generator of their own, so a change in how names are made does not move
    // the groupings or anything else fed by the main one.
    XorShiftRandom names(random.Next());
    for (int id = 1; id < kProvinceCount; ++id) {
        ModelProvince& p = model.provinces[static_cast<std::size_t>(id)];
        const Measure& m = measures[static_cast<std::size_t>(id)];
        const MapPoint anchor = anchors[static_cast<std::size_t>(id)];
        p.id = id;
        p.kind = kinds[static_cast<std::size_t>(id)];
        p.nameKey = "PROV" + std::to_string(id);
        p.pixels = m.pixels;
        p.box.x1 = anchor.x + m.minX;
        p.box.x2 = anchor.x + m.maxX;
        // A box across the seam is moved left so that it starts at a negative x instead of ending
        // beyond the map. From 18,880 to 19,000 becomes -64 to 56.
        if (p.box.x2 >= kMapWidth) {
            p.box.x1 -= kMapWidth;
            p.box.x2 -= kMapWidth;
        }
        p.box.y1 = m.minY;
        p.box.y2 = m.maxY;
        const int cx = WrapX(anchor.x + static_cast<int>(m.sumX / std::max<std::int64_t>(1, m.pixels)), kMapWidth);
        const int cy = static_cast<int>(m.sumY / std::max<std::int64_t>(1, m.pixels));
        p.centre = NearestPixel(full, static_cast<std::uint16_t>(id), cx, cy, anchor);
        // Runs from 80 degrees in the top row down to about -80 in the bottom one; row 3,648, the
        // middle, is 0. Positive values are north.
        p.latitude = 80.0f - 160.0f * static_cast<float>(p.centre.y) / kMapHeight;
        const int n = std::max(1, cellCount[static_cast<std::size_t>(id)]);
        const float height = static_cast<float>(heightSum[static_cast<std::size_t>(id)] / n);
        p.elevation = height * 3000.0f;
        p.moisture = static_cast<float>(moistureSum[static_cast<std::size_t>(id)] / n);
        switch (p.kind) {
        case ProvinceKind::kLand: {
            // The anchor is the middle of a coarse cell, so dividing by the cell size finds that
            // cell again.
            const std::size_t seedCell = Coarse::At(anchor.x / kCell, anchor.y / kCell);
            p.polar = isPolarCell(seedCell);
            if (p.polar) {
                p.terrain = kPolarTerrain;
                p.climate = Climate::kArctic;
            } else {
                const TerrainChoice choice = ChooseTerrain(p.latitude, height, p.moisture);
                p.terrain = choice.terrain;
                p.climate = choice.climate;
            }
            p.name = MakeName(names, 2, 3);
            break;
        }
        case ProvinceKind::kLake:
            p.terrain = "lake";
            // Only the climate is used; the height of 0.1 merely fills the argument and has no
            // part in it.
            p.climate = ChooseTerrain(p.latitude, 0.1f, p.moisture).climate;
            p.name = "Lake " + MakeName(names, 2, 2);
            break;
        case ProvinceKind::kRiver:
            p.terrain = "river";
            p.climate = ChooseTerrain(p.latitude, 0.1f, p.moisture).climate;
            p.name = MakeName(names, 2, 2) + " River";
            break;
        default: {
            bool coastal = false;
            // One contact with land is enough to make the zone a coastal "sea"; the rest become
            // "ocean", which the province database uses to decide on storms.
            for (int other = 1; other < kProvinceCount && !coastal; ++other)
                coastal = touching[static_cast<std::size_t>(id) * kProvinceCount + static_cast<std::size_t>(other)] &&
                          kinds[static_cast<std::size_t>(other)] == ProvinceKind::kLand;
            p.terrain = coastal ? "sea" : "ocean";
            const float lat = std::fabs(p.latitude);
            p.climate = lat > 66.0f ? Climate::kArctic : lat > 55.0f ? Climate::kTundra : Climate::kTemperate;
            p.name = (coastal ? "Sea of " : "Ocean of ") + MakeName(names, 2, 3);
            break;
        }
        }
    }

    // Neighbours: touching provinces, the river crossings, the straits.
    std::vector<std::map<std::int32_t, Neighbour>> links(kProvinceCount);
    for (int a = 1; a < kProvinceCount; ++a)
        for (int b = 1; b < kProvinceCount; ++b)
            if (a != b && touching[static_cast<std::size_t>(a) * kProvinceCount + static_cast<std::size_t>(b)])
                links[static_cast<std::size_t>(a)][b] = Neighbour{b, kCrossingPlain, 0};
    for (const auto& [a, b] : riverBanks) {
        // Replaces the plain link where the banks still touch, and creates one where the drawn
        // river parts them completely.
        links[static_cast<std::size_t>(a)][b] = Neighbour{b, kCrossingRiver, 0};
        links[static_cast<std::size_t>(b)][a] = Neighbour{a, kCrossingRiver, 0};
    }
    // Straits: the closest pair of land provinces of two different land
    // masses across one sea zone, when they are near enough.
    {
        // Notes the land mass of each land province, so that a strait joins separate masses and
        // not two bays of the same one.
        std::vector<std::int32_t> massOf(kProvinceCount, -1);
        for (std::size_t at = 0; at < cells; ++at)
            if (coarse.kind[at] == kCellLand && coarse.province[at] < landEnd)
                massOf[coarse.province[at]] = coarse.component[at];
        for (int sea = riverEnd; sea < kProvinceCount && model.straits.size() < 16; ++sea) {
            std::vector<std::int32_t> shores;
            for (const auto& [other, record] : links[static_cast<std::size_t>(sea)])
                if (kinds[static_cast<std::size_t>(other)] == ProvinceKind::kLand &&
                    !model.provinces[static_cast<std::size_t>(other)].polar)
                    shores.push_back(other);
            // Starting from the limit instead of a huge number does two jobs: it finds the closest
            // pair and rejects all pairs whose centres are 260 pixels or more apart.
            double best = 260.0 * 260.0;
            std::pair<int, int> pick{0, 0};
            for (std::size_t i = 0; i < shores.size(); ++i)
                for (std::size_t j = i + 1; j < shores.size(); ++j) {
                    const int a = shores[i];
                    const int b = shores[j];
                    if (massOf[static_cast<std::size_t>(a)] == massOf[static_cast<std::size_t>(b)] ||
                        links[static_cast<std::size_t>(a)].count(b))
                        continue;
                    const MapPoint pa = model.provinces[static_cast<std::size_t>(a)].centre;
                    const MapPoint pb = model.provinces[static_cast<std::size_t>(b)].centre;
                    const double dx = Relative(pa.x, pb.x);
                    const double dy = pa.y - pb.y;
                    if (dx * dx + dy * dy < best) {
                        best = dx * dx + dy * dy;
                        pick = {a, b};
                    }
                }
            // Province ids start at 1, so 0 means that no pair was close enough. Each sea zone
            // gives one strait at most.
            if (pick.first == 0) continue;
            // The record names the sea zone, so whoever reads either province knows what the
            // crossing leads through.
            links[static_cast<std::size_t>(pick.first)][pick.second] = Neighbour{pick.second, kCrossingStrait, sea};
            links[static_cast<std::size_t>(pick.second)][pick.first] = Neighbour{pick.first, kCrossingStrait, sea};
            const MapPoint pa = model.provinces[static_cast<std::size_t>(pick.first)].centre;
            const MapPoint pb = model.provinces[static_cast<std::size_t>(pick.second)].centre;
            // The picture goes halfway between the centres, the shorter way round. With x at 20
            // and 18,900 the difference is 64, so the site is 18,900 + 32 = 18,932.
            Strait strait{pick.first, pick.second, sea,
                          MapPoint{WrapX(pb.x + Relative(pa.x, pb.x) / 2, kMapWidth), (pa.y + pb.y) / 2}};
            model.straits.push_back(strait);
        }
    }
    for (int id = 1; id < kProvinceCount; ++id) {
        ModelProvince& p = model.provinces[static_cast<std::size_t>(id)];
        // Rivers are put after all other neighbours, and within both parts the ids ascend.
        // Searches that stop at the first match depend on this order.
        for (const auto& [other, record] : links[static_cast<std::size_t>(id)])
            if (kinds[static_cast<std::size_t>(other)] != ProvinceKind::kRiver) p.neighbours.push_back(record);
        for (const auto& [other, record] : links[static_cast<std::size_t>(id)])
            if (kinds[static_cast<std::size_t>(other)] == ProvinceKind::kRiver) p.neighbours.push_back(record);
        if (p.kind == ProvinceKind::kLand)
            for (const Neighbour& n : p.neighbours)
                if (kinds[static_cast<std::size_t>(n.id)] == ProvinceKind::kSea && n.kind == kCrossingPlain) {
                    // Takes the touching sea zone with the lowest id. Sea zones reached in any way
                    // other than plain contact do not count.
                    p.seaAdjacency = n.id;
                    break;
                }
    }

    // Geography: areas of 3 to 8 provinces, regions of 3 to 7 areas, in
    // continents; seas in the one continent of the oceans; lakes in the
    // region of the land around them.
    std::set<std::string> tags{"any"};
    XorShiftRandom grouping(random.Next());
    // Straits are left out, so an area never jumps across a sea, while river crossings are kept so
    // that both banks can share one.
    auto neighboursOf = [&](std::int32_t id) {
        std::vector<std::int32_t> out;
        for (const Neighbour& n : model.provinces[static_cast<std::size_t>(id)].neighbours)
            if (n.kind == kCrossingPlain || n.kind == kCrossingRiver) out.push_back(n.id);
        return out;
    };
    auto addContinent = [&](const std::string& name, bool sea, bool polar) {
        ModelContinent c;
        c.name = name;
        c.tag = UniqueTag(name, tags);
        c.nameKey = UpperKey(c.tag);
        c.sea = sea;
        c.polar = polar;
        model.continents.push_back(std::move(c));
        return static_cast<std::int32_t>(model.continents.size() - 1);
    };
    // Groups land or sea provinces of one continent into areas and regions.
    auto buildGeography = [&](std::int32_t continent, const std::vector<std::int32_t>& members, AreaType type,
                              const std::string& regionSuffix) {
        const auto areaGroups = GroupNeighbours(members, grouping, 3, 8, neighboursOf);
        std::map<std::int32_t, std::int32_t> areaOf;
        const auto firstArea = static_cast<std::int32_t>(model.areas.size());
        for (const auto& group : areaGroups) {
            ModelArea area;
            area.name = MakeName(names, 2, 3);
            area.tag = UniqueTag(area.name, tags);
            area.nameKey = UpperKey(area.tag);
            area.type = type;
            area.provinces = group;
            // The area is added just after this, so the present size of the list is the index it
            // will have.
            for (std::int32_t id : group) areaOf[id] = static_cast<std::int32_t>(model.areas.size());
            model.areas.push_back(std::move(area));
        }
        std::vector<std::int32_t> areaIds;
        for (auto a = firstArea; a < static_cast<std::int32_t>(model.areas.size()); ++a) areaIds.push_back(a);
        // Two areas are neighbours when a province of one touches a province of the other. Only
        // areas made in this call are in areaOf, so regions never mix continents or land with sea.
        auto areaLinks = [&](std::int32_t a) {
            std::set<std::int32_t> out;
            for (std::int32_t id : model.areas[static_cast<std::size_t>(a)].provinces)
                for (std::int32_t n : neighboursOf(id)) {
                    auto it = areaOf.find(n);
                    if (it != areaOf.end() && it->second != a) out.insert(it->second);
                }
            return std::vector<std::int32_t>(out.begin(), out.end());
        };
        for (const auto& group : GroupNeighbours(areaIds, grouping, 3, 7, areaLinks)) {
            ModelRegion region;
            region.name = MakeName(names, 2, 3) + regionSuffix;
            region.tag = UniqueTag(region.name, tags);
            region.nameKey = UpperKey(region.tag);
            region.sea = type == AreaType::kSea;
            region.continent = continent;
            region.areas = group;
            const auto index = static_cast<std::int32_t>(model.regions.size());
            // The areas were made before their region existed, so the link back is filled in here.
            // The index must be taken before the region is added.
            for (std::int32_t a : group) model.areas[static_cast<std::size_t>(a)].region = index;
            model.continents[static_cast<std::size_t>(continent)].regions.push_back(index);
            model.regions.push_back(std::move(region));
        }
    };
    // Continents enter the model in the order of their numbers, with the polar one last. A number
    // that has no provinces gets no entry, so positions in the model can differ from the numbers
    // used during layout.
    std::map<int, std::vector<std::int32_t>> landByContinent;
    for (int id = 1; id < landEnd; ++id) {
        const MapPoint anchor = anchors[static_cast<std::size_t>(id)];
        const std::size_t cell = Coarse::At(anchor.x / kCell, anchor.y / kCell);
        landByContinent[partContinent[static_cast<std::size_t>(coarse.component[cell])]].push_back(id);
    }
    for (const auto& [continentNumber, members] : landByContinent) {
        const bool polar = continentNumber == polarContinent;
        const std::int32_t continent = addContinent(polar ? "Polar Wastes" : MakeName(names, 2, 3), false, polar);
        buildGeography(continent, members, AreaType::kLand, "");
    }
    {
        // Made after all land continents, so that land regions and areas come first in their
        // lists.
        const std::int32_t oceans = addContinent("Oceans", true, false);
        buildGeography(oceans, model.IdsOfKind(ProvinceKind::kSea), AreaType::kSea, " Waters");
    }
    for (auto& area : model.areas)
        for (std::int32_t id : area.provinces) {
            ModelProvince& p = model.provinces[static_cast<std::size_t>(id)];
            // The loop refers to the entries of the list itself, not to copies, so the distance
            // from its first element is the area's index.
            p.area = static_cast<std::int32_t>(&area - model.areas.data());
            p.region = area.region;
            p.continent = model.regions[static_cast<std::size_t>(area.region)].continent;
        }
    // Must follow the loop above, because a lake takes over the region already set on its
    // neighbour. Its land neighbour with the lowest id decides; a lake without one falls back to
    // the region of province 1.
    for (int id = landEnd; id < lakeEnd; ++id) {
        ModelProvince& lake = model.provinces[static_cast<std::size_t>(id)];
        std::int32_t region = -1;
        for (const Neighbour& n : lake.neighbours)
            if (kinds[static_cast<std::size_t>(n.id)] == ProvinceKind::kLand) {
                region = model.provinces[static_cast<std::size_t>(n.id)].region;
                break;
            }
        if (region < 0) region = model.provinces[1].region;
        ModelArea area;
        area.name = lake.name;
        // The tag comes from a fresh name and not from the lake's own, so the two need not
        // resemble each other.
        area.tag = UniqueTag(MakeName(names, 2, 2) + "lake", tags);
        area.nameKey = UpperKey(area.tag);
        area.type = AreaType::kLake;
        area.region = region;
        area.provinces = {id};
        lake.area = static_cast<std::int32_t>(model.areas.size());
        lake.region = region;
        lake.continent = model.regions[static_cast<std::size_t>(region)].continent;
        model.regions[static_cast<std::size_t>(region)].areas.push_back(lake.area);
        model.areas.push_back(std::move(area));
    }

    // The special lists: the map centre in the largest continent, the Empire
    // grown from there, and the sea zones between land masses.
    {
        std::size_t largest = 0;
        std::int32_t largestContinent = 0;
        for (std::size_t c = 0; c < model.continents.size(); ++c) {
            if (model.continents[c].sea || model.continents[c].polar) continue;
            std::size_t count = 0;
            for (std::int32_t r : model.continents[c].regions)
                for (std::int32_t a : model.regions[static_cast<std::size_t>(r)].areas)
                    count += model.areas[static_cast<std::size_t>(a)].provinces.size();
            // Only a larger count replaces the leader, so on a tie the earlier continent stays.
            // Lakes are counted too, since their areas belong to the regions.
            if (count > largest) {
                largest = count;
                largestContinent = static_cast<std::int32_t>(c);
            }
        }
        double sx = 0, sy = 0;
        int n = 0;
        std::vector<std::int32_t> members;
        for (int id = 1; id < landEnd; ++id)
            if (model.provinces[static_cast<std::size_t>(id)].continent == largestContinent) {
                members.push_back(id);
                ++n;
                // Distances are summed from the first member's centre, so a continent across the
                // seam still averages to a point within it.
                sx += Relative(model.provinces[static_cast<std::size_t>(id)].centre.x,
                               model.provinces[static_cast<std::size_t>(members[0])].centre.x);
                sy += model.provinces[static_cast<std::size_t>(id)].centre.y;
            }
        const double mx = model.provinces[static_cast<std::size_t>(members[0])].centre.x + sx / n;
        const double my = sy / n;
        double best = 1e30;
        for (std::int32_t id : members) {
            const MapPoint c = model.provinces[static_cast<std::size_t>(id)].centre;
            const double dx = Relative(c.x, WrapX(static_cast<int>(mx), kMapWidth));
            const double d = dx * dx + (c.y - my) * (c.y - my);
            // The average itself may fall in water or in a lake, so the land province whose centre
            // is closest to it is chosen.
            if (d < best) {
                best = d;
                model.mapCentre = id;
            }
        }
        // The Empire: 40 provinces grown breadth first through land.
        std::vector<std::int32_t> empire{model.mapCentre};
        std::set<std::int32_t> inEmpire{model.mapCentre};
        // The list is its own queue, so the Empire spreads evenly around the map centre. Rivers
        // and straits stop it, since only plain crossings count, and it stays smaller than 40 when
        // the reachable land runs out.
        for (std::size_t i = 0; i < empire.size() && empire.size() < 40; ++i)
            for (const Neighbour& nb : model.provinces[static_cast<std::size_t>(empire[i])].neighbours) {
                if (empire.size() >= 40) break;
                const ModelProvince& q = model.provinces[static_cast<std::size_t>(nb.id)];
                if (q.kind != ProvinceKind::kLand || q.polar || nb.kind != kCrossingPlain) continue;
                if (inEmpire.insert(nb.id).second) empire.push_back(nb.id);
            }
        std::sort(empire.begin(), empire.end());
        model.empire = empire;
    }
    for (const Strait& strait : model.straits) model.controlledSeaZones.push_back(strait.through);
    // Sorting has to come first, because std::unique drops only equal entries that stand next to
    // each other.
    std::sort(model.controlledSeaZones.begin(), model.controlledSeaZones.end());
    model.controlledSeaZones.erase(std::unique(model.controlledSeaZones.begin(), model.controlledSeaZones.end()),
                                   model.controlledSeaZones.end());
    return model;
}

// Hands out a reference to the model the world holds, so callers read one shared model instead of
// building their own.
const WorldModel& GetWorldModel(World& world) { return world.Model(); }

}  // namespace worldgen
