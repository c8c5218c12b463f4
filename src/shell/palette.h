// Palettes: what turns the indices of an 8-bit picture into screen colours.
//
// A palette is a file under gfx\palettes\ (the colour table of a .bmp, or a
// raw 768-byte .act table of red, green and blue). Each palette keeps its
// 256 colours and three tables of screen pixels (normal, half bright, one
// and a half bright), each pixel in both 16-bit halves of a 32-bit word so
// that the blitter can look up two pixels at once. The tables follow the
// screen's pixel format: a display-mode change rebuilds them all.
//
// Palettes are shared by name through the one palette database; GetPalette
// loads a palette the first time its name is asked for and the database
// keeps it until the program ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ternary.h"

// Which of a palette's tables an 8-bit picture is drawn with.
inline constexpr std::int32_t kDrawStyleNormal = 0;
inline constexpr std::int32_t kDrawStyleHalf = 1;
inline constexpr std::int32_t kDrawStyleBright = 2;

struct PaletteColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t reserved = 0;
};

class CPalette {
public:
    static constexpr std::size_t kMaxNameLength = 255;
    using ColourTable = std::array<std::uint32_t, 256>;

    // Loads the palette file of the name and registers the palette in the
    // database under the name (queued while the database is locked).
    explicit CPalette(const char* name);
    // A palette of the given colours, not registered (tests, generated
    // palettes); its tables are built at once.
    CPalette(const char* name, const std::array<PaletteColour, 256>& colours);
    virtual ~CPalette();
    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;

    const char* GetName() const { return name_.c_str(); }
    const std::array<PaletteColour, 256>& GetColours() const { return colours_; }
    std::array<PaletteColour, 256>& Colours() { return colours_; }

    // The table of a draw style (0 normal, 1 half, 2 bright; other values
    // give the normal table).
    const ColourTable& GetTable(std::int32_t drawStyle) const;
    const ColourTable& GetNormalTable() const { return normal_; }
    const ColourTable& GetHalfTable() const { return half_; }
    const ColourTable& GetBrightTable() const { return bright_; }

    // Fills the three tables from the colours in the screen's current
    // pixel format.
    void BuildColourTables();

    // The index among 1..255 whose colour is nearest (least squared
    // distance); the lowest index among equals. Index 0 is never chosen.
    std::int32_t FindNearestIndex(std::int32_t red, std::int32_t green, std::int32_t blue) const;

private:
    friend bool LoadPaletteFile(const char* name, CPalette& palette);
    friend bool ReadPaletteBmp(CPalette& palette, const char* path);
    friend bool ReadPaletteAct(CPalette& palette, const char* path);

    std::string name_;
    std::array<PaletteColour, 256> colours_{};
    ColourTable normal_{};
    ColourTable half_{};
    ColourTable bright_{};
};

// The palette database: palettes by name, compared without regard to case.
class CPaletteDB : public CTernary<CPalette*> {
public:
    CPaletteDB() = default;
    // Deletes every palette.
    ~CPaletteDB() override;
};

// The database, made on first use.
CPaletteDB& GetPaletteDatabase();
bool HasPaletteDatabase();
// Deletes the database and every palette in it (shutdown, tests). Pictures
// that still refer to a palette must be gone first.
void DestroyPaletteDatabase();
// Rebuilds the tables of every palette in the database for the screen's
// current pixel format (the video device after a mode change).
void RebuildPaletteTables();

// The palette of the name, loaded and registered the first time. Null for
// an empty name.
CPalette* GetPalette(const char* name);

// Reads "gfx\palettes\<name>" into the palette by the name's ending (".bmp"
// or ".act", without regard to case), then builds the tables. False for any
// other ending. Colours a file does not give stay black.
bool LoadPaletteFile(const char* name, CPalette& palette);
// The colour table of a .bmp; a missing file or one that is not a .bmp
// shows "Palette '%s' not found!" in the critical-error box. True.
bool ReadPaletteBmp(CPalette& palette, const char* path);
// 256 entries of red, green, blue; a missing or short file reads what it
// has (and is noted in the mod debug log). True.
bool ReadPaletteAct(CPalette& palette, const char* path);
