// The winner and loser pages and their end-of-game table: which countries
// are listed, the categories and their columns, the ranking, the rows shown
// (the local country's eighth row), the names under the countries, the
// deathmatch table, the score bars, and the pages' OK and input guard.
#include "frontend/front_end_game.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "country/country.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "frontend/score_bar.h"
#include "game/scenario_information.h"
#include "shell/DirectDraw.h"
#include "shell/network.h"
#include "shell/shell_settings.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "ui/interface_colours.h"
#include "ui/interface_resources.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"

namespace {

// Countries with only their points: index i has the points given.
std::vector<EndGameCountry> Listed(const std::vector<std::array<float, kVictoryPointCategories>>& points) {
    // Fields other than the flag and the points keep their defaults, so a deathmatch test has to
    // fill in its scores itself.
    std::vector<EndGameCountry> countries(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        countries[i].listed = true;
        countries[i].points = points[i];
    }
    return countries;
}

// The value goes in the first category and the other six stay 0, so a country's total equals the
// value given and the tests can choose the ranking order directly.
std::array<float, kVictoryPointCategories> Economy(float value) { return {value, 0, 0, 0, 0, 0, 0}; }

TEST(EndGameRanking, TheExchangeSortIsNotStable) {
    // With totals 2, 1, 2, 3, swapping only on a strictly greater value first exchanges countries
    // 0 and 3, giving 3, 1, 2, 0. It then brings 2 before 1, and at last 0 before 1. The result is
    // 3, 2, 0, 1, with country 2 ahead of country 0 although they tie. A stable sort would give 3,
    // 0, 2, 1, so replacing the sort changes the order players see on ties.
    const EndGameRanking ranking =
        RankEndGame(Listed({Economy(2), Economy(1), Economy(2), Economy(3)}), kEndGameTotal, false, 0);
    EXPECT_EQ(ranking.topCountries, (std::vector<std::int32_t>{3, 2, 0, 1}));
    EXPECT_EQ(ranking.topValues, (std::vector<std::int32_t>{3, 2, 2, 1}));
    EXPECT_EQ(ranking.best, 3);
    EXPECT_EQ(ranking.extraCountry, -1) << "the local country is among the shown";
}

TEST(EndGameRanking, EachCategoryHasItsRowValueColumnsAndHeaders) {
    // economy 1, peace 2, battle 3, diplomacy 4, establishment 5,
    // discoveries 6, mission 7.
    const auto countries = Listed({{1, 2, 3, 4, 5, 6, 7}});
    // One category's expected result. `row` is the sum of the used `values`: military is peace 2
    // plus battle 3, so 5, and the total is 1 + 2 + ... + 7 = 28. Entries past `columns` must be 0
    // in the values and null in the headers.
    struct Case {
        std::int32_t category;
        std::int32_t row;
        std::int32_t columns;
        std::array<std::int32_t, 3> values;
        std::array<const char*, 3> headers;
        std::int32_t barWidth;
    };
    // The economy columns run economy, discoveries, establishment, which is not the order of the
    // points array (1, 6, 5 here). Giving each category its own number makes a swapped column show
    // up.
    const Case cases[] = {
        {kEndGameMilitary, 5, 2, {2, 3, 0}, {"VP_PEACE", "VP_BATTLE", nullptr}, 156},
        {kEndGameEconomy, 12, 3, {1, 6, 5}, {"VP_ECONOMY", "VP_DISCOVERIES", "VP_ESTABLISHMENT"}, 104},
        {kEndGameDiplomacy, 4, 1, {4, 0, 0}, {"VP_DIPLOMACY", nullptr, nullptr}, 346},
        {kEndGameMission, 7, 1, {7, 0, 0}, {"VP_MISSION", nullptr, nullptr}, 346},
        {kEndGameTotal, 28, 1, {28, 0, 0}, {"VP_TOTAL", nullptr, nullptr}, 346},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const EndGameRanking ranking = RankEndGame(countries, c.category, false, 0);
        EXPECT_EQ(ranking.category, c.category);
        EXPECT_EQ(ranking.rowValues[0], c.row);
        EXPECT_EQ(ranking.columns, c.columns);
        EXPECT_EQ(ranking.columnValues[0], c.values);
        for (std::size_t k = 0; k < 3; ++k) {
            // An unused column has a null key, not a key for blank text.
            if (c.headers[k] == nullptr) {
                EXPECT_EQ(ranking.headerKeys[k], nullptr);
            } else {
                EXPECT_STREQ(ranking.headerKeys[k], c.headers[k]);
            }
        }
        EXPECT_EQ(EndGameBarWidth(ranking.columns), c.barWidth);
        // The category constant is used directly as an index into the category table, so the
        // constants and the table entries must stay in the same order.
        EXPECT_STREQ(kEndGameCategories[static_cast<std::size_t>(c.category)].buttonKey,
                     (std::array<const char*, 5>{"FINVP_MILITARY", "FINVP_ECONOMY", "FINVP_DIPLOMACY",
                                                 "FINVP_MISSION", "FINVP_TOTAL"})[static_cast<std::size_t>(c.category)]);
    }
}

TEST(EndGameRanking, UnlistedCountriesTakeMinusTwoThousandAndAreNeverShown) {
    // The -3000 lies below the -2000 given to unlisted countries, so sorting on the value alone
    // would put country 2 ahead of country 1. Country 2 also has the highest points, so ignoring
    // its flag would make it the winner.
    auto countries = Listed({Economy(5), Economy(-3000), Economy(9), Economy(1)});
    countries[2].listed = false;  // gone, or a reserved country
    const EndGameRanking ranking = RankEndGame(countries, kEndGameTotal, false, 0);
    EXPECT_EQ(ranking.rowValues[2], EndGameRanking::kUnlisted);
    // A listed country's own value, however low, still ranks above every
    // unlisted one.
    EXPECT_EQ(ranking.topCountries, (std::vector<std::int32_t>{0, 3, 1}));
}

TEST(EndGameRanking, TheLocalCountryOutsideTheBestSevenTakesAnEighthRow) {
    std::vector<std::array<float, kVictoryPointCategories>> points;
    // Totals run from 100 down to 91, so countries 0 to 6 fill the seven rows and country 9 is
    // last with 91.
    for (int i = 0; i < 10; ++i) points.push_back(Economy(static_cast<float>(100 - i)));
    const auto countries = Listed(points);
    EndGameRanking ranking = RankEndGame(countries, kEndGameTotal, false, 9);
    EXPECT_EQ(ranking.topCountries.size(), 7u);
    EXPECT_EQ(ranking.extraCountry, 9);
    EXPECT_EQ(ranking.extraValue, 91);
    ranking = RankEndGame(countries, kEndGameTotal, false, 6);
    EXPECT_EQ(ranking.extraCountry, -1) << "seventh place is shown";
    // No local country (-1), an index one past the ten countries and one far beyond must all give
    // no extra row. The index therefore has to be checked against the list before it is used.
    for (const std::int32_t local : {-1, 10, 5000}) {
        EXPECT_EQ(RankEndGame(countries, kEndGameTotal, false, local).extraCountry, -1) << local;
    }
}

TEST(EndGameRanking, ADeathmatchShowsOnlyTheScoreWhateverTheCategory) {
    // By points country 0 would win with 350 against 1. By score it loses 3 to 12, so the expected
    // order can only come from the deathmatch field.
    auto countries = Listed({{50, 50, 50, 50, 50, 50, 50}, Economy(1)});
    countries[0].deathmatch = 3;
    countries[1].deathmatch = 12;
    const EndGameRanking ranking = RankEndGame(countries, kEndGameEconomy, true, 0);
    EXPECT_EQ(ranking.category, kEndGameTotal);
    EXPECT_EQ(ranking.columns, 1);
    EXPECT_STREQ(ranking.headerKeys[0], "VP_DEATHMATCH");
    EXPECT_EQ(ranking.topCountries, (std::vector<std::int32_t>{1, 0}));
    // `columnValues` is indexed by country, not by place: entry 1 is country 1, which happens to
    // stand first.
    EXPECT_EQ(ranking.columnValues[1][0], 12);
}

TEST(EndGameRanking, AbsurdPointsFromASaveStayInBounds) {
    // A single value still fits a float, but the sum of seven goes beyond its range. Converting
    // such a value or a NaN to an integer is undefined in C++, so the ranking has to bound it
    // first: the huge row becomes 1000000000 and the NaN row 0.
    const float huge = 3.0e38F;
    const EndGameRanking ranking =
        RankEndGame(Listed({{huge, huge, huge, huge, huge, huge, huge}, Economy(std::numeric_limits<float>::quiet_NaN())}),
                    kEndGameTotal, false, 0);
    EXPECT_EQ(ranking.rowValues[0], 1000000000);
    EXPECT_EQ(ranking.rowValues[1], 0);
}

TEST(EndGameRanking, ABarFillsToItsShareOfTheColumnsBest) {
    struct Case {
        std::int32_t value;
        std::int32_t maximum;
        std::int32_t percent;
    };
    // The share is cut to a whole number (1 of 3 is 33) and held within 0 to 100. A maximum of 0
    // must not be divided by: a positive value then counts as full and 0 as empty. The value
    // 2000000000 times 100 does not fit 32 bits, so the product needs a wider type.
    const Case cases[] = {{50, 100, 50}, {100, 100, 100}, {0, 0, 0},   {5, 0, 100},
                          {-5, 10, 0},   {150, 100, 100}, {1, 3, 33}, {2000000000, 1, 100}};
    for (const Case& c : cases) EXPECT_EQ(EndGameBarPercent(c.value, c.maximum), c.percent) << c.value << "/" << c.maximum;
    EXPECT_EQ(EndGameBarX(1), (std::array<std::int32_t, 3>{284, 0, 0}));
    // Bars stand 20 pixels apart: with two columns 284 + 156 + 20 = 460, and with three 284 + 104
    // + 20 = 408, then 532. Unused places stay 0.
    EXPECT_EQ(EndGameBarX(2), (std::array<std::int32_t, 3>{284, 460, 0}));
    EXPECT_EQ(EndGameBarX(3), (std::array<std::int32_t, 3>{284, 408, 532}));
    // The second header of a two-column table starts 3 pixels left of its bar, at 457 and not 460,
    // so headers can't simply reuse the bar positions.
    EXPECT_EQ(EndGameHeaderX(2), (std::array<std::int32_t, 3>{284, 457, 0}));
}

TEST(EndGameRanking, NamesAreShownLetterForLetterAndCut) {
    // Percent signs, the \xA7 character and backslashes each gain a backslash, so a name can't act
    // as a format or colour code when it is drawn. In these literals the letter after \xA7 must
    // not be a hexadecimal digit, or the compiler would read it as part of the escape.
    EXPECT_EQ(PlainFontText("Ann %d \xA7R100 back\\slash"), "Ann \\%d \\\xA7R100 back\\\\slash");
    // Line breaks are dropped without leaving a space.
    EXPECT_EQ(PlainFontText("two\nlines\r"), "twolines");
    EXPECT_EQ(PlainFontText(std::string(300, 'x').c_str()), std::string(kEndGameNameLength, 'x'));
    EXPECT_EQ(PlainFontText(nullptr), "");
}

// ------------------------------------------------------------------ table

// A running game's countries: index 0, the five reserved countries at 1 to
// 5 and ordinary ones from 6, each with its points.
class EndGameTableTest : public test::InterfaceTest {
protected:
    // Enough for index 0, the five reserved countries and ten ordinary ones, 6 to 15. That is more
    // than the seven rows, so some countries are always left out of the best.
    static constexpr std::int32_t kCountries = 16;

    EndGameTableTest() {
        Screen(800, 600);
        GetShellSettings().ScreenWidth = 800;
        GetShellSettings().ScreenHeight = 600;
        // The offsets follow from the screen size, so the settings must be in place first. At 800
        // by 600 the page fills the screen, and the positions in these tests are plain screen
        // coordinates.
        ComputeScreenOffsets();
        for (std::int32_t i = 0; i < kCountries; ++i) SetCountryTag(i, i == 0 ? "---" : Tag(i).c_str());
        // The reserved countries are recognised by these database fields, so indices 1 to 5 stay
        // out of the table unless one of them is the local country.
        CKVCountryDB& db = *GetCountryDB();
        db.hiddenCountry = 1;
        db.mercenariesCountry = 2;
        db.nativesCountry = 3;
        db.piratesCountry = 4;
        db.rebelsCountry = 5;
        // The fixture owns the countries and registers only raw pointers. Each index gets ten
        // times itself in economy points, the reserved ones included: country 3 has 30 and country
        // 15 has 150. By default a higher index therefore ranks higher.
        for (std::int32_t i = 0; i < kCountries; ++i) {
            countries[static_cast<std::size_t>(i)] = std::make_unique<CKVCountry>(i);
            SetCountryAtIndex(i, countries[static_cast<std::size_t>(i)].get());
            // Every country but the reserved ones earns what its index says.
            countries[static_cast<std::size_t>(i)]->basevp.values[kVPEconomy] = static_cast<float>(10 * i);
        }
        SetText("AICONTROLL", "Computer");
        SetPlayerName("Solo");
        header.gameType = 0;
    }
    ~EndGameTableTest() override {
        // This runs before the members are destroyed, so no registered pointer outlives its
        // country. It covers the whole index range, not just the sixteen, because a test may
        // register one further up.
        for (std::int32_t i = 0; i < kCountryIndexCount; ++i) SetCountryAtIndex(i, nullptr);
        ResetCountryTags();
        DestroyNetwork();
        SetPlayerName("");
        CNewFrontEnd::ResetPageMakers();
        FreeFrontEndImages();
    }

    // Gives a three-letter tag, so 7 becomes TAH and 15 becomes TAP. Index 0 does not use it.
    static std::string Tag(std::int32_t i) { return std::string("T") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26); }
    CKVCountry& Country(std::int32_t i) { return *countries[static_cast<std::size_t>(i)]; }

    // Tests set the game type here before they build a table, since the constructor takes only the
    // local country: 0 gives the table with categories, 2 the deathmatch one.
    CKVScenarioInformation header;
    std::array<std::unique_ptr<CKVCountry>, kCountries> countries;
};

TEST_F(EndGameTableTest, OnlyOrdinaryCountriesThatExistAreListedAndTheLocalOneAlways) {
    // Being listed does not depend on points: country 9 stays listed with 0 and only drops out of
    // the best seven. With 12 gone as well, 8 and 7 move up into the last two rows.
    countries[9]->basevp.values[kVPEconomy] = 0;
    SetCountryAtIndex(12, nullptr);  // eliminated: no record any more
    // A country past the game's country count is not copied.
    CKVCountry stray(kCountries + 3);
    SetCountryAtIndex(kCountries + 3, &stray);
    CFEEndGame table(3);
    ASSERT_EQ(table.GetCountries().size(), static_cast<std::size_t>(kCountries));
    for (std::int32_t i = 0; i < kCountries; ++i) {
        // Country 3 is reserved and is listed here only because it is the local one.
        const bool listed = i == 3 || (i >= 6 && i != 12);
        EXPECT_EQ(table.GetCountries()[static_cast<std::size_t>(i)].listed, listed) << i;
    }
    EXPECT_EQ(table.GetCountries()[7].points[kVPEconomy], 70.0F);
    EXPECT_EQ(table.GetRanking().topCountries, (std::vector<std::int32_t>{15, 14, 13, 11, 10, 8, 7}));
    EXPECT_EQ(table.GetRanking().extraCountry, 3) << "the local country is always listed";
    EXPECT_EQ(table.GetRanking().extraValue, 30);
    // `stray` is a local and dies at the end of this test, before the fixture clears the indices,
    // so its pointer must be taken out here.
    SetCountryAtIndex(kCountries + 3, nullptr);
}

TEST_F(EndGameTableTest, ShieldsStandInTheirRowsAndTheLocalOneAtTheBottom) {
    // The best seven are 15 down to 9, so local country 6 needs the eighth row. Its place follows
    // the same step as the others: 79 + 60 * 7 = 499.
    CFEEndGame table(6);
    ASSERT_EQ(table.GetShieldCount(), 8);
    for (std::int32_t row = 0; row < 7; ++row) {
        EXPECT_EQ(table.GetShield(row)->GetPosition(), (Point{54, 79 + 60 * row})) << row;
    }
    EXPECT_EQ(table.GetShield(7)->GetPosition(), (Point{54, 499}));
    EXPECT_EQ(table.GetCountries()[6].shield, GetShieldPicturePath(6));
    EXPECT_EQ(CFEEndGame(15).GetShieldCount(), 7) << "the best country has no second row";
}

TEST_F(EndGameTableTest, InSinglePlayerTheLocalCountryShowsThePlayersNameAndTheOthersTheComputer) {
    SetPlayerName("Solo");
    // The text must be set before the table is built, because the name is looked up and escaped in
    // the constructor and then kept.
    SetText(Tag(7).c_str(), "Land of 100% \xA7Rred");
    CFEEndGame table(7);
    EXPECT_FALSE(table.WasNetworkGame());
    EXPECT_EQ(table.GetCountries()[7].name, "Land of 100\\% \\\xA7Rred") << "taken when the table is built";
    EXPECT_EQ(table.GetCountries()[7].player, "Solo");
    EXPECT_EQ(table.GetCountries()[8].player, "Computer");
}

TEST_F(EndGameTableTest, InANetworkGameTheNamesAreTakenBeforeTheSessionCloses) {
    test::OpenFakeSession(true, 3, 0);
    CDirectPlay& session = *GetDirectPlay();
    // Player entries are matched to countries by index. Country 8 has no player and so shows the
    // computer's name, even in a network game.
    session.GetPlayerTable()[0].country = 7;
    session.GetPlayerTable()[1].country = 9;
    // The peer's name holds format codes, a colour code and 200 more letters, to try both the
    // escaping and the cut.
    session.GetPlayerTable()[1].name = "Evil %s%s%n \xA7R999 " + std::string(200, 'z');
    session.GetPlayerTable()[2].country = 0;
    ASSERT_TRUE(CNetwork::IsNetworkGame());
    CFEEndGame table(7);
    // The table remembers what kind of game it was, because the network can no longer tell once
    // the constructor has closed the session.
    EXPECT_TRUE(table.WasNetworkGame());
    EXPECT_FALSE(CNetwork::IsNetworkGame()) << "building the table closes the session";
    EXPECT_EQ(table.GetCountries()[7].player, "Player0");
    const std::string& peer = table.GetCountries()[9].player;
    // The first 21 characters are exactly the escaped start of the name: the three percent signs
    // and the \xA7 have each gained a backslash.
    EXPECT_EQ(peer.substr(0, 21), "Evil \\%s\\%s\\%n \\\xA7R999");
    // The bound is twice the name length because in the worst case each letter kept gains a
    // backslash.
    EXPECT_LE(peer.size(), 2 * kEndGameNameLength);
    EXPECT_EQ(table.GetCountries()[8].player, "Computer");
    CNetwork::CloseSessionIfOpen();  // a second close is harmless
    // Drawing the peer's name draws it as text.
    table.Draw(0);
}

TEST_F(EndGameTableTest, ChoosingACategoryWorksTheTableOutOnceForEachNewChoice) {
    // Battle points run against the economy points: country 6 gets 194 and country 15 gets 185. In
    // total 15 still leads with 335, so the first place changes only if the military category is
    // really ranked.
    for (std::int32_t i = 6; i < kCountries; ++i) Country(i).basevp.values[kVPBattle] = static_cast<float>(200 - i);
    CFEEndGame table(6);
    CNewRadioButton* buttons = table.GetCategoryButtons();
    ASSERT_NE(buttons, nullptr);
    for (std::int32_t k = 0; k < kEndGameCategoryCount; ++k) {
        EXPECT_EQ(buttons->GetButton(k)->GetPosition(), (Point{256 + 96 * k, 33})) << k;
    }
    EXPECT_EQ(buttons->GetSelected(), kEndGameTotal);
    EXPECT_EQ(table.GetCategory(), kEndGameTotal);
    // The constructor has already ranked once for the total, so the counts below start from 1.
    EXPECT_EQ(table.GetRankingCount(), 1);

    const Point military = buttons->GetButton(kEndGameMilitary)->GetPosition();
    EXPECT_EQ(Click(table, military.x + 5, military.y + 5), 0) << "the table answers 0";
    EXPECT_EQ(table.GetCategory(), kEndGameMilitary);
    EXPECT_EQ(table.GetRankingCount(), 2);
    EXPECT_EQ(table.GetRanking().topCountries.front(), 6) << "the most battle points";
    EXPECT_EQ(table.GetRanking().columns, 2);
    Click(table, military.x + 5, military.y + 5);
    EXPECT_EQ(table.GetCategory(), kEndGameMilitary);
    EXPECT_EQ(table.GetRankingCount(), 2) << "the same choice is not worked out again";
    table.Draw(0);
}

TEST_F(EndGameTableTest, ADeathmatchTableHasNoButtonsAndRanksByTheScore) {
    header.gameType = 2;
    // The score comes from the provinces owned. Country 8 wins with 40, though by economy points
    // country 15 would be first.
    for (std::int32_t i = 6; i < kCountries; ++i) Country(i).ownedprovincecount = i == 8 ? 40 : 1;
    CFEEndGame table(6);
    EXPECT_TRUE(table.IsDeathmatch());
    // There is no button group at all in a deathmatch, so code that uses it has to allow for null.
    EXPECT_EQ(table.GetCategoryButtons(), nullptr);
    EXPECT_EQ(table.GetRanking().topCountries.front(), 8);
    EXPECT_EQ(table.GetRanking().topValues.front(), 40);
    EXPECT_STREQ(table.GetRanking().headerKeys[0], "VP_DEATHMATCH");
    // The header rule stands where the buttons would.
    Back().FillColour(0);
    table.Draw(0);
    EXPECT_EQ(test::Pixel16(Back(), 300, 54), GetInterfaceColour(FindInterfaceColourIndex("endgame_light")));
    EXPECT_EQ(test::Pixel16(Back(), 300, 56), GetInterfaceColour(FindInterfaceColourIndex("endgame_dark")));
}

TEST_F(EndGameTableTest, TheBestRowsBarIsFilledToItsFullGradient) {
    CFEEndGame table(6);
    // The back buffer is cleared first, so that the pixels read below come from this drawing.
    Back().FillColour(0);
    table.Draw(0);
    // The best country's bar runs from black to the bar colour at its end:
    // 346 pixels wide from x 284, at y 94.
    const InterfaceColour colour = GetInterfaceColourRGB(FindInterfaceColourIndex("scorebar_gradient"));
    EXPECT_EQ(test::Pixel16(Back(), 284 + 346, 94 + 10), PixelFromRGB(colour.red, colour.green, colour.blue));
    EXPECT_EQ(test::Pixel16(Back(), 284, 94 + 10), PixelFromRGB(0, 0, 0));
    // The sixth row's bar (100 of 150 points) ends at 66 per cent.
    const std::int32_t end = 284 + 346 * 66 / 100;
    // Compares x 511, just inside the fill, with x 517, just past it, in the row with index 5 at y
    // 404.
    EXPECT_NE(test::Pixel16(Back(), end - 1, 5 * 60 + 94 + 10), test::Pixel16(Back(), end + 5, 5 * 60 + 94 + 10));
}

TEST_F(EndGameTableTest, AnEmptyBarDrawsOnlyItsFrameAndValue) {
    // The value is 0 in both rounds, so even a percentage of 50 must leave the bar unfilled.
    for (const std::int32_t percent : {0, 50}) {
        Back().FillColour(PixelFromRGB(200, 200, 200));
        CScoreBar bar(100, 40, 255, 0, 0);
        bar.SetPosition(20, 20);
        bar.SetPercent(percent);
        bar.SetValue(0);
        // Without this the digits could cover the pixel that is read.
        bar.SetTextShown(false);
        bar.Draw(0);
        // The frame lies outside the bar's own position: its light edge is found 2 pixels up and
        // left of (20, 20).
        EXPECT_EQ(test::Pixel16(Back(), 18, 18), GetInterfaceColour(FindInterfaceColourIndex("scorebar_light")));
        EXPECT_EQ(test::Pixel16(Back(), 30, 25), PixelFromRGB(100, 100, 100)) << "darkened, not filled";
    }
    CScoreBar bar(100, 40, 255, 0, 0);
    // The setter holds the percentage within 0 to 100, so the drawing never gets a fill wider than
    // the bar.
    bar.SetPercent(250);
    EXPECT_EQ(bar.GetPercent(), 100);
    bar.SetPercent(-3);
    EXPECT_EQ(bar.GetPercent(), 0);
}

// ------------------------------------------------------------------ pages

class PlainPage : public CFrontEndPageBase {
public:
    // The least a page needs: no background and id 0. It serves as the main page, and as a page
    // that is not an end-of-game one.
    PlainPage() : CFrontEndPageBase(nullptr) {}
    std::int32_t GetPageID() const override { return 0; }
};

TEST_F(EndGameTableTest, TheWinnerAndLoserAreFrontEndPagesEightAndNine) {
    CNewFrontEnd front;
    struct Case {
        std::int32_t id;
        const char* background;
    };
    for (const Case c : {Case{8, CFrontEndWinner::kBackground}, Case{9, CFrontEndLoser::kBackground}}) {
        front.ClosePage();
        front.OpenPage(c.id);
        // The controller owns the page, so this pointer is good only until the next round closes
        // it.
        auto* page = dynamic_cast<CFrontEndGameOver*>(front.GetCurrentPage());
        ASSERT_NE(page, nullptr) << c.id;
        EXPECT_EQ(page->GetPageID(), c.id);
        EXPECT_EQ(page->GetNextPageID(), 0);
        EXPECT_EQ(page->GetInputGuard(), CFrontEndPageBase::kLoweredInputGuard);
        EXPECT_NE(page->GetBackground(), nullptr) << c.background;
        EXPECT_EQ(page->GetOKButton().hotkey, 13);
        EXPECT_EQ(page->GetTable(), nullptr) << "the end-of-game step attaches the table";
        AttachEndGameTable(page, 6);
        ASSERT_NE(page->GetTable(), nullptr);
        EXPECT_EQ(page->GetTable()->GetLocalCountry(), 6);
    }
    PlainPage other;
    AttachEndGameTable(&other, 6);  // any other page is left alone
    AttachEndGameTable(nullptr, 6);
}

TEST_F(EndGameTableTest, ThePageSwallowsFiveEventsThenEnterLeadsToTheMainMenuClosingTheSession) {
    // OK leads to page 0, so that id gets a plain page here. The fixture's destructor puts the
    // usual makers back.
    CNewFrontEnd::SetPageMaker(0, [] { return std::make_unique<PlainPage>(); });
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "a click on OK" : "Enter");
        CNewFrontEnd front;
        // The session is opened before the table is attached, to show that attaching closes it.
        // The second opening below then proves that OK closes the session by itself.
        test::OpenFakeSession(true, 2, 0);
        front.SetCurrentPage(std::make_unique<CFrontEndLoser>());
        AttachEndGameTable(front.GetCurrentPage(), 6);
        EXPECT_FALSE(CNetwork::IsNetworkGame());
        test::OpenFakeSession(true, 2, 0);  // still open at OK: closed there
        auto& page = dynamic_cast<CFrontEndGameOver&>(*front.GetCurrentPage());
        // Even Enter, the hotkey of OK, does nothing while the guard is up, so a key still held
        // from the game can't dismiss the result.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Key(front, 13), 3) << "swallowed " << i;
        EXPECT_EQ(page.GetOKButton().GetPosition(), (Point{308, 561}));
        EXPECT_EQ(front.GetCurrentPage(), &page);
        // The sixth event gets through. `page` is not used after it, because the controller that
        // owns it has moved on to page 0.
        EXPECT_EQ(byClick ? Click(front, 308 + 20, 561 + 10) : Key(front, 13), 3);
        ASSERT_NE(front.GetCurrentPage(), nullptr);
        EXPECT_EQ(front.GetCurrentPage()->GetPageID(), 0);
        EXPECT_EQ(front.GetStackCount(), 0);
        EXPECT_FALSE(CNetwork::IsNetworkGame());
        DestroyNetwork();
    }
}

TEST_F(EndGameTableTest, EventsOKDoesNotTakeReachTheTable) {
    CNewFrontEnd front;
    front.SetCurrentPage(std::make_unique<CFrontEndWinner>());
    AttachEndGameTable(front.GetCurrentPage(), 6);
    auto& page = dynamic_cast<CFrontEndGameOver&>(*front.GetCurrentPage());
    // Uses up the lowered guard of five events, without which the click would be swallowed.
    for (int i = 0; i < 5; ++i) Tick(front);
    const Point economy = page.GetTable()->GetCategoryButtons()->GetButton(kEndGameEconomy)->GetPosition();
    // The answer 0 is the table's own, passed on by the page. The events that OK takes answer 3.
    EXPECT_EQ(Click(front, economy.x + 5, economy.y + 5), 0);
    EXPECT_EQ(page.GetTable()->GetCategory(), kEndGameEconomy);
    EXPECT_EQ(page.GetTable()->GetRanking().columns, 3);
    EXPECT_EQ(front.GetCurrentPage(), &page);
    page.SetEndText("GAME_SURRENDER text");
    EXPECT_EQ(page.GetEndText(), "GAME_SURRENDER text");
    front.Draw(0);
}

TEST_F(EndGameTableTest, TheEndOfGameStepPutsALoserPageInPlaceWithoutALocalPlayer) {
    CNewFrontEnd front;
    front.OpenPage(8);
    // The end-of-game page replaces the one shown and is not pushed on top of it, so the depth
    // must be the same afterwards.
    const std::int32_t stack = front.GetStackCount();
    ShowEndOfGamePage();
    auto* page = dynamic_cast<CFrontEndLoser*>(front.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetTable(), nullptr);
    // Without a local player the table gets -1, which the ranking accepts as no local country.
    EXPECT_EQ(page->GetTable()->GetLocalCountry(), -1);
    EXPECT_TRUE(front.IsActive());
    EXPECT_EQ(front.GetStackCount(), stack);
}

TEST_F(EndGameTableTest, TheTableOutlivesTheGameItWasBuiltFrom) {
    CNewFrontEnd front;
    front.SetCurrentPage(std::make_unique<CFrontEndWinner>());
    AttachEndGameTable(front.GetCurrentPage(), 6);
    auto& page = dynamic_cast<CFrontEndGameOver&>(*front.GetCurrentPage());
    // The game goes right after the page is put in place: its countries
    // and the country database with them.
    for (std::int32_t i = 0; i < kCountries; ++i) SetCountryAtIndex(i, nullptr);
    // The countries are unregistered first and then destroyed. Afterwards the table has only what
    // it copied when it was built.
    for (auto& country : countries) country.reset();
    ResetCountryTags();
    for (int i = 0; i < 5; ++i) Tick(front);
    const Point mission = page.GetTable()->GetCategoryButtons()->GetButton(kEndGameMission)->GetPosition();
    // A new category forces a new ranking and not just a redraw, so the points must have been
    // copied as well as the names.
    Click(front, mission.x + 5, mission.y + 5);
    EXPECT_EQ(page.GetTable()->GetCategory(), kEndGameMission);
    EXPECT_EQ(page.GetTable()->GetRanking().topCountries.size(), 7u);
    EXPECT_EQ(page.GetTable()->GetCountries()[15].name, Tag(15));
    front.Draw(0);
}

}  // namespace
