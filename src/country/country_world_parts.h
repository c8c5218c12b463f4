// What a country keeps of the world model's records. Stand-in until the
// religions and cultures are built: a country's state religion with its
// tolerance per religion and its accepted cultures. Each class is replaced
// by the world model's own, whose operations of the same names these keep.
#pragma once

#include <cstdint>
#include <vector>

#include "core/list.h"

class CKVCountry;

// A country's state religion (-1 none) and tolerance toward each religion.
class CKVReligion {
public:
    // Tolerance sized by the religion count of this moment, all 0.
    CKVReligion();
    std::int32_t GetStateReligion() const { return stateReligion_; }
    void SetStateReligion(std::int32_t religion) { stateReligion_ = religion; }
    std::int32_t GetToleranceCount() const { return static_cast<std::int32_t>(tolerance_.size()); }
    // The tolerance toward a religion, 0 outside the array.
    float GetTolerance(std::int32_t religion) const {
        return religion >= 0 && religion < GetToleranceCount() ? tolerance_[static_cast<std::size_t>(religion)] : 0.0f;
    }

private:
    std::int32_t stateReligion_ = -1;
    std::vector<float> tolerance_;
};

// A country's accepted cultures; the first is the primary one.
class CKVCulture {
public:
    // The first culture, or "none" (0) when the list is empty.
    std::int32_t GetPrimary() const { return cultures_.IsEmpty() ? 0 : cultures_.GetHeadItem(); }
    bool HasCulture(std::int32_t index) const { return cultures_.Contains(index); }
    void AddCulture(std::int32_t index) { cultures_.AddTail(index); }

private:
    CList<std::int32_t> cultures_;
};
