// A unit the local player loses in a province it knows leaves a fading
// picture on the map, which the display list frees once it has faded.
#include <gtest/gtest.h>

#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "military/unit.h"
#include "shell/display_list.h"
#include "shell/map_sprite_fixture.h"
#include "shell/route_setup.h"
#include "ui/player.h"
#include "world/Province.h"

namespace {

class LostUnitPictureTest : public test::MapSpriteTest {
protected:
    void SetUp() override {
        MapSpriteTest::SetUp();
        WritePalette("units.bmp");
        WriteDefinition("t-army.spr", "army.bmp", 1, "");
        CreateUnitSpriteDefinitions();
        CreateProvinceArray();
        InitIdentityRegistries(kNullID);
        SetCountryTag(1, "LOC");
        SetCountryTag(2, "OTH");
        ConnectEventRoutes();
    }
    void TearDown() override {
        GetScheduler().Clear();
        ResetEventRoutes();
        FreeIdentityRegistries();
        MapSpriteTest::TearDown();
    }

    // An army of the country standing in the province, then lost.
    static void Lose(CKVCountry& country, std::int32_t province) {
        auto* army = new CKVLandUnit(&country);
        army->AssignNewID();
        army->infantry() = 1000.0f;
        army->location = province;
        country.units.AddTail(army);
        const CKVID id = army->CKVDynamicObject::GetID();
        country.RemoveUnit(id, false);
        // The kill comes later.
        GetScheduler().RunReadyEvents();
        EXPECT_EQ(ResolveUnit(id), nullptr);
    }
};

TEST_F(LostUnitPictureTest, TheLocalPlayersLostUnitFadesOnAKnownProvinceAndIsFreed) {
    CDisplayList list;
    CKVPlayer local(1);
    CKVCountry other(2);
    // The player draws itself and its envoys at entries of its own.
    const std::int32_t own = list.CountEntries();
    GetProvince(4)->Discover(1);
    GetProvince(4)->Discover(2);

    Lose(other, 4);
    EXPECT_EQ(list.CountEntries(), own) << "another country's loss";
    Lose(local, 5);
    EXPECT_EQ(list.CountEntries(), own) << "a province the player does not know";
    Lose(local, 4);
    ASSERT_EQ(list.CountEntries(), own + 1);

    // Half faded it stays; faded it goes (and the sanitizers see it freed).
    CKVAnimTickEvent half(90);
    list.OfferEvent(&half);
    EXPECT_EQ(list.CountEntries(), own + 1);
    CKVAnimTickEvent rest(1000);
    list.OfferEvent(&rest);
    EXPECT_EQ(list.CountEntries(), own);
}

}  // namespace
