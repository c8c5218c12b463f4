// For the checks of CKVDiplomacy::RecomputeAllFlags: the rebuild decides
// each owner's permanent casus belli a row at a time, with what every
// record of the row would search for gathered once (on, the game's way),
// or record by record through CKVDipRelation::ComputePermanentCasusBelli
// (off). Both must leave every record alike.
#pragma once

void SetGatheredCasusBelliRows(bool on);
