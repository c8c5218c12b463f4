/*
 * Checks the world generator from two sides: what it writes is compared byte by byte and by
 * checksum, and the sample world it wrote is read back through the game's own loaders. The loader
 * tests share a pattern: copy the world into a temporary data folder, point the platform at it,
 * start the mod log, load, then search the log and the dialog for complaints. The settings, texts,
 * defines, palettes and video device they touch are global, so each test or its TearDown puts them
 * back. The last tests use the generator's classes directly, with no files.
 */
#include "worldgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "core/defines.h"
#include "core/hat_reader.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/shell_settings.h"
#include "shell/sound_slots.h"
#include "shell/winmain.h"
#include "support/data_folder.h"
#include "ui/interface.h"

namespace {

namespace fs = std::filesystem;

class WorldgenTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        // Shell settings are global and may still hold what an earlier test set, so they are reset
        // before each test.
        ResetShellSettings();
    }
    // Runs for every test of the fixture, including those that loaded neither defines nor texts.
    // The interface style, palettes and video device are not covered here; the picture tests
    // release them at their own end.
    void TearDown() override {
        DestroyDefines();
        DestroyTextDatabase();
        platform::SetDialog(nullptr);
    }

    // Every file of a folder, by relative path.
    static std::map<std::string, std::string> Files(const fs::path& root) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            // Binary mode keeps the bytes as they are on disk; text mode may translate line ends
            // on some platforms and so change both the length and the checksum.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            // Paths are stored relative to the root and with forward slashes, so two worlds in
            // different folders compare equal. The map sorts them, which makes the order of the
            // directory walk irrelevant.
            files[fs::relative(entry.path(), root).generic_string()] = bytes.str();
        }
        return files;
    }

    platform::NonInteractiveDialog dialog;
};

// FNV-1a, 64 bits.
std::uint64_t Fnv(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        // Whether plain char is signed depends on the compiler. Without the cast a byte of 0x80 or
        // more could be sign-extended and flip the upper bits, giving a different checksum.
        hash ^= static_cast<unsigned char>(c);
        // The product is meant to overflow: unsigned arithmetic wraps at 64 bits, the same way
        // everywhere.
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// One checksum of a whole world: every file's path, length and bytes, in
// the order of their paths.
std::uint64_t WorldChecksum(const std::map<std::string, std::string>& files) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const auto& [path, bytes] : files) {
        hash = Fnv(hash, path);
        // The length 1 is given because a view made from the literal alone would stop at the zero
        // byte and be empty. The byte keeps path and length apart: without it, file "a1" of 2
        // bytes and file "a" of 12 bytes would both begin with "a12".
        hash = Fnv(hash, std::string_view("\0", 1));
        hash = Fnv(hash, std::to_string(bytes.size()));
        hash = Fnv(hash, bytes);
    }
    return hash;
}

// The checksum of the seed-1 world. Every compiler and configuration
// writes this world: a generator change that alters it renews the figure
// here, and one that alters it for one compiler only (an unsequenced
// draw, a float computed otherwise) fails in that compiler's build.
constexpr std::uint64_t kSeedOneWorldChecksum = 0x04f3a1f8144eff70ull;

TEST_F(WorldgenTest, TheSameSeedWritesTheSameBytes) {
    // The generator program, run again with seed 1, writes the pinned
    // world, and the sample world of a seed-1 build byte for byte.
    fs::path again = data.Root() / "again";
    const std::string command = std::string(VASTMERE_WORLDGEN_PROGRAM) + " '" + again.string() + "' 1";
    // Stops the test when the program fails, since the folder that is read next may then not
    // exist.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto a = Files(again);
    // Room for "0x", 16 digits and the closing zero, 19 characters in all.
    char hex[20];
    std::snprintf(hex, sizeof hex, "0x%016llx", static_cast<unsigned long long>(WorldChecksum(a)));
    EXPECT_EQ(WorldChecksum(a), kSeedOneWorldChecksum) << "the seed-1 world's checksum is " << hex << " over "
                                                       << a.size() << " files";
    // A build made with another seed holds a different sample world, so only the checksum applies
    // there.
    if (VASTMERE_WORLD_SEED_OF_BUILD == 1) {
        EXPECT_EQ(a, Files(VASTMERE_SAMPLE_WORLD_DIR));
    }
    EXPECT_TRUE(a.count("db/defines.txt"));
    EXPECT_TRUE(a.count("map/lightmap1.tbl"));
    for (const char* table : worldgen::kTextTables)
        EXPECT_TRUE(a.count(std::string("localisation/english/") + table)) << table;
}

TEST_F(WorldgenTest, DefinesFileHoldsEveryKeyAtItsDefault) {
    data.CopySampleWorld();
    platform::SetDataRoot(data.Root());

    auto root = read_hat_file("db\\defines.txt");
    ASSERT_NE(root, nullptr);
    std::map<std::string, std::string> sectionOfKey;
    for (association& section : *root) {
        ASSERT_FALSE(section.is_simple()) << section.name();
        // Keys of all sections go into one map, so a key's name has to be unique across the file;
        // a second one would replace the section of the first.
        for (association& key : *section.get_children()) sectionOfKey[key.name()] = section.name();
    }
    for (const DefineKey& key : GetDefineKeys()) {
        if (key.entry == DEF_NU_ATTRITION_BLOCKADE) {
            EXPECT_EQ(sectionOfKey.count(key.key), 0u) << "stored negative when given";
            continue;
        }
        // The lookup adds an empty entry for a key that the file lacks, so a missing key shows up
        // here as a wrong section. The count after the loop then finds keys the file holds beyond
        // the known ones.
        EXPECT_EQ(sectionOfKey[key.key], key.section) << key.key;
    }
    EXPECT_EQ(sectionOfKey.size(), GetDefineKeys().size() - 1);

    data.StartModLog();
    const Defines& table = *InitDefines();
    std::string log = data.TakeModLog();
    // A second table, read from no file, supplies the figures to compare with, so this test needs
    // no list of its own and follows the defaults when they change.
    Defines defaults;
    defaults.ReadFrom(nullptr);
    for (int entry = 0; entry < kDefineCount; ++entry)
        EXPECT_EQ(table[entry], defaults[entry]) << entry;
    for (const char* unexpected : {"expected", "Expected", "Extra information", "Not expected",
                                   "reverted", "accordingly", "not found"})
        EXPECT_EQ(log.find(unexpected), std::string::npos) << unexpected << "\n" << log;
}

TEST_F(WorldgenTest, EveryTableLoadsWithRealTexts) {
    data.CopySampleWorld();
    platform::SetDataRoot(data.Root());
    data.StartModLog();
    LoadTextDatabase();
    std::string log = data.TakeModLog();
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
    EXPECT_EQ(log.find("has no text"), std::string::npos) << log;
    EXPECT_STREQ(GetText("INIT_SOUND"), "Loading sounds and music...");
    EXPECT_STREQ(GetText("DECEMBER"), "December");
}

// A peace abroad names its terms first; each ends with its own full stop,
// so no comma may follow them ("The war ends where it began. , A, B").
TEST_F(WorldgenTest, APeaceAbroadReadsAsSentencesWhateverItsTerms) {
    data.CopySampleWorld();
    platform::SetDataRoot(data.Root());
    LoadTextDatabase();
    char named[256];
    // The template is filled in two passes: the name first, then the number into the text that
    // results. The number's placeholder must therefore survive the first pass.
    FormatTextTemplate(named, sizeof named, GetText("PEACETERM_CASH"), {"Belloria"});
    char cash[256];
    FormatNumberTemplate(cash, sizeof cash, named, 100);
    // The empty string stands for a peace without terms. It is the case most likely to leave two
    // blanks in a row where the terms would have been.
    for (const char* terms : {GetText("PEACETERM_QUO"), static_cast<const char*>(cash), ""}) {
        // The log line, and the box's first line with the lead in front.
        char log[512];
        FormatTextTemplate(log, sizeof log, GetText("PEACEACCEPTOTHER_LOG"), {terms, "Istaria", "Belloria"});
        char box[512];
        FormatTextTemplate(box, sizeof box, GetText("PEACEACCEPTOTHER_1"), {"Sire:", terms, "Istaria", "Belloria"});
        for (const std::string& text : {std::string(log), std::string(box)}) {
            // The whole line is searched, so neither the terms nor the sentence around them may
            // contain a comma.
            EXPECT_EQ(text.find(','), std::string::npos) << text;
            EXPECT_NE(text.find("Istaria and Belloria."), std::string::npos) << text;
            EXPECT_EQ(text.find("  "), std::string::npos) << text;
        }
    }
}

TEST_F(WorldgenTest, PicturesAndPalettesLoadWithoutFallingBack) {
    data.CopySampleWorld();
    platform::SetDataRoot(data.Root());
    data.StartModLog();
    // Set before the first picture is made, because the 16-bit pictures below are read and tested
    // in this format.
    SetPixelFormat(kPixelFormat565);

    CImage empty("gfx\\empty.bmp", kBlitSystemSurface);
    EXPECT_EQ(empty.GetBitsPerPixel(), 8);
    EXPECT_GT(empty.GetWidth(), 0);
    for (int y = 0; y < empty.GetHeight(); ++y)
        for (int x = 0; x < empty.GetWidth(); ++x)
            EXPECT_TRUE(IsTransparentAt(x, y, empty)) << "the empty picture draws nothing";

    CPalette* screen = GetPalette(kScreenPaletteName);
    EXPECT_EQ(screen->GetColours()[2].red, 0);
    EXPECT_EQ(screen->GetColours()[217].red, 255);
    EXPECT_EQ(screen->GetColours()[255].green, 255);

    // The pointers of the default style: 16-bit, with a transparent corner.
    SetInterfaceStyle("sorvel");
    for (const char* name : {"cursor_select", "cursor_wait", "cursor_attack_army", "cursor_small"}) {
        std::string path = GetInterfaceImagePath((std::string("cursors\\") + name + ".bmp").c_str());
        CImage pointer(path.c_str(), kBlitSystemSurface);
        // The name is compared with the path that was asked for, so a substitute picture under
        // another name is noticed.
        EXPECT_STREQ(pointer.GetName(), path.c_str());
        EXPECT_EQ(pointer.GetBitsPerPixel(), 16);
        EXPECT_TRUE(pointer.HasTransparentPixelsFlag());
        // The top right pixel must be transparent and the top left one must not, so a pointer that
        // was mirrored or filled with one colour fails.
        EXPECT_TRUE(IsTransparentAt(pointer.GetWidth() - 1, 0, pointer));
        EXPECT_FALSE(IsTransparentAt(0, 0, pointer));
    }
    // The style, the device and the palettes are shared with later tests and TearDown leaves them
    // alone. The log is taken afterwards, so complaints made while releasing them are searched
    // too.
    SetInterfaceStyle("");
    ReleaseVideoDevice();
    DestroyPaletteDatabase();

    std::string log = data.TakeModLog();
    EXPECT_EQ(log.find("FAILED"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
}

TEST_F(WorldgenTest, StartUpFindsEveryPictureAndSoundItLoads) {
    data.CopySampleWorld();
    platform::SetDataRoot(data.Root());
    data.StartModLog();
    SetPixelFormat(kPixelFormat565);
    SetInterfaceStyle("sorvel");

    struct Picture {
        const char* path;
        std::int32_t width, height, bits;
    } pictures[] = {
        {"gfx\\load.bmp", 800, 600, 16},
        {"gfx\\frontend\\bg_start.bmp", 800, 600, 16},
        {"gfx\\frontend\\bg_highl.bmp", 240, 812, 16},
        {"gfx\\frontend\\bg_hight.bmp", 1040, 212, 16},
        {"gfx\\frontend\\bg_highr.bmp", 240, 812, 16},
        {"gfx\\frontend\\bg_highb.bmp", 1040, 212, 16},
        {"gfx\\interface\\sorvel\\ibb\\win_tl.bmp", 16, 16, 8},
        {"gfx\\interface\\sorvel\\ibb\\wintop_c.bmp", 8, 8, 8},
        {"gfx\\interface\\sorvel\\ibb\\tbsmall_dis_r.bmp", 8, 18, 8},
        {"gfx\\interface\\sorvel\\map\\minimapfull.bmp", 148, 57, 16},
        {"gfx\\interface\\sorvel\\map\\minimapempty.bmp", 148, 57, 16},
        {"map\\tiles.bmp", 17 * 32, 32, 8},
    };
    for (const Picture& p : pictures) {
        CImage picture(p.path, kBlitSystemSurface);
        EXPECT_STREQ(picture.GetName(), p.path);
        EXPECT_EQ(picture.GetWidth(), p.width) << p.path;
        EXPECT_EQ(picture.GetHeight(), p.height) << p.path;
        EXPECT_EQ(picture.GetBitsPerPixel(), p.bits) << p.path;
        // Only the 16-bit pictures are held to having no transparent pixels; the 8-bit ones are
        // checked for name, size and depth alone.
        if (p.bits == 16) {
            EXPECT_FALSE(picture.HasTransparentPixelsFlag()) << p.path;
        }
    }
    // The loading picture is a picture, not a flat colour.
    CImage loading("gfx\\load.bmp", kBlitSystemSurface);
    std::set<std::uint16_t> colours;
    // Every seventh pixel in both directions is enough: 115 columns by 86 rows give 9890 samples,
    // of which more than 100 have to differ in colour.
    for (int y = 0; y < 600; y += 7) {
        for (int x = 0; x < 800; x += 7) {
            const std::uint8_t* p = loading.PixelAddress(x, y);
            // A 16-bit pixel is put together from two bytes, the low one first.
            colours.insert(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        }
    }
    loading.ReleaseBits();
    EXPECT_GT(colours.size(), 100u);

    for (const char* palette : {"interface\\sorvel\\palette_arrows.act",
                                "interface\\sorvel\\palette_statusbar.bmp",
                                "interface\\sorvel\\palette_window.act",
                                "interface\\sorvel\\palette_ibb.bmp",
                                "colorscales\\sorvel\\palette_rgbcountries.bmp", "tile.bmp"})
        EXPECT_NE(GetPalette(palette)->GetColours()[255].red, 0) << palette;

    // One distinct sound for each of the game's sound slots.
    std::set<std::string> sounds;
    for (const char* file : kSoundSlotFiles) {
        const std::string bytes = data.Read(std::string("sfx/wave/") + file);
        EXPECT_GT(bytes.size(), 44u) << file;
        // The set holds the contents, not the names. Two slots with identical sounds collapse into
        // one entry, and the size then falls short of the slot count.
        sounds.insert(bytes);
    }
    EXPECT_EQ(sounds.size(), static_cast<std::size_t>(kSoundSlotCount));

    SetInterfaceStyle("");
    ReleaseVideoDevice();
    DestroyPaletteDatabase();
    std::string log = data.TakeModLog();
    EXPECT_EQ(log.find("FAILED"), std::string::npos) << log;
    EXPECT_EQ(log.find("Not found"), std::string::npos) << log;
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
}

TEST_F(WorldgenTest, StepsRunDataFirstAndTablesLast) {
    auto names = worldgen::StepNames();
    ASSERT_FALSE(names.empty());
    // The text tables are written once every step has added its texts; only
    // the demonstration mod's copy of a table, made from them, comes later.
    const auto tables = std::find(names.begin(), names.end(), "localisation");
    // Has to hold before the loop, which starts one past this position; stepping past the end of
    // the list would be undefined.
    ASSERT_NE(tables, names.end());
    for (auto later = tables + 1; later != names.end(); ++later) EXPECT_EQ(*later, "demonstration mod texts");
    EXPECT_NE(std::find(names.begin(), names.end(), "defines"), names.end());
}

TEST(WorldgenTexts, BadRowsFailTheWorld) {
    struct Case {
        const char* table;
        const char* key;
        const char* text;
    } cases[] = {
        {"nosuch.csv", "KEY", "text"},   {"misc.csv", "K", "one byte"},
        {"misc.csv", "lower", "text"},   {"misc.csv", "KEY WITH BLANK", "text"},
        {"misc.csv", "KEY", "semi;colon"}, {"misc.csv", "KEY", "line\nend"},
    };
    for (const auto& c : cases) {
        // Each row gets a new world, so failures do not add up and the count of one belongs to
        // this row alone.
        worldgen::World world(1);
        world.AddText(c.table, c.key, c.text);
        EXPECT_EQ(world.Failures().size(), 1u) << c.key << " " << c.text;
    }
    worldgen::World world(1);
    world.AddText("misc.csv", "SAME", "first");
    world.AddText("events.csv", "same", "again");
    // The repeated key differs in table and in case. It has to give exactly one failure, and the
    // first row has to stay.
    EXPECT_EQ(world.Failures().size(), 1u);
    EXPECT_EQ(world.GetTexts("misc.csv").size(), 1u);
}

TEST(WorldgenRandom, EachStepHasItsOwnStream) {
    worldgen::World world(3);
    // Two separate worlds with the same seed must give the same first number to the same step. The
    // next two lines change one thing at a time, first the step's name and then the seed, and
    // expect other numbers.
    EXPECT_EQ(world.RandomFor("fonts").Next(), worldgen::World(3).RandomFor("fonts").Next());
    EXPECT_NE(world.RandomFor("fonts").Next(), world.RandomFor("sounds").Next());
    EXPECT_NE(world.RandomFor("fonts").Next(), worldgen::World(4).RandomFor("fonts").Next());
}

}  // namespace
