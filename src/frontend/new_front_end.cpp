#include "frontend/new_front_end.h"

int CNewFrontEnd::HandleEvent(CKVEvent* /*event*/) { return 0; }
