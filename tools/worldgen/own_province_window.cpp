// The own-province window, for the interface style "sorvel":
//   gfx\interface\sorvel\iw_province.bmp (224 x 400), sidebar_banner2.bmp,
//     crest.bmp, msgbox_empty_province.bmp, piw\piw_lock_right.bmp and
//     piw\piw_lock_left.bmp, manufactories\bg_buildmanufactory.bmp with
//     the five kinds' buttons (four frames each);
//   gfx\buildings\<tag>\ for every country a culture borrows its building
//     pictures from: house1-4 (3 frames), fort and fort_bg (7),
//     manufactories (6), barracks (2), port (3), church (11), trading (6),
//     bailiff, mayor and sheriff (2), 8-bit on palette_piw_<tag>.bmp;
//   gfx\map\terrains\piw\backgrounds\piwbg_<terrain>.bmp for every
//     terrain and special\piwbg_loot, piwbg_winter and piwbg_coast;
//   gfx\map\terrains\piw\trees\tree1-15.bmp (3 frames: plain, dry or
//     tropical, winter);
//   the palettes they are drawn with, and the window's texts.
#include <cstdint>
#include <string>

#include "bmp_files.h"
#include "faces.h"
#include "figures.h"
#include "religions_cultures.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// The 32-bit FNV-1a hash: each byte is XORed in, then the product wraps modulo 2^32. The cast to
// an unsigned byte keeps the result the same whether the platform's char is signed or not. An
// empty text gives the starting value. WriteOwnProvincePictures derives the terrain colours from
// it, so any change here recolours every terrain's background.
std::uint32_t Hash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return hash;
}

// A colour of the cube palette, each channel 0 to 255.
std::uint8_t ScaledCube(int r, int g, int b) { return CubeIndex(r * 5 / 255, g * 5 / 255, b * 5 / 255); }

// ---- The window's own pictures --------------------------------------------------------

std::string OwnProvincePanel() {
    // The ink border is tested first, so it also closes the 40-row band at the top, which has one
    // flat tone.
    return OpaqueBmp24(224, 400, [](int x, int y) {
        if (x == 0 || y == 0 || x == 223 || y == 399) return kInk;
        if (y < 40) return PanelTone(Rgb{150, 120, 80});
        // The diagonal weave darkens the panel by 0 to 8 percent in nine steps: at x = 10, y = 50
        // the sum is 110, 110 % 9 is 2, so 2 percent ink is mixed in.
        return Mix(PanelTone(Rgb{214, 196, 150}), kInk, ((x + 2 * y) % 9) * 0.01);
    });
}

std::string Banner() {
    return OpaqueBmp24(224, 20, [](int x, int y) {
        if (y == 0 || y == 19) return kInk;
        // Stripes of 8 pixels, red on the even ones and gold on the odd. The width of 224 holds 28
        // of them, so the banner starts red and ends on a whole gold stripe.
        return (x / 8) % 2 == 0 ? Rgb{150, 30, 30} : Rgb{200, 160, 60};
    });
}

std::string Crest() {
    // Unlike the other 24-bit pictures drawn here, the crest has pixels outside its shape, hence
    // Bmp24 with kClear and not OpaqueBmp24.
    return Bmp24(120, 40, [](int x, int y) {
        const int dx = x - 60, dy = y - 20;
        // An ellipse three times as wide as it is high: dividing the squared dx by 9 stretches the
        // radius of 19 to 57 across. At dx = 57 the term is 3249 / 9 = 361, still inside; at dx =
        // 58 it is 373, outside. The shape thus spans columns 3 to 117 and rows 1 to 39.
        if (dx * dx / 9 + dy * dy > 19 * 19) return kClear;
        // Only rows 1 and 2 of the ellipse are inked, as a rim along its top; the sides and the
        // foot have no outline.
        return y < 3 ? kInk : Rgb{180, 150, 90};
    });
}

std::string EmptyBox() {
    // The tone does not depend on the pixel, so it is worked out once and captured by value.
    const Rgb ground = PanelTone(Rgb{230, 215, 175});
    return OpaqueBmp24(180, 100, [ground](int x, int y) {
        if (x < 2 || y < 2 || x > 177 || y > 97) return kInk;
        return ground;
    });
}

// An 8-bit padlock of 16 x 16 on the piw palette.
std::string Lock(const Palette& palette, bool right) {
    return Bmp8(16, 16, palette, [right](int x, int y) -> std::uint8_t {
        // The left lock is the right one mirrored: column x reads the shape at 15 - x. The shackle
        // (columns 4 to 11) and the body (columns 2 to 13) are symmetric, so the two pictures
        // differ only in the keyhole, in column 8 on the right lock and column 7 on the left.
        const int fx = right ? x : 15 - x;
        if (y < 7) {
            const bool ring = (fx == 4 || fx == 11) && y > 1;
            const bool top = y == 1 && fx >= 5 && fx <= 10;
            // Index 0 stands for the ground around the lock, as it does around the crowns in Tree.
            // ScaledCube rounds down to steps of 0 to 5, so 80 becomes 80 * 5 / 255 = 1 on each
            // channel.
            return ring || top ? ScaledCube(80, 80, 80) : 0;
        }
        if (fx < 2 || fx > 13) return 0;
        return y == 11 && fx == 8 ? ScaledCube(0, 0, 0) : ScaledCube(220, 180, 40);
    });
}

std::string MenuBackground() {
    const Rgb ground = PanelTone(Rgb{200, 180, 140});
    return OpaqueBmp24(148, 230, [ground](int x, int y) {
        if (x < 2 || y < 2 || x > 145 || y > 227) return kInk;
        // Five bands of unequal height, as many as there are manufactory kinds in kKinds. The odd
        // ones are lightened by 4 percent to set the rows apart. Row 92 still belongs to band 1,
        // row 93 opens band 2.
        const int row = y < 57 ? 0 : y < 93 ? 1 : y < 130 ? 2 : y < 170 ? 3 : 4;
        return Mix(ground, Rgb{255, 255, 255}, row % 2 == 0 ? 0.0 : 0.04);
    });
}

// A menu button of four frames 32 x 32 (plain, over, down, disabled) in the
// kind's colour, with the kind's symbol.
std::string MenuButton(Rgb colour, char32_t symbol) {
    // The symbol is drawn once on its own canvas and passed to FacedButton, while the lambda below
    // supplies only the ground of each frame.
    FaceCanvas face(28, 28);
    DrawSymbol(face, symbol, 14, 14, 22, symbol == kSymbolFlask ? kFaceRed : kFaceInk);
    // This compares code points, so which symbols get the paper outline depends on where their
    // constants lie relative to kSymbolCoin. Renumbering those constants, or giving a kind another
    // symbol, can add or remove the outline.
    if (symbol < kSymbolCoin) face.Outline(kFacePaper);
    return FacedButton(32, 32,
                       [colour](int frame, int fx, int y) {
                           // Tested before the frame number, so the disabled button keeps the same
                           // ink border as the others.
                           if (fx == 0 || y == 0 || fx == 31 || y == 31) return kInk;
                           if (frame == 3) return Rgb{120, 118, 112};
                           const double light = frame == 1 ? 0.3 : frame == 2 ? -0.3 : 0.0;
                           // The sign of light picks the colour to mix towards and its size the
                           // share: over (0.3) goes 30 percent to white, down (-0.3) goes 30
                           // percent to ink. The negation keeps the share passed to Mix from being
                           // negative. The plain frame has a share of 0.
                           return light >= 0 ? Mix(colour, Rgb{255, 255, 255}, light) : Mix(colour, kInk, -light);
                       },
                       face);
}

// ---- The buildings -------------------------------------------------------------------

void WriteBuildings(World& world, const std::string& tag) {
    const std::string folder = "gfx\\buildings\\" + tag + "\\";
    // The file names come from kTownPictures and are the same for every tag; the folder keeps the
    // countries apart, and TownFigure is given the tag as well.
    for (const TownPicture& picture : kTownPictures) world.WriteFile(folder + picture.file, TownFigure(picture, tag));
    // The palette file carries the tag in its name, but its colours are the same cube palette for
    // every country.
    world.WriteFile("gfx\\palettes\\palette_piw_" + tag + ".bmp", PaletteBmp(CubePalette()));
}

// ---- Landscapes and trees --------------------------------------------------------------

// 216 x 224: sky over ground of the terrain's colour.
std::string OwnProvinceLandscape(Rgb ground, Rgb sky) {
    return OpaqueBmp24(216, 224, [=](int x, int y) {
        // The horizon drops in five steps from row 40 at the left edge to row 44 at the right, one
        // row about every 43 pixels: at x = 100, 500 / 216 is 2, so the sky ends above row 42.
        const int horizon = 40 + (x * 5 / 216) % 6;
        if (y < horizon) return sky;
        // Blocks of 5 x 3 pixels darkened by 0 to 15 percent give the ground its grain: at x = 12,
        // y = 60 the sum is 2 + 20 = 22, 22 % 6 is 4, so 12 percent ink.
        return Mix(ground, kInk, ((x / 5 + y / 3) % 6) * 0.03);
    });
}

std::string Coast() {
    return OpaqueBmp24(216, 40, [](int x, int y) {
        // The sand reaches down 6 to 9 rows, changing every 12 pixels and starting again after 48,
        // which makes a sawtooth shoreline.
        const int shore = 6 + (x / 12) % 4;
        if (y < shore) return Rgb{220, 200, 140};
        // Foam: every seventeenth pixel of a row is mixed half with a pale tone, and the factor 3
        // on y shifts it from row to row so that it doesn't line up in columns. At x = 4, y = 10
        // the sum is 34, a foam pixel.
        return Mix(Rgb{40, 100, 170}, Rgb{230, 240, 250}, (x + 3 * y) % 17 == 0 ? 0.5 : 0.0);
    });
}

// A tree of 16 x 24 in three frames: plain, dry or tropical (a palm),
// winter (snow on the crown). The crown's size follows the tree's number.
std::string Tree(const Palette& palette, int number) {
    // The three frames lie side by side in one picture 48 pixels wide; x / 16 gives the frame and
    // x % 16 the column within it.
    return Bmp8(3 * 16, 24, palette, [=](int x, int y) -> std::uint8_t {
        const int frame = x / 16;
        const int fx = x % 16;
        // The trunk is tested before the crown and the frames, so it stands in front of large
        // crowns and is the same in all three frames.
        if (fx >= 7 && fx < 9 && y >= 14) return ScaledCube(100, 70, 40);
        // The radius runs from 4 to 7: tree 3 gets 7, tree 4 gets 4 again. With the centre at
        // column 8, row 9, the smallest crown ends at row 13, just above the trunk, and the
        // largest spans columns 1 to 15. A radius of 3 would leave a gap above the trunk, and 8
        // would be cut off at the frame's right edge.
        const int radius = 4 + number % 4;
        const int dx = fx - 8, dy = y - 9;
        if (frame == 1) {
            // Fronds fill the top six rows across the whole frame, with every third pixel of a row
            // left out. Neither the radius nor the number is used here, so all the palms look
            // alike.
            if (y < 6 && (fx + y) % 3 != 0) return ScaledCube(80, 160, 60);
            // The stem carries the trunk's two columns up from row 13 through the fronds, showing
            // where a gap in them falls on it.
            return fx >= 7 && fx < 9 ? ScaledCube(130, 100, 60) : 0;
        }
        if (dx * dx + dy * dy > radius * radius) return 0;
        // Snow covers the rows above the crown's centre, the rest is a duller green.
        if (frame == 2) return dy < 0 ? ScaledCube(250, 250, 250) : ScaledCube(60, 110, 70);
        // The green value grows with the number, but the cube palette leaves only three shades of
        // it: trees 1 to 5 land on step 2 (126 * 5 / 255), 6 to 13 on step 3 and 14 and 15 on step
        // 4. Numbers above 22 would push the channel past 255.
        return ScaledCube(40, 120 + number * 6, 40);
    });
}

void WriteOwnProvincePictures(World& world) {
    const std::string style(kStyleFolder);
    // The locks and trees store indices, not colours. This one palette is therefore both passed to
    // their drawing and written to the palette files below; changing one without the other would
    // show them in wrong colours.
    const Palette palette = CubePalette();
    world.WriteFile(style + "iw_province.bmp", OwnProvincePanel());
    world.WriteFile(style + "sidebar_banner2.bmp", Banner());
    world.WriteFile(style + "crest.bmp", Crest());
    world.WriteFile(style + "msgbox_empty_province.bmp", EmptyBox());
    world.WriteFile(style + "piw\\piw_lock_right.bmp", Lock(palette, true));
    world.WriteFile(style + "piw\\piw_lock_left.bmp", Lock(palette, false));
    world.WriteFile(style + "manufactories\\bg_buildmanufactory.bmp", MenuBackground());
    // One row for each button: file, ground colour and symbol. The loop below takes its length
    // from the table.
    static constexpr struct {
        const char* file;
        Rgb colour;
        char32_t symbol;  // fine arts, arms, ships, spirits, wares
    } kKinds[] = {{"btn_arts.bmp", Rgb{180, 80, 160}, U'\u266B'},
                  {"btn_weapons.bmp", Rgb{140, 140, 150}, kSymbolSwords},
                  {"btn_naval.bmp", Rgb{60, 110, 170}, kSymbolShip},
                  {"btn_refinery.bmp", Rgb{200, 150, 60}, kSymbolFlask},
                  {"btn_goods.bmp", Rgb{110, 160, 80}, kSymbolBarrel}};
    for (const auto& kind : kKinds)
        world.WriteFile(style + "manufactories\\" + kind.file, MenuButton(kind.colour, kind.symbol));
    world.WriteFile("gfx\\palettes\\interface\\sorvel\\palette_piw.bmp", PaletteBmp(palette));
    world.WriteFile("gfx\\palettes\\interface\\sorvel\\palette_crest.bmp", PaletteBmp(palette));

    // The tags come from the world's cultures. A country without an entry in this list gets
    // neither a building folder nor a palette_piw_ file.
    for (const std::string& tag : CultureBuildingTags(world)) WriteBuildings(world, tag);

    const std::string backgrounds = "gfx\\map\\terrains\\piw\\backgrounds\\";
    for (const TerrainKind& terrain : ModelTerrains()) {
        // The ground colour depends on the terrain's name alone, so adding or reordering terrains
        // leaves the other pictures as they were, while renaming one changes both its colour and
        // its file name.
        const std::uint32_t hash = Hash(terrain.name);
        // Each channel starts from a different shift of the hash and stays within a byte: red 60
        // to 179, green 70 to 189, blue 30 to 119. A hash of 0x00012345 gives 60 + 45 = 105, 70 +
        // 51 = 121 and 30 + 1 = 31.
        const Rgb ground{static_cast<std::uint8_t>(60 + hash % 120), static_cast<std::uint8_t>(70 + (hash >> 8) % 120),
                         static_cast<std::uint8_t>(30 + (hash >> 16) % 90)};
        world.WriteFile(backgrounds + "piwbg_" + terrain.name + ".bmp", OwnProvinceLandscape(ground, Rgb{120, 170, 230}));
    }
    // The special backgrounds belong to no terrain name, so their colours are fixed here instead
    // of being hashed.
    world.WriteFile(backgrounds + "special\\piwbg_loot.bmp", OwnProvinceLandscape(Rgb{70, 55, 45}, Rgb{110, 100, 100}));
    world.WriteFile(backgrounds + "special\\piwbg_winter.bmp", OwnProvinceLandscape(Rgb{235, 238, 245}, Rgb{190, 200, 215}));
    world.WriteFile(backgrounds + "special\\piwbg_coast.bmp", Coast());
    world.WriteFile("gfx\\palettes\\palette_bg_piw_terrain.bmp", PaletteBmp(palette));
    // The number goes into the file name and also sets the crown's size and shade, so it counts
    // from 1 and not from 0.
    for (int t = 1; t <= 15; ++t)
        world.WriteFile("gfx\\map\\terrains\\piw\\trees\\tree" + std::to_string(t) + ".bmp", Tree(palette, t));
    world.WriteFile("gfx\\palettes\\palette_trees.bmp", PaletteBmp(palette));
}

// ---- Texts --------------------------------------------------------------------------

void WriteOwnProvinceTexts(World& world) {
    // Pairs of key and text. The placeholders are stored as they are, not filled in here, so a
    // rewording must keep their number, kind and order: PIWNATIVE takes a number, a word and a
    // number, and PIWEXPANDFORTERR3 takes a text where PIWEXPANDFORTERR2 takes a number.
    static constexpr const char* kTexts[][2] = {
        // The manufactory menu.
        {"MANARTS1", "Arts and"},
        {"MANARTS2", "luxury goods"},
        {"MANWEAP1", "Weapons"},
        {"MANWEAP2", "manufactory"},
        {"MANNAV1", "Naval"},
        {"MANNAV2", "equipment"},
        {"MANREF1", "Refinery"},
        {"MANREF2", "of sugar and salt"},
        {"MANGOOD1", "Manufactured"},
        {"MANGOOD2", "goods"},
        // Menu rows: price; price and the level that opens the kind.
        {"MANROLLARTS_COST", "Build a luxury goods manufactory for %d ducats."},
        {"MANROLLWEAP_COST", "Build a weapons manufactory for %d ducats."},
        {"MANROLLNAVAL_COST", "Build a naval equipment manufactory for %d ducats."},
        {"MANROLLREF_COST", "Build a refinery for %d ducats."},
        {"MANROLLGOOD_COST", "Build a manufactory of goods for %d ducats."},
        {"MANROLLARTS_ERR", "A luxury goods manufactory (%d ducats) needs infrastructure level %d."},
        {"MANROLLWEAP_ERR", "A weapons manufactory (%d ducats) needs land technology level %d."},
        {"MANROLLNAVAL_ERR", "A naval equipment manufactory (%d ducats) needs naval technology level %d."},
        {"MANROLLREF_ERR", "A refinery (%d ducats) needs infrastructure level %d."},
        {"MANROLLGOOD_ERR", "A manufactory of goods (%d ducats) needs infrastructure level %d."},
        // Descriptions: months, manufactories still without penalty, price.
        {"MANROLLARTS", "Takes %d months. %d more manufactories cost no stability. Price %d."},
        {"MANROLLWEAP", "Takes %d months. %d more manufactories cost no stability. Price %d."},
        {"MANROLLNAVAL", "Takes %d months. %d more manufactories cost no stability. Price %d."},
        {"MANROLLREF", "Takes %d months. %d more manufactories cost no stability. Price %d."},
        {"MANROLLGOOD", "Takes %d months. %d more manufactories cost no stability. Price %d."},
        // The empty province.
        {"PIWEMPTYT", "No settlement"},
        {"PIWEMPTY1", "Nobody lives here yet."},
        {"PIWEMPTY2", "Send a colonist to found a colony"},
        {"PIWEMPTY3", "or a merchant to open a trading post."},
        // The fortress.
        {"PIWEXPANDFORT", "Expand the fortress (now level %d)."},
        {"PIWEXPANDFORT_NONE", "Build a fortress."},
        {"PIWEXPANDFORT_DRO", "A stronger fortress holds out longer against a siege."},
        {"PIWEXPANDFORTERR1", "The fortress is being expanded already."},
        {"PIWEXPANDFORTERR2", "Expanding the fortress costs %d ducats: the treasury holds too little."},
        {"PIWEXPANDFORTERR3", "Your land technology allows no fortress beyond: %s."},
        {"PIWEXPANDFORTERR4", "The fortress cannot be expanded now."},
        {"PIWEXPANDFORTERR5", "A colony cannot expand its fortress."},
        {"PIWEXPANDFORTERR6", "Something else is being built here."},
        {"PIWEXPANDFORTERR7", "The fortress is as strong as a fortress can be."},
        {"PIWEXPANDFORTERR8", "The province's tax value allows no fortress beyond: %s."},
        // The manufactory.
        {"PIWFACILITY_LUXURYGOODS", "A manufactory of luxury goods stands here."},
        {"PIWFACILITY_WEAPONS", "A weapons manufactory stands here."},
        {"PIWFACILITY_NAVALEQUIPMENTS", "A naval equipment manufactory stands here."},
        {"PIWFACILITY_REFINERY", "A refinery stands here."},
        {"PIWFACILITY_MANUFACTUREDGOODS", "A manufactory of goods stands here."},
        {"PIWBUILDMANUFACTORYERR2", "Build a manufactory."},
        {"PIWBUILDMANUFACTORYERR3", "A manufactory is being built here."},
        {"PIWBUILDMANU_DELAYED", "A manufactory raises production and the country's technology."},
        // Troops and ships.
        {"PIWBUILDTROOPS", "Raise troops."},
        {"PIWBUILDTROOPS_COL", "A colony cannot raise troops."},
        {"PIWBUILDTROOPS_NOTAX", "Too few men live here to raise troops."},
        {"PIWBUILDSHIPS", "Build ships."},
        {"PIWBUILDSHIPS_COL", "A colony cannot build ships."},
        {"PIWBUILDSHIPS_NOTAX", "Too few men live here to man ships."},
        {"PIWPROVINFO", "About the province."},
        {"PIW_ISIMPROVING", "Something is being built here."},
        // Bailiff, city rights and courthouse: built, not allowed, price
        // and months, too dear; descriptions.
        {"PIWBAILIFF_I0", "A bailiff collects the taxes here."},
        {"PIWBAILIFF_I1", "A bailiff cannot be appointed here."},
        {"PIWBAILIFF_I2", "Appoint a bailiff for %d ducats (%d months)."},
        {"PIWBAILIFF_I3", "A bailiff costs %d ducats: the treasury holds too little."},
        {"PIWBAILIFF_D0", "The bailiff raises the province's tax income."},
        {"PIWBAILIFF_D1", "Bailiffs come with infrastructure level %d."},
        {"PIWBAILIFF_D2", "A bailiff raises the province's tax income."},
        {"PIWCITYRIGHTS_I0", "The city has its rights."},
        {"PIWCITYRIGHTS_I1", "City rights cannot be granted here."},
        {"PIWCITYRIGHTS_I2", "Grant city rights for %d ducats (%d months)."},
        {"PIWCITYRIGHTS_I3", "City rights cost %d ducats: the treasury holds too little."},
        {"PIWCITYRIGHTS_D0", "City rights make the city grow faster."},
        {"PIWCITYRIGHTS_D1", "City rights come with infrastructure level %d."},
        {"PIWCITYRIGHTS_D2", "City rights make the city grow faster."},
        {"PIWCOURTHOUSE_I0", "A courthouse keeps the peace here."},
        {"PIWCOURTHOUSE_I1", "A courthouse cannot be built here."},
        {"PIWCOURTHOUSE_I2", "Build a courthouse for %d ducats (%d months)."},
        {"PIWCOURTHOUSE_I3", "A courthouse costs %d ducats: the treasury holds too little."},
        {"PIWCOURTHOUSE_I4", "A courthouse needs a bailiff first."},
        {"PIWCOURTHOUSE_D0", "The courthouse lowers the revolt risk."},
        {"PIWCOURTHOUSE_D1", "Courthouses come with infrastructure level %d."},
        {"PIWCOURTHOUSE_D2", "A courthouse lowers the revolt risk."},
        // The natives: how many, the tolerance word and value.
        {"PIWNATIVE", "About %d natives live here. Their tolerance is %s (%d)."},
        {"CWNNONE", "none"},
        {"CWNVLOW", "very low"},
        {"CWNLOW", "low"},
        {"CWNMEDIUM", "medium"},
        {"CWNHIGH", "high"},
        {"CWNVHIGH", "very high"},
        {"CWNEHIGH", "extremely high"},
    };
    // The table's length is deduced, so a new row needs no other change.
    for (const auto& row : kTexts) world.AddText("interface.csv", row[0], row[1]);
}

// The two halves share nothing but the world: the pictures are files of their own, the texts are
// rows of interface.csv, and neither reads what the other made.
void WriteOwnProvinceWindow(World& world) {
    WriteOwnProvincePictures(world);
    WriteOwnProvinceTexts(world);
}

}  // namespace

// The functions above sit in an unnamed namespace, so other source files cannot call them by name;
// this line is what ties them to the generator.
WORLDGEN_STEP("own-province window", kRankData, WriteOwnProvinceWindow);

}  // namespace worldgen
