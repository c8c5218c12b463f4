// Centres of trade: a province with a city is the seat of a centre, every
// owned land province trades in one centre (or none), and countries place
// merchants in a centre to share its trade. At most 69 centres stand in
// the one global table; each month their decline scores and trade values
// are updated, each year centres that declined too far go, at most one new
// centre is founded where the world has too few, and every province is
// assigned anew.
#pragma once

#include <cstdint>
#include <vector>

#include "core/game_date.h"
#include "core/list.h"
#include "core/script_value.h"
#include "world/city.h"
#include "world/settlement.h"

class ParseContext;

inline constexpr std::int32_t kMaxCentresOfTrade = 69;
// The decline score is kept within 0..110; a centre at 100 or more goes at
// the next yearly pass.
inline constexpr float kMaxCOTFailure = 110.0f;
inline constexpr float kCOTRemovalFailure = 100.0f;

// A merchant on its way to a centre.
class CKVCOTEnRoute : public CLScripter {
public:
    CLSList* WriteScript() override;
    // Reads the "extra" block after its "{": 0 after the "}", -2 at an
    // unexpected key, at a location outside the provinces or at the end of
    // the file inside the block.
    int Read(ParseContext* context);

    std::int32_t location = 0;
    std::int32_t country = 0;
    std::uint8_t success = 0;
    GameDate date;
};

// One country's merchants in a centre.
class CKVCOTMerchant : public CKVLevelBase, public CLScripter {
public:
    ~CKVCOTMerchant() override;
    CLSList* WriteScript() override;
    // Reads the "merchant" block after its "{" for the centre at the
    // province: 0 after the "}", -2 at an unexpected key or at the end of
    // the file inside the block. A merchant on its way read here has its
    // arrival posted locally unless this machine is a network client.
    int Read(ParseContext* context, std::int32_t centreProvince);

    std::int32_t country = 0;
    float value = 0.0f;
    CList<CKVCOTEnRoute*> enroute;
};

class CKVCOT : public CKVWorldBase, public CLScripter {
public:
    CKVCOT() = default;
    // Deletes every merchant entry; a province still pointing at the
    // centre forgets it.
    ~CKVCOT() override;
    CKVCOT(const CKVCOT&) = delete;
    CKVCOT& operator=(const CKVCOT&) = delete;

    // The seat province, and that province's centre becomes this one.
    void SetLocation(std::int32_t province) override;

    // Nothing in fantasy mode; else adds and keeps the score within 0..110.
    void AddFailure(float amount);
    void RecountLevels();
    float GetValue() const { return value; }
    float GetDeclineScore() const { return failure; }
    float GetDistanceTo(std::int32_t province) const;
    CKVCOTMerchant* FindMerchant(std::int32_t country) const;
    // The country's merchants here: 6 for the monopoly holder, else its
    // entry's whole level, 0 without an entry.
    std::int32_t GetMerchantLevelOf(std::int32_t country) const;
    void RemoveMerchantsOf(std::int32_t country);
    CKVCOTMerchant* RestartMerchant(std::int32_t country);
    // Clears every entry's value and deletes the entries left without a
    // level and without merchants on their way.
    void PurgeMerchants();
    void ClearMerchants();

    // The "cot" block: "location", "failure", then one "merchant" block per
    // entry.
    CLSList* WriteScript() override;
    // Reads the block after its "{": 0 after the "}", -2 at an unexpected
    // key, at a location outside the provinces or at the end of the file
    // inside the block.
    int Read(ParseContext* context);

    float failure = 0.0f;
    std::int32_t slot = 0;
    std::int32_t total_levels = 0;
    float value = 0.0f;
    std::int32_t monopoly = 0;
    CList<CKVCOTMerchant*> merchants;
};

class CKVCOTManager {
public:
    struct Candidate {
        std::int32_t province = 0;
        float value = 0.0f;
    };

    CKVCOTManager();
    ~CKVCOTManager();
    CKVCOTManager(const CKVCOTManager&) = delete;
    CKVCOTManager& operator=(const CKVCOTManager&) = delete;

    // All slots empty (the centres are not deleted).
    void Reset();
    // Deletes every centre of the table (game teardown).
    void DestroyAll();
    std::int32_t GetCount() const { return count_; }
    CKVCOT* GetAt(std::int32_t slot) const;

    // False (and nothing done) when the table is full.
    bool AddCentreOfTrade(CKVCOT* centre);
    // Deletes the centre when it is in the table.
    void RemoveCentreOfTrade(CKVCOT* centre);
    CKVCOT* NewCOT(std::int32_t province);
    void CreateCentreOfTrade(std::int32_t province);
    void RemoveCentreOfTradeAt(std::int32_t province);

    bool IsCOTEligible(std::int32_t province) const;
    bool IsCOTSeat(std::int32_t province) const;
    bool IsCOTCandidate(std::int32_t province) const;
    std::int32_t CountWantedCOTs() const;
    void SortCandidates();
    // The next candidate in order; null when none is left.
    const Candidate* NextCandidate();
    void AddNewCOT();
    // The province trades in the centre of the best score above the floor
    // (ties: the lower slot); none when no centre scores above it.
    void AssignProvince(std::int32_t province);
    // The score of a centre for an owned province; the floor when either
    // the province or the centre's seat has no owner.
    float ScoreAssignment(std::int32_t province, const CKVCOT& centre) const;
    static constexpr float kNoAssignment = -1000000.0f;

    void UpdateMonthly();
    void RecomputeValues();
    void ReevaluateCentresOfTrade();

    std::int32_t GetCandidateCount() const { return candidateCount_; }
    std::int32_t GetCandidateAt(std::int32_t i) const {
        return i >= 0 && i < candidateCount_ ? order_[static_cast<std::size_t>(i)] : 0;
    }

private:
    CKVCOT* slots_[kMaxCentresOfTrade] = {};
    std::int32_t count_ = 0;
    std::vector<Candidate> candidates_;
    std::vector<std::int32_t> order_;
    std::int32_t candidateCount_ = 0;
    std::int32_t cursor_ = 0;
};

// The game's manager; created empty by CreateCOTManager (game set-up).
CKVCOTManager* GetCOTManager();
CKVCOTManager* CreateCOTManager();
// Deletes the manager with its centres (game teardown, tests).
void DestroyCOTManager();
// The top-level "cot" block of a save: a new centre read and added to the
// table (deleted, and its province cleared, when refused). 0 after the
// "}", else the reader's failure.
int ReadCOTBlock(ParseContext* context);
