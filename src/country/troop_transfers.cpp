// A country's handlers that move troops between two of its units (a unit
// merging into others, a detachment) and that record a province its units
// discovered. The events come from peers: units that are not the
// country's, of the wrong kind, or amounts below 0 are refused and logged.
#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "military/unit.h"
#include "world/Province.h"

namespace {

CKVUnit* OwnUnit(CKVCountry& country, const CKVID& id) {
    auto* unit = dynamic_cast<CKVUnit*>(ResolveID(id));
    if (unit == nullptr || unit->removed != 0 || unit->owner != &country) return nullptr;
    return unit;
}

// Moves up to `amount` whole troops of one count (0 artillery or warships,
// 1 cavalry or galleys, 2 infantry or transports) between two units of the
// country of the same kind.
int Transfer(CKVCountry& country, CKVEvent* event, bool naval, int count) {
    auto* transfer = dynamic_cast<CKVTransferTroopsEvent*>(event);
    if (transfer == nullptr) return kEventTaken;
    const auto& record = transfer->GetRecord();
    CKVUnit* giver = OwnUnit(country, record.unit);
    CKVUnit* taker = OwnUnit(country, record.otherUnit);
    if (giver == nullptr || taker == nullptr || giver == taker || giver->IsNavalUnit() != naval ||
        taker->IsNavalUnit() != naval || record.amount < 0) {
        MOD_LOG("Troop transfer refused: the units or the amount do not fit\n");
        return kEventTaken;
    }
    const std::int32_t whole = CKVUnit::Whole(giver->counts[count]);
    const float amount = static_cast<float>(record.amount < whole ? record.amount : whole);
    giver->counts[count] -= amount;
    if (giver->counts[count] < 0.00001f) giver->counts[count] = 0.0f;
    taker->counts[count] += amount;
    return kEventTaken;
}

}  // namespace

int CKVCountry::OnTransferArtillery(CKVEvent* event) { return Transfer(*this, event, false, 0); }
int CKVCountry::OnTransferCavalry(CKVEvent* event) { return Transfer(*this, event, false, 1); }
int CKVCountry::OnTransferInfantry(CKVEvent* event) { return Transfer(*this, event, false, 2); }
int CKVCountry::OnTransferWarships(CKVEvent* event) { return Transfer(*this, event, true, 0); }
int CKVCountry::OnTransferGalleys(CKVEvent* event) { return Transfer(*this, event, true, 1); }
int CKVCountry::OnTransferTransports(CKVEvent* event) { return Transfer(*this, event, true, 2); }

int CKVCountry::OnDiscoverProvince(CKVEvent* event) {
    auto* discovery = dynamic_cast<CKVProvEvent*>(event);
    if (discovery == nullptr) return kEventTaken;
    const std::int32_t id = discovery->GetRecord().value;
    if (id < 1 || id > kLastProvinceId) {
        MOD_LOG("Discovery refused: province %d is outside the map\n", id);
        return kEventTaken;
    }
    CProvince* province = GetProvince(id);
    if (province == nullptr || province->IsKnownTo(GetIndex())) return kEventTaken;
    province->Discover(GetIndex());
    if (!knownprovinces.Contains(id)) knownprovinces.AddTail(id);
    if (IsLocalPlayer()) province->SetKnown(true);
    return kEventTaken;
}
