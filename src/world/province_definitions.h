// The readers of the province definition files that the province loader
// calls. Stand-ins until provinces are read from their definition files:
// they read nothing.
#pragma once

class association;

// db\map\adj_defs.txt and db\map\adj_sprites.txt.
void ReadAdjacencyDefinitions();
// provinces_special.txt's `control_seazone` block.
void ReadSeaZoneControl(association& block);
// provinces_special.txt's `religious_cb` block.
void ReadReligiousCasusBelli(association& block);
