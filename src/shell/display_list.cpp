#include "shell/display_list.h"

int CDisplayList::OfferEvent(CKVEvent* /*event*/) { return 0; }
