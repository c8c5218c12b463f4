// The multiplayer connection pages:
//   gfx\interface\sorvel\ibb\box_doublesize.bmp: the box of the name and
//     address fields, parchment with a dark frame, its caption on top and
//     a sunken line for the field (220 x 100, 24-bit; its shadow is the
//     double box's);
//   the texts of the connection, local-network and TCP/IP pages and of the
//     join's failures; the waiting screen's row marks MP_OK and MP_WAITING.
#include <string>

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr Rgb kFrame{40, 28, 18};

std::string FieldBox() {
    constexpr int kWidth = 220, kHeight = 100;
    return OpaqueBmp24(kWidth, kHeight, [](int x, int y) {
        if (x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2) return kFrame;
        if (y == 32) return Rgb{120, 92, 56};
        // The field's sunken line under the text at (30, 38).
        if (x >= 26 && x < 194 && y >= 34 && y < 62) {
            if (y == 34 || x == 26) return Rgb{30, 22, 14};
            return Rgb{56, 42, 28};
        }
        return Mix(Rgb{74, 56, 36}, Rgb{96, 74, 48}, (x + y) % 7 / 7.0);
    });
}

void WriteConnectionPages(World& world) {
    world.WriteFile("gfx\\interface\\sorvel\\ibb\\box_doublesize.bmp", FieldBox());
    constexpr const char* kTable = "interface.csv";
    world.AddText(kTable, "FECONNBTN_IPX", "Local network");
    world.AddText(kTable, "FECONNBTN_TCPIP", "TCP/IP");
    world.AddText(kTable, "FECONN_ENTERNAME", "Your name");
    world.AddText(kTable, "FETCPIPXBTN_HOST", "Host");
    world.AddText(kTable, "FETCPIPXBTN_JOIN", "Join");
    world.AddText(kTable, "FETCPIPX_CHOOSEGAME", "Games on the local network");
    world.AddText(kTable, "FETCPIPX_IPADDRESS", "Host address");
    world.AddText(kTable, "FETCP_FAIL", "No connection");
    world.AddText(kTable, "FETCP_FAILTEXT", "No game was found at %s.");
    world.AddText(kTable, "EN_WRONG_VERSION", "The host runs another version or other data.");
    // A player's row on the screen that waits for every machine to load.
    world.AddText(kTable, "MP_OK", "ready");
    world.AddText(kTable, "MP_WAITING", "loading");
}

}  // namespace

WORLDGEN_STEP("connection pages", kRankData, WriteConnectionPages);

}  // namespace worldgen
