// The adjacency records seen from the other side: for each province, the
// provinces whose records name it as neighbour (the map's records need not
// run both ways). Kept in step with every change of a province's records
// (SetAdjacencyRecords, SetAdjacency and what calls them, and the province
// array made or taken down): the first question after a change reads the
// records again.
#pragma once

#include <cstdint>
#include <span>

#include "world/Province.h"

// Province `from`'s record at `slot` names the province as its neighbour;
// the record's crossing (kind and through) comes along, so that a walk over
// the links need not read the naming province's records.
struct AdjacencyLink {
    std::int32_t from = 0;
    std::int32_t slot = 0;
    std::int32_t kind = 0;
    std::int32_t through = 0;
};

// Every record naming the province id, by the naming province's id and
// then its slot; empty without the province array or outside it. Valid
// until the next change of any province's records.
std::span<const AdjacencyLink> GetLinksInto(std::int32_t id);

// The province's own records, in its order (GetAdjacency's), from one
// table of every province's records side by side: a walk over many
// provinces reads them without reading each province. Empty without the
// province array or outside it. Valid until the next change of any
// province's records.
std::span<const AdjacencyRecord> GetRecordsOutOf(std::int32_t id);

// Counts the province arrays made (CreateProvinceArray): a new array's
// provinces start with clear route scratch.
std::uint64_t GetProvinceArrayGeneration();
