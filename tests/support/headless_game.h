// The headless game: the sample game played without a window, a sound card
// or the wall clock. Each frame runs the in-game frame's game work in the
// main loop's order (the clock's update, the input events, the ready
// events, the network copies sent, the frame tick and the copies it made)
// on a manual tick source that gives every frame the same number of ticks,
// so a game day always costs the same number of frames.
//
// It plays as the single-player machine, as the authority of a network
// game that records every packet it sends, or as a network client fed
// such a record at the frames it was sent (no network: the packets become
// events as a received message would). A test and benchmark harness, not a
// program for players; it uses no test framework, so the benchmarks link
// it too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game_date.h"
#include "platform/dialog.h"
#include "platform/timer.h"
#include "support/sample_game_setup.h"

class CGameMap;
struct ConfigRecord;
class CKVEvent;
class CKVGame;
class CKVClient;
class CKVPlayer;
class CKVGlobal;
class CKVServer;

namespace test {

// One packet the authority sent, with the frame that sent it and the
// timer ticks fired by the end of that frame (the time it was sent at,
// whatever the number of frames a day).
struct RecordedPacket {
    std::int64_t frame = 0;
    std::vector<std::uint8_t> bytes;
    std::int64_t ticks = 0;
    // Sent by the frame's tick, at the frame's end: a client hears of it
    // with the next frame (its ticks are the next frame's).
    bool afterTick = false;
};

enum class HeadlessRole : std::uint8_t {
    kSinglePlayer,   // no session: the machine decides for the game
    kRecordingHost,  // the authority of a session, every packet recorded
    kReplayClient,   // a client of a session, fed a record
};

struct HeadlessOptions {
    std::uint32_t seed = 1;
    // Game days cost this many frames (the ticks of a day are split
    // evenly; at least 1).
    std::int32_t framesPerDay = 2;
    HeadlessRole role = HeadlessRole::kSinglePlayer;
    // The client's feed (kept by the caller while the game runs).
    const std::vector<RecordedPacket>* replay = nullptr;

    // The scenario or save the game is built from, a path in the data
    // folder ("scenarios\\campaign.kvs"); empty: the sample-game fixture.
    std::string scenario;
    // A save every so many game years, on 1 January, to
    // "scenarios\\save games\\headless_<seed>_<year>.kvs" (0: none).
    std::int32_t saveEveryYears = 0;
    // The game ends on the first day of this year (0: the scenario's own
    // end), set before the game is built as the front end may.
    std::int32_t endYear = 0;
    // The order driver moves idle units on the first of each month: for
    // runs that want movement without the computer player's agents (off in
    // every campaign run, where the agents order the units).
    bool orderDriver = false;
    // The computer runs its countries; off, every king is cancelled as
    // the game starts (and at every load).
    bool computerPlayer = true;
    // On the authority, military probes under the kings of this many
    // computer-run countries (support/military_probes.h), started at the
    // end of the game's first frame.
    std::int32_t militaryProbes = 0;
    // Every country's land, naval, infrastructure and trade technology is
    // raised to at least this level once a scenario is built, alike on
    // every machine (-1: as the scenario has it).
    std::int32_t startTechnology = -1;
    // Every country's treasury is raised to at least this many ducats
    // once a scenario is built, alike on every machine (< 0: as it is).
    float startTreasury = -1.0f;
    // The tag of the country played by a local human (a scenario's game
    // only; empty: none). Its player and report are built without a window
    // and draw into the off-screen back buffer of a HeadlessScreen
    // (800 x 600); no king runs it and the order driver moves its units as
    // any country's. An unknown tag fails the run.
    std::string localCountry;
    // On the authority, at the end of the game's first frame: a war
    // declared by the first country on the second (tags), as a scenario
    // event's war command declares one, and a pirate fleet of 3 warships
    // in the sea zone of each named country's capital port. The clients
    // hear of both as of any war and any new fleet.
    std::vector<std::pair<std::string, std::string>> wars;
    std::vector<std::string> piratesOffCapitals;
    // The summary's table has a line for every so many years (a decade;
    // at least 1).
    std::int32_t summaryYears = 10;
    // A scenario's game plays its first frame as it is built; without it
    // the game stands as its file left it (a save loaded to be written
    // again at once).
    bool firstFrame = true;
    // A scenario's game, once built and before its clock starts, takes a
    // test's own additions to its world; every machine of a replayed game
    // runs them alike, as it reads the same file.
    std::function<void()> atStart;
};

// A scenario's run's counts over one decade of its years (the options'
// summaryYears; the last may be shorter): one value for each column of
// SummaryColumns().
struct DecadeCounts {
    std::int32_t firstYear = 0;
    std::int32_t lastYear = 0;
    std::vector<std::int64_t> counts;
};

// What a scenario's run did, told in one line at the game's end.
struct HeadlessSummary {
    std::int64_t days = 0;
    double seconds = 0.0;
    std::int32_t countriesInPlay = 0;
    std::int32_t warsBegun = 0;
    std::int32_t warsEnded = 0;
    std::int32_t battles = 0;
    std::int32_t sieges = 0;
    std::int32_t eventsFired = 0;
    // The move requests for computer-run countries' units (event 52, the
    // same as aiMoveOrders): the agents' own unless the order driver runs,
    // whose moves (driverOrders) are then among them.
    std::int64_t orders = 0;
    std::int64_t driverOrders = 0;
    // The people of every country's cities at the start and now; the men
    // (and guns) lost to attrition and in combat since the start, the
    // attrition by month of the year (0 January); the money spent on
    // stability since the start.
    double populationAtStart = 0.0;
    double population = 0.0;
    double attritionLosses = 0.0;
    double combatLosses = 0.0;
    double attritionByMonth[12] = {};
    double stabilitySpent = 0.0;
    // Kings started since the game was built, and agents alive now.
    std::int32_t kingsStarted = 0;
    std::int32_t agentsAlive = 0;
    // Missionaries sent by computer-run countries; their changes of state
    // religion; the revolts their generals answered with a plan; the
    // merges of their fleets asked for.
    std::int32_t aiMissionaries = 0;
    std::int32_t aiReligionChanges = 0;
    std::int32_t aiRevoltsAnswered = 0;
    std::int32_t aiFleetMerges = 0;
    // Provinces that changed owners (event 142); move orders (event 52) for
    // computer-run countries' units; sieges switched to an assault; the
    // garrison plans running now; the stranded armies the kings recalled.
    std::int32_t provincesChanged = 0;
    // Provinces whose controller changed (event 141: sieges won, rebels).
    std::int32_t provincesTaken = 0;
    std::int64_t aiMoveOrders = 0;
    std::int32_t assaultsOrdered = 0;
    std::int32_t garrisonsRunning = 0;
    std::int32_t strandedRecalls = 0;
    // Battles at sea (of the battles above); the admirals' plans started
    // by the kings alive now (0 naval attack, 1 blockade, 2 break-blockade)
    // and the naval attacks among them on pirates; at each year's end the
    // ports under blockade and, of those, the ones a computer-run
    // country's fleet at war with their controller lies off.
    std::int32_t navalBattles = 0;
    std::int32_t aiNavalPlans[3] = {};
    std::int32_t aiPirateHunts = 0;
    std::vector<std::int32_t> portsBlockaded;
    std::vector<std::int32_t> portsBlockadedByComputer;
    // Buildings completed by computer-run countries, by kind: the city
    // improvements 0 shipyard, 1 barrack, 2 bailiff, 3 city rights,
    // 4 courthouse (finished by event 350), 5 fortress levels (event 171).
    std::int32_t aiBuildings[6] = {};
    // The same kinds ordered (started by events 349 and 170).
    std::int32_t aiBuildingsOrdered[6] = {};
    // Of those, the ones whose price the treasury did not hold as the
    // frame's input began. The computer's decisions of one frame leave
    // together at the start of the next, each checked against the whole
    // treasury when it was made: an order may meet a treasury that other
    // plans of its country spent first in that input (their money held
    // since before the treasury fell), and that is not counted.
    std::int32_t aiBuildingsUnpaid = 0;
    // Armies and fleets the computer's build plans order (the orders name
    // their plan): the armies ordered while the country was at war and
    // the countries that ordered them, the fleets of coastal countries,
    // and the armies ordered while the country's troops (a gun counted as
    // 100 men) exceeded 3 x its maximum manpower.
    std::int32_t aiArmiesOrdered = 0;
    std::int32_t aiArmiesOrderedAtWar = 0;
    std::vector<std::int32_t> aiArmyCountriesAtWar;
    std::int32_t aiArmiesBeyondManpower = 0;
    std::int32_t aiFleetsOrdered = 0;
    std::int32_t aiFleetsOrderedByCoastalCountries = 0;
    // At each year's end, the money the build plans asked their kings for
    // and did not get yet.
    std::vector<float> aiBuildMoneyUnserved;
    // Diplomacy: wars declared (event 273), ended by an accepted peace
    // (270) and by the white peace of overdue wars (373); alliances joined
    // (263, war sides left out), left (264) and dissolved (by their leader,
    // event 262, by their expiry or with fewer than two members left); of
    // the joins, vassalisations; annexations (260), and countries annexed
    // whole by an accepted peace (its annexation term), counted in the
    // same column.
    std::int32_t warsDeclared = 0;
    std::int32_t peacesAccepted = 0;
    std::int32_t whitePeaces = 0;
    std::int32_t alliancesJoined = 0;
    std::int32_t alliancesLeft = 0;
    std::int32_t alliancesDissolved = 0;
    std::int32_t vassalisations = 0;
    std::int32_t annexations = 0;
    std::int32_t annexationsByPeace = 0;
    // Provinces that changed owners as peace offers accepted by every
    // country asked ceded them (a peace hands them over within its own
    // event: no event 142 is sent). The decade table's "provinces" column
    // adds them to provincesChanged.
    std::int32_t provincesByPeace = 0;
    // Loans taken (event 101), repaid (103), extended (104) and cancelled
    // (102); the computer's answers to proposals by kind (AIAnswerKind of
    // ai/ai_country.h), [kind][0] no and [kind][1] yes, summed over the
    // computer-run countries in play.
    std::int32_t loansTaken = 0;
    std::int32_t loansRepaid = 0;
    std::int32_t loansExtended = 0;
    std::int32_t loansCancelled = 0;
    std::int32_t aiAnswers[9][2] = {};
    // Expansion: colonies and trading posts founded by computer-run
    // countries (events 158 and 163), and of those the ones on another
    // continent than the founder's capital; by the expansion ministers
    // of the kings alive now: provinces discovered beside their
    // explorers' units, native attacks requested and the plans started
    // (0 colonist, 1 trader, 2 sea exploration, 3 province exploration,
    // 4 genocide).
    std::int32_t aiColonies = 0;
    std::int32_t aiTradingPosts = 0;
    std::int32_t aiSettlementsOverseas = 0;
    std::int32_t aiExplorerDiscoveries = 0;
    std::int32_t aiNativeAttacks = 0;
    std::int32_t aiExpansionPlans[5] = {};
    // The computer's economy: manufactories completed for computer-run
    // countries (event 61), their merchants placed in a centre of trade
    // (event 168 with success), their investment changes (event 190) and
    // the trade agreements made with a computer-run country on either side
    // (event 319).
    std::int32_t aiManufactories = 0;
    std::int32_t aiMerchantsPlaced = 0;
    std::int32_t aiInvestmentChanges = 0;
    std::int32_t aiTradeAgreements = 0;
    std::string version;
    // The saves written and those that failed (paths in the data folder).
    std::vector<std::string> saves;
    std::vector<std::string> failedSaves;
    // Critical boxes and parse errors other than a failed save's; any one
    // fails the run.
    std::vector<std::string> errors;
    bool ended = false;

    // Each decade's counts, from the run's first year (the one under way
    // last, as far as it has come).
    std::vector<DecadeCounts> decades;

    bool Failed() const { return !ended || !errors.empty(); }
    // The answers of every kind, yes or no.
    std::int32_t AnswerCount(bool yes) const;
    // "headless: N days in S s (D days/s), ..." with the figures that are
    // not columns of the decade table, and the version text.
    std::string Line() const;
    // The per-decade table: a heading of the columns' names, a line for
    // each decade and one of the totals.
    std::string DecadeTable() const;
    // The names of the columns whose total is 0.
    std::vector<std::string> ZeroColumns() const;
};

// A column of the per-decade summary: its name and how a summary's total
// of it is read. A count the harness gains becomes a column by one more
// entry in the table of headless_game.cpp.
struct SummaryColumn {
    const char* name;
    std::int64_t (*total)(const HeadlessSummary&);
};
const std::vector<SummaryColumn>& SummaryColumns();

class OrderDriver;
class HarnessDialog;
class HeadlessScreen;

class HeadlessGame {
public:
    // Builds the sample game in the folder (made the data root; the sample
    // world is copied into it) and starts it: the clock runs from
    // 1 January 1500 and the game-start event has gone round.
    //
    // With a scenario the sample world's data is copied there and the game
    // is built from the file as a player's would be: every country
    // computer-run and no local player, the scenario's options taken into
    // the settings, the end year set, CKVGame(seed, path), and the clock
    // started by the start-timer event at full speed. A scenario path
    // leaving the data folder, or a game that could not be built, leaves
    // the run failed (Built() false, the reason among the errors).
    HeadlessGame(const std::filesystem::path& root, const HeadlessOptions& options = {});
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // One in-game frame.
    void RunFrame();
    // Frames until the date has moved on by the days (a client: until the
    // feed brings it there, or runs out).
    void RunDays(std::int32_t days);
    // Frames until the first day of the next month has been run, then the
    // frame in which it came; false when a client's feed ran out first.
    bool RunMonth();

    // A scenario's game: frames until its end (or the day limit), the
    // saves made on the way; the summary line is printed at the end.
    const HeadlessSummary& RunToEnd(std::int64_t dayLimit = 200 * 365);
    // A scenario's game played a month at a time until `met` holds for the
    // summary (asked before the first month and after each) or the game
    // ends (its end year the limit); true when it was met. A run that checks
    // that things happen stops once every one of them has, rather than
    // playing its whole span; the line printed names the day it stopped.
    bool PlayUntil(const std::function<bool(const HeadlessSummary&)>& met);
    // The summary so far (the game's end sets `ended`).
    const HeadlessSummary& Summary();
    bool Built() const { return built_; }
    // Counts the battles, sieges and fired events as they are delivered
    // (the delivery observer calls it).
    void Observe(const CKVEvent& event);
    // The path in the data folder of the save of a year.
    std::string SavePath(std::int32_t year) const;

    std::int64_t Frames() const { return frame_; }
    SampleGame& Sample() { return *sample_; }
    CKVGame& Game();
    const HeadlessOptions& Options() const { return options_; }
    // The local country's player (a new one after every load), null
    // without a local country.
    CKVPlayer* LocalPlayer() const;
    // The authority's record, in the order sent.
    const std::vector<RecordedPacket>& Record() const { return record_; }
    // Packets this machine tried to send as a client (a client sends none).
    std::int64_t ClientSends() const { return clientSends_; }
    // The feed has been given out whole.
    bool FeedDone() const;

private:
    void FeedFrame();
    // A replaying client, at its month's end: the authority's last tick's
    // packets.
    void TakeLastTickSends();
    void BuildSample(const std::filesystem::path& root);
    void BuildScenario(const std::filesystem::path& root);
    void StartRunning();
    void AfterFrame();
    void CountWars();
    // The alliances (war sides apart) with members now; those gone since
    // the last look are counted as dissolved, whatever ended them (their
    // leader's dissolution, event 262, their expiry, or fewer than two
    // members left), unless `count` is false.
    void CountAlliances(bool count);
    std::vector<std::int32_t> alliances_;
    // Each column's total now; the decade under way closed at the year.
    std::vector<std::int64_t> ColumnTotals() const;
    void CloseDecade(std::int32_t year);
    std::vector<DecadeCounts> closedDecades_;
    std::vector<std::int64_t> decadeFrom_;
    std::int32_t decadeYear_ = 0;
    // The computer's army and fleet orders; its build plans' money still
    // asked at a year's end.
    void ObserveUnitOrder(const CKVEvent& event);
    // The wars, peaces, alliances and annexations of the summary.
    void ObserveDiplomacy(const CKVEvent& event);
    void ObserveSettlement(const CKVEvent& event);
    // The computer's manufactories, merchants, investments and trade
    // agreements.
    void ObserveEconomy(const CKVEvent& event);
    void CountUnservedBuildMoney();
    void CountBlockadedPorts();
    void Fail(const std::string& why);
    std::vector<std::string> failures_;
    // The settings as they stood before a scenario's options were taken.
    std::unique_ptr<ConfigRecord> savedConfig_;
    // The boxes (first, past the last) each failed save raised.
    std::vector<std::pair<std::size_t, std::size_t>> saveBoxes_;

    HeadlessOptions options_;
    std::unique_ptr<HarnessDialog> dialog_;
    // The local player's off-screen interface (made before the game, gone
    // after it).
    std::unique_ptr<HeadlessScreen> screen_;
    std::unique_ptr<OrderDriver> driver_;
    std::unique_ptr<CKVGame> game_;
    bool built_ = false;
    bool worldLoaded_ = false;
    // The text database was loaded by this game (and goes with it).
    bool ownTexts_ = false;
    // So were the combat tables.
    bool ownCombatTables_ = false;
    HeadlessSummary summary_;
    std::vector<std::int32_t> wars_;
    // Once a day: what each country lost to attrition and in combat and
    // spent on stability since the last look (a new year's ledger starts
    // from the last year's).
    struct CountryFigures {
        const void* country = nullptr;
        double attrition = 0.0, combat = 0.0, stability = 0.0;
    };
    void CountDay(const GameDate& today);
    std::vector<CountryFigures> figures_;
    std::int64_t lastCountedDay_ = -1;
    std::int32_t lastYear_ = 0;
    std::int32_t startYear_ = 0;
    // The provinces of a peace accepted whole in this frame, with their
    // owners' indices before it (0 none): those owned by another at the frame's end were ceded.
    std::vector<std::pair<std::int32_t, std::int32_t>> cessions_;
    // The countries an accepted peace of this frame annexes: counted when
    // they are gone at the frame's end.
    std::vector<std::int32_t> peaceAnnexations_;
    // Cancels every running or waiting king (the computer player off).
    void CancelKings();
    std::int64_t startDay_ = 0;
    double startSeconds_ = 0.0;
    bool summaryPrinted_ = false;
    platform::ManualTimerDevice timer_;
    platform::TimerDevice* previousTimer_ = nullptr;
    std::unique_ptr<SampleGame> sample_;
    std::unique_ptr<CKVGlobal> global_;
    std::unique_ptr<CGameMap> map_;
    std::unique_ptr<CKVClient> client_;
    std::unique_ptr<CKVServer> server_;
    std::int32_t ticksPerFrame_ = 1;
    std::int64_t frame_ = 0;
    // Each country's treasury as the frame's input began.
    std::vector<float> treasuryBeforeInput_;
    std::size_t fed_ = 0;
    std::vector<RecordedPacket> record_;
    std::int64_t clientSends_ = 0;
    bool probesStarted_ = false;
    bool warsDeclared_ = false;
    // The options' wars and pirate fleets (authority).
    void DeclareWarsAndPirates();
};

// An authority of the game the options describe (seed, scenario, order
// driver) at `hostFrames` frames a day plays the months, recording what it
// sends; a client at `clientFrames` is then fed the record at the times it
// was sent. Empty when the client's state is the authority's at the end of
// every month, else the first month that differs and its first differing
// value (both games are played again to that month to name it). The games
// are built in folders made under `scratch` and removed after.
std::string ReplayAgainstAuthority(const std::filesystem::path& scratch, HeadlessOptions host, std::int32_t months,
                                   std::int32_t hostFrames, std::int32_t clientFrames);

// An authority's game as a replaying client is checked against: the
// options it was played with (the recording host's), the state at the end
// of each month as a client must reach it (ReplayStateHash) and every
// packet it sent.
struct RecordedAuthority {
    HeadlessOptions options;
    std::vector<std::uint64_t> hashes;
    std::vector<RecordedPacket> record;
};

// The options of ReplayAgainstAuthority's authority: no saves, the
// recording host's role, `hostFrames` frames a day.
HeadlessOptions RecordingHostOptions(HeadlessOptions host, std::int32_t hostFrames);
// The state hash a client is compared by (the generator left out: a client
// never draws it).
std::uint64_t ReplayStateHash();
// ReplayAgainstAuthority's second half: a client at `clientFrames` fed the
// authority's record reaches its state at the end of each of the first
// `months` months (empty), else what differs.
std::string ReplayRecordedAuthority(const std::filesystem::path& scratch, const RecordedAuthority& authority,
                                    std::int32_t months, std::int32_t clientFrames);

// One authority's game that serves a run checking what happens in it and
// the replays of its first months, played once: the run as PlayUntil plays
// it (`met` asked before the first month and after each), recording, until
// `met` has held and `months` months are recorded (the game's end the
// limit). The hashes are those of the first `months` months, the ones a
// client replays.
struct SharedAuthorityRun {
    RecordedAuthority authority;
    bool built = false;
    bool met = false;
    // The summary as it stood when `met` first held (at the run's end when
    // it never did), and the months played by then.
    HeadlessSummary summary;
    std::int32_t metAfterMonths = 0;
};
// `atMet` (may be empty) is called with the game once, as `met` first holds
// (or at the run's end when it never does), for what the caller checks of
// the game's state there; `eachMonth` (may be empty) with the summary at
// the end of every month played.
SharedAuthorityRun PlayRecordingUntil(const std::filesystem::path& scratch, const HeadlessOptions& host,
                                      std::int32_t months, std::int32_t hostFrames,
                                      const std::function<bool(const HeadlessSummary&)>& met,
                                      const std::function<void(HeadlessGame&)>& atMet = nullptr,
                                      const std::function<void(const HeadlessSummary&)>& eachMonth = nullptr);

// The first broken rule of provinces and countries, empty when none: a
// province stands in the owned (controlled) list of its owner (controller)
// and of no other country; a city stands in its owner's cities, a trading
// post in its owner's posts; a province a country lists as known is
// discovered by it; and nothing names a country that is not in play
// (owners, controllers, alliance and war members, capitals' owners).
std::string FindStateBreach();

// The sample campaign from its start in 1419 with the seed, played until
// the start of the year `years` later, the order driver on or off.
inline HeadlessOptions SampleCampaignOptions(std::uint32_t seed, std::int32_t years, bool orderDriver) {
    HeadlessOptions options;
    options.seed = seed;
    options.scenario = "scenarios\\campaign.kvs";
    options.endYear = 1419 + years;
    options.orderDriver = orderDriver;
    return options;
}

}  // namespace test
