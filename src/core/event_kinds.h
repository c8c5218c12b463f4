// The data kinds of events and their classes: each record is the 16-byte
// head followed by the kind's own fields, written field by field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/event.h"
#include "core/event_ids.h"

// One signed 32-bit value at +16 (the date event's days, pings, AI ticks).
struct CKVIntEventData : CKVEventData {
    std::int32_t value = 0;

    static constexpr std::size_t kSize = 20;
    void WriteTo(std::uint8_t* out) const;
    static CKVIntEventData ReadFrom(const std::uint8_t* in);
};

class CKVIntEvent final : public CKVEventTemplate<CKVIntEventData> {
public:
    CKVIntEvent(std::uint16_t type, const CKVID& target, std::int32_t value)
        : CKVEventTemplate<CKVIntEventData>(type, target) {
        GetRecord().value = value;
    }
    std::int32_t GetValue() const { return GetRecord().value; }
};

// A date at +16: the new date of the month and year events.
struct CKVTimerEventData : CKVEventData {
    GameDate newDate;

    static constexpr std::size_t kSize = 20;
    void WriteTo(std::uint8_t* out) const;
    static CKVTimerEventData ReadFrom(const std::uint8_t* in);
};

class CKVTimerEvent final : public CKVEventTemplate<CKVTimerEventData> {
public:
    CKVTimerEvent(std::uint16_t type, const CKVID& target, const GameDate& newDate)
        : CKVEventTemplate<CKVTimerEventData>(type, target) {
        GetRecord().newDate = newDate;
    }
    const GameDate& GetNewDate() const { return GetRecord().newDate; }
};

// The raw clock ticks since the last frame at +16; made and delivered on
// this machine only.
using CKVAnimTickEventData = CKVIntEventData;

// _CKVEVT_TICK_ANIMATIONS_ to the global identity; its delivery offers it
// to the display list.
class CKVAnimTickEvent final : public CKVEventTemplate<CKVAnimTickEventData> {
public:
    explicit CKVAnimTickEvent(std::int32_t ticks)
        : CKVEventTemplate<CKVAnimTickEventData>(_CKVEVT_TICK_ANIMATIONS_, kGlobalID) {
        GetRecord().value = ticks;
    }
    std::int32_t GetTicks() const { return GetRecord().value; }
    int Dispatch() override;
};
