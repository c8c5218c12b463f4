// The country panel (21) with the religion (24), domestic (25) and vassal
// (27) panels on the sample game with a local player: the portrait and the
// stepping through the known countries, the buttons a foreign country
// disables, the roll-overs, the one-step policy changes and their delay,
// the tolerance sliders and what closing sends, the conversion question,
// and the countries the player may release with their grant texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/game_date.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_creation.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/policy.h"
#include "country/revolts.h"
#include "country/rulers.h"
#include "game/country_creation_table.h"
#include "game/scenario_information.h"
#include "shell/font.h"
#include "shell/route_setup.h"
#include "shell/shell_text.h"
#include "support/interface_fixture.h"
#include "support/recording_server.h"
#include "support/sample_game_setup.h"
#include "ui/confirm_dialog.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"
#include "windows/country_window.h"
#include "windows/domestic_window.h"
#include "windows/religion_window.h"
#include "windows/vassal_window.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/map_modes.h"
#include "world/religion.h"
#include "world/religious_relations.h"

namespace {

// These numbers choose the panel and must agree with the window type given to Show, which casts
// what it finds under the number.
constexpr std::int32_t kCountryPanel = 21;
constexpr std::int32_t kReligionPanel = 24;
constexpr std::int32_t kDomesticPanel = 25;
constexpr std::int32_t kVassalPanel = 27;

// Shared ground for the panel tests: a sample game with a local player, a server that records
// requests instead of answering them, and helpers that bend the game into a wanted state. Clicks
// go through the windows, requests come back through the scheduler, and countries taken out of
// play are noted so that the destructor can put them back.
class StateWindowsTest : public test::InterfaceTest {
protected:
    // The game has to exist before the player can be looked up by the local country's index. The
    // requests are reset last, so whatever the setup sent is not counted as the test's. Dates are
    // day, month and year with the month from 0, so this is the first month of 1500.
    StateWindowsTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        ConnectEventRoutes();
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        SetCurrentDate(GameDate{0, 0, 1500});
        test::ResetServerRequests();
    }
    // The body runs before the members are destroyed, so the countries are back in their slots
    // while the game still exists and can be torn down whole. Waiting events are dropped before
    // the routes go, or a later test could meet them.
    ~StateWindowsTest() override {
        for (const auto& [index, country] : outOfPlay) SetCountryAtIndex(index, country);
        GetScheduler().Clear();
        test::ResetServerRequests();
        ResetEventRoutes();
        SetCurrentDate(GameDate{});
    }

    // The panel belongs to the player, not to the test. Showing it again gives the same window, so
    // a reference taken once stays in use while other panels are shown, as the religion and
    // country tests do.
    template <typename Window>
    Window& Show(std::int32_t panel) {
        player->ShowSidebarPanel(panel);
        auto* window = dynamic_cast<Window*>(player->GetSidebarPanels().Get(panel));
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Works through the window's own click handling, not the button's, so a disabled button is met
    // as a player would meet it and nothing happens. The middle is used: a button at 100 that is
    // 30 wide is clicked at 115.
    static void Press(CKVObj& window, CSprite& button) {
        const Point at = button.GetPosition();
        Click(window, at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
    }
    // Requests travel as events, so the ready ones must run before the record is complete. The
    // list grows until ResetServerRequests, so a second call repeats the earlier entries. The
    // result is a copy and stays valid after a reset.
    static std::vector<test::ServerRequest> Requests() {
        GetScheduler().RunReadyEvents();
        return test::GetServerRequests();
    }
    static std::vector<std::uint16_t> Types() {
        std::vector<std::uint16_t> types;
        for (const test::ServerRequest& request : Requests()) types.push_back(request.type);
        return types;
    }
    // The block is filled up with zeros to the record's full size, so a request sent with fewer
    // bytes reads as zero in its last fields and never past its end. A longer request is kept
    // whole.
    template <typename Data>
    static Data Read(const test::ServerRequest& request) {
        Data record;
        std::vector<std::uint8_t> block(std::max(request.data.size(), Data::kSize), 0);
        std::copy(request.data.begin(), request.data.end(), block.begin());
        record.ReadBlock(block.data(), block.size());
        return record;
    }

    // Ordinary countries other than the player's that have a capital, in
    // index order.
    std::vector<std::int32_t> ForeignCountries() const {
        // The loop starts at 1 and goes up, so front() is the lowest index and back() the highest,
        // which the stepping test relies on. The capital is checked here because the callers use
        // it without asking.
        std::vector<std::int32_t> found;
        for (std::int32_t index = 1; index < GetCountryCount(); ++index) {
            const CKVCountry* c = GetCountryByIndex(index);
            if (c != nullptr && c != player && IsOrdinaryCountryIndex(index) && c->GetCapitalProvince() != nullptr)
                found.push_back(index);
        }
        return found;
    }
    // Every capital unknown to the player but those of the listed countries.
    void KnowOnly(std::initializer_list<std::int32_t> known) {
        // Every capital is cleared first, the player's own included, so a test that wants it known
        // must list it. A listed country must be in play and have a capital; neither is checked in
        // the second loop.
        for (std::int32_t index = 1; index < GetCountryCount(); ++index)
            if (const CKVCountry* c = GetCountryByIndex(index); c != nullptr && c->GetCapitalProvince() != nullptr)
                c->GetCapitalProvince()->ClearDiscovery();
        for (std::int32_t index : known) GetCountryByIndex(index)->GetCapitalProvince()->Discover(player->GetIndex());
    }

    // The player's provinces with a city, in id order.
    std::vector<CProvince*> OwnCities() const {
        // The list of owned provinces promises no order, so it is sorted. Tests that settle a tie
        // by "the first" or expect names in a row need the same order each time.
        std::vector<CProvince*> cities;
        for (auto* node = player->GetOwnedProvinces().GetHead(); node != nullptr; node = node->next)
            if (CProvince* p = GetProvince(node->item); p != nullptr && p->GetCity() != nullptr) cities.push_back(p);
        std::sort(cities.begin(), cities.end(), [](CProvince* a, CProvince* b) { return a->GetId() < b->GetId(); });
        return cities;
    }
    // A country taken out of play (a landless one when there is one), put
    // back when the test ends; each call takes another.
    std::int32_t TakeOutOfPlay() {
        // The first pass takes only a country without provinces, so that the map changes as little
        // as possible; the second takes any other. Both ask for a creation record, which the
        // callers fill in. Zero means none was found.
        std::int32_t chosen = 0;
        for (int pass = 0; pass < 2 && chosen == 0; ++pass)
            for (std::int32_t index = 1; index < GetCountryCount() && chosen == 0; ++index) {
                CKVCountry* c = GetCountryByIndex(index);
                if (c == nullptr || c == player || !IsOrdinaryCountryIndex(index)) continue;
                if (pass == 0 && c->GetOwnedProvinces().GetCount() > 0) continue;
                if (GetCountryCreationInfo(index) == nullptr) continue;
                chosen = index;
                // Only the slot is emptied; the country itself lives on and is kept here, since
                // the table no longer leads to it. The empty slot also makes the next call pass
                // over this index and take another country.
                outOfPlay.emplace_back(index, c);
                SetCountryAtIndex(index, nullptr);
            }
        EXPECT_NE(chosen, 0);
        return chosen;
    }
    // A country not in play whose record releases it from the given
    // provinces of the player (their cities made small).
    std::int32_t MakeReleasable(const std::vector<CProvince*>& provinces, std::int32_t capital = 0) {
        // Builds the record from nothing, so values of the sample data cannot decide a test.
        // Without a capital argument the first province becomes the capital, so the list may be
        // empty only when one is given. Each province needs a city, whose population is set here.
        const std::int32_t free = TakeOutOfPlay();
        CKVCountryCreationInfo* record = GetCountryCreationInfo(free);
        record->Reset();
        record->vassal = 1;
        // With -1 the record's culture and religion agree with none of the values the capital test
        // gives its provinces (culture 1, religion 0), so neither counts until a test sets it.
        record->culture = -1;
        record->religion = -1;
        record->capital = capital != 0 ? capital : provinces.front()->GetId();
        for (CProvince* p : provinces) {
            record->minimum.AddTail(p->GetId());
            p->SetController(player);
            p->GetCity()->SetPopulation(1.0f);
        }
        return free;
    }
    // Back in play for a moment (true) or out again.
    void SetInPlay(std::int32_t index, bool inPlay) {
        // Works only for countries that TakeOutOfPlay has noted; for another index nothing
        // happens. The note stays in the list either way, so the destructor still puts the country
        // back.
        for (const auto& [i, c] : outOfPlay)
            if (i == index) SetCountryAtIndex(index, inPlay ? c : nullptr);
    }

    // Members are built in this order and destroyed in reverse: the game is there before the
    // server and outlives it.
    test::SampleGame game;
    test::RecordingServer server;
    // Borrowed from the game, which owns it; null when the local country is not a player, since it
    // comes from a dynamic_cast.
    CKVPlayer* player = nullptr;
    std::vector<std::pair<std::int32_t, CKVCountry*>> outOfPlay;
};

// ---- The country panel --------------------------------------------------------------

TEST_F(StateWindowsTest, TheRankCountsTheCountriesWithAHigherScore) {
    const std::vector<std::int32_t> others = ForeignCountries();
    ASSERT_GE(others.size(), 3u);
    // Both measures of every country are cleared, so only the values set below can put anyone
    // ahead, in the ordinary ranking as well as in the one by provinces.
    for (std::int32_t index = 0; index < GetCountryCount(); ++index)
        if (CKVCountry* c = GetCountryByIndex(index)) {
            c->vp[0] = 0.0f;
            c->ownedprovincecount = 0;
        }
    player->vp[0] = 10.0f;
    GetCountryByIndex(others[0])->vp[0] = 20.0f;
    GetCountryByIndex(others[1])->vp[0] = 30.0f;
    GetCountryByIndex(others[2])->vp[0] = 10.0f;  // equal: not higher
    CCountryWindow& window = Show<CCountryWindow>(kCountryPanel);
    EXPECT_EQ(window.GetCountry(), player->GetIndex());
    // The rank is one more than the number of countries strictly ahead: 20 and 30 beat the
    // player's 10, the equal 10 does not, so 1 + 2 = 3. The country with 30 has nobody ahead and
    // ranks first.
    EXPECT_EQ(window.GetShownRank(), 3);
    EXPECT_EQ(CCountryWindow::ComputeRank(others[1]), 1);

    // A deathmatch ranks by the provinces held.
    CKVScenarioInformation header;
    // The header is not passed to anything; the ranking has to find the game type by itself. By
    // provinces only others[2] with 6 is ahead of the player's 5, which makes rank 2, though two
    // countries still lead in victory points.
    header.gameType = 2;
    player->ownedprovincecount = 5;
    GetCountryByIndex(others[2])->ownedprovincecount = 6;
    EXPECT_EQ(CCountryWindow::ComputeRank(player->GetIndex()), 2) << "the victory points no longer count";
    EXPECT_FLOAT_EQ(CCountryWindow::ComputeScore(*player), 5.0f);
}

TEST_F(StateWindowsTest, TheArrowsStepThroughTheKnownCountriesAndWrapAround) {
    const std::vector<std::int32_t> others = ForeignCountries();
    ASSERT_GE(others.size(), 3u);
    const std::int32_t low = others.front();
    const std::int32_t middle = others[others.size() / 2];
    const std::int32_t high = others.back();
    KnowOnly({low, middle, high, player->GetIndex()});
    CCountryWindow& window = Show<CCountryWindow>(kCountryPanel);

    std::vector<std::int32_t> known = {low, middle, high, player->GetIndex()};
    // The player's index may fall anywhere among the others, so the lowest and highest of the four
    // are known only after sorting.
    std::sort(known.begin(), known.end());
    window.SetCountry(known.back());
    Press(window, window.GetNext());
    EXPECT_EQ(window.GetCountry(), known.front()) << "forward from the highest wraps to the lowest";
    Press(window, window.GetPrevious());
    EXPECT_EQ(window.GetCountry(), known.back()) << "back from the lowest wraps to the highest";
    window.SetCountry(known[0]);
    Press(window, window.GetNext());
    EXPECT_EQ(window.GetCountry(), known[1]) << "the countries whose capital is unknown are skipped";
    EXPECT_EQ(player->GetCountryOnView(), GetCountryByIndex(known[1])) << "the shown country is the one on view";

    // A reserved country is skipped even with its capital known.
    for (std::int32_t reserved : {GetPiratesCountryIndex(), GetRebelsCountryIndex(), GetNativesCountryIndex()}) {
        const CKVCountry* c = GetCountryByIndex(reserved);
        if (c != nullptr && c->GetCapitalProvince() != nullptr) c->GetCapitalProvince()->Discover(player->GetIndex());
    }
    // Eight presses for four known countries go round twice. A reserved country that slipped into
    // the round would be shown in that time, wherever its index lies.
    for (std::size_t k = 0; k < known.size() * 2; ++k) {
        Press(window, window.GetNext());
        EXPECT_TRUE(IsOrdinaryCountryIndex(window.GetCountry())) << window.GetCountry();
    }
}

TEST_F(StateWindowsTest, SteppingEndsAfterOneRoundWhenNoCountryQualifies) {
    const std::vector<std::int32_t> others = ForeignCountries();
    ASSERT_FALSE(others.empty());
    KnowOnly({});  // not even the player's own capital
    CCountryWindow& window = Show<CCountryWindow>(kCountryPanel);
    // SetCountry shows the country although its capital is unknown; only the arrows ask for that.
    // With no country to stop at, the search has to end where it began instead of running on
    // without end.
    window.SetCountry(others.front());
    Press(window, window.GetNext());
    EXPECT_EQ(window.GetCountry(), others.front());
    Press(window, window.GetPrevious());
    EXPECT_EQ(window.GetCountry(), others.front());
}

TEST_F(StateWindowsTest, AForeignCountryDisablesTheShieldsAndTheVassalButton) {
    const std::vector<std::int32_t> others = ForeignCountries();
    ASSERT_FALSE(others.empty());
    const std::vector<CProvince*> cities = OwnCities();
    ASSERT_FALSE(cities.empty());
    // With a country to release, the vassal button would be enabled for the own country. That it
    // is disabled below can then only be owed to the foreign one.
    MakeReleasable({cities.front()});
    ASSERT_TRUE(HasCreatableCountries(*player));

    CCountryWindow& window = Show<CCountryWindow>(kCountryPanel);
    window.SetCountry(others.front());
    // The disabled marks are read after a frame has run; the tests tick after a change of state
    // before they look at a button.
    Tick(window);
    EXPECT_NE(window.GetVassalButton().disabled, 0);
    EXPECT_NE(window.GetReligionShield().disabled, 0);
    EXPECT_NE(window.GetDomesticShield().disabled, 0);
    for (CSprite* button : {static_cast<CSprite*>(&window.GetReligionShield()),
                            static_cast<CSprite*>(&window.GetDomesticShield()),
                            static_cast<CSprite*>(&window.GetVassalButton())}) {
        Press(window, *button);
        EXPECT_EQ(player->GetShownSidebarPanel(), kCountryPanel);
    }

    // The own country: each leads to its panel.
    const struct {
        CSprite* button;
        std::int32_t panel;
    } kLeads[] = {{&window.GetReligionShield(), kReligionPanel},
                  {&window.GetDomesticShield(), kDomesticPanel},
                  {&window.GetVassalButton(), kVassalPanel}};
    for (const auto& lead : kLeads) {
        // Each press leaves the country panel, so it is shown anew for the next. The window still
        // had a foreign country, and no SetCountry follows: the showing itself has to bring the
        // own country back, or the three buttons would stay disabled.
        player->ShowSidebarPanel(kCountryPanel);
        Tick(window);
        Press(window, *lead.button);
        EXPECT_EQ(player->GetShownSidebarPanel(), lead.panel);
    }
}

TEST_F(StateWindowsTest, WithoutACountryToReleaseTheVassalButtonIsDisabledAndSaysWhy) {
    SetText("COW_VASSAL1_IRO", "release one");
    SetText("COW_VASSAL2_IRO", "none to release");
    // Clears the mark on every record, so the sample data cannot offer a country. MakeReleasable
    // further down sets it again on one record, and the same open window must notice at its next
    // frame.
    for (std::int32_t index = 0; index < GetCountryCount(); ++index)
        if (CKVCountryCreationInfo* record = GetCountryCreationInfo(index)) record->vassal = 0;
    ASSERT_FALSE(HasCreatableCountries(*player));
    CCountryWindow& window = Show<CCountryWindow>(kCountryPanel);
    Tick(window);
    EXPECT_NE(window.GetVassalButton().disabled, 0);
    EXPECT_EQ(window.GetReligionShield().disabled, 0);
    const Point at = window.GetVassalButton().GetPosition();
    // A disabled button still answers the cursor; the text is the only place where the player
    // learns why it cannot be pressed.
    const char* text = window.RollOverText(at.x + 2, at.y + 2);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "none to release");

    const std::vector<CProvince*> cities = OwnCities();
    ASSERT_FALSE(cities.empty());
    MakeReleasable({cities.front()});
    Tick(window);
    EXPECT_EQ(window.GetVassalButton().disabled, 0);
    EXPECT_STREQ(window.RollOverText(at.x + 2, at.y + 2), "release one");
}

TEST_F(StateWindowsTest, StabilityAndTheRulersLineReadAsShown) {
    // The number is cut toward zero, not rounded: 2.7 reads +2, and -0.5 reads 0 without a minus
    // sign. Only numbers above zero get a plus.
    const struct {
        float stability;
        const char* shown;
    } kCases[] = {{2.0f, "+2"}, {0.0f, "0"}, {-1.0f, "-1"}, {2.7f, "+2"}, {-0.5f, "0"}, {-3.0f, "-3"}};
    for (const auto& c : kCases) EXPECT_EQ(CCountryWindow::StabilityText(c.stability), c.shown) << c.stability;

    ASSERT_NE(player->monarch, nullptr) << "the sample countries have rulers";
    const std::string name = player->GetRulerName();
    EXPECT_EQ(CCountryWindow::RulerLine(*player), name);
    // The minister is named only while his record carries the ruler's identity. Clearing that
    // identity afterwards keeps his name in the record but out of the line, as when a ruler has
    // changed.
    player->minister.monarch = player->monarch->GetIdentity();
    player->minister.name = "Ada";
    EXPECT_EQ(CCountryWindow::RulerLine(*player), name + " (Ada)");
    player->minister.monarch = CKVID{};
    CKVMonarch* monarch = player->monarch;
    // The pointer is taken out only for one check and put back at once, because the game still
    // needs the ruler when it is torn down. Without a ruler the line falls back to the country's
    // name.
    player->monarch = nullptr;
    EXPECT_EQ(CCountryWindow::RulerLine(*player), player->GetName());
    player->monarch = monarch;
}

TEST_F(StateWindowsTest, TheCultureDotShowsOnlyWithMoreThanOneCultureAndListsThem) {
    SetText("RPACCEPTEDCULTURES", "Cultures:%s");
    SetText("RPYENTRY", " [%s]");
    SetText("NONE", "none");
    CKVCulture& cultures = player->GetCultures();
    while (cultures.GetList().GetCount() > 0) cultures.RemoveCulture(cultures.GetList().GetHead()->item);
    cultures.AddCulture(1);
    CCountryWindow& window = Show<CCountryWindow>(kCountryPanel);
    EXPECT_LT(window.GetCultureDot().GetPosition().x, 0) << "one culture: off-screen";
    // A single culture is not listed, and the text says "none" instead. With two, both are listed,
    // the first one as well.
    EXPECT_STREQ(window.CultureRollOver(), "Cultures:none");

    ASSERT_GE(GetCultureCount(), 3);
    cultures.AddCulture(2);
    window.Refresh();
    const Point dot = window.GetCultureDot().GetPosition();
    const std::string first = GetCultureDisplayName(*GetCultureRecord(1));
    // The dot follows the name of the first culture, which is centred at 122: half the name's
    // width lies to the right of that. A name 40 pixels wide puts the dot at 142 from the window's
    // left edge.
    EXPECT_EQ(dot.x, window.GetPosition().x + 122 + Font("14.bmp")->MeasureText(first.c_str()) / 2);
    EXPECT_EQ(dot.y, window.GetPosition().y + 301);
    // The list is put together from the entry text, one for each culture, and then set into the
    // outer text. The entries bring their own leading space, so no separator is added between
    // them.
    const char* text = window.RollOverText(dot.x + 1, dot.y + 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text),
              std::string("Cultures: [") + first + "] [" + GetCultureDisplayName(*GetCultureRecord(2)) + "]");
}

TEST_F(StateWindowsTest, TheRollOversNameTheirSubject) {
    SetText("HEAD_DOMESTIC", "Policies");
    SetText("COWROLLDOM_ENTRY", "|%s-%s=%d");
    SetText("COWROLLADM1", "adm %d");
    SetText("COWSTABILITY", "stab %s%d");
    SetText("COWROLLVP", "score");
    SetText("COWROLLNEXT", "next");
    SetText("COWROLLDOM", "dom description");
    CCountryWindow& window = Show<CCountryWindow>(kCountryPanel);
    const CKVDomesticPolicy* policy = player->GetDomesticPolicy();
    ASSERT_NE(policy, nullptr);
    // The expected text is built from the policy's own values and names, so it holds for whatever
    // the sample country has: a title, a line break, then one entry for each slider, as in
    // "|left-right=5" for a slider at 5.
    std::string domestic = "Policies\n";
    for (int slider = 0; slider < kPolicySliderCount; ++slider)
        domestic += std::string("|") + GetPolicyLeftName(slider) + "-" + GetPolicyRightName(slider) + "=" +
                    std::to_string(policy->Get(slider));
    const auto centre = [](CSprite& s) {
        const Point at = s.GetPosition();
        return Point{at.x + s.GetWidth() / 2, at.y + s.GetHeight() / 2};
    };
    // The text has the sign and the number as two separate parts, with the stability cut to a
    // whole number first: 2.7 becomes 2 and reads "stab +2", the same as StabilityText gives.
    const std::int32_t stability = static_cast<std::int32_t>(std::trunc(player->GetStability()));
    const struct {
        CSprite* sprite;
        std::string text;
    } kCases[] = {
        {&window.GetDomesticShield(), domestic},
        {&window.GetSkillIcon(1), std::string("adm ") + std::to_string(player->GetMonarchADM())},
        {&window.GetBranchPicture(2), std::string("stab ") + CCountryWindow::StabilityText(static_cast<float>(stability))},
        {&window.GetSkillIcon(3), "score"},
        {&window.GetNext(), "next"},
    };
    for (const auto& c : kCases) {
        const Point at = centre(*c.sprite);
        const char* text = window.RollOverText(at.x, at.y);
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_EQ(std::string(text), c.text);
    }
    // The point is taken once and asked again after the country changes. The shield has not moved,
    // so a null answer then comes from the country and not from a missed point.
    const Point shield = centre(window.GetDomesticShield());
    EXPECT_STREQ(window.RollOverDescription(shield.x, shield.y), "dom description");
    const std::vector<std::int32_t> others = ForeignCountries();
    ASSERT_FALSE(others.empty());
    window.SetCountry(others.front());
    EXPECT_EQ(window.RollOverDescription(shield.x, shield.y), nullptr) << "only for the own country";
    EXPECT_EQ(window.RollOverText(window.GetPosition().x + 2, window.GetPosition().y + 2), nullptr);
}

// Where a point answers with a title and a description, each keeps its own
// text: the interface asks for both and shows them together.
TEST_F(StateWindowsTest, APointWithATitleAndADescriptionShowsEachItsOwnText) {
    SetText("COWROLLDIP1", "dip %d");
    SetText("COWROLLDIP2", "dip description");
    SetText("COWROLLMIL1", "mil %d");
    SetText("COWROLLMIL2", "mil description");
    SetText("COWROLLDOM", "dom description");
    SetText("COWROLLREL", "rel description");
    CCountryWindow& window = Show<CCountryWindow>(kCountryPanel);
    const ReligionRecord* religion = GetReligionRecord(player->GetReligion());
    ASSERT_NE(religion, nullptr);
    const auto centre = [](CSprite& s) {
        const Point at = s.GetPosition();
        return Point{at.x + s.GetWidth() / 2, at.y + s.GetHeight() / 2};
    };
    const struct {
        CSprite* sprite;
        std::string title;
        std::string description;
    } kCases[] = {
        {&window.GetSkillIcon(0), "dip " + std::to_string(player->GetEffectiveDIP()), "dip description"},
        {&window.GetSkillIcon(2), "mil " + std::to_string(player->GetMonarchMIL()), "mil description"},
        {&window.GetReligionShield(), GetReligionDisplayName(*religion), "rel description"},
    };
    for (const auto& c : kCases) {
        const Point at = centre(*c.sprite);
        // Both texts are fetched before either is compared. If the two calls shared one buffer,
        // the second would overwrite the first, and the title would read as the description. The
        // last check compares the pointers themselves, not the letters.
        const char* title = window.RollOverText(at.x, at.y);
        const char* description = window.RollOverDescription(at.x, at.y);
        ASSERT_NE(title, nullptr) << c.title;
        ASSERT_NE(description, nullptr) << c.description;
        EXPECT_EQ(std::string(title), c.title);
        EXPECT_EQ(std::string(description), c.description);
        EXPECT_NE(title, description) << c.title << ": one buffer for both";
    }
}

// ---- The domestic panel -------------------------------------------------------------

TEST_F(StateWindowsTest, AStepAsksTheDomesticServerAndTheButtonsKeepTheRangeAndTheDelay) {
    CKVDomesticPolicy* policy = player->GetDomesticPolicy();
    ASSERT_NE(policy, nullptr);
    // A change long ago: the policies may move.
    policy->SetBoostDate(GameDate{0, 0, 1400});
    // The three sliders stand at the bottom, at the top and one below the top of the range 0 to
    // 10. The last shows that the limit is checked against the value before the step: 9 may still
    // go to 10.
    policy->sliders[0] = 0;
    policy->sliders[1] = 10;
    policy->sliders[2] = 9;
    CDomesticWindow& window = Show<CDomesticWindow>(kDomesticPanel);
    Tick(window);
    EXPECT_NE(window.GetMinus(0).disabled, 0) << "at 0 no step down";
    EXPECT_EQ(window.GetPlus(0).disabled, 0);
    EXPECT_NE(window.GetPlus(1).disabled, 0) << "at 10 no step up";
    EXPECT_EQ(window.GetMinus(1).disabled, 0);
    EXPECT_EQ(window.GetPlus(2).disabled, 0) << "at 9 the plus asks for 10";
    EXPECT_FLOAT_EQ(window.GetSlider(2).GetValue(), 9.0f);
    EXPECT_TRUE(window.GetSlider(2).IsLocked()) << "the sliders only show";

    Press(window, window.GetPlus(2));
    const std::vector<test::ServerRequest> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, _CKVEVT_REQ_CHANGE_POLICY_);
    EXPECT_EQ(requests[0].server, (CKVID{2, 6}));
    const auto record = Read<CKVPolicyEventData>(requests[0]);
    // The request names the value wanted, 9 + 1 = 10, not the size of the step. The mark for an
    // unconditional change stays 0, since this is a player's wish.
    EXPECT_EQ(record.slider, 2);
    EXPECT_EQ(record.value, 10);
    EXPECT_EQ(record.country, player->GetIndex());
    EXPECT_EQ(record.unconditional, 0);

    // A change a month ago: the delay of 120 less 12 months runs.
    SetText("DOMW_DELAY", "after %s");
    // Month 11 of 1499 lies one month before the first month of 1500, so the change is recent and
    // every button must be disabled, also in rows whose value would allow a step.
    policy->SetBoostDate(GameDate{0, 11, 1499});
    Tick(window);
    for (std::int32_t row = 0; row < CDomesticWindow::kRows; ++row) {
        EXPECT_NE(window.GetMinus(row).disabled, 0) << row;
        EXPECT_NE(window.GetPlus(row).disabled, 0) << row;
    }
    GameDate allowed{0, 11, 1499};
    // AddMonthsToDate changes the date in place. 108 months are nine years, so the next change is
    // allowed in month 11 of 1508. The same date is expected on a minus and on a plus button, in
    // two different rows.
    AddMonthsToDate(allowed, 108);
    char date[256];
    const std::string expected = std::string("after ") + FormatDate(date, allowed);
    for (CKVBtn* button : {&window.GetMinus(4), &window.GetPlus(7)}) {
        const char* text = window.RollOverText(button->GetPosition().x + 1, button->GetPosition().y + 1);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), expected);
    }
    // The request of the earlier press is still in the record and would make the list non-empty.
    // The slider of row 1 stands at 10, where a step down would be in range, so only the delay can
    // hold it back.
    test::ResetServerRequests();
    Press(window, window.GetMinus(1));
    EXPECT_TRUE(Requests().empty()) << "a disabled button asks nothing";
}

TEST_F(StateWindowsTest, ThePreviewShowsTheEffectsOneStepAwayAndLeavesThePolicy) {
    CKVDomesticPolicy* policy = player->GetDomesticPolicy();
    ASSERT_NE(policy, nullptr);
    policy->SetBoostDate(GameDate{0, 0, 1400});
    policy->sliders[3] = 5;
    SetText("DOMW_MODIFY", "to %s:");
    CDomesticWindow& window = Show<CDomesticWindow>(kDomesticPanel);
    Tick(window);
    // The expected text is got by moving the slider for a moment. Both texts are copied into
    // strings, and the slider is back at 5 before the window is asked, so the later check that it
    // still stands at 5 tells about the window alone.
    policy->sliders[3] = 4;
    const std::string lower = policy->BuildSliderEffectsText(3);
    policy->sliders[3] = 5;
    const std::string current = policy->BuildSliderEffectsText(3);
    CKVBtn& minus = window.GetMinus(3);
    const char* text = window.RollOverText(minus.GetPosition().x + 1, minus.GetPosition().y + 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), std::string("to ") + GetPolicyLeftName(3) + ":" + lower);
    EXPECT_EQ(policy->Get(3), 5);
    // The empty band of the row gives its current effects.
    const char* band = window.RollOverText(window.GetPosition().x + 200, window.GetPosition().y + 36 * 3 + 50);
    // The rows are 36 pixels apart, so row 3 is reached at 36 * 3 + 50 = 158 below the window's
    // top. The point lies in the row but on neither button, and it must answer with the effects at
    // 5, not with a preview.
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(std::string(band), current);

    // A drag on the slider changes nothing.
    CSlider& slider = window.GetSlider(3);
    // Plays a whole drag with frames between: press on the thumb, move to the far right, release.
    // A slider that followed would leave 5 during the first frame. Neither its value nor the
    // request list may change.
    const Point thumb = slider.GetThumb().GetPosition();
    Down(window, thumb.x + 2, thumb.y + 2);
    MoveCursor(slider.GetPosition().x + slider.GetWidth() - 2, thumb.y + 2);
    Offer(window, _CKVEVT_MOUSEMOVE_, slider.GetPosition().x + slider.GetWidth() - 2, thumb.y + 2);
    Tick(window);
    Up(window, slider.GetPosition().x + slider.GetWidth() - 2, thumb.y + 2);
    Tick(window);
    EXPECT_FLOAT_EQ(slider.GetValue(), 5.0f);
    EXPECT_TRUE(Requests().empty());
}

// ---- The religion panel -------------------------------------------------------------

TEST_F(StateWindowsTest, ADomesticStepShowsItsChangeAboveThePolicysDescription) {
    SetText("DOMW_MODIFY", "modify %s");
    for (std::int32_t row = 0; row < kPolicySliderCount; ++row) {
        // One key for each policy, made from its row number: row 0 reads POLICYDESC_0. The number
        // in the text tells the policies apart when a check fails.
        const std::string key = "POLICYDESC_" + std::to_string(row);
        SetText(key.c_str(), ("about policy " + std::to_string(row)).c_str());
    }
    CKVDomesticPolicy* policy = player->GetDomesticPolicy();
    ASSERT_NE(policy, nullptr);
    policy->SetBoostDate(GameDate{0, 0, 1400});
    policy->sliders[0] = 5;
    CDomesticWindow& window = Show<CDomesticWindow>(kDomesticPanel);
    Tick(window);
    const struct {
        CKVBtn* button;
        std::string title;
    } kCases[] = {
        {&window.GetPlus(0), std::string("modify ") + GetPolicyRightName(0)},
        {&window.GetMinus(0), std::string("modify ") + GetPolicyLeftName(0)},
    };
    for (const auto& c : kCases) {
        ASSERT_EQ(c.button->disabled, 0) << c.title;
        const Point at = c.button->GetPosition();
        const std::int32_t x = at.x + c.button->GetWidth() / 2;
        const std::int32_t y = at.y + c.button->GetHeight() / 2;
        const char* title = window.RollOverText(x, y);
        const char* description = window.RollOverDescription(x, y);
        ASSERT_NE(title, nullptr) << c.title;
        ASSERT_NE(description, nullptr) << c.title;
        // rfind with position 0 asks whether the text begins with the words. The title goes on
        // with the effects of the step, which depend on the policy, so only its beginning is
        // compared.
        EXPECT_EQ(std::string(title).rfind(c.title, 0), 0u) << title;
        EXPECT_EQ(std::string(description).rfind("about policy ", 0), 0u) << description;
        EXPECT_NE(title, description) << c.title << ": one buffer for both";
    }
}

class ReligionWindowTest : public StateWindowsTest {
protected:
    // The base fixture has already made the game. If the religion flags are missing they are
    // created, otherwise their contents are saved, since the tests overwrite them. When there are
    // still none, the rest is skipped and flags stays null, which the tests check first.
    ReligionWindowTest() {
        state = player->GetReligion();
        if (!HasReligionFlags()) {
            CreateReligionFlags();
            madeFlags = true;
        }
        flags = GetReligionFlags();
        if (flags == nullptr) return;
        savedTolerance = flags->tolerance;
        savedEnabled = flags->enabled;
        // Every religion is enabled, so the choice of a conversion depends on the religion records
        // alone and not on what the sample scenario leaves out.
        flags->enabled.clear();
        for (std::int32_t r = 0; r < GetReligionCount(); ++r) flags->enabled.push_back(r);
        // A state religion that may convert to another.
        for (std::int32_t r = 0; r < GetReligionCount(); ++r)
            if (HasAllowedConversion(r)) {
                // The first religion with an allowed conversion is taken; if there is none, the
                // player's own religion stays in place. The loop runs by index, so the same one is
                // found each time.
                state = r;
                break;
            }
        player->GetReligionState().SetStateReligion(state);
        // All tolerances start from zero, so their sum is zero before a slider moves, and a change
        // on closing is measured from there. The treasury lies well above the 1000 that the
        // defender test asks for, and peace keeps the conversion open.
        for (std::int32_t r = 0; r < GetReligionCount(); ++r) player->GetReligionState().SetTolerance(r, 0.0f);
        player->treasury = 5000.0f;
        if (player->diplomacy != nullptr) player->diplomacy->atwarwithanyone = 0;
    }
    ~ReligionWindowTest() override {
        // Flags made here are removed whole, so the next test finds none, as this one did. Flags
        // that were there before get their saved lists back.
        if (madeFlags) {
            DestroyReligionFlags();
        } else if (flags != nullptr) {
            flags->tolerance = savedTolerance;
            flags->enabled = savedEnabled;
        }
    }
    // The state religion's own row and rows toward the first n others.
    std::vector<std::int32_t> Rows(std::int32_t n) {
        // Has to run before the panel is shown, which reads these rows when it opens. The state
        // religion's own row comes first, then the others by index with its own row as pattern.
        // Fewer than n come back when there are too few religions, so callers check the size.
        flags->tolerance.clear();
        ToleranceRow own;
        own.stateReligion = state;
        own.targetReligion = state;
        own.display = true;
        own.name = GetReligionRecord(state)->name;
        flags->tolerance.push_back(own);
        std::vector<std::int32_t> listed;
        for (std::int32_t r = 0; r < GetReligionCount() && static_cast<std::int32_t>(listed.size()) < n; ++r) {
            if (r == state) continue;
            ToleranceRow row = own;
            row.targetReligion = r;
            row.name = GetReligionRecord(r)->name;
            flags->tolerance.push_back(row);
            listed.push_back(r);
        }
        return listed;
    }
    // One frame in which the player holds the slider's thumb at the value.
    void DragFrame(CReligionWindow& window, CSlider& slider, float value) {
        // The thumb must be held and the cursor moved before the frame runs, since the slider
        // follows during the frame. The value becomes a share of the width: 4 on a range of -5 to
        // 5 would be 0.9, or 90 pixels of 100.
        slider.GetThumb().Press();
        HoldLeft(true);
        const float fraction = (value - slider.GetMinimum()) / (slider.GetMaximum() - slider.GetMinimum());
        MoveCursor(slider.GetPosition().x + static_cast<std::int32_t>(std::lround(slider.GetWidth() * fraction)),
                   slider.GetPosition().y);
        Tick(window);
        HoldLeft(false);
    }
    std::vector<test::ServerRequest> ToleranceRequests() {
        std::vector<test::ServerRequest> found;
        for (const test::ServerRequest& r : Requests())
            if (r.type == _CKVEVT_REQ_CHANGE_TOLERANCE_) found.push_back(r);
        return found;
    }

    std::int32_t state = -1;
    CKVReligionFlags* flags = nullptr;
    bool madeFlags = false;
    std::vector<ToleranceRow> savedTolerance;
    std::vector<std::int32_t> savedEnabled;
};

TEST_F(ReligionWindowTest, RaisingOneToleranceLowersTheOthersInEqualPartsAndTheSumStaysZero) {
    ASSERT_NE(flags, nullptr);
    const std::vector<std::int32_t> listed = Rows(2);
    ASSERT_EQ(listed.size(), 2u);
    CReligionWindow& window = Show<CReligionWindow>(kReligionPanel);
    EXPECT_EQ(GetCurrentMapMode(), CReligionWindow::kReligionMapMode);
    ASSERT_EQ(window.GetToleranceList(), listed);
    ASSERT_EQ(window.GetBalance().GetCount(), 3);
    Tick(window);
    CSlider& moved = *window.GetSlider(listed[0]);
    CSlider& own = *window.GetSlider(window.GetOwnToleranceReligion());
    CSlider& other = *window.GetSlider(listed[1]);
    DragFrame(window, moved, 4.0f);
    // More frames with the cursor at the same place must not push the others further; an effect
    // applied anew in each frame would show here. The result may lie up to 0.6 from 4, because the
    // cursor moves in whole pixels.
    for (int frame = 0; frame < 4; ++frame) DragFrame(window, moved, 4.0f);
    const float raised = moved.GetValue();
    EXPECT_NEAR(raised, 4.0f, 0.6f);
    // What one slider gains, the other two give up in equal parts: 4 leaves each at -2, and 4 - 2
    // - 2 = 0. The own religion's slider takes its part like the listed one.
    EXPECT_NEAR(own.GetValue(), -raised / 2.0f, 1e-4f);
    EXPECT_NEAR(other.GetValue(), -raised / 2.0f, 1e-4f);
    EXPECT_NEAR(own.GetValue() + moved.GetValue() + other.GetValue(), 0.0f, 1e-4f);
}

TEST_F(ReligionWindowTest, ClosingSendsTheTolerancesOnlyAfterAChangeOfOneOrMore) {
    ASSERT_NE(flags, nullptr);
    const std::vector<std::int32_t> listed = Rows(2);
    // The two moves add up to 0.9 in the first case and to 1.0 in the second, and only from there
    // is a request sent.
    const struct {
        float a;
        float b;
        bool sent;
    } kCases[] = {{0.45f, -0.45f, false}, {0.5f, -0.5f, true}, {2.7f, -2.7f, true}};
    for (const auto& c : kCases) {
        test::ResetServerRequests();
        // Read before the panel opens, because opening it switches the map to the religion mode.
        // Closing has to bring back this mode in every case, with or without a request.
        const std::int32_t kept = GetCurrentMapMode();
        CReligionWindow& window = Show<CReligionWindow>(kReligionPanel);
        window.GetSlider(listed[0])->SetValue(c.a);
        window.GetSlider(listed[1])->SetValue(c.b);
        player->ShowSidebarPanel(kPanelNone);
        EXPECT_EQ(GetCurrentMapMode(), kept) << "the map mode comes back";
        const std::vector<test::ServerRequest> sent = ToleranceRequests();
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.a;
        if (!c.sent) continue;
        EXPECT_EQ(sent[0].server, (CKVID{2, 6}));
        const auto record = Read<CKVToleranceEventData>(sent[0]);
        EXPECT_EQ(record.country, player->GetIndex());
        // The tolerances are sent as whole numbers cut toward zero: 2.7 goes out as 2 and -2.7 as
        // -2. In the middle case 0.5 becomes 0, so a request is sent although both values in it
        // are zero.
        EXPECT_EQ(record.tolerance[listed[0]], static_cast<std::int8_t>(std::trunc(c.a)));
        EXPECT_EQ(record.tolerance[listed[1]], static_cast<std::int8_t>(std::trunc(c.b)));
    }
}

TEST_F(ReligionWindowTest, ConvertingAsksFirstAndAChangedReligionSendsNoTolerance) {
    ASSERT_NE(flags, nullptr);
    const std::vector<std::int32_t> listed = Rows(2);
    SetText("CONFIRMRELIGION", "from %s to %s (%s)");
    SetText("CONFIRMRELIGIONSUBGROUP", "branch %s to %s");
    CReligionWindow& window = Show<CReligionWindow>(kReligionPanel);
    Tick(window);
    EXPECT_NE(window.GetConvertButton().disabled, 0) << "the state religion itself is chosen";
    ASSERT_GE(window.GetConversionCount(), 2) << "the sample state religion may convert";
    // Takes the first religion other than the state's that has a button in the choice. Religions
    // that are not offered give a null button and are passed over.
    std::int32_t chosen = -1;
    for (std::int32_t r = 0; r < GetReligionCount() && chosen < 0; ++r)
        if (r != state && window.GetChoice().GetButton(r) != nullptr) chosen = r;
    ASSERT_GE(chosen, 0);
    window.GetChoice().SetSelected(chosen);
    // The war is switched on and off with the same religion chosen. The button changes only after
    // a frame, so each switch needs its own Tick.
    player->diplomacy->atwarwithanyone = 1;
    Tick(window);
    EXPECT_NE(window.GetConvertButton().disabled, 0) << "not at war";
    player->diplomacy->atwarwithanyone = 0;
    Tick(window);
    ASSERT_EQ(window.GetConvertButton().disabled, 0);
    Press(window, window.GetConvertButton());
    auto* dialog = dynamic_cast<CConfirmDialog*>(player->GetConfirmDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetKind(), 4);
    const ReligionRecord& from = *GetReligionRecord(state);
    const ReligionRecord& to = *GetReligionRecord(chosen);
    // Within one group the short branch question is asked. Between groups the question also names,
    // in brackets, the religion the current one would allow within its group.
    const std::string expected =
        from.group == to.group
            ? std::string("branch ") + GetReligionDisplayName(from) + " to " + GetReligionDisplayName(to)
            : std::string("from ") + GetReligionDisplayName(from) + " to " + GetReligionDisplayName(to) + " (" +
                  GetReligionDisplayName(*GetReligionRecord(GetAllowedReligionOfGroup(GetReligionDB(), state))) + ")";
    EXPECT_EQ(std::string(GetConfirmQuestion()), expected);

    window.GetSlider(listed[0])->SetValue(3.0f);
    // The answer is given straight to the player with the value and kind taken from the dialog, in
    // place of a click on its button. The slider moved just before has a change waiting, so other
    // requests may stand beside the conversion; that is why the type is only searched for.
    player->CarryOutConfirmedAction(dialog->GetValue(), dialog->GetKind());
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelNone);
    const std::vector<std::uint16_t> types = Types();
    EXPECT_NE(std::find(types.begin(), types.end(), _CKVEVT_REQ_CHANGE_RELIGION_), types.end());
    // The religion changed while the panel was open: no tolerance request.
    test::ResetServerRequests();
    player->GetReligionState().SetStateReligion(chosen);
    Show<CReligionWindow>(kReligionPanel);
    window.GetSlider(listed[0])->SetValue(5.0f);
    // The religion goes back to the old one while the panel is open, so at closing it differs from
    // the one at opening. The slider at 5 would otherwise be change enough to send the tolerances.
    player->GetReligionState().SetStateReligion(state);
    player->ShowSidebarPanel(kPanelNone);
    EXPECT_TRUE(ToleranceRequests().empty());
}

TEST_F(ReligionWindowTest, TheDefenderNeedsItsPriceAndSixRowsShowFiveWithTheArrowsAtTheEnds) {
    ASSERT_NE(flags, nullptr);
    const std::vector<std::int32_t> listed = Rows(6);
    ASSERT_EQ(listed.size(), 6u);
    player->treasury = 999.0f;
    CReligionWindow& window = Show<CReligionWindow>(kReligionPanel);
    Tick(window);
    EXPECT_NE(window.GetDefenderButton().disabled, 0) << "below 1000 in the treasury";
    // Not every religion may take the title. For one that may not, more money would not enable the
    // button, so this part runs only where the price is the deciding thing: 999 is too little,
    // 1000 is enough.
    if (CanReligionTakeDefender(state)) {
        player->treasury = 1000.0f;
        Tick(window);
        EXPECT_EQ(window.GetDefenderButton().disabled, 0);
        Press(window, window.GetDefenderButton());
        const std::vector<std::uint16_t> types = Types();
        EXPECT_NE(std::find(types.begin(), types.end(), _CKVEVT_REQ_DOF_), types.end());
    }

    const std::int32_t top = window.GetPosition().y + 147;
    // Rows outside the five visible places are not removed but moved to a negative x, so their
    // sliders still exist and keep their values.
    const auto onScreen = [&](std::int32_t religion) { return window.GetSlider(religion)->GetPosition().x >= 0; };
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(onScreen(listed[k]), k < 5) << k;
    EXPECT_EQ(window.GetSlider(listed[0])->GetPosition().y, top);
    Tick(window);
    EXPECT_NE(window.GetToleranceUp().disabled, 0) << "at the top";
    EXPECT_EQ(window.GetToleranceDown().disabled, 0);
    Press(window, window.GetToleranceDown());
    EXPECT_EQ(window.GetToleranceScroll(), 1);
    EXPECT_FALSE(onScreen(listed[0]));
    // After one step down the list shows rows 1 to 5. The sixth religion stands in the fifth
    // place, four rows of 27 below the first: 147 + 108 = 255 from the window's top.
    EXPECT_EQ(window.GetSlider(listed[5])->GetPosition().y, top + 27 * 4);
    Tick(window);
    EXPECT_NE(window.GetToleranceDown().disabled, 0) << "at the bottom";
    EXPECT_EQ(window.GetToleranceUp().disabled, 0);
    // The arrow is disabled at the bottom, so the scroll stays at 1. A step further would leave
    // the last of the five places empty.
    Press(window, window.GetToleranceDown());
    EXPECT_EQ(window.GetToleranceScroll(), 1);
}

TEST_F(ReligionWindowTest, TheDefendersTitleListsTheHoldersAndItsDescriptionNamesThePrice) {
    ASSERT_NE(flags, nullptr);
    SetText("RELWROLL_DOFTITLE", "Defenders");
    SetText("RELWROLL_DOF", "|%s:%s");
    SetText("RELW_DOF_DESC", "price %d");
    Rows(2);
    CReligionWindow& window = Show<CReligionWindow>(kReligionPanel);
    const Point at = window.GetDefenderButton().GetPosition();
    const std::int32_t x = at.x + window.GetDefenderButton().GetWidth() / 2;
    const std::int32_t y = at.y + window.GetDefenderButton().GetHeight() / 2;
    const char* title = window.RollOverText(x, y);
    const char* description = window.RollOverDescription(x, y);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(description, nullptr);
    // The title goes on with a list of holders that depends on the sample game, so only its
    // beginning is compared. The price comes from the game's defines, cut to a whole number, and
    // is compared in full.
    EXPECT_EQ(std::string(title).rfind("Defenders", 0), 0u) << title;
    EXPECT_EQ(std::string(description),
              "price " + std::to_string(static_cast<int>(std::trunc(GetDefine(DEF_DOF_COST)))));
    EXPECT_NE(title, description) << "one buffer for both";
}

// ---- The vassal panel ---------------------------------------------------------------

TEST_F(StateWindowsTest, TheGrantTextNamesTheProvincesTheCountryWouldTake) {
    SetText("VASSAL_ROLLOVERGRANT", "Grant %s:");
    SetText("INVAND", "and");
    const std::vector<CProvince*> cities = OwnCities();
    ASSERT_GE(cities.size(), 3u);
    CVassalWindow& window = Show<CVassalWindow>(kVassalPanel);
    const std::string a = cities[0]->GetName();
    const std::string b = cities[1]->GetName();
    const std::string c = cities[2]->GetName();
    const struct {
        std::vector<CProvince*> provinces;
        std::string names;
    } kCases[] = {
        {{cities[0]}, a + "."},
        {{cities[0], cities[1]}, a + " and " + b + "."},
        {{cities[0], cities[1], cities[2]}, a + ", " + b + " and " + c + "."},
    };
    for (const auto& k : kCases) {
        // Each turn takes another country out of play, so the records of the earlier cases stay as
        // they are. The window was shown before these records were made, so the text has to come
        // from the record at the time of asking.
        const std::int32_t country = MakeReleasable(k.provinces);
        EXPECT_EQ(std::string(window.GrantText(country)),
                  std::string("Grant ") + GetCountryDisplayName(country) + ":" + k.names);
    }
}

TEST_F(StateWindowsTest, TheWouldBeCapitalIsTheBestHeldCityOfTheRecord) {
    const std::vector<CProvince*> cities = OwnCities();
    ASSERT_GE(cities.size(), 3u);
    const std::vector<std::int32_t> others = ForeignCountries();
    ASSERT_FALSE(others.empty());
    const std::int32_t foreign = GetCountryByIndex(others.front())->capital;
    const std::vector<CProvince*> three = {cities[0], cities[1], cities[2]};
    // The record's capital is a foreign city that the player does not hold, so it cannot win and
    // the other rules get their turn.
    const std::int32_t country = MakeReleasable(three, foreign);
    // Makes the three cities equal in fortress, culture and religion; MakeReleasable has already
    // given them the same population. Each step below then changes one thing, and the new winner
    // shows its effect.
    for (CProvince* p : three) {
        p->GetCity()->SetFortressLevel(0.0f);
        p->SetCulture(1);
        p->SetReligion(0);
    }
    EXPECT_EQ(CPossibleVassal::FindCapital(country, *player), cities[0]->GetId()) << "ties: the first";
    CKVCountryCreationInfo* record = GetCountryCreationInfo(country);
    ASSERT_GE(GetCultureCount(), 3);
    record->culture = 2;
    cities[2]->SetCulture(2);
    EXPECT_EQ(CPossibleVassal::FindCapital(country, *player), cities[2]->GetId()) << "the record's culture";
    record->religion = 1;
    cities[1]->SetReligion(1);
    // City 1 now fits the record in religion and culture, city 2 in culture alone, so the choice
    // moves from 2 to 1 although 1 also comes earlier in the list.
    cities[1]->SetCulture(2);
    EXPECT_EQ(CPossibleVassal::FindCapital(country, *player), cities[1]->GetId()) << "religion and culture";
    // City 0 has neither the culture nor the religion of the record. That it wins shows that a
    // held capital goes before all other measures.
    record->capital = cities[0]->GetId();
    EXPECT_EQ(CPossibleVassal::FindCapital(country, *player), cities[0]->GetId()) << "the record's own capital";
}

TEST_F(StateWindowsTest, GrantReleasesTheChosenCountryAndBackLeadsToTheCountryPanel) {
    const std::vector<CProvince*> cities = OwnCities();
    ASSERT_FALSE(cities.empty());
    const std::int32_t country = MakeReleasable({cities.front()});
    CVassalWindow& window = Show<CVassalWindow>(kVassalPanel);
    Tick(window);
    EXPECT_NE(window.GetGrantButton().disabled, 0) << "nothing chosen";
    CNewListBox* list = window.GetList();
    ASSERT_NE(list, nullptr);
    // The sample game may offer other countries too, so the entry is looked up first. If it is
    // missing, position ends at the list's count and the assertion below stops the test.
    std::int32_t position = 0;
    for (auto* node = list->GetHead(); node != nullptr; node = node->next, ++position)
        if (dynamic_cast<CPossibleVassal*>(node->item)->GetCountry() == country) break;
    ASSERT_LT(position, list->GetCount());
    // One scroll for each entry above brings the wanted one to the top, so the same click near the
    // top of the list hits it wherever it stood.
    for (std::int32_t k = 0; k < position; ++k) list->ScrollDown();
    Click(window, list->x + 80, list->y + 30);
    ASSERT_EQ(window.GetChosen(), country);
    Tick(window);
    EXPECT_EQ(window.GetGrantButton().disabled, 0);

    // A country in play cannot be granted.
    SetInPlay(country, true);
    Tick(window);
    EXPECT_NE(window.GetGrantButton().disabled, 0);
    // The country is taken out again and a frame run, so the button is open once more. The choice
    // was not lost meanwhile: the grant that follows needs no new click.
    SetInPlay(country, false);
    Tick(window);

    Press(window, window.GetGrantButton());
    const std::vector<std::uint16_t> types = Types();
    EXPECT_NE(std::find(types.begin(), types.end(), _CKVEVT_REQ_INDEPENDENCE_), types.end());
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelNone);

    CVassalWindow& again = Show<CVassalWindow>(kVassalPanel);
    EXPECT_EQ(again.GetChosen(), 0) << "each showing starts without a choice";
    Press(again, again.GetBackButton());
    EXPECT_EQ(player->GetShownSidebarPanel(), kCountryPanel);
}

class PossibleVassalLines : public test::InterfaceTest {};

TEST_F(PossibleVassalLines, WordsWrapBelow142PixelsAndAnOverlongWordStandsAlone) {
    CFont* font = Font("14.bmp");
    ASSERT_NE(font, nullptr);
    const auto width = [&](const std::string& s) { return font->MeasureText(s.c_str()); };
    const auto words = [](const std::string& s) {
        std::vector<std::string> found;
        std::string word;
        // The added space ends the last word, which would otherwise never be stored. Runs of
        // spaces give no empty words, because an empty word is skipped.
        for (char c : s + " ") {
            if (c != ' ') {
                word += c;
            } else if (!word.empty()) {
                found.push_back(word);
                word.clear();
            }
        }
        return found;
    };
    const std::string text = "The northern marches of the old kingdom with their towns, abbeys and river ports "
                             "would take up arms for a new crown";
    const std::vector<std::string> lines = CPossibleVassal::BreakLines(text.c_str(), CPossibleVassal::kLineLimit);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LT(width(lines[i]), 142) << lines[i];
        joined += (i > 0 ? " " : "") + lines[i];
        // Checks the other side of the limit: each line has to be as full as it can be. The first
        // word of the next line, joined with a space, must reach 142, or the break came too early.
        if (i + 1 < lines.size()) {
            EXPECT_GE(width(lines[i] + " " + words(lines[i + 1]).front()), 142) << "the next word did not fit";
        }
    }
    EXPECT_EQ(joined, text) << "no word lost";

    // A word wider than a line stands alone and the wrapping ends.
    const std::string wide(80, 'W');
    // Makes sure that the word really is too wide in the loaded font; otherwise the case below
    // would test ordinary wrapping. The words before and after it must stay on lines of their own.
    ASSERT_GE(width(wide), 142);
    EXPECT_EQ(CPossibleVassal::BreakLines(("a " + wide + " b").c_str(), 142),
              (std::vector<std::string>{"a", wide, "b"}));
    // Line breaks end lines; a pair of them counts once.
    EXPECT_EQ(CPossibleVassal::BreakLines("one\r\ntwo\nthree", 142),
              (std::vector<std::string>{"one", "two", "three"}));
    // Only a carriage return with its line feed counts as one break. Two line feeds are two
    // breaks, and the empty line between them is kept.
    EXPECT_EQ(CPossibleVassal::BreakLines("one\n\ntwo", 142), (std::vector<std::string>{"one", "", "two"}));
}

}  // namespace
