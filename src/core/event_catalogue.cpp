/*
 * Holds the fixed description of every event id and a changeable set of builders, one slot per
 * event class. The two halves meet through the class: an id picks a row by position, the row names
 * a class, and that class is the index of a builder slot. Several ids may name the same class and
 * so lead to the same builder. The rows are compile-time constants, while the slots start empty
 * and have to be filled before a lookup by class gives anything back. Lookups with an id or class
 * outside the range get a null or a plain default answer, with no error raised.
 */
#include "core/event_catalogue.h"

#include "core/event_ids.h"
#include "core/text_helpers.h"

namespace {

using enum EventClass;

// False stands for the network kind because the third column of a row ends up in the field that
// HasNetworkForm reads as "local", and that function negates it. The two named constants let the
// long table say which kind is meant, where a bare true or false would be easy to read the wrong
// way round. Row 8 uses this value and so counts as having a network form, while row 13 uses the
// other one and does not.
constexpr bool kNetwork = false;
// Marks a row that HasNetworkForm must turn down whatever its class is. Rows 12 to 19 carry it,
// and so do scattered later ones such as 83, 215 and 353. Being local says nothing about whether
// the id is in use: row 7 is local with the class kGeneric, while row 4 is local with the class
// kNone. When a kind is changed from one to the other, this column is what alters the answer, not
// the class beside it.
constexpr bool kLocal = true;

// One row per id, 0 to 386. Ids without a class are not used; local kinds
// never leave the machine that makes them.
constexpr EventTypeInfo kEventTypes[] = {
    {" APPMSG_CHATSTRING ", kChat, kNetwork},                                      // 0
    {" APPMSG_LOADGAME ", kGeneric, kNetwork},                                     // 1
    {" APPMSG_SCENARIO ", kSetScenario, kNetwork},                                 // 2
    {" APPMSG_COUNTRY ", kSetCountry, kNetwork},                                   // 3
    {nullptr, kNone, kLocal},                                                      // 4
    {" APPSET_VICTORY ", kSetVictory, kNetwork},                                   // 5
    {" APPSET_OPTIONS ", kSetOptions, kNetwork},                                   // 6
    {nullptr, kGeneric, kLocal},                                                   // 7
    {"_CKVEVT_PLAYER_DATA_", kSendPlayer, kNetwork},                               // 8
    {" _CKVEVT_PLAYER_REMOVE_ ", kRemovePlayer, kNetwork},                         // 9
    {"_CKVEVT_SESSION_REMOVED_ ", kGeneric, kNetwork},                             // 10
    {" _CKVEVT_BOOTUP_READY_ ", kBootUp, kNetwork},                                // 11
    {nullptr, kInput, kLocal},                                                     // 12
    {" _CKVEVT_MOUSEMOVE_ ", kInput, kLocal},                                      // 13
    {" _CKVEVT_MOUSELBUP_ ", kInput, kLocal},                                      // 14
    {" _CKVEVT_MOUSERBUP_ ", kInput, kLocal},                                      // 15
    {nullptr, kNone, kLocal},                                                      // 16
    {" _CKVEVT_MOUSELBDOWN_ ", kInput, kLocal},                                    // 17
    {" _CKVEVT_MOUSELBHELD_ ", kInput, kLocal},                                    // 18
    {" _CKVEVT_MOUSELBDOUBLECLICK_ ", kInput, kLocal},                             // 19
    {"_CKVEVT_FRONTEND_COUNTRY_CHANGE_", kTwoCountry, kNetwork},                   // 20
    {" _CKVEVT_KEYUP_ ", kInput, kLocal},                                          // 21
    {" _CKVEVT_TIMER_MONTH_ ", kTimer, kNetwork},                                  // 22
    {" _CKVEVT_TIMER_YEAR_ ", kTimer, kNetwork},                                   // 23
    {" _CKVEVT_TIMER_TICK_LOOP_ ", kGeneric, kNetwork},                            // 24
    {" _CKVEVT_TICK_ANIMATIONS_ ", kAnimTick, kLocal},                             // 25
    {" _CKVEVT_COMBAT_CREATE_", kCombat, kNetwork},                                // 26
    {" _CKVEVT_COMBAT_DELETE_", kCombat, kNetwork},                                // 27
    {" _CKVEVT_COMBAT_REMOVE_UNIT_", kCombat, kNetwork, kCombatUnit},              // 28
    {" _CKVEVT_COMBAT_REMOVE_UNIT_", kCombat, kNetwork, kCombatUnit},              // 29
    {" _CKVEVT_COMBAT_REMOVE_UNIT_", kCombat, kNetwork, kCombatUnit},              // 30
    {" _CKVEVT_COMBAT_PHASE_", kCombat, kNetwork},                                 // 31
    {" _CKVEVT_COMBAT_STARTED_", kCombat, kNetwork},                               // 32
    {" _CKVEVT_COMBAT_ENDED_", kCombat, kNetwork},                                 // 33
    {" _CKVEVT_SIEGE_ASSAULT_", kCombat, kNetwork},                                // 34
    {" _CKVEVT_SIEGE_CHANGEMODE_", kCombat, kNetwork},                             // 35
    {" _CKVEVT_COMBAT_RETREAT_", kRetreat, kNetwork},                              // 36
    {" _CKVEVT_COMBAT_RETREAT_NOW_", kRetreat, kNetwork},                          // 37
    {" _CKVEVT_COMBAT_RESULT_", kCombatResult, kNetwork},                          // 38
    {" _CKVEVT_SIEGE_RESULT_", kSiegeResult, kNetwork},                            // 39
    {" _CKVEVT_CREATE_FORTRESS_UNIT_", kCreateFortressUnit, kNetwork},             // 40
    {" _CKVEVT_FORTRESS_DAMAGE_", kLevel, kNetwork},                               // 41
    {" _CKVEVT_CITY_DAMAGE_", kLevel, kNetwork},                                   // 42
    {" _CKVEVT_UNIT_ADD_DESTINATION_ ", kUnitMove, kNetwork},                      // 43
    {" _CKVEVT_UNIT_PATROL_ ", kPatrol, kNetwork},                                 // 44
    {"_CKVEVT_PROPOSAL_", kTwoCountry, kNetwork},                                  // 45
    {" _CKVEVT_UNITMOVE_ ", kUnitMove, kNetwork},                                  // 46
    {"_CKVEVT_UNITMOVEDATE_", kUnitMoveDate, kNetwork},                            // 47
    {" _CKVEVT_UNITMOVECANCEL_ ", kUnit, kNetwork},                                // 48
    {" _CKVEVT_UNITMOVE_INVALID_ ", kUnit, kNetwork},                              // 49
    {" _CKVEVT_UNITCONTINUE_ ", kUnit, kNetwork},                                  // 50
    {" _CKVEVT_UNITMOVEPATH_", kUnitMovePath, kNetwork},                           // 51
    {" _CKVEVT_UNITMOVE_ADD_DEST_ ", kUnitMoveAddDest, kNetwork},                  // 52
    {" _CKVEVT_UNITDELETE_ ", kUnit, kNetwork},                                    // 53
    {" _CKVEVT_UNITLOSSES_ ", kUnitLosses, kNetwork},                              // 54
    {"_CKVEVT_SET_RETREAT_MORALE_", kRetreatMorale, kNetwork},                     // 55
    {" _CKVEVT_GOTO_FRIENDLY_PROVINCE_ ", kGeneric, kNetwork},                     // 56
    {"_CKVEVT_SET_IN_PROVINCE_", kProv, kNetwork},                                 // 57
    {" _CKVEVT_RENAME_OBJECT_", kRenameObject, kNetwork},                          // 58
    {nullptr, kUnitServerMoveUpdate, kNetwork},                                    // 59
    {nullptr, kProv, kNetwork},                                                    // 60
    {" _CKVEVT_BUILD_FACILITY_ ", kProv, kNetwork},                                // 61
    {" _CKVEVT_REQUEST_SPLIT_ARMY_ ", kUnit, kNetwork},                            // 62
    {" _CKVEVT_REQUEST_CREATE_DETACHMENT_ ", kUnit, kNetwork},                     // 63
    {" _CKVEVT_REQUEST_CREATE_WARSHIPS_DETACHMENT_ ", kUnit, kNetwork},            // 64
    {" _CKVEVT_REQUEST_CREATE_GALLEYS_DETACHMENT_ ", kUnit, kNetwork},             // 65
    {" _CKVEVT_REQUEST_CREATE_TRANSPORTS_DETACHMENT_ ", kUnit, kNetwork},          // 66
    {" _CKVEVT_REQUEST_DETACH_SIEGE_FORCE_", kUnit, kNetwork},                     // 67
    {" _CKVEVT_REQUEST_DETACH_COVER_FORCE_", kUnit, kNetwork},                     // 68
    {" _CKVEVT_REQUEST_DISBAND_UNIT_ ", kUnit, kNetwork},                          // 69
    {" _CKVEVT_DISBAND_UNIT_ ", kUnit, kNetwork},                                  // 70
    {" _CKVEVT_UNIT_HALT_ ", kUnit, kNetwork},                                     // 71
    {" _CKVEVT_UNIT_ASSAULT_ ", kUnit, kNetwork},                                  // 72
    {" _CKVEVT_UNIT_UNLOADONARRIVAL_ ", kUnit, kNetwork},                          // 73
    {" _CKVEVT_UNIT_REMAINONBOARD_ ", kUnit, kNetwork},                            // 74
    {"_CKVEVT_UNIT_FINISH_", kUnit, kNetwork, kUnitFinished},                      // 75
    {" _CKVEVT_REQUEST_MERGE_ ", kUnitMerge, kNetwork},                            // 76
    {nullptr, kGeneric, kNetwork},                                                 // 77
    {" _CKVEVT_REFRESHWINDOWS_ ", kGeneric, kNetwork},                             // 78
    {" _CKVEVT_CLOSEALLWINDOWS_ ", kGeneric, kNetwork},                            // 79
    {" _CKVEVT_GAME_STARTED_ ", kGeneric, kNetwork, kTimer},                       // 80
    {" _CKVEVT_GAME_END_ ", kGeneric, kNetwork},                                   // 81
    {"_CKVEVT_GAME_WINNER_", kWinner, kNetwork},                                   // 82
    {" _CKVEVT_TOGGLE_CONSOLE_ ", kGeneric, kLocal},                               // 83
    {" _CKVEVT_CHAT_WINDOW_ ", kGeneric, kNetwork},                                // 84
    {" _CKVEVT_CHANGE_PLAYER_ ", kGeneric, kNetwork},                              // 85
    {" _CKVEVT_EXCEPTIONAL_TAXES_ ", kGeneric, kNetwork},                          // 86
    {" _CKVEVT_USE_COLONIST_ ", kGeneric, kNetwork},                               // 87
    {" _CKVEVT_USE_DIPLOMAT_ ", kGeneric, kNetwork},                               // 88
    {" _CKVEVT_USE_MERCHANT_ ", kGeneric, kNetwork},                               // 89
    {" _CKVEVT_GET_COLONIST_ ", kGeneric, kNetwork},                               // 90
    {" _CKVEVT_GET_MERCHANT_ ", kGeneric, kNetwork},                               // 91
    {" _CKVEVT_GET_DIPLOMAT_ ", kGeneric, kNetwork},                               // 92
    {" _CKVEVT_LOOT_PROVINCE_", kGeneric, kNetwork},                               // 93
    {" _CKVEVT_UNLOOT_PROVINCE_", kGeneric, kNetwork},                             // 94
    {" _CKVEVT_GAINMONEY_ ", kMoney, kNetwork},                                    // 95
    {" _CKVEVT_LOSEMONEY_ ", kMoney, kNetwork},                                    // 96
    {" _CKVEVT_REQ_GETLOAN_ ", kLoan, kNetwork},                                   // 97
    {" _CKVEVT_REQ_CANCELLOAN_ ", kLoan, kNetwork},                                // 98
    {" _CKVEVT_REQ_PAYLOAN_ ", kLoan, kNetwork},                                   // 99
    {" _CKVEVT_REQ_EXTENDLOAN_ ", kLoan, kNetwork},                                // 100
    {" _CKVEVT_EXEC_GETLOAN_ ", kLoan, kNetwork},                                  // 101
    {" _CKVEVT_EXEC_CANCELLOAN_ ", kLoan, kNetwork},                               // 102
    {" _CKVEVT_EXEC_PAYLOAN_ ", kLoan, kNetwork},                                  // 103
    {" _CKVEVT_EXEC_EXTENDLOAN_ ", kLoan, kNetwork},                               // 104
    {" _CKVEVT_ASKEXTENDLOAN_ ", kLoan, kNetwork},                                 // 105
    {" _CKVEVT_OFFERLOAN_ ", kLoan, kNetwork},                                     // 106
    {"_CKVEVT_ACCEPTLOANMSG_", kCountry, kNetwork},                                // 107
    {"_CKVEVT_DECLINELOANMSG_", kCountry, kNetwork},                               // 108
    {" _CKVEVT_REQUEST_TRANSFER_INFANTRY_ ", kTransferTroops, kNetwork},           // 109
    {" _CKVEVT_REQUEST_TRANSFER_ARTILLERY_ ", kTransferTroops, kNetwork},          // 110
    {" _CKVEVT_REQUEST_TRANSFER_CAVALRY_ ", kTransferTroops, kNetwork},            // 111
    {" _CKVEVT_REQUEST_TRANSFER_WARSHIPS_ ", kTransferTroops, kNetwork},           // 112
    {" _CKVEVT_REQUEST_TRANSFER_TRANSPORTS_ ", kTransferTroops, kNetwork},         // 113
    {" _CKVEVT_REQUEST_TRANSFER_GALLEYS_ ", kTransferTroops, kNetwork},            // 114
    {" _CKVEVT_TRANSFER_INFANTRY_ ", kTransferTroops, kNetwork},                   // 115
    {" _CKVEVT_TRANSFER_ARTILLERY_ ", kTransferTroops, kNetwork},                  // 116
    {" _CKVEVT_TRANSFER_CAVALRY_ ", kTransferTroops, kNetwork},                    // 117
    {" _CKVEVT_TRANSFER_WARSHIPS_ ", kTransferTroops, kNetwork},                   // 118
    {" _CKVEVT_TRANSFER_TRANSPORTS_ ", kTransferTroops, kNetwork},                 // 119
    {" _CKVEVT_TRANSFER_GALLEYS_ ", kTransferTroops, kNetwork},                    // 120
    {" _CKVEVT_TRANSFER_ALL_ARMIES_ ", kTransferTroops, kNetwork},                 // 121
    {" _CKVEVT_TRANSFER_ALL_LEADERS_ ", kTransferTroops, kNetwork},                // 122
    {" _CKVEVT_REQUEST_TRANSFER_OVERLOAD_FIX_ ", kTransferTroops, kNetwork},       // 123
    {" _CKVEVT_TRANSFER_ONE_LEADER_ ", kTransferLeader, kNetwork},                 // 124
    {nullptr, kProv, kNetwork},                                                    // 125
    {" _CKVEVT_REQ_BUILD_FACILITY_ ", kBuild, kNetwork, kBuildFacility},           // 126
    {" _CKVEVT_EXEC_BUILD_FACILITY_ ", kBuild, kNetwork, kBuildFacility},          // 127
    {" _CKVEVT_BUILDFACILITY_FAILED_ ", kBuild, kNetwork, kGeneric},               // 128
    {" _CKVEVT_INCREASE_STABILITY_ ", kBuild, kNetwork, kGeneric},                 // 129
    {" _CKVEVT_DECREASE_STABILITY_ ", kBuild, kNetwork, kGeneric},                 // 130
    {"_CKVEVT_REQ_BOOST_INVESTMENT_", kBoost, kNetwork},                           // 131
    {"_CKVEVT_EXEC_BOOST_INVESTMENT_", kBoost, kNetwork},                          // 132
    {nullptr, kInt, kNetwork},                                                     // 133
    {nullptr, kInt, kNetwork},                                                     // 134
    {nullptr, kInt, kNetwork},                                                     // 135
    {" _CKVEVT_CREATE_ARMY_ ", kBuildArmy, kNetwork},                              // 136
    {" _CKVEVT_BUILD_ARMY_ ", kBuildArmy, kNetwork},                               // 137
    {" _CKVEVT_CREATE_ARMY_ON_FLEET_ ", kCreateArmyOnFleet, kNetwork},             // 138
    {" _CKVEVT_BUILD_FLEET_ ", kBuildFleet, kNetwork},                             // 139
    {" _CKVEVT_CREATE_FLEET_ ", kBuildFleet, kNetwork},                            // 140
    {" _CKVEVT_PROVCHANGECONTROL_ ", kProv, kNetwork},                             // 141
    {" _CKVEVT_PROVCHANGEOWNER_ ", kProv, kNetwork},                               // 142
    {" _CKVEVT_PROVBATTLEWON_ ", kBattleWon, kNetwork},                            // 143
    {" _CKVEVT_PROVBATTLELOST_ ", kBattleWon, kNetwork, kBattleLost},              // 144
    {" _CKVEVT_PROVSIEGEWON_ ", kBattleWon, kNetwork},                             // 145
    {" _CKVEVT_PROVSIEGELOST_ ", kBattleWon, kNetwork, kBattleLost},               // 146
    {" _CKVEVT_DISCOVERPROVINCE_", kProv, kNetwork},                               // 147
    {"_CKVEVT_SEND_STATUS_", kDipRequest, kNetwork},                               // 148
    {nullptr, kColonisation, kNetwork},                                            // 149
    {nullptr, kColonisation, kNetwork},                                            // 150
    {nullptr, kGeneric, kNetwork},                                                 // 151
    {nullptr, kGeneric, kNetwork},                                                 // 152
    {nullptr, kGameEvent, kNetwork},                                               // 153
    {nullptr, kDetoriateWarscore, kNetwork},                                       // 154
    {" _CKVEVT_LOSE_TRADELEVEL_ ", kCompetition, kNetwork},                        // 155
    {" _CKVEVT_SEND_COLONIST_ ", kColonisation, kNetwork},                         // 156
    {" _CKVEVT_COLONIST_ARRIVED_ ", kColonisation, kNetwork},                      // 157
    {" _CKVEVT_COLONISATION_SUCCESS_ ", kColonisation, kNetwork},                  // 158
    {nullptr, kColonisation, kNetwork},                                            // 159
    {" _CKVEVT_COLONISATION_BOUNCED_ ", kColonisation, kNetwork},                  // 160
    {" _CKVEVT_SEND_TRADER_ ", kColonisation, kNetwork},                           // 161
    {" _CKVEVT_TRADER_ARRIVED_ ", kColonisation, kNetwork},                        // 162
    {" _CKVEVT_TRADEPOST_SUCCESS_ ", kColonisation, kNetwork},                     // 163
    {" _CKVEVT_TRADEPOST_FAILED_ ", kColonisation, kNetwork},                      // 164
    {" _CKVEVT_TRADEPOST_BOUNCED_ ", kColonisation, kNetwork},                     // 165
    {" _CKVEVT_SEND_MERCHANT_ ", kMerchant, kNetwork},                             // 166
    {" _CKVEVT_REQ_MERCHANT_SUCCESS_ ", kMerchant, kNetwork},                      // 167
    {" _CKVEVT_EXEC_MERCHANT_SUCCESS_ ", kMerchant, kNetwork},                     // 168
    {" _CKVEVT_REQ_START_EXPANDING_FORTRESS_ ", kExpandFortress, kNetwork},        // 169
    {" _CKVEVT_EXEC_START_EXPANDING_FORTRESS_ ", kExpandFortress, kNetwork},       // 170
    {" _CKVEVT_EXPAND_FORTRESS_ ", kExpandFortress, kNetwork},                     // 171
    {" _CKVEVT_GIVECB_ ", kCasusBelli, kNetwork},                                  // 172
    {nullptr, kCasusBelli, kNetwork},                                              // 173
    {"_CKVEVT_EXPIRE_CONSTRUCTION_", kConstructionSprite, kNetwork},               // 174
    {"_CKVEVT_CHANGE_MODIFIER_", kChangeModifier, kNetwork},                       // 175
    {"_CKVEVT_CREATE_LEADER_", kCreateLeader, kNetwork},                           // 176
    {"_CKVEVT_ACTIVATE_LEADER_", kActivateLeader, kNetwork},                       // 177
    {"_CKVEVT_REQUEST_REPLACEMENT_LEADER_", kRequestReplacementLeader, kNetwork},  // 178
    {"_CKVEVT_REQUEST_NEW_LEADER_", kRequestLeader, kNetwork},                     // 179
    {"_CKVEVT_KILL_LEADER_", kLeader, kNetwork},                                   // 180
    {"_CKVEVT_ARRIVE_LEADER_", kLeader, kNetwork},                                 // 181
    {"_CKVEVT_CREATE_MONARCH_", kCreateMonarch, kNetwork},                         // 182
    {"_CKVEVT_SET_ADM_", kInt, kNetwork},                                          // 183
    {"_CKVEVT_SET_MIL_", kInt, kNetwork},                                          // 184
    {"_CKVEVT_SET_DIP_", kInt, kNetwork},                                          // 185
    {nullptr, kInt, kNetwork},                                                     // 186
    {"_CKVEVT_REQUEST_REPLACEMENT_MONARCH_", kMonarch, kNetwork},                  // 187
    {"_CKVEVT_ACTIVATE_MONARCH_", kMonarch, kNetwork},                             // 188
    {"_CKVEVT_REQUEST_INVESTMENT_CHANGE_", kInvestment, kNetwork},                 // 189
    {"_CKVEVT_INVESTMENT_CHANGE_", kInvestment, kNetwork},                         // 190
    {nullptr, kGeneric, kNetwork},                                                 // 191
    {nullptr, kGeneric, kNetwork},                                                 // 192
    {nullptr, kGeneric, kNetwork},                                                 // 193
    {nullptr, kNone, kLocal},                                                      // 194
    {nullptr, kNone, kLocal},                                                      // 195
    {"_CKVEVT_EXECUTE_EVENT_", kGameEvent, kNetwork},                              // 196
    {"_CKVEVT_MISSION_ACTIVATED_", kMission, kNetwork},                            // 197
    {"_CKVEVT_MISSION_CHECK_", kGeneric, kNetwork},                                // 198
    {"_CKVEVT_REQUEST_NEW_MISSION_", kMissionType, kNetwork},                      // 199
    {nullptr, kFlagName, kNetwork},                                                // 200
    {"_CKVEVT_MISSION_COMPLETED_", kMission, kNetwork},                            // 201
    {"_CKVEVT_MISSION_FAILED_", kMission, kNetwork},                               // 202
    {nullptr, kDynMission, kNetwork},                                              // 203
    {"_CKVEVT_CREATE_COUNTRY_", kCreateCountry, kNetwork},                         // 204
    {"_CKVEVT_INFLATION_", kInflation, kNetwork},                                  // 205
    {"_CKVEVT_REQUEST_CONQUISTADOR_TEST_", kProv, kNetwork},                       // 206
    {"_CKVEVT_REQUEST_NATIVE_ATTACK_", kProv, kNetwork},                           // 207
    {"_CKVEVT_REQUEST_PERHAPS_NATIVE_ATTACK_", kProv, kNetwork},                   // 208
    {"_CKVVT_SET_NATIVES_", kNatives, kNetwork},                                   // 209
    {"_CKVEVT_PACIFY_NATIVE_", kUnit, kNetwork},                                   // 210
    {"_CKVEVT_SET_SEND_DATE_", kSetAllowedToSendDate, kNetwork},                   // 211
    {"_CKVEVT_SWITCH_ALLEGIANCE_", kUnit, kNetwork},                               // 212
    {"_CKVEVT_ENABLE_GODMODE_", kGeneric, kNetwork},                               // 213
    {"_CKVEVT_DISABLE_GODMODE_", kGeneric, kNetwork},                              // 214
    {"_CKVEVT_AI_TICK_", kInt, kLocal},                                            // 215
    {"_CKVEVT_KILL_", kIdentity, kNetwork},                                        // 216
    {"_CKVEVT_PAUSE_", kPause, kNetwork},                                          // 217
    {"_CKVEVT_UNPAUSE_", kPause, kNetwork, kGeneric},                              // 218
    {"_CKVEVT_PAUSEADD_", kPause, kNetwork},                                       // 219
    {"_CKVEVT_ECOTYPEGOODS_", kEconomicBoom, kNetwork},                            // 220
    {nullptr, kCity, kNetwork},                                                    // 221
    {nullptr, kCityName, kNetwork},                                                // 222
    {nullptr, kCityPop, kNetwork},                                                 // 223
    {nullptr, kCityFort, kNetwork},                                                // 224
    {nullptr, kMonarchName, kNetwork},                                             // 225
    {"_CKVEVT_TICK_RESOURCE_", kTickResource, kNetwork},                           // 226
    {"_CKVEVT_REQUEST_SET_MAINTENANCE_", kMaintenance, kNetwork},                  // 227
    {"_CKVEVT_SET_MAINTENANCE_", kMaintenance, kNetwork},                          // 228
    {" _CKVEVT_CREATE_ALLIANCE_ ", kCreateAlliance, kNetwork},                     // 229
    {" _CKVEVT_ALLIANCE_ADD_OFFER_ ", kAlliance, kNetwork},                        // 230
    {" _CKVEVT_ALLIANCE_SUB_OFFER_ ", kAlliance, kNetwork},                        // 231
    {nullptr, kRequestSplitWar, kNetwork},                                         // 232
    {nullptr, kSplitWar, kNetwork},                                                // 233
    {" _CKVEVT_WE_DECLARE_WAR_ ", kWar, kNetwork},                                 // 234
    {" _CKVEVT_THEY_DECLARE_WAR_ ", kWar, kNetwork},                               // 235
    {" _CKVEVT_REQUEST_HONOR_ALLIANCE_ ", kHonorAlliance, kNetwork},               // 236
    {" _CKVEVT_JOIN_WAR_ ", kWar, kNetwork},                                       // 237
    {" _CKVEVT_OFFER_PEACE_ ", kPeaceOffer, kNetwork},                             // 238
    {" _CKVEVT_REQ_OFFER_ANNEXATION_ ", kAnnexation, kNetwork},                    // 239
    {" _CKVEVT_REQ_SET_ANNEXATION_ ", kAnnexation, kNetwork},                      // 240
    {" _CKVEVT_REQ_DECLINE_ANNEXATION_ ", kAnnexation, kNetwork},                  // 241
    {" _CKVEVT_REQ_DESTROY_ALLIANCE_ ", kAlliance, kNetwork},                      // 242
    {" _CKVEVT_REQ_JOIN_ALLIANCE_ ", kAlliance, kNetwork},                         // 243
    {" _CKVEVT_REQ_LEAVE_ALLIANCE_ ", kAlliance, kNetwork},                        // 244
    {" _CKVEVT_REQ_INVITE_ALLIANCE_ ", kAlliance, kNetwork},                       // 245
    {" _CKVEVT_REQ_ASKJOIN_ALLIANCE_ ", kAlliance, kNetwork},                      // 246
    {" _CKVEVT_REQ_BANNED_FROM_ALLIANCE_ ", kAlliance, kNetwork},                  // 247
    {" _CKVEVT_REQ_DECLINE_ALLIANCE_OFFER_ ", kAlliance, kNetwork},                // 248
    {" _CKVEVT_REQ_DECLINE_ALLIANCE_JOIN_ ", kAlliance, kNetwork},                 // 249
    {" _CKVEVT_REQ_ACCEPT_PEACE_ ", kPeaceOffer, kNetwork},                        // 250
    {" _CKVEVT_REQ_DECLINE_PEACE_ ", kPeaceOffer, kNetwork},                       // 251
    {" _CKVEVT_REQ_CREATE_PEACE_OFFER_ ", kCreatePeaceOffer, kNetwork},            // 252
    {" _CKVEVT_REQ_SETUP_WAR_ ", kWar, kNetwork},                                  // 253
    {" _CKVEVT_REQ_DISHONOR_ALLIANCE_ ", kHonorAlliance, kNetwork},                // 254
    {" _CKVEVT_REQ_HONOR_ALLIANCE_ ", kHonorAlliance, kNetwork},                   // 255
    {nullptr, kNone, kLocal},                                                      // 256
    {" _CKVEVT_REQ_REFUSETRADE_ ", kTrade, kNetwork},                              // 257
    {" _CKVEVT_REQ_UNREFUSETRADE_ ", kTrade, kNetwork},                            // 258
    {" _CKVEVT_EXEC_OFFER_ANNEXATION_ ", kAnnexation, kNetwork},                   // 259
    {" _CKVEVT_EXEC_SET_ANNEXATION_ ", kAnnexation, kNetwork},                     // 260
    {" _CKVEVT_EXEC_DECLINE_ANNEXATION_ ", kAnnexation, kNetwork},                 // 261
    {" _CKVEVT_EXEC_DESTROY_ALLIANCE_ ", kAlliance, kNetwork},                     // 262
    {" _CKVEVT_EXEC_JOIN_ALLIANCE_ ", kAlliance, kNetwork},                        // 263
    {" _CKVEVT_EXEC_LEAVE_ALLIANCE_ ", kAlliance, kNetwork},                       // 264
    {" _CKVEVT_EXEC_INVITE_ALLIANCE_ ", kAlliance, kNetwork},                      // 265
    {" _CKVEVT_EXEC_ASKJOIN_ALLIANCE_ ", kAlliance, kNetwork},                     // 266
    {" _CKVEVT_EXEC_BANNED_FROM_ALLIANCE_ ", kAlliance, kNetwork},                 // 267
    {" _CKVEVT_EXEC_DECLINE_ALLIANCE_OFFER_ ", kAlliance, kNetwork},               // 268
    {" _CKVEVT_EXEC_DECLINE_ALLIANCE_JOIN_ ", kAlliance, kNetwork},                // 269
    {" _CKVEVT_EXEC_ACCEPT_PEACE_ ", kPeaceOffer, kNetwork},                       // 270
    {" _CKVEVT_EXEC_DECLINE_PEACE_ ", kPeaceOffer, kNetwork},                      // 271
    {" _CKVEVT_EXEC_CREATE_PEACE_OFFER_ ", kCreatePeaceOffer, kNetwork},           // 272
    {" _CKVEVT_EXEC_SETUP_WAR_ ", kWar, kNetwork},                                 // 273
    {" _CKVEVT_EXEC_DISHONOR_ALLIANCE_ ", kHonorAlliance, kNetwork},               // 274
    {" _CKVEVT_EXEC_HONOR_ALLIANCE_ ", kHonorAlliance, kNetwork},                  // 275
    {nullptr, kNone, kLocal},                                                      // 276
    {" _CKVEVT_EXEC_REFUSETRADE_ ", kTrade, kNetwork},                             // 277
    {" _CKVEVT_EXEC_UNREFUSETRADE_ ", kTrade, kNetwork},                           // 278
    {"_CKVEVT_REQ_CHANGE_TOLERANCE_", kTolerance, kNetwork},                       // 279
    {"_CKVEVT_EXEC_CHANGE_TOLERANCE_", kTolerance, kNetwork},                      // 280
    {"_CKVEVT_REQ_CHANGE_POLICY_", kPolicy, kNetwork},                             // 281
    {"_CKVEVT_EXEC_CHANGE_POLICY_", kPolicy, kNetwork},                            // 282
    {"_CKVEVT_REQ_CHANGE_RELIGION_", kChangeReligion, kNetwork},                   // 283
    {"_CKVEVT_EXEC_CHANGE_RELIGION_", kChangeReligion, kNetwork},                  // 284
    {"_CKVEVT_CHANGE_RELIGION_PROVINCE_", kChangeReligionProvince, kNetwork},      // 285
    {nullptr, kInt, kNetwork},                                                     // 286
    {nullptr, kInt, kNetwork},                                                     // 287
    {nullptr, kInt, kNetwork},                                                     // 288
    {nullptr, kInt, kNetwork},                                                     // 289
    {nullptr, kInt, kNetwork},                                                     // 290
    {"_CKVEVT_ASK_SHARE_EXPLORATION_", kCountry, kNetwork},                        // 291
    {"_CKVEVT_ACCEPT_SHARE_EXPLORATION_", kCountry, kNetwork},                     // 292
    {"_CKVEVT_DECLINE_SHARE_EXPLORATION_", kCountry, kNetwork},                    // 293
    {"_CKVEVT_STEAL_EXPLORATION_", kCountry, kNetwork},                            // 294
    {"_CKVEVT_DISCOVERCOUNTRY_", kCountry, kNetwork},                              // 295
    {"_CKVEVT_SENDGIFT_", kGift, kNetwork},                                        // 296
    {"_CKVEVT_REQ_DESTROY_TPOST_", kProv, kNetwork},                               // 297
    {"_CKVEVT_EXEC_DESTROY_TPOST_", kProv, kNetwork},                              // 298
    {"_CKVEVT_COUNTRY_BROKEN_", kGeneric, kNetwork},                               // 299
    {"_CKVEVT_REQ_DOF_", kCountry, kNetwork},                                      // 300
    {"_CKVEVT_EXEC_DOF_", kCountry, kNetwork},                                     // 301
    {"newdiplo", kTwoCountry, kNetwork},                                           // 302
    {"newdiplo", kTwoCountry, kNetwork},                                           // 303
    {"newdiplo", kTwoCountry, kNetwork},                                           // 304
    {"newdiplo", kTwoCountry, kNetwork},                                           // 305
    {nullptr, kTwoCountry, kNetwork},                                              // 306
    {nullptr, kTwoCountry, kNetwork},                                              // 307
    {"newdiplo", kTwoCountry, kNetwork},                                           // 308
    {nullptr, kTwoCountry, kNetwork},                                              // 309
    {nullptr, kTwoCountry, kNetwork},                                              // 310
    {"newdiplo", kTwoCountry, kNetwork},                                           // 311
    {"newdiplo", kTwoCountry, kNetwork},                                           // 312
    {"newdiplo", kTwoCountry, kNetwork},                                           // 313
    {"newdiplo", kTwoCountry, kNetwork},                                           // 314
    {"newdiplo", kTwoCountry, kNetwork},                                           // 315
    {"newdiplo", kTwoCountry, kNetwork},                                           // 316
    {"newdiplo", kTwoCountry, kNetwork},                                           // 317
    {"newdiplo", kTwoCountry, kNetwork},                                           // 318
    {nullptr, kTwoCountry, kNetwork},                                              // 319
    {nullptr, kTwoCountry, kNetwork},                                              // 320
    {"newdiplo", kTwoCountry, kNetwork},                                           // 321
    {nullptr, kTwoCountry, kNetwork},                                              // 322
    {nullptr, kTwoCountry, kNetwork},                                              // 323
    {"newdiplo", kTwoCountry, kNetwork},                                           // 324
    {"newdiplo", kTwoCountry, kNetwork},                                           // 325
    {"newdiplo", kTwoCountry, kNetwork},                                           // 326
    {"newdiplo", kTwoCountry, kNetwork},                                           // 327
    {nullptr, kMercenary, kNetwork},                                               // 328
    {nullptr, kTwoCountry, kNetwork},                                              // 329
    {nullptr, kCountry, kNetwork},                                                 // 330
    {nullptr, kInt, kNetwork},                                                     // 331
    {nullptr, kDate, kNetwork},                                                    // 332
    {nullptr, kLeader, kNetwork},                                                  // 333
    {nullptr, kMonarch, kNetwork},                                                 // 334
    {nullptr, kLeader, kNetwork},                                                  // 335
    {nullptr, kMonarch, kNetwork},                                                 // 336
    {"_CKVEVT_CIVIL_WAR_MESSAGE_", kGeneric, kNetwork},                            // 337
    {"_CKVEVT_SETEVENTFLAG_", kFlag, kNetwork},                                    // 338
    {"_CKVEVT_NEW_EMPEROR_", kGeneric, kNetwork},                                  // 339
    {"_CKVEVT_REQUEST_CANCEL_CONSTRUCTION_", kIdentity, kNetwork},                 // 340
    {"_CKVEVT_CANCEL_CONSTRUCTION_", kIdentity, kNetwork},                         // 341
    {"_CKVEVT_CHANGE_INCOME_PROVINCE_", kProvinceIncome, kNetwork},                // 342
    {"_CKVEVT_CHANGE_MANPOWER_PROVINCE_", kProvinceIncome, kNetwork},              // 343
    {"_CKVEVT_CHANGE_MINE_PROVINCE_", kProvinceIncome, kNetwork},                  // 344
    {nullptr, kProvinceIncome, kNetwork},                                          // 345
    {nullptr, kProvinceIncome, kNetwork},                                          // 346
    {nullptr, kProv, kNetwork},                                                    // 347
    {"_CKVEVT_REQ_START_BUILD_IMPROVEMENT_", kImprovement, kNetwork},              // 348
    {"_CKVEVT_EXEC_START_BUILD_IMPROVEMENT_", kImprovement, kNetwork},             // 349
    {"_CKVEVT_FINISH_BUILD_IMPROVEMENT_", kImprovement, kNetwork},                 // 350
    {nullptr, kImprovement, kNetwork},                                             // 351
    {"_CKVEVT_CREATE_PRODUCTION_FACILITY_", kProductionFacility, kNetwork},        // 352
    {nullptr, kGeneric, kLocal},                                                   // 353
    {"_CKVEVT_CHANGE_TE_", kEfficiency, kNetwork},                                 // 354
    {"_CKVEVT_CHANGE_PE_", kEfficiency, kNetwork},                                 // 355
    {"_CKVEVT_TRADE_RESTRICTIONS_", kGeneric, kNetwork},                           // 356
    {nullptr, kProv, kNetwork},                                                    // 357
    {nullptr, kProv, kNetwork},                                                    // 358
    {nullptr, kProv, kNetwork},                                                    // 359
    {nullptr, kProv, kNetwork},                                                    // 360
    {nullptr, kProv, kNetwork},                                                    // 361
    {nullptr, kProv, kNetwork},                                                    // 362
    {"_CKVEVT_CREATE_COT_", kCOT, kNetwork},                                       // 363
    {"_CKVEVT_REMOVE_COT_", kCOT, kNetwork},                                       // 364
    {"_CKVEVT_ADD_OWNERAREA_", kGeneric, kNetwork},                                // 365
    {"_CKVEVT_REQ_RELATION_", kRelation, kNetwork},                                // 366
    {"_CKVEVT_EXEC_RELATION_", kRelation, kNetwork},                               // 367
    {"_CKVEVT_SET_MINISTER_", kMinister, kNetwork},                                // 368
    {"_CKVEVT_REMOVE_MINISTER_", kGeneric, kNetwork},                              // 369
    {"_CKVEVT_START_GAME_TIMER_", kGeneric, kNetwork},                             // 370
    {"_CKVEVT_PLAYER_START_", kBootUp, kNetwork},                                  // 371
    {nullptr, kCountry, kNetwork},                                                 // 372
    {"_CKVEVT_WHITE_PEACE_", kWhitePeace, kNetwork},                               // 373
    {nullptr, kQuestion, kLocal},                                                  // 374
    {nullptr, kQuestion, kLocal},                                                  // 375
    {nullptr, kInt, kNetwork},                                                     // 376
    {"_CKVEVT_TIMER_DATE_", kInt, kNetwork},                                       // 377
    {"_CKVEVT_PING_", kInt, kNetwork},                                             // 378
    {nullptr, kInt, kNetwork},                                                     // 379
    {nullptr, kInitPacket, kNetwork},                                              // 380
    {nullptr, kPacket, kNetwork},                                                  // 381
    {nullptr, kInt, kNetwork},                                                     // 382
    {nullptr, kVp, kNetwork},                                                      // 383
    {"_CKVEVT_CHECK_ECO_DATA_", kInt, kNetwork},                                   // 384
    {nullptr, kOptions, kNetwork},                                                 // 385
    {"_CKVEVT_UNITSIZELOSSES_", kUnitSizeLosses, kNetwork},                        // 386
};
// Ties the number of rows to the id count, so that the range test in GetEventTypeInfo also keeps
// its index inside the array. With ids 0 to 386 both sides come to 387; adding a row without
// raising the count, or the reverse, stops the build. The check sees the length and not the order.
// A row put in the middle moves each later one up by one id, and two swapped rows still compile,
// so new kinds belong at the end and the id in the trailing remark has to be kept right by hand.
static_assert(std::size(kEventTypes) == kEventTypeIdCount);

// One slot per class value below kCount, so the array grows by itself when a class is added ahead
// of kCount in the enum. The empty braces leave each slot null at the start, which is how
// GetEventBuilder reports a class that nobody has registered. Unlike the table above, this is
// state that changes while the program runs, and being in the unnamed namespace it can be reached
// by name just from the functions below. Inserting a class in the enum shifts the indices, which
// does no harm as long as callers use the enum names and not raw numbers.
EventBuilder g_builders[static_cast<std::size_t>(EventClass::kCount)] = {};

}  // namespace

// Finds the row by using the id itself as the array index, so the cost is the same for any id and
// there is no key to search for. The result points into the constant table: it stays valid for the
// whole run, must not be freed, and gives the same address each time for the same id. The other
// two lookups by id, EventTypeName and HasNetworkForm, go through here, which keeps the range rule
// in one place. Callers have to test for null before they read a field.
const EventTypeInfo* GetEventTypeInfo(int id) {
    // Both ends need a test because the id is a signed int: -1 would otherwise index ahead of the
    // first row. The upper test uses >= since ids count from 0, so with 387 rows id 386 still gets
    // the last row and 387 gets null. Each id is checked on its own at this point, so callers may
    // pass a number they have not checked beforehand.
    if (id < 0 || id >= kEventTypeIdCount) return nullptr;
    // An id in range gets a row even when that id is not in use. Id 4, for example, yields a valid
    // pointer to a row with no text and the class kNone. A null result therefore means "outside
    // the table" and not "unused"; code that cares about the difference has to look at the class
    // as well, as HasNetworkForm does.
    return &kEventTypes[id];
}

// Gives a printable name for any int and never returns null, so the result can go straight into a
// message. Where the row has a text, that literal comes back exactly as written, including the
// blanks some of them have at one or both ends, so a comparison has to allow for these. Names are
// not unique keys: ids 28, 29 and 30 share one text, and ids 302 to 305 are all "newdiplo". Use
// the id, not the name, to tell kinds apart.
const char* EventTypeName(int id) {
    // The range check happens inside this lookup, and its null is kept and not treated as an
    // error. An id such as 387 then takes the same path as a row that has no text, and both end in
    // the numbered fallback name below.
    const EventTypeInfo* info = GetEventTypeInfo(id);
    // The pointer has to be tested before the text, since && stops at a null row and so avoids
    // reading through it. The second test is needed because many rows in range have no text, and
    // not just the unused ones: row 59 has a class and a network form but a null name. The text
    // returned here is a string literal, so unlike the fallback below it is not overwritten by
    // later calls and may be kept for the whole run.
    if (info != nullptr && info->text != nullptr) return info->text;
    // Valid until the next id without a text is named.
    static char unknown[256];
    // Puts the number into the name so that ids without a text can still be told apart in output.
    // The buffer has ample room: the fixed words take 13 characters, and a 32-bit int adds at most
    // 11, as in -2147483648, so with the closing zero 25 of the 256 bytes are used. If the format
    // text is ever made longer, this is the sum to do again. The array itself can be passed to
    // sizeof here because it is still an array and not a pointer.
    FormatIntoString(unknown, sizeof unknown, "Uknown event %d", id);
    // The buffer is static so that this pointer still refers to live storage after the function
    // returns; a plain local array would be gone by then. Since there is one buffer for all calls,
    // naming id 4 and then id 7 yields the same address twice, and both pointers then read as the
    // name of 7. A caller that wants both names in a single message has to copy the first one
    // before asking for the second.
    return unknown;
}

// Answers whether an event with this id has a form that can be sent to other machines, going by
// the table alone. It does not look at the builder slots, so true does not mean that a builder is
// registered for the class; GetEventBuilder has to be asked for that. Missing text plays no part
// either: row 59 has no name and still gives true. Unknown ids give false, so the function can be
// used as a first filter on a number of any value.
bool HasNetworkForm(int id) {
    // Reusing the lookup means the id needs no range test of its own here. An id of -1 or 387
    // comes back as null, and the expression below turns that into false.
    const EventTypeInfo* info = GetEventTypeInfo(id);
    // The null test has to stay first, because the two that follow read through the pointer and &&
    // skips them when it fails. Id 8 is in range, not local and of class kSendPlayer, so it gives
    // true. Id 13 stops at the local test, being mouse input. The rows of class kNone, such as 4
    // and 256, are all marked local as well, so they stop there too; the class test keeps the
    // answer false for an unused id even if its row were marked as network.
    return info != nullptr && !info->local && info->eventClass != EventClass::kNone;
}

// Registers the builder for a whole class, not for a single id. Setting one for kProv, for
// instance, covers ids 57, 61 and 141 alike, so whatever must differ between those ids cannot be
// settled by the choice of slot. A second call for the same class replaces the first builder
// without notice, and passing null empties the slot again. Registration has to come before the
// first lookup that relies on it, and has to be repeated after ResetEventBuilders.
void SetEventBuilder(EventClass eventClass, EventBuilder builder) {
    // The bound is strict because kCount is the length of the array and not a class with a slot of
    // its own. A value at or past it is dropped without any sign to the caller, and the slots stay
    // as they were. The cast is needed since a scoped enum does not convert to an array index by
    // itself.
    if (eventClass < EventClass::kCount) g_builders[static_cast<std::size_t>(eventClass)] = builder;
}

// Reads back what SetEventBuilder stored for the class. Null has two meanings that the caller
// cannot tell apart from the result: the class is out of range, or its slot is empty because
// nothing was registered or a reset has cleared it. Either way there is nothing to call, so the
// result must be tested before use. To go from an id to its builder, first get the row from
// GetEventTypeInfo, check that for null, and then pass its class here.
EventBuilder GetEventBuilder(EventClass eventClass) {
    // Uses the same strict bound as SetEventBuilder, so a class that was turned away there reads
    // as null here and the two stay in step. The conditional also ensures that the array is
    // indexed just for values that passed the test, since the unchosen branch is not evaluated.
    return eventClass < EventClass::kCount ? g_builders[static_cast<std::size_t>(eventClass)]
                                           : nullptr;
}

// Puts all slots back to the state they had at program start, so that GetEventBuilder returns null
// for each class until it is registered anew. The event table is constant and is not affected:
// names, rows and the answers of HasNetworkForm stay the same across a reset. Code that fetched a
// builder earlier keeps its own value, because what is emptied here is the slot and not what a
// caller has already been given.
void ResetEventBuilders() {
    // The loop variable must be a reference; without it each pass would clear a copy and leave the
    // slots filled. Walking the array itself, and not a list of class names, means that a class
    // added to the enum later is covered without a change here. Clearing a slot that is already
    // empty has no effect, so calling this twice, or before anything was registered, leaves the
    // same result.
    for (EventBuilder& builder : g_builders) builder = nullptr;
}
