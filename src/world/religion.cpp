#include "world/religion.h"

int GetReligionCount() { return 0; }
