/*
 * Draws the side-bar panels for a fight or siege and answers their events, buttons and roll-overs.
 * The window holds identities instead of pointers: SetSelection stores them, Follow turns the
 * first unit still in play into a followed combat, and GetCombat resolves that combat again at
 * each use. HandleEvent and Refresh call Follow, so one of them must run before Draw has a combat
 * to show. Drawing also records its figures in shown_ and the siege fields, and the roll-over
 * texts read some of them back. The free functions at the top hold the rules for panel choice,
 * shares, gauge and background path and need no window.
 */
#include "windows/battle_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/input.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "military/combat.h"
#include "military/siege_combat.h"
#include "military/unit.h"
#include "military/unit_order_checks.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

// Where the pieces stand, from the window's top-left corner.
constexpr Point kKindPictures[3] = {{86, 208}, {86, 244}, {86, 279}};
constexpr Point kAttackerPhase{20, 158};
constexpr Point kDefenderPhase{168, 74};
constexpr Point kAttackerShare{43, 159};
constexpr Point kDefenderShare{199, 75};
constexpr Point kModifier{59, 159};
constexpr Point kGauge{72, 11};
constexpr Point kBackground{12, 30};
constexpr Point kDefenderUnits{88, 81};
constexpr Point kAttackerUnits{84, 98};
// Each further unit stands 20 pixels right of and 8 below the one before.
constexpr Point kUnitStep{20, 8};
constexpr Point kAttritionPictures[2] = {{68, 56}, {120, 56}};
constexpr std::int32_t kTroopRows[3] = {217, 253, 288};
// These are centres, not left edges: the attacker's 60-pixel morale bar runs from 50 - 30 = 20 to
// 80.
constexpr std::int32_t kSideColumns[2] = {50, 175};
constexpr std::int32_t kAdvantageRow = 304;
constexpr std::int32_t kMoraleRow = 196;
// A naval side's total strength stands above its morale bar.
constexpr std::int32_t kStrengthRow = 180;
constexpr std::int32_t kMoraleWidth = 60;
constexpr std::int32_t kMoraleHeight = 4;
// The roll-over rows of the troop pictures.
constexpr std::int32_t kTroopLeft = 87;
constexpr std::int32_t kTroopRight = 136;
// First and last row of each kind, both included in the roll-over test.
constexpr std::int32_t kTroopRowSpans[3][2] = {{209, 237}, {239, 273}, {276, 309}};
constexpr std::size_t kMaxTerrainName = 64;


std::string BattleInterfacePicture(const char* file) { return GetInterfaceImagePath(file); }

// The caller owns the sprite. The frame count is set only for a strip of more than one frame.
std::unique_ptr<CSprite> Picture(const char* file, std::int32_t frames = 1) {
    auto sprite = std::make_unique<CSprite>(BattleInterfacePicture(file).c_str());
    if (frames > 1) sprite->SetFrameCount(frames);
    return sprite;
}

std::int32_t BattleColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// The right and bottom edges lie outside: with left 72 and width 10, x = 81 is a hit and x = 82 is
// not, so pieces that touch never both match.
bool Inside(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t width,
            std::int32_t height) {
    return x >= left && x < left + width && y >= top && y < top + height;
}

// The point and the picture's place are both measured from the window's corner, and the picture's
// own size gives the area.
bool Inside(std::int32_t x, std::int32_t y, const CSprite& picture, Point at) {
    return Inside(x, y, at.x, at.y, picture.GetWidth(), picture.GetHeight());
}

// The selected unit of the identity while it is still in play.
CKVUnit* BattleUnitInPlay(const CKVID& id) {
    if (id == kNullID) return nullptr;
    CKVUnit* unit = ResolveUnit(id);
    // A unit can still resolve after it was marked removed, so the identity alone does not prove
    // that it is in play.
    return unit != nullptr && unit->removed == 0 ? unit : nullptr;
}

// The selection shows fleets: its first unit is one.
bool ShowsFleets(const CKVUnit* first) { return first != nullptr && first->IsNavalUnit(); }

}  // namespace

// ---- Figures -------------------------------------------------------------------

std::int32_t ChooseSelectionPanel(const CKVUnit* first) {
    if (first == nullptr) return 0;
    // Tested before the battle pointer, so a unit that has a battle as well as a siege in one of
    // these modes still gets the siege panel.
    if (IsInSiegeOfMode(*first, kCombatSiege) || IsInSiegeOfMode(*first, kCombatCover)) return kPanelSiege;
    if (first->battle != nullptr) return first->battle->kind == kCombatNaval ? kPanelNavalBattle : kPanelLandBattle;
    // An assault hangs on the siege pointer, not the battle pointer, which is why its kind has to
    // be asked here.
    if (first->siege != nullptr) return first->siege->kind == kCombatAssault ? kPanelLandBattle : kPanelSiege;
    return first->IsNavalUnit() ? kPanelNavy : kPanelArmy;
}

StrengthTenths ShareOfStrength(float attacker, float defender) {
    const float sum = attacker + defender;
    // With no strength on either side the quotient would be 0 / 0, so an even split stands in and
    // both sides show 5.
    const float v = sum > 0.0f ? attacker / sum : 0.5f;
    StrengthTenths tenths;
    // Each side is cut off by itself, so the two need not add up to 10: strengths 1 and 2 give
    // 3.33 and 6.67, shown as 3 and 6.
    tenths.attacker = static_cast<std::int32_t>(std::trunc(10.0f * v));
    tenths.defender = static_cast<std::int32_t>(std::trunc(10.0f * (1.0f - v)));
    return tenths;
}

std::string FormatModifierDifference(std::int32_t difference) {
    // Sixteen characters are enough: the longest 32-bit value takes 11 with its sign, plus the
    // closing zero.
    char text[16];
    std::snprintf(text, sizeof text, difference > 0 ? "+%d" : "%d", static_cast<int>(difference));
    return text;
}

std::int32_t WinnerGaugeFrame(float ratio) {
    // The steps fall, so the first one reached is the answer. Even totals, ratio 1.0, miss 1.5 but
    // reach 0.66 and give frame 4, the middle of the nine. Changing the number of steps also means
    // changing the loop bound, the last return and kGaugeFrames.
    static constexpr float kSteps[] = {4.0f, 3.0f, 2.0f, 1.5f, 0.66f, 0.5f, 0.33f, 0.25f};
    for (std::int32_t frame = 0; frame < 8; ++frame)
        if (ratio >= kSteps[frame]) return frame;
    return 8;
}

float SideGaugeTotal(CKVCombatant& side) {
    const CKVUnitList* units = side.GetUnits();
    // A side without a unit list counts as having no strength and ends at the floor of 1.
    const float strength = units != nullptr ? units->GetTotalFire() + units->GetTotalShock() : 0.0f;
    const float total = strength * side.GetMoraleFactor();
    // The floor keeps the gauge's division away from zero. Written this way round, the test also
    // turns a result that is not a number into 1.
    return total >= 1.0f ? total : 1.0f;
}

bool IsPlainTerrainName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    const std::size_t length = std::strlen(name);
    // A name of exactly 64 characters still passes.
    if (length > kMaxTerrainName) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = name[i];
        // Plain character ranges do not depend on the locale. Dots, slashes and backslashes fail,
        // so the name can add neither a folder nor an extension to the path.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (!plain) return false;
    }
    return true;
}

std::string CombatBackgroundPath(const CKVCombat& combat) {
    static constexpr const char* kFolder = "gfx\\map\\terrains\\crb\\";
    // An assault has one fixed picture, so it is settled before any province is looked up and
    // works without one.
    if (combat.kind == kCombatAssault) return std::string(kFolder) + "special\\combatbg_assault.bmp";
    // The combat's own province pointer is preferred; its identity number is the fallback.
    const CProvince* province = combat.province != nullptr ? combat.province : GetProvince(combat.provinceId);
    if (province == nullptr) return {};
    const char* terrain = GetTerrainRecord(province->GetTerrain()).name;
    if (!IsPlainTerrainName(terrain)) {
        MOD_LOG("Battle ground refused: the terrain name \"%.64s\" would leave %s\n", terrain, kFolder);
        return {};
    }
    std::string path = std::string(kFolder) + "combatbg_" + terrain;
    // A land province with terrain "forest" gives combatbg_forest.bmp, and in winter
    // combatbg_forestwinter.bmp. Sea provinces keep the plain name all year.
    if (province->IsLand() && province->IsWinter()) path += "winter";
    return path + ".bmp";
}

// ---- The battle window --------------------------------------------------------------

CBattleWindow::CBattleWindow(CKVPlayer* owner, std::int32_t panel, bool naval)
    : CInformationWindow(BattleInterfacePicture("iw_battle.bmp").c_str(), owner), panel_(panel), naval_(naval) {
    phase_ = std::make_unique<CSprite>();
    attrition_ = Picture("reorganisation\\attrition.bmp");
    fire_ = Picture("reorganisation\\fire.bmp");
    shock_ = Picture("reorganisation\\shock.bmp");
    gauge_ = Picture("crb\\winner_gauge.bmp", kGaugeFrames);
    // These sprites and the background start without a picture. What they show depends on the
    // followed unit and combat, so Refresh loads them.
    for (auto& kind : kinds_) kind = std::make_unique<CSprite>();
    background_ = std::make_unique<CSprite>();
}

// Defined here and not in the header because the header only declares CUnitSprite, and a
// unique_ptr needs the full type to delete its object.
CBattleWindow::~CBattleWindow() = default;

void CBattleWindow::SetSelection(const CKVUnitList& units) {
    // Replaces the old selection but leaves the followed combat as it was; the next Follow, from
    // Refresh or HandleEvent, brings the two together.
    selection_.clear();
    for (auto* node = units.GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr) selection_.push_back(node->item->CKVDynamicObject::GetID());
}

void CBattleWindow::GetSelection(CKVUnitList& units) const {
    // The caller's list is emptied first, so it ends up holding the living selection and nothing
    // else.
    units.RemoveAll();
    for (const CKVID& id : selection_)
        if (CKVUnit* unit = BattleUnitInPlay(id)) units.AddTail(unit);
}

CKVUnit* CBattleWindow::GetFollowedUnit() const {
    // When the first selected unit is gone the next one still in play takes its place, so the
    // panel can outlive its original lead.
    for (const CKVID& id : selection_)
        if (CKVUnit* unit = BattleUnitInPlay(id)) return unit;
    return nullptr;
}

CKVCombat* CBattleWindow::GetCombat() const {
    if (combat_ == kNullID) return nullptr;
    // Null also when the identity now resolves to an object that is not a combat. An ended combat
    // counts as gone even while its object exists.
    CKVCombat* combat = dynamic_cast<CKVCombat*>(ResolveDynamicObject(combat_));
    return combat != nullptr && !combat->IsEnded() ? combat : nullptr;
}

CKVCombat* CBattleWindow::CombatOf(const CKVUnit& unit) const {
    // A unit with both shows its battle; the siege panel overrides this to look at the siege
    // alone.
    return unit.battle != nullptr ? unit.battle : unit.siege;
}

bool CBattleWindow::StillFits(const CKVUnit& first) const { return ChooseSelectionPanel(&first) == panel_; }

bool CBattleWindow::Follow() {
    CKVUnit* first = GetFollowedUnit();
    CKVCombat* combat = first != nullptr ? CombatOf(*first) : nullptr;
    // CombatOf and StillFits are virtual, so the siege panel applies its own rules here. Any
    // failure clears the followed combat, and from then on GetCombat returns null and the panel
    // draws no battle figures.
    if (combat == nullptr || combat->IsEnded() || !StillFits(*first)) {
        combat_ = kNullID;
        return false;
    }
    combat_ = combat->GetID();
    return true;
}

void CBattleWindow::ShowSelectionPanel() {
    // Dropped first, so that this window no longer shows the old combat whichever panel comes up.
    combat_ = kNullID;
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    // The player shows the panel that fits its selection.
    player->ShowSelectionPanel();
    // A different panel number means the player has already switched, and nothing more is needed.
    if (player->GetShownSidebarPanel() != panel_) return;
    // Its rule keeps a current siege panel, which can no longer show this
    // selection (its units apart): the followed unit's own panel.
    const CKVUnit* first = GetFollowedUnit();
    player->ShowSidebarPanel(first == nullptr ? kPanelNone : first->IsNavalUnit() ? kPanelNavy : kPanelArmy);
}

int CBattleWindow::HandleEvent(CKVEvent* event) {
    // A move order during a battle is a retreat: the player's own handling
    // of move orders judges it, plays its sound, shows its marker and sends
    // it.
    if (CKVPlayer* player = GetOwner())
        if (const int order = player->HandleMoveOrder(event); order != 0) return order;
    if (!Follow()) {
        ShowSelectionPanel();
        return kEventNotTaken;
    }
    return CInformationWindow::HandleEvent(event);
}

void CBattleWindow::LoadKindPictures() {
    const CKVUnit* first = GetFollowedUnit();
    // Ship pictures are the same for every owner; the land pictures further down depend on the
    // owner's sprite level.
    if (naval_) {
        static constexpr const char* kShips[3] = {"reorganisation\\warships.bmp", "reorganisation\\galleys.bmp",
                                                  "reorganisation\\transports.bmp"};
        for (std::size_t k = 0; k < 3; ++k) {
            kinds_[k]->SetImageFile(BattleInterfacePicture(kShips[k]).c_str());
            kinds_[k]->SetFrameCount(1);
        }
        return;
    }
    // Without a unit or an owner the lowest level is used, so the panel still has pictures.
    std::int32_t level = first != nullptr && first->owner != nullptr ? GetLandSpriteLevel(*first->owner) : 1;
    // The level becomes part of the file name, so it is held to 1 to 4: a level of 6 loads
    // cavalry4.bmp.
    level = std::clamp(level, 1, 4);
    static constexpr const char* kTroops[3] = {"infantry", "cavalry", "artillery"};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string file = std::string("reorganisation\\") + kTroops[k] + std::to_string(level) + ".bmp";
        kinds_[k]->SetImageFile(BattleInterfacePicture(file.c_str()).c_str());
        kinds_[k]->SetFrameCount(1);
    }
}

void CBattleWindow::Refresh() {
    // Must run before GetCombat below, which reads the identity set here. The result is not
    // needed: without a combat the background path and the province name simply end up empty.
    Follow();
    LoadKindPictures();
    CGameMapBase::DeselectMapProvince();
    CKVCombat* combat = GetCombat();
    backgroundPath_ = combat != nullptr ? CombatBackgroundPath(*combat) : std::string();
    // With an empty path the sprite keeps its former picture, so Draw tests the path and not the
    // sprite before showing the ground.
    if (!backgroundPath_.empty()) background_->LoadImage(backgroundPath_.c_str());
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    // The siege panel is asked first because it is built as a land panel and would otherwise get
    // the land battle's title.
    const char* title = panel_ == kPanelSiege ? "HEAD_SIE" : (naval_ ? "HEAD_NAV" : "HEAD_LAN");
    player->SetStatusTitle(GetText(title));
    const CProvince* province = combat != nullptr ? GetProvince(combat->provinceId) : nullptr;
    player->SetStatusInfo(province != nullptr ? province->GetName() : "");
}

CImage* CBattleWindow::Target() const {
    // Without a target of its own the window draws to the back buffer.
    return GetTargetImage() != nullptr ? GetTargetImage() : CVideo::GetBackBuffer();
}

void CBattleWindow::DrawPicture(CSprite& picture, std::int32_t x, std::int32_t y) {
    // Target and place are set at each call, so the same sprite can be drawn several times in one
    // pass, as the phase and attrition pictures are.
    picture.SetTargetImage(Target());
    picture.SetPosition(GetPosition().x + x, GetPosition().y + y);
    picture.Draw(0);
}

void CBattleWindow::DrawNumber(const char* text, std::int32_t x, std::int32_t y, std::int32_t colour, bool right) {
    CImage* target = Target();
    CFont* font = GetFont("14bold.bmp");
    if (target == nullptr || font == nullptr) return;
    const std::int32_t sx = GetPosition().x + x;
    const std::int32_t sy = GetPosition().y + y;
    // The same x is the right edge for a share and the centre for the other numbers.
    if (right)
        font->DrawRight(text, sx, sy, *target, colour);
    else
        font->DrawCentred(text, sx, sy, *target, colour);
}

const char* CBattleWindow::Keep(std::string text) {
    // There is one buffer: the pointer returned stays good only until the next Keep, so a caller
    // must not hold two of them.
    rollOver_ = std::move(text);
    return rollOver_.c_str();
}

void CBattleWindow::DrawUnits(const CKVCombat& combat) {
    CImage* target = Target();
    if (target == nullptr) return;
    for (std::int32_t side = 0; side < 2; ++side) {
        // The defender stands behind; an assault shows the walls instead.
        // The work sprite is made at the first unit drawn (it reads the
        // unit looks).
        if (side == 1 && combat.kind == kCombatAssault) continue;
        // The loop counts the attacker as 0, while GetSide takes 1 for the attacker and 0 for the
        // defender. The same swap appears wherever this code picks a side.
        const Point start = side == 0 ? kAttackerUnits : kDefenderUnits;
        std::int32_t drawn = 0;
        for (auto* node = combat.GetSide(side == 0 ? 1 : 0).units.GetHead();
             node != nullptr && drawn < kMaxUnitPictures; node = node->next) {
            CKVUnit* unit = node->item;
            // An empty entry is passed over without using up one of the three places.
            if (unit == nullptr) continue;
            if (work_ == nullptr) work_ = std::make_unique<CUnitSprite>();
            // One work sprite serves both sides, so its whole look is set again for each unit.
            const UnitSpriteLook& look = unit->GetSprite().GetLook();
            work_->SetAppearance(look.country, look.type, look.action, look.direction, look.level);
            CSpriteWorld& world = work_->GetSpriteWorld();
            world.TargetScreen();
            world.SetTargetImage(target);
            // The attacker's third unit stands at 84 + 2 x 20 = 124 across and 98 + 2 x 8 = 114
            // down from the window's corner.
            work_->SetWorldPosition(GetPosition().x + start.x + kUnitStep.x * drawn,
                                    GetPosition().y + start.y + kUnitStep.y * drawn);
            work_->Draw(6);
            ++drawn;
        }
    }
}

void CBattleWindow::DrawBattleNumbers(CKVCombat& combat) {
    CKVCombatant& attacker = combat.GetAttacker();
    CKVCombatant& defender = combat.GetDefender();
    // Any phase other than fire is shown and counted as shock.
    const bool fire = combat.phase == kFirePhase;
    shown_.phase = combat.phase;
    CSprite& phase = fire ? *fire_ : *shock_;
    DrawPicture(phase, kAttackerPhase.x, kAttackerPhase.y);
    DrawPicture(phase, kDefenderPhase.x, kDefenderPhase.y);

    // The shares compare the strength of the current phase only, unlike the gauge below, which
    // adds fire and shock together.
    const float a = fire ? attacker.GetFireStrength() : attacker.GetShockStrength();
    const float d = fire ? defender.GetFireStrength() : defender.GetShockStrength();
    shown_.tenths = ShareOfStrength(a, d);
    const std::int32_t info = BattleColour("info");
    DrawNumber(std::to_string(shown_.tenths.attacker).c_str(), kAttackerShare.x, kAttackerShare.y, info, true);
    DrawNumber(std::to_string(shown_.tenths.defender).c_str(), kDefenderShare.x, kDefenderShare.y, info, true);

    // Seen from the attacker: modifiers of 3 against 1 show "+2", and 1 against 3 show "-2".
    const std::int32_t difference = fire ? attacker.GetFireModifier() - defender.GetFireModifier()
                                         : attacker.GetShockModifier() - defender.GetShockModifier();
    shown_.modifier = FormatModifierDifference(difference);
    DrawNumber(shown_.modifier.c_str(), kModifier.x, kModifier.y, info, false);

    // Both totals are at least 1, so the quotient is always defined. Totals of 30 and 12 give 2.5,
    // which misses 3 and reaches 2: frame 2.
    shown_.gaugeFrame = WinnerGaugeFrame(SideGaugeTotal(attacker) / SideGaugeTotal(defender));
    gauge_->SetFrame(shown_.gaugeFrame);
    DrawPicture(*gauge_, kGauge.x, kGauge.y);
}

int CBattleWindow::Draw(std::int32_t pass) {
    // CSprite's drawing is called by name, so a Draw of the information window in between is not
    // run.
    CSprite::Draw(pass);
    CKVCombat* combat = GetCombat();
    if (combat == nullptr) return 0;
    // The ground goes down first, because the units and pictures that follow are painted over it.
    if (!backgroundPath_.empty()) DrawPicture(*background_, kBackground.x, kBackground.y);
    DrawUnits(*combat);
    for (std::size_t k = 0; k < 3; ++k) DrawPicture(*kinds_[k], kKindPictures[k].x, kKindPictures[k].y);
    for (const Point& at : kAttritionPictures) DrawPicture(*attrition_, at.x, at.y);
    // The siege panel has no phase, shares or gauge figures, and its own Draw adds the one troop
    // column it needs.
    if (panel_ != kPanelSiege) {
        DrawBattleNumbers(*combat);
        DrawTroopNumbers(0, kSideColumns[0]);
        DrawTroopNumbers(1, kSideColumns[1]);
    }
    DrawMoraleBars();
    return 0;
}

void CBattleWindow::DrawMoraleBars() {
    CKVCombat* combat = GetCombat();
    CImage* target = Target();
    if (combat == nullptr) return;
    const std::int32_t colour = BattleColour("iw_battle_morale");
    for (std::int32_t side = 0; side < 2; ++side) {
        CKVCombatant& fighting = combat->GetSide(side == 0 ? 1 : 0);
        const CKVCountry* country = fighting.GetMainCountry();
        // A side without a main country, or one whose full morale is zero, shows an empty bar
        // instead of dividing by zero.
        const float full = country == nullptr ? 0.0f : (naval_ ? country->GetNavalMorale() : country->GetLandMorale());
        float share = full > 0.0f ? fighting.morale / full : 0.0f;
        // The negated test catches a share that is not a number as well as a negative one; the
        // next line caps it at a full bar.
        if (!(share >= 0.0f)) share = 0.0f;
        share = std::min(share, 1.0f);
        // Recorded before the target is checked, so GetShown is right even when there is nothing
        // to draw on.
        shown_.morale[side] = share;
        if (target == nullptr) continue;
        // Morale 1.5 of a full 2.0 is a share of 0.75 and a width of 45 pixels. The left end stays
        // put, so a falling bar shrinks from the right.
        const std::int32_t width = static_cast<std::int32_t>(share * kMoraleWidth);
        if (width <= 0) continue;
        const std::int32_t left = GetPosition().x + kSideColumns[side] - kMoraleWidth / 2;
        const std::int32_t top = GetPosition().y + kMoraleRow;
        target->SetPenColour(colour);
        // A line leaves out its end point: each row is `width` pixels.
        for (std::int32_t row = 0; row < kMoraleHeight; ++row)
            target->DrawLine(left, top + row, left + width, top + row);
    }
}

void CBattleWindow::DrawTroopNumbers(std::int32_t side, std::int32_t x) {
    CKVCombat* combat = GetCombat();
    // The side indexes the two-entry arrays of shown_, so anything but 0 and 1 is turned away
    // before they are touched.
    if (combat == nullptr || side < 0 || side > 1) return;
    CKVCombatant& fighting = combat->GetSide(side == 0 ? 1 : 0);
    const CKVUnitList& units = fighting.units;
    std::int32_t* troops = shown_.troops[side];
    if (naval_) {
        troops[0] = units.CountWarships();
        troops[1] = units.CountGalleys();
        troops[2] = units.CountTransports();
        const float total = units.GetTotalStrength();
        // Rounded to the nearest whole number, halves upward: 12.5 shows 13. A total that is not
        // positive shows 0.
        shown_.strength[side] = total > 0.0f ? static_cast<std::int32_t>(std::lround(total)) : 0;
    } else {
        troops[0] = units.CountInfantry();
        troops[1] = units.CountCavalry();
        troops[2] = units.CountArtillery();
    }
    const std::int32_t info = BattleColour("info");
    std::int32_t colours[3] = {info, info, info};
    // Cleared first, so fleets, which never set it, do not keep an old value.
    shown_.cavalryEdge[side] = false;
    if (!naval_) {
        const CProvince* province = GetProvince(combat->provinceId);
        // Terrain record 0 stands in when the province cannot be found.
        const TerrainRecord& terrain = GetTerrainRecord(province != nullptr ? province->GetTerrain() : 0);
        // Only whether the value is zero matters here: the terrain changes the colour of the
        // number, not the number.
        if (terrain.cavalry_bonus != 0) colours[1] = BattleColour("iw_battle_cav_bonus");
        if (terrain.artillery_penalty != 0) colours[2] = BattleColour("iw_battle_art_penalty");
        shown_.cavalryEdge[side] = fighting.HasCavalryEdge();
        // The siege window never makes this picture, so there the edge is recorded but not drawn.
        if (shown_.cavalryEdge[side] && advantage_ != nullptr)
            DrawPicture(*advantage_, x - advantage_->GetWidth() / 2, kAdvantageRow);
    } else if (fighting.HasHomeWaters() && advantage_ != nullptr) {
        // Fleets use the same picture slot and row, but home waters decide it in place of the
        // cavalry edge.
        DrawPicture(*advantage_, x - advantage_->GetWidth() / 2, kAdvantageRow);
    }
    for (std::size_t k = 0; k < 3; ++k)
        DrawNumber(std::to_string(troops[k]).c_str(), x, kTroopRows[k], colours[k], false);
    if (naval_) DrawNumber(std::to_string(shown_.strength[side]).c_str(), x, kStrengthRow, info, false);
}

const char* CBattleWindow::RollOverText(std::int32_t x, std::int32_t y) {
    CKVCombat* combat = GetCombat();
    if (combat == nullptr) return nullptr;
    if (Inside(x, y, *gauge_, kGauge)) {
        char key[16];
        // Before the first drawn battle the frame is -1, which is raised to 0, so the keys run
        // from RATIO0 to RATIO8.
        std::snprintf(key, sizeof key, "RATIO%d", static_cast<int>(std::max(shown_.gaugeFrame, 0)));
        return Keep(GetText(key));
    }
    const bool fire = combat->phase == kFirePhase;
    if (panel_ != kPanelSiege) {
        // The fire picture's size serves as the hit area in both phases, and only the text follows
        // the phase.
        if (Inside(x, y, *fire_, kAttackerPhase)) return GetText(fire ? "CRB_ROLL_AFIRE" : "CRB_ROLL_ASHOCK");
        if (Inside(x, y, *fire_, kDefenderPhase)) return GetText(fire ? "CRB_ROLL_DFIRE" : "CRB_ROLL_DSHOCK");
    }
    if (x >= kTroopLeft && x <= kTroopRight) {
        static constexpr const char* kArmy[3] = {"CRBINF", "CRBCAV", "CRBART"};
        static constexpr const char* kFleet[3] = {"CRBWAR", "CRBGAL", "CRBTRA"};
        // The followed unit decides between ship and troop texts, not the window's own naval flag.
        const bool fleets = ShowsFleets(GetFollowedUnit());
        for (std::size_t k = 0; k < 3; ++k)
            if (y >= kTroopRowSpans[k][0] && y <= kTroopRowSpans[k][1]) return GetText(fleets ? kFleet[k] : kArmy[k]);
    }
    for (std::int32_t side = 0; side < 2; ++side) {
        if (!Inside(x, y, *attrition_, kAttritionPictures[side])) continue;
        const CKVUnitList& units = combat->GetSide(side == 0 ? 1 : 0).units;
        // The first entry of the side's own unit list speaks for the side; it need not be one of
        // the player's selected units.
        const CKVUnit* lead = units.GetHead() != nullptr ? units.GetHead()->item : nullptr;
        return lead != nullptr ? Keep(lead->GetAttritionText()) : nullptr;
    }
    return nullptr;
}

const char* CBattleWindow::RollOverDescription(std::int32_t x, std::int32_t y) {
    CKVCombat* combat = GetCombat();
    if (combat == nullptr) return nullptr;
    if (Inside(x, y, *gauge_, kGauge)) return GetText("RATIO_D");
    // One description covers both sides and both phases.
    if (panel_ != kPanelSiege && (Inside(x, y, *fire_, kAttackerPhase) || Inside(x, y, *fire_, kDefenderPhase)))
        return GetText("CRB_ROLL_DADA");
    for (std::int32_t side = 0; side < 2; ++side) {
        if (!Inside(x, y, *attrition_, kAttritionPictures[side])) continue;
        // The lead unit's attrition is told by the province it stands in.
        const CKVUnitList& units = combat->GetSide(side == 0 ? 1 : 0).units;
        const CKVUnit* lead = units.GetHead() != nullptr ? units.GetHead()->item : nullptr;
        const CProvince* province = lead != nullptr ? GetProvince(lead->location) : nullptr;
        return province != nullptr ? province->GetAttritionText(lead->owner) : nullptr;
    }
    return nullptr;
}

// ---- Land and naval battles ----------------------------------------------------

CLandBattleWindow::CLandBattleWindow(CKVPlayer* owner) : CBattleWindow(owner, kPanelLandBattle, false) {
    // Drawn by DrawTroopNumbers under a side that has the cavalry edge.
    advantage_ = Picture("crb\\advantage_cavalry.bmp");
}

CNavalBattleWindow::CNavalBattleWindow(CKVPlayer* owner) : CBattleWindow(owner, kPanelNavalBattle, true) {
    // Drawn under a side fighting in its home waters. The base draws only when this slot is
    // filled.
    advantage_ = Picture("crb\\advantage_wind.bmp");
}

// ---- Sieges ------------------------------------------------------------------------

namespace {
constexpr Point kLevelPicture{20, 74};
constexpr Point kRatingsPicture{14, 127};
constexpr Point kBreachPicture{150, 149};
constexpr Point kSideCounts[2] = {{27, 133}, {208, 133}};
constexpr Point kLockPicture{194, 164};
constexpr std::int32_t kGarrisonTitleRow = 200;
constexpr std::int32_t kGarrisonColumn = 175;
// The assault, siege-force and cover-force buttons: their centres and top.
constexpr std::int32_t kSiegeButtonCentres[3] = {38, 112, 186};
constexpr std::int32_t kSiegeButtonRow = 319;

CInterfaceButtonSet* SiegeButtons() {
    CInterface* root = GetInterface();
    // Null while there is no interface; callers then leave the buttons alone.
    return root != nullptr ? root->GetPlayerButtons() : nullptr;
}
}  // namespace

CSiegeWindow::CSiegeWindow(CKVPlayer* owner) : CBattleWindow(owner, kPanelSiege, false) {
    levels_ = Picture("crb\\siege_levels.bmp", kLevelFrames);
    breach_ = Picture("crb\\breach.bmp");
    ratings_ = Picture("crb\\siege_ratings.bmp");
    lock_ = Picture("siege_lock.bmp");
    // The window answers its three buttons from the start, so that the unit
    // menu's assault and detachments act before the panel was ever shown.
    if (CInterfaceButtonSet* set = SiegeButtons())
        for (std::int32_t id : {kAssaultButton, kDetachSiegeButton, kCreateCoverButton})
            if (CKVInterfaceBaseBtn* button = set->Get(id)) button->handler = this;
}

CSiegeWindow::~CSiegeWindow() = default;

std::int32_t CSiegeWindow::LevelFrame(std::int32_t level) { return std::min(kLevelFrames - 1, std::max(0, level)); }

// A battle the unit may also have is ignored, since Draw needs a combat that can be seen as a
// siege.
CKVCombat* CSiegeWindow::CombatOf(const CKVUnit& unit) const { return unit.siege; }

bool CSiegeWindow::StillFits(const CKVUnit& first) const {
    // CombatOf returns an assault too, as it hangs on the same pointer; refusing it here lets the
    // land battle panel take over.
    if (first.siege == nullptr || first.siege->kind == kCombatAssault) return false;
    return ChooseSelectionPanel(&first) == kPanelSiege;
}

void CSiegeWindow::UpdateButtons() {
    CKVUnitList units;
    GetSelection(units);
    const CKVUnit* first = units.GetHead() != nullptr ? units.GetHead()->item : nullptr;
    // The assault is judged for the whole selection, the two detachments for the first unit only.
    mayAssault_ = first != nullptr && first->owner != nullptr && CanAssault(units, *first->owner);
    mayDetachSiege_ = first != nullptr && CanDetachSiegeForce(*first);
    mayCreateCover_ = first != nullptr && CanDetachCoverForce(*first);
    assaultHintTitle_ = GetText("BUTTON_0088");
    // The hint explains a missing assault only when the selection has no infantry; otherwise the
    // text is empty.
    assaultHintText_ = units.CountInfantry() <= 0 ? GetText("ASSAULT_NOINF") : "";

    CInterfaceButtonSet* set = SiegeButtons();
    // The permissions and hints are already stored by now, so the getters answer even without an
    // interface.
    if (set == nullptr) return;
    const std::pair<std::int32_t, bool> buttons[3] = {
        {kAssaultButton, mayAssault_}, {kDetachSiegeButton, mayDetachSiege_}, {kCreateCoverButton, mayCreateCover_}};
    const Point at = GetPosition();
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& [id, allowed] = buttons[k];
        CKVInterfaceBaseBtn* button = set->Get(id);
        if (button == nullptr) continue;
        // The row under the garrison, as the army panel's buttons stand.
        button->handler = this;
        // The constants are centres, so half the button's width is taken off: a button 40 wide at
        // centre 38 starts at 18.
        button->SetPosition(at.x + kSiegeButtonCentres[k] - button->GetFrameWidth() / 2, at.y + kSiegeButtonRow);
        if (allowed)
            button->Enable();
        else
            DisableInterfaceButton(*set, id);
    }
    if (CKVInterfaceBaseBtn* assault = set->Get(kAssaultButton))
        assault->SetTexts(assaultHintTitle_.c_str(), assaultHintText_.c_str());
}

void CSiegeWindow::Refresh() {
    CBattleWindow::Refresh();
    UpdateButtons();
}

int CSiegeWindow::HandleEvent(CKVEvent* event) {
    // Runs for every event, before the checks below, so the buttons follow the selection even when
    // the panel is about to give way.
    UpdateButtons();
    CKVUnitList units;
    GetSelection(units);
    const CKVUnit* first = units.GetHead() != nullptr ? units.GetHead()->item : nullptr;
    // An empty selection or a unit without a siege counts as not besieged, which leads to the
    // panel change below.
    const bool besieged = first != nullptr && first->siege != nullptr && IsCityBesieged(first->siege->provinceId);
    // This comes before the base's handling, so a move order is not tried from here once the siege
    // is over or the units have parted.
    if (!besieged || !units.IsTogether()) {
        ShowSelectionPanel();
        return kEventNotTaken;
    }
    return CBattleWindow::HandleEvent(event);
}

void CSiegeWindow::OnButton(std::int32_t id) {
    if (IsEditorButton(id)) return;
    CKVUnitList units;
    // The selection is read again and each check repeated at the press, because the stored
    // permissions date from the last update and the units may have changed since.
    GetSelection(units);
    CKVUnit* first = units.GetHead() != nullptr ? units.GetHead()->item : nullptr;
    switch (id) {
        case kAssaultButton:
            if (first != nullptr && first->owner != nullptr && CanAssault(units, *first->owner))
                SendSiegeAssault(units);
            return;
        case kDetachSiegeButton:
            if (first != nullptr && CanDetachSiegeForce(*first)) SendRequestDetachSiegeForce(*first);
            return;
        case kCreateCoverButton:
            if (first != nullptr && CanDetachCoverForce(*first)) SendRequestDetachCoverForce(*first);
            return;
        default:
            CBattleWindow::OnButton(id);
    }
}

int CSiegeWindow::Draw(std::int32_t pass) {
    CBattleWindow::Draw(pass);
    CKVCombat* combat = GetCombat();
    // Without a combat, or with one that is no siege, only the base's drawing is shown.
    CKVSiegeCombat* siege = combat != nullptr ? combat->AsSiegeCombat() : nullptr;
    if (siege == nullptr) return 0;
    // The frame and the breach flag below are kept as members because RollOverText bases its
    // answers on what was last drawn.
    levelFrame_ = LevelFrame(siege->GetSiegeProgress());
    levels_->SetFrame(levelFrame_);
    DrawPicture(*levels_, kLevelPicture.x, kLevelPicture.y);
    DrawPicture(*ratings_, kRatingsPicture.x, kRatingsPicture.y);
    breachShown_ = siege->GetCitySiegeValue() > 0;
    if (breachShown_) DrawPicture(*breach_, kBreachPicture.x, kBreachPicture.y);
    const std::int32_t info = BattleColour("info");
    for (std::int32_t side = 0; side < 2; ++side) {
        // Total strength of each side, the attacker on the left at 27 and the defender on the
        // right at 208.
        const std::int32_t count = combat->GetSide(side == 0 ? 1 : 0).GetTotalStrength();
        DrawNumber(std::to_string(count).c_str(), kSideCounts[side].x, kSideCounts[side].y, info, false);
    }
    if (siege->decisive != 0) DrawPicture(*lock_, kLockPicture.x, kLockPicture.y);
    // Only the defender's column is drawn: it is the garrison, and the override below puts its
    // title over the numbers.
    DrawTroopNumbers(1, kGarrisonColumn);
    return 0;
}

void CSiegeWindow::DrawTroopNumbers(std::int32_t side, std::int32_t x) {
    CBattleWindow::DrawTroopNumbers(side, x);
    if (side == 1) DrawNumber(GetText("GARRISON"), x, kGarrisonTitleRow, BattleColour("info"), false);
}

const char* CSiegeWindow::RollOverText(std::int32_t x, std::int32_t y) {
    if (GetCombat() != nullptr) {
        // The breach answers only while it is drawn; otherwise the point falls through to the
        // tests below.
        if (breachShown_ && Inside(x, y, *breach_, kBreachPicture)) return GetText("CRBBREACH");
        if (Inside(x, y, *levels_, kLevelPicture)) {
            char key[24];
            // Two frames share one text: frames 0 to 11 give 1 to 6, so frames 4 and 5 both read
            // CRBSIEGE3.
            std::snprintf(key, sizeof key, "CRBSIEGE%d", static_cast<int>(1 + levelFrame_ / 2));
            return Keep(GetText(key));
        }
    }
    // Points on neither siege picture, and any point without a combat, go to the base.
    return CBattleWindow::RollOverText(x, y);
}
