// Texts of the network session: the chat lines that tell the players who
// joined or left, and the question a player sees when the game's host is
// gone or dropped this machine.
#include "worldgen.h"

namespace worldgen {

namespace {

void AddNetworkTexts(World& world) {
    world.AddText("interface.csv", "JOINMPGAME", "%s has joined the game.");
    world.AddText("interface.csv", "LEFTMPGAME", "%s has left the game.");
    world.AddText("interface.csv", "HOSTLEFT", "The host has left the game.");
    world.AddText("interface.csv", "CLIENTLEFT", "%s (%s) has left the game.");
    world.AddText("interface.csv", "HOST_DROP_MSG_CLIENT",
                  "The connection to the game was lost. Save and leave?");
}

}  // namespace

WORLDGEN_STEP("network texts", kRankData, AddNetworkTexts);

}  // namespace worldgen
