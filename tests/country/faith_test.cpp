// A country's faith, cultures and technology group as its handlers change
// them: what a change of state religion costs and brings, new
// tolerances, accepted cultures, and the checks on what peers send.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "country/country_creation.h"
#include "country/event_kinds_diplomacy.h"
#include "game/country_creation_table.h"
#include "world/city.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/leader_server.h"
#include "country/event_kinds_economy.h"
#include "diplomacy_rules_fixture.h"
#include "game/scenario_information.h"
#include "world/Culture.h"
#include "world/technology.h"

namespace {

// Sends religion, tolerance, culture, technology group, creation and monarch events to country 1
// and checks the state they leave behind. SetUp loads three religions and makes three countries: 1
// and 2 share r0, while 3 follows r2, so one change of faith can be seen from both sides. The
// helpers expect kEventTaken even for values that are refused, so a test has to look at the
// country itself to tell the two apart. The later fixtures build on this one and reuse its
// countries and helpers.
class FaithTest : public test::DiplomacyRulesTest {
protected:
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        // r0 and r1 are alike; r2 stands apart and r0's faithful gain by
        // turning to it.
        data.Write("db/religions/religions.txt",
                   "r0 = { group = g0 subgroup = s0 income_bonus = { r2 } naval_morale = 1 }\n"
                   "r1 = { group = g0 subgroup = s0 naval_morale = 2 }\n"
                   "r2 = { group = g1 subgroup = s1 }\n");
        data.Write("db/religions/global_flags.txt",
                   "flag_start = { enable_religion = { r0 r1 r2 }\n"
                   "  tolerance = { r1 = { r2 = { display = yes name = r2 default = 7 } }\n"
                   "                r2 = { r0 = { display = yes name = r0 default = -3 } } } }\n");
        // The flags file names r0, r1 and r2, so the religions are loaded before it.
        CreateReligionDB();
        CreateReligionFlags();
        CreateProvinceArray();
        for (std::int32_t i = 1; i <= 3; ++i) Make(i);
        C(1).GetReligionState().SetStateReligion(0);
        C(2).GetReligionState().SetStateReligion(0);
        C(3).GetReligionState().SetStateReligion(2);
        // Two provinces for country 1; the income bonus is counted by province.
        for (const std::int32_t id : {1, 2}) GetProvince(id)->SetOwner(&C(1));
    }
    void TearDown() override {
        for (const std::int32_t id : {1, 2}) GetProvince(id)->SetOwner(nullptr);
        // Both tables are destroyed after every test, although only some tests create them.
        DestroyCultureDB();
        DestroyTechGroupTable();
        DiplomacyRulesTest::TearDown();
    }

    void ChangeReligion(std::int32_t religion, bool noStabilityCost = false) {
        CKVChangeReligionEvent event(_CKVEVT_EXEC_CHANGE_RELIGION_, C(1).GetID(), 1, religion,
                                     noStabilityCost ? 1 : 0);
        EXPECT_EQ(C(1).HandleEvent(&event), kEventTaken);
    }
    void IntEvent(std::uint16_t type, std::int32_t value) {
        CKVIntEvent event(type, C(1).GetID(), value);
        EXPECT_EQ(C(1).HandleEvent(&event), kEventTaken);
    }
};

TEST_F(FaithTest, WhatAChangeOfReligionCosts) {
    struct Case {
        const char* name;
        std::int32_t to;
        bool noStabilityCost;
        bool stabilityLost;
        float badboy;
        // Relation of countries 1 and 2; country 2 keeps r0, the faith being left.
        float towardBrethren;
        // Relation of countries 1 and 3; country 3 already follows r2.
        float towardNewFaith;
    };
    // Moving from r0 to r1 stays within g0 and s0 and costs neither stability, badboy nor
    // relations. Moving to r2 crosses both. The flag in the last case waives the stability loss
    // alone: badboy still rises by 1 and the relations still move by -100 and 50.
    const Case cases[] = {
        {"within one group and subgroup", 1, false, false, 0.0f, 0.0f, 0.0f},
        {"into another group", 2, false, true, 1.0f, -100.0f, 50.0f},
        {"without the stability cost", 2, true, false, 1.0f, -100.0f, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Country 1 is shared by all cases, so everything a change touches is put back first.
        C(1).GetReligionState().SetStateReligion(0);
        // A marker value that the tolerance files do not contain; if it is still there afterwards,
        // the tolerances were not set anew.
        C(1).GetReligionState().SetTolerance(2, 99.0f);
        C(1).badboy = 0.0f;
        C(1).changedreligion = GameDate{};
        C(1).GetTechnology().stability.SetLevel(1);
        // Cleared so that the lock found below comes from this change and not from the case
        // before.
        C(1).GetTechnology().stability.SetBoostDate(GameDate{});
        Relation(1, 2).value = Relation(2, 1).value = 0.0f;
        Relation(1, 3).value = Relation(3, 1).value = 0.0f;
        const float stability = C(1).GetStability();

        ChangeReligion(c.to, c.noStabilityCost);
        EXPECT_EQ(C(1).GetReligion(), c.to);
        // Compares two truth values, so a loss where none is due fails as well as a missing one.
        EXPECT_EQ(C(1).GetStability() < stability, c.stabilityLost);
        EXPECT_FLOAT_EQ(C(1).badboy, c.badboy);
        EXPECT_FLOAT_EQ(Relation(1, 2).value, c.towardBrethren);
        EXPECT_FLOAT_EQ(Relation(1, 3).value, c.towardNewFaith);
        // 120 months from today, expected in all three cases, including those where no stability
        // is lost.
        GameDate lock = GetCurrentDate();
        AddMonthsToDate(lock, 120);
        EXPECT_EQ(C(1).GetTechnology().stability.GetBoostDate(), lock) << "boosts wait ten years";
        EXPECT_NE(C(1).GetReligionState().GetTolerance(2), 99.0f) << "the tolerances follow the new faith";
        EXPECT_EQ(C(1).changedreligion, GetCurrentDate());
    }
}

TEST_F(FaithTest, OnlyTheFirstChangeOfAGamePaysTheIncomeBonus) {
    C(1).treasury = 0.0f;
    // r0 lists r2 under income_bonus, so this step pays 25 for province 1 and 25 for province 2.
    ChangeReligion(2);
    EXPECT_FLOAT_EQ(C(1).treasury, 50.0f) << "25 for each of two provinces";
    // Going back pays nothing, since r2 has no income_bonus. It lets the next line repeat the very
    // step that paid before, which must now leave the treasury at 50.
    ChangeReligion(0);
    ChangeReligion(2);
    EXPECT_FLOAT_EQ(C(1).treasury, 50.0f);
}

TEST_F(FaithTest, AChangeIntoTheSameOrAnUnknownReligionDoesNothing) {
    // 0 is the religion country 1 already has; -1 and 3 lie just outside the valid range of 0 to
    // 2.
    for (const std::int32_t religion : {0, -1, 3, 100000}) {
        SCOPED_TRACE(religion);
        ChangeReligion(religion);
        EXPECT_EQ(C(1).GetReligion(), 0);
        EXPECT_EQ(C(1).changedreligion, GameDate{});
        EXPECT_FLOAT_EQ(C(1).badboy, 0.0f);
    }
}

TEST_F(FaithTest, NewTolerancesComeFromTheEvent) {
    CKVToleranceEvent event(_CKVEVT_EXEC_CHANGE_TOLERANCE_, C(1).GetID(), 1);
    event.GetRecord().tolerance[0] = 3;
    // -128 and 127 are the ends of a signed byte and must arrive unchanged, without clamping or a
    // lost sign.
    event.GetRecord().tolerance[1] = -128;
    event.GetRecord().tolerance[2] = 127;
    event.GetRecord().tolerance[500] = 9;  // beyond the religions: ignored
    EXPECT_EQ(C(1).HandleEvent(&event), kEventTaken);
    EXPECT_FLOAT_EQ(C(1).GetReligionState().GetTolerance(0), 3.0f);
    EXPECT_FLOAT_EQ(C(1).GetReligionState().GetTolerance(1), -128.0f);
    EXPECT_FLOAT_EQ(C(1).GetReligionState().GetTolerance(2), 127.0f);
}

TEST_F(FaithTest, CulturesAreAcceptedOnceAndOnlyFromTheTable) {
    data.Write("db/cultures.txt", "a = { city = AAA buildings = AAA }\nb = { city = AAA buildings = AAA }\n");
    CreateCultureDB();
    // The file names two cultures, but the test needs a count of at least 3, because index 0 is
    // refused below. That makes 1 and last two different valid cultures.
    ASSERT_GE(GetCultureCount(), 3);
    const std::int32_t last = GetCultureCount() - 1;
    IntEvent(_CKVEVT_ADD_CULTURE_, last);
    IntEvent(_CKVEVT_ADD_CULTURE_, 1);
    // A repeat of the first culture; the count of 2 below shows that it was not added twice.
    IntEvent(_CKVEVT_ADD_CULTURE_, last);
    for (const std::int32_t bad : {0, -1, last + 1}) IntEvent(_CKVEVT_ADD_CULTURE_, bad);
    EXPECT_EQ(C(1).GetCultures().GetList().GetCount(), 2);
    EXPECT_EQ(C(1).GetCultures().GetPrimary(), last) << "the first accepted is the primary";
    IntEvent(_CKVEVT_REMOVE_CULTURE_, last);
    // Removing the primary passes the role to the culture that is left, here 1.
    EXPECT_EQ(C(1).GetCultures().GetPrimary(), 1);
    // 77 was not accepted before, so removing it leaves the list at one entry.
    IntEvent(_CKVEVT_REMOVE_CULTURE_, 77);
    EXPECT_EQ(C(1).GetCultures().GetList().GetCount(), 1);
}

TEST_F(FaithTest, TheTechnologyGroupMustBeInTheTable) {
    data.Write("db/technologies/techgroups.txt", "g0 = { }\ng1 = { }\n");
    CreateTechGroupTable();
    ASSERT_EQ(GetTechGroupCount(), 2);
    // A valid group is set first, so a bad value that got through would show as a change from 1.
    IntEvent(_CKVEVT_SET_TECHGROUP_, 1);
    EXPECT_EQ(C(1).GetTechnology().GetTechGroup(), 1);
    for (const std::int32_t bad : {-1, 2, 1000}) {
        IntEvent(_CKVEVT_SET_TECHGROUP_, bad);
        EXPECT_EQ(C(1).GetTechnology().GetTechGroup(), 1) << bad;
    }
}

}  // namespace

namespace {

// Adds what the creation of a country needs: Build prepares the giver and the record of DDD, and
// Create sends the event. Provinces end up pointing at countries and cities, so TearDown unlinks
// them before either is destroyed.
class CreationTest : public FaithTest {
protected:
    void TearDown() override {
        for (std::int32_t id = 1; id < 10; ++id) {
            GetProvince(id)->SetController(nullptr);
            GetProvince(id)->SetOwner(nullptr);
            GetProvince(id)->SetCity(nullptr);
        }
        // The cities leave the shared list while they still exist; clearing the vector destroys
        // them.
        test::UnlistCities(cities);
        cities.clear();
        ResetCountryCreationInfo();
        FaithTest::TearDown();
    }

    // Country 1 holds provinces 1 to 3 (a city in 2, of culture 2) and
    // knows 1 to 6; country 2 holds 7. DDD's record names 1 as its core,
    // 2 and 5 as further provinces, 2 as capital, no culture and r2.
    void Build() {
        for (const std::int32_t id : {1, 2, 3}) {
            GetProvince(id)->SetOwner(&C(1));
            GetProvince(id)->SetController(&C(1));
        }
        GetProvince(7)->SetOwner(&C(2));
        GetProvince(7)->SetController(&C(2));
        cities.push_back(std::make_unique<CKVCity>());
        GetProvince(2)->SetCity(cities.back().get());
        GetProvince(2)->SetCulture(2);
        for (std::int32_t id = 1; id <= 6; ++id) {
            GetProvince(id)->Discover(1);
            C(1).knownprovinces.AddTail(id);
        }
        // Giving away three provinces takes this down to 0, while a refused creation must leave it
        // at 2.
        C(1).badboy = 2.0f;
        data.Write("db/revolt.txt", "DDD = { minimum = { 1 } extra = { 2 5 } capital = 2 religion = r2 }\n");
        LoadRevoltFile();
        // Set after the load, which fills the record. With culture 0 the new country has to take
        // the culture of its capital, province 2, which is 2.
        GetCountryCreationInfo(4)->culture = 0;
    }

    int Create(std::int32_t index, std::vector<std::int32_t> provinces) {
        CKVCreateCountryEvent event(C(1).GetID());
        event.GetRecord().newCountry = index;
        event.GetRecord().fromCountry = 1;
        event.GetRecord().entries = std::move(provinces);
        const int answer = C(1).HandleEvent(&event);
        // The handler itself puts the new country in the table. It is adopted here once, as the
        // fourth after the three from SetUp, so the fixture owns it like the others. A refused
        // index leaves the list alone.
        if (index == 4 && GetCountryByIndex(4) != nullptr && countries.size() == 3)
            countries.emplace_back(GetCountryByIndex(4));
        return answer;
    }

    // Owns the cities; the provinces hold plain pointers to them.
    std::vector<std::unique_ptr<CKVCity>> cities;
};

TEST_F(CreationTest, ANewCountryTakesItsRecordAndTheGiversProvinces) {
    Build();
    // It is not handed to anything, yet the creation adds 4 to its countriesInPlay, so it has to
    // exist before Create runs.
    CKVScenarioInformation header;
    // The leader and monarch files are found by the tag DDD and read during the creation, so they
    // are written before it.
    data.Write("db/leaders/leaders_DDD.txt", "historicalleader = { id = { type = 4712 id = 77 } name = \"Gen\" }\n");
    data.Write("db/monarchs/monarchs_DDD.txt",
               "historicalmonarch = { id = { type = 4712 id = 78 } name = \"Heir\" MIL = 5 }\n");
    GetProvince(1)->nationalism = GameDate{0, 0, 1490};
    // 7 belongs to country 2 and is skipped without spoiling the rest of the list.
    EXPECT_EQ(Create(4, {1, 2, 3, 7}), kEventTaken);
    ASSERT_NE(GetCountryByIndex(4), nullptr);
    CKVCountry& made = C(4);
    for (const std::int32_t id : {1, 2, 3}) EXPECT_EQ(GetProvince(id)->GetOwner(), &made) << id;
    EXPECT_EQ(GetProvince(7)->GetOwner(), &C(2)) << "a province the giver does not own stays";
    EXPECT_EQ(GetProvince(1)->GetController(), &made);
    EXPECT_FLOAT_EQ(C(1).badboy, 0.0f) << "three provinces given, not below 0";
    EXPECT_TRUE(made.nationalprovinces.Contains(1));
    // Of the record's two further provinces, 2 is handed over and ends up national, while 5 is not
    // and ends up claimed.
    EXPECT_TRUE(made.nationalprovinces.Contains(2));
    EXPECT_TRUE(made.claimedprovinces.Contains(5));
    EXPECT_EQ(made.capital, 2);
    EXPECT_TRUE(GetProvince(2)->GetCity()->IsCapital());
    EXPECT_EQ(made.GetCultures().GetPrimary(), 2) << "culture 0 falls back to the capital's";
    EXPECT_EQ(made.GetReligion(), 2);
    EXPECT_NE(made.monarch, nullptr);
    // The new country inherits all that the giver knows, including 4 to 6, which it does not hold.
    for (std::int32_t id = 1; id <= 6; ++id) EXPECT_TRUE(GetProvince(id)->IsKnownTo(4)) << id;
    // Countries already in play get a relation record for the newcomer too.
    EXPECT_EQ(C(2).diplomacy->relationrecords[4].tag, 4);
    EXPECT_EQ(GetProvince(1)->nationalism, GameDate{}) << "a new owner's nationalism starts afresh";
    EXPECT_EQ(header.countriesInPlay, std::vector<std::int32_t>{4});
    EXPECT_EQ(made.leadertable->records.GetCount(), 1) << "its leader and monarch files";
    EXPECT_EQ(made.monarchtable->records.GetCount(), 1);
    EXPECT_EQ(made.monarch->GetPerson()->country, &made);
}

TEST_F(CreationTest, ACreationOverAnIndexThatIsNotFreeIsRefused) {
    Build();
    // 2 is already a country in play. Build runs once for the whole loop, so each refusal must
    // leave owner and badboy untouched for the next index.
    for (const std::int32_t index : {0, -1, 1001, test::kRebels, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Create(index, {1, 2}), kEventTaken);
        EXPECT_EQ(GetProvince(1)->GetOwner(), &C(1));
        EXPECT_FLOAT_EQ(C(1).badboy, 2.0f);
    }
}

}  // namespace

namespace {

using MonarchTest = FaithTest;

TEST_F(MonarchTest, TheRulersSkillsNameAndSkillDate) {
    // Without a monarch nothing happens.
    IntEvent(_CKVEVT_SET_ADM_, 7);
    CreateRandomMonarch(C(1));
    CKVMonarch& m = *C(1).monarch;
    IntEvent(_CKVEVT_SET_ADM_, 7);
    IntEvent(_CKVEVT_SET_MIL_, 12);
    IntEvent(_CKVEVT_SET_DIP_, 2);
    EXPECT_EQ(m.ADM, 7);
    EXPECT_EQ(m.MIL, 12) << "stored as sent";
    EXPECT_EQ(m.GetMIL(), 9) << "read capped";
    EXPECT_EQ(m.DIP, 2);

    struct Case {
        GameDate completed;
        GameDate sent;
        GameDate expected;
    };
    // The later date wins: 1505 sent against 1510 changes nothing, while 1510 sent against 1505
    // moves the date forward.
    for (const Case& c : {Case{GameDate{0, 0, 1510}, GameDate{0, 0, 1505}, GameDate{0, 0, 1510}},
                          Case{GameDate{0, 0, 1505}, GameDate{0, 0, 1510}, GameDate{0, 0, 1510}}}) {
        m.dateCompleted = c.completed;
        // -1 marks a pending skill as unset. It is filled with the current ADM of 7 even in the
        // first case, where the date itself does not move; oMIL is already set and keeps its 4.
        m.oADM = -1;
        m.oMIL = 4;
        CKVDateEvent event(C(1).GetID(), c.sent);
        EXPECT_EQ(C(1).HandleEvent(&event), kEventTaken);
        EXPECT_EQ(m.dateCompleted, c.expected);
        EXPECT_EQ(m.oADM, 7) << "an unset pending skill takes the current one";
        EXPECT_EQ(m.oMIL, 4);
    }

    CKVMonarchNameEventData name;
    name.type = _CKVEVT_RENAME_MONARCH_;
    name.target = C(1).GetID();
    // Without a terminator in the payload, reading it as a plain string would run past its end.
    std::memset(name.payload, 'x', sizeof name.payload);  // no terminator
    CKVMonarchNameEvent rename(name);
    EXPECT_EQ(C(1).HandleEvent(&rename), kEventTaken);
    ASSERT_NE(m.GetPerson(), nullptr);
    // One byte of the field goes to the terminator, so the name is one shorter than the payload.
    EXPECT_EQ(std::strlen(m.GetPerson()->GetName()), sizeof name.payload - 1) << "cut to its field";
}

}  // namespace
