// Drawn figures of the sample world: the troop and ship pictures of the
// army, navy, purchase and battle panels, and the town of the
// own-province window (houses, church, fortress, barracks, port,
// manufactories, trading post, bailiff, city hall and courthouse).
#pragma once

#include <cstdint>
#include <string>

namespace worldgen {

// The kinds of unit pictures.
enum class TroopKind { kInfantry, kCavalry, kArtillery, kWarships, kGalleys, kTransports };

// A unit picture of 50 x 30 (24-bit) on a plate: the troops of the kind in
// the arms and colours of the unit-picture level (1 to 5; ships have one
// look).
std::string TroopFigure(TroopKind kind, int level);

// The picture of an event window for a kind of event (0 generic, 1 war,
// 2 court, 3 trade, 4 faith, 5 disaster): 320 x 128, 24-bit, a scene a
// player tells apart at a glance.
std::string EventFigure(int style);

// The town's pictures of one building style: the file names of
// gfx\buildings\<tag>\ and their sizes and frames.
struct TownPicture {
    const char* file;
    int width;
    int height;
    int frames;
};
inline constexpr TownPicture kTownPictures[] = {
    {"house1.bmp", 24, 24, 3},        {"house2.bmp", 24, 24, 3},   {"house3.bmp", 24, 24, 3},
    {"house4.bmp", 24, 24, 3},        {"fort.bmp", 40, 32, 7},     {"fort_bg.bmp", 56, 40, 7},
    {"manufactories.bmp", 32, 28, 6}, {"barracks.bmp", 32, 24, 2}, {"port.bmp", 40, 28, 3},
    {"church.bmp", 32, 32, 11},       {"trading.bmp", 32, 24, 6},  {"bailiff.bmp", 24, 24, 2},
    {"mayor.bmp", 24, 24, 2},         {"sheriff.bmp", 24, 24, 2},
};

// The 8-bit strip of one town picture (on the cube palette, index 0
// clear) in the manner of the building style `tag` (its roofs and walls).
std::string TownFigure(const TownPicture& picture, const std::string& tag);

}  // namespace worldgen
