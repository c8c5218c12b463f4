// Unit blocks read back what was written, a moving unit resuming its leg;
// the name files and the names units and colonies get.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/new_text.h"
#include "core/keyword_text.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/scheduler.h"
#include "country/countrydb.h"
#include "country/event_kinds_military.h"
#include "military/colony_names.h"
#include "military/unit.h"
#include "military/unit_names.h"
#include "military/unit_pictures.h"
#include "support/unit_world.h"
#include "world/city.h"

namespace {

using unit_world::UnitWorldTest;

// Passes units through real files in the test's data folder, so the writer, the lexer and the
// reader are all exercised. The keyword lookup is global: it is built once the base fixture is up
// and reset before that fixture goes down.
class UnitBlockTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        BuildKeywordLookup();
    }
    void TearDown() override {
        ResetKeywordLookup();
        UnitWorldTest::TearDown();
    }
    // The unit's block as text, in braces.
    std::string Written(CKVUnit& unit) {
        CLSList* list = unit.Write();
        // The list is reference counted; this reference keeps it alive through WriteText, and the
        // Release below gives it up.
        list->AddRef();
        {
            // The inner scope destroys the context, and so finishes with the file, before
            // data.Read opens it.
            ParseContext out("unit.txt", "w");
            EXPECT_EQ(list->WriteText(&out, 0), 0);
        }
        list->Release();
        return data.Read("unit.txt");
    }
    // Reads the text (from its "{") into the unit.
    int ReadInto(CKVUnit& unit, const std::string& text) {
        data.Write("read.txt", text);
        ParseContext in("read.txt", "r");
        // Read expects the lexer to stand on the opening brace already. Text without a token
        // answers -1, which cannot be taken for the 0 of a good read.
        if (!in.lexer->NextToken()) return -1;
        return unit.Read(&in);
    }
    // The pointers are borrowed from the scheduler, so they must not be used after
    // GetScheduler().Clear().
    static std::vector<CKVEvent*> MoveUpdates() {
        std::vector<CKVEvent*> out;
        GetScheduler().ForEachEvent([&](CKVEvent* e) {
            if (e->GetType() == _CKVEVT_MOVE_UPDATE_) out.push_back(e);
        });
        return out;
    }
};

TEST_F(UnitBlockTest, AMovingArmyReadsBackItsRouteArrivalAndPendingLeg) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 3000;
    army->cavalry() = 500;
    army->artillery() = 12;
    army->morale = 1.5f;
    army->SetName("First Army");
    Path(*army, {2, 5});
    GameDate arrival = GetCurrentDate();
    AddDaysToDate(arrival, 9);
    // The leg is set directly on the unit and schedules no event, so the single move update found
    // later can only come from reading the copy.
    army->SetMoveLeg(GetCurrentDate(), arrival);
    const std::string text = Written(*army);
    EXPECT_NE(text.find("movetime"), std::string::npos) << text;

    CKVLandUnit copy(&a);
    ASSERT_EQ(ReadInto(copy, text), 0) << text;
    EXPECT_EQ(copy.CKVDynamicObject::GetID(), army->CKVDynamicObject::GetID());
    EXPECT_STREQ(copy.GetName(), "First Army");
    EXPECT_EQ(copy.readLocation, 1);
    EXPECT_FLOAT_EQ(copy.infantry(), 3000);
    EXPECT_FLOAT_EQ(copy.cavalry(), 500);
    EXPECT_FLOAT_EQ(copy.artillery(), 12);
    EXPECT_FLOAT_EQ(copy.morale, 1.5f);
    EXPECT_EQ(Route(copy), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(copy.GetLegEndDate(), arrival);
    const auto updates = MoveUpdates();
    ASSERT_EQ(updates.size(), 1u) << "the authority continues the leg";
    EXPECT_EQ(updates[0], copy.pendingMoveUpdate);
    EXPECT_EQ(updates[0]->GetDate(), arrival);
    // The event names the next stop, 2, and not the end of the route, 5. Casting to a reference
    // throws on a wrong event class, which also fails the test.
    EXPECT_EQ(dynamic_cast<CKVUnitServerMoveUpdateEvent&>(*updates[0]).GetRecord().province, 2);
    // The copy lives until the test ends, so its pointer to the pending event is nulled along with
    // the clearing. The empty queue also lets the client check below count from zero.
    GetScheduler().Clear();
    copy.pendingMoveUpdate = nullptr;
    // Without a route the army counts as standing, which the last check of this test relies on.
    army->route.RemoveAll();

    // A client schedules nothing: the authority's events reach the unit.
    GetGameServices().isAuthority = [] { return false; };
    CKVLandUnit client(&a);
    ASSERT_EQ(ReadInto(client, text), 0);
    EXPECT_TRUE(MoveUpdates().empty());
    GetGameServices().isAuthority = [] { return true; };

    // A standing unit writes no movement.
    EXPECT_EQ(Written(*army).find("movement"), std::string::npos);
}

// A unit saved on its way out of a lost fight shows the retreat flag again
// once read; one saved on an ordinary march shows its country's flag.
TEST_F(UnitBlockTest, AUnitSavedInRetreatShowsTheRetreatFlagAgain) {
    const struct {
        const char* text;
        bool retreat;
    } cases[] = {
        {"{ location = 1 movetime = 3 movement = { 2 5 } retreat = yes inf = 1000 }", true},
        {"{ location = 1 movetime = 3 movement = { 2 5 } inf = 1000 }", false},
    };
    for (const auto& c : cases) {
        CKVLandUnit copy(&a);
        ASSERT_EQ(ReadInto(copy, c.text), 0) << c.text;
        EXPECT_EQ(copy.IsRetreating(), c.retreat) << c.text;
        // Comparing the two truth values tests both directions: the flag must show in retreat and
        // must not show on the ordinary march.
        EXPECT_EQ(copy.GetPictures().flagPicture == kRetreatFlagPicture, c.retreat) << c.text;
        // The copy dies at the end of each pass, so its event is removed and its pointer nulled
        // before the next case starts.
        GetScheduler().Clear();
        copy.pendingMoveUpdate = nullptr;
    }
}

// A unit led by two leaders reads them back in the order it wrote them
// (a unit takes a new leader at the head of its list), so loading and
// saving again keeps the order.
TEST_F(UnitBlockTest, LeadersReadBackInTheirOrder) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 1).infantry() = 2000;
    // Attached in reverse: of two leaders with equal rank the later one goes to the head, so the
    // list reads First, Second.
    for (const char* name : {"Second", "First"}) {
        auto* leader = new CKVLeader();
        leader->SetName(name);
        army->AttachLeader(leader);
    }
    const std::string text = Written(*army);
    ASSERT_LT(text.find("First"), text.find("Second")) << text;
    CKVLandUnit copy(&a);
    ASSERT_EQ(ReadInto(copy, text), 0) << text;
    const std::string again = Written(copy);
    EXPECT_LT(again.find("First"), again.find("Second")) << again;

    // A list whose head is not the best leader (none asked for the
    // commander since) reads back as it stood too.
    std::unique_ptr<CKVLandUnit> other;
    Stand(other, a, 1).infantry() = 2000;
    CKVLeader* weak = nullptr;
    // A lower rank number is the better leader. Attaching puts Strong (2) ahead of Middle (3),
    // although Middle joins last.
    for (const auto& [name, rank] : {std::pair{"Strong", 2}, std::pair{"Weak", 4}, std::pair{"Middle", 3}}) {
        auto* leader = new CKVLeader();
        leader->SetName(name);
        leader->rank = rank;
        other->AttachLeader(leader);
        if (rank == 4) weak = leader;
    }
    // Moving the leader within the list itself bypasses the ordering done by AttachLeader. The
    // result is Weak, Strong, Middle, an order that attaching alone would not leave.
    other->leaders.Remove(weak);
    other->leaders.AddHead(weak);
    const std::string unordered = Written(*other);
    ASSERT_LT(unordered.find("Weak"), unordered.find("Strong")) << unordered;
    ASSERT_LT(unordered.find("Strong"), unordered.find("Middle")) << unordered;
    CKVLandUnit read(&a);
    ASSERT_EQ(ReadInto(read, unordered), 0) << unordered;
    const std::string back = Written(read);
    // Together the two checks rule out both likely mistakes: sorting by rank would put Strong
    // first, and adding each leader at the head would give Middle, Strong, Weak.
    EXPECT_LT(back.find("Weak"), back.find("Strong")) << back;
    EXPECT_LT(back.find("Strong"), back.find("Middle")) << back;
    GetScheduler().Clear();
}

TEST_F(UnitBlockTest, BlocksWithoutIdentityOrWithBadPlacesAndTheOldCountNames) {
    struct Case {
        const char* text;
        int answer;
        std::int32_t location;
        float infantry;
    };
    // Bad places are treated differently by key. A location outside the map still reads with
    // answer 0 and becomes -1, while a bad province in movement fails the whole block with -2. An
    // unknown key is skipped together with its nested braces, and both infantry and inf set the
    // same count.
    const Case cases[] = {
        {"{ name = \"A\" location = 4 infantry = 1000 }", 0, 4, 1000},
        {"{ name = \"A\" location = 4 inf = 1000 unknownkey = { x = 1 } }", 0, 4, 1000},
        {"{ location = 2020 }", 0, -1, 0},
        {"{ location = -3 }", 0, -1, 0},
        {"{ location = 1 movement = { 2 5000 } }", -2, 1, 0},
        {"{ location = 1 movement = { 0 } }", -2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CKVLandUnit unit(&a);
        EXPECT_EQ(ReadInto(unit, c.text), c.answer);
        // After a failed read nothing is promised about the unit's fields, so only the answer is
        // checked for those rows.
        if (c.answer != 0) continue;
        EXPECT_EQ(unit.readLocation, c.location);
        EXPECT_FLOAT_EQ(unit.infantry(), c.infantry);
        EXPECT_GE(unit.CKVDynamicObject::GetID().type, 4712) << "a fresh dynamic identity";
        EXPECT_TRUE(unit.route.IsEmpty());
    }
}

TEST_F(UnitBlockTest, AnArmyAboardIsWrittenInsideItsFleetAndReadBackAboard) {
    std::unique_ptr<CKVNavalUnit> fleet;
    Stand(fleet, a, 3).transports() = 4;
    fleet->putToSeaDate = GameDate{0, 2, 1500};
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, 0).infantry() = 2000;
    fleet->EmbarkArmy(army.get());
    const std::string text = Written(*fleet);
    EXPECT_NE(text.find("landunit"), std::string::npos) << text;

    CKVNavalUnit copy(&a);
    ASSERT_EQ(ReadInto(copy, text), 0) << text;
    EXPECT_FLOAT_EQ(copy.transports(), 4);
    EXPECT_EQ(copy.putToSeaDate, (GameDate{0, 2, 1500}));
    ASSERT_EQ(copy.cargo.GetCount(), 1);
    CKVUnit* aboard = copy.cargo.GetHeadItem();
    // The cargo list hands out the base type, which has no infantry(); for a land unit that count
    // is the one at index 2.
    EXPECT_FLOAT_EQ(aboard->counts[2], 2000);
    // The carrier must be the fleet that was just read, not the one that was written.
    EXPECT_EQ(aboard->AsLandUnit()->carrier, &copy);
    EXPECT_TRUE(a.units.Contains(aboard));
    // Reading also lists the army with its country, which outlives this test's units, so the entry
    // is taken out by hand.
    a.units.Remove(aboard);
    // Locals are destroyed in reverse order, the army before the fleet. Cutting the link on both
    // sides keeps the fleet from reaching an army that is already gone, and the army from pointing
    // at a fleet it no longer rides.
    fleet->cargo.RemoveAll();
    army->carrier = nullptr;
}

TEST_F(UnitBlockTest, AFleetInALandProvinceWithoutAPortIsReported) {
    data.StartModLog();
    CKVNavalUnit docked(&a);
    ASSERT_EQ(ReadInto(docked, "{ location = 4 warships = 2 }"), 0);  // 4 has a port
    CKVNavalUnit beached(&a);
    // A fleet on land without a port is still read with answer 0; the mistake shows only in the
    // mod log, which names the province by number.
    ASSERT_EQ(ReadInto(beached, "{ location = 1 warships = 2 }"), 0);
    const std::string log = data.TakeModLog();
    EXPECT_EQ(log.find("(#4)"), std::string::npos) << log;
    EXPECT_NE(log.find("which does not have a port"), std::string::npos) << log;
    EXPECT_NE(log.find("(#1)"), std::string::npos) << log;
}

// ---- Names --------------------------------------------------------------------

class NameTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        // Headers in the name files are matched against the known country tags, so the tags are
        // set before a test loads a file. ZZZ stays unknown on purpose.
        SetCountryTag(3, "AAA");
        SetCountryTag(4, "BBB");
    }
    void TearDown() override {
        // The name tables are global and would otherwise carry over into the next test.
        ClearUnitNames();
        ClearColonyNames();
        DestroyCountryDB();
        UnitWorldTest::TearDown();
    }
};

TEST_F(NameTest, UnitNamesComeFromTheListThenFromTheProvince) {
    data.Write("db/armynames.txt",
               "AAA = { name = \"Old Guard\" name = \"A name far longer than thirty-one characters\" }\n"
               "ZZZ = { name = \"Nobody\" }\nBBB = 1\n");
    data.StartModLog();
    LoadUnitNames();
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("Expected tag as header"), std::string::npos) << log;
    EXPECT_NE(log.find("Expected complex definition but got simple"), std::string::npos) << log;
    EXPECT_NE(log.find("navynames.txt was not found!"), std::string::npos) << log;
    // The overlong name is kept in shortened form and not dropped, and the bad entries after it do
    // not undo the AAA list.
    ASSERT_EQ(GetArmyNames(3).size(), 2u);
    EXPECT_EQ(GetArmyNames(3)[1].size(), kMaxObjectNameLength) << "cut to 31 characters";

    std::unique_ptr<CKVLandUnit> first, second, third;
    Stand(first, a, 1).infantry() = 1000;
    // Names in use are looked for among the country's units, so each army must be listed there
    // before its name can block the next one.
    a.units.AddTail(first.get());
    EXPECT_EQ(ChooseUnitName(*first), "Old Guard");
    first->SetName("old guard");  // taken, whatever the case
    Stand(second, a, 1).infantry() = 1000;
    a.units.AddTail(second.get());
    EXPECT_EQ(ChooseUnitName(*second), GetArmyNames(3)[1]);
    second->SetName(GetArmyNames(3)[1].c_str());
    Stand(third, a, 1).infantry() = 20000;
    const std::string made = ChooseUnitName(*third);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // made name begins with the province's name.
    EXPECT_EQ(made.rfind(P(1).GetName(), 0), 0u) << made;
    EXPECT_LE(made.size(), kMaxObjectNameLength);

    // The rename goes to every machine, dated today.
    MakeUnitName(*third);
    int renames = 0;
    GetScheduler().ForEachEvent([&](CKVEvent* e) {
        if (e->GetType() != _CKVEVT_RENAME_OBJECT_) return;
        ++renames;
        EXPECT_TRUE(e->GetSendFlag());
        EXPECT_EQ(e->GetDate(), GetCurrentDate());
        EXPECT_EQ(dynamic_cast<CKVRenameObjectEvent&>(*e).GetRecord().object, third->CKVDynamicObject::GetID());
    });
    EXPECT_EQ(renames, 1);
    // The armies belong to this test's pointers, while the country lives on, so its list must not
    // keep them.
    a.units.RemoveAll();
}

TEST_F(NameTest, AColonyTakesItsProvincesNameEvenWhenUsedThenRegionThenGenericNames) {
    // The first three entries cover one province, a region and any place. The other three each
    // break one rule: an unreadable location, a missing location, and a header other than
    // cityname.
    data.Write("db/colonynames.txt",
               "AAA = {\n"
               "  cityname = { location = 2 value = \"Port Royal\" }\n"
               "  cityname = { location = r value = \"Bayside\" }\n"
               "  cityname = { location = any value = \"Newtown\" }\n"
               "  cityname = { location = nowhere value = \"Lost\" }\n"
               "  cityname = { value = \"Half\" }\n"
               "  town = { }\n"
               "}\n");
    data.StartModLog();
    LoadColonyNames();
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("Not expected location definition"), std::string::npos) << log;
    EXPECT_NE(log.find("Missing information for cityname definition"), std::string::npos) << log;
    EXPECT_NE(log.find("Expected cityname as header"), std::string::npos) << log;

    CKVCity elsewhere;
    elsewhere.SetName("Port Royal");
    // The city in province 4 only serves to make a name count as taken. Renaming it later frees
    // Port Royal and blocks Bayside, in capitals to show that case is ignored.
    P(4).SetCity(&elsewhere);
    EXPECT_EQ(ChooseColonyName(3, 2), "Port Royal") << "the province's own name, though in use";
    EXPECT_EQ(ChooseColonyName(3, 5), "Bayside") << "the region's name";
    elsewhere.SetName("BAYSIDE");
    EXPECT_EQ(ChooseColonyName(3, 5), "Newtown") << "the region's name is taken: a generic one";
    // The province outlives the local city, so the pointer is cleared before the city goes away.
    P(4).SetCity(nullptr);

    // The new settlement is renamed on every machine tomorrow.
    PickColonyName(2, a);
    GameDate tomorrow = GetCurrentDate();
    AddDaysToDate(tomorrow, 1);
    int renames = 0;
    GetScheduler().ForEachEvent([&](CKVEvent* e) {
        // The pointer form of the cast gives null for other kinds of event, which are passed over
        // and not treated as failures.
        auto* rename = dynamic_cast<CKVRenameObjectEvent*>(e);
        if (rename == nullptr) return;
        ++renames;
        EXPECT_EQ(rename->GetDate(), tomorrow);
        // The rename is addressed to the province by its number, not to a city object.
        EXPECT_EQ(rename->GetRecord().object, (CKVID{kIdTypeProvince, 2}));
        EXPECT_STREQ(rename->GetRecord().name, "Port Royal");
    });
    EXPECT_EQ(renames, 1);
}

}  // namespace
