/*
 * Lets the player pick a province on the map, see its religion, chance, time and cost of
 * conversion, and send a missionary there. Refresh clears the target and switches the map mode,
 * and OnHide restores the mode saved before. While no target is set, Draw follows the province
 * under the cursor; a click on the map in HandleEvent fixes the target, which brings in the Send
 * button. Send is judged by the player's own rules, and when these refuse, SendRefusal works out
 * the reason for the roll-over text.
 */
#include "windows/missionary_window.h"

#include <cmath>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/input.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/sprite_world.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "world/Culture.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/map_modes.h"
#include "world/province_terms.h"
#include "world/religion.h"

namespace {

constexpr std::int32_t kEscapeHotkey = 14;
constexpr std::int32_t kMissionaryType = 11;
constexpr std::int32_t kMissionaryAction = 26;

std::int32_t MissionaryColour(const char* key) { return GetInterfaceColour(FindInterfaceColourIndex(key)); }

// Checks the range before the lookup, so raw ids from the map can be passed in; anything outside
// it gives null.
CProvince* MissionaryValidProvince(std::int32_t id) {
    return id >= kFirstProvinceId && id <= kLastProvinceId ? GetProvince(id) : nullptr;
}

bool MissionaryTakeClick(CKVBtn& button) {
    const bool clicked = button.clicked != 0;
    button.clicked = 0;
    return clicked;
}

// Returns 0 where the point has no valid province, the same value that means no target in the
// window.
std::int32_t ProvinceAtScreen(std::int32_t x, std::int32_t y) {
    const Point at = CGameMapBase::ScreenToMapPoint(x, y);
    const std::int32_t id = CGameMapBase::GetProvinceAtMapPoint(at.x, at.y);
    return MissionaryValidProvince(id) != nullptr ? id : 0;
}

}  // namespace

// Adds travel time, ten years less the monarch's ADM, and two years. With 3 months of travel and
// ADM 6 that is 3 + 48 + 24 = 75 months. Each point of ADM saves 12 months, and days in the travel
// time are not counted.
std::int32_t MissionaryMonths(CKVCountry& country, std::int32_t province) {
    GameDate span = GetTravelTime(country.capital, province, 1);
    // The sum is worked out as int and narrowed back to the 16-bit year field.
    span.year = static_cast<std::int16_t>(span.year + 10 - country.GetMonarchADM());
    AddMonthsToDate(span, 24);
    return span.month + 12 * span.year;
}

CMissionaryWindow::CMissionaryWindow(CKVPlayer* owner)
    : CInformationWindow(GetInterfaceImagePath("iw_missionary.bmp").c_str(), owner) {
    back_ = std::make_unique<CKVGenericButton>(GetText("MSWBAC"), GetFont("14bold.bmp"), 0);
    back_->hotkey = kEscapeHotkey;
    send_ = std::make_unique<CKVGenericButton>(GetText("MSWSEN"), GetFont("14bold.bmp"), 0);
    PlaceButtons();
}

CMissionaryWindow::~CMissionaryWindow() = default;

// Send is centred on x + 158 and Back on x + 66, each 46 pixels from the panel's middle at x +
// 112.
void CMissionaryWindow::PlaceButtons() {
    const Point at = GetPosition();
    send_->SetPosition(at.x + 158 - send_->GetWidth() / 2, at.y + 319);
    back_->SetPosition(at.x + 66 - back_->GetWidth() / 2, at.y + 319);
}

// May run more than once while the panel is open: the sprite is made only if there is none yet,
// and the map mode is saved only once. The chosen province is dropped each time.
void CMissionaryWindow::Refresh() {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return;
    target_ = 0;
    // The picture comes from the unit-picture definitions of a running
    // map; a sprite made without them would load them itself.
    if (missionary_ == nullptr && HasUnitSpriteDefinitions()) missionary_ = std::make_unique<CUnitSprite>();
    if (missionary_ != nullptr) {
        // The player's state religion decides the missionary's look; without a religion record
        // sprite 1 is used.
        const ReligionRecord* religion = GetReligionRecord(player->GetReligion());
        missionary_->SetAppearance(0, kMissionaryType, kMissionaryAction, kUnitDirectionNone,
                                   religion != nullptr ? religion->missionarySprite : 1);
        missionary_->GetSpriteWorld().SetFrame(0);
    }
    // Guards the balance of push and pop. A second push would store this panel's own mode, and the
    // single pop in OnHide would then return to that instead of the player's.
    if (!savedMode_) {
        player->PushMapMode();
        savedMode_ = true;
    }
    // Must follow the push, or the mode saved would already be this panel's.
    SetMapMode(player->GetIndex(), kMapMode);
    player->RequestMapRefresh();
    PlaceButtons();
}

// Pops only what Refresh pushed; a second hide, or one without a Refresh before it, does nothing.
void CMissionaryWindow::OnHide() {
    if (!savedMode_ || GetOwner() == nullptr) return;
    savedMode_ = false;
    GetOwner()->PopMapMode();
}

// A chosen province takes precedence over the cursor. Otherwise only points right of the panel's
// edge count, the same limit that HandleEvent sets for clicks, so moving over the panel shows no
// province.
std::int32_t CMissionaryWindow::GetShownProvince() const {
    if (target_ != 0) return target_;
    CInput* input = GetInputDevice();
    const Point mouse = input != nullptr ? input->GetCursorPosition() : Point{0, 0};
    if (mouse.x > GetPosition().x + GetWidth()) return ProvinceAtScreen(mouse.x, mouse.y);
    return 0;
}

// Besides drawing, this keeps the map selection and the status bar in step with the shown
// province, and it sets the flag telling whether only the overlay was drawn.
int CMissionaryWindow::Draw(std::int32_t pass) {
    CKVPlayer* player = GetOwner();
    if (player == nullptr) return 0;
    const Point at = GetPosition();
    PlaceButtons();
    // Puts the map's selection back on the target if something else has been selected meanwhile;
    // the comparison avoids selecting it again at each draw.
    if (target_ != 0 && CGameMapBase::GetSelectedProvince() != target_) CGameMapBase::SelectMapProvince(target_);
    const std::int32_t id = GetShownProvince();
    const CProvince* province = MissionaryValidProvince(id);
    const bool known = province != nullptr && province->IsKnownTo(player->GetIndex());
    // The status bar: the province when it is known land.
    if (known && province->IsLand()) {
        player->SetStatusTitle(GetText("HEAD_MSW"));
        player->SetStatusInfo(province->GetName());
    } else {
        player->SetStatusTitle("");
        player->SetStatusInfo("");
    }
    // A province without owner, or unknown, shows the placement overlay alone.
    overlayOnly_ = province == nullptr || province->GetOwner() == nullptr || !known;
    // Past this branch the province is known to exist, to have an owner and to be known to the
    // player, so the code below uses it without further tests.
    if (overlayOnly_) {
        CSprite& overlay = GetPlacementOverlay(1);
        overlay.SetPosition(at.x, at.y);
        overlay.Draw(pass);
        back_->SetPosition(at.x + 112 - back_->GetWidth() / 2, at.y + 319);
        back_->Draw(pass);
        return 0;
    }
    // The panel, our state religion's picture and the missionary.
    CSprite::Draw(pass);
    if (const ReligionRecord* state = GetReligionRecord(player->GetReligion()); state != nullptr && state->picture) {
        state->picture->SetPosition(at.x + 22, at.y + 48);
        state->picture->Draw(pass);
    }
    // The missionary's picture stands with its lower right corner at
    // (210, 82), drawn at a screen point.
    if (CImage* back = CVideo::GetBackBuffer(); back != nullptr && missionary_ != nullptr) {
        CSpriteWorld& picture = missionary_->GetSpriteWorld();
        const Point origin = picture.GetOrigin();
        picture.SetTargetImage(back);
        // For a frame 40 wide and 50 high the upper left corner falls at x + 170, y + 32. The
        // origin is then added because the sprite is positioned by its drawing point, not by its
        // corner.
        picture.SetPosition(at.x + 210 - picture.GetFrameWidth() + origin.x, at.y + 82 - picture.GetHeight() + origin.y);
        picture.Draw(CSpriteWorld::kTargetPass);
    }
    const ReligionRecord* religion = GetReligionRecord(province->GetReligion());
    if (religion != nullptr && religion->picture != nullptr) {
        // The picture is centred on the panel's middle by the width of one frame: a frame 30 wide
        // starts at x + 97.
        religion->picture->SetPosition(at.x + 112 - religion->picture->GetFrameWidth() / 2, at.y + 128);
        religion->picture->Draw(pass);
    }
    // The population and the texts.
    if (const CKVCity* city = province->GetCity())
        FormatIntoString(population_, sizeof population_, "%d", static_cast<int>(std::trunc(city->GetPopulation())));
    else
        FormatIntoString(population_, sizeof population_, "--");
    CImage* screen = CVideo::GetBackBuffer();
    CFont* font = GetFont("14.bmp");
    CFont* bold = GetFont("14bold.bmp");
    CFont* big = GetFont("24bold.bmp");
    // The texts are drawn all together or not at all: if one font is missing, only the pictures
    // and buttons appear.
    if (screen != nullptr && font != nullptr && bold != nullptr && big != nullptr) {
        const std::int32_t standard = MissionaryColour("standard");
        const std::int32_t info = MissionaryColour("info");
        bold->DrawCentred(GetText("MSW_SEND"), at.x + 112, at.y + 40, *screen, standard);
        big->DrawCentred(province->GetName(), at.x + 112, at.y + 67, *screen, info);
        bold->DrawCentred(GetText("MSW_REL"), at.x + 112, at.y + 112, *screen, standard);
        if (religion != nullptr)
            bold->DrawCentred(GetReligionDisplayName(*religion).c_str(), at.x + 112, at.y + 160, *screen, info);
        char value[64];
        const CultureRecord* culture = GetCultureRecord(province->GetCulture());
        // Held in a local string because the table below keeps a bare pointer into it until the
        // rows are drawn.
        const std::string cultureName = culture != nullptr ? GetCultureDisplayName(*culture) : std::string();
        // One row of the table: the height below the panel's top, the key of the label text and
        // the value as finished text.
        struct Line {
            std::int32_t y;
            const char* label;
            const char* value;
        };
        // The format puts a backslash before the percent sign, so a chance of 35 is written as
        // 35\%.
        FormatIntoString(text_, sizeof text_, "%d\\%%", static_cast<int>(player->GetMissionaryChance(id)));
        FormatArgsTemplate(value, sizeof value, GetText("MSW_TIME3"), {static_cast<int>(MissionaryMonths(*player, id))});
        char cost[32];
        // No decimals are shown and the cost is rounded: 249.6 becomes 250$.
        FormatIntoString(cost, sizeof cost, "%.f$", static_cast<double>(player->GetMissionaryCost(id)));
        // The time label takes two rows. The first has an empty value, and the months stand beside
        // the second, 14 pixels lower.
        const Line lines[] = {{195, "MSW_POP", population_}, {213, "MSW_CUL", cultureName.c_str()},
                              {232, "MSW_SUC", text_},       {250, "MSW_TIME", ""},
                              {264, "MSW_TIME2", value},     {284, "MSW_COST", cost}};
        for (const Line& line : lines) {
            // Labels start at x + 24 and values end at x + 200, both 88 pixels from the middle at
            // x + 112.
            font->DrawLeft(GetText(line.label), at.x + 24, at.y + line.y, *screen, standard);
            font->DrawRight(line.value, at.x + 200, at.y + line.y, *screen, info);
        }
    }
    // Send once a province is chosen, and Back.
    if (target_ != 0) send_->Draw(pass);
    back_->Draw(pass);
    return 0;
}

// Back comes first, then Send if a province is chosen, then the map, then the base window. A
// button that answers ends the handling, so its click is not also read as a choice on the map.
int CMissionaryWindow::HandleEvent(CKVEvent* event) {
    CKVPlayer* player = GetOwner();
    if (event == nullptr || player == nullptr) return CInformationWindow::HandleEvent(event);
    PlaceButtons();
    // Back.
    int answer = back_->HandleEvent(event);
    if (MissionaryTakeClick(*back_)) {
        ShowPlayerPanel(player, kPanelNone);
        return kEventTaken;
    }
    if (answer != 0) return answer;
    // Send a missionary, when the player may.
    if (target_ != 0) {
        // Judged afresh at each event, since the player's means or the province may have changed
        // after it was chosen. Enabling first lets a button greyed earlier recover.
        send_->Enable();
        if (!player->MaySendMissionary(target_)) send_->Disable();
        answer = send_->HandleEvent(event);
        if (MissionaryTakeClick(*send_)) {
            player->SendMissionary(target_);
            ShowPlayerPanel(player, kPanelNone);
            return kEventTaken;
        }
        if (answer != 0) return answer;
    }
    // A click on the map chooses a known land province with an owner.
    if (event->GetType() == _CKVEVT_MOUSELBUP_) {
        const auto& input = static_cast<CKVInputEvent*>(event)->GetRecord();
        // Releases over the panel itself are not map clicks and go on to the base window.
        if (input.x > GetPosition().x + GetWidth()) {
            // Any known land province is picked, so that the panel shows
            // it with its Send button; a province that cannot be converted
            // greys the button, and its roll-over says why.
            const std::int32_t id = ProvinceAtScreen(input.x, input.y);
            const CProvince* province = MissionaryValidProvince(id);
            if (province != nullptr && province->IsLand() && province->GetOwner() != nullptr &&
                province->IsKnownTo(player->GetIndex()))
                target_ = id;
            // The release is taken even when the province does not qualify, and the earlier target
            // then stays as it was.
            return kEventTaken;
        }
    }
    return CInformationWindow::HandleEvent(event);
}

// Gives null when there is no valid target or when sending is allowed. Otherwise the tests run
// from the province to the player's means, and the first that fails supplies the text.
const char* CMissionaryWindow::SendRefusal() {
    CKVPlayer* player = GetOwner();
    const CProvince* province = MissionaryValidProvince(target_);
    if (player == nullptr || province == nullptr || player->MaySendMissionary(target_)) return nullptr;
    if (province->GetOwner() != player || province->GetController() != player) return GetText("MSW_WHY_OWN");
    if (!player->CanConvertProvince(target_)) {
        // The conversion rule gives only yes or no, so the faiths are compared here: if they do
        // not differ, that is the reason, and otherwise the city text is given.
        if (!province_terms::ReligionsDifferFor(province->GetReligion(), player->GetReligion()))
            return GetText("MSW_WHY_FAITH");
        return GetText("MSW_WHY_CITY");
    }
    // The count can be fractional, and 0.8 of a missionary is not enough to send one.
    if (!(player->missionaries >= 1.0f)) return GetText("MSW_WHY_NONE");
    // Reached only when sending is refused and none of the tests above explains it.
    return GetText("MSW_WHY_MONEY");
}

// Over Send the answer is the refusal, so a usable button shows no text. Elsewhere only the state
// religion's picture has one, its name, written to a member buffer because the pointer is used
// after this call returns.
const char* CMissionaryWindow::RollOverText(std::int32_t x, std::int32_t y) {
    if (target_ != 0 && send_->HitTest(x, y)) return SendRefusal();
    const CKVPlayer* player = GetOwner();
    const ReligionRecord* state = player != nullptr ? GetReligionRecord(player->GetReligion()) : nullptr;
    if (state == nullptr || state->picture == nullptr || !state->picture->HitTest(x, y)) return nullptr;
    FormatIntoString(text_, sizeof text_, "%s", GetReligionDisplayName(*state).c_str());
    return text_;
}
