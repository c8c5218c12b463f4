/*
 * Lets the player type a name and centres the map on the province it stands for. While closed, the
 * box reacts only to the release of one of its two opening keys; it then makes a new edit box and,
 * outside multiplayer, pauses the game. While open, it passes events to the edit box, and an
 * entered name either moves the map and closes the box or changes the prompt and leaves it open.
 * The single box is owned by g_gotoBox, and the interface's slot only points to it.
 */
#include "ui/goto_box.h"

#include <strings.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/message_box.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

namespace {

constexpr std::int32_t kKeyQuestion = 63;
constexpr std::int32_t kKeyBackslashKey = -89;
constexpr std::int32_t kKeyEscape = 14;
// Inclusive, so ids 0 to 2019 are searched.
constexpr std::int32_t kGotoBoxLastProvince = 2019;

std::unique_ptr<CKVGotoBox> g_gotoBox;

// A null name on either side matches nothing, so provinces and countries without a name are passed
// over.
bool SameName(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

void SetPausing(bool on) {
    if (CKVPlayer* player = GetLocalPlayer()) player->SetPausingWindowOpen(on);
}

std::int32_t KeyCode(CKVEvent* event) {
    const auto* input = dynamic_cast<CKVInputEvent*>(event);
    // An event of another kind gives 0, which equals none of the key codes above.
    return input != nullptr ? input->GetRecord().code : 0;
}

}  // namespace

// Provinces come before countries, so a name that both share leads to the province, and among
// equal province names the lowest id wins. Upper and lower case count as the same.
std::int32_t FindGotoProvince(const char* text) {
    if (text == nullptr || *text == '\0') return -1;
    for (std::int32_t id = 0; id <= kGotoBoxLastProvince; ++id)
        if (const CProvince* province = GetProvince(id); province != nullptr && SameName(province->GetName(), text))
            return id;
    const std::int32_t count = GetCountryCount();
    for (std::int32_t index = 0; index < count; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || !SameName(GetCountryDisplayName(index), text)) continue;
        // The first country with the name decides: if it has no capital province the answer is -1,
        // and later countries are not tried.
        const CProvince* capital = country->GetCapitalProvince();
        return capital != nullptr ? country->capital : -1;
    }
    return -1;
}

CKVGotoBox::CKVGotoBox() {
    frame_ = std::make_unique<CSprite>(GetInterfaceImagePath("msgbox_search.bmp").c_str());
    // This edit box at 0, 0 is replaced at each opening. It gives edit_ an object to hold before
    // the first one.
    edit_ = std::make_unique<CEditBox>(0, 0, kEditWidth, kMaxText, GetFont("14bold.bmp"), CVideo::GetBackBuffer(), "");
    edit_->colour = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
}

CKVGotoBox::~CKVGotoBox() = default;

std::string CKVGotoBox::GetTypedText() const { return edit_ != nullptr ? edit_->GetText() : ""; }

void CKVGotoBox::Close() {
    open_ = 0;
    // A pausing message box still open keeps the game paused.
    if (CNiceMsgBoxBasePause::GetPausingWindowCount() < 1) SetPausing(false);
}

int CKVGotoBox::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    if (!open_) {
        if (event->GetType() != _CKVEVT_KEYUP_) return kEventNotTaken;
        const std::int32_t code = KeyCode(event);
        if (code != kKeyQuestion && code != kKeyBackslashKey) return kEventNotTaken;
        // The edit box is made again where the screen now is.
        const std::int32_t w = GetScreenWidth();
        const std::int32_t h = GetScreenHeight();
        CFont* font = GetFont("14bold.bmp");
        // On a screen of 1024 by 768 the edit box starts at 262, 384. Draw works out the frame's
        // place each time, but the edit box keeps this one until the next opening.
        edit_ = std::make_unique<CEditBox>(w / 2 - 250, h / 2, kEditWidth, kMaxText, font, CVideo::GetBackBuffer(), "");
        edit_->colour = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
        edit_->SetEntered(false);
        edit_->Clear();
        prompt_ = GetText("GOTOBOX");
        open_ = 1;
        if (!IsMultiplayerGame()) SetPausing(true);
        return kEventTaken;
    }
    const int r = edit_->HandleEvent(event);
    if (edit_->WasEntered()) {
        const std::int32_t id = FindGotoProvince(edit_->GetText());
        // A search that found nothing gives -1, which is kept away from GetProvince and treated
        // like a missing province.
        if (const CProvince* province = id >= 0 ? GetProvince(id) : nullptr) {
            const Point at = province->GetCityPosition();
            CGameMapBase::SetMapViewCentre(at.x, at.y);
            CGameMapBase::SetFullRedraw(true);
            Close();
            return r;
        }
        // Without this the next event would find the flag still set and search again.
        edit_->SetEntered(false);
        prompt_ = GetText("GOTOBOX_FAIL");
        return r;
    }
    // Escape is tested after the edit box has had the event, and the answer is then "taken"
    // whatever the edit box said.
    if (event->GetType() == _CKVEVT_KEYUP_ && KeyCode(event) == kKeyEscape) {
        Close();
        return kEventTaken;
    }
    return r;
}

int CKVGotoBox::Draw(CImage* target) {
    if (!open_ || target == nullptr) return 0;
    const std::int32_t w = GetScreenWidth();
    const std::int32_t h = GetScreenHeight();
    if (frame_ != nullptr) {
        frame_->SetPosition(w / 2 - 300, h / 2 - 32);
        frame_->Draw(0);
    }
    edit_->Draw(0);
    if (prompt_ != nullptr)
        if (CFont* font = GetFont("14bold.bmp"))
            font->DrawLeft(prompt_, w / 2 - 290, h / 2 - 21, *target, GetInterfaceColour(kColourStandard));
    return 0;
}

CKVGotoBox* GetGotoBox() { return g_gotoBox.get(); }

CKVGotoBox* CreateGotoBox() {
    // A second call keeps the box but sets the slot again, which serves an interface made after
    // the box.
    if (g_gotoBox == nullptr) g_gotoBox = std::make_unique<CKVGotoBox>();
    if (CInterface* root = GetInterface()) root->SetSlot(InterfaceSlot::kGotoBox, g_gotoBox.get());
    return g_gotoBox.get();
}

void DestroyGotoBox() {
    // The slot is emptied before the box is deleted, so that the interface keeps no pointer to a
    // dead object, and only if it holds this very box.
    if (CInterface* root = GetInterface(); root != nullptr && root->GetSlot(InterfaceSlot::kGotoBox) == g_gotoBox.get())
        root->SetSlot(InterfaceSlot::kGotoBox, nullptr);
    g_gotoBox.reset();
}

void DrawGotoBox() {
    if (g_gotoBox != nullptr) g_gotoBox->Draw(CVideo::GetBackBuffer());
}
