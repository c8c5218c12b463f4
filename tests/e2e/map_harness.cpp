// The world map as a player sees it, driven from this process: the program
// starts on a copy of the sample world in the current folder, the front
// end's scenario page chooses the sample campaign and the game starts as
// it starts one (the scenario's owners, controllers, religions and
// cultures), provinces are revealed and marked visible as the fog-of-war
// update would, and the display list draws each view before the game's
// own screenshot routine saves it. Ten pictures:
//   1 the half-known world (political, zoom 1): the provinces west of the
//     middle known, the rest pale;
//   2-4 the political mode at zooms 0, 1 and 2: the owners' colours and
//     their borders (at the farthest zoom at least 8 owner colours);
//   5-7 the terrain mode at zooms 0, 1 and 2: the terrain colours under
//     their quiet texture;
//   8 the religion mode (zoom 1): the state religions' colours and the
//     Empire's outline (at least 3 colours);
//   9 the culture mode (zoom 1): the cultures' colours and the owner
//     borders (at least 3 colours);
//   10 the pictures on the map at the closest zoom: the first strait of
//     db\map\adj_sprites.txt as its reader makes it, an army and a fleet at
//     the strait's two provinces, a city, and a movement arrow from one
//     province through the strait to the other; they must change the
//     picture.
// Every other mode (the relation modes 5, 6 and 8 from the first country
// of the campaign) is drawn and measured without a picture: every mode
// shows land and water, and the modes that draw borders show them. The
// terrain texture is measured: the share of pixels whose hue strays from
// their block's is compared with the same view drawn without the texture.
// Last, the view is put so that the map's pictures straddle its top-left
// corner: nothing of them may be drawn left of the view or above it (the
// side bar's and top bar's places are compared with and without them).
// The places come from the provinces' gfx blocks and the strait's entry,
// which the game does not read yet. Exit code 0 when all held.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "core/hat_reader.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "shell/display_list.h"
#include "shell/imagebase.h"
#include "shell/main_window.h"
#include "shell/movement_arrow.h"
#include "shell/unit_sprite.h"
#include "shell/winmain.h"
#include "ui/message_history_list.h"
#include "ui/message_log.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/colour_scales.h"
#include "world/map_modes.h"
#include "world/map_render.h"

namespace {

// What a pixel of the view is: the colour-table columns (seen or dimmed)
// whose shades hold it, apart from the pale rows of the unknown, which
// every colour shares. A scale with few records repeats colours over
// several columns, so a pixel may stand for more than one.
struct PixelKind {
    bool water = false, border = false, land = false;
    // The first land column holding it: columns of one colour count once.
    int colour = -1;
};

std::map<std::uint16_t, PixelKind> PixelKinds() {
    std::map<std::uint16_t, std::set<int>> columns;
    for (int row = 5; row < kShadeRows; ++row)
        for (int colour = 0; colour < 32; ++colour) {
            columns[ShadedColour(row, colour)].insert(colour);
            columns[ShadedColour(row, colour + 32)].insert(colour);
        }
    std::map<std::uint16_t, PixelKind> kinds;
    for (const auto& [pixel, set] : columns) {
        PixelKind kind;
        const bool water = set.count(kWaterColour) != 0;
        const bool border = set.count(kBorderColour) != 0 || set.count(kBorderColour + 1) != 0;
        if (water && set.size() == 1) kind.water = true;
        else if (border && !water && set.size() <= 2 && *set.begin() >= kBorderColour) kind.border = true;
        else if (!water && !border) {
            kind.land = true;
            if (set.count(kDefaultColour) == 0) kind.colour = *set.begin();
        }
        kinds[pixel] = kind;
    }
    return kinds;
}

std::uint16_t PixelAt(const std::uint8_t* bits, std::int32_t pitch, int x, int y) {
    return static_cast<std::uint16_t>(bits[y * pitch + 2 * x] | bits[y * pitch + 2 * x + 1] << 8);
}

struct Seen {
    int land = 0, water = 0, border = 0;
    // The land colours other than the default one with at least 50
    // pixels each.
    int landColours = 0;
};

Seen Look() {
    const std::map<std::uint16_t, PixelKind> kinds = PixelKinds();
    CImage* back = CVideo::GetBackBuffer();
    const Rect view = CGameMapBase::GetViewRect();
    const std::uint8_t* bits = back->GetBits();
    Seen seen;
    std::map<int, int> perColour;
    for (int y = view.top; y < view.bottom && y < back->GetHeight(); ++y)
        for (int x = view.left; x < view.right && x < back->GetWidth(); ++x) {
            const auto found = kinds.find(PixelAt(bits, back->GetPitch(), x, y));
            if (found == kinds.end()) continue;
            const PixelKind& kind = found->second;
            seen.water += kind.water;
            seen.border += kind.border;
            seen.land += kind.land;
            if (kind.colour >= 0) ++perColour[kind.colour];
        }
    back->ReleaseBits();
    for (const auto& [colour, count] : perColour) seen.landColours += count >= 50;
    return seen;
}

int g_failures = 0;

void Fail(const char* what) {
    std::printf("%s\n", what);
    ++g_failures;
}

void DrawView(int mode, int zoom, Point centre, int reference = 0) {
    SetMapMode(reference, mode);
    CGameMapBase::SetZoomShift(zoom);
    CGameMapBase::SetMapViewCentre(centre.x, centre.y);
    CGameMapBase::SetFullRedraw(true);
    GetDisplayList()->Draw();
}

// Draws a view and checks its colours: land and water always, borders when
// asked, and at least `colours` distinct land colours. A named view is
// saved as a screenshot.
void Shot(const char* name, int mode, int zoom, Point centre, bool wantBorder, int colours = 0, int reference = 0) {
    DrawView(mode, zoom, centre, reference);
    const Seen seen = Look();
    const bool ok = seen.land > 0 && seen.water > 0 && (!wantBorder || seen.border > 0) && seen.landColours >= colours;
    std::printf("%-28s land %7d  water %7d  border %6d  colours %3d  %s\n", name, seen.land, seen.water, seen.border,
                seen.landColours, ok ? "ok" : "MISSING COLOURS");
    if (!ok) ++g_failures;
    if (!SaveScreenshot()) {
        std::printf("%s: the screenshot was not saved\n", name);
        ++g_failures;
    }
}

void Measure(const char* name, int mode, int zoom, Point centre, bool wantBorder, int reference) {
    DrawView(mode, zoom, centre, reference);
    const Seen seen = Look();
    const bool ok = seen.land > 0 && seen.water > 0 && (!wantBorder || seen.border > 0);
    std::printf("%-28s land %7d  water %7d  border %6d  colours %3d  %s\n", name, seen.land, seen.water, seen.border,
                seen.landColours, ok ? "ok" : "MISSING COLOURS");
    if (!ok) ++g_failures;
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

// The pictures of the map a game places: the strait's crossing as the
// adjacency reader makes it, units standing at their provinces' places of
// the gfx blocks, and an army's route from one province through the strait
// to the other, drawn whole.
struct MapPictures {
    Point site{0, 0};
    std::unique_ptr<CAdjSprite> crossing;
    std::vector<std::unique_ptr<CUnitSprite>> units;
    std::unique_ptr<CKVArrow2> arrow;
    bool shown = false;

    ~MapPictures() { Show(false); }

    bool Make() {
        Strait strait;
        if (!FirstStrait(strait)) {
            Fail("the sample world has no strait picture");
            return false;
        }
        ProvinceSites here, there;
        if (!ReadProvinceSites(strait.provinces[0], here) || !ReadProvinceSites(strait.provinces[1], there)) {
            Fail("the strait's provinces have no gfx block");
            return false;
        }
        site = strait.site;
        crossing = std::make_unique<CAdjSprite>(CGameMapBase::GetProvinceAtMapPoint(site.x, site.y));
        for (std::int32_t id : strait.provinces) crossing->AddProvince(id);
        crossing->SetAppearance(0, kUnitTypeAdjStrait, kUnitActionNone, kUnitDirectionNone, 1);
        crossing->SetWorldPosition(site.x, site.y);
        struct Standing {
            Point site;
            const char* type;
        };
        const Point a = here.army, b = there.army;
        const std::int32_t towards = DirectionBetween(a.x, a.y, site.x, site.y);
        const Standing standing[] = {{here.army, "army"}, {there.port, "navy"}, {there.city, "city"}};
        for (const Standing& s : standing) {
            auto unit = std::make_unique<CUnitSprite>();
            unit->SetAppearance(0, UnitTypeFromName(s.type), UnitActionFromName("stand"), towards, 1);
            unit->SetWorldPosition(s.site.x, s.site.y);
            units.push_back(std::move(unit));
        }
        arrow = std::make_unique<CKVArrow2>(nullptr);
        arrow->AddPoint(a.x, a.y, true);
        arrow->AddPoint(site.x, site.y, true);
        arrow->AddPoint(b.x, b.y, true);
        arrow->Rebuild();
        arrow->SetDrawn(arrow->GetOutlineCount());
        return true;
    }

    void Show(bool on) {
        if (on == shown || crossing == nullptr) return;
        shown = on;
        if (on) {
            AddToDisplayList(crossing.get(), 251, 0);
            for (auto& unit : units) AddToDisplayList(unit.get(), 300, 0);
            arrow->SetShown(true);
            AddToDisplayList(arrow.get(), CKVArrow2::kDisplayOrder, 0);
            return;
        }
        arrow->SetShown(false);
        RemoveFromDisplayList(arrow.get());
        RemoveFromDisplayList(crossing.get());
        for (auto& unit : units) RemoveFromDisplayList(unit.get());
    }
};

void PicturesOnTheMap(MapPictures& pictures) {
    pictures.Show(false);
    DrawView(kMapModePolitical, 0, pictures.site);
    const std::vector<std::uint16_t> before = ViewPixels();
    pictures.Show(true);
    CGameMapBase::SetFullRedraw(true);
    GetDisplayList()->Draw();
    const std::vector<std::uint16_t> after = ViewPixels();
    int changed = 0;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) changed += before[i] != after[i];
    const bool ok = changed > 0;
    std::printf("%-28s changed %7d  %s\n", "units, strait and arrow", changed, ok ? "ok" : "NOTHING DRAWN");
    if (!ok) ++g_failures;
    if (!SaveScreenshot()) Fail("units, strait and arrow: the screenshot was not saved");
    pictures.Show(false);
}

// The back buffer's pixels left of the view (every row) and above it
// (every column).
std::vector<std::uint16_t> OutsideTheView() {
    CImage* back = CVideo::GetBackBuffer();
    const Rect view = CGameMapBase::GetViewRect();
    std::vector<std::uint16_t> pixels;
    const std::uint8_t* bits = back->GetBits();
    for (int y = 0; y < back->GetHeight(); ++y)
        for (int x = 0; x < back->GetWidth(); ++x)
            if (x < view.left || y < view.top) pixels.push_back(PixelAt(bits, back->GetPitch(), x, y));
    back->ReleaseBits();
    return pixels;
}

// The view's top-left corner put a few pixels up and left of the strait, so
// that the crossing, the units, the arrow and the landscape pictures around
// straddle the view's edges: the side bar's and top bar's places must look
// the same with the map's pictures as without them.
void PicturesStayInTheView(MapPictures& pictures) {
    const Rect view = CGameMapBase::GetViewRect();
    const Point centre{pictures.site.x + view.Width() / 2 - 12, pictures.site.y + view.Height() / 2 - 12};
    pictures.Show(false);
    DrawView(kMapModePolitical, 0, centre);
    // No province pictures either: the map alone.
    SetMapFeatureFlags(0);
    CGameMapBase::SetFullRedraw(true);
    GetDisplayList()->Draw();
    const std::vector<std::uint16_t> bare = OutsideTheView();
    const std::vector<std::uint16_t> bareView = ViewPixels();
    pictures.Show(true);
    DrawView(kMapModeTerrain, 0, centre);
    const std::vector<std::uint16_t> full = OutsideTheView();
    const std::vector<std::uint16_t> fullView = ViewPixels();
    pictures.Show(false);
    int outside = 0, inside = 0;
    for (std::size_t i = 0; i < bare.size() && i < full.size(); ++i) outside += bare[i] != full[i];
    for (std::size_t i = 0; i < bareView.size() && i < fullView.size(); ++i) inside += bareView[i] != fullView[i];
    const bool ok = outside == 0 && inside > 0 && bare.size() == full.size();
    std::printf("%-28s outside %7d  inside %7d  %s\n", "pictures at the view's edge", outside, inside,
                ok ? "ok" : "DRAWN OUTSIDE THE VIEW");
    if (!ok) ++g_failures;
}

// The hue of a 16-bit pixel in degrees, or -1 for a pixel too grey to
// have one.
double PixelHue(std::uint16_t p) {
    const double r = ((p >> 11) & 31) * 255.0 / 31.0, g = ((p >> 5) & 63) * 255.0 / 63.0, b = (p & 31) * 255.0 / 31.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high - low < 20.0) return -1.0;
    double h = high == r ? (g - b) / (high - low) : high == g ? 2.0 + (b - r) / (high - low) : 4.0 + (r - g) / (high - low);
    h *= 60.0;
    return h < 0.0 ? h + 360.0 : h;
}

// Of the view's pixels that have a hue, the share whose hue lies more than
// 30 degrees from their 32 x 32 block's mean hue.
double StrayHueShare() {
    CImage* back = CVideo::GetBackBuffer();
    const Rect view = CGameMapBase::GetViewRect();
    const std::uint8_t* bits = back->GetBits();
    std::int64_t hued = 0, stray = 0;
    for (int by = view.top; by + 32 <= view.bottom && by + 32 <= back->GetHeight(); by += 32)
        for (int bx = view.left; bx + 32 <= view.right && bx + 32 <= back->GetWidth(); bx += 32) {
            double sx = 0.0, sy = 0.0;
            std::vector<double> hues;
            for (int y = by; y < by + 32; ++y)
                for (int x = bx; x < bx + 32; ++x) {
                    const double h = PixelHue(PixelAt(bits, back->GetPitch(), x, y));
                    if (h < 0.0) continue;
                    hues.push_back(h);
                    sx += std::cos(h * std::numbers::pi / 180.0);
                    sy += std::sin(h * std::numbers::pi / 180.0);
                }
            if (hues.empty()) continue;
            const double mean = std::atan2(sy, sx) * 180.0 / std::numbers::pi;
            for (double h : hues) {
                const double turn = std::fmod(std::abs(h - mean) + 360.0, 360.0);
                stray += std::min(turn, 360.0 - turn) > 30.0;
            }
            hued += static_cast<std::int64_t>(hues.size());
        }
    back->ReleaseBits();
    return hued > 0 ? 100.0 * static_cast<double>(stray) / static_cast<double>(hued) : 0.0;
}

// The terrain view at the closest zoom with and without its texture: of
// the pixels the texture changes, the share that takes another hue than
// the terrain beneath (more than 30 degrees away, or a hue on a grey) must
// stay under 3 %; the share of pixels whose hue strays from their block's
// is shown beside, with and without the texture.
void TheTextureIsQuiet(Point centre) {
    DrawView(kMapModeTerrain, 0, centre);
    const double textured = StrayHueShare();
    const std::vector<std::uint16_t> with = ViewPixels();
    SetMapFeatureFlags(GetMapFeatureFlags() & ~kMapFeatureTexture);
    CGameMapBase::SetFullRedraw(true);
    GetDisplayList()->Draw();
    const double plain = StrayHueShare();
    const std::vector<std::uint16_t> without = ViewPixels();
    std::int64_t changed = 0, stray = 0;
    for (std::size_t i = 0; i < with.size() && i < without.size(); ++i) {
        if (with[i] == without[i]) continue;
        ++changed;
        const double a = PixelHue(with[i]), b = PixelHue(without[i]);
        if (a < 0.0) continue;
        const double turn = std::abs(a - b);
        stray += b < 0.0 || std::min(turn, 360.0 - turn) > 30.0;
    }
    const double share = changed > 0 ? 100.0 * static_cast<double>(stray) / static_cast<double>(changed) : 100.0;
    const bool ok = changed > 0 && share < 3.0;
    std::printf("%-28s texture pixels %lld, of another hue %.2f %%; stray block hues %.2f %% (%.2f %% without)  %s\n",
                "terrain texture, zoom 0", static_cast<long long>(changed), share, textured, plain,
                ok ? "ok" : "NOISY TEXTURE");
    if (!ok) ++g_failures;
}

// The map layer's pictures, pinned: every mode at every zoom (and the
// half-known world, whose blocks take the fog term) is rendered into the
// layer, cleared first, and its pixels hashed; so is the layer after one
// scroll step of a block column each way. A change to how the map is drawn
// that moves one pixel changes a hash. The hashes were taken on the sample
// campaign; a deliberate change to the map's look (the sample world's data,
// the colour scales, the renderer) takes them anew from the harness's
// "layer hashes" lines, which print every hash with its view.
std::uint64_t LayerHash() {
    CImage* layer = GetMapLayerImage();
    if (layer == nullptr) return 0;
    const std::uint8_t* bits = layer->GetBits();
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < layer->GetHeight(); ++y)
        for (int x = 0; x < 2 * layer->GetWidth(); ++x) {
            hash ^= bits[static_cast<std::int64_t>(y) * layer->GetPitch() + x];
            hash *= 1099511628211ull;
        }
    layer->ReleaseBits();
    return hash;
}

void ClearLayer() {
    CImage* layer = GetMapLayerImage();
    if (layer == nullptr) return;
    std::uint8_t* bits = layer->GetBits();
    for (int y = 0; y < layer->GetHeight(); ++y)
        std::fill_n(bits + static_cast<std::int64_t>(y) * layer->GetPitch(), 2 * layer->GetWidth(), std::uint8_t{0});
    layer->ReleaseBits();
}

// One full redraw of the layer in the mode and zoom, from a cleared layer.
std::uint64_t RenderedLayerHash(int mode, int zoom, Point centre, int reference) {
    SetMapMode(reference, mode);
    CGameMapBase::SetZoomShift(zoom);
    CGameMapBase::SetMapViewCentre(centre.x, centre.y);
    ClearLayer();
    CGameMapBase::MarkAllBlocksDirty();
    const Point origin = CGameMapBase::GetViewOrigin();
    RenderMapRect(origin.x, origin.y);
    SetLastDrawnOrigin(origin);
    return LayerHash();
}

struct PinnedLayer {
    const char* view;
    std::uint64_t hash;
};

// The hashes of the sample campaign's views, in the order TakeLayerHashes
// takes them.
const std::vector<PinnedLayer> kPinnedLayers = {
    {"half-known political, zoom 0", 0xce25823690d06ef2ull},
    {"half-known political, zoom 1", 0x3bc9cc5a2e2f78baull},
    {"half-known political, zoom 2", 0x192eb21fedf177feull},
    {"half-known terrain, zoom 1", 0x17232f6450a6e51eull},
    {"mode 0, zoom 0", 0xc19ef6553da08f71ull},
    {"mode 0, zoom 1", 0xd8213336fc367cb8ull},
    {"mode 0, zoom 2", 0xff1e0b3215ee107full},
    {"mode 1, zoom 0", 0x4eaebec50d9b4bbeull},
    {"mode 1, zoom 1", 0x516360a941f4515bull},
    {"mode 1, zoom 2", 0x994691d2ae71ecafull},
    {"mode 2, zoom 0", 0x8217f68367004392ull},
    {"mode 2, zoom 1", 0x3864b9f77cfd5125ull},
    {"mode 2, zoom 2", 0xed0d756616806f36ull},
    {"mode 3, zoom 0", 0x137e273e35a26375ull},
    {"mode 3, zoom 1", 0x8549c09e27705234ull},
    {"mode 3, zoom 2", 0x598733a751142958ull},
    {"mode 4, zoom 0", 0x2c55d773fe974f8full},
    {"mode 4, zoom 1", 0x05c02dbfd9594a8eull},
    {"mode 4, zoom 2", 0xbaaf9a1da9a1899eull},
    {"mode 5, zoom 0", 0x563c60f309b4cbdcull},
    {"mode 5, zoom 1", 0x2afd49a875f34471ull},
    {"mode 5, zoom 2", 0xaa78717372fd06ceull},
    {"mode 6, zoom 0", 0x8b0a76196c991925ull},
    {"mode 6, zoom 1", 0xb3e1794cffb91d90ull},
    {"mode 6, zoom 2", 0x16da3b9a6aedc4dcull},
    {"mode 7, zoom 0", 0x51a874d1fa3025bfull},
    {"mode 7, zoom 1", 0xbdbece6e921baaafull},
    {"mode 7, zoom 2", 0xfbdff1f64bbd15c8ull},
    {"mode 8, zoom 0", 0x842a21354558e2b9ull},
    {"mode 8, zoom 1", 0x0e1b5d2195631aa5ull},
    {"mode 8, zoom 2", 0x110169b5b6e167fdull},
    {"mode 9, zoom 0", 0x9f0307f6df53b34bull},
    {"mode 9, zoom 1", 0x3147c0791c40662eull},
    {"mode 9, zoom 2", 0xeef8462d05f43775ull},
    {"mode 10, zoom 0", 0x531367974ea4e38cull},
    {"mode 10, zoom 1", 0xe57b4580d82878faull},
    {"mode 10, zoom 2", 0x21d1e817d6704206ull},
    {"terrain, zoom 0, scrolled right", 0xf628e7f56028edbcull},
    {"terrain, zoom 0, scrolled back", 0x4eaebec50d9b4bbeull},
};

void CompareLayerHashes(const std::vector<PinnedLayer>& pinned, const std::vector<PinnedLayer>& taken) {
    std::printf("layer hashes (view, hash):\n");
    int differing = 0;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const bool same = i < pinned.size() && pinned[i].hash == taken[i].hash;
        std::printf("    {\"%s\", 0x%016llxull},%s\n", taken[i].view, static_cast<unsigned long long>(taken[i].hash),
                    same ? "" : "  // CHANGED");
        differing += !same;
    }
    if (differing != 0 || pinned.size() != taken.size()) {
        std::printf("%d of the map layer's pictures changed\n", differing);
        ++g_failures;
    } else {
        std::printf("%-28s %zu pictures as pinned  ok\n", "map layer hashes", taken.size());
    }
}

// The half-known world's views: the fog term over the unknown half.
void TakeHalfKnownHashes(Point middle, int reference, std::vector<PinnedLayer>& taken) {
    static const char* const kNames[3] = {"half-known political, zoom 0", "half-known political, zoom 1",
                                          "half-known political, zoom 2"};
    for (int zoom = 0; zoom < 3; ++zoom)
        taken.push_back({kNames[zoom], RenderedLayerHash(kMapModePolitical, zoom, middle, reference)});
    taken.push_back({"half-known terrain, zoom 1", RenderedLayerHash(kMapModeTerrain, 1, middle, reference)});
}

// Every mode at every zoom on the known world, then a scroll step of one
// block column each way from the terrain mode's closest view.
void TakeLayerHashes(Point centre, int reference, std::vector<PinnedLayer>& taken) {
    static std::vector<std::string> names;
    names.reserve(kMapModeCount * 3 + 2);
    for (int mode = 0; mode < kMapModeCount; ++mode)
        for (int zoom = 0; zoom < 3; ++zoom) {
            names.push_back("mode " + std::to_string(mode) + ", zoom " + std::to_string(zoom));
            taken.push_back({names.back().c_str(), RenderedLayerHash(mode, zoom, centre, reference)});
        }
    RenderedLayerHash(kMapModeTerrain, 0, centre, reference);
    const int step[2] = {32, -32};
    const char* const kScrolls[2] = {"terrain, zoom 0, scrolled right", "terrain, zoom 0, scrolled back"};
    int x = centre.x;
    for (int i = 0; i < 2; ++i) {
        x += step[i];
        CGameMapBase::SetMapViewCentre(x, centre.y);
        ScrollMapAndRender(step[i], 0);
        SetLastDrawnOrigin(CGameMapBase::GetViewOrigin());
        taken.push_back({kScrolls[i], LayerHash()});
    }
}

// The first country of the campaign: the lowest index that owns land.
std::int32_t FirstCountry() {
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        if (GetCountryByIndex(index) == nullptr) continue;
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id)
            if (const CKVCountry* owner = GetProvince(id)->GetOwner(); owner != nullptr && owner->GetIndex() == index)
                return index;
    }
    return 0;
}

}  // namespace

int main() {
    if (StartProgram() != 0) {
        std::printf("the program did not start\n");
        return 1;
    }
    // The front end's scenario page chooses the sample campaign; its last
    // page closes itself and the chosen game starts.
    if (CNewFrontEnd* frontEnd = GetFrontEnd()) {
        frontEnd->ChooseGame("scenarios\\campaign");
        frontEnd->ClosePage();
    }
    StartChosenGame();
    CKVGame* game = GetCurrentGame();
    if (game == nullptr || game->IsFailed() || GetGameMap() == nullptr || !HasProvinceArray()) {
        std::printf("no game or no map\n");
        return 1;
    }
    game->SetStarted(true);
    game->SetRunning(true);
    // The views measure the map alone: the message log's strip, drawn over
    // the map's foot, is folded.
    if (CMessageHistoryList* log = GetMessageHistoryList()) log->SetShown(false);
    std::set<std::int32_t> owners, faiths;
    for (int id = 1; id <= kLastProvinceId; ++id)
        if (const CKVCountry* owner = GetProvince(id)->GetOwner()) {
            owners.insert(owner->GetIndex());
            faiths.insert(owner->GetReligion());
        }
    const std::int32_t first = FirstCountry();
    std::printf("the campaign: %zu countries own land, of %zu state religions; the first is %d\n", owners.size(),
                faiths.size(), first);
    if (owners.size() < 8 || first == 0) Fail("the campaign's provinces have no owners");

    // Half the world known: the provinces west of the middle.
    const Point middle{kMapWidth / 2, kMapHeight / 2};
    for (int id = 1; id <= kLastProvinceId; ++id) {
        if (CGameMapBase::GetProvinceCentre(id).x >= middle.x) continue;
        CGameMapBase::DiscoverAndRevealProvince(id, 1);
        GetProvince(id)->SetVisible(true);
    }
    Shot("half-known world", kMapModePolitical, 1, middle, true);
    std::vector<PinnedLayer> layers;
    TakeHalfKnownHashes(middle, first, layers);

    for (int id = 1; id <= kLastProvinceId; ++id) {
        CGameMapBase::DiscoverAndRevealProvince(id, 1);
        GetProvince(id)->SetVisible(true);
    }
    // The map centre province: land, in the Empire.
    const Point land = CGameMapBase::GetProvinceCentre(GetMapCentreProvince());
    const char* political[3] = {"political, zoom 0", "political, zoom 1", "political, zoom 2"};
    const char* terrain[3] = {"terrain, zoom 0", "terrain, zoom 1", "terrain, zoom 2"};
    // At the farthest zoom the political mode shows many owners.
    for (int zoom = 0; zoom < 3; ++zoom) Shot(political[zoom], kMapModePolitical, zoom, land, true, zoom == 2 ? 8 : 0);
    for (int zoom = 0; zoom < 3; ++zoom) Shot(terrain[zoom], kMapModeTerrain, zoom, land, true, zoom == 2 ? 3 : 0);
    // The religions: the state religions' colours inside the Empire's
    // outline; the cultures with the owner borders.
    Shot("religions, zoom 1", kMapModeReligions, 1, land, true, 3);
    Shot("cultures, zoom 1", 9, 1, land, true, 3);
    TakeLayerHashes(land, first, layers);
    CompareLayerHashes(kPinnedLayers, layers);
    {
        MapPictures pictures;
        if (pictures.Make()) PicturesOnTheMap(pictures);
        // Every other mode, from the first country's point of view; the
        // modes that draw owner borders must show them.
        for (int mode = 0; mode < kMapModeCount; ++mode) {
            const std::string name = "mode " + std::to_string(mode) + ", zoom 2";
            const bool borders = (GetMapModeFlags(mode) & kMapFeatureOwnerBorders) != 0;
            Measure(name.c_str(), mode, 2, land, borders, first);
        }
        TheTextureIsQuiet(land);
        if (pictures.crossing != nullptr) PicturesStayInTheView(pictures);
    }

    ShutdownGame();
    EndProgram();
    std::printf(g_failures == 0 ? "every view showed land, water and borders\n" : "%d views failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
