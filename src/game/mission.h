// A mission the game sets one country: one of eleven kinds (take or keep a
// province, build a shipyard, discover, colonise or trade in a province,
// vassalise, destroy, ally with or marry a country, or drive a country out
// of a region), with a target chosen by the rules of its kind, a deadline,
// the victory points it gives on completion and the smaller penalty it
// takes on failure.
//
// Missions are made on the authority (the target is drawn from the game's
// generator there) and announced; every machine builds the announced
// mission under the same identity. The country owns its missions through
// their identities (its three active slots and its list of offers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"
#include "core/script_value.h"

class CKVCountry;
class ParseContext;

// The kinds of mission (0 to 10).
inline constexpr std::int32_t kMissionKinds = 11;
enum MissionKind : std::int32_t {
    kMissionConquer = 0,
    kMissionKeepProvince = 1,
    kMissionVassalise = 2,
    kMissionDestroy = 3,
    kMissionShipyard = 4,
    kMissionDriveOut = 5,
    kMissionDiscover = 6,
    kMissionColonise = 7,
    kMissionTradingPost = 8,
    kMissionAlliance = 9,
    kMissionMarriage = 10,
};

// The answers of CKVMission::GetState.
enum MissionState : std::int32_t { kMissionRunning = 0, kMissionFailed = 1, kMissionCompleted = 2 };

// The roles of the five parameters an announced mission travels with.
enum MissionParameter : int { kMissionKind, kMissionTarget, kMissionExtra, kMissionSuccess, kMissionFailure };

// The victory points a kind gives on completion, and the points it takes on
// failure (the reward × 0.66 in single precision, truncated); 0 outside the
// kinds.
std::int32_t GetMissionReward(std::int32_t kind);
std::int32_t GetMissionPenalty(std::int32_t kind);

// What CKVMission::Setup takes from a prepared mission.
struct MissionRecord {
    std::int32_t kind = 0;
    std::int32_t target = 0;
    std::int32_t region = 0;
};

class CKVMission : public CKVObj, public CKVDynamicObject, public CLScripter {
public:
    static constexpr std::size_t kTitleSize = 256;
    static constexpr std::size_t kDescriptionSize = 1024;

    explicit CKVMission(std::int32_t kind);
    // Leaves the dynamic-object registry.
    ~CKVMission() override;

    // Missions take no event.
    int HandleEvent(CKVEvent* event) override;
    // The keys after `type` of a mission block, up to its "}": 0 after it,
    // -1 at the end of the file, -2 when the mission must be dropped (the
    // reason reported).
    virtual int Read(ParseContext* context);
    // Draws the target by the kind's rules; the valid flag tells whether
    // one was found (then the mission describes itself).
    virtual void ChooseTarget() = 0;
    // Valid flag on; country, rewards and texts cleared.
    void Clear();
    // Takes kind, target (and region) from the record, the kind's rewards
    // and no deadline; accepted (and described) only when the mission then
    // runs.
    bool Setup(const MissionRecord& record);
    // The title and description from the kind's text keys, only for a
    // valid mission.
    virtual void Describe() = 0;
    std::int32_t GetTarget() const { return target; }
    // The region of a country-area mission, else 0.
    virtual std::int32_t GetRegion() const { return 0; }
    // 0 running, 1 failed, 2 completed.
    virtual std::int32_t GetState() const = 0;
    // The mission block (type, id, date, vpvalue, penvalue and the target).
    CLSList* WriteScript() override;
    // On the authority: a failed or completed mission tells its country,
    // on every machine.
    void PostResult();

    // The deadline is set when its year is after the scenario's absolute
    // start year; it has passed when set and today is after it.
    bool IsDeadlineSet() const;
    bool HasDeadlinePassed() const;
    const char* GetTitle() const { return title; }
    const char* GetDescription() const { return description; }
    // The target read from a block is usable.
    virtual bool HasReadTarget() const = 0;

    CKVCountry* country = nullptr;
    std::int32_t kind = 0;
    GameDate deadline;
    std::int32_t penvalue = 0;
    std::uint8_t valid = 1;
    std::int32_t vpvalue = 0;
    char description[kDescriptionSize] = {};
    char title[kTitleSize] = {};
    std::int32_t target = 0;

protected:
    // The rewards of the kind, no deadline, no target found yet.
    void StartChoosing();
    // The target found: the mission is valid and describes itself.
    void TakeTarget(std::int32_t chosen);
    // The class's own keys of a mission block; 1 when taken, 0 when the
    // key is not one of them, -2 to drop the mission.
    virtual int ReadTargetKey(ParseContext* context) = 0;
    // The class's own keys written after `penvalue`.
    virtual void WriteTarget(CLSList& list) = 0;
    // Fills the texts from the keys with the arguments given.
    void FormatTexts(const char* titleKey, const char* descriptionKey, std::initializer_list<const char*> titleArgs,
                     std::initializer_list<const char*> descriptionArgs);
};

// Kinds 0, 1, 4, 6, 7, 8 and every kind outside the table: the target is a
// province id.
class CKVProvinceMission : public CKVMission {
public:
    explicit CKVProvinceMission(std::int32_t kind) : CKVMission(kind) {}
    void ChooseTarget() override;
    void Describe() override;
    std::int32_t GetState() const override;

    bool HasReadTarget() const override { return targetRead_; }

protected:
    int ReadTargetKey(ParseContext* context) override;
    void WriteTarget(CLSList& list) override;

private:
    bool targetRead_ = false;
};

// Kinds 2, 3, 9 and 10: the target is a country index.
class CKVCountryMission : public CKVMission {
public:
    explicit CKVCountryMission(std::int32_t kind) : CKVMission(kind) {}
    void ChooseTarget() override;
    void Describe() override;
    std::int32_t GetState() const override;

    bool HasReadTarget() const override { return targetRead_; }

protected:
    int ReadTargetKey(ParseContext* context) override;
    void WriteTarget(CLSList& list) override;
    bool targetRead_ = false;
};

// Kind 5: a country and a region of the geography database.
class CKVCountryAreaMission : public CKVCountryMission {
public:
    explicit CKVCountryAreaMission(std::int32_t kind) : CKVCountryMission(kind) {}
    void ChooseTarget() override;
    void Describe() override;
    std::int32_t GetRegion() const override { return region; }
    std::int32_t GetState() const override;

    std::int32_t region = 0;

    bool HasReadTarget() const override { return targetRead_ && regionRead_; }

protected:
    int ReadTargetKey(ParseContext* context) override;
    void WriteTarget(CLSList& list) override;

private:
    bool regionRead_ = false;
};

// A new mission of the kind's class: valid, no rewards, no deadline, no
// texts, no country and the null identity.
CKVMission* CreateMission(std::int32_t kind);
// The authority's new mission for the country: a fresh identity and a
// target drawn by the kind's rules. The caller announces it when valid and
// deletes it.
CKVMission* CreateCountryMission(std::int32_t kind, CKVCountry& country);
// The announced mission, built on every machine under the identity (null
// when the identity may not be taken or is in use).
CKVMission* CreateCountryMissionWithTarget(std::int32_t vpvalue, std::int32_t target, std::int32_t kind,
                                           CKVCountry& country, const GameDate& deadline, std::int32_t penvalue,
                                           std::int32_t region, const CKVID& identity);
// A `mission` block of a country's block whose "{" was just read, up to its
// "}": the mission, or null (an empty block, `type` not first, or a
// mission dropped for a bad target or identity, each reported). The end of
// the file ends the block.
CKVMission* ReadMissionBlock(ParseContext* context, CKVCountry& country);

// The mission registered under the identity, null when none.
CKVMission* ResolveMission(const CKVID& id);
