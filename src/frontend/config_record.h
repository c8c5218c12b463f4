// The options record (config.zrk). Stand-in until the front end is built:
// only the fields the engine reads, with their defaults, and no file.
#pragma once

#include <cstdint>
#include <string>

struct ConfigRecord {
    std::int32_t gameSpeed = 2;     // 0 to 7
    std::int32_t sfxVolume = 100;   // 0 to 100
    std::int32_t musicVolume = 100; // 0 to 100
    // The player's name: the name of a hosted session and of the player in
    // one.
    std::string playerName;
};

ConfigRecord& GetConfigRecord();
