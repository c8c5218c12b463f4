/*
 * Shows the player's selected units in one of three views: one unit, several units, or a
 * reorganisation in which two units trade troops. Refresh copies the selection into a list of unit
 * IDs, picks the view and builds slot A and the strip; the handler of the view then judges the
 * buttons anew before it reads clicks. Button presses arrive in OnButton, which sends requests or
 * opens slot B for the second unit. Slots, strip and group keep IDs and look the unit up at each
 * use, so a unit that leaves play turns into null instead of a stale pointer. Hiding the panel
 * merges away or disbands units left without troops.
 */
#include "windows/unit_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/input.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/diplomacy.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "country/unit_senders.h"
#include "military/unit.h"
#include "military/unit_order_checks.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/sound.h"
#include "shell/unit_sprite.h"
#include "ui/confirm_dialog.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "windows/battle_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace {

// The confirmed action that disbands the selected units.
constexpr std::int32_t kConfirmDisband = 3;

// File names are appended directly to this folder, so the closing backslash has to stay.
constexpr const char* kTerrainFolder = "gfx\\map\\terrains\\crb\\";
// The three rows are pixel offsets from the window's top edge; the window's position is added
// where they are used.
constexpr std::int32_t kButtonRow = 319;
constexpr std::int32_t kStripRow = 276;
constexpr std::int32_t kSlotBRow = 220;
constexpr std::int32_t kSoundDetachArmy = 7;
constexpr std::int32_t kSoundDetachFleet = 8;

// Where the slot's elements stand, from its top-left corner.
constexpr Point kElements[CUnitInfoSlot::kElementCount] = {
    {12, 40},  {42, 82},  {78, 40},  {78, 62},  {50, 18},  {130, 40}, {130, 60}, {130, 80}, {176, 40}, {12, 90},
    {176, 62}, {36, 104}, {102, 104}, {169, 104}, {176, 82}, {182, 18}, {204, 40}, {154, 42}, {154, 62}, {154, 82},
    {198, 42}};

// The strip places' x offsets by how many are filled.
constexpr std::int32_t kStripColumns[3][3] = {{82, 0, 0}, {46, 118, 0}, {16, 82, 148}};

// The frame count is set only for pictures with several frames side by side; a plain picture keeps
// what the sprite was built with.
std::unique_ptr<CSprite> UnitPicture(const char* file, std::int32_t frames = 1) {
    auto sprite = std::make_unique<CSprite>(GetInterfaceImagePath(file).c_str());
    if (frames > 1) sprite->SetFrameCount(frames);
    return sprite;
}

std::unique_ptr<CKVBtn> Button(const char* file) {
    return std::make_unique<CKVBtn>(GetInterfaceImagePath(file).c_str(), 0);
}

std::int32_t UnitColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// The right and bottom edges are outside: with left 5 and width 10, x from 5 to 14 is inside and
// 15 is not. Neighbouring areas that touch therefore never both claim a point.
bool UnitInside(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t width,
            std::int32_t height) {
    return x >= left && x < left + width && y >= top && y < top + height;
}

// A unit still in play.
CKVUnit* UnitInPlay(const CKVID& id) {
    // Both a null ID and a unit marked as removed come back as null, so callers need one check
    // only.
    if (id == kNullID) return nullptr;
    CKVUnit* unit = ResolveUnit(id);
    return unit != nullptr && unit->removed == 0 ? unit : nullptr;
}

CKVID IdOf(const CKVUnit& unit) { return unit.CKVDynamicObject::GetID(); }

// The player's own button set comes first; without one the interface's set for the player is used.
// The result is null when there is no interface either, and callers must check for it.
CInterfaceButtonSet* PlayerButtons(CKVPlayer* player) {
    if (player != nullptr && player->GetButtonSet() != nullptr) return player->GetButtonSet();
    CInterface* root = GetInterface();
    return root != nullptr ? root->GetPlayerButtons() : nullptr;
}

// The button has to see the event before its clicked mark is read, because handling the event is
// what updates the mark. A disabled button never counts as clicked, so the caller must set the
// enabled state before asking.
bool Clicked(CKVBtn& button, CKVEvent* event) {
    button.HandleEvent(event);
    return button.clicked != 0 && button.disabled == 0;
}

// Called for each event, so Enable and Disable run only when the state really changes.
void SetEnabled(CKVBtn& button, bool enabled) {
    if (enabled) {
        if (button.disabled != 0) button.Enable();
    } else if (button.disabled == 0) {
        button.Disable();
    }
}

void DrawText(CFont* font, CImage* target, const std::string& text, std::int32_t x, std::int32_t y,
              std::int32_t colour, bool centred) {
    if (font == nullptr || target == nullptr || text.empty()) return;
    if (centred)
        font->DrawCentred(text.c_str(), x, y, *target, colour);
    else
        font->DrawLeft(text.c_str(), x, y, *target, colour);
}

// Whether the unit's owner is the local player's country.
bool OwnedBy(const CKVUnit& unit, const CKVPlayer* player) {
    return player != nullptr && unit.owner != nullptr && unit.owner->GetIndex() == player->GetIndex();
}

// A unit that fights or still has a route may not be reorganised, and the views use this one test
// for it.
bool Busy(const CKVUnit& unit) { return unit.IsInCombat() || !unit.route.IsEmpty(); }

}  // namespace

// ---- Pictures ---------------------------------------------------------------------

CKVUnitIWImage::CKVUnitIWImage() = default;
CKVUnitIWImage::~CKVUnitIWImage() = default;

// The sprite is made on the first call and reused afterwards, so a later call only changes the
// look of the figure. Country, type and level come from the unit's map sprite, which keeps the
// panel's figure equal to the one on the map.
void CKVUnitIWImage::ShowUnit(CKVUnit& unit) {
    if (sprite_ == nullptr) sprite_ = std::make_unique<CUnitSprite>();
    const UnitSpriteLook& look = unit.GetSprite().GetLook();
    // Standing, facing the viewer.
    sprite_->SetAppearance(look.country, look.type, 0, 10, look.level);
}

// Draws nothing until ShowUnit has been called once. The target is handed over at every draw,
// since the caller passes the current back buffer each time.
void CKVUnitIWImage::DrawAt(CImage* target, std::int32_t x, std::int32_t y) {
    if (sprite_ == nullptr || target == nullptr) return;
    CSpriteWorld& world = sprite_->GetSpriteWorld();
    world.TargetScreen();
    world.SetTargetImage(target);
    sprite_->SetWorldPosition(x, y);
    sprite_->Draw(6);
}

std::string UnitBackgroundPath(const CProvince* province, bool naval) {
    if (province == nullptr) return {};
    // A fleet lying in a land province is in port and gets the coast picture; at sea it gets the
    // sea picture. Terrain and winter matter for armies only.
    if (naval)
        return std::string(kTerrainFolder) + (province->IsLand() ? "special\\unitbg_coast.bmp" : "unitbg_sea.bmp");
    // The terrain's name becomes part of a file name, so it must be a plain name. Any other is
    // logged and gives an empty path, which SetUnitBackground turns into the empty picture.
    const char* terrain = GetTerrainRecord(province->GetTerrain()).name;
    if (!IsPlainTerrainName(terrain)) {
        MOD_LOG("Unit background refused: the terrain name \"%.64s\" would leave %s\n", terrain != nullptr ? terrain : "",
                kTerrainFolder);
        return {};
    }
    // The parts are joined in the order prefix, terrain, season, extension: a terrain named forest
    // gives unitbg_forest.bmp, and unitbg_forestwinter.bmp in a land province in winter.
    std::string path = std::string(kTerrainFolder) + "unitbg_" + terrain;
    if (province->IsLand() && province->IsWinter()) path += "winter";
    return path + ".bmp";
}

void SetUnitBackground(CSprite& sprite, std::int32_t province, bool naval) {
    const std::string path = UnitBackgroundPath(GetProvince(province), naval);
    sprite.SetImageFile(path.empty() ? "gfx\\empty.bmp" : path.c_str());
    sprite.SetFrameCount(1);
}

// Only a group's men are shortened to thousands, with three decimals: 12345 becomes 12.345. A
// count of 999 or less, ships, guns and the figures of a single unit stay whole numbers.
std::string FormatSlotTroops(std::int32_t count, bool group, bool men) {
    char text[32];
    if (group && men && count > 999)
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(count) / 1000.0);
    else
        std::snprintf(text, sizeof text, "%d", static_cast<int>(count));
    return text;
}

// Frame 0 is kept for monarchs. Others start at 1 and go one frame further for each 20 points of
// rank: rank 45 gives 1 + 2 = 3, and rank 120 would give 7 but is held at 6. The result is always
// 0 to 6, which fits the seven frames of the rank picture and the seven rank texts in
// RollOverText.
std::int32_t LeaderRankFrame(const CKVLeader& leader) {
    if (leader.category == CKVLeader::kMonarch) return 0;
    return std::clamp(1 + leader.rank / 20, 1, 6);
}

// Leaders without a special calling share frame 0, for which RollOverText has no text. The frames
// must stay in step with its kCallings table.
std::int32_t LeaderCallingFrame(const CKVLeader& leader) {
    switch (leader.category) {
        case CKVLeader::kExplorer: return 1;
        case CKVLeader::kConquistador: return 2;
        case CKVLeader::kPrivateer: return 3;
        default: return 0;
    }
}

// The first selected unit alone decides which panel is shown; an empty selection passes null to
// the choice. A battle panel is given the selection before it is shown, so that it does not appear
// with the units of an earlier selection.
void ShowSelectionPanelOf(CKVPlayer* player) {
    if (player == nullptr) return;
    CKVSelectedUnitList& selection = player->GetSelection();
    CKVUnit* first = selection.GetHead() != nullptr ? selection.GetHead()->item : nullptr;
    const std::int32_t panel = ChooseSelectionPanel(first);
    if (auto* battle = dynamic_cast<CBattleWindow*>(player->GetSidebarPanels().Get(panel)))
        battle->SetSelection(selection);
    player->ShowSidebarPanel(panel);
}

// ---- The detail slot ----------------------------------------------------------------

CUnitInfoSlot::CUnitInfoSlot(CKVUnit* unit, const std::vector<CKVID>& group, std::int32_t x, std::int32_t y,
                             bool second)
    : x_(x), y_(y), second_(second), group_(group) {
    moreLeaders_ = Button("reorganisation\\btn_moreleaders.bmp");
    patrol_ = Button("ibb\\btn_checkbox.bmp");
    patrol_->springsBack = 0;
    picture_ = std::make_unique<CKVUnitIWImage>();
    // The table holds offsets from the slot's corner. Adding the corner once here lets drawing and
    // roll-over tests read the same screen points, so the two cannot drift apart.
    for (std::size_t i = 0; i < points_.size(); ++i) points_[i] = Point{x + kElements[i].x, y + kElements[i].y};
    rank_ = UnitPicture("leader_rank.bmp", 7);
    calling_ = UnitPicture("leader_prof_big.bmp", 4);
    attrition_ = UnitPicture("reorganisation\\attrition.bmp", 4);
    siege_ = UnitPicture("reorganisation\\siege.bmp");
    manoeuvre_ = UnitPicture("reorganisation\\maneuver.bmp");
    fire_ = UnitPicture("reorganisation\\fire.bmp");
    shock_ = UnitPicture("reorganisation\\shock.bmp");
    rankFrame_ = UnitPicture("reorganisation\\rankframe.bmp");
    numberFrame_ = UnitPicture("reorganisation\\numberframe.bmp");
    emptyFrame_ = UnitPicture("reorganisation\\emptyframe.bmp");
    nameFrame_ = UnitPicture("reorganisation\\nameframe.bmp");
    moraleBar_ = UnitPicture("reorganisation\\morale_bar.bmp");
    frame_ = UnitPicture("crb\\unitbg_frame.bmp");
    background_ = std::make_unique<CKVUnitBackground>();
    // A slot without a unit still gets a load picture, so no picture pointer stays null. Its unit
    // ID is left unset, and its methods then find no unit and do nothing.
    if (unit == nullptr) {
        load_ = UnitPicture("crb\\unitweight.bmp");
        return;
    }
    unitId_ = IdOf(*unit);
    // An empty group means the slot stands for its own unit alone, so Collect and CountOfKind need
    // no special case for it.
    if (group_.empty()) group_.push_back(unitId_);
    naval_ = unit->IsNavalUnit();
    load_ = naval_ ? UnitPicture("reorganisation\\shipload.bmp") : UnitPicture("crb\\unitweight.bmp");
    if (unit->owner != nullptr)
        pictureSet_ = naval_ ? unit->owner->GetNavalUnitModel() : unit->owner->GetLandUnitModel();
    picture_->ShowUnit(*unit);
    // The patrol button works as a check box: it does not spring back, and it starts pressed when
    // the fleet is already on patrol. HandleEvent compares its state with the unit's mark, so both
    // must agree from the start.
    if (unit->patrolling != 0) patrol_->Press();
    unit->GetLeader();
    // An army aboard a fleet can have location 0, and its background is then taken from the
    // carrier's location. The test for a fleet stands before AsLandUnit, so that call is reached
    // only for land units.
    const std::int32_t province =
        unit->location != 0 || unit->IsNavalUnit() || unit->AsLandUnit()->carrier == nullptr
            ? unit->location
            : unit->AsLandUnit()->carrier->location;
    SetUnitBackground(*background_, province, naval_);
}

CUnitInfoSlot::~CUnitInfoSlot() = default;

CKVUnit* CUnitInfoSlot::GetUnit() const { return UnitInPlay(unitId_); }

// Group members that have left play since the slot was built are left out, so the sums shrink with
// them without a rebuild.
void CUnitInfoSlot::Collect(CKVUnitList& units) const {
    for (const CKVID& id : group_)
        if (CKVUnit* unit = UnitInPlay(id)) units.AddTail(unit);
}

// Adds up the whole group. Kinds 0, 1 and 2 mean infantry, cavalry and artillery for armies, but
// warships, galleys and transports for fleets; any other kind gives 0. It is also 0 once the
// slot's own unit is gone, even if others of the group remain. MayMoveStep relies on that.
std::int32_t CUnitInfoSlot::CountOfKind(std::int32_t kind) const {
    if (GetUnit() == nullptr || kind < 0 || kind > 2) return 0;
    CKVUnitList units;
    Collect(units);
    if (naval_) {
        switch (kind) {
            case 0: return units.CountWarships();
            case 1: return units.CountGalleys();
            default: return units.CountTransports();
        }
    }
    switch (kind) {
        case 0: return units.CountInfantry();
        case 1: return units.CountCavalry();
        default: return units.CountArtillery();
    }
}

std::vector<CKVLeader*> CUnitInfoSlot::Leaders() const {
    std::vector<CKVLeader*> leaders;
    CKVUnit* unit = GetUnit();
    if (unit == nullptr) return leaders;
    unit->leaders.ForEach([&](CKVLeader* leader) {
        if (leader != nullptr) leaders.push_back(leader);
    });
    return leaders;
}

// The remainder keeps the index in range when the unit has lost leaders since the last click:
// index 2 with two leaders left shows leader 0. The empty list must be caught first, as a
// remainder by zero is undefined.
CKVLeader* CUnitInfoSlot::ShownLeader() const {
    const std::vector<CKVLeader*> leaders = Leaders();
    if (leaders.empty()) return nullptr;
    return leaders[static_cast<std::size_t>(leaderIndex_) % leaders.size()];
}

// Wraps around: with two leaders, index 1 goes back to 0. With fewer than two there is nothing to
// turn to.
void CUnitInfoSlot::ShowNextLeader() {
    const auto count = static_cast<std::int32_t>(Leaders().size());
    if (count >= 2) leaderIndex_ = (leaderIndex_ + 1) % count;
}

// An element outside the table gives the slot's corner instead of reading past the array.
Point CUnitInfoSlot::GetElement(std::int32_t element) const {
    return element >= 0 && element < kElementCount ? points_[static_cast<std::size_t>(element)] : Point{x_, y_};
}

// Takes clicks on the next-leader button and on the patrol box; other events are passed on so that
// the window can go on with them. The box is live only for a single fleet, the same condition
// under which Draw shows it.
int CUnitInfoSlot::HandleEvent(CKVEvent* event) {
    CKVUnit* unit = GetUnit();
    if (unit == nullptr || event == nullptr) return kEventNotTaken;
    if (Leaders().size() >= 2 && Clicked(*moreLeaders_, event)) {
        ShowNextLeader();
        return kEventTaken;
    }
    if (naval_ && !IsGroup()) {
        patrol_->HandleEvent(event);
        const std::uint8_t pressed = patrol_->state != 0 ? 1 : 0;
        // An event goes out only when a click has left the box different from the unit's own mark.
        // The mark is not changed here: the patrol event does that, so this method must not be
        // taken as having set it.
        if (pressed != unit->patrolling && patrol_->clicked != 0) {
            auto* patrol = new CKVPatrolEvent(IdOf(*unit));
            patrol->GetRecord().unit = unitId_;
            patrol->GetRecord().patrol = pressed;
            ExecuteEventOnHost(patrol);
            return kEventTaken;
        }
    }
    if (unit->owner != nullptr) {
        const std::int32_t set = naval_ ? unit->owner->GetNavalUnitModel() : unit->owner->GetLandUnitModel();
        // When the owner's unit model has changed since the figure was built, the figure is built
        // again. Remembering the number avoids doing so at each event.
        if (set != pictureSet_) {
            pictureSet_ = set;
            picture_->ShowUnit(*unit);
        }
    }
    return kEventNotTaken;
}

void CUnitInfoSlot::Place(CSprite& picture, std::int32_t element) {
    const Point at = GetElement(element);
    picture.SetTargetImage(CVideo::GetBackBuffer());
    picture.SetPosition(at.x, at.y);
    picture.Draw(0);
}

bool CUnitInfoSlot::Over(const CSprite& picture, std::int32_t element, std::int32_t x, std::int32_t y) const {
    const Point at = GetElement(element);
    return UnitInside(x, y, at.x, at.y, picture.GetWidth(), picture.GetHeight());
}

int CUnitInfoSlot::Draw(std::int32_t /*pass*/) {
    CKVUnit* unit = GetUnit();
    if (unit == nullptr) return 0;
    CImage* target = CVideo::GetBackBuffer();
    CFont* font = GetFont("14.bmp");
    CFont* bold = GetFont("14bold.bmp");
    const std::int32_t standard = UnitColour("standard");
    const std::int32_t info = UnitColour("info");

    // The order of the three layers matters: the figure must cover the background, and the frame
    // must come last so that its border lies over both.
    Place(*background_, kBackground);
    const Point feet = GetElement(kPicture);
    picture_->DrawAt(target, feet.x, feet.y);
    Place(*frame_, kBackground);

    CKVLeader* leader = ShownLeader();
    if (leader != nullptr) {
        shown_.leaderName = leader->GetName();
        shown_.rankFrame = LeaderRankFrame(*leader);
        calling_->SetFrame(LeaderCallingFrame(*leader));
        Place(*calling_, kLeaderCalling);
        rank_->SetFrame(shown_.rankFrame);
        Place(*rankFrame_, kRank);
        Place(*rank_, kRank);
        const std::int32_t skills[4] = {leader->GetFire(), leader->GetShock(), static_cast<std::int32_t>(leader->movement),
                                        leader->GetSiege()};
        // The points stand in the same order as the skills array above: fire, shock, manoeuvre,
        // siege. Changing one order without the other would put numbers beside the wrong pictures.
        static constexpr std::int32_t kSkillPoints[4] = {kSkillFire, kSkillShock, kSkillManoeuvre, kSkillSiege};
        for (std::size_t i = 0; i < 4; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", static_cast<int>(skills[i]));
            const Point at = GetElement(kSkillPoints[i]);
            DrawText(bold, target, number, at.x, at.y, info, false);
        }
    } else {
        // Without a leader the remembered name is emptied and the frame becomes -1, so nothing of
        // a leader shown earlier stays behind.
        shown_.leaderName.clear();
        shown_.rankFrame = -1;
        Place(*emptyFrame_, kRank);
    }
    Place(*nameFrame_, kName);
    const Point name = GetElement(kName);
    DrawText(font, target, shown_.leaderName, name.x + 2, name.y + 2, standard, false);
    Place(*fire_, kFire);
    Place(*shock_, kShock);
    Place(*manoeuvre_, kManoeuvre);
    Place(*siege_, kSiege);
    if (Leaders().size() >= 2) Place(*moreLeaders_, kMoreLeaders);
    if (naval_ && !IsGroup()) Place(*patrol_, kPatrol);

    // The morale bar in the colour of the unit's band.
    const float target_ = unit->GetMoraleTarget();
    // Morale as a share of its target, held between 0 and 1; a target of 0 gives 0 and avoids the
    // division. Morale 1.5 of a target of 3.0 gives 0.5, shown as 50, and fills 50 pixels of a bar
    // picture 102 wide, since one pixel on each side is its border.
    const float ratio = target_ > 0.0f ? std::clamp(unit->morale / target_, 0.0f, 1.0f) : 0.0f;
    Place(*moraleBar_, kMoraleBar);
    const Point bar = GetElement(kMoraleBar);
    if (target != nullptr && moraleBar_->GetWidth() > 2) {
        const auto fill = static_cast<std::int32_t>(ratio * static_cast<float>(moraleBar_->GetWidth() - 2));
        target->SetPenColour(unit->GetMoraleBarColour());
        // The rows keep clear of the border at top and bottom, but one row is filled even when the
        // picture is only one or two pixels high.
        for (std::int32_t row = bar.y + 1; row < bar.y + std::max(2, moraleBar_->GetHeight() - 1); ++row)
            if (fill > 0) target->DrawLine(bar.x + 1, row, bar.x + fill, row);
    }
    char morale[32];
    std::snprintf(morale, sizeof morale, "%d", static_cast<int>(std::lround(ratio * 100.0f)));
    shown_.morale = morale;
    DrawText(font, target, std::string(GetText("ANWMORALE")) + " " + morale + "\\%", bar.x, bar.y - 12, standard, false);

    // Attrition by supply.
    const float rate = unit->GetAttritionRate();
    // The rate is a fraction, so the limits are one and three per cent: no attrition shows frame
    // 0, 0.005 frame 1, 0.02 frame 2, and 0.03 or more frame 3.
    attrition_->SetFrame(rate <= 0.0f ? 0 : rate < 0.01f ? 1 : rate < 0.03f ? 2 : 3);
    Place(*attrition_, kAttrition);

    for (std::int32_t k = 0; k < 3; ++k) {
        std::int32_t count = CountOfKind(k);
        // A single army shows thousands of men and tens of guns, rounded up so that a small
        // remainder still counts: 12001 men give 13, 25 guns give 3, and only 0 gives 0. Groups
        // and fleets show the plain sum.
        if (!IsGroup() && !naval_) count = k == 2 ? (count + 9) / 10 : (count + 999) / 1000;
        shown_.troops[static_cast<std::size_t>(k)] = FormatSlotTroops(count, IsGroup(), !naval_ && k < 2);
        const Point at = GetElement(kTroops0 + k);
        Place(*numberFrame_, kTroops0 + k);
        DrawText(bold, target, shown_.troops[static_cast<std::size_t>(k)], at.x + numberFrame_->GetWidth() / 2, at.y,
                 info, true);
    }

    CKVUnitList units;
    Collect(units);
    char load[128];
    // A fleet shows two numbers, the regiments aboard and the room for them, through a text
    // template; an army shows its own regiment count, the figure that counts against that room.
    if (naval_)
        FormatArgsTemplate(load, sizeof load, GetText("NIWNTP"),
                           {static_cast<int>(units.CountRegimentsAboard()), static_cast<int>(units.GetTransportCapacity())});
    else
        std::snprintf(load, sizeof load, "%d", static_cast<int>(units.GetRegimentCount()));
    shown_.load = load;
    Place(*load_, kLoad);
    const Point weight = GetElement(kLoad);
    DrawText(font, target, shown_.load, weight.x + load_->GetWidth() + 2, weight.y, standard, false);
    return 0;
}

// The text is stored in the slot so that the returned pointer outlives the call. It stays valid
// until the next Keep, so a caller that needs it longer must copy it.
const char* CUnitInfoSlot::Keep(std::string text) {
    text_ = std::move(text);
    return text_.c_str();
}

const char* CUnitInfoSlot::KeepDescription(std::string text) {
    description_ = std::move(text);
    return description_.c_str();
}

// The areas are tried in turn and the first match wins. Areas that depend on a state, such as the
// next-leader button and the patrol box, repeat the condition under which they are drawn, so
// nothing invisible answers. A point outside them gives null, and the window tries its other
// parts.
const char* CUnitInfoSlot::RollOverText(std::int32_t x, std::int32_t y) {
    CKVUnit* unit = GetUnit();
    if (unit == nullptr) return nullptr;
    CKVLeader* leader = ShownLeader();
    if (leader != nullptr && Over(*calling_, kLeaderCalling, x, y)) {
        static constexpr const char* kCallings[4] = {nullptr, "EXPLORER", "CONQUISTADOR", "PRIVATEER"};
        // An ordinary leader has frame 0 and no text of his own here, so the search goes on with
        // the other areas.
        const std::int32_t frame = LeaderCallingFrame(*leader);
        if (frame > 0) return GetText(kCallings[frame]);
    }
    if (leader != nullptr && Over(*rankFrame_, kRank, x, y)) {
        static constexpr const char* kFleetRanks[7] = {"RANKKING",     "RANKLADMIRAL", "RANKADMIRAL",   "RANKVADMIRAL",
                                                       "RANKRADMIRAL", "RANKCOMMODORE", "RANKSEACAPTAIN"};
        static constexpr const char* kArmyRanks[7] = {"RANKKING",   "RANKFMARSHAL", "RANKMARSHAL", "RANKGENERAL",
                                                      "RANKCOLONEL", "RANKMAJOR",    "RANKCAPTAIN"};
        const std::int32_t frame = LeaderRankFrame(*leader);
        return GetText(naval_ ? kFleetRanks[frame] : kArmyRanks[frame]);
    }
    if (Over(*shock_, kShock, x, y)) return GetText(naval_ ? "UNITNAVALSHOCK1" : "UNITLANDSHOCK1");
    if (Over(*fire_, kFire, x, y)) return GetText(naval_ ? "UNITNAVALFIRE1" : "UNITLANDFIRE1");
    if (Over(*load_, kLoad, x, y)) return GetText(naval_ ? "UNITNAVALWEIGHT1" : "UNITLANDWEIGHT1");
    if (Over(*siege_, kSiege, x, y)) return GetText("UNITSIEGE1");
    if (Over(*manoeuvre_, kManoeuvre, x, y)) return GetText("UNITMANUEVER1");
    if (Over(*attrition_, kAttrition, x, y)) return Keep(unit->GetAttritionText());
    if (Over(*nameFrame_, kName, x, y)) return GetText("UNITLEADERNAME");
    if (Leaders().size() >= 2 && Over(*moreLeaders_, kMoreLeaders, x, y)) return GetText("ANWVIERWLEADER");
    if (Over(*moraleBar_, kMoraleBar, x, y)) {
        char text[512];
        const float countryMorale = unit->owner == nullptr ? 0.0f
                                    : naval_              ? unit->owner->GetNavalMorale()
                                                          : unit->owner->GetLandMorale();
        FormatArgsTemplate(text, sizeof text, GetText("ANW_MORALE_IRO"),
                           {static_cast<double>(unit->morale), static_cast<double>(countryMorale)});
        return Keep(text);
    }
    if (naval_ && !IsGroup() && Over(*patrol_, kPatrol, x, y)) return GetText("ANWPATROL");
    return nullptr;
}

const char* CUnitInfoSlot::RollOverDescription(std::int32_t x, std::int32_t y) {
    CKVUnit* unit = GetUnit();
    if (unit == nullptr) return nullptr;
    // The calling and the rank have a title only. Leaving here keeps an area beneath them from
    // adding its description to that title.
    if (ShownLeader() != nullptr && (Over(*calling_, kLeaderCalling, x, y) || Over(*rankFrame_, kRank, x, y)))
        return nullptr;
    if (Over(*shock_, kShock, x, y)) return GetText(naval_ ? "UNITNAVALSHOCK2" : "UNITLANDSHOCK2");
    if (Over(*fire_, kFire, x, y)) return GetText(naval_ ? "UNITNAVALFIRE2" : "UNITLANDFIRE2");
    if (Over(*load_, kLoad, x, y)) return GetText(naval_ ? "UNITNAVALWEIGHT2" : "UNITLANDWEIGHT2");
    if (Over(*siege_, kSiege, x, y)) return GetText("UNITSIEGE2");
    if (Over(*manoeuvre_, kManoeuvre, x, y)) return GetText("UNITMANUEVER2");
    if (Over(*attrition_, kAttrition, x, y)) {
        // The province's side of the attrition: its own rate.
        char text[256];
        // This asks for the rate in the unit's present location, whereas the picture uses the
        // unit's overall rate. The fraction is multiplied by 100 for display, so 0.02 is passed as
        // 2.0.
        FormatArgsTemplate(text, sizeof text, "%.1f\\%%",
                           {static_cast<double>(unit->GetAttritionRateIn(unit->location) * 100.0f)});
        return KeepDescription(text);
    }
    if (Leaders().size() >= 2 && Over(*moreLeaders_, kMoreLeaders, x, y)) return GetText("ANWVIERWLEADER2");
    if (Over(*moraleBar_, kMoraleBar, x, y)) {
        std::string text = GetText("ANW_MORALE_DRO");
        // Each sentence that applies is put in front of the text so far. For a country at war with
        // a unit below its morale target, the order is therefore DRO3, DRO2, DRO.
        if (unit->owner != nullptr && unit->owner->IsAtWarWithAnyone()) text = GetText("ANW_MORALE_DRO2") + text;
        if (unit->morale < unit->GetMoraleTarget()) text = GetText("ANW_MORALE_DRO3") + text;
        return KeepDescription(text);
    }
    return nullptr;
}

// ---- The strip ------------------------------------------------------------------------

CKVSelectableUnit::CKVSelectableUnit()
    : picture_(std::make_unique<CKVUnitIWImage>()),
      background_(std::make_unique<CKVUnitBackground>()),
      button_(std::make_unique<CKVBtn>(GetInterfaceImagePath("crb\\unitbg_select.bmp").c_str(), 0)) {}

CKVSelectableUnit::~CKVSelectableUnit() = default;

// Only the button's position has to be set here, because Draw places the background and the figure
// itself from x_ and y_. A null unit empties the place.
void CKVSelectableUnit::Show(CKVUnit* unit, std::int32_t x, std::int32_t y) {
    if (unit == nullptr) {
        Clear();
        return;
    }
    unitId_ = IdOf(*unit);
    x_ = x;
    y_ = y;
    picture_->ShowUnit(*unit);
    SetUnitBackground(*background_, unit->location, unit->IsNavalUnit());
    button_->SetPosition(x, y);
}

// Emptying takes both steps: the null ID stops drawing and hit tests, and the far-off position
// keeps the button out of the mouse's reach.
void CKVSelectableUnit::Clear() {
    unitId_ = kNullID;
    button_->SetPosition(-1000, -1000);
}

CKVUnit* CKVSelectableUnit::GetUnit() const { return UnitInPlay(unitId_); }

// The button's picture sets the size of the place; an empty place contains no point.
bool CKVSelectableUnit::Contains(std::int32_t x, std::int32_t y) const {
    return GetUnit() != nullptr && UnitInside(x, y, x_, y_, button_->GetWidth(), button_->GetHeight());
}

int CKVSelectableUnit::Draw(std::int32_t /*pass*/) {
    if (GetUnit() == nullptr) return 0;
    CImage* target = CVideo::GetBackBuffer();
    background_->SetTargetImage(target);
    background_->SetPosition(x_, y_);
    background_->Draw(0);
    picture_->DrawAt(target, x_ + 30, y_ + 40);
    button_->SetTargetImage(target);
    button_->Draw(0);
    return 0;
}

// ---- The unit window ----------------------------------------------------------------

CUnitWindow::CUnitWindow(const char* picturePath, CKVPlayer* owner, bool naval)
    : CInformationWindow(picturePath, owner), naval_(naval) {
    for (std::size_t k = 0; k < 3; ++k) {
        kinds_[k] = std::make_unique<CSprite>();
        up_[k] = Button("ibb\\btn_arrow_up.bmp");
        down_[k] = Button("ibb\\btn_arrow_down.bmp");
    }
    back_ = std::make_unique<CKVGenericButton>(GetText("BACK"), GetFont("14.bmp"), 0);
    // Even indices point left and odd ones right. The pairs are 0 and 1 for the strip, 2 and 3 for
    // slot A, and 4 and 5 for slot B; the event handlers and Draw rely on this numbering.
    for (std::size_t i = 0; i < arrows_.size(); ++i)
        arrows_[i] = Button(i % 2 == 0 ? "ibb\\btn_arrow_left.bmp" : "ibb\\btn_arrow_right.bmp");
    // A button has one handler, so the window that set itself last gets the presses. Refresh
    // therefore sets it again each time this window is refreshed.
    if (CInterfaceButtonSet* set = PlayerButtons(owner))
        for (std::int32_t id : {kSplitButton, kDetachButton, kCreateButton, kReorganiseButton, kDisbandButton, kMergeButton})
            if (CKVInterfaceBaseBtn* button = set->Get(id)) button->handler = this;
}

CUnitWindow::~CUnitWindow() = default;

const char* CUnitWindow::Keep(std::string text) {
    text_ = std::move(text);
    return text_.c_str();
}

// The current unit belongs to the player, not to the window, so it can change or vanish between
// two events. Callers must check for null each time.
CKVUnit* CUnitWindow::GetCurrentUnit() const {
    const CKVPlayer* player = GetOwner();
    CKVUnit* unit = player != nullptr ? player->GetSelectedUnit() : nullptr;
    return unit != nullptr && unit->removed == 0 ? unit : nullptr;
}

void CUnitWindow::GetCurrentGroup(CKVUnitList& units) const {
    for (const CKVID& id : group_)
        if (CKVUnit* unit = UnitInPlay(id)) units.AddTail(unit);
}

CKVUnit* CUnitWindow::SlotUnit(const std::unique_ptr<CUnitInfoSlot>& slot) const {
    return slot != nullptr ? slot->GetUnit() : nullptr;
}

void CUnitWindow::PlaceControls() {
    const Point at = GetPosition();
    static constexpr std::int32_t kKindX[3] = {20, 86, 152};
    static constexpr std::int32_t kArrowX[3] = {36, 102, 169};
    for (std::size_t k = 0; k < 3; ++k) {
        kinds_[k]->SetPosition(at.x + kKindX[k], at.y + 143);
        up_[k]->SetPosition(at.x + kArrowX[k], at.y + 119);
        // The down arrow stands below the up arrow with 56 pixels between them, which leaves room
        // for the kind's picture at 143.
        down_[k]->SetPosition(at.x + kArrowX[k], at.y + 119 + up_[k]->GetHeight() + 56);
    }
    static constexpr Point kArrows[6] = {{6, 243}, {204, 243}, {32, 22}, {104, 22}, {32, 242}, {104, 242}};
    for (std::size_t i = 0; i < arrows_.size(); ++i) arrows_[i]->SetPosition(at.x + kArrows[i].x, at.y + kArrows[i].y);
}

void CUnitWindow::BuildSlotA() {
    const Point at = GetPosition();
    CKVUnit* unit = GetCurrentUnit();
    std::vector<CKVID> group;
    // Only the view of several units hands the whole group to the slot; otherwise the slot shows
    // the current unit alone. view_ must therefore be set before this call.
    if (view_ == kSeveralUnits) group = group_;
    slotA_ = std::make_unique<CUnitInfoSlot>(unit, group, at.x, at.y, false);
}

void CUnitWindow::Refresh() {
    CGameMapBase::DeselectMapProvince();
    CKVPlayer* player = GetOwner();
    if (CInterfaceButtonSet* set = PlayerButtons(player))
        for (std::int32_t id : {kSplitButton, kDetachButton, kCreateButton, kReorganiseButton, kDisbandButton, kMergeButton})
            if (CKVInterfaceBaseBtn* button = set->Get(id)) button->handler = this;
    // The steps from here depend on each other: the group is read from the selection, its first
    // unit becomes the current one, and the group's size picks the view. Only then can slot A be
    // built, and the strip comes last because it leaves out the unit of slot A.
    group_.clear();
    if (player != nullptr) {
        player->GetSelection().ForEach([&](CKVUnit* unit) {
            if (unit != nullptr) group_.push_back(IdOf(*unit));
        });
        // An empty selection clears the current unit, so no unit of an earlier selection is shown.
        player->SetCurrentUnit(group_.empty() ? kNullID : group_.front());
    }
    stripStart_ = kNullID;
    LoadKindPictures();
    PlaceControls();
    slotB_.reset();
    view_ = group_.size() > 1 ? kSeveralUnits : kOneUnit;
    BuildSlotA();
    RebuildStrip();
}

// Lists the units the arrows may step through: in play, at the current unit's location, of its
// kind (army or fleet) and owned by the local player. The strip itself reads the unfiltered list,
// so it can also show units that are not in this one.
std::vector<CKVUnit*> CUnitWindow::ProvinceUnits() const {
    std::vector<CKVUnit*> units;
    CKVUnit* current = GetCurrentUnit();
    if (current == nullptr) return units;
    CKVUnitList* list = current->GetLocationUnits();
    if (list == nullptr) return units;
    list->ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->removed == 0 && unit->IsNavalUnit() == current->IsNavalUnit() &&
            OwnedBy(*unit, GetOwner()))
            units.push_back(unit);
    });
    return units;
}

// Steps from a unit to the nearest one not in skip and gives null at the end, without wrapping.
// With units A, B, C and B skipped, the step forward from A gives C, and from C null.
CKVUnit* CUnitWindow::Neighbour(CKVUnit* from, bool next, const std::vector<CKVUnit*>& skip) const {
    const std::vector<CKVUnit*> units = ProvinceUnits();
    const auto n = static_cast<std::int32_t>(units.size());
    if (n == 0) return nullptr;
    const auto found = std::find(units.begin(), units.end(), from);
    // A unit that is not in the list starts just outside it, at -1 going forward or at n going
    // back, so the first step lands on the first or last unit.
    std::int32_t i = found != units.end() ? static_cast<std::int32_t>(found - units.begin()) : (next ? -1 : n);
    for (;;) {
        i += next ? 1 : -1;
        if (i < 0 || i >= n) return nullptr;
        CKVUnit* unit = units[static_cast<std::size_t>(i)];
        if (std::find(skip.begin(), skip.end(), unit) == skip.end()) return unit;
    }
}

// Fills the strip with the units that share the location, leaving out the one in slot A. All
// places are cleared first, so an early return leaves an empty strip and not an old one.
void CUnitWindow::RebuildStrip() {
    for (CKVSelectableUnit& place : strip_) place.Clear();
    CKVUnit* a = SlotUnit(slotA_);
    CKVUnit* current = a != nullptr ? a : GetCurrentUnit();
    if (current == nullptr) return;
    CKVUnitList* list = current->GetLocationUnits();
    if (list == nullptr || list->GetCount() <= 1) return;
    // A second round is needed when the remembered start leaves places free. With five units and
    // the start at the last, only one place fills; the start is then forgotten and the second
    // round counts from the head of the list. It cannot repeat again, because the start is null by
    // then.
    for (std::int32_t round = 0; round < 2; ++round) {
        std::vector<CKVUnit*> filled;
        bool started = stripStart_ == kNullID;
        for (auto* node = list->GetHead(); node != nullptr && filled.size() < kStripPlaces; node = node->next) {
            CKVUnit* unit = node->item;
            if (unit == nullptr || unit->removed != 0) continue;
            if (!started && IdOf(*unit) == stripStart_) started = true;
            if (!started || unit == current) continue;
            filled.push_back(unit);
        }
        if (filled.size() < kStripPlaces && list->GetCount() > 2 && stripStart_ != kNullID) {
            stripStart_ = kNullID;
            continue;
        }
        const Point at = GetPosition();
        // The row of the column table follows from the number filled: two units use row 1 and
        // stand at x 46 and 118. The empty case is caught because 0 - 1 would wrap around in an
        // unsigned type.
        const std::size_t columns = filled.empty() ? 0 : filled.size() - 1;
        for (std::size_t i = 0; i < filled.size(); ++i)
            strip_[i].Show(filled[i], at.x + kStripColumns[columns][i], at.y + kStripRow);
        return;
    }
}

// Moves the strip's start by one unit and rebuilds it; false means that it stayed where it was.
// The units in the slots are skipped, so the strip never starts with one of them.
bool CUnitWindow::ScrollStrip(bool right) {
    CKVUnit* current = GetCurrentUnit();
    if (current == nullptr) return false;
    CKVUnit* first = strip_[0].GetUnit();
    std::vector<CKVUnit*> skip{current};
    if (CKVUnit* b = SlotUnit(slotB_)) skip.push_back(b);
    CKVUnit* to = nullptr;
    if (right) {
        // Only while three more stand after the first shown.
        CKVUnit* probe = first;
        std::int32_t after = 0;
        for (CKVUnit* u = Neighbour(probe, true, skip); u != nullptr; u = Neighbour(u, true, skip)) ++after;
        // With A shown first and B, C, D after it, the count is 3 and the strip may move on to B.
        // With only B and C behind it, a step would leave a place empty and is refused.
        if (first == nullptr || after < kStripPlaces) return false;
        to = Neighbour(first, true, skip);
    } else {
        to = first != nullptr ? Neighbour(first, false, skip) : nullptr;
    }
    if (to == nullptr) return false;
    stripStart_ = IdOf(*to);
    RebuildStrip();
    return true;
}

// The strip also shows foreign units, but only the player's own can be chosen. The chosen unit
// replaces the whole selection, and the panel is then picked anew from it.
bool CUnitWindow::ChooseStripPlace(std::int32_t i) {
    if (i < 0 || i >= kStripPlaces) return false;
    CKVUnit* unit = strip_[static_cast<std::size_t>(i)].GetUnit();
    CKVPlayer* player = GetOwner();
    if (unit == nullptr || player == nullptr || !OwnedBy(*unit, player)) return false;
    player->GetSelection().DeselectAll();
    player->AddToSelection(unit);
    ShowSelection();
    return true;
}

void CUnitWindow::ShowSelection() {
    stripStart_ = kNullID;
    ShowSelectionPanelOf(GetOwner());
}

// centreX is the middle of the button, counted from the window's left edge: a button 60 wide with
// centre 112 starts at 82. A button that the set does not hold is passed over.
void CUnitWindow::PlaceInterfaceButton(std::int32_t id, std::int32_t centreX, std::int32_t y, bool enabled) {
    CInterfaceButtonSet* set = PlayerButtons(GetOwner());
    CKVInterfaceBaseBtn* button = set != nullptr ? set->Get(id) : nullptr;
    if (button == nullptr) return;
    const Point at = GetPosition();
    button->SetPosition(at.x + centreX - button->GetFrameWidth() / 2, at.y + y);
    if (enabled)
        button->Enable();
    else
        DisableInterfaceButton(*set, id);
}

// Works in two steps: first it decides for the view which buttons are shown and allowed, then it
// moves the interface's buttons to match. The view handlers call it at the start of their work, so
// the state follows the units without any notice of change.
void CUnitWindow::UpdateButtons() {
    Buttons b;
    CKVUnit* current = GetCurrentUnit();
    CKVUnitList group;
    GetCurrentGroup(group);
    const bool mayMerge = group.GetCount() >= 2 && CanMerge(group);
    switch (view_) {
        case kOneUnit:
            b.splitShown = b.reorganiseShown = b.disbandShown = true;
            b.reorganise = b.create = current != nullptr && !Busy(*current);
            b.split = current != nullptr && CanSplit(*current);
            b.disband = !group.IsEmpty() && CanDisband(group);
            break;
        case kSeveralUnits:
            // Units standing apart can be neither merged nor reorganised, so the marks stay false
            // and neither button is placed.
            if (group.IsTogether()) {
                b.mergeShown = b.reorganiseShown = true;
                b.merge = mayMerge;
                auto* selection = GetOwner() != nullptr ? &GetOwner()->GetSelection() : nullptr;
                b.reorganise = selection != nullptr && selection->IsIdleTogether();
                b.create = b.reorganise;
            }
            break;
        case kReorganisation: {
            CKVUnit* a = SlotUnit(slotA_);
            b.mergeShown = b.createShown = true;
            CKVUnitList pair;
            if (a != nullptr) pair.AddTail(a);
            if (CKVUnit* other = SlotUnit(slotB_)) pair.AddTail(other);
            b.merge = pair.GetCount() >= 2 && CanMerge(pair);
            // An army aboard a fleet cannot be merged here, whatever CanMerge says of the pair.
            if (!naval_ && a != nullptr && IsArmyAboard(*a)) b.merge = false;
            b.create = a != nullptr && !Busy(*a);
            break;
        }
    }
    buttons_ = b;
    // The hint is shown only when the reorganise button is visible but barred. In other cases the
    // empty text written at the end removes an old hint from the button.
    reorganiseHint_ = b.reorganiseShown && !b.reorganise ? GetText("UIW_NOREORG") : "";

    CInterfaceButtonSet* set = PlayerButtons(GetOwner());
    if (set == nullptr) return;
    // All six go off the screen first, and the view then fetches back the ones it needs. Without
    // this, buttons of the view shown before would stay in place.
    for (std::int32_t id : {kSplitButton, kDetachButton, kCreateButton, kReorganiseButton, kDisbandButton, kMergeButton})
        if (CKVInterfaceBaseBtn* button = set->Get(id)) button->SetPosition(-1000, -1000);
    switch (view_) {
        case kOneUnit:
            PlaceInterfaceButton(kSplitButton, 38, kButtonRow, b.split);
            PlaceInterfaceButton(kReorganiseButton, 112, kButtonRow, b.reorganise);
            PlaceInterfaceButton(kDisbandButton, 186, kButtonRow, b.disband);
            if (!b.create) DisableInterfaceButton(*set, kCreateButton);
            break;
        case kSeveralUnits:
            if (b.mergeShown) {
                PlaceInterfaceButton(kMergeButton, 66, kButtonRow, b.merge);
                PlaceInterfaceButton(kReorganiseButton, 158, kButtonRow, b.reorganise);
            }
            break;
        case kReorganisation:
            PlaceInterfaceButton(kMergeButton, 38, kButtonRow, b.merge);
            PlaceInterfaceButton(kCreateButton, 112, kButtonRow, b.create);
            back_->SetPosition(GetPosition().x + 186 - back_->GetFrameWidth() / 2, GetPosition().y + kButtonRow);
            break;
    }
    if (CKVInterfaceBaseBtn* reorganise = set->Get(kReorganiseButton))
        reorganise->SetTexts(reorganiseHint_.c_str(), "");
}

// The order decides who gets an event: a fight changes the panel, then the player may take it as a
// move order, then the view, and last the base window. The first result other than 0 ends the
// search.
int CUnitWindow::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return CInformationWindow::HandleEvent(event);
    CKVSelectedUnitList& selection = player->GetSelection();
    CKVUnit* first = selection.GetHead() != nullptr ? selection.GetHead()->item : nullptr;
    // Once the first selected unit is fighting, this panel may no longer be the right one, so the
    // choice of panel is made again and the event is left for others.
    if (first != nullptr && first->IsInCombat()) {
        ShowSelection();
        return kEventNotTaken;
    }
    if (event->GetType() == _CKVEVT_REFRESHWINDOWS_) RebuildStrip();
    if (const int order = player->HandleMoveOrder(event); order != 0) return order;

    int result = 0;
    switch (view_) {
        case kOneUnit: result = HandleOneUnit(event); break;
        case kSeveralUnits: result = HandleSeveralUnits(event); break;
        case kReorganisation: result = HandleReorganisation(event); break;
    }
    if (result != 0) return result;
    return CInformationWindow::HandleEvent(event);
}

int CUnitWindow::HandleOneUnit(CKVEvent* event) {
    UpdateButtons();
    if (slotA_ != nullptr)
        if (const int taken = slotA_->HandleEvent(event); taken != 0) return taken;
    // The strip's arrows and places.
    CKVUnit* current = GetCurrentUnit();
    std::vector<CKVUnit*> skip;
    if (current != nullptr) skip.push_back(current);
    CKVUnit* first = strip_[0].GetUnit();
    // The arrows are judged before their clicks are read, since Clicked ignores a disabled button.
    // The right arrow uses the same limit as ScrollStrip.
    SetEnabled(*arrows_[0], first != nullptr && Neighbour(first, false, skip) != nullptr);
    std::int32_t after = 0;
    for (CKVUnit* u = first != nullptr ? Neighbour(first, true, skip) : nullptr; u != nullptr; u = Neighbour(u, true, skip))
        ++after;
    SetEnabled(*arrows_[1], after >= kStripPlaces);
    // The click is used up with 3 even if the strip could not move, so it does not fall through to
    // something beneath the arrow.
    if (Clicked(*arrows_[0], event)) return ScrollStrip(false), 3;
    if (Clicked(*arrows_[1], event)) return ScrollStrip(true), 3;
    for (std::int32_t i = 0; i < kStripPlaces; ++i) {
        CKVSelectableUnit& place = strip_[static_cast<std::size_t>(i)];
        if (place.GetUnit() == nullptr) continue;
        if (Clicked(place.GetButton(), event) && ChooseStripPlace(i)) return kEventTaken;
    }
    return kEventNotTaken;
}

int CUnitWindow::HandleSeveralUnits(CKVEvent* /*event*/) {
    UpdateButtons();
    return kEventNotTaken;
}

int CUnitWindow::HandleReorganisation(CKVEvent* event) {
    CKVUnit* a = SlotUnit(slotA_);
    CKVUnit* b = SlotUnit(slotB_);
    // As soon as either unit starts to fight or gets a route, trading troops stops: the player
    // shows the current panel again and the clicks of this event are not read.
    if ((a != nullptr && Busy(*a)) || (b != nullptr && Busy(*b))) {
        if (CKVPlayer* player = GetOwner()) player->ShowSidebarPanel(player->GetShownSidebarPanel());
        return kEventNotTaken;
    }
    UpdateButtons();
    if (Clicked(*back_, event)) {
        GoBack();
        return kEventTaken;
    }
    if (slotA_ != nullptr)
        if (const int taken = slotA_->HandleEvent(event); taken != 0) return taken;
    if (slotB_ != nullptr)
        if (const int taken = slotB_->HandleEvent(event); taken != 0) return taken;
    for (std::int32_t k = 0; k < 3; ++k) {
        CKVBtn& up = *up_[static_cast<std::size_t>(k)];
        CKVBtn& down = *down_[static_cast<std::size_t>(k)];
        // Judged for each event, so an arrow goes dead once the giver has none of that kind left.
        SetEnabled(up, MayMoveStep(k, true));
        SetEnabled(down, MayMoveStep(k, false));
        if (Clicked(up, event)) return MoveStep(k, true), 3;
        if (Clicked(down, event)) return MoveStep(k, false), 3;
    }
    std::vector<CKVUnit*> skip;
    if (a != nullptr) skip.push_back(a);
    if (b != nullptr) skip.push_back(b);
    SetEnabled(*arrows_[2], a != nullptr && Neighbour(a, false, skip) != nullptr);
    SetEnabled(*arrows_[3], a != nullptr && Neighbour(a, true, skip) != nullptr);
    SetEnabled(*arrows_[4], b != nullptr && Neighbour(b, false, skip) != nullptr);
    SetEnabled(*arrows_[5], b != nullptr && Neighbour(b, true, skip) != nullptr);
    // The index gives both arguments: 4 and 5 belong to slot B, and odd means forward. Index 3
    // therefore becomes CycleSlot(false, true), the next unit for slot A.
    for (std::size_t i = 2; i < 6; ++i)
        if (Clicked(*arrows_[i], event)) return CycleSlot(i >= 4, i % 2 == 1), 3;
    return kEventNotTaken;
}

void CUnitWindow::OpenReorganisation(CKVUnit& b) {
    CKVUnit* a = GetCurrentUnit();
    if (a == nullptr || b.removed != 0) return;
    const Point at = GetPosition();
    // The empty group makes each slot stand for a single unit. Counts then refer to that unit,
    // which is what the troop arrows move from and to.
    slotA_ = std::make_unique<CUnitInfoSlot>(a, std::vector<CKVID>{}, at.x, at.y, false);
    slotB_ = std::make_unique<CUnitInfoSlot>(&b, std::vector<CKVID>{}, at.x, at.y + kSlotBRow, true);
    view_ = kReorganisation;
    RebuildStrip();
}

// Slot B has to go before the view changes, and the view before slot A is built, because
// BuildSlotA gives the slot the whole group only in that view.
void CUnitWindow::GoBack() {
    slotB_.reset();
    view_ = kSeveralUnits;
    BuildSlotA();
    RebuildStrip();
}

// Up means from slot B to slot A, and down the reverse. The giver needs at least one of the kind,
// and the taker must still be in play; a giver out of play counts 0.
bool CUnitWindow::MayMoveStep(std::int32_t kind, bool up) const {
    const CUnitInfoSlot* giver = up ? slotB_.get() : slotA_.get();
    const CUnitInfoSlot* taker = up ? slotA_.get() : slotB_.get();
    if (giver == nullptr || taker == nullptr || taker->GetUnit() == nullptr) return false;
    return giver->CountOfKind(kind) > 0;
}

bool CUnitWindow::MoveStep(std::int32_t kind, bool up) {
    if (!MayMoveStep(kind, up)) return false;
    CKVUnit* from = up ? SlotUnit(slotB_) : SlotUnit(slotA_);
    CKVUnit* to = up ? SlotUnit(slotA_) : SlotUnit(slotB_);
    // Both pointers can be used without a further test, because MayMoveStep has just found a taker
    // in play and a giver with troops.
    TransferTroops(*from, *to, 1, kind);
    std::erase(created_, IdOf(*to));
    return true;
}

bool CUnitWindow::CycleSlot(bool b, bool next) {
    CKVUnit* a = SlotUnit(slotA_);
    CKVUnit* other = SlotUnit(slotB_);
    CKVUnit* from = b ? other : a;
    if (from == nullptr) return false;
    // Both shown units are skipped, so the two slots can never hold the same unit.
    std::vector<CKVUnit*> skip;
    if (a != nullptr) skip.push_back(a);
    if (other != nullptr) skip.push_back(other);
    CKVUnit* to = Neighbour(from, next, skip);
    if (to == nullptr) return false;
    const Point at = GetPosition();
    if (b) {
        slotB_ = std::make_unique<CUnitInfoSlot>(to, std::vector<CKVID>{}, at.x, at.y + kSlotBRow, true);
    } else {
        // Slot A follows the player's current unit, so that is changed along with it. Otherwise
        // the buttons, which ask for the current unit, would act on a unit no longer shown.
        if (CKVPlayer* player = GetOwner()) player->SetCurrentUnit(IdOf(*to));
        slotA_ = std::make_unique<CUnitInfoSlot>(to, std::vector<CKVID>{}, at.x, at.y, false);
    }
    RebuildStrip();
    return true;
}

// The ID is chosen before the event is made, because the event returns nothing: looking the ID up
// afterwards is how success is found out. The code relies on the event having been carried out by
// then. A null ID means that no unit was made.
CKVID CUnitWindow::CreateUnitBesideCurrent() {
    CKVUnit* current = GetCurrentUnit();
    if (current == nullptr || current->owner == nullptr) return kNullID;
    const CKVID id = NewDynamicID();
    const CKVID owner = current->owner->GetID();
    if (current->IsNavalUnit()) {
        ExecuteEventNow(new CKVBuildFleetEvent(_CKVEVT_CREATE_FLEET_, owner, MakeNewUnitOrder(current->location, 0, id)));
        auto* made = dynamic_cast<CKVNavalUnit*>(UnitInPlay(id));
        // The new fleet takes over the date at which the current one put to sea, so the two match
        // in this from the start.
        if (made != nullptr) made->putToSeaDate = current->AsNavalUnit()->putToSeaDate;
    } else if (CKVNavalUnit* fleet = current->AsLandUnit()->carrier) {
        ExecuteEventNow(new CKVCreateArmyOnFleetEvent(owner, id, IdOf(*fleet), NewDynamicID()));
    } else {
        ExecuteEventNow(new CKVBuildArmyEvent(_CKVEVT_CREATE_ARMY_, owner, MakeNewUnitOrder(current->location, 0, id)));
    }
    if (UnitInPlay(id) == nullptr) return kNullID;
    created_.push_back(id);
    return id;
}

void CUnitWindow::DisbandCurrent() {
    CKVPlayer* player = GetOwner();
    CKVUnit* current = GetCurrentUnit();
    if (player == nullptr) return;
    // The confirmed action works on the selection, so the current unit is selected first if
    // nothing is. If the selection is still empty, no question is asked.
    if (player->GetSelection().IsEmpty() && current != nullptr) player->AddToSelection(current);
    if (player->GetSelection().IsEmpty()) return;
    CKVUnit* first = player->GetSelection().GetHead()->item;
    CKVLeader* leader = first->GetLeader();
    char text[512];
    // The question names the leader only if he is historical and in the first unit's own list; the
    // plain question covers the other cases.
    if (leader != nullptr && leader->IsHistorical() && first->leaders.Contains(leader))
        FormatTextTemplate(text, sizeof text, GetText("CONFIRMDISBANDHIS"), {leader->GetName()});
    else
        FormatTextTemplate(text, sizeof text, GetText("CONFIRMDISBAND"), {});
    // The confirmed disband (kind 3) disbands the selected units.
    SetConfirmQuestion(text);
    player->SetConfirmDialog(std::make_unique<CConfirmDialog>(player, 0, kConfirmDisband));
}

void CUnitWindow::Merge() {
    CKVPlayer* player = GetOwner();
    CKVUnitList group;
    GetCurrentGroup(group);
    if (player == nullptr || GetCurrentUnit() == nullptr || group.GetCount() < 2 || !CanMerge(group)) return;
    // Slot B is given up before the request, since its unit may be the one that disappears in the
    // merge.
    slotB_.reset();
    std::vector<CKVID> remembered;
    group.ForEach([&](CKVUnit* unit) { remembered.push_back(IdOf(*unit)); });
    SendRequestMerge(group);
    player->GetSelection().DeselectAll();
    // The IDs were noted before the merge and are looked up again, as some of the units may be
    // gone. The search runs from the back and selects the first one still in play, so the panel
    // has a unit to show.
    for (auto it = remembered.rbegin(); it != remembered.rend(); ++it) {
        if (CKVUnit* unit = UnitInPlay(*it)) {
            player->AddToSelection(unit);
            break;
        }
    }
    ShowSelection();
}

void CUnitWindow::OnButton(std::int32_t id) {
    if (IsEditorButton(id)) return;
    CKVPlayer* player = GetOwner();
    CKVUnit* current = GetCurrentUnit();
    switch (id) {
        case kSplitButton:
            if (current != nullptr && CanSplit(*current)) SendRequestSplitArmy(*current);
            ShowSelection();
            return;
        case kDetachButton:
            if (current == nullptr) return;
            PlayEffectOnSoundDevice(current->IsNavalUnit() ? kSoundDetachFleet : kSoundDetachArmy);
            if (current->IsNavalUnit())
                SendRequestCreateWarshipsDetachment(*current);
            else
                SendRequestCreateDetachment(*current);
            return;
        case kCreateButton: {
            const CKVID made = CreateUnitBesideCurrent();
            CKVUnit* unit = UnitInPlay(made);
            const std::int32_t shown = player != nullptr ? player->GetShownSidebarPanel() : -1;
            // The pair is opened only while the army or navy panel is shown; in other panels the
            // new unit is made without a change of view.
            if (unit != nullptr && (shown == kPanelArmy || shown == kPanelNavy)) OpenReorganisation(*unit);
            return;
        }
        case kReorganiseButton: {
            CKVUnitList group;
            GetCurrentGroup(group);
            // Looks for a second unit of the player's in the group to fill slot B. If there is
            // none, as with a single selected unit, the create button's action makes one and opens
            // the pair with it.
            for (auto* node = group.GetHead(); node != nullptr; node = node->next) {
                CKVUnit* unit = node->item;
                if (unit != current && OwnedBy(*unit, player)) {
                    OpenReorganisation(*unit);
                    return;
                }
            }
            OnButton(kCreateButton);
            return;
        }
        case kDisbandButton: DisbandCurrent(); return;
        case kMergeButton: {
            if (view_ == kReorganisation && slotB_ != nullptr && SlotUnit(slotA_) != nullptr && SlotUnit(slotB_) != nullptr) {
                // The pair of the reorganisation merges into A.
                group_ = {IdOf(*SlotUnit(slotA_)), IdOf(*SlotUnit(slotB_))};
            }
            Merge();
            return;
        }
        default: CInformationWindow::OnButton(id);
    }
}

// Clears up units emptied by the reorganisation, looking at all of the player's units where the
// first selected one stands. With nothing selected there is no location to look at, and only the
// list of created units is cleared.
void CUnitWindow::OnHide() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr || player->GetSelection().IsEmpty()) {
        created_.clear();
        return;
    }
    CKVUnit* first = player->GetSelection().GetHead()->item;
    CKVUnitList* list = first != nullptr ? first->GetLocationUnits() : nullptr;
    if (list == nullptr) return;
    // The units are copied first, because merging and disbanding below can change the location's
    // list.
    std::vector<CKVUnit*> units;
    list->ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && OwnedBy(*unit, player)) units.push_back(unit);
    });
    for (CKVUnit* empty : units) {
        // Tested again for each unit, since an earlier round of this loop may have removed it.
        if (empty->removed != 0 || empty->GetTotalSize() != 0 || UnitInPlay(IdOf(*empty)) == nullptr) continue;
        CKVUnit* largest = nullptr;
        for (CKVUnit* other : units)
            if (other != empty && other->removed == 0 && other->IsNavalUnit() == empty->IsNavalUnit() &&
                (largest == nullptr || other->GetTotalSize() > largest->GetTotalSize()))
                largest = other;
        // An empty unit joins the largest one of its kind: beside armies of 5000 and 3000 men, it
        // goes to the 5000. If the largest is empty too, there is nothing to join and the unit is
        // disbanded.
        if (largest != nullptr && largest->GetTotalSize() > 0) {
            CKVUnitList pair;
            pair.AddTail(largest);
            pair.AddTail(empty);
            SendRequestMerge(pair);
        } else {
            empty->Disband();
        }
    }
    created_.clear();
}

int CUnitWindow::Draw(std::int32_t pass) {
    CInformationWindow::Draw(pass);
    if (slotA_ != nullptr) slotA_->Draw(pass);
    CImage* target = CVideo::GetBackBuffer();
    // The reorganisation ends here with its own controls and leaves the strip undrawn, because
    // slot B takes that part of the window.
    if (view_ == kReorganisation) {
        if (slotB_ != nullptr) slotB_->Draw(pass);
        for (std::size_t k = 0; k < 3; ++k) {
            kinds_[k]->SetTargetImage(target);
            kinds_[k]->Draw(0);
            up_[k]->SetTargetImage(target);
            up_[k]->Draw(0);
            down_[k]->SetTargetImage(target);
            down_[k]->Draw(0);
        }
        back_->SetTargetImage(target);
        back_->Draw(0);
        for (std::size_t i = 2; i < 6; ++i) {
            arrows_[i]->SetTargetImage(target);
            arrows_[i]->Draw(0);
        }
        return 0;
    }
    for (CKVSelectableUnit& place : strip_) place.Draw(pass);
    // The strip can be scrolled only in the view of one unit, so its arrows appear only there.
    if (view_ == kOneUnit)
        for (std::size_t i = 0; i < 2; ++i) {
            arrows_[i]->SetTargetImage(target);
            arrows_[i]->Draw(0);
        }
    return 0;
}

const char* CUnitWindow::RollOverText(std::int32_t x, std::int32_t y) {
    if (slotA_ != nullptr)
        if (const char* text = slotA_->RollOverText(x, y)) return text;
    if (slotB_ != nullptr)
        if (const char* text = slotB_->RollOverText(x, y)) return text;
    // The strip answers only in the views that draw it; in the reorganisation its places may be
    // filled but are hidden.
    if (view_ != kReorganisation) {
        for (const CKVSelectableUnit& place : strip_) {
            CKVUnit* unit = place.GetUnit();
            if (unit == nullptr || !place.Contains(x, y)) continue;
            const bool own = OwnedBy(*unit, GetOwner());
            char text[512];
            const char* ownerName = unit->owner != nullptr ? unit->owner->GetName() : "";
            const int a = unit->GetInfantryOrTransports();
            const int b = unit->GetCavalryOrGalleys();
            const int c = unit->GetArtilleryOrWarships();
            // Army counts run infantry, cavalry, artillery; fleets warships,
            // galleys, transports.
            const int first = unit->IsNavalUnit() ? c : a;
            const int third = unit->IsNavalUnit() ? a : c;
            // The player's own units use a text without a name, while others have their owner's
            // name in front. The numbers follow in the same order in both.
            if (own)
                FormatArgsTemplate(text, sizeof text, GetText("UNITSTATS_OWNED"), {first, b, third});
            else
                FormatArgsTemplate(text, sizeof text, GetText("UNITSTATS_OTHER"), {ownerName, first, b, third});
            std::string result = text;
            const float morale = unit->owner == nullptr ? 0.0f
                                 : unit->IsNavalUnit() ? unit->owner->GetNavalMorale()
                                                       : unit->owner->GetLandMorale();
            char suffix[32];
            // The number in brackets is the owner's land or naval morale, not the unit's, cut to a
            // whole number: 2.75 gives 2.
            std::snprintf(suffix, sizeof suffix, " \xA7Y(%d)", static_cast<int>(morale));
            result.append(suffix);
            return Keep(std::move(result));
        }
    }
    if (view_ == kReorganisation)
        for (std::int32_t k = 0; k < 3; ++k) {
            const CSprite& picture = *kinds_[static_cast<std::size_t>(k)];
            if (UnitInside(x, y, picture.GetPosition().x, picture.GetPosition().y, picture.GetWidth(), picture.GetHeight()))
                return KindRollOverText(k);
        }
    return nullptr;
}

const char* CUnitWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    if (slotA_ != nullptr)
        if (const char* text = slotA_->RollOverDescription(x, y)) return text;
    if (slotB_ != nullptr) return slotB_->RollOverDescription(x, y);
    return nullptr;
}
