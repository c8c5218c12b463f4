// A fixture for map pictures: a 320 × 200 back buffer in 565, an empty
// picture cache, the script keywords, the map view back at its start, and no unit sprite
// definitions, country tags or province records left over.
#pragma once

#include <string>
#include <vector>

#include "core/keyword_text.h"
#include "country/countrydb.h"
#include "picture_fixture.h"
#include "shell/sprite.h"
#include "shell/unit_sprite.h"
#include "support/bmp_builder.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace test {

class MapSpriteTest : public PictureTest {
protected:
    static constexpr int kScreenWidth = 320;
    static constexpr int kScreenHeight = 200;
    static constexpr std::uint16_t kBackground = 0x1111;

    void SetUp() override {
        PictureTest::SetUp();
        CreateImageCache();
        ASSERT_TRUE(CVideo::GetBackBuffer()->Resize(16, kScreenWidth, kScreenHeight));
        CVideo::GetBackBuffer()->FillColour(kBackground);
        CGameMapBase::ResetView();
        BuildKeywordLookup();
    }
    void TearDown() override {
        ResetKeywordLookup();
        ResetUnitSpriteDefinitions();
        DestroyProvinceArray();
        ClearImageCache();
        CGameMapBase::ResetView();
        ResetCountryTags();
        DestroyTerrains();
        PictureTest::TearDown();
    }

    // The view shows map point (originX, originY) at the screen point
    // (viewX1, 0), at the zoom.
    static void SetView(int originX, int originY, int viewX1, int zoom = 0) {
        CGameMapBase::SetViewOrigin(originX, originY);
        CGameMapBase::SetViewRect(viewX1, 0, kScreenWidth, kScreenHeight);
        CGameMapBase::SetZoomShift(zoom);
    }

    // An 8-bit picture of width × height pixels of one index, with the
    // ramp palette's colours in its table.
    void WritePicture8(const std::string& path, int width, int height, std::uint8_t index) {
        std::vector<std::vector<std::uint8_t>> rows(
            static_cast<std::size_t>(height), std::vector<std::uint8_t>(static_cast<std::size_t>(width), index));
        data.Write(path, MakeBmp8(rows));
    }
    void WritePicture16(const std::string& path, int width, int height, std::uint16_t colour) {
        std::vector<std::vector<std::uint16_t>> rows(
            static_cast<std::size_t>(height), std::vector<std::uint16_t>(static_cast<std::size_t>(width), colour));
        data.Write(path, MakeBmp16(rows));
    }
    // The palette gfx\palettes\<name>: the ramp palette's colours.
    void WritePalette(const std::string& name) {
        std::vector<Rgb> colours;
        for (const PaletteColour& c : RampColours()) colours.push_back(Rgb{c.red, c.green, c.blue});
        data.Write("gfx/palettes/" + name, MakeBmp8({{0}}, colours));
    }
    // A definition file gfx\map\units\<name> with its picture (8-bit, of
    // the index, frames × 4 pixels wide and 4 high) and the block's keys.
    void WriteDefinition(const std::string& name, const std::string& bitmap, int frames,
                         const std::string& keys, std::uint8_t index = 200, const char* folder = "") {
        WritePicture8(std::string(folder) + "gfx/map/units/bmp/" + bitmap, 4 * frames, 4, index);
        data.Write(std::string(folder) + "gfx/map/units/" + name,
                   "sprite = {\n bitmap = \"" + bitmap + "\"\n frames = " + std::to_string(frames) +
                       "\n palette = \"units.bmp\"\n" + keys + "}\n");
    }

    static std::uint16_t Screen(int x, int y) { return Pixel16(*CVideo::GetBackBuffer(), x, y); }
    // How many pixels of the back buffer are no longer the background.
    static int DrawnPixels() {
        int drawn = 0;
        for (std::uint16_t pixel : Pixels16(*CVideo::GetBackBuffer())) drawn += pixel != kBackground;
        return drawn;
    }
    static void ClearScreen() { CVideo::GetBackBuffer()->FillColour(kBackground); }
};

}  // namespace test
