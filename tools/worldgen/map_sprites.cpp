// The pictures that stand on the map:
//   gfx\map\units\*.spr: the unit sprite definitions, the looks of country
//     0 (armies and fleets standing, walking and fighting in eight
//     directions at levels 1 to 5, cities and colonies with their three
//     fortress states, the natives' village, colonies, trading posts,
//     centres of trade, ports, shipyards, fires, sieges, constructions,
//     manufactories, looting, barracks and the three crossings; ports
//     and shipyards with and without fleets, open or blockaded; a
//     construction of every kind);
//   gfx\map\units\bmp\*.bmp: their film strips (8-bit, index 0
//     transparent, 1 a shadow), drawn through the palette
//     gfx\palettes\palette_map_units.bmp (fire: palette_map_fire.bmp);
//   gfx\map\terrains\landscape\<terrain><n>.bmp: two frames (summer,
//     winter) for every land terrain and variant 1 to 3, with
//     gfx\palettes\palette_map_landscape.bmp;
//   gfx\interface\sorvel\map\map_arrows.bmp: the eight direction pictures
//     of movement arrows, with their palette palette_map_arrows.bmp in
//     gfx\palettes\interface\sorvel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bmp_files.h"
#include "map_sprites.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// Paints the map's pictures with simple shapes and writes them as 8-bit bitmaps, together with
// their palettes and the text definitions of the unit sprites. A painter function draws one frame
// on a Canvas; FilmStrip calls it once a frame and joins the results side by side into one bitmap.
// For units, each picture is written at once while its definitions gather in a list that is
// written at the end, so several definitions can share one bitmap. Landscapes and arrows take the
// same path through FilmStrip but have no definitions. Painters rely on the canvas clipping
// whatever overruns its edges, and on later shapes covering earlier ones.
constexpr const char* kUnitFolder = "gfx\\map\\units\\";
constexpr const char* kUnitPictureFolder = "gfx\\map\\units\\bmp\\";
// Bare file names, because they serve twice: with the palette folder in front when the file is
// written, and alone in the palette key of a definition.
constexpr const char* kUnitPalette = "palette_map_units.bmp";
constexpr const char* kFirePalette = "palette_map_fire.bmp";

// A colour of the cube palette: each channel 0 to 5.

// Index 0 is clear (a new canvas holds it everywhere); 1 is the shadow.
constexpr std::uint8_t kShadow = 1;

// An 8-bit picture being painted.
class Canvas {
public:
    // The vector starts with zeros, so whatever a painter leaves untouched stays transparent.
    Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Unlike Set, this does not check its position; FilmStrip keeps x and y inside the frame by
    // its division and remainder.
    std::uint8_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
    // Positions outside the picture are dropped. All the shapes below paint through here, so a
    // painter may let them run over an edge.
    void Set(int x, int y, std::uint8_t index) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<std::size_t>(y * width_ + x)] = index;
    }
    // The right and bottom edges are excluded: x = 4 with w = 12 fills columns 4 to 15. A width or
    // height of 0 paints nothing.
    void Rect(int x, int y, int w, int h, std::uint8_t index) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, index);
    }
    // An ellipse centred on (cx, cy).
    void Ellipse(double cx, double cy, double rx, double ry, std::uint8_t index) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                // Tests the pixel's centre, hence the 0.5. With cx = 12 and rx = 2 the middle row
                // covers columns 10 to 13, whose centres lie at most 1.5 away. The radii must not
                // be 0, as they divide.
                const double dx = (x + 0.5 - cx) / rx;
                const double dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Set(x, y, index);
            }
    }
    // A line of the thickness from (x1, y1) to (x2, y2).
    void Line(double x1, double y1, double x2, double y2, double thickness, std::uint8_t index) {
        const double lx = x2 - x1;
        const double ly = y2 - y1;
        // The lower limit keeps the division below defined when both ends coincide; such a line
        // comes out as a round dot.
        const double length2 = std::max(lx * lx + ly * ly, 1e-9);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const double px = x + 0.5 - x1;
                const double py = y + 0.5 - y1;
                // The point of the line nearest to the pixel, as a fraction of its length.
                // Clamping to 0 and 1 makes the distance count from the end points beyond the
                // ends, which rounds them.
                const double t = std::clamp((px * lx + py * ly) / length2, 0.0, 1.0);
                const double dx = px - t * lx;
                const double dy = py - t * ly;
                // Compares with the square of half the thickness, the limit included. A vertical
                // line at a whole x therefore covers two columns even at thickness 1.0: the
                // centres on both sides are exactly 0.5 away.
                if (dx * dx + dy * dy <= thickness * thickness / 4.0) Set(x, y, index);
            }
    }
    // A filled triangle.
    void Triangle(double ax, double ay, double bx, double by, double cx, double cy, std::uint8_t index) {
        // The cross product of the edge p to q with the way from p to the point; its sign tells on
        // which side of the edge the point lies.
        auto side = [](double px, double py, double qx, double qy, double x, double y) {
            return (qx - px) * (y - py) - (qy - py) * (x - px);
        };
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const double px = x + 0.5;
                const double py = y + 0.5;
                const double d1 = side(ax, ay, bx, by, px, py);
                const double d2 = side(bx, by, cx, cy, px, py);
                const double d3 = side(cx, cy, ax, ay, px, py);
                const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
                const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
                // A pixel is outside only when the signs are mixed, so the corners may be given in
                // either turning order, and a centre exactly on an edge is painted.
                if (!(negative && positive)) Set(x, y, index);
            }
    }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// A film strip of frames of one size, painted frame by frame.
std::string FilmStrip(int frameWidth, int height, int frames, const Palette& palette,
                      const std::function<void(Canvas&, int frame)>& paint) {
    // Every frame is painted in full before the bitmap is put together, because the strip is read
    // by position across frames and not frame by frame.
    std::vector<Canvas> painted;
    for (int f = 0; f < frames; ++f) {
        painted.emplace_back(frameWidth, height);
        // The reference to the newest canvas is good for this call only: the next emplace_back may
        // move the canvases, so a painter must not keep it.
        paint(painted.back(), f);
    }
    // With frames 24 wide, strip column 30 is column 6 of frame 1.
    return Bmp8(frameWidth * frames, height, palette, [&](int x, int y) {
        return painted[static_cast<std::size_t>(x / frameWidth)].At(x % frameWidth, y);
    });
}

// The unit vector of a direction 0 to 7 (0 north, clockwise, y down);
// none (10) faces south, towards the viewer.
void DirectionVector(int direction, double& dx, double& dy) {
    // The two tables are read in pairs: direction 1 is (1, -1), right and up, since y grows
    // downwards.
    static constexpr int kX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int kY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    // Everything out of range becomes 4, which is (0, 1); this also keeps the table reads below
    // inside their bounds.
    if (direction < 0 || direction > 7) direction = 4;
    // Diagonals have length 1.414, so their parts shrink to about 0.707 and a spear or hull is as
    // long there as along the axes.
    const double length = std::sqrt(double(kX[direction] * kX[direction] + kY[direction] * kY[direction]));
    dx = kX[direction] / length;
    dy = kY[direction] / length;
}

// The tunic of an army level / the hull trim of a fleet level.
std::uint8_t LevelColour(int level) {
    // Level 1 takes the default colour, as does a level without a case of its own.
    switch (level) {
        case 2: return CubeIndex(1, 2, 4);
        case 3: return CubeIndex(3, 0, 3);
        case 4: return CubeIndex(0, 3, 2);
        case 5: return CubeIndex(1, 1, 1);
        default: return CubeIndex(4, 1, 1);
    }
}

// An army: a soldier with a spear held in its facing; walking bobs, fighting
// flashes at the spear's tip.
void PaintArmy(Canvas& c, int action, int direction, int level, int frame) {
    double dx = 0, dy = 0;
    DirectionVector(direction, dx, dy);
    // Odd walking frames lift the body by one pixel. Everything placed from cy moves with it,
    // while the shadow below has fixed coordinates and stays on the ground.
    const double bob = action == 1 ? (frame % 2 == 0 ? 0.0 : -1.0) : 0.0;
    const double cx = 12.0, cy = 14.0 + bob;
    c.Ellipse(12.0, 20.0, 7.0, 2.5, kShadow);
    // Legs apart while walking.
    const double stride = action == 1 ? (frame % 2 == 0 ? 2.0 : -2.0) : 0.0;
    // The stride has opposite signs for the two legs: in even walking frames both feet meet at x =
    // 12, in odd ones they spread to 8 and 16. Standing or fighting leaves them at 10 and 14.
    c.Line(cx - 2, cy + 3, cx - 2 + stride, cy + 7, 2.0, CubeIndex(1, 1, 0));
    c.Line(cx + 2, cy + 3, cx + 2 - stride, cy + 7, 2.0, CubeIndex(1, 1, 0));
    c.Ellipse(cx, cy, 4.5, 5.0, LevelColour(level));
    c.Ellipse(cx, cy - 6.5, 2.5, 2.5, CubeIndex(5, 4, 3));
    // In a fight the spear thrusts between 10 and 12 pixels; otherwise it is held at 9.
    const double reach = action == 2 ? 10.0 + (frame % 2) * 2.0 : 9.0;
    c.Line(cx, cy, cx + dx * reach, cy + dy * reach, 1.5, CubeIndex(4, 4, 4));
    // The flash comes in the odd frames, those with the long thrust, and uses the same reach so
    // that it sits on the tip.
    if (action == 2 && frame % 2 == 1) c.Ellipse(cx + dx * reach, cy + dy * reach, 2.5, 2.5, CubeIndex(5, 5, 0));
}

// A fleet: a hull with a sail, the bow in its facing; sailing moves the
// waves, fighting puffs smoke.
void PaintNavy(Canvas& c, int action, int direction, int level, int frame) {
    double dx = 0, dy = 0;
    DirectionVector(direction, dx, dy);
    const double cx = 14.0, cy = 14.0;
    // The wake is painted first so that the hull covers it where they meet.
    if (action == 1)
        for (int k = 0; k < 3; ++k) {
            // The three waves trail 7, 10 and 13 pixels behind the middle, against the facing, and
            // one pixel more in odd frames.
            const double wx = cx - dx * (7 + 3 * k + frame % 2);
            const double wy = cy - dy * (7 + 3 * k + frame % 2) + 4;
            c.Line(wx - 2, wy, wx + 2, wy, 1.0, CubeIndex(3, 4, 5));
        }
    c.Ellipse(cx, cy + 5, 9.0, 2.0, kShadow);
    // The vertical part is scaled by 5 instead of 8, which foreshortens a ship heading north or
    // south. The trim repeats the same end points with a thinner line, so the two must be changed
    // together.
    c.Line(cx - dx * 8, cy - dy * 5 + 2, cx + dx * 8, cy + dy * 5 + 2, 5.0, CubeIndex(2, 1, 0));
    c.Line(cx - dx * 8, cy - dy * 5 + 2, cx + dx * 8, cy + dy * 5 + 2, 1.5, LevelColour(level));
    // Mast and sail do not depend on the facing; the hull alone shows it.
    c.Line(cx, cy + 2, cx, cy - 10, 1.0, CubeIndex(1, 1, 1));
    c.Triangle(cx + 0.5, cy - 10, cx + 0.5, cy - 1, cx + 7, cy - 2, CubeIndex(5, 5, 4));
    if (action == 2) {
        // The smoke sits ahead of the bow. Even frames have a cloud of radius 3 with a fiery core,
        // odd frames a wider one of radius 4, moved one pixel to the right and without the core.
        const double sx = cx + dx * 10 + (frame % 2), sy = cy + dy * 6 - 2;
        c.Ellipse(sx, sy, 3.0 + frame % 2, 2.5, CubeIndex(4, 4, 4));
        if (frame % 2 == 0) c.Ellipse(sx, sy, 1.5, 1.5, CubeIndex(5, 3, 0));
    }
}

// A travelling envoy: on land a covered wagon, at sea a small boat, both
// heading in their facing; the wheels turn and the waves move.
void PaintEnvoy(Canvas& c, bool atSea, int direction, int frame) {
    double dx = 0, dy = 0;
    DirectionVector(direction, dx, dy);
    const double cx = 10.0, cy = 11.0;
    c.Ellipse(cx, cy + 6, 7.0, 2.0, kShadow);
    if (atSea) {
        // A short wave behind the stern, bobbing between y = 18 and y = 19; the hull is painted
        // after it.
        c.Line(cx - dx * 5 - 1, cy + 7 + frame % 2, cx - dx * 5 + 2, cy + 7 + frame % 2, 1.0, CubeIndex(3, 4, 5));
        c.Line(cx - dx * 6, cy - dy * 3 + 3, cx + dx * 6, cy + dy * 3 + 3, 4.0, CubeIndex(3, 2, 1));
        c.Line(cx, cy + 3, cx, cy - 6, 1.0, CubeIndex(1, 1, 1));
        c.Triangle(cx + 0.5, cy - 6, cx + 0.5, cy + 1, cx + 5, cy, CubeIndex(5, 5, 5));
    } else {
        // The wagon's cover is the same for all facings; the shaft drawn next, 8 pixels long, is
        // what points the way.
        c.Rect(4, 6, 12, 7, CubeIndex(5, 5, 4));
        c.Line(cx, cy, cx + dx * 8, cy + dy * 8, 1.0, CubeIndex(2, 1, 0));
        for (const double wx : {6.0, 14.0}) {
            c.Ellipse(wx, 15.0, 2.5, 2.5, CubeIndex(1, 1, 0));
            // A light dot on the wheel jumps from one side of the hub to the other, columns 7 and
            // 5 for the wheel at 6, which reads as turning.
            c.Set(static_cast<int>(wx) + (frame % 2 == 0 ? 1 : -1), 15, CubeIndex(4, 3, 1));
        }
    }
}

// A settlement: frame 0 a hamlet up to frame 3 a city; a colony (level 4)
// builds in wood. The fortress state adds a palisade (fort1) or stone
// walls (fort2).
void PaintCity(Canvas& c, int fortress, bool colony, int frame) {
    const std::uint8_t wall = colony ? CubeIndex(3, 2, 1) : CubeIndex(4, 4, 3);
    const std::uint8_t roof = colony ? CubeIndex(2, 1, 0) : CubeIndex(4, 1, 0);
    c.Ellipse(16, 26, 14, 4, kShadow);
    // Each size keeps the houses of the smaller one and adds a house, so a settlement grows
    // without rearranging itself.
    const int houses = frame + 1;
    for (int h = 0; h < houses; ++h) {
        // The remainder keeps the houses on the canvas. Houses 0 to 3 stand at (5, 14), (12, 19),
        // (19, 14) and (6, 16): the fourth would be at x = 26 but wraps to 6, and its y is raised
        // by 3.
        const int x = 5 + (h * 7) % 20;
        const int y = 14 + (h % 2) * 5 - (h / 3) * 3;
        c.Rect(x, y, 6, 6, wall);
        c.Triangle(x - 1, y, x + 7, y, x + 3, y - 4, roof);
    }
    // The largest size also gets a tall tower in the middle, painted over the houses.
    if (frame >= 3) {
        c.Rect(14, 6, 4, 14, wall);
        c.Triangle(13, 6, 19, 6, 16, 1, roof);
    }
    // The defences come last so that they stand in front of the houses. State 0 paints none.
    if (fortress == 1) {
        for (int x = 2; x < 30; x += 3) c.Rect(x, 24, 2, 4, CubeIndex(2, 1, 0));
    } else if (fortress == 2) {
        c.Rect(2, 23, 28, 4, CubeIndex(3, 3, 3));
        // Battlements: blocks two pixels wide with gaps of two, resting on the wall's top edge at
        // y = 23.
        for (int x = 2; x < 30; x += 4) c.Rect(x, 21, 2, 2, CubeIndex(3, 3, 3));
    }
}

// One picture with its painter. The file name also yields the sprite's type in WriteUnitSprites,
// so renaming a picture renames its definition too.
struct MapSpritesIcon {
    const char* file;   // picture under gfx\map\units\bmp\, without ".bmp"
    int width, height, frames;
    std::function<void(Canvas&, int frame)> paint;
};

// The pole runs 10 pixels down from (x, y) and the cloth hangs to its right, up to 6 pixels beyond
// the pole.
void PaintFlag(Canvas& c, int x, int y, std::uint8_t colour) {
    c.Line(x, y, x, y + 10, 1.0, CubeIndex(1, 1, 1));
    c.Rect(x + 1, y, 6, 4, colour);
}

// Builds a new list at each call. WriteUnitSprites calls it twice, first for pictures with their
// basic definitions, then for further definitions of the same pictures. The painters capture
// nothing and depend on the frame alone.
std::vector<MapSpritesIcon> Icons() {
    return {
        {"colony", 24, 24, 1,
         [](Canvas& c, int) {
             c.Ellipse(12, 20, 9, 3, kShadow);
             c.Rect(6, 12, 10, 7, CubeIndex(3, 2, 1));
             c.Triangle(5, 12, 17, 12, 11, 6, CubeIndex(2, 1, 0));
             // The cloth would cover columns 19 to 24; the last one lies beyond the 24-pixel
             // canvas and is clipped.
             PaintFlag(c, 18, 6, CubeIndex(5, 5, 5));
         }},
        {"tpost", 24, 24, 1,
         [](Canvas& c, int) {
             c.Ellipse(12, 20, 9, 3, kShadow);
             c.Triangle(4, 19, 20, 19, 12, 7, CubeIndex(5, 4, 2));
             c.Triangle(10, 19, 14, 19, 12, 13, CubeIndex(2, 1, 0));
         }},
        {"cot", 24, 24, 1,
         [](Canvas& c, int) {
             c.Ellipse(12, 13, 8, 8, CubeIndex(4, 3, 0));
             c.Ellipse(12, 13, 6, 6, CubeIndex(5, 5, 1));
             c.Rect(11, 8, 2, 10, CubeIndex(4, 3, 0));
         }},
        {"port", 24, 24, 1,
         [](Canvas& c, int) {
             c.Line(12, 4, 12, 19, 2.0, CubeIndex(1, 1, 2));
             c.Line(7, 8, 17, 8, 2.0, CubeIndex(1, 1, 2));
             c.Line(5, 15, 12, 20, 2.0, CubeIndex(1, 1, 2));
             c.Line(19, 15, 12, 20, 2.0, CubeIndex(1, 1, 2));
             c.Ellipse(12, 4, 2, 2, CubeIndex(1, 1, 2));
         }},
        {"shipyard", 24, 24, 1,
         [](Canvas& c, int) {
             c.Line(3, 20, 21, 16, 2.0, CubeIndex(2, 2, 2));
             c.Line(6, 14, 18, 12, 4.0, CubeIndex(3, 2, 1));
             c.Line(12, 12, 12, 3, 1.0, CubeIndex(1, 1, 1));
         }},
        {"fire", 24, 24, 4,
         [](Canvas& c, int frame) {
             // Drawn to lighten what lies beneath: the index is the glow.
             for (int k = 0; k < 3; ++k) {
                 const double x = 7 + 5 * k + (frame + k) % 2;
                 // Heights run through 8, 10, 12 and 14 with a shift for each flame: frame 0 has
                 // 8, 12, 8 and frame 1 has 10, 14, 10.
                 const double h = 8 + ((frame + 2 * k) % 4) * 2;
                 // The numbers 120 and 250 are direct indices into the fire ramp, not colours of
                 // the cube palette, so this picture must go with the fire palette.
                 c.Triangle(x - 4, 21, x + 4, 21, x, 21 - h, 120);
                 c.Triangle(x - 2, 21, x + 2, 21, x, 21 - h * 0.6, 250);
             }
         }},
        {"siege", 24, 24, 2,
         [](Canvas& c, int frame) {
             c.Ellipse(12, 19, 10, 3, kShadow);
             for (int k = 0; k < 3; ++k) c.Triangle(2 + 7 * k, 18, 8 + 7 * k, 18, 5 + 7 * k, 11, CubeIndex(5, 5, 4));
             // The two crossed strokes flatten in frame 1, from 4 and 10 at their ends to 5 and 9,
             // which makes them clash.
             c.Line(6, 4 + frame, 18, 10 - frame, 1.5, CubeIndex(4, 4, 4));
             c.Line(6, 10 - frame, 18, 4 + frame, 1.5, CubeIndex(4, 4, 4));
         }},
        {"build", 24, 24, 2,
         [](Canvas& c, int frame) {
             c.Rect(5, 12, 10, 8, CubeIndex(4, 4, 3));
             c.Line(18, 20, 18, 3, 1.5, CubeIndex(2, 1, 0));
             c.Line(18, 3, 8, 3, 1.5, CubeIndex(2, 1, 0));
             // The rope under the crane's arm ends at y = 6 or y = 9, so the load seems to move up
             // and down.
             c.Line(10, 3, 10, 6 + 3 * frame, 1.0, CubeIndex(1, 1, 1));
         }},
        {"loot", 24, 24, 2,
         [](Canvas& c, int frame) {
             c.Ellipse(12, 10 - frame, 6, 5, CubeIndex(2, 2, 2));
             c.Ellipse(12, 17, 7, 4, CubeIndex(5, 2, 0));
         }},
        {"stability", 12, 12, 7,
         [](Canvas& c, int frame) {
             // Frames 0 to 6 for stability -3 to +3: red to green.
             const int red = frame < 3 ? 5 : 6 - frame;
             const int green = frame > 3 ? 5 : frame + 1;
             c.Ellipse(6, 6, 5, 5, CubeIndex(1, 1, 1));
             c.Ellipse(6, 6, 4, 4, CubeIndex(red, green, 0));
         }},
        {"barrack", 24, 24, 1,
         [](Canvas& c, int) {
             c.Ellipse(12, 20, 10, 3, kShadow);
             c.Rect(3, 12, 18, 7, CubeIndex(3, 3, 2));
             c.Triangle(2, 12, 22, 12, 12, 7, CubeIndex(3, 0, 0));
         }},
        {"adj_strait", 32, 16, 1,
         [](Canvas& c, int) {
             // Dashes 3 pixels long start every 6 pixels; the discs at the two ends are painted
             // afterwards and cover the outermost ones.
             for (int x = 2; x < 30; x += 6) c.Line(x, 8, x + 3, 8, 2.0, CubeIndex(5, 5, 4));
             c.Ellipse(3, 8, 2.5, 2.5, CubeIndex(3, 2, 1));
             c.Ellipse(29, 8, 2.5, 2.5, CubeIndex(3, 2, 1));
         }},
        {"adj_land", 32, 16, 1,
         [](Canvas& c, int) {
             c.Line(2, 10, 30, 10, 3.0, CubeIndex(3, 2, 1));
             for (int x = 4; x < 30; x += 4) c.Line(x, 6, x, 10, 1.0, CubeIndex(2, 1, 0));
         }},
        {"adj_winter", 32, 16, 1,
         [](Canvas& c, int) {
             c.Ellipse(16, 8, 15, 5, CubeIndex(4, 5, 5));
             for (int x = 4; x < 30; x += 5) c.Line(x, 8, x + 2, 8, 1.0, CubeIndex(5, 5, 5));
         }},
    };
}

// The manufactories: one building, a badge of the goods' colour.
struct Manufactory {
    const char* action;
    std::uint8_t badge;
};
// Must equal the number of entries below. With fewer entries the rest would have a null action,
// which cannot be joined to a string.
constexpr int kManufactoryCount = 5;
// Returns a copy. The index is not checked and must be 0 to kManufactoryCount - 1.
Manufactory ManufactoryAt(int i) {
    static const Manufactory kAll[kManufactoryCount] = {
        {"goods", CubeIndex(3, 2, 1)}, {"arts", CubeIndex(4, 0, 4)}, {"weap", CubeIndex(2, 2, 2)},
        {"wine", CubeIndex(3, 0, 1)},  {"naval", CubeIndex(1, 2, 4)}};
    return kAll[i];
}

struct Offset {
    int x, y;
};

// Everything one .spr file needs. The bitmap is named with its extension but without a folder.
struct Definition {
    std::string fileName;  // the .spr file name: its attributes
    std::string bitmap;
    int frames;
    int speed;
    Offset origin;
    const char* palette;
    // Appended to the text as it is, so it must bring its own tab and line end for each key, and
    // must not be null.
    const char* extra;  // further keys of the block, or ""
};

// Writes one key to a line inside a sprite block. The extra keys go in just before the closing
// brace.
std::string DefinitionText(const Definition& d) {
    std::string text = "sprite = {\n";
    text += "\tbitmap = \"" + d.bitmap + "\"\n";
    text += "\torigin = { x = " + std::to_string(d.origin.x) + " y = " + std::to_string(d.origin.y) + " }\n";
    text += "\tframes = " + std::to_string(d.frames) + "\n";
    text += "\tspeed = " + std::to_string(d.speed) + "\n";
    text += "\tpalette = \"" + std::string(d.palette) + "\"\n";
    text += d.extra;
    text += "}\n";
    return text;
}

void WriteUnitSprites(World& world) {
    const Palette units = CubePalette();
    const Palette fire = RampPalette(Rgb{60, 8, 0}, Rgb{255, 240, 150});
    world.WriteFile(std::string("gfx\\palettes\\") + kUnitPalette, PaletteBmp(units));
    world.WriteFile(std::string("gfx\\palettes\\") + kFirePalette, PaletteBmp(fire));

    // Filled by all the sections below and written in one loop at the end.
    std::vector<Definition> definitions;
    // Paints and writes a picture immediately but adds no definition; each caller has to push one
    // whose bitmap is the same name with ".bmp".
    auto picture = [&](const std::string& name, int width, int height, int frames,
                       const Palette& palette, const std::function<void(Canvas&, int)>& paint) {
        world.WriteFile(std::string(kUnitPictureFolder) + name + ".bmp",
                        FilmStrip(width, height, frames, palette, paint));
    };

    // Armies and fleets.
    static constexpr const char* kActions[] = {"stand", "walk", "fire"};
    for (const char* type : {"army", "navy"}) {
        // Converts to a string so that the comparison is by content and not by pointer.
        const bool army = std::string(type) == "army";
        const int width = army ? 24 : 28;
        const int height = army ? 24 : 22;
        for (int level : kUnitSpriteLevels)
            for (int action = 0; action < 3; ++action)
                for (int direction = 0; direction <= 8; ++direction) {
                    // Direction 8 here is the look without a facing.
                    const bool facing = direction < 8;
                    // Standing is a still picture; walking and fighting have four frames.
                    const int frames = action == 0 ? 1 : 4;
                    std::string name = std::string(type) + "_" + kActions[action] + "_" +
                                       (facing ? kDirectionNames[direction] : "none") + "_" +
                                       std::to_string(level);
                    // The look without a facing exists for standing only, so each type and level
                    // has 9 standing, 8 walking and 8 fighting pictures, 25 in all.
                    if (!facing && action != 0) continue;
                    // The painters receive 10 for no facing, which DirectionVector turns into
                    // south; the result looks like the south-facing picture.
                    picture(name, width, height, frames, units, [&](Canvas& c, int frame) {
                        if (army)
                            PaintArmy(c, action, facing ? direction : 10, level, frame);
                        else
                            PaintNavy(c, action, facing ? direction : 10, level, frame);
                    });
                    // The file name carries the attributes, each a letter, a dash and a value,
                    // separated by spaces. The d- part is left out when there is no facing.
                    std::string file = std::string("t-") + type + " a-" + kActions[action];
                    if (facing) file += std::string(" d-") + kDirectionNames[direction];
                    file += " l-" + std::to_string(level) + ".spr";
                    // The origin is near the feet or the waterline, not the middle: (12, 20) for
                    // armies, the centre of their shadow, and (14, 18) for fleets.
                    definitions.push_back({file, name + ".bmp", frames, 12,
                                           Offset{width / 2, height - 4}, kUnitPalette, ""});
                }
    }

    // Envoys on their way: the wagon (action 17) and the boat (action 16)
    // in the eight facings.
    for (const bool atSea : {false, true})
        for (int direction = 0; direction < 8; ++direction) {
            const std::string action = atSea ? "ship" : "wagon";
            const std::string name = "mec_" + action + "_" + kDirectionNames[direction];
            // The captures by reference are fine here, since picture runs the painter before it
            // returns.
            picture(name, 20, 20, 2, units, [&](Canvas& c, int frame) { PaintEnvoy(c, atSea, direction, frame); });
            definitions.push_back({"t-mec a-" + action + " d-" + kDirectionNames[direction] + ".spr", name + ".bmp", 2,
                                   15, Offset{10, 16}, kUnitPalette, ""});
        }

    // Cities (level 3) and colonies (level 4), four sizes each, in their
    // three fortress states; the natives' village (level 1).
    static constexpr const char* kFortress[] = {"fort0", "fort1", "fort2"};
    for (int level : {3, 4})
        for (int fortress = 0; fortress < 3; ++fortress) {
            const std::string name = std::string("city_") + kFortress[fortress] + "_" + std::to_string(level);
            picture(name, 32, 32, 4, units,
                    [&](Canvas& c, int frame) { PaintCity(c, fortress, level == 4, frame); });
            // The four frames are sizes of the settlement and not a motion, hence speed 0.
            definitions.push_back({std::string("t-city a-") + kFortress[fortress] + " l-" +
                                       std::to_string(level) + ".spr",
                                   name + ".bmp", 4, 0, Offset{16, 26}, kUnitPalette, ""});
        }
    // The village is painted as an unfortified colony with two frames, of one and two houses. The
    // two definitions that follow share this bitmap.
    picture("city_natives", 32, 32, 2, units, [](Canvas& c, int frame) { PaintCity(c, 0, true, frame); });
    definitions.push_back({"t-city.spr", "city_natives.bmp", 2, 0, Offset{16, 26}, kUnitPalette, ""});
    definitions.push_back({"t-city a-stand.spr", "city_natives.bmp", 2, 0, Offset{16, 26}, kUnitPalette, ""});

    // The other pictures.
    for (const MapSpritesIcon& icon : Icons()) {
        // The fire picture alone uses the fire palette and the transparency key; its indices mean
        // nothing in the cube palette.
        const bool glow = std::string(icon.file) == "fire";
        picture(icon.file, icon.width, icon.height, icon.frames, glow ? fire : units, icon.paint);
        std::string type = icon.file;
        // Sprite types are written with dashes while the bitmaps keep their underscores:
        // adj_strait.bmp belongs to t-adj-strait.spr. The comparisons with type further down need
        // the dashed form.
        std::replace(type.begin(), type.end(), '_', '-');
        const char* extra = glow ? "\ttransparency = 1\n"
                            : type == "adj-winter" ? "\ttransparency = 1\n\topacity = 22\n"
                                                   : "";
        // The stability badge stands at the city's upper left, off the
        // city's middle.
        const Offset origin = type == "stability" ? Offset{icon.width / 2 + 14, icon.height / 2 + 8}
                                                  : Offset{icon.width / 2, icon.height / 2};
        // Pictures with several frames play at speed 15, except stability, whose frame stands for
        // a value and must not run on.
        definitions.push_back({"t-" + type + ".spr", std::string(icon.file) + ".bmp", icon.frames,
                               icon.frames > 1 && type != "stability" ? 15 : 0, origin,
                               glow ? kFirePalette : kUnitPalette, extra});
    }
    // Ports and shipyards at level 1 (fleets in) and 2 (none), open or
    // blockaded; a construction of every kind (the picture's action).
    for (const MapSpritesIcon& icon : Icons()) {
        const std::string type = icon.file;
        // Adds a definition that points to the bitmap the first pass wrote, so no picture is
        // painted again. The attributes must start with a space, as they follow the type directly.
        auto alike = [&](const std::string& attributes) {
            definitions.push_back({"t-" + type + attributes + ".spr", type + ".bmp", icon.frames,
                                   icon.frames > 1 ? 15 : 0, Offset{icon.width / 2, icon.height / 2}, kUnitPalette,
                                   ""});
        };
        if (type == "port" || type == "shipyard") {
            // Open with fleets in is the basic definition without attributes from the first pass;
            // these are the three other combinations.
            for (const char* attributes : {" l-2", " a-blockade", " a-blockade l-2"}) alike(attributes);
        } else if (type == "cot") {
            alike(" a-cot");
        } else if (type == "build") {
            // Each of these kinds shows the same crane picture. The missionary is defined once
            // without a level here, and then again for each level from 2 up.
            for (const char* action : {"fort0", "army", "navy", "tpost", "colony", "manufactory", "shipyard",
                                       "inshipyard", "barrack", "improvement", "missionary"})
                alike(std::string(" a-") + action);
            // A missionary's marker at each religion's missionary picture.
            for (int level = 2; level <= kMissionaryPictures; ++level)
                alike(" a-missionary l-" + std::to_string(level));
        }
    }
    // The five buildings differ in the badge alone; its colour comes from the table, and the
    // action names both the bitmap and the definition.
    for (int i = 0; i < kManufactoryCount; ++i) {
        const Manufactory m = ManufactoryAt(i);
        const std::string name = std::string("manu_") + m.action;
        picture(name, 24, 24, 1, units, [&](Canvas& c, int) {
            c.Ellipse(12, 20, 10, 3, kShadow);
            c.Rect(4, 10, 14, 9, CubeIndex(3, 3, 3));
            c.Rect(15, 4, 3, 7, CubeIndex(2, 2, 2));
            c.Ellipse(9, 14, 3, 3, m.badge);
        });
        definitions.push_back({std::string("t-manu a-") + m.action + ".spr", name + ".bmp", 1, 0,
                               Offset{12, 18}, kUnitPalette, ""});
    }

    // The file names already contain their extension, so the folder in front completes the path.
    for (const Definition& d : definitions) world.WriteFile(kUnitFolder + d.fileName, DefinitionText(d));
}

// A landscape picture: summer and winter side by side.
void PaintLandscape(Canvas& c, const std::string& terrain, int variant, bool winter) {
    const std::uint8_t snow = CubeIndex(5, 5, 5);
    const std::uint8_t ground = winter ? CubeIndex(4, 4, 5) : CubeIndex(2, 3, 1);
    // Moves the trees of forests, woods and jungles sideways by 5 pixels a variant, so that the
    // variants do not look alike.
    const int offset = variant * 5;
    // Here (x, y) is the top of the trunk: the trunk goes 4 pixels down from it and the crown
    // rises above it.
    auto tree = [&](double x, double y, bool conifer) {
        c.Line(x, y, x, y + 4, 1.0, CubeIndex(2, 1, 0));
        if (conifer)
            c.Triangle(x - 3, y + 1, x + 3, y + 1, x, y - 6, winter ? snow : CubeIndex(0, 2, 0));
        else
            c.Ellipse(x, y - 2, 3.5, 3.5, winter ? CubeIndex(3, 3, 3) : CubeIndex(1, 3, 0));
    };
    // Both terrains share one look: four short strokes whose height varies with the variant. For
    // variant 1 they lie at y = 17, 16, 18 and 17.
    if (terrain == "plains" || terrain == "steppe") {
        for (int k = 0; k < 4; ++k) c.Line(3 + 8 * k, 18 - (k + variant) % 3, 8 + 8 * k, 18 - (k + variant) % 3, 1.0, ground);
    } else if (terrain == "farmlands") {
        // Fields in strips, bare under the snow.
        for (int k = 0; k < 3; ++k) {
            const int x = 2 + 10 * k + variant % 2;
            // The same sum of strip and variant sets both the height and the summer colour, so
            // neighbouring fields alternate and each variant starts differently.
            c.Rect(x, 12 + (k + variant) % 3, 8, 6, winter ? snow : ((k + variant) % 2 ? CubeIndex(4, 4, 1) : CubeIndex(2, 4, 1)));
            c.Line(x, 15 + (k + variant) % 3, x + 8, 15 + (k + variant) % 3, 1.0, CubeIndex(3, 2, 1));
        }
    } else if (terrain == "forest" || terrain == "woods") {
        // Variants 1 to 3 have 5 to 7 trees. The remainder wraps their x into 4 to 29, and the
        // terrain decides between conifers and round crowns.
        for (int k = 0; k < 4 + variant; ++k) tree(4 + (k * 7 + offset) % 26, 12 + (k * 5) % 8, terrain == "forest");
    } else if (terrain == "hills") {
        // Variants 1 and 3 have three hills, variant 2 has two. The third is centred at x = 30 and
        // cut off by the right edge.
        for (int k = 0; k < 2 + variant % 2; ++k) c.Ellipse(8 + 11 * k, 18, 7, 5, winter ? snow : CubeIndex(3, 3, 1));
    } else if (terrain == "mountains") {
        // Each further peak is 2 pixels lower and is painted over the flank of the one before.
        for (int k = 0; k < 2 + variant % 2; ++k) {
            const double x = 8 + 10 * k;
            c.Triangle(x - 7, 21, x + 7, 21, x, 5 + 2 * k, CubeIndex(2, 2, 2));
            // The cap starts from the same tip as the rock, so both must use the same height. It
            // is there in summer as well.
            c.Triangle(x - 2.5, 10 + 2 * k, x + 2.5, 10 + 2 * k, x, 5 + 2 * k, snow);
        }
    } else if (terrain == "desert") {
        // The season is not used here, so both frames are the same; the jungle below works
        // likewise.
        for (int k = 0; k < 3; ++k) c.Ellipse(6 + 10 * k + variant, 18, 6, 2.5, CubeIndex(5, 4, 2));
    } else if (terrain == "marsh") {
        // The reeds come first and the pool, or its snow, covers their feet.
        for (int k = 0; k < 5; ++k) c.Line(4 + 6 * k + variant, 20, 4 + 6 * k + variant, 13, 1.0, ground);
        c.Ellipse(16, 20, 9, 2, winter ? snow : CubeIndex(1, 2, 3));
    } else if (terrain == "jungle") {
        for (int k = 0; k < 5 + variant; ++k) c.Ellipse(4 + (k * 6 + offset) % 26, 12 + (k * 3) % 7, 4, 3.5, CubeIndex(0, 3, 1));
    } else {
        // Tundra and any other land: sparse tufts.
        for (int k = 0; k < 3; ++k) c.Ellipse(6 + 10 * k, 18 - (k + variant) % 2, 2.5, 1.5, winter ? snow : CubeIndex(3, 3, 2));
    }
}

void WriteLandscapes(World& world) {
    const Palette palette = CubePalette();
    world.WriteFile("gfx\\palettes\\palette_map_landscape.bmp", PaletteBmp(palette));
    // The terrain's name both selects the painter's branch and forms the file name, so a name
    // without a branch still gets a picture, the sparse tufts.
    for (const char* terrain : kLandscapeTerrains)
        for (int variant = 1; variant <= kLandscapeVariants; ++variant)
            world.WriteFile(std::string("gfx\\map\\terrains\\landscape\\") + terrain + std::to_string(variant) + ".bmp",
                            FilmStrip(32, 24, 2, palette, [&](Canvas& c, int frame) {
                                // Frame 0 is summer and frame 1 winter; a change of this order
                                // would swap the seasons in every strip.
                                PaintLandscape(c, terrain, variant, frame == 1);
                            }));
}

// The direction pictures of movement arrows: a small chevron per
// direction, north first, clockwise.
void WriteArrowPictures(World& world) {
    // A ramp palette, so the arrows below use plain indices such as 40 and 250 instead of
    // CubeIndex.
    const Palette palette = RampPalette(Rgb{30, 20, 10}, Rgb{255, 245, 210});
    world.WriteFile("gfx\\palettes\\interface\\sorvel\\palette_map_arrows.bmp", PaletteBmp(palette));
    world.WriteFile("gfx\\interface\\sorvel\\map\\map_arrows.bmp",
                    FilmStrip(12, 12, 8, palette, [](Canvas& c, int direction) {
                        double dx = 0, dy = 0;
                        // The frame number is passed on as the direction, so the strip's order
                        // follows DirectionVector's tables.
                        DirectionVector(direction, dx, dy);
                        const double cx = 6.0, cy = 6.0;
                        c.Ellipse(cx, cy, 5.5, 5.5, 40);
                        // The tip lies 4.5 pixels ahead; the other corners lie 2.5 behind and 3 to
                        // either side along the perpendicular (-dy, dx). For direction 2, (1, 0),
                        // that gives (10.5, 6), (3.5, 9) and (3.5, 3).
                        c.Triangle(cx + dx * 4.5, cy + dy * 4.5, cx - dx * 2.5 - dy * 3, cy - dy * 2.5 + dx * 3,
                                   cx - dx * 2.5 + dy * 3, cy - dy * 2.5 - dx * 3, 250);
                    }));
}

// The three parts share no data and each writes its own palettes, so their order does not matter
// to one another.
void WriteMapSprites(World& world) {
    WriteUnitSprites(world);
    WriteLandscapes(world);
    WriteArrowPictures(world);
}

}  // namespace

WORLDGEN_STEP("map sprites", kRankData, WriteMapSprites);

}  // namespace worldgen
