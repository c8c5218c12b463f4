// The army and navy panels on the sample world: the three views, the unit
// buttons and what they send, the transfers of the reorganisation, the move
// order through the shown panel, unloading, the empty units left behind,
// the roll-overs, and units that go while the panel shows them.
#include "windows/unit_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/combat.h"
#include "military/combat_tables.h"
#include "military/unit.h"
#include "platform/input.h"
#include "shell/route_setup.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game.h"
#include "support/unit_world.h"
#include "ui/confirm_dialog.h"
#include "ui/player.h"
#include "windows/army_window.h"
#include "windows/battle_window.h"
#include "windows/navy_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/minimap.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

using unit_world::g_recorder;
using unit_world::OrderRecorder;

// The unit server's place: move orders and merge requests.
class ServerRecorder : public OrderRecorder {
public:
    // Notes a merge request and then hands every event on to the base recorder, whose answer is
    // returned. The cast gives null for other kinds of event, so those pass through without a
    // note.
    int HandleEvent(CKVEvent* event) override {
        if (auto* merge = dynamic_cast<CKVUnitMergeEvent*>(event))
            merges.emplace_back(merge->GetRecord().unit, merge->GetRecord().otherUnit);
        return OrderRecorder::HandleEvent(event);
    }
    // In order of arrival. The first of each pair is the unit that takes in, the second the one
    // that is taken in.
    std::vector<std::pair<CKVID, CKVID>> merges;
};

// A copy of what a queued transfer says. It stays readable after the scheduler has been cleared
// and the event itself is gone.
struct Transfer {
    std::uint16_t type;
    CKVID target;
    // The unit that gives; the next field is the one that receives. In the event's record they are
    // the unit and the other unit.
    CKVID from;
    CKVID to;
    std::int32_t amount;
};

// Puts units of two countries on the sample world and shows them in the army or navy panel of the
// local player. The units belong to the fixture, while provinces, countries, fleets and the
// selection only point at them, so all those links have to be cut before a unit is deleted.
// Requests end either in the recorder or in the scheduler's queue, and the tests look at whichever
// applies.
class UnitWindowTest : public test::InterfaceTest {
protected:
    // The sample game is loaded before anything else, since the countries and ports are taken from
    // it. The server route is set after the routes are connected, so that orders and merge
    // requests reach the recorder.
    UnitWindowTest() : game(data) {
        Screen(640, 480);
        InitIdentityRegistries(kNullID);
        SetCurrentDate(GameDate{10, 3, 1500});
        GetGameServices().gameFlags = [] { return GameFlags{true, true, false, false, false}; };
        LoadTechnologyTables();
        CreateCombatTables();
        recorder.SetID(kIdTypeServer, 3);
        g_recorder = &recorder;
        ConnectEventRoutes();
        GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(g_recorder); };

        // The local player is the country whose units the panels show.
        CKVCountry* country = GetCountryByIndex(game.Countries()[1]);
        // Stands for everyone else: its units serve as the enemy and as the foreign unit in the
        // strip.
        other = GetCountryByIndex(game.Countries()[0]);
        owner = std::make_unique<CKVPlayer>(country->GetIndex());
        mine = owner.get();
        home = country->capital;
        // Takes the first port that the player's country owns, together with the sea beside it.
        // Without such a port both stay 0, which is why each test with a fleet first asserts that
        // the sea is not 0.
        for (std::int32_t port : game.PortProvinces())
            if (GetProvince(port)->GetOwner() == country) {
                sea = GetProvince(port)->GetSeaAdjacency();
                coast = port;
                break;
            }
    }
    // The order matters: fights end first, then the selection lets go of the units, then each unit
    // leaves its country and its fleet, and only after that are the units deleted. The player and
    // the tables go last, since the units were made with them in place.
    ~UnitWindowTest() override {
        while (!combats.empty()) EndFight(combats.back());
        if (owner != nullptr) owner->GetSelection().DeselectAll();
        for (auto& unit : units) {
            if (unit->owner != nullptr) unit->owner->units.Remove(unit.get());
            // The test's armies aboard are its own to delete.
            if (auto* fleet = unit->AsNavalUnit()) {
                // Both directions are cut. Each army forgets its fleet before the fleet forgets
                // its cargo, so neither is left pointing at the other when the vector deletes them
                // in its own order.
                fleet->cargo.ForEach([](CKVUnit* aboard) {
                    if (auto* army = aboard->AsLandUnit()) army->carrier = nullptr;
                });
                fleet->cargo.RemoveAll();
            }
            // An army may come up in this loop before its fleet does, so it also clears its own
            // side.
            if (auto* army = unit->AsLandUnit()) army->carrier = nullptr;
        }
        units.clear();
        owner.reset();
        ResetUnitSpriteDefinitions();
        GetScheduler().Clear();
        DestroyCombatTables();
        FreeTechnologyTables();
        // The recorder is a member and goes after this body, so the global pointer must not keep
        // its address.
        g_recorder = nullptr;
    }

    template <typename Unit>
    Unit& Stand(CKVCountry& country, std::int32_t province) {
        // The unit enters both lists as a bare pointer, while the fixture's vector owns it. The
        // two locations are equal, so it stands still and has come from nowhere.
        auto unit = std::make_unique<Unit>(&country);
        unit->CKVDynamicObject::AssignNewID();
        unit->location = province;
        unit->previousLocation = province;
        unit->morale = country.GetLandMorale();
        GetProvince(province)->units->AddTail(unit.get());
        country.units.AddTail(unit.get());
        // Taken before the pointer is moved into the vector. The move hands over the ownership but
        // leaves the object where it is, so the reference stays good, even when the vector grows
        // later.
        Unit& made = *unit;
        units.push_back(std::move(unit));
        return made;
    }
    // The arguments run infantry, cavalry, artillery, but the counts are stored the other way
    // round: 2, 1, 0. The panel's own kinds follow the arguments again, so kind 0 in a slot or a
    // step is infantry, which lies in count 2.
    CKVLandUnit& Army(CKVCountry& country, std::int32_t province, float infantry, float cavalry = 0,
                      float artillery = 0) {
        CKVLandUnit& unit = Stand<CKVLandUnit>(country, province);
        unit.counts[2] = infantry;
        unit.counts[1] = cavalry;
        unit.counts[0] = artillery;
        return unit;
    }
    // For ships the arguments, the counts and the panel's kinds all run in the same order, unlike
    // for armies.
    CKVNavalUnit& Fleet(CKVCountry& country, std::int32_t province, float warships, float galleys,
                        float transports) {
        CKVNavalUnit& fleet = Stand<CKVNavalUnit>(country, province);
        fleet.counts[0] = warships;
        fleet.counts[1] = galleys;
        fleet.counts[2] = transports;
        // Stand gave the fleet the land morale, which is replaced here by that of the navy.
        fleet.morale = country.GetNavalMorale();
        return fleet;
    }
    // An army aboard the fleet.
    CKVLandUnit& Aboard(CKVNavalUnit& fleet, float infantry) {
        // An army aboard gets no province and enters no province's list; its country's list, the
        // carrier and the cargo are its only places.
        auto unit = std::make_unique<CKVLandUnit>(fleet.owner);
        unit->CKVDynamicObject::AssignNewID();
        unit->counts[2] = infantry;
        unit->morale = fleet.owner->GetLandMorale();
        CKVLandUnit& made = *unit;
        fleet.owner->units.AddTail(&made);
        units.push_back(std::move(unit));
        // The link has two sides, the army's carrier and the fleet's cargo, and both must be set.
        // The destructor relies on finding them as a pair.
        made.carrier = &fleet;
        fleet.cargo.AddTail(&made);
        return made;
    }

    // The first unit joins as the attacker and the second as the defender. The start event is
    // executed right here instead of waiting in the queue, so both are in combat when the function
    // returns.
    CKVCombat& Fight(std::int32_t province, CKVUnit& a, CKVUnit& b) {
        CKVCombat* combat = CreateCombat(NewDynamicID(), GetCurrentDate(), kCombatLand, province);
        EXPECT_NE(combat, nullptr);
        combat->PostJoinAttacker(&a);
        combat->PostJoinDefender(&b);
        combat->ExecuteOwnEvent(
            new CKVCombatEvent(_CKVEVT_COMBAT_STARTED_, combat->GetID(), combat->kind, combat->GetID(), GetCurrentDate()));
        // Remembered only so that the destructor can end the fight; the fixture does not own it.
        combats.push_back(combat);
        return *combat;
    }
    void EndFight(CKVCombat* combat) {
        CProvince* province = GetProvince(combat->provinceId);
        // The province may already have dropped the combat, so it is asked first. Erasing from the
        // vector afterwards compares addresses only and does not look into the combat.
        if (province != nullptr && province->combats != nullptr && province->combats->Contains(combat))
            province->RemoveCombat(combat);
        std::erase(combats, combat);
    }

    // The units become the selection and their panel shows.
    template <typename Window>
    Window& Show(std::vector<CKVUnit*> selection) {
        // The old selection goes first, so that the panel shows just the units named. The first
        // unit decides between the navy and the army panel, so the list must not be empty, its
        // units should be of one kind, and the window type asked for must fit them.
        player().GetSelection().DeselectAll();
        for (CKVUnit* unit : selection) player().AddToSelection(unit);
        const std::int32_t panel = selection.front()->IsNavalUnit() ? kPanelNavy : kPanelArmy;
        player().ShowSidebarPanel(panel);
        auto* window = dynamic_cast<Window*>(player().GetSidebarPanels().Get(panel));
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Reads the queue without running it, so the requests stay in place and no troops move. Until
    // the scheduler is cleared, a later call finds the same requests again.
    std::vector<Transfer> Transfers() {
        std::vector<Transfer> found;
        GetScheduler().ForEachEvent([&](CKVEvent* event) {
            if (auto* t = dynamic_cast<CKVTransferTroopsEvent*>(event))
                found.push_back({t->GetType(), t->GetRecord().target, t->GetRecord().unit, t->GetRecord().otherUnit,
                                 t->GetRecord().amount});
        });
        return found;
    }
    static CKVID Id(const CKVUnit& unit) { return unit.CKVDynamicObject::GetID(); }
    CKVPlayer& player() { return *owner; }
    std::int32_t Shown() { return player().GetSidebarPanels().GetShownNumber(); }
    std::vector<CKVUnit*> OwnUnitsIn(std::int32_t province) {
        std::vector<CKVUnit*> found;
        GetProvince(province)->units->ForEach([&](CKVUnit* unit) {
            if (unit->owner == mine && unit->removed == 0) found.push_back(unit);
        });
        return found;
    }

    // Declared first and so destroyed last: the player, the units and the leaders are all gone
    // before the world they refer to.
    test::SampleGame game;
    ServerRecorder recorder;
    CKVCountry* mine = nullptr;
    CKVCountry* other = nullptr;
    std::unique_ptr<CKVPlayer> owner;
    std::int32_t home = 0;
    std::int32_t sea = 0;
    std::int32_t coast = 0;
    // A leader attached to an army is still owned here, so the test detaches it again before the
    // fixture is taken down.
    std::vector<std::unique_ptr<CKVLeader>> leaders;
    // The owner of every unit that Stand and Aboard make; each other list holds bare pointers to
    // them.
    std::vector<std::unique_ptr<CKVUnit>> units;
    std::vector<CKVCombat*> combats;
};

// ---- Figures -----------------------------------------------------------------------

TEST(UnitWindowFigures, TroopNumbersRanksAndBackgrounds) {
    // The dot between the thousands needs the last flag: 12500 gives "12.500" with it and "12500"
    // without. Below 1000 there is nothing to separate, so 999 stays as it is.
    EXPECT_EQ(FormatSlotTroops(7, false, true), "7");
    EXPECT_EQ(FormatSlotTroops(999, true, true), "999");
    EXPECT_EQ(FormatSlotTroops(12500, true, true), "12.500");
    EXPECT_EQ(FormatSlotTroops(12500, true, false), "12500");
    CKVLeader leader;
    // The pairs fit one frame for each 20 ranks, counted from 1 and held at 6: 59 / 20 is 2, plus
    // 1 gives 3; 100 / 20 is 5, plus 1 gives 6; and 500 stays at 6.
    for (const auto& [rank, frame] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {0, 1}, {25, 2}, {59, 3}, {100, 6}, {500, 6}}) {
        leader.rank = rank;
        EXPECT_EQ(LeaderRankFrame(leader), frame) << rank;
    }
    // The leader still has the rank of 500 from the last pair, so the 0 shows that a monarch's
    // frame does not depend on rank.
    leader.category = CKVLeader::kMonarch;
    EXPECT_EQ(LeaderRankFrame(leader), 0);
    EXPECT_EQ(UnitBackgroundPath(nullptr, false), "");
}

TEST_F(UnitWindowTest, BackgroundsFollowTerrainWinterAndTheSeaAndRefuseNamesLeavingTheirFolder) {
    CProvince& land = *GetProvince(home);
    const std::string terrain = GetTerrainRecord(land.GetTerrain()).name;
    EXPECT_EQ(UnitBackgroundPath(&land, false), "gfx\\map\\terrains\\crb\\unitbg_" + terrain + ".bmp");
    // Winter adds its word straight after the terrain's name. It is taken back before the next
    // check, which would otherwise run on a winter province.
    land.SetWinter(true);
    EXPECT_EQ(UnitBackgroundPath(&land, false), "gfx\\map\\terrains\\crb\\unitbg_" + terrain + "winter.bmp");
    land.SetWinter(false);
    // The same province with the flag set gives the coast picture, whatever its terrain. With the
    // flag on a sea province the sea picture comes instead.
    EXPECT_EQ(UnitBackgroundPath(&land, true), "gfx\\map\\terrains\\crb\\special\\unitbg_coast.bmp");
    ASSERT_NE(sea, 0);
    EXPECT_EQ(UnitBackgroundPath(GetProvince(sea), true), "gfx\\map\\terrains\\crb\\unitbg_sea.bmp");

    // A terrain name from the data that climbs out of the folder.
    TerrainRecord& record = const_cast<TerrainRecord&>(GetTerrainRecord(land.GetTerrain()));
    // The record belongs to the table that the whole world shares, so the name is kept and written
    // back at the end.
    const std::string kept = record.name;
    // One name with backslashes, one with a slash and an empty one. Each must give an empty path,
    // and setting the background of a sprite must get through with such a name as well.
    for (const char* bad : {"..\\..\\save", "a/b", ""}) {
        std::snprintf(record.name, sizeof record.name, "%s", bad);
        EXPECT_EQ(UnitBackgroundPath(&land, false), "") << bad;
        CSprite sprite;
        SetUnitBackground(sprite, home, false);
    }
    std::snprintf(record.name, sizeof record.name, "%s", kept.c_str());
}

// ---- Views ---------------------------------------------------------------------------

TEST_F(UnitWindowTest, OneUnitTwoUnitsAndTheReorganisationView) {
    // The three views follow from the selection and the buttons: one unit shows its regiments,
    // several show their men added up, and reorganising puts a second unit beside the first. The
    // steps build on one another, so their order matters.
    CKVLandUnit& a = Army(*mine, home, 6000, 2000, 20);
    CKVLandUnit& b = Army(*mine, home, 3000);
    auto& one = Show<CArmyWindow>({&a});
    EXPECT_EQ(Shown(), kPanelArmy);
    EXPECT_EQ(one.GetView(), CUnitWindow::kOneUnit);
    EXPECT_EQ(one.GetCurrentUnit(), &a);
    ASSERT_NE(one.GetSlotA(), nullptr);
    EXPECT_FALSE(one.GetSlotA()->IsGroup());
    // The figures a slot shows are filled in by drawing, so nothing can be read from it before
    // this.
    one.Draw(0);
    // One army: its regiments, rounded up.
    EXPECT_EQ(one.GetSlotA()->GetShown().troops[0], "6");
    // Men count in thousands and artillery in tens: 6000 and 2000 give 6 and 2, and 20 pieces of
    // artillery give 2.
    EXPECT_EQ(one.GetSlotA()->GetShown().troops[1], "2");
    EXPECT_EQ(one.GetSlotA()->GetShown().troops[2], "2");
    EXPECT_STREQ(player().GetStatusTitle(), a.GetName());
    EXPECT_STREQ(player().GetStatusInfo(), GetProvince(home)->GetName());

    auto& two = Show<CArmyWindow>({&a, &b});
    EXPECT_EQ(two.GetView(), CUnitWindow::kSeveralUnits);
    ASSERT_TRUE(two.GetSlotA()->IsGroup());
    // Infantry of both armies, 6000 + 3000. The drawn text has the dot between the thousands and
    // gives men, not regiments.
    EXPECT_EQ(two.GetSlotA()->CountOfKind(0), 9000);
    two.Draw(0);
    EXPECT_EQ(two.GetSlotA()->GetShown().troops[0], "9.000");

    // Reorganise with a second own unit in the group: it becomes B.
    two.OnButton(CUnitWindow::kReorganiseButton);
    EXPECT_EQ(two.GetView(), CUnitWindow::kReorganisation);
    ASSERT_NE(two.GetSlotB(), nullptr);
    EXPECT_EQ(two.GetSlotB()->GetUnit(), &b);
    // Going back drops slot B and returns to the view that the selection calls for, here that of
    // several units.
    two.GoBack();
    EXPECT_EQ(two.GetView(), CUnitWindow::kSeveralUnits);
    EXPECT_EQ(two.GetSlotB(), nullptr);

    // A unit of the reorganisation that starts to move: back to the panel.
    two.OnButton(CUnitWindow::kReorganiseButton);
    ASSERT_EQ(two.GetView(), CUnitWindow::kReorganisation);
    // A route with one entry is enough to count as moving, even when it leads to the province the
    // unit stands in. The panel notices at the next tick, not at once.
    b.route.AddTail(home);
    auto tick = Input(_CKVEVT_TIMER_TICK_LOOP_, 0, 0);
    two.HandleEvent(tick.get());
    EXPECT_EQ(Shown(), kPanelArmy);
    EXPECT_EQ(two.GetView(), CUnitWindow::kSeveralUnits);
    b.route.RemoveAll();
}

// A unit reorganised alone gets a new partner of its own kind, empty and of the same country. An
// army or a fleet gets it in its province, while an army at sea gets it aboard the same fleet.
TEST_F(UnitWindowTest, ReorganisingAloneCreatesAnEmptyUnitOfTheRightKindBesideIt) {
    ASSERT_NE(sea, 0);
    struct Case {
        const char* name;
        CKVUnit* unit;
        bool naval;
    };
    CKVLandUnit& army = Army(*mine, home, 4000);
    CKVNavalUnit& fleet = Fleet(*mine, sea, 4, 0, 2);
    CKVLandUnit& passenger = Aboard(fleet, 2000);
    for (const Case& c : {Case{"army", &army, false}, Case{"fleet", &fleet, true}, Case{"aboard", &passenger, false}}) {
        // The two windows have different types, so both are brought to their common base and the
        // rest of the loop can serve all three cases.
        CUnitWindow* window = c.naval ? static_cast<CUnitWindow*>(&Show<CNavyWindow>({c.unit}))
                                      : static_cast<CUnitWindow*>(&Show<CArmyWindow>({c.unit}));
        window->OnButton(CUnitWindow::kReorganiseButton);
        ASSERT_EQ(window->GetView(), CUnitWindow::kReorganisation) << c.name;
        CKVUnit* made = window->GetSlotB()->GetUnit();
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_NE(made, c.unit) << c.name;
        EXPECT_EQ(made->owner, mine) << c.name;
        EXPECT_EQ(made->IsNavalUnit(), c.naval) << c.name;
        EXPECT_EQ(made->GetTotalSize(), 0) << c.name;
        if (c.unit == &passenger) {
            EXPECT_TRUE(fleet.cargo.Contains(made)) << "the new army is aboard the same fleet";
        } else {
            EXPECT_EQ(made->location, c.unit->location) << c.name;
        }
    }
}

// ---- Buttons ---------------------------------------------------------------------------

TEST_F(UnitWindowTest, TheUnitButtonsFollowTheRules) {
    // The buttons are judged on each tick, so every change of the units is followed by a tick
    // before the flags are read.
    CKVLandUnit& big = Army(*mine, home, 6000);
    CKVLandUnit& small = Army(*mine, home, 1000);
    CKVLandUnit& enemy = Army(*other, home, 3000);
    auto tick = Input(_CKVEVT_TIMER_TICK_LOOP_, 0, 0);

    // This reference is used right to the end: showing other units fills the same army panel anew,
    // so it always speaks for the last selection.
    auto& window = Show<CArmyWindow>({&big});
    window.HandleEvent(tick.get());
    EXPECT_TRUE(window.GetButtons().split);
    EXPECT_TRUE(window.GetButtons().reorganise);
    EXPECT_TRUE(window.GetButtons().disband);
    EXPECT_TRUE(window.GetReorganiseHint().empty());

    Show<CArmyWindow>({&small}).HandleEvent(tick.get());
    EXPECT_FALSE(window.GetButtons().split) << "1000 men cannot split";

    // Moving: no reorganising, no new unit.
    big.route.AddTail(home);
    // The unit is still large enough, so only its route can be the reason for the refusal, and the
    // hint gives that reason as text.
    Show<CArmyWindow>({&big}).HandleEvent(tick.get());
    EXPECT_FALSE(window.GetButtons().reorganise);
    EXPECT_FALSE(window.GetButtons().create);
    EXPECT_EQ(window.GetReorganiseHint(), GetText("UIW_NOREORG"));
    big.route.RemoveAll();

    // Two armies together may merge; not while one moves.
    Show<CArmyWindow>({&big, &small}).HandleEvent(tick.get());
    EXPECT_TRUE(window.GetButtons().merge);
    EXPECT_TRUE(window.GetButtons().reorganise);
    // One moving army is enough to bar both actions for the whole selection. The panel is not
    // shown again here; the tick alone has to find out.
    small.route.AddTail(home);
    window.HandleEvent(tick.get());
    EXPECT_FALSE(window.GetButtons().merge);
    EXPECT_FALSE(window.GetButtons().reorganise);
    small.route.RemoveAll();

    // In combat the side bar shows the battle instead.
    Fight(home, enemy, big);
    // Without this the switch to the battle panel below would prove nothing, because the fight
    // might not have begun.
    ASSERT_TRUE(big.IsInCombat());
    Show<CArmyWindow>({&big}).HandleEvent(tick.get());
    EXPECT_EQ(Shown(), kPanelLandBattle);
}

TEST_F(UnitWindowTest, MergingInTheArmyWindowIsRefusedWhileArmyAIsAboard) {
    ASSERT_NE(sea, 0);
    // Both armies lie in the same fleet, have the same owner and stand still, so what sets this
    // pair apart from the armies on land is that they are aboard.
    CKVNavalUnit& fleet = Fleet(*mine, sea, 6, 0, 6);
    CKVLandUnit& a = Aboard(fleet, 2000);
    CKVLandUnit& b = Aboard(fleet, 2000);
    auto& window = Show<CArmyWindow>({&a, &b});
    window.OnButton(CUnitWindow::kReorganiseButton);
    ASSERT_EQ(window.GetView(), CUnitWindow::kReorganisation);
    auto tick = Input(_CKVEVT_TIMER_TICK_LOOP_, 0, 0);
    window.HandleEvent(tick.get());
    EXPECT_FALSE(window.GetButtons().merge);
}

TEST_F(UnitWindowTest, DisbandAsksWithTheHistoricalLeadersNameAndYesDisbands) {
    // The question depends on the army's leader: a historical one is named, otherwise the plain
    // text is used. Asking changes nothing yet; only the confirmed action queues the request.
    CKVLandUnit& army = Army(*mine, home, 3000);
    auto& window = Show<CArmyWindow>({&army});
    window.OnButton(CUnitWindow::kDisbandButton);
    auto* plain = dynamic_cast<CConfirmDialog*>(player().GetConfirmDialog());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetKind(), 3);
    EXPECT_EQ(std::string(GetConfirmQuestion()), GetText("CONFIRMDISBAND"));
    // Copied, because the next dialog puts its own question in the same place and the two are
    // compared below.
    const std::string plainText = GetConfirmQuestion();

    leaders.push_back(std::make_unique<CKVHistoricalLeader>());
    leaders.back()->SetPersonName("Gaspard Orvel");
    army.AttachLeader(leaders.back().get());
    window.OnButton(CUnitWindow::kDisbandButton);
    auto* named = dynamic_cast<CConfirmDialog*>(player().GetConfirmDialog());
    ASSERT_NE(named, nullptr);
    char expected[512];
    FormatTextTemplate(expected, sizeof expected, GetText("CONFIRMDISBANDHIS"), {"Gaspard Orvel"});
    EXPECT_EQ(std::string(GetConfirmQuestion()), expected);
    EXPECT_NE(std::string(GetConfirmQuestion()), plainText);
    // The leader belongs to the fixture, so the army gives him back before either of them is
    // destroyed.
    army.DetachLeader(leaders.back().get());

    // Until it is confirmed nothing is asked of the servers; the confirmed
    // action sends the disband request.
    const auto queued = [] {
        std::int32_t n = 0;
        GetScheduler().ForEachEvent([&](CKVEvent* event) { n += event->GetType() == _CKVEVT_REQUEST_DISBAND_UNIT_; });
        return n;
    };
    EXPECT_EQ(queued(), 0);
    // Does what a yes would do, with the value and the kind that the dialog itself carries, so a
    // dialog made with the wrong ones fails here.
    player().CarryOutConfirmedAction(named->GetValue(), named->GetKind());
    EXPECT_EQ(queued(), 1);
}

// With three armies selected the first sends one request for each of the others. The recorder only
// notes them, so no army disappears, all three still exist, and the one that stays selected is the
// last, c.
TEST_F(UnitWindowTest, MergeKeepsTheLastRememberedUnitThatStillExistsSelected) {
    CKVLandUnit& a = Army(*mine, home, 3000);
    CKVLandUnit& b = Army(*mine, home, 2000);
    CKVLandUnit& c = Army(*mine, home, 1000);
    auto& window = Show<CArmyWindow>({&a, &b, &c});
    window.OnButton(CUnitWindow::kMergeButton);
    // The first unit takes in every other.
    ASSERT_EQ(recorder.merges.size(), 2u);
    EXPECT_EQ(recorder.merges[0], std::make_pair(Id(a), Id(b)));
    EXPECT_EQ(recorder.merges[1], std::make_pair(Id(a), Id(c)));
    ASSERT_EQ(player().GetSelection().GetCount(), 1);
    EXPECT_EQ(player().GetSelection().GetHead()->item, &c);
    EXPECT_EQ(Shown(), kPanelArmy);

    // Units that may not merge (one moves) send nothing.
    recorder.merges.clear();
    Show<CArmyWindow>({&a, &b});
    // The route is added after the panel was shown and no tick follows, so pressing the button has
    // to check the rule itself instead of relying on flags from an earlier frame.
    b.route.AddTail(home);
    window.OnButton(CUnitWindow::kMergeButton);
    EXPECT_TRUE(recorder.merges.empty());
    b.route.RemoveAll();
}

// ---- Transfers --------------------------------------------------------------------------

TEST_F(UnitWindowTest, ReorganisationStepsSendTransferRequestsOfTheirKind) {
    ASSERT_NE(sea, 0);
    // Neither army has cavalry, so a cavalry step has nothing to move. Artillery lies at 20 and
    // 10, enough for one step of 10 out of either.
    CKVLandUnit& a = Army(*mine, home, 3000, 0, 20);
    CKVLandUnit& b = Army(*mine, home, 2000, 0, 10);
    auto& army = Show<CArmyWindow>({&a, &b});
    army.OnButton(CUnitWindow::kReorganiseButton);
    ASSERT_EQ(army.GetSlotB()->GetUnit(), &b);
    // The first argument is the kind, the second the direction: true brings troops from B to A,
    // false from A to B.
    EXPECT_FALSE(army.MayMoveStep(1, true)) << "B has no cavalry";
    EXPECT_FALSE(army.MoveStep(1, true));
    // The request is only queued, so the armies keep their numbers and each of the three steps is
    // judged on the same starting strength. The queue then holds them in the order of the calls.
    ASSERT_TRUE(army.MoveStep(2, true));
    ASSERT_TRUE(army.MoveStep(0, true));
    ASSERT_TRUE(army.MoveStep(0, false));
    std::vector<Transfer> sent = Transfers();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].type, _CKVEVT_REQUEST_TRANSFER_ARTILLERY_);
    EXPECT_EQ(sent[0].amount, 10);
    // A transfer is addressed to all servers, not to the one that takes the orders.
    EXPECT_EQ(sent[0].target, kAllServersID);
    EXPECT_EQ(sent[0].from, Id(b));
    EXPECT_EQ(sent[0].to, Id(a));
    EXPECT_EQ(sent[1].type, _CKVEVT_REQUEST_TRANSFER_INFANTRY_);
    EXPECT_EQ(sent[1].amount, 1000);
    EXPECT_EQ(sent[2].from, Id(a));
    EXPECT_EQ(sent[2].to, Id(b));
    // Each request must both be sent out and be delivered on this machine; with either flag
    // missing, one side would not carry out the transfer.
    GetScheduler().ForEachEvent([](CKVEvent* event) {
        EXPECT_NE(event->GetSendFlag(), 0);
        EXPECT_NE(event->GetDeliverLocallyFlag(), 0);
    });
    // Nothing has run these requests, so they would be counted again with those of the ships.
    GetScheduler().Clear();

    // Ships: always the overload fix after the ship request.
    CKVNavalUnit& f = Fleet(*mine, sea, 4, 2, 3);
    CKVNavalUnit& g = Fleet(*mine, sea, 2, 0, 1);
    auto& navy = Show<CNavyWindow>({&f, &g});
    navy.OnButton(CUnitWindow::kReorganiseButton);
    // B has a single transport, so the step moves 1. The overload fix comes second, carries an
    // amount of 0 and names the same two fleets in the same direction.
    ASSERT_TRUE(navy.MoveStep(2, true));
    sent = Transfers();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, _CKVEVT_REQUEST_TRANSFER_TRANSPORTS_);
    EXPECT_EQ(sent[0].amount, 1);
    EXPECT_EQ(sent[1].type, _CKVEVT_REQUEST_TRANSFER_OVERLOAD_FIX_);
    EXPECT_EQ(sent[1].amount, 0);
    EXPECT_EQ(sent[1].from, Id(g));
    EXPECT_EQ(sent[1].to, Id(f));
    GetScheduler().Clear();

    // Regiments between armies aboard fleets: the fix between their fleets.
    CKVLandUnit& x = Aboard(f, 2000);
    CKVLandUnit& y = Aboard(g, 1000);
    auto& aboard = Show<CArmyWindow>({&x, &y});
    aboard.OnButton(CUnitWindow::kReorganiseButton);
    ASSERT_EQ(aboard.GetSlotB()->GetUnit(), &y);
    ASSERT_TRUE(aboard.MoveStep(0, false));
    sent = Transfers();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].type, _CKVEVT_REQUEST_TRANSFER_OVERLOAD_FIX_);
    EXPECT_EQ(sent[1].from, Id(f));
    EXPECT_EQ(sent[1].to, Id(g));
}

// ---- Move orders --------------------------------------------------------------------------

TEST_F(UnitWindowTest, ARightClickOverTheSideBarIsNoMoveOrder) {
    // The answers tell the places apart: 0 means the event was not taken, 3 that it was taken as
    // an order that cannot be carried out. On this screen x = 100 lies over the side bar and x =
    // 400 over the map.
    CKVLandUnit& army = Army(*mine, home, 4000);
    auto& window = Show<CArmyWindow>({&army});
    // Over the side bar, off the minimap: not taken, nothing sent.
    EXPECT_EQ(Offer(window, _CKVEVT_MOUSERBUP_, 100, 300), 0);
    EXPECT_EQ(window.GetView(), CUnitWindow::kOneUnit);
    // Only the right-button release is an order.
    EXPECT_EQ(Offer(window, _CKVEVT_MOUSEMOVE_, 400, 300), 0);
    // Over the map where no province lies: taken as an illegal order.
    EXPECT_EQ(Offer(window, _CKVEVT_MOUSERBUP_, 400, 300), 3);
    // Covers all the offers above: even the one that was taken must not reach the server.
    EXPECT_TRUE(recorder.orders.empty());
}

// The panel is already up when the fight begins. The click has to notice the fight by itself,
// since no tick comes in between, and then it switches to the battle instead of giving an order.
TEST_F(UnitWindowTest, TheFirstSelectedUnitInACombatShowsTheSelectionPanelInstead) {
    CKVLandUnit& army = Army(*mine, home, 4000);
    auto& window = Show<CArmyWindow>({&army});
    Fight(home, Army(*other, home, 3000), army);
    EXPECT_EQ(Offer(window, _CKVEVT_MOUSERBUP_, 400, 300), 0);
    EXPECT_EQ(Shown(), kPanelLandBattle);
    EXPECT_TRUE(recorder.orders.empty());
}

// ---- Unloading and natives ---------------------------------------------------------------

TEST_F(UnitWindowTest, UnloadSelectsTheArmiesBesideTheFleetOrSaysThereIsNoRoom) {
    // Runs the unloading twice: first with a coast that the player holds and knows, then with one
    // nobody knows. The first must turn the selection from the fleet into its army, the second
    // must leave everything as it was and give a reason.
    ASSERT_NE(sea, 0);
    CKVNavalUnit& fleet = Fleet(*mine, sea, 4, 0, 4);
    CKVLandUnit& army = Aboard(fleet, 3000);
    // The player holds the port beside the fleet.
    ASSERT_NE(coast, 0);
    GetProvince(coast)->SetOwner(mine);
    GetProvince(coast)->SetController(mine);
    CProvince* zone = GetProvince(sea);
    // Every land province beside the sea is made known to the player's country; the second half
    // takes this knowledge away again with the same loop.
    for (std::int32_t k = 0; k < zone->GetNeighbourCount(); ++k)
        if (CProvince* land = GetProvince(zone->GetNeighbour(k)); land != nullptr && land->IsLand())
            land->Discover(mine->GetIndex());
    auto& window = Show<CNavyWindow>({&fleet});
    // The precondition for all that follows: if the fleet could not unload, the checks of the
    // selection would fail for another reason.
    ASSERT_TRUE(fleet.CanUnload());
    EXPECT_TRUE(window.OffersUnload());
    EXPECT_TRUE(player().IsNavalSelection());
    // Taken before the unloading, so that the army's place is measured from where the fleet stood
    // at that moment.
    const Point fleetAt = fleet.GetSprite().GetSpriteWorld().GetWorldPosition();
    EXPECT_TRUE(window.Unload());
    EXPECT_EQ(Shown(), kPanelArmy);
    ASSERT_EQ(player().GetSelection().GetCount(), 1);
    EXPECT_EQ(player().GetSelection().GetHead()->item, &army);
    // The army's picture stands beside the fleet's; the selection is of
    // armies now (their move order, sound and cursor), without the fleet.
    EXPECT_EQ(army.GetSprite().GetSpriteWorld().GetWorldPosition(), (Point{fleetAt.x + 16, fleetAt.y - 6}));
    EXPECT_FALSE(player().IsNavalSelection());
    EXPECT_FALSE(player().GetCurrentUnitList().Contains(&fleet));

    // The land around cannot take them: told, nothing changes.
    CKVNavalUnit& stuck = Fleet(*mine, sea, 4, 0, 4);
    CKVLandUnit& troops = Aboard(stuck, 3000);
    // Nobody knows the coast any more.
    for (std::int32_t k = 0; k < zone->GetNeighbourCount(); ++k) {
        CProvince* land = GetProvince(zone->GetNeighbour(k));
        if (land != nullptr && land->IsLand()) land->ClearDiscovery();
    }
    auto& navy = Show<CNavyWindow>({&stuck});
    // The second half needs a fleet that cannot unload. Where the sample world still leaves it a
    // way, the rest of the test is skipped and not failed.
    if (stuck.CanUnload()) GTEST_SKIP() << "the coast here stays open to the armies";
    EXPECT_FALSE(navy.Unload());
    // The refusal is kept as a text from the text table, so it is compared with the same key.
    EXPECT_EQ(navy.GetRefusal(), GetText("NOUNLOADSPACE"));
    EXPECT_EQ(Shown(), kPanelNavy);
    ASSERT_EQ(player().GetSelection().GetCount(), 1);
    EXPECT_EQ(player().GetSelection().GetHead()->item, &stuck);
    EXPECT_TRUE(stuck.cargo.Contains(&troops));
}

TEST_F(UnitWindowTest, KillNativesIsOfferedOnlyWhereNativesLive) {
    CKVLandUnit& army = Army(*mine, home, 4000);
    // The highest possible number is 1000 but nobody lives there yet, so the offer has to go by
    // the present number of natives, not by the limit.
    GetProvince(home)->SetMaxNatives(1000);
    GetProvince(home)->SetNatives(0);
    auto& window = Show<CArmyWindow>({&army});
    EXPECT_FALSE(window.OffersKillNatives());
    GetProvince(home)->SetNatives(500);
    // Asked without a tick in between: the answer is worked out from the province at the moment of
    // the call.
    EXPECT_TRUE(window.OffersKillNatives());
    army.route.AddTail(home);
    EXPECT_FALSE(window.OffersKillNatives()) << "not while moving";
    army.route.RemoveAll();
    GetProvince(home)->SetNatives(0);
}

// ---- Hiding ---------------------------------------------------------------------------------

TEST_F(UnitWindowTest, AnEmptyUnitLeftBehindIsMergedIntoTheLargestOrDisbandedWhenThePanelGoes) {
    // The create button puts an empty army beside the selected one. Hiding the panel clears it
    // away by merging it into the largest unit there, which is the 9000 men who were never
    // selected.
    CKVLandUnit& army = Army(*mine, home, 4000);
    CKVLandUnit& larger = Army(*mine, home, 9000);
    auto& window = Show<CArmyWindow>({&army});
    window.OnButton(CUnitWindow::kCreateButton);
    ASSERT_EQ(window.GetView(), CUnitWindow::kReorganisation);
    // The ID is kept, not the pointer, so that the unit can be looked up again and compared with
    // the merge request.
    const CKVID made = window.GetSlotB()->GetUnitID();
    ASSERT_NE(ResolveUnit(made), nullptr);
    EXPECT_EQ(ResolveUnit(made)->location, home);
    // Called directly, so only the clearing away is tested and not the change of panel around it.
    window.OnHide();
    ASSERT_EQ(recorder.merges.size(), 1u);
    EXPECT_EQ(recorder.merges[0], std::make_pair(Id(larger), made));

    // Alone in its province: disbanded.
    ASSERT_NE(sea, 0);
    CKVNavalUnit& fleet = Fleet(*mine, sea, 3, 0, 0);
    auto& navy = Show<CNavyWindow>({&fleet});
    navy.OnButton(CUnitWindow::kCreateButton);
    ASSERT_EQ(navy.GetView(), CUnitWindow::kReorganisation);
    const CKVID ship = navy.GetSlotB()->GetUnitID();
    // The queue must be empty here, because the disband requests are counted at the end.
    GetScheduler().Clear();
    // The fleet's ships all moved over: nothing but empty fleets would be
    // left, so the empty one is merged into the other.
    navy.OnHide();
    // The record still holds the armies' merge from the first half, so the fleets' merge is the
    // second entry.
    EXPECT_EQ(recorder.merges.size(), 2u);
    EXPECT_EQ(recorder.merges[1], std::make_pair(Id(fleet), ship));
    recorder.merges.clear();
    // Now neither fleet has ships, so there is no unit to merge into. The new fleet still exists,
    // since the recorder only noted its merge, and each of the two gets a disband request of its
    // own.
    fleet.counts[0] = 0;
    navy.OnHide();
    EXPECT_TRUE(recorder.merges.empty());
    std::int32_t disbands = 0;
    GetScheduler().ForEachEvent([&](CKVEvent* event) { disbands += event->GetType() == _CKVEVT_REQUEST_DISBAND_UNIT_; });
    EXPECT_EQ(disbands, 2) << "both empty fleets";
    fleet.counts[0] = 3;
}

// ---- Roll-overs and units that go -----------------------------------------------------------

TEST_F(UnitWindowTest, RollOversOfTheMoraleBarAndOfAnotherCountrysUnitInTheStrip) {
    CKVLandUnit& army = Army(*mine, home, 4000);
    CKVLandUnit& foreign = Army(*other, home, 2500, 1200, 5);
    auto& window = Show<CArmyWindow>({&army});
    window.Draw(0);
    // The element's corner in screen coordinates; two pixels further in, the point lies on the bar
    // itself.
    const Point bar = window.GetSlotA()->GetElement(CUnitInfoSlot::kMoraleBar);
    const char* morale = window.RollOverText(bar.x + 2, bar.y + 2);
    ASSERT_NE(morale, nullptr);
    char expected[256];
    // The army's present morale comes first and the country's land morale second. Both are passed
    // as doubles to suit the template.
    FormatArgsTemplate(expected, sizeof expected, GetText("ANW_MORALE_IRO"),
                       {static_cast<double>(army.morale), static_cast<double>(mine->GetLandMorale())});
    EXPECT_STREQ(morale, expected);
    // Its description has a copy of its own: the interface asks for both
    // and shows them together.
    const char* moraleDescription = window.RollOverDescription(bar.x + 2, bar.y + 2);
    ASSERT_NE(moraleDescription, nullptr);
    EXPECT_NE(moraleDescription, morale);
    // Both texts are on show at the same time, so the first pointer must still lead to its own
    // text after the second call.
    EXPECT_STREQ(morale, expected) << "the title outlives the description";
    const Point attrition = window.GetSlotA()->GetElement(CUnitInfoSlot::kAttrition);
    const char* attritionTitle = window.RollOverText(attrition.x + 1, attrition.y + 1);
    ASSERT_NE(attritionTitle, nullptr);
    // A copy of the text, not of the pointer, so that a title overwritten by the description would
    // show up as a difference.
    const std::string attritionKept = attritionTitle;
    const char* attritionDescription = window.RollOverDescription(attrition.x + 1, attrition.y + 1);
    ASSERT_NE(attritionDescription, nullptr);
    EXPECT_EQ(std::string(attritionTitle), attritionKept);
    EXPECT_EQ(std::string(attritionDescription).back(), '%');

    // Looks for the place that holds the foreign army and stays at -1 if there is none, which the
    // assertion after the loop catches before it is used as an index.
    std::int32_t place = -1;
    for (std::int32_t i = 0; i < CUnitWindow::kStripPlaces; ++i)
        if (window.GetStripPlace(i).GetUnit() == &foreign) place = i;
    ASSERT_NE(place, -1);
    const CKVSelectableUnit& shown = window.GetStripPlace(place);
    const CKVBtn& button = const_cast<CKVSelectableUnit&>(shown).GetButton();
    const char* text = window.RollOverText(button.GetPosition().x + 2, button.GetPosition().y + 2);
    ASSERT_NE(text, nullptr);
    // Another country's unit is given in full numbers, not in regiments: 2500 men appear as 2500.
    // The order is infantry, cavalry, artillery after the country's name.
    FormatArgsTemplate(expected, sizeof expected, GetText("UNITSTATS_OTHER"), {other->GetName(), 2500, 1200, 5});
    EXPECT_EQ(std::string(text).rfind(expected, 0), 0u) << text;
    // The country's land morale stands in brackets, cut to a whole number. It is searched for
    // anywhere in the text, because what surrounds it is not fixed here.
    EXPECT_NE(std::string(text).find("(" + std::to_string(static_cast<int>(other->GetLandMorale())) + ")"),
              std::string::npos);
    // Choosing another country's unit in the strip does nothing.
    EXPECT_FALSE(window.ChooseStripPlace(place));
}

// The slot looks its unit up each time it is asked and gives null once the unit counts as removed.
// Everything built on the slot, from the numbers to the steps, the roll-overs and the drawing, has
// to cope with that null.
TEST_F(UnitWindowTest, AUnitKilledBetweenTwoEventsLeavesItsSlotInert) {
    CKVLandUnit& a = Army(*mine, home, 3000);
    CKVLandUnit& b = Army(*mine, home, 2000, 1000);
    auto& window = Show<CArmyWindow>({&a, &b});
    window.OnButton(CUnitWindow::kReorganiseButton);
    ASSERT_EQ(window.GetSlotB()->GetUnit(), &b);
    // A battle destroys B before the next event reaches the panel.
    b.removed = 1;
    EXPECT_EQ(window.GetSlotB()->GetUnit(), nullptr);
    EXPECT_EQ(window.GetSlotB()->CountOfKind(0), 0);
    // B had 2000 infantry and 1000 cavalry, so it is the removal and not a lack of troops that
    // refuses these two steps.
    EXPECT_FALSE(window.MayMoveStep(0, true));
    EXPECT_FALSE(window.MoveStep(1, true));
    auto tick = Input(_CKVEVT_TIMER_TICK_LOOP_, 0, 0);
    EXPECT_EQ(window.GetSlotB()->HandleEvent(tick.get()), kEventNotTaken);
    EXPECT_EQ(window.GetSlotB()->RollOverText(window.GetSlotB()->GetElement(CUnitInfoSlot::kFire).x + 1,
                                              window.GetSlotB()->GetElement(CUnitInfoSlot::kFire).y + 1),
              nullptr);
    // The panel still has both units in its reorganisation view here. It must get through a tick
    // and a drawing, and no request may come of it.
    window.HandleEvent(tick.get());
    window.Draw(0);
    EXPECT_TRUE(Transfers().empty());
    // Takes the mark back, so that the fixture clears the army away like any other.
    b.removed = 0;
}

}  // namespace
