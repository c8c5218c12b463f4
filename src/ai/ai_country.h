// The computer-run country. Stand-in until the computer player is built: a
// country that answers that the computer runs it, with the agent that
// stands for its king; CreateCountry makes it only on the authority.
#pragma once

#include "country/country.h"

class CAIAgent;

class CKVAI : public CKVCountry {
public:
    CKVAI() = default;
    explicit CKVAI(std::int32_t index) : CKVCountry(index) {}
    ~CKVAI() override = default;

    bool IsAIControlled() const override { return true; }

    // The root agent; not owned (null until the agent tree makes it).
    CAIAgent* king = nullptr;
};
