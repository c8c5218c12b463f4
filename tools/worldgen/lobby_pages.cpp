// The host and client lobbies:
//   gfx\frontend\bg_multiplayer.bmp: the plate behind the lobby's log and
//     chat line (372 x 234, 24-bit): dark parchment in a carved frame;
//   the lobby's own texts (the victory and option log lines are the
//     single-player page's).
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

std::string LobbyPlate() {
    constexpr int kWidth = 372, kHeight = 234;
    return OpaqueBmp24(kWidth, kHeight, [](int x, int y) {
        if (x < 3 || y < 3 || x >= kWidth - 3 || y >= kHeight - 3) return Rgb{40, 28, 18};
        if (x < 6 || y < 6 || x >= kWidth - 6 || y >= kHeight - 6) return Rgb{120, 92, 56};
        // The chat line's well under the log.
        if (y >= 195 && y < 220 && x >= 14 && x < kWidth - 14) return Rgb{30, 22, 14};
        return Mix(Rgb{52, 40, 26}, Rgb{66, 50, 32}, (x * 3 + y) % 11 / 11.0);
    });
}

void WriteLobbyPages(World& world) {
    world.WriteFile("gfx\\frontend\\bg_multiplayer.bmp", LobbyPlate());
    constexpr const char* kTable = "interface.csv";
    world.AddText(kTable, "FEBTN_BAN", "Ban");
    world.AddText(kTable, "FESTR_PLAYERS", "players");
    world.AddText(kTable, "FESTR_WAITSCENARIO", "Waiting for the host's choice");
    world.AddText(kTable, "FESTR_NOSELECTION", "Nothing chosen");
    world.AddText(kTable, "BAN_HEADER", "Banned");
    world.AddText(kTable, "BAN_TEXT", "The host has banned you from this game.");
}

}  // namespace

WORLDGEN_STEP("lobby pages", kRankData, WriteLobbyPages);

}  // namespace worldgen
