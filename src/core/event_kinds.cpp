#include "core/event_kinds.h"

#include "core/byte_order.h"
#include "core/event_routes.h"

void CKVIntEventData::WriteTo(std::uint8_t* out) const {
    CKVEventData::WriteTo(out);
    WriteI32LE(out + 16, value);
}

CKVIntEventData CKVIntEventData::ReadFrom(const std::uint8_t* in) {
    CKVIntEventData data;
    static_cast<CKVEventData&>(data) = CKVEventData::ReadFrom(in);
    data.value = ReadI32LE(in + 16);
    return data;
}

void CKVTimerEventData::WriteTo(std::uint8_t* out) const {
    CKVEventData::WriteTo(out);
    newDate.WriteTo(out + 16);
}

CKVTimerEventData CKVTimerEventData::ReadFrom(const std::uint8_t* in) {
    CKVTimerEventData data;
    static_cast<CKVEventData&>(data) = CKVEventData::ReadFrom(in);
    data.newDate = GameDate::ReadFrom(in + 16);
    return data;
}

int CKVAnimTickEvent::Dispatch() {
    EventHandlerSlot displayList = GetEventRoutes().displayList;
    return displayList != nullptr ? displayList(this) : 0;
}
