// The computer-run country. Stand-in until the computer player is built: a
// country that answers that the computer runs it, with the agent that
// stands for its king; CreateCountry makes it only on the authority.
#pragma once

#include <cstdio>

#include "country/country.h"

class CAIAgent;

class CKVAI : public CKVCountry {
public:
    CKVAI() = default;
    explicit CKVAI(std::int32_t index) : CKVCountry(index) {}
    ~CKVAI() override = default;

    bool IsAIControlled() const override { return true; }

    // Appends the report of the country's agent tree to logs\ai_info.txt
    // (the mod's logs folder while a mod is active); a country without a
    // king writes its heading only. Nothing when the file cannot be opened.
    void WriteAIInfo();

    // The root agent; not owned (null until the agent tree makes it).
    CAIAgent* king = nullptr;
};

// Writes the children of the agent, each followed by its own children one
// level deeper (four blanks a level).
void WriteAgentTree(const CAIAgent& agent, std::FILE* file, std::int32_t indent);
