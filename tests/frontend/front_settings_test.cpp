// The settings page: the mods and styles found on disk, what the page
// offers, what ACCEPT applies and BACK leaves alone, and settings.txt as
// the page and the main menu write it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/mod_file.h"
#include "frontend/config_record.h"
#include "frontend/frontsettings.h"
#include "frontend/new_front_end.h"
#include "platform/video.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_settings.h"
#include "support/interface_fixture.h"
#include "shell/imagebase.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/list_box.h"

namespace {

// Builds one line of a description file, with extra set just before the closing brace to slip in a
// further key. ("font", "z", "Z", "size = 3") gives font = { dir = "z" name = "Z" size = 3 } and a
// line end.
std::string FrontSettingsDescription(const char* category, const std::string& dir, const std::string& name,
                        const char* extra = "") {
    return std::string(category) + " = { dir = \"" + dir + "\" name = \"" + name + "\" " + extra + " }\n";
}

// The tests count on the defaults the reset brings: 800 x 600, English and the sorvel styles. All
// of this is shared by the whole test program, so the destructor puts it back for whatever test
// runs next.
class SettingsTest : public test::InterfaceTest {
protected:
    SettingsTest() {
        ResetModsAndStyles();
        ResetShellSettings();
        GetConfigRecord() = ConfigRecord{};
        // The same size as the default settings, so a page opened here has no change of screen
        // size pending.
        Screen(800, 600);
        SetText("FESETTINGS_ORIGINAL", "Base");
    }
    ~SettingsTest() override {
        ResetModsAndStyles();
        FreeFrontEndImages();
        set_mod_dir(nullptr);
        ResetShellSettings();
        SetInterfaceStyle("sorvel");
    }

    // The shown texts of a drop-down's entries.
    static std::vector<std::string> Shown(CDropDown& list) {
        std::vector<std::string> texts;
        list.GetList()->ForEach([&](CNewListBoxEntry* entry) { texts.push_back(entry->GetText()); });
        return texts;
    }
    static std::string Chosen(CDropDown& list) {
        return list.GetSelection() != nullptr ? list.GetSelection()->GetText() : std::string();
    }
    // Selects on the list itself, with no click, so neither the input guard nor the open or closed
    // state of the drop-down plays a part.
    static void Choose(CDropDown& list, const char* text) { list.SetSelection(list.AddItem(text, 0)); }
    // Keeps the order of the table, which the tests on own styles coming first depend on.
    static std::vector<std::string> Dirs(const std::vector<StyleEntry>& table) {
        std::vector<std::string> dirs;
        for (const StyleEntry& e : table) dirs.push_back(e.dir);
        return dirs;
    }
    // Finds a record by its exact shown name, null when there is none. The pointer leads to the
    // record itself, so it is fetched after EnumerateModsAndStyles and not kept across another run
    // of it.
    const ModRecord* Mod(const std::string& name) {
        for (std::int32_t i = 0; i < GetModRecordCount(); ++i)
            if (GetModRecord(i).name == name) return &GetModRecord(i);
        return nullptr;
    }
};

TEST_F(SettingsTest, ThePageAndTheMainMenuWriteTheDefaultsAsStartUpDoes) {
    ASSERT_TRUE(WriteDefaultSettingsFile());
    const std::string defaults = data.Read("settings.txt");
    // Compared as a whole, so the order of the keys, the tabs, the line break at the start and the
    // missing one at the end all count.
    const std::string expected =
        "\nmoddebug = no\nrunbackground = no\ngui = {\n\tlanguage = \"l_english\"\n}\ngraphics = {\n"
        "\tsize = {\n\t\tx = 800\n\t\ty = 600\n\t}\n\tfullscreen = yes\n}\nmusic = yes\nlastmod = {\n"
        "\tdir = \"\"\n\tstyle = {\n\t\tshields = \"classic\"\n\t\tfont = \"sorvel\"\n"
        "\t\tinterface = \"sorvel\"\n\t\tcolorscales = \"sorvel\"\n\t}\n}";
    EXPECT_EQ(defaults, expected);

    // Removed before each of the other two writers, so that one which writes nothing cannot pass
    // on the file left by the one before.
    std::filesystem::remove(data.Root() / "settings.txt");
    ASSERT_TRUE(WriteCurrentSettings(nullptr));
    EXPECT_EQ(data.Read("settings.txt"), defaults);

    std::filesystem::remove(data.Root() / "settings.txt");
    // A page on which nothing was chosen has to write the settings in force, which are still the
    // defaults.
    CFrontSettings page;
    ASSERT_TRUE(page.SaveSettings());
    EXPECT_EQ(data.Read("settings.txt"), defaults);

    // Start-up reads back what the page wrote.
    SettingsFileValues changed;
    // Each value differs from its default, so one that is lost on the way would show up below.
    changed.language = "other";
    changed.width = 1024;
    changed.height = 768;
    changed.fullScreen = false;
    changed.music = false;
    changed.modName = "demo";
    ASSERT_TRUE(WriteSettingsFile(changed));
    ReadShellSettings();
    // The file holds the language with "l_" in front; reading takes the prefix off again.
    EXPECT_STREQ(GetShellSettings().LanguageName, "other");
    EXPECT_EQ(GetShellSettings().ScreenWidth, 1024);
    // The sense turns round between file and settings: fullscreen = no becomes Windowed 1, and
    // music = no becomes MusicOff 1.
    EXPECT_EQ(GetShellSettings().Windowed, 1);
    EXPECT_EQ(GetShellSettings().MusicOff, 1);
    ASSERT_NE(get_mod_dir(), nullptr);
    EXPECT_NE(std::string(get_mod_dir()).find("demo"), std::string::npos);
}

TEST_F(SettingsTest, ModsOfferTheirDeclaredOrAllStylesOwnFirst) {
    data.Write("gfx/fonts/a.txt", FrontSettingsDescription("font", "a", "Font A"));
    data.Write("gfx/fonts/b.txt", FrontSettingsDescription("font", "b", "Font B"));
    // Declares font "a" alone, which shuts out the base's "b" and even the "x" lying in its own
    // folder.
    data.Write("Mods/listed.txt", "mod = { name = \"Listed\" dir = \"listed\" font = { \"a\" } }\n");
    // Declares no fonts, so it offers all it can find.
    data.Write("Mods/own.txt", "mod = { name = \"Own 100%\" dir = \"own\" remark = \"mine\" }\n");
    data.Write("Mods/own/gfx/fonts/c.txt", FrontSettingsDescription("font", "c", "Font %d C"));
    // The dir "A" differs from the base's "a" only in case and must still hide it. The file name
    // begins with m to sort after c.txt.
    data.Write("Mods/own/gfx/fonts/mine_a.txt", FrontSettingsDescription("font", "A", "Own A"));
    data.Write("Mods/listed/gfx/fonts/x.txt", FrontSettingsDescription("font", "x", "Font X"));
    EnumerateModsAndStyles();

    const ModRecord* listed = Mod("Listed");
    const ModRecord* own = Mod("Own 100%");
    ASSERT_NE(listed, nullptr);
    ASSERT_NE(own, nullptr);
    // Record 0 is the base game; the mods follow it.
    EXPECT_EQ(GetModRecord(0).name, "Base");
    EXPECT_EQ(listed->folder, "Mods\\listed");
    EXPECT_EQ(Dirs(listed->styles[kStyleFonts]), (std::vector<std::string>{"a"}));

    // Its own folder first (sorted by file), then the base's; the base's
    // "a" is hidden by the mod's "A".
    std::vector<std::string> ownFonts = Dirs(own->styles[kStyleFonts]);
    // At least "c", "A" and "b". The count is left open because the base game has fonts of its own
    // besides the two written here.
    ASSERT_GE(ownFonts.size(), 3u);
    EXPECT_EQ(ownFonts[0], "c");
    EXPECT_EQ(ownFonts[1], "A");
    EXPECT_EQ(std::count(ownFonts.begin(), ownFonts.end(), "b"), 1);
    EXPECT_EQ(std::count_if(ownFonts.begin(), ownFonts.end(), [](const std::string& d) { return d == "a"; }), 0);
    EXPECT_EQ(own->styles[kStyleFonts][1].name, "Own A") << "the mod's own name";
    EXPECT_EQ(own->styles[kStyleFonts][0].name, "Font %d C") << "names are kept as written";

    // The page shows names holding '%' unchanged.
    set_mod_dir("own");
    CFrontSettings page;
    EXPECT_EQ(Chosen(page.GetList(CFrontSettings::kListMod)), "Own 100%");
    // A name passed through as a format text would lose or change its "%d"; it must come out
    // letter by letter.
    const auto fonts = Shown(page.GetList(CFrontSettings::kListFont));
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "Font %d C"), fonts.end());
}

TEST_F(SettingsTest, BadDescriptionsAreLoggedAndLeftOut) {
    // Started before the enumeration, since that is when the complaints are written.
    data.StartModLog();
    // The first three mods name a parent folder, a path and a drive. A dir has to be one plain
    // folder name, so all three are refused.
    data.Write("Mods/climb.txt", "mod = { name = \"Climb\" dir = \"..\" }\n");
    data.Write("Mods/path.txt", "mod = { name = \"Path\" dir = \"a\\\\b\" }\n");
    data.Write("Mods/drive.txt", "mod = { name = \"Drive\" dir = \"c:x\" }\n");
    data.Write("Mods/long.txt", "mod = { name = \"" + std::string(300, 'n') + "\" dir = \"long\" colour = red }\n"
                                "extra = 1\n");
    // Two descriptions in one file: the refused first one must not take the second with it, nor
    // may the unknown key size cost "z" its place.
    data.Write("gfx/fonts/bad.txt", FrontSettingsDescription("font", "../up", "Up") + FrontSettingsDescription("font", "z", "Z", "size = 3"));
    EnumerateModsAndStyles();
    const std::string log = data.TakeModLog();

    for (const char* name : {"Climb", "Path", "Drive"}) EXPECT_EQ(Mod(name), nullptr) << name;
    // 300 letters were written and 255 are kept, so the record has to be looked up by the
    // shortened name.
    const ModRecord* longMod = Mod(std::string(255, 'n'));
    ASSERT_NE(longMod, nullptr) << "a long name is cut, not refused";
    EXPECT_EQ(longMod->folder, "Mods\\long");
    const auto fonts = Dirs(GetModRecord(0).styles[kStyleFonts]);
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), "../up"), 0);
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), "z"), 1);
    EXPECT_NE(log.find("frontsettings.cpp:"), std::string::npos) << log;
    // Three keys with no meaning were written above: colour inside the long mod, extra after it,
    // and size in the font.
    EXPECT_GE(test::CountOf(log, "Header not taken in account: "), 3u) << log;
    EXPECT_NE(log.find("is not one folder name"), std::string::npos) << log;
    EXPECT_NE(log.find("cut to 255"), std::string::npos) << log;
}

TEST_F(SettingsTest, ListingsMapShownNamesBackToTheFirstEntry) {
    // Two entries share a shown name, so the list has fewer lines than the table has entries and a
    // line number cannot serve as an index.
    const std::vector<StyleEntry> table = {{"one", "Same"}, {"two", "Same"}, {"three", "Other"}};
    CDropDown list("none");
    std::vector<Listing> listing;
    // The last argument is the dir to preselect, not the shown name, and case does not matter:
    // "THREE" finds "three", which is shown as "Other".
    FillStyleDropDown(listing, table, list, "THREE");
    EXPECT_EQ(Shown(list), (std::vector<std::string>{"Same", "Other"}));
    EXPECT_EQ(Chosen(list), "Other");
    // The index counts in the table. "Other" is the second line shown but the third entry, hence
    // 2.
    EXPECT_EQ(FindListingIndex(list, listing), 2);
    Choose(list, "same");
    // Both "one" and "two" are shown as "Same"; the first of them, index 0, is taken.
    EXPECT_EQ(FindListingIndex(list, listing), 0);
    list.Clear();
    // With the list emptied there is no selection to map back, which gives -1.
    EXPECT_EQ(FindListingIndex(list, listing), -1);
}

TEST_F(SettingsTest, ScreenSizesAreOfferedLargestFirstOnceWithinLimits) {
    // Out of order on purpose and with 1024 x 768 three times. 640 x 480 and 1280 x 500 are too
    // small and 2560 x 1440 too large, while 800 x 600 and 2400 x 2400 still fall within the
    // limits.
    const std::vector<platform::DisplayMode> modes = {
        {640, 480, 16}, {1024, 768, 32}, {1024, 768, 16}, {2560, 1440, 16}, {800, 600, 16},
        {1920, 1080, 16}, {1024, 768, 16}, {2400, 2400, 16}, {1280, 500, 16}};
    EXPECT_EQ(OfferedResolutions(modes),
              (std::vector<std::string>{"2400 x 2400", "1920 x 1080", "1024 x 768", "800 x 600"}));
}

// The page opens on the settings in force: a size the display lists no
// mode of (a window) is shown all the same, one outside the limits is not.
TEST_F(SettingsTest, TheScreenSizeInForceIsShownEvenWhenTheDisplayListsNoSuchMode) {
    struct Case {
        std::int32_t width, height;
        const char* shown;
    };
    // A size within the limits that the display need not list, a common one, and one below the
    // limits, for which nothing is selected and the text stays empty.
    for (const Case c : {Case{1366, 768, "1366 x 768"}, Case{1024, 768, "1024 x 768"}, Case{640, 480, ""}}) {
        // Set before the page is built, since the page picks its selection then.
        GetShellSettings().ScreenWidth = c.width;
        GetShellSettings().ScreenHeight = c.height;
        CFrontSettings page;
        CDropDown& sizes = page.GetList(CFrontSettings::kListResolution);
        EXPECT_EQ(Chosen(sizes), c.shown) << c.width;
        const std::vector<std::string> shown = Shown(sizes);
        // A size added because it is in force must not stand beside the same size taken from the
        // display.
        EXPECT_LE(std::count(shown.begin(), shown.end(), std::string(c.shown)), 1) << c.width << " listed twice";
    }
}

// The one-line music box carries its word once, beside its check box: no
// title in the caption colour over it.
TEST_F(SettingsTest, TheMusicBoxNamesMusicOnce) {
    CFrontSettings page;
    CImage* music = page.GetBox(CFrontSettings::kBoxMusic).GetImage();
    CImage* size = page.GetBox(CFrontSettings::kBoxResolution).GetImage();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(size, nullptr);
    // Counts the pixels of the caption colour in the top 40 rows, where a title would stand. The
    // row limit shrinks with the picture, so a box lower than 40 is not read past its end.
    const auto captionPixels = [](CImage& picture) {
        const auto caption = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
        int count = 0;
        for (int y = 0; y < std::min(picture.GetHeight(), 40); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x) count += test::Pixel16(picture, x, y) == caption;
        return count;
    };
    // Proves that the count can find a title at all; without it a wrong colour would make the zero
    // below pass.
    EXPECT_GT(captionPixels(*size), 0) << "the other boxes keep their titles";
    EXPECT_EQ(captionPixels(*music), 0);
}

TEST_F(SettingsTest, AnUnknownActiveModShowsTheBaseStylesAndNoMod) {
    set_mod_dir("gone");
    CFrontSettings page;
    // No entry fits the folder "gone", so none is selected, while the style lists fall back on the
    // base game's entries and still show the styles in force.
    EXPECT_EQ(page.GetList(CFrontSettings::kListMod).GetSelection(), nullptr);
    EXPECT_EQ(Chosen(page.GetList(CFrontSettings::kListFont)), "Sorvel");
    EXPECT_EQ(Chosen(page.GetList(CFrontSettings::kListLanguage)), "English");
}

TEST_F(SettingsTest, AnotherScreenSizeWaitsForTheRestartButEverythingIsWritten) {
    // Has to be on disk before the page is built, or "Other" would not be among the languages
    // found.
    data.Write("localisation/other.txt", FrontSettingsDescription("language", "other", "Other"));
    CFrontSettings page;
    EXPECT_EQ(page.GetInputGuard(), CFrontEndPageBase::kLoweredInputGuard);
    EXPECT_TRUE(page.IsMusicChosen());
    Choose(page.GetList(CFrontSettings::kListResolution), "1024 x 768");
    Choose(page.GetList(CFrontSettings::kListLanguage), "Other");
    // Music off: the one change applied at once even with a restart.
    const Point music = page.GetMusicCheck().GetPosition();
    // Lets the lowered input guard run out; the click on the check box would not count before
    // that.
    for (int i = 0; i < 5; ++i) Tick(page);
    Click(page, music.x + 2, music.y + 2);
    EXPECT_FALSE(page.IsMusicChosen());

    // True means that a restart is needed. In that case the other choices stay out of the settings
    // in force, as the next checks show.
    EXPECT_TRUE(page.ApplySettings());
    EXPECT_STREQ(GetShellSettings().LanguageName, "english") << "kept until the restart";
    EXPECT_EQ(GetShellSettings().ScreenWidth, 800);
    EXPECT_EQ(GetShellSettings().MusicOff, 1);
    // Writes what is chosen on the page and not what is in force: the file gets 1024 x 768 and the
    // new language while the running game still has 800 x 600 and English.
    ASSERT_TRUE(page.SaveSettings());
    const std::string file = data.Read("settings.txt");
    EXPECT_NE(file.find("language = \"l_other\""), std::string::npos) << file;
    EXPECT_NE(file.find("x = 1024"), std::string::npos) << file;
    EXPECT_NE(file.find("y = 768"), std::string::npos) << file;
    EXPECT_NE(file.find("music = no"), std::string::npos) << file;

    // The same size and mode with the new language: applied now.
    CFrontSettings again;
    // The new page starts from the settings in force, so its size is 800 x 600 again and the
    // language is the only thing that changes.
    Choose(again.GetList(CFrontSettings::kListLanguage), "Other");
    // Gives the new language a text of its own before it is applied, so there is something of it
    // on disk when it takes over.
    data.Write("localisation/other/interface.csv", "FEBTN_BACK;Zurueck;\n");
    // False: no restart, so the language is switched at once.
    EXPECT_FALSE(again.ApplySettings());
    EXPECT_STREQ(GetShellSettings().LanguageName, "other");
}

TEST_F(SettingsTest, BackChangesNothingButTheOptionsRecord) {
    // Shorter than anything the page writes, so a write on the way back would be noticed.
    data.Write("settings.txt", "music = yes\n");
    CNewFrontEnd front;
    front.OpenPage(0);
    front.GetStackCount();
    // Main page -> settings by hand, as the main menu would.
    front.ClosePage();
    front.OpenPage(CFrontSettings::kPageId);
    auto* page = dynamic_cast<CFrontSettings*>(front.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    // Every style and mod list is left without a choice. Going back must neither take these gaps
    // for a change nor stumble over them.
    for (CFrontSettings::List list :
         {CFrontSettings::kListLanguage, CFrontSettings::kListFont, CFrontSettings::kListShields,
          CFrontSettings::kListInterface, CFrontSettings::kListColourScales, CFrontSettings::kListMod})
        page->GetList(list).SetSelection(nullptr);
    // A size other than the one in force, so that applying it by mistake would show in ScreenWidth
    // below.
    Choose(page->GetList(CFrontSettings::kListResolution), "1280 x 1024");
    for (int i = 0; i < 5; ++i) Tick(front);
    const Point back = page->GetBackButton().GetPosition();
    EXPECT_EQ(Click(front, back.x + 5, back.y + 5), 3);
    // Page 0 is the main menu, which comes back although it was closed by hand above.
    EXPECT_EQ(front.GetCurrentPage() != nullptr ? front.GetCurrentPage()->GetPageID() : -1, 0);
    EXPECT_EQ(data.Read("settings.txt"), "music = yes\n");
    EXPECT_EQ(GetShellSettings().ScreenWidth, 800);
    EXPECT_STREQ(GetShellSettings().LanguageName, "english");
    EXPECT_STREQ(GetShellSettings().FontStyle, "sorvel");
    EXPECT_TRUE(data.Exists("config.zrk")) << "the controller writes the options record on every back";
}

// A new font, interface or map-colour style chosen on the page is taken at
// once (no restart), reloaded and written.
TEST_F(SettingsTest, AcceptTakesANewFontInterfaceOrMapColourStyleAtOnce) {
    // Each case names the list on the page, the key and folder the style is described under, and a
    // way to read the setting afterwards.
    struct Case {
        CFrontSettings::List list;
        const char* key;
        const char* folder;
        const char* palettes;  // the style's palette folder, if it has one
        std::string (*current)();
    };
    const Case cases[] = {
        {CFrontSettings::kListFont, "font", "gfx/fonts", nullptr,
         [] { return std::string(GetShellSettings().FontStyle); }},
        {CFrontSettings::kListInterface, "interface", "gfx/interface", "gfx/palettes/interface",
         [] { return std::string(GetInterfaceStyleName()); }},
        {CFrontSettings::kListColourScales, "colorscales", "db/map/colorscales", "gfx/palettes/colorscales",
         [] { return std::string(GetShellSettings().ColourScaleStyle); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts each round from the defaults, so that the style under test is the only change the
        // page has to apply.
        ResetModsAndStyles();
        ResetShellSettings();
        SetInterfaceStyle("sorvel");
        const std::filesystem::path folder = data.Root() / c.folder;
        // The style is really loaded when it is taken, so a description alone would not do. A full
        // copy of sorvel under the new name gives it every file it needs.
        std::filesystem::copy(folder / "sorvel", folder / "other", std::filesystem::copy_options::recursive);
        // The font case has no palette folder and holds null here.
        if (c.palettes != nullptr)
            std::filesystem::copy(data.Root() / c.palettes / "sorvel", data.Root() / c.palettes / "other",
                                  std::filesystem::copy_options::recursive);
        data.Write(std::string(c.folder) + "/other.txt", FrontSettingsDescription(c.key, "other", "Other"));

        CFrontSettings page;
        // The page has loaded the shared shadows. Only because they are there now does their
        // absence after ApplySettings tell anything.
        ASSERT_NE(GetFrontEndShadow(kShadowButton), nullptr);
        Choose(page.GetList(c.list), "Other");
        EXPECT_FALSE(page.ApplySettings()) << "no restart";
        EXPECT_EQ(c.current(), "other");
        ASSERT_TRUE(page.SaveSettings());
        const std::string file = data.Read("settings.txt");
        EXPECT_NE(file.find(std::string(c.key) + " = \"other\""), std::string::npos) << file;
        // Only a new interface style sends the shared shadows away; the
        // next page loads them from it.
        EXPECT_EQ(GetFrontEndShadow(kShadowButton) == nullptr, c.list == CFrontSettings::kListInterface);
        {
            // The page before it is still open, so what this one shows comes from the settings in
            // force and not from the first page's choice.
            CFrontSettings next;
            EXPECT_NE(GetFrontEndShadow(kShadowButton), nullptr);
            EXPECT_EQ(Chosen(next.GetList(c.list)), "Other") << "the next page shows what was taken";
        }
        EXPECT_NE(GetFont("14bold.bmp"), nullptr) << "the fonts are there after a reload";
        // Undoes the round in a fixed order: first the settings go back to sorvel, then the fonts
        // are loaded from there, and only then are the copied folders removed, when nothing in
        // force names them any more.
        ResetShellSettings();
        SetInterfaceStyle("sorvel");
        LoadFonts();
        std::filesystem::remove_all(folder / "other");
        std::filesystem::remove(folder / "other.txt");
        if (c.palettes != nullptr) std::filesystem::remove_all(data.Root() / c.palettes / "other");
    }
}

TEST_F(SettingsTest, AcceptMakesAnotherModActiveAndWritesIt) {
    // Clears away other mods, so that "M" is the only one beside the base game.
    std::filesystem::remove_all(data.Root() / "mods");
    data.Write("Mods/m.txt", "mod = { name = \"M\" dir = \"m\" }\n");
    {
        CFrontSettings page;
        EXPECT_EQ(Chosen(page.GetList(CFrontSettings::kListMod)), "Base");
        Choose(page.GetList(CFrontSettings::kListMod), "M");
        // False: a change of mod alone needs no restart, and the mod is active right after the
        // call.
        EXPECT_FALSE(page.ApplySettings());
        ASSERT_NE(get_mod_dir(), nullptr);
        EXPECT_STRCASEEQ(get_mod_dir(), "mods\\m");
        // The mod may bring its own interface pictures: the shared shadows
        // are loaded again by the next page.
        EXPECT_EQ(GetFrontEndShadow(kShadowButton), nullptr);
        ASSERT_TRUE(page.SaveSettings());
        EXPECT_NE(data.Read("settings.txt").find("dir = \"m\""), std::string::npos);
    }
    // Built after the first page is gone, so "M" can only come from the mod now active.
    CFrontSettings next;
    EXPECT_EQ(Chosen(next.GetList(CFrontSettings::kListMod)), "M");
    // Going back to the base game leaves no active folder at all: the mod dir becomes null, not an
    // empty name.
    Choose(next.GetList(CFrontSettings::kListMod), "Base");
    EXPECT_FALSE(next.ApplySettings());
    EXPECT_EQ(get_mod_dir(), nullptr);
}

}  // namespace
