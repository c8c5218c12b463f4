// The world map as a player sees it, driven from this process: the program
// starts on a copy of the sample world in the current folder, a game is
// started as the front end's last page starts one, provinces are revealed
// and marked visible as the fog-of-war update would, and the display list
// draws each view before the game's own screenshot routine saves it:
// a half-known world, the political and terrain modes at zooms 0, 1 and 2,
// and the religion mode, whose Empire outline is the one border a world
// without owners shows. Every picture must show land, water and (in the
// religion mode) border colours. Exit code 0 when all did.
#include <cstdio>
#include <set>
#include <string>

#include "frontend/new_front_end.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "shell/display_list.h"
#include "shell/imagebase.h"
#include "shell/main_window.h"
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

    ShutdownGame();
    EndProgram();
    std::printf(g_failures == 0 ? "every view showed land, water and borders\n" : "%d views failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
