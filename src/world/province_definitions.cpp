#include "world/province_definitions.h"

void ReadAdjacencyDefinitions() {}
void ReadSeaZoneControl(association& /*block*/) {}
void ReadReligiousCasusBelli(association& /*block*/) {}

std::vector<ReligiousCBEntry>& GetReligiousCBTable() {
    static std::vector<ReligiousCBEntry> table;
    return table;
}
