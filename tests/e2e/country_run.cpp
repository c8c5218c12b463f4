// The country run of the player harness: the campaign started from the
// menu as e2e.whole_game starts it, the clock paused by its button, and
// then a country played through the side bar as a person plays it: an own
// city's panel, its manufactory menu opened and cancelled, a bailiff ordered
// with yes; regiments and a warship bought in the purchase panels, the army
// panel left with Cancel; the diplomacy panel, a neighbour picked on the
// map, a state gift, the treaty view and a declaration of war's question
// cancelled. Between the two: the financial statement, a policy step and
// its delay, a tolerance, the vassal panel, a neighbour's portrait, the
// land maintenance lowered, a merchant sent and the automatic merchants
// on, the goods panel, a colonist and a missionary sent. After the gift: a
// royal marriage, a loan from a province's right-click menu, an alliance
// invitation and a peace offer that the run sends as the computer-run
// countries and answers in their popups, a war declared and the peace
// that ends it; the campaign's own war ended by a demand of the province
// the player's army holds, which the enemy accepts. Then a new year at the
// fastest speed (the ledger closed into the report), the report's
// chapters, the income table sorted by this year and the province-value
// table sorted and clicked (the map centred there), a mission accepted;
// the game menu's save and load (the report, the ledger, the missions and
// the peace's gains as they were), quit, the loser page, the main menu and
// the program's end.
// Each step waits on the frame probe (the treasury, the envoys, the panel
// shown, the open popups, the report page) or on what the main thread reads
// of the panels.
//
// This file is part of player_harness.cpp (included there): it uses the
// harness's steps, clicks and pictures, and adds its run to the table.
#include <cmath>
#include <cstdlib>

#include "core/timer.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "ui/confirm_dialog.h"
#include "ui/console_switches.h"
#include "ui/widgets/slider.h"
#include "country/policy.h"
#include "ui/widgets/button.h"
#include "windows/goods_window.h"
#include "world/cot.h"
#include "windows/cot_window.h"
#include "windows/country_window.h"
#include "windows/diplomacy_window.h"
#include "windows/domestic_window.h"
#include "windows/end_of_year_report.h"
#include "windows/information_window.h"
#include "windows/loans_window.h"
#include "ui/widgets/right_click_menu.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/interface.h"
#include "ui/lag_window.h"
#include "ui/message_types.h"
#include "windows/military_window.h"
#include "windows/own_province_window.h"
#include "windows/peace_offer_window.h"
#include "windows/popup_dialog.h"
#include "game/diplomatic_lists.h"
#include "game/mission.h"
#include "game/peace_offer.h"
#include "game/war.h"
#include "windows/piw_city.h"
#include "windows/purchase_window.h"
#include "windows/religion_window.h"
#include "windows/vassal_window.h"
#include "windows/colonist_window.h"
#include "windows/missionary_window.h"
#include "windows/mission_window.h"
#include "windows/report_frame.h"
#include "windows/report_graph.h"
#include "windows/report_page.h"
#include "windows/report_table.h"
#include "world/city.h"

namespace {

// ------------------------------------------------------------ what the run finds

// The places the run plays with, found on the main thread once Home has
// brought the capital onto the screen (0 and -1 before).
struct CountryPlaces {
    // An own city where a bailiff may be appointed and no army stands (nor
    // a fleet off its coast).
    std::atomic<std::int32_t> city{0};
    std::atomic<std::int32_t> cityX{-1}, cityY{-1};
    // An own port city (another one where the country has one).
    std::atomic<std::int32_t> port{0};
    std::atomic<std::int32_t> portX{-1}, portY{-1};
    // A province of a neighbouring country the player may act on.
    std::atomic<std::int32_t> neighbour{0};
    std::atomic<std::int32_t> neighbourCountry{0};
    std::atomic<std::int32_t> neighbourX{-1}, neighbourY{-1};
};
CountryPlaces g_country;

// A point of the province on the screen, off the interface and off the
// pictures on the map (a city's picture opens the country's panel), near
// its middle (a province's bounding box need not hold its middle); false
// without one.
bool ScreenPointOfProvince(CKVPlayer& player, std::int32_t id, Point& at) {
    const Point centre = CGameMapBase::GetProvinceCentre(id);
    Point middle{};
    if (!CGameMapBase::MapToScreenPoint(centre.x, centre.y, middle)) return false;
    const ShellSettings& screen = GetShellSettings();
    for (std::int32_t radius = 0; radius <= 48; radius += 4)
        for (std::int32_t dy = -radius; dy <= radius; dy += 4)
            for (std::int32_t dx = -radius; dx <= radius; dx += 4) {
                if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
                const std::int32_t x = middle.x + dx, y = middle.y + dy;
                if (x < 8 || y < 8 || x >= screen.ScreenWidth - 8 || y >= screen.ScreenHeight - 8) continue;
                if (player.IsPointOverInterface(x, y)) continue;
                const Point map = CGameMapBase::ScreenToMapPoint(x, y);
                if (CGameMapBase::GetProvinceAtMapPoint(map.x, map.y) != id) continue;
                const std::int32_t kind = player.HitTestMap(x, y);
                if (kind < 5 || kind > 9 || player.GetHoveredProvince() != id) continue;
                at = Point{x, y};
                return true;
            }
    return false;
}

// The diplomacy panel acts on countries whose capital the player knows.
bool CapitalKnown(const CKVCountry& player, const CKVCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital != nullptr && capital->IsKnownTo(player.GetIndex());
}

bool NoUnitsIn(const CProvince& province) { return province.units == nullptr || province.units->GetCount() == 0; }

// The own city, the port and the neighbour (main thread).
void FindCountryPlaces() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return;
    Point at{};
    std::int32_t city = 0, port = 0;
    Point cityAt{}, portAt{};
    for (auto* node = player->ownedprovinces.GetHead(); node != nullptr; node = node->next) {
        const std::int32_t id = node->item;
        const CProvince* p = GetProvince(id);
        if (p == nullptr || !p->IsLand() || p->GetCity() == nullptr || p->GetCity()->IsColony() ||
            p->GetController() != player || ProvinceHasBuildingInProgress(id) || !NoUnitsIn(*p) ||
            player->GetArmySizeInProvince(id) != 0 || !ScreenPointOfProvince(*player, id, at))
            continue;
        // A town of another faith is left for the missionary (a building
        // under way would bar him).
        const bool bailiff = player->CanBuildFacility(id, CKVCity::kBailiff, false) && !player->CanConvertProvince(id);
        // The bailiff's city, a manufactory site where there is one.
        if (bailiff && (city == 0 || (!player->IsManufactorySite(city) && player->IsManufactorySite(id)))) {
            city = id;
            cityAt = at;
        }
        if (p->HasPort() && player->CanBuildFleet(id, 0, 0, 0) && (port == 0 || port == city)) {
            port = id;
            portAt = at;
        }
    }
    // A neighbour's land province, of a country at peace with the player,
    // where its pictures leave room for a click.
    std::int32_t neighbour = 0;
    Point neighbourAt{};
    for (auto* node = player->ownedprovinces.GetHead(); node != nullptr && neighbour == 0; node = node->next) {
        const CProvince* own = GetProvince(node->item);
        if (own == nullptr || !own->IsLand()) continue;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && neighbour == 0; ++id) {
            const CProvince* p = GetProvince(id);
            const CKVCountry* owner = p->GetOwner();
            if (!p->IsLand() || owner == nullptr || owner == player || owner->eliminated != 0 ||
                !p->IsNeighbour(node->item) || player->GetDiplomacy()->relationrecords[owner->GetIndex()].atwar != 0 ||
                !CapitalKnown(*player, *owner) || !ScreenPointOfProvince(*player, id, at))
                continue;
            neighbour = id;
            neighbourAt = at;
        }
    }
    // Else any foreign country's land on the screen.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && neighbour == 0; ++id) {
        const CProvince* p = GetProvince(id);
        const CKVCountry* owner = p->GetOwner();
        if (!p->IsLand() || owner == nullptr || owner == player || owner->eliminated != 0 ||
            player->GetDiplomacy()->relationrecords[owner->GetIndex()].atwar != 0 || !CapitalKnown(*player, *owner) ||
            !ScreenPointOfProvince(*player, id, at))
            continue;
        neighbour = id;
        neighbourAt = at;
    }
    std::fprintf(stderr, "harness: the own city %d at (%d, %d) (manufactory site %d), the port %d at (%d, %d), "
                 "the neighbour's province %d at (%d, %d)\n",
                 static_cast<int>(city), static_cast<int>(cityAt.x), static_cast<int>(cityAt.y),
                 city != 0 && player->IsManufactorySite(city) ? 1 : 0, static_cast<int>(port),
                 static_cast<int>(portAt.x), static_cast<int>(portAt.y), static_cast<int>(neighbour),
                 static_cast<int>(neighbourAt.x), static_cast<int>(neighbourAt.y));
    g_country.cityX = cityAt.x;
    g_country.cityY = cityAt.y;
    g_country.city = city;
    g_country.portX = portAt.x;
    g_country.portY = portAt.y;
    g_country.port = port;
    g_country.neighbourX = neighbourAt.x;
    g_country.neighbourY = neighbourAt.y;
    g_country.neighbourCountry = neighbour != 0 ? GetProvince(neighbour)->GetOwner()->GetIndex() : 0;
    g_country.neighbour = neighbour;
}

// ------------------------------------------------------------ panels and buttons

CInformationWindow* Panel(std::int32_t number) {
    CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? player->GetSidebarPanels().Get(number) : nullptr;
}
CProvinceWindow* OwnProvincePanel() { return dynamic_cast<CProvinceWindow*>(Panel(CProvinceWindow::kPanel)); }
CPurchaseWindow* PurchasePanel(std::int32_t number) { return dynamic_cast<CPurchaseWindow*>(Panel(number)); }
CDiplomacyWindow* DiplomacyPanel() { return dynamic_cast<CDiplomacyWindow*>(Panel(CDiplomacyWindow::kPanel)); }
CConfirmDialog* ConfirmDialog() {
    CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? dynamic_cast<CConfirmDialog*>(player->GetConfirmDialog()) : nullptr;
}

// The middle of a sprite where it stands on the screen.
Point MiddleOf(CSprite& sprite) {
    const Point corner = sprite.GetScreenPosition();
    return Point{corner.x + sprite.GetFrameWidth() / 2, corner.y + sprite.GetHeight() / 2};
}

// Clicks a point the main thread finds (x -1: nothing to click, logged).
void ClickFound(const char* what, Call<bool(Point&)> find) {
    auto place = std::make_shared<std::pair<std::atomic<std::int32_t>, std::atomic<std::int32_t>>>(-1, -1);
    RunOnMainThread([find = std::move(find), place] {
        Point at{};
        if (!find(at)) return;
        place->second = at.y;
        place->first = at.x;
    });
    if (place->first.load() < 0) {
        std::fprintf(stderr, "harness: %s is not on the screen\n", what);
        return;
    }
    std::fprintf(stderr, "harness: %s at (%d, %d)\n", what, static_cast<int>(place->first.load()),
                 static_cast<int>(place->second.load()));
    ClickScreen(place->first.load(), place->second.load());
}

// The piece of the own-province panel's building button, where the town's
// layout places it.
void ClickBuilding(std::int32_t buttonId) {
    ClickFound("the building button", [buttonId](Point& at) {
        CProvinceWindow* window = OwnProvincePanel();
        const CProvince* province = GetProvince(CGameMapBase::GetSelectedProvince());
        CKVInterfaceBaseBtn* button = window != nullptr ? window->GetBorrowed(buttonId) : nullptr;
        if (button == nullptr || province == nullptr || province->GetPiwLayout() == nullptr) return false;
        const Point corner = window->GetPosition();
        for (const CPiwEntry& entry : province->GetPiwLayout()->GetEntries())
            if (entry.button == buttonId) {
                at = Point{corner.x + entry.position.x + button->GetFrameWidth() / 2,
                           corner.y + entry.position.y + button->GetHeight() / 2};
                return true;
            }
        return false;
    });
}

// The confirmation's OK or Cancel.
void ClickConfirmation(bool yes) {
    ClickFound(yes ? "the confirmation's OK" : "the confirmation's Cancel", [yes](Point& at) {
        CConfirmDialog* dialog = ConfirmDialog();
        if (dialog == nullptr) return false;
        at = yes ? MiddleOf(dialog->GetOK()) : MiddleOf(dialog->GetCancel());
        return true;
    });
}

// A double click at the window point: two presses, the second one the
// double click.
void DoubleClickScreen(std::int32_t x, std::int32_t y) {
    MovePointer(x, y);
    WaitFrames(2, seconds(5));
    for (Uint8 clicks = 1; clicks <= 2; ++clicks)
        for (Uint32 type : {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
            SDL_Event event{};
            event.type = type;
            event.button.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = clicks;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
        }
}

// A line of the diplomacy panel's action menu, found by its code.
void ClickActionLine(std::int32_t code) {
    ClickFound("the action line", [code](Point& at) {
        CDiplomacyWindow* window = DiplomacyPanel();
        CDRW* menu = window != nullptr ? window->GetActionMenu() : nullptr;
        if (menu == nullptr) {
            std::fprintf(stderr, "harness: no action menu is open\n");
            return false;
        }
        std::string codes;
        for (std::int32_t y = menu->y; y < menu->y + menu->height; y += 2) {
            const CDiplomaticAction* line = menu->LineAt(menu->x + 40, y);
            if (line != nullptr && (codes.empty() || codes.back() != ',')) codes += std::to_string(line->GetCode()) + ",";
            if (line == nullptr && !codes.empty() && codes.back() == ',') codes += " ";
            if (line != nullptr && line->GetCode() == code) {
                if (!line->IsEnabled()) std::fprintf(stderr, "harness: the action line %d is disabled\n", static_cast<int>(code));
                at = Point{menu->x + 40, y + 3};
                return true;
            }
        }
        std::fprintf(stderr, "harness: the action menu holds the lines %s\n", codes.c_str());
        return false;
    });
}

// ------------------------------------------------------------ what the run reads

// Values read on the main thread for the waits.
struct CountryView {
    std::atomic<std::int32_t> ordered{-1};       // the purchase panel's order (men or ships of the kind)
    std::atomic<std::int32_t> inProduction{-1};  // the player's units being raised
    std::atomic<bool> building{false};           // a construction stands in the own city
    std::atomic<bool> menuOpen{false};           // the manufactory menu
    std::atomic<std::int32_t> confirmKind{-1};   // the confirmation's kind, -1 without one
    std::atomic<std::int32_t> target{-1};        // the diplomacy panel's target, 0 without one
    std::atomic<bool> actionMenu{false};
    std::atomic<std::int32_t> view{-1};
    std::atomic<std::int32_t> mode{-1};
    std::atomic<std::int32_t> pending{-1};
    std::atomic<double> relation{0.0};           // the player's relation with the neighbour
    std::atomic<bool> atWar{false};              // with the neighbour
};
CountryView g_view;

void ReadCountry(std::int32_t purchasePanel, std::int32_t kind) {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return;
    std::int32_t ordered = -1;
    if (CPurchaseWindow* window = PurchasePanel(purchasePanel))
        if (const CKVUnit* order = window->GetOrder())
            ordered = kind == 0 ? order->GetInfantryOrTransports() : order->GetArtilleryOrWarships();
    g_view.ordered = ordered;
    g_view.inProduction = player->unitsinproduction.GetCount();
    g_view.building = g_country.city.load() != 0 && ProvinceHasBuildingInProgress(g_country.city.load());
    g_view.menuOpen = OwnProvincePanel() != nullptr && OwnProvincePanel()->IsMenuOpen();
    g_view.confirmKind = ConfirmDialog() != nullptr ? ConfirmDialog()->GetKind() : -1;
    if (CDiplomacyWindow* window = DiplomacyPanel()) {
        g_view.target = window->GetTarget() != nullptr ? window->GetTarget()->GetIndex() : 0;
        g_view.actionMenu = window->GetActionMenu() != nullptr;
        g_view.view = window->GetView();
        g_view.mode = window->GetMode();
        g_view.pending = window->GetPendingAction();
    }
    const std::int32_t other = g_country.neighbourCountry.load();
    if (other > 0 && player->GetDiplomacy() != nullptr) {
        const CKVDipRelation& record = player->GetDiplomacy()->relationrecords[other];
        g_view.relation = record.GetValue();
        g_view.atWar = record.atwar != 0;
    }
}

// Reads the view (on the main thread) and asks the question of it.
Call<bool(const FrameProbe&)> Shows(Call<bool(const FrameProbe&)> question,
                                             std::int32_t purchasePanel = 11, std::int32_t kind = 0) {
    return [question = std::move(question), purchasePanel, kind](const FrameProbe& probe) {
        return RunOnMainThread([purchasePanel, kind] { ReadCountry(purchasePanel, kind); }) && question(probe);
    };
}

Call<bool(const FrameProbe&)> ShowsPanel(std::int32_t panel) {
    return [panel](const FrameProbe& probe) { return probe.ShownPanel.load() == panel; };
}

// What a step remembers for the next one: the treasury before an order and
// the order's price, the units being raised, the relation before a gift.
std::atomic<double> g_treasuryBefore{0.0};
std::atomic<double> g_price{0.0};
std::atomic<std::int32_t> g_diplomatsBefore{0};
std::atomic<std::int32_t> g_inProductionBefore{0};
std::atomic<double> g_relationBefore{0.0};

// The treasury fell by the price (less than a ducat of rounding either
// way: prices are shown whole, the treasury keeps fractions).
bool PaidThePrice(const FrameProbe& probe) {
    const double paid = g_treasuryBefore.load() - probe.Treasury.load();
    return std::abs(paid - g_price.load()) < 1.0;
}

void Remember(Call<double(CKVPlayer&)> price) {
    RunOnMainThread([price = std::move(price)] {
        CKVPlayer* player = GetLocalPlayer();
        if (player == nullptr) return;
        g_treasuryBefore = player->treasury;
        g_price = price(*player);
        g_inProductionBefore = player->unitsinproduction.GetCount();
        std::fprintf(stderr, "harness: the treasury holds %.2f; the order costs %.2f\n",
                     static_cast<double>(player->treasury), g_price.load());
    });
}

// The purchase panel's arrow of the kind, pressed once.
void ClickUpArrow(std::int32_t panel, std::int32_t kind) {
    ClickFound("the up arrow", [panel, kind](Point& at) {
        CPurchaseWindow* window = PurchasePanel(panel);
        if (window == nullptr) return false;
        at = MiddleOf(window->GetUpArrow(kind));
        return true;
    });
}
// The purchase panel's OK or Cancel, clicked where it stands.
void PressPurchaseButton(std::int32_t panel, bool ok) {
    RunOnMainThread([panel] {
        CPurchaseWindow* window = PurchasePanel(panel);
        CKVPlayer* player = GetLocalPlayer();
        if (window == nullptr || player == nullptr) return;
        std::fprintf(stderr, "harness: OK %s; the army there %d, the order %d\n",
                     window->GetOK().disabled != 0 ? "disabled" : "enabled",
                     static_cast<int>(player->GetArmySizeInProvince(window->GetOrderProvince())),
                     window->GetOrder() != nullptr ? static_cast<int>(window->GetOrder()->GetWeightedSize()) : -1);
    });
    ClickFound(ok ? "the purchase panel's OK" : "the purchase panel's Cancel", [panel, ok](Point& at) {
        CPurchaseWindow* window = PurchasePanel(panel);
        if (window == nullptr) return false;
        at = ok ? MiddleOf(window->GetOK()) : MiddleOf(window->GetCancel());
        return true;
    });
}

// The main-interface button of the id where it stands.
void ClickInterfaceButton(std::int32_t id, const char* what) {
    ClickFound(what, [id](Point& at) {
        const CKVPlayer* player = GetLocalPlayer();
        CInterfaceButtonSet* set = player != nullptr ? player->GetButtonSet() : nullptr;
        CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(id) : nullptr;
        if (button == nullptr) return false;
        at = MiddleOf(*button);
        return true;
    });
}

constexpr std::int32_t kPauseButton = 93;
constexpr std::int32_t kDiplomacyButton = 40;
constexpr std::int32_t kStateGift = 18;
constexpr std::int32_t kDeclareWar = 6;
constexpr std::int32_t kPanelArmy = 11;
constexpr std::int32_t kPanelNavy = 12;

// What the player sees now, for the log of a step that waits in vain.
void TellWhatShows() {
    WaitFrames(3, seconds(5));
    RunOnMainThread([] {
        CKVPlayer* player = GetLocalPlayer();
        if (player == nullptr) return;
        const Point mouse = GetInputDevice() != nullptr ? GetInputDevice()->GetMousePosition() : Point{-1, -1};
        const std::int32_t kind = player->HitTestMap(mouse.x, mouse.y);
        std::fprintf(stderr,
                     "harness: panel %d, selected province %d, confirmation %d, treasury %.2f, windows %d, "
                     "mouse (%d, %d) over %d, province %d, map mode %d, being raised %d\n",
                     static_cast<int>(player->GetShownSidebarPanel()),
                     static_cast<int>(CGameMapBase::GetSelectedProvince()),
                     ConfirmDialog() != nullptr ? static_cast<int>(ConfirmDialog()->GetKind()) : -1,
                     static_cast<double>(player->treasury), static_cast<int>(GetFrameProbe().OpenWindows.load()),
                     static_cast<int>(mouse.x), static_cast<int>(mouse.y), static_cast<int>(kind),
                     static_cast<int>(player->GetHoveredProvince()), static_cast<int>(GetCurrentMapMode()),
                     static_cast<int>(player->unitsinproduction.GetCount()));
    });
}

// ------------------------------------------------------------ the run

// The campaign from the menu as e2e.whole_game starts it, its start box
// pressed, then the clock paused by its button: the treasury changes only
// by the player's orders from here on.
std::vector<Step> StartTheCampaignAndPause() {
    return {
        WaitForPage("main-menu", 0, false, seconds(60)),
        ClickToPage("single-player", 400, kMenuButtonY + 40 * 1, 2, false),
        ClickOnPage("campaign", 40, kSecondScenarioRowY, false),
        ClickOnPage("nation", kFirstShieldX, kShieldY, false),
        {"start", [] { Click(642 + 20, 552 + 10); }, nullptr, seconds(10), 0, false},
        WaitForGame("game-loaded", false),
        {"start-box", nullptr,
         [](const FrameProbe& p) { return p.OpenWindows.load() > 0 && p.GameDateDays.load() >= 0; }, seconds(30),
         30, false},
        ClickTheStartBox("running"),
        {"pause",
         [] {
             CloseMessageBoxes();
             ClickInterfaceButton(kPauseButton, "the pause button");
         },
         [](const FrameProbe&) { return AskMainThread([] { return GetClock() != nullptr && !GetClock()->IsRunning(); }); },
         seconds(20), 5, false},
        {"home",
         [] {
             CloseMessageBoxes();
             PressKey(SDLK_HOME);
             WaitFrames(5, seconds(5));
             RunOnMainThread(FindCountryPlaces);
         },
         [](const FrameProbe&) { return g_country.city.load() > 0 && g_country.neighbour.load() > 0; }, seconds(20), 0,
         false},
    };
}

// The own city: its panel, the manufactory menu opened and cancelled, the
// bailiff's question and yes.
std::vector<Step> OwnProvinceSteps() {
    return {
        {"own-city",
         [] {
             ClickScreen(g_country.cityX.load(), g_country.cityY.load());
             TellWhatShows();
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == CProvinceWindow::kPanel &&
                    AskMainThread([] { return CGameMapBase::GetSelectedProvince() == g_country.city.load(); });
         },
         seconds(20), 10, true},
        {"manufactory-menu", [] { ClickBuilding(CProvinceWindow::kBuildManufactory); },
         Shows([](const FrameProbe&) { return g_view.menuOpen.load(); }), seconds(20), 10, true},
        {"manufactory-cancel",
         [] {
             ClickFound("the menu's cancel", [](Point& at) {
                 CProvinceWindow* window = OwnProvincePanel();
                 if (window == nullptr) return false;
                 at = MiddleOf(window->GetCancelButton());
                 return true;
             });
         },
         Shows([](const FrameProbe& p) {
             return !g_view.menuOpen.load() && g_view.confirmKind.load() == -1 &&
                    p.ShownPanel.load() == CProvinceWindow::kPanel;
         }),
         seconds(20), 5, false},
        {"bailiff-question",
         [] {
             Remember([](CKVPlayer& player) { return static_cast<double>(player.GetBailiffPrice()); });
             ClickBuilding(CProvinceWindow::kBuildBailiff);
         },
         Shows([](const FrameProbe&) { return g_view.confirmKind.load() == 5; }), seconds(20), 10, true},
        {"bailiff-yes", [] { ClickConfirmation(true); },
         Shows([](const FrameProbe& p) {
             return g_view.confirmKind.load() == -1 && g_view.building.load() && PaidThePrice(p);
         }),
         seconds(20), 10, true},
    };
}

// The purchase panels: two steps of infantry in the own city, a warship in
// the port, the army panel once more left with Cancel.
std::vector<Step> PurchaseSteps() {
    return {
        {"purchase-army", [] { DoubleClickScreen(g_country.cityX.load(), g_country.cityY.load()); },
         ShowsPanel(kPanelArmy), seconds(20), 10, true},
        {"infantry-twice",
         [] {
             ClickUpArrow(kPanelArmy, CPurchaseArmyWindow::kInfantry);
             const auto one = Shows([](const FrameProbe&) { return g_view.ordered.load() == 1000; });
             WaitFor([&] { return one(GetFrameProbe()); }, seconds(10));
             ClickUpArrow(kPanelArmy, CPurchaseArmyWindow::kInfantry);
         },
         Shows([](const FrameProbe&) { return g_view.ordered.load() == 2000; }), seconds(20), 5, true},
        {"army-ok",
         [] {
             Remember([](CKVPlayer&) {
                 CPurchaseWindow* window = PurchasePanel(kPanelArmy);
                 const CKVUnit* order = window != nullptr ? window->GetOrder() : nullptr;
                 return order != nullptr ? static_cast<double>(order->GetPurchasePrice()) : -1.0;
             });
             PressPurchaseButton(kPanelArmy, true);
             TellWhatShows();
         },
         Shows([](const FrameProbe& p) {
             return p.ShownPanel.load() == CProvinceWindow::kPanel && PaidThePrice(p) &&
                    g_view.inProduction.load() > g_inProductionBefore.load();
         }),
         seconds(20), 10, true},
        {"port", [] { ClickScreen(g_country.portX.load(), g_country.portY.load()); },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == CProvinceWindow::kPanel &&
                    AskMainThread([] { return CGameMapBase::GetSelectedProvince() == g_country.port.load(); });
         },
         seconds(20), 10, false},
        {"purchase-navy", [] { ClickBuilding(CProvinceWindow::kBuildNavy); }, ShowsPanel(kPanelNavy), seconds(20),
         10, true},
        {"warship", [] { ClickUpArrow(kPanelNavy, CPurchaseNavyWindow::kWarships); },
         Shows([](const FrameProbe&) { return g_view.ordered.load() == 1; }, kPanelNavy, 1), seconds(20), 5, false},
        {"navy-ok",
         [] {
             Remember([](CKVPlayer&) {
                 CPurchaseWindow* window = PurchasePanel(kPanelNavy);
                 const CKVUnit* order = window != nullptr ? window->GetOrder() : nullptr;
                 return order != nullptr ? static_cast<double>(order->GetPurchasePrice()) : -1.0;
             });
             PressPurchaseButton(kPanelNavy, true);
         },
         Shows([](const FrameProbe& p) {
             return p.ShownPanel.load() == CProvinceWindow::kPanel && PaidThePrice(p) &&
                    g_view.inProduction.load() > g_inProductionBefore.load();
         }),
         seconds(20), 10, false},
        {"army-again",
         [] {
             Remember([](CKVPlayer&) { return 0.0; });
             ClickBuilding(CProvinceWindow::kBuildArmy);
         },
         ShowsPanel(kPanelArmy), seconds(20), 10, false},
        {"army-cancel", [] { PressPurchaseButton(kPanelArmy, false); },
         Shows([](const FrameProbe& p) {
             return p.ShownPanel.load() == CProvinceWindow::kPanel && PaidThePrice(p) &&
                    g_view.inProduction.load() == g_inProductionBefore.load();
         }),
         seconds(20), 5, false},
    };
}

// The diplomacy panel: the relation view, a neighbour picked on the map,
// the treaty view and the question of a declaration of war, cancelled; the
// relation view again and a state gift (a diplomat sent to a country may
// not be followed by another for a while, so the gift comes last).
// The countries beside the neighbour (below).
void FindOtherCountries();

std::vector<Step> DiplomacySteps() {
    return {
        // The report's row moved the map: Home brings the capital back, and
        // the neighbour's province is found on the screen again.
        {"home-again",
         [] {
             g_country.neighbourX = -1;
             PressKey(SDLK_HOME);
             WaitFrames(5, seconds(5));
             RunOnMainThread([] {
                 CKVPlayer* player = GetLocalPlayer();
                 Point at{};
                 if (player == nullptr || !ScreenPointOfProvince(*player, g_country.neighbour.load(), at)) return;
                 g_country.neighbourY = at.y;
                 g_country.neighbourX = at.x;
                 FindOtherCountries();
             });
         },
         [](const FrameProbe&) { return g_country.neighbourX.load() >= 0; }, seconds(20), 0, false},
        {"diplomacy", [] { ClickInterfaceButton(kDiplomacyButton, "the diplomacy button"); },
         Shows([](const FrameProbe& p) {
             return p.ShownPanel.load() == CDiplomacyWindow::kPanel &&
                    g_view.view.load() == CDiplomacyWindow::kRelationView;
         }),
         seconds(20), 10, true},
        {"neighbour",
         [] {
             ClickScreen(g_country.neighbourX.load(), g_country.neighbourY.load());
             TellWhatShows();
         },
         Shows([](const FrameProbe&) {
             return g_view.target.load() == g_country.neighbourCountry.load() && g_view.actionMenu.load();
         }),
         seconds(20), 10, true},
        {"treaty-view",
         [] {
             ClickFound("the treaty view's radio button", [](Point& at) {
                 CDiplomacyWindow* window = DiplomacyPanel();
                 CKVMenuBtn* button = window != nullptr ? window->GetRadio().GetButton(CDiplomacyWindow::kAllianceView)
                                                        : nullptr;
                 if (button == nullptr) return false;
                 at = MiddleOf(*button);
                 return true;
             });
         },
         Shows([](const FrameProbe&) {
             return g_view.view.load() == CDiplomacyWindow::kAllianceView && g_view.actionMenu.load();
         }),
         seconds(20), 10, true},
        {"war-question", [] { ClickActionLine(kDeclareWar); },
         Shows([](const FrameProbe&) {
             return g_view.mode.load() == CDiplomacyWindow::kConfirming && g_view.pending.load() == kDeclareWar;
         }),
         seconds(20), 10, true},
        {"war-cancel",
         [] {
             ClickFound("the war question's Cancel", [](Point& at) {
                 CDiplomacyWindow* window = DiplomacyPanel();
                 if (window == nullptr) return false;
                 at = MiddleOf(window->GetCancel());
                 return true;
             });
         },
         Shows([](const FrameProbe&) {
             return g_view.mode.load() == CDiplomacyWindow::kNormal && !g_view.atWar.load();
         }),
         seconds(20), 5, false},
        {"relation-view",
         [] {
             ClickFound("the relation view's radio button", [](Point& at) {
                 CDiplomacyWindow* window = DiplomacyPanel();
                 CKVMenuBtn* button = window != nullptr ? window->GetRadio().GetButton(CDiplomacyWindow::kRelationView)
                                                        : nullptr;
                 if (button == nullptr) return false;
                 at = MiddleOf(*button);
                 return true;
             });
         },
         Shows([](const FrameProbe&) {
             return g_view.view.load() == CDiplomacyWindow::kRelationView && g_view.actionMenu.load();
         }),
         seconds(20), 5, false},
        // The gift needs a diplomat: the run waits for one, not for time.
        {"a-diplomat", nullptr, [](const FrameProbe& p) { return p.Diplomats.load() >= 1; }, seconds(60), 0, false},
        {"state-gift",
         [] {
             Remember([](CKVPlayer& player) {
                 return static_cast<double>(player.GetDiplomaticCostFactor(g_country.neighbourCountry.load()) * 250.0f);
             });
             RunOnMainThread([] { ReadCountry(kPanelArmy, 0); });
             g_relationBefore = g_view.relation.load();
             g_diplomatsBefore = GetFrameProbe().Diplomats.load();
             ClickActionLine(kStateGift);
         },
         Shows([](const FrameProbe& p) {
             return PaidThePrice(p) && p.Diplomats.load() == g_diplomatsBefore.load() - 1 &&
                    g_view.relation.load() >= g_relationBefore.load();
         }),
         seconds(20), 5, false},
        {"gift-told",
         [] {
             std::fprintf(stderr, "harness: the relation went from %.1f to %.1f\n", g_relationBefore.load(),
                          g_view.relation.load());
         },
         nullptr, seconds(5), 0, false},
    };
}

// ------------------------------------------------------------ the country's state

constexpr std::int32_t kCountryButton = 64;
constexpr std::int32_t kFinancialButton = 67;
constexpr std::int32_t kLandMilitaryButton = 68;
constexpr std::int32_t kTradeButton = 41;
constexpr std::int32_t kReportButton = 57;
constexpr std::int32_t kFinancialPanel = 20;
constexpr std::int32_t kCountryPanel = 21;
constexpr std::int32_t kLandMilitaryPanel = 22;
constexpr std::int32_t kReligionPanel = 24;
constexpr std::int32_t kDomesticPanel = 25;
constexpr std::int32_t kVassalPanel = 27;

template <typename Window>
Window* PanelAs(std::int32_t number) {
    return dynamic_cast<Window*>(Panel(number));
}

// Clicks the middle of a sprite the main thread finds.
void ClickSprite(const char* what, Call<CSprite*()> find) {
    ClickFound(what, [find = std::move(find)](Point& at) {
        CSprite* sprite = find();
        if (sprite == nullptr) return false;
        at = MiddleOf(*sprite);
        return true;
    });
}

// What the state steps remember: the policy row stepped and its value
// before, the religion whose tolerance moved and that tolerance before, the
// land maintenance before.
std::atomic<std::int32_t> g_policyRow{-1};
std::atomic<std::int32_t> g_policyBefore{-1};
std::atomic<std::int32_t> g_toleranceReligion{-1};
std::atomic<double> g_toleranceBefore{0.0};
std::atomic<double> g_maintenanceBefore{0.0};

std::int32_t PolicyValue(std::int32_t row) {
    const CKVPlayer* player = GetLocalPlayer();
    const CKVDomesticPolicy* policy = player != nullptr ? player->GetDomesticPolicy() : nullptr;
    return policy != nullptr ? policy->Get(row) : -1;
}

double ToleranceOf(std::int32_t religion) {
    CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? static_cast<double>(player->GetReligionState().GetTolerance(religion)) : 0.0;
}

// The financial statement; the country window with its domestic panel (one
// policy stepped) and its religion panel (a tolerance dragged, sent when the
// panel closes); a neighbour's portrait by the window's next arrow; the land
// panel's maintenance lowered to its least, sent when the panel closes.
std::vector<Step> StateSteps() {
    return {
        {"financial-statement", [] { ClickInterfaceButton(kFinancialButton, "the financial button"); },
         ShowsPanel(kFinancialPanel), seconds(20), 10, true},
        {"country-window", [] { ClickInterfaceButton(kCountryButton, "the country's shield"); },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == kCountryPanel && AskMainThread([] {
                        auto* window = PanelAs<CCountryWindow>(kCountryPanel);
                        return window != nullptr && window->GetCountry() == GetLocalPlayer()->GetIndex();
                    });
         },
         seconds(20), 10, true},
        {"domestic",
         [] {
             ClickSprite("the domestic shield", [] {
                 auto* window = PanelAs<CCountryWindow>(kCountryPanel);
                 return window != nullptr ? &window->GetDomesticShield() : nullptr;
             });
         },
         ShowsPanel(kDomesticPanel), seconds(20), 10, false},
        {"policy-step",
         [] {
             // The first row whose plus (else minus) is enabled.
             RunOnMainThread([] {
                 auto* window = PanelAs<CDomesticWindow>(kDomesticPanel);
                 if (window == nullptr) return;
                 for (std::int32_t row = 0; row < CDomesticWindow::kRows && g_policyRow.load() < 0; ++row)
                     if (window->GetPlus(row).disabled == 0 || window->GetMinus(row).disabled == 0) {
                         g_policyBefore = PolicyValue(row);
                         g_policyRow = row;
                     }
                 std::fprintf(stderr, "harness: the policy row %d stands at %d\n",
                              static_cast<int>(g_policyRow.load()), static_cast<int>(g_policyBefore.load()));
             });
             ClickSprite("the policy's step button", [] {
                 auto* window = PanelAs<CDomesticWindow>(kDomesticPanel);
                 const std::int32_t row = g_policyRow.load();
                 if (window == nullptr || row < 0) return static_cast<CSprite*>(nullptr);
                 return static_cast<CSprite*>(window->GetPlus(row).disabled == 0 ? &window->GetPlus(row)
                                                                                 : &window->GetMinus(row));
             });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 const std::int32_t row = g_policyRow.load();
                 return row >= 0 && PolicyValue(row) != g_policyBefore.load();
             });
         },
         seconds(20), 10, true},
        // Stepped, every button waits out the delay; the roll-over says
        // until when.
        {"policy-delay",
         [] {
             ClickFound("over the stepped policy", [](Point& at) {
                 auto* window = PanelAs<CDomesticWindow>(kDomesticPanel);
                 const std::int32_t row = g_policyRow.load();
                 if (window == nullptr || row < 0) return false;
                 at = MiddleOf(window->GetPlus(row));
                 return true;
             });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CDomesticWindow>(kDomesticPanel);
                 const std::int32_t row = g_policyRow.load();
                 if (window == nullptr || row < 0) return false;
                 for (std::int32_t r = 0; r < CDomesticWindow::kRows; ++r)
                     if (window->GetPlus(r).disabled == 0 || window->GetMinus(r).disabled == 0) return false;
                 const Point at = MiddleOf(window->GetPlus(row));
                 const char* text = window->RollOverText(at.x, at.y);
                 const std::string delay = GetText("DOMW_DELAY");
                 const std::string head = delay.substr(0, delay.find('%'));
                 return text != nullptr && std::string(text).rfind(head, 0) == 0;
             });
         },
         seconds(20), 30, true},
        {"country-again", [] { ClickInterfaceButton(kCountryButton, "the country's shield"); },
         ShowsPanel(kCountryPanel), seconds(20), 5, false},
        {"religion",
         [] {
             ClickSprite("the religion shield", [] {
                 auto* window = PanelAs<CCountryWindow>(kCountryPanel);
                 return window != nullptr ? &window->GetReligionShield() : nullptr;
             });
         },
         ShowsPanel(kReligionPanel), seconds(20), 10, false},
        {"tolerance",
         [] {
             // The first tolerance slider's thumb dragged to the right.
             auto from = std::make_shared<Point>(Point{-1, -1});
             RunOnMainThread([from] {
                 auto* window = PanelAs<CReligionWindow>(kReligionPanel);
                 if (window == nullptr || window->GetToleranceList().empty()) return;
                 const std::int32_t religion = window->GetToleranceList().front();
                 CSlider* slider = window->GetSlider(religion);
                 if (slider == nullptr) return;
                 g_toleranceReligion = religion;
                 g_toleranceBefore = ToleranceOf(religion);
                 *from = MiddleOf(slider->GetThumb());
                 std::fprintf(stderr, "harness: the tolerance of religion %d stands at %.2f\n",
                              static_cast<int>(religion), g_toleranceBefore.load());
             });
             if (from->x < 0) {
                 std::fprintf(stderr, "harness: no tolerance slider is shown\n");
                 return;
             }
             MovePointer(from->x, from->y);
             WaitFrames(2, seconds(5));
             PushLeftButton(SDL_MOUSEBUTTONDOWN, from->x, from->y);
             WaitFrames(3, seconds(5));
             for (std::int32_t dx = 6; dx <= 30; dx += 6) {
                 MovePointer(from->x + dx, from->y);
                 WaitFrames(2, seconds(5));
             }
             PushLeftButton(SDL_MOUSEBUTTONUP, from->x + 30, from->y);
             WaitFrames(3, seconds(5));
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CReligionWindow>(kReligionPanel);
                 const std::int32_t religion = g_toleranceReligion.load();
                 CSlider* slider = window != nullptr && religion >= 0 ? window->GetSlider(religion) : nullptr;
                 return slider != nullptr && std::abs(slider->GetValue() - g_toleranceBefore.load()) >= 1.0;
             });
         },
         seconds(20), 5, true},
        {"tolerance-sent",
         [] {
             ClickSprite("the religion panel's Close", [] {
                 auto* window = PanelAs<CReligionWindow>(kReligionPanel);
                 return window != nullptr ? &window->GetCloseButton() : nullptr;
             });
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() != kReligionPanel && AskMainThread([] {
                        const std::int32_t religion = g_toleranceReligion.load();
                        return religion >= 0 && std::abs(ToleranceOf(religion) - g_toleranceBefore.load()) >= 1.0;
                    });
         },
         seconds(20), 5, false},
        {"country-for-a-neighbour",
         [] {
             // A message of the tolerance's change may take the first click.
             for (int tries = 0; tries < 3; ++tries) {
                 CloseMessageBoxes();
                 ClickInterfaceButton(kCountryButton, "the country's shield");
                 if (WaitFor([] { return GetFrameProbe().ShownPanel.load() == kCountryPanel; }, seconds(4))) return;
             }
         },
         ShowsPanel(kCountryPanel), seconds(20), 5, false},
        // The vassal panel: a country the player may release, chosen, and
        // Back to the country window.
        {"vassal-panel",
         [] {
             ClickSprite("the vassal button", [] {
                 auto* window = PanelAs<CCountryWindow>(kCountryPanel);
                 if (window != nullptr && window->GetVassalButton().disabled != 0)
                     std::fprintf(stderr, "harness: the vassal button is disabled\n");
                 return window != nullptr ? &window->GetVassalButton() : nullptr;
             });
         },
         ShowsPanel(kVassalPanel), seconds(20), 10, true},
        {"vassal-chosen",
         [] {
             ClickFound("the first country to release", [](Point& at) {
                 auto* window = PanelAs<CVassalWindow>(kVassalPanel);
                 CNewListBox* list = window != nullptr ? window->GetList() : nullptr;
                 if (list == nullptr || list->GetHead() == nullptr) return false;
                 at = Point{list->x + 40, list->y + std::max<std::int32_t>(4, list->GetHead()->item->GetHeight() / 2)};
                 return true;
             });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CVassalWindow>(kVassalPanel);
                 return window != nullptr && window->GetChosen() > 0;
             });
         },
         seconds(20), 10, true},
        {"vassal-back",
         [] {
             ClickSprite("the vassal panel's Back", [] {
                 auto* window = PanelAs<CVassalWindow>(kVassalPanel);
                 return window != nullptr ? static_cast<CSprite*>(&window->GetBackButton()) : nullptr;
             });
         },
         ShowsPanel(kCountryPanel), seconds(20), 5, false},
        {"neighbour-portrait",
         [] {
             ClickSprite("the country window's next arrow", [] {
                 auto* window = PanelAs<CCountryWindow>(kCountryPanel);
                 return window != nullptr ? &window->GetNext() : nullptr;
             });
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == kCountryPanel && AskMainThread([] {
                        auto* window = PanelAs<CCountryWindow>(kCountryPanel);
                        return window != nullptr && window->GetCountry() > 0 &&
                               window->GetCountry() != GetLocalPlayer()->GetIndex();
                    });
         },
         seconds(20), 10, true},
        {"land-maintenance", [] { ClickInterfaceButton(kLandMilitaryButton, "the land forces' button"); },
         ShowsPanel(kLandMilitaryPanel), seconds(20), 5, false},
        {"maintenance-lowered",
         [] {
             RunOnMainThread([] {
                 g_maintenanceBefore = static_cast<double>(GetLocalPlayer()->landmaintenance);
                 std::fprintf(stderr, "harness: the land maintenance stands at %.2f\n", g_maintenanceBefore.load());
             });
             // Left of the bar the slider goes to its least.
             ClickFound("left of the maintenance slider", [](Point& at) {
                 auto* window = PanelAs<CMilitaryWindow>(kLandMilitaryPanel);
                 if (window == nullptr) return false;
                 const Point bar = window->GetSlider().GetScreenPosition();
                 at = Point{bar.x - 12, bar.y + window->GetSlider().GetHeight() / 2};
                 return true;
             });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CMilitaryWindow>(kLandMilitaryPanel);
                 return window != nullptr && window->GetSlider().GetValue() < g_maintenanceBefore.load() - 0.01;
             });
         },
         seconds(20), 5, true},
        {"maintenance-sent",
         [] {
             ClickSprite("the land panel's Close", [] {
                 auto* window = PanelAs<CMilitaryWindow>(kLandMilitaryPanel);
                 return window != nullptr ? &window->GetCloseButton() : nullptr;
             });
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() != kLandMilitaryPanel && AskMainThread([] {
                        return static_cast<double>(GetLocalPlayer()->landmaintenance) < g_maintenanceBefore.load() - 0.01;
                    });
         },
         seconds(20), 5, false},
    };
}

// ------------------------------------------------------------ trade

std::atomic<std::int32_t> g_merchantsBefore{0};

// The trade button: the capital's centre of trade; a merchant sent there,
// the automatic merchants switched on; then the goods panel from the own
// city's goods picture.
std::vector<Step> TradeSteps() {
    return {
        {"centre-of-trade", [] { ClickInterfaceButton(kTradeButton, "the trade button"); },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == CCoTWindow::kPanel && AskMainThread([] {
                        auto* window = PanelAs<CCoTWindow>(CCoTWindow::kPanel);
                        return window != nullptr && window->GetSeatProvince() != 0;
                    });
         },
         seconds(20), 10, true},
        {"a-merchant", nullptr, [](const FrameProbe& p) { return p.Merchants.load() >= 1; }, seconds(60), 0, false},
        {"merchant-sent",
         [] {
             Remember([](CKVPlayer& player) {
                 auto* window = PanelAs<CCoTWindow>(CCoTWindow::kPanel);
                 return window != nullptr ? static_cast<double>(player.GetMerchantCost(window->GetSeatProvince())) : -1.0;
             });
             g_merchantsBefore = GetFrameProbe().Merchants.load();
             ClickSprite("the centre's Send", [] {
                 auto* window = PanelAs<CCoTWindow>(CCoTWindow::kPanel);
                 if (window != nullptr && window->GetSendButton().disabled != 0)
                     std::fprintf(stderr, "harness: Send is disabled\n");
                 return window != nullptr ? &window->GetSendButton() : nullptr;
             });
         },
         [](const FrameProbe& p) { return PaidThePrice(p) && p.Merchants.load() == g_merchantsBefore.load() - 1; },
         seconds(20), 5, true},
        {"automatic-merchants",
         [] {
             ClickSprite("the automatic merchants' toggle", [] {
                 auto* window = PanelAs<CCoTWindow>(CCoTWindow::kPanel);
                 return window != nullptr ? &window->GetAutoToggle() : nullptr;
             });
         },
         [](const FrameProbe&) { return AskMainThread([] { return GetLocalPlayer()->GetViewState().merchant; }); },
         seconds(20), 5, true},
        {"own-city-goods",
         [] {
             // The centre's panel takes map clicks for itself: Back first.
             ClickSprite("the centre's Back", [] {
                 auto* window = PanelAs<CCoTWindow>(CCoTWindow::kPanel);
                 return window != nullptr ? &window->GetBackButton() : nullptr;
             });
             WaitFor([] { return GetFrameProbe().ShownPanel.load() != CCoTWindow::kPanel; }, seconds(10));
             ClickScreen(g_country.cityX.load(), g_country.cityY.load());
         },
         ShowsPanel(CProvinceWindow::kPanel), seconds(20), 5, false},
        {"goods",
         [] {
             ClickSprite("the goods picture", [] {
                 CProvinceWindow* window = OwnProvincePanel();
                 return window != nullptr ? &window->GetGoodsIcon() : nullptr;
             });
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == CGoodsWindow::kPanel && AskMainThread([] {
                        auto* window = PanelAs<CGoodsWindow>(CGoodsWindow::kPanel);
                        return window != nullptr && window->GetShownGoods() != nullptr;
                    });
         },
         seconds(20), 10, true},
        {"goods-back",
         [] {
             ClickSprite("the goods panel's Back", [] {
                 auto* window = PanelAs<CGoodsWindow>(CGoodsWindow::kPanel);
                 return window != nullptr ? &window->GetBackButton() : nullptr;
             });
         },
         [](const FrameProbe& p) { return p.ShownPanel.load() != CGoodsWindow::kPanel; }, seconds(20), 5, false},
    };
}

// ------------------------------------------------------------ envoys and missions

constexpr std::int32_t kColonistButton = 42;
constexpr std::int32_t kMissionaryButton = 43;
constexpr std::int32_t kMissionButton = 65;
std::atomic<std::int32_t> g_envoyTarget{0};
std::atomic<std::int32_t> g_envoysBefore{0};
std::atomic<std::int32_t> g_currentMissions{0};

// The first province the test holds for, brought to the middle of the map
// and a point of it on the screen clicked (main thread finds both).
void ClickProvinceWhere(const char* what, Call<bool(CKVPlayer&, std::int32_t)> test) {
    g_envoyTarget = 0;
    RunOnMainThread([test] {
        CKVPlayer* player = GetLocalPlayer();
        if (player == nullptr) return;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            if (test(*player, id)) {
                const Point centre = CGameMapBase::GetProvinceCentre(id);
                CGameMapBase::SetMapViewCentre(centre.x + 120, centre.y);
                g_envoyTarget = id;
                return;
            }
    });
    WaitFrames(3, seconds(5));
    ClickFound(what, [](Point& at) {
        CKVPlayer* player = GetLocalPlayer();
        return player != nullptr && g_envoyTarget.load() > 0 && ScreenPointOfProvince(*player, g_envoyTarget.load(), at);
    });
}

std::int32_t CurrentMissionCount() {
    auto* window = PanelAs<CMissionWindow>(CMissionWindow::kPanel);
    return window != nullptr && window->GetCurrentList() != nullptr ? window->GetCurrentList()->GetCount() : -1;
}

// The colonist panel: a free province picked on the map and a colonist
// sent; the missionary panel: an own town of another faith picked and a
// missionary sent.
std::vector<Step> EnvoySteps() {
    return {
        {"colonist-panel", [] { ClickInterfaceButton(kColonistButton, "the colonist button"); },
         ShowsPanel(CColonistWindow::kPanel), seconds(20), 5, false},
        {"colonist-target",
         [] {
             ClickProvinceWhere("a free province",
                                [](CKVPlayer& player, std::int32_t id) { return player.CanSendColonist(id); });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CColonistWindow>(CColonistWindow::kPanel);
                 return window != nullptr && g_envoyTarget.load() > 0 && window->GetTarget() == g_envoyTarget.load();
             });
         },
         seconds(20), 10, true},
        {"colonist-sent",
         [] {
             Remember([](CKVPlayer& player) { return static_cast<double>(player.GetColonistCost(g_envoyTarget.load())); });
             g_envoysBefore = GetFrameProbe().Colonists.load();
             ClickSprite("Send colonist", [] {
                 auto* window = PanelAs<CColonistWindow>(CColonistWindow::kPanel);
                 return window != nullptr ? static_cast<CSprite*>(&window->GetSendColonistButton()) : nullptr;
             });
         },
         [](const FrameProbe& p) { return PaidThePrice(p) && p.Colonists.load() == g_envoysBefore.load() - 1; },
         seconds(20), 10, true},
        {"missionary-panel", [] { ClickInterfaceButton(kMissionaryButton, "the missionary button"); },
         ShowsPanel(CMissionaryWindow::kPanel), seconds(20), 5, false},
        {"missionary-target",
         [] {
             ClickProvinceWhere("an own town of another faith",
                                [](CKVPlayer& player, std::int32_t id) { return player.MaySendMissionary(id); });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CMissionaryWindow>(CMissionaryWindow::kPanel);
                 return window != nullptr && g_envoyTarget.load() > 0 && window->GetTarget() == g_envoyTarget.load();
             });
         },
         seconds(20), 10, true},
        {"missionary-sent",
         [] {
             Remember([](CKVPlayer& player) { return static_cast<double>(player.GetMissionaryCost(g_envoyTarget.load())); });
             g_envoysBefore = GetFrameProbe().Missionaries.load();
             ClickSprite("Send missionary", [] {
                 auto* window = PanelAs<CMissionaryWindow>(CMissionaryWindow::kPanel);
                 return window != nullptr ? static_cast<CSprite*>(&window->GetSendButton()) : nullptr;
             });
         },
         [](const FrameProbe& p) { return PaidThePrice(p) && p.Missionaries.load() == g_envoysBefore.load() - 1; },
         seconds(20), 10, false},
    };
}

// The mission panel (once a month has passed, the country is offered its
// missions): an offered mission shown beside the side bar and accepted.
std::vector<Step> MissionSteps() {
    return {
        {"missions",
         [] {
             ClickInterfaceButton(kMissionButton, "the missions button");
             WaitFrames(5, seconds(5));
             RunOnMainThread([] {
                 CKVPlayer* player = GetLocalPlayer();
                 if (player == nullptr || player->missionlist == nullptr) return;
                 std::string states;
                 for (auto* node = player->missionlist->GetHead(); node != nullptr; node = node->next)
                     if (const CKVMission* mission = node->deleted ? nullptr : ResolveMission(node->item))
                         states += std::to_string(mission->GetState()) + " ";
                 std::fprintf(stderr, "harness: the country's missions in the states %s(%d active)\n", states.c_str(),
                              static_cast<int>(player->activemissions));
             });
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == CMissionWindow::kPanel && AskMainThread([] {
                        auto* window = PanelAs<CMissionWindow>(CMissionWindow::kPanel);
                        return window != nullptr && window->GetAvailableList() != nullptr &&
                               window->GetAvailableList()->GetCount() > 0;
                    });
         },
         seconds(20), 10, true},
        {"mission-shown",
         [] {
             RunOnMainThread([] { g_currentMissions = CurrentMissionCount(); });
             ClickFound("the first offered mission", [](Point& at) {
                 auto* window = PanelAs<CMissionWindow>(CMissionWindow::kPanel);
                 CNewListBox* list = window != nullptr ? window->GetAvailableList() : nullptr;
                 if (list == nullptr || list->GetHead() == nullptr) return false;
                 at = Point{list->x + 40, list->y + std::max<std::int32_t>(4, list->GetHead()->item->GetHeight() / 2)};
                 return true;
             });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CMissionWindow>(CMissionWindow::kPanel);
                 return window != nullptr && window->GetShownMission() != nullptr;
             });
         },
         seconds(20), 10, true},
        {"mission-accepted",
         [] {
             ClickSprite("the mission's Accept", [] {
                 auto* window = PanelAs<CMissionWindow>(CMissionWindow::kPanel);
                 if (window != nullptr && window->GetAcceptButton().disabled != 0)
                     std::fprintf(stderr, "harness: Accept is disabled\n");
                 return window != nullptr ? static_cast<CSprite*>(&window->GetAcceptButton()) : nullptr;
             });
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == CMissionWindow::kPanel &&
                    AskMainThread([] { return CurrentMissionCount() > g_currentMissions.load(); });
         },
         seconds(20), 10, true},
    };
}

// ------------------------------------------------------------ the report

// The report's frame, null before it is built.
ReportFrame* Frame() {
    CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? &player->GetFrame() : nullptr;
}

constexpr std::int32_t kIncomePage = 8;
constexpr std::int32_t kProvinceValuePage = 12;
std::atomic<std::int32_t> g_rowProvince{0};

// The table of the report page on screen, null for another page.
CKVTable* ShownTable() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr || !IsEndOfYearReportShown()) return nullptr;
    return dynamic_cast<CKVTable*>(player->GetChapter(player->GetCurrentChapter()).GetCurrentPage());
}

// The column of the table titled "this year", -1 without one.
std::int32_t ThisYearColumn(CKVTable& table) {
    const std::string title = GetText("EYRTHISYEAR");
    const auto& columns = table.GetHeader().columns;
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (!columns[k].symbol && columns[k].title == title) return static_cast<std::int32_t>(k);
    return -1;
}

// The report's forward arrow pressed until the page shows (at most ten
// times).
void StepReportForwardTo(std::int32_t page) {
    for (std::int32_t k = 0; k < 10 && GetFrameProbe().ReportPage.load() < page; ++k) {
        const std::int32_t before = GetFrameProbe().ReportPage.load();
        ClickSprite("the report's forward arrow", []() -> CSprite* {
            ReportFrame* frame = Frame();
            return frame != nullptr ? frame->forward.get() : nullptr;
        });
        WaitFor([before] { return GetFrameProbe().ReportPage.load() != before; }, seconds(10));
    }
}

// The map's view centred on the province's city (to within the view's
// step of 32 pixels at the zoom).
bool MapCentredOn(std::int32_t province) {
    return AskMainThread([province] {
        const CProvince* p = province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
        if (p == nullptr) return false;
        const Point city = p->GetCityPosition();
        const Point centre = CGameMapBase::GetViewCentre();
        const std::int32_t step = 32 << CGameMapBase::GetZoomShift();
        const bool centred = std::abs(centre.x - city.x) <= step && std::abs(centre.y - city.y) <= step;
        if (!centred)
            std::fprintf(stderr, "harness: the view's centre (%d, %d), the city of %d at (%d, %d)\n",
                         static_cast<int>(centre.x), static_cast<int>(centre.y), static_cast<int>(province),
                         static_cast<int>(city.x), static_cast<int>(city.y));
        return centred;
    });
}

// The report opened, each chapter's button pressed in turn (a picture
// each), then the province-value table: a column title sorts it, a row
// closes the report and centres the map on that province.
bool IncomeSortedByThisYear() {
    return AskMainThread([] {
        CKVTable* table = ShownTable();
        return table != nullptr && ThisYearColumn(*table) >= 0 &&
               table->GetHeader().GetSelected() == ThisYearColumn(*table);
    });
}

std::vector<Step> ReportSteps() {
    std::vector<Step> steps = {
        {"report", [] { ClickInterfaceButton(kReportButton, "the report button"); },
         [](const FrameProbe& p) { return p.ReportPage.load() >= 0; }, seconds(20), 5, false},
    };
    for (std::int32_t chapter = 0; chapter < CKVEndOfYearReport::kChapterCount; ++chapter) {
        char name[32];
        std::snprintf(name, sizeof name, "report-chapter-%d", static_cast<int>(chapter + 1));
        steps.push_back({name,
                         [chapter] {
                             ClickSprite("the chapter button", [chapter]() -> CSprite* {
                                 ReportFrame* frame = Frame();
                                 return frame != nullptr && frame->chapters != nullptr
                                            ? frame->chapters->GetButton(chapter)
                                            : nullptr;
                             });
                         },
                         [chapter](const FrameProbe& p) {
                             return p.ReportPage.load() >= 0 &&
                                    AskMainThread([chapter] { return GetLocalPlayer()->GetCurrentChapter() == chapter; });
                         },
                         seconds(20), 5, true});
    }
    // The province-value table: the economy chapter's pages stepped
    // forward to it, a column title clicked, then its first row.
    steps.push_back({"economy-chapter",
                     [] {
                         ClickSprite("the economy chapter's button", []() -> CSprite* {
                             ReportFrame* frame = Frame();
                             return frame != nullptr && frame->chapters != nullptr ? frame->chapters->GetButton(1)
                                                                                   : nullptr;
                         });
                     },
                     [](const FrameProbe& p) {
                         return p.ReportPage.load() >= 0 &&
                                AskMainThread([] { return GetLocalPlayer()->GetCurrentChapter() == 1; });
                     },
                     seconds(20), 3, false});
    // The income table: sorted by this year's figures.
    steps.push_back({"income-table", [] { StepReportForwardTo(kIncomePage); },
                     [](const FrameProbe& p) { return p.ReportPage.load() == kIncomePage; }, seconds(30), 5, true});
    steps.push_back({"income-sorted",
                     [] {
                         // A page just entered lets its first events pass: a
                         // click it let pass is made again.
                         for (int tries = 0; tries < 3 && !IncomeSortedByThisYear(); ++tries) {
                             // A news box may stand over the column titles.
                             CloseMessageBoxes();
                             ClickFound("the column titled this year", [](Point& at) {
                                 CKVTable* table = ShownTable();
                                 if (table == nullptr) return false;
                                 const std::int32_t column = ThisYearColumn(*table);
                                 CKVMenuBtn* title = column >= 0 ? table->GetHeader().GetButton(column) : nullptr;
                                 if (title == nullptr) return false;
                                 at = Point{title->GetScreenPosition().x + title->GetFrameWidth() / 2,
                                            title->GetScreenPosition().y + 5};
                                 return true;
                             });
                             WaitFor([] { return IncomeSortedByThisYear(); }, seconds(5));
                         }
                     },
                     [](const FrameProbe& p) { return p.ReportPage.load() == kIncomePage && IncomeSortedByThisYear(); },
                     seconds(20), 5, true});
    steps.push_back({"province-values",
                     [] {
                         for (std::int32_t k = 0; k < 10 && GetFrameProbe().ReportPage.load() < kProvinceValuePage; ++k) {
                             const std::int32_t before = GetFrameProbe().ReportPage.load();
                             ClickSprite("the report's forward arrow", []() -> CSprite* {
                                 ReportFrame* frame = Frame();
                                 return frame != nullptr ? frame->forward.get() : nullptr;
                             });
                             WaitFor([before] { return GetFrameProbe().ReportPage.load() != before; }, seconds(10));
                         }
                     },
                     [](const FrameProbe& p) { return p.ReportPage.load() == kProvinceValuePage; }, seconds(30), 5,
                     false});
    steps.push_back({"table-sorted",
                     [] {
                         const auto sorted = [] {
                             return AskMainThread([] {
                                 CKVTable* table = ShownTable();
                                 return table != nullptr && table->GetHeader().GetSelected() == 1;
                             });
                         };
                         for (int tries = 0; tries < 3 && !sorted(); ++tries) {
                             CloseMessageBoxes();
                             ClickFound("the tax column's title", [](Point& at) {
                                 CKVTable* table = ShownTable();
                                 CKVMenuBtn* title = table != nullptr ? table->GetHeader().GetButton(1) : nullptr;
                                 if (title == nullptr) return false;
                                 at = Point{title->GetScreenPosition().x + title->GetFrameWidth() / 2,
                                            title->GetScreenPosition().y + 5};
                                 return true;
                             });
                             WaitFor(sorted, seconds(5));
                         }
                     },
                     [](const FrameProbe& p) {
                         return p.ReportPage.load() == kProvinceValuePage && AskMainThread([] {
                                    CKVTable* table = ShownTable();
                                    return table != nullptr && table->GetHeader().GetSelected() == 1;
                                });
                     },
                     seconds(20), 5, true});
    steps.push_back({"table-row",
                     [] {
                         CloseMessageBoxes();
                         ClickFound("the table's first row", [](Point& at) {
                             CKVTable* table = ShownTable();
                             const std::vector<CKVTableEntry*> rows =
                                 table != nullptr ? table->GetRowList() : std::vector<CKVTableEntry*>{};
                             auto* first = rows.empty() ? nullptr : dynamic_cast<CKVLocationEntry*>(rows.front());
                             if (first == nullptr) return false;
                             g_rowProvince = first->province;
                             at = Point{first->x + 20, first->y + 10};
                             return true;
                         });
                     },
                     // The report closes on the province's row, the map centred on it.
                     [](const FrameProbe& p) {
                         return p.ReportPage.load() == -1 && g_rowProvince.load() > 0 &&
                                MapCentredOn(g_rowProvince.load());
                     },
                     seconds(20), 10, true});
    return steps;
}
// ------------------------------------------------------------ other countries

// Countries beside the neighbour the diplomacy steps deal with, each with
// a province of its own: a royal marriage and a war
// each cost a diplomat sent to a country, and a country just sent one may
// not be sent another for a month.
struct OtherCountry {
    std::atomic<std::int32_t> province{0};
    std::atomic<std::int32_t> country{0};
    std::atomic<std::int32_t> x{-1}, y{-1};
};
constexpr std::size_t kOtherCountries = 3;
OtherCountry g_others[kOtherCountries];
constexpr std::size_t kBride = 0;
constexpr std::size_t kEnemy = 1;
constexpr std::size_t kBorrower = 2;

// Foreign countries at peace with the player whose capital it knows,
// other than the neighbour, each with its capital (main thread). The map is
// brought to a country's capital when the run deals with it.
void FindOtherCountries() {
    CKVPlayer* player = GetLocalPlayer();
    for (OtherCountry& other : g_others) {
        other.country = 0;
        other.province = 0;
        other.x = -1;
    }
    if (player == nullptr) return;
    std::size_t found = 0;
    for (std::int32_t index = 1; index < GetCountryCount() && found < kOtherCountries; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || country == player || country->eliminated != 0 ||
            index == g_country.neighbourCountry.load() || !IsOrdinaryCountryIndex(index) ||
            player->GetDiplomacy()->relationrecords[index].atwar != 0 || !CapitalKnown(*player, *country) ||
            !GetProvince(country->capital)->IsLand())
            continue;
        OtherCountry& other = g_others[found++];
        other.province = country->capital;
        other.country = index;
        std::fprintf(stderr, "harness: the country %d with its capital %d\n", static_cast<int>(index),
                     static_cast<int>(country->capital));
    }
}

// The map centred on the country's capital (as a click on the minimap
// does), and a point of it on the screen found (main thread).
void BringToScreen(OtherCountry& other) {
    CKVPlayer* player = GetLocalPlayer();
    other.x = -1;
    if (player == nullptr || other.province.load() == 0) return;
    const Point centre = CGameMapBase::GetProvinceCentre(other.province.load());
    CGameMapBase::SetMapViewCentre(centre.x, centre.y);
}

void FindOnScreen(OtherCountry& other) {
    CKVPlayer* player = GetLocalPlayer();
    Point at{};
    if (player == nullptr || !ScreenPointOfProvince(*player, other.province.load(), at)) return;
    other.y = at.y;
    other.x = at.x;
}

// A click on the country's province found on the screen: the diplomacy
// panel targets the country and opens its action menu.
void ClickToTarget(OtherCountry& other) {
    ClickScreen(other.x.load(), other.y.load());
    const std::int32_t country = other.country.load();
    WaitFor([country] {
        return Shows([country](const FrameProbe&) {
            return g_view.target.load() == country && g_view.actionMenu.load();
        })(GetFrameProbe());
    }, seconds(10));
}

// The diplomacy panel's view chosen by its radio button and the country
// picked by a click on its province: its action menu opens.
// The diplomacy panel's view chosen by its radio button (clicked again
// when a panel just opened let the first click pass).
CMessageBoxBase* TopMessageBox();

// The windows drawn over the interface, topmost last (for the log when a
// click did not take).
std::string WindowsOnTop() {
    std::string names;
    if (CInterface* root = GetInterface())
        root->GetWindows().ForEach([&](CDrawable* window) {
            if (window != nullptr) names += std::string(typeid(*window).name()) + " ";
        });
    return names;
}

bool LagWindowOpen() {
    bool open = false;
    if (CInterface* root = GetInterface())
        root->GetWindows().ForEach([&](CDrawable* window) {
            if (dynamic_cast<CLagMessage*>(window) != nullptr) open = true;
        });
    return open;
}

// A click the panel did not get: something stood over it. The host's lag
// window (a slow client under load) closes by itself once the client
// answers again, so the run waits for it; a message box that came up over
// the panel (a country's news) is read and closed, as a player would.
void ClearWhatCoversThePanel() {
    auto names = std::make_shared<std::string>();
    RunOnMainThread([names] { *names = WindowsOnTop(); });
    std::fprintf(stderr, "harness: the click did not take; windows: %s\n", names->c_str());
    if (AskMainThread([] { return LagWindowOpen(); }))
        WaitFor([] { return !AskMainThread([] { return LagWindowOpen(); }); }, seconds(90));
    if (AskMainThread([] { return TopMessageBox() != nullptr; })) CloseAMessageBox();
}

void ChooseDiplomacyView(std::int32_t view) {
    for (int tries = 0; tries < 5; ++tries) {
        if (tries > 0) ClearWhatCoversThePanel();
        ClickFound("the view's radio button", [view](Point& at) {
            CDiplomacyWindow* window = DiplomacyPanel();
            CKVMenuBtn* button = window != nullptr ? window->GetRadio().GetButton(view) : nullptr;
            if (button == nullptr) return false;
            at = MiddleOf(*button);
            return true;
        });
        if (WaitFor([view] { return Shows([view](const FrameProbe&) { return g_view.view.load() == view; })(GetFrameProbe()); },
                    seconds(5)))
            return;
    }
}

void PickCountry(OtherCountry& other, std::int32_t view) {
    ChooseDiplomacyView(view);
    RunOnMainThread([&other] { BringToScreen(other); });
    WaitFrames(3, seconds(5));
    RunOnMainThread([&other] { FindOnScreen(other); });
    std::fprintf(stderr, "harness: the country %d's capital at (%d, %d)\n", static_cast<int>(other.country.load()),
                 static_cast<int>(other.x.load()), static_cast<int>(other.y.load()));
    ClickToTarget(other);
}

constexpr std::int32_t kRoyalMarriage = 0;
constexpr std::int32_t kOfferLoanButton = 86;
constexpr std::int32_t kLoansPanel = 19;

// The screen point of the open right-click menu's line of the button
// (main thread); false without the menu or the line.
bool MenuLinePoint(std::int32_t button, Point& at) {
    CKVPlayer* player = GetLocalPlayer();
    CRightClickMenu* menu = player != nullptr ? player->GetRightClickMenu() : nullptr;
    if (menu == nullptr || menu->GetWindow() == nullptr) return false;
    std::int32_t top = menu->y;
    for (auto* node = menu->GetHead(); node != nullptr; node = node->next) {
        const auto* action = dynamic_cast<const CRightClickAction*>(node->item);
        if (action != nullptr && action->value == button) {
            if (!action->enabled) std::fprintf(stderr, "harness: the menu's line %d is disabled\n", static_cast<int>(button));
            at = Point{menu->x + 20, top + 6};
            return true;
        }
        top += node->item->GetHeight();
    }
    return false;
}

bool RightClickMenuOpen() {
    return AskMainThread([] { return GetLocalPlayer() != nullptr && GetLocalPlayer()->GetRightClickMenu() != nullptr; });
}

// A royal marriage proposed to a country other than the neighbour; a loan
// offered to a third country from its province's right-click menu.
std::vector<Step> MarriageAndLoanSteps() {
    return {
        {"royal-marriage",
         [] {
             PickCountry(g_others[kBride], CDiplomacyWindow::kAllianceView);
             g_diplomatsBefore = GetFrameProbe().Diplomats.load();
             ClickActionLine(kRoyalMarriage);
         },
         [](const FrameProbe& p) { return p.Diplomats.load() == g_diplomatsBefore.load() - 1; }, seconds(20), 5, true},
        {"loan-diplomat", nullptr, [](const FrameProbe& p) { return p.Diplomats.load() >= 1; }, seconds(60), 0, false},
        {"loan-menu",
         [] {
             OtherCountry& borrower = g_others[kBorrower];
             RunOnMainThread([] { BringToScreen(g_others[kBorrower]); });
             WaitFrames(3, seconds(5));
             RunOnMainThread([] { FindOnScreen(g_others[kBorrower]); });
             const std::int32_t x = borrower.x.load(), y = borrower.y.load();
             std::fprintf(stderr, "harness: a right click on the country %d's capital at (%d, %d)\n",
                          static_cast<int>(borrower.country.load()), static_cast<int>(x), static_cast<int>(y));
             if (x < 0) return;
             MovePointer(x, y);
             WaitFrames(2, seconds(5));
             e2e::PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, x, y);
             e2e::PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x, y);
         },
         [](const FrameProbe&) { return RightClickMenuOpen(); }, seconds(20), 5, true},
        {"loans-panel",
         [] {
             // The pointer moves onto the line inside the menu first: the
             // menu closes once the pointer leaves it.
             auto at = std::make_shared<Point>(Point{-1, -1});
             RunOnMainThread([at] {
                 Point line{};
                 if (MenuLinePoint(kOfferLoanButton, line)) *at = line;
             });
             if (at->x < 0) {
                 std::fprintf(stderr, "harness: the menu has no loan line\n");
                 return;
             }
             std::fprintf(stderr, "harness: the menu's loan line at (%d, %d)\n", static_cast<int>(at->x),
                          static_cast<int>(at->y));
             ClickScreen(at->x, at->y);
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == kLoansPanel && AskMainThread([] {
                        auto* window = PanelAs<CLoansWindow>(kLoansPanel);
                        return window != nullptr && window->Borrower() != nullptr &&
                               window->Borrower()->GetIndex() == g_others[kBorrower].country.load();
                    });
         },
         seconds(20), 10, true},
        {"loan-raised",
         [] {
             ClickSprite("the amount's up arrow", []() -> CSprite* {
                 auto* window = PanelAs<CLoansWindow>(kLoansPanel);
                 return window != nullptr ? &window->GetUp(CLoansWindow::kAmount) : nullptr;
             });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CLoansWindow>(kLoansPanel);
                 return window != nullptr && window->GetValue(CLoansWindow::kAmount) > 100;
             });
         },
         seconds(20), 5, false},
        {"loan-offered",
         [] {
             // An answer to an earlier proposal (the marriage) may have
             // opened its box meanwhile.
             CloseMessageBoxes();
             Remember([](CKVPlayer&) {
                 auto* window = PanelAs<CLoansWindow>(kLoansPanel);
                 return window != nullptr ? static_cast<double>(window->GetValue(CLoansWindow::kAmount)) : -1.0;
             });
             g_diplomatsBefore = GetFrameProbe().Diplomats.load();
             RunOnMainThread([] {
                 auto* window = PanelAs<CLoansWindow>(kLoansPanel);
                 if (window != nullptr && !window->CanOffer()) std::fprintf(stderr, "harness: the offer is disabled\n");
             });
             ClickInterfaceButton(CLoansWindow::kOfferButton, "the loan's offer button");
         },
         // Opened from the right-click menu, the offer leaves the side bar
         // empty.
         [](const FrameProbe& p) {
             return PaidThePrice(p) && p.Diplomats.load() == g_diplomatsBefore.load() - 1 &&
                    p.ShownPanel.load() != kLoansPanel;
         },
         seconds(20), 10, true},
    };
}

// ------------------------------------------------------------ news with a second button

// The message types whose boxes the run uses: a stability lost (its detail
// button opens the panel concerned) and a peace accepted (its go-to button
// centres the map on the province concerned).
constexpr std::int32_t kStabilityDropMessage = 15;
constexpr std::int32_t kPeaceAcceptedMessage = 41;

// The newest open box of the message type (the one drawn on top), null
// without one (main thread).
CMessageBoxTwoButtons* NewsBox(std::int32_t type) {
    CInterface* root = GetInterface();
    CMessageBoxTwoButtons* found = nullptr;
    if (root != nullptr)
        root->GetWindows().ForEach([&](CDrawable* window) {
            auto* box = dynamic_cast<CMessageBoxTwoButtons*>(window);
            if (box != nullptr && box->GetMessageType() == type && box->GetSecondButton() != nullptr) found = box;
        });
    return found;
}

std::int32_t NewsBoxCount(std::int32_t type) {
    CInterface* root = GetInterface();
    std::int32_t count = 0;
    if (root != nullptr)
        root->GetWindows().ForEach([&](CDrawable* window) {
            auto* box = dynamic_cast<CMessageBoxTwoButtons*>(window);
            if (box != nullptr && box->GetMessageType() == type) ++count;
        });
    return count;
}

// Clicks the first (OK) or the second button of the newest box of the type.
// The message box drawn on top (the last in the window list: it takes a
// click first); null without one.
CMessageBoxBase* TopMessageBox() {
    CInterface* root = GetInterface();
    CMessageBoxBase* top = nullptr;
    if (root != nullptr)
        root->GetWindows().ForEach([&](CDrawable* window) {
            if (auto* box = dynamic_cast<CMessageBoxBase*>(window)) top = box;
        });
    return top;
}

// Other news stacked over the type's box (what came the same day: a
// revolt, a country's answer) are read and closed first, as a player
// clears what covers the box.
void CloseNewsAbove(std::int32_t type) {
    for (int k = 0; k < 20; ++k) {
        const bool covered = AskMainThread([type] {
            CMessageBoxTwoButtons* box = NewsBox(type);
            CMessageBoxBase* top = TopMessageBox();
            return box != nullptr && top != nullptr && top != box;
        });
        if (!covered || !CloseAMessageBox()) return;
    }
}

void ClickNewsButton(std::int32_t type, bool second) {
    CloseNewsAbove(type);
    ClickFound(second ? "the news' second button" : "the news' OK", [type, second](Point& at) {
        CMessageBoxTwoButtons* box = NewsBox(type);
        if (box == nullptr) return false;
        const CKVGenericButton& button = second ? *box->GetSecondButton() : *box->GetFirstButton();
        at = Point{box->GetX() + button.GetPosition().x + button.GetWidth() / 2,
                   box->GetY() + button.GetPosition().y + button.GetHeight() / 2};
        return true;
    });
}

// The map's view centred on the province's middle, where a go-to button
// puts it (to within the view's step of 32 pixels at the zoom).
bool ViewCentredOnProvince(std::int32_t province) {
    const Point middle = CGameMapBase::GetProvinceCentre(province);
    const Point centre = CGameMapBase::GetViewCentre();
    const std::int32_t step = 32 << CGameMapBase::GetZoomShift();
    return std::abs(centre.x - middle.x) <= step && std::abs(centre.y - middle.y) <= step;
}

// The type's display as the message settings let a player choose it: a
// box, or back to what it was.
std::atomic<std::int32_t> g_savedEnabled{-1}, g_savedBox{-1};
void ShowTypeInABox(std::int32_t type, bool box) {
    RunOnMainThread([type, box] {
        MessageType* shown = GetMessageType(type);
        if (shown == nullptr) return;
        if (box) {
            g_savedEnabled = shown->enabled;
            g_savedBox = shown->box;
            shown->enabled = 1;
            shown->box = 1;
        } else if (g_savedBox.load() >= 0) {
            shown->enabled = g_savedEnabled.load();
            shown->box = g_savedBox.load();
        }
    });
}

// The province the news of the peace names.
std::atomic<std::int32_t> g_newsProvince{0};

// The news of the stability the war cost (the run shows that type in a
// box, as the message settings let a player do): its detail button opens
// the panel the box names, and OK closes the boxes.
std::vector<Step> StabilityNewsSteps() {
    return {
        {"stability-news", nullptr,
         [](const FrameProbe&) { return AskMainThread([] { return NewsBox(kStabilityDropMessage) != nullptr; }); },
         seconds(20), 10, true},
        {"stability-detail", [] { ClickNewsButton(kStabilityDropMessage, true); },
         [](const FrameProbe& p) {
             return AskMainThread([shown = p.ShownPanel.load()] {
                 CMessageBoxTwoButtons* box = NewsBox(kStabilityDropMessage);
                 auto* detail = dynamic_cast<CMessageBoxDetail*>(box);
                 // The box stays open over the panel it opened.
                 return detail != nullptr && detail->GetPanel() > 0 && shown == detail->GetPanel();
             });
         },
         seconds(20), 10, true},
        {"stability-news-read",
         [] {
             for (int k = 0; k < 8 && AskMainThread([] { return NewsBox(kStabilityDropMessage) != nullptr; }); ++k) {
                 ClickNewsButton(kStabilityDropMessage, false);
                 WaitFrames(3, seconds(5));
             }
             ShowTypeInABox(kStabilityDropMessage, false);
         },
         [](const FrameProbe&) { return AskMainThread([] { return NewsBoxCount(kStabilityDropMessage) == 0; }); },
         seconds(20), 0, false},
    };
}

// ------------------------------------------------------------ war and peace

// The first open proposal popup, null without one.
CPopupDialog* FirstPopup() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return nullptr;
    for (auto* node = player->GetPopups().GetHead(); node != nullptr; node = node->next)
        if (!node->deleted)
            if (auto* popup = dynamic_cast<CPopupDialog*>(node->item)) return popup;
    return nullptr;
}

// The first popup opened from its folded icon (when folded), then its
// answer button clicked.
void AnswerPopup(bool accept) {
    if (AskMainThread([] { return FirstPopup() != nullptr && FirstPopup()->IsFolded(); })) {
        ClickSprite("the popup's folded icon", []() -> CSprite* {
            CPopupDialog* popup = FirstPopup();
            return popup != nullptr ? &popup->GetIcon() : nullptr;
        });
        WaitFor([] { return AskMainThread([] { return FirstPopup() != nullptr && !FirstPopup()->IsFolded(); }); },
                seconds(10));
    }
    WaitFrames(5, seconds(5));
    ClickSprite(accept ? "the popup's Accept" : "the popup's Decline", [accept]() -> CSprite* {
        CPopupDialog* popup = FirstPopup();
        if (popup == nullptr) return nullptr;
        return accept ? static_cast<CSprite*>(&popup->GetAcceptButton())
                      : static_cast<CSprite*>(&popup->GetDeclineButton());
    });
    WaitFrames(20, seconds(10));
    RunOnMainThread([] {
        CPopupDialog* popup = FirstPopup();
        if (popup == nullptr) return;
        std::fprintf(stderr, "harness: a popup stays open: folded %d, still valid %d, Accept %s\n",
                     popup->IsFolded() ? 1 : 0, popup->IsStillValid() ? 1 : 0,
                     popup->GetAcceptButton().disabled != 0 ? "disabled" : "enabled");
    });
}

// The message type of an invitation into a military alliance.
constexpr std::int32_t kMilitaryAllianceMessage = 53;

bool AlliedWithTheNeighbour() {
    return AskMainThread([] {
        CKVPlayer* player = GetLocalPlayer();
        const std::int32_t neighbour = g_country.neighbourCountry.load();
        return player != nullptr && neighbour > 0 && player->GetDiplomacy()->relationrecords[neighbour].military != 0;
    });
}

// The diplomacy panel (by its button when another shows) in its alliance
// view.
void ShowAllianceView() {
    if (GetFrameProbe().ShownPanel.load() != CDiplomacyWindow::kPanel) {
        ClickInterfaceButton(kDiplomacyButton, "the diplomacy button");
        WaitFor([] { return GetFrameProbe().ShownPanel.load() == CDiplomacyWindow::kPanel; }, seconds(10));
    }
    ClickFound("the alliance view's radio button", [](Point& at) {
        CDiplomacyWindow* window = DiplomacyPanel();
        CKVMenuBtn* button = window != nullptr ? window->GetRadio().GetButton(CDiplomacyWindow::kAllianceView) : nullptr;
        if (button == nullptr) return false;
        at = MiddleOf(*button);
        return true;
    });
}

bool AtWarWith(std::int32_t country) {
    return AskMainThread([country] {
        CKVPlayer* player = GetLocalPlayer();
        return player != nullptr && country > 0 && player->GetDiplomacy()->relationrecords[country].atwar != 0;
    });
}

bool AtWarWithTheEnemy() { return AtWarWith(g_others[kEnemy].country.load()); }

std::atomic<std::int32_t> g_cashLimit{0};
constexpr std::int32_t kOfferPeace = 7;
constexpr std::int32_t kPeacePanel = 16;

// The country the campaign's player starts at war with, and a province of
// it the player's army holds (found on the main thread).
OtherCountry g_foe;
std::atomic<std::int32_t> g_heldProvince{0};

void FindTheCampaignsEnemy() {
    CKVPlayer* player = GetLocalPlayer();
    g_foe.country = 0;
    g_foe.province = 0;
    g_heldProvince = 0;
    if (player == nullptr) return;
    for (std::int32_t index = 1; index < GetCountryCount() && g_foe.country.load() == 0; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || country == player || country->eliminated != 0 ||
            player->GetDiplomacy()->relationrecords[index].atwar == 0 || !CapitalKnown(*player, *country))
            continue;
        for (auto* node = country->ownedprovinces.GetHead(); node != nullptr; node = node->next)
            if (const CProvince* p = GetProvince(node->item); p != nullptr && p->GetController() == player) {
                g_heldProvince = node->item;
                break;
            }
        g_foe.province = country->capital;
        g_foe.country = index;
    }
    std::fprintf(stderr, "harness: at war with the country %d (capital %d); the player holds its province %d; "
                 "%d diplomats\n",
                 static_cast<int>(g_foe.country.load()), static_cast<int>(g_foe.province.load()),
                 static_cast<int>(g_heldProvince.load()), static_cast<int>(player->diplomats));
}

// The player may send the country a peace offer (a diplomat may go to it).
bool MayOfferPeace(std::int32_t country) {
    CKVPlayer* player = GetLocalPlayer();
    return player != nullptr && country > 0 && player->CanOfferPeace(country);
}

// The player's demand to the country as the list of offers holds it, null
// without one.
CKVPeaceOffer* ListedDemandTo(std::int32_t country) {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return nullptr;
    for (auto* node = GetPeaceOfferList().GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr && node->item->from == player->GetIndex() && node->item->demanding != 0 &&
            node->item->to == country)
            return node->item;
    return nullptr;
}

// Popups that arrived while the clock ran are declined (none is the run's).
void AnswerOpenPopups() {
    for (int k = 0; k < 5 && GetFrameProbe().OpenPopups.load() > 0; ++k) {
        AnswerPopup(false);
        WaitFrames(5, seconds(5));
    }
}

// What the demand asked for, and the player's treasury when it was sent.
std::atomic<std::int32_t> g_demandedProvince{0};
std::atomic<double> g_demandedCash{0.0};
std::atomic<double> g_treasuryAtDemand{0.0};

// The campaign's war, which the player's army has carried into the enemy's
// land from the first day: the peace panel from the treaty view, Demand,
// the held province picked and cash raised with Ctrl and plus (as far as
// the enemy can pay), Send; the enemy, played by the run through its own
// sender, accepts, and the province and the cash change hands.
std::vector<Step> DemandSteps() {
    return {
        {"campaign-war", [] { RunOnMainThread(FindTheCampaignsEnemy); },
         [](const FrameProbe&) {
             return g_foe.country.load() > 0 && g_heldProvince.load() > 0 &&
                    AskMainThread([] { return MayOfferPeace(g_foe.country.load()); });
         },
         seconds(20), 0, false},
        {"peace-panel",
         [] {
             // A message or popup may take the first clicks.
             for (int tries = 0; tries < 3 && GetFrameProbe().ShownPanel.load() != kPeacePanel; ++tries) {
                 CloseMessageBoxes();
                 AnswerOpenPopups();
                 ShowAllianceView();
                 WaitFrames(5, seconds(5));
                 PickCountry(g_foe, CDiplomacyWindow::kAllianceView);
                 ClickActionLine(kOfferPeace);
                 if (WaitFor([] { return GetFrameProbe().ShownPanel.load() == kPeacePanel; }, seconds(8))) break;
                 TellWhatShows();
             }
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == kPeacePanel && AskMainThread([] {
                        auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                        return window != nullptr && window->GetPage() == CPeaceOfferWindow::kChoicePage;
                    });
         },
         seconds(30), 10, true},
        {"peace-demand",
         [] {
             ClickSprite("Demand", []() -> CSprite* {
                 auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                 return window != nullptr ? &window->GetChoice(0) : nullptr;
             });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                 return window != nullptr && window->GetPage() == CPeaceOfferWindow::kTermsPage;
             });
         },
         seconds(20), 5, false},
        // The held province is the list's line to pick.
        {"demand-province",
         [] {
             ClickFound("the held province's line", [](Point& at) {
                 auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                 if (window == nullptr) return false;
                 CNewListBox& list = window->GetProvinceListBox();
                 std::int32_t y = list.y;
                 for (auto* node = list.GetHead(); node != nullptr; node = node->next) {
                     const std::int32_t height = std::max<std::int32_t>(8, node->item->GetHeight());
                     at = Point{list.x + 30, y + height / 2};
                     return true;
                 }
                 std::fprintf(stderr, "harness: the peace panel lists no province\n");
                 return false;
             });
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                 return window != nullptr && window->GetOffer() != nullptr &&
                        window->GetOffer()->NamesProvince(g_heldProvince.load());
             });
         },
         seconds(20), 5, false},
        {"demand-cash",
         [] {
             RunOnMainThread([] {
                 auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                 if (window == nullptr) return;
                 g_cashLimit = window->GetCashLimit();
                 std::fprintf(stderr, "harness: the enemy may pay %d; plus is %s; the war score %d, the cost %d\n",
                              static_cast<int>(g_cashLimit.load()),
                              window->GetPlus().disabled != 0 ? "disabled" : "enabled",
                              static_cast<int>(window->GetWarScore()),
                              window->GetOffer() != nullptr ? static_cast<int>(window->GetOffer()->cost) : -1);
             });
             if (g_cashLimit.load() <= 0) return;
             e2e::PushKey(SDL_KEYDOWN, SDLK_LCTRL);
             WaitFrames(2, seconds(5));
             ClickSprite("plus", []() -> CSprite* {
                 auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                 return window != nullptr ? &window->GetPlus() : nullptr;
             });
             WaitFrames(2, seconds(5));
             e2e::PushKey(SDL_KEYUP, SDLK_LCTRL);
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                 return window != nullptr && window->GetOffer() != nullptr &&
                        (window->GetOffer()->cash > 0.0f || g_cashLimit.load() <= 0);
             });
         },
         seconds(20), 10, true},
        // Send (a second time when the first cut the cash to the limit):
        // the demand reaches the authority, which lists it.
        {"demand-sent",
         [] {
             for (int tries = 0; tries < 2 && GetFrameProbe().ShownPanel.load() == kPeacePanel; ++tries) {
                 RunOnMainThread([] {
                     auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                     if (window != nullptr && window->GetSend().disabled != 0)
                         std::fprintf(stderr, "harness: Send is disabled: %s\n", window->GetMessage().c_str());
                     if (CKVPlayer* player = GetLocalPlayer()) g_treasuryAtDemand = player->treasury;
                     // The terms as sent: the computer-run enemy may answer
                     // before the next look at the list.
                     if (const CKVPeaceOffer* offer = window != nullptr ? window->GetOffer() : nullptr;
                         offer != nullptr && offer->NamesProvince(g_heldProvince.load())) {
                         g_demandedProvince = g_heldProvince.load();
                         g_demandedCash = offer->cash;
                     }
                     // The enemy is run by the computer: it takes the
                     // demand, as the run's road goes on from a won war.
                     SetConsoleSwitch(kSwitchAIAcceptsAll, true);
                 });
                 ClickSprite("Send", []() -> CSprite* {
                     auto* window = PanelAs<CPeaceOfferWindow>(kPeacePanel);
                     return window != nullptr ? static_cast<CSprite*>(&window->GetSend()) : nullptr;
                 });
                 WaitFor([] { return GetFrameProbe().ShownPanel.load() != kPeacePanel; }, seconds(5));
             }
         },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() != kPeacePanel && AskMainThread([] {
                        if (g_demandedProvince.load() != g_heldProvince.load()) return false;
                        // Listed, or already taken by the enemy.
                        const CKVPeaceOffer* offer = ListedDemandTo(g_foe.country.load());
                        return (offer != nullptr && offer->NamesProvince(g_heldProvince.load())) ||
                               NewsBox(kPeaceAcceptedMessage) != nullptr;
                    });
         },
         seconds(30), 5, false},
        // The enemy accepts through its own sender: the war is over, the
        // province is the player's and the cash is in its treasury.
        {"demand-accepted",
         [] {
             RunOnMainThread([] {
                 CKVPlayer* player = GetLocalPlayer();
                 CKVCountry* foe = GetCountryByIndex(g_foe.country.load());
                 CKVPeaceOffer* offer = ListedDemandTo(g_foe.country.load());
                 SetConsoleSwitch(kSwitchAIAcceptsAll, false);
                 if (player == nullptr || foe == nullptr || offer == nullptr) return;
                 std::fprintf(stderr, "harness: the enemy accepts the demand of province %d and %.2f ducats\n",
                              static_cast<int>(g_demandedProvince.load()), g_demandedCash.load());
                 foe->SendReqAcceptPeace(player->GetIndex(), offer->GetIdentity());
             });
         },
         // The news of the peace, with a go-to button.
         [](const FrameProbe&) { return AskMainThread([] { return NewsBox(kPeaceAcceptedMessage) != nullptr; }); },
         seconds(30), 10, true},
        // Its go-to button centres the map on the province the news names
        // (the view moved away first) and leaves the box open.
        {"peace-news-go-to",
         [] {
             RunOnMainThread([] {
                 auto* box = dynamic_cast<CMessageBoxGoto*>(NewsBox(kPeaceAcceptedMessage));
                 const std::int32_t province = box != nullptr ? box->GetProvince() : -1;
                 g_newsProvince = province;
                 if (province <= 0) return;
                 const Point middle = CGameMapBase::GetProvinceCentre(province);
                 CGameMapBase::SetMapViewCentre(middle.x + 640, middle.y + 320);
                 std::fprintf(stderr, "harness: the news names province %d; the view away from it: %d\n",
                              static_cast<int>(province), ViewCentredOnProvince(province) ? 0 : 1);
             });
             WaitFrames(3, seconds(5));
             ClickNewsButton(kPeaceAcceptedMessage, true);
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 return g_newsProvince.load() > 0 && NewsBox(kPeaceAcceptedMessage) != nullptr &&
                        ViewCentredOnProvince(g_newsProvince.load());
             });
         },
         seconds(20), 10, true},
        {"demand-won",
         [] {
             // The news read, the enemy's treaties shown anew.
             ClickNewsButton(kPeaceAcceptedMessage, false);
             WaitFrames(3, seconds(5));
             CloseMessageBoxes();
             PickCountry(g_foe, CDiplomacyWindow::kAllianceView);
         },
         Shows([](const FrameProbe&) {
             return !AtWarWith(g_foe.country.load()) && AskMainThread([] {
                        CKVPlayer* player = GetLocalPlayer();
                        const CProvince* province = GetProvince(g_demandedProvince.load());
                        // No war of the two is left in the game's list.
                        for (auto* node = GetWarList().GetHead(); node != nullptr; node = node->next) {
                            const CKVWar* war = node->item;
                            if (war != nullptr && player != nullptr &&
                                (war->IsAttacker(player->GetIndex()) || war->IsDefender(player->GetIndex())) &&
                                (war->IsAttacker(g_foe.country.load()) || war->IsDefender(g_foe.country.load())))
                                return false;
                        }
                        return player != nullptr && province != nullptr && province->GetOwner() == player &&
                               std::abs(player->treasury - (g_treasuryAtDemand.load() + g_demandedCash.load())) < 1.0;
                    });
         }),
         seconds(30), 10, true},
    };
}

// The neighbour, played by the run through its own sender, invites the
// player into an alliance, accepted in its popup; war declared on another
// country through the action menu and its question, the new ally not
// called to arms in the popup that asks; that enemy offers a white peace
// through its own sender, and the player accepts it in the popup; then the
// campaign's war ended by a demand.
std::vector<Step> WarAndPeaceSteps() {
    std::vector<Step> steps = {
        {"alliance-invitation",
         [] {
             RunOnMainThread([] {
                 CKVPlayer* player = GetLocalPlayer();
                 CKVCountry* neighbour = GetCountryByIndex(g_country.neighbourCountry.load());
                 // The sample settings open this proposal at once; the run
                 // turns its box off, as the message settings let a player
                 // do, so that it arrives folded.
                 if (MessageType* type = GetMessageType(kMilitaryAllianceMessage)) type->box = 0;
                 if (player != nullptr && neighbour != nullptr)
                     neighbour->ProposeAlliance(kAllianceMilitary, player->GetIndex());
             });
             WaitFrames(30, seconds(10));
             RunOnMainThread([] {
                 CPopupDialog* popup = FirstPopup();
                 std::fprintf(stderr, "harness: %d popups open, the first %s\n",
                              static_cast<int>(GetFrameProbe().OpenPopups.load()),
                              popup == nullptr ? "missing" : popup->IsFolded() ? "folded" : "unfolded");
             });
         },
         [](const FrameProbe& p) {
             return p.OpenPopups.load() >= 1 &&
                    AskMainThread([] { return FirstPopup() != nullptr && FirstPopup()->IsFolded(); });
         },
         seconds(20), 10, true},
        // The pointer on the folded icon, 4 pixels into it: the roll-over
        // names the proposal as its popup does.
        {"alliance-icon-hint",
         [] {
             auto at = std::make_shared<Point>(Point{-1, -1});
             RunOnMainThread([at] {
                 if (CPopupDialog* popup = FirstPopup()) *at = popup->GetIconPosition();
             });
             if (at->x < 0) {
                 std::fprintf(stderr, "harness: no folded icon to point at\n");
                 return;
             }
             MovePointer(at->x + 4, at->y + 4);
             WaitFrames(2, seconds(5));
         },
         [](const FrameProbe&) {
             return AskMainThread([] {
                 CPopupDialog* popup = FirstPopup();
                 CKVPlayer* player = GetLocalPlayer();
                 const char* hint = popup != nullptr ? popup->RollOverText() : nullptr;
                 return player != nullptr && popup != nullptr && popup->IsFolded() && hint != nullptr && hint[0] != '\0' &&
                        std::string(player->GetRollOverTitle()) == hint;
             });
         },
         seconds(20), 5, true},
        {"alliance-unfolded",
         [] {
             ClickSprite("the popup's folded icon", []() -> CSprite* {
                 CPopupDialog* popup = FirstPopup();
                 return popup != nullptr ? &popup->GetIcon() : nullptr;
             });
         },
         [](const FrameProbe&) {
             return AskMainThread([] { return FirstPopup() != nullptr && !FirstPopup()->IsFolded(); });
         },
         seconds(20), 10, true},
        // Accepted, the alliance stands in the alliance view.
        {"alliance-answered", [] { AnswerPopup(true); },
         [](const FrameProbe& p) { return p.OpenPopups.load() == 0 && AlliedWithTheNeighbour(); }, seconds(20), 10,
         false},
        {"alliance-listed", [] { ShowAllianceView(); },
         Shows([](const FrameProbe&) {
             return g_view.view.load() == CDiplomacyWindow::kAllianceView && AlliedWithTheNeighbour();
         }),
         seconds(20), 10, true},
    };
    std::vector<Step> war = {
        {"war-declared",
         [] {
             // The answers to the diplomats sent before (the marriage, the
             // loan) stand as news over the panel.
             CloseMessageBoxes();
             ShowTypeInABox(kStabilityDropMessage, true);
             PickCountry(g_others[kEnemy], CDiplomacyWindow::kAllianceView);
             ClickActionLine(kDeclareWar);
             WaitFor([] {
                 return Shows([](const FrameProbe&) { return g_view.mode.load() == CDiplomacyWindow::kConfirming; })(
                     GetFrameProbe());
             }, seconds(10));
             ClickFound("the war question's OK", [](Point& at) {
                 CDiplomacyWindow* window = DiplomacyPanel();
                 if (window == nullptr) return false;
                 at = MiddleOf(window->GetOK());
                 return true;
             });
         },
         [](const FrameProbe&) { return AtWarWithTheEnemy(); }, seconds(20), 10, true},
        // The new ally is asked to join the war in a popup of its own.
        {"call-to-arms", nullptr, [](const FrameProbe& p) { return p.OpenPopups.load() >= 1; }, seconds(20), 5, false},
        {"allies-not-called", [] { AnswerPopup(false); },
         [](const FrameProbe& p) { return p.OpenPopups.load() == 0; }, seconds(20), 5, false},
        {"enemy-peace-offer",
         [] {
             RunOnMainThread([] {
                 CKVPlayer* player = GetLocalPlayer();
                 CKVCountry* enemy = GetCountryByIndex(g_others[kEnemy].country.load());
                 CKVWar* war = player != nullptr && enemy != nullptr
                                   ? player->GetDiplomacy()->FindWarWith(enemy->GetIndex())
                                   : nullptr;
                 if (war == nullptr) return;
                 // A white peace, offered by the enemy's own sender.
                 CKVPeaceOffer offer;
                 offer.war = war->GetIdentity();
                 offer.from = enemy->GetIndex();
                 offer.to = player->GetIndex();
                 enemy->SendReqCreatePeaceOffer(offer);
             });
         },
         [](const FrameProbe& p) { return p.OpenPopups.load() >= 1; }, seconds(20), 10, true},
        // Accepted, the peace ends the war: it is gone from the alliance view.
        {"peace-accepted", [] { AnswerPopup(true); },
         [](const FrameProbe& p) { return p.OpenPopups.load() == 0 && !AtWarWithTheEnemy(); }, seconds(20), 10,
         false},
        {"peace-made", [] { ShowAllianceView(); },
         Shows([](const FrameProbe&) {
             return g_view.view.load() == CDiplomacyWindow::kAllianceView && !AtWarWithTheEnemy();
         }),
         seconds(20), 10, true},
    };
    // Right after the declaration: the news of the stability it cost.
    std::vector<Step> news = StabilityNewsSteps();
    war.insert(war.begin() + 1, std::make_move_iterator(news.begin()), std::make_move_iterator(news.end()));
    for (Step& step : war) steps.push_back(std::move(step));
    for (Step& step : DemandSteps()) steps.push_back(std::move(step));
    return steps;
}

// ------------------------------------------------------------ a new year, save, load and the end

// The game's year as the frame shows it, -1 without a game.
std::int64_t ShownYear() {
    const std::int64_t days = GetFrameProbe().GameDateDays.load();
    return days < 0 ? -1 : days / GameDate::kDaysPerYear;
}

bool ClockRunning() { return AskMainThread([] { return GetClock() != nullptr && GetClock()->IsRunning(); }); }

constexpr std::int32_t kIncomesGraphPage = 10;
constexpr std::int32_t kTheHistoryChapter = 6;

CKVGraph* IncomesGraph() {
    CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? dynamic_cast<CKVGraph*>(player->GetPage(kIncomesGraphPage)) : nullptr;
}

// The year's ledger closed once, after the report sampled it: the incomes
// graph's newest sample of each category is what the ledger now keeps as
// last year's, and the year had an income (a second close would have left
// last year empty).
bool LedgerClosedOnceIntoTheReport() {
    CKVPlayer* player = GetLocalPlayer();
    const CKVGraph* incomes = IncomesGraph();
    if (player == nullptr || player->ledger == nullptr || incomes == nullptr ||
        incomes->GetLines().size() != static_cast<std::size_t>(kIncomeCategories))
        return false;
    for (std::int32_t i = 0; i < kIncomeCategories; ++i) {
        const std::vector<float>& samples = incomes->GetLines()[static_cast<std::size_t>(i)]->GetSamples();
        const float booked = std::clamp(player->ledger->lastYearIncome[i], 0.0f, CKVLine::kMaxSample);
        if (samples.size() < 2 || std::fabs(samples.back() - booked) > 0.001f + std::fabs(booked) * 1e-5f) {
            std::fprintf(stderr, "harness: income %d: %zu samples, the newest %.3f, the ledger's last year %.3f\n",
                         static_cast<int>(i), samples.size(), samples.empty() ? -1.0 : static_cast<double>(samples.back()),
                         static_cast<double>(booked));
            return false;
        }
    }
    return player->ledger->lastYearIncomeTotal > 0.0f;
}

// The clock run at the fastest speed to the next first of January, the
// news of the year read and closed and the proposals declined on the way
// (none is the run's), then paused. The side bar shows no panel meanwhile.
std::atomic<std::int64_t> g_yearBefore{-1};
void RunToTheNewYear() {
    g_yearBefore = ShownYear();
    CloseMessageBoxes();
    AnswerOpenPopups();
    if (!ClockRunning()) ClickInterfaceButton(kPauseButton, "the pause button");
    e2e::PushKey(SDL_KEYDOWN, SDLK_LCTRL);
    for (int k = 0; k < 7; ++k) PressKey(SDLK_KP_PLUS);
    WaitFrames(5, seconds(5));
    e2e::PushKey(SDL_KEYUP, SDLK_LCTRL);
    // Only the days are waited on (the boxes and popups on the way are
    // found by the windows, not by their pixels): few frames are drawn.
    // The days come on the quick clock; a box or popup that holds the
    // clock is looked for five times as often.
    ThinTheFrames();
    QuickenTheClock();
    const auto end = std::chrono::steady_clock::now() + seconds(200);
    while (ShownYear() <= g_yearBefore.load() && std::chrono::steady_clock::now() < end && !g_programEnded.load()) {
        CloseAMessageBox();
        if (GetFrameProbe().OpenPopups.load() > 0) AnswerPopup(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    WallClock();
    DrawEveryFrame();
    ClickInterfaceButton(kPauseButton, "the pause button");
    WaitFor([] { return !ClockRunning(); }, seconds(10));
    // The news of the last days before the pause.
    WaitFrames(10, seconds(10));
    CloseMessageBoxes();
    AnswerOpenPopups();
    std::fprintf(stderr, "harness: the new year %lld\n", static_cast<long long>(ShownYear()));
}

std::vector<Step> NewYearSteps() {
    return {
        {"new-year", RunToTheNewYear,
         [](const FrameProbe&) {
             return g_yearBefore.load() > 0 && ShownYear() == g_yearBefore.load() + 1 && !ClockRunning();
         },
         seconds(240), 10, true},
        {"ledger-closed", nullptr,
         [](const FrameProbe&) { return AskMainThread(LedgerClosedOnceIntoTheReport); }, seconds(10), 0, false},
    };
}

// What the run compares across a save and a load: the report's history
// and incomes, the ledger, the treasury, the missions, the province the
// demand won and the alliance.
struct Kept {
    std::int32_t historyLines = -1;
    std::vector<std::vector<float>> incomes;
    float lastYearIncome = 0.0f;
    double treasury = 0.0;
    std::int32_t activeMissions = -1;
    std::int32_t demandedOwner = -1;
    bool allied = false;
};

Kept ReadKept() {
    Kept kept;
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return kept;
    if (auto* history = dynamic_cast<CKVTextPage*>(player->GetPage(CKVEndOfYearReport::kHistoryPage)))
        kept.historyLines = history->GetList() != nullptr ? history->GetList()->GetCount() : -1;
    if (const CKVGraph* graph = IncomesGraph())
        for (const auto& line : graph->GetLines()) kept.incomes.push_back(line->GetSamples());
    kept.lastYearIncome = player->ledger != nullptr ? player->ledger->lastYearIncomeTotal : -1.0f;
    kept.treasury = player->treasury;
    // The missions taken are saved; the month's offers are made anew.
    kept.activeMissions = player->activemissions;
    const CProvince* won = GetProvince(g_demandedProvince.load());
    kept.demandedOwner = won != nullptr && won->GetOwner() != nullptr ? won->GetOwner()->GetIndex() : -1;
    const std::int32_t neighbour = g_country.neighbourCountry.load();
    kept.allied = neighbour > 0 && player->GetDiplomacy()->relationrecords[neighbour].military != 0;
    return kept;
}

// A saved figure read back: decimals of three places.
bool SameAsSaved(double loaded, double kept) { return std::fabs(loaded - kept) <= 0.0015 + std::fabs(kept) * 1e-6; }

bool SameAsKept(const Kept& a, const Kept& b) {
    bool same = a.historyLines == b.historyLines && a.incomes.size() == b.incomes.size() &&
                std::fabs(a.lastYearIncome - b.lastYearIncome) < 0.01f && std::fabs(a.treasury - b.treasury) < 0.01 &&
                a.activeMissions == b.activeMissions && a.demandedOwner == b.demandedOwner && a.allied == b.allied;
    for (std::size_t i = 0; same && i < a.incomes.size(); ++i) {
        same = a.incomes[i].size() == b.incomes[i].size();
        for (std::size_t k = 0; same && k < a.incomes[i].size(); ++k) same = SameAsSaved(a.incomes[i][k], b.incomes[i][k]);
    }
    if (!same)
        std::fprintf(stderr, "harness: after the load: history %d (saved %d), incomes lines %zu (%zu), last year %.3f "
                     "(%.3f), treasury %.3f (%.3f), missions taken %d (%d), the won province's owner %d (%d), allied %d (%d)\n",
                     static_cast<int>(a.historyLines), static_cast<int>(b.historyLines), a.incomes.size(),
                     b.incomes.size(), static_cast<double>(a.lastYearIncome), static_cast<double>(b.lastYearIncome),
                     a.treasury, b.treasury, static_cast<int>(a.activeMissions), static_cast<int>(b.activeMissions),
                     static_cast<int>(a.demandedOwner), static_cast<int>(b.demandedOwner), a.allied ? 1 : 0,
                     b.allied ? 1 : 0);
    return same;
}

Kept g_kept;  // main thread only
// The mission panel's list of current missions when the game was saved.
std::atomic<std::int32_t> g_panelMissions{-1};
std::atomic<std::int64_t> g_savedDate{-1};

// The chapter's button pressed in the open report.
void ClickChapter(std::int32_t chapter) {
    ClickSprite("the chapter button", [chapter]() -> CSprite* {
        ReportFrame* frame = Frame();
        return frame != nullptr && frame->chapters != nullptr ? frame->chapters->GetButton(chapter) : nullptr;
    });
}

// The game menu's save (the run's save is the only one in the folder), the
// save loaded again: the report's history and incomes, the ledger, the
// treasury, the missions and the peace's gains are what they were; the
// report's history chapter and the mission panel shown again; then quit
// with yes, the loser page, the main menu and Escape: the program ends
// with 0.
std::vector<Step> SaveLoadAndQuitSteps() {
    const seconds step{20};
    std::vector<Step> steps = {
        {"save-menu",
         [] {
             CloseMessageBoxes();
             for (const fs::path& save : SaveGames()) fs::remove(save);
             RunOnMainThread([] {
                 g_kept = ReadKept();
                 g_panelMissions = CurrentMissionCount();
             });
             g_savedDate = GetFrameProbe().GameDateDays.load();
             OpenTheGameMenu();
         },
         ShowsMenu(0), step, 10, false},
        {"save-browser", [] { ClickMenuButton(kMenuSave); }, ShowsMenu(1), step, 10, true},
        {"saved", [] { ClickBrowserOK(); },
         [](const FrameProbe& p) { return p.GameMenu.load() == -1 && SaveGames().size() == 1; }, step, 5, false},
        {"load-menu", [] { OpenTheGameMenu(); }, ShowsMenu(0), step, 10, false},
    };
    std::vector<Step> load = LoadTheOneSave([](const FrameProbe& p) {
        return p.GameMenu.load() == -1 && p.LocalCountry.load() > 0 && p.GameDateDays.load() == g_savedDate.load();
    });
    for (Step& loading : load) steps.push_back(std::move(loading));
    std::vector<Step> loaded = {
        {"as-saved", nullptr,
         [](const FrameProbe&) { return AskMainThread([] { return SameAsKept(ReadKept(), g_kept); }); }, step, 0,
         false},
        // The loaded game's start box; the clock is paused again at once.
        PressTheStartBox("loaded-start"),
        {"loaded-paused",
         [] {
             CloseMessageBoxes();
             if (ClockRunning()) ClickInterfaceButton(kPauseButton, "the pause button");
         },
         [](const FrameProbe&) { return !ClockRunning(); }, step, 5, false},
        {"loaded-report", [] { ClickInterfaceButton(kReportButton, "the report button"); },
         [](const FrameProbe& p) { return p.ReportPage.load() >= 0; }, step, 5, false},
        // The history holds every line the save kept ("as-saved" compared
        // them at the load); the day or two the clock ran before the pause
        // may add the computer countries' news, whose boxes are closed first.
        {"loaded-history",
         [] {
             CloseMessageBoxes();
             ClickChapter(kTheHistoryChapter);
         },
         [](const FrameProbe& p) {
             return p.ReportPage.load() == CKVEndOfYearReport::kHistoryPage &&
                    AskMainThread([] { return ReadKept().historyLines >= g_kept.historyLines; });
         },
         step, 5, true},
        {"loaded-report-closed",
         [] {
             ClickSprite("the report's exit", []() -> CSprite* {
                 ReportFrame* frame = Frame();
                 return frame != nullptr ? frame->exit.get() : nullptr;
             });
         },
         [](const FrameProbe& p) { return p.ReportPage.load() == -1; }, step, 5, false},
        {"loaded-missions", [] { ClickInterfaceButton(kMissionButton, "the missions button"); },
         [](const FrameProbe& p) {
             return p.ShownPanel.load() == CMissionWindow::kPanel &&
                    AskMainThread([] { return CurrentMissionCount() == g_panelMissions.load(); });
         },
         step, 10, true},
    };
    for (Step& after : loaded) steps.push_back(std::move(after));
    for (Step& end : TheEndOfTheRoad(false)) steps.push_back(std::move(end));
    return steps;
}

Script CountryRun() {
    Script script;
    for (auto part : {StartTheCampaignAndPause, OwnProvinceSteps, PurchaseSteps, StateSteps, TradeSteps, EnvoySteps,
                      DiplomacySteps, MarriageAndLoanSteps, WarAndPeaceSteps, NewYearSteps, ReportSteps, MissionSteps,
                      SaveLoadAndQuitSteps})
        for (Step& step : part()) script.push_back(std::move(step));
    return script;
}

}  // namespace
