// Trading posts: the lighter presence a country plants in a province it
// does not settle, with a level from 0 to 6 that yields a little trade.
#pragma once

#include <cstdint>
#include <string>

#include "core/script_value.h"
#include "world/city.h"

class ParseContext;

class CKVTradingPost : public CKVLevelBase, public CKVSettlement {
public:
    CKVTradingPost() = default;
    // A post placed in a province leaves it.
    ~CKVTradingPost() override;
    CKVTradingPost(const CKVTradingPost&) = delete;
    CKVTradingPost& operator=(const CKVTradingPost&) = delete;

    // Puts the post into a province (1..kLastProvinceId): its location and
    // the province's trading post mark.
    void PlaceInProvince(std::int32_t province);

    // The "tradingpost" block: "name", "level" (as an integer), "location".
    CLSList* WriteScript();
    // Reads the block after its "{": 0 after the "}", -2 at an unexpected
    // key, at a location outside 1..kLastProvinceId or at the end of the
    // file inside the block.
    int Read(ParseContext* context);

    // Kept within 0..6; a level that is not a number is refused.
    void SetLevel(float level) override;
    float GetCityValue() const override { return level_ * 0.1f + 0.4f; }
};
