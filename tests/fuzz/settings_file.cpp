// settings.txt is the player's, and anyone's: any bytes must be read into
// settings that stay in their ranges, with a mod folder that stays a
// folder under mods, and the file itself never replaced.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/mod_file.h"
#include "fuzz_folder.h"
#include "platform/dialog.h"
#include "shell/shell_settings.h"
#include "ui/interface.h"

// Each input is written over settings.txt, the settings and mod state left by the input before are
// reset, the file is read, and a value outside its bounds aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The initialiser runs on the first input alone; later inputs reuse the same dialog, folder
    // and path.
    static const std::filesystem::path file = [] {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        auto root = fuzz::OwnDataFolder("vastmere-fuzz-settings");
        std::filesystem::create_directories(root / "Logs");
        return root / "settings.txt";
    }();
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    ResetShellSettings();
    ResetModFileState();
    ReadShellSettings();
    const ShellSettings& s = GetShellSettings();
    if (s.ScreenWidth < kMinScreenWidth || s.ScreenWidth > kMaxScreenSide) std::abort();
    if (s.ScreenHeight < kMinScreenHeight || s.ScreenHeight > kMaxScreenSide) std::abort();
    if (s.Windowed > 1 || s.MusicOff > 1 || s.RunInBackground > 1) std::abort();
    for (const char* text : {s.LanguageName, s.ShieldStyle, s.FontStyle, s.ColourScaleStyle})
        if (std::memchr(text, '\0', ShellSettings::kTextSize) == nullptr) std::abort();
    if (const char* mod = get_mod_dir()) {
        // For "mods\abc" this points at "abc". The text behind name is looked at only after the
        // strncmp below has matched the five-character prefix, since || stops at the first true
        // test.
        const char* name = mod + std::strlen("mods\\");
        if (std::strncmp(mod, "mods\\", 5) != 0 || std::strpbrk(name, "\\/:") != nullptr ||
            std::strcmp(name, "..") == 0 || std::strcmp(name, ".") == 0)
            std::abort();
    }
    // The reader may fall back to other values in memory, but the file must still have the length
    // of the input.
    if (std::filesystem::file_size(file) != size) std::abort();
    set_mod_debug(false);
    ResetModFileState();
    SetInterfaceStyle("");
    return 0;
}
