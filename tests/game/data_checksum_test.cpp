/*
 * Checks the checksum over the game's data files, from the sum of one file, through its
 * four-letter form, to the version text shown with it. The mod folder and the checksum record are
 * global state, so the order of setting the mod and then computing or setting the sum matters in
 * the last test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/mod_file.h"
#include "game/game_setup.h"
#include "support/data_folder.h"

namespace {

class DataChecksumTest : public test::DataFolderTest {
protected:
    // Both settings outlive the fixture, so they are cleared here lest a later test resolve files
    // through a mod.
    ~DataChecksumTest() override {
        set_mod_dir(nullptr);
        SetDataChecksum(0, 0);
    }
};

TEST_F(DataChecksumTest, SumsLittleEndianWordsAndALastShortGroupOverThePreviousWord) {
    struct Case {
        std::string bytes;
        std::uint32_t sum;
    } cases[] = {
        {"", 0u},
        {std::string("\x01\x02\x03\x04", 4), 0x04030201u},
        // The fifth byte replaces only the low byte of the word before.
        {std::string("\x01\x02\x03\x04\x05", 5), 0x04030201u + 0x04030205u},
        {std::string("\xff\xff\xff\xff\x02\x00\x00\x00", 8), 1u},  // modulo 2^32
        {std::string("\x07", 1), 7u},
    };
    for (const Case& c : cases) {
        data.Write("db/defines.txt", c.bytes);
        EXPECT_EQ(FileChecksum("db\\defines.txt"), c.sum) << c.bytes.size();
    }
    EXPECT_EQ(FileChecksum("db\\no such file.txt"), 0u);
}

TEST_F(DataChecksumTest, LettersTakeTheRemaindersWithoutTheirSign) {
    char letters[5];
    ChecksumLetters(-27, letters);
    EXPECT_STREQ(letters, "BCBB");
    ChecksumLetters(0, letters);
    EXPECT_STREQ(letters, "AAAA");
    // The magnitude of INT32_MIN does not fit in 32 signed bits, so negating before taking
    // remainders would overflow.
    ChecksumLetters(INT32_MIN, letters);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(letters[i] >= 'A' && letters[i] <= 'Z') << letters;
}

TEST_F(DataChecksumTest, TheVersionRecordNamesTheModAndFollowsItsCopiesOfTheData) {
    // Missing files count 0; the version number is the program's.
    ComputeDataChecksum();
    EXPECT_EQ(GetDataVersion(), 50906);
    EXPECT_EQ(GetDataChecksum(), 0);
    EXPECT_STREQ(GetVersionText(), "ZRK 1.2 - (AAAA)");

    SetDataChecksum(-27, kDataVersion);
    EXPECT_STREQ(GetVersionText(), "ZRK 1.2 - (BCBB)");
    set_mod_dir("test");
    SetDataChecksum(-27, kDataVersion);
    EXPECT_STREQ(GetVersionText(), "ZRK 1.2 - test (BCBB)");

    // A mod's own defines change the sum, so its sessions list only their own.
    set_mod_dir(nullptr);
    data.Write("db/defines.txt", std::string("\x10\x00\x00\x00", 4));
    data.Write("db/goods.txt", std::string("\x01\x00\x00\x00", 4));
    ComputeDataChecksum();
    const std::int32_t base = GetDataChecksum();
    EXPECT_EQ(base, 0x11);
    data.Write("mods/test/db/defines.txt", std::string("\x20\x00\x00\x00", 4));
    set_mod_dir("test");
    ComputeDataChecksum();
    // The mod's defines replace the base copy while goods still comes from the base: 0x20 + 0x01.
    EXPECT_EQ(GetDataChecksum(), 0x21);
    EXPECT_NE(GetDataChecksum(), base);
}

}  // namespace
