// The interface style: its colour file over the built-in colours, its
// picture and palette paths, and its map cursors in the root's fields.
#include "ui/interface_colours.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/mod_file.h"
#include "platform/dialog.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "support/bmp_builder.h"
#include "support/data_folder.h"
#include "ui/interface.h"

namespace {

class InterfaceStyleTest : public test::DataFolderTest {
protected:
    // The style is set before a test loads colours, because the colour file is looked for in the
    // folder of the current style.
    InterfaceStyleTest() {
        platform::SetDialog(&dialog);
        SetInterfaceStyle("plain");
        data.StartModLog();
    }
    ~InterfaceStyleTest() override {
        DestroyInterfaceColours();
        FreeCursorImages();
        SetInterfaceStyle("");
        // The platform holds a pointer to the fixture's dialog, so it must be cleared before that
        // member is destroyed.
        platform::SetDialog(nullptr);
    }

    // Writes the style's colour file and loads the program's table from it;
    // answers what was logged.
    std::string Load(const std::string& text) {
        data.Write("db/interface/gfx/plain/interface_colors.txt", text);
        // The log is started afresh just before the load, so that what is taken afterwards comes
        // from this file alone.
        data.StartModLog();
        CreateInterfaceColours();
        return test::WithoutFileNotes(data.TakeModLog());
    }

    platform::NonInteractiveDialog dialog;
};

// Three plain numbers in a vector can be compared in one check and are printed in full when it
// fails.
std::vector<std::int32_t> Rgb(std::int32_t index) {
    const InterfaceColour c = GetInterfaceColourRGB(index);
    return {c.red, c.green, c.blue};
}

TEST_F(InterfaceStyleTest, ColourEntriesAreReadOverTheDefaults) {
    struct Case {
        const char* text;
        std::int32_t index;
        std::vector<std::int32_t> rgb;
        const char* logged;  // null: nothing
    };
    // Numbers are brought into range: 300 becomes 255, -20 loses its sign and 2.5 is rounded to 3.
    // A list that is too short leaves the whole default, whereas in the named form just the bad
    // part keeps its default, here green at 255. A fourth number is logged and the first three are
    // used. A key in the wrong section, such as map_dragbox under text, changes nothing.
    const Case cases[] = {
        {"text = { info = { 300 -20 7 } }", 4, {255, 20, 7}, nullptr},
        {"text = { info = { 1 2 } }", 4, {255, 255, 255}, "Premature end of color definition (after green)"},
        {"text = { info = { 1 } }", 4, {255, 255, 255}, "Premature end of color definition (after red)"},
        {"text = { info = { } }", 4, {255, 255, 255}, "Premature end of color definition (empty)"},
        {"text = { info = 5 }", 4, {255, 255, 255}, "Expected assignment with list - Got this: "},
        {"text = { info = { 1 2 3 4 } }", 4, {1, 2, 3}, "Got rgb color definition longer than three items: "},
        {"text = { info = { red = 9 green = { 1 } blue = 2.5 } }", 4, {9, 255, 3}, "Expected simple assignment - Got this: "},
        {"text = { map_dragbox = { 1 2 3 } }", 44, {255, 255, 255},
         "Extra information not taken in account (map_dragbox): "},
        {"draw = { map_dragbox = { 1 2 3 } }", 44, {1, 2, 3}, nullptr},
        {"draw = { statusbar_min = { 10 20 30 } }", 56, {10, 20, 30}, nullptr},
        {"text = 5", 0, {248, 206, 38}, "Expected complex definition but got simple: "},
        {"colours = { standard = { 1 2 3 } }", 0, {248, 206, 38}, "Not expected header: "},
    };
    for (const Case& c : cases) {
        const std::string log = Load(c.text);
        EXPECT_EQ(Rgb(c.index), c.rgb) << c.text;
        if (c.logged != nullptr) {
            // The logged text goes on after the part given in the table, so it is searched for and
            // not compared whole.
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.text << "\n" << log;
        } else {
            EXPECT_EQ(log, "") << c.text;
        }
    }
}

TEST_F(InterfaceStyleTest, WithoutAFileTheDefaultsStay) {
    data.StartModLog();
    CreateInterfaceColours();
    EXPECT_NE(data.TakeModLog().find("interface_colors.txt was not found!\n"), std::string::npos);
    EXPECT_EQ(Rgb(0), (std::vector<std::int32_t>{248, 206, 38}));
    EXPECT_EQ(Rgb(61), (std::vector<std::int32_t>{63, 63, 63}));
    EXPECT_EQ(Rgb(62), (std::vector<std::int32_t>{0, 0, 0}));
    // Each part is cut down to a digit from 0 to 7 by dividing by 32: 248, 206 and 38 give 7, 6
    // and 1.
    EXPECT_STREQ(GetInterfaceColourCode(kColourStandard), "761");
    EXPECT_STREQ(GetInterfaceColourCode(kColourInfo), "777");
    // The packed value depends on the pixel format, so one is chosen before the two are compared.
    SetPixelFormat(kPixelFormat565);
    EXPECT_EQ(GetInterfaceColour(kColourStandard), PixelFromRGB(248, 206, 38));
    EXPECT_EQ(GetInterfaceColour(62), 0);
    // An index below the table gives 0 and is not used to read it.
    EXPECT_EQ(GetInterfaceColour(-1), 0);

    // A new style makes the table again from its own file.
    Load("text = { standard = { 0 0 255 } }");
    // Zero, zero and 255 give the digits 0, 0 and 7, which shows that the file's colour has
    // replaced the default.
    EXPECT_STREQ(GetInterfaceColourCode(kColourStandard), "007");
    DestroyInterfaceColours();
    EXPECT_STREQ(GetInterfaceColourCode(kColourStandard), "761") << "no table: the defaults";
}

TEST_F(InterfaceStyleTest, EveryKeyIsFoundInItsOwnSection) {
    // An entry's place in the table is its colour index, so moving or inserting an entry breaks
    // this check. Entries 0 to 41 belong to the text section and the rest to draw.
    for (std::int32_t i = 0; i < kInterfaceColourCount; ++i) {
        const InterfaceColourEntry& entry = kInterfaceColourEntries[static_cast<std::size_t>(i)];
        EXPECT_EQ(FindInterfaceColourIndex(entry.key, entry.section), i) << entry.key;
        // The two sections are numbered 0 and 1, so this asks for the key in the other one, where
        // it must not be found.
        EXPECT_EQ(FindInterfaceColourIndex(entry.key, 1 - entry.section), -1) << entry.key;
        EXPECT_EQ(entry.section, i <= 41 ? kColourSectionText : kColourSectionDraw) << entry.key;
    }
    // Called without a section, the search still finds a key of the draw section.
    EXPECT_EQ(FindInterfaceColourIndex("statusbar_max"), kColourStatusbarMax);
    EXPECT_EQ(FindInterfaceColourIndex("nothing"), -1);
}

TEST_F(InterfaceStyleTest, WithoutAStyleEveryPathIsTheEmptyOne) {
    EXPECT_EQ(GetInterfaceImagePath("cursors\\cursor_click.bmp"), "gfx\\interface\\plain\\cursors\\cursor_click.bmp");
    // Unlike the picture path, the palette path does not begin with gfx.
    EXPECT_EQ(GetInterfacePalettePath("palette_ibb.bmp"), "interface\\plain\\palette_ibb.bmp");
    EXPECT_STREQ(GetInterfaceStyleName(), "plain");
    // An empty style name means no style: the name reads back as null, and the file asked for no
    // longer matters.
    SetInterfaceStyle("");
    EXPECT_EQ(GetInterfaceStyleName(), nullptr);
    for (const char* file : {"cursors\\cursor_click.bmp", "buttons\\x.bmp", ""}) {
        EXPECT_EQ(GetInterfaceImagePath(file), "gfx\\empty.bmp") << file;
        EXPECT_EQ(GetInterfacePalettePath(file), "palette_shield.bmp") << file;
    }
    // Null is not the same as empty here; it selects the classic style.
    SetInterfaceStyle(nullptr);
    EXPECT_STREQ(GetInterfaceStyleName(), "classic");
}

TEST_F(InterfaceStyleTest, TheRootsCursorFieldsHoldTheirPicturesByName) {
    SetPixelFormat(kPixelFormat565);
    // Each cursor picture of the style is as wide as its place in the load
    // order, so a field shows which file it got.
    for (std::int32_t i = 0; i < kMapCursorCount; ++i)
        data.Write(std::string("gfx/interface/plain/cursors/") + kMapCursorFiles[i] + ".bmp",
                   test::MakeBmp24({std::vector<test::Rgb>(static_cast<std::size_t>(i + 1), test::Rgb{9, 9, 9})}));
    CInterface root;
    root.LoadCursors();
    EXPECT_EQ(root.GetCursor(kCursorUnload), 12) << "index 13 of the map input is the twelfth file";
    EXPECT_EQ(root.GetCursor(kCursorSendColonist), 13);
    EXPECT_EQ(root.GetCursor(kCursorSendMerchant), 14);
    EXPECT_EQ(root.GetCursor(kCursorSelect), 11);
    EXPECT_EQ(root.GetCursor(kCursorSmall), 16);
    // Width and index must agree for each field; a field filled from the wrong file fails by name
    // in the checks above, and a picture stored under the wrong index fails here.
    for (std::int32_t field = kCursorAttackArmy; field <= kCursorSmall; ++field) {
        const std::int32_t index = root.GetCursor(static_cast<MapCursor>(field));
        ASSERT_NE(GetCursorImage(index), nullptr) << field;
        EXPECT_EQ(GetCursorImage(index)->GetWidth(), index) << field;
    }
    // The free function answers without being given the root made above.
    EXPECT_EQ(GetMapCursor(kCursorWait), 15);
}

}  // namespace
