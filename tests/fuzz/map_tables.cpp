// The binary map tables come from data folders and mods: the codec and
// the province loader must refuse what does not hold together and never
// read outside what they were given. The first byte picks the reader:
// 0 one lightmap block record (its value decides owner borders), 1
// map\adjacent.tbl, 2 map\idgrid.tbl and the lightmap files, 3
// map\boundbox.tbl (and the fog refreshed around every box), 4
// map\tiles.bmp with map\index.tbl, 5 map\incgrid.tbl.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_folder.h"
#include "platform/files.h"
#include "shell/imagebase.h"
#include "world/GameMapBase.h"
#include "world/GameMapProvince.h"
#include "world/incognita.h"
#include "world/Province.h"
#include "world/map_codec.h"
#include "world/map_modes.h"
#include "world/terrain.h"

namespace {

// The first call does the whole setup: data root, province array, terrains and eight fixture
// provinces. Later calls only return the path, so what one input changes in the provinces is still
// there for the next.
std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        auto path = fuzz::OwnDataFolder("vastmere-fuzz-map");
        std::filesystem::create_directories(path / "map");
        CreateProvinceArray();
        LoadTerrains();
        // A few provinces with neighbours, so that references can resolve.
        for (std::int32_t id = 1; id <= 8; ++id) {
            CProvince* p = GetProvince(id);
            p->SetAdjacencyRecords(3, 3);
            // The modulo keeps neighbours within 1 to 8 and never the province itself: id 1 gets
            // 2, 3 and 4, and id 8 gets 1, 2 and 3.
            for (std::int32_t i = 0; i < 3; ++i) p->SetAdjacency(i, AdjacencyRecord{(id + i) % 8 + 1, 0, 0});
            // Id 1 gets -7000, 500, -6000, 1200 and id 8 gets 7000, 4000, 8000, 4700, so ids 1 to
            // 4 start at a negative value.
            p->SetBoundingBox(CProvince::Box{id * 2000 - 9000, id * 500, id * 2000 - 8000, id * 500 + 700});
        }
        return path;
    }();
    return folder;
}

// Truncating matters: a short input must not keep the tail of a longer one before it. The stream
// closes on return, so the reader called next finds all the bytes.
void Write(const char* name, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(Folder() / "map" / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Called even before the size check and for case 0, which writes no file, because the readers
    // below rely on the provinces and the data root it sets up.
    Folder();
    if (size == 0) return 0;
    const std::uint8_t pick = data[0];
    ++data;
    --size;
    CGameMapCodec& codec = GetMapCodec();
    switch (pick % 6) {
    case 0: {
        // The whole first byte counts here, not only its remainder: 0 and 18 pick this case
        // without owner borders, 6 and 12 with them.
        SetMapFeatureFlags((pick & 4) != 0 ? kMapFeatureOwnerBorders : 0);
        CGameMapCodec::LightmapLevel level;
        level.data.assign(data, data + size);
        if (codec.DecodeRecord(level, 0)) {
            codec.FillIndexGrid(0, 0, 5);
            // Each grid cell is an index into the codec's list, so a cell equal to the count is
            // already one past its end.
            for (std::int32_t r = 0; r < 32; ++r)
                for (std::int32_t c = 0; c < 32; ++c)
                    if (codec.GetIndexGridCell(r, c) >= codec.GetListCount()) std::abort();
        }
        // The level is local to this case, so the codec is told that no block is decoded before
        // the level goes away.
        codec.SetNoBlockDecoded();
        break;
    }
    case 1:
        Write("adjacent.tbl", data, size);
        ReadAdjacencyTable();
        for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (p->GetNeighbourCount() > p->GetAdjacencyTotal()) std::abort();
            // Province 0 is not accepted as a neighbour, although the outer loop does visit it.
            for (std::int32_t i = 0; i < p->GetAdjacencyTotal(); ++i)
                if (p->GetNeighbour(i) < 1 || p->GetNeighbour(i) > kLastProvinceId) std::abort();
        }
        break;
    case 3:
        Write("boundbox.tbl", data, size);
        ReadBoundingBoxes();
        // A usable box is at most a map wide: its refresh stays bounded.
        for (std::int32_t id = 1; id <= 2; ++id) RefreshProvinceIncognita(id);
        for (std::int32_t i = 0; i < kIncognitaColumns * kIncognitaRows; ++i)
            if (GetTerraIncognitaMap()[i] > 127) std::abort();
        break;
    case 4:
        Write("tiles.bmp", data, size);
        Write("index.tbl", data, size);
        LoadMapTiles();
        // No image at all is a valid outcome for refused bytes; an image that was kept must have 8
        // bits per pixel.
        if (CImage* tiles = CGameMapBase::GetTilesImage(); tiles != nullptr && tiles->GetBitsPerPixel() != 8) std::abort();
        CGameMapBase::GetTileIndex(591, 227);
        break;
    case 5: {
        Write("incgrid.tbl", data, size);
        ReadIncognitaGrid();
        for (std::int32_t id = 1; id <= 8; ++id) RefreshProvinceIncognita(id);
        std::uint8_t term[32][32];
        for (std::int32_t zoom = 0; zoom < 3; ++zoom) {
            SetMapZoomShift(zoom);
            // The vertical position comes first here, the other way round from DecodeBlock below.
            // The two calls take blocks at opposite corners, 18944 - 32 = 18912 across and 7296 -
            // 32 = 7264 down.
            BuildBlockIncognitaTerm(0, 18944 - 32, term);
            BuildBlockIncognitaTerm(7296 - 32, 0, term);
        }
        // The zoom is shared state that outlives the run, so it goes back to 0 for the next input.
        SetMapZoomShift(0);
        break;
    }
    case 2:
        Write("idgrid.tbl", data, size);
        for (const char* name : {"lightmap1.tbl", "lightmap2.tbl", "lightmap3.tbl"}) Write(name, data, size);
        codec.ReadIdGrid();
        codec.ReadLightmaps();
        for (std::int32_t zoom = 0; zoom < 3; ++zoom)
            for (std::int32_t x : {0, 5000, 18943})
                for (std::int32_t y : {1, 3000, 7295}) {
                    // The result is not looked at: filling the grid and looking up a province must
                    // hold even after a block that did not decode.
                    codec.DecodeBlock(x, y, zoom);
                    codec.FillIndexGrid(0, 0, 5);
                    // The mask keeps the last argument within 0 to 255: 5000 + 3000 = 8000 gives
                    // 64.
                    if (codec.GetIdGridProvince(x, y, (x + y) & 255) > kLastProvinceId) std::abort();
                }
        codec.SetNoBlockDecoded();
        break;
    default: break;
    }
    return 0;
}
