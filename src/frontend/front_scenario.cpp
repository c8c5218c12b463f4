/*
 * Supplies the panels of the scenario page: the row of nation shields with its change menu, the
 * nation description and the victory conditions. CFrontendScenario reads the header block of a
 * scenario or saved game, and the shields and menu work from that header. The victory panel writes
 * the game type and end year to the global header, while saved options and difficulty pass through
 * the shared ConfigRecord. Several buttons are handed in by the page; a panel shows one by moving
 * it into place and hides it by parking it at negative coordinates, and the code reads that
 * position back as state.
 */
#include "frontend/front_scenario.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <strings.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_diplomacy.h"
#include "frontend/config_record.h"
#include "frontend/front_entries.h"
#include "frontend/new_front_end.h"
#include "game/scenario_information.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget_support.h"

// Rows with -1, -1 carry no place of their own; the nation and victory panels below set the
// positions of the buttons handed to them.
const std::array<ScenarioPageButton, 10> kScenarioPageButtons = {{
    {"FEBTN_INFO", 642, 367},   {"FEBTN_VICTORY", 642, 412}, {"FEBTN_OPTIONS", 642, 458},
    {"FEBTN_START", 642, 552},  {"FEBTN_ACCEPT", -1, -1},    {"FEBTN_STRATEGY", -1, -1},
    {"FEBTN_BACK", 642, 504},   {"FEBTN_BACK", -1, -1},      {"FEBTN_BACK", -1, -1},
    {"FEBTN_CANCEL", -1, -1},
}};

// Each row ties a record field, through a member pointer, to its option and a number. The row's
// position matters too, as it is the index in the snapshot below.
const std::array<ReportedOption, 11> kReportedOptions = {{
    {&ConfigRecord::aiAggressiveness, CFrontendOptions::kAIAggressiveness, 0},
    {&ConfigRecord::difficulty, CFrontendOptions::kDifficulty, 1},
    {&ConfigRecord::gameSpeed, CFrontendOptions::kGameSpeed, 2},
    {&ConfigRecord::fogOfWar, CFrontendOptions::kFogOfWar, 3},
    {&ConfigRecord::conquerCapital, CFrontendOptions::kConquerCapital, 4},
    {&ConfigRecord::missions, CFrontendOptions::kMissions, 5},
    {&ConfigRecord::baseVP, CFrontendOptions::kBaseVP, 6},
    {&ConfigRecord::aiEventChoices, CFrontendOptions::kAIChoice, 12},
    {&ConfigRecord::fogOfWarOwner, CFrontendOptions::kFogOfWarOwner, 13},
    {&ConfigRecord::badboyWars, CFrontendOptions::kBadboyWars, 14},
    {&ConfigRecord::civilWars, CFrontendOptions::kCivilWars, 15},
}};

// Values are stored by row and not by the number in the row: aiEventChoices, with number 12, lands
// in element 7. The table has 11 rows, so elements 11 to 15 stay 0. More than 16 rows would write
// past the array.
std::array<std::int32_t, 16> TakeReportedOptionSnapshot() {
    std::array<std::int32_t, 16> snapshot{};
    const ConfigRecord& record = GetConfigRecord();
    for (std::size_t i = 0; i < kReportedOptions.size(); ++i) snapshot[i] = record.*kReportedOptions[i].field;
    return snapshot;
}

namespace {

constexpr std::int32_t kFrontScenarioColourFrontInfo = 9;
constexpr std::int32_t kColourSelectLight = 45;
constexpr std::int32_t kColourSelectDark = 46;
constexpr std::int32_t kFrontScenarioEscapeHotkey = 14;

// Coordinates in these panels are given for the front-end area; the two offsets move them to where
// that area lies on the screen.
std::int32_t FrontScenarioOffsetX() { return GetShellSettings().ScreenOffsetX; }
std::int32_t FrontScenarioOffsetY() { return GetShellSettings().ScreenOffsetY; }

// The flare's frame, shared by every scenario panel.
std::int32_t g_flareFrame = 0;

// A country without a tag gives an empty string and never null, so callers can build strings from
// the result directly.
const char* FrontScenarioCountryName(std::int32_t country) {
    const char* tag = CountryTagFromIndex(country);
    return tag != nullptr && tag[0] != '\0' ? GetText(tag) : "";
}

// The picture holds four frames side by side in one sprite; the frame count must be set for
// GetFrameWidth to give the width of a single shield.
std::unique_ptr<CSprite> ShieldSprite(std::int32_t country) {
    auto shield = std::make_unique<CSprite>(GetShieldPicturePath(country));
    shield->SetFrameCount(4);
    shield->SetFrame(0);
    return shield;
}

// A number typed into a digits-only field, held to what an i32 keeps.
std::int32_t ReadNumber(const CEditBox& field) {
    // Reading stops at the first character that is not a digit, so an empty box gives 0.
    const char* text = field.GetText();
    std::int64_t value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 1000000000) break;
    }
    return static_cast<std::int32_t>(value);
}

void WriteNumber(CEditBox& field, std::int32_t value) { field.SetText(std::to_string(value).c_str()); }

// A value of -1 stands for no value and leaves the field as it was, so options the header does not
// give keep the player's current setting.
void Take(std::int32_t value, std::int32_t& field) {
    if (value != -1) field = value;
}

}  // namespace

// Judges the text of the path alone and does not touch the disk. An empty path, a leading
// separator and any colon, as in a drive letter, are refused, and so is a component that is
// exactly "..".
bool IsInsideDataTree(const std::string& path) {
    if (path.empty() || path.front() == '\\' || path.front() == '/' || path.find(':') != std::string::npos)
        return false;
    // The path is cut at both kinds of slash and each piece compared whole: "gfx/../a" fails at
    // its second piece, while "gfx/a..b.bmp" passes because the dots are only part of a name.
    std::size_t start = 0;
    // The bound includes size() so that the piece after the last separator is looked at, even an
    // empty one. Beyond it compare would throw, and start = size() + 1 after the last piece ends
    // the loop.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Covers the same eleven fields as kReportedOptions; an option added to one list usually has to be
// added to the other.
void ApplySavedGameOptions(const CKVScenarioInformation& header) {
    ConfigRecord& record = GetConfigRecord();
    Take(header.GetOption(kOptionAIAggressive), record.aiAggressiveness);
    Take(header.GetOption(kOptionDifficulty), record.difficulty);
    Take(header.GetOption(kOptionBaseVP), record.baseVP);
    Take(header.GetOption(kOptionConquerCapital), record.conquerCapital);
    Take(header.GetOption(kOptionFogOfWar), record.fogOfWar);
    Take(header.GetOption(kOptionGameSpeed), record.gameSpeed);
    Take(header.GetOption(kOptionMissions), record.missions);
    Take(header.GetOption(kOptionAIEventChoices), record.aiEventChoices);
    Take(header.GetOption(kOptionFogOfWarOwner), record.fogOfWarOwner);
    Take(header.GetOption(kOptionBadboyWars), record.badboyWars);
    Take(header.GetOption(kOptionCivilWars), record.civilWars);
}

// ------------------------------------------------------ the change menu

CKVNewCountryEntry::CKVNewCountryEntry(std::int32_t country)
    : country_(country), name_(FrontScenarioCountryName(country)), shield_(ShieldSprite(country)) {}

CKVNewCountryEntry::~CKVNewCountryEntry() = default;

// The shield sets the height of the row, and with it the area that HitTest accepts.
std::int32_t CKVNewCountryEntry::GetHeight() { return shield_->GetHeight(); }

// The right and bottom edges do not belong to the row, so a point on the border of two stacked
// rows hits only one of them.
bool CKVNewCountryEntry::HitTest(std::int32_t px, std::int32_t py) {
    return px >= x && px < x + GetWidth() && py >= y && py < y + GetHeight();
}

int CKVNewCountryEntry::Draw(std::int32_t pass) {
    CImage* back = target != nullptr ? target : CVideo::GetBackBuffer();
    shield_->SetTargetImage(back);
    shield_->SetPosition(x, y);
    shield_->Draw(pass);
    // The name starts 10 pixels to the right of the shield, and the row under the pointer or
    // selection is told apart by its text colour alone.
    if (CFont* font = GetFont("24bold.bmp"); font != nullptr && back != nullptr)
        font->DrawLeftShadowed(name_.c_str(), x + shield_->GetFrameWidth() + 10, y + 10, *back,
                               GetInterfaceColour(highlighted != 0 ? kColourStandard : kColourInfo));
    return 0;
}

// Offers the country the shield shows now, followed by those of the given countries that have no
// shield yet, so that one nation cannot be put on two shields.
CKVCountryChangeMenu::CKVCountryChangeMenu(std::int32_t country, const std::vector<std::int32_t>& countries,
                                           const CFrontendScenario& panel)
    : country_(country) {
    plate_ = std::make_unique<CSprite>(GetInterfaceImagePath("plate.bmp").c_str());
    // The size is taken from the plate less a margin, with 16 as the floor so that a tiny or
    // missing picture does not give a zero or negative list.
    list_ = std::make_unique<CNewListBox>(std::max(plate_->GetWidth() - 80, 16),
                                          std::max(plate_->GetHeight() - 60, 16), 0);
    // The list lies 40 to the right of the plate's left edge and 28 below its top. With a plate
    // 400 wide the plate spans 200 to 600 and the list, 320 wide, 240 to 560, which leaves 40 on
    // both sides. Draw places the plate, so the two sets of numbers must change together.
    list_->SetPosition(FrontScenarioOffsetX() + 440 - plate_->GetWidth() / 2, FrontScenarioOffsetY() + 140);
    list_->AddTail(new CKVNewCountryEntry(country));
    // A country is left out when any shield of the panel shows it; the menu's own country is
    // already the first row and is skipped as well.
    for (const std::int32_t other : countries) {
        bool shown = false;
        for (std::int32_t slot = 0; slot < panel.GetShieldCount(); ++slot)
            if (const CFEShieldButton* shield = panel.GetShield(slot); shield != nullptr && shield->GetCountry() == other)
                shown = true;
        if (!shown && other != country) list_->AddTail(new CKVNewCountryEntry(other));
    }
}

CKVCountryChangeMenu::~CKVCountryChangeMenu() = default;

int CKVCountryChangeMenu::HandleEvent(CKVEvent* event) {
    const int answer = list_->HandleEvent(event);
    // The cast gives null when no row was clicked, and the list's own answer then goes back
    // unchanged.
    auto* row = dynamic_cast<CKVNewCountryEntry*>(list_->clicked);
    if (row == nullptr) return answer;
    // The change reaches every machine of a session; here the panel makes
    // it at once.
    if (const CDirectPlay* session = GetDirectPlay(); session != nullptr && session->IsInSession())
        SendEventNow(new CKVTwoCountryEvent(_CKVEVT_FRONTEND_COUNTRY_CHANGE_, kGlobalID, row->GetCountry(), country_));
    // The panel reads this after the answer that closes the menu, and does the replacement itself.
    chosen = row->GetCountry();
    return kEventRemoveAndDelete;
}

int CKVCountryChangeMenu::Draw(std::int32_t pass) {
    CImage* back = CVideo::GetBackBuffer();
    plate_->SetTargetImage(back);
    plate_->SetPosition(FrontScenarioOffsetX() + 400 - plate_->GetWidth() / 2, FrontScenarioOffsetY() + 112);
    plate_->Draw(pass);
    list_->Draw(pass);
    return 0;
}

// -------------------------------------------------------- scenario panel

CFrontendScenario::CFrontendScenario(const char* path) : path_(path != nullptr ? path : "") {
    // The replacements are kept by shield slot and outlive a panel, so those made for the scenario
    // shown before must go before this one is set up.
    NationReplacements().fill(0);
    LoadHeader();

    // nationCount_ keeps the full number, also beyond the shield slots, because the layout depends
    // on it. GetShieldCount gives the limited number for loops. Without a header it is 0 and no
    // shield is made.
    nationCount_ = header_ != nullptr ? header_->GetSelectableNationCount() : 0;
    if (nationCount_ > kShieldSlots)
        MOD_LOG("%s.kvs: %d selectable nations; the first %d are offered\n", path_.c_str(), nationCount_,
                kShieldSlots);
    // MakeShield reads nationCount_ to choose size and spacing, so the count has to be set before
    // this loop.
    for (std::int32_t slot = 0; slot < std::min(nationCount_, kShieldSlots); ++slot)
        shields_[static_cast<std::size_t>(slot)] =
            MakeShield(slot, header_->slotCountries[static_cast<std::size_t>(slot)]);

    selected_ = -1;
    flare_ = std::make_unique<CSprite>(kFlarePicture);
    // Only an 8-bit picture that is not yet encoded is encoded, so one already encoded does not go
    // through it a second time.
    if (CImageNode* picture = flare_->GetImage()) {
        if (picture->GetBitsPerPixel() == 8 && !picture->IsEncoded()) picture->EncodeRunLengths(kFlareFrames);
        picture->SetBlitMode(kBlitLighten);
    }
    flare_->SetFrameCount(kFlareFrames);
    // From ten nations on the shields are small, and the flare shrinks with them; Draw uses a
    // smaller lift for the same case.
    if (nationCount_ >= 10) flare_->SetZoomShift(1);

    // A saved game brings its own options, which replace the ones in the shared record; a fresh
    // scenario leaves the record alone.
    if (header_ != nullptr && header_->saved != 0) ApplySavedGameOptions(*header_);
}

CFrontendScenario::~CFrontendScenario() = default;

// Frees the global header before it reads the new one. header_ is cleared at once, so a file that
// fails below leaves null and not a pointer to the freed object.
bool CFrontendScenario::LoadHeader() {
    DeleteAllOptions();
    delete GetScenarioInformation();
    header_ = nullptr;
    const std::string file = path_ + ".kvs";
    ParseContext context(file.c_str(), "r");
    // The file must open with "header = {"; anything else, such as an empty or missing file, ends
    // here without a header and so without nations.
    if (ReadTriple(&context) != 1 || context.key.type != KW_header || context.value.type != kTokenOpenBrace) {
        MOD_LOG("%s: no header; nothing to choose\n", file.c_str());
        return false;
    }
    header_ = new CKVScenarioInformation();
    // A header that breaks off is logged but kept with what was read, and the function still
    // returns true.
    if (header_->Read(&context) != 0) MOD_LOG("%s: the header does not read whole\n", file.c_str());
    // The victory panel writes its own choice into the global header's gameType, so the type given
    // by the file is remembered separately.
    fileGameType_ = header_->gameType;
    return true;
}

// Three layouts share this row. Up to eight nations start at 246 with a step of 64, so slot 7 is
// at 694. Nine start at 224, which puts slot 8 at 736. Ten or more use small shields from 246 - 40
// = 206 with a step of 24, so slot 10 is at 446.
std::unique_ptr<CFEShieldButton> CFrontendScenario::MakeShield(std::int32_t slot, std::int32_t country) const {
    const std::int32_t ox = FrontScenarioOffsetX();
    const std::int32_t oy = FrontScenarioOffsetY();
    const bool small = nationCount_ >= 10;
    std::int32_t x0 = nationCount_ == 9 ? ox + 224 : ox + 246;
    if (small) x0 -= 40;
    const std::int32_t step = small ? 24 : 64;
    auto shield = std::make_unique<CFEShieldButton>(small ? GetSmallShieldPath(country) : GetShieldPicturePath(country),
                                                    country);
    shield->SetPosition(x0 + step * slot, oy + 27);
    shield->crowded = small ? 1 : 0;
    return shield;
}

std::int32_t CFrontendScenario::GetShieldCount() const { return std::min(nationCount_, kShieldSlots); }

// Accepts any number: -1, the value of selected_ when nothing is chosen, gives null just like a
// slot beyond the row. Callers therefore test the pointer and not the index.
CFEShieldButton* CFrontendScenario::GetShield(std::int32_t slot) const {
    return slot >= 0 && slot < kShieldSlots ? shields_[static_cast<std::size_t>(slot)].get() : nullptr;
}

std::int32_t CFrontendScenario::GetSelectedCountry() const {
    const CFEShieldButton* shield = GetShield(selected_);
    return shield != nullptr ? shield->GetCountry() : -1;
}

int CFrontendScenario::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // While the menu is open it gets the events alone and the shields beneath hear nothing.
    if (menu_) {
        const int answer = menu_->HandleEvent(event);
        if (answer != kEventRemoveAndDelete) return answer;
        // Both values are copied out first, because reset destroys the menu that holds them.
        const std::int32_t chosen = menu_->chosen;
        const std::int32_t replaced = menu_->GetCountry();
        menu_.reset();
        if (chosen > 0) ReplaceNation(chosen, replaced);
        return kEventTaken;
    }
    // A change of nation sent by event ends in the same ReplaceNation as a choice made in the menu
    // here.
    if (event->GetType() == _CKVEVT_FRONTEND_COUNTRY_CHANGE_) {
        if (auto* change = dynamic_cast<CKVTwoCountryEvent*>(event))
            ReplaceNation(change->GetRecord().otherCountry, change->GetRecord().country);
        return kEventTaken;
    }
    // The flare moves on with the events that reach this point and not with drawing, so its speed
    // follows the flow of events.
    if (++g_flareFrame == flare_->GetFrameCount() - 1) g_flareFrame = 0;
    flare_->SetFrame(g_flareFrame);
    return HandleShields(event);
}

// Makes the shields act like radio buttons that can also be switched off: at most one is selected,
// and pressing it again selects none. In a session the shields of other players' nations are shut
// first.
int CFrontendScenario::HandleShields(CKVEvent* event) {
    const CDirectPlay* session = GetDirectPlay();
    const bool inSession = session != nullptr && session->IsInSession();
    if (inSession) {
        // The availability is worked out anew at each event, so a nation that another player gives
        // up can be chosen again. The local player's own entry is passed over, otherwise the
        // player's choice would disable its own shield.
        for (std::int32_t slot = 0; slot < GetShieldCount(); ++slot) {
            CFEShieldButton* shield = GetShield(slot);
            if (shield == nullptr) continue;
            bool taken = false;
            for (std::int32_t i = 0; i < session->GetPlayerCount(); ++i)
                if (i != session->GetLocalPlayerIndex() && session->GetPlayerTable()[i].country == shield->GetCountry())
                    taken = true;
            if (taken) {
                // Released before it is disabled, so that a shield pressed here does not stay down
                // once another player holds the nation.
                shield->Release();
                shield->Disable();
            } else {
                shield->Enable();
            }
        }
    }
    const WidgetInput input = ReadWidgetInput(event);
    for (std::int32_t slot = 0; slot < GetShieldCount(); ++slot) {
        CFEShieldButton* shield = GetShield(slot);
        if (shield == nullptr || shield->disabled != 0) continue;
        // A right click changes which nation the shield offers, and only the machine with
        // authority over the setup may do so. The test comes before the shield's own handler, so
        // the click does not reach it.
        if (event->GetType() == _CKVEVT_MOUSERBUP_ && IsFrontEndAuthority() && input.input &&
            shield->HitTest(input.x, input.y)) {
            // The header's selectable countries that no shield shows yet.
            std::vector<std::int32_t> selectable;
            // All selectable countries are gathered; the menu's constructor drops those already
            // shown. header_ cannot be null here, since shields are made only when a header was
            // read.
            header_->selectable.ForEach([&selectable](std::int32_t index) { selectable.push_back(index); });
            menu_ = std::make_unique<CKVCountryChangeMenu>(shield->GetCountry(), selectable, *this);
            return kEventTaken;
        }
        if (shield->HandleEvent(event) == 0) continue;
        // The shield has already changed its own state. A pressed one releases the other enabled
        // shields; a released one leaves no selection.
        if (shield->state != 0) {
            for (std::int32_t other = 0; other < GetShieldCount(); ++other)
                if (CFEShieldButton* o = GetShield(other); o != nullptr && other != slot && o->disabled == 0) o->Release();
            selected_ = slot;
        } else {
            selected_ = -1;
        }
        return kEventTaken;
    }
    return kEventNotTaken;
}

// Finds a nation by its shown name, in the current language and without regard to case, and ties
// the player to it by shutting the other shields. An unknown name returns the untouched
// reservation and changes no shield.
CFrontendScenario::Reservation CFrontendScenario::ReserveNation(const std::string& countryName) {
    Reservation reservation;
    const CKVCountryDB* db = GetCountryDB();
    if (db == nullptr) return reservation;
    for (std::int32_t index = 1; index < db->GetCount(); ++index) {
        const char* tag = CountryTagFromIndex(index);
        if (tag == nullptr || tag[0] == '\0' || strcasecmp(GetText(tag), countryName.c_str()) != 0) continue;
        // The country is reported even when no shield shows it; the slot is filled in only when
        // one does, so callers have to look at both.
        reservation.country = index;
        for (std::int32_t s = 0; s < GetShieldCount(); ++s) {
            CFEShieldButton* shield = GetShield(s);
            if (shield == nullptr) continue;
            shield->locked = shield->GetCountry() == index ? 0 : 1;
            if (shield->GetCountry() == index) {
                shield->Enable();
                reservation.slot = s;
            } else {
                shield->Release();
                shield->Disable();
            }
        }
        // Comes after the loop, so that the nation's own shield is enabled by the time it is
        // pressed.
        SelectNation(index);
        return reservation;
    }
    return reservation;
}

// Presses the shield that shows the country. When none does, as with -1, the enabled shields are
// released and the selection is cleared.
void CFrontendScenario::SelectNation(std::int32_t country) {
    for (std::int32_t slot = 0; slot < GetShieldCount(); ++slot) {
        CFEShieldButton* shield = GetShield(slot);
        if (shield == nullptr || shield->GetCountry() != country) continue;
        shield->Press();
        selected_ = slot;
        return;
    }
    for (std::int32_t slot = 0; slot < GetShieldCount(); ++slot)
        if (CFEShieldButton* shield = GetShield(slot); shield != nullptr && shield->disabled == 0) shield->Release();
    selected_ = -1;
}

// Swaps one nation for another in the header and on the shield, in the same slot. Index 0 and
// anything from kScenarioCountrySlots up is refused before the header is touched.
void CFrontendScenario::ReplaceNation(std::int32_t newCountry, std::int32_t replaced) {
    if (header_ == nullptr || newCountry <= 0 || newCountry >= kScenarioCountrySlots) return;
    header_->MoveSelectableNation(newCountry, replaced);
    for (std::int32_t slot = 0; slot < GetShieldCount(); ++slot) {
        auto& shield = shields_[static_cast<std::size_t>(slot)];
        if (shield == nullptr || shield->GetCountry() != replaced) continue;
        // The shield object is about to be replaced, and its pressed state goes with it, so the
        // selection must not go on pointing at this slot.
        if (selected_ == slot) selected_ = -1;
        shield = MakeShield(slot, newCountry);
        // Kept by slot for use beyond this panel: if slot 2 changes from country 5 to 9, element 2
        // becomes 9.
        NationReplacements()[static_cast<std::size_t>(slot)] = newCountry;
    }
}

int CFrontendScenario::Draw(std::int32_t pass) {
    // The selected shield is left out here and drawn after the flare, so the flare covers its
    // neighbours but not the shield itself.
    for (std::int32_t slot = 0; slot < GetShieldCount(); ++slot)
        if (CFEShieldButton* shield = GetShield(slot); shield != nullptr && slot != selected_) shield->Draw(pass);
    if (CFEShieldButton* chosen = GetShield(selected_)) {
        // The flare is larger than the shield and is moved up and left to surround it: a large
        // shield at 246, 27 gets its flare at 212, -7.
        const std::int32_t lift = nationCount_ >= 10 ? 18 : 34;
        const Point at = chosen->GetPosition();
        flare_->SetTargetImage(CVideo::GetBackBuffer());
        flare_->SetPosition(at.x - lift, at.y - lift);
        flare_->Draw(pass);
        chosen->Draw(pass);
    }
    if (menu_) menu_->Draw(pass);
    return 0;
}

// ------------------------------------------------------------ nation panel

CFrontendInfo::CFrontendInfo(std::int32_t slot, CKVScenarioInformation* header, CKVBtn* back, CKVBtn* strategy)
    : back_(back), strategyButton_(strategy), header_(header), slot_(slot) {
    const std::int32_t ox = FrontScenarioOffsetX();
    const std::int32_t oy = FrontScenarioOffsetY();
    // The slot is checked against both the number of nations and the size of the array before it
    // is used as an index.
    if (header_ != nullptr && slot >= 0 && slot < header_->GetSelectableNationCount() && slot < kScenarioCountrySlots)
        country_ = header_->slotCountries[static_cast<std::size_t>(slot)];
    const CKVSelectableNation* nation = header_ != nullptr ? header_->GetSelectableNation(country_) : nullptr;

    // The lists share one place and size, since only one of them is shown at a time.
    auto makeList = [&] {
        auto list = std::make_unique<CNewListBox>(238, 118, 0);
        list->SetPosition(ox + 246, oy + 150);
        return list;
    };
    history_ = makeList();
    spare_[0] = makeList();
    spare_[1] = makeList();
    strategy_ = makeList();
    if (nation != nullptr) {
        history_->AddWrappedText(NationText(nation->description).c_str(), GetInterfaceColour(kColourInfo));
        strategy_->AddWrappedText(NationText(nation->tactics).c_str(), GetInterfaceColour(kColourInfo));
        if (!nation->picture.empty()) {
            // The path comes from the scenario file, so it is used only when it stays within the
            // data folder. Otherwise the panel goes on without a picture.
            if (IsInsideDataTree(nation->picture)) {
                picture_ = std::make_unique<CSprite>(nation->picture.c_str());
                picture_->SetPosition(ox + 524, oy + 118);
            } else {
                MOD_LOG("nation picture \"%s\" lies outside the data folder; not shown\n", nation->picture.c_str());
            }
        }
    }
    // Placed 5 right of and 8 below the corner of the picture; Draw paints the picture first so
    // that the shield lies on it.
    shield_ = ShieldSprite(country_);
    shield_->SetPosition(ox + 529, oy + 126);
    dots_ = std::make_unique<CSprite>(GetInterfaceImagePath("valuedots.bmp").c_str());
    dots_->SetFrameCount(5);
    // The panel opens on the history text: the strategy button is in view and the back button
    // parked. ShowsStrategy reads this arrangement, so the two positions must change together.
    if (strategyButton_ != nullptr) strategyButton_->SetPosition(ox + 310, oy + 304);
    if (back_ != nullptr) back_->SetPosition(-1000, -1000);
}

CFrontendInfo::~CFrontendInfo() = default;

// Turns the difficulty setting into an amount added to the ratings: 0 gives +2, 2 gives 0 and 4
// gives -2. A saved game shows its ratings unshifted.
std::int32_t CFrontendInfo::RatingShift(const CKVScenarioInformation& header) {
    if (header.saved != 0) return 0;
    return 2 - std::clamp(GetConfigRecord().difficulty, 0, 4);
}

// Held to 1 to 5 because the result picks both a text key and one of five dot frames: 4 with a
// shift of +2 shows 5, and 1 with -2 shows 1.
std::int32_t CFrontendInfo::ShownRating(std::int32_t rating, std::int32_t shift) {
    return std::clamp(rating + shift, 1, 5);
}

// A scenario may give either a text key or the text itself. What the database does not know, told
// by null or by its fixed reply for a missing key, is shown as written.
std::string CFrontendInfo::NationText(const std::string& key) {
    if (key.empty()) return key;
    if (const CNewText* texts = GetTextDatabase()) {
        const char* text = texts->GetText(key.c_str());
        if (text == nullptr || std::strcmp(text, "UNKNOWN STRING WANTED\n") == 0) return key;
        return text;
    }
    return key;
}

// No separate flag is kept: the strategy text is on show exactly while the back button is not
// parked at a negative x. Without a back button the panel stays on the history.
bool CFrontendInfo::ShowsStrategy() const {
    return back_ != nullptr && back_->GetPosition().x >= 0;
}

int CFrontendInfo::HandleEvent(CKVEvent* event) {
    const std::int32_t ox = FrontScenarioOffsetX();
    const std::int32_t oy = FrontScenarioOffsetY();
    if (strategyButton_ != nullptr) {
        const int answer = strategyButton_->HandleEvent(event);
        if (answer != 0 && strategyButton_->clicked != 0) {
            // The back button takes the very place the strategy button leaves, so one spot
            // switches between the two texts.
            if (back_ != nullptr) back_->SetPosition(ox + 310, oy + 304);
            strategyButton_->SetPosition(-1000, -1000);
            // Returning at once matters: the back button now lies under the pointer and would
            // otherwise be given the same click.
            return answer;
        }
    }
    if (back_ != nullptr) {
        const int answer = back_->HandleEvent(event);
        if (answer != 0 && back_->clicked != 0) {
            if (strategyButton_ != nullptr) strategyButton_->SetPosition(ox + 310, oy + 304);
            back_->SetPosition(-1000, -1000);
            return answer;
        }
    }
    (ShowsStrategy() ? strategy_ : history_)->HandleEvent(event);
    // The list's answer is not passed on, so the page can still use an event that the list has
    // scrolled by.
    return kEventNotTaken;
}

int CFrontendInfo::Draw(std::int32_t pass) {
    const std::int32_t ox = FrontScenarioOffsetX();
    const std::int32_t oy = FrontScenarioOffsetY();
    CImage* back = CVideo::GetBackBuffer();
    if (back == nullptr) return 0;
    for (CSprite* sprite : {picture_.get(), shield_.get()}) {
        if (sprite == nullptr) continue;
        sprite->SetTargetImage(back);
        sprite->Draw(pass);
    }
    for (CKVBtn* button : {back_, strategyButton_}) {
        // A negative x marks the parked button; skipping it also keeps its shadow from being
        // drawn.
        if (button == nullptr || button->GetPosition().x < 0) continue;
        const Point p = button->GetPosition();
        DrawFrontEndShadow(kShadowButton, p.x, p.y);
        button->SetTargetImage(back);
        button->Draw(pass);
    }
    // Two lines one pixel apart, light above dark, form the rule between the first rating at y =
    // 262 and the others from 290 down.
    back->SetPenColour(GetInterfaceColour(kColourSelectLight));
    back->DrawLine(ox + 524, oy + 280, ox + 764, oy + 280);
    back->SetPenColour(GetInterfaceColour(kColourSelectDark));
    back->DrawLine(ox + 524, oy + 281, ox + 764, oy + 281);

    CFont* bold = GetFont("14bold.bmp");
    CFont* plain = GetFont("14.bmp");
    if (bold != nullptr) {
        std::string title = FrontScenarioCountryName(country_);
        if (ShowsStrategy()) {
            title += " - ";
            title += GetText("FESTR_STRATEGY");
        } else {
            title += " ";
            title += GetText("FESTR_HISTORICALINFO");
        }
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which letters beyond ASCII have where char is signed.
        for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bold->DrawLeftShadowed(title.c_str(), ox + 246, oy + 128, *back, GetInterfaceColour(kFrontScenarioColourFrontInfo));
    }
    (ShowsStrategy() ? strategy_ : history_)->Draw(pass);

    const CKVSelectableNation* nation = header_ != nullptr ? header_->GetSelectableNation(country_) : nullptr;
    if (nation == nullptr || bold == nullptr || plain == nullptr) return 0;
    // header_ may be used without a test here: nation is non-null only when the header exists.
    const std::int32_t shift = RatingShift(*header_);
    struct Rating {
        const char* label;
        const char* prefix;
        std::int32_t value;
        std::int32_t y;
    };
    const Rating ratings[4] = {{"FESTR_DIFFICULTY", "FE_DIFFI", nation->difficulty, 262},
                               {"FESTR_ECONOMY", "FE_STAT", nation->economy, 290},
                               {"FESTR_MILITARY", "FE_STAT", nation->military, 304},
                               {"FESTR_DIPLOMACY", "FE_STAT", nation->diplomacy, 318}};
    dots_->SetTargetImage(back);
    for (const Rating& rating : ratings) {
        const std::int32_t shown = ShownRating(rating.value, shift);
        bold->DrawLeftShadowed(GetText(rating.label), ox + 524, oy + rating.y, *back,
                               GetInterfaceColour(kFrontScenarioColourFrontInfo));
        // The number completes the text key, so a military rating shown as 4 looks up "FE_STAT4".
        const std::string key = std::string(rating.prefix) + std::to_string(shown);
        plain->DrawLeft(::GetText(key.c_str()), ox + 690, oy + rating.y, *back, GetInterfaceColour(kFrontScenarioColourFrontInfo));
        // The rating picks the look of the dots as well as their number: a 3 draws three dots, all
        // from frame 2. With frames 10 wide they start at 622, 634 and 646.
        dots_->SetFrame(shown - 1);
        for (std::int32_t i = 0; i < shown; ++i) {
            dots_->SetPosition(ox + 622 + i * (dots_->GetFrameWidth() + 2), oy + rating.y + 2);
            dots_->Draw(pass);
        }
    }
    return 0;
}

// ---------------------------------------------------------- victory panel

CFEVictory::CFEVictory(bool readOnly, EditFields& fields, Values& values, CKVBtn* accept, CKVBtn* cancel)
    : fields_(fields), values_(values), readOnly_(readOnly ? 1 : 0), accept_(accept), cancel_(cancel) {
    const std::int32_t ox = FrontScenarioOffsetX();
    const std::int32_t oy = FrontScenarioOffsetY();
    radio_ = std::make_unique<CNewRadioButton>();
    const std::string radioPicture = GetInterfaceImagePath("ibb\\btn_radio.bmp");
    for (std::int32_t i = 0; i < 3; ++i) radio_->AddButton(radioPicture.c_str(), i, ox + 246, oy + 159 + 40 * i);
    // The read-only panel has a back button of its own and shuts the radio buttons; the page's
    // accept and cancel buttons are neither placed nor drawn.
    if (readOnly_ != 0) {
        back_ = std::make_unique<CKVBtn>(GetInterfaceImagePath("ibb\\btn_frontend.bmp").c_str(), 0);
        DrawButtonCaption(*back_, "FEBTN_BACK", GetFont("14bold.bmp"));
        back_->SetPosition(ox + 510 - back_->GetFrameWidth() / 2, oy + 305);
        for (auto* node = radio_->GetButtons().GetHead(); node != nullptr; node = node->next)
            static_cast<CKVBtn*>(node->item)->Disable();
    } else {
        PlaceButtons();
    }
    static constexpr const char* kDescriptions[3] = {"FEVIC_STANDARD_DESC", "FEVIC_SUPREMACY_DESC",
                                                     "FEVIC_DEATHMATCH_DESC"};
    CFont* plain = GetFont("14.bmp");
    CFont* editFont = GetFont("18bold.bmp");
    const std::string framePicture = GetInterfaceImagePath("ibb\\editbox.bmp");
    // The digits each box takes: four for a year, three for the two scores, enough for the upper
    // limit of 750 in ReadDeathmatch.
    static constexpr std::int32_t kMaximum[3] = {4, 3, 3};
    static constexpr const char* kInitial[3] = {"", "500", "500"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::int32_t row = static_cast<std::int32_t>(i);
        descriptions_[i] = std::make_unique<CFEMLListBox>(322, 40);
        descriptions_[i]->SetPosition(ox + 378, oy + 161 + 40 * row);
        descriptions_[i]->AddWrappedText(GetText(kDescriptions[i]), GetInterfaceColour(kColourInfo));
        // The edit box follows its description: text 200 wide puts it at 594. The width is capped
        // at 322, the width of the description box where longer text wraps, so the box lies at 716
        // at the furthest.
        const std::int32_t w =
            std::min(plain != nullptr ? plain->MeasureText(GetText(kDescriptions[i])) : 0, 322);
        const std::int32_t fx = ox + w + 394;
        const std::int32_t fy = oy + 157 + 40 * row;
        // The boxes go into the array handed in by the caller, replacing what it held, and are not
        // this panel's to delete.
        fields_[i] = std::make_unique<CEditBox>(fx, fy, 64, kMaximum[i], editFont, CVideo::GetBackBuffer(), kInitial[i]);
        fields_[i]->digitsOnly = 1;
        fields_[i]->colour = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
        frames_[i] = std::make_unique<CSprite>(framePicture.c_str());
        frames_[i]->SetFrameCount(2);
        frames_[i]->SetPosition(fx - (i == 0 ? 6 : 8), fy - 2);
    }
    // The first box gets the focus whatever the game type; HandleEvent moves it to the box of the
    // selected type when the two differ.
    MakeActive(0);
    radio_->SetSelected(GetGameType());
}

// The two buttons belong to the page and are only borrowed. They get their hotkeys here, and the
// destructor takes them away again.
void CFEVictory::PlaceButtons() {
    if (accept_ != nullptr) {
        accept_->SetPosition(FrontScenarioOffsetX() + 374, FrontScenarioOffsetY() + 305);
        accept_->hotkey = 'a';
    }
    if (cancel_ != nullptr) {
        cancel_->SetPosition(FrontScenarioOffsetX() + 520, FrontScenarioOffsetY() + 305);
        cancel_->hotkey = kFrontScenarioEscapeHotkey;
    }
}

// Parks the borrowed buttons and removes their hotkeys, so that keys pressed after the panel
// closes do not trigger them.
CFEVictory::~CFEVictory() {
    for (CKVBtn* button : {accept_, cancel_}) {
        if (button == nullptr) continue;
        button->SetPosition(-1000, -1000);
        button->hotkey = -1;
    }
}

std::int32_t CFEVictory::GetSelectedType() const { return radio_->GetSelected(); }

std::int32_t CFEVictory::ActiveField() const {
    for (std::size_t i = 0; i < 3; ++i)
        if (fields_[i] && fields_[i]->IsFocused()) return static_cast<std::int32_t>(i);
    return -1;
}

// At most one box has the focus, and its frame uses picture 0 while the others use 1. A field of
// -1 matches none and takes the focus from all three.
void CFEVictory::MakeActive(std::int32_t field) {
    for (std::size_t i = 0; i < 3; ++i) {
        const bool active = static_cast<std::int32_t>(i) == field;
        if (fields_[i]) fields_[i]->SetFocus(active);
        if (frames_[i]) frames_[i]->SetFrame(active ? 0 : 1);
    }
}

// The game must end after it starts: with a start year of 1836, a typed 1800 or an empty box
// becomes 1837. The corrected year is written back to the box and the header. startYear_ comes
// from SetVictory, which therefore has to be called before the year is read.
void CFEVictory::ReadEndYear() {
    std::int32_t year = ReadNumber(*fields_[0]);
    if (year <= startYear_) year = startYear_ + 1;
    WriteNumber(*fields_[0], year);
    values_[0] = year;
    if (CKVScenarioInformation* header = GetScenarioInformation()) header->SetGameEndYear(year);
}

void CFEVictory::ReadSupremacy() { values_[1] = ReadNumber(*fields_[1]); }

// Held to 10 to 750 and written back so that the box shows what counts: 5 becomes 10 and 999
// becomes 750.
void CFEVictory::ReadDeathmatch() {
    const std::int32_t target = std::clamp(ReadNumber(*fields_[2]), 10, 750);
    WriteNumber(*fields_[2], target);
    values_[2] = target;
}

int CFEVictory::HandleEvent(CKVEvent* event) {
    if (readOnly_ != 0) {
        if (back_ && back_->HandleEvent(event) != 0 && back_->clicked != 0) {
            accepted_ = 0;
            return kEventRemoveAndDelete;
        }
        // Clears the focus at each event, so that the boxes show their values but take no typing.
        MakeActive(-1);
        return kEventNotTaken;
    }
    if (const int answer = radio_->HandleEvent(event); answer != 0) return answer;
    if (accept_ != nullptr && accept_->HandleEvent(event) != 0 && accept_->clicked != 0) {
        // All three boxes are read, also those of types not selected, so a number typed without
        // Enter still counts.
        ReadSupremacy();
        ReadEndYear();
        ReadDeathmatch();
        accepted_ = 1;
        return kEventRemoveAndDelete;
    }
    if (cancel_ != nullptr && cancel_->HandleEvent(event) != 0 && cancel_->clicked != 0) {
        accepted_ = 0;
        return kEventRemoveAndDelete;
    }
    // The selection is used as an array index below; the clamp covers a radio group with nothing
    // selected.
    const std::int32_t type = std::clamp(GetSelectedType(), 0, 2);
    CEditBox& field = *fields_[static_cast<std::size_t>(type)];
    // Only the box of the selected type hears the event, so keys cannot change a number that has
    // no bearing on the chosen victory.
    if (field.HandleEvent(event) != 0) {
        if (field.WasEntered()) {
            // The mark is cleared here, otherwise the next event the box takes would count as
            // another Enter.
            field.SetEntered(false);
            if (type == kStandard) ReadEndYear();
            else if (type == kSupremacy) ReadSupremacy();
            else ReadDeathmatch();
        }
        return kEventTaken;
    }
    // The radio group answers its own click above, so a new selection is noticed here at a later
    // event. The focus moves to the new box, and the two others are read, which also corrects a
    // number left half typed.
    if (ActiveField() != type) {
        MakeActive(type);
        if (type != kStandard) ReadEndYear();
        if (type != kSupremacy) ReadSupremacy();
        if (type != kDeathmatch) ReadDeathmatch();
    }
    return kEventNotTaken;
}

int CFEVictory::Draw(std::int32_t pass) {
    const std::int32_t ox = FrontScenarioOffsetX();
    const std::int32_t oy = FrontScenarioOffsetY();
    CImage* back = CVideo::GetBackBuffer();
    if (back == nullptr) return 0;
    // Repeated at each drawing, because SetVictory enables all the radio buttons again, also on a
    // read-only panel.
    if (readOnly_ != 0) radio_->DisableOthers();
    radio_->Draw(pass);
    CFont* bold = GetFont("14bold.bmp");
    if (bold != nullptr)
        bold->DrawLeftShadowed(GetText("FEVIC_HEADER"), ox + 262, oy + 128, *back, GetInterfaceColour(kColourInfo));
    static constexpr const char* kTitles[3] = {"FEVIC_STANDARD", "FEVIC_SUPREMACY", "FEVIC_DEATHMATCH"};
    for (std::size_t i = 0; i < 3; ++i) {
        const bool chosen = static_cast<std::int32_t>(i) == GetSelectedType();
        const std::int32_t colour = GetInterfaceColour(chosen ? kColourInfo : kColourDisabled);
        if (bold != nullptr)
            bold->DrawLeft(::GetText(kTitles[i]), ox + 262, oy + 161 + 40 * static_cast<std::int32_t>(i), *back, colour);
        descriptions_[i]->colour = colour;
        // Each wrapped line keeps its own colour from when it was added, so changing only the
        // box's colour would leave the text as it was.
        for (auto* node = descriptions_[i]->GetHead(); node != nullptr; node = node->next) node->item->colour = colour;
        descriptions_[i]->Draw(pass);
    }
    if (readOnly_ != 0) {
        back_->SetTargetImage(back);
        back_->Draw(pass);
    } else {
        for (CKVBtn* button : {accept_, cancel_}) {
            if (button == nullptr) continue;
            const Point p = button->GetPosition();
            DrawFrontEndShadow(kShadowButton, p.x, p.y);
            button->SetTargetImage(back);
            button->Draw(pass);
        }
    }
    for (std::size_t i = 0; i < 3; ++i) {
        frames_[i]->SetTargetImage(back);
        frames_[i]->Draw(pass);
        fields_[i]->Draw(pass);
    }
    return 0;
}

// Fills the panel from the scenario's or the session's values. The year box shows endValue, while
// endYear is only stored. The numbers are written as given; their limits apply when the boxes are
// next read.
void CFEVictory::SetVictory(std::int32_t startYear, std::int32_t endYear, std::int32_t type, std::int32_t endValue,
                            std::int32_t supremacy, std::int32_t deathmatch) {
    startYear_ = startYear;
    endYear_ = endYear;
    WriteNumber(*fields_[0], endValue);
    WriteNumber(*fields_[1], supremacy);
    WriteNumber(*fields_[2], deathmatch);
    const std::int32_t chosen = std::clamp(type, 0, 2);
    // An earlier call may have shut all but one button, so they are enabled before the new type is
    // selected. A fixedType other than -1 then shuts the others again.
    for (auto* node = radio_->GetButtons().GetHead(); node != nullptr; node = node->next)
        static_cast<CKVBtn*>(node->item)->Enable();
    radio_->SetSelected(chosen);
    if (fixedType != -1) radio_->DisableOthers();
    // The header takes the clamped type, so it agrees with the radio button shown: a type of 5 is
    // stored as 2.
    if (CKVScenarioInformation* header = GetScenarioInformation()) header->gameType = chosen;
}
