// The shell's start-up settings and settings.txt.
//
// Start-up sets the built-in defaults and then reads settings.txt over
// them; when the file is missing it writes the default text below and goes
// on with the defaults, which equal it. The settings are final once read;
// only the front end's settings page changes them later.
#pragma once

#include <cstddef>
#include <cstdint>

struct ShellSettings {
    static constexpr std::size_t kTextSize = 256;

    // The language folder under localisation\ ("l_english" in settings.txt
    // gives "english").
    char LanguageName[kTextSize] = "english";
    // The display mode asked for: 800 to 2400 pixels each way.
    std::int32_t ScreenWidth = 800;
    std::int32_t ScreenHeight = 600;
    // 1 exactly when settings.txt says "fullscreen = no".
    std::uint8_t Windowed = 0;
    // settings.txt's "music = no": no music is played.
    std::uint8_t MusicOff = 0;
    // "runbackground = yes": the game goes on while its window has no focus.
    std::uint8_t RunInBackground = 0;
    char ShieldStyle[kTextSize] = "classic";
    char FontStyle[kTextSize] = "sorvel";
    char ColourScaleStyle[kTextSize] = "sorvel";
    // The top-left corner of the centred 800 x 600 area of the front end
    // and the loading picture, set once the display mode is chosen.
    std::int32_t ScreenOffsetX = 0;
    std::int32_t ScreenOffsetY = 0;
};

ShellSettings& GetShellSettings();
// Back to the built-in defaults (start-up, tests).
void ResetShellSettings();

// The limits of the display size settings.txt may ask for.
inline constexpr std::int32_t kMinScreenWidth = 800;
inline constexpr std::int32_t kMinScreenHeight = 600;
inline constexpr std::int32_t kMaxScreenSide = 2400;

// The built-in settings text, in the key = value format. Its values equal
// the built-in defaults.
extern const char kDefaultSettingsText[];

// Parses the built-in text and writes it as settings.txt (through the mod
// folder). False when the file cannot be written.
bool WriteDefaultSettingsFile();

// Reads settings.txt (through the mod folder) over the current settings:
// the mod debug log switch, running in the background, the language, the
// display size and mode, music, the mod folder and the styles (the
// interface style goes to the interface). Unknown entries and blocks
// written as plain values are noted in the mod debug log and skipped. When
// the file is missing it writes the default file and returns false.
bool ReadShellSettings();

// The centred 800 x 600 area's corner for the display size.
void ComputeScreenOffsets();
