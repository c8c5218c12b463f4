// The global state's monthly white-peace rule: on the authority, outside
// the tutorial, a war that began _WHITEPEACE_MONTHS_ ago or has lost a
// whole side ends in a white peace, unless either side occupies a province
// of the other.
#pragma once

class CKVAlliance;

// Some member of A owns a province a member of B controls.
bool IsSideOccupiedBy(const CKVAlliance* a, const CKVAlliance* b);
// Sends the white peace of every due war (oldest first).
void RunWhitePeaceRule();
