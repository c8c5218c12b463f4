// The game's 60 sound effects: the files of the fixed sound slots that the
// whole program plays by number, and the order start-up loads them in.
//
// Every file lies under sfx\wave\. The sample-world generator writes one
// file for each slot from this same table.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kSoundSlotCount = 60;

// The file of each slot, by slot number.
inline constexpr const char* kSoundSlotFiles[kSoundSlotCount] = {
    "if_click.wav",         "if_close.wav",         "if_error.wav",
    "if_chat.wav",          "if_blip.wav",          "army_select.wav",
    "navy_select.wav",      "army_move.wav",        "navy_move.wav",
    "army_assault.wav",     "army_build.wav",       "navy_build.wav",
    "army_complete.wav",    "navy_complete.wav",    "army_disband.wav",
    "navy_disband.wav",     "army_victory.wav",     "army_loss.wav",
    "navy_victory.wav",     "navy_loss.wav",        "detach_siege.wav",
    "detach_cover.wav",     "land_sword1.wav",      "land_sword2.wav",
    "land_sword3.wav",      "land_musket1.wav",     "land_musket2.wav",
    "land_musket3.wav",     "land_cannon1.wav",     "land_cannon2.wav",
    "land_cannon3.wav",     "sea_cannon1.wav",      "sea_cannon2.wav",
    "sea_cannon3.wav",      "game_victory.wav",     "game_loss.wav",
    "historical_event.wav", "general_success.wav",  "general_failure.wav",
    "game_monarch.wav",     "revolt_init.wav",      "random_event1.wav",
    "random_event2.wav",    "historical_leader.wav", "leader_killed.wav",
    "diplomat_failure.wav", "diplomat_success.wav", "diplomat_breach.wav",
    "diplomat_alert.wav",   "diplomat_war.wav",     "diplomat_peace.wav",
    "colony_build.wav",     "colony_success.wav",   "colony_failure.wav",
    "manufactory_success.wav", "improvement_done.wav", "merchant_success.wav",
    "merchant_failure.wav", "inf_march.wav",        "cav_march.wav"};

// The folder of the sound files and the format of a slot's path.
inline constexpr const char* kSoundSlotPathFormat = "sfx\\wave\\%s";

// The order start-up loads the slots in: 0-4, 5-11, 12-21, 58, 59, 22-33,
// 34-44, 45-50, 51-57. The loading bar's caption is shown again after each
// group; kSoundLoadGroupEnds holds where each group ends in the order.
inline constexpr std::int32_t kSoundLoadOrder[kSoundSlotCount] = {
    0,  1,  2,  3,  4,                              //
    5,  6,  7,  8,  9,  10, 11,                     //
    12, 13, 14, 15, 16, 17, 18, 19, 20, 21,         //
    58, 59, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,  //
    34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,     //
    45, 46, 47, 48, 49, 50,                         //
    51, 52, 53, 54, 55, 56, 57};
inline constexpr std::int32_t kSoundLoadGroupEnds[] = {5, 12, 22, 36, 47, 53, 60};
