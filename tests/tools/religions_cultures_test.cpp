// The sample world's religions, religious flags and cultures, read by the
// game's own readers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "country/countrydb.h"
#include "core/new_text.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "shell/shell_settings.h"
#include "shell/winmain.h"
#include "support/data_folder.h"
#include "world/Culture.h"
#include "world/religion.h"
#include "world/religion_flags.h"
#include "world/religious_relations.h"
#include "world/world_databases.h"
#include "worldgen.h"

namespace {

class SampleReligionsTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        ResetShellSettings();
        ASSERT_TRUE(worldgen::Generate(data.Root(), worldgen::kDefaultSeed));
        platform::SetDataRoot(data.Root());
        data.StartModLog();
        LoadTextDatabase();
        LoadColourScales();
        CreateCountryDB();
        CreateCultureDB();
        CreateReligionDB();
        CreateReligionFlags();
    }
    void TearDown() override {
        DestroyReligionFlags();
        DestroyReligionDB();
        DestroyCultureDB();
        DestroyCountryDB();
        FreeColourScales();
        DestroyTextDatabase();
        platform::SetDialog(nullptr);
    }

    platform::NonInteractiveDialog dialog;
};

TEST_F(SampleReligionsTest, EverythingReadsWithoutAMessage) {
    EXPECT_TRUE(ReadGlobalFlags("1"));
    EXPECT_TRUE(ReadGlobalFlags("2"));
    const std::string log = data.TakeModLog();
    for (const char* reader : {"religion.cpp:", "religion_flags.cpp:", "Culture.cpp:"})
        EXPECT_EQ(log.find(reader), std::string::npos) << log;
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();

    const std::int32_t religions = GetReligionCount();
    EXPECT_EQ(religions, 10);
    std::set<std::int32_t> groups;
    std::set<std::int32_t> colours;
    for (std::int32_t r = 0; r < religions; ++r) {
        const ReligionRecord* religion = GetReligionRecord(r);
        groups.insert(religion->group);
        colours.insert(religion->colour);
        EXPECT_NE(religion->colour, 26) << religion->name;
        EXPECT_NE(GetReligionDisplayName(*religion), "RELIGION_" + religion->name);
        EXPECT_TRUE(data.Exists("gfx/religions/" + religion->name + ".bmp")) << religion->name;
    }
    EXPECT_EQ(groups.size(), 4u);
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(religions)) << "each its own colour";
    for (int kind = 0; kind < kReligionPairKinds; ++kind)
        EXPECT_FALSE(GetReligionDB()->pairs[kind].empty()) << "pair list " << kind;

    // The start section, then the two numbered ones over it.
    const CKVReligionFlags& flags = *GetReligionFlags();
    EXPECT_EQ(flags.enabled.size(), 10u) << "flag 1 brings the last religion into play";
    EXPECT_TRUE(flags.disabledForAI.empty()) << "flag 2 empties the list";
    EXPECT_TRUE(flags.enableTot);
    EXPECT_TRUE(flags.defender);
    EXPECT_FALSE(flags.casusBelli.empty());
    EXPECT_FALSE(flags.restrictions.empty());
    EXPECT_FALSE(flags.enemies.empty());
    const std::int32_t aurelian = GetReligionIndex("aurelian");
    EXPECT_FLOAT_EQ(LookupTolerance(true, &flags, aurelian, GetReligionIndex("ishvar")), -2.0f)
        << "through its redirect";

    EXPECT_EQ(GetCultureCount(), 31) << "thirty cultures and \"none\"";
    for (std::int32_t c = 1; c < GetCultureCount(); ++c) {
        const CultureRecord* culture = GetCultureRecord(c);
        EXPECT_NE(culture->colour, 26) << culture->name;
        EXPECT_NE(culture->city, 0) << culture->name;
        EXPECT_NE(culture->buildings, 0) << culture->name;
        EXPECT_NE(GetCultureDisplayName(*culture), "CULTURE_" + culture->name);
    }
}

}  // namespace
