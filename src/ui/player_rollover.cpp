// The roll-over texts: what lies under the mouse, explained in the
// tooltip's title and description. Rebuilt on every tick loop.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/rulers.h"
#include "country/special_country_world.h"
#include "game/scenario_information.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/opt_main.h"
#include "ui/player.h"
#include "ui/player_texts.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/window.h"
#include "windows/colonist_window.h"
#include "windows/information_window.h"
#include "windows/popup_dialog.h"
#include "military/unit.h"
#include "ui/player_map_input.h"
#include "world/Culture.h"
#include "world/GameMapBase.h"
#include "world/construction.h"
#include "world/cot.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/terrain.h"
#include "world/Province.h"
#include "world/map_modes.h"
#include "world/minimap.h"
#include "world/moving_mecenat.h"
#include "world/natives_picture.h"

namespace {

// Works out, from one mouse point, which title and description the tooltip carries.
// BuildRollOverText is the entry: it has BuildRollOverTexts clear the members and fill them, then
// fits the small shield of the country those texts chose. The point goes down a fixed chain, from
// the year's report to the menu or modal box, the top bar, the windows and buttons, and last the
// map; the first layer that claims it ends the search. The map step splits again, into objects
// drawn on the map and the plain province, which is worded by map mode. The helpers above the
// methods turn units, stacks, levels and terrain into coloured text.
constexpr std::int32_t kFirstBorderRecord = 2020;

// The value icons as the constructor made them.
enum RolloverValueIcon : std::size_t { kRolloverMerchant, kRolloverColonist, kRolloverDiplomat, kRolloverMissionary, kRolloverTreasury, kRolloverManpower, kRolloverStability };

// Divides badboy by the limit and takes the first key whose bound lies above the ratio, so a ratio
// equal to a bound belongs to the next key. With badboy 10 and limit 20 the ratio is 0.5, the
// first bound above it is 0.6 at index 4, and the key is BADBOY4.
const char* BadboyKey(float badboy, float limit) {
    static constexpr const char* kKeys[] = {"BADBOY0", "BADBOY1", "BADBOY2", "BADBOY3", "BADBOY4",
                                            "BADBOY5", "BADBOY6", "BADBOY7", "BADBOY8", "BADBOY9"};
    static constexpr float kBounds[] = {0.01f, 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f, 1.4f};
    // A limit of zero or less counts as ratio 0, which avoids the division and ends at BADBOY0.
    const float r = limit > 0.0f ? badboy / limit : 0.0f;
    for (std::size_t k = 0; k < sizeof kBounds / sizeof kBounds[0]; ++k)
        if (r < kBounds[k]) return kKeys[k];
    // Reached from ratio 1.4 upwards. The keys must stay one longer than the bounds, as this last
    // one has no bound of its own.
    return kKeys[9];
}

// Looks the key up and fills its placeholders with the arguments in order, so the types and order
// given by a caller must fit the text stored under that key.
std::string PlayerRolloverFill(const char* key, std::initializer_list<TemplateArg> args) {
    // One static buffer serves every call, so the text is returned as a std::string copy. That is
    // why several results can be joined in one expression without overwriting each other.
    static char text[CKVPlayer::kRollOverTextSize];
    FormatArgsTemplate(text, sizeof text, GetText(key), args);
    return text;
}

// Asks the input device first and falls back on the cursor callback of the input services. With
// neither, the point is the screen's corner 0, 0.
Point RolloverMousePoint() {
    if (CInput* input = GetInputDevice()) return input->GetCursorPosition();
    const InputServices& services = GetInputServices();
    return services.cursorScreenPosition != nullptr ? services.cursorScreenPosition() : Point{0, 0};
}


// An index without a record gives an empty name, so the templates that take it still get a valid
// string.
std::string CultureName(std::int32_t index) {
    const CultureRecord* record = GetCultureRecord(index);
    return record != nullptr ? GetCultureDisplayName(*record) : std::string();
}

std::string PlayerRolloverReligionName(std::int32_t index) {
    const ReligionRecord* record = GetReligionRecord(index);
    return record != nullptr ? GetReligionDisplayName(*record) : std::string();
}

// Reads the naval or the land level of the country's technology. A null country counts as level 0,
// so units without an owner can still be titled.
std::int32_t LevelOf(const CKVCountry* country, bool naval) {
    if (country == nullptr) return 0;
    return naval ? country->GetTechnology().naval.GetLevel() : country->GetTechnology().land.GetLevel();
}

// " §Y(level)" after a name.
std::string LevelSuffix(std::int32_t level) {
    char text[32];
    // A hex escape swallows every hex digit that follows it. Y and W are not hex digits, but a
    // colour letter from A to F right after \xA7 would have to stand in a literal of its own, as
    // here.
    std::snprintf(text, sizeof text, " \xA7" "Y(%d)", static_cast<int>(level));
    return text;
}

// A commandable unit: its name and its owner's level of its kind.
std::string UnitTitle(const CKVUnit& unit) {
    return std::string(unit.GetName()) + LevelSuffix(LevelOf(unit.owner, unit.IsNavalUnit()));
}

// The commanding leader, none while the unit has no leader of its own.
CKVLeader* CommanderOf(CKVUnit& unit) {
    // Deleted nodes stay in the list with their flag set, so a list with nodes may still hold no
    // leader. GetLeader is asked only after one live entry has been found.
    bool any = false;
    for (auto* node = unit.leaders.GetHead(); node != nullptr && !any; node = node->next)
        any = !node->deleted && node->item != nullptr;
    return any ? unit.GetLeader() : nullptr;
}

// "\n(name movement/fire/shock/siege)" for an army's leader, without the
// siege for an admiral; empty without a leader.
std::string LeaderLine(CKVUnit& unit) {
    CKVLeader* leader = CommanderOf(unit);
    if (leader == nullptr) return {};
    char text[320];
    // Held in a local string so that the pointer from c_str stays valid through the formatting
    // below. An overlong name is cut by snprintf at the buffer's end.
    const std::string name = leader->GetName();
    if (unit.IsNavalUnit())
        std::snprintf(text, sizeof text, "\n(%s \xA7Y%d\xA7W/\xA7Y%d\xA7W/\xA7Y%d\xA7W)", name.c_str(),
                      static_cast<int>(leader->movement), static_cast<int>(leader->GetFire()),
                      static_cast<int>(leader->GetShock()));
    else
        std::snprintf(text, sizeof text, "\n(%s \xA7Y%d\xA7W/\xA7Y%d\xA7W/\xA7Y%d\xA7W/\xA7Y%d\xA7W)", name.c_str(),
                      static_cast<int>(leader->movement), static_cast<int>(leader->GetFire()),
                      static_cast<int>(leader->GetShock()), static_cast<int>(leader->GetSiege()));
    return text;
}

// Its troops: infantry, cavalry and artillery, or the ships and, for a
// fleet, the regiments aboard and the room for them.
std::string UnitCounts(CKVUnit& unit) {
    char text[128];
    if (const CKVNavalUnit* fleet = unit.AsNavalUnit()) {
        // Each unit aboard is cut to whole thousands before it is added: units of 1500 and 700 men
        // count as 1 together, not 2.
        std::int32_t aboard = 0;
        for (auto* node = fleet->cargo.GetHead(); node != nullptr; node = node->next)
            if (!node->deleted && node->item != nullptr) aboard += node->item->GetSize() / 1000;
        std::snprintf(text, sizeof text, "(%d/%d/%d)\n%d[%d]", static_cast<int>(fleet->counts[0]),
                      static_cast<int>(fleet->counts[1]), static_cast<int>(fleet->counts[2]), static_cast<int>(aboard),
                      static_cast<int>(fleet->GetTransportCapacity()));
    } else if (const CKVLandUnit* army = unit.AsLandUnit()) {
        // An army's counts are printed from the highest index down, the reverse of a fleet's:
        // counts of 1, 4 and 10 at indexes 0 to 2 read (10/4/1).
        std::snprintf(text, sizeof text, "(%d/%d/%d)", static_cast<int>(army->counts[2]),
                      static_cast<int>(army->counts[1]), static_cast<int>(army->counts[0]));
    } else {
        // A unit that is neither fleet nor army leaves the buffer unwritten, so it is ended here
        // and the result is an empty string.
        text[0] = '\0';
    }
    return text;
}

// A foreign stack: its ships or men, then each country of it once with its
// level (the rebels' armies show the province owner's).
std::string StackText(CKVUnit& unit) {
    // The hovered unit sets the kind. Ships and armies at the same location are never added
    // together, since their sizes mean different things.
    const bool naval = unit.IsNavalUnit();
    CKVUnitList* stack = unit.GetLocationUnits();
    std::int32_t total = 0;
    std::vector<const CKVCountry*> owners;
    // Adds a live member of the same kind to the total and notes its owner once. A null owner is
    // noted too, so the owner list is empty only when nothing was counted.
    const auto count = [&](CKVUnit* member) {
        if (member == nullptr || member->removed != 0 || member->IsNavalUnit() != naval) return;
        total += member->GetSize();
        if (std::find(owners.begin(), owners.end(), member->owner) == owners.end()) owners.push_back(member->owner);
    };
    if (stack != nullptr)
        for (auto* node = stack->GetHead(); node != nullptr; node = node->next)
            if (!node->deleted) count(node->item);
    // Falls back on the unit itself when its location has no list or no fitting member. As the
    // owner list is still empty, the unit cannot be counted twice.
    if (owners.empty()) count(&unit);
    std::string text = PlayerRolloverFill(naval ? "RPSHIP" : "RPMEN", {static_cast<int>(total)});
    if (CKVLeader* leader = CommanderOf(unit)) {
        text += "\n(";
        text += leader->GetName();
        text += ")";
    }
    // Needed only for the rebels' level below; an army whose location is no map province keeps the
    // level of its own owner.
    const CProvince* province = IsMapProvinceId(unit.location) ? GetProvince(unit.location) : nullptr;
    for (const CKVCountry* owner : owners) {
        if (owner == nullptr) continue;
        const CKVCountry* shown = owner;
        // Only the level is borrowed from the province's owner; the line still carries the rebels'
        // name. Fleets keep their owner's own naval level.
        if (!naval && owner == GetRebelsCountry() && province != nullptr && province->GetOwner() != nullptr)
            shown = province->GetOwner();
        text += "\n";
        text += owner->GetName();
        text += LevelSuffix(LevelOf(shown, naval));
    }
    return text;
}

// "\n§Y<terrain> §Y(§W<winter>§Y)\n" for land in winter, else
// "\n§Y<terrain>\n".
std::string TerrainLine(const CProvince& province) {
    // The leading line break sets the terrain apart from the text the caller has already built,
    // and the closing one lets further lines follow.
    const std::string terrain = GetTerrainDisplayName(GetTerrainRecord(province.GetTerrain()).name);
    if (province.IsLand() && province.IsWinter())
        return "\n\xA7Y" + terrain + " \xA7Y(\xA7W" + GetText("WINTER_CONDITIONS") + "\xA7Y)\n";
    return "\n\xA7Y" + terrain + "\n";
}

}  // namespace

void CKVPlayer::BuildRollOverText() {
    // Must run first: it resets rollShieldCountry_ to 0 and sets it again only for texts that name
    // a country, and the shield below depends on that result.
    BuildRollOverTexts();
    // The tooltip shows the small shield of the country the texts name.
    if (rollShieldCountry_ != 0) LoadRolloverShield(rollShieldCountry_);
    // The icon slot borrows the sprite that rollShield_ owns. It is set on each call, so a text
    // without a country also takes away the shield of the text before it.
    tooltipIcons_[0] = rollShieldCountry_ != 0 && rollShield_ != nullptr ? rollShield_.get() : nullptr;
    tooltipIcons_[1] = nullptr;
}

void CKVPlayer::LoadRolloverShield(std::int32_t country) {
    // The texts are rebuilt constantly, so the picture is read again only when the country
    // changes.
    if (country == rollShieldLoaded_ && rollShield_ != nullptr) return;
    // The path through the country table keeps the index inside it ("---"
    // for an unknown one, whose missing picture leaves an empty sprite).
    const char* path = GetSmallShieldPath(country);
    if (rollShield_ == nullptr) rollShield_ = std::make_unique<CSprite>();
    rollShield_->LoadImage(path);
    // The palette belongs to the picture just loaded, so it has to be set after every load. A
    // sprite left empty has no picture and is skipped.
    if (CImageNode* picture = rollShield_->GetImage()) picture->SetPalette(GetPalette("palette_shield.bmp"));
    // Noted even when no picture came out of the load, so a missing file is not tried again while
    // the same country stays under the mouse.
    rollShieldLoaded_ = country;
}

void CKVPlayer::BuildRollOverTexts() {
    // Read once, so that every layer below tests the same point even if the mouse moves meanwhile.
    const Point mouse = RolloverMousePoint();
    // The builders below append to these members with += and some branches leave one of them
    // alone, so they must start empty or text from the last point would show through.
    rollTitle_.clear();
    rollDescription_.clear();
    rollShieldCountry_ = 0;
    CInterface* root = GetInterface();
    if (IsEndOfYearReportShown()) {
        // The report covers the map: the map below is never described.
        if (root != nullptr && IsPointUnderWindow(mouse.x, mouse.y)) {
            SetRollOverTexts(root->GetWindowRollOverText(mouse.x, mouse.y),
                             root->GetWindowRollOverDescription(mouse.x, mouse.y));
        } else {
            // Outside a window, or with no interface at all, only the exit text is asked for;
            // there is no description.
            SetRollOverTexts(GetExitRolloverText(mouse.x, mouse.y), nullptr);
        }
        return;
    }
    // The game menu with its file browser and options dialog, and a modal
    // box (an event, the end of the game), take every click while open:
    // what lies under them is not described. The modal box describes its
    // own buttons (what an event's choice brings).
    if (GetOptionsMenu() != nullptr || (root != nullptr && root->HasModalWindow())) {
        // The game menu outranks the modal box: while it is open even the box's own buttons give
        // empty texts. Without the menu, the outer test can only have passed through its second
        // half, so root is not null here.
        if (GetOptionsMenu() == nullptr && root->IsModalWindowAt(mouse.x, mouse.y))
            SetRollOverTexts(root->GetWindowRollOverText(mouse.x, mouse.y),
                             root->GetWindowRollOverDescription(mouse.x, mouse.y));
        else
            SetRollOverTexts("", nullptr);
        return;
    }
    // The order decides who wins where areas overlap. A step that returns true has claimed the
    // point, even if it had nothing to say, and the steps after it are not asked.
    if (BuildTopBarText(mouse.x, mouse.y)) return;
    if (BuildInterfaceText(mouse.x, mouse.y)) return;
    BuildMapText(mouse.x, mouse.y);
}

bool CKVPlayer::BuildTopBarText(std::int32_t x, std::int32_t y) {
    // Off the bar the method returns false before it touches any text. On the bar it returns true,
    // also between the icons, so nothing beneath the bar gets described.
    const CWindow* topBar = LiveTopBar();
    if (topBar == nullptr || !topBar->ContainsPoint(x, y)) return false;
    // An icon that was not made counts as not hit.
    const auto over = [&](std::size_t icon) {
        return valueIcons_[icon] != nullptr && valueIcons_[icon]->HitTest(x, y);
    };
    if (over(kRolloverStability)) {
        // Without technology the stability is taken as 0. The plus sign is passed as a separate
        // argument, since a negative number brings its own sign and zero has none.
        const float stability = technology != nullptr ? GetStability() : 0.0f;
        const float limit = static_cast<float>(GetBadboyLimit());
        rollTitle_ = PlayerRolloverFill("BAR_FLAG_I", {stability > 0.0f ? "+" : "", static_cast<int>(stability),
                                         static_cast<double>(badboy), static_cast<double>(limit),
                                         12.0 * static_cast<double>(GetMonthlyBadboyDecay()),
                                         GetText(BadboyKey(badboy, limit))});
        rollDescription_ = GetText("BAR_FLAG_D");
    }
    if (over(kRolloverManpower)) {
        // The second figure is doubled before it is cut to a whole number, the description's is
        // cut as it is: manpower 10.5 gives 21 in the title and 10 in the description.
        rollTitle_ = PlayerRolloverFill("BAR_SOLDIER_I", {static_cast<int>(manpowerpool), static_cast<int>(2.0f * manpower)});
        rollDescription_ = PlayerRolloverFill("BAR_SOLDIER_D", {static_cast<int>(manpower)});
    }
    if (over(kRolloverColonist)) {
        rollTitle_ = PlayerRolloverFill("BAR_COLONIST_I", {static_cast<double>(colonists), static_cast<double>(GetYearlyColonists())});
        rollDescription_ = BuildYearlyColonistsText();
    }
    if (over(kRolloverMissionary)) {
        rollTitle_ = PlayerRolloverFill("BAR_MISSIONARY_I", {static_cast<double>(missionaries), static_cast<double>(GetYearlyMissionaries())});
        rollDescription_ = BuildYearlyMissionariesText();
    }
    if (over(kRolloverDiplomat)) {
        rollTitle_ = PlayerRolloverFill("BAR_DIPLOMAT_I", {static_cast<double>(diplomats), static_cast<double>(GetYearlyDiplomats())});
        rollDescription_ = BuildYearlyDiplomatsText();
    }
    if (over(kRolloverMerchant)) {
        rollTitle_ = PlayerRolloverFill("BAR_MERCHANT_I", {static_cast<double>(merchants), static_cast<double>(GetYearlyMerchants())});
        rollDescription_ = BuildYearlyMerchantsText();
    }
    if (over(kRolloverTreasury)) {
        // The treasury is cut to a whole number, while the monthly balance and the yearly tax keep
        // their fractions for the template to format.
        rollTitle_ = PlayerRolloverFill("BAR_TREASURY_I", {static_cast<int>(treasury), static_cast<double>(MonthlyBudgetBalance(*this)),
                                             static_cast<double>(GetYearlyTaxIncome())});
        rollDescription_ = GetText("BAR_TREASURY_D");
    }
    if (buttons_ != nullptr)
        if (CKVInterfaceBaseBtn* pause = buttons_->Get(kButtonPause); pause != nullptr && pause->HitTest(x, y))
            SetRollOverTexts(pause->GetUpper(), pause->GetLower());
    SetRollOverTexts(rollTitle_.c_str(), rollDescription_.c_str());
    return true;
}

bool CKVPlayer::BuildInterfaceText(std::int32_t x, std::int32_t y) {
    CInterface* root = GetInterface();
    // Windows are asked before notifiers, buttons and minimap, and their answer is final even
    // where a window has no text for the point.
    if (root != nullptr && IsPointUnderWindow(x, y)) {
        SetRollOverTexts(root->GetWindowRollOverText(x, y), root->GetWindowRollOverDescription(x, y));
        return true;
    }
    if (IsOverNotifier(x, y)) {
        const char* title = GetNotifierText(x, y);
        // Copied before GetNotifierDetail runs in the next statement, so the title does not depend
        // on storage that call might use again. A null title becomes an empty one.
        const std::string kept = title != nullptr ? title : "";
        SetRollOverTexts(kept.c_str(), GetNotifierDetail(x, y));
        return true;
    }
    if (root != nullptr && buttons_ != nullptr) {
        const std::int32_t id = root->GetInterfaceButtonAt(x, y);
        // A negative id means no button at the point, and it must not reach Get. With no button
        // found the search goes on to the minimap.
        if (const CKVInterfaceBaseBtn* button = id >= 0 ? buttons_->Get(id) : nullptr) {
            // Both strings are temporaries that live until this statement ends, so the pointers
            // are good for the call and no longer.
            SetRollOverTexts(button->FormatUpper().c_str(), button->FormatLower().c_str());
            return true;
        }
    }
    if (const CMiniMap* minimap = GetMiniMap(); minimap != nullptr && minimap->ContainsPoint(x, y)) {
        SetRollOverTexts("", GetText("MINIMAP_DRO"));
        return true;
    }
    // The last guard before the map: true from here on means the point lies on the interface, so
    // the map behind it stays undescribed even when no panel is shown.
    if (!IsPointOverInterface(x, y)) return false;
    if (panels_ != nullptr)
        if (CInformationWindow* panel = panels_->GetShown())
            SetRollOverTexts(panel->RollOverText(x, y), panel->RollOverDescription(x, y));
    return true;
}

void CKVPlayer::BuildMapText(std::int32_t x, std::int32_t y) {
    // The open popups as they are drawn (a folded one is its icon, one
    // whose proposal lapsed is not drawn): the last drawn, on top, that
    // gives a hint names what lies under the mouse, not the map below it.
    // Then the envoys on the map.
    bool onPopup = false;
    // A popup without a hint leaves the text of one drawn earlier in place. The loop does not stop
    // at a hit, because a later popup lies on top and must be able to replace it.
    popups_->ForEach([&](CDrawable* drawable) {
        auto* popup = dynamic_cast<CPopupDialog*>(drawable);
        if (popup != nullptr && popup->IsPointOnPopup(x, y) && popup->IsStillValid())
            if (const char* text = popup->GetRollOverText(Point{x, y})) {
                SetRollOverTexts(text, nullptr);
                onPopup = true;
            }
    });
    // Everything below looks up provinces, so it also stops here while there is no province array.
    if (onPopup || !HasProvinceArray()) return;
    // Envoys, the province lookup and building tooltips work in map coordinates. HitTestMap and
    // the natives' picture take the screen point, so the two pairs must not be mixed up.
    const Point at = CGameMapBase::ScreenToMapPoint(x, y);
    if (const char* envoy = mecenats_->GetRollOverText(at.x, at.y)) {
        SetRollOverTexts(envoy, nullptr);
        return;
    }
    const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
    // Ids from 2020 upwards stand for borders, not provinces. They are sorted out before the hit
    // test, so on a border no object is described.
    if (id >= kFirstBorderRecord) {
        SetRollOverTexts(GetText("BORDER"), nullptr);
        return;
    }
    // What the map shows at the point, by the hit test's kind.
    const std::int32_t kind = HitTestMap(x, y);
    // Kinds 5 to 9 fall through to the province texts by map mode. All others end inside this
    // block, so a unit or a trade centre hides the text of the province it stands on, and an
    // unlisted kind gives empty texts.
    if (kind < 5 || kind > 9) {
        const std::uint32_t flags = CGameMapBase::GetMapModeFeatureFlags();
        const std::int32_t mode = GetCurrentMapMode();
        CKVUnit* unit = hoveredUnit_;
        switch (kind) {
            case 0:
            case 19: {
                // Map mode 2 leaves the title out; the hints for selected units below are still
                // given.
                if (mode != 2) rollTitle_ = GetText("TERRAIN_TERRA_INCOGNITA");
                const CProvince* province = IsMapProvinceId(provinceUnderCursor_) ? GetProvince(provinceUnderCursor_) : nullptr;
                CKVUnit* first = nullptr;
                for (auto* node = selection_->GetHead(); node != nullptr && first == nullptr; node = node->next)
                    if (!node->deleted && node->item != nullptr && node->item->removed == 0) first = node->item;
                // The hints explain why the selection cannot go there, so without a live selected
                // unit the title stands alone. Otherwise the first live unit speaks for the whole
                // selection, though a conquistador or explorer anywhere in it silences the hint.
                if (first == nullptr) break;
                if (province == nullptr) {
                    rollDescription_ = GetText("RIKTIGTERRA");
                } else if (!first->IsNavalUnit() && province->IsLand() && province->GetOwner() == nullptr &&
                           !first->CanExplore() && !selection_->HasConquistador()) {
                    rollDescription_ = GetText("LANDMORON");
                } else if (first->IsNavalUnit() && !province->IsLand() && !first->CanExplore() && !selection_->HasExplorer()) {
                    rollDescription_ = GetText("NAVALMORON");
                }
                break;
            }
            case 1:
            case 3:
            case 16:
                if (unit != nullptr) {
                    rollTitle_ = UnitTitle(*unit);
                    rollDescription_ = UnitCounts(*unit) + LeaderLine(*unit);
                    // 0 stands for no country, so a unit without an owner shows no shield.
                    rollShieldCountry_ = unit->owner != nullptr ? unit->owner->GetIndex() : 0;
                }
                break;
            case 2:
            case 4:
                if (unit != nullptr) rollDescription_ = StackText(*unit);
                break;
            case 10:
                // The port is named only while the map mode's features include bit 0x80.
                if ((flags & 0x80u) != 0 && IsMapProvinceId(provinceUnderCursor_)) {
                    const std::string word = GetText("RPPORT");
                    rollTitle_ = word + " " + GetProvince(provinceUnderCursor_)->GetName();
                }
                break;
            case 11:
                if ((mode == 0 || mode == 1 || mode == 3 || mode == 9 || mode == 10) && IsMapProvinceId(provinceUnderCursor_))
                    rollTitle_ = GetProvince(provinceUnderCursor_)->GetName();
                break;
            case 12:
            case 13:
                // Kinds 12 and 13 share this branch. Each has its own feature bit for the title,
                // but the shield of the seat's owner is set for both whatever the bits say.
                if (IsMapProvinceId(cotUnderCursor_)) {
                    const CProvince* seat = GetProvince(cotUnderCursor_);
                    if (kind == 12 && (flags & 0x4u) != 0) rollTitle_ = PlayerRolloverFill("RPCOT", {seat->GetName()});
                    if (kind == 13 && (flags & 0x2000u) != 0) rollTitle_ = PlayerRolloverFill("RPCLICKCOT", {seat->GetName()});
                    // Where the local country trades: its share, the
                    // competition and the free places of the twenty.
                    const CKVCOT* centre = kind == 13 ? seat->GetCOT() : nullptr;
                    // Stays 0 for kind 12 and for a country without merchants here, and then the
                    // whole trade description is left out.
                    const std::int32_t level = centre != nullptr ? centre->GetMerchantLevelOf(GetIndex()) : 0;
                    if (level > 0) {
                        const std::int32_t total = centre->total_levels;
                        // For level 6 the share is 26 - total, the same as 20 less the levels of
                        // all others. With a total of 18 the others hold 12, so 8 of 20 is shown;
                        // lower levels are shown as they are.
                        rollDescription_ = PlayerRolloverFill("RPCOTDRO", {static_cast<double>(centre->GetValue()),
                                                             static_cast<int>(level == 6 ? 26 - total : level), 20});
                        const CKVCOTMerchant* own = centre->FindMerchant(GetIndex());
                        // A place of the twenty is worth 5 percent, so the competition is the
                        // others' levels times 5: a total of 18 with an own level of 6 gives 60.
                        rollDescription_ += PlayerRolloverFill(
                            "RPCOMPETITIONCOT",
                            {(total - (own != nullptr ? own->GetLevel() : 0.0f)) * 5.0, "\\%",
                             static_cast<double>(centre->GetDeclineScore()), "\\%",
                             static_cast<double>(GetMerchantCost(centre->GetLocation()))});
                        // The total can pass 20, so the free places are held at 0: a total of 18
                        // leaves 2, one of 23 leaves none.
                        rollDescription_ += PlayerRolloverFill("RPEMPTYSLOTSCOT", {static_cast<int>(std::max(0, 20 - total))});
                    }
                    rollShieldCountry_ = seat->GetOwner() != nullptr ? seat->GetOwner()->GetIndex() : 0;
                }
                break;
            case 14:
            case 17: {
                const CProvince* province = IsMapProvinceId(provinceUnderCursor_) ? GetProvince(provinceUnderCursor_) : nullptr;
                CKVCountry* owner = province != nullptr ? province->GetOwner() : nullptr;
                if (owner == nullptr) break;
                if (kind == 14) {
                    rollTitle_ = PlayerRolloverFill("RPSTABILITYICON_I",
                                      {owner->GetName(), static_cast<int>(owner->GetStability()),
                                       static_cast<int>(owner->GetTechnology().land.GetLevel()),
                                       static_cast<int>(owner->GetTechnology().naval.GetLevel())});
                    // In mode 0 the wording follows the map toggle: hide only when it is on and
                    // this owner is the country in focus, view in every other case.
                    if (mode == 0)
                        rollDescription_ = GetText(mapToggles_[0] != 0 && owner == focusCountry_ ? "RPSTABILITYICON_D_HIDE"
                                                                                                : "RPSTABILITYICON_D_VIEW");
                    else
                        rollDescription_ = GetText("RPSTABILITYICON_D");
                } else if ((flags & 0x100000u) != 0) {
                    rollTitle_ = std::string(owner->GetName()) + "\n" +
                                 PlayerRolloverFill("RPPRIMARYCULTURE", {CultureName(owner->GetPrimaryCulture()).c_str()});
                    // The cultures after the primary one are the accepted ones.
                    const CKVCulture* cultures = owner->GetCulture();
                    // A single entry is the primary culture alone, and the heading for accepted
                    // ones would then have nothing under it.
                    if (cultures != nullptr && cultures->GetList().GetCount() > 1) {
                        rollTitle_ += GetText("RPACCEPTEDCULTURES");
                        bool primary = true;
                        // Skips the first live entry and lists the rest. The flag changes only
                        // after a live node, so deleted nodes at the head do not use up the skip.
                        for (auto* node = cultures->GetList().GetHead(); node != nullptr; node = node->next) {
                            if (node->deleted) continue;
                            if (!primary) rollTitle_ += PlayerRolloverFill("RPYENTRY", {CultureName(node->item).c_str()});
                            primary = false;
                        }
                    }
                    const TechGroupRecord* group = GetTechGroup(owner->GetTechnology().GetTechGroup());
                    rollDescription_ = PlayerRolloverFill("RPTECHGROUP", {GetTechGroupDisplayName(group)});
                }
                break;
            }
            case 15: {
                const CProvince* province = IsMapProvinceId(provinceUnderCursor_) ? GetProvince(provinceUnderCursor_) : nullptr;
                if (province == nullptr) break;
                const char* text = province->constructions != nullptr ? province->constructions->GetTooltip(at) : nullptr;
                // Asked only when the province's own buildings give no tooltip at the point. The
                // first neighbour with an answer ends the loop, and neighbour ids outside the map
                // are passed over.
                for (std::int32_t i = 0; text == nullptr && i < province->GetNeighbourCount(); ++i) {
                    const std::int32_t next = province->GetNeighbour(i);
                    const CProvince* neighbour = IsMapProvinceId(next) ? GetProvince(next) : nullptr;
                    if (neighbour != nullptr && neighbour->constructions != nullptr)
                        text = neighbour->constructions->GetTooltip(at);
                }
                if (text != nullptr) rollTitle_ = text;
                break;
            }
            default: break;
        }
        SetRollOverTexts(rollTitle_.c_str(), rollDescription_.c_str());
        return;
    }
    const CProvince* province = IsMapProvinceId(id) ? GetProvince(id) : nullptr;
    if (province == nullptr) return;
    CKVCountry* owner = province->GetOwner();
    const CKVCountry* controller = province->GetController();
    const std::int32_t mode = GetCurrentMapMode();
    switch (mode) {
        case 0:
        case 5:
        case 6:
            // Mode 0 has two faces: with the second map toggle off it shows relations like modes 5
            // and 6, with it on it falls through to the province text of mode 1.
            if (mode != 0 || mapToggles_[1] == 0) {
                // Stands only for land without an owner; for an owned province the relations text
                // replaces it.
                rollDescription_ = province->GetName();
                if (owner != nullptr) {
                    rollTitle_ = owner->GetName();
                    rollDescription_ = FormatRelationsText(*owner);
                }
                break;
            }
            [[fallthrough]];
        case 1:
        case 10:
            if (mode != 10 && NativesPictureContains(*province, x, y)) {
                // The natives' picture: how many live there and how fierce.
                const std::int32_t ferocity = static_cast<std::int32_t>(province->GetFerocity());
                rollTitle_ = PlayerRolloverFill("PIWNATIVE", {province->GetNatives() * static_cast<int>(GetDefine(DEF_PROV_BASE_NATIVES_POP)),
                                                GetText(NativesToleranceKey(ferocity)), static_cast<int>(ferocity)});
                rollDescription_ = TerrainLine(*province);
                break;
            }
            rollTitle_ = PlayerRolloverFill("RINFO", {province->GetName()});
            if (owner != nullptr) {
                if (mode == 1 || mode == 0) {
                    rollDescription_ = FormatSettlementTitle(*province);
                    rollDescription_ += "\n";
                }
                // A controller is named only when it differs from the owner. Mode 10 then names
                // rebels alone, seen or not; the other modes name any controller, but only while
                // the province is visible.
                const bool showController = controller != nullptr && controller != owner &&
                                            (mode != 10 || controller == GetRebelsCountry()) &&
                                            (mode == 10 || province->IsVisible());
                rollDescription_ += showController ? PlayerRolloverFill("ROWNCON", {owner->GetName(), controller->GetName()})
                                                   : PlayerRolloverFill("ROWN", {owner->GetName()});
            }
            // Below 1 the line is left out, as the whole number shown would read 0.
            if (mode == 10 && province->GetRevoltRisk() >= 1)
                rollDescription_ += PlayerRolloverFill("ROL_RRISK", {static_cast<int>(province->GetRevoltRisk()), "\\%"});
            if (mode != 10) rollDescription_ += TerrainLine(*province);
            break;
        case 8:
            // The first reason that fits is shown. Someone else's land comes before a settlement
            // underway, and money is looked at only for unowned land, where both the colonist and
            // the trading post must cost more than the treasury. No text means none of these
            // stands in the way.
            if (owner != nullptr && owner != this)
                rollTitle_ = GetText("CANTSENDCOLONIST1");
            else if (province->constructions != nullptr && province->constructions->HasSettlementUnderway())
                rollTitle_ = GetText("CANTSENDCOLONIST3");
            else if (owner == nullptr && GetColonistCost(id) > treasury && GetTradingPostCost(id) > treasury)
                rollTitle_ = GetText("CANTSENDCOLONIST2");
            break;
        case 2:
        case 3: {
            const CGoods* goods = province->GetGoods();
            // Without goods the name is empty rather than null, since the title template is filled
            // either way.
            const char* goodsName = goods != nullptr ? GetGoodsDisplayName(*goods) : "";
            rollTitle_ = PlayerRolloverFill("RINFO", {province->GetName(), goodsName});
            if (owner != nullptr && goods != nullptr) rollDescription_ = goodsName;
            break;
        }
        case 4: {
            const CKVCOT* centre = province->GetCOT();
            const CGoods* goods = province->GetGoods();
            // Set first because it has priority over the plain province name, which is used
            // further down only while the title is still empty.
            if (owner != nullptr && centre != nullptr && owner->RefusesTradeWith(GetIndex()))
                rollTitle_ = PlayerRolloverFill("ROLLREFTRADE", {owner->GetName()});
            if (owner != nullptr)
                rollDescription_ = PlayerRolloverFill("RCOTTR", {province->GetName(), goods != nullptr ? GetGoodsDisplayName(*goods) : ""});
            // With the merchant panel open the title tells where a merchant would go and at what
            // cost. It replaces a refusal set above; a province without a centre gets the
            // cannot-send text.
            if (GetShownSidebarPanel() == kPanelMerchant) {
                const CProvince* seat = centre != nullptr ? GetProvince(centre->GetLocation()) : nullptr;
                rollTitle_ = seat != nullptr ? PlayerRolloverFill("SNDMERCHANT", {seat->GetName(), static_cast<int>(GetMerchantCost(seat->GetId()))})
                                             : std::string(GetText("CANTSENDMER"));
            } else if (centre != nullptr && rollTitle_.empty()) {
                rollTitle_ = PlayerRolloverFill("RINFO", {province->GetName()});
            }
            break;
        }
        case 7:
            if (owner != nullptr) {
                rollTitle_ = PlayerRolloverFill("ROL_RELIGION_PROV", {owner->GetName(), PlayerRolloverReligionName(owner->GetReligion()).c_str(),
                                                        province->GetName(), PlayerRolloverReligionName(province->GetReligion()).c_str()});
                // Index 0 means there is no emperor, so it is ruled out before the comparison.
                const bool emperor = GetEmperorIndex() != 0 && GetEmperorIndex() == owner->GetIndex();
                if (emperor) rollDescription_ = GetText("ROL_EMP");
                // Used as a number, not a yes or no: 2 or more is worded with the count, 1 has its
                // own text and 0 adds nothing.
                const std::int32_t votes = owner->IsElector();
                if (votes > 1)
                    rollDescription_ += PlayerRolloverFill("ROL_ELEC_MUL", {static_cast<int>(votes)});
                else if (votes == 1)
                    rollDescription_ += GetText("ROL_ELEC");
                if (province->IsInEmpire()) rollDescription_ += GetText("ROL_HRE");
                // Comes after the elector and empire lines so that the emperor's bonuses close the
                // description.
                if (emperor) {
                    rollDescription_ += " \n";
                    rollDescription_ += PlayerRolloverFill("ROL_EMPINFO", {static_cast<double>(GetDefine(DEF_HRE_SUPPORTIVE_INCOME)),
                                                            static_cast<double>(GetDefine(DEF_HRE_SUPPORTIVE_MANPOWER))});
                }
            }
            break;
        case 9:
            if (owner != nullptr) {
                const std::int32_t culture = province->GetCulture();
                // Starts as not accepted, and the tests replace it. The primary culture is tested
                // first because it also stands in the culture list and would otherwise read as
                // merely accepted.
                const char* word = "ROL_CULTURE_NACCEPT";
                if (culture == owner->GetPrimaryCulture())
                    word = "ROL_CULTURE_PRIMARY";
                else if (owner->GetCulture() != nullptr && owner->GetCulture()->HasCulture(culture))
                    word = "ROL_CULTURE_ACCEPT";
                else
                    rollDescription_ = GetText("ROL_CULTURE_NACCEPT_D");
                // Kept in its own string so that it holds while the other names for the title are
                // fetched.
                const std::string wordText = GetText(word);
                rollTitle_ = PlayerRolloverFill("ROL_CULTURE_OWNED", {owner->GetName(), CultureName(owner->GetPrimaryCulture()).c_str(),
                                                        province->GetName(), CultureName(culture).c_str(), wordText.c_str()});
            } else {
                // Land without an owner has no primary culture to compare with, so only the
                // province and its culture are named.
                rollTitle_ = PlayerRolloverFill("ROL_CULTURE_PROV", {province->GetName(), CultureName(province->GetCulture()).c_str()});
            }
            break;
        default:
            rollTitle_ = PlayerRolloverFill("RINFO", {province->GetName()});
            break;
    }
    // The cases that reach this point hand over whatever they filled in; a member they left alone
    // is still empty from the clearing at the start.
    SetRollOverTexts(rollTitle_.c_str(), rollDescription_.c_str());
}
