// How the units of a province are laid out and drawn on the map, and how
// clicks find them: each map layer shows its largest unit with its flag,
// the layer's size and a bar per unit.
#include <algorithm>
#include <string>

#include "military/combat.h"
#include "military/unit.h"
#include "military/unit_pictures.h"
#include "military/unit_status_bar.h"
#include "country/rulers.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/map_view_clip.h"
#include "shell/palette.h"
#include "ui/interface.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/port.h"

namespace {

// Where the layer's pictures stand from the province point.
constexpr std::int32_t kArrangeStep = 6;
constexpr std::int32_t kArrangeRise = 53;
constexpr std::int32_t kArrangeRiseDrawing = 47;
// A layer's count beyond nine leaves the surplus units where they were: ArrangeSprites counts down
// from the tail and places a unit once the count is at nine or less, so the nine nearest the head
// get places.
constexpr std::int32_t kMostPlaced = 9;
constexpr Point kCombatShift{-15, 25};
// Applied on top of kCombatShift when the picture is drawn. Together they give (-30, 0): the
// picture goes 30 left of its normal place at its normal height, while the stored position keeps
// the first shift alone.
constexpr Point kCombatPictureShift{-15, -25};
// The bars: the first 8 below the point, each the next bar's height + 1
// lower; fleets 10 lower, or 3 higher where the province has a port.
constexpr std::int32_t kBarDrop = 8;
constexpr std::int32_t kFleetBarDrop = 10;
constexpr std::int32_t kPortFleetBarRise = 3;
// The layer's size: at (6, −6) from the point over a dark box.
constexpr Point kNumberOffset{6, -6};
constexpr const char* kNumberFont = "14bold.bmp";
// The flag waves above the picture's hot spot.
constexpr Point kFlagOffset{8, -14};

bool g_numbersShown = true;

const CProvince* UnitListDrawProvinceOf(std::int32_t id) { return id >= 1 && id <= kLastProvinceId ? GetProvince(id) : nullptr; }

// Removed units can still sit in a list until it is tidied, so the walks here test this as well as
// the node's own deleted mark.
bool Live(const CKVUnit* unit) { return unit != nullptr && unit->removed == 0; }

// The point a layer stands around: the place its state puts a unit (the
// layer is the state code: standing at the province's unit position or a
// fleet's port, the combat sides apart, moving units down and left).
Point LayerPoint(const CKVUnit& unit, std::int32_t layer) { return UnitStatePosition(unit, layer); }

// Calls fn from head to tail for the live units of one layer. DrawLayer leans on this order twice:
// for which of two equal units is picked and for the stacking of the bars.
template <typename Fn>
void EachInLayer(const CKVUnitList& list, std::int32_t layer, Fn&& fn) {
    for (auto* node = list.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && Live(node->item) && node->item->spriteLayer == layer) fn(node->item);
}

// Looks through the whole list and not one layer, so a full siege (kind 4) anywhere in it moves
// the number of each layer drawn.
bool AnyInFullSiege(const CKVUnitList& list) {
    for (auto* node = list.GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && Live(node->item) && node->item->siege != nullptr && node->item->siege->kind == 4)
            return true;
    return false;
}

// Writes the layer's display size near the point, over a darkened ground. Nothing is drawn without
// a back buffer, without the font, or when the point does not map to the screen.
void DrawLayerNumber(const CKVUnitList& list, std::int32_t layer, const CKVUnit& picked, Point point) {
    CImage* back = CVideo::GetBackBuffer();
    CFont* font = GetFont(kNumberFont);
    if (back == nullptr || font == nullptr) return;
    const std::string text = std::to_string(list.GetLayerDisplaySize(layer));
    Point screen{0, 0};
    if (!CGameMapBase::MapToScreenPoint(point.x, point.y, screen)) return;
    const std::int32_t width = font->MeasureText(text.c_str());
    const std::int32_t height = font->GetLineHeight();
    // The text height is taken off so that the text's bottom edge, not its top, is 6 above the
    // point. With the point at screen (100, 200) and a line height of 14, the text starts at (106,
    // 180).
    Point at{screen.x + kNumberOffset.x, screen.y + kNumberOffset.y - height};
    // Beside a full siege the number goes to the left, below the point.
    if (AnyInFullSiege(list)) at = Point{screen.x - kNumberOffset.x - width, screen.y - kNumberOffset.y};
    // The number and its dark ground stay inside the map view.
    const Rect clip = MapViewClipRect();
    // One pixel wider than the text on both sides, then cut to the map view. A number wholly
    // outside the view gives a rectangle with its edges crossed, which the test below keeps from
    // DarkenRect.
    const Rect ground{std::max(at.x - 1, clip.left), std::max(at.y, clip.top), std::min(at.x + width + 1, clip.right),
                      std::min(at.y + height, clip.bottom)};
    if (ground.right > ground.left && ground.bottom > ground.top) back->DarkenRect(ground);
    const CKVLeader* leader = const_cast<CKVUnit&>(picked).GetLeader();
    // A historical leader, a conquistador or an explorer gives the number interface colour 1 in
    // place of 4. Only the picked unit's leader counts, not those of smaller units in the layer.
    const bool notable = leader != nullptr && (leader->IsHistorical() || leader->category == CKVLeader::kConquistador ||
                                               leader->category == CKVLeader::kExplorer);
    font->DrawLeft(text.c_str(), at.x, at.y, *back, GetInterfaceColour(notable ? 1 : 4), &clip);
}

}  // namespace

void SetUnitNumbersShown(bool shown) { g_numbersShown = shown; }
bool AreUnitNumbersShown() { return g_numbersShown; }

// Lays out and draws the four layers one after another, 0 first and then 3, 2, 1, so a later layer
// covers an earlier one where they overlap. The combat shift is passed for layer 0 alone, even if
// the fighting unit is in another layer. As DrawLayer resets layerSelected, the value left
// afterwards is that of layer 1.
int CKVUnitList::ArrangeSpriteLayers() {
    bool inCombat = false;
    ForEach([&inCombat](CKVUnit* unit) { inCombat = inCombat || (Live(unit) && unit->IsInCombat()); });
    DrawLayer(0, inCombat, false);
    for (const std::int32_t layer : {3, 2, 1}) DrawLayer(layer, false, false);
    return 0;
}

// Gives the layer's units their picture positions without drawing them. The first walk counts the
// units, the second goes from the tail with that count running down, so both must skip the same
// units or the places would slip.
void CKVUnitList::ArrangeSprites(std::int32_t layer, bool inCombat, bool drawing) {
    std::int32_t k = 0;
    EachInLayer(*this, layer, [&k](CKVUnit*) { ++k; });
    const std::int32_t zoom = std::max(CGameMapBase::GetZoomShift(), 0);
    for (auto* node = GetTail(); node != nullptr; node = node->prev) {
        CKVUnit* unit = node->item;
        if (node->deleted || !Live(unit) || unit->spriteLayer != layer) continue;
        if (k <= kMostPlaced) {
            const std::int32_t half = k / 2;
            // Places alternate to the two sides of the point. For k = 1, 2, 3, 4, 5 the offsets
            // are 6, 12, 0, 18 and -6; an even k goes right and an odd one left, 6 further each
            // time.
            const std::int32_t across = (k % 2 != 0) ? kArrangeStep - kArrangeStep * half : kArrangeStep + kArrangeStep * half;
            const std::int32_t rise = drawing ? kArrangeRiseDrawing : kArrangeRise;
            const Point base = LayerPoint(*unit, layer);
            // Offsets shrink with the zoom shift so the group keeps its shape: a rise of 53
            // becomes 26 at shift 1 and 13 at shift 2. The zoom was held at 0 or more above
            // because a negative shift count is undefined.
            Point at{base.x + (across >> zoom), base.y - (rise >> zoom)};
            if (inCombat) at = Point{at.x + kCombatShift.x, at.y + kCombatShift.y};
            unit->GetPictures().position = at;
        }
        --k;
    }
}

// Arranges the layer, draws the picture and flag of its largest unit, then a bar for each unit.
// Returns that largest unit, or null for an empty layer, in which case layerSelected stays 0.
CKVUnit* CKVUnitList::DrawLayer(std::int32_t layer, bool inCombat, bool drawing) {
    layerSelected = 0;
    ArrangeSprites(layer, inCombat, drawing);
    CKVUnit* picked = nullptr;
    EachInLayer(*this, layer, [&picked](CKVUnit* unit) {
        // The strict comparison keeps the first of equally large units, so the picture does not
        // change between draws while the list order and the sizes stay the same.
        if (picked == nullptr || unit->GetSize() > picked->GetSize()) picked = unit;
    });
    if (picked == nullptr) return nullptr;
    const Point point = LayerPoint(*picked, layer);

    if (picked->GetPictures().shown) {
        Point at = picked->GetPictures().position;
        if (inCombat) at = Point{at.x + kCombatPictureShift.x, at.y + kCombatPictureShift.y};
        if (HasUnitSpriteDefinitions()) {
            CUnitSprite& sprite = picked->GetSprite();
            sprite.SetWorldPosition(at.x, at.y);
            sprite.GetSpriteWorld().Draw(0);
        }
        if (CSpriteWorld* flag = picked->GetFlagSprite()) {
            flag->SetPosition(at.x + kFlagOffset.x, at.y + kFlagOffset.y);
            flag->Draw(0);
        }
    }
    if (g_numbersShown && !drawing) DrawLayerNumber(*this, layer, *picked, point);

    // The bars, from the top down.
    const CProvince* province = UnitListDrawProvinceOf(picked->location);
    // y is the running top of the stack and grows by a bar's height plus 1 per unit. The fleet
    // offset goes into barY alone, so it does not add up: a first fleet bar starts 18 below the
    // point, or 5 below where there is a port.
    std::int32_t y = point.y + kBarDrop;
    EachInLayer(*this, layer, [&](CKVUnit* unit) {
        CKVUnitStatusBar& bar = unit->GetStatusBar();
        std::int32_t barY = y;
        if (unit->IsFleet()) barY += province != nullptr && province->HasPort() ? -kPortFleetBarRise : kFleetBarDrop;
        bar.SetPosition(point.x, barY + CKVStatusBar::kHeight / 2);
        // Bars are still positioned and counted for hidden units, so a hidden one leaves its gap
        // in the stack.
        bar.SetHidden(!unit->GetPictures().shown);
        // The selection marker: a selected unit's bar is drawn bright.
        bar.SetDrawStyle(unit->selected != 0 ? kDrawStyleBright : kDrawStyleNormal);
        if (unit->selected != 0) layerSelected = 1;
        bar.Draw(0);
        y += CKVStatusBar::kHeight + 1;
    });
    return picked;
}

// Armies carried by a fleet are in its cargo list and not in this one, so the flag is passed on to
// them here.
void CKVUnitList::SetShown(bool shown) {
    ForEach([shown](CKVUnit* unit) {
        if (unit == nullptr) return;
        unit->GetPictures().shown = shown;
        if (CKVNavalUnit* fleet = unit->AsNavalUnit())
            fleet->cargo.ForEach([shown](CKVUnit* army) {
                if (army != nullptr) army->GetPictures().shown = shown;
            });
    });
}

// Despite its name this draws nothing: it places the bars at the pictures' positions and appends
// pointers to them. The bars belong to their units, so the pointers must not outlive those, and
// the vector is not emptied first.
int CKVUnitList::DrawStatusBars(UnitFilter filter, std::vector<CKVUnitStatusBar*>& bars) {
    ForEach([&](CKVUnit* unit) {
        if (!Live(unit) || (filter != nullptr && !filter(unit))) return;
        const CProvince* province = UnitListDrawProvinceOf(unit->location);
        // A unit whose location is no valid province, such as 0, is left out, as is one in a
        // province that is not known.
        if (province == nullptr || !province->IsKnown()) return;
        const Point at = unit->GetPictures().position;
        Point screen{0, 0};
        if (!CGameMapBase::MapToScreenPoint(at.x, at.y, screen)) return;
        CKVUnitStatusBar& bar = unit->GetStatusBar();
        bar.SetPosition(at.x, at.y);
        bars.push_back(&bar);
    });
    return 0;
}

// Returns the first shown unit, in list order, whose bar holds the point, so where bars overlap
// the one nearer the head wins.
CKVUnit* CKVUnitList::UnitAtPoint(std::int32_t x, std::int32_t y) {
    for (auto* node = GetHead(); node != nullptr; node = node->next) {
        CKVUnit* unit = node->item;
        if (node->deleted || !Live(unit) || !unit->GetPictures().shown) continue;
        // A bar never drawn has no place on the map yet.
        CKVUnitStatusBar* bar = unit->GetPictures().statusBar.get();
        if (bar != nullptr && bar->HitTest(x, y)) return unit;
    }
    return nullptr;
}

// Tests the cargo badge on a shown fleet's bar and returns the first live army aboard. If none
// aboard is live, the search goes on with the next fleet.
CKVUnit* CKVUnitList::CarriedUnitAtPoint(std::int32_t x, std::int32_t y) {
    for (auto* node = GetHead(); node != nullptr; node = node->next) {
        CKVNavalUnit* fleet = node->deleted || !Live(node->item) ? nullptr : node->item->AsNavalUnit();
        if (fleet == nullptr || !fleet->HasCargo() || !fleet->GetPictures().shown) continue;
        CKVUnitStatusBar* bar = fleet->GetPictures().statusBar.get();
        if (bar == nullptr || !bar->CargoBadgeHit(x, y)) continue;
        for (auto* cargo = fleet->cargo.GetHead(); cargo != nullptr; cargo = cargo->next)
            if (!cargo->deleted && Live(cargo->item)) return cargo->item;
    }
    return nullptr;
}

// ---- The selection ------------------------------------------------------------------

namespace {

// Asks the province of each selected unit in turn, its own unit list first and then the list of
// its port, and stops at the first answer. Clicks can thus find units that share a province with
// the selection but are not selected themselves.
template <typename Ask>
CKVUnit* AskSelectedProvinces(CKVSelectedUnitList& selection, Ask&& ask) {
    for (auto* node = selection.GetHead(); node != nullptr; node = node->next) {
        if (node->deleted || !Live(node->item)) continue;
        const CProvince* province = UnitListDrawProvinceOf(node->item->location);
        if (province == nullptr) continue;
        if (province->units != nullptr)
            if (CKVUnit* found = ask(*province->units)) return found;
        if (CKVPort* port = province->GetPortLink())
            if (CKVUnit* found = ask(port->docked)) return found;
    }
    return nullptr;
}

}  // namespace

int CKVSelectedUnitList::DrawStatusBars(UnitFilter filter, std::vector<CKVUnitStatusBar*>& bars) {
    ForEach([&](CKVUnit* unit) {
        if (!Live(unit)) return;
        CKVUnitList* list = GetProvinceUnits(unit->location);
        if (list == nullptr || list->IsEmpty()) list = unit->GetLocationUnits();
        if (list != nullptr) list->CKVUnitList::DrawStatusBars(filter, bars);
    });
    return 0;
}

CKVUnit* CKVSelectedUnitList::UnitAtPoint(std::int32_t x, std::int32_t y) {
    // The base class version is named because it searches the given list itself, whereas this
    // class's version walks the selection's provinces.
    return AskSelectedProvinces(*this, [x, y](CKVUnitList& list) { return list.CKVUnitList::UnitAtPoint(x, y); });
}

CKVUnit* CKVSelectedUnitList::CarriedUnitAtPoint(std::int32_t x, std::int32_t y) {
    return AskSelectedProvinces(*this,
                                [x, y](CKVUnitList& list) { return list.CKVUnitList::CarriedUnitAtPoint(x, y); });
}
