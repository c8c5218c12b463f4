#include "world/province_definitions.h"

void ReadAdjacencyDefinitions() {}
void ReadSeaZoneControl(association& /*block*/) {}
void ReadReligiousCasusBelli(association& /*block*/) {}
