// The computer-run country. Stand-in until the computer player is built: a
// country that answers that the computer runs it and overrides nothing
// else yet; CreateCountry makes it only on the authority.
#pragma once

#include "country/country.h"

class CKVAI : public CKVCountry {
public:
    CKVAI() = default;
    ~CKVAI() override = default;

    bool IsAIControlled() const override { return true; }
};
