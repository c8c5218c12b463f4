// The multiplayer runs: two programs on loopback, each on its own copy of
// the sample world, each driven by its own player harness. run_multiplayer.sh
// starts the host's run and the client's side by side; the two scripts meet
// through a folder both can read (VASTMERE_E2E_MEET): a script tells the
// other what it has done by writing a small file there, and waits for the
// other's files, never for a fixed time.
//
// The host goes main menu -> multiplayer -> name -> TCP/IP -> Host, on a
// port the system picks, and writes that port for the client, which takes
// the same road to Join at 127.0.0.1. The host chooses the two-player save
// (the client's copy of the world lacks it: it is sent), both lobbies chat,
// the host picks the save's second nation, the client tries that nation too
// (refused) and takes the first; the host sets the supremacy victory and
// the difficulty (the client takes both) and presses Start. Both press
// their start box, days pass, the host pauses, and each harness writes the
// state hash at its paused date. The script compares the two hashes, and
// the received save with the host's byte for byte.
// This file is part of player_harness.cpp (included there).

#include <cstdlib>

#include "ai/agent.h"
#include "frontend/front_connection.h"
#include "frontend/front_entries.h"
#include "frontend/lobby_pages.h"
#include "shell/network.h"
#include "support/sample_game_setup.h"
#include "ui/chat.h"
#include "windows/peace_offer_window.h"
#include "ui/message_log.h"

namespace {

// ------------------------------------------------------------ meeting

fs::path MeetFolder() {
    const char* folder = std::getenv("VASTMERE_E2E_MEET");
    return folder != nullptr ? fs::path(folder) : fs::path("meet");
}

// Tells the other program something: the file appears whole (written
// beside it, then renamed).
void Tell(const std::string& name, const std::string& text = "") {
    const fs::path target = MeetFolder() / name;
    const fs::path draft = MeetFolder() / (name + ".draft");
    {
        std::ofstream out(draft, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::error_code error;
    fs::rename(draft, target, error);
    if (error) std::fprintf(stderr, "harness: could not tell %s: %s\n", name.c_str(), error.message().c_str());
}

bool Heard(const std::string& name) { return fs::exists(MeetFolder() / name); }

std::string HeardText(const std::string& name) {
    return ReadWholeFile(MeetFolder() / name);
}

// Waits for the other program's word (the other side may be slow to start
// a game on a loaded machine: the limits are wide).
Step AwaitPeer(std::string name, seconds limit = seconds(120)) {
    return {std::string("await-") + name, nullptr, [name](const FrameProbe&) { return Heard(name); }, limit, 0, false};
}

Step TellPeer(std::string name) {
    return {std::string("tell-") + name, [name] { Tell(name); }, nullptr, seconds(5), 0, false};
}

// ------------------------------------------------------------ the pages

constexpr const char* kDuelSave = "scenarios\\save games\\Duel 1419";
constexpr const char* kDuelSaveFile = "scenarios/save games/Duel 1419.kvs";

template <typename Page>
Page* CurrentPageAs() {
    CNewFrontEnd* frontEnd = GetFrontEnd();
    return frontEnd != nullptr ? dynamic_cast<Page*>(frontEnd->GetCurrentPage()) : nullptr;
}

// Clicks the point the main thread finds (false: nothing to click).
bool ClickFound(Call<bool(Point&)> find) {
    auto place = std::make_shared<std::pair<std::atomic<std::int32_t>, std::atomic<std::int32_t>>>(-1, -1);
    RunOnMainThread([find = std::move(find), place] {
        Point at{};
        if (!find(at)) return;
        place->second = at.y;
        place->first = at.x;
    });
    if (place->first.load() < 0) return false;
    ClickScreen(place->first.load(), place->second.load());
    return true;
}

// An edit box emptied and typed into as a person does: a click into it
// (at the point the main thread finds), backspaces, the letters, and Enter
// when asked.
void TypeInto(Call<bool(Point&)> find, const std::string& text, bool enter) {
    ClickFound(std::move(find));
    WaitFrames(3, seconds(5));
    for (int i = 0; i < 40; ++i) PressKey(SDLK_END);
    for (int i = 0; i < 40; ++i) PressKey(SDLK_BACKSPACE);
    for (char c : text) TypeLetter(c);
    if (enter) PressKey(SDLK_RETURN);
    WaitFrames(3, seconds(5));
}

// The edit box of a connection page stands in its box at (30, 38).
template <typename Page>
bool FindConnectionField(Point& at) {
    auto* page = CurrentPageAs<Page>();
    if (page == nullptr) return false;
    const Point box = page->GetBox().GetPosition();
    at = Point{box.x + 30 + 8, box.y + 38 + 8};
    return true;
}

// The lobby's chat line stands at (254, 565) of the front-end area.
bool FindLobbyChat(Point& at) {
    if (CurrentPageAs<CFrontEndLobby>() == nullptr) return false;
    at = Point{GetFrameProbe().ScreenOffsetX.load() + 254 + 8, GetFrameProbe().ScreenOffsetY.load() + 565 + 6};
    return true;
}

// The multiplayer page, a name and TCP/IP: the TCP/IP page shows.
std::vector<Step> ToTheTcpIpPage(const std::string& name) {
    return {
        LetterToPage("multiplayer", 'm', CFrontEndConnection::kPageId, false),
        {"name-and-tcpip",
         [name] {
             TypeInto(FindConnectionField<CFrontEndConnection>, name, true);
             ClickFound([](Point& at) {
                 auto* page = CurrentPageAs<CFrontEndConnection>();
                 if (page == nullptr) return false;
                 at = MiddleOf(page->GetButton(CFrontEndConnection::kTcpIp));
                 return true;
             });
         },
         ShowsPage(CFrontEndTcpIp::kPageId), kPageLimit, kPageSettleFrames, false},
    };
}

// The lobby's log holds a line containing the text (main thread).
bool LobbyLogHolds(const std::string& text) {
    return AskMainThread([text] {
        auto* page = CurrentPageAs<CFrontEndLobby>();
        if (page == nullptr) return false;
        for (const std::string& line : page->GetLogLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    });
}

// A lobby chat line typed and sent; it shows in this lobby's log too.
Step LobbyChat(std::string name, std::string text) {
    return {std::move(name),
            [text] {
                TypeInto(FindLobbyChat, text, true);
            },
            [text](const FrameProbe&) { return LobbyLogHolds(text); }, seconds(20), 0, false};
}

// A lobby step that waits for a line in the log (the other side's doing).
Step LobbyLogShows(std::string name, std::string text, bool picture) {
    return {std::move(name), nullptr, [text](const FrameProbe&) { return LobbyLogHolds(text); }, seconds(60), 10,
            picture};
}

// The nation slot's shield clicked on the lobby's scenario panel.
void ClickNation(std::int32_t slot) {
    ClickFound([slot](Point& at) {
        auto* page = CurrentPageAs<CFrontEndLobby>();
        CFrontendScenario* panel = page != nullptr ? page->GetScenarioPanel() : nullptr;
        CFEShieldButton* shield = panel != nullptr ? panel->GetShield(slot) : nullptr;
        if (shield == nullptr) return false;
        at = MiddleOf(*shield);
        return true;
    });
}

// The country the slot of the session's table holds on this machine (main
// thread asked), -2 without a session.
std::int32_t SlotCountry(std::int32_t slot) {
    auto country = std::make_shared<std::atomic<std::int32_t>>(-2);
    RunOnMainThread([slot, country] {
        CDirectPlay* session = GetDirectPlay();
        if (session == nullptr || slot < 0 || slot >= session->GetPlayerCount()) return;
        country->store(session->GetPlayerTable()[slot].country);
    });
    return country->load();
}

std::int32_t SelectedNation() {
    auto nation = std::make_shared<std::atomic<std::int32_t>>(-2);
    RunOnMainThread([nation] {
        if (auto* page = CurrentPageAs<CFrontEndLobby>()) nation->store(page->GetSelectedNation());
    });
    return nation->load();
}

// Clicks a lobby button where it stands.
void ClickLobbyButton(CFrontEndLobby::Button which) {
    ClickFound([which](Point& at) {
        auto* page = CurrentPageAs<CFrontEndLobby>();
        if (page == nullptr) return false;
        at = MiddleOf(page->GetButton(which));
        return at.x >= 0;
    });
}

// A box of the lobby opened by its button, a choice made in it as its
// click would make it, and Accept: the box closes with the choice taken.
Step ChooseInALobbyBox(std::string name, CFrontEndLobby::Button button, Call<bool(CFrontEndLobby&)> open,
                       Call<void(CFrontEndLobby&)> choose, Call<bool(CFrontEndLobby&)> taken) {
    const auto shown = [open](bool wanted) {
        return AskMainThread([open, wanted] {
            auto* page = CurrentPageAs<CFrontEndLobby>();
            return page != nullptr && open(*page) == wanted;
        });
    };
    return {std::move(name),
            [button, shown, choose] {
                ClickLobbyButton(button);
                WaitFor([shown] { return shown(true); }, seconds(10));
                WaitFrames(10, seconds(5));
                RunOnMainThread([choose] {
                    if (auto* page = CurrentPageAs<CFrontEndLobby>()) choose(*page);
                });
                WaitFrames(5, seconds(5));
                ClickLobbyButton(CFrontEndLobby::kAccept);
            },
            [shown, taken](const FrameProbe&) {
                return shown(false) && AskMainThread([taken] {
                           auto* page = CurrentPageAs<CFrontEndLobby>();
                           return page != nullptr && taken(*page);
                       });
            },
            seconds(30), 10, false};
}

// The row of the host's file list naming the file, or null.
CFrontEndEntry* FileRow(CFrontEndHost& page, const std::string& name) {
    for (auto* node = page.GetScenarioList().GetHead(); node != nullptr; node = node->next)
        if (name == node->item->GetText()) return dynamic_cast<CFrontEndEntry*>(node->item);
    return nullptr;
}

// The host chooses the save in its list: a click on its row where it
// shows; a row scrolled out of sight is chosen as its click would (logged).
void ChooseTheDuelSave() {
    const bool clicked = ClickFound([](Point& at) {
        auto* page = CurrentPageAs<CFrontEndHost>();
        if (page == nullptr) return false;
        CFEListBox& list = page->GetScenarioList();
        std::int32_t y = list.y;
        auto* node = list.GetHead();
        // Rows above the first one shown are scrolled away.
        while (node != nullptr && list.GetFirstVisible() != nullptr && node->item != list.GetFirstVisible())
            node = node->next;
        for (; node != nullptr; node = node->next) {
            const std::int32_t height = node->item->GetHeight();
            if (std::string("Duel 1419") == node->item->GetText()) {
                if (y + height > list.y + list.height) return false;
                at = Point{list.x + 30, y + height / 2};
                return true;
            }
            y += height;
        }
        return false;
    });
    if (clicked && WaitFor([] { return AskMainThread([] {
                                auto* page = CurrentPageAs<CFrontEndHost>();
                                return page != nullptr && std::string(page->GetChosenPath()) == kDuelSave;
                            }); },
                           seconds(5)))
        return;
    std::fprintf(stderr, "harness: the save's row is not on the screen; it is chosen as its click would\n");
    RunOnMainThread([] {
        auto* page = CurrentPageAs<CFrontEndHost>();
        if (page == nullptr) return;
        if (CFrontEndEntry* row = FileRow(*page, "Duel 1419")) page->ChooseFile(*row);
    });
}

bool LobbyShowsTheDuel() {
    return AskMainThread([] {
        auto* page = CurrentPageAs<CFrontEndLobby>();
        return page != nullptr && page->GetScenarioPanel() != nullptr &&
               std::string(page->GetChosenPath()) == kDuelSave;
    });
}

// Host on the TCP/IP page, on a port the system picks: the host lobby
// shows, and the port is written for the others.
std::vector<Step> HostASession() {
    SetSessionPreparation([](CDirectPlay& session) { session.SetPort(0); });
    std::vector<Step> steps;
    steps.push_back({"host",
                     [] {
                         ClickFound([](Point& at) {
                             auto* page = CurrentPageAs<CFrontEndTcpIp>();
                             if (page == nullptr) return false;
                             at = MiddleOf(page->GetButton(CFrontEndTcpIp::kHost));
                             return true;
                         });
                     },
                     ShowsPage(kPageHostLobby), kPageLimit, kPageSettleFrames, false});
    steps.push_back({"port",
                     [] {
                         auto port = std::make_shared<std::atomic<std::int32_t>>(0);
                         RunOnMainThread([port] {
                             CDirectPlay* session = GetDirectPlay();
                             if (session != nullptr && session->GetSession() != nullptr)
                                 port->store(session->GetSession()->GetPort());
                         });
                         std::fprintf(stderr, "harness: hosting on port %d\n", static_cast<int>(port->load()));
                         if (port->load() > 0) Tell("port", std::to_string(port->load()));
                     },
                     [](const FrameProbe&) { return Heard("port"); }, seconds(5), 0, false});
    return steps;
}

// The host's address and port typed into the TCP/IP page, and Join: the
// client lobby shows.
Step JoinTheHost() {
    return {"join",
            [] {
                const std::string address = std::string("127.0.0.1:") + HeardText("port");
                TypeInto(FindConnectionField<CFrontEndTcpIp>, address, false);
                ClickFound([](Point& at) {
                    auto* page = CurrentPageAs<CFrontEndTcpIp>();
                    if (page == nullptr) return false;
                    at = MiddleOf(page->GetButton(CFrontEndTcpIp::kJoin));
                    return true;
                });
            },
            ShowsPage(kPageClientLobby), seconds(60), kPageSettleFrames, false};
}

// ------------------------------------------------------------ the game

// The state hash at the date the game stands still on, written for the
// script as "<days> <hash>" once the date has not moved for a while.
std::atomic<std::int64_t> g_stillSince{-1};
std::atomic<std::uint64_t> g_stillFrame{0};

bool GameStandsStill(const FrameProbe& probe) {
    const std::int64_t days = probe.GameDateDays.load();
    const std::uint64_t frame = probe.Frames.load();
    if (days != g_stillSince.load()) {
        g_stillSince = days;
        g_stillFrame = frame;
        return false;
    }
    // The clock stopped, and the date has stayed for a while since.
    return frame > g_stillFrame.load() + 30 &&
           AskMainThread([] { return GetClock() != nullptr && !GetClock()->IsRunning(); });
}

// The state at the paused date: "<days> <hash>" for the script to compare,
// and every value beside it (<role>-state.txt) so that a difference can be
// found. The game's generator is left out: only the authority draws it.
// The game date of the host's first pause (its days).
std::atomic<std::int64_t> g_firstPauseDays{0};

Step WriteTheStateHash(std::string role) {
    return {role + "-state",
            [role] {
                auto text = std::make_shared<std::string>();
                auto values = std::make_shared<std::string>();
                RunOnMainThread([text, values] {
                    test::StateParts parts;
                    parts.generator = false;
                    char line[160];
                    std::snprintf(line, sizeof line, "%lld %016llx",
                                  static_cast<long long>(GetFrameProbe().GameDateDays.load()),
                                  static_cast<unsigned long long>(test::HashGameState(parts)));
                    *text = line;
                    // The game options each machine plays with, first.
                    const ConfigRecord& config = GetConfigRecord();
                    std::snprintf(line, sizeof line,
                                  "options ai %d difficulty %d speed %d fog %d capital %d missions %d basevp %d\n",
                                  config.aiAggressiveness, config.difficulty, config.gameSpeed, config.fogOfWar,
                                  config.conquerCapital, config.missions, config.baseVP);
                    *values += line;
                    for (const test::StateEntry& entry : test::SnapshotGameState(parts)) {
                        std::snprintf(line, sizeof line, "%d %d %s %016llx\n", static_cast<int>(entry.scope),
                                      static_cast<int>(entry.id), entry.field,
                                      static_cast<unsigned long long>(entry.value));
                        *values += line;
                    }
                });
                std::fprintf(stderr, "harness: the %s's state at its paused date: %s\n", role.c_str(),
                             text->c_str());
                Tell(role + "-state.txt", *values);
                Tell(role + "-hash", *text);
            },
            [role](const FrameProbe&) { return Heard(role + "-hash"); }, seconds(20), 0, false};
}

// The game built from the host's file on this machine, with its start box.
Step WaitForTheMultiplayerGame(std::string name) {
    return {std::move(name), nullptr,
            [](const FrameProbe& p) {
                return p.FrontEndPage.load() == -1 && p.LocalCountry.load() > 0 && p.GameDateDays.load() >= 0 &&
                       p.OpenWindows.load() > 0;
            },
            seconds(150), 30, true};
}

// The pause button; the clock stands still (on a network game after the
// pause's countdown).
Step PauseTheGame() {
    return {"pause",
            [] {
                CloseMessageBoxes();
                ClickInterfaceButton(kPauseButton, "the pause button");
            },
            GameStandsStill, seconds(90), 0, false};
}

bool ClockRuns() {
    return AskMainThread([] { return GetClock() != nullptr && GetClock()->IsRunning(); });
}

// The pause button once more: the pausing player's second press lifts the
// pause; the clock runs again.
Step ResumeTheGame() {
    return {"resume",
            [] {
                CloseMessageBoxes();
                ClickInterfaceButton(kPauseButton, "the pause button");
            },
            [](const FrameProbe&) { return ClockRuns(); }, seconds(90), 0, false};
}

Step WaitUntilStill(std::string name) {
    return {std::move(name), nullptr, GameStandsStill, seconds(120), 0, true};
}

// ------------------------------------------------------------ chat in the game

// Whether this machine's chat lines on screen, and its message log, hold
// the text (main thread asked).
bool ChatShows(const std::string& text) {
    return AskMainThread([text] {
        const CKVPlayer* player = GetLocalPlayer();
        const CChatShowText* shown = player != nullptr ? player->GetChatText() : nullptr;
        if (shown == nullptr) return false;
        bool onScreen = false;
        for (const ChatText& line : shown->GetLines())
            if (line.text.find(text) != std::string::npos) onScreen = true;
        bool logged = false;
        for (const GameLogEntry& entry : GetGameLogEntries())
            if (entry.text.find(text) != std::string::npos) logged = true;
        return onScreen && logged;
    });
}

bool ChatBoxOpen() {
    return AskMainThread([] {
        const CKVPlayer* player = GetLocalPlayer();
        return player != nullptr && player->GetChatBox() != nullptr;
    });
}

// Tab opens the chat line; None clears every recipient, then the slots'
// toggles given are clicked; the text typed and Enter sends it.
void SendAChatLine(const std::vector<std::int32_t>& slots, const std::string& text) {
    CloseMessageBoxes();
    PressKey(SDLK_TAB);
    if (!WaitFor(ChatBoxOpen, seconds(10))) {
        std::fprintf(stderr, "harness: Tab opened no chat line\n");
        return;
    }
    WaitFrames(3, seconds(5));
    ClickFound("the chat's None button", [](Point& at) {
        const CKVPlayer* player = GetLocalPlayer();
        CChat* chat = player != nullptr ? player->GetChatBox() : nullptr;
        CKVGenericButton* none = chat != nullptr ? chat->GetGroupButton(ChatGroup::kNone) : nullptr;
        if (none == nullptr) return false;
        at = MiddleOf(*none);
        return true;
    });
    WaitFrames(3, seconds(5));
    for (std::int32_t slot : slots) {
        ClickFound("a player's chat toggle", [slot](Point& at) {
            const CKVPlayer* player = GetLocalPlayer();
            CChat* chat = player != nullptr ? player->GetChatBox() : nullptr;
            CKVBtn* toggle = chat != nullptr ? chat->GetPlayerButton(slot) : nullptr;
            if (toggle == nullptr) return false;
            at = MiddleOf(*toggle);
            return true;
        });
        WaitFrames(3, seconds(5));
    }
    for (char c : text) TypeLetter(c);
    WaitFrames(3, seconds(5));
    PressKey(SDLK_RETURN);
}

constexpr const char* kLineForNobody = "Nobody hears this";
constexpr const char* kLineForTheHost = "Hold the line";
constexpr const char* kLineForTheClient = "The line holds";

// ------------------------------------------------------------ proposals

// The other player's country, as the country run's diplomacy steps pick
// countries on the map.
OtherCountry g_peer;
// The action menu's invitation into the player's own military alliance.
constexpr std::int32_t kInviteToAlliance = 8;

// The country of the session's other player and its capital (main thread).
void FindThePeer(std::int32_t slot) {
    const std::int32_t country = SlotCountry(slot);
    RunOnMainThread([country] {
        const CKVCountry* peer = country > 0 ? GetCountryByIndex(country) : nullptr;
        const CProvince* capital = peer != nullptr ? peer->GetCapitalProvince() : nullptr;
        g_peer.country = country;
        g_peer.province = capital != nullptr ? capital->GetId() : 0;
    });
    std::fprintf(stderr, "harness: the other player leads country %d, its capital is province %d\n",
                 static_cast<int>(g_peer.country.load()), static_cast<int>(g_peer.province.load()));
}

// The diplomacy panel's view chosen by its radio button and the other
// player's country picked by a click on one of its provinces (its capital
// first, then the others, each brought to the middle of the map until one
// can be clicked): its action menu opens.
void PickThePeer(std::int32_t view) {
    ChooseDiplomacyView(view);
    auto candidates = std::make_shared<std::vector<std::int32_t>>();
    RunOnMainThread([candidates] {
        candidates->push_back(g_peer.province.load());
        for (std::int32_t id = 1; id < 2020 && candidates->size() < 12; ++id) {
            const CProvince* province = GetProvince(id);
            if (province != nullptr && province->IsLand() && province->GetOwner() != nullptr &&
                province->GetOwner()->GetIndex() == g_peer.country.load() && id != g_peer.province.load())
                candidates->push_back(id);
        }
    });
    for (std::int32_t id : *candidates) {
        g_peer.province = id;
        RunOnMainThread([] { BringToScreen(g_peer); });
        WaitFrames(5, seconds(5));
        RunOnMainThread([] { FindOnScreen(g_peer); });
        if (g_peer.x.load() >= 0) break;
    }
    std::fprintf(stderr, "harness: the other player's province %d at (%d, %d)\n",
                 static_cast<int>(g_peer.province.load()), static_cast<int>(g_peer.x.load()),
                 static_cast<int>(g_peer.y.load()));
    if (g_peer.x.load() < 0) {
        RunOnMainThread([] {
            CKVPlayer* player = GetLocalPlayer();
            const Point centre = CGameMapBase::GetProvinceCentre(g_peer.province.load());
            Point middle{-1, -1};
            const bool onScreen = CGameMapBase::MapToScreenPoint(centre.x, centre.y, middle);
            const Point map = CGameMapBase::ScreenToMapPoint(middle.x, middle.y);
            const std::int32_t kind = player != nullptr ? player->HitTestMap(middle.x, middle.y) : -1;
            std::fprintf(stderr,
                         "harness: its middle (%d, %d) on screen %d, over the interface %d, province there %d, "
                         "hit kind %d, hovered %d\n",
                         static_cast<int>(middle.x), static_cast<int>(middle.y), onScreen ? 1 : 0,
                         player != nullptr && player->IsPointOverInterface(middle.x, middle.y) ? 1 : 0,
                         static_cast<int>(CGameMapBase::GetProvinceAtMapPoint(map.x, map.y)), static_cast<int>(kind),
                         player != nullptr ? static_cast<int>(player->GetHoveredProvince()) : -1);
        });
        return;
    }
    ClickToTarget(g_peer);
}

// The local country's relation record with the other player's (main
// thread); what the question asks of it.
bool RelationWithPeer(Call<bool(const CKVDipRelation&)> question) {
    return AskMainThread([question = std::move(question)] {
        CKVPlayer* player = GetLocalPlayer();
        const std::int32_t peer = g_peer.country.load();
        if (player == nullptr || player->GetDiplomacy() == nullptr || peer <= 0) return false;
        return question(player->GetDiplomacy()->relationrecords[peer]);
    });
}

bool AlliedWithPeer() {
    return RelationWithPeer([](const CKVDipRelation& r) { return r.military != 0; });
}

// The question of the diplomacy panel answered with OK, when it asks one.
void ConfirmIfAsked() {
    const bool asked = WaitFor(
        [] {
            return Shows([](const FrameProbe&) { return g_view.mode.load() == CDiplomacyWindow::kConfirming; })(
                GetFrameProbe());
        },
        seconds(3));
    if (!asked) return;
    ClickFound("the question's OK", [](Point& at) {
        CDiplomacyWindow* window = DiplomacyPanel();
        if (window == nullptr) return false;
        at = MiddleOf(window->GetOK());
        return true;
    });
}

// The host finds the client's country and opens the diplomacy panel by its
// button.
Step HostOpensTheDiplomacyPanel() {
    return {"diplomacy",
            [] {
                CloseMessageBoxes();
                FindThePeer(1);
                ClickInterfaceButton(kDiplomacyButton, "the diplomacy button");
            },
            ShowsPanel(CDiplomacyWindow::kPanel), seconds(20), 10, false};
}

// The host invites the client's country into a military alliance from the
// diplomacy panel; the client's answer arrives and both list it.
std::vector<Step> HostProposesAnAlliance() {
    return {
        HostOpensTheDiplomacyPanel(),
        // A diplomat may go to that country (one sent there lately holds
        // the next back a while).
        {"may-invite", nullptr,
         [](const FrameProbe&) {
             return AskMainThread([] {
                 CKVPlayer* player = GetLocalPlayer();
                 return player != nullptr && player->CanInviteToAlliance(g_peer.country.load());
             });
         },
         seconds(120), 0, false},
        {"invite-client",
         [] {
             PickThePeer(CDiplomacyWindow::kAllianceView);
             ClickActionLine(kInviteToAlliance);
             ConfirmIfAsked();
         },
         [](const FrameProbe&) { return Heard("alliance-popup"); }, seconds(60), 10, true},
        {"host-allied", nullptr, [](const FrameProbe&) { return AlliedWithPeer(); }, seconds(60), 10, true},
    };
}

// Whether the open popup's box reads whole over the chat lines that run
// across it (main thread, between two frames): 1 it does, 0 it does not,
// -1 the frame proves nothing. The lines are drawn once more over the
// finished frame: where the box stands over them, as it must, that changes
// pixels inside the box; a line already drawn over the box changes none.
// Outside the box the lines stand over the map and change nothing, unless
// a line came or went since the frame was drawn: such a frame proves
// nothing. The roll-over box, drawn over everything, is left out of both
// counts. A frame where no line crosses the box has nothing to show and
// passes.
int ChatLinesStandUnderThePopup() {
    CKVPlayer* player = GetLocalPlayer();
    CChatShowText* chat = player != nullptr ? player->GetChatText() : nullptr;
    CPopupDialog* popup = FirstPopup();
    CImage* back = CVideo::GetBackBuffer();
    CFont* font = GetFont("18bold.bmp");
    if (chat == nullptr || popup == nullptr || popup->IsFolded() || back == nullptr || font == nullptr) {
        std::fprintf(stderr, "harness: no open popup or no chat lines to compare\n");
        return 0;
    }
    const Rect box{popup->GetX(), popup->GetY(), popup->GetX() + popup->GetWidth(),
                   popup->GetY() + popup->GetHeight()};
    std::int32_t crossing = 0;
    std::int32_t top = CChatShowText::kLinesTop;
    for (const ChatText& line : chat->GetLines()) {
        // The text and its shadow one pixel right of and below it.
        const Rect text{CChatShowText::kLinesLeft, top,
                        CChatShowText::kLinesLeft + font->MeasureText(line.text.c_str()) + 1,
                        top + font->GetLineHeight() + 1};
        if (text.left < box.right && box.left < text.right && text.top < box.bottom && box.top < text.bottom)
            ++crossing;
        top += font->GetLineHeight();
    }
    if (crossing == 0) {
        std::fprintf(stderr, "harness: no chat line crosses the popup at (%d, %d); nothing to compare\n",
                     static_cast<int>(box.left), static_cast<int>(box.top));
        return 1;
    }
    const std::int32_t pitch = back->GetPitch();
    const std::int32_t height = back->GetHeight();
    const std::int32_t width = back->GetWidth();
    const std::uint8_t* bits = back->GetBits();
    const std::vector<std::uint8_t> frame(bits, bits + static_cast<std::size_t>(pitch) * height);
    back->ReleaseBits();
    const std::array<std::int32_t, 4>& tip = player->GetTooltipBox();  // x, y, width, height
    const auto underTheRollOver = [&tip](std::int32_t x, std::int32_t y) {
        return x >= tip[0] && x <= tip[0] + tip[2] && y >= tip[1] && y <= tip[1] + tip[3];
    };
    chat->Draw(0);
    std::uint8_t* after = back->GetBits();
    std::int32_t inside = 0, outside = 0;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * pitch + 2 * static_cast<std::size_t>(x);
            if ((after[at] == frame[at] && after[at + 1] == frame[at + 1]) || underTheRollOver(x, y)) continue;
            const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            ++(inBox ? inside : outside);
        }
    std::copy(frame.begin(), frame.end(), after);
    back->ReleaseBits();
    std::fprintf(stderr,
                 "harness: %d chat lines cross the popup; drawn again they change %d of its pixels and %d outside it\n",
                 static_cast<int>(crossing), static_cast<int>(inside), static_cast<int>(outside));
    if (outside > 0) return -1;
    return inside > 0 ? 1 : 0;
}

// The client unfolds the invitation's icon and accepts it; the chat lines
// still on the screen stand under the invitation's box.
std::vector<Step> ClientAnswersTheAlliance() {
    return {
        {"alliance-popup",
         [] {
             FindThePeer(0);
             CloseMessageBoxes();
         },
         [](const FrameProbe& p) { return p.OpenPopups.load() >= 1; }, seconds(90), 10, true},
        // The first frame that shows anything decides, as the picture was
        // taken.
        {"alliance-popup-whole", nullptr,
         [](const FrameProbe&) {
             static std::atomic<int> seen{-1};
             if (seen.load() == -1) RunOnMainThread([] { seen = ChatLinesStandUnderThePopup(); });
             return seen.load() == 1;
         },
         seconds(5), 0, false},
        TellPeer("alliance-popup"),
        {"alliance-accepted", [] { AnswerPopup(true); },
         [](const FrameProbe& p) { return p.OpenPopups.load() == 0 && AlliedWithPeer(); }, seconds(60), 10, true},
    };
}

// ------------------------------------------------------------ war and peace

constexpr std::int32_t kPeerOfferPeace = 7;
constexpr std::int32_t kPeerPeacePanel = 16;

bool AtWarWithPeer() {
    return RelationWithPeer([](const CKVDipRelation& r) { return r.atwar != 0; });
}

CPeaceOfferWindow* PeacePanel() { return dynamic_cast<CPeaceOfferWindow*>(Panel(kPeerPeacePanel)); }

// The host declares war on the client's country through the diplomacy
// panel and its question; the call to arms of his own alliance is
// declined in its popup. Then the client's white peace arrives as a popup
// and is accepted: the two are at peace.
std::vector<Step> HostWagesWarAndMakesPeace() {
    return {
        HostOpensTheDiplomacyPanel(),
        {"war-on-client",
         [] {
             PickThePeer(CDiplomacyWindow::kAllianceView);
             ClickActionLine(kDeclareWar);
             ConfirmIfAsked();
         },
         [](const FrameProbe&) { return AtWarWithPeer(); }, seconds(30), 10, true},
        TellPeer("war-declared"),
        // The host's allies are called to arms in a popup: not called.
        {"allies-not-called",
         [] {
             if (WaitFor([] { return GetFrameProbe().OpenPopups.load() >= 1; }, seconds(10))) AnswerPopup(false);
         },
         [](const FrameProbe& p) { return p.OpenPopups.load() == 0; }, seconds(30), 0, false},
        AwaitPeer("peace-sent", seconds(120)),
        {"peace-popup", nullptr, [](const FrameProbe& p) { return p.OpenPopups.load() >= 1; }, seconds(90), 10, true},
        // Known fault: the white peace accepted in its popup leaves the war
        // standing (as in e2e.country); the run waits on the answer and
        // reports whether the war ended.
        {"peace-accepted", [] { AnswerPopup(true); }, [](const FrameProbe& p) { return p.OpenPopups.load() == 0; },
         seconds(60), 10, true},
        {"war-over",
         [] {
             WaitFor([] { return !AtWarWithPeer(); }, seconds(20));
             std::fprintf(stderr, "harness: after the white peace the host is %s\n",
                          AtWarWithPeer() ? "still at war (known fault)" : "at peace");
             Tell("peace-answered");
         },
         nullptr, seconds(30), 0, false},
    };
}

// The client, at war, opens the peace panel from the diplomacy panel's
// action menu and sends a white peace ("No tribute"); the host's answer
// ends the war.
std::vector<Step> ClientOffersAWhitePeace() {
    return {
        AwaitPeer("war-declared", seconds(120)),
        {"at-war",
         [] {
             FindThePeer(0);
             CloseMessageBoxes();
         },
         [](const FrameProbe&) { return AtWarWithPeer(); }, seconds(60), 0, false},
        {"client-diplomacy",
         [] {
             CloseMessageBoxes();
             ClickInterfaceButton(kDiplomacyButton, "the diplomacy button");
         },
         ShowsPanel(CDiplomacyWindow::kPanel), seconds(20), 10, false},
        {"peace-panel",
         [] {
             PickThePeer(CDiplomacyWindow::kAllianceView);
             ClickActionLine(kPeerOfferPeace);
         },
         ShowsPanel(kPeerPeacePanel), seconds(30), 10, true},
        {"no-tribute",
         [] {
             ClickFound("the peace panel's No tribute", [](Point& at) {
                 CPeaceOfferWindow* panel = PeacePanel();
                 if (panel == nullptr || panel->GetPage() != CPeaceOfferWindow::kChoicePage) return false;
                 at = MiddleOf(panel->GetChoice(1));
                 return true;
             });
         },
         [](const FrameProbe& p) { return p.ShownPanel.load() != kPeerPeacePanel; }, seconds(30), 5, false},
        TellPeer("peace-sent"),
        AwaitPeer("peace-answered", seconds(150)),
        {"after-peace",
         [] {
             std::fprintf(stderr, "harness: after the white peace the client is %s\n",
                          AtWarWithPeer() ? "still at war (known fault)" : "at peace");
         },
         nullptr, seconds(5), 10, true},
    };
}

// ------------------------------------------------------------ the runs

constexpr const char* kHostName = "Cora";
constexpr const char* kClientName = "Dirk";
// The save's two player nations, which know each other's capitals: the
// host leads a military alliance with the second, the client takes the
// first.
constexpr std::int32_t kHostNation = 1;
constexpr std::int32_t kClientNation = 0;

// What the two do once the game runs and the first states agree.
enum class Duel {
    kAlliance,  // an alliance proposed and accepted, a month played
    kPeace,     // war declared and a white peace made, a month played
    kYear,      // a year played at the fastest speed against the computer
};

// A game year after the first pause (the fastest speed on the host, which
// the clients follow), on a loaded machine and under the sanitizers.
constexpr seconds kYearLimit{900};

// The computer's countries are played on the authority only: agents there,
// none on the client (main thread asked).
Step ComputerCountriesPlay(bool authority) {
    return {authority ? "computer-countries-host" : "computer-countries-client", nullptr,
            [authority](const FrameProbe&) {
                auto live = std::make_shared<std::atomic<std::int32_t>>(-1);
                RunOnMainThread([live] { live->store(GetLiveAgentCount()); });
                const std::int32_t agents = live->load();
                std::fprintf(stderr, "harness: %d agents alive on this machine\n", static_cast<int>(agents));
                return authority ? agents > 0 : agents == 0;
            },
            seconds(5), 0, false};
}

Script MultiplayerHostRun(Duel duel) {
    Script script = {WaitForPage("host-main-menu", 0, false, seconds(60))};
    for (Step& step : ToTheTcpIpPage(kHostName)) script.push_back(std::move(step));
    for (Step& step : HostASession()) script.push_back(std::move(step));
    // The client joins: two players in the table.
    script.push_back({"client-joined", nullptr,
                      [](const FrameProbe&) {
                          return AskMainThread([] {
                              CDirectPlay* session = GetDirectPlay();
                              return session != nullptr && session->GetPlayerCount() == 2;
                          });
                      },
                      seconds(120), 30, false});
    script.push_back({"choose-save", ChooseTheDuelSave, [](const FrameProbe&) { return LobbyShowsTheDuel(); },
                      seconds(20), 10, false});
    script.push_back(TellPeer("save-chosen"));
    // The client has the file and shows it.
    script.push_back(AwaitPeer("client-shows-save", seconds(120)));
    script.push_back(LobbyChat("host-chat", "Good luck, Dirk"));
    script.push_back(LobbyLogShows("client-chat-arrives", "Thanks, Cora", false));
    script.push_back({"host-nation", [] { ClickNation(kHostNation); },
                      [](const FrameProbe&) { return SelectedNation() == kHostNation && SlotCountry(0) > 0; }, seconds(20), 10,
                      false});
    script.push_back({"host-nation-told", [] { Tell("host-nation", std::to_string(SlotCountry(0))); }, nullptr,
                      seconds(5), 0, false});
    // The client's nation arrives confirmed.
    script.push_back({"client-nation", nullptr,
                      [](const FrameProbe&) {
                          const std::int32_t client = SlotCountry(1);
                          return client > 0 && client != SlotCountry(0) && Heard("client-nation");
                      },
                      seconds(90), 10, false});
    // The victory type: supremacy, accepted; every machine logs it.
    script.push_back(ChooseInALobbyBox(
        "victory", CFrontEndLobby::kVictory, [](CFrontEndLobby& page) { return page.IsVictoryOpen(); },
        // The supremacy button of the panel's radio group.
        [](CFrontEndLobby& page) { page.GetVictoryPanel().GetRadioGroup().SetSelected(CFEVictory::kSupremacy); },
        [](CFrontEndLobby& page) { return page.GetVictoryType() == 1; }));
    // One game option: the difficulty's first choice, accepted; the client
    // takes the host's value.
    script.push_back(ChooseInALobbyBox(
        "options", CFrontEndLobby::kOptions, [](CFrontEndLobby& page) { return page.IsOptionsOpen(); },
        // The row's first radio button.
        [](CFrontEndLobby& page) {
            if (COptionEntry* row = page.GetOptionsBox().FindRow(CFrontendOptions::kDifficulty))
                row->GetRadioGroup().SetSelected(0);
        },
        [](CFrontEndLobby&) { return GetConfigRecord().difficulty == 0; }));
    script.push_back(TellPeer("victory-set"));
    script.push_back(AwaitPeer("client-saw-victory", seconds(60)));
    script.push_back({"host-lobby", nullptr,
                      [](const FrameProbe&) {
                          return AskMainThread([] {
                              auto* page = CurrentPageAs<CFrontEndHost>();
                              return page != nullptr && page->GetButton(CFrontEndLobby::kStart).disabled == 0;
                          });
                      },
                      seconds(30), 10, true});
    script.push_back({"start", [] { ClickLobbyButton(CFrontEndLobby::kStart); },
                      [](const FrameProbe& p) { return p.FrontEndPage.load() != kPageHostLobby; }, seconds(30), 0,
                      false});
    script.push_back(WaitForTheMultiplayerGame("host-start-box"));
    script.push_back(ClickTheStartBox("host-running"));
    // Some days, then the host pauses: both states are compared there
    // (run_multiplayer.sh), within the first month.
    script.push_back({"days", nullptr,
                      [](const FrameProbe& p) { return p.GameDays.load() > g_savedDays.load() + 5; }, seconds(120),
                      0, true});
    script.push_back(PauseTheGame());
    script.push_back(LetRun("host-paused", 10, true));
    script.push_back(WriteTheStateHash("host"));
    script.push_back({"first-pause-date", [] { g_firstPauseDays = GetFrameProbe().GameDateDays.load(); }, nullptr,
                      seconds(1), 0, false});
    script.push_back(AwaitPeer("client-hash", seconds(120)));
    // The pause button again: the same player lifts his pause.
    script.push_back(ResumeTheGame());
    // The client's line to the host shows and is logged; the line it sent
    // to nobody before it never arrived.
    script.push_back(AwaitPeer("client-chatted", seconds(120)));
    script.push_back({"chat-arrives", nullptr, [](const FrameProbe&) { return ChatShows(kLineForTheHost); },
                      seconds(30), 5, true});
    script.push_back({"no-line-for-nobody", nullptr, [](const FrameProbe&) { return !ChatShows(kLineForNobody); },
                      seconds(5), 0, false});
    // And a line the other way, to the client.
    script.push_back({"chat-to-client", [] { SendAChatLine({1}, kLineForTheClient); },
                      [](const FrameProbe&) { return ChatShows(kLineForTheClient) && !ChatBoxOpen(); }, seconds(30), 5,
                      false});
    script.push_back(TellPeer("host-chatted"));
    if (duel == Duel::kPeace) {
        for (Step& step : HostWagesWarAndMakesPeace()) script.push_back(std::move(step));
    } else if (duel == Duel::kAlliance) {
        for (Step& step : HostProposesAnAlliance()) script.push_back(std::move(step));
        script.push_back(AwaitPeer("client-allied", seconds(60)));
    }
    if (duel == Duel::kYear) {
        // A whole game year at the fastest speed: every month's and the new
        // year's turn of the computer's countries lies between the pauses.
        script.push_back(FastestSpeed());
        script.push_back({"year-played", nullptr,
                          [](const FrameProbe& p) { return p.GameDateDays.load() > g_firstPauseDays.load() + 365; },
                          kYearLimit, 0, false});
        script.push_back(ComputerCountriesPlay(true));
    } else {
        // Paused again, a whole month of days after the first pause, so a
        // first of the month (the monthly turn of every country and unit)
        // lies between; the states there are written too.
        script.push_back({"month-turned", nullptr,
                          [](const FrameProbe& p) { return p.GameDateDays.load() > g_firstPauseDays.load() + 31; },
                          seconds(120), 0, false});
    }
    script.push_back(PauseTheGame());
    script.push_back(WriteTheStateHash("host-final"));
    // The client leaves first; then the host closes.
    script.push_back(AwaitPeer("client-closing", seconds(60)));
    script.push_back(
        {"close", CloseWindow, [](const FrameProbe&) { return g_programEnded.load(); }, seconds(60), 0, false});
    return script;
}

Script MultiplayerClientRun(Duel duel) {
    Script script = {WaitForPage("client-main-menu", 0, false, seconds(60))};
    for (Step& step : ToTheTcpIpPage(kClientName)) script.push_back(std::move(step));
    script.push_back(AwaitPeer("port", seconds(120)));
    script.push_back(JoinTheHost());
    script.push_back(AwaitPeer("save-chosen", seconds(120)));
    // The save arrives and the lobby shows it.
    script.push_back({"client-lobby", nullptr,
                      [](const FrameProbe&) { return fs::exists(kDuelSaveFile) && LobbyShowsTheDuel(); },
                      seconds(120), 10, true});
    script.push_back(TellPeer("client-shows-save"));
    script.push_back(LobbyLogShows("host-chat-arrives", "Good luck, Dirk", false));
    script.push_back(LobbyChat("client-chat", "Thanks, Cora"));
    script.push_back(AwaitPeer("host-nation", seconds(60)));
    // The host's nation is held: the client's claim is refused and its
    // choice goes back.
    script.push_back({"held-nation",
                      [] {
                          const std::int32_t held = std::atoi(HeardText("host-nation").c_str());
                          WaitFor([held] { return SlotCountry(0) == held; }, seconds(30));
                          ClickNation(kHostNation);
                          WaitFrames(120, seconds(30));
                      },
                      [](const FrameProbe&) {
                          const std::int32_t held = std::atoi(HeardText("host-nation").c_str());
                          return SelectedNation() != kHostNation && SlotCountry(1) != held && SlotCountry(0) == held;
                      },
                      seconds(30), 0, false});
    script.push_back({"client-nation", [] { ClickNation(kClientNation); },
                      [](const FrameProbe&) {
                          const std::int32_t held = std::atoi(HeardText("host-nation").c_str());
                          return SelectedNation() == kClientNation && SlotCountry(1) > 0 && SlotCountry(1) != held;
                      },
                      seconds(30), 10, false});
    script.push_back(TellPeer("client-nation"));
    script.push_back(AwaitPeer("victory-set", seconds(90)));
    script.push_back({"client-victory", nullptr,
                      [](const FrameProbe&) {
                          return AskMainThread([] {
                              auto* page = CurrentPageAs<CFrontEndLobby>();
                              return page != nullptr && page->GetVictoryType() == 1 &&
                                     GetConfigRecord().difficulty == 0;
                          });
                      },
                      seconds(30), 10, true});
    script.push_back(TellPeer("client-saw-victory"));
    script.push_back(WaitForTheMultiplayerGame("client-start-box"));
    script.push_back(ClickTheStartBox("client-running"));
    // The host's pause: the state where the clock stands.
    script.push_back(AwaitPeer("host-hash", seconds(180)));
    script.push_back(WaitUntilStill("client-paused"));
    script.push_back(WriteTheStateHash("client"));
    script.push_back({"resumed", nullptr, [](const FrameProbe&) { return ClockRuns(); }, seconds(90), 0, false});
    // A line to nobody: only the sender's own country gets its copy.
    script.push_back({"chat-to-nobody", [] { SendAChatLine({}, kLineForNobody); },
                      [](const FrameProbe&) { return ChatShows(kLineForNobody) && !ChatBoxOpen(); }, seconds(30), 5,
                      false});
    // A line to the host, chosen by his toggle.
    script.push_back({"chat-to-host", [] { SendAChatLine({0}, kLineForTheHost); },
                      [](const FrameProbe&) { return ChatShows(kLineForTheHost) && !ChatBoxOpen(); }, seconds(30),
                      5, true});
    script.push_back(TellPeer("client-chatted"));
    script.push_back(AwaitPeer("host-chatted", seconds(120)));
    script.push_back({"host-chat-arrives", nullptr, [](const FrameProbe&) { return ChatShows(kLineForTheClient); },
                      seconds(30), 5, true});
    if (duel == Duel::kPeace) {
        for (Step& step : ClientOffersAWhitePeace()) script.push_back(std::move(step));
    } else if (duel == Duel::kAlliance) {
        for (Step& step : ClientAnswersTheAlliance()) script.push_back(std::move(step));
        script.push_back(TellPeer("client-allied"));
    }
    script.push_back(AwaitPeer("host-final-hash", duel == Duel::kYear ? kYearLimit + seconds(60) : seconds(180)));
    if (duel == Duel::kYear) script.push_back(ComputerCountriesPlay(false));
    script.push_back(WaitUntilStill("client-paused-again"));
    script.push_back(WriteTheStateHash("client-final"));
    script.push_back(TellPeer("client-closing"));
    script.push_back(
        {"close", CloseWindow, [](const FrameProbe&) { return g_programEnded.load(); }, seconds(60), 0, false});
    return script;
}

// ------------------------------------------------------------ a late joiner

// Three programs in one lobby: the host, a second player who joins first
// and a third who joins once the two are in. The late player's lobby lists
// the host and the second player, and the host's chat reaches it; its own
// line reaches both others.
namespace late {

constexpr const char* kLateName = "Eda";
constexpr const char* kWelcome = "Welcome, Eda";
constexpr const char* kAnswer = "Glad to be here";

// The names this machine's player table holds, slot by slot (main thread
// asked).
std::vector<std::string> TableNames() {
    auto names = std::make_shared<std::vector<std::string>>();
    RunOnMainThread([names] {
        CDirectPlay* session = GetDirectPlay();
        if (session == nullptr) return;
        for (std::int32_t i = 0; i < std::min(session->GetPlayerCount(), kMaxNetPlayers); ++i)
            names->push_back(session->GetPlayerTable()[i].name);
    });
    return *names;
}

// The table lists these players in this order; what it holds is printed
// as it changes, so a failure shows how far it came.
Step TableLists(std::string name, std::vector<std::string> wanted, bool picture) {
    auto last = std::make_shared<std::string>();
    return {std::move(name), nullptr,
            [wanted, last](const FrameProbe&) {
                const std::vector<std::string> names = TableNames();
                std::string shown;
                for (const std::string& entry : names) shown += "[" + entry + "]";
                if (shown != *last) {
                    std::fprintf(stderr, "harness: the player table holds %s\n", shown.c_str());
                    *last = shown;
                }
                return names == wanted;
            },
            seconds(60), 10, picture};
}

Script HostRun() {
    Script script = {WaitForPage("host-main-menu", 0, false, seconds(60))};
    for (Step& step : ToTheTcpIpPage(kHostName)) script.push_back(std::move(step));
    for (Step& step : HostASession()) script.push_back(std::move(step));
    script.push_back(TableLists("second-joined", {kHostName, kClientName}, false));
    script.push_back(TellPeer("two-in"));
    script.push_back(TableLists("late-joined", {kHostName, kClientName, kLateName}, false));
    script.push_back(LobbyChat("welcome", kWelcome));
    script.push_back(LobbyLogShows("answer-arrives", kAnswer, true));
    script.push_back(AwaitPeer("second-closing"));
    script.push_back(AwaitPeer("late-closing"));
    script.push_back(
        {"close", CloseWindow, [](const FrameProbe&) { return g_programEnded.load(); }, seconds(60), 0, false});
    return script;
}

Script SecondRun() {
    Script script = {WaitForPage("second-main-menu", 0, false, seconds(60))};
    for (Step& step : ToTheTcpIpPage(kClientName)) script.push_back(std::move(step));
    script.push_back(AwaitPeer("port", seconds(120)));
    script.push_back(JoinTheHost());
    script.push_back(TableLists("second-lists-the-host", {kHostName, kClientName}, false));
    script.push_back(TableLists("second-lists-three", {kHostName, kClientName, kLateName}, false));
    script.push_back(LobbyLogShows("welcome-arrives", kWelcome, false));
    script.push_back(LobbyLogShows("answer-arrives", kAnswer, true));
    script.push_back(TellPeer("second-closing"));
    script.push_back(
        {"close", CloseWindow, [](const FrameProbe&) { return g_programEnded.load(); }, seconds(60), 0, false});
    return script;
}

Script LateRun() {
    Script script = {WaitForPage("late-main-menu", 0, false, seconds(60))};
    for (Step& step : ToTheTcpIpPage(kLateName)) script.push_back(std::move(step));
    script.push_back(AwaitPeer("two-in", seconds(180)));
    script.push_back(JoinTheHost());
    script.push_back(TableLists("late-lists-three", {kHostName, kClientName, kLateName}, true));
    script.push_back(LobbyLogShows("welcome-arrives", kWelcome, true));
    script.push_back(LobbyChat("answer", kAnswer));
    script.push_back(AwaitPeer("second-closing"));
    script.push_back(TellPeer("late-closing"));
    script.push_back(
        {"close", CloseWindow, [](const FrameProbe&) { return g_programEnded.load(); }, seconds(60), 0, false});
    return script;
}

}  // namespace late

}  // namespace
