#include "military/unit_names.h"

#include <cstdio>

#include "core/event.h"
#include "country/country.h"
#include "country/event_kinds_military.h"
#include "military/unit.h"
#include "world/Province.h"

void MakeUnitName(CKVUnit& unit) {
    const CProvince* province = GetProvince(unit.location);
    if (unit.owner == nullptr || province == nullptr) return;
    auto* rename = new CKVRenameObjectEvent(unit.owner->GetID());
    rename->GetRecord().object = unit.CKVDynamicObject::GetID();
    std::snprintf(rename->GetRecord().name, sizeof rename->GetRecord().name, "%s", province->GetName());
    rename->SetFlags(true, true);
    SendEventAt(rename, GetCurrentDate());
}
