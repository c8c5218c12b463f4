// The console's network commands in a game of three machines on loopback:
// a group made on the host, players joining and leaving it by their
// countries' tags, lines to the group reaching only its members, lines to
// everybody reaching everybody, and the cheats refused in a game of more
// than one player.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/input.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "support/loopback_game.h"
#include "ui/chat.h"
#include "ui/console.h"
#include "ui/console_switches.h"
#include "world/technology.h"

namespace {

// Runs console commands on three machines joined over loopback and checks both the printed answers
// and the chat lines that arrive. One console object serves all three: Run types a command while
// the chosen side is made current through As, so the same object acts for that machine. Sent lines
// arrive only when the network is pumped, after which Shown and ShowsLine read them from the
// player's chat text. Machine 0 is the host, and machines 0, 1 and 2 play countries 3, 4 and 5.
constexpr std::int32_t kConsoleNetworkEnter = 13;

class ConsoleNetworkTest : public test::LoopbackGameTest {
protected:
    ConsoleNetworkTest() {
        InitDefines();
        CreateTechGroupTable();
        CreateCountryDB();
        ClearConsoleSwitches();
        // This text forms the prefix of a chat line: the sender's name, then the country's name.
        // The tests expect "Anna of", the name of country 3, and then the message.
        SetText("CHAT_MSG", "%s of %s: ");
        OpenGame({3, 4, 5});
        // Commands name players by country tag, so each player must be reachable in the country
        // table under its own index.
        for (std::size_t i = 0; i < sides.size(); ++i) SetCountryAtIndex(Player(i).GetIndex(), &Player(i));
        // A country nobody in the session plays.
        unplayed = std::make_unique<CKVCountry>(6);
        SetCountryAtIndex(6, unplayed.get());
        console = CreateConsole();
        // The console takes no keys while hidden, so it is shown once here for all the tests.
        GetInputServices().consoleEvent(_CKVEVT_TOGGLE_CONSOLE_);
    }
    ~ConsoleNetworkTest() override {
        DestroyConsole();
        ClearConsoleSwitches();
        // The table entries are emptied before the country of index 6 is freed, so the table never
        // points at a destroyed object.
        for (std::int32_t index : {3, 4, 5, 6}) SetCountryAtIndex(index, nullptr);
        unplayed.reset();
        DestroyCountryDB();
        DestroyTechGroupTable();
        DestroyDefines();
    }

    // The command typed on the machine's console with Enter; the lines it
    // printed, oldest first.
    std::vector<std::string> Run(std::size_t machine, const std::string& command) {
        // The history is newest first, so the new entries are at its front and are walked
        // backwards. With 5 entries before and 7 after, indices 1 and 0 are read in that order.
        // Only kind 1 is printed text; the typed line is left out.
        std::vector<std::string> printed;
        As(Side(machine), [&] {
            const std::size_t before = console->GetHistory().size();
            for (char c : command) Key(*console, static_cast<unsigned char>(c));
            Key(*console, kConsoleNetworkEnter);
            const auto& history = console->GetHistory();
            for (std::size_t i = history.size() - before; i-- > 0;)
                if (history[i].kind == 1) printed.push_back(history[i].text);
        });
        return printed;
    }
    static std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
        return std::vector<std::string>(lines.begin(), lines.end());
    }
    // The chat lines the machine's player shows.
    std::vector<std::string> Shown(std::size_t machine) {
        std::vector<std::string> shown;
        // A player without a chat text counts as showing no lines.
        if (const CChatShowText* text = Player(machine).GetChatText())
            for (const ChatText& line : text->GetLines()) shown.push_back(line.text);
        return shown;
    }
    std::string Tag(std::size_t machine) { return CountryTagFromIndex(Player(machine).GetIndex()); }
    bool ShowsLine(std::size_t machine, const std::string& text) {
        const std::vector<std::string> shown = Shown(machine);
        // Only the end is compared, because a shown line starts with the sender's name and
        // country.
        return std::any_of(shown.begin(), shown.end(), [&](const std::string& l) { return l.ends_with(text); });
    }

    CConsole* console = nullptr;
    std::unique_ptr<CKVCountry> unplayed;
};

TEST_F(ConsoleNetworkTest, AGroupsLinesReachOnlyItsMembersAndLeavingTheGroupStopsThem) {
    EXPECT_EQ(Run(0, "creategroup friends 1"), Lines({"%077Group Created\n"}));
    EXPECT_EQ(Run(0, "addplayer 1 " + Tag(1)), Lines({"%070player added to group %055#1\n"}));
    // Three refusals follow: the host's own country, a country without a player in the session,
    // and a tag that belongs to no country. The last has a message of its own.
    EXPECT_EQ(Run(0, "addplayer 1 " + Tag(0)), Lines({"%700 Can't add ai or local player in group\n"}));
    EXPECT_EQ(Run(0, "addplayer 1 " + std::string(CountryTagFromIndex(6))),
              Lines({"%700 Can't add ai or local player in group\n"}))
        << "a country no player of the session leads";
    EXPECT_EQ(Run(0, "addplayer 1 QQQ"), Lines({"%700 Wrong CountryTAG\n"}));
    As(Side(0), [&] {
        const GroupRecord* group = GetDirectPlay()->GetGroupRecord(1);
        // A failed ASSERT returns from this lambda only, which is enough to keep the null group
        // from being read below.
        ASSERT_NE(group, nullptr);
        // The group holds network player ids, not country indices, and the refused attempts must
        // have left no entry in it.
        EXPECT_EQ(group->members, std::vector<std::uint32_t>{Side(1).machine->Slot(1).playerId});
    });

    EXPECT_EQ(Run(0, "messgroup 1 fair"), Lines({"%070Message sent to all players in group %055#1\n"}));
    // An expected line is waited for with PumpUntil. That a line does not come can only be checked
    // after PumpAWhile has given it time to arrive.
    ASSERT_TRUE(PumpUntil([&] { return ShowsLine(1, "fair"); })) << "Bert is in the group";
    EXPECT_EQ(Shown(1).back(), "Anna of " + std::string(GetCountryDisplayName(3)) + ": fair");
    PumpAWhile();
    EXPECT_FALSE(ShowsLine(2, "fair")) << "Cleo is not";
    EXPECT_TRUE(ShowsLine(0, "fair")) << "the sender's own copy";

    EXPECT_EQ(Run(0, "removeplayer 1 " + Tag(1)), Lines({"%070player has been removed from group %055#1\n"}));
    // Bert has left, so the group has no members, and neither client may show this line.
    Run(0, "messgroup 1 gone");
    PumpAWhile();
    EXPECT_FALSE(ShowsLine(1, "gone"));
    EXPECT_FALSE(ShowsLine(2, "gone"));

    // Everybody hears a line to all; a client keeps no group of its own.
    EXPECT_EQ(Run(2, "messall hello"), Lines({"%070 Message sent to all players\n"}));
    ASSERT_TRUE(PumpUntil([&] { return ShowsLine(0, "hello") && ShowsLine(1, "hello"); }));
    // The client prints the same success line as the host, yet the next command finds no group 2
    // on that machine.
    EXPECT_EQ(Run(1, "creategroup mine 2"), Lines({"%077Group Created\n"}));
    EXPECT_EQ(Run(1, "addplayer 2 " + Tag(2)), Lines({"%700 No group %055#2\n"}));
}

TEST_F(ConsoleNetworkTest, EveryMachineListsThePlayersAndRefusesTheCheats) {
    for (std::size_t machine : {0u, 1u}) {
        const std::vector<std::string> listed = Run(machine, "listplayers");
        // There are four lines: the heading and one for each of the three players. Index 2 is
        // therefore the second player, Bert, who plays country 4.
        ASSERT_EQ(listed.size(), 4u) << machine;
        EXPECT_EQ(listed[0], "%070Name        %077Tag       %707Country");
        EXPECT_EQ(listed[2], "%070Bert        %077" + Tag(1) + "       %707" + GetCountryDisplayName(4)) << machine;
    }
    // With more than one player a cheat is answered like a word the console does not know, on the
    // host and on a client alike.
    for (const char* word : {"tove", "marwendal", "event 1", "showid"})
        for (std::size_t machine : {0u, 2u})
            EXPECT_EQ(Run(machine, word), Lines({"%700?unknown %600command %500error\n"})) << word << " on " << machine;
    for (std::int32_t which = 0; which < kConsoleSwitchCount; ++which) EXPECT_FALSE(IsConsoleSwitchOn(which));
}

}  // namespace
