// The ruling monarch's skills, name and the date its pending skills wait
// for. Each acts only while the country has a ruling monarch.
#include <cstdint>
#include <cstring>

#include "core/event.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/game_date.h"
#include "country/country.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"

namespace {

// Skills are stored as sent; reading one caps it at 9.
int SetSkill(CKVCountry& country, CKVEvent* event, std::int32_t CKVMonarch::*skill) {
    CKVIntData data;
    ReadEventAs(*event, data);
    if (country.monarch != nullptr) country.monarch->*skill = data.value;
    return kEventTaken;
}

}  // namespace

int CKVCountry::OnSetADM(CKVEvent* event) { return SetSkill(*this, event, &CKVMonarch::ADM); }
int CKVCountry::OnSetMIL(CKVEvent* event) { return SetSkill(*this, event, &CKVMonarch::MIL); }
int CKVCountry::OnSetDIP(CKVEvent* event) { return SetSkill(*this, event, &CKVMonarch::DIP); }

// The name a peer sends is cut to its field and always terminated.
int CKVCountry::OnRenameMonarch(CKVEvent* event) {
    CKVMonarchNameEventData data;
    ReadEventAs(*event, data);
    if (monarch == nullptr) return kEventTaken;
    char name[sizeof data.payload + 1] = {};
    std::memcpy(name, data.payload, sizeof data.payload);
    name[sizeof data.payload - 1] = '\0';
    monarch->SetName(name);
    return kEventTaken;
}

// The later of the two dates stays; pending skills not yet set take the
// current ones either way.
int CKVCountry::OnSetMonarchSkillDate(CKVEvent* event) {
    CKVDateEventData data;
    ReadEventAs(*event, data);
    if (monarch == nullptr) return kEventTaken;
    if (IsDateBefore(monarch->dateCompleted, data.skillDate)) monarch->dateCompleted = data.skillDate;
    if (monarch->oADM == -1) monarch->oADM = monarch->ADM;
    if (monarch->oDIP == -1) monarch->oDIP = monarch->DIP;
    if (monarch->oMIL == -1) monarch->oMIL = monarch->MIL;
    return kEventTaken;
}
