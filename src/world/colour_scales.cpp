/*
 * Turns text files of gradients into a table of ready screen pixels, looked up by shade row and
 * colour column. Loading makes one set holding all scales, reads the common file first, copies its
 * records into every scale and lets the later files overwrite what they define. Activating a scale
 * copies its records into a separate active array and rebuilds the table from that. Since the
 * active array and the table are copies, they stay usable after the set is freed.
 */
#include "world/colour_scales.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/hat.h"
#include "core/hat_reader.h"
#include "core/mod_file.h"
#include "core/text_helpers.h"
#include "shell/DirectDraw.h"
#include "shell/shell_settings.h"
#include "world/GameMapBase.h"

namespace {

std::unique_ptr<ColourScaleSet> g_set;
ColourRecord g_active[kColourRecordCount];
std::uint16_t g_table[kShadeRows * kShadeColumns] = {};
const char* g_terrainNames[27] = {};

struct Rgb {
    double r, g, b;
};
Rgb Of(const ColourStop& s) { return {s.red, s.green, s.blue}; }
Rgb Add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb Sub(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb Div(Rgb a, double k) { return {a.r / k, a.g / k, a.b / k}; }

std::int32_t Component(double v) {
    if (!(v > 0.0)) return 0;  // negative components (and NaN) draw as 0
    if (v > 255.0) return 255;
    return static_cast<std::int32_t>(v);
}

// The low bits of each component are dropped to fit 16 bits: in 565, (200, 100, 50) becomes 0xC800
// | 0x0320 | 0x0006 = 0xCB26. A format other than these two gives 0. The table holds the format of
// the moment, so a change of pixel format needs BuildShadedColourTable again.
std::uint16_t Pack(Rgb c) {
    const std::int32_t r = Component(c.r), g = Component(c.g), b = Component(c.b);
    switch (GetPixelFormat()) {
    case kPixelFormat565: return static_cast<std::uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    case kPixelFormat555: return static_cast<std::uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
    default: return 0;
    }
}

// Writes a colour and its dimmed partner 32 columns on. Only the row is checked; the column must
// be below 32, and BuildColumn passes record numbers 0 to 29.
void Put(std::int32_t row, std::int32_t column, Rgb colour, Rgb dimmed) {
    if (row < 0 || row >= kShadeRows) return;
    g_table[row * kShadeColumns + column] = Pack(colour);
    g_table[row * kShadeColumns + column + 32] = Pack(dimmed);
}

// Fills the two table columns of one record. The gradient goes first because stop indexes below 0
// or above 64 can reach into rows 0 to 31 or 96 to 127, which the later steps then overwrite with
// their own colours.
void BuildColumn(std::int32_t c, const ColourRecord& record) {
    // Rows 32 to 95: the gradient between neighbouring stops, one row per
    // index step. Rows a stop index would place outside the table are
    // skipped without walking them.
    for (int p = 0; p < 3; ++p) {
        const ColourStop& s = record.stops[p];
        const ColourStop& e = record.stops[p + 1];
        // Stops with equal or falling indexes have no rows between them, and a zero span would
        // divide by zero in the step.
        if (s.index >= e.index) continue;
        const std::int64_t span = std::int64_t{e.index} - s.index;
        const Rgb step = Div(Sub(Of(e), Of(s)), static_cast<double>(span));
        // Clipping to -32 and 95 keeps i + 32 within rows 0 to 127. The starting colour is moved
        // on by the skipped steps, so the visible part of the gradient is the same as if it had
        // been walked in full.
        const std::int64_t first = std::max<std::int64_t>(s.index, -32);
        const std::int64_t last = std::min<std::int64_t>(std::int64_t{e.index} - 1, kShadeRows - 33);
        Rgb colour = Add(Of(s), Scale(step, static_cast<double>(first - s.index)));
        for (std::int64_t i = first; i <= last; ++i) {
            // The step is added before the row is written, so the section ends on the next stop:
            // red 0 at index 0 and red 40 at index 4 give 10, 20, 30 and 40 in rows 32 to 35.
            colour = Add(colour, step);
            Put(static_cast<std::int32_t>(i + 32), c, colour, Scale(colour, 0.5));
        }
    }
    // Rows 0 to 3: the pale rows of the unknown.
    for (int j = 0; j < 4; ++j) {
        const Rgb pale{226 + 7.25 * j, 220 + 6.25 * j, 180 + 10.0 * j};
        Put(j, c, pale, pale);
    }
    // Rows 4 to 31: from the parchment towards stop 0.
    const Rgb parchment{255, 245, 220};
    const Rgb stepNormal = Div(Sub(Of(record.stops[0]), parchment), 28.0);
    // Both halves start at the same parchment in row 4 and drift apart, the dimmed one towards
    // half of stop 0. Row 31 is 27 of 28 steps along, just short of the stop.
    const Rgb stepDimmed = Div(Sub(Scale(Of(record.stops[0]), 0.5), parchment), 28.0);
    Rgb normal = parchment, dimmed = parchment;
    for (int j = 4; j < 32; ++j) {
        Put(j, c, normal, dimmed);
        normal = Add(normal, stepNormal);
        dimmed = Add(dimmed, stepDimmed);
    }
    // Rows 96 to 127: from stop 3 towards dark grey.
    const Rgb last = Of(record.stops[3]);
    const Rgb stepDark = Div(Sub(Rgb{50, 50, 50}, last), 32.0);
    Rgb dark = last;
    for (int k = 0; k < 32; ++k) {
        Put(96 + k, c, dark, Scale(dark, 0.5));
        dark = Add(dark, stepDark);
    }
}

// A listed file fills records by position and its header names become the record names; the others
// have their headers looked up in kKeyed. Only listed files need the message.
struct ColourFile {
    const char* name;  // the file name after "colorscales_"
    std::int32_t scale;
    bool listed;
    const char* tooManyMessage;
};

// In reading order.
constexpr ColourFile kFiles[] = {
    {"common", 0, false, nullptr},
    {"alliances", 5, false, nullptr},
    {"colonial", 8, false, nullptr},
    {"cots", 4, true, "Attempted to define more than %d colors for cots map mode.\n"},
    {"cultures", 9, true, "Attempted to define more than %d colors for cultures map mode.\n"},
    {"goods", 2, false, nullptr},
    {"political", 0, true, "Attempted to define more than %d colors for political map mode.\n"},
    {"relations", 6, false, nullptr},
    {"religions", 7, true, "Attempted to define more than %d colors for religions map mode."},
    {"revoltrisk", 10, false, nullptr},
    {"terrains", 1, true, "Attempted to define more than %d colors for terrains map mode."},
    {"value", 3, false, nullptr},
};

// The political file is a listed one, so the entries of scale 0 serve only the common file, whose
// default record is parked in record 0 until SpreadCommonRecords copies it out.
struct KeyedHeader {
    std::int32_t scale;
    const char* header;
    std::int32_t record;
};
constexpr KeyedHeader kKeyed[] = {
    {0, "default", 0},       {0, "water", kWaterColour}, {0, "border", kBorderColour},
    {0, "border_outline", kBorderOutlineColour},         {5, "plus", 0},
    {5, "minus", 1},         {8, "possible", 0},         {2, "goods", 0},
    {6, "max", 0},           {6, "very_good", 1},        {6, "good", 2},
    {6, "neutral", 3},       {6, "bad", 4},              {6, "very_bad", 5},
    {6, "min", 6},           {10, "high", 0},            {10, "rebels_control", 1},
    {3, "value", 0},
};

// The common records' last reading: read and succeeded.
struct CommonState {
    bool ok[4] = {};
};

void SpreadCommonRecords(ColourScaleSet& set, const CommonState& common) {
    // Taken as a copy first, because the loop below overwrites record 0 of scale 0, where it was
    // read. Afterwards each record from 0 to 26 has the default's gradient and name until a later
    // file replaces it.
    ColourRecord def = common.ok[0] ? set.scales[0][0] : BuiltInColourRecord("default");
    def.name = "default";
    for (auto& scale : set.scales)
        for (std::int32_t r = 0; r <= kDefaultColour; ++r) scale[r] = def;
    const char* names[3] = {"water", "border", "border_outline"};
    for (int k = 0; k < 3; ++k) {
        const std::int32_t r = kWaterColour + k;
        const ColourRecord record = common.ok[k + 1] ? set.scales[0][r] : BuiltInColourRecord(names[k]);
        for (auto& scale : set.scales) scale[r] = record;
    }
}

void ReadColourFile(ColourScaleSet& set, const ColourFile& file, CommonState& common) {
    char path[512];
    std::snprintf(path, sizeof path, "db\\map\\colorscales\\%s\\colorscales_%s.txt",
                  GetShellSettings().ColourScaleStyle, file.name);
    std::unique_ptr<association_list> list;
    if (std::FILE* stream = open_modifiable_file(path, "rb")) {
        hat_source_name = path;
        list = read_hat_stream(stream);
        std::fclose(stream);
    }
    // A missing or unreadable file leaves its scale with the spread default records; if it is the
    // common file that is missing, the built-in records are spread instead.
    if (list == nullptr) {
        MOD_LOG("colorscales_%s.txt was not found!\n", file.name);
        return;
    }
    std::int32_t next = 0;
    for (association& header : *list) {
        // Winter is set apart from the positions and goes to record 26, so it does not use up one
        // of the 26 places.
        if (file.listed && !(file.scale == 1 && header.name() == "winter")) {
            if (next >= 26) {
                MOD_LOG(file.tooManyMessage, 26);
                break;
            }
            if (file.scale == 4) set.lastCotColour = next;
            ReadColourRecord(header, set.scales[file.scale][next++]);
            continue;
        }
        if (file.scale == 1) {  // "winter"
            ReadColourRecord(header, set.scales[1][26]);
            continue;
        }
        bool known = false;
        for (const KeyedHeader& k : kKeyed) {
            if (k.scale != file.scale || header.name() != k.header) continue;
            known = true;
            const bool ok = ReadColourRecord(header, set.scales[k.scale][k.record]);
            if (file.scale == 0) common.ok[k.record == 0 ? 0 : k.record - kWaterColour + 1] = ok;
            break;
        }
        if (!known) MOD_LOG("Not expected header: %s\n", association_to_string(header).c_str());
    }
}

// A new set of empty records; the terrain names point into it.
void MakeSet() {
    g_set = std::make_unique<ColourScaleSet>();
    for (int i = 0; i < 27; ++i) g_terrainNames[i] = g_set->scales[1][i].name.c_str();
}

}  // namespace

// Darkens the middle tones more than the bright ones: 128 * (0.3 + 0.5) * 0.9 gives about 92,
// while 255 gives about 252.
double ScaleColourComponent(double v) {
    // A negative value is no colour at all (the curve would turn a large
    // one bright).
    if (!(v > 0.0)) return 0.0;
    return std::min(255.0, v * (v / 256.0 * 0.6 + 0.5) * 0.9);
}

bool ReadColourComponent(association& item, double& out) {
    if (!item.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", association_to_string(item).c_str());
        out = 0.5;
        return false;
    }
    out = ScaleColourComponent(item.get_value().as_int());
    return true;
}

// Reads red, green, blue and index by position, whatever the elements are called. On an early end
// the parts already read stay in out and the rest keep their former values.
bool ReadColourStop(association& item, ColourStop& out) {
    association_list* elements = item.get_children();
    if (elements == nullptr) {
        MOD_LOG("Expected assignment with list - Got this: %s\n", association_to_string(item).c_str());
        return false;
    }
    if (elements->empty()) {
        MOD_LOG("Premature end of color definition (empty), in this: %s\n", association_to_string(item).c_str());
        return false;
    }
    ReadColourComponent((*elements)[0], out.red);
    if (elements->size() < 2) {
        MOD_LOG("Premature end of color definition (after red) - Got this: %s\n", association_to_string(item).c_str());
        return false;
    }
    ReadColourComponent((*elements)[1], out.green);
    if (elements->size() < 3) {
        MOD_LOG("Premature end of color definition (after green) - Got this: %s\n", association_to_string(item).c_str());
        return false;
    }
    ReadColourComponent((*elements)[2], out.blue);
    if (elements->size() < 4) {
        MOD_LOG("Premature end of color definition (after blue) - Got this: %s\n", association_to_string(item).c_str());
        return false;
    }
    association& index = (*elements)[3];
    if (!index.is_simple()) {
        MOD_LOG("Expected simple assignment - Got this: %s\n", association_to_string(index).c_str());
        out.index = 64;
        return false;
    }
    out.index = index.get_value().as_int();
    if (elements->size() > 4)
        MOD_LOG("Got color definition longer than four items: %s\n", association_to_string(item).c_str());
    return true;
}

bool ReadColourRecord(association& item, ColourRecord& out) {
    out.name = item.name();
    association_list* elements = item.get_children();
    if (elements == nullptr) {
        MOD_LOG("Expected complex definition but got simple: %s\n", association_to_string(item).c_str());
        return false;
    }
    const std::size_t n = std::min<std::size_t>(elements->size(), 4);
    // The stop results are not passed on, so true means only that at least four entries were
    // there. With two entries, stops 2 and 3 keep what out held, which for a scale record is the
    // spread default.
    for (std::size_t i = 0; i < n; ++i) ReadColourStop((*elements)[i], out.stops[i]);
    if (elements->size() < 4) {
        MOD_LOG("Color definition has less than four colors: %s\n", association_to_string(item).c_str());
        return false;
    }
    if (elements->size() > 4)
        MOD_LOG("Color definition has more than four colors: %s\n", association_to_string(item).c_str());
    return true;
}

// An unknown name gives an empty record with all stops at zero. The values pass through the same
// curve as those from the files, so the border's 220 red becomes about 201.
ColourRecord BuiltInColourRecord(const char* name) {
    struct Stop {
        int r, g, b, index;
    };
    static const struct {
        const char* name;
        Stop stops[4];
    } kBuiltIn[] = {
        {"default", {{255, 255, 230, 0}, {246, 236, 216, 17}, {213, 200, 171, 37}, {40, 40, 25, 64}}},
        {"water", {{111, 168, 223, 0}, {111, 168, 223, 4}, {50, 50, 140, 35}, {20, 20, 70, 64}}},
        {"border", {{220, 0, 0, 0}, {220, 0, 0, 4}, {220, 0, 0, 35}, {220, 0, 0, 64}}},
        {"border_outline", {{50, 0, 0, 0}, {50, 0, 0, 4}, {50, 0, 0, 35}, {50, 0, 0, 64}}},
    };
    ColourRecord record;
    for (const auto& b : kBuiltIn) {
        if (std::string(b.name) != name) continue;
        record.name = b.name;
        for (int i = 0; i < 4; ++i)
            record.stops[i] = ColourStop{ScaleColourComponent(b.stops[i].r), ScaleColourComponent(b.stops[i].g),
                                         ScaleColourComponent(b.stops[i].b), b.stops[i].index};
    }
    return record;
}

void ReadColourScaleFiles(ColourScaleSet& set) {
    for (StatusBarColour& colour : set.statusBarColours) colour = StatusBarColour{255, 255, 255};
    CommonState common;
    // The common file must be first in kFiles: spreading its records overwrites every record of
    // every scale, including anything read earlier.
    for (const ColourFile& file : kFiles) {
        ReadColourFile(set, file, common);
        if (std::string(file.name) == "common") SpreadCommonRecords(set, common);
    }
}

void LoadColourScales() {
    MakeSet();
    ReadColourScaleFiles(*g_set);
}

void FreeColourScales() { g_set.reset(); }
bool HasColourScales() { return g_set != nullptr; }
ColourScaleSet* GetColourScales() { return g_set.get(); }

const char* const* GetTerrainColourNames() { return g_set != nullptr ? g_terrainNames : nullptr; }

// The lowest matching record wins. Records no file replaced are still called "default", so that
// name finds the first of them.
std::int32_t FindScaleColour(std::int32_t scale, const char* name) {
    if (g_set == nullptr || name == nullptr || name[0] == '\0' || scale < 0 || scale >= kColourScaleCount)
        return -1;
    for (std::int32_t i = 0; i < 26; ++i)
        if (CompareEntryNames(g_set->scales[scale][i].name.c_str(), name) == 0) return i;
    return -1;
}

void SetColourScaleRecordName(std::int32_t scale, std::int32_t record, const char* name) {
    if (scale < 0 || scale >= kColourScaleCount || record < 0 || record >= kColourRecordCount) return;
    if (g_set == nullptr) MakeSet();
    g_set->scales[scale][record].name = name != nullptr ? name : "";
}

// A scale out of range or a missing set leaves the active records alone, yet the table is still
// rebuilt from them.
void ActivateColourScale(std::int32_t scale) {
    if (g_set != nullptr && scale >= 0 && scale < kColourScaleCount)
        for (std::int32_t r = 0; r < kColourRecordCount; ++r) g_active[r] = g_set->scales[scale][r];
    BuildShadedColourTable();
}

const ColourRecord* GetActiveColourScale() { return g_active; }

void BuildShadedColourTable() {
    for (std::int32_t c = 0; c < kColourRecordCount; ++c) BuildColumn(c, g_active[c]);
    CGameMapBase::SetFullRedraw(true);
}

const std::uint16_t* GetShadedColourTable() { return g_table; }
