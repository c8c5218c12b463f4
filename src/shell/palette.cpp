/*
 * Turns palette files into lookup tables of screen pixels and shares the results by name.
 * GetPalette looks a name up in the database; on a miss it makes a CPalette, whose constructor
 * reads the file, builds the tables and adds itself to the database. The readers fill in colours
 * only, so LoadPaletteFile builds the tables after them, and code that changes colours through
 * Colours() has to call BuildColourTables itself. The tables depend on the screen's pixel format
 * too, so RebuildPaletteTables has to run after that format changes.
 */
#include "shell/palette.h"

#include <cstring>
#include <limits>
#include <memory>

#include "core/critical_error.h"
#include "core/file.h"
#include "core/mod_file.h"
#include "core/text_helpers.h"
#include "shell/DirectDraw.h"
#include "shell/bitmap.h"

namespace {

std::unique_ptr<CPaletteDB> g_paletteDatabase;

// A 16-bit pixel in both halves of a table word.
std::uint32_t BothHalves(std::int32_t pixel) {
    // The mask keeps stray high bits out of the upper half: pixel 0xF800 becomes 0xF800F800.
    auto p = static_cast<std::uint32_t>(pixel) & 0xFFFFu;
    return p | (p << 16);
}

// True when the name ends with the ending, compared without regard to case.
bool EndsWith(const char* name, const char* ending) {
    std::size_t n = std::strlen(name);
    std::size_t e = std::strlen(ending);
    // The length test comes first: with a name shorter than the ending, name + n - e would point
    // before the string.
    return n >= e && CompareEntryNames(name + n - e, ending) == 0;
}

}  // namespace

// ----------------------------------------------------------------- CPalette

CPalette::CPalette(const char* name) : name_(name != nullptr ? name : "") {
    // The name is cut before it is used as file name and key; GetPalette cuts its key to the same
    // length, so the two match.
    if (name_.size() > kMaxNameLength) name_.resize(kMaxNameLength);
    LoadPaletteFile(name_.c_str(), *this);
    GetPaletteDatabase().Add(name_.c_str(), this);
}

CPalette::CPalette(const char* name, const std::array<PaletteColour, 256>& colours)
    : name_(name != nullptr ? name : ""), colours_(colours) {
    if (name_.size() > kMaxNameLength) name_.resize(kMaxNameLength);
    BuildColourTables();
}

CPalette::~CPalette() = default;

const CPalette::ColourTable& CPalette::GetTable(std::int32_t drawStyle) const {
    switch (drawStyle) {
        case kDrawStyleHalf:
            return half_;
        case kDrawStyleBright:
            return bright_;
        default:
            return normal_;
    }
}

void CPalette::BuildColourTables() {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const PaletteColour& c = colours_[i];
        normal_[i] = BothHalves(PixelFromRGB(c.red, c.green, c.blue));
        half_[i] = BothHalves(PixelFromRGB(c.red / 2, c.green / 2, c.blue / 2));
        // One and a half times each channel, rounded down; PixelFromRGB
        // caps it at 255.
        bright_[i] = BothHalves(
            PixelFromRGB(c.red + c.red / 2, c.green + c.green / 2, c.blue + c.blue / 2));
    }
}

std::int32_t CPalette::FindNearestIndex(std::int32_t red, std::int32_t green,
                                        std::int32_t blue) const {
    std::int32_t best = 1;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::int32_t i = 1; i < 256; ++i) {
        const PaletteColour& c = colours_[static_cast<std::size_t>(i)];
        // The wanted channels are not limited to 0..255, so the sums are 64-bit: a red of 100000
        // already gives a square near 10,000,000,000.
        std::int64_t dr = std::int64_t{c.red} - red;
        std::int64_t dg = std::int64_t{c.green} - green;
        std::int64_t db = std::int64_t{c.blue} - blue;
        std::int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// --------------------------------------------------------------- database

CPaletteDB::~CPaletteDB() { Clear(); }

CPaletteDB& GetPaletteDatabase() {
    if (!g_paletteDatabase) g_paletteDatabase = std::make_unique<CPaletteDB>();
    return *g_paletteDatabase;
}

bool HasPaletteDatabase() { return g_paletteDatabase != nullptr; }

void DestroyPaletteDatabase() {
    // Palettes queued while the database is locked are inserted first so
    // that the database deletes them too.
    if (g_paletteDatabase && g_paletteDatabase->IsBusy()) g_paletteDatabase->Unlock();
    g_paletteDatabase.reset();
}

void RebuildPaletteTables() {
    // Without a database there is nothing to rebuild, and a palette loaded later builds its tables
    // in the format of that moment.
    if (!g_paletteDatabase) return;
    g_paletteDatabase->Walk([](CPalette* palette) { palette->BuildColourTables(); });
}

CPalette* GetPalette(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    std::string key(name);
    // Uncut, a name of 300 characters would miss the palette registered under its first 255 and
    // load it again on each call.
    if (key.size() > CPalette::kMaxNameLength) key.resize(CPalette::kMaxNameLength);
    if (CPalette* found = GetPaletteDatabase().Lookup(key.c_str())) return found;
    // The palette registers itself; the database owns it from then on.
    return new CPalette(key.c_str());
}

// ------------------------------------------------------------------ files

bool LoadPaletteFile(const char* name, CPalette& palette) {
    char path[kStringSize];
    FormatString(path, "gfx\\palettes\\%s", name != nullptr ? name : "");
    bool read = false;
    if (EndsWith(path, ".bmp")) {
        read = ReadPaletteBmp(palette, path);
    } else if (EndsWith(path, ".act")) {
        read = ReadPaletteAct(palette, path);
    } else {
        MOD_LOG("Palette \"%s\" is neither a .bmp nor an .act file; its colours stay black.\n",
                path);
    }
    // Built even when no reader ran or the file was missing, so that the tables match the colours
    // the palette holds.
    palette.BuildColourTables();
    return read;
}

bool ReadPaletteBmp(CPalette& palette, const char* path) {
    std::uint8_t table[kBmpColourTableSize];
    if (ReadBmpColourTable(path, table) == 0) {
        CriticalError("Palette '%s' not found!", path);
        // The result tells that the ending was a known one, not that colours were read.
        return true;
    }
    // The file's entries are blue, green, red, reserved.
    for (std::size_t i = 0; i < 256; ++i) {
        PaletteColour& c = palette.colours_[i];
        c.blue = table[4 * i];
        c.green = table[4 * i + 1];
        c.red = table[4 * i + 2];
        c.reserved = table[4 * i + 3];
    }
    return true;
}

bool ReadPaletteAct(CPalette& palette, const char* path) {
    CFile file;
    // Open gives true on failure, the reverse of Read below.
    if (file.Open(path)) {
        MOD_LOG("Palette \"%s\" not found; its colours stay black.\n", path);
        return true;
    }
    for (std::size_t i = 0; i < 256; ++i) {
        std::uint8_t rgb[3];
        if (!file.Read(sizeof rgb, rgb)) {
            MOD_LOG("Palette \"%s\" holds only %zu of 256 colours; the rest stay black.\n", path,
                    i);
            break;
        }
        // Written only after a full triple was read: a file of 302 bytes sets entries 0 to 99 and
        // leaves its last two bytes unused.
        PaletteColour& c = palette.colours_[i];
        c.red = rgb[0];
        c.green = rgb[1];
        c.blue = rgb[2];
    }
    return true;
}
