// The local player works the sample world's map through its pictures: the
// constructions, the city and the owner's shield of a province, the
// centres of trade's symbols, the armies' pictures under a click and a drag
// box, the badge of the armies aboard a fleet, the minimap's move order,
// the cursor chosen for what lies under the mouse, and the alerts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_date.h"
#include "core/identity.h"
#include "core/input.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "military/unit_pictures.h"
#include "platform/input.h"
#include "shell/font.h"
#include "shell/route_setup.h"
#include "shell/sprite.h"
#include "shell/sprite_world.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game.h"
#include "support/unit_world.h"
#include "ui/hints.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/player_helpers.h"
#include "ui/player_map_input.h"
#include "ui/player_texts.h"
#include "ui/widgets/right_click_menu.h"
#include "ui/widgets/window.h"
#include "windows/country_window.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/cot.h"
#include "world/country_technology.h"
#include "world/Culture.h"
#include "world/GameMapBase.h"
#include "world/goods.h"
#include "world/map_codec.h"
#include "world/map_modes.h"
#include "world/minimap.h"
#include "world/natives_picture.h"
#include "world/Province.h"
#include "world/settlement.h"
#include "world/terrain.h"

namespace {

// The checksum of the unit tooltip of the shield test (its fixed scene).
constexpr std::uint64_t kUnitTooltipChecksum = 14983786926567020424ull;

class PlayerMapPicksTest : public test::InterfaceTest {
protected:
    PlayerMapPicksTest() : root(MakeRoot()), game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        CreateUnitSpriteDefinitions();
        ReadBoundingBoxes();
        ReadIdGrid();
        ReadLightmaps();
        CGameMapBase::ResetView();
        CGameMapBase::SetUpMapView();
        CGameMapBase::SetMapModeFeatureFlags(0);
        ResetLastMapInputSound();
    }
    ~PlayerMapPicksTest() override {
        CKVPlayer::SetCommandAnyUnit(false);
        if (player != nullptr) {
            player->GetSelection().DeselectAll();
            player->CloseRightClickMenu();
            for (auto& unit : units) {
                player->units.Remove(unit.get());
                if (CProvince* at = GetProvince(unit->location); at != nullptr && at->units != nullptr)
                    at->units->Remove(unit.get());
            }
        }
        units.clear();
        ResetInputState();
        ResetUnitSpriteDefinitions();
        CGameMapBase::SetMapModeFeatureFlags(0);
        CGameMapBase::ResetView();
    }

    // The view centred on the province; the screen point over it nearest
    // its box's centre, (-1, -1) when none shows.
    static Point PointIn(std::int32_t id) {
        const Point centre = CGameMapBase::GetProvinceCentre(id);
        CGameMapBase::SetMapViewCentre(centre.x, centre.y);
        Point aim{0, 0};
        CGameMapBase::MapToScreenPoint(centre.x, centre.y, aim);
        Point best{-1, -1};
        long bestDistance = LONG_MAX;
        for (int y = 130; y < 500; y += 2)
            for (int x = 320; x < 760; x += 2) {
                const Point at = CGameMapBase::ScreenToMapPoint(x, y);
                if (CGameMapBase::GetProvinceAtMapPoint(at.x, at.y) != id) continue;
                const long distance = std::labs(x - aim.x) + std::labs(y - aim.y);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = Point{x, y};
                }
            }
        return best;
    }
    // The first screen point within `reach` of the centre (nearest rings
    // first) where the test holds; (-1, -1) for none.
    static Point Find(Point centre, std::int32_t reach, const std::function<bool(std::int32_t, std::int32_t)>& test) {
        for (std::int32_t ring = 0; ring <= reach; ++ring)
            for (std::int32_t dy = -ring; dy <= ring; ++dy)
                for (std::int32_t dx = -ring; dx <= ring; ++dx) {
                    if (std::abs(dx) != ring && std::abs(dy) != ring) continue;
                    if (test(centre.x + dx, centre.y + dy)) return Point{centre.x + dx, centre.y + dy};
                }
        return Point{-1, -1};
    }
    // The cursor moves there and the input device sees it (as each frame's
    // poll does).
    static void Point_(std::int32_t x, std::int32_t y) {
        MoveCursor(x, y);
        GetInputDevice()->PollMouse();
    }
    static void Press(CKVObj& target, std::int32_t x, std::int32_t y) {
        Point_(x, y);
        Down(target, x, y);
    }
    static void Release(CKVObj& target, std::int32_t x, std::int32_t y) {
        Point_(x, y);
        Up(target, x, y);
    }
    static std::int32_t FirstSeaZone() {
        for (std::int32_t id = 1; id < kProvinceIdLimit; ++id)
            if (const CProvince* p = GetProvince(id); p != nullptr && !p->IsLand() && !p->IsRiver()) return id;
        return 0;
    }
    static Point ScreenOf(Point map) {
        Point screen{0, 0};
        CGameMapBase::MapToScreenPoint(map.x, map.y, screen);
        return screen;
    }
    static std::vector<std::string> Keys(const CRightClickMenu& menu) {
        std::vector<std::string> keys;
        for (auto* node = menu.GetHead(); node != nullptr; node = node->next)
            if (const auto* action = dynamic_cast<const CRightClickAction*>(node->item))
                keys.push_back(action->GetFullText());
        return keys;
    }

    // An army or fleet of the player standing in the province, its map
    // picture at the map point.
    template <typename Unit>
    Unit& Stand(std::int32_t province, Point picture, float size) {
        auto unit = std::make_unique<Unit>(player);
        unit->CKVDynamicObject::AssignNewID();
        unit->location = province;
        unit->previousLocation = province;
        if constexpr (std::is_same_v<Unit, CKVLandUnit>)
            unit->infantry() = size;
        else
            unit->warships() = size;
        GetProvince(province)->units->AddTail(unit.get());
        player->units.AddTail(unit.get());
        CSpriteWorld& world = unit->GetSprite().GetSpriteWorld();
        world.SetPosition(picture.x, picture.y);
        world.SetBoxHitTest(true);
        unit->GetPictures().position = picture;
        Unit& made = *unit;
        units.push_back(std::move(unit));
        return made;
    }

    // The interface stands before the game, so that the player finds it.
    static std::unique_ptr<CInterface> MakeRoot() {
        Screen(1024, 768);
        return std::make_unique<CInterface>();
    }

    std::unique_ptr<CInterface> root;
    test::SampleGame game;
    CKVPlayer* player = nullptr;
    std::vector<std::unique_ptr<CKVUnit>> units;
};

TEST_F(PlayerMapPicksTest, ConstructionsTheCityAndTheShieldArePickedOnlyWhereTheMapShowsThem) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    CProvince& province = *GetProvince(home);
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0) << "the capital shows on the screen";
    const Point m = CGameMapBase::ScreenToMapPoint(s.x, s.y);
    province.Discover(player->GetIndex());
    province.SetKnown(true);
    province.SetVisible(true);
    ASSERT_NE(province.GetCity(), nullptr);
    const std::int32_t plain = player->HitTestProvince(s.x, s.y);
    EXPECT_TRUE(plain == 5 || plain == 6 || plain == 7) << plain;

    // The culture map describes the province with its owner's culture.
    SetText("ROL_CULTURE_OWNED", "%s|%s|%s|%s|%s");
    SetMapMode(player->GetIndex(), 9);
    MoveCursor(s.x, s.y);
    Tick(*player);
    EXPECT_EQ(std::string(player->GetRollOverTitle()).rfind(std::string(player->GetName()) + "|", 0), 0u)
        << player->GetRollOverTitle();
    SetMapMode(player->GetIndex(), kMapModeTerrain);
    CGameMapBase::SetMapModeFeatureFlags(0);

    // A construction of armies at the point: picked under flag 16 only.
    CKVConstruction* building = CreateConstruction(*province.constructions, kConstructionArmy, 0x10,
                                                   GameDate{0, 0, 1900}, home, player->GetIndex(), 1, true, m);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(player->HitTestProvince(s.x, s.y), plain);
    CGameMapBase::SetMapModeFeatureFlags(0x10);
    EXPECT_EQ(player->HitTestProvince(s.x, s.y), 15);
    EXPECT_EQ(player->HitTestMap(s.x, s.y), 15);
    // Its roll-over text is the construction's own.
    const std::string buildingText = building->GetTooltip(m);
    Point_(s.x, s.y);
    Tick(*player);
    CGameMapBase::SetMapModeFeatureFlags(0x10);
    Tick(*player);
    EXPECT_EQ(std::string(player->GetRollOverTitle()), buildingText);
    // Its menu cancels it in the player's own province; a fortress under
    // way, or the same construction in another country's province, has none.
    Offer(*player, _CKVEVT_MOUSERBUP_, s.x, s.y);
    CRightClickMenu* menu = player->GetRightClickMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Keys(*menu), std::vector<std::string>{"CANCEL"});
    EXPECT_EQ(dynamic_cast<const CRightClickAction*>(menu->GetHead()->item)->value, 70);
    player->CloseRightClickMenu();
    building->kind = kConstructionFortress;
    player->HitTestMap(s.x, s.y);
    EXPECT_EQ(player->OpenMenuFor(15, nullptr, home), nullptr);
    building->kind = kConstructionShips;
    player->HitTestMap(s.x, s.y);
    CKVCountry* other = GetCountryByIndex(game.Countries()[0] == player->GetIndex() ? game.Countries()[1]
                                                                                    : game.Countries()[0]);
    province.SetOwner(other);
    EXPECT_EQ(player->OpenMenuFor(15, nullptr, home), nullptr) << "another country's province";
    province.SetOwner(player);
    // Out of sight its picture is not drawn and not picked.
    province.SetVisible(false);
    EXPECT_NE(player->HitTestProvince(s.x, s.y), 15);
    province.SetVisible(true);
    province.constructions->Remove(building);
    delete building;

    // The city's picture where the map drew it.
    province.SetSites(m, Point{m.x + 400, m.y}, Point{m.x + 500, m.y});
    province.DrawOnMap(0x10);
    ASSERT_TRUE(province.GetCity()->HasSprite());
    const Point onCity = Find(s, 24, [&](std::int32_t x, std::int32_t y) { return player->HitTestProvince(x, y) == 14; });
    ASSERT_GE(onCity.x, 0) << "some pixel of the city's picture is picked";
    CGameMapBase::SetMapModeFeatureFlags(0);
    EXPECT_NE(player->HitTestProvince(onCity.x, onCity.y), 14) << "not pickable without flag 16";

    // A click on it shows its owner's country panel (and is taken); its
    // roll-over text names the owner.
    SetMapMode(player->GetIndex(), kMapModeTerrain);
    CGameMapBase::SetMapModeFeatureFlags(0x10);
    SetText("RPSTABILITYICON_I", "%s stability");
    Point_(onCity.x, onCity.y);
    Tick(*player);
    CGameMapBase::SetMapModeFeatureFlags(0x10);
    Tick(*player);
    EXPECT_EQ(std::string(player->GetRollOverTitle()), std::string(player->GetName()) + " stability");
    Click(*player, onCity.x, onCity.y);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelCountry);
    auto* portrait = dynamic_cast<CCountryWindow*>(player->GetSidebarPanels().Get(kPanelCountry));
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->GetCountry(), player->GetIndex());
    // Another country's city shows that country's portrait, not the
    // player's own.
    province.SetOwner(other);
    Click(*player, onCity.x, onCity.y);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelCountry);
    EXPECT_EQ(portrait->GetCountry(), other->GetIndex());
    province.SetOwner(player);

    // Province ids from the map are checked: off the map nothing is found.
    EXPECT_EQ(player->HitTestProvince(-5000, -5000), 0);
}

TEST_F(PlayerMapPicksTest, TheCentresOfTradeArePickedByTheirSymbolsAndAMarkerClickSendsAMerchant) {
    ASSERT_NE(player, nullptr);
    CKVCOTManager* manager = GetCOTManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_GT(manager->GetCount(), 0);
    const std::int32_t seat = manager->GetAt(0)->GetLocation();
    CProvince& province = *GetProvince(seat);
    const Point s = PointIn(seat);
    ASSERT_GE(s.x, 0);
    const Point m = CGameMapBase::ScreenToMapPoint(s.x, s.y);
    province.SetSites(m, Point{m.x + 400, m.y}, Point{m.x + 500, m.y});
    if (province.GetOwner() == nullptr) province.SetOwner(player);

    // Undiscovered, nothing of it is picked.
    province.ClearDiscovery();
    CGameMapBase::SetMapModeFeatureFlags(0x4);
    EXPECT_EQ(Find(s, 12, [&](std::int32_t x, std::int32_t y) { return player->HitTestMap(x, y) == 12; }).x, -1);
    province.Discover(player->GetIndex());
    province.SetKnown(true);
    const Point onSymbol = Find(s, 24, [&](std::int32_t x, std::int32_t y) { return player->HitTestMap(x, y) == 12; });
    ASSERT_GE(onSymbol.x, 0) << "the centre's symbol at its city site";
    EXPECT_EQ(player->GetHoveredCot(), seat);

    const Point centre = ScreenOf(province.GetCenterPosition());
    CGameMapBase::SetMapModeFeatureFlags(0x2000);
    EXPECT_NE(player->HitTestMap(onSymbol.x, onSymbol.y), 12) << "the symbol needs flag 4";
    const Point onMarker =
        Find(centre, 24, [&](std::int32_t x, std::int32_t y) { return player->HitTestMap(x, y) == 13; });
    ASSERT_GE(onMarker.x, 0) << "the trade marker at the province's centre";

    // Over the marker where the player trades: its share of the twenty
    // places, the competition and the free places; a monopoly shows 26
    // less the merchants there.
    CKVCOT& market = *manager->GetAt(0);
    auto* entry = new CKVCOTMerchant();
    entry->country = player->GetIndex();
    entry->SetLevel(3.0f);
    market.merchants.AddTail(entry);
    const std::int32_t totalBefore = market.total_levels;
    market.total_levels = 8;
    SetText("RPCOTDRO", "%.1f %d/%d");
    SetText("RPCOMPETITIONCOT", "|C");
    SetText("RPEMPTYSLOTSCOT", "|%d free");
    char share[64];
    std::snprintf(share, sizeof share, "%.1f", static_cast<double>(market.GetValue()));
    const auto descriptionAt = [&](Point at) {
        SetMapMode(player->GetIndex(), kMapModeCots);
        Point_(at.x, at.y);
        Tick(*player);
        return std::string(player->GetRollOverDescription());
    };
    EXPECT_EQ(descriptionAt(onMarker), std::string(share) + " 3/20|C|12 free");
    market.monopoly = player->GetIndex();
    EXPECT_EQ(descriptionAt(onMarker), std::string(share) + " 18/20|C|12 free");
    market.monopoly = 0;
    market.merchants.Remove(entry);
    delete entry;
    market.total_levels = totalBefore;
    EXPECT_EQ(descriptionAt(onMarker), "") << "no merchant of ours there";

    // In the trade map a click on the marker sends a merchant there.
    SetMapMode(player->GetIndex(), kMapModeCots);
    ASSERT_NE(CGameMapBase::GetMapModeFeatureFlags() & 0x2000u, 0u);
    player->ShowSidebarPanel(kPanelNone);
    Click(*player, onMarker.x, onMarker.y);
    EXPECT_EQ(player->GetCotOnShow(), seat);
    EXPECT_EQ(CGameMapBase::GetSelectedProvince(), seat);
}

TEST_F(PlayerMapPicksTest, InTheGoodsMapAClickOnAGoodsPictureShowsTheGoodsPanel) {
    // A known land province whose goods have a picture.
    std::int32_t id = 0;
    for (std::int32_t k = kFirstProvinceId; k <= kLastProvinceId && id == 0; ++k) {
        const CProvince* p = GetProvince(k);
        if (p != nullptr && p->IsLand() && p->GetGoods() != nullptr && !p->GetGoods()->picture.empty()) id = k;
    }
    ASSERT_NE(id, 0);
    CProvince& province = *GetProvince(id);
    province.Discover(player->GetIndex());
    const Point inside = PointIn(id);
    ASSERT_GE(inside.x, 0);
    // The goods picture where the map draws it, and a point of the province
    // off it.
    CSpriteWorld picture;
    picture.LoadImage(province.GetGoods()->picture.c_str());
    const Point icon = province.GetManufactoryPosition();
    picture.SetPosition(icon.x, icon.y);
    const auto onProvince = [id](std::int32_t x, std::int32_t y) {
        const Point at = CGameMapBase::ScreenToMapPoint(x, y);
        return CGameMapBase::GetProvinceAtMapPoint(at.x, at.y) == id;
    };
    const Point hit = Find(ScreenOf(icon), 40, [&](std::int32_t x, std::int32_t y) {
        return onProvince(x, y) && picture.HitTest(x, y);
    });
    const Point miss = Find(inside, 60, [&](std::int32_t x, std::int32_t y) {
        return onProvince(x, y) && !picture.HitTest(x, y);
    });
    ASSERT_GE(hit.x, 0);
    ASSERT_GE(miss.x, 0);
    struct Case {
        const char* what;
        Point at;
        std::int32_t panel;
        std::int32_t mode;
    };
    for (const Case& c : {Case{"on the goods picture", hit, 17, 2}, Case{"off it", miss, 10, 3}}) {
        SCOPED_TRACE(c.what);
        player->ShowSidebarPanel(kPanelNone);
        SetMapMode(player->GetIndex(), 3);
        Click(*player, c.at.x, c.at.y);
        EXPECT_EQ(player->GetShownSidebarPanel(), c.panel);
        EXPECT_EQ(GetCurrentMapMode(), c.mode);
        EXPECT_EQ(CGameMapBase::GetSelectedProvince(), id);
    }
    player->ShowSidebarPanel(kPanelNone);
}

TEST_F(PlayerMapPicksTest, ClicksAndTheDragBoxSelectByTheUnitsPictures) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    const std::int32_t sea = FirstSeaZone();
    ASSERT_NE(sea, 0);
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0);
    GetProvince(home)->Discover(player->GetIndex());
    // Two armies of one stack with their pictures apart, and a fleet at sea
    // whose picture stands beside them.
    auto& big = Stand<CKVLandUnit>(home, CGameMapBase::ScreenToMapPoint(s.x, s.y), 5000);
    auto& small = Stand<CKVLandUnit>(home, CGameMapBase::ScreenToMapPoint(s.x + 80, s.y), 1000);
    auto& fleet = Stand<CKVNavalUnit>(sea, CGameMapBase::ScreenToMapPoint(s.x + 160, s.y), 3);
    SetMapMode(player->GetIndex(), kMapModeTerrain);
    CGameMapBase::SetMapModeFeatureFlags(CGameMapBase::GetMapModeFeatureFlags() | 1u);
    CKVSelectedUnitList& selection = player->GetSelection();

    // A click on a picture of the stack selects its largest army; clicking
    // the only selected army again brings the next one of the stack.
    Press(*player, s.x + 80, s.y);
    Release(*player, s.x + 80, s.y);
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection.GetHead()->item, &big);
    EXPECT_EQ(GetLastMapInputSound(), 5);
    Press(*player, s.x, s.y);
    Release(*player, s.x, s.y);
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection.GetHead()->item, &small);

    // Shift-click on a fleet (the other kind) adds nothing; on a selected
    // unit it removes the unit.
    CreateInputDevice();
    GetInputDevice()->HandleKeyDown(platform::vk::kShift, 0);
    Press(*player, s.x + 160, s.y);
    Release(*player, s.x + 160, s.y);
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection.GetHead()->item, &small);
    selection.DeselectAll();
    player->AddToSelection(&big);
    Press(*player, s.x, s.y);
    Release(*player, s.x, s.y);
    EXPECT_TRUE(selection.IsEmpty());
    GetInputDevice()->ReleaseModifier(platform::vk::kShift);

    // The box exists only past 16 pixels (|dx| + |dy|) from the press.
    Press(*player, s.x - 100, s.y - 50);
    Point_(s.x - 92, s.y - 42);
    EXPECT_FALSE(player->IsDragging());
    Point_(s.x - 91, s.y - 42);
    EXPECT_TRUE(player->IsDragging());
    // A box over armies and a fleet selects only the armies.
    Release(*player, s.x + 220, s.y + 50);
    EXPECT_EQ(selection.GetCount(), 2);
    EXPECT_TRUE(selection.Contains(&big));
    EXPECT_TRUE(selection.Contains(&small));
    EXPECT_FALSE(selection.Contains(&fleet));
    EXPECT_FALSE(player->IsDragging());

    // With Shift over a fleet selection the same box adds only fleets.
    selection.DeselectAll();
    player->AddToSelection(&fleet);
    GetInputDevice()->HandleKeyDown(platform::vk::kShift, 0);
    Press(*player, s.x + 220, s.y + 50);
    Release(*player, s.x - 100, s.y - 50);
    GetInputDevice()->ReleaseModifier(platform::vk::kShift);
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection.GetHead()->item, &fleet);
    EXPECT_EQ(player->GetDragStart(), (Point{s.x - 100, s.y - 50})) << "the box's smaller corner";

    // A press and release 16 pixels apart is a click: on the empty map it
    // selects nothing.
    selection.DeselectAll();
    Press(*player, s.x + 100, s.y + 200);
    Release(*player, s.x + 108, s.y + 208);
    EXPECT_TRUE(selection.IsEmpty());
}

// The map draws only the largest army of a stack: a box around the place of
// the stack takes every army in it, the capital's garrison too.
TEST_F(PlayerMapPicksTest, TheDragBoxTakesEveryArmyOfAStackByItsPlace) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0);
    GetProvince(home)->Discover(player->GetIndex());
    auto& drawn = Stand<CKVLandUnit>(home, CGameMapBase::ScreenToMapPoint(s.x, s.y), 5000);
    auto& undrawn = Stand<CKVLandUnit>(home, CGameMapBase::ScreenToMapPoint(s.x + 20, s.y), 1000);
    // Its picture was never placed on the map.
    undrawn.GetSprite().GetSpriteWorld().SetPosition(-100000, -100000);
    SetMapMode(player->GetIndex(), kMapModeTerrain);
    CGameMapBase::SetMapModeFeatureFlags(CGameMapBase::GetMapModeFeatureFlags() | 1u);
    CKVSelectedUnitList& selection = player->GetSelection();

    Press(*player, s.x - 60, s.y - 60);
    Release(*player, s.x + 60, s.y + 60);
    EXPECT_EQ(selection.GetCount(), 2);
    EXPECT_TRUE(selection.Contains(&drawn));
    EXPECT_TRUE(selection.Contains(&undrawn));

    // A box beside the stack takes none of it.
    selection.DeselectAll();
    Press(*player, s.x + 100, s.y + 100);
    Release(*player, s.x + 200, s.y + 200);
    EXPECT_TRUE(selection.IsEmpty());
}

// Page Up and Page Down find a unit of ours with none selected: the first
// of the list and the last, centred; then they step through the list.
TEST_F(PlayerMapPicksTest, PageUpAndDownSelectOurUnitsFromNothingSelected) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0);
    Stand<CKVLandUnit>(home, CGameMapBase::ScreenToMapPoint(s.x, s.y), 5000);
    Stand<CKVLandUnit>(home, CGameMapBase::ScreenToMapPoint(s.x + 20, s.y), 1000);
    CKVSelectedUnitList& selection = player->GetSelection();
    CKVUnit* first = player->units.GetHead()->item;
    CKVUnit* last = player->units.GetTail()->item;
    ASSERT_NE(first, last);
    struct Case {
        std::int32_t key;
        CKVUnit* selected;
    };
    for (const Case c : {Case{260, first}, Case{261, last}}) {
        selection.DeselectAll();
        Key(*player, c.key);
        ASSERT_EQ(selection.GetCount(), 1) << c.key;
        EXPECT_EQ(selection.GetHead()->item, c.selected) << c.key;
    }
    // From the last, Page Up wraps to the first.
    Key(*player, 260);
    EXPECT_EQ(selection.GetHead()->item, first);
}

TEST_F(PlayerMapPicksTest, TheCursorFollowsTheButtonTheInterfaceAndThePanel) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0);
    GetProvince(home)->Discover(player->GetIndex());
    auto& army = Stand<CKVLandUnit>(home, CGameMapBase::ScreenToMapPoint(s.x, s.y), 3000);
    SetMapMode(player->GetIndex(), kMapModeTerrain);
    CGameMapBase::SetMapModeFeatureFlags(CGameMapBase::GetMapModeFeatureFlags() | 1u);
    player->AddToSelection(&army);
    player->ShowSidebarPanel(kPanelArmy);

    const auto cursorAt = [&](std::int32_t x, std::int32_t y) {
        Point_(x, y);
        Tick(*player);
        return player->GetCursorIndex();
    };
    EXPECT_EQ(cursorAt(s.x, s.y), 10) << "army panel over an own army: select";
    EXPECT_EQ(cursorAt(100, 10), 10) << "over the interface";
    HoldLeft(true);
    EXPECT_EQ(cursorAt(s.x + 200, s.y), 2) << "the left button held";
    HoldLeft(false);
    // Any other panel: select.
    player->ShowSidebarPanel(kPanelProvince);
    EXPECT_EQ(cursorAt(s.x + 200, s.y), 10);
    // An open menu under the mouse: the small cursor.
    MoveCursor(s.x + 200, s.y + 100);
    CRightClickMenu* menu = player->OpenMenuFor(1, &army, home);
    ASSERT_NE(menu, nullptr);
    menu->Draw(0);
    if (menu->GetWindow() != nullptr) {
        const Point corner{menu->GetWindow()->GetX(), menu->GetWindow()->GetY()};
        EXPECT_EQ(cursorAt(corner.x + 4, corner.y + 4), 15);
    }
}

TEST_F(PlayerMapPicksTest, ARightClickWithAMenuOpenOrOverTheHintsOpensNothing) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0);
    GetProvince(home)->Discover(player->GetIndex());
    SetMapMode(player->GetIndex(), kMapModeTerrain);
    MoveCursor(s.x + 250, s.y + 100);
    CRightClickMenu* menu = player->OpenMenuFor(5, nullptr, home);
    ASSERT_NE(menu, nullptr);
    // Off the interface a right click neither closes the open menu nor
    // opens another.
    Offer(*player, _CKVEVT_MOUSERBUP_, s.x, s.y);
    EXPECT_EQ(player->GetRightClickMenu(), menu);
    player->CloseRightClickMenu();
    Offer(*player, _CKVEVT_MOUSERBUP_, s.x, s.y);
    ASSERT_NE(player->GetRightClickMenu(), nullptr) << "with no menu open the province's menu opens";
    player->CloseRightClickMenu();

    // The hints window counts as the interface: a click there is not a
    // click on the map.
    CHints* hints = OpenHints();
    ASSERT_NE(hints, nullptr);
    const Point at{hints->GetX(), hints->GetY()};
    EXPECT_TRUE(player->IsPointOverInterface(at.x + 20, at.y + 20));
    EXPECT_FALSE(player->IsPointOverInterface(s.x, s.y) && !hints->ContainsPoint(s.x, s.y));
}

TEST_F(PlayerMapPicksTest, TheSelectAllEntryShowsTheSelectionsOwnPanel) {
    ASSERT_NE(player, nullptr);
    const std::int32_t sea = FirstSeaZone();
    ASSERT_NE(sea, 0);
    auto& fleet = Stand<CKVNavalUnit>(sea, Point{0, 0}, 3);
    auto& second = Stand<CKVNavalUnit>(sea, Point{0, 0}, 2);
    ASSERT_NE(player->OpenMenuFor(1, &fleet, sea), nullptr);
    player->OnButton(73);
    EXPECT_TRUE(player->GetSelection().Contains(&fleet));
    EXPECT_TRUE(player->GetSelection().Contains(&second));
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelNavy) << "the navy panel";
}

// A click on the armies' badge of a selected fleet presses the navy
// panel's carried-units button: the armies aboard become the selection and
// the army panel shows.
TEST_F(PlayerMapPicksTest, AClickOnTheArmiesAboardASelectedFleetSelectsThemThroughTheNavyPanel) {
    ASSERT_NE(player, nullptr);
    std::int32_t sea = 0, coast = 0;
    for (std::int32_t port : game.PortProvinces())
        if (GetProvince(port)->GetOwner() == player && GetProvince(port)->GetSeaAdjacency() != 0) {
            sea = GetProvince(port)->GetSeaAdjacency();
            coast = port;
            break;
        }
    if (sea == 0) GTEST_SKIP() << "the local country has no port";
    // The panel follows its units by identity.
    InitIdentityRegistries(kNullID);
    CProvince& zone = *GetProvince(sea);
    const Point s = PointIn(sea);
    ASSERT_GE(s.x, 0) << "the sea zone shows on the screen";
    const Point m = CGameMapBase::ScreenToMapPoint(s.x, s.y);
    zone.SetSites(m, m, m);
    zone.SetKnown(true);
    zone.SetVisible(true);
    zone.Discover(player->GetIndex());
    for (std::int32_t k = 0; k < zone.GetNeighbourCount(); ++k)
        if (CProvince* land = GetProvince(zone.GetNeighbour(k)); land != nullptr && land->IsLand())
            land->Discover(player->GetIndex());
    auto& fleet = Stand<CKVNavalUnit>(sea, m, 4);
    fleet.transports() = 6;
    // The fleet owns the armies it carries.
    auto* army = new CKVLandUnit(player);
    army->CKVDynamicObject::AssignNewID();
    army->infantry() = 3000;
    player->units.AddTail(army);
    fleet.EmbarkArmy(army);
    SetMapMode(player->GetIndex(), kMapModeTerrain);
    CGameMapBase::SetMapModeFeatureFlags(CGameMapBase::GetMapModeFeatureFlags() | 1u);
    player->AddToSelection(&fleet);
    player->ShowSelectionPanel();
    ASSERT_EQ(player->GetShownSidebarPanel(), kPanelNavy);
    zone.units->DrawLayer(0, false, true);

    const Point badge = Find(ScreenOf(m), 80, [&](std::int32_t x, std::int32_t y) { return player->HitTestMap(x, y) == 16; });
    ASSERT_GE(badge.x, 0) << "the badge of the armies aboard is picked";
    EXPECT_EQ(player->GetHoveredUnit(), army);
    ASSERT_TRUE(fleet.CanUnload()) << "the port " << coast << " takes the armies";
    Press(*player, badge.x, badge.y);

    Release(*player, badge.x, badge.y);
    ASSERT_EQ(player->GetSelection().GetCount(), 1);
    EXPECT_EQ(player->GetSelection().GetHead()->item, army);
    EXPECT_FALSE(player->GetSelection().Contains(&fleet));
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelArmy) << "the army panel";
    EXPECT_TRUE(fleet.cargo.Contains(army)) << "they stay aboard until a move order";

    // A fleet under way cannot put its armies ashore: its own panel stays.
    player->GetSelection().DeselectAll();
    player->AddToSelection(&fleet);
    player->ShowSelectionPanel();
    fleet.route.AddTail(coast);
    zone.units->DrawLayer(0, false, true);
    ASSERT_EQ(player->HitTestMap(badge.x, badge.y), 16);
    Press(*player, badge.x, badge.y);
    Release(*player, badge.x, badge.y);
    ASSERT_EQ(player->GetSelection().GetCount(), 1);
    EXPECT_EQ(player->GetSelection().GetHead()->item, &fleet);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelNavy);
    fleet.route.RemoveAll();
}

// While the army panel shows, a right click on the minimap orders the
// selection to the province under that point through the panel: one request
// per army with the route replaced (appended with Shift), sound 59 when
// cavalry outnumbers infantry, and the marker at the converted map point.
TEST_F(PlayerMapPicksTest, ARightClickOnTheMinimapThroughTheArmyPanelOrdersTheSelectionThere) {
    ASSERT_NE(player, nullptr);
    unit_world::OrderRecorder recorder;
    recorder.SetID(kIdTypeServer, 3);
    unit_world::g_recorder = &recorder;
    ConnectEventRoutes();
    GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(unit_world::g_recorder); };
    CreateMiniMap();
    struct Cleanup {
        ~Cleanup() {
            DestroyMiniMap();
            unit_world::g_recorder = nullptr;
        }
    } cleanup;
    const CMiniMap* minimap = GetMiniMap();
    ASSERT_NE(minimap, nullptr);
    ASSERT_GT(minimap->GetWidth(), 0);

    const std::int32_t home = player->capital;
    GetProvince(home)->Discover(player->GetIndex());
    auto& horse = Stand<CKVLandUnit>(home, Point{0, 0}, 1000);
    horse.cavalry() = 3000;
    auto& foot = Stand<CKVLandUnit>(home, Point{0, 0}, 1000);
    player->AddToSelection(&horse);
    player->AddToSelection(&foot);
    player->ShowSidebarPanel(kPanelArmy);
    ASSERT_EQ(player->GetShownSidebarPanel(), kPanelArmy);

    // A point of the minimap over the armies' own province.
    Point at{-1, -1};
    for (std::int32_t y = kMiniMapOrigin.y; y < kMiniMapOrigin.y + minimap->GetHeight() && at.x < 0; ++y)
        for (std::int32_t x = kMiniMapOrigin.x; x < kMiniMapOrigin.x + minimap->GetWidth() && at.x < 0; ++x) {
            const Point world = MiniMapToWorldPoint(x, y);
            if (CGameMapBase::GetProvinceAtMapPoint(world.x, world.y) == home) at = Point{x, y};
        }
    ASSERT_GE(at.x, 0) << "the capital shows on the minimap";
    ASSERT_TRUE(player->IsPointOverInterface(at.x, at.y)) << "the minimap is part of the interface";

    ResetLastMapInputSound();
    EXPECT_EQ(Offer(*player, _CKVEVT_MOUSERBUP_, at.x, at.y), 3);
    ASSERT_EQ(recorder.orders.size(), 2u);
    for (const auto& order : recorder.orders) {
        EXPECT_EQ(order.type, 52);
        EXPECT_EQ(order.target, (CKVID{2, 3}));
        EXPECT_EQ(order.province, home);
        EXPECT_EQ(order.replaceRoute, 1);
    }
    EXPECT_EQ(recorder.orders[0].unit, horse.CKVDynamicObject::GetID());
    EXPECT_EQ(GetLastMapInputSound(), 59) << "cavalry outnumbers infantry";
    EXPECT_TRUE(player->WasLastMoveOrderLegal());
    EXPECT_EQ(player->GetMoveMarkerPoint(), MiniMapToWorldPoint(at.x, at.y)) << "the marker stands on the map";
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelArmy);
    EXPECT_EQ(player->GetRightClickMenu(), nullptr) << "the order, not the minimap's menu";

    // Shift appends to the routes; more infantry than cavalry sounds 58.
    foot.infantry() = 9000;
    CreateInputDevice();
    GetInputDevice()->HandleKeyDown(platform::vk::kShift, 0);
    EXPECT_EQ(Offer(*player, _CKVEVT_MOUSERBUP_, at.x, at.y), 3);
    GetInputDevice()->ReleaseModifier(platform::vk::kShift);
    ASSERT_EQ(recorder.orders.size(), 4u);
    EXPECT_EQ(recorder.orders[2].replaceRoute, 0);
    EXPECT_EQ(recorder.orders[3].replaceRoute, 0);
    EXPECT_EQ(GetLastMapInputSound(), 58);
}

// A fleet whose attrition the test fixes.
class AttritionFleet : public CKVNavalUnit {
public:
    explicit AttritionFleet(CKVCountry* owner) : CKVNavalUnit(owner) {}
    float GetAttritionRateIn(std::int32_t /*province*/) const override { return 0.02f; }
};

// A truce (the define's length) alerts in its last eleven months; the
// detail names the country with the month and year it runs out; the
// naval-attrition detail lists each fleet with its rate.
TEST_F(PlayerMapPicksTest, TheTruceAndAttritionNotifiersNameTheirCauses) {
    ASSERT_NE(player, nullptr);
    const std::int32_t otherIndex =
        game.Countries()[0] == player->GetIndex() ? game.Countries()[1] : game.Countries()[0];
    CKVCountry* other = GetCountryByIndex(otherIndex);
    ASSERT_NE(other, nullptr);
    SetText("ALERT_DEL_TRUCE_EXPIRING_FMT", "%s: %s %d\n");
    SetCurrentDate(GameDate{10, 3, 1500});
    const auto truce = static_cast<std::int32_t>(GetDefine(DEF_TRUCE_MONTHS));
    const auto monthsBefore = [](std::int32_t n) {
        const std::int32_t total = 1500 * 12 + 3 - n;
        return GameDate{10, static_cast<std::int8_t>(total % 12), static_cast<std::int16_t>(total / 12)};
    };
    const struct {
        std::int32_t ago;
        std::uint8_t alert;
    } cases[] = {{truce - 12, 0}, {truce - 11, 1}, {truce - 1, 1}, {truce, 0}};
    for (const auto& c : cases) {
        player->wardates[otherIndex] = monthsBefore(c.ago);
        player->RefreshAlertFlags();
        EXPECT_EQ(player->GetAlertFlags()[6], c.alert) << c.ago << " months after the peace";
    }
    player->wardates[otherIndex] = monthsBefore(truce - 1);
    std::fill(player->GetNotifierFlags().begin(), player->GetNotifierFlags().end(), 0);
    player->GetNotifierFlags()[6] = 1;
    player->DrawPass(4);
    ASSERT_NE(player->GetNotifier(6), nullptr);
    const Point truceAt = player->GetNotifier(6)->GetPosition();
    EXPECT_EQ(truceAt, (Point{236, 32}));
    const char* detail = player->GetNotifierDetail(truceAt.x + 4, truceAt.y + 4);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(std::string(detail), std::string(other->GetName()) + ": " + MonthName(4) + " 1500\n");

    const std::int32_t sea = FirstSeaZone();
    ASSERT_NE(sea, 0);
    auto& fleet = Stand<AttritionFleet>(sea, Point{0, 0}, 3);
    fleet.SetName("Blue Fleet");
    SetText("ALERT_DEL_NAVAL_ATTRITION", "Fleets:\n");
    SetText("ALERT_DEL_NAVAL_ATTRITION_FMT", "%s %.1f%s\n");
    std::fill(player->GetNotifierFlags().begin(), player->GetNotifierFlags().end(), 0);
    player->GetNotifierFlags()[11] = 1;
    player->DrawPass(4);
    detail = player->GetNotifierDetail(truceAt.x + 4, truceAt.y + 4);
    ASSERT_NE(detail, nullptr);
    EXPECT_NE(std::string(detail).find("Blue Fleet 2.0\\%\n"), std::string::npos) << detail;
    EXPECT_TRUE(GetFleetsWithAttrition().Contains(&fleet));
}

// A temporary casus belli alerts when it runs out within eleven whole
// months, not in twelve, and never while a permanent one stands; the list
// names the country.
TEST_F(PlayerMapPicksTest, ACasusBelliRunningOutWithinElevenMonthsAlerts) {
    ASSERT_NE(player, nullptr);
    const std::int32_t otherIndex =
        game.Countries()[0] == player->GetIndex() ? game.Countries()[1] : game.Countries()[0];
    SetCurrentDate(GameDate{10, 3, 1500});
    CKVDipRelation& relation = player->GetDiplomacy()->relationrecords[otherIndex];
    auto* cb = new CKVCasusBelli();
    cb->temporary = 1;
    relation.casusbellilist.AddTail(cb);
    const struct {
        GameDate expiry;
        std::uint8_t permanent;
        std::uint8_t alert;
        bool listed;  // the detail's list also names one already run out
    } cases[] = {
        {GameDate{10, 2, 1501}, 0, 1, true},   // eleven months
        {GameDate{10, 3, 1501}, 0, 0, false},  // twelve
        {GameDate{11, 3, 1500}, 0, 1, true},   // tomorrow
        {GameDate{9, 3, 1500}, 0, 0, true},    // run out yesterday
        {GameDate{10, 2, 1501}, 1, 0, false},  // a permanent one stands beside it
    };
    for (const auto& c : cases) {
        cb->expirydate = c.expiry;
        relation.permanentcb = c.permanent;
        player->RefreshAlertFlags();
        EXPECT_EQ(player->GetAlertFlags()[7], c.alert)
            << c.expiry.day << "/" << int{c.expiry.month} << "/" << c.expiry.year << " " << int{c.permanent};
        EXPECT_EQ(GetCasusBelliExpiringCountries().Contains(otherIndex), c.listed);
    }
    relation.permanentcb = 0;
    relation.casusbellilist.Remove(cb);
    delete cb;
}

// Rebels holding an own province raise the revolt alert even at revolt
// risk 0, and the province is listed.
TEST_F(PlayerMapPicksTest, RebelsInControlOfAnOwnProvinceRaiseTheRevoltAlert) {
    ASSERT_NE(player, nullptr);
    CKVCountry* rebels = GetCountryByIndex(GetRebelsCountryIndex());
    if (rebels == nullptr) GTEST_SKIP() << "the sample world has no rebels country";
    std::vector<std::int32_t> owned, controlled;
    for (auto* node = player->ownedprovinces.GetHead(); node != nullptr; node = node->next) owned.push_back(node->item);
    for (auto* node = player->controlledprovinces.GetHead(); node != nullptr; node = node->next)
        controlled.push_back(node->item);
    std::int32_t calm = 0;
    for (std::int32_t id : owned)
        if (GetProvince(id)->GetRevoltRisk() == 0 && GetProvince(id)->GetController() == player) {
            calm = id;
            break;
        }
    if (calm == 0) GTEST_SKIP() << "every own province has a revolt risk";
    // The player holds only that province.
    player->ownedprovinces.RemoveAll();
    player->controlledprovinces.RemoveAll();
    player->ownedprovinces.AddTail(calm);
    player->controlledprovinces.AddTail(calm);
    player->RefreshAlertFlags();
    EXPECT_EQ(player->GetAlertFlags()[1], 0) << "risk 0 in the player's hands";
    EXPECT_TRUE(GetRevoltRiskProvinces().IsEmpty());

    GetProvince(calm)->SetController(rebels);
    player->RefreshAlertFlags();
    EXPECT_EQ(player->GetAlertFlags()[1], 1);
    EXPECT_TRUE(GetRevoltRiskProvinces().Contains(calm));

    GetProvince(calm)->SetController(player);
    player->ownedprovinces.RemoveAll();
    player->controlledprovinces.RemoveAll();
    for (std::int32_t id : owned) player->ownedprovinces.AddTail(id);
    for (std::int32_t id : controlled) player->controlledprovinces.AddTail(id);
}

// The improvements alert needs the technology and the money for one of
// them, and a full city that lacks it.
TEST_F(PlayerMapPicksTest, TheImprovementAlertNeedsTheTechnologyTheMoneyAndACityWithoutIt) {
    ASSERT_NE(player, nullptr);
    CKVTechnology& infra = player->GetTechnology().infra;
    const std::int32_t level = infra.GetLevel();
    const float treasury = player->treasury;
    infra.SetLevel(infra.GetMaxLevel());
    ASSERT_TRUE(player->GetTechnology().AllowsBailiff());
    player->treasury = 1.0e6f;
    player->RefreshAlertFlags();
    EXPECT_EQ(player->GetAlertFlags()[9], 1);
    const CList<std::int32_t>& bailiffs = GetBailiffProvinces();
    ASSERT_FALSE(bailiffs.IsEmpty());
    const std::int32_t first = bailiffs.GetHead()->item;
    EXPECT_FALSE(GetProvince(first)->HasBailiff());
    EXPECT_EQ(GetProvince(first)->GetOwner(), player);

    // Without the money for any of them: none.
    player->treasury = 0.0f;
    player->RefreshAlertFlags();
    EXPECT_EQ(player->GetAlertFlags()[9], 0);
    EXPECT_TRUE(GetBailiffProvinces().IsEmpty());
    // Without the technology: none.
    player->treasury = 1.0e6f;
    infra.SetLevel(0);
    if (!player->GetTechnology().AllowsBailiff() && !player->GetTechnology().AllowsCourthouse() &&
        !player->GetTechnology().AllowsCityRights()) {
        player->RefreshAlertFlags();
        EXPECT_EQ(player->GetAlertFlags()[9], 0);
    }
    infra.SetLevel(level);
    player->treasury = treasury;
}

// The owner's shield over a full city is picked under its map flag only,
// and its roll-over names the owner, the primary and the accepted cultures
// and the technology group.
TEST_F(PlayerMapPicksTest, TheOwnersShieldOverAFullCityIsPickedAndNamesItsCultures) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    CProvince& province = *GetProvince(home);
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0);
    const Point m = CGameMapBase::ScreenToMapPoint(s.x, s.y);
    province.Discover(player->GetIndex());
    province.SetKnown(true);
    province.SetVisible(true);
    province.SetSites(m, Point{m.x + 400, m.y}, Point{m.x + 500, m.y});
    CKVCity* city = province.GetCity();
    ASSERT_NE(city, nullptr);
    city->SetPopulation(40000.0f);
    ASSERT_TRUE(city->IsFullCity());
    city->UpdateShieldSprite();
    ASSERT_FALSE(city->GetShieldPicture().empty());

    CGameMapBase::SetMapModeFeatureFlags(0x100000);
    const Point emblem = ScreenOf(Point{m.x + CKVSettlement::kEmblemDx, m.y + CKVSettlement::kEmblemDy});
    const Point onShield = Find(emblem, 24, [&](std::int32_t x, std::int32_t y) { return player->HitTestMap(x, y) == 17; });
    ASSERT_GE(onShield.x, 0) << "some pixel of the owner's shield is picked";
    EXPECT_EQ(player->GetHoveredProvince(), home);
    CGameMapBase::SetMapModeFeatureFlags(0);
    EXPECT_NE(player->HitTestMap(onShield.x, onShield.y), 17) << "not without the owner symbols";
    // A colony shows no shield to pick.
    city->SetPopulation(100.0f);
    if (!city->IsFullCity()) {
        CGameMapBase::SetMapModeFeatureFlags(0x100000);
        EXPECT_NE(player->HitTestMap(onShield.x, onShield.y), 17);
    }
    city->SetPopulation(40000.0f);

    // The roll-over: name, primary culture, the accepted ones, the group.
    CKVCulture* cultures = player->GetCulture();
    ASSERT_NE(cultures, nullptr);
    std::vector<std::int32_t> added;
    std::int32_t accepted = 0;
    for (std::int32_t c = 1; c < 1000 && accepted == 0; ++c) {
        if (GetCultureRecord(c) == nullptr || cultures->HasCulture(c)) continue;
        cultures->AddCulture(c);
        added.push_back(c);
        if (cultures->GetList().GetCount() > 1) accepted = c;
    }
    ASSERT_NE(accepted, 0);
    const std::int32_t primary = cultures->GetPrimary();
    SetText("RPPRIMARYCULTURE", "P:%s");
    SetText("RPACCEPTEDCULTURES", "|A");
    SetText("RPYENTRY", "|%s");
    SetMapMode(player->GetIndex(), kMapModePolitical);
    Point_(onShield.x, onShield.y);
    Tick(*player);
    CGameMapBase::SetMapModeFeatureFlags(0x100000);
    Tick(*player);
    const CultureRecord* primaryRecord = GetCultureRecord(primary);
    const CultureRecord* acceptedRecord = GetCultureRecord(accepted);
    ASSERT_NE(primaryRecord, nullptr);
    EXPECT_EQ(std::string(player->GetRollOverTitle()), std::string(player->GetName()) + "\nP:" +
                                                           GetCultureDisplayName(*primaryRecord) + "|A|" +
                                                           GetCultureDisplayName(*acceptedRecord));
    for (std::int32_t c : added) cultures->RemoveCulture(c);
    // A click on it does nothing.
    player->ShowSidebarPanel(kPanelNone);
    const std::int32_t shown = player->GetShownSidebarPanel();
    Click(*player, onShield.x, onShield.y);
    EXPECT_EQ(player->GetShownSidebarPanel(), shown);
}

// A unit's roll-over adds its leader: the movement, fire, shock and siege
// of a general; a foreign stack names the leader of the unit under the
// mouse.
TEST_F(PlayerMapPicksTest, UnitRollOversNameTheirLeaders) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    CProvince& province = *GetProvince(home);
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0);
    province.Discover(player->GetIndex());
    province.SetKnown(true);
    province.SetVisible(true);
    auto& army = Stand<CKVLandUnit>(home, CGameMapBase::ScreenToMapPoint(s.x, s.y), 3000);
    army.SetName("First Army");
    auto general = std::make_unique<CKVLeader>();
    general->SetPersonName("Ada Vell");
    general->movement = 3;
    general->fire = 2;
    general->shock = 4;
    general->siege = 1;
    army.AttachLeader(general.get());

    const auto rollAt = [&](Point at) {
        SetMapMode(player->GetIndex(), kMapModeTerrain);
        Point_(at.x, at.y);
        Tick(*player);
        CGameMapBase::SetMapModeFeatureFlags(CGameMapBase::GetMapModeFeatureFlags() | 1u);
        Tick(*player);
    };
    rollAt(s);
    char line[128];
    std::snprintf(line, sizeof line, "(3000/0/0)\n(Ada Vell \xA7Y%d\xA7W/\xA7Y%d\xA7W/\xA7Y%d\xA7W/\xA7Y%d\xA7W)", 3,
                  static_cast<int>(general->GetFire()), static_cast<int>(general->GetShock()),
                  static_cast<int>(general->GetSiege()));
    EXPECT_EQ(std::string(player->GetRollOverDescription()), line);
    EXPECT_EQ(std::string(player->GetRollOverTitle()).rfind("First Army", 0), 0u);

    // Another country's army there with the general: "(name)" after the men.
    CKVCountry* other = GetCountryByIndex(game.Countries()[0] == player->GetIndex() ? game.Countries()[1]
                                                                                    : game.Countries()[0]);
    army.DetachLeader(general.get());
    auto foreign = std::make_unique<CKVLandUnit>(other);
    foreign->CKVDynamicObject::AssignNewID();
    foreign->location = home;
    foreign->infantry() = 2000;
    const Point at = CGameMapBase::ScreenToMapPoint(s.x + 120, s.y);
    foreign->GetSprite().GetSpriteWorld().SetPosition(at.x, at.y);
    foreign->GetSprite().GetSpriteWorld().SetBoxHitTest(true);
    foreign->GetPictures().position = at;
    province.units->AddTail(foreign.get());
    other->units.AddTail(foreign.get());
    foreign->AttachLeader(general.get());
    SetText("RPMEN", "%d men");
    rollAt(Point{s.x + 120, s.y});
    const std::string stack = player->GetRollOverDescription();
    EXPECT_EQ(stack.rfind("5000 men\n(Ada Vell)\n", 0), 0u) << "the men of the whole stack: " << stack;
    EXPECT_NE(stack.find(other->GetName()), std::string::npos);
    foreign->DetachLeader(general.get());
    other->units.Remove(foreign.get());
    province.units->Remove(foreign.get());
}

// The province texts of the map modes: the terrain line with the winter,
// a settlement under way in the colonisation map, a refusal of trade in the
// trade map, the electors in the religion map; and the minimap's own text.
TEST_F(PlayerMapPicksTest, ProvinceTextsNameTheTerrainSettlementsRefusalsAndElectors) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    CProvince& province = *GetProvince(home);
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0);
    province.Discover(player->GetIndex());
    province.SetKnown(true);
    province.SetVisible(true);
    const auto rollAt = [&](std::int32_t mode, Point at) {
        SetMapMode(player->GetIndex(), mode);
        Point_(at.x, at.y);
        Tick(*player);
        return std::make_pair(std::string(player->GetRollOverTitle()), std::string(player->GetRollOverDescription()));
    };
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // A point of the province in the mode where no symbol or picture lies.
    const auto plainPoint = [&](std::int32_t mode, std::int32_t id, Point near) {
        SetMapMode(player->GetIndex(), mode);
        return Find(near, 40, [&](std::int32_t x, std::int32_t y) {
            const std::int32_t k = player->HitTestMap(x, y);
            return k >= 5 && k <= 9 && player->GetHoveredProvince() == id;
        });
    };

    // The terrain map: the terrain's name, and the winter while it lasts.
    SetText("WINTER_CONDITIONS", "winter");
    const std::string terrain = GetTerrainDisplayName(GetTerrainRecord(province.GetTerrain()).name);
    province.SetWinter(false);
    const Point onLand = plainPoint(kMapModeTerrain, home, s);
    ASSERT_GE(onLand.x, 0);
    auto [title, text] = rollAt(kMapModeTerrain, onLand);
    EXPECT_TRUE(endsWith(text, "\n\xA7Y" + terrain + "\n")) << text;
    province.SetWinter(true);
    std::tie(title, text) = rollAt(kMapModeTerrain, onLand);
    EXPECT_TRUE(endsWith(text, "\n\xA7Y" + terrain + " \xA7Y(\xA7Wwinter\xA7Y)\n")) << text;
    province.SetWinter(false);

    // The religion map: an elector's votes.
    SetText("ROL_ELEC", "@;");
    SetText("ROL_ELEC_MUL", "@%d;");
    const Point inReligions = plainPoint(kMapModeReligions, home, s);
    ASSERT_GE(inReligions.x, 0);
    player->electorknown = 1;
    player->elector = 3;
    std::tie(title, text) = rollAt(kMapModeReligions, inReligions);
    EXPECT_NE(text.find("@3;"), std::string::npos) << text;
    player->elector = 1;
    std::tie(title, text) = rollAt(kMapModeReligions, inReligions);
    EXPECT_NE(text.find("@;"), std::string::npos) << text;
    player->elector = 0;
    std::tie(title, text) = rollAt(kMapModeReligions, inReligions);
    EXPECT_EQ(text.find("@"), std::string::npos) << text;

    // The colonisation map: a settlement under way in a free province.
    CKVCountry* owner = province.GetOwner();
    province.SetOwner(nullptr);
    SetText("CANTSENDCOLONIST3", "under way");
    CKVConstruction* colony = CreateConstruction(*province.constructions, kConstructionColony, 0, GameDate{0, 0, 1900},
                                                 home, player->GetIndex(), 1, true, Point{0, 0});
    ASSERT_NE(colony, nullptr);
    const Point free = plainPoint(8, home, s);
    ASSERT_GE(free.x, 0);
    std::tie(title, text) = rollAt(8, free);
    EXPECT_EQ(title, "under way");
    province.constructions->Remove(colony);
    delete colony;
    province.SetOwner(owner);

    // The trade map: the owner of a centre of trade that refuses us.
    CKVCOTManager* manager = GetCOTManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_GT(manager->GetCount(), 0);
    const std::int32_t seat = manager->GetAt(0)->GetLocation();
    CProvince& market = *GetProvince(seat);
    CKVCountry* seller = market.GetOwner();
    CKVCountry* other = GetCountryByIndex(game.Countries()[0] == player->GetIndex() ? game.Countries()[1]
                                                                                    : game.Countries()[0]);
    if (seller == nullptr || seller == player) market.SetOwner(other);
    market.Discover(player->GetIndex());
    market.SetKnown(true);
    market.SetVisible(true);
    const Point inMarket = PointIn(seat);
    ASSERT_GE(inMarket.x, 0);
    SetText("ROLLREFTRADE", "%s refuses");
    market.GetOwner()->GetDiplomacy()->relationrecords[player->GetIndex()].refusetrade = 1;
    const Point plain = plainPoint(kMapModeCots, seat, inMarket);
    ASSERT_GE(plain.x, 0);
    std::tie(title, text) = rollAt(kMapModeCots, plain);
    EXPECT_EQ(title, std::string(market.GetOwner()->GetName()) + " refuses");
    market.GetOwner()->GetDiplomacy()->relationrecords[player->GetIndex()].refusetrade = 0;
    std::tie(title, text) = rollAt(kMapModeCots, plain);
    EXPECT_EQ(title.find("refuses"), std::string::npos);
    market.SetOwner(seller);

    // The minimap: no title, its own description.
    CreateMiniMap();
    SetText("MINIMAP_DRO", "Move the map");
    std::tie(title, text) = rollAt(kMapModeTerrain, Point{kMiniMapOrigin.x + 4, kMiniMapOrigin.y + 4});
    DestroyMiniMap();
    EXPECT_EQ(title, "");
    EXPECT_EQ(text, "Move the map");
}

// A click on the improvements notifier selects the first province where
// one can be made and shows the province panel there; on the foreign
// territory and naval attrition notifiers it selects the first unit of the
// list alone and shows its panel; the view is centred on it.
TEST_F(PlayerMapPicksTest, TheImprovementForeignArmyAndAttritionNotifiersShowWhatTheyName) {
    ASSERT_NE(player, nullptr);
    const auto clickNotifier = [&](std::int32_t k) {
        std::fill(player->GetNotifierFlags().begin(), player->GetNotifierFlags().end(), 0);
        player->GetNotifierFlags()[static_cast<std::size_t>(k)] = 1;
        player->DrawPass(4);
        ASSERT_NE(player->GetNotifier(k), nullptr);
        const Point at = player->GetNotifier(k)->GetPosition();
        ASSERT_GE(at.x, 0);
        Press(*player, at.x + 4, at.y + 4);
        Release(*player, at.x + 4, at.y + 4);
    };

    // Naval attrition: the fleet alone in the selection, the navy panel.
    const std::int32_t sea = FirstSeaZone();
    ASSERT_NE(sea, 0);
    auto& fleet = Stand<AttritionFleet>(sea, Point{0, 0}, 3);
    auto& other = Stand<CKVNavalUnit>(sea, Point{0, 0}, 2);
    player->AddToSelection(&other);
    clickNotifier(11);
    ASSERT_EQ(player->GetSelection().GetCount(), 1);
    EXPECT_EQ(player->GetSelection().GetHead()->item, &fleet);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelNavy);
    EXPECT_EQ(CGameMapBase::GetViewCentre(), CGameMapBase::GetProvinceCentre(sea));

    // Foreign territory: an army where the player may not go.
    std::int32_t abroad = 0;
    for (std::int32_t id = 1; id < kProvinceIdLimit && abroad == 0; ++id)
        if (const CProvince* p = GetProvince(id); p != nullptr && p->IsLand() && p->GetOwner() != nullptr &&
                                                  p->GetOwner() != player && !player->MayEnterProvince(id))
            abroad = id;
    ASSERT_NE(abroad, 0);
    auto& army = Stand<CKVLandUnit>(abroad, Point{0, 0}, 2000);
    clickNotifier(10);
    ASSERT_EQ(player->GetSelection().GetCount(), 1);
    EXPECT_EQ(player->GetSelection().GetHead()->item, &army);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelArmy);
    EXPECT_EQ(CGameMapBase::GetViewCentre(), CGameMapBase::GetProvinceCentre(abroad));

    // Improvements: the first province of the bailiffs' list.
    CKVTechnology& infra = player->GetTechnology().infra;
    const std::int32_t level = infra.GetLevel();
    const float treasury = player->treasury;
    infra.SetLevel(infra.GetMaxLevel());
    player->treasury = 1.0e6f;
    const CList<std::int32_t>& bailiffs = GetBailiffProvinces();
    ASSERT_FALSE(bailiffs.IsEmpty());
    const std::int32_t first = bailiffs.GetHead()->item;
    player->GetSelection().DeselectAll();
    clickNotifier(9);
    EXPECT_EQ(CGameMapBase::GetSelectedProvince(), first);
    const std::int32_t shown = player->GetShownSidebarPanel();
    EXPECT_TRUE(shown == 9 || shown == 10) << shown << ": the own province's panel, or the province window it passes to";
    EXPECT_EQ(CGameMapBase::GetViewCentre(), CGameMapBase::GetProvinceCentre(first));
    infra.SetLevel(level);
    player->treasury = treasury;
}

// The tooltip of a roll-over that names a country shows that country's
// small shield right of the title; the box makes room for it. The pixels
// of the box in a fixed scene are pinned down by their checksum.
TEST_F(PlayerMapPicksTest, AUnitsRollOverShowsItsOwnersSmallShieldBesideTheTitle) {
    ASSERT_NE(player, nullptr);
    const std::int32_t home = player->capital;
    CProvince& province = *GetProvince(home);
    const Point s = PointIn(home);
    ASSERT_GE(s.x, 0);
    province.Discover(player->GetIndex());
    province.SetKnown(true);
    province.SetVisible(true);
    auto& army = Stand<CKVLandUnit>(home, CGameMapBase::ScreenToMapPoint(s.x, s.y), 3000);
    army.SetName("First Army");
    const auto rollAt = [&](Point at) {
        SetMapMode(player->GetIndex(), kMapModeTerrain);
        Point_(at.x, at.y);
        Tick(*player);
        CGameMapBase::SetMapModeFeatureFlags(CGameMapBase::GetMapModeFeatureFlags() | 1u);
        Tick(*player);
    };
    rollAt(s);
    ASSERT_EQ(std::string(player->GetRollOverTitle()).rfind("First Army", 0), 0u);
    EXPECT_EQ(player->GetRollOverShieldCountry(), player->GetIndex());
    CSprite* icon = player->GetTooltipIcon(0);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->GetImage(), nullptr);
    const std::string file = icon->GetImage()->GetFileName();
    EXPECT_NE(file.find(std::string("smallshield_") + CountryTagFromIndex(player->GetIndex())), std::string::npos)
        << file;
    EXPECT_EQ(icon->GetFrameWidth(), icon->GetWidth()) << "the whole picture";
    EXPECT_GT(icon->GetFrameWidth(), 2) << "the sample world has every tag's small shield";
    EXPECT_EQ(player->GetTooltipIcon(1), nullptr);

    // Drawn inside the box against its right edge, level with the title
    // (each frame starts with the windows' rows free).
    Back().FillColour(0);
    ResetWindowRowSpans();
    player->DrawPass(5);
    const auto box = player->GetTooltipBox();
    ASSERT_GT(box[2], 0);
    const Point placed = icon->GetPosition();
    EXPECT_EQ(placed.x + icon->GetFrameWidth(), box[0] + box[2] - 13);
    EXPECT_EQ(placed.y, box[1] + 5);
    EXPECT_EQ(box[2], std::min(360, Font("14.bmp")->MeasureText(player->GetRollOverTitle()) + 23 +
                                        icon->GetFrameWidth() + 4));
    EXPECT_GE(box[3], icon->GetHeight() + 5) << "the box is as high as the shield";
    // The shield's own pixels stand there: drawn alone on black at the same
    // place they match wherever the picture is not transparent.
    const std::vector<std::uint16_t> inBox =
        test::RectPixels16(Back(), placed.x, placed.y, icon->GetFrameWidth(), icon->GetHeight());
    Back().FillColour(0);
    icon->Draw(5);
    const std::vector<std::uint16_t> alone =
        test::RectPixels16(Back(), placed.x, placed.y, icon->GetFrameWidth(), icon->GetHeight());
    std::size_t shieldPixels = 0;
    for (std::size_t k = 0; k < alone.size(); ++k)
        if (alone[k] != 0) {
            ++shieldPixels;
            EXPECT_EQ(inBox[k], alone[k]) << "pixel " << k;
        }
    EXPECT_GT(shieldPixels, alone.size() / 4);

    // Golden pixels of the whole box: the frame, the title and the shield.
    Back().FillColour(0);
    ResetWindowRowSpans();
    player->DrawPass(5);
    ASSERT_EQ(player->GetTooltipBox(), box);
    std::uint64_t sum = 0;
    for (std::uint16_t pixel : test::RectPixels16(Back(), box[0], box[1], box[2], box[3])) sum = sum * 31 + pixel;
    EXPECT_EQ(sum, kUnitTooltipChecksum) << "box " << box[0] << "," << box[1] << " " << box[2] << "x" << box[3];

    // Over the bare province no country is named and no shield shown.
    const Point bare = Find(s, 60, [&](std::int32_t x, std::int32_t y) {
        const std::int32_t k = player->HitTestMap(x, y);
        return k >= 5 && k <= 9 && player->GetHoveredProvince() == home;
    });
    ASSERT_GE(bare.x, 0);
    rollAt(bare);
    EXPECT_EQ(player->GetRollOverShieldCountry(), 0);
    EXPECT_EQ(player->GetTooltipIcon(0), nullptr);
    // Back over the army: the shield again, not loaded a second time.
    rollAt(s);
    EXPECT_EQ(player->GetTooltipIcon(0), icon);
}

// The natives' picture on the map, in the terrain map (and the political
// map with its toggle on), tells how many natives live there and how fierce
// they are; the rest of the province gives its usual texts.
TEST_F(PlayerMapPicksTest, TheNativesPictureTellsHowManyLiveThereAndHowFierce) {
    ASSERT_NE(player, nullptr);
    // A free land province without a settlement that shows on the screen.
    std::int32_t id = 0;
    Point s{-1, -1};
    for (std::int32_t k = 1; k < kProvinceIdLimit && id == 0; ++k) {
        const CProvince* p = GetProvince(k);
        if (p == nullptr || !p->IsLand() || p->GetOwner() != nullptr || p->GetSettlement() != nullptr) continue;
        s = PointIn(k);
        if (s.x >= 0) id = k;
    }
    ASSERT_NE(id, 0);
    CProvince& province = *GetProvince(id);
    province.Discover(player->GetIndex());
    province.SetKnown(true);
    province.SetVisible(true);
    const std::int32_t keptNatives = province.GetNatives();
    const std::int32_t keptMaximum = province.GetMaxNatives();
    const float keptFerocity = province.GetFerocity();
    province.SetMaxNatives(60);
    province.SetNatives(40);
    province.SetFerocity(7.5f);
    province.SetWinter(false);
    SetText("PIWNATIVE", "%d natives, %s (%d)");
    SetText("CWNHIGH", "high");

    CGameMapBase::SetMapModeFeatureFlags(0x10);
    const Point site = ScreenOf(province.GetArmyPosition());
    const auto onProvince = [&](std::int32_t x, std::int32_t y) {
        const std::int32_t k = player->HitTestMap(x, y);
        return k >= 5 && k <= 9 && player->GetHoveredProvince() == id;
    };
    const Point onNatives = Find(site, 40, [&](std::int32_t x, std::int32_t y) {
        return NativesPictureContains(province, x, y) && onProvince(x, y);
    });
    ASSERT_GE(onNatives.x, 0) << "the village stands at the army site";
    const Point offNatives = Find(site, 120, [&](std::int32_t x, std::int32_t y) {
        return !NativesPictureContains(province, x, y) && onProvince(x, y);
    });
    ASSERT_GE(offNatives.x, 0);
    CGameMapBase::SetMapModeFeatureFlags(0);
    EXPECT_FALSE(NativesPictureContains(province, onNatives.x, onNatives.y)) << "not while settlements are hidden";

    const auto titleAt = [&](std::int32_t mode, Point at) {
        SetMapMode(player->GetIndex(), mode);
        Point_(at.x, at.y);
        Tick(*player);
        CGameMapBase::SetMapModeFeatureFlags(CGameMapBase::GetMapModeFeatureFlags() | 0x10u);
        Tick(*player);
        return std::string(player->GetRollOverTitle());
    };
    const std::string natives =
        std::to_string(40 * static_cast<int>(GetDefine(DEF_PROV_BASE_NATIVES_POP))) + " natives, high (7)";
    const std::string terrain = GetTerrainDisplayName(GetTerrainRecord(province.GetTerrain()).name);
    const struct {
        std::int32_t mode;
        bool onPicture;
        const char* what;
        std::string title;
    } cases[] = {
        {kMapModeTerrain, true, "on the picture in the terrain map", natives},
        {kMapModeTerrain, false, "beside it", "RINFO"},
        {10, true, "the revolt map has no natives line", "RINFO"},
        {kMapModePolitical, true, "the political map with its toggle on (as it starts)", natives},
    };
    ASSERT_NE(player->GetMapToggles()[1], 0);
    for (const auto& c : cases) {
        EXPECT_EQ(titleAt(c.mode, c.onPicture ? onNatives : offNatives), c.title) << c.what;
        if (c.mode == kMapModeTerrain) {
            EXPECT_EQ(std::string(player->GetRollOverDescription()), "\n\xA7Y" + terrain + "\n") << c.what;
        }
    }
    // The toggle off: the political map names the owner, here none.
    SetMapMode(player->GetIndex(), kMapModePolitical);
    player->OnButton(59);
    ASSERT_EQ(player->GetMapToggles()[1], 0);
    EXPECT_EQ(titleAt(kMapModePolitical, onNatives), "");
    EXPECT_EQ(std::string(player->GetRollOverDescription()), province.GetName());
    // Natives gone: the picture with them.
    province.SetNatives(0);
    EXPECT_EQ(titleAt(kMapModeTerrain, onNatives), "RINFO");

    province.SetMaxNatives(keptMaximum);
    province.SetNatives(keptNatives);
    province.SetFerocity(keptFerocity);
}

}  // namespace
