// A country founds and removes centres of trade: the table, the seats and
// the provinces trading in them follow on every machine.
#include <gtest/gtest.h>

#include "core/event_ids.h"
#include "country/event_kinds_economy.h"
#include "economy_fixture.h"
#include "world/cot.h"
#include "world/terrain.h"

namespace {

// Provinces 1 to 4 are ours, land, with cities in 2 and 3.
class COTHandlersTest : public test::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        data.Write("db/map/terrains.txt", "plains = { type = land color = none }\n");
        LoadTerrains();
        CreateCOTManager();
        us = &Make(1);
        for (std::int32_t id = 1; id <= 4; ++id) {
            Own(*us, id, 5).SetTerrain(0);
            GetProvince(id)->Discover(1);
        }
        Found(*us, 2, 20000.0f);
        Found(*us, 3, 20000.0f);
    }
    void TearDown() override {
        DestroyCOTManager();
        DestroyTerrains();
        EconomyTest::TearDown();
    }
    int Send(std::uint16_t type, std::int32_t province) {
        CKVCOTEvent event(type, us->GetID(), province);
        return us->HandleEvent(&event);
    }
    CKVCountry* us = nullptr;
};

TEST_F(COTHandlersTest, FoundingAndRemovingCentres) {
    const CKVCOTManager& centres = *GetCOTManager();
    EXPECT_EQ(Send(_CKVEVT_CREATE_COT_, 2), kEventTaken);
    ASSERT_EQ(centres.GetCount(), 1);
    EXPECT_TRUE(centres.IsCOTSeat(2));
    EXPECT_EQ(GetProvince(4)->GetCOT(), centres.GetAt(0)) << "the provinces are assigned anew";
    EXPECT_FLOAT_EQ(us->merchants, 1.0f) << "the owner sends its new merchant";

    Send(_CKVEVT_CREATE_COT_, 2);
    EXPECT_EQ(centres.GetCount(), 1) << "a seat already";

    // A province that only trades in the centre does not take it down.
    Send(_CKVEVT_REMOVE_COT_, 4);
    EXPECT_EQ(centres.GetCount(), 1);
    EXPECT_TRUE(centres.IsCOTSeat(2));

    Send(_CKVEVT_REMOVE_COT_, 2);
    EXPECT_EQ(centres.GetCount(), 0);
    for (std::int32_t id = 1; id <= 4; ++id) EXPECT_EQ(GetProvince(id)->GetCOT(), nullptr) << id;
}

TEST_F(COTHandlersTest, AProvinceOffTheMapIsRefused) {
    for (const std::int32_t id : {0, -3, 2020, 70000}) {
        EXPECT_EQ(Send(_CKVEVT_CREATE_COT_, id), kEventTaken) << id;
        EXPECT_EQ(Send(_CKVEVT_REMOVE_COT_, id), kEventTaken) << id;
    }
    EXPECT_EQ(GetCOTManager()->GetCount(), 0);
    DestroyCOTManager();
    EXPECT_EQ(Send(_CKVEVT_CREATE_COT_, 2), kEventTaken) << "no table of centres";
    CreateCOTManager();
}

}  // namespace
