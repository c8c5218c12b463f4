// The army and navy panels of the side bar, for the interface style
// "sorvel":
//   gfx\interface\sorvel\iw_army.bmp and iw_navy.bmp: the two panels
//     (224 x 400), 24-bit;
//   gfx\interface\sorvel\ibb\btn_arrow_up, _down, _left and _right.bmp:
//     four-frame arrow buttons (16 x 16 a frame);
//   gfx\interface\sorvel\reorganisation\: the troop pictures of the last
//     land unit picture number (infantry5, cavalry5, artillery5; 1 to 4 come
//     with the battle panels), btn_moreleaders.bmp, siege.bmp,
//     maneuver.bmp, rankframe.bmp, numberframe.bmp, emptyframe.bmp,
//     nameframe.bmp, morale_bar.bmp and shipload.bmp;
//   gfx\interface\sorvel\leader_rank.bmp (seven frames of 20 x 20, the king
//     first, then the ranks from the highest), leader_prof_big.bmp (four
//     frames of 24 x 24: a commander, an explorer, a conquistador, a
//     privateer);
//   gfx\interface\sorvel\crb\unitbg_select.bmp (60 x 44, four frames) and
//     crb\unitweight.bmp;
//   gfx\map\terrains\crb\unitbg_sea.bmp, special\unitbg_coast.bmp and the
//     winter forms of the river and unknown-land backgrounds (the land
//     terrains' come with the province panel);
//   the texts of both panels.
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "figures.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// Paints the background shared by the army and navy panels, so both have their bands at the same
// heights and differ only in the fill colour.
std::string UnitPanel(Rgb fill) {
    return OpaqueBmp24(224, 400, [=](int x, int y) {
        // The one-pixel border is tested first, so the bands and the button row below cannot paint
        // over it.
        if (x == 0 || y == 0 || x == 223 || y == 399) return kInk;
        // The two slot bands and the button row.
        if ((y > 114 && y < 118) || (y > 268 && y < 272) || y > 312) return Mix(fill, kInk, 0.25);
        // A faint slanting grain: the remainder runs from 0 to 10, so at most a tenth of ink is
        // mixed in, well below the 0.25 of the bands.
        return Mix(fill, kInk, ((3 * x + y) % 11) * 0.01);
    });
}

// A flat picture with a one-pixel ink border, used for the small frames and icons. Width and
// height are captured by value, so one painter serves every size.
std::string Box(int width, int height, Rgb fill) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return kInk;
        return fill;
    });
}

// Four frames (plain, over, down, disabled) of an arrow pointing the way.
std::string Arrow(char way) {
    // The side of one frame; the whole picture is four frames wide, 64 x 16. The tip and width
    // figures below are fitted to 16 and would need changing with it.
    constexpr int kSize = 16;
    return OpaqueBmp24(4 * kSize, kSize, [=](int x, int y) {
        // Splits the picture's x into a frame number and a column within that frame: x = 35 is
        // frame 2, column 3. The border and the arrow are then tested on the column, so each frame
        // gets its own.
        const int frame = x / kSize;
        const int cx = x % kSize;
        if (cx == 0 || y == 0 || cx == kSize - 1 || y == kSize - 1) return kInk;
        // Frames 0 to 2 mix in 0, 0.3 and 0.6 of the lighter tone, so each is brighter than the
        // one before; frame 3 drops the colour for grey.
        const Rgb face = frame == 3 ? Rgb{150, 150, 150} : Mix(Rgb{200, 170, 110}, Rgb{255, 240, 200}, frame * 0.3);
        // The distance along the arrow and across it.
        int along = 0, across = 0;
        // Turns the pixel so that "along" counts from the side the arrow points to, and one shape
        // test serves the four directions. The default case handles 'r', and any other letter as
        // well.
        switch (way) {
            case 'u': along = y, across = cx; break;
            case 'd': along = kSize - 1 - y, across = cx; break;
            case 'l': along = cx, across = y; break;
            default: along = kSize - 1 - cx, across = y; break;
        }
        // The arrow widens by one pixel on each side for every two steps from its tip. At along =
        // 3, half is 1 and across covers 7 to 8; at along = 12, half is 6 and it covers 2 to 13,
        // which stays inside the border.
        const int half = along / 2;
        if (along >= 3 && along <= 12 && across >= 8 - half && across <= 7 + half) return kInk;
        return face;
    });
}

// A strip of square frames whose colour moves from the first tone to the last. Bars are drawn as
// well: frame 0 has one at column 2, frame 2 has them at columns 2, 6 and 10.
std::string Frames(int size, int count, Rgb from, Rgb to) {
    return OpaqueBmp24(count * size, size, [=](int x, int y) {
        const int frame = x / size;
        const int cx = x % size;
        if (cx == 0 || y == 0 || cx == size - 1 || y == size - 1) return kInk;
        // A frame's number of bars.
        if (y > size / 3 && y < 2 * size / 3 && cx % 4 == 2 && cx / 4 <= frame) return kInk;
        // The weight is 0 in the first frame and 1 in the last: with seven frames, frame 3 gets
        // 3/6 = 0.5. For a single frame the divisor is 1, which avoids dividing by zero.
        return Mix(from, to, static_cast<double>(frame) / (count > 1 ? count - 1 : 1));
    });
}

// A small landscape of two parts, 20 rows of sky over 24 rows of ground, on which the sea, coast,
// river and polar pictures differ only in their two colours.
std::string UnitLandscape(Rgb sky, Rgb ground) {
    return OpaqueBmp24(60, 44, [=](int x, int y) {
        // The sky pales toward the horizon, from the plain colour in row 0 to 0.38 white in row
        // 19.
        if (y < 20) return Mix(sky, Rgb{255, 255, 255}, y * 0.02);
        // Slanting stripes five pixels apart, darkened by 0 to 0.16 of ink.
        return Mix(ground, kInk, ((x + y) % 5) * 0.04);
    });
}

void WriteUnitTexts(World& world) {
    // Each row is a key and its text. Among the UNIT keys, an ending of 1 marks a short heading
    // and 2 the sentence that explains it, so such pairs should be edited together. The percent
    // placeholders are passed on as they stand; changing their number or type changes what must be
    // supplied when the text is filled in.
    static constexpr const char* kTexts[][2] = {
        {"EXPLORER", "Explorer"},
        {"CONQUISTADOR", "Conquistador"},
        {"PRIVATEER", "Privateer"},
        {"RANKKING", "King"},
        {"RANKFMARSHAL", "Field marshal"},
        {"RANKMARSHAL", "Marshal"},
        {"RANKGENERAL", "General"},
        {"RANKCOLONEL", "Colonel"},
        {"RANKMAJOR", "Major"},
        {"RANKCAPTAIN", "Captain"},
        {"RANKLADMIRAL", "Lord admiral"},
        {"RANKADMIRAL", "Admiral"},
        {"RANKVADMIRAL", "Vice admiral"},
        {"RANKRADMIRAL", "Rear admiral"},
        {"RANKCOMMODORE", "Commodore"},
        {"RANKSEACAPTAIN", "Sea captain"},
        {"UNITLANDSHOCK1", "Shock"},
        {"UNITLANDSHOCK2", "The leader's skill in the shock of close combat."},
        {"UNITNAVALSHOCK1", "Boarding"},
        {"UNITNAVALSHOCK2", "The admiral's skill when the ships close in."},
        {"UNITLANDFIRE1", "Fire"},
        {"UNITLANDFIRE2", "The leader's skill with musket and cannon."},
        {"UNITNAVALFIRE1", "Broadsides"},
        {"UNITNAVALFIRE2", "The admiral's skill with the guns."},
        {"UNITLANDWEIGHT1", "Regiments"},
        {"UNITLANDWEIGHT2", "How many regiments the army counts, all of which a fleet must carry."},
        {"UNITNAVALWEIGHT1", "Cargo"},
        {"UNITNAVALWEIGHT2", "The regiments aboard against what the fleet can carry."},
        {"UNITSIEGE1", "Siege"},
        {"UNITSIEGE2", "The leader's skill at taking fortresses."},
        {"UNITMANUEVER1", "Manoeuvre"},
        {"UNITMANUEVER2", "How fast the leader moves and how well he picks the ground."},
        {"UNITLEADERNAME", "The commander"},
        {"ANWVIERWLEADER", "Other leaders"},
        {"ANWVIERWLEADER2", "Click to see the next leader of this unit."},
        {"ANWMORALE", "Morale"},
        {"ANW_MORALE_IRO", "Morale %.2f of %.2f"},
        {"ANW_MORALE_DRO", "Morale comes from the land or naval technology and the country's policies."},
        {"ANW_MORALE_DRO2", "War weighs on it. "},
        {"ANW_MORALE_DRO3", "The troops are still recovering. "},
        {"ANWPATROL", "Patrol: the fleet sails back and forth along its route."},
        {"ANWINFANTRY", "Infantry"},
        {"ANWCAVALRY", "Cavalry"},
        {"ANWARTILLERY", "Artillery"},
        {"ANWWARSHIPS", "Warships"},
        {"ANWGALLEYS", "Galleys"},
        {"ANWTRANSPORTS", "Transports"},
        {"UIW_NOREORG", "Only units standing idle together can be reorganised."},
        {"UNITSTATS_OTHER", "%s: %d / %d / %d"},
        {"UNITSTATS_OWNED", "%d / %d / %d"},
        {"NIWNTP", "%d of %d"},
        {"NOUNLOADSPACE", "There is no land nearby where the troops could go ashore."},
        {"CONFIRMDISBAND", "Disband the selected units?"},
        {"CONFIRMDISBANDHIS", "Disband the army of %s? He keeps his last regiment."},
    };
    for (const auto& text : kTexts) world.AddText("interface.csv", text[0], text[1]);
}

// Writes the pictures of both panels and then the texts, so the one step registered below covers
// everything this file provides.
void WriteUnitWindowPictures(World& world) {
    // File names are joined straight onto this prefix, so the folder constant has to end with its
    // separator; the same holds for kGroundFolder below.
    const std::string style(kStyleFolder);
    world.WriteFile(style + "iw_army.bmp", UnitPanel(PanelTone(Rgb{196, 170, 130})));
    world.WriteFile(style + "iw_navy.bmp", UnitPanel(PanelTone(Rgb{150, 170, 196})));
    world.WriteFile(style + "ibb\\btn_arrow_up.bmp", Arrow('u'));
    world.WriteFile(style + "ibb\\btn_arrow_down.bmp", Arrow('d'));
    world.WriteFile(style + "ibb\\btn_arrow_left.bmp", Arrow('l'));
    world.WriteFile(style + "ibb\\btn_arrow_right.bmp", Arrow('r'));

    const std::string kinds = style + "reorganisation\\";
    // The 5 in each name and the 5 passed to TroopFigure are the same picture number and have to
    // be changed together.
    world.WriteFile(kinds + "infantry5.bmp", TroopFigure(TroopKind::kInfantry, 5));
    world.WriteFile(kinds + "cavalry5.bmp", TroopFigure(TroopKind::kCavalry, 5));
    world.WriteFile(kinds + "artillery5.bmp", TroopFigure(TroopKind::kArtillery, 5));
    // The next of a unit's leaders: two chevrons onward.
    FaceCanvas next(12, 12);
    // Each chevron is two strokes meeting at a tip four units to the right. The first runs from
    // 1.5 to 5.5 and the second from 5.5 to 9.5, so the pair fits the 12 x 12 canvas.
    for (double x : {1.5, 5.5}) {
        next.Line(x, 2, x + 4, 6, 1.8, kFaceInk);
        next.Line(x + 4, 6, x, 10, 1.8, kFaceInk);
    }
    // The painter sees coordinates within one frame, which is why it tests the border against 15
    // and not against the width of the strip. The border comes before the disabled case, so the
    // grey frame keeps its outline too.
    world.WriteFile(kinds + "btn_moreleaders.bmp", FacedButton(16, 16, [](int frame, int x, int y) {
                        if (x == 0 || y == 0 || x == 15 || y == 15) return kInk;
                        if (frame == 3) return Rgb{150, 148, 144};
                        // Frame 1 is lighter than the plain face and frame 2 darker, so the button
                        // seems to light up and then sink in.
                        return frame == 1 ? Rgb{224, 204, 146} : frame == 2 ? Rgb{164, 144, 92} : Rgb{200, 180, 120};
                    }, next));
    world.WriteFile(kinds + "siege.bmp", Box(20, 20, Rgb{120, 110, 100}));
    world.WriteFile(kinds + "maneuver.bmp", Box(20, 20, Rgb{90, 140, 90}));
    world.WriteFile(kinds + "rankframe.bmp", Box(22, 22, Rgb{210, 190, 120}));
    world.WriteFile(kinds + "numberframe.bmp", Box(44, 14, Rgb{235, 225, 200}));
    world.WriteFile(kinds + "emptyframe.bmp", Box(22, 22, Rgb{180, 170, 150}));
    world.WriteFile(kinds + "nameframe.bmp", Box(72, 16, Rgb{235, 225, 200}));
    world.WriteFile(kinds + "morale_bar.bmp", Box(100, 8, Rgb{60, 50, 40}));
    world.WriteFile(kinds + "shipload.bmp", Box(20, 16, Rgb{150, 120, 80}));
    // Seven frames of 20 pixels make a strip of 140 x 20. The colour runs from bright gold in the
    // first frame, the king's, to brown in the last.
    world.WriteFile(style + "leader_rank.bmp", Frames(20, 7, Rgb{250, 220, 90}, Rgb{150, 110, 60}));
    world.WriteFile(style + "leader_prof_big.bmp", Frames(24, 4, Rgb{170, 60, 40}, Rgb{40, 60, 120}));
    world.WriteFile(style + "crb\\unitbg_select.bmp", Frames(60, 4, Rgb{0, 0, 0}, Rgb{240, 220, 160}));
    world.WriteFile(style + "crb\\unitweight.bmp", Box(20, 16, Rgb{150, 130, 90}));

    const std::string grounds(kGroundFolder);
    world.WriteFile(grounds + "unitbg_sea.bmp", UnitLandscape(Rgb{130, 180, 230}, Rgb{30, 80, 150}));
    world.WriteFile(grounds + "special\\unitbg_coast.bmp", UnitLandscape(Rgb{130, 180, 230}, Rgb{190, 170, 120}));
    // Looks through the model's terrains, so a river's winter picture takes its name from the
    // terrain itself. Wrapping the type in std::string compares its characters and not a pointer.
    for (const TerrainKind& terrain : ModelTerrains())
        if (std::string(terrain.type) == "river")
            world.WriteFile(grounds + "unitbg_" + terrain.name + "winter.bmp",
                            UnitLandscape(Rgb{200, 210, 225}, Rgb{230, 235, 240}));
    // The polar terrain is written outside the loop, in a plain and a winter form; the winter one
    // has slightly whiter ground under the same sky.
    world.WriteFile(grounds + "unitbg_" + kPolarTerrain + ".bmp", UnitLandscape(Rgb{220, 225, 235}, Rgb{240, 240, 245}));
    world.WriteFile(grounds + "unitbg_" + kPolarTerrain + "winter.bmp",
                    UnitLandscape(Rgb{220, 225, 235}, Rgb{250, 250, 255}));
    WriteUnitTexts(world);
}

}  // namespace

// Registers the step under kRankData. Nothing in this file calls WriteUnitWindowPictures directly,
// so without this line neither its pictures nor its texts would be written.
WORLDGEN_STEP("unit window pictures", kRankData, WriteUnitWindowPictures);

}  // namespace worldgen
