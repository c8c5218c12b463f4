#include "military/military_tables.h"

void LoadLeaderNames() {}
void ClearLeaderNames() {}
void LoadUnitNames() {}
void ClearUnitNames() {}
void LoadColonyNames() {}
void ClearColonyNames() {}

void InitStatusBarColours() {}
void InitCountryStatusBarColours() {}
