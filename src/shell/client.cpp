#include "shell/client.h"

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/timer.h"

CKVClient::CKVClient() { SetID(kClientID); }

int CKVClient::HandleEvent(CKVEvent* event) {
    if (event->GetType() == _CKVEVT_TIMER_DATE_) {
        // Whatever class carries it, the days are the i32 at +16 of its block.
        std::uint8_t block[CKVIntEventData::kSize] = {};
        if (event->GetDataSize() >= CKVIntEventData::kSize) {
            event->WriteData(block);
            AdvanceDate(CKVIntEventData::ReadFrom(block).value);
        }
    }
    return 0;
}
