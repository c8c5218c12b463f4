// The questions a player is asked before an order to build in a province:
// the question text (the key's text with the province's name, the price
// and the months it takes) goes into the shared question buffer and the
// player's confirmation dialog opens with the province and the dialog
// kind, whose "yes" sends the build request.
#pragma once

#include <cstdint>

class CKVPlayer;

// The confirmation kinds of the city improvements.
inline constexpr std::int32_t kConfirmBailiff = 5;
inline constexpr std::int32_t kConfirmCourthouse = 6;
inline constexpr std::int32_t kConfirmCityRights = 7;
inline constexpr std::int32_t kConfirmBarracks = 8;
inline constexpr std::int32_t kConfirmShipyard = 9;

// Asks the question of the key about the province (1..2019); the roll-over
// texts are cleared first. A province outside the map is refused with a
// log line. True when the dialog opened.
bool AskBuildConfirmation(CKVPlayer& player, std::int32_t province, std::int32_t kind, const char* key,
                          std::int32_t price, float months);

// The improvement of a confirmation kind (5 to 9): its question key, its
// price for the player and the months of its define. False for another
// kind or a province outside the map.
bool AskImprovementConfirmation(CKVPlayer& player, std::int32_t province, std::int32_t kind);
