// The computer-run country: on the authority, every country the computer
// leads is a CKVAI. It owns its king, the root of the country's agent tree,
// keeps it told of the country's resources, land areas and units, and adds
// monthly and yearly habits of its own: a victory-point bonus, a bid to be
// defender of the faith, missionaries and a change of state religion.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "country/country.h"

class CAIAgent;
class CAIKing;
struct CKVHonorAllianceEventData;

// The kinds of proposal a computer-run country answers (counted yes and
// no for the headless summaries); a loan's due date counts paid as yes,
// cancelled as no.
enum AIAnswerKind : std::int32_t {
    kAnswerTradeAgreement = 0,
    kAnswerMilitaryAccess = 1,
    kAnswerLoanOffer = 2,
    kAnswerAnnexation = 3,
    kAnswerAllianceInvitation = 4,
    kAnswerJoinRequest = 5,
    kAnswerHonour = 6,
    kAnswerExploration = 7,
    kAnswerLoanDue = 8,
};
inline constexpr std::int32_t kAnswerKinds = 9;

class CKVAI : public CKVCountry {
public:
    // The king is made (with an agent identity) but not started.
    CKVAI();
    explicit CKVAI(std::int32_t index);
    ~CKVAI() override;

    bool IsAIControlled() const override { return true; }

    // ---- The king ----
    // Game start: the king starts.
    int Start() override;
    // Teardown: the king and its tree are deleted at once.
    int ReleaseAI() override;
    // The king cancels itself (and, having no parent, releases itself); the
    // country forgets it and every unit its holder.
    void CancelKing();
    // Throws the whole tree away and starts a new king.
    void RestartKing();
    bool HasKing() const { return king != nullptr; }
    bool IsKingReleased() const { return kingReleased_ != 0; }
    // Removes a unit through the country's removal; a unit that still
    // resolves leaves the king's lists.
    using CKVCountry::OnUnitRemoved;
    void OnUnitRemoved(const CKVID& unit);

    // ---- Resources booked with the king ----
    void AddManpower(float amount) override;
    void AddMerchants(float amount) override;
    void AddColonists(float amount) override;
    void AddDiplomats(float amount) override;
    void AddTreasury(float amount, bool book) override;
    void AddLandArea(CKVLandArea* area) override;
    void RemoveLandArea(CKVLandArea* area) override;
    int OnSwitchAllegiance(CKVEvent* event) override;
    // A peace offer (ai_country_peace.cpp): the base bookkeeping, then a
    // decisive war accepted at once, any other offer judged.
    int OnOfferPeace(CKVEvent* event) override;

    // ---- Habits ----
    int OnTimerMonth(CKVEvent* event) override;
    // The monthly habits alone, with the drawn value r (the bonus, the
    // defender of the faith, the missionary).
    void RunMonthlyHabits(std::int32_t r);
    void ConsiderReligionChange() override;
    // The score a province would have for a missionary (see OnTimerMonth).
    std::int32_t MissionaryScore(std::int32_t province);

    // ---- Answers to proposals (ai_country_answers.cpp) ----
    int OnTradeAgreementOffer(CKVEvent* event) override;
    int OnMilitaryAccessRequest(CKVEvent* event) override;
    int OnOfferLoan(CKVEvent* event) override;
    // A loan falls due: a country's loan may be cancelled, else it is paid
    // (the treasury topped up first when short); a bank loan is paid.
    int OnAskExtendLoan(CKVEvent* event) override;
    int OnExecOfferAnnexation(CKVEvent* event) override;
    // An invitation or a join request is answered by the rule of its kind;
    // without a running king or its view of the other country it lapses
    // unanswered (the alliance's count of offers falls).
    int OnExecInviteAlliance(CKVEvent* event) override;
    int OnExecAskjoinAlliance(CKVEvent* event) override;
    // A call to honour the alliance is weighed as the next frame's input
    // begins: honoured or dishonoured by the rule, or withdrawn without a
    // running king or its view of the caller.
    int OnRequestHonorAlliance(CKVEvent* event) override;
    // Only proposal kind 7 (share exploration) is answered.
    int OnProposal(CKVEvent* event) override;
    int OnAskShareExploration(CKVEvent* event) override;
    // The allies are called, but no member of the calling side on another
    // continent when the own religion has predominance (fantasy off).
    void AnswerCallToAllies(std::int32_t enemy, std::int32_t sideType, std::int32_t sideId, std::int32_t warType,
                            std::int32_t warId, std::int32_t attacker) override;
    // Answers given since the country was made, by kind, yes or no.
    std::int32_t GetAnswerCount(std::int32_t kind, bool yes) const;

    bool CanColoniseProvince(std::int32_t province) override;
    bool CanPlaceTradingPost(std::int32_t province) override;

    // Appends the report of the country's agent tree to logs\ai_info.txt
    // (the mod's logs folder while a mod is active); a country without a
    // king writes its heading only. Nothing when the file cannot be opened.
    void WriteAIInfo();
    // The console's lines about the king, formatted and in order: its
    // money, the plans holding money (up to 5 named), the unserved money
    // requests (up to 7 named) and the generals with their plans. None
    // without a king.
    std::vector<std::string> DescribeKingForConsole() const;

    // The root agent, owned; null once cancelled or released.
    CAIKing* king = nullptr;

private:
    void MakeKing();
    void CountAnswer(std::int32_t kind, bool yes);
    // The answer to the call still waiting for it (nothing when that call
    // has ended meanwhile).
    void AnswerCall(const CKVHonorAllianceEventData& request);
    // The national-province refusal of colonies and trading posts.
    bool RefusesNonNationalProvince(std::int32_t province) const;
    std::uint8_t kingReleased_ = 0;
    std::int32_t answers_[kAnswerKinds][2] = {};
};

// Writes the children of the agent, each followed by its own children one
// level deeper (four blanks a level).
void WriteAgentTree(const CAIAgent& agent, std::FILE* file, std::int32_t indent);

// A province's missionary score: 8, -5 at a chance of 50 or less, -2 more
// at 30 or less, +4 off the capital's continent, +2 for a religion its
// missionaries favour; -2 instead for a trading post, no city or a colony.
std::int32_t MissionaryScoreOf(std::int32_t chance, bool otherContinent, bool favoured, bool unfit);

// A unit handed to another country: its old holder lets it go and the
// new owner's running king (if any) takes it.
void HandUnitToKingOf(CKVUnit* unit, CKVCountry* country);
// The unit's holder (if any) lets it go: the unit names no agent and no
// army or fleet list of that agent keeps it.
void ReleaseUnitHolder(CKVUnit* unit);

// The number of computer-run countries whose king was started since the
// game was built (headless summaries).
std::int32_t GetKingsStartedCount();

// What the computer player keeps beside the game's objects (the agents'
// own stop marks, the kings-started and agents-deleted counts) is cleared,
// so that nothing of one game reaches the next one built in the program.
// The game's build calls it; the agents themselves go at the teardown.
void ResetComputerPlayerState();
