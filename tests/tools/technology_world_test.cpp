// The sample world's technology: four level tables, the stability table and
// the technology groups read without a word in the mod debug log, and every
// level, group and tooltip line has its text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/new_text.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "shell/winmain.h"
#include "support/data_folder.h"
#include "world/stability.h"
#include "world/technology.h"
#include "worldgen.h"

namespace {

// Each test gets its own data folder and a fresh dialog, while the technology, stability and text
// tables are global to the program. The tests load those themselves, and TearDown clears up after
// them even when an assertion has ended a test early.
class TechnologyWorldTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        platform::SetDialog(&dialog);
        // The world the build wrote (the generator's own steps are tested apart):
        // writing it again under the sanitizers took minutes a test.
        data.CopySampleWorld();
        platform::SetDataRoot(data.Root());
    }
    void TearDown() override {
        FreeTechnologyTables();
        DestroyTechGroupTable();
        LoadStability();
        DestroyTextDatabase();
        // The dialog is a member of this fixture, so the platform layer must let go of its address
        // before the fixture is destroyed.
        platform::SetDialog(nullptr);
    }

    platform::NonInteractiveDialog dialog;
};

TEST_F(TechnologyWorldTest, TablesLoadCleanlyWithEveryFeatureAndText) {
    // The log covers just the three table loaders. It is taken before the texts are loaded, so
    // whatever the text database writes does not reach the search below.
    data.StartModLog();
    LoadTechnologyTables();
    LoadStability();
    CreateTechGroupTable();
    const std::string log = data.TakeModLog();
    // The fragments are cut so that one matches several wordings: "xpected" finds both "Expected"
    // and "expected".
    for (const char* problem : {"xpected", "Extra information", "Missing", "not found", "holds no",
                                "must be", "Tax_stab", "Attempted", "too high"})
        EXPECT_EQ(log.find(problem), std::string::npos) << problem << "\n" << log;
    EXPECT_EQ(dialog.ShownCount(), 0);
    LoadTextDatabase();

    for (int b = 0; b < kTechBranchCount; ++b) {
        const auto branch = static_cast<TechBranch>(b);
        const std::int32_t count = GetTechnologyLevelCount(branch);
        EXPECT_GE(count, 30) << b;
        EXPECT_LE(count, 60) << b;
        std::set<int> eras;
        for (std::int32_t level = 0; level < count; ++level) {
            CKVTechnologyTableEntry* entry = GetTechnologyEntry(branch, level);
            // The years must rise strictly, so two levels with the same year fail. Level 0 has no
            // level before it to compare with.
            if (level > 0) {
                EXPECT_GT(entry->averageYears, GetTechnologyEntry(branch, level - 1)->averageYears);
            }
            EXPECT_GT(entry->cost, 0);
            // Keys are built from the entry's prefix and the level number: level 3 asks for the
            // prefix followed by _3, and for its improvement line the prefix followed by
            // _IMPSTRING_3.
            const std::string name = std::string(entry->GetPrefix()) + "_" + std::to_string(level);
            EXPECT_STRNE(GetText(name.c_str()), name.c_str());
            const std::string improvement =
                std::string(entry->GetPrefix()) + "_IMPSTRING_" + std::to_string(level);
            EXPECT_STRNE(GetText(improvement.c_str()), improvement.c_str());
            // An entry that is neither land nor naval leaves this at 0. In the land and naval
            // branches that is below the lowest allowed level, so an entry of the wrong type fails
            // there too.
            int sprite = 0;
            if (auto* land = entry->AsLand()) eras.insert(land->era), sprite = land->spriteLevel;
            if (auto* naval = entry->AsNaval()) eras.insert(naval->era), sprite = naval->spriteLevel;
            if (branch == TechBranch::Land || branch == TechBranch::Naval) {
                EXPECT_GE(sprite, 1);
                EXPECT_LE(sprite, 4) << "the unit pictures have levels 1 to 4";
            }
        }
        if (branch == TechBranch::Land || branch == TechBranch::Naval) {
            EXPECT_EQ(eras, (std::set<int>{0, 1, 2, 3, 4, 5, 6})) << b;
        }
    }
    for (int f = 0; f < kTechFeatureCount; ++f) {
        const auto feature = static_cast<TechFeature>(f);
        // No level opens these three features, which the threshold shows as -1. The others need a
        // level of 0 or more.
        if (feature == kFeatureInfantry || feature == kFeatureWarships || feature == kFeatureGalleys) {
            EXPECT_EQ(GetFeatureThreshold(feature), -1) << f;
        } else {
            EXPECT_GE(GetFeatureThreshold(feature), 0) << "every feature opens at some level: " << f;
        }
    }

    EXPECT_FLOAT_EQ(GetStabilityTaxFactor(-3), 0.7f);
    EXPECT_FLOAT_EQ(GetStabilityTaxFactor(3), 1.3f);

    ASSERT_GE(GetTechGroupCount(), 5);
    EXPECT_LE(GetTechGroupCount(), 6);
    // Groups are compared with the one before them, so the order of the table itself is checked,
    // and two groups of equal speed fail.
    for (std::int32_t i = 1; i < GetTechGroupCount(); ++i)
        EXPECT_LT(GetTechGroup(i)->techSpeed, GetTechGroup(i - 1)->techSpeed) << "fast to slow";
    for (std::int32_t i = 0; i < GetTechGroupCount(); ++i)
        EXPECT_EQ(std::string(GetTechGroupDisplayName(GetTechGroup(i))).find("TECHGROUP_"),
                  std::string::npos);

    for (const char* key : {"TWSTAB_ADM", "TWSTAB_MAN", "TWSTAB_EXH", "TWLAND_MIL", "TWLAND_MAN",
                            "TWLAND_DELAY", "TWNAVAL_MIL", "TWNAVAL_MAN", "TWNAVAL_DELAY",
                            "TWINFRA_ADM", "TWINFRA_MAN", "TWTRADE_ADM", "TWTRADE_MAN",
                            "TWTRADE_REFUSE"}) {
        const std::string text = GetText(key);
        EXPECT_NE(text, key);
        // The first and the last percent sign have to be the same one. Together with the search
        // for %d this leaves exactly one placeholder, and a doubled percent sign would fail.
        EXPECT_EQ(text.find('%'), text.rfind('%')) << "one number: " << text;
        EXPECT_NE(text.find("%d"), std::string::npos) << text;
    }
}

}  // namespace
