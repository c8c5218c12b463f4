// What the diplomacy and building handlers give back to the local player:
// the sound each plays, the windows' refresh it queues and the alliances
// map mode drawn again while it is shown, one row a handler.
#include "country/handler_feedback.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/event_kinds_economy.h"
#include "diplomacy_rules_fixture.h"
#include "shell/sound.h"
#include "support/recording_audio.h"
#include "support/scheduled_events.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/map_modes.h"

namespace {

// A RIFF WAVE file of a few silent 8-bit samples.
std::string SilentWav() {
    // Builds the smallest file a wave loader accepts: a RIFF header, a format chunk and a data
    // chunk, appended in file order because the sizes are written before the bytes they count.
    std::string b;
    // Takes exactly four characters and no terminating null, so a short tag must be padded, as
    // "fmt " is.
    const auto tag = [&](const char* four) { b.append(four, 4); };
    // RIFF numbers are little-endian whatever the host: 22050, which is 0x5622, becomes the bytes
    // 22 56 00 00.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    const auto u16 = [&](std::uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    tag("RIFF");
    // The bytes that follow this field: 4 for "WAVE", 24 for the format chunk with its header, 8
    // for the data header and 16 samples, 52 in all. Change the sample count and both this sum and
    // the data size must follow.
    u32(4 + 24 + 8 + 16);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    // Format 1 is uncompressed PCM; the next 1 is a single channel.
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second, equal to the sample rate because a mono 8-bit frame is one byte long.
    u32(22050);
    u16(1);
    u16(8);
    tag("data");
    u32(16);
    // 8-bit wave samples are unsigned, so silence is the midpoint 0x80 and not zero.
    b.append(16, '\x80');
    return b;
}

constexpr std::int32_t kNoSound = -1;
constexpr std::int32_t kSounds[] = {kSoundDiplomatFailure, kSoundDiplomatSuccess, kSoundDiplomatBreach,
                                    kSoundDiplomatWar,     kSoundDiplomatPeace,   kSoundImprovementDone};

// Sends events straight to a country's handler and reads three traces afterwards: the recorded
// plays, the events waiting in the scheduler and the map's full redraw flag. The last two live
// outside the fixture, so they have to be reset between cases and at the end.
class HandlerFeedbackTest : public test::DiplomacyRulesTest {
protected:
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        // Each sound slot its own file, so a play names its slot.
        CDirectSound& sound = *CreateSoundDevice(audio.OpenSoundDevice());
        for (const std::int32_t slot : kSounds) {
            // Written with forward slashes and loaded below by the backslash spelling of the same
            // path. The slot number in the name is what SoundPlayed() reads back.
            const std::string file = "sfx/wave/slot" + std::to_string(slot) + ".wav";
            data.Write(file, SilentWav());
            ASSERT_TRUE(sound.Load(slot, ("sfx\\wave\\slot" + std::to_string(slot) + ".wav").c_str(), false));
        }
        // Country 1 is the player object; 2 to 4 are made as plain countries, so the same handler
        // can be tried on both kinds.
        Make<CKVPlayer>(1);
        for (std::int32_t i = 2; i <= 4; ++i) Make(i);
    }
    void TearDown() override {
        // The device goes while the recorder it was opened from still exists. The map mode and the
        // redraw flag are global and would otherwise carry over into the next test.
        DestroySoundDevice();
        SetMapMode(0, kMapModePolitical);
        CGameMapBase::SetFullRedraw(false);
        DiplomacyRulesTest::TearDown();
    }

    // The slot of the only sound played since the last call, or none.
    std::int32_t SoundPlayed() {
        // A copy, taken before the recorder is cleared, so the name can still be read below.
        const auto plays = audio.Plays();
        audio.ClearPlays();
        if (plays.empty()) return kNoSound;
        // EXPECT rather than ASSERT, which cannot be used in a function returning a value. Two
        // plays fail the test, yet the last one is still reported.
        EXPECT_EQ(plays.size(), 1u);
        const std::string& name = plays.back().name;
        const auto at = name.find("slot");
        // From "sfx/wave/slot12.wav" the number parsed is 12, as stoi stops at the dot. A play
        // without a slot in its name gives -2, so it is not mistaken for silence.
        return at == std::string::npos ? -2 : std::stoi(name.substr(at + 4));
    }
    // Whether a refresh of the windows waits in the scheduler; the
    // scheduler is emptied.
    static bool RefreshQueued() {
        bool queued = false;
        for (const test::WaitingEvent& e : test::WaitingEvents()) queued |= e.type == _CKVEVT_REFRESHWINDOWS_;
        // Emptied whether or not a refresh was found, so a second call reports false until a
        // handler queues another.
        GetScheduler().Clear();
        return queued;
    }

    // Hands a war event directly to the receiver, without the scheduler. A null war sends null
    // identities for the war and both sides, as the declaration cases do, where no war exists
    // beforehand.
    int War(std::uint16_t type, std::int32_t receiver, const CKVWar* war, std::int32_t country, std::int32_t other) {
        CKVWarEvent event(type, C(receiver).GetID(), war != nullptr ? war->GetIdentity() : kNullID,
                          war != nullptr ? war->Attackers()->GetIdentity() : kNullID,
                          war != nullptr ? war->Defenders()->GetIdentity() : kNullID, country, other);
        return C(receiver).HandleEvent(&event);
    }
    int Honor(std::uint16_t type, std::int32_t member, const CKVAlliance& alliance, const CKVWar& war) {
        // The closing 4 and 2 are fixed and match the war between 2 and 4 that the callers build;
        // a case with other belligerents would need them as parameters.
        CKVHonorAllianceEvent event(type, C(member).GetID(), alliance.GetIdentity(), war.Attackers()->GetIdentity(),
                                    war.GetIdentity(), 4, 2);
        return C(member).HandleEvent(&event);
    }

    test::RecordingAudio audio;
};

TEST_F(HandlerFeedbackTest, EachHandlerAsksForItsSoundItsRefreshAndItsMapRedraw) {
    struct Case {
        const char* name;
        // Run when its row is reached, not when the table is built, so the alliances and wars it
        // adds survive the clearing done after the previous row.
        std::function<void()> handle;
        std::int32_t sound;
        bool refresh;
        bool redraw;
    };
    // The local player is country 1.
    const Case cases[] = {
        {"alliance founded",
         [&] {
             // The one row that expects a refresh without a redraw of the map.
             CKVCreateAllianceEvent create(C(1).GetID(), NewDynamicID(), 1, GetCurrentDate(), kAllianceMilitary);
             C(1).HandleEvent(&create);
         },
         kNoSound, true, false},
        {"the local player's offer accepted",
         [&] { AllianceEvent(_CKVEVT_EXEC_JOIN_ALLIANCE_, 1, AddAlliance(kAllianceMilitary, {1})->GetIdentity(), 2); },
         kSoundDiplomatSuccess, true, true},
        {"another's offer accepted",
         [&] { AllianceEvent(_CKVEVT_EXEC_JOIN_ALLIANCE_, 2, AddAlliance(kAllianceMilitary, {2})->GetIdentity(), 3); },
         kNoSound, true, true},
        {"the local player's offer declined",
         [&] {
             AllianceEvent(_CKVEVT_EXEC_DECLINE_ALLIANCE_OFFER_, 1,
                           AddAlliance(kAllianceDynastic, {1})->GetIdentity(), 2);
         },
         kSoundDiplomatFailure, false, false},
        {"another's offer declined",
         [&] {
             AllianceEvent(_CKVEVT_EXEC_DECLINE_ALLIANCE_OFFER_, 2,
                           AddAlliance(kAllianceDynastic, {2})->GetIdentity(), 3);
         },
         kNoSound, false, false},
        {"the local player's asking declined",
         [&] {
             // Here the alliance holds just country 2 and the local player stands outside it,
             // unlike the declined offer above, where the local player is the member.
             AllianceEvent(_CKVEVT_EXEC_DECLINE_ALLIANCE_JOIN_, 1,
                           AddAlliance(kAllianceMilitary, {2})->GetIdentity(), 2);
         },
         kSoundDiplomatFailure, false, false},
        {"a member leaves",
         [&] {
             AllianceEvent(_CKVEVT_EXEC_LEAVE_ALLIANCE_, 3,
                           AddAlliance(kAllianceMilitary, {1, 2, 3})->GetIdentity(), 3);
         },
         kNoSound, true, true},
        {"a member banned",
         [&] {
             AllianceEvent(_CKVEVT_EXEC_BANNED_FROM_ALLIANCE_, 3,
                           AddAlliance(kAllianceMilitary, {1, 2, 3})->GetIdentity(), 1);
         },
         kNoSound, true, true},
        {"an alliance destroyed",
         [&] {
             // The reverse of the founding row: the map is redrawn but no refresh is expected.
             AllianceEvent(_CKVEVT_EXEC_DESTROY_ALLIANCE_, 2, AddAlliance(kAllianceMilitary, {2, 3})->GetIdentity(), 2);
         },
         kNoSound, false, true},
        {"war declared by the local player", [&] { War(_CKVEVT_WE_DECLARE_WAR_, 1, nullptr, 1, 2); }, kNoSound,
         true, true},
        {"war declared on the local player", [&] { War(_CKVEVT_THEY_DECLARE_WAR_, 1, nullptr, 3, 1); },
         kSoundDiplomatWar, true, true},
        {"war declared on another", [&] { War(_CKVEVT_THEY_DECLARE_WAR_, 2, nullptr, 3, 2); }, kNoSound, true, true},
        {"a country joins a war",
         [&] {
             CKVWar* war = AddWar({2}, {3});
             War(_CKVEVT_JOIN_WAR_, 4, war, 4, 3);
         },
         kNoSound, true, true},
        {"a call to arms honoured",
         [&] {
             // Country 2 is both at war and in the alliance, which makes country 1 the ally being
             // called.
             CKVWar* war = AddWar({2}, {4});
             CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {2, 1});
             Honor(_CKVEVT_EXEC_HONOR_ALLIANCE_, 1, *alliance, *war);
         },
         kNoSound, true, true},
        {"the local player dishonours a call",
         [&] {
             CKVWar* war = AddWar({2}, {4});
             CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {2, 1});
             Honor(_CKVEVT_EXEC_DISHONOR_ALLIANCE_, 1, *alliance, *war);
         },
         kSoundDiplomatBreach, true, true},
        {"another dishonours a call",
         [&] {
             // The same call with country 3 as the ally, so the breach sound must stay silent
             // while the refresh and the redraw remain.
             CKVWar* war = AddWar({2}, {4});
             CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {2, 3});
             Honor(_CKVEVT_EXEC_DISHONOR_ALLIANCE_, 3, *alliance, *war);
         },
         kNoSound, true, true},
        {"a white peace for the local player",
         [&] {
             CKVWhitePeaceEvent peace(C(2).GetID());
             // The constructor takes just the target, so the war is filled in through the record
             // before the event is handled.
             peace.GetRecord().war = AddWar({1}, {2})->GetIdentity();
             C(2).HandleEvent(&peace);
         },
         kSoundDiplomatPeace, false, false},
        {"a white peace of others",
         [&] {
             // Country 2 handles the event in both peace rows. What differs is the war, now
             // between 3 and 2, so the sound has to depend on the war's parties and not on the
             // receiver.
             CKVWhitePeaceEvent peace(C(2).GetID());
             peace.GetRecord().war = AddWar({3}, {2})->GetIdentity();
             C(2).HandleEvent(&peace);
         },
         kNoSound, false, false},
        {"the local player's improvement done",
         [&] {
             CKVImprovementEvent done(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, C(1).GetID(), 12, CKVCity::kCourthouse,
                                      kNullID, 1);
             C(1).HandleEvent(&done);
         },
         kSoundImprovementDone, false, false},
        {"another's improvement done",
         [&] {
             CKVImprovementEvent done(_CKVEVT_FINISH_BUILD_IMPROVEMENT_, C(2).GetID(), 12, CKVCity::kCourthouse,
                                      kNullID, 2);
             C(2).HandleEvent(&done);
         },
         kNoSound, false, false},
        {"the local player's annexation refused",
         [&] {
             CKVAnnexationEvent refused(_CKVEVT_EXEC_DECLINE_ANNEXATION_, C(1).GetID(), 1, 2);
             C(1).HandleEvent(&refused);
         },
         kSoundDiplomatFailure, false, false},
    };
    for (const Case& k : cases) {
        SetMapMode(0, kMapModeAlliances);
        // Cleared after the mode is set, so that what the switch leaves in the flag does not count
        // as the handler's request.
        CGameMapBase::SetFullRedraw(false);
        GetScheduler().Clear();
        audio.ClearPlays();
        k.handle();
        // These checks do not stop the test, so the clean-up below still runs and later rows start
        // from a clear state.
        EXPECT_EQ(SoundPlayed(), k.sound) << k.name;
        EXPECT_EQ(RefreshQueued(), k.refresh) << k.name;
        EXPECT_EQ(CGameMapBase::IsFullRedraw(), k.redraw) << k.name;
        // Another map mode is left alone.
        if (k.redraw) {
            SetMapMode(0, kMapModePolitical);
            CGameMapBase::SetFullRedraw(false);
            // Called directly and not through a handler: with the political mode shown, the flag
            // must stay down.
            RedrawAlliancesMapMode();
            EXPECT_FALSE(CGameMapBase::IsFullRedraw()) << k.name;
        }
        // The rows share one set of countries, so a war or alliance left here would change what
        // the next handler sees.
        ClearDiplomaticLists();
        for (std::int32_t a = 1; a <= 4; ++a)
            for (std::int32_t b = 1; b <= 4; ++b) Relation(a, b).SetAtWar(false);
        // Last, so that the flags are worked out from the emptied lists and the lifted war marks.
        CKVDiplomacy::RecomputeAllFlags();
    }
}

}  // namespace
