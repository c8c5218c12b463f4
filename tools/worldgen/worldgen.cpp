/*
 * Runs the registered generation steps over one World and gathers what goes wrong. Each
 * StepRegistration adds an entry to a shared registry; Generate sets the data root, then calls the
 * steps in sorted order with the same World. Through it they reach the model, random streams, file
 * output and text tables. A failure does not stop the run: messages collect in the World, and
 * Generate prints them after the last step and returns false if there are any.
 */
#include "worldgen.h"
#include "world_model.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/text_helpers.h"
#include "platform/files.h"

namespace worldgen {

namespace {

struct Step {
    std::string name;
    int rank;
    StepFunction function;
};

std::vector<Step>& Registry() {
    // Built at the first call, so a StepRegistration constructed during static initialisation
    // finds the vector ready, whichever source file comes first.
    static std::vector<Step> steps;
    return steps;
}

std::vector<Step> SortedSteps() {
    std::vector<Step> steps = Registry();
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
        // Lower ranks run first and names break ties, so the order does not hang on the order of
        // registration: rank 1 "b" runs before rank 2 "a".
        return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
    });
    return steps;
}

bool IsKnownTable(std::string_view table) {
    return std::find(std::begin(kTextTables), std::end(kTextTables), table) !=
           std::end(kTextTables);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

StepRegistration::StepRegistration(const char* name, int rank, StepFunction function) {
    Registry().push_back({name, rank, function});
}

std::vector<std::string> StepNames() {
    std::vector<std::string> names;
    for (const Step& step : SortedSteps()) names.push_back(step.name);
    return names;
}

World::World(std::uint32_t seed) : seed_(seed) {}
World::~World() = default;

const WorldModel& World::Model() {
    if (!model_) model_ = std::make_unique<WorldModel>(WorldModel::Build(seed_));
    return *model_;
}

// The stream depends only on name and seed, not on which steps ran before; asking twice for one
// name starts the same numbers again.
XorShiftRandom World::RandomFor(std::string_view name) const {
    // FNV-1a of the name, mixed with the seed; never the all-zero state.
    std::uint64_t hash = 1469598103934665603ull;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // The seed fills both halves of the word: seed 1 gives 0x0000000100000001.
    std::uint64_t state = hash ^ (std::uint64_t{seed_} << 32 | seed_);
    return XorShiftRandom(state != 0 ? state : kInitialRandomState);
}

void World::WriteFile(std::string_view path, std::string_view bytes) {
    std::string text(path);
    auto slash = text.find_last_of('\\');
    if (slash != std::string::npos && !platform::CreateDataFolder(text.substr(0, slash))) {
        Fail("cannot make the folder of " + text);
        return;
    }
    std::FILE* file = platform::OpenDataFile(text, "wb");
    if (file == nullptr) {
        Fail("cannot open " + text + " for writing");
        return;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a write error may first show here even when fwrite
    // reported the full count.
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        Fail("cannot write " + text);
        return;
    }
    ++filesWritten_;
}

void World::AddText(std::string_view table, std::string_view key, std::string_view text) {
    std::string where = std::string(table) + " " + std::string(key);
    if (!IsKnownTable(table)) return Fail(where + ": no such table");
    if (key.size() < 2 || key.size() > 259) return Fail(where + ": a key has 2 to 259 bytes");
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return Fail(where + ": a key is capitals, digits and underscores");
    if (text.size() > 8191) return Fail(where + ": a text has at most 8191 bytes");
    if (text.find_first_of(";\r\n") != std::string_view::npos)
        return Fail(where + ": a text holds no ';' and no line end");
    // Keys are unique across all tables, not just within one. This comes after the other checks so
    // that a rejected row does not claim its key.
    auto [it, added] = keyTables_.emplace(Lower(key), std::string(table));
    if (!added) return Fail(where + ": the key is already in " + it->second);
    texts_[std::string(table)].push_back({std::string(key), std::string(text)});
}

const std::vector<TextRow>& World::GetTexts(std::string_view table) const {
    static const std::vector<TextRow> kNone;
    auto it = texts_.find(table);
    return it != texts_.end() ? it->second : kNone;
}

void World::Fail(std::string message) { failures_.push_back(std::move(message)); }

bool Generate(const std::filesystem::path& folder, std::uint32_t seed) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    platform::SetDataRoot(folder);
    World world(seed);
    for (const Step& step : SortedSteps()) step.function(world);
    for (const std::string& failure : world.Failures())
        std::fprintf(stderr, "worldgen: %s\n", failure.c_str());
    return world.Failures().empty();
}

}  // namespace worldgen
