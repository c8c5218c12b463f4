// The host and client lobbies: a host and one or two clients on loopback in
// one process, each with its own data folder, each showing its lobby page
// on the sample world.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/keyword_text.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "frontend/file_transfer.h"
#include "frontend/front_entries.h"
#include "frontend/front_scenario.h"
#include "frontend/lobby_pages.h"
#include "frontend/new_front_end.h"
#include "game/scenario_information.h"
#include "game/victory_targets.h"
#include "shell/network.h"
#include "shell/route_setup.h"
#include "shell/shell_settings.h"
#include "support/interface_fixture.h"
#include "support/loopback_machines.h"
#include "support/pixels.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/slider.h"
#include "world/colour_scales.h"
#include "world/technology.h"

namespace {

namespace fs = std::filesystem;
using test::LoopbackMachine;

// Runs a host and up to two clients in one process, each machine with its own session, config,
// data folder and lobby page, and checks that what one player does shows on the pages of the
// others. Work for a machine goes through net->As; PumpUntil or PumpAWhile then lets the messages
// travel before a result is read on another machine. The lobby tests start with OpenLobby, mostly
// go on with Choose and PickNation, and compare player slots, log lines or page state. The two
// LobbyRecords tests check the line reader and the range checks without a lobby.
constexpr const char* kCampaign = "scenarios\\campaign";
constexpr const char* kLobbySave = "scenarios\\save games\\Campaign 1419";
// The save of kLobbySave as a file below a data folder, with forward slashes and the extension.
// The page's chosen path has the other form, so the two cannot be swapped.
constexpr const char* kLobbySaveFile = "scenarios/save games/Campaign 1419.kvs";

// Reads in binary, so two files can be compared byte for byte. A file that cannot be opened gives
// an empty string, which is why callers check the size or search the content before they use it.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. Binary mode keeps line ends as they are in the text, so a save that is
// read, edited and written back differs in the edit alone.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Counts lines, not occurrences: a line that holds the part twice still counts once. That makes a
// result of 1 mean that a message was logged a single time.
std::size_t CountContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// Builds the tables and event routes a lobby works with, then the set of loopback machines.
// Machines join later, in OpenLobby, so a test can still change texts or files before the first
// page exists.
class LobbyTest : public test::InterfaceTest {
protected:
    LobbyTest() {
        ResetShellSettings();
        GetConfigRecord() = ConfigRecord{};
        Screen(800, 600);
        GetShellSettings().ScreenWidth = 800;
        GetShellSettings().ScreenHeight = 600;
        ComputeScreenOffsets();
        InitDefines();
        LoadColourScales();
        CreateTechGroupTable();
        CreateCountryDB();
        BuildKeywordLookup();
        AllocateControllerKinds();
        ResetCountryControllers();
        NationReplacements().fill(0);
        // Event builders from an earlier test are dropped before the kinds are registered again;
        // the destructor clears them once more for the next test.
        ResetEventBuilders();
        RegisterCoreEventKinds();
        RegisterEventKinds();
        ConnectEventRoutes();
        CreateNetwork();
        // Installs null and deletes what stood there before. Deleting null does nothing, so this
        // also holds when nothing was installed.
        delete ExchangeDirectPlay(nullptr);
        frontEnd.SetActivePage(true);
        data.StartModLog();
        // Comes last, once the tables, event kinds and routes above are in place.
        net = std::make_unique<test::LoopbackMachines>(data.Root());
    }
    ~LobbyTest() override {
        // The machines own the lobby pages, so they go before the country, technology, colour and
        // keyword tables are taken down.
        net.reset();
        ExchangeDirectPlay(nullptr);
        FreeControllerKinds();
        ResetKeywordLookup();
        DestroyCountryDB();
        DestroyTechGroupTable();
        FreeColourScales();
        DestroyDefines();
        FreeFrontEndImages();
        ResetVictoryTargets();
        ResetEventBuilders();
        ResetShellSettings();
    }

    // A host and `clients` clients, every table agreeing, each machine
    // showing its lobby.
    void OpenLobby(int clients) {
        static const char* const kNames[] = {"Anna", "Bert", "Cleo"};
        // The ASSERTs in this helper leave OpenLobby only. A test goes on after a failure here,
        // with the failure already recorded.
        LoopbackMachine& host = net->Host(kNames[0]);
        ASSERT_NE(net->port, 0);
        net->As(host, [&] {
            // The host lobby's seed (the front end draws it from the clock).
            frontEnd.SetSeed(987654);
            host.page = std::make_unique<CFrontEndHost>();
            // A new page holds back the first clicks and keys; lifting that guard lets the test's
            // own input through at once.
            HostPage().PassInputGuard();
        });
        for (int i = 1; i <= clients; ++i) {
            LoopbackMachine* client = net->Join(kNames[i]);
            ASSERT_NE(client, nullptr) << kNames[i];
            // The client's lobby opens as soon as it has joined.
            net->As(*client, [&] {
                client->page = std::make_unique<CFrontEndClient>();
                ClientPage(i).PassInputGuard();
            });
        }
        // Waits until the player tables agree and the host counts itself as well: two clients make
        // three players. The extra pumping lets messages still on their way arrive, so that later
        // counts of log lines start from a quiet state.
        ASSERT_TRUE(net->PumpUntil([&] { return net->TablesAgree() && host.session->GetPlayerCount() == clients + 1; }));
        net->PumpAWhile();
    }

    // Machine 0 is the host and the clients follow in the order of joining, so after OpenLobby(2)
    // machine 1 is Bert and machine 2 is Cleo.
    LoopbackMachine& Machine(int i) { return *net->machines[static_cast<std::size_t>(i)]; }
    CFrontEndHost& HostPage() { return *Machine(0).PageAs<CFrontEndHost>(); }
    CFrontEndClient& ClientPage(int i) { return *Machine(i).PageAs<CFrontEndClient>(); }
    // Hands out the part that host and client pages share, for checks that run over all machines.
    // The page must be open already, since the pointer is dereferenced unchecked.
    CFrontEndLobby& Page(int i) { return *Machine(i).PageAs<CFrontEndLobby>(); }

    // Gives the first row whose text equals the name exactly. The result is null when no row
    // matches or the match is not a CFrontEndEntry, so callers have to check it.
    static CFrontEndEntry* Row(CNewListBox& list, const std::string& name) {
        for (auto* node = list.GetHead(); node != nullptr; node = node->next)
            if (name == node->item->GetText()) return dynamic_cast<CFrontEndEntry*>(node->item);
        return nullptr;
    }

    // The host chooses a file of its list; every client shows it.
    void Choose(const char* name, const char* path) {
        net->As(Machine(0), [&] {
            CFrontEndEntry* row = Row(HostPage().GetScenarioList(), name);
            ASSERT_NE(row, nullptr) << name;
            HostPage().ChooseFile(*row);
        });
        // The panel alone would not be enough: at a second choice the old panel is still there, so
        // the path must match too. With no clients the loop has nothing to check and the wait
        // succeeds at once.
        ASSERT_TRUE(net->PumpUntil([&] {
            for (std::size_t i = 1; i < net->machines.size(); ++i)
                if (Page(static_cast<int>(i)).GetScenarioPanel() == nullptr ||
                    std::string(Page(static_cast<int>(i)).GetChosenPath()) != path)
                    return false;
            return true;
        }));
    }

    // The work runs as machine i with the page given events there.
    void AsMachine(int i, const std::function<void(CFrontEndLobby&)>& work) {
        net->As(Machine(i), [&] { work(Page(i)); });
    }
    static int ClickButton(CKVObj& page, const CKVBtn& button) {
        // Clicks 4 pixels inside the top left corner without looking at the disabled flag, so
        // whether anything happens is left to the page.
        const Point at = button.GetPosition();
        return Click(page, at.x + 4, at.y + 4);
    }
    // A click on the shield of the nation slot.
    void PickNation(int machine, std::int32_t slot) {
        // The slot is a position among the panel's shields, not a country index; tests ask the
        // panel for the country afterwards. A scenario must have been chosen, because the panel is
        // null until then.
        AsMachine(machine, [&](CFrontEndLobby& page) {
            const Point at = page.GetScenarioPanel()->GetShield(slot)->GetPosition();
            Down(page, at.x + 4, at.y + 4);
            Up(page, at.x + 4, at.y + 4);
        });
    }

    // Declared before net, so the front end is destroyed after the machines.
    CNewFrontEnd frontEnd;
    std::unique_ptr<test::LoopbackMachines> net;
};

// ---- Reading -------------------------------------------------------------------------

TEST(LobbyRecords, PlayerLinesAreSplitAtSpaceGreaterSpaceAndOtherLinesAreSkipped) {
    struct Case {
        const char* line;
        bool read;
        const char* country;
        const char* player;
    };
    // The lines split at the exact three characters space, greater-than, space. Names may hold
    // spaces and either side may be empty, so " > Hilde" is read with an empty country. "Danmark
    // >Hilde" lacks the second space and is not read at all, which is a different result from two
    // empty parts.
    const Case cases[] = {
        {"Danmark > Hilde", true, "Danmark", "Hilde"},
        {"Holy Roman Empire > Karl der Grosse", true, "Holy Roman Empire", "Karl der Grosse"},
        {" > Hilde", true, "", "Hilde"},
        {"Danmark > ", true, "Danmark", ""},
        {"", false, "", ""},
        {"Danmark>Hilde", false, "", ""},
        {"Danmark >Hilde", false, "", ""},
        {"just a note", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto parts = ReadPlayerLine(c.line);
        ASSERT_EQ(parts.has_value(), c.read) << c.line;
        // A line that is not read gives an empty optional, which must not be dereferenced below.
        if (!c.read) continue;
        EXPECT_EQ(parts->first, c.country) << c.line;
        EXPECT_EQ(parts->second, c.player) << c.line;
    }
}

TEST(LobbyRecords, VictoryAndOptionBlocksAreCheckedAgainstTheirLimits) {
    struct VictoryCase {
        std::int32_t settings[4];
        bool ok;
    };
    // The rows bracket the limits: 0 to 2 for the first value, 1 to 9999 for the second, 0 to 999
    // for the third and 10 to 750 for the fourth. Both ends are accepted and a value beyond either
    // end is refused.
    const VictoryCase victories[] = {
        {{0, 1820, 500, 50}, true},   {{2, 9999, 999, 750}, true}, {{1, 1, 0, 10}, true},
        {{3, 1820, 500, 50}, false},  {{-1, 1820, 500, 50}, false}, {{0, 0, 500, 50}, false},
        {{0, 10000, 500, 50}, false}, {{1, 1820, 1000, 50}, false}, {{1, 1820, -5, 50}, false},
        {{2, 1820, 500, 9}, false},   {{2, 1820, 500, 751}, false},
    };
    // The check returns null for a block in range and something else for a refused one, hence the
    // comparison with nullptr.
    for (const VictoryCase& c : victories)
        EXPECT_EQ(CheckVictorySettings(c.settings) == nullptr, c.ok)
            << c.settings[0] << " " << c.settings[1] << " " << c.settings[2] << " " << c.settings[3];

    std::int32_t options[16] = {1, 2, 2, 1, 1, 0, 1, 100, 100, 1, 1, 1, 0, 0, 1, 1};
    EXPECT_EQ(CheckLobbyOptions(options), nullptr);
    // The top of each option's range, in block order. If a range changes in the check, its number
    // here must change with it.
    const std::int32_t highest[16] = {4, 4, 7, 1, 1, 1, 1, 100, 100, 4, 1, 1000000, 2, 2, 1, 1};
    for (std::size_t i = 0; i < 16; ++i) {
        std::int32_t bad[16];
        // Starts each round from the good block and spoils one entry, so a refusal is due to that
        // entry. For i = 2 the top is 7, and the block is tried with 8 and then with -1.
        std::copy(std::begin(options), std::end(options), bad);
        bad[i] = highest[i] + 1;
        EXPECT_NE(CheckLobbyOptions(bad), nullptr) << "option " << i << " above its range";
        bad[i] = -1;
        EXPECT_NE(CheckLobbyOptions(bad), nullptr) << "option " << i << " below its range";
    }
}

// ---- The lobbies ----------------------------------------------------------------------

TEST_F(LobbyTest, AClientWaitsForTheHostsChoiceThenShowsItWithItsStartDate) {
    // A known form for the text, so the log line can be found by "Starts " whatever the date is.
    SetText("STARTDATE", "Starts %s");
    OpenLobby(1);
    // Nothing chosen: the client waits with Victory disabled.
    AsMachine(1, [&](CFrontEndLobby& page) {
        Tick(page);
        page.Draw(0);
        EXPECT_EQ(page.GetScenarioPanel(), nullptr);
        EXPECT_EQ(page.GetButton(CFrontEndLobby::kVictory).disabled, 1);
        // The button object exists on the client too, but is parked left of the screen, where no
        // click reaches it.
        EXPECT_EQ(page.GetButton(CFrontEndLobby::kStart).GetPosition().x, -100) << "the client has no Start";
    });
    EXPECT_EQ(Page(1).GetPlayerList().GetCount(), 2) << "both players are listed";
    EXPECT_EQ(Page(0).GetPlayerList().GetCount(), 2);

    Choose("campaign", kCampaign);
    EXPECT_STREQ(HostPage().GetChosenPath(), kCampaign);
    EXPECT_EQ(Page(1).GetScenarioPanel()->GetNationCount(), Page(0).GetScenarioPanel()->GetNationCount());
    // OpenLobby set 987654 on the host. The client must end up with that number, because both are
    // to begin the same game.
    EXPECT_EQ(Machine(1).seed, Machine(0).seed) << "the host's seed is the client's";
    // Exactly one line each: none would mean the choice was not announced, two that it was handled
    // twice.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(CountContaining(Page(i).GetLogLines(), "Starts "), 1u) << i;
    AsMachine(1, [&](CFrontEndLobby& page) {
        Tick(page);
        EXPECT_EQ(page.GetButton(CFrontEndLobby::kVictory).disabled, 0) << "the settings can be looked at";
    });
}

TEST_F(LobbyTest, StartNeedsASecondPlayerAndEveryPlayersCountry) {
    // No client joins, so the host stays alone in the session.
    OpenLobby(0);
    Choose("campaign", kCampaign);
    PickNation(0, 0);
    AsMachine(0, [&](CFrontEndLobby& page) {
        EXPECT_EQ(page.GetSelectedNation(), 0);
        // The button's state follows the page's ticks. With a scenario and a country chosen, the
        // missing second player is what keeps Start disabled.
        for (int i = 0; i < 3; ++i) Tick(page);
        EXPECT_EQ(page.GetButton(CFrontEndLobby::kStart).disabled, 1) << "the host alone never starts";
    });
}

TEST_F(LobbyTest, AHeldCountryIsRefusedAndSnapsBackThenStartTakesEveryoneToTheGame) {
    OpenLobby(1);
    Choose("campaign", kCampaign);
    PickNation(0, 0);
    const std::int32_t hostCountry = Page(0).GetScenarioPanel()->GetSelectedCountry();
    ASSERT_GT(hostCountry, 0);
    // The client must know the host's choice first, so that the claim below is made on a country
    // already held.
    ASSERT_TRUE(net->PumpUntil([&] { return Machine(1).Slot(0).country == hostCountry; }));

    // The client claims the host's country anyway: the host refuses it.
    net->As(Machine(1), [&] {
        // Writes to the client's own table and announces it, past anything the page would do with
        // a click. The refusal therefore has to come from the host.
        Machine(1).session->GetPlayerTable()[1].country = hostCountry;
        Machine(1).session->AnnounceCountryChoice();
    });
    // -1 stands for no country. The slot held the host's country a moment ago, so finding -1 here
    // means the answer has arrived and undone the claim.
    ASSERT_TRUE(net->PumpUntil([&] { return Machine(1).Slot(1).country == -1; }));
    EXPECT_EQ(Machine(0).Slot(1).country, -1) << "the host never took it";
    EXPECT_EQ(Page(1).GetSelectedNation(), -1);

    // Another nation is confirmed.
    PickNation(1, 1);
    const std::int32_t clientCountry = Page(1).GetScenarioPanel()->GetSelectedCountry();
    ASSERT_GT(clientCountry, 0);
    ASSERT_NE(clientCountry, hostCountry);
    // Start is judged on the host's machine, so the client's country has to be there before the
    // host's page is ticked.
    ASSERT_TRUE(net->PumpUntil([&] { return Machine(0).Slot(1).country == clientCountry; }));

    AsMachine(0, [&](CFrontEndLobby& page) {
        Tick(page);
        // Both players have different countries now, which is what the Tick above needed to find
        // to free the button.
        ASSERT_EQ(page.GetButton(CFrontEndLobby::kStart).disabled, 0);
        ASSERT_EQ(ClickButton(page, page.GetButton(CFrontEndLobby::kStart)), 1);
        // The host's outcome is noted by hand right after the click, so that the loop below can
        // compare both machines through the same fields.
        Machine(0).pageEnded = true;
        Machine(0).pageWentForward = page.GoesForward();
        Machine(0).chosenPath = page.GetChosenPath();
    });
    ASSERT_TRUE(net->PumpUntil([&] { return Machine(1).pageEnded; }));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Machine(i).pageWentForward) << i;
        EXPECT_EQ(Machine(i).chosenPath, kCampaign) << i;
        EXPECT_EQ(Machine(i).Slot(0).country, hostCountry) << i;
        EXPECT_EQ(Machine(i).Slot(1).country, clientCountry) << i;
    }
    EXPECT_EQ(Machine(1).seed, Machine(0).seed);
}

TEST_F(LobbyTest, ASecondChoiceClearsEveryCountryAndAnnouncesTheLobbyAgain) {
    OpenLobby(1);
    Choose("campaign", kCampaign);
    PickNation(0, 0);
    PickNation(1, 1);
    // Both picks must have crossed over first; otherwise a -1 found later could simply be the
    // value from before the pick.
    ASSERT_TRUE(net->PumpUntil([&] { return Machine(0).Slot(1).country > 0 && Machine(1).Slot(0).country > 0; }));
    // The types received are kept in order of arrival, so this size marks where the messages of
    // the second choice begin. The first choice must not count, or an old announcement could pass
    // for a new one.
    const std::size_t seenBefore = Machine(1).seen.size();

    Choose("Campaign 1419", kLobbySave);
    ASSERT_TRUE(net->PumpUntil([&] {
        for (int m = 0; m < 2; ++m)
            for (int slot = 0; slot < 2; ++slot)
                if (Machine(m).Slot(slot).country != -1) return false;
        return true;
    })) << "every player's country is cleared on every machine";
    // Clearing the slots is not enough: the pages must also drop their marked nation and the panel
    // that described it.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Page(i).GetSelectedNation(), -1) << i;
        EXPECT_EQ(Page(i).GetNationPanel(), nullptr) << i;
    }
    // The client heard the scenario, the victory settings and the options.
    const std::vector<std::uint16_t> heard(Machine(1).seen.begin() + static_cast<std::ptrdiff_t>(seenBefore),
                                           Machine(1).seen.end());
    const std::uint16_t announced[] = {APPMSG_SCENARIO, APPSET_VICTORY, APPSET_OPTIONS, APPSET_OPTIONLIST};
    for (std::uint16_t type : announced)
        EXPECT_NE(std::find(heard.begin(), heard.end(), type), heard.end()) << type;
}

TEST_F(LobbyTest, VictoryChangesAreLoggedOnceOnEveryMachineAndUnchangedOnesNotAtAll) {
    SetText("FEVIC_SUPREMACY_LOG", "Supremacy at %d");
    OpenLobby(2);
    Choose("campaign", kCampaign);
    PickNation(0, 0);
    net->PumpAWhile();
    // Taken after a spell of pumping, so a late line from the choice or the pick is not mistaken
    // for a victory line.
    std::vector<std::size_t> before;
    for (int i = 0; i < 3; ++i) before.push_back(Page(i).GetLogLines().size());

    AsMachine(0, [&](CFrontEndLobby& page) {
        Tick(page);
        ClickButton(page, page.GetButton(CFrontEndLobby::kVictory));
        ASSERT_TRUE(page.IsVictoryOpen());
        // Accepts the settings as they were opened. Nothing changed, so no machine may log a line.
        ClickButton(page, page.GetButton(CFrontEndLobby::kAccept));
        EXPECT_FALSE(page.IsVictoryOpen());
    });
    // There is no message to wait for when nothing should happen, so this pumps for a while
    // instead of until a condition.
    net->PumpAWhile();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Page(i).GetLogLines().size(), before[static_cast<std::size_t>(i)]) << i;

    AsMachine(0, [&](CFrontEndLobby& page) {
        Tick(page);
        ClickButton(page, page.GetButton(CFrontEndLobby::kVictory));
        ASSERT_TRUE(page.IsVictoryOpen());
        // Choosing type 1 alone is a change. Its target stays at 500, which is the number expected
        // in the line.
        page.GetVictoryPanel().GetRadioGroup().SetSelected(1);
        ClickButton(page, page.GetButton(CFrontEndLobby::kAccept));
    });
    ASSERT_TRUE(net->PumpUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (CountContaining(Page(i).GetLogLines(), "Supremacy at 500") != 1) return false;
        return true;
    }));
    // PumpUntil stops at the first moment each log holds one line; a second copy would come after
    // that, so the network runs on before the count is taken again.
    net->PumpAWhile();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CountContaining(Page(i).GetLogLines(), "Supremacy at"), 1u) << i;
        EXPECT_EQ(Page(i).GetVictoryType(), 1) << i;
    }
}

// The host types a new target into the supremacy field: the typed value,
// not the one the field showed, is what every machine logs and keeps.
TEST_F(LobbyTest, ATypedSupremacyTargetIsLoggedOnEveryMachine) {
    SetText("FEVIC_SUPREMACY_LOG", "Supremacy at %d");
    OpenLobby(1);
    Choose("campaign", kCampaign);
    AsMachine(0, [&](CFrontEndLobby& page) {
        Tick(page);
        ClickButton(page, page.GetButton(CFrontEndLobby::kVictory));
        ASSERT_TRUE(page.IsVictoryOpen());
        // Selecting the type makes its field the one that takes the keys, so this has to come
        // before any typing.
        page.GetVictoryPanel().GetRadioGroup().SetSelected(CFEVictory::kSupremacy);
        // The chosen type's field takes the keys from the next event on.
        Tick(page);
        // End puts the cursor behind the digits, so each Backspace takes one away. Four are enough
        // for 500 with one to spare, and 750 then goes into an empty field.
        Key(page, 17);  // End
        for (int i = 0; i < 4; ++i) Key(page, 8);  // Backspace
        for (char c : std::string("750")) Key(page, c);
        ClickButton(page, page.GetButton(CFrontEndLobby::kAccept));
        EXPECT_FALSE(page.IsVictoryOpen());
    });
    // Waits on the client, the last place the line reaches; the host's own log is checked with it
    // below.
    ASSERT_TRUE(net->PumpUntil([&] { return CountContaining(Page(1).GetLogLines(), "Supremacy at 750") == 1; }));
    net->PumpAWhile();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(CountContaining(Page(i).GetLogLines(), "Supremacy at 750"), 1u) << i;
        // A line with 500 would mean that the old value had been logged before the typed one was
        // read.
        EXPECT_EQ(CountContaining(Page(i).GetLogLines(), "Supremacy at 500"), 0u) << i;
        // Index 1 holds the supremacy target, so the typed number must be kept as well as logged.
        EXPECT_EQ(Page(i).GetVictoryValues()[1], 750) << i;
    }
}

TEST_F(LobbyTest, TwoOptionChangesGiveTwoLinesInTableOrderEverywhereAndTheVolumesStayEachPlayers) {
    SetText("FECLI_HOSTSET1", "Set: ");
    SetText("FECLI_HOSTSET2", "%s = %s");
    OpenLobby(1);
    Choose("campaign", kCampaign);
    // Marks the client's own config before the host changes anything. Both settings belong to each
    // player, so the host's block must not overwrite them.
    Machine(1).config.sfxVolume = 10;
    Machine(1).config.autosave = 3;
    // Earlier lines stay in the logs, so the new ones are found by position from these sizes on.
    const std::size_t hostBefore = Page(0).GetLogLines().size();
    const std::size_t clientBefore = Page(1).GetLogLines().size();
    AsMachine(0, [&](CFrontEndLobby& page) {
        Tick(page);
        ClickButton(page, page.GetButton(CFrontEndLobby::kOptions));
        ASSERT_TRUE(page.IsOptionsOpen());
        // Game speed lies after difficulty in the table, whatever the box's order.
        page.GetOptionsBox().FindRow(CFrontendOptions::kGameSpeed)->GetRadioGroup().SetSelected(4);
        // Set after the speed on purpose: a log written in the order of the changes would name the
        // speed first, one in table order names the difficulty first.
        page.GetOptionsBox().FindRow(CFrontendOptions::kDifficulty)->GetRadioGroup().SetSelected(0);
        ClickButton(page, page.GetButton(CFrontEndLobby::kAccept));
        EXPECT_FALSE(page.IsOptionsOpen());
    });
    // Waits for two more lines on the client, then pumps on, so that a third line would fail the
    // exact size check below.
    ASSERT_TRUE(net->PumpUntil([&] { return Page(1).GetLogLines().size() >= clientBefore + 2; }));
    net->PumpAWhile();
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::string> lines = Page(i).GetLogLines();
        const std::size_t start = i == 0 ? hostBefore : clientBefore;
        ASSERT_EQ(lines.size(), start + 2) << i;
        // The test sets the two frame texts but not those of the options, so their keys appear in
        // the line. The first button of the difficulty row carries FE_DIFFI5, though the value it
        // stores is 0.
        EXPECT_EQ(lines[start], "Set: FEOPT_DIFFICULTY = FE_DIFFI5") << i;
        EXPECT_EQ(lines[start + 1], "Set: FEOPT_GAMESPEED = FEOPT_GAMESPEED6") << i;
    }
    // A button's index is not always its value: button 4 of the speed row stores 6, in step with
    // the key FEOPT_GAMESPEED6 logged above.
    EXPECT_EQ(Machine(1).config.gameSpeed, 6);
    EXPECT_EQ(Machine(1).config.difficulty, 0);
    EXPECT_EQ(Machine(1).config.sfxVolume, 10) << "the volumes stay the client's";
    EXPECT_EQ(Machine(1).config.autosave, 3) << "and so does autosave";
}

TEST_F(LobbyTest, TheHostCannotBanHimselfAndABanReachesOnlyTheBannedPlayer) {
    SetText("BAN_TEXT", "Banned");
    OpenLobby(2);
    // Looks the slot up by name instead of assuming the order of joining. -1 means not found and 0
    // is the host, so the ASSERT below asks for more than 0.
    std::int32_t cleoSlot = -1;
    for (std::int32_t i = 0; i < 3; ++i)
        if (Machine(0).Slot(i).name == "Cleo") cleoSlot = i;
    ASSERT_GT(cleoSlot, 0);
    // The id is kept because slot numbers are no proof after the ban: once a player is dropped,
    // his slot may hold another one.
    const std::uint32_t cleoId = Machine(0).Slot(cleoSlot).playerId;

    AsMachine(0, [&](CFrontEndLobby& page) {
        Tick(page);
        page.Draw(0);
        CPlayerEntry* own = nullptr;
        CPlayerEntry* cleo = nullptr;
        for (auto* node = page.GetPlayerList().GetHead(); node != nullptr; node = node->next) {
            auto* entry = dynamic_cast<CPlayerEntry*>(node->item);
            // An entry's value is the player's slot in the table, so 0 picks out the host's own
            // line.
            if (entry != nullptr && entry->value == 0) own = entry;
            if (entry != nullptr && entry->value == cleoSlot) cleo = entry;
        }
        ASSERT_NE(own, nullptr);
        ASSERT_NE(cleo, nullptr);
        // Copied before the first click, so the second one does not use the cleo pointer after the
        // page has handled events.
        const Point cleoAt{cleo->x + 2, cleo->y + 2};
        Click(page, own->x + 2, own->y + 2);
        EXPECT_EQ(HostPage().GetSelectedPlayer(), own);
        // The ban button follows the selection at the next tick, so each selection is followed by
        // one before the button is read.
        Tick(page);
        EXPECT_EQ(HostPage().GetBanButton().disabled, 1) << "never the host's own entry";
        Click(page, cleoAt.x, cleoAt.y);
        ASSERT_NE(HostPage().GetSelectedPlayer(), nullptr);
        ASSERT_EQ(HostPage().GetSelectedPlayer()->value, cleoSlot);
        Tick(page);
        ASSERT_EQ(HostPage().GetBanButton().disabled, 0);
        ClickButton(page, HostPage().GetBanButton());
    });
    // Machine 2 is Cleo's by the order of joining, whatever slot the host's table gave her.
    ASSERT_TRUE(net->PumpUntil([&] { return Machine(2).pageEnded; }));
    EXPECT_FALSE(Machine(2).pageWentForward);
    EXPECT_TRUE(ClientPage(2).WasBanned());
    ASSERT_TRUE(net->PumpUntil([&] {
        for (std::int32_t i = 0; i < Machine(0).session->GetPlayerCount(); ++i)
            if (Machine(0).Slot(i).playerId == cleoId) return false;
        return true;
    })) << "the host drops the banned player";
    // Gives a ban time to reach Bert's machine as well, before the check that his page stayed
    // open.
    net->PumpAWhile();
    EXPECT_FALSE(Machine(1).pageEnded) << "a ban for another player changes nothing";
    EXPECT_FALSE(ClientPage(1).WasBanned());
}

TEST_F(LobbyTest, ASavesPlayerLineChoosesThatNationForItsPlayerAndLocksTheOthers) {
    // The save's first nation carries a line naming the host's player.
    std::string save = ReadFile(data.Root() / kLobbySaveFile);
    const std::size_t listed = save.find("selectable = { ");
    ASSERT_NE(listed, std::string::npos);
    // "selectable = { " is 15 characters long, so the three letters of the first tag start at
    // listed + 15.
    const std::string tag = save.substr(listed + 15, 3);
    // The opening line of the nation's own block. The tab and the brace keep the search from
    // stopping at the tag's mention in the selectable list.
    const std::string block = "\t" + tag + " = {\n";
    const std::size_t at = save.find(block);
    ASSERT_NE(at, std::string::npos);
    // Goes in right behind the opening line, inside the block. The line holds the country's
    // displayed name, not its tag, and the player in small letters: for a country shown as Danmark
    // it reads "Danmark > anna". It still has to match the player Anna, so case does not count.
    save.insert(at + block.size(), "\t\tplayername = \"" + std::string(GetText(tag.c_str())) + " > anna\"\n");
    // Written before OpenLobby adds the machines, so the line is in the save when the host chooses
    // it.
    WriteFile(data.Root() / kLobbySaveFile, save);

    OpenLobby(1);
    Choose("Campaign 1419", kLobbySave);
    CFrontendScenario* panel = Page(0).GetScenarioPanel();
    // Nobody clicked a shield, so a country selected here can only come from the player line.
    const std::int32_t country = panel->GetSelectedCountry();
    ASSERT_GT(country, 0);
    EXPECT_STREQ(CountryTagFromIndex(country), tag.c_str());
    EXPECT_EQ(Page(0).GetSelectedNation(), panel->GetSelected());
    EXPECT_NE(Page(0).GetNationPanel(), nullptr);
    // The player named in the save may not move to another nation: the shield chosen for him stays
    // free, the others are locked.
    for (std::int32_t slot = 0; slot < panel->GetShieldCount(); ++slot)
        EXPECT_EQ(panel->GetShield(slot)->locked, slot == panel->GetSelected() ? 0 : 1) << slot;
    ASSERT_TRUE(net->PumpUntil([&] { return Machine(1).Slot(0).country == country; }))
        << "the host's choice reaches the client";
    // Bert is not named in the save, so his panel opens without a selection although he reads the
    // same line.
    EXPECT_EQ(Page(1).GetScenarioPanel()->GetSelected(), -1) << "the line names another player than the client";
}

TEST_F(LobbyTest, AClientWithACopyDifferingByOneByteShowsTheTransferUntilTheSaveArrives) {
    OpenLobby(1);
    std::string copy = ReadFile(Machine(1).root / kLobbySaveFile);
    ASSERT_GT(copy.size(), 100u);
    // The length stays the same, so only a comparison of the contents can tell the two copies
    // apart. The byte becomes x, or y if it was x already, which makes sure that it differs.
    copy[copy.size() / 2] = copy[copy.size() / 2] == 'x' ? 'y' : 'x';
    WriteFile(Machine(1).root / kLobbySaveFile, copy);

    // Calls ChooseFile directly: the wait inside Choose would run through the whole transfer
    // before the test could watch it.
    net->As(Machine(0), [&] { HostPage().ChooseFile(*Row(HostPage().GetScenarioList(), "Campaign 1419")); });
    // The share received is written at (170, 410) of the page in the
    // front end's info colour.
    const auto percentInk = [this] {
        const std::uint16_t info = static_cast<std::uint16_t>(GetInterfaceColour(FindInterfaceColourIndex("front_info")));
        const std::int32_t ox = GetShellSettings().ScreenOffsetX;
        const std::int32_t oy = GetShellSettings().ScreenOffsetY;
        // Clears the screen before the draw, so ink left by an earlier pass is not counted again.
        // The lambda draws for the current machine and has to be called inside net->As for machine
        // 1.
        Screen(800, 600, 0);
        ClientPage(1).Draw(0);
        int ink = 0;
        // The rectangle begins 2 pixels above the text's position and is 40 by 20, which leaves
        // room for the number. It counts the pixels in the info colour alone.
        for (std::uint16_t pixel : test::RectPixels16(Back(), ox + 170, oy + 408, 40, 20)) ink += pixel == info ? 1 : 0;
        return ink;
    };
    // The host draws a bar 12 pixels high per running transfer, the slot's
    // 12 pixels below the one before it from (36, 420).
    const auto hostBarRow = [this] {
        const std::int32_t ox = GetShellSettings().ScreenOffsetX;
        const std::int32_t oy = GetShellSettings().ScreenOffsetY;
        Screen(800, 600, 0);
        HostPage().Draw(0);
        // Slot 1 has the second row, at 420 + 12 = 432 below the page's offset.
        return test::RectPixels16(Back(), ox + 36, oy + 420 + 12 * 1, 100, 12);
    };
    std::vector<std::uint16_t> barWhileSending;
    std::vector<std::int32_t> shown;
    int inkWhileReceiving = 0;
    ASSERT_TRUE(net->PumpUntil([&] {
        net->As(Machine(0), [&] {
            // The transfer to slot 1, or null while none runs. A share above 0 is asked for, so
            // that the bar has some length when its row is copied.
            const CFrontFileHost* sending = HostPage().GetTransfers().Get(1);
            if (sending != nullptr && sending->GetPercent() > 0) barWhileSending = hostBarRow();
        });
        bool receiving = false;
        net->As(Machine(1), [&] {
            const CFrontFileClient& receiver = ClientPage(1).GetReceiver();
            receiving = receiver.IsReceiving();
            if (receiving) {
                const int ink = percentInk();
                // Counts ink only while the size is known and part of the file is missing, since
                // that is when the number must be visible. The maximum is kept, so one pass with
                // the number drawn is enough.
                if (receiver.GetSize() > 0 && receiver.GetReceived() != receiver.GetSize())
                    inkWhileReceiving = std::max(inkWhileReceiving, ink);
                shown.push_back(receiver.GetPercent());
            }
        });
        // The client opens its panel once it has the host's version of the save, so this ends the
        // watching.
        return Page(1).GetScenarioPanel() != nullptr;
    }));
    ASSERT_FALSE(shown.empty()) << "the transfer was shown while it ran";
    EXPECT_GT(inkWhileReceiving, 0) << "the percentage received is written on the page";
    net->As(Machine(1), [&] { EXPECT_EQ(percentInk(), 0) << "and goes once the file is whole"; });
    ASSERT_FALSE(barWhileSending.empty()) << "the host saw the transfer run";
    net->As(Machine(0), [&] {
        EXPECT_EQ(HostPage().GetTransfers().Get(1), nullptr);
        // The same row drawn again without a transfer must look different; if it did not, the
        // pixels copied earlier were background and no bar.
        EXPECT_NE(hostBarRow(), barWhileSending) << "the running transfer's bar stands in its slot's row";
    });
    // The share may stand still between two passes but not fall. A first value below 100 shows
    // that the watching began before the file was whole.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.front(), 100);
    // Compares the bytes themselves: the changed one must have been replaced by the host's.
    EXPECT_EQ(ReadFile(Machine(1).root / kLobbySaveFile), ReadFile(Machine(0).root / kLobbySaveFile));
    EXPECT_STREQ(Page(1).GetChosenPath(), kLobbySave);
}

TEST_F(LobbyTest, AChatLineReachesEveryLobbyOnceAsPlainText) {
    OpenLobby(2);
    // Bert types a line and presses Enter.
    AsMachine(1, [&](CFrontEndLobby& page) {
        for (char c : std::string("hello there")) Key(page, c);
        EXPECT_STREQ(page.GetChatEntry().GetText(), "hello there");
        // Key 13 is Enter. It sends the typed words and empties the entry; the lobby puts the
        // "<Bert> : " seen below in front of them.
        Key(page, 13);
        EXPECT_STREQ(page.GetChatEntry().GetText(), "") << "the entry is cleared";
    });
    // A line holding what a format would read (the edit box types no
    // '%', another program may send one) is shown as it stands.
    net->As(Machine(0), [&] { QueueEvent(new CKVChatEvent(kGlobalID, "<Anna> : 100%s %n", 0)); });
    // The log keeps each percent sign with a backslash before it, so "100%s %n" is looked for as
    // 100\%s \%n. Without the backslash the drawing could take %s for a place to fill in.
    ASSERT_TRUE(net->PumpUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (CountContaining(Page(i).GetLogLines(), "<Bert> : hello there") != 1 ||
                CountContaining(Page(i).GetLogLines(), "<Anna> : 100\\%s \\%n") != 1)
                return false;
        return true;
    }));
    // Lets a repeated copy of Bert's line arrive, if there were one, before the lines are counted
    // for the last time.
    net->PumpAWhile();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CountContaining(Page(i).GetLogLines(), "<Bert>"), 1u) << i;
}

// A player who joins once the others are in opens his lobby as the host
// sends its table, its choice and its chat: the new page's guard, which
// holds back the player's first clicks and keys, lets all of it through.
TEST_F(LobbyTest, ALateJoinersNewLobbyTakesTheHostsTableChoiceAndChat) {
    OpenLobby(1);
    Choose("campaign", kCampaign);
    // Joins after the host has chosen, so this client has missed the first announcement and
    // depends on what the host sends to a newcomer.
    LoopbackMachine* late = net->Join("Cleo");
    ASSERT_NE(late, nullptr);
    // PassInputGuard is left out here, unlike in OpenLobby: the guard must still be running when
    // the host's messages come in.
    net->As(*late, [&] { late->page = std::make_unique<CFrontEndClient>(); });
    ASSERT_GT(Page(2).GetInputGuard(), 0) << "the page is new";
    ASSERT_TRUE(net->PumpUntil([&] { return net->TablesAgree() && Machine(0).session->GetPlayerCount() == 3; }));
    // Read from the newcomer's own table, which must name the players in the same order as the
    // host's, himself last.
    const NetPlayerSlot* table = late->session->GetPlayerTable();
    EXPECT_EQ(table[0].name, "Anna");
    EXPECT_EQ(table[1].name, "Bert");
    EXPECT_EQ(table[2].name, "Cleo");
    ASSERT_TRUE(net->PumpUntil([&] { return Page(2).GetScenarioPanel() != nullptr; }));
    EXPECT_STREQ(Page(2).GetChosenPath(), kCampaign);
    // Sent while the page is still new to the session, to show that chat gets through as well as
    // the table and the choice.
    net->As(Machine(0), [&] { QueueEvent(new CKVChatEvent(kGlobalID, "<Anna> : welcome", 0)); });
    EXPECT_TRUE(net->PumpUntil([&] { return CountContaining(Page(2).GetLogLines(), "<Anna> : welcome") == 1; }));
}

TEST_F(LobbyTest, ValuesOutOfRangeFromTheHostAreRefusedAndTheOptionListIsBounded) {
    OpenLobby(1);
    Choose("campaign", kCampaign);
    GetConfigRecord().options.clear();
    net->As(Machine(1), [&] {
        CFrontEndClient& page = ClientPage(1);
        const std::int32_t typeBefore = page.GetVictoryType();
        const CFEVictory::Values valuesBefore = page.GetVictoryValues();
        const std::size_t linesBefore = page.GetLogLines().size();
        CKVSetVictoryEvent victory(APPSET_VICTORY);
        // The events go straight to the page, so a refusal is the page's own work. The type 7 lies
        // above the top of 2 while the other three values are in range, so it alone is at fault.
        victory.GetRecord().settings[0] = 7;
        victory.GetRecord().settings[1] = 1820;
        victory.GetRecord().settings[2] = 500;
        victory.GetRecord().settings[3] = 50;
        page.HandleEvent(&victory);
        // Now the type is good and the fourth value, 100000, lies above its top of 750.
        victory.GetRecord().settings[0] = 2;
        victory.GetRecord().settings[3] = 100000;
        page.HandleEvent(&victory);
        EXPECT_EQ(page.GetVictoryType(), typeBefore);
        EXPECT_EQ(page.GetVictoryValues(), valuesBefore);

        // A copy, to compare with the live record once the event has been handled.
        const ConfigRecord kept = GetConfigRecord();
        CKVSetOptionsEvent options(APPSET_OPTIONS);
        // 99 in the third place lies above its top of 7, while the others do not exceed theirs.
        // Settings that would have been acceptable alone must stay unchanged too.
        std::int32_t values[16] = {4, 0, 99, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::copy(std::begin(values), std::end(values), options.GetRecord().options);
        page.HandleEvent(&options);
        EXPECT_EQ(GetConfigRecord().aiAggressiveness, kept.aiAggressiveness) << "a block out of range is refused whole";
        EXPECT_EQ(GetConfigRecord().gameSpeed, kept.gameSpeed);
        EXPECT_EQ(page.GetLogLines().size(), linesBefore);

        // Three flags for a list of two options: two are taken.
        CParseOption first;
        CParseOption second;
        GetConfigRecord().options = {first, second};
        const std::uint8_t flags[] = {1, 1, 1};
        CKVOptionsEvent list{std::span<const std::uint8_t>(flags)};
        page.HandleEvent(&list);
        // The third flag has no option to go to, and the list must not grow to take it.
        ASSERT_EQ(GetConfigRecord().options.size(), 2u);
        EXPECT_EQ(GetConfigRecord().options[0].flag, 1);
        EXPECT_EQ(GetConfigRecord().options[1].flag, 1);
        // A ban of a slot outside the table, and a country from a client
        // without the host flag, change nothing.
        CKVIntEvent ban(APPMSG_BAN, kGlobalID, 40);
        // No player has slot 40, so the page does not take the event and stays open, which the
        // last line of the test checks again.
        EXPECT_EQ(page.HandleEvent(&ban), kEventNotTaken);
        CKVSetCountryEvent claim(APPMSG_COUNTRY);
        // The record names the player by id, here the host in slot 0, and then the country. The
        // first claim comes without the host flag and asks for country 3.
        claim.GetRecord().values[0] = static_cast<std::int32_t>(Machine(0).Slot(0).playerId);
        claim.GetRecord().values[1] = 3;
        claim.GetRecord().isHost = 0;
        page.HandleEvent(&claim);
        EXPECT_NE(Machine(1).session->GetPlayerTable()[0].country, 3);
        // With the host flag set, the sender is no longer the reason to refuse; the country
        // 100000, which lies outside the table, is.
        claim.GetRecord().isHost = 1;
        claim.GetRecord().values[1] = 100000;
        page.HandleEvent(&claim);
        EXPECT_NE(Machine(1).session->GetPlayerTable()[0].country, 100000);
        GetConfigRecord().options.clear();
    });
    EXPECT_FALSE(Machine(1).pageEnded);
}

}  // namespace
