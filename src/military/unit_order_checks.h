// Whether the player's selected units may take an order: split, disband,
// merge, assault a fortress, or leave a cover or siege force behind. Pure
// queries on the units and their combats.
#pragma once

class CKVCountry;
class CKVUnit;
class CKVUnitList;

// The army stands aboard one of its owner's fleets.
bool IsArmyAboard(const CKVUnit& unit);
// The unit takes part in a siege of the mode (3 cover, 4 full siege).
bool IsInSiegeOfMode(const CKVUnit& unit, int mode);
// In no combat; an army ashore of 2000 men or more; a fleet with at least
// two ships of one kind.
bool CanSplit(const CKVUnit& unit);
// Outside a tutorial, no selected unit fights and no selected army is
// aboard.
bool CanDisband(const CKVUnitList& units);
// No unit fights, all stand together, none is moving.
bool CanMerge(const CKVUnitList& units);
// The country's units in a full siege hold infantry, the country may
// assault, and the besieging side's morale is at least half its land
// morale.
bool CanAssault(const CKVUnitList& units, const CKVCountry& country);
// The unit besieges or covers a siege (cover) or besieges (siege force)
// with at least fortress level × the force size × 120 / 100 men and
// pieces; false without a city in its province.
bool CanDetachCoverForce(const CKVUnit& unit);
bool CanDetachSiegeForce(const CKVUnit& unit);
