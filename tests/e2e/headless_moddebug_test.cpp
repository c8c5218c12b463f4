// The campaign's first years with the mod debug log on ("moddebug = yes"),
// every country computer-run: the log says nothing about the computer
// player's preference files (files of ai\) or about its agents (no entry
// reported from the computer player's own code). What else the log holds
// is printed, for the data's authors.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/mod_file.h"
#include "game/game.h"
#include "support/data_folder.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

constexpr std::int32_t kHeadlessModdebugStartYear = 1419;
// The sanitizer build plays ten years in about six minutes on a busy
// machine; five keep the test near three (the log's entries come mostly
// as the game is built and in its first months).
constexpr std::int32_t kYears = 5;

// The computer player's source files: an entry is reported as
// "<file>:<line> " with the reporting file's name. (The build names the
// source tree: a compile cache may give __FILE__ relative to another
// folder.)
std::set<std::string> ComputerPlayerSources() {
    std::set<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(VASTMERE_SOURCE_DIR) / "src" / "ai";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
}

bool NamesAPreferenceFile(const std::string& line) {
    std::string lower;
    for (char c : line) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.find("ai\\") != std::string::npos || lower.find("ai/") != std::string::npos;
}

TEST(HeadlessModDebug, TheCampaignsFirstYearsLogNothingAboutThePreferenceFilesOrTheAgents) {
    const std::set<std::string> sources = ComputerPlayerSources();
    ASSERT_GT(sources.size(), 20u) << "the computer player's sources are found beside the tests";
    TempFolder folder;
    std::filesystem::create_directories(folder.Root() / "Logs");
    set_mod_debug(true);
    // The log is closed and the flag cleared however the test ends.
    struct LogOff {
        ~LogOff() { ResetModFileState(); }
    } logOff;
    HeadlessOptions options;
    options.seed = 1;
    options.scenario = "scenarios\\campaign.kvs";
    options.endYear = kHeadlessModdebugStartYear + kYears;
    const auto began = std::chrono::steady_clock::now();
    std::string log;
    HeadlessSummary summary;
    {
        HeadlessGame game(folder.Root(), options);
        ASSERT_TRUE(game.Built());
        // The log is live as the game is built: every preference file read
        // is noted as opened.
        summary = game.RunToEnd();
        ResetModFileState();
        log = folder.Read("Logs/moddebug.txt");
    }
    std::printf("%d years with the mod debug log on: %.1f s\n%s\n", kYears,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
                summary.Line().c_str());
    EXPECT_TRUE(summary.ended);
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();

    std::size_t preferenceFilesOpened = 0;
    {
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Opened ", 0) == 0 && NamesAPreferenceFile(line)) ++preferenceFilesOpened;
    }
    EXPECT_GT(preferenceFilesOpened, 100u) << "the countries' preference files were read with the log on";

    std::vector<std::string> aboutTheComputer;
    std::string rest;
    std::istringstream lines(WithoutFileNotes(log));
    for (std::string line; std::getline(lines, line);) {
        const std::string source = line.substr(0, line.find(':'));
        if (NamesAPreferenceFile(line) || sources.count(source) != 0)
            aboutTheComputer.push_back(line);
        else
            rest += line + "\n";
    }
    for (const std::string& line : aboutTheComputer) ADD_FAILURE() << "logged: " << line;
    if (!rest.empty()) std::printf("the rest of the mod debug log:\n%s", rest.c_str());
}

}  // namespace
}  // namespace test
