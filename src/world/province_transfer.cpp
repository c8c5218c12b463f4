// Handing a province over to a new owner with its settlement, and emptying
// it of owner, controller and settlement.
#include <vector>

#include "ai/subscriber.h"
#include "ai/subscriptions.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/event_kinds_economy.h"
#include "military/combat.h"
#include "military/unit.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/owner_area.h"
#include "world/port.h"
#include "world/religious_relations.h"
#include "world/religion.h"
#include "world/trading_post.h"

namespace {

// A work under way survives a change of hands (keepWorks): fortresses,
// manufactories, shipyards and barracks always; a missionary while both
// owners share a faith; an improvement only while the city is gaining city
// rights.
bool WorkSurvives(const CKVConstruction& work, const CProvince& p, const CKVCountry& n, const CKVCountry* o) {
    switch (work.kind) {
        case kConstructionFortress:
        case kConstructionManufactory:
        case kConstructionShipyard:
        case kConstructionBarrack:
            return true;
        case kConstructionMissionary:
            return o != nullptr && !ReligionsDiffer(n.GetReligion(), o->GetReligion(), GetReligionDB());
        case kConstructionImprovement:
            return p.GetCity() != nullptr &&
                   p.GetCity()->GetImprovementUnderConstruction(GetCurrentDate()) == CKVCity::kCityRights;
        default:
            return false;
    }
}

// On the authority: the completion of a surviving work, posted again for
// its new owner.
void RepostCompletion(const CKVConstruction& work, const CProvince& p, const CKVCountry& n) {
    const std::int32_t id = p.GetId();
    const CKVCity* city = p.GetCity();
    switch (work.kind) {
        case kConstructionMissionary:
            SendEventAt(new CKVColonisationEvent(_CKVEVT_MISSIONARY_ARRIVED_, n.GetID(), id, kNullID), work.enddate);
            break;
        case kConstructionManufactory:
            if (city != nullptr)
                SendEventAt(new CKVProvEvent(_CKVEVT_BUILD_FACILITY_, n.GetID(), id), city->construction_date);
            break;
        case kConstructionFortress:
            if (city != nullptr)
                SendEventAt(new CKVExpandFortressEvent(_CKVEVT_EXPAND_FORTRESS_, n.GetID(), id, 0, kNullID,
                                                       n.GetIndex()),
                            city->GetFortress().date);
            break;
        case kConstructionShipyard:
        case kConstructionBarrack:
        case kConstructionImprovement:
            if (city != nullptr)
                SendEventAt(new CKVImprovementEvent(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, n.GetID(), id,
                                                    city->GetImprovementUnderConstruction(GetCurrentDate()), kNullID,
                                                    n.GetIndex()),
                            city->dateCompleted);
            break;
        default:
            break;
    }
}

}  // namespace

void CProvince::TransferOwnership(CKVCountry* n, bool keepWorks) {
    CKVCountry* o = GetOwner();
    if (n == nullptr || o == nullptr) {
        MOD_LOG("TransferOwnership refused: province %d %s\n", GetId(),
                   n == nullptr ? "given no country" : "has no owner");
        return;
    }
    const bool changes = n != o;

    // The settlement moves to the new owner's lists (to the end of
    // them, also when the owner stays).
    bool capitalLost = false;
    if (CKVCity* city = GetCity()) {
        capitalLost = city->IsCapital();
        city->UnsetCapital();
        o->cities.Remove(city);
        n->cities.AddTail(city);
    }
    if (CKVTradingPost* post = GetTradingPost()) {
        o->tradingposts.Remove(post);
        n->tradingposts.AddTail(post);
    }
    // Unrest starts afresh; the bailiff and courthouse are lost.
    if (changes) {
        province_revoltrisk = 0;
        if (CKVCity* city = GetCity()) {
            city->improvements[CKVCity::kBailiff] = 0;
            city->improvements[CKVCity::kCourthouse] = 0;
        }
    }
    // Owner, then control unless an occupier holds it.
    SetOwner(n);
    if (GetController() == o) SetControllerAndUpdate(n);
    if (CKVSettlement* settlement = GetSettlement()) {
        settlement->UpdateFlagSprite();
        settlement->UpdateShieldSprite();
    }
    // The dates of the change.
    if (changes) {
        nationalism = GetCurrentDate();
        ownerchange = GetCurrentDate();
    }
    // Owner areas.
    const bool colonial = GetTradingPost() != nullptr || GetCity() == nullptr || GetCity()->IsColony();
    ReassignOwnerArea(this, n, o, colonial);
    // Units and the computer player.
    if (units != nullptr) units->UpdateTrespassFlags();
    NotifyProvinceOwnerChanged(o, this);

    // Units the old owner was raising here are lost.
    std::vector<CKVUnit*> lost;
    o->unitsinproduction.ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->location == GetId()) lost.push_back(unit);
    });
    for (CKVUnit* unit : lost) {
        if (IsAuthority()) {
            if (unit->IsNavalUnit())
                NotifyUnitSubscribers(9, &CAISubscriber::OnFleetTakenBack, unit);
            else
                NotifyUnitSubscribers(8, &CAISubscriber::OnArmyTakenBack, unit);
        }
        unit->unfinished = 1;
        o->unitsinproduction.Remove(unit);
        delete unit;
    }

    // Works under way: cancelled, or kept for the new owner.
    if (constructions != nullptr) {
        std::vector<CKVConstruction*> works;
        constructions->ForEach([&](CKVConstruction* work) {
            if (work != nullptr) works.push_back(work);
        });
        for (CKVConstruction* work : works) {
            if (!keepWorks || !WorkSurvives(*work, *this, *n, o)) {
                // The authority asks; its cancel reaches every machine.
                if (IsAuthority()) SendRequestCancelConstruction(work->CKVDynamicObject::GetID());
                continue;
            }
            work->owner = n->GetIndex();
            if (IsAuthority()) RepostCompletion(*work, *this, *n);
        }
    }

    // The old owner needs a new capital.
    if (capitalLost) o->ChooseCapital();
}

void CProvince::RemoveOwner() {
    CKVCountry* o = GetOwner();
    const std::int32_t id = GetId();
    CKVCity* city = GetCity();
    CKVTradingPost* post = GetTradingPost();
    if (o != nullptr) {
        o->ownedprovinces.Remove(id);
        if (city != nullptr) {
            o->cities.Remove(city);
            if (IsAuthority())
                if (CKVCombat* siege = city->GetSiegeCombat()) siege->End();
        }
        if (post != nullptr) o->tradingposts.Remove(post);
        CKVOwnerArea* area = GetLandArea();
        CKVLandArea* land = area != nullptr ? area->AsLandArea() : nullptr;
        if (land != nullptr && land->GetOwner() == o && (city == nullptr || city->IsColony()))
            land->LowerColonialCount();
        ownerchange = GetCurrentDate();
    }
    if (controller_ != nullptr) {
        controller_->controlledprovinces.Remove(id);
        control = GetCurrentDate();
    }
    // The docked fleets put to sea.
    if (CKVPort* port = GetPortLink()) {
        std::vector<CKVUnit*> fleets;
        port->docked.ForEach([&](CKVUnit* fleet) {
            if (fleet != nullptr) fleets.push_back(fleet);
        });
        for (CKVUnit* fleet : fleets) {
            port->RemoveFleet(fleet);
            fleet->SetLocation(GetSeaAdjacency());
        }
    }
    // The city (with its port) and the trading post go.
    SetPortLink(nullptr);
    city_ = nullptr;
    tradingPost_ = nullptr;
    mapFacts.hasTradingPost = false;
    delete city;
    delete post;
    cot_ = nullptr;
    owner_ = nullptr;
    controller_ = nullptr;

    being_emptied = 1;
    ReassignOwnerArea(this, nullptr, o, true);
    being_emptied = 0;
    NotifyProvinceOwnerChanged(o, this);
    NotifySubscribers(23, &CAISubscriber::OnSettlementChanged, o, this);
    UpdateBlockade();
}
