// The battle and siege panels on the sample world: the figures they show
// of fights made by the combat rules, their roll-overs, the siege buttons,
// the retreat order, and how they hand the side bar back once the
// selection no longer fights (a fight deleted under the panel included).
#include "windows/battle_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "military/combat.h"
#include "military/combat_tables.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "military/unit_order_checks.h"
#include "shell/route_setup.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game.h"
#include "support/unit_world.h"
#include "ui/interface_colours.h"
#include "ui/interface.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/player.h"
#include "ui/player_map_input.h"
#include "world/GameMapBase.h"
#include "world/map_codec.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

using unit_world::OrderRecorder;
using unit_world::g_recorder;

// Builds one small war for the tests. Stand, Army and Fleet place units, Fight and Besiege join
// them in combat, Panel selects them and shows a side bar panel, and EndFight takes a combat away
// again. Units belong to the fixture, while the combats list holds plain pointers, so a combat
// must leave the list once it is gone.
class BattleWindowTest : public test::InterfaceTest {
protected:
    // The members, the player among them, are already constructed when this body runs. The body
    // then sets up the registries, date and tables that the helpers draw on for ids, combat dates
    // and morale.
    BattleWindowTest() : game(data) {
        Screen(640, 480);
        InitIdentityRegistries(kNullID);
        SetCurrentDate(GameDate{10, 3, 1500});
        GetGameServices().gameFlags = [] { return GameFlags{true, true, false, false, false}; };
        LoadTechnologyTables();
        CreateCombatTables();
        recorder.SetID(kIdTypeServer, 3);
        g_recorder = &recorder;
        ConnectEventRoutes();
        // Orders sent to the server land in the recorder. The lambda reads the global on each
        // call, so clearing g_recorder at the end also detaches the route from the dying fixture.
        GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(g_recorder); };

        defender = GetCountryByIndex(game.Countries()[0]);
        attacker = GetCountryByIndex(game.Countries()[1]);
        // War is set in both directions, since each country keeps its own diplomacy record.
        AtWar(*attacker, *defender);
        home = defender->capital;
        // The loop does not stop at a match, so with several defender ports the sea beside the
        // last one is kept.
        for (std::int32_t port : game.PortProvinces())
            if (GetProvince(port)->GetOwner() == defender) sea = GetProvince(port)->GetSeaAdjacency();
        // Falls back to the first port of any owner. With no ports at all sea stays 0, which is
        // why the naval tests assert on it before placing a fleet.
        if (sea == 0 && !game.PortProvinces().empty()) sea = GetProvince(game.PortProvinces()[0])->GetSeaAdjacency();
    }
    // Takes things down in order of dependence: fights first, while their units still exist, then
    // the selection that points at the units, then the units, and the player after them. EndFight
    // erases its entry even when the province no longer holds the combat, so the loop always ends.
    ~BattleWindowTest() override {
        while (!combats.empty()) EndFight(combats.back());
        if (owner != nullptr) owner->GetSelection().DeselectAll();
        units.clear();
        // The panels go before the unit looks they drew with.
        owner.reset();
        ResetUnitSpriteDefinitions();
        // Button tests leave their events queued and never run them, so the queue is emptied here
        // rather than leaking into the next test.
        GetScheduler().Clear();
        DestroyCombatTables();
        FreeTechnologyTables();
        g_recorder = nullptr;
    }

    // Changes only the two diplomacy flags. No declaration event is sent, so nothing else reacts
    // to the war.
    static void AtWar(CKVCountry& a, CKVCountry& b) {
        a.GetDiplomacy()->SetAtWar(b.GetIndex(), true);
        b.GetDiplomacy()->SetAtWar(a.GetIndex(), true);
    }

    // Creates a unit, gives it an id, lists it in the province and hands its ownership to the
    // units vector. The returned reference stays valid as the vector grows, because only the
    // owning pointers move and not the units themselves.
    template <typename Unit>
    Unit& Stand(CKVCountry& owner, std::int32_t province) {
        auto unit = std::make_unique<Unit>(&owner);
        unit->CKVDynamicObject::AssignNewID();
        unit->location = province;
        unit->previousLocation = province;
        // Land morale is set for every type of unit here; Fleet replaces it with naval morale
        // afterwards.
        unit->morale = owner.GetLandMorale();
        GetProvince(province)->units->AddTail(unit.get());
        Unit& made = *unit;
        units.push_back(std::move(unit));
        return made;
    }
    // The arguments run infantry, cavalry, artillery, but the counts array holds them the other
    // way round: Army(c, p, 6000, 2000, 4) stores counts as 4, 2000, 6000. The panel's troop rows
    // use the argument order.
    CKVLandUnit& Army(CKVCountry& owner, std::int32_t province, float infantry, float cavalry = 0, float artillery = 0) {
        CKVLandUnit& unit = Stand<CKVLandUnit>(owner, province);
        unit.counts[2] = infantry;
        unit.counts[1] = cavalry;
        unit.counts[0] = artillery;
        return unit;
    }
    // Unlike Army, the counts follow the argument order here: warships in 0, galleys in 1,
    // transports in 2.
    CKVNavalUnit& Fleet(CKVCountry& owner, std::int32_t province, float warships, float galleys, float transports) {
        CKVNavalUnit& fleet = Stand<CKVNavalUnit>(owner, province);
        fleet.counts[0] = warships;
        fleet.counts[1] = galleys;
        fleet.counts[2] = transports;
        fleet.morale = owner.GetNavalMorale();
        return fleet;
    }

    // A fight made as the combat server makes it: the sides join, then it
    // starts.
    CKVCombat& Fight(std::int32_t kind, std::int32_t province, std::vector<CKVUnit*> attackers,
                     std::vector<CKVUnit*> defenders) {
        CKVCombat* combat = CreateCombat(NewDynamicID(), GetCurrentDate(), kind, province);
        // A fatal googletest assertion needs a function returning void, so the helpers that return
        // a reference use the non-fatal form.
        EXPECT_NE(combat, nullptr);
        for (CKVUnit* unit : attackers) combat->PostJoinAttacker(unit);
        for (CKVUnit* unit : defenders) combat->PostJoinDefender(unit);
        // The start event is executed directly on the combat instead of going through the
        // scheduler, so the battle is already under way when the helper returns.
        combat->ExecuteOwnEvent(
            new CKVCombatEvent(_CKVEVT_COMBAT_STARTED_, combat->GetID(), combat->kind, combat->GetID(), GetCurrentDate()));
        // Recorded so that the destructor can end whatever fights a test leaves running.
        combats.push_back(combat);
        return *combat;
    }
    // The besiegers' siege of the defender's capital, in the mode.
    CKVSiegeCombat& Besiege(std::vector<CKVUnit*> besiegers, std::int32_t mode) {
        CKVCombat* combat = CreateCombat(NewDynamicID(), GetCurrentDate(), kCombatSiege, home);
        EXPECT_NE(combat, nullptr);
        CKVSiegeCombat* siege = combat->AsSiegeCombat();
        EXPECT_NE(siege, nullptr);
        for (CKVUnit* unit : besiegers) combat->PostJoinAttacker(unit);
        // The mode is applied after the besiegers have joined. Tests call the same method later to
        // turn the siege into a cover or an assault.
        siege->OnChangeMode(mode);
        combats.push_back(combat);
        return *siege;
    }
    // The fight leaves its province and is deleted.
    void EndFight(CKVCombat* combat) {
        CProvince* province = GetProvince(combat->provinceId);
        // A combat the province no longer lists is not removed a second time.
        if (province != nullptr && province->combats != nullptr && province->combats->Contains(combat))
            province->RemoveCombat(combat);
        // Compares pointer values only and never reads through them, as the combat may already be
        // deleted by this point.
        std::erase(combats, combat);
    }

    // Gives the panel its selection, makes the same units the player's selection, and then shows
    // the panel by number. Both selections must match, because the panel follows the first while
    // handing the side bar back depends on the second.
    template <typename Window>
    Window& Panel(std::int32_t number, std::vector<CKVUnit*> selection) {
        auto* window = dynamic_cast<Window*>(player.GetSidebarPanels().Get(number));
        EXPECT_NE(window, nullptr);
        CKVUnitList list;
        for (CKVUnit* unit : selection) list.AddTail(unit);
        window->SetSelection(list);
        // The player selected them: the panel hands back through its
        // selection.
        player.GetSelection().DeselectAll();
        for (CKVUnit* unit : selection) player.AddToSelection(unit);
        player.GetSidebarPanels().Show(number, true);
        return *window;
    }
    std::int32_t Shown() { return player.GetSidebarPanels().GetShownNumber(); }
    // Counts the queued events of one type without running them. Tests take the count before and
    // after a button press and compare the difference, so events that were already waiting do not
    // matter.
    std::int32_t QueuedOfType(std::uint16_t type) {
        std::int32_t n = 0;
        GetScheduler().ForEachEvent([&](CKVEvent* event) { n += event->GetType() == type ? 1 : 0; });
        return n;
    }

    test::SampleGame game;
    OrderRecorder recorder;
    // Held by pointer so that the destructor can end the player at a chosen moment. The player
    // reference below binds to it, so owner must stay declared first, and player must not be used
    // after the reset.
    std::unique_ptr<CKVPlayer> owner = std::make_unique<CKVPlayer>();
    CKVPlayer& player = *owner;
    CKVCountry* attacker = nullptr;
    CKVCountry* defender = nullptr;
    std::int32_t home = 0;
    std::int32_t sea = 0;
    // Owns every unit made by Stand; provinces, combats and selections only point at them. Erasing
    // an entry destroys the unit.
    std::vector<std::unique_ptr<CKVUnit>> units;
    // Fights still to be ended, held without ownership.
    std::vector<CKVCombat*> combats;
};

// ---- Figures ------------------------------------------------------------------------

TEST(BattleFigures, StrengthSharesModifiersGaugeFramesAndSiegeLevels) {
    struct Share {
        float attacker, defender;
        std::int32_t left, right;
    };
    // Each side's share is cut down to whole tenths, so the two need not add up to ten: 3 against
    // 1 gives 7.5 and 2.5, shown as 7 and 2. An empty total or a negative side falls back to an
    // even 5 and 5.
    for (const Share& c : {Share{3.0f, 3.0f, 5, 5}, Share{0.0f, 4.0f, 0, 10}, Share{0.0f, 0.0f, 5, 5},
                           Share{-2.0f, 1.0f, 5, 5}, Share{3.0f, 1.0f, 7, 2}}) {
        const StrengthTenths tenths = ShareOfStrength(c.attacker, c.defender);
        EXPECT_EQ(tenths.attacker, c.left) << c.attacker << " against " << c.defender;
        EXPECT_EQ(tenths.defender, c.right) << c.attacker << " against " << c.defender;
    }
    // A gain carries an explicit plus sign, while zero has no sign at all.
    EXPECT_EQ(FormatModifierDifference(2), "+2");
    EXPECT_EQ(FormatModifierDifference(-1), "-1");
    EXPECT_EQ(FormatModifierDifference(0), "0");

    struct Gauge {
        float ratio;
        std::int32_t frame;
    };
    // The ratio is attacker over defender, and lower frames favour the attacker. Values sit on and
    // just beside the limits: 1.5 still gives frame 3 while 1.49 gives 4, and 0.25 gives 7 while
    // 0.24 gives 8. Ratios beyond either end stay on frames 0 and 8.
    for (const Gauge& c : {Gauge{4.0f, 0}, Gauge{9.0f, 0}, Gauge{3.0f, 1}, Gauge{2.5f, 2}, Gauge{1.5f, 3},
                           Gauge{1.49f, 4}, Gauge{0.66f, 4}, Gauge{0.5f, 5}, Gauge{0.33f, 6}, Gauge{0.25f, 7},
                           Gauge{0.24f, 8}, Gauge{0.0f, 8}})
        EXPECT_EQ(WinnerGaugeFrame(c.ratio), c.frame) << c.ratio;

    // Levels are clamped to the frames 0 to 11, so -3 shows frame 0 and 15 shows frame 11.
    for (const auto& [level, frame] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {-3, 0}, {0, 0}, {7, 7}, {11, 11}, {15, 11}})
        EXPECT_EQ(CSiegeWindow::LevelFrame(level), frame) << level;
}

// The terrain name becomes part of a picture path. Letters, digits, underscore and hyphen pass;
// separators, colons, dots and spaces do not, so even a harmless-looking plains.bmp is refused.
TEST(BattleFigures, TerrainNamesThatWouldLeaveTheFolderAreRefused) {
    for (const char* name : {"plains", "Steppe_2", "ice-field"}) EXPECT_TRUE(IsPlainTerrainName(name)) << name;
    for (const char* name : {"", "..", "..\\..\\save", "a/b", "c:x", "plains.bmp", "forest winter"})
        EXPECT_FALSE(IsPlainTerrainName(name)) << name;
    // Length is limited too: 200 plain letters are refused although each letter alone would pass.
    EXPECT_FALSE(IsPlainTerrainName(std::string(200, 'a').c_str()));
}

// ---- Land and naval battles ----------------------------------------------------------

TEST_F(BattleWindowTest, ALandBattleShowsItsPhaseSharesGaugeTroopsAndGround) {
    CKVLandUnit& besieger = Army(*attacker, home, 6000, 2000, 4);
    CKVLandUnit& holder = Army(*defender, home, 6000, 2000, 4);
    CKVCombat& battle = Fight(kCombatLand, home, {&besieger}, {&holder});
    // Joining sets the unit's battle pointer, and the choice of panel below rests on it.
    ASSERT_EQ(besieger.battle, &battle);
    EXPECT_EQ(ChooseSelectionPanel(&besieger), kPanelLandBattle);

    auto& window = Panel<CLandBattleWindow>(kPanelLandBattle, {&besieger});
    EXPECT_EQ(window.GetCombat(), &battle);
    EXPECT_STREQ(player.GetStatusTitle(), "HEAD_LAN");
    EXPECT_STREQ(player.GetStatusInfo(), GetProvince(home)->GetName());
    const std::string terrain = GetTerrainRecord(GetProvince(home)->GetTerrain()).name;
    EXPECT_EQ(window.GetBackgroundPath(), "gfx\\map\\terrains\\crb\\combatbg_" + terrain + ".bmp");
    // Winter only adds a suffix to the terrain's file name. The path is worked out again by
    // Refresh, so the change of season does not show before that call.
    GetProvince(home)->SetWinter(true);
    window.Refresh();
    EXPECT_EQ(window.GetBackgroundPath(), "gfx\\map\\terrains\\crb\\combatbg_" + terrain + "winter.bmp");

    window.Draw(0);
    const auto& shown = window.GetShown();
    EXPECT_EQ(shown.phase, battle.phase);
    // Two equal sides of one technology: an even share, even odds.
    EXPECT_EQ(shown.tenths.attacker, 5);
    EXPECT_EQ(shown.tenths.defender, 5);
    const bool fire = battle.phase == kFirePhase;
    // The panel shows one number, attacker minus defender, taken from the fire or the shock
    // modifiers according to the current phase. Reading the wrong pair would go unnoticed only
    // where both differences happen to agree.
    const std::int32_t difference =
        fire ? battle.GetAttacker().GetFireModifier() - battle.GetDefender().GetFireModifier()
             : battle.GetAttacker().GetShockModifier() - battle.GetDefender().GetShockModifier();
    EXPECT_EQ(shown.modifier, FormatModifierDifference(difference));
    // The gauge is checked through the same two functions the table test covers, with the
    // attacker's total as the numerator.
    EXPECT_EQ(shown.gaugeFrame, WinnerGaugeFrame(SideGaugeTotal(battle.GetAttacker()) /
                                                 SideGaugeTotal(battle.GetDefender())));
    EXPECT_EQ(shown.troops[0][0], 6000);
    EXPECT_EQ(shown.troops[0][1], 2000);
    EXPECT_EQ(shown.troops[0][2], 4);
    EXPECT_EQ(shown.troops[1][0], 6000);
    EXPECT_GT(shown.morale[0], 0.0f);
    EXPECT_LE(shown.morale[0], 1.0f);

    // Three times the troops: the gauge leans toward the attacker.
    CKVLandUnit& more = Army(*attacker, home, 12000, 4000, 8);
    // The reinforcement joins a battle already started. The next Draw must pick it up: 6000 and
    // 12000 infantry make the 18000 expected below.
    battle.PostJoinAttacker(&more);
    window.Draw(0);
    EXPECT_LT(window.GetShown().gaugeFrame, 3);
    EXPECT_EQ(window.GetShown().troops[0][0], 18000);
}

TEST_F(BattleWindowTest, RollOversNameTheGaugeThePhaseAndTheTroopRowsOfArmiesAndFleets) {
    ASSERT_NE(sea, 0);
    CKVLandUnit& army = Army(*attacker, home, 6000, 2000, 4);
    Fight(kCombatLand, home, {&army}, {&Army(*defender, home, 3000)});
    auto& land = Panel<CLandBattleWindow>(kPanelLandBattle, {&army});
    land.Draw(0);
    // The gauge's title key carries the frame number, so it is built from what was drawn rather
    // than fixed, and Draw has to come first.
    const std::string ratio = "RATIO" + std::to_string(land.GetShown().gaugeFrame);

    CKVNavalUnit& fleet = Fleet(*attacker, sea, 10, 4, 6);
    CKVCombat& naval = Fight(kCombatNaval, sea, {&fleet}, {&Fleet(*defender, sea, 8, 2, 0)});
    EXPECT_EQ(ChooseSelectionPanel(&fleet), kPanelNavalBattle);
    auto& ships = Panel<CNavalBattleWindow>(kPanelNavalBattle, {&fleet});
    ships.Draw(0);
    EXPECT_STREQ(player.GetStatusTitle(), "HEAD_NAV");
    EXPECT_EQ(ships.GetShown().troops[0][0], 10);
    EXPECT_EQ(ships.GetShown().troops[0][1], 4);
    EXPECT_EQ(ships.GetShown().troops[0][2], 6);
    EXPECT_EQ(ships.GetShown().troops[1][0], 8);
    const std::string navalRatio = "RATIO" + std::to_string(ships.GetShown().gaugeFrame);
    // The phase pictures name the side as well as the phase, so the expected keys are chosen from
    // the phase this battle is really in.
    const char* phase = naval.phase == kFirePhase ? "CRB_ROLL_AFIRE" : "CRB_ROLL_ASHOCK";
    const char* defenderPhase = naval.phase == kFirePhase ? "CRB_ROLL_DFIRE" : "CRB_ROLL_DSHOCK";

    struct Case {
        CBattleWindow* window;
        std::int32_t x, y;
        std::string title;
        std::string description;
    };
    // Points are relative to the panel. The pair at y 215 shows that the column counts as well as
    // the row: x 90 is on the infantry picture, x 140 is beside it and gives nothing.
    const Case cases[] = {
        {&land, 80, 20, ratio, "RATIO_D"},
        {&land, 90, 215, "CRBINF", ""},
        {&land, 136, 250, "CRBCAV", ""},
        {&land, 87, 300, "CRBART", ""},
        {&land, 140, 215, "", ""},
        {&land, 5, 5, "", ""},
        {&ships, 80, 20, navalRatio, "RATIO_D"},
        {&ships, 22, 160, phase, "CRB_ROLL_DADA"},
        {&ships, 170, 76, defenderPhase, "CRB_ROLL_DADA"},
        {&ships, 100, 210, "CRBWAR", ""},
        {&ships, 100, 260, "CRBGAL", ""},
        {&ships, 100, 309, "CRBTRA", ""},
    };
    for (const Case& c : cases) {
        const char* title = c.window->RollOverText(c.x, c.y);
        const char* description = c.window->RollOverDescription(c.x, c.y);
        // A null text and an empty one are treated alike, so the table can write both as an empty
        // string.
        EXPECT_EQ(title != nullptr ? std::string(title) : std::string(), c.title) << c.x << "," << c.y;
        EXPECT_EQ(description != nullptr ? std::string(description) : std::string(), c.description)
            << c.x << "," << c.y;
    }
}

TEST_F(BattleWindowTest, ANavalBattleShowsEachSidesTotalStrengthBesideItsShips) {
    ASSERT_NE(sea, 0);
    CKVNavalUnit& fleet = Fleet(*attacker, sea, 10, 4, 6);
    CKVNavalUnit& enemy = Fleet(*defender, sea, 8, 2, 0);
    CKVCombat& naval = Fight(kCombatNaval, sea, {&fleet}, {&enemy});
    auto& ships = Panel<CNavalBattleWindow>(kPanelNavalBattle, {&fleet});
    ships.Draw(0);
    // The combat numbers its sides the other way round from the panel: side 1 holds the attackers
    // and side 0 the defenders, while the panel's index 0 is the attacker.
    const float attackers = naval.GetSide(1).units.GetTotalStrength();
    const float defenders = naval.GetSide(0).units.GetTotalStrength();
    ASSERT_GT(attackers, 0.0f);
    ASSERT_GT(defenders, 0.0f);
    // The strength is rounded to the nearest whole number, not cut off: 12.6 would show as 13.
    EXPECT_EQ(ships.GetShown().strength[0], static_cast<std::int32_t>(std::lround(attackers)));
    EXPECT_EQ(ships.GetShown().strength[1], static_cast<std::int32_t>(std::lround(defenders)));

    // A land battle has no strength row.
    CKVLandUnit& army = Army(*attacker, home, 6000);
    Fight(kCombatLand, home, {&army}, {&Army(*defender, home, 3000)});
    auto& land = Panel<CLandBattleWindow>(kPanelLandBattle, {&army});
    land.Draw(0);
    EXPECT_EQ(land.GetShown().strength[0], 0);
    EXPECT_EQ(land.GetShown().strength[1], 0);
}

TEST_F(BattleWindowTest, TheMoraleBarsAndAFleetsStrengthStandInTheirSidesColumns) {
    ASSERT_NE(sea, 0);
    CKVNavalUnit& fleet = Fleet(*attacker, sea, 10, 4, 6);
    Fight(kCombatNaval, sea, {&fleet}, {&Fleet(*defender, sea, 8, 2, 0)});
    auto& ships = Panel<CNavalBattleWindow>(kPanelNavalBattle, {&fleet});
    Screen(640, 480);
    ships.Draw(0);
    // The colours are narrowed to 16 bits so that they compare directly with the pixels read from
    // the back surface.
    const auto morale = static_cast<std::uint16_t>(GetInterfaceColour(FindInterfaceColourIndex("iw_battle_morale")));
    const auto info = static_cast<std::uint16_t>(GetInterfaceColour(FindInterfaceColourIndex("info")));
    const std::int32_t left = ships.GetPosition().x;
    const std::int32_t top = ships.GetPosition().y;
    // The x of each column's centre within the panel, attacker first.
    const std::int32_t columns[2] = {50, 175};
    for (std::int32_t side = 0; side < 2; ++side) {
        const float share = ships.GetShown().morale[side];
        ASSERT_GT(share, 0.0f) << side;
        // A full share is 60 pixels and fractions are cut off. In the attacker's column the bar
        // starts at 50 - 30 = 20, so a share of 0.5 covers x 20 to 49 and a full one x 20 to 79.
        const std::int32_t width = static_cast<std::int32_t>(share * 60);
        const std::int32_t start = left + columns[side] - 30;
        // Four rows from y 196, from the column's centre less 30 for the
        // share of 60 pixels.
        for (std::int32_t row = 196; row < 200; ++row) {
            EXPECT_EQ(test::Pixel16(Back(), start, top + row), morale) << side << " row " << row;
            EXPECT_EQ(test::Pixel16(Back(), start + width - 1, top + row), morale) << side << " row " << row;
        }
        // The rows just above and just below must be free of the bar's colour, which pins its
        // height to exactly four rows.
        EXPECT_NE(test::Pixel16(Back(), start, top + 195), morale) << side;
        EXPECT_NE(test::Pixel16(Back(), start, top + 200), morale) << side;
        // The side's total strength is written in its column above the bar.
        std::int32_t written = 0;
        // Any pixel in the text colour counts, since the test wants to know that a number stands
        // there and not which one. The rectangle ends at y 193, clear of the bar.
        for (std::uint16_t pixel : test::RectPixels16(Back(), left + columns[side] - 20, top + 180, 40, 14))
            written += pixel == info ? 1 : 0;
        EXPECT_GT(written, 0) << side;
    }
}

TEST_F(BattleWindowTest, TheAttritionPicturesTellTheLeadUnitsAttritionAndItsProvinces) {
    CKVLandUnit& army = Army(*attacker, home, 6000, 2000);
    CKVLandUnit& guard = Army(*defender, home, 3000);
    Fight(kCombatLand, home, {&army}, {&guard});
    auto& land = Panel<CLandBattleWindow>(kPanelLandBattle, {&army});
    land.Draw(0);
    struct Case {
        std::int32_t x, y;
        CKVLandUnit* lead;
    };
    // The same height in the two columns: the left picture answers for the attacker's lead unit,
    // the right one for the defender's.
    for (const Case& c : {Case{70, 58, &army}, Case{122, 58, &guard}}) {
        const std::string unitText = c.lead->GetAttritionText();
        const std::string provinceText = GetProvince(home)->GetAttritionText(c.lead->owner);
        // Without this an absent description would compare equal to an empty expected text and the
        // check would prove nothing.
        ASSERT_FALSE(provinceText.empty());
        const char* title = land.RollOverText(c.x, c.y);
        EXPECT_EQ(title != nullptr ? std::string(title) : std::string(), unitText) << c.x;
        const char* description = land.RollOverDescription(c.x, c.y);
        EXPECT_EQ(description != nullptr ? std::string(description) : std::string(), provinceText) << c.x;
    }
}

TEST_F(BattleWindowTest, ARightClickOnTheMapIsTheRetreatOrderThePlayerHandles) {
    CKVLandUnit& army = Army(*attacker, home, 6000);
    Fight(kCombatLand, home, {&army}, {&Army(*defender, home, 6000)});
    auto& window = Panel<CLandBattleWindow>(kPanelLandBattle, {&army});
    // The attacker knows the land around the battle.
    std::int32_t neighbour = 0;
    GetProvince(home)->Discover(attacker->GetIndex());
    // Every land neighbour is discovered, but only the first one the army can reach becomes the
    // target. Discovery comes before the reach test for the same province.
    for (std::int32_t k = 0; k < GetProvince(home)->GetNeighbourCount(); ++k) {
        const std::int32_t id = GetProvince(home)->GetNeighbour(k);
        if (GetProvince(id) == nullptr || !GetProvince(id)->IsLand()) continue;
        GetProvince(id)->Discover(attacker->GetIndex());
        if (neighbour == 0 && army.CanReachProvince(id)) neighbour = id;
    }
    ASSERT_NE(neighbour, 0);
    ASSERT_NE(sea, 0);
    // The larger screen leaves room for the scan below, which looks at x 300 to 999 and y 120 to
    // 699.
    Screen(1024, 768);
    ReadBoundingBoxes();
    ReadIdGrid();
    ReadLightmaps();
    CGameMapBase::ResetView();
    CGameMapBase::SetUpMapView();
    // A screen point right of the side bar over the province, the view
    // centred on it.
    const auto pointOn = [](std::int32_t province) {
        const Point centre = CGameMapBase::GetProvinceCentre(province);
        CGameMapBase::SetMapViewCentre(centre.x, centre.y);
        for (int y = 120; y < 700; y += 2)
            for (int x = 300; x < 1000; x += 2) {
                const Point at = CGameMapBase::ScreenToMapPoint(x, y);
                if (CGameMapBase::GetProvinceAtMapPoint(at.x, at.y) == province) return Point{x, y};
            }
        return Point{-1, -1};
    };
    struct Case {
        const char* what;
        std::int32_t province;
        bool legal;
    };
    for (const Case& c : {Case{"a reachable neighbour", neighbour, true}, Case{"the sea", sea, false}}) {
        SCOPED_TRACE(c.what);
        const Point at = pointOn(c.province);
        ASSERT_NE(at.x, -1);
        // Orders and the last sound are cleared for each case, so the second cannot pass on what
        // the first left behind.
        recorder.orders.clear();
        ResetLastMapInputSound();
        // The click gets the same answer whether or not the order is legal; the marker appears in
        // both cases too. Only the sound, the legality flag and the recorded order tell them
        // apart.
        EXPECT_EQ(Offer(window, _CKVEVT_MOUSERBUP_, at.x, at.y), 3);
        EXPECT_EQ(player.WasLastMoveOrderLegal(), c.legal);
        EXPECT_NE(player.GetMoveMarker(), nullptr) << "the order's marker";
        EXPECT_EQ(GetLastMapInputSound(), c.legal ? 58 : 2);
        if (!c.legal) {
            // An illegal order is stopped on the player's side and never reaches the server.
            EXPECT_TRUE(recorder.orders.empty());
            continue;
        }
        ASSERT_EQ(recorder.orders.size(), 1u);
        EXPECT_EQ(recorder.orders[0].unit, army.CKVDynamicObject::GetID());
        EXPECT_EQ(recorder.orders[0].province, neighbour);
        EXPECT_EQ(recorder.orders[0].replaceRoute, 1);
    }
    CGameMapBase::ResetView();
}

// ---- Handing the side bar back ----------------------------------------------------------

TEST_F(BattleWindowTest, TheLastSelectedUnitLeavingTheBattleShowsTheArmyPanelAtTheNextEvent) {
    CKVLandUnit& army = Army(*attacker, home, 6000);
    CKVLandUnit& second = Army(*attacker, home, 3000);
    CKVCombat& battle = Fight(kCombatLand, home, {&army, &second}, {&Army(*defender, home, 9000)});
    auto& window = Panel<CLandBattleWindow>(kPanelLandBattle, {&army, &second});
    Tick(window);
    EXPECT_EQ(Shown(), kPanelLandBattle);

    // The second leaves: the panel still follows the first.
    battle.RemoveUnit(&second, 1);
    ASSERT_EQ(second.battle, nullptr);
    Tick(window);
    EXPECT_EQ(Shown(), kPanelLandBattle);
    EXPECT_EQ(window.GetFollowedUnit(), &army);
    // Once the last one leaves the army panel comes back.
    battle.RemoveUnit(&army, 1);
    ASSERT_EQ(army.battle, nullptr);
    Tick(window);
    EXPECT_EQ(Shown(), kPanelArmy);
}

TEST_F(BattleWindowTest, ABattleDeletedWhileItsPanelIsShownHandsBackWithoutReadingIt) {
    CKVLandUnit& army = Army(*attacker, home, 6000);
    CKVLandUnit& enemy = Army(*defender, home, 6000);
    CKVCombat& battle = Fight(kCombatLand, home, {&army}, {&enemy});
    auto& window = Panel<CLandBattleWindow>(kPanelLandBattle, {&army});
    window.Draw(0);
    // The id is copied while the combat still exists; after EndFight the battle reference must not
    // be touched. Looking the id up is how the test proves the combat has gone.
    const CKVID id = battle.GetID();
    EndFight(&battle);
    ASSERT_EQ(ResolveDynamicObject(id), nullptr);
    // The sanitizers watch the panel's next draw, roll-over and event.
    EXPECT_EQ(window.GetCombat(), nullptr);
    window.Draw(0);
    EXPECT_EQ(window.RollOverText(80, 20), nullptr);
    Tick(window);
    EXPECT_EQ(Shown(), kPanelArmy);

    // A selected unit that is deleted too leaves an empty selection.
    auto& again = Panel<CLandBattleWindow>(kPanelLandBattle, {&enemy});
    // The game tells the player of a unit that goes.
    player.OnUnitRemoved(&enemy);
    std::erase_if(units, [&](const std::unique_ptr<CKVUnit>& unit) { return unit.get() == &enemy; });
    EXPECT_EQ(again.GetFollowedUnit(), nullptr);
    Tick(again);
    EXPECT_EQ(Shown(), 0);
}

// ---- Sieges ---------------------------------------------------------------------------------

TEST_F(BattleWindowTest, AUnitInAFullSiegeOrCoveringOneShowsTheSiegePanelNotTheBattle) {
    CKVLandUnit& army = Army(*attacker, home, 20000, 0, 20);
    CKVSiegeCombat& siege = Besiege({&army}, kCombatSiege);
    ASSERT_EQ(army.siege, &siege);
    EXPECT_EQ(ChooseSelectionPanel(&army), kPanelSiege);
    // Covering a siege keeps the unit on the siege panel; of the three modes tried here only the
    // assault moves it to the land battle panel.
    siege.OnChangeMode(kCombatCover);
    EXPECT_EQ(ChooseSelectionPanel(&army), kPanelSiege);
    // An assault is fought on the land battle panel.
    siege.OnChangeMode(kCombatAssault);
    EXPECT_EQ(ChooseSelectionPanel(&army), kPanelLandBattle);
    auto& assault = Panel<CLandBattleWindow>(kPanelLandBattle, {&army});
    EXPECT_EQ(assault.GetBackgroundPath(), "gfx\\map\\terrains\\crb\\special\\combatbg_assault.bmp");

    // Shown as a land battle while the siege is not in assault: the next
    // event moves on to the siege panel.
    siege.OnChangeMode(kCombatSiege);
    Tick(assault);
    EXPECT_EQ(Shown(), kPanelSiege);
    // Fetched as the shown panel and not through the Panel helper, to prove that the hand-over
    // itself gave the siege panel its combat.
    auto* window = dynamic_cast<CSiegeWindow*>(player.GetSidebarPanels().GetShown());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetCombat(), &siege);
    EXPECT_STREQ(player.GetStatusTitle(), "HEAD_SIE");
}

TEST_F(BattleWindowTest, TheSiegePanelShowsTheLevelAndSetsItsButtonsByTheChecks) {
    CKVLandUnit& army = Army(*attacker, home, 20000, 0, 20);
    CKVSiegeCombat& siege = Besiege({&army}, kCombatSiege);
    auto& window = Panel<CSiegeWindow>(kPanelSiege, {&army});
    Tick(window);
    ASSERT_EQ(Shown(), kPanelSiege);
    window.Draw(0);
    EXPECT_EQ(window.GetShownLevelFrame(), CSiegeWindow::LevelFrame(siege.GetSiegeProgress()));
    EXPECT_EQ(window.IsBreachShown(), siege.GetCitySiegeValue() > 0);

    // Each button follows its check; a press sends only what the check
    // allows.
    CKVUnitList selection;
    // The expected answers come from the same order checks, asked on a selection built here, so
    // the test holds whichever way the rules decide.
    selection.AddTail(&army);
    EXPECT_EQ(window.MayAssault(), CanAssault(selection, *attacker));
    EXPECT_EQ(window.MayDetachSiege(), CanDetachSiegeForce(army));
    EXPECT_EQ(window.MayCreateCover(), CanDetachCoverForce(army));
    EXPECT_EQ(window.GetAssaultHintTitle(), "BUTTON_0088");
    EXPECT_EQ(window.GetAssaultHintText(), "") << "the selection has infantry";
    const std::int32_t assaults = QueuedOfType(34);
    const std::int32_t sieges = QueuedOfType(67);
    const std::int32_t covers = QueuedOfType(68);
    window.OnButton(CSiegeWindow::kAssaultButton);
    window.OnButton(CSiegeWindow::kDetachSiegeButton);
    window.OnButton(CSiegeWindow::kCreateCoverButton);
    // A permitted press queues exactly one event of its type and a refused one queues none.
    EXPECT_EQ(QueuedOfType(34) - assaults, window.MayAssault() ? 1 : 0);
    EXPECT_EQ(QueuedOfType(67) - sieges, window.MayDetachSiege() ? 1 : 0);
    EXPECT_EQ(QueuedOfType(68) - covers, window.MayCreateCover() ? 1 : 0);
}

TEST_F(BattleWindowTest, TheSiegeAndUnloadButtonsAnswerFromTheStartAndStandOnTheSiegePanel) {
    // A player made under an interface root, as a game makes it.
    auto root = std::make_unique<CInterface>();
    // A second player beside the fixture's own. The root must exist first, because the player's
    // panels attach themselves to its buttons while being constructed.
    auto local = std::make_unique<CKVPlayer>();
    CInterfaceButtonSet* set = root->GetPlayerButtons();
    ASSERT_NE(set, nullptr);
    auto* siegePanel = dynamic_cast<CSiegeWindow*>(local->GetSidebarPanels().Get(kPanelSiege));
    ASSERT_NE(siegePanel, nullptr);
    // Before any panel was shown the unit menu's assault, detachments and
    // unload reach the panels that answer them.
    const struct {
        std::int32_t button;
        std::int32_t panel;
    } handlers[] = {{17, kPanelSiege}, {18, kPanelSiege}, {19, kPanelSiege}, {21, 8}};
    for (const auto& h : handlers) {
        ASSERT_NE(set->Get(h.button), nullptr) << h.button;
        // The button stores a handler interface, so the panel is cast to that type before the
        // pointers are compared.
        EXPECT_EQ(set->Get(h.button)->handler,
                  dynamic_cast<CButtonHandler*>(local->GetSidebarPanels().Get(h.panel)))
            << h.button;
    }

    CKVLandUnit& army = Army(*attacker, home, 20000, 0, 20);
    Besiege({&army}, kCombatSiege);
    CKVUnitList list;
    list.AddTail(&army);
    // These steps repeat what Panel does, as that helper works only on the fixture's player.
    siegePanel->SetSelection(list);
    local->AddToSelection(&army);
    local->GetSidebarPanels().Show(kPanelSiege, true);
    ASSERT_EQ(local->GetSidebarPanels().GetShownNumber(), kPanelSiege);
    // The three stand side by side in a row of the panel.
    const Point panel = siegePanel->GetPosition();
    // Moves along the row: each button must start at or after the right edge of the one before it
    // and end within the panel, so none overlap.
    std::int32_t left = panel.x;
    for (std::int32_t id : {17, 18, 19}) {
        const Point at = set->Get(id)->GetPosition();
        EXPECT_GE(at.x, left) << id;
        EXPECT_LE(at.x + set->Get(id)->GetFrameWidth(), panel.x + siegePanel->GetWidth()) << id;
        EXPECT_EQ(at.y, panel.y + 319) << id;
        left = at.x + set->Get(id)->GetFrameWidth();
    }
    // The menu's entry calls the button's handler with its id.
    const std::int32_t assaults = QueuedOfType(34);
    set->Get(17)->handler->OnButton(17);
    EXPECT_EQ(QueuedOfType(34) - assaults, siegePanel->MayAssault() ? 1 : 0);
    // The army outlives this player, so it is deselected first. The player then goes before the
    // root whose buttons point at its panels.
    local->GetSelection().DeselectAll();
    local.reset();
    root.reset();
}

TEST_F(BattleWindowTest, BesiegersWithoutInfantryMayNotAssaultAndAreToldWhy) {
    // Cavalry and guns but no infantry, which is the one thing the hint complains about.
    CKVLandUnit& guns = Army(*attacker, home, 0, 5000, 40);
    Besiege({&guns}, kCombatSiege);
    auto& window = Panel<CSiegeWindow>(kPanelSiege, {&guns});
    Tick(window);
    EXPECT_FALSE(window.MayAssault());
    EXPECT_EQ(window.GetAssaultHintText(), "ASSAULT_NOINF");
    const std::int32_t assaults = QueuedOfType(34);
    window.OnButton(CSiegeWindow::kAssaultButton);
    EXPECT_EQ(QueuedOfType(34), assaults);
}

TEST_F(BattleWindowTest, ASiegeThatEndsOrUnitsThatPartShowTheSelectionPanel) {
    CKVLandUnit& army = Army(*attacker, home, 20000, 0, 20);
    CKVSiegeCombat& siege = Besiege({&army}, kCombatSiege);
    // Units apart: the second stands elsewhere.
    std::int32_t elsewhere = 0;
    // Stops at the first land neighbour found.
    for (std::int32_t k = 0; k < GetProvince(home)->GetNeighbourCount() && elsewhere == 0; ++k)
        if (GetProvince(GetProvince(home)->GetNeighbour(k))->IsLand()) elsewhere = GetProvince(home)->GetNeighbour(k);
    ASSERT_NE(elsewhere, 0);
    CKVLandUnit& apart = Army(*attacker, elsewhere, 1000);
    // One selected unit besieges and the other stands in another province, so the siege does not
    // speak for the whole selection and the army panel takes over.
    auto& window = Panel<CSiegeWindow>(kPanelSiege, {&army, &apart});
    Tick(window);
    EXPECT_EQ(Shown(), kPanelArmy);

    // Selecting the besieger alone keeps the siege panel up, which shows that the hand-over above
    // came from the second unit.
    Panel<CSiegeWindow>(kPanelSiege, {&army});
    Tick(window);
    EXPECT_EQ(Shown(), kPanelSiege);
    // The siege goes: its city is no longer besieged.
    EndFight(&siege);
    Tick(window);
    EXPECT_EQ(Shown(), kPanelArmy);
}

}  // namespace
