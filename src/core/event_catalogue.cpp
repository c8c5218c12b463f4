#include "core/event_catalogue.h"

#include "core/event_ids.h"
#include "core/text_helpers.h"

namespace {

constexpr bool kNetwork = false;
constexpr bool kLocal = true;

// One row per id, 0 to 386. Ids without a class are not used; local kinds
// never leave the machine that makes them.
constexpr EventTypeInfo kEventTypes[] = {
    {" APPMSG_CHATSTRING ", EventClass::kChat, kNetwork},  // 0
    {" APPMSG_LOADGAME ", EventClass::kGeneric, kNetwork},  // 1
    {" APPMSG_SCENARIO ", EventClass::kSetScenario, kNetwork},  // 2
    {" APPMSG_COUNTRY ", EventClass::kSetCountry, kNetwork},  // 3
    {nullptr, EventClass::kNone, kLocal},  // 4
    {" APPSET_VICTORY ", EventClass::kSetVictory, kNetwork},  // 5
    {" APPSET_OPTIONS ", EventClass::kSetOptions, kNetwork},  // 6
    {nullptr, EventClass::kGeneric, kLocal},  // 7
    {"_CKVEVT_PLAYER_DATA_", EventClass::kSendPlayer, kNetwork},  // 8
    {" _CKVEVT_PLAYER_REMOVE_ ", EventClass::kRemovePlayer, kNetwork},  // 9
    {"_CKVEVT_SESSION_REMOVED_ ", EventClass::kGeneric, kNetwork},  // 10
    {" _CKVEVT_BOOTUP_READY_ ", EventClass::kBootUp, kNetwork},  // 11
    {nullptr, EventClass::kInput, kLocal},  // 12
    {" _CKVEVT_MOUSEMOVE_ ", EventClass::kInput, kLocal},  // 13
    {" _CKVEVT_MOUSELBUP_ ", EventClass::kInput, kLocal},  // 14
    {" _CKVEVT_MOUSERBUP_ ", EventClass::kInput, kLocal},  // 15
    {nullptr, EventClass::kNone, kLocal},  // 16
    {" _CKVEVT_MOUSELBDOWN_ ", EventClass::kInput, kLocal},  // 17
    {" _CKVEVT_MOUSELBHELD_ ", EventClass::kInput, kLocal},  // 18
    {" _CKVEVT_MOUSELBDOUBLECLICK_ ", EventClass::kInput, kLocal},  // 19
    {"_CKVEVT_FRONTEND_COUNTRY_CHANGE_", EventClass::kTwoCountry, kNetwork},  // 20
    {" _CKVEVT_KEYUP_ ", EventClass::kInput, kLocal},  // 21
    {" _CKVEVT_TIMER_MONTH_ ", EventClass::kTimer, kNetwork},  // 22
    {" _CKVEVT_TIMER_YEAR_ ", EventClass::kTimer, kNetwork},  // 23
    {" _CKVEVT_TIMER_TICK_LOOP_ ", EventClass::kGeneric, kNetwork},  // 24
    {" _CKVEVT_TICK_ANIMATIONS_ ", EventClass::kAnimTick, kLocal},  // 25
    {" _CKVEVT_COMBAT_CREATE_", EventClass::kCombat, kNetwork},  // 26
    {" _CKVEVT_COMBAT_DELETE_", EventClass::kCombat, kNetwork},  // 27
    {" _CKVEVT_COMBAT_REMOVE_UNIT_", EventClass::kCombat, kNetwork, EventClass::kCombatUnit},  // 28
    {" _CKVEVT_COMBAT_REMOVE_UNIT_", EventClass::kCombat, kNetwork, EventClass::kCombatUnit},  // 29
    {" _CKVEVT_COMBAT_REMOVE_UNIT_", EventClass::kCombat, kNetwork, EventClass::kCombatUnit},  // 30
    {" _CKVEVT_COMBAT_PHASE_", EventClass::kCombat, kNetwork},  // 31
    {" _CKVEVT_COMBAT_STARTED_", EventClass::kCombat, kNetwork},  // 32
    {" _CKVEVT_COMBAT_ENDED_", EventClass::kCombat, kNetwork},  // 33
    {" _CKVEVT_SIEGE_ASSAULT_", EventClass::kCombat, kNetwork},  // 34
    {" _CKVEVT_SIEGE_CHANGEMODE_", EventClass::kCombat, kNetwork},  // 35
    {" _CKVEVT_COMBAT_RETREAT_", EventClass::kRetreat, kNetwork},  // 36
    {" _CKVEVT_COMBAT_RETREAT_NOW_", EventClass::kRetreat, kNetwork},  // 37
    {" _CKVEVT_COMBAT_RESULT_", EventClass::kCombatResult, kNetwork},  // 38
    {" _CKVEVT_SIEGE_RESULT_", EventClass::kSiegeResult, kNetwork},  // 39
    {" _CKVEVT_CREATE_FORTRESS_UNIT_", EventClass::kCreateFortressUnit, kNetwork},  // 40
    {" _CKVEVT_FORTRESS_DAMAGE_", EventClass::kLevel, kNetwork},  // 41
    {" _CKVEVT_CITY_DAMAGE_", EventClass::kLevel, kNetwork},  // 42
    {" _CKVEVT_UNIT_ADD_DESTINATION_ ", EventClass::kUnitMove, kNetwork},  // 43
    {" _CKVEVT_UNIT_PATROL_ ", EventClass::kPatrol, kNetwork},  // 44
    {nullptr, EventClass::kNone, kLocal},  // 45
    {" _CKVEVT_UNITMOVE_ ", EventClass::kUnitMove, kNetwork},  // 46
    {"_CKVEVT_UNITMOVEDATE_", EventClass::kUnitMoveDate, kNetwork},  // 47
    {" _CKVEVT_UNITMOVECANCEL_ ", EventClass::kUnit, kNetwork},  // 48
    {" _CKVEVT_UNITMOVE_INVALID_ ", EventClass::kUnit, kNetwork},  // 49
    {" _CKVEVT_UNITCONTINUE_ ", EventClass::kUnit, kNetwork},  // 50
    {" _CKVEVT_UNITMOVEPATH_", EventClass::kUnitMovePath, kNetwork},  // 51
    {" _CKVEVT_UNITMOVE_ADD_DEST_ ", EventClass::kUnitMoveAddDest, kNetwork},  // 52
    {" _CKVEVT_UNITDELETE_ ", EventClass::kUnit, kNetwork},  // 53
    {" _CKVEVT_UNITLOSSES_ ", EventClass::kUnitLosses, kNetwork},  // 54
    {"_CKVEVT_SET_RETREAT_MORALE_", EventClass::kRetreatMorale, kNetwork},  // 55
    {" _CKVEVT_GOTO_FRIENDLY_PROVINCE_ ", EventClass::kGeneric, kNetwork},  // 56
    {"_CKVEVT_SET_IN_PROVINCE_", EventClass::kProv, kNetwork},  // 57
    {" _CKVEVT_RENAME_OBJECT_", EventClass::kRenameObject, kNetwork},  // 58
    {nullptr, EventClass::kUnitServerMoveUpdate, kNetwork},  // 59
    {nullptr, EventClass::kProv, kNetwork},  // 60
    {" _CKVEVT_BUILD_FACILITY_ ", EventClass::kProv, kNetwork},  // 61
    {" _CKVEVT_REQUEST_SPLIT_ARMY_ ", EventClass::kUnit, kNetwork},  // 62
    {" _CKVEVT_REQUEST_CREATE_DETACHMENT_ ", EventClass::kUnit, kNetwork},  // 63
    {" _CKVEVT_REQUEST_CREATE_WARSHIPS_DETACHMENT_ ", EventClass::kUnit, kNetwork},  // 64
    {" _CKVEVT_REQUEST_CREATE_GALLEYS_DETACHMENT_ ", EventClass::kUnit, kNetwork},  // 65
    {" _CKVEVT_REQUEST_CREATE_TRANSPORTS_DETACHMENT_ ", EventClass::kUnit, kNetwork},  // 66
    {" _CKVEVT_REQUEST_DETACH_SIEGE_FORCE_", EventClass::kUnit, kNetwork},  // 67
    {" _CKVEVT_REQUEST_DETACH_COVER_FORCE_", EventClass::kUnit, kNetwork},  // 68
    {" _CKVEVT_REQUEST_DISBAND_UNIT_ ", EventClass::kUnit, kNetwork},  // 69
    {" _CKVEVT_DISBAND_UNIT_ ", EventClass::kUnit, kNetwork},  // 70
    {" _CKVEVT_UNIT_HALT_ ", EventClass::kUnit, kNetwork},  // 71
    {" _CKVEVT_UNIT_ASSAULT_ ", EventClass::kUnit, kNetwork},  // 72
    {" _CKVEVT_UNIT_UNLOADONARRIVAL_ ", EventClass::kUnit, kNetwork},  // 73
    {" _CKVEVT_UNIT_REMAINONBOARD_ ", EventClass::kUnit, kNetwork},  // 74
    {"_CKVEVT_UNIT_FINISH_", EventClass::kUnit, kNetwork, EventClass::kUnitFinished},  // 75
    {" _CKVEVT_REQUEST_MERGE_ ", EventClass::kUnitMerge, kNetwork},  // 76
    {nullptr, EventClass::kGeneric, kNetwork},  // 77
    {" _CKVEVT_REFRESHWINDOWS_ ", EventClass::kGeneric, kNetwork},  // 78
    {" _CKVEVT_CLOSEALLWINDOWS_ ", EventClass::kGeneric, kNetwork},  // 79
    {" _CKVEVT_GAME_STARTED_ ", EventClass::kGeneric, kNetwork, EventClass::kTimer},  // 80
    {" _CKVEVT_GAME_END_ ", EventClass::kGeneric, kNetwork},  // 81
    {"_CKVEVT_GAME_WINNER_", EventClass::kWinner, kNetwork},  // 82
    {" _CKVEVT_TOGGLE_CONSOLE_ ", EventClass::kGeneric, kLocal},  // 83
    {" _CKVEVT_CHAT_WINDOW_ ", EventClass::kGeneric, kNetwork},  // 84
    {" _CKVEVT_CHANGE_PLAYER_ ", EventClass::kGeneric, kNetwork},  // 85
    {" _CKVEVT_EXCEPTIONAL_TAXES_ ", EventClass::kGeneric, kNetwork},  // 86
    {" _CKVEVT_USE_COLONIST_ ", EventClass::kGeneric, kNetwork},  // 87
    {" _CKVEVT_USE_DIPLOMAT_ ", EventClass::kGeneric, kNetwork},  // 88
    {" _CKVEVT_USE_MERCHANT_ ", EventClass::kGeneric, kNetwork},  // 89
    {" _CKVEVT_GET_COLONIST_ ", EventClass::kGeneric, kNetwork},  // 90
    {" _CKVEVT_GET_MERCHANT_ ", EventClass::kGeneric, kNetwork},  // 91
    {" _CKVEVT_GET_DIPLOMAT_ ", EventClass::kGeneric, kNetwork},  // 92
    {" _CKVEVT_LOOT_PROVINCE_", EventClass::kGeneric, kNetwork},  // 93
    {" _CKVEVT_UNLOOT_PROVINCE_", EventClass::kGeneric, kNetwork},  // 94
    {" _CKVEVT_GAINMONEY_ ", EventClass::kMoney, kNetwork},  // 95
    {" _CKVEVT_LOSEMONEY_ ", EventClass::kMoney, kNetwork},  // 96
    {" _CKVEVT_REQ_GETLOAN_ ", EventClass::kLoan, kNetwork},  // 97
    {" _CKVEVT_REQ_CANCELLOAN_ ", EventClass::kLoan, kNetwork},  // 98
    {" _CKVEVT_REQ_PAYLOAN_ ", EventClass::kLoan, kNetwork},  // 99
    {" _CKVEVT_REQ_EXTENDLOAN_ ", EventClass::kLoan, kNetwork},  // 100
    {" _CKVEVT_EXEC_GETLOAN_ ", EventClass::kLoan, kNetwork},  // 101
    {" _CKVEVT_EXEC_CANCELLOAN_ ", EventClass::kLoan, kNetwork},  // 102
    {" _CKVEVT_EXEC_PAYLOAN_ ", EventClass::kLoan, kNetwork},  // 103
    {" _CKVEVT_EXEC_EXTENDLOAN_ ", EventClass::kLoan, kNetwork},  // 104
    {" _CKVEVT_ASKEXTENDLOAN_ ", EventClass::kLoan, kNetwork},  // 105
    {" _CKVEVT_OFFERLOAN_ ", EventClass::kLoan, kNetwork},  // 106
    {"_CKVEVT_ACCEPTLOANMSG_", EventClass::kCountry, kNetwork},  // 107
    {"_CKVEVT_DECLINELOANMSG_", EventClass::kCountry, kNetwork},  // 108
    {" _CKVEVT_REQUEST_TRANSFER_INFANTRY_ ", EventClass::kTransferTroops, kNetwork},  // 109
    {" _CKVEVT_REQUEST_TRANSFER_ARTILLERY_ ", EventClass::kTransferTroops, kNetwork},  // 110
    {" _CKVEVT_REQUEST_TRANSFER_CAVALRY_ ", EventClass::kTransferTroops, kNetwork},  // 111
    {" _CKVEVT_REQUEST_TRANSFER_WARSHIPS_ ", EventClass::kTransferTroops, kNetwork},  // 112
    {" _CKVEVT_REQUEST_TRANSFER_TRANSPORTS_ ", EventClass::kTransferTroops, kNetwork},  // 113
    {" _CKVEVT_REQUEST_TRANSFER_GALLEYS_ ", EventClass::kTransferTroops, kNetwork},  // 114
    {" _CKVEVT_TRANSFER_INFANTRY_ ", EventClass::kTransferTroops, kNetwork},  // 115
    {" _CKVEVT_TRANSFER_ARTILLERY_ ", EventClass::kTransferTroops, kNetwork},  // 116
    {" _CKVEVT_TRANSFER_CAVALRY_ ", EventClass::kTransferTroops, kNetwork},  // 117
    {" _CKVEVT_TRANSFER_WARSHIPS_ ", EventClass::kTransferTroops, kNetwork},  // 118
    {" _CKVEVT_TRANSFER_TRANSPORTS_ ", EventClass::kTransferTroops, kNetwork},  // 119
    {" _CKVEVT_TRANSFER_GALLEYS_ ", EventClass::kTransferTroops, kNetwork},  // 120
    {" _CKVEVT_TRANSFER_ALL_ARMIES_ ", EventClass::kTransferTroops, kNetwork},  // 121
    {" _CKVEVT_TRANSFER_ALL_LEADERS_ ", EventClass::kTransferTroops, kNetwork},  // 122
    {" _CKVEVT_REQUEST_TRANSFER_OVERLOAD_FIX_ ", EventClass::kTransferTroops, kNetwork},  // 123
    {" _CKVEVT_TRANSFER_ONE_LEADER_ ", EventClass::kTransferLeader, kNetwork},  // 124
    {nullptr, EventClass::kProv, kNetwork},  // 125
    {" _CKVEVT_REQ_BUILD_FACILITY_ ", EventClass::kBuild, kNetwork, EventClass::kBuildFacility},  // 126
    {" _CKVEVT_EXEC_BUILD_FACILITY_ ", EventClass::kBuild, kNetwork, EventClass::kBuildFacility},  // 127
    {" _CKVEVT_BUILDFACILITY_FAILED_ ", EventClass::kBuild, kNetwork, EventClass::kGeneric},  // 128
    {" _CKVEVT_INCREASE_STABILITY_ ", EventClass::kBuild, kNetwork, EventClass::kGeneric},  // 129
    {" _CKVEVT_DECREASE_STABILITY_ ", EventClass::kBuild, kNetwork, EventClass::kGeneric},  // 130
    {"_CKVEVT_REQ_BOOST_INVESTMENT_", EventClass::kBoost, kNetwork},  // 131
    {"_CKVEVT_EXEC_BOOST_INVESTMENT_", EventClass::kBoost, kNetwork},  // 132
    {nullptr, EventClass::kInt, kNetwork},  // 133
    {nullptr, EventClass::kInt, kNetwork},  // 134
    {nullptr, EventClass::kInt, kNetwork},  // 135
    {" _CKVEVT_CREATE_ARMY_ ", EventClass::kBuildArmy, kNetwork},  // 136
    {" _CKVEVT_BUILD_ARMY_ ", EventClass::kBuildArmy, kNetwork},  // 137
    {" _CKVEVT_CREATE_ARMY_ON_FLEET_ ", EventClass::kCreateArmyOnFleet, kNetwork},  // 138
    {" _CKVEVT_BUILD_FLEET_ ", EventClass::kBuildFleet, kNetwork},  // 139
    {" _CKVEVT_CREATE_FLEET_ ", EventClass::kBuildFleet, kNetwork},  // 140
    {" _CKVEVT_PROVCHANGECONTROL_ ", EventClass::kProv, kNetwork},  // 141
    {" _CKVEVT_PROVCHANGEOWNER_ ", EventClass::kProv, kNetwork},  // 142
    {" _CKVEVT_PROVBATTLEWON_ ", EventClass::kBattleWon, kNetwork},  // 143
    {" _CKVEVT_PROVBATTLELOST_ ", EventClass::kBattleWon, kNetwork, EventClass::kBattleLost},  // 144
    {" _CKVEVT_PROVSIEGEWON_ ", EventClass::kBattleWon, kNetwork},  // 145
    {" _CKVEVT_PROVSIEGELOST_ ", EventClass::kBattleWon, kNetwork, EventClass::kBattleLost},  // 146
    {" _CKVEVT_DISCOVERPROVINCE_", EventClass::kProv, kNetwork},  // 147
    {"_CKVEVT_SEND_STATUS_", EventClass::kDipRequest, kNetwork},  // 148
    {nullptr, EventClass::kColonisation, kNetwork},  // 149
    {nullptr, EventClass::kColonisation, kNetwork},  // 150
    {nullptr, EventClass::kGeneric, kNetwork},  // 151
    {nullptr, EventClass::kGeneric, kNetwork},  // 152
    {nullptr, EventClass::kGameEvent, kNetwork},  // 153
    {nullptr, EventClass::kDetoriateWarscore, kNetwork},  // 154
    {" _CKVEVT_LOSE_TRADELEVEL_ ", EventClass::kCompetition, kNetwork},  // 155
    {" _CKVEVT_SEND_COLONIST_ ", EventClass::kColonisation, kNetwork},  // 156
    {" _CKVEVT_COLONIST_ARRIVED_ ", EventClass::kColonisation, kNetwork},  // 157
    {" _CKVEVT_COLONISATION_SUCCESS_ ", EventClass::kColonisation, kNetwork},  // 158
    {nullptr, EventClass::kColonisation, kNetwork},  // 159
    {" _CKVEVT_COLONISATION_BOUNCED_ ", EventClass::kColonisation, kNetwork},  // 160
    {" _CKVEVT_SEND_TRADER_ ", EventClass::kColonisation, kNetwork},  // 161
    {" _CKVEVT_TRADER_ARRIVED_ ", EventClass::kColonisation, kNetwork},  // 162
    {" _CKVEVT_TRADEPOST_SUCCESS_ ", EventClass::kColonisation, kNetwork},  // 163
    {" _CKVEVT_TRADEPOST_FAILED_ ", EventClass::kColonisation, kNetwork},  // 164
    {" _CKVEVT_TRADEPOST_BOUNCED_ ", EventClass::kColonisation, kNetwork},  // 165
    {" _CKVEVT_SEND_MERCHANT_ ", EventClass::kMerchant, kNetwork},  // 166
    {" _CKVEVT_REQ_MERCHANT_SUCCESS_ ", EventClass::kMerchant, kNetwork},  // 167
    {" _CKVEVT_EXEC_MERCHANT_SUCCESS_ ", EventClass::kMerchant, kNetwork},  // 168
    {" _CKVEVT_REQ_START_EXPANDING_FORTRESS_ ", EventClass::kExpandFortress, kNetwork},  // 169
    {" _CKVEVT_EXEC_START_EXPANDING_FORTRESS_ ", EventClass::kExpandFortress, kNetwork},  // 170
    {" _CKVEVT_EXPAND_FORTRESS_ ", EventClass::kExpandFortress, kNetwork},  // 171
    {" _CKVEVT_GIVECB_ ", EventClass::kCasusBelli, kNetwork},  // 172
    {nullptr, EventClass::kCasusBelli, kNetwork},  // 173
    {"_CKVEVT_EXPIRE_CONSTRUCTION_", EventClass::kConstructionSprite, kNetwork},  // 174
    {"_CKVEVT_CHANGE_MODIFIER_", EventClass::kChangeModifier, kNetwork},  // 175
    {"_CKVEVT_CREATE_LEADER_", EventClass::kCreateLeader, kNetwork},  // 176
    {"_CKVEVT_ACTIVATE_LEADER_", EventClass::kActivateLeader, kNetwork},  // 177
    {"_CKVEVT_REQUEST_REPLACEMENT_LEADER_", EventClass::kRequestReplacementLeader, kNetwork},  // 178
    {"_CKVEVT_REQUEST_NEW_LEADER_", EventClass::kRequestLeader, kNetwork},  // 179
    {"_CKVEVT_KILL_LEADER_", EventClass::kLeader, kNetwork},  // 180
    {"_CKVEVT_ARRIVE_LEADER_", EventClass::kLeader, kNetwork},  // 181
    {"_CKVEVT_CREATE_MONARCH_", EventClass::kCreateMonarch, kNetwork},  // 182
    {"_CKVEVT_SET_ADM_", EventClass::kInt, kNetwork},  // 183
    {"_CKVEVT_SET_MIL_", EventClass::kInt, kNetwork},  // 184
    {"_CKVEVT_SET_DIP_", EventClass::kInt, kNetwork},  // 185
    {nullptr, EventClass::kInt, kNetwork},  // 186
    {"_CKVEVT_REQUEST_REPLACEMENT_MONARCH_", EventClass::kMonarch, kNetwork},  // 187
    {"_CKVEVT_ACTIVATE_MONARCH_", EventClass::kMonarch, kNetwork},  // 188
    {"_CKVEVT_REQUEST_INVESTMENT_CHANGE_", EventClass::kInvestment, kNetwork},  // 189
    {"_CKVEVT_INVESTMENT_CHANGE_", EventClass::kInvestment, kNetwork},  // 190
    {nullptr, EventClass::kGeneric, kNetwork},  // 191
    {nullptr, EventClass::kGeneric, kNetwork},  // 192
    {nullptr, EventClass::kGeneric, kNetwork},  // 193
    {nullptr, EventClass::kNone, kLocal},  // 194
    {nullptr, EventClass::kNone, kLocal},  // 195
    {"_CKVEVT_EXECUTE_EVENT_", EventClass::kGameEvent, kNetwork},  // 196
    {"_CKVEVT_MISSION_ACTIVATED_", EventClass::kMission, kNetwork},  // 197
    {"_CKVEVT_MISSION_CHECK_", EventClass::kGeneric, kNetwork},  // 198
    {"_CKVEVT_REQUEST_NEW_MISSION_", EventClass::kMissionType, kNetwork},  // 199
    {nullptr, EventClass::kFlagName, kNetwork},  // 200
    {"_CKVEVT_MISSION_COMPLETED_", EventClass::kMission, kNetwork},  // 201
    {"_CKVEVT_MISSION_FAILED_", EventClass::kMission, kNetwork},  // 202
    {nullptr, EventClass::kDynMission, kNetwork},  // 203
    {"_CKVEVT_CREATE_COUNTRY_", EventClass::kCreateCountry, kNetwork},  // 204
    {"_CKVEVT_INFLATION_", EventClass::kInflation, kNetwork},  // 205
    {"_CKVEVT_REQUEST_CONQUISTADOR_TEST_", EventClass::kProv, kNetwork},  // 206
    {"_CKVEVT_REQUEST_NATIVE_ATTACK_", EventClass::kProv, kNetwork},  // 207
    {"_CKVEVT_REQUEST_PERHAPS_NATIVE_ATTACK_", EventClass::kProv, kNetwork},  // 208
    {"_CKVVT_SET_NATIVES_", EventClass::kNatives, kNetwork},  // 209
    {"_CKVEVT_PACIFY_NATIVE_", EventClass::kUnit, kNetwork},  // 210
    {"_CKVEVT_SET_SEND_DATE_", EventClass::kSetAllowedToSendDate, kNetwork},  // 211
    {"_CKVEVT_SWITCH_ALLEGIANCE_", EventClass::kUnit, kNetwork},  // 212
    {"_CKVEVT_ENABLE_GODMODE_", EventClass::kGeneric, kNetwork},  // 213
    {"_CKVEVT_DISABLE_GODMODE_", EventClass::kGeneric, kNetwork},  // 214
    {"_CKVEVT_AI_TICK_", EventClass::kInt, kLocal},  // 215
    {"_CKVEVT_KILL_", EventClass::kIdentity, kNetwork},  // 216
    {"_CKVEVT_PAUSE_", EventClass::kPause, kNetwork},  // 217
    {"_CKVEVT_UNPAUSE_", EventClass::kPause, kNetwork, EventClass::kGeneric},  // 218
    {"_CKVEVT_PAUSEADD_", EventClass::kPause, kNetwork},  // 219
    {"_CKVEVT_ECOTYPEGOODS_", EventClass::kEconomicBoom, kNetwork},  // 220
    {nullptr, EventClass::kCity, kNetwork},  // 221
    {nullptr, EventClass::kCityName, kNetwork},  // 222
    {nullptr, EventClass::kCityPop, kNetwork},  // 223
    {nullptr, EventClass::kCityFort, kNetwork},  // 224
    {nullptr, EventClass::kMonarchName, kNetwork},  // 225
    {"_CKVEVT_TICK_RESOURCE_", EventClass::kTickResource, kNetwork},  // 226
    {"_CKVEVT_REQUEST_SET_MAINTENANCE_", EventClass::kMaintenance, kNetwork},  // 227
    {"_CKVEVT_SET_MAINTENANCE_", EventClass::kMaintenance, kNetwork},  // 228
    {" _CKVEVT_CREATE_ALLIANCE_ ", EventClass::kCreateAlliance, kNetwork},  // 229
    {" _CKVEVT_ALLIANCE_ADD_OFFER_ ", EventClass::kAlliance, kNetwork},  // 230
    {" _CKVEVT_ALLIANCE_SUB_OFFER_ ", EventClass::kAlliance, kNetwork},  // 231
    {nullptr, EventClass::kRequestSplitWar, kNetwork},  // 232
    {nullptr, EventClass::kSplitWar, kNetwork},  // 233
    {" _CKVEVT_WE_DECLARE_WAR_ ", EventClass::kWar, kNetwork},  // 234
    {" _CKVEVT_THEY_DECLARE_WAR_ ", EventClass::kWar, kNetwork},  // 235
    {" _CKVEVT_REQUEST_HONOR_ALLIANCE_ ", EventClass::kHonorAlliance, kNetwork},  // 236
    {" _CKVEVT_JOIN_WAR_ ", EventClass::kWar, kNetwork},  // 237
    {" _CKVEVT_OFFER_PEACE_ ", EventClass::kPeaceOffer, kNetwork},  // 238
    {" _CKVEVT_REQ_OFFER_ANNEXATION_ ", EventClass::kAnnexation, kNetwork},  // 239
    {" _CKVEVT_REQ_SET_ANNEXATION_ ", EventClass::kAnnexation, kNetwork},  // 240
    {" _CKVEVT_REQ_DECLINE_ANNEXATION_ ", EventClass::kAnnexation, kNetwork},  // 241
    {" _CKVEVT_REQ_DESTROY_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 242
    {" _CKVEVT_REQ_JOIN_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 243
    {" _CKVEVT_REQ_LEAVE_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 244
    {" _CKVEVT_REQ_INVITE_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 245
    {" _CKVEVT_REQ_ASKJOIN_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 246
    {" _CKVEVT_REQ_BANNED_FROM_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 247
    {" _CKVEVT_REQ_DECLINE_ALLIANCE_OFFER_ ", EventClass::kAlliance, kNetwork},  // 248
    {" _CKVEVT_REQ_DECLINE_ALLIANCE_JOIN_ ", EventClass::kAlliance, kNetwork},  // 249
    {" _CKVEVT_REQ_ACCEPT_PEACE_ ", EventClass::kPeaceOffer, kNetwork},  // 250
    {" _CKVEVT_REQ_DECLINE_PEACE_ ", EventClass::kPeaceOffer, kNetwork},  // 251
    {" _CKVEVT_REQ_CREATE_PEACE_OFFER_ ", EventClass::kCreatePeaceOffer, kNetwork},  // 252
    {" _CKVEVT_REQ_SETUP_WAR_ ", EventClass::kWar, kNetwork},  // 253
    {" _CKVEVT_REQ_DISHONOR_ALLIANCE_ ", EventClass::kHonorAlliance, kNetwork},  // 254
    {" _CKVEVT_REQ_HONOR_ALLIANCE_ ", EventClass::kHonorAlliance, kNetwork},  // 255
    {nullptr, EventClass::kNone, kLocal},  // 256
    {" _CKVEVT_REQ_REFUSETRADE_ ", EventClass::kTrade, kNetwork},  // 257
    {" _CKVEVT_REQ_UNREFUSETRADE_ ", EventClass::kTrade, kNetwork},  // 258
    {" _CKVEVT_EXEC_OFFER_ANNEXATION_ ", EventClass::kAnnexation, kNetwork},  // 259
    {" _CKVEVT_EXEC_SET_ANNEXATION_ ", EventClass::kAnnexation, kNetwork},  // 260
    {" _CKVEVT_EXEC_DECLINE_ANNEXATION_ ", EventClass::kAnnexation, kNetwork},  // 261
    {" _CKVEVT_EXEC_DESTROY_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 262
    {" _CKVEVT_EXEC_JOIN_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 263
    {" _CKVEVT_EXEC_LEAVE_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 264
    {" _CKVEVT_EXEC_INVITE_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 265
    {" _CKVEVT_EXEC_ASKJOIN_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 266
    {" _CKVEVT_EXEC_BANNED_FROM_ALLIANCE_ ", EventClass::kAlliance, kNetwork},  // 267
    {" _CKVEVT_EXEC_DECLINE_ALLIANCE_OFFER_ ", EventClass::kAlliance, kNetwork},  // 268
    {" _CKVEVT_EXEC_DECLINE_ALLIANCE_JOIN_ ", EventClass::kAlliance, kNetwork},  // 269
    {" _CKVEVT_EXEC_ACCEPT_PEACE_ ", EventClass::kPeaceOffer, kNetwork},  // 270
    {" _CKVEVT_EXEC_DECLINE_PEACE_ ", EventClass::kPeaceOffer, kNetwork},  // 271
    {" _CKVEVT_EXEC_CREATE_PEACE_OFFER_ ", EventClass::kCreatePeaceOffer, kNetwork},  // 272
    {" _CKVEVT_EXEC_SETUP_WAR_ ", EventClass::kWar, kNetwork},  // 273
    {" _CKVEVT_EXEC_DISHONOR_ALLIANCE_ ", EventClass::kHonorAlliance, kNetwork},  // 274
    {" _CKVEVT_EXEC_HONOR_ALLIANCE_ ", EventClass::kHonorAlliance, kNetwork},  // 275
    {nullptr, EventClass::kNone, kLocal},  // 276
    {" _CKVEVT_EXEC_REFUSETRADE_ ", EventClass::kTrade, kNetwork},  // 277
    {" _CKVEVT_EXEC_UNREFUSETRADE_ ", EventClass::kTrade, kNetwork},  // 278
    {"_CKVEVT_REQ_CHANGE_TOLERANCE_", EventClass::kTolerance, kNetwork},  // 279
    {"_CKVEVT_EXEC_CHANGE_TOLERANCE_", EventClass::kTolerance, kNetwork},  // 280
    {"_CKVEVT_REQ_CHANGE_POLICY_", EventClass::kPolicy, kNetwork},  // 281
    {"_CKVEVT_EXEC_CHANGE_POLICY_", EventClass::kPolicy, kNetwork},  // 282
    {"_CKVEVT_REQ_CHANGE_RELIGION_", EventClass::kChangeReligion, kNetwork},  // 283
    {"_CKVEVT_EXEC_CHANGE_RELIGION_", EventClass::kChangeReligion, kNetwork},  // 284
    {"_CKVEVT_CHANGE_RELIGION_PROVINCE_", EventClass::kChangeReligionProvince, kNetwork},  // 285
    {nullptr, EventClass::kInt, kNetwork},  // 286
    {nullptr, EventClass::kInt, kNetwork},  // 287
    {nullptr, EventClass::kInt, kNetwork},  // 288
    {nullptr, EventClass::kInt, kNetwork},  // 289
    {nullptr, EventClass::kInt, kNetwork},  // 290
    {"_CKVEVT_ASK_SHARE_EXPLORATION_", EventClass::kCountry, kNetwork},  // 291
    {"_CKVEVT_ACCEPT_SHARE_EXPLORATION_", EventClass::kCountry, kNetwork},  // 292
    {"_CKVEVT_DECLINE_SHARE_EXPLORATION_", EventClass::kCountry, kNetwork},  // 293
    {"_CKVEVT_STEAL_EXPLORATION_", EventClass::kCountry, kNetwork},  // 294
    {"_CKVEVT_DISCOVERCOUNTRY_", EventClass::kCountry, kNetwork},  // 295
    {"_CKVEVT_SENDGIFT_", EventClass::kGift, kNetwork},  // 296
    {"_CKVEVT_REQ_DESTROY_TPOST_", EventClass::kProv, kNetwork},  // 297
    {"_CKVEVT_EXEC_DESTROY_TPOST_", EventClass::kProv, kNetwork},  // 298
    {"_CKVEVT_COUNTRY_BROKEN_", EventClass::kGeneric, kNetwork},  // 299
    {"_CKVEVT_REQ_DOF_", EventClass::kCountry, kNetwork},  // 300
    {"_CKVEVT_EXEC_DOF_", EventClass::kCountry, kNetwork},  // 301
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 302
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 303
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 304
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 305
    {nullptr, EventClass::kTwoCountry, kNetwork},  // 306
    {nullptr, EventClass::kTwoCountry, kNetwork},  // 307
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 308
    {nullptr, EventClass::kTwoCountry, kNetwork},  // 309
    {nullptr, EventClass::kTwoCountry, kNetwork},  // 310
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 311
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 312
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 313
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 314
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 315
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 316
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 317
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 318
    {nullptr, EventClass::kTwoCountry, kNetwork},  // 319
    {nullptr, EventClass::kTwoCountry, kNetwork},  // 320
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 321
    {nullptr, EventClass::kTwoCountry, kNetwork},  // 322
    {nullptr, EventClass::kTwoCountry, kNetwork},  // 323
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 324
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 325
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 326
    {"newdiplo", EventClass::kTwoCountry, kNetwork},  // 327
    {nullptr, EventClass::kMercenary, kNetwork},  // 328
    {nullptr, EventClass::kTwoCountry, kNetwork},  // 329
    {nullptr, EventClass::kCountry, kNetwork},  // 330
    {nullptr, EventClass::kInt, kNetwork},  // 331
    {nullptr, EventClass::kDate, kNetwork},  // 332
    {nullptr, EventClass::kLeader, kNetwork},  // 333
    {nullptr, EventClass::kMonarch, kNetwork},  // 334
    {nullptr, EventClass::kLeader, kNetwork},  // 335
    {nullptr, EventClass::kMonarch, kNetwork},  // 336
    {"_CKVEVT_CIVIL_WAR_MESSAGE_", EventClass::kGeneric, kNetwork},  // 337
    {"_CKVEVT_SETEVENTFLAG_", EventClass::kFlag, kNetwork},  // 338
    {"_CKVEVT_NEW_EMPEROR_", EventClass::kGeneric, kNetwork},  // 339
    {"_CKVEVT_REQUEST_CANCEL_CONSTRUCTION_", EventClass::kIdentity, kNetwork},  // 340
    {"_CKVEVT_CANCEL_CONSTRUCTION_", EventClass::kIdentity, kNetwork},  // 341
    {"_CKVEVT_CHANGE_INCOME_PROVINCE_", EventClass::kProvinceIncome, kNetwork},  // 342
    {"_CKVEVT_CHANGE_MANPOWER_PROVINCE_", EventClass::kProvinceIncome, kNetwork},  // 343
    {"_CKVEVT_CHANGE_MINE_PROVINCE_", EventClass::kProvinceIncome, kNetwork},  // 344
    {nullptr, EventClass::kProvinceIncome, kNetwork},  // 345
    {nullptr, EventClass::kProvinceIncome, kNetwork},  // 346
    {nullptr, EventClass::kProv, kNetwork},  // 347
    {"_CKVEVT_REQ_START_BUILD_IMPROVEMENT_", EventClass::kImprovement, kNetwork},  // 348
    {"_CKVEVT_EXEC_START_BUILD_IMPROVEMENT_", EventClass::kImprovement, kNetwork},  // 349
    {"_CKVEVT_FINISH_BUILD_IMPROVEMENT_", EventClass::kImprovement, kNetwork},  // 350
    {nullptr, EventClass::kImprovement, kNetwork},  // 351
    {"_CKVEVT_CREATE_PRODUCTION_FACILITY_", EventClass::kProductionFacility, kNetwork},  // 352
    {nullptr, EventClass::kGeneric, kLocal},  // 353
    {"_CKVEVT_CHANGE_TE_", EventClass::kEfficiency, kNetwork},  // 354
    {"_CKVEVT_CHANGE_PE_", EventClass::kEfficiency, kNetwork},  // 355
    {"_CKVEVT_TRADE_RESTRICTIONS_", EventClass::kGeneric, kNetwork},  // 356
    {nullptr, EventClass::kProv, kNetwork},  // 357
    {nullptr, EventClass::kProv, kNetwork},  // 358
    {nullptr, EventClass::kProv, kNetwork},  // 359
    {nullptr, EventClass::kProv, kNetwork},  // 360
    {nullptr, EventClass::kProv, kNetwork},  // 361
    {nullptr, EventClass::kProv, kNetwork},  // 362
    {"_CKVEVT_CREATE_COT_", EventClass::kCOT, kNetwork},  // 363
    {"_CKVEVT_REMOVE_COT_", EventClass::kCOT, kNetwork},  // 364
    {"_CKVEVT_ADD_OWNERAREA_", EventClass::kGeneric, kNetwork},  // 365
    {"_CKVEVT_REQ_RELATION_", EventClass::kRelation, kNetwork},  // 366
    {"_CKVEVT_EXEC_RELATION_", EventClass::kRelation, kNetwork},  // 367
    {"_CKVEVT_SET_MINISTER_", EventClass::kMinister, kNetwork},  // 368
    {"_CKVEVT_REMOVE_MINISTER_", EventClass::kGeneric, kNetwork},  // 369
    {"_CKVEVT_START_GAME_TIMER_", EventClass::kGeneric, kNetwork},  // 370
    {"_CKVEVT_PLAYER_START_", EventClass::kBootUp, kNetwork},  // 371
    {nullptr, EventClass::kCountry, kNetwork},  // 372
    {"_CKVEVT_WHITE_PEACE_", EventClass::kWhitePeace, kNetwork},  // 373
    {nullptr, EventClass::kQuestion, kLocal},  // 374
    {nullptr, EventClass::kQuestion, kLocal},  // 375
    {nullptr, EventClass::kInt, kNetwork},  // 376
    {"_CKVEVT_TIMER_DATE_", EventClass::kInt, kNetwork},  // 377
    {"_CKVEVT_PING_", EventClass::kInt, kNetwork},  // 378
    {nullptr, EventClass::kInt, kNetwork},  // 379
    {nullptr, EventClass::kInitPacket, kNetwork},  // 380
    {nullptr, EventClass::kPacket, kNetwork},  // 381
    {nullptr, EventClass::kInt, kNetwork},  // 382
    {nullptr, EventClass::kVp, kNetwork},  // 383
    {"_CKVEVT_CHECK_ECO_DATA_", EventClass::kInt, kNetwork},  // 384
    {nullptr, EventClass::kOptions, kNetwork},  // 385
    {"_CKVEVT_UNITSIZELOSSES_", EventClass::kUnitSizeLosses, kNetwork},  // 386
};
static_assert(std::size(kEventTypes) == kEventTypeIdCount);

EventBuilder g_builders[static_cast<std::size_t>(EventClass::kCount)] = {};

}  // namespace

const EventTypeInfo* GetEventTypeInfo(int id) {
    if (id < 0 || id >= kEventTypeIdCount) return nullptr;
    return &kEventTypes[id];
}

const char* EventTypeName(int id) {
    const EventTypeInfo* info = GetEventTypeInfo(id);
    if (info != nullptr && info->text != nullptr) return info->text;
    // Valid until the next id without a text is named.
    static char unknown[256];
    FormatIntoString(unknown, sizeof unknown, "Uknown event %d", id);
    return unknown;
}

bool HasNetworkForm(int id) {
    const EventTypeInfo* info = GetEventTypeInfo(id);
    return info != nullptr && !info->local && info->eventClass != EventClass::kNone;
}

void SetEventBuilder(EventClass eventClass, EventBuilder builder) {
    if (eventClass < EventClass::kCount) g_builders[static_cast<std::size_t>(eventClass)] = builder;
}

EventBuilder GetEventBuilder(EventClass eventClass) {
    return eventClass < EventClass::kCount ? g_builders[static_cast<std::size_t>(eventClass)] : nullptr;
}

void ResetEventBuilders() {
    for (EventBuilder& builder : g_builders) builder = nullptr;
}
