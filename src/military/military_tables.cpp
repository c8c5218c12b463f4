#include "military/military_tables.h"

void LoadLeaderNames() {}
void ClearLeaderNames() {}
