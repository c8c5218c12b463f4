#include "frontend/new_front_end.h"

void FreeFrontEndImages() {}
