/*
 * Offers the tutorial chapters as a column of buttons and sets up the game for the one clicked.
 * The constructor builds the buttons, HandleEvent turns a click into a chapter number or the way
 * back, and StartChapter fills nextPage_ and chosenPath_, which the page's getters hand to the
 * front end. The game type is set to 0 both on opening and on start, if there is a scenario
 * header.
 */
#include "frontend/front_tutorial.h"

#include <string>

#include "country/country_factory.h"
#include "country/countrydb.h"
#include "frontend/front_single_player.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "ui/interface.h"
#include "ui/widgets/button.h"

namespace {

// The program-wide victory type: the standard victory.
void SetStandardVictory() {
    if (CKVScenarioInformation* header = GetScenarioInformation()) header->gameType = 0;
}

}  // namespace

CFrontEndTutorial::CFrontEndTutorial() : CFrontEndPageBase(kBackground) {
    SetStandardVictory();
    const ShellSettings& settings = GetShellSettings();
    CFont* bold14 = GetFont("14bold.bmp");
    const std::string picture = GetInterfaceImagePath(kButtonPicture);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto button = std::make_unique<CKVBtn>(picture.c_str(), 0);
        // Caption keys count from 1, so the way back, the tenth button, reads FETUTORIAL_10.
        const std::string key = "FETUTORIAL_" + std::to_string(i + 1);
        DrawButtonCaption(*button, key.c_str(), bold14);
        // Half the frame width is taken off to centre the button. Rows lie 40 apart from 100, so
        // the tenth top is 100 + 9 * 40 = 460.
        button->SetPosition(settings.ScreenOffsetX + kButtonCentreX - button->GetFrameWidth() / 2,
                            settings.ScreenOffsetY + kFirstButtonTop + kButtonSpacing * static_cast<std::int32_t>(i));
        buttons_[i] = std::move(button);
    }
    if (CDirectPlay* session = GetDirectPlay()) session->ResetPlayerSlots();
}

CFrontEndTutorial::~CFrontEndTutorial() = default;

void CFrontEndTutorial::StartChapter(std::int32_t chapter) {
    nextPage_ = CNewFrontEnd::kStartGame;
    // Controllers are reset before the player's country is set, so that the new choice is not
    // wiped.
    ResetCountryControllers();
    const std::int32_t country = CountryIndexFromTag(kPlayerTag);
    if (country > 0) SetControllerKind(country, kControllerLocalHuman);
    // An index of 0 or less counts as no country and is passed on as -1.
    SetLocalPlayerCountry(country > 0 ? country : -1);
    SetGameEndDate(kEndYear);
    SetStandardVictory();
    chosenPath_ = "Tutorial\\Chapter" + std::to_string(chapter);
    SetForward(true);
}

int CFrontEndTutorial::HandleEvent(CKVEvent* event) {
    if (RunInputGuard()) return kEventTaken;
    if (event == nullptr) return kEventNotTaken;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        CKVBtn& button = *buttons_[i];
        const int answer = button.HandleEvent(event);
        if (answer == 0) continue;
        if (!button.clicked) return answer;
        // The last button, index 9, is the way back, done as a forward move to page 0.
        if (static_cast<std::int32_t>(i) == kButtonCount - 1) {
            nextPage_ = 0;
            SetForward(true);
            return kEventRemoveAndDelete;
        }
        StartChapter(static_cast<std::int32_t>(i) + 1);
        return kEventRemoveAndDelete;
    }
    return kEventNotTaken;
}

int CFrontEndTutorial::Draw(std::int32_t pass) {
    CFrontEndPageBase::Draw(pass);
    CImage* back = CVideo::GetBackBuffer();
    for (const auto& button : buttons_) {
        const Point at = button->GetPosition();
        DrawFrontEndShadow(kShadowBigButton, at.x, at.y);
        button->SetTargetImage(back);
        button->Draw(pass);
    }
    return 0;
}
