// The `interface` section of a save: the local player's view (the mouse,
// the map's centre, mode and zoom, the merchant toggle, the tutorial's
// progress in a tutorial, the ten selection groups and the religion and
// treasury panel toggles).
#pragma once

class CLSList;
class ParseContext;

CLSList* WriteInterfaceSection();
// The block whose "{" was just read: 0 after its "}", -2 at an unknown key
// ("unknown interface data") or the end of the file inside it. Values out
// of their range are reported ("Illegal Argument") and left; a group keeps
// only identities that still name a live object.
int ReadInterfaceSection(ParseContext* context);
