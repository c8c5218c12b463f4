#include "frontend/new_front_end.h"

void FreeFrontEndImages() {}

int CNewFrontEnd::HandleEvent(CKVEvent* /*event*/) { return 0; }
