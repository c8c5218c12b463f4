/*
 * Shows a fired event as a modal window and turns the commands of its actions into readable lines.
 * OpenEventWindow makes the window and calls Build, which stacks picture, title, description,
 * summary and buttons from top to bottom and only then creates a frame of the height that came
 * out. A button's id is the position of its action in the event's whole list, and DescribeAction,
 * the roll-over text and Choose all take that same number. Build has to run before the window
 * handles events, because HandleEvent closes a window that has no buttons. The window refers to
 * the event and does not own it, so it has to be closed before the event goes away.
 */
#include "game/event_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/policy.h"
#include "country/rulers.h"
#include "game/event_targets.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "military/leader_server.h"
#include "shell/font.h"
#include "shell/sprite.h"
#include "ui/console_switches.h"
#include "game/game.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/text_buffer.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/goods.h"
#include "world/religion.h"
#include "world/technology.h"
#include "world/terrain.h"

namespace {

// The fonts of the eight text boxes, in order: the title is the second,
// the description the third, the summary the fourth.
constexpr const char* kBoxFonts[CNiceMsgBoxBase::kTextBoxCount] = {
    "14.bmp", "20bold.bmp", "14.bmp", "14bold.bmp", "14.bmp", "14bold.bmp", "14.bmp", "14.bmp"};

// Indexed by the building number in a command's value, so the order here is fixed: 0 is the
// shipyard and 4 the courthouse.
constexpr const char* kBuildingKeys[] = {"EYRSTRUSHIPYARD", "EYRSTRUBARRACK", "EYRSTRUBAILIFF", "EYRSTRUCITYR",
                                         "EYRSTRUCOURT"};
// The value that stands for "yes" in a command.
constexpr std::int32_t kYesValue = 78;
// Counts the style alone, without folder or extension: 64 characters still pass, 65 are refused.
constexpr std::size_t kLongestStyle = 64;

// Prefers the country record at the player's index and falls back to the player object itself,
// which is a country too. The result is null only when there is no local player, so callers have
// to test it.
CKVCountry* LocalCountry() {
    CKVPlayer* player = GetLocalPlayer();
    if (player == nullptr) return nullptr;
    if (CKVCountry* country = GetCountryByIndex(player->GetIndex())) return country;
    return player;
}

// Gives 0 without a local player; Build then leaves out the shield, which it draws only for an
// index above 0.
std::int32_t EventWindowLocalIndex() {
    const CKVPlayer* player = GetLocalPlayer();
    return player != nullptr ? player->GetIndex() : 0;
}

// A command without a trigger holds for every country, even a null one. Otherwise the country goes
// to the trigger as it is, null included.
bool HoldsFor(const CKVCommand& command, CKVCountry* country) {
    return command.trigger == nullptr || command.trigger->Test(country) != 0;
}

// An id outside 1..2019 gives an empty name, so the line is still written but with a gap where the
// province would stand.
std::string ProvinceName(std::int32_t id) {
    const CProvince* province = CommandProvince(id);
    return province != nullptr ? province->GetName() : std::string();
}

std::string CountryName(std::int32_t index) {
    // An index passes if it has a country or lies in 1..GetCountryCount() - 1. With a count of
    // 200, index 150 is looked up by name even when no country stands there, while 200 needs a
    // country of its own.
    if (CommandCountry(index) == nullptr && (index <= 0 || index >= GetCountryCount())) return std::string();
    const char* name = GetCountryDisplayName(index);
    return name != nullptr ? name : "";
}

// A religion that is not in the table is shown under the name the event file gave, so the line
// still tells something. GoodsName and TerrainName fall back in the same way.
std::string ReligionName(const std::string& name) {
    const ReligionRecord* record = GetReligionRecord(GetReligionIndex(name.c_str()));
    return record != nullptr ? GetReligionDisplayName(*record) : name;
}

std::string EventCultureName(std::int32_t index) {
    const CultureRecord* record = GetCultureRecord(index);
    return record != nullptr ? GetCultureDisplayName(*record) : std::string();
}

// A culture value of a command: itself when it is a culture, else the
// local player's primary culture.
std::int32_t CultureOrPrimary(std::int32_t value) {
    if (IsValidCultureIndex(value)) return value;
    const CKVCountry* country = LocalCountry();
    return country != nullptr ? country->GetPrimaryCulture() : 0;
}

std::string TechGroupName(std::int32_t index) {
    TechGroupRecord* group = GetTechGroup(index);
    if (group == nullptr) return std::string();
    const char* name = GetTechGroupDisplayName(group);
    // The null test matters because a std::string must not be built from a null pointer.
    return name != nullptr ? name : "";
}

std::string GoodsName(const std::string& name) {
    const CGoods* goods = GetGoods(GetGoodsIndex(name.c_str()));
    return goods != nullptr ? GetGoodsDisplayName(*goods) : name;
}

std::string TerrainName(const std::string& name) {
    const char* text = GetTerrainDisplayName(name.c_str());
    return text != nullptr ? text : name;
}

std::string BuildingName(std::int32_t building) {
    if (building < 0 || building >= static_cast<std::int32_t>(std::size(kBuildingKeys))) return std::string();
    return GetText(kBuildingKeys[building]);
}

std::string FortressLevelName(std::int32_t level) {
    // Levels 0 to 6 have texts, EYRFORT0 to EYRFORT6. The check also keeps the key well within its
    // 16 bytes.
    if (level < 0 || level > 6) return std::string();
    char key[16];
    std::snprintf(key, sizeof key, "EYRFORT%d", static_cast<int>(level));
    return GetText(key);
}

// The name of a leader or monarch of the table; false when there is none.
bool PersonName(std::int32_t id, std::string& name) {
    // When nobody is found, the caller's name is left untouched and only the result tells.
    const CKVLeader* person = FindLeaderInTable(id);
    if (person == nullptr) return false;
    name = person->GetName();
    return true;
}

// A negative number brings its own minus and zero takes no sign, so only positive values need
// help: 5 reads "+5", -5 reads "-5" and 0 reads "0".
const char* Sign(std::int32_t value) { return value > 0 ? "+" : ""; }

// The key's text filled with the arguments by the template formatter.
std::string Fill(const char* key, std::initializer_list<TemplateArg> args) {
    // Callers pass c_str() of temporaries, which live until the full expression with the call
    // ends. The text is therefore formatted here at once and returned as a copy; the arguments
    // must not be kept for later.
    char line[CEventWindow::kDescriptionSize];
    FormatArgsTemplate(line, sizeof line, GetText(key), args);
    return line;
}

bool IsPlainFileStem(const std::string& name) {
    if (name.empty() || name.size() > kLongestStyle || name.find("..") != std::string::npos) return false;
    // Separators, the drive colon and control characters are refused so that the style stays a
    // bare name inside gfx\events\. The cast to unsigned keeps accented letters, whose bytes may
    // be negative as plain char, from counting as control characters.
    for (const char c : name)
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// Cuts a text to what a window's text holds, noting it for mod authors.
std::string Bounded(std::string text, const char* what, std::int32_t event) {
    // One place stays free for the terminating zero, so the longest text that passes uncut has
    // kDescriptionSize - 1 characters.
    if (text.size() < CEventWindow::kDescriptionSize) return text;
    MOD_LOG("Event %d: the %s is longer than %d characters and is cut\n", static_cast<int>(event), what,
            static_cast<int>(CEventWindow::kDescriptionSize - 1));
    text.resize(CEventWindow::kDescriptionSize - 1);
    return text;
}

// Declared ahead because DescribeEventCommand, which is visible outside, stands before the
// definition in the second unnamed namespace.
std::string CommandLine(const CKVCommand& c);

}  // namespace

// Longer descriptions get a wider window so that it grows less in height. The limits themselves
// belong to the narrower step: 1500 characters give 400, 1501 give 500, 2000 still 500 and 2001
// give 600.
std::int32_t EventWindowTextWidth(std::size_t descriptionLength) {
    if (descriptionLength > 2000) return 600;
    if (descriptionLength > 1500) return 500;
    return 400;
}

// An empty result means "no picture" and is a normal case: Build then starts the title higher up.
// Only a style that is given but unusable is logged.
std::string EventPicturePath(const CKVGameEvent& event) {
    if (!event.hasStyle || event.style.empty()) return std::string();
    if (!IsPlainFileStem(event.style)) {
        MOD_LOG("Event %d: the style \"%.64s\" names no picture of gfx\\events\\; shown without one\n",
                static_cast<int>(event.GetEventId()), event.style.c_str());
        return std::string();
    }
    return "gfx\\events\\" + event.style + ".bmp";
}

// Types 32, 33, 68 and 69 name a person and are handled here, because CommandLine has no case for
// them and gives an empty line. False tells the caller to drop the line when that person is not in
// the table. Every other type returns true, even when its line is empty.
bool DescribeEventCommand(const CKVCommand& c, std::string& line) {
    line = CommandLine(c);
    if (c.type == 32 || c.type == 33 || c.type == 68 || c.type == 69) {
        std::string name;
        if (!PersonName(c.which, name)) return false;
        // The order has to match the choice below: 68 takes the third key, EE_SMONARCH, and 69 the
        // fourth, EE_SLEADER.
        static constexpr const char* kKeys[] = {"EE_LEADER", "EE_MONARCH", "EE_SMONARCH", "EE_SLEADER"};
        line = Fill(kKeys[c.type == 32 ? 0 : c.type == 33 ? 1 : c.type == 68 ? 2 : 3], {name.c_str()});
    }
    return true;
}

namespace {

// The type picks the text, and each text fixes the number, order and kind of its arguments, so a
// change to a case has to go together with its text. The meaning of `which` and `value` also
// depends on the type: `which` is a province in many cases, a country in others, and a plain
// number in 6 to 8. A type without a case gives an empty line.
std::string CommandLine(const CKVCommand& c) {
    const std::int32_t which = c.which;
    const std::int32_t value = c.value;
    switch (c.type) {
        case 0: return Fill("EE_N_REVOLT", {ProvinceName(which).c_str()});
        case 1: return Fill("EE_R_REVOLT", {ProvinceName(which).c_str()});
        case 2: return Fill("EE_C_REVOLT", {ProvinceName(which).c_str()});
        case 3: return Fill("EE_HERETICS", {ProvinceName(which).c_str()});
        case 4: return Fill("EE_CONVERTED", {ProvinceName(which).c_str()});
        case 5:
        case 103: return Fill("EE_P_REL", {ProvinceName(which).c_str(), ReligionName(c.text).c_str()});
        case 6: return Fill("EE_P_ADM", {which, value});
        case 7: return Fill("EE_P_DIP", {which, value});
        case 8: return Fill("EE_P_MIL", {which, value});
        case 9: {
            const char* right = GetPolicyRightName(which);
            const CKVCountry* local = LocalCountry();
            const CKVDomesticPolicy* policy = local != nullptr ? local->GetDomesticPolicy() : nullptr;
            // The last argument is the policy's present value, not the value after the change:
            // with a policy at 4 and a change of +2 the text receives "+", 2 and 4. Without a
            // local country or policy it is 0.
            return Fill("EE_DPCHANGE", {right != nullptr ? right : "", Sign(value), value,
                                        policy != nullptr ? policy->Get(which) : 0});
        }
        case 10: return Fill("EE_S_REL", {ReligionName(c.text).c_str()});
        // A `which` below 1 is shown as 12, so 0 and -3 both read 12 while 24 stays 24.
        case 11: return Fill("EE_RRISK", {Sign(value), value, which < 1 ? 12 : which});
        case 12: return Fill("EE_INFLATION", {Sign(value), value});
        case 13: return Fill("EE_ROY", {CountryName(which).c_str()});
        case 14: return Fill("EE_VAS", {CountryName(which).c_str()});
        case 15: return Fill("EE_BROY", {CountryName(which).c_str()});
        case 16:
        case 95: return Fill("EE_BVAS", {CountryName(which).c_str()});
        case 17: return Fill("EE_ALL", {CountryName(which).c_str()});
        case 18: return Fill("EE_INHERIT", {CountryName(which).c_str()});
        case 19: return Fill("EE_CASH", {Sign(value), value});
        case 20: return Fill("EE_MANPOWER", {Sign(value), value});
        case 21: return Fill("EE_LANDTECH", {Sign(value), value});
        case 22: return Fill("EE_NAVALTECH", {Sign(value), value});
        case 23: return Fill("EE_INFRATECH", {Sign(value), value});
        case 24: return Fill("EE_TRADETECH", {Sign(value), value});
        case 25: return Fill("EE_STABILITY", {Sign(value), value});
        case 26: return Fill("EE_DIPLOMAT", {Sign(value), value});
        case 27: return Fill("EE_COLONIST", {Sign(value), value});
        case 28: return Fill("EE_MERCHANT", {Sign(value), value});
        case 29: return Fill("EE_MISSIONARY", {Sign(value), value});
        case 30: return Fill("EE_CONQUISTADOR", {ProvinceName(which).c_str()});
        case 31: return Fill("EE_EXPLORER", {ProvinceName(which).c_str()});
        case 34: return Fill("EE_TAG", {CountryName(which).c_str()});
        case 35: return Fill("EE_RELATION", {CountryName(which).c_str(), Sign(value), value});
        case 36: return Fill("EE_GAIN_MANU", {ProvinceName(which).c_str()});
        case 37: return Fill("EE_LOSE_MANU", {ProvinceName(which).c_str()});
        case 38: return Fill("EE_GAIN_BUILDING", {BuildingName(value).c_str(), ProvinceName(which).c_str()});
        case 39: return Fill("EE_LOSE_BUILDING", {BuildingName(value).c_str(), ProvinceName(which).c_str()});
        case 40: return Fill("EE_DESERTIONS", {value, ProvinceName(which).c_str()});
        case 41: return Fill("EE_FORT", {ProvinceName(which).c_str(), Sign(value), value});
        case 42: return Fill("EE_POP", {ProvinceName(which).c_str(), Sign(value), value});
        case 43: return Fill("EE_INFANTRY", {value, ProvinceName(which).c_str()});
        case 44: return Fill("EE_CAVALRY", {value, ProvinceName(which).c_str()});
        case 45: return Fill("EE_ARTILLERY", {value, ProvinceName(which).c_str()});
        case 46: return Fill("EE_WARSHIPS", {value, ProvinceName(which).c_str()});
        case 47: return Fill("EE_GALLEYS", {value, ProvinceName(which).c_str()});
        case 48: return Fill("EE_TRANSPORTS", {value, ProvinceName(which).c_str()});
        case 49: return Fill("EE_P_TAX", {ProvinceName(which).c_str(), Sign(value), value});
        case 50: return Fill("EE_P_MAN", {ProvinceName(which).c_str(), Sign(value), value});
        case 51: return Fill("EE_P_MINE", {ProvinceName(which).c_str(), Sign(value), value});
        case 52: {
            // The flag number becomes part of the key, so `which` 7 looks up EE_FLAG_7. The text
            // is returned as it stands, without going through the template formatter.
            char key[32];
            std::snprintf(key, sizeof key, "EE_FLAG_%d", static_cast<int>(which));
            return GetText(key);
        }
        case 53: {
            const CKVGameEvent* target = FindGameEvent(which);
            std::string name;
            if (target != nullptr)
                name = !target->eventName.empty() ? target->eventName : GetText(("EVENTNAME" + std::to_string(which)).c_str());
            std::string line = Fill("EE_TRIGGER", {name.c_str()});
            // The receiving country is added only when the event is bound to one other than the
            // player's own; a country of 0 adds nothing.
            if (target != nullptr && target->country != 0 && target->country != EventWindowLocalIndex()) {
                // The last character of the filled line makes way so that the arrow and the
                // country's name follow on the same line, which then gets a line end of its own.
                // The test is needed because pop_back on an empty string is undefined.
                if (!line.empty()) line.pop_back();
                line += " -> " + CountryName(target->country) + "\r\n";
            }
            return line;
        }
        case 54: return Fill("EE_VP", {Sign(value), value});
        case 55: return Fill("EE_CB", {CountryName(which).c_str(), value});
        case 56: return Fill("EE_CAPITAL", {ProvinceName(which).c_str()});
        case 57: return Fill("EE_NATIVE", {ProvinceName(which).c_str(), value});
        case 58: return Fill("EE_P_CUL", {ProvinceName(which).c_str(), EventCultureName(CultureOrPrimary(value)).c_str()});
        case 59: return Fill("EE_ADDNATIONAL", {ProvinceName(which).c_str()});
        case 60: return Fill("EE_ADDCLAIM", {ProvinceName(which).c_str()});
        case 61: return Fill("EE_ADDCASUSBELLI", {ProvinceName(which).c_str()});
        case 62: return Fill("EE_REMNATIONAL", {ProvinceName(which).c_str()});
        case 63: return Fill("EE_REMCLAIM", {ProvinceName(which).c_str()});
        case 64: return Fill("EE_REMCASUSBELLI", {ProvinceName(which).c_str()});
        case 65: return Fill("EE_COT", {ProvinceName(which).c_str()});
        // The roles are turned round here: the province is in `value` and the country in `which`.
        // Case 92 has them the other way about.
        case 66: return Fill("EE_CEDE_PROVINCE", {ProvinceName(value).c_str(), CountryName(which).c_str()});
        case 67: return Fill("EE_P_RR", {ProvinceName(which).c_str(), Sign(value), value});
        case 70: return Fill("EE_A_CUL", {EventCultureName(which).c_str()});
        case 71: return Fill("EE_R_CUL", {EventCultureName(which).c_str()});
        case 72: return Fill("EE_LOAN", {which});
        case 75: return Fill("EE_WAR", {CountryName(which).c_str()});
        case 76: return Fill("EE_TECH", {TechGroupName(which).c_str()});
        case 77: return Fill("EE_INDY", {CountryName(which).c_str()});
        case 79: return Fill("EE_REPUTATION", {Sign(value), value});
        case 83: return Fill("EE_RCOT", {ProvinceName(which).c_str()});
        case 84: return Fill("EE_DISCOVER", {ProvinceName(which).c_str()});
        // Only the yes value picks the joining text; every other value counts as leaving.
        case 85: return Fill(value == kYesValue ? "EE_PROVHREJOIN" : "EE_PROVHRELEAVE", {ProvinceName(which).c_str()});
        case 86: return Fill("EE_PROVGOODS", {ProvinceName(which).c_str(), GoodsName(c.text).c_str()});
        case 87: return Fill("EE_PROVTERRAIN", {ProvinceName(which).c_str(), TerrainName(c.text).c_str()});
        case 88: return Fill("EE_ANNEX", {CountryName(which).c_str()});
        case 89: return Fill("EE_GIVEACCESS", {CountryName(which).c_str()});
        case 90: return Fill("EE_GIVETRADE", {CountryName(which).c_str()});
        case 91: return Fill("EE_REVOKETRADE", {CountryName(which).c_str()});
        case 92: return Fill("EE_GIVECONTROL", {ProvinceName(which).c_str(), CountryName(value).c_str()});
        case 93:
            // When the local country itself is meant, a text without a country name is used, so it
            // takes the number alone.
            if (which == EventWindowLocalIndex()) return Fill("EE_ELECTORSUS", {value});
            return Fill("EE_ELECTORS", {CountryName(which).c_str(), value});
        case 94: return Fill("EE_NATIVEATTACK", {ProvinceName(which).c_str()});
        case 96: return Fill("EE_POPPERCENT", {ProvinceName(which).c_str(), Sign(value), value, "\\%"});
        case 97: return Fill("EE_CITYNAME", {ProvinceName(which).c_str(), c.text.c_str()});
        case 98: return Fill("EE_FORTLEVEL", {ProvinceName(which).c_str(), FortressLevelName(value).c_str()});
        case 99: return Fill("EE_CANCELACCESS", {CountryName(which).c_str()});
        case 100: return Fill("EE_REVOKEACCESS", {CountryName(which).c_str()});
        case 101: return Fill("EE_PIRATES", {value, ProvinceName(which).c_str()});
        case 102: {
            // The price comes from the local country at the time the line is made, not from the
            // command, so the same command may read differently later.
            CKVCountry* local = LocalCountry();
            return Fill("EE_PRIVATEERS", {ProvinceName(which).c_str(), local != nullptr ? local->GetPrivateersPrice() : 0});
        }
        case 104:
            return Fill("EE_CITYCUL", {ProvinceName(which).c_str(), EventCultureName(CultureOrPrimary(value)).c_str()});
        default: return std::string();
    }
}

}  // namespace

// Keeps a reference to the event, not a copy, so the event has to outlive the window;
// CloseEventWindowsOf is there to close its windows beforehand.
CEventWindow::CEventWindow(CKVGameEvent& event) : CInterfaceWindow(EventWindowLocalIndex()), event_(event) {
    // Whether the window pauses is decided once, so that the count stays
    // balanced when a session or hands-off mode changes while it is open.
    pausing_ = !IsMultiplayerGame() && !IsConsoleSwitchOn(kSwitchHandsOff);
    if (pausing_) CNiceMsgBoxBasePause::AddPausingWindow();
    // It keeps every click and key while it is open.
    SetModal(true);
}

// Takes back the pause the constructor added, going by the stored decision and not by the present
// mode. A window that is dropped without being deleted would leave the count raised.
CEventWindow::~CEventWindow() {
    if (pausing_) CNiceMsgBoxBasePause::RemovePausingWindow();
}

// Goes over the commands twice. The first pass finds out whether there is anything to tell: a
// missing or empty action, or one where no command holds, reads EE_NONE, and one with nothing but
// a type 73 beside that reads EE_NOKNOWN. The second pass collects the lines, each ended by a
// newline.
std::string CEventWindow::DescribeAction(std::int32_t index) {
    const CKVCommandList* action = event_.GetAction(index);
    if (action == nullptr || action->IsEmpty()) return GetText("EE_NONE");
    CKVCountry* local = LocalCountry();
    bool known = false;
    bool sleeps = false;
    for (auto it = action->Begin(); it.IsValid(); it.Advance()) {
        const CKVCommand& command = *it.Get();
        if (command.type == 73) sleeps = true;
        // Type -1 and type 73 do not count as something to tell, and a command whose trigger fails
        // for the local country does not either.
        if (command.type != -1 && command.type != 73 && HoldsFor(command, local)) known = true;
    }
    if (!known) return GetText(sleeps ? "EE_NOKNOWN" : "EE_NONE");
    std::string text;
    bool cut = false;
    for (auto it = action->Begin(); it.IsValid() && !cut; it.Advance()) {
        const CKVCommand& command = *it.Get();
        // A `which` of -1 drops the line, whatever the value. Types 6 to 8 are exempt because
        // their `which` is a number to be shown: type 7 with -1 is listed, type 14 with -1 is not.
        const bool counts = command.which != -1 || (command.type >= 6 && command.type <= 8);
        if (!counts || !HoldsFor(command, local)) continue;
        std::string line;
        if (!DescribeEventCommand(command, line)) continue;
        line += "\n";
        // The text never exceeds kDescriptionSize - 1 characters. If 10 are missing to
        // kDescriptionSize, a line of 9 is added whole, while a line of 10 is cut to its first 9
        // and ends the loop.
        if (text.size() + line.size() >= kDescriptionSize) {
            text.append(line, 0, kDescriptionSize - 1 - text.size());
            cut = true;
        } else {
            text += line;
        }
    }
    if (cut)
        MOD_LOG("Event %d: the lines of action %d are longer than %d characters and are cut\n",
                static_cast<int>(event_.GetEventId()), static_cast<int>(index),
                static_cast<int>(kDescriptionSize - 1));
    return text;
}

const char* CEventWindow::GetButtonRollOverText(std::int32_t id) {
    // The text is kept in a member because the caller gets a bare pointer, which stays valid until
    // the next call replaces the text. Newlines at the end are stripped so that no blank line
    // trails below.
    rollOver_ = DescribeAction(id);
    while (!rollOver_.empty() && rollOver_.back() == '\n') rollOver_.pop_back();
    return rollOver_.c_str();
}

namespace {

// Event texts write their line breaks out as "\\n".
std::string WithLineBreaks(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks one character ahead, and the length test comes first so that a backslash at the
        // very end is kept as it is. The pair becomes one newline, so "a\nb" written with four
        // characters comes out as three.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += '\n';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Without a font a line counts as 14 pixels, so the positions below can still be worked out.
std::int32_t BoxLineHeight(const CNewListBox& box) { return box.font != nullptr ? box.font->GetLineHeight() : 14; }

// Reckoned from the lines the box really holds, because Build sets its height far beyond any text.
// A box at 100 with three lines of 14 pixels ends at 142; an empty one ends where it starts.
std::int32_t BoxBottom(const CNewListBox& box) { return box.y + box.GetCount() * BoxLineHeight(box); }

}  // namespace

// Font, colour and width have to be set before, since the text is wrapped on being added. The
// member keeps the text as given, while the box gets the one with real line breaks.
void CEventWindow::SetBoxText(std::int32_t index, const std::string& text, std::int32_t y) {
    texts_[static_cast<std::size_t>(index)] = text;
    CNewListBox& box = GetTextBox(index);
    box.Clear();
    if (!text.empty()) box.AddWrappedText(WithLineBreaks(text).c_str(), box.colour);
    // The centre has to equal the one Build uses for the buttons. For a text width of 500 it is
    // 564 / 16 * 8 = 280, so a box of 500 starts at 30.
    box.SetPosition((GetTextWidth() + 64) / 16 * 8 - box.width / 2, y);
}

std::vector<CKVGenericButton*> CEventWindow::GetActionButtons() const {
    std::vector<CKVGenericButton*> buttons;
    // The cast passes over items in the list that are not generic buttons; the others keep the
    // order of the list.
    for (auto* node = GetButtons().GetHead(); node != nullptr; node = node->next)
        if (auto* button = dynamic_cast<CKVGenericButton*>(node->item)) buttons.push_back(button);
    return buttons;
}

// Everything is placed first, each part below the one before, because Create needs the final
// height. Only after that is the background fetched and drawn on. Old boxes, picture and buttons
// are cleared on the way, so nothing of an earlier layout is carried over.
void CEventWindow::Build() {
    const std::string description = Bounded(event_.desc, "description", event_.GetEventId());
    textWidth_ = EventWindowTextWidth(description.size());
    // The frame is tiled in 16-pixel steps.
    const std::int32_t width = (textWidth_ + 64) / 16 * 16;
    // Text widths of 400, 500 and 600 give frames of 464, 560 and 656 pixels, so the centre lies
    // at 232, 280 or 328.
    const std::int32_t centre = width / 2;
    for (std::int32_t i = 0; i < kTextBoxCount; ++i) {
        CNewListBox& box = GetTextBox(i);
        box.Clear();
        box.font = GetFont(kBoxFonts[i]);
        box.colour = GetInterfaceColour(0);
        box.centred = 1;
        box.width = textWidth_;
        // Every line shows: the window grows with its texts.
        box.height = 1 << 20;
        texts_[static_cast<std::size_t>(i)].clear();
    }

    // Without a picture this stays 16 and the title starts at 48; a picture 200 high moves it to
    // 216 and the title to 248.
    std::int32_t pictureBottom = 16;
    picture_.reset();
    const std::string picture = EventPicturePath(event_);
    if (!picture.empty()) {
        picture_ = std::make_unique<CSprite>(picture.c_str());
        picture_->SetPosition((width - picture_->GetWidth()) / 2, 16);
        pictureBottom = 16 + picture_->GetHeight();
    }

    CNewListBox& title = GetTextBox(kTitleBox);
    SetBoxText(kTitleBox, Bounded(event_.eventName, "name", event_.GetEventId()), pictureBottom + 32);
    // This is the top of the title's last line, not its bottom. A title at 48 with two lines of 20
    // gives 68 and puts the description at 120. The maximum keeps an empty title from pulling it
    // upwards.
    const std::int32_t titleLastLine = title.y + std::max<std::int32_t>(0, title.GetCount() - 1) * BoxLineHeight(title);
    CNewListBox& desc = GetTextBox(kDescriptionBox);
    SetBoxText(kDescriptionBox, description, titleLastLine + 52);

    // The summary: what the one valid action does when it is short enough
    // to list, else the general hint.
    CKVCountry* local = LocalCountry();
    // Validity is asked for the event's current country, whereas the triggers of single commands
    // are tested for the local one. The position also counts the actions that are skipped: if only
    // the second action is valid, firstValid is 1.
    std::int32_t valid = 0;
    std::int32_t firstValid = -1;
    std::int32_t position = 0;
    for (auto it = event_.actions.Begin(); it.IsValid(); it.Advance(), ++position) {
        if (!it.Get()->IsValidFor(event_.currentCountry)) continue;
        if (++valid == 1) firstValid = position;
    }
    std::string summary = GetText("EVENTBUTTON_INFO");
    if (valid == 1) {
        std::int32_t applicable = 0;
        for (auto it = event_.GetAction(firstValid)->Begin(); it.IsValid(); it.Advance())
            if (HoldsFor(*it.Get(), local)) ++applicable;
        // Up to four commands that hold are spelled out; a fifth brings the general hint back, as
        // does a choice between several actions.
        if (applicable <= 4) summary = DescribeAction(firstValid);
    }
    CNewListBox& summaryBox = GetTextBox(kSummaryBox);
    SetBoxText(kSummaryBox, summary, BoxBottom(desc) + 21);

    GetButtons().DeleteAll();
    std::int32_t bottom = BoxBottom(summaryBox);
    std::int32_t top = bottom + 5;
    CFont* buttonFont = GetFont("14bold.bmp");
    // The buttons wait here because their sizes decide the height that Create needs; AddButton
    // takes them over once the frame stands.
    std::vector<std::unique_ptr<CKVGenericButton>> buttons;
    position = 0;
    for (auto it = event_.actions.Begin(); it.IsValid(); it.Advance(), ++position) {
        if (!it.Get()->IsValidFor(event_.currentCountry)) continue;
        const char* caption = it.Get()->name.c_str();
        // The caption gets 32 pixels of room, but no button is narrower than 128: a caption of 80
        // gives 128, one of 120 gives 152.
        const std::int32_t buttonWidth = std::max<std::int32_t>(128, TextWidth(buttonFont, caption) + 32);
        auto button = std::make_unique<CKVGenericButton>(caption, buttonFont, buttonWidth);
        // The position in the full list, not the number among the shown buttons. If the first
        // action is not valid, the first button carries 1, and Choose still posts the right
        // action.
        button->id = position;
        button->hotkey = -1;
        button->SetBoxHitTest(true);
        button->SetPosition(centre - button->GetWidth() / 2, top);
        bottom = top + std::max(button->GetHeight(), kButtonRowHeight);
        top = bottom + 4;
        buttons.push_back(std::move(button));
    }
    // Enter (code 13) works only when there is nothing to choose between, so a stray key press
    // cannot decide among several actions.
    if (buttons.size() == 1) buttons.front()->hotkey = 13;

    // Rounds up to the 16-pixel tiles and adds one tile as lower edge: a bottom of 300 or 304
    // gives 320, and 305 gives 336.
    const std::int32_t height = (bottom + 15) / 16 * 16 + 16;
    // A window larger than the screen starts at 0, so that its upper left part stays visible.
    const Point at{std::max(0, (GetScreenWidth() - width) / 2), std::max(0, (GetScreenHeight() - height) / 2)};
    Create(false, &at, width, height, 16);
    CImage* background = GetBackground();
    for (auto& button : buttons) AddButton(std::move(button));
    // Picture, texts and shield go onto the background in this order, so a later one covers an
    // earlier one where they overlap.
    if (picture_ != nullptr && background != nullptr) {
        picture_->SetTargetImage(background);
        picture_->SetClipRect(Rect{0, 0, background->GetWidth(), background->GetHeight()});
        picture_->Draw(0);
    }
    for (std::int32_t i = 0; i < kTextBoxCount; ++i) {
        CNewListBox& box = GetTextBox(i);
        box.SetTarget(background);
        box.Draw(0);
    }
    badge_.reset();
    const std::int32_t localIndex = EventWindowLocalIndex();
    if (localIndex > 0 && background != nullptr) {
        badge_ = std::make_unique<CSprite>(GetShieldPicturePath(localIndex));
        // The palette has to be in place before the shield is drawn below.
        if (badge_->GetImage() != nullptr) badge_->GetImage()->SetPalette(GetPalette("palette_shield.bmp"));
        badge_->SetPosition(width - 14 - badge_->GetWidth(), 12);
        badge_->SetTargetImage(background);
        badge_->SetClipRect(Rect{0, 0, background->GetWidth(), background->GetHeight()});
        badge_->Draw(0);
    }
}

// The action is its position in the event's list, as stored in the button's id. The event's
// current country is set to the local one before the post; without a local player it stays as it
// was.
int CEventWindow::Choose(std::int32_t action) {
    if (CKVCountry* local = LocalCountry()) event_.currentCountry = GetCountryByIndex(local->GetIndex());
    event_.PostChosenAction(action);
    return 1;
}

int CEventWindow::HandleEvent(CKVEvent* event) {
    // Hands-off mode takes the first action offered (the first button's,
    // which need not be the event's first action).
    const std::vector<CKVGenericButton*> buttons = GetActionButtons();
    // The action is posted before the window reports that it is to be removed and deleted; nothing
    // may use the window after that return.
    if (IsConsoleSwitchOn(kSwitchHandsOff) && !buttons.empty()) {
        Choose(buttons.front()->id);
        return kEventRemoveAndDelete;
    }
    // With no valid action there is nothing to click, and a modal window would hold all input, so
    // it closes itself without posting a choice.
    if (buttons.empty()) return kEventRemoveAndDelete;
    return CInterfaceWindow::HandleEvent(event);
}

CEventWindow* OpenEventWindow(CKVGameEvent& event) {
    // Without an interface root there is no window to show.
    if (GetInterface() == nullptr) return nullptr;
    // The window enters the root's window list itself, which deletes it.
    auto* window = new CEventWindow(event);
    // Gives the window its buttons before the first event can reach it. The pointer returned is
    // only for looking: the root's list owns the window.
    window->Build();
    return window;
}

namespace {

// The open event windows, oldest first.
std::vector<CEventWindow*> OpenEventWindows() {
    // A separate list of pointers is made so that the closing functions can take windows out of
    // the root's list without disturbing a walk through it.
    std::vector<CEventWindow*> windows;
    if (CInterface* root = GetInterface())
        root->GetWindows().ForEach([&windows](CDrawable* window) {
            if (auto* shown = dynamic_cast<CEventWindow*>(window)) windows.push_back(shown);
        });
    return windows;
}

void CloseWindow(CEventWindow* window) {
    // The window is deleted only if the root reports that it has removed it, so a pointer stays in
    // no list after the delete and a refused removal leaves the window alone.
    if (CInterface* root = GetInterface(); root != nullptr && root->RemoveWindow(window)) delete window;
}

}  // namespace

CEventWindow* GetOpenEventWindow() {
    const std::vector<CEventWindow*> windows = OpenEventWindows();
    // The newest window is the last one, since the list runs from oldest to newest.
    return windows.empty() ? nullptr : windows.back();
}

void CloseEventWindowsOf(const CKVGameEvent& event) {
    // Events are compared by address, not by number, so the windows of another event object with
    // the same id stay open.
    for (CEventWindow* window : OpenEventWindows())
        if (&window->GetEvent() == &event) CloseWindow(window);
}

// No choice is posted for the windows closed here; whoever needs an answer to an event has to see
// to it separately.
void CloseEventWindows() {
    for (CEventWindow* window : OpenEventWindows()) CloseWindow(window);
}
