#include "country/elimination.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/ai_country.h"
#include "core/defines.h"
#include "core/event.h"
#include "core/game_date.h"
#include "core/mod_file.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_game.h"
#include "country/rulers.h"
#include "country/war_exits.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "military/combat.h"
#include "military/leader_server.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"
#include "world/moving_mecenat.h"
#include "world/religion.h"
#include "world/technology.h"

namespace {

bool g_sweeping = false;
CKVID g_eliminatedID = kNullID;
std::int32_t g_deliveryDepth = 0;
std::vector<CKVCountry*> g_awaitingDeletion;

std::vector<std::int32_t> CopyOf(const CList<std::int32_t>& list) {
    std::vector<std::int32_t> out;
    for (auto* node = list.GetHead(); node != nullptr; node = node->next) out.push_back(node->item);
    return out;
}

bool HasCityNoColony(const CProvince& p) { return p.HasCity() && !p.GetCity()->IsColony(); }

// The heir (or occupier) pays for a city province unless its capital's
// continent spares it and the old state religion may be annexed.
bool PaysBadboy(const CKVCountry& taker, const CKVCountry& e) {
    const ReligionRecord* religion = GetReligionRecord(e.GetReligion());
    return CapitalHasBadboyPenalty(taker) || religion == nullptr || !religion->annexable;
}

void AddBadboy(CKVCountry& c, float amount) { c.badboy = std::max(0.0f, c.badboy + amount); }

void DiscoverFor(CProvince& p, const CKVCountry& h) {
    p.Discover(h.GetIndex());
    if (LocalPlayerIndex() == h.GetIndex()) p.SetKnown(true);
}

// The technology group's highest levels, counted again from its members.
void RecountTechGroup(const CKVCountry& e) {
    if (!HasTechGroupTable()) return;
    TechGroupRecord* group = GetTechGroup(e.GetTechnology().GetTechGroup());
    const TechBranch branches[] = {TechBranch::Land, TechBranch::Naval, TechBranch::Infra, TechBranch::Trade};
    if (group != nullptr)
        for (const TechBranch b : branches) group->HighestLevel(b) = 0;
    const std::int32_t eliminated = e.GetIndex();
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 0; i < count; ++i) {
        CKVCountry* c = GetCountryByIndex(i);
        if (c == nullptr) continue;
        c->diplomacy->relationrecords[eliminated].refusetrade = 0;
        if (group == nullptr || !IsOrdinaryCountryIndex(i) ||
            c->GetTechnology().GetTechGroup() != e.GetTechnology().GetTechGroup())
            continue;
        for (const TechBranch b : branches)
            group->HighestLevel(b) = std::max(group->HighestLevel(b), c->GetTechnology().GetBranch(b).GetLevel());
    }
}

// A garrison unit of E passes to the heir, and its side fights on in the
// heir's name: a side that still named the country that went would no
// longer be at war with the besiegers, and the siege would end.
void HandGarrisonTo(CKVFortressCombatant& side, CKVUnit& unit, const CKVCountry& e, CKVCountry& h) {
    unit.SetOwner(&h);
    side.countries.Remove(e.GetIndex());
    if (!side.countries.Contains(h.GetIndex())) side.countries.AddTail(h.GetIndex());
}

// The provinces E owns.
void HandOverProvinces(CKVCountry& h, CKVCountry& e, std::uint8_t byEvent, std::uint8_t toOccupiers,
                       std::uint8_t destroyUnits) {
    const std::vector<std::int32_t> owned = CopyOf(e.ownedprovinces);
    for (const std::int32_t id : owned) {
        CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        // A besieged fortress E still holds keeps its garrison: the heir
        // takes it over, and the garrison's leader keeps the command.
        if (p->HasCity() && p->GetCity()->IsBesieged() && p->GetController() == &e)
            if (CKVSiegeCombat* siege = FindProvinceSiege(id); siege != nullptr && !siege->GetGarrison().units.IsEmpty()) {
                CKVUnit* garrison = siege->GetGarrison().units.GetHeadItem();
                CKVLeader* leader = garrison->GetLeader();
                HandGarrisonTo(siege->GetGarrison(), *garrison, e, h);
                siege->GetGarrison().SetLeader(leader);
            }
        CKVCountry* o = p->GetController();
        const bool toOccupier = toOccupiers != 0 && o != nullptr && o != &e && o != &h &&
                                IsOrdinaryCountryIndex(o->GetIndex());
        if (toOccupier) {
            p->TransferOwnership(o, false);
            if (HasCityNoColony(*p) && PaysBadboy(*o, e)) AddBadboy(*o, GetDefine(DEF_COUNTRY_BB_PROVNOEVENT));
        } else {
            p->TransferOwnership(&h, destroyUnits == 0);
            if (HasCityNoColony(*p) && &h != &e) {
                if (byEvent != 0)
                    AddBadboy(h, GetDefine(DEF_COUNTRY_BB_PROVEVENT));
                else if (PaysBadboy(h, e))
                    AddBadboy(h, GetDefine(DEF_COUNTRY_BB_PROVNOEVENT));
            }
        }
        if (p->GetOwner() == &h && byEvent != 0) {
            GameDate back = GetCurrentDate();
            back.year = static_cast<std::int16_t>(back.year - 3);
            p->nationalism = back;
        }
        if (p->HasCity()) p->GetCity()->UnsetCapital();
        DiscoverFor(*p, h);
    }
}

// The provinces E occupies go back to their owners.
void ReturnOccupations(CKVCountry& h, CKVCountry& e) {
    const std::vector<std::int32_t> held = CopyOf(e.controlledprovinces);
    for (const std::int32_t id : held) {
        CProvince* p = GetProvince(id);
        if (p == nullptr) continue;
        if (p->GetController() != p->GetOwner()) {
            if (p->GetOwner() != nullptr) {
                // Dated today, with the blockade and the supply following.
                p->SetControllerAndUpdate(p->GetOwner());
            } else {
                p->control = GetCurrentDate();
                p->SetController(nullptr);
            }
        }
        DiscoverFor(*p, h);
    }
}

// The garrisons E holds in sieges anywhere pass to the heir rather than
// vanishing with the country.
void HandOverGarrisons(CKVCountry& h, const CKVCountry& e) {
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        CKVSiegeCombat* siege = p != nullptr && p->GetOwner() != nullptr ? FindProvinceSiege(id) : nullptr;
        if (siege == nullptr) continue;
        CKVFortressCombatant& side = siege->GetGarrison();
        side.units.ForEach([&](CKVUnit* unit) {
            if (unit->owner == &e) HandGarrisonTo(side, *unit, e, h);
        });
    }
}

// Units (their leaders were let go before the country's leaders went).
void HandOverUnits(CKVCountry& h, CKVCountry& e, std::uint8_t destroyUnits, std::uint8_t keepFleets) {
    if (&h == &e) {
        // Nothing is handed over: the units leave the map and their fights
        // and go with the country.
        e.DestroyAllUnits(true, false);
        return;
    }
    auto addCounts = [&h](const CKVUnit& unit) {
        const std::int32_t base = unit.IsFleet() ? 3 : 0;
        for (int k = 0; k < 3; ++k)
            h.unitcounts[base + k] =
                std::max(0, h.unitcounts[base + k] + static_cast<std::int32_t>(std::ceil(unit.counts[k])));
    };
    if (destroyUnits != 0) {
        if (keepFleets != 0) {
            std::vector<CKVUnit*> fleets;
            e.units.ForEach([&](CKVUnit* unit) {
                if (unit->IsFleet()) fleets.push_back(unit);
            });
            for (CKVUnit* fleet : fleets) {
                e.units.Remove(fleet);
                // The fleet's own leader serves the heir too: nothing points
                // at the country that goes.
                fleet->SetOwner(&h);
                h.units.AddTail(fleet);
                addCounts(*fleet);
                HandUnitToKingOf(fleet, &h);
            }
        }
        e.DestroyAllUnits(true, keepFleets != 0);
        e.unitsinproduction.RemoveAll();
        return;
    }
    std::vector<CKVUnit*> fighting;
    std::vector<CKVUnit*> handed;
    e.units.ForEach([&](CKVUnit* unit) {
        handed.push_back(unit);
        unit->SetOwner(&h);
        h.units.AddTail(unit);
        if (unit->removed == 0 && unit->IsInCombat() && (!unit->IsFleet() || keepFleets == 0))
            fighting.push_back(unit);
    });
    e.units.RemoveAll();
    // The heir takes no part in the fights of the country that goes: each
    // unit handed over leaves the side that holds it (a side left without
    // strength ends its fight on the authority).
    for (CKVUnit* unit : fighting)
        for (CKVCombat* combat : {unit->battle, unit->siege}) {
            if (combat == nullptr) continue;
            combat->GetAttacker().countries.Remove(e.GetIndex());
            combat->GetDefender().countries.Remove(e.GetIndex());
            combat->RemoveUnit(unit, unit->GetCombatSide());
        }
    e.unitsinproduction.ForEach([&](CKVUnit* unit) { h.unitsinproduction.AddTail(unit); });
    e.unitsinproduction.RemoveAll();
    std::fill(std::begin(h.unitcounts), std::end(h.unitcounts), 0);
    h.units.ForEach([&](CKVUnit* unit) {
        unit->owner = &h;
        addCounts(*unit);
        unit->RefreshPicture();
    });
    // A computer-run heir's king takes what it was handed.
    for (CKVUnit* unit : handed) HandUnitToKingOf(unit, &h);
    h.unitsinproduction.ForEach([&](CKVUnit* unit) { unit->SetOwner(&h); });
}

// Alliances and wars.
void LeaveAlliancesAndWars(std::int32_t eliminated) {
    // Alliances already waiting for the tick to remove them lose it too:
    // nothing may keep naming a country that is gone.
    // Its calls to arms end with it: nobody is left to answer them.
    GetAllianceList().ForEach([&](CKVAlliance* alliance) {
        alliance->members.Remove(eliminated);
        alliance->EndCall(eliminated);
    });
    auto endWith = [eliminated](CKVAlliance* side) {
        side->members.ForEach([eliminated](std::int32_t m) {
            if (CKVCountry* c = GetCountryByIndex(m)) EndWarWith(eliminated, *c);
        });
    };
    CList<CKVWar*>& wars = GetWarList();
    for (auto* node = wars.GetHead(); node != nullptr;) {
        auto* next = node->next;
        CKVWar* war = node->item;
        if (war->Attackers() != nullptr && war->Defenders() != nullptr) {
            if (war->Attackers()->members.Remove(eliminated)) endWith(war->Defenders());
            if (war->Defenders()->members.Remove(eliminated)) endWith(war->Attackers());
        }
        if (!war->HasBothSides() || war->Attackers()->members.GetCount() < 1 ||
            war->Defenders()->members.GetCount() < 1) {
            wars.RemoveNode(node);
            delete war;
        }
        node = next;
    }
}

// What every country keeps toward the eliminated index and the heir.
void SettleRelations(CKVCountry* h, std::int32_t eliminated, bool heirIsEliminated) {
    const CProvince* heirCapital = h != nullptr ? h->GetCapitalProvince() : nullptr;
    const float months = std::max(0.0f, std::trunc(GetDefine(DEF_COUNTRY_CB_ANNEX_MONTHS)));
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t i = 0; i < count; ++i) {
        CKVCountry* c = GetCountryByIndex(i);
        if (c == nullptr) continue;
        if (h != nullptr && !heirIsEliminated && c != h &&
            c->diplomacy->relationrecords[h->GetIndex()].GetValue() < -149.99f && heirCapital != nullptr &&
            heirCapital->IsKnownTo(i))
            PushUndatedEvent(new CKVCasusBelliEvent(c->GetID(), CasusBelliExpiry(months), h->GetID()));
        CKVDipRelation& r = c->diplomacy->relationrecords[eliminated];
        r.refusetrade = r.trade = r.access = 0;
        r.value = 0.0f;
        c->wardates[eliminated] = GameDate{};
        RefreshWarState(*c);
    }
}

}  // namespace

CountryDeliveryScope::CountryDeliveryScope() { ++g_deliveryDepth; }

CountryDeliveryScope::~CountryDeliveryScope() {
    if (--g_deliveryDepth == 0) DeleteEliminatedCountries();
}

void DeleteEliminatedCountries() {
    if (g_deliveryDepth != 0) return;
    // Deleting may run further handlers; take the list first.
    std::vector<CKVCountry*> doomed;
    doomed.swap(g_awaitingDeletion);
    for (CKVCountry* c : doomed) delete c;
}

std::int32_t GetEliminatedAwaitingDeletion() { return static_cast<std::int32_t>(g_awaitingDeletion.size()); }

void ClearEliminatedTarget(CKVEvent* event) {
    if (event == nullptr || g_eliminatedID == kNullID) return;
    if (event->GetTarget() == g_eliminatedID || event->GetSubjectID() == g_eliminatedID) event->SetTarget(kNullID);
}

void EliminateCountry(CKVCountry* heir, std::int32_t eliminated, std::uint8_t byEvent, std::uint8_t toOccupiers,
                      std::uint8_t destroyUnits, std::uint8_t keepFleets) {
    // Not while sweeping, nor for the rebels or a bad index.
    if (g_sweeping || eliminated == GetRebelsCountryIndex()) return;
    if (eliminated <= 0 || eliminated >= kCountryIndexCount) {
        MOD_LOG("No country of index %d to eliminate\n", eliminated);
        return;
    }
    CKVCountry* e = GetCountryByIndex(eliminated);
    const bool heirIsEliminated = heir == nullptr || heir == e;
    if (e != nullptr) {
        CKVCountry& h = heir != nullptr ? *heir : *e;
        // Out of play; no longer defender of the faith.
        if (CKVScenarioInformation* header = GetScenarioInformation()) header->RemoveCountryInPlay(eliminated);
        if (e->IsDefenderOfFaith()) SetReligionDefender(e->GetReligion(), 0);
        g_sweeping = true;
        // Technology, provinces and occupations go to the heir; a map-revealing religion's knowledge too.
        RecountTechGroup(*e);
        HandOverProvinces(h, *e, byEvent, toOccupiers, destroyUnits);
        ReturnOccupations(h, *e);
        const ReligionRecord* religion = GetReligionRecord(e->GetReligion());
        if (religion != nullptr && religion->revealMap && &h != e) {
            const std::vector<std::int32_t> known = CopyOf(e->knownprovinces);
            for (const std::int32_t id : known) {
                CProvince* p = GetProvince(id);
                if (p == nullptr || p->IsKnownTo(h.GetIndex())) continue;
                if (!h.knownprovinces.Contains(id)) h.knownprovinces.AddTail(id);
                DiscoverFor(*p, h);
            }
        }
        // Its envoys on the map are called home.
        if (CKVMovingMecenatList* envoys = GetLocalMecenatList()) envoys->RemoveAllOf(e->GetIndex());
        // Its garrisons pass to the heir; its leaders and monarchs
        // go.
        if (&h != e) HandOverGarrisons(h, *e);
        // Its units let their leaders go while every leader still stands,
        // and no leader left in the leader table points at the country.
        for (CKVUnitList* list : {&e->units, &e->unitsinproduction})
            list->ForEach([](CKVUnit* unit) { unit->ReleaseLeaders(); });
        ForgetCountryOfLeaders(e);
        if (e->leadertable != nullptr) {
            e->leadertable->records.ForEach([](CKVLeader* leader) { ForgetLeaderInTable(leader); });
            e->leadertable->records.DeleteAll();
        }
        if (e->monarchtable != nullptr) e->monarchtable->records.DeleteAll();
        // Its merchants leave every centre of trade, and its monopolies
        // with them.
        if (CKVCOTManager* centres = GetCOTManager())
            for (std::int32_t slot = 0; slot < centres->GetCount(); ++slot)
                if (CKVCOT* centre = centres->GetAt(slot)) centre->RemoveMerchantsOf(eliminated);
        // Units go to the heir, or are destroyed.
        HandOverUnits(h, *e, destroyUnits, keepFleets);
        // Alliances and wars are left.
        LeaveAlliancesAndWars(eliminated);
        // Waiting events forget it; the local player sees the end, others delete it.
        g_eliminatedID = e->GetID();
        GetScheduler().ForEachEvent(ClearEliminatedTarget);
        g_eliminatedID = kNullID;
        if (CKVPlayer* player = GetLocalPlayer()) player->ShowSidebarPanel(player->GetShownSidebarPanel());
        e->eliminated = 1;
        if (GetLocalPlayer() == e) {
            auto* winner = new CKVWinnerEvent();
            winner->GetRecord().value = h.GetIndex();
            PushUndatedEvent(winner);
        } else {
            if (CKVGame* game = GetCurrentGame()) game->GetObjectList().Remove(e);
            SetCountryAtIndex(eliminated, nullptr);
            g_awaitingDeletion.push_back(e);
        }
    }
    // Relations are settled.
    SettleRelations(heir, eliminated, heirIsEliminated);
    // The heir's counters, flags and map follow; the eliminated are deleted.
    g_sweeping = false;
    if (!heirIsEliminated) {
        heir->UpdateCounters();
        CKVDiplomacy::RecomputeAllFlags();
        heir->RequestMapRefresh();
    }
    DeleteEliminatedCountries();
}
