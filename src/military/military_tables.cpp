#include "military/military_tables.h"

void LoadLeaderNames() {}
void ClearLeaderNames() {}

void InitStatusBarColours() {}
void InitCountryStatusBarColours() {}
