// The settings kept beside a save: the options record written as the
// 776-byte block of the options file, and a scenario's fixed options taken
// into the record before its game.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/config_record.h"
#include "frontend/front_entries.h"
#include "frontend/scenario_options.h"
#include "game/scenario_information.h"
#include "platform/dialog.h"
#include "support/data_folder.h"

namespace {

// Puts four bytes together lowest first, whatever the byte order of the machine: 08 03 00 00 gives
// 0x308, or 776. The step through uint8_t keeps a byte of 0x80 or more from spreading its sign bit
// into the higher bytes. The four bytes must lie inside the string.
std::int32_t IntAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

// The dialog and the config record are shared by the whole process, so the destructor puts both
// back. It must clear the dialog pointer there, because the member it points to is destroyed right
// after.
class SettingsFileTest : public test::DataFolderTest {
protected:
    SettingsFileTest() { platform::SetDialog(&dialog); }
    ~SettingsFileTest() override {
        GetConfigRecord() = ConfigRecord{};
        platform::SetDialog(nullptr);
    }
    platform::NonInteractiveDialog dialog;
};

TEST_F(SettingsFileTest, TheSaveCopyIsTheOptionsFilesBlock) {
    ConfigRecord& record = GetConfigRecord();
    record = ConfigRecord{};
    SetPlayerName(std::string(70, 'n').c_str());
    record.difficulty = 4;
    record.gameSpeed = 7;
    record.missions = 1;
    record.civilWars = 0;
    // The save is written first so that its folder exists when the options copy goes beside it.
    data.Write("scenarios/save games/one.kvs", "");
    SaveConfigAs("scenarios\\save games\\one.cfg");
    const std::string bytes = data.Read("scenarios/save games/one.cfg");
    // An assertion, not an expectation: the reads below index up to byte 775 and must not run on a
    // shorter block.
    ASSERT_EQ(bytes.size(), kConfigBlockSize);
    EXPECT_EQ(IntAt(bytes, 0), 19);
    EXPECT_EQ(IntAt(bytes, 4), 776);
    EXPECT_EQ(IntAt(bytes, 8), 179);
    EXPECT_EQ(bytes.substr(549, 64), std::string(63, 'n') + '\0') << "63 characters and the terminator";
    // Offset, value: the sixteen settings in the file's order.
    const std::pair<std::size_t, std::int32_t> settings[] = {
        {712, 1}, {716, 4}, {720, 7}, {724, 1}, {728, 1}, {732, 1}, {736, 1}, {740, 100},
        {744, 100}, {748, 1}, {752, 1}, {756, 1}, {760, 0}, {764, 0}, {768, 1}, {772, 0}};
    // The offsets step by 4 from 712, so the last value, at 772, ends exactly at the block's 776
    // bytes.
    for (const auto& [at, value] : settings) EXPECT_EQ(IntAt(bytes, at), value) << "offset " << at;
}

TEST_F(SettingsFileTest, AFailedWriteIsSilent) {
    data.Write("blocked.cfg/inside", "a folder stands where the file would go");
    SaveConfigAs("blocked.cfg");
    SaveConfigAs("");
    EXPECT_EQ(dialog.ShownCount(), 0);
}

TEST_F(SettingsFileTest, AScenariosOptionsGoIntoTheRecord) {
    CKVScenarioInformation header;
    header.options.fill(-1);
    ApplyScenarioOptions(header);
    // 2 is the record's default, which holds here only while no earlier test leaves its own values
    // behind.
    EXPECT_EQ(GetConfigRecord().difficulty, 2) << "-1 leaves the setting";
    EXPECT_EQ(GetConfigRecord().baseVP, 1) << "base points on when the scenario leaves them";

    header.options[kOptionDifficulty] = 0;
    header.options[kOptionGameSpeed] = 3;
    header.options[kOptionMissions] = 1;
    header.options[kOptionBaseVP] = 0;
    header.options[kOptionFogOfWarOwner] = 9;
    ApplyScenarioOptions(header);
    // 0 is a real choice and is taken over; of the values used here only -1 means unset.
    EXPECT_EQ(GetConfigRecord().difficulty, 0);
    EXPECT_EQ(GetConfigRecord().gameSpeed, 5) << "the speed is taken plus 2";
    EXPECT_EQ(GetConfigRecord().missions, 1);
    EXPECT_EQ(GetConfigRecord().baseVP, 0);
    EXPECT_EQ(GetConfigRecord().fogOfWarOwner, 2) << "brought into its range";

    // 6 plus 2 would be 8, one past the last speed index of 7, so it is held at 7.
    header.options[kOptionGameSpeed] = 6;
    ApplyScenarioOptions(header);
    EXPECT_EQ(GetConfigRecord().gameSpeed, 7) << "the clock's table has eight speeds";
}

}  // namespace
