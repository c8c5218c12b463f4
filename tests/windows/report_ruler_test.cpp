// The report's ruler chapter on the sample game: the missions under way,
// the victory points by category and the past rulers with their save block.
#include "windows/report_ruler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/new_text.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "country/victory_points.h"
#include "game/global.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/list_box.h"
#include "windows/end_of_year_report.h"
#include "world/GameMapBase.h"

namespace {

// Takes the texts in column order. A null row gives an empty vector, which a comparison then
// reports as a mismatch.
std::vector<std::string> ReportRulerCells(const CKVTableEntry* row) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; row != nullptr && i < row->CellCount(); ++i) texts.emplace_back(row->GetCell(i)->GetText());
    return texts;
}

// Fixture for the pages of the ruler chapter. Most tests create a page on the stack, set the local
// player's values and call OnShow, without opening the report itself. Write and Read carry a
// page's saved block through a file in the test's data directory.
class ReportRulerTest : public test::InterfaceTest {
protected:
    ReportRulerTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        Screen(800, 600);
        SetInterfaceStyle("sorvel");
        SetEndOfYearReportShown(false);
        // Paired with ResetKeywordLookup in the destructor, so the lookup does not outlast the
        // test.
        BuildKeywordLookup();
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
    }
    ~ReportRulerTest() override {
        SetEndOfYearReportShown(false);
        ResetKeywordLookup();
        CGameMapBase::ResetView();
    }

    // Of the dates only the years are set. The skills are stored as given, which lets a test pass
    // a value above 9. The caller owns the monarch and must keep it alive while it is in use.
    static std::unique_ptr<CKVHistoricalMonarch> Monarch(const char* name, int adm, int dip, int mil, int from, int to) {
        auto monarch = std::make_unique<CKVHistoricalMonarch>();
        monarch->SetPersonName(name);
        monarch->ADM = adm;
        monarch->DIP = dip;
        monarch->MIL = mil;
        monarch->startdate.year = static_cast<std::int16_t>(from);
        monarch->deathdate.year = static_cast<std::int16_t>(to);
        return monarch;
    }
    // The rows by their first cell.
    static std::vector<std::vector<std::string>> Rows(CKVTable& table) {
        std::vector<std::vector<std::string>> rows;
        for (const CKVTableEntry* row : table.GetRowList()) rows.push_back(ReportRulerCells(row));
        return rows;
    }
    // The first row with this name wins, so the rows under test need different names. No match
    // gives an empty vector.
    static std::vector<std::string> RowOf(CKVTable& table, const std::string& name) {
        for (const CKVTableEntry* row : table.GetRowList())
            if (name == row->GetCell(0)->GetText()) return ReportRulerCells(row);
        return {};
    }
    std::string Write(CKVPage& page, const char* file) {
        {
            // The inner block ends the life of the writing context before the file is read back
            // below.
            ParseContext context(file, "w");
            // The page's block is stored under the key "monarch", which gives the file the
            // "monarch = {" opening that Read expects. The symbol is reference counted, so it is
            // let go with Release and not deleted.
            auto* symbol = new CLSymbol("monarch", page.WriteScript());
            symbol->AddRef();
            symbol->WriteText(&context, 0);
            symbol->Release();
        }
        return data.Read(file);
    }
    static int Read(CKVPage& page, const char* file) {
        ParseContext context(file, "r");
        // Takes in the key, the equals sign and the opening brace, so ReadScript starts inside the
        // block. The -100 lies apart from the 0 and -2 that the tests expect of the reader, so a
        // file with a bad opening is not mistaken for its answer.
        if (ReadTriple(&context) != 1 || context.value.type != kTokenOpenBrace) return -100;
        return page.ReadScript(&context);
    }

    test::SampleGame game;
    CKVPlayer* player = nullptr;
};

TEST_F(ReportRulerTest, TheMissionsPageListsEveryOccupiedSlotAndStartsAfreshWhenShown) {
    CKVEYRHistoricalVPPage page;
    std::fill(std::begin(player->missions), std::end(player->missions), kNullID);
    page.OnShow();
    EXPECT_EQ(page.GetList()->GetCount(), 0) << "no mission: an empty page";

    // A mission in the third slot with the first free still shows; an
    // identity that resolves to no mission gives its heading alone.
    player->missions[2] = NewDynamicID();
    player->activemissions = 1;
    // Shown twice, because a page that added to its old list instead of starting again would have
    // two entries the second time.
    for (int shown = 0; shown < 2; ++shown) {
        page.OnHide();
        page.OnShow();
        ASSERT_EQ(page.GetList()->GetCount(), 1) << shown;
        EXPECT_STREQ(page.GetList()->GetHead()->item->GetText(), GetText("EYRVPINPROGRESS"));
    }
    EXPECT_EQ(FindMissionByIdentity(player->missions[2]), nullptr);
}

TEST_F(ReportRulerTest, TheVictoryPointTableHasSevenCategoriesAndTheirSum) {
    // The values all differ, so two categories that changed places would be noticed. They add up
    // to 1.5 + 2 + 0 + 4 + 10 + 0.5 + 3 = 21, the "21.0" expected of the total row.
    const float points[kVictoryPointCategories] = {1.5f, 2.0f, 0.0f, 4.0f, 10.0f, 0.5f, 3.0f};
    std::copy(std::begin(points), std::end(points), std::begin(player->basevp.values));
    CKVEYRBaseVPTable table;
    table.OnShow();
    const auto rows = Rows(table);
    ASSERT_EQ(rows.size(), 7u);
    for (std::int32_t c = 0; c < kVictoryPointCategories; ++c)
        EXPECT_EQ(RowOf(table, GetBaseVPCategoryName(c))[1], CKVNumericalColumn(points[c]).GetText()) << c;
    EXPECT_EQ(ReportRulerCells(table.GetTotalRow())[1], "21.0");
}

TEST_F(ReportRulerTest, PastRulersShowThePointsOfEachReignAndTheRulerLast) {
    CKVEYRMonarchListingTable table;
    const auto first = Monarch("Aldo", 12, 3, 4, 1400, 1420);
    const auto second = Monarch("Bero", 5, 7, 8, 1420, 1431);
    const auto third = Monarch("Cora", 9, 6, 0, 1431, 1450);
    struct Reign {
        CKVMonarch* monarch;
        float total;
    };
    for (const Reign& reign : {Reign{first.get(), 10.0f}, Reign{second.get(), 25.0f}, Reign{third.get(), 40.0f}}) {
        // Must be set before the monarch is added, because the record takes the player's total at
        // that moment.
        player->vp[0] = reign.total;
        table.AddPastMonarch(reign.monarch);
    }
    // A random monarch leaving adds nothing.
    CKVRandomMonarch random;
    random.SetPersonName("Nobody");
    table.AddPastMonarch(&random);
    ASSERT_EQ(table.GetRecords().size(), 3u);
    EXPECT_EQ(table.GetRecords()[0]->adm, 9) << "a skill of 12 is recorded as 9";

    player->vp[0] = 52.7f;
    ASSERT_NE(player->monarch, nullptr);
    ASSERT_NE(player->monarch->GetPerson(), nullptr);
    table.OnShow();
    // Three recorded reigns and the present ruler. The random monarch has no row.
    EXPECT_EQ(table.GetRowList().size(), 4u);
    auto rating = [](const char* key) { return std::string(GetText(key)); };
    // The ratings stand in the order ADM, MIL, DIP and not in the order of Monarch's arguments: 12
    // counts as 9 and is excellent, the MIL of 4 is poor and the DIP of 3 very poor.
    EXPECT_EQ(RowOf(table, "Aldo"), (std::vector<std::string>{"Aldo", rating("EYREXCELLENT"), rating("EYRPOOR"),
                                                              rating("EYRVPOOR"), "1400", "1420", "10.0"}));
    EXPECT_EQ(RowOf(table, "Bero")[6], "15.0");
    EXPECT_EQ(RowOf(table, "Cora")[6], "15.0");
    const std::vector<std::string> ruler = RowOf(table, player->monarch->GetPerson()->GetName());
    ASSERT_EQ(ruler.size(), 7u);
    // The reign has not ended, so there is no year to show.
    EXPECT_EQ(ruler[5], "---");
    // 52.7 - 40 = 12.7 is shown without its fraction, while finished reigns keep one decimal as in
    // "15.0".
    EXPECT_EQ(ruler[6], "12");

    struct Case {
        std::int32_t skill;
        const char* key;
    };
    // Walks over the limits of the ratings: up to 3 is very poor, 5 and 6 share average, and 9
    // upwards is excellent. The -1 and 12 show that values outside the scale take the nearest
    // rating.
    for (const Case& c : {Case{-1, "EYRVPOOR"}, Case{3, "EYRVPOOR"}, Case{4, "EYRPOOR"}, Case{5, "EYRAVERAGE"},
                          Case{6, "EYRAVERAGE"}, Case{7, "EYRGOOD"}, Case{8, "EYRVGOOD"}, Case{9, "EYREXCELLENT"},
                          Case{12, "EYREXCELLENT"}})
        EXPECT_STREQ(GetSkillRatingText(c.skill), c.key) << c.skill;
}

TEST_F(ReportRulerTest, AHistoricalRulerLeavingTheThroneIsRecordedOnce) {
    CKVGlobal global;
    global.startDate = GetCurrentDate();
    // Remembers whether the registries were there already. The test creates them only if needed
    // and at the end frees only what it created itself.
    const bool registries = IdentityRegistriesExist();
    if (!registries) InitIdentityRegistries(kNullID);
    player->BuildReportPages();
    // This is the player's own page, so a record can only reach it through the event the player
    // handles. The test does not call AddPastMonarch.
    auto* table = dynamic_cast<CKVEYRMonarchListingTable*>(player->GetPage(CKVEYRMonarchListingTable::kPage));
    ASSERT_NE(table, nullptr);
    auto crown = [&](const char* name) {
        auto* heir = new CKVHistoricalMonarch();
        heir->CIdentity::SetID(NewDynamicID());
        heir->SetPersonName(name);
        // The heir has to be in the player's table before the event is handled, because the event
        // carries only an identity and not the monarch.
        player->monarchtable->records.AddTail(heir);
        CKVMonarchEvent event(_CKVEVT_ACTIVATE_MONARCH_, player->GetID(), heir->CIdentity::GetID(), 0);
        player->HandleEvent(&event);
        return heir;
    };
    CKVHistoricalMonarch* heir = crown("Heir");
    ASSERT_EQ(player->monarch, heir) << player->monarch;
    // Counted after the first crowning, so that only the departure of "Heir" is measured. Whoever
    // ruled in the sample game has already left by then.
    const std::size_t before = table->GetRecords().size();
    // Copied into a string before the throne changes, so that the comparison does not depend on
    // the old ruler.
    const std::string leaving = player->monarch->GetPerson()->GetName();
    player->vp[0] = 30.0f;
    crown("Second");
    ASSERT_EQ(table->GetRecords().size(), before + 1);
    EXPECT_EQ(std::string(table->GetRecords().back()->name), leaving);
    EXPECT_FLOAT_EQ(table->GetRecords().back()->vp, 30.0f);
    if (!registries) FreeIdentityRegistries();
}

TEST_F(ReportRulerTest, TheRulersBlockRoundTripsAndBadEntriesKeepWhatWasRead) {
    CKVEYRMonarchListingTable table;
    // The quotation marks inside the name check that the writer and the reader agree on how to
    // carry them through the file.
    const auto first = Monarch("Aldo \"the Old\"", 4, 5, 6, 1400, 1420);
    const auto second = Monarch("Bero", 7, 8, 9, 1420, 1431);
    player->vp[0] = 10.0f;
    table.AddPastMonarch(first.get());
    player->vp[0] = 25.5f;
    table.AddPastMonarch(second.get());
    const std::string once = Write(table, "rulers.txt");
    CKVEYRMonarchListingTable loaded;
    ASSERT_EQ(Read(loaded, "rulers.txt"), 0);
    // Writing the loaded page again and comparing the two texts covers the saved fields together,
    // including those not checked one by one below.
    EXPECT_EQ(Write(loaded, "again.txt"), once);
    ASSERT_EQ(loaded.GetRecords().size(), 2u);
    EXPECT_EQ(loaded.GetRecords()[1]->dip, 8);
    EXPECT_FLOAT_EQ(loaded.GetRecords()[1]->vp, 25.5f);
    EXPECT_EQ(loaded.GetRecords()[0]->end.year, 1420);
    loaded.OnShow();
    EXPECT_EQ(loaded.GetRowList().size(), 3u) << "the two rulers read and the ruler";

    struct Case {
        const char* name;
        std::string text;
        int result;
        // Part of the message that must be shown, or null when the reader has to stay silent.
        const char* box;
        std::size_t records;
    };
    // An unknown key inside a record is reported, but reading goes on and all three records arrive
    // with result 0. An unknown key in the list itself stops the reading with -2. A file that ends
    // early also gives -2, without a message, and the record begun before the end is kept.
    const std::vector<Case> cases = {
        {"unknown key in a record",
         "monarch = { monarch = { name = \"A\" ADM = 3 } monarch = { name = \"B\" colour = red MIL = 2 }"
         " monarch = { name = \"C\" } }",
         0, "EYRMonarch : Unexpected field", 3},
        {"another key in the list", "monarch = { monarch = { name = \"A\" } ruler = { name = \"B\" } }", -2,
         "EYRMonarchList : Unexpected field", 1},
        {"the file ends inside a record", "monarch = { monarch = { name = \"A\" ", -2, nullptr, 1},
        {"the file ends inside the list", "monarch = { monarch = { name = \"A\" } ", -2, nullptr, 1},
        {"a non-finite vp and a long name",
         "monarch = { monarch = { name = \"" + std::string(400, 'n') + "\" vp = nan } }", 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        CKVEYRMonarchListingTable bad;
        data.Write("bad.txt", c.text + "\n");
        // Taken before reading, so the silent cases can prove that no further message appeared.
        const int shown = dialog.ShownCount();
        EXPECT_EQ(Read(bad, "bad.txt"), c.result) << c.name;
        EXPECT_EQ(bad.GetRecords().size(), c.records) << c.name;
        if (c.box != nullptr) {
            EXPECT_NE(dialog.LastText().find(c.box), std::string::npos) << c.name << ": " << dialog.LastText();
        } else {
            EXPECT_EQ(dialog.ShownCount(), shown) << c.name << ": " << dialog.LastText();
        }
        // The first record is looked at only if there is one. The 400 letters of the last case
        // must have been cut to 255 or fewer, and its nan must not have been kept as the points.
        if (!bad.GetRecords().empty()) {
            EXPECT_LE(std::string(bad.GetRecords()[0]->name).size(), 255u);
            EXPECT_FALSE(std::isnan(bad.GetRecords()[0]->vp));
        }
    }
}

}  // namespace
