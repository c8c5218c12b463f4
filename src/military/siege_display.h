// The besiegers' look on a siege's map marker: the graphics set and land
// unit model of the owner of the besiegers' first unit (country 0 and
// model 1 without one), applied only when either changed.
#pragma once

class CKVCombat;
class CKVUnitList;
class CUnitSprite;

void UpdateSiegeSprite(const CKVUnitList& besiegers, CUnitSprite& marker);
// The same for a siege: its besieging side is side 0.
void UpdateSiegeSprite(const CKVCombat& siege, CUnitSprite& marker);
