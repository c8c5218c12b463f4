// The shell's start-up settings and the default settings.txt.
//
// Start-up sets the built-in defaults and then reads settings.txt over
// them; when the file is missing it writes the default text below.
#pragma once

#include <cstddef>
#include <cstdint>

struct ShellSettings {
    static constexpr std::size_t kTextSize = 256;

    // The language folder under localisation\ ("l_english" in settings.txt
    // gives "english").
    char LanguageName[kTextSize] = "english";
    // settings.txt's "music = no": no music is played.
    std::uint8_t MusicOff = 0;
    // The font style: the folder of the fonts under gfx\fonts\.
    char FontStyle[kTextSize] = "sorvel";
};

ShellSettings& GetShellSettings();
// Back to the built-in defaults (start-up, tests).
void ResetShellSettings();

// The built-in settings text, in the key = value format. Its values equal
// the built-in defaults.
extern const char kDefaultSettingsText[];

// Parses the built-in text and writes it as settings.txt (through the mod
// folder). False when the file cannot be written.
bool WriteDefaultSettingsFile();
