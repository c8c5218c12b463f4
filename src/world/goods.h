// The goods table. Stand-in until goods are built: it holds only the
// default good "nothing".
#pragma once

#include <cstdint>

// Reads db\goods.txt into the goods table again; the stand-in holds only
// "nothing" (index 0).
void LoadGoods();
// The index of a good by name (without regard to case), -1 when unknown.
std::int32_t GetGoodsIndex(const char* name);
