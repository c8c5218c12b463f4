// The data kinds of events that the engine core itself makes and handles:
// one integer, a date, and the animation tick. Each record is the 16-byte
// head followed by the kind's own fields, written field by field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_record.h"

// One signed 32-bit value at +16 (the date event's days, pings, AI ticks,
// skills, cultures and the other one-number events).
struct CKVIntEventData : CKVEventRecord<CKVIntEventData, 20> {
    std::int32_t value = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.value);
    }
};
using CKVIntData = CKVIntEventData;

class CKVIntEvent : public CKVEventTemplate<CKVIntEventData> {
public:
    CKVIntEvent(std::uint16_t type, const CKVID& target, std::int32_t value)
        : CKVEventTemplate<CKVIntEventData>(type, target) {
        GetRecord().value = value;
    }
    explicit CKVIntEvent(const CKVIntEventData& record)
        : CKVEventTemplate<CKVIntEventData>(record) {}
    std::int32_t GetValue() const { return GetRecord().value; }
};

// A date at +16: the new date of the month and year events (and of the one
// game start that is sent with a date).
struct CKVTimerEventData : CKVEventRecord<CKVTimerEventData, 20> {
    GameDate newDate;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.newDate);
    }
};

class CKVTimerEvent : public CKVEventTemplate<CKVTimerEventData> {
public:
    CKVTimerEvent(std::uint16_t type, const CKVID& target, const GameDate& newDate)
        : CKVEventTemplate<CKVTimerEventData>(type, target) {
        GetRecord().newDate = newDate;
    }
    explicit CKVTimerEvent(const CKVTimerEventData& record)
        : CKVEventTemplate<CKVTimerEventData>(record) {}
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

// Hands the packet factory the builders of the core's own kinds (the bare
// head, one integer, a date); the kinds of the countries register theirs
// with RegisterEventKinds.
void RegisterCoreEventKinds();
