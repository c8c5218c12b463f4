/*
 * Runs the single-player page, where a scenario or save is chosen, then a nation, then optionally
 * the victory terms and game options, before Start or Back closes the page. HandleEvent passes
 * each event down a fixed chain: file lists, options box, shields or victory panel, log, page
 * buttons. ChooseFile builds the scenario panel, and the info and victory panels work from the
 * header it read, so a new choice resets what depended on the old one. The page's victory type and
 * values are shared with the victory panel, which edits the values in place; Start finally copies
 * them into the game settings.
 */
#include "frontend/front_single_player.h"

#include <algorithm>
#include <strings.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "frontend/front_entries.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "game/victory_targets.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/shell_text.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"

namespace {

constexpr std::int32_t kFrontSinglePlayerColourFrontInfo = 9;
constexpr std::int32_t kColourFrontInfoGlobal = 13;
constexpr std::int32_t kColourFrontInfoDate = 14;
// The log box is made 354 wide and its rows 8 less than that.
constexpr std::int32_t kLogRowWidth = 346;
// This limit and the next go to FillTextFormat, which cuts a log line off at that many bytes.
constexpr std::size_t kChangeLineLimit = 512;
constexpr std::size_t kFrontSinglePlayerVictoryLineLimit = 150;

std::int32_t FrontSinglePlayerOffsetX() { return GetShellSettings().ScreenOffsetX; }
std::int32_t FrontSinglePlayerOffsetY() { return GetShellSettings().ScreenOffsetY; }

// The constructor walks the buttons and this table with one index, so their sizes must agree.
static_assert(CFrontEndSinglePlayer::kButtonCount == std::tuple_size_v<decltype(kScenarioPageButtons)>);

// Draws nothing when the font or the back buffer is missing, so Draw can call it without checks.
void DrawHeading(const char* key, std::int32_t x, std::int32_t y) {
    CFont* font = GetFont("20bold.bmp");
    CImage* back = CVideo::GetBackBuffer();
    if (font != nullptr && back != nullptr)
        font->DrawCentredShadowed(GetText(key), x, y, *back, GetInterfaceColour(kFrontSinglePlayerColourFrontInfo));
}

}  // namespace

// Splits "country > player" at the first '>', dropping one character on each side of it. In
// "France > Ann" the mark is at 7, so the country is the first 6 characters and the player starts
// at 9. The dropped characters are not checked to be spaces. A line without a usable mark gives
// nullopt.
std::optional<std::pair<std::string, std::string>> SplitPlayerLine(const std::string& line) {
    const std::size_t mark = line.find('>');
    // The country name ends two characters before the '>': a '>' at the
    // start of the line leaves no room for one.
    if (mark == std::string::npos || mark < 2) return std::nullopt;
    std::string country = line.substr(0, mark - 1);
    // The check keeps substr from throwing when the line ends right at the '>'; the player is then
    // empty.
    std::string player = mark + 2 <= line.size() ? line.substr(mark + 2) : std::string();
    return std::make_pair(std::move(country), std::move(player));
}

// Fills %s, %d and %i with the arguments in order, each already text, so the kind of placeholder
// makes no difference. "%s: %d%%" with "Tax" and "5" gives "Tax: 5%". Working on strings this way
// means a text with too many placeholders cannot read past the arguments.
std::string FillTextFormat(const std::string& format, std::initializer_list<std::string> arguments,
                           std::size_t limit) {
    std::string out;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < format.size() && out.size() < limit; ++i) {
        const char c = format[i];
        // A '%' that is the last character has no kind after it and is copied as it stands.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const char kind = format[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
        } else if (kind == 's' || kind == 'd' || kind == 'i') {
            // A placeholder beyond the last argument leaves no text, and its two characters are
            // still skipped.
            if (next != arguments.end()) out += *next++;
            ++i;
        } else {
            // Only the '%' is copied here, and the loop then copies what follows as plain text.
            // "%02d" therefore comes out unchanged and uses up no argument.
            out += c;
        }
    }
    // The loop tests the length only between steps, so one long argument can carry the text past
    // the limit.
    if (out.size() > limit) out.resize(limit);
    return out;
}

// Does nothing outside a network session. An unchanged country returns before the announcement, so
// repeating the same choice sends nothing more.
void SetLocalPlayerCountry(std::int32_t country) {
    CDirectPlay* session = GetDirectPlay();
    if (session == nullptr || !session->IsInSession()) return;
    const std::int32_t local = session->GetLocalPlayerIndex();
    if (local < 0 || local >= kMaxNetPlayers) return;
    NetPlayerSlot& slot = session->GetPlayerTable()[local];
    if (slot.country == country) return;
    // The slot is written before the announcement, which is given no country of its own.
    slot.country = country;
    session->AnnounceCountryChoice();
}

// The buttons must exist before the panels are made, because the victory and options panels are
// handed pointers to them. Accept goes to both panels, which is why only one of them may be open
// at a time.
CFrontEndSinglePlayer::CFrontEndSinglePlayer() : CFrontEndPageBase(kBackground) {
    const std::int32_t ox = FrontSinglePlayerOffsetX();
    const std::int32_t oy = FrontSinglePlayerOffsetY();
    CFont* bold14 = GetFont("14bold.bmp");
    const std::string picture = GetInterfaceImagePath("ibb\\btn_frontend.bmp");
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto button = std::make_unique<CKVBtn>(picture.c_str(), 0);
        DrawButtonCaption(*button, kScenarioPageButtons[i].caption, bold14);
        if (kScenarioPageButtons[i].x < 0)
            button->SetPosition(-100, -100);
        else
            button->SetPosition(ox + kScenarioPageButtons[i].x, oy + kScenarioPageButtons[i].y);
        buttons_[i] = std::move(button);
    }
    // Info, Victory and Options stay down while their panel shows.
    for (Button toggle : {kInfo, kVictory, kOptions}) GetButton(toggle).springsBack = 0;

    scenarioList_ = std::make_unique<CFEListBox>(144, 220);
    scenarioList_->SetPosition(ox + 26, oy + 110);
    saveList_ = std::make_unique<CFEListBox>(144, 142);
    saveList_->SetPosition(ox + 26, oy + 420);
    for (CFEListBox* list : {scenarioList_.get(), saveList_.get()}) list->font = bold14 != nullptr ? bold14 : list->font;
    FillListFromFolder(kScenarioFolder, *scenarioList_);
    FillListFromFolder(kSaveFolder, *saveList_);

    victory_ = std::make_unique<CFEVictory>(false, fields_, values_, &GetButton(kAccept), &GetButton(kCancel));
    // The victory panel places Accept and Cancel while it is open.
    GetButton(kAccept).SetPosition(-100, -100);
    GetButton(kCancel).SetPosition(-100, -100);
    options_ = std::make_unique<CFrontendOptions>(&GetButton(kAccept), &GetButton(kOptionsBack));
    GetButton(kAccept).SetPosition(-100, -100);
    GetButton(kOptionsBack).SetPosition(-100, -100);
    log_ = std::make_unique<CNewListBox>(354, 161, 0);
    log_->SetPosition(ox + 246, oy + 390);
    LowerInputGuard();
}

// The info panel was given the header's pointer, so it goes before the scenario panel and the
// header.
CFrontEndSinglePlayer::~CFrontEndSinglePlayer() {
    info_.reset();
    victory_.reset();
    options_.reset();
    // The header read for the page goes with it unless a game is to start
    // from it (the game reads its file again and replaces it).
    CKVScenarioInformation* header = scenario_ != nullptr ? scenario_->GetHeader() : nullptr;
    // The pointer was fetched above because the panel that hands it out ends here. The header is
    // deleted only while it is still the program-wide one; if another has taken its place, this
    // page leaves it alone.
    scenario_.reset();
    if (!started_ && header != nullptr && header == GetScenarioInformation()) delete header;
}

void CFrontEndSinglePlayer::AddLogLine(const std::string& text, std::int32_t colour) {
    auto* row = new CNewListBoxString(GetFont("14.bmp"), text.c_str(), kLogRowWidth, GetInterfaceColour(colour), false);
    row->target = log_->target;
    log_->AddTail(row);
    log_->ScrollDown();
}

// The sentence is kept as two texts that are joined before filling. The first placeholder takes
// the option's label and the second its value in words.
void CFrontEndSinglePlayer::AddChangeLine(std::int32_t optionId, std::int32_t recordValue) {
    const std::string format = std::string(GetText("FECLI_HOSTSET1")) + GetText("FECLI_HOSTSET2");
    const std::string line = FillTextFormat(
        format, {GetText(CFrontendOptions::LabelOf(optionId)), CFrontendOptions::RecordValueText(optionId, recordValue)},
        kChangeLineLimit);
    AddLogLine(line, kColourFrontInfoGlobal);
}

// The type picks both the text and the value: values_[0] is the end year, values_[1] the supremacy
// target and values_[2] the deathmatch share. Any type other than supremacy or deathmatch is
// logged as standard.
void CFrontEndSinglePlayer::AddVictoryLine() {
    std::string line;
    if (victoryType_ == CFEVictory::kSupremacy)
        line = FillTextFormat(GetText("FEVIC_SUPREMACY_LOG"), {std::to_string(values_[1])}, kFrontSinglePlayerVictoryLineLimit);
    else if (victoryType_ == CFEVictory::kDeathmatch)
        line = FillTextFormat(GetText("FEVIC_DEATHMATCH_LOG"), {std::to_string(values_[2])}, kFrontSinglePlayerVictoryLineLimit);
    else
        line = FillTextFormat(GetText("FEVIC_STANDARD_LOG"), {std::to_string(values_[0])}, kFrontSinglePlayerVictoryLineLimit);
    auto* row = new CNewListBoxString(GetFont("14.bmp"), line.c_str(), kLogRowWidth,
                                      GetInterfaceColour(kColourFrontInfoGlobal), false);
    row->target = log_->target;
    log_->AddTail(row);
    for (int i = 0; i < 3; ++i) log_->ScrollDown();
}

// Makes the slot the selected nation and rebuilds the info panel for it. A negative slot leaves no
// panel, and HandleEvent then keeps Start disabled.
void CFrontEndSinglePlayer::ShowNation(std::int32_t slot) {
    selectedNation_ = slot;
    info_.reset();
    if (slot >= 0 && scenario_ != nullptr)
        info_ = std::make_unique<CFrontendInfo>(slot, scenario_->GetHeader(), &GetButton(kNationBack),
                                                &GetButton(kStrategy));
}

// Acts only on a line naming the player in the options record, in any case of letters.
// ReserveNation then locks the other shields, and the nation is shown at once if it has a shield.
void CFrontEndSinglePlayer::ApplyPlayerReservation(const std::string& line) {
    const auto parts = SplitPlayerLine(line);
    if (!parts || scenario_ == nullptr) return;
    if (strcasecmp(parts->second.c_str(), GetConfigRecord().playerName) != 0) return;
    const CFrontendScenario::Reservation reserved = scenario_->ReserveNation(parts->first);
    if (reserved.slot >= 0) ShowNation(reserved.slot);
}

// Loads the row's file and brings the whole page back to that file's state. The old info panel
// goes first because it was given the previous header. The selection is cleared before the player
// lines are read, since a reservation among them sets it again.
void CFrontEndSinglePlayer::ChooseFile(CFrontEndEntry& row) {
    row.clickedMark = 1;
    chosenRow_ = &row;
    info_.reset();
    // A row without a folder gives its bare name. Otherwise folder and name are joined, without
    // the ".kvs" that is added further down.
    chosenPath_ = row.GetFolder().empty() ? std::string(row.GetText()) : row.GetFolder() + "\\" + row.GetText();
    scenario_ = std::make_unique<CFrontendScenario>(chosenPath_.c_str());
    selectedNation_ = -1;

    log_->Clear();
    CKVScenarioInformation* header = scenario_->GetHeader();
    if (header != nullptr) {
        // Both bounds are needed: the header's count may exceed the slots that slotCountries is
        // read for. Each slot gives a country, and the nation is looked up by that country, not by
        // the slot.
        for (std::int32_t slot = 0; slot < header->GetSelectableNationCount() && slot < kScenarioCountrySlots; ++slot) {
            const CKVSelectableNation* nation =
                header->GetSelectableNation(header->slotCountries[static_cast<std::size_t>(slot)]);
            if (nation == nullptr) continue;
            ApplyPlayerReservation(nation->playerName);
            // Every player line that is not empty is logged, including those reserved for someone
            // else.
            if (!nation->playerName.empty()) AddLogLine(nation->playerName, kColourFrontInfoGlobal);
        }
        char date[kShortStringSize];
        FormatDate(date, header->startDate);
        AddLogLine(FillTextFormat(GetText("STARTDATE"), {date}, kChangeLineLimit), kColourFrontInfoDate);
        // A kept option record lies beside a save as its ".cfg": the path
        // is never taken from the file itself.
        const std::string file = chosenPath_ + ".kvs";
        LoadConfigForSave(file.c_str(), !header->optionFile.empty());
        // A type of -1 means the file sets none and becomes standard. Other values are held to 0
        // to 2, so a 7 would be read as 2, deathmatch.
        victoryType_ = header->gameType != -1 ? std::clamp(header->gameType, 0, 2) : 0;
    } else {
        victoryType_ = 0;
    }

    // A reservation has shown its nation; otherwise none is chosen yet.
    if (selectedNation_ < 0) info_.reset();
    // Any panel left open belonged to the previous file. Victory and Start are enabled again by
    // HandleEvent once a nation is selected.
    victoryOpen_ = 0;
    optionsOpen_ = 0;
    GetButton(kVictory).Release();
    GetButton(kVictory).Disable();
    GetButton(kStart).Disable();
    GetButton(kOptions).Release();

    // Only the end year comes from the file, 0 without a header. The other two start from the
    // defaults, so targets typed for an earlier file do not carry over.
    values_ = {header != nullptr ? header->endYear : 0, kDefaultSupremacyTarget, kDefaultDeathmatchTarget};
    // The fixed type is set before SetVictory loads the panel, so the panel never loads with the
    // previous file's lock.
    victory_->fixedType = scenario_->GetFileGameType();
    victory_->SetVictory(header != nullptr ? header->startYear : 0, header != nullptr ? header->endYear : 0,
                         victoryType_, values_[0], values_[1], values_[2]);
}

// Logs one line for each reported option whose value differs from the snapshot taken when the box
// opened. An option changed and then changed back gives no line.
void CFrontEndSinglePlayer::CloseOptions() {
    optionsOpen_ = 0;
    const ConfigRecord& record = GetConfigRecord();
    for (std::size_t i = 0; i < kReportedOptions.size(); ++i) {
        // The snapshot follows the table's order, so one index serves both.
        const std::int32_t now = record.*kReportedOptions[i].field;
        if (now == snapshot_[i]) continue;
        AddChangeLine(kReportedOptions[i].id, now);
    }
    GetButton(kOptions).Release();
    GetButton(kStart).Enable();
    GetButton(kAccept).SetPosition(-100, -100);
    GetButton(kOptionsBack).SetPosition(-100, -100);
}

// Ends the victory panel in one of three ways: accepted unchanged, which only closes it; accepted
// with changes, which stores and logs them; or cancelled, which restores what HandleButtons saved
// on opening.
void CFrontEndSinglePlayer::CloseVictory(bool accepted) {
    if (accepted) {
        const std::int32_t type = victory_->GetSelectedType();
        // The panel edits values_ directly, so the copies saved on opening are the only record of
        // the earlier terms.
        if (type == savedType_ && values_ == savedValues_) {
            victoryOpen_ = 0;
            GetButton(kVictory).Release();
            GetButton(kAccept).SetPosition(-100, -100);
            GetButton(kCancel).SetPosition(-100, -100);
            return;
        }
        victoryType_ = type;
        SetGameEndDate(values_[0]);
        SetSupremacyTarget(values_[1]);
        SetDeathmatchTarget(values_[2]);
        const CKVScenarioInformation* header = scenario_ != nullptr ? scenario_->GetHeader() : nullptr;
        // Reloading the panel also sets the program-wide game type to the accepted one.
        victory_->SetVictory(header != nullptr ? header->startYear : 0, header != nullptr ? header->endYear : 0,
                             victoryType_, values_[0], values_[1], values_[2]);
        AddVictoryLine();
        ConfigRecord& record = GetConfigRecord();
        // Accepting supremacy while baseVP and missions are both 0 switches baseVP on in the
        // options record. If either is already set, the record is left as it is.
        if (victoryType_ == CFEVictory::kSupremacy && record.baseVP == 0 && record.missions == 0) {
            record.baseVP = 1;
            const std::size_t at = 6;  // baseVP's place among the reported options
            if (snapshot_[at] != record.baseVP) AddChangeLine(CFrontendOptions::kBaseVP, record.baseVP);
        }
    } else {
        // Cancelling has to undo edits already made in values_, and the type is put back in the
        // program-wide header as well.
        values_ = savedValues_;
        victoryType_ = savedType_;
        if (CKVScenarioInformation* header = GetScenarioInformation()) header->gameType = victoryType_;
    }
    victoryOpen_ = 0;
    GetButton(kVictory).Release();
    GetButton(kAccept).SetPosition(-100, -100);
    GetButton(kCancel).SetPosition(-100, -100);
}

// Clears the flags and releases the buttons only; it neither restores nor stores what a panel was
// editing.
void CFrontEndSinglePlayer::ClosePanels() {
    victoryOpen_ = 0;
    optionsOpen_ = 0;
    GetButton(kInfo).Release();
    GetButton(kVictory).Release();
    GetButton(kOptions).Release();
}

// The controllers are reset first, so a country set to human earlier does not stay so beside the
// new choice. Without a shield the country stays -1 and gets no controller.
void CFrontEndSinglePlayer::Start() {
    ResetCountryControllers();
    std::int32_t country = -1;
    if (scenario_ != nullptr) {
        if (const CFEShieldButton* shield = scenario_->GetShield(selectedNation_)) country = shield->GetCountry();
    }
    if (country > 0) SetControllerKind(country, kControllerLocalHuman);
    SetLocalPlayerCountry(country);
    // The game this Start builds takes the victory type and end year shown
    // (the file's own unless the panel changed them), not an end year a
    // panel accepted for an earlier game.
    SetChosenGameType(victoryType_);
    SetGameEndDate(values_[0]);
    // From here on the destructor leaves the header alone.
    started_ = 1;
    SetForward(true);
}

// Answers nothing while a panel is open, since the panel's own buttons close it. Start and Back
// both answer kEventRemoveAndDelete to end the page, and SetForward tells the two apart.
int CFrontEndSinglePlayer::HandleButtons(CKVEvent* event) {
    if (victoryOpen_ != 0 || optionsOpen_ != 0) return kEventNotTaken;
    for (Button which : {kVictory, kOptions, kStart, kBack}) {
        CKVBtn& button = GetButton(which);
        if (button.HandleEvent(event) == 0 || button.clicked == 0) continue;
        if (button.state != 0 && which != kStart && which != kBack) {
            // ClosePanels releases all three toggles, including the one just clicked, so that one
            // is pressed again afterwards.
            ClosePanels();
            button.Press();
        }
        switch (which) {
            case kVictory: {
                if (scenario_ == nullptr) return kEventTaken;
                victoryOpen_ = 1;
                optionsOpen_ = 0;
                // Saved before the panel is loaded, so that Cancel can bring back these terms and
                // an unchanged Accept can be recognised.
                savedValues_ = values_;
                savedType_ = victoryType_;
                GetButton(kVictory).Press();
                GetButton(kInfo).Release();
                victory_->PlaceButtons();
                const CKVScenarioInformation* header = scenario_->GetHeader();
                victory_->fixedType = scenario_->GetFileGameType();
                victory_->SetVictory(header != nullptr ? header->startYear : 0, header != nullptr ? header->endYear : 0,
                                     victoryType_, values_[0], values_[1], values_[2]);
                return kEventTaken;
            }
            case kOptions:
                optionsOpen_ = 1;
                victoryOpen_ = 0;
                GetButton(kOptions).Press();
                // Taken before the box handles any event, so CloseOptions compares with the values
                // from before the visit.
                snapshot_ = TakeReportedOptionSnapshot();
                options_->Refresh();
                return kEventTaken;
            case kStart:
                Start();
                return kEventRemoveAndDelete;
            case kBack:
                SetForward(false);
                return kEventRemoveAndDelete;
            default:
                break;
        }
    }
    return kEventNotTaken;
}

// The order of the steps matters. Button states are set first and then narrowed, the lists come
// before the panels so another file can be picked while one is open, and the page's buttons see
// only events that nothing before them has answered.
int CFrontEndSinglePlayer::HandleEvent(CKVEvent* event) {
    if (RunInputGuard()) return kEventTaken;
    if (event == nullptr) return kEventNotTaken;

    // Button states.
    CKVBtn& start = GetButton(kStart);
    // Together the two blocks leave all five buttons enabled when no panel is open. With one panel
    // open, its own block is skipped for the other's flag and the remaining four buttons are
    // disabled.
    if (optionsOpen_ == 0) {
        for (Button b : {kStart, kOptions, kInfo, kBack}) {
            if (victoryOpen_ != 0) GetButton(b).Disable();
            else GetButton(b).Enable();
        }
    }
    if (victoryOpen_ == 0) {
        for (Button b : {kStart, kVictory, kInfo, kBack}) {
            if (optionsOpen_ != 0) GetButton(b).Disable();
            else GetButton(b).Enable();
        }
    }

    // The file lists.
    for (CFEListBox* list : {scenarioList_.get(), saveList_.get()}) {
        if (list->HandleEvent(event) == 0) continue;
        // The marks are cleared in both lists, so a scenario and a save are never marked together.
        for (CFEListBox* each : {scenarioList_.get(), saveList_.get()})
            for (auto* node = each->GetHead(); node != nullptr; node = node->next)
                if (auto* row = dynamic_cast<CFrontEndEntry*>(node->item)) row->clickedMark = 0;
        auto* row = dynamic_cast<CFrontEndEntry*>(list->clicked);
        if (row == nullptr) return kEventTaken;
        chosenRow_ = row;
        row->clickedMark = 1;
        // Only releasing the left button loads the file; other events the list takes just move the
        // mark.
        if (event->GetType() == _CKVEVT_MOUSELBUP_) ChooseFile(*row);
        return kEventTaken;
    }

    // The options box.
    if (optionsOpen_ != 0) {
        start.Disable();
        const int answer = options_->HandleEvent(event);
        // An answer of 0 falls through to the log, while a removal answer means the box is done.
        // The page keeps the box for the next opening and only closes it.
        if (answer != 0 && answer != kEventRemoveAndDelete) return answer;
        if (answer == kEventRemoveAndDelete) {
            CloseOptions();
            return kEventTaken;
        }
    }

    // Nothing to start without a nation.
    if (selectedNation_ < 0) {
        // This must come after the enabling above, which would otherwise make Start available with
        // no nation selected.
        for (Button b : {kVictory, kStart, kInfo}) GetButton(b).Disable();
    }

    // The panels.
    if (scenario_ != nullptr && optionsOpen_ == 0) {
        // The shields get no events while the victory panel is open, so the nation cannot change
        // under it.
        if (victoryOpen_ == 0) {
            const int answer = scenario_->HandleEvent(event);
            if (answer != 0) {
                const std::int32_t selection = scenario_->GetSelected();
                if (selection < 0) {
                    selectedNation_ = -1;
                    // The country -1 stands for no shield, so this releases every shield that is
                    // not locked.
                    scenario_->SelectNation(-1);
                    info_.reset();
                } else if (selection != selectedNation_) {
                    ShowNation(selection);
                }
                return answer;
            }
            if (info_ != nullptr) {
                if (const int infoAnswer = info_->HandleEvent(event); infoAnswer != 0) return infoAnswer;
            }
        } else {
            start.Disable();
            if (victory_->HandleEvent(event) == kEventRemoveAndDelete) {
                // The panel has already written its fields to values_ by reference, so only the
                // outcome is passed on.
                CloseVictory(victory_->Accepted());
                return kEventTaken;
            }
        }
    }

    // The log.
    log_->HandleEvent(event);

    // The page's buttons.
    if (const int answer = HandleButtons(event); answer != 0) return answer;

    // Info shows pressed while a nation's panel is up.
    if (victoryOpen_ == 0 && optionsOpen_ == 0 && selectedNation_ >= 0) GetButton(kInfo).Press();
    return kEventNotTaken;
}

// Paints from back to front: background, button shadows, log and headings, then the middle of the
// page, and last the lists and buttons. The middle shows one thing at a time: options, victory,
// the nation, or a hint saying what to choose.
int CFrontEndSinglePlayer::Draw(std::int32_t pass) {
    CFrontEndPageBase::Draw(pass);
    const std::int32_t ox = FrontSinglePlayerOffsetX();
    const std::int32_t oy = FrontSinglePlayerOffsetY();
    CImage* back = CVideo::GetBackBuffer();
    for (Button b : {kInfo, kVictory, kOptions, kStart, kBack}) {
        const Point at = GetButton(b).GetPosition();
        DrawFrontEndShadow(kShadowButton, at.x, at.y);
    }
    log_->SetTarget(back);
    log_->Draw(pass);
    DrawHeading("FESTR_SCENARIOS", ox + 109, oy + 66);
    DrawHeading("FESTR_SAVEDGAMES", ox + 109, oy + 390);
    if (optionsOpen_ != 0) options_->Draw(pass);
    if (scenario_ != nullptr) {
        if (info_ != nullptr && victoryOpen_ == 0 && optionsOpen_ == 0) info_->Draw(pass);
        if (victoryOpen_ != 0) victory_->Draw(pass);
        // With a file chosen but no nation shown, the hints take the info panel's place.
        if (info_ == nullptr && victoryOpen_ == 0 && optionsOpen_ == 0) {
            DrawHeading("FESTR_NOCOUNTRY", ox + 510, oy + 200);
            DrawHeading("FESTR_CHANGECOUNTRY", ox + 510, oy + 220);
        }
        scenario_->Draw(pass);
    } else if (optionsOpen_ == 0) {
        DrawHeading("FESTR_NOSCENARIO", ox + 510, oy + 215);
    }
    for (CFEListBox* list : {scenarioList_.get(), saveList_.get()}) {
        list->SetTarget(back);
        list->Draw(pass);
    }
    // Only these five are drawn here; Accept, Cancel and the panels' other buttons were handed to
    // the panels.
    for (Button b : {kInfo, kVictory, kOptions, kStart, kBack}) {
        CKVBtn& button = GetButton(b);
        button.SetTargetImage(back);
        button.Draw(pass);
    }
    return 0;
}
