// What the computer player keeps about each province beside the world's own
// record: the province's strategic value (how much holding it is worth to
// every computer-run country; its definition's value from the start of a
// game) and the object occupying it, which may forbid merging units there.
// Authority only; a game's teardown clears both.
#pragma once

#include <cstdint>

class CProvince;

// Something standing in a province that has a say in what the agents do
// there.
class CAIProvinceOccupant {
public:
    virtual ~CAIProvinceOccupant() = default;
    // Whether units may be merged in the province.
    virtual bool AllowsMerging(const CProvince& province) const = 0;
};

// The province's strategic value; 0 for a province never set or an id
// outside the map.
std::int32_t GetProvinceStrategicValueOf(std::int32_t provinceId);
// Ignored for an id outside the map.
void SetProvinceStrategicValue(std::int32_t provinceId, std::int32_t value);
// Every province's value as its definition gives it (a game starts, its
// provinces read).
void LoadProvinceStrategicValues();

// The province's occupant, null for none. The occupant stays the caller's:
// it must be taken off (null) before it goes.
CAIProvinceOccupant* GetProvinceOccupant(std::int32_t provinceId);
void SetProvinceOccupant(std::int32_t provinceId, CAIProvinceOccupant* occupant);
// No occupant, or one that allows merging.
bool ProvinceAllowsMerging(const CProvince& province);

// Every value back to 0 and every occupant off (a game ends).
void ClearProvinceAIValues();
