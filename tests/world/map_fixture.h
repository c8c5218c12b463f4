// A map for tests: the province array, a back buffer of a chosen size, the
// map view, colour scales without files and a codec whose lightmaps are
// built in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "support/data_folder.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/colour_scales.h"
#include "world/incognita.h"
#include "world/map_codec.h"
#include "world/map_modes.h"
#include "world/map_render.h"
#include "world/map_test_support.h"
#include "world/terrain.h"

namespace test {

class MapFixture : public DataFolderTest {
protected:
    void SetUp() override {
        SetPixelFormat(kPixelFormat565);
        CreateProvinceArray();
        GetMapCodec().Clear();
        ResetMapModeState();
        CGameMapBase::ResetView();
        SetLastDrawnOrigin(kInitialViewOrigin);
        FillTerraIncognita(0);
    }
    void TearDown() override {
        GetMapCodec().Clear();
        DestroyProvinceArray();
        DestroyTerrains();
        FreeColourScales();
        ResetMapModeState();
        CGameMapBase::ResetView();
        FillTerraIncognita(0);
    }

    // A back buffer of the size and the view set up for it.
    static void Screen(int width, int height) {
        ASSERT_TRUE(CVideo::GetBackBuffer()->Resize(16, width, height));
        CGameMapBase::SetUpMapView();
    }

    // Every block of every zoom takes record recordOf(column, row).
    static void Lightmaps(const std::vector<std::string>& records,
                          const std::function<int(int, int)>& recordOf) {
        for (int zoom = 0; zoom < 3; ++zoom) {
            const std::string file = LightmapFile(zoom, records, recordOf);
            CGameMapCodec::LightmapLevel& level = GetMapCodec().GetLevel(zoom);
            level = CGameMapCodec::LightmapLevel{};
            level.columns = 592 >> zoom;
            level.rows = (228 + (1 << zoom) - 1) >> zoom;
            const std::size_t table = 3 * static_cast<std::size_t>(level.columns * level.rows);
            level.offsets.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(table));
            level.data.assign(file.begin() + static_cast<std::ptrdiff_t>(table + 4), file.end());
            level.size = static_cast<std::int32_t>(level.data.size());
        }
    }

    // The built-in colours, with scale 0 active.
    void BuiltInColours() {
        LoadColourScales();
        ActivateColourScale(0);
    }

    static std::uint16_t Layer(int x, int y) {
        CImage* layer = GetMapLayerImage();
        const std::uint8_t* bits = layer->GetBits();
        std::uint16_t v = static_cast<std::uint16_t>(bits[y * layer->GetPitch() + 2 * x] |
                                                     bits[y * layer->GetPitch() + 2 * x + 1] << 8);
        layer->ReleaseBits();
        return v;
    }
};

}  // namespace test
