// The console's and the go-to box's part of the interface style "sorvel":
//   gfx\interface\sorvel\msgbox_search.bmp: the go-to box's frame (600 x 64,
//     24-bit), a dark panel with a light field where the name is typed;
//   the texts LANGUAGE (the console's `language`), GOTOBOX and GOTOBOX_FAIL
//     (the box's prompts) and RELWFLAG_1 to RELWFLAG_3 (the event flags the
//     sample events raise, named by the console's `eventflag`).
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

std::string SearchFrame() {
    constexpr int kWidth = 600, kHeight = 64;
    return OpaqueBmp24(kWidth, kHeight, [](int x, int y) {
        if (x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2) return Rgb{40, 28, 18};
        if (x < 4 || y < 4 || x >= kWidth - 4 || y >= kHeight - 4) return Rgb{200, 160, 60};
        // The field under the edit line (the box's middle row).
        if (x >= 46 && x < 556 && y >= 30 && y < 50) return Rgb{70, 56, 40};
        return Rgb{static_cast<std::uint8_t>(48 + (x + y) % 4), 36, 26};
    });
}

void WriteConsoleTexts(World& world) {
    world.WriteFile("gfx\\interface\\sorvel\\msgbox_search.bmp", SearchFrame());
    world.AddText(kInterfaceTable, "LANGUAGE", "English (sample world)");
    world.AddText(kInterfaceTable, "GOTOBOX", "Go to which province or country?");
    world.AddText(kInterfaceTable, "GOTOBOX_FAIL", "No province or country of that name. Try again:");
    world.AddText(kInterfaceTable, "RELWFLAG_1", "The schism of the northern churches");
    world.AddText(kInterfaceTable, "RELWFLAG_2", "The council of the southern sees");
    world.AddText(kInterfaceTable, "RELWFLAG_3", "The printing of the holy books");
}

}  // namespace

WORLDGEN_STEP("console and go-to box", kRankData, WriteConsoleTexts);

}  // namespace worldgen
