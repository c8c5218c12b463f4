// The `interface` section of a save: the local player's view (the mouse,
// the map's centre, mode and zoom, the merchant toggle, the tutorial's
// progress in a tutorial, the ten selection groups and the religion and
// treasury panel toggles).
#pragma once

#include <cstdint>

class CLSList;
class ParseContext;

CLSList* WriteInterfaceSection();
// The block whose "{" was just read: 0 after its "}", -2 at an unknown key
// ("unknown interface data") or the end of the file inside it. Values out
// of their range are reported ("Illegal Argument") and left; a group keeps
// only identities that still name a live object.
int ReadInterfaceSection(ParseContext* context);
// The map mode the last section read named, -1 when none did since the
// last take; taking it forgets it. A game built from a save keeps it
// rather than opening on the political map.
std::int32_t TakeFileMapMode();
