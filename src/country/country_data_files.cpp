/*
 * Loads a country's monarch and leader tables and its AI preferences from separate files. Paths
 * named in a script pass through IsDataTreePath first, while the standard paths are built from the
 * country's tag and go straight to the shared ReadTableFile. A missing table file changes nothing,
 * and only the authority loads preferences.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "ai/preferences.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/script_reader.h"
#include "country/country.h"
#include "country/country_block.h"
#include "country/rulers.h"

// Accepts relative paths only. Both kinds of slash separate parts, and a part that is exactly ".."
// is refused: "db\..\x" fails, while "db\a..b.txt" passes.
bool IsDataTreePath(const char* path) {
    if (path == nullptr || path[0] == '\0' || path[0] == '/' || path[0] == '\\') return false;
    if (std::strchr(path, ':') != nullptr) return false;
    const std::string text(path);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("/\\", start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

namespace {

bool DataFileExists(const char* path) {
    std::FILE* file = open_modifiable_file(path, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// The table reads the file to its end: the file is the body of the block.
void ReadTableFile(CKVCountry& country, const char* path, bool monarchs) {
    // Leaves before a table is created, so a country without a file keeps a null table or the one
    // it had.
    if (!DataFileExists(path)) return;
    ParseContext file(path, "r");
    // The records read belong to the country.
    file.current = &country;
    if (monarchs) {
        // An existing table is read into again and not replaced, so pointers to it stay valid.
        if (country.monarchtable == nullptr) country.monarchtable = new CKVMonarchTable();
        country.monarchtable->Read(&file);
    } else {
        if (country.leadertable == nullptr) country.leadertable = new CKVLeaderTable();
        country.leadertable->Read(&file);
    }
}

}  // namespace

void ReadCountryDataFile(ParseContext* context, CKVCountry& country, const char* path, bool monarchs) {
    if (!IsDataTreePath(path)) {
        ReportParseError(context, "File outside the data folder");
        return;
    }
    ReadTableFile(country, path, monarchs);
}

void LoadMonarchFile(ParseContext* /*context*/, CKVCountry& country) {
    char path[300];
    std::snprintf(path, sizeof path, "db\\monarchs\\monarchs_%s.txt", country.tag);
    ReadTableFile(country, path, true);
}

void LoadLeaderFile(ParseContext* /*context*/, CKVCountry& country) {
    char path[300];
    std::snprintf(path, sizeof path, "db\\leaders\\leaders_%s.txt", country.tag);
    ReadTableFile(country, path, false);
}

void LoadAIFileIfHost(CKVCountry& country) {
    // The preferences object must exist beforehand; it is filled here, not created.
    if (!IsAuthority() || country.aifile[0] == '\0' || country.preferences == nullptr) return;
    LoadAIPreferencesFile(country.aifile, *country.preferences);
}
