#include "figures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// A picture being drawn in full colour; pixels never painted stay clear.
class FigureCanvas {
public:
    FigureCanvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)),
          painted_(static_cast<std::size_t>(width * height), false) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsPainted(int x, int y) const { return painted_[Index(x, y)]; }
    Rgb At(int x, int y) const { return pixels_[Index(x, y)]; }

    void Set(int x, int y, Rgb colour) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        pixels_[Index(x, y)] = colour;
        painted_[Index(x, y)] = true;
    }
    void Rect(int x, int y, int w, int h, Rgb colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, colour);
    }
    // An ellipse centred on (cx, cy), in pixel units.
    void Ellipse(double cx, double cy, double rx, double ry, Rgb colour) {
        for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
            for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Set(x, y, colour);
            }
    }
    // A ring of the thickness around the ellipse's edge.
    void Ring(double cx, double cy, double r, double thickness, Rgb colour) {
        for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
            for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d <= r && d >= r - thickness) Set(x, y, colour);
            }
    }
    // A stroke of the thickness from (x1, y1) to (x2, y2).
    void Line(double x1, double y1, double x2, double y2, double thickness, Rgb colour) {
        const double lx = x2 - x1, ly = y2 - y1;
        const double length2 = std::max(lx * lx + ly * ly, 1e-9);
        const int left = static_cast<int>(std::min(x1, x2) - thickness) - 1;
        const int right = static_cast<int>(std::max(x1, x2) + thickness) + 1;
        const int top = static_cast<int>(std::min(y1, y2) - thickness) - 1;
        const int bottom = static_cast<int>(std::max(y1, y2) + thickness) + 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const double px = x + 0.5 - x1, py = y + 0.5 - y1;
                const double t = std::clamp((px * lx + py * ly) / length2, 0.0, 1.0);
                const double dx = px - t * lx, dy = py - t * ly;
                if (dx * dx + dy * dy <= thickness * thickness / 4.0) Set(x, y, colour);
            }
    }
    // A filled polygon (even-odd rule) through the points.
    void Polygon(const std::vector<std::pair<double, double>>& points, Rgb colour) {
        for (int y = 0; y < height_; ++y) {
            const double py = y + 0.5;
            for (int x = 0; x < width_; ++x) {
                const double px = x + 0.5;
                bool inside = false;
                for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const auto [xi, yi] = points[i];
                    const auto [xj, yj] = points[j];
                    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
                }
                if (inside) Set(x, y, colour);
            }
        }
    }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
    std::vector<bool> painted_;
};

Rgb FigureDarker(Rgb colour, double amount) { return Mix(colour, Rgb{0, 0, 0}, amount); }
Rgb FigureLighter(Rgb colour, double amount) { return Mix(colour, Rgb{255, 255, 255}, amount); }

// ---- Troops and ships ---------------------------------------------------------------

constexpr int kTroopWidth = 50;
constexpr int kTroopHeight = 30;
constexpr Rgb kPlate{222, 208, 170};
constexpr Rgb kSkin{232, 190, 150};
constexpr Rgb kSteel{170, 176, 186};
constexpr Rgb kTimber{120, 78, 40};
constexpr Rgb kBronze{150, 110, 50};

// The look of a land unit-picture level: the coat, the facings and the
// headgear (0 helmet, 1 brimmed hat, 2 three-cornered hat, 3 shako, 4
// tall shako).
struct FigureUniform {
    Rgb coat;
    Rgb trousers;
    int hat;
};

FigureUniform FigureUniformOf(int level) {
    static constexpr FigureUniform kUniforms[] = {
        {{150, 60, 40}, {90, 70, 50}, 0},   {{60, 80, 150}, {200, 190, 160}, 1}, {{170, 40, 40}, {230, 225, 210}, 2},
        {{40, 90, 60}, {230, 225, 210}, 3}, {{40, 50, 110}, {235, 235, 235}, 4},
    };
    return kUniforms[std::clamp(level, 1, 5) - 1];
}

void FigureHat(FigureCanvas& c, double x, double top, int hat, Rgb colour) {
    switch (hat) {
        case 0:  // a round steel helmet with a brim
            c.Ellipse(x, top + 1.5, 2.8, 2.2, kSteel);
            c.Line(x - 3.5, top + 2.5, x + 3.5, top + 2.5, 1.0, FigureDarker(kSteel, 0.3));
            break;
        case 1:  // a broad brimmed hat
            c.Rect(static_cast<int>(x) - 2, static_cast<int>(top), 5, 2, colour);
            c.Line(x - 4, top + 2.5, x + 4, top + 2.5, 1.0, colour);
            break;
        case 2:  // a three-cornered hat
            c.Polygon({{x - 4, top + 3}, {x, top}, {x + 4, top + 3}}, colour);
            break;
        default:  // a shako, taller for the last level
            c.Rect(static_cast<int>(x) - 2, static_cast<int>(top) - (hat == 4 ? 2 : 0), 5, hat == 4 ? 5 : 4, colour);
            c.Line(x - 2, top + 3, x + 3.5, top + 3, 1.0, FigureDarker(colour, 0.4));
            c.Set(static_cast<int>(x), static_cast<int>(top) - (hat == 4 ? 3 : 1), Rgb{230, 200, 60});
            break;
    }
}

// A soldier facing right, his feet at (x, ground), 22 pixels tall.
void FigureSoldier(FigureCanvas& c, double x, double ground, int level, bool front) {
    const FigureUniform u = FigureUniformOf(level);
    const Rgb coat = front ? u.coat : FigureDarker(u.coat, 0.25);
    // Legs and boots.
    c.Line(x - 1.5, ground - 8, x - 2.5, ground - 1, 2.0, u.trousers);
    c.Line(x + 1.5, ground - 8, x + 2.5, ground - 1, 2.0, u.trousers);
    c.Rect(static_cast<int>(x) - 4, static_cast<int>(ground) - 1, 3, 1, kInk);
    c.Rect(static_cast<int>(x) + 2, static_cast<int>(ground) - 1, 3, 1, kInk);
    // Coat with a belt.
    c.Polygon({{x - 3.5, ground - 16}, {x + 3.5, ground - 16}, {x + 4, ground - 7}, {x - 4, ground - 7}}, coat);
    c.Line(x - 3.5, ground - 10, x + 3.5, ground - 10, 1.0, FigureLighter(u.trousers, 0.3));
    // Head and hat.
    c.Ellipse(x + 0.5, ground - 18.5, 2.2, 2.4, kSkin);
    FigureHat(c, x + 0.5, ground - 23, u.hat, level == 1 ? kSteel : kInk);
    // A pike for the first level, else a musket with a bayonet, held
    // upright at the shoulder.
    if (level == 1) {
        c.Line(x + 5, ground, x + 5, ground - 23, 1.0, kTimber);
        c.Polygon({{x + 4, ground - 23}, {x + 5.5, ground - 27}, {x + 7, ground - 23}}, kSteel);
    } else {
        c.Line(x + 5, ground - 4, x + 5, ground - 22, 1.4, kTimber);
        c.Line(x + 5, ground - 22, x + 5, ground - 27, 1.0, kSteel);
    }
    // The arm holding it.
    c.Line(x + 1, ground - 14, x + 4.5, ground - 11, 1.6, coat);
}

void FigureInfantry(FigureCanvas& c, int level) {
    // A file of three, the nearest last.
    FigureSoldier(c, 12, 28, level, false);
    FigureSoldier(c, 24, 28, level, false);
    FigureSoldier(c, 36, 28, level, true);
}

void FigureCavalry(FigureCanvas& c, int level) {
    const FigureUniform u = FigureUniformOf(level);
    const Rgb horse = level % 2 == 0 ? Rgb{90, 60, 40} : Rgb{150, 100, 60};
    const Rgb dark = FigureDarker(horse, 0.35);
    // Legs, the near pair lighter, in a gallop.
    c.Line(16, 19, 11, 27, 2.0, dark);
    c.Line(19, 19, 17, 28, 2.0, horse);
    c.Line(31, 19, 35, 27, 2.0, dark);
    c.Line(33, 19, 38, 28, 2.0, horse);
    // Body, neck and head.
    c.Ellipse(25, 16, 11, 5, horse);
    c.Polygon({{31, 14}, {35, 7}, {39, 6}, {37, 13}, {33, 17}}, horse);
    c.Polygon({{35, 6}, {43, 8}, {43, 11}, {38, 11}}, horse);
    c.Line(34, 6, 31, 12, 1.5, kInk);  // the mane
    c.Line(14, 13, 8, 19, 2.0, kInk);  // the tail
    c.Set(40, 8, kInk);                // the eye
    // The rider: leg, coat, head and hat.
    c.Line(24, 13, 23, 20, 2.0, u.trousers);
    c.Polygon({{21, 7}, {27, 7}, {27, 14}, {21, 14}}, u.coat);
    c.Ellipse(24.5, 5.3, 2.2, 2.2, kSkin);
    FigureHat(c, 24.5, 1.2, u.hat, level == 1 ? kSteel : kInk);
    // A lance for the first level, else a sabre raised forward.
    if (level == 1) {
        c.Line(18, 15, 46, 3, 1.0, kTimber);
        c.Polygon({{44, 2}, {48, 1}, {47, 5}}, kSteel);
    } else {
        c.Line(27, 9, 31, 6, 1.8, u.coat);
        c.Line(31, 6, 39, 1, 1.4, kSteel);
    }
}

void FigureArtillery(FigureCanvas& c, int level) {
    static constexpr Rgb kBarrels[] = {{80, 80, 86}, {55, 55, 60}, kBronze, kBronze, {205, 170, 80}};
    static constexpr Rgb kCarriages[] = {kTimber, {150, 60, 40}, kTimber, {90, 100, 70}, {70, 80, 110}};
    const int l = std::clamp(level, 1, 5) - 1;
    const Rgb barrel = kBarrels[l];
    const Rgb carriage = kCarriages[l];
    if (level == 1) {
        // A bombard: a short fat barrel bound with hoops on a wooden bed.
        c.Rect(8, 22, 34, 5, carriage);
        c.Line(12, 17, 38, 15, 9.0, barrel);
        for (int x = 16; x <= 34; x += 6) c.Line(x, 11, x, 21, 1.5, FigureDarker(barrel, 0.4));
        c.Ellipse(39, 15, 2.5, 4.5, kInk);
    } else {
        // The trail resting on the ground, the barrel over the axle.
        c.Line(6, 27, 24, 18, 3.0, carriage);
        c.Line(16, 16, 44, 10 - level * 0.5, 5.0 - level * 0.3, barrel);
        c.Ellipse(44, 10 - level * 0.5, 1.6, 2.4, FigureDarker(barrel, 0.5));  // the muzzle
        c.Ellipse(16, 16, 2.5, 2.5, FigureDarker(barrel, 0.2));                // the breech knob
        // A spoked wheel, painted as the carriage.
        c.Ring(26, 20, 8, 2.0, FigureDarker(carriage, 0.2));
        for (int spoke = 0; spoke < 6; ++spoke) {
            const double a = spoke * kPi / 3;
            c.Line(26, 20, 26 + 7 * std::cos(a), 20 + 7 * std::sin(a), 1.0, carriage);
        }
        c.Ellipse(26, 20, 1.6, 1.6, kInk);
    }
    // Round shot piled beside it, a rammer from the fourth level.
    c.Ellipse(41, 26, 2, 2, kInk);
    c.Ellipse(45, 26, 2, 2, kInk);
    c.Ellipse(43, 23, 2, 2, kInk);
    if (level >= 4) c.Line(3, 12, 12, 27, 1.0, kTimber);
}

// Water along the plate's foot, with a crest of waves.
void FigureWater(FigureCanvas& c) {
    for (int y = 23; y < kTroopHeight; ++y)
        for (int x = 0; x < kTroopWidth; ++x)
            c.Set(x, y, (x + 2 * y) % 9 == 0 ? Rgb{170, 200, 230} : Mix(Rgb{60, 110, 170}, Rgb{30, 60, 110}, (y - 23) / 7.0));
}

void FigureSquareSail(FigureCanvas& c, double mast, double top, double bottom, double half) {
    c.Polygon({{mast - half, top}, {mast + half, top}, {mast + half + 1, bottom}, {mast - half - 1, bottom}},
              Rgb{240, 235, 215});
    c.Line(mast - half, bottom, mast + half + 1, bottom, 1.0, Rgb{190, 180, 150});
}

void FigureWarships(FigureCanvas& c) {
    FigureWater(c);
    // A deep hull with a high stern and two rows of gun ports.
    c.Polygon({{4, 15}, {44, 15}, {48, 12}, {44, 24}, {9, 24}, {3, 12}}, Rgb{100, 60, 30});
    c.Rect(6, 16, 37, 1, Rgb{200, 170, 60});
    for (int x = 9; x < 43; x += 4) {
        c.Rect(x, 18, 2, 2, kInk);
        c.Rect(x + 2, 21, 2, 1, kInk);
    }
    for (const double mast : {13.0, 25.0, 36.0}) {
        c.Line(mast, 15, mast, 1, 1.0, kTimber);
        FigureSquareSail(c, mast, 2, 7, 4);
        FigureSquareSail(c, mast, 8, 13, 5);
    }
    c.Line(44, 13, 49, 5, 1.0, kTimber);  // the bowsprit
    c.Rect(25, 0, 5, 2, Rgb{200, 40, 40});  // the pennant
}

void FigureGalleys(FigureCanvas& c) {
    FigureWater(c);
    // A long low hull, a ram at the bow, a lateen sail and a bank of oars.
    c.Polygon({{3, 18}, {44, 18}, {49, 16}, {45, 22}, {7, 22}}, Rgb{130, 85, 45});
    c.Rect(5, 18, 38, 1, Rgb{210, 180, 90});
    for (int x = 8; x <= 40; x += 4) c.Line(x, 20, x - 3, 27, 1.0, Rgb{90, 60, 30});
    c.Line(24, 18, 24, 3, 1.0, kTimber);
    c.Polygon({{14, 13}, {34, 2}, {27, 16}}, Rgb{235, 225, 200});
    c.Line(14, 13, 34, 2, 1.0, kTimber);  // the yard
    c.Polygon({{3, 18}, {5, 12}, {9, 18}}, Rgb{130, 85, 45});  // the raised stern
}

void FigureTransports(FigureCanvas& c) {
    FigureWater(c);
    // A broad round-bellied hull with cargo on deck and two plain sails.
    c.Polygon({{6, 14}, {42, 14}, {46, 11}, {41, 24}, {11, 24}, {4, 11}}, Rgb{150, 110, 60});
    c.Rect(8, 16, 34, 1, FigureDarker(Rgb{150, 110, 60}, 0.3));
    c.Rect(12, 11, 5, 3, Rgb{190, 150, 90});
    c.Rect(33, 11, 5, 3, Rgb{190, 150, 90});
    c.Ellipse(29, 12, 2.5, 2, Rgb{160, 120, 70});  // a barrel
    for (const double mast : {19.0, 28.0}) {
        c.Line(mast, 14, mast, 2, 1.0, kTimber);
        FigureSquareSail(c, mast, 3, 11, 4);
    }
}

// ---- The town ------------------------------------------------------------------------

// The colours of a building style, drawn from its tag.
struct TownStyle {
    Rgb roof;
    Rgb wall;
    Rgb stone;
    bool flatRoofs;  // flat roofs and domes, else gables
};

TownStyle FigureTownStyleOf(const std::string& tag) {
    std::uint32_t h = 2166136261u;
    for (const char ch : tag) h = (h ^ static_cast<std::uint8_t>(ch)) * 16777619u;
    static constexpr Rgb kRoofs[] = {{170, 50, 40}, {90, 60, 50}, {60, 70, 110}, {150, 90, 40}, {60, 100, 70}};
    static constexpr Rgb kWalls[] = {{235, 220, 180}, {220, 200, 160}, {240, 235, 220}, {210, 180, 140}};
    return {kRoofs[h % 5], kWalls[(h / 5) % 4], Rgb{170, 160, 145}, (h / 20) % 4 == 0};
}

// A house body at (x, y) of size w x h with a roof of the style and a
// door and windows.
void FigureHouseBody(FigureCanvas& c, const TownStyle& s, int x, int y, int w, int h, int storeys) {
    c.Rect(x, y, w, h, s.wall);
    c.Rect(x + w - 1, y, 1, h, FigureDarker(s.wall, 0.25));  // the shaded side
    if (s.flatRoofs) {
        c.Rect(x - 1, y - 2, w + 2, 2, FigureDarker(s.wall, 0.15));
    } else {
        const double peak = std::max(3, w / 2);
        c.Polygon({{x - 1.5, y + 0.5}, {x + w / 2.0, y - peak}, {x + w + 1.5, y + 0.5}}, s.roof);
        c.Line(x + w / 2.0, y - peak + 0.5, x + w + 1.0, y, 1.0, FigureDarker(s.roof, 0.35));
    }
    // A door, and windows on each storey.
    c.Rect(x + w / 2 - 1, y + h - 4, 3, 4, FigureDarker(kTimber, 0.2));
    const int storey = std::max(1, (h - 4) / std::max(1, storeys));
    for (int k = 0; k < storeys; ++k)
        for (int wx = x + 2; wx + 2 <= x + w - 2; wx += 4)
            if (!(k == storeys - 1 && wx <= x + w / 2 + 1 && wx + 2 >= x + w / 2 - 1))
                c.Rect(wx, y + 2 + k * storey, 2, 2, Rgb{60, 80, 110});
}

// The houses grow with the city: frame 0 a cottage, 1 a house of two
// storeys, 2 a townhouse with a wing. The four houses differ in shape.
void FigureHouse(FigureCanvas& c, const TownStyle& style, int number, int frame) {
    // Each house of the four its own plaster and, every other one, a
    // darker roof.
    static constexpr Rgb kPlasters[] = {{240, 230, 200}, {220, 190, 150}, {250, 250, 240}, {200, 170, 130}};
    TownStyle s = style;
    s.wall = Mix(style.wall, kPlasters[number % 4], 0.7);
    if (number % 2 == 1) s.roof = FigureDarker(style.roof, 0.35);
    const int ground = 23;
    // Odd houses stand the other way round: the wing on the left.
    const bool mirrored = number % 2 == 1;
    if (frame == 0) {
        FigureHouseBody(c, s, 6 + number, ground - 7, 11 - number, 7, 1);
    } else if (frame == 1) {
        FigureHouseBody(c, s, 5 - number, ground - 12, 13 + number, 12, 2);
    } else {
        FigureHouseBody(c, s, mirrored ? 2 : 13, ground - 10, 9, 10, 2);  // the wing
        FigureHouseBody(c, s, mirrored ? 10 : 2, ground - 15 - number, 12, 15 + number, 3);
    }
    // A chimney on the gabled ones, a tree-less yard line.
    if (!s.flatRoofs && frame > 0) c.Rect(14, ground - 12 - frame * 3, 2, 4, FigureDarker(s.stone, 0.2));
    c.Rect(0, ground, 24, 1, Rgb{110, 140, 70});
}

// A signpost on an empty plot: what may be built here.
void FigurePlot(FigureCanvas& c, int width, int height, Rgb sign) {
    const int ground = height - 1;
    for (int x = 3; x < width - 3; x += 3) c.Set(x, ground - 1, Rgb{150, 130, 90});
    c.Rect(3, ground, width - 6, 1, Rgb{150, 130, 90});
    c.Line(width / 2.0, ground, width / 2.0, ground - 9, 1.0, kTimber);
    c.Rect(width / 2 - 4, ground - 12, 9, 5, Rgb{230, 215, 170});
    c.Rect(width / 2 - 2, ground - 11, 5, 3, sign);
}

// Merlons along a wall top.
void FigureBattlements(FigureCanvas& c, int x, int y, int w, Rgb colour) {
    for (int i = x; i < x + w; i += 3) c.Rect(i, y - 2, 2, 2, colour);
}

void FigureTower(FigureCanvas& c, const TownStyle& s, int x, int y, int w, int h, bool roofed) {
    c.Rect(x, y, w, h, s.stone);
    c.Rect(x + w - 1, y, 1, h, FigureDarker(s.stone, 0.3));
    c.Rect(x + w / 2, y + 3, 1, 2, kInk);  // an arrow slit
    if (roofed) {
        c.Polygon({{x - 1.0, y + 0.5}, {x + w / 2.0, y - w + 0.0}, {x + w + 1.0, y + 0.5}}, s.roof);
    } else {
        FigureBattlements(c, x, y, w, s.stone);
    }
}

void FigureBanner(FigureCanvas& c, int x, int top, Rgb colour) {
    c.Line(x + 0.5, top, x + 0.5, top + 8, 1.0, kInk);
    c.Rect(x + 1, top, 4, 3, colour);
}

// The fortress by level: 0 none (a staked-out plot), 1 a palisade, 2 stone
// walls, 3 a keep, 4 a castle, 5 bastions, 6 a star fortress.
void FigureFort(FigureCanvas& c, const TownStyle& s, int level) {
    const int ground = 31;
    switch (level) {
        case 0:
            // A staked-out plot with a sign: a fortress may be built here.
            FigurePlot(c, 40, 32, s.stone);
            for (int x = 4; x < 14; x += 4) c.Line(x, ground, x + 1, ground - 4, 1.0, kTimber);
            break;
        case 1:
            for (int x = 4; x < 36; x += 2) {
                c.Rect(x, ground - 9, 2, 9, x % 4 == 0 ? kTimber : FigureDarker(kTimber, 0.2));
                c.Set(x, ground - 10, kTimber);
            }
            c.Rect(17, ground - 5, 5, 5, kInk);  // the gate
            break;
        case 2:
            c.Rect(3, ground - 9, 34, 9, s.stone);
            FigureBattlements(c, 3, ground - 9, 34, s.stone);
            c.Rect(17, ground - 6, 6, 6, kInk);
            FigureBanner(c, 20, ground - 20, s.roof);
            break;
        case 3:
            c.Rect(3, ground - 8, 34, 8, s.stone);
            FigureBattlements(c, 3, ground - 8, 34, s.stone);
            FigureTower(c, s, 14, ground - 22, 12, 22, false);
            c.Rect(18, ground - 5, 4, 5, kInk);
            FigureBanner(c, 19, ground - 31, s.roof);
            break;
        case 4:
            c.Rect(2, ground - 10, 36, 10, s.stone);
            FigureBattlements(c, 2, ground - 10, 36, s.stone);
            FigureTower(c, s, 1, ground - 17, 7, 17, true);
            FigureTower(c, s, 32, ground - 17, 7, 17, true);
            FigureTower(c, s, 15, ground - 24, 10, 24, false);
            c.Rect(18, ground - 6, 4, 6, kInk);
            FigureBanner(c, 19, ground - 32, s.roof);
            break;
        default: {
            // Low angled walls: bastions jutting out, a star at the last level.
            const Rgb earth = level == 6 ? Rgb{150, 150, 120} : s.stone;
            c.Polygon({{0, ground}, {4, ground - 8}, {12, ground - 10}, {20, ground - 14}, {28, ground - 10},
                       {36, ground - 8}, {40, ground}},
                      earth);
            c.Line(0, ground, 20, ground - 14, 1.0, FigureDarker(earth, 0.3));
            c.Line(20, ground - 14, 40, ground, 1.0, FigureLighter(earth, 0.3));
            if (level == 6) {
                c.Polygon({{8, ground - 9}, {20, ground - 20}, {32, ground - 9}}, FigureDarker(earth, 0.15));
                c.Rect(14, ground - 14, 12, 5, s.wall);  // the barracks inside
            }
            FigureTower(c, s, 16, ground - (level == 6 ? 22 : 20), 8, 8, false);
            c.Rect(18, ground - 5, 4, 5, kInk);
            FigureBanner(c, 19, ground - 30, s.roof);
            // Guns on the walls.
            c.Line(5, ground - 8, 9, ground - 10, 1.2, kInk);
            c.Line(35, ground - 8, 31, ground - 10, 1.2, kInk);
            break;
        }
    }
}

// The ground the fortress stands on: none, then a cleared field, a ditch
// and at last a moat around a glacis.
void FigureFortGround(FigureCanvas& c, int level) {
    if (level == 0) return;
    const double cx = 28, cy = 26;
    const double rx = 14 + level * 2, ry = 6 + level * 1.5;
    if (level >= 4) c.Ellipse(cx, cy, rx + 2, ry + 2, Rgb{60, 110, 170});  // the moat
    else if (level >= 2) c.Ellipse(cx, cy, rx + 1, ry + 1, Rgb{110, 90, 60});  // the ditch
    c.Ellipse(cx, cy, rx, ry, level >= 5 ? Rgb{130, 160, 90} : Rgb{150, 140, 100});
}

// The manufactory by kind: 0 none, 1 naval equipment (a ropewalk and an
// anchor), 2 goods (a weaving shed), 3 luxury goods (a domed workshop),
// 4 a refinery (vats and a tall chimney), 5 weapons (a forge).
void FigureManufactory(FigureCanvas& c, const TownStyle& s, int kind) {
    const int ground = 27;
    if (kind == 0) return FigurePlot(c, 32, 28, Rgb{120, 120, 130});
    c.Rect(2, ground - 12, 24, 12, Mix(s.wall, Rgb{170, 120, 90}, 0.5));
    c.Polygon({{1, ground - 11.5}, {13.5, ground - 18}, {27, ground - 11.5}}, FigureDarker(s.roof, 0.2));
    c.Rect(11, ground - 6, 5, 6, FigureDarker(kTimber, 0.2));
    c.Rect(26, ground - 22, 4, 22, Rgb{150, 80, 60});  // the chimney
    c.Ellipse(28, ground - 25, 3, 2, Rgb{200, 200, 200});  // smoke
    c.Ellipse(25, ground - 27, 2.5, 1.6, Rgb{225, 225, 225});
    switch (kind) {
        case 1:  // an anchor on the wall
            c.Line(7, ground - 10, 7, ground - 3, 1.2, kInk);
            c.Line(4, ground - 4, 7, ground - 2, 1.0, kInk);
            c.Line(10, ground - 4, 7, ground - 2, 1.0, kInk);
            c.Line(5, ground - 9, 9, ground - 9, 1.0, kInk);
            break;
        case 2:  // bales of cloth
            c.Rect(3, ground - 4, 4, 4, Rgb{180, 60, 60});
            c.Rect(19, ground - 4, 4, 4, Rgb{60, 90, 160});
            break;
        case 3:  // a golden dome
            c.Ellipse(14, ground - 18, 5, 4, Rgb{230, 190, 60});
            c.Rect(13, ground - 24, 2, 3, Rgb{230, 190, 60});
            break;
        case 4:  // vats
            c.Ellipse(5, ground - 3, 3, 3, Rgb{200, 200, 210});
            c.Ellipse(21, ground - 3, 3, 3, Rgb{200, 200, 210});
            break;
        default:  // crossed swords over the forge's glowing door
            c.Rect(11, ground - 6, 5, 6, Rgb{240, 140, 40});
            c.Line(3, ground - 10, 9, ground - 3, 1.0, kSteel);
            c.Line(9, ground - 10, 3, ground - 3, 1.0, kSteel);
            break;
    }
}

void FigureBarracks(FigureCanvas& c, const TownStyle& s, int frame) {
    if (frame == 0) return FigurePlot(c, 32, 24, Rgb{180, 40, 40});
    const int ground = 23;
    c.Rect(1, ground - 9, 30, 9, Mix(s.wall, s.stone, 0.5));
    c.Rect(0, ground - 11, 32, 2, FigureDarker(s.roof, 0.1));
    for (int x = 3; x < 30; x += 4) c.Rect(x, ground - 7, 2, 2, Rgb{60, 80, 110});
    c.Rect(14, ground - 5, 4, 5, FigureDarker(kTimber, 0.2));
    FigureBanner(c, 24, ground - 20, Rgb{180, 40, 40});
    // Muskets stacked by the door.
    c.Line(8, ground, 10, ground - 6, 1.0, kTimber);
    c.Line(12, ground, 10, ground - 6, 1.0, kTimber);
}

// The port: 0 a pier with a boat, 1 a quay with a ship, 2 a shipyard with
// a hull on the slip and a crane.
void FigurePort(FigureCanvas& c, const TownStyle& s, int frame) {
    for (int y = 20; y < 28; ++y)
        for (int x = 0; x < 40; ++x) c.Set(x, y, (x + 3 * y) % 11 == 0 ? Rgb{170, 200, 230} : Rgb{60, 110, 170});
    c.Rect(0, 18, 14, 3, kTimber);  // the pier
    for (int x = 1; x < 14; x += 4) c.Rect(x, 21, 1, 5, FigureDarker(kTimber, 0.3));
    if (frame == 0) {
        c.Polygon({{20, 21}, {30, 21}, {28, 24}, {22, 24}}, kTimber);
        return;
    }
    // A ship at the quay.
    c.Polygon({{18, 19}, {38, 19}, {36, 24}, {20, 24}}, Rgb{110, 70, 35});
    c.Line(28, 19, 28, 5, 1.0, kTimber);
    FigureSquareSail(c, 28, 6, 15, 5);
    if (frame == 2) {
        // The crane and a warehouse of the yard.
        c.Rect(1, 9, 9, 9, s.wall);
        c.Polygon({{0, 9.5}, {5.5, 5}, {11, 9.5}}, s.roof);
        c.Line(12, 18, 12, 2, 1.2, kTimber);
        c.Line(12, 2, 20, 4, 1.0, kTimber);
        c.Line(20, 4, 20, 10, 1.0, kInk);
    }
}

// The settlement: frames 0 to 4 a colony growing from a hut with a cross
// to a wooden church; 5 to 10 a city's church growing to a cathedral.
void FigureChurch(FigureCanvas& c, const TownStyle& s, int frame) {
    const int ground = 31;
    if (frame <= 4) {
        const int w = 10 + frame * 3, h = 6 + frame * 2;
        const int x = 16 - w / 2;
        c.Rect(x, ground - h, w, h, frame < 3 ? kTimber : Mix(kTimber, s.wall, 0.4));
        c.Polygon({{x - 1.5, ground - h + 0.5}, {16.0, ground - h - 5.0 - frame}, {x + w + 1.5, ground - h + 0.5}},
                  FigureDarker(kTimber, 0.3));
        c.Rect(15, ground - 4, 3, 4, kInk);
        // A cross over the gable.
        const int top = ground - h - 10 - frame;
        c.Rect(15, top, 2, 6, kInk);
        c.Rect(13, top + 2, 6, 1, kInk);
        return;
    }
    const int size = frame - 5;  // 0 to 5
    // The nave.
    const int w = 14 + size * 2, h = 9 + size;
    const int x = 16 - w / 2 + (size >= 3 ? 3 : 0);
    c.Rect(x, ground - h, w, h, s.stone);
    c.Polygon({{x - 1.0, ground - h + 0.5}, {x + w / 2.0, ground - h - 6.0}, {x + w + 1.0, ground - h + 0.5}},
              s.roof);
    c.Ellipse(x + w / 2.0, ground - h + 3.0, 1.8, 1.8, Rgb{200, 60, 60});  // the rose window
    c.Rect(x + w / 2 - 1, ground - 5, 3, 5, kInk);
    // A tower, taller with the city; two from the fourth size, a dome at
    // the last.
    const int tower = 12 + size * 3;
    const int tx = size >= 3 ? 2 : x + w - 3;
    c.Rect(tx, ground - tower, 6, tower, FigureLighter(s.stone, 0.15));
    c.Polygon({{tx - 0.5, ground - tower + 0.5}, {tx + 3.0, ground - tower - 6.0}, {tx + 6.5, ground - tower + 0.5}},
              FigureDarker(s.roof, 0.2));
    c.Rect(tx + 2, ground - tower + 3, 2, 3, kInk);
    if (size >= 4) {
        c.Rect(tx + 8, ground - tower + 4, 5, tower - 4, FigureLighter(s.stone, 0.1));
        c.Polygon({{tx + 7.5, ground - tower + 4.5}, {tx + 10.5, ground - tower - 1.0}, {tx + 13.5, ground - tower + 4.5}},
                  FigureDarker(s.roof, 0.2));
    }
    if (size == 5) c.Ellipse(x + w / 2.0 + 2, ground - h - 4.0, 5, 4, Rgb{110, 150, 140});
    // The cross on the tower's spire.
    c.Rect(tx + 2, ground - tower - 10, 2, 4, Rgb{220, 180, 60});
    c.Rect(tx + 1, ground - tower - 9, 4, 1, Rgb{220, 180, 60});
}

// The trading post by level 1 to 6 (frames 0 to 5): a tent, a hut, a
// storehouse, then a walled post with its flag and a wharf.
void FigureTradingPost(FigureCanvas& c, const TownStyle& s, int frame) {
    const int ground = 23;
    if (frame == 0) {
        c.Polygon({{8, ground}, {16, ground - 10}, {24, ground}}, Rgb{220, 210, 180});
        c.Line(16, ground - 10, 16, ground, 1.0, kTimber);
        return;
    }
    const int w = 10 + frame * 3;
    const int x = 16 - w / 2;
    c.Rect(x, ground - 7 - frame, w, 7 + frame, frame < 3 ? kTimber : s.wall);
    c.Polygon({{x - 1.0, ground - 7.0 - frame}, {16.0, ground - 12.0 - frame * 1.5}, {x + w + 1.0, ground - 7.0 - frame}},
              FigureDarker(s.roof, 0.1));
    c.Rect(15, ground - 4, 3, 4, kInk);
    // Crates and barrels of goods.
    c.Rect(x - 3 < 0 ? 0 : x - 3, ground - 3, 3, 3, Rgb{190, 150, 90});
    if (frame >= 2) c.Ellipse(x + w + 2.0, ground - 1.5, 1.6, 1.6, Rgb{160, 110, 60});
    if (frame >= 3) FigureBanner(c, x + w - 2, ground - 20 - frame, Rgb{40, 90, 170});
    if (frame >= 4)
        for (int px = 0; px < 32; px += 2) c.Set(px, ground - 1 - (px % 4 == 0 ? 1 : 0), kTimber);  // a stockade
}

// The three improvements: a bailiff's house (a coin sign), a city hall
// (a clock tower) and a courthouse (columns and scales); frame 0 the plot.
void FigureImprovement(FigureCanvas& c, const TownStyle& s, int which, int frame) {
    static constexpr Rgb kSigns[] = {{220, 180, 50}, {60, 90, 170}, {120, 40, 110}};
    if (frame == 0) return FigurePlot(c, 24, 24, kSigns[which]);
    const int ground = 23;
    switch (which) {
        case 0:  // the bailiff
            FigureHouseBody(c, s, 4, ground - 11, 16, 11, 2);
            c.Ellipse(12, ground - 16, 3, 3, kSigns[0]);
            c.Set(12, ground - 16, kInk);
            break;
        case 1:  // the city hall
            c.Rect(2, ground - 10, 20, 10, FigureLighter(s.wall, 0.2));
            c.Rect(2, ground - 11, 20, 1, FigureDarker(s.roof, 0.1));
            c.Rect(9, ground - 20, 6, 10, FigureLighter(s.wall, 0.1));
            c.Polygon({{8.5, ground - 19.5}, {12.0, ground - 24.0}, {15.5, ground - 19.5}}, s.roof);
            c.Ellipse(12, ground - 16, 2, 2, Rgb{250, 250, 240});
            c.Set(12, ground - 17, kInk);
            c.Rect(10, ground - 4, 4, 4, FigureDarker(kTimber, 0.2));
            for (int x = 4; x < 22; x += 4)
                if (x < 9 || x > 14) c.Rect(x, ground - 8, 2, 3, kSigns[1]);
            break;
        default:  // the courthouse
            c.Polygon({{1, ground - 14.0}, {12, ground - 21.0}, {23, ground - 14.0}}, FigureLighter(s.stone, 0.3));
            c.Rect(2, ground - 14, 20, 2, FigureLighter(s.stone, 0.2));
            for (int x = 3; x < 22; x += 4) c.Rect(x, ground - 12, 2, 10, FigureLighter(s.stone, 0.4));
            c.Rect(1, ground - 2, 22, 2, s.stone);
            // The scales in the pediment.
            c.Line(9, ground - 16, 15, ground - 16, 1.0, kSigns[2]);
            c.Line(12, ground - 19, 12, ground - 15, 1.0, kSigns[2]);
            break;
    }
}

// ---- Event scenes ------------------------------------------------------------------

constexpr int kSceneWidth = 320;
constexpr int kSceneHeight = 128;

// A sky from `top` to `bottom` over hills of the ground colour.
void FigureLandscape(FigureCanvas& c, Rgb top, Rgb bottom, Rgb ground, int horizon) {
    for (int y = 0; y < kSceneHeight; ++y)
        for (int x = 0; x < kSceneWidth; ++x) {
            const double hill = horizon + 6 * std::sin(x / 37.0) + 4 * std::sin(x / 13.0 + 1.0);
            c.Set(x, y, y < hill ? Mix(top, bottom, static_cast<double>(y) / horizon)
                                 : Mix(ground, Rgb{0, 0, 0}, 0.3 * (y - hill) / (kSceneHeight - hill)));
        }
}

void FigureSword(FigureCanvas& c, double x1, double y1, double x2, double y2) {
    c.Line(x1, y1, x2, y2, 4.0, Rgb{215, 220, 230});
    c.Line(x1, y1, x2, y2, 1.0, Rgb{150, 155, 165});
    // The guard across the blade near the hilt, and the grip.
    const double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    const double gx = x1 + dx * 0.8, gy = y1 + dy * 0.8;
    c.Line(gx - dy / length * 10, gy + dx / length * 10, gx + dy / length * 10, gy - dx / length * 10, 3.0,
           Rgb{200, 160, 50});
    c.Line(gx, gy, x2 + dx / length * 10, y2 + dy / length * 10, 3.5, Rgb{90, 50, 30});
}

void FigureTent(FigureCanvas& c, double x, double ground, Rgb colour) {
    c.Polygon({{x - 14, ground}, {x, ground - 20}, {x + 14, ground}}, colour);
    c.Line(x, ground - 26, x, ground, 1.0, kInk);
    c.Rect(static_cast<int>(x) + 1, static_cast<int>(ground) - 26, 7, 4, Rgb{180, 40, 40});
}

void FigureWarScene(FigureCanvas& c) {
    FigureLandscape(c, Rgb{120, 70, 60}, Rgb{230, 150, 90}, Rgb{90, 80, 50}, 80);
    for (int t = 0; t < 5; ++t) FigureTent(c, 30 + t * 60, 96 + (t % 2) * 6, t % 2 == 0 ? Rgb{230, 220, 190} : Rgb{200, 190, 160});
    // Smoke of the guns across the field.
    for (int k = 0; k < 7; ++k) c.Ellipse(40 + k * 40, 70 + (k % 3) * 4, 18, 7, Rgb{200, 195, 190});
    FigureSword(c, 110, 20, 200, 100);
    FigureSword(c, 210, 20, 120, 100);
}

void FigureCourtScene(FigureCanvas& c) {
    // A hall's red curtains on a gold wall, a throne and a crown above it.
    c.Rect(0, 0, kSceneWidth, kSceneHeight, Rgb{190, 160, 90});
    for (int x = 0; x < kSceneWidth; x += 20) c.Rect(x, 0, 2, kSceneHeight, Rgb{170, 140, 70});
    c.Polygon({{0, 0}, {70, 0}, {40, 128}, {0, 128}}, Rgb{140, 30, 40});
    c.Polygon({{320, 0}, {250, 0}, {280, 128}, {320, 128}}, Rgb{140, 30, 40});
    c.Rect(0, 110, kSceneWidth, 18, Rgb{120, 40, 40});  // the carpet's step
    c.Rect(140, 50, 40, 60, Rgb{120, 30, 40});           // the throne's back
    c.Rect(132, 86, 56, 24, Rgb{150, 110, 40});
    c.Polygon({{135, 40}, {145, 20}, {152, 34}, {160, 14}, {168, 34}, {175, 20}, {185, 40}}, Rgb{240, 200, 60});
    c.Rect(135, 40, 50, 8, Rgb{240, 200, 60});
    for (const int x : {145, 160, 175}) c.Ellipse(x, 44, 3, 3, Rgb{180, 30, 50});
}

void FigureTradeScene(FigureCanvas& c) {
    FigureLandscape(c, Rgb{110, 170, 220}, Rgb{220, 235, 245}, Rgb{50, 100, 160}, 70);
    // A ship under sail on the sea, a quay with bales and a heap of coins.
    c.Polygon({{120, 92}, {220, 92}, {232, 82}, {214, 108}, {128, 108}, {112, 82}}, Rgb{110, 70, 35});
    for (const double mast : {145.0, 170.0, 195.0}) {
        c.Line(mast, 92, mast, 24, 2.0, kTimber);
        c.Polygon({{mast - 14, 30}, {mast + 14, 30}, {mast + 16, 58}, {mast - 16, 58}}, Rgb{245, 240, 220});
        c.Polygon({{mast - 16, 62}, {mast + 16, 62}, {mast + 17, 86}, {mast - 17, 86}}, Rgb{245, 240, 220});
    }
    c.Rect(0, 100, 90, 28, Rgb{150, 120, 80});
    c.Rect(10, 88, 16, 12, Rgb{200, 170, 110});
    c.Rect(30, 90, 14, 10, Rgb{170, 80, 60});
    c.Ellipse(62, 94, 7, 6, Rgb{140, 100, 60});
    for (int k = 0; k < 6; ++k) c.Ellipse(270 + (k % 3) * 12 - (k / 3) * 6, 110 - (k / 3) * 8, 7, 3, Rgb{240, 200, 60});
}

void FigureFaithScene(FigureCanvas& c) {
    FigureLandscape(c, Rgb{240, 220, 150}, Rgb{250, 245, 220}, Rgb{120, 140, 80}, 96);
    // Rays of light behind a domed temple.
    for (int k = 0; k < 12; ++k) {
        const double a = kPi + k * kPi / 11;
        c.Line(160, 70, 160 + 200 * std::cos(a), 70 + 200 * std::sin(a), 5.0, Rgb{255, 245, 200});
    }
    c.Rect(110, 60, 100, 40, Rgb{235, 230, 215});
    for (int x = 116; x < 206; x += 14) c.Rect(x, 64, 6, 36, Rgb{250, 248, 240});
    c.Polygon({{104, 60}, {160, 40}, {216, 60}}, Rgb{220, 210, 190});
    c.Ellipse(160, 40, 22, 16, Rgb{90, 150, 150});
    c.Rect(158, 10, 4, 16, Rgb{230, 190, 60});
    c.Rect(152, 15, 16, 4, Rgb{230, 190, 60});
}

void FigureDisasterScene(FigureCanvas& c) {
    FigureLandscape(c, Rgb{40, 30, 30}, Rgb{150, 70, 40}, Rgb{60, 50, 40}, 90);
    // Dark houses burning against a red sky.
    for (int h = 0; h < 6; ++h) {
        const int x = 20 + h * 50, w = 34, top = 70 + (h % 3) * 6;
        c.Rect(x, top, w, 128 - top, Rgb{50, 40, 35});
        c.Polygon({{x - 4.0, top + 0.5}, {x + w / 2.0, top - 16.0}, {x + w + 4.0, top + 0.5}}, Rgb{40, 30, 30});
        if (h % 2 == 0) {
            c.Polygon({{x + 4.0, top + 2.0}, {x + 12.0, top - 30.0}, {x + 18.0, top - 10.0}, {x + 24.0, top - 36.0},
                       {x + 30.0, top + 2.0}},
                      Rgb{240, 120, 30});
            c.Polygon({{x + 10.0, top + 2.0}, {x + 14.0, top - 14.0}, {x + 20.0, top - 4.0}, {x + 24.0, top + 2.0}},
                      Rgb{250, 220, 80});
        }
        c.Rect(x + 6, top + 14, 6, 6, h % 2 == 0 ? Rgb{250, 180, 60} : Rgb{30, 25, 20});
    }
    for (int k = 0; k < 5; ++k) c.Ellipse(50 + k * 60, 20 + (k % 2) * 10, 30, 10, Rgb{70, 60, 60});
}

void FigureQuietScene(FigureCanvas& c) {
    FigureLandscape(c, Rgb{120, 170, 220}, Rgb{230, 240, 245}, Rgb{100, 140, 60}, 74);
    // A road winding to a town on a hill, fields and the sun.
    c.Ellipse(270, 24, 12, 12, Rgb{255, 230, 120});
    c.Polygon({{150, 128}, {190, 128}, {172, 78}, {166, 78}}, Rgb{200, 180, 130});
    for (int h = 0; h < 5; ++h) {
        const int x = 130 + h * 16;
        c.Rect(x, 60 - (h % 2) * 4, 12, 14, Rgb{235, 225, 200});
        c.Polygon({{x - 2.0, 60.5 - (h % 2) * 4}, {x + 6.0, 52.0 - (h % 2) * 4}, {x + 14.0, 60.5 - (h % 2) * 4}},
                  Rgb{170, 60, 40});
    }
    for (int r = 0; r < 5; ++r) c.Rect(0, 92 + r * 7, 120, 3, Rgb{170, 160, 70});
    for (int r = 0; r < 5; ++r) c.Rect(210, 92 + r * 7, 110, 3, Rgb{150, 170, 70});
}

// The entry of the cube palette nearest a colour (never 0 or 1, the clear
// and shadow entries).
std::uint8_t FigureNearestCube(Rgb colour) {
    const auto level = [](std::uint8_t v) { return (v + 25) / 51; };
    return CubeIndex(level(colour.r), level(colour.g), level(colour.b));
}

}  // namespace

std::string TroopFigure(TroopKind kind, int level) {
    FigureCanvas c(kTroopWidth, kTroopHeight);
    c.Rect(0, 0, kTroopWidth, kTroopHeight, kPlate);
    switch (kind) {
        case TroopKind::kInfantry: FigureInfantry(c, level); break;
        case TroopKind::kCavalry: FigureCavalry(c, level); break;
        case TroopKind::kArtillery: FigureArtillery(c, level); break;
        case TroopKind::kWarships: FigureWarships(c); break;
        case TroopKind::kGalleys: FigureGalleys(c); break;
        case TroopKind::kTransports: FigureTransports(c); break;
    }
    return OpaqueBmp24(kTroopWidth, kTroopHeight, [&](int x, int y) {
        if (x == 0 || y == 0 || x == kTroopWidth - 1 || y == kTroopHeight - 1) return kInk;
        return c.At(x, y);
    });
}

std::string EventFigure(int style) {
    FigureCanvas c(kSceneWidth, kSceneHeight);
    switch (style) {
        case 1: FigureWarScene(c); break;
        case 2: FigureCourtScene(c); break;
        case 3: FigureTradeScene(c); break;
        case 4: FigureFaithScene(c); break;
        case 5: FigureDisasterScene(c); break;
        default: FigureQuietScene(c); break;
    }
    return OpaqueBmp24(kSceneWidth, kSceneHeight, [&](int x, int y) { return c.At(x, y); });
}

std::string TownFigure(const TownPicture& picture, const std::string& tag) {
    const TownStyle style = FigureTownStyleOf(tag);
    const std::string file = picture.file;
    std::vector<FigureCanvas> frames;
    for (int f = 0; f < picture.frames; ++f) {
        frames.emplace_back(picture.width, picture.height);
        FigureCanvas& c = frames.back();
        if (file.rfind("house", 0) == 0) FigureHouse(c, style, file[5] - '1', f);
        else if (file == "fort.bmp") FigureFort(c, style, f);
        else if (file == "fort_bg.bmp") FigureFortGround(c, f);
        else if (file == "manufactories.bmp") FigureManufactory(c, style, f);
        else if (file == "barracks.bmp") FigureBarracks(c, style, f);
        else if (file == "port.bmp") FigurePort(c, style, f);
        else if (file == "church.bmp") FigureChurch(c, style, f);
        else if (file == "trading.bmp") FigureTradingPost(c, style, f);
        else if (file == "bailiff.bmp") FigureImprovement(c, style, 0, f);
        else if (file == "mayor.bmp") FigureImprovement(c, style, 1, f);
        else FigureImprovement(c, style, 2, f);
    }
    return Bmp8(picture.width * picture.frames, picture.height, CubePalette(), [&](int x, int y) -> std::uint8_t {
        const FigureCanvas& c = frames[static_cast<std::size_t>(x / picture.width)];
        const int fx = x % picture.width;
        return c.IsPainted(fx, y) ? FigureNearestCube(c.At(fx, y)) : std::uint8_t{0};
    });
}

}  // namespace worldgen
