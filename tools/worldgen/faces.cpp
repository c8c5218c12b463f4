// Button faces drawn from shapes and DejaVu glyphs (faces.h).
#include "faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>

#include "fonts.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// FreeType and the two DejaVu faces, opened at the first glyph and kept for
// the run: a face is hundreds of glyphs, opening it for each would cost
// more than drawing every button.
class SymbolFontCache {
public:
    // The static is built on the first call and destroyed at program exit. Both faces are shared
    // by whoever draws: each call of Glyph changes the size and the loaded glyph of the face it
    // uses, so two threads must not draw glyphs with the same face at once.
    static SymbolFontCache& Get() {
        static SymbolFontCache cache;
        return cache;
    }
    // The cache keeps ownership of the face. The result is null when the font could not be opened,
    // so callers test it before use.
    FT_Face Face(bool bold) const { return bold ? bold_ : regular_; }

private:
    // Failure is recorded as null pointers and not reported. The two faces are opened
    // independently, so a missing bold font still leaves the regular one usable.
    SymbolFontCache() {
        // Without a library no face can be opened, so both stay null from their initialisers and
        // later glyph calls draw nothing.
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, (std::string(kDejaVuFolder) + "DejaVuSans.ttf").c_str(), 0, &regular_) != 0)
            regular_ = nullptr;
        if (FT_New_Face(library_, (std::string(kDejaVuFolder) + "DejaVuSans-Bold.ttf").c_str(), 0, &bold_) != 0)
            bold_ = nullptr;
    }
    // The faces go before the library, because FT_Done_FreeType also discards the faces that
    // belong to it, and releasing one afterwards would touch freed memory.
    ~SymbolFontCache() {
        if (regular_ != nullptr) FT_Done_Face(regular_);
        if (bold_ != nullptr) FT_Done_Face(bold_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }
    // The object owns raw FreeType handles; a copy would release them a second time.
    SymbolFontCache(const SymbolFontCache&) = delete;
    SymbolFontCache& operator=(const SymbolFontCache&) = delete;

    FT_Library library_ = nullptr;
    FT_Face regular_ = nullptr;
    FT_Face bold_ = nullptr;
};

// The size FreeType measures glyphs at before scaling them to fit.
constexpr int kMeasureSize = 64;
// Coverage (0..255) from which a glyph's pixel is ink.
constexpr int kGlyphInk = 120;
// How much a glyph's strokes are thickened, as a share of its size: more
// for the small symbols of a badge.
double GlyphWeight(double size) { return size < 16 ? 0.07 : 0.03; }

// Even-odd test: counts the edges that a ray from the point towards larger x crosses, an odd count
// meaning inside. Corners may run in either direction, and an empty list gives false because the
// loop never starts.
bool InsidePolygon(const std::vector<std::pair<double, double>>& points, double x, double y) {
    bool inside = false;
    // j trails i by one and starts at the last corner, so the closing edge from last to first is
    // tested without repeating the first corner in the list.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        // The first half holds when the edge's ends lie on different sides of the row y. It skips
        // level edges, which would divide by zero, and counts a corner shared by two edges
        // consistently. For the edge (0,0) to (4,8) and y = 2 the crossing is at x = 1, so a point
        // at x = 0.5 flips the state and one at x = 3 does not.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Distance from a point to the nearest place on a segment, not on the endless line through it. For
// the segment (0,0) to (10,0) and the point (13,4), t is 1.3 and clamps to 1, so the distance is
// measured to (10,0) and is 5.
double SegmentDistance(double x, double y, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = dx * dx + dy * dy;
    // length is the squared length, which is what the projection divides by. When both ends
    // coincide t is 0 and the result is the distance to that single point.
    const double t = length > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length, 0.0, 1.0) : 0.0;
    const double px = x0 + t * dx - x, py = y0 + t * dy - y;
    return std::sqrt(px * px + py * py);
}

// The weights add up to 100, so channels within 0..255 give a level within 0..255. Pure red of 200
// becomes 200 * 30 / 100 = 60.
Rgb FaceGrey(Rgb c) {
    const auto level = static_cast<std::uint8_t>((c.r * 30 + c.g * 59 + c.b * 11) / 100);
    return Rgb{level, level, level};
}

}  // namespace

// Layer 0 marks a pixel that was never drawn, so the current layer number must not be 0 while
// something is being drawn, or Inked would miss it.
FaceCanvas::FaceCanvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width * height), kClear),
      layers_(static_cast<std::size_t>(width * height), 0) {}

// Any coordinate is allowed, and outside the canvas counts as bare. FacedButton depends on this
// when it looks up button pixels that lie beyond the face.
bool FaceCanvas::Inked(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return layers_[static_cast<std::size_t>(y * width_ + x)] != 0;
}

// Compares with the current layer, so ink that carries another layer's number does not count.
// Being false outside the canvas lets Outline probe the neighbours of border pixels.
bool FaceCanvas::InLayer(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return layers_[static_cast<std::size_t>(y * width_ + x)] == layer_;
}

// Does no bounds check; callers clip first. The pixel takes both the new colour and the current
// layer, so a pixel painted twice belongs to the layer that painted it last.
void FaceCanvas::Set(int x, int y, Rgb colour) {
    const auto at = static_cast<std::size_t>(y * width_ + x);
    pixels_[at] = colour;
    layers_[at] = layer_;
}

Rgb FaceCanvas::At(int x, int y) const {
    return Inked(x, y) ? pixels_[static_cast<std::size_t>(y * width_ + x)] : kClear;
}

// The rasteriser behind Disc, Ring, Box, Line and Polygon. The four bounds merely limit the scan,
// and the predicate decides the shape. A pixel is either inked fully or left alone, with no
// blended edges, so every pixel of a face has one plain colour and one layer.
void FaceCanvas::Fill(double left, double top, double right, double bottom, Rgb colour,
                      const std::function<bool(double x, double y)>& inside) {
    // Bounds are rounded outwards so no partly covered pixel is missed, then clipped to the
    // canvas, which is what makes the unchecked Set valid. A shape wholly off the canvas gives an
    // empty range and draws nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(right)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            // Sixteen samples per pixel, at offsets 0.125, 0.375, 0.625 and 0.875 in both
            // directions.
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) hits += inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) ? 1 : 0;
            // At least half the samples must hit. A tall box whose left edge is at 2.5 covers two
            // of the four sample columns of pixel 2, giving 8 hits and ink; with the edge at 2.7
            // one column remains, giving 4 hits and none. Details much thinner than a pixel can
            // therefore vanish.
            if (hits >= 8) Set(x, y, colour);
        }
}

// Draws a character centred on (cx, cy) with the longer side of its ink scaled to about size
// pixels, whatever its natural proportions in the font. It loads the glyph twice, once to measure
// and once at the final size. When the font, the character or a FreeType step fails, the canvas is
// left unchanged.
void FaceCanvas::Glyph(char32_t code, double cx, double cy, double size, Rgb colour, bool bold) {
    const FT_Face face = SymbolFontCache::Get().Face(bold);
    if (face == nullptr) return;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // Index 0 is the font's missing-glyph shape; stopping here draws nothing in place of an empty
    // box.
    if (index == 0) return;
    // Measure the outline, then render it at the size that fits its ink
    // into the square.
    if (FT_Set_Pixel_Sizes(face, 0, kMeasureSize) != 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    // The control box encloses the outline's control points, so it can be a little larger than the
    // true ink but never smaller. Its units are 1/64 pixel, hence the division below.
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    const double inkSide = std::max(box.xMax - box.xMin, box.yMax - box.yMin) / 64.0;
    // A blank character such as a space has no extent, and the scaling below divides by it.
    if (inkSide <= 0) return;
    // Scales the measuring size by wanted over measured ink, in 1/64 units. If the ink is 48
    // pixels at size 64 and 24 are wanted, the result is 64 * 24 / 48 = 32 pixels, passed as 2048.
    const auto charSize = static_cast<FT_F26Dot6>(kMeasureSize * size / inkSide * 64.0);
    // At 72 dpi one point equals one pixel, so charSize acts as a pixel size. The glyph has to be
    // loaded again because the outline in the slot still has the measuring size.
    if (FT_Set_Char_Size(face, 0, charSize, 72, 72) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
        return;
    // Symbols are drawn for small buttons: their hairlines are thickened
    // so that none vanishes at a dozen pixels.
    FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(size * GlyphWeight(size) * 64));
    // Rendering turns the slot's outline into a bitmap, so the thickening has to come before it.
    // At size 12 that is 12 * 0.07 * 64, or 53 units, about 0.8 pixel.
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // The bitmap is centred by its own width and height, ignoring the font's baseline and side
    // bearings, so a low or raised character still sits in the middle of the button.
    const int left = static_cast<int>(std::lround(cx - bitmap.width / 2.0));
    const int top = static_cast<int>(std::lround(cy - bitmap.rows / 2.0));
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned column = 0; column < bitmap.width; ++column) {
            // Rows are pitch bytes apart, which may be more than the width, so the row offset must
            // use pitch.
            if (bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(column)] < kGlyphInk) continue;
            const int x = left + static_cast<int>(column), y = top + static_cast<int>(row);
            // A glyph may reach past the canvas, and Set does not check.
            if (x >= 0 && y >= 0 && x < width_ && y < height_) Set(x, y, colour);
        }
}

void FaceCanvas::Disc(double cx, double cy, double radius, Rgb colour) {
    Fill(cx - radius, cy - radius, cx + radius, cy + radius, colour, [=](double x, double y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    });
}

// The radius is the outer edge and the width grows inwards: radius 10 and width 3 ink the band
// from 7 to 10. A width of at least the radius fills the whole disc.
void FaceCanvas::Ring(double cx, double cy, double radius, double width, Rgb colour) {
    const double inner = std::max(0.0, radius - width);
    Fill(cx - radius, cy - radius, cx + radius, cy + radius, colour, [=](double x, double y) {
        const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= radius * radius && d >= inner * inner;
    });
}

// Left and top are included, right and bottom are not, so two boxes that share an edge never both
// claim a sample. A box with right not beyond left draws nothing.
void FaceCanvas::Box(double left, double top, double right, double bottom, Rgb colour) {
    Fill(left, top, right, bottom, colour,
         [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; });
}

// The distance test rounds both ends, so a line reaches half its width beyond its end points.
// Lines that share an end point join without a notch, as in the tick.
void FaceCanvas::Line(double x0, double y0, double x1, double y1, double width, Rgb colour) {
    const double half = width / 2;
    Fill(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half, colour,
         [=](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1) <= half; });
}

void FaceCanvas::Polygon(std::initializer_list<std::pair<double, double>> points, Rgb colour) {
    const std::vector<std::pair<double, double>> corners(points);
    // The bounds start inverted, so the corners can only widen them and an empty list leaves
    // nothing to scan.
    double left = width_, top = height_, right = 0, bottom = 0;
    for (const auto& [x, y] : corners) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    // Capturing by reference is sound because Fill runs the predicate before it returns, while
    // corners still exists.
    Fill(left, top, right, bottom, colour, [&corners](double x, double y) { return InsidePolygon(corners, x, y); });
}

// Puts a one-pixel rim around the ink of the current layer, on the outside, so the shape itself
// loses nothing. The rim may cover ink of other layers and joins the current layer, so a second
// call without NextLayer adds another rim around the first. Shapes drawn in the layer afterwards
// get no rim.
void FaceCanvas::Outline(Rgb colour) {
    // The rim is collected in full before any pixel is set. Setting pixels during the scan would
    // make them count as ink of the layer, and the rim would spread to the right and downwards.
    std::vector<bool> rim(layers_.size(), false);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            rim[static_cast<std::size_t>(y * width_ + x)] =
                !InLayer(x, y) && (InLayer(x - 1, y) || InLayer(x + 1, y) || InLayer(x, y - 1) || InLayer(x, y + 1));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (rim[static_cast<std::size_t>(y * width_ + x)]) Set(x, y, colour);
}

std::string FaceCanvas::Bmp() const {
    return Bmp24(width_, height_, [this](int x, int y) {
        // The test on Inked keeps bare pixels at exactly the clear colour. Ink of (0, 255, 0)
        // leaves as (8, 255, 0), while the canvas itself is not changed.
        Rgb c = At(x, y);
        // Ink that would pack into the see-through green is nudged off it.
        if (Inked(x, y) && c.r < 8 && c.g >= 252 && c.b < 8) c.r = 8;
        return c;
    });
}

// Tells whether the font maps the character, without rendering it. A blank character such as a
// space can still give true, although Glyph would draw nothing for it.
bool FaceHasGlyph(char32_t code, bool bold) {
    const FT_Face face = SymbolFontCache::Get().Face(bold);
    return face != nullptr && FT_Get_Char_Index(face, code) != 0;
}

// Draws a symbol centred on (cx, cy) within roughly a square of the given size. Shapes are painted
// back to front. Measures written as a share of h scale with the symbol, while bare numbers are
// widths in pixels. Several cases use fixed colours and ignore colour. Outline and NextLayer act
// on the canvas's shared layer, so a caller that wants earlier ink left out of a symbol's rim must
// start a new layer first.
void DrawSymbol(FaceCanvas& canvas, char32_t symbol, double cx, double cy, double size, Rgb colour) {
    const double h = size / 2;
    const Rgb darkGold{140, 92, 10};
    switch (symbol) {
        case kSymbolCoin:
            canvas.Disc(cx, cy, h * 0.92, darkGold);
            // Subtracting a fixed 1.3 pixels keeps the rim equally thick at any size: with h = 20
            // the radii are 18.4 and 17.1.
            canvas.Disc(cx, cy, h * 0.92 - 1.3, kFaceGold);
            canvas.Ring(cx, cy, h * 0.55, 1.1, darkGold);
            canvas.Disc(cx - h * 0.3, cy - h * 0.3, h * 0.14, Rgb{255, 246, 180});
            return;
        case kSymbolCoins:
            for (int i = 0; i < 3; ++i) {
                // Each slab is 0.36 h tall and starts where the one below ends. With h = 10 the
                // bottoms lie at cy + 8.5, cy + 4.9 and cy + 1.3.
                const double y = cy + h * 0.85 - i * h * 0.36;
                canvas.Box(cx - h * 0.95, y - h * 0.36, cx + h * 0.35, y, darkGold);
                canvas.Box(cx - h * 0.95 + 1, y - h * 0.36 + 1, cx + h * 0.35 - 1, y - 1, kFaceGold);
            }
            // The same coin at 60 percent of the full size, drawn last so that it overlaps the
            // stack.
            DrawSymbol(canvas, kSymbolCoin, cx + h * 0.42, cy - h * 0.25, h * 1.2, colour);
            return;
        case kSymbolChart: {
            const double base = cy + h * 0.85, left = cx - h * 0.85;
            const Rgb bars[3] = {kFaceRed, kFaceGold, kFaceGreen};
            const double heights[3] = {0.6, 1.05, 1.55};
            for (int i = 0; i < 3; ++i) {
                const double x = left + h * 0.25 + i * h * 0.52;
                canvas.Box(x, base - h * heights[i], x + h * 0.42, base, kFaceInk);
                // The inset leaves an ink edge on the left, top and right. The foot needs none,
                // because the axis drawn afterwards runs along it.
                canvas.Box(x + 1, base - h * heights[i] + 1, x + h * 0.42 - 1, base, bars[i]);
            }
            canvas.Line(left, cy - h * 0.9, left, base, 1.6, kFaceInk);
            canvas.Line(left, base, cx + h * 0.95, base, 1.6, kFaceInk);
            return;
        }
        case kSymbolDisk:
            canvas.Box(cx - h * 0.85, cy - h * 0.85, cx + h * 0.85, cy + h * 0.85, Rgb{44, 56, 96});
            canvas.Box(cx - h * 0.42, cy - h * 0.85, cx + h * 0.4, cy - h * 0.3, Rgb{196, 198, 206});
            canvas.Box(cx + h * 0.12, cy - h * 0.75, cx + h * 0.3, cy - h * 0.4, Rgb{44, 56, 96});
            canvas.Box(cx - h * 0.6, cy + h * 0.05, cx + h * 0.6, cy + h * 0.85, kFacePaper);
            canvas.Line(cx - h * 0.4, cy + h * 0.35, cx + h * 0.4, cy + h * 0.35, 1, kFaceInk);
            // The rim lies outside the body, which is why the body stops at 0.85 h and leaves it
            // room.
            canvas.Outline(kFaceInk);
            return;
        case kSymbolFolder:
            canvas.Polygon({{cx - h * 0.9, cy - h * 0.7}, {cx - h * 0.3, cy - h * 0.7}, {cx - h * 0.15, cy - h * 0.5},
                            {cx + h * 0.75, cy - h * 0.5}, {cx + h * 0.75, cy + h * 0.8}, {cx - h * 0.9, cy + h * 0.8}},
                           Rgb{176, 124, 40});
            canvas.Polygon({{cx - h * 0.6, cy - h * 0.15}, {cx + h * 0.98, cy - h * 0.15}, {cx + h * 0.7, cy + h * 0.8},
                            {cx - h * 0.9, cy + h * 0.8}},
                           Rgb{240, 196, 92});
            canvas.Outline(kFaceInk);
            return;
        case kSymbolGift:
            canvas.Box(cx - h * 0.85, cy - h * 0.35, cx + h * 0.85, cy + h * 0.9, kFaceRed);
            canvas.Box(cx - h * 0.95, cy - h * 0.6, cx + h * 0.95, cy - h * 0.3, kFaceRed);
            canvas.Box(cx - h * 0.14, cy - h * 0.6, cx + h * 0.14, cy + h * 0.9, kFaceGold);
            canvas.Polygon({{cx, cy - h * 0.6}, {cx - h * 0.7, cy - h * 0.98}, {cx - h * 0.55, cy - h * 0.6}}, kFaceGold);
            canvas.Polygon({{cx, cy - h * 0.6}, {cx + h * 0.7, cy - h * 0.98}, {cx + h * 0.55, cy - h * 0.6}}, kFaceGold);
            canvas.Outline(kFaceInk);
            return;
        case kSymbolMountains:
            canvas.Polygon({{cx - h, cy + h * 0.8}, {cx - h * 0.25, cy - h * 0.85}, {cx + h * 0.5, cy + h * 0.8}},
                           Rgb{124, 100, 76});
            canvas.Polygon({{cx - h * 0.1, cy + h * 0.8}, {cx + h * 0.45, cy - h * 0.2}, {cx + h, cy + h * 0.8}},
                           Rgb{70, 130, 60});
            // The snow cap follows the first peak. At its lower edge the mountain is about 0.22 h
            // wide to either side of the summit and the cap 0.2 h, so it does not spill over the
            // flanks.
            canvas.Polygon({{cx - h * 0.45, cy - h * 0.37}, {cx - h * 0.25, cy - h * 0.85}, {cx - h * 0.05, cy - h * 0.37}},
                           kFacePaper);
            canvas.Outline(kFaceInk);
            return;
        case kSymbolBarrel:
            canvas.Polygon({{cx - h * 0.55, cy - h * 0.9}, {cx + h * 0.55, cy - h * 0.9}, {cx + h * 0.8, cy},
                            {cx + h * 0.55, cy + h * 0.9}, {cx - h * 0.55, cy + h * 0.9}, {cx - h * 0.8, cy}},
                           Rgb{160, 102, 50});
            // The barrel's side is at 0.675 h at this height, so the bands stick out slightly and
            // the rim follows them.
            canvas.Line(cx - h * 0.72, cy - h * 0.45, cx + h * 0.72, cy - h * 0.45, 1.5, kFaceInk);
            canvas.Line(cx - h * 0.72, cy + h * 0.45, cx + h * 0.72, cy + h * 0.45, 1.5, kFaceInk);
            canvas.Line(cx, cy - h * 0.9, cx, cy + h * 0.9, 1, Rgb{110, 66, 30});
            canvas.Outline(kFaceInk);
            return;
        case kSymbolShield:
            canvas.Polygon({{cx - h * 0.8, cy - h * 0.9}, {cx + h * 0.8, cy - h * 0.9}, {cx + h * 0.8, cy + h * 0.05},
                            {cx, cy + h * 0.95}, {cx - h * 0.8, cy + h * 0.05}},
                           kFaceBlue);
            canvas.Box(cx - h * 0.14, cy - h * 0.75, cx + h * 0.14, cy + h * 0.65, kFacePaper);
            canvas.Box(cx - h * 0.6, cy - h * 0.35, cx + h * 0.6, cy - h * 0.08, kFacePaper);
            canvas.Outline(kFaceInk);
            return;
        case kSymbolDoor:
            // This dark frame serves as the symbol's own edge, so the case has no Outline call.
            // The door leaf covers its lower middle, and the arrow is painted over both.
            canvas.Box(cx - h * 0.85, cy - h * 0.9, cx + h * 0.05, cy + h * 0.9, kFaceInk);
            canvas.Box(cx - h * 0.7, cy - h * 0.75, cx - h * 0.08, cy + h * 0.9, Rgb{150, 96, 48});
            canvas.Line(cx - h * 0.1, cy, cx + h * 0.6, cy, 2.4, kFaceRed);
            canvas.Polygon({{cx + h * 0.45, cy - h * 0.4}, {cx + h, cy}, {cx + h * 0.45, cy + h * 0.4}}, kFaceRed);
            return;
        case kSymbolMagnifier:
            canvas.Disc(cx - h * 0.2, cy - h * 0.2, h * 0.62, Rgb{190, 222, 240});
            // The ring is drawn after the glass and reaches slightly past it, hiding its edge. The
            // minimum widths here and on the handle keep them visible in small symbols: with h = 6
            // the ring would be 1.2 pixels wide and gets 1.5.
            canvas.Ring(cx - h * 0.2, cy - h * 0.2, h * 0.66, std::max(1.5, h * 0.2), colour);
            canvas.Line(cx + h * 0.28, cy + h * 0.28, cx + h * 0.88, cy + h * 0.88, std::max(2.0, h * 0.3), colour);
            return;
        case kSymbolZoomIn:
        case kSymbolZoomOut: {
            const double lx = cx - h * 0.18, ly = cy - h * 0.18, r = h * 0.7;
            canvas.Disc(lx, ly, r, Rgb{210, 232, 244});
            canvas.Ring(lx, ly, r, std::max(1.6, h * 0.16), kFaceInk);
            canvas.Line(lx + r * 0.75, ly + r * 0.75, cx + h * 0.92, cy + h * 0.92, std::max(2.5, h * 0.3), kFaceInk);
            const double arm = r * 0.5, stroke = std::max(2.0, h * 0.18);
            canvas.Box(lx - arm, ly - stroke / 2, lx + arm, ly + stroke / 2, colour);
            // Both zoom symbols share the lens and the level bar; the upright bar turns the minus
            // into a plus.
            if (symbol == kSymbolZoomIn) canvas.Box(lx - stroke / 2, ly - arm, lx + stroke / 2, ly + arm, colour);
            return;
        }
        case kSymbolFlame:
            canvas.Polygon({{cx, cy - h}, {cx + h * 0.35, cy - h * 0.45}, {cx + h * 0.7, cy + h * 0.1},
                            {cx + h * 0.6, cy + h * 0.7}, {cx, cy + h * 0.95}, {cx - h * 0.6, cy + h * 0.7},
                            {cx - h * 0.7, cy + h * 0.1}, {cx - h * 0.3, cy - h * 0.2}},
                           Rgb{220, 80, 20});
            canvas.Polygon({{cx + h * 0.05, cy - h * 0.3}, {cx + h * 0.4, cy + h * 0.3}, {cx + h * 0.3, cy + h * 0.75},
                            {cx - h * 0.3, cy + h * 0.75}, {cx - h * 0.4, cy + h * 0.3}},
                           Rgb{252, 206, 60});
            canvas.Outline(kFaceInk);
            return;
        case kSymbolPause:
            canvas.Box(cx - h * 0.7, cy - h * 0.8, cx - h * 0.15, cy + h * 0.8, colour);
            canvas.Box(cx + h * 0.15, cy - h * 0.8, cx + h * 0.7, cy + h * 0.8, colour);
            return;
        case kSymbolCompass:
            canvas.Disc(cx, cy, h * 0.95, kFacePaper);
            // The rim goes on before the needle halves, which share a base through the centre and
            // stop at 0.8 h, short of it.
            canvas.Ring(cx, cy, h * 0.95, 1.6, kFaceInk);
            canvas.Polygon({{cx, cy - h * 0.8}, {cx + h * 0.28, cy}, {cx - h * 0.28, cy}}, kFaceRed);
            canvas.Polygon({{cx, cy + h * 0.8}, {cx + h * 0.28, cy}, {cx - h * 0.28, cy}}, kFaceInk);
            return;
        case kSymbolGlobe: {
            canvas.Disc(cx, cy, h * 0.95, Rgb{70, 130, 210});
            canvas.Polygon({{cx - h * 0.6, cy - h * 0.5}, {cx - h * 0.05, cy - h * 0.65}, {cx + h * 0.1, cy - h * 0.1},
                            {cx - h * 0.3, cy + h * 0.6}, {cx - h * 0.7, cy + h * 0.1}},
                           kFaceGreen);
            canvas.Polygon({{cx + h * 0.35, cy - h * 0.1}, {cx + h * 0.8, cy}, {cx + h * 0.55, cy + h * 0.6}}, kFaceGreen);
            canvas.Ring(cx, cy, h * 0.95, 1.6, kFaceInk);
            const double rx = h * 0.45, ry = h * 0.95;
            canvas.Line(cx - h * 0.95, cy, cx + h * 0.95, cy, 1, kFaceInk);
            // The meridian is an ellipse made of 64 short lines. Each one ends at the angle where
            // the next starts, and the last ends at a full turn, which closes the curve.
            for (int i = 0; i < 64; ++i) {
                const double a = 2 * kPi * i / 64, b = 2 * kPi * (i + 1) / 64;
                canvas.Line(cx + rx * std::cos(a), cy + ry * std::sin(a), cx + rx * std::cos(b), cy + ry * std::sin(b), 1,
                            kFaceInk);
            }
            return;
        }
        case kSymbolSelect: {
            const double l = cx - h * 0.9, t = cy - h * 0.9, r = cx + h * 0.9, b = cy + h * 0.9;
            for (int i = 0; i < 5; ++i) {
                // Every side is divided into nine parts, and parts 0, 2, 4, 6 and 8 are drawn, so
                // a dash touches each corner. With h = 10 a side is 18 pixels long and the dashes
                // are 2 long, starting at 0, 4, 8, 12 and 16.
                const double a = l + (r - l) * i / 4.5, e = a + (r - l) / 9;
                canvas.Box(a, t, e, t + 1.5, colour);
                canvas.Box(a, b - 1.5, e, b, colour);
                const double c = t + (b - t) * i / 4.5, f = c + (b - t) / 9;
                canvas.Box(l, c, l + 1.5, f, colour);
                canvas.Box(r - 1.5, c, r, f, colour);
            }
            // The soldiers call Outline. In the same layer as the dashes it would put a rim around
            // the dashes too.
            canvas.NextLayer();
            DrawSymbol(canvas, kSymbolSoldier, cx - h * 0.3, cy + h * 0.05, h * 1.0, kFaceRed);
            DrawSymbol(canvas, kSymbolSoldier, cx + h * 0.32, cy + h * 0.05, h * 1.0, kFaceBlue);
            return;
        }
        case kSymbolLedger:
            canvas.Box(cx - h * 0.7, cy - h * 0.9, cx + h * 0.75, cy + h * 0.9, Rgb{120, 36, 30});
            canvas.Box(cx + h * 0.5, cy - h * 0.8, cx + h * 0.75, cy + h * 0.8, kFacePaper);
            canvas.Box(cx - h * 0.7, cy - h * 0.9, cx - h * 0.45, cy + h * 0.9, Rgb{80, 20, 16});
            canvas.Disc(cx + h * 0.02, cy - h * 0.1, h * 0.34, kFaceGold);
            canvas.Outline(kFaceInk);
            return;
        case kSymbolMerge:
            canvas.Line(cx - h * 0.9, cy - h * 0.75, cx - h * 0.1, cy, 2.2, colour);
            canvas.Line(cx - h * 0.9, cy + h * 0.75, cx - h * 0.1, cy, 2.2, colour);
            // The shaft starts a little before the point where the two branches meet, so the joint
            // has no gap.
            canvas.Line(cx - h * 0.15, cy, cx + h * 0.5, cy, 2.4, colour);
            canvas.Polygon({{cx + h * 0.35, cy - h * 0.45}, {cx + h, cy}, {cx + h * 0.35, cy + h * 0.45}}, colour);
            return;
        case kSymbolTarget:
            // Each smaller disc is painted over the larger one, so the order from large to small
            // makes the rings.
            canvas.Disc(cx, cy, h * 0.95, kFaceRed);
            canvas.Disc(cx, cy, h * 0.68, kFacePaper);
            canvas.Disc(cx, cy, h * 0.4, kFaceRed);
            canvas.Disc(cx, cy, h * 0.14, kFacePaper);
            canvas.Outline(kFaceInk);
            return;
        case kSymbolScroll:
            canvas.Box(cx - h * 0.65, cy - h * 0.7, cx + h * 0.65, cy + h * 0.7, kFacePaper);
            canvas.Box(cx - h * 0.85, cy - h * 0.95, cx + h * 0.85, cy - h * 0.62, Rgb{200, 170, 110});
            canvas.Box(cx - h * 0.85, cy + h * 0.62, cx + h * 0.85, cy + h * 0.95, Rgb{200, 170, 110});
            for (int i = 0; i < 3; ++i) {
                const double y = cy - h * 0.3 + i * h * 0.3;
                // The third line stops at 0.1 h to leave room for the seal, whose left edge is at
                // 0.35 h - 0.2 h = 0.15 h.
                canvas.Line(cx - h * 0.42, y, cx + h * (i == 2 ? 0.1 : 0.42), y, 1, kFaceInk);
            }
            canvas.Disc(cx + h * 0.35, cy + h * 0.35, h * 0.2, kFaceRed);
            canvas.Outline(kFaceInk);
            return;
        case kSymbolShip:
            canvas.Polygon({{cx - h * 0.95, cy + h * 0.3}, {cx + h * 0.95, cy + h * 0.3}, {cx + h * 0.6, cy + h * 0.8},
                            {cx - h * 0.6, cy + h * 0.8}},
                           Rgb{120, 72, 32});
            canvas.Line(cx, cy - h * 0.95, cx, cy + h * 0.3, 1.5, kFaceInk);
            canvas.Polygon({{cx + h * 0.1, cy - h * 0.85}, {cx + h * 0.75, cy + h * 0.15}, {cx + h * 0.1, cy + h * 0.15}},
                           kFacePaper);
            canvas.Polygon({{cx - h * 0.1, cy - h * 0.6}, {cx - h * 0.1, cy + h * 0.15}, {cx - h * 0.65, cy + h * 0.15}},
                           kFacePaper);
            canvas.Outline(kFaceInk);
            return;
        case kSymbolChurch:
            canvas.Box(cx - h * 0.85, cy - h * 0.05, cx + h * 0.3, cy + h * 0.9, Rgb{214, 200, 170});
            canvas.Polygon({{cx - h * 0.95, cy}, {cx - h * 0.28, cy - h * 0.5}, {cx + h * 0.4, cy}}, kFaceRed);
            canvas.Box(cx + h * 0.25, cy - h * 0.45, cx + h * 0.75, cy + h * 0.9, Rgb{214, 200, 170});
            canvas.Polygon({{cx + h * 0.18, cy - h * 0.42}, {cx + h * 0.5, cy - h * 0.75}, {cx + h * 0.82, cy - h * 0.42}},
                           kFaceRed);
            canvas.Box(cx - h * 0.45, cy + h * 0.4, cx - h * 0.15, cy + h * 0.9, kFaceInk);
            canvas.Outline(kFaceInk);
            // The cross comes after Outline because a rim on both sides would turn its thin
            // strokes into a blob.
            canvas.Line(cx + h * 0.5, cy - h * 1.0, cx + h * 0.5, cy - h * 0.7, 1.2, kFaceInk);
            canvas.Line(cx + h * 0.38, cy - h * 0.9, cx + h * 0.62, cy - h * 0.9, 1.2, kFaceInk);
            return;
        case kSymbolSoldier:
            // The tunic is the part that takes the caller's colour, which is how kSymbolSelect
            // gets one red and one blue figure.
            canvas.Polygon({{cx - h * 0.42, cy - h * 0.38}, {cx + h * 0.32, cy - h * 0.38}, {cx + h * 0.42, cy + h * 0.38},
                            {cx - h * 0.52, cy + h * 0.38}},
                           colour);
            canvas.Line(cx - h * 0.28, cy + h * 0.35, cx - h * 0.3, cy + h * 0.95, std::max(2.0, h * 0.22), kFaceInk);
            canvas.Line(cx + h * 0.18, cy + h * 0.35, cx + h * 0.2, cy + h * 0.95, std::max(2.0, h * 0.22), kFaceInk);
            canvas.Disc(cx - h * 0.05, cy - h * 0.6, h * 0.24, Rgb{232, 196, 160});
            canvas.Box(cx - h * 0.36, cy - h * 0.98, cx + h * 0.26, cy - h * 0.76, kFaceInk);
            canvas.Outline(kFaceInk);
            // The upright pole and the arm are drawn after the rim so that they keep their own
            // width.
            canvas.Line(cx + h * 0.62, cy - h * 0.98, cx + h * 0.62, cy + h * 0.6, std::max(1.5, h * 0.13), kFaceInk);
            canvas.Line(cx + h * 0.3, cy - h * 0.1, cx + h * 0.62, cy - h * 0.1, std::max(1.5, h * 0.13), kFaceInk);
            return;
        case kSymbolSwords:
            // h is half the size, so this branch serves sizes below 16. A badge on a 40 pixel
            // canvas has size 14.56 and h = 7.28, and lands here.
            if (h < 8) {
                // In a badge: two dark blades, no room for hilts.
                canvas.Line(cx - h * 0.8, cy + h * 0.8, cx + h * 0.8, cy - h * 0.8, 1.6, colour);
                canvas.Line(cx + h * 0.8, cy + h * 0.8, cx - h * 0.8, cy - h * 0.8, 1.6, colour);
                return;
            }
            // The side mirrors x: 1 gives the sword rising to the right, -1 the one rising to the
            // left. The second is painted over the first where they cross.
            for (const int side : {-1, 1}) {
                const double s = side;
                // The blade from the lower corner to the upper one, the
                // guard across it and the grip below the guard.
                canvas.Line(cx - s * h * 0.55, cy + h * 0.55, cx + s * h * 0.85, cy - h * 0.85, std::max(2.0, h * 0.2),
                            Rgb{210, 214, 222});
                // The guard is perpendicular to the blade and centred on its lower end: its ends
                // average to 0.55 h sideways and 0.55 h down.
                canvas.Line(cx - s * h * 0.78, cy + h * 0.32, cx - s * h * 0.32, cy + h * 0.78, std::max(1.6, h * 0.14),
                            colour);
                canvas.Line(cx - s * h * 0.6, cy + h * 0.6, cx - s * h * 0.9, cy + h * 0.9, std::max(2.0, h * 0.2), colour);
            }
            canvas.Outline(kFaceInk);
            return;
        case kSymbolCrown:
            canvas.Polygon({{cx - h * 0.9, cy - h * 0.45}, {cx - h * 0.45, cy + h * 0.05}, {cx, cy - h * 0.7},
                            {cx + h * 0.45, cy + h * 0.05}, {cx + h * 0.9, cy - h * 0.45}, {cx + h * 0.75, cy + h * 0.55},
                            {cx - h * 0.75, cy + h * 0.55}},
                           kFaceGold);
            canvas.Box(cx - h * 0.78, cy + h * 0.5, cx + h * 0.78, cy + h * 0.8, kFaceGold);
            canvas.Disc(cx - h * 0.9, cy - h * 0.55, h * 0.14, kFaceGold);
            canvas.Disc(cx, cy - h * 0.8, h * 0.14, kFaceGold);
            canvas.Disc(cx + h * 0.9, cy - h * 0.55, h * 0.14, kFaceGold);
            canvas.Outline(kFaceInk);
            canvas.Disc(cx, cy + h * 0.2, h * 0.13, kFaceRed);
            return;
        case kSymbolHouse:
            canvas.Box(cx - h * 0.7, cy - h * 0.05, cx + h * 0.7, cy + h * 0.85, Rgb{222, 206, 170});
            canvas.Polygon({{cx - h * 0.95, cy}, {cx, cy - h * 0.85}, {cx + h * 0.95, cy}}, Rgb{170, 60, 36});
            canvas.Outline(kFaceInk);
            canvas.Box(cx - h * 0.18, cy + h * 0.35, cx + h * 0.18, cy + h * 0.85, kFaceInk);
            return;
        case kSymbolHourglass:
            canvas.Box(cx - h * 0.7, cy - h * 0.95, cx + h * 0.7, cy - h * 0.72, colour);
            canvas.Box(cx - h * 0.7, cy + h * 0.72, cx + h * 0.7, cy + h * 0.95, colour);
            // The corners run down one side and back up the other, so the waist stays 0.2 h wide,
            // 2 pixels with h = 10, and the outline never crosses itself.
            canvas.Polygon({{cx - h * 0.55, cy - h * 0.72}, {cx + h * 0.55, cy - h * 0.72}, {cx + h * 0.1, cy},
                            {cx + h * 0.55, cy + h * 0.72}, {cx - h * 0.55, cy + h * 0.72}, {cx - h * 0.1, cy}},
                           colour);
            return;
        case kSymbolFlask:
            canvas.Box(cx - h * 0.2, cy - h * 0.95, cx + h * 0.2, cy - h * 0.2, Rgb{200, 224, 230});
            canvas.Disc(cx, cy + h * 0.3, h * 0.65, Rgb{200, 224, 230});
            canvas.Outline(kFaceInk);
            // The liquid gets its own layer, so the glass and its rim no longer belong to the
            // current one.
            canvas.NextLayer();
            // The corners stay just inside the glass: at the lower edge the disc is about 0.415 h
            // wide to either side and the liquid 0.4 h.
            canvas.Polygon({{cx - h * 0.62, cy + h * 0.3}, {cx + h * 0.62, cy + h * 0.3}, {cx + h * 0.4, cy + h * 0.8},
                            {cx - h * 0.4, cy + h * 0.8}},
                           colour);
            return;
        case kSymbolTick:
            canvas.Line(cx - h * 0.75, cy + h * 0.05, cx - h * 0.2, cy + h * 0.65, std::max(2.0, h * 0.32), colour);
            canvas.Line(cx - h * 0.2, cy + h * 0.65, cx + h * 0.8, cy - h * 0.7, std::max(2.0, h * 0.32), colour);
            return;
        case kSymbolCross:
            canvas.Line(cx - h * 0.7, cy - h * 0.7, cx + h * 0.7, cy + h * 0.7, std::max(2.0, h * 0.32), colour);
            canvas.Line(cx - h * 0.7, cy + h * 0.7, cx + h * 0.7, cy - h * 0.7, std::max(2.0, h * 0.32), colour);
            return;
        // Any other value is taken as a character code and drawn from the font; a character the
        // font lacks leaves the canvas as it was.
        default:
            canvas.Glyph(symbol, cx, cy, size, colour);
            return;
    }
}

// Draws the main symbol and, if badge is not 0, a small disc with a second symbol at the lower
// right. Without a badge the main symbol is centred; with one it is smaller and moved up and left
// to make room. On a 40 by 40 canvas that is size 29.6 at (20, 20) against 26.4 at (16.8, 16.8).
void DrawFace(FaceCanvas& canvas, const ButtonFace& face) {
    const double w = canvas.Width(), h = canvas.Height();
    // Relies on the numbering: the codes of drawn symbols start at kSymbolCoin, above the
    // characters taken from the font. A drawn symbol numbered lower would wrongly get the extra
    // rim below.
    const bool glyph = face.symbol < kSymbolCoin;
    if (face.badge == 0) {
        DrawSymbol(canvas, face.symbol, w / 2, h / 2, std::min(w, h) * 0.74, face.colour);
    } else {
        DrawSymbol(canvas, face.symbol, w * 0.42, h * 0.42, std::min(w, h) * 0.66, face.colour);
    }
    // Coloured characters get a dark rim so they stand off any button.
    if (glyph && (face.colour.r != kFaceInk.r || face.colour.g != kFaceInk.g || face.colour.b != kFaceInk.b))
        canvas.Outline(kFaceInk);
    if (face.badge == 0) return;
    canvas.NextLayer();
    // On a square canvas 0.74 + 0.26 = 1, so the disc just touches the right and bottom edges:
    // centre 29.6 and radius 10.4 for 40 pixels.
    const double bx = w * 0.74, by = h * 0.74, radius = std::min(w, h) * 0.26;
    canvas.Disc(bx, by, radius, kFacePaper);
    canvas.Ring(bx, by, radius, 1.2, kFaceInk);
    // Keeps the badge symbol apart from its disc. In one layer the symbol's neighbours would
    // already count as ink, so its Outline would leave the symbol without a rim and draw one
    // around the disc.
    canvas.NextLayer();
    // A square inscribed in a circle has sides of about 1.41 times the radius, so a symbol of 1.4
    // radii fits inside the disc.
    DrawSymbol(canvas, face.badge, bx, by, radius * 1.4, face.badgeColour);
}

Rgb PanelTone(Rgb tint) { return Mix(tint, Rgb{20, 14, 8}, 0.74); }

// Builds one bitmap of four button frames side by side. Each pixel starts from background, called
// with the frame number and coordinates within that frame, and inked pixels of the face replace or
// tint it.
std::string FacedButton(int width, int height, const std::function<Rgb(int frame, int x, int y)>& background,
                        const FaceCanvas& face) {
    // An odd spare pixel goes to the right or bottom: width 50 and face 41 give left = 4. A face
    // larger than the button gives a negative offset and is cropped around its middle.
    const int left = (width - face.Width()) / 2;
    const int top = (height - face.Height()) / 2;
    return OpaqueBmp24(4 * width, height, [&](int x, int y) {
        // Splits the strip's x into a frame and a column: with width 40, x = 95 is column 15 of
        // frame 2.
        const int frame = x / width;
        const int cx = x % width;
        const Rgb ground = background(frame, cx, y);
        // Frame 2 shows the face one pixel to the right and down. The shift is subtracted below
        // because the code goes from button pixel to face pixel.
        const int shift = frame == 2 ? 1 : 0;
        const int fx = cx - left - shift, fy = y - top - shift;
        // The face stays inside the frame's rim.
        if (cx == 0 || y == 0 || cx == width - 1 || y == height - 1 || !face.Inked(fx, fy)) return ground;
        // The face was found to be inked here, so this is a real colour and never the clear one.
        const Rgb ink = face.At(fx, fy);
        switch (frame) {
            case 2: return Mix(ink, Rgb{0, 0, 0}, 0.3);
            // Ink and ground are both turned grey before mixing, so no hue from either is left in
            // the face.
            case 3: return Mix(FaceGrey(ink), FaceGrey(ground), 0.55);
            // Frames 0 and 1 take the ink unchanged, so any difference between them comes from
            // background.
            default: return ink;
        }
    });
}

}  // namespace worldgen
