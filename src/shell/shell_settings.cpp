#include "shell/shell_settings.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/fault_report.h"
#include "core/hat.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/text_helpers.h"
#include "platform/files.h"
#include "ui/interface.h"

namespace {

ShellSettings g_settings;

// The text of a value as settings.txt wrote it: a yes/no word keeps its
// own spelling, so only the exact word "no" or "yes" counts.
std::string ValueText(basic_value& value) {
    return value.text().empty() ? std::string(value.c_str()) : value.text();
}

bool IsExactly(basic_value& value, const char* word) { return ValueText(value) == word; }

void CopySetting(char (&destination)[ShellSettings::kTextSize], const std::string& text) {
    CopyShortString(destination, text.c_str());
}

// A block entry written as a plain value is noted and skipped.
bool ShellSettingsIsBlock(association& entry) {
    if (!entry.is_simple()) return true;
    MOD_LOG("Expected complex definition but got simple: %s\n", association_to_string(entry).c_str());
    return false;
}

void ReadGuiSettings(association& gui) {
    if (!ShellSettingsIsBlock(gui)) return;
    for (association& child : *gui.get_children()) {
        if (child.name() == "language" && child.is_simple()) {
            // "l_english" names the folder "english".
            std::string language = ValueText(child.get_value());
            CopySetting(g_settings.LanguageName, language.size() > 2 ? language.substr(2) : "");
        } else {
            MOD_LOG("Unknown Entry in settings.txt language: %s\n",
                    association_to_string(child).c_str());
        }
    }
}

// A screen side from settings.txt, brought into range; a change is said.
std::int32_t ClampedSize(const char* side, std::int32_t value, std::int32_t least,
                         std::int32_t most) {
    const std::int32_t used = std::clamp(value, least, most);
    if (used != value)
        ReportFault("settings.txt: graphics size %s = %d is out of range (%d to %d); %d is used.\n",
                    side, value, least, most, used);
    return used;
}

void ReadGraphicsSettings(association& graphics) {
    if (!ShellSettingsIsBlock(graphics)) return;
    for (association& child : *graphics.get_children()) {
        if (child.name() == "size" && !child.is_simple()) {
            for (association& side : *child.get_children()) {
                if (side.name() == "x" && side.is_simple()) {
                    g_settings.ScreenWidth = ClampedSize("x", side.get_value().as_int(),
                                                         kMinScreenWidth, kMaxScreenSide);
                } else if (side.name() == "y" && side.is_simple()) {
                    g_settings.ScreenHeight = ClampedSize("y", side.get_value().as_int(),
                                                          kMinScreenHeight, kMaxScreenSide);
                } else {
                    MOD_LOG("Unknown Entry in settings.txt graphics: %s\n",
                            association_to_string(side).c_str());
                }
            }
        } else if (child.name() == "fullscreen" && child.is_simple()) {
            g_settings.Windowed = IsExactly(child.get_value(), "no") ? 1 : 0;
        } else {
            MOD_LOG("Unknown Entry in settings.txt graphics: %s\n",
                    association_to_string(child).c_str());
        }
    }
}

void ReadStyleSettings(association& style) {
    for (association& child : *style.get_children()) {
        std::string value = child.is_simple() ? ValueText(child.get_value()) : std::string();
        if (child.name() == "shields" && child.is_simple()) {
            CopySetting(g_settings.ShieldStyle, value);
        } else if (child.name() == "font" && child.is_simple()) {
            CopySetting(g_settings.FontStyle, value);
        } else if (child.name() == "interface" && child.is_simple()) {
            char style[ShellSettings::kTextSize];
            CopyShortString(style, value.c_str());
            SetInterfaceStyle(style);
        } else if (child.name() == "colorscales" && child.is_simple()) {
            CopySetting(g_settings.ColourScaleStyle, value);
        } else {
            MOD_LOG("Unknown Entry in settings.txt lastmod: %s\n",
                    association_to_string(child).c_str());
        }
    }
}

void ReadLastModSettings(association& lastmod) {
    if (!ShellSettingsIsBlock(lastmod)) return;
    for (association& child : *lastmod.get_children()) {
        if (child.name() == "style" && !child.is_simple()) {
            ReadStyleSettings(child);
        } else if (child.name() == "dir" && child.is_simple()) {
            // Only a named mod changes the folder every data file is
            // looked for in first.
            std::string dir = ValueText(child.get_value());
            if (!dir.empty()) set_mod_dir(dir.c_str());
        } else {
            MOD_LOG("Unknown Entry in settings.txt lastmod: %s\n",
                    association_to_string(child).c_str());
        }
    }
}

}  // namespace

ShellSettings& GetShellSettings() { return g_settings; }

void ResetShellSettings() { g_settings = ShellSettings{}; }

namespace {

// A pipe, a device or a socket stands at the data path (never opened).
bool SpecialFileStandsAt(const char* path) {
    const auto resolved = platform::ResolveDataPath(path);
    std::error_code ec;
    if (!resolved) return false;
    const std::filesystem::file_status status = std::filesystem::status(*resolved, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

}  // namespace

const char kDefaultSettingsText[] =
    "moddebug = no runbackground = no gui = {    language = l_english } graphics = {    size = "
    "{       x = 800      y = 600   }   fullscreen = yes} music = yes lastmod = {   dir = \"\"   "
    "style = {      shields = \"classic\"      font = \"sorvel\"      interface = \"sorvel\"      "
    "colorscales = \"sorvel\"   }}";

bool WriteDefaultSettingsFile() {
    auto settings = read_hat_string(kDefaultSettingsText);
    return write_hat_file("settings.txt", *settings, true);
}

bool ReadShellSettings() {
    ScopedLogLines logLines("settings.txt");
    auto settings = read_hat_file("settings.txt");
    if (settings == nullptr) {
        // A file that is there but cannot be read (a pipe among them) is
        // the player's: it is left as it is, and only a missing one gets
        // the defaults written.
        if (platform::DataFileExists("settings.txt") || SpecialFileStandsAt("settings.txt")) {
            ReportFault("settings.txt cannot be read; the built-in settings are used and the file "
                        "is left as it is.\n");
        } else if (!WriteDefaultSettingsFile()) {
            ReportFault("settings.txt cannot be written; the built-in settings are used.\n");
        }
        return false;
    }
    const HatReadLoss loss = hat_last_read_loss();
    // Entries take effect in file order: a "moddebug = yes" at the top
    // lets the log see the problems of the entries below it.
    for (association& entry : *settings) {
        const std::string& name = entry.name();
        if (name == "moddebug" && entry.is_simple()) {
            set_mod_debug(IsExactly(entry.get_value(), "yes"));
        } else if (name == "runbackground" && entry.is_simple()) {
            g_settings.RunInBackground = IsExactly(entry.get_value(), "yes") ? 1 : 0;
        } else if (name == "gui") {
            ReadGuiSettings(entry);
        } else if (name == "graphics") {
            ReadGraphicsSettings(entry);
        } else if (name == "music" && entry.is_simple()) {
            g_settings.MusicOff = IsExactly(entry.get_value(), "no") ? 1 : 0;
        } else if (name == "lastmod") {
            ReadLastModSettings(entry);
        } else {
            MOD_LOG("Header not taken in account: %s\n", association_to_string(entry).c_str());
        }
    }
    // Said after the entries, so that a "moddebug = yes" among them has
    // the mod debug log hear it too.
    if (loss.cutAtZero)
        ReportFault("settings.txt is cut by a zero byte after %zu bytes; the settings after it "
                    "are not read.\n",
                    loss.zeroAt);
    if (loss.tooDeep)
        ReportFault("settings.txt nests blocks deeper than %d levels; the settings after that are "
                    "not read.\n",
                    kHatMaxDepth);
    return true;
}

void ComputeScreenOffsets() {
    g_settings.ScreenOffsetX = (g_settings.ScreenWidth - 800) / 2;
    g_settings.ScreenOffsetY = (g_settings.ScreenHeight - 600) / 2;
}
