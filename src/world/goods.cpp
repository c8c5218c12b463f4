#include "world/goods.h"

#include "core/text_helpers.h"

void LoadGoods() {}

std::int32_t GetGoodsIndex(const char* name) {
    return name != nullptr && CompareEntryNames(name, "nothing") == 0 ? 0 : -1;
}
