// The registry of event kinds: every event class with its entry in the
// catalogue. The packet factory builds received blocks through the
// builders registered here, and the tests walk the same list.
#pragma once

#include "core/event_catalogue.h"
#include "core/event_kinds.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"

// Calls visit.template operator()<Kind, eventClass>() for every class a
// receiving machine builds, then for the kinds only senders build and the
// local question kind.
template <typename Visitor>
void ForEachEventKind(Visitor&& visit) {
    // The word template is required because the visitor's type is itself a template parameter.
    // Kind and class travel as template arguments, so a visitor can use both at compile time, as
    // Register does in its static_assert. The same visitor object serves the whole list.
    visit.template operator()<CKVChatEvent, EventClass::kChat>();
    // Senders use this class for notices that need just a type and a target, as SendMerchant does
    // with _CKVEVT_USE_MERCHANT_ before it executes the merchant request.
    visit.template operator()<CKVGenericEvent, EventClass::kGeneric>();
    visit.template operator()<CKVSetScenarioEvent, EventClass::kSetScenario>();
    visit.template operator()<CKVSetCountryEvent, EventClass::kSetCountry>();
    visit.template operator()<CKVSetVictoryEvent, EventClass::kSetVictory>();
    visit.template operator()<CKVSetOptionsEvent, EventClass::kSetOptions>();
    visit.template operator()<CKVSendPlayerEvent, EventClass::kSendPlayer>();
    visit.template operator()<CKVRemovePlayerEvent, EventClass::kRemovePlayer>();
    visit.template operator()<CKVBootUpEvent, EventClass::kBootUp>();
    // Holds otherCountry at 16 and country at 20, the reverse of CKVTradeEvent. Both records are
    // 24 bytes and Register compares sizes, not fields, so exchanging the two class values would
    // still build. Check each pairing by eye.
    visit.template operator()<CKVTwoCountryEvent, EventClass::kTwoCountry>();
    visit.template operator()<CKVTimerEvent, EventClass::kTimer>();
    visit.template operator()<CKVCombatEvent, EventClass::kCombat>();
    visit.template operator()<CKVRetreatEvent, EventClass::kRetreat>();
    visit.template operator()<CKVCombatResultEvent, EventClass::kCombatResult>();
    visit.template operator()<CKVSiegeResultEvent, EventClass::kSiegeResult>();
    visit.template operator()<CKVCreateFortressUnitEvent, EventClass::kCreateFortressUnit>();
    visit.template operator()<CKVLevelEvent, EventClass::kLevel>();
    visit.template operator()<CKVUnitMoveEvent, EventClass::kUnitMove>();
    visit.template operator()<CKVPatrolEvent, EventClass::kPatrol>();
    visit.template operator()<CKVUnitMoveDateEvent, EventClass::kUnitMoveDate>();
    visit.template operator()<CKVUnitEvent, EventClass::kUnit>();
    visit.template operator()<CKVUnitMovePathEvent, EventClass::kUnitMovePath>();
    visit.template operator()<CKVUnitMoveAddDestEvent, EventClass::kUnitMoveAddDest>();
    visit.template operator()<CKVUnitLossesEvent, EventClass::kUnitLosses>();
    visit.template operator()<CKVRetreatMoraleEvent, EventClass::kRetreatMorale>();
    visit.template operator()<CKVProvEvent, EventClass::kProv>();
    visit.template operator()<CKVRenameObjectEvent, EventClass::kRenameObject>();
    visit.template operator()<CKVUnitServerMoveUpdateEvent, EventClass::kUnitServerMoveUpdate>();
    visit.template operator()<CKVUnitMergeEvent, EventClass::kUnitMerge>();
    visit.template operator()<CKVWinnerEvent, EventClass::kWinner>();
    visit.template operator()<CKVMoneyEvent, EventClass::kMoney>();
    visit.template operator()<CKVLoanEvent, EventClass::kLoan>();
    // The last field is one byte at 20, yet the record counts 24 bytes; the catalogue entry must
    // give the padded size.
    visit.template operator()<CKVCountryEvent, EventClass::kCountry>();
    visit.template operator()<CKVTransferTroopsEvent, EventClass::kTransferTroops>();
    visit.template operator()<CKVTransferLeaderEvent, EventClass::kTransferLeader>();
    visit.template operator()<CKVBuildEvent, EventClass::kBuild>();
    visit.template operator()<CKVBoostEvent, EventClass::kBoost>();
    visit.template operator()<CKVIntEvent, EventClass::kInt>();
    visit.template operator()<CKVBuildArmyEvent, EventClass::kBuildArmy>();
    visit.template operator()<CKVCreateArmyOnFleetEvent, EventClass::kCreateArmyOnFleet>();
    visit.template operator()<CKVBuildFleetEvent, EventClass::kBuildFleet>();
    visit.template operator()<CKVBattleWonEvent, EventClass::kBattleWon>();
    // The payload fills bytes 16 to 31, which gives the 32 bytes the catalogue entry must name.
    visit.template operator()<CKVDipRequestEvent, EventClass::kDipRequest>();
    // One class serves several event types: colonist, trader and missionary all leave in this
    // record and differ in the type number. An event type therefore needs no line of its own here,
    // an event class does.
    visit.template operator()<CKVColonisationEvent, EventClass::kColonisation>();
    visit.template operator()<CKVGameEventEvent, EventClass::kGameEvent>();
    // Four payload bytes from offset 16 make a record of 20.
    visit.template operator()<CKVDetoriateWarscoreEvent, EventClass::kDetoriateWarscore>();
    visit.template operator()<CKVCompetitionEvent, EventClass::kCompetition>();
    // BuildMerchantRequest fills this record with arrival, price and the success already rolled,
    // so the receiver gets the outcome along with the request.
    visit.template operator()<CKVMerchantEvent, EventClass::kMerchant>();
    visit.template operator()<CKVExpandFortressEvent, EventClass::kExpandFortress>();
    // The fields start at 20 rather than 16, and two single bytes at 32 and 33 are padded to a
    // size of 36.
    visit.template operator()<CKVCasusBelliEvent, EventClass::kCasusBelli>();
    visit.template operator()<CKVConstructionSpriteEvent, EventClass::kConstructionSprite>();
    visit.template operator()<CKVChangeModifierEvent, EventClass::kChangeModifier>();
    visit.template operator()<CKVCreateLeaderEvent, EventClass::kCreateLeader>();
    visit.template operator()<CKVActivateLeaderEvent, EventClass::kActivateLeader>();
    visit.template
    operator()<CKVRequestReplacementLeaderEvent, EventClass::kRequestReplacementLeader>();
    visit.template operator()<CKVRequestLeaderEvent, EventClass::kRequestLeader>();
    visit.template operator()<CKVLeaderEvent, EventClass::kLeader>();
    visit.template operator()<CKVCreateMonarchEvent, EventClass::kCreateMonarch>();
    visit.template operator()<CKVMonarchEvent, EventClass::kMonarch>();
    visit.template operator()<CKVInvestmentEvent, EventClass::kInvestment>();
    visit.template operator()<CKVMissionEvent, EventClass::kMission>();
    visit.template operator()<CKVMissionTypeEvent, EventClass::kMissionType>();
    // The name takes 64 bytes from offset 16, its closing zero included, so the record is 80
    // bytes.
    visit.template operator()<CKVFlagNameEvent, EventClass::kFlagName>();
    visit.template operator()<CKVDynMissionEvent, EventClass::kDynMission>();
    // A counted record: the check compares the fixed 32 bytes plus 2 with the catalogue's size.
    // With five provinces the block is 34 + 5 × 4 = 54 bytes.
    visit.template operator()<CKVCreateCountryEvent, EventClass::kCreateCountry>();
    visit.template operator()<CKVInflationEvent, EventClass::kInflation>();
    visit.template operator()<CKVNativesEvent, EventClass::kNatives>();
    // Another 24-byte record: the country at 16 and the date at 20.
    visit.template operator()<CKVSetAllowedToSendDateEvent, EventClass::kSetAllowedToSendDate>();
    visit.template operator()<CKVIdentityEvent, EventClass::kIdentity>();
    visit.template operator()<CKVPauseEvent, EventClass::kPause>();
    visit.template operator()<CKVEconomicBoomEvent, EventClass::kEconomicBoom>();
    visit.template operator()<CKVCityEvent, EventClass::kCity>();
    visit.template operator()<CKVCityNameEvent, EventClass::kCityName>();
    visit.template operator()<CKVCityPopEvent, EventClass::kCityPop>();
    visit.template operator()<CKVCityFortEvent, EventClass::kCityFort>();
    visit.template operator()<CKVMonarchNameEvent, EventClass::kMonarchName>();
    visit.template operator()<CKVTickResourceEvent, EventClass::kTickResource>();
    visit.template operator()<CKVMaintenanceEvent, EventClass::kMaintenance>();
    // Bytes 16 to 19 and 32 to 39 belong to no field; the catalogue size of 48 includes these
    // gaps.
    visit.template operator()<CKVCreateAllianceEvent, EventClass::kCreateAlliance>();
    visit.template operator()<CKVAllianceEvent, EventClass::kAlliance>();
    // This class carries its type and the diplomacy server's identity as template arguments,
    // unlike the kinds that take a target in their constructor.
    visit.template operator()<CKVRequestSplitWarEvent, EventClass::kRequestSplitWar>();
    // Six replacement identities of 8 bytes fill 24 to 71, and the two countries follow at 72 and
    // 76, making 80.
    visit.template operator()<CKVSplitWarEvent, EventClass::kSplitWar>();
    visit.template operator()<CKVWarEvent, EventClass::kWar>();
    visit.template operator()<CKVHonorAllianceEvent, EventClass::kHonorAlliance>();
    visit.template operator()<CKVPeaceOfferEvent, EventClass::kPeaceOffer>();
    // Three option bytes at 24, 25 and 26 are padded to a size of 28.
    visit.template operator()<CKVAnnexationEvent, EventClass::kAnnexation>();
    // Counted as well: 80 fixed bytes plus 2 must match the catalogue's 82. Three ceded provinces
    // make 82 + 3 × 8 = 106 bytes. If the catalogue sets a maximum count, it must equal the
    // record's 2020.
    visit.template operator()<CKVCreatePeaceOfferEvent, EventClass::kCreatePeaceOffer>();
    visit.template operator()<CKVTradeEvent, EventClass::kTrade>();
    visit.template operator()<CKVToleranceEvent, EventClass::kTolerance>();
    visit.template operator()<CKVPolicyEvent, EventClass::kPolicy>();
    visit.template operator()<CKVChangeReligionEvent, EventClass::kChangeReligion>();
    visit
        .template operator()<CKVChangeReligionProvinceEvent, EventClass::kChangeReligionProvince>();
    visit.template operator()<CKVGiftEvent, EventClass::kGift>();
    visit.template operator()<CKVMercenaryEvent, EventClass::kMercenary>();
    visit.template operator()<CKVDateEvent, EventClass::kDate>();
    visit.template operator()<CKVFlagEvent, EventClass::kFlag>();
    visit.template operator()<CKVProvinceIncomeEvent, EventClass::kProvinceIncome>();
    visit.template operator()<CKVImprovementEvent, EventClass::kImprovement>();
    visit.template operator()<CKVProductionFacilityEvent, EventClass::kProductionFacility>();
    visit.template operator()<CKVEfficiencyEvent, EventClass::kEfficiency>();
    visit.template operator()<CKVCOTEvent, EventClass::kCOT>();
    // The action is a single byte at 24 and the 16-bit countries start at 26, so byte 25 stays
    // unused; the size is 32.
    visit.template operator()<CKVRelationEvent, EventClass::kRelation>();
    visit.template operator()<CKVMinisterEvent, EventClass::kMinister>();
    // One 8-byte war identity from 16 gives 24 bytes.
    visit.template operator()<CKVWhitePeaceEvent, EventClass::kWhitePeace>();
    visit.template operator()<CKVInitPacketEvent, EventClass::kInitPacket>();
    visit.template operator()<CKVPacketEvent, EventClass::kPacket>();
    visit.template operator()<CKVVpEvent, EventClass::kVp>();
    visit.template operator()<CKVOptionsEvent, EventClass::kOptions>();
    visit.template operator()<CKVUnitSizeLossesEvent, EventClass::kUnitSizeLosses>();
    visit.template operator()<CKVCombatUnitEvent, EventClass::kCombatUnit>();
    visit.template operator()<CKVUnitFinishedEvent, EventClass::kUnitFinished>();
    visit.template operator()<CKVBuildFacilityEvent, EventClass::kBuildFacility>();
    visit.template operator()<CKVBattleLostEvent, EventClass::kBattleLost>();
    // Register treats this local kind like the others: its record is checked against the catalogue
    // and a builder is set for its class.
    visit.template operator()<CKVQuestionEvent, EventClass::kQuestion>();
}

// Registers the builder of every class with the packet factory; the
// program's start-up calls it once, before any packet arrives.
void RegisterEventKinds();
