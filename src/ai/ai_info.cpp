// The AI report: a computer-run country's agent tree appended to
// logs\ai_info.txt, for the people who tune the computer player.
#include <cstdio>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "ai/plan.h"
#include "ai/proposal_answers.h"
#include "ai/request.h"
#include "core/mod_file.h"
#include "country/countrydb.h"
#include "military/unit.h"
#include "world/Province.h"

namespace {

constexpr const char* kModeNames[] = {"Dominance", "Buildup", "Colonize"};
constexpr std::size_t kAreaTextLimit = 10000;

const char* AiInfoProvinceName(std::int32_t id) {
    const CProvince* province = id >= 0 ? GetProvince(id) : nullptr;
    return province != nullptr ? province->GetName() : "";
}

const char* ModeName(std::int32_t mode) { return mode >= 0 && mode <= 2 ? kModeNames[mode] : "Unknown"; }

std::int32_t SummedSize(const std::vector<CKVUnit*>& units) {
    std::int32_t total = 0;
    for (const CKVUnit* unit : units)
        if (unit != nullptr) total += unit->GetSize();
    return total;
}

// The area's province names joined by ", ", the line broken with a tab
// after every `perLine` names; at most 10,000 characters.
std::string JoinArea(const std::vector<std::int32_t>& provinces, std::size_t perLine) {
    std::string text;
    for (std::size_t i = 0; i < provinces.size(); ++i) {
        std::string part = i == 0 ? std::string() : std::string(", ");
        if (i > 0 && i % perLine == 0) part += "\r\n\t";
        part += AiInfoProvinceName(provinces[i]);
        if (text.size() + part.size() > kAreaTextLimit) break;
        text += part;
    }
    return text;
}

void WriteIndent(std::FILE* file, std::int32_t indent) {
    for (std::int32_t i = 0; i < indent; ++i) std::fputs("    ", file);
}

// A plan's line with its target, priority and units: a military plan in an
// agent tree, an exploration or genocide plan of the expansion minister.
void WritePlanWithTarget(std::FILE* file, const CAIAgent& plan) {
    std::fprintf(file, "* %s (#%d) for %s\t\t(Prio %.2f, army size %d, navy size %d)\r\n", plan.GetTypeName(),
                 plan.GetAgentId(), AiInfoProvinceName(plan.GetTargetProvince()),
                 static_cast<double>(plan.GetRootPriority()), SummedSize(plan.GetArmies()),
                 SummedSize(plan.GetFleets()));
}

}  // namespace

void WriteAgentTree(const CAIAgent& agent, std::FILE* file, std::int32_t indent) {
    for (const CAIAgent* child : agent.GetChildren()) {
        if (child == nullptr) continue;
        WriteIndent(file, indent);
        if (child->IsMilitaryPlan())
            WritePlanWithTarget(file, *child);
        else
            std::fprintf(file, "* %s #(%d)\t\t\t(army size %d, navy size %d)\r\n", child->GetTypeName(),
                         child->GetAgentId(), SummedSize(child->GetArmies()), SummedSize(child->GetFleets()));
        WriteAgentTree(*child, file, indent + 1);
    }
}

namespace {

// What every section of the report reads and where it writes.
struct ReportContext {
    const CKVAI& country;
    const CAIKing& king;
    std::FILE* file;
};

// A general's or an admiral's lines: its count of plans and of provinces
// (and a general's base), its area broken after every `perLine` names, and
// its tree.
void WriteMilitaryMinister(std::FILE* file, const CAIAgent& minister, const char* kind, const char* base,
                           std::size_t perLine) {
    const std::vector<std::int32_t> area = minister.GetAreaProvinces();
    std::fprintf(file, "%s with %d agents in %d provinces", kind, static_cast<int>(minister.GetChildren().size()),
                 static_cast<int>(area.size()));
    if (base != nullptr) std::fprintf(file, " based in %s", base);
    std::fprintf(file, ":\r\n Area is: %s\r\n", JoinArea(area, perLine).c_str());
    WriteAgentTree(minister, file, 0);
}

// ---- One section for each kind of agent, in the report's order ----

// The king: its focus.
void WriteKingSection(const ReportContext& report) {
    std::fprintf(report.file, "%s mode\r\n", ModeName(report.king.GetFocus()));
}

// The architect: its first plan and that plan's province (nothing while
// it plans nothing).
void WriteArchitectSection(const ReportContext& report) {
    const CAIAgent* architect = report.king.GetArchitect();
    if (architect == nullptr) return;
    const std::vector<CAIAgent*> plans = architect->GetChildren();
    if (plans.empty() || plans.front() == nullptr) return;
    std::fprintf(report.file, "Architect: %s targeting %s\r\n", plans.front()->GetTypeName(),
                 AiInfoProvinceName(plans.front()->GetTargetProvince()));
}

// The foreign minister: the country it targets for war, empty for none.
void WriteForeignMinisterSection(const ReportContext& report) {
    const std::int32_t target = ForeignMinisterWarTarget(report.king);
    std::fprintf(report.file, "Foreign minister: targeting %s\r\n\r\n",
                 target != 0 ? GetCountryDisplayName(target) : "");
}

// Every general: its plans, its area and its base (the capital for a
// general without one).
void WriteGeneralsSection(const ReportContext& report) {
    const CProvince* capital = report.country.GetCapitalProvince();
    for (const CAIAgent* general : report.king.GetGenerals()) {
        if (general == nullptr) continue;
        const std::int32_t base = general->GetBaseProvince();
        const char* baseName = base >= 0 ? AiInfoProvinceName(base) : (capital != nullptr ? capital->GetName() : "");
        WriteMilitaryMinister(report.file, *general, "General", baseName, 11);
    }
}

// The expansion minister: each of its plans with its tree; a plan that
// leads one unit from target to target (exploration, genocide) names its
// target and priority.
void WriteExpansionMinisterSection(const ReportContext& report) {
    std::fputs("\r\nExpansion minister:\r\n", report.file);
    if (const CAIAgent* minister = report.king.GetExpansionMinister()) {
        for (const CAIAgent* plan : minister->GetChildren()) {
            if (plan == nullptr) continue;
            if (plan->IsExplorationPlan())
                WritePlanWithTarget(report.file, *plan);
            else
                std::fprintf(report.file, "* %s (#%d)\t\t\t(army size %d)\r\n", plan->GetTypeName(),
                             plan->GetAgentId(), SummedSize(plan->GetArmies()));
            WriteAgentTree(*plan, report.file, 1);
        }
    }
    std::fputs("\r\n", report.file);
}

// Every admiral: its plans and its sea area.
void WriteAdmiralsSection(const ReportContext& report) {
    for (const CAIAgent* admiral : report.king.GetAdmirals()) {
        if (admiral == nullptr) continue;
        WriteMilitaryMinister(report.file, *admiral, "Admiral", nullptr, 8);
    }
}

// The report's sections in order: a new kind of agent with lines of its
// own adds its function here.
using ReportSection = void (*)(const ReportContext&);
constexpr ReportSection kReportSections[] = {
    WriteKingSection,    WriteArchitectSection,         WriteForeignMinisterSection,
    WriteGeneralsSection, WriteExpansionMinisterSection, WriteAdmiralsSection,
};

}  // namespace

void CKVAI::WriteAIInfo() {
    std::FILE* file = open_modifiable_file("logs\\ai_info.txt", "ab");
    if (file == nullptr) return;
    std::fprintf(file, "\r\n\r\n\r\n%s\r\n-------------------\r\n", GetCountryDisplayName(GetIndex()));
    if (king != nullptr) {
        const ReportContext report{*this, *king, file};
        for (ReportSection section : kReportSections) section(report);
    }
    std::fclose(file);
}

std::vector<std::string> CKVAI::DescribeKingForConsole() const {
    std::vector<std::string> lines;
    if (king == nullptr) return lines;
    char text[512];
    // A plan's line: its priority, its type's name and its money.
    auto planLine = [&](const CAIPlan* plan, float money) {
        std::snprintf(text, sizeof text, "%%666Prio %.2f - %s (%.2f ducats)\n",
                      static_cast<double>(plan != nullptr ? plan->GetPriority() : 0.0f),
                      plan != nullptr ? plan->GetTypeName() : "", static_cast<double>(money));
        lines.emplace_back(text);
    };
    std::snprintf(text, sizeof text, "%%777AI King: %d ducats\n", static_cast<int>(king->GetMoney()));
    lines.emplace_back(text);

    std::vector<const CAIPlan*> owners;
    for (auto* node = king->GetHolderList(kRequestMoney).GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && node->item != nullptr) owners.push_back(node->item);
    std::snprintf(text, sizeof text, "%%777AI Money Owners: %d agents\n", static_cast<int>(owners.size()));
    lines.emplace_back(text);
    for (std::size_t i = 0; i < owners.size() && i < 5; ++i) planLine(owners[i], owners[i]->GetMoney());

    std::vector<const CAIRequest*> open;
    king->GetRequestList(kRequestMoney).ForEach([&](const CAIRequest* request) {
        if (request != nullptr && !request->IsSatisfied()) open.push_back(request);
    });
    std::snprintf(text, sizeof text, "%%777AI Money Requests: %d plans\n", static_cast<int>(open.size()));
    lines.emplace_back(text);
    for (std::size_t i = 0; i < open.size() && i < 7; ++i) planLine(open[i]->GetPlan(), open[i]->GetAmount());

    const std::vector<CAIAgent*> generals = king->GetGenerals();
    std::int32_t plans = 0;
    for (const CAIAgent* general : generals)
        if (general != nullptr) plans += general->GetChildList().GetCount();
    std::snprintf(text, sizeof text, "%%666%d generals with %d plans\n", static_cast<int>(generals.size()),
                  static_cast<int>(plans));
    lines.emplace_back(text);
    return lines;
}
