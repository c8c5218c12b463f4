// What the map shows of units, with the sample world's pictures:
//
//   BM_DrawUnitsOverTheView  500 armies and fleets standing and moving in
//                            the provinces of a 1920 × 1080 map view, each
//                            province drawing its layers (the largest
//                            unit's picture and flag, the layer's size, a
//                            status bar per unit) (aim: under 2 ms a frame)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "country/country.h"
#include "country/countrydb.h"
#include "fonts_setup.h"
#include "military/military_tables.h"
#include "military/unit.h"
#include "platform/dialog.h"
#include "sample_world.h"
#include "shell/DirectDraw.h"
#include "shell/imagebase.h"
#include "shell/unit_sprite.h"
#include "ui/interface.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

namespace {

constexpr int kDisplayScreenWidth = 1920;
constexpr int kDisplayScreenHeight = 1080;
constexpr int kDisplayUnits = 500;
// Upper limit on the owners; a database with fewer usable countries gives fewer.
constexpr int kDisplayCountries = 8;

// Fills the land provinces inside one screen-sized map view with units. The scene owns the units
// and countries, while the provinces' lists only hold raw pointers to them, which decides the
// order of the destructor.
struct UnitScene {
    UnitScene() {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        fonts = std::make_unique<FontsSetup>();
        LoadSampleWorld();
        CVideo::GetBackBuffer()->Resize(16, kDisplayScreenWidth, kDisplayScreenHeight);
        SetInterfaceStyle("sorvel");
        InitStatusBarColours();
        InitCountryStatusBarColours();
        CreateUnitSpriteDefinitions();

        // The view over the first land provinces: its corner a little
        // above and left of the first one's unit point.
        std::vector<CProvince*> land;
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id)
            if (CProvince* p = GetProvince(id); p != nullptr && p->IsLand()) land.push_back(p);
        const Point first = land.front()->GetArmyPosition();
        // Clamped at the map's edge: a first unit point at x = 900 puts the corner at 700, one at
        // x = 150 puts it at 0.
        origin = Point{std::max(first.x - 200, 0), std::max(first.y - 200, 0)};
        CGameMapBase::SetViewRect(0, 0, kDisplayScreenWidth, kDisplayScreenHeight);
        CGameMapBase::SetViewOrigin(origin.x, origin.y);
        // The test below compares map positions with the screen size unscaled, which matches a
        // zoom shift of 0.
        CGameMapBase::SetZoomShift(0);
        for (CProvince* p : land) {
            const Point at = p->GetArmyPosition();
            // The right and lower edges are exclusive: with origin.x = 700, positions 700 to 2619
            // count as in view.
            if (at.x >= origin.x && at.x < origin.x + kDisplayScreenWidth && at.y >= origin.y &&
                at.y < origin.y + kDisplayScreenHeight) {
                p->SetKnown(true);
                p->SetVisible(true);
                shown.push_back(p);
            }
        }

        const CKVCountryDB& db = *GetCountryDB();
        // Index 0 and the hidden country are passed over: if country 3 were hidden, the owners
        // would be 1, 2 and 4 to 9.
        for (std::int32_t index = 1; index < db.GetCount() && countries.size() < kDisplayCountries; ++index)
            if (index != db.hiddenCountry) countries.push_back(std::make_unique<CKVCountry>(index));
        // The check for an empty `shown` also keeps the modulo below from dividing by zero.
        for (int i = 0; i < kDisplayUnits && !shown.empty(); ++i) {
            // Units are dealt out in turn, so the provinces' stacks differ by at most one: with 40
            // provinces, 500 units make stacks of 13 and 12.
            CProvince* p = shown[static_cast<std::size_t>(i) % shown.size()];
            CKVCountry* owner = countries[static_cast<std::size_t>(i) % countries.size()].get();
            std::unique_ptr<CKVUnit> unit;
            // Every fifth unit is a fleet, 100 of the 500. They are placed in land provinces too,
            // since `shown` holds no others.
            if (i % 5 == 4) {
                auto fleet = std::make_unique<CKVNavalUnit>(owner);
                // Here i ends in 4 or 9, so i % 20 is 4, 9, 14 or 19 and the fleets have 9, 14, 19
                // or 24 warships.
                fleet->warships() = static_cast<float>(5 + i % 20);
                unit = std::move(fleet);
            } else {
                auto army = std::make_unique<CKVLandUnit>(owner);
                army->infantry() = static_cast<float>(1000 * (1 + i % 30));
                unit = std::move(army);
            }
            unit->location = p->GetId();
            // Morale runs from 0.5 to 1.4 in ten steps, to vary the units.
            unit->morale = 0.5f + 0.1f * static_cast<float>(i % 10);
            // The flag, sprite and status bar are updated only once strength, location and morale
            // are set, so that they work from the final values.
            unit->UpdateFlag();
            unit->UpdateSpriteForState(i % 3 == 0 ? 3 : 0);
            unit->UpdateStatusBar();
            // The list gets the raw pointer before the move; moving the unique_ptr leaves the unit
            // at the same address.
            p->units->AddTail(unit.get());
            units.push_back(std::move(unit));
        }
    }
    // The lists are emptied before the units they point to are deleted, and the units go before
    // the countries they were created with.
    ~UnitScene() {
        for (CProvince* p : shown) p->units->RemoveAll();
        units.clear();
        countries.clear();
        UnloadSampleWorld();
        FreeUnitSpriteDefinitions();
        fonts.reset();
    }

    // The work of one timed frame: each province in view arranges the layers of its own units. The
    // back buffer is not cleared between frames.
    void Draw() {
        for (CProvince* p : shown) p->units->ArrangeSpriteLayers();
    }

    std::unique_ptr<FontsSetup> fonts;
    Point origin{0, 0};
    std::vector<CProvince*> shown;
    std::vector<std::unique_ptr<CKVCountry>> countries;
    std::vector<std::unique_ptr<CKVUnit>> units;
};

void BM_DrawUnitsOverTheView(benchmark::State& state) {
    UnitScene scene;
    // The pictures, flags and bars are made on the first frame; what it
    // drew is counted.
    CImage& back = *CVideo::GetBackBuffer();
    // Clearing to 0 lets any non-zero pixel count as drawn; a pixel drawn in pure black is
    // therefore missed.
    back.FillColour(0);
    scene.Draw();
    std::int64_t drawn = 0;
    const std::uint8_t* bits = back.GetBits();
    // A pixel is two bytes, counted once if either is non-zero: x = 3 reads bytes 6 and 7 of its
    // row. Rows are found by the pitch, which may be wider than the visible 3,840 bytes.
    for (int y = 0; y < kDisplayScreenHeight; ++y)
        for (int x = 0; x < kDisplayScreenWidth; ++x)
            drawn += (bits[static_cast<std::int64_t>(y) * back.GetPitch() + 2 * x] |
                      bits[static_cast<std::int64_t>(y) * back.GetPitch() + 2 * x + 1]) != 0;
    // When the variable names a file, the first frame is written there as raw 16-bit pixels
    // without a header, 1920 × 1080 × 2 = 4,147,200 bytes. If it is unset or the file cannot be
    // opened, the benchmark goes on without it.
    if (const char* dump = std::getenv("VASTMERE_UNIT_DUMP")) {
        if (std::FILE* file = std::fopen(dump, "wb")) {
            for (int y = 0; y < kDisplayScreenHeight; ++y)
                std::fwrite(bits + static_cast<std::int64_t>(y) * back.GetPitch(), 2, kDisplayScreenWidth, file);
            std::fclose(file);
        }
    }
    // Comes after both the count and the dump, which read through `bits`.
    back.ReleaseBits();
    for (auto _ : state) {
        scene.Draw();
        benchmark::ClobberMemory();
    }
    state.counters["provinces"] = static_cast<double>(scene.shown.size());
    state.counters["drawn_pixels"] = static_cast<double>(drawn);
    state.counters["units"] = static_cast<double>(scene.units.size());
    // Counts units rather than frames, so the reported rate is units per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.units.size()));
}
BENCHMARK(BM_DrawUnitsOverTheView)->Unit(benchmark::kMicrosecond);

}  // namespace
