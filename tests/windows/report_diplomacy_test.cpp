// The end-of-year report's diplomacy chapter and comparison page on the
// sample game: the friends and enemies of one country with the walk from row
// to row, the alliances and wars of the world, and every country side by
// side.
#include "windows/report_diplomacy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/elimination.h"
#include "country/ledger.h"
#include "game/diplomatic_lists.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/list_box.h"
#include "windows/end_of_year_report.h"
#include "windows/report_comparison.h"
#include "world/GameMapBase.h"
#include "world/country_technology.h"
#include "world/technology.h"

namespace {

// A null row gives an empty vector, so code that indexes the result or calls front() on it relies
// on the row having been found.
std::vector<std::string> Cells(const CKVTableEntry* row) {
    std::vector<std::string> texts;
    for (std::int32_t i = 0; row != nullptr && i < row->CellCount(); ++i) texts.emplace_back(row->GetCell(i)->GetText());
    return texts;
}

// A page without a list and a page with an empty list both come out as an empty vector. The texts
// follow the list from head to tail, so comparisons with the result also check the order of the
// lines.
std::vector<std::string> Lines(const CKVTextPage& page) {
    std::vector<std::string> lines;
    if (page.GetList() == nullptr) return lines;
    for (auto* node = page.GetList()->GetHead(); node != nullptr; node = node->next)
        lines.emplace_back(node->item->GetText());
    return lines;
}

// Gives -1 for a null row or one that is not a relation entry. Such a row would leave a -1 in
// RowCountries, and the comparison with ExistingBut would then fail.
std::int32_t CountryOf(const CKVTableEntry* row) {
    const auto* relation = dynamic_cast<const CKVRelationEntry*>(row);
    return relation != nullptr ? relation->country : -1;
}

std::string Name(std::int32_t index) { return GetCountryDisplayName(index); }

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a name with non-ASCII letters can hold where char is signed.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Starts from a world without alliances or wars, in which a test adds just the ties it checks. The
// report is driven through drawing and input events, and the pages are then read back cell by cell
// or line by line.
class ReportDiplomacyTest : public test::InterfaceTest {
protected:
    ReportDiplomacyTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        Screen(800, 600);
        SetInterfaceStyle("sorvel");
        SetEndOfYearReportShown(false);
        // The expected titles and lines are built from these texts. The %s takes a country name,
        // and the expiry template takes the month name first and the year second.
        SetText("EYRFRIEND", "Friends of %s");
        SetText("EYRNMY", "Enemies of %s");
        SetText("EYRALEXPIRY", "Until %s %d");
        SetText("EYRALAGAINST", "against");
        SetText("INVAND", "and");
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // The lists are emptied before the flags are recomputed, so that no flag derived from the
        // sample game's own alliances or wars carries over into a test.
        ClearDiplomaticLists();
        CKVDiplomacy::RecomputeAllFlags();
        // Keeps the order of game.Countries() and leaves out the player and the reserved
        // countries. Tests pick their partners by position, so others[0] is the same country
        // throughout one test.
        for (std::int32_t index : game.Countries())
            if (index != player->GetIndex() && IsOrdinaryCountryIndex(index)) others.push_back(index);
    }
    // The body runs before the members are destroyed, so the lists are emptied while the game and
    // its countries still exist. The report flag, the map view and the lists are global and would
    // otherwise carry over into the next test.
    ~ReportDiplomacyTest() override {
        SetEndOfYearReportShown(false);
        CGameMapBase::ResetView();
        ClearDiplomaticLists();
    }

    template <typename Page>
    Page& Shown(std::int32_t index) {
        // Pages are built once and reused afterwards. Tests therefore keep the returned reference
        // across CloseReport and look at the same page object after a second showing.
        if (!player->ArePagesBuilt()) player->BuildReportPages();
        player->Show();
        player->OpenPage(index);
        auto* page = dynamic_cast<Page*>(player->GetPage(index));
        EXPECT_NE(page, nullptr) << index;
        return *page;
    }
    // The cursor and the button state are set alongside the events, with the button held for the
    // press and let go before the release, so that both sources of input agree.
    void ClickReport(std::int32_t x, std::int32_t y) {
        MoveCursor(x, y);
        HoldLeft(true);
        player->HandleReportInput(Input(_CKVEVT_MOUSELBDOWN_, x, y).get());
        HoldLeft(false);
        player->HandleReportInput(Input(_CKVEVT_MOUSELBUP_, x, y).get());
    }
    // Draws first, so that the position read from the button belongs to the layout now on the
    // screen. The click lands in the middle of the button's width, 5 pixels below its top.
    void ClickHeader(CKVTable& table, std::int32_t column) {
        player->Draw(&Back());
        CKVMenuBtn* button = table.GetHeader().GetButton(column);
        ClickReport(button->GetScreenPosition().x + button->GetFrameWidth() / 2, button->GetScreenPosition().y + 5);
    }
    // Records have a direction: Record(a, b) is what a holds about b, and changing it leaves
    // Record(b, a) alone. The country "from" must exist.
    static CKVDipRelation& Record(std::int32_t from, std::int32_t to) {
        return GetCountryByIndex(from)->GetDiplomacy()->relationrecords[to];
    }
    // The casus belli goes into the holder's record about the target. The list stores the pointer,
    // so the object has to outlive this call and is not deleted here.
    static void AddCasusBelli(std::int32_t holder, std::int32_t target, bool temporary, GameDate expiry) {
        auto* cb = new CKVCasusBelli();
        cb->temporary = temporary ? 1 : 0;
        cb->expirydate = expiry;
        Record(holder, target).casusbellilist.AddTail(cb);
    }
    // The order of the members matters for a vassalization: the overlord comes first, so {own, b}
    // makes b the vassal. Flags derived from alliances stay as they were until RecomputeAllFlags
    // runs.
    static CKVAlliance* AddAlliance(std::int32_t type, std::initializer_list<std::int32_t> members, GameDate expiry = {}) {
        auto* alliance = new CKVAlliance(type);
        for (std::int32_t m : members) alliance->members.AddTail(m);
        alliance->expirydate = expiry;
        GetAllianceList().AddTail(alliance);
        return alliance;
    }
    // Both sides are created before members are added, since a new war is given its sides here.
    // Only the war list changes: the at-war marks in the countries' records are not touched.
    static CKVWar* AddWar(std::initializer_list<std::int32_t> first, std::initializer_list<std::int32_t> second) {
        auto* war = new CKVWar();
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
        for (std::int32_t m : first) war->Attackers()->members.AddTail(m);
        for (std::int32_t m : second) war->Defenders()->members.AddTail(m);
        GetWarList().AddTail(war);
        return war;
    }
    // The existing country indices but the one.
    static std::vector<std::int32_t> ExistingBut(std::int32_t skipped) {
        std::vector<std::int32_t> indices;
        // Natives, pirates and rebels are not filtered out, because the friends and enemies tables
        // list them too. The indices come out ascending, ready to compare with the sorted result
        // of RowCountries.
        for (std::int32_t i = 0; i < GetCountryCount(); ++i)
            if (i != skipped && GetCountryByIndex(i) != nullptr) indices.push_back(i);
        return indices;
    }
    // Sorting makes the comparison independent of the table's current sort column. Duplicates are
    // kept, so a country listed twice would show up as a difference.
    static std::vector<std::int32_t> RowCountries(const CKVTable& table) {
        std::vector<std::int32_t> listed;
        for (const CKVTableEntry* row : table.GetRowList()) listed.push_back(CountryOf(row));
        std::sort(listed.begin(), listed.end());
        return listed;
    }
    // Returns the first match, or null when the country has no row.
    static const CKVTableEntry* RowOf(const CKVTable& table, std::int32_t country) {
        for (const CKVTableEntry* row : table.GetRowList())
            if (CountryOf(row) == country) return row;
        return nullptr;
    }

    test::SampleGame game;
    CKVPlayer* player = nullptr;
    std::vector<std::int32_t> others;
};

TEST_F(ReportDiplomacyTest, FriendsAndEnemiesListEveryOtherCountryAndAClickedRowBecomesTheSubject) {
    // The third country is left without any tie, to show that it still gets a row.
    ASSERT_GE(others.size(), 3u);
    const std::int32_t own = player->GetIndex();
    const std::int32_t a = others[0];
    const std::int32_t b = others[1];
    // The player's friends: a is allied and married and may cross; b is the
    // player's vassal and has a trade pact.
    AddAlliance(kAllianceMilitary, {own, a});
    AddAlliance(kAllianceDynastic, {own, a});
    AddAlliance(kAllianceVassalization, {own, b});
    // The alliances were added after the fixture's own recompute, so the flags must be derived
    // again. Access and trade are not alliances and are written straight into the player's records
    // below.
    CKVDiplomacy::RecomputeAllFlags();
    Record(own, a).access = 1;
    Record(own, b).trade = 1;

    auto& friends = Shown<CKVEYRFriendsTable>(CKVEYRFriendsTable::kPage);
    EXPECT_EQ(friends.GetSubject(), own);
    EXPECT_NE(std::string(friends.GetTitle()).find(Name(own)), std::string::npos) << friends.GetTitle();
    EXPECT_EQ(RowCountries(friends), ExistingBut(own)) << "every other country, even one without any tie";
    // Reads the symbol columns 1 to 6, where frame 1 means set. Column 1 marks a vassal, 2 and 3
    // the alliance and the marriage, 4 a refusal of trade, 5 access and 6 a trade pact. So a gives
    // 0,1,1,0,1,0 and b gives 1,0,0,0,0,1.
    auto flags = [](const CKVTableEntry* row) {
        std::vector<std::int32_t> frames;
        for (std::int32_t k = 1; k <= 6; ++k) frames.push_back(row->GetCell(k)->GetSymbolFrame());
        return frames;
    };
    EXPECT_EQ(flags(RowOf(friends, a)), (std::vector<std::int32_t>{0, 1, 1, 0, 1, 0}));
    EXPECT_EQ(flags(RowOf(friends, b)), (std::vector<std::int32_t>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(flags(RowOf(friends, others[2])), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Cells(RowOf(friends, a)).front(), Name(a));

    // A click on b's row makes b the subject: its title, and the player's
    // country now among the rows, as b's overlord (not b's vassal).
    std::vector<CKVTableEntry*> rows = friends.GetRowList();
    // The iterator points into the local copy of the row list, so it stays valid while the row is
    // moved within the table's own list below.
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const CKVTableEntry* r) { return CountryOf(r) == b; });
    ASSERT_NE(at, rows.end());
    // Bring b's row to the top so that it is drawn and clickable.
    friends.GetRows().Remove(*at);
    friends.GetRows().AddHead(*at);
    // The list starts drawing at "first", so it has to follow the new head, or the moved row would
    // lie above the visible part.
    friends.GetRows().first = friends.GetRows().GetHead();
    // The row's x and y are read for the click only after this drawing, when they match its new
    // place at the top.
    player->Draw(&Back());
    ClickReport((*at)->x + 20, (*at)->y + 10);
    EXPECT_TRUE(IsEndOfYearReportShown());
    EXPECT_EQ(friends.GetSubject(), b);
    EXPECT_NE(std::string(friends.GetTitle()).find(Name(b)), std::string::npos) << friends.GetTitle();
    EXPECT_EQ(RowCountries(friends), ExistingBut(b));
    // The trade pact was set only in the player's record about b. With b as the subject the table
    // reads b's records, so that flag is 0 here as well.
    EXPECT_EQ(flags(RowOf(friends, own)), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0}));

    // The subject annexed: the next showing falls back to the player.
    player->CloseReport();
    game.RemoveFleets();
    EliminateCountry(GetCountryByIndex(b), b, 0, 1, 0, 1);
    // Elimination alone is not enough for this case: the fallback is checked against an index
    // whose country is gone, which the next assertion confirms.
    DeleteEliminatedCountries();
    ASSERT_EQ(GetCountryByIndex(b), nullptr);
    // The result is dropped because "friends" already refers to this page. Showing it again is
    // what replaces the vanished subject with the player.
    Shown<CKVEYRFriendsTable>(CKVEYRFriendsTable::kPage);
    EXPECT_EQ(friends.GetSubject(), own);
    EXPECT_EQ(RowCountries(friends), ExistingBut(own));
}

TEST_F(ReportDiplomacyTest, ARowOfACountryThatNoLongerExistsIsRefused) {
    auto& enemies = Shown<CKVEYREnemiesTable>(CKVEYREnemiesTable::kPage);
    ASSERT_FALSE(enemies.GetRowList().empty());
    auto* row = dynamic_cast<CKVRelationEntry*>(enemies.GetRowList().front());
    ASSERT_NE(row, nullptr);
    // The row stays in the table but now names an index without a country, as if the country had
    // gone while its row was still listed.
    row->country = 5000;
    player->Draw(&Back());
    // Logging starts just before the click, so the text taken afterwards comes from the click and
    // not from building or drawing the page.
    data.StartModLog();
    ClickReport(row->x + 20, row->y + 10);
    EXPECT_NE(data.TakeModLog().find("country 5000 does not exist"), std::string::npos);
    EXPECT_EQ(enemies.GetSubject(), player->GetIndex());
    EXPECT_TRUE(IsEndOfYearReportShown());
}

TEST_F(ReportDiplomacyTest, EnemiesReadEachCountrysOwnRecordAndCasusBelliShowPermanentOrTheEarliestExpiry) {
    ASSERT_GE(others.size(), 4u);
    const std::int32_t own = player->GetIndex();
    // Months count from zero: 2 is March, 6 is July and 4 is May. The cells show the month name
    // and the year.
    const GameDate march1602{0, 2, 1602};
    const GameDate july1601{0, 6, 1601};
    const GameDate may1700{0, 4, 1700};
    // "holder" is the country whose record about the player is filled in, and "shown" is the text
    // expected in the casus belli column of its row.
    struct Case {
        const char* name;
        std::int32_t holder;
        bool permanent;
        std::vector<GameDate> temporary;
        std::string shown;
    };
    const std::string permanent = GetText("EYRPERMANENT");
    const std::string july = std::string(GetText("JULY")) + " 1601";
    // The order of the cases is tied to others[0] to others[3] and to warAndTrade below, which is
    // read with the same index. In the second case March 1602 is added before July 1601, so taking
    // the first entry of the list would give the wrong date.
    const std::vector<Case> cases = {
        {"permanent with temporary ones", others[0], true, {july1601}, permanent},
        {"the earliest of two", others[1], false, {march1602, july1601}, july},
        {"permanent alone", others[2], true, {}, permanent},
        {"none", others[3], false, {}, ""},
    };
    for (const Case& c : cases) {
        // The permanent casus belli is a flag in the record, while temporary ones are entries in
        // its list. With both present the permanent text wins over the date.
        Record(c.holder, own).permanentcb = c.permanent ? 1 : 0;
        for (const GameDate& date : c.temporary) AddCasusBelli(c.holder, own, true, date);
        // The player's own casus belli against the holder is another matter.
        AddCasusBelli(own, c.holder, true, may1700);
    }
    // Refusals and war as the other country records them.
    Record(others[1], own).refusetrade = 1;
    // This restriction belongs to the country as a whole and not to its record about the player,
    // yet it must set the same trade symbol as a refusal.
    GetCountryByIndex(others[2])->traderestrictions = 1;
    Record(others[0], own).SetAtWar(true);
    Record(own, others[3]).refusetrade = 1;  // the player refuses: no enemy flag

    auto& enemies = Shown<CKVEYREnemiesTable>(CKVEYREnemiesTable::kPage);
    EXPECT_EQ(RowCountries(enemies), ExistingBut(own));
    EXPECT_NE(std::string(enemies.GetTitle()).find(Name(own)), std::string::npos);
    // War frame and trade frame for each case in turn: others[0] is at war, others[1] refuses
    // trade, others[2] restricts it, and others[3] has neither because there only the player
    // refuses.
    const std::vector<std::pair<std::int32_t, std::int32_t>> warAndTrade = {{1, 0}, {0, 1}, {0, 1}, {0, 0}};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const CKVTableEntry* row = RowOf(enemies, cases[k].holder);
        ASSERT_NE(row, nullptr) << cases[k].name;
        EXPECT_EQ(Cells(row)[3], cases[k].shown) << cases[k].name;
        EXPECT_EQ(row->GetCell(1)->GetSymbolFrame(), warAndTrade[k].first) << cases[k].name;
        EXPECT_EQ(row->GetCell(2)->GetSymbolFrame(), warAndTrade[k].second) << cases[k].name;
    }
    player->CloseReport();

    // The friends table reads the player's records: May 1700 for each.
    auto& friends = Shown<CKVEYRFriendsTable>(CKVEYRFriendsTable::kPage);
    for (const Case& c : cases)
        EXPECT_EQ(Cells(RowOf(friends, c.holder))[7], std::string(GetText("MAY")) + " 1700") << c.name;
    // The same refusal that gave others[3] no symbol among the enemies appears here, since this
    // table reads the subject's own record.
    EXPECT_EQ(RowOf(friends, others[3])->GetCell(4)->GetSymbolFrame(), 1) << "the player refuses trade";
}

TEST_F(ReportDiplomacyTest, AFlagColumnSortsTheRowsWithoutTheFlagFirstAndTheSecondClickReverses) {
    const std::int32_t own = player->GetIndex();
    // Every third country gets access, starting with others[0], so rows with and without the flag
    // are mixed before the first click.
    for (std::size_t k = 0; k < others.size(); k += 3) Record(own, others[k]).access = 1;
    auto& friends = Shown<CKVEYRFriendsTable>(CKVEYRFriendsTable::kPage);
    // Reads the row list anew on each call, because a click on the header changes its order.
    auto frames = [&] {
        std::vector<std::int32_t> shown;
        for (const CKVTableEntry* row : friends.GetRowList()) shown.push_back(row->GetCell(5)->GetSymbolFrame());
        return shown;
    };
    ClickHeader(friends, 5);
    ASSERT_EQ(friends.GetHeader().GetSelected(), 5);
    std::vector<std::int32_t> first = frames();
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end())) << "rows without access first";
    EXPECT_EQ(first.back(), 1);
    ClickHeader(friends, 5);
    std::vector<std::int32_t> second = frames();
    // Sorted when read backwards means descending: the ones come before the zeros.
    EXPECT_TRUE(std::is_sorted(second.rbegin(), second.rend())) << "then the rows with it first";
    EXPECT_EQ(second.front(), 1);
}

TEST_F(ReportDiplomacyTest, AlliancesPageListsMilitaryAlliancesOnlyAndWarsPageEachWarOnce) {
    ASSERT_GE(others.size(), 5u);
    const std::int32_t own = player->GetIndex();
    const std::int32_t a = others[0], b = others[1], c = others[2], d = others[3], e = others[4];
    const std::string andText = std::string(" ") + GetText("INVAND") + " ";

    // The page is opened once while the world has no alliances. As it is not built again, the
    // later showings must fill it from the lists as they stand then.
    auto& alliances = Shown<CKVEYRAlliancesPage>(CKVEYRAlliancesPage::kPage);
    EXPECT_TRUE(Lines(alliances).empty()) << "no military alliance in the world";
    player->CloseReport();

    AddAlliance(kAllianceDynastic, {own, a});
    // Month 8 is September, counted from zero. The dynastic and vassal alliances around the two
    // military ones must leave no lines on the page.
    AddAlliance(kAllianceMilitary, {a, b, c}, GameDate{0, 8, 1620});
    AddAlliance(kAllianceVassalization, {own, d});
    AddAlliance(kAllianceMilitary, {d, e}, GameDate{0, 0, 1555});
    AddWar({own, a}, {b});
    AddWar({c}, {d, e, a});
    CKVDiplomacy::RecomputeAllFlags();

    const std::string september = GetText("SEPTEMBER");
    const std::string january = GetText("JANUARY");
    auto expiry = [](const std::string& month, int year) {
        char line[256];
        FormatArgsTemplate(line, sizeof line, GetText("EYRALEXPIRY"), {month.c_str(), year});
        return std::string(line);
    };
    // An alliance takes four lines: a blank, the expiry, the members and another blank. Commas
    // separate the members except before the last, so three give "A, B and C" and two give "D and
    // E".
    const std::vector<std::string> expectedAlliances = {
        "", expiry(september, 1620), Name(a) + ", " + Name(b) + andText + Name(c), "",
        "", expiry(january, 1555),   Name(d) + andText + Name(e),                  "",
    };
    const std::string against = std::string(" ") + GetText("EYRALAGAINST") + " ";
    // A war takes its line and a blank. Attackers come first, and members keep the order in which
    // they joined: the second war ends with a because it was added last.
    const std::vector<std::string> expectedWars = {
        Name(own) + andText + Name(a) + against + Name(b), "",
        Name(c) + against + Name(d) + ", " + Name(e) + andText + Name(a), "",
    };
    // The second round shows that reopening a page fills it afresh. If lines were appended to the
    // old ones, the list would be twice as long.
    for (int opening = 0; opening < 2; ++opening) {
        EXPECT_EQ(Lines(Shown<CKVEYRAlliancesPage>(CKVEYRAlliancesPage::kPage)), expectedAlliances) << opening;
        player->Draw(&Back());
        player->CloseReport();
        EXPECT_EQ(Lines(Shown<CKVEYRWarsPage>(CKVEYRWarsPage::kPage)), expectedWars) << opening;
        player->CloseReport();
    }
}

TEST_F(ReportDiplomacyTest, AllianceAndWarLinesAreCutAtTheirBuffers) {
    // Thirty members with names of a hundred letters: some 3,000 characters.
    ASSERT_GE(others.size(), 30u);
    const std::string longName(100, 'N');
    // These objects stay local and never enter the global lists, since the line functions take
    // them directly.
    CKVAlliance alliance(kAllianceMilitary);
    CKVWar war;
    war.SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
    war.SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
    std::size_t k = 0;
    for (std::int32_t index : others) {
        // The counter is raised after the comparison, so exactly thirty countries pass. Below it
        // runs from 1 to 30, sending odd ones to the defenders and even ones to the attackers,
        // fifteen to a side.
        if (k++ == 30) break;
        SetText(CountryTagFromIndex(index), longName.c_str());
        alliance.members.AddTail(index);
        (k % 2 == 0 ? war.Attackers() : war.Defenders())->members.AddTail(index);
    }
    const std::string members = AllianceMembersLine(alliance);
    // Thirty names of 100 letters with 28 commas and one "and" need 3,061 characters. The result
    // fills the buffer except for the terminating zero.
    EXPECT_EQ(members.size(), CKVEYRAlliancesPage::kLineBuffer - 1);
    EXPECT_EQ(members.compare(0, 102, longName + ", "), 0);
    const std::string line = WarLine(war);
    EXPECT_EQ(line.size(), CKVEYRWarsPage::kLineBuffer - 1);
    // 102 characters cover the first name and its comma and space, so the cut takes the end of the
    // line and leaves its beginning intact.
    EXPECT_EQ(line.compare(0, 102, longName + ", "), 0);

    // A war missing a side names nobody there.
    CKVWar halfWar;
    halfWar.SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
    halfWar.Attackers()->members.AddTail(others[0]);
    // The separator and its trailing space are written even though no defender follows. The name
    // is the long one because others[0] was renamed in the loop above.
    EXPECT_EQ(WarLine(halfWar), longName + " " + GetText("EYRALAGAINST") + " ");
}

// ---- The comparison -------------------------------------------------------------

// The number cells write what "%.1f", "%.2f$", "%.1f\%%" (the fonts show
// "\%" as a percent sign) and "%d" write in the C locale, ties to even
// included.
TEST(ReportCellTexts, NumberCellsWriteWhatTheFixedFormatsWrite) {
    // 2.25 is held exactly in binary, so one decimal is a true tie and gives "2.2". Negative
    // values that round to zero keep their sign: -0.04 gives "-0.0".
    const float values[] = {0.0f, -0.0f, 2.25f, 0.05f, -0.04f, 1234.5f, -150.0f, 999999.94f, 3.0e38f, -1.0e-30f};
    for (float value : values) {
        const double v = static_cast<double>(value);
        // 3.0e38 prints 39 digits before the decimal point, so the buffer must be far larger than
        // ordinary values need.
        char expected[128];
        std::snprintf(expected, sizeof expected, "%.1f", v);
        EXPECT_STREQ(CKVNumericalColumn(value).GetText(), expected) << v;
        std::snprintf(expected, sizeof expected, "%.2f$", v);
        EXPECT_STREQ(CKVMoneyColumn(value).GetText(), expected) << v;
        // The C++ escape yields one backslash and the doubled percent yields one percent sign, so
        // 2.25 becomes "2.2\%".
        std::snprintf(expected, sizeof expected, "%.1f\\%%", v);
        EXPECT_STREQ(CKVPercentColumn(value).GetText(), expected) << v;
    }
    // The lowest value is written as a subtraction because 2147483648 does not fit an int.
    // Negating it directly would give the list elements of different types, and it would not
    // compile.
    for (std::int32_t value : {0, -7, 2147483647, -2147483647 - 1})
        EXPECT_EQ(CKVIntegerColumn(value).GetText(), std::to_string(value));
}

TEST_F(ReportDiplomacyTest, ComparisonListsOrdinaryCountriesWithClampedInflationAndIncomeWithoutGifts) {
    ASSERT_GE(others.size(), 3u);
    CKVCountry& inflated = *GetCountryByIndex(others[0]);
    CKVCountry& gifted = *GetCountryByIndex(others[1]);
    CKVCountry& earner = *GetCountryByIndex(others[2]);
    // A negative rate must appear as zero in the table while the country itself keeps it.
    inflated.inflation = -0.25f;
    struct Income {
        CKVCountry* country;
        float total;
        float gifts;
        const char* shown;
    };
    // The cell shows the total less the gifts, never below zero: 55.5 - 5.5 gives 50.00$, while 10
    // - 30 would be -20 and gives 0.00$.
    const std::vector<Income> incomes = {
        {&gifted, 40.0f, 40.0f, "0.00$"},
        {&earner, 55.5f, 5.5f, "50.00$"},
        {&inflated, 10.0f, 30.0f, "0.00$"},  // more gifts than the ledger's total
    };
    for (const Income& income : incomes) {
        income.country->ledger->lastMonthIncomeTotal = income.total;
        income.country->ledger->lastMonthIncome[kIncomeGift] = income.gifts;
    }

    auto& table = Shown<CKVEYRComparisonTable>(CKVEYRComparisonTable::kPage);
    EXPECT_EQ(inflated.inflation, -0.25f) << "showing the table leaves the country's inflation as it is";
    std::vector<std::string> listed;
    for (const CKVTableEntry* row : table.GetRowList()) listed.push_back(Cells(row)[0]);
    std::vector<std::string> expected;
    // Unlike the friends and enemies tables, this one includes the player and leaves out the
    // reserved countries, hence the extra filter.
    for (std::int32_t index : ExistingBut(0))
        if (IsOrdinaryCountryIndex(index)) expected.push_back(Name(index));
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_NE(std::find(listed.begin(), listed.end(), Name(player->GetIndex())), listed.end());
    for (std::int32_t reserved : {GetNativesCountryIndex(), GetPiratesCountryIndex(), GetRebelsCountryIndex()})
        EXPECT_EQ(std::find(listed.begin(), listed.end(), Name(reserved)), listed.end()) << reserved;

    // Rows are found by the name in their first cell. The return type is spelled out because the
    // two return statements, a row pointer and nullptr, would otherwise deduce different types.
    auto rowNamed = [&](const CKVCountry& country) -> const CKVTableEntry* {
        for (const CKVTableEntry* row : table.GetRowList())
            if (Cells(row)[0] == Name(country.GetIndex())) return row;
        return nullptr;
    };
    // Without the clamp, -0.25 would be written as "-0.2".
    EXPECT_EQ(Cells(rowNamed(inflated))[1], "0.0");
    for (const Income& income : incomes) EXPECT_EQ(Cells(rowNamed(*income.country))[2], income.shown);
    EXPECT_EQ(table.GetTotalRow(), nullptr);
    EXPECT_EQ(table.GetAverageRow(), nullptr);
}

TEST_F(ReportDiplomacyTest, ComparisonSortedByLandLevelPutsTheMostAdvancedFirstAndEqualLevelsByName) {
    // The explicit reference in the return type lets SetLevel change the country's own branch.
    auto land = [](std::int32_t index) -> CKVTechnology& {
        return GetCountryByIndex(index)->GetTechnology().GetBranch(TechBranch::Land);
    };
    // The levels' tables of the sample world (the fixture's game reads none).
    const bool loaded = GetTechnologyLevelCount(TechBranch::Land) == 0;
    if (loaded) LoadTechnologyTables();
    // Frees the tables only when this test loaded them. As a destructor it also runs when a failed
    // ASSERT leaves the test early.
    struct Unload {
        bool loaded;
        ~Unload() {
            if (loaded) FreeTechnologyTables();
        }
    } unload{loaded};
    // Only countries whose land branch can reach level 9 qualify, since two of them are raised to
    // 9 and 8 below.
    std::vector<std::int32_t> advanced;
    for (std::int32_t index : others)
        if (land(index).GetMaxLevel() >= 9) advanced.push_back(index);
    ASSERT_GE(advanced.size(), 2u);
    // Everyone with technology drops to level 1 first, so the two raised countries stand clear of
    // the rest and the others tie. Countries without technology are skipped because land() would
    // have no branch to return.
    for (std::int32_t index : ExistingBut(0))
        if (GetCountryByIndex(index)->technology != nullptr) land(index).SetLevel(1);
    land(advanced[0]).SetLevel(9);
    land(advanced[1]).SetLevel(8);
    auto& table = Shown<CKVEYRComparisonTable>(CKVEYRComparisonTable::kPage);
    // The first click already puts the highest level on top, whereas a flag column starts with the
    // rows lacking the flag.
    ClickHeader(table, 5);
    ASSERT_EQ(table.GetHeader().GetSelected(), 5);
    const std::vector<CKVTableEntry*> rows = table.GetRowList();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(Cells(rows[0])[0], Name(advanced[0]));
    EXPECT_EQ(Cells(rows[1])[0], Name(advanced[1]));
    // The first two rows were checked by name, so the comparison starts with the third and fourth.
    for (std::size_t i = 3; i < rows.size(); ++i) {
        const float before = rows[i - 1]->GetCell(5)->GetValue();
        const float level = rows[i]->GetCell(5)->GetValue();
        EXPECT_GE(before, level) << i;
        // Among equal levels the names must ascend regardless of case, hence Lower on both sides.
        if (before == level) {
            EXPECT_LE(Lower(Cells(rows[i - 1])[0]), Lower(Cells(rows[i])[0])) << i;
        }
    }
}

}  // namespace
