// The country handlers of combat results and of provinces changing hands:
// battles and sieges won and lost move the war scores, the war's end date
// and the victory points; a change of control hands the province to its
// new controller (or back to a friendly owner), and a defecting province
// goes to its new owner.
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/subscriptions.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/random.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "country/province_access.h"
#include "country/war_exits.h"
#include "game/war.h"
#include "military/server.h"
#include "ui/message_types.h"
#include "shell/sound.h"
#include "world/Province.h"
#include "world/construction.h"
#include "world/port.h"
#include "world/city.h"
#include "world/religion.h"

namespace {

enum : std::int32_t {
    kMessageProvinceOccupied = 124,  // PROVOWNOCC
    kMessageLandBattleLost = 125,    // LBLOSS
    kMessageLandBattleWon = 126,     // LBWIN
    kMessageNavalBattleLost = 127,   // NBLOSS
    kMessageNavalBattleWon = 128,    // NBWIN
    kMessageSiegeWon = 129,          // SBWIN
    kMessageDefectedToUs = 130,      // DEFECTTU
    kMessageDefectedFromUs = 131,    // DEFECTU
    kMessageDefectedOther = 132,     // DEFECTO
    kMessageSiegeWonOther = 142,     // SBWINOTHER
    kMessageLandBattleWonOther = 143,  // LBWINOTHER
};

// The local player hears its battles.
enum : std::int32_t {
    kSoundLandBattleWon = 16,
    kSoundLandBattleLost = 17,
    kSoundNavalBattleWon = 18,
    kSoundNavalBattleLost = 19,
};
// The computer players hear of a change of control.
constexpr std::int32_t kSubscribersControl = 21;

// Battle and siege victory points go to this category.
constexpr std::int32_t kVpBattles = 2;
// The looting roll when a province with a manufactory falls.
constexpr std::int32_t kLootingChance = 2;

bool ControlInTable(std::int32_t index) { return index > 0 && index < kCountryIndexCount; }
CKVCountry* ControlCountryAt(std::int32_t index) { return ControlInTable(index) ? GetCountryByIndex(index) : nullptr; }
const char* ControlNameOf(std::int32_t index) { return GetCountryDisplayName(index); }

bool IsReservedOtherThanRoot(std::int32_t index) {
    return index != 0 && (index == GetRebelsCountryIndex() || index == GetNativesCountryIndex() ||
                          index == GetPiratesCountryIndex() || index == GetMercenariesCountryIndex() ||
                          index == GetHiddenCountryIndex());
}

// The province the event names, null (and logged) when it is off the map.
CProvince* ProvinceNamed(std::int32_t id, const char* what) {
    CProvince* province = id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr;
    if (province == nullptr) MOD_LOG("%s refused: province %d is not on the map\n", what, id);
    return province;
}

// The war between the country and the loser, when there is one: its end
// date becomes today and the country's score against the loser grows by
// the whole part of the increment, capped at 95.
void WarScoreStep(CKVCountry& country, std::int32_t loser, float increment) {
    if (!ControlInTable(loser)) return;
    CKVWar* war = ResolveWar(country.diplomacy->FindWarIdentityWith(loser));
    if (war == nullptr) return;
    war->enddate = GetCurrentDate();
    CKVWarScoreDB* table = nullptr;
    war->GetSideOf(country.GetIndex(), &table);
    table->Add(country.GetIndex(), loser, static_cast<std::int32_t>(std::trunc(increment)));
}

// The points keep to the option and to ordinary countries by themselves.
void AwardBattlePoints(CKVCountry& country, float points) { country.basevp.AddPoints(kVpBattles, points); }

// The losers the combat server named: entries without a country are
// skipped by the callers.
std::vector<std::int32_t> Losers(const CKVBattleWonEventData& data) {
    return std::vector<std::int32_t>(data.entries.begin(), data.entries.begin() + static_cast<std::ptrdiff_t>(data.EntryCount()));
}

}  // namespace

int CKVCountry::OnProvBattleWon(CKVEvent* event) {
    CKVBattleWonEventData data;
    ReadEventAs(*event, data);
    CProvince* province = ProvinceNamed(data.province, "Battle won");
    if (province == nullptr) return kEventTaken;
    const bool naval = province->HasNavalTerrain();
    const bool major = data.combatKind != 0;
    const std::vector<std::int32_t> losers = Losers(data);
    bool againstOutlaws = false;
    for (const std::int32_t l : losers) {
        CKVCountry* loser = ControlCountryAt(l);
        if (loser == nullptr) continue;
        if (l == GetRebelsCountryIndex() || l == GetNativesCountryIndex() || l == GetPiratesCountryIndex())
            againstOutlaws = true;
        if (IsAuthority() && naval && RandomAbsInt() % 100 < 15 && !IsReservedOtherThanRoot(l))
            QueueEvent(new CKVCountryEvent(_CKVEVT_STEAL_EXPLORATION_, GetID(), l));
        if (loser->IsLocalPlayer())
            PostProvinceMessage(naval ? kMessageNavalBattleLost : kMessageLandBattleLost, l, data.province,
                                {ControlNameOf(GetIndex()), province->GetName()});
        WarScoreStep(*this, l, GetDefine(major ? DEF_WARSCORE_MAJOR_BATTLE_WON : DEF_WARSCORE_BATTLE_WON));
    }
    if (!againstOutlaws) AwardBattlePoints(*this, GetDefine(major ? DEF_VP_MAJOR_BATTLE_WON : DEF_VP_BATTLE_WON));
    if (!losers.empty() && ControlCountryAt(losers.front()) != nullptr) {
        const std::int32_t first = losers.front();
        if (IsLocalPlayer()) {
            PlayEffectOnSoundDevice(naval ? kSoundNavalBattleWon : kSoundLandBattleWon);
            PostProvinceMessage(naval ? kMessageNavalBattleWon : kMessageLandBattleWon, GetIndex(), data.province,
                                {ControlNameOf(first), province->GetName()});
        } else if (LocalPlayerKnowsCapitalOf(*this))
            PostProvinceMessage(kMessageLandBattleWonOther, GetIndex(), data.province,
                                {ControlNameOf(GetIndex()), ControlNameOf(first), province->GetName()});
    }
    return kEventTaken;
}

int CKVCountry::OnProvBattleLost(CKVEvent* event) {
    CKVBattleLostEventData data;
    ReadEventAs(*event, data);
    const CProvince* province = ProvinceNamed(data.province, "Battle lost");
    if (province == nullptr) return kEventTaken;
    basevp.AddPoints(kVpBattles, GetDefine(data.combatKind != 0 ? DEF_VP_MAJOR_BATTLE_LOST : DEF_VP_BATTLE_LOST));
    if (IsLocalPlayer())
        PlayEffectOnSoundDevice(province->HasNavalTerrain() ? kSoundNavalBattleLost : kSoundLandBattleLost);
    return kEventTaken;
}

int CKVCountry::OnProvSiegeWon(CKVEvent* event) {
    CKVBattleWonEventData data;
    ReadEventAs(*event, data);
    CProvince* province = ProvinceNamed(data.province, "Siege won");
    if (province == nullptr) return kEventTaken;
    const std::vector<std::int32_t> losers = Losers(data);
    if (!losers.empty() && ControlCountryAt(losers.front()) != nullptr) {
        const std::int32_t first = losers.front();
        if (IsLocalPlayer())
            PostProvinceMessage(kMessageSiegeWon, GetIndex(), data.province, {province->GetName(), ControlNameOf(first)});
        else if (LocalPlayerKnowsCapitalOf(*this))
            PostProvinceMessage(kMessageSiegeWonOther, GetIndex(), data.province,
                                {ControlNameOf(first), ControlNameOf(GetIndex()), province->GetName()});
    }
    const float increment = GetDefine(data.combatKind != 0 ? DEF_WARSCORE_MAJOR_SIEGE_WON : DEF_WARSCORE_SIEGE_WON);
    for (const std::int32_t l : losers)
        if (ControlCountryAt(l) != nullptr) WarScoreStep(*this, l, increment);
    const CKVCity* city = province->GetCity();
    const std::int32_t size = city != nullptr ? city->GetSizeClass() : 0;
    AwardBattlePoints(*this, static_cast<float>(size + 1) * GetDefine(DEF_VP_SIEGE_WON));
    return kEventTaken;
}

int CKVCountry::OnProvSiegeLost(CKVEvent* event) {
    CKVBattleLostEventData data;
    ReadEventAs(*event, data);
    CProvince* province = ProvinceNamed(data.province, "Siege lost");
    if (province == nullptr) return kEventTaken;
    const CKVCity* city = province->GetCity();
    const std::int32_t fortress = city != nullptr ? city->GetFortressLevel() : 0;
    basevp.AddPoints(kVpBattles, static_cast<float>(fortress + 1) * GetDefine(DEF_VP_SIEGE_LOST));
    return kEventTaken;
}

int CKVCountry::OnProvChangeControl(CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    CProvince* p = ProvinceNamed(data.value, "Change of control");
    if (p == nullptr) return kEventTaken;
    CKVCountry* previous = p->GetController();
    const std::int32_t o = previous != nullptr ? previous->GetIndex() : 0;

    // Whatever was being built there is given up: the authority asks, and
    // its cancel reaches every machine.
    if (IsAuthority() && p->constructions != nullptr) {
        std::vector<CKVID> underWay;
        p->constructions->ForEach([&](CKVConstruction* c) { underWay.push_back(c->CKVDynamicObject::GetID()); });
        for (const CKVID& id : underWay) SendRequestCancelConstruction(id);
    }

    // A national claim: the province is handed over, and its owner (when
    // there is one) gives a casus belli.
    if (HasNationalClaimOn(p->GetId())) {
        if (IsAuthority() && p->GetOwner() != nullptr) {
            GameDate expiry = GetCurrentDate();
            AddMonthsToDate(expiry, static_cast<std::int32_t>(std::trunc(GetDefine(DEF_COUNTRY_CB_TOT_MONTHS))));
            auto* cb = new CKVCasusBelliEvent(GetID(), expiry, p->GetOwner()->GetID());
            cb->SetFlags(true, true);
            QueueEvent(cb);
        }
        p->TransferOwnership(this, false);
    }

    WarScoreStep(*this, o, GetDefine(DEF_WARSCORE_CONTROL_PROVINCE));

    CKVCountry* owner = p->GetOwner();
    CKVCountry* n = this;
    if (owner != nullptr) {
        if (GetIndex() == GetRebelsCountryIndex() && owner != p->GetController()) {
            n = owner;
        } else if (owner != this) {
            const CKVDipRelation& r = diplomacy->relationrecords[owner->GetIndex()];
            if (r.atwar == 0 &&
                (r.dynastic != 0 || r.military != 0 || r.cobelligerent != 0 || r.vassal != 0 || r.overlord != 0))
                n = owner;
        }
    }

    if (previous != nullptr && previous->IsLocalPlayer() && GetIndex() != GetNativesCountryIndex())
        PostProvinceMessage(kMessageProvinceOccupied, o, p->GetId(), {p->GetName(), ControlNameOf(GetIndex())});

    if (n != previous) {
        p->control = GetCurrentDate();
        p->SetController(n);
        p->UpdateBlockade();
        if (previous != nullptr) p->PropagateSupply(previous);
        if (n != nullptr) p->PropagateSupply(n);
    }
    // A country knows every province it holds, as it does when a save lists
    // them; the natives and the rebels take provinces no army of theirs walked to.
    if (n != nullptr && !p->IsKnownTo(n->GetIndex())) {
        p->Discover(n->GetIndex());
        if (n->IsLocalPlayer()) p->SetKnown(true);
    }

    // Taking the capital of a country whose faith reveals its map: every
    // province the owner knew becomes known to the taker.
    if (owner != nullptr && n == this && n != owner && p->GetId() == owner->capital) {
        const ReligionRecord* faith = GetReligionRecord(owner->GetReligion());
        if (faith != nullptr && faith->revealMap) {
            std::vector<std::int32_t> known;
            owner->knownprovinces.ForEach([&](std::int32_t id) { known.push_back(id); });
            for (const std::int32_t id : known) {
                CProvince* q = GetProvince(id);
                if (q == nullptr || q->IsKnownTo(GetIndex())) continue;
                q->Discover(GetIndex());
                if (!knownprovinces.Contains(id)) knownprovinces.AddTail(id);
                if (IsLocalPlayer()) q->SetKnown(true);
            }
        }
    }

    if (IsAuthority()) {
        // The fleets in the port put to sea.
        if (const CKVPort* port = p->GetPortLink()) {
            CKVUnitList leaving;
            port->docked.ForEach([&](CKVUnit* fleet) { leaving.AddTail(fleet); });
            leaving.RequestMove(p->GetSeaAdjacency(), true);
        }
        if (p->GetController() != p->GetOwner() && p->GetCity() != nullptr &&
            p->GetCity()->manufactory != CKVCity::kNoManufactory)
            RollManufactoryDestruction(kLootingChance, p->GetId());
        NotifySubscribers(kSubscribersControl, &CAISubscriber::OnProvinceControlChanged, this, p);
    }
    return kEventTaken;
}

int CKVCountry::OnProvChangeOwner(CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    CProvince* p = ProvinceNamed(data.value, "Change of owner");
    if (p == nullptr) return kEventTaken;
    CKVCountry* old = p->GetOwner();
    const std::int32_t oldIndex = old != nullptr ? old->GetIndex() : 0;
    p->TransferOwnership(this, false);
    p->province_revoltrisk = 0;
    if (!p->IsKnownTo(GetIndex())) p->Discover(GetIndex());
    if (!knownprovinces.Contains(p->GetId())) knownprovinces.AddTail(p->GetId());
    if (IsLocalPlayer()) p->SetKnown(true);

    const CKVCountry* controller = p->GetController();
    if (controller == nullptr || controller->GetIndex() != GetRebelsCountryIndex()) return kEventTaken;
    if (old != nullptr && old->IsLocalPlayer())
        PostProvinceMessage(kMessageDefectedFromUs, oldIndex, p->GetId(), {p->GetName(), ControlNameOf(GetIndex())});
    else if (IsLocalPlayer())
        PostProvinceMessage(kMessageDefectedToUs, GetIndex(), p->GetId(), {p->GetName(), ControlNameOf(oldIndex)});
    else if (p->IsKnown())
        PostProvinceMessage(kMessageDefectedOther, GetIndex(), p->GetId(), {p->GetName(), ControlNameOf(GetIndex())});
    return kEventTaken;
}
