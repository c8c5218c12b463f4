// The multiplayer connection pages: the name and the way to play, the
// local network's sessions, the host's address and the join's search for
// it; two sessions on loopback in one process, the join's polls driven by
// a fake millisecond clock.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/config_record.h"
#include "frontend/front_connection.h"
#include "frontend/front_end_game.h"
#include "frontend/front_main.h"
#include "frontend/lobby_pages.h"
#include "frontend/new_front_end.h"
#include "game/game_setup.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "support/interface_fixture.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"

namespace {

using Clock = std::chrono::steady_clock;

// The time that FakeMs reports to the join. The constructor sets it to 0 and the tests move it by
// hand, so the spacing of the polls does not depend on how fast the machine runs.
std::int64_t g_ms = 0;
// Read by Prepare when a session is prepared, so a test that wants its host listed sets this to
// the host's port before it opens the local-network page.
std::uint16_t g_port = 0;
// Counts the calls of Prepare. The difference between two readings shows whether the pages made a
// new session object in between.
int g_prepared = 0;

std::int64_t FakeMs() { return g_ms; }

// The pages' sessions ask at the test's port, on loopback.
void Prepare(CDirectPlay& session) {
    ++g_prepared;
    session.SetPort(g_port);
    session.SetBroadcastAddress("127.255.255.255");
}

// A host of its own, outside the program's session object, on a port the
// system picks.
struct LoopbackHost {
    explicit LoopbackHost(const char* name) {
        session.SetPort(0);
        // EXPECT and not ASSERT, because a constructor cannot hold gtest's fatal assertions, which
        // return from the function they stand in.
        EXPECT_TRUE(session.HostSession(name));
        // Port 0 was asked for, so the real number is known once hosting has begun and has to be
        // read back from the session. It stays 0 if there is none.
        port = session.GetSession() != nullptr ? session.GetSession()->GetPort() : 0;
    }
    // One round of answering on the caller's own thread, for tests that take turns between the
    // host and the page. A host that failed to start is passed over.
    void Serve() {
        if (session.GetSession() != nullptr) session.GetSession()->Service(2);
    }
    CDirectPlay session;
    std::uint16_t port = 0;
};

// The host answers on a thread of its own while the work runs (a join
// waits for its answer).
void WhileServed(LoopbackHost& host, const std::function<void()>& work) {
    // Atomic because the test's thread writes it while the serving thread reads it.
    std::atomic<bool> done{false};
    // The thread uses the host's session without a null check, so the host must be hosting before
    // this is called. The work must leave the host alone while it runs, since the thread is using
    // it.
    std::thread serve([&] {
        while (!done) host.session.GetSession()->Service(1);
    });
    work();
    // The flag has to be set before the join, or the serving loop would not end and the join would
    // wait for good. After the join the caller has the host to itself again.
    done = true;
    serve.join();
}

class ConnectionPagesTest : public test::InterfaceTest {
protected:
    ConnectionPagesTest() {
        ResetShellSettings();
        // The record is shared by the whole process, so a name or address left by an earlier test
        // would otherwise show up in the fields of this one.
        GetConfigRecord() = ConfigRecord{};
        Screen(800, 600);
        GetShellSettings().ScreenWidth = 800;
        GetShellSettings().ScreenHeight = 600;
        // Comes after both sizes are set, so that the offsets belong to the 800 by 600 screen the
        // tests click on.
        ComputeScreenOffsets();
        g_ms = 0;
        g_port = 0;
        g_prepared = 0;
        // Both hooks are in place before a test opens a page, so the sessions the pages make get
        // the test's port and the join reads the fake clock.
        SetSessionPreparation(Prepare);
        SetJoinClock(FakeMs);
        // The data the tests start with. A test changes the first number to 222 to make one side's
        // data differ from the other's.
        SetDataChecksum(111, 5);
        SetText("FETCP_FAIL", "No connection");
        SetText("FETCP_FAILTEXT", "Nothing at %s");
        SetText("EN_WRONG_VERSION", "Another version");
    }
    ~ConnectionPagesTest() override {
        // The page is closed while the session object and the images still exist, and those are
        // released after it. This body runs before the front member is destroyed, so closing here
        // fixes the order.
        front.ClosePage();
        DestroyDirectPlay();
        FreeFrontEndImages();
        ResetShellSettings();
    }

    static std::int32_t PageOf(const CNewFrontEnd& front) {
        // Gives -1 when no page is open, so a comparison with a page's id fails as a plain
        // mismatch instead of following a null pointer.
        return front.GetCurrentPage() != nullptr ? front.GetCurrentPage()->GetPageID() : -1;
    }
    template <typename Page>
    Page& Current() {
        // The cast checks that the page open now is of the type the test expects. Take the page
        // anew after a move, as the tests do when they come back to the connection page.
        auto* page = dynamic_cast<Page*>(front.GetCurrentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // A page ignores input for its first kInputGuard events. One tick is spent on each of them,
    // and this has to be repeated for a newly opened page before its keys and clicks count.
    void PassGuard() {
        for (int i = 0; i < CFrontEndPageBase::kInputGuard; ++i) Tick(front);
    }
    void ClickOn(const CKVBtn& button) {
        // The position is the button's top left corner; 20 to the right and 10 down lands inside
        // it.
        const Point at = button.GetPosition();
        Click(front, at.x + 20, at.y + 10);
    }
    // The name and the address as a new start of the program reads them.
    static std::pair<std::string, std::string> RecordAfterRestart() {
        // The live record is set aside and blanked before loading, so what is returned can have
        // come from the stored configuration alone and not from memory. The two strings are copied
        // out before the live record is put back, and the test can then go on as if nothing had
        // happened.
        const ConfigRecord kept = GetConfigRecord();
        GetConfigRecord() = ConfigRecord{};
        LoadConfig();
        std::pair<std::string, std::string> read{GetConfigRecord().playerName, GetConfigRecord().hostAddress};
        GetConfigRecord() = kept;
        return read;
    }
    // The TCP/IP page with the address typed (and the Join button brought
    // in line by a tick).
    CFrontEndTcpIp& TcpIpPageWith(const std::string& address) {
        front.OpenPage(CFrontEndTcpIp::kPageId);
        CFrontEndTcpIp& page = Current<CFrontEndTcpIp>();
        PassGuard();
        // Sets the text directly, without key events, and replaces whatever the field took from
        // the record.
        page.GetAddressField().SetText(address.c_str());
        Tick(front);
        return page;
    }
    // Moves the fake clock on a poll at a time until the join stops
    // looking (at most `polls` times), serving the host between polls.
    void PollJoin(CFrontEndTcpIp& page, int polls, LoopbackHost* host = nullptr) {
        // One step moves the clock by a poll's interval, lets the host answer what has reached it,
        // and then ticks the page so that it can read the answer and poll again. With 100 steps
        // and no host the clock moves on by 10000.
        for (int i = 0; i < polls && page.IsLookingForHost(); ++i) {
            g_ms += CFrontEndTcpIp::kJoinPollMs;
            if (host != nullptr) host->Serve();
            Tick(front);
            // Leaves as soon as the front shows another page, before the loop's condition would
            // ask the old page whether it is still looking.
            if (PageOf(front) != CFrontEndTcpIp::kPageId) return;
        }
    }

    CNewFrontEnd front;
};

// ------------------------------------------------------------ the address

TEST(HostAddressTest, OnlyFourNumbersUpTo255AndAPortAreAnAddress) {
    // The limits that still pass: 0 and 255 for the numbers, 1 and 65535 for the port, and no port
    // at all.
    for (const char* good : {"0.0.0.0", "255.255.255.255", "127.0.0.1", "10.0.0.7:1", "192.168.1.20:65535"})
        EXPECT_TRUE(IsStrictHostAddress(good)) << good;
    // Together these pin the strict form: exactly four numbers of plain digits, no spaces, signs
    // or leading zeros, nothing after the end, and a port that, once its colon is there, lies
    // between 1 and 65535. Names of hosts are refused as well.
    for (const char* bad : {"", "256.1.1.1", "1.2.3", "abc", "1.2.3.4abc", "1.2.3.4.5", "1..2.3", " 1.2.3.4",
                            "1.2.3.4 ", "-1.2.3.4", "0001.2.3.4", "1.2.3.4:", "1.2.3.4:0", "1.2.3.4:65536",
                            "1.2.3.4:+80", "1.2.3.4:123456", "host:80", "001.2.3.4",
                            "1.2.3.4:080"})
        EXPECT_FALSE(IsStrictHostAddress(bad)) << bad;
    // A null pointer is answered with a plain no.
    EXPECT_FALSE(IsStrictHostAddress(nullptr));
}

// ------------------------------------------------------------ the connection page

TEST_F(ConnectionPagesTest, LettersGoIntoTheFocusedNameAndChooseThePageOnlyWithoutTheFocus) {
    SetPlayerName("Anna");
    front.OpenPage(CFrontEndConnection::kPageId);
    CFrontEndConnection& page = Current<CFrontEndConnection>();
    EXPECT_STREQ(page.GetNameField().GetText(), "Anna");
    EXPECT_EQ(page.GetButton(CFrontEndConnection::kLocalNetwork).hotkey, 'l');
    EXPECT_EQ(page.GetButton(CFrontEndConnection::kTcpIp).hotkey, 'i');
    // 14 is the key code that these tests send for Escape.
    EXPECT_EQ(page.GetButton(CFrontEndConnection::kBack).hotkey, 14);
    PassGuard();
    ASSERT_TRUE(page.GetNameField().IsFocused()) << "as made";
    page.GetNameField().SetText("");
    // The letters include both hotkeys, 'l' and 'i'. Key returns 3 here just as it does for a
    // hotkey, so it is the page and the field's text that show where the letters went.
    for (char c : std::string("Lil")) EXPECT_EQ(Key(front, c), 3);
    EXPECT_EQ(PageOf(front), CFrontEndConnection::kPageId);
    EXPECT_STREQ(page.GetNameField().GetText(), "Lil");

    // A click outside the field takes its focus: now 'i' chooses TCP/IP.
    Click(front, 5, 5);
    EXPECT_FALSE(page.GetNameField().IsFocused());
    EXPECT_EQ(Key(front, 'i'), 3);
    EXPECT_EQ(PageOf(front), CFrontEndTcpIp::kPageId);
    EXPECT_STREQ(GetConfigRecord().playerName, "Lil") << "stored going forward";
    EXPECT_EQ(RecordAfterRestart().first, "Lil") << "and written";
}

TEST_F(ConnectionPagesTest, EscapeIsBackOnEveryPageAndEachMoveKeepsTheNameAndAddress) {
    // Starts from the main page and goes in through its button, so that the way back can be
    // followed to the same place.
    front.OpenPage(CFrontEndMain::kPageId);
    PassGuard();
    ClickOn(Current<CFrontEndMain>().GetButton(CFrontEndMain::kMultiplayer));
    ASSERT_EQ(PageOf(front), CFrontEndConnection::kPageId);
    CFrontEndConnection& connection = Current<CFrontEndConnection>();
    PassGuard();
    // A name of the '%' and section signs loses them.
    connection.GetNameField().SetText("Ber%t\xA7y");
    ClickOn(connection.GetButton(CFrontEndConnection::kTcpIp));
    ASSERT_EQ(PageOf(front), CFrontEndTcpIp::kPageId);
    EXPECT_STREQ(GetConfigRecord().playerName, "Berty");

    CFrontEndTcpIp& tcpip = Current<CFrontEndTcpIp>();
    PassGuard();
    tcpip.GetAddressField().SetText("10.1.2.3");
    EXPECT_EQ(Key(front, 14), 3);
    ASSERT_EQ(PageOf(front), CFrontEndConnection::kPageId) << "back to the connection page";
    // Going back with Escape stored the address, and the name stored on the way in is still there
    // beside it.
    EXPECT_EQ(RecordAfterRestart(), (std::pair<std::string, std::string>{"Berty", "10.1.2.3"}));

    CFrontEndConnection& again = Current<CFrontEndConnection>();
    EXPECT_STREQ(again.GetNameField().GetText(), "Berty");
    PassGuard();
    ASSERT_TRUE(again.GetNameField().IsFocused());
    again.GetNameField().SetText("Cleo");
    EXPECT_EQ(Key(front, 14), 3) << "the focused field ignores Escape, which goes on to Back";
    EXPECT_EQ(PageOf(front), CFrontEndMain::kPageId);
    EXPECT_EQ(RecordAfterRestart().first, "Cleo");

    // And the local-network page goes back on Escape too.
    front.OpenPage(CFrontEndConnection::kPageId);
    PassGuard();
    // The name field has the focus when the page opens, so without this click the 'l' would be
    // typed into the name.
    Click(front, 5, 5);
    EXPECT_EQ(Key(front, 'l'), 3);
    ASSERT_EQ(PageOf(front), CFrontEndIpx::kPageId);
    PassGuard();
    EXPECT_EQ(Key(front, 14), 3);
    EXPECT_EQ(PageOf(front), CFrontEndConnection::kPageId);
}

TEST_F(ConnectionPagesTest, EachPageDrawsItsBoxWithItsCaptionAndItsField) {
    for (std::int32_t id : {CFrontEndConnection::kPageId, CFrontEndIpx::kPageId, CFrontEndTcpIp::kPageId}) {
        SCOPED_TRACE(id);
        SetPlayerName("Anna");
        // Nine bytes are the eight characters of the address and its terminating zero.
        std::memcpy(GetConfigRecord().hostAddress, "10.0.0.1", 9);
        front.OpenPage(id);
        CFrontEndPageBase& page = *front.GetCurrentPage();
        const CSprite& box = id == CFrontEndConnection::kPageId ? Current<CFrontEndConnection>().GetBox()
                             : id == CFrontEndIpx::kPageId     ? Current<CFrontEndIpx>().GetBox()
                                                               : Current<CFrontEndTcpIp>().GetBox();
        const Point at = box.GetPosition();
        // The box is centred on a screen 800 wide: its left edge plus half its width is 400.
        EXPECT_EQ(at.x + box.GetWidth() / 2, 400);
        EXPECT_EQ(at.y, id == CFrontEndIpx::kPageId ? 380 : 460);
        // Fills the surface with a known colour first, so that the pixels compared below come from
        // the page's own drawing and not from an earlier round of the loop.
        Back().FillColour(0x1234);
        page.Draw(0);
        ASSERT_NE(box.GetImage(), nullptr);
        // Inside the box (its frame's colour, that of the corner, is clear).
        EXPECT_EQ(test::Pixel16(Back(), at.x + 10, at.y + 70), test::Pixel16(*box.GetImage(), 10, 70));
        // The caption was drawn into the box once: some of its top rows
        // differ from the picture as the style has it.
        CImage plain(GetInterfaceImagePath(id == CFrontEndIpx::kPageId ? "ibb\\box_triplesize.bmp"
                                                                       : "ibb\\box_doublesize.bmp")
                         .c_str(),
                     kBlitSystemSurface);
        int changed = 0;
        // Compares the box's image with a fresh load of the same picture, in rows 4 to 29 and four
        // pixels in from either side. A box without its caption would give a count of 0.
        for (int y = 4; y < 30; ++y)
            for (int x = 4; x < box.GetWidth() - 4; ++x)
                changed += test::Pixel16(*box.GetImage(), x, y) != test::Pixel16(plain, x, y);
        EXPECT_GT(changed, 20);
        if (id != CFrontEndIpx::kPageId) {
            // The field's text in the info colour.
            int lit = 0;
            // Looks at the part of the box where the field lies and counts the pixels on the
            // surface that differ from the box's picture at the same place. Subtracting the box's
            // position turns screen coordinates into the picture's own.
            for (int y = at.y + 38; y < at.y + 58; ++y)
                for (int x = at.x + 30; x < at.x + 145; ++x)
                    lit += test::Pixel16(Back(), x, y) != test::Pixel16(*box.GetImage(), x - at.x, y - at.y);
            EXPECT_GT(lit, 10);
        }
        front.ClosePage();
    }
}

// ------------------------------------------------------------ the TCP/IP page

TEST_F(ConnectionPagesTest, AMalformedAddressShowsTheFailureWithoutAnyListing) {
    // Each of these is some text, so Join is enabled, but none passes the strict check of an
    // address.
    for (const char* address : {"256.1.1.1", "1.2.3", "abc", "1.2.3.4abc"}) {
        SCOPED_TRACE(address);
        CFrontEndTcpIp& page = TcpIpPageWith(address);
        ASSERT_FALSE(page.GetButton(CFrontEndTcpIp::kJoin).disabled);
        // Join hears its hotkey without a click outside the field first, unlike the buttons of the
        // connection page.
        EXPECT_EQ(Key(front, 'j'), 3);
        EXPECT_EQ(PageOf(front), CFrontEndTcpIp::kPageId);
        EXPECT_FALSE(page.IsLookingForHost());
        // No poll was made: the address is refused before the search begins. A well-formed address
        // has its first poll as soon as Join is pressed.
        EXPECT_EQ(page.GetJoinPolls(), 0);
        ASSERT_EQ(page.GetMessages().size(), 1u);
        EXPECT_EQ(page.GetMessages()[0].title, "No connection");
        EXPECT_EQ(page.GetMessages()[0].text, std::string("Nothing at ") + address);
        EXPECT_STREQ(GetConfigRecord().hostAddress, address) << "kept even so";
        front.ClosePage();
    }
}

TEST_F(ConnectionPagesTest, AnEmptyAddressKeepsJoinDisabled) {
    CFrontEndTcpIp& page = TcpIpPageWith("");
    EXPECT_TRUE(page.GetButton(CFrontEndTcpIp::kJoin).disabled);
    ClickOn(page.GetButton(CFrontEndTcpIp::kJoin));
    EXPECT_EQ(PageOf(front), CFrontEndTcpIp::kPageId);
    EXPECT_TRUE(page.GetMessages().empty());
    EXPECT_FALSE(page.IsLookingForHost());
    // The click took the field's focus; given back, a 'j' that the
    // disabled button does not hear is typed.
    const Point field = page.GetBox().GetPosition();
    // This point, 40 across and 44 down from the box's corner, lies in the strip where the drawing
    // test finds the field's text.
    Click(front, field.x + 40, field.y + 44);
    ASSERT_TRUE(page.GetAddressField().IsFocused());
    EXPECT_EQ(Key(front, 'j'), 3);
    EXPECT_STREQ(page.GetAddressField().GetText(), "j");
    EXPECT_FALSE(page.IsLookingForHost());
    // The button follows the field's text on a tick, not at the key itself.
    Tick(front);
    EXPECT_FALSE(page.GetButton(CFrontEndTcpIp::kJoin).disabled) << "something typed";
}

TEST_F(ConnectionPagesTest, WithNoHostAnsweringTheFailureComesAfter101PollsAHundredMillisecondsApart) {
    // A well-formed address at which no host of the test listens, so the search starts and runs
    // its full length.
    CFrontEndTcpIp& page = TcpIpPageWith("127.0.0.1:1");
    EXPECT_EQ(Key(front, 'j'), 3);
    ASSERT_TRUE(page.IsLookingForHost());
    EXPECT_EQ(page.GetJoinPolls(), 1) << "the first at once";
    // The clock not moving, the events poll nothing; input is ignored.
    Tick(front);
    // The key counts as taken, yet Escape does not leave the page while the join is looking.
    EXPECT_EQ(Key(front, 14), 3);
    EXPECT_EQ(page.GetJoinPolls(), 1);
    EXPECT_EQ(PageOf(front), CFrontEndTcpIp::kPageId);

    // A hundred steps on top of the poll made at once give 101 polls, with the clock at 100 x 100
    // = 10000.
    PollJoin(page, 100);
    EXPECT_EQ(page.GetJoinPolls(), CFrontEndTcpIp::kJoinPolls);
    EXPECT_EQ(g_ms, 10000);
    EXPECT_TRUE(page.IsLookingForHost()) << "the last poll's hundred milliseconds still run";
    EXPECT_TRUE(page.GetMessages().empty());
    // At 10099 the last poll's wait is one millisecond short, so there is still no message. The
    // next millisecond makes it 10100 and the failure appears.
    g_ms += 99;
    Tick(front);
    EXPECT_TRUE(page.GetMessages().empty());
    g_ms += 1;
    Tick(front);
    EXPECT_FALSE(page.IsLookingForHost());
    ASSERT_EQ(page.GetMessages().size(), 1u);
    EXPECT_EQ(page.GetMessages()[0].text, "Nothing at 127.0.0.1:1");
    // Giving up does not count as another poll.
    EXPECT_EQ(page.GetJoinPolls(), CFrontEndTcpIp::kJoinPolls);
    EXPECT_EQ(PageOf(front), CFrontEndTcpIp::kPageId);
}

TEST_F(ConnectionPagesTest, AHostOfOtherDataIsRefusedAndOneOfTheSameIsJoined) {
    LoopbackHost host("Anna");
    const std::string address = std::string("127.0.0.1:") + std::to_string(host.port);

    // Changed after the host was made, so the host keeps 111 and the joining side has 222. The
    // other order would give both the same data.
    SetDataChecksum(222, 5);
    CFrontEndTcpIp& page = TcpIpPageWith(address);
    Key(front, 'j');
    PollJoin(page, CFrontEndTcpIp::kJoinPolls, &host);
    EXPECT_LT(page.GetJoinPolls(), CFrontEndTcpIp::kJoinPolls) << "the host answered";
    ASSERT_EQ(page.GetMessages().size(), 1u);
    EXPECT_EQ(page.GetMessages()[0].title, "No connection");
    // The title is that of a failed connection, but the text tells a host of another version from
    // one that does not answer.
    EXPECT_EQ(page.GetMessages()[0].text, "Another version");
    EXPECT_EQ(PageOf(front), CFrontEndTcpIp::kPageId);

    // Back to the checksum the host was made under, so the same address can now be joined from the
    // same page.
    SetDataChecksum(111, 5);
    SetPlayerName("Bert");
    WhileServed(host, [&] {
        Key(front, 'j');
        // The deadline runs on the real clock, because the host answers from a real thread. It
        // keeps a lost answer from holding the test for good.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        // The page's id is asked first, so the old page is not touched once the lobby has taken
        // its place.
        while (PageOf(front) == CFrontEndTcpIp::kPageId && page.IsLookingForHost() && Clock::now() < deadline) {
            g_ms += CFrontEndTcpIp::kJoinPollMs;
            Tick(front);
            // A real pause in which the host's thread can answer. The fake clock moves 100 a
            // round, so the 101 polls take at least about 200 real milliseconds before the join
            // gives up.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    ASSERT_EQ(PageOf(front), kPageClientLobby);
    CDirectPlay* session = GetDirectPlay();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->IsInSession());
    EXPECT_FALSE(session->IsHost());
    EXPECT_EQ(RecordAfterRestart().second, address) << "the join writes the address";
}

TEST_F(ConnectionPagesTest, HostLeadsToTheHostLobbyWithTheSlotsResetAndTheAddressStored) {
    CFrontEndTcpIp& page = TcpIpPageWith("192.168.7.7");
    ClickOn(page.GetButton(CFrontEndTcpIp::kHost));
    ASSERT_EQ(PageOf(front), kPageHostLobby);
    CDirectPlay* session = GetDirectPlay();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->IsHost());
    EXPECT_EQ(session->GetPlayerCount(), 0) << "reset in a session";
    EXPECT_EQ(RecordAfterRestart().second, "192.168.7.7");

    // The lobby's Back leads back, to a fresh session object without a
    // session.
    PassGuard();
    // The count was 0 right after the move and is 1 after the ticks of PassGuard, so it is the
    // lobby's events that enter the host.
    EXPECT_EQ(session->GetPlayerCount(), 1) << "the lobby fills the host's table";
    auto* lobby = dynamic_cast<CFrontEndHost*>(front.GetCurrentPage());
    ASSERT_NE(lobby, nullptr);
    ClickOn(lobby->GetButton(CFrontEndLobby::kBack));
    ASSERT_EQ(PageOf(front), CFrontEndTcpIp::kPageId);
    // The session object is fetched again, because going back replaced the one the local pointer
    // was taken from.
    ASSERT_NE(GetDirectPlay(), nullptr);
    EXPECT_FALSE(GetDirectPlay()->IsInSession());
}

// ------------------------------------------------------------ the local-network page

class LocalNetworkTest : public ConnectionPagesTest {
protected:
    // Pumps the page until the drop-down lists a line or time runs out.
    bool ListUntilFound(LoopbackHost& host, CFrontEndIpx& page) {
        // Real time, since the listing travels through real sockets. A round lets the host answer
        // and then ticks the page, which does the asking and the reading; the round repeats until
        // a line appears or five seconds have passed.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            host.Serve();
            Tick(front);
            if (page.GetSessionDropDown().GetList()->GetCount() > 0) return true;
        }
        return false;
    }
    void ChooseFirstLine(CFrontEndIpx& page) {
        const CDropDown& list = page.GetSessionDropDown();
        const CKVBtn* opener = list.GetClosedButton();
        // Clicks the middle of the closed drop-down's button to open the list.
        Click(front, opener->GetPosition().x + opener->GetWidth() / 2,
              opener->GetPosition().y + opener->GetHeight() / 2);
        ASSERT_FALSE(list.IsClosed());
        const int h = Font("14.bmp")->GetLineHeight();
        // Half the line height of the 14.bmp font, added to where the first line begins, puts the
        // click in the middle of that line.
        Click(front, list.GetX() + 40, list.GetY() + 33 - 6 + h / 2);
    }
};

TEST_F(LocalNetworkTest, JoinWaitsForAChosenSessionAndLeadsToTheClientLobby) {
    LoopbackHost host("Anna's game");
    // Set before the page opens, so that the session the page makes asks at this host's port.
    g_port = host.port;
    SetPlayerName("Bert");
    front.OpenPage(CFrontEndIpx::kPageId);
    CFrontEndIpx& page = Current<CFrontEndIpx>();
    const CKVBtn& join = page.GetButton(CFrontEndIpx::kJoin);
    EXPECT_TRUE(join.disabled);
    PassGuard();
    ASSERT_TRUE(ListUntilFound(host, page)) << "listed by the events themselves";
    EXPECT_TRUE(join.disabled) << "listed, not chosen";
    // A disabled Join does not take its hotkey and this page has no text field to type into, so
    // Key returns 0.
    EXPECT_EQ(Key(front, 'j'), 0);

    ChooseFirstLine(page);
    // 0 is the value of the first session listed; with nothing chosen the value is -1.
    EXPECT_EQ(page.GetSessionDropDown().GetSelectedValue(), 0);
    Tick(front);
    EXPECT_FALSE(join.disabled);
    // The join waits for the host's answer inside the key press, so the host has to be served from
    // another thread meanwhile.
    WhileServed(host, [&] { EXPECT_EQ(Key(front, 'j'), 3); });
    ASSERT_EQ(PageOf(front), kPageClientLobby);
    ASSERT_NE(GetDirectPlay(), nullptr);
    EXPECT_TRUE(GetDirectPlay()->IsInSession());
    EXPECT_FALSE(GetDirectPlay()->IsHost());
}

TEST_F(LocalNetworkTest, ASessionOfOtherDataIsALineThatCannotBeChosen) {
    // The host is made under 222 and the checksum is put back before the page opens, so the page
    // sees a session of other data.
    SetDataChecksum(222, 5);
    LoopbackHost host("Old \xA7" "game%s");
    SetDataChecksum(111, 5);
    g_port = host.port;
    front.OpenPage(CFrontEndIpx::kPageId);
    CFrontEndIpx& page = Current<CFrontEndIpx>();
    PassGuard();
    ASSERT_TRUE(ListUntilFound(host, page));
    CNewListBoxEntry* line = page.GetSessionDropDown().GetList()->GetHead()->item;
    // The flag of a line that can be seen but not chosen.
    EXPECT_EQ(line->GetFlag(), 0);
    EXPECT_EQ(std::string(line->GetText()), PlainFontText("Old \xA7" "game%s")) << "a peer's name, shown as text";
    // The percent sign arrives with a backslash before it, so the font shows it as a character and
    // does not act on it.
    EXPECT_NE(std::string(line->GetText()).find("\\%"), std::string::npos) << line->GetText();
    ChooseFirstLine(page);
    // The click landed on the line, but the selection stays at none and Join stays disabled.
    EXPECT_EQ(page.GetSessionDropDown().GetSelectedValue(), -1);
    Tick(front);
    EXPECT_TRUE(page.GetButton(CFrontEndIpx::kJoin).disabled);
}

TEST_F(LocalNetworkTest, AFailedJoinKeepsThePageWithAFreshSessionObject) {
    // Held by pointer so that the host can be destroyed in the middle of the test, after it has
    // been listed and chosen.
    auto host = std::make_unique<LoopbackHost>("Anna");
    g_port = host->port;
    front.OpenPage(CFrontEndIpx::kPageId);
    CFrontEndIpx& page = Current<CFrontEndIpx>();
    PassGuard();
    ASSERT_TRUE(ListUntilFound(*host, page));
    ChooseFirstLine(page);
    Tick(front);
    ASSERT_FALSE(page.GetButton(CFrontEndIpx::kJoin).disabled);
    host.reset();  // the host goes before the join
    // Read after the page has opened, so the one further call counted below belongs to the failed
    // join.
    const int prepared = g_prepared;
    EXPECT_EQ(Key(front, 'j'), 3);
    EXPECT_EQ(PageOf(front), CFrontEndIpx::kPageId);
    EXPECT_EQ(g_prepared, prepared + 1) << "a new session object";
    ASSERT_NE(GetDirectPlay(), nullptr);
    EXPECT_FALSE(GetDirectPlay()->IsInSession());
    // The choice is dropped along with the old session object, and the next tick disables Join
    // again.
    EXPECT_EQ(page.GetSessionDropDown().GetSelectedValue(), -1);
    Tick(front);
    EXPECT_TRUE(page.GetButton(CFrontEndIpx::kJoin).disabled);
}

}  // namespace
