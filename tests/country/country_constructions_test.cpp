/*
 * Starts constructions for a country and follows each from its record in the province's list,
 * through the expiry event posted to the scheduler, to its removal when the province handles that
 * event. Ships also hide the province's harbour while they are under way, and expiry shows it
 * again. Country tags, the province array and the scheduler are shared state, so the fixture
 * builds and tears down the first two while the tests clear the scheduler before counting events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "support/engine_state.h"
#include "world/Province.h"
#include "world/construction.h"
#include "world/port.h"

namespace {

class CountryConstructionTest : public test::EngineStateTest {
protected:
    CountryConstructionTest() {
        SetCountryTag(1, "AAA");
        CreateProvinceArray();
    }
    ~CountryConstructionTest() override {
        // The port linked by a test is a local that is already gone by now, so the link is cut
        // before the provinces are destroyed.
        GetProvince(12)->SetPortLink(nullptr);
        DestroyProvinceArray();
        ResetCountryTags();
    }

    // As a member it is built before the constructor body sets the tag and creates the provinces,
    // and it is destroyed after they are gone.
    CKVCountry country{1};
};

TEST_F(CountryConstructionTest, StartsTheRecordUnderTheGivenIdentityAndPostsItsExpiry) {
    struct Case {
        std::int32_t kind;
        bool atTail;      // ships join the tail of the list
        bool hidesPort;   // ships under way stand in place of the harbour
    } cases[] = {
        {kConstructionFortress, false, false},
        {kConstructionShips, true, true},
        {kConstructionPortShips, true, true},
        {kConstructionShipyard, true, false},
    };
    CKVPort port;
    GetProvince(12)->SetPortLink(&port);
    GameDate end = GetCurrentDate();
    AddMonthsToDate(end, 3);
    std::int32_t next = 500;
    for (const Case& c : cases) {
        CProvince* p = GetProvince(12);
        p->constructions->DeleteAll();
        // An army already in the list makes head and tail differ; with a single record the
        // position check below would pass either way.
        CreateConstruction(*p->constructions, kConstructionArmy, 0, end, 12, 1, 0, true, Point{0, 0});
        port.shown = 1;
        // Cleared after the army is made, so that the events found later come from the call under
        // test.
        GetScheduler().Clear();
        // Ids run from 500 to 503, so no case can find a record left by another.
        const CKVID id{kIdTypeFirstPlayer, next++};
        country.StartConstruction(c.kind, 1, 12, end, 16, 2, true, 40, 50, id);

        CKVConstruction* made = p->constructions->FindByID(id);
        ASSERT_NE(made, nullptr) << c.kind;
        EXPECT_EQ(made->kind, c.kind);
        EXPECT_EQ(made->owner, 1);
        EXPECT_EQ(made->level, 2);
        EXPECT_EQ(made->flags, 16);
        EXPECT_EQ(made->enddate, end);
        EXPECT_EQ(made->GetPoint().x, 40);
        EXPECT_EQ(c.atTail ? p->constructions->GetTail()->item : p->constructions->GetHead()->item, made);
        EXPECT_EQ(port.shown, c.hidesPort ? 0 : 1) << c.kind;

        std::vector<CKVConstructionSpriteEvent*> expiries;
        GetScheduler().ForEachEvent([&](CKVEvent* e) {
            if (e->GetType() == _CKVEVT_EXPIRE_CONSTRUCTION_)
                expiries.push_back(dynamic_cast<CKVConstructionSpriteEvent*>(e));
        });
        ASSERT_EQ(expiries.size(), 1u) << c.kind;
        EXPECT_EQ(expiries[0]->GetRecord().construction, id);
        EXPECT_EQ(expiries[0]->GetDate(), end);
        EXPECT_EQ(expiries[0]->GetTarget(), (CKVID{kIdTypeProvince, 12}));

        // Its expiry takes it away and shows the harbour again.
        EXPECT_EQ(p->HandleEvent(expiries[0]), kEventTaken);
        EXPECT_EQ(p->constructions->FindByID(id), nullptr);
        EXPECT_EQ(port.shown, 1) << c.kind;
    }
    GetProvince(12)->constructions->DeleteAll();
}

// Province ids 0 and 2020 stand for unknown provinces. The calls must return quietly and post no
// event of any type, since an expiry without a record would have nothing to remove.
TEST_F(CountryConstructionTest, AnUnknownProvinceStartsNothing) {
    GetScheduler().Clear();
    country.StartConstruction(kConstructionFortress, 1, 0, GetCurrentDate(), 16, 0, false, 0, 0,
                              CKVID{kIdTypeFirstPlayer, 7});
    country.StartConstruction(kConstructionFortress, 1, 2020, GetCurrentDate(), 16, 0, false, 0, 0,
                              CKVID{kIdTypeFirstPlayer, 8});
    int posted = 0;
    GetScheduler().ForEachEvent([&](CKVEvent*) { ++posted; });
    EXPECT_EQ(posted, 0);
}

}  // namespace
