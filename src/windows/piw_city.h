// City-picture layouts of the own-province window: where each piece of the
// small landscape with its town stands (houses, trees, the fortress, the
// port, the natives and the buildings that can be ordered). A layout is
// read from db\interface\piw\<name>.txt:
//
//     house1 = { x = 10 y = 40 }
//     tree7 = { x = 60 y = 12 }
//     fort = { x = 100 y = 30 }
//     }
//
// Names are compared without regard to case; "tree<N>" (1 to 15) is a
// tree picture. A layout never changes after it is read.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"

class ParseContext;

struct CPiwEntry {
    static constexpr std::int32_t kChurch = 0;
    static constexpr std::int32_t kHouse1 = 1;
    static constexpr std::int32_t kHouse2 = 2;
    static constexpr std::int32_t kHouse3 = 3;
    static constexpr std::int32_t kHouse4 = 4;
    static constexpr std::int32_t kFort = 5;
    static constexpr std::int32_t kPort = 6;
    static constexpr std::int32_t kBarracks = 7;
    static constexpr std::int32_t kBank = 8;
    static constexpr std::int32_t kEmbassy = 9;
    static constexpr std::int32_t kMerchant = 10;
    static constexpr std::int32_t kResource = 11;
    static constexpr std::int32_t kTree = 12;
    static constexpr std::int32_t kTrading = 13;
    static constexpr std::int32_t kNative = 14;
    static constexpr std::int32_t kFortBackground = 15;

    std::int32_t kind = kTree;
    // From the window's top-left corner; x is the file's x plus 4.
    Point position{0, 0};
    // The interface button the piece stands for, -1 when none.
    std::int32_t button = -1;
    // For a tree, its picture 1 to 15; 0 for a piece of an unknown name.
    std::int32_t tree = 0;
};

class CPiwCity {
public:
    // Appends the entries of one layout file, read through the context up
    // to its closing "}" or the end of the file. Unknown names and entries
    // without a block are reported in the critical-error box. Returns 0.
    int Read(ParseContext* context);

    const std::vector<CPiwEntry>& GetEntries() const { return entries_; }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(entries_.size()); }

private:
    std::vector<CPiwEntry> entries_;
};
