#include "ui/opt_main.h"

int COptMain::HandleEvent(CKVEvent* /*event*/) { return 0; }
