/*
 * Turns typed lines into commands and keeps what was typed and printed in one history. HandleEvent
 * collects key releases into the input line; Enter hands it to ExecuteCommand, which splits it and
 * calls Run. Run tries the network commands, then the general ones, and last those refused in
 * multiplayer games, cheats among them; a word nobody knows prints an error. One global console
 * exists from CreateConsole to DestroyConsole, and the interface slot and the input device's
 * callback are tied to it for that time. While a command has tracing on, trigger tests can write
 * into the same history through ConsoleTraceV.
 */
#include "ui/console.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "ai/ai_country.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/defines.h"
#include "core/input.h"
#include "core/random.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "country/revolts.h"
#include "country/unit_senders.h"
#include "frontend/config_record.h"
#include "game/discovery_awards.h"
#include "game/game.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "game/global.h"
#include "shell/DirectDraw.h"
#include "shell/client.h"
#include "shell/font.h"
#include "shell/network.h"
#include "ui/console_switches.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/research.h"

namespace {

// Codes of key-up records that get their own treatment in HandleEvent; the others are typed if
// IsTypable allows them.
constexpr std::int32_t kKeyUp = 1;
constexpr std::int32_t kKeyDown = 2;
constexpr std::int32_t kKeyBackspace = 8;
constexpr std::int32_t kKeyEnter = 13;
constexpr std::int32_t kKeyPause = 19;
constexpr std::int32_t kKeyF9 = 247;
// The highest province id the commands accept, itself included.
constexpr std::int32_t kLastProvince = 2019;
// The victory-point category of discoveries (BVPDISC).
constexpr std::int32_t kDiscoveryCategory = 5;
constexpr std::uint16_t kCursorPixel = 0xF81F;

std::unique_ptr<CConsole> g_console;

// These pass through Print as formats, which turns each double percent sign into a single one.
// What remains are marks such as %700, of the same form as the %070 that Draw puts before the
// input line.
#define CONSOLE_UNKNOWN "%%700?unknown %%600command %%500error\n"
#define CONSOLE_NOT_NETWORK "%%700Not A Network Game\n"

bool IsTypable(std::int32_t code) {
    // Comes before the cast to unsigned char, which would otherwise fold larger codes onto
    // characters that can be typed.
    if (code < 0 || code > 127) return false;
    const unsigned char c = static_cast<unsigned char>(code);
    return std::isalnum(c) != 0 || c == ' ' || std::strchr("()*+,-./", c) != nullptr;
}

std::string Lower(std::string text) {
    // The inner cast matters: tolower must not be given a negative value, which a plain char can
    // hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Any run of spaces is one gap and there is no quoting: "event 12  ABC" gives three words.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        // Trailing spaces leave an empty stretch at the end, which is not a word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A whole decimal number within [low, high].
bool ParseBounded(const std::string& text, std::int32_t low, std::int32_t high, std::int32_t& value) {
    // Read in 64 bits, so that a number too large for 32 bits is compared with the bounds instead
    // of being cut.
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // Reading has to end exactly at the end of the text, so "12x" fails, as do an empty text and a
    // leading plus sign. On failure value is left as it was.
    if (ec != std::errc() || ptr != end || v < low || v > high) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// A country index from a three-letter tag; 0 for none.
std::int32_t TagIndex(const std::string& tag) {
    if (tag.size() != 3) return 0;
    const std::int32_t index = CountryIndexFromTag(tag.c_str());
    // A tag whose country does not exist also gives 0, so callers need to test for only one value.
    return GetCountryByIndex(index) != nullptr ? index : 0;
}

// The session player id of the player who leads the country (the last slot
// with it, as the names are found); 0 when no player does.
std::uint32_t SessionPlayerOfCountry(const CDirectPlay& session, std::int32_t country) {
    // With a count of 3 the slots 2, 1 and 0 are visited; a count of 0 starts at -1 and the loop
    // is not entered.
    for (std::int32_t i = std::clamp(session.GetPlayerCount(), 0, kMaxNetPlayers) - 1; i >= 0; --i)
        if (session.GetPlayerTable()[i].country == country) return session.GetPlayerTable()[i].playerId;
    return 0;
}

// True only if there is a session object, which lets RunNetworkCommand use the pointer without a
// second test once this holds.
bool IsNetworkGame() {
    const CDirectPlay* session = GetDirectPlay();
    return session != nullptr && session->IsInSession();
}

// Installed into the input device: F12 reaches the console at once.
void ToggleConsoleEvent(std::uint16_t type) {
    if (g_console == nullptr) return;
    // Lives on the stack for this one call, so the console must not keep a pointer to it.
    CKVInputEvent event(type, 0, 0, 0, 0);
    g_console->HandleEvent(&event);
}

}  // namespace

CConsole::CConsole() { font_ = GetFont("14.bmp"); }

// Keeps to the same limit as typing, so a recalled line is never longer than one typed by hand.
void CConsole::SetInputLine(const std::string& line) { line_ = line.substr(0, kMaxLine); }

// The newest entry goes to the front. Kind 0 is a typed line and kind 1 a printed one; typedCount_
// follows only the typed ones and limits how far back the Up key can go.
void CConsole::AddEntry(std::int32_t kind, std::string text) {
    if (history_.size() >= kMaxHistory) {
        // A typed line that drops out has to lower the count, or the Up key could ask for a line
        // that is no longer there.
        if (history_.back().kind == 0) --typedCount_;
        history_.pop_back();
    }
    history_.push_front(Entry{kind, std::move(text)});
    if (kind == 0) ++typedCount_;
}

void CConsole::PrintV(const char* format, va_list args) {
    char buffer[kPrintLimit];
    // Output longer than the buffer is cut, and the text still ends in a zero.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    AddEntry(1, buffer);
}

// The first argument is a format, so text that comes from the data files or the player goes in
// through "%s".
void CConsole::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(format, args);
    va_end(args);
}

// Unlike Print, silent unless tracing is on.
void CConsole::Printf(const char* format, ...) {
    if (!trace_) return;
    va_list args;
    va_start(args, format);
    PrintV(format, args);
    va_end(args);
}

// Counts typed lines from the newest, passing over printed ones: after typing "help" and then
// "showid", 1 gives "showid" and 2 gives "help". A number beyond the last typed line leaves the
// input as it is.
void CConsole::Recall(std::int32_t n) {
    std::int32_t seen = 0;
    for (const Entry& entry : history_) {
        if (entry.kind != 0) continue;
        if (++seen == n) {
            SetInputLine(entry.text);
            return;
        }
    }
}

int CConsole::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // Handled before the test for a hidden console, because this event is also what opens it.
    if (event->GetType() == _CKVEVT_TOGGLE_CONSOLE_) {
        shown_ = !shown_;
        height_ = shown_ ? kHeight : 0;
        return kEventNotTaken;
    }
    if (!shown_) {
        height_ = 0;
        return kEventNotTaken;
    }
    if (event->GetType() != _CKVEVT_KEYUP_) return kEventNotTaken;
    const CInput* input = GetInputDevice();
    // With Control held the key is left to others, even while the console is open.
    if (input != nullptr && input->IsControlDown()) return kEventNotTaken;
    const auto* key = dynamic_cast<CKVInputEvent*>(event);
    if (key == nullptr) return kEventNotTaken;
    const std::int32_t code = key->GetRecord().code;
    switch (code) {
    case kKeyUp:
        // recall_ tells how far back the player has gone, 0 being a fresh line. Two presses give 1
        // and then 2, and it stops at the number of typed lines.
        if (typedCount_ > 0 && recall_ < typedCount_) Recall(++recall_);
        return kEventTaken;
    case kKeyDown:
        // Goes from 2 back to 1, the newest typed line; at 1 or 0 the input stays as it is.
        if (recall_ >= 2) Recall(--recall_);
        return kEventTaken;
    case kKeyBackspace:
        if (!line_.empty()) line_.pop_back();
        return kEventTaken;
    case kKeyEnter:
        // ExecuteCommand reads line_ itself, so clearing has to wait until it has returned.
        ExecuteCommand();
        recall_ = 0;
        line_.clear();
        return kEventTaken;
    case kKeyPause:
    case kKeyF9:
        // These two keys are passed on to others while the console is open.
        return kEventNotTaken;
    default:
        // A key that cannot be typed, or one beyond the length limit, is still reported as taken,
        // so it does nothing elsewhere while the console is open.
        if (static_cast<std::int32_t>(line_.size()) < kMaxLine && IsTypable(code))
            line_.push_back(static_cast<char>(code));
        return kEventTaken;
    }
}

void CConsole::Flip(std::int32_t which, const char* on, const char* off) {
    const bool now = !IsConsoleSwitchOn(which);
    SetConsoleSwitch(which, now);
    // The text follows the new state, not the one that was found.
    Print("%s", now ? on : off);
}

void CConsole::ExecuteCommand() {
    // Recorded before the command runs, so that what it prints comes after it in the history.
    // Empty lines are recorded too.
    AddEntry(0, line_);
    const std::vector<std::string> words = SplitWords(line_);
    if (words.empty()) {
        Print("\n");
        return;
    }
    // Only the command word is lowered; arguments keep their case, so a message or file name goes
    // on as typed.
    const std::string word = Lower(words[0]);
    const std::vector<std::string> args(words.begin() + 1, words.end());
    if (!Run(word, args)) Print(CONSOLE_UNKNOWN);
}

// Tells whether the word is known, not whether the command succeeded: a known word with bad
// arguments still returns true, or the unknown command error would be printed as well.
bool CConsole::Run(const std::string& word, const std::vector<std::string>& args) {
    if (word == "language") {
        Print("%s", GetText("LANGUAGE"));
        return true;
    }
    bool handled = false;
    // Comes before the multiplayer test further down, which would otherwise refuse these words in
    // the very games they are for. Whether the word was one of them comes back in handled.
    RunNetworkCommand(word, args, handled);
    if (handled) return true;
    if (word == "help") {
        for (const char* line : {"%%070     Help\n", "%%070----------------\n", "%%070creategroup %%770name (0-9)\n",
                                 "%%070closegroup %%770(0-9)\n", "%%070messall %%770'text'\n",
                                 "%%070messgroup %%770'text'\n", "%%070addplayer %%770 Group(0-9) CountryTag\n",
                                 "%%070removeplayer %%770CountryTag\n", "%%070listplayers\n",
                                 "%%070load %%770filename\n", "%%070save %%770filename\n",
                                 "%%070----------------\n", "%%070READY.\n"})
            Print(line, 0);
        return true;
    }
    if (word == "load" || word == "save") {
        const bool load = word == "load";
        if (args.size() != 1 || !IsConsoleFileName(args[0])) {
            Print(load ? "\n%%700Usage :  %%770load %%770filename\n" : "\n%%700Usage :  %%770save %%770filename\n");
            return true;
        }
        // Put together only after IsConsoleFileName has accepted the name; "test" becomes test.kvs
        // in the scenarios folder.
        const std::string path = "scenarios\\" + args[0] + ".kvs";
        CKVGame* game = GetCurrentGame();
        if (game == nullptr) {
            MOD_LOG("The console cannot %s \"%s\": no game runs\n", word.c_str(), path.c_str());
        } else if (load) {
            // The frame carries the load out after this event, as for the
            // game menu; the game logs a file it cannot read.
            game->RequestLoad(path.c_str());
        } else {
            game->RequestSave(path.c_str());
        }
        Print("\n");
        return true;
    }
    if (word == "goto" || word == "at") return true;

    // Every command from here on (and every cheat) is refused in a game of
    // two or more players: the word reads as unknown.
    if (IsMultiplayerGame()) return false;
    CKVPlayer* player = GetLocalPlayer();
    // Without a local player this is 0, which discover refuses to act on.
    const std::int32_t local = player != nullptr ? player->GetIndex() : 0;

    if (word == "event") {
        // Printf and ConsoleTraceV write only while this is set. It is cleared again after all the
        // branches, so usage errors do not leave the trace running.
        trace_ = true;
        std::int32_t id = 0;
        if ((args.size() == 1 || args.size() == 2) && ParseBounded(args[0], 0, 0x7FFFFFFF, id)) {
            std::int32_t target = local;
            // A tag that names no country falls back on the local country instead of being
            // refused.
            if (args.size() == 2)
                if (const std::int32_t tagged = TagIndex(args[1]); tagged != 0) target = tagged;
            CKVGameEvent* event = FindGameEvent(id);
            CKVCountry* country = GetCountryByIndex(target);
            if (event != nullptr && country != nullptr) {
                // The trace tells why the event's trigger does not hold.
                CKVCountry* previous = event->currentCountry;
                // The event is pointed at the target country for the test and gets its former
                // value back, so that testing leaves no trace in the event itself.
                event->currentCountry = country;
                event->rootTrigger.Test(country);
                event->currentCountry = previous;
                // Called whatever the test answered; the test is run only for what it writes to
                // the trace.
                TriggerGameEvent(id, target);
            } else {
                MOD_LOG("The console's event %d for country %d: no such event or country\n", id, target);
            }
        } else {
            Print("\n%%700Usage :  %%770event eid (cid)\n");
        }
        trace_ = false;
        Print("\n");
        return true;
    }
    if (word == "eventflag") {
        trace_ = true;
        std::int32_t flag = 0;
        if (args.size() == 1 && ParseBounded(args[0], 0, 999999, flag)) {
            CKVClient* client = GetLocalClient();
            if (client != nullptr && client->HasEventFlag(flag)) {
                Print("[CHEAT] Event flag %d is already set...\n", flag);
            } else {
                SetEventFlag(flag);
                // SetEventFlag's call gives no answer that is used here, so the flag is read back
                // to learn whether it took. The client is fetched again for this and not assumed
                // to be unchanged.
                client = GetLocalClient();
                if (client != nullptr && client->HasEventFlag(flag)) {
                    // The prefix has 9 characters and a flag of at most 999999 adds up to 6, so
                    // with the ending zero 16 bytes are enough.
                    char key[32];
                    std::snprintf(key, sizeof key, "RELWFLAG_%d", flag);
                    Print("[CHEAT] Event flag %d: %s\n", flag, GetText(key));
                } else {
                    Print("[CHEAT] Unknown event flag (%d)...\n", flag);
                }
            }
        } else {
            Print("\n%%700Usage :  %%770eventflag efid\n");
        }
        trace_ = false;
        Print("\n");
        return true;
    }
    if (word == "revolt") {
        std::int32_t id = 0;
        if (args.size() == 1 && ParseBounded(args[0], 1, kLastProvince, id)) {
            CProvince* province = GetProvince(id);
            const std::int32_t rebels = GetRebelsCountryIndex();
            // All of this has to exist: the owner is dereferenced below, and a rebels index of 0
            // counts as none. If something is missing, the command only prints its closing line.
            if (province != nullptr && province->GetOwner() != nullptr && province->GetCity() != nullptr &&
                rebels != 0)
                RaiseRevoltArmy(*province->GetOwner(), id, rebels);
        }
        Print("\n");
        return true;
    }
    if (word == "discover") {
        std::int32_t id = 0;
        if (args.size() == 1 && ParseBounded(args[0], 1, kLastProvince, id) && GetProvince(id) != nullptr &&
            local != 0) {
            CGameMapBase::DiscoverAndRevealProvince(id, local);
            Print("[CHEAT] Cheated to discover (%d)!\n", id);
        }
        Print("\n");
        return true;
    }
    if (word == "info") {
        if (args.size() != 1) {
            Print("\n%%700Usage :  %%770info cid\n");
        } else if (CKVCountry* country = GetCountryByIndex(TagIndex(args[0])); country == nullptr) {
            Print("%%700Unknown country!\n");
        } else {
            Print("%%777Country: %s\n", GetCountryDisplayName(country->GetIndex()));
            // Income is multiplied by 12 to get the yearly figure, and the cast cuts the fraction:
            // 10.55 gives 126.
            Print("%%777Treasury: %d ducats;  Est. Income: %d ducats/year\n", static_cast<int>(country->treasury),
                  static_cast<int>(country->income * 12.0f));
            Print("%%777Budget: land%5.2f  naval%5.2f  stab%5.2f  trade%5.2f  infra%5.2f  $%5.2f",
                  static_cast<double>(country->landpercentage), static_cast<double>(country->navalpercentage),
                  static_cast<double>(country->stabilitypercentage), static_cast<double>(country->tepercentage),
                  static_cast<double>(country->pepercentage), static_cast<double>(country->treasurypercentage));
            // The size and the AI's description are printed only where this machine has authority
            // and the country is run by the AI.
            if (IsAuthority() && country->IsAIControlled()) {
                Print("%%777Country size: %d cities, %d colonies, %d trading posts, %d total\n", country->citycount,
                      country->colonycount, country->tradingpostlevels,
                      country->citycount + country->colonycount + country->tradingpostlevels);
                // Control by the AI and the object's type are separate questions, so the cast can
                // still come back null.
                if (const auto* ai = dynamic_cast<const CKVAI*>(country))
                    for (const std::string& line : ai->DescribeKingForConsole()) Print("%s", line.c_str());
            }
        }
        Print("\n");
        return true;
    }
    if (word == "ai") {
        // Unlike info, this command says nothing about a bad argument: a wrong count, a missing
        // authority and a country that is no CKVAI all end with just the closing line.
        if (args.size() == 1 && IsAuthority())
            if (auto* ai = dynamic_cast<CKVAI*>(GetCountryByIndex(TagIndex(args[0]))))
                ai->WriteAIInfo();
        Print("\n");
        return true;
    }
    if (word == "dump") {
        if (args.size() != 1) Print("\n%%700Usage :  %%770dump cid\n");
        Print("\n");
        return true;
    }
    if (word == "showid") {
        Flip(kSwitchShowProvinceIds, "[CHEAT ON] Province ID's now shown!\n", "[CHEAT OFF] Province ID's off!\n");
        Print("\n");
        return true;
    }
    if (word == "showxy") {
        Flip(kSwitchShowCoordinates, "[CHEAT ON] Coordinates now shown!\n", "[CHEAT OFF] Coordinates off!\n");
        Print("\n");
        return true;
    }
    if (word == "emperorcheck") {
        EstimateElection();
        Print("\n");
        return true;
    }
    // Tried last, so a command word above takes precedence over a cheat of the same name.
    if (RunCheat(word, args)) {
        Print("\n");
        return true;
    }
    return false;
}

bool CConsole::RunNetworkCommand(const std::string& word, const std::vector<std::string>& args, bool& handled) {
    // Set in advance and cleared only when no word matches, so every branch in between can return
    // after an error without the word being taken for unknown.
    handled = true;
    const bool network = IsNetworkGame();
    CDirectPlay* session = GetDirectPlay();
    std::int32_t group = 0;
    if (word == "creategroup" || word == "closegroup") {
        const bool create = word == "creategroup";
        // creategroup takes a name and a number, closegroup the number alone, which is also why
        // the number is read from a different place below.
        if (args.size() != (create ? 2u : 1u)) {
            Print(create ? "%%700Usage: %%770creategroup name 0-9\n" : "%%700Usage: %%770closegroup 0-9\n");
        } else if (!network || !ParseBounded(args[create ? 1 : 0], 0, 9, group)) {
            Print(CONSOLE_NOT_NETWORK);
        } else if (create) {
            session->ReplacePlayerRecord(args[0].c_str(), group);
            Print("%%077Group Created\n");
        } else {
            // The same call without a name closes the group.
            session->ReplacePlayerRecord(nullptr, group);
            Print("%%077Group %%700Closed\n");
        }
        return true;
    }
    if (word == "messall") {
        if (!network) {
            Print(CONSOLE_NOT_NETWORK);
        } else if (args.size() != 1) {
            Print("%%700Usage: %%770messall message\n");
        } else {
            // Goes into the event queue addressed to kGlobalID, not to a single country, with the
            // local slot as sender.
            QueueEvent(new CKVChatEvent(kGlobalID, args[0], session->GetLocalPlayerIndex()));
            Print("%%070 Message sent to all players\n");
        }
        return true;
    }
    if (word == "messgroup") {
        if (!network) {
            Print(CONSOLE_NOT_NETWORK);
        } else if (args.size() != 2 || !ParseBounded(args[0], 0, 9, group)) {
            Print("%%700Usage: %%770messgroup num mess\n");
        } else {
            SendChatMessage(ChatTarget{true, group}, args[1]);
            Print("%%070Message sent to all players in group %%055#%d\n", group);
        }
        return true;
    }
    if (word == "addplayer" || word == "removeplayer") {
        const bool add = word == "addplayer";
        if (args.size() != 2) {
            Print(add ? "%%700Usage: %%077addplayer group COUNTRYTAG\n"
                      : "%%700Usage: %%770removeplayer group COUNTRYTAG\n");
        } else if (!network || !ParseBounded(args[0], 0, 9, group)) {
            Print(CONSOLE_NOT_NETWORK);
        } else if (CKVCountry* country = GetCountryByIndex(TagIndex(args[1])); country == nullptr) {
            Print("%%700 Wrong CountryTAG\n");
        } else if (country->IsAIControlled() || country == GetLocalPlayer() ||
                   SessionPlayerOfCountry(*session, country->GetIndex()) == 0) {
            // Also reached for a country that no session player leads, since there would be no
            // player id to put into the group.
            Print(add ? "%%700 Can't add ai or local player in group\n"
                      : "%%700 Can't remove ai or local player from group\n");
        } else if (session->GetGroupRecord(group) == nullptr) {
            // Only the machine that made the group keeps it.
            Print("%%700 No group %%055#%d\n", group);
        } else {
            // Not 0 here, because a country without a session player was turned away above. Groups
            // hold player ids and not countries, so the tag has to be translated first.
            const std::uint32_t member = SessionPlayerOfCountry(*session, country->GetIndex());
            if (add)
                session->AddGroupMember(group, member);
            else
                session->RemoveGroupMember(group, member);
            Print(add ? "%%070player added to group %%055#%d\n" : "%%070player has been removed from group %%055#%d\n",
                  group);
        }
        return true;
    }
    if (word == "listplayers") {
        if (!network) {
            Print(CONSOLE_NOT_NETWORK);
            return true;
        }
        Print("%%070Name        %%077Tag       %%707Country");
        const std::int32_t count = std::clamp(session->GetPlayerCount(), 0, kMaxNetPlayers);
        for (std::int32_t i = 0; i < count; ++i) {
            const NetPlayerSlot* slot = session->GetSlot(i);
            // Slots without a name are left out, so the list can be shorter than the player count.
            if (slot == nullptr || !slot->HasName()) continue;
            // Only an index above 0 is looked up for its display name; otherwise the last column
            // stays empty.
            Print("%%070%s        %%077%s       %%707%s", slot->name.c_str(), CountryTagFromIndex(slot->country),
                  slot->country > 0 ? GetCountryDisplayName(slot->country) : "");
        }
        return true;
    }
    handled = false;
    return false;
}

// The words that flip or set a switch come first, as they need no local player; those below the
// null test change the player's country directly. The answer tells Run whether the word was a
// cheat at all.
bool CConsole::RunCheat(const std::string& word, const std::vector<std::string>& args) {
    CKVPlayer* player = GetLocalPlayer();
    if (word == "marwendal") {
        Flip(kSwitchCommandAnyUnit, "[CHEAT ON] We have now total control!\n", "[CHEAT OFF] We have lost total control!\n");
    } else if (word == "qoz") {
        Flip(kSwitchHandsOff, "[CHEAT ON] Hand Offs!\n", "[CHEAT OFF] Hands Off!\n");
    } else if (word == "solvantrik") {
        Flip(kSwitchFogOfWarOff, "[CHEAT ON] The fog of war is now gone!\n",
             "[CHEAT OFF] A misty fog of war suddenly appears!\n");
        // Asked for after the switch has changed, so that the refresh works with the new state.
        if (player != nullptr) player->RequestMapRefresh();
    } else if (word == "quillomarvent") {
        // Set and not flipped, so giving the word again does not turn it off.
        SetConsoleSwitch(kSwitchNoTroopLimits, true);
        Print("[CHEAT] No troop limits!\n");
    } else if (word == "lambri") {
        Flip(kSwitchNativesAsleep, "[CHEAT ON] The natives went to sleep!\n", "[CHEAT OFF] Somebody woke up the natives!\n");
    } else if (word == "tove") {
        Flip(kSwitchNoRebels, "[CHEAT ON] All rebels have been defeated!\n",
             "[CHEAT OFF] Rebels are hiding in the closet again!\n");
    } else if (word == "wadge") {
        Flip(kSwitchAINeverDeclaresWar, "[CHEAT ON] The AI is a chicken and won't declare war!\n",
             "[CHEAT OFF] The AI gets courageous and may declare war again!\n");
    } else if (word == "mandolquist") {
        Flip(kSwitchFreeReform, "[CHEAT ON] We can now do any reform we like!\n",
             "[CHEAT OFF] We can no longer change our country freely!\n");
    } else if (word == "quillomarvost") {
        Flip(kSwitchAIAcceptsAll, "[CHEAT ON] The AI will accept all proposals!\n",
             "[CHEAT OFF] The AI will no longer accept your outlandish proposals!\n");
    } else if (word == "fensholdit") {
        Flip(kSwitchSureMissionaries, "[CHEAT ON] All conversions will be successful!\n",
             "[CHEAT OFF] Conversion chances apply again!\n");
    } else if (word == "drubvesko") {
        Flip(kSwitchSureColonists, "[CHEAT ON] All colonization attempts will be successful!\n",
             "[CHEAT OFF] Colonization chances apply again!\n");
    } else if (player == nullptr) {
        // The remaining cheats act on the local player's country.
        static constexpr const char* kCountryCheats[] = {"farnsked", "vomkabil", "glasperin", "kelpwoodmarch",
                                                         "trinvelask", "hulvin", "parzet", "swilp", "nordlamp",
                                                         "taviskor", "mirk", "blenty", "crobe", "lumoret", "wendax"};
        // Without a player these words do nothing but still count as known, so no unknown command
        // error is printed. A new cheat added below has to be entered in this list as well.
        return std::find(std::begin(kCountryCheats), std::end(kCountryCheats), word) != std::end(kCountryCheats);
    } else if (word == "farnsked") {
        const std::int32_t local = player->GetIndex();
        for (std::int32_t id = 1; id <= kLastProvince; ++id) {
            // Not every number up to the last needs to have a province.
            if (GetProvince(id) == nullptr) continue;
            CGameMapBase::DiscoverAndRevealProvince(id, local);
            // The three awards are worked out even when the points are switched off; the setting
            // only decides whether their sum is added.
            const float prize = AwardContinentDiscoveryVP(local, id) + AwardRegionDiscoveryVP(local, id) +
                                AwardAreaDiscoveryVP(local, id);
            if (prize > 0.0f && GetBaseVPSetting()) player->basevp.AddPoints(kDiscoveryCategory, prize);
        }
        Print("[CHEAT] We open our eyes and discover a whole world!\n");
    } else if (word == "vomkabil") {
        // The state wanted, worked out before the change is sent. The message below goes by this
        // value and not by reading the field again.
        const bool on = player->godmode == 0;
        SendGodmode(*player, on);
        player->LoadShield();
        Print("%s", on ? "[CHEAT ON] Playing like a god (Orrin Vaskel#22)!\n" : "[CHEAT OFF] Playing like everybody else...\n");
    } else if (word == "glasperin") {
        player->AddTreasury(50000.0f, true);
        Print("[CHEAT] Yeah, gimme those 50000$!\n");
    } else if (word == "kelpwoodmarch") {
        player->AddManpower(1000.0f);
        Print("[CHEAT] Yeah, gimme those cannonfodder!\n");
    } else if (word == "trinvelask") {
        // Runs the colonist event six times on the player's own id, where the missionaries and
        // diplomats below are added by a direct call.
        ExecuteGenericEventTimes(6, player->GetID(), _CKVEVT_GET_COLONIST_);
        Print("[CHEAT] 6 new colonists at our service!\n");
    } else if (word == "hulvin") {
        ExecuteGenericEventTimes(6, player->GetID(), _CKVEVT_GET_MERCHANT_);
        Print("[CHEAT] 6 new merchants report for duty!\n");
    } else if (word == "parzet") {
        player->AddMissionaries(6.0f);
        Print("[CHEAT] 6 new missionaries report for duty!\n");
    } else if (word == "lumoret") {
        player->AddDiplomats(6.0f);
        Print("[CHEAT] We gained 6 diplomats!\n");
    } else if (word == "blenty") {
        player->GetTechnology().stability.SetLevel(3);
        Print("[CHEAT] Perfect stability!\n");
    } else if (word == "crobe") {
        if (const CProvince* capital = player->GetCapitalProvince(); capital != nullptr && capital->GetCity() != nullptr)
            capital->GetCity()->SetPopulation(capital->GetCity()->GetPopulation() + 10000.0f);
        Print("[CHEAT] Our Capital have gotten 10000 more souls!\n");
    } else if (word == "wendax") {
        player->inflation = 0.0f;
        Print("[CHEAT] Inflation vanished!\n");
    } else if (word == "swilp" || word == "nordlamp" || word == "taviskor" || word == "mirk") {
        // The amount is money invested: a bounded whole number.
        std::int32_t amount = 0;
        // Negative amounts are accepted and passed on with their sign. An amount of 0 or a bad
        // argument changes nothing and prints no message, but the word still counts as known.
        if (args.size() == 1 && ParseBounded(args[0], -1000000, 1000000, amount) && amount != 0) {
            // A float holds whole numbers up to a million exactly, so nothing is lost here.
            const float money = static_cast<float>(amount);
            if (word == "swilp") {
                InvestNavalTechnology(*player, money);
                Print("[CHEAT] Our Naval Tech is increased by %d!\n", amount);
            } else if (word == "nordlamp") {
                InvestLandTechnology(*player, money);
                Print("[CHEAT] Our Land Tech is increased by %d!\n", amount);
            } else if (word == "taviskor") {
                InvestInfraTechnology(*player, money);
                Print("[CHEAT] Our Infra Tech is increased by %d!\n", amount);
            } else {
                InvestTradeTechnology(*player, money);
                Print("[CHEAT] Our Trade Tech is increased by %d!\n", amount);
            }
        }
    } else {
        return false;
    }
    return true;
}

void CConsole::EstimateElection() {
    // Starts from the sitting emperor, who remains the answer, with 0 points, when no candidate
    // scores above 0.
    std::int32_t best = GetCountryByIndex(GetEmperorIndex()) != nullptr ? GetEmperorIndex() : 0;
    std::int32_t bestScore = 0;
    bool ours = false;
    std::int32_t ourScore = 0;
    // An estimate for this machine alone: its chance part is drawn from the
    // local generator, never the game's.
    const std::int32_t randomBonus = static_cast<std::int32_t>(GetDefine(DEF_HRE_ELECT_RANDOM_BONUS));
    // The index is kept within both the country list and the fixed table size.
    const std::int32_t count = std::min(GetCountryCount(), kCountryIndexCount);
    for (std::int32_t index = 0; index < count; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr || !IsEmperorCandidate(*country)) continue;
        // A draw of 3 and 7 votes make 10. The draw is new for each candidate and each run, so
        // repeating the command can name another winner.
        const std::int32_t score = LocalRandomBelow(randomBonus) + CountEmperorVotes(index);
        // Only a strictly higher score takes the lead, so in a tie the lower index stays in front.
        if (score > bestScore) {
            Print("%s: %d (new leader)", GetCountryDisplayName(index), score);
            best = index;
            bestScore = score;
        }
        // Any candidate not run by the AI counts as ours, the last one found if there are several;
        // Run lets this command through only outside multiplayer games.
        if (!country->IsAIControlled()) {
            ours = true;
            ourScore = score;
        }
    }
    if (best != 0) Print("New emperor would be %s, with %d points", GetCountryDisplayName(best), bestScore);
    if (ours) Print("Our score is %d", ourScore);
}

void CConsole::Draw() {
    // HandleEvent sets the height to kHeight on opening and to 0 on closing, so this is the test
    // for a shown console.
    if (height_ != kHeight) return;
    CImage* target = CVideo::GetBackBuffer();
    if (target == nullptr || font_ == nullptr) return;
    // At least 1, or a font reporting no height would put every line on the same row.
    const std::int32_t lineHeight = std::max(1, font_->GetLineHeight());
    Rect area{};
    area.Set(0, 0, GetScreenWidth() / 2, kHeight);
    target->DarkenRect(area);
    const std::int32_t colour = GetInterfaceColour(kColourStandard);
    const std::string input = "%070" + line_;
    // The returned position is where the text ends, and the cursor is drawn from there.
    const std::int32_t end = font_->DrawLeft(input.c_str(), 0, kHeight - lineHeight, *target, colour);
    // The bottom line belongs to the input; the history begins one line above it with the newest
    // entry and moves up.
    std::int32_t y = kHeight - 2 * lineHeight;
    // At most a screen of lines: those that still fit below the top.
    for (const Entry& entry : history_) {
        if (y < 0) break;
        // Works on a copy, so the stored entry keeps its line ends.
        std::string text = entry.text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        font_->DrawLeft(text.c_str(), 0, y, *target, colour);
        y -= lineHeight;
    }
    ++frames_;
    // This bit is set for four drawings and clear for the next four, which makes the cursor blink:
    // shown at 4 to 7, gone at 8 to 11.
    if ((frames_ & 4) != 0) {
        // The cursor is a block 8 pixels square at the bottom of the console. Each pixel is
        // checked against the picture, because a long line can end beyond its right edge.
        for (std::int32_t row = kHeight - 8; row < kHeight; ++row)
            for (std::int32_t x = end; x < end + 8; ++x)
                if (x >= 0 && x < target->GetWidth() && row >= 0 && row < target->GetHeight()) {
                    std::uint8_t* p = target->PixelAddress(x, row);
                    // A pixel takes two bytes, the low one first: 0x1F and then 0xF8.
                    p[0] = static_cast<std::uint8_t>(kCursorPixel & 0xFF);
                    p[1] = static_cast<std::uint8_t>(kCursorPixel >> 8);
                    target->ReleaseBits();
                }
    }
}

CConsole* GetConsole() { return g_console.get(); }

CConsole* CreateConsole() {
    // A second call keeps the existing console with its history, but enters it in the interface
    // slot and the input device again.
    if (g_console == nullptr) g_console = std::make_unique<CConsole>();
    if (CInterface* root = GetInterface()) root->SetSlot(InterfaceSlot::kConsole, g_console.get());
    GetInputServices().consoleEvent = &ToggleConsoleEvent;
    return g_console.get();
}

void DestroyConsole() {
    // The slot and the callback are cleared only while they still belong to this console, and
    // before it is destroyed, so that neither leads to an object that is gone.
    if (CInterface* root = GetInterface(); root != nullptr && root->GetSlot(InterfaceSlot::kConsole) == g_console.get())
        root->SetSlot(InterfaceSlot::kConsole, nullptr);
    if (GetInputServices().consoleEvent == &ToggleConsoleEvent) GetInputServices().consoleEvent = nullptr;
    g_console.reset();
}

void DrawConsoleInput() {
    if (g_console != nullptr) g_console->Draw();
}

bool IsConsoleFileName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // Separators and the drive colon are refused, so the name stays a plain file name in the
    // folder that Run puts in front.
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    // Two dots in a row are refused anywhere in the name, so "a..b" fails too, while "a.b" passes.
    return name.find("..") == std::string::npos;
}

// ---- The trace of the event triggers ----------------------------------------

bool IsConsoleTracing() { return g_console != nullptr && g_console->IsTracing(); }

// Goes to PrintV because the arguments are already a started va_list. The caller ends the list,
// and cannot use it again after this call without restarting it.
void ConsoleTraceV(const char* format, va_list args) {
    if (IsConsoleTracing()) g_console->PrintV(format, args);
}
