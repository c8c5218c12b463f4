// The sample game's settlements: a city in every owned land province,
// colonies, colonial and full cities all among them, capitals, fortresses,
// manufactories and trading posts on other continents; every city and
// trading-post block of it reads back as written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/scheduler.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/event_kinds_economy.h"
#include "support/block_text.h"
#include "support/fake_session.h"
#include "support/scheduled_events.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/trading_post.h"

namespace {

// Adds the keyword lookup to the sample game for reading and writing blocks. The base part is
// constructed before the lookup is built and destroyed after the lookup is reset, so the sample
// game's fixture is there throughout.
class SampleSettlements : public test::SampleGameTest {
protected:
    SampleSettlements() { BuildKeywordLookup(); }
    // The scheduler is reached through a global getter, so events left waiting by one test would
    // be seen by the next unless they are cleared.
    ~SampleSettlements() override {
        GetScheduler().Clear();
        ResetKeywordLookup();
    }

    // The first owned city of the first country that is no capital.
    CKVCity& SomeCity() {
        // ForEach has no early stop here, so the null test keeps the first match while the rest
        // are still visited. EXPECT_NE is used because ASSERT_NE cannot stand in a function that
        // returns a value.
        CKVCountry* country = GetCountryByIndex(game.Countries().front());
        CKVCity* found = nullptr;
        country->cities.ForEach([&](CKVObj* object) {
            auto* city = static_cast<CKVCity*>(object);
            if (found == nullptr && !city->IsCapital()) found = city;
        });
        EXPECT_NE(found, nullptr);
        return *found;
    }


    template <class Block>
    std::string Write(Block& block) {
        return test::WriteBlockText(data, block);
    }
    // Passes on the block reader's status, which the tests take as success when it is 0.
    template <class Block>
    int Read(Block& block, const std::string& text) {
        return test::ReadBlockText(data, block, text);
    }
};

TEST_F(SampleSettlements, EveryOwnedLandProvinceHasACityOfItsOwner) {
    std::int32_t colonies = 0, colonial = 0, full = 0, fortresses = 0, manufactories = 0, capitals = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* province = GetProvince(id);
        const CKVCity* city = province->GetCity();
        // A province without an owner, one that is not land and one with a trading post must have
        // no city at all. From here on a city is required.
        if (province->GetOwner() == nullptr || !province->IsLand() || province->mapFacts.hasTradingPost) {
            EXPECT_EQ(city, nullptr) << id;
            continue;
        }
        ASSERT_NE(city, nullptr) << id;
        EXPECT_EQ(city->GetLocation(), id);
        EXPECT_EQ(city->GetOwner(), province->GetOwner());
        EXPECT_FLOAT_EQ(city->GetPopulation(), test::SampleGame::PopulationOfTax(province->GetIncome()));
        EXPECT_STREQ(city->GetName(), province->GetCityName());
        // The yes-or-no answers are added as 0 or 1, so the sums count cities of each sort over
        // the whole map.
        colonies += city->IsColony();
        colonial += city->IsColonialCity();
        full += city->IsFullCity();
        fortresses += city->GetFortressLevel() > 0;
        manufactories += city->manufactory != CKVCity::kNoManufactory;
        capitals += city->IsCapital();
        EXPECT_EQ(city->IsCapital(), province->GetOwner()->capital == id) << id;
        bool listed = false;
        // Compares addresses, so an equal-looking copy in the owner's list would not do; it must
        // be the very object the province points to.
        province->GetOwner()->cities.ForEach([&](CKVObj* object) { listed |= object == city; });
        EXPECT_TRUE(listed) << "the owner keeps the city: " << id;
    }
    // Without these totals the loop would also pass on a sample with no colonies or manufactories
    // in it.
    EXPECT_GT(colonies, 0);
    EXPECT_GT(colonial, 0);
    EXPECT_GT(full, 0);
    // Being greater than the capitals means that some city other than a capital has a fortress:
    // with 12 capitals, 12 fortresses would fail.
    EXPECT_GT(fortresses, capitals);
    EXPECT_GT(manufactories, 0);
    EXPECT_GT(capitals, 0);
}

TEST_F(SampleSettlements, TradingPostsStandOnOtherContinentsWithoutACity) {
    // An empty list would let the loops below pass without checking a single post.
    ASSERT_FALSE(game.TradingPostProvinces().empty());
    for (const std::int32_t index : game.Countries()) {
        CKVCountry* country = GetCountryByIndex(index);
        country->tradingposts.ForEach([&](CKVObj* object) {
            const auto* post = dynamic_cast<const CKVTradingPost*>(object);
            // The cast gives null for an object of another type. A failed ASSERT inside the lambda
            // leaves only this call, so ForEach still goes on to the next post.
            ASSERT_NE(post, nullptr);
            const CProvince* province = GetProvince(post->GetLocation());
            ASSERT_NE(province, nullptr);
            EXPECT_TRUE(province->mapFacts.hasTradingPost);
            EXPECT_EQ(province->GetOwner(), country) << "the post's country holds the province";
            EXPECT_EQ(post->GetOwner(), country);
            EXPECT_FALSE(province->HasCity());
            EXPECT_NE(province->GetContinent(), GetProvince(country->capital)->GetContinent());
            EXPECT_GE(post->GetLevel(), 1.0f);
        });
    }
}

TEST_F(SampleSettlements, EveryBlockReadsBackAsWritten) {
    for (const std::int32_t index : game.Countries()) {
        CKVCountry* country = GetCountryByIndex(index);
        country->cities.ForEach([&](CKVObj* object) {
            auto* city = static_cast<CKVCity*>(object);
            // The location is saved before the copy is read, since reading the copy takes over the
            // province this city stands in.
            const std::int32_t id = city->GetLocation();
            const std::string text = Write(*city);
            {
                // The copy lives in its own block so that it is destroyed before the original is
                // put back. If PlaceInProvince ran while the copy was alive, the copy's end could
                // empty the province again.
                CKVCity back;
                ASSERT_EQ(Read(back, text), 0) << text;
                // Comparing the second text with the first covers whatever the block writes;
                // capital and manufactory are compared directly as well, because a value that was
                // never written would not show up as a difference in the texts.
                EXPECT_EQ(Write(back), text);
                EXPECT_EQ(back.IsCapital(), city->IsCapital());
                EXPECT_EQ(back.manufactory, city->manufactory);
            }
            city->PlaceInProvince(id);  // the copy took the province and left it
        });
        country->tradingposts.ForEach([&](CKVObj* object) {
            auto* post = static_cast<CKVTradingPost*>(object);
            const std::int32_t id = post->GetLocation();
            const std::string text = Write(*post);
            {
                CKVTradingPost back;
                ASSERT_EQ(Read(back, text), 0) << text;
                EXPECT_EQ(Write(back), text);
            }
            post->PlaceInProvince(id);
        });
    }
    // A parse complaint shown as a dialog would count here even when the read returned 0.
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(SampleSettlements, TheProvinceHandsTheCityEventsOnAndDropsAmountsThatAreNoNumbers) {
    CKVCity& city = SomeCity();
    const std::int32_t id = city.GetLocation();
    CProvince& province = *GetProvince(id);
    const std::int32_t primary = province.GetOwner()->GetPrimaryCulture();
    const CKVID target{kIdTypeProvince, id};
    data.StartModLog();

    CKVCityNameEvent named(target);
    named.GetRecord().province = id;
    std::snprintf(named.GetRecord().name, sizeof named.GetRecord().name, "New Haven");
    // The result is kEventNotTaken although the city did take the new name, so callers cannot tell
    // from it whether the event had an effect.
    EXPECT_EQ(province.HandleEvent(&named), kEventNotTaken);
    EXPECT_STREQ(city.GetName(), "New Haven");

    // Growing within its size class keeps the culture; into a higher one
    // the owner's culture comes with the people.
    city.SetCulture(primary + 1);
    city.SetPopulation(5001.0f);
    CKVCityPopEvent same(target);
    same.GetRecord().amount = 9000.0f;
    province.HandleEvent(&same);
    EXPECT_EQ(city.GetCulture(), primary + 1);
    CKVCityPopEvent grown(target);
    grown.GetRecord().amount = 30000.0f;
    province.HandleEvent(&grown);
    EXPECT_FLOAT_EQ(city.GetPopulation(), 30000.0f);
    EXPECT_EQ(city.GetCulture(), primary);

    // The marker is set again because the growth above has already brought the owner's culture;
    // otherwise the fortress check would pass without any change.
    city.SetCulture(primary + 1);
    city.SetFortressLevel(1.0f);
    CKVCityFortEvent fortified(target);
    fortified.GetRecord().amount = 4.0f;
    province.HandleEvent(&fortified);
    EXPECT_EQ(city.GetFortressLevel(), 4);
    EXPECT_EQ(city.GetCulture(), primary) << "a stronger fortress brings the owner's culture";

    city.SetCulture(primary + 1);
    CKVCityEvent changed(CKVCityEventData{});
    changed.SetDate(GameDate{});
    changed.GetRecord().type = _CKVEVT_CITY_CHANGE_;
    EXPECT_EQ(province.HandleEvent(&changed), kEventNotTaken);
    EXPECT_EQ(city.GetCulture(), primary);
    EXPECT_FLOAT_EQ(city.GetPopulation(), 30000.0f) << "its bytes carry no population";

    // NaN compares false with every number, so a plain range check written with comparisons can
    // let it through. Each of the three values goes to both events, and population 30000 and
    // fortress level 4 must survive all six.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        CKVCityPopEvent people(target);
        people.GetRecord().amount = bad;
        province.HandleEvent(&people);
        CKVCityFortEvent walls(target);
        walls.GetRecord().amount = bad;
        province.HandleEvent(&walls);
    }
    EXPECT_FLOAT_EQ(city.GetPopulation(), 30000.0f);
    EXPECT_EQ(city.GetFortressLevel(), 4);
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("City event dropped: the population is no number"), std::string::npos) << log;
    EXPECT_NE(log.find("City event dropped: the fortress level is no number"), std::string::npos) << log;

    // Without a city nothing takes them.
    CProvince* unsettled = GetProvince(game.TradingPostProvinces().front());
    EXPECT_EQ(unsettled->HandleEvent(&named), kEventNotTaken);
}

TEST_F(SampleSettlements, ACapitalTakesItsOwnersCultureAndOtherCitiesTheirProvinces) {
    CKVCountry& country = *GetCountryByIndex(game.Countries().front());
    CKVCity* capital = GetProvince(country.capital)->GetCity();
    ASSERT_NE(capital, nullptr);
    capital->SetCulture(country.GetPrimaryCulture() + 1);
    capital->InitCulture(false);
    EXPECT_EQ(capital->GetCulture(), country.GetPrimaryCulture());

    CKVCity& city = SomeCity();
    const std::int32_t provinceCulture = GetProvince(city.GetLocation())->GetCulture();
    city.SetCulture(provinceCulture + 1);
    city.InitCulture(false);
    EXPECT_EQ(city.GetCulture(), provinceCulture) << "no culture of its own was read";
    city.SetCulture(provinceCulture + 1);
    // This field holds the culture given by the city's block. With it set, InitCulture keeps that
    // culture; without it the city falls back to its province's, and a capital to its owner's
    // primary culture.
    city.culture_read = provinceCulture + 1;
    city.InitCulture(false);
    EXPECT_EQ(city.GetCulture(), provinceCulture + 1) << "the culture its block gave stays";

    city.ClearManufactory();
    city.SetConstructionKind(9);
    // The result runs against the name: true for kind 9, which does not exist, and false for the
    // refinery that is completed below. The call by itself leaves the manufactory unset.
    EXPECT_TRUE(city.CanStartManufactory()) << "no such kind";
    city.SetConstructionKind(CKVCity::kRefinery);
    EXPECT_FALSE(city.CanStartManufactory());
    EXPECT_EQ(city.manufactory, CKVCity::kNoManufactory);
    CKVCountry* owner = city.GetOwner();
    ASSERT_NE(owner, nullptr);
    // Recounts after ClearManufactory so that the base figure leaves out a manufactory this city
    // may have had. If the owner then has 4, completing the refinery must give 5.
    owner->UpdateCounters();
    const std::int32_t before = owner->manufactorycount;
    city.CompleteManufactory();
    EXPECT_EQ(city.manufactory, CKVCity::kRefinery);
    EXPECT_EQ(owner->manufactorycount, before + 1) << "the owner recounts at once";
}

TEST_F(SampleSettlements, TheAuthorityAloneSchedulesWhatACityBlocksDatesComplete) {
    CKVCity& city = SomeCity();
    const std::int32_t id = city.GetLocation();
    const std::int32_t owner = city.GetOwner()->GetIndex();
    // Puts three unfinished jobs into one city, each with its own date: a fortress step, a barrack
    // not yet built and a goods manufactory. The text is written once and read in both passes.
    city.GetFortress().increase = 1;
    city.GetFortress().date = GameDate{0, 3, 1700};
    city.running = CKVCity::kBarrack;
    city.improvements[CKVCity::kBarrack] = 0;
    city.dateCompleted = GameDate{0, 4, 1700};
    city.construction = CKVCity::kGoods;
    city.manufactory = CKVCity::kNoManufactory;
    city.construction_date = GameDate{0, 5, 1700};
    const std::string text = Write(city);

    // The authority's pass has to come first, because the fake session opened for the client is
    // not closed again inside the loop.
    for (const bool client : {false, true}) {
        GetScheduler().Clear();
        if (client) test::OpenFakeSession(false, 2, 1);
        {
            CKVCity back;
            data.Write("block.txt", text);
            ParseContext in("block.txt", "r");
            // The block is read directly here since the fixture's Read takes no owner. The lexer
            // must already stand on the first token when the city's Read starts.
            ASSERT_TRUE(in.lexer->NextToken());
            ASSERT_EQ(back.Read(&in, owner), 0) << text;
        }
        city.PlaceInProvince(id);
        const std::vector<test::WaitingEvent> events = test::WaitingEvents();
        if (client) {
            EXPECT_TRUE(events.empty()) << "a client waits for the authority's events";
            continue;
        }
        ASSERT_EQ(events.size(), 3u);
        const std::pair<std::int32_t, GameDate> expected[] = {{_CKVEVT_EXPAND_FORTRESS_, GameDate{0, 3, 1700}},
                                                              {_CKVEVT_FINISH_BUILD_IMPROVEMENT_, GameDate{0, 4, 1700}},
                                                              {_CKVEVT_BUILD_FACILITY_, GameDate{0, 5, 1700}}};
        for (const auto& [type, date] : expected) {
            // The checks inside the inner loop run only for a matching type, so without this flag
            // a missing event would go unnoticed. Three events in total and three different types
            // seen mean one of each.
            bool seen = false;
            for (const test::WaitingEvent& w : events)
                if (w.type == type) {
                    seen = true;
                    EXPECT_EQ(w.date, date) << type;
                    EXPECT_TRUE(w.sent) << type;
                    EXPECT_EQ(w.target, (CKVID{kIdTypeCountry, owner})) << type;
                }
            EXPECT_TRUE(seen) << type;
        }
    }
}

TEST_F(SampleSettlements, AConstructionKeepsItsOwnerAndAMissionaryArrivesFromTheAuthorityOnly) {
    const std::int32_t owner = game.Countries().front();
    const std::int32_t id = GetCountryByIndex(owner)->capital;
    CKVConstruction* mission = CreateConstruction(*GetProvince(id)->constructions, kConstructionMissionary, 1,
                                                  GameDate{0, 2, 1700}, id, owner, 2, false, Point{5, 6});
    const std::string text = Write(*mission);
    // Taken off the province's list before it is deleted, so the list is not left pointing at a
    // dead object. From here on only the written text describes the mission.
    GetProvince(id)->constructions->Remove(mission);
    delete mission;
    for (const bool client : {false, true}) {
        GetScheduler().Clear();
        if (client) test::OpenFakeSession(false, 2, 1);
        CKVConstruction back;
        ASSERT_EQ(Read(back, text), 0) << text;
        EXPECT_EQ(back.owner, owner);
        EXPECT_EQ(Write(back), text);
        // Arrival and expiry are counted apart because they follow different rules: a client gets
        // 0 arrivals and 1 expiry, the authority 1 of each.
        std::int32_t arrivals = 0, expiries = 0;
        for (const test::WaitingEvent& w : test::WaitingEvents()) {
            if (w.type == _CKVEVT_MISSIONARY_ARRIVED_) {
                ++arrivals;
                EXPECT_EQ(w.target, (CKVID{kIdTypeCountry, owner}));
                EXPECT_EQ(w.date, (GameDate{0, 2, 1700}));
            }
            expiries += w.type == _CKVEVT_EXPIRE_CONSTRUCTION_;
        }
        EXPECT_EQ(arrivals, client ? 0 : 1);
        EXPECT_EQ(expiries, 1) << "every machine ends the picture itself";
    }
}

}  // namespace
