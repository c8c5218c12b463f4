// The local player's messages and sounds for its country's missions,
// manufactories, leaders, monarchs and discoveries.
#include <cstdio>
#include <memory>
#include <string>

#include "core/event.h"
#include "core/event_record.h"
#include "core/game_services.h"
#include "core/new_text.h"
#include "core/timer.h"
#include "country/country_senders.h"
#include "country/countrydb.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "game/global.h"
#include "game/mission.h"
#include "military/unit.h"
#include "shell/sound.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "windows/report_ruler.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

// Message types given to the PostGameMessage functions; the name after each is its key.
enum : std::int32_t {
    kMessageMissionSucceeded = 2,   // MISSUCC
    kMessageMissionFailed = 3,      // MISSFAIL
    kMessageManufactoryDone = 13,   // MANUFINISH
    kMessageManufactoryFailed = 14,  // MANUFAILED
    kMessageShareAccepted = 91,     // ACCPSHAREXPLO
    kMessageLeaderDies = 122,       // LEADERDIES
    kMessageNewLeader = 123,        // LEADERNEW
    kMessageExplore = 172,          // EXPLORE
};
// Effect numbers for PlayEffectOnSoundDevice.
enum : std::int32_t {
    kSoundNewMonarch = 39,
    kSoundNewLeader = 43,
    kSoundLeaderDies = 44,
    kSoundManufactoryDone = 54,
};

// The province a unit stands in: its carrier's for an army aboard.
std::int32_t WhereIs(const CKVUnit* unit) {
    // -1 stands for no place, so callers may pass a unit that could not be resolved.
    if (unit == nullptr) return -1;
    // Location 0 is looked at more closely: a land unit with a carrier reports the carrier's
    // place, so an army at 0 aboard a fleet in province 1200 gives 1200. Without a carrier the 0
    // is returned as it is.
    if (unit->location == 0)
        if (const auto* army = dynamic_cast<const CKVLandUnit*>(unit); army != nullptr && army->carrier != nullptr)
            return army->carrier->location;
    return unit->location;
}

// The display name of a manufactory kind 1 to 5: the first key's text, and
// the second's after it when it has one.
std::string ManufactoryName(std::int32_t kind) {
    // Both tables are indexed by kind - 1 and must keep the same order: kind 3 joins MANNAV1 and
    // MANNAV2.
    static const char* const first[] = {"MANARTS1", "MANWEAP1", "MANNAV1", "MANREF1", "MANGOOD1"};
    static const char* const second[] = {"MANARTS2", "MANWEAP2", "MANNAV2", "MANREF2", "MANGOOD2"};
    if (kind < 1 || kind > 5) return {};
    char name[64];
    const char* tail = GetText(second[kind - 1]);
    // A second text that is empty or equal to its own key counts as missing, and the first text
    // then stands alone. Names are cut at 63 characters.
    if (tail != nullptr && tail[0] != '\0' && std::string(tail) != second[kind - 1])
        std::snprintf(name, sizeof name, "%s %s", GetText(first[kind - 1]), tail);
    else
        std::snprintf(name, sizeof name, "%s", GetText(first[kind - 1]));
    return name;
}

// The city of the province an event names, null when none.
CKVCity* CityOf(std::int32_t province) {
    // The range is checked before the lookup, so an event with a bad province id ends as a null
    // city.
    CProvince* p = province >= 1 && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    return p != nullptr ? p->GetCity() : nullptr;
}

}  // namespace

// A mission that cannot be resolved only costs the message; the country's own handler still runs
// and gives the answer.
int CKVPlayer::OnMissionCompleted(CKVEvent* event) {
    CKVMissionEventData data;
    ReadEventAs(*event, data);
    if (const CKVMission* mission = ResolveMission(data.mission)) {
        const std::string reward = std::to_string(mission->vpvalue);
        PostGameMessageWithPanel(reward.c_str(), kMessageMissionSucceeded, GetIndex(), mission->GetTitle(),
                                 kPanelMissions);
    }
    return CKVCountry::OnMissionCompleted(event);
}

int CKVPlayer::OnMissionFailed(CKVEvent* event) {
    CKVMissionEventData data;
    ReadEventAs(*event, data);
    if (const CKVMission* mission = ResolveMission(data.mission)) {
        const std::string penalty =
            std::to_string(static_cast<std::int32_t>(0.66f * static_cast<float>(mission->vpvalue)));
        PostGameMessageWithPanel(penalty.c_str(), kMessageMissionFailed, GetIndex(), mission->GetTitle(), kPanelMissions);
    }
    return CKVCountry::OnMissionFailed(event);
}

// Does the whole job itself and does not pass the event to CKVCountry. The sound comes first, so
// it is heard even when the province has no city.
int CKVPlayer::OnBuildFacility(CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    PlayEffectOnSoundDevice(kSoundManufactoryDone);
    CKVCity* city = CityOf(data.value);
    if (city == nullptr) return kEventTaken;
    // Told only while the clock runs: one finished while it stands still
    // is heard, not read.
    const bool clockRuns = IsGameRunning() && GetClock() != nullptr && GetClock()->IsRunning();
    // The construction must lie in the manufactory range for a message, but the city's
    // CompleteManufactory is called either way. The name is read before that call.
    if (clockRuns && city->construction >= CKVCity::kLuxury && city->construction <= CKVCity::kGoods)
        PostGameMessageTwoArgs(kMessageManufactoryDone, GetIndex(), "", ManufactoryName(city->construction).c_str(),
                               "", data.value);
    city->CompleteManufactory();
    UpdateCounters();
    return kEventTaken;
}

// Only tells the player and refreshes the windows: no sound, no test of the clock, and the city is
// not changed here. The event is taken even without a city.
int CKVPlayer::OnBuildFacilityFailed(CKVEvent* event) {
    CKVBuildFacilityEventData data;
    ReadEventAs(*event, data);
    const CKVCity* city = CityOf(data.province);
    if (city != nullptr && city->construction >= CKVCity::kLuxury && city->construction <= CKVCity::kGoods)
        PostGameMessageTwoArgs(kMessageManufactoryFailed, GetIndex(), "",
                               ManufactoryName(city->construction).c_str(), "", data.province);
    SendRefreshWindows();
    return kEventTaken;
}

int CKVPlayer::OnKillLeader(CKVEvent* event) {
    CKVLeaderEventData data;
    ReadEventAs(*event, data);
    const CKVLeader* leader = ResolveLeader(data.leader);
    // Only a leader of this country who has a unit is announced. This comes before the country's
    // handler, while the leader still has the unit that gives the message its place.
    if (leader != nullptr && leader->country == this && leader->unit != nullptr) {
        PlayEffectOnSoundDevice(kSoundLeaderDies);
        PostGameMessageOneArg(kMessageLeaderDies, GetIndex(), leader->GetName(), "", WhereIs(leader->unit));
    }
    return CKVCountry::OnKillLeader(event);
}

int CKVPlayer::OnActivateLeader(CKVEvent* event) {
    CKVActivateLeaderEventData data;
    ReadEventAs(*event, data);
    const CKVLeader* leader = ResolveLeader(data.leader);
    // Leaders who are not historical, or still dormant, arrive without sound or message, though
    // the country handles them all the same.
    if (leader != nullptr && leader->IsHistorical() && leader->dormant == 0) {
        PlayEffectOnSoundDevice(kSoundNewLeader);
        GameDate settled = GetGlobalState() != nullptr ? GetGlobalState()->startDate : GameDate{};
        AddDaysToDate(settled, 10);
        // The message waits until ten days after the start date, while the sound does not. With a
        // start on 1 January, leaders are announced from 11 January on.
        if (IsDateOnOrBefore(settled, GetCurrentDate()))
            PostGameMessageOneArg(kMessageNewLeader, GetIndex(), leader->GetName(), "",
                                  WhereIs(ResolveUnit(data.unit)));
    }
    return CKVCountry::OnActivateLeader(event);
}

int CKVPlayer::OnActivateMonarch(CKVEvent* event) {
    CKVMonarchEventData data;
    ReadEventAs(*event, data);
    const CKVLeader* person = ResolveLeader(data.monarch);
    const auto* historical = dynamic_cast<const CKVHistoricalMonarch*>(person);
    // A historical monarch has a dormant flag of his own, which is read in place of the leader's;
    // for others the leader's flag counts.
    if (person != nullptr && (historical != nullptr ? historical->monarchDormant : person->dormant) == 0)
        PlayEffectOnSoundDevice(kSoundNewMonarch);
    // The report keeps the ruler who leaves: his record is made before the
    // country lets him go and kept once another has taken the throne.
    auto* rulers = ArePagesBuilt() ? dynamic_cast<CKVEYRMonarchListingTable*>(GetPage(CKVEYRMonarchListingTable::kPage))
                                   : nullptr;
    CKVMonarch* leaving = monarch;
    // Without built pages there is no table and so no record, which is why a record further down
    // also proves that `rulers` is set.
    std::unique_ptr<COldMonarch> record = rulers != nullptr ? CKVEYRMonarchListingTable::MakeRecord(leaving) : nullptr;
    const int answer = CKVCountry::OnActivateMonarch(event);
    // `leaving` is only compared here, not read through, as the country's handler has already run.
    // If the same ruler is still on the throne, the record is dropped with its unique_ptr.
    if (record != nullptr && monarch != leaving) rulers->AppendRecord(std::move(record));
    return answer;
}

// An id out of range skips the message and the map, but the country's handler still gets the
// event.
int CKVPlayer::OnDiscoverProvince(CKVEvent* event) {
    CKVProvEventData data;
    ReadEventAs(*event, data);
    if (CProvince* p = data.value >= 1 && data.value <= kLastProvinceId ? GetProvince(data.value) : nullptr) {
        PostGameMessageOneArg(kMessageExplore, GetIndex(), p->GetName(), "", data.value);
        // The province is marked as known first and then revealed on the map for this player's
        // country.
        p->SetKnown(true);
        CGameMapBase::DiscoverAndRevealProvince(data.value, GetIndex());
    }
    return CKVCountry::OnDiscoverProvince(event);
}

int CKVPlayer::OnAcceptShareExploration(CKVEvent* event) {
    CKVCountryEventData data;
    ReadEventAs(*event, data);
    // The message carries the index of the country that accepted, where the other messages here
    // carry the player's own. An unknown country gives no message.
    if (GetCountryByIndex(data.country) != nullptr)
        PostGameMessageOneArg(kMessageShareAccepted, data.country, GetCountryDisplayName(data.country), "");
    return CKVCountry::OnAcceptShareExploration(event);
}
