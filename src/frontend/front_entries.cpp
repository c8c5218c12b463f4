/*
 * Puts folder listings, session players and game options on screen as clickable rows, and carries
 * the player's choices back into the shared options record. CFrontendOptions::Refresh first lets
 * the scenario write its fixed values into the record, then builds a COptionEntry for each table
 * row and each parsed scenario option. Events pass through the list to the rows, whose radio
 * buttons hold a choice until the accept button copies them all into the record. The constructor
 * leaves the options list empty, so Refresh has to run before there is anything to choose.
 * IsFrontEndAuthority decides throughout whether choices are taken or only shown.
 */
#include "frontend/front_entries.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "game/scenario_information.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget_support.h"

namespace {

// Interface colours by their place in the table.
constexpr std::int32_t kColourFrontInfo = 9;

// Has to stay in lower case: FillListFromFolder lowers the file name's characters but compares
// them with these as they stand.
constexpr const char* kSaveExtension = ".kvs";

std::int32_t FrontEntriesOffsetX() { return GetShellSettings().ScreenOffsetX; }
std::int32_t FrontEntriesOffsetY() { return GetShellSettings().ScreenOffsetY; }

// The hit area of the front end's rows: the row's width plus 20, its
// height, both ends included.
bool InRowArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t px,
               std::int32_t py) {
    // A row at x 10 that is 100 wide takes points from 10 to 130. As both ends count, two rows
    // stacked exactly one height apart share the line between them.
    return px >= x && px <= x + width + 20 && py >= y && py <= y + height;
}

// The event type is tested before the position is read, so other events cost nothing more. HitTest
// is the row's own, so the area follows that row's measured text.
bool IsLeftUpInside(CKVEvent* event, CNewListBoxEntry& row) {
    if (event == nullptr || event->GetType() != _CKVEVT_MOUSELBUP_) return false;
    const WidgetInput input = ReadWidgetInput(event);
    return input.input && row.HitTest(input.x, input.y);
}

// Ties one row of the box to its field in the record. The member pointer lets the same code read
// and write whichever field a row stands for; only the first count entries of values are set, the
// rest are null.
struct GameOptionRow {
    std::int32_t id;
    const char* label;
    std::int32_t ConfigRecord::*field;
    std::int32_t count;
    const char* values[5];
    ScenarioOption fixedBy;  // kScenarioOptionCount: never fixed
};

// The order here is the order of the rows in the box. A text's place in values is the value stored
// in the record, except for game speed, where place 0 stands for a stored 2. A row left out
// without lowering kGameOptionRows would leave a zeroed entry with a null member pointer, which
// must not be used on a record.
constexpr GameOptionRow kOptionRowTable[CFrontendOptions::kGameOptionRows] = {
    {CFrontendOptions::kDifficulty, "FEOPT_DIFFICULTY", &ConfigRecord::difficulty, 5,
     {"FE_DIFFI5", "FE_DIFFI4", "FE_DIFFI3", "FE_DIFFI2", "FE_DIFFI1"}, kOptionDifficulty},
    {CFrontendOptions::kAIAggressiveness, "FEOPT_AIAGGRE", &ConfigRecord::aiAggressiveness, 5,
     {"FEOPT_AI_LEVEL1", "FEOPT_AI_LEVEL2", "FEOPT_AI_LEVEL3", "FEOPT_AI_LEVEL4", "FEOPT_AI_LEVEL5"},
     kOptionAIAggressive},
    {CFrontendOptions::kGameSpeed, "FEOPT_GAMESPEED", &ConfigRecord::gameSpeed, 5,
     {"FEOPT_GAMESPEED2", "FEOPT_GAMESPEED3", "FEOPT_GAMESPEED4", "FEOPT_GAMESPEED5", "FEOPT_GAMESPEED6"},
     kOptionGameSpeed},
    {CFrontendOptions::kFogOfWar, "FEOPT_FOGOFWAR", &ConfigRecord::fogOfWar, 2, {"FEOPT_OFF", "FEOPT_ON"},
     kOptionFogOfWar},
    {CFrontendOptions::kConquerCapital, "FEOPT_CONQCAP", &ConfigRecord::conquerCapital, 2,
     {"FEOPT_OFF", "FEOPT_ON"}, kOptionConquerCapital},
    {CFrontendOptions::kMissions, "FEOPT_MISSIONS", &ConfigRecord::missions, 2, {"FEOPT_OFF", "FEOPT_ON"},
     kOptionMissions},
    {CFrontendOptions::kBaseVP, "FEOPT_BASEVP", &ConfigRecord::baseVP, 2, {"FEOPT_OFF", "FEOPT_ON"}, kOptionBaseVP},
    {CFrontendOptions::kAutosave, "FEOPT_AUTOSAVE", &ConfigRecord::autosave, 5,
     {"FEOPT_AUTOSAVE1", "FEOPT_AUTOSAVE2", "FEOPT_AUTOSAVE3", "FEOPT_AUTOSAVE4", "FEOPT_AUTOSAVE5"},
     kScenarioOptionCount},
    {CFrontendOptions::kAIChoice, "FEOPT_AICHOICE", &ConfigRecord::aiEventChoices, 3,
     {"FEOPT_AICHOICE_NORMAL", "FEOPT_AICHOICE_HISTORICAL", "FEOPT_AICHOICE_RANDOM"}, kOptionAIEventChoices},
    {CFrontendOptions::kFogOfWarOwner, "FEOPT_FOWOWNER", &ConfigRecord::fogOfWarOwner, 3,
     {"FEOPT_FOWOWNER_SHIELD", "FEOPT_FOWOWNER_FLAG", "FEOPT_FOWOWNER_HIDE"}, kOptionFogOfWarOwner},
    {CFrontendOptions::kBadboyWars, "FEOPT_BADBOYWARS", &ConfigRecord::badboyWars, 2, {"FEOPT_OFF", "FEOPT_ON"},
     kOptionBadboyWars},
    {CFrontendOptions::kCivilWars, "FEOPT_CIVILWARS", &ConfigRecord::civilWars, 2, {"FEOPT_OFF", "FEOPT_ON"},
     kOptionCivilWars},
};

// Returns null for an unknown id, and so for the -1 of a scenario's own option.
// CFrontendOptions::HandleEvent relies on that to tell the two kinds of row apart.
const GameOptionRow* RowOfId(std::int32_t id) {
    for (const GameOptionRow& row : kOptionRowTable)
        if (row.id == id) return &row;
    return nullptr;
}

// The row's value as the box shows it: game speed two lower.
std::int32_t ShownValue(const GameOptionRow& row, const ConfigRecord& record) {
    // A stored speed of 5 is shown as 3, whose text is FEOPT_GAMESPEED5. Stored speeds 0 to 2 all
    // show as 0, and 6 and 7 both show as 4, so the result can always index the row's texts.
    const std::int32_t value = record.*row.field;
    if (row.id == CFrontendOptions::kGameSpeed) return std::clamp(value - 2, 0, 4);
    return std::clamp(value, 0, row.count - 1);
}

// A value of -1 means the scenario does not set the option, and the field keeps what it had.
// Anything else is clamped: with a range of 0 to 4, a 7 becomes 4 and a -5 becomes 0.
void Take(std::int32_t value, std::int32_t& field, std::int32_t low, std::int32_t high) {
    if (value != -1) field = std::clamp(value, low, high);
}

}  // namespace

bool IsFrontEndAuthority() {
    const CDirectPlay* session = GetDirectPlay();
    // The order of the tests matters: the pointer is checked before it is used, and the host
    // question counts only inside a running session.
    return session == nullptr || !session->IsInSession() || session->IsHost();
}

// With a width of 130 and characters 10 wide, twelve are kept (120) and the thirteenth turns into
// the dots. The dots themselves are not counted, so the result can be drawn a little wider than
// asked. Null text gives an empty string; without a font each character counts as 0, so for a
// positive width the text stays whole.
std::string ShortenToWidth(CFont* font, const char* text, std::int32_t width) {
    std::string shown;
    if (text == nullptr) return shown;
    std::int32_t sum = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // The cast keeps characters above 127 from being passed as negative numbers.
        sum += font != nullptr ? font->GetCharWidth(static_cast<unsigned char>(*p)) : 0;
        if (sum >= width) {
            shown += "...";
            return shown;
        }
        shown += *p;
    }
    return shown;
}

// ------------------------------------------------------------ file rows

CFrontEndEntry::CFrontEndEntry(CFont* font, const char* name, const char* folder, std::int32_t value)
    : font_(font), value_(value), name_(name != nullptr ? name : ""), folder_(folder != nullptr ? folder : "") {
    // Cut once here, from the stored name, which is never null. GetText still returns the full
    // name, so code that needs the real file name must not use the shown text.
    shown_ = ShortenToWidth(font_, name_.c_str(), kShownWidth);
}

int CFrontEndEntry::HandleEvent(CKVEvent* event) {
    // The mark is only set here, never cleared. Taking it off the row chosen before is up to the
    // owner of the list, as CFrontendOptions does with its open row.
    if (IsLeftUpInside(event, *this)) clickedMark = 1;
    // The list sees the release too and makes the row its current one.
    return kEventNotTaken;
}

std::int32_t CFrontEndEntry::GetHeight() { return font_ != nullptr ? font_->GetLineHeight() : 0; }

// Measures the shortened text, so the hit area ends just past what is drawn and not where the full
// name would end.
std::int32_t CFrontEndEntry::GetWidth() { return font_ != nullptr ? font_->MeasureText(shown_.c_str()) : 0; }

bool CFrontEndEntry::HitTest(std::int32_t px, std::int32_t py) {
    return InRowArea(x, y, GetWidth(), GetHeight(), px, py);
}

int CFrontEndEntry::Draw(std::int32_t /*pass*/) {
    CImage* back = target != nullptr ? target : CVideo::GetBackBuffer();
    if (font_ == nullptr || back == nullptr) return 0;
    // A clicked row keeps its chosen colour even while it is highlighted.
    const std::int32_t colour = clickedMark != 0   ? kColourChosen
                                : highlighted != 0 ? kColourHighlighted
                                                   : kColourStandard;
    font_->DrawLeftShadowed(shown_.c_str(), x, y, *back, GetInterfaceColour(colour));
    return 0;
}

// ---------------------------------------------------------- option rows

COptionEntry::COptionEntry(const char* label, CFont* font, std::int32_t current, std::int32_t count,
                           std::vector<std::string> valueTexts, std::int32_t optionId)
    : CFrontEndEntry(font, label, " ", optionId), count_(count), valueTexts_(std::move(valueTexts)) {
    radio_ = std::make_unique<CNewRadioButton>();
    const std::string picture = GetInterfaceImagePath("ibb\\btn_radio.bmp");
    // Every option row puts its buttons in the same column of the screen, value 2 for example at
    // 156 + 48 = 204 below the offset. This works because only the row whose clickedMark is set
    // draws its group or passes events to it.
    for (std::int32_t i = 0; i < count_; ++i)
        radio_->AddButton(picture.c_str(), i, FrontEntriesOffsetX() + 534, FrontEntriesOffsetY() + 156 + 24 * i);
    // The inner max covers a count of 0: the upper bound would otherwise be -1, below the lower
    // one, which std::clamp does not allow.
    radio_->SetSelected(std::clamp(current, 0, std::max(count_ - 1, 0)));
}

// Defined here because the header only forward-declares the radio group, and unique_ptr needs the
// full type to delete it. The shield button and the options box do the same for their sprites.
COptionEntry::~COptionEntry() = default;

// The radio group is the only holder of the row's value. The record does not change until the box
// is accepted.
std::int32_t COptionEntry::GetValue() const { return radio_->GetSelected(); }

int COptionEntry::HandleEvent(CKVEvent* event) {
    if (IsLeftUpInside(event, *this)) clickedMark = 1;
    // A closed row stops here; its buttons lie under those of the open row and would otherwise
    // react to the same click. The release that opens a row goes on to its buttons as well.
    if (clickedMark == 0) return kEventNotTaken;
    if (enabled == 0 || !IsFrontEndAuthority()) {
        // A fixed option (and every option on a network client) shows its
        // choices but takes none.
        for (auto* node = radio_->GetButtons().GetHead(); node != nullptr; node = node->next)
            static_cast<CKVBtn*>(node->item)->Disable();
        return kEventNotTaken;
    }
    // Reached only by an open row that may be changed; the group's own answer becomes the row's.
    return radio_->HandleEvent(event);
}

int COptionEntry::Draw(std::int32_t pass) {
    CFrontEndEntry::Draw(pass);
    CImage* back = target != nullptr ? target : CVideo::GetBackBuffer();
    CFont* plain = GetFont("14.bmp");
    if (back == nullptr || plain == nullptr) return 0;
    const std::int32_t value = GetValue();
    // The selection is checked against the texts before it is used as an index. The leading :: is
    // needed because the member GetText, which returns the row's label, hides the global text
    // lookup.
    if (value >= 0 && value < static_cast<std::int32_t>(valueTexts_.size()))
        plain->DrawLeft(::GetText(valueTexts_[static_cast<std::size_t>(value)].c_str()), x + 158, y, *back,
                    GetInterfaceColour(kColourInfo));
    if (clickedMark == 0) return 0;
    radio_->Draw(pass);
    std::int32_t i = 0;
    for (auto* node = radio_->GetButtons().GetHead(); node != nullptr; node = node->next, ++i) {
        // Ends at the shorter of the two sequences, so a button without a text is left without a
        // caption.
        if (i >= static_cast<std::int32_t>(valueTexts_.size())) break;
        const auto* button = static_cast<CKVMenuBtn*>(node->item);
        // The disabled colour here only sets the values not chosen apart from the chosen one; it
        // says nothing about whether they can be clicked.
        plain->DrawLeft(::GetText(valueTexts_[static_cast<std::size_t>(i)].c_str()), button->groupX + 22,
                    button->groupY + 2, *back, GetInterfaceColour(i == value ? kColourInfo : kColourDisabled));
    }
    return 0;
}

// ---------------------------------------------------------- player rows

CPlayerEntry::CPlayerEntry(CFont* font, const char* name, std::int32_t slot)
    : value(slot), font_(font), name_(name != nullptr ? std::string(name).substr(0, 255) : "") {
    shown_ = ShortenToWidth(font_, name_.c_str(), kShownWidth);
}

int CPlayerEntry::HandleEvent(CKVEvent* event) {
    if (IsLeftUpInside(event, *this)) clickedMark = 1;
    return kEventNotTaken;
}

std::int32_t CPlayerEntry::GetHeight() { return font_ != nullptr ? font_->GetLineHeight() : 0; }

std::int32_t CPlayerEntry::GetWidth() { return font_ != nullptr ? font_->MeasureText(shown_.c_str()) : 0; }

bool CPlayerEntry::HitTest(std::int32_t px, std::int32_t py) {
    return InRowArea(x, y, GetWidth(), GetHeight(), px, py);
}

int CPlayerEntry::Draw(std::int32_t /*pass*/) {
    CImage* back = target != nullptr ? target : CVideo::GetBackBuffer();
    if (font_ == nullptr || back == nullptr) return 0;
    // The band spans the full column of 150, not just the name, as the country is drawn
    // right-aligned at its far end.
    if (clickedMark != 0) back->FadeRect(20, Rect{x, y, x + kShownWidth, y + font_->GetLineHeight()});
    font_->DrawLeftShadowed(shown_.c_str(), x, y, *back, GetInterfaceColour(kColourInfo));
    // The country the player chose, or that there is none yet.
    const NetPlayerSlot* players = CNetwork::GetSessionPlayers();
    // The country is read from the session table at each draw, so a new choice shows without
    // rebuilding the row. A missing table, a slot outside the table or a country of 0 or less all
    // count as no selection.
    const std::int32_t country = players != nullptr && value >= 0 && value < kMaxNetPlayers ? players[value].country : -1;
    if (country <= 0) {
        font_->DrawRight(::GetText("FESTR_NOSELECTION"), x + kShownWidth, y, *back,
                         GetInterfaceColour(FindInterfaceColourIndex("front_noselection")));
    } else {
        std::string tag = ::GetText(CountryTagFromIndex(country));
        // Works on a string copy of the looked-up text. toupper needs the cast, as a negative char
        // is outside the range it accepts.
        for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        font_->DrawRight(tag.c_str(), x + kShownWidth, y, *back,
                         GetInterfaceColour(FindInterfaceColourIndex("front_info")));
    }
    return 0;
}

// -------------------------------------------------------------- shields

CFEShieldButton::CFEShieldButton(const char* picture, std::int32_t country) : CKVBtn(picture, 0), country_(country) {
    dots_ = std::make_unique<CSprite>(GetInterfaceImagePath("valuedots.bmp").c_str());
    // DrawOtherPlayers picks frame dots - 1, so its counts of 1 to 5 use exactly these five
    // frames.
    dots_->SetFrameCount(5);
    // A pressed shield stays down until another is pressed.
    springsBack = 0;
}

CFEShieldButton::~CFEShieldButton() = default;

int CFEShieldButton::Draw(std::int32_t pass) {
    // The button's state is settled anew on every draw: a locked shield is let go and disabled,
    // and an unlocked one that was disabled is enabled again. DrawOtherPlayers may then disable it
    // once more, so a shield becomes free by itself when the other player moves to another country
    // or leaves.
    if (locked != 0) {
        if (state != 0) Release();
        Disable();
    } else if (disabled != 0) {
        Enable();
    }
    CImage* back = CVideo::GetBackBuffer();
    SetTargetImage(back);
    const Point at = GetPosition();
    const std::int32_t cx = at.x + GetFrameWidth() / 2;
    const std::int32_t bottom = at.y + GetHeight();
    // Cleared first because DrawOtherPlayers sets these only when it finds a matching player; a
    // value from the last draw would otherwise linger.
    shownLagDots_ = 0;
    showsLagging_ = false;
    // Comes before the base class draws, so that a shield taken by another player already looks
    // disabled in this same frame.
    if (back != nullptr) DrawOtherPlayers(*back, cx, at.y);
    CKVBtn::Draw(pass);
    // The country's name under the shield.
    CFont* font = GetFont("14.bmp");
    if (font == nullptr || back == nullptr) return 0;
    std::int32_t colour = kColourChosen;
    if (disabled != 0)
        colour = kColourDisabled;
    else if (state != 0 || hover != 0)
        colour = kColourHighlighted;
    std::int32_t y = bottom;
    if (crowded != 0) {
        // The centre's place within a stretch of 72 picks the step: 80 leaves 8 and moves the name
        // down 12, 100 leaves 28 and moves it 24, 130 leaves 58 and keeps it in place. Shields 24
        // apart therefore get three different heights. The added 72 keeps the remainder from being
        // negative when the centre lies left of the screen.
        const std::int32_t turn = ((cx % 72) + 72) % 72;
        y += turn < 24 ? 12 : turn < 48 ? 24 : 0;
    }
    font->DrawCentredShadowed(::GetText(CountryTagFromIndex(country_)), cx, y, *back, GetInterfaceColour(colour));
    return 0;
}

// Does nothing outside a session. Several players on one country are all drawn at the same spot,
// and the last one with dots decides what GetShownLagDots returns.
void CFEShieldButton::DrawOtherPlayers(CImage& back, std::int32_t cx, std::int32_t top) {
    const CDirectPlay* session = GetDirectPlay();
    if (session == nullptr || !session->IsInSession()) return;
    const std::int32_t local = session->GetLocalPlayerIndex();
    const NetPlayerSlot* players = session->GetPlayerTable();
    for (std::int32_t i = 0; i < kMaxNetPlayers; ++i) {
        const NetPlayerSlot& slot = players[i];
        // Skips this machine's own player, so one's own choice never disables the shield, and
        // slots with player id 0.
        if (i == local || slot.playerId == 0 || slot.country != country_) continue;
        Disable();
        const std::int32_t lag = slot.lag;
        if (lag > 100) {
            // Set before the font is looked up, so ShowsLagging is true even if the word could not
            // be drawn.
            showsLagging_ = true;
            if (CFont* font = GetFont("14.bmp"))
                font->DrawCentredShadowed("Lagging", cx, top - 12, back,
                                          GetInterfaceColour(FindInterfaceColourIndex("alert")));
            continue;
        }
        // Fewer dots mean more lag: 20 or less gives five, 21 gives four, and 81 to 100 gives one.
        // Above 100 the word was drawn instead and this line is not reached.
        const std::int32_t dots = lag <= 20 ? 5 : lag <= 40 ? 4 : lag <= 60 ? 3 : lag <= 80 ? 2 : 1;
        shownLagDots_ = dots;
        const std::int32_t width = dots_->GetFrameWidth();
        dots_->SetTargetImage(&back);
        dots_->SetFrame(dots - 1);
        for (std::int32_t k = 0; k < dots; ++k) {
            // Centres the whole row of dots: five dots 6 wide around 100 start at 85 and end at
            // 115.
            dots_->SetPosition(cx - dots * width / 2 + k * width, top - 12);
            dots_->Draw(0);
        }
    }
}

// ---------------------------------------------------------- options box

CFrontendOptions::CFrontendOptions(CKVBtn* accept, CKVBtn* cancel) : cancel_(cancel), accept_(accept) {
    const std::int32_t ox = FrontEntriesOffsetX();
    const std::int32_t oy = FrontEntriesOffsetY();
    // Both buttons belong to the caller and may be null. The box keeps plain pointers to them and
    // uses them in its event and draw code, so they have to outlive it.
    if (accept_ != nullptr) accept_->SetPosition(ox + 374, oy + 305);
    if (cancel_ != nullptr) cancel_->SetPosition(ox + 520, oy + 305);
    box_ = std::make_unique<CSprite>(GetInterfaceImagePath("ibb\\box_options.bmp").c_str());
    box_->SetPosition(ox + 238, oy + 146);
    ok_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_frontend.bmp").c_str(), 0);
    DrawButtonCaption(*ok_, "FEOPT_OK", GetFont("14bold.bmp"));
    // The width is known only once the picture is loaded, so centring the button comes after
    // creating it.
    ok_->SetPosition(ox + 510 - ok_->GetFrameWidth() / 2, oy + 306);
    list_ = std::make_unique<CNewListBox>(224, 118, 0);
    list_->SetPosition(ox + 246, oy + 150);
}

CFrontendOptions::~CFrontendOptions() = default;

const char* CFrontendOptions::LabelOf(std::int32_t id) {
    const GameOptionRow* row = RowOfId(id);
    return row != nullptr ? row->label : "";
}

const char* CFrontendOptions::ValueTextOf(std::int32_t id, std::int32_t value) {
    const GameOptionRow* row = RowOfId(id);
    // The value is the place in the row, not always the stored number: for game speed, 0 gives
    // FEOPT_GAMESPEED2. RecordValueText is the one to call with a value from the record.
    if (row == nullptr || value < 0 || value >= row->count) return "";
    return row->values[value];
}

const char* CFrontendOptions::RecordValueText(std::int32_t id, std::int32_t value) {
    // Here the stored speed is the index itself, without the shift by two, and is clamped so that
    // a 9 gives the last name.
    if (id == kGameSpeed) {
        static constexpr const char* kSpeedKeys[] = {"FEOPT_GAMESPEED0", "FEOPT_GAMESPEED1", "FEOPT_GAMESPEED2",
                                                     "FEOPT_GAMESPEED3", "FEOPT_GAMESPEED4", "FEOPT_GAMESPEED5",
                                                     "FEOPT_GAMESPEED6", "FEOPT_GAMESPEED7"};
        return GetText(kSpeedKeys[std::clamp(value, 0, 7)]);
    }
    return GetText(ValueTextOf(id, value));
}

void CFrontendOptions::Refresh() {
    const std::int32_t ox = FrontEntriesOffsetX();
    const std::int32_t oy = FrontEntriesOffsetY();
    if (accept_ != nullptr) accept_->SetPosition(ox + 374, oy + 305);
    if (cancel_ != nullptr) cancel_->SetPosition(ox + 520, oy + 305);
    // Replaces the whole list, so row pointers obtained earlier from FindRow, GetOpenRow or
    // GetList must not be used after this call. Choices made in the old rows but not accepted are
    // dropped.
    list_ = std::make_unique<CNewListBox>(224, 118, 0);
    list_->SetPosition(ox + 246, oy + 150);
    // The open row belonged to the list just replaced; keeping the pointer would let the next
    // click write to it.
    open_ = nullptr;

    const CKVScenarioInformation* scenario = GetScenarioInformation();
    const bool fixes = scenario != nullptr && scenario->optionMode == 1;
    // Must come before the rows are made, since they take their starting values from the record.
    if (fixes) ApplyScenarioOptions(*scenario);

    ConfigRecord& record = GetConfigRecord();
    CFont* bold = GetFont("14bold.bmp");
    for (const GameOptionRow& row : kOptionRowTable) {
        // Copies only the first count keys. The unused places of a shorter row are null, and a
        // std::string must not be built from null.
        std::vector<std::string> texts(row.values, row.values + row.count);
        auto* entry =
            new COptionEntry(GetText(row.label), bold, ShownValue(row, record), row.count, std::move(texts), row.id);
        // Only options the scenario really sets are locked. The test against kScenarioOptionCount
        // comes before GetOption because that value marks a row without a scenario option, such as
        // autosave, and is not one to look up.
        if (fixes && row.fixedBy != kScenarioOptionCount && scenario->GetOption(row.fixedBy) != -1) entry->enabled = 0;
        entry->target = list_->target;
        list_->AddTail(entry);
    }
    // These rows all carry the id -1 and are told apart only by their order, so they must be added
    // in the order of record.options; accepting the box walks both in step.
    for (const CParseOption& option : record.options) {
        auto* entry = new COptionEntry(option.text, bold, option.flag != 0 ? 1 : 0, 2, {"FEOPT_OFF", "FEOPT_ON"}, -1);
        entry->target = list_->target;
        list_->AddTail(entry);
    }
}

COptionEntry* CFrontendOptions::FindRow(std::int32_t id, std::int32_t nth) const {
    std::int32_t seen = 0;
    for (auto* node = list_->GetHead(); node != nullptr; node = node->next) {
        // The cast holds because Refresh adds nothing but COptionEntry rows to this list.
        auto* row = static_cast<COptionEntry*>(node->item);
        if (row->GetEntryValue() != id) continue;
        // For a game option the first match is returned and nth is ignored. For -1 the counter
        // steps at each such row, so nth 1 passes over the first and returns the second.
        if (id != -1 || seen++ == nth) return row;
    }
    return nullptr;
}

int CFrontendOptions::HandleEvent(CKVEvent* event) {
    ConfigRecord& record = GetConfigRecord();
    if (IsFrontEndAuthority()) {
        // Looks at the record, not at the rows' unsaved choices. Refresh then rebuilds the rows so
        // that they match the changed record.
        if (GetGameType() == 1 && record.baseVP == 0 && record.missions == 0) {
            record.baseVP = 1;
            Refresh();
        }
        if (accept_ != nullptr && accept_->HandleEvent(event) != 0 && accept_->clicked != 0) {
            accepted_ = 1;
            std::size_t option = 0;
            // Rows are matched to the record by id where they have a table entry, and by position
            // where they carry -1.
            for (auto* node = list_->GetHead(); node != nullptr; node = node->next) {
                auto* row = static_cast<COptionEntry*>(node->item);
                const std::int32_t id = row->GetEntryValue();
                if (const GameOptionRow* game = RowOfId(id)) {
                    const std::int32_t value = row->GetValue();
                    // Undoes the shift made by ShownValue: a shown speed of 3 is stored as 5.
                    record.*game->field = id == kGameSpeed ? value + 2 : value;
                } else if (id == -1 && option < record.options.size()) {
                    // The index steps once per scenario row, keeping it level with the order
                    // Refresh used; the size test above stops it at the end of the options.
                    record.options[option++].flag = row->GetValue() != 0 ? 1 : 0;
                }
            }
            return kEventRemoveAndDelete;
        }
        if (cancel_ != nullptr && cancel_->HandleEvent(event) != 0 && cancel_->clicked != 0) {
            // The rows' values are simply not copied. Whatever Refresh or the base victory point
            // rule already wrote into the record stays there.
            accepted_ = 0;
            return kEventRemoveAndDelete;
        }
    } else if (ok_->HandleEvent(event) != 0 && ok_->clicked != 0) {
        // On a network client this only closes the box: it counts as accepted, yet nothing is
        // written to the record.
        accepted_ = 1;
        return kEventRemoveAndDelete;
    }
    const int answer = list_->HandleEvent(event);
    if (answer != 0) {
        auto* current = static_cast<COptionEntry*>(list_->clicked);
        // Closes the row that was open before, so that no two rows draw their buttons in the same
        // place or answer the same click.
        if (open_ != nullptr && open_ != current) open_->clickedMark = 0;
        if (current != nullptr) open_ = current;
    }
    return answer;
}

int CFrontendOptions::Draw(std::int32_t pass) {
    CImage* back = CVideo::GetBackBuffer();
    if (CFont* bold = GetFont("14bold.bmp"); bold != nullptr && back != nullptr)
        bold->DrawLeft(::GetText("FEOPT_HEADER"), FrontEntriesOffsetX() + 246, FrontEntriesOffsetY() + 128, *back,
                   GetInterfaceColour(kColourFrontInfo));
    // The shadow goes down before the box picture so that it lies beneath it; the buttons below
    // follow the same order.
    const Point at = box_->GetPosition();
    DrawFrontEndShadow(kShadowTripleBox, at.x, at.y);
    box_->SetTargetImage(back);
    box_->Draw(pass);
    if (IsFrontEndAuthority()) {
        for (CKVBtn* button : {cancel_, accept_}) {
            if (button == nullptr) continue;
            const Point p = button->GetPosition();
            DrawFrontEndShadow(kShadowButton, p.x, p.y);
            button->SetTargetImage(back);
            button->Draw(pass);
        }
    } else {
        ok_->SetTargetImage(back);
        ok_->Draw(pass);
    }
    // Drawn last, as the box picture would otherwise cover the rows.
    list_->Draw(pass);
    return 0;
}

// ----------------------------------------------------------- list boxes

int CFEMLListBox::Draw(std::int32_t pass) {
    std::int32_t running = 0;
    for (Node* node = GetHead(); node != nullptr; node = node->next) {
        CNewListBoxEntry* entry = node->item;
        // Stops at the first row that would start at or below the bottom edge. In a height of 50,
        // rows 14 high start at 0, 14, 28 and 42; the fourth is still drawn in full and reaches
        // 56.
        if (y + running >= y + height) break;
        // Rows are placed while drawing, and their hit tests use that position, so rows beyond the
        // break are not placed by this draw.
        entry->SetPosition(x, y + running);
        entry->Draw(pass);
        running += entry->GetHeight();
    }
    return 0;
}

// ---------------------------------------------------------- the filler

bool FillListFromFolder(const char* folder, CNewListBox& list) {
    std::string searched = folder != nullptr ? folder : "";
    if (const char* mod = get_mod_dir(); mod != nullptr)
        searched = searched.empty() ? std::string(mod) : std::string(mod) + "\\" + searched;
    // With a mod active a missing folder ends the search here, without falling back to the plain
    // one. An empty path means the data root and is not tested.
    if (!searched.empty() && !platform::DataFolderExists(searched)) return false;
    bool matched = false;
    const std::string_view extension = kSaveExtension;
    for (const std::string& entry : platform::ListDataFolder(searched)) {
        // Without this test the unsigned subtraction below would wrap for a name shorter than the
        // extension, and substr would throw.
        if (entry.size() < extension.size()) continue;
        const std::string_view tail = std::string_view(entry).substr(entry.size() - extension.size());
        bool same = true;
        for (std::size_t i = 0; i < tail.size(); ++i)
            same &= std::tolower(static_cast<unsigned char>(tail[i])) == extension[i];
        if (!same) continue;
        const std::string whole = searched.empty() ? entry : searched + "\\" + entry;
        // Set before the checks that follow, so the function can return true with no row added,
        // for example when the only match is a folder or a file named just .kvs.
        matched = true;
        if (platform::DataFolderExists(whole)) continue;
        const std::string name = entry.substr(0, entry.size() - extension.size());
        if (name.empty()) continue;
        // The row keeps the folder as the caller gave it, without the mod's directory, so whoever
        // opens the file has to resolve the path again.
        auto* row = new CFrontEndEntry(list.font, name.c_str(), folder != nullptr ? folder : "", -1);
        row->target = list.target;
        list.AddTail(row);
    }
    return matched;
}

void ApplyScenarioOptions(const CKVScenarioInformation& scenario) {
    ConfigRecord& record = GetConfigRecord();
    // The upper ends match the row counts in kOptionRowTable, where five values mean 0 to 4. A
    // change to one needs the same change in the other.
    Take(scenario.GetOption(kOptionAIAggressive), record.aiAggressiveness, 0, 4);
    Take(scenario.GetOption(kOptionDifficulty), record.difficulty, 0, 4);
    Take(scenario.GetOption(kOptionFogOfWar), record.fogOfWar, 0, 1);
    Take(scenario.GetOption(kOptionConquerCapital), record.conquerCapital, 0, 1);
    Take(scenario.GetOption(kOptionMissions), record.missions, 0, 1);
    Take(scenario.GetOption(kOptionAIEventChoices), record.aiEventChoices, 0, 2);
    Take(scenario.GetOption(kOptionFogOfWarOwner), record.fogOfWarOwner, 0, 2);
    Take(scenario.GetOption(kOptionBadboyWars), record.badboyWars, 0, 1);
    Take(scenario.GetOption(kOptionCivilWars), record.civilWars, 0, 1);
    // The -1 has to be tested before the shift, since -1 + 2 would pass as the valid speed 1. A
    // scenario speed of 3 is stored as 5, and a 6 becomes 8 and is cut to 7.
    if (const std::int32_t speed = scenario.GetOption(kOptionGameSpeed); speed != -1)
        record.gameSpeed = std::clamp(speed + 2, 0, 7);
    const std::int32_t baseVP = scenario.GetOption(kOptionBaseVP);
    // Unlike the fields above, this one is overwritten even when the scenario is silent, so a 0
    // chosen earlier does not carry over.
    record.baseVP = baseVP != -1 ? std::clamp(baseVP, 0, 1) : 1;
}
