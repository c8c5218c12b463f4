#include "shell/shell_settings.h"

#include "core/hat.h"
#include "core/hat_reader.h"

namespace {
ShellSettings g_settings;
}  // namespace

ShellSettings& GetShellSettings() { return g_settings; }

void ResetShellSettings() { g_settings = ShellSettings{}; }

const char kDefaultSettingsText[] =
    "moddebug = no runbackground = no gui = {    language = l_english } graphics = {    size = "
    "{       x = 800      y = 600   }   fullscreen = yes} music = yes lastmod = {   dir = \"\"   "
    "style = {      shields = \"classic\"      font = \"sorvel\"      interface = \"sorvel\"      "
    "colorscales = \"sorvel\"   }}";

bool WriteDefaultSettingsFile() {
    auto settings = read_hat_string(kDefaultSettingsText);
    return write_hat_file("settings.txt", *settings, true);
}
