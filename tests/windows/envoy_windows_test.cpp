// The colonist (14) and missionary (26) panels on the sample game with a
// local player: the preview and the overlay, the columns' figures and
// colours, the refusals of both envoys, the map mode, the picks on the map
// and the sends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/defines.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_date.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "shell/route_setup.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "windows/colonist_window.h"
#include "windows/missionary_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/goods.h"
#include "military/province_natives.h"
#include "world/trading_post.h"
#include "world/map_codec.h"
#include "world/map_modes.h"
#include "world/technology.h"

namespace {

constexpr std::int32_t kColonistPanel = 14;
constexpr std::int32_t kMissionaryPanel = 26;

// Fixture that runs both envoy panels on a sample game with a local player. The scheduler, the
// event routes and the map view are global, so the destructor clears them after each test. Tests
// that need the map call LoadMap, and Rich takes away the usual reasons for a refusal.
class EnvoyWindowsTest : public test::InterfaceTest {
protected:
    EnvoyWindowsTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        // The country belongs to the game, and this is only a view of it. The cast gives null if
        // the local country is not a player.
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        ConnectEventRoutes();
        // Drops whatever the set-up has scheduled, so that a test starts with an empty queue.
        GetScheduler().Clear();
    }
    ~EnvoyWindowsTest() override {
        GetScheduler().Clear();
        ResetEventRoutes();
        CGameMapBase::ResetView();
    }

    CSidebarPanels& Panels() { return player->GetSidebarPanels(); }
    // Dereferences the cast without a check. ThePanelsAreRealWindowsOfThePanelTable covers the
    // case of a wrong window type.
    CColonistWindow& Colonist() { return *dynamic_cast<CColonistWindow*>(Panels().Get(kColonistPanel)); }
    CMissionaryWindow& Missionary() { return *dynamic_cast<CMissionaryWindow*>(Panels().Get(kMissionaryPanel)); }

    static void LoadMap() {
        Screen(1024, 768);
        ReadBoundingBoxes();
        ReadIdGrid();
        ReadLightmaps();
        // The view is reset before it is set up, so that no position or zoom from earlier use
        // carries over.
        CGameMapBase::ResetView();
        CGameMapBase::SetUpMapView();
    }
    // A screen point right of the side bar over the province (the view
    // centred on it); (-1, -1) when none shows.
    static Point PointOn(std::int32_t province) {
        const Point centre = CGameMapBase::GetProvinceCentre(province);
        // Moves the view for good, not just for the search. A point returned earlier for another
        // province is stale after this, so each province needs its own call right before it is
        // used.
        CGameMapBase::SetMapViewCentre(centre.x, centre.y);
        // Scans every second pixel, from x 300 to stay clear of the side bar, and returns the
        // first hit. A province covering only skipped pixels would be missed, which the callers
        // notice by x being -1.
        for (int y = 120; y < 700; y += 2)
            for (int x = 300; x < 1000; x += 2) {
                const Point at = CGameMapBase::ScreenToMapPoint(x, y);
                if (CGameMapBase::GetProvinceAtMapPoint(at.x, at.y) == province) return Point{x, y};
            }
        return Point{-1, -1};
    }
    // Returns the lowest matching id, or 0 when nothing matches. Callers must test for 0 before
    // they use the id.
    static std::int32_t Find(const std::function<bool(const CProvince&)>& test) {
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            if (test(*GetProvince(id))) return id;
        return 0;
    }
    void Rich() {
        // Levels count from 0, so the highest one is the count minus one: with 10 levels it would
        // be 9.
        player->GetTechnology().GetBranch(TechBranch::Infra).SetLevel(GetTechnologyLevelCount(TechBranch::Infra) - 1);
        player->GetTechnology().GetBranch(TechBranch::Trade).SetLevel(GetTechnologyLevelCount(TechBranch::Trade) - 1);
        player->colonists = 5.0f;
        player->missionaries = 5.0f;
        player->treasury = 1.0e6f;
        // Discovers every province for the player, so that none is refused or hidden because it is
        // unknown.
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) GetProvince(id)->Discover(player->GetIndex());
    }
    // Unowned land without a settlement that the player may colonise.
    std::int32_t FreeLand() const {
        return Find([this](const CProvince& p) {
            return p.IsLand() && p.GetOwner() == nullptr && p.GetSettlement() == nullptr &&
                   player->CanColoniseProvince(p.GetId());
        });
    }

    // Clears the unit sprite definitions in its destructor, even when a test fails or is skipped
    // half way. It is declared before the game, so it is destroyed after it, when nothing in the
    // game can still use the definitions.
    struct UnitSpriteDefinitions {
        ~UnitSpriteDefinitions() { ResetUnitSpriteDefinitions(); }
    } definitions;
    test::SampleGame game;
    CKVPlayer* player = nullptr;
};

TEST_F(EnvoyWindowsTest, ThePanelsAreRealWindowsOfThePanelTable) {
    // The other tests use the player unchecked, so this is where a local country of the wrong type
    // shows up.
    ASSERT_NE(player, nullptr);
    EXPECT_NE(dynamic_cast<CColonistWindow*>(Panels().Get(kColonistPanel)), nullptr);
    EXPECT_NE(dynamic_cast<CMissionaryWindow*>(Panels().Get(kMissionaryPanel)), nullptr);
}

TEST_F(EnvoyWindowsTest, ColumnFiguresColoursAndClasses) {
    // The date is given as day, month, year: 1 * 12 + 2 makes 14, and the 29 days do not round it
    // up to 15.
    EXPECT_EQ(EnvoyDurationMonths(GameDate{29, 2, 1}), 14) << "1 year 2 months, the days dropped";
    struct Colour {
        std::int32_t chance;
        bool enabled;
        const char* key;
    };
    // The chances sit on both sides of each limit, 20 against 21 and 60 against 61. The last two
    // cases show that a disabled envoy overrides the chance, high or low.
    for (const Colour& c : {Colour{20, true, "iw_col_minchance"}, Colour{21, true, "iw_col_avgchance"},
                            Colour{60, true, "iw_col_avgchance"}, Colour{61, true, "iw_col_maxchance"},
                            Colour{90, false, "disabled"}, Colour{5, false, "disabled"}})
        EXPECT_STREQ(EnvoyChanceColour(c.chance, c.enabled), c.key) << c.chance << " " << c.enabled;
    struct Tolerance {
        std::int32_t t;
        const char* key;
    };
    // Zero and negative values share one class. The steps are uneven: 6, 7 and 8 each have a class
    // of their own.
    for (const Tolerance& c : {Tolerance{0, "CWNNONE"}, Tolerance{-2, "CWNNONE"}, Tolerance{2, "CWNVLOW"},
                               Tolerance{3, "CWNLOW"}, Tolerance{6, "CWNMEDIUM"}, Tolerance{7, "CWNHIGH"},
                               Tolerance{8, "CWNVHIGH"}, Tolerance{12, "CWNEHIGH"}})
        EXPECT_STREQ(NativesToleranceKey(c.t), c.key) << c.t;
    CGoods good;
    // Neighbouring prices mark the limits: 2 against 3 and 14 against 15.
    for (const auto& [price, key] : {std::pair{2, "CWVLOW"}, std::pair{3, "CWLOW"}, std::pair{14, "CWMEDIUM"},
                                     std::pair{15, "CWHIGH"}, std::pair{20, "CWVHIGH"}}) {
        good.base_price = price;
        EXPECT_STREQ(GoodsPriceClassKey(good), key) << price;
    }
    // A price of 1 is below the 2 that gave "CWVLOW" above, so the highest class can only come
    // from the inflation mark.
    good.base_price = 1;
    good.inflation = 1;
    EXPECT_STREQ(GoodsPriceClassKey(good), "CWVHIGH") << "goods marked inflation are always very dear";

    const std::int32_t land = Find([](const CProvince& p) { return p.IsLand(); });
    ASSERT_NE(land, 0);
    GetProvince(land)->StoreNatives(3);
    // The province stores natives in units, and the panel shows them multiplied by the define. If
    // the define were 100, the 3 stored here would show as 300.
    EXPECT_EQ(NativesShown(*GetProvince(land)), 3 * static_cast<std::int32_t>(GetDefine(DEF_PROV_BASE_NATIVES_POP)));
}

TEST_F(EnvoyWindowsTest, ShowingClearsTheTargetAndHoldsTheColonisationModeUntilLeft) {
    LoadMap();
    Rich();
    const std::int32_t free = FreeLand();
    ASSERT_NE(free, 0) << "the sample world has land to colonise";
    // Gives the player a known mode to return to, different from both panels' modes.
    SetMapMode(player->GetIndex(), 1);
    // The depth is compared with this starting value, so the test does not depend on how many
    // modes were saved before.
    const std::int32_t depth = player->GetMapModeDepth();

    struct Case {
        std::int32_t panel;
        std::int32_t mode;
    };
    for (const Case& c : {Case{kColonistPanel, 8}, Case{kMissionaryPanel, 7}}) {
        SCOPED_TRACE(c.panel);
        Panels().Show(c.panel, true);
        EXPECT_EQ(GetCurrentMapMode(), c.mode);
        EXPECT_EQ(player->GetMapModeDepth(), depth + 1);
        Panels().Show(c.panel, true);
        // A second save would leave one entry too many, and the mode restored on leaving would be
        // the panel's own instead of 1.
        EXPECT_EQ(player->GetMapModeDepth(), depth + 1) << "showing again saves once";
        Panels().Show(kPanelNone, true);
        EXPECT_EQ(GetCurrentMapMode(), 1);
        EXPECT_EQ(player->GetMapModeDepth(), depth);
    }

    // A pick sets the target; the next showing clears it.
    Panels().Show(kColonistPanel, true);
    const Point on = PointOn(free);
    ASSERT_GE(on.x, 0);
    // The click is taken with 3, and the target must come from the map point under it.
    EXPECT_EQ(Offer(Colonist(), _CKVEVT_MOUSELBUP_, on.x, on.y), 3);
    EXPECT_EQ(Colonist().GetTarget(), free);
    // Showing the panel that is already shown clears the target too, not only a change from
    // another panel.
    Panels().Show(kColonistPanel, true);
    EXPECT_EQ(Colonist().GetTarget(), 0);
}

TEST_F(EnvoyWindowsTest, WithoutATargetOverTheSideBarOnlyTheOverlayAndBackAreDrawn) {
    LoadMap();
    Rich();
    Panels().Show(kColonistPanel, true);
    // A point over the side bar, where no province lies under the mouse.
    MoveCursor(20, 300);
    Colonist().Draw(0);
    EXPECT_TRUE(Colonist().DrewOverlayOnly());
    EXPECT_STREQ(player->GetStatusTitle(), "");

    // Right of the panel the province under the mouse is previewed.
    const std::int32_t free = FreeLand();
    ASSERT_NE(free, 0);
    GetProvince(free)->Discover(player->GetIndex());
    const Point on = PointOn(free);
    ASSERT_GE(on.x, 0);
    MoveCursor(on.x, on.y);
    // No click has been made: the province shown follows the cursor alone while no target is set.
    EXPECT_EQ(Colonist().GetShownProvince(), free);
    Colonist().Draw(0);
    // The window is drawn again after the cursor has moved, because this flag and the status texts
    // describe the last drawing.
    EXPECT_FALSE(Colonist().DrewOverlayOnly());
    EXPECT_STREQ(player->GetStatusTitle(), "HEAD_COLP");
    EXPECT_STREQ(player->GetStatusInfo(), GetProvince(free)->GetName());
}

TEST_F(EnvoyWindowsTest, ColonistAndTraderRefusalsComeInTheirOrder) {
    Rich();
    const std::int32_t free = FreeLand();
    ASSERT_NE(free, 0);
    const std::int32_t city = Find([](const CProvince& p) { return p.IsLand() && p.GetCity() != nullptr; });
    ASSERT_NE(city, 0);

    struct Case {
        const char* name;
        // Run after Rich has filled the pools, so each case only has to take away what it wants to
        // be missing.
        std::function<void()> arrange;
        std::int32_t province;
        const char* colonist;
        const char* trader;
    };
    // The cases with two faults fix the order of the checks. For a colonist, missing colonists
    // come before missing money. For a trader, a city comes before missing colonists, so the same
    // province gives two different answers.
    const Case cases[] = {
        {"none", [] {}, free, nullptr, nullptr},
        {"no colonists", [&] { player->colonists = 0.0f; }, free, "CCWCOLONISTS", "CCWCOLONISTS"},
        {"no money", [&] { player->treasury = 0.0f; }, free, "CCWCOLONISTSMONEY", "CCWTPMONEY"},
        {"no colonists and no money", [&] { player->colonists = 0.0f, player->treasury = 0.0f; }, free,
         "CCWCOLONISTS", "CCWCOLONISTS"},
        {"a city", [] {}, city, nullptr, "CCWCITY"},
        {"a city and no colonists", [&] { player->colonists = 0.0f; }, city, "CCWCOLONISTS", "CCWCITY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refills what the case before has emptied. Without it, "no money" would still lack
        // colonists and give the wrong refusal.
        Rich();
        c.arrange();
        const char* colonist = FindColonistRefusal(*player, c.province);
        const char* trader = FindTraderRefusal(*player, c.province);
        // A free province's only refusal left may be the coast's.
        if (c.colonist == nullptr && colonist != nullptr) {
            // The provinces were not chosen for their reach, so where no refusal is expected the
            // coastal one is let through. Any other text fails.
            EXPECT_STREQ(colonist, "CCWCOASTAL");
        } else {
            EXPECT_STREQ(colonist, c.colonist);
        }
        EXPECT_STREQ(trader, c.trader);
    }

    // Inland, with no owned neighbour, a colonist cannot land.
    const std::int32_t inland = Find([this](const CProvince& p) {
        if (!p.IsLand() || p.IsCoastal() || p.GetOwner() != nullptr) return false;
        // One neighbour owned by the player is enough to rule the province out, and neighbour ids
        // without a province are passed over.
        for (std::int32_t i = 0; i < p.GetNeighbourCount(); ++i)
            if (const CProvince* n = GetProvince(p.GetNeighbour(i)); n != nullptr && n->GetOwner() == player) return false;
        return true;
    });
    // The sample world need not contain such a province, and then this part is left out without
    // failing the test.
    if (inland != 0) {
        // The last case above left the player without colonists, and that refusal would hide the
        // coastal one.
        Rich();
        EXPECT_STREQ(FindColonistRefusal(*player, inland), "CCWCOASTAL");
    }
}

TEST_F(EnvoyWindowsTest, SendColonistSendsAndHandsOverToPanelZero) {
    LoadMap();
    Rich();
    // Asks for more than FreeLand does: the player must also be able to send a colonist there,
    // otherwise Send would stay greyed.
    const std::int32_t free = Find([this](const CProvince& p) {
        return p.IsLand() && p.GetOwner() == nullptr && p.GetSettlement() == nullptr &&
               player->CanColoniseProvince(p.GetId()) && player->CanSendColonist(p.GetId());
    });
    if (free == 0) GTEST_SKIP() << "no province a colonist may reach from the capital";
    Panels().Show(kColonistPanel, true);
    const Point on = PointOn(free);
    ASSERT_GE(on.x, 0);
    Offer(Colonist(), _CKVEVT_MOUSELBUP_, on.x, on.y);
    ASSERT_EQ(Colonist().GetTarget(), free);
    // Lets the panel bring its buttons up to date with the new target before their state is looked
    // at.
    Tick(Colonist());
    CKVGenericButton& send = Colonist().GetSendColonistButton();
    EXPECT_EQ(send.disabled, 0);
    // Kept from before the click. The test asks only for a drop, not for a fixed cost.
    const float colonists = player->colonists;
    // The middle of the button, taken from the width of a single frame. A click beside the button
    // would send nothing.
    const Point at{send.GetPosition().x + send.GetFrameWidth() / 2, send.GetPosition().y + send.GetHeight() / 2};
    Click(Colonist(), at.x, at.y);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelNone);
    EXPECT_LT(player->colonists, colonists) << "the colonist left its pool";
}

TEST_F(EnvoyWindowsTest, TheMissionaryPanelShowsOwnProvincesAndPicksOnlyConvertibleOnes) {
    LoadMap();
    Rich();
    Panels().Show(kMissionaryPanel, true);
    // An unowned province shows the overlay.
    const std::int32_t unowned = Find([](const CProvince& p) { return p.IsLand() && p.GetOwner() == nullptr; });
    ASSERT_NE(unowned, 0);
    GetProvince(unowned)->Discover(player->GetIndex());
    Point on = PointOn(unowned);
    ASSERT_GE(on.x, 0);
    MoveCursor(on.x, on.y);
    Missionary().Draw(0);
    EXPECT_TRUE(Missionary().DrewOverlayOnly());
    // The click is taken even though it sets no target, so a result of 3 alone does not prove a
    // pick.
    EXPECT_EQ(Offer(Missionary(), _CKVEVT_MOUSELBUP_, on.x, on.y), 3);
    EXPECT_EQ(Missionary().GetTarget(), 0) << "a province that may not be converted is not picked";

    // An own province: its table; without a city the population is "--".
    const std::int32_t own = Find([this](const CProvince& p) { return p.IsLand() && p.GetOwner() == player; });
    ASSERT_NE(own, 0);
    on = PointOn(own);
    ASSERT_GE(on.x, 0);
    MoveCursor(on.x, on.y);
    Missionary().Draw(0);
    EXPECT_FALSE(Missionary().DrewOverlayOnly());
    EXPECT_STREQ(player->GetStatusTitle(), "HEAD_MSW");
    // Whether the first own province has a city depends on the scenario, so the text is checked
    // only when there is none.
    if (GetProvince(own)->GetCity() == nullptr) {
        EXPECT_STREQ(Missionary().GetPopulationText(), "--");
    }

    // The months: the travel time, 10 - ADM years and 24 months.
    const GameDate travel = GetTravelTime(player->capital, own, 1);
    // With a travel time of 2 months and an ADM of 5 this gives 2 + 12 * 5 + 24 = 86. Each point
    // of ADM saves a year.
    EXPECT_EQ(MissionaryMonths(*player, own),
              EnvoyDurationMonths(travel) + 12 * (10 - player->GetMonarchADM()) + 24);

    // A province of ours that takes no missionary is picked all the same:
    // Send stands greyed and its roll-over says why.
    if (!player->MaySendMissionary(own)) {
        EXPECT_EQ(Offer(Missionary(), _CKVEVT_MOUSELBUP_, on.x, on.y), 3);
        EXPECT_EQ(Missionary().GetTarget(), own);
        Missionary().Draw(0);
        Tick(Missionary());
        CKVGenericButton& greyed = Missionary().GetSendButton();
        EXPECT_NE(greyed.disabled, 0);
        const Point at = greyed.GetPosition();
        // Two pixels in from the corner, so the point lies on the button and not on its edge.
        const char* why = Missionary().RollOverText(at.x + 2, at.y + 2);
        // Has to stop the test on null, because the next line builds a string from the pointer.
        ASSERT_NE(why, nullptr) << "a greyed Send says why";
        EXPECT_NE(std::string(why), "") << "a greyed Send says why";
    }

    // A convertible province is picked and sent to.
    const std::int32_t other = Find([this](const CProvince& p) { return player->CanConvertProvince(p.GetId()); });
    if (other == 0) GTEST_SKIP() << "no own province of another faith in the sample scenario";
    on = PointOn(other);
    ASSERT_GE(on.x, 0);
    EXPECT_EQ(Offer(Missionary(), _CKVEVT_MOUSELBUP_, on.x, on.y), 3);
    EXPECT_EQ(Missionary().GetTarget(), other);
    Missionary().Draw(0);
    EXPECT_EQ(CGameMapBase::GetSelectedProvince(), other) << "the target is selected on the map";
    Tick(Missionary());
    CKVGenericButton& send = Missionary().GetSendButton();
    // Being convertible does not guarantee that a missionary may go now, so the button is compared
    // with the rule itself instead of being expected to be enabled.
    EXPECT_EQ(send.disabled != 0, !player->MaySendMissionary(other));
}

// The settlement picture: the city's map picture, the trading post's, else
// the natives' village or band, else none.
TEST_F(EnvoyWindowsTest, TheSettlementPictureFollowsWhatStandsInTheProvince) {
    const std::int32_t city = Find([](const CProvince& p) { return p.IsLand() && p.GetCity() != nullptr; });
    const std::int32_t free = Find([](const CProvince& p) { return p.IsLand() && p.GetSettlement() == nullptr; });
    ASSERT_NE(city, 0);
    ASSERT_NE(free, 0);
    CProvince& land = *GetProvince(free);
    // Sets the maximum first, so that the counts of 50 and 10 used below lie within it.
    land.SetMaxNatives(100);
    UnitSpriteLook look;
    std::int32_t frame = -1;

    ASSERT_TRUE(FindSettlementPictureLook(*GetProvince(city), look, frame));
    const CKVCity::PictureLook cityLook = GetProvince(city)->GetCity()->GetPictureLook();
    // The look must match the city's own field by field. The city gives no direction, so none is
    // expected here.
    EXPECT_EQ(look, (UnitSpriteLook{cityLook.type, cityLook.country, cityLook.action, kUnitDirectionNone, cityLook.level}));
    EXPECT_EQ(frame, cityLook.frame);

    struct Case {
        std::int32_t natives;
        std::int32_t type;  // -1: no picture
    };
    // 50 natives give type 3 and 10 give type 0, while an empty province gives no picture at all.
    for (const Case& c : {Case{50, 3}, Case{10, 0}, Case{0, -1}}) {
        land.SetNatives(c.natives);
        EXPECT_EQ(FindSettlementPictureLook(land, look, frame), c.type >= 0) << c.natives;
        // Without a picture there is no look to compare, and the variables may still hold the
        // values of the case before.
        if (c.type < 0) continue;
        EXPECT_EQ(look.type, c.type) << c.natives;
        EXPECT_EQ(look.country, land.natives_sprite.pictureSet) << c.natives;
        EXPECT_EQ(frame, land.natives_sprite.frame) << c.natives;
    }
    // A trading post stands before the natives.
    land.SetNatives(50);
    CKVTradingPost post;
    land.SetTradingPost(&post);
    ASSERT_TRUE(FindSettlementPictureLook(land, look, frame));
    EXPECT_EQ(look, (UnitSpriteLook{5, 0, kUnitActionNone, kUnitDirectionNone, 1}));
    // The post is a local of this test, so the province must let go of it before the test ends.
    land.SetTradingPost(nullptr);
    land.SetNatives(0);
}

// Previewing land with natives draws the natives' village centred on
// (44, 66) and their people at x 40 with the middle on y 178, from the
// sample world's unit pictures; the roll-over over the people names them.
// The pictures change only their rectangles.
TEST_F(EnvoyWindowsTest, TheColonistPanelDrawsTheSettlementAndTheNativesPictures) {
    // The fixture only clears the definitions at the end. A test that draws unit pictures has to
    // create them itself.
    CreateUnitSpriteDefinitions();
    LoadMap();
    Rich();
    const std::int32_t free = Find([this](const CProvince& p) {
        return p.IsLand() && p.GetOwner() == nullptr && p.GetSettlement() == nullptr &&
               player->CanColoniseProvince(p.GetId()) && GetProvinceNatives(p.GetId()) >= 0;
    });
    ASSERT_NE(free, 0) << "the sample world has natives on free land";
    CProvince& land = *GetProvince(free);
    land.SetMaxNatives(100);
    Panels().Show(kColonistPanel, true);
    const Point on = PointOn(free);
    ASSERT_GE(on.x, 0);
    Offer(Colonist(), _CKVEVT_MOUSELBUP_, on.x, on.y);
    ASSERT_EQ(Colonist().GetTarget(), free);
    const Point at = Colonist().GetPosition();
    // Draws the panel with the given number of natives on a screen filled with one fixed colour
    // and returns the panel's pixels. Two results can then differ only through the number of
    // natives.
    auto draw = [&](std::int32_t natives) {
        land.SetNatives(natives);
        Screen(1024, 768, 0x1234);
        Colonist().Draw(0);
        return test::RectPixels16(Back(), at.x, at.y, Colonist().GetWidth(), Colonist().GetHeight());
    };
    // The reference picture for the comparison below: the same panel and province, with no
    // natives.
    const std::vector<std::uint16_t> without = draw(0);
    EXPECT_EQ(Colonist().GetDrawnSettlementPicture(), (Rect{0, 0, 0, 0})) << "no settlement, no picture";
    const Rect people = Colonist().GetDrawnNativesPicture();
    ASSERT_GT(people.Width(), 0) << "the natives' unit picture stands whatever their number";

    for (std::int32_t natives : {50, 10}) {
        SCOPED_TRACE(natives);
        const std::vector<std::uint16_t> with = draw(natives);
        const Rect village = Colonist().GetDrawnSettlementPicture();
        ASSERT_GT(village.Width(), 0);
        // The middle of a rectangle is found by whole-number division, so an odd width can put it
        // one pixel off: edges 10 and 15 give 12. One pixel is therefore allowed.
        EXPECT_LE(std::abs((village.left + village.right) / 2 - (at.x + 44)), 1);
        EXPECT_LE(std::abs((village.top + village.bottom) / 2 - (at.y + 66)), 1);
        EXPECT_EQ(Colonist().GetDrawnNativesPicture(), people);
        // Inside the village's rectangle something is drawn; around it, left
        // of the texts, the panel is as without natives.
        int changedInside = 0;
        int changedOutside = 0;
        for (int y = 30; y < 100; ++y)
            for (int x = 0; x < 74; ++x) {
                // The pixels lie row by row in panel coordinates. In a panel 200 wide, x 5 on row
                // 30 would be entry 6005. The rectangles are in screen coordinates, so at is added
                // before the test below.
                const std::size_t i = static_cast<std::size_t>(y * Colonist().GetWidth() + x);
                // Equal pixels say nothing about the village, so only differences are counted,
                // inside or outside its rectangle.
                if (with[i] == without[i]) continue;
                if (village.Contains(at.x + x, at.y + y))
                    ++changedInside;
                else
                    ++changedOutside;
            }
        // Asks for a clear number of changed pixels, so that a few stray ones do not pass for a
        // village.
        EXPECT_GT(changedInside, 20);
        EXPECT_EQ(changedOutside, 0);
    }
    // The people are placed by their left edge, which must match exactly, but by their middle in
    // height, where halving may cost a pixel.
    EXPECT_EQ(people.left, at.x + 40);
    EXPECT_LE(std::abs((people.top + people.bottom) / 2 - (at.y + 178)), 1);

    const char* over = Colonist().RollOverText((people.left + people.right) / 2, (people.top + people.bottom) / 2);
    ASSERT_NE(over, nullptr);
    EXPECT_STREQ(over, "CCWNATIVEROLLER");
    // A point to the right of and above the people's rectangle gives no text, so the roll-over
    // belongs to the picture and not to the whole panel.
    EXPECT_EQ(Colonist().RollOverText(people.right + 40, people.top - 40), nullptr);
    land.SetNatives(0);
}

}  // namespace
