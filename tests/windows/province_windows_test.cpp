// The province window (panel 10) and the sea window (panel 1), on the
// sample game with a local player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/special_country_world.h"
#include "military/unit.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/panel_pictures.h"
#include "windows/own_province_window.h"
#include "windows/province_window.h"
#include "windows/province_windows_fixture.h"
#include "windows/sea_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/map_modes.h"
#include "world/terrain.h"

namespace {

// The fixture fills player with a dynamic_cast, which gives null for a missing country as well as
// for one of another class. The other tests use player, ProvinceWindow() and SeaWindow() without
// testing the pointers behind them, so a failure here explains a crash there. The player check is
// an ASSERT because Panels() goes through that pointer.
TEST_F(ProvinceWindowsTest, TheSampleGameHasALocalPlayerWithBothWindowsInItsPanelTable) {
    ASSERT_NE(player, nullptr);
    EXPECT_NE(dynamic_cast<CHProvinceWindow*>(Panels().Get(kPanelProvince)), nullptr);
    EXPECT_NE(dynamic_cast<CSeaWindow*>(Panels().Get(kPanelSea)), nullptr);
    EXPECT_NE(dynamic_cast<CProvinceWindow*>(Panels().Get(kPanelOwnProvince)), nullptr);
}

// ---- What the province window paints --------------------------------------------

TEST_F(ProvinceWindowsTest, ACityShowsEveryLineAndProvinceWithoutSettlementOnlyTheLinesOfTheLand) {
    const std::int32_t city = ForeignCity();
    const std::int32_t bare = UnownedLand();
    ASSERT_NE(city, 0);
    ASSERT_NE(bare, 0);
    // A province that has an owner but neither city nor trading post.
    CKVCountry* other = GetProvince(city)->GetOwner();
    // The bare land needs an owner and a controller first: asked for panel 10, land without an
    // owner ends on panel 9, and the window's lines could not be looked at.
    GetProvince(bare)->SetOwner(other);
    GetProvince(bare)->SetController(other);

    const std::vector<const char*> settlementLines = {"HPWPOP", "HPWREVOLT", "HPWMANPW", "HPWFORT"};
    const std::vector<const char*> landLines = {"HPWSUPPLY", "HPWATTRITION", "HPWCOT", "HPWTAX", "HPWTRA"};
    struct Case {
        std::int32_t province;
        bool settlement;
    };
    for (const Case& c : {Case{city, true}, Case{bare, false}}) {
        Show(c.province, 10);
        EXPECT_EQ(Panels().GetShownNumber(), kPanelProvince);
        const CHProvinceWindow& window = ProvinceWindow();
        // Comparing with the flag tests both directions: for the bare province the four settlement
        // lines must be absent, not merely unchecked.
        for (const char* key : settlementLines) EXPECT_EQ(window.HasPainted(key), c.settlement) << key << " " << c.province;
        for (const char* key : landLines) EXPECT_TRUE(window.HasPainted(key)) << key << " " << c.province;
        std::string title = GetProvince(c.province)->GetName();
        // The cast to unsigned char matters for names with accented letters: toupper is undefined
        // for negative values other than EOF, and a plain char may be negative.
        for (char& ch : title) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(player->GetStatusTitle(), title);
        // Drawn on a black screen: the panel, the owner's shield over it and
        // the name above.
        Back().FillColour(0);
        ProvinceWindow().Draw(0);
        const Point at = ProvinceWindow().GetPosition();
        EXPECT_NE(test::Pixel16(Back(), at.x + 100, at.y + 200), 0);
        const Point shield = Middle(ProvinceWindow().GetOwnerShield());
        // Middle() adds half the frame width to the sprite's left edge, so this pins the left edge
        // itself to 172 pixels right of the panel's. With a frame 20 pixels wide, both sides would
        // be at.x + 182.
        EXPECT_EQ(shield.x, at.x + 172 + ProvinceWindow().GetOwnerShield().GetFrameWidth() / 2);
    }
}

TEST_F(ProvinceWindowsTest, TaxAndTradeLevelsFollowTheirThresholds) {
    struct Tax {
        float income;
        const char* key;
        std::int32_t frame;
    };
    // A bound belongs to the level above it: 5.99 is still HPVLOW with frame 1, while 6.0 is HPLOW
    // with frame 2. Zero and negative incomes share HPNONE, and from 51 upward the level stays at
    // HPVHIGH.
    for (const Tax& c : {Tax{0.0f, "HPNONE", 0}, Tax{-3.0f, "HPNONE", 0}, Tax{0.5f, "HPVLOW", 1}, Tax{5.99f, "HPVLOW", 1},
                         Tax{6.0f, "HPLOW", 2}, Tax{11.0f, "HPMEDIUM", 3}, Tax{21.0f, "HPHIGH", 4}, Tax{50.9f, "HPHIGH", 4},
                         Tax{51.0f, "HPVHIGH", 5}, Tax{55.0f, "HPVHIGH", 5}}) {
        // Starting from -1, which no case expects, makes the comparison fail if the function
        // leaves the frame unwritten.
        std::int32_t frame = -1;
        EXPECT_STREQ(CHProvinceWindow::TaxLevelKey(c.income, &frame), c.key) << c.income;
        EXPECT_EQ(frame, c.frame) << c.income;
    }
    struct Trade {
        float yearly;
        const char* key;
    };
    // Trade has its own bounds, at 2, 6, 12, 50 and 100, and one level more than tax. A yearly 50
    // is already HPVHIGH here, whereas 50.9 of tax is still HPHIGH.
    for (const Trade& c : {Trade{0.0f, "HPNONE"}, Trade{1.9f, "HPVLOW"}, Trade{2.0f, "HPLOW"}, Trade{6.0f, "HPMEDIUM"},
                           Trade{12.0f, "HPHIGH"}, Trade{50.0f, "HPVHIGH"}, Trade{99.9f, "HPVHIGH"},
                           Trade{100.0f, "HPEHIGH"}, Trade{640.0f, "HPEHIGH"}})
        EXPECT_STREQ(CHProvinceWindow::TradeLevelKey(c.yearly), c.key) << c.yearly;
}

TEST_F(ProvinceWindowsTest, TheWindowFillsTheLevelTextsWithTheProvincesFigures) {
    // The text for no income is filled with a whole number and the other levels with a decimal
    // one, so the conversions in these templates have to match: %d for HPNONE, %.1f for the rest.
    SetText("HPNONE", "none %d");
    for (const char* key : {"HPVLOW", "HPLOW", "HPMEDIUM", "HPHIGH", "HPVHIGH", "HPEHIGH"}) SetText(key, "level %.1f");
    const std::int32_t city = ForeignCity();
    Show(city, 10);
    const CProvince& p = *GetProvince(city);
    std::int32_t frame = 0;
    // Losses are shown as nothing: an income of -3 becomes 0, gives frame 0 and so the text "none
    // 0". The branches below then follow the frame that TaxLevelKey reports for the clamped
    // figure.
    const float income = std::max(0.0f, p.GetYearlyIncome());
    CHProvinceWindow::TaxLevelKey(income, &frame);
    char expected[64];
    if (frame == 0) {
        std::snprintf(expected, sizeof expected, "none 0");
    } else {
        std::snprintf(expected, sizeof expected, "level %.1f", static_cast<double>(income));
    }
    EXPECT_EQ(ProvinceWindow().GetTaxText(), expected);
    EXPECT_EQ(ProvinceWindow().GetValueIcon().GetFrame(), frame);
    // The trade value is multiplied by twelve before it is graded and printed: 0.5 becomes 6.0 and
    // reads "level 6.0". All the levels share one template here, so this compares the figure and
    // not the choice of level.
    const float trade = std::max(0.0f, 12.0f * p.GetTradeValue());
    if (trade == 0.0f) {
        EXPECT_EQ(ProvinceWindow().GetTradeText(), "none 0");
    } else {
        std::snprintf(expected, sizeof expected, "level %.1f", static_cast<double>(trade));
        EXPECT_EQ(ProvinceWindow().GetTradeText(), expected);
    }
}

TEST_F(ProvinceWindowsTest, TheControllersShieldShowsOnlyInSightOnThePoliticalOrTerrainMap) {
    const std::int32_t city = ForeignCity();
    CProvince& p = *GetProvince(city);
    CKVCountry* occupier = nullptr;
    // There is no break, so the last country that is neither the owner nor the player is kept. It
    // must differ from the owner, or the two shields would have the same picture and the file name
    // check below would prove nothing.
    for (std::int32_t index : game.Countries())
        if (GetCountryByIndex(index) != p.GetOwner() && GetCountryByIndex(index) != player) occupier = GetCountryByIndex(index);
    ASSERT_NE(occupier, nullptr);
    p.SetController(occupier);
    struct Case {
        bool visible;
        std::int32_t mode;
        bool shown;
    };
    // Both conditions have to hold: sight of the province, and map mode 0 or 1. Mode 2 hides the
    // shield even in sight, and without sight modes 0 and 1 do not help.
    for (const Case& c : {Case{true, 0, true}, Case{true, 1, true}, Case{true, 2, false}, Case{false, 0, false},
                          Case{false, 1, false}}) {
        // Sight and map mode are set before Show, because the shield's state is read from what
        // that call paints.
        p.SetVisible(c.visible);
        SetMapMode(player->GetIndex(), c.mode);
        Show(city, 10);
        EXPECT_EQ(ProvinceWindow().IsControllerShieldShown(), c.shown) << c.visible << " mode " << c.mode;
        const std::string controllerPicture = ProvinceWindow().GetControllerShield().GetImage()->GetFileName();
        // The comparison is itself the expected flag: the occupier's picture must be loaded when
        // the shield shows, and some other picture when it does not. The owner's shield is the
        // same in every case.
        EXPECT_EQ(controllerPicture == GetSmallShieldPath(occupier->GetIndex()), c.shown) << controllerPicture;
        EXPECT_STREQ(ProvinceWindow().GetOwnerShield().GetImage()->GetFileName(), GetSmallShieldPath(p.GetOwner()->GetIndex()));
    }
    // The last case leaves map mode 1 behind, so mode 0 is put back.
    SetMapMode(player->GetIndex(), 0);
}

// ---- Burning a trading post --------------------------------------------------------

TEST_F(ProvinceWindowsTest, ABurnableTradingPostMovesTheBackButtonLeftAndButton95BurnsItAtOnce) {
    // The button set has to be on the interface root before the panel is shown, since the window
    // is expected to have made itself the burn button's handler by the end of Show.
    MakeBurnButton();
    std::int32_t post = 0;
    for (std::int32_t id : game.TradingPostProvinces())
        if (GetProvince(id)->GetOwner() != player && !GetProvince(id)->IsCOTSeat()) post = id;
    ASSERT_NE(post, 0);
    CProvince& p = *GetProvince(post);
    CKVInterfaceBaseBtn* burn = buttons.Get(kButtonBurnTradingPost);
    ASSERT_NE(burn, nullptr);

    // Not at war: the burn button stays off the panel, back in the middle.
    Show(post, 10);
    CHProvinceWindow& window = ProvinceWindow();
    EXPECT_EQ(burn->handler, &window);
    const Point at = window.GetPosition();
    Tick(window);
    EXPECT_EQ(burn->GetPosition().x, -1000);
    // Alone, the back button is centred at 112. With the burn button the centres move to 66 and
    // 158, each 46 pixels from that same middle, so a change to one of the three numbers calls for
    // a look at the others.
    EXPECT_EQ(window.GetBackButton().GetPosition().x + window.GetBackButton().GetFrameWidth() / 2, at.x + 112);

    // The player holds the enemy's post: both stand in the bottom row.
    p.SetController(player);
    AtWar(player, p.GetOwner());
    ASSERT_TRUE(player->CanDestroyTradingPost(post));
    // The panel is not shown again after the war starts: one tick has to be enough for the window
    // to notice that the post can now be burnt and to move both buttons.
    Tick(window);
    EXPECT_EQ(window.GetBackButton().GetPosition().x + window.GetBackButton().GetFrameWidth() / 2, at.x + 66);
    EXPECT_EQ(burn->GetPosition().x + burn->GetFrameWidth() / 2, at.x + 158);
    EXPECT_EQ(burn->GetPosition().y, at.y + 319);

    // No question asked: the request goes and the empty panel shows.
    window.OnButton(kButtonBurnTradingPost);
    // BurnRequests() collects the matching events waiting in the scheduler, so equality with a
    // list of one demands exactly one request, and for this province.
    EXPECT_EQ(BurnRequests(), std::vector<std::int32_t>{post});
    EXPECT_EQ(Panels().GetShownNumber(), kPanelNone);
}

// ---- Where the window leads --------------------------------------------------------

TEST_F(ProvinceWindowsTest, BackLeadsToThePanelBeforeExceptAfterItselfOrAfterAProvinceNoLongerHeld) {
    const std::int32_t foreign = ForeignCity();
    const std::int32_t own = OwnCity();
    ASSERT_NE(own, 0);
    struct Case {
        std::int32_t before;
        std::int32_t province;
        std::int32_t expected;
    };
    // Back to panel 9 only with a province the player still holds.
    for (const Case& c : {Case{2, foreign, 2}, Case{10, foreign, 0}, Case{9, foreign, 0}, Case{9, own, 9}, Case{0, foreign, 0}}) {
        Select(c.province);
        // Panel 9 is not really opened for its cases. The empty panel stands in for it, and the
        // number 9 is entered by hand below, which also allows the case of a foreign province.
        Panels().Show(c.before == 9 ? 0 : c.before, true);
        Panels().Show(kPanelProvince, true);
        // This comes after both Show calls so that the case's own number stands, whatever those
        // calls recorded as the previous panel.
        Panels().SetPreviousNumber(c.before);
        CHProvinceWindow& window = ProvinceWindow();
        Tick(window);
        const Point back = Middle(window.GetBackButton());
        Click(window, back.x, back.y);
        EXPECT_EQ(Panels().GetShownNumber(), c.expected) << "from " << c.before << " province " << c.province;
    }
}

TEST_F(ProvinceWindowsTest, AProvinceWithoutOwnerShowsThePanelOfItsKind) {
    const std::int32_t river = River();
    struct Case {
        std::int32_t province;
        std::int32_t panel;
    };
    // Each case asks for panel 10 and expects to be sent on: unowned land to 9, a sea zone to 1, a
    // river to the empty panel. River() returns 0 if the world has none, and its case is then left
    // out.
    std::vector<Case> cases = {{UnownedLand(), 9}, {SeaZone(), 1}};
    if (river != 0) cases.push_back({river, 0});
    for (const Case& c : cases) {
        ASSERT_NE(c.province, 0);
        // Starting from the empty panel keeps the panel of the case before from passing as the
        // result of this one.
        Panels().Show(kPanelNone, true);
        Show(c.province, 10);
        EXPECT_EQ(Panels().GetShownNumber(), c.panel) << c.province;
    }
    // Unowned land stays on panel 9 with its name: nothing bounces.
    Show(UnownedLand(), 10);
    EXPECT_EQ(Panels().GetShownNumber(), kPanelOwnProvince);
    EXPECT_STREQ(player->GetStatusTitle(), GetProvince(UnownedLand())->GetName());
}

TEST_F(ProvinceWindowsTest, TheReligionIconOpensItsPanelAndTheCentreOfTradeIconCentresTheMap) {
    const std::int32_t city = ForeignCity();
    const CProvince& p = *GetProvince(city);
    ASSERT_NE(p.GetCOT(), nullptr);
    Show(city, 10);
    CHProvinceWindow& window = ProvinceWindow();
    const Point cot = Middle(window.GetCentreOfTradeIcon());
    ASSERT_TRUE(window.GetCentreOfTradeIcon().HitTest(cot.x, cot.y));
    // Where centring on the seat puts the view, seen from elsewhere.
    const Point centre = CGameMapBase::GetProvinceCentre(p.GetCOT()->GetLocation());
    CGameMapBase::SetMapViewCentre(centre.x, centre.y);
    // The target is read back from the map after centring, so the test does not assume that the
    // view ends exactly on the point it was given.
    const Point expected = CGameMapBase::GetViewCentre();
    CGameMapBase::SetMapViewCentre(centre.x + 3000, centre.y / 2);
    // The flag is cleared after the view has been moved away, so that finding it set later can be
    // put down to the click.
    CGameMapBase::SetFullRedraw(false);
    ASSERT_NE(CGameMapBase::GetViewCentre().x, expected.x);

    EXPECT_EQ(Offer(window, _CKVEVT_MOUSELBUP_, cot.x, cot.y), 3);
    EXPECT_EQ(CGameMapBase::GetViewCentre().x, expected.x);
    EXPECT_EQ(CGameMapBase::GetViewCentre().y, expected.y);
    EXPECT_TRUE(CGameMapBase::IsFullRedraw());
    EXPECT_EQ(Panels().GetShownNumber(), kPanelProvince);

    // The religion icon comes last because clicking it replaces the province panel, which the
    // checks above still need.
    const Point faith = Middle(window.GetReligionIcon());
    EXPECT_EQ(Offer(window, _CKVEVT_MOUSELBUP_, faith.x, faith.y), 3);
    EXPECT_EQ(Panels().GetShownNumber(), kPanelReligion);
}

// The terrain picture takes its picture's own width (60 pixels), not the 8
// pixels of the empty picture its sprite started with: drawn whole and
// described wherever the mouse rests on it.
TEST_F(ProvinceWindowsTest, TheTerrainPictureShowsWhole) {
    Show(ForeignCity(), 10);
    CSprite& terrain = ProvinceWindow().GetTerrainPicture();
    ASSERT_NE(terrain.GetImage(), nullptr);
    // Without this check the next comparison would also hold for the 8-pixel empty picture, where
    // both widths could agree.
    EXPECT_GT(terrain.GetImage()->GetWidth(), 8);
    EXPECT_EQ(terrain.GetWidth(), terrain.GetImage()->GetWidth());
}

TEST_F(ProvinceWindowsTest, TheMonthAndARefreshRequestPaintTheWindowAgain) {
    const std::int32_t city = ForeignCity();
    CProvince& p = *GetProvince(city);
    p.SetVisible(true);
    SetMapMode(player->GetIndex(), 0);
    Show(city, 10);
    CHProvinceWindow& window = ProvinceWindow();
    for (std::uint16_t type : {static_cast<std::uint16_t>(_CKVEVT_TIMER_MONTH_), static_cast<std::uint16_t>(_CKVEVT_REFRESHWINDOWS_)}) {
        // The controller's shield serves as the sign of a repaint. Refresh first paints it away,
        // then sight is restored without painting, so the shield can come back only if HandleEvent
        // paints. Doing this inside the loop gives each event type its own hidden start.
        p.SetVisible(false);
        window.Refresh();
        ASSERT_FALSE(window.IsControllerShieldShown());
        p.SetVisible(true);
        CKVGenericEvent event(type, kGlobalID);
        window.HandleEvent(&event);
        EXPECT_TRUE(window.IsControllerShieldShown()) << type;
        EXPECT_EQ(Panels().GetShownNumber(), kPanelProvince);
    }
}

// ---- Roll-overs ------------------------------------------------------------------

TEST_F(ProvinceWindowsTest, RollOversNameTheOwnerWithItsDateTheTerrainInWinterAndTheLinesByRow) {
    SetText("HPOWNI1", "%s since %s %d");
    SetText("APRIL", "April");
    SetText("JANUARY", "January");
    SetText("WINTER_CONDITIONS", "Winter");
    SetText("HPREVOLT", "Revolt in %s");
    const std::int32_t city = ForeignCity();
    CProvince& p = *GetProvince(city);
    const std::string owner = p.GetOwner()->GetName();
    const std::string terrain = GetTerrainDisplayName(GetTerrainRecord(p.GetTerrain()).name);

    // Months count from zero, so 3 is April. The template has places for the owner, the month and
    // the year, and the day does not appear.
    p.ownerchange = GameDate{0, 3, 1450};
    Show(city, 10);
    CHProvinceWindow& window = ProvinceWindow();
    const Point shield = Middle(window.GetOwnerShield());
    ASSERT_TRUE(window.GetOwnerShield().HitTest(shield.x, shield.y));
    EXPECT_EQ(std::string(window.RollOverText(shield.x, shield.y)), owner + " since April 1450");
    p.ownerchange = GameDate{};
    EXPECT_EQ(std::string(window.RollOverText(shield.x, shield.y)),
              owner + " since January " + std::to_string(GetScenarioStartYear()))
        << "a date never set shows the scenario's start";

    const Point land = Middle(window.GetTerrainPicture());
    p.SetWinter(false);
    // The expected strings keep the \xA7 markers, since the roll-over returns them as part of the
    // text. The hex escape ends before W and Y because these are not hex digits; a letter from A
    // to F or a digit placed there would be swallowed by it.
    EXPECT_EQ(std::string(window.RollOverText(land.x, land.y)), "\xA7W" + terrain + "\n");
    p.SetWinter(true);
    EXPECT_EQ(std::string(window.RollOverText(land.x, land.y)), "\xA7W" + terrain + " \xA7W(\xA7YWinter\xA7W)\n");

    const Point at = window.GetPosition();
    struct Row {
        std::int32_t dx;
        std::int32_t dy;
        std::string text;
    };
    // The offsets are from the panel's corner, and the first five rows are 15 pixels apart. Keys
    // that were given no text, such as HPPOPI1, are expected back under their own names, so the
    // test can tell which text a row asked for.
    for (const Row& r : {Row{100, 60, "HPPOPI1"}, Row{100, 75, std::string("Revolt in ") + p.GetName()},
                         Row{100, 90, "HPWMANPW_I"}, Row{100, 105, "HPFORTI1"}, Row{100, 120, "HPSUPPLY_IRO"},
                         Row{100, 230, p.BuildIncomeText()}, Row{100, 300, p.BuildTradeShareText()}}) {
        const char* text = window.RollOverText(at.x + r.dx, at.y + r.dy);
        ASSERT_NE(text, nullptr) << r.dy;
        EXPECT_EQ(std::string(text), r.text) << r.dy;
    }
    // A line with a description keeps its title: the interface asks for both.
    const struct {
        std::int32_t dy;
        std::string title;
        std::string description;
    } kBoth[] = {{105, "HPFORTI1", "HPFORTI2"}, {230, p.BuildIncomeText(), p.BuildIncomeDelayText()}};
    for (const auto& c : kBoth) {
        // Both pointers are fetched before either is compared. If the description were written
        // into the same buffer as the title, the title would already be overwritten and the
        // comparison would fail.
        const char* text = window.RollOverText(at.x + 100, at.y + c.dy);
        const char* description = window.RollOverDescription(at.x + 100, at.y + c.dy);
        ASSERT_NE(text, nullptr) << c.dy;
        ASSERT_NE(description, nullptr) << c.dy;
        EXPECT_EQ(std::string(text), c.title) << c.dy;
        EXPECT_EQ(std::string(description), c.description) << c.dy;
    }
    // Left of the terrain picture and the lines, or between the lines,
    // there is nothing to say.
    EXPECT_EQ(window.RollOverText(at.x + 10, at.y + 60), nullptr);
    EXPECT_EQ(window.RollOverText(at.x + 100, at.y + 180), nullptr);
    EXPECT_EQ(window.RollOverDescription(at.x + 100, at.y + 90), nullptr) << "the manpower line has no description";
}

TEST_F(ProvinceWindowsTest, DataTextsAreArgumentsCutAtTheWindowsBuffer) {
    // A template from the texts that is too long, with conversions it has
    // no arguments for, is cut and filled without reading past them.
    SetText("HPOWNI1", (std::string(3000, 'a') + "%s %s %s %s %d %f %n").c_str());
    const std::int32_t city = ForeignCity();
    Show(city, 10);
    CHProvinceWindow& window = ProvinceWindow();
    const Point shield = Middle(window.GetOwnerShield());
    const char* text = window.RollOverText(shield.x, shield.y);
    ASSERT_NE(text, nullptr);
    // The cut must fall inside the 3000 leading letters for this to hold, so kTextSize may be at
    // most 3001. One byte of the buffer goes to the terminator, hence kTextSize - 1 letters.
    EXPECT_EQ(std::string(text), std::string(CHProvinceWindow::kTextSize - 1, 'a'));
    // A terrain name with format characters is shown as it is.
    SetText("WINTER_CONDITIONS", "%s%s%s");
    GetProvince(city)->SetWinter(true);
    const Point land = Middle(window.GetTerrainPicture());
    // The percent signs must come through unchanged, which means the winter text is passed as an
    // argument and not used as a template. Searching for a part is enough, as the terrain name and
    // colour markers surround it.
    EXPECT_NE(std::string(window.RollOverText(land.x, land.y)).find("%s%s%s"), std::string::npos);
}

TEST(PanelPicturesTest, PicturePathsFromDataStayInTheirFolders) {
    struct Case {
        const char* path;
        bool inside;
    };
    // Letter case and the kind of slash make no difference, and subfolders are allowed. Any ".."
    // part is refused, even in "a\.." which would still end inside the folder. An empty part, a
    // drive colon, a path without a file name and another folder are refused too.
    for (const Case& c : {Case{"gfx\\map\\units\\bmp\\city.bmp", true}, Case{"GFX/map/units/bmp/sub\\city.bmp", true},
                          Case{"gfx\\map\\units\\bmp\\..\\..\\secret.bmp", false},
                          Case{"gfx\\map\\units\\bmp\\a\\..", false}, Case{"gfx\\map\\units\\bmp\\\\root.bmp", false},
                          Case{"gfx\\map\\units\\bmp\\c:x.bmp", false}, Case{"gfx\\map\\units\\bmp\\", false},
                          Case{"gfx\\map\\units\\city.bmp", false}, Case{"..\\gfx\\map\\units\\bmp\\x.bmp", false}})
        EXPECT_EQ(IsPictureInFolder(c.path, kUnitPictureFolder), c.inside) << c.path;
}

TEST_F(ProvinceWindowsTest, ATerrainNameThatLeavesItsFolderGivesTheEmptyPictureAndALogLine) {
    const std::int32_t city = ForeignCity();
    CProvince& p = *GetProvince(city);
    p.SetWinter(false);
    const std::string name = GetTerrainRecord(p.GetTerrain()).name;
    EXPECT_EQ(TerrainPicturePath("unitbg_", p), "gfx\\map\\terrains\\crb\\unitbg_" + name + ".bmp");
    p.SetWinter(true);
    EXPECT_EQ(TerrainPicturePath("unitbg_", p), "gfx\\map\\terrains\\crb\\unitbg_" + name + "winter.bmp");

    data.StartModLog();
    // The name is changed in the terrain record itself, which GetTerrainRecord hands out by
    // reference, so other users of this terrain would see it as well. That is why the old name is
    // copied first and written back after the loop.
    TerrainRecord& record = const_cast<TerrainRecord&>(GetTerrainRecord(p.GetTerrain()));
    const std::string kept = record.name;
    for (const char* bad : {"..\\..\\secret", "a/b", "c:x", ".."}) {
        std::snprintf(record.name, sizeof record.name, "%s", bad);
        EXPECT_EQ(TerrainPicturePath("unitbg_", p), "gfx\\empty.bmp") << bad;
    }
    std::snprintf(record.name, sizeof record.name, "%s", kept.c_str());
    EXPECT_NE(data.TakeModLog().find("is not a plain file name"), std::string::npos);
}

// ---- The sea window ----------------------------------------------------------------

class SeaWindowTest : public ProvinceWindowsTest {
protected:
    // A pirate fleet of the warships in the zone.
    void AddPirates(std::int32_t zone, float warships) {
        CKVCountry* pirates = GetCountryByIndex(GetPiratesCountryIndex());
        // An ASSERT leaves only the function it stands in, so on failure the calling test carries
        // on without a fleet. It also requires the helper to return void.
        ASSERT_NE(pirates, nullptr);
        auto* fleet = new CKVNavalUnit(pirates);
        fleet->location = zone;
        fleet->warships() = warships;
        // The fleet is entered in the pirate country's list and in the zone's list, with a
        // matching location, so that it is found whether units are walked by country or by
        // province.
        pirates->units.AddTail(fleet);
        GetProvince(zone)->units->AddTail(fleet);
    }
    // A zone with no pirates of the fixture.
    std::int32_t QuietZone() {
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (p->IsSea() && p->GetOwner() == nullptr && !CSeaWindow::HasPirates(*p)) return id;
        }
        return 0;
    }
};

TEST_F(SeaWindowTest, AZoneShowsItsFirstTenOwnersAndOnePirateShieldAWarshipUpToEight) {
    const std::int32_t zone = QuietZone();
    ASSERT_NE(zone, 0);
    // Twelve owners around the zone (one owned province of each, twice
    // for the first: it counts once).
    std::vector<std::int32_t> owners;
    for (std::int32_t index : game.Countries()) {
        const CKVCountry* country = GetCountryByIndex(index);
        // A capital held by someone else would bring that holder into the zone's neighbours in
        // place of this country, so such countries are skipped, as are those with no capital.
        if (country->capital == 0 || GetProvince(country->capital)->GetOwner() != country) continue;
        GetProvince(zone)->AddAdjacency(AdjacencyRecord{country->capital, 0, 0});
        // The first capital is linked twice, which makes thirteen added links for twelve different
        // owners.
        if (owners.empty()) GetProvince(zone)->AddAdjacency(AdjacencyRecord{country->capital, 0, 0});
        if (std::find(owners.begin(), owners.end(), index) == owners.end()) owners.push_back(index);
        if (owners.size() == 12) break;
    }
    ASSERT_EQ(owners.size(), 12u);
    const std::vector<std::int32_t> collected = CSeaWindow::CollectNeighbourOwners(*GetProvince(zone));
    // At least twelve, not exactly twelve, because the zone may have had owned neighbours before
    // these links were added.
    ASSERT_GE(collected.size(), 12u);

    // 4.5 warships count as 5: 5 + 7 = 12.
    AddPirates(zone, 4.5f);
    AddPirates(zone, 7.0f);
    Show(zone, 1);
    CSeaWindow& window = SeaWindow();
    window.Draw(0);
    // The row of owners stops at ten although at least twelve were collected. The pirate count
    // stays at its full 12, while only the shields drawn for it stop at 8.
    EXPECT_EQ(window.GetShownOwnerShields(), 10);
    EXPECT_EQ(window.GetShownPirateCount(), 12);
    EXPECT_EQ(window.GetShownPirateShields(), 8);
    EXPECT_STREQ(player->GetStatusTitle(), GetProvince(zone)->GetName());

    // The shield under the cursor names its country.
    SetText(CountryTagFromIndex(collected[1]), "Second owner");
    const Point at = window.GetPosition();
    // This sprite is built just to learn the width of one frame, with the picture divided into
    // four. Shields stand one frame width apart from x 16, so with a width of 20 the middle of the
    // second is at 16 + 20 + 10 = 46, which belongs to collected[1].
    CSprite shield(GetSmallShieldPath(collected[1]));
    shield.SetFrameCount(4);
    const std::int32_t step = shield.GetFrameWidth();
    const char* text = window.RollOverText(at.x + 16 + step + step / 2, at.y + 245);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Second owner");
    EXPECT_EQ(window.RollOverText(at.x + 16 + step + step / 2, at.y + 230), nullptr) << "the row's edge is outside";
}

TEST_F(SeaWindowTest, WeatherIsIceInAWinterThatFreezesEvenInAStormThenStormThenClear) {
    // Find() takes a plain function pointer, and a lambda converts to one only if it captures
    // nothing.
    const std::int32_t icy =
        Find([](const CProvince& p) { return p.IsSea() && p.GetOwner() == nullptr && p.CanFreeze(); });
    const std::int32_t open =
        Find([](const CProvince& p) { return p.IsSea() && p.GetOwner() == nullptr && !p.CanFreeze(); });
    ASSERT_NE(icy, 0) << "the sample world has a zone that freezes";
    ASSERT_NE(open, 0);
    struct Case {
        std::int32_t zone;
        bool winter;
        bool storm;
        const char* key;
        const char* picture;
    };
    // The cases follow the order of precedence: ice wins over a storm, but needs both winter and a
    // zone that can freeze. Take away either one and the storm shows; without a storm the open
    // zone is clear, even in winter.
    for (const Case& c : {Case{icy, true, true, "SEA_ICEY", "weather_ice.bmp"}, Case{icy, false, true, "SEA_STORMY", "weather_bad.bmp"},
                          Case{open, true, true, "SEA_STORMY", "weather_bad.bmp"},
                          Case{open, true, false, "SEA_CLEAR", "weather_good.bmp"}}) {
        CProvince& p = *GetProvince(c.zone);
        p.SetWinter(c.winter);
        p.storm_active = c.storm ? 1 : 0;
        // The first two cases use the same zone, so Select does nothing the second time, and it is
        // showing the panel that has to bring the new weather onto it.
        Show(c.zone, 1);
        EXPECT_STREQ(CSeaWindow::WeatherKey(p), c.key) << c.zone;
        const std::string picture = SeaWindow().GetWeatherPicture().GetImage()->GetFileName();
        EXPECT_NE(picture.find(c.picture), std::string::npos) << picture;
        SeaWindow().Draw(0);
        EXPECT_STREQ(player->GetStatusInfo(), c.key);
    }
}

TEST_F(SeaWindowTest, PrivateersNeedAHomePortTheirPriceAndWatersWithoutPirates) {
    SetText("SEA_PRIV", "Privateers for %d");
    const std::int32_t zone = QuietZone();
    Show(zone, 1);
    CSeaWindow& window = SeaWindow();
    CKVGenericButton& button = window.GetPrivateersButton();
    const Point middle = Middle(button);
    const std::int32_t price = player->GetPrivateersPrice();

    struct Case {
        std::int32_t homeports;
        float treasury;
        bool pirates;
        bool enabled;
        std::string text;
    };
    // The order matters, because pirates stay in the zone once added, so the cases without them
    // come first. Too little money disables the button but keeps the price text, and a missing
    // home port is named before the pirates are.
    const std::vector<Case> cases = {
        {0, 1.0e6f, false, false, "SEA_NOTNAVAL"},
        {1, 1.0e6f, false, true, "Privateers for " + std::to_string(price)},
        {1, static_cast<float>(price) - 1.0f, false, false, "Privateers for " + std::to_string(price)},
        {1, 1.0e6f, true, false, "SEA_ALREADY"},
        {0, 1.0e6f, true, false, "SEA_NOTNAVAL"},
    };
    for (const Case& c : cases) {
        player->homeports = c.homeports;
        player->treasury = c.treasury;
        // The HasPirates check adds the fleet once, for the first case that needs it, and the last
        // case finds it still there.
        if (c.pirates && !CSeaWindow::HasPirates(*GetProvince(zone))) AddPirates(zone, 3.0f);
        // The panel is shown once before the loop, so the tick has to bring the button up to date
        // with the changed ports, treasury and pirates.
        Tick(window);
        EXPECT_EQ(button.disabled == 0, c.enabled) << c.text;
        EXPECT_EQ(std::string(window.RollOverText(middle.x, middle.y)), c.text);
    }
}

TEST_F(SeaWindowTest, ARiverZoneShowsTheEmptyPanel) {
    const std::int32_t river = River();
    if (river == 0) GTEST_SKIP() << "the sample world has no river province";
    Select(river);
    Panels().Show(kPanelSea, true);
    EXPECT_EQ(Tick(SeaWindow()), 0) << "not taken";
    EXPECT_EQ(Panels().GetShownNumber(), kPanelNone);
}

}  // namespace
