// The countries the game runs itself: rebels, natives, pirates and
// mercenaries. Their own rules come later; each kind already answers
// through the shared dispatch table with its own class.
#pragma once

#include "core/game_date.h"
#include "country/country.h"

class CKVRebels : public CKVCountry {
public:
    CKVRebels() = default;
};

class CKVNatives : public CKVCountry {
public:
    CKVNatives() = default;
};

class CKVMercenaries : public CKVCountry {
public:
    CKVMercenaries() = default;
};

class CKVPirates : public CKVCountry {
public:
    CKVPirates() = default;

    GameDate nextSpawnDate;
    std::int32_t lastSpawnZone = 0;
};
