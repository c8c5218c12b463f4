#include "frontend/scenario_options.h"

#include <algorithm>
#include <cstdint>

#include "core/script_reader.h"
#include "core/script_token.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"

namespace {

void Take(std::int32_t value, std::int32_t& field, std::int32_t low, std::int32_t high) {
    if (value != -1) field = std::clamp(value, low, high);
}

}  // namespace

void ApplyScenarioOptions(const CKVScenarioInformation& scenario) {
    ConfigRecord& record = GetConfigRecord();
    Take(scenario.GetOption(kOptionAIAggressive), record.aiAggressiveness, 0, 4);
    Take(scenario.GetOption(kOptionDifficulty), record.difficulty, 0, 4);
    Take(scenario.GetOption(kOptionFogOfWar), record.fogOfWar, 0, 1);
    Take(scenario.GetOption(kOptionConquerCapital), record.conquerCapital, 0, 1);
    Take(scenario.GetOption(kOptionMissions), record.missions, 0, 1);
    Take(scenario.GetOption(kOptionAIEventChoices), record.aiEventChoices, 0, 2);
    Take(scenario.GetOption(kOptionFogOfWarOwner), record.fogOfWarOwner, 0, 2);
    Take(scenario.GetOption(kOptionBadboyWars), record.badboyWars, 0, 1);
    Take(scenario.GetOption(kOptionCivilWars), record.civilWars, 0, 1);
    if (const std::int32_t speed = scenario.GetOption(kOptionGameSpeed); speed != -1)
        record.gameSpeed = std::clamp(speed + 2, 0, 7);
    const std::int32_t baseVP = scenario.GetOption(kOptionBaseVP);
    record.baseVP = baseVP != -1 ? std::clamp(baseVP, 0, 1) : 1;
}

std::unique_ptr<CKVScenarioInformation> ReadScenarioHeader(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    ParseContext context(path, "r");
    if (ReadTriple(&context) != 1 || context.key.type != KW_header || context.value.type != kTokenOpenBrace)
        return nullptr;
    auto header = std::make_unique<CKVScenarioInformation>();
    if (header->Read(&context) != 0) header.reset();
    return header;
}

bool TakeChosenGameOptions(const char* path) {
    DeleteAllOptions();
    const std::unique_ptr<CKVScenarioInformation> header = ReadScenarioHeader(path);
    return header != nullptr && LoadConfigForSave(path, !header->optionFile.empty());
}
