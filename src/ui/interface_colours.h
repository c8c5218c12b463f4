// The interface colours: 62 named colours that widgets, windows and pages
// take their text and drawing colours from, built-in defaults overridden by
// the style's db\interface\gfx\<style>\interface_colors.txt. The table of
// names and defaults is constants only (the sample-world generator writes
// the file from it).
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::int32_t kInterfaceColourCount = 62;

// The two sections of the colour file: text colours and drawing colours.
enum InterfaceColourSection : std::int32_t { kColourSectionText = 0, kColourSectionDraw = 1 };

struct InterfaceColour {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};

struct InterfaceColourEntry {
    const char* key;
    std::int32_t section;
    InterfaceColour standard;  // the built-in default
};

// Indices the code names; the others are found by key.
enum InterfaceColourIndex : std::int32_t {
    kColourStandard = 0,
    kColourHighlighted = 1,
    kColourDisabled = 2,
    kColourChosen = 3,
    kColourInfo = 4,
    kColourStatusbarMax = 52,  // then high, avg, low and min
};

inline constexpr std::array<InterfaceColourEntry, kInterfaceColourCount> kInterfaceColourEntries = {{
    {"standard", kColourSectionText, {248, 206, 38}},
    {"highlighted", kColourSectionText, {240, 217, 25}},
    {"disabled", kColourSectionText, {128, 128, 128}},
    {"chosen", kColourSectionText, {255, 255, 255}},
    {"info", kColourSectionText, {255, 255, 255}},
    {"darkened", kColourSectionText, {64, 64, 64}},
    {"shadow", kColourSectionText, {0, 0, 0}},
    {"dropdown", kColourSectionText, {171, 155, 98}},
    {"alert", kColourSectionText, {255, 0, 0}},
    {"front_info", kColourSectionText, {255, 255, 255}},
    {"front_noselection", kColourSectionText, {192, 64, 0}},
    {"front_info_player", kColourSectionText, {255, 255, 255}},
    {"front_info_other", kColourSectionText, {255, 255, 0}},
    {"front_info_global", kColourSectionText, {0, 255, 0}},
    {"front_info_date", kColourSectionText, {85, 181, 250}},
    {"iw_header", kColourSectionText, {255, 255, 255}},
    {"iw_dipinfo_header", kColourSectionText, {255, 255, 255}},
    {"iw_warscore", kColourSectionText, {255, 255, 255}},
    {"iw_rel_max", kColourSectionText, {0, 96, 0}},
    {"iw_rel_very_good", kColourSectionText, {0, 164, 0}},
    {"iw_rel_good", kColourSectionText, {128, 255, 0}},
    {"iw_rel_neutral", kColourSectionText, {224, 224, 0}},
    {"iw_rel_bad", kColourSectionText, {224, 128, 0}},
    {"iw_rel_very_bad", kColourSectionText, {160, 64, 0}},
    {"iw_rel_min", kColourSectionText, {128, 0, 0}},
    {"iw_col_maxchance", kColourSectionText, {0, 224, 0}},
    {"iw_col_avgchance", kColourSectionText, {248, 206, 38}},
    {"iw_col_minchance", kColourSectionText, {224, 0, 0}},
    {"iw_supply_fullsource", kColourSectionText, {0, 255, 0}},
    {"iw_supply_existsource", kColourSectionText, {255, 255, 0}},
    {"iw_supply_nosource", kColourSectionText, {255, 0, 0}},
    {"iw_budget_positive", kColourSectionText, {0, 255, 0}},
    {"iw_budget_negative", kColourSectionText, {255, 0, 0}},
    {"iw_battle_cav_bonus", kColourSectionText, {40, 180, 40}},
    {"iw_battle_art_penalty", kColourSectionText, {180, 40, 40}},
    {"opt_header", kColourSectionText, {255, 255, 255}},
    {"eyr_header", kColourSectionText, {255, 235, 132}},
    {"eyr_pagenumber", kColourSectionText, {255, 235, 132}},
    {"eyr_standard", kColourSectionText, {0, 0, 0}},
    {"filedialog_parent", kColourSectionText, {0, 224, 0}},
    {"filedialog_readonly", kColourSectionText, {224, 0, 0}},
    {"scorebar_value", kColourSectionText, {255, 255, 255}},
    {"historylist_light", kColourSectionDraw, {248, 206, 38}},
    {"historylist_dark", kColourSectionDraw, {54, 54, 54}},
    {"map_dragbox", kColourSectionDraw, {255, 255, 255}},
    {"selectcountry_light", kColourSectionDraw, {218, 185, 110}},
    {"selectcountry_dark", kColourSectionDraw, {137, 109, 64}},
    {"endgame_light", kColourSectionDraw, {188, 150, 92}},
    {"endgame_dark", kColourSectionDraw, {110, 60, 10}},
    {"iw_research_ok", kColourSectionDraw, {31, 98, 22}},
    {"iw_research_bad", kColourSectionDraw, {155, 16, 16}},
    {"iw_battle_morale", kColourSectionDraw, {31, 98, 22}},
    {"statusbar_max", kColourSectionDraw, {0, 255, 0}},
    {"statusbar_high", kColourSectionDraw, {128, 255, 0}},
    {"statusbar_avg", kColourSectionDraw, {255, 255, 0}},
    {"statusbar_low", kColourSectionDraw, {255, 128, 0}},
    {"statusbar_min", kColourSectionDraw, {255, 0, 0}},
    {"scorebar_gradient", kColourSectionDraw, {66, 162, 231}},
    {"scorebar_light", kColourSectionDraw, {172, 132, 6}},
    {"scorebar_dark", kColourSectionDraw, {65, 48, 23}},
    {"window_translucent", kColourSectionDraw, {35, 35, 35}},
    {"window_and_value", kColourSectionDraw, {63, 63, 63}},
}};

using InterfaceColourTable = std::array<InterfaceColour, kInterfaceColourCount>;

// The index of a key in its section (or in either, for section -1); -1 for
// none.
std::int32_t FindInterfaceColourIndex(const char* key, std::int32_t section = -1);

// Writes the defaults into all 62 entries, then reads the style's colour
// file over them; every problem of the file goes to the mod debug log.
void LoadInterfaceColours(InterfaceColourTable& table);
// Makes the program's table and loads it (start-up, a new display, a new
// style), and deletes it. Without a table the colours are the defaults.
void CreateInterfaceColours();
void DestroyInterfaceColours();

// An entry as red, green, blue; black outside 0 to 61.
InterfaceColour GetInterfaceColourRGB(std::int32_t index);
// The 16-bit screen pixel of an entry; 0 outside 0 to 61.
std::int32_t GetInterfaceColour(std::int32_t index);
// The three-digit colour code of an entry that the text renderer's colour
// escapes take: '0' + each of red, green and blue shifted right by five
// ("761" for 248, 206, 38). Shared buffer: the next call overwrites it.
const char* GetInterfaceColourCode(std::int32_t index);
