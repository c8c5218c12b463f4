// The single-player page's pictures and texts:
//   gfx\frontend\bg_frontend.bmp: the page's background, a dark panelled
//     board with an inset area for the panels (800 x 600, 24-bit);
//   gfx\frontend\flare\shield_flare.bmp: a ring of light turning around a
//     shield, 100 frames of 132 x 132 side by side (8-bit, index 0 clear);
//   gfx\interface\sorvel\ibb\box_options.bmp (the options box, 248 x 196),
//   ibb\editbox.bmp (an edit field's frame, active and inactive, 2 frames of
//   76 x 26), plate.bmp (the country-change menu's plate, 360 x 320);
//   gfx\frontend\nations\<tag>.bmp: a picture for every selectable nation
//   (240 x 150: its colour as a banner over a landscape), and its own
//   playlists music\default-<tag>.txt and music\<century>-<tag>.txt;
// and every text the page, its panels and the options box show, with each
// nation's history and strategy.
#include "single_player.h"

#include <cmath>

#include "bmp_files.h"

namespace worldgen {

namespace {

// The path ends in its separator, so file names are appended straight to it; a value without the
// trailing backslash would run the folder and the file name together.
const std::string kStyle = "gfx\\interface\\sorvel\\";

// Every pixel is computed from its position alone. The inset covers x 230 to 779 and y 100 to 579,
// which is 550 x 480 pixels.
std::string SinglePlayerBackground() {
    return OpaqueBmp24(800, 600, [](int x, int y) {
        const bool inset = x >= 230 && x < 780 && y >= 100 && y < 580;
        // The sine is moved into 0 to 1 to serve as a blend weight. x counts about four times as
        // much as y, so the bands stand nearly upright, one about every 126 pixels. Board and
        // inset share the same grain, so the bands run on across the inset's edge and only the
        // colours change.
        const double grain = 0.5 + 0.5 * std::sin(x * 0.05 + y * 0.013);
        if (inset) return Mix(Rgb{30, 26, 22}, Rgb{46, 38, 30}, grain);
        return Mix(Rgb{54, 36, 22}, Rgb{86, 60, 36}, grain);
    });
}

// The returned bytes are indices into a black to pale gold ramp, so brightness and index rise
// together and index 0 is left for everything outside the ring.
std::string Flare() {
    constexpr int kFrames = 100;
    constexpr int kSize = 132;
    Palette palette = RampPalette(Rgb{0, 0, 0}, Rgb{255, 236, 160});
    return Bmp8(kFrames * kSize, kSize, palette, [](int x, int y) -> std::uint8_t {
        const int frame = x / kSize;
        // Taken within the frame, so each frame has its own centre at 66, 66. The ring's outer
        // radius of 64 stays inside the 132-pixel square and no light spills into the neighbouring
        // frame.
        const double dx = x % kSize - kSize / 2.0;
        const double dy = y - kSize / 2.0;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < 40 || r > 64) return 0;
        // Each frame adds 3.6 degrees, so 100 frames make one full turn and the step from the last
        // frame back to the first is as large as the others.
        const double angle = std::atan2(dy, dx) + frame * (2 * 3.14159265358979 / kFrames);
        // Eight rays around the ring. The factor has to be a whole number: atan2 jumps by a full
        // turn at the left side, and a fraction would show there as a seam.
        const double ray = 0.5 + 0.5 * std::cos(angle * 8);
        // Full at radius 52 and down to nothing at 40 and 64, so the ring has no hard edge. At
        // radius 46 the fade is 0.5, and the middle of a ray gets index 127.
        const double fade = 1.0 - std::abs(r - 52) / 12.0;
        return static_cast<std::uint8_t>(std::max(0.0, 255 * ray * fade));
    });
}

// The rim is 3 pixels wide on each side and is taken out of the given size, so a panel 6 pixels
// wide or less would be all rim.
std::string SinglePlayerPanel(int width, int height, Rgb face, Rgb rim) {
    return OpaqueBmp24(width, height, [=](int x, int y) {
        const bool edge = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
        return edge ? rim : face;
    });
}

// Two 76-pixel frames side by side, active on the left. Only the 2-pixel border differs between
// them; the inside is the same colour, so switching frames changes just the frame line.
std::string EditFrames() {
    return OpaqueBmp24(152, 26, [](int x, int y) {
        const bool active = x < 76;
        const int fx = x % 76;
        const bool edge = fx < 2 || y < 2 || fx >= 74 || y >= 24;
        if (edge) return active ? Rgb{230, 196, 90} : Rgb{110, 96, 70};
        return Rgb{24, 20, 16};
    });
}

std::string NationPicture(const SampleCountry& country, int place) {
    // Colour and place together give a number from 0 to 199 as long as both are non-negative, and
    // the ranges below rely on that to fit a byte: red 55 to 254, green 40 to 189, blue 60 to 160.
    // Colour 3 at place 2 gives 217 % 200 = 17, hence a banner of 72, 91, 151.
    const int hue = (country.colour * 37 + place * 53) % 200;
    const Rgb banner{static_cast<std::uint8_t>(55 + hue), static_cast<std::uint8_t>(40 + (hue * 3) % 150),
                     static_cast<std::uint8_t>(60 + (200 - hue) / 2)};
    return OpaqueBmp24(240, 150, [=](int x, int y) {
        if (x >= 20 && x < 70 && y >= 12 && y < 80) return banner;
        // The skyline lies between rows 82 and 118, always below the banner, which ends at row 79.
        // The place shifts the wave, so neighbouring nations get different hills.
        const double hill = 100 + 18 * std::sin(x / 30.0 + place);
        if (y > hill) return Mix(Rgb{50, 90, 40}, Rgb{24, 50, 20}, (y - hill) / 50.0);
        return Mix(Rgb{120, 160, 210}, Rgb{230, 210, 170}, y / hill);
    });
}

// Paired by index with kStrategies: the fords here go with the crossings there, the mountain clans
// with the passes. Add, remove or reorder entries in both together.
const char* kHistories[] = {
    "A realm of merchants and river barons, grown rich on the tolls of its fords.",
    "Mountain clans bound under one crown after a century of feuds.",
    "A sea-going kingdom whose fleets guard the grain of half the coast.",
    "Old lords of the plains, proud of their horsemen and slow to trust their neighbours.",
    "A young crown that took its land from an empire's ruin.",
    "Forest princes who pay the emperor his due and keep their own counsel.",
    "A land of pilgrims and scholars, with more abbeys than castles.",
    "Border marches that have never known ten years of peace.",
    "Island traders whose harbours shelter every flag.",
};
const char* kStrategies[] = {
    "Hold the crossings, build up trade and let others bleed for the land you will buy.",
    "Fortify the passes first, then look down on the valleys with patience.",
    "Keep the fleet strong and the sea lanes open: a blockade wins wars here.",
    "Strike fast with cavalry before your neighbours can ally against you.",
    "Make friends of the old empire's heirs while you grow your army.",
    "Marry well and wait, the emperor's favour is worth a province.",
    "Spend on the treasury and on stability, your neighbours will come to you.",
    "Never leave the border unguarded and never refuse a good peace.",
    "Trade everywhere, fight nowhere, and buy the friendship of the strong.",
};

}  // namespace

// The file name and both text keys must match those NationHeaderBlock builds from the same tag.
// Texts repeat after nine places, so place 11 takes entry 2, but the history still differs by the
// country's name in front.
void WriteNationPictureAndTexts(World& world, const SampleCountry& country, int place) {
    const std::size_t n = std::size(kHistories);
    world.WriteFile("gfx\\frontend\\nations\\" + country.tag + ".bmp", NationPicture(country, place));
    world.AddText("countries.csv", "NATION_HISTORY_" + country.tag,
                  country.name + ": " + kHistories[static_cast<std::size_t>(place) % n]);
    world.AddText("countries.csv", "NATION_STRATEGY_" + country.tag, kStrategies[static_cast<std::size_t>(place) % n]);
    // The nation's own playlists, which the music player looks for first
    // while a human leads it: its march first.
    const std::string list = std::string("march_of_crowns\r\n") + (place % 2 == 0 ? "sorvel_dawn" : "harbour_song") + "\r\n";
    // The second track alternates with the parity of the place. Lines end in CR LF, the last one
    // too.
    world.WriteFile("music\\default-" + country.tag + ".txt", list);
    for (int century = 14; century <= 18; ++century)
        world.WriteFile("music\\" + std::to_string(century) + "-" + country.tag + ".txt", list);
}

// The ratings are the place shifted by 0, 2, 3 and 1, modulo 5, so a nation's four values always
// differ: place 4 gives 5, 2, 3, 1. A negative place would fall below 1. The description and
// tactics fields hold text keys, not the sentences themselves.
std::string NationHeaderBlock(const SampleCountry& country, int place) {
    const std::string picture = "gfx\\frontend\\nations\\" + country.tag + ".bmp";
    const std::string history = "NATION_HISTORY_" + country.tag;
    const std::string strategy = "NATION_STRATEGY_" + country.tag;
    return "\t" + country.tag + " = {\n\t\tcountrydifficulty = " + std::to_string(1 + place % 5) +
           "\n\t\tcountryeconomy = " + std::to_string(1 + (place + 2) % 5) +
           "\n\t\tcountrymilitary = " + std::to_string(1 + (place + 3) % 5) +
           "\n\t\tcountrydiplomacy = " + std::to_string(1 + (place + 1) % 5) + "\n\t\tpicture = \"" + picture +
           "\"\n\t\tdesc = \"" + history + "\"\n\t\tcountrytactics = \"" + strategy + "\"\n\t}\n";
}

namespace {

// Writes just the parts that are the same for every nation; the pictures, texts and playlists of a
// nation come from WriteNationPictureAndTexts, which this step does not call.
void WriteSinglePlayerPage(World& world) {
    world.WriteFile("gfx\\frontend\\bg_frontend.bmp", SinglePlayerBackground());
    world.WriteFile("gfx\\frontend\\flare\\shield_flare.bmp", Flare());
    world.WriteFile(kStyle + "ibb\\box_options.bmp", SinglePlayerPanel(248, 196, Rgb{40, 32, 24}, Rgb{200, 160, 80}));
    world.WriteFile(kStyle + "ibb\\editbox.bmp", EditFrames());
    world.WriteFile(kStyle + "plate.bmp", SinglePlayerPanel(360, 320, Rgb{60, 44, 28}, Rgb{210, 170, 90}));

    // The %d and %s marks are stored as they stand, to be filled in when the text is shown, so
    // their number, kind and order must suit the code that uses each key. The FE_DIFFI and FE_STAT
    // keys run from 1 to 5, the same span as the ratings in NationHeaderBlock.
    const char* texts[][2] = {
        {"FEBTN_INFO", "Info"}, {"FEBTN_VICTORY", "Victory"}, {"FEBTN_OPTIONS", "Options"},
        {"FEBTN_START", "Start"}, {"FEBTN_STRATEGY", "Strategy"}, {"FEBTN_CANCEL", "Cancel"},
        {"FESTR_SCENARIOS", "Scenarios"}, {"FESTR_SAVEDGAMES", "Saved games"},
        {"FESTR_NOCOUNTRY", "Choose a nation by its shield"},
        {"FESTR_CHANGECOUNTRY", "A right click on a shield puts another country in its place"},
        {"FESTR_NOSCENARIO", "Choose a scenario or a saved game"}, {"FESTR_HISTORICALINFO", "History"},
        {"FESTR_STRATEGY", "Strategy"}, {"FESTR_DIFFICULTY", "Difficulty"}, {"FESTR_ECONOMY", "Economy"},
        {"FESTR_MILITARY", "Military"}, {"FESTR_DIPLOMACY", "Diplomacy"},
        {"FE_DIFFI1", "Very easy"}, {"FE_DIFFI2", "Easy"}, {"FE_DIFFI3", "Normal"}, {"FE_DIFFI4", "Hard"},
        {"FE_DIFFI5", "Very hard"}, {"FE_STAT1", "Poor"}, {"FE_STAT2", "Weak"}, {"FE_STAT3", "Fair"},
        {"FE_STAT4", "Strong"}, {"FE_STAT5", "Excellent"},
        {"FEOPT_HEADER", "Game options"}, {"FEOPT_OK", "OK"}, {"FEOPT_DIFFICULTY", "Difficulty"},
        {"FEOPT_AIAGGRE", "Computer aggression"}, {"FEOPT_CONQCAP", "Capital conquest"},
        {"FEOPT_MISSIONS", "Missions"}, {"FEOPT_BASEVP", "Base victory points"},
        {"FEOPT_AICHOICE", "Computer event choices"}, {"FEOPT_FOWOWNER", "Owners in the fog"},
        {"FEOPT_BADBOYWARS", "Reputation wars"}, {"FEOPT_CIVILWARS", "Civil wars"},
        {"FEOPT_AI_LEVEL1", "Timid"}, {"FEOPT_AI_LEVEL2", "Cautious"},
        {"FEOPT_AI_LEVEL3", "Normal"}, {"FEOPT_AI_LEVEL4", "Bold"}, {"FEOPT_AI_LEVEL5", "Ruthless"},
        {"FEOPT_AICHOICE_NORMAL", "Normal"}, {"FEOPT_AICHOICE_HISTORICAL", "Historical"},
        {"FEOPT_AICHOICE_RANDOM", "Random"}, {"FEOPT_FOWOWNER_SHIELD", "Shield"}, {"FEOPT_FOWOWNER_FLAG", "Flag"},
        {"FEOPT_FOWOWNER_HIDE", "Hidden"},
        {"FEVIC_HEADER", "Victory conditions"}, {"FEVIC_STANDARD", "Standard"}, {"FEVIC_SUPREMACY", "Supremacy"},
        {"FEVIC_DEATHMATCH", "Deathmatch"}, {"FEVIC_STANDARD_DESC", "The game ends in the year"},
        {"FEVIC_SUPREMACY_DESC", "The first to reach these points wins"},
        {"FEVIC_DEATHMATCH_DESC", "Hold this share of the provinces"},
        {"FEVIC_STANDARD_LOG", "Standard game: it ends in %d."},
        {"FEVIC_SUPREMACY_LOG", "Supremacy: the first to %d victory points wins."},
        {"FEVIC_DEATHMATCH_LOG", "Deathmatch: the first to hold %d per cent of the land wins."},
        {"FECLI_HOSTSET1", "Option changed: "}, {"FECLI_HOSTSET2", "%s is now %s."},
        {"STARTDATE", "The game begins on %s."}, {"OPTION_HARD_WINTERS", "Hard winters"},
    };
    for (const auto& [key, text] : texts) world.AddText("interface.csv", key, text);
}

}  // namespace

// WriteSinglePlayerPage is local to this file and has no direct caller here, so the registration
// has to stay beside it.
WORLDGEN_STEP("single-player page", kRankData, WriteSinglePlayerPage);

}  // namespace worldgen
