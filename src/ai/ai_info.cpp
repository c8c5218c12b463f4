// The AI report: a computer-run country's agent tree appended to
// logs\ai_info.txt, for the people who tune the computer player.
#include <cstdio>
#include <string>
#include <vector>

#include "ai/agent.h"
#include "ai/ai_country.h"
#include "ai/king.h"
#include "ai/plan.h"
#include "ai/request.h"
#include "core/mod_file.h"
#include "country/countrydb.h"
#include "military/unit.h"
#include "world/Province.h"

namespace {

constexpr const char* kModeNames[] = {"Dominance", "Buildup", "Colonize"};
constexpr std::size_t kAreaTextLimit = 10000;

const char* ProvinceName(std::int32_t id) {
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
        part += ProvinceName(provinces[i]);
        if (text.size() + part.size() > kAreaTextLimit) break;
        text += part;
    }
    return text;
}

void WriteIndent(std::FILE* file, std::int32_t indent) {
    for (std::int32_t i = 0; i < indent; ++i) std::fputs("    ", file);
}

}  // namespace

void WriteAgentTree(const CAIAgent& agent, std::FILE* file, std::int32_t indent) {
    for (const CAIAgent* child : agent.GetChildren()) {
        if (child == nullptr) continue;
        WriteIndent(file, indent);
        const std::int32_t armies = SummedSize(child->GetArmies());
        const std::int32_t fleets = SummedSize(child->GetFleets());
        if (child->IsMilitaryPlan()) {
            std::fprintf(file, "* %s (#%d) for %s\t\t(Prio %.2f, army size %d, navy size %d)\r\n",
                         child->GetTypeName(), child->GetAgentId(), ProvinceName(child->GetTargetProvince()),
                         static_cast<double>(child->GetRootPriority()), armies, fleets);
        } else {
            std::fprintf(file, "* %s #(%d)\t\t\t(army size %d, navy size %d)\r\n", child->GetTypeName(),
                         child->GetAgentId(), armies, fleets);
        }
        WriteAgentTree(*child, file, indent + 1);
    }
}

void CKVAI::WriteAIInfo() {
    std::FILE* file = open_modifiable_file("logs\\ai_info.txt", "ab");
    if (file == nullptr) return;
    std::fprintf(file, "\r\n\r\n\r\n%s\r\n-------------------\r\n", GetCountryDisplayName(GetIndex()));
    if (king == nullptr) {
        std::fclose(file);
        return;
    }
    std::fprintf(file, "%s mode\r\n", ModeName(king->GetFocus()));
    if (const CAIAgent* architect = king->GetArchitect()) {
        const std::vector<CAIAgent*> plans = architect->GetChildren();
        if (!plans.empty() && plans.front() != nullptr)
            std::fprintf(file, "Architect: %s targeting %s\r\n", plans.front()->GetTypeName(),
                         ProvinceName(plans.front()->GetTargetProvince()));
    }
    const std::int32_t target = king->GetWarTarget();
    std::fprintf(file, "Foreign minister: targeting %s\r\n\r\n", target != 0 ? GetCountryDisplayName(target) : "");

    const CProvince* capital = GetCapitalProvince();
    for (const CAIAgent* general : king->GetGenerals()) {
        if (general == nullptr) continue;
        const std::vector<std::int32_t> area = general->GetAreaProvinces();
        const std::int32_t base = general->GetBaseProvince();
        const char* baseName = base >= 0 ? ProvinceName(base) : (capital != nullptr ? capital->GetName() : "");
        std::fprintf(file, "General with %d agents in %d provinces based in %s:\r\n",
                     static_cast<int>(general->GetChildren().size()), static_cast<int>(area.size()), baseName);
        std::fprintf(file, " Area is: %s\r\n", JoinArea(area, 11).c_str());
        WriteAgentTree(*general, file, 0);
    }

    std::fputs("\r\nExpansion minister:\r\n", file);
    if (const CAIAgent* minister = king->GetExpansionMinister()) {
        for (const CAIAgent* plan : minister->GetChildren()) {
            if (plan == nullptr) continue;
            const std::int32_t armies = SummedSize(plan->GetArmies());
            if (plan->IsExplorationPlan()) {
                std::fprintf(file, "* %s (#%d) for %s\t\t(Prio %.2f, army size %d, navy size %d)\r\n",
                             plan->GetTypeName(), plan->GetAgentId(), ProvinceName(plan->GetTargetProvince()),
                             static_cast<double>(plan->GetRootPriority()), armies, SummedSize(plan->GetFleets()));
            } else {
                std::fprintf(file, "* %s (#%d)\t\t\t(army size %d)\r\n", plan->GetTypeName(), plan->GetAgentId(),
                             armies);
            }
            WriteAgentTree(*plan, file, 1);
        }
    }
    std::fputs("\r\n", file);

    for (const CAIAgent* admiral : king->GetAdmirals()) {
        if (admiral == nullptr) continue;
        const std::vector<std::int32_t> area = admiral->GetAreaProvinces();
        std::fprintf(file, "Admiral with %d agents in %d provinces:\r\n", static_cast<int>(admiral->GetChildren().size()),
                     static_cast<int>(area.size()));
        std::fprintf(file, " Area is: %s\r\n", JoinArea(area, 8).c_str());
        WriteAgentTree(*admiral, file, 0);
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
    for (auto* node = king->GetRequestList(kRequestMoney).GetHead(); node != nullptr; node = node->next)
        if (!node->deleted && node->item != nullptr && !node->item->IsSatisfied()) open.push_back(node->item);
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
