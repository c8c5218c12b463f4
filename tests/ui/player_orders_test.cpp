// The local player's work on the small unit map: move orders and their
// feedback, the selection's keys, the alerts and the right-click menus. The
// player (country 5) commands the units of country 3 through the
// command-any-unit switch where a test needs the map's own countries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/input.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "military/unit.h"
#include "platform/input.h"
#include "shell/display_list.h"
#include "support/unit_world.h"
#include "ui/player.h"
#include "ui/player_helpers.h"
#include "ui/player_map_input.h"
#include "ui/widgets/right_click_menu.h"
#include "world/GameMapBase.h"

namespace {

using unit_world::UnitWorldTest;

// A fleet whose attrition rate the test sets.
class FixedAttritionFleet : public CKVNavalUnit {
public:
    explicit FixedAttritionFleet(CKVCountry* owner) : CKVNavalUnit(owner) {}
    // The province is ignored, so the rate holds wherever the fleet stands and no terrain, port or
    // ownership has to be arranged for it.
    float GetAttritionRateIn(std::int32_t /*province*/) const override { return rate; }
    float rate = 0.0f;
};

// The pool owns every unit made through Put or Own, while provinces, the player's unit list, the
// selection and cargo lists refer to them by raw pointer. A test may therefore keep plain pointers
// to its units until TearDown, which has to empty those lists before it frees the pool.
class PlayerOrdersTest : public UnitWorldTest {
protected:
    static constexpr std::int32_t kMe = 5;

    void SetUp() override {
        UnitWorldTest::SetUp();
        me = std::make_unique<CKVPlayer>(kMe);
        // Exactly these five provinces are made known to the player; province 10 stays unknown,
        // and the test of undiscovered land counts on that.
        for (std::int32_t id : {1, 2, 3, 4, 5}) P(id).Discover(kMe);
        // The last sound outlives a test, so it is cleared here; a test that expects silence then
        // reads -1 instead of a sound left by an earlier order.
        ResetLastMapInputSound();
    }
    void TearDown() override {
        // The switch is static, so it would stay on for the next test and let the player command
        // foreign units there.
        CKVPlayer::SetCommandAnyUnit(false);
        // The selection, the menu and the unit list go while both the player and the units still
        // exist, because each may point to units that the pool frees further down.
        me->GetSelection().DeselectAll();
        me->CloseRightClickMenu();
        me->units.RemoveAll();
        me.reset();
        // Each unit is unhooked from the province it stands in before the pool is cleared, or the
        // province's list would keep a pointer to a freed unit. A unit without a valid province is
        // skipped.
        for (auto& unit : pool)
            if (CProvince* at = GetProvince(unit->location); at != nullptr && at->units != nullptr)
                at->units->Remove(unit.get());
        pool.clear();
        // The order test presses Shift and never releases it; without this reset a later test's
        // orders could append to routes instead of replacing them.
        ResetInputState();
        UnitWorldTest::TearDown();
    }
    // A unit of the country standing in the province, kept by the fixture.
    template <typename Unit = CKVLandUnit>
    Unit& Put(CKVCountry& owner, std::int32_t province) {
        std::unique_ptr<Unit> unit;
        Stand(unit, owner, province);
        // The reference is taken before the pointer moves into the pool. Moving it leaves the unit
        // where it is, so the reference stays valid, also when the pool grows.
        Unit& made = *unit;
        pool.push_back(std::move(unit));
        return made;
    }
    // The same for the player, in its unit list.
    template <typename Unit = CKVLandUnit>
    Unit& Own(std::int32_t province) {
        Unit& unit = Put<Unit>(*me, province);
        // The list gets a plain pointer; ownership stays with the pool. The order of Own calls is
        // thus the order of the player's unit list.
        me->units.AddTail(&unit);
        return unit;
    }
    // Only the alerts are recomputed; no game time passes, so a test can change one figure and
    // refresh again under the same date.
    void Tick() { me->RefreshAlertFlags(); }
    static void SetMapModeFeatureFlags() { CGameMapBase::SetMapModeFeatureFlags(1); }
    // Returns the entries in menu order and skips items that are not actions. The strings are
    // copies and stay usable after the menu closes.
    static std::vector<std::string> Keys(const CRightClickMenu& menu) {
        std::vector<std::string> keys;
        for (auto* node = menu.GetHead(); node != nullptr; node = node->next)
            if (const auto* action = dynamic_cast<const CRightClickAction*>(node->item))
                keys.push_back(action->GetFullText());
        return keys;
    }
    // Gives the first entry with the key, or null if there is none, so callers assert the result
    // before they read its fields.
    static const CRightClickAction* Entry(const CRightClickMenu& menu, const std::string& key) {
        for (auto* node = menu.GetHead(); node != nullptr; node = node->next)
            if (const auto* action = dynamic_cast<const CRightClickAction*>(node->item))
                if (key == action->GetFullText()) return action;
        return nullptr;
    }

    CDisplayList displayList;
    std::unique_ptr<CKVPlayer> me;
    std::vector<std::unique_ptr<CKVUnit>> pool;
};

TEST_F(PlayerOrdersTest, ALegalOrderSendsOneRequestPerUnitAndShiftAppends) {
    CKVPlayer::SetCommandAnyUnit(true);
    auto* first = &Put<CKVLandUnit>(a, 1);
    first->infantry() = 3000;
    auto* second = &Put<CKVLandUnit>(a, 1);
    second->cavalry() = 1000;
    auto* fleeing = &Put<CKVLandUnit>(a, 1);
    fleeing->infantry() = 500;
    fleeing->retreating = 1;
    for (CKVLandUnit* unit : {first, second, fleeing}) me->AddToSelection(unit);

    // The result counts the whole selection, 3, although only two requests leave: the retreating
    // army is selected but skipped.
    EXPECT_EQ(me->OrderSelectionTo(4, Point{700, 300}), 3);
    ASSERT_EQ(recorder.orders.size(), 2u) << "the retreating army sends nothing";
    EXPECT_EQ(recorder.orders[0].type, 52);
    EXPECT_EQ(recorder.orders[0].target, (CKVID{2, 3}));
    EXPECT_EQ(recorder.orders[0].unit, first->CKVDynamicObject::GetID());
    EXPECT_EQ(recorder.orders[1].unit, second->CKVDynamicObject::GetID());
    EXPECT_EQ(recorder.orders[0].province, 4);
    EXPECT_EQ(recorder.orders[0].replaceRoute, 1);
    EXPECT_EQ(GetLastMapInputSound(), 58) << "as much infantry as cavalry";
    EXPECT_TRUE(me->WasLastMoveOrderLegal());
    EXPECT_EQ(me->GetMoveMarkerPoint(), (Point{700, 300}));
    ASSERT_NE(me->GetMoveMarker(), nullptr);

    // The device must exist before a key can be pressed on it. Shift then stays down for the
    // second order.
    CreateInputDevice();
    GetInputDevice()->HandleKeyDown(platform::vk::kShift, 0);
    // Infantry falls to 100, or 600 with the retreating army's 500; either way it is below the
    // 1000 cavalry, so the sound changes from 58 to 59.
    first->infantry() = 100;
    me->OrderSelectionTo(4, Point{0, 0});
    // The recorder was not cleared, so two requests of the first order and two of this one make
    // four; index 2 is the first with Shift held.
    ASSERT_EQ(recorder.orders.size(), 4u);
    EXPECT_EQ(recorder.orders[2].replaceRoute, 0) << "Shift appends to the routes";
    EXPECT_EQ(GetLastMapInputSound(), 59) << "cavalry outnumbers infantry";
}

TEST_F(PlayerOrdersTest, UndiscoveredLandNeedsExplorationOrAnOwner) {
    CKVPlayer::SetCommandAnyUnit(true);
    auto* army = &Put<CKVLandUnit>(a, 1);
    army->infantry() = 3000;
    me->AddToSelection(army);

    me->OrderSelectionTo(10, Point{0, 0});
    EXPECT_FALSE(me->WasLastMoveOrderLegal());
    EXPECT_EQ(GetLastMapInputSound(), 2);
    EXPECT_TRUE(recorder.orders.empty());

    // Only the owner changes; the province is still undiscovered, so the owner alone makes the
    // second order legal.
    P(10).SetOwner(&b);
    me->OrderSelectionTo(10, Point{0, 0});
    EXPECT_TRUE(me->WasLastMoveOrderLegal()) << "land with an owner may be marched into";
    EXPECT_EQ(recorder.orders.size(), 1u);

    // Aboard a fleet an owner does not help.
    me->GetSelection().DeselectAll();
    // Emptied so that the check below sees just the order given aboard the fleet, not the accepted
    // march before it.
    recorder.orders.clear();
    auto* fleet = &Put<CKVNavalUnit>(a, 3);
    fleet->transports() = 10;
    // The army leaves the province's list before it boards, so it does not stand on land and in
    // the cargo at once.
    P(1).units->Remove(army);
    fleet->EmbarkArmy(army);
    me->AddToSelection(army);
    me->OrderSelectionTo(10, Point{0, 0});
    EXPECT_FALSE(me->WasLastMoveOrderLegal());
    EXPECT_TRUE(recorder.orders.empty());
    // Both ends of the link are undone by hand, the fleet's cargo and the army's carrier, so the
    // next orders are those of an army that is not aboard.
    fleet->cargo.RemoveAll();
    army->carrier = nullptr;

    // Out-of-range targets are refused before they index the provinces.
    me->GetSelection().DeselectAll();
    me->AddToSelection(army);
    // Zero, a negative id and two ids past the end, 70000 being also too large for 16 bits.
    for (std::int32_t bad : {0, -5, 2019, 70000}) {
        me->OrderSelectionTo(bad, Point{0, 0});
        EXPECT_FALSE(me->WasLastMoveOrderLegal()) << bad;
    }
}

TEST_F(PlayerOrdersTest, AFleetOrderSoundsEight) {
    CKVPlayer::SetCommandAnyUnit(true);
    // An order to the zone it lies in is the one route a fleet always has.
    auto* fleet = &Put<CKVNavalUnit>(a, 3);
    fleet->warships() = 4;
    me->AddToSelection(fleet);
    me->OrderSelectionTo(3, Point{0, 0});
    EXPECT_TRUE(me->WasLastMoveOrderLegal());
    EXPECT_EQ(GetLastMapInputSound(), 8);
}

TEST_F(PlayerOrdersTest, SelectionBookkeepingAndTheCurrentUnit) {
    auto* army = &Own<CKVLandUnit>(1);
    army->infantry() = 3000;
    auto* fleet = &Own<CKVNavalUnit>(3);
    fleet->warships() = 2;
    EXPECT_TRUE(me->MayCommandUnit(army));
    auto* foreign = &Put<CKVLandUnit>(a, 1);
    // Far larger than the player's 3000 in the same province, so a search by size that forgot the
    // owner would return this army.
    foreign->infantry() = 100000;
    EXPECT_FALSE(me->MayCommandUnit(foreign));
    EXPECT_EQ(me->GetLargestOwnUnitIn(1), army) << "only the player's own units count";

    me->AddToSelection(army);
    EXPECT_EQ(army->selected, 1);
    me->SetCurrentUnit(army->CKVDynamicObject::GetID());
    EXPECT_EQ(me->GetSelectedUnit(), army);
    // The call drops the unit from the selection and clears its flag but does not free it; the
    // pool still owns it, so the flag can be read afterwards.
    me->OnUnitRemoved(army);
    EXPECT_TRUE(me->GetSelection().IsEmpty());
    EXPECT_EQ(army->selected, 0);
}

TEST_F(PlayerOrdersTest, PageUpWrapsAndGroupsSkipTheDead) {
    auto* one = &Own<CKVLandUnit>(1);
    one->infantry() = 1000;
    auto* two = &Own<CKVLandUnit>(1);
    two->infantry() = 1000;
    auto* three = &Own<CKVLandUnit>(2);
    three->infantry() = 1000;
    CreateInputDevice();
    SetMapModeFeatureFlags();
    // The third unit made is the last in the player's list, so one step further has to wrap round
    // to the first.
    me->AddToSelection(three);
    CKVInputEvent pageUp(_CKVEVT_KEYUP_, 260, 0, 0, 0);
    EXPECT_EQ(me->HandleEvent(&pageUp), kEventTaken);
    ASSERT_EQ(me->GetSelection().GetCount(), 1);
    EXPECT_EQ(me->GetSelection().GetHead()->item, one) << "page up on the last unit selects the first";

    // Ctrl+1 keeps the selection as group 1; the group comes back without
    // a unit that went.
    me->AddToSelection(two);
    GetInputDevice()->HandleKeyDown(platform::vk::kControl, 0);
    CKVInputEvent store(_CKVEVT_KEYUP_, '1', 0, 0, 0);
    me->HandleEvent(&store);
    // Ctrl has to be up before the second press, or '1' would store the group again, this time
    // from an empty selection.
    GetInputDevice()->ReleaseModifier(platform::vk::kControl);
    me->GetSelection().DeselectAll();
    // The flag marks the unit as gone without freeing it, so the group still holds a valid pointer
    // when it is recalled and can leave the unit out.
    two->removed = 1;
    CKVInputEvent recall(_CKVEVT_KEYUP_, '1', 0, 0, 0);
    me->HandleEvent(&recall);
    ASSERT_EQ(me->GetSelection().GetCount(), 1);
    EXPECT_EQ(me->GetSelection().GetHead()->item, one);
    EXPECT_EQ(me->GetLastGroup(), 1);
    two->removed = 0;
}

TEST_F(PlayerOrdersTest, MaintenanceAlertsFollowTheSlidersAndTheForces) {
    struct Case {
        bool war;
        bool army;
        float land;
        std::uint8_t low, high;
    };
    // Both limits are strict: at war the low alert needs a slider below 1.0, at peace the high
    // alert needs one above 0.5. Cases without an army come first, because the army, once made,
    // stays for the rest.
    const Case cases[] = {
        {true, false, 0.0f, 0, 0},   // no units, no alert whatever the slider
        {false, false, 1.0f, 0, 0},
        {true, true, 1.0f, 0, 0},    // at war, slider exactly 1.0
        {true, true, 0.99f, 1, 0},
        {false, true, 0.5f, 0, 0},   // at peace, exactly 0.5
        {false, true, 0.51f, 0, 1},
    };
    CKVLandUnit* army = nullptr;
    for (const Case& c : cases) {
        if (c.army && army == nullptr) {
            army = &Own(1);
            army->infantry() = 1000;
        }
        me->GetDiplomacy()->atwarwithanyone = c.war ? 1 : 0;
        me->landmaintenance = c.land;
        // The naval slider is held at the end that raises no alert, full at war and zero at peace,
        // so flags 3 and 4 answer to the land slider alone.
        me->navalmaintenance = c.war ? 1.0f : 0.0f;
        Tick();
        EXPECT_EQ(me->GetAlertFlags()[3], c.low) << c.war << " " << c.land;
        EXPECT_EQ(me->GetAlertFlags()[4], c.high) << c.war << " " << c.land;
        // This flag follows the war itself, whatever the forces or sliders.
        EXPECT_EQ(me->GetAlertFlags()[8], c.war ? 1 : 0);
    }
}

TEST_F(PlayerOrdersTest, BudgetLoanAndAttritionAlerts) {
    // Month index 3: eight months left of the monthly balance.
    me->ledger->lastMonthIncome[0] = 100.0f;
    // Income of 100 less 150 spent is -50 a month; over eight months that costs 400, so a treasury
    // of 399 ends at -1 and one of 400 at exactly 0.
    me->ledger->lastMonthExpenses[kExpenseArmyMaintenance] = 150.0f;
    me->treasurypercentage = 1.0f;
    me->treasury = 399.0f;
    Tick();
    EXPECT_EQ(me->GetAlertFlags()[0], 1) << "399 + 8 x (-50) < 0";
    me->treasury = 400.0f;
    Tick();
    EXPECT_EQ(me->GetAlertFlags()[0], 0) << "exactly zero is no alert";

    auto* loan = new CKVLoan(me->GetID());
    loan->expirydate = GameDate{0, 0, 1499};
    me->loans.AddTail(loan);
    Tick();
    EXPECT_EQ(me->GetAlertFlags()[12], 1) << "an overdue loan";
    EXPECT_EQ(GetLoansDue().GetCount(), 1);

    auto* slight = &Own<FixedAttritionFleet>(3);
    slight->warships() = 2;
    // A rate of 0.005 puts the fleet on the list but leaves the flag down; the 0.02 of the second
    // fleet raises it.
    slight->rate = 0.005f;
    Tick();
    EXPECT_EQ(me->GetAlertFlags()[11], 0);
    auto* heavy = &Own<FixedAttritionFleet>(3);
    heavy->warships() = 2;
    heavy->rate = 0.02f;
    Tick();
    EXPECT_EQ(me->GetAlertFlags()[11], 1);
    // The slight fleet has been through two refreshes by now and still counts once, so a refresh
    // does not list it again.
    EXPECT_EQ(GetFleetsWithAttrition().GetCount(), 2) << "the slight one is listed too";
}

TEST_F(PlayerOrdersTest, UnitMenusOfferWhatTheKindAllows) {
    auto* army = &Own<CKVLandUnit>(1);
    army->infantry() = 3000;
    CRightClickMenu* menu = me->OpenMenuFor(1, army, 1);
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> land = Keys(*menu);
    EXPECT_NE(std::find(land.begin(), land.end(), "RCDM_SIEGE"), land.end());
    EXPECT_EQ(std::find(land.begin(), land.end(), "RCDM_UNLOAD"), land.end());
    ASSERT_NE(Entry(*menu, "RCDM_MERGE"), nullptr);
    // The entry is shown but disabled, unlike the unload entry, which a land unit's menu leaves
    // out altogether.
    EXPECT_EQ(Entry(*menu, "RCDM_MERGE")->enabled, 0) << "one own unit has nothing to merge with";
    EXPECT_EQ(Entry(*menu, "RCDM_MERGE")->value, 20);
    me->CloseRightClickMenu();

    auto* fleet = &Own<CKVNavalUnit>(3);
    fleet->warships() = 2;
    menu = me->OpenMenuFor(1, fleet, 3);
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> naval = Keys(*menu);
    EXPECT_NE(std::find(naval.begin(), naval.end(), "RCDM_UNLOAD"), naval.end());
    for (const char* siege : {"RCDM_ASSAULT", "RCDM_SIEGE", "RCDM_COVER"})
        EXPECT_EQ(std::find(naval.begin(), naval.end(), siege), naval.end()) << siege;
}

TEST_F(PlayerOrdersTest, AForeignProvinceOffersOnlyItsViewWhileTheOwnersCapitalIsUnknown) {
    b.SetCapital(5);
    // SetUp made province 5 known, so that has to be undone to hide the capital. Province 2 itself
    // stays discovered.
    P(5).ClearDiscovery();
    CRightClickMenu* menu = me->OpenMenuFor(9, nullptr, 2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Keys(*menu), std::vector<std::string>{"RCDM_VIEWPROVINCE"});
    // The entries are chosen when a menu opens, so it is closed and opened again after the capital
    // becomes known.
    me->CloseRightClickMenu();
    P(5).Discover(kMe);
    menu = me->OpenMenuFor(9, nullptr, 2);
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(Keys(*menu).size(), 1u);
    EXPECT_EQ(me->OpenMenuFor(15, nullptr, 2), nullptr) << "no construction menu";
    // Kind 9 has just opened for province 2, so here the province id alone causes the refusal.
    EXPECT_EQ(me->OpenMenuFor(9, nullptr, 2019), nullptr) << "a province id out of range";
}

TEST_F(PlayerOrdersTest, AConfirmedDisbandWithoutCurrentUnitPlaysNoSound) {
    auto* army = &Own<CKVLandUnit>(1);
    army->infantry() = 3000;
    // The army is selected but SetCurrentUnit is not called, which is the case under test: the
    // selection empties and the sound stays at -1.
    me->AddToSelection(army);
    me->CarryOutConfirmedAction(0, 3);
    EXPECT_EQ(GetLastMapInputSound(), -1);
    EXPECT_TRUE(me->GetSelection().IsEmpty());
    me->CarryOutConfirmedAction(0, 42);  // any other kind does nothing
}

}  // namespace
