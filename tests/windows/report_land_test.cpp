// The end-of-year report's establishment tables on the sample game with a
// local player: the full cities, the colonies and trading posts, and the
// improvements with their build questions.
#include "windows/report_land.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/confirm_dialog.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/besieged_city.h"
#include "windows/end_of_year_report.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/technology.h"
#include "world/trading_post.h"

namespace {

// Collects the cell texts from left to right, so that one expectation can compare a whole row. A
// null row gives an empty vector, so a province without a row fails the comparison instead of
// being dereferenced.
std::vector<std::string> ReportLandCells(const CKVTableEntry* row) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; row != nullptr && i < row->CellCount(); ++i) texts.emplace_back(row->GetCell(i)->GetText());
    return texts;
}

// Gives one number for each cell, with -1 for a cell that holds no symbol. The placeholder keeps
// positions equal to column numbers, so index 2 here is the same cell as GetCell(2).
std::vector<std::int32_t> MarkFrames(const CKVTableEntry* row) {
    std::vector<std::int32_t> frames;
    for (std::int32_t i = 0; row != nullptr && i < row->CellCount(); ++i)
        frames.push_back(row->GetCell(i)->IsSymbol() ? row->GetCell(i)->GetSymbolFrame() : -1);
    return frames;
}

// Fixture that puts a rich, fully researched player in front of the report and picks one bare port
// city to work on. A test changes the city, opens a page with Shown, finds the row with RowOf or
// Reveal, and reads its cells or clicks one. The tests assert first that a city was found, since
// everything after that depends on it.
class ReportLandTest : public test::InterfaceTest {
protected:
    ReportLandTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        Screen(800, 600);
        SetInterfaceStyle("sorvel");
        SetEndOfYearReportShown(false);
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // Keeps the first country that is not the player. It later serves as the occupier and as
        // the besieger.
        for (const std::int32_t index : game.Countries())
            if (index != player->GetIndex() && other == nullptr) other = GetCountryByIndex(index);
        // Rich, and far enough on in every branch for every building.
        player->treasury = 100000.0f;
        CKVTechnologyBase& tech = player->GetTechnology();
        for (CKVTechnology* branch : {&tech.land, &tech.naval, &tech.infra, &tech.trade})
            branch->SetLevel(branch->GetMaxLevel());
        // An own, held port city on the capital's continent where every
        // improvement may be built, with nothing built.
        const CProvince* capital = player->GetCapitalProvince();
        // The search ends at the first match, because a non-zero city stops the loop. Zero
        // therefore means that no province qualified.
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && city == 0; ++id) {
            CProvince* p = GetProvince(id);
            // The order of the conditions matters: HasCity must hold before GetCity is followed,
            // and the capital is checked for null before its continent is read. Without a capital
            // province nothing matches and city stays 0.
            if (p->GetOwner() == player && p->GetController() == player && p->HasCity() && p->HasPort() &&
                !p->GetCity()->IsColony() && !ProvinceHasBuildingInProgress(id) && capital != nullptr &&
                p->GetContinent() == capital->GetContinent())
                city = id;
        }
        if (city != 0) {
            CProvince& p = *GetProvince(city);
            // Raises a low income to 10 and leaves a higher one alone: 4 becomes 10, 25 stays 25.
            p.SetIncome(std::max(p.GetIncome(), 10));
            for (std::uint8_t& built : p.GetCity()->improvements) built = 0;
            p.GetCity()->ClearManufactory();
        }
    }
    // The shown flag and the map view are not members of the fixture, so they would carry over
    // into the next test if they were not put back here. The body runs before the game member is
    // destroyed, so player can still be used.
    ~ReportLandTest() override {
        player->SetConfirmDialog(nullptr);
        SetEndOfYearReportShown(false);
        CGameMapBase::ResetView();
    }

    // Opens one page of the player's report and returns it as its concrete table type. The
    // reference is to the player's own page and not to a copy, so a test can hold it, send the
    // player an event and then look at the rows again.
    template <typename Table>
    Table& Shown(std::int32_t page) {
        // Pages that exist already are reused. The loops in the tests change the city between
        // calls, so opening a page has to pick up the new state.
        if (!player->ArePagesBuilt()) player->BuildReportPages();
        player->Show();
        player->OpenPage(page);
        auto* table = dynamic_cast<Table*>(player->GetPage(page));
        // A function that returns a value cannot use the ASSERT macros, so a wrong page type is
        // reported with EXPECT and the page number.
        EXPECT_NE(table, nullptr) << page;
        return *table;
    }
    // Plays a complete click. The held state of the button is changed before each event is
    // delivered, so code that polls the button and code that reads the event see the same thing.
    void ClickReport(std::int32_t x, std::int32_t y) {
        MoveCursor(x, y);
        HoldLeft(true);
        player->HandleReportInput(Input(_CKVEVT_MOUSELBDOWN_, x, y).get());
        HoldLeft(false);
        player->HandleReportInput(Input(_CKVEVT_MOUSELBUP_, x, y).get());
    }
    // The row of the province, null when it has none.
    static CKVLocationEntry* RowOf(CKVTable& table, std::int32_t province) {
        // Rows of another type are passed over here, while Provinces below expects each row to be
        // a CKVLocationEntry.
        for (CKVTableEntry* entry : table.GetRowList())
            if (auto* row = dynamic_cast<CKVLocationEntry*>(entry); row != nullptr && row->province == province)
                return row;
        return nullptr;
    }
    // Sorted, so the result does not depend on the order of the table and can be compared with
    // lists built by counting province ids upwards. Duplicates are kept, so a province listed
    // twice makes the comparison fail.
    static std::vector<std::int32_t> Provinces(CKVTable& table) {
        std::vector<std::int32_t> ids;
        for (CKVTableEntry* entry : table.GetRowList()) ids.push_back(dynamic_cast<CKVLocationEntry*>(entry)->province);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Scrolls the row of the province into view and draws the report.
    CKVLocationEntry* Reveal(CKVTable& table, std::int32_t province) {
        CKVLocationEntry* row = RowOf(table, province);
        if (row == nullptr) return nullptr;
        CNewListBox& list = table.GetRows();
        // Whole rows that fit into the list. The integer division drops a row that would be only
        // partly visible.
        const std::int32_t onView = table.GetListHeight() / CKVTableEntry::kHeight;
        // The bound makes the search give up after 3000 scroll steps, so a list that cannot bring
        // the row into view does not hang the test.
        for (std::int32_t guard = 0; guard < 3000; ++guard) {
            std::int32_t k = 0;
            bool seen = false;
            // Walks the visible rows only: it starts at the node the list is scrolled to, or at
            // the head when none is set, and stops after onView nodes.
            for (auto* node = (list.first != nullptr ? list.first : list.GetHead()); node != nullptr && k < onView; node = node->next, ++k)
                seen = seen || node->item == row;
            if (seen) break;
            list.ScrollDown();
        }
        // Drawn once the scrolling is done. MiddleOf reads screen positions from the sprites, so
        // it belongs after this call.
        player->Draw(&Back());
        return row;
    }
    // Finds the point to click for a mark. The width is that of a single frame: a sprite at (100,
    // 200) with a frame width of 20 and a height of 16 gives (110, 208).
    static Point MiddleOf(CKVColumn& cell) {
        CSprite* sprite = cell.GetSprite();
        EXPECT_NE(sprite, nullptr);
        // The expectation above has already failed the test but does not stop it, so a missing
        // sprite is turned into a harmless point instead of being followed.
        if (sprite == nullptr) return Point{0, 0};
        const Point at = sprite->GetScreenPosition();
        return Point{at.x + sprite->GetFrameWidth() / 2, at.y + sprite->GetHeight() / 2};
    }
    // Works out where the view should be after a jump by centring the map on the city and reading
    // the centre back, so an adjustment made by the setter is part of the expected value. The old
    // centre is then restored, which lets a caller compare with GetViewCentre in the same
    // expression, whichever argument is evaluated first.
    static Point CityCentre(std::int32_t id) {
        const Point saved = CGameMapBase::GetViewCentre();
        const Point at = GetProvince(id)->GetCityPosition();
        CGameMapBase::SetMapViewCentre(at.x, at.y);
        const Point centre = CGameMapBase::GetViewCentre();
        CGameMapBase::SetMapViewCentre(saved.x, saved.y);
        return centre;
    }
    // Null when no dialog is open and also when the open one is of another type.
    CConfirmDialog* Dialog() { return dynamic_cast<CConfirmDialog*>(player->GetConfirmDialog()); }

    test::SampleGame game;
    CKVPlayer* player = nullptr;
    // Borrowed from the game, like player. It stays null if the player is the only country.
    CKVCountry* other = nullptr;
    std::int32_t city = 0;
};

// Expected lists come from a separate scan of the provinces, and both pages are compared with them
// twice: once with the chosen city shrunk to a colony and once at its real size. The same city
// must leave one page and turn up on the other.
TEST_F(ReportLandTest, CitiesAndColoniesSplitTheOwnSettlementsAndAColonyMovesWhenItGrows) {
    ASSERT_NE(city, 0);
    // A trading post of level 3 that also holds a colony city.
    const std::vector<std::int32_t>& posts = game.TradingPostProvinces();
    // Provinces that already have a city are ruled out, because the test places its own colony
    // beside the post.
    const auto postAt = std::find_if(posts.begin(), posts.end(), [&](std::int32_t id) {
        return GetProvince(id)->GetOwner() == player && !GetProvince(id)->HasCity();
    });
    ASSERT_NE(postAt, posts.end()) << "the local country holds a trading post";
    const std::int32_t post = *postAt;
    CKVTradingPost* tradingPost = GetProvince(post)->GetTradingPost();
    tradingPost->SetLevel(3.0f);
    // A city placed beside a post would absorb it; a save may hold both.
    GetProvince(post)->SetTradingPost(nullptr);
    auto colonyAtPost = std::make_unique<CKVCity>();
    colonyAtPost->PlaceInProvince(post);
    GetProvince(post)->SetTradingPost(tradingPost);
    // The 200 people differ from the 3 * 10 = 30 that the row must show, so a row sized by the
    // city instead of the post's level would be noticed.
    colonyAtPost->SetPopulation(200.0f);
    ASSERT_TRUE(colonyAtPost->IsColony());

    CKVCity& grows = *GetProvince(city)->GetCity();
    const float population = grows.GetPopulation();
    // The colony pass comes first, so the second pass gives the city its saved population back and
    // leaves it as it was found.
    for (const bool colony : {true, false}) {
        // The fraction is there on purpose: 300.7 must appear as "300" below, cut off and not
        // rounded up to 301.
        grows.SetPopulation(colony ? 300.7f : population);
        ASSERT_EQ(grows.IsColony(), colony);
        std::vector<std::int32_t> fullCities;
        std::vector<std::int32_t> colonies;
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince& p = *GetProvince(id);
            if (p.GetOwner() != player) continue;
            if (p.HasCity() && !p.GetCity()->IsColony()) fullCities.push_back(id);
            // One condition joined by "or", so a province with both a post and a colony city is
            // expected once and not twice.
            if (p.GetTradingPost() != nullptr || (p.HasCity() && p.GetCity()->IsColony())) colonies.push_back(id);
        }
        auto& provinces = Shown<CKVEYRProvincesTable>(CKVEYRProvincesTable::kPage);
        EXPECT_EQ(Provinces(provinces), fullCities) << colony;
        EXPECT_EQ(RowOf(provinces, city) == nullptr, colony);
        if (!colony) {
            const CProvince& p = *GetProvince(city);
            // The last text is empty because that cell holds a symbol. Its frame is checked
            // separately below.
            EXPECT_EQ(ReportLandCells(RowOf(provinces, city)),
                      (std::vector<std::string>{
                          p.GetName(), GetAreaName(p.GetArea()), GetRegionName(p.GetRegion()), grows.GetName(),
                          std::to_string(static_cast<int>(population)), std::to_string(p.GetIncome()),
                          CKVNumericalColumn(p.GetEffectiveManpower()).GetText(),
                          std::to_string(grows.GetFortressLevel()), ""}));
            EXPECT_EQ(RowOf(provinces, city)->GetCell(8)->GetSymbolFrame(), kReportFrameYes);
        }
        player->CloseReport();

        auto& table = Shown<CKVEYRColoniesTable>(CKVEYRColoniesTable::kPage);
        EXPECT_EQ(Provinces(table), colonies) << colony;
        EXPECT_EQ(RowOf(table, city) != nullptr, colony);
        if (colony) {
            const CProvince& p = *GetProvince(city);
            EXPECT_EQ(ReportLandCells(RowOf(table, city)),
                      (std::vector<std::string>{GetText("EYRCOLCOL"), p.GetName(), GetRegionName(p.GetRegion()),
                                                GetContinentName(p.GetContinent()), "300",
                                                std::to_string(grows.GetFortressLevel()), ""}));
        }
        // The post's colony is listed once, as a trading post sized by level.
        const std::vector<std::int32_t> ids = Provinces(table);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), post), 1);
        const CProvince& p = *GetProvince(post);
        // The fifth cell is the level times the people of a level, 3 * 10 = 30, while the fortress
        // level still comes from the colony city.
        EXPECT_EQ(ReportLandCells(RowOf(table, post)),
                  (std::vector<std::string>{GetText("EYRCOLTP"), p.GetName(), GetRegionName(p.GetRegion()),
                                            GetContinentName(p.GetContinent()),
                                            std::to_string(3 * static_cast<int>(GetDefine(DEF_PROV_TP_POP))),
                                            std::to_string(colonyAtPost->GetFortressLevel()), ""}));
        player->CloseReport();
    }
    // Pins the define. The expected size above is calculated from it and would follow a changed
    // value without failing.
    EXPECT_EQ(GetDefine(DEF_PROV_TP_POP), 10.0f) << "the sample world keeps the default people of a level";
}

TEST_F(ReportLandTest, AnOccupiedCityShowsItsLossOfControlSortsLastAndOffersNothingToBuild) {
    ASSERT_NE(city, 0);
    CProvince& occupied = *GetProvince(city);
    // One improvement is already standing, so the row can show that built marks survive an
    // occupation while offers disappear.
    occupied.GetCity()->improvements[CKVCity::kBailiff] = 1;
    // Only the controller changes. The player remains the owner, which is why the city keeps its
    // rows on both pages.
    occupied.SetController(other);

    auto& provinces = Shown<CKVEYRProvincesTable>(CKVEYRProvincesTable::kPage);
    // With a single row, front and back would be the same entry and the sorting checks below could
    // not both hold.
    ASSERT_GE(provinces.GetRowList().size(), 2u) << "another own city to sort against";
    EXPECT_EQ(RowOf(provinces, city)->GetCell(8)->GetSymbolFrame(), kReportFrameOther);
    // Column 8 holds the control mark. The checks look at the frames at both ends, not at which
    // city stands there.
    provinces.SortTableRows(8);
    EXPECT_EQ(provinces.GetRowList().back()->GetCell(8)->GetSymbolFrame(), kReportFrameOther);
    EXPECT_EQ(provinces.GetRowList().front()->GetCell(8)->GetSymbolFrame(), kReportFrameYes);
    player->CloseReport();

    auto& structures = Shown<CKVEYRStructuresTable>(CKVEYRStructuresTable::kPage);
    // The -1 at both ends are text cells. Between them come manufactory, bailiff, courthouse, city
    // rights, shipyard and barracks. The treasury is full, so the zeros come from the occupation
    // and not from lack of money.
    EXPECT_EQ(MarkFrames(RowOf(structures, city)), (std::vector<std::int32_t>{-1, 0, 1, 0, 0, 0, 0, -1}))
        << "the bailiff stands; nothing is offered";
    occupied.SetController(player);
}

// Each case puts the same city into one state and compares its six marks. In the expected frames 1
// is a standing building, 26 one that may be built now and 0 one that is neither. The manufactory
// shows 0 until it stands and is not offered in these cases.
TEST_F(ReportLandTest, StructuresOfferWhatMayBeBuiltNow) {
    ASSERT_NE(city, 0);
    CKVCity& c = *GetProvince(city)->GetCity();
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything. They
        // get the city and the player as arguments.
        void (*set)(CKVCity&, CKVPlayer&);
        std::vector<std::int32_t> frames;  // manufactory to barracks
    };
    const std::vector<Case> cases = {
        {"nothing built", [](CKVCity&, CKVPlayer&) {}, {0, 26, 0, 26, 26, 26}},
        {"a bailiff: the courthouse may follow",
         [](CKVCity& at, CKVPlayer&) { at.improvements[CKVCity::kBailiff] = 1; }, {0, 1, 26, 26, 26, 26}},
        {"everything built",
         [](CKVCity& at, CKVPlayer&) {
             for (std::uint8_t& built : at.improvements) built = 1;
             at.manufactory = CKVCity::kWeapons;
         },
         {1, 1, 1, 1, 1, 1}},
        {"no money", [](CKVCity&, CKVPlayer& p) { p.treasury = 0.0f; }, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        // City and treasury are put back before each case, so that no case inherits the buildings
        // or the empty treasury of the one before.
        for (std::uint8_t& built : c.improvements) built = 0;
        c.ClearManufactory();
        player->treasury = 100000.0f;
        k.set(c, *player);
        auto& table = Shown<CKVEYRStructuresTable>(CKVEYRStructuresTable::kPage);
        std::vector<std::int32_t> frames = MarkFrames(RowOf(table, city));
        // Must stop the test here: the slice below steps inside both ends and would be invalid on
        // the empty vector that a missing row gives.
        ASSERT_EQ(frames.size(), 8u) << k.name;
        // Cuts off the first and last cells, which leaves the six marks out of eight.
        EXPECT_EQ(std::vector<std::int32_t>(frames.begin() + 1, frames.end() - 1), k.frames) << k.name;
        EXPECT_EQ(ReportLandCells(RowOf(table, city)).back(), std::to_string(c.GetFortressLevel())) << k.name;
        player->CloseReport();
    }

    // A city under siege offers no bailiff, courthouse or city rights.
    for (std::uint8_t& built : c.improvements) built = 0;
    c.ClearManufactory();
    // The last case left the treasury at 0, which would by itself clear the marks and hide whether
    // the siege does so.
    player->treasury = 100000.0f;
    Besieged siege(c, other);
    ASSERT_TRUE(c.IsBesieged());
    auto& table = Shown<CKVEYRStructuresTable>(CKVEYRStructuresTable::kPage);
    const std::vector<std::int32_t> frames = MarkFrames(RowOf(table, city));
    // Covers columns 2, 3 and 4, as the end of the range is exclusive. The remaining marks are not
    // checked under siege.
    EXPECT_EQ(std::vector<std::int32_t>(frames.begin() + 2, frames.begin() + 5), (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(ReportLandTest, AClickOnAMarkThatMayBeBuiltAsksToBuildItAndAnyOtherCellJumpsToTheCity) {
    ASSERT_NE(city, 0);
    const std::string name = GetProvince(city)->GetName();
    // One clickable mark: its column in the table, the key of the question, the kind the dialog
    // must carry, and the improvement the final request must name.
    struct Case {
        std::int32_t column;
        const char* key;
        std::int32_t kind;
        std::int32_t price;
        // Holds the index of a define and not a number of months. The length is read through
        // GetDefine when the question is compared.
        int months;
        std::int32_t improvement;
    };
    // The kinds do not follow the columns: the shipyard in column 5 has kind 9 and the barracks in
    // column 6 kind 8. The price getters are read once, before the loop.
    const std::vector<Case> cases = {
        {2, "CONFIRMBAILIFF", 5, player->GetBailiffPrice(), DEF_BUILD_BAILIFF_MONTHS, CKVCity::kBailiff},
        {3, "CONFIRMCOURTHOUSE", 6, player->GetCourthousePrice(), DEF_BUILD_COURTHOUSE_MONTHS, CKVCity::kCourthouse},
        {4, "CONFIRMCITYRIGHTS", 7, player->GetCityRightsPrice(), DEF_BUILD_CITYRIGHTS_MONTHS, CKVCity::kCityRights},
        {5, "CONFIRMSHIPYARD", 9, player->GetShipyardPrice(), DEF_BUILD_SHIPYARD_MONTHS, CKVCity::kShipyard},
        {6, "CONFIRMBARRACKS", 8, player->GetBarracksPrice(), DEF_BUILD_BARRACK_MONTHS, CKVCity::kBarrack},
    };
    for (const Case& c : cases) {
        // Replaces the question with its own key and three placeholders. The finished question
        // then proves which text was used and that name, price and months were filled in, in that
        // order.
        SetText(c.key, (std::string(c.key) + " %s %d %d").c_str());
        // The courthouse needs a bailiff first.
        GetProvince(city)->GetCity()->improvements[CKVCity::kBailiff] = c.column == 3 ? 1 : 0;
        player->SetConfirmDialog(nullptr);
        // Filled with something visible, so that the check for an empty title further down can
        // tell that the click cleared it.
        player->SetRollOverTexts("old", "old");
        auto& table = Shown<CKVEYRStructuresTable>(CKVEYRStructuresTable::kPage);
        CKVLocationEntry* row = Reveal(table, city);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->GetCell(c.column)->GetSymbolFrame(), kReportFrameMayBuild) << c.key;
        const Point mark = MiddleOf(*row->GetCell(c.column));
        ClickReport(mark.x, mark.y);
        CConfirmDialog* dialog = Dialog();
        ASSERT_NE(dialog, nullptr) << c.key;
        EXPECT_EQ(dialog->GetKind(), c.kind) << c.key;
        EXPECT_EQ(dialog->GetValue(), city) << c.key;
        EXPECT_EQ(std::string(GetConfirmQuestion()),
                  std::string(c.key) + " " + name + " " + std::to_string(c.price) + " " +
                      std::to_string(static_cast<int>(GetDefine(c.months))));
        EXPECT_STREQ(player->GetRollOverTitle(), "") << "the roll-over texts are emptied";
        // Asking leaves the report open, unlike the clicks at the end of this test, which close
        // it.
        EXPECT_TRUE(IsEndOfYearReportShown()) << c.key;
        // Yes asks the authority to build it.
        GetScheduler().Clear();
        player->CarryOutConfirmedAction(dialog->GetValue(), dialog->GetKind());
        std::vector<std::pair<std::int32_t, std::int32_t>> requests;
        GetScheduler().ForEachEvent([&](CKVEvent* event) {
            // The type is tested before the cast, because static_cast does not check that the
            // event really is a CKVImprovementEvent.
            if (event->GetType() == _CKVEVT_REQ_START_BUILD_IMPROVEMENT_) {
                const auto& r = static_cast<CKVImprovementEvent*>(event)->GetRecord();
                requests.emplace_back(r.province, r.improvementKind);
            }
        });
        // Compares the whole list, so a second request fails the test just as a missing one does.
        EXPECT_EQ(requests, (std::vector<std::pair<std::int32_t, std::int32_t>>{{city, c.improvement}})) << c.key;
        player->CloseReport();
    }

    // A built mark (1) or one that may not be built (0): no question; the
    // row is selected, which closes the report on the city.
    for (const std::int32_t column : {2, 3}) {
        GetProvince(city)->GetCity()->improvements[CKVCity::kBailiff] = 1;
        player->SetConfirmDialog(nullptr);
        // Moves the view back to its starting state, so that the centre compared below is the
        // result of the click.
        CGameMapBase::ResetView();
        player->treasury = 0.0f;
        auto& table = Shown<CKVEYRStructuresTable>(CKVEYRStructuresTable::kPage);
        CKVLocationEntry* row = Reveal(table, city);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->GetCell(column)->GetSymbolFrame(), column == 2 ? kReportFrameYes : kReportFrameNone);
        const Point mark = MiddleOf(*row->GetCell(column));
        ClickReport(mark.x, mark.y);
        EXPECT_EQ(Dialog(), nullptr) << column;
        EXPECT_FALSE(IsEndOfYearReportShown()) << column;
        EXPECT_EQ(CGameMapBase::GetViewCentre().x, CityCentre(city).x) << column;
        EXPECT_EQ(CGameMapBase::GetViewCentre().y, CityCentre(city).y) << column;
    }
}

TEST_F(ReportLandTest, AStartedConstructionRebuildsTheRowWithoutTheMarks) {
    ASSERT_NE(city, 0);
    auto& table = Shown<CKVEYRStructuresTable>(CKVEYRStructuresTable::kPage);
    ASSERT_EQ(RowOf(table, city)->GetCell(2)->GetSymbolFrame(), kReportFrameMayBuild);
    const std::size_t count = table.GetRowList().size();
    // The event is handed straight to the player without passing through the scheduler, so its
    // effect can be checked on the next line.
    CKVImprovementEvent started(_CKVEVT_EXEC_START_BUILD_IMPROVEMENT_, player->GetID(), city, CKVCity::kBailiff,
                                NewDynamicID(), player->GetIndex());
    player->HandleEvent(&started);
    ASSERT_TRUE(ProvinceHasBuildingInProgress(city));
    // The page stays open during the event, so the rows change underneath it. The row is looked up
    // again afterwards, because the old pointer may belong to a replaced entry.
    EXPECT_EQ(table.GetRowList().size(), count) << "built again, not added to";
    // The bailiff's mark is 0 and not 1, as a building under construction does not yet count as
    // standing. The other offers vanish too while the city is building.
    EXPECT_EQ(MarkFrames(RowOf(table, city)), (std::vector<std::int32_t>{-1, 0, 0, 0, 0, 0, 0, -1}));
}

}  // namespace
