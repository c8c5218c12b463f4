/*
 * Runs the two multiplayer lobbies, the host's and the client's, on a common base that holds the
 * log, the chat line, the player list and the victory, options and nation panels. HandleEvent
 * passes each event down a fixed chain of handlers and stops at the first that answers, so the
 * order of the steps decides who gets it. The host settles country choices and sends out scenario,
 * victory settings and options; the client checks what arrives and copies it into its own state.
 * Accepted victory settings travel as an event even on the host and take effect only when
 * TakeVictory runs. Leaving sets the page's forward flag, and after a start the destructor must
 * not delete the scenario header.
 */
#include "frontend/lobby_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "country/countrydb.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "frontend/file_transfer.h"
#include "frontend/front_end_game.h"
#include "frontend/front_entries.h"
#include "frontend/front_single_player.h"
#include "frontend/score_bar.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "game/victory_targets.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/shell_text.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"

namespace {

constexpr std::int32_t kLobbyPagesLogRowWidth = 346;
constexpr std::size_t kOptionLineLimit = 512;
constexpr std::size_t kVictoryLineLimit = 150;
// A peer's text is shown up to this many characters.
constexpr std::size_t kPeerTextLimit = 300;

std::int32_t OffsetX() { return GetShellSettings().ScreenOffsetX; }
std::int32_t OffsetY() { return GetShellSettings().ScreenOffsetY; }

std::int32_t LobbyPagesColour(const char* key) { return FindInterfaceColourIndex(key); }

// The constructor reads kScenarioPageButtons with the same index as buttons_, so a button added to
// only one of the enum and the table must stop the build.
static_assert(CFrontEndLobby::kButtonCount == std::tuple_size_v<decltype(kScenarioPageButtons)>);

// CloseVictory uses this as an index into the reported options and into the snapshot taken of
// them, so reordering that list means changing this number as well.
constexpr std::size_t kBaseVPIndex = 6;

// The options block's sixteen integers in the record's order.
constexpr std::int32_t ConfigRecord::*kBlockFields[16] = {
    &ConfigRecord::aiAggressiveness, &ConfigRecord::difficulty,   &ConfigRecord::gameSpeed,
    &ConfigRecord::fogOfWar,         &ConfigRecord::conquerCapital, &ConfigRecord::missions,
    &ConfigRecord::baseVP,           &ConfigRecord::sfxVolume,    &ConfigRecord::musicVolume,
    &ConfigRecord::autosave,         &ConfigRecord::showHints,    &ConfigRecord::nextHint,
    &ConfigRecord::aiEventChoices,   &ConfigRecord::fogOfWarOwner, &ConfigRecord::badboyWars,
    &ConfigRecord::civilWars,
};
// Each one's range.
constexpr std::int32_t kBlockRanges[16][2] = {
    {0, 4}, {0, 4}, {0, 7}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 100},
    {0, 100}, {0, 4}, {0, 1}, {0, 1000000}, {0, 2}, {0, 2}, {0, 1}, {0, 1},
};

void LobbyPagesDrawHeading(const char* text, std::int32_t x, std::int32_t y) {
    CFont* font = GetFont("20bold.bmp");
    CImage* back = CVideo::GetBackBuffer();
    if (font != nullptr && back != nullptr)
        font->DrawCentredShadowed(text, x, y, *back, GetInterfaceColour(LobbyPagesColour("front_info")));
}

// Accepts -1, which stands for no country, and otherwise 1 up to one below the database's count:
// with a count of 200, 1 to 199 pass while 0 and 200 fail. Without a database only -1 passes.
bool IsCountryValue(std::int32_t country) {
    if (country == -1) return true;
    const CKVCountryDB* db = GetCountryDB();
    return db != nullptr && country >= 1 && country < db->GetCount();
}

CDirectPlay* Session() { return GetDirectPlay(); }

// Without a session the answer is 0, the same as for a player who really sits in slot 0, so
// callers cannot use it to tell whether a session exists.
std::int32_t LocalSlot() {
    const CDirectPlay* session = Session();
    return session != nullptr ? session->GetLocalPlayerIndex() : 0;
}

// The count is clamped so that loops over the player table stay between 0 and kMaxNetPlayers - 1.
// Without a session it is 0, and such loops do not run at all.
std::int32_t UsedSlots() {
    const CDirectPlay* session = Session();
    return session != nullptr ? std::clamp(session->GetPlayerCount(), 0, kMaxNetPlayers) : 0;
}

// The seed goes out with every scenario announcement the host makes. Without a front end the fixed
// initial seed is used, so there is always a value to send.
std::int32_t FrontEndSeed() {
    const CNewFrontEnd* front = GetFrontEnd();
    return front != nullptr ? front->GetSeed() : CNewFrontEnd::kInitialSeed;
}

}  // namespace

// ---- Checks ---------------------------------------------------------------------------

const char* CheckVictorySettings(const std::int32_t (&settings)[4]) {
    // Returns null when all four settings pass, otherwise the reason for the first that fails,
    // worded to follow the log text in TakeVictory. The order is type, end year, supremacy target,
    // deathmatch target: {1, 1820, 300, 100} passes, while {1, 0, 300, 100} stops at the end year.
    if (settings[0] < 0 || settings[0] > 2) return "its victory type is not 0 to 2";
    if (settings[1] < 1 || settings[1] > kMaxLobbyEndYear) return "its end year is outside 1 to 9999";
    if (settings[2] < 0 || settings[2] > kMaxLobbySupremacy) return "its supremacy target is outside 0 to 999";
    if (settings[3] < kMinLobbyDeathmatch || settings[3] > kMaxLobbyDeathmatch)
        return "its deathmatch target is outside 10 to 750";
    return nullptr;
}

const char* CheckLobbyOptions(const std::int32_t (&options)[16]) {
    // The sixteen numbers stand in the order of kBlockFields, and both ends of a range are
    // allowed: 7 passes for the game speed at index 2, 8 does not. One bad number refuses the
    // whole block, so a caller never applies half of it.
    for (std::size_t i = 0; i < 16; ++i)
        if (options[i] < kBlockRanges[i][0] || options[i] > kBlockRanges[i][1]) return "an option is outside its range";
    return nullptr;
}

std::optional<std::pair<std::string, std::string>> ReadPlayerLine(const std::string& line) {
    const std::size_t mark = line.find(" > ");
    // The line is cut at the first " > " and the three characters of the mark are dropped. "France
    // > Red > Two" gives "France" and "Red > Two". Either part may come back empty; only a line
    // without the mark gives no result.
    if (line.empty() || mark == std::string::npos) return std::nullopt;
    return std::make_pair(line.substr(0, mark), line.substr(mark + 3));
}

CBanMsg::CBanMsg() : CMessageBox(::GetText("BAN_TEXT"), ::GetText("BAN_HEADER"), kDefaultTimeout) {}

// ---- What both lobbies share -----------------------------------------------------------

bool CFrontEndLobby::TakePlayerTableEvent(CKVEvent* event) {
    // Both kinds of event change the table on a client only. The host gets false for them, because
    // its own HandleLobbyEvent decides on countries and keeps the table. True means that the table
    // was updated, which the client uses to decide whether to go on.
    CDirectPlay* session = Session();
    if (event == nullptr || session == nullptr) return false;
    if (event->GetType() == _CKVEVT_PLAYER_DATA_) {
        if (session->IsHost()) return false;
        CKVSendPlayerEventData data;
        if (!ReadEventAs(*event, data)) return false;
        session->UpdatePlayerSlot(PlayerDataRecord::ReadFrom(data.playerRecord));
        return true;
    }
    if (event->GetType() == APPMSG_COUNTRY) {
        if (session->IsHost()) return false;
        CKVSetCountryEventData data;
        // Only the host's confirmations move countries.
        if (!ReadEventAs(*event, data) || data.isHost == 0) return false;
        if (!IsCountryValue(data.values[1])) {
            MOD_LOG("A country choice of country %d is refused: no such country\n", data.values[1]);
            return false;
        }
        bool changed = false;
        for (std::int32_t i = 0; i < UsedSlots(); ++i) {
            NetPlayerSlot& slot = session->GetPlayerTable()[i];
            // The id travels as a signed number while the table keeps it unsigned. An id above
            // 2147483647 would arrive negative, so it is cast back before the comparison.
            if (slot.playerId != static_cast<std::uint32_t>(data.values[0])) continue;
            slot.country = data.values[1];
            changed = true;
        }
        // An id that matches no used slot changes nothing, and the list is then not marked for
        // rebuilding.
        if (changed) session->SetPlayerListChanged(true);
        return changed;
    }
    return false;
}

// The buttons are made first because the victory and options panels further down are given
// pointers to them. The buttons are owned by buttons_ and the panels only borrow them, which is
// why the destructor drops the panels itself, before the members are destroyed.
CFrontEndLobby::CFrontEndLobby(bool host) : CFrontEndPageBase(kBackground), host_(host) {
    const std::int32_t ox = OffsetX();
    const std::int32_t oy = OffsetY();
    CFont* bold14 = GetFont("14bold.bmp");
    CFont* plain14 = GetFont("14.bmp");
    const std::string picture = GetInterfaceImagePath("ibb\\btn_frontend.bmp");
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto button = std::make_unique<CKVBtn>(picture.c_str(), 0);
        DrawButtonCaption(*button, kScenarioPageButtons[i].caption, bold14);
        // The client's Start exists but stays off the screen.
        const bool parked = kScenarioPageButtons[i].x < 0 || (!host && i == kStart);
        // The test looks at the table's own x, before the screen offset is added: an x of -100
        // with an offset of 112 would otherwise land at 12 and show the button.
        if (parked)
            button->SetPosition(-100, -100);
        else
            button->SetPosition(ox + kScenarioPageButtons[i].x, oy + kScenarioPageButtons[i].y);
        buttons_[i] = std::move(button);
    }
    // These three stay down after a click until they are released. HandleButtons relies on this: a
    // state other than 0 after a click means open the panel, 0 means close it.
    for (Button toggle : {kInfo, kVictory, kOptions}) GetButton(toggle).springsBack = 0;
    GetButton(kVictory).Disable();
    GetButton(kStart).Disable();

    log_ = std::make_unique<CNewListBox>(354, 161, 0);
    log_->SetPosition(ox + 246, oy + 390);
    chat_ = std::make_unique<CEditBox>(ox + 254, oy + 565, 354, kChatLength, plain14, CVideo::GetBackBuffer());
    chat_->colour = static_cast<std::uint16_t>(GetInterfaceColour(LobbyPagesColour("front_info_player")));

    victory_ = std::make_unique<CFEVictory>(!host, fields_, values_, &GetButton(kAccept), &GetButton(kCancel));
    // Both panels are given the same Accept button. It and the panel's other button are parked off
    // the screen after each panel is made, so that nothing of a closed panel can be seen or
    // clicked.
    GetButton(kAccept).SetPosition(-100, -100);
    GetButton(kCancel).SetPosition(-100, -100);
    picture_ = std::make_unique<CSprite>(kPicture);
    options_ = std::make_unique<CFrontendOptions>(&GetButton(kAccept), &GetButton(kOptionsBack));
    GetButton(kAccept).SetPosition(-100, -100);
    GetButton(kOptionsBack).SetPosition(-100, -100);

    // Room for eight rows and one pixel more: a line height of 16, also the value used when the
    // font is missing, gives 8 * 16 + 1 = 129 pixels.
    const std::int32_t rowHeight = plain14 != nullptr ? plain14->GetLineHeight() : 16;
    players_ = std::make_unique<CNewListBox>(146, 8 * rowHeight + 1, 0);
    players_->SetPosition(ox + 36, oy + 420);
    LowerInputGuard();
}

// The nation panel was built on the scenario's header, so it goes before the scenario. The header
// pointer is fetched while scenario_ still exists, because the header can outlive it. It is
// deleted here only when no game was started and it is still the current scenario information;
// after a start the game goes on using it.
CFrontEndLobby::~CFrontEndLobby() {
    info_.reset();
    victory_.reset();
    options_.reset();
    CKVScenarioInformation* header = scenario_ != nullptr ? scenario_->GetHeader() : nullptr;
    scenario_.reset();
    if (!started_ && header != nullptr && header == GetScenarioInformation()) delete header;
}

void CFrontEndLobby::PassInputGuard() {
    while (GetInputGuard() > 0) RunInputGuard();
}

std::vector<std::string> CFrontEndLobby::GetLogLines() const {
    std::vector<std::string> lines;
    for (auto* node = log_->GetHead(); node != nullptr; node = node->next)
        if (node->item != nullptr) {
            if (auto* row = dynamic_cast<CNewListBoxString*>(node->item))
                lines.emplace_back(row->GetFullText());
            else
                lines.emplace_back(node->item->GetText());
        }
    return lines;
}

// The colour is an index as LobbyPagesColour returns it, not a finished colour value; it is
// converted here. Scrolling down after the row is added keeps the newest line in view.
void CFrontEndLobby::AddLogLine(const std::string& text, std::int32_t colour) {
    auto* row = new CNewListBoxString(GetFont("14.bmp"), text.c_str(), kLobbyPagesLogRowWidth, GetInterfaceColour(colour), false);
    row->target = log_->target;
    log_->AddTail(row);
    log_->ScrollDown();
}

// Writes the log line for one reported option and changes no setting. The value is passed in
// rather than read from the record, so that TakeOptions can log a value before it stores it. An
// index past the end of the list is ignored.
void CFrontEndLobby::AddOptionLine(std::size_t index, std::int32_t value) {
    if (index >= kReportedOptions.size()) return;
    const std::int32_t id = kReportedOptions[index].id;
    const std::string format = std::string(GetText("FECLI_HOSTSET1")) + GetText("FECLI_HOSTSET2");
    const std::string line = FillTextFormat(
        format, {GetText(CFrontendOptions::LabelOf(id)), CFrontendOptions::RecordValueText(id, value)}, kOptionLineLimit);
    AddLogLine(line, LobbyPagesColour("front_info_global"));
}

void CFrontEndLobby::TakeChat(CKVEvent* event) {
    CKVChatEventData data;
    if (!ReadEventAs(*event, data)) return;
    const std::string text(data.GetText());
    // The line's colour follows the sender's slot. For a player in slot 2, sender 2 gets the
    // player's own colour, -1 the one for lines that belong to nobody, and 0 the one for other
    // players.
    const char* colour = data.sender == LocalSlot() ? "front_info_player"
                         : data.sender == -1      ? "front_info_global"
                                                  : "front_info_other";
    // A peer's line is shown letter for letter, never as a format.
    AddLogLine(PlainFontText(text.c_str(), kPeerTextLimit), LobbyPagesColour(colour));
}

// The one place where victory settings take effect, on the host as well as on a client. It checks
// the four numbers, copies them to the page and to the game's global settings, refreshes the panel
// and logs the number that counts for the chosen type.
void CFrontEndLobby::TakeVictory(CKVEvent* event) {
    CKVSetVictoryEventData data;
    if (!ReadEventAs(*event, data)) return;
    if (const char* why = CheckVictorySettings(data.settings)) {
        MOD_LOG("Victory settings refused: %s\n", why);
        return;
    }
    const std::int32_t type = data.settings[0];
    // The event's first number is the type, and the other three move down by one: {1, 1820, 300,
    // 100} becomes type 1 with the values {1820, 300, 100}, that is end year, supremacy target and
    // deathmatch target.
    const CFEVictory::Values values{data.settings[1], data.settings[2], data.settings[3]};
    // The host sends these settings again whenever a player's data arrives or a resync is asked
    // for. Stopping here when nothing differs keeps the log from repeating the same line. It also
    // means that a change must not be written to values_ before its event runs.
    if (type == victoryType_ && values == values_) return;
    victoryType_ = type;
    values_ = values;
    SetChosenGameType(victoryType_);
    SetGameEndDate(values_[0]);
    SetSupremacyTarget(values_[1]);
    SetDeathmatchTarget(values_[2]);
    UpdateVictoryPanel();
    std::string line;
    if (victoryType_ == CFEVictory::kSupremacy)
        line = FillTextFormat(GetText("FEVIC_SUPREMACY_LOG"), {std::to_string(values_[1])}, kVictoryLineLimit);
    else if (victoryType_ == CFEVictory::kDeathmatch)
        line = FillTextFormat(GetText("FEVIC_DEATHMATCH_LOG"), {std::to_string(values_[2])}, kVictoryLineLimit);
    else
        line = FillTextFormat(GetText("FEVIC_STANDARD_LOG"), {std::to_string(values_[0])}, kVictoryLineLimit);
    AddLogLine(line, LobbyPagesColour("front_info_global"));
}

std::int32_t CFrontEndLobby::VictoryStartYear() const {
    const CKVScenarioInformation* header = scenario_ != nullptr ? scenario_->GetHeader() : nullptr;
    return header != nullptr ? header->startYear : 0;
}

std::int32_t CFrontEndLobby::VictoryEndYear() const {
    const CKVScenarioInformation* header = scenario_ != nullptr ? scenario_->GetHeader() : nullptr;
    return header != nullptr ? header->endYear : 0;
}

void CFrontEndLobby::UpdateVictoryPanel() {
    // The type fixed by the file is renewed only while a scenario is shown; without one the panel
    // keeps its former value and both years are passed as 0.
    if (scenario_ != nullptr) victory_->fixedType = scenario_->GetFileGameType();
    victory_->SetVictory(VictoryStartYear(), VictoryEndYear(), victoryType_, values_[0], values_[1], values_[2]);
}

// The old panel is dropped before a new one is made, since both are given the same two buttons. A
// negative slot, or no scenario, leaves no panel at all, although the slot number is stored in
// either case.
void CFrontEndLobby::ShowNation(std::int32_t slot) {
    selectedNation_ = slot;
    info_.reset();
    if (slot >= 0 && scenario_ != nullptr)
        info_ = std::make_unique<CFrontendInfo>(slot, scenario_->GetHeader(), &GetButton(kNationBack),
                                                &GetButton(kStrategy));
}

// Takes back the nation that a scenario's player line reserves for this player. With the local
// name "Red", the line "France > RED" matches, because case is ignored, and France is reserved. A
// reserved country of 0 means that there was none to take. A negative slot still sets the country
// but opens no nation panel.
void CFrontEndLobby::MatchPlayerLine(const std::string& line) {
    const auto parts = ReadPlayerLine(line);
    if (!parts || scenario_ == nullptr) return;
    if (strcasecmp(parts->second.c_str(), GetConfigRecord().playerName) != 0) return;
    const CFrontendScenario::Reservation reserved = scenario_->ReserveNation(parts->first);
    if (reserved.country == 0) return;
    if (reserved.slot >= 0) ShowNation(reserved.slot);
    SetLocalPlayerCountry(reserved.country);
}

// Replaces the scenario and everything that depends on it: the nation panel, the selection, the
// log lines, the options kept with the file and the victory settings. Victory values already
// agreed on are lost here, so whoever sends them must do so after the scenario. A file without a
// header leaves type 0 and end year 0.
void CFrontEndLobby::ShowScenario(const std::string& path) {
    // The panel was built on the old scenario's header and must not outlive it.
    info_.reset();
    scenario_.reset();
    chosenPath_ = path;
    scenario_ = std::make_unique<CFrontendScenario>(chosenPath_.c_str());
    // Cleared before the nations are walked, because MatchPlayerLine may select one on the way.
    // ChooseFile and the client later read selectedNation_ to learn whether that happened.
    selectedNation_ = -1;
    CKVScenarioInformation* header = scenario_->GetHeader();
    if (header != nullptr) {
        // Bounded by the number of slots as well as by the header's own count, since slotCountries
        // is indexed with this number.
        for (std::int32_t slot = 0; slot < header->GetSelectableNationCount() && slot < kScenarioCountrySlots; ++slot) {
            const CKVSelectableNation* nation =
                header->GetSelectableNation(header->slotCountries[static_cast<std::size_t>(slot)]);
            if (nation == nullptr) continue;
            MatchPlayerLine(nation->playerName);
            if (!nation->playerName.empty())
                AddLogLine(PlainFontText(nation->playerName.c_str(), kPeerTextLimit), LobbyPagesColour("front_info_global"));
        }
        char date[kShortStringSize];
        FormatDate(date, header->startDate);
        AddLogLine(FillTextFormat(GetText("STARTDATE"), {date}, kOptionLineLimit), LobbyPagesColour("front_info_date"));
        const std::string file = chosenPath_ + ".kvs";
        LoadConfigForSave(file.c_str(), !header->optionFile.empty());
        // A type of -1 in the header means that none is set and gives 0. Other values are forced
        // into 0 to 2, so a header with 5 ends up as 2 and the type stays within what
        // CheckVictorySettings accepts.
        victoryType_ = header->gameType != -1 ? std::clamp(header->gameType, 0, 2) : 0;
    } else {
        victoryType_ = 0;
    }
    ClosePanels();
    for (Button b : {kInfo, kVictory, kStart}) GetButton(b).Disable();
    // Only the end year comes from the scenario; both targets start from their defaults. This has
    // to be done before UpdateVictoryPanel, which passes these values on.
    values_ = {header != nullptr ? header->endYear : 0, kDefaultSupremacyTarget, kDefaultDeathmatchTarget};
    UpdateVictoryPanel();
}

// Each entry carries its slot number, because slots without a name are skipped and the row says
// nothing about the slot. With names in slots 0 and 2 only, the second row stands for slot 2, and
// Ban depends on getting that 2.
void CFrontEndLobby::RebuildPlayerList() {
    players_->Clear();
    const CDirectPlay* session = Session();
    if (session == nullptr) return;
    CFont* font = GetFont("14.bmp");
    for (std::int32_t i = 0; i < UsedSlots(); ++i) {
        const NetPlayerSlot& slot = session->GetPlayerTable()[i];
        if (!slot.HasName()) continue;
        // A peer's name, shown letter for letter.
        auto* entry = new CPlayerEntry(font, PlainFontText(slot.name.c_str(), kPlayerNameFieldSize).c_str(), i);
        entry->target = players_->target;
        players_->AddTail(entry);
    }
    // Clear has removed the old entries, so the clicked pointer is moved to the first new one, or
    // to null when the list is empty.
    players_->clicked = players_->GetHead() != nullptr ? players_->GetHead()->item : nullptr;
}

// Changes flags and buttons only. Values edited in the victory panel stay in values_, so the
// caller has to put the saved ones back if they are not to count.
void CFrontEndLobby::ClosePanels() {
    victoryOpen_ = 0;
    optionsOpen_ = 0;
    GetButton(kInfo).Release();
    GetButton(kVictory).Release();
    GetButton(kOptions).Release();
    for (Button b : {kAccept, kCancel, kOptionsBack}) GetButton(b).SetPosition(-100, -100);
}

void CFrontEndLobby::SendChatLine() {
    char line[kShortStringSize * 2];
    // The line is put together before the chat box is emptied. snprintf cuts it to the buffer, so
    // a long name leaves less room for the text.
    std::snprintf(line, sizeof line, "<%s> : %s", GetConfigRecord().playerName, chat_->GetText());
    auto* event = new CKVChatEvent(kGlobalID, line, LocalSlot());
    chat_->Clear();
    // Both event handlers ask WasEntered after each event the chat box takes. Without this reset
    // the next key would send another line.
    chat_->SetEntered(false);
    // Sent to everyone and run here, where it comes back as a log line.
    QueueEvent(event);
}

// Brings the page in step with the scenario panel's selection; scenario_ must not be null. The
// country is sent only when the selection differs from selectedNation_, so a second click on the
// same nation sends nothing. Losing the selection gives the country up by sending -1.
int CFrontEndLobby::OfferScenarioPanel(CKVEvent* event) {
    const int answer = scenario_->HandleEvent(event);
    if (answer == 0) return kEventNotTaken;
    const std::int32_t selection = scenario_->GetSelected();
    if (selection < 0) {
        if (selectedNation_ >= 0) {
            info_.reset();
            selectedNation_ = -1;
            GetButton(kInfo).Release();
            SetLocalPlayerCountry(-1);
        }
    } else if (selection != selectedNation_) {
        // Start needs a second used slot. This is only a first step: the host's HandleEvent
        // disables the button again while some player has no country.
        if (IsHostPage() && UsedSlots() > 1) {
            GetButton(kStart).Enable();
            GetButton(kStart).Release();
        }
        ShowNation(selection);
        SetLocalPlayerCountry(scenario_->GetSelectedCountry());
    }
    return answer;
}

// The current type and values are saved before the player can edit them. The page goes back to
// them on cancelling and also on accepting, where the event brings in the new ones.
void CFrontEndLobby::OpenVictory() {
    victoryOpen_ = 1;
    optionsOpen_ = 0;
    savedValues_ = values_;
    savedType_ = victoryType_;
    GetButton(kVictory).Press();
    GetButton(kInfo).Release();
    victory_->PlaceButtons();
    UpdateVictoryPanel();
}

void CFrontEndLobby::OpenOptions() {
    optionsOpen_ = 1;
    victoryOpen_ = 0;
    GetButton(kOptions).Press();
    // CloseOptions compares the record with this snapshot to log just the options that were
    // changed while the panel was open.
    snapshot_ = TakeReportedOptionSnapshot();
    options_->Refresh();
}

void CFrontEndLobby::DrawLobby(std::int32_t pass, const char* noScenarioKey) {
    // The order of the calls is the order of the layers: background, picture and button shadows
    // first, then the open panel, and the five page buttons later so that they lie on their
    // shadows.
    CFrontEndPageBase::Draw(pass);
    const std::int32_t ox = OffsetX();
    const std::int32_t oy = OffsetY();
    CImage* back = CVideo::GetBackBuffer();
    if (picture_ != nullptr && back != nullptr) {
        picture_->SetTargetImage(back);
        picture_->SetPosition(ox + 230, oy + 366);
        picture_->Draw(pass);
    }
    for (Button b : {kInfo, kVictory, kOptions, kStart, kBack}) {
        const Point at = GetButton(b).GetPosition();
        // A parked button stands at -100 and gets no shadow; on the client this is the case for
        // Start.
        if (at.x >= 0) DrawFrontEndShadow(kShadowButton, at.x, at.y);
    }
    LobbyPagesDrawHeading(GetText("FESTR_SCENARIOS"), ox + 109, oy + 66);
    // This counts the used slots, named or not, so the heading can show one player more than the
    // list below has rows while a name is still missing.
    const std::string players = std::to_string(UsedSlots()) + " " + GetText("FESTR_PLAYERS");
    LobbyPagesDrawHeading(players.c_str(), ox + 109, oy + 390);
    if (optionsOpen_ != 0) options_->Draw(pass);
    if (scenario_ != nullptr) {
        // The three panels and the hint for a missing country share one area, so one of them at
        // most is drawn: options or victory when open, otherwise the nation panel or the hint.
        if (info_ != nullptr && victoryOpen_ == 0 && optionsOpen_ == 0) info_->Draw(pass);
        if (victoryOpen_ != 0) victory_->Draw(pass);
        if (selectedNation_ < 0 && victoryOpen_ == 0 && optionsOpen_ == 0)
            LobbyPagesDrawHeading(GetText("FESTR_NOCOUNTRY"), ox + 510, oy + 215);
        scenario_->Draw(pass);
    } else {
        // Drawing also sets button states here: without a scenario Info is released and Victory
        // and Start are disabled at each frame, not only when an event arrives.
        GetButton(kInfo).Release();
        GetButton(kVictory).Disable();
        GetButton(kStart).Disable();
        if (optionsOpen_ == 0) LobbyPagesDrawHeading(GetText(noScenarioKey), ox + 510, oy + 215);
    }
    chat_->Draw(pass);
    log_->SetTarget(back);
    log_->Draw(pass);
    for (Button b : {kInfo, kVictory, kOptions, kStart, kBack}) {
        CKVBtn& button = GetButton(b);
        button.SetTargetImage(back);
        button.Draw(pass);
    }
    players_->SetTarget(back);
    players_->Draw(pass);
}

// ---- The host lobby --------------------------------------------------------------------

CFrontEndHost::CFrontEndHost() : CFrontEndLobby(true) {
    const std::int32_t ox = OffsetX();
    const std::int32_t oy = OffsetY();
    CFont* bold14 = GetFont("14bold.bmp");
    scenarioList_ = std::make_unique<CFEListBox>(144, 220);
    scenarioList_->SetPosition(ox + 26, oy + 110);
    if (bold14 != nullptr) scenarioList_->font = bold14;
    // Scenarios and saved games go into the same list, scenarios first. ChooseFile tells them
    // apart by the folder each row carries.
    FillListFromFolder(CFrontEndSinglePlayer::kScenarioFolder, *scenarioList_);
    FillListFromFolder(CFrontEndSinglePlayer::kSaveFolder, *scenarioList_);

    ban_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_frontend.bmp").c_str(), 0);
    DrawButtonCaption(*ban_, "FEBTN_BAN", bold14);
    ban_->SetPosition(ox + 42, oy + 544);
    ban_->Disable();
    transfers_ = std::make_unique<CFrontFileHostSlots>();
    const InterfaceColour gradient = GetInterfaceColourRGB(LobbyPagesColour("scorebar_gradient"));
    bar_ = std::make_unique<CScoreBar>(1000, 150, gradient.red, gradient.green, gradient.blue);
    bar_->SetHeight(12);
    bar_->SetFrameShown(false);
    bar_->SetTextShown(false);
    // Marks the list as changed so that the first event the page gets fills the player list.
    if (CDirectPlay* session = Session()) session->SetPlayerListChanged(true);
}

CFrontEndHost::~CFrontEndHost() = default;

// True means that no used slot has country -1. It is also true for a session without any used
// slot, so the caller checks separately that more than one slot is in use. Without a session it is
// false.
bool CFrontEndHost::EveryPlayerHasACountry() const {
    const CDirectPlay* session = Session();
    if (session == nullptr) return false;
    for (std::int32_t i = 0; i < UsedSlots(); ++i)
        if (session->GetPlayerTable()[i].country == -1) return false;
    return true;
}

// Sends two events: the sixteen numbers in the order of kBlockFields, then one flag for each
// parsed option. Both are read by position on the other side, so a change in either order has to
// be made for host and client alike.
void CFrontEndHost::SendOptions() {
    auto* options = new CKVSetOptionsEvent(APPSET_OPTIONS);
    const ConfigRecord& record = GetConfigRecord();
    for (std::size_t i = 0; i < 16; ++i) options->GetRecord().options[i] = record.*kBlockFields[i];
    SendEventNow(options);
    std::vector<std::uint8_t> flags;
    for (const CParseOption& option : record.options) flags.push_back(option.flag);
    SendEventNow(new CKVOptionsEvent(flags));
}

// Brings other machines up to date with the page. The scenario goes first because a client ignores
// victory settings until it shows a scenario, and because ShowScenario sets them back to defaults;
// sent the other way round they would be lost. The flags say whether the file and the replaced
// nations are sent too.
void CFrontEndHost::AnnounceLobby(bool scenario, bool countries) {
    if (scenario_ != nullptr) {
        if (scenario) AnnounceScenarioFileInSession(chosenPath_.c_str(), FrontEndSeed());
        auto* victory = new CKVSetVictoryEvent(APPSET_VICTORY);
        victory->GetRecord().settings[0] = victoryType_;
        for (std::size_t i = 0; i < 3; ++i) victory->GetRecord().settings[i + 1] = values_[i];
        SendEventNow(victory);
        const CKVScenarioInformation* header = scenario_->GetHeader();
        if (countries && header != nullptr) {
            for (std::int32_t slot = 0; slot < scenario_->GetShieldCount(); ++slot) {
                const CFEShieldButton* shield = scenario_->GetShield(slot);
                const std::int32_t stored = NationReplacements()[static_cast<std::size_t>(slot)];
                // Only a replacement that the shield really shows is passed on. A stored 0 means
                // that the slot was never changed, and an entry that differs from its shield is
                // skipped.
                if (shield == nullptr || stored <= 0 || stored != shield->GetCountry()) continue;
                const std::int32_t original = originalNations_[static_cast<std::size_t>(slot)];
                // The event names the new country first and the one it replaced second: a slot
                // that began as 12 and now shows 40 sends 40 and 12. A slot that was changed back
                // to its first country needs no event.
                if (original > 0 && original != stored)
                    SendEventNow(new CKVTwoCountryEvent(_CKVEVT_FRONTEND_COUNTRY_CHANGE_, kGlobalID, stored, original));
            }
        }
    }
}

// Loads the chosen file here, then tells the session about it and frees all countries. The steps
// depend on each other: the page must show the new scenario before its path, shields and victory
// settings can be read, and the players' slots are reset only after that.
void CFrontEndHost::ChooseFile(CFrontEndEntry& row) {
    row.clickedMark = 1;
    const std::string path = row.GetFolder().empty() ? std::string(row.GetText()) : row.GetFolder() + "\\" + row.GetText();
    // Replacements made for the former scenario must not carry over, since AnnounceLobby would
    // compare them with the new shields.
    NationReplacements().fill(0);
    ShowScenario(path);
    // The countries are noted right after loading, before a nation can be replaced. AnnounceLobby
    // later needs them to name what a replacement stands for.
    originalNations_.fill(0);
    for (std::int32_t slot = 0; slot < scenario_->GetShieldCount(); ++slot)
        if (const CFEShieldButton* shield = scenario_->GetShield(slot))
            originalNations_[static_cast<std::size_t>(slot)] = shield->GetCountry();
    transfers_->SetChosenPath(chosenPath_.c_str());
    CDirectPlay* session = Session();
    if (session != nullptr && session->IsInSession()) AnnounceScenarioFile(chosenPath_.c_str(), FrontEndSeed());
    // The victory settings (no nation has moved yet).
    AnnounceLobby(false, false);
    if (session != nullptr) {
        session->ResetPlayerSlots();
        session->UpdatePlayerList();
        session->SetPlayerListChanged(true);
        // Every machine hears that the countries are free again.
        for (std::int32_t i = 0; i < UsedSlots(); ++i)
            session->AnnouncePlayerCountry(session->GetPlayerTable()[i].playerId);
    }
    SendOptions();
    // A player line may have chosen this player's nation: it stays his.
    if (selectedNation_ < 0) {
        SetLocalPlayerCountry(-1);
        info_.reset();
    } else {
        // ShowScenario may already have set this country, but the slots have been reset since
        // then, so it is set once more.
        SetLocalPlayerCountry(scenario_->GetSelectedCountry());
    }
}

// Logs each option whose value now differs from the snapshot, then sends the whole set. The log
// lines made here stay on the host; each client writes its own in TakeOptions, against its own
// record.
void CFrontEndHost::CloseOptions() {
    optionsOpen_ = 0;
    const ConfigRecord& record = GetConfigRecord();
    for (std::size_t i = 0; i < kReportedOptions.size(); ++i) {
        const std::int32_t now = record.*kReportedOptions[i].field;
        if (now != snapshot_[i]) AddOptionLine(i, now);
    }
    GetButton(kOptions).Release();
    GetButton(kAccept).SetPosition(-100, -100);
    GetButton(kOptionsBack).SetPosition(-100, -100);
    SendOptions();
}

// Cancelling simply restores the saved type and values. Accepting copies the edited numbers into
// an event and then restores the saved ones too. If the end year was changed from 1820 to 1800,
// the event carries 1800 while the page returns to 1820, and TakeVictory then sees the difference,
// applies 1800 and logs it.
void CFrontEndHost::CloseVictory(bool accepted) {
    ClosePanels();
    if (!accepted) {
        values_ = savedValues_;
        victoryType_ = savedType_;
        return;
    }
    const std::int32_t type = victory_->GetSelectedType();
    // Sent to the clients and run here, where the lobby step applies and
    // logs it.
    auto* victory = new CKVSetVictoryEvent(APPSET_VICTORY);
    victory->GetRecord().settings[0] = type;
    for (std::size_t i = 0; i < 3; ++i) victory->GetRecord().settings[i + 1] = values_[i];
    QueueEvent(victory);
    ConfigRecord& record = GetConfigRecord();
    // The type in force before this acceptance decides (see the victory
    // event: the page's type changes only when it runs).
    if (victoryType_ == CFEVictory::kSupremacy && record.baseVP == 0 && record.missions == 0) {
        record.baseVP = 1;
        if (snapshot_[kBaseVPIndex] != record.baseVP) AddOptionLine(kBaseVPIndex, record.baseVP);
        SendOptions();
    }
    // The queued event then finds a difference and is applied and logged.
    values_ = savedValues_;
    victoryType_ = savedType_;
}

void CFrontEndHost::Ban() {
    CDirectPlay* session = Session();
    if (session == nullptr || selectedPlayer_ == nullptr) return;
    const std::int32_t slot = selectedPlayer_->value;
    const NetPlayerSlot* banned = session->GetSlot(slot);
    if (banned == nullptr || slot == LocalSlot()) return;
    // The id is copied out now, so that nothing after the sending and flushing reads through the
    // pointer into the player table.
    const std::uint32_t playerId = banned->playerId;
    SendEventNow(new CKVIntEvent(APPMSG_BAN, kGlobalID, slot));
    // The banned player hears of it first; then the host drops him, so a
    // client that ignores the ban leaves all the same.
    GetScheduler().FlushOutgoingEvents();
    if (playerId != 0) session->RemovePlayer(playerId);
    // The selection is dropped together with the player, so a second click cannot hit whoever
    // takes over the slot.
    selectedPlayer_ = nullptr;
    ban_->Disable();
}

// Every player's country is announced once more before the load order goes out, so that all
// machines enter the game with the same choices. The page then stores type and end year for the
// game and moves forward.
void CFrontEndHost::Start() {
    CDirectPlay* session = Session();
    if (session != nullptr)
        for (std::int32_t i = 0; i < UsedSlots(); ++i) session->AnnouncePlayerCountry(session->GetPlayerTable()[i].playerId);
    SetPlayerControllerTypes();
    BroadcastLoadGame();
    SetChosenGameType(victoryType_);
    SetGameEndDate(values_[0]);
    // Tells the destructor to leave the scenario header alone, because the game now needs it.
    started_ = 1;
    SetForward(true);
}

int CFrontEndHost::HandleButtons(CKVEvent* event) {
    for (Button which : {kVictory, kOptions, kStart, kBack}) {
        CKVBtn& button = GetButton(which);
        if (button.HandleEvent(event) == 0) continue;
        // The button took the event but no click was completed, so there is nothing to carry out
        // yet.
        if (button.clicked == 0) return kEventTaken;
        // ClosePanels releases all the toggles, including the one just clicked, so that one is
        // pressed again afterwards. The switch below then still finds its state set.
        if (button.state != 0 && which != kStart && which != kBack) {
            ClosePanels();
            button.Press();
        }
        switch (which) {
            case kVictory:
                if (scenario_ == nullptr) return kEventTaken;
                OpenVictory();
                return kEventTaken;
            case kOptions:
                if (button.state != 0) OpenOptions();
                else ClosePanels();
                return kEventTaken;
            case kStart:
                Start();
                return kEventRemoveAndDelete;
            case kBack:
                // The news that the session ends must be queued and flushed while the session is
                // still open; after closing it nothing could reach the clients.
                SendEventNow(new CKVGenericEvent(_CKVEVT_SESSION_REMOVED_, kGlobalID));
                GetScheduler().FlushOutgoingEvents();
                SetForward(false);
                CNetwork::CloseSessionIfOpen();
                return kEventRemoveAndDelete;
            default:
                break;
        }
    }
    return kEventNotTaken;
}

// Handles what the session sends to the host. Zero lets the event go on to the page's own
// controls; any other answer ends its handling in HandleEvent. Events that cannot be read are
// mostly answered as taken, so they go no further.
int CFrontEndHost::HandleLobbyEvent(CKVEvent* event) {
    CDirectPlay* session = Session();
    if (session != nullptr) session->UpdatePlayerList();
    switch (event->GetType()) {
        case APPMSG_CHATSTRING:
            TakeChat(event);
            return kEventTaken;
        case APPMSG_LOADGAME:
            SetPlayerControllerTypes();
            return kEventRemoveAndDelete;
        case APPMSG_SCENARIO: {
            CKVSetScenarioEventData data;
            if (!ReadEventAs(*event, data) || !IsSafeScenarioName(data.scenario, sizeof data.scenario)) return kEventTaken;
            if (CNewFrontEnd* front = GetFrontEnd()) front->SetSeed(data.checksumStart);
            // An announcement of the file already shown changes the seed and nothing else. Loading
            // it again would throw away the selected nation and the victory settings. The names
            // are compared without regard to case.
            if (strcasecmp(data.scenario, chosenPath_.c_str()) != 0) {
                ShowScenario(data.scenario);
                SetLocalPlayerCountry(-1);
            }
            return kEventTaken;
        }
        case APPMSG_COUNTRY: {
            CKVSetCountryEventData data;
            if (!ReadEventAs(*event, data) || session == nullptr) return kEventTaken;
            const auto sender = static_cast<std::uint32_t>(data.values[0]);
            const std::int32_t country = data.values[1];
            if (!IsCountryValue(country)) {
                MOD_LOG("Player %u chose country %d: no such country; refused\n", static_cast<unsigned>(sender), country);
                // The table is left as it was, and the chooser is told the country it still holds,
                // so his page can go back to it.
                session->AnnouncePlayerCountry(sender);
                return kEventTaken;
            }
            bool held = false;
            for (std::int32_t i = 0; i < UsedSlots(); ++i) {
                const NetPlayerSlot& slot = session->GetPlayerTable()[i];
                // Any number of players may hold -1 at once; a real country has one holder. If
                // slot 1 holds 14 and the player in slot 2 asks for 14, the choice counts as held
                // and the table stays unchanged. Asking for a country one already has is no
                // conflict.
                if (country != -1 && slot.playerId != sender && slot.country == country) held = true;
            }
            if (!held) {
                for (std::int32_t i = 0; i < UsedSlots(); ++i)
                    if (session->GetPlayerTable()[i].playerId == sender) session->GetPlayerTable()[i].country = country;
                session->SetPlayerListChanged(true);
            }
            // A refused choice: the chooser hears the country he holds.
            session->AnnouncePlayerCountry(sender);
            return kEventTaken;
        }
        case APPSET_VICTORY:
            TakeVictory(event);
            return kEventTaken;
        case APPMSG_RESYNC:
            AnnounceLobby(true, true);
            SendOptions();
            return kEventTaken;
        case _CKVEVT_PLAYER_DATA_:
            // On the host this event is only a cue to send scenario, victory settings and replaced
            // nations again; its contents are not read.
            AnnounceLobby(true, true);
            return kEventTaken;
        case _CKVEVT_PLAYER_REMOVE_: {
            CKVRemovePlayerEventData data;
            if (!ReadEventAs(*event, data) || session == nullptr) return kEventTaken;
            std::int32_t slot = 0;
            // The slot number is the first four bytes of the payload. It is copied out because a
            // byte buffer need not be aligned for an integer.
            std::memcpy(&slot, data.payload, sizeof slot);
            // The host refuses slot 0 as well, where the client accepts it: with three used slots
            // only 1 and 2 pass.
            if (slot <= 0 || slot >= UsedSlots()) {
                MOD_LOG("A removal of player slot %d is refused: outside the table\n", slot);
                return kEventTaken;
            }
            // The player's id is read from the table, so the player is dropped before the slot is
            // removed.
            session->RemovePlayer(session->GetPlayerTable()[slot].playerId);
            session->RemovePlayerSlot(slot, true);
            return kEventTaken;
        }
        case _CKVEVT_SESSION_REMOVED_:
            SetForward(false);
            return kEventRemoveAndDelete;
        default:
            return kEventNotTaken;
    }
}

// Offers the event in turn to the transfers, the session step, the player list, Ban, the page's
// buttons, the scenario list, the panels and last the chat line. The button states are worked out
// at the start, before any control can see the event.
int CFrontEndHost::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // The transfers.
    if (const int answer = transfers_->HandleEvent(event); answer != 0) return answer;

    // Button states.
    if (optionsOpen_ == 0) {
        // The states are set afresh on each event, so no step has to undo them when a panel
        // closes. Start is only disabled here; it is enabled further down, once every player has a
        // country.
        if (victoryOpen_ != 0) {
            for (Button b : {kStart, kOptions, kInfo}) GetButton(b).Disable();
        } else {
            for (Button b : {kOptions, kInfo}) GetButton(b).Enable();
        }
    }
    if (victoryOpen_ == 0) {
        if (optionsOpen_ != 0) {
            for (Button b : {kStart, kVictory, kInfo}) GetButton(b).Disable();
        } else {
            for (Button b : {kVictory, kInfo}) GetButton(b).Enable();
        }
    }
    // This comes after the enabling above and overrules it: without a scenario neither Victory nor
    // Start may be used.
    if (scenario_ == nullptr) {
        GetButton(kVictory).Disable();
        GetButton(kStart).Disable();
    }

    // The player list follows the session.
    if (CDirectPlay* session = Session(); session != nullptr && session->HasPlayerListChanged()) {
        session->SetPlayerListChanged(false);
        RebuildPlayerList();
        // The rebuild has replaced the entries, so a pointer to the former selection must not be
        // kept.
        selectedPlayer_ = nullptr;
    }

    // The input guard: it holds back the player's clicks and keys, never
    // what the other machines send (a chat line or a country choice would
    // be lost).
    if (RunInputGuard() && !event->IsFromNetwork()) return kEventTaken;

    // The session's events.
    if (const int answer = HandleLobbyEvent(event); answer != 0) return answer;

    // The player list.
    if (players_->HandleEvent(event) != 0) {
        for (auto* node = players_->GetHead(); node != nullptr; node = node->next)
            if (auto* entry = dynamic_cast<CPlayerEntry*>(node->item)) entry->clickedMark = 0;
        // If nothing is clicked, or the row is of another type, the cast gives null; the selection
        // is then empty and Ban is disabled on the next event that gets this far.
        selectedPlayer_ = dynamic_cast<CPlayerEntry*>(players_->clicked);
        if (selectedPlayer_ != nullptr) selectedPlayer_->clickedMark = 1;
        return kEventTaken;
    }

    // Ban, never for the host's own entry.
    if (selectedPlayer_ != nullptr && selectedPlayer_->value != LocalSlot()) ban_->Enable();
    else ban_->Disable();
    // Only a completed click bans. When the button merely reacts to the event, the event still
    // goes on to the controls below.
    if (const int answer = ban_->HandleEvent(event); answer != 0 && ban_->clicked != 0) {
        Ban();
        return answer;
    }

    // The page's buttons.
    if (victoryOpen_ == 0 && optionsOpen_ == 0) {
        if (const int answer = HandleButtons(event); answer != 0) return answer;
    }

    // The scenario list.
    if (scenarioList_->HandleEvent(event) != 0) {
        for (auto* node = scenarioList_->GetHead(); node != nullptr; node = node->next)
            if (auto* row = dynamic_cast<CFrontEndEntry*>(node->item)) row->clickedMark = 0;
        auto* row = dynamic_cast<CFrontEndEntry*>(scenarioList_->clicked);
        // A file is loaded only when the left mouse button is released over a row. Other events
        // the list takes, such as scrolling, must not load a scenario and reset everyone's
        // country.
        if (row != nullptr && event->GetType() == _CKVEVT_MOUSELBUP_) ChooseFile(*row);
        return kEventTaken;
    }

    // The options panel.
    if (optionsOpen_ != 0) {
        const int answer = options_->HandleEvent(event);
        // From the panel this answer means that it wants to close. It is turned into a plain
        // taken, since passing it on would remove the whole lobby page.
        if (answer == kEventRemoveAndDelete) {
            CloseOptions();
            return kEventTaken;
        }
        if (answer != 0) return answer;
    }

    // The scenario panel.
    if (scenario_ != nullptr && victoryOpen_ == 0 && optionsOpen_ == 0) {
        if (const int answer = OfferScenarioPanel(event); answer != 0) return answer;
    }

    // The nation and victory panels.
    if (victoryOpen_ == 0 && optionsOpen_ == 0 && info_ != nullptr) {
        if (const int answer = info_->HandleEvent(event); answer != 0) return answer;
    }
    // Only the closing answer matters here. Other events go on to the log and the chat line, so
    // the player can chat while the panel is open.
    if (victoryOpen_ != 0 && victory_->HandleEvent(event) == kEventRemoveAndDelete) {
        CloseVictory(victory_->Accepted());
        return kEventTaken;
    }

    // The log and the chat line; Start only with every player placed.
    log_->HandleEvent(event);
    if (chat_->HandleEvent(event) == 0) {
        if (!EveryPlayerHasACountry()) {
            GetButton(kStart).Disable();
            return kEventNotTaken;
        }
        // All conditions must hold together: no panel open, a scenario shown and at least two used
        // slots, on top of a country for every player.
        if (victoryOpen_ == 0 && optionsOpen_ == 0 && scenario_ != nullptr && UsedSlots() > 1)
            GetButton(kStart).Enable();
        return kEventNotTaken;
    }
    if (chat_->WasEntered()) SendChatLine();
    return kEventTaken;
}

int CFrontEndHost::Draw(std::int32_t pass) {
    DrawLobby(pass, "FESTR_NOSCENARIO");
    CImage* back = CVideo::GetBackBuffer();
    scenarioList_->SetTarget(back);
    scenarioList_->Draw(pass);
    // Every running transfer's progress, a bar 12 pixels high a slot from
    // the top of the player list down, the last ones on the lowest row.
    const std::int32_t ox = OffsetX();
    const std::int32_t oy = OffsetY();
    bar_->SetTarget(back);
    for (std::int32_t slot = 0; slot < kMaxNetPlayers; ++slot) {
        const CFrontFileHost* transfer = transfers_->Get(slot);
        if (transfer == nullptr) continue;
        // Slot 0 is at 420, slot 1 at 432 and slot 12 at 564; slot 13 would be at 576 and is held
        // at 570, as is any slot after it.
        bar_->SetPosition(ox + 36, oy + std::min(420 + 12 * slot, 570));
        bar_->SetPercent(transfer->GetPercent());
        // The bar was made with a maximum of 1000, so the percentage is multiplied by ten: 45
        // percent is passed as 450.
        bar_->SetValue(transfer->GetPercent() * 10);
        bar_->Draw(pass);
    }
    ban_->SetTargetImage(back);
    ban_->Draw(pass);
    return 0;
}

// ---- The client lobby ------------------------------------------------------------------

CFrontEndClient::CFrontEndClient() : CFrontEndLobby(false) { receiver_ = std::make_unique<CFrontFileClient>(); }

CFrontEndClient::~CFrontEndClient() = default;

// Takes over the host's options. The block is checked as a whole before anything is stored, so a
// refused one leaves the record untouched. Only the options in kReportedOptions are copied,
// although the event carries all sixteen.
void CFrontEndClient::TakeOptions(CKVEvent* event) {
    CKVSetOptionsEventData data;
    if (!ReadEventAs(*event, data)) return;
    if (const char* why = CheckLobbyOptions(data.options)) {
        MOD_LOG("The host's options are refused: %s\n", why);
        return;
    }
    ConfigRecord& record = GetConfigRecord();
    for (std::size_t i = 0; i < kReportedOptions.size(); ++i) {
        // The reported options are a selection with an order of their own; blockIndex gives each
        // one's place among the sixteen numbers.
        const std::int32_t value = data.options[kReportedOptions[i].blockIndex];
        // The comparison has to come before the value is stored, or no change would ever be
        // logged.
        if (record.*kReportedOptions[i].field != value) AddOptionLine(i, value);
        // The volumes, autosave and hints stay this player's own.
        record.*kReportedOptions[i].field = value;
    }
    options_->Refresh();
}

void CFrontEndClient::TakeOptionList(CKVEvent* event) {
    CKVOptionsEventData data;
    if (!ReadEventAs(*event, data)) return;
    std::vector<CParseOption>& options = GetConfigRecord().options;
    // As far as both the event's entries and the option list reach.
    const std::size_t count = std::min(data.entries.size(), options.size());
    // Flags are matched by position, and any value other than 0 counts as 1. With three entries
    // and five options the last two keep their flags.
    for (std::size_t i = 0; i < count; ++i) options[i].flag = data.entries[i] != 0 ? 1 : 0;
}

// Handles what the host sends to a client. Here the client does not decide anything about the
// game: it checks the numbers, takes them over and lets its page follow. An answer other than zero
// ends the event's handling in HandleEvent.
int CFrontEndClient::HandleLobbyEvent(CKVEvent* event) {
    CDirectPlay* session = Session();
    switch (event->GetType()) {
        case APPMSG_CHATSTRING:
            TakeChat(event);
            return kEventTaken;
        case APPMSG_LOADGAME:
            if (scenario_ == nullptr) {
                // Nothing to start here: this machine never had the file.
                MOD_LOG("The host started a game this lobby never showed; the session is left\n");
                CNetwork::CloseSessionIfOpen();
                SetForward(false);
                return kEventRemoveAndDelete;
            }
            SetPlayerControllerTypes();
            SetChosenGameType(victoryType_);
            SetGameEndDate(values_[0]);
            // As on the host, this keeps the destructor from deleting the header the game is about
            // to use.
            started_ = 1;
            SetForward(true);
            return kEventRemoveAndDelete;
        case APPMSG_SCENARIO: {
            CKVSetScenarioEventData data;
            if (!ReadEventAs(*event, data)) return kEventTaken;
            const CFrontFileClient::Announcement answer = receiver_->CheckAnnouncement(data, chosenPath_.c_str());
            // The file receiver decides whether this machine can show the announced scenario now.
            // With any other answer the lobby stays as it is.
            if (answer != CFrontFileClient::Announcement::kTake) return kEventTaken;
            ShowScenario(data.scenario);
            // No player line in the scenario named this player, so he starts without a country.
            if (selectedNation_ < 0) {
                SetLocalPlayerCountry(-1);
                info_.reset();
            }
            return kEventTaken;
        }
        case APPMSG_COUNTRY: {
            if (scenario_ == nullptr) return kEventTaken;
            CKVSetCountryEventData data;
            if (!ReadEventAs(*event, data) || data.isHost == 0) return kEventTaken;
            // False means that the table did not change, for example for an unknown player or
            // country, and the page then has nothing to follow.
            if (!TakePlayerTableEvent(event)) return kEventTaken;
            // The number of used slots is never negative, so -1 makes the next event rebuild the
            // player list even though the count is the same.
            playerCountMemo_ = -1;
            const std::int32_t local = LocalSlot();
            if (session != nullptr && local >= 0 && local < kMaxNetPlayers &&
                session->GetPlayerTable()[local].playerId == static_cast<std::uint32_t>(data.values[0])) {
                // A refused choice snaps back to the country the host holds.
                scenario_->SelectNation(data.values[1]);
                const std::int32_t selection = scenario_->GetSelected();
                // Follows the host's decision without calling SetLocalPlayerCountry, unlike
                // OfferScenarioPanel: the country has just come from the host, and sending it back
                // would only ask for it again.
                if (selection != selectedNation_) {
                    if (selection < 0) {
                        selectedNation_ = -1;
                        info_.reset();
                    } else {
                        ShowNation(selection);
                    }
                }
            }
            return kEventTaken;
        }
        case APPSET_VICTORY:
            if (scenario_ != nullptr) TakeVictory(event);
            return kEventTaken;
        case APPSET_OPTIONS:
            TakeOptions(event);
            // Not marked as taken, so the event goes on to the panels and controls below.
            return kEventNotTaken;
        case _CKVEVT_PLAYER_DATA_:
            TakePlayerTableEvent(event);
            return kEventTaken;
        case _CKVEVT_PLAYER_REMOVE_: {
            CKVRemovePlayerEventData data;
            if (!ReadEventAs(*event, data) || session == nullptr) return kEventTaken;
            std::int32_t slot = 0;
            std::memcpy(&slot, data.payload, sizeof slot);
            // Slot 0 is allowed here, so with three used slots 0, 1 and 2 pass.
            if (slot < 0 || slot >= UsedSlots()) {
                MOD_LOG("A removal of player slot %d is refused: outside the table\n", slot);
                return kEventTaken;
            }
            session->RemovePlayerSlot(slot, false);
            return kEventTaken;
        }
        case _CKVEVT_SESSION_REMOVED_:
            SetForward(false);
            return kEventRemoveAndDelete;
        case APPMSG_BAN: {
            CKVIntEventData data;
            if (!ReadEventAs(*event, data)) return kEventNotTaken;
            if (data.value < 0 || data.value >= kMaxNetPlayers) {
                MOD_LOG("A ban of player slot %d is refused: outside the table\n", data.value);
                return kEventNotTaken;
            }
            // Each client compares the slot with its own, and a ban of someone else is not taken.
            // This must happen before the session is closed, because LocalSlot needs the session
            // to know the slot.
            if (data.value != LocalSlot()) return kEventNotTaken;
            CNetwork::CloseSessionIfOpen();
            banned_ = 1;
            if (GetInterface() != nullptr) {
                // The box joins the interface's windows, which own it: it
                // stays after the page until the player confirms it.
                auto* box = new CBanMsg();
                box->SetPosition((GetScreenWidth() - box->GetWidth()) / 2,
                                 (GetScreenHeight() - box->GetHeight()) / 2 - 40);
            }
            SetForward(false);
            return kEventRemoveAndDelete;
        }
        case APPSET_OPTIONLIST:
            TakeOptionList(event);
            return kEventTaken;
        default:
            return kEventNotTaken;
    }
}

int CFrontEndClient::HandleButtons(CKVEvent* event) {
    for (Button which : {kVictory, kOptions, kBack}) {
        CKVBtn& button = GetButton(which);
        if (button.HandleEvent(event) == 0) continue;
        if (button.clicked == 0) return kEventTaken;
        if (button.state != 0 && which != kBack) {
            // Releases every toggle, this one too, so it is pressed again right after; the switch
            // reads its state.
            ClosePanels();
            button.Press();
        }
        switch (which) {
            case kVictory:
                if (scenario_ == nullptr) return kEventTaken;
                OpenVictory();
                return kEventTaken;
            case kOptions:
                if (button.state != 0) OpenOptions();
                else ClosePanels();
                return kEventTaken;
            case kBack:
                SetForward(false);
                CNetwork::CloseSessionIfOpen();
                return kEventRemoveAndDelete;
            default:
                break;
        }
    }
    return kEventNotTaken;
}

int CFrontEndClient::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // The guard; the player list follows the session's table.
    const bool guarded = RunInputGuard();
    // The list is compared with the session before the guard can end the handling, so new players
    // appear even while clicks are held back.
    std::int32_t entries = 0;
    for (auto* node = players_->GetHead(); node != nullptr; node = node->next) ++entries;
    std::int32_t named = 0;
    if (const CDirectPlay* session = Session())
        for (std::int32_t i = 0; i < UsedSlots(); ++i) named += session->GetPlayerTable()[i].HasName() ? 1 : 0;
    // Two signs call for a rebuild: the number of used slots has changed, or a slot has gained or
    // lost its name while the number stayed the same. With two used slots and one name, the second
    // name arriving gives 2 against 1 entry.
    if (UsedSlots() != playerCountMemo_ || named != entries) {
        playerCountMemo_ = UsedSlots();
        RebuildPlayerList();
    }
    // The guard holds back the player's clicks and keys, never what the
    // host sends: a late joiner's lobby opens as the host sends its player
    // table (and its chat), which would be lost, the lobby then listing no
    // host and refusing the host's chat as a line from another player.
    if (guarded && !event->IsFromNetwork()) return kEventTaken;

    // The file receiver.
    if (const int answer = receiver_->HandleEvent(event); answer != 0) return answer;

    // Button states.
    if (optionsOpen_ == 0) {
        // Info is in this loop and in the next, so it is usable only while both panels are closed.
        // With the victory panel open this loop disables Options and Info; with the options open
        // the next one disables Victory and Info.
        for (Button b : {kOptions, kInfo}) {
            if (victoryOpen_ == 0) GetButton(b).Enable();
            else GetButton(b).Disable();
        }
    }
    if (victoryOpen_ == 0) {
        for (Button b : {kVictory, kInfo}) {
            if (optionsOpen_ != 0) GetButton(b).Disable();
            else GetButton(b).Enable();
        }
    }
    if (scenario_ == nullptr) GetButton(kVictory).Disable();
    // Only the host starts the game, so on this page the button is kept disabled.
    GetButton(kStart).Disable();

    // The session's events.
    if (const int answer = HandleLobbyEvent(event); answer != 0) return answer;

    // The options panel.
    if (optionsOpen_ != 0) {
        const int answer = options_->HandleEvent(event);
        if (answer == kEventRemoveAndDelete) {
            // Closing the options on a client neither logs nor sends anything; CloseOptions
            // belongs to the host.
            ClosePanels();
            return kEventTaken;
        }
        if (answer != 0) return answer;
    }

    // The scenario, nation and victory panels.
    if (scenario_ != nullptr && optionsOpen_ == 0) {
        if (victoryOpen_ == 0) {
            if (const int answer = OfferScenarioPanel(event); answer != 0) {
                if (selectedNation_ < 0) GetButton(kVictory).Disable();
                return answer;
            }
            if (info_ != nullptr) {
                if (const int answer = info_->HandleEvent(event); answer != 0) return answer;
            }
        } else if (victory_->HandleEvent(event) == kEventRemoveAndDelete) {
            ClosePanels();
            // However the panel was closed, the saved type and values come back and no event is
            // sent: a client can look at the victory settings but not change them.
            values_ = savedValues_;
            victoryType_ = savedType_;
            return kEventTaken;
        }
    }

    // The log and the buttons.
    log_->HandleEvent(event);
    if (victoryOpen_ == 0 && optionsOpen_ == 0) {
        if (const int answer = HandleButtons(event); answer != 0) return answer;
    }

    // The chat line.
    if (chat_->HandleEvent(event) != 0) {
        if (chat_->WasEntered()) SendChatLine();
        return kEventTaken;
    }

    // The player list.
    return players_->HandleEvent(event);
}

int CFrontEndClient::Draw(std::int32_t pass) {
    DrawLobby(pass, "FESTR_WAITSCENARIO");
    // The share of the host's save received so far, until the file is whole
    // or this player has chosen a country.
    const CDirectPlay* session = Session();
    // The slot is forced into the table's range before it is used as an index: a slot of -1 would
    // read slot 0.
    const std::int32_t slot = std::clamp(LocalSlot(), 0, kMaxNetPlayers - 1);
    const bool chosen = session != nullptr && session->GetPlayerTable()[slot].country > 0;
    CImage* back = CVideo::GetBackBuffer();
    CFont* font = GetFont("14.bmp");
    // A size of 0 means that no transfer is known, and equal numbers mean that the file is
    // complete; in both cases no percentage is drawn.
    if (!chosen && receiver_->GetSize() > 0 && receiver_->GetReceived() != receiver_->GetSize() && font != nullptr &&
        back != nullptr) {
        char percent[16];
        std::snprintf(percent, sizeof percent, "%d", static_cast<int>(receiver_->GetPercent()));
        font->DrawLeft(percent, OffsetX() + 170, OffsetY() + 410, *back, GetInterfaceColour(LobbyPagesColour("front_info")));
    }
    return 0;
}
