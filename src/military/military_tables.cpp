#include "military/military_tables.h"

void InitStatusBarColours() {}
void InitCountryStatusBarColours() {}
