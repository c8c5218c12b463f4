// The whole program in one process, as a player runs it, on a 1920 x 1080
// back buffer and a copy of the sample world (SDL's dummy drivers):
//
//   BM_StartToStartBox   from the single-player page's Start (the campaign
//                        and its first selectable nation chosen) to the
//                        game built and its start box shown (aim under
//                        3 s); measured once, with the program's peak
//                        resident memory once the game runs
//   BM_InGameFrame       one in-game frame of that game: the map with 500
//                        armies in and around the view, the side bar, the
//                        top bar, the notifiers, three windows and a
//                        tooltip (aim under 8 ms, inside the main loop's
//                        10 ms sleep)
//   BM_InGameFrameWithOwnProvinceAndPopups
//                        the same frame with the own-province panel of
//                        the capital shown and ten proposals folded into
//                        icons beside the screen (aim under 8 ms)
//   BM_InGameFrameWithTheReport
//                        the same frame with the year's report shown over
//                        the map (aim under 8 ms)
//
// Each frame reports the process's peak resident memory (peak_resident_MB).
//
// Run from a release build (see CMakeLists.txt in this folder).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/event_routes.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "frontend/new_front_end.h"
#include "frontend/scenario_options.h"
#include "game/scenario_information.h"
#include "military/unit.h"
#include "shell/main_window.h"
#include "shell/sprite.h"
#include "shell/unit_sprite.h"
#include "shell/winmain.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "windows/answer_popups.h"
#include "windows/end_of_year_report.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUnitsOnTheMap = 500;
constexpr int kWindows = 3;
constexpr int kFoldedPopups = 10;
constexpr std::int32_t kOwnProvincePanel = 9;
// The exchange of discoveries' proposal: its type is shown in the log (no
// box), so its popup stays folded.
constexpr std::int32_t kDiscoveriesMessageType = 84;

// The program started in a copy of the sample world, with the campaign
// built for its first selectable nation (the start box open); one for the
// process, as the program's state is the process's.
struct Program {
    Program() {
        folder = fs::temp_directory_path() / ("vastmere-frame-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::copy(VASTMERE_SAMPLE_WORLD, folder, fs::copy_options::recursive);
        fs::current_path(folder);
        std::ofstream("settings.txt") << "moddebug = no\nrunbackground = yes\ngui = {\n\tlanguage = \"l_english\"\n}\n"
                                         "graphics = {\n\tsize = {\n\t\tx = 1920\n\t\ty = 1080\n\t}\n"
                                         "\tfullscreen = no\n}\nmusic = no\n";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        started = StartProgram() == 0;
        if (!started) return;
        CNewFrontEnd* frontEnd = GetFrontEnd();
        if (frontEnd == nullptr) return;
        frontEnd->ChooseGame("scenarios\\campaign");
        frontEnd->ClosePage();
        if (auto header = ReadScenarioHeader("scenarios\\campaign.kvs"))
            for (std::int32_t index = 1; index < kCountryTableSize; ++index)
                if (header->GetSelectableNation(index) != nullptr) {
                    SetControllerKind(index, kControllerLocalHuman);
                    break;
                }
        const auto start = std::chrono::steady_clock::now();
        StartChosenGame();
        RunGameFrame();  // the first frame shows the start box
        startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        GetShellState().GameStarted = true;
        player = GetLocalPlayer();
        if (player == nullptr) return;
        for (int frame = 0; frame < 5; ++frame) RunGameFrame();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        peakKilobytes = usage.ru_maxrss;
        Populate();
        ready = true;
    }
    ~Program() {
        for (auto& [province, army] : armies) {
            province->units->Remove(army.get());
            army->owner->units.Remove(army.get());
        }
        armies.clear();
        if (started) {
            ShutdownGame();
            EndProgram();
        }
        std::error_code error;
        fs::current_path(fs::temp_directory_path(), error);
        fs::remove_all(folder, error);
    }

    // Armies up to 500 in the provinces around the capital, on the screen
    // once the view is centred there; the info box as the third window.
    void Populate() {
        const CProvince* capital = player->GetCapitalProvince();
        if (capital == nullptr) return;
        const Point centre = CGameMapBase::GetProvinceCentre(capital->GetId());
        CGameMapBase::SetMapViewCentre(centre.x, centre.y);
        std::vector<std::pair<std::int64_t, CProvince*>> land;
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
            CProvince* p = GetProvince(id);
            if (p == nullptr || !p->IsLand()) continue;
            const Point at = CGameMapBase::GetProvinceCentre(id);
            const std::int64_t dx = at.x - centre.x, dy = at.y - centre.y;
            land.emplace_back(dx * dx + dy * dy, p);
        }
        std::sort(land.begin(), land.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        land.resize(std::min<std::size_t>(land.size(), 60));
        std::int32_t existing = 0;
        for (std::int32_t index = 1; index < kCountryTableSize; ++index)
            if (const CKVCountry* country = GetCountryByIndex(index)) existing += country->units.GetCount();
        for (std::int32_t i = existing; i < kUnitsOnTheMap && !land.empty(); ++i) {
            CProvince* p = land[static_cast<std::size_t>(i) % land.size()].second;
            CKVCountry* owner = p->GetOwner() != nullptr ? p->GetOwner() : player;
            auto army = std::make_unique<CKVLandUnit>(owner);
            army->location = p->GetId();
            army->infantry() = static_cast<float>(1000 * (1 + i % 20));
            army->morale = 0.5f + 0.05f * static_cast<float>(i % 10);
            army->UpdateFlag();
            army->GetSprite().PlaceAtProvince(p->GetId());
            army->UpdateStatusBar();
            owner->units.AddTail(army.get());
            p->units->AddTail(army.get());
            armies.emplace_back(p, std::move(army));
        }
        if (GetInterface() != nullptr && GetInterface()->GetWindows().GetCount() < kWindows) player->ShowInfoBox();
    }

    std::int32_t Units() const {
        std::int32_t count = 0;
        for (std::int32_t index = 1; index < kCountryTableSize; ++index)
            if (const CKVCountry* country = GetCountryByIndex(index)) count += country->units.GetCount();
        return count;
    }

    fs::path folder;
    bool started = false;
    bool ready = false;
    double startSeconds = 0;
    long peakKilobytes = 0;
    CKVPlayer* player = nullptr;
    std::vector<std::pair<CProvince*, std::unique_ptr<CKVLandUnit>>> armies;
};

// The program is closed by main before it returns: closing writes files,
// and the data folder's lookups keep per-thread state that is gone by the
// time static objects are destroyed.
std::unique_ptr<Program>& TheProgramSlot() {
    static std::unique_ptr<Program> program;
    return program;
}

Program& TheProgram() {
    std::unique_ptr<Program>& program = TheProgramSlot();
    if (program == nullptr) program = std::make_unique<Program>();
    return *program;
}

void BM_StartToStartBox(benchmark::State& state) {
    Program& program = TheProgram();
    if (!program.ready) {
        state.SkipWithError("the program or its game did not start");
        return;
    }
    for (auto _ : state) state.SetIterationTime(program.startSeconds);
    state.counters["peak_resident_MB"] = static_cast<double>(program.peakKilobytes) / 1024.0;
}
BENCHMARK(BM_StartToStartBox)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs the frames of one scene (the roll-over text set each frame, as the
// mouse resting over a button does) and reports the scene's counts and the
// process's peak memory.
void MeasureFrames(benchmark::State& state, Program& program) {
    std::string title;
    for (int k = 0; k < 8; ++k) title += "A roll-over title ";
    for (auto _ : state) {
        program.player->SetRollOverTexts(title.c_str(), "The second text, shown once the mouse has rested.");
        RunGameFrame();
        benchmark::ClobberMemory();
    }
    state.counters["units"] = static_cast<double>(program.Units());
    state.counters["windows"] = GetInterface() != nullptr ? GetInterface()->GetWindows().GetCount() : 0;
    state.counters["panel"] = program.player->GetShownSidebarPanel();
    state.counters["popups"] = program.player->GetPopups().GetCount();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_resident_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool Ready(benchmark::State& state, const Program& program) {
    if (!program.ready) state.SkipWithError("the program or its game did not start");
    return program.ready;
}

void BM_InGameFrame(benchmark::State& state) {
    Program& program = TheProgram();
    if (Ready(state, program)) MeasureFrames(state, program);
}
BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMillisecond);

void BM_InGameFrameWithOwnProvinceAndPopups(benchmark::State& state) {
    Program& program = TheProgram();
    if (!Ready(state, program)) return;
    CKVPlayer& player = *program.player;
    const CProvince* capital = player.GetCapitalProvince();
    if (capital == nullptr) {
        state.SkipWithError("the player has no capital");
        return;
    }
    const std::int32_t panelBefore = player.GetShownSidebarPanel();
    const std::int32_t selectedBefore = CGameMapBase::GetSelectedProvince();
    CGameMapBase::SelectMapProvince(capital->GetId());
    player.ShowSidebarPanel(kOwnProvincePanel);
    MessageType* type = GetMessageType(kDiscoveriesMessageType);
    const std::uint8_t boxBefore = type != nullptr ? type->box : 0;
    if (type != nullptr) type->box = 0;
    std::vector<CPopupDialog*> popups;
    for (std::int32_t index = 1; index < kCountryTableSize && popups.size() < kFoldedPopups; ++index)
        if (index != player.GetIndex() && GetCountryByIndex(index) != nullptr)
            popups.push_back(new CKVAnswerExchangeDiscoveriesWindow(player, index));
    std::int32_t folded = 0;
    for (const CPopupDialog* popup : popups) folded += popup->IsFolded() ? 1 : 0;

    MeasureFrames(state, program);
    state.counters["folded"] = folded;

    // Popups the frames did not finish are still the list's.
    for (CPopupDialog* popup : popups)
        if (player.GetPopups().Contains(popup)) delete popup;
    if (type != nullptr) type->box = boxBefore;
    CGameMapBase::SelectMapProvince(selectedBefore);
    player.ShowSidebarPanel(panelBefore);
}
BENCHMARK(BM_InGameFrameWithOwnProvinceAndPopups)->Unit(benchmark::kMillisecond);

void BM_InGameFrameWithTheReport(benchmark::State& state) {
    Program& program = TheProgram();
    if (!Ready(state, program)) return;
    CKVPlayer& player = *program.player;
    if (!player.ArePagesBuilt()) {
        state.SkipWithError("the report's pages were not built");
        return;
    }
    player.Show();
    MeasureFrames(state, program);
    state.counters["report_shown"] = IsEndOfYearReportShown() ? 1 : 0;
    player.CloseReport();
}
BENCHMARK(BM_InGameFrameWithTheReport)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    TheProgramSlot().reset();
    benchmark::Shutdown();
    return 0;
}
