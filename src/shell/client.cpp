#include "shell/client.h"

#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/timer.h"

CKVClient::CKVClient() { SetID(kClientID); }

int CKVClient::HandleEvent(CKVEvent* event) {
    if (event->GetType() == _CKVEVT_TIMER_DATE_) {
        // Whatever class carries it, the days are the i32 at +16 of its block.
        std::vector<std::uint8_t> block(event->GetDataSize());
        if (block.size() >= CKVIntEventData::kSize) {
            event->WriteData(block.data());
            AdvanceDate(CKVIntEventData::ReadFrom(block.data()).value);
        }
    }
    return 0;
}
