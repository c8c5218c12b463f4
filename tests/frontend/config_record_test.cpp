// The options record: config.zrk's 776 bytes read, mended and written back,
// its defaults on a first start, the message flags it carries, the record
// kept beside a save, the player's name and the scenario's option list.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/keyword_text.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "frontend/config_record.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "support/data_folder.h"
#include "ui/message_types.h"

namespace {

// Builds the value from its lowest byte up, so the result does not depend on the host's byte
// order: bytes 08 03 00 00 give 8 + 3 * 256 = 776. The cast through std::uint8_t stops a byte of
// 0x80 or more from spreading its sign over the higher bits. The index is not checked, so the
// string must hold at least at + 4 bytes.
std::int32_t IntAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

// The inverse of IntAt. It overwrites four bytes in place and never lengthens the string; -1
// becomes four bytes of 0xFF.
void PutIntAt(std::string& bytes, std::size_t at, std::int32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// The size is passed explicitly because the block is full of zero bytes, and a string built from
// the pointer alone would stop at the first one.
std::string BlockText(const ConfigRecord& record) {
    const auto block = BuildConfigBlock(record);
    return std::string(reinterpret_cast<const char*>(block.data()), block.size());
}

// What FakeComputerName hands out. It sits outside the fixture because the name source is a plain
// function without an object; an empty string makes the lookup report failure.
std::string g_computerName;
bool FakeComputerName(std::string& name) {
    name = g_computerName;
    return !g_computerName.empty();
}

// The options record, the message table, the mod folder and the platform hooks are global, so the
// fixture sets them before each test and puts them back afterwards. A test that changes one need
// not restore it, and the tests can run in any order.
class ConfigRecordTest : public test::DataFolderTest {
protected:
    ConfigRecordTest() {
        platform::SetDialog(&dialog);
        platform::SetComputerNameSource(FakeComputerName);
        // The literal is split after \xA7 because a hex escape takes every hex digit that follows;
        // unsplit, the 7 would become part of the escape. The name holds both signs that are to be
        // dropped, so the expected player name is "Desktop7".
        g_computerName = "Desk%top\xA7" "7";
        GetConfigRecord() = ConfigRecord{};
        ResetMessageTypes();
        data.StartModLog();
    }
    ~ConfigRecordTest() override {
        GetConfigRecord() = ConfigRecord{};
        ResetMessageTypes();
        set_mod_dir(nullptr);
        platform::SetComputerNameSource(nullptr);
        // The dialog is a member of this fixture and dies right after this body, so the platform
        // layer must let go of its address first.
        platform::SetDialog(nullptr);
    }
    std::string Log() { return test::WithoutFileNotes(data.TakeModLog()); }

    platform::NonInteractiveDialog dialog;
};

// Starts with no config.zrk, so LoadConfig has to create it. The layout adds up as follows: a 12
// byte header, three flag arrays of 179 bytes (12 to 548), texts of 64, 64 and 32 bytes (549 to
// 708), 3 bytes of padding, then sixteen 4 byte settings from 712 to 775.
TEST_F(ConfigRecordTest, AFirstStartWritesTheDefaults) {
    LoadConfig();
    const std::string bytes = data.Read("config.zrk");
    // Must stop the test on failure, since the checks below index up to byte 775 without looking
    // at the length.
    ASSERT_EQ(bytes.size(), 776u);
    // Offset, value: the header and the sixteen settings.
    const std::pair<std::size_t, std::int32_t> fields[] = {
        {0, 19},     {4, 776},    {8, 179},    {712, 1},  {716, 2},   {720, 2},   {724, 1},
        {728, 1},    {732, 0},    {736, 1},    {740, 100}, {744, 100}, {748, 1},  {752, 1},
        {756, 1},    {760, 0},    {764, 0},    {768, 1},  {772, 1}};
    for (const auto& [at, value] : fields) EXPECT_EQ(IntAt(bytes, at), value) << "offset " << at;
    EXPECT_EQ(bytes.substr(549, 64), std::string("Desktop7") + std::string(56, '\0'))
        << "the computer's name less its '%' and '\\xA7'";
    // 96 bytes are the 64 of the reserved text and the 32 of the host address.
    EXPECT_EQ(bytes.substr(613, 96), std::string(96, '\0')) << "reserved text and host address";
    EXPECT_EQ(BlockText(GetConfigRecord()), bytes) << "the record is what was written";

    // Without a computer name the player is "Player".
    g_computerName.clear();
    data.Write("config.zrk", "not a record");
    LoadConfig();
    EXPECT_STREQ(GetConfigRecord().playerName, "Player");
    // The length of 7 brings the terminator into the comparison, so a longer name that merely
    // begins with "Player" fails.
    EXPECT_EQ(data.Read("config.zrk").substr(549, 7), std::string("Player\0", 7));
}

// Checks the block builder alone, with no file involved. The values are far outside the settings'
// ranges and still come out unchanged: mending belongs to loading, not to building the block.
TEST_F(ConfigRecordTest, EveryFieldIsWrittenAtItsOffset) {
    ConfigRecord record;
    // Each setting gets a number of its own, so two swapped fields show up. The list follows the
    // order in the file: the first, 1000, lands at 712 and the last, 1015, at 712 + 4 * 15 = 772.
    std::int32_t next = 1000;
    for (std::int32_t* field :
         {&record.aiAggressiveness, &record.difficulty, &record.gameSpeed, &record.fogOfWar, &record.conquerCapital,
          &record.missions, &record.baseVP, &record.sfxVolume, &record.musicVolume, &record.autosave,
          &record.showHints, &record.nextHint, &record.aiEventChoices, &record.fogOfWarOwner, &record.badboyWars,
          &record.civilWars})
        *field = next++;
    // With everything else zero, one mark per array pins down where it begins. The arrays start at
    // 12, 12 + 179 = 191 and 191 + 179 = 370; index 178 is the last message type, so its box flag
    // at 369 is the byte just before the pause flags.
    record.messageEnabled.fill(0);
    record.messageBox.fill(0);
    record.messagePause.fill(0);
    record.messageEnabled[0] = 11;
    record.messageBox[178] = 12;
    record.messagePause[5] = 13;
    std::strcpy(record.playerName, "Name");
    std::strcpy(record.reservedText, "Reserved");
    std::strcpy(record.hostAddress, "10.0.0.1");
    // The last of the three padding bytes, at 709 + 2 = 711, directly before the first setting.
    // Padding is part of the record and is written like the other fields.
    record.padding[2] = 0x5A;
    const std::string bytes = BlockText(record);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(IntAt(bytes, 712 + 4 * i), 1000 + static_cast<int>(i)) << i;
    EXPECT_EQ(bytes[12], 11);
    EXPECT_EQ(bytes[191 + 178], 12);
    EXPECT_EQ(bytes[370 + 5], 13);
    EXPECT_EQ(bytes.substr(549, 5), std::string("Name\0", 5));
    EXPECT_EQ(bytes.substr(613, 9), std::string("Reserved\0", 9));
    EXPECT_EQ(bytes.substr(677, 9), std::string("10.0.0.1\0", 9));
    EXPECT_EQ(bytes[711], 0x5A);
}

TEST_F(ConfigRecordTest, TheMessageFlagsStartFromTheTableAndTravelBothWays) {
    const ConfigRecord& record = GetConfigRecord();
    EXPECT_EQ(record.messageBox[20], 1) << "MERCSUCC starts in a box";
    EXPECT_EQ(record.messageBox[23], 1);
    // The starting flag and the table's default are separate values: this type starts with box 1
    // although defaultBox is 0.
    EXPECT_EQ(GetMessageType(20)->defaultBox, 0) << "its default is the log";
    EXPECT_EQ(GetMessageType(20)->box, 1);
    EXPECT_STREQ(GetMessageType(20)->keyBase, "MERCSUCC");
    EXPECT_EQ(record.messageEnabled[6], 0) << "MISSUCCOTHER is not shown";
    EXPECT_EQ(GetMessageType(40)->boxKind, kMessageBoxAnswer) << "PEACEPROP";
    EXPECT_STREQ(GetMessageType(40)->category, "dip");
    // Valid types run from 0 to 178. One past the end and a negative number both give null, so a
    // caller with an unchecked type has to test the pointer.
    EXPECT_EQ(GetMessageType(179), nullptr);
    EXPECT_EQ(GetMessageType(-1), nullptr);

    // Changed flags go into the record, and come back from it.
    GetMessageType(3)->enabled = 0;
    GetMessageType(4)->box = 0;
    GetMessageType(5)->pause = 1;
    SaveMessageFlags();
    // A copy, not a reference: the comparisons below need the flags as they were saved, whatever
    // the calls in between do to the live record.
    const ConfigRecord saved = GetConfigRecord();
    ResetMessageTypes();
    // Shows that the reset really dropped the change; only then does finding it again below prove
    // that LoadMessageFlags brought it back.
    EXPECT_EQ(GetMessageType(5)->pause, 0);
    LoadMessageFlags();
    for (std::int32_t type = 0; type < kMessageTypeCount; ++type) {
        EXPECT_EQ(GetMessageType(type)->enabled, saved.messageEnabled[static_cast<std::size_t>(type)]) << type;
        EXPECT_EQ(GetMessageType(type)->box, saved.messageBox[static_cast<std::size_t>(type)]) << type;
        EXPECT_EQ(GetMessageType(type)->pause, saved.messagePause[static_cast<std::size_t>(type)]) << type;
    }
    // The loop above only shows that table and record agree, which would also hold if
    // SaveMessageFlags had stored nothing. These three checks prove that the changed values made
    // the whole trip.
    EXPECT_EQ(GetMessageType(3)->enabled, 0);
    EXPECT_EQ(GetMessageType(4)->box, 0);
    EXPECT_EQ(GetMessageType(5)->pause, 1);
}

TEST_F(ConfigRecordTest, AGoodFileIsWrittenBackByteForByteAndAForeignOneReplaced) {
    ConfigRecord record;
    record.gameSpeed = 6;
    record.sfxVolume = 40;
    record.messagePause[17] = 1;
    std::strcpy(record.playerName, "Kept");
    // Lies at offset 549 + 10 = 559, behind the terminator of "Kept". It survives only if the
    // field is carried as 64 raw bytes and not copied as a string.
    record.playerName[10] = 'x';  // after the terminator: kept as it is
    std::strcpy(record.reservedText, "zz");
    record.padding[0] = 7;
    const std::string good = BlockText(record);
    data.Write("config.zrk", good);
    LoadConfig();
    EXPECT_EQ(data.Read("config.zrk"), good);
    EXPECT_EQ(GetConfigRecord().gameSpeed, 6);
    EXPECT_EQ(GetMessageType(17)->pause, 1) << "the flags reach the message table";
    EXPECT_EQ(Log(), "") << "nothing to mend";

    std::string foreign = good;
    // Changes only the third header number, the count of message types, from 179 to 180. The flag
    // arrays are sized by that count, so the file is refused as a whole and not mended: neither
    // the speed of 6 nor the name "Kept" may survive.
    PutIntAt(foreign, 8, 180);
    data.Write("config.zrk", foreign);
    LoadConfig();
    const std::string written = data.Read("config.zrk");
    ASSERT_EQ(written.size(), 776u);
    EXPECT_EQ(IntAt(written, 8), 179);
    EXPECT_EQ(GetConfigRecord().gameSpeed, 2) << "the defaults";
    EXPECT_STREQ(GetConfigRecord().playerName, "Desktop7");
}

TEST_F(ConfigRecordTest, WithAModTheRecordLivesInTheModsFolder) {
    // Writing any file below it creates the mod's folder before the mod is selected.
    data.Write("mods/mine/logs/readme.txt", "a mod");
    set_mod_dir("mine");
    LoadConfig();
    EXPECT_TRUE(data.Exists("mods/mine/config.zrk"));
    EXPECT_FALSE(data.Exists("config.zrk"));
    GetConfigRecord().difficulty = 4;
    SaveConfig();
    // 716 is the offset of the difficulty. The save has to follow the mod folder just as the load
    // did.
    EXPECT_EQ(IntAt(data.Read("mods/mine/config.zrk"), 716), 4);
}

TEST_F(ConfigRecordTest, ABadButMatchingFileIsMendedWithOneLogLine) {
    struct Case {
        std::size_t at;
        std::int32_t value;
        // A pointer to member, so that each row can name the setting its offset belongs to and one
        // loop can check them all.
        std::int32_t ConfigRecord::*field;
        std::int32_t kept;
    };
    // Values out of range move to the nearest bound and do not fall back to the default: a game
    // speed of 9 becomes 7 and -1 becomes 0, while the default is 2. The yes and no settings are
    // treated alike: 5 becomes 1, but -1 becomes 0, which a plain test for "not zero" would turn
    // into 1.
    const Case cases[] = {
        {720, 9, &ConfigRecord::gameSpeed, 7},          {720, -1, &ConfigRecord::gameSpeed, 0},
        {740, 250, &ConfigRecord::sfxVolume, 100},      {744, -5, &ConfigRecord::musicVolume, 0},
        {748, 5, &ConfigRecord::autosave, 4},           {716, 99, &ConfigRecord::difficulty, 4},
        {712, -3, &ConfigRecord::aiAggressiveness, 0},  {760, 3, &ConfigRecord::aiEventChoices, 2},
        {764, 7, &ConfigRecord::fogOfWarOwner, 2},      {724, 2, &ConfigRecord::fogOfWar, 1},
        {728, -1, &ConfigRecord::conquerCapital, 0},    {732, 5, &ConfigRecord::missions, 1},
        {736, 5, &ConfigRecord::baseVP, 1},             {752, 5, &ConfigRecord::showHints, 1},
        {768, 5, &ConfigRecord::badboyWars, 1},         {772, 5, &ConfigRecord::civilWars, 1},
    };
    const std::string good = BlockText(ConfigRecord{});
    for (const Case& c : cases) {
        std::string bad = good;
        PutIntAt(bad, c.at, c.value);
        data.Write("config.zrk", bad);
        // A new log for each case, because the line count below must cover this one load only.
        data.StartModLog();
        LoadConfig();
        EXPECT_EQ(GetConfigRecord().*c.field, c.kept) << "offset " << c.at << " value " << c.value;
        // The mended value must reach the file too, or the next start would have to mend it again.
        EXPECT_EQ(IntAt(data.Read("config.zrk"), c.at), c.kept) << c.at;
        const std::string log = Log();
        EXPECT_NE(log.find("config.zrk mended"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }

    // Texts without a terminator end inside their fields; flags become 0 or 1.
    std::string unterminated = good;
    // Overwrites all 64 + 64 + 32 = 160 text bytes, terminators included, and stops before the
    // padding at 709. Loading has to give up the last byte of each field for a terminator, which
    // leaves lengths of 63, 63 and 31.
    for (std::size_t i = 549; i < 709; ++i) unterminated[i] = 'q';
    // The enabled flag of message type 3, at offset 15. Any value other than 0 or 1 is unexpected
    // there; 9 has to come back as 1.
    unterminated[12 + 3] = 9;
    data.Write("config.zrk", unterminated);
    LoadConfig();
    EXPECT_EQ(std::strlen(GetConfigRecord().playerName), 63u);
    EXPECT_EQ(std::strlen(GetConfigRecord().reservedText), 63u);
    EXPECT_EQ(std::strlen(GetConfigRecord().hostAddress), 31u);
    EXPECT_EQ(GetConfigRecord().messageEnabled[3], 1);
}

TEST_F(ConfigRecordTest, AShortFileKeepsTheDefaultsWhereItEnds) {
    ConfigRecord record;
    record.gameSpeed = 5;  // offset 720: inside
    record.autosave = 3;   // offset 748: past the end
    std::strcpy(record.playerName, "Short");
    // The cut at 740 falls exactly between two settings: baseVP ends at 739 and sfxVolume would
    // start at 740. The header still claims 776 bytes, so only the real length tells that the file
    // is short.
    std::string bytes = BlockText(record).substr(0, 740);
    data.Write("config.zrk", bytes);
    LoadConfig();
    EXPECT_EQ(GetConfigRecord().gameSpeed, 5);
    EXPECT_STREQ(GetConfigRecord().playerName, "Short");
    EXPECT_EQ(GetConfigRecord().autosave, 1) << "not reached: the default";
    EXPECT_EQ(GetConfigRecord().civilWars, 1);
    EXPECT_EQ(data.Read("config.zrk").size(), 776u) << "written back whole";
    EXPECT_NE(Log().find("short file, 740 bytes"), std::string::npos);

    // Only the header: every field takes its default.
    data.Write("config.zrk", BlockText(ConfigRecord{}).substr(0, 12));
    // Spoils the live record, so that the 2 expected below can only come from the load and not
    // from what was already in memory.
    GetConfigRecord().difficulty = 0;
    LoadConfig();
    EXPECT_EQ(GetConfigRecord().difficulty, 2);
    EXPECT_STREQ(GetConfigRecord().playerName, "Desktop7");
}

TEST_F(ConfigRecordTest, TheRecordBesideASaveIsReadOnlyWhenItsHeaderNamesOne) {
    // Only the extension is exchanged; the folder and its backslashes stay as they are. A path
    // with nothing before the extension gives an empty result.
    EXPECT_EQ(ConfigPathBesideSave("scenarios\\save games\\one.kvs"), "scenarios\\save games\\one.cfg");
    EXPECT_EQ(ConfigPathBesideSave(".kvs"), "");
    ConfigRecord kept;
    kept.difficulty = 0;
    kept.musicVolume = 30;
    std::strcpy(kept.playerName, "Saver");
    data.Write("scenarios/save games/one.cfg", BlockText(kept));
    data.Write("elsewhere.cfg", BlockText(kept));

    // The second argument says whether the save's header names an options file. With false the
    // matching one.cfg is ignored although it exists, and config.zrk is not created either.
    EXPECT_FALSE(LoadConfigForSave("scenarios\\save games\\one.kvs", false));
    EXPECT_EQ(GetConfigRecord().difficulty, 2) << "no optionfile in the header: nothing read";
    EXPECT_FALSE(data.Exists("config.zrk"));

    EXPECT_TRUE(LoadConfigForSave("scenarios\\save games\\one.kvs", true));
    EXPECT_EQ(GetConfigRecord().difficulty, 0);
    EXPECT_EQ(GetConfigRecord().musicVolume, 30);
    EXPECT_STREQ(GetConfigRecord().playerName, "Saver");
    EXPECT_EQ(data.Read("config.zrk"), BlockText(kept)) << "it becomes the player's record";

    // A missing file or a foreign header changes nothing.
    GetConfigRecord().difficulty = 3;
    // There is no two.cfg, so this is the missing file.
    EXPECT_FALSE(LoadConfigForSave("scenarios\\save games\\two.kvs", true));
    std::string foreign = BlockText(kept);
    // Changes the first header number from 19 to 18, which is enough to have the file refused.
    PutIntAt(foreign, 0, 18);
    data.Write("scenarios/save games/three.cfg", foreign);
    EXPECT_FALSE(LoadConfigForSave("scenarios\\save games\\three.kvs", true));
    // 3 is neither the default of 2 nor the 0 stored in the file, so both a reset to the defaults
    // and a partial read would be noticed.
    EXPECT_EQ(GetConfigRecord().difficulty, 3);
}

TEST_F(ConfigRecordTest, AFailedWriteGoesToTheModLogOnly) {
    // Writing a file below it turns config.zrk itself into a folder, which can be neither read as
    // a record nor replaced by one.
    data.Write("config.zrk/inside", "a folder stands where the file would go");
    LoadConfig();
    SaveConfigAs("");
    // Covers both the failed write during the load and the save to an empty path: neither may stop
    // the player with a message.
    EXPECT_EQ(dialog.ShownCount(), 0);
    EXPECT_NE(Log().find("The options could not be written to config.zrk"), std::string::npos);
    EXPECT_STREQ(GetConfigRecord().playerName, "Desktop7") << "the record stays";
}

// The record is written to a temporary file that then replaces the old
// one: whether the temporary cannot be made or the disk fills while it is
// written (a file-size limit in a child process stands in for a full disk),
// the old file stays whole, nothing is left beside it and the log says why.
TEST_F(ConfigRecordTest, AWriteThatFailsLeavesTheOldRecordWholeAndSaysWhy) {
    ConfigRecord record;
    record.gameSpeed = 5;
    std::strcpy(record.playerName, "Old");
    const std::string old = BlockText(record);
    const struct {
        const char* label;
        bool diskFull;
        const char* why;
    } cases[] = {{"the temporary file cannot be made", false, "the temporary file cannot be made"},
                 {"the disk fills", true, "it cannot be written whole"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The first case leaves a folder with a file in it under this name; it has to go before
        // the second case, which needs the name free for the temporary file.
        std::filesystem::remove_all(data.Root() / "config.zrk.tmp");
        data.Write("config.zrk", old);
        if (!c.diskFull) data.Write("config.zrk.tmp/inside", "a folder stands where the temporary would go");
        LoadConfig();
        // Makes the record in memory differ from the file, where the speed is 5. Without this a
        // save that went through would write the same bytes and pass unnoticed.
        GetConfigRecord().gameSpeed = 1;
        // A fresh log, short enough to be written under the limit.
        Log();
        data.StartModLog();
        if (c.diskFull) {
            // The file-size limit holds for a whole process, so it is set in a child and the test
            // program keeps writing normally. The child works on its own copy of the record, but
            // on the same files, which the parent checks afterwards.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // By default this signal ends the process when a write passes the limit. Ignored,
                // the write fails with an error instead, which is the path to be tested.
                std::signal(SIGXFSZ, SIG_IGN);
                // Less than the record's 776 bytes, so the write breaks off part way, yet enough
                // for the short log that has to explain it.
                const rlimit limit{500, 500};
                setrlimit(RLIMIT_FSIZE, &limit);
                SaveConfig();
                // Leaves at once, without running destructors or the rest of the test. Otherwise
                // the child would go on as a second test run and tidy up the folder the parent
                // still needs.
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // Tells a normal exit from a death by signal, such as a crash inside SaveConfig.
            EXPECT_TRUE(WIFEXITED(status));
        } else {
            SaveConfig();
        }
        EXPECT_EQ(data.Read("config.zrk"), old) << "the old record, whole";
        // Asks for a regular file because in the first case a folder of that name is there on
        // purpose.
        EXPECT_FALSE(std::filesystem::is_regular_file(data.Root() / "config.zrk.tmp")) << "no temporary left";
        const std::string log = Log();
        EXPECT_NE(log.find(std::string("The options could not be written to config.zrk: ") + c.why), std::string::npos)
            << log;
        data.StartModLog();
    }
    std::filesystem::remove_all(data.Root() / "config.zrk.tmp");
}

// A config.zrk that is there but is no options record of this game is
// replaced by the defaults, and the log says so; a first start says nothing.
TEST_F(ConfigRecordTest, ADamagedRecordReplacedByTheDefaultsSaysSoInTheLog) {
    ConfigRecord record;
    std::string foreign = BlockText(record);
    PutIntAt(foreign, 0, 12345);
    // The contents are 0, 7, 776 and 15 bytes long, and the log must quote that length. The third
    // has the right size, so only its first header number gives it away.
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"cut inside the header", foreign.substr(0, 7)}, {"another version", foreign},
                 {"text", "moddebug = yes\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        data.Write("config.zrk", c.bytes);
        // A speed other than the default, so that finding 2 afterwards proves that the defaults
        // were put in.
        GetConfigRecord().gameSpeed = 7;
        LoadConfig();
        EXPECT_EQ(GetConfigRecord().gameSpeed, 2) << "the defaults";
        EXPECT_EQ(data.Read("config.zrk").size(), 776u);
        EXPECT_NE(Log().find("config.zrk is damaged (" + std::to_string(c.bytes.size()) + " bytes"), std::string::npos);
        data.StartModLog();
    }
    // The last load left a good record behind; without removing it this would be an ordinary load
    // and not a first start.
    std::filesystem::remove(data.Root() / "config.zrk");
    // Clears out the log of the earlier cases, whose "damaged" line would otherwise be found
    // again.
    std::filesystem::remove(data.Root() / "Logs" / "moddebug.txt");
    LoadConfig();
    const std::string first = Log();
    EXPECT_EQ(first.find("damaged"), std::string::npos) << "a first start\n" << first;
}

TEST_F(ConfigRecordTest, ThePlayersNameLosesPercentAndSectionSigns) {
    // The literal is split because c is a hex digit and would be drawn into the escape.
    SetPlayerName("a%b\xA7" "c");
    EXPECT_STREQ(GetConfigRecord().playerName, "abc");
    // 70 characters are cut to 63, which leaves room for the terminator in the 64 byte field.
    SetPlayerName(std::string(70, 'n').c_str());
    EXPECT_EQ(std::string(GetConfigRecord().playerName), std::string(63, 'n'));
    // An empty name stays empty here; "Player" is filled in only when a default record is made.
    // Null is accepted as well and gives an empty name.
    SetPlayerName("");
    EXPECT_STREQ(GetConfigRecord().playerName, "");
    SetPlayerName(nullptr);
    EXPECT_STREQ(GetConfigRecord().playerName, "");
}

// The option list, read from option blocks as a scenario header holds them.
class OptionListTest : public ConfigRecordTest {
protected:
    // The keyword lookup has to exist before anything is parsed, since ReadOptions recognises a
    // block by its KW_option token. The text database holds a single entry, so any other name has
    // no text to be replaced by.
    void SetUp() override {
        BuildKeywordLookup();
        CreateTextDatabase();
        char* text = new char[32];
        std::strcpy(text, "Fog of war");
        GetTextDatabase()->Add("OPT_FOG", text);
    }
    void TearDown() override {
        DestroyTextDatabase();
        ResetKeywordLookup();
    }

    // Reads every option block of the text into the list.
    void ReadOptions(const std::string& text) {
        data.Write("header.txt", text);
        ParseContext context("header.txt", "r");
        while (ReadTriple(&context) == 1) {
            // Passes over whatever is not an option followed by an opening brace. For a match the
            // context stands just inside the block, where ReadOptionList takes over.
            if (context.key.type != KW_option || context.value.type != kTokenOpenBrace) continue;
            // Made anew for each block, so that a name or status missing from one block is not
            // inherited from the one before.
            CParseOption option;
            EXPECT_EQ(ReadOptionList(&context, option), 0);
            SetOptionEntry(option);
        }
    }
};

TEST_F(OptionListTest, TheFirstBlockOfATagWinsAndNamesAreLocalised) {
    // Five blocks give four entries, as the second tag differs from the first only in case and is
    // dropped. The others cover a name without a text, an unknown nested block, a block with
    // nothing but a tag, and a status that is neither yes nor no and so counts as off.
    ReadOptions(
        "option = { tag = Fog name = OPT_FOG status = yes }\n"
        "option = { tag = FOG name = OTHER status = no }\n"
        "option = { tag = plague name = NO_SUCH_KEY status = no extra = { 1 2 } }\n"
        "option = { tag = famine }\n"
        "option = { tag = floods status = maybe }\n");
    const std::vector<CParseOption>& options = GetConfigRecord().options;
    ASSERT_EQ(options.size(), 4u);
    EXPECT_STREQ(options[0].tag, "Fog");
    EXPECT_STREQ(options[0].text, "Fog of war");
    EXPECT_EQ(options[0].flag, 1);
    EXPECT_STREQ(options[1].text, "NO_SUCH_KEY") << "a name without a text shows the key";
    EXPECT_EQ(GetOptionFlag("fOG"), 1) << "case does not count";
    // An option that is off and one that was never listed give the same answer, so callers cannot
    // tell them apart by the flag.
    for (const char* off : {"plague", "famine", "floods", "unknown", ""}) EXPECT_EQ(GetOptionFlag(off), 0) << off;
    EXPECT_EQ(GetOptionFlag(nullptr), 0);
    DeleteAllOptions();
    EXPECT_TRUE(GetConfigRecord().options.empty());
    EXPECT_EQ(GetOptionFlag("fog"), 0);
}

TEST(OptionEntryTest, ClearingTheFlagKeepsTheNamesAndGivesTheEntryBack) {
    OptionEntry entry;
    std::strcpy(entry.tag, "fog");
    std::strcpy(entry.text, "Fog of war");
    entry.flag = 1;
    OptionEntry& cleared = entry.ClearFlag();
    // Compares addresses, since an equal copy would not do: the call must hand back the entry
    // itself.
    EXPECT_EQ(&cleared, &entry);
    EXPECT_EQ(entry.flag, 0);
    EXPECT_STREQ(entry.tag, "fog");
    EXPECT_STREQ(entry.text, "Fog of war");
}

TEST_F(OptionListTest, LongTextsAreCutAndABlockEndsAtTheFilesEnd) {
    const std::string longTag(300, 't');
    // The tag is well over the limit and the name is 256 characters, the shortest that no longer
    // fits beside its terminator. The second block has no closing brace; it still counts as read
    // without error and keeps what it had, the tag and the status.
    ReadOptions("option = { tag = \"" + longTag + "\" name = \"" + std::string(256, 'x') +
                "\" status = yes }\noption = { tag = open status = yes");
    const std::vector<CParseOption>& options = GetConfigRecord().options;
    ASSERT_EQ(options.size(), 2u);
    // Both texts keep their first 255 characters, and each cut is logged with the original length.
    EXPECT_EQ(std::string(options[0].tag), longTag.substr(0, 255));
    EXPECT_EQ(std::string(options[0].text), std::string(255, 'x'));
    EXPECT_STREQ(options[1].tag, "open");
    EXPECT_EQ(options[1].flag, 1);
    const std::string log = Log();
    EXPECT_NE(log.find("Option tag of 300 characters cut to 255"), std::string::npos) << log;
    EXPECT_NE(log.find("Option text of 256 characters cut to 255"), std::string::npos) << log;
}

}  // namespace
