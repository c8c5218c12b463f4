// The world map as a player sees it, driven from this process: the program
// starts on a copy of the sample world in the current folder, a game is
// started as the front end's last page starts one, provinces are revealed
// and marked visible as the fog-of-war update would, and the display list
// draws each view before the game's own screenshot routine saves it:
// a half-known world, the political and terrain modes at zooms 0, 1 and 2,
// and the religion mode, whose Empire outline is the one border a world
// without owners shows. Every picture must show land, water and (in the
// religion mode) border colours. A last view at the closest zoom shows the
// pictures on the map as units and provinces will place them: the first
// strait of db\map\adj_sprites.txt as its reader makes it, an army and a
// fleet standing at the strait's two provinces, a city, and a movement
// arrow from one province through the strait to the other;
// they must change the picture. The places come from the provinces' gfx
// blocks and the strait's entry, which the game does not read yet. Exit
// code 0 when all did.
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/hat_reader.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "shell/display_list.h"
#include "shell/imagebase.h"
#include "shell/main_window.h"
#include "shell/movement_arrow.h"
#include "shell/unit_sprite.h"
#include "shell/winmain.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/colour_scales.h"
#include "world/map_modes.h"

namespace {

// Every pixel the colour table holds for a colour, seen or dimmed, apart
// from the pale rows of the unknown, which every colour shares.
std::set<std::uint16_t> ColumnPixels(int colour) {
    std::set<std::uint16_t> pixels;
    for (int row = 5; row < kShadeRows; ++row) {
        pixels.insert(ShadedColour(row, colour));
        pixels.insert(ShadedColour(row, colour + 32));
    }
    return pixels;
}

struct Seen {
    int land = 0, water = 0, border = 0;
};

Seen Look(int landColour) {
    const std::set<std::uint16_t> land = ColumnPixels(landColour), water = ColumnPixels(kWaterColour),
                                  border = ColumnPixels(kBorderColour);
    CImage* back = CVideo::GetBackBuffer();
    const Rect view = CGameMapBase::GetViewRect();
    const std::uint8_t* bits = back->GetBits();
    Seen seen;
    for (int y = view.top; y < view.bottom && y < back->GetHeight(); ++y)
        for (int x = view.left; x < view.right && x < back->GetWidth(); ++x) {
            const std::uint16_t p = static_cast<std::uint16_t>(bits[y * back->GetPitch() + 2 * x] |
                                                               bits[y * back->GetPitch() + 2 * x + 1] << 8);
            seen.land += land.count(p) != 0;
            seen.water += water.count(p) != 0;
            seen.border += border.count(p) != 0;
        }
    back->ReleaseBits();
    return seen;
}

int g_failures = 0;

void Shot(const char* name, int mode, int zoom, Point centre, bool wantBorder, int landColour = kDefaultColour) {
    SetMapMode(0, mode);
    CGameMapBase::SetZoomShift(zoom);
    CGameMapBase::SetMapViewCentre(centre.x, centre.y);
    CGameMapBase::SetFullRedraw(true);
    GetDisplayList()->Draw();
    const Seen seen = Look(landColour);
    const bool ok = seen.land > 0 && seen.water > 0 && (!wantBorder || seen.border > 0);
    std::printf("%-28s land %7d  water %7d  border %6d  %s\n", name, seen.land, seen.water, seen.border,
                ok ? "ok" : "MISSING COLOURS");
    if (!ok) ++g_failures;
    if (!SaveScreenshot()) {
        std::printf("%s: the screenshot was not saved\n", name);
        ++g_failures;
    }
}

// The back buffer's pixels inside the view.
std::vector<std::uint16_t> ViewPixels() {
    CImage* back = CVideo::GetBackBuffer();
    const Rect view = CGameMapBase::GetViewRect();
    std::vector<std::uint16_t> pixels;
    const std::uint8_t* bits = back->GetBits();
    for (int y = view.top; y < view.bottom && y < back->GetHeight(); ++y)
        for (int x = view.left; x < view.right && x < back->GetWidth(); ++x)
            pixels.push_back(static_cast<std::uint16_t>(bits[y * back->GetPitch() + 2 * x] |
                                                        bits[y * back->GetPitch() + 2 * x + 1] << 8));
    back->ReleaseBits();
    return pixels;
}

struct Strait {
    Point site{0, 0};
    std::vector<std::int32_t> provinces;
};

// The first complete entry of db\map\adj_sprites.txt.
bool FirstStrait(Strait& strait) {
    std::unique_ptr<association_list> list = read_hat_file("db\\map\\adj_sprites.txt");
    if (list == nullptr) return false;
    for (association& entry : *list) {
        association_list* keys = entry.get_children();
        if (keys == nullptr) continue;
        strait = Strait{};
        for (association& key : *keys) {
            if (key.name() == "x") strait.site.x = key.get_value().as_int();
            if (key.name() == "y") strait.site.y = key.get_value().as_int();
            if (key.name() != "provinces" || key.get_children() == nullptr) continue;
            for (association& id : *key.get_children()) strait.provinces.push_back(id.get_value().as_int());
        }
        if (strait.provinces.size() >= 2) return true;
    }
    return false;
}

// The points of a province's gfx block in db\map\provinces.txt (army,
// city, port and the rest), as the province reader will keep them.
struct ProvinceSites {
    Point army{0, 0}, city{0, 0}, port{0, 0};
};

Point ReadPoint(association& block) {
    Point point{0, 0};
    if (association_list* xy = block.get_children())
        for (association& v : *xy) {
            if (v.name() == "x") point.x = v.get_value().as_int();
            if (v.name() == "y") point.y = v.get_value().as_int();
        }
    return point;
}

bool ReadProvinceSites(std::int32_t id, ProvinceSites& sites) {
    std::unique_ptr<association_list> list = read_hat_file("db\\map\\provinces.txt");
    if (list == nullptr) return false;
    for (association& province : *list) {
        association_list* keys = province.get_children();
        if (keys == nullptr) continue;
        association* gfx = nullptr;
        bool match = false;
        for (association& key : *keys) {
            if (key.name() == "id" && key.is_simple()) match = key.get_value().as_int() == id;
            if (key.name() == "gfx") gfx = &key;
        }
        if (!match || gfx == nullptr || gfx->get_children() == nullptr) continue;
        for (association& site : *gfx->get_children()) {
            if (site.name() == "army") sites.army = ReadPoint(site);
            if (site.name() == "city") sites.city = ReadPoint(site);
            if (site.name() == "port") sites.port = ReadPoint(site);
        }
        return true;
    }
    return false;
}

// The strait's picture as the adjacency reader makes it, units standing at
// their provinces' places of the gfx blocks, and an army's route from one
// province through the strait to the other, drawn whole.
void PicturesOnTheMap() {
    Strait strait;
    if (!FirstStrait(strait)) {
        std::printf("the sample world has no strait picture\n");
        ++g_failures;
        return;
    }
    const std::int32_t from = strait.provinces[0], to = strait.provinces[1];
    ProvinceSites here, there;
    if (!ReadProvinceSites(from, here) || !ReadProvinceSites(to, there)) {
        std::printf("the strait's provinces have no gfx block\n");
        ++g_failures;
        return;
    }
    SetMapMode(0, kMapModePolitical);
    CGameMapBase::SetZoomShift(0);
    CGameMapBase::SetMapViewCentre(strait.site.x, strait.site.y);
    CGameMapBase::SetFullRedraw(true);
    GetDisplayList()->Draw();
    const std::vector<std::uint16_t> before = ViewPixels();

    auto crossing = std::make_unique<CAdjSprite>(CGameMapBase::GetProvinceAtMapPoint(strait.site.x, strait.site.y));
    for (std::int32_t id : strait.provinces) crossing->AddProvince(id);
    crossing->SetAppearance(0, kUnitTypeAdjStrait, kUnitActionNone, kUnitDirectionNone, 1);
    crossing->SetWorldPosition(strait.site.x, strait.site.y);
    AddToDisplayList(crossing.get(), 251, 0);

    struct Standing {
        Point site;
        const char* type;
    };
    const Point a = here.army, b = there.army;
    const std::int32_t towards = DirectionBetween(a.x, a.y, strait.site.x, strait.site.y);
    const Standing standing[] = {{here.army, "army"}, {there.port, "navy"}, {there.city, "city"}};
    std::vector<std::unique_ptr<CUnitSprite>> units;
    for (const Standing& s : standing) {
        auto unit = std::make_unique<CUnitSprite>();
        unit->SetAppearance(0, UnitTypeFromName(s.type), UnitActionFromName("stand"), towards, 1);
        unit->SetWorldPosition(s.site.x, s.site.y);
        AddToDisplayList(unit.get(), 300, 0);
        units.push_back(std::move(unit));
    }

    CKVArrow2 arrow(nullptr);
    arrow.AddPoint(a.x, a.y, true);
    arrow.AddPoint(strait.site.x, strait.site.y, true);
    arrow.AddPoint(b.x, b.y, true);
    arrow.Rebuild();
    arrow.SetDrawn(arrow.GetOutlineCount());
    arrow.SetShown(true);
    AddToDisplayList(&arrow, CKVArrow2::kDisplayOrder, 0);

    CGameMapBase::SetFullRedraw(true);
    GetDisplayList()->Draw();
    const std::vector<std::uint16_t> after = ViewPixels();
    int changed = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) changed += before[i] != after[i];
    const bool ok = changed > 0;
    std::printf("%-28s changed %7d  %s\n", "units, strait and arrow", changed, ok ? "ok" : "NOTHING DRAWN");
    if (!ok) ++g_failures;
    if (!SaveScreenshot()) {
        std::printf("units, strait and arrow: the screenshot was not saved\n");
        ++g_failures;
    }
    arrow.SetShown(false);
    RemoveFromDisplayList(&arrow);
    RemoveFromDisplayList(crossing.get());
    for (auto& unit : units) RemoveFromDisplayList(unit.get());
}

}  // namespace

int main() {
    if (StartProgram() != 0) {
        std::printf("the program did not start\n");
        return 1;
    }
    // The front end's last page closes itself and the chosen game starts.
    if (CNewFrontEnd* frontEnd = GetFrontEnd()) frontEnd->ClosePage();
    StartChosenGame();
    CKVGame* game = GetCurrentGame();
    if (game == nullptr || GetGameMap() == nullptr || !HasProvinceArray()) {
        std::printf("no game or no map\n");
        return 1;
    }
    game->SetStarted(true);
    game->SetRunning(true);

    // Half the world known: the provinces west of the middle.
    const Point middle{kMapWidth / 2, kMapHeight / 2};
    for (int id = 1; id <= kLastProvinceId; ++id) {
        if (CGameMapBase::GetProvinceCentre(id).x >= middle.x) continue;
        CGameMapBase::DiscoverAndRevealProvince(id, 1);
        GetProvince(id)->SetVisible(true);
    }
    Shot("half-known world", kMapModePolitical, 1, middle, false);

    for (int id = 1; id <= kLastProvinceId; ++id) {
        CGameMapBase::DiscoverAndRevealProvince(id, 1);
        GetProvince(id)->SetVisible(true);
    }
    // The map centre province: land, in the Empire.
    const Point land = CGameMapBase::GetProvinceCentre(GetMapCentreProvince());
    const Point centres[3] = {land, land, land};
    const char* political[3] = {"political, zoom 0", "political, zoom 1", "political, zoom 2"};
    const char* terrain[3] = {"terrain, zoom 0", "terrain, zoom 1", "terrain, zoom 2"};
    for (int zoom = 0; zoom < 3; ++zoom) Shot(political[zoom], kMapModePolitical, zoom, centres[zoom], false);
    // The terrain mode's land shows the terrain colours: look for the
    // plains.
    const int plains = FindScaleColour(1, "plains");
    for (int zoom = 0; zoom < 3; ++zoom) Shot(terrain[zoom], kMapModeTerrain, zoom, centres[zoom], false, plains);
    Shot("religions, zoom 1", kMapModeReligions, 1, land, true);
    PicturesOnTheMap();

    ShutdownGame();
    EndProgram();
    std::printf(g_failures == 0 ? "every view showed land, water and borders\n" : "%d views failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
