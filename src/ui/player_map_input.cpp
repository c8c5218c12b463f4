// The local player works the map: what lies under the cursor, the cursor
// picture, clicks, the drag box, double clicks, move orders, the map's keys
// and the selection's bookkeeping.
#include "ui/player_map_input.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/input.h"
#include "game/game.h"
#include "military/combat.h"
#include "military/unit.h"
#include "military/unit_pictures.h"
#include "shell/DirectDraw.h"
#include "shell/display_list.h"
#include "shell/network.h"
#include "shell/palette.h"
#include "shell/sound.h"
#include "shell/sprite.h"
#include "shell/sprite_world.h"
#include "shell/unit_sprite.h"
#include "ui/console_switches.h"
#include "ui/hints.h"
#include "ui/interface.h"
#include "ui/message_history_list.h"
#include "ui/message_log.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/battle_window.h"
#include "windows/country_window.h"
#include "windows/diplomacy_window.h"
#include "windows/information_window.h"
#include "windows/navy_window.h"
#include "world/GameMapBase.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/map_codec.h"
#include "world/Province.h"
#include "world/minimap.h"
#include "world/port.h"

namespace {

// The id of the last sound asked for through PlayMapInputSound, or -1 when none was since the last
// reset.
std::int32_t g_lastSound = -1;

// Compared by IsDragging with the horizontal and vertical distances added together, not with the
// straight-line distance.
constexpr std::int32_t kDragDistance = 16;
constexpr std::int32_t kPlayerMapInputSidebarWidth = 224;
constexpr std::int32_t kTopBarHeight = 32;
constexpr std::int32_t kMarkerDrawOrder = 401;
constexpr std::int32_t kMarkerTicks = 4;

// Map feature flags.
constexpr std::uint32_t kUnitsSelectable = 1;
constexpr std::uint32_t kCentresOfTradeShown = 4;
constexpr std::uint32_t kPicturesPickable = 16;
constexpr std::uint32_t kTradeMarkersShown = 0x2000;
constexpr std::uint32_t kOwnerSymbolsShown = 0x100000;

// The goods map modes: the goods on the market, and each province's goods.
constexpr std::int32_t kMapModeGoodsMarket = 2;
constexpr std::int32_t kMapModeGoods = 3;

// Keys.
constexpr std::int32_t kKeyHome = 16;
constexpr std::int32_t kKeyPageUp = 260;
constexpr std::int32_t kKeyPageDown = 261;
constexpr std::int32_t kKeyTab = 267;
constexpr std::int32_t kKeyF1 = 255;
constexpr std::int32_t kKeyF11 = 245;
constexpr std::int32_t kKeyF11Alternate = 266;

void PlayMapSound(std::int32_t id) { PlayMapInputSound(id); }

// The guarded lookup for this code: null for an id outside the map's range or before the provinces
// exist. Callers test the result instead of the id.
CProvince* MapProvince(std::int32_t id) { return IsMapProvinceId(id) && HasProvinceArray() ? GetProvince(id) : nullptr; }

// A removed unit can still be met in a list or behind an id, so the loops here test this as well
// as the node's deleted flag.
bool Alive(const CKVUnit* unit) { return unit != nullptr && unit->removed == 0; }

// Null when the unit has no sprite or its picture is not shown, so units without a shown picture
// cannot be hit through it.
CSpriteWorld* MapSpriteOf(const CKVUnit* unit) {
    const auto& sprite = unit->GetPictures().sprite;
    if (sprite == nullptr || !unit->GetPictures().shown) return nullptr;
    return &sprite->GetSpriteWorld();
}

bool MapSpriteHit(const CKVUnit* unit, std::int32_t x, std::int32_t y) {
    CSpriteWorld* sprite = MapSpriteOf(unit);
    return sprite != nullptr && sprite->HitTest(x, y);
}

// The picture drawn while the unit fights, besieges or moves.
bool ActionSpriteHit(const CKVUnit* unit, std::int32_t x, std::int32_t y) {
    return unit->positionMode == 3 && MapSpriteHit(unit, x, y);
}

// A fleet whose location is a land province lies in that province's port. It is picked by the
// port's picture instead of its own.
bool InPortOnLand(const CKVUnit* unit) {
    if (!unit->IsNavalUnit()) return false;
    const CProvince* province = MapProvince(unit->location);
    return province != nullptr && province->IsLand();
}

bool PortHit(const CProvince* province, std::int32_t x, std::int32_t y) {
    CKVPort* port = province != nullptr ? province->GetPortLink() : nullptr;
    return port != nullptr && port->PictureContains(x, y);
}

// The map point a unit's picture stands at (an army aboard counts with its
// fleet).
Point UnitMapPoint(const CKVUnit* unit) {
    // The position of an army aboard is read from its carrier, so the drag box and the centring of
    // the view find it where the fleet is.
    if (const CKVLandUnit* army = const_cast<CKVUnit*>(unit)->AsLandUnit())
        if (army->carrier != nullptr) return army->carrier->GetPictures().position;
    return unit->GetPictures().position;
}

CKVCountry* OwnerOf(std::int32_t province) {
    const CProvince* record = MapProvince(province);
    return record != nullptr ? record->GetOwner() : nullptr;
}

// The map's own pictures are tested as the map draws them: a probe of the
// same look is placed where the map puts it. The probes live as long as
// the program (main thread only).
constexpr std::int32_t kPlayerMapInputTradeCentreFamily = 6;
constexpr std::int32_t kTradeMarkerAction = 24;

bool ProbeHit(std::int32_t action, Point at, std::int32_t x, std::int32_t y) {
    static CUnitSprite* const symbol = new CUnitSprite();
    static CUnitSprite* const marker = new CUnitSprite();
    CUnitSprite& probe = action == kTradeMarkerAction ? *marker : *symbol;
    // The appearance is set again when the probe does not have it yet. Keeping one probe per look
    // means that testing symbols and markers in turn does not change it back and forth.
    if (probe.GetType() != kPlayerMapInputTradeCentreFamily || probe.GetAction() != action)
        probe.SetAppearance(0, kPlayerMapInputTradeCentreFamily, action, kUnitDirectionNone, 1);
    CSpriteWorld& world = probe.GetSpriteWorld();
    world.SetPosition(at.x, at.y);
    return world.HitTest(x, y);
}

// Hit kinds 12 and 13: a centre of trade's symbol at its seat's city site
// (flag 4), an owned seat's trade marker at its centre (flag 0x2000). The
// seat is left in `cot`.
std::int32_t HitTestCentresOfTrade(std::int32_t viewer, std::uint32_t flags, std::int32_t x, std::int32_t y,
                                   std::int32_t& cot) {
    const CKVCOTManager* manager = GetCOTManager();
    if (manager == nullptr || (flags & (kCentresOfTradeShown | kTradeMarkersShown)) == 0) return 0;
    // The first slot that is hit wins, and within a slot the symbol is tried before the marker.
    // Centres in provinces the viewer does not know are passed over, so a hit cannot give them
    // away.
    for (std::int32_t slot = 0; slot < manager->GetCount(); ++slot) {
        const CKVCOT* centre = manager->GetAt(slot);
        const std::int32_t seat = centre != nullptr ? centre->GetLocation() : 0;
        const CProvince* province = MapProvince(seat);
        if (province == nullptr || !province->IsKnownTo(viewer)) continue;
        if ((flags & kCentresOfTradeShown) != 0 && ProbeHit(kUnitActionNone, province->GetCityPosition(), x, y)) {
            cot = seat;
            return 12;
        }
        if ((flags & kTradeMarkersShown) != 0 && province->GetOwner() != nullptr &&
            ProbeHit(kTradeMarkerAction, province->GetCenterPosition(), x, y)) {
            cot = seat;
            return 13;
        }
    }
    return 0;
}

// The owner's shield over the province's city, where the city draws it.
bool ShieldHit(const CProvince& province, std::int32_t x, std::int32_t y) {
    const CKVCity* city = province.GetCity();
    if (city == nullptr || !city->IsFullCity() || city->GetShieldPicture().empty()) return false;
    static CSpriteWorld* probe = nullptr;
    static std::string* loaded = new std::string();
    // The picture is loaded again when the city asked about has another shield than the last one;
    // repeated tests over the same owner's cities reuse the probe.
    if (probe == nullptr || *loaded != city->GetShieldPicture()) {
        delete probe;
        probe = new CSpriteWorld(city->GetShieldPicture().c_str());
        *loaded = city->GetShieldPicture();
    }
    const Point site = province.GetCityPosition();
    probe->SetPosition(site.x + CKVSettlement::kEmblemDx, site.y + CKVSettlement::kEmblemDy);
    return probe->HitTest(x, y);
}

}  // namespace

std::int32_t GetLastMapInputSound() { return g_lastSound; }
void ResetLastMapInputSound() { g_lastSound = -1; }
void PlayMapInputSound(std::int32_t id) {
    g_lastSound = id;
    PlayEffectOnSoundDevice(id);
}

void CKVPlayer::SetCommandAnyUnit(bool on) { SetConsoleSwitch(kSwitchCommandAnyUnit, on); }
bool CKVPlayer::IsCommandAnyUnit() { return IsConsoleSwitchOn(kSwitchCommandAnyUnit); }

// ---- Selection bookkeeping -------------------------------------------------------

bool CKVPlayer::MayCommandUnit(const CKVUnit* unit) const {
    // The command-any-unit switch lifts the ownership test, so a unit that passes here may belong
    // to another country.
    return unit != nullptr && (IsCommandAnyUnit() || unit->owner == this);
}

// The unit that stands for a stack. The comparison is strict, so on a tie the earlier one in the
// list stays: sizes 5, 8, 8 give the second. Null when no living unit of ours is there.
CKVUnit* CKVPlayer::GetLargestOwnUnitIn(std::int32_t province) {
    CKVUnit* largest = nullptr;
    for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
        CKVUnit* unit = node->item;
        if (node->deleted || !Alive(unit) || unit->location != province) continue;
        if (largest == nullptr || unit->GetSize() > largest->GetSize()) largest = unit;
    }
    return largest;
}

void CKVPlayer::SetCurrentUnit(const CKVID& unit) { currentUnit_ = unit; }

CKVUnit* CKVPlayer::GetSelectedUnit() const {
    // The unit is kept as an id and resolved on each call, so a unit that has gone since then
    // gives null instead of a stale pointer.
    if (currentUnit_ == kNullID) return nullptr;
    auto* unit = dynamic_cast<CKVUnit*>(ResolveID(currentUnit_));
    return Alive(unit) ? unit : nullptr;
}

void CKVPlayer::AddToSelection(CKVUnit* unit) {
    if (unit == nullptr) return;
    selection_->AddAndSelect(unit);
    // The first unit decides whether the selection counts as naval; later ones leave the flag
    // alone. Callers that add several units compare with it to keep armies and fleets apart.
    if (selection_->GetCount() == 1) navalSelection_ = unit->IsNavalUnit() ? 1 : 0;
    selectAnimationIndex_ = 0;
    // The selection animations start over from frame 0 with each added unit; slots without an
    // animation are skipped.
    for (auto& animation : selectAnimations_) {
        if (animation == nullptr) continue;
        animation->SetFrame(0);
        animation->SetFinished(false);
        animation->SetTicksPerFrame(4);
        animation->SetHidden(false);
    }
}

// Takes the unit out of each place here that holds a plain pointer to it: the selection, the
// menu's list, the current list and the hovered unit. ClickAt also calls it to drop a living unit
// from the selection.
void CKVPlayer::OnUnitRemoved(CKVUnit* unit) {
    if (unit == nullptr) return;
    if (selection_->Contains(unit)) {
        selection_->Remove(unit);
        unit->Deselect();
        ShowSelectionPanel();
    }
    if (menuUnits_ != nullptr) menuUnits_->Remove(unit);
    // currentUnits_ may point at the selection or the menu's list, which were dealt with above; a
    // separate list is cleaned here.
    if (currentUnits_ != nullptr && currentUnits_ != selection_.get() && currentUnits_ != menuUnits_.get())
        currentUnits_->Remove(unit);
    if (hoveredUnit_ == unit) hoveredUnit_ = nullptr;
}

CKVUnitList& CKVPlayer::GetCurrentUnitList() { return currentUnits_ != nullptr ? *currentUnits_ : *selection_; }

namespace {

bool CombatActive(const CKVCombat* combat) {
    if (combat == nullptr) return false;
    const CKVCombatant& first = combat->sides[0];
    const CKVCombatant& second = combat->sides[1];
    const bool bothSides = !first.units.IsEmpty() && !second.units.IsEmpty();
    // With a side's list empty, the fight is inactive if the first side still has a size and the
    // second has none. A first side of 1000 against an empty second gives false; an empty first
    // side against 500 gives true.
    return bothSides || first.units.GetTotalSize() == 0 || second.units.GetTotalSize() != 0;
}

}  // namespace

void CKVPlayer::ShowSelectionPanel() {
    CKVUnit* first = nullptr;
    // The first living unit of the selection decides the panel for all of it. Without one the side
    // bar is cleared.
    for (auto* node = selection_->GetHead(); node != nullptr && first == nullptr; node = node->next)
        if (!node->deleted && Alive(node->item)) first = node->item;
    if (first == nullptr) {
        ShowSidebarPanel(kPanelNone);
        return;
    }
    // A battle takes precedence over a siege when the unit is in both.
    const CKVCombat* combat = first->battle != nullptr ? first->battle : first->siege;
    const bool active = CombatActive(combat);
    std::int32_t panel = kPanelNone;
    if (first->IsNavalUnit()) {
        panel = active && first->IsInCombat() ? kPanelNavalBattle : kPanelNavy;
    } else if (first->siege != nullptr && (first->siege->kind == kCombatCover || first->siege->kind == kCombatSiege)) {
        // An inactive siege leaves the side bar unchanged, and so does a siege panel that is
        // already open.
        if (!active || GetShownSidebarPanel() == kPanelSiege) return;
        panel = kPanelSiege;
    } else {
        panel = active && first->battle != nullptr ? kPanelLandBattle : kPanelArmy;
    }
    // The battle panels follow the selection.
    if (panel == kPanelLandBattle || panel == kPanelNavalBattle || panel == kPanelSiege)
        if (auto* battle = dynamic_cast<CBattleWindow*>(GetSidebarPanels().Get(panel))) battle->SetSelection(*selection_);
    ShowSidebarPanel(panel);
}

// ---- Hit tests --------------------------------------------------------------------

std::int32_t CKVPlayer::HitTestMap(std::int32_t x, std::int32_t y) {
    // Tests from the most specific thing to the least and returns the kind of the first hit: 16 a
    // carried unit, 1 a unit to command, 3 the same in action, 2 and 4 foreign units, 12 and 13
    // trade centres, otherwise what HitTestProvince finds. A unit hit leaves its unit in
    // hoveredUnit_. provinceUnderCursor_ changes just when the test gets as far as
    // HitTestProvince.
    hoveredUnit_ = nullptr;
    const std::uint32_t flags = CGameMapBase::GetMapModeFeatureFlags();
    if ((flags & kUnitsSelectable) != 0) {
        if (!selection_->IsEmpty()) {
            // Carried units are asked first, so an army aboard wins where its picture overlaps
            // that of the selected fleet. The selection as a whole comes before other units, so a
            // click on it is not caught by a neighbour.
            CKVUnit* carried = selection_->CarriedUnitAtPoint(x, y);
            if (carried != nullptr && MayCommandUnit(carried)) {
                hoveredUnit_ = carried;
                return 16;
            }
            CKVUnit* unit = selection_->UnitAtPoint(x, y);
            if (unit != nullptr && MayCommandUnit(unit)) {
                hoveredUnit_ = unit;
                return 1;
            }
        }
        // Units in action, on the map and in the ports.
        const auto actionHit = [&](CKVUnit* unit) -> std::int32_t {
            if (!Alive(unit) || !ActionSpriteHit(unit, x, y)) return 0;
            hoveredUnit_ = unit;
            if (MayCommandUnit(unit)) return 3;
            // A foreign unit in action counts when its province is both discovered and out of the
            // fog; otherwise the pointer is taken back and the search goes on as if nothing had
            // been hit.
            const CProvince* province = MapProvince(unit->location);
            if (province != nullptr && province->IsKnownTo(GetIndex()) && province->IsVisible()) return 4;
            hoveredUnit_ = nullptr;
            return 0;
        };
        // Countries are searched in index order and each list from its head, so the first match
        // wins where pictures overlap.
        for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
            CKVCountry* country = GetCountryByIndex(index);
            if (country == nullptr) continue;
            for (auto* node = country->units.GetHead(); node != nullptr; node = node->next)
                if (!node->deleted)
                    if (const std::int32_t kind = actionHit(node->item); kind != 0) return kind;
        }
        if (HasProvinceArray()) {
            for (std::int32_t id = 1; id < kProvinceIdLimit; ++id) {
                const CProvince* province = GetProvince(id);
                // Docked units are searched through their ports, and just in ports whose province
                // is visible.
                CKVPort* port = province != nullptr && province->IsVisible() ? province->GetPortLink() : nullptr;
                if (port == nullptr) continue;
                for (auto* node = port->docked.GetHead(); node != nullptr; node = node->next)
                    if (!node->deleted)
                        if (const std::int32_t kind = actionHit(node->item); kind != 0) return kind;
            }
        }
        // Own units by their pictures.
        for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
            CKVUnit* unit = node->item;
            if (node->deleted || !Alive(unit)) continue;
            if (InPortOnLand(unit)) {
                if (PortHit(MapProvince(unit->location), x, y)) {
                    hoveredUnit_ = unit;
                    return 1;
                }
                // A fleet in a land port whose port picture was missed is passed over, so its own
                // picture is not tried.
                continue;
            }
            if (!MapSpriteHit(unit, x, y)) continue;
            // The stack answers with its largest unit, whichever member's picture was hit.
            CKVUnit* largest = GetLargestOwnUnitIn(unit->location);
            hoveredUnit_ = largest != nullptr ? largest : unit;
            return 1;
        }
        // Other countries' units.
        for (std::int32_t index = 0; index < kCountryIndexCount; ++index) {
            CKVCountry* country = GetCountryByIndex(index);
            if (country == nullptr || country == this) continue;
            for (auto* node = country->units.GetHead(); node != nullptr; node = node->next) {
                CKVUnit* unit = node->item;
                if (node->deleted || !Alive(unit) || !MapSpriteHit(unit, x, y)) continue;
                hoveredUnit_ = unit;
                // Reached for a foreign unit when the command-any-unit switch is on; it then
                // counts as one of the player's, except for fleets in a land port, which are
                // passed over here.
                if (MayCommandUnit(unit)) {
                    if (InPortOnLand(unit)) continue;
                    if (CKVUnit* largest = GetLargestOwnUnitIn(unit->location)) hoveredUnit_ = largest;
                    return 1;
                }
                const CProvince* province = MapProvince(unit->location);
                // An unknown or fogged province does not end the search, since another unit may be
                // visible at the same point.
                if (province != nullptr && province->IsKnownTo(GetIndex()) && province->IsVisible()) return 2;
            }
        }
        // The loop above stores units it then rejects, so the pointer is cleared before the test
        // moves on to other things.
        hoveredUnit_ = nullptr;
    }
    // The centres of trade: their symbols, then the owners' trade markers.
    if (const std::int32_t kind = HitTestCentresOfTrade(GetIndex(), flags, x, y, cotUnderCursor_); kind != 0)
        return kind;
    return HitTestProvince(x, y);
}

// Finds the province at the point and says what lies there: 0 none, 19 undiscovered, 10 a port, 17
// the owner's shield, 15 a construction, 14 the city picture, 11 water, and 5 to 9 the kinds of
// land. It can be called without HitTestMap, as move orders do, to look past the units.
std::int32_t CKVPlayer::HitTestProvince(std::int32_t x, std::int32_t y) {
    hoveredConstruction_ = nullptr;
    const Point at = CGameMapBase::ScreenToMapPoint(x, y);
    std::int32_t id = 0;
    // The point may lie off the map, so it is checked before the lookup; outside, the id stays 0.
    if (at.x >= 0 && at.x < kMapWidth && at.y >= 0 && at.y < kMapHeight)
        id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
    // Written before the early returns, so callers can read the province even when the answer is 0
    // or 19.
    provinceUnderCursor_ = id;
    const CProvince* province = MapProvince(id);
    if (province == nullptr) return 0;
    if (!province->IsKnownTo(GetIndex())) return 19;
    // A port belongs to the land but its picture can lie over the water, so the neighbours of a
    // water province are searched. The result is the port's province, or 0; fogged ports are left
    // out.
    const auto portNeighbour = [&](bool needShips) -> std::int32_t {
        for (std::int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
            const std::int32_t neighbourId = province->GetNeighbour(i);
            const CProvince* neighbour = MapProvince(neighbourId);
            if (neighbour == nullptr || !neighbour->IsVisible() || neighbour->GetPortLink() == nullptr) continue;
            if (needShips && neighbour->GetPortLink()->docked.IsEmpty()) continue;
            if (PortHit(neighbour, x, y)) return neighbourId;
        }
        return 0;
    };
    // Ports with ships in them are tried ahead of shields, constructions and cities; empty ports
    // get their turn further down. Either way provinceUnderCursor_ is changed from the water to
    // the port's province.
    if (!province->IsLand()) {
        if (const std::int32_t port = portNeighbour(true); port != 0) {
            provinceUnderCursor_ = port;
            return 10;
        }
    }
    const std::uint32_t flags = CGameMapBase::GetMapModeFeatureFlags();
    // The owner's shield over a full city.
    if ((flags & kOwnerSymbolsShown) != 0 && province->GetOwner() != nullptr && ShieldHit(*province, x, y))
        return 17;
    if ((flags & kPicturesPickable) != 0) {
        // Constructions of the province, then of its neighbours (each while
        // visible), by their pictures and bars; then the city picture.
        const auto constructionAt = [&](const CProvince* where) -> CKVConstruction* {
            if (where == nullptr || !where->IsVisible() || where->constructions == nullptr) return nullptr;
            // A construction is hit when it has a tooltip to give for the map point.
            for (auto* node = where->constructions->GetHead(); node != nullptr; node = node->next)
                if (!node->deleted && node->item != nullptr && node->item->GetTooltip(at) != nullptr)
                    return node->item;
            return nullptr;
        };
        CKVConstruction* construction = constructionAt(province);
        // The neighbours are asked because a construction's picture can reach across the border.
        // The loop stops at the first find, and the province's own constructions come first.
        for (std::int32_t i = 0; construction == nullptr && i < province->GetNeighbourCount(); ++i)
            construction = constructionAt(MapProvince(province->GetNeighbour(i)));
        if (construction != nullptr) {
            hoveredConstruction_ = construction;
            return 15;
        }
        CKVCity* city = province->GetCity();
        if (city != nullptr && city->HasSprite() && city->GetSprite().GetSpriteWorld().HitTest(x, y)) return 14;
    }
    if (!province->IsLand()) {
        // A river is reported as water without looking for empty ports next to it.
        if (province->IsRiver()) return 11;
        if (const std::int32_t port = portNeighbour(false); port != 0) {
            provinceUnderCursor_ = port;
            return 10;
        }
        return 11;
    }
    const CKVCountry* owner = province->GetOwner();
    // Land by its owner: 8 nobody's, 9 another country's. Our own splits into 5 with a trading
    // post, 6 with a full city and 7 for the rest, and a trading post is tested before the city.
    if (owner == nullptr) return 8;
    if (owner != this) return 9;
    if (province->GetTradingPost() != nullptr) return 5;
    return province->GetCity() != nullptr && province->GetCity()->IsFullCity() ? 6 : 7;
}

namespace {

// An open hints window covers the point.
bool HintsWindowContains(std::int32_t x, std::int32_t y) {
    // Hints windows are looked for by type among the interface's open windows; without an
    // interface there are none.
    CInterface* root = GetInterface();
    if (root == nullptr) return false;
    for (auto* node = root->GetWindows().GetHead(); node != nullptr; node = node->next)
        if (const auto* hints = dynamic_cast<const CHints*>(node->item); hints != nullptr && !node->deleted)
            if (hints->ContainsPoint(x, y)) return true;
    return false;
}

}  // namespace

bool CKVPlayer::IsPointOverInterface(std::int32_t x, std::int32_t y) const {
    if (HintsWindowContains(x, y)) return true;
    // The message log blocks the full width of the screen from its top edge down: on a height of
    // 768, a log 100 high starts at 768 - 16 - 100 = 652.
    if (const CMessageHistoryList* log = GetMessageHistoryList())
        if (log->IsShown() && y >= GetScreenHeight() - 16 - log->GetHeight()) return true;
    if (y < kTopBarHeight) return true;
    // The side bar counts down to its bottom picture, so the map below it still takes clicks.
    if (x < kPlayerMapInputSidebarWidth && y < GetSidebarBottom().y) return true;
    if (extraPanel_ != nullptr && extraPanel_->GetImage() != nullptr && extraPanel_->HitTest(x, y)) return true;
    // The diplomacy panel's action menu beside the side bar.
    if (panels_ != nullptr && GetShownSidebarPanel() == kPanelDiplomacy)
        if (const auto* diplomacy = dynamic_cast<const CDiplomacyWindow*>(panels_->GetShown()))
            if (diplomacy->IsPointOverActionMenu(x, y)) return true;
    return false;
}

Point CKVPlayer::GetSidebarBottom() const {
    const CInterface* root = GetInterface();
    const CSprite* bottom = root != nullptr ? root->GetSidebarBottom() : nullptr;
    // Without the picture a fixed height is used, so the point test gives an answer before the
    // interface is loaded.
    if (bottom == nullptr || bottom->GetImage() == nullptr) return Point{0, kSidebarBottomY};
    return Point{0, bottom->GetPosition().y + bottom->GetHeight()};
}

bool CKVPlayer::IsDragging() const {
    if (dragging_ == 0) return false;
    // A pressed button arms the drag; it counts as one after more than 16 pixels, sideways and
    // vertical added. A move of (10, 6) makes 16 and is still a click, (10, 7) makes 17 and is a
    // drag. Without an input device the distance is 0.
    const Point mouse = GetInputDevice() != nullptr ? GetInputDevice()->GetMousePosition() : dragStart_;
    return std::abs(mouse.x - dragStart_.x) + std::abs(mouse.y - dragStart_.y) > kDragDistance;
}

// ---- Input on the map -----------------------------------------------------------

void CKVPlayer::HandleMapHover(CKVEvent* event) {
    const auto* input = dynamic_cast<CKVInputEvent*>(event);
    if (input == nullptr) return;
    const std::int32_t x = input->GetRecord().x, y = input->GetRecord().y;
    // Moving onto the interface or a window cancels an armed drag, so releasing the button later
    // does not select a box.
    if (IsPointOverInterface(x, y) || IsPointUnderWindow(x, y)) dragging_ = 0;
}

void CKVPlayer::HandleMapDragStart(CKVEvent* event) {
    const auto* input = dynamic_cast<CKVInputEvent*>(event);
    if (input == nullptr) return;
    const std::int32_t x = input->GetRecord().x, y = input->GetRecord().y;
    if (IsPointOverInterface(x, y) || IsPointUnderWindow(x, y)) return;
    // No box is started in map modes that do not let units be selected.
    if ((CGameMapBase::GetMapModeFeatureFlags() & kUnitsSelectable) == 0) return;
    dragStart_ = Point{x, y};
    dragging_ = 1;
}

namespace {

// With the navy panel shown: its carried-units button is pressed, so the
// armies aboard the selected fleets become the selection.
void PressCarriedUnitsButton(CKVPlayer& player) {
    // Does nothing unless the navy panel is on show, so the caller has to bring up the panel for
    // the selected fleet first.
    if (player.GetShownSidebarPanel() != kPanelNavy) return;
    CInterface* root = GetInterface();
    // The player's own button set comes first, then the interface's; with neither, the window is
    // asked directly below.
    CInterfaceButtonSet* set = player.GetButtonSet() != nullptr ? player.GetButtonSet()
                               : root != nullptr              ? root->GetPlayerButtons()
                                                              : nullptr;
    CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(CNavyWindow::kUnloadButton) : nullptr;
    // The navy window makes itself the button's handler when it shows; a
    // player without the buttons asks the window itself.
    if (button != nullptr && button->handler != nullptr) {
        button->OnPressed();
    } else if (auto* navy = dynamic_cast<CNavyWindow*>(player.GetSidebarPanels().Get(kPanelNavy))) {
        navy->OnButton(CNavyWindow::kUnloadButton);
    }
}

}  // namespace

int CKVPlayer::HandleMapClick(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (event->GetType() == _CKVEVT_MOUSELBDOUBLECLICK_) return HandleDoubleClick(event);
    return HandleLeftRelease(event);
}

int CKVPlayer::HandleDoubleClick(CKVEvent* event) {
    const auto* input = dynamic_cast<CKVInputEvent*>(event);
    if (input == nullptr) return kEventNotTaken;
    const std::int32_t x = input->GetRecord().x, y = input->GetRecord().y;
    // Clicks on the interface are reported as taken, so they do not go on to the map.
    if (IsPointOverInterface(x, y)) return kEventTaken;
    if ((CGameMapBase::GetMapModeFeatureFlags() & kPicturesPickable) == 0) return kEventNotTaken;
    // Just a port reacts to a double click, and a unit over it is found first by HitTestMap and
    // stops it.
    if (HitTestMap(x, y) != 10) return kEventNotTaken;
    const std::int32_t port = provinceUnderCursor_;
    // The port must belong to us and be able to build a fleet; otherwise the double click is left
    // to others.
    if (OwnerOf(port) != this || !CanBuildFleet(port, 0, 0, 0)) return kEventNotTaken;
    CGameMapBase::SelectMapProvince(port);
    ShowSidebarPanel(kPanelBuyNavy);
    return kEventTaken;
}

int CKVPlayer::HandleLeftRelease(CKVEvent* event) {
    const auto* input = dynamic_cast<CKVInputEvent*>(event);
    if (input == nullptr) return kEventNotTaken;
    const std::int32_t x = input->GetRecord().x, y = input->GetRecord().y;
    if (IsPointOverInterface(x, y)) return kEventTaken;
    // The mode is read once here. The goods branch below may change the map mode, while the later
    // tests in this function go on using the mode the click was made in.
    const std::int32_t mode = GetCurrentMapMode();
    if (mode == 3) {
        const Point at = CGameMapBase::ScreenToMapPoint(x, y);
        const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
        const CProvince* province = MapProvince(id);
        if (province != nullptr && province->IsLand() && province->IsKnownTo(GetIndex())) {
            CGameMapBase::SelectMapProvince(id);
            // The province's goods picture, where the map draws it: a hit
            // shows the goods on the market, a miss the province.
            bool onGoods = false;
            // A sprite is built for this one test, placed where the province shows its goods; a
            // province without goods or without a picture counts as a miss.
            if (const CGoods* goods = province->GetGoods(); goods != nullptr && !goods->picture.empty()) {
                CSpriteWorld picture;
                picture.LoadImage(goods->picture.c_str());
                const Point icon = province->GetManufactoryPosition();
                picture.SetPosition(icon.x, icon.y);
                onGoods = picture.HitTest(x, y);
            }
            ShowSidebarPanel(onGoods ? kPanelGoods : kPanelProvince);
            if (HasProvinceArray()) SetMapMode(GetIndex(), onGoods ? kMapModeGoodsMarket : kMapModeGoods);
        }
    }
    // A hit on the goods picture has just opened this panel, so the click ends here, while a miss
    // goes on to the ordinary handling. A goods panel left open from before stops the click too.
    if (GetShownSidebarPanel() == kPanelGoods) return kEventNotTaken;
    if (mode == 5) {
        const Point at = CGameMapBase::ScreenToMapPoint(x, y);
        const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
        // Sea, unowned land and points without a province have no owner, and the focused country
        // then stays as it was.
        if (CKVCountry* owner = OwnerOf(id)) {
            PlayMapSound(0);
            CGameMapBase::SelectMapProvince(id);
            focusCountry_ = owner;
        }
        return kEventNotTaken;
    }
    if (mode == 4) {
        // A click on a trade marker sends a merchant to its centre of trade.
        if (HitTestMap(x, y) == 13 && IsMapProvinceId(cotUnderCursor_)) {
            cotOnShow_ = cotUnderCursor_;
            CGameMapBase::SelectMapProvince(cotUnderCursor_);
            SendMerchant(cotUnderCursor_);
        }
        return kEventNotTaken;
    }
    // A drag is handled ahead of the click, so that releasing the button at the end of a box does
    // not also act on what lies there.
    if (IsDragging()) {
        SelectInBox(x, y);
        dragging_ = 0;
        return kEventTaken;
    }
    bool ended = false;
    int answer = 0;
    ClickAt(x, y, ended, answer);
    if (ended) dragging_ = 0;
    return answer;
}

void CKVPlayer::ClickAt(std::int32_t x, std::int32_t y, bool& ended, int& answer) {
    const bool shift = GetInputDevice() != nullptr && GetInputDevice()->IsShiftDown();
    const bool diplomacy = GetShownSidebarPanel() == kPanelDiplomacy;
    std::int32_t kind = HitTestMap(x, y);
    // A foreign unit is not selected: the click goes to what lies under it. HitTestMap stopped at
    // the unit without updating the province, so the province test has to run now.
    if (kind == 2) kind = HitTestProvince(x, y);
    // Units to command and city pictures use up the click and disarm the drag. The other kinds
    // answer that it was not taken, even where they open a panel.
    ended = kind == 1 || kind == 3 || kind == 14 || kind == 16;
    if (ended) answer = kEventTaken;
    switch (kind) {
        case 1:
        case 3: {
            CKVUnit* unit = hoveredUnit_;
            if (diplomacy || unit == nullptr) return;
            // With shift held, a click on a unit already selected takes it out and leaves the
            // rest.
            if (shift && selection_->Contains(unit)) {
                OnUnitRemoved(unit);
                ShowSelectionPanel();
                return;
            }
            if (!shift) {
                if (selection_->GetCount() == 1 && Alive(selection_->GetHead()->item) &&
                    selection_->GetHead()->item->location == unit->location) {
                    // The stack turns: of the province's units (its port's
                    // for a fleet in a land province) the last commandable
                    // one other than the selected unit comes forward.
                    CKVUnit* selected = selection_->GetHead()->item;
                    const CProvince* province = MapProvince(unit->location);
                    CKVUnitList* here = nullptr;
                    if (province != nullptr)
                        here = InPortOnLand(unit) && province->GetPortLink() != nullptr
                                   ? &province->GetPortLink()->docked
                                   : province->units;
                    if (here != nullptr) {
                        CKVUnit* next = nullptr;
                        // Each match overwrites the one before, so the last wins: with A, B, C in
                        // the list and A selected, the click brings C, and the next one B. A unit
                        // standing alone finds no other and is selected again.
                        for (auto* node = here->GetHead(); node != nullptr; node = node->next)
                            if (!node->deleted && Alive(node->item) && MayCommandUnit(node->item) &&
                                node->item != selected)
                                next = node->item;
                        if (next != nullptr) unit = next;
                    }
                }
                // Cleared after the stack was turned, because that step reads the old selection.
                DeselectAll();
                // A unit in battle or in a siege is selected without the usual sound.
                const bool fighting = unit->battle != nullptr ||
                                      (unit->siege != nullptr && unit->siege->kind == kCombatSiege);
                if (!fighting) PlayMapSound(unit->IsNavalUnit() ? 6 : 5);
            }
            if (selection_->IsEmpty()) navalSelection_ = unit->IsNavalUnit() ? 1 : 0;
            // With shift, a unit joins if it is of the selection's kind, so armies and fleets do
            // not mix. Without shift the selection has just been emptied and the unit is added in
            // any case.
            if ((unit->IsNavalUnit() ? 1 : 0) == navalSelection_ || !shift) AddToSelection(unit);
            ShowSelectionPanel();
            return;
        }
        case 5:
        case 6:
        case 7:
        case 8: {
            const std::int32_t id = provinceUnderCursor_;
            // Clicking the province whose recruitment panel is open changes nothing, so that panel
            // is not replaced.
            if (GetShownSidebarPanel() == kPanelBuyArmy && CGameMapBase::GetSelectedProvince() == id) return;
            PlayMapSound(0);
            CGameMapBase::SelectMapProvince(id);
            // With the diplomacy panel open, the click marks the province on the map and leaves
            // the panel in place.
            if (diplomacy) return;
            switch (GetCurrentMapMode()) {
                case 2: ShowSidebarPanel(kPanelGoods); break;
                case 3:
                case 9:
                case 10: ShowSidebarPanel(kPanelProvince); break;
                case 4: ShowSidebarPanel(kPanelCot); break;
                case 7: break;
                // Other map modes choose by the province's state: a besieged city first, then
                // whether we control it. Control decides here and not ownership, so a province of
                // ours held by someone else opens the general panel.
                default: {
                    const CProvince* province = MapProvince(id);
                    const CKVCity* city = province != nullptr ? province->GetCity() : nullptr;
                    if (city != nullptr && city->IsBesieged()) {
                        if (!selection_->IsEmpty()) DeselectAll();
                        ShowSidebarPanel(kPanelSiege);
                    } else if (province != nullptr && province->GetController() == this) {
                        ShowSidebarPanel(kPanelOwnProvince);
                    } else {
                        ShowSidebarPanel(kPanelProvince);
                    }
                    break;
                }
            }
            return;
        }
        case 9:
            PlayMapSound(0);
            CGameMapBase::SelectMapProvince(provinceUnderCursor_);
            // A foreign province opens the general panel whatever its state, except in mode 7 or
            // while the diplomacy panel is open.
            if (!diplomacy && GetCurrentMapMode() != 7) ShowSidebarPanel(kPanelProvince);
            return;
        case 10: {
            const CProvince* province = MapProvince(provinceUnderCursor_);
            CKVPort* port = province != nullptr ? province->GetPortLink() : nullptr;
            if ((CGameMapBase::GetMapModeFeatureFlags() & kUnitsSelectable) == 0 || port == nullptr) return;
            CKVUnit* first = nullptr;
            // The first living unit in the port decides. If it is another country's, the click
            // goes to the port's province, even if a fleet of ours lies behind it.
            for (auto* node = port->docked.GetHead(); node != nullptr && first == nullptr; node = node->next)
                if (!node->deleted && Alive(node->item)) first = node->item;
            if (first == nullptr || first->owner != this) {
                // No fleet of ours lies there: the click opens the port's
                // province, our own port's shipyard where it can build.
                const std::int32_t id = provinceUnderCursor_;
                PlayMapSound(0);
                CGameMapBase::SelectMapProvince(id);
                if (diplomacy) return;
                if (OwnerOf(id) == this && CanBuildFleet(id, 0, 0, 0))
                    ShowSidebarPanel(kPanelBuyNavy);
                else
                    ShowSidebarPanel(province->GetController() == this ? kPanelOwnProvince : kPanelProvince);
                return;
            }
            DeselectAll();
            AddToSelection(first);
            navalSelection_ = 1;
            ShowSelectionPanel();
            return;
        }
        case 11: {
            PlayMapSound(0);
            // Rivers are marked on the map like seas, but the sea panel stays closed for them.
            CGameMapBase::SelectMapProvince(provinceUnderCursor_);
            const CProvince* zone = MapProvince(provinceUnderCursor_);
            if (!diplomacy && zone != nullptr && !zone->IsRiver()) ShowSidebarPanel(kPanelSea);
            return;
        }
        case 12:
            cotOnShow_ = cotUnderCursor_;
            if (!diplomacy) ShowSidebarPanel(kPanelCot);
            return;
        case 14: {
            const CProvince* province = MapProvince(provinceUnderCursor_);
            CKVCountry* owner = province != nullptr ? province->GetOwner() : nullptr;
            if (owner == nullptr) return;
            if (GetCurrentMapMode() == 0) {
                // In mode 0, clicking the country already in focus flips the toggle, while another
                // country turns it on. Clicking A, A, B from a fresh start gives 1, 0, 1.
                if (owner == focusCountry_)
                    mapToggles_[0] = mapToggles_[0] != 0 ? 0 : 1;
                else
                    mapToggles_[0] = 1;
            }
            focusCountry_ = owner;
            ShowSidebarPanel(kPanelCountry);
            // The panel shows the player's own country when shown; the
            // picture's owner is the one asked for.
            if (auto* window = dynamic_cast<CCountryWindow*>(GetSidebarPanels().Get(kPanelCountry)))
                window->SetCountry(owner->GetIndex());
            return;
        }
        // A click on an army aboard goes through its fleet: the carrier is selected first, and its
        // panel then hands the selection over to the units it carries.
        case 16: {
            const auto* army = hoveredUnit_ != nullptr ? hoveredUnit_->AsLandUnit() : nullptr;
            if (army == nullptr || army->carrier == nullptr) return;
            DeselectAll();
            AddToSelection(army->carrier);
            navalSelection_ = 1;
            // The panel must change before the button is pressed, since PressCarriedUnitsButton
            // gives up unless the navy panel is shown. If the fleet is in a battle, the battle
            // panel appears and the fleet stays selected.
            ShowSelectionPanel();
            PressCarriedUnitsButton(*this);
            return;
        }
        default: return;
    }
}

void CKVPlayer::SelectInBox(std::int32_t x, std::int32_t y) {
    const bool shift = GetInputDevice() != nullptr && GetInputDevice()->IsShiftDown();
    if (!shift) DeselectAll();
    // The drag may have gone in any direction, so the corners are put in order before units are
    // compared with them.
    const std::int32_t left = std::min(dragStart_.x, x), right = std::max(dragStart_.x, x);
    const std::int32_t top = std::min(dragStart_.y, y), bottom = std::max(dragStart_.y, y);
    dragStart_ = Point{left, top};
    // Armies are gathered first. In a box holding both, the first army fixes the selection's kind
    // and the fleets are then turned down; fleets are taken when no army was found or when shift
    // kept a naval selection.
    for (const bool fleets : {false, true}) {
        for (auto* node = units.GetHead(); node != nullptr; node = node->next) {
            CKVUnit* unit = node->item;
            if (node->deleted || !Alive(unit) || unit->IsNavalUnit() != fleets || selection_->Contains(unit)) continue;
            // Its picture in the box, or the point its picture stands on:
            // of a stack only the largest unit's picture is drawn, and the
            // others in it are taken by their place.
            CSpriteWorld* sprite = MapSpriteOf(unit);
            Point anchor{};
            const Point at = UnitMapPoint(unit);
            const bool placed = unit->GetPictures().shown && CGameMapBase::MapToScreenPoint(at.x, at.y, anchor) &&
                                anchor.x >= left && anchor.x <= right && anchor.y >= top && anchor.y <= bottom;
            // Either test is enough: a unit whose place lies outside the box is still taken when
            // its picture overlaps it.
            if (!placed && (sprite == nullptr || !sprite->IntersectsRect(left, top, right, bottom))) continue;
            if (selection_->IsEmpty()) navalSelection_ = fleets ? 1 : 0;
            if ((fleets ? 1 : 0) == navalSelection_) AddToSelection(unit);
        }
    }
    dragging_ = 0;
    ShowSelectionPanel();
}

// ---- Keys ------------------------------------------------------------------------

void CKVPlayer::CentreViewOn(std::int32_t x, std::int32_t y) {
    CGameMapBase::SetMapViewCentre(x, y);
    CGameMapBase::SetFullRedraw(true);
}

void CKVPlayer::CycleSelection(bool forward) {
    if (units.IsEmpty()) return;
    // From the first selected unit when it is one of ours; with none of
    // ours selected, page up starts at the list's head and page down at
    // its tail, so that the keys always find a unit.
    CKVUnit* firstSelected = selection_->IsEmpty() ? nullptr : selection_->GetHead()->item;
    // A selected unit of another country is not in our list, so the search then starts as if
    // nothing were selected.
    auto* at = firstSelected != nullptr ? units.Find(firstSelected) : nullptr;
    CKVUnit* chosen = nullptr;
    auto* node = at;
    // The walk wraps around at the ends and makes at most as many steps as the list has nodes, so
    // a list without living units ends it. From the last of three units, forward runs off the end
    // and comes back to the first.
    for (std::int32_t guard = units.GetCount(); guard > 0 && chosen == nullptr; --guard) {
        if (node != nullptr) node = forward ? node->next : node->prev;
        if (node == nullptr) node = forward ? units.GetHead() : units.GetTail();
        if (node == nullptr) break;
        if (!node->deleted && Alive(node->item)) chosen = node->item;
    }
    if (chosen == nullptr) return;
    DeselectAll();
    AddToSelection(chosen);
    navalSelection_ = chosen->IsNavalUnit() ? 1 : 0;
    const Point at2 = UnitMapPoint(chosen);
    CentreViewOn(at2.x, at2.y);
    ShowSelectionPanel();
}

void CKVPlayer::RecallGroup(std::int32_t group) {
    // Keys 1 to 9 use slots 0 to 8, and key 0 uses slot 9, in the order of the keyboard's row.
    std::vector<CKVID>& ids = view_.groups[static_cast<std::size_t>(group == 0 ? 9 : group - 1)];
    // Recalling the same group again centres the view on its units. The middle is taken from what
    // is selected now, before the group replaces it: units at (100, 200) and (300, 400) give (200,
    // 300). The sums are 64-bit so that many map coordinates cannot overflow them.
    if (group == lastGroup_ && !selection_->IsEmpty()) {
        std::int64_t sumX = 0, sumY = 0, count = 0;
        for (auto* node = selection_->GetHead(); node != nullptr; node = node->next) {
            if (node->deleted || !Alive(node->item)) continue;
            const Point at = UnitMapPoint(node->item);
            sumX += at.x;
            sumY += at.y;
            ++count;
        }
        if (count > 0) CentreViewOn(static_cast<std::int32_t>(sumX / count), static_cast<std::int32_t>(sumY / count));
    }
    DeselectAll();
    // Groups hold ids, so units that have gone since then fail to resolve and are skipped. The
    // stored list itself is left unchanged.
    for (const CKVID& id : ids) {
        auto* unit = dynamic_cast<CKVUnit*>(ResolveID(id));
        if (!Alive(unit)) continue;
        AddToSelection(unit);
    }
    PlayMapSound(0);
    ShowSelectionPanel();
    lastGroup_ = group;
}

int CKVPlayer::HandleKeyUp(CKVEvent* event) {
    const auto* input = dynamic_cast<CKVInputEvent*>(event);
    if (input == nullptr) return kEventNotTaken;
    const std::int32_t code = input->GetRecord().code;
    const bool ctrl = GetInputDevice() != nullptr && GetInputDevice()->IsControlDown();
    const bool selectable = (CGameMapBase::GetMapModeFeatureFlags() & kUnitsSelectable) != 0;
    switch (code) {
        case kKeyHome: {
            // Without a valid capital the key is still taken but the view stays put.
            if (MapProvince(capital) == nullptr) return kEventTaken;
            const Point centre = CGameMapBase::GetProvinceCentre(capital);
            CentreViewOn(centre.x, centre.y);
            return kEventTaken;
        }
        case kKeyPageUp:
        case kKeyPageDown:
            CycleSelection(code == kKeyPageUp);
            return kEventTaken;
        case kKeyTab:
            // The chat line, in a network game only.
            if (!CNetwork::IsNetworkGame()) return kEventNotTaken;
            OpenChatBox();
            return kEventTaken;
        case kKeyF1:
            // The info box of the game's type (nothing while it is open).
            ShowInfoBox();
            return kEventTaken;
        case kKeyF11:
        case kKeyF11Alternate:
            return kEventTaken;
        default: break;
    }
    // The digit keys work where units can be selected; in other map modes they are passed on.
    if (code >= '0' && code <= '9' && selectable) {
        const std::int32_t group = code - '0';
        // With control held the selection replaces what the group had, so storing an empty
        // selection clears the group.
        if (ctrl) {
            std::vector<CKVID>& ids = view_.groups[static_cast<std::size_t>(group == 0 ? 9 : group - 1)];
            ids.clear();
            for (auto* node = selection_->GetHead(); node != nullptr; node = node->next)
                if (!node->deleted && Alive(node->item)) ids.push_back(node->item->CKVDynamicObject::GetID());
            PlayMapSound(4);
            return kEventTaken;
        }
        RecallGroup(group);
        return kEventTaken;
    }
    return kEventNotTaken;
}

// ---- Move orders ----------------------------------------------------------------

bool CKVPlayer::IsMoveOrderLegal(std::int32_t target) {
    const CProvince* province = MapProvince(target);
    CKVUnit* first = nullptr;
    CKVLandUnit* firstArmy = nullptr;
    // Finds the first living unit and the first army among them; they can be different units when
    // a fleet comes first.
    for (auto* node = selection_->GetHead(); node != nullptr; node = node->next) {
        if (node->deleted || !Alive(node->item)) continue;
        if (first == nullptr) first = node->item;
        if (firstArmy == nullptr) firstArmy = node->item->AsLandUnit();
    }
    if (first == nullptr) return false;
    const bool hasArmy = firstArmy != nullptr;
    // Embarking into the fleets standing together at sea there.
    if (province != nullptr && hasArmy && !province->IsLand() && province->units != nullptr &&
        province->units->IsTogether() && selection_->IsTogether()) {
        CKVUnitList armies;
        for (auto* node = selection_->GetHead(); node != nullptr; node = node->next)
            if (!node->deleted && Alive(node->item) && node->item->IsLand()) armies.AddTail(node->item);
        // Tried before the route, because a sea province with our ships in it may have no route
        // for an army. If the armies do not fit the fleets, the later tests still get their
        // chance.
        if (CanEmbarkArmies(armies, *province->units)) return true;
    }
    // A route leads there.
    if (province != nullptr && first->CanReachProvince(target)) return true;
    // One unit of the asked kind that can explore is enough; failing that, an explorer for fleets
    // or a conquistador for armies in the selection will do.
    const auto explorationAllowed = [&](bool fleets) {
        for (auto* node = selection_->GetHead(); node != nullptr; node = node->next)
            if (!node->deleted && Alive(node->item) && node->item->IsNavalUnit() == fleets && node->item->CanExplore())
                return true;
        return fleets ? selection_->HasExplorer() : selection_->HasConquistador();
    };
    const bool undiscovered = province != nullptr && !province->IsKnownTo(GetIndex());
    // Armies aboard a fleet: unloading, staying, or exploring ashore.
    if (hasArmy && firstArmy->carrier != nullptr) {
        if (province == nullptr) return false;
        // Ashore, a discovered province needs leave to enter it. The carrier's own province is
        // fine as well, and undiscovered land needs someone able to explore.
        if (province->IsLand() && MayEnterProvince(target) && !undiscovered) return true;
        if (firstArmy->carrier->location == target) return true;
        return undiscovered && province->IsLand() && explorationAllowed(false);
    }
    // Undiscovered land or sea.
    if (!undiscovered) return false;
    // An army may go to undiscovered land with an explorer's ability or when the land already has
    // an owner; fleets need the ability and a water province.
    if (hasArmy) return province->IsLand() && (explorationAllowed(false) || province->GetOwner() != nullptr);
    return !province->IsLand() && explorationAllowed(true);
}

int CKVPlayer::HandleMoveOrder(CKVEvent* event) {
    if (event == nullptr || IsEndOfYearReportShown() || event->GetType() != _CKVEVT_MOUSERBUP_) return kEventNotTaken;
    const auto* input = dynamic_cast<CKVInputEvent*>(event);
    // Units storming a fortress stay at its walls.
    if (input == nullptr || selection_->IsEmpty() || selection_->AnyAssaulting()) return kEventNotTaken;
    const std::int32_t x = input->GetRecord().x, y = input->GetRecord().y;
    Point mapPoint{0, 0};
    std::int32_t target = 0;
    // The interface swallows the order except on the small map, whose points are turned into map
    // points so that orders can be given far outside the view.
    if (IsPointOverInterface(x, y)) {
        const CMiniMap* minimap = GetMiniMap();
        if (minimap == nullptr || !minimap->ContainsPoint(x, y)) return kEventNotTaken;
        mapPoint = MiniMapToWorldPoint(x, y);
        target = CGameMapBase::GetProvinceAtMapPoint(mapPoint.x, mapPoint.y);
        provinceUnderCursor_ = target;
    } else {
        // The province test is called directly, so a unit under the cursor does not hide its
        // province. Over a port's picture it gives the port's province instead of the sea, and a
        // fleet is then sent into the port.
        HitTestProvince(x, y);
        target = provinceUnderCursor_;
        mapPoint = CGameMapBase::ScreenToMapPoint(x, y);
    }
    return OrderSelectionTo(target, mapPoint);
}

int CKVPlayer::OrderSelectionTo(std::int32_t target, Point mapPoint) {
    // An id outside the map becomes 0, which counts as an illegal target, so the player still gets
    // the marker and the sound.
    if (!IsMapProvinceId(target)) target = 0;
    const bool legal = target != 0 && IsMoveOrderLegal(target);
    if (legal) {
        if (navalSelection_ != 0)
            PlayMapSound(8);
        else
            PlayMapSound(selection_->CountCavalry() > selection_->CountInfantry() ? 59 : 58);
    } else {
        PlayMapSound(2);
    }
    PlaceMoveMarker(mapPoint, legal);
    if (legal) {
        const bool shift = GetInputDevice() != nullptr && GetInputDevice()->IsShiftDown();
        selection_->RequestMove(target, !shift);
    }
    // The click is taken even when the order was refused, as it has already been answered with a
    // sound and a marker.
    return kEventTaken;
}

void CKVPlayer::PlaceMoveMarker(Point at, bool legal) {
    // The old marker leaves the display list before it is replaced and destroyed, or the list
    // would keep a pointer to it.
    if (moveMarker_ != nullptr) RemoveFromDisplayList(moveMarker_.get());
    const char* file = legal ? "moveorder_anim.bmp" : "moveorder_illegal.bmp";
    auto marker = std::make_unique<CSpriteWorld>(GetInterfaceImagePath(file).c_str());
    if (CImageNode* picture = marker->GetImage())
        picture->SetPalette(GetPalette(GetInterfacePalettePath("palette_moveorder.bmp").c_str()));
    // The marker plays once: a legal order shows 21 frames of 4 ticks, 84 in all, and an illegal
    // one 10 frames, 40 in all.
    marker->SetFrameCount(legal ? 21 : 10);
    marker->SetFrame(0);
    marker->SetTicksPerFrame(kMarkerTicks);
    marker->SetPlayOnce(true);
    marker->SetPosition(at.x, at.y);
    moveMarker_ = std::move(marker);
    moveMarkerPoint_ = at;
    lastMoveLegal_ = legal ? 1 : 0;
    // The display list gets a plain pointer while moveMarker_ keeps ownership, so whoever resets
    // the marker has to take it off the list first.
    AddToDisplayList(moveMarker_.get(), kMarkerDrawOrder, 0);
}

void CKVPlayer::TickMoveMarker(CKVEvent* event) {
    if (moveMarker_ == nullptr) return;
    // The animation moves on through the events passed in here, and a finished marker is taken off
    // the display list before it is freed.
    moveMarker_->HandleEvent(event);
    if (moveMarker_->IsFinished()) {
        RemoveFromDisplayList(moveMarker_.get());
        moveMarker_.reset();
    }
}

CSprite* CKVPlayer::GetMoveMarker() const { return moveMarker_.get(); }

// ---- The cursor ------------------------------------------------------------------

std::int32_t CKVPlayer::ChooseCursorIndex() {
    const Point mouse = GetInputDevice() != nullptr ? GetInputDevice()->GetMousePosition() : Point{0, 0};
    // Runs before the early answers below, so the hovered unit and the other results are refreshed
    // even when the menu or a pressed button decides the cursor.
    const std::int32_t k = HitTestMap(mouse.x, mouse.y);
    if (menu_ != nullptr && MenuContains(mouse.x, mouse.y)) return kCursorSmall;
    if (GetInputDevice() != nullptr && GetInputDevice()->IsLeftButtonDown()) return kCursorClick;
    if (IsEndOfYearReportShown() || IsPointOverInterface(mouse.x, mouse.y) || IsPointUnderWindow(mouse.x, mouse.y))
        return kCursorSelect;
    const std::int32_t province = provinceUnderCursor_;
    const CProvince* record = MapProvince(province);
    // Rivers do not count as undiscovered, so they bring up no exploration cursor.
    const bool undiscovered = record != nullptr && !record->IsRiver() && !record->IsKnownTo(GetIndex());
    CKVUnit* first = nullptr;
    for (auto* node = selection_->GetHead(); node != nullptr && first == nullptr; node = node->next)
        if (!node->deleted && Alive(node->item)) first = node->item;
    switch (GetShownSidebarPanel()) {
        case kPanelColonist: return CanColoniseProvince(province) ? kCursorSendColonist : kCursorIllegal;
        case kPanelMerchant: return MayTradeInCOT(province) ? kCursorSendMerchant : kCursorIllegal;
        case kPanelArmy:
        case kPanelSiege: {
            if (first == nullptr) return kCursorSelect;
            std::int32_t kind = k;
            // Water with units in it is treated as if its first unit were under the cursor, so
            // that armies can be offered to board anywhere in the zone and not just on the ship's
            // picture.
            if (kind == 11 && record != nullptr && record->units != nullptr && !record->units->IsEmpty()) {
                hoveredUnit_ = record->units->GetHead()->item;
                kind = 1;
            }
            CKVLandUnit* firstArmy = nullptr;
            for (auto* node = selection_->GetHead(); node != nullptr && firstArmy == nullptr; node = node->next)
                if (!node->deleted && Alive(node->item)) firstArmy = node->item->AsLandUnit();
            if (kind == 1 || kind == 3) {
                const CProvince* at = hoveredUnit_ != nullptr ? MapProvince(hoveredUnit_->location) : nullptr;
                if (hoveredUnit_ != nullptr && hoveredUnit_->IsNavalUnit() && at != nullptr && !at->IsLand() &&
                    firstArmy != nullptr && selection_->IsTogether() && at->units != nullptr) {
                    CKVUnitList armies;
                    for (auto* node = selection_->GetHead(); node != nullptr; node = node->next)
                        if (!node->deleted && Alive(node->item) && node->item->IsLand()) armies.AddTail(node->item);
                    if (CanEmbarkArmies(armies, *at->units)) return kCursorLoad;
                }
                // Armies already aboard show the same cursor over a unit in their fleet's
                // province.
                if (firstArmy != nullptr && firstArmy->carrier != nullptr && hoveredUnit_ != nullptr &&
                    firstArmy->carrier->location == hoveredUnit_->location)
                    return kCursorLoad;
            }
            if (kind == 14 || kind == 1 || kind == 3 || kind == 16) return kCursorSelect;
            // Within reach, war with either the hovered unit's owner or the province's owner turns
            // the move cursor into the attack one.
            if (record != nullptr && first->CanReachProvince(province)) {
                const CKVCountry* unitOwner = hoveredUnit_ != nullptr ? hoveredUnit_->owner : nullptr;
                const CKVCountry* provinceOwner = record->GetOwner();
                const bool war = (unitOwner != nullptr && IsAtWarWith(unitOwner->GetIndex())) ||
                                 (provinceOwner != nullptr && IsAtWarWith(provinceOwner->GetIndex()));
                return war ? kCursorAttackArmy : kCursorMoveArmy;
            }
            // Out of reach but undiscovered land or sea offers exploration, ahead of the unloading
            // test. This is a hint for the player; IsMoveOrderLegal makes the decision when the
            // order is given.
            if (undiscovered) return kCursorExploreArmy;
            if (firstArmy != nullptr && firstArmy->carrier != nullptr && record != nullptr && record->IsLand() &&
                MayEnterProvince(province))
                return kCursorUnload;
            return kCursorIllegal;
        }
        case kPanelNavy: {
            if (k == 1) return kCursorSelect;
            // Foreign units, in action or not, show the attack cursor when we are at war with
            // their owner and the plain one otherwise.
            if (k == 2 || k == 4)
                return hoveredUnit_ != nullptr && hoveredUnit_->owner != nullptr &&
                               IsAtWarWith(hoveredUnit_->owner->GetIndex())
                           ? kCursorAttackNavy
                           : kCursorSelect;
            std::int32_t cursor = kCursorIllegal;
            if (k == 11) {
                cursor = kCursorMoveNavy;
            } else if (record != nullptr && record->IsCoastal() && (k == 10 || record->HasPort())) {
                cursor = first != nullptr && first->CanEnterProvince(province) ? kCursorEnterPort : kCursorIllegal;
            }
            // Exploration replaces the cursor chosen above when the selection's kind suits the
            // province: fleets on water, armies on land. An undiscovered province implies that the
            // record is there, so it is used without another test.
            if (undiscovered && first != nullptr) {
                if (navalSelection_ != 0 && !record->IsLand()) return kCursorExploreNavy;
                if (navalSelection_ == 0 && record->IsLand()) return kCursorExploreArmy;
            }
            return cursor;
        }
        default: return kCursorSelect;
    }
}

void CKVPlayer::ChooseCursor() {
    const std::int32_t index = ChooseCursorIndex();
    // Without an interface no picture is set, but the index is still worked out and kept in
    // lastCursor_.
    if (GetInterface() != nullptr) SetCurrentCursor(GetMapCursor(static_cast<MapCursor>(index)));
    lastCursor_ = index;
}
