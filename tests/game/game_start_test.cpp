// What a game's initialisation and teardown do with the religious flags
// and the owner areas.
#include "game/game.h"

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "support/data_folder.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/owner_area.h"
#include "world/religion.h"
#include "world/religion_flags.h"
#include "world/terrain.h"

namespace {

class GameStartTest : public test::DataFolderTest {
protected:
    // Each text is written before the loader that reads it runs. The dialog is set first, so a
    // message raised during loading goes to the non-interactive one.
    void SetUp() override {
        platform::SetDialog(&dialog);
        data.Write("db/religions/religions.txt", "a = { } b = { }");
        // The sections enable different religions, a (index 0) at the start and b (index 1) in
        // flag_3, so the enabled list tells which one was read.
        data.Write("db/religions/global_flags.txt",
                   "flag_start = { enable_religion = { a } }\nflag_3 = { enable_religion = { b } }");
        data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\n");
        data.Write("db/natives.txt", "tribes = { }\n");
        data.Write("db/map/geography.txt", "continent = { tag = c }\nregion = { tag = r }\narea = { tag = deep type = sea }\n");
        // The only province lies in the only area of type sea, hence the one sea area expected
        // below.
        data.Write("db/map/provinces.txt", "p = { id = 1 terrain = ocean area = deep region = r }\n");
        CreateReligionDB();
        CreateReligionFlags();
        LoadTerrains();
        CreateGeographyDB();
        CreateProvinceArray();
    }
    // Owner areas go first, while the provinces still stand; the rest is undone in the reverse
    // order of SetUp.
    void TearDown() override {
        DestroyOwnerAreas();
        DestroyProvinceArray();
        DestroyGeographyDB();
        DestroyTerrains();
        // The test's game has deleted the flags by now, so this also runs with none.
        DestroyReligionFlags();
        DestroyReligionDB();
        platform::SetDialog(nullptr);
    }

    platform::NonInteractiveDialog dialog;
};

TEST_F(GameStartTest, EveryGameStartsFromTheStartSectionAndBuildsItsAreas) {
    // Leaves b enabled, so the {0} seen later must come from the game's own reading.
    ASSERT_TRUE(ReadGlobalFlags("3"));
    EXPECT_EQ(GetReligionFlags()->enabled, (std::vector<std::int32_t>{1}));
    {
        CKVGame game(1, "scenarios\\test.kvs");
        ASSERT_TRUE(HasReligionFlags());
        EXPECT_EQ(GetReligionFlags()->enabled, (std::vector<std::int32_t>{0})) << "the start section again";
        EXPECT_EQ(GetSeaAreas().GetCount(), 1);
        EXPECT_NE(GetProvince(1)->GetLandArea(), nullptr);
    }
    EXPECT_FALSE(HasReligionFlags()) << "the game's teardown deletes the flags";
    EXPECT_TRUE(GetSeaAreas().IsEmpty());
    EXPECT_EQ(GetProvince(1)->GetLandArea(), nullptr);
}

}  // namespace
