// The console's `ai` report of a real computer-run country after a short
// run of the sample campaign: its heading, the king's focus, the architect's
// first plan, the foreign minister's target, every general with its plans,
// area and base, the expansion minister and every admiral, in that order,
// each agent of the tree on a line of its own at its depth.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "ai/proposal_answers.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"
#include "ui/console.h"
#include "world/Province.h"

namespace test {
namespace {

// Cuts the text at each "\r\n" and keeps blank lines as empty strings, so "a\r\n\r\nb" gives "a",
// "" and "b". A break at the very end adds no empty line after it, which lets AtEnd hold once the
// last written line is read. Empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// Counts everything below the agent at any depth, but not the agent itself: two children with
// three plans each make 8. Null child slots are skipped.
std::size_t CountAgents(const CAIAgent& agent) {
    std::size_t count = 0;
    for (const CAIAgent* child : agent.GetChildren())
        if (child != nullptr) count += 1 + CountAgents(*child);
    return count;
}

// The texts one after the other.
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// A negative index is never looked up; it gives "", as does an index without a province, so
// callers may pass a missing target or base as it is.
const char* NameOf(std::int32_t province) {
    const CProvince* p = province >= 0 ? GetProvince(province) : nullptr;
    return p != nullptr ? p->GetName() : "";
}

// Reads the report line by line against the agents it describes.
class ReportReader {
public:
    explicit ReportReader(const std::string& text) : lines_(SplitLines(text)) {}

    // Past the end it returns a marker and leaves at_ alone, so a report that is too short fails
    // as a text mismatch and not as a read out of bounds. The references stay valid because lines_
    // doesn't change after construction.
    const std::string& Next() {
        static const std::string kNone = "<end of the report>";
        return at_ < lines_.size() ? lines_[at_++] : kNone;
    }

    // The agent's children, each on its line at its depth with its id,
    // then its own children.
    void ExpectTree(const CAIAgent& agent, int depth) {
        // The two forms differ in more than the priority: a military plan has "(#12) for ..." and
        // two tabs, any other agent "#(12)" and three. Both capture the id as group 1, so the
        // check below serves either.
        static const std::regex kMilitary(R"(\* \S+ \(#(\d+)\) for [^\t]*\t\t\(Prio -?\d+\.\d\d, army size \d+, navy size \d+\))");
        static const std::regex kOther(R"(\* \S+ #\((\d+)\)\t\t\t\(army size \d+, navy size \d+\))");
        for (const CAIAgent* child : agent.GetChildren()) {
            // An empty slot has no line in the report, so it must be passed over before Next is
            // called.
            if (child == nullptr) continue;
            const std::string& line = Next();
            const std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
            // This only proves that the indent is at least deep enough; the full match below,
            // which has to begin at the "*", rejects any extra space. A failed ASSERT leaves only
            // this call, so the callers up the recursion go on reading from the next line.
            ASSERT_EQ(line.compare(0, indent.size(), indent), 0) << line;
            const std::string rest = line.substr(indent.size());
            std::smatch match;
            ASSERT_TRUE(std::regex_match(rest, match, child->IsMilitaryPlan() ? kMilitary : kOther)) << line;
            EXPECT_EQ(match[1].str(), std::to_string(child->GetAgentId())) << line;
            EXPECT_NE(rest.find(child->GetTypeName()), std::string::npos) << line;
            // Depth first: the child's whole subtree is read before its next sibling, as each call
            // moves the one shared position in the report.
            ExpectTree(*child, depth + 1);
        }
    }

    // " Area is: " with one name for each province of the area.
    void ExpectArea(const CAIAgent& minister, std::size_t perLine) {
        const std::vector<std::int32_t> area = minister.GetAreaProvinces();
        std::string joined;
        std::string line = Next();
        ASSERT_EQ(line.rfind(" Area is: ", 0), 0u) << line;
        // 10 is the length of " Area is: ". An empty area still needs this line, with nothing
        // after the prefix.
        joined = line.substr(10);
        // Every `perLine` names the area goes on, after a tab, on a line
        // of its own.
        for (std::size_t rows = (area.size() + perLine - 1) / perLine; rows > 1; --rows) {
            line = Next();
            ASSERT_EQ(line.rfind('\t', 0), 0u) << line;
            // Only the tab is dropped, so the ", " between two rows has to be in the report itself
            // for the joined text to match.
            joined += line.substr(1);
        }
        std::string expected;
        for (std::size_t i = 0; i < area.size(); ++i) {
            if (i > 0) expected += ", ";
            expected += NameOf(area[i]);
        }
        EXPECT_EQ(joined, expected);
    }

    bool AtEnd() const { return at_ >= lines_.size(); }

private:
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
};

// The computer-run country whose king holds the most agents, generals and
// admirals among them.
CKVAI* BusiestComputerCountry() {
    CKVAI* best = nullptr;
    std::size_t most = 0;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        // The cast gives null both for an index without a country and for a country that isn't a
        // CKVAI.
        auto* ai = dynamic_cast<CKVAI*>(GetCountryByIndex(index));
        if (ai == nullptr || ai->king == nullptr || ai->king->GetGenerals().empty() ||
            ai->king->GetAdmirals().empty())
            continue;
        const std::size_t agents = CountAgents(*ai->king);
        // Strictly greater, so of countries with equal counts the lowest index wins and the choice
        // is repeatable.
        if (agents > most) {
            most = agents;
            best = ai;
        }
    }
    return best;
}

TEST(HeadlessAIReport, TheConsoleWritesARealCountrysAgentTreeInItsOrder) {
    TempFolder folder;
    HeadlessOptions options = SampleCampaignOptions(11, 10, false);
    options.startTechnology = 20;
    options.startTreasury = 3000.0f;
    options.wars = {{"UCQ", "ENG"}};
    HeadlessGame game(folder.Root(), options);
    ASSERT_TRUE(game.Built());
    for (int month = 0; month < 6; ++month) game.RunMonth();
    std::filesystem::create_directories(folder.Root() / "logs");

    CKVAI* country = BusiestComputerCountry();
    ASSERT_NE(country, nullptr) << "no computer-run country with generals and admirals";
    const CAIKing& king = *country->king;
    CConsole* console = CreateConsole();
    console->SetInputLine(Cat({"ai ", country->tag}));
    console->ExecuteCommand();
    DestroyConsole();

    const std::string text = folder.Read("logs/ai_info.txt");
    std::printf("%s", text.c_str());
    ASSERT_EQ(text.rfind("\r\n\r\n\r\n", 0), 0u) << "the report starts with three blank lines";
    // Skips the six characters of the three line breaks checked above.
    ReportReader report(text.substr(6));
    EXPECT_EQ(report.Next(), GetCountryDisplayName(country->GetIndex()));
    EXPECT_EQ(report.Next(), "-------------------");
    static const char* const kModes[] = {"Dominance", "Buildup", "Colonize"};
    // Both bounds are asserted first because the focus is used as an index into kModes.
    ASSERT_GE(king.GetFocus(), 0);
    ASSERT_LE(king.GetFocus(), 2);
    EXPECT_EQ(report.Next(), Cat({kModes[king.GetFocus()], " mode"}));
    // Without an architect, or with one that has no plan, no line is expected and the next one
    // read is the foreign minister's.
    if (const CAIAgent* architect = king.GetArchitect(); architect != nullptr && !architect->GetChildren().empty()) {
        const CAIAgent& plan = *architect->GetChildren().front();
        EXPECT_EQ(report.Next(), Cat({"Architect: ", plan.GetTypeName(), " targeting ", NameOf(plan.GetTargetProvince())}));
    }
    const std::int32_t warTarget = ForeignMinisterWarTarget(king);
    // With no target (0) the line is still expected, ending in the space after "targeting".
    const std::string target = warTarget != 0 ? GetCountryDisplayName(warTarget) : "";
    EXPECT_EQ(report.Next(), Cat({"Foreign minister: targeting ", target}));
    EXPECT_EQ(report.Next(), "");

    const CProvince* capital = country->GetCapitalProvince();
    for (const CAIAgent* general : king.GetGenerals()) {
        const std::int32_t base = general->GetBaseProvince();
        // A general without a base (negative) is reported at the capital, or with an empty name if
        // there is no capital either.
        const std::string baseName = base >= 0 ? NameOf(base) : capital != nullptr ? capital->GetName() : "";
        // The heading counts direct children only, unlike CountAgents, which goes down the whole
        // tree.
        EXPECT_EQ(report.Next(), Cat({"General with ", std::to_string(general->GetChildren().size()), " agents in ",
                                      std::to_string(general->GetAreaProvinces().size()), " provinces based in ",
                                      baseName, ":"}));
        report.ExpectArea(*general, 11);
        report.ExpectTree(*general, 0);
    }
    EXPECT_EQ(report.Next(), "");
    EXPECT_EQ(report.Next(), "Expansion minister:");
    if (const CAIAgent* minister = king.GetExpansionMinister())
        for (const CAIAgent* plan : minister->GetChildren()) {
            // The plan's own line is checked only for its bullet; its children are then matched in
            // full, one level deeper.
            EXPECT_EQ(report.Next().rfind("* ", 0), 0u);
            report.ExpectTree(*plan, 1);
        }
    EXPECT_EQ(report.Next(), "");
    for (const CAIAgent* admiral : king.GetAdmirals()) {
        EXPECT_EQ(report.Next(), Cat({"Admiral with ", std::to_string(admiral->GetChildren().size()), " agents in ",
                                      std::to_string(admiral->GetAreaProvinces().size()), " provinces:"}));
        // An admiral's area breaks after 8 names, a general's after 11.
        report.ExpectArea(*admiral, 8);
        report.ExpectTree(*admiral, 0);
    }
    // The message is evaluated only on failure, and then shows the first line left over.
    EXPECT_TRUE(report.AtEnd()) << report.Next();

    // Asked again, the report is appended.
    console = CreateConsole();
    console->SetInputLine(Cat({"ai ", country->tag}));
    console->ExecuteCommand();
    DestroyConsole();
    // No day is run between the two commands, so the second report must equal the first, its
    // leading blank lines included.
    EXPECT_EQ(folder.Read("logs/ai_info.txt"), text + text);
}

}  // namespace
}  // namespace test
