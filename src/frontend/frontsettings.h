// The settings page (front-end page 13), the mods and styles it offers,
// and settings.txt as the game writes it back.
//
// Mods and styles: once per run the game reads the mod descriptions
// (Mods\*.txt, each `mod = { name dir remark shields font language
// interface colorscales }`) and every style folder's descriptions
// (`<category> = { dir name remark }` in gfx\map\shields, gfx\fonts,
// localisation, gfx\interface and db\map\colorscales, a mod's own folders
// first). Each mod record then holds the styles it offers: every style
// found, or only those its description lists for a category; a style
// found twice is offered once, the first definition winning.
//
// The page's choices take effect on ACCEPT: a new mod rebuilds the game's
// data, a new font, language, interface or map-colour style reloads what
// depends on it, music starts or stops at once; a new screen size or mode
// waits for the next start (and then nothing else is applied now either),
// but everything goes to settings.txt. BACK changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/new_front_end.h"

namespace platform {
struct DisplayMode;
}

class CDropDown;
class CKVBtn;
class CNewListBoxEntry;
class CSprite;

// The style categories, in the order settings.txt names them.
enum StyleCategory : std::int32_t {
    kStyleShields = 0,
    kStyleFonts = 1,
    kStyleLanguages = 2,
    kStyleInterfaces = 3,
    kStyleColourScales = 4,
    kStyleCategoryCount = 5,
};

// The longest mod or style name or folder kept; longer ones are cut.
inline constexpr std::size_t kStyleTextLength = 255;

struct StyleEntry {
    std::string dir;   // the style's folder, as settings.txt names it
    std::string name;  // what the drop-down shows
};

struct ModRecord {
    // Empty for the base game; "Mods\<dir>" for a mod.
    std::string folder;
    std::string name;
    // The style names the description lists, per category; an empty list
    // offers every style found.
    std::array<std::vector<std::string>, kStyleCategoryCount> declared;
    std::array<std::vector<StyleEntry>, kStyleCategoryCount> styles;

    // The mod's name as settings.txt and the mod folder take it: the
    // folder without "Mods\"; empty for the base game.
    std::string ModName() const;
};

// A drop-down entry's table index and shown text.
struct Listing {
    std::int32_t index = 0;
    std::string text;
};

// Builds the mod table once per run (later calls do nothing).
void EnumerateModsAndStyles();
// Forgets the mod table, so that the next enumeration reads the disk again
// (tests).
void ResetModsAndStyles();
bool ModsAndStylesEnumerated();

// The five readers of one style folder into a record's table.
void ReadStyles(ModRecord& record, StyleCategory category, const char* folder);
inline void ReadShieldStyles(ModRecord& record, const char* folder) { ReadStyles(record, kStyleShields, folder); }
inline void ReadFontStyles(ModRecord& record, const char* folder) { ReadStyles(record, kStyleFonts, folder); }
inline void ReadLanguages(ModRecord& record, const char* folder) { ReadStyles(record, kStyleLanguages, folder); }
inline void ReadInterfaceStyles(ModRecord& record, const char* folder) { ReadStyles(record, kStyleInterfaces, folder); }
inline void ReadColourScaleStyles(ModRecord& record, const char* folder) { ReadStyles(record, kStyleColourScales, folder); }

ModRecord& AddModRecord(std::unique_ptr<ModRecord> record);
// The record of the index; the first (the base game's) when out of range.
// Only after the enumeration.
ModRecord& GetModRecord(std::int32_t index);
std::int32_t GetModRecordCount();
// The index of the record whose folder is the active mod's (the base game
// without a mod); -1 when none matches.
std::int32_t FindActiveModRecord();

// Puts every record of the mod table in the drop-down in table order (a
// shown name met again stands for its first record) and keeps the listing
// that maps the entries back to the table. The entry of each record.
std::vector<CNewListBoxEntry*> FillModDropDown(CDropDown& dropDown);
// The record index of the drop-down's mod (one filled by FillModDropDown);
// -1 without a choice.
std::int32_t ChosenModIndex(const CDropDown& dropDown);

// Puts every entry of the table in the drop-down and the listing and
// chooses the one whose dir is `current` (letter case aside).
void FillStyleDropDown(std::vector<Listing>& listing, const std::vector<StyleEntry>& table,
                       CDropDown& dropDown, const char* current);
// The table index of the drop-down's choice; -1 without one.
std::int32_t FindListingIndex(const CDropDown& dropDown, const std::vector<Listing>& listing);

// What settings.txt holds.
struct SettingsFileValues {
    bool modDebug = false;
    bool runInBackground = false;
    std::string language = "english";
    std::int32_t width = 800;
    std::int32_t height = 600;
    bool fullScreen = true;
    bool music = true;
    std::string modName;
    std::string shields = "classic";
    std::string font = "sorvel";
    std::string interface = "sorvel";
    std::string colourScales = "sorvel";
};
// The file's text.
std::string FormatSettingsFile(const SettingsFileValues& values);
// Writes settings.txt in the program's folder (never a mod's). False, with
// a log entry, when it cannot be written.
bool WriteSettingsFile(const SettingsFileValues& values);
// Writes settings.txt from the current settings, with the mod chosen in
// the drop-down (which lists the mod table in order), or the active mod
// without one.
bool WriteCurrentSettings(const CDropDown* modDropDown);

// The screen sizes the page offers from the display modes: those of 16
// bits from 800 x 600 to 2400 x 2400, largest first, each once, as
// "<width> x <height>".
std::vector<std::string> OfferedResolutions(const std::vector<platform::DisplayMode>& modes);

class CFrontSettings : public CFrontEndPageBase {
public:
    static constexpr std::int32_t kPageId = 13;
    static constexpr const char* kBackground = "gfx\\frontend\\bg_settings.bmp";
    // The boxes, in the order of the page's table.
    enum Box : std::int32_t {
        kBoxLanguage, kBoxFont, kBoxInterface, kBoxColourScales, kBoxResolution, kBoxShields, kBoxMod,
        kBoxMusic, kBoxCount
    };
    // The drop-downs.
    enum List : std::int32_t {
        kListLanguage, kListResolution, kListFont, kListShields, kListMod, kListInterface,
        kListColourScales, kListCount
    };

    CFrontSettings();
    ~CFrontSettings() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageId; }

    // Applies the choices; true when the screen must change at the next
    // start (nothing but music is applied then).
    bool ApplySettings();
    // Writes settings.txt from the choices.
    bool SaveSettings();

    CDropDown& GetList(List which) const { return *lists_[static_cast<std::size_t>(which)]; }
    CKVBtn& GetBackButton() const { return *backButton_; }
    CKVBtn& GetAcceptButton() const { return *acceptButton_; }
    CKVBtn& GetFullScreenCheck() const { return *fullScreenCheck_; }
    CKVBtn& GetMusicCheck() const { return *musicCheck_; }
    CSprite& GetBox(Box which) const { return *boxes_[static_cast<std::size_t>(which)]; }
    bool IsFullScreenChosen() const { return fullScreen_ != 0; }
    bool IsMusicChosen() const { return musicOn_ != 0; }

private:
    // Fills the five style drop-downs from the record's tables.
    void FillStyleLists(const ModRecord& record);
    // The chosen record of the mod drop-down; the base game's without one.
    const ModRecord& ChosenMod() const;
    // The chosen style's dir, or the fallback.
    std::string ChosenStyle(StyleCategory category, const char* fallback) const;
    // The chosen screen size; false when none is chosen.
    bool ChosenResolution(std::int32_t& width, std::int32_t& height) const;
    SettingsFileValues ChosenValues() const;

    std::unique_ptr<CKVBtn> backButton_;
    std::unique_ptr<CKVBtn> acceptButton_;
    std::unique_ptr<CKVBtn> fullScreenCheck_;
    std::unique_ptr<CKVBtn> musicCheck_;
    std::array<std::unique_ptr<CSprite>, kBoxCount> boxes_;
    std::array<std::unique_ptr<CDropDown>, kListCount> lists_;
    std::int32_t shownMod_ = -1;
    std::uint8_t fullScreen_ = 1;
    std::uint8_t musicOn_ = 1;
};
