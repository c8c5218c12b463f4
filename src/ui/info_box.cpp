/*
 * Builds and runs the window that reminds the player of the game's goal and lists countries with
 * their scores. CKVPlayer::ShowInfoBox drives it in a fixed order: construct, SetTexts, then
 * Build, which needs the height of the texts to lay out the list below them. Build keeps a copy of
 * the empty frame picture, and each Draw puts it back before the list is drawn into it. The box is
 * deleted through the window list without telling the player, so the player's pointer is used only
 * after the list confirms it.
 */
#include "ui/info_box.h"

#include <cstring>
#include <string>

#include "core/text_helpers.h"
#include "game/scenario_information.h"
#include "game/victory_targets.h"
#include "shell/imagebase.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "windows/information_window.h"
#include "windows/country_window.h"

namespace {

constexpr std::size_t kInfoTextSize = 1024;

// The picture's rows as bytes (16-bit pixels).
std::size_t PictureBytes(CImage& picture) {
    return static_cast<std::size_t>(picture.GetPitch()) * static_cast<std::size_t>(picture.GetHeight());
}

}  // namespace

// A type other than 1 and 2, not just 0, gets the standard game's texts.
const char* InfoBoxKeyBase(std::int32_t gameType) {
    return gameType == 1 ? "VICTORYGAME_INFO" : gameType == 2 ? "DEATHMATCH_INFO" : "STANDARDGAME_INFO";
}

// ---- Rows --------------------------------------------------------------------------

CInfoEntry::CInfoEntry(std::int32_t country, std::int32_t gameType) : CEndEntry(country, gameType) {}

// The row lies in the window's picture, so its shield needs the picture's screen offset before it
// can test a click; CInfoBox sets that offset before each call. The sidebar is switched to the
// country panel first, and the country is set only if the panel found there has the expected type.
int CInfoEntry::HandleEvent(CKVEvent* event) {
    CKVBtn& shield = GetShield();
    shield.SetOffset(screenX_, screenY_);
    shield.SetPosition(x + 24, y);
    shield.HandleEvent(event);
    if (shield.clicked == 0) return kEventNotTaken;
    if (CKVPlayer* player = GetLocalPlayer()) {
        player->ShowSidebarPanel(kPanelCountry);
        if (auto* panel = dynamic_cast<CCountryWindow*>(player->GetSidebarPanels().Get(kPanelCountry)))
            panel->SetCountry(GetCountry());
    }
    return kEventNotTaken;
}

// ---- The box -----------------------------------------------------------------------

CInfoBox::CInfoBox(std::int32_t country) : CScenarioWindow(Kind::kInfo, country) {
    // Pairs with the pop in the destructor, so each box must be constructed and destroyed once for
    // the map mode stack to stay level.
    if (CKVPlayer* player = GetLocalPlayer()) player->PushMapMode();
}

CInfoBox::~CInfoBox() {
    if (CKVPlayer* player = GetLocalPlayer()) player->PopMapMode();
}

void CInfoBox::SetTexts(const char* base) {
    const std::string key = base != nullptr ? base : "";
    std::string text = TextOrEmpty(key, "_HEADER");
    text.append(";").append(TextOrEmpty(key, "_1"));
    bool allLines = true;
    for (const char* line : {"_2", "_3", "_4", "_5"}) {
        const char* piece = TextOrEmpty(key, line);
        if (piece[0] == '\0') {
            allLines = false;
            break;
        }
        text.append(";").append(piece);
    }
    // Leaves at most 1023 characters, which with the closing zero fill the buffer used below.
    if (text.size() >= kInfoTextSize) text.resize(kInfoTextSize - 1);
    if (allLines) {
        char formatted[kInfoTextSize];
        const std::int32_t type = GetGameType();
        // The texts come from the data files: filled, never used as formats.
        if (type == 0) {
            const std::string date = DayBeforeEndDateText();
            FormatArgsTemplate(formatted, sizeof formatted, text.c_str(), {date.c_str()});
        } else {
            FormatArgsTemplate(formatted, sizeof formatted, text.c_str(),
                               {type == 1 ? GetSupremacyTarget() : GetDeathmatchTarget()});
        }
        text = formatted;
    }
    SplitTexts(text.c_str());
}

void CInfoBox::Build() {
    const std::int32_t type = GetGameType();
    std::vector<std::int32_t> countries;
    if (type == 2)
        countries = MajorCountries();
    else
        TopFiveCountries(countries, GetCountry(), true);
    const std::int32_t textHeight = GetTextHeight();
    // Each row takes 30 pixels, so five countries add 150 to the height of the texts.
    LayOutFrame(textHeight + 30 * static_cast<std::int32_t>(countries.size()));
    if (CImage* picture = GetBackground(); picture != nullptr && picture->GetBits() != nullptr) {
        // Copied after the frame is laid out and before the country list is made, so the copy
        // holds no rows.
        savedPicture_.assign(picture->GetBits(), picture->GetBits() + PictureBytes(*picture));
        picture->ReleaseBits();
    }
    MakeCountryList(countries, textHeight - 46, true);
    JoinWindowList();
    MakeButton("RESUME_BUTTON");
}

CNewListBoxEntry* CInfoBox::MakeClickableRow(std::int32_t country, std::int32_t gameType) {
    return new CInfoEntry(country, gameType);
}

// A click on the button closes the box, and another answer from it ends the event here. Otherwise
// the rows see the event, with the window's present position as their offset; their answers are
// ignored, so the window itself still gets the event.
int CInfoBox::HandleEvent(CKVEvent* event) {
    int answer = 0;
    if (OfferToButton(event, answer)) return kEventRemoveAndDelete;
    if (answer != 0) return answer;
    if (CNewListBox* list = GetCountryList()) {
        for (auto* node = list->GetHead(); node != nullptr; node = node->next) {
            auto* row = dynamic_cast<CInfoEntry*>(node->item);
            if (row == nullptr) continue;
            row->SetScreenOffset(GetX(), GetY());
            row->HandleEvent(event);
        }
    }
    return CWindow::HandleEvent(event);
}

int CInfoBox::Draw(std::int32_t pass) {
    if (CImage* picture = GetBackground(); picture != nullptr && !savedPicture_.empty()) {
        // The sizes must match before copying; if the picture has changed its size since Build,
        // the old copy is not used.
        if (std::uint8_t* bits = picture->GetBits(); bits != nullptr && PictureBytes(*picture) == savedPicture_.size())
            std::memcpy(bits, savedPicture_.data(), savedPicture_.size());
        picture->ReleaseBits();
    }
    DrawCountryList();
    return CScenarioWindow::Draw(pass);
}

// ---- The player's key ----------------------------------------------------------------

CInfoBox* CKVPlayer::GetOpenInfoBox() const {
    // infoBox_ may point to a box already deleted, so it is only compared as an address. The cast
    // is made on the window found in the list, which also rules out another kind of window that
    // now lives at the same address.
    CInterface* root = GetInterface();
    if (root == nullptr || infoBox_ == nullptr) return nullptr;
    bool open = false;
    root->GetWindows().ForEach(
        [&](CDrawable* window) { open = open || (window == infoBox_ && dynamic_cast<CInfoBox*>(window) != nullptr); });
    return open ? infoBox_ : nullptr;
}

// Does nothing without an interface or while a box is already open, so pressing the key twice does
// not stack boxes or save the map mode twice.
void CKVPlayer::ShowInfoBox() {
    if (GetInterface() == nullptr || GetOpenInfoBox() != nullptr) return;
    auto* box = new CInfoBox(GetIndex());
    box->SetTexts(InfoBoxKeyBase(GetGameType()));
    box->Build();
    infoBox_ = box;
}
