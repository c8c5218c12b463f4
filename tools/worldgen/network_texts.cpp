// Texts of the network session: the chat lines that tell the players who
// joined or left, the question a player sees when the game's host is
// gone or dropped this machine, the chat line's groups and the host's lag
// window.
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
    // The chat line: who said it (the player, the country), the groups.
    world.AddText("interface.csv", "CHAT_MSG", "%s (%s): ");
    world.AddText("interface.csv", "CHAT_ALL", "All");
    world.AddText("interface.csv", "CHAT_NONE", "None");
    world.AddText("interface.csv", "CHAT_ALLIES", "Allies");
    world.AddText("interface.csv", "CHAT_ENEMY", "Enemies");
    world.AddText("interface.csv", "CHAT_NEIGHBOR", "Neighbours");
    world.AddText("interface.csv", "CHAT_RELIGION", "Religion");
    // The host's lag window.
    world.AddText("interface.csv", "PLAYERLAG_HEADER", "Waiting for players");
    world.AddText("interface.csv", "BTN_SAVEQUIT", "Save and quit");
    world.AddText("interface.csv", "BTN_DROPCONT", "Drop and continue");
}

}  // namespace

WORLDGEN_STEP("network texts", kRankData, AddNetworkTexts);

}  // namespace worldgen
