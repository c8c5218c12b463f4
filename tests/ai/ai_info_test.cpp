// The AI report: a small agent tree built through the reads the report
// takes, written to logs\ai_info.txt and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "core/kvid.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "military/unit.h"
#include "support/data_folder.h"
#include "support/engine_state.h"
#include "world/Province.h"

namespace {

class SizedArmy : public CKVLandUnit {
public:
    explicit SizedArmy(std::int32_t size) : size_(size) {}
    std::int32_t GetSize() const override { return size_; }

private:
    std::int32_t size_;
};

// An agent answering what the test gives it.
class Agent : public CAIAgent {
public:
    Agent(const char* type, std::int32_t id) : type_(type) { SetID(CKVID{kIdTypeServer, id}); }
    const char* GetTypeName() const override { return type_; }
    std::vector<CAIAgent*> GetChildren() const override { return children; }
    std::vector<CKVUnit*> GetArmies() const override { return armies; }
    std::vector<CKVUnit*> GetFleets() const override { return fleets; }
    bool IsMilitaryPlan() const override { return military; }
    bool IsExplorationPlan() const override { return exploration; }
    std::int32_t GetTargetProvince() const override { return target; }
    float GetRootPriority() const override { return priority; }
    std::vector<std::int32_t> GetAreaProvinces() const override { return area; }
    std::int32_t GetBaseProvince() const override { return base; }
    std::int32_t GetKingMode() const override { return mode; }
    CAIAgent* GetArchitect() const override { return architect; }
    std::int32_t GetForeignTarget() const override { return foreignTarget; }
    std::vector<CAIAgent*> GetGenerals() const override { return generals; }
    CAIAgent* GetExpansionMinister() const override { return expansion; }
    std::vector<CAIAgent*> GetAdmirals() const override { return admirals; }

    std::vector<CAIAgent*> children, generals, admirals;
    std::vector<CKVUnit*> armies, fleets;
    bool military = false, exploration = false;
    std::int32_t target = -1, base = -1, mode = 0, foreignTarget = 0;
    float priority = 0.0f;
    std::vector<std::int32_t> area;
    CAIAgent* architect = nullptr;
    CAIAgent* expansion = nullptr;

private:
    const char* type_;
};

class AIInfoTest : public test::EngineStateTest {
protected:
    AIInfoTest() {
        data.Write("logs/.keep", "");
        CreateProvinceArray();
        for (std::int32_t id = 1; id <= 20; ++id) GetProvince(id)->SetName("P" + std::to_string(id));
        country.capital = 7;
    }
    ~AIInfoTest() override {
        set_mod_dir(nullptr);
        DestroyProvinceArray();
    }
    std::string Report() const { return data.Read("logs/ai_info.txt"); }

    test::DataFolder data;
    CKVAI country{5};
};

TEST_F(AIInfoTest, ACountryWithoutAKingWritesItsHeadingAndAskingTwiceAppends) {
    country.WriteAIInfo();
    const std::string heading = "\r\n\r\n\r\n" + std::string(GetText("---")) + "\r\n-------------------\r\n";
    EXPECT_EQ(Report(), heading);
    country.WriteAIInfo();
    EXPECT_EQ(Report(), heading + heading) << "the file is never truncated";
}

TEST_F(AIInfoTest, TheTreeIsWrittenInOrderWithItsSizesAreasAndBases) {
    SizedArmy big(3000), small(500);
    SizedArmy ship(4);
    Agent king("King", 1), architect("Architect", 2), build("BuildArmyPlan", 3);
    Agent general("General", 4), conquer("ConquerPlan", 5), transport("TransportPlan", 6);
    Agent expansion("ExpansionMinister", 7), explore("ExploreProvincePlan", 8), other("GenocidePlan", 9);
    Agent admiral("Admiral", 10);
    king.mode = 1;
    king.architect = &architect;
    architect.children = {&build};
    build.target = 3;
    king.generals = {&general};
    king.expansion = &expansion;
    king.admirals = {&admiral};
    general.area = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    general.children = {&conquer};
    conquer.military = true;
    conquer.target = 2;
    conquer.priority = 1.5f;
    conquer.armies = {&big, &small};
    conquer.children = {&transport};
    transport.fleets = {&ship};
    expansion.children = {&explore, &other};
    explore.exploration = true;
    explore.target = 9;
    explore.priority = 2.0f;
    explore.armies = {&small};
    other.armies = {&big};
    admiral.area = {11, 12, 13, 14, 15, 16, 17, 18, 19};
    admiral.base = 4;
    country.king = &king;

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
    country.king = nullptr;
}

TEST_F(AIInfoTest, WithAModActiveTheReportLiesInTheModsLogsFolder) {
    data.Write("mods/demo/logs/.keep", "");
    set_mod_dir("demo");
    country.WriteAIInfo();
    EXPECT_NE(data.Read("mods/demo/logs/ai_info.txt").find("-------------------"), std::string::npos);
}

}  // namespace
