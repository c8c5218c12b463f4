/*
 * Lets the player pick mod, language, font, interface, shields, colour scales, resolution, full
 * screen and music, and writes the choice to settings.txt. Description files are read once into
 * g_mods, where record 0 is the base game; the page fills its drop-downs from that table and keeps
 * g_modListing and g_styleListings to turn a selection back into a table index. Enumeration must
 * therefore come before filling, and the style lists must be refilled when the chosen mod changes.
 * Accept first applies what can change while running, then saves the choices, including those that
 * wait for a restart.
 */
#include "frontend/frontsettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/fault_report.h"
#include "core/hat.h"
#include "core/hat_reader.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/shell_settings.h"
#include "shell/song.h"
#include "shell/sprite.h"
#include "shell/winmain.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/message_types.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"

namespace {

constexpr const char* kModsFolder = "Mods";

// Per category: the key of its descriptions and its base folder.
struct CategoryInfo {
    const char* key;
    const char* folder;
};
// The rows must follow the order of StyleCategory: its values index this table, ModRecord::styles
// and ModRecord::declared alike.
constexpr CategoryInfo kCategories[kStyleCategoryCount] = {
    {"shields", "gfx\\map\\shields"}, {"font", "gfx\\fonts"},          {"language", "localisation"},
    {"interface", "gfx\\interface"},  {"colorscales", "db\\map\\colorscales"}};

// Index 0 is the base game, added before the Mods folder is read; code that finds no mod falls
// back on it. The records are held by pointer, so a reference to one stays good while the vector
// grows, until ResetModsAndStyles.
std::vector<std::unique_ptr<ModRecord>> g_mods;
bool g_enumerated = false;
// What the drop-downs of the settings page show, mapped back to table
// indexes: the mod table and the five style tables of the chosen mod.
std::vector<Listing> g_modListing;
std::array<std::vector<Listing>, kStyleCategoryCount> g_styleListings;

// Case is ignored, and a null b counts as empty text. So the base record, whose folder is empty,
// matches when get_mod_dir gives null.
bool SameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b != nullptr ? b : "") == 0; }

// The name needs at least one character before the extension: "a.txt" passes, ".txt" does not.
bool EndsWithTxt(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".txt") == 0;
}

std::string ValueText(association& entry) {
    basic_value& value = entry.get_value();
    return value.text().empty() ? std::string(value.c_str()) : value.text();
}

// A name or folder from a description, cut to the longest kept.
std::string KeptText(association& entry, const char* file) {
    std::string text = ValueText(entry);
    if (text.size() > kStyleTextLength) {
        MOD_LOG("%s: %s is %zu characters long; it is cut to %zu.\n", file, entry.name().c_str(),
                text.size(), kStyleTextLength);
        text.resize(kStyleTextLength);
    }
    return text;
}

// A folder name from a description: one name, never a path.
bool IsOneFolderName(const std::string& dir) {
    // Separators, colons and the two dot names are refused because the result is joined behind a
    // parent folder: "Foo" passes, "..\Foo" and "C:Foo" do not. Empty text fails too, so a style
    // block without a dir is left out.
    return !dir.empty() && dir != "." && dir != ".." && dir.find_first_of("\\/:") == std::string::npos;
}

void LogUnknown(association& entry) {
    MOD_LOG("Header not taken in account: %s\n", association_to_string(entry).c_str());
}

// The description files of a folder, each read whole; those that do not
// open or parse are skipped.
template <typename Visit>
void ForEachDescription(const std::string& folder, Visit visit) {
    // The visitor gets the parsed list and the path for its log messages. The list lives only for
    // that call, so a visitor must copy what it keeps.
    for (const std::string& name : platform::ListDataFolder(folder)) {
        const std::string path = folder + "\\" + name;
        if (!EndsWithTxt(name) || platform::DataFolderExists(path)) continue;
        std::FILE* file = open_modifiable_file(path.c_str(), "rb");
        if (file == nullptr) continue;
        std::unique_ptr<association_list> list = read_hat_stream(file);
        std::fclose(file);
        if (list != nullptr) visit(*list, path);
    }
}

// Turns the "mod" blocks of a file into records and then gathers their styles. The styles wait
// until a block is read to its end, because they need its folder and its declared lists, which may
// stand in any order.
void ReadModDescription(association_list& list, const std::string& path) {
    for (association& entry : list) {
        if (entry.name() != "mod" || entry.is_simple()) {
            LogUnknown(entry);
            continue;
        }
        auto record = std::make_unique<ModRecord>();
        // A bad dir only marks the record: the other entries are still read, so unknown ones are
        // logged, and the record is dropped after the loop.
        bool refused = false;
        for (association& child : *entry.get_children()) {
            const std::string& key = child.name();
            if (key == "name" && child.is_simple()) {
                record->name = KeptText(child, path.c_str());
            } else if (key == "dir" && child.is_simple()) {
                const std::string dir = KeptText(child, path.c_str());
                if (!IsOneFolderName(dir)) {
                    MOD_LOG("%s: the mod's dir \"%s\" is not one folder name; the mod is left out.\n",
                            path.c_str(), dir.c_str());
                    refused = true;
                } else {
                    // Foo becomes Mods\Foo, the form FindActiveModRecord compares with
                    // get_mod_dir.
                    record->folder = std::string(kModsFolder) + "\\" + dir;
                }
            } else if (key == "remark") {
            } else {
                const auto category = std::find_if(std::begin(kCategories), std::end(kCategories),
                                                   [&](const CategoryInfo& c) { return key == c.key; });
                if (category == std::end(kCategories) || child.is_simple()) {
                    LogUnknown(child);
                    continue;
                }
                // The distance from the table's start is the category number: "language" is the
                // third row, so index 2. Repeated blocks add to the same list.
                auto& declared = record->declared[static_cast<std::size_t>(category - kCategories)];
                for (association& listed : *child.get_children()) declared.push_back(KeptText(listed, path.c_str()));
            }
        }
        if (refused) continue;
        ModRecord& added = AddModRecord(std::move(record));
        // The mod's own folder is read before the base one, because ReadStyles keeps the first
        // style of a given dir. A mod without a dir gets the base styles alone.
        for (std::int32_t c = 0; c < kStyleCategoryCount; ++c) {
            const auto category = static_cast<StyleCategory>(c);
            if (!added.folder.empty())
                ReadStyles(added, category, (added.folder + "\\" + kCategories[c].folder).c_str());
            ReadStyles(added, category, kCategories[c].folder);
        }
    }
}

}  // namespace

// Cuts "Mods" and its backslash, 5 characters: Mods\Foo gives Foo. The base game's empty folder
// gives an empty name.
std::string ModRecord::ModName() const {
    const std::size_t prefix = std::strlen(kModsFolder) + 1;
    return folder.size() > prefix ? folder.substr(prefix) : std::string();
}

// ---------------------------------------------------------- enumeration

void ReadStyles(ModRecord& record, StyleCategory category, const char* folder) {
    // Styles are added to what the record already has, so the function can run over several
    // folders in turn; the order of the calls decides which of two equal dirs is kept.
    const auto c = static_cast<std::size_t>(category);
    auto& table = record.styles[c];
    const auto& declared = record.declared[c];
    ForEachDescription(folder, [&](association_list& list, const std::string& path) {
        for (association& entry : list) {
            if (entry.name() != kCategories[c].key || entry.is_simple()) {
                LogUnknown(entry);
                continue;
            }
            StyleEntry style;
            for (association& child : *entry.get_children()) {
                if (child.name() == "dir" && child.is_simple()) {
                    style.dir = KeptText(child, path.c_str());
                } else if (child.name() == "name" && child.is_simple()) {
                    style.name = KeptText(child, path.c_str());
                } else if (child.name() != "remark") {
                    LogUnknown(child);
                }
            }
            if (!IsOneFolderName(style.dir)) {
                MOD_LOG("%s: the style's dir \"%s\" is not one folder name; the style is left out.\n",
                        path.c_str(), style.dir.c_str());
                continue;
            }
            // The first definition met wins: a mod's own hides the base's.
            if (std::any_of(table.begin(), table.end(),
                            [&](const StyleEntry& e) { return SameText(e.dir, style.dir.c_str()); }))
                continue;
            // An empty declared list lets every style through; otherwise the dir must be in it,
            // whatever its case. With "blue" declared, a base style "Blue" stays and "red" goes.
            if (!declared.empty() &&
                std::none_of(declared.begin(), declared.end(),
                             [&](const std::string& d) { return SameText(d, style.dir.c_str()); }))
                continue;
            table.push_back(std::move(style));
        }
    });
}

ModRecord& AddModRecord(std::unique_ptr<ModRecord> record) {
    g_mods.push_back(std::move(record));
    return *g_mods.back();
}

ModRecord& GetModRecord(std::int32_t index) {
    // A bad index gives the base record. The table must not be empty, so EnumerateModsAndStyles
    // has to have run.
    if (index < 0 || index >= GetModRecordCount()) index = 0;
    return *g_mods[static_cast<std::size_t>(index)];
}

std::int32_t GetModRecordCount() { return static_cast<std::int32_t>(g_mods.size()); }

// Compares whole folders, such as Mods\Foo, with the active one. With no active folder the text is
// empty and record 0 answers; -1 means that no record describes the active mod.
std::int32_t FindActiveModRecord() {
    const char* active = get_mod_dir();
    for (std::int32_t i = 0; i < GetModRecordCount(); ++i)
        if (SameText(g_mods[static_cast<std::size_t>(i)]->folder, active)) return i;
    return -1;
}

void EnumerateModsAndStyles() {
    if (g_enumerated) return;
    g_enumerated = true;
    // The base game goes in first to get index 0. Its folder stays empty, which marks it as no
    // mod.
    auto base = std::make_unique<ModRecord>();
    base->name = GetText("FESETTINGS_ORIGINAL");
    ModRecord& added = AddModRecord(std::move(base));
    for (std::int32_t c = 0; c < kStyleCategoryCount; ++c)
        ReadStyles(added, static_cast<StyleCategory>(c), kCategories[c].folder);
    ForEachDescription(kModsFolder, ReadModDescription);
}

void ResetModsAndStyles() {
    g_mods.clear();
    g_enumerated = false;
    g_modListing.clear();
    for (auto& listing : g_styleListings) listing.clear();
}

bool ModsAndStylesEnumerated() { return g_enumerated; }

// ------------------------------------------------------------ listings

std::vector<CNewListBoxEntry*> FillModDropDown(CDropDown& dropDown) {
    // The entries come back in record order, so the page can select one by the record's index. The
    // drop-down is not cleared here, so it has to arrive empty.
    g_modListing.clear();
    std::vector<CNewListBoxEntry*> entries;
    for (std::int32_t i = 0; i < GetModRecordCount(); ++i) {
        entries.push_back(dropDown.AddItem(GetModRecord(i).name.c_str(), i));
        // The listing keeps its own copy of the name, so ApplySettings can rename record 0 and the
        // shown text is still found.
        g_modListing.push_back(Listing{i, GetModRecord(i).name});
    }
    return entries;
}

std::int32_t ChosenModIndex(const CDropDown& dropDown) { return FindListingIndex(dropDown, g_modListing); }

void FillStyleDropDown(std::vector<Listing>& listing, const std::vector<StyleEntry>& table,
                       CDropDown& dropDown, const char* current) {
    listing.clear();
    CNewListBoxEntry* chosen = nullptr;
    for (std::size_t i = 0; i < table.size(); ++i) {
        CNewListBoxEntry* entry = dropDown.AddItem(table[i].name.c_str(), static_cast<std::int32_t>(i));
        listing.push_back(Listing{static_cast<std::int32_t>(i), table[i].name});
        if (chosen == nullptr && SameText(table[i].dir, current)) chosen = entry;
    }
    // Without a match nothing is selected, and ChosenStyle later gives its fallback.
    if (chosen != nullptr) dropDown.SetSelection(chosen);
}

// Goes from the selected text back to a table index. When two rows show the same text, ignoring
// case, the first one's index is returned; -1 means no selection or no such text.
std::int32_t FindListingIndex(const CDropDown& dropDown, const std::vector<Listing>& listing) {
    CNewListBoxEntry* selection = dropDown.GetSelection();
    if (selection == nullptr) return -1;
    const char* text = selection->GetText();
    for (const Listing& entry : listing)
        if (SameText(entry.text, text)) return entry.index;
    return -1;
}

// --------------------------------------------------------- settings.txt

namespace {

// Carries the value both as the word and as a number: a switch that is on is "yes" with 1, a width
// of 800 is "800" with 800.
association Word(const char* name, const std::string& word, basic_value::Kind kind, std::int32_t number) {
    return association(name, basic_value::FromToken(kind, word, number));
}
association Switch(const char* name, bool on) { return Word(name, on ? "yes" : "no", basic_value::kBool, on ? 1 : 0); }
association Number(const char* name, std::int32_t n) { return Word(name, std::to_string(n), basic_value::kInt, n); }
association Text(const char* name, const std::string& text) { return association(name, basic_value(text)); }
association Block(const char* name, std::vector<association> children) {
    auto list = std::make_unique<association_list>(std::move(children));
    return association::from_list(name, std::move(list));
}

// Fixes the order and nesting of settings.txt for both the formatted text and the written file, so
// the two agree. Blocks are built from the inside out, size before graphics and style before
// lastmod, because a child list is moved away when its block is made.
association_list SettingsTree(const SettingsFileValues& v) {
    association_list tree;
    tree.push_back(Switch("moddebug", v.modDebug));
    tree.push_back(Switch("runbackground", v.runInBackground));
    std::vector<association> gui;
    gui.push_back(Text("language", "l_" + v.language));
    tree.push_back(Block("gui", std::move(gui)));
    std::vector<association> size;
    size.push_back(Number("x", v.width));
    size.push_back(Number("y", v.height));
    std::vector<association> graphics;
    graphics.push_back(Block("size", std::move(size)));
    graphics.push_back(Switch("fullscreen", v.fullScreen));
    tree.push_back(Block("graphics", std::move(graphics)));
    tree.push_back(Switch("music", v.music));
    std::vector<association> style;
    style.push_back(Text("shields", v.shields));
    style.push_back(Text("font", v.font));
    style.push_back(Text("interface", v.interface));
    style.push_back(Text("colorscales", v.colourScales));
    std::vector<association> lastmod;
    lastmod.push_back(Text("dir", v.modName));
    lastmod.push_back(Block("style", std::move(style)));
    tree.push_back(Block("lastmod", std::move(lastmod)));
    return tree;
}

std::string OrFallback(const char* text, const char* fallback) {
    return text != nullptr && *text != '\0' ? std::string(text) : std::string(fallback);
}

}  // namespace

std::string FormatSettingsFile(const SettingsFileValues& values) {
    association_list tree = SettingsTree(values);
    return format_association_list(tree, 0);
}

bool WriteSettingsFile(const SettingsFileValues& values) {
    association_list tree = SettingsTree(values);
    return write_hat_file("settings.txt", tree, false);
}

// Saves the settings in force, unlike SaveSettings, which saves what the page shows. Only the mod
// can come from a drop-down, and that only when one is passed and the mods have been read.
bool WriteCurrentSettings(const CDropDown* modDropDown) {
    const ShellSettings& s = GetShellSettings();
    SettingsFileValues v;
    v.modDebug = get_mod_debug();
    v.runInBackground = s.RunInBackground != 0;
    v.language = s.LanguageName;
    v.width = s.ScreenWidth;
    v.height = s.ScreenHeight;
    // The setting is kept the other way round: Windowed 0 is full screen, and MusicOff 0 below is
    // music on.
    v.fullScreen = s.Windowed == 0;
    v.music = s.MusicOff == 0;
    if (modDropDown != nullptr && ModsAndStylesEnumerated()) {
        const std::int32_t index = ChosenModIndex(*modDropDown);
        v.modName = GetModRecord(index < 0 ? 0 : index).ModName();
    } else if (const char* active = get_mod_dir()) {
        v.modName = strip_directory(active);
    }
    v.shields = OrFallback(s.ShieldStyle, "classic");
    v.font = OrFallback(s.FontStyle, "sorvel");
    v.interface = OrFallback(GetInterfaceStyleName(), "sorvel");
    v.colourScales = OrFallback(s.ColourScaleStyle, "sorvel");
    return WriteSettingsFile(v);
}

std::vector<std::string> OfferedResolutions(const std::vector<platform::DisplayMode>& offered) {
    std::vector<DisplayMode> modes = offered;
    KeepDisplayModes(modes, 16);
    std::vector<std::string> texts;
    for (const DisplayMode& mode : modes) {
        if (mode.width < kMinScreenWidth || mode.width > kMaxScreenSide || mode.height < kMinScreenHeight ||
            mode.height > kMaxScreenSide)
            continue;
        // The text is the key for duplicates, and ChosenResolution reads the numbers back from it,
        // so its form must match the scan format there. Two modes of 800 by 600 give one row, "800
        // x 600".
        const std::string text = std::to_string(mode.width) + " x " + std::to_string(mode.height);
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    }
    return texts;
}

// ----------------------------------------------------------------- page

namespace {

struct BoxPlace {
    const char* picture;
    std::int32_t centreX;
    std::int32_t top;
    const char* caption;
};
constexpr BoxPlace kBoxes[CFrontSettings::kBoxCount] = {
    {"ibb\\box_doublesize_dropdown.bmp", 150, 111, "FESETTINGS_LANGUAGE"},
    {"ibb\\box_doublesize_dropdown.bmp", 400, 111, "FESETTINGS_FONT"},
    {"ibb\\box_doublesize_dropdown.bmp", 650, 111, "FESETTINGS_INTERFACE"},
    {"ibb\\box_doublesize_dropdown.bmp", 150, 229, "FESETTINGS_COLORSCALES"},
    {"ibb\\box_triplesize.bmp", 400, 229, "FESETTINGS_RESOLUTION"},
    {"ibb\\box_doublesize_dropdown.bmp", 650, 229, "FESETTINGS_SHIELDS"},
    {"ibb\\box_doublesize_dropdown.bmp", 400, 387, "FESETTINGS_MOD"},
    {"ibb\\box_singlesize.bmp", 400, 504, "FESETTINGS_MUSIC"},
};

// Per drop-down: its box, its empty text and the style it lists.
struct ListPlace {
    CFrontSettings::Box box;
    const char* emptyText;
    std::int32_t category;  // a StyleCategory, or -1
};
// The rows follow the order of the page's List values; ChosenStyle turns a row number here back
// into a List.
constexpr ListPlace kLists[CFrontSettings::kListCount] = {
    {CFrontSettings::kBoxLanguage, "DROPDOWN_NO_LANGUAGE", kStyleLanguages},
    {CFrontSettings::kBoxResolution, "DROPDOWN_NO_RESOLUTION", -1},
    {CFrontSettings::kBoxFont, "DROPDOWN_NO_FONT", kStyleFonts},
    {CFrontSettings::kBoxShields, "DROPDOWN_NO_SHIELDS", kStyleShields},
    {CFrontSettings::kBoxMod, "DROPDOWN_NO_MOD", -1},
    {CFrontSettings::kBoxInterface, "DROPDOWN_NO_INTERFACE", kStyleInterfaces},
    {CFrontSettings::kBoxColourScales, "DROPDOWN_NO_COLORSCALES", kStyleColourScales},
};

std::string PicturePath(const char* file) {
    return GetInterfaceStyleName() != nullptr ? GetInterfaceImagePath(file) : std::string("gfx\\empty.bmp");
}

// The current style of a category.
const char* CurrentStyle(StyleCategory category) {
    // The pointers lead into the live settings, so the text is to be used at once and not kept
    // across ApplySettings.
    const ShellSettings& s = GetShellSettings();
    switch (category) {
        case kStyleShields: return s.ShieldStyle;
        case kStyleFonts: return s.FontStyle;
        case kStyleLanguages: return s.LanguageName;
        case kStyleInterfaces: return GetInterfaceStyleName() != nullptr ? GetInterfaceStyleName() : "";
        default: return s.ColourScaleStyle;
    }
}

// Clears springsBack before setting the state, since the page later reads state as the on or off
// value of the box.
void SetCheck(CKVBtn& box, bool checked) {
    box.springsBack = 0;
    if (checked)
        box.Press();
    else
        box.Release();
}

FrontEndShadow ShadowOfBox(CFrontSettings::Box box) {
    return box == CFrontSettings::kBoxResolution ? kShadowTripleBox : kShadowDoubleBox;
}

}  // namespace

CFrontSettings::CFrontSettings() : CFrontEndPageBase(kBackground) {
    const ShellSettings& settings = GetShellSettings();
    const std::int32_t ox = settings.ScreenOffsetX;
    const std::int32_t oy = settings.ScreenOffsetY;
    CFont* bold14 = GetFont("14bold.bmp");
    CFont* bold18 = GetFont("18bold.bmp");
    CFont* bold20 = GetFont("20bold.bmp");

    const std::string button = PicturePath("ibb\\btn_frontend.bmp");
    backButton_ = std::make_unique<CKVBtn>(button.c_str(), 0);
    acceptButton_ = std::make_unique<CKVBtn>(button.c_str(), 1);
    backButton_->hotkey = 14;
    acceptButton_->hotkey = 97;
    DrawButtonCaption(*backButton_, "FEBTN_BACK", bold14);
    DrawButtonCaption(*acceptButton_, "FEBTN_ACCEPT", bold14);
    backButton_->SetPosition(ox + 642, oy + 504);
    acceptButton_->SetPosition(ox + 642, oy + 552);

    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        auto box = std::make_unique<CSprite>(PicturePath(kBoxes[i].picture).c_str());
        // The captions are painted into the picture once, here, so Draw has only the picture to
        // show.
        box->ReloadImage();
        const std::int32_t width = box->GetWidth();
        box->SetPosition(ox + kBoxes[i].centreX - width / 2, oy + kBoxes[i].top);
        // A missing picture or font leaves out the text, but the box is still placed and kept: the
        // lists and Draw use boxes_ without a null check.
        if (CImage* picture = box->GetImage(); picture != nullptr && bold20 != nullptr) {
            // The music box is one line high: its line beside the check box
            // is its caption (a title over it would print the word twice,
            // one over the other).
            if (i != kBoxMusic)
                bold20->DrawCentredShadowed(GetText(kBoxes[i].caption), width / 2, 10, *picture,
                                            GetInterfaceColour(kColourInfo));
            const char* inner = i == kBoxResolution ? "FESETTINGS_FULLSCREEN" : i == kBoxMusic ? "FESETTINGS_MUSIC" : nullptr;
            if (inner != nullptr && bold18 != nullptr)
                bold18->DrawLeftShadowed(GetText(inner), 63, i == kBoxResolution ? 81 : 7, *picture,
                                         GetInterfaceColour(kColourStandard));
        }
        boxes_[i] = std::move(box);
    }
    // The check boxes stand beside the lines painted at x 63 above, so their offsets go with those
    // of the text: 82 down beside 81, and 8 beside 7.
    const Point resolutionBox = boxes_[kBoxResolution]->GetPosition();
    const Point musicBox = boxes_[kBoxMusic]->GetPosition();
    const std::string check = PicturePath("ibb\\btn_checkbox.bmp");
    fullScreenCheck_ = std::make_unique<CKVBtn>(check.c_str(), 2);
    musicCheck_ = std::make_unique<CKVBtn>(check.c_str(), 3);
    fullScreenCheck_->SetPosition(resolutionBox.x + 39, resolutionBox.y + 82);
    musicCheck_->SetPosition(musicBox.x + 39, musicBox.y + 8);

    for (std::size_t i = 0; i < lists_.size(); ++i) {
        lists_[i] = std::make_unique<CDropDown>(GetText(kLists[i].emptyText));
        const Point box = boxes_[static_cast<std::size_t>(kLists[i].box)]->GetPosition();
        lists_[i]->SetPosition(box.x + 12, box.y + (i == kListResolution ? 44 : 42));
    }

    // Must precede the next lines: it makes record 0, which GetModRecord needs even for an unknown
    // active mod.
    EnumerateModsAndStyles();
    CDropDown& mods = GetList(kListMod);
    const std::vector<CNewListBoxEntry*> modEntries = FillModDropDown(mods);
    // An active mod that no record describes: the base game's styles, and
    // no mod chosen.
    shownMod_ = FindActiveModRecord();
    mods.SetSelection(shownMod_ >= 0 ? modEntries[static_cast<std::size_t>(shownMod_)] : nullptr);
    FillStyleLists(GetModRecord(shownMod_ < 0 ? 0 : shownMod_));

    EnumerateDisplayModes(16);
    CDropDown& sizes = GetList(kListResolution);
    const std::string current =
        std::to_string(settings.ScreenWidth) + " x " + std::to_string(settings.ScreenHeight);
    CNewListBoxEntry* currentSize = nullptr;
    std::int32_t value = 0;
    for (const std::string& text : OfferedResolutions(GetDisplayModes())) {
        CNewListBoxEntry* entry = sizes.AddItem(text.c_str(), value++);
        if (text == current) currentSize = entry;
    }
    // The size in force is shown even when the display lists no mode of it
    // (a window of any size, a display that lists only its own size).
    if (currentSize == nullptr && settings.ScreenWidth >= kMinScreenWidth && settings.ScreenWidth <= kMaxScreenSide &&
        settings.ScreenHeight >= kMinScreenHeight && settings.ScreenHeight <= kMaxScreenSide)
        currentSize = sizes.AddItem(current.c_str(), value++);
    // The selection is null when the size in force is outside the limits too; ChosenResolution
    // then gives false and the size is left as it is.
    sizes.SetSelection(currentSize);

    fullScreen_ = settings.Windowed == 0 ? 1 : 0;
    musicOn_ = settings.MusicOff == 0 ? 1 : 0;
    SetCheck(*fullScreenCheck_, fullScreen_ != 0);
    SetCheck(*musicCheck_, musicOn_ != 0);
    LowerInputGuard();
}

CFrontSettings::~CFrontSettings() = default;

// Runs on opening and after a change of mod, to keep the rows and g_styleListings in step with the
// chosen record. It selects the style in force if the record has it; a style picked but not yet
// accepted is not kept.
void CFrontSettings::FillStyleLists(const ModRecord& record) {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        if (kLists[i].category < 0) continue;
        const auto category = static_cast<StyleCategory>(kLists[i].category);
        lists_[i]->Clear();
        FillStyleDropDown(g_styleListings[static_cast<std::size_t>(category)],
                          record.styles[static_cast<std::size_t>(category)], *lists_[i], CurrentStyle(category));
    }
}

// Reads the drop-down and not shownMod_, so a mod picked since the page opened counts at once.
const ModRecord& CFrontSettings::ChosenMod() const {
    const std::int32_t index = ChosenModIndex(GetList(kListMod));
    return GetModRecord(index < 0 ? 0 : index);
}

// Gives the dir behind the selected row, or the fallback when nothing is selected or the index
// lies outside the chosen mod's table. The listing must have been filled from that same mod.
std::string CFrontSettings::ChosenStyle(StyleCategory category, const char* fallback) const {
    List list = kListShields;
    for (std::size_t i = 0; i < lists_.size(); ++i)
        if (kLists[i].category == category) list = static_cast<List>(i);
    const auto c = static_cast<std::size_t>(category);
    const std::int32_t index = FindListingIndex(GetList(list), g_styleListings[c]);
    const auto& table = ChosenMod().styles[c];
    if (index < 0 || index >= static_cast<std::int32_t>(table.size())) return fallback;
    return table[static_cast<std::size_t>(index)].dir;
}

// With no selection the two outputs keep what the caller put in, so callers load them with the
// size in force first. "1024 x 768" yields 1024, 768 and true.
bool CFrontSettings::ChosenResolution(std::int32_t& width, std::int32_t& height) const {
    CNewListBoxEntry* selection = GetList(kListResolution).GetSelection();
    if (selection == nullptr) return false;
    return std::sscanf(selection->GetText(), "%d x %d", &width, &height) == 2;
}

// Reads the widgets rather than the settings, so a size or style that waits for a restart is
// included. The debug and background switches have no widget here and are carried over.
SettingsFileValues CFrontSettings::ChosenValues() const {
    const ShellSettings& s = GetShellSettings();
    SettingsFileValues v;
    v.modDebug = get_mod_debug();
    v.runInBackground = s.RunInBackground != 0;
    v.language = ChosenStyle(kStyleLanguages, "english");
    v.width = s.ScreenWidth;
    v.height = s.ScreenHeight;
    ChosenResolution(v.width, v.height);
    v.fullScreen = fullScreen_ != 0;
    v.music = musicOn_ != 0;
    v.modName = ChosenMod().ModName();
    v.shields = ChosenStyle(kStyleShields, "classic");
    v.font = ChosenStyle(kStyleFonts, "sorvel");
    v.interface = ChosenStyle(kStyleInterfaces, "sorvel");
    v.colourScales = ChosenStyle(kStyleColourScales, "sorvel");
    return v;
}

bool CFrontSettings::SaveSettings() { return WriteSettingsFile(ChosenValues()); }

// Takes the choices over into the running game and returns true when a restart is needed. A new
// size or screen mode needs one, and then mod and styles are left for it too; the music switch is
// applied in either case.
bool CFrontSettings::ApplySettings() {
    ShellSettings& s = GetShellSettings();
    bool restart = (fullScreen_ != 0) != (s.Windowed == 0);
    std::int32_t width = s.ScreenWidth;
    std::int32_t height = s.ScreenHeight;
    if (ChosenResolution(width, height) && (width != s.ScreenWidth || height != s.ScreenHeight)) restart = true;

    bool modChanged = false;
    bool fontChanged = false, languageChanged = false, interfaceChanged = false, coloursChanged = false;
    if (!restart) {
        const ModRecord& mod = ChosenMod();
        if (!SameText(mod.folder, get_mod_dir() != nullptr ? get_mod_dir() : "")) {
            // Null stands for the base game. The temporary from ModName lives until the call has
            // returned, so its c_str() holds during it.
            set_mod_dir(mod.folder.empty() ? nullptr : mod.ModName().c_str());
            modChanged = true;
        }
        // Stores a name only if it differs by more than case and tells whether it did, so an
        // unchanged style causes no reload.
        const auto take = [](char (&into)[ShellSettings::kTextSize], const std::string& chosen) {
            if (SameText(chosen, into)) return false;
            CopyShortString(into, chosen.c_str());
            return true;
        };
        fontChanged = take(s.FontStyle, ChosenStyle(kStyleFonts, "sorvel"));
        languageChanged = take(s.LanguageName, ChosenStyle(kStyleLanguages, "English"));
        take(s.ShieldStyle, ChosenStyle(kStyleShields, "classic"));
        const std::string interface = ChosenStyle(kStyleInterfaces, "sorvel");
        if (!SameText(interface, GetInterfaceStyleName())) {
            SetInterfaceStyle(interface.c_str());
            interfaceChanged = true;
        }
        coloursChanged = take(s.ColourScaleStyle, ChosenStyle(kStyleColourScales, "sorvel"));
    }
    // The shared shadows come from the interface style and a mod may have
    // its own: the next page loads them again.
    if (modChanged || interfaceChanged) FreeFrontEndImages();
    // The new names are stored by now. A mod can bring its own fonts, texts, pictures and colours,
    // so ReinitialiseGame takes the place of the single reloads.
    if (modChanged) {
        ReinitialiseGame(true);
    } else {
        if (fontChanged) LoadFonts();
        if (languageChanged) LoadTextDatabase();
        if (interfaceChanged) LoadInterfaceGraphics(true);
        if (coloursChanged) LoadCountryColours(true);
    }
    // The base game's name is a text of the language, which may just have changed.
    GetModRecord(0).name = GetText("FESETTINGS_ORIGINAL");

    // Acts on a change alone, so accepting with the same switch leaves a playing song as it is.
    // Without a music player the setting is still recorded.
    if ((musicOn_ != 0) != (s.MusicOff == 0)) {
        s.MusicOff = musicOn_ != 0 ? 0 : 1;
        if (CSong* music = GetMusicPlayer()) {
            if (s.MusicOff != 0)
                music->Stop();
            else
                PollMusic();
        }
    }
    return restart;
}

int CFrontSettings::HandleEvent(CKVEvent* event) {
    if (RunInputGuard()) return kEventTaken;
    if (event == nullptr) return kEventNotTaken;
    // A non-zero answer means the widget has used the event; the page itself acts only if clicked
    // is set as well.
    if (int answer = backButton_->HandleEvent(event); answer != 0) {
        if (!backButton_->clicked) return answer;
        SetForward(false);
        return kEventRemoveAndDelete;
    }
    if (int answer = acceptButton_->HandleEvent(event); answer != 0) {
        if (!acceptButton_->clicked) return answer;
        // A needed restart does not stop the saving: the choices it waits for have to be in the
        // file by then.
        if (ApplySettings()) ShowMessageBox(GetText("FESETTINGS_RESTART"));
        SaveSettings();
        SetForward(false);
        return kEventRemoveAndDelete;
    }
    for (List list : {kListLanguage, kListResolution, kListFont, kListInterface, kListShields, kListColourScales})
        if (int answer = GetList(list).HandleEvent(event); answer != 0) return answer;

    CDropDown& mods = GetList(kListMod);
    // The selection is compared across the call, as the drop-down can also answer events that
    // leave it unchanged; a refill then would throw away styles just picked.
    CNewListBoxEntry* before = mods.GetSelection();
    if (int answer = mods.HandleEvent(event); answer != 0) {
        if (mods.GetSelection() != before) {
            const std::int32_t index = ChosenModIndex(mods);
            FillStyleLists(GetModRecord(index < 0 ? 0 : index));
        }
        return answer;
    }
    // An open list can lie over the check box below it, so that box gets no events until the list
    // is closed. The same holds for the mod list and the music box.
    if (GetList(kListResolution).IsClosed()) {
        if (int answer = fullScreenCheck_->HandleEvent(event); answer != 0) {
            if (fullScreenCheck_->clicked) fullScreen_ = fullScreenCheck_->state != 0 ? 1 : 0;
            return answer;
        }
    }
    if (mods.IsClosed()) {
        if (int answer = musicCheck_->HandleEvent(event); answer != 0) {
            if (musicCheck_->clicked) musicOn_ = musicCheck_->state != 0 ? 1 : 0;
            return answer;
        }
    }
    return kEventNotTaken;
}

int CFrontSettings::Draw(std::int32_t pass) {
    CFrontEndPageBase::Draw(pass);
    CImage* back = CVideo::GetBackBuffer();
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        CSprite& box = *boxes_[i];
        const Point at = box.GetPosition();
        if (i != kBoxMusic) DrawFrontEndShadow(ShadowOfBox(static_cast<Box>(i)), at.x, at.y);
        box.SetTargetImage(back);
        box.Draw(pass);
    }
    for (CKVBtn* button : {backButton_.get(), acceptButton_.get()}) {
        const Point at = button->GetPosition();
        DrawFrontEndShadow(kShadowButton, at.x, at.y);
        button->SetTargetImage(back);
        button->Draw(pass);
    }
    for (CKVBtn* check : {fullScreenCheck_.get(), musicCheck_.get()}) {
        check->SetTargetImage(back);
        check->Draw(pass);
    }
    // Lists come last so that an open one covers boxes, buttons and check boxes. The mod list
    // stands lowest in the middle column and is drawn before the resolution and font lists, which
    // can open over it.
    for (List list : {kListMod, kListShields, kListResolution, kListFont, kListLanguage, kListInterface,
                      kListColourScales})
        GetList(list).Draw(pass);
    return 0;
}
