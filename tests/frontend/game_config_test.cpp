// The in-game options dialog: the volumes heard while the sliders move, OK
// and Cancel, fog of war, the choices locked in a session, the message
// settings and back.
#include "frontend/game_config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "frontend/config_record.h"
#include "game/game.h"
#include "shell/display_list.h"
#include "shell/song.h"
#include "shell/sound.h"
#include "shell/sprite.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/message_settings.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"
#include "world/incognita.h"

namespace {

// Drives the in-game options dialog with simulated clicks, ticks and keys, then looks at the
// places where a setting can land: the sound or music device, the ConfigRecord in memory and the
// bytes of config.zrk. Each test builds the dialog with Make, picks a row with Select and changes
// that row's slider or button. A Tick carries a slider's value to the device as a preview; OK then
// writes the record and the file, while Cancel puts the device back. The record and the fog flag
// outlive a dialog, so the fixture resets them around each test.
constexpr std::int32_t kKeyEscape = 14;

// Gives each test a default ConfigRecord, fog of war on and a fresh music player. A test that
// needs another starting value writes it to the record before it calls Make.
class GameConfigTest : public test::InterfaceTest {
protected:
    GameConfigTest() {
        Screen(800, 600);
        root = std::make_unique<CInterface>();
        window = std::make_unique<CSprite>("gfx\\interface\\sorvel\\options\\bg_options.bmp");
        window->SetPosition(224, 80);
        GetConfigRecord() = ConfigRecord{};
        SetNoFogOfWar(false);
        CreateMusicPlayer();
    }
    // This body runs before the members are destroyed, so window still exists when root goes. The
    // record and the fog flag are put back because a later test would otherwise start from this
    // one's settings.
    ~GameConfigTest() override {
        DeleteMusicPlayer();
        SetNoFogOfWar(false);
        GetConfigRecord() = ConfigRecord{};
        root.reset();
    }

    // Select reads a row's x and y, so a dialog that has not been drawn once would be clicked at
    // coordinates not yet laid out.
    std::unique_ptr<CGameConfig> Make() {
        auto dialog = std::make_unique<CGameConfig>(window.get());
        dialog->Draw(0);  // the rows take their places
        return dialog;
    }
    // A click on an entry's row selects it.
    static void Select(CGameConfig& dialog, CGameConfig::Entry which) {
        CConfigEntry* entry = dialog.GetEntry(which);
        Click(dialog, entry->x + 2, entry->y + 2);
        // A failed ASSERT leaves Select only; the calling test is marked as failed but runs on.
        ASSERT_EQ(dialog.GetSelected(), entry);
    }
    static CSlider& SliderOf(CGameConfig& dialog, CGameConfig::Entry which) {
        // The cast is unchecked, so the entry must be a slider row; the tests pass kEffects and
        // kMusic.
        return static_cast<CConfigSliderEntry*>(dialog.GetEntry(which))->GetSlider();
    }
    static CConfigBtnEntry& ButtonsOf(CGameConfig& dialog, CGameConfig::Entry which) {
        // Unchecked as well: the entry must be a button row, such as kSpeed, kFog or kAutosave.
        return *static_cast<CConfigBtnEntry*>(dialog.GetEntry(which));
    }
    static int Press(CGameConfig& dialog, CKVBtn& button) {
        // Aims at the middle of the frame: a button 80 by 20 at (300, 400) is clicked at (340,
        // 410).
        const Point at = button.GetScreenPosition();
        return Click(dialog, at.x + button.GetFrameWidth() / 2, at.y + button.GetHeight() / 2);
    }
    static std::int32_t MusicVolume() {
        std::int32_t volume = 0;
        GetMusicPlayer()->GetVolume(volume);
        return volume;
    }
    // A setting as config.zrk holds it (little-endian at its offset).
    std::int32_t Stored(std::size_t offset) const {
        const std::string bytes = data.Read("config.zrk");
        // The tests expect values of 0 and above, so -1 from a file too short for the setting
        // fails the comparison.
        if (bytes.size() < offset + 4) return -1;
        std::uint32_t value = 0;
        // Runs from the highest byte down: 07 00 00 00 gives 0, 0, 0 and then 7. The cast to an
        // unsigned byte keeps one of 0x80 or more from spreading its sign into the bits above.
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
        return static_cast<std::int32_t>(value);
    }
    // Each offset is the first of four bytes, so speed takes 720 to 723 and fog starts right after
    // it. They must match the layout of config.zrk, or Stored reads some other setting.
    static constexpr std::size_t kSpeedOffset = 720;
    static constexpr std::size_t kFogOffset = 724;
    static constexpr std::size_t kEffectsOffset = 740;
    static constexpr std::size_t kMusicOffset = 744;

    // Members are destroyed in reverse order, so the list outlives window and root.
    CDisplayList displayList;
    std::unique_ptr<CInterface> root;
    std::unique_ptr<CSprite> window;
};

TEST_F(GameConfigTest, TheEffectsAreHeardAsTheSliderMovesAndCancelGivesBackTheRecordsVolume) {
    // The level Cancel has to bring back. The device takes 100 units per step: 7900 after the
    // minus button, 3500 after SetValue, 8000 after Cancel.
    GetConfigRecord().sfxVolume = 80;
    auto dialog = Make();
    Select(*dialog, CGameConfig::kEffects);
    // One step down by the minus button, then the slider set further.
    CSlider& slider = SliderOf(*dialog, CGameConfig::kEffects);
    Click(*dialog, slider.GetLeft().GetScreenPosition().x + 3, slider.GetLeft().GetScreenPosition().y + 3);
    Tick(*dialog);
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), 79 * 100);
    slider.SetValue(35.0F);
    Tick(*dialog);
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), 35 * 100) << "heard at once";
    Press(*dialog, dialog->GetCancel());
    EXPECT_TRUE(dialog->IsDone());
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), 80 * 100);
    EXPECT_EQ(GetConfigRecord().sfxVolume, 80) << "the record is left alone";
}

TEST_F(GameConfigTest, MusicBelowFiveIsSilentInThePreviewAndAfterOK) {
    struct Case {
        float value;
        std::int32_t device;
    };
    // 4 is below the cut and gives -10000, while 5 is the first value on the normal scale at 20 *
    // 5 - 2000 = -1900, and 29 gives -1420. The record and the file still keep 4, so the cut
    // touches the device alone.
    for (const Case& c : {Case{4.0F, -10000}, Case{5.0F, 20 * 5 - 2000}, Case{29.0F, 20 * 29 - 2000}}) {
        auto dialog = Make();
        Select(*dialog, CGameConfig::kMusic);
        SliderOf(*dialog, CGameConfig::kMusic).SetValue(c.value);
        Tick(*dialog);
        EXPECT_EQ(MusicVolume(), c.device) << c.value;
        Press(*dialog, dialog->GetOK());
        EXPECT_EQ(MusicVolume(), c.device) << c.value;
        EXPECT_EQ(GetConfigRecord().musicVolume, static_cast<std::int32_t>(c.value));
        EXPECT_EQ(Stored(kMusicOffset), static_cast<std::int32_t>(c.value));
    }
}

TEST_F(GameConfigTest, ASliderAt29ShowsAndStores29) {
    auto dialog = Make();
    Select(*dialog, CGameConfig::kEffects);
    // The fraction is dropped, not rounded: rounding 29.7 would store 30 and set the device to
    // 3000.
    SliderOf(*dialog, CGameConfig::kEffects).SetValue(29.7F);
    EXPECT_EQ(dialog->GetEntry(CGameConfig::kEffects)->GetValue(), 29) << "the whole number";
    dialog->Draw(0);
    Press(*dialog, dialog->GetOK());
    EXPECT_EQ(GetConfigRecord().sfxVolume, 29);
    EXPECT_EQ(Stored(kEffectsOffset), 29);
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), 29 * 100);
}

TEST_F(GameConfigTest, OKWithFogOfWarOffIsStoredAtOnceAndTakesEffectAtTheNextFrame) {
    CKVGame game;
    game.SetRunning(true);
    CKVPlayer player(3);
    // Works off the update a new player starts with. Once the flag is known to be clear, finding
    // it set at the end shows that OK asked for a new one.
    player.UpdateFogOfWar();
    ASSERT_FALSE(player.NeedsFogOfWarUpdate());
    auto dialog = Make();
    Select(*dialog, CGameConfig::kFog);
    CConfigBtnEntry& fog = ButtonsOf(*dialog, CGameConfig::kFog);
    ASSERT_EQ(fog.GetValue(), 1);
    // The button's index is the stored value: 0 is off, and 1, the default checked above, is on.
    CKVBtn* off = fog.GetGroup().GetButton(0);
    Click(*dialog, off->GetScreenPosition().x + 3, off->GetScreenPosition().y + 3);
    EXPECT_EQ(fog.GetValue(), 0);
    EXPECT_FALSE(IsNoFogOfWar()) << "nothing before OK";
    Press(*dialog, dialog->GetOK());
    EXPECT_EQ(GetConfigRecord().fogOfWar, 0);
    EXPECT_EQ(Stored(kFogOffset), 0) << "config.zrk at once";
    EXPECT_TRUE(IsNoFogOfWar());
    EXPECT_TRUE(player.NeedsFogOfWarUpdate()) << "the player works it out at the next frame";
}

TEST_F(GameConfigTest, WithTwoPlayersSpeedFogAndAutosaveAreLockedButTheVolumesMove) {
    test::OpenFakeSession(true, 2);
    GetConfigRecord().gameSpeed = 2;
    auto dialog = Make();
    for (const CGameConfig::Entry which : {CGameConfig::kSpeed, CGameConfig::kFog, CGameConfig::kAutosave}) {
        Select(*dialog, which);
        CConfigBtnEntry& entry = ButtonsOf(*dialog, which);
        const std::int32_t before = entry.GetValue();
        // Takes a button that is not selected, so a click that got through would show: a value of
        // 2 tries button 0, a value of 0 tries button 1.
        CKVBtn* other = entry.GetGroup().GetButton(before == 0 ? 1 : 0);
        Click(*dialog, other->GetScreenPosition().x + 3, other->GetScreenPosition().y + 3);
        EXPECT_EQ(entry.GetValue(), before) << which;
        EXPECT_NE(other->disabled, 0) << which;
    }
    Select(*dialog, CGameConfig::kEffects);
    SliderOf(*dialog, CGameConfig::kEffects).SetValue(12.0F);
    Tick(*dialog);
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), 12 * 100);
    Press(*dialog, dialog->GetOK());
    EXPECT_EQ(GetConfigRecord().gameSpeed, 2);
    EXPECT_EQ(GetConfigRecord().sfxVolume, 12);
}

TEST_F(GameConfigTest, TheSpeedChosenIsStoredAndTheMessageSettingsComeBackToTheSameSelection) {
    auto dialog = Make();
    Select(*dialog, CGameConfig::kSpeed);
    CConfigBtnEntry& speed = ButtonsOf(*dialog, CGameConfig::kSpeed);
    CKVBtn* fastest = speed.GetGroup().GetButton(7);
    Click(*dialog, fastest->GetScreenPosition().x + 3, fastest->GetScreenPosition().y + 3);
    EXPECT_EQ(speed.GetValue(), 7);
    dialog->Draw(0);

    Press(*dialog, dialog->GetMessagesButton());
    ASSERT_TRUE(dialog->IsMessageMode());
    EXPECT_TRUE(GetMessageHandler().IsShown());
    dialog->Draw(0);
    // The key goes to the dialog, which is in message mode. Its result speaks for the settings
    // alone: the dialog stays open, still owned by this test, and is used again below.
    EXPECT_EQ(Key(*dialog, kKeyEscape), kEventRemoveAndDelete) << "the settings' Cancel";
    EXPECT_FALSE(dialog->IsMessageMode());
    EXPECT_EQ(dialog->GetSelected(), &speed);
    EXPECT_EQ(speed.GetValue(), 7);

    Press(*dialog, dialog->GetOK());
    EXPECT_EQ(GetConfigRecord().gameSpeed, 7);
    EXPECT_EQ(Stored(kSpeedOffset), 7);
}

}  // namespace
