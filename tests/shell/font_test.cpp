#include "shell/font.h"
#include "shell/kept_pictures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "picture_fixture.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "support/bmp_builder.h"
#include "ui/interface.h"

namespace {

using test::Pixel16;
using test::Pixel8;

// A font picture drawn in text: each cell is lineHeight rows of cellWidth
// characters, '.' for background (0xFF), '0' for the transparent spacer
// and '1'..'9', 'A'..'F' for ink levels.
std::string FontBmp(int cellWidth, const std::vector<std::vector<std::string>>& cells) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (const auto& cell : cells)
        for (const std::string& line : cell) {
            std::vector<std::uint8_t> row(static_cast<std::size_t>(cellWidth), 0xFF);
            for (std::size_t x = 0; x < line.size() && x < row.size(); ++x) {
                const char c = line[x];
                if (c == '.') continue;
                row[x] = static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10);
            }
            rows.push_back(row);
        }
    return test::MakeBmp8(rows);
}

// Cells of a small font, 3 rows high; its character list names them.
const std::vector<std::string> kBar = {"F...", "F...", "F..."};      // width 1
const std::vector<std::string> kBlock = {"FF0.", "FF..", "FF.."};    // width 3 (spacer)
const std::vector<std::string> kWide = {"FFFF", "F..F", "FFFF"};     // width 4
const std::vector<std::string> kBreak = {"0...", "....", "...."};    // a glyph for LF, width 1
constexpr int kCell = 12;  // space: 2
constexpr int kLine = 3;

class FontTest : public test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        ResetShellSettings();
        CreateImageCache();
    }
    void TearDown() override {
        DestroyFonts();
        DestroyFontDatabase();
        ClearImageCache();
        PictureTest::TearDown();
    }

    // The small font: A is a bar, B a block, W wide, and the escape
    // characters \, §, % and 9 are bars; "\n" (LF) has a glyph when asked.
    void LoadSmallFont(CFont& font, bool withLineFeed = false) {
        std::string list = "ABW\\\xA7%9:10";
        std::vector<std::vector<std::string>> cells = {kBar, kBlock, kWide, kBar, kBar,
                                                       kBar, kBar,   kBar,  kBar, kBar};
        if (withLineFeed) {
            list += '\n';
            cells.push_back(kBreak);
        }
        data.Write("gfx/fonts/sorvel/small.bmp", FontBmp(kCell, cells));
        ASSERT_TRUE(LoadFont(font, "small.bmp", kLine, list.c_str()));
    }

    // The columns of a row that hold the colour.
    static std::string Row(CImage& image, int y, std::uint16_t colour, int width = 24) {
        std::string row;
        for (int x = 0; x < width; ++x) row += Pixel16(image, x, y) == colour ? '#' : '.';
        return row;
    }

    static constexpr std::uint16_t kPaper = 0x1234;
    static constexpr std::uint16_t kInk = 0xF800;
};

TEST(EncodeGlyphTest, CellsPackIntoRunsOfAtMostSixteen) {
    // Background 0xFF and byte 0 are both transparent, but byte 0 counts
    // for the width; ink is the low four bits.
    const std::uint8_t cell[2][8] = {{0xFF, 0x03, 0x03, 0xFF, 0x00, 0xFF, 0xFF, 0xFF},
                                     {0x1F, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    CGlyph glyph;
    EncodeGlyph(glyph, 8, 6, 2, &cell[0][0]);
    EXPECT_EQ(glyph.width, 5);
    EXPECT_EQ(glyph.data, (std::vector<std::uint8_t>{0x00, 0x13, 0x10, 0x0F, 0x05, 0x20}));

    std::vector<std::uint8_t> wide(20, 0x07);
    EncodeGlyph(glyph, 20, 20, 1, wide.data());
    EXPECT_EQ(glyph.width, 20);
    EXPECT_EQ(glyph.data, (std::vector<std::uint8_t>{0xF7, 0x37}));

    // A run goes on across the end of a row.
    const std::uint8_t two[2][2] = {{0xFF, 0x02}, {0x02, 0x02}};
    EncodeGlyph(glyph, 2, 2, 2, &two[0][0]);
    EXPECT_EQ(glyph.data, (std::vector<std::uint8_t>{0x00, 0x22}));

    std::vector<std::uint8_t> empty(12, 0xFF);
    EncodeGlyph(glyph, 4, 4, 3, empty.data());
    EXPECT_EQ(glyph.width, 1);
    EXPECT_TRUE(glyph.data.empty());
}

TEST_F(FontTest, LoadingPacksTheCellsAndRegistersThePath) {
    CFont font;
    LoadSmallFont(font);
    EXPECT_STREQ(font.GetPath(), "gfx\\fonts\\sorvel\\small.bmp");
    EXPECT_EQ(font.GetCellWidth(), kCell);
    EXPECT_EQ(font.GetLineHeight(), kLine);
    EXPECT_EQ(font.GetCharWidth(' '), kCell / 6);
    EXPECT_EQ(font.GetCharWidth('A'), 1);
    EXPECT_EQ(font.GetCharWidth('B'), 3);
    EXPECT_EQ(font.GetCharWidth('W'), 4);
    EXPECT_EQ(font.GetGlyph('Z'), nullptr);
    EXPECT_EQ(font.GetCharWidth('Z'), kCell) << "no glyph: the cell width";
    EXPECT_NE(font.GetGlyph(0xA7), nullptr) << "list bytes index the glyphs unsigned";

    EXPECT_EQ(GetFont("small.bmp"), &font);
    EXPECT_EQ(GetFont("SMALL.BMP"), &font);
    EXPECT_EQ(GetFont("other.bmp"), nullptr);
    EXPECT_EQ(dialog.ShownCount(), 0);

    // Emptying the database leaves the fonts alone; a font that goes
    // leaves the database.
    GetFontDatabase().Clear();
    EXPECT_EQ(GetFont("small.bmp"), nullptr);
    EXPECT_EQ(font.GetCharWidth('B'), 3);
    {
        CFont second;
        LoadSmallFont(second);
        EXPECT_EQ(GetFont("small.bmp"), &second);
    }
    EXPECT_EQ(GetFont("small.bmp"), nullptr);
}

TEST_F(FontTest, WithoutACharacterListCellsRunFrom33) {
    // A picture 60 wide with three cells: "!" '"' and '#' get glyphs, the
    // rest of the characters none (and the log says so).
    data.StartModLog();
    const std::vector<std::string> cell = {std::string(60, 'F'), std::string(60, '.')};
    data.Write("gfx/fonts/sorvel/wide.bmp", FontBmp(60, {cell, cell, cell}));
    CFont font;
    ASSERT_TRUE(LoadFont(font, "wide.bmp", 2));
    EXPECT_EQ(font.GetCharWidth(' '), 10) << "a 60-pixel font has a 10-pixel space";
    EXPECT_EQ(font.GetCharWidth('!'), 60);
    EXPECT_NE(font.GetGlyph('#'), nullptr);
    EXPECT_EQ(font.GetGlyph('$'), nullptr);
    EXPECT_EQ(font.GetGlyph(255), nullptr);
    std::string log = data.TakeModLog();
    EXPECT_NE(log.find("has 3 cells of 2 rows for 223 characters"), std::string::npos) << log;
}

// Kept fonts (keep_decoded_pictures): a second load of the same bytes gives
// the same glyphs, a rewritten file or another line height is read anew,
// and a font the reader complained about is complained about every time.
TEST_F(FontTest, KeptFontsNeverHideAChange) {
    keep_decoded_pictures(true);
    data.StartModLog();
    const std::vector<std::string> full = {std::string(60, 'F'), std::string(60, '.')};
    const std::vector<std::string> half = {std::string(30, 'F') + std::string(30, '.'), std::string(60, '.')};
    data.Write("gfx/fonts/sorvel/kept.bmp", FontBmp(60, {full, full}));
    CFont first;
    CFont second;
    ASSERT_TRUE(LoadFont(first, "kept.bmp", 2, "AB"));
    ASSERT_TRUE(LoadFont(second, "kept.bmp", 2, "AB"));
    ASSERT_NE(second.GetGlyph('B'), nullptr);
    EXPECT_EQ(second.GetGlyph('B')->data, first.GetGlyph('B')->data);
    EXPECT_EQ(second.GetCharWidth('A'), 60);
    EXPECT_EQ(second.GetCharWidth(' '), 10);
    EXPECT_EQ(second.GetLineHeight(), 2);
    EXPECT_EQ(second.GetGlyph('C'), nullptr);
    CFont oneRow;
    ASSERT_TRUE(LoadFont(oneRow, "kept.bmp", 1, "AB"));
    EXPECT_EQ(oneRow.GetLineHeight(), 1);
    data.Write("gfx/fonts/sorvel/kept.bmp", FontBmp(60, {full, half}));
    CFont rewritten;
    ASSERT_TRUE(LoadFont(rewritten, "kept.bmp", 2, "AB"));
    EXPECT_EQ(rewritten.GetCharWidth('B'), 30);
    CFont tooFew;
    CFont tooFewAgain;
    LoadFont(tooFew, "kept.bmp", 2, "ABC");
    LoadFont(tooFewAgain, "kept.bmp", 2, "ABC");
    EXPECT_EQ(test::CountOf(data.TakeModLog(), "has 2 cells of 2 rows for 3 characters"), 2u);
}

TEST_F(FontTest, BadFontPicturesLeaveCharactersWithoutGlyphs) {
    data.StartModLog();
    // A missing file: the box, no glyphs, nothing drawn or advanced.
    CFont missing;
    EXPECT_FALSE(LoadFont(missing, "nosuch.bmp", 14));
    EXPECT_EQ(dialog.ShownCount(), 1);
    EXPECT_NE(dialog.LastText().find("didnt find FONT : gfx\\fonts\\sorvel\\nosuch.bmp\n"),
              std::string::npos)
        << dialog.LastText();
    auto target = test::MakeImage16(16, 16, kPaper);
    EXPECT_EQ(missing.DrawLeft("Hello", 3, 0, *target, kInk), 3);
    EXPECT_EQ(missing.MeasureText("Hello"), 0);

    // A 24-bit picture is not a font; a line height of 0 gives no cells.
    data.Write("gfx/fonts/sorvel/colour.bmp", test::MakeBmp24({{{1, 2, 3}, {4, 5, 6}}}));
    CFont colour;
    EXPECT_TRUE(LoadFont(colour, "colour.bmp", 1));
    EXPECT_EQ(colour.GetGlyph('A'), nullptr);
    data.Write("gfx/fonts/sorvel/flat.bmp", FontBmp(6, {{"FFFFFF"}}));
    CFont flat;
    EXPECT_TRUE(LoadFont(flat, "flat.bmp", 0));
    EXPECT_EQ(flat.GetGlyph('!'), nullptr);
    EXPECT_NE(flat.GetGlyph(' '), nullptr);
    // A file that is no picture at all.
    data.Write("gfx/fonts/sorvel/junk.bmp", "not a picture");
    CFont junk;
    EXPECT_TRUE(LoadFont(junk, "junk.bmp", 10));
    EXPECT_EQ(junk.GetGlyph('A'), nullptr);

    std::string log = data.TakeModLog();
    EXPECT_NE(log.find("colour.bmp is a 16-bit picture, not 8-bit"), std::string::npos) << log;
    EXPECT_EQ(dialog.ShownCount(), 1);
}

TEST_F(FontTest, ColourEscapesChangeTheColourAndMeasureNothing) {
    CFont font;
    LoadSmallFont(font);
    auto target = test::MakeImage16(24, 4, kPaper);
    const std::uint16_t white = static_cast<std::uint16_t>(PixelFromRGB(255, 255, 255));
    // "A §999 A": the first bar in the given colour, the second in white.
    const std::string text = "A \xA7" "999 A";
    EXPECT_EQ(font.MeasureText(text.c_str()), 1 + 2 + 2 + 1);
    EXPECT_EQ(font.DrawLeft(text.c_str(), 0, 0, *target, kInk), 6);
    EXPECT_EQ(Pixel16(*target, 0, 0), kInk);
    EXPECT_EQ(Pixel16(*target, 5, 0), white);

    struct Case {
        const char* text;
        std::uint16_t colour;
    } cases[] = {
        {"%700A", static_cast<std::uint16_t>(PixelFromRGB(224, 0, 0))},
        {"%077A", static_cast<std::uint16_t>(PixelFromRGB(0, 224, 224))},
        {"\xA7YA", static_cast<std::uint16_t>(GetInterfaceColour(0))},
        {"\xA7WA", white},
        {"\\%A", kInk},  // "\%" is a plain percent sign: a bar, then A
    };
    for (const Case& c : cases) {
        target->FillColour(kPaper);
        const int end = font.DrawLeft(c.text, 0, 0, *target, kInk);
        EXPECT_EQ(Pixel16(*target, end - 1, 0), c.colour) << c.text;
        EXPECT_EQ(end, font.MeasureText(c.text)) << c.text;
    }
    EXPECT_EQ(font.MeasureText("\\%A"), 2);
    EXPECT_EQ(font.MeasureText("%700A"), 1);
}

TEST_F(FontTest, EscapesCutShortByTheEndOfTheTextEndIt) {
    CFont font;
    LoadSmallFont(font);
    auto target = test::MakeImage16(24, 4, kPaper);
    for (const char* tail : {"\xA7", "\xA7" "9", "\xA7" "99", "%", "%9", "%99", "\\"}) {
        // The text in a buffer of exactly its size, so that any read past
        // its end is caught.
        const std::string text = std::string("A") + tail;
        std::vector<char> exact(text.begin(), text.end());
        exact.push_back('\0');
        EXPECT_EQ(font.MeasureText(exact.data()), 1) << tail;
        EXPECT_EQ(font.DrawLeft(exact.data(), 0, 0, *target, kInk), 1) << tail;
        EXPECT_EQ(font.CountLines(exact.data(), 100), 1) << tail;
    }
}

TEST_F(FontTest, ADrawnTextWithABarePercentSignIsNamedOnceInTheModLog) {
    CFont font;
    LoadSmallFont(font);
    auto target = test::MakeImage16(24, 4, kPaper);
    data.StartModLog();
    struct Case {
        const char* text;
        bool named;
    } cases[] = {
        {"B10%", true},            // cut short by the end: "10" without its sign
        {"B10%ABW", true},         // the sign swallows "ABW"
        {"B1\xA7" "AB", true},     // the same with the section sign
        {"B10\\%AB", false},      // "\%" shows the sign
        {"B%700AB", false},        // a colour escape
        {"B\xA7YAB", false},       // an interface colour
    };
    for (const Case& c : cases)
        for (int k = 0; k < 2; ++k) font.DrawLeft(c.text, 0, 0, *target, kInk);
    const std::string log = data.TakeModLog();
    for (const Case& c : cases)
        EXPECT_EQ(test::CountOf(log, std::string("\"") + c.text + "\" holds a malformed colour escape"),
                  c.named ? 1u : 0u)
            << c.text;
}

TEST_F(FontTest, GlyphsAreDrawnOnlyWhenWholeInsideTheClip) {
    CFont font;
    LoadSmallFont(font);
    auto target = test::MakeImage16(24, 8, kPaper);
    const Rect clip{0, 0, 10, 8};
    // W (4 wide) at 8: reaches 12, past the clip: not drawn, x advances.
    EXPECT_EQ(font.DrawLeft("BBW", 2, 0, *target, kInk, &clip), 12);
    EXPECT_EQ(Row(*target, 1, kInk), "..##.##.................");
    // A glyph 2 pixels right of the clip's edge.
    EXPECT_EQ(font.DrawLeft("A", 12, 0, *target, kInk, &clip), 13);
    EXPECT_EQ(Pixel16(*target, 12, 0), kPaper);
    // Rows: the whole line must fit between the clip's top and bottom.
    const Rect low{0, 4, 24, 8};
    font.DrawLeft("A", 0, 3, *target, kInk, &low);
    EXPECT_EQ(Pixel16(*target, 0, 4), kPaper);
    font.DrawLeft("A", 0, 5, *target, kInk, &low);
    EXPECT_EQ(Pixel16(*target, 0, 7), kInk);
    font.DrawLeft("A", 20, 6, *target, kInk, &low);
    EXPECT_EQ(Pixel16(*target, 20, 7), kPaper);
    // A clip larger than the target is held to the target.
    const Rect huge{-100, -100, 1000, 1000};
    EXPECT_EQ(font.DrawLeft("WWWWWWW", 0, 6, *target, kInk, &huge), 28);
    EXPECT_EQ(font.DrawLeft("A", -1, 0, *target, kInk, &huge), 0);
}

TEST_F(FontTest, AlignmentAndShadow) {
    CFont font;
    LoadSmallFont(font);
    auto target = test::MakeImage16(24, 5, kPaper);
    // "BW" is 7 wide.
    EXPECT_EQ(font.DrawRight("BW", 20, 0, *target, kInk), 20);
    EXPECT_EQ(Row(*target, 0, kInk), ".............##.####....");
    target->FillColour(kPaper);
    EXPECT_EQ(font.DrawCentred("BW", 10, 0, *target, kInk), 14);
    EXPECT_EQ(Row(*target, 1, kInk), ".......##.#..#..........");
    EXPECT_FALSE(font.GetShadow());

    // The shadow: black one pixel down and right of every ink pixel that
    // no ink covers.
    target->FillColour(kPaper);
    EXPECT_EQ(font.DrawLeftShadowed("B", 0, 0, *target, kInk), 3);
    EXPECT_TRUE(font.GetShadow());
    EXPECT_EQ(Row(*target, 0, kInk), "##......................");
    EXPECT_EQ(Row(*target, 1, kInk), "##......................");
    EXPECT_EQ(Row(*target, 1, 0), "..#.....................");
    EXPECT_EQ(Row(*target, 3, 0), ".##.....................");
    target->FillColour(kPaper);
    font.DrawRightShadowed("A", 24, 0, *target, kInk);
    EXPECT_EQ(Row(*target, 0, kInk), ".......................#");
    font.DrawCentredShadowed("A", 10, 2, *target, kInk);
    EXPECT_EQ(Row(*target, 3, 0, 24), "...........#............");
    EXPECT_EQ(Row(*target, 4, kInk, 24), "..........#.............");
    // At the target's bottom edge the shadow has no room and is left out;
    // the shadow of the row above is there.
    EXPECT_EQ(Pixel16(*target, 11, 4), 0);
}

TEST_F(FontTest, LineBreaks) {
    CFont font;
    LoadSmallFont(font, true);
    auto target = test::MakeImage16(24, 12, kPaper);
    // Two line feeds count once: B stands one line below A.
    EXPECT_EQ(font.DrawLeft("A\n\nB", 4, 0, *target, kInk), 7);
    EXPECT_EQ(Pixel16(*target, 4, 0), kInk);
    EXPECT_EQ(Row(*target, 3, kInk), "....##..................");
    EXPECT_EQ(Row(*target, 6, kInk), "........................");
    // "\n" breaks too; each break byte is measured as nothing.
    target->FillColour(kPaper);
    font.DrawLeft("A\\nB\n\nA", 0, 0, *target, kInk);
    EXPECT_EQ(Row(*target, 3, kInk), "##......................");
    EXPECT_EQ(Pixel16(*target, 0, 6), kInk);
    EXPECT_EQ(font.MeasureText("A\\nB\n\nA"), 5);

    // Without a glyph for LF the byte is passed over.
    CFont plain;
    LoadSmallFont(plain);
    target->FillColour(kPaper);
    EXPECT_EQ(plain.DrawLeft("A\nB", 0, 0, *target, kInk), 4);
    EXPECT_EQ(Row(*target, 0, kInk), "###.....................");
}

TEST_F(FontTest, CountLinesWrapsAtWords) {
    CFont font;
    LoadSmallFont(font, true);
    // With bars 1 wide and a space 2 wide: "AAA B" is 6 wide.
    struct Case {
        const char* text;
        int maxWidth;
        int lines;
    } cases[] = {
        {"AAA AAA", 6, 2},  // the second word moves to the next line
        {"AAA AAA", 8, 1},
        {"AAA ", 100, 0},   // a word followed by a space counts nothing
        {"", 100, 0},
        {"AAAAAA", 2, 3},   // a word longer than the line is cut
        {"A\n\nA", 100, 3}, // each break byte counts
        {"A\\nA", 100, 2},
        {"AA\xA7" "999AA", 4, 1},  // escapes take no room
        {"AA %999AA", 5, 2},
        {"W W W", 10, 2},
        {"W W W", 9, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font.CountLines(c.text, c.maxWidth), c.lines) << c.text << " in " << c.maxWidth;
}

TEST_F(FontTest, EightBitTargetsTakeTheInkLevels) {
    data.Write("gfx/fonts/sorvel/levels.bmp", FontBmp(6, {{"37....", "1F...."}}));
    CFont font;
    ASSERT_TRUE(LoadFont(font, "levels.bmp", 2, "x"));
    CImage target(8, 8, 4, kBlitSystemSurface);
    target.FillIndex(200);
    font.SetShadow(true);
    EXPECT_EQ(DrawText(font, "x", 1, 1, nullptr, target, kInk), 3);
    EXPECT_EQ(Pixel8(target, 1, 1), 3);
    EXPECT_EQ(Pixel8(target, 2, 1), 7);
    EXPECT_EQ(Pixel8(target, 1, 2), 1);
    EXPECT_EQ(Pixel8(target, 2, 2), 15);
    EXPECT_EQ(Pixel8(target, 3, 2), 0) << "the shadow byte";
    EXPECT_EQ(Pixel8(target, 3, 3), 0);
}

TEST_F(FontTest, AnAdditionalPictureStandsInForACharacter) {
    const std::uint16_t gold = 0xFEA0;
    std::vector<std::vector<std::uint16_t>> coin(4, std::vector<std::uint16_t>(6, gold));
    coin[0][0] = static_cast<std::uint16_t>(kGreenMask565);
    data.Write("gfx/fonts/sorvel/additional/coin.bmp", test::MakeBmp16(coin));
    CFont font;
    LoadSmallFont(font);
    EXPECT_FALSE(SetAdditionalGlyph(font, "coin.bmp", '$')) << "$ has no glyph in this font";
    ASSERT_TRUE(SetAdditionalGlyph(font, "coin.bmp", 'A'));
    EXPECT_EQ(font.GetCharWidth('A'), 6);
    EXPECT_EQ(CountCachedImages(), 0) << "the font's picture is its own";
    EXPECT_EQ(font.MeasureText("AB"), 9);

    // The picture is drawn by its sprite, at an even x as every blit.
    auto target = test::MakeImage16(24, 6, kPaper);
    EXPECT_EQ(font.DrawLeft("BA", 1, 1, *target, kInk), 10);
    EXPECT_EQ(Pixel16(*target, 1, 1), kInk);
    EXPECT_EQ(Pixel16(*target, 4, 1), kPaper) << "transparent corner of the coin";
    EXPECT_EQ(Pixel16(*target, 5, 1), gold);
    EXPECT_EQ(Pixel16(*target, 9, 4), gold);
    // It keeps to the clip rectangle.
    target->FillColour(kPaper);
    const Rect clip{0, 0, 6, 6};
    font.DrawLeft("BA", 1, 1, *target, kInk, &clip);
    EXPECT_EQ(Pixel16(*target, 5, 2), gold);
    EXPECT_EQ(Pixel16(*target, 6, 2), kPaper);

    FreeAdditionalGlyphs(font);
    EXPECT_EQ(font.GetAdditionalPicture('A'), nullptr);
}

TEST_F(FontTest, LoadFontsReportsEveryMissingFont) {
    EXPECT_FALSE(LoadFonts());
    EXPECT_EQ(dialog.ShownCount(), kGameFontCount);
    ASSERT_NE(GetGameFont(GameFont::k24Bold), nullptr);
    EXPECT_EQ(GetGameFont(GameFont::k24Bold)->MeasureText("text"), 0);
    EXPECT_EQ(GetFont("14.bmp"), nullptr);
    DestroyFonts();
    EXPECT_EQ(GetGameFont(GameFont::k10), nullptr);
}

}  // namespace
