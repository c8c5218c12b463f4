// The sample-world generator: writes a complete data tree into a folder,
// the same bytes for the same seed.
//
// The generator is a list of steps, one per kind of data (defines, texts,
// and later fonts, pictures, sounds, map tables, scenarios...). A step is
// one source file that registers itself with WORLDGEN_STEP; adding a kind
// of data adds a file and touches no other. Steps run in the order of their
// rank (then name); the localisation tables are written last, so every
// step can add the texts its data needs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"

namespace worldgen {

class WorldModel;

inline constexpr std::uint32_t kDefaultSeed = 1;

// Ranks of the steps: data first, the tables of texts last.
inline constexpr int kRankData = 100;
inline constexpr int kRankTexts = 900;

// The 13 localisation tables, in the order the game loads them.
inline constexpr const char* kTextTables[] = {
    "interface.csv", "countries.csv",    "geography.csv", "provinces.csv", "cultures.csv",
    "terrains.csv",  "goods.csv",        "technologies.csv", "religions.csv",
    "scenarios.csv", "events.csv",       "addendum.csv",  "misc.csv"};

// The interface's table of texts and the folders of its pictures and
// palettes, the report's and the battle grounds', which many steps write
// into.
inline constexpr const char* kInterfaceTable = "interface.csv";
inline constexpr const char* kStyleFolder = "gfx\\interface\\sorvel\\";
inline constexpr const char* kPictureFolder = "gfx\\interface\\sorvel\\ibb\\";
inline constexpr const char* kPaletteFolder = "gfx\\palettes\\interface\\sorvel\\";
inline constexpr const char* kReportFolder = "gfx\\interface\\sorvel\\eyr\\";
inline constexpr const char* kGroundFolder = "gfx\\map\\terrains\\crb\\";

// For the steps that draw circles and the sounds' waves.
inline constexpr double kPi = 3.14159265358979323846;

// Appends the parts to a file's text.
inline void Add(std::string& out, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) out.append(part);
}

// A whole number from low to high, both included.
inline std::int32_t Between(XorShiftRandom& random, std::int32_t low, std::int32_t high) {
    return low + random.Below(high - low + 1);
}

// One row of a localisation table.
struct TextRow {
    std::string key;
    std::string text;
};

// The world being written: its seed, the files and the texts.
class World {
public:
    explicit World(std::uint32_t seed);
    ~World();

    std::uint32_t Seed() const { return seed_; }
    // A generator of a step's own, seeded from the world's seed and the
    // step's name: adding or changing a step changes no other file.
    XorShiftRandom RandomFor(std::string_view name) const;

    // Writes one file of the data tree (a Windows path such as
    // "db\defines.txt"); its folders are made. A failure fails the world.
    void WriteFile(std::string_view path, std::string_view bytes);

    // Adds a row to one of the 13 tables (English, Windows-1252). The key
    // is capitals, digits and underscores; the text holds no ";" and no
    // line end ("\n" written as the two characters for a line break). A
    // key may appear only once in all tables. A bad row fails the world.
    void AddText(std::string_view table, std::string_view key, std::string_view text);
    const std::vector<TextRow>& GetTexts(std::string_view table) const;

    // Records a failure; the generator reports it and ends with an error.
    void Fail(std::string message);
    const std::vector<std::string>& Failures() const { return failures_; }
    int FilesWritten() const { return filesWritten_; }

    // The world model (world_model.h), built at the first call from the
    // seed and shared by every step of the run.
    const WorldModel& Model();

private:
    std::uint32_t seed_;
    std::map<std::string, std::vector<TextRow>, std::less<>> texts_;
    std::map<std::string, std::string, std::less<>> keyTables_;  // lower-case key -> table
    std::vector<std::string> failures_;
    int filesWritten_ = 0;
    std::unique_ptr<WorldModel> model_;
};

using StepFunction = void (*)(World&);

// A localisation table's file from the rows added so far; `textOf` (when
// given) gives each row's text in place of its own.
std::string TextTableFile(const World& world, const char* table,
                          const std::function<std::string(const TextRow&)>& textOf);

// Registers a step at program start (see WORLDGEN_STEP).
struct StepRegistration {
    StepRegistration(const char* name, int rank, StepFunction function);
};

// Each registration has a name of its own, so that steps compiled together
// in one unity batch do not clash.
#define WORLDGEN_STEP_JOIN_(a, b) a##b
#define WORLDGEN_STEP_NAME_(counter) WORLDGEN_STEP_JOIN_(worldgen_step_registration_, counter)
#define WORLDGEN_STEP(name, rank, function) \
    static const ::worldgen::StepRegistration WORLDGEN_STEP_NAME_(__COUNTER__)(name, rank, function)

// The registered steps' names in running order.
std::vector<std::string> StepNames();

// Writes the sample world into a folder (made when missing). False, with
// the failures on standard error, when anything could not be written.
bool Generate(const std::filesystem::path& folder, std::uint32_t seed);

}  // namespace worldgen
