// A mission offered to or taken by a country: a kind (0..10), a target
// province, a deadline and the points it gives or takes.
//
// Stand-in until missions and discovery prizes are built: the record only,
// found by its identity; its state answers "running".
#pragma once

#include <cstdint>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"

class CKVMission : public CKVObj, public CKVDynamicObject {
public:
    CKVMission() = default;
    CKVMission(std::int32_t kind, std::int32_t target) : kind(kind), target(target) {}

    // 0 running, 1 failed or invalid, 2 completed.
    std::int32_t GetState() const { return 0; }
    std::int32_t GetTargetProvince() const { return target; }
    // Failed: 202 to its country; completed: 201; nothing while it runs.
    void PostResult();
    // Rebuilds the title and description texts (the stand-in has none).
    void Describe() {}

    std::int32_t kind = 0;
    std::int32_t target = 0;
    GameDate expiry;
    std::int32_t successPoints = 0;
    std::int32_t failurePoints = 0;
    // The country that holds it (index; 0 for none).
    std::int32_t country = 0;
};

// The mission registered under the identity, null when none.
CKVMission* ResolveMission(const CKVID& id);

// The kinds of mission (0 to 10).
inline constexpr std::int32_t kMissionKinds = 11;
// The roles of the five parameters a made mission travels with.
enum MissionParameter : int { kMissionKind, kMissionTarget, kMissionExtra, kMissionSuccess, kMissionFailure };

class CKVCountry;
struct CKVDynMissionEventData;

// A new, unregistered mission of the kind for the country; its target is
// 0 when it found none. Stand-in until the missions choose among their
// candidates: the first land neighbour of the country's capital that
// another country owns, worth 1 point either way.
CKVMission* CreateCountryMission(std::int32_t kind, CKVCountry& country);
// The mission of the payload, registered under its identity (null when the
// identity is taken or not one a new object may take).
CKVMission* CreateCountryMissionWithTarget(CKVCountry& country, const CKVDynMissionEventData& data);
