// The own-province window (panel 9) on the sample game with a local player,
// the sample world's main-interface buttons and the recording scheduler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_routes.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/script_reader.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "military/combat.h"
#include "military/unit.h"
#include "support/pixels.h"
#include "ui/confirm_dialog.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/besieged_city.h"
#include "windows/own_province_window.h"
#include "windows/piw_city.h"
#include "windows/province_windows_fixture.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/technology.h"
#include "world/trading_post.h"

namespace {

// Fixture for the own-province panel, built on the shared province-window fixture, which supplies
// the game, the player, the panels and the buttons. The tests change the sample city directly and
// then tick, draw or click the window. What they change in a city or country is put back inside a
// test where a later step depends on it.
class OwnProvinceWindowTest : public ProvinceWindowsTest {
protected:
    OwnProvinceWindowTest() {
        Screen(1024, 768);
        MakeInterfaceButtons();
        // Rich, and far enough on in every branch for every building.
        player->treasury = 100000.0f;
        // With money and the last level in the four branches, neither price nor technology stands
        // in the way of a building. A test that wants a refusal takes one of these away itself.
        CKVTechnologyBase& tech = player->GetTechnology();
        for (CKVTechnology* branch : {&tech.land, &tech.naval, &tech.infra, &tech.trade})
            branch->SetLevel(branch->GetMaxLevel());
    }

    // The window is looked up in the panel table on each call. The first test asserts that the
    // entry has this type, and the others rely on it.
    CProvinceWindow& Window() { return *dynamic_cast<CProvinceWindow*>(Panels().Get(kPanelOwnProvince)); }
    CKVInterfaceBaseBtn& Button(std::int32_t id) { return *buttons.Get(id); }

    // An own, controlled city that is no colony, with nothing being built
    // and nothing built, and the panel on it.
    std::int32_t ShowOwnCity() {
        // Zero stands for no province found yet and ends the search at the first match. Repeated
        // calls give the same province as long as it still qualifies; one with a building under
        // way is passed over.
        std::int32_t found = 0;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && found == 0; ++id) {
            const CProvince* p = GetProvince(id);
            if (p->IsLand() && p->GetOwner() == player && p->GetController() == player && p->HasCity() &&
                !p->GetCity()->IsColony() && !ProvinceHasBuildingInProgress(id))
                found = id;
        }
        EXPECT_NE(found, 0);
        CKVCity& city = *GetProvince(found)->GetCity();
        // Wipes what stands in the city before the panel is shown, so the window opens on an empty
        // town whatever an earlier call or step has built.
        for (std::uint8_t& built : city.improvements) built = 0;
        city.ClearManufactory();
        Show(found, 9);
        return found;
    }

    // Where the layout puts the piece of a button, on the screen.
    Point EntryOf(std::int32_t province, std::int32_t buttonId) {
        // The positions in the layout are relative to the window, so its own position is added.
        // The first piece with this button wins; a missing one records a failure and gives the
        // screen's corner.
        const Point at = Window().GetPosition();
        for (const CPiwEntry& e : GetProvince(province)->GetPiwLayout()->GetEntries())
            if (e.button == buttonId) return Point{at.x + e.position.x, at.y + e.position.y};
        ADD_FAILURE() << "no entry for " << buttonId;
        return Point{0, 0};
    }
    // Half of one frame's width is used, because the pictures hold several frames side by side. A
    // piece at x = 100 with frames 40 wide gives 120.
    Point MiddleOfEntry(std::int32_t province, std::int32_t buttonId) {
        const Point at = EntryOf(province, buttonId);
        CKVInterfaceBaseBtn& button = Button(buttonId);
        return Point{at.x + button.GetFrameWidth() / 2, at.y + button.GetHeight() / 2};
    }
    // Asks the window for the text at the middle of a button's piece. The answer may be null,
    // which the tests use as the sign of a hidden button.
    const char* RollOverOf(std::int32_t province, std::int32_t buttonId) {
        const Point middle = MiddleOfEntry(province, buttonId);
        return Window().RollOverText(middle.x, middle.y);
    }
    // Null when no dialog is open, so callers assert it before use.
    CConfirmDialog* Dialog() { return dynamic_cast<CConfirmDialog*>(player->GetConfirmDialog()); }

    // The waiting requests of a type with their province and improvement.
    static std::vector<std::pair<std::int32_t, std::int32_t>> ImprovementRequests() {
        // Reads the events still waiting in the scheduler without running them, so orders can be
        // checked before they are carried out.
        std::vector<std::pair<std::int32_t, std::int32_t>> found;
        GetScheduler().ForEachEvent([&](CKVEvent* event) {
            // The cast below is not checked at run time and rests on this comparison of the type.
            if (event->GetType() == _CKVEVT_REQ_START_BUILD_IMPROVEMENT_) {
                const auto& r = static_cast<CKVImprovementEvent*>(event)->GetRecord();
                found.emplace_back(r.province, r.improvementKind);
            }
        });
        return found;
    }
};

TEST_F(OwnProvinceWindowTest, ThePanelTableHoldsTheWindowAndItBorrowsTheEightBuildingButtons) {
    // Asserted first because the rest of the test reaches the window through the same cast and
    // dereferences it.
    ASSERT_NE(dynamic_cast<CProvinceWindow*>(Panels().Get(kPanelOwnProvince)), nullptr);
    ShowOwnCity();
    EXPECT_EQ(Panels().GetShownNumber(), kPanelOwnProvince);
    for (std::int32_t id : CProvinceWindow::kBorrowed) {
        ASSERT_NE(buttons.Get(id), nullptr) << id;
        // Borrowing means that the interface buttons answer to this window while it is shown, so
        // their clicks end in its OnButton.
        EXPECT_EQ(buttons.Get(id)->handler, &Window()) << id;
    }
    EXPECT_FALSE(Window().GetBuildingStyle().empty());
    const std::string fort = Button(CProvinceWindow::kExpandFortress).GetImage()->GetFileName();
    EXPECT_EQ(fort, "gfx\\buildings\\" + Window().GetBuildingStyle() + "\\fort.bmp");
    // Seven frames cover the fortress levels 0 to 6, the frame being the level, as a later test
    // shows for level 6.
    EXPECT_EQ(Button(CProvinceWindow::kExpandFortress).GetFrameCount(), 7);
    EXPECT_EQ(Button(CProvinceWindow::kChurch).GetFrameCount(), 11);
}

// ---- Hand-over at the first input ------------------------------------------------------

TEST_F(OwnProvinceWindowTest, ARiverABesiegedCityAndAnotherCountrysProvinceHandOverAtTheFirstInput) {
    const std::int32_t own = ShowOwnCity();
    const std::int32_t foreign = ForeignCity();
    const std::int32_t unowned = UnownedLand();
    const std::int32_t river = River();
    CKVCountry* other = GetProvince(foreign)->GetOwner();

    // Held by the player, controlled by another country.
    CProvince& occupied = *GetProvince(foreign);
    // The other country is this province's owner, so after this line the owner and the controller
    // are the same foreign country, and the case below is a plain foreign city.
    occupied.SetController(other);

    struct Case {
        std::int32_t province;
        bool besiege;
        std::int32_t panel;
    };
    // A besieged own city goes to panel 6 and a foreign one to 10. Unowned land and the own city
    // without a siege stay on 9. The own city comes twice, so that the siege is the only
    // difference between its two cases.
    std::vector<Case> cases = {{own, true, 6}, {foreign, false, 10}, {unowned, false, 9}, {own, false, 9}};
    // The sample map need not have a river; with one, the side bar ends up empty.
    if (river != 0) cases.push_back({river, false, 0});
    for (const Case& c : cases) {
        // The siege lives as long as this pointer, so it is lifted at the end of the round. The
        // last case needs the same city free again.
        std::unique_ptr<Besieged> siege;
        if (c.besiege) siege = std::make_unique<Besieged>(*GetProvince(c.province)->GetCity(), other);
        Select(c.province);
        // Shows the panel even for a province it is not meant for. The assertion after it pins
        // down that showing alone changes nothing and that the hand-over waits for the tick.
        Panels().Show(kPanelOwnProvince, true);
        ASSERT_EQ(Panels().GetShownNumber(), kPanelOwnProvince);
        const int answer = Tick(Window());
        EXPECT_EQ(Panels().GetShownNumber(), c.panel) << c.province;
        // The answer is checked for the cases that hand over: the window must leave the input to
        // others once it has given up its place.
        if (c.panel != 9) {
            EXPECT_EQ(answer, 0) << "not taken";
        }
    }

    // Land without owner stays with its landscape and the empty box.
    Show(unowned, 9);
    Tick(Window());
    // The back buffer is wiped to 0 first, so a pixel that is not 0 inside the box proves that
    // something was drawn there.
    Back().FillColour(0);
    Window().Draw(0);
    const Point box = Window().GetEmptyBox().GetPosition();
    EXPECT_GE(box.x, Window().GetPosition().x);
    EXPECT_NE(test::Pixel16(Back(), box.x + 1, box.y + 1), 0) << "the empty-province box is drawn";
    EXPECT_EQ(Window().GetDrawnHouses(), 0) << "houses show as trees without a city";
}

// ---- The buttons ---------------------------------------------------------------------

TEST_F(OwnProvinceWindowTest, AColonyHidesItsBuildingsAndATradingPostShowsOnlyItsChurchButton) {
    const std::int32_t own = ShowOwnCity();
    CKVCity& city = *GetProvince(own)->GetCity();
    // Kept to turn the colony back into a city further down.
    const float population = city.GetPopulation();
    // The fortress button 22 is not in this list: it stays visible in a colony, as checked after
    // the loop.
    const std::vector<std::int32_t> hiddenInColony = {24, 25, 89, 90, 91};
    for (std::int32_t id : CProvinceWindow::kBorrowed) EXPECT_TRUE(Window().IsCityPictureButtonShown(id)) << id;
    // A number that belongs to no button has to be answered with false as well.
    EXPECT_FALSE(Window().IsCityPictureButtonShown(-1));

    city.SetPopulation(1.0f);
    // Changing the population does not change the city's class by itself; it has to be classified
    // again before IsColony follows.
    city.ClassifyPopulation();
    ASSERT_TRUE(city.IsColony());
    Show(own, 9);
    for (std::int32_t id : hiddenInColony) {
        EXPECT_FALSE(Window().IsCityPictureButtonShown(id)) << id;
        EXPECT_EQ(RollOverOf(own, id), nullptr) << id;
        // No input reaches it: a click on its piece orders nothing.
        const Point middle = MiddleOfEntry(own, id);
        // The click goes to the place where the button would be. Button 25 opens the army panel
        // when it works, so both the missing dialog and the unchanged panel are checked.
        Click(Window(), middle.x, middle.y);
        EXPECT_EQ(player->GetConfirmDialog(), nullptr) << id;
        EXPECT_EQ(Panels().GetShownNumber(), kPanelOwnProvince) << id;
    }
    EXPECT_TRUE(Window().IsCityPictureButtonShown(22));
    city.SetPopulation(population);
    city.ClassifyPopulation();

    // A trading post: the church button alone, with the post's picture.
    std::int32_t postProvince = 0;
    // Picks a trading post in a province without a city. The loop has no early end, so the last
    // match is used.
    for (std::int32_t id : game.TradingPostProvinces())
        if (GetProvince(id)->GetCity() == nullptr) postProvince = id;
    ASSERT_NE(postProvince, 0);
    CProvince& p = *GetProvince(postProvince);
    // Owner and controller both become the player, since a province of another country would be
    // handed over to a different panel.
    p.SetOwner(player);
    p.SetController(player);
    p.GetTradingPost()->SetLevel(3.0f);
    SetText("PIWPROVINFO", "About");
    Show(postProvince, 9);
    for (std::int32_t id : CProvinceWindow::kBorrowed)
        EXPECT_EQ(Window().IsCityPictureButtonShown(id), id == 63) << id;
    // The church button gets the post's picture and frame when the window draws, so the checks
    // come after it. Level 3 shows frame 2.
    Window().Draw(0);
    CKVInterfaceBaseBtn& church = Button(63);
    EXPECT_NE(std::string(church.GetImage()->GetFileName()).find("\\trading.bmp"), std::string::npos);
    EXPECT_EQ(church.GetFrameCount(), 6);
    EXPECT_EQ(church.GetFrame(), 2) << "level - 1";
    ASSERT_NE(RollOverOf(postProvince, 63), nullptr);
    EXPECT_STREQ(RollOverOf(postProvince, 63), "About");
    EXPECT_EQ(Window().GetDrawnHouses(), 0) << "house pieces show trees";
    // Its button leads to the province window.
    Window().OnButton(63);
    EXPECT_EQ(Panels().GetShownNumber(), kPanelProvince);
}

// Goes through the states of one city step by step. A tick brings the buttons' enabled state up to
// date and a draw sets their frames and shades, so each change is followed by what its checks
// need.
TEST_F(OwnProvinceWindowTest, TheBuildButtonsFollowWhatStandsWhatIsBuiltAndWhatThePlayerCanAfford) {
    const std::int32_t own = ShowOwnCity();
    CProvince& p = *GetProvince(own);
    CKVCity& city = *p.GetCity();
    SetText("PIWCOURTHOUSE_I4", "Bailiff first");
    SetText("PIWEXPANDFORTERR7", "Strongest");

    // Nothing built: bailiff and city rights may be ordered, the
    // courthouse waits for a bailiff.
    Tick(Window());
    EXPECT_EQ(Button(89).disabled, 0);
    EXPECT_EQ(Button(90).disabled, 0);
    // The courthouse needs a bailiff first, and its roll-over has to name that reason while money
    // and technology would be enough.
    EXPECT_NE(Button(91).disabled, 0);
    EXPECT_STREQ(RollOverOf(own, 91), "Bailiff first");

    // A bailiff built: its button shows frame 1 in plain shade, disabled;
    // the courthouse may now be ordered.
    city.improvements[CKVCity::kBailiff] = 1;
    Tick(Window());
    Window().Draw(0);
    // Disabled here because the building already stands, not because it cannot be had. The plain
    // shade tells the two apart on the screen.
    EXPECT_NE(Button(89).disabled, 0);
    EXPECT_EQ(Button(89).GetFrame(), 1);
    EXPECT_EQ(Button(89).GetDrawStyle(), 0);
    EXPECT_EQ(Button(91).disabled, 0);
    EXPECT_EQ(Button(90).GetFrame(), 0);

    // Too poor: nothing of the three.
    player->treasury = 0.0f;
    Tick(Window());
    // The bailiff is left out of this check: it stands already and is disabled whatever the
    // treasury holds.
    EXPECT_NE(Button(90).disabled, 0);
    EXPECT_NE(Button(91).disabled, 0);
    player->treasury = 100000.0f;

    // A fortress at level 6 offers no expansion and says why.
    city.SetFortressLevel(6.0f);
    Tick(Window());
    Window().Draw(0);
    EXPECT_NE(Button(22).disabled, 0);
    // The frame is the level itself. The level goes back to 0 afterwards, so the later steps start
    // without a fortress.
    EXPECT_EQ(Button(22).GetFrame(), 6);
    EXPECT_EQ(Button(22).GetDrawStyle(), 0) << "plain shade above level 5";
    EXPECT_STREQ(RollOverOf(own, 22), "Strongest");
    city.SetFortressLevel(0.0f);

    // A manufactory standing shows its frame; kinds 1-5 give 3, 5, 1, 4, 2.
    city.manufactory = CKVCity::kRefinery;
    Tick(Window());
    // The refinery is kind 4 and shows frame 4, one of the two ends of a table that otherwise
    // mixes the order.
    EXPECT_EQ(Button(24).GetFrame(), 4);
    city.manufactory = CKVCity::kNoManufactory;

    // Under siege nothing may be improved.
    {
        // The siege lasts until the end of this block, and the checks after it need the city free
        // again.
        Besieged siege(city, GetProvince(ForeignCity())->GetOwner());
        ASSERT_TRUE(city.IsBesieged());
        // Called directly in place of a tick, because a tick on a besieged city would hand the
        // panel over and the buttons would no longer be this window's.
        Window().UpdateBuildButtons();
        for (std::int32_t id : {25, 89, 90, 91}) EXPECT_NE(Button(id).disabled, 0) << id;
    }

    // The barracks follow CanAffordArmy(0, 0, 0), the port CanBuildFleet.
    Window().UpdateBuildButtons();
    // Compares the button with the player's own answers, without fixed expectations, so the test
    // holds for whatever men and artillery the sample province offers.
    EXPECT_EQ(Button(25).disabled == 0, player->CanAffordArmy(0, 0, 0) && player->GetRecruitableMen(own) >= 0 &&
                                            player->GetRecruitableArtillery(own) >= 0);
    EXPECT_EQ(Button(26).disabled == 0, player->CanBuildFleet(own, 0, 0, 0));
}

TEST_F(OwnProvinceWindowTest, FrameTablesOfTheTown) {
    // Kinds 1 to 5 map to frames 3, 5, 1, 4 and 2. Kind 0, no manufactory, and the unknown kind 9
    // both fall back to frame 0.
    for (const auto& [kind, frame] : std::vector<std::pair<int, int>>{{0, 0}, {1, 3}, {2, 5}, {3, 1}, {4, 4}, {5, 2}, {9, 0}})
        EXPECT_EQ(CProvinceWindow::ManufactoryFrame(kind), frame) << kind;
    struct House {
        std::int32_t house, level, frame;
    };
    // The pairs sit close to the steps where a house changes. House 1 goes from frame 0 at level 2
    // to frame 1 at level 3; house 2 does so between 8 and 9 and reaches frame 2 by level 11.
    for (const House& h : {House{1, 2, 0}, House{1, 3, 1}, House{1, 6, 2}, House{2, 8, 0}, House{2, 9, 1}, House{2, 11, 2},
                           House{3, 12, 1}, House{3, 14, 2}, House{4, 14, 1}, House{4, 15, 2}})
        EXPECT_EQ(CProvinceWindow::HouseFrame(h.house, h.level), h.frame) << h.house << " at " << h.level;
    // House 2 stands from picture level 4, house 3 from 10, house 4 from 13.
    EXPECT_FALSE(3 > CProvinceWindow::HouseShownAbove(2));
    // The function gives a limit that the level has to exceed. For house 2 it lies at 3: a level
    // of 3 is not enough and 4 is.
    EXPECT_TRUE(4 > CProvinceWindow::HouseShownAbove(2));
    EXPECT_FALSE(9 > CProvinceWindow::HouseShownAbove(3));
    EXPECT_TRUE(13 > CProvinceWindow::HouseShownAbove(4));
    // House 1 stands even at level 0, so its limit has to be below zero.
    EXPECT_TRUE(0 > CProvinceWindow::HouseShownAbove(1));
    struct Tree {
        std::int32_t climate;
        bool winter;
        std::int32_t frame;
    };
    // Dry land shows frame 1 even in winter and tropical land shows it outside winter. Temperate
    // land changes from 0 to 2 with the season, and arctic land shows 2 in winter.
    for (const Tree& t : {Tree{CProvince::kDesertic, true, 1}, Tree{CProvince::kTropical, false, 1},
                          Tree{CProvince::kTemperate, true, 2}, Tree{CProvince::kTemperate, false, 0},
                          Tree{CProvince::kArctic, true, 2}})
        EXPECT_EQ(CProvinceWindow::TreeFrame(t.climate, t.winter), t.frame) << t.climate << " " << t.winter;
    // Church: colonies by size class, colonial cities 4, cities class + 4.
    EXPECT_EQ(CProvinceWindow::ChurchFrame(true, false, 1, 0), 0);
    EXPECT_EQ(CProvinceWindow::ChurchFrame(true, false, 2, 0), 1);
    // Colony frames do not simply follow the class: classes 1 and 2 give 0 and 1, but 5 gives 3
    // and 8 gives 4. For a full city the last argument counts, so 3 gives 3 + 4 = 7.
    EXPECT_EQ(CProvinceWindow::ChurchFrame(true, false, 5, 0), 3);
    EXPECT_EQ(CProvinceWindow::ChurchFrame(true, false, 8, 0), 4);
    EXPECT_EQ(CProvinceWindow::ChurchFrame(false, true, 0, 0), 4);
    EXPECT_EQ(CProvinceWindow::ChurchFrame(false, false, 0, 3), 7);
}

TEST_F(OwnProvinceWindowTest, DrawingTheTownItsValuesAndTheLocksOfABlockadedCity) {
    const std::int32_t own = ShowOwnCity();
    CProvince& p = *GetProvince(own);
    // The blockade and the season are set by hand, so the result does not depend on the state of
    // the sample province.
    p.blockaded = 0;
    p.SetWinter(false);
    Tick(Window());
    Back().FillColour(0);
    Window().Draw(0);
    EXPECT_FALSE(Window().WereLocksDrawn());
    // Both figures are cut to whole numbers. The trade value is multiplied by twelve before the
    // cut: 0.7 gives 8.4 and shows 8, whereas cutting first would show 0.
    EXPECT_EQ(Window().GetIncomeText(), std::to_string(static_cast<int>(p.GetYearlyIncome())));
    EXPECT_EQ(Window().GetTradeText(), std::to_string(static_cast<int>(12.0f * p.GetTradeValue())));
    // Every piece of the layout: a full city draws house 1 always, the
    // rest by its picture level; trees by climate and season.
    const std::int32_t level = p.GetCity()->GetPictureLevel();
    // Counts the houses the window should draw. At picture level 10 houses 2 and 3 join the first
    // one and house 4 does not, which makes three.
    std::int32_t houses = 1;
    for (std::int32_t h = 2; h <= 4; ++h) houses += level > CProvinceWindow::HouseShownAbove(h) ? 1 : 0;
    EXPECT_EQ(Window().GetDrawnHouses(), houses);
    // A house piece whose house is not there shows a tree instead, so the trees are all tree and
    // house pieces less the houses drawn. With six tree pieces, four house pieces and three houses
    // that makes 7.
    EXPECT_EQ(Window().GetDrawnTrees(), static_cast<std::int32_t>(std::count_if(
                                            p.GetPiwLayout()->GetEntries().begin(), p.GetPiwLayout()->GetEntries().end(),
                                            [](const CPiwEntry& e) {
                                                return e.kind == CPiwEntry::kTree ||
                                                       (e.kind >= 1 && e.kind <= 4);
                                            })) - houses);
    EXPECT_EQ(Window().GetTree(1).GetFrame(), CProvinceWindow::TreeFrame(p.GetClimate(), false));
    const Point at = Window().GetPosition();
    // Remembers the pixel where the first lock will stand, 8 across and 10 down from its corner,
    // to compare it with the drawing under blockade.
    const std::uint16_t plain = test::Pixel16(Back(), at.x + 152 + 8, at.y + 30 + 10);

    // Blockaded: both locks, at their places.
    p.blockaded = 1;
    Window().Draw(0);
    EXPECT_TRUE(Window().WereLocksDrawn());
    EXPECT_NE(test::Pixel16(Back(), at.x + 152 + 8, at.y + 30 + 10), plain);
    // The two locks are placed relative to the window, the first one further right than the
    // second.
    EXPECT_EQ(Window().GetLockMarker(0).GetPosition().x, at.x + 152);
    EXPECT_EQ(Window().GetLockMarker(1).GetPosition().x, at.x + 54);
    p.blockaded = 0;

    // In winter the trees show frame 2 (frame 1 in a dry or tropical land).
    p.SetWinter(true);
    // The season is read while drawing, so the trees' frames change with a new draw and need no
    // tick.
    Window().Draw(0);
    EXPECT_EQ(Window().GetTree(3).GetFrame(), CProvinceWindow::TreeFrame(p.GetClimate(), true));
    p.SetWinter(false);
}

// ---- Orders ----------------------------------------------------------------------------

TEST_F(OwnProvinceWindowTest, EachBuildingAsksItsQuestionAndYesSendsItsRequest) {
    const std::int32_t own = ShowOwnCity();
    CProvince& p = *GetProvince(own);
    // Each text starts with its own key and then takes the province's name, the price and the
    // months, so a question built from the wrong key or with swapped numbers fails the comparison.
    for (const char* key : {"CONFIRMFORT", "CONFIRMBAILIFF", "CONFIRMCITYRIGHTS", "CONFIRMCOURTHOUSE"})
        SetText(key, (std::string(key) + " %s %d %d").c_str());
    struct Case {
        std::int32_t button;
        std::int32_t kind;
        std::string question;
        std::int32_t improvement;
    };
    const std::string name = p.GetName();
    // An improvement of -1 marks the fortress, which does not go out as an improvement request. A
    // bailiff at a price of 50 would ask CONFIRMBAILIFF, the name, 50 and 12.
    const std::vector<Case> cases = {
        {22, 1, "CONFIRMFORT " + name + " " + std::to_string(static_cast<int>(player->GetFortressExpansionCost(own))) + " 12", -1},
        {89, 5, "CONFIRMBAILIFF " + name + " " + std::to_string(player->GetBailiffPrice()) + " 12", CKVCity::kBailiff},
        {91, 6, "CONFIRMCOURTHOUSE " + name + " " + std::to_string(player->GetCourthousePrice()) + " 24", CKVCity::kCourthouse},
        {90, 7, "CONFIRMCITYRIGHTS " + name + " " + std::to_string(player->GetCityRightsPrice()) + " 24", CKVCity::kCityRights},
    };
    for (const Case& c : cases) {
        // Puts in texts that the order has to empty again; without them an empty title would prove
        // nothing. The dialog of the round before is removed for the same reason.
        player->SetRollOverTexts("old", "old");
        player->SetConfirmDialog(nullptr);
        // An enabled building takes the click on its piece; the button's
        // answer is the same either way.
        Tick(Window());
        // The courthouse is disabled in this bare city because no bailiff stands, so a click would
        // not reach it. Its handler is then called directly, which asks the same question.
        if (Button(c.button).disabled == 0) {
            const Point middle = MiddleOfEntry(own, c.button);
            Click(Window(), middle.x, middle.y);
            Tick(Window());
        } else {
            Window().OnButton(c.button);
        }
        EXPECT_STREQ(player->GetRollOverTitle(), "") << "the roll-over texts are emptied";
        CConfirmDialog* dialog = Dialog();
        ASSERT_NE(dialog, nullptr) << c.button;
        EXPECT_EQ(dialog->GetKind(), c.kind);
        EXPECT_EQ(dialog->GetValue(), own);
        EXPECT_EQ(std::string(GetConfirmQuestion()), c.question);
        EXPECT_EQ(Panels().GetShownNumber(), kPanelOwnProvince);
        // The fortress stops here; the request behind its yes is checked in the delivery test
        // further down.
        if (c.improvement < 0) continue;
        // Does what a yes does, using the province and the kind stored in the dialog, so the test
        // needs no click on it.
        player->CarryOutConfirmedAction(dialog->GetValue(), dialog->GetKind());
        const auto requests = ImprovementRequests();
        ASSERT_FALSE(requests.empty());
        // Requests of earlier rounds may still be waiting, since the scheduler is not run between
        // them. The newest one is therefore compared.
        EXPECT_EQ(requests.back(), (std::pair<std::int32_t, std::int32_t>{own, c.improvement}));
    }
}

TEST_F(OwnProvinceWindowTest, TheManufactoryMenuAsksForAKindTheCountryCanBuildAndCancelCloses) {
    const std::int32_t own = ShowOwnCity();
    SetText("CONFIRMMAN", "%s %d %d");
    Window().OnButton(CProvinceWindow::kBuildManufactory);
    // This button opens a menu in the window and not a question; the question comes after a kind
    // has been chosen.
    ASSERT_TRUE(Window().IsMenuOpen());
    EXPECT_EQ(Panels().GetShownNumber(), kPanelOwnProvince);

    // The cancel button closes it.
    Tick(Window());
    const Point cancel = Middle(Window().GetCancelButton());
    Click(Window(), cancel.x, cancel.y);
    EXPECT_FALSE(Window().IsMenuOpen());

    // A kind the country cannot build is disabled before it sees the click.
    Window().OnButton(CProvinceWindow::kBuildManufactory);
    // The money is taken away with the menu already open. The tick that follows has to disable the
    // row, so that the click after it does nothing and the menu stays open.
    player->treasury = 0.0f;
    ASSERT_FALSE(player->CanBuildManufactory(own, 2));
    Tick(Window());
    const Point weapons = Middle(Window().GetMenuButton(2));
    Click(Window(), weapons.x, weapons.y);
    EXPECT_NE(Window().GetMenuButton(2).disabled, 0);
    EXPECT_EQ(player->GetConfirmDialog(), nullptr);
    EXPECT_TRUE(Window().IsMenuOpen());

    // One it can: the question with price and months, kind 0; yes starts it.
    player->treasury = 100000.0f;
    // Looks for the first kind that can be built here, with 0 for none. In that case the rest is
    // skipped, but the checks on cancelling and on the disabled row have already run.
    std::int32_t kind = 0;
    for (std::int32_t k = 1; k <= 5 && kind == 0; ++k)
        if (player->CanBuildManufactory(own, k)) kind = k;
    if (kind == 0) GTEST_SKIP() << "the sample province is no manufactory site";
    // The money is back, and this tick enables the rows again before the click.
    Tick(Window());
    const Point middle = Middle(Window().GetMenuButton(kind));
    Click(Window(), middle.x, middle.y);
    EXPECT_FALSE(Window().IsMenuOpen());
    CConfirmDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetKind(), 0);
    EXPECT_EQ(std::string(GetConfirmQuestion()),
              std::string(GetProvince(own)->GetName()) + " " +
                  std::to_string(static_cast<int>(player->GetManufactoryCost(kind))) + " 24");
}

// The requests a yes sends right away, as every machine's delivery sees
// them: the fortress (169) and the manufactory (126) go out at once.
struct DeliveredRequest {
    // The type tells how to read the detail, which holds levels for a fortress and the kind for a
    // manufactory.
    std::uint16_t type = 0;
    std::int32_t province = 0;
    std::int32_t detail = 0;  // fortress levels, manufactory kind
    std::int32_t country = 0;
};
// A global, because the observer is a plain function pointer and cannot carry a list of its own.
// The test clears it before use.
std::vector<DeliveredRequest> g_delivered;
// Keeps the fields of the two request types the test is about and ignores other events. An event
// with the right number but another class is left out by the dynamic_cast.
void RecordDelivery(const CKVEvent* event) {
    if (event->GetType() == _CKVEVT_REQ_START_EXPANDING_FORTRESS_) {
        if (const auto* fort = dynamic_cast<const CKVExpandFortressEvent*>(event)) {
            const auto& r = fort->GetRecord();
            g_delivered.push_back({event->GetType(), r.province, r.levels, r.country});
        }
    } else if (event->GetType() == _CKVEVT_REQ_BUILD_FACILITY_) {
        if (const auto* facility = dynamic_cast<const CKVBuildFacilityEvent*>(event)) {
            const auto& r = facility->GetRecord();
            g_delivered.push_back({event->GetType(), r.province, r.facilityKind, r.country});
        }
    }
}

TEST_F(OwnProvinceWindowTest, YesToTheFortressOrAManufactorySendsItsRequestAndNoDoesNot) {
    g_delivered.clear();
    auto& routes = GetEventRoutes();
    // The previous observer is kept so that the shared routes can be given it back.
    const auto observer = routes.observeDelivery;
    routes.observeDelivery = RecordDelivery;
    // Puts the observer back in its destructor, so this also happens when a failed assertion
    // leaves the test early. Otherwise later tests would go on recording here.
    struct Restore {
        EventRoutes& routes;
        void (*observer)(const CKVEvent*);
        ~Restore() { routes.observeDelivery = observer; }
    } restore{routes, observer};
    // The dialog's OK (yes) or Cancel (no), clicked where it stands.
    auto answer = [&](bool yes) {
        // An assertion in a lambda leaves the lambda and not the test, so the callers check the
        // delivered requests themselves after each answer.
        auto* dialog = dynamic_cast<CConfirmDialog*>(player->GetConfirmDialog());
        ASSERT_NE(dialog, nullptr);
        // The two buttons are cast to their common base so that the conditional expression has one
        // type.
        CSprite& button = yes ? static_cast<CSprite&>(dialog->GetOK()) : static_cast<CSprite&>(dialog->GetCancel());
        const Point middle = Middle(button);
        Tick(*dialog);
        Click(*dialog, middle.x, middle.y);
    };

    // The fortress: no sends nothing, yes one request of one level.
    std::int32_t own = ShowOwnCity();
    // Without this, a failure further down could not be told from a city whose fortress cannot
    // grow in the first place.
    ASSERT_TRUE(player->CanExpandFortress(own));
    Window().OnButton(CProvinceWindow::kExpandFortress);
    answer(false);
    // The request is delivered as soon as the yes is clicked, without running the scheduler, so an
    // empty list right after the no is a real result.
    EXPECT_TRUE(g_delivered.empty());
    player->SetConfirmDialog(nullptr);
    Window().OnButton(CProvinceWindow::kExpandFortress);
    ASSERT_EQ(Dialog()->GetKind(), 1);
    answer(true);
    // Asserted before the first element is read; it also shows that one yes does not send two
    // requests.
    ASSERT_EQ(g_delivered.size(), 1u);
    EXPECT_EQ(g_delivered[0].type, _CKVEVT_REQ_START_EXPANDING_FORTRESS_);
    EXPECT_EQ(g_delivered[0].province, own);
    EXPECT_EQ(g_delivered[0].detail, 1);
    EXPECT_EQ(g_delivered[0].country, player->GetIndex());

    // Each manufactory kind chosen in the menu goes out with its kind.
    std::int32_t sent = 0;
    for (std::int32_t kind = 1; kind <= CProvinceWindow::kManufactoryKinds; ++kind) {
        g_delivered.clear();
        player->SetConfirmDialog(nullptr);
        // Looked up again for each kind. The province used before no longer qualifies once a
        // building is under way there, and the search then moves on to the next city.
        own = ShowOwnCity();
        // A kind that cannot be built in this city is passed over. The count at the end makes sure
        // that at least one kind was really sent.
        if (!player->CanBuildManufactory(own, kind)) continue;
        Window().OnButton(CProvinceWindow::kBuildManufactory);
        // Brings the menu's rows up to date, so that the chosen one is enabled when the click
        // arrives.
        Tick(Window());
        const Point row = Middle(Window().GetMenuButton(kind));
        Click(Window(), row.x, row.y);
        ASSERT_NE(Dialog(), nullptr) << kind;
        EXPECT_EQ(Dialog()->GetKind(), 0);
        answer(true);
        ASSERT_EQ(g_delivered.size(), 1u) << kind;
        EXPECT_EQ(g_delivered[0].type, _CKVEVT_REQ_BUILD_FACILITY_);
        EXPECT_EQ(g_delivered[0].province, own);
        EXPECT_EQ(g_delivered[0].detail, kind);
        EXPECT_EQ(g_delivered[0].country, player->GetIndex());
        ++sent;
    }
    EXPECT_GT(sent, 0) << "no sample city is a manufactory site";
}

TEST_F(OwnProvinceWindowTest, BarracksPortChurchDoubleClickAndGoodsOpenTheirPanels) {
    const std::int32_t own = ShowOwnCity();
    struct Case {
        std::int32_t button;
        std::int32_t panel;
    };
    for (const Case& c : {Case{25, 11}, Case{26, 12}, Case{63, 10}}) {
        // Each button leaves this panel, so it has to be shown again for the next case.
        Show(own, 9);
        Window().OnButton(c.button);
        EXPECT_EQ(Panels().GetShownNumber(), c.panel) << c.button;
        // The new panel has to work on the same province, so the selection must survive the
        // change.
        EXPECT_EQ(CGameMapBase::GetSelectedProvince(), own);
    }
    // A double click on the own, controlled, unbesieged city.
    Show(own, 9);
    const Point at = Window().GetPosition();
    // The double click opens the army panel under the same conditions that enable the barracks
    // button. If the sample city does not meet them, this part is left out.
    if (player->CanAffordArmy(0, 0, 0) && player->GetRecruitableMen(own) >= 0 && player->GetRecruitableArtillery(own) >= 0) {
        // An answer of 3 means that the window has taken the input.
        EXPECT_EQ(Offer(Window(), _CKVEVT_MOUSELBDOUBLECLICK_, at.x + 100, at.y + 300), 3);
        EXPECT_EQ(Panels().GetShownNumber(), kPanelBuyArmy);
    }
    // A release on the goods icon.
    Show(own, 9);
    Window().Draw(0);
    const Point goods = Middle(Window().GetGoodsIcon());
    EXPECT_EQ(Offer(Window(), _CKVEVT_MOUSELBUP_, goods.x, goods.y), 3);
    EXPECT_EQ(Panels().GetShownNumber(), kPanelGoods);
}

// ---- Roll-overs --------------------------------------------------------------------------

TEST_F(OwnProvinceWindowTest, TheFortressSaysTheFirstReasonItCannotGrow) {
    const std::int32_t own = ShowOwnCity();
    CProvince& p = *GetProvince(own);
    CKVCity& city = *p.GetCity();
    // Each key becomes its own text, so the roll-over shows directly which reason was chosen.
    for (const char* key : {"PIWEXPANDFORTERR1", "PIWEXPANDFORTERR2", "PIWEXPANDFORTERR3", "PIWEXPANDFORTERR4",
                            "PIWEXPANDFORTERR5", "PIWEXPANDFORTERR6", "PIWEXPANDFORTERR7", "PIWEXPANDFORTERR8"})
        SetText(key, key);
    SetText("PIWEXPANDFORT", "level %d");
    SetText("PIWEXPANDFORT_NONE", "none");
    // The population, the income and the land level are remembered, since the steps below take the
    // obstacles away one at a time by putting them back.
    const float population = city.GetPopulation();
    const std::int32_t income = p.GetIncome();
    CKVTechnology& land = player->GetTechnology().land;
    const std::int32_t landLevel = land.GetLevel();

    // Each step adds the next reason; the first in the chain wins.
    city.SetFortressLevel(1.0f);
    p.SetIncome(0);                            // ERR8: the tax value
    player->treasury = 0.0f;                   // ERR2: the price
    land.SetLevel(0);                          // ERR3: the technology
    city.GetFortress().increase = 1;           // ERR1: under way
    city.SetPopulation(1.0f);                  // ERR5: a colony
    city.ClassifyPopulation();
    Show(own, 9);
    // Worked out once, because the layout and the window do not move while the obstacles change.
    const Point middle = MiddleOfEntry(own, 22);
    // A missing text becomes a visible word here, as a std::string must not be built from a null
    // pointer.
    auto text = [&] {
        const char* t = Window().RollOverText(middle.x, middle.y);
        return std::string(t != nullptr ? t : "(none)");
    };
    // All the obstacles are in place now. Removing the winning one each time uncovers the order:
    // colony, work under way, technology, price, tax value.
    EXPECT_EQ(text(), "PIWEXPANDFORTERR5");
    city.SetPopulation(population);
    city.ClassifyPopulation();
    EXPECT_EQ(text(), "PIWEXPANDFORTERR1");
    city.GetFortress().increase = 0;
    // The fortress stands at 1, so technology is an obstacle only if level 0 allows no more than
    // that. Otherwise this reason cannot appear and is left out; both branches restore the land
    // level.
    if (player->GetMaxFortressLevel() <= 1) {
        EXPECT_EQ(text(), "PIWEXPANDFORTERR3");
        land.SetLevel(landLevel);
    } else {
        land.SetLevel(landLevel);
    }
    EXPECT_EQ(text(), "PIWEXPANDFORTERR2");
    player->treasury = 100000.0f;
    EXPECT_EQ(text(), "PIWEXPANDFORTERR8");
    // An income of 3 or less is replaced by 10, so a sample income of 2 becomes 10 while 7 stays
    // 7. The tax value should then no longer be the reason.
    p.SetIncome(income > 3 ? income : 10);
    if (player->CanExpandFortress(own)) {
        // With nothing in the way the roll-over tells the present level, and a city without a
        // fortress has a text of its own.
        EXPECT_EQ(text(), "level 1");
        city.SetFortressLevel(0.0f);
        EXPECT_EQ(text(), "none");
    }
    // The highest level has its own reason, shown even though money, technology and income are in
    // order.
    city.SetFortressLevel(6.0f);
    EXPECT_EQ(text(), "PIWEXPANDFORTERR7");
    city.SetFortressLevel(0.0f);
    p.SetIncome(income);
}

TEST_F(OwnProvinceWindowTest, MenuRowsTroopsShipsAndNativesExplainThemselves) {
    struct Row {
        std::int32_t x, y, row;
    };
    // The points lie on both sides of the edges. Across, 9 and 135 are inside, 8 and 136 outside.
    // Down, row 1 holds 16 and 56, 57 falls in a gap that gives 0, and row 2 holds 58. The last
    // row still holds 206 and not 207.
    for (const Row& r : {Row{9, 16, 1}, Row{135, 56, 1}, Row{50, 57, 0}, Row{50, 58, 2}, Row{50, 92, 2}, Row{50, 94, 3},
                         Row{50, 129, 3}, Row{50, 131, 4}, Row{50, 169, 4}, Row{50, 171, 5}, Row{50, 206, 5},
                         Row{50, 207, 0}, Row{8, 30, 0}, Row{136, 30, 0}})
        EXPECT_EQ(CProvinceWindow::MenuRowAt(r.x, r.y), r.row) << r.x << "," << r.y;

    const std::int32_t own = ShowOwnCity();
    // The menu row under the mouse names its kind, with _COST or _ERR.
    SetText("MANROLLREF_COST", "refinery %d");
    SetText("MANROLLREF_ERR", "refinery %d from %d");
    Window().OnButton(CProvinceWindow::kBuildManufactory);
    const Point menu = Window().GetMenuBackground().GetPosition();
    // The move sets the row under the mouse. 140 down lies between 131 and 169, which is row 4,
    // the refinery.
    Offer(Window(), _CKVEVT_MOUSEMOVE_, menu.x + 50, menu.y + 140);
    EXPECT_EQ(Window().GetHoveredRow(), 4);
    const int price = static_cast<int>(player->GetManufactoryCost(4));
    // If the refinery can be built, the text gives its price; if not, it also names the level from
    // which it is available.
    const std::string expected = player->CanBuildManufactory(own, 4)
                                     ? "refinery " + std::to_string(price)
                                     : "refinery " + std::to_string(price) + " from " +
                                           std::to_string(GetFeatureThreshold(kFeatureRefinery));
    EXPECT_EQ(std::string(Window().RollOverText(menu.x + 50, menu.y + 140)), expected);
    EXPECT_EQ(Window().RollOverText(menu.x - 5, menu.y + 140), nullptr) << "off the menu";
    Show(own, 9);
    EXPECT_FALSE(Window().IsMenuOpen()) << "a refresh closes the menu";

    // Troops and ships: manpower of 1,000 or more, else _NOTAX.
    const char* troops = RollOverOf(own, 25);
    ASSERT_NE(troops, nullptr);
    // No text was set for these keys, so the roll-over reads the key itself.
    EXPECT_STREQ(troops, player->GetProvinceManpower(own) >= 1000 ? "PIWBUILDTROOPS" : "PIWBUILDTROOPS_NOTAX");

    // Natives: their count times the base population, the tolerance word.
    struct Tolerance {
        std::int32_t value;
        const char* key;
    };
    // The words change at uneven steps: 1 and 2 are very low, 3 is low, 8 is very high, and 9 and
    // 12 share the highest word.
    for (const Tolerance& t : {Tolerance{0, "CWNNONE"}, Tolerance{1, "CWNVLOW"}, Tolerance{2, "CWNVLOW"}, Tolerance{3, "CWNLOW"},
                               Tolerance{5, "CWNMEDIUM"}, Tolerance{7, "CWNHIGH"}, Tolerance{8, "CWNVHIGH"},
                               Tolerance{9, "CWNEHIGH"}, Tolerance{12, "CWNEHIGH"}})
        EXPECT_STREQ(CProvinceWindow::ToleranceKey(t.value), t.key) << t.value;
}

// Where a point answers with a title and a description, each keeps its own
// text: the interface asks for both and shows them together.
TEST_F(OwnProvinceWindowTest, APointWithATitleAndADescriptionShowsEachItsOwnText) {
    const std::int32_t own = ShowOwnCity();
    SetText("PIWINC_TAX", "tax %.1f of %d");
    SetText("PIWINC_DELAYED1", "taxes come monthly");
    SetText("MANROLLREF_COST", "refinery for %d");
    SetText("MANROLLREF_ERR", "refinery for %d from level %d");
    SetText("MANROLLREF", "a refinery in %d months, %d left, for %d");
    // Fetches the title and then the description and compares them in two ways: as pointers, for
    // separate buffers, and as text.
    const auto both = [this](std::int32_t x, std::int32_t y, const char* what) {
        const char* title = Window().RollOverText(x, y);
        const char* description = Window().RollOverDescription(x, y);
        ASSERT_NE(title, nullptr) << what;
        ASSERT_NE(description, nullptr) << what;
        // A copy of the title taken after the description was asked for. If the description had
        // overwritten a shared buffer, the comparisons below would find the two texts equal.
        const std::string kept = title;
        EXPECT_NE(title, description) << what << ": one buffer for both";
        EXPECT_NE(kept, description) << what;
        EXPECT_EQ(std::string(Window().RollOverText(x, y)), kept) << what;
        EXPECT_STREQ(title, kept.c_str()) << what << ": the title outlives the description";
    };
    // The income picture: the income's lines and the months they come in.
    const Point at = Window().GetPosition();
    both(at.x + 70, at.y + 20, "income");
    // A row of the manufactory menu: its price and what the kind brings.
    Window().OnButton(CProvinceWindow::kBuildManufactory);
    const Point menu = Window().GetMenuBackground().GetPosition();
    // The row has to be under the mouse before the texts are asked for, and the assertion confirms
    // that it is the refinery's.
    Offer(Window(), _CKVEVT_MOUSEMOVE_, menu.x + 50, menu.y + 140);
    ASSERT_EQ(Window().GetHoveredRow(), 4);
    both(menu.x + 50, menu.y + 140, "the refinery's row");
    // rfind with position 0 gives 0 only if the text begins with the words, so this checks the
    // start and leaves the months left and the price open.
    EXPECT_EQ(std::string(Window().RollOverDescription(menu.x + 50, menu.y + 140)).rfind("a refinery in 12 months", 0),
              0u);
    Show(own, 9);
}

// ---- Bad data ---------------------------------------------------------------------------

TEST_F(OwnProvinceWindowTest, AStyleThatWouldLeaveItsFolderAndAnUnknownPieceAreRefusedQuietly) {
    // Started before the first bad name, so that the message about it is in the log read below.
    data.StartModLog();
    // Covers the parent folder, both kinds of slash and a drive colon. Each gives the empty
    // picture in place of a path outside the buildings folder.
    for (const char* bad : {"..", "a\\b", "c:d", "", "x/y"})
        EXPECT_EQ(CProvinceWindow::BuildingPicturePath(bad, "fort.bmp"), "gfx\\empty.bmp") << bad;
    EXPECT_EQ(CProvinceWindow::BuildingPicturePath("ABC", "fort.bmp"), "gfx\\buildings\\ABC\\fort.bmp");
    EXPECT_NE(data.TakeModLog().find("not a plain folder name"), std::string::npos);

    // A piece of an unknown name (tree 0) is skipped when drawing.
    const std::int32_t own = ShowOwnCity();
    CProvince& p = *GetProvince(own);
    // The layout is this game's own: one more piece read into it.
    auto* layout = const_cast<CPiwCity*>(p.GetPiwLayout());
    // The const is cast away to add pieces to a layout that is normally only read.
    ASSERT_NE(layout, nullptr);
    Window().Draw(0);
    // The count before the change, with the window drawn once, so that the extra tree can be told
    // from those already there.
    const std::int32_t trees = Window().GetDrawnTrees();
    EXPECT_EQ(Window().GetSkippedEntries(), 0);
    // One piece with an unknown name and one ordinary tree, so the test shows both that the first
    // is skipped and that reading goes on after it. The last brace closes the layout's block,
    // which the text does not open itself.
    data.Write("db/interface/piw/odd.txt", "castle = { x = 10 y = 10 }\ntree3 = { x = 20 y = 20 }\n}\n");
    {
        ParseContext context("db\\interface\\piw\\odd.txt", "r");
        // Reading adds to the pieces already in the layout and does not replace them, which the
        // count of trees plus one depends on.
        layout->Read(&context);
    }
    Window().Draw(0);
    // The count starts anew with each draw: it was 0 after the first and is 1 now, for the unknown
    // piece.
    EXPECT_EQ(Window().GetSkippedEntries(), 1);
    EXPECT_EQ(Window().GetDrawnTrees(), trees + 1);
}

}  // namespace
