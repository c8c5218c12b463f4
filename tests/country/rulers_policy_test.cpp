/*
 * Checks the country's domestic policy, its monarchs, leaders and regent, and the text blocks they
 * are saved in. Most block tests take one path: Read parses a string through the reader given as a
 * lambda and hands back its result, and Write turns an object into text that a second, fresh
 * object then reads. A result of 0 means the block was read, -2 that an unknown field stopped it,
 * and -1 that a leader block ended too early. GameDate values are written day, month, year with
 * both day and month counted from zero, so GameDate{0, 0, 1500} is the first of January. The
 * current date, the console switches, the leader server and the text database are shared state,
 * which is why the fixtures clean up after each test.
 */
#include "country/rulers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/event_kinds_military.h"
#include "country/policy.h"
#include "country_records_fixture.h"
#include "game/date_block.h"
#include "core/new_text.h"
#include "military/leader_server.h"
#include "ui/console_switches.h"

namespace {

// Fixture for the policy, ruler and table tests. It undoes the global state a test body may have
// touched before the base fixture takes down its own.
class RulersTest : public test::CountryRecordsTest {
protected:
    void TearDown() override {
        // This also runs after tests that never call CreateLeaderServer, so destroying the server
        // has to work when there is none.
        DestroyLeaderServer();
        SetConsoleSwitch(kSwitchFreeReform, false);
        test::CountryRecordsTest::TearDown();
    }
};

// ---- policy

TEST_F(RulersTest, PolicyValuesAreClampedAndUnknownKeysStopTheBlock) {
    // Slider values are clamped to 0..10 while reading: 12 becomes 10 and -3 becomes 0. The date
    // in the block becomes the boost date, with march stored as month 2.
    CKVDomesticPolicy policy;
    EXPECT_EQ(Read("{ aristocracy = 12 serfdom = -3 land = 7 date = { day = 4 month = march year = 1500 } }",
                   [&](ParseContext* in) { return policy.Read(in); }),
              0);
    EXPECT_EQ(policy.sliders[CKVDomesticPolicy::kAristocracy], 10);
    EXPECT_EQ(policy.sliders[CKVDomesticPolicy::kSerfdom], 0);
    EXPECT_EQ(policy.sliders[CKVDomesticPolicy::kLand], 7);
    EXPECT_EQ(policy.GetBoostDate(), (GameDate{4, 2, 1500}));
    // Reading stops at the unknown key, so what follows it has no effect: offensive = 9 is never
    // stored and the slider is still 0. A caller that gets -2 therefore holds a partly read
    // policy.
    EXPECT_EQ(Read("{ quality = 3 colour = 2 offensive = 9 }", [&](ParseContext* in) { return policy.Read(in); }), -2);
    EXPECT_TRUE(Reported("unknown lhs in policy"));
    EXPECT_EQ(policy.sliders[CKVDomesticPolicy::kOffensive], 0);

    CKVDomesticPolicy back;
    // Each slider gets a different value, so two sliders swapped between writing and reading would
    // show up.
    for (int i = 0; i < kPolicySliderCount; ++i) policy.sliders[i] = i + 1;
    EXPECT_EQ(Read(Write(policy), [&](ParseContext* in) { return back.Read(in); }), 0);
    for (int i = 0; i < kPolicySliderCount; ++i) EXPECT_EQ(back.sliders[i], i + 1);
    EXPECT_EQ(back.GetBoostDate(), policy.GetBoostDate());
    EXPECT_EQ(PolicySliderFromKeyword(KW_serfdom), CKVDomesticPolicy::kSerfdom);
    EXPECT_EQ(PolicySliderFromKeyword(KW_land), CKVDomesticPolicy::kLand);
    // A keyword that names no slider gives the same answer as KW_land, so the result alone cannot
    // tell a caller that the keyword was unknown.
    EXPECT_EQ(PolicySliderFromKeyword(KW_tax), CKVDomesticPolicy::kLand);
    EXPECT_EQ(GetPolicyLeftName(8), nullptr);
}

TEST_F(RulersTest, APolicyChangeWaitsTenYears) {
    CKVCountry& country = Make(1);
    // SetNextDate counts from the current date, so the date must be set first. From the first day
    // of 1500 the wait lasts through the last day of 1509, and the first day of 1510 is already
    // free.
    SetCurrentDate(GameDate{0, 0, 1500});
    country.policy->SetNextDate();
    EXPECT_FALSE(country.policy->CanChange());
    SetCurrentDate(GameDate{29, 11, 1509});
    EXPECT_FALSE(country.policy->CanChange());
    // The switch lifts the wait without changing the stored date: once it is off again, only the
    // move to 1510 makes CanChange true.
    SetConsoleSwitch(kSwitchFreeReform, true);
    EXPECT_TRUE(country.policy->CanChange());
    SetConsoleSwitch(kSwitchFreeReform, false);
    SetCurrentDate(GameDate{0, 0, 1510});
    EXPECT_TRUE(country.policy->CanChange());

    // Halfway through the wait MayChangePolicy looks at the value and the stability. The cases
    // mark the edges: 11 and -1 fall outside the slider range, stability -2 is still enough and -3
    // is not.
    SetCurrentDate(GameDate{0, 6, 1505});
    const struct {
        int stability, value;
        bool allowed;
    } cases[] = {{3, 5, true}, {3, 11, false}, {3, -1, false}, {-2, 0, true}, {-3, 5, false}};
    for (const auto& c : cases) {
        country.GetTechnology().stability.SetLevel(c.stability);
        EXPECT_EQ(country.MayChangePolicy(c.value), c.allowed) << c.stability << " " << c.value;
    }
    // Stability is still -3 from the last case and 11 is out of range, so the result shows that
    // neither check is applied once the wait is over.
    SetCurrentDate(GameDate{0, 0, 1510});
    EXPECT_TRUE(country.MayChangePolicy(11)) << "the period is over";
}

TEST_F(RulersTest, PolicyTerms) {
    CKVDomesticPolicy policy;
    // All sliders start in the middle and three are then moved, so each expected term belongs to a
    // fully known set of positions.
    for (std::int32_t& s : policy.sliders) s = 5;
    policy.sliders[CKVDomesticPolicy::kCentralization] = 10;
    policy.sliders[CKVDomesticPolicy::kLand] = 0;
    policy.sliders[CKVDomesticPolicy::kMercantilism] = 8;
    EXPECT_FLOAT_EQ(policy.GetCentralizationRevoltRisk(), 6.0f);
    EXPECT_FLOAT_EQ(policy.GetNavalMoraleModifier(), 0.5f);
    EXPECT_FLOAT_EQ(policy.GetLandMoraleModifier(), 0.0f);
    EXPECT_FLOAT_EQ(policy.GetMercantilismTradeTerm(), 0.1f);
    EXPECT_FLOAT_EQ(policy.GetProductionTerm(), -5.0f + 10.0f);
}

// ---- rulers

TEST_F(RulersTest, SkillsOfTheRuler) {
    CKVCountry& country = Make(1);
    // No monarch has been assigned yet, and both skills then read 3.
    EXPECT_EQ(country.GetMonarchADM(), 3);
    EXPECT_EQ(country.GetEffectiveDIP(), 3);
    auto* monarch = new CKVRandomMonarch();
    monarch->CIdentity::SetID(CKVID{kIdTypeLeader, 40});
    monarch->ADM = 4;
    // oADM is a pending value that replaces ADM on dateCompleted. The day before the first of
    // March still has the old skill in this check's dates, and the day itself already has the new
    // one.
    monarch->oADM = 8;
    monarch->dateCompleted = GameDate{0, 2, 1550};
    monarch->MIL = 12;
    monarch->DIP = 9;
    country.monarch = monarch;
    SetCurrentDate(GameDate{27, 1, 1550});
    EXPECT_EQ(country.GetMonarchADM(), 4);
    SetCurrentDate(GameDate{0, 2, 1550});
    EXPECT_EQ(country.GetMonarchADM(), 8);
    // GetMonarchADM is more than a plain getter: when the date has come it writes the pending
    // value into ADM, so calling it changes the monarch.
    EXPECT_EQ(monarch->ADM, 8) << "stored";
    // The stored 12 is capped at 9 when it is read.
    EXPECT_EQ(country.GetMonarchMIL(), 9);
    // Aristocracy shifts diplomacy around the middle position: with DIP 9, slider 10 adds 2,
    // slider 0 takes 2 and slider 5 changes nothing. The result may pass 9, so the cap seen for
    // MIL does not apply to the effective value.
    const std::pair<int, int> dip[] = {{10, 11}, {0, 7}, {5, 9}};
    for (const auto& [aristocracy, expected] : dip) {
        country.policy->sliders[CKVDomesticPolicy::kAristocracy] = aristocracy;
        EXPECT_EQ(country.GetEffectiveDIP(), expected) << aristocracy;
    }
    // The regent stands in while it names the ruling monarch.
    country.minister.monarch = CKVID{kIdTypeLeader, 40};
    // The -1 comes from the regent, whose MIL was never set here, and not from the monarch's 9.
    // Once the regent names id 41 instead of 40, it no longer matches and the monarch's own skill
    // is back.
    EXPECT_EQ(country.GetMonarchMIL(), -1);
    country.minister.monarch = CKVID{kIdTypeLeader, 41};
    EXPECT_EQ(country.GetMonarchMIL(), 9);
}

TEST_F(RulersTest, RandomLeadersAndAvailability) {
    CKVCountry& country = Make(1);
    // The sliders are put at their extremes before Setup runs, so the expected numbers hold for
    // this policy only.
    country.policy->sliders[CKVDomesticPolicy::kOffensive] = 10;
    country.policy->sliders[CKVDomesticPolicy::kQuality] = 0;
    CKVRandomLeader leader;
    leader.Setup(1);
    EXPECT_EQ(leader.shock, 3);
    EXPECT_EQ(leader.fire, 0);
    EXPECT_EQ(leader.siege, 0);
    EXPECT_EQ(leader.rank, 25);
    EXPECT_EQ(leader.movement, 2);
    EXPECT_EQ(leader.startdate, GetCurrentDate());
    CKVRandomLeader explorer;
    // The category must be set before Setup, which gives an explorer movement 3 where the leader
    // above got 2.
    explorer.category = CKVLeader::kExplorer;
    explorer.Setup(1);
    EXPECT_EQ(explorer.movement, 3);

    EXPECT_FALSE(leader.IsAvailable()) << "starting today";
    // Setup made today the start date, and a leader is not available on that very day. One day
    // later, with the death date still ahead in 1520, it is.
    leader.deathdate = GameDate{0, 0, 1520};
    SetCurrentDate(GameDate{1, 0, 1500});
    EXPECT_TRUE(leader.IsAvailable());
    // Being dormant overrules dates that would otherwise allow the leader.
    leader.dormant = 1;
    EXPECT_FALSE(leader.IsAvailable());

    CKVHistoricalLeader general;
    // GetFire and GetSiege adjust the stored skills by the policy of the country this pointer
    // names. Fire 3 loses 1 and gives 2, while siege 1 would lose 2 and stops at 0.
    general.country = &country;
    general.fire = 3;
    general.siege = 1;
    EXPECT_EQ(general.GetFire(), 2) << "quality 0 takes trunc(1.25)";
    EXPECT_EQ(general.GetSiege(), 0) << "offensive 10 takes 2, never below 0";
}

TEST_F(RulersTest, LeaderBlocks) {
    CKVCountry& country = Make(1);
    CKVHistoricalLeader leader;
    // A start date after the death date is pulled back to the year before the death: 1620 against
    // 1600 gives 1599. The special block and the remark are accepted without failing the read, and
    // the country passed to Read ends up in both country and countryIndex.
    EXPECT_EQ(Read("{ name = \"Tomas\" deathdate = { year = 1600 } startdate = { year = 1620 month = may } "
                   "category = admiral fire = 3 special = { x = 1 } remark = \"kept out\" }",
                   [&](ParseContext* in) { return leader.Read(in); }, &country),
              0);
    EXPECT_EQ(leader.startdate.year, 1599);
    EXPECT_EQ(leader.category, CKVLeader::kAdmiral);
    EXPECT_EQ(leader.country, &country);
    EXPECT_EQ(leader.countryIndex, 1);
    EXPECT_STREQ(leader.GetName(), "Tomas");

    // The same object is read into again and again to show which mistakes are tolerated. An
    // unknown category or an id outside the table does not stop the block, so the rank after the
    // refused id is still read, while an unknown field ends it with -2.
    CKVHistoricalLeader bad;
    EXPECT_EQ(Read("{ category = wizard }", [&](ParseContext* in) { return bad.Read(in); }), 0);
    EXPECT_TRUE(Reported("unknown leader type"));
    EXPECT_EQ(Read("{ id = { type = 6 id = 1001000 } rank = 3 }", [&](ParseContext* in) { return bad.Read(in); }), 0);
    EXPECT_EQ(bad.CIdentity::GetID(), kNullID) << "an id outside the table is refused";
    EXPECT_EQ(bad.rank, 3);
    EXPECT_EQ(Read("{ colour = 1 }", [&](ParseContext* in) { return bad.Read(in); }), -2);
    EXPECT_TRUE(Reported("Leader : unexpected field"));
    // A long name is cut to 255 characters and the block still counts as read.
    EXPECT_EQ(Read("{ name = \"" + std::string(300, 'x') + "\" }", [&](ParseContext* in) { return bad.Read(in); }), 0);
    EXPECT_EQ(std::string(bad.GetName()).size(), 255u);
    // The closing brace is missing, and for a single leader that is a failure. The leader table
    // below treats the end of the input differently.
    EXPECT_EQ(Read("{ rank = 4 ", [&](ParseContext* in) { return bad.Read(in); }), -1);

    CKVRandomLeader random;
    // The block holds no id, so the identity must come from reading a random leader.
    Read("{ rank = 4 }", [&](ParseContext* in) { return random.Read(in); });
    EXPECT_NE(random.CIdentity::GetID(), kNullID) << "a random leader gets a fresh identity";

    // Written and read back.
    CKVHistoricalLeader saved;
    // The fields get mostly different values so that a mix-up shows. The negative shock makes sure
    // the sign survives the text.
    saved.CIdentity::SetID(CKVID{kIdTypeLeader, 900});
    saved.SetPersonName("Anna");
    saved.category = CKVLeader::kConquistador;
    saved.location = 33;
    saved.rank = 7;
    saved.fire = 2;
    saved.shock = -1;
    saved.siege = 4;
    saved.movement = 3;
    saved.dormant = 1;
    saved.startdate = GameDate{3, 4, 1501};
    saved.deathdate = GameDate{5, 6, 1540};
    CKVHistoricalLeader back;
    EXPECT_EQ(Read(Write(saved), [&](ParseContext* in) { return back.Read(in); }), 0);
    EXPECT_EQ(back.CIdentity::GetID(), saved.CIdentity::GetID());
    EXPECT_STREQ(back.GetName(), "Anna");
    EXPECT_EQ(back.category, saved.category);
    EXPECT_EQ(back.location, 33);
    EXPECT_EQ(back.rank, 7);
    EXPECT_EQ(back.fire, 2);
    EXPECT_EQ(back.shock, -1);
    EXPECT_EQ(back.siege, 4);
    EXPECT_EQ(back.movement, 3);
    EXPECT_EQ(back.dormant, 1);
    EXPECT_EQ(back.startdate, saved.startdate);
    EXPECT_EQ(back.deathdate, saved.deathdate);
}

TEST_F(RulersTest, MonarchBlocks) {
    CKVHistoricalMonarch saved;
    saved.CIdentity::SetID(CKVID{kIdTypeLeader, 12});
    saved.SetName("Olaf");
    // The pending values cover three cases: oADM differs from its skill, oDIP equals it, and oMIL
    // is not set.
    saved.ADM = 5;
    saved.DIP = 6;
    saved.MIL = 7;
    saved.oADM = 8;
    saved.oDIP = 6;
    saved.dateCompleted = GameDate{0, 0, 1510};
    saved.emperor = 0;
    saved.monarchDormant = 1;
    saved.startdate = GameDate{0, 0, 1490};
    saved.deathdate = GameDate{0, 0, 1530};
    const std::string text = Write(saved);
    EXPECT_EQ(text.find("oDIP"), std::string::npos) << "a pending value equal to the skill is not written";
    CKVHistoricalMonarch back;
    EXPECT_EQ(Read(text, [&](ParseContext* in) { return back.Read(in); }), 0);
    EXPECT_EQ(back.CIdentity::GetID(), saved.CIdentity::GetID());
    EXPECT_STREQ(back.GetName(), "Olaf");
    EXPECT_EQ(back.category, CKVLeader::kMonarch);
    EXPECT_EQ(back.ADM, 5);
    EXPECT_EQ(back.DIP, 6);
    EXPECT_EQ(back.MIL, 7);
    EXPECT_EQ(back.oADM, 8);
    EXPECT_EQ(back.oDIP, 6) << "a pending value left out is the skill itself";
    // A left-out pending value is read as the skill, which would make this 7. The -1 can only come
    // back because it differs from MIL and is therefore written.
    EXPECT_EQ(back.oMIL, -1);
    EXPECT_EQ(Write(back), text) << "the monarch saves back to the same block";
    EXPECT_EQ(back.dateCompleted, saved.dateCompleted);
    EXPECT_EQ(back.emperor, 0);
    EXPECT_EQ(back.monarchDormant, 1);

    // A random monarch whose person is dormant reads back.
    CKVRandomMonarch sleeper;
    sleeper.CIdentity::SetID(CKVID{kIdTypeLeader, 13});
    // dormant belongs to the person and is separate from monarchDormant, which was checked above.
    sleeper.dormant = 1;
    sleeper.ADM = 2;
    // Moving the current date to 1520 puts the completion date of 1510 in the past. The same date
    // was written earlier in this test.
    SetCurrentDate(GameDate{0, 0, 1520});
    saved.dateCompleted = GameDate{0, 0, 1510};
    EXPECT_EQ(Write(saved).find("dateCompleted"), std::string::npos) << "a passed date is not written";
    CKVRandomMonarch sleeperBack;
    EXPECT_EQ(Read(Write(sleeper), [&](ParseContext* in) { return sleeperBack.Read(in); }), 0);
    EXPECT_EQ(sleeperBack.dormant, 1);
    EXPECT_EQ(sleeperBack.ADM, 2);

    CKVRandomMonarch bad;
    // A bad value for scheduled is reported and skipped, and reading goes on to MIL.
    EXPECT_EQ(Read("{ scheduled = perhaps MIL = 4 }", [&](ParseContext* in) { return bad.Read(in); }), 0);
    EXPECT_TRUE(Reported("Illegal Arugemnt"));
    EXPECT_EQ(bad.MIL, 4);
    EXPECT_EQ(Read("{ scheduled = yes category = general }", [&](ParseContext* in) { return bad.Read(in); }), 0);
    EXPECT_EQ(bad.scheduled, 1);
    EXPECT_EQ(bad.category, CKVLeader::kGeneral);
    EXPECT_EQ(Read("{ category = general category = monarch }", [&](ParseContext* in) { return bad.Read(in); }), 0);
    EXPECT_EQ(bad.category, CKVLeader::kMonarch) << "monarch restores the category";
    EXPECT_EQ(Read("{ rank = 2 }", [&](ParseContext* in) { return bad.Read(in); }), 0);
    EXPECT_EQ(bad.category, CKVLeader::kMonarch) << "a monarch block starts as a monarch";
    // A random monarch does not know emperor, although the historical monarch above saves and
    // reads it.
    EXPECT_EQ(Read("{ emperor = no }", [&](ParseContext* in) { return bad.Read(in); }), -2);
    EXPECT_TRUE(Reported("Monarch : Unexpected field"));
    // A historical leader block may contain special, but a historical monarch block may not.
    EXPECT_EQ(Read("{ special = 1 }", [&](ParseContext* in) { return saved.Read(in); }), -2);
}

TEST_F(RulersTest, DateBlocksKeepTheirRanges) {
    // Days are kept within 0..29, so 31 becomes 29 and -1 becomes 0. The month name june gives 5.
    const std::pair<const char*, int> days[] = {{"31", 29}, {"-1", 0}, {"12", 12}};
    for (const auto& [text, expected] : days) {
        GameDate date;
        Read(std::string("{ day = ") + text + " month = june year = 1444 }",
             [&](ParseContext* in) { return ReadDate(in, date); });
        EXPECT_EQ(date.day, expected) << text;
        EXPECT_EQ(date.month, 5);
    }
    // Words in place of numbers leave the date as it was, so the caller's earlier value acts as
    // the default.
    GameDate kept{3, 3, 1500};
    Read("{ year = soon day = late }", [&](ParseContext* in) { return ReadDate(in, kept); });
    EXPECT_EQ(kept, (GameDate{3, 3, 1500})) << "only numbers";
    CLSList* block = WriteDate(GameDate{0, 14, 1500});
    // The block is reference counted. This reference keeps it alive during WriteText, and the
    // matching Release below gives it up.
    block->AddRef();
    {
        // The inner scope ends the life of the context, and with it the writing, before the file
        // is read back.
        ParseContext out("date.txt", "w");
        block->WriteText(&out, 0);
    }
    block->Release();
    EXPECT_NE(data.Read("date.txt").find("month = january"), std::string::npos) << "a month outside the year";
}

TEST_F(RulersTest, TheMinisterAndTheTables) {
    CKVCountry& country = Make(1);
    CKVMinisterData data;
    data.monarch = CKVID{kIdTypeLeader, 5};
    data.ADM = 6;
    data.MIL = 2;
    data.DIP = 4;
    std::strcpy(data.name, "Regent");
    CKVEventTemplate<CKVMinisterData> set(_CKVEVT_SET_MINISTER_, CKVID{kIdTypeCountry, 1});
    set.GetRecord() = data;
    // The assignment above replaced the whole record, including its type, so the type has to be
    // set again before the event is handled.
    set.GetRecord().type = _CKVEVT_SET_MINISTER_;
    // The regent is taken over from the event even though the result is kEventNotTaken, so that
    // result does not mean the event was ignored.
    EXPECT_EQ(country.minister.HandleEvent(&set), kEventNotTaken);
    EXPECT_EQ(country.minister.monarch, (CKVID{kIdTypeLeader, 5}));
    EXPECT_EQ(country.minister.name, "Regent");
    // With checkMonarch set, the event applies only if it names the monarch the regent already
    // stands for. Here 6 meets 5, so the event is answered with kEventTaken and the regent stays
    // as it was.
    set.GetRecord().checkMonarch = 1;
    set.GetRecord().monarch = CKVID{kIdTypeLeader, 6};
    EXPECT_EQ(country.minister.HandleEvent(&set), kEventTaken) << "another monarch's regent";
    EXPECT_EQ(country.minister.monarch, (CKVID{kIdTypeLeader, 5}));

    CKVMinister back;
    EXPECT_EQ(Read(Write(country.minister), [&](ParseContext* in) { return back.Read(in); }), 0);
    EXPECT_EQ(back.monarch, country.minister.monarch);
    EXPECT_EQ(back.name, "Regent");
    EXPECT_EQ(back.ADM, 6);
    EXPECT_EQ(Read("{ ruler = 3 }", [&](ParseContext* in) { return back.Read(in); }), -2);
    EXPECT_TRUE(Reported("Mnister : Unexpected field"));
    CKVGenericEvent remove(_CKVEVT_REMOVE_MINISTER_, CKVID{kIdTypeCountry, 1});
    // Removal clears the monarch id, which is what ties the regent to a ruler.
    country.minister.HandleEvent(&remove);
    EXPECT_EQ(country.minister.monarch, kNullID);

    // Ids and ADM follow the loop index, so the order after reading can be checked: the tail
    // monarch must have ADM 1.
    for (int i = 0; i < 2; ++i) {
        auto* monarch = new CKVHistoricalMonarch();
        monarch->CIdentity::SetID(CKVID{kIdTypeLeader, 100 + i});
        monarch->ADM = i;
        country.monarchtable->records.AddTail(monarch);
        auto* leader = new CKVHistoricalLeader();
        leader->CIdentity::SetID(CKVID{kIdTypeLeader, 200 + i});
        country.leadertable->records.AddTail(leader);
    }
    const std::string monarchs = Write(*country.monarchtable, "monarchs.txt");
    const std::string leaders = Write(*country.leadertable, "leaders.txt");
    // The tables are emptied once their text is taken, so the records checked below can only come
    // from reading.
    country.monarchtable->records.DeleteAll();
    country.leadertable->records.DeleteAll();

    // During a game the leader server keeps one leader per id.
    CreateLeaderServer();
    // This leader takes id 201 before the table is read. The saved leader with the same id is then
    // refused and dropped, which leaves one record out of two, while id 200 resolves to the record
    // the table kept.
    CKVHistoricalLeader holder;
    holder.CIdentity::SetID(CKVID{kIdTypeLeader, 201});
    ASSERT_TRUE(RegisterLeader(&holder));
    CKVMonarchTable monarchTable;
    CKVLeaderTable leaderTable;
    EXPECT_EQ(Read(monarchs, [&](ParseContext* in) { return monarchTable.Read(in); }, &country), 0);
    EXPECT_EQ(Read(leaders, [&](ParseContext* in) { return leaderTable.Read(in); }, &country), 0);
    ASSERT_EQ(monarchTable.records.GetCount(), 2);
    EXPECT_EQ(monarchTable.records.GetTail()->item->ADM, 1);
    EXPECT_EQ(leaderTable.records.GetCount(), 1) << "the refused leader is not kept";
    EXPECT_EQ(ResolveLeader(CKVID{kIdTypeLeader, 201}), &holder) << "and the holder keeps its id";
    EXPECT_EQ(ResolveLeader(CKVID{kIdTypeLeader, 200}), leaderTable.records.GetHeadItem());
    EXPECT_EQ(Read("{ historicalleader = { rank = 2 }", [&](ParseContext* in) { return leaderTable.Read(in); }), 0)
        << "the end of the file ends the table";
    // The table expects keys such as historicalleader, so the plain word leader is an unknown
    // field and not an empty record.
    EXPECT_EQ(Read("{ leader = { } }", [&](ParseContext* in) { return leaderTable.Read(in); }), -2);
    EXPECT_TRUE(Reported("LeaderTable : unexpected field"));
    EXPECT_EQ(Read("{ monarch = { } }", [&](ParseContext* in) { return monarchTable.Read(in); }), -2);
    EXPECT_TRUE(Reported("Monarchtable : Unexpected field"));
}

TEST_F(RulersTest, TheRulerNameAndNewReigns) {
    CKVCountry& country = Make(1);
    country.SetName("Aland");
    // Without a monarch the country's own name stands in for the ruler's.
    EXPECT_STREQ(country.GetRulerName(), "Aland");
    // The server is created before RegisterMonarch is called, since registering goes through it.
    CreateLeaderServer();
    auto* monarch = new CKVRandomMonarch();
    monarch->CIdentity::SetID(CKVID{kIdTypeLeader, 77});
    monarch->SetName("Erik");
    RegisterMonarch(monarch);
    country.monarch = monarch;
    EXPECT_STREQ(country.GetRulerName(), "Erik");
    // The reign starts today and the death date is set 25 years later.
    monarch->SetReignDates();
    EXPECT_EQ(monarch->startdate, GetCurrentDate());
    EXPECT_EQ(monarch->deathdate.year, GetCurrentDate().year + 25);
    EXPECT_EQ(monarch->ADM, 6);
}

}  // namespace

namespace {

// Fixture for texts built from the text database. The database is created after the base fixture
// is set up and destroyed before it is taken down.
class PolicyTextTest : public test::CountryRecordsTest {
protected:
    void SetUp() override {
        test::CountryRecordsTest::SetUp();
        CreateTextDatabase();
    }
    void TearDown() override {
        DestroyTextDatabase();
        test::CountryRecordsTest::TearDown();
    }
    void AddText(const char* key, const std::string& text) {
        // The copy includes the closing zero and is not freed here: it is handed to the database
        // together with the key.
        char* copy = new char[text.size() + 1];
        std::memcpy(copy, text.c_str(), text.size() + 1);
        GetTextDatabase()->Add(key, copy);
    }
};

TEST_F(PolicyTextTest, SliderEffectLines) {
    // These entries are templates: the code fills in labels, signs and numbers, and the
    // surrounding words come from the text.
    AddText("EYRTSFORTLEVEL", "Fort");
    AddText("DOMESTIC_O_FORT", "%s cost %s%.0f%s");
    AddText("DOMESTIC_O_SHO", "Shock %s%d");
    AddText("DOMESTIC_M_REF", "Refusals %s%.1f");
    AddText("DOMESTIC_M_COS", "Cost %s%5.1f%s %n %p %");
    AddText("DOMNAME_MER_L", "Mercantilism");
    CKVDomesticPolicy policy;
    for (std::int32_t& s : policy.sliders) s = 5;
    policy.sliders[CKVDomesticPolicy::kOffensive] = 0;
    std::string text = policy.BuildSliderEffectsText(CKVDomesticPolicy::kOffensive);
    // A zero gets no sign, and the percent sign comes out with a backslash before it. At slider 10
    // the same template gives +50 with an explicit plus.
    EXPECT_NE(text.find("Fort cost 0\\%"), std::string::npos) << text;
    // The minus belongs to the number itself, while a positive value gets its plus through the
    // separate %s, as in +1 below.
    EXPECT_NE(text.find("Shock -1"), std::string::npos) << text;
    policy.sliders[CKVDomesticPolicy::kOffensive] = 10;
    text = policy.BuildSliderEffectsText(CKVDomesticPolicy::kOffensive);
    EXPECT_NE(text.find("Fort cost +50\\%"), std::string::npos) << text;
    EXPECT_NE(text.find("Shock +1"), std::string::npos) << text;

    policy.sliders[CKVDomesticPolicy::kMercantilism] = 0;
    text = policy.BuildSliderEffectsText(CKVDomesticPolicy::kMercantilism);
    EXPECT_NE(text.find("Refusals 0.0"), std::string::npos) << "never negative: " << text;
    // The blank after the plus comes from the width in %5.1f: 50.0 has four characters and is
    // padded to five, after the sign has been placed. The signs %n and %p and the lone % at the
    // end are copied as text and never treated as placeholders.
    EXPECT_NE(text.find("Cost + 50.0\\% %n %p %"), std::string::npos) << "the text's other signs are copied: " << text;
    // Index 8 is past the last slider and gives an empty text, whereas GetPolicyLeftName answers
    // the same index with a null pointer.
    EXPECT_STREQ(policy.BuildSliderEffectsText(8), "");
    EXPECT_STREQ(GetPolicyLeftName(CKVDomesticPolicy::kMercantilism), "Mercantilism");
}

}  // namespace
