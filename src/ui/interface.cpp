#include "ui/interface.h"

int CInterface::HandleEvent(CKVEvent* /*event*/) { return 0; }
