// A country's map symbols: its two shields and the thirteen markers and
// symbols the map modes draw on provinces and capitals. The pictures are
// fixed when the record is made (the shields when LoadCountryShields runs)
// and loaded when the map first asks for one, so countries of the rules
// alone (tests, the dedicated server) load no picture.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/records.h"

class CSpriteWorld;

class CountryMapSymbols {
public:
    enum Symbol : std::int32_t {
        kShield,
        kSmallShield,
        kDynasticMarker,
        kMilitaryMarker,
        kDefensiveMarker,
        kOffensiveMarker,
        kVassalMarker,
        kWarMarker,
        kCasusBelliMarker,
        kHREProvinceMarker,
        kHREEmperorMarker,
        kCasusBelliSymbol,
        kClaimSymbol,
        kTotSymbol,
        kNationalSymbol,
        kSymbolCount
    };
    // The war marker's animation: frames and tick events a frame.
    static constexpr std::int32_t kWarMarkerFrames = 11;
    static constexpr std::int32_t kWarMarkerTicksPerFrame = 15;
    static constexpr std::int32_t kShieldFrames = 4;

    // The markers of the interface style in use (the empty picture
    // without one); the shields empty until LoadCountryShields.
    CountryMapSymbols();
    ~CountryMapSymbols();
    CountryMapSymbols(const CountryMapSymbols&) = delete;
    CountryMapSymbols& operator=(const CountryMapSymbols&) = delete;

    // The picture and palette a symbol shows.
    const std::string& GetPicture(Symbol symbol) const { return entries_[symbol].picture; }
    const std::string& GetPaletteName(Symbol symbol) const { return entries_[symbol].palette; }
    // The sprite, made at the first call (null for a number outside).
    CSpriteWorld* GetSprite(Symbol symbol);
    bool HasSprite(Symbol symbol) const { return entries_[symbol].sprite != nullptr; }
    // Draws the symbol centred on the map point, half bright when fogged
    // (its picture loaded at the first drawing). False when the symbol has
    // no picture to show.
    bool Draw(Symbol symbol, Point at, bool fogged);

    // A shield's picture changes (the old sprite goes).
    void SetShieldPicture(Symbol symbol, const std::string& picture);

private:
    struct Entry {
        std::string picture;
        std::string palette;
        std::unique_ptr<CSpriteWorld> sprite;
    };
    std::array<Entry, kSymbolCount> entries_;
};

// The country's shields: "gfx\map\shields\<style>\shield_<tag><flag name>.bmp"
// and the small one under "small\smallshield_...", with the shield style,
// the index's tag and its country's flag name (empty without a country).
void LoadCountryShields(std::int32_t index, CountryMapSymbols& symbols);
