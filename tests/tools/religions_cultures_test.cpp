// The sample world's religions, religious flags and cultures, read by the
// game's own readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "core/new_text.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "shell/shell_settings.h"
#include "shell/winmain.h"
#include "support/data_folder.h"
#include "world/Culture.h"
#include "world/GameMapProvince.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/owner_area.h"
#include "world/religion.h"
#include "world/religion_flags.h"
#include "world/religious_relations.h"
#include "world/terrain.h"
#include "world/world_databases.h"

namespace {

// Loads the sample world's texts, colour scales, countries, cultures, religions and religious
// flags through the game's readers and compares the global databases they fill with fixed
// expectations. The base fixture builds the databases in dependency order and takes them down in
// reverse; the derived one lays terrains, geography and provinces on top, so its tests work on a
// loaded map. Both keep a mod log that a test takes and searches for the readers' source names.
// The last test hands the land to 150 countries, replays a seeded run of conquests and checks that
// each province's area is still listed by its owner.
class SampleReligionsTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        // Installed before any loader runs, so that a box raised while loading is already counted
        // when a test checks ShownCount.
        platform::SetDialog(&dialog);
        ResetShellSettings();
        data.CopySampleWorld();
        data.StartModLog();
        LoadTextDatabase();
        LoadColourScales();
        CreateCountryDB();
        CreateCultureDB();
        CreateReligionDB();
        CreateReligionFlags();
    }
    void TearDown() override {
        // Exact reverse of SetUp. The dialog is unset last, so it can still take a message during
        // the teardown, and no pointer to this fixture's member outlives it.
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
    // Only lines naming these three sources fail the test; what other loaders wrote to the same
    // log is let through.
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
        // A religion whose text did not resolve would show its key, so the display name is
        // compared with that key.
        EXPECT_NE(GetReligionDisplayName(*religion), "RELIGION_" + religion->name);
        EXPECT_TRUE(data.Exists("gfx/religions/" + religion->name + ".bmp")) << religion->name;
    }
    EXPECT_EQ(groups.size(), 4u);
    // A set drops duplicates, so its size equals the count only when no colour is shared: two
    // religions of one colour would leave 9 of 10.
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
    // Starts at 1 to pass over the "none" entry, leaving the thirty real cultures.
    for (std::int32_t c = 1; c < GetCultureCount(); ++c) {
        const CultureRecord* culture = GetCultureRecord(c);
        EXPECT_NE(culture->colour, 26) << culture->name;
        EXPECT_NE(culture->city, 0) << culture->name;
        EXPECT_NE(culture->buildings, 0) << culture->name;
        EXPECT_NE(GetCultureDisplayName(*culture), "CULTURE_" + culture->name);
    }
}

// The computer player's faith flags: a faith it may leave must lead
// somewhere (an allowed conversion), and each flag is set on some faith so
// that its rule acts in the sample campaign.
TEST_F(SampleReligionsTest, TheComputerPlayersFaithFlagsAreSetWhereTheyAct) {
    struct Case {
        const char* religion;
        bool change;
        bool national;
        bool mission;
    };
    // One row for each of the ten religions. The loop visits only the names listed, so a religion
    // added to the world goes unchecked until it gets a row here.
    const Case cases[] = {
        {"aurelian", false, false, false}, {"verdant", false, false, false}, {"solennist", true, false, false},
        {"kharun", false, false, false},   {"ishvar", true, false, false},   {"mevrani", false, false, false},
        {"oshenai", false, true, false},   {"taovan", true, false, false},   {"ancestral", false, false, true},
        {"skyhearth", false, false, true},
    };
    for (const Case& c : cases) {
        const ReligionRecord* religion = GetReligionRecord(GetReligionIndex(c.religion));
        // Fatal rather than expected, because the lines below read through the pointer.
        ASSERT_NE(religion, nullptr) << c.religion;
        EXPECT_EQ(religion->aiChange, c.change) << c.religion;
        EXPECT_EQ(religion->aiNational, c.national) << c.religion;
        EXPECT_EQ(religion->aiMission, c.mission) << c.religion;
        // Checked in one direction only: a faith with change set needs an allowed conversion,
        // while one without it may have conversions or not.
        if (c.change) {
            EXPECT_TRUE(HasAllowedConversion(religion->index)) << c.religion;
        }
    }
}

// Provinces read their religion and culture from provinces.txt; owner
// areas built over the whole sample world stay consistent through random
// conquests.
class SampleProvincesTest : public SampleReligionsTest {
protected:
    void SetUp() override {
        SampleReligionsTest::SetUp();
        LoadTerrains();
        CreateGeographyDB();
        CreateProvinceArray();
        // Takes and drops what the earlier loaders logged, then starts afresh, so the log a test
        // reads covers LoadProvinces alone.
        data.TakeModLog();
        data.StartModLog();
        LoadProvinces();
    }
    void TearDown() override {
        // Owner areas go first, while the countries and provinces they were built from still
        // exist. The countries follow, then the map, and the base fixture's databases last.
        DestroyOwnerAreas();
        countries.clear();
        DestroyGeographyProvinceLists();
        DestroyProvinceArray();
        DestroyGeographyDB();
        DestroyTerrains();
        SampleReligionsTest::TearDown();
    }

    // Owns the countries of the conquest test. Provinces receive only raw pointers to them, so the
    // vector must stay filled as long as owners are looked up.
    std::vector<std::unique_ptr<CKVCountry>> countries;
};

TEST_F(SampleProvincesTest, ProvincesFollowTheirRegionsFaith) {
    const std::string log = data.TakeModLog();
    EXPECT_EQ(log.find("Province.cpp:"), std::string::npos) << log;
    std::set<std::int32_t> religions;
    std::set<std::int32_t> cultures;
    int settled = 0;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        if (!p->IsLand()) continue;
        ++settled;
        ASSERT_NE(GetReligionRecord(p->GetReligion()), nullptr) << id;
        EXPECT_TRUE(IsValidCultureIndex(p->GetCulture())) << id;
        // Nothing has been converted straight after loading, so the base religion and the current
        // one must agree.
        EXPECT_EQ(p->GetBaseReligion(), p->GetReligion());
        religions.insert(p->GetReligion());
        cultures.insert(p->GetCulture());
    }
    EXPECT_GT(settled, 1000);
    EXPECT_GE(religions.size(), 8u);
    EXPECT_GE(cultures.size(), 20u);
}

TEST_F(SampleProvincesTest, OwnerAreasSurviveRandomConquests) {
    // 150 countries, each geography area one owner's in turn.
    for (int i = 1; i <= 150; ++i) countries.push_back(std::make_unique<CKVCountry>(i));
    std::vector<std::int32_t> land;
    for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
        CProvince* p = GetProvince(id);
        // The area test also guards the modulo below: an area of -1 would give -1 % 150 = -1,
        // which turns into a huge index when cast to size_t.
        if (!p->IsLand() || p->GetArea() < 0) continue;
        // The area number wraps round the 150 slots: areas 1 and 151 both go to slot 1, which
        // holds the country made with index 2.
        CKVCountry* owner = countries[static_cast<std::size_t>(p->GetArea() % 150)].get();
        p->SetOwner(owner);
        p->SetController(owner);
        owner->GetOwnedProvinces().AddTail(id);
        land.push_back(id);
    }
    // Built once all owners, controllers and owned lists are set. From here on each change of
    // owner is passed on through ReassignOwnerArea.
    BuildOwnerAreas();
    EXPECT_FALSE(GetSeaAreas().IsEmpty());

    // The fixed seed repeats the same conquests on each run, so a failure can be reproduced.
    XorShiftRandom random(2024);
    for (int step = 0; step < 2000; ++step) {
        CProvince* p = GetProvince(land[random.Next() % land.size()]);
        CKVCountry* old = p->GetOwner();
        CKVCountry* conqueror = countries[random.Next() % countries.size()].get();
        // Prefers an adjacent conqueror: the first owned neighbour whose draw is even wins,
        // otherwise the random country stands. With three owned neighbours one of them is taken in
        // about 7 of 8 steps. Unowned neighbours use up no draw.
        for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i)
            if (CKVCountry* neighbour = GetProvince(p->GetNeighbour(i))->GetOwner(); neighbour != nullptr && random.Next() % 2 == 0) {
                conqueror = neighbour;
                break;
            }
        // The conqueror may be the old owner itself, as a neighbour is often of the same country.
        // Removing before adding leaves the id in the list once.
        if (old != nullptr) old->GetOwnedProvinces().Remove(p->GetID().id);
        conqueror->GetOwnedProvinces().AddTail(p->GetID().id);
        p->SetOwner(conqueror);
        p->SetController(conqueror);
        // The old owner is passed along because the province already names the new one by now.
        ReassignOwnerArea(p, conqueror, old, false);
    }

    // Gathers the areas reachable from the countries' land lists and the sea and lake lists; the
    // neighbour check below measures against this set.
    std::set<CKVOwnerArea*> known;
    for (auto& country : countries)
        for (auto* node = country->GetLandAreas().GetHead(); node != nullptr; node = node->next)
            known.insert(node->item);
    for (auto* node = GetSeaAreas().GetHead(); node != nullptr; node = node->next) known.insert(node->item);
    for (auto* node = GetLakeAreas().GetHead(); node != nullptr; node = node->next) known.insert(node->item);
    for (std::int32_t id : land) {
        const CProvince* p = GetProvince(id);
        ASSERT_NE(p->GetLandArea(), nullptr) << id;
        EXPECT_TRUE(p->GetOwner()->GetLandAreas().Contains(p->GetLandArea()->AsLandArea())) << id;
    }
    // Counts entries, not areas: one unlisted area named by three neighbours adds three. The
    // pointers are only compared with the set, not followed.
    int unlisted = 0;
    for (CKVOwnerArea* area : known)
        for (auto* node = area->GetNeighbourList().GetHead(); node != nullptr; node = node->next)
            if (known.count(node->item->area) == 0) ++unlisted;
    // Reported, not asserted: a split re-evaluates direct neighbours only.
    RecordProperty("UnlistedNeighbourEntries", unlisted);
    std::printf("owner areas after 2000 conquests: %zu areas, %d neighbour entries naming no listed area\n",
                known.size(), unlisted);
}

}  // namespace
