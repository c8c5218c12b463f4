// Button faces: small symbols drawn from shapes and from the symbol glyphs
// of DejaVu Sans (a coin, a scroll, crossed swords, an anchor...), and the
// four-frame buttons that carry them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bmp_files.h"

namespace worldgen {

// Colours the faces are drawn in: dark ink, and the accents that tell
// gold, war, water, growth and paper apart.
inline constexpr Rgb kFaceInk{36, 24, 14};
inline constexpr Rgb kFaceGold{232, 182, 40};
inline constexpr Rgb kFaceRed{176, 30, 26};
inline constexpr Rgb kFaceBlue{36, 78, 168};
inline constexpr Rgb kFaceGreen{40, 122, 48};
inline constexpr Rgb kFacePaper{246, 238, 214};
inline constexpr Rgb kFaceGrey{96, 96, 100};

// A small picture being drawn. Every pixel is clear or one colour: the
// game shows 24-bit pictures with pure green as see-through and draws 8-bit
// ones through a palette, so an edge is decided by how much of the pixel a
// shape covers (half or more), not blended.
class FaceCanvas {
public:
    FaceCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inked(int x, int y) const;
    Rgb At(int x, int y) const;  // kClear where nothing is drawn

    // A character of DejaVu Sans (bold: DejaVu Sans Bold) scaled so that
    // its ink fits a square of `size` pixels, centred on (cx, cy). A
    // character the face does not have draws nothing.
    void Glyph(char32_t code, double cx, double cy, double size, Rgb colour, bool bold = false);
    void Disc(double cx, double cy, double radius, Rgb colour);
    void Ring(double cx, double cy, double radius, double width, Rgb colour);
    void Box(double left, double top, double right, double bottom, Rgb colour);
    void Line(double x0, double y0, double x1, double y1, double width, Rgb colour);
    void Polygon(std::initializer_list<std::pair<double, double>> points, Rgb colour);
    // Starts a new layer: what is drawn from now on is one shape that
    // Outline rims, over whatever lies beneath it.
    void NextLayer() { ++layer_; }
    // A one-pixel rim of `colour` around the current layer.
    void Outline(Rgb colour);

    // The picture as a 24-bit .bmp, clear pixels pure green.
    std::string Bmp() const;

private:
    // Sets the pixels of the box whose 4 x 4 samples fall inside the shape
    // at least half the time.
    void Fill(double left, double top, double right, double bottom, Rgb colour,
              const std::function<bool(double x, double y)>& inside);

    bool InLayer(int x, int y) const;
    void Set(int x, int y, Rgb colour);

    int width_;
    int height_;
    int layer_ = 1;
    std::vector<Rgb> pixels_;
    std::vector<int> layers_;  // 0 where nothing is drawn
};

// Whether DejaVu Sans (or its bold face) has a character.
bool FaceHasGlyph(char32_t code, bool bold = false);

// The drawn symbols that are not characters, named in the private-use
// range so that a face is one code whether it is a glyph or a drawing.
enum FaceSymbol : char32_t {
    kSymbolCoin = 0xE000,   // a gold coin
    kSymbolCoins,           // a stack of coins: the treasury
    kSymbolChart,           // a bar chart on its axes
    kSymbolDisk,            // a storage disk: saving
    kSymbolFolder,          // an open folder: loading
    kSymbolGift,            // a wrapped box with a ribbon
    kSymbolMountains,       // two peaks: the land's own look
    kSymbolBarrel,          // a barrel: goods
    kSymbolShield,          // a heater shield: cover
    kSymbolDoor,            // a door with an arrow leaving it
    kSymbolMagnifier,       // a magnifying glass: finding
    kSymbolFlame,           // a flame: burning
    kSymbolPause,           // two bars
    kSymbolCompass,         // a compass needle in its ring: exploring
    kSymbolGlobe,           // a globe with its meridians: the whole world
    kSymbolSelect,          // a dashed frame: choosing all
    kSymbolLedger,          // a bound book: the accounts
    kSymbolMerge,           // two arrows joining
    kSymbolTarget,          // rings of a target: the mission
    kSymbolScroll,          // a rolled sheet: treaties and letters
    kSymbolShip,            // a sailing ship
    kSymbolChurch,          // a church with its cross
    kSymbolTick,            // a tick
    kSymbolCross,           // a cross: no, close
    kSymbolSwords,          // two crossed swords: war and armies
    kSymbolCrown,           // a crown: the country and its ruler
    kSymbolHouse,           // a house: colonies and provinces
    kSymbolHourglass,       // an hourglass: for a time only
    kSymbolZoomIn,          // a magnifier with a plus
    kSymbolZoomOut,         // a magnifier with a minus
    kSymbolSoldier,         // a musketeer in a coat of the symbol's colour
    kSymbolFlask,           // a flask filled with the symbol's colour
};

// Draws a face's main symbol (a character or a FaceSymbol) centred on
// (cx, cy) within a square of `size` pixels.
void DrawSymbol(FaceCanvas& canvas, char32_t symbol, double cx, double cy, double size, Rgb colour);

// A symbol with, when `badge` is not 0, a small second symbol on a pale
// disc in the lower right corner that tells it from its neighbours (a plus
// to make, a cross to undo, a magnifier to find...).
struct ButtonFace {
    char32_t symbol = 0;
    Rgb colour = kFaceInk;
    char32_t badge = 0;
    Rgb badgeColour = kFaceInk;
};
void DrawFace(FaceCanvas& canvas, const ButtonFace& face);

// The ground of a side-bar panel of the tint: the panels' texts are light
// (the interface colours "standard", "info" and their kin), so a panel is
// its tint darkened to a deep tone that keeps the tint's hue.
Rgb PanelTone(Rgb tint);

// Four frames of a button side by side (plain, pointed at, pressed,
// greyed), each `width` x `height`: `background` gives a frame's pixel,
// and the face is drawn over every frame: as it is on the first two, one
// pixel lower and right and darker when pressed, and washed grey when
// disabled. 24-bit, never pure green.
std::string FacedButton(int width, int height, const std::function<Rgb(int frame, int x, int y)>& background,
                        const FaceCanvas& face);

}  // namespace worldgen
