// Each country's national provinces, from the tot block of
// db\map\provinces_special.txt, kept in its country-database record.
#pragma once

class association;

// The tot block: each entry TAG = { province ids }; an unknown tag, a
// simple entry or a block given as a value is logged and skipped, ids
// outside 1..2,019 are passed over, and a province is listed once.
// False when the block is a simple value.
bool ReadNationalProvinces(association& block);

// Reads only the tot blocks of db\map\provinces_special.txt. Stand-in until
// the province loader reads the whole file (and calls ReadNationalProvinces
// for its tot block).
void LoadNationalProvinces();
