/*
 * Holds the picture, palette and sprite of each map symbol of a country and draws them. The
 * constructor and SetShieldPicture only record names; GetSprite builds the sprite at the first
 * request, and Draw goes through it. A shield whose picture changes loses its sprite, and the next
 * request builds a new one.
 */
#include "country/map_symbols.h"

#include "country/country.h"
#include "shell/palette.h"
#include "shell/sprite_world.h"
#include "ui/interface.h"
#include "world/settlement.h"

namespace {

constexpr const char* kMapSymbolsEmptyPicture = "gfx\\empty.bmp";
constexpr const char* kShieldPalette = "palette_shield.bmp";

struct MarkerFile {
    CountryMapSymbols::Symbol symbol;
    const char* file;
};
// Each row names its symbol, so the order is free, but a marker without a row would be left with
// an empty picture and palette name.
constexpr MarkerFile kMarkers[] = {
    {CountryMapSymbols::kDynasticMarker, "map\\modes\\dynastic_alliance.bmp"},
    {CountryMapSymbols::kMilitaryMarker, "map\\modes\\millitary_coop.bmp"},
    {CountryMapSymbols::kDefensiveMarker, "map\\modes\\defensive_alliance.bmp"},
    {CountryMapSymbols::kOffensiveMarker, "map\\modes\\offensive_alliance.bmp"},
    {CountryMapSymbols::kVassalMarker, "map\\modes\\vassal.bmp"},
    {CountryMapSymbols::kWarMarker, "map\\modes\\war.bmp"},
    {CountryMapSymbols::kCasusBelliMarker, "map\\modes\\casus_belli.bmp"},
    {CountryMapSymbols::kHREProvinceMarker, "map\\modes\\HREprovince.bmp"},
    {CountryMapSymbols::kHREEmperorMarker, "map\\modes\\HREemperor.bmp"},
    {CountryMapSymbols::kCasusBelliSymbol, "map\\modes\\symbol_casusbelli.bmp"},
    {CountryMapSymbols::kClaimSymbol, "map\\modes\\symbol_claim.bmp"},
    {CountryMapSymbols::kTotSymbol, "map\\modes\\symbol_tot.bmp"},
    {CountryMapSymbols::kNationalSymbol, "map\\modes\\symbol_national.bmp"},
};

}  // namespace

CountryMapSymbols::CountryMapSymbols() {
    entries_[kShield] = Entry{kMapSymbolsEmptyPicture, kShieldPalette, nullptr};
    entries_[kSmallShield] = Entry{kMapSymbolsEmptyPicture, kShieldPalette, nullptr};
    // Without an interface style the markers fall back to the shield palette; with one, the war
    // marker has a palette of its own.
    const bool styled = GetInterfaceStyleName() != nullptr;
    for (const MarkerFile& marker : kMarkers) {
        Entry& entry = entries_[marker.symbol];
        entry.picture = GetInterfaceImagePath(marker.file);
        entry.palette = !styled ? std::string(kShieldPalette)
                        : marker.symbol == kWarMarker ? GetInterfacePalettePath("palette_map_modes_war.bmp")
                                                      : GetInterfacePalettePath("palette_map_modes.bmp");
    }
}

// Defined here, where CSpriteWorld is a complete type, because the entries' unique_ptr has to
// delete it.
CountryMapSymbols::~CountryMapSymbols() = default;

// The entry owns the sprite, so a pointer to a shield is good only until SetShieldPicture changes
// its picture.
CSpriteWorld* CountryMapSymbols::GetSprite(Symbol symbol) {
    if (symbol < 0 || symbol >= kSymbolCount) return nullptr;
    Entry& entry = entries_[symbol];
    if (entry.sprite == nullptr) {
        entry.sprite = std::make_unique<CSpriteWorld>(entry.picture.c_str());
        entry.sprite->TargetMapLayer();
        // A sprite without an image is kept all the same, so the load isn't tried again at each
        // call; Draw then returns false.
        if (CImageNode* picture = entry.sprite->GetImage()) picture->SetPalette(GetPalette(entry.palette.c_str()));
        if (symbol == kShield || symbol == kSmallShield) {
            entry.sprite->SetFrameCount(kShieldFrames);
            entry.sprite->SetFrame(0);
        } else if (symbol == kWarMarker) {
            // The animation repeats: 11 frames of 15 ticks make a round of 165 ticks.
            entry.sprite->SetFrameCount(kWarMarkerFrames);
            entry.sprite->SetFrame(0);
            entry.sprite->SetTicksPerFrame(kWarMarkerTicksPerFrame);
            entry.sprite->SetPlayOnce(false);
        }
    }
    return entry.sprite.get();
}

bool CountryMapSymbols::Draw(Symbol symbol, Point at, bool fogged) {
    CSpriteWorld* sprite = GetSprite(symbol);
    if (sprite == nullptr || sprite->GetImage() == nullptr) return false;
    DrawMapPictureAt(*sprite, at, fogged);
    return true;
}

void CountryMapSymbols::SetShieldPicture(Symbol symbol, const std::string& picture) {
    if (symbol != kShield && symbol != kSmallShield) return;
    Entry& entry = entries_[symbol];
    // The same picture keeps its sprite, so calling LoadCountryShields again without a change
    // costs no reload.
    if (entry.picture == picture) return;
    entry.picture = picture;
    entry.sprite.reset();
}

// Only the paths are set here, and the pictures load when first drawn. It has to run again when
// the country's shield path changes.
void LoadCountryShields(std::int32_t index, CountryMapSymbols& symbols) {
    symbols.SetShieldPicture(CountryMapSymbols::kShield, GetShieldPicturePath(index));
    symbols.SetShieldPicture(CountryMapSymbols::kSmallShield, GetSmallShieldPath(index));
}
