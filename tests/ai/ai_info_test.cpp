// The AI report's lines, one of each kind, from a small tree of agents
// under a country's king written to logs\ai_info.txt and read back: the
// breaks of a long area, a general without a base, the expansion
// minister's two kinds of plan. A real country's report after a run of the
// sample campaign is read in tests/e2e/headless_ai_report_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "ai/plan.h"
#include "core/kvid.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "military/unit.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "world/Province.h"

namespace {

// Builds a small tree of agents with fixed ids, names and unit sizes under the king of one
// country, has the country write its report, and compares the text read back with an exact string.
// The unit, plan and minister classes return what the test sets, so a number in the expected text
// can be traced to the test body. The fixture makes the logs folder and the named provinces before
// a report needs them. The agents are locals while the king belongs to the longer-lived country,
// so a test must unhook them from the king before it ends.
class SizedArmy : public CKVLandUnit {
public:
    explicit SizedArmy(std::int32_t size) : size_(size) {}
    std::int32_t GetSize() const override { return size_; }

private:
    std::int32_t size_;
};

// A plan of the report's tree: its name, target, priority and units as the
// test gives them (a fixed identity, so the report's numbers are known).
class Plan : public CAIPlan {
public:
    // The owner is taken from the king, so both belong to one country. The id is the number the
    // report prints after the # sign. The type pointer is kept, not copied, so its text must
    // outlive the plan; the tests pass literals.
    Plan(CAIKing* king, const char* type, std::int32_t id) : CAIPlan(king->GetOwner(), king), type_(type) {
        SetID(CKVID{kIdTypeServer, id});
    }
    // Type 0 whatever the plan's name, so nothing in the expected report can depend on the type
    // number.
    std::int32_t GetPlanType() const override { return 0; }
    const char* GetTypeName() const override { return type_; }
    bool IsMilitaryPlan() const override { return military; }
    bool IsExplorationPlan() const override { return exploration; }
    std::int32_t GetTargetProvince() const override { return target; }
    // The plan's own list is handed out by address and holds pointers to units the test owns, so
    // one army may appear in two plans.
    CKVUnitList* GetArmyList() override { return &armies; }
    CKVUnitList* GetFleetList() override { return &fleets; }

    CKVUnitList armies, fleets;
    // With both flags false, TransportPlan and GenocidePlan are expected without a province or a
    // priority.
    bool military = false, exploration = false;
    std::int32_t target = -1;

private:
    const char* type_;
};

// A minister, general or admiral with its area and base.
class AiInfoMinister : public CAIMinister {
public:
    AiInfoMinister(CAIKing* king, const char* type, std::int32_t id) : CAIMinister(king->GetOwner(), king), type_(type) {
        SetID(CKVID{kIdTypeServer, id});
    }
    const char* GetTypeName() const override { return type_; }
    std::vector<std::int32_t> GetAreaProvinces() const override { return area; }
    std::int32_t GetBaseProvince() const override { return base; }

    std::vector<std::int32_t> area;
    // The general keeps this -1 and is expected as based in P7, the country's capital.
    std::int32_t base = -1;

private:
    const char* type_;
};

class AIInfoTest : public test::EngineStateTest {
protected:
    AIInfoTest() {
        data.Write("logs/.keep", "");
        CreateProvinceArray();
        // Each name repeats its id, so P12 in the expected text is province 12. The areas used go
        // up to 19, within these 20.
        for (std::int32_t id = 1; id <= 20; ++id) GetProvince(id)->SetName("P" + std::to_string(id));
        country.capital = 7;
    }
    ~AIInfoTest() override {
        // Undoes the mod folder one test sets, so the next test writes to the plain logs folder
        // again.
        set_mod_dir(nullptr);
        DestroyProvinceArray();
    }
    std::string Report() const { return data.Read("logs/ai_info.txt"); }

    test::DataFolder data;
    CKVAI country{5};
};

TEST_F(AIInfoTest, ACountryWithoutAKingWritesItsHeadingAndAskingTwiceAppends) {
    delete country.king;  // the country forgets it
    ASSERT_FALSE(country.HasKing());
    country.WriteAIInfo();
    // The expected heading asks GetText for the same key, so the comparison holds whatever text
    // that key gives.
    const std::string heading = "\r\n\r\n\r\n" + std::string(GetText("---")) + "\r\n-------------------\r\n";
    EXPECT_EQ(Report(), heading);
    country.WriteAIInfo();
    EXPECT_EQ(Report(), heading + heading) << "the file is never truncated";
}

TEST_F(AIInfoTest, EveryKindOfLineKeepsItsFormatAndALongAreaBreaksItsLine) {
    SizedArmy big(3000), small(500);
    SizedArmy ship(4);
    CAIKing* king = country.king;
    ASSERT_NE(king, nullptr);
    AiInfoMinister architect(king, "Architect", 2), general(king, "General", 4), expansion(king, "ExpansionMinister", 7),
        admiral(king, "Admiral", 10);
    Plan build(king, "BuildArmyPlan", 3), conquer(king, "ConquerPlan", 5), transport(king, "TransportPlan", 6);
    Plan explore(king, "ExploreProvincePlan", 8), other(king, "GenocidePlan", 9);
    king->SetFocus(kFocusConsolidation);
    king->SetArchitect(&architect);
    architect.AddChild(&build);
    build.target = 3;
    king->Generals().AddTail(&general);
    king->SetExpansionMinister(&expansion);
    king->Admirals().AddTail(&admiral);
    // Twelve provinces carry one, P12, past the break expected after the eleventh.
    general.area = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    general.AddChild(&conquer);
    conquer.military = true;
    conquer.target = 2;
    conquer.SetPriority(1.5f);
    conquer.armies.AddTail(&big);
    conquer.armies.AddTail(&small);
    // Hung under the conquest, not the general: its line is indented and the general still counts
    // 1 agent.
    conquer.AddChild(&transport);
    transport.fleets.AddTail(&ship);
    expansion.AddChild(&explore);
    expansion.AddChild(&other);
    explore.exploration = true;
    explore.target = 9;
    explore.SetPriority(2.0f);
    // The same 500 men also serve in the conquest, where they make 3000 + 500 = 3500. Each plan
    // sums its own lists.
    explore.armies.AddTail(&small);
    other.armies.AddTail(&big);
    admiral.area = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The expected admiral's heading names no base although one is set here, unlike the general's.
    admiral.base = 4;

    country.WriteAIInfo();
    const std::string expected =
        "\r\n\r\n\r\n" + std::string(GetText("---")) +
        "\r\n-------------------\r\n"
        "Buildup mode\r\n"
        "Architect: BuildArmyPlan targeting P3\r\n"
        "Foreign minister: targeting \r\n\r\n"
        "General with 1 agents in 12 provinces based in P7:\r\n"
        " Area is: P1, P2, P3, P4, P5, P6, P7, P8, P9, P10, P11, \r\n\tP12\r\n"
        "* ConquerPlan (#5) for P2\t\t(Prio 1.50, army size 3500, navy size 0)\r\n"
        "    * TransportPlan #(6)\t\t\t(army size 0, navy size 4)\r\n"
        "\r\nExpansion minister:\r\n"
        "* ExploreProvincePlan (#8) for P9\t\t(Prio 2.00, army size 500, navy size 0)\r\n"
        "* GenocidePlan (#9)\t\t\t(army size 3000)\r\n"
        "\r\n"
        "Admiral with 0 agents in 9 provinces:\r\n"
        " Area is: P11, P12, P13, P14, P15, P16, P17, P18, \r\n\tP19\r\n";
    EXPECT_EQ(Report(), expected);
    // The king outlives these locals, so its pointers to them are cleared before they are
    // destroyed.
    king->SetArchitect(nullptr);
    king->SetExpansionMinister(nullptr);
    king->Generals().RemoveAll();
    king->Admirals().RemoveAll();
}

TEST_F(AIInfoTest, WithAModActiveTheReportLiesInTheModsLogsFolder) {
    // The mod's logs folder is made before the mod is switched on. Report() reads the plain
    // folder, so the check below reads the mod's path itself.
    data.Write("mods/demo/logs/.keep", "");
    set_mod_dir("demo");
    country.WriteAIInfo();
    EXPECT_NE(data.Read("mods/demo/logs/ai_info.txt").find("-------------------"), std::string::npos);
}

}  // namespace
