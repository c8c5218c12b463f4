// The foreign minister of a computer-run country: on its own ticks it picks
// a target for war and decides on war, peace, alliances, royal marriages,
// vassalage, annexation, trade, military access, insults, throne claims,
// warnings and guarantees. Each decision becomes one diplomat plan that
// collects a diplomat (and money) from the king and sends the request; it
// keeps at most three, none older than 300 days. Between ticks it reacts to
// wars, peaces, alliances, settlements and trade. Authority only: its acts
// leave as the plans' requests, its relation gifts as executed events.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/agent.h"
#include "ai/diplomat_plans.h"
#include "ai/foreign_rules.h"

class CAICountryView;
class CAIPlan;
class CKVAlliance;
class CKVCountry;

class CAIForeignMinister : public CAIMinister, public CAIDiplomacyListener {
public:
    CAIForeignMinister(CKVCountry* owner, CAIKing* king) : CAIMinister(owner, king) {}
    ~CAIForeignMinister() override;

    const char* GetTypeName() const override { return "Foreign minister"; }
    // Active, subscribed, the first think 1 to 6 days away.
    void Start() override;
    // Leaves every list, then the agent's stop.
    void Stop() override;
    void OnTick(std::int32_t value) override { Think(value); }
    // The think of a tick carrying 1 or 2 (0 does nothing).
    void Think(std::int32_t value);

    // ---- Plans -----------------------------------------------------------
    // Keeps the plan among the children by root priority (a second plan of
    // a type below 50 is deleted) and starts it; false when it was deleted.
    bool AddPlan(CAIPlan* plan);
    // The view of the country acted upon notes today.
    void NoteDiplomaticAction(std::int32_t country);
    void OnDiplomacySent(std::int32_t target) override { NoteDiplomaticAction(target); }
    void OnDiplomacyDropped(std::int32_t /*target*/) override {}
    // Plans of 301 days or more are cancelled, the others checked again;
    // then the first listed go while more than three are left.
    void KeepPlans();

    // ---- Decisions -------------------------------------------------------
    // The lowest war-target score below 0 among the countries whose
    // capital is known (focus and combat list weighed); 0 for none.
    std::int32_t ChooseWarTarget();
    // The facts of the war decision toward b, and the decision (which
    // reads the facts of its later steps only when the earlier ones did
    // not decide).
    WarWantedInput ReadWarWanted(std::int32_t b);
    bool IsWarWanted(std::int32_t b);
    // A declare-war plan toward the country (aim 3 for a combat country,
    // else 4), never under the console switch that keeps the computer from
    // declaring war; true when one was added.
    bool DeclareWarOn(std::int32_t country, std::int32_t warAim);
    bool DeclareWarOn(std::int32_t country);
    // Declares war on the war target when it is c and a war is wanted.
    void ConsiderWarOn(std::int32_t c);
    // The first human over its badboy limit within reach, at peace, on a
    // hard setting with bad-boy wars on; true when war was declared.
    bool PunishHuman();
    // Looks for peace with each enemy; true when a peace plan was made.
    bool SeekPeace();
    // Weighs an offer to the enemy of the view; true when a plan was made.
    bool ConsiderOfferingPeace(CAICountryView& view);
    void SeekRoyalMarriage();
    void OfferVassalisation();
    void OfferAnnexations();
    void DecideAlliances();
    void ConsiderLeavingAlliance(const CKVAlliance& alliance);
    void DecideCashAndAccess();
    void EndVassalage();
    void SearchMilitaryAccess();
    void ImproveRelations();
    void ImproveRelationWith(std::int32_t country);
    // Whether the think weighs allowing trade with the country: an ordinary
    // country in play, not at war with the own one, that the own country
    // refuses trade with (by its global restrictions or its record).
    bool MayAllowTradeWith(std::int32_t country) const;
    void ConsiderAllowingTrade(std::int32_t country);
    void ConsiderRefusingTrade(std::int32_t country);
    std::int32_t NextThinkDelay() const;

    // ---- Reactions -------------------------------------------------------
    // A notice naming two countries (no rule sends it yet).
    void OnTwoCountryNotice(CKVCountry* a, CKVCountry* b);
    void OnProvinceControlChanged(CKVCountry* country, CProvince* province) override;
    void OnUnitFinished(CKVUnit* unit) override;
    void OnTradeRefused(CKVCountry* a, CKVCountry* b) override;
    void OnPeaceMade(CKVCountry* a, CKVCountry* b) override;
    void OnWarEntered(CKVCountry* a, CKVCountry* b) override;
    void OnReligionChanged(CKVCountry* country) override;
    void OnAllianceChanged(CKVCountry* country, CKVAlliance* alliance) override;
    void OnSettlementChanged(CKVCountry* country, CProvince* province) override;
    void OnMerchantPlaced(CKVCountry* country, CProvince* province) override;

    std::int32_t GetWarTarget() const { return warTarget_; }
    // The best candidate to ask into an alliance: out of a military
    // alliance, its capital known, the highest alliance score against the
    // war target above 0 (a vassal of the own country first), the first of
    // equals; with its score as the view gives it (without the vassal's
    // bonus). Country 0 for none. Reads the game and changes nothing.
    struct AllianceCandidate {
        std::int32_t country = 0;
        float allianceScore = 0.0f;
    };
    AllianceCandidate BestAllianceCandidate() const;
    // Whether BestAllianceCandidate finds one.
    bool HasAllianceCandidate() const;
    // Plans deleted by AddPlan and cancelled by the upkeep (tests, reports).
    std::int32_t GetPlansRefused() const { return plansRefused_; }

private:
    CAICountryView* ViewOf(std::int32_t country) const;
    std::vector<std::uint8_t> AllianceCandidates() const;
    // The facts of one part of the war decision (kWarWantedParts in
    // foreign_rules.h): part 1 also whether the target exists, after which
    // the other parts read nothing for a missing one.
    void ReadWarWantedPart(std::int32_t b, WarWantedInput& in, std::int32_t part);
    void ReadWarWantedLastPart(std::int32_t b, CKVCountry& t, WarWantedInput& in);
    // Sets up, scores and adds a plan toward the country; false when it
    // was worth nothing or refused.
    template <typename Plan>
    bool MakePlan(std::int32_t country);
    bool subscribed_ = false;
    std::int32_t warTarget_ = 0;
    std::int32_t plansRefused_ = 0;
};

// The foreign minister of the king's country, null without one.
CAIForeignMinister* GetForeignMinisterOf(const CAIKing* king);
