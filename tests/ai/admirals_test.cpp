// A computer-run country's admirals: the figures their plans' priorities
// and strike rule end with, the naval plans' targets and pursuit, the home
// port a plan re-routes to, the nearest port and the order for province 0,
// the king's admirals as sea areas come and go, the fleets handed to them,
// and the blockades an admiral answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/admirals.h"
#include "ai/king.h"
#include "ai/naval_plans.h"
#include "ai/subscriptions.h"
#include "ai/unit_orders.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "military/unit.h"
#include "support/agent_world.h"
#include "world/Province.h"
#include "world/owner_area.h"

namespace {

// Gives null for 0 and for ids past the last province, so neighbour and port-zone numbers can be
// passed in unchecked.
CProvince* ProvinceAt(std::int32_t id) { return id > 0 && id <= kLastProvinceId ? GetProvince(id) : nullptr; }

// A naval attack plan whose home port the test sets.
class StagedNavalAttack : public CAINavalAttackPlan {
public:
    using CAINavalAttackPlan::CAINavalAttackPlan;
    // Writes the plan's staging province directly, so the plan takes no step of its own until the
    // test next calls it.
    void ForceStaging(CProvince* province) { staging_ = province; }
};

// Gives each test one admiral with a home port, that port and the sea it opens on. The constructor
// builds the areas if the country has none, SetUp picks the admiral and charts the map, and
// TearDown takes foreign fleets out of the world before the destructor drops the queued events and
// the areas. The tests work mostly by calling an agent or a notification and then counting the
// move requests left in the scheduler's queue.
class AdmiralsTest : public test::AgentWorldTest {
protected:
    AdmiralsTest() {
        // The areas a game builds at its start: the running king makes an
        // admiral for every sea beside its land as the areas appear.
        if (ai != nullptr && ai->GetLandAreas().IsEmpty()) {
            // Areas are built only when the country has no land area yet, and ownAreas_ remembers
            // it so the destructor destroys only what was built here.
            BuildOwnerAreas();
            ownAreas_ = true;
        }
    }
    ~AdmiralsTest() override {
        // Queued events go first, while the areas still exist. The base fixture's destructor runs
        // after this one.
        GetScheduler().DropInputEvents();
        if (ownAreas_) DestroyOwnerAreas();
    }
    void SetUp() override {
        ASSERT_NE(king, nullptr);
        // Requests queued while the world was set up are thrown away, so a test does not count
        // them as its own.
        GetScheduler().DropInputEvents();
        for (CAIAgent* agent : king->GetAdmirals())
            if (auto* admiral = dynamic_cast<CAIAdmiral*>(agent); admiral != nullptr && admiral->GetBase() != nullptr) {
                // The first admiral with a home port is taken; one without a base would leave
                // home_ null and the next steps with nothing to read.
                admiral_ = admiral;
                break;
            }
        ASSERT_NE(admiral_, nullptr) << "the sample country has an admiral with a home port";
        home_ = admiral_->GetBase();
        sea_ = ProvinceAt(home_->GetPortSeaZone());
        ASSERT_NE(sea_, nullptr);
        // The country has charted the seas (the sample game starts with
        // nothing discovered).
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            if (CProvince* p = ProvinceAt(id)) p->Discover(ai->GetIndex());
    }
    // A fleet of another country standing in the province (the fixture's
    // country's are made with PlaceFleet).
    CKVUnit* PlaceForeignFleet(CKVCountry* owner, std::int32_t province, float warships, float galleys,
                               float transports) {
        // The fixture keeps the fleet in foreign_ and deletes it in TearDown, so a test must not
        // delete it. The counts are floats, so part of a ship can be staged as well.
        auto* fleet = new CKVNavalUnit(owner);
        // The qualified name calls this class's own AssignNewID, without virtual dispatch to an
        // override.
        fleet->CKVDynamicObject::AssignNewID();
        fleet->counts[0] = warships;
        fleet->counts[1] = galleys;
        fleet->counts[2] = transports;
        fleet->morale = 1.0f;
        owner->units.AddTail(fleet);
        fleet->SetLocation(province);
        foreign_.push_back(fleet);
        return fleet;
    }
    // Runs before the fixture's destructor, so provinces and countries are still there. Each fleet
    // leaves the province's list and its owner's list before it is deleted; otherwise both would
    // keep a pointer to freed memory.
    void TearDown() override {
        for (CKVUnit* fleet : foreign_) {
            if (CProvince* p = ProvinceAt(fleet->location); p != nullptr && p->units != nullptr) p->units->Remove(fleet);
            fleet->owner->units.Remove(fleet);
            delete fleet;
        }
    }
    // Counts the requests still waiting in the queue, so it must be asked before RunInputEvents.
    // Requests of any unit count, not just those of one fleet.
    std::int32_t MoveRequestsTo(std::int32_t province) const {
        std::int32_t n = 0;
        GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
            if (auto* move = dynamic_cast<CKVUnitMoveAddDestEvent*>(e); move != nullptr &&
                                                                        move->GetRecord().province == province)
                ++n;
        });
        return n;
    }

    bool ownAreas_ = false;
    // Set in SetUp and not owned here: the admiral belongs to the king, and the two provinces to
    // the world.
    CAIAdmiral* admiral_ = nullptr;
    CProvince* home_ = nullptr;
    CProvince* sea_ = nullptr;
    std::vector<CKVUnit*> foreign_;
};

// A table of pure figures that needs no world. The blockade rows show a threshold of 0.1 and an
// added base: 0.09 gives -1, 0.1 gives 0.1 + 15 = 15.1 and 30 gives 45, while breaking a blockade
// adds 25 instead. The home port rows start from a score of 10: foreign land beside it brings that
// to 0, a shipyard lifts it to 20, and hostile ships at sea bring the 20 back to 10.
TEST(AdmiralFigures, PrioritiesAndTheBlockadeRuleEndAsTheRulesSay) {
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"2 warships and 3 transports", NavalAttackPriority(true, 2, 0, 3), 59.0f},
        {"1 galley", NavalAttackPriority(true, 0, 1, 0), 44.0f},
        {"hostile units but no ship counted whole", NavalAttackPriority(true, 0, 0, 0), 40.0f},
        {"an empty zone", NavalAttackPriority(false, 0, 0, 0), -1.0f},
        {"blockade value 0.09", BlockadePriority(0.09f), -1.0f},
        {"blockade value 0.1", BlockadePriority(0.1f), 15.1f},
        {"blockade value 30", BlockadePriority(30.0f), 45.0f},
        {"break-blockade value 0.09", BreakBlockadePriority(0.09f), -1.0f},
        {"break-blockade value 0.1", BreakBlockadePriority(0.1f), 25.1f},
        {"home port: income 6, fort 2", HomePortScore(6.0f, 2, false, false, false), 10.0f},
        {"home port beside foreign land", HomePortScore(6.0f, 2, true, false, false), 0.0f},
        {"home port with a shipyard", HomePortScore(6.0f, 2, false, true, false), 20.0f},
        {"home port with hostile ships at sea", HomePortScore(6.0f, 2, false, true, true), 10.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
}

// Both kinds of ship count towards one sum: 3 warships and 2 galleys reach 5 and are strong, while
// 4 galleys alone stay one short. The case of 4.2 warships passes because it counts as 5.
TEST_F(AdmiralsTest, TheBlockadePowerCountsWholeWarshipsAndGalleysAgainstTheMinimum) {
    // The sample world's defines: 1 a warship, 1 a galley, 5 to strike.
    struct Case {
        float warships, galleys;
        bool strong;
    };
    const Case cases[] = {{5.0f, 0.0f, true}, {4.0f, 0.0f, false}, {3.0f, 2.0f, true},
                          {4.2f, 0.0f, true} /* rounded up */, {0.0f, 4.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsBlockadeStrong(c.warships, c.galleys), c.strong) << c.warships << " warships, " << c.galleys
                                                                     << " galleys";
}

TEST_F(AdmiralsTest, ANavalAttackIsWorthTheHostileShipsOfItsZoneAndNothingElse) {
    CKVCountry* pirates = GetCountryByIndex(GetPiratesCountryIndex());
    ASSERT_NE(pirates, nullptr);
    auto* probe = new CAINavalAttackPlan(king);
    // The probe knows its parent but is not added to the admiral's children, so the test owns it
    // and deletes it at the end.
    probe->SetParent(admiral_);
    probe->SetTarget(sea_, admiral_->GetArea());
    EXPECT_FLOAT_EQ(probe->GetPriority(), -1.0f) << "no hostile ship in the zone";
    PlaceForeignFleet(pirates, sea_->GetId(), 2.0f, 0.0f, 3.0f);
    // The target is set again because the fleet came after the first call, so the check holds
    // whether the priority is worked out in SetTarget or in GetPriority.
    probe->SetTarget(sea_, admiral_->GetArea());
    // 2 warships and 3 transports, the same fleet as in the table of figures, so the same 59.
    EXPECT_FLOAT_EQ(probe->GetPriority(), 59.0f);
    probe->SetTarget(home_, admiral_->GetArea());
    EXPECT_FLOAT_EQ(probe->GetPriority(), -1.0f) << "a land province is never a naval attack's target";
    delete probe;
}

TEST_F(AdmiralsTest, AZoneBorderingNoLandIsNeverABlockadeTarget) {
    CProvince* open = nullptr;
    // The search stops at the first sea province without land beside it.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && open == nullptr; ++id)
        if (CProvince* p = ProvinceAt(id); p != nullptr && p->IsSea() && !BordersLand(*p)) open = p;
    ASSERT_NE(open, nullptr) << "the sample world has open sea";
    // A value of 0 is below the 0.1 a plan needs, which is why both plans below end at -1.
    EXPECT_FLOAT_EQ(BlockadeValue(*ai, *open), 0.0f);
    // Both kinds are held through their common base, so one loop can set, check and delete them.
    CAINavalAttackPlan* plans[] = {new CAIBlockadePlan(king), new CAIBreakBlockadePlan(king)};
    for (CAINavalAttackPlan* plan : plans) {
        plan->SetTarget(open, admiral_->GetArea());
        EXPECT_FLOAT_EQ(plan->GetPriority(), -1.0f) << plan->GetPlanType();
        delete plan;
    }
}

TEST_F(AdmiralsTest, TheBlockadeNeverPursuesAndTheNavalAttackPursuesOnlyAtSea) {
    // A fixed seed makes the draws the same on each run, so the count below does not vary between
    // runs.
    SeedGameRandom(90);
    CAIBlockadePlan blockade(king);
    CAINavalAttackPlan attack(king);
    std::int32_t atSea = 0;
    for (std::int32_t i = 0; i < 1000; ++i) {
        EXPECT_FALSE(blockade.ShouldPursueInto(sea_));
        EXPECT_FALSE(attack.ShouldPursueInto(home_));
        if (attack.ShouldPursueInto(sea_)) ++atSea;
    }
    // 60 in 100 at sea.
    EXPECT_GT(atSea, 540);
    // Of 1000 draws at 60 in 100 about 600 are expected, with a standard deviation near 15.5, so
    // the band of 60 either way is almost four deviations wide.
    EXPECT_LT(atSea, 660);
}

TEST_F(AdmiralsTest, APlanWhoseHomePortWasLostReroutesItsFleetsBeforeTakingANewOne) {
    auto* plan = new StagedNavalAttack(king);
    plan->SetParent(admiral_);
    // From here the plan is one of the admiral's children, so unlike the probes of other tests it
    // is not deleted here.
    admiral_->AddChild(plan);
    // The qualified name reaches the one-argument SetTarget of the base plan, which takes no area.
    plan->CAIMilitaryPlan::SetTarget(sea_);
    plan->Start();
    ASSERT_EQ(plan->GetStaging(), home_) << "a naval plan gathers at its admiral's home port";
    CKVUnit* held = PlaceFleet(sea_->GetId(), 3.0f);
    ClaimUnitForAgent(held, plan);
    // The staging port now lies in a province the country does not hold.
    CProvince* lost = nullptr;
    // Looks for a port owned by another country, which can no longer serve as this plan's staging
    // province.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && lost == nullptr; ++id)
        if (CProvince* p = ProvinceAt(id); p != nullptr && p->HasPort() && p->GetOwner() != nullptr &&
                                           p->GetOwner() != ai)
            lost = p;
    ASSERT_NE(lost, nullptr);
    plan->ForceStaging(lost);
    // Starting the plan and claiming the held fleet may have queued requests. They are dropped so
    // that the order checked below is that of AddFleet alone.
    GetScheduler().DropInputEvents();
    CKVUnit* arriving = PlaceFleet(sea_->GetId(), 2.0f);
    EXPECT_TRUE(plan->AddFleet(arriving));
    EXPECT_EQ(plan->GetReroutes(), 1);
    EXPECT_EQ(plan->GetStaging(), home_) << "the admiral's home port again";
    std::int32_t heldOrders = 0;
    std::int32_t arrivingOrders = 0;
    std::int32_t heldFirst = -1;
    std::int32_t index = 0;
    // The index counts move requests only and skips other events, so heldFirst of 0 means that the
    // very first move request was for the held fleet.
    GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
        auto* move = dynamic_cast<CKVUnitMoveAddDestEvent*>(e);
        if (move == nullptr) return;
        if (move->GetRecord().unit == held->GetID()) {
            ++heldOrders;
            if (heldFirst < 0) heldFirst = index;
        }
        if (move->GetRecord().unit == arriving->GetID()) ++arrivingOrders;
        ++index;
    });
    EXPECT_GT(heldOrders, 0) << "the fleet it held sails for the new port";
    EXPECT_GT(arrivingOrders, 0) << "the new fleet too";
    EXPECT_EQ(heldFirst, 0) << "the held fleet is sent first";
    EXPECT_EQ(arriving->owningAgent, plan);
}

// The first half works out for each country, from its own provinces, whether another usable port
// exists, and compares that with what the search found. The second half closes the ports of the
// test's country and follows one order for province 0 from the tick to its refusal.
TEST_F(AdmiralsTest, TheNearestPortIsNeverTheCapitalAndAPortlessFleetIsOrderedToProvinceZero) {
    // Over every country of the sample world: never the capital, and none
    // only when no other controlled port is owned.
    for (std::int32_t index : game.Countries()) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        const CProvince* capital = country->GetCapitalProvince();
        const CProvince* found = FindNearestPortToCapital(*country);
        bool other = false;
        country->ownedprovinces.ForEach([&](std::int32_t id) {
            const CProvince* p = ProvinceAt(id);
            // A port counts only if the owner also controls it and it lies at some distance from
            // the capital.
            if (p != nullptr && p != capital && p->HasPort() && p->GetController() == country &&
                GetProvinceDistance(*p, *capital) > 0.0f)
                other = true;
        });
        EXPECT_TRUE(found == nullptr || found != capital) << country->tag;
        // Checks both directions: a port is found when one exists, and none is found when there is
        // none.
        EXPECT_EQ(found != nullptr, other) << country->tag;
    }
    // The country's ports closed: an idle fleet of the admiral at sea gets
    // the request for province 0, which the unit server refuses and logs.
    std::vector<CProvince*> closed;
    // The provinces are remembered so that the same ports, and no others, are opened again at the
    // end.
    ai->ownedprovinces.ForEach([&](std::int32_t id) {
        if (CProvince* p = ProvinceAt(id); p != nullptr && p->HasPort()) closed.push_back(p);
    });
    for (CProvince* p : closed) p->SetPort(false);
    CKVUnit* fleet = PlaceFleet(sea_->GetId(), 2.0f);
    ClaimUnitForAgent(fleet, admiral_);
    // Dropped after the fleet is placed and claimed, so the single request counted below comes
    // from the tick.
    GetScheduler().DropInputEvents();
    admiral_->OnTick(1);
    EXPECT_EQ(admiral_->GetPortlessOrders(), 1);
    EXPECT_EQ(MoveRequestsTo(0), 1);
    // The log is started just before the events run, so what it holds comes from their handling.
    data.StartModLog();
    GetScheduler().RunInputEvents();
    EXPECT_NE(data.TakeModLog().find("Move order refused: province 0"), std::string::npos);
    EXPECT_EQ(fleet->location, sea_->GetId());
    for (CProvince* p : closed) p->SetPort(true);
    // With a port again the think leaves the fleet be.
    admiral_->OnTick(1);
    // The counter is a running total, so still being 1 means that the second tick gave no new
    // order.
    EXPECT_EQ(admiral_->GetPortlessOrders(), 1);
}

TEST_F(AdmiralsTest, ASeaLostByItsLandAreaCancelsItsAdmiralAndItsFleetsGoBackToTheKing) {
    CKVOwnerArea* sea = admiral_->GetArea();
    // The land areas of the country beside that sea.
    std::vector<CKVOwnerArea*> lands;
    ai->GetLandAreas().ForEach([&](CKVLandArea* area) {
        if (area != nullptr && area->GetNeighbourCount(sea) > 0) lands.push_back(area);
    });
    ASSERT_FALSE(lands.empty());
    CKVUnit* fleet = PlaceFleet(home_->GetId(), 2.0f);
    ClaimUnitForAgent(fleet, admiral_);
    const std::size_t before = king->GetAdmirals().size();
    // While another land area still borders it, the admiral stays.
    lands.front()->RemoveNeighbourEntry(sea);
    NotifyNeighbourAreaLost(lands.front(), sea);
    // With a single land area the first loss already cancels the admiral, so the check that it
    // stays makes sense only when there are more.
    if (lands.size() > 1) {
        EXPECT_EQ(king->FindAdmiral(sea), admiral_);
        for (std::size_t i = 1; i < lands.size(); ++i) {
            lands[i]->RemoveNeighbourEntry(sea);
            NotifyNeighbourAreaLost(lands[i], sea);
        }
    }
    EXPECT_EQ(king->FindAdmiral(sea), nullptr);
    EXPECT_EQ(king->GetAdmirals().size(), before - 1);
    // The old admiral is read after it has left the king's list, so cancelling must not free the
    // object at once.
    EXPECT_TRUE(admiral_->IsCancelled());
    EXPECT_EQ(fleet->owningAgent, king) << "its fleet went back to the king";
    EXPECT_TRUE(king->GetFleetList()->Contains(fleet));
    // Gaining the sea again makes a new admiral for it.
    lands.front()->ChangeNeighbourCount(sea, 1);
    CAIAgent* again = king->FindAdmiral(sea);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, admiral_);
    EXPECT_EQ(king->GetAdmirals().size(), before);
}

TEST_F(AdmiralsTest, TheKingHandsAFleetToTheAdmiralOfItsOwnSea) {
    CKVUnit* fleet = PlaceFleet(sea_->GetId(), 2.0f);
    // A newly placed fleet starts with the king, which is what lets him hand it on.
    ASSERT_EQ(fleet->owningAgent, king);
    EXPECT_TRUE(king->GiveFleetToAdmiral(fleet));
    EXPECT_EQ(fleet->owningAgent, admiral_) << "taken home by its sea's admiral";
    EXPECT_GT(MoveRequestsTo(home_->GetId()), 0);
    // A fleet that cannot take orders stays with whoever holds it.
    CKVUnit* retreating = PlaceFleet(sea_->GetId(), 2.0f);
    // The retreat mark is what makes the fleet refuse orders. It is set by hand and cleared again
    // at the end of the test.
    retreating->retreating = 1;
    EXPECT_FALSE(king->GiveFleetToAdmiral(retreating));
    EXPECT_EQ(retreating->owningAgent, king);
    retreating->retreating = 0;
}

// Follows one plan through its life: the notice with 1 makes a candidate for the port's sea,
// CommitCandidates turns it into a running child of the admiral, and the notice with 0 cancels it.
TEST_F(AdmiralsTest, BlockadesOfItsOwnPortsStartAndEndTheClearingOfTheirSea) {
    ASSERT_EQ(home_->GetOwner(), ai);
    // Below 0.1 no plan would be made, and the checks that follow would fail for the wrong reason.
    ASSERT_GE(BreakBlockadeValue(*ai, *sea_), 0.1f) << "the home port's sea is worth clearing";
    EXPECT_FALSE(admiral_->HasPlanFor(sea_));
    NotifyBlockadeChanged(home_, 1);
    EXPECT_TRUE(admiral_->HasPlanFor(sea_)) << "the blockaded port's sea is considered";
    ASSERT_EQ(admiral_->GetCandidateCount(), 1);
    EXPECT_EQ(admiral_->GetCandidate(0)->GetPlanType(), kPlanBreakBlockade);
    admiral_->CommitCandidates();
    CAIAgent* running = nullptr;
    // The candidate is looked up again among the children, since only a committed plan appears
    // there.
    for (CAIAgent* child : admiral_->GetChildren())
        if (child->AsPlan() != nullptr && child->AsPlan()->GetPlanType() == kPlanBreakBlockade) running = child;
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(running->IsActive());
    // Lifted: the plan of that sea is cancelled.
    NotifyBlockadeChanged(home_, 0);
    // The pointer is still read after the cancelling, so the plan has to outlive the notice.
    EXPECT_TRUE(running->IsCancelled());
}

TEST_F(AdmiralsTest, AtWarTheSeaOffAnEnemyPortIsABlockadeTargetOnceTheCountryKnowsIt) {
    // A port of another country opening on a sea of the admiral's area.
    CProvince* port = nullptr;
    CProvince* zone = nullptr;
    // Once a port is found the inner loop's condition fails at its start, so the remaining seas
    // are passed over and port and zone stay a matching pair.
    for (CProvince* sea : admiral_->AreaProvinces())
        for (std::int32_t i = 0; sea->IsSea() && port == nullptr && i < sea->GetNeighbourCount(); ++i) {
            CProvince* p = ProvinceAt(sea->GetNeighbour(i));
            if (p != nullptr && p->HasPort() && p->GetPortSeaZone() == sea->GetId() && p->GetOwner() != nullptr &&
                p->GetOwner() != ai && p->GetController() == p->GetOwner() &&
                p->GetOwner()->GetIndex() != GetPiratesCountryIndex()) {
                port = p;
                zone = sea;
            }
        }
    ASSERT_NE(port, nullptr) << "no foreign port on the admiral's seas";
    CKVCountry* enemy = port->GetOwner();
    EXPECT_FALSE(admiral_->ScanObjectives()) << "at peace no blockade is looked for";
    // War is set by hand on both countries, and the general war mark after it, because no
    // declaration of war runs here.
    ai->diplomacy->SetAtWar(enemy->GetIndex(), true);
    enemy->diplomacy->SetAtWar(ai->GetIndex(), true);
    ai->diplomacy->atwarwithanyone = 1;
    // Shows that the zone is worth a blockade before its discovery is taken away, so the missing
    // plan below can only be due to the uncharted sea.
    ASSERT_GE(BlockadeValue(*ai, *zone), 0.1f);
    // Uncharted, no fleet of the country could sail there.
    zone->ClearDiscovery();
    // The answer is not checked here, since the scan may find another zone to blockade.
    admiral_->ScanObjectives();
    EXPECT_FALSE(admiral_->HasPlanFor(zone));
    zone->Discover(ai->GetIndex());
    EXPECT_TRUE(admiral_->ScanObjectives());
    EXPECT_TRUE(admiral_->HasPlanFor(zone));
    bool blockade = false;
    // There may be several candidates, so the list is searched for one that has both the zone and
    // the blockade type.
    for (std::int32_t i = 0; i < admiral_->GetCandidateCount(); ++i)
        blockade = blockade || (admiral_->GetCandidate(i)->GetTargetProvince() == zone->GetId() &&
                                admiral_->GetCandidate(i)->GetPlanType() == kPlanBlockade);
    EXPECT_TRUE(blockade) << "the zone off the enemy port is a blockade candidate";
    // The candidates were never committed, so they are dropped here.
    admiral_->DropCandidates();
}

TEST_F(AdmiralsTest, EveryTickLooksForIdleFleetsAtSeaTheCommitTickToo) {
    std::vector<CProvince*> closed;
    ai->ownedprovinces.ForEach([&](std::int32_t id) {
        if (CProvince* p = ProvinceAt(id); p != nullptr && p->HasPort()) closed.push_back(p);
    });
    for (CProvince* p : closed) p->SetPort(false);
    CKVUnit* fleet = PlaceFleet(sea_->GetId(), 2.0f);
    ClaimUnitForAgent(fleet, admiral_);
    // Both tick values are tried on the same idle fleet, and each must give exactly one new order.
    for (const std::int32_t value : {0, 1}) {
        // Emptied on each pass; otherwise the second pass would find the first one's request as
        // well and count 2.
        GetScheduler().DropInputEvents();
        // The counter keeps growing across the passes, so the test compares it with its value
        // before the tick.
        const std::int32_t before = admiral_->GetPortlessOrders();
        admiral_->OnTick(value);
        EXPECT_EQ(admiral_->GetPortlessOrders(), before + 1) << "tick " << value;
        EXPECT_EQ(MoveRequestsTo(0), 1) << "tick " << value;
    }
    for (CProvince* p : closed) p->SetPort(true);
    GetScheduler().DropInputEvents();
}

// Each case places a fresh fleet with its own route and asks whether OnFleetPlaced queued a move
// to the home port. Only the first step of the route matters: a route of the port alone is left as
// it is, while one through the sea beyond is replaced although it ends at the same port.
TEST_F(AdmiralsTest, AFleetArrivingIsSentHomeUnlessItStandsThereOrItsNextStepIsHome) {
    CProvince* beyond = nullptr;
    // The long way home needs a second sea beside the home sea, so the search stops at the first
    // neighbour with naval terrain.
    for (std::int32_t i = 0; i < sea_->GetNeighbourCount() && beyond == nullptr; ++i)
        if (CProvince* n = ProvinceAt(sea_->GetNeighbour(i)); n != nullptr && n->HasNavalTerrain()) beyond = n;
    ASSERT_NE(beyond, nullptr) << "the home sea has a sea beside it";
    struct Case {
        const char* what;
        CProvince* at;
        std::vector<CProvince*> route;
        bool sent;
    };
    const Case cases[] = {
        {"standing in the home port", home_, {}, false},
        {"standing at sea", sea_, {}, true},
        {"its next step is the home port", sea_, {home_}, false},
        {"bound home the long way", sea_, {beyond, home_}, true},
    };
    for (const Case& c : cases) {
        GetScheduler().DropInputEvents();
        CKVUnit* fleet = PlaceFleet(c.at->GetId(), 2.0f);
        ClaimUnitForAgent(fleet, admiral_);
        // The route is filled after the fleet is claimed and before OnFleetPlaced, which is the
        // call under test.
        for (CProvince* p : c.route) fleet->route.AddTail(p->GetId());
        admiral_->OnFleetPlaced(fleet);
        EXPECT_EQ(MoveRequestsTo(home_->GetId()) > 0, c.sent) << c.what;
        // The fleet is taken from the admiral and left without an agent, so it plays no part in
        // the next case.
        fleet->route.RemoveAll();
        admiral_->RemoveFleet(fleet);
        fleet->owningAgent = nullptr;
    }
    GetScheduler().DropInputEvents();
}

TEST_F(AdmiralsTest, EveryAdmiralOfTheCountryAnswersABlockadeOfItsPort) {
    // A second admiral, of a sea far from the home port's.
    CKVOwnerArea* far = nullptr;
    // Looks for a sea area other than the admiral's own that has no admiral yet, so that
    // CreateAdmiral below makes a new one.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && far == nullptr; ++id)
        if (CProvince* p = ProvinceAt(id); p != nullptr && p->HasNavalTerrain() && p->GetLandArea() != nullptr &&
                                           p->GetLandArea()->IsSeaArea() && p->GetLandArea() != admiral_->GetArea() &&
                                           king->FindAdmiral(p->GetLandArea()) == nullptr)
            far = p->GetLandArea();
    ASSERT_NE(far, nullptr);
    king->CreateAdmiral(far);
    auto* other = dynamic_cast<CAIAdmiral*>(king->FindAdmiral(far));
    ASSERT_NE(other, nullptr);
    // The new admiral has to be running before the notice is given.
    ASSERT_TRUE(other->IsActive());
    ASSERT_GE(BreakBlockadeValue(*ai, *sea_), 0.1f);
    // One notice has to reach both admirals, and the second one plans for a sea outside its own
    // area.
    NotifyBlockadeChanged(home_, 1);
    EXPECT_TRUE(admiral_->HasPlanFor(sea_)) << "the admiral of the port's sea";
    EXPECT_TRUE(other->HasPlanFor(sea_)) << "and the admiral of another sea";
}

}  // namespace
