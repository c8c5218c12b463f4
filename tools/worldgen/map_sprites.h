// What the sample world's map pictures cover, for the generator and its
// tests.
#pragma once

namespace worldgen {

// The levels of the army and fleet pictures: a unit's level is 1 + the
// "sprite_level" (1 to 4) of its owner's technology level, and level 1
// where no picture of that level exists.
inline constexpr int kUnitSpriteLevels[] = {1, 2, 3, 4, 5};
// The direction names of definition file names, 0 north, clockwise.
// The religions' missionary pictures run 1 to this (the markers of a
// missionary at work have one each).
inline constexpr int kMissionaryPictures = 2;
inline constexpr const char* kDirectionNames[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
// The land terrains that have landscape pictures, each in variants 1 to
// kLandscapeVariants.
inline constexpr const char* kLandscapeTerrains[] = {"plains", "farmlands", "steppe", "forest",
                                                     "woods",  "hills",     "mountains", "desert",
                                                     "marsh",  "jungle",    "tundra"};
inline constexpr int kLandscapeVariants = 3;

}  // namespace worldgen
