// The sample world's interface reads at a glance: every picture button
// carries a face of its own, pressed and greyed buttons look it, the check
// box shows its tick, every text colour stands out from the picture it is
// drawn on, and the report's pages are quiet paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/data_folder.h"

namespace {

struct Colour {
    int r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

constexpr Colour kSeeThrough{0, 255, 0};

// A picture of the world read back: 24-bit, or 8-bit through the screen
// palette, as the game shows interface pictures; top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;

    Colour At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::uint32_t Le(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// The screen palette (palette_screen.act): 256 entries of red, green, blue.
using ScreenPalette = std::vector<Colour>;

Picture Decode(const std::string& bytes, const ScreenPalette& palette) {
    Picture picture;
    if (bytes.size() < 54) return picture;
    const std::uint32_t offset = Le(bytes, 10, 4);
    const auto width = static_cast<int>(Le(bytes, 18, 4));
    const auto height = static_cast<int>(Le(bytes, 22, 4));
    const std::uint32_t bits = Le(bytes, 28, 2);
    if ((bits != 24 && bits != 8) || width <= 0 || height <= 0) return picture;
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * (bits / 8) + 3) & ~std::size_t{3};
    if (bytes.size() < offset + rowBytes * static_cast<std::size_t>(height)) return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const std::size_t row = offset + rowBytes * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * (bits / 8);
            Colour& pixel = picture.pixels[static_cast<std::size_t>(y * width + x)];
            if (bits == 8)
                pixel = palette.at(static_cast<std::uint8_t>(bytes[at]));
            else
                pixel = {static_cast<std::uint8_t>(bytes[at + 2]), static_cast<std::uint8_t>(bytes[at + 1]),
                         static_cast<std::uint8_t>(bytes[at])};
        }
    }
    return picture;
}

// One frame of a picture of `frames` frames side by side.
Picture Frame(const Picture& strip, int frames, int frame) {
    Picture picture;
    picture.width = strip.width / frames;
    picture.height = strip.height;
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(strip.At(frame * picture.width + x, y));
    return picture;
}

double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance and contrast as the web's accessibility guidelines
// define them.
double Luminance(Colour c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }
double Contrast(Colour a, Colour b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of a box of the picture shows: the mean of the
// commonest of its colours rounded to steps of 16, so that a faint grain
// does not split it.
Colour Dominant(const Picture& picture, int left, int top, int right, int bottom) {
    std::map<int, std::pair<int, Colour>> buckets;  // key -> count, sums
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, picture.width); ++x) {
            const Colour c = picture.At(x, y);
            if (c == kSeeThrough) continue;
            auto& [count, sum] = buckets[(c.r / 16) * 256 + (c.g / 16) * 16 + c.b / 16];
            ++count;
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
    std::pair<int, Colour> best{0, {}};
    for (const auto& [key, bucket] : buckets)
        if (bucket.first > best.first) best = bucket;
    if (best.first == 0) return {};
    return {best.second.r / best.first, best.second.g / best.first, best.second.b / best.first};
}

double MeanLuminance(const Picture& picture) {
    double sum = 0;
    for (const Colour& c : picture.pixels) sum += Luminance(c);
    return picture.pixels.empty() ? 0 : sum / static_cast<double>(picture.pixels.size());
}

// How far a colour is from grey: its largest channel less its smallest.
int Chroma(Colour c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

int Differences(const Picture& a, const Picture& b) {
    int count = 0;
    for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) count += a.pixels[i] == b.pixels[i] ? 0 : 1;
    return count;
}

class InterfaceLooksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<test::DataFolder>();
        folder->CopySampleWorld();
        const std::string act = folder->Read("gfx/palettes/palette_screen.act");
        screen.assign(256, Colour{});
        for (std::size_t i = 0; i < 256 && 3 * i + 2 < act.size(); ++i)
            screen[i] = {static_cast<std::uint8_t>(act[3 * i]), static_cast<std::uint8_t>(act[3 * i + 1]),
                         static_cast<std::uint8_t>(act[3 * i + 2])};
    }
    static void TearDownTestSuite() { folder.reset(); }

    static Picture Read(const std::string& path) { return Decode(folder->Read(path), screen); }

    // The interface colours the world writes, by key.
    static std::map<std::string, Colour> Colours() {
        std::map<std::string, Colour> colours;
        const std::string text = folder->Read("db/interface/gfx/sorvel/interface_colors.txt");
        const std::regex entry(R"((\w+) = \{ (\d+) (\d+) (\d+) \})");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
            colours[(*it)[1]] = {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])};
        return colours;
    }

    static std::unique_ptr<test::DataFolder> folder;
    static ScreenPalette screen;
};

std::unique_ptr<test::DataFolder> InterfaceLooksTest::folder;
ScreenPalette InterfaceLooksTest::screen;

// Every button of the main interface that shows a picture carries a face
// with ink of its own, and no two faces are alike: the buttons of one bar
// (and of all bars) tell themselves apart without their roll-over texts.
TEST_F(InterfaceLooksTest, EveryPictureButtonHasAFaceOfItsOwn) {
    const std::string buttons = folder->Read("db/interface/buttons.txt");
    const std::regex bitmap(R"re(id = "(\w+)"\s+background = "btn_bg.bmp"\s+bitmap = "(btn_\w+\.bmp)")re");
    std::vector<std::pair<std::string, Picture>> faces;
    for (auto it = std::sregex_iterator(buttons.begin(), buttons.end(), bitmap); it != std::sregex_iterator(); ++it)
        faces.emplace_back((*it)[1], Read("gfx/interface/sorvel/buttons/" + (*it)[2].str()));
    ASSERT_GE(faces.size(), 80u) << "the picture buttons of buttons.txt";

    for (const auto& [name, face] : faces) {
        SCOPED_TRACE(name);
        ASSERT_EQ(face.width, 32);
        ASSERT_EQ(face.height, 32);
        const auto ink = std::count_if(face.pixels.begin(), face.pixels.end(),
                                       [](const Colour& c) { return !(c == kSeeThrough); });
        // A symbol covers a fair part of the button, and leaves its rim;
        // the country's button shows the country's shield under a small
        // crown.
        EXPECT_GE(ink, name == "BUTTON_VP" ? 30 : 80);
        EXPECT_LE(ink, 900);
    }
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j)
            EXPECT_GE(Differences(faces[i].second, faces[j].second), 20)
                << faces[i].first << " and " << faces[j].first << " look alike";
}

// The buttons' shared face darkens when pressed and turns grey when
// disabled; the veil over a disabled button washes its symbol out.
TEST_F(InterfaceLooksTest, PressedAndDisabledButtonsLookIt) {
    const Picture background = Read("gfx/interface/sorvel/buttons/btn_bg.bmp");
    ASSERT_EQ(background.width, 128);
    const Colour plain = Dominant(Frame(background, 4, 0), 0, 0, 32, 32);
    const Colour pressed = Dominant(Frame(background, 4, 2), 0, 0, 32, 32);
    const Colour disabled = Dominant(Frame(background, 4, 3), 0, 0, 32, 32);
    EXPECT_LT(Luminance(pressed), Luminance(plain) * 0.75);
    EXPECT_LE(Chroma(disabled), 16);
    EXPECT_GE(Chroma(plain), 48);

    // Every button with a face is veiled when greyed.
    const std::string buttons = folder->Read("db/interface/buttons.txt");
    int faced = 0;
    for (std::size_t start = 0, end; (end = buttons.find("\n}\n", start)) != std::string::npos; start = end + 3) {
        const std::string block = buttons.substr(start, end - start);
        if (block.find("bitmap = \"btn_") == std::string::npos) continue;
        ++faced;
        EXPECT_NE(block.find("shadow = yes"), std::string::npos) << block;
    }
    EXPECT_GE(faced, 80);
}

// The buttons of the report and of the windows: each has a symbol of its
// own on every frame; pressed, the button darkens, and greyed it loses its
// colour.
TEST_F(InterfaceLooksTest, TheFacedButtonsOfTheWindowsCarryTheirSymbols) {
    const char* kButtons[] = {
        "eyr/eyr_btn_monarchy",   "eyr/eyr_btn_economy", "eyr/eyr_btn_diplomacy",      "eyr/eyr_btn_technology",
        "eyr/eyr_btn_military",   "eyr/eyr_btn_history", "eyr/eyr_btn_establishments", "eyr/eyr_btn_back",
        "eyr/eyr_btn_forward",    "eyr/eyr_btn_exit",    "peace/btn_demand",           "peace/btn_notribute",
        "peace/btn_offer",        "manufactories/btn_arts", "manufactories/btn_weapons", "manufactories/btn_naval",
        "manufactories/btn_refinery", "manufactories/btn_goods", "btn_historylist", "reorganisation/btn_moreleaders"};
    std::vector<Picture> plains;
    for (const char* name : kButtons) {
        SCOPED_TRACE(name);
        const Picture strip = Read(std::string("gfx/interface/sorvel/") + name + ".bmp");
        ASSERT_GT(strip.width, 0);
        const Picture plain = Frame(strip, 4, 0), pressed = Frame(strip, 4, 2), greyed = Frame(strip, 4, 3);
        const Colour ground = Dominant(plain, 0, 0, plain.width, plain.height);
        const auto symbol = std::count_if(plain.pixels.begin(), plain.pixels.end(), [&](const Colour& c) {
            return Contrast(c, ground) >= 2.0;
        });
        EXPECT_GE(symbol, plain.width * plain.height / 20) << "a symbol stands out from the button";
        EXPECT_LT(MeanLuminance(pressed), MeanLuminance(plain));
        int colourful = 0;
        for (const Colour& c : greyed.pixels) colourful += Chroma(c) > 40 ? 1 : 0;
        EXPECT_EQ(colourful, 0);
        for (const Picture& other : plains)
            if (other.width == plain.width && other.height == plain.height) {
                EXPECT_GE(Differences(plain, other), 40);
            }
        plains.push_back(plain);
    }
}

// The message settings' mode icons (in the log, in a box, in a box that
// pauses) each show a symbol of their own.
TEST_F(InterfaceLooksTest, TheMessageModeIconsTellTheModesApart) {
    std::vector<Picture> icons;
    for (const char* name : {"msg_log", "msg_box", "msg_pause"}) {
        SCOPED_TRACE(name);
        const Picture icon = Read(std::string("gfx/interface/sorvel/options/") + name + ".bmp");
        ASSERT_EQ(icon.width, 16);
        ASSERT_EQ(icon.height, 12);
        const Colour ground = Dominant(icon, 1, 1, 15, 11);
        int symbol = 0;
        for (int y = 1; y < 11; ++y)
            for (int x = 1; x < 15; ++x) symbol += Contrast(icon.At(x, y), ground) >= 3.0 ? 1 : 0;
        EXPECT_GE(symbol, 14);
        for (const Picture& other : icons) EXPECT_GE(Differences(icon, other), 20);
        icons.push_back(icon);
    }
}

// A checked box shows its pressed frame: that frame holds a dark tick on
// the pale well, the unchecked frames an empty well.
TEST_F(InterfaceLooksTest, TheCheckBoxShowsItsTickWhenChecked) {
    const Picture strip = Read("gfx/interface/sorvel/ibb/btn_checkbox.bmp");
    ASSERT_EQ(strip.width, 64);
    ASSERT_EQ(strip.height, 16);
    auto tickPixels = [](const Picture& frame) {
        const Colour well = frame.At(8, 3);
        int dark = 0;
        for (int y = 3; y < 13; ++y)
            for (int x = 3; x < 13; ++x) dark += Contrast(frame.At(x, y), well) >= 3.0 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(tickPixels(Frame(strip, 4, 0)), 0);
    EXPECT_EQ(tickPixels(Frame(strip, 4, 1)), 0);
    EXPECT_GE(tickPixels(Frame(strip, 4, 2)), 14);
}

// Each text colour against the picture it is drawn on (the colour most of
// the picture's text area shows) reaches a contrast of 4.5 : 1.
TEST_F(InterfaceLooksTest, EveryTextColourStandsOutFromItsPicture) {
    const std::map<std::string, Colour> colours = Colours();
    struct Ground {
        const char* picture;
        int left, top, right, bottom;  // the area the texts take
        std::vector<const char*> colours;
    };
    const std::vector<const char*> kPanelTexts = {"standard", "info", "highlighted", "iw_header", "disabled"};
    const std::vector<Ground> kGrounds = {
        {"gfx/interface/sorvel/iw_none.bmp", 0, 0, 224, 400, kPanelTexts},
        {"gfx/interface/sorvel/iw_diplomacy.bmp", 0, 0, 224, 400,
         {"standard", "info", "iw_dipinfo_header", "iw_rel_max", "iw_rel_very_good", "iw_rel_good", "iw_rel_neutral",
          "iw_rel_bad", "iw_rel_very_bad", "iw_rel_min", "iw_warscore"}},
        {"gfx/interface/sorvel/iw_colonist.bmp", 0, 0, 224, 400,
         {"standard", "info", "disabled", "iw_col_maxchance", "iw_col_avgchance", "iw_col_minchance"}},
        {"gfx/interface/sorvel/iw_budget.bmp", 0, 0, 224, 400,
         {"standard", "info", "iw_budget_positive", "iw_budget_negative"}},
        {"gfx/interface/sorvel/iw_battle.bmp", 0, 0, 224, 400,
         {"info", "iw_battle_cav_bonus", "iw_battle_art_penalty"}},
        {"gfx/interface/sorvel/eyr/eyr_page1.bmp", 20, 80, 676, 460, {"eyr_standard"}},
        {"gfx/interface/sorvel/eyr/eyr_page2.bmp", 20, 80, 676, 460, {"eyr_standard"}},
        {"gfx/interface/sorvel/eyr/eyr_page4.bmp", 20, 80, 676, 460, {"eyr_standard"}},
        // The history page's lines are drawn in "info" on the third.
        {"gfx/interface/sorvel/eyr/eyr_page3.bmp", 20, 80, 676, 460, {"eyr_standard", "info"}},
        {"gfx/interface/sorvel/eyr/eyr_banner_small.bmp", 0, 0, 336, 40, {"eyr_header"}},
        {"gfx/interface/sorvel/eyr/eyr_sidenumber_frame.bmp", 0, 0, 80, 30, {"eyr_pagenumber"}},
        {"gfx/interface/sorvel/ibb/box_singlesize.bmp", 0, 0, 300, 40, {"standard", "info"}},
        {"gfx/interface/sorvel/manufactories/bg_buildmanufactory.bmp", 0, 0, 148, 230, {"standard", "disabled"}},
        {"gfx/interface/sorvel/msgbox_empty_province.bmp", 0, 0, 180, 100, {"standard"}},
        // The text buttons' captions, plain and pointed at.
        {"gfx/interface/sorvel/options/btn_options.bmp", 0, 0, 180, 34, {"standard", "highlighted", "info"}},
        {"gfx/interface/sorvel/options/btn_options.bmp", 180, 0, 360, 34, {"standard", "highlighted", "info"}},
        {"gfx/interface/sorvel/ibb/btn_saveload.bmp", 0, 0, 100, 26, {"standard", "highlighted", "info"}},
        {"gfx/interface/sorvel/ibb/btn_event.bmp", 0, 0, 96, 24, {"standard", "highlighted", "info"}},
    };
    for (const Ground& ground : kGrounds) {
        const Picture picture = Read(ground.picture);
        ASSERT_GT(picture.width, 0) << ground.picture;
        const Colour under = Dominant(picture, ground.left, ground.top, ground.right, ground.bottom);
        for (const char* key : ground.colours) {
            ASSERT_TRUE(colours.count(key)) << key;
            EXPECT_GE(Contrast(colours.at(key), under), 4.5)
                << key << " on " << ground.picture << " (" << under.r << ", " << under.g << ", " << under.b << ")";
        }
    }
}

// The report's pages are calm paper: one pale tone with a faint grain, no
// pattern that outshouts the graphs and tables drawn on them.
TEST_F(InterfaceLooksTest, TheReportsPagesAreQuietPaper) {
    for (int page = 1; page <= 4; ++page) {
        const Picture picture = Read("gfx/interface/sorvel/eyr/eyr_page" + std::to_string(page) + ".bmp");
        ASSERT_EQ(picture.width, 696);
        double sum = 0, squares = 0;
        int count = 0;
        for (int y = 10; y < picture.height - 10; ++y)
            for (int x = 10; x < picture.width - 10; ++x) {
                const double l = Luminance(picture.At(x, y));
                sum += l;
                squares += l * l;
                ++count;
            }
        const double mean = sum / count;
        const double spread = std::sqrt(std::max(0.0, squares / count - mean * mean));
        EXPECT_LE(spread, 0.02) << "page " << page;
        EXPECT_LE(Chroma(Dominant(picture, 10, 10, 686, 479)), 90) << "page " << page;
    }
}

}  // namespace
