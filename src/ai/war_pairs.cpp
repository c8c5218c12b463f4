/*
 * Returns at once and touches no state, whenever it is called.
 */
#include "ai/war_pairs.h"

void NotifyAllWarPairs() {}
