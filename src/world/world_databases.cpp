#include "world/world_databases.h"

#include <array>
#include <string>

#include "core/hat_reader.h"
#include "core/text_helpers.h"
#include "shell/shell_settings.h"

namespace {

constexpr std::int32_t kScaleCount = 11;
constexpr std::int32_t kRecordCount = 30;
// Records a listed colour-scale file fills, in file order.
constexpr std::int32_t kListedRecords = 26;

bool g_colourScales = false;
std::array<std::array<std::string, kRecordCount>, kScaleCount>& RecordNames() {
    static std::array<std::array<std::string, kRecordCount>, kScaleCount> names;
    return names;
}

void ClearRecordNames() {
    for (auto& scale : RecordNames())
        for (std::string& name : scale) name.clear();
}

// The header names of a listed colour-scale file into records 0 to 25.
void ReadListedNames(std::int32_t scale, const char* fileName) {
    char path[kStringSize];
    FormatString(path, "db\\map\\colorscales\\%s\\%s", GetShellSettings().ColourScaleStyle,
                 fileName);
    std::unique_ptr<association_list> list = read_hat_file(path);
    if (list == nullptr) return;
    std::int32_t record = 0;
    for (const association& header : *list) {
        if (record >= kListedRecords) break;
        RecordNames()[static_cast<std::size_t>(scale)][static_cast<std::size_t>(record++)] =
            header.name();
    }
}

StatusBarColour g_statusBarColours[kStatusBarColourCount];

constexpr const char* kPoliticalColourNames[kPoliticalColourCount] = {
    "red",    "green",  "blue",    "yellow", "purple", "orange", "brown",  "cyan",  "magenta",
    "pink",   "olive",  "navy",    "teal",   "maroon", "lime",   "grey",   "white", "black",
    "gold",   "silver", "crimson", "azure",  "violet", "ochre",  "ivory",  "indigo"};

}  // namespace

void LoadColourScales() {
    ClearRecordNames();
    ReadListedNames(kReligionColourScale, "colorscales_religions.txt");
    ReadListedNames(kCultureColourScale, "colorscales_cultures.txt");
    g_colourScales = true;
}
void FreeColourScales() {
    ClearRecordNames();
    g_colourScales = false;
}
bool HasColourScales() { return g_colourScales; }
const char* const* GetTerrainColourNames() { return nullptr; }

const char* GetColourScaleRecordName(std::int32_t scale, std::int32_t record) {
    if (scale < 0 || scale >= kScaleCount || record < 0 || record >= kRecordCount) return "";
    return RecordNames()[static_cast<std::size_t>(scale)][static_cast<std::size_t>(record)].c_str();
}

void SetColourScaleRecordName(std::int32_t scale, std::int32_t record, const char* name) {
    if (scale < 0 || scale >= kScaleCount || record < 0 || record >= kRecordCount) return;
    RecordNames()[static_cast<std::size_t>(scale)][static_cast<std::size_t>(record)] =
        name != nullptr ? name : "";
}

const char* GetPoliticalColourName(std::int32_t index) {
    return index >= 0 && index < kPoliticalColourCount ? kPoliticalColourNames[index] : "";
}

StatusBarColour* GetStatusBarColourTable() { return g_statusBarColours; }

void InitCityPopulationThresholds() {}
