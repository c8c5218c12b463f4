/*
 * Keeps the one shared map view, converts between screen and map pixels through it, and runs
 * scrolling, zooming, selection and discovery on the map; it also loads and frees the map's data.
 * Zooming and scrolling both end in SetMapViewCentre, which derives the view's origin from centre,
 * zoom and screen rectangle, and the conversions read that origin. The state lives in file-level
 * variables rather than in the map object, so there is one view at a time. SetUpMapView sizes the
 * view from the back buffer, and LoadMap creates the provinces before it reads data into them.
 */
#include "world/GameMapBase.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/file.h"
#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/input.h"
#include "core/mod_file.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/unit_sprite.h"
#include "windows/end_of_year_report.h"
#include "ui/player.h"
#include "world/construction_lists.h"
#include "world/province_definitions.h"
#include "world/Province.h"
#include "world/colour_scales.h"
#include "world/construction.h"
#include "world/goods.h"
#include "world/incognita.h"
#include "world/map_modes.h"
#include "world/minimap.h"
#include "world/province_animation_hold.h"
#include "world/terrain.h"

namespace {

// Whether db\map\provinces.txt defines at least one province (1 to 2,019);
// logged when not: the map cannot start on a world without provinces.
bool ProvinceFileDefinesProvinces() {
    ScopedLogLines logLines("db\\map\\provinces.txt");
    // The file is read whole when a game starts; here its first province
    // with an id in range is enough.
    const bool any = hat_file_any_of("db\\map\\provinces.txt", [](association& block) {
        if (block.is_simple()) return false;
        for (association& item : *block.get_children()) {
            // An id out of range, such as 0 or 2020, does not end the search: later items of the
            // block are still looked at.
            if (item.name() != "id" || !item.is_simple()) continue;
            const std::int32_t id = item.get_value().as_int();
            if (id > 0 && id <= kLastProvinceId) return true;
        }
        return false;
    });
    if (!any) MOD_LOG("provinces.txt defines no province: the map cannot start\n");
    return any;
}

// centre, origin and limits are in map pixels, rect is in screen pixels. One screen pixel covers 1
// << zoomShift map pixels, that is 1, 2 or 4, and origin is the map point shown at rect's top left
// corner.
struct MapView {
    std::int32_t zoomShift = 0;
    Point centre{0, 0};
    Point origin = kInitialViewOrigin;
    Rect rect{0, 0, 0, 0};
    Rect limits{0, 0, kMapWidth - 1, kMapHeight - 1};
    Point keyScroll{0, 0};
    // 0 means that no province is selected.
    std::int32_t selected = 1;
    bool fullRedraw = false;
    // The player's own scrolling (screen edges and keys) is held.
    bool scrollLocked = false;
    // The view's size in blocks of 32 by 32 screen pixels; g_dirty holds columns * rows flags, so
    // the three change together.
    std::int32_t columns = 0;
    std::int32_t rows = 0;
};
MapView g_view;
std::uint32_t g_scrollCount = 0;
std::unique_ptr<CImage> g_layer;
// The layer in use, not owned. SetUpMapView points it at g_layer, but SetMapLayerImage may set
// another image, so it has to be cleared before its image is destroyed.
CImage* g_layerImage = nullptr;
std::vector<std::uint8_t> g_dirty;
std::unique_ptr<CImage> g_tiles;
CPalette* g_tilesPalette = nullptr;
// Stored column by column: the tile of a block is at column * kMapBlockRows + row. LoadMapTiles
// fills the table straight from its file in the same order.
std::vector<std::uint16_t> g_tileIndex(static_cast<std::size_t>(kMapBlockColumns * kMapBlockRows), 0);

// Corrects by a single map width. A value further off stays outside the map, so callers must keep
// x within one width of it.
std::int32_t WrapOnce(std::int32_t x) {
    if (x < 0) return x + kMapWidth;
    if (x >= kMapWidth) return x - kMapWidth;
    return x;
}

std::int32_t BackBufferWidth() { return CVideo::GetBackBuffer()->GetWidth(); }
std::int32_t BackBufferHeight() { return CVideo::GetBackBuffer()->GetHeight(); }

// The conversion without the view's screen offset (64-bit inside, so no
// map point overflows).
Point MapToLayerPoint(std::int32_t x, std::int32_t y) {
    std::int64_t mx = x;
    if (mx < 0) mx += kMapWidth;
    std::int64_t dx = mx - g_view.origin.x;
    // The map joins at its left and right edges, so a point more than half a map to the left of
    // the origin is taken as lying to the right across the seam. With the origin 100 pixels before
    // the right edge, x = 20 gives dx = 120 instead of a large negative number.
    if (dx < -kMapWidth / 2) dx += kMapWidth;
    const std::int64_t dy = std::int64_t{y} - g_view.origin.y;
    auto narrow = [](std::int64_t v) {
        // Half the 32-bit range leaves callers room to add the view's screen offset without
        // overflow.
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    // The shift rounds down, so a point one map pixel left of the origin gives -1 and not 0 at any
    // zoom, and tests for "inside the view" refuse it.
    return Point{narrow(dx >> g_view.zoomShift), narrow(dy >> g_view.zoomShift)};
}

// Puts the number together byte by byte, lowest first, so neither the alignment of the buffer nor
// the byte order of the machine matters.
std::int32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 |
                                     static_cast<std::uint32_t>(p[3]) << 24);
}

// A box the map can use: not inverted, inside the map's rows, at most one
// map wide and at most one map width off it.
bool IsUsableBox(const CProvince::Box& b) {
    if (b.x1 > b.x2 || b.y1 > b.y2) return false;
    if (b.y1 < 0 || b.y2 > kMapHeight - 1) return false;
    // Widened to 64 bits because the single coordinates are checked only on the next line; the
    // difference of two extreme values would overflow 32 bits.
    if (std::int64_t{b.x2} - b.x1 > kMapWidth) return false;
    return b.x1 >= -kMapWidth && b.x2 < 2 * kMapWidth;
}

}  // namespace

// ------------------------------------------------------------ view state

std::int32_t CGameMapBase::GetZoomShift() { return g_view.zoomShift; }
// Changes the zoom alone. The origin still fits the old zoom until SetMapViewCentre runs, which
// ZoomMapIn and ZoomMapOut call for that reason.
void CGameMapBase::SetZoomShift(std::int32_t shift) { g_view.zoomShift = std::clamp(shift, 0, 2); }
Point CGameMapBase::GetViewCentre() { return g_view.centre; }
Point CGameMapBase::GetViewOrigin() { return g_view.origin; }
// Lasts only until the next SetMapViewCentre, which derives the origin anew. ScrollAtScreenEdges
// makes that call even when nothing scrolls.
void CGameMapBase::SetViewOrigin(std::int32_t x, std::int32_t y) { g_view.origin = Point{x, y}; }
Rect CGameMapBase::GetViewRect() { return g_view.rect; }
void CGameMapBase::SetViewRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Each edge is rounded down to a multiple of 16: 230 becomes 224, and -5 becomes -16.
    g_view.rect = Rect{x1 & -16, y1 & -16, x2 & -16, y2 & -16};
}
Rect CGameMapBase::GetScrollLimits() { return g_view.limits; }
Point CGameMapBase::GetKeyScroll() { return g_view.keyScroll; }
void CGameMapBase::SetKeyScroll(Point scroll) { g_view.keyScroll = scroll; }
bool CGameMapBase::IsFullRedraw() { return g_view.fullRedraw; }
void CGameMapBase::SetFullRedraw(bool on) { g_view.fullRedraw = on; }
std::int32_t CGameMapBase::GetSelectedProvince() { return g_view.selected; }
std::int32_t CGameMapBase::GetBlockColumns() { return g_view.columns; }
std::int32_t CGameMapBase::GetBlockRows() { return g_view.rows; }
// The pointer is good only until SetUpMapView or DropMapView resizes the flags; after DropMapView
// there are none to read.
std::uint8_t* CGameMapBase::GetDirtyBlocks() { return g_dirty.data(); }
void CGameMapBase::MarkAllBlocksDirty() { std::fill(g_dirty.begin(), g_dirty.end(), std::uint8_t{1}); }
CImage* CGameMapBase::GetTilesImage() { return g_tiles.get(); }
CPalette* CGameMapBase::GetTilesPalette() { return g_tilesPalette; }
std::uint16_t CGameMapBase::GetTileIndex(std::int32_t column, std::int32_t row) {
    if (column < 0 || column >= kMapBlockColumns || row < 0 || row >= kMapBlockRows) return 0;
    return g_tileIndex[static_cast<std::size_t>(column * kMapBlockRows + row)];
}
void CGameMapBase::SetTileIndex(std::int32_t column, std::int32_t row, std::uint16_t tile) {
    if (column < 0 || column >= kMapBlockColumns || row < 0 || row >= kMapBlockRows) return;
    g_tileIndex[static_cast<std::size_t>(column * kMapBlockRows + row)] = tile;
}
std::uint32_t CGameMapBase::GetMapModeFeatureFlags() { return GetMapFeatureFlags(); }
void CGameMapBase::SetMapModeFeatureFlags(std::uint32_t flags) { SetMapFeatureFlags(flags); }

void CGameMapBase::SetUpMapView() {
    const std::int32_t width = BackBufferWidth();
    const std::int32_t height = BackBufferHeight();
    // Rounded up to whole blocks, so the layer covers the full back buffer and may reach past it:
    // 1366 by 1080 gives 1376 by 1088.
    const std::int32_t w32 = (width + 31) & -32;
    const std::int32_t h32 = (height + 31) & -32;
    const bool small = width <= 800 || height <= 600;
    // On a small screen the view starts 224 pixels in, which is 7 blocks, so its width stays a
    // whole number of blocks: a width of 800 leaves 576 pixels, or 18 columns.
    SetViewRect(small ? 224 : 0, 0, w32, h32);
    const std::int32_t viewWidth = std::max(0, g_view.rect.Width());
    const std::int32_t viewHeight = std::max(0, g_view.rect.Height());
    // The shared pointer is cleared first, because the assignment below destroys the old layer it
    // may point to.
    SetMapLayerImage(nullptr);
    // The image is at least one block in size even when the view is empty; columns and rows are
    // then 0 all the same.
    g_layer = std::make_unique<CImage>(16, std::max(viewWidth, 32), std::max(viewHeight, 32), kBlitSystemSurface);
    SetMapLayerImage(g_layer.get());
    g_view.columns = viewWidth / 32;
    g_view.rows = viewHeight / 32;
    g_dirty.assign(static_cast<std::size_t>(g_view.columns * g_view.rows), 1);
}

void CGameMapBase::DropMapView() {
    SetMapLayerImage(nullptr);
    g_layer.reset();
    g_dirty.clear();
    g_view.columns = g_view.rows = 0;
}

// ------------------------------------------------------ view and conversions

bool CGameMapBase::SetMapViewCentre(std::int32_t x, std::int32_t y) {
    // x wraps round the map while y stops at the limits, so sideways scrolling has no end but
    // vertical scrolling does.
    x = WrapOnce(x);
    y = std::clamp(y, g_view.limits.top, g_view.limits.bottom);
    g_view.centre = Point{x, y};
    const std::int32_t zoom = g_view.zoomShift;
    // Half the view's width in map pixels: a view 1024 wide at shift 1 begins 1024 map pixels left
    // of the centre. Near the top of the map oy can be negative, and ScreenToMapPoint allows for
    // that.
    std::int32_t ox = WrapOnce(x - ((g_view.rect.Width() >> 1) << zoom));
    std::int32_t oy = y - ((g_view.rect.Height() >> 1) << zoom);
    // The mask is -32, -64 or -128, one screen block in map pixels, so the origin falls on a block
    // boundary. At shift 1 an x of 3976 goes down to 3968. The centre itself is kept unrounded, so
    // repeated zooming does not make it drift.
    const std::int32_t mask = -32 * (1 << zoom);
    g_view.origin = Point{ox & mask, oy & mask};
    return true;
}

Point CGameMapBase::ScreenToMapPoint(std::int32_t x, std::int32_t y) {
    std::int32_t mx = ((x - g_view.rect.left) << g_view.zoomShift) + g_view.origin.x;
    std::int32_t my = ((y - g_view.rect.top) << g_view.zoomShift) + g_view.origin.y;
    mx = WrapOnce(mx);
    if (mx < 0) mx = 0;
    if (my < 0) my = 0;
    // A point below the map gets kMapHeight, one past the last row, which is no valid row.
    // SelectMapProvinceAt tests for it before it looks up a pixel.
    if (my >= kMapHeight) my = kMapHeight;
    return Point{mx, my};
}

bool CGameMapBase::MapToScreenPoint(std::int32_t x, std::int32_t y, Point& screen) {
    const Point layer = MapToLayerPoint(x, y);
    // The point is filled in even when the answer is false, so a caller can still use a position
    // off the screen.
    screen = Point{layer.x + g_view.rect.left, layer.y + g_view.rect.top};
    return screen.x >= 0 && screen.x < BackBufferWidth() && screen.y >= 0 && screen.y < BackBufferHeight();
}

Point CGameMapBase::MapToScreenPointClamped(std::int32_t x, std::int32_t y) {
    // MapToScreenPoint's point, without asking the back buffer whether it
    // lies on the screen (the route arrow turns hundreds of points a frame).
    const Point layer = MapToLayerPoint(x, y);
    return Point{std::clamp(layer.x + g_view.rect.left, 0, kMapWidth), std::clamp(layer.y + g_view.rect.top, 0, kMapHeight)};
}

bool CGameMapBase::MapPointToScreenChecked(std::int32_t x, std::int32_t y, Point& layer) {
    // Unlike MapToScreenPoint, this gives a point relative to the view's corner and tests it
    // against the view's size, not the back buffer's.
    layer = MapToLayerPoint(x, y);
    return layer.x >= 0 && layer.x < g_view.rect.Width() && layer.y >= 0 && layer.y < g_view.rect.Height();
}

std::int32_t CGameMapBase::GetProvinceAtMapPoint(std::int32_t x, std::int32_t y) {
    // The cast turns a negative coordinate into a very large number, so one comparison refuses
    // both ends of the range.
    if (static_cast<std::uint32_t>(x) > kMapWidth - 1 || static_cast<std::uint32_t>(y) > kMapHeight - 1) return 0;
    return GetProvinceAtMapPixel(x, y);
}

Point CGameMapBase::GetProvinceCentre(std::int32_t id) {
    if (id == -1) id = 1;
    const CProvince* province = GetProvince(id);
    if (province == nullptr) return Point{0, 0};
    const CProvince::Box& b = province->GetBoundingBox();
    // The centre may lie off the map for a box that crosses the seam: x from -20 to 10 gives -5.
    // SetMapViewCentre wraps such an x back.
    return Point{(b.x2 - b.x1) / 2 + b.x1, (b.y2 - b.y1) / 2 + b.y1};
}

bool CGameMapBase::IsProvinceOnScreen(std::int32_t id) {
    const CProvince* province = GetProvince(id);
    if (province == nullptr) return false;
    const CProvince::Box& b = province->GetBoundingBox();
    // The box's corners on the screen, as MapToScreenPoint places them but
    // without asking the back buffer's size for each (the draw passes ask
    // this of every province each frame).
    Point a{0, 0}, c{0, 0};
    MapToLayerPoint(b.x1, b.y1).Add(a, g_view.rect.left, g_view.rect.top);
    MapToLayerPoint(b.x2, b.y2).Add(c, g_view.rect.left, g_view.rect.top);
    if (a.x > BackBufferWidth() || a.y > BackBufferHeight()) return false;
    if (c.x < 200 && a.y < 600) return false;
    return c.y >= 0;
}

// ------------------------------------------------------ zoom and scrolling

bool CGameMapBase::ZoomMapIn() {
    if (g_view.zoomShift == 0) return false;
    --g_view.zoomShift;
    g_view.fullRedraw = true;
    SetMapViewCentre(g_view.centre.x, g_view.centre.y);
    return true;
}

bool CGameMapBase::ZoomMapOut() {
    if (g_view.zoomShift >= 2) return false;
    // Refuses a zoom at which the whole map would be no wider than the view. A view 1920 wide
    // needs limits at least 3842 map pixels apart to go from shift 0 to 1.
    if (((g_view.limits.right - g_view.limits.left) >> (g_view.zoomShift + 1)) <= g_view.rect.Width()) return false;
    ++g_view.zoomShift;
    g_view.fullRedraw = true;
    SetMapViewCentre(g_view.centre.x, g_view.centre.y);
    return true;
}

bool CGameMapBase::ScrollAtScreenEdges(std::int32_t x, std::int32_t y) {
    // One screen block at the present zoom: 32, 64 or 128 map pixels. It matches the rounding in
    // SetMapViewCentre, so a step moves the picture by a whole block.
    const std::int32_t step = 32 << g_view.zoomShift;
    const std::int32_t sx = x <= 0 ? -step : x >= BackBufferWidth() - 1 ? step : 0;
    const std::int32_t sy = y <= 0 ? -step : y >= BackBufferHeight() - 1 ? step : 0;
    const Point before = g_view.centre;
    const bool answer = SetMapViewCentre(g_view.centre.x + sx, g_view.centre.y + sy);
    // Counts real movement only: pushing against the top or bottom limit leaves the centre where
    // it was and does not count.
    if ((sx != 0 || sy != 0) && (g_view.centre.x != before.x || g_view.centre.y != before.y)) ++g_scrollCount;
    return answer;
}

std::uint32_t CGameMapBase::GetScrollCount() { return g_scrollCount; }

void CGameMapBase::SetScrollLocked(bool locked) { g_view.scrollLocked = locked; }
bool CGameMapBase::IsScrollLocked() { return g_view.scrollLocked; }

bool CGameMapBase::IsScrollingAllowed() {
    // Scrolling and wheel zoom stop only while the report is shown on a small screen; on a larger
    // one they go on beside it.
    return !IsEndOfYearReportShown() || !IsSmallScreen();
}

// -------------------------------------------------------------- selection

bool CGameMapBase::SelectMapProvince(std::int32_t id) {
    // Selecting the selected province again answers false and triggers no redraw.
    if (id <= 0 || id == g_view.selected) return false;
    const CProvince* province = GetProvince(id);
    if (province == nullptr || id > kLastProvinceId) return false;
    if (GetTerrainRecord(province->GetTerrain()).type == TerrainRecord::kReserved) return false;
    g_view.selected = id;
    // Sets the present mode once more, after the selection has changed, because map mode code can
    // read the selection through GetSelectedProvince.
    SetMapMode(GetMapModeReferenceCountry(), GetCurrentMapMode());
    g_view.fullRedraw = true;
    return true;
}

void CGameMapBase::SelectMapProvinceAt(std::int32_t x, std::int32_t y) {
    const Point p = ScreenToMapPoint(x, y);
    // A point below the map gives province 0, which SelectMapProvince refuses, so such a click
    // keeps the old selection.
    SelectMapProvince(p.y < kMapHeight ? GetProvinceAtMapPixel(p.x, p.y) : 0);
}

void CGameMapBase::DeselectMapProvince() {
    if (g_view.selected == 0) return;
    g_view.selected = 0;
    g_view.fullRedraw = true;
    SetMapMode(GetMapModeReferenceCountry(), GetCurrentMapMode());
}

// -------------------------------------------------------------- discovery

void CGameMapBase::RevealProvinceOnMap(std::int32_t id) {
    CProvince* province = GetProvince(id);
    if (province == nullptr) return;
    // The known flag is set before the refresh, which then works on the new state. The flag
    // belongs to the map shown, while Discover records what a particular country knows.
    province->SetKnown(true);
    RefreshProvinceIncognita(id);
    g_view.fullRedraw = true;
    if (CMiniMap* minimap = GetMiniMap()) minimap->SetRebuild();
}

// Records the discovery for any country but changes the visible map only for the local player's;
// DiscoverAndRevealProvince does both whichever country it is.
void CGameMapBase::DiscoverProvinceForCountry(std::int32_t id, std::int32_t countryIndex) {
    CProvince* province = GetProvince(id);
    if (province == nullptr) return;
    province->Discover(countryIndex);
    const CKVPlayer* player = GetLocalPlayer();
    if (player != nullptr && player->GetIndex() == countryIndex) RevealProvinceOnMap(id);
}

void CGameMapBase::DiscoverAndRevealProvince(std::int32_t id, std::int32_t countryIndex) {
    CProvince* province = GetProvince(id);
    if (province == nullptr) return;
    province->Discover(countryIndex);
    RevealProvinceOnMap(id);
}

void CGameMapBase::InitKnownWorld(std::int32_t countryIndex) {
    // The whole grid is filled before any province is revealed, so that the second loop's reveals
    // are laid over it.
    FillTerraIncognita(127);
    g_view.fullRedraw = true;
    if (CMiniMap* minimap = GetMiniMap()) minimap->SetRebuild();
    if (!HasProvinceArray()) return;
    // The known flags are all settled in this first pass, so the refreshes in the second pass meet
    // no flag left from another country.
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id)
        GetProvinceByIndex(id)->SetKnown(GetProvinceByIndex(id)->IsKnownTo(countryIndex));
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        if (GetProvinceByIndex(id)->IsKnownTo(countryIndex)) RevealProvinceOnMap(id);
}

void CGameMapBase::ResetView() {
    // The layer and its flags live outside g_view, so they are released separately before the
    // fields go back to their defaults. SetUpMapView is needed before the view has a size again.
    DropMapView();
    g_view = MapView{};
}

// ---------------------------------------------------------------- the map

namespace {

// See HoldProvinceAnimations; the ticks kept meanwhile.
bool g_provinceAnimationsHeld = false;
std::int64_t g_heldAnimationTicks = 0;

// The animation tick offered to every province, or kept while held.
void TickProvinceAnimations(CKVEvent* event) {
    const auto* tick = dynamic_cast<const CKVAnimTickEvent*>(event);
    if (tick != nullptr && g_provinceAnimationsHeld) {
        // Only the sum is kept. Lifting the hold sends nothing by itself; the next animation tick
        // delivers what was kept.
        g_heldAnimationTicks += tick->GetTicks();
        return;
    }
    // A sprite's frames advance by the sum of the ticks as by each in turn.
    std::unique_ptr<CKVAnimTickEvent> summed;
    if (tick != nullptr && g_heldAnimationTicks != 0) {
        // After held ticks of 3 and 4, a tick of 5 goes out as one event of 12. The sum is limited
        // to what the event's 32-bit count can carry.
        const std::int64_t ticks = std::clamp<std::int64_t>(g_heldAnimationTicks + tick->GetTicks(), 0,
                                                            std::numeric_limits<std::int32_t>::max());
        summed = std::make_unique<CKVAnimTickEvent>(static_cast<std::int32_t>(ticks));
        // The event now points into summed, which is declared outside this block so that it lives
        // until the loop below has ended.
        event = summed.get();
    }
    g_heldAnimationTicks = 0;
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        if (GetProvinceByIndex(id)->HandleEvent(event) == kEventTaken) break;
}

}  // namespace

void HoldProvinceAnimations(bool hold) { g_provinceAnimationsHeld = hold; }

CGameMap::CGameMap() {
    SetUpMapView();
    // A new map's provinces start without ticks of the one before.
    g_heldAnimationTicks = 0;
}

CGameMap::~CGameMap() = default;

int CGameMap::HandleEvent(CKVEvent* event) {
    // Goods and provinces get the event before the switch, so at a new month the map mode is set
    // again after they have handled it. A province that takes the event ends only the province
    // loop; the switch still runs, and the answer is kEventNotTaken in each case.
    const std::uint16_t type = event->GetType();
    if (type == _CKVEVT_TIMER_MONTH_ || type == _CKVEVT_GAME_STARTED_) GetGoodsList().HandleEvent(event);
    // Every province in id order, until one takes the event (an event no
    // province acts on is not offered).
    if (HasProvinceArray() && type == _CKVEVT_TIMER_TICK_LOOP_) {
        // On the frame tick a province only passes the tick to its works
        // under way and answers 0: one without any is passed by.
        CKVConstructionList* const* lists = GetConstructionListArray();
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
            if (lists[id] != nullptr && lists[id]->GetHead() != nullptr) GetProvinceByIndex(id)->HandleEvent(event);
    } else if (HasProvinceArray() && type == _CKVEVT_TICK_ANIMATIONS_) {
        TickProvinceAnimations(event);
    } else if (HasProvinceArray() && CProvince::HandlesEventType(type)) {
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
            if (GetProvinceByIndex(id)->HandleEvent(event) == kEventTaken) break;
    }
    switch (type) {
    case input_event::kWheel:
        // The size is checked before the cast, since an event without the full input data could
        // not be read as one.
        if (IsScrollingAllowed() && event->GetDataSize() >= CKVInputEventData::kSize) {
            const auto* data = static_cast<const CKVInputEventData*>(event->GetData());
            if (data->extra >= 1) ZoomMapOut();
            else ZoomMapIn();
        }
        break;
    case _CKVEVT_TIMER_MONTH_:
        SetMapMode(GetMapModeReferenceCountry(), GetCurrentMapMode());
        g_view.fullRedraw = true;
        break;
    case _CKVEVT_TIMER_TICK_LOOP_:
        if (IsScrollingAllowed() && !g_view.scrollLocked) {
            // The middle of the screen touches no edge, so without an input device only the keys
            // can scroll.
            Point cursor{BackBufferWidth() / 2, BackBufferHeight() / 2};
            if (CInput* input = GetInputDevice()) cursor = input->GetMousePosition();
            // Keys reuse the edge test: with the cursor at x = 400, a key scroll of -10000 gives
            // -9600, which counts as the left edge.
            ScrollAtScreenEdges(cursor.x + g_view.keyScroll.x, cursor.y + g_view.keyScroll.y);
        }
        // Cleared even when scrolling is held, so a key pressed meanwhile does not move the map
        // once the hold ends.
        g_view.keyScroll = Point{0, 0};
        break;
    case 77:
        SetMapMode(GetMapModeReferenceCountry(), GetCurrentMapMode());
        break;
    default:
        break;
    }
    return kEventNotTaken;
}

int CGameMap::HandleInput(CKVInputEvent* event) {
    if (event == nullptr) return 0;
    const auto* data = static_cast<const CKVInputEventData*>(event->GetData());
    if (data->type == input_event::kWheel) {
        // The wheel reaches the map as input; it zooms as the map's event
        // handler does.
        HandleEvent(event);
        return 0;
    }
    if (data->type != input_event::kKey) return 0;
    // The first four keys only store a push, which the next frame tick applies and clears. Each
    // sets one axis and leaves the other, so two keys within one tick scroll diagonally.
    switch (data->code) {
    case 1: g_view.keyScroll.y = -10000; break;
    case 2: g_view.keyScroll.y = 10000; break;
    case 3: g_view.keyScroll.x = -10000; break;
    case 4: g_view.keyScroll.x = 10000; break;
    case 82:
        if (g_layerImage != nullptr) ClearImage(*g_layerImage);
        BuildShadedColourTable();
        break;
    default: break;
    }
    return 0;
}

// ------------------------------------------------------------ free functions

CImage* GetMapLayerImage() { return g_layerImage; }
void SetMapLayerImage(CImage* layer) { g_layerImage = layer; }
std::int32_t GetMapZoomShift() { return g_view.zoomShift; }
void SetMapZoomShift(std::int32_t shift) { CGameMapBase::SetZoomShift(shift); }

void ReadBoundingBoxes() {
    CFile file;
    // Open answers true on failure. The provinces then keep the boxes they have.
    if (file.Open("map\\boundbox.tbl")) return;
    std::int32_t refused = 0;
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        std::uint8_t bytes[16];
        // Records of 16 bytes stand in id order from province 0, so province 10 begins at byte
        // 160. A refused box must still be read to keep the place; a file cut short leaves the
        // remaining provinces unchanged.
        if (!file.Read(sizeof bytes, bytes)) break;
        const CProvince::Box box{ReadLe32(bytes), ReadLe32(bytes + 4), ReadLe32(bytes + 8), ReadLe32(bytes + 12)};
        // Province 0 (no province) has no pixels and no use for a box.
        if (id != 0 && !IsUsableBox(box)) {
            if (refused++ == 0)
                MOD_LOG("map\\boundbox.tbl: province %d has the box (%d, %d, %d, %d), which the map cannot use; "
                        "it keeps its own\n", id, box.x1, box.y1, box.x2, box.y2);
            continue;
        }
        // The province is used without a null check, so the province array has to exist first;
        // LoadMap creates it just before this call.
        GetProvince(id)->SetBoundingBox(box);
    }
    if (refused > 1) MOD_LOG("map\\boundbox.tbl: %d boxes refused in all\n", refused);
}

void LoadMapTiles() {
    // Everything is reset first, so each early return below leaves a consistent state: no picture
    // and all indices 0, or the picture with all indices 0.
    g_tiles.reset();
    g_tilesPalette = nullptr;
    std::fill(g_tileIndex.begin(), g_tileIndex.end(), std::uint16_t{0});
    CFile probe;
    if (probe.Open("map\\tiles.bmp")) return;
    auto tiles = std::make_unique<CImage>("map\\tiles.bmp", kBlitSystemSurface);
    if (tiles->GetBitsPerPixel() != 8 || tiles->GetWidth() < 32 || tiles->GetHeight() < 32) {
        MOD_LOG("map\\tiles.bmp is not an 8-bit picture of 32 by 32 tiles; the map has no terrain texture\n");
        return;
    }
    g_tiles = std::move(tiles);
    g_tilesPalette = GetPalette("tile.bmp");
    CFile index;
    if (index.Open("map\\index.tbl")) return;
    const std::size_t want = g_tileIndex.size() * 2;
    // A short index file is accepted, and the blocks it does not reach keep tile 0. The inner
    // limit stops a negative size from turning into a huge unsigned one.
    const std::size_t have = std::min<std::size_t>(want, static_cast<std::size_t>(std::max(0, index.GetSize())));
    std::vector<std::uint8_t> bytes(want, 0);
    // A failed read may have filled part of the buffer, so all of it is cleared rather than used
    // in part.
    if (have > 0 && !index.Read(have, bytes.data())) std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    // Two bytes for each block, low byte first: 0x34 followed by 0x12 gives 0x1234.
    for (std::size_t i = 0; i < g_tileIndex.size(); ++i)
        g_tileIndex[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
}


bool LoadMap(const std::function<bool(const char* part)>& stopAfter) {
    // An empty function never stops the loading. A stop makes LoadMap answer false, the same
    // answer as for missing data.
    const auto stop = [&stopAfter](const char* part) { return stopAfter && stopAfter(part); };
    CreateProvinceArray();
    ReadBoundingBoxes();
    LoadTerrains();
    if (stop("map terrains")) return false;
    // A failed part does not end the loading: its result is kept and judged in the last line, so
    // the later parts still load and log their own problems. Bounding boxes and tiles do not
    // affect the answer.
    const bool idGrid = ReadIdGrid();
    if (stop("map id grid")) return false;
    const bool lightmaps = ReadLightmaps();
    if (stop("map lightmaps")) return false;
    // Without its whole incognita grid the map loses its water and borders
    // in most views; without provinces nothing stands on it.
    const bool incognita = ReadIncognitaGrid();
    if (!incognita) MOD_LOG("map\\incgrid.tbl is missing or cut short: the map cannot start\n");
    if (stop("map incognita")) return false;
    const bool provinces = ProvinceFileDefinesProvinces();
    CreateMiniMap();
    if (stop("minimap")) return false;
    BuildShadedColourTable();
    LoadMapTiles();
    return idGrid && lightmaps && incognita && provinces;
}

void DestroyMapData() {
    DeleteAdjSprites();
    DestroyGoodsTables();
    ClearPiwCityDB();
    ClearControlSeazones();
    ClearReligiousCasusBelli();
    DestroyTerrains();
    GetMapCodec().Clear();
    DestroyProvinceArray();
    DestroyMiniMap();
    // Drops the layer and its flags but keeps zoom, centre and selection; ResetView is what clears
    // those.
    CGameMapBase::DropMapView();
    g_tiles.reset();
    g_tilesPalette = nullptr;
}

void RecreateMapLayer() {
    // The old layer goes before the new one is sized from the back buffer. Zoom, centre and
    // selection carry over, and the full redraw is requested because the new layer holds no
    // picture of the map yet.
    CGameMapBase::DropMapView();
    CGameMapBase::SetUpMapView();
    CGameMapBase::SetFullRedraw(true);
}

void ReloadMiniMapPictures() {
    if (CMiniMap* minimap = GetMiniMap()) minimap->LoadPictures();
}
