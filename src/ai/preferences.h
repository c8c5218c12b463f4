// A country's AI preferences: the weights and switches that shape how the
// computer leads it (how much it wants to expand, trade, fight and go to
// sea, the areas, regions and continents it prefers, its combat enemies and
// its named flags). Read from ai\<name> on the authority or from a
// country's inline `ai = { ... }` block, and written back by every save.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/ai_flags.h"
#include "core/script_value.h"
#include "country/countrydb.h"

class CProvince;
class ParseContext;

// How a general weighs a province to conquer.
struct CKVConquerPrefs {
    float enemy = 1.0f;
    float supply = 1.0f;
    float distance = 1.0f;
    float owner = 1.0f;
    float notsupply = 1.0f;
    float base = 1.0f;

    // Float triples up to the "}": 0 there, -1 at the end of the file, -2
    // at an unknown key (reported).
    int Read(ParseContext* context);
    CLSList* WriteScript() const;
};

// How a general weighs a province to garrison.
struct CKVGarrisonPrefs {
    float fortress = 1.0f;
    float strategic = 1.0f;
    float size = 1.0f;
    float supply = 1.0f;
    float war = 1.0f;

    int Read(ParseContext* context);
    CLSList* WriteScript() const;
};

class CKVPreferences : public CLScripter {
public:
    bool ferocity = false;
    std::int32_t tradingpost = 0;
    std::int32_t neighbour = 0;
    std::int32_t enemies = 0;
    std::int32_t expansion = 0;
    std::int32_t traders = 0;
    std::int32_t monopoly = 0;
    std::int32_t war = 0;
    bool sreligion = false;
    float base = 1.0f;
    float front = 1.0f;
    float naval = 1.0f;
    bool galleys = false;
    CAIFlags flags;
    CKVConquerPrefs conquer;
    CKVGarrisonPrefs garrison;
    // Geography indices, in the order given.
    std::vector<std::int32_t> areas;
    std::vector<std::int32_t> regions;
    std::vector<std::int32_t> continents;
    // Country indices.
    CKVCountryList combat;

    // Whether this machine filled the record (a file or a block was read
    // into it). A record never filled holds only defaults that stand for
    // nothing: the country writes its file name, not the record.
    bool filled = false;

    // Every field back to its default, the record not filled.
    void Reset();

    // The keys up to the "}" of the block (consumed) or the end of the
    // file: 0 at the "}", -1 at the end of the file, -2 at an unknown key
    // (reported; the fields read before stay set). Afterwards `base` and
    // `front` are at least 0.001.
    int Read(ParseContext* context);
    // flags, combat, continent, region, area, war, ferocity, naval,
    // galleys, base, front, expansion, tradingpost, neighbour, enemies,
    // traders, monopoly, sreligion, garrison, conquer.
    CLSList* WriteScript() override;

    static constexpr float kMinimumWeight = 0.001f;
};

// On the authority reads ai\<name> (its keys without braces) into the
// preferences; a missing file leaves them as they were. A name that is not
// a plain file name (a folder part, "..") is refused with a log entry.
// True when the file was read.
bool LoadAIPreferencesFile(const char* name, CKVPreferences& preferences);

// The value with + 50 when the province's area is preferred, + 25 its
// region and + 10 its continent.
std::int32_t PreferenceBonus(std::int32_t value, const CProvince& province, const CKVPreferences& preferences);
