// The header of the running scenario or save. Stand-in until the scenario
// reader is built: the dates and years the clock reads.
#pragma once

#include <cstdint>

#include "core/current_object.h"
#include "core/game_date.h"
#include "world/religion.h"

// The base of the technology schedule without a scenario.
inline constexpr std::int32_t kDefaultAbsoluteStartYear = 1419;

class CKVScenarioInformation : public CurrentObject<CKVScenarioInformation> {
public:
    // A new header starts a scenario without defenders of the faith.
    CKVScenarioInformation() { ClearReligionDefenders(); }

    // Game ticks count from it.
    GameDate startDate;
    // The date stays between 1 January of the start year and 1 January of
    // the year after the end year.
    std::int32_t startYear = 0;
    std::int32_t endYear = 0;
    // The base of the technology schedule.
    std::int32_t absoluteStartYear = kDefaultAbsoluteStartYear;
    std::uint8_t tutorial = 0;
    // The game was loaded from a save rather than a scenario.
    std::uint8_t saved = 0;
};

// The running game's header, null when none has been read.
inline CKVScenarioInformation* GetScenarioInformation() {
    return CKVScenarioInformation::GetCurrent();
}
