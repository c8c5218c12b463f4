// Texts of the save-game transfer in the lobbies: the box shown while the
// host packs the chosen save, the boxes shown when packing or unpacking
// failed, and the one shown when the host's scenario would replace one the
// player holds.
#include "worldgen.h"

namespace worldgen {

namespace {

void AddSaveTransferTexts(World& world) {
    world.AddText("interface.csv", "BZIP_COMPRESSING_FILE_WAIT", "Packing the saved game for the other players...");
    world.AddText("interface.csv", "BZIP_COMPRESSION_FAILED",
                  "The saved game could not be packed: it is sent as it is.");
    world.AddText("interface.csv", "BZIP_DECOMPRESSION_FAILED",
                  "The saved game from the host could not be unpacked.");
    world.AddText("interface.csv", "TRANSFER_SCENARIO_HELD",
                  "You have another scenario of this name: it is not replaced. Move it aside to take the host's.");
}

}  // namespace

WORLDGEN_STEP("save transfer texts", kRankData, AddSaveTransferTexts);

}  // namespace worldgen
