// A broken country starts anew, and the emperor's title moves.
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/game_services.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/relation_actions.h"
#include "country/rulers.h"
#include "country/war_exits.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "military/combat.h"
#include "military/combat_server.h"
#include "military/unit.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/religion.h"

namespace {

// The local player has discovered the country's capital.
bool LocalPlayerKnowsCapital(const CKVCountry& country) {
    const CKVPlayer* player = GetLocalPlayer();
    const CProvince* capital = GetProvince(country.capital);
    return player != nullptr && capital != nullptr && capital->IsKnownTo(player->GetIndex());
}

// The province's control returns to `to`; `from` held it.
void TakeBack(CProvince& province, CKVCountry* to, CKVCountry* from) {
    province.control = GetCurrentDate();
    province.SetController(to);
    province.UpdateBlockade();
    if (from != nullptr) province.PropagateSupply(from);
    if (to != nullptr) province.PropagateSupply(to);
}

// C leaves the side and makes peace with every member of the other side.
void LeaveSide(CKVCountry& c, CKVAlliance* side, const CKVAlliance* other) {
    if (side == nullptr || !side->IsValid() || !side->HasMember(c.GetIndex())) return;
    side->members.Remove(c.GetIndex());
    if (other == nullptr) return;
    std::vector<std::int32_t> enemies;
    other->members.ForEach([&](std::int32_t m) { enemies.push_back(m); });
    for (const std::int32_t m : enemies) {
        CKVCountry* enemy = GetCountryByIndex(m);
        if (enemy == nullptr) continue;
        EndWarWith(c.GetIndex(), *enemy);
        EndWarWith(m, c);
    }
}

// Rebel units in the province: back into their fight, or disbanded.
void SettleRebelUnits(const CProvince& province) {
    const std::int32_t rebels = GetRebelsCountryIndex();
    if (province.units == nullptr || rebels <= 0) return;
    std::vector<CKVUnit*> found;
    province.units->ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->removed == 0 && unit->owner != nullptr && unit->owner->GetIndex() == rebels)
            found.push_back(unit);
    });
    for (CKVUnit* unit : found) {
        CKVCombat* combat = unit->battle != nullptr ? unit->battle : unit->siege;
        if (combat != nullptr) {
            const std::uint8_t flag = unit->battle != nullptr ? unit->battleSideIndex : unit->siegeSideIndex;
            CKVCombatant& side = combat->sides[flag != 0 ? 0 : 1];
            if (!side.units.Contains(unit)) side.units.AddTail(unit);
        } else {
            unit->Disband();
        }
    }
}

}  // namespace

int CKVCountry::OnCountryBroken(CKVEvent* /*event*/) {
    // The local player hears of it.
    if (IsLocalPlayer())
        PostGameMessageOneArg(97, GetIndex(), GetName(), "");
    else if (LocalPlayerKnowsCapital(*this))
        PostGameMessageOneArg(98, GetIndex(), GetName(), "");
    // The monarch's skills fall to 3.
    if (monarch != nullptr) monarch->MIL = monarch->DIP = monarch->ADM = 3;
    // Its enemies stop refusing trade.
    std::vector<std::int32_t> refresh{GetIndex()};
    for (std::int32_t j = 0; j < kCountryIndexCount; ++j) {
        if (GetCountryByIndex(j) == nullptr || diplomacy->relationrecords[j].atwar == 0) continue;
        refresh.push_back(j);
        diplomacy->relationrecords[j].refusetrade = 0;
    }
    // It leaves every war; a war with an empty side ends.
    CList<CKVWar*>& wars = GetWarList();
    for (auto* node = wars.GetHead(); node != nullptr;) {
        auto* next = node->next;
        CKVWar* war = node->item;
        if (!node->deleted && war != nullptr) {
            LeaveSide(*this, war->Attackers(), war->Defenders());
            LeaveSide(*this, war->Defenders(), war->Attackers());
            if ((war->Attackers() != nullptr && war->Attackers()->members.IsEmpty()) ||
                (war->Defenders() != nullptr && war->Defenders()->members.IsEmpty())) {
                wars.RemoveNode(node);
                delete war;
            }
        }
        node = next;
    }
    // Its provinces come back from the rebels and the capital, the rest stays with who holds them.
    const std::int32_t rebels = GetRebelsCountryIndex();
    std::vector<std::int32_t> owned;
    ownedprovinces.ForEach([&](std::int32_t id) { owned.push_back(id); });
    for (const std::int32_t id : owned) {
        CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        CKVCountry* x = p->GetController();
        const std::int32_t xi = x != nullptr ? x->GetIndex() : 0;
        if (x != nullptr && xi == rebels) {
            TakeBack(*p, this, x);
        } else if (x == this) {
        } else if (id == capital) {
            TakeBack(*p, this, x);
        } else if (x == nullptr || xi == 0 || xi == GetHiddenCountryIndex() || xi == GetMercenariesCountryIndex() ||
                   xi == GetPiratesCountryIndex() || xi == GetNativesCountryIndex()) {
        } else {
            p->TransferOwnership(x, false);
            if (!x->nationalprovinces.Contains(id) && !x->claimedprovinces.Contains(id) &&
                !x->casusbelliprovinces.Contains(id))
                x->badboy = std::max(0.0f, x->badboy + 2.0f);
        }
        if (IsAuthority()) SettleRebelUnits(*p);
    }
    // Provinces it holds of others go back to their owners.
    std::vector<std::int32_t> held;
    controlledprovinces.ForEach([&](std::int32_t id) { held.push_back(id); });
    for (const std::int32_t id : held) {
        CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        CKVCountry* owner = p->GetOwner();
        if (owner != nullptr && owner != this && owner != p->GetController()) TakeBack(*p, owner, this);
    }
    // No longer defender of the faith; victory points lost; stability to 3.
    if (GetReligionDefender(GetReligion()) == GetIndex()) SetReligionDefender(GetReligion(), 0);
    basevp.AddPoints(kVpDiplomacy, -100.0f);
    technology->stability.SetLevel(3);
    // Every former enemy refreshes its war state; the authority updates the combats.
    for (const std::int32_t index : refresh)
        if (CKVCountry* country = GetCountryByIndex(index)) {
            country->diplomacy->RecomputeAtWar();
            country->RefreshWarState();
        }
    if (IsAuthority()) UpdateCountryCombats(this);
    return kEventTaken;
}

int CKVCountry::OnNewEmperor(CKVEvent* /*event*/) {
    // The country becomes emperor.
    const std::int32_t before = GetEmperorIndex();
    SetEmperorIndex(GetIndex());
    // The old and the new emperor redraw their shields and flags. Every
    // machine runs this handler, so the flag names are applied here and
    // not sent again.
    if (before != GetIndex()) {
        for (CKVCountry* country : {GetCountryByIndex(before), GetCountryByIndex(GetIndex())}) {
            if (country == nullptr) continue;
            auto* name = new CKVFlagNameEvent(country->GetID());
            CopyEventText(name->GetRecord().flagName, country->flagname);
            name->SetFlags(false, true);
            name->Dispatch();
            delete name;
        }
    }
    // News for those who know its capital.
    if (LocalPlayerKnowsCapital(*this))
        PostGameMessageTwoArgs(96, GetIndex(), GetRulerName(), GetName(), "", capital);
    // Victory points.
    basevp.AddPoints(kVpDiplomacy, GetDefine(DEF_VP_EMPEROR));
    return kEventTaken;
}
