/*
 * Reads the leading block of a scenario file and resets the options to match it.
 */
#include "frontend/scenario_options.h"

#include "core/script_reader.h"
#include "core/script_token.h"
#include "frontend/config_record.h"
#include "game/scenario_information.h"

std::unique_ptr<CKVScenarioInformation> ReadScenarioHeader(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    ParseContext context(path, "r");
    // Consumes the opening brace, so Read starts inside the block.
    if (ReadTriple(&context) != 1 || context.key.type != KW_header || context.value.type != kTokenOpenBrace)
        return nullptr;
    auto header = std::make_unique<CKVScenarioInformation>();
    if (header->Read(&context) != 0) header.reset();
    return header;
}

bool TakeChosenGameOptions(const char* path) {
    // Must precede the read, which fills the list anew; if the header cannot be read, the old
    // options stay deleted.
    DeleteAllOptions();
    const std::unique_ptr<CKVScenarioInformation> header = ReadScenarioHeader(path);
    return header != nullptr && LoadConfigForSave(path, !header->optionFile.empty());
}
