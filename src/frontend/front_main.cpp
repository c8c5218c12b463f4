/*
 * Builds, runs and draws the main menu page. The constructor makes the buttons and the mod box,
 * fills the drop-down from the mod table and has ApplyChosenMod bring the shell settings in line
 * with the active mod. A new choice in the drop-down goes through the same function, after which
 * the game data is rebuilt and the page asks to be replaced by a fresh copy of itself. A pressed
 * button stores the number of the next page, sets the forward flag and has the page removed; exit
 * instead asks the main window to close.
 */
#include "frontend/front_main.h"

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "core/timer.h"
#include "frontend/config_record.h"
#include "frontend/front_credits.h"
#include "frontend/frontsettings.h"
#include "frontend/version_line.h"
#include "game/scenario_information.h"
#include "platform/window.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/main_window.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "shell/winmain.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"

namespace {

struct FrontMainButtonInfo {
    const char* caption;
    std::int32_t hotkey;
    std::int32_t nextPage;
};
// Escape's key code as the buttons hear it.
constexpr std::int32_t kFrontMainEscapeHotkey = 14;
// Indexed by CFrontEndMain::Button, so the rows must stay in the order of that enum. The array has
// kButtonCount elements: a button added to the enum without a row here would get a null caption
// and page 0.
constexpr FrontMainButtonInfo kButtons[CFrontEndMain::kButtonCount] = {
    {"FEMAINBTN_TUTORIAL", 't', 1},    {"FEMAINBTN_SINGLE", 's', 2},   {"FEMAINBTN_MULTIPLAYER", 'm', 3},
    {"FEMAINBTN_CREDITS", 'c', CFrontCredits::kPageID}, {"FEMAINBTN_SETTINGS", 'i', CFrontSettings::kPageId},
    {"FEMAINBTN_EXIT", kFrontMainEscapeHotkey, -1},
};

// A null pointer counts as an empty string, so a missing mod folder equals the base game's empty
// name. Case is ignored.
bool FrontMainSameText(const char* a, const char* b) {
    return strcasecmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// The current style, kept when the record offers it, else the record's
// first or the fallback. True when it changed.
bool KeepOffered(std::string& current, const std::vector<StyleEntry>& offered, const char* fallback) {
    // A match leaves the current name in its own spelling, even where the record writes it in
    // another case.
    for (const StyleEntry& style : offered)
        if (FrontMainSameText(style.dir.c_str(), current.c_str())) return false;
    current = offered.empty() ? std::string(fallback) : offered.front().dir;
    return true;
}

bool KeepOffered(char (&setting)[ShellSettings::kTextSize], const std::vector<StyleEntry>& offered,
                 const char* fallback) {
    // The fixed-size setting goes through a string so that the overload above decides; the array
    // is written only when that one picked a new name.
    std::string current = setting;
    if (!KeepOffered(current, offered, fallback)) return false;
    CopyShortString(setting, current.c_str());
    return true;
}

// Exit: the clock stops and the window is asked to close, as its close box
// does, so that the program shuts down in order.
void EndTheProgram() {
    if (CKVTimer* clock = GetClock()) clock->Pause();
    if (platform::Window* window = GetMainWindow()) window->PostClose();
}

}  // namespace

bool ApplyChosenMod(const CDropDown& modDropDown) {
    // No choice gives a negative index, which is read as record 0, the base game. The base game
    // asks for an empty folder, so only an index above 0 can name a mod.
    const std::int32_t index = ChosenModIndex(modDropDown);
    const ModRecord& record = GetModRecord(index < 0 ? 0 : index);
    bool changed = false;

    const std::string wanted = index > 0 ? record.folder : std::string();
    if (!FrontMainSameText(wanted.c_str(), get_mod_dir())) {
        set_mod_dir(wanted.empty() ? nullptr : record.ModName().c_str());
        changed = true;
    }
    ShellSettings& s = GetShellSettings();
    // These calls are joined with |= and not ||, because each of them must run: || would skip the
    // remaining styles after the first change.
    changed |= KeepOffered(s.LanguageName, record.styles[kStyleLanguages], "english");
    changed |= KeepOffered(s.FontStyle, record.styles[kStyleFonts], "sorvel");
    changed |= KeepOffered(s.ShieldStyle, record.styles[kStyleShields], "classic");
    // The interface style is not a field of ShellSettings, so it is worked out on a copy and
    // handed to SetInterfaceStyle when a new one was picked.
    std::string interface = GetInterfaceStyleName() != nullptr ? GetInterfaceStyleName() : "";
    if (KeepOffered(interface, record.styles[kStyleInterfaces], "sorvel")) {
        SetInterfaceStyle(interface.c_str());
        changed = true;
    }
    changed |= KeepOffered(s.ColourScaleStyle, record.styles[kStyleColourScales], "sorvel");
    return changed;
}

// Out-of-range values, kButtonCount included, give -1, the same answer as exit.
std::int32_t CFrontEndMain::NextPageOf(Button button) {
    return button >= 0 && button < kButtonCount ? kButtons[button].nextPage : -1;
}

CFrontEndMain::CFrontEndMain() : CFrontEndPageBase(kBackground) {
    const ShellSettings& settings = GetShellSettings();
    const std::int32_t ox = settings.ScreenOffsetX;
    const std::int32_t oy = settings.ScreenOffsetY;
    CFont* bold14 = GetFont("14bold.bmp");

    const std::string picture = GetInterfaceImagePath(kButtonPicture);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto button = std::make_unique<CKVBtn>(picture.c_str(), 0);
        button->hotkey = kButtons[i].hotkey;
        DrawButtonCaption(*button, kButtons[i].caption, bold14);
        // Halving the frame width centres the button on x = 400; the sixth button, i = 5, gets the
        // top 332 + 40 * 5 = 532.
        button->SetPosition(ox + kButtonCentreX - button->GetFrameWidth() / 2,
                            oy + kFirstButtonTop + kButtonSpacing * static_cast<std::int32_t>(i));
        buttons_[i] = std::move(button);
    }
    // The tutorial is played only without a mod: off the screen, the
    // button hears neither clicks nor its hotkey.
    if (get_mod_dir() != nullptr) {
        CKVBtn& tutorial = GetButton(kTutorial);
        tutorial.SetPosition(-100, -100);
        tutorial.Release();
        tutorial.Disable();
    }

    // A game played before may have left its type and player slots behind; the menu starts from a
    // clean state. Either object may be absent.
    if (CKVScenarioInformation* header = GetScenarioInformation()) header->gameType = 0;
    if (CDirectPlay* session = GetDirectPlay()) session->ResetPlayerSlots();

    modBox_ = std::make_unique<CSprite>(GetInterfaceImagePath(kModBoxPicture).c_str());
    modBox_->ReloadImage();
    const std::int32_t boxWidth = modBox_->GetWidth();
    // A style's box taller than the room above the first button rises by
    // the difference: it never covers the Tutorial button.
    const std::int32_t boxTop = std::min(kModBoxTop, kFirstButtonTop - kModBoxGap - modBox_->GetHeight());
    // A box 78 high keeps the top min(250, 332 - 4 - 78) = 250, while one 90 high starts at 238.
    modBox_->SetPosition(ox + kButtonCentreX - boxWidth / 2, oy + boxTop);
    if (CImage* box = modBox_->GetImage(); box != nullptr && bold14 != nullptr)
        bold14->DrawCentred(GetText("FEMAIN_SELECTMOD"), boxWidth / 2, (36 - bold14->GetLineHeight()) / 2, *box,
                            GetInterfaceColour(kColourInfo));
    modList_ = std::make_unique<CDropDown>(GetText("DROPDOWN_NO_MOD"));
    const Point box = modBox_->GetPosition();
    modList_->SetPosition(box.x + kModListX, box.y + kModListY);

    // This has to come first: filling the drop-down and finding the active record both work on the
    // table it builds, and the entry at position i is taken to be record i.
    EnumerateModsAndStyles();
    const std::vector<CNewListBoxEntry*> entries = FillModDropDown(*modList_);
    // Without a record of the active mod the first entry, the base game,
    // stays chosen.
    if (const std::int32_t active = FindActiveModRecord(); active >= 0 && active < static_cast<std::int32_t>(entries.size()))
        modList_->SetSelection(entries[static_cast<std::size_t>(active)]);
    // The styles offered may differ from those in the settings even without a new choice, so the
    // check runs at each opening of the page.
    if (ApplyChosenMod(*modList_)) WriteCurrentSettings(modList_.get());
}

// Defined here because the header only declares the button, sprite and drop-down classes, and
// unique_ptr needs the full types to delete them.
CFrontEndMain::~CFrontEndMain() = default;

int CFrontEndMain::HandleEvent(CKVEvent* event) {
    if (RunInputGuard()) return kEventTaken;
    if (event == nullptr) return kEventNotTaken;

    // The selection is compared by entry pointer before and after the event: the list also answers
    // events that choose nothing new, and those must not trigger a rebuild.
    CNewListBoxEntry* before = modList_->GetSelection();
    if (int answer = modList_->HandleEvent(event); answer != 0) {
        if (modList_->GetSelection() == before) return answer;
        ApplyChosenMod(*modList_);
        // The mod's own pictures, texts and rules replace the loaded ones;
        // the next page loads the shared shadows of its interface again.
        FreeFrontEndImages();
        ReinitialiseGame(true);
        // The base game's entry is named from the text table, which has just been loaded again,
        // perhaps in another language.
        GetModRecord(0).name = GetText("FESETTINGS_ORIGINAL");
        WriteCurrentSettings(modList_.get());
        // The next page is this one again: the buttons, captions and box here still hold the old
        // mod's pictures and texts.
        nextPage_ = kPageId;
        SetForward(true);
        return kEventRemoveAndDelete;
    }
    // While the list is open the buttons hear nothing, so a key or click meant for the list cannot
    // leave the page.
    if (!modList_->IsClosed()) return kEventNotTaken;

    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        CKVBtn& button = *buttons_[i];
        const int answer = button.HandleEvent(event);
        if (answer == 0) continue;
        // An answer without a click, such as one to a press not yet completed, is passed on and
        // the page stays.
        if (!button.clicked) return answer;
        switch (static_cast<Button>(i)) {
            case kExit:
                // Exit sets neither the next page nor the forward flag; the page stays up until
                // the window acts on the close request.
                EndTheProgram();
                return answer;
            case kSinglePlayer:
            case kMultiplayer:
                GetConfigRecord().baseVP = 1;
                break;
            default:
                break;
        }
        nextPage_ = kButtons[i].nextPage;
        SetForward(true);
        return kEventRemoveAndDelete;
    }
    return kEventNotTaken;
}

int CFrontEndMain::Draw(std::int32_t pass) {
    CFrontEndPageBase::Draw(pass);
    CImage* back = CVideo::GetBackBuffer();
    for (const auto& button : buttons_) {
        const Point at = button->GetPosition();
        // The tutorial button parked off the screen while a mod is active.
        if (at.x < 0 || at.y < 0) continue;
        DrawFrontEndShadow(kShadowBigButton, at.x, at.y);
        button->SetTargetImage(back);
        button->Draw(pass);
    }
    DrawVersionLine(*back);
    const Point box = modBox_->GetPosition();
    DrawFrontEndShadow(kShadowDoubleBox, box.x, box.y);
    modBox_->SetTargetImage(back);
    modBox_->Draw(pass);
    // Drawn last, so that an opened list lies over the box and the buttons.
    modList_->Draw(pass);
    return 0;
}
