// A country: the whole national state of one country index in play, with
// the 237 operations every kind of controller shares (the computer, the
// local and remote humans, the rebels, natives, pirates and mercenaries
// override the ones they change). One object per country index 1 to 1,000;
// the country table of 1,001 entries finds it by index, and the game object
// list offers it the events addressed to the global identity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/list.h"
#include "country/country_parts.h"
#include "country/diplomacy.h"
#include "world/Culture.h"
#include "military/unit.h"
#include "world/country_technology.h"
#include "world/religious_relations.h"

class CKVAlliance;
class CKVEvent;
class CKVLandArea;
class CKVPeaceOffer;
class CKVPreferences;
class CountryMapSymbols;
class CProvince;

inline constexpr std::int32_t kCountryIndexCount = 1001;

// Whether deleted countries' memory is kept for the next countries made
// (a program that makes and deletes whole sets of countries again and
// again); off frees what was kept. Off at the start.
void KeepCountryMemory(bool keep);
// Loss categories of units, combats and the country's loss records.
inline constexpr std::int32_t kLossCombat = 0;
inline constexpr std::int32_t kLossAttrition = 1;
inline constexpr std::int32_t kLossDisband = 2;
// The number of the country's own operations (the derived kinds append
// theirs after them).
inline constexpr int kCountryOperationCount = 237;
// The type ids the dispatch table covers; every other id takes the
// fallback.
inline constexpr std::uint16_t kFirstDispatchedType = 22;
inline constexpr std::uint16_t kLastDispatchedType = 386;

class CKVCountry : public CKVObj, public CKVStaticObject {
public:
    // A country with the defaults; its identity is still null and it is in
    // no table (CreateCountry binds it).
    CKVCountry();
    // A country bound to its index at once: identity {3, index} and its
    // place in the country table (the factory's own steps, for tests).
    explicit CKVCountry(std::int32_t index);

    // A country takes over 120 KB. Its memory comes through these: while
    // KeepCountryMemory is on, a deleted country's memory is kept for the
    // next country of the same class; otherwise the plain allocation.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t, void* at) noexcept { return at; }
    static void operator delete(void* block, std::size_t size);

    // ---- The 237 operations, in their order --------------------------
    using CKVStaticObject::SetID;
    ~CKVCountry() override;
    virtual bool SetID(const CKVID& id) override;
    virtual bool Unregister();
    virtual int HandleEvent(CKVEvent* event) override;
    virtual void OnMinisterEvent();
    virtual int Start();
    virtual int ReleaseAI();
    virtual bool IsAIControlled() const;
    virtual void ConsiderReligionChange();
    virtual void ReservedHook();
    virtual bool CanBuildInfantry(std::int32_t province);
    virtual bool CanBuildCavalry(std::int32_t province);
    virtual bool CanBuildArtillery(std::int32_t province);
    virtual bool CanBuildWarships(std::int32_t province);
    virtual bool CanBuildGalleys(std::int32_t province);
    virtual bool CanBuildTransports(std::int32_t province);
    virtual float GetColonisationChance(std::int32_t province);
    virtual bool CanConvertProvince(std::int32_t province);
    virtual bool MayTradeInCOT(std::int32_t province);
    virtual bool CanColoniseProvince(std::int32_t province);
    virtual bool CanPlaceTradingPost(std::int32_t province);
    virtual void AddManpower(float amount);
    virtual void AddMissionaries(float amount);
    virtual void AddMerchants(float amount);
    virtual void AddColonists(float amount);
    virtual void AddDiplomats(float amount);
    virtual void RemoveUnit(const CKVID& unit, bool disbanded);
    virtual void AddLandArea(CKVLandArea* area);
    virtual void RemoveLandArea(CKVLandArea* area);
    virtual int OnSetFlagName(CKVEvent* event);
    virtual int OnGodMode(CKVEvent* event, bool enable);
    virtual int OnCountryBroken(CKVEvent* event);
    virtual int OnRequestNewMission(CKVEvent* event);
    virtual int OnSetTechGroup(CKVEvent* event);
    virtual int OnExecChangePolicy(CKVEvent* event);
    virtual int OnCivilWarMessage(CKVEvent* event);
    virtual int OnChangeBadboy(CKVEvent* event);
    virtual int OnChangeTag(CKVEvent* event);
    virtual int OnExecuteEvent(CKVEvent* event);
    virtual int OnMissionActivated(CKVEvent* event);
    virtual int OnMissionCompleted(CKVEvent* event);
    virtual int OnMissionFailed(CKVEvent* event);
    virtual int OnGameStarted(CKVEvent* event);
    virtual int OnUseMerchant(CKVEvent* event);
    virtual int OnGetMerchant(CKVEvent* event);
    virtual int OnUseMissionary(CKVEvent* event);
    virtual int OnGetMissionary(CKVEvent* event);
    virtual int OnUseColonist(CKVEvent* event);
    virtual int OnGetColonist(CKVEvent* event);
    virtual int OnUseDiplomat(CKVEvent* event);
    virtual int OnGetDiplomat(CKVEvent* event);
    virtual int OnExceptionalTaxes(CKVEvent* event);
    virtual int OnExecBuildFacility(CKVEvent* event);
    virtual int OnBuildFacilityFailed(CKVEvent* event);
    virtual int OnIncreaseStability(CKVEvent* event);
    virtual int OnDecreaseStability(CKVEvent* event);
    virtual int OnLoseTradeLevel(CKVEvent* event);
    virtual int OnGainMoney(CKVEvent* event);
    virtual int OnLoseMoney(CKVEvent* event);
    virtual int OnNewEmperor(CKVEvent* event);
    virtual int OnInsult(CKVEvent* event);
    virtual int OnClaimThrone(CKVEvent* event);
    virtual int OnTradeAgreementOffer(CKVEvent* event);
    virtual int OnTradeAgreementAccepted(CKVEvent* event);
    virtual int OnTradeAgreementDeclined(CKVEvent* event);
    virtual int OnCancelTradeAgreement(CKVEvent* event);
    virtual int OnMilitaryAccessRequest(CKVEvent* event);
    virtual int OnMilitaryAccessGranted(CKVEvent* event);
    virtual int OnMilitaryAccessRefused(CKVEvent* event);
    virtual int OnCancelMilitaryAccess(CKVEvent* event);
    virtual int OnRevokeMilitaryAccess(CKVEvent* event);
    virtual int OnWarning(CKVEvent* event);
    virtual int OnGuarantee(CKVEvent* event);
    virtual int OnSendColonist(CKVEvent* event);
    virtual int OnColonistArrived(CKVEvent* event);
    virtual int OnColonisationSuccess(CKVEvent* event);
    virtual int OnColonisationFailed(CKVEvent* event);
    virtual int OnColonisationBounced(CKVEvent* event);
    virtual int OnSendTrader(CKVEvent* event);
    virtual int OnTraderArrived(CKVEvent* event);
    virtual int OnTradePostSuccess(CKVEvent* event);
    virtual int OnTradePostFailed(CKVEvent* event);
    virtual int OnTradePostBounced(CKVEvent* event);
    virtual int OnSendMerchant(CKVEvent* event);
    virtual int OnReqMerchantSuccess(CKVEvent* event);
    virtual int OnExecMerchantSuccess(CKVEvent* event);
    virtual int OnSendMissionary(CKVEvent* event);
    virtual int OnMissionaryArrived(CKVEvent* event);
    virtual int OnExecGetLoan(CKVEvent* event);
    virtual int OnExecCancelLoan(CKVEvent* event);
    virtual int OnExecPayLoan(CKVEvent* event);
    virtual int OnExecExtendLoan(CKVEvent* event);
    virtual int OnAskExtendLoan(CKVEvent* event);
    virtual int OnOfferLoan(CKVEvent* event);
    virtual int OnExecOfferAnnexation(CKVEvent* event);
    virtual int OnExecSetAnnexation(CKVEvent* event);
    virtual int OnExecDeclineAnnexation(CKVEvent* event);
    virtual int OnOfferPeace(CKVEvent* event);
    virtual int OnExecAcceptPeace(CKVEvent* event);
    virtual int OnExecDeclinePeace(CKVEvent* event);
    virtual int OnExecCreatePeaceOffer(CKVEvent* event);
    virtual int OnExecDestroyAlliance(CKVEvent* event);
    virtual int OnExecJoinAlliance(CKVEvent* event);
    virtual int OnExecLeaveAlliance(CKVEvent* event);
    virtual int OnExecInviteAlliance(CKVEvent* event);
    virtual int OnExecAskjoinAlliance(CKVEvent* event);
    virtual int OnExecDeclineAllianceOffer(CKVEvent* event);
    virtual int OnExecBannedFromAlliance(CKVEvent* event);
    virtual int OnExecDeclineAllianceJoin(CKVEvent* event);
    virtual int OnAllianceAddOffer(CKVEvent* event);
    virtual int OnAllianceSubOffer(CKVEvent* event);
    virtual int OnCreateAlliance(CKVEvent* event);
    virtual int OnExecSetupWar(CKVEvent* event);
    virtual int OnWeDeclareWar(CKVEvent* event);
    virtual int OnTheyDeclareWar(CKVEvent* event);
    virtual int OnJoinWar(CKVEvent* event);
    virtual int OnSplitWar(CKVEvent* event);
    virtual int OnWhitePeace(CKVEvent* event);
    virtual int OnRequestHonorAlliance(CKVEvent* event);
    virtual int OnExecDishonorAlliance(CKVEvent* event);
    virtual int OnExecHonorAlliance(CKVEvent* event);
    virtual int OnProvChangeControl(CKVEvent* event);
    virtual int OnProvChangeOwner(CKVEvent* event);
    virtual int OnProvBattleWon(CKVEvent* event);
    virtual int OnProvSiegeWon(CKVEvent* event);
    virtual int OnProvBattleLost(CKVEvent* event);
    virtual int OnProvSiegeLost(CKVEvent* event);
    virtual int OnUnitLosses(CKVEvent* event);
    virtual int OnUnitSizeLosses(CKVEvent* event);
    virtual int OnUnitDelete(CKVEvent* event);
    virtual int OnDisbandUnit(CKVEvent* event);
    virtual int OnExecStartExpandingFortress(CKVEvent* event);
    virtual int OnExpandFortress(CKVEvent* event);
    virtual int OnExecRefuseTrade(CKVEvent* event);
    virtual int OnExecUnrefuseTrade(CKVEvent* event);
    virtual int OnKillLeader(CKVEvent* event);
    virtual int OnDiscoverProvince(CKVEvent* event);
    virtual int OnRenameObject(CKVEvent* event);
    virtual int OnGiveCB(CKVEvent* event);
    virtual int OnChangeModifier(CKVEvent* event);
    virtual int OnBuildFacility(CKVEvent* event);
    virtual int OnActivateMonarch(CKVEvent* event);
    virtual int OnActivateLeader(CKVEvent* event);
    virtual int OnInvestmentChange(CKVEvent* event);
    virtual int OnExecBoostInvestment(CKVEvent* event);
    virtual int OnProposal(CKVEvent* event);
    virtual int OnSendStatus(CKVEvent* event);
    virtual int OnTransferAllArmies(CKVEvent* event);
    virtual int OnTransferAllLeaders(CKVEvent* event);
    virtual int OnTransferOneLeader(CKVEvent* event);
    virtual int OnTimerTickLoop(CKVEvent* event);
    virtual int OnTimerYear(CKVEvent* event);
    virtual int OnTimerMonth(CKVEvent* event);
    virtual int OnCreateLeader(CKVEvent* event);
    virtual int OnCreateMonarch(CKVEvent* event);
    virtual int OnCreateArmy(CKVEvent* event);
    virtual int OnBuildArmy(CKVEvent* event);
    virtual int OnCreateArmyOnFleet(CKVEvent* event);
    virtual int OnCreateFleet(CKVEvent* event);
    virtual int OnBuildFleet(CKVEvent* event);
    virtual int OnTransferGalleys(CKVEvent* event);
    virtual int OnTransferTransports(CKVEvent* event);
    virtual int OnTransferWarships(CKVEvent* event);
    virtual int OnTransferCavalry(CKVEvent* event);
    virtual int OnTransferArtillery(CKVEvent* event);
    virtual int OnTransferInfantry(CKVEvent* event);
    virtual int ReservedHandler(CKVEvent* event);
    virtual int OnCreateCountry(CKVEvent* event);
    virtual int OnSetSendDate(CKVEvent* event);
    virtual int OnSwitchAllegiance(CKVEvent* event);
    virtual int OnDestroyManufactory(CKVEvent* event);
    virtual int OnExecDOF(CKVEvent* event);
    virtual int OnWakeLeader(CKVEvent* event);
    virtual int OnSleepLeader(CKVEvent* event);
    virtual int OnWakeMonarch(CKVEvent* event);
    virtual int OnSleepMonarch(CKVEvent* event);
    virtual void SetTechGroup(std::int32_t group);
    virtual int OnAddCulture(CKVEvent* event);
    virtual int OnRemoveCulture(CKVEvent* event);
    virtual int OnSetLoanSize(CKVEvent* event);
    virtual int OnSetADM(CKVEvent* event);
    virtual int OnSetMIL(CKVEvent* event);
    virtual int OnSetDIP(CKVEvent* event);
    virtual int OnRenameMonarch(CKVEvent* event);
    virtual int OnInflation(CKVEvent* event);
    virtual int OnEcoTypeGoods(CKVEvent* event);
    virtual int OnSetMaintenance(CKVEvent* event);
    virtual int OnExecChangeTolerance(CKVEvent* event);
    virtual int OnExecChangeReligion(CKVEvent* event);
    virtual int OnSendGift(CKVEvent* event);
    virtual int OnAskShareExploration(CKVEvent* event);
    virtual int OnAcceptShareExploration(CKVEvent* event);
    virtual int OnDeclineShareExploration(CKVEvent* event);
    virtual int OnStealExploration(CKVEvent* event);
    virtual int OnDiscoverCountry(CKVEvent* event);
    virtual int OnCancelConstruction(CKVEvent* event);
    virtual int OnExecDestroyTPost(CKVEvent* event);
    virtual int OnExecStartBuildImprovement(CKVEvent* event);
    virtual int OnFinishBuildImprovement(CKVEvent* event);
    virtual int OnLoseBuilding(CKVEvent* event);
    virtual int OnSetMonarchSkillDate(CKVEvent* event);
    virtual int OnAddNationalCore(CKVEvent* event);
    virtual int OnAddClaim(CKVEvent* event);
    virtual int OnAddCasusBelliProvince(CKVEvent* event);
    virtual int OnRemoveCore(CKVEvent* event);
    virtual int OnRemoveClaim(CKVEvent* event);
    virtual int OnRemoveCasusBelliProvince(CKVEvent* event);
    virtual int OnAcceptLoanMsg(CKVEvent* event);
    virtual int OnDeclineLoanMsg(CKVEvent* event);
    virtual int OnChangePE(CKVEvent* event);
    virtual int OnChangeTE(CKVEvent* event);
    virtual int OnTradeRestrictions(CKVEvent* event);
    virtual int OnCreateCOT(CKVEvent* event);
    virtual int OnRemoveCOT(CKVEvent* event);
    virtual int OnCheckEcoData(CKVEvent* event);
    virtual int OnExecRelation(CKVEvent* event);
    virtual int OnAddManpower(CKVEvent* event);
    virtual int OnInvestLand(CKVEvent* event);
    virtual int OnInvestNaval(CKVEvent* event);
    virtual bool CanSendColonist(std::int32_t province);
    virtual bool CanSendTrader(std::int32_t province);
    virtual bool CanDeclareWar(std::int32_t country);
    virtual bool CanRefuseTrade(std::int32_t country);
    virtual bool CanAllowTrade(std::int32_t country);
    virtual float GetProductionSizeInProvince(std::int32_t province);
    virtual std::int32_t GetTotalInfantry() const;
    virtual std::int32_t GetTotalCavalry() const;
    virtual std::int32_t GetTotalArtillery() const;
    virtual std::int32_t GetTotalWarships() const;
    virtual std::int32_t GetTotalGalleys() const;
    virtual std::int32_t GetTotalTransports() const;
    // The common tail of a request that costs a diplomat: one diplomat is
    // used, the country may send none to the other for a month, then the
    // request (handed over) is executed on every machine.
    virtual void SendDiplomaticRequest(CKVEvent* request, std::int32_t country);
    virtual void OnUnitRemoved(CKVUnit* unit);
    virtual void RequestMapRefresh();
    // Starts a construction of the kind in the province on this machine: the
    // record (under the identity given) with its picture at the point, and
    // its expiry posted locally for the end date (x, y the picture's map point). Ships hide the port's
    // picture until then.
    void StartConstruction(std::int32_t kind, std::int32_t country, std::int32_t province, const GameDate& end,
                           std::int32_t flags, std::int32_t level, bool success, std::int32_t x, std::int32_t y, const CKVID& id);
    virtual void UpdateRebelArmies();
    virtual void AddTreasury(float amount, bool book);
    virtual void AnswerCallToAllies(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, std::int32_t f);
    // ---- end of the operations ------------------------------------------

    // The fallback of HandleEvent: offers the event to the country's units,
    // units in production, diplomacy, trading posts and cities (month, year
    // and game start only to the last three).
    void OfferEventToParts(CKVEvent* event);
    // The mission-creation event (not one of the operations).
    int OnCreateMission(CKVEvent* event);

    std::int32_t GetIndex() const { return GetID().id; }

    // ==== Technology and stability ========================================
    // The technology block, made with the country: every branch owned by
    // it, stability +3.
    CKVTechnologyBase& GetTechnology() { return *technology; }
    const CKVTechnologyBase& GetTechnology() const { return *technology; }

    // Naval level lookups (world/technology.cpp).
    float GetWarshipFire() const;
    float GetGalleyFire() const;
    float GetWarshipShock() const;
    float GetGalleyShock() const;
    // The low-wind factor of the naval level.
    float GetNavalAttritionFactor() const;
    // The naval era of the level: months a fleet takes to build.
    std::int32_t GetShipBuildMonths() const;

    // Investing in stability and the tooltips (world/research.cpp).
    void InvestInStability(float amount);
    const char* BuildStabilityCostText() const;
    const char* BuildLandTechSpeedText() const;
    const char* BuildNavalTechSpeedText() const;
    const char* BuildInfraTechSpeedText() const;
    const char* BuildTradeTechSpeedText() const;

    // The ruler's skills, at most 9, 3 without a ruling monarch: the
    // minister's while it stands for the ruling monarch, pending values
    // applied (and stored) once their date has come.
    std::int32_t GetMonarchADM() const;
    std::int32_t GetMonarchMIL() const;
    // Cities by manufactory kind: 1 luxury, 2 weapons, 3 naval equipment,
    // 4 refinery, 5 goods (0 for any other kind).
    std::int32_t GetManufactoryCount(int kind) const {
        return kind >= 1 && kind <= 5 ? manufactoriesbykind[kind] : 0;
    }
    // A domestic policy slider, 0 (aristocracy) to 7 (serfdom); 0 outside.
    std::int32_t GetPolicySlider(int slider) const;
    // The two unit lists: 0 the units in play, 1 those in production.
    CKVUnitList& GetUnitList(int which) { return which != 0 ? unitsinproduction : units; }
    // The relation record toward the country records a trade refusal.
    bool RefusesTradeWith(std::int32_t country) const;
    // ======================================================================

    // ==== Relations, books, policy and rulers ==============================
    // The diplomatic skill with the aristocracy term; 3 without a monarch.
    std::int32_t GetEffectiveDIP() const;
    // The ruler's name, else the country's own.
    const char* GetRulerName() const;
    // At least 0.01 each.
    float GetProductionEfficiency() const;
    float GetTradeEfficiency() const;
    bool HasMerchantPolicyBonus() const;
    // Lowers the investment shares in order so that they sum to at most 1;
    // the treasury takes what is left.
    void NormaliseInvestmentShares();
    // The waiting period is over; else, at stability -2 or better, a value
    // of 0 to 10.
    bool MayChangePolicy(std::int32_t value) const;

    // False toward itself; true when either is a reserved hostile country
    // (rebels, natives, pirates); else the relation's atwar.
    bool IsAtWarWith(std::int32_t country) const;
    // At war with some country in play: its diplomacy block's flag, which
    // every war's start and end recompute.
    bool IsAtWarWithAnyone() const;
    // What declaring war on the country costs this one in stability, term
    // by term; the declaration's handlers charge each term present (the
    // royal marriage and the alliances when the declaration leaves them).
    struct WarStabilityTerms {
        bool noCasusBelli = false;
        bool royalMarriage = false;
        bool militaryAlliance = false;
        bool vassal = false;  // the country is this one's vassal
        bool coreligionist = false;
        bool truce = false;
        bool veryGoodRelation = false;  // above 150
        bool goodRelation = false;  // above 100, up to 150
    };
    WarStabilityTerms GetWarStabilityTerms(std::int32_t country) const;
    // The terms' points added up, each define taken as a whole number.
    std::int32_t GetWarStabilityCost(std::int32_t country) const;
    // Bit i: the record toward country index i has atwar. Only
    // CKVDiplomacy::SetAtWar writes them, with the record, so that the war
    // test reads one line near the country's head, not the far record.
    bool HasWarBit(std::int32_t country) const {
        return country >= 0 && country < kRelationRecordCount &&
               ((warbits_[static_cast<std::uint32_t>(country) >> 6] >> (static_cast<std::uint32_t>(country) & 63u)) & 1u) != 0;
    }
    bool HasAnyAllianceWith(std::int32_t country) const;
    bool IsWarAllyOrVassal(std::int32_t country) const;
    // Adds to the value toward the country and gives the other country's
    // value toward this one the same clamped result.
    void ChangeRelation(std::int32_t country, float change);

    // ==== Diplomatic checks, relation actions, alliances and wars =========
    // Fewer than _TRUCE_MONTHS_ whole months lie between the truce date
    // toward the country and today (never toward itself).
    bool HasTruceWith(std::int32_t country) const;
    // The day the truce with the country ends: the end of their last war
    // and the truce's months (no date outside the country table).
    GameDate GetTruceEnd(std::int32_t country) const;
    // Same state religion, not "annexable", and no predominance rule in
    // the way.
    bool IsCoreligionist(std::int32_t country) const;
    bool IsDefenderOfFaith() const;
    // Some listed country exists and the country's record toward it has
    // atwar.
    static bool IsAllyAtWarWith(const CList<std::int32_t>& countries, std::int32_t country);
    // The price factor of a diplomatic action toward the country.
    float GetDiplomaticCostFactor(std::int32_t country) const;
    // Counts a diplomatic contact: the whiteman counter rises when this
    // country's capital lies on a whiteman-penalty continent and the
    // other's does not.
    void CountContact(std::int32_t country);
    // A temporary casus belli against the country for the months,
    // delivered here at once.
    void GiveCasusBelli(std::int32_t against, float months);
    // Asks the diplomacy server to leave the alliance.
    void SendReqLeaveAlliance(const CKVID& alliance, bool forced);
    // Leaves the vassalization shared with the country, and may send to it
    // again only in a month.
    void BreakVassalization(std::int32_t country);
    // ======================================================================

    // Money: income categories 6 to 9 (and above 11) reach the treasury at
    // once, the others wait in this month's income; an army or fleet
    // upkeep beyond the treasury is first paid from this month's income.
    void BookIncome(std::int32_t category, float amount);
    void BookExpense(std::int32_t category, float amount);
    std::int32_t CountBankLoans() const;
    // Every loan from the lender country goes.
    void CancelLoansFrom(std::int32_t lender);
    // The bank's rate for a new loan, at least 5 percent.
    std::int32_t GetLoanInterestRate() const;
    bool CanAffordLoan() const;
    // ======================================================================

    // Pool and field operations.
    void SetCapital(std::int32_t province) { capital = province; }
    void SetCapitalProvinceId(std::int32_t province) { capital = province; }
    CKVDomesticPolicy* GetDomesticPolicy() const { return policy; }
    CKVCulture* GetCulture() const { return culture; }
    CKVDiplomacy* GetDiplomacy() const { return diplomacy; }
    // Inflation as prices and pages read it: a negative value counts as 0
    // (the country keeps what it holds; a read never writes it).
    float GetInflation() const;
    // The stability level of the technology block.
    float GetStability() const;
    // The saved value, else the database's (read once).
    std::int32_t IsElector();
    std::int32_t GetPrimaryCulture() const;
    std::int32_t GetReligion() const { return religion.GetStateReligion(); }
    // The state religion with the tolerance toward each religion.
    CKVReligion& GetReligionState() { return religion; }
    // The accepted cultures, the first the primary one.
    CKVCulture& GetCultures() { return *culture; }
    bool IsLocalPlayer() const;
    CList<std::int32_t>& GetOwnedProvinces() { return ownedprovinces; }
    // The capital's province record; null without a capital.
    CProvince* GetCapitalProvince() const;
    // Per country index: the share of this country's foreign borders that
    // touch it, and whether this country holds a permanent casus belli
    // against it (0 and false outside the table).
    float GetBorderShare(std::int32_t country) const;
    bool HasPermanentCasusBelli(std::int32_t country) const;
    // Ignored outside the table.
    void SetBorderShare(std::int32_t country, float share);
    void SetPermanentCasusBelli(std::int32_t country, bool held);
    // The province is one of the country's national provinces (cores).
    bool IsNationalProvince(std::int32_t province) const { return nationalprovinces.Contains(province); }
    CList<CKVLandArea*>& GetLandAreas() { return landareas; }
    // Each takes the men from its unit count (never below 0) and adds them
    // to the losses of the cause: the units' loss categories (kLossCombat,
    // kLossAttrition, kLossDisband).
    void RecordInfantryLoss(float men, std::int32_t cause);
    void RecordCavalryLoss(float men, std::int32_t cause);
    void RecordArtilleryLoss(float men, std::int32_t cause);
    // The same for any kind of UnitCount (ships for the fleets' kinds).
    void RecordUnitLoss(std::int32_t kind, float amount, std::int32_t cause);
    // Deletes (on the authority) or removes (on a client) every unit; the
    // detach flag takes them out of their combats and provinces first, the
    // keep-fleets flag spares the fleets (they only leave the lists).
    void DestroyAllUnits(bool detach, bool keepFleets);

    // ---- Identity and display ------------------------------------------
    // See HasWarBit (kept here, at the head of the country, for its reads).
    std::uint64_t warbits_[(kRelationRecordCount + 63) / 64] = {};
    char flagname[256] = {};
    GameDate changedreligion;
    std::uint8_t major = 0;
    std::uint8_t colonialnation = 0;
    float blockadedshare = 0.0f;
    char tag[256] = {};

    // ---- Religion, culture, policy, AI ---------------------------------
    CKVReligion religion;
    std::int32_t knowncountries = 0;
    CKVPreferences* preferences = nullptr;
    char aifile[256] = {};
    float overallrating = 1.0f;
    float landrating = 1.0f;
    float navalrating = 1.0f;
    float coastalshare = 0.0f;
    std::uint8_t annexed = 0;
    CKVDomesticPolicy* policy = nullptr;
    CKVCulture* culture = nullptr;
    std::int32_t elector = 0;
    std::uint8_t electorknown = 0;
    GameDate lastpeace;

    // ---- Diplomacy -------------------------------------------------------
    // The relation table lives inside the country (over 100 KB): a country
    // made again where another stood reuses its memory whole. The pointer
    // stands just before the block's head, whose flags it is read for.
    CKVDiplomacy* diplomacy = &ownDiplomacy;
    CKVDiplomacy ownDiplomacy{this};
    CountryMapSymbols* mapsymbols = nullptr;
    GameDate diplomaticdates[kCountryIndexCount];
    GameDate wardates[kCountryIndexCount];
    GameDate lastwar;
    float badboy = 0.0f;

    // ---- Technology, colonies and envoys -------------------------------
    CKVTechnologyBase* technology = nullptr;
    std::int32_t colonialattempts = 0;
    std::int32_t whiteman = 0;
    GameDate lastenvoydate;
    std::uint8_t freediplomacy = 0;
    std::int32_t citycount = 0;
    std::int32_t vassalsnearby = 0;
    std::int32_t monopolycount = 0;
    std::int32_t tradeagreements = 0;
    std::int32_t traderefusals = 0;

    // ---- Economy ---------------------------------------------------------
    float treasury = 0.0f;
    CLedger* ledger = nullptr;
    std::int32_t tax = 0;
    float estimation = 0.0f;
    float inflation = 0.0f;
    float income = 0.0f;
    float merchants = 0.0f;
    float missionaries = 0.0f;
    float colonists = 0.0f;
    float diplomats = 0.0f;
    GameDate lastbankruptcy;
    std::int32_t extendedloans = 0;
    float navalpercentage = 0.2f;
    float landpercentage = 0.2f;
    float pepercentage = 0.2f;
    float tepercentage = 0.2f;
    float stabilitypercentage = 0.0f;
    float treasurypercentage = 0.2f;
    std::int32_t cancelledloans = 0;
    float manpower = 10.0f;
    float manpowerpool = 0.0f;
    CKVObjectList loans;
    std::int32_t manufactorycount = 0;
    std::int32_t manufactoriesbuilding = 0;
    std::int32_t manufactoriesbykind[6] = {};
    // One entry per trade good.
    std::vector<float> goodsproduced;
    std::vector<float> goodstraded;
    std::int32_t colonycount = 0;
    std::int32_t tradingpostlevels = 0;
    std::int32_t flaggedcoastalcores = 0;
    std::int32_t coastalcores = 0;
    std::int32_t cotcount = 0;
    std::int32_t shipyardsbuilding = 0;
    std::int32_t barracksbuilding = 0;
    std::int32_t shipyardcount = 0;
    std::int32_t barrackcount = 0;
    std::uint8_t traderestrictions = 0;
    std::int32_t loansize = 200;
    std::int32_t conquistadors = 0;
    std::int32_t explorers = 0;
    CList<RevoltRiskModifier*> revoltrisk;
    std::int32_t revoltriskmodifier = 0;
    std::int32_t ownedprovincecount = 0;
    float warexhaustion = 0.0f;

    // ---- Military --------------------------------------------------------
    enum UnitCount : int {
        kWarshipCount, kGalleyCount, kTransportCount, kInfantryCount, kCavalryCount, kArtilleryCount
    };
    std::int32_t unitcounts[6] = {};
    std::uint8_t godmode = 0;
    CKVUnitList units;
    CKVUnitList unitsinproduction;
    CKVLosses attritionlosses;
    CKVLosses combatlosses;
    CKVLosses disbandlosses;
    float landmaintenance = 1.0f;
    float navalmaintenance = 1.0f;
    // Infantry, cavalry, artillery, warships, galleys, transports.
    std::int32_t unitsraised[6] = {};

    // ---- Provinces and settlements ---------------------------------------
    CList<CKVLandArea*> landareas;
    CKVObjectList cities;
    CKVObjectList tradingposts;
    CList<std::int32_t> ownedprovinces;
    CList<std::int32_t> knownprovinces;
    CList<std::int32_t> controlledprovinces;
    CList<std::int32_t> nationalprovinces;
    CList<std::int32_t> claimedprovinces;
    CList<std::int32_t> casusbelliprovinces;
    std::int32_t provinceincome = 0;
    // Filled by the first recount.
    std::uint8_t neighbours[kCountryIndexCount] = {};
    float bordershares[kCountryIndexCount] = {};
    // Filled at game start; 9999 while either capital is unknown.
    float capitaldistances[kCountryIndexCount];
    std::int32_t capital = 0;
    std::uint8_t eliminated = 0;
    std::int32_t homeports = 0;
    std::int32_t homeportincome = 0;
    std::uint8_t frontier = 0;

    // ---- Rulers, victory points and missions -----------------------------
    CKVMinister minister;
    CKVMonarch* monarch = nullptr;
    CKVMonarchTable* monarchtable = nullptr;
    CKVLeaderTable* leadertable = nullptr;
    // Random leaders made for the country that no unit holds yet: owned
    // here until a unit takes them (which then owns them) or they die.
    CList<CKVLeader*> newleaders;
    float vp[2] = {};
    CKVBaseVP basevp{this};
    std::int32_t activemissions = 0;
    CKVID missions[3] = {kNullID, kNullID, kNullID};
    CList<CKVID>* missionlist = nullptr;

    // ==== Counters, capital and ports (country_counters.cpp) ================
    // Recounts the country's counters from the map; an occupier no longer
    // at war hands its provinces back.
    void UpdateCounters();
    void CountExplorerLeaders();
    // Production (and trade) per good recounted for the first n goods.
    void ClearProvinceArrays(std::int32_t n);
    std::int32_t CountProvincesHeldByRebels() const;
    std::int32_t CountControlledCities() const;
    void ChooseCapital();
    void UpdateCapitalDistances();
    // The share of home ports (ports in the capital's land area or on its
    // continent) that are blockaded.
    void UpdateBlockadedPortShare();
    float GetOverseasTradeFactor() const;
    // The controlled port city of the highest income; 0 when none.
    std::int32_t GetBestPortProvince() const;
    // Every port of an owned province docks its fleets anew, so that its
    // picture shows them (after the country is read).
    void RefreshPortSprites();
    // Combats, blockades, supply, trespassing and stranded armies after a
    // change of war or access.
    void RefreshWarState();
    // ======================================================================

    // ==== Can-do checks ====================================================
    // Pure queries the windows, the computer player and the rule servers
    // ask before a command; an index or province that does not exist
    // answers false. (country/diplomatic_permissions.cpp)
    bool CanSendDiplomat(std::int32_t country) const;
    bool IsReligiouslyRestrictedWith(std::int32_t country) const;
    bool IsReligiousLeader() const;
    bool IsNoDynastic() const;
    bool CanInsult(std::int32_t country);
    bool CanWarn(std::int32_t country);
    bool CanGuarantee(std::int32_t country);
    bool CanClaim(std::int32_t country);
    // Action 18 state gift, 19 personal gift, 20 introduction; any other
    // action asks no price.
    bool CanImproveRelation(std::int32_t country, std::int32_t action);
    bool CanOfferTradeAgreement(std::int32_t country) const;
    bool CanRevokeMilitaryAccess(std::int32_t country) const;
    bool CanCancelMilitaryAccess(std::int32_t country) const;
    bool CanOfferVassalization(std::int32_t country) const;
    bool CanCancelVassalization(std::int32_t country) const;
    bool CanAnnex(std::int32_t country) const;
    // CanAnnex without the diplomat: what an accepted offer still needs (its
    // diplomat went with the offer, which also put off the next one).
    bool MayAnnexVassal(std::int32_t country) const;
    bool CanFormAlliance(std::int32_t country) const;
    bool CanProposeDynasticAlliance(std::int32_t country) const;
    bool CanInviteIntoOwnAlliance(std::int32_t country) const;
    bool MayInviteIntoAlliance(const CKVID& alliance, std::int32_t country) const;
    bool CanInviteToAlliance(std::int32_t country) const;
    bool CanJoinAlliance(const CKVID& alliance) const;
    bool CanBanFromAlliance(const CKVID& alliance, std::int32_t country) const;
    // This country's military alliance, led by the leader, lets it go.
    bool CanLeaveAlliance(std::int32_t leader) const;
    bool CanDemandAnnexation(std::int32_t country) const;
    bool CanDemandConversion(std::int32_t country) const;
    bool HasNationalClaimOn(std::int32_t province) const;
    bool MayEnterProvince(std::int32_t province) const;
    // At war with the country, and an offer from this country to it may go.
    bool CanOfferPeace(std::int32_t country) const;
    // An offer between the sides of the war, from one country to another
    // (0: a side's leader for its side), is not pending and a diplomat may
    // go.
    bool CanSendPeaceOffer(const CKVAlliance* side, const CKVAlliance* otherSide, std::int32_t from,
                           std::int32_t to, const CKVID& war) const;
    bool HasPendingPeaceOffer(const CKVAlliance* side, const CKVAlliance* otherSide, std::int32_t from,
                              std::int32_t to, const CKVID& war) const;
    // (country/settlement_checks.cpp)
    bool MaySendMissionary(std::int32_t province);
    // Centres of trade, asked by the province of the centre: whether this
    // country must compete for a place, and whether a merchant may go.
    bool MustCompeteInCOT(std::int32_t province) const;
    bool CanSendMerchant(std::int32_t province);
    // Controlled at war with its owner, and not the seat of its centre.
    bool CanDestroyTradingPost(std::int32_t province) const;
    // 0..99.
    std::int32_t GetMissionaryChance(std::int32_t province) const;
    bool CanBoostLand() const;
    bool CanBoostNaval() const;
    bool CanBoostInfra() const;
    bool CanBoostTrade() const;
    bool CanBoostStability() const;
    bool IsManufactorySite(std::int32_t province) const;
    bool CanBuildManufactory(std::int32_t province, std::int32_t kind);
    // Facility 0 shipyard, 1 barrack, 2 bailiff, 3 city rights, 4
    // courthouse; the price is not tested when priceWaived is set.
    bool CanBuildFacility(std::int32_t province, std::int32_t facility, bool priceWaived);
    // 0..6: the highest fortress level the land technology allows.
    std::int32_t GetMaxFortressLevel() const;
    bool CanExpandFortress(std::int32_t province);
    // (country/military_checks.cpp)
    // The continent of the capital has the whiteman penalty and fewer than
    // five contacts were counted.
    bool FailsWhitemanRule() const;
    std::int32_t GetLandUnitModel() const;
    std::int32_t GetNavalUnitModel() const;
    std::int32_t GetProvinceManpower(std::int32_t province) const;
    std::int32_t GetRecruitableMen(std::int32_t province);
    std::int32_t GetRecruitableArtillery(std::int32_t province);
    std::int32_t GetShipBuildCapacity(std::int32_t province);
    bool CanRaiseInfantryIn(std::int32_t province);
    bool CanRaiseCavalryIn(std::int32_t province);
    bool CanRaiseArtilleryIn(std::int32_t province);
    bool CanBuildWarshipInProvince(std::int32_t province);
    bool CanBuildGalleyInProvince(std::int32_t province);
    bool CanBuildTransportInProvince(std::int32_t province);
    bool CanAffordArmy(std::int32_t infantry, std::int32_t cavalry, std::int32_t artillery);
    bool CanAffordFleet(std::int32_t warships, std::int32_t galleys, std::int32_t transports);
    bool CanRaiseArmy(std::int32_t province, std::int32_t infantry, std::int32_t cavalry, std::int32_t artillery);
    bool CanBuildFleet(std::int32_t province, std::int32_t warships, std::int32_t galleys, std::int32_t transports);
    // The weighted size of the country's own units standing in the province
    // (an army its men, a piece of artillery 100; a fleet 5,000 a ship).
    virtual std::int32_t GetArmySizeInProvince(std::int32_t province);
    // ======================================================================

    // ==== Prices, inflation and badboy (country/prices.cpp) ==============
    // The kinds of troops and ships the prices and the upkeep are asked
    // for, in the order of the monthly upkeep.
    enum TroopKind : int { kInfantry, kCavalry, kArtillery, kWarships, kGalleys, kTransports, kTroopKinds };
    // A human (controller kind 1 or 2) pays the difficulty option − 2 more
    // for units; every other country 0.
    std::int32_t GetDifficultyTerm() const;
    // 1 + inflation, a negative inflation counting as 0.
    float GetInflationFactor() const;
    // At least 1: trunc(I × (base + difficulty term)).
    std::int32_t GetUpkeepPrice(TroopKind kind);
    std::int32_t GetInfantryUpkeepPrice() { return GetUpkeepPrice(kInfantry); }
    std::int32_t GetCavalryUpkeepPrice() { return GetUpkeepPrice(kCavalry); }
    std::int32_t GetArtilleryUpkeepPrice() { return GetUpkeepPrice(kArtillery); }
    std::int32_t GetWarshipUpkeepPrice() { return GetUpkeepPrice(kWarships); }
    std::int32_t GetGalleyUpkeepPrice() { return GetUpkeepPrice(kGalleys); }
    std::int32_t GetTransportUpkeepPrice() { return GetUpkeepPrice(kTransports); }
    // At least 1; per 1000 men, per 10 pieces, per ship.
    std::int32_t GetPurchasePrice(TroopKind kind);
    std::int32_t GetInfantryPrice() { return GetPurchasePrice(kInfantry); }
    std::int32_t GetCavalryPrice() { return GetPurchasePrice(kCavalry); }
    std::int32_t GetArtilleryPrice() { return GetPurchasePrice(kArtillery); }
    std::int32_t GetWarshipPrice() { return GetPurchasePrice(kWarships); }
    std::int32_t GetGalleyPrice() { return GetPurchasePrice(kGalleys); }
    std::int32_t GetTransportPrice() { return GetPurchasePrice(kTransports); }
    float GetArmyPrice(std::int32_t infantry, std::int32_t cavalry, std::int32_t artillery);
    float GetNavyPrice(std::int32_t warships, std::int32_t galleys, std::int32_t transports);
    std::int32_t GetBailiffPrice();
    std::int32_t GetBarracksPrice();
    std::int32_t GetCityRightsPrice();
    std::int32_t GetCourthousePrice();
    std::int32_t GetShipyardPrice();
    std::int32_t GetPrivateersPrice();
    float GetMissionaryCost(std::int32_t province);
    float GetYearlyInflationReduction() const;
    float GetInflationGoodsRate() const;
    float GetMonthlyBadboyDecay() const;
    std::int32_t GetBadboyLimit() const;
    bool IsOverBadboyLimit() const { return badboy > static_cast<float>(GetBadboyLimit()); }

    // ==== Upkeep and force limits (country/upkeep.cpp) ====================
    // Monthly upkeep per man (infantry, cavalry), piece or ship.
    float GetUpkeepRate(TroopKind kind);
    float GetInfantryUpkeepRate() { return GetUpkeepRate(kInfantry); }
    float GetCavalryUpkeepRate() { return GetUpkeepRate(kCavalry); }
    float GetArtilleryUpkeepRate() { return GetUpkeepRate(kArtillery); }
    float GetWarshipUpkeepRate() { return GetUpkeepRate(kWarships); }
    float GetGalleyUpkeepRate() { return GetUpkeepRate(kGalleys); }
    float GetTransportUpkeepRate() { return GetUpkeepRate(kTransports); }
    // Thousands of men and ships above the limits (negative below).
    float GetArmyExcess();
    float GetNavyExcess();
    float GetExcessUpkeep(TroopKind kind);
    float GetInfantryExcessUpkeep() { return GetExcessUpkeep(kInfantry); }
    float GetCavalryExcessUpkeep() { return GetExcessUpkeep(kCavalry); }
    float GetArtilleryExcessUpkeep() { return GetExcessUpkeep(kArtillery); }
    float GetWarshipExcessUpkeep() { return GetExcessUpkeep(kWarships); }
    float GetGalleyExcessUpkeep() { return GetExcessUpkeep(kGalleys); }
    float GetTransportExcessUpkeep() { return GetExcessUpkeep(kTransports); }
    float GetUpkeep(TroopKind kind);
    float GetInfantryUpkeep() { return GetUpkeep(kInfantry); }
    float GetCavalryUpkeep() { return GetUpkeep(kCavalry); }
    float GetArtilleryUpkeep() { return GetUpkeep(kArtillery); }
    float GetWarshipUpkeep() { return GetUpkeep(kWarships); }
    float GetGalleyUpkeep() { return GetUpkeep(kGalleys); }
    float GetTransportUpkeep() { return GetUpkeep(kTransports); }
    // The troops or ships of a kind, active and in production.
    std::int32_t GetTotalOf(TroopKind kind) const;
    std::int32_t GetMaxShips();
    std::int32_t GetMaxManpower();
    const char* BuildMaxShipsText();
    const char* BuildMaxManpowerText();
    // Books the six upkeeps, army and fleet, paying beyond the treasury
    // from this month's income first.
    void PayMonthlyUpkeep();

    // ==== Envoy allowances (country/envoys.cpp) ==========================
    float GetYearlyColonists() const;
    float GetYearlyMissionaries() const;
    float GetYearlyMerchants() const;
    float GetYearlyDiplomats() const;
    const char* BuildYearlyColonistsText() const;
    const char* BuildYearlyMissionariesText() const;
    const char* BuildYearlyMerchantsText() const;
    const char* BuildYearlyDiplomatsText() const;

    // ==== Income, taxes and investment (country/income.cpp) ==============
    float GetMonthlyProvinceIncome() const;
    float GetYearlyTaxIncome() const;
    void CollectYearlyTaxes();
    void UpdateCitiesMonthly();
    void InvestMonthlyIncome();
    // Stability can rise no further and its share went to the treasury:
    // the local player's treasury panel follows.
    virtual void OnStabilityShareReleased() {}
    // An elector whose relation toward the emperor is at least 100.
    bool SupportsEmperor();

    // ==== Missions (country/missions.cpp) ================================
    // Into the first free of the three slots (nothing when all are taken),
    // out of the offered list.
    void AddActiveMission(const CKVID& mission);
    // Frees the slot that holds it; the mission is not offered again.
    void RemoveActiveMission(const CKVID& mission);
    // An active or offered mission of the kind exists.
    bool HasMission(std::int32_t kind) const;
    // Asks the authority for a new mission of the kind.
    void SendMissionTypeEvent(std::int32_t kind);

    // ==== Stability, envoy chances and costs (country/envoy_costs.cpp) ===
    // Lowers stability (never below −3); a fall past −3 runs the revolt
    // check on the authority.
    void LoseStability(std::int32_t points);
    GameDate GetColonistTravelTime(std::int32_t province);
    float GetColonistCost(std::int32_t province);
    GameDate GetTraderTravelTime(std::int32_t province);
    float GetTradingPostCost(std::int32_t province);
    std::int32_t GetTradingPostChance(std::int32_t province);
    GameDate GetMerchantTravelTime(std::int32_t cotProvince) const;
    float GetMerchantCost(std::int32_t cotProvince);
    float GetManufactoryCost(std::int32_t kind);
    float GetBestExplorerSkill(std::int32_t province) const;
    std::int32_t CountLandUnits() const;
    bool IsOverseas(std::int32_t province) const;

    // ==== Ratings and derived values (country/ratings.cpp) ===============
    void UpdateRatings();
    void UpdateManpowerPool(bool nested);
    float GetFortressExpansionCost(std::int32_t province);
    float EstimateArmyStrengthInProvince(std::int32_t province);
    // ==== Raising units and morale (country/unit_building.cpp) ==========
    // The country's land morale (0.75..7) and naval morale (0.5..7): the
    // maintenance times the level's morale, the religion's, the policy's
    // and the ruler's terms, the defender's bonus and the bankruptcy
    // penalty.
    float GetLandMorale() const;
    float GetNavalMorale() const;
    // The morale of the current level's entry (the first entry outside the
    // table) and of the state religion (the first religion's outside it).
    float GetTechLandMorale() const;
    float GetTechNavalMorale() const;
    float GetReligionLandMorale() const;
    float GetReligionNavalMorale() const;
    // A new army or fleet under the identity, waiting in the units in
    // production: finished at once when immediate is 1 (no charge), else
    // at the end of its building time (a construction record on every
    // machine, the finishing event from the authority; a unit given a
    // leader waits for its leader instead) and charged in manpower and war
    // exhaustion (armies only).
    CKVLandUnit* BuildArmy(std::int32_t province, const CKVID& id, const GameDate& start, std::int32_t infantry,
                           std::int32_t cavalry, std::int32_t artillery, std::int32_t moralePercent,
                           const CKVID& leader, std::uint8_t immediate, const CKVID& construction,
                           const CKVID& agent);
    CKVNavalUnit* BuildFleet(std::int32_t province, const CKVID& id, const GameDate& start, std::int32_t warships,
                             std::int32_t galleys, std::int32_t transports, std::int32_t moralePercent,
                             const CKVID& leader, std::uint8_t immediate, const CKVID& construction,
                             const CKVID& agent);
    // The combat value of an army or a fleet of these troops: fire plus
    // shock of each kind at the current level, times the land or naval
    // morale (the units' own measure).
    float GetArmyStrength(float infantry, float cavalry, float artillery) const;
    float GetFleetStrength(float warships, float galleys) const;

    // ==== Privateers, discovery, units and shields (country/units.cpp) ===
    // Runs on the authority only: draws the game's generator.
    static void SendPrivateers(CKVCountry* country, std::int32_t seaZone, bool createFleet);
    static void SendDiscoverProvince(CKVCountry* country, std::int32_t province);
    std::int32_t GetArmyGraphics() const;
    // ======================================================================

    // ==== The clock (country/country_clock.cpp) ============================
    // A month's income as the country starts: its provinces, manufactories
    // and production, its vassals' shares, duties, fees and trade.
    float EstimateMonthlyIncome();
    // Reloads the shields and redraws every unit and settlement flag of
    // the country (country/change_tag.cpp).
    void RefreshShields();
    // ======================================================================

    // ==== Senders (country/country_senders.cpp) ===========================
    // Each builds one command event, fills it and posts it in its mode;
    // requests go to the rule servers, which check them again. None checks
    // what its caller has checked, except where said.
    // Two-country requests to the diplomacy server (302 to 314).
    void SendInsult(std::int32_t other);
    void SendClaim(std::int32_t other);
    void SendOfferTradeAgreement(std::int32_t other);
    void SendCancelTradeAgreement(std::int32_t other);
    void SendAcceptTradeAgreement(std::int32_t offering);
    void SendDeclineTradeAgreement(std::int32_t offering);
    void SendAskMilitaryAccess(std::int32_t other);
    void SendAcceptMilitaryAccess(std::int32_t asking);
    void SendDeclineMilitaryAccess(std::int32_t asking);
    void SendCancelMilitaryAccess(std::int32_t other);
    void SendRevokeMilitaryAccess(std::int32_t other);
    void SendWarning(std::int32_t other);
    void SendGuarantee(std::int32_t other);
    // Releases a vassal state from own provinces: the country to be
    // created (329).
    void SendReqIndependence(std::int32_t newCountry);
    void SendReqRefusetrade(std::int32_t other);
    void SendReqUnrefusetrade(std::int32_t other);
    // Action 18 state gift, 19 personal gift, 20 introduction, with the
    // price they cost; any other action at no price.
    void SendReqRelation(std::int32_t action, std::int32_t other);
    // Domestic requests.
    bool SendReqDof();
    void SendReqChangePolicy(std::int32_t slider, std::int32_t value);
    void SendReqChangeReligion(std::int32_t religion, std::uint8_t noStabilityCost);
    // One value per religion of the religion database, at most 1024.
    void SendReqChangeTolerance(const float* values, std::int32_t count);
    void SendBoostStability();
    void SendBoostTrade();
    void SendBoostProduction();
    void SendBoostLandTech();
    void SendBoostNavalTech();
    void SendRequestInvestmentChange(float land, float naval, float trade, float production, float stability);
    // Nothing unless the manufactory may be built.
    void SendReqBuildFacility(std::int32_t province, std::int32_t kind);
    // The request SendReqBuildFacility sends, for a sender that posts it
    // itself (the computer's, at the next frame); null when the manufactory
    // may not be built.
    CKVEvent* BuildFacilityRequest(std::int32_t province, std::int32_t kind);
    void SendReqStartExpandingFortress(std::int32_t province);
    void SendReqStartBuildImprovement(std::int32_t province, std::int32_t improvement);
    void SendExceptionalTaxes();
    // A new army or fleet ordered in an own province (nothing elsewhere).
    void SendBuildArmy(std::int32_t province, std::int32_t infantry, std::int32_t cavalry, std::int32_t artillery,
                       const CKVID& unit, const CKVID& agent);
    void SendBuildFleet(std::int32_t province, std::int32_t warships, std::int32_t galleys, std::int32_t transports,
                        const CKVID& unit, const CKVID& agent);
    // The chance in percent, 1..99, that a merchant sent now succeeds.
    std::int32_t GetMerchantChance() const;
    // Annexation (239 to 241), alliance (243 to 249), call-to-arms (254,
    // 255) and peace-answer (250, 251) requests to the diplomacy server.
    void SendReqOfferAnnexation(std::int32_t other);
    void SendReqSetAnnexation(std::int32_t overlord);
    void SendReqDeclineAnnexation(std::int32_t overlord);
    void SendReqInviteAlliance(const CKVID& alliance, std::int32_t invited);
    void SendReqAskjoinAlliance(const CKVID& alliance);
    void SendReqBannedFromAlliance(const CKVID& alliance, std::int32_t banned);
    void AcceptAllianceInvitation(const CKVID& alliance, std::int32_t inviter);
    void AcceptAllianceJoinRequest(const CKVID& alliance, std::int32_t asker);
    void SendReqDeclineAllianceOffer(const CKVID& alliance, std::int32_t inviter);
    void SendReqDeclineAllianceJoin(const CKVID& alliance, std::int32_t asker);
    void SendReqHonorAlliance(const CKVID& alliance, const CKVID& side, const CKVID& war, std::int32_t enemy,
                              std::int32_t caller);
    void SendReqDishonorAlliance(const CKVID& alliance, const CKVID& side, const CKVID& war, std::int32_t enemy,
                                 std::int32_t caller);
    void SendReqAcceptPeace(std::int32_t offerer, const CKVID& offer);
    void SendReqDeclinePeace(std::int32_t offerer, const CKVID& offer);
    // Founds an alliance of the type under a fresh identity on every
    // machine, then invites the other country into it.
    void ProposeAlliance(std::int32_t type, std::int32_t other);
    // Sharing exploration: the ask costs a diplomat and blocks the other
    // country for a month; the answers and the theft go as they are.
    void SendAskShareExploration(std::int32_t other);
    void SendAcceptShareExploration(std::int32_t asker);
    void SendDeclineShareExploration(std::int32_t asker);
    void SendStealExploration(std::int32_t victim);
    // Leaves the royal marriage with the country (when there is one), and
    // may send to it again only in a month.
    void BreakRoyalMarriage(std::int32_t country);
    // Calls the members of this country's military alliance that are not
    // at war with the enemy and not called yet into the war (236, queued).
    void CallAllies(std::int32_t enemy, const CKVID& side, const CKVID& war);
    // Loans: the automatic bank loan, a loan this country offers another
    // (paid at once), and the borrower's answers to an offer.
    void SendReqGetLoan();
    void SendOfferLoan(std::int32_t borrower, float amount, std::int32_t interestRate, const GameDate& term);
    void SendAcceptLoanMsg(const CKVID& lender, std::int32_t borrower, float amount, std::int32_t interestRate,
                           const GameDate& dueDate);
    void SendDeclineLoanMsg(const CKVID& lender, std::int32_t borrower, float amount);
    // n > 0 gains n envoys, otherwise |n| are used: one event each on every
    // machine, at most ten.
    void ChangeColonists(std::int32_t n);
    void ChangeDiplomats(std::int32_t n);
    void ChangeMerchants(std::int32_t n);
    void ChangeMissionaries(std::int32_t n);
    // Asks the diplomacy server to make the offer (252) under a fresh
    // identity. The offer's cost is recomputed first; nothing is sent when
    // its war is gone. A computer country drops the provinces that neither
    // their owner nor their new owner controls.
    void SendReqCreatePeaceOffer(CKVPeaceOffer& offer);
    // ======================================================================

    // ==== Envoys on their way (envoy_senders.cpp, settlement_founding.cpp) ==
    // Each sender checks first and does nothing when the envoy may not go.
    // The colonist and the trader take a fresh settlement identity, their
    // price and arrival date and leave now (sound 51 for the local
    // player); the missionary leaves with only its province and identity;
    // the merchant leaves its pool at once and goes to the domestic server
    // with its cost, arrival and success roll.
    void SendColonist(std::int32_t province);
    void SendTrader(std::int32_t province);
    void SendMissionary(std::int32_t province);
    void SendMerchant(std::int32_t province);
    // The domestic request SendMerchant sends after the use of a merchant,
    // for a sender that posts both itself; null when no merchant may go.
    CKVEvent* BuildMerchantRequest(std::int32_t province);
    // A successful colonist's colony (_PROV_COLONY_POP_ people) or trader's
    // trading post (level 1) is made in the province; the country takes its
    // control, every country recounts, the centre of trade is reassigned and
    // the authority names the settlement.
    void FoundColony(std::int32_t province);
    void FoundTradingPost(std::int32_t province);
    // A missionary sent now reaches the province after the colonist's
    // travel time from the capital, (10 - ADM) years and 24 months.
    GameDate GetMissionaryArrival(std::int32_t province);
    // The province where the country last founded or grew a settlement.
    std::int32_t lastsettledprovince = 0;
    // ======================================================================
};

// The country of an index 0 to 1,000, null where there is none or the index
// is outside the table.
CKVCountry* GetCountryByIndex(std::int32_t index);
// Puts a country into the table at its index (null empties the entry);
// ignored outside 1..1,000.
void SetCountryAtIndex(std::int32_t index, CKVCountry* country);
// The member may leave the alliance: unless forced, a member at war
// leaves only a royal marriage or a vassalization; nobody leaves while a
// member is called to arms, nor the leader of an alliance with invitations
// pending (a vassalization excepted).
bool CanMemberLeave(const CKVAlliance* alliance, std::int32_t country, bool forced);
// The province's construction list holds a building: anything but an
// army, ships, a trading post or a colony. False for a province that does
// not exist.
bool ProvinceHasBuildingInProgress(std::int32_t province);
// The distance recorded while either capital is unknown.
inline constexpr float kUnknownCapitalDistance = 9999.0f;

// The monthly drift of every pair of countries in contact toward their
// natural relation.
void DriftRelations();
// Manufactories a country may own without penalty, at least 2.
std::int32_t GetSafeManufactoryLimit();

// The emperor's country index (0 when none): set by the election and by
// the saved global state.
std::int32_t GetEmperorIndex();
void SetEmperorIndex(std::int32_t index);
// Countries other than the given one that support the emperor.
std::int32_t CountSupportingElectors(const CKVCountry* country);
// Every machine activates the mission for the country at once.
void SendMissionActivated(const CKVID& mission, CKVCountry& country);
// A span of _BUILD_MANUFACTORY_MONTHS_ months.
GameDate GetManufactoryBuildTime();
// The span to travel between two provinces at a speed (below 1 counts as
// 1): days = trunc(distance × 30 / speed).
GameDate GetTravelTime(std::int32_t from, std::int32_t to, std::int32_t speed);
// The unit registered under the identity, null when none.
CKVUnit* ResolveUnit(const CKVID& id);
// The shield pictures of a country index, in a shared buffer.
const char* GetShieldPicturePath(std::int32_t index);
const char* GetSmallShieldPath(std::int32_t index);
