/*
 * Runs the in-game options menu from opening to deletion. The constructor centres the picture,
 * places six buttons on it and, in a solo game, pauses the clock; the destructor lets it run
 * again. HandleEvent offers each event to the file dialog or options dialog while one is open,
 * else to the buttons, and a click reaches OnClick. Ending is a two-step affair: closing_ is set,
 * and the answer kEventRemoveAndDelete then lets OfferToOptionsMenu delete the menu from outside
 * its own methods. Saving and loading only leave a request with the running game.
 */
#include "ui/opt_main.h"

#include <cstdio>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/timer.h"
#include "frontend/game_config.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/shell_text.h"
#include "shell/sprite.h"
#include "ui/file_dialog.h"
#include "ui/hints.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/question_box.h"
#include "ui/widgets/button.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/widget_support.h"

namespace {

constexpr const char* kBackgroundPicture = "options\\bg_options.bmp";
constexpr const char* kButtonPicture = "options\\btn_options.bmp";
constexpr std::int32_t kHotkeyEscape = 14;
// The game's path holds at most this many characters.
constexpr std::size_t kMaxGamePath = 255;

// The caption's text key and the button's distance in pixels below the picture's top edge. The
// rows must follow the Button enum, which is not the order on screen: save, at 110, stands above
// load, at 157.
struct OptMainButtonPlace {
    const char* key;
    std::int32_t top;
};
// By COptMain::Button.
constexpr OptMainButtonPlace kButtonPlaces[COptMain::kButtonCount] = {
    {"OPTBTN_LOAD", 157}, {"OPTBTN_SAVE", 110}, {"OPTBTN_OPTIONS", 204},
    {"OPTBTN_HINTS", 251}, {"OPTBTN_QUIT", 298}, {"OPTBTN_BACK", 351},
};

// Stays at 0, 0 until the first menu is built and keeps its last value after a menu closes.
Point g_origin{0, 0};
// The menu OpenOptionsMenu made. A plain pointer: a menu still open when
// the program ends is closed by the shutdown, never by a static destructor
// after the picture cache has gone.
COptMain* g_ownedMenu = nullptr;

bool SeveralPlayers() { return !IsSoloGame(); }

// A button's answer alone does not mean a click: its clicked mark must be set too. A timer tick
// never counts, even when the button takes it with the mark set.
bool OptMainClicked(const CKVBtn& button, int answer, CKVEvent* event) {
    return answer != kEventNotTaken && button.clicked != 0 && event->GetType() != _CKVEVT_TIMER_TICK_LOOP_;
}

// "%s.kvs" of the chosen path, refused (and logged) when longer than the
// game's path can hold.
std::optional<std::string> GamePathOf(const CFileDialog& dialog) {
    std::optional<std::string> chosen = dialog.GetResultPath();
    if (!chosen) return std::nullopt;
    // The ending is added before the length is checked, so its four characters count: a chosen
    // path of 251 characters just fits, one of 252 is refused.
    chosen->append(".kvs");
    if (chosen->size() > kMaxGamePath) {
        MOD_LOG("The save path \"%.64s...\" is %zu characters long, more than %zu: not used\n", chosen->c_str(),
                chosen->size(), kMaxGamePath);
        return std::nullopt;
    }
    return chosen;
}

void ShowNoFile() {
    // Without an interface there is nowhere to show the box.
    if (GetInterface() != nullptr) new CMessageBox(GetText("NOFILE"));
}

// Takes an unsigned char so that the bytes above 127 found in localised names compare as 128 to
// 255 and pass; as negative values they would fall under the control character test.
bool IsForbiddenInFileName(unsigned char c) {
    switch (c) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            return c < 32 || c == 127;
    }
}

}  // namespace

COptMain::COptMain() {
    SetName("d");
    background_ = std::make_unique<CSprite>(GetInterfaceImagePath(kBackgroundPicture).c_str());
    // The picture must be loaded first, as its size decides the place: 300 pixels wide on an 800
    // pixel screen, it starts at (800 - 300) / 2 = 250.
    const std::int32_t left = (GetScreenWidth() - background_->GetFrameWidth()) / 2;
    const std::int32_t top = (GetScreenHeight() - background_->GetHeight()) / 2;
    background_->SetPosition(left, top);
    g_origin = Point{left, top};

    CFont* font = GetFont("14bold.bmp");
    const std::string picture = GetInterfaceImagePath(kButtonPicture);
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
        buttons_[i] = std::make_unique<CKVBtn>(picture.c_str(), 0);
        DrawButtonCaption(*buttons_[i], kButtonPlaces[i].key, font);
    }
    buttons_[kBack]->hotkey = kHotkeyEscape;
    // Needs the picture in its final position and all the buttons made, since it reads the sizes
    // of both.
    PlaceButtons();

    if (IsTutorialScenario()) {
        buttons_[kSave]->Disable();
        buttons_[kLoad]->Disable();
    }
    // With several players only loading is barred; the save button stays usable.
    if (SeveralPlayers()) buttons_[kLoad]->Disable();

    AddToDisplayList(this, kDrawOrder, 1);
    if (!SeveralPlayers()) {
        if (CKVTimer* clock = GetClock()) clock->Pause();
        holdsClock_ = true;
    }
}

// Leaves the display list first, so that no frame can draw a menu that is being taken apart. The
// dialogs were given the background picture's pointer and go while that picture still exists.
COptMain::~COptMain() {
    RemoveFromDisplayList(this);
    fileDialog_.reset();
    config_.reset();
    // In single player the clock runs again unless something else holds
    // it: ResumeClock leaves it stopped with a page shown, without a game,
    // with the game held or ended, and while the pause handler pauses.
    if (holdsClock_ && !SeveralPlayers()) ResumeClock();
}

// Centres each button by its own width: with the picture at 250 and 300 wide the centre is 400,
// and a button 180 wide starts at 310.
void COptMain::PlaceButtons() {
    const Point at = background_->GetScreenPosition();
    const std::int32_t centre = at.x + background_->GetFrameWidth() / 2;
    for (std::int32_t i = 0; i < kButtonCount; ++i)
        buttons_[i]->SetPosition(centre - buttons_[i]->GetFrameWidth() / 2, at.y + kButtonPlaces[i].top);
}

// The border pixels do not count: a picture at 250 that is 300 wide contains x from 251 to 549.
bool COptMain::ContainsPoint(std::int32_t x, std::int32_t y) const {
    const Point at = background_->GetScreenPosition();
    return at.x < x && x < at.x + background_->GetFrameWidth() && at.y < y && y < at.y + background_->GetHeight();
}

// For "France", the year 1492, a month named "January" and calendar day 0 the result is
// "France_1492_January_01": the day is counted from 0, hence the added 1. A null country name
// leaves the text starting with "_".
std::string COptMain::MakeDefaultSaveName(const char* countryName, const GameDate& date) {
    char text[512];
    std::snprintf(text, sizeof text, "%s_%4d_%s_%02d", countryName != nullptr ? countryName : "", date.GetYear(),
                  GetText(GetMonthNameKey(date.GetMonth())), date.GetCalendarDay() + 1);
    std::string name = text;
    // Forbidden characters are replaced one for one, so the length stays the same until the cut
    // below.
    for (char& c : name)
        if (IsForbiddenInFileName(static_cast<unsigned char>(c))) c = '_';
    if (name.size() > kMaxSaveName) name.resize(kMaxSaveName);
    return name;
}

// Called once the dialog is done. A cancelled dialog just goes and the menu stays; an accepted one
// closes the menu, even when the path was refused or no game is running. The dialog's own answer
// is passed back, and closing_ takes effect with the next event that reaches the menu.
int COptMain::FinishSave(int answer) {
    if (fileDialog_->IsAccepted()) {
        const std::optional<std::string> path = GamePathOf(*fileDialog_);
        if (path) {
            if (CKVGame* game = GetCurrentGame()) game->RequestSave(path->c_str());
        }
        closing_ = true;
    }
    fileDialog_.reset();
    saveOpen_ = false;
    return answer;
}

// Works like FinishSave, but raises the request only for a file that can be opened. A path refused
// for its length ends in the same "NOFILE" box as a missing file, and the menu closes in both
// cases.
int COptMain::FinishLoad(int answer) {
    if (fileDialog_->IsAccepted()) {
        const std::optional<std::string> path = GamePathOf(*fileDialog_);
        // Opened only to learn whether it can be read, and closed again at once; the game receives
        // the path, not the handle.
        std::FILE* file = path ? platform::OpenDataFile(*path, "rb") : nullptr;
        if (file != nullptr) {
            std::fclose(file);
            if (CKVGame* game = GetCurrentGame()) game->RequestLoad(path->c_str());
        } else {
            ShowNoFile();
        }
        closing_ = true;
    }
    fileDialog_.reset();
    loadOpen_ = false;
    return answer;
}

int COptMain::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // Closing.
    if (closing_) return kEventRemoveAndDelete;
    // A file dialog.
    if (saveOpen_ || loadOpen_) {
        // What the dialog took ends the delivery here: the interface would
        // otherwise offer the same event to the menu again (a typed letter
        // would show twice).
        const int answer = fileDialog_->HandleEvent(event);
        // fileDialog_ must exist whenever saveOpen_ or loadOpen_ is set. The Finish methods delete
        // it, which is possible here because its HandleEvent has already returned.
        if (answer == kEventNotTaken || !fileDialog_->IsDone()) return answer;
        return saveOpen_ ? FinishSave(answer) : FinishLoad(answer);
    }
    // The options dialog.
    if (configOpen_) {
        // While this dialog is open the buttons receive nothing. It is dropped as soon as it is
        // done, whatever it answered.
        const int answer = config_->HandleEvent(event);
        if (!config_->IsDone()) return answer;
        config_.reset();
        configOpen_ = false;
        return answer;
    }
    // The buttons.
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
        const int answer = buttons_[i]->HandleEvent(event);
        // The click test comes before the plain answer test, which would otherwise return without
        // acting on the click.
        if (OptMainClicked(*buttons_[i], answer, event)) return OnClick(static_cast<Button>(i), answer);
        if (answer != kEventNotTaken) return answer;
    }
    return kEventNotTaken;
}

// Opening a dialog hands back the button's own answer and keeps the menu; the other choices answer
// kEventRemoveAndDelete and also set closing_, so a menu that is not deleted at once gives the
// same answer to its next event.
int COptMain::OnClick(Button which, int answer) {
    switch (which) {
        case kLoad:
            loadOpen_ = true;
            fileDialog_ = std::make_unique<CFileDialog>(GetText("LOADGAME"), background_.get(), false, "");
            return answer;
        case kSave: {
            const CKVPlayer* player = GetLocalPlayer();
            const std::string name = MakeDefaultSaveName(player != nullptr ? player->GetName() : "", GetCurrentDate());
            fileDialog_ = std::make_unique<CFileDialog>(GetText("SAVEGAME"), background_.get(), true, name.c_str());
            saveOpen_ = true;
            return answer;
        }
        case kOptions:
            config_ = std::make_unique<CGameConfig>(background_.get());
            configOpen_ = true;
            return answer;
        case kHints:
            OpenHints();
            closing_ = true;
            return kEventRemoveAndDelete;
        case kQuit:
            // The menu only asks. A yes returns as _CKVEVT_QUESTION_YES_ and is dealt with in
            // CKVPlayer::HandleQuestionAnswer, after this menu has closed.
            CQuestionBox::Open(CNetwork::IsNetworkGame() ? (IsAuthority() ? "QUITHOST" : "QUITCLIENT") : "QUIT");
            closing_ = true;
            return kEventRemoveAndDelete;
        case kBack:
        default:
            closing_ = true;
            return kEventRemoveAndDelete;
    }
}

// An open dialog takes the place of the heading and the buttons; only the background is drawn
// beneath it.
int COptMain::Draw(std::int32_t pass) {
    background_->Draw(pass);
    if (fileDialog_) return fileDialog_->Draw(pass);
    if (config_) return config_->Draw(pass);
    // The heading is written straight into an image, so it must go to the one the background is
    // drawn on: its target image if it has one, else the back buffer.
    CImage* back = background_->GetTargetImage() != nullptr ? background_->GetTargetImage() : CVideo::GetBackBuffer();
    const Point at = background_->GetScreenPosition();
    if (CFont* bold = GetFont("18bold.bmp"); bold != nullptr && back != nullptr) {
        const std::int32_t colour = GetInterfaceColour(FindInterfaceColourIndex("opt_header", kColourSectionText));
        bold->DrawCentred(GetText("OPTHEADER"), at.x + background_->GetFrameWidth() / 2, at.y + 32, *back, colour);
    }
    for (const auto& button : buttons_) button->Draw(pass);
    return 0;
}

Point GetOptionsMenuOrigin() { return g_origin; }

// A menu that is already open is returned as it is, and g_ownedMenu is left alone, so a menu made
// elsewhere does not become owned here.
COptMain* OpenOptionsMenu() {
    if (COptMain* open = GetOptionsMenu()) return open;
    g_ownedMenu = new COptMain();
    return g_ownedMenu;
}

void CloseOptionsMenu() {
    COptMain* menu = g_ownedMenu;
    // Cleared before the deletion, so a second call made while the destructor runs finds nothing
    // to delete.
    g_ownedMenu = nullptr;
    delete menu;
}

// Deletes only after HandleEvent has returned, so the menu is never destroyed inside its own
// method. After an answer of kEventRemoveAndDelete the caller must not use a pointer to an owned
// menu.
int OfferToOptionsMenu(CKVEvent* event) {
    COptMain* menu = GetOptionsMenu();
    if (menu == nullptr) return kEventNotTaken;
    const int answer = menu->HandleEvent(event);
    if (answer == kEventRemoveAndDelete && menu == g_ownedMenu) CloseOptionsMenu();
    return answer;
}
