// The centre-of-trade (4), merchant (15) and goods (17) panels on the
// sample game with a local player: the shields of one centre by level,
// the income and share, the empty places, the automatic toggle, the Send
// button and its refusals, map picks, the merchant panel's confirmation
// and the map-mode stack, the province list, and the goods market.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/kvid.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/ledger.h"
#include "shell/route_setup.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/confirm_dialog.h"
#include "ui/player.h"
#include "ui/player_map_input.h"
#include "ui/widgets/button.h"
#include "windows/cot_window.h"
#include "windows/goods_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/country_technology.h"
#include "world/goods.h"
#include "world/map_codec.h"
#include "world/map_modes.h"
#include "world/technology.h"

namespace {

// The fixture's accessors cast the panel found under each number to one window class, so a number
// and its class have to change together.
constexpr std::int32_t kCotPanel = 4;
constexpr std::int32_t kMerchantPanel = 15;
constexpr std::int32_t kGoodsPanel = 17;

// Each test gets a new sample game with its own local player, on top of the windows and input
// helpers of the interface fixture. The scheduler, event routes, last map sound and map view are
// shared by the whole process, so the fixture puts them back after every test.
class TradeWindowsTest : public test::InterfaceTest {
protected:
    // The game is built in the initialiser list because the body already looks up its local
    // country. The cast leaves player null if that country is not a CKVPlayer; the first test
    // asserts that it is not null. The scheduler is emptied last but one, so no queued event from
    // the set-up reaches a test.
    TradeWindowsTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        ConnectEventRoutes();
        GetScheduler().Clear();
        ResetLastMapInputSound();
    }
    // This body runs before the members are destroyed, so the scheduler and routes are cleared
    // while the game and its player still exist.
    ~TradeWindowsTest() override {
        GetScheduler().Clear();
        ResetEventRoutes();
        ResetLastMapInputSound();
        CGameMapBase::ResetView();
    }

    // The panels are reached through player on each call, so nothing here may be used before the
    // constructor has set it.
    CSidebarPanels& Panels() { return player->GetSidebarPanels(); }
    // A missing panel or one of another class makes the cast null, and the dereference then has
    // nothing to refer to. The first test checks all three casts by pointer.
    CCoTWindow& Cot() { return *dynamic_cast<CCoTWindow*>(Panels().Get(kCotPanel)); }
    CMerchantWindow& Merchant() { return *dynamic_cast<CMerchantWindow*>(Panels().Get(kMerchantPanel)); }
    CGoodsWindow& Goods() { return *dynamic_cast<CGoodsWindow*>(Panels().Get(kGoodsPanel)); }

    // The centre the capital trades in, else the first of the table.
    static CKVCOT* CentreNear(const CKVCountry& country) {
        const CProvince* capital = country.GetCapitalProvince();
        if (capital != nullptr && capital->GetCOT() != nullptr) return capital->GetCOT();
        // The result is null only when the capital has no centre and the table is empty. Callers
        // assert on it before they use the centre.
        return GetCOTManager()->GetCount() > 0 ? GetCOTManager()->GetAt(0) : nullptr;
    }
    // The centre's location must be a valid province id, because the result is dereferenced at
    // once.
    static const CProvince& SeatOf(const CKVCOT& centre) { return *GetProvince(centre.GetLocation()); }

    // Countries other than the player and the seat's owner, by index.
    std::vector<std::int32_t> Others(const CKVCOT& centre, std::size_t n) const {
        // The search starts at index 1 and stops at n finds, so the result is in ascending index
        // order and may hold fewer than n. A seat without an owner excludes nobody, since null
        // entries are already skipped.
        std::vector<std::int32_t> found;
        const CKVCountry* owner = SeatOf(centre).GetOwner();
        for (std::int32_t index = 1; index < kCountryIndexCount && found.size() < n; ++index) {
            const CKVCountry* country = GetCountryByIndex(index);
            if (country != nullptr && country != player && country != owner) found.push_back(index);
        }
        return found;
    }
    // Adds one country's entry to the centre, with one en-route object for each travelling
    // merchant. For example, a level of 1 with travelling 7 gives a single entry that carries
    // seven routes. The entry and its routes are allocated here and handed to the lists as raw
    // pointers; the returned pointer is only for further changes.
    static CKVCOTMerchant* AddEntry(CKVCOT& centre, std::int32_t country, float level, std::int32_t travelling = 0,
                                    float value = 0.0f) {
        auto* entry = new CKVCOTMerchant();
        entry->country = country;
        entry->SetLevel(level);
        entry->value = value;
        for (std::int32_t i = 0; i < travelling; ++i) {
            auto* route = new CKVCOTEnRoute();
            route->country = country;
            route->location = centre.GetLocation();
            entry->enroute.AddTail(route);
        }
        centre.merchants.AddTail(entry);
        // The recount comes after the append, so that the centre's totals by level include the new
        // entry.
        centre.RecountLevels();
        return entry;
    }

    // The player may send merchants anywhere it has discovered.
    void Rich(const CKVCOT& centre) {
        // Levels count from 0, so the highest one is the count less 1. Together with the lines
        // below this lifts the refusals the Send test provokes, except those that come from the
        // centre's own entries; tests clear these first.
        player->GetTechnology().GetBranch(TechBranch::Trade).SetLevel(GetTechnologyLevelCount(TechBranch::Trade) - 1);
        // Five in the pool leaves room for a send: the count drops to 4 and stays above zero.
        player->merchants = 5.0f;
        player->treasury = 1.0e6f;
        player->homeports = 1;
        GetProvince(centre.GetLocation())->Discover(player->GetIndex());
    }

    void ShowCot(const CKVCOT& centre) {
        // The centre has to be set before the panel is shown, because the showing takes its centre
        // from the player.
        player->SetCotOnShow(centre.GetLocation());
        Panels().Show(kCotPanel, true);
    }

    // The first screen point (1024 x 768, every third) over the interface or
    // off it whose province passes the test; (-1, -1) when none.
    Point FindPoint(bool overInterface, const std::function<bool(std::int32_t)>& test) const {
        // Rows are scanned from the top and each row from the left, on 256 rows of 342 points. A
        // point is only good for the view it was found in, so tests centre and zoom the map first
        // and search afterwards.
        for (int y = 0; y < 768; y += 3)
            for (int x = 0; x < 1024; x += 3) {
                if (player->IsPointOverInterface(x, y) != overInterface) continue;
                const Point at = CGameMapBase::ScreenToMapPoint(x, y);
                const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
                // The range check comes before the test, so the callbacks may pass the id straight
                // to GetProvince.
                if (id >= kFirstProvinceId && id <= kLastProvinceId && test(id)) return Point{x, y};
            }
        return Point{-1, -1};
    }
    // The map's provinces, id grid and view on a 1024 x 768 screen.
    static void LoadMap() {
        // The size matches the area FindPoint scans. The files are read before the view is reset
        // and set up on them.
        Screen(1024, 768);
        ReadBoundingBoxes();
        ReadIdGrid();
        ReadLightmaps();
        CGameMapBase::ResetView();
        CGameMapBase::SetUpMapView();
    }
    static void Select(std::int32_t province) {
        // A province that is already selected is left alone, so the assertion only judges real
        // changes. A failed ASSERT leaves just this helper; the calling test goes on.
        if (CGameMapBase::GetSelectedProvince() != province) {
            ASSERT_TRUE(CGameMapBase::SelectMapProvince(province));
        }
    }
    static void CentreView(std::int32_t province) {
        const Point centre = CGameMapBase::GetProvinceCentre(province);
        CGameMapBase::SetMapViewCentre(centre.x, centre.y);
    }
    static Point Middle(CSprite& sprite) {
        // The width is that of one frame, since a button or toggle keeps several frames in one
        // picture, and the middle of the whole strip could lie beside the visible part.
        const Point at = sprite.GetPosition();
        return Point{at.x + sprite.GetFrameWidth() / 2, at.y + sprite.GetHeight() / 2};
    }

    // Declared before the game on purpose of order: members are destroyed in reverse, so the game
    // goes first and the unit sprite definitions are reset after it.
    struct UnitSpriteDefinitions {
        ~UnitSpriteDefinitions() { ResetUnitSpriteDefinitions(); }
    } definitions;
    test::SampleGame game;
    // Points into the game's country table and is not owned here; it is valid as long as game is.
    CKVPlayer* player = nullptr;
};

TEST_F(TradeWindowsTest, ThePanelsAreRealWindowsOfThePanelTable) {
    ASSERT_NE(player, nullptr);
    EXPECT_NE(dynamic_cast<CCoTWindow*>(Panels().Get(kCotPanel)), nullptr);
    EXPECT_NE(dynamic_cast<CMerchantWindow*>(Panels().Get(kMerchantPanel)), nullptr);
    EXPECT_NE(dynamic_cast<CGoodsWindow*>(Panels().Get(kGoodsPanel)), nullptr);
}

// ---- One centre: shields, income, places ---------------------------------------------

TEST_F(TradeWindowsTest, ShieldsStandByLevelAndCountTheirRivals) {
    CKVCOT* centre = CentreNear(*player);
    ASSERT_NE(centre, nullptr);
    // Seven of the nine can stand at level 2, and the last, index 8, is kept for the fractional
    // entry so that it never repeats a country.
    const std::vector<std::int32_t> others = Others(*centre, 9);
    ASSERT_EQ(others.size(), 9U) << "the sample world has enough countries";
    // The panel's top left corner on the screen; the regions are in screen coordinates, so every
    // expected offset is added to it.
    const Point window{0, 103};

    // One crowd at level 2 and the distance expected between the left edges of its shields.
    struct Case {
        const char* name;
        std::int32_t atLevelTwo;
        std::int32_t spacing;
    };
    // Five shields at a distance of 20 start at 82, 102 and so on to 162, and end at 182. Seven at
    // that distance would end at 222, so they close up to 13: they start at 82, 95 and so on to
    // 160, and end at 180.
    for (const Case& c : {Case{"five at level 2", 5, 20}, Case{"seven at level 2", 7, 13}}) {
        SCOPED_TRACE(c.name);
        centre->ClearMerchants();
        for (std::int32_t k = 0; k < c.atLevelTwo; ++k) AddEntry(*centre, others[static_cast<std::size_t>(k)], 2.0f);
        // A fractional level: no shield, no region.
        AddEntry(*centre, others[8], 2.5f);
        // The panel is shown after the entries are in place, as its regions are built from the
        // centre when it is shown.
        ShowCot(*centre);
        const auto& regions = Cot().GetRollOvers();
        // This is an ASSERT because the loop below indexes the regions up to the same count.
        ASSERT_EQ(regions.size(), static_cast<std::size_t>(c.atLevelTwo));
        for (std::int32_t k = 0; k < c.atLevelTwo; ++k) {
            const CCotRollOver& r = regions[static_cast<std::size_t>(k)];
            EXPECT_EQ(r.left, window.x + 82 + k * c.spacing);
            EXPECT_EQ(r.top, window.y + 228);
            // A region stays 20 wide even when the shields close up, so at a distance of 13
            // neighbours overlap by 7.
            EXPECT_EQ(r.right, r.left + 20);
            EXPECT_EQ(r.country, others[static_cast<std::size_t>(k)]);
        }
        // The whole parts of all levels: 2 x n + 2 of the fractional one.
        EXPECT_EQ(Cot().GetEmptyPlaces(), 20 - 2 * c.atLevelTwo - 2);
    }

    // A lone monopoly holder stands at (160, 53) and its description counts
    // 26 - 6 = 20 merchants.
    centre->ClearMerchants();
    AddEntry(*centre, others[0], 6.0f);
    // The country has to be both the monopoly and an entry of the centre: the region comes from
    // the entry, its special place from the monopoly.
    centre->monopoly = others[0];
    // The text is replaced by bare values between bars, so that the check below can find each
    // value by its neighbours whatever the game's wording is.
    SetText("COTIW_DRO", "%d|%d|%d|%s|%.2f|%s|%s|%.1f|%s");
    ShowCot(*centre);
    ASSERT_EQ(Cot().GetRollOvers().size(), 1U);
    const CCotRollOver holder = Cot().GetRollOvers()[0];
    EXPECT_EQ(holder.left, window.x + 160);
    EXPECT_EQ(holder.top, window.y + 53);
    // Five to the right and two down lies inside the region, clear of its edges.
    const Point inside{holder.left + 5, holder.top + 2};
    // Held as a raw pointer and not copied, so that the second comparison notices if building the
    // description overwrites the title's buffer.
    const char* title = Cot().RollOverText(inside.x, inside.y);
    EXPECT_STREQ(title, "COTIWMONOPOLYD");
    const std::string description = Cot().RollOverDescription(inside.x, inside.y);
    // The interface asks for both and shows them together: each its own.
    EXPECT_STREQ(title, "COTIWMONOPOLYD") << "the title outlives the description";
    const std::string name = GetCountryDisplayName(others[0]);
    // The value, 26 - 6 merchants, the 20 places, the holder's name.
    EXPECT_NE(description.find("|20|20|" + name + "|"), std::string::npos) << description;
    // The one entry takes its whole level: 20 - 6 = 14.
    EXPECT_EQ(Cot().GetEmptyPlaces(), 14);
}

TEST_F(TradeWindowsTest, IncomeShareMerchantPicturesRefusalsAndStatus) {
    CKVCOT* centre = CentreNear(*player);
    ASSERT_NE(centre, nullptr);
    // One country besides the player and the seat's owner, so that the owner can refuse trade to a
    // third party.
    const std::vector<std::int32_t> others = Others(*centre, 1);
    ASSERT_EQ(others.size(), 1U);
    CKVCountry* owner = SeatOf(*centre).GetOwner();
    ASSERT_NE(owner, nullptr);

    // Seven merchants on their way show six pictures; a worthless centre
    // gives share 0 without dividing.
    centre->ClearMerchants();
    // The player's entry is added first and so gets the first region. Its value of 12.7 is shown
    // as an income of 12, the fraction being dropped.
    AddEntry(*centre, player->GetIndex(), 1.0f, 7, 12.7f);
    AddEntry(*centre, others[0], 1.0f);
    // The refusal is kept in the owner's records under the refused country's index, not the other
    // way round.
    owner->GetDiplomacy()->relationrecords[others[0]].refusetrade = 1;
    centre->value = 0.0f;
    ShowCot(*centre);
    EXPECT_EQ(Cot().GetMerchantPicturesDrawn(), 6);
    EXPECT_EQ(Cot().GetIncome(), 12);
    EXPECT_EQ(Cot().GetShare(), 0.0f);
    EXPECT_STREQ(player->GetStatusTitle(), SeatOf(*centre).GetName());
    EXPECT_STREQ(player->GetStatusInfo(), "HEAD_COT");
    // The refused country's shield is frame 3, the player's frame 0.
    ASSERT_EQ(Cot().GetRollOvers().size(), 2U);
    EXPECT_EQ(Cot().GetRollOvers()[0].frame, 0);
    EXPECT_EQ(Cot().GetRollOvers()[1].frame, 3);
    const CCotRollOver refused = Cot().GetRollOvers()[1];
    SetText("COTIW_REFUSED", "|refused by %s");
    const std::string text = Cot().RollOverText(refused.left + 3, refused.top + 3);
    // rfind with position 0 matches only at the start, so this checks that the refusal is appended
    // to the shield's own text and does not replace it.
    EXPECT_EQ(text.rfind("COTIWSHIELD_D", 0), 0U) << text;
    EXPECT_NE(text.find(std::string("|refused by ") + GetCountryDisplayName(owner->GetIndex())), std::string::npos);
    // Lifted before the second showing, which is only about the share.
    owner->GetDiplomacy()->relationrecords[others[0]].refusetrade = 0;

    // A worth of 50 gives 12 x 100 / 50.
    centre->value = 50.0f;
    // The panel is already open, so the centre is shown again directly; this makes the window take
    // up the new worth.
    Cot().ShowCentreOfTrade(centre->GetLocation());
    // The share uses the whole income of 12. The raw value of 12.7 would give 25.4.
    EXPECT_FLOAT_EQ(Cot().GetShare(), 24.0f);
}

// ---- The toggle, Send and the map ------------------------------------------------------

TEST_F(TradeWindowsTest, TheToggleMirrorsTheFlagAndOnlyPanelFourWritesItBack) {
    CKVCOT* centre = CentreNear(*player);
    ASSERT_NE(centre, nullptr);
    for (const bool flag : {true, false}) {
        // The flag is set before the showing, because the toggle takes its state from the flag
        // then. Both starting values are tried, so a click that always wrote the same value would
        // fail one round.
        player->GetViewState().merchant = flag;
        ShowCot(*centre);
        EXPECT_EQ(Cot().GetAutoToggle().state, flag ? 1 : 0);
        const Point at = Middle(Cot().GetAutoToggle());
        Click(Cot(), at.x, at.y);
        EXPECT_EQ(player->GetViewState().merchant, !flag) << "a click writes the flag back";
    }
    // The merchant panel mirrors the flag but never writes it.
    player->GetViewState().merchant = true;
    player->SetCotOnShow(centre->GetLocation());
    Panels().Show(kMerchantPanel, true);
    EXPECT_EQ(Merchant().GetAutoToggle().state, 1);
    const Point at = Middle(Merchant().GetAutoToggle());
    Click(Merchant(), at.x, at.y);
    // The flag stays true although the toggle itself was clicked.
    EXPECT_TRUE(player->GetViewState().merchant);
}

TEST_F(TradeWindowsTest, SendFollowsCanSendMerchantAndExplainsTheFirstRefusal) {
    CKVCOT* centre = CentreNear(*player);
    ASSERT_NE(centre, nullptr);
    centre->ClearMerchants();
    Rich(*centre);
    const std::int32_t seat = centre->GetLocation();
    CProvince& seatProvince = *GetProvince(seat);
    ShowCot(*centre);
    // Both the button and the point are taken once and serve all the cases, as the panel is not
    // shown again in this test.
    CKVGenericButton& send = Cot().GetSendButton();
    const Point at = Middle(send);

    // Enabled: a click sends one merchant to the seat.
    ASSERT_TRUE(player->CanSendMerchant(seat));
    // The enabled state is read after a tick, because changing the player's data does not touch
    // the button by itself.
    Tick(Cot());
    EXPECT_EQ(send.disabled, 0);
    const float before = player->merchants;
    Click(Cot(), at.x, at.y);
    EXPECT_FLOAT_EQ(player->merchants, before - 1.0f) << "the merchant left its pool";

    // Disabled: the first refusal of the table that holds.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* key;
    };
    // The combined cases fix the order of the refusals: the lack of a merchant is named before the
    // lack of money, and an undiscovered seat before the lack of a merchant. A change of order in
    // the table shows up here.
    const Case cases[] = {
        {"no merchant", [&] { player->merchants = 0.0f; }, "COTIWSENDERR1_I"},
        {"no merchant and no money", [&] { player->merchants = 0.0f, player->treasury = 0.0f; }, "COTIWSENDERR1_I"},
        {"no money", [&] { player->treasury = 0.0f; }, "COTIWSENDERR3_I"},
        {"undiscovered seat before everything",
         [&] {
             seatProvince.ClearDiscovery();
             player->merchants = 0.0f;
         },
         "COTIWSENDERR8_I"},
        {"six on their way", [&] { AddEntry(*centre, player->GetIndex(), 1.0f, 6); }, "COTIWSENDERR7_I"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the entries and calling Rich undo the previous case, including its cleared
        // discovery, so the cases do not build on each other.
        centre->ClearMerchants();
        Rich(*centre);
        c.arrange();
        Tick(Cot());
        EXPECT_NE(send.disabled, 0);
        // The rule is asked directly as well as through the roll-over text below, so the two have
        // to agree on the key.
        const char* key = FindMerchantRefusal(*player, seat);
        ASSERT_NE(key, nullptr);
        EXPECT_STREQ(key, c.key);
        const char* text = Cot().RollOverText(at.x, at.y);
        ASSERT_NE(text, nullptr);
        // Only the start is compared, since the text may go on after the key.
        EXPECT_EQ(std::string(text).rfind(c.key, 0), 0U) << text;
        const float merchants = player->merchants;
        Click(Cot(), at.x, at.y);
        EXPECT_EQ(player->merchants, merchants) << "a disabled Send sends nothing";
    }
}

TEST_F(TradeWindowsTest, AMapClickShowsThatCentreAndTheRefreshRebuildsIt) {
    LoadMap();
    // The test moves from one centre to another, so it needs two.
    ASSERT_GE(GetCOTManager()->GetCount(), 2);
    CKVCOT* first = GetCOTManager()->GetAt(0);
    CKVCOT* second = GetCOTManager()->GetAt(1);
    ShowCot(*first);
    ASSERT_EQ(Cot().GetSeatProvince(), first->GetLocation());
    // The map is centred on the second seat before the search, so that its provinces are likely to
    // be on the screen beside the side bar.
    CentreView(second->GetLocation());
    const Point at = FindPoint(false, [&](std::int32_t id) { return GetProvince(id)->GetCOT() == second; });
    ASSERT_GE(at.x, 0);
    // The return value 3 says that the window took the click.
    EXPECT_EQ(Click(Cot(), at.x, at.y), 3);
    EXPECT_EQ(GetLastMapInputSound(), 0);
    EXPECT_EQ(Cot().GetSeatProvince(), second->GetLocation());

    // Event 78 shows the centre as it is now.
    const std::vector<std::int32_t> others = Others(*second, 1);
    AddEntry(*second, others[0], 3.0f);
    // The new entry is in the centre's list but not yet in the window's regions, which shows that
    // the refresh below does the work.
    EXPECT_TRUE(Cot().GetRollOvers().empty() || Cot().GetRollOvers().back().country != others[0]);
    CKVGenericEvent refresh(_CKVEVT_REFRESHWINDOWS_, kGlobalID);
    Cot().HandleEvent(&refresh);
    ASSERT_FALSE(Cot().GetRollOvers().empty());
    EXPECT_EQ(Cot().GetRollOvers().back().country, others[0]);
}

TEST_F(TradeWindowsTest, AClickOnAMerchantLevelRowOpensTheMerchantPanel) {
    ASSERT_GE(GetCOTManager()->GetCount(), 1);
    CKVCOT* centre = GetCOTManager()->GetAt(0);
    ShowCot(*centre);
    ASSERT_EQ(player->GetShownSidebarPanel(), CCoTWindow::kPanel);
    // A click beside the labels changes nothing.
    CSprite& label = Cot().GetLevelPicture(3);
    const Point at = label.GetPosition();
    // Six pixels to the left of the picture, at half its height.
    Click(Cot(), at.x - 6, at.y + label.GetHeight() / 2);
    EXPECT_EQ(player->GetShownSidebarPanel(), CCoTWindow::kPanel);
    // On a label of a merchant level: the merchant panel.
    std::int32_t x = -1;
    // HitTest rejects transparent pixels, so the middle row is walked until the first visible one.
    // The loop ends once x is no longer -1.
    for (std::int32_t dx = 0; dx < label.GetWidth() && x < 0; ++dx)
        if (label.HitTest(at.x + dx, at.y + label.GetHeight() / 2)) x = at.x + dx;
    ASSERT_GE(x, 0) << "the label has a visible pixel on its middle row";
    EXPECT_EQ(Click(Cot(), x, at.y + label.GetHeight() / 2), 3);
    EXPECT_EQ(player->GetShownSidebarPanel(), CCoTWindow::kMerchantPanel);
}

TEST_F(TradeWindowsTest, WithoutACentreHereOrAtTheCapitalPanelZeroShows) {
    // Kept so that the second half of the test can have its capital back.
    const std::int32_t capital = player->capital;
    player->SetCotOnShow(0);
    // With the centre on show set to 0 above, this removes the other source as well, and the panel
    // has nothing to display.
    player->capital = 0;
    const std::int32_t depth = player->GetMapModeDepth();
    Panels().Show(kCotPanel, true);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelNone);
    // Showing a panel saves the map mode even if the panel then gives up, so the saved entry has
    // to be taken off again.
    EXPECT_EQ(player->GetMapModeDepth(), depth) << "the mode saved by the showing came back";
    player->capital = capital;

    // The capital's centre stands in for a player's province without one.
    if (const CProvince* home = player->GetCapitalProvince(); home != nullptr && home->GetCOT() != nullptr) {
        Panels().Show(kCotPanel, true);
        EXPECT_EQ(player->GetShownSidebarPanel(), kCotPanel);
        EXPECT_EQ(Cot().GetSeatProvince(), home->GetCOT()->GetLocation());
    }
}

// ---- The merchant panel ---------------------------------------------------------------

TEST_F(TradeWindowsTest, TheMerchantPanelKeepsTheMapModeStackBalanced) {
    LoadMap();
    ASSERT_GE(GetCOTManager()->GetCount(), 2);
    CKVCOT* first = GetCOTManager()->GetAt(0);
    CKVCOT* second = GetCOTManager()->GetAt(1);
    // Mode 1 differs from the trade mode 4, so the return to it at the end can be seen. The depth
    // is taken after this call, so it is the level the panel has to come back to.
    SetMapMode(player->GetIndex(), 1);
    const std::int32_t depth = player->GetMapModeDepth();
    player->SetCotOnShow(first->GetLocation());
    Panels().Show(kMerchantPanel, true);
    EXPECT_EQ(GetCurrentMapMode(), 4);
    EXPECT_EQ(player->GetMapModeDepth(), depth + 1);

    // Hovering over another centre shows it, keeps the zoom and saves nothing more.
    CentreView(second->GetLocation());
    // The zoom is changed before the search, as the found point depends on it, and away from its
    // reset state, so that a panel that reset it would be noticed.
    CGameMapBase::SetZoomShift(1);
    const Point over = FindPoint(false, [&](std::int32_t id) { return GetProvince(id)->GetCOT() == second; });
    ASSERT_GE(over.x, 0);
    // The cursor is moved as well as the event sent, so both agree on the place.
    MoveCursor(over.x, over.y);
    Offer(Merchant(), _CKVEVT_MOUSEMOVE_, over.x, over.y);
    EXPECT_EQ(Merchant().GetSeatProvince(), second->GetLocation());
    EXPECT_EQ(CGameMapBase::GetZoomShift(), 1);
    CKVGenericEvent refresh(_CKVEVT_REFRESHWINDOWS_, kGlobalID);
    // Two refreshes in a row: if each one saved the mode again, the depth would grow to three
    // above the start instead of one.
    Merchant().HandleEvent(&refresh);
    Merchant().HandleEvent(&refresh);
    EXPECT_EQ(player->GetMapModeDepth(), depth + 1);
    EXPECT_EQ(GetCurrentMapMode(), 4) << "a refresh keeps the trade mode";

    // Cancel: panel 0, and the mode from before the showing.
    Key(Merchant(), 14);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelNone);
    EXPECT_EQ(player->GetMapModeDepth(), depth);
    EXPECT_EQ(GetCurrentMapMode(), 1);
}

TEST_F(TradeWindowsTest, AMerchantPanelReleaseAsksOverTheInterfaceAndOpensPanelFourOffIt) {
    LoadMap();
    CKVCOT* centre = CentreNear(*player);
    ASSERT_NE(centre, nullptr);
    centre->ClearMerchants();
    Rich(*centre);
    // The whole map is discovered so that undiscovered land does not shrink the choice of points
    // for the two searches below.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) GetProvince(id)->Discover(player->GetIndex());
    player->SetCotOnShow(centre->GetLocation());
    Panels().Show(kMerchantPanel, true);
    CentreView(centre->GetLocation());
    // Asks the player's state at the moment of the call, so both searches have to run while there
    // are merchants in the pool.
    const auto maySend = [&](std::int32_t id) { return player->CanSendMerchant(id); };

    // Over the interface: the question about the action province's centre
    // (the menu's province is the selected one once no menu is open).
    const Point over = FindPoint(true, maySend);
    ASSERT_GE(over.x, 0) << "a province that may take a merchant lies under the side bar";
    // Selecting comes first and closing the menu second; the assertion below confirms that the
    // seat is then the action province.
    Select(centre->GetLocation());
    player->CloseRightClickMenu();
    const std::int32_t action = player->GetMenuProvince();
    ASSERT_EQ(action, centre->GetLocation());
    SetText("CONFIRMMERCHANT", "%s|%d");
    EXPECT_EQ(Offer(Merchant(), _CKVEVT_MOUSELBUP_, over.x, over.y), 3);
    auto* dialog = dynamic_cast<CConfirmDialog*>(player->GetConfirmDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetKind(), 2);
    EXPECT_EQ(dialog->GetValue(), action);
    // The cost is cut to a whole number before it is put into the question, so the expected text
    // casts it in the same way.
    EXPECT_EQ(std::string(GetConfirmQuestion()),
              std::string(SeatOf(*centre).GetName()) + "|" +
                  std::to_string(static_cast<int>(player->GetMerchantCost(centre->GetLocation()))));
    // Removed so that the null check after the next release cannot be met by this first dialog.
    player->SetConfirmDialog(nullptr);

    // An action province without a centre asks nothing; the release is
    // taken all the same.
    std::int32_t sea = 0;
    // Takes the first province without a centre, whether it is sea or land; only the missing
    // centre matters here.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && sea == 0; ++id)
        if (GetProvince(id)->GetCOT() == nullptr) sea = id;
    Select(sea);
    player->CloseRightClickMenu();
    EXPECT_EQ(Offer(Merchant(), _CKVEVT_MOUSELBUP_, over.x, over.y), 3);
    EXPECT_EQ(player->GetConfirmDialog(), nullptr);

    // Off the interface: panel 4; a province that may take no merchant
    // changes nothing, and the release is taken either way.
    const Point off = FindPoint(false, maySend);
    ASSERT_GE(off.x, 0);
    player->merchants = 0.0f;
    EXPECT_EQ(Offer(Merchant(), _CKVEVT_MOUSELBUP_, off.x, off.y), 3);
    EXPECT_EQ(player->GetShownSidebarPanel(), kMerchantPanel);
    // The same point and event as before with only the pool refilled, so the change of panel
    // depends on the merchants alone.
    player->merchants = 5.0f;
    EXPECT_EQ(Offer(Merchant(), _CKVEVT_MOUSELBUP_, off.x, off.y), 3);
    EXPECT_EQ(player->GetShownSidebarPanel(), kCotPanel);
}

// ---- Descriptions ---------------------------------------------------------------------

TEST_F(TradeWindowsTest, TheProvinceListNamesTheBestTwentyHighestFirst) {
    CKVCOT* centre = CentreNear(*player);
    ASSERT_NE(centre, nullptr);
    std::vector<const CProvince*> trading;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
        if (GetProvince(id)->GetCOT() == centre) trading.push_back(GetProvince(id));
    ASSERT_FALSE(trading.empty());
    // More than twenty: every other land province the seat's owner holds
    // trades there too.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && trading.size() < 25; ++id) {
        CProvince* p = GetProvince(id);
        if (p->IsLand() && p->GetCOT() == nullptr && p->GetOwner() != nullptr) {
            p->SetCOT(centre);
            trading.push_back(p);
        }
    }
    char list[CCoTWindow::kProvinceListSize];
    const std::int32_t lines = FormatCentreProvinceList(*centre, list, sizeof list);
    // The limit is min(20, trading): 25 provinces give 20 lines, and a sample world with fewer
    // gives one line for each.
    EXPECT_EQ(lines, std::min<std::int32_t>(20, static_cast<std::int32_t>(trading.size())));
    // Highest first, each line "value$ name (goods)".
    int previous = INT_MAX;
    std::int32_t counted = 0;
    // The step relies on a newline after every line, the last included; the text then ends right
    // behind it and stops the loop.
    for (const char* line = list; *line != '\0'; line = std::strchr(line, '\n') + 1) {
        // atoi reads up to the dollar sign, so only the leading value is compared. Equal values
        // may follow each other.
        const int value = std::atoi(line);
        EXPECT_LE(value, previous);
        previous = value;
        EXPECT_NE(std::strstr(line, "$ "), nullptr);
        ++counted;
    }
    EXPECT_EQ(counted, lines);

    // A tiny buffer is cut, never overrun.
    char small[16];
    FormatCentreProvinceList(*centre, small, sizeof small);
    // A length below 16 means that the terminator was written inside the buffer.
    EXPECT_LT(std::strlen(small), sizeof small);
}

TEST_F(TradeWindowsTest, CopyRollOverTextRefusesWhatDoesNotFit) {
    char buffer[kCotRollOverSize];
    EXPECT_STREQ(CopyRollOverText("short", buffer), "short");
    // The size counts the terminator, so size - 1 characters are the longest text that fits.
    const std::string longest(kCotRollOverSize - 1, 'x');
    EXPECT_NE(CopyRollOverText(longest.c_str(), buffer), nullptr);
    const std::string tooLong(kCotRollOverSize, 'x');
    EXPECT_EQ(CopyRollOverText(tooLong.c_str(), buffer), nullptr);
    // A refused text leaves the buffer empty, not cut and not holding the text of the call before.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(CopyRollOverText(nullptr, buffer), nullptr);
}

// ---- The goods panel ------------------------------------------------------------------

TEST_F(TradeWindowsTest, TheGoodsPanelShowsTheMarketAndHidesTradeRowsOfInflationGoods) {
    // The first land province with goods; the panel shows the goods of the selected province, so
    // everything below is about this one.
    std::int32_t province = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && province == 0; ++id)
        if (GetProvince(id)->IsLand() && GetProvince(id)->GetGoods() != nullptr) province = id;
    ASSERT_NE(province, 0);
    Select(province);
    CGoods& good = *GetProvince(province)->GetGoods();
    const std::int32_t g = good.index;
    // Three countries; two of them produce the most, equally.
    const std::vector<std::int32_t> others = [&] {
        std::vector<std::int32_t> found;
        // Walks upwards, so others is in ascending order; the tie check below depends on that.
        for (std::int32_t index = 1; index < kCountryIndexCount && found.size() < 3; ++index)
            if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && c != player) found.push_back(index);
        return found;
    }();
    ASSERT_EQ(others.size(), 3U);
    // Every country's share of this good is cleared, so that only the three set below count. The
    // size check covers countries whose list is too short to hold the good.
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && static_cast<std::size_t>(g) < c->goodsproduced.size())
            c->goodsproduced[static_cast<std::size_t>(g)] = 0.0f;
    // With no production anywhere there is no leader, and the answer is -1, not some country with
    // 0.
    EXPECT_EQ(FindLeadingProducer(g), -1);
    GetCountryByIndex(others[1])->goodsproduced[static_cast<std::size_t>(g)] = 4.0f;
    GetCountryByIndex(others[2])->goodsproduced[static_cast<std::size_t>(g)] = 4.0f;
    // The lowest index of the three produces the least, so the index can only decide between the
    // two that share the top value.
    GetCountryByIndex(others[0])->goodsproduced[static_cast<std::size_t>(g)] = 1.0f;
    EXPECT_EQ(FindLeadingProducer(g), others[1]) << "equal shares name the lower index";

    struct Case {
        std::uint8_t inflation;
        bool tradeShown;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.inflation);
        good.inflation = c.inflation;
        // One month's income from inflation goods; row 6 shows it for the year: 2.5 x 12 = 30.0.
        if (player->ledger != nullptr) player->ledger->thisMonthIncome[kIncomeInflationGoods] = 2.5f;
        Panels().Show(kGoodsPanel, true);
        EXPECT_STREQ(player->GetStatusTitle(), "HEAD_GOODS");
        EXPECT_STREQ(player->GetStatusInfo(), GetGoodsDisplayName(good));
        // Comparing both sides as booleans checks both directions: values when trade is shown, and
        // GW_NA in all these rows when it is not.
        for (std::int32_t row : {0, 1, 2, 3, 8, 9, 10})
            EXPECT_EQ(std::strcmp(Goods().GetRowValue(row), "GW_NA") != 0, c.tradeShown) << "row " << row;
        for (std::int32_t row : {4, 5, 6, 7}) EXPECT_STRNE(Goods().GetRowValue(row), "GW_NA") << "row " << row;
        EXPECT_STREQ(Goods().GetRowValue(7), GetCountryDisplayName(others[1]));
        if (c.inflation != 0 && player->ledger != nullptr) {
            EXPECT_STREQ(Goods().GetRowValue(6), "30.0$");
        }
    }
    good.inflation = 0;
    // The other countries were cleared above, so clearing these three leaves the good without a
    // producer.
    for (std::int32_t index : others) GetCountryByIndex(index)->goodsproduced[static_cast<std::size_t>(g)] = 0.0f;
    Goods().ShowGoods();
    EXPECT_STREQ(Goods().GetRowValue(7), "GWNONE");

    // The price class of the base price.
    SetText("GW_I_BASICPRICE", "%s|%s");
    const Point at = Goods().GetPosition();
    // The pairs 16 and 15, and 6 and 5, lie on either side of a class boundary, while 10 and 6
    // belong to the same class.
    for (const auto& [price, key] : {std::pair{16, "GW_I_PRICE_VH"}, std::pair{15, "GW_I_PRICE_H"},
                                     std::pair{10, "GW_I_PRICE_M"}, std::pair{6, "GW_I_PRICE_M"},
                                     std::pair{5, "GW_I_PRICE_L"}}) {
        good.base_price = price;
        // A fixed place inside the window, measured from its position, over the base price.
        const std::string text = Goods().RollOverText(at.x + 30, at.y + 95);
        EXPECT_EQ(text, std::string(GetGoodsDisplayName(good)) + "|" + key) << price;
    }
}

TEST_F(TradeWindowsTest, TheGoodsPanelSavesTheMapModeOnceAndGivesItBack) {
    LoadMap();
    std::int32_t province = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && province == 0; ++id)
        if (GetProvince(id)->IsLand() && GetProvince(id)->GetGoods() != nullptr) province = id;
    Select(province);
    SetMapMode(player->GetIndex(), 1);
    // Taken after the mode is set to 1, so it is the depth that closing the panel has to restore.
    const std::int32_t depth = player->GetMapModeDepth();
    Panels().Show(kGoodsPanel, true);
    EXPECT_EQ(GetCurrentMapMode(), 2);
    EXPECT_EQ(player->GetMapModeDepth(), depth + 1);
    Panels().Show(kPanelNone, true);
    EXPECT_EQ(player->GetMapModeDepth(), depth);
    EXPECT_EQ(GetCurrentMapMode(), 1);

    // In the goods mode a click on discovered land away from its goods
    // picture opens the province panel in mode 3.
    Panels().Show(kGoodsPanel, true);
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) GetProvince(id)->Discover(player->GetIndex());
    // Centred on land so that the search below has some beside the interface.
    CentreView(province);
    const Point land = FindPoint(false, [](std::int32_t id) { return GetProvince(id)->IsLand(); });
    ASSERT_GE(land.x, 0);
    Offer(Goods(), _CKVEVT_MOUSELBUP_, land.x, land.y);
    // FindPoint knows provinces but not the goods pictures drawn on them, so the point may hit
    // one. Both outcomes are accepted, each with its own map mode.
    if (player->GetShownSidebarPanel() == kPanelProvince) {
        EXPECT_EQ(GetCurrentMapMode(), 3);
    } else {
        EXPECT_EQ(player->GetShownSidebarPanel(), kGoodsPanel) << "the click was on the goods picture";
        EXPECT_EQ(GetCurrentMapMode(), 2);
    }
}

}  // namespace
