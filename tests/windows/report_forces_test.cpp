// The end-of-year report's forces tables on the sample game with a local
// player: leaders, armies and fleets with the jump to the map, the units in
// training and the losses.
#include "windows/report_forces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/new_text.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/areas.h"

namespace {

// Turns a row into the texts of its cells, left to right. A null row gives an empty list rather
// than a crash.
std::vector<std::string> ReportForcesCells(const CKVTableEntry* row) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; row != nullptr && i < row->CellCount(); ++i) texts.emplace_back(row->GetCell(i)->GetText());
    return texts;
}

// Sets the player's own units aside for the length of a test and puts them back afterwards. Units
// made by the helpers belong to the fixture, while the player's lists only point at them.
class ReportForcesTest : public test::InterfaceTest {
protected:
    ReportForcesTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        Screen(800, 600);
        SetInterfaceStyle("sorvel");
        SetEndOfYearReportShown(false);
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // The tables list only the units each test makes.
        player->units.ForEach([&](CKVUnit* unit) { keptUnits.push_back(unit); });
        // Both lists are copied before they are emptied, as these pointers are the only way to put
        // the units back later.
        player->unitsinproduction.ForEach([&](CKVUnit* unit) { keptInProduction.push_back(unit); });
        player->units.RemoveAll();
        player->unitsinproduction.RemoveAll();
        // Takes the first own land province and the first sea province. Zero means none found yet,
        // which works because 0 is not a valid province id.
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (land == 0 && p->IsLand() && p->GetOwner() == player) land = id;
            if (sea == 0 && p->IsSea()) sea = id;
        }
    }
    ~ReportForcesTest() override {
        SetEndOfYearReportShown(false);
        CGameMapBase::ResetView();
        // The order matters. The player's lists let go of the test units first, then the links
        // between units are cut, then the units are destroyed, and only then do the kept units
        // return, so that no list ever points at a destroyed unit.
        player->units.RemoveAll();
        player->unitsinproduction.RemoveAll();
        for (auto& unit : units) {
            // Fleet and army point at each other and are destroyed one after the other, so either
            // could otherwise be left with a pointer to a unit already gone.
            if (auto* fleet = unit->AsNavalUnit()) fleet->cargo.RemoveAll();
            if (auto* army = unit->AsLandUnit()) army->carrier = nullptr;
        }
        units.clear();
        for (CKVUnit* unit : keptUnits) player->units.AddTail(unit);
        for (CKVUnit* unit : keptInProduction) player->unitsinproduction.AddTail(unit);
    }

    // Opens the report on the page and returns its table. The rows are made when the page opens,
    // so units have to be in place beforehand; after a change, close the report and call this
    // again.
    template <typename Table>
    Table& Shown(std::int32_t page) {
        if (!player->ArePagesBuilt()) player->BuildReportPages();
        player->Show();
        player->OpenPage(page);
        auto* table = dynamic_cast<Table*>(player->GetPage(page));
        EXPECT_NE(table, nullptr) << page;
        return *table;
    }
    // Sets the cursor and the button state before each event, so that both agree with what the
    // event says. Press and release happen at the same point.
    void ClickReport(std::int32_t x, std::int32_t y) {
        MoveCursor(x, y);
        HoldLeft(true);
        player->HandleReportInput(Input(_CKVEVT_MOUSELBDOWN_, x, y).get());
        HoldLeft(false);
        player->HandleReportInput(Input(_CKVEVT_MOUSELBUP_, x, y).get());
    }

    // A unit of the player's, in play or (inProduction) being raised.
    template <typename Unit>
    Unit& Make(const char* name, std::int32_t province, float a, float b, float c, bool inProduction = false) {
        // The list gets the bare pointer and the fixture's vector keeps the ownership. Moving the
        // owner into the vector does not move the unit, so the reference returned stays good until
        // the fixture is torn down.
        auto unit = std::make_unique<Unit>(player);
        unit->SetName(name);
        unit->location = province;
        unit->counts[0] = a;
        unit->counts[1] = b;
        unit->counts[2] = c;
        (inProduction ? player->unitsinproduction : player->units).AddTail(unit.get());
        Unit& made = *unit;
        units.push_back(std::move(unit));
        return made;
    }
    // An army of infantry, cavalry and artillery.
    CKVLandUnit& Army(const char* name, std::int32_t province, float infantry, float cavalry = 0, float artillery = 0) {
        // An army stores its counts as artillery, cavalry, infantry, the reverse of this helper's
        // parameters, so the values are turned round here. Fleets are stored in the order given.
        return Make<CKVLandUnit>(name, province, artillery, cavalry, infantry);
    }
    CKVNavalUnit& Fleet(const char* name, std::int32_t province, float warships, float galleys, float transports) {
        return Make<CKVNavalUnit>(name, province, warships, galleys, transports);
    }
    // A leader the unit owns from now on.
    static CKVLeader& Lead(CKVUnit& unit, const char* name, std::int32_t category, std::int32_t rank) {
        // All leaders get the same date and skills, so the tests can expect 1492 and a movement of
        // 3 in each row. A unit can take several leaders, one call for each.
        auto* leader = new CKVLeader();
        leader->SetPersonName(name);
        leader->category = category;
        leader->rank = rank;
        leader->movement = 3;
        leader->fire = 2;
        leader->shock = 4;
        leader->siege = 1;
        leader->startdate.year = 1492;
        unit.AttachLeader(leader);
        return *leader;
    }
    static std::string Name(std::int32_t province) { return GetProvince(province)->GetName(); }
    // Gives the view centre expected after a jump to the province's army marker, which is not its
    // city position. It is read back from the map so that any adjustment made there is included,
    // and the former view is restored.
    static Point ArmyMarkerCentre(std::int32_t id) {
        const Point saved = CGameMapBase::GetViewCentre();
        const Point marker = GetProvince(id)->GetArmyPosition();
        CGameMapBase::SetMapViewCentre(marker.x, marker.y);
        const Point centre = CGameMapBase::GetViewCentre();
        CGameMapBase::SetMapViewCentre(saved.x, saved.y);
        return centre;
    }

    test::SampleGame game;
    CKVPlayer* player = nullptr;
    // Zero when the sample game has no such province; tests that need one check it first or use it
    // as given.
    std::int32_t land = 0;
    std::int32_t sea = 0;
    // Not owned: these belong to the game and are handed back in the destructor.
    std::vector<CKVUnit*> keptUnits;
    std::vector<CKVUnit*> keptInProduction;
    // Sole owner of the units the tests make, whichever of the player's lists they stand in.
    std::vector<std::unique_ptr<CKVUnit>> units;
};

TEST_F(ReportForcesTest, LeadersArmiesAndFleetsListEachUnitAtItsProvinceAndAnArmyAboardAtItsFleets) {
    ASSERT_NE(land, 0);
    ASSERT_NE(sea, 0);
    // Broken counts show how the tables round: up, so 2500.3 reads 2501 and 1.2 reads 2, and in
    // the fleet below half a galley reads 1.
    CKVLandUnit& pair = Army("Two leaders", land, 2500.3f, 10.0f, 1.2f);
    Lead(pair, "Ada", CKVLeader::kGeneral, 3);
    Lead(pair, "Bram", CKVLeader::kConquistador, 30);
    Army("No leader", land, 1000.0f);
    CKVNavalUnit& fleet = Fleet("Home fleet", sea, 2.0f, 0.5f, 3.0f);
    Lead(fleet, "Cora", CKVLeader::kAdmiral, 2);
    // The army has no province of its own. Its place must come from the fleet that carries it, so
    // the link is set in both directions, as carrier and as cargo.
    CKVLandUnit& aboard = Army("Aboard", 0, 500.0f);
    aboard.carrier = &fleet;
    fleet.cargo.AddTail(&aboard);
    Lead(aboard, "Dell", CKVLeader::kGeneral, 25);

    auto& leaders = Shown<CKVEYRLeadersTable>(CKVEYRLeadersTable::kPage);
    struct Expected {
        const char* leader;
        const char* unit;
        std::int32_t province;
        std::int32_t typeFrame;
    };
    // The kind frame is 21 for a general, 22 for an admiral and 23 for a conquistador. Two leaders
    // in one army give two rows with the same unit and province.
    const std::vector<Expected> expected = {
        {"Ada", "Two leaders", land, 21},  {"Bram", "Two leaders", land, 23},
        {"Cora", "Home fleet", sea, 22},   {"Dell", "Aboard", sea, 21},
    };
    std::vector<CKVTableEntry*> rows = leaders.GetRowList();
    ASSERT_EQ(rows.size(), expected.size()) << "one row a leader, none for a unit without";
    for (const Expected& e : expected) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const CKVTableEntry* r) { return e.leader == ReportForcesCells(r)[0]; });
        ASSERT_NE(row, rows.end()) << e.leader;
        const std::vector<std::string> cells = ReportForcesCells(*row);
        EXPECT_EQ(cells[3], e.unit) << e.leader;
        EXPECT_EQ(cells[4], Name(e.province)) << e.leader;
        // The row's own province is what a click jumps to, so it has to agree with the name shown
        // in the cell.
        EXPECT_EQ(dynamic_cast<CKVLocationEntry*>(*row)->province, e.province) << e.leader;
        EXPECT_EQ((*row)->GetCell(1)->GetSymbolFrame(), e.typeFrame) << e.leader;
        EXPECT_EQ(cells[5], "1492") << e.leader;
        EXPECT_EQ(cells[6], "3") << e.leader;
        // Admirals lay no sieges: one blank, no number.
        const bool admiral = std::string(e.leader) == "Cora";
        EXPECT_EQ((*row)->GetCell(9)->IsInteger(), !admiral) << e.leader;
        if (admiral) {
            EXPECT_EQ(cells[9], " ");
        }
    }
    EXPECT_EQ(aboard.GetLocation(), 0) << "the army's own record is untouched";
    EXPECT_EQ(leaders.GetTotalRow(), nullptr);
    player->CloseReport();

    auto& armies = Shown<CKVEYRArmyTable>(CKVEYRArmyTable::kPage);
    std::vector<std::vector<std::string>> armyRows;
    for (const CKVTableEntry* row : armies.GetRowList()) armyRows.push_back(ReportForcesCells(row));
    // Sorted by unit name, which is the order in which the wanted rows are written.
    std::sort(armyRows.begin(), armyRows.end());
    const CProvince& l = *GetProvince(land);
    const CProvince& s = *GetProvince(sea);
    std::vector<std::vector<std::string>> wanted = {
        {"Aboard", s.GetName(), GetAreaName(s.GetArea()), GetRegionName(s.GetRegion()), "500", "0", "0"},
        {"No leader", l.GetName(), GetAreaName(l.GetArea()), GetRegionName(l.GetRegion()), "1000", "0", "0"},
        {"Two leaders", l.GetName(), GetAreaName(l.GetArea()), GetRegionName(l.GetRegion()), "2501", "10", "2"},
    };
    EXPECT_EQ(armyRows, wanted);
    // The infantry column adds up to 500 + 1000 + 2501 = 4001, with the army at sea included.
    EXPECT_EQ(ReportForcesCells(armies.GetTotalRow())[4], "4001");
    player->CloseReport();

    auto& fleets = Shown<CKVEYRNavyTable>(CKVEYRNavyTable::kPage);
    ASSERT_EQ(fleets.GetRowList().size(), 1u);
    EXPECT_EQ(ReportForcesCells(fleets.GetRowList().front()),
              (std::vector<std::string>{"Home fleet", s.GetName(), GetAreaName(s.GetArea()),
                                        GetRegionName(s.GetRegion()), "2", "1", "3"}));
    EXPECT_EQ(ReportForcesCells(fleets.GetTotalRow())[6], "3");
}

// Rank 0 gives frame 5, or 4 for a monarch; ranks 1 to 3 give 6 to 8; from 4 to 24 it is 9, and
// from 25 on 10. The cases stand on both sides of the last step, and a monarch of high rank gets
// the same frame as anyone else.
TEST_F(ReportForcesTest, ALeadersRankGivesItsRankFrame) {
    struct Case {
        std::int32_t rank;
        std::int32_t category;
        std::int32_t frame;
    };
    const std::vector<Case> cases = {
        {0, CKVLeader::kGeneral, 5}, {0, CKVLeader::kMonarch, 4}, {1, CKVLeader::kAdmiral, 6},
        {2, CKVLeader::kGeneral, 7}, {3, CKVLeader::kGeneral, 8}, {4, CKVLeader::kGeneral, 9},
        {24, CKVLeader::kExplorer, 9}, {25, CKVLeader::kGeneral, 10}, {100, CKVLeader::kMonarch, 10},
    };
    // One army carries all the leaders. Each is named after its case, such as L7, so that a row
    // can be traced to its case whatever the order of the table.
    CKVLandUnit& army = Army("Staff", land, 1000.0f);
    for (std::size_t k = 0; k < cases.size(); ++k)
        Lead(army, ("L" + std::to_string(k)).c_str(), cases[k].category, cases[k].rank);
    auto& table = Shown<CKVEYRLeadersTable>(CKVEYRLeadersTable::kPage);
    const std::vector<CKVTableEntry*> rows = table.GetRowList();
    ASSERT_EQ(rows.size(), cases.size());
    for (const CKVTableEntry* row : rows) {
        // Drops the leading L and reads the rest as the case number.
        const std::size_t k = std::stoul(ReportForcesCells(row)[0].substr(1));
        const CKVColumn& cell = *row->GetCell(2);
        EXPECT_TRUE(cell.IsLeaderSymbol()) << k;
        EXPECT_EQ(cell.GetSymbolFrame(), cases[k].frame) << "rank " << cases[k].rank;
        // The rank cell keeps the true category, so a monarch can still be told apart here
        // although the kind cell shows a general's mark.
        EXPECT_EQ(cell.GetLeaderKind(), cases[k].category) << k;
        // A monarch's kind mark is a general's.
        EXPECT_EQ(row->GetCell(1)->GetSymbolFrame(),
                  21 + (cases[k].category == CKVLeader::kMonarch ? 0 : cases[k].category))
            << k;
    }
}

TEST_F(ReportForcesTest, ARowClickCentresTheMapOnTheArmyMarkerAndClosesTheReport) {
    CKVLandUnit& army = Army("Marching", land, 1000.0f);
    Lead(army, "Ada", CKVLeader::kGeneral, 3);
    // A unit whose place is no province (a broken save) has a row that
    // moves nothing.
    CKVLandUnit& lost = Army("Lost", 0, 1000.0f);
    Lead(lost, "Zed", CKVLeader::kGeneral, 3);
    for (const std::int32_t page : {CKVEYRLeadersTable::kPage, CKVEYRArmyTable::kPage}) {
        // The round before has moved the map, and without a reset the second page could pass on
        // the view left by the first.
        CGameMapBase::ResetView();
        // The page is known only at run time, so the table is taken by its base type; both pages
        // use rows that hold a province.
        auto& table = Shown<CKVTable>(page);
        player->Draw(&Back());
        CKVLocationEntry* lostRow = nullptr;
        CKVLocationEntry* ownRow = nullptr;
        // Sorts out the two rows by province. Their positions are read after the draw above, which
        // is what places them on the screen.
        for (CKVTableEntry* entry : table.GetRowList()) {
            auto* row = dynamic_cast<CKVLocationEntry*>(entry);
            ASSERT_NE(row, nullptr);
            (row->province == 0 ? lostRow : ownRow) = row;
        }
        ASSERT_NE(lostRow, nullptr);
        ASSERT_NE(ownRow, nullptr);
        const Point before = CGameMapBase::GetViewCentre();
        data.StartModLog();
        // The refused click comes first because it leaves the report open and the rows alive. The
        // other order would close the report and empty the table before the second click.
        ClickReport(lostRow->x + 20, lostRow->y + 10);
        EXPECT_NE(data.TakeModLog().find("outside 1..2019"), std::string::npos) << page;
        EXPECT_TRUE(IsEndOfYearReportShown()) << page;
        EXPECT_EQ(CGameMapBase::GetViewCentre().x, before.x) << page;

        // Drawn again so that the second click uses the positions as they stand after the first.
        player->Draw(&Back());
        ClickReport(ownRow->x + 20, ownRow->y + 10);
        EXPECT_FALSE(IsEndOfYearReportShown()) << page;
        EXPECT_EQ(CGameMapBase::GetViewCentre().x, ArmyMarkerCentre(land).x) << page;
        EXPECT_EQ(CGameMapBase::GetViewCentre().y, ArmyMarkerCentre(land).y) << page;
    }
}

TEST_F(ReportForcesTest, UnitsInTrainingShowTheirOwnKindOfCountsAndTheReadyMonth) {
    // With nothing in training there are no rows. Closing afterwards makes the next call fill the
    // page from the new list.
    auto& empty = Shown<CKVEYRUnderConstructionTable>(CKVEYRUnderConstructionTable::kPage);
    EXPECT_EQ(empty.GetRows().GetCount(), 0);
    player->CloseReport();

    // The helper puts an army into play, so it is then moved to the production list by hand. The
    // ready date is day, month and year with months from 0, so month 4 reads as May.
    CKVLandUnit& army = Army("Levy", land, 1999.2f, 300.0f, 2.0f);
    units.back()->readyDate = GameDate{0, 4, 1501};
    player->units.Remove(&army);
    player->unitsinproduction.AddTail(&army);
    CKVNavalUnit& fleet = Make<CKVNavalUnit>("Keels", land, 1.0f, 2.0f, 3.0f, true);
    fleet.readyDate = GameDate{10, 11, 1502};
    // A month that is no month (a broken save) reads as January.
    CKVNavalUnit& odd = Make<CKVNavalUnit>("Odd", land, 0.0f, 0.0f, 1.0f, true);
    odd.readyDate = GameDate{0, 40, 1503};

    auto& table = Shown<CKVEYRUnderConstructionTable>(CKVEYRUnderConstructionTable::kPage);
    std::vector<std::vector<std::string>> rows;
    for (const CKVTableEntry* row : table.GetRowList()) rows.push_back(ReportForcesCells(row));
    // The rows carry no unit name, so they are sorted by the ready month in the last cell. The
    // wanted rows use the same comparison, which makes the result independent of the language of
    // the month names.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.back() < b.back(); });
    const CProvince& p = *GetProvince(land);
    const std::string where[3] = {p.GetName(), GetAreaName(p.GetArea()), GetRegionName(p.GetRegion())};
    // Builds a wanted row: province, area and region, then six counts, then the ready month. The
    // counts are infantry, cavalry and artillery followed by warships, galleys and transports, and
    // a unit leaves the three of the other kind at 0.
    auto row = [&](std::vector<std::string> counts, const std::string& ready) {
        std::vector<std::string> cells(where, where + 3);
        cells.insert(cells.end(), counts.begin(), counts.end());
        cells.push_back(ready);
        return cells;
    };
    // The army's 1999.2 infantry rounds up to 2000. Month 11 is December, and month 40 falls back
    // to January while its year is kept.
    std::vector<std::vector<std::string>> wanted = {
        row({"0", "0", "0", "1", "2", "3"}, std::string(GetText("DECEMBER")) + " 1502"),
        row({"0", "0", "0", "0", "0", "1"}, std::string(GetText("JANUARY")) + " 1503"),
        row({"2000", "300", "2", "0", "0", "0"}, std::string(GetText("MAY")) + " 1501"),
    };
    std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.back() < b.back(); });
    EXPECT_EQ(rows, wanted);
    EXPECT_EQ(table.GetTotalRow(), nullptr);
    // No province on a row: a click only selects.
    EXPECT_EQ(dynamic_cast<CKVLocationEntry*>(table.GetRowList().front()), nullptr);
}

TEST_F(ReportForcesTest, LossesCutEachCauseBeforeAddingInSixRowsOfKinds) {
    // All counters are cleared so that the figures below are the only losses.
    for (CKVLosses* losses : {&player->combatlosses, &player->attritionlosses, &player->disbandlosses})
        std::fill(std::begin(losses->counters), std::end(losses->counters), 0.0f);
    // Losses are cut down, not rounded up as unit counts are. 1000.9 gives 1000 and 0.9 gives 0,
    // so the total is 1000; adding first would have made 1001.
    player->combatlosses.counters[CKVLosses::kInfantry] = 1000.9f;
    player->attritionlosses.counters[CKVLosses::kInfantry] = 0.9f;
    player->disbandlosses.counters[CKVLosses::kCavalry] = 12.0f;
    player->combatlosses.counters[CKVLosses::kWarships] = 3.5f;
    player->attritionlosses.counters[CKVLosses::kTransports] = 2.0f;
    // What a broken save may hold counts nothing.
    player->disbandlosses.counters[CKVLosses::kGalleys] = std::numeric_limits<float>::quiet_NaN();
    // Far beyond a 32-bit integer, so it is held at the largest value, both for the cause and for
    // the total.
    player->combatlosses.counters[CKVLosses::kArtillery] = 1e30f;

    auto& table = Shown<CKVEYRLossesTable>(CKVEYRLossesTable::kPage);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::int32_t> frames;
    // The kind is shown by a symbol only, so the first text is empty and the frame has to be
    // gathered separately.
    for (const CKVTableEntry* row : table.GetRowList()) {
        rows.push_back(ReportForcesCells(row));
        frames.push_back(row->GetCell(0)->GetSymbolFrame());
    }
    EXPECT_EQ(frames, (std::vector<std::int32_t>{11, 12, 13, 14, 15, 16})) << "infantry to transports";
    const std::string most = std::to_string(std::numeric_limits<std::int32_t>::max());
    // After the empty symbol text come the total, combat, attrition and disbanding. Cavalry shows
    // 12 under total and disbanding alone, 3.5 warships are cut to 3, and the galleys' value that
    // is no number reads as 0.
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"", "1000", "1000", "0", "0"},
                        {"", "12", "0", "0", "12"},
                        {"", most, most, "0", "0"},
                        {"", "3", "3", "0", "0"},
                        {"", "0", "0", "0", "0"},
                        {"", "2", "0", "2", "0"},
                    }));
    EXPECT_EQ(table.GetTotalRow(), nullptr);
}

}  // namespace
