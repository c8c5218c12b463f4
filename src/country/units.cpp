// Hiring privateers, sharing a discovery, taking a lost unit out of play,
// and the country's shield pictures and army picture set.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/identity.h"
#include "core/random.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/economy_math.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "military/natives.h"
#include "military/unit.h"
#include "military/unit_pictures.h"
#include "shell/display_list.h"
#include "shell/shell_settings.h"
#include "shell/unit_sprite.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/Province.h"

namespace {

// Sent to the other machines and delivered here.
void Announce(CKVEvent* event) {
    event->SetFlags(true, true);
    QueueEvent(event);
}

// The display order of a lost unit's fading picture.
constexpr std::int32_t kFadingPictureOrder = 401;

// The lost unit's picture, its look and place copied and its animation
// stopped, fades on the map; the display list frees it once faded. Nothing
// without a display list or the unit pictures (a headless game).
void ShowFadingPicture(const CKVUnit& unit, std::int32_t province) {
    if (GetDisplayList() == nullptr || !HasUnitSpriteDefinitions()) return;
    auto* fading = new CFadingProvinceSprite(province);
    const UnitPictures& pictures = unit.GetPictures();
    const UnitSpriteLook& look = pictures.look;
    fading->SetAppearance(look.country, look.type, look.action, look.direction, look.level);
    fading->SetWorldPosition(pictures.position.x, pictures.position.y);
    fading->GetSpriteWorld().SetTicksPerFrame(0);
    AddToDisplayList(fading, kFadingPictureOrder, 0);
}

// |next random number| mod n.
std::int32_t UnitsRoll(std::int32_t n) {
    const std::int32_t value = RandomAbsInt();
    return value < 0 ? 0 : value % n;
}

// Takes the unit's whole troops or ships off its owner's counters.
void RemoveFromOwnerCounters(const CKVUnit& unit) {
    CKVCountry* owner = unit.owner;
    if (owner == nullptr) return;
    const std::int32_t kinds[3] = {
        unit.IsLand() ? CKVCountry::kArtilleryCount : CKVCountry::kWarshipCount,
        unit.IsLand() ? CKVCountry::kCavalryCount : CKVCountry::kGalleyCount,
        unit.IsLand() ? CKVCountry::kInfantryCount : CKVCountry::kTransportCount,
    };
    for (int i = 0; i < 3; ++i) {
        std::int32_t& count = owner->unitcounts[kinds[i]];
        count = std::max(0, count - CKVUnit::Whole(unit.counts[i]));
    }
}

// The fleet of the country that carries the army, null when none does.
CKVNavalUnit* CarrierOf(CKVCountry& country, CKVUnit* army) {
    for (CKVUnitList* list : {&country.units, &country.unitsinproduction}) {
        for (auto* node = list->GetHead(); node != nullptr; node = node->next) {
            auto* fleet = dynamic_cast<CKVNavalUnit*>(node->item);
            if (!node->deleted && fleet != nullptr && fleet->cargo.Contains(army)) return fleet;
        }
    }
    return nullptr;
}

char g_shieldPath[kPathStringSize];

const char* ShieldPath(const char* format, std::int32_t index) {
    const char* tag = CountryTagFromIndex(index);
    const CKVCountry* country = GetCountryByIndex(index);
    FormatPathString(g_shieldPath, format, GetShellSettings().ShieldStyle, tag != nullptr ? tag : "",
                     country != nullptr ? country->flagname : "");
    return g_shieldPath;
}

}  // namespace

CKVUnit* ResolveUnit(const CKVID& id) { return dynamic_cast<CKVUnit*>(ResolveDynamicObject(id)); }

void CKVCountry::SendPrivateers(CKVCountry* country, std::int32_t seaZone, bool createFleet) {
    if (country == nullptr) return;
    const CKVID self = country->GetID();
    // The pirates' fleet, paid for by the country.
    if (createFleet) {
        CKVNewUnitOrder order;
        order.province = seaZone;
        order.unit = NewDynamicID();
        auto* fleet = new CKVBuildFleetEvent(_CKVEVT_CREATE_FLEET_, CKVID{kIdTypeCountry, GetPiratesCountryIndex()}, order);
        const std::int32_t r1 = UnitsRoll(3);
        const std::int32_t r2 = UnitsRoll(3);
        fleet->GetRecord().warships = static_cast<std::int16_t>(1 + r1 + r2);
        Announce(fleet);
        Announce(new CKVMoneyEvent(_CKVEVT_LOSEMONEY_, self, static_cast<float>(country->GetPrivateersPrice()),
                                   kExpenseGift));
    }
    // Infamy on a roll.
    if (UnitsRoll(100) < 10)
        Announce(new CKVIntEvent(_CKVEVT_CHANGE_BADBOY_, self, economy::WholeDefine(DEF_COUNTRY_BB_PRIVATEER)));
    // Once per owner of a province on the zone's shores.
    const CProvince* zone = GetProvince(seaZone);
    if (zone == nullptr) return;
    std::vector<const CKVCountry*> warned;
    for (std::int32_t i = 0; i < zone->GetAdjacencyTotal(); ++i) {
        const CProvince* shore = GetProvince(zone->GetNeighbour(i));
        const CKVCountry* owner = shore != nullptr ? shore->GetOwner() : nullptr;
        if (owner == nullptr || owner == country) continue;
        if (std::find(warned.begin(), warned.end(), owner) != warned.end()) continue;
        warned.push_back(owner);
        const CProvince* theirCapital = owner->GetCapitalProvince();
        const bool home = theirCapital != nullptr && theirCapital->GetContinent() == shore->GetContinent();
        Announce(new CKVRelationEvent(_CKVEVT_EXEC_RELATION_, self, home ? -50.0f : -25.0f, -10.0f, 19,
                                      static_cast<std::int16_t>(country->GetIndex()),
                                      static_cast<std::int16_t>(owner->GetIndex())));
        GameDate expiry = GetCurrentDate();
        AddMonthsToDate(expiry, economy::WholeDefine(DEF_COUNTRY_CB_PRIVATEER_MONTHS));
        Announce(new CKVCasusBelliEvent(owner->GetID(), expiry, self));
    }
}

void CKVCountry::SendDiscoverProvince(CKVCountry* country, std::int32_t province) {
    if (country == nullptr) return;
    Announce(new CKVProvEvent(_CKVEVT_DISCOVERPROVINCE_, country->GetID(), province));
}

void CKVCountry::RemoveUnit(const CKVID& id, bool disbanded) {
    // Only a unit that exists.
    CKVUnit* unit = ResolveUnit(id);
    if (unit == nullptr) return;
    // The computer player hears of it.
    if (unit->IsLand())
        NotifyArmyRemoved(unit);
    else
        NotifyFleetRemoved(unit);
    // The armies aboard go with their fleet, their men lost.
    if (auto* fleet = dynamic_cast<CKVNavalUnit*>(unit)) {
        std::vector<CKVUnit*> aboard;
        fleet->cargo.ForEach([&](CKVUnit* army) { aboard.push_back(army); });
        CKVLosses& losses = disbanded ? disbandlosses : attritionlosses;
        for (CKVUnit* army : aboard) {
            losses.counters[CKVLosses::kInfantry] += std::ceil(army->counts[2]);
            losses.counters[CKVLosses::kCavalry] += std::ceil(army->counts[1]);
            losses.counters[CKVLosses::kArtillery] += std::ceil(army->counts[0]);
            RemoveUnit(army->CKVDynamicObject::GetID(), disbanded);
        }
    }
    // It leaves the country's list and any fleet that carries it.
    units.Remove(unit);
    CKVNavalUnit* carrier = unit->IsLand() ? CarrierOf(*this, unit) : nullptr;
    // A fleet handed to another country (an heir keeping the fleets of a
    // country that goes) still carries the army: it leaves that cargo too.
    if (carrier == nullptr && unit->IsLand() && unit->AsLandUnit() != nullptr) {
        CKVNavalUnit* aboard = unit->AsLandUnit()->carrier;
        if (aboard != nullptr && aboard->cargo.Contains(unit)) carrier = aboard;
    }
    if (carrier != nullptr) {
        carrier->cargo.Remove(unit);
        // Nothing ties the army to the fleet any more (the fleet may go first).
        if (CKVLandUnit* army = unit->AsLandUnit(); army != nullptr && army->carrier == carrier) army->carrier = nullptr;
    }
    RemoveFromOwnerCounters(*unit);
    // The unit could not be emptied by losses before those are handled
    // here, so a fading picture always marks where it stood.
    const std::int32_t where = carrier != nullptr ? carrier->location : unit->location;
    const CProvince* province = GetProvince(where);
    const bool local = IsLocalPlayer();
    if (unit->vanished == 0 && local && province != nullptr && province->IsKnownTo(GetIndex()))
        ShowFadingPicture(*unit, where);
    if (local && !disbanded)
        PostProvinceMessage(unit->IsLand() ? kMessageArmyDestroyed : kMessageNavyDestroyed, GetIndex(), where,
                            {province != nullptr ? province->GetName() : ""});
    // The local player lets go of the unit (selection, menu).
    if (CKVPlayer* player = GetLocalPlayer()) player->OnUnitRemoved(unit);
    // It leaves its province and the building list.
    if (CProvince* standing = GetProvince(unit->location)) standing->RemoveUnit(unit);
    unitsinproduction.Remove(unit);
    // (A native army's men go back to their province's natives.)
    if (unit->removed == 0) {
        ReturnNativeArmy(*unit);
        unit->removed = 1;
        auto* kill = new CKVIdentityEvent(_CKVEVT_KILL_, id, id);
        kill->SetFlags(false, true);
        PushUndatedEvent(kill);
    }
}

std::int32_t CKVCountry::GetArmyGraphics() const {
    const CKVCountryDB* db = GetCountryDB();
    const CountryRecord* record = db != nullptr ? db->GetRecord(GetIndex()) : nullptr;
    return record != nullptr ? record->armyGfx.index : 0;
}

const char* GetShieldPicturePath(std::int32_t index) { return ShieldPath("gfx\\map\\shields\\%s\\shield_%s%s.bmp", index); }

const char* GetSmallShieldPath(std::int32_t index) {
    return ShieldPath("gfx\\map\\shields\\%s\\small\\smallshield_%s%s.bmp", index);
}
